/*
 * Pins down how UTF-8 text behaves when measured, cut, ordered and searched as GBK, where an ASCII
 * character takes one byte and a Chinese one two. Each test calls the gbk functions directly and
 * shares no state with the others, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/text/Gbk.h"

TEST(Gbk, CodesOfKnownCharacters) {
    EXPECT_EQ(gbk::codeOf(U'啊'), 0xB0A1);
    EXPECT_EQ(gbk::codeOf(U'做'), 0xD7F6);
    EXPECT_EQ(gbk::codeOf(U'丙'), 0xB1FB);
    EXPECT_EQ(gbk::codeOf(U'　'), 0xA1A1);
    EXPECT_EQ(gbk::codeOf(U'a'), 'a');
    // 0 means the character has no GBK code.
    EXPECT_EQ(gbk::codeOf(U'😀'), 0);
    EXPECT_EQ(gbk::charOf(0xB0A1), U'啊');
}

TEST(Gbk, ByteLengthCountsChineseAsTwo) {
    struct Case {
        const char* text;
        int bytes;
    } cases[] = {{"", 0}, {"abc", 3}, {"总账", 4}, {"1月:总账", 8}, {"😀", 2}, {"　", 2}};
    for (const auto& c : cases) EXPECT_EQ(gbk::byteLength(c.text), c.bytes) << c.text;
}

// A character counts only when all its bytes lie in the range: start 2, count 2 covers the second
// half of 总 and the first half of 账, so the result is empty.
TEST(Gbk, SlicesNeverSplitACharacter) {
    // "a总账b": bytes a(0) 总(1,2) 账(3,4) b(5)
    struct Case {
        int start, count;
        const char* expected;
    } cases[] = {{0, 1, "a"}, {0, 2, "a"},  {0, 3, "a总"},     {1, 2, "总"},
                 {2, 2, ""},  {2, 3, "账"}, {0, 99, "a总账b"}, {5, 1, "b"},
                 {6, 1, ""},  {0, 0, ""},   {-1, 2, "a"}};
    for (const auto& c : cases)
        EXPECT_EQ(gbk::byteSlice("a总账b", c.start, c.count), c.expected)
            << c.start << "," << c.count;
}

TEST(Gbk, RoundTripThroughGbkBytes) {
    std::string text = "记账凭证 ABC 123，（）";
    std::string bytes = gbk::toGbkBytes(text);
    // Holds only while every character has a GBK code: 😀 measures 2 but is written as the single
    // byte "?".
    EXPECT_EQ(static_cast<int>(bytes.size()), gbk::byteLength(text));
    EXPECT_EQ(gbk::fromGbkBytes(bytes), text);
    EXPECT_EQ(gbk::toGbkBytes("😀"), "?");
}

// GBK's level-one characters are coded in pinyin order, so comparing codes gives bing, jia, mao,
// wu, yi.
TEST(Gbk, CollationOrdersByPinyinOfLevelOneCharacters) {
    std::vector<std::string> names = {"乙公司", "甲公司", "丙公司", "五粮液", "茅台酒"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareNoCase(a, b) < 0;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"丙公司", "甲公司", "茅台酒", "五粮液", "乙公司"}));
}

TEST(Gbk, TwoComparators) {
    EXPECT_EQ(gbk::compareNoCase("ABC", "abc"), 0);
    EXPECT_LT(gbk::compareBytes("ABC", "abc"), 0);
    EXPECT_LT(gbk::compareNoCase("ab", "abc"), 0);
    EXPECT_LT(gbk::compareBytes("", "a"), 0);
    EXPECT_LT(gbk::compareBytes("z", "啊"), 0);  // single bytes before double bytes
    // Digits compare as text: '1' sorts before '9', whatever the numbers' size.
    EXPECT_LT(gbk::compareBytes("1001", "9"), 0);
    EXPECT_LT(gbk::compareNoCase("zj", "zj做"), 0);
    // The lead byte of 做, D7, is above 'z' (7A).
    EXPECT_GT(gbk::compareNoCase("zj做", "zjz"), 0);
    EXPECT_LT(gbk::compareNoCase("zj做", "zj座"), 0);  // 座 D7F9 after 做 D7F6
    EXPECT_GT(gbk::compareBytes("😀", "齄"), 0);        // no GBK code: after every GBK text
    EXPECT_TRUE(gbk::equalNoCase("XhInPzh", "xhinpzh"));
    EXPECT_FALSE(gbk::equalNoCase("总账", "总帐"));
}

TEST(Gbk, LowerCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(gbk::asciiLower("E:/Books/数据Ａ"), "e:/books/数据Ａ");
    EXPECT_EQ(gbk::asciiUpper("abc总"), "ABC总");
}

TEST(Gbk, TrimAndCharacterSearch) {
    EXPECT_EQ(gbk::trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(gbk::trim("　a"), "　a");  // full-width blank is not below 33
    EXPECT_TRUE(gbk::containsChar("a,b", U','));
    EXPECT_FALSE(gbk::containsChar("总账", U'@'));
    EXPECT_TRUE(gbk::containsChar("总账", U'账'));
}
