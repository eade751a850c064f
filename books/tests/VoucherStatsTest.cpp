// The voucher statistics without a screen: each of the seven statistics over a small set
// (vouchers 1, 2, 4 in March and 1 to 3 in April, a voucher 0 of three lines in May, one
// unbalanced voucher), the grid's layouts with the budget columns, the period checks.
#include <algorithm>
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/OutputFrame.h"
#include "books/VoucherStats.h"
#include "platform/db/RecordSet.h"

namespace {

// Runs the numbered voucher statistics over a small set of vouchers and compares whole grid rows.
// OpenVoucherStats takes the statistic and the period, FillVoucherStats writes the result into a
// string grid, and the rows are compared as joined cells, so column positions are checked as well.
// The layout functions need no data and tell which columns belong to budget accounting. The period
// check turns typed texts into a period before a query is opened.
class Stats : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1122", "应收账款", 1, true, 0);
        account("8001", "预算支出", 1, true, 0);
        // Only 8001 becomes a budget account, so the budget columns can differ from the general
        // ones.
        d_.exec("update kjkmGL set lb = case when dm = '8001' then 8 else 1 end");
        // March: 1 balanced (1234567.5), 2 balanced only after rounding (0.1 + 0.2 against
        // 0.3), 4 unbalanced; 3 is missing.
        line({.month = 3, .pzh = 1, .xh = 1, .kjdm = "1001", .jfJE = 1234567.5});
        line({.month = 3, .pzh = 1, .xh = 2, .kjdm = "1122", .dfJE = 1234567.5});
        line({.month = 3, .pzh = 2, .xh = 1, .kjdm = "1001", .jfJE = 0.1});
        line({.month = 3, .pzh = 2, .xh = 2, .kjdm = "1001", .jfJE = 0.2});
        line({.month = 3, .pzh = 2, .xh = 3, .kjdm = "1122", .dfJE = 0.3});
        // Voucher 4 has a single debit line and follows 2 directly. March therefore has the
        // highest number 4 but a count of 3, and 4 is its one unbalanced voucher.
        line({.month = 3, .pzh = 4, .xh = 1, .kjdm = "1001", .jfJE = 10});
        // Each April voucher debits 1001 and credits 8001 with 5. The month sums are 3 x 5 = 15 on
        // both sides, the budget debit is 0 and the budget credit 15.
        for (int v = 1; v <= 3; ++v) {
            line({.month = 4, .pzh = v, .xh = 1, .kjdm = "1001", .jfJE = 5});
            line({.month = 4, .pzh = v, .xh = 2, .kjdm = "8001", .dfJE = 5});
        }
        // Two debits of 1 meet one credit of 2. The voucher balances, so May stays out of the
        // statistics on differences and only its number 0 stands out.
        for (int x = 1; x <= 3; ++x)
            line({.month = 5,
                  .pzh = 0,
                  .xh = x,
                  .kjdm = "1001",
                  .jfJE = x < 3 ? 1.0 : 0.0,
                  .dfJE = x == 3 ? 2.0 : 0.0});
        // If the year were ignored, this line would raise the highest March number from 4 to 9.
        line({.year = 2023, .month = 3, .pzh = 9, .kjdm = "1001", .jfJE = 1});
    }
    std::vector<std::string> rows(int stat, int m1, int m2) {
        DbQuery q;
        EXPECT_TRUE(OpenVoucherStats(q, kDb, stat, {2024, m1, m2})) << rec.lastText();
        // The grid starts with a heading row and one body row. When the query is empty that body
        // row remains and shows just its running number 1.
        PlainStringGrid g(kVoucherStatCols, 2);
        FillVoucherStats(g, *q, stat);
        return gridRows(g, 0, kVoucherStatCols - 1);
    }
};

// Statistic 5 shows months whose sides differ: the March debits are 1234567.5 + 0.1 + 0.2 + 10 =
// 1234577.8 against 1234567.5 + 0.3 = 1234567.8. April and May balance and are not listed.
TEST_F(Stats, EachStatisticListsItsRows) {
    using V = std::vector<std::string>;
    struct Case {
        int stat, m1, m2;
        V rows;
    } const cases[] = {
        // Highest number and count per month: the gap in March shows.
        {1, 3, 4, {"1|2024|3|4|3|0||", "2|2024|4|3|3|0||"}},
        {2, 3, 3, {"1|2024|3|1|2|0||", "2|2024|3|2|3|0||", "3|2024|3|4|1|0||"}},
        // A voucher numbered 0 is listed once per line.
        {3, 1, 12, {"1|2024|5|0||||", "2|2024|5|0||||", "3|2024|5|0||||"}},
        {4, 4, 4, {"1|2024|4|15|15|0|15|"}},
        {5, 1, 12, {"1|2024|3|1234577.8|1234567.8|||"}},
        {6,
         3,
         3,
         {"1|2024|3|1|1234567.5|1234567.5||", "2|2024|3|2|0.3|0.3||", "3|2024|3|4|10|0||"}},
        // 0.1 + 0.2 against 0.3 balances once rounded: only voucher 4.
        {7, 1, 12, {"1|2024|3|4|10|0||"}},
        // Nothing in range: one empty body row.
        {7, 4, 12, {"1|||||||"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rows(c.stat, c.m1, c.m2), c.rows) << c.stat;
}

TEST_F(Stats, LayoutsHideTheBudgetColumnsOutsideGovernmentAccounting) {
    struct Case {
        int stat;
        std::vector<int> budgetCols;
    } const cases[] = {{1, {5}}, {2, {5}}, {3, {}}, {4, {5, 6}}, {5, {}}, {6, {6, 7}}, {7, {}}};
    for (const Case& c : cases) {
        const auto layout = VoucherStatsLayout(c.stat);
        // Compares every column of a layout, so a budget mark on a wrong column fails just as a
        // missing one does.
        for (int col = 0; col < kVoucherStatCols; ++col) {
            const bool budget =
                std::find(c.budgetCols.begin(), c.budgetCols.end(), col) != c.budgetCols.end();
            EXPECT_EQ(layout[size_t(col)].budget, budget) << c.stat << ":" << col;
            if (budget) {
                // Outside government accounting a budget column gets the width -1 whatever its
                // layout says; with kind 1 it must be wide enough to be seen.
                EXPECT_EQ(VoucherStatsColumnWidth(layout[size_t(col)], 0), -1);
                EXPECT_GT(VoucherStatsColumnWidth(layout[size_t(col)], 1), 0);
            }
        }
    }
    EXPECT_EQ(std::string(VoucherStatsLayout(6)[3].heading), "凭证号");
    EXPECT_EQ(VoucherStatsLayout(6)[3].width, 50);
    EXPECT_EQ(VoucherStatsLayout(3)[4].width, -1);
    // Amounts are drawn with separators from column 3 (statistics 4, 5) or 4 (6, 7).
    EXPECT_TRUE(VoucherStatsAmountColumn(4, 3));
    // Column 3 of statistic 6 holds the voucher number, as its heading above shows, and a number
    // must not be drawn with separators.
    EXPECT_FALSE(VoucherStatsAmountColumn(6, 3));
    EXPECT_TRUE(VoucherStatsAmountColumn(7, 4));
    EXPECT_FALSE(VoucherStatsAmountColumn(2, 4));
    EXPECT_EQ(DrawnCellText("1234567.5", CellFormat::Amount), "1,234,567.50");
    EXPECT_TRUE(VoucherStatsOpensVoucher(6));
    // A row of statistic 1 stands for a month and not for one voucher, so there is no voucher to
    // open.
    EXPECT_FALSE(VoucherStatsOpensVoucher(1));
}

TEST_F(Stats, PeriodChecksStopBeforeTheDatabase) {
    struct Case {
        // The start month must be at least 1 here. The end month is measured against the start
        // month, so 6 and 5 give the range 6 to 12 in the message.
        std::string year, m1, m2, message;
    } const cases[] = {
        {"2024", "", "12", "起始月为非法数值,请检查!"},
        {"2024", "0", "12", "[起始月]越界，应在：[1]与[12]之间！"},
        {"2024", "6", "5", "[终止月]越界，应在：[6]与[12]之间！"},
        {"24", "1", "12", "年太短,请检查!"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CheckStatsPeriod(c.year, c.m1, c.m2).has_value()) << c.message;
        EXPECT_EQ(rec.lastText(), c.message);
    }
    // Equal months are a valid period of one month.
    const auto ok = CheckStatsPeriod("2024", "3", "3");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->firstMonth, 3);
}

}  // namespace
