#pragma once
// Typed four-operations arithmetic, evaluated as the rewriting of its text would: brackets
// innermost first (the rightmost innermost pair first), then * and / left to right, then
// + and - left to right, each result written back as a number text of 15 significant
// digits. Whatever cannot be evaluated (letters, commas, a trailing operator, a number
// directly before a bracket) stays in the text as it is. An expression of numbers, the
// four operators and brackets that the check accepts always comes out as its value.
//
// The calculator and the voucher fetch tool call EvaluateArithmetic (or its three steps);
// the report formula engine calls the passes below on its own normalised text. Texts are
// UTF-8; the evaluator only acts on ASCII bytes, which never occur inside a multi-byte
// character. No routine keeps state or shows a message: the callers show ErrorText. The
// work is done on a list of tokens without recursion, so the length of an expression is
// bounded by memory alone.
#include <stdexcept>
#include <string>
#include <string_view>

// A number beyond the double range met while evaluating (an operand, a product, a sum),
// or an expression the passes left half-done (see EvaluateBrackets).
struct ArithmeticFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The error text of a failed evaluation.
extern const char* const kArithmeticErrorText;  // "四则运算出现错误"

// Normalise, check, evaluate. True with an empty Value for an empty (or all-blank)
// expression. False with the check's message and Value the normalised text when the
// check refuses it; false with kArithmeticErrorText and Value the normalised text when
// the evaluation faults. A true result does not promise that Value is a number.
bool EvaluateArithmetic(std::string_view expr, std::string& value, std::string& errorText);

// Blanks removed; full-width brackets, comma, quotes, plus, minus, digits and "×" and
// the brackets [ ] { } mapped to ASCII; doubled signs folded once, rule by rule.
std::string NormalizeArithmetic(std::string_view expr);
inline void NormalizeArithmetic(std::string_view expr, std::string& text) {
    text = NormalizeArithmetic(expr);
}

// Bracket count, the forbidden operator pairs, and what may follow a ")": one of
// ")*+-/" or a character of extraFollowers (the formula engine adds ",<=>").
bool CheckArithmetic(std::string_view expr, std::string& errorText,
                     std::string_view extraFollowers = {});

// How the passes write a number they computed back into the text. The calculator and the
// fetch tool show or read the value: the general form, with an exponent below 0.0001 and
// from 10^15 up. The report formula engine folds numbers back into formula text that its
// call scan reads again, where the "E" of an exponent would start a function name: it has
// them written out in plain decimals, whatever their size (5E-5 as 0.00005, 1E20 as
// 100000000000000000000), with the same 15 significant digits.
enum class NumberForm { General, Plain };

// The brackets and both passes. Raises ArithmeticFault for any fault, also one that the
// multiply/divide pass caught (which would leave the operators standing, as in
// 1E300*1E300).
std::string EvaluateBrackets(std::string_view expr);
inline void EvaluateBrackets(std::string_view expr, std::string& value) {
    value = EvaluateBrackets(expr);
}

// The same reduction exactly as the passes leave it: raises only the faults no pass
// catches (an operand beyond the double range, a sum or difference overflowing), and
// reports whether a multiply/divide run caught one.
struct BracketReduction {
    std::string text;
    bool mulDivFault = false;
};
BracketReduction ReduceBrackets(std::string_view expr, NumberForm form = NumberForm::General);

// Every * and / of a text without brackets, from the left, up to the first operator
// without a number on both sides. False when a fault ended the run, which then returns
// the text as it stood at that operator; a fault while reading the run's own operands
// is raised instead. A negative result after a sign turns the sign round (5-3*-2 gives
// 5+6), so two signs never stand in a row.
bool MultiplyDividePass(std::string_view text, std::string& result,
                        NumberForm form = NumberForm::General);

// Every + and - of a text without brackets; raises ArithmeticFault on overflow.
std::string AddSubtractPass(std::string_view text, NumberForm form = NumberForm::General);

// Whether a text reads as a number: optional leading blanks, an optional sign, digits,
// an optional point and digits, an optional exponent (E or e, optional sign, at least
// one digit), nothing after. A lone point, "5." and "E5" (no mantissa: 0) read.
bool ReadsAsNumber(std::string_view text);

// The number text of a result: 15 significant digits, fixed notation for
// 0.0001 <= |value| < 1E15, else d.dddE-n / d.dddEn.
std::string ArithmeticNumberText(double value);
// The same 15 significant digits in fixed notation at any size: 0.00005, 0.000000000001,
// 1500000000000000.
std::string PlainNumberText(double value);
std::string NumberText(double value, NumberForm form);
