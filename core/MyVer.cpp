/*
 * Cuts text by GBK byte positions or by characters, and rounds amounts. The byte cuts share one
 * slice call that turns 1-based positions into offsets; the character cuts both index the list of
 * characters that windowChars builds.
 */
#include "core/MyVer.h"

#include <vector>

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

std::string VerMidStr(std::string_view text, int start, int count) {
    if (count < 0) return {};
    // A start below 1 is moved to 1 while count keeps its size.
    if (start < 1) start = 1;
    return gbk::byteSlice(text, start - 1, count);
}

std::string VerLeftStr(std::string_view text, int count) { return VerMidStr(text, 1, count); }

std::string VerRightStr(std::string_view text, int count) {
    if (count <= 0) return {};
    int len = gbk::byteLength(text);
    if (count >= len) return std::string(text);
    // With len 8 and count 3 the slice starts at byte 6 and takes bytes 6 to 8.
    return VerMidStr(text, len + 1 - count, count);
}

double VerRoundTo(double value, int decimals) { return num::roundHalfAway(value, decimals); }

namespace {

constexpr int kWindowBytes = 500;

// The characters that begin within the first 500 GBK bytes.
std::vector<std::string_view> windowChars(std::string_view text) {
    std::vector<std::string_view> chars;
    size_t pos = 0;
    int at = 0;  // GBK bytes before the current character
    while (pos < text.size() && at < kWindowBytes) {
        gbk::Char c = gbk::next(text, pos);
        chars.push_back(c.utf8);
        at += c.bytes;
    }
    return chars;
}

}  // namespace

std::string MbcsCharAt(std::string_view text, int n) {
    auto chars = windowChars(text);
    if (n < 1 || n > static_cast<int>(chars.size())) return {};
    return std::string(chars[n - 1]);
}

std::string MbcsCopy(std::string_view text, int start, int count) {
    auto chars = windowChars(text);
    int c = static_cast<int>(chars.size());
    if (c == 0) return {};
    if (start < 1) start = 1;
    if (count > c) count = c;
    // Of five characters, start 4 and count 9 give r = 2, so characters 4 and 5. A start past the
    // end makes r zero or less, and the loop then takes nothing.
    int r = c - start + 1;
    if (count > r) count = r;
    if (count < 1) count = r;
    std::string out;
    for (int i = start; i <= start + count - 1 && i <= c; ++i) out.append(chars[i - 1]);
    return out;
}
