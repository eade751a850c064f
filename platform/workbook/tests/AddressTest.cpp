/*
 * Checks the conversions between spreadsheet notation and the model's own values: column letters,
 * range addresses, and the numeric constants for alignment, line style and colour. The tests call
 * these functions directly on fixed tables, without opening a workbook, and share no state.
 */
#include <gtest/gtest.h>

#include "platform/workbook/Workbook.h"

using namespace wb;

TEST(Address, ColumnLettersBothWays) {
    struct Case {
        int col;
        const char* letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},   {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    // Letters count in base 26 without a zero: ZZ is 26 * 26 + 26 = 702, so AAA is 703.
    for (const Case& c : cases) {
        EXPECT_EQ(columnLetters(c.col), c.letters) << c.col;
        EXPECT_EQ(columnNumber(c.letters), c.col) << c.letters;
    }
    EXPECT_EQ(columnLetters(0), "");
    EXPECT_EQ(columnLetters(16385), "");
    EXPECT_EQ(columnNumber("ab"), 28);
    // XFE would be column 16385, one past the last; 0 stands for no column.
    EXPECT_EQ(columnNumber("XFE"), 0);
    EXPECT_EQ(columnNumber("A1"), 0);
}

TEST(Address, RangesParseAndPrintAsTheSpreadsheetDoes) {
    struct Case {
        const char* in;
        RangeRef ref;
        const char* address;
    } cases[] = {
        {"B4", {4, 2, 4, 2, false, false}, "$B$4"},
        {"b4:k10", {4, 2, 10, 11, false, false}, "$B$4:$K$10"},
        {"$K$10:$B$4", {4, 2, 10, 11, false, false}, "$B$4:$K$10"},
        {"1:4", {1, 1, 4, MaxColumns, true, false}, "$1:$4"},
        {"$1:$5", {1, 1, 5, MaxColumns, true, false}, "$1:$5"},
        {"A:Q", {1, 1, MaxRows, 17, false, true}, "$A:$Q"},
        {"Sheet1!$1:$4", {1, 1, 4, MaxColumns, true, false}, "$1:$4"},
    };
    for (const Case& c : cases) {
        auto r = parseRange(c.in);
        // Stops the test on a failed parse, before the result is dereferenced below.
        ASSERT_TRUE(r) << c.in;
        EXPECT_EQ(*r, c.ref) << c.in;
        EXPECT_EQ(rangeAddress(*r), c.address) << c.in;
    }
    // Refused are missing parts, row 0, a column or row past the last, and ranges mixing a cell,
    // row or column.
    for (const char* bad : {"", "A", "4", "A0", "XFE1", "A1:", "A1:4", "1:A", "A$$1", "A1048577"})
        EXPECT_FALSE(parseRange(bad)) << bad;
}

TEST(Address, SpreadsheetConstantsMapToOurs) {
    EXPECT_EQ(hAlignFromXl(-4108), HAlign::Center);
    EXPECT_EQ(hAlignFromXl(-4152), HAlign::Right);
    EXPECT_EQ(vAlignFromXl(-4108), VAlign::Center);
    EXPECT_EQ(lineStyleFromXl(1), LineStyle::Thin);
    EXPECT_EQ(lineStyleFromXl(-4142), LineStyle::None);
    // Red is the lowest byte and green the next: 32768 is 128 * 256.
    EXPECT_EQ(Rgb::fromColorNumber(32768), (Rgb{0, 128, 0}));
    EXPECT_EQ((Rgb{255, 0, 0}).colorNumber(), 255);
}
