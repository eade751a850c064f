/*
 * Converts between UTF-8 and GBK, and measures, slices and orders UTF-8 text by its GBK bytes. The
 * work rests on next(), which decodes one character, looks up its GBK code and moves the caller's
 * position on; the length, slice, conversion and comparison routines loop over it. The lookups use
 * two tables filled through iconv on first use and only read afterwards. Case and trimming helpers
 * work on single bytes, because every byte of a multi-byte UTF-8 character is 0x80 or above.
 */
#include "platform/text/Gbk.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace gbk {
namespace {

// Both directions of the mapping, indexed directly by code point or code. An entry of 0 means no
// counterpart, except at index 0, where it is the real value.
struct Tables {
    std::vector<uint16_t> toCode;  // code point (BMP) -> GBK code
    std::vector<char32_t> toChar;  // GBK code -> code point
    Tables() : toCode(0x10000, 0), toChar(0x10000, 0) {
        for (char32_t c = 0; c < 0x80; ++c) {
            toCode[c] = static_cast<uint16_t>(c);
            toChar[c] = c;
        }
        iconv_t cd = iconv_open("UTF-32LE", "GBK");
        // Without a converter only the ASCII entries are filled, and every other character counts
        // as having no GBK code.
        if (cd == reinterpret_cast<iconv_t>(-1)) return;
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                unsigned char out[8];
                char* inp = in;
                size_t inLeft = 2;
                char* outp = reinterpret_cast<char*>(out);
                size_t outLeft = sizeof out;
                // Resets the converter, so a pair that failed cannot affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // An unassigned pair fails here and its entry stays 0.
                if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
                if (sizeof out - outLeft != 4) continue;
                char32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (char32_t(out[3]) << 24);
                uint16_t code = static_cast<uint16_t>((lead << 8) | trail);
                toChar[code] = cp;
                // When several codes decode to one character, the lowest wins, as the loops run
                // upwards. toChar still keeps all of them.
                if (cp < 0x10000 && toCode[cp] == 0) toCode[cp] = code;
            }
        }
        iconv_close(cd);
    }
};

// The static is built once, on the first call, and C++ guarantees this even when threads race;
// later lookups need no lock.
const Tables& tables() {
    static const Tables t;
    return t;
}

// Sort key of one character: the GBK code (byte order of whole texts equals the
// order of these keys), or past every GBK code for characters GBK lacks.
inline uint32_t keyOf(const Char& c) {
    // U+0000 has the genuine code 0, so it must not be taken for a character without a code.
    if (c.code != 0 || c.cp == 0) return c.code;
    return 0x10000u + c.cp;
}

// Double-byte codes start at 0x8140 and never fall within A-Z. Folding goes to lower case, so "_"
// (95) sorts before "A" (65, folded to 97).
inline uint32_t foldKey(uint32_t k) { return (k >= 'A' && k <= 'Z') ? k + 32 : k; }

// The first differing key decides; if one text runs out first, the shorter is less, so "ab"
// against "abc" gives -1.
template <bool Fold>
int compareImpl(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char ca = a[i], cb = b[j];
        // Two ASCII bytes are their own keys and need no decoding. If either is not ASCII, both go
        // through next(), which moves i and j by different amounts.
        if (ca < 0x80 && cb < 0x80) {
            uint32_t ka = Fold ? foldKey(ca) : ca, kb = Fold ? foldKey(cb) : cb;
            if (ka != kb) return ka < kb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        Char x = next(a, i), y = next(b, j);
        uint32_t ka = keyOf(x), kb = keyOf(y);
        if (Fold) {
            ka = foldKey(ka);
            kb = foldKey(kb);
        }
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

uint16_t codeOf(char32_t cp) { return cp < 0x10000 ? tables().toCode[cp] : 0; }

char32_t charOf(uint16_t code) { return tables().toChar[code]; }

// Needs pos < s.size(), as the first byte is read unchecked. It advances by at least one byte, so
// loops over it end even on malformed text.
Char next(std::string_view s, size_t& pos) {
    Char c{};
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size();
    unsigned char b0 = p[pos];
    size_t len = 1;
    char32_t cp = b0;
    bool ok = true;
    if (b0 < 0x80) {
        len = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ok = false;
    }
    // A character cut off by the end of the text is caught before the loop below could read past
    // it.
    if (ok && pos + len > n) ok = false;
    // Each continuation byte adds six bits: E4 BD A0 starts as 4, becomes 0x13D, then 0x4F60.
    for (size_t k = 1; ok && k < len; ++k) {
        unsigned char bk = p[pos + k];
        if ((bk & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (bk & 0x3F);
    }
    // Only the one bad byte is consumed, and decoding resumes at the next. Byte 0xFF becomes
    // 0xDCFF, in the surrogate range, which well-formed UTF-8 never encodes.
    if (!ok) {
        len = 1;
        cp = 0xDC00 + b0;
    }
    c.utf8 = s.substr(pos, len);
    c.cp = cp;
    c.code = ok ? codeOf(cp) : 0;
    c.bytes = cp < 0x80 ? 1 : 2;
    pos += len;
    return c;
}

int byteLength(std::string_view s) {
    int total = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++total;
            ++pos;
            continue;
        }
        total += next(s, pos).bytes;
    }
    return total;
}

std::string byteSlice(std::string_view s, int start, int count) {
    std::string out;
    if (count <= 0) return out;
    // The part before the text uses up count: start -2 with count 5 becomes start 0 with count 3.
    if (start < 0) {
        count += start;
        start = 0;
    }
    // Added in 64 bits, since a large start plus a large count would overflow int.
    long long end = static_cast<long long>(start) + count;
    long long at = 0;
    size_t pos = 0;
    while (pos < s.size() && at < end) {
        size_t from = pos;
        Char c = next(s, pos);
        // A character must fit whole between start and end. In "a你b", start 2 and count 2 drop 你,
        // which covers bytes 1 and 2, and keep b at byte 3.
        if (at >= start && at + c.bytes <= end) out.append(s.substr(from, pos - from));
        at += c.bytes;
    }
    return out;
}

std::string toGbkBytes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (pos < s.size()) {
        Char c = next(s, pos);
        if (c.cp < 0x80) {
            out.push_back(static_cast<char>(c.cp));
        } else if (c.code >= 0x100) {
            // High byte first, as GBK is stored: code 0xC4E3 is written as C4 E3.
            out.push_back(static_cast<char>(c.code >> 8));
            out.push_back(static_cast<char>(c.code & 0xFF));
        } else {
            // One byte is written here although byteLength counts two, so the result can be
            // shorter than byteLength says.
            out.push_back('?');
        }
    }
    return out;
}

static void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string fromGbkBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = bytes[i];
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        char32_t cp = 0;
        // A lead byte takes the next byte with it even if the pair is unassigned, giving one
        // U+FFFD for both. A lead at the very end, or 0x80 or 0xFF, gives one for itself.
        if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) {
            cp = charOf(static_cast<uint16_t>((b << 8) | static_cast<unsigned char>(bytes[i + 1])));
            ++i;
        }
        appendUtf8(out, cp ? cp : 0xFFFD);
    }
    return out;
}

int compareBytes(std::string_view a, std::string_view b) { return compareImpl<false>(a, b); }

int compareNoCase(std::string_view a, std::string_view b) { return compareImpl<true>(a, b); }

bool equalNoCase(std::string_view a, std::string_view b) {
    // Folding ASCII case never changes a length, so different sizes settle it.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x == y) continue;
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return out;
}

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    return out;
}

// The result points into the caller's text and must not outlive it. Bytes are compared as
// unsigned, since a signed char would make multi-byte characters negative and trim them as blanks.
std::string_view trimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

bool containsChar(std::string_view text, char32_t cp) {
    // An ASCII byte cannot occur inside a multi-byte character, so a plain byte search is enough.
    if (cp < 0x80) return text.find(static_cast<char>(cp)) != std::string_view::npos;
    size_t pos = 0;
    while (pos < text.size())
        if (next(text, pos).cp == cp) return true;
    return false;
}

}  // namespace gbk
