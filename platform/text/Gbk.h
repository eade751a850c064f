#pragma once
// The GBK code page: text is UTF-8 everywhere in memory and on disk, but lengths,
// slices and the order of texts follow the GBK bytes the users' data was made for.
#include <cstdint>
#include <string>
#include <string_view>

namespace gbk {

// GBK code of a Unicode code point: the byte itself below 0x80, a double-byte code
// 0x8140..0xFEFE otherwise; 0 when the character has no GBK code.
uint16_t codeOf(char32_t cp);
// Code point of a GBK code (single byte or double-byte); 0 when the code is unassigned.
char32_t charOf(uint16_t code);

// One character of a UTF-8 text, as met by walk().
struct Char {
    std::string_view utf8;  // the character's UTF-8 bytes (one invalid byte stands alone)
    char32_t cp;            // code point; for an invalid byte, 0xDC00 + byte
    uint16_t code;          // GBK code, 0 when none
    int bytes;              // GBK bytes it counts for: 1 below 0x80, else 2
};

// Decodes the character starting at utf8[pos]; pos advances past it.
Char next(std::string_view utf8, size_t& pos);

// GBK byte length of a UTF-8 text (a character without GBK code counts two).
int byteLength(std::string_view utf8);

// The characters lying wholly inside GBK bytes [start, start+count) (start 0-based).
// A character cut by either end is dropped: a slice never splits a character.
std::string byteSlice(std::string_view utf8, int start, int count);

// GBK bytes of a UTF-8 text; a character without GBK code becomes "?".
std::string toGbkBytes(std::string_view utf8);
// UTF-8 of GBK bytes; an unassigned or cut code becomes U+FFFD.
std::string fromGbkBytes(std::string_view bytes);

// Plain GBK byte order, case-sensitive: the order of the byte-wise routines.
int compareBytes(std::string_view a, std::string_view b);
// GBK byte order with ASCII letters compared without case: the collation "GBK".
int compareNoCase(std::string_view a, std::string_view b);
// Equality under compareNoCase, cheaper.
bool equalNoCase(std::string_view a, std::string_view b);

// ASCII A-Z to a-z (and back); every other character unchanged.
std::string asciiLower(std::string_view s);
std::string asciiUpper(std::string_view s);

// Removes every character of code 32 or below at both ends.
std::string_view trimView(std::string_view s);
std::string trim(std::string_view s);

// Character-wise search (a byte inside a multi-byte character never matches).
bool containsChar(std::string_view text, char32_t cp);

}  // namespace gbk
