#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "core/MyVer.h"

TEST(MyVer, ByteSlicesClipAsDocumented) {
    const std::string six = "abcdef";
    EXPECT_EQ(VerMidStr(six, 0, 2), "ab");
    EXPECT_EQ(VerMidStr(six, 5, 10), "ef");
    EXPECT_EQ(VerMidStr(six, 7, 1), "");
    EXPECT_EQ(VerMidStr(six, 2, -1), "");
    EXPECT_EQ(VerRightStr("abc", 5), "abc");
    EXPECT_EQ(VerRightStr("abc", 0), "");
    EXPECT_EQ(VerLeftStr("abc", -1), "");
    EXPECT_EQ(VerLeftStr("202412", 4), "2024");
    EXPECT_EQ(VerRightStr("202412", 2), "12");
    EXPECT_EQ(VerMidStr("1002001003", 5, 3), "001");
}

TEST(MyVer, ByteSlicesNeverSplitAChineseCharacter) {
    EXPECT_EQ(VerLeftStr("总账", 3), "总");
    EXPECT_EQ(VerLeftStr("总账", 4), "总账");
    EXPECT_EQ(VerRightStr("总账", 3), "账");
    EXPECT_EQ(VerMidStr("a总账", 2, 2), "总");
    EXPECT_EQ(VerMidStr("a总账", 3, 2), "");
    EXPECT_EQ(VerRightStr("凭证2024", 6), "证2024");
}

TEST(MyVer, RoundToExamples) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.675, 2, 2.68},
                 {2.675, -2, 2.68},
                 {-2.675, 2, -2.68},
                 {0.125, 2, 0.13},
                 {1.005, 2, 1.01},
                 {1.23455, 4, 1.2346},
                 {2.5, 0, 3},
                 {-0.5, 0, -1},
                 {0.49, 0, 0},
                 {0.5, 0, 1},
                 {1234567.895, 2, 1234567.9},
                 {7, -2, 7}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VerRoundTo(c.value, c.decimals), c.expected);
    // The ends of the range and of Decimals: the value unchanged, not 0.
    EXPECT_EQ(VerRoundTo(DBL_MAX, 2), DBL_MAX);
    EXPECT_EQ(VerRoundTo(-DBL_MAX, 4), -DBL_MAX);
    EXPECT_EQ(VerRoundTo(1e300, 2), 1e300);
    EXPECT_EQ(VerRoundTo(1234.5678, INT_MAX), 1234.5678);
    EXPECT_EQ(VerRoundTo(1234.5678, INT_MIN), 1234.5678);
    double z = VerRoundTo(-0.001, 2);
    EXPECT_EQ(z, 0);
    EXPECT_FALSE(std::signbit(z));
}

TEST(MyVer, CharacterSlices) {
    const std::string text = "总账a";
    EXPECT_EQ(MbcsCharAt(text, 1), "总");
    EXPECT_EQ(MbcsCharAt(text, 2), "账");
    EXPECT_EQ(MbcsCharAt(text, 3), "a");
    EXPECT_EQ(MbcsCharAt(text, 0), "");
    EXPECT_EQ(MbcsCharAt(text, 4), "");
    EXPECT_EQ(MbcsCharAt("", 1), "");
    EXPECT_EQ(MbcsCopy(text, 2, 0), "账a");
    EXPECT_EQ(MbcsCopy(text, 0, 2), "总账");
    EXPECT_EQ(MbcsCopy(text, 4, 1), "");
    EXPECT_EQ(MbcsCopy(text, 2, -5), "账a");
}

TEST(MyVer, CharacterWindowIsFiveHundredBytes) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "账";  // 600 GBK bytes
    std::string first = MbcsCopy(text, 1, 1000);
    EXPECT_EQ(first.size(), 250u * 3);  // 250 characters of three UTF-8 bytes
    EXPECT_EQ(MbcsCharAt(text, 250), "账");
    EXPECT_EQ(MbcsCharAt(text, 251), "");
    // A character whose lead byte is byte 500 still counts.
    std::string odd = "a" + text;
    EXPECT_EQ(MbcsCharAt(odd, 251), "账");
    EXPECT_EQ(MbcsCharAt(odd, 252), "");
}
