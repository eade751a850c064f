#pragma once
// Byte slices, decimal rounding and character slices: every window cuts codes, periods
// and names and rounds amounts through these, so all of them do it the same way.
// Byte positions count GBK bytes (a Chinese character is two); a slice never splits a
// character: one that the cut would halve is left out.
#include <string>
#include <string_view>

// Count bytes of Text from byte Start (1-based).
std::string VerMidStr(std::string_view text, int start, int count);
std::string VerLeftStr(std::string_view text, int count);
std::string VerRightStr(std::string_view text, int count);

// Value rounded to Abs(Decimals) decimals, in decimal, half away from zero; never -0.
double VerRoundTo(double value, int decimals);

// The N-th character (1-based) among those beginning within the first 500 bytes.
std::string MbcsCharAt(std::string_view text, int n);
// Count characters from character Start, within the same 500-byte window; a Count
// below 1 means to the end of the window.
std::string MbcsCopy(std::string_view text, int start, int count);
