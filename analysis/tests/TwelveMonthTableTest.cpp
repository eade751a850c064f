// The twelve-month subject table on fixture F: figures are sums of F's lines taken here.
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "FixtureF.h"
#include "analysis/TwelveMonthTable.h"
#include "platform/text/Number.h"

namespace {

std::string fig(double v) { return num::text15(v); }

// Fixture for the twelve-month table: book() fills the set, request() describes a table, run()
// fills grid, and the rowOf helpers find rows in it. Four heading rows come first, the data starts
// at row 4 and run() leaves the total in the last row. Block b starts at column 12 x (b - 1) + 4
// and holds opening, debit, credit and closing, each as quantity, price and amount.
class TwelveMonthTest : public AnalysisTest {
protected:
    TwelveMonthTable table;
    MemoryGrid grid;
    // Set by book() and read by request(), so that the start year of a request agrees with the
    // booked data. Call book() first.
    int yearShift = 0;
    // Books nothing yet, because the tests differ in the year they want F in.
    void SetUp() override { AnalysisTest::SetUp(); }
    // Moves F back by shift years, then opens the lookups, which have to find the accounts already
    // booked.
    void book(int shift = 0) {
        yearShift = shift;
        fixture_f::Book(d_, shift);
        ASSERT_TRUE(table.OpenLookups(kDb));
    }
    // As the tests use them, combination 0 is accounts only, 1 subjects only and 2 accounts with
    // their subjects. Type 0 shows the calendar year and type 1 the twelve months ending with the
    // requested one. Level 5 is deep enough to bring in F's sub-accounts.
    TwelveMonthRequest request(int month, int combination, int kind, int type = 0) const {
        TwelveMonthRequest r;
        r.dbName = kDb;
        r.beginYear = 2024 - yearShift;
        r.beginMonth = 3;
        r.year = 2024;
        r.month = month;
        r.type = type;
        r.kind = kind;
        r.combination = combination;
        r.level = 5;
        return r;
    }
    // The steps build on each other: Run fills the rows, the default filters set the columns and
    // captions, and the total is filled in last.
    void run(const TwelveMonthRequest& r) {
        ASSERT_TRUE(table.Run(grid, r));
        TwelveMonthFilters f;
        table.ApplyColumnFilters(grid, f);
        table.FillTotalRow(grid);
    }
    // Gives the first row with this code, or -1. In a table with subjects that is the account's
    // own row, since its subjects follow it.
    int rowOfCode(const std::string& code) const {
        for (int r = 4; r < grid.rowCount(); ++r)
            if (grid.cell(kTwelveKeyCode, r) == code) return r;
        return -1;
    }
    // Looks at the shown text instead of the key, for tables of subjects only, where a row's label
    // is the bare name.
    int rowOfName(const std::string& name) const {
        for (int r = 4; r < grid.rowCount(); ++r)
            if (grid.cell(1, r) == name) return r;
        return -1;
    }
};

TEST_F(TwelveMonthTest, MonthlyAccountsCarryClosingIntoTheNextOpening) {
    book();
    run(request(4, 0, 1));
    const int bank = rowOfCode("1002");
    ASSERT_GT(bank, 0);
    const auto march = fixture_f::SumLines(3, 3, "1002"), april = fixture_f::SumLines(4, 4, "1002");
    struct Case {
        int col;
        double expected;
    };
    // March is block 3 (columns 28..39), April block 4 (40..51).
    for (const Case& c :
         {Case{30, fixture_f::OpeningOf("1002")}, Case{36, march.df},
          Case{39, fixture_f::ClosingOf(3, "1002")}, Case{42, fixture_f::ClosingOf(3, "1002")},
          Case{45, april.jf}, Case{51, fixture_f::ClosingOf(4, "1002")}})
        EXPECT_EQ(grid.cell(c.col, bank), fig(c.expected)) << c.col;
    EXPECT_EQ(grid.cell(51, bank), "4970000");
    // A zero balance inside the period shows as "0". Blank is kept for months outside it, as the
    // next checks show.
    EXPECT_EQ(grid.cell(42, rowOfCode("5401")), "0");
    // Months before the start and after the request stay empty under their captions.
    EXPECT_EQ(grid.cell(16, bank), "");
    // Column 63 is the closing amount of May, the block after the requested month.
    EXPECT_EQ(grid.cell(63, bank), "");
    EXPECT_EQ(grid.cell(16, 1), "2024年2月");
    EXPECT_EQ(grid.cell(30, 2), "月初余额");  // amounts only: the caption on the amount column
    // The total adds the level-1 rows only.
    double total = 0;
    // Level-1 balances already contain their sub-accounts, so adding the deeper rows too would
    // count those amounts twice.
    for (const auto& a : fixture_f::Accounts())
        if (a.jc == 1) total += fixture_f::ClosingOf(4, a.dm);
    const int last = grid.rowCount() - 1;
    EXPECT_EQ(grid.cell(1, last), "合计");
    EXPECT_EQ(grid.cell(51, last), fig(total));
    EXPECT_EQ(grid.cell(51, last), "14517000");
    EXPECT_EQ(grid.cell(rowOfCode("2221001001") > 0 ? 1 : 0, rowOfCode("2221001001")),
              "2221001001  销项税额");
}

// An account's row adds the balances of every subject and sub-account under it, in each
// month's block; figures from F's lines.
TEST_F(TwelveMonthTest, AccountRowsAddTheirSubjectsAndSubAccountsInEveryBlock) {
    book();
    run(request(4, 0, 1));
    struct Case {
        const char* code;
        int month;
        int offset;  // within a block: 2 opening, 5 debit, 8 credit, 11 closing
        double expected;
        const char* shown;
    };
    // March gives 12 x 2 + 4 = 28, so 1122's March debit amount at offset 5 is in column 33.
    const auto block = [](int month) { return 12 * (month - 1) + 4; };
    // The 1122 rows follow one balance through two blocks: 2,008,500 closes March and opens April,
    // and a credit of 1,000,000 leaves 1,008,500. The 2221 pair expects the same 58,500 at two
    // levels, so an amount has to climb through each level above it.
    for (const Case& c : {
             Case{"1122", 3, 5, fixture_f::SumLines(3, 3, "1122").jf, "2008500"},
             Case{"1122", 3, 11, fixture_f::ClosingOf(3, "1122"), "2008500"},
             Case{"1122", 4, 2, fixture_f::ClosingOf(3, "1122"), "2008500"},
             Case{"1122", 4, 8, fixture_f::SumLines(4, 4, "1122").df, "1000000"},
             Case{"1122", 4, 11, fixture_f::ClosingOf(4, "1122"), "1008500"},
             Case{"1405", 4, 11, fixture_f::ClosingOf(4, "1405"), "975000"},
             Case{"2221", 3, 8, fixture_f::SumLines(3, 3, "2221").df, "58500"},
             Case{"2221001", 3, 8, fixture_f::SumLines(3, 3, "2221001").df, "58500"},
             Case{"5001", 3, 8, fixture_f::SumLines(3, 3, "5001").df, "1950000"},
         }) {
        const int row = rowOfCode(c.code);
        ASSERT_GT(row, 0) << c.code;
        const int col = block(c.month) + c.offset;
        // Checked against F's lines and then against a literal, so an error common to the table
        // and the fixture's sums would still show.
        EXPECT_EQ(grid.cell(col, row), fig(c.expected)) << c.code << " " << col;
        EXPECT_EQ(grid.cell(col, row), c.shown) << c.code << " " << col;
    }
}

// A run's periods are read for that run alone: a table that has run other requests before
// fills the grid as a fresh one does.
TEST_F(TwelveMonthTest, ARunAfterOthersFillsAsAFreshTable) {
    // With F a year earlier, the type-1 requests cover months that have figures, and a period left
    // over from another run would change visible cells.
    book(1);
    auto auxLevel1 = request(3, 2, 0);
    auxLevel1.level = 1;
    auto auxOnly = request(12, 1, 1);
    auxOnly.tickedCodes = {"1122", "1405"};
    // The requests differ in month, combination, kind and type, so whatever one run might leave
    // behind would not suit the next.
    const std::vector<TwelveMonthRequest> requests = {
        request(4, 0, 1), auxLevel1, request(3, 0, 1, 1), auxOnly, request(5, 2, 1, 1)};
    auto cells = [](const MemoryGrid& g) {
        std::vector<std::vector<std::string>> all;
        for (int r = 0; r < g.rowCount(); ++r) all.push_back(g.rowCells(r));
        return all;
    };
    std::vector<std::vector<std::vector<std::string>>> fresh;
    for (const auto& r : requests) {
        // A new table per request gives the reference, since it has no earlier run to be
        // influenced by.
        TwelveMonthTable t;
        ASSERT_TRUE(t.OpenLookups(kDb));
        MemoryGrid g;
        ASSERT_TRUE(t.Run(g, r));
        fresh.push_back(cells(g));
    }
    // The same requests on one table, in reverse order and twice over.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = requests.size(); i-- > 0;) {
            MemoryGrid g;
            ASSERT_TRUE(table.Run(g, requests[i]));
            EXPECT_EQ(cells(g), fresh[i]) << "request " << i << " pass " << pass;
        }
    // And there are figures to compare: 1002's closing of April 2023 (F a year earlier) in
    // the type-1 table's first block.
    MemoryGrid g;
    ASSERT_TRUE(table.Run(g, request(3, 0, 1, 1)));
    int bank = -1;
    // Searches g directly because rowOfCode reads the fixture's grid, which this test doesn't
    // fill.
    for (int r = 4; r < g.rowCount(); ++r)
        if (g.cell(kTwelveKeyCode, r) == "1002") bank = r;
    ASSERT_GT(bank, 0);
    // Column 15 is the closing amount of block 1: 4 + 11.
    EXPECT_EQ(g.cell(15, bank), fig(fixture_f::ClosingOf(4, "1002")));
    EXPECT_EQ(g.cell(15, bank), "4970000");
}

TEST_F(TwelveMonthTest, FirstBlockAfterTheStartMonthOpensWithThePreviousClosing) {
    book(1);  // F a year earlier: the set starts in 2023.3
    run(request(3, 0, 1, 1));
    EXPECT_EQ(grid.cell(4, 1), "2023年4月");
    // The slot arrays are indexed by block number, so the first block is entry 1, not 0.
    EXPECT_EQ(table.SlotYears[1], 2023);
    EXPECT_EQ(table.SlotMonths[1], 4);
    // March 2023 has no block of its own in this table, which runs from April 2023 to March 2024,
    // yet its closing must still be found as the opening of the first block.
    EXPECT_EQ(grid.cell(6, rowOfCode("1002")), fig(fixture_f::ClosingOf(3, "1002")));
    EXPECT_EQ(grid.cell(6, rowOfCode("1002")), "3970000");
}

TEST_F(TwelveMonthTest, AuxiliaryOnlyMergesSubjectsInGbkOrder) {
    book();
    auto r = request(3, 1, 0);
    r.tickedCodes = {"1122", "2202"};
    run(r);
    // Four heading rows, three companies and the total. The two ticked accounts together give one
    // row per company, not one per account and company.
    EXPECT_EQ(grid.rowCount(), 4 + 3 + 1);
    // GBK sorts these characters by pinyin: bing, jia, yi. Comparing the UTF-8 bytes would put 乙
    // before 甲.
    EXPECT_EQ((std::vector<std::string>{grid.cell(1, 4), grid.cell(1, 5), grid.cell(1, 6)}),
              (std::vector<std::string>{"丙公司", "甲公司", "乙公司"}));
    const int bing = rowOfName("丙公司"), jia = rowOfName("甲公司");
    // Kind 0 accumulates from January, so the expected sums start at month 1, although F has no
    // entries before March.
    const auto b = fixture_f::SumLines(1, 3, "", "丙公司"),
               j = fixture_f::SumLines(1, 3, "", "甲公司");
    EXPECT_EQ(grid.cell(33, bing), fig(b.jf));
    EXPECT_EQ(grid.cell(39, bing), fig(fixture_f::ClosingOf(3, "1122", "丙公司")));
    EXPECT_EQ(grid.cell(36, jia), fig(j.df));
    EXPECT_EQ(grid.cell(33, bing), "1008500");
    EXPECT_EQ(grid.cell(36, jia), "250000");
    // The row's key is the subject's id as text, which identifies the subject where the shown name
    // is only a label.
    EXPECT_EQ(grid.cell(kTwelveKeyAux, bing), std::to_string(fixture_f::SubjectId("丙公司")));
}

TEST_F(TwelveMonthTest, AccountsWithSubjectsFindSubjectsByCodeRange) {
    book();
    auto r = request(3, 2, 0);
    // Only first-level accounts get a row, so subjects follow directly after their account.
    r.level = 1;
    run(r);
    const int stock = rowOfCode("1405");
    ASSERT_GT(stock, 0);
    // The label is code, name and subject with two spaces between them. An account's own row has
    // no subject, which leaves the trailing spaces.
    EXPECT_EQ(grid.cell(1, stock), "1405  库存商品  ");
    // The subjects follow their account in GBK order: 甲 before 乙.
    EXPECT_EQ(grid.cell(1, stock + 1), "1405  库存商品  甲商品");
    EXPECT_EQ(grid.cell(1, stock + 2), "1405  库存商品  乙商品");
    const auto jia = fixture_f::SumLines(1, 3, "1405", "甲商品");
    // Columns 31 to 33 are March's debit quantity, price and amount: 1000, 550 and 550,000 for
    // 甲商品, the price being amount over quantity.
    EXPECT_EQ(grid.cell(31, stock + 1), fig(jia.jfSL));
    EXPECT_EQ(grid.cell(32, stock + 1), fig(jia.jf / jia.jfSL));
    EXPECT_EQ(grid.cell(33, stock + 1), fig(jia.jf));
    EXPECT_EQ(grid.cell(31, stock), "");  // account rows show amounts only
}

TEST_F(TwelveMonthTest, RequestChecksSayWhatIsMissing) {
    book();
    struct Case {
        int month, combination, level;
        std::vector<std::string> ticked;
        const char* message;
    };
    // Ticked accounts are required for combination 1 only: the last case passes with none ticked.
    // Level 0 stands for no level chosen, and combination -1 for no combination.
    for (const Case& c :
         {Case{2, 0, 5, {}, "时间不要早于启用年月！"}, Case{3, -1, 5, {}, "请选择科目组合类别！"},
          Case{3, 0, 0, {}, "请选择科目！"}, Case{3, 1, 5, {}, "请勾择科目！"},
          Case{3, 1, 5, {"1122"}, ""}, Case{3, 0, 5, {}, ""}}) {
        rec.shown.clear();
        auto r = request(c.month, c.combination, 0);
        r.level = c.level;
        r.tickedCodes = c.ticked;
        // An empty message in the table means the request should be accepted, so the two
        // expectations can't contradict each other.
        EXPECT_EQ(CheckTableRequest(r), std::string(c.message).empty()) << c.message;
        EXPECT_EQ(rec.shown.empty() ? "" : rec.shown.back().text, c.message);
    }
}

TEST_F(TwelveMonthTest, ColumnFiltersKeepOneKindAndRelabel) {
    book();
    auto r = request(4, 2, 1);
    run(r);
    TwelveMonthFilters f;
    f.opening = f.debit = f.credit = f.closing = false;
    // The filters are passed by reference and corrected: with the four balance kinds off the table
    // would have no value columns, so closing is switched back on after the message.
    table.ApplyColumnFilters(grid, f);
    EXPECT_EQ(rec.shown.back().text, "期初、借、贷、余额　四个至少要勾选一个！");
    EXPECT_TRUE(f.closing);
    EXPECT_EQ(grid.colWidth(4 + 11), kTwelveValueWidth);
    // A width of -1 means hidden. Column 4 is the opening quantity of the first block, a kind that
    // stayed off.
    EXPECT_EQ(grid.colWidth(4), -1);
    f = {};
    f.price = false;
    f.months[0] = false;
    // Back to default filters, less price and the first month. Combination 2 can show quantities
    // and prices, so the choice of measures stays available.
    auto out = table.ApplyColumnFilters(grid, f);
    EXPECT_TRUE(out.measureRowShown);
    // Price is the second column of a group, so 4 + 12 + 1 is February's opening price. It had
    // carried the caption, which now has to move to a column still in view.
    EXPECT_EQ(grid.colWidth(4 + 12 + 1), -1);
    EXPECT_EQ(grid.colWidth(4 + 11), -1);         // month 1 hidden
    EXPECT_EQ(grid.cell(16 + 2, 2), "月初余额");  // the caption moves to the amount column
    EXPECT_EQ(grid.cell(16 + 1, 2), "");
    // An accounts-only run shows amounts only.
    run(request(4, 0, 1));
    f = {};
    out = table.ApplyColumnFilters(grid, f);
    EXPECT_FALSE(out.measurePanelShown);
    EXPECT_FALSE(out.measureRowShown);
    // The call clears the quantity filter itself, because a run of accounts only has amounts to
    // show. That is why column 28, March's opening quantity, is hidden and column 30, its amount,
    // is not.
    EXPECT_FALSE(f.quantity);
    EXPECT_EQ(grid.colWidth(28), -1);
    EXPECT_EQ(grid.colWidth(30), kTwelveValueWidth);
}

TEST_F(TwelveMonthTest, DrillDownTakesLevelOneOrLeafRowsWithTheRunsPeriod) {
    book();
    run(request(4, 0, 1));
    struct Case {
        std::string code;
        bool totalRow;
        TwelveDrill::Outcome outcome;
        int source;
        const char* message;
    };
    using O = TwelveDrill::Outcome;
    // 2221001 lies between the first level and the leaves, and the total belongs to no account, so
    // both are refused. An accepted row reports source 0 for a first-level account and 1 for a
    // leaf below it.
    for (const Case& c :
         {Case{"2221001", false, O::Refused, 0, "请在一级科目或末级科目所在行双击！"},
          Case{"", true, O::Refused, 0, "请在一级科目或末级科目所在行双击！"},
          Case{"2221", false, O::Open, 0, ""}, Case{"5602006", false, O::Open, 1, ""}}) {
        const int row = c.totalRow ? grid.rowCount() - 1 : rowOfCode(c.code);
        ASSERT_GT(row, 0) << c.code;
        const TwelveDrill d = table.DrillDown(grid, row);
        EXPECT_EQ(d.outcome, c.outcome) << c.code;
        EXPECT_EQ(d.message, c.message) << c.code;
        if (c.outcome == O::Open) {
            EXPECT_EQ(d.source, c.source) << c.code;
            // The period comes from the run that filled the grid; DrillDown is given nothing but
            // the grid and the row.
            EXPECT_EQ(d.year, "2024");
            EXPECT_EQ(d.month, "4");
        }
    }
    // A subject row under a level-1 account with sub-accounts has no ledger of its own.
    d_.exec(
        "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values ('1221', '其他应收款', "
        "'q', 1, 0, 1, 0, 0), ('1221001', '职工', 'q', 2, 1, 1, 0, 1)");
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfJE, kjsx) "
        "values (2024, 4, 1, 9, 1, 'x', '1221001', 1, 100, 1)");
    // The lookups were opened in book(), before these accounts existed, so they have to be opened
    // again to include them.
    ASSERT_TRUE(table.OpenLookups(kDb));
    auto r = request(4, 2, 1);
    r.level = 1;
    run(r);
    // The row after 1221's own is its subject row. The entry was booked on 1221001, but at level 1
    // it appears under 1221, which is not a leaf.
    const int row = rowOfCode("1221") + 1;
    EXPECT_EQ(grid.cell(kTwelveKeyAux, row), "1");
    EXPECT_EQ(table.DrillDown(grid, row).message, "请在末级科目的辅助科目行双击！");
    auto aux = request(4, 1, 1);
    aux.tickedCodes = {"1122"};
    run(aux);
    // Row 4 is the first subject. Its figures may combine several ticked accounts, and the refusal
    // holds even with 1122 alone ticked.
    EXPECT_EQ(table.DrillDown(grid, 4).message, "在上个界面选择了[仅辅助科目]则不支持联查账本！");
}

}  // namespace
