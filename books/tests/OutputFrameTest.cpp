// The frame's rules without a screen: period checks and their messages, period integers,
// drawing texts and shades, the search, the right-click and the export name.
#include <gtest/gtest.h>

#include "books/OutputFrame.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Number.h"
#include "testsupport/RecordingSink.h"

namespace {

// Each row runs one of three checks, picked by field. An accepted value must leave the sink with
// no text, so the message column is empty exactly where ok is true.
TEST(PeriodFields, ChecksRefuseWithTheirMessages) {
    struct Case {
        int field;  // 0 year, 1 start month, 2 end month
        // Only the end month check reads start. It becomes the lower bound, so 3 after a start of
        // 5 is refused with the range 5 to 12, while 12 passes with an empty start.
        std::string text, start;
        bool ok;
        std::string message;
    } const cases[] = {
        {0, "2024", "", true, ""},
        {0, "202", "", false, "年太短,请检查!"},
        {0, "20245", "", false, "年太长,请检查!"},
        {1, "5", "", true, ""},
        {1, "13", "", false, "[起始月]越界，应在：[1]与[12]之间！"},
        {1, "x", "", false, "起始月为非法数值,请检查!"},
        {2, "3", "5", false, "[终止月]越界，应在：[5]与[12]之间！"},
        {2, "5", "5", true, ""},
        {2, "12", "", true, ""},
    };
    for (const Case& c : cases) {
        // A fresh sink for each case keeps the message of an earlier refusal from being read as
        // this case's result.
        RecordingSink rec;
        ScopedMessageSink scope(rec);
        const bool ok = c.field == 0   ? CheckYearField(c.text)
                        : c.field == 1 ? CheckStartMonthField(c.text)
                                       : CheckEndMonthField(c.text, c.start);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(rec.lastText(), c.message) << c.text;
    }
}

TEST(PeriodFields, OnlyWholeNumbersMakeAPeriod) {
    // Blanks around a number are dropped before it is read, so " 2024" and "12 " still count as
    // whole numbers.
    const auto p = ReadLedgerPeriod(" 2024", "5", "12 ");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->year, 2024);
    EXPECT_EQ(p->firstMonth, 5);
    EXPECT_EQ(p->lastMonth, 12);
    // The whole text has to be digits: a letter, a fraction or trailing words refuse the period
    // instead of being cut off. The last value has eleven digits and does not fit a 32-bit
    // integer.
    for (const char* bad : {"", "20x4", "2024.5", "5) or (1=1", "99999999999"})
        EXPECT_FALSE(ReadLedgerPeriod(bad, "1", "12")) << bad;
    EXPECT_FALSE(ReadLedgerPeriod("2024", "1", "1;"));
}

TEST(GridDrawing, NumbersAreFormattedOnlyWhenDrawn) {
    // An amount is padded on the left to 12 characters, here four blanks before "1,234.50". A
    // quantity has four decimals, and its zero comes out 14 wide.
    EXPECT_EQ(DrawnCellText("1234.5", CellFormat::Amount), "    1,234.50");
    EXPECT_EQ(DrawnCellText("0", CellFormat::Amount), "        0.00");
    EXPECT_EQ(DrawnCellText("0", CellFormat::Quantity), "        0.0000");
    EXPECT_EQ(DrawnCellText("", CellFormat::Amount), "");
    EXPECT_EQ(DrawnCellText(" 收款 ", CellFormat::Plain), "收款");
    // Blanks around the summary are ignored, but those between its two characters are part of the
    // match, so "月计" gets no shade.
    EXPECT_EQ(ShadeOfSummary("月    计"), RowShade::MonthTotal);
    EXPECT_EQ(ShadeOfSummary(" 累    计"), RowShade::Cumulative);
    EXPECT_EQ(ShadeOfSummary("月计"), RowShade::None);
}

TEST(GridFigures, RoundedTextIsTheTextOfTheRoundedValue) {
    // Every case agrees with the round trip through decimal text it stands for; ties round
    // half away from zero on the value's 15-digit reading (2.675 gives 2.68).
    struct Case {
        double value;
        int decimals;
        // The text has no trailing zeros and no negative zero. 1e13 + 0.25 has 14 digits before
        // the point, so a 15-digit reading leaves one decimal and gives .3 even though two were
        // asked for.
        std::string text;
    } const cases[] = {
        {1234567.5, 2, "1234567.5"},
        {-166, 2, "-166"},
        {0.1 + 0.2, 2, "0.3"},
        {0.1 + 0.2, 4, "0.3"},
        {2.675, 2, "2.68"},
        {-2.675, 2, "-2.68"},
        {0.125, 2, "0.13"},
        {0.12345, 4, "0.1235"},
        {0.12346, 4, "0.1235"},
        {0.004, 2, "0"},
        {-0.004, 2, "0"},
        {0.05, 2, "0.05"},
        {10.1, 4, "10.1"},
        {3, 0, "3"},
        {2.5, 0, "3"},
        {1e13 + 0.25, 2, "10000000000000.3"},
        {12.3456789, 6, "12.345679"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedText(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(RoundedText(c.value, c.decimals), num::text15(VerRoundTo(c.value, c.decimals)))
            << c.value;
    }
    // The sweep covers about -100 to 100. The remainder takes the sign of i, so the fourth decimal
    // moves away from zero on both sides: -100000 gives -100.0004.
    for (int i = -100000; i <= 100000; i += 7) {
        const double v = i / 1000.0 + 0.0001 * (i % 13);
        for (int d : {2, 4}) ASSERT_EQ(RoundedText(v, d), num::text15(VerRoundTo(v, d))) << v;
    }
}

TEST(GridDrawing, SearchIgnoresSeparatorsOfNumberColumns) {
    const std::string drawn = DrawnCellText("1234.5", CellFormat::Amount);
    // Separators are removed from the drawn text only, not from what the user typed, so "1234"
    // finds "1,234.50" and "1,234" does not.
    EXPECT_TRUE(SearchMarks(drawn, "1234", CellFormat::Amount));
    EXPECT_FALSE(SearchMarks(drawn, "1,234", CellFormat::Amount));
    EXPECT_TRUE(SearchMarks("Abc 收款", " abc ", CellFormat::Plain));
    // A blank search marks nothing; otherwise the trimmed, empty text would be found in every
    // cell.
    EXPECT_FALSE(SearchMarks("收款", "  ", CellFormat::Plain));
}

TEST(RightClick, BlankNothingNumberToAnOpenCalculatorElseCopy) {
    EXPECT_EQ(RightClickOn("  ", true), RightClickAction::Nothing);
    EXPECT_EQ(RightClickOn("1234.5", false), RightClickAction::Copy);
    EXPECT_EQ(RightClickOn("1234.5", true), RightClickAction::FeedCalculator);
    EXPECT_EQ(RightClickOn("收款", true), RightClickAction::Copy);
}

TEST(Export, FileNameRunsThePartsTogetherWithoutBlanks) {
    EXPECT_EQ(OutputExportName({"甲 账套", "总分类账", "1001      库存现金"}),
              "甲账套_总分类账_1001库存现金.xls");
}

}  // namespace
