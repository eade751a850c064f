#pragma once
// One numeric module: decimal rounding, ties-to-even rounding, the text of numbers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace num {

// Rounds in decimal, half away from zero, after reducing the value to 15 significant
// digits (so 2.675, held as 2.67499999..., gives 2.68). Never returns -0. Any Decimals is
// taken (its absolute value); a value whose 15 digits would not fit the double range
// (the very top of it) comes back unchanged.
double roundHalfAway(double value, int decimals);

// The same decimal reading, ties to the even digit: the database's round().
double roundHalfEven(double value, int decimals);

// Shortest text of at most 15 significant digits, no trailing zeros; exponent form
// ("1E20", "1.5E-7") only where fixed notation would need it.
std::string text15(double value);

// The common figure of a ledger, a whole number of cents (the double nearest a decimal of
// at most two places) from 0.01 to below 10^13 in magnitude, written into Buf (24 bytes or
// more) as text15 writes it; its length, or 0 with nothing written for any other value.
// 15 digits hold such a figure exactly, so no general conversion is needed.
size_t centsText(double value, char* buf);

// Delphi-style "%w.dn": thousands separators, d decimals (0 to 18), right-aligned in w
// columns.
std::string formatN(double value, int decimals, int width = 0);

// Patterns such as "#,##0.00", "0.0000", "#,##0": separators when the pattern holds a
// comma, as many decimals as zeros after the point; an empty text for "#"-only patterns
// of zero.
std::string formatFloat(std::string_view pattern, double value);

// The platform's plain text-to-number reading: blanks around, optional sign, digits,
// point, digits, optional exponent; a lone point reads as 0; empty is not a number, nor
// is a value beyond the double range ("1e400", 400 digits). One below it reads as 0.
std::optional<double> parse(std::string_view text);

}  // namespace num
