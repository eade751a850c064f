// The universal summary on fixture F: the checks of a request, the plain and the pivot
// table. Every figure is a sum over F's lines taken here.
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixture.h"
#include "FixtureF.h"
#include "analysis/UniversalSummary.h"
#include "core/MyVer.h"
#include "platform/text/Number.h"

namespace {

using fixture_f::Lines;

// Expected figures go through the same formatter as the cells, so tests compare texts exactly. A
// double such as 980.769230769231 shows the fifteen significant digits kept.
std::string fig(double v) { return num::text15(v); }
// For cells of the plain table's detail rows, where a sum of zero is shown as an empty text; total
// rows are compared through fig() instead.
std::string blankIfZero(double v) { return v == 0 ? std::string() : num::text15(v); }

// Googletest builds a new fixture object for each test, so ticks, bounds and grid contents never
// carry over from one test to the next. Within a test they do: a second tick() call adds its items
// behind those already ticked.
class UniversalSummaryTest : public AnalysisTest {
protected:
    void SetUp() override {
        // The base class is set up before the booking, which works on the d_ inherited from it.
        AnalysisTest::SetUp();
        fixture_f::Book(d_);
        // Months 3 and 4 are the range that most expected sums are taken over. A test wanting
        // other months must overwrite them before run().
        s.Year = "2024";
        s.Month1 = "3";
        s.Month2 = "4";
    }
    UniversalSummary s;
    MemoryGrid grid;
    // The order of the list is the order of the places: tick({6, 1}) gives item 6 the first place
    // and item 1 the last. With LastAsCol set, that last item spreads over the columns.
    void tick(std::initializer_list<int> items) {
        for (int i : items) s.UpdateItemOrder(i, true);
    }
    // Runs the request into the grid as the window's confirm does; false when refused.
    bool run() {
        if (!s.PrepareSummarySql()) return false;
        // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
        // function that returns a value. A failed query is recorded and the function carries on.
        EXPECT_TRUE(s.RunSummaryQuery(kDb));
        // An empty result still counts as success but leaves the grid as it was, so a test of this
        // case must look at s.Result and not at the cells.
        if (s.Result.rows.empty()) return true;
        // LastAsCol is read only after both calls above, since a request without pivot values
        // comes back with it switched off. Either table is laid out before it is filled.
        if (s.LastAsCol) {
            s.LayoutPivotGrid(grid);
            s.FillPivotGrid(grid);
        } else {
            s.LayoutPlainGrid(grid);
            s.FillPlainGrid(grid);
        }
        return true;
    }
    // Finds the first column with this caption in the given heading row, or -1. In the pivot table
    // the measure captions repeat in every group, so a search there would stop at the first group;
    // the pivot tests therefore use column numbers.
    int col(const std::string& name, int header = 0) const {
        for (int c = 0; c < grid.colCount(); ++c)
            if (grid.cell(c, header) == name) return c;
        return -1;
    }
};

// Places follow the order of ticking, not the item numbers. Here 6, 2 and 4 take places 1, 2 and
// 3; unticking 6 closes the gap, so 2 moves up to 1 and 4 to 2.
TEST_F(UniversalSummaryTest, TickingKeepsThePlacesWithoutGaps) {
    s.UpdateItemOrder(6, true);
    s.UpdateItemOrder(2, true);
    EXPECT_EQ(s.OrderLabel(6), "1");
    EXPECT_EQ(s.OrderLabel(2), "2");
    s.UpdateItemOrder(4, true);
    s.UpdateItemOrder(6, false);
    EXPECT_EQ(s.OrderLabel(6), "");
    EXPECT_EQ(s.OrderLabel(2), "1");
    EXPECT_EQ(s.OrderLabel(4), "2");
    s.ResetSummaryConditions();
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(s.OrderLabel(i), "");
    EXPECT_EQ(s.Bounds[0], "5000");
    EXPECT_EQ(s.ItemCaption(7), "借方金额区间");
}

TEST_F(UniversalSummaryTest, RefusedRequestsSayWhy) {
    struct Case {
        std::vector<int> items;
        std::array<std::string, 4> bounds;
        bool pivot;
        std::string message;
    };
    // The bounds rows cover a gap before the first bound, a falling sequence, two equal bounds, a
    // text that is no number, and no bound at all, which has its own message. The other rows carry
    // rising bounds, so only the number of ticked items can cause the refusal: six in a plain
    // table, then one and none in a pivot.
    const std::vector<Case> cases = {
        {{7}, {"", "5000", "", ""}, false, SummaryBadBoundsMessage},
        {{7}, {"5000", "0", "100", ""}, false, SummaryBadBoundsMessage},
        {{7}, {"100", "100", "", ""}, false, SummaryBadBoundsMessage},
        {{7}, {"-", "", "", ""}, false, SummaryBadBoundsMessage},
        {{7}, {"", "", "", ""}, false, SummaryNeedBoundsMessage},
        {{1, 2, 3, 4, 5, 6}, {"5000", "50000", "", ""}, false, "勾选项目不能超过 5 个！"},
        {{1}, {"5000", "50000", "", ""}, true, SummaryPivotNeedsTwoMessage},
        {{}, {"5000", "50000", "", ""}, true, SummaryTooFewForPivotNoneMessage},
    };
    for (const auto& c : cases) {
        // A new request for each case keeps the ticks of the previous one out of the count.
        UniversalSummary t;
        for (int i : c.items) t.UpdateItemOrder(i, true);
        t.Bounds = c.bounds;
        t.LastAsCol = c.pivot;
        // The recorder outlives the loop's cases, so it is emptied before each check; the size
        // test below then proves that one refusal shows exactly one message.
        rec.shown.clear();
        EXPECT_EQ(t.CheckSummaryConditions(), SummaryCheck::Refused) << c.message;
        // Fatal on purpose: the next line reads element 0, which must exist.
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.shown[0].text, c.message);
    }
    // Five items are the limit and still pass, with item 7 among them working on the bounds a new
    // request starts with.
    UniversalSummary five;
    for (int i : {1, 2, 3, 4, 7}) five.UpdateItemOrder(i, true);
    EXPECT_EQ(five.CheckSummaryConditions(), SummaryCheck::Valid);
    // With nothing ticked the same check is no refusal in a plain table; it has its own answer,
    // and the request totals all lines.
    UniversalSummary none;
    EXPECT_EQ(none.CheckSummaryConditions(), SummaryCheck::Everything);
}

TEST_F(UniversalSummaryTest, NoItemTotalsEveryLine) {
    ASSERT_TRUE(run());
    const auto all = fixture_f::SumLines(3, 4, "");
    // Heading row, one record and the total row.
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(1, 1), "2024年3月～4月全部凭证");
    EXPECT_EQ(grid.cell(2, 1), std::to_string(Lines().size()));
    EXPECT_EQ(grid.cell(col("借方数量"), 1), fig(all.jfSL));
    EXPECT_EQ(grid.cell(col("借方金额"), 1), fig(all.jf));
    // Written out as literals, so that the rounding of the plain table's average price to two
    // decimals is pinned independently of any formula here.
    EXPECT_EQ(grid.cell(col("借方平均单价"), 1), "1523.03");
    EXPECT_EQ(grid.cell(col("贷方平均单价"), 1), "1986.57");
    EXPECT_EQ(grid.cell(col("贷方金额"), 1), fig(all.df));
    EXPECT_EQ(grid.cell(1, 2), "合计");
    EXPECT_EQ(grid.cell(2, 2), "");  // the count stays empty on the total row
    // The total row's price is total amount over total quantity, not a sum of prices. Rounding
    // works in hundredths: 3.456 becomes 345.6, then 346, then 3.46.
    EXPECT_EQ(grid.cell(col("借方平均单价"), 2), fig(std::round(all.jf / all.jfSL * 100) / 100));
    EXPECT_EQ(grid.cell(col("贷方数量"), 2), fig(all.dfSL));
}

// Item 1 fills column 1 with the month, while item 5 fills two columns, the account's code in 2
// and its name in 3. Rows are ordered by month first and by name within a month.
TEST_F(UniversalSummaryTest, MonthThenAccountListsNamesInPinyinOrder) {
    tick({1, 5});
    ASSERT_TRUE(run());
    EXPECT_EQ(grid.cell(2, 0), "科目代码");
    std::vector<std::string> march, april;
    // Row 0 is the heading and the last row the total, so both are left out of the lists.
    for (int r = 1; r < grid.rowCount() - 1; ++r)
        (grid.cell(1, r) == "3" ? march : april).push_back(grid.cell(3, r));
    // The order is by reading, not by account code: 库存商品 (shang) comes before 库存现金 (xian), and 银
    // (yin) before 应 (ying).
    EXPECT_EQ(march,
              (std::vector<std::string>{"管理费用", "库存商品", "库存现金", "银行存款", "应付账款",
                                        "应交税费", "应收账款", "主营业务收入"}));
    EXPECT_EQ(april,
              (std::vector<std::string>{"库存商品", "银行存款", "应收账款", "主营业务成本"}));
    // 库存商品 in March, against F's lines.
    const auto goods = fixture_f::SumLines(3, 3, "1405");
    int count = 0;
    for (const auto& l : Lines()) count += l.month == 3 && std::string(l.kjdm) == "1405";
    // Row 1 holds 管理费用, the first name of March, so 库存商品 stands in row 2.
    const int r = 2;
    EXPECT_EQ(grid.cell(3, r), "库存商品");
    EXPECT_EQ(grid.cell(2, r), "1405");
    EXPECT_EQ(grid.cell(col("记录条数"), r), std::to_string(count));
    EXPECT_EQ(grid.cell(col("借方数量"), r), fig(goods.jfSL));
    EXPECT_EQ(grid.cell(col("借方金额"), r), fig(goods.jf));
    EXPECT_EQ(grid.cell(col("借方平均单价"), r), fig(VerRoundTo(goods.jf / goods.jfSL, 2)));
    EXPECT_EQ(grid.cell(col("贷方金额"), r), "");  // zero sums stay blank
    EXPECT_EQ(grid.cell(1, grid.rowCount() - 1), "合计");
    EXPECT_EQ(grid.cell(col("借方金额"), grid.rowCount() - 1),
              fig(fixture_f::SumLines(3, 4, "").jf));
    // Columns 0 to 3 come before the value columns: the leading one, month, code and name.
    EXPECT_EQ(s.KeyCols, 4);
    // The flags follow the order quantity, price, amount, first for debit and then for credit. The
    // second one is false, so the debit price is hidden, which shows as a width of -1.
    EXPECT_EQ(s.ApplyValueColumns(grid, {true, false, true, true, true, true}, true), 4);
    EXPECT_EQ(grid.colWidth(col("借方平均单价")), -1);
    EXPECT_EQ(grid.colWidth(col("借方金额")), 120);
}

TEST_F(UniversalSummaryTest, LeafAccountsReadTheFullChart) {
    // With the switch off, accounts are reported at their own level instead of level 1, so the
    // ten-digit code 2221001001 must turn up among the rows.
    s.Item5_1j = false;
    tick({5});
    ASSERT_TRUE(run());
    EXPECT_EQ(grid.cell(1, 0), "科目代码");
    bool leaf = false;
    for (int r = 1; r < grid.rowCount(); ++r) leaf |= grid.cell(1, r) == "2221001001";
    EXPECT_TRUE(leaf);
}

TEST_F(UniversalSummaryTest, BandsSplitTheDebitAmounts) {
    // A line of exactly 5000 belongs to the first band, though its label says 小于.
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, jfSL, dfSL, "
        "kjsx, zdRen) values (2024, 4, 20, 3, 1, 1, 'x', '5602006', 5000, 0, 0, 0, 0, '张三')");
    tick({7});
    ASSERT_TRUE(run());
    struct Band {
        std::string label;
        double lo, hi;
    };
    // The test sets no bounds, so these are the ones a request starts with: 5000 and 50000 make
    // three bands. The values of 1e18 stand for the open ends.
    const std::vector<Band> bands = {{"1) 小于 5000", -1e18, 5000},
                                     {"2) 5000 至 50000", 5000, 50000},
                                     {"3) 大于 50000", 50000, 1e18}};
    // One heading row, three bands and the total row.
    ASSERT_EQ(grid.rowCount(), 5);
    for (size_t b = 0; b < bands.size(); ++b) {
        int count = 0;
        double jf = 0;
        // The lower bound is excluded and the upper included, so 5000 falls in band 1 and 50000 in
        // band 2, and no line is counted twice. Credit lines have a debit amount of 0 and land in
        // band 1.
        for (const auto& l : Lines())
            if (l.jfJE > bands[b].lo && l.jfJE <= bands[b].hi) ++count, jf += l.jfJE;
        // The inserted line is in the database but not in Lines(), so its count and its 5000 are
        // added by hand to the first band.
        if (b == 0) ++count;
        if (b == 0) jf += 5000;
        EXPECT_EQ(grid.cell(1, int(b) + 1), bands[b].label);
        EXPECT_EQ(grid.cell(2, int(b) + 1), std::to_string(count)) << bands[b].label;
        EXPECT_EQ(grid.cell(col("借方金额"), int(b) + 1), blankIfZero(jf)) << bands[b].label;
    }
    EXPECT_EQ(grid.cell(2, 1), "10");  // F's nine credit lines and the 5000 line
}

// A single bound gives two bands, below and above it. The label repeats the text as typed, leading
// zero included, although it is compared as a number.
TEST_F(UniversalSummaryTest, ABoundKeepsItsTypedTextInTheLabel) {
    tick({1, 7});
    s.Bounds = {"05000", "", "", ""};
    ASSERT_TRUE(run());
    EXPECT_EQ(grid.cell(2, 1), "1) 小于 05000");
    EXPECT_EQ(grid.cell(2, 2), "2) 大于 05000");
    EXPECT_EQ(s.SummarySql.find("05000"), std::string::npos);  // bound, not spliced
}

TEST_F(UniversalSummaryTest, MonthsWithoutLinesGiveNoRecord) {
    tick({1});
    s.Month1 = "5";
    s.Month2 = "6";
    // run() reports success here: a range without lines is no refusal, just an empty result.
    ASSERT_TRUE(run());
    EXPECT_TRUE(s.Result.rows.empty());
    EXPECT_EQ(SummaryNoDataMessage("2024", "5", "6"), "2024年5月～6月没有数据");
    s.LastAsCol = true;
    // Item 1 is still ticked from above, so item 6 takes the second place and would supply the
    // pivot's columns.
    tick({6});
    ASSERT_TRUE(run());
    EXPECT_FALSE(s.LastAsCol);  // no pivot value: the request falls back to the plain table
}

TEST_F(UniversalSummaryTest, GroupingCodesFirstGivesTheNamedLinesResult) {
    // Lines that differ only in letter case of their summary, a subject name used twice
    // and a debit-side leaf under a credit-side account, to give the grouping some work.
    d_.exec("insert into fzkmGL (bh, mc, py, sx) values (3, '甲商品', 'x', 4)");
    // Read straight after its insert, before the next insert replaces the last id.
    const int64_t twin = d_.lastInsertId();
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
        "jfSL, dfSL, kjsx, zdRen) values (2024, 4, 20, 3, 1, 1, 'ABC', '1405', ?, 7000, 0, 7, 0, "
        "4, '张三'), (2024, 4, 20, 3, 2, 1, 'abc', '1405', ?, 3000, 0, 3, 0, 4, '张三')",
        {twin, fixture_f::SubjectId("甲商品")});
    struct Case {
        std::vector<int> items;
        bool oneLevel;
        std::array<std::string, 4> bounds;
    };
    // Empty bounds mean that the case keeps those a new request starts with. The cases mix the
    // order of items, both account levels, and one to three bounds.
    const std::vector<Case> cases = {
        {{1, 5}, true, {}},
        {{1, 5}, false, {}},
        {{6, 2}, true, {}},
        {{4}, true, {}},
        {{3, 1, 6}, false, {}},
        {{7}, true, {"5000", "50000", "", ""}},
        {{7}, false, {"100", "", "", ""}},
        {{1, 7, 5}, true, {"1000", "600000", "900000", ""}},
        {{2, 6}, false, {}},
    };
    for (const auto& c : cases) {
        // Element 0 holds the result with GroupCodesFirst off, element 1 with it on. Everything
        // else is set alike for both runs, so a difference can come only from that switch.
        SummaryResult results[2];
        for (int fast = 0; fast < 2; ++fast) {
            UniversalSummary t;
            t.Year = "2024";
            t.Month1 = "3";
            t.Month2 = "4";
            t.GroupCodesFirst = fast == 1;
            t.Item5_1j = c.oneLevel;
            if (!c.bounds[0].empty()) t.Bounds = c.bounds;
            for (int i : c.items) t.UpdateItemOrder(i, true);
            ASSERT_TRUE(t.PrepareSummarySql());
            ASSERT_TRUE(t.RunSummaryQuery(kDb)) << (rec.shown.empty() ? "" : rec.shown.back().text);
            results[fast] = t.Result;
        }
        EXPECT_EQ(results[0].names, results[1].names) << c.items.size();
        EXPECT_EQ(results[0].rows, results[1].rows) << c.items.size() << " " << c.oneLevel;
        // Without this, two empty results would pass as equal and prove nothing.
        EXPECT_FALSE(results[0].rows.empty());
    }
}

// Item 6 gives the rows and item 1, ticked last, the columns.
TEST_F(UniversalSummaryTest, PivotSubjectsAgainstMonths) {
    tick({6, 1});
    s.LastAsCol = true;
    ASSERT_TRUE(run());
    ASSERT_TRUE(s.LastAsCol);
    // One-digit months carry a leading blank, which as text sorts before a month such as "10".
    EXPECT_EQ(s.LastItems, (std::vector<std::string>{" 3", " 4"}));
    EXPECT_EQ(s.KeyCols, 2);
    // Two key columns are followed by groups of six measures, so group k starts at 2 + 6k: March
    // at 2, April at 8 and the total at 14. Three groups make the 18 columns counted below.
    EXPECT_EQ(grid.cell(2, 1), " 3月");
    EXPECT_EQ(grid.cell(8, 1), " 4月");
    EXPECT_EQ(grid.cell(14, 1), "合计");
    EXPECT_EQ(grid.cell(14, 2), "借方数量");
    EXPECT_EQ(grid.colCount(), 2 + 18);
    std::vector<std::string> rows;
    // Rows 0 to 2 are headings, so the data starts at row 3.
    for (int r = 3; r < grid.rowCount() - 1; ++r) rows.push_back(grid.cell(1, r));
    EXPECT_EQ(rows, (std::vector<std::string>{"", "丙公司", "基本户", "甲公司", "甲商品", "现金库",
                                              "乙公司", "乙商品"}));
    const int r = 3 + 4;  // 甲商品
    const auto m3 = fixture_f::SumLines(3, 3, "", "甲商品");
    EXPECT_EQ(grid.cell(2, r), fig(m3.jfSL));
    // Pivot prices are not rounded to two decimals as the plain table's are; the literal
    // 980.769230769231 below pins this.
    EXPECT_EQ(grid.cell(3, r), fig(m3.jf / m3.jfSL));
    EXPECT_EQ(grid.cell(4, r), fig(m3.jf));
    EXPECT_EQ(grid.cell(5, r), fig(m3.dfSL));
    EXPECT_EQ(grid.cell(6, r), fig(m3.df / m3.dfSL));
    EXPECT_EQ(grid.cell(7, r), fig(m3.df));
    const auto both = fixture_f::SumLines(3, 4, "", "甲商品");
    // Column 17 is the total group's start, 14, plus 3 for the credit quantity; its price and
    // amount follow.
    EXPECT_EQ(grid.cell(17, r), fig(both.dfSL));
    EXPECT_EQ(grid.cell(18, r), fig(both.df / both.dfSL));
    EXPECT_EQ(grid.cell(18, r), "980.769230769231");
    EXPECT_EQ(grid.cell(19, r), fig(both.df));
    // The total row: every group's sums, zero ones too, and the price of the sums.
    const int last = grid.rowCount() - 1;
    EXPECT_EQ(grid.cell(1, last), "合计");
    const auto all = fixture_f::SumLines(3, 4, "");
    EXPECT_EQ(grid.cell(16, last), fig(all.jf));
    EXPECT_EQ(grid.cell(15, last), fig(all.jf / all.jfSL));
    const auto april = fixture_f::SumLines(4, 4, "");
    EXPECT_EQ(grid.cell(8, last), fig(april.jfSL));  // 0: April has no debit quantity
    EXPECT_EQ(grid.cell(0, 3), "3");
    // A measure box hides its column in every group.
    s.ApplyValueColumns(grid, {false, true, true, true, true, true}, false);
    EXPECT_EQ(grid.colWidth(2), -1);
    EXPECT_EQ(grid.colWidth(8), -1);
    EXPECT_EQ(grid.colWidth(14), -1);
    EXPECT_EQ(grid.colWidth(4), 120);
}

TEST_F(UniversalSummaryTest, PivotOverAccountsKeepsSameNamedAccountsApart) {
    // Two level-1 accounts of one name: the pivot rows by 会计科目 still place every record.
    d_.exec(
        "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values "
        "('1406', '库存商品', 'x', 1, 1, 1, 0, 0)");
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, jfSL, dfSL, "
        "kjsx, zdRen) values (2024, 4, 20, 3, 1, 1, 'x', '1406', 700, 0, 0, 0, 0, '张三')");
    tick({5, 1});
    s.LastAsCol = true;
    ASSERT_TRUE(run());
    double shown = 0;
    // The debit amount is the third measure of a group. Two months take 12 columns and two more
    // measures precede it in the total group, hence KeyCols + 14.
    for (int r = 3; r < grid.rowCount() - 1; ++r) shown += CellFigure(grid.cell(s.KeyCols + 14, r));
    // The sum over the rows meets the lines' total only if no record is dropped or placed twice;
    // the inserted 700 is not part of F's own lines.
    EXPECT_DOUBLE_EQ(shown, fixture_f::SumLines(3, 4, "").jf + 700);
    int rows1406 = 0;
    for (int r = 3; r < grid.rowCount() - 1; ++r) rows1406 += grid.cell(1, r) == "1406";
    // Account 1406 must have one row of its own, although 1405 bears the same name.
    EXPECT_EQ(rows1406, 1);
}

}  // namespace
