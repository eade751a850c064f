#pragma once
// Pinyin and wubi initials of names: the py and wb columns that the pickers' quick
// search compares. Computed once, when a record is saved.
//
// Text is UTF-8; each character is judged by its GBK code. One initial per character:
// a lower-case letter for a Chinese character ("z" for one in no list, and for one with
// no GBK code), ASCII letters lower-cased, every other single-byte character unchanged.
// Only characters beginning within the first 500 GBK bytes count.
#include <string>
#include <string_view>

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
