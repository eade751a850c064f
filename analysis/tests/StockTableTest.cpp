// The stock table on fixture F, with 1405 库存商品 as a stock account (category 0) and 5001
// 主营业务收入 as a revenue account (category 3). Figures are sums of F's lines taken here.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AnalysisFixture.h"
#include "FixtureF.h"
#include "analysis/StockTable.h"
#include "core/MyToXls.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace {

using fixture_f::SumLines;

// Expected prices are rounded the way the grid shows them, to four decimals: 1,250,000 / 3,000
// becomes 416.6667. Quantities go through it too, so that tiny binary remainders don't reach the
// compared text.
double r4(double v) { return std::round(v * 10000) / 10000; }
// Zero turns into an empty string because the stock columns leave a zero figure blank. Without
// this, a group with no movement would be expected as "0".
std::string fig(double v) { return v == 0 ? std::string() : num::text15(v); }

// Fixture for the stock table: SetUp books F and fixes the start month, run() takes the table
// through its calls, and the helpers read the grid afterwards. Rows 0 to 2 are headings, goods
// start at row 3 and the last row is the total. From column 3 on, each group takes three columns
// (quantity, price, amount): opening 3, purchases 6, issues 9, sales 12, profit 15, closing 18.
// Column 21 holds the balance mark.
class StockTableTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        fixture_f::Book(d_);
        // Both updates have to come after Book: they change accounts that are already there, and
        // an update that matches no row would leave the account lists without 1405 and 5001.
        d_.exec("update kjkmGL set lb = 0 where dm = '1405'");
        d_.exec("update kjkmGL set lb = 3 where dm = '5001'");
        t.DbName = kDb;
        t.BeginYear = 2024;
        t.BeginMonth = 3;
        t.Year = 2024;
    }
    // GoogleTest builds a new fixture object per test, so settings made on t in one test don't
    // reach the next.
    StockTable t;
    MemoryGrid grid;
    // Order matters here: the lists are loaded before they are handed to SetAccounts, the check
    // runs before the grid is touched, and the period queries are opened before the figures are
    // computed. A refused request returns false with the grid still as it was, which is why
    // callers wrap this in ASSERT_TRUE.
    bool run(int month, bool monthly, bool byStockAccount = false) {
        t.Month = month;
        t.Monthly = monthly;
        EXPECT_TRUE(t.LoadAccountLists(kDb));
        t.SetAccounts(t.StockAccounts, t.RevenueAccounts);
        // Set afresh on each run, because the check below can switch the flag off when there are
        // too few accounts to classify by.
        t.ClassByStock = byStockAccount;
        if (!t.CheckStockTableInput()) return false;
        t.SetupStockGrid(grid);
        EXPECT_TRUE(t.OpenStockPeriodQueries());
        t.ComputeStockTable(grid);
        return true;
    }
    // Gives the first match, or -1. In a classified table the same goods name can stand under
    // several accounts, so tests of the second 甲商品 use its row number, 6, instead.
    int rowOf(const std::string& name) const {
        for (int r = 3; r < grid.rowCount(); ++r)
            if (grid.cell(1, r) == name) return r;
        return -1;
    }
    // Quantity, price and amount of a triple.
    std::vector<std::string> triple(int row, int first) const {
        return {grid.cell(first, row), grid.cell(first + 1, row), grid.cell(first + 2, row)};
    }
    // The price is derived as amount / quantity, and stays blank when either is zero, which also
    // avoids dividing by zero. For 1000 and 550,000 the triple is "1000", "550", "550000". The
    // amount isn't rounded here.
    static std::vector<std::string> expect(double q, double a) {
        return {fig(r4(q)), fig(q != 0 && a != 0 ? r4(a / q) : 0), fig(a)};
    }
    // Gives 甲商品 a second stock account: 1411, in category 0, with a March purchase of 100 for
    // 55,000. Call it before run(), which reads the account lists from the database.
    void addLeaf1411() {
        d_.exec(
            "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values "
            "('1411', '周转材料', 'zzcl', 1, 1, 0, 0, 4)");
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
            "jfSL, dfSL, kjsx, zdRen) values (2024, 3, 25, 5, 1, 1, 'x', '1411', ?, 55000, 0, 100, "
            "0, 4, '张三')",
            {fixture_f::SubjectId("甲商品")});
    }
};

TEST_F(StockTableTest, ListsOfferTheGoodsAccountsOfTheirCategories) {
    ASSERT_TRUE(t.LoadAccountLists(kDb));
    ASSERT_EQ(t.StockAccounts.size(), 1u);
    EXPECT_EQ(t.StockAccounts[0].dm, "1405");
    ASSERT_EQ(t.RevenueAccounts.size(), 1u);
    EXPECT_EQ(t.RevenueAccounts[0].mc, "主营业务收入");
    // F's subjects also include companies such as 丙公司, so a size of two shows that the list is not
    // simply all subjects.
    ASSERT_EQ(t.Goods.size(), 2u);
    EXPECT_EQ(t.Goods[0].mc, "甲商品");
}

TEST_F(StockTableTest, MarchPurchasesAndSales) {
    ASSERT_TRUE(run(3, true));
    // A group's caption stands over its middle column, so opening stock (3 to 5) is captioned in 4
    // and purchases (6 to 8) in 7.
    EXPECT_EQ(grid.cell(4, 1), "月初库存");
    EXPECT_EQ(grid.cell(7, 1), "本月进货");
    const int jia = rowOf("甲商品"), yi = rowOf("乙商品");
    ASSERT_EQ(jia, 3);
    ASSERT_EQ(yi, 4);
    const auto bought = SumLines(3, 3, "1405", "甲商品"), sold = SumLines(3, 3, "5001", "甲商品");
    EXPECT_EQ(triple(jia, 6), expect(bought.jfSL, bought.jf));
    // The same cells are checked against literals as well, so a mistake shared by SumLines and the
    // table can't pass unnoticed.
    EXPECT_EQ(triple(jia, 6), (std::vector<std::string>{"1000", "550", "550000"}));
    EXPECT_EQ(triple(jia, 12), expect(sold.dfSL, sold.df));
    // No issues in March: the whole sales price is profit.
    EXPECT_EQ(triple(jia, 15), expect(sold.dfSL, sold.df));
    // Nothing was in stock before and nothing was issued, so 0 + 1000 - 0 agrees with a closing
    // quantity of 1000.
    EXPECT_EQ(grid.cell(21, jia), "√");
    EXPECT_EQ(grid.cell(24, jia), "0");
    const int total = grid.rowCount() - 1;
    EXPECT_EQ(grid.cell(1, total), "合计");
    EXPECT_EQ(grid.cell(0, total), "");
    const auto allBought = SumLines(3, 3, "1405"), allSold = SumLines(3, 3, "5001");
    EXPECT_EQ(triple(total, 6), expect(allBought.jfSL, allBought.jf));
    // The total's price is total amount over total quantity, 1,250,000 / 3,000. Averaging the
    // prices of the two goods, 550 and 350, would give 450.
    EXPECT_EQ(grid.cell(7, total), "416.6667");
    EXPECT_EQ(triple(total, 12), expect(allSold.dfSL, allSold.df));
    // Again a weighted price: 1,950,000 / 1,800, not the mean of 1250 and 950.
    EXPECT_EQ(grid.cell(13, total), "1083.3333");
    // With no opening stock and no issues, what was bought is what is left.
    EXPECT_EQ(triple(total, 18), expect(allBought.jfSL, allBought.jf));
}

TEST_F(StockTableTest, AprilAnnualAndMonthly) {
    // The annual table adds up from the start of the year to April, so the expected sums run over
    // months 3 to 4, March being the first month with entries.
    ASSERT_TRUE(run(4, false));
    EXPECT_EQ(grid.cell(4, 1), "年初库存");
    const int jia = rowOf("甲商品");
    const auto issued = SumLines(3, 4, "1405", "甲商品"), sold = SumLines(3, 4, "5001", "甲商品");
    EXPECT_EQ(triple(jia, 9), expect(issued.dfSL, issued.df));
    EXPECT_EQ(triple(jia, 9), (std::vector<std::string>{"500", "550", "275000"}));
    // Each price is rounded before the subtraction and the difference is rounded again: 1,000,000
    // / 800 = 1250, 275,000 / 500 = 550, leaving 700. Profit is taken on the 800 sold, although
    // only 500 were issued: 800 x 700 = 560,000.
    const double profitPrice = r4(r4(sold.df / sold.dfSL) - r4(issued.df / issued.dfSL));
    EXPECT_EQ(triple(jia, 15), (std::vector<std::string>{fig(sold.dfSL), fig(profitPrice),
                                                         fig(sold.dfSL * profitPrice)}));
    EXPECT_EQ(triple(jia, 15), (std::vector<std::string>{"800", "700", "560000"}));

    // The second run starts from an empty grid, so a cell left over from the annual table can't
    // satisfy the monthly checks.
    grid = MemoryGrid();
    ASSERT_TRUE(run(4, true));
    const auto march = SumLines(3, 3, "1405", "甲商品");
    // April's opening is March's closing, worked out here as March purchases less March issues.
    EXPECT_EQ(triple(rowOf("甲商品"), 3), expect(march.jfSL - march.dfSL, march.jf - march.df));
    EXPECT_EQ(grid.cell(21, rowOf("甲商品")), "√");
}

TEST_F(StockTableTest, ClassifiedByStockAccountCountsSharedSalesOnce) {
    // Besides splitting 甲商品 over two accounts, this makes classification possible at all: with a
    // single stock account the check switches it off.
    addLeaf1411();
    ASSERT_TRUE(run(3, true, true));
    std::vector<std::string> names;
    for (int r = 3; r < grid.rowCount(); ++r) names.push_back(grid.cell(1, r));
    // A subtotal follows the goods of its account. That gives rows 3 and 4 for 1405, 5 for its
    // subtotal, 6 for 1411, 7 for its subtotal and 8 for the total.
    EXPECT_EQ(names, (std::vector<std::string>{"甲商品", "乙商品", "小计：1405 库存商品", "甲商品",
                                               "小计：1411 周转材料", "合计"}));
    // Each row's stock figures come from its own account, its sales from all revenue.
    EXPECT_EQ(triple(6, 6), expect(100, 55000));
    EXPECT_EQ(grid.cell(23, 6), "1411");
    EXPECT_EQ(triple(7, 6), expect(100, 55000));  // the subtotal of 1411
    const auto sold = SumLines(3, 3, "5001", "甲商品");
    EXPECT_EQ(triple(6, 12), expect(sold.dfSL, sold.df));
    const int total = grid.rowCount() - 1;
    const auto allSold = SumLines(3, 3, "5001");
    // 甲商品's 1,000,000 of sales shows on rows 3 and 6 but may enter the total once. Adding up the
    // goods rows would give 2,950,000 instead of 1,950,000.
    EXPECT_EQ(triple(total, 12), expect(allSold.dfSL, allSold.df));
    EXPECT_EQ(grid.cell(14, total), "1950000");
    const auto bought = SumLines(3, 3, "1405");
    // Stock figures differ from row to row, so here both accounts do add up: 1,250,000 + 55,000 =
    // 1,305,000.
    EXPECT_EQ(grid.cell(8, total), fig(bought.jf + 55000));
    // A double-click on the 1411 row's purchases opens 1411; on its sales, 5001.
    std::string code, name;
    // The arguments are column, then row: 8 is the purchase amount and 14 the sales amount, both
    // on 1411's goods row.
    ASSERT_TRUE(t.DrillAccount(grid, 8, 6, code, name));
    EXPECT_EQ(code, "1411");
    ASSERT_TRUE(t.DrillAccount(grid, 14, 6, code, name));
    EXPECT_EQ(code, "5001");
    // Only the summary rows, and only rows with a closing quantity (summary rows stay).
    MemoryGrid sums = grid;
    // Works on a copy, since the rows are removed in place and the full grid is still needed for
    // the second filter.
    StockTable::KeepSummaryRows(sums);
    // Three heading rows, two subtotals and the total.
    EXPECT_EQ(sums.rowCount(), 6);
    EXPECT_EQ(sums.cell(1, 4), "小计：1411 周转材料");
    StockTable::KeepRowsWithBalance(grid);
    // No row drops out: nothing was issued in March, so each goods row still has a closing
    // quantity.
    EXPECT_EQ(grid.rowCount(), 9);
}

TEST_F(StockTableTest, ClassifiedTotalTakesASharedItemsProfitOnce) {
    // 甲商品 is kept under 1405 and 1411; 1411 also issues 40 of it in April for 24,000.
    // Annual table to April, classified by stock account: both rows of 甲商品 show its
    // 800 sold for 1,000,000, each against its own account's issue price.
    addLeaf1411();
    // The issue price of 600 differs from 1405's 550 on purpose: with equal prices, a total that
    // used just one account's issue price would give the same profit.
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
        "jfSL, dfSL, kjsx, zdRen) values (2024, 4, 20, 3, 1, 1, 'x', '1411', ?, 0, 24000, 0, "
        "40, 4, '张三')",
        {fixture_f::SubjectId("甲商品")});
    ASSERT_TRUE(run(4, false, true));
    const int total = grid.rowCount() - 1;
    ASSERT_EQ(total, 8);
    EXPECT_EQ(triple(3, 15), (std::vector<std::string>{"800", "700", "560000"}));  // 1250 - 550
    EXPECT_EQ(triple(6, 15), (std::vector<std::string>{"800", "650", "520000"}));  // 1250 - 600
    // Worked by hand. Purchases 1000/550,000 + 2000/700,000 + 100/55,000; issues
    // 500/275,000 + 40/24,000; sales 甲 800/1,000,000 and 乙 1000/950,000, once each;
    // closing 500/275,000 + 2000/700,000 + 60/31,000. Profit: 甲 at the issue price of
    // both its accounts, 299,000 / 540 = 553.7037, so 800 x (1250 - 553.7037) =
    // 557,037.04; 乙 was never issued, so all its 950,000 is profit.
    const std::vector<std::string> want = {
        "",         "合计",     "",           "",          "",
        "",         "3100",     "420.9677",   "1305000",   "540",
        "553.7037", "299000",   "1800",       "1083.3333", "1950000",
        "1800",     "837.2428", "1507037.04", "2560",      "392.9688",
        "1006000",  "√",        "",           "",          ""};
    // want is indexed by grid column and has 25 entries, so a column added to the table needs an
    // entry there too. The profit's .04 comes from the rounded price difference: 800 x 696.2963 =
    // 557,037.04.
    for (int c = 0; c < grid.colCount(); ++c)
        EXPECT_EQ(grid.cell(c, total), want[size_t(c)]) << "column " << c;
}

TEST_F(StockTableTest, GoodsFoundOnlyUnderAnyOtherAccountAreUnclassified) {
    // A second revenue account that alone sells 乙商品: classified by stock, the goods of
    // every revenue account not listed under a stock account fall into the last group.
    d_.exec(
        "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values "
        "('5051', '其他业务收入', 'qt', 1, 1, 3, 1, 4)");
    d_.exec("insert into fzkmGL (bh, mc, py, sx) values (3, '丙商品', 'b', 4)");
    // Read straight after the subject's insert, because the next insert replaces the last row id.
    const int64_t bing = d_.lastInsertId();
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
        "jfSL, dfSL, kjsx, zdRen) values (2024, 3, 25, 5, 1, 1, 'x', '5051', ?, 0, 900, 0, 9, 4, "
        "'张三')",
        {bing});
    // Needed so that two stock accounts exist and the classification stays on.
    addLeaf1411();
    ASSERT_TRUE(run(3, true, true));
    // The row before the total is the group's caption row. It closes its group, so the goods stand
    // above it.
    const int last = grid.rowCount() - 2;
    EXPECT_EQ(grid.cell(1, last), StockUnclassifiedCaption);
    EXPECT_EQ(grid.cell(1, last - 1), "丙商品");
    EXPECT_EQ(triple(last - 1, 12), expect(9, 900));
    // Goods with no stock movement still balance: 0 + 0 - 0 = 0.
    EXPECT_EQ(grid.cell(21, last - 1), "√");
}

TEST_F(StockTableTest, RequestChecks) {
    // stockAccounts works as a yes or no: 0 passes an empty list, anything else the loaded one,
    // which holds just 1405.
    struct Case {
        int month;
        int stockAccounts;
        bool byStock, byRevenue;
        bool accepted;
        std::string message;
    };
    // The first two requests are refused. The last two are accepted with a notice: classifying by
    // a single account means nothing, so the check drops the flag and lets the request go on.
    const std::vector<Case> cases = {
        {2, 1, false, false, false, StockBeforeStartMessage},
        {3, 0, false, false, false, StockNoStockAccountMessage},
        {3, 1, true, false, true, StockOneStockAccountMessage},
        {3, 1, false, true, true, StockOneRevenueMessage},
    };
    ASSERT_TRUE(t.LoadAccountLists(kDb));
    for (const auto& c : cases) {
        // Each case works on its own copy, because the check can change the flags of the table it
        // is called on.
        StockTable s = t;
        s.Month = c.month;
        s.SetAccounts(c.stockAccounts ? s.StockAccounts : std::vector<StockAccount>{},
                      s.RevenueAccounts);
        s.ClassByStock = c.byStock;
        s.ClassByRevenue = c.byRevenue;
        rec.shown.clear();
        EXPECT_EQ(s.CheckStockTableInput(), c.accepted) << c.message;
        // Stops the case if there isn't exactly one message, since the next line reads shown[0].
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.shown[0].text, c.message);
        EXPECT_FALSE(s.ClassByStock && c.accepted);
        EXPECT_FALSE(s.ClassByRevenue && c.accepted);
    }
    StockTable both = t;
    both.Month = 3;
    // Two accounts on each side, so that the single-account rules have no reason to apply and the
    // conflict of the two classifications is what gets reported.
    both.SetAccounts({{"1", "a"}, {"2", "b"}}, {{"3", "c"}, {"4", "d"}});
    both.ClassByStock = both.ClassByRevenue = true;
    rec.shown.clear();
    EXPECT_FALSE(both.CheckStockTableInput());
    EXPECT_EQ(rec.shown.at(0).text, StockBothClassesMessage);
    // The outer parentheses keep the or-list one condition when it is joined to others with and.
    EXPECT_EQ(both.StockFilter, "((kjdm = '1') or (kjdm = '2'))");
}

TEST_F(StockTableTest, BalanceMarkAllowsATenthOfDifference) {
    struct Case {
        double a, b, i, d;
        const char* mark;
    };
    // The mark compares a + b - i with d; the first three cases expect 120. Differences of 0.05
    // and 0.1 pass and 0.20 fails. As doubles, 120 - 119.9 comes out just under 0.1, so that case
    // holds whether or not the limit itself is included.
    for (const Case c : {Case{100, 50, 30, 120.05, "√"}, Case{100, 50, 30, 120.20, "×"},
                         Case{100, 50, 30, 119.9, "√"}, Case{0, 0, 0, 0, "√"}})
        EXPECT_STREQ(StockTable::BalanceMark(c.a, c.b, c.i, c.d), c.mark) << c.d;
}

TEST_F(StockTableTest, SheetMergesTheGroupsAndFormatsByDecimals) {
    ASSERT_TRUE(run(3, true));
    const std::string path = dir_.string() + "/stock.xlsx";
    {
        // The inner block ends the writing workbook's life before the file is opened again, so the
        // checks below see what was saved.
        auto book = wb::Workbook::create();
        WriteStockSheet(grid, book->activeSheet(), 0, "某某有限公司", "2024", "3");
        book->saveAs(path);
    }
    auto book = wb::Workbook::open(path);
    wb::Worksheet& ws = book->activeSheet();
    std::vector<std::string> merged;
    for (const auto& m : ws.mergedRanges()) merged.push_back(wb::rangeAddress(m));
    for (const char* r : {"$B$4:$B$5", "$C$4:$C$5", "$D$4:$F$4", "$G$4:$I$4", "$J$4:$L$4",
                          "$M$4:$O$4", "$P$4:$R$4", "$S$4:$U$4"})
        EXPECT_NE(std::find(merged.begin(), merged.end(), r), merged.end()) << r;
    EXPECT_EQ(ws.value(1, 5), "库存表、进销存表");
    EXPECT_EQ(ws.value(3, 2), "单位名称：某某有限公司");
    EXPECT_EQ(ws.value(3, 5), "2024年3月.");
    // Grid cell (column, row) lands in sheet row + 3, column + 1. Captions are the exception: the
    // grid keeps them over the middle column, while a merged range shows its top-left cell, so
    // 月初库存 is in D4.
    EXPECT_EQ(ws.value(4, 4), "月初库存");
    EXPECT_EQ(ws.value(4, 7), "本月进货");
    EXPECT_EQ(ws.value(5, 4), "数量");
    EXPECT_EQ(ws.value(6, 2), "甲商品");
    EXPECT_EQ(ws.value(6, 7), "1000");
    EXPECT_EQ(ws.value(6, 9), "550000");
    EXPECT_EQ(ws.value(6, 22), "√");
    // With 0 passed to WriteStockSheet, quantity and price show no decimals, while amounts keep
    // two.
    EXPECT_EQ(ws.numberFormat(6, 7), "#,##0");
    EXPECT_EQ(ws.numberFormat(6, 8), "#,##0");
    EXPECT_EQ(ws.numberFormat(6, 9), "#,##0.00");
    EXPECT_EQ(ws.numberFormat(6, 21), "#,##0.00");
    EXPECT_EQ(ws.columnWidth(2), 30);
    EXPECT_EQ(ws.border(6, 2, wb::Edge::Left), wb::LineStyle::Thin);
    // The title and both heading rows repeat on each printed page.
    EXPECT_EQ(ws.pageSetup().printTitleRows(), "$1:$5");
    EXPECT_EQ(ExportFileNameFor(StockSheetTitle("测试账套", "2024", "3")),
              "测试账套_2024年3月_库存、进销存表.xlsx");
}

}  // namespace
