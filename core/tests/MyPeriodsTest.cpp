/*
 * Pins the period arithmetic, the digit rules that split codes into levels, the attribute tables
 * and the check of a unit price against an amount. The functions take plain values and need no
 * fixture. The longer cases are tables walked by one loop, and the inputs streamed after an
 * expectation identify the row that failed. Names and SQL fragments are compared exactly, blanks
 * included.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/MyPeriods.h"

TEST(Periods, QuarterEndMonth) {
    const int expected[13] = {0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(QuarterEndMonth(m), expected[m]) << m;
}

TEST(Periods, PreviousPeriod) {
    struct Case {
        int fy, fm, y, m;
        bool useFloor;
        int py, pm;
    };
    // The first pair is the earliest period allowed when useFloor is true. From 2024-3 with floor
    // 2024-3 the step back would give 2024-2, so the floor itself is returned; without the floor
    // 2024-2 stands. A period already before the floor, 2024-5 against 2030-7, is lifted up to it.
    // Month 0 rolls back to December as January does.
    const Case cases[] = {
        {0, 0, 2024, 1, true, 2023, 12},     {2024, 3, 2024, 5, true, 2024, 4},
        {2024, 3, 2024, 3, true, 2024, 3},   {2024, 1, 2024, 1, true, 2024, 1},
        {2024, 3, 2024, 3, false, 2024, 2},  {2024, 1, 2024, 1, false, 2023, 12},
        {2030, 7, 2024, 5, true, 2030, 7},   {2024, 0, 2024, 0, false, 2023, 12},
        {2023, 12, 2024, 1, true, 2023, 12},
    };
    for (const auto& c : cases) {
        int py = -99, pm = -99;
        PreviousPeriod(c.fy, c.fm, c.y, c.m, py, pm, c.useFloor);
        EXPECT_EQ(py, c.py) << c.y << "-" << c.m;
        EXPECT_EQ(pm, c.pm) << c.y << "-" << c.m;
    }
}

TEST(Periods, ComparePeriods) {
    // A positive result means the second period is the later one. The last argument asks for the
    // distance in months instead of the bare sign: (2023 - 2024) * 12 + (11 - 5) = -6.
    EXPECT_EQ(ComparePeriods(2023, 12, 2024, 1, false), 1);
    EXPECT_EQ(ComparePeriods(2023, 12, 2024, 1, true), 1);
    EXPECT_EQ(ComparePeriods(2024, 5, 2023, 11, false), -1);
    EXPECT_EQ(ComparePeriods(2024, 5, 2023, 11, true), -6);
    EXPECT_EQ(ComparePeriods(2024, 5, 2024, 5, false), 0);
    EXPECT_EQ(ComparePeriods(2024, 5, 2024, 5, true), 0);
    // Years decide before months.
    EXPECT_EQ(ComparePeriods(2024, 1, 2023, 12, false), -1);
    EXPECT_EQ(ComparePeriods(2024, 2, 2024, 9, false), 1);
}

TEST(CodingRules, CodeLevelByRule) {
    // Each digit is the width of one level, so 4333 allows total lengths 4, 7, 10 and 13, and the
    // level is the place of the code's length in that list. Five characters fall between two
    // levels and 14 exceed the last, so both give 0.
    EXPECT_EQ(CodeLevelByRule("4333", "1001"), 1);
    EXPECT_EQ(CodeLevelByRule("4333", "1001001"), 2);
    EXPECT_EQ(CodeLevelByRule("4333", "1001001001001"), 4);
    EXPECT_EQ(CodeLevelByRule("4333", "10010"), 0);
    EXPECT_EQ(CodeLevelByRule("4333", "10010010010010"), 0);
    EXPECT_EQ(CodeLevelByRule("", "1001"), 0);
    EXPECT_EQ(CodeLevelByRule("4333", ""), 0);
    EXPECT_EQ(CodeLevelByRule("  ", "1001"), 0);
    EXPECT_EQ(CodeLevelByRule(" 4333\t", "  1001001 "), 2);
    EXPECT_EQ(CodeLevelByRule("32222222", "10102"), 2);
    // The walk stops at the first match, so a bad character after it is never read.
    EXPECT_EQ(CodeLevelByRule("4x", "1001"), 1);
    EXPECT_THROW(CodeLevelByRule("4x33", "1001001"), std::invalid_argument);
    EXPECT_THROW(CodeLevelByRule("4三3", "1001001"), std::invalid_argument);
}

TEST(CodingRules, ChildCodeLength) {
    // The result is the sum of the widths down to the level below: 4 + 3 = 7 for level 1. Level 4
    // is the deepest of this rule and has no child, hence 0.
    EXPECT_EQ(ChildCodeLength("4333", 1), 7);
    EXPECT_EQ(ChildCodeLength("4333", 3), 13);
    EXPECT_EQ(ChildCodeLength("4333", 4), 0);
    EXPECT_EQ(ChildCodeLength("4333", 0), 0);
    EXPECT_EQ(ChildCodeLength("4333", -1), 0);
    EXPECT_EQ(ChildCodeLength("", 1), 0);
    EXPECT_EQ(ChildCodeLength(" 42222222 ", 7), 18);
    EXPECT_THROW(ChildCodeLength("4a33", 2), std::invalid_argument);
}

TEST(Attributes, TableOfCodes) {
    struct Row {
        int attr;
        const char* name;
        int category;
        const char* categoryName;
        const char* filter;
    };
    const Row rows[] = {
        {0, "(无)", 0, "(无)", "  (bh = 0) "},
        {1, "户头", 1, "户头", " ((bh = 1) or (bh = 2)) "},
        {2, "日记账", 1, "户头", " ((bh = 1) or (bh = 2)) "},
        {3, "实物", 3, "实物", " ((bh = 3) or (bh = 4)) "},
        {4, "实物加数量", 3, "实物", " ((bh = 3) or (bh = 4)) "},
        {5, "项目", 5, "项目", "  (bh = 5) "},
        {6, "部门", 6, "部门", "  (bh = 6) "},
        {7, "单位", 7, "单位", "  (bh = 7) "},
        {8, "(非法)", 8, "(非法)", "  (bh = 0) "},
        {9, "摊销或预提", 9, "摊销或预提", "  (bh = 9) "},
        {10, "(非法)", 10, "(非法)", "  (bh = 0) "},
        {11, "(非法)", 11, "(非法)", "  (bh = 0) "},
        {12, "(非法)", 12, "(非法)", "  (bh = 0) "},
        {13, "固定资产折旧", 13, "固定资产", " ((bh =13) or (bh =14)) "},
        {14, "固定资产原值", 13, "固定资产", " ((bh =13) or (bh =14)) "},
        {15, "(非法)", 15, "(非法)", "  (bh = 0) "},
        {-1, "(非法)", -1, "(非法)", "  (bh = 0) "},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(AttributeName(r.attr, false), r.name) << r.attr;
        EXPECT_EQ(AttributeCategory(r.attr), r.category) << r.attr;
        EXPECT_EQ(AttributeCategoryName(r.attr, false), r.categoryName) << r.attr;
        EXPECT_EQ(CategoryFilterSql(r.attr), r.filter) << r.attr;
        // The flag blanks the names of attribute 0 only, so that row is left out here and checked
        // after the loop.
        if (r.attr != 0) {
            EXPECT_EQ(AttributeName(r.attr, true), r.name) << r.attr;
            EXPECT_EQ(AttributeCategoryName(r.attr, true), r.categoryName) << r.attr;
        }
    }
    EXPECT_EQ(AttributeName(0, true), "");
    EXPECT_EQ(AttributeCategoryName(0, true), "");
}

TEST(Attributes, Compatible) {
    struct Case {
        int target, source, mode;
        bool ok;
    };
    // Mode 0 wants equal attributes and mode 1 equal categories. Mode 2 depends on the order of
    // the pair: 3 accepts 4, but 4 does not accept 3. The rows with modes 9 and -1 expect what
    // mode 2 gives for the same pair.
    const Case cases[] = {
        {5, 5, 0, true},  {1, 2, 0, false},  {14, 13, 1, true},  {2, 1, 1, true}, {4, 3, 1, true},
        {5, 6, 1, false}, {0, 0, 1, true},   {0, 5, 2, true},    {3, 4, 2, true}, {4, 3, 2, false},
        {1, 2, 2, true},  {2, 1, 2, true},   {13, 14, 2, false}, {7, 7, 2, true}, {5, 0, 2, false},
        {0, 5, 9, true},  {4, 3, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributesCompatible(c.target, c.source, c.mode), c.ok)
            << c.target << "," << c.source << " mode " << c.mode;
}

TEST(PriceCheck, PriceMatchesAmount) {
    struct Case {
        double q, p, a;
        bool ok;
    };
    // The tolerance applies to the unit price, not to the amount: for quantity 3 at price 1, 4.04
    // is about 1.347 each and passes, while 4.05 is 1.35 each and fails. At a difference of 0.35
    // the rows go both ways (10.35 against 10 passes, 1.35 against 1 fails), so reordering the
    // floating-point arithmetic can flip them.
    const Case cases[] = {
        {0, 1, 0, false},     {0, 0, 0, false},      {3, 1, 4.04, true}, {3, 1, 4.05, false},
        {1, 1, 1.3499, true}, {1, 1, 1.3501, false}, {-2, 5, -10, true}, {2, -5, 10, false},
        {1, 10, 10.35, true}, {1, 1, 1.35, false},   {1, 1, 0.65, true}, {4, 2.5, 10, true},
        {1, 1, 0.6501, true}, {1, 1, 0.6499, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PriceMatchesAmount(c.q, c.p, c.a), c.ok) << c.q << " " << c.p << " " << c.a;
}

TEST(PriceCheck, CheckPriceTextCountsBadTextAsZero) {
    EXPECT_TRUE(CheckPriceText(" 3 ", "1", "4.04"));
    EXPECT_FALSE(CheckPriceText("abc", "1", "1"));
    // The unreadable price becomes 0, and 0.5 / 2 = 0.25 is close enough to it. An unreadable
    // quantity becomes 0 and is refused like the zero rows above.
    EXPECT_TRUE(CheckPriceText("2", "x", "0.5"));
    EXPECT_TRUE(CheckPriceText("1e1", "2", "20"));
    EXPECT_FALSE(CheckPriceText("1,000", "1", "1000"));
}
