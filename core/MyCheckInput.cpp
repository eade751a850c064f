/*
 * Decides whether a finished text may stand in a field, and swallows typed keys a field does not
 * take. Each check stops at the first rule broken and reports through one helper, so a single
 * caption test silences them together. Code texts pass from the character scan into the length and
 * range check, and number texts from the parse and scan into the value range check. The key
 * filters see only the box before the character goes in, so they judge a keystroke and leave the
 * whole text to the checks. Nothing is kept between calls.
 */
#include "core/MyCheckInput.h"

#include <cmath>

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace {

// The result is false in every case, so a check can refuse and report in one return statement. The
// caption comes separately because the message already has other words around it and can no longer
// be compared with "-1".
bool fail(const std::string& caption, const std::string& message) {
    if (caption != "-1") ShowMsg(message);
    return false;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A bound as a user writes it: a whole number in its digits (1000000000000000, not 1E15).
std::string boundText(double value) {
    // The limit of 1e18 keeps the cast inside the range of long long, which ends near 9.22e18. A
    // bound such as 0.5 is not whole and takes the other way.
    if (std::floor(value) == value && std::fabs(value) < 1e18)
        return std::to_string(static_cast<long long>(value));
    return num::text15(value);
}

// The caption between the brackets a range message puts it in; one that already stands in its
// own brackets ("[ 月 ]", as several windows name their fields) is not bracketed twice.
std::string bracketed(const std::string& caption) {
    // The size test comes first because front() and back() must not be called on an empty caption.
    if (caption.size() >= 2 && caption.front() == '[' && caption.back() == ']') return caption;
    return "[" + caption + "]";
}

constexpr char32_t kEsc = 27;
constexpr char32_t kBackspace = 8;

}  // namespace

bool CheckTextLengthRange(const std::string& caption, const std::string& text, int minLen,
                          int maxLen, const std::string& minText, const std::string& maxText) {
    // A NUL would end the text for SQLite's width checks and for every C string after it.
    if (text.find('\0') != std::string::npos)
        return fail(caption, caption + "中含有非法字符(NUL),请检查!");
    // In GBK bytes a Chinese character counts two, so "中A" has length 3, although its UTF-8 text
    // takes 4 bytes.
    int len = gbk::byteLength(text);
    if (minLen != -1 && len < minLen) return fail(caption, caption + "太短,请检查!");
    if (maxLen != -1 && len > maxLen) return fail(caption, caption + "太长,请检查!");
    // The bounds themselves are allowed. The order is that of bytes, not of numbers: "10" comes
    // before "9". With both limits set the message names both, whichever was broken.
    bool hasMin = minText != "-1", hasMax = maxText != "-1";
    bool below = hasMin && gbk::compareBytes(text, minText) < 0;
    bool above = hasMax && gbk::compareBytes(text, maxText) > 0;
    if (hasMin && hasMax && (below || above))
        return fail(caption,
                    bracketed(caption) + "越界，应在：[" + minText + "]与[" + maxText + "]之间！");
    if (below) return fail(caption, bracketed(caption) + "越界，应大于：[" + minText + "]！");
    if (above) return fail(caption, bracketed(caption) + "越界，应小于：[" + maxText + "]！");
    return true;
}

bool TextsWithoutNul(
    std::initializer_list<std::pair<std::string_view, std::string_view>> captionsAndTexts) {
    // A string_view is searched over its whole length, so a NUL does not end the search. An empty
    // list passes.
    for (const auto& [caption, text] : captionsAndTexts)
        if (text.find('\0') != std::string_view::npos)
            return fail(std::string(caption), std::string(caption) + "中含有非法字符(NUL),请检查!");
    return true;
}

bool CheckAlnumText(const std::string& caption, const std::string& text, CharClass mode, int minLen,
                    int maxLen, const std::string& minText, const std::string& maxText) {
    const bool both = mode == CharClass::LettersOrDigits, letters = mode == CharClass::Letters;
    // Any, and a number outside the enum, skip the scan and go straight to the length check.
    if (both || letters || mode == CharClass::Digits) {
        // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so such a character is
        // refused at its first byte. An empty text passes here and is left to minLen.
        for (unsigned char c : text) {
            bool ok = both ? (isLetter(c) || isDigit(c)) : letters ? isLetter(c) : isDigit(c);
            if (ok) continue;
            const char* msg = both      ? "只能输入字母或数字!"
                              : letters ? "只能输入字母!"
                                        : "只能输入数字!";
            return fail(caption, caption + msg);
        }
    }
    return CheckTextLengthRange(caption, text, minLen, maxLen, minText, maxText);
}

bool CheckAlnumText(const std::string& caption, const std::string& text, int mode, int minLen,
                    int maxLen, const std::string& minText, const std::string& maxText) {
    return CheckAlnumText(caption, text, static_cast<CharClass>(mode), minLen, maxLen, minText,
                          maxText);
}

bool CheckFloatText(const std::string& caption, const std::string& text, double minValue,
                    double maxValue) {
    auto value = num::parse(text);
    if (!value) return fail(caption, caption + "为非法数值,请检查!");
    double v = *value;
    // -1 is exact in a double, so the comparison is reliable: a limit of -1.5 still counts, only
    // -1 switches its side off.
    bool hasMin = minValue != -1, hasMax = maxValue != -1;
    if (hasMin && hasMax && (v < minValue || v > maxValue))
        return fail(caption, bracketed(caption) + "越界，应在：[" + boundText(minValue) + "]与[" +
                                 boundText(maxValue) + "]之间！");
    if (hasMin && v < minValue)
        return fail(caption, bracketed(caption) + "越界，应大于：[" + boundText(minValue) + "]！");
    if (hasMax && v > maxValue)
        return fail(caption, bracketed(caption) + "越界，应小于：[" + boundText(maxValue) + "]！");
    return true;
}

bool CheckNumberText(const std::string& caption, const std::string& text, int mode, int maxDecimals,
                     double minValue, double maxValue) {
    return CheckNumberText(caption, text, static_cast<NumericMode>(mode), maxDecimals, minValue,
                           maxValue);
}

bool CheckNumberText(const std::string& caption, const std::string& text, NumericMode mode,
                     int maxDecimals, double minValue, double maxValue) {
    // The parse comes first, so the scans below only narrow what is already a number: "1.5" parses
    // but fails both scans at its point, "-5" fails only the one for Digits.
    if (!num::parse(text)) return fail(caption, caption + "为非法数值,请检查!");
    if (mode == NumericMode::Digits) {
        for (unsigned char c : text)
            if (!isDigit(c)) return fail(caption, caption + "只能是正整数!");
    } else if (mode == NumericMode::Signed) {
        for (unsigned char c : text)
            if (!isDigit(c) && c != '+' && c != '-') return fail(caption, caption + "只能是整数!");
    }
    // Counts the bytes after the point: "12.345" gives 6 - 2 - 1 = 3, refused when maxDecimals is
    // 2. Trailing zeros count as well.
    size_t point = text.find('.');
    if (maxDecimals > 0 && point != std::string::npos &&
        static_cast<int>(text.size() - point - 1) > maxDecimals)
        return fail(caption, caption + "小数个数不能超过[" + std::to_string(maxDecimals) + "]位！");
    return CheckFloatText(caption, text, minValue, maxValue);
}

void FilterKeyByKind(CharClass kind, char32_t& key) {
    if (key == kEsc || key == kBackspace || kind == CharClass::Any) return;
    bool ascii = key < 0x80;
    // A key beyond ASCII must not be judged by its low byte: U+0131 would narrow to 0x31, the
    // digit 1. The ascii flag in each case keeps it out.
    unsigned char c = ascii ? static_cast<unsigned char>(key) : 0;
    switch (kind) {
        case CharClass::LettersOrDigits:
            if (!(ascii && (isLetter(c) || isDigit(c)))) key = 0;
            break;
        case CharClass::Letters:
            if (!(ascii && isLetter(c))) key = 0;
            break;
        case CharClass::Digits:
            if (!(ascii && isDigit(c))) key = 0;
            break;
        default:  // Any, and numbers of no class
            break;
    }
}

void FilterKeyByKind(int kind, char32_t& key) {
    FilterKeyByKind(static_cast<CharClass>(kind), key);
}

void FilterNumericKey(const std::string& text, int selStart, int selLength, char32_t& key, int mode,
                      int maxDecimals) {
    FilterNumericKey(text, selStart, selLength, key, static_cast<NumericMode>(mode), maxDecimals);
}

void FilterNumericKey(const std::string& text, int selStart, int selLength, char32_t& key,
                      NumericMode mode, int maxDecimals) {
    // The rules below run one after another on the same key. Once one has set it to 0, the later
    // ones no longer match it.
    if (key == kEsc || key == kBackspace) return;
    const bool decimal = mode == NumericMode::Decimal;
    bool digit = key >= '0' && key <= '9';
    bool sign = key == '+' || key == '-';
    if (mode == NumericMode::Digits && !digit) key = 0;
    if (mode == NumericMode::Signed && !(digit || sign)) key = 0;
    if (decimal && !(digit || sign || key == '.')) key = 0;
    if (key == '+' || key == '-') {
        // A sign goes only at the very start, and only one may stand. With a selection the old
        // sign is not counted, as the typed character replaces the selected text.
        bool hasSign = text.find('-') != std::string::npos || text.find('+') != std::string::npos;
        if ((hasSign && selLength == 0) || selStart > 0) key = 0;
    }
    if (key == '.' && decimal) {
        // A point needs something before it, so it is refused at the start of the box.
        if ((text.find('.') != std::string::npos && selLength == 0) || selStart == 0) key = 0;
    }
    if (key != 0 && maxDecimals >= 1 && selLength == 0 && decimal) {
        size_t dot = text.find('.');
        if (dot != std::string::npos) {
            // p is the caret position just after the point. In "12.34" with maxDecimals 2, p is 3
            // and after is 5 - 3 = 2: a digit at caret 3 or later is swallowed, one at caret 2 or
            // before still lengthens the whole part.
            int p = static_cast<int>(dot) + 1;
            int after = gbk::byteLength(text) - p;
            if (selStart >= p && after >= maxDecimals) key = 0;
        }
    }
}

// The bound itself does not fit, and neither does an infinity or a NaN, for which the comparison
// is false.
bool FigureFits(double value) { return std::fabs(value) < kFigureBound; }

// The figures are written out by hand, so a change of kFigureBound has to be repeated here.
std::string FigureRangeText() { return "（-9999999999999.99～9999999999999.99）"; }

std::string FigureOutOfRangeText(const std::string& what, const std::string& typed) {
    return what + "超出了范围" + FigureRangeText() + "：" + typed;
}
