#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/InitialsLists.h"
#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"

namespace {

struct NameCase {
    const char* text;
    const char* pinyin;
    const char* wubi;
};

TEST(Initials, NamesAndSingleCharacters) {
    const NameCase cases[] = {
        {"现金", "xj", "gq"},
        {"银行存款", "yxck", "qtdf"},
        {"库存现金", "kcxj", "ydgq"},
        {"管理费用", "glfy", "tgxe"},
        {"应收账款A-1", "yszka-1", "ynmfa-1"},  // ASCII lower-cased, the rest unchanged
        {"（", "z", "z"},                       // full-width punctuation
        {"Ａ", "z", "z"},                       // full-width letter
        {"啊", "a", "k"},                       // B0A1, first level-1 character
        {"座", "z", "y"},                       // D7F9, last level-1 character
        {"亍", "c", "f"},                       // D8A1, first level-2 character: from the lists
        {"丂", "z", "z"},                       // 8140, first GBK extension character: no list
        {"出", "c", "b"},                       // c by range; wubi lists b and m, b first
        {"年", "n", "p"},                       // wubi lists p and r, p first
        {"门", "m", "u"},
        {"成", "c", "d"},
        {"喆", "z", "z"},             // extension character read zhe; wubi: GB2312 only
        {"銀行", "yx", "zt"},         // traditional form, an extension character
        {"A b_C", "a b_c", "a b_c"},  // blanks and punctuation kept
        {"😀x", "zx", "zx"},           // no GBK code: "z"
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PinyinInitials(c.text), c.pinyin) << c.text;
        EXPECT_EQ(WubiInitials(c.text), c.wubi) << c.text;
        EXPECT_EQ(PinyinInitialsOf(c.text, 1, 40), c.pinyin) << c.text;
        EXPECT_EQ(WubiInitialsOf(c.text, 1, 40), c.wubi) << c.text;
    }
}

// Extension characters whose codes lie between two level-1 rows are no level-1
// characters: the range around the code says nothing of their reading. Traditional forms
// of common account names and a character common in given names.
TEST(Initials, ExtensionCharactersBetweenLevelOneRows) {
    const NameCase cases[] = {
        {"應交稅費", "yjsf", "zuzz"}, {"累計折舊", "ljzj", "lzrz"},
        {"會計", "hj", "zz"},         {"祎", "y", "z"},
        {"張祎", "zy", "zz"},         {"應收賬款", "yszk", "znzf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PinyinInitials(c.text), c.pinyin) << c.text;
        EXPECT_EQ(WubiInitials(c.text), c.wubi) << c.text;
    }
}

// Characters pinned to the lists the earlier releases had them in: each gives its list's
// letter, and the list for o holds exactly its six.
TEST(Initials, CharactersPinnedToTheirLists) {
    struct Pinned {
        const initials::LetterList* lists;
        size_t count;
        char letter;
        const char* chars;
    } pinned[] = {
        {initials::kPinyinLists, 22, 'a', "锕腌嗄娭诶嗳锿騃欸霭"},
        {initials::kPinyinLists, 22, 'y', "吖桠伢岈玡釾睚疋迓垭"},
        {initials::kPinyinLists, 22, 'o', "噢讴瓯熰耦怄"},
        {initials::kWubiLists, 25, 'a', "莽苊茇戎苦葳荐藉菲若"},
        {initials::kWubiLists, 25, 'g', "玮迂玩琶王五环一瑟琴"},
    };
    for (const auto& n : pinned) {
        bool pinyin = n.lists == initials::kPinyinLists;
        const initials::LetterList* list = nullptr;
        for (size_t i = 0; i < n.count; ++i)
            if (n.lists[i].letter == n.letter) list = &n.lists[i];
        ASSERT_NE(list, nullptr);
        std::set<uint16_t> codes(list->codes.begin(), list->codes.end());
        std::string text = n.chars;
        for (size_t pos = 0; pos < text.size();) {
            gbk::Char c = gbk::next(text, pos);
            EXPECT_TRUE(codes.count(c.code)) << c.utf8 << " not in list " << n.letter;
            std::string got = pinyin ? PinyinInitial(c.utf8) : WubiInitial(c.utf8);
            EXPECT_EQ(got, std::string(1, n.letter)) << c.utf8;
        }
    }
    EXPECT_EQ(initials::kPinyinLists[13].codes.size(), 6u);  // the whole list for o
}

TEST(Initials, OneCharacterTakesTheFirstOnly) {
    EXPECT_EQ(PinyinInitial("现金"), "x");
    EXPECT_EQ(WubiInitial("现金"), "g");
    EXPECT_EQ(PinyinInitial("Q现"), "q");
    EXPECT_EQ(WubiInitial("-"), "-");
    EXPECT_EQ(PinyinInitial(""), "");
    EXPECT_EQ(WubiInitial(""), "");
}

TEST(Initials, FiveHundredByteWindow) {
    std::string name;
    for (int i = 0; i < 300; ++i) name += "现";  // 600 GBK bytes
    EXPECT_EQ(PinyinInitials(name), std::string(250, 'x'));
    EXPECT_EQ(WubiInitials(name), std::string(250, 'g'));
    EXPECT_EQ(PinyinInitialsOf(name, 1, 0), std::string(250, 'x'));
    EXPECT_EQ(PinyinInitialsOf(name, 240, 40), std::string(11, 'x'));

    // A character counts when it begins inside the window, even if it ends outside.
    std::string edge = std::string(499, 'A') + "现金";
    EXPECT_EQ(PinyinInitials(edge), std::string(499, 'a') + "x");
    EXPECT_EQ(WubiInitials(edge), std::string(499, 'a') + "g");
}

TEST(Initials, Slices) {
    const char* name = "北京中关村科技公司";
    EXPECT_EQ(PinyinInitials(name), "bjzgckjgs");
    EXPECT_EQ(PinyinInitialsOf(name, 3, 4), "zgck");
    EXPECT_EQ(WubiInitialsOf(name, 3, 4), "kust");
    EXPECT_EQ(PinyinInitialsOf(name, 0, 2), "bj");   // Start below 1: the first
    EXPECT_EQ(PinyinInitialsOf(name, 8, 40), "gs");  // Count beyond the end
    EXPECT_EQ(PinyinInitialsOf(name, 10, 4), "");    // Start beyond the end
    EXPECT_EQ(PinyinInitialsOf("", 1, 40), "");
    std::string codes;
    WubiInitialsOf(name, 1, 2, codes);
    EXPECT_EQ(codes, "uy");
}

// The look-up must answer as the lists searched in letter order would, and the lists
// must keep to their code areas (the ranges decide level 1, so a pinyin list entry there
// would never be reached and means the generator went wrong). Extension characters whose
// codes lie between level-1 rows are list entries like any other and must answer with
// their list's letter, not with the range around their code.
TEST(Initials, ListsAgreeWithLetterOrderSearch) {
    auto check = [](const auto& lists, bool pinyin) -> size_t {
        std::set<uint16_t> seen;
        char previous = 0;
        for (const auto& list : lists) {
            EXPECT_LT(previous, list.letter);
            previous = list.letter;
            EXPECT_FALSE(list.codes.empty()) << list.letter;
            for (uint16_t code : list.codes) {
                if (gbk::charOf(code) == 0) {
                    ADD_FAILURE() << "unassigned code " << std::hex << code;
                    return 0;
                }
                int lead = code >> 8, trail = code & 0xFF;
                if (pinyin) {
                    EXPECT_FALSE(lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1) << std::hex << code;
                } else {
                    EXPECT_TRUE(lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1) << std::hex << code;
                }
                if (!seen.insert(code).second) continue;  // an earlier letter already holds it
                std::string utf8;
                char32_t cp = gbk::charOf(code);
                // UTF-8 of the code point (all are in the BMP).
                if (cp < 0x800) {
                    utf8 += static_cast<char>(0xC0 | (cp >> 6));
                } else {
                    utf8 += static_cast<char>(0xE0 | (cp >> 12));
                    utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                }
                utf8 += static_cast<char>(0x80 | (cp & 0x3F));
                std::string got = pinyin ? PinyinInitial(utf8) : WubiInitial(utf8);
                if (got != std::string(1, list.letter)) {
                    ADD_FAILURE() << utf8 << " gives " << got << ", list " << list.letter;
                    return 0;
                }
            }
        }
        return seen.size();
    };
    EXPECT_GT(check(initials::kPinyinLists, true), 10000u);
    EXPECT_GT(check(initials::kWubiLists, false), 6000u);
    EXPECT_EQ(initials::kPinyinLists[13].letter, 'o');  // a..y without i, u, v
    EXPECT_EQ(initials::kWubiLists[24].letter, 'y');
}

}  // namespace
