#include "core/MyStrUtils.h"

#include <array>
#include <span>

#include "core/InitialsLists.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"

namespace {

constexpr int kWindowBytes = 500;

// GB2312 puts its level-1 characters in pinyin order, so a code range per letter decides
// them. Only them: the GBK extension characters whose codes fall between two level-1 rows
// (trail byte below 0xA1: 稅, 計, 舊, 祎) are in no such order and are found in the lists.
struct PinyinRange {
    uint16_t first, last;
    char letter;
};
constexpr PinyinRange kPinyinRanges[] = {
    {0xB0A1, 0xB0C4, 'a'}, {0xB0C5, 0xB2C0, 'b'}, {0xB2C1, 0xB4ED, 'c'}, {0xB4EE, 0xB6E9, 'd'},
    {0xB6EA, 0xB7A1, 'e'}, {0xB7A2, 0xB8C0, 'f'}, {0xB8C1, 0xB9FD, 'g'}, {0xB9FE, 0xBBF6, 'h'},
    {0xBBF7, 0xBFA5, 'j'}, {0xBFA6, 0xC0AB, 'k'}, {0xC0AC, 0xC2E7, 'l'}, {0xC2E8, 0xC4C2, 'm'},
    {0xC4C3, 0xC5B5, 'n'}, {0xC5B6, 0xC5BD, 'o'}, {0xC5BE, 0xC6D9, 'p'}, {0xC6DA, 0xC8BA, 'q'},
    {0xC8BB, 0xC8F5, 'r'}, {0xC8F6, 0xCBF9, 's'}, {0xCBFA, 0xCDD9, 't'}, {0xCDDA, 0xCEF3, 'w'},
    {0xCEF4, 0xD1B8, 'x'}, {0xD1B9, 0xD4D0, 'y'}, {0xD4D1, 0xD7F9, 'z'},
};

// The lists searched in letter order, the first holding a code giving its letter, folded
// into one table per double-byte code (0x8000..0xFFFF): the same answer as the search,
// at the cost of one look-up. 0 marks a code in no list.
using LetterTable = std::array<char, 0x8000>;

LetterTable buildTable(std::span<const initials::LetterList> lists) {
    LetterTable table{};
    for (const auto& list : lists)
        for (uint16_t code : list.codes)
            if (code >= 0x8000 && table[code - 0x8000] == 0) table[code - 0x8000] = list.letter;
    return table;
}

const LetterTable& pinyinTable() {
    static const LetterTable table = buildTable(initials::kPinyinLists);
    return table;
}

const LetterTable& wubiTable() {
    static const LetterTable table = buildTable(initials::kWubiLists);
    return table;
}

char fromTable(const LetterTable& table, uint16_t code) {
    char letter = code >= 0x8000 ? table[code - 0x8000] : 0;
    return letter ? letter : 'z';
}

bool isLevel1(uint16_t code) {
    int lead = code >> 8, trail = code & 0xFF;
    return lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1 && code <= 0xD7F9;
}

char pinyinLetter(uint16_t code) {
    if (isLevel1(code))
        for (const auto& r : kPinyinRanges)
            if (code >= r.first && code <= r.last) return r.letter;
    return fromTable(pinyinTable(), code);
}

char wubiLetter(uint16_t code) { return fromTable(wubiTable(), code); }

// Appends the initial of one character.
template <char (*Letter)(uint16_t)>
void appendInitial(std::string& out, const gbk::Char& c) {
    if (c.cp < 0x80) {
        char b = static_cast<char>(c.cp);
        out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
    } else if (c.code != 0 && c.code < 0x100) {
        out.append(c.utf8);  // a single-byte character of the code page: unchanged
    } else {
        // No GBK code at all (or an invalid byte): no initial but "z".
        out.push_back(c.code == 0 ? 'z' : Letter(c.code));
    }
}

template <char (*Letter)(uint16_t)>
std::string initialOf(std::string_view ch) {
    std::string out;
    if (ch.empty()) return out;
    size_t pos = 0;
    appendInitial<Letter>(out, gbk::next(ch, pos));
    return out;
}

template <char (*Letter)(uint16_t)>
std::string initialsOf(std::string_view text) {
    std::string out;
    size_t pos = 0;
    int at = 0;  // GBK bytes before the current character
    while (pos < text.size() && at < kWindowBytes) {
        gbk::Char c = gbk::next(text, pos);
        appendInitial<Letter>(out, c);
        at += c.bytes;
    }
    return out;
}

}  // namespace

std::string PinyinInitial(std::string_view ch) { return initialOf<pinyinLetter>(ch); }

std::string WubiInitial(std::string_view ch) { return initialOf<wubiLetter>(ch); }

std::string PinyinInitials(std::string_view text) { return initialsOf<pinyinLetter>(text); }

std::string WubiInitials(std::string_view text) { return initialsOf<wubiLetter>(text); }

std::string PinyinInitialsOf(std::string_view text, int start, int count) {
    return PinyinInitials(MbcsCopy(text, start, count));
}

std::string WubiInitialsOf(std::string_view text, int start, int count) {
    return WubiInitials(MbcsCopy(text, start, count));
}
