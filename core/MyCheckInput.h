#pragma once
// Shared field checks: every window refuses the same keys and answers a bad value with
// the same words. A caption of "-1" checks silently; a limit of exactly -1 (or "-1")
// means no limit on that side. Lengths count GBK bytes.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// The characters a code field takes (the numbers callers may pass instead).
enum class CharClass {
    Any = 0,
    LettersOrDigits = 1,  // ASCII letters and digits
    Letters = 2,          // ASCII letters
    Digits = 3,
};
// The characters a number field takes (the numbers callers may pass instead).
enum class NumericMode {
    Free = 0,     // no character check
    Digits = 1,   // a whole number without sign
    Signed = 2,   // digits and a sign
    Decimal = 3,  // digits, a sign and the decimal point
};

// Mode: the characters allowed (checked before the length and range); then as
// CheckTextLengthRange.
bool CheckAlnumText(const std::string& caption, const std::string& text, CharClass mode, int minLen,
                    int maxLen, const std::string& minText, const std::string& maxText);
bool CheckAlnumText(const std::string& caption, const std::string& text, int mode, int minLen,
                    int maxLen, const std::string& minText, const std::string& maxText);
// A number: Digits refuses anything but digits, Signed also a sign; at most MaxDecimals
// decimals (0: any); then as CheckFloatText.
bool CheckNumberText(const std::string& caption, const std::string& text, NumericMode mode,
                     int maxDecimals, double minValue, double maxValue);
bool CheckNumberText(const std::string& caption, const std::string& text, int mode, int maxDecimals,
                     double minValue, double maxValue);
// A text holding a NUL character is refused before its length is counted.
bool CheckTextLengthRange(const std::string& caption, const std::string& text, int minLen,
                          int maxLen, const std::string& minText, const std::string& maxText);
bool CheckFloatText(const std::string& caption, const std::string& text, double minValue,
                    double maxValue);
// The texts of a record about to be stored, each with its field's caption: the first one
// that holds a NUL character is refused as CheckTextLengthRange refuses it; true when none
// does.
bool TextsWithoutNul(
    std::initializer_list<std::pair<std::string_view, std::string_view>> captionsAndTexts);

// A figure (amount, quantity, price, rate) that is typed, imported or picked is below this
// in magnitude: 13 digits before the point, so that with its cents it stays within the 15
// significant digits a figure is kept, summed and printed with. Beyond it a typed
// 99999999999999.99 would be stored as 100000000000000, and a spreadsheet's 1E+308 would
// reach the ledgers as a figure of hundreds of digits.
constexpr double kFigureBound = 1e13;
bool FigureFits(double value);
// "（-9999999999999.99～9999999999999.99）"
std::string FigureRangeText();
// What + "超出了范围" + the range + "：" + Typed: the words a window refuses such a figure
// with, after its own naming of the line and column.
std::string FigureOutOfRangeText(const std::string& what, const std::string& typed);

// Key filters: Key is the typed character; a swallowed key becomes 0.
// Kind 0 passes all, 1 letters and digits, 2 letters, 3 digits; Esc and Backspace always pass.
void FilterKeyByKind(CharClass kind, char32_t& key);
void FilterKeyByKind(int kind, char32_t& key);
// Text, SelStart (GBK bytes before the caret) and SelLength (selected bytes) are read from
// the box before the character goes in. Mode 1 digits, 2 with a sign, 3 decimal numbers.
void FilterNumericKey(const std::string& text, int selStart, int selLength, char32_t& key,
                      NumericMode mode, int maxDecimals);
void FilterNumericKey(const std::string& text, int selStart, int selLength, char32_t& key, int mode,
                      int maxDecimals);
