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
// would never be reached and means the generator went wrong).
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
                    EXPECT_FALSE(code >= 0xB0A1 && code <= 0xD7F9) << std::hex << code;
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
                if (pinyin && code > 0xB0A1 && code < 0xD7F9) continue;
                if (got != std::string(1, list.letter)) {
                    ADD_FAILURE() << utf8 << " gives " << got << ", list " << list.letter;
                    return 0;
                }
            }
        }
        return seen.size();
    };
    EXPECT_GT(check(initials::kPinyinLists, true), 3000u);
    EXPECT_GT(check(initials::kWubiLists, false), 6000u);
    EXPECT_EQ(initials::kPinyinLists[13].letter, 'o');  // a..y without i, u, v
    EXPECT_EQ(initials::kWubiLists[24].letter, 'y');
}

}  // namespace
