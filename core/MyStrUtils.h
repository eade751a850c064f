#pragma once
// Pinyin and wubi initials of names: the py and wb columns that the pickers' quick
// search compares. Computed once, when a record is saved. And the few plain text helpers
// the logic units share (replacing, finding without regard to ASCII case).
//
// Text is UTF-8; each character is judged by its GBK code. One initial per character:
// a lower-case letter for a Chinese character ("z" for one in no list, and for one with
// no GBK code), ASCII letters lower-cased, every other single-byte character unchanged.
// Only characters beginning within the first 500 GBK bytes count.
//
// The text helpers work on bytes: a UTF-8 text found in a UTF-8 text always starts and
// ends on whole characters. They are written here, inline, so the units built apart with
// the sanitizers (My4Operations) need no more than this header.
#include <string>
#include <string_view>

#include "platform/text/Gbk.h"

// Initial of the first character of Ch; empty for an empty Ch.
std::string PinyinInitial(std::string_view ch);
std::string WubiInitial(std::string_view ch);

// One initial per character of the 500-byte window of Text.
std::string PinyinInitials(std::string_view text);
std::string WubiInitials(std::string_view text);

// Initials of MbcsCopy(Text, Start, Count): Start below 1 starts at the first character,
// a Count below 1 runs to the end of the window.
std::string PinyinInitialsOf(std::string_view text, int start, int count);
std::string WubiInitialsOf(std::string_view text, int start, int count);
// The callers' out-parameter form.
inline void PinyinInitialsOf(std::string_view text, int start, int count, std::string& codes) {
    codes = PinyinInitialsOf(text, start, count);
}
inline void WubiInitialsOf(std::string_view text, int start, int count, std::string& codes) {
    codes = WubiInitialsOf(text, start, count);
}

// The characters number texts are read by: ASCII digits, and the two signs.
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsSign(char c) { return c == '+' || c == '-'; }

// Every occurrence of From in S replaced by To, left to right; replaced text is not
// searched again. An empty From replaces nothing.
inline void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

inline bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

// The first place at or after From where What stands in Text, ASCII letters compared
// without case; npos for an empty What or none.
inline size_t FindNoCase(std::string_view text, std::string_view what, size_t from = 0) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (what.empty() || what.size() > text.size()) return std::string_view::npos;
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < what.size() && lower(text[i + k]) == lower(what[k])) ++k;
        if (k == what.size()) return i;
    }
    return std::string_view::npos;
}

inline bool ContainsNoCase(std::string_view text, std::string_view what) {
    return FindNoCase(text, what) != std::string_view::npos;
}

// ReplaceAll with From found as FindNoCase finds it.
inline void ReplaceAllNoCase(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = FindNoCase(s, from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// Whether Text ends with Tail, Text's ASCII letters lowered first (Tail is given lower-case:
// ".xlsx").
inline bool EndsWithNoCase(std::string_view text, std::string_view lowerTail) {
    return text.size() >= lowerTail.size() &&
           gbk::asciiLower(text.substr(text.size() - lowerTail.size())) == lowerTail;
}
