// The cross table and its sheet on fixture F: every figure is a sum of F's lines taken
// here, never a second run of the table.
#include <gtest/gtest.h>

#include <filesystem>

#include "AnalysisFixture.h"
#include "FixtureF.h"
#include "analysis/CrossSheet.h"
#include "analysis/CrossTable.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace {

// Gives the text a grid cell should hold for a figure: zero is a blank cell, anything else its
// 15-digit form, so 1008500 gives "1008500" and 0 gives "".
std::string fig(double v) { return v == 0 ? std::string() : num::text15(v); }

// Each test drives the one table and grid through show() and then finds cells by name, so it need
// not know where a name sorts. Grid cells are addressed column first, then row.
class CrossTableTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        // Booked without a year shift, so the lines fall in 2024, the year show() asks for. The
        // base set-up has to run first, as it points SysDataDir at the folder where kDb is looked
        // up.
        fixture_f::Book(d_);
    }
    CrossTable table;
    MemoryGrid grid;
    // Settings go in before the load, and the grid is built before it is filled. A failed ASSERT
    // returns from this helper alone; the calling test carries on with its own checks.
    void show(const std::string& month, int category, int kind, int format = 1,
              int orientation = 0) {
        table.Category = category;
        table.Kind = kind;
        table.Format = format;
        table.Orientation = orientation;
        ASSERT_TRUE(table.LoadCrossData(0, kDb, "2024", month));
        table.BuildCrossGrid(grid);
        table.FillCrossGrid(grid);
    }
    // The row of a row name, the amount column of a group name.
    int rowOf(const std::string& name) const {
        // Rows 0 to 2 are headings, so a name can first match in row 3.
        for (int r = 3; r < grid.rowCount(); ++r)
            if (grid.cell(1, r) == name) return r;
        return -1;
    }
    // A group takes three columns (quantity, price, amount) with its title over the middle one.
    // Group 0 covers columns 2 to 4: the title is found in 3 and 4 is returned.
    int amountOf(const std::string& group) const {
        for (int c = 3; c < grid.colCount(); c += 3)
            if (grid.cell(c, 1) == group) return c + 1;
        return -1;
    }
};

TEST_F(CrossTableTest, UnitsAtMonthEndCrossReceivablesAndPayables) {
    show("3", 4, 1);
    EXPECT_EQ(table.LoadState, 4);
    // The names come in pinyin order (bing, jia, yi), not in the order they were booked.
    EXPECT_EQ(table.AuxNames, (std::vector<std::string>{"丙公司", "甲公司", "乙公司"}));
    EXPECT_EQ(grid.colCount(), 3 * 3 + 2);
    EXPECT_EQ(grid.cell(4, 2), "月末余额金额");
    struct Case {
        const char* account;
        const char* code;
        const char* unit;
    };
    // The list includes pairs without a line, such as 1122 with 甲公司: ClosingOf gives 0 there and
    // the cell must be blank. 2202 is a credit-side account, so its 250,000 credit counts as
    // positive.
    for (const Case c : {Case{"应收账款", "1122", "丙公司"}, Case{"应收账款", "1122", "乙公司"},
                         Case{"应收账款", "1122", "甲公司"}, Case{"应付账款", "2202", "甲公司"},
                         Case{"应付账款", "2202", "丙公司"}}) {
        SCOPED_TRACE(std::string(c.account) + "×" + c.unit);
        EXPECT_EQ(grid.cell(amountOf(c.unit), rowOf(c.account)),
                  fig(fixture_f::ClosingOf(3, c.code, c.unit)));
    }
    // Written out as literals too, so that a mistake in the fixture's own sums cannot pass
    // unnoticed.
    EXPECT_EQ(grid.cell(amountOf("丙公司"), rowOf("应收账款")), "1008500");
    EXPECT_EQ(grid.cell(amountOf("甲公司"), rowOf("应付账款")), "250000");
}

TEST_F(CrossTableTest, OneGroupSwitchesToAnotherKindAlone) {
    show("4", 4, 1);
    const int yi = amountOf("乙公司"), bing = amountOf("丙公司"), row = rowOf("应收账款");
    EXPECT_EQ(grid.cell(yi, row), fig(fixture_f::ClosingOf(4, "1122", "乙公司")));
    // March's 1,000,000 debit is cleared by April's equal credit, so the closing balance is zero
    // and the cell blank.
    EXPECT_EQ(grid.cell(yi, row), "");
    const std::string bingBefore = grid.cell(bing, row);
    // The group is named by its title column, one to the left of the amount column.
    table.SwitchGroupContent(grid, yi - 1, int(CrossKind::CreditMonth));
    EXPECT_EQ(grid.cell(yi, 2), "贷方月计金额");
    EXPECT_EQ(grid.cell(yi, row), fig(fixture_f::SumLines(4, 4, "1122", "乙公司").df));
    EXPECT_EQ(grid.cell(yi, row), "1000000");
    EXPECT_EQ(grid.cell(bing, row), bingBefore);
    EXPECT_EQ(grid.cell(bing, 2), "月末余额金额");
    // Switching one group leaves the table's own kind as it was, and the neighbouring group keeps
    // its content.
    EXPECT_EQ(table.Kind, 1);
}

TEST_F(CrossTableTest, GoodsCrossWithQuantityPriceAndAmount) {
    show("3", 1, 1, 1);
    // No goods account has an opening and March is the first month, so the sums of the lines are
    // the closing figures. Stock is taken from the debit side, 550,000 / 1,000 = 550, and sales
    // from the credit side, 1,000,000 / 800 = 1,250.
    const auto in = fixture_f::SumLines(1, 3, "1405", "甲商品");
    const auto out = fixture_f::SumLines(1, 3, "5001", "甲商品");
    const int g = amountOf("甲商品");
    const int stock = rowOf("库存商品"), sales = rowOf("主营业务收入");
    EXPECT_EQ(grid.cell(g - 2, stock), fig(in.jfSL));
    EXPECT_EQ(grid.cell(g - 1, stock), fig(in.jf / in.jfSL));
    EXPECT_EQ(grid.cell(g, stock), fig(in.jf));
    EXPECT_EQ(grid.cell(g - 2, sales), fig(out.dfSL));
    EXPECT_EQ(grid.cell(g - 1, sales), fig(out.df / out.dfSL));
    EXPECT_EQ((std::vector<std::string>{grid.cell(g - 2, stock), grid.cell(g - 1, stock),
                                        grid.cell(g, stock)}),
              (std::vector<std::string>{"1000", "550", "550000"}));
    EXPECT_EQ(grid.cell(g - 1, sales), "1250");
    EXPECT_EQ(grid.colWidth(g - 2), 120);
}

TEST_F(CrossTableTest, AmountsOnlyHideQuantityAndPriceAndMoveTheTitle) {
    show("3", 4, 1, 0);
    const int g = 4;  // group 0's amount column
    EXPECT_EQ(grid.colWidth(g - 2), -1);
    EXPECT_EQ(grid.colWidth(g - 1), -1);
    EXPECT_EQ(grid.colWidth(g), 120);
    // The middle column that carries the title is hidden here, so the amount column must show it
    // as well.
    EXPECT_EQ(grid.cell(g, 1), grid.cell(g - 1, 1));
    table.Format = 1;
    // A change of Format needs just this call, not a new load or fill; it also takes the title off
    // the amount column again.
    table.ApplyCrossColumnWidths(grid);
    EXPECT_EQ(grid.cell(g, 1), "");
    EXPECT_EQ(grid.colWidth(g - 1), 120);
}

TEST_F(CrossTableTest, AccountsAsColumnsTurnTheTable) {
    show("3", 4, 1, 1, 1);
    // With the axes turned, the account is the group title and the units run down the rows.
    EXPECT_EQ(grid.cell(3, 1), "应收账款");
    EXPECT_EQ(grid.cell(1, 3), "丙公司");
    EXPECT_EQ(grid.cell(4, 3), fig(fixture_f::ClosingOf(3, "1122", "丙公司")));
}

TEST_F(CrossTableTest, StatusLineNamesTheCrossingAndItsFigure) {
    show("3", 4, 1);
    const int row = rowOf("应收账款");
    EXPECT_EQ(table.StatusText(grid, amountOf("丙公司"), row),
              "应收账款－－丙公司－－月末余额金额－－1008500");
    // A crossing without a figure reads 0.00 in the status line although its grid cell is blank.
    EXPECT_EQ(table.StatusText(grid, amountOf("甲公司"), row),
              "应收账款－－甲公司－－月末余额金额－－0.00");
    EXPECT_EQ(table.StatusText(grid, 1, row), "");
    const CrossRow* r = table.FindCrossing("应收账款", "丙公司");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kjdm, "1122");
    EXPECT_EQ(r->fzdm1, std::to_string(fixture_f::SubjectId("丙公司")));
    EXPECT_EQ(r->kjsx, 7);
    EXPECT_EQ(table.FindCrossing("应收账款", "甲公司"), nullptr);
}

TEST_F(CrossTableTest, LoadStatesTellWhatIsMissing) {
    struct Case {
        std::string db, month;
        int category, state;
    };
    // F has no subject or line for category 3, which gives state 2; an empty database name gives
    // 0.
    for (const Case& c : {Case{"", "3", 4, 0}, Case{kDb, "3", 3, 2}, Case{kDb, "3", 4, 4}}) {
        table.Category = c.category;
        table.LoadCrossData(0, c.db, "2024", c.month);
        EXPECT_EQ(table.LoadState, c.state) << c.db << c.category;
    }
    // Category is still 4 from the last case, so the year without bookings is what yields state 1.
    table.LoadCrossData(0, kDb, "2030", "3");
    EXPECT_EQ(table.LoadState, 1);
    table.BuildCrossGrid(grid);
    EXPECT_EQ(grid.rowCount(), 4);
}

TEST_F(CrossTableTest, EightyThreeColumnNamesAreTooWideToExportEightyTwoAreNot) {
    for (int n : {82, 83}) {
        // Clears the previous round's lines and departments, so that the second round has 83 names
        // and not 165.
        d_.exec("delete from pzGL where kjdm = '1122'");
        d_.exec("delete from fzkmGL where bh = 6");
        for (int i = 0; i < n; ++i) {
            d_.exec("insert into fzkmGL (bh, mc, py, sx) values (6, ?, ?, 6)",
                    {"部门" + std::to_string(1000 + i), "bm"});
            d_.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfJE, kjsx) "
                "values (2024, 3, 1, 9, ?, 'x', '1122', ?, 1, 6)",
                {i + 1, d_.lastInsertId()});
        }
        show("3", 3, 1);
        // 82 names make 248 columns and 83 make 251; the export limit lies between them.
        EXPECT_EQ(grid.colCount(), 3 * n + 2);
        EXPECT_EQ(CrossTooWideForExport(grid), n == 83);
    }
}

TEST_F(CrossTableTest, SheetMergesTitlesWritesNumbersAndBorders) {
    show("3", 4, 1, 0);
    auto book = wb::Workbook::create();
    wb::Worksheet& ws = book->activeSheet();
    WriteCrossSheet(grid, ws, 0, "测试账套", "2024", "3");
    // The sheet sets grid column c and row r at column c + 1 and row r + 3, so the amount at grid
    // (4, 3) lands in row 6, column 5. Titles are merged over their three columns and so read from
    // the first of them.
    const auto merged = ws.mergedRanges();
    std::vector<std::string> addresses;
    for (const auto& m : merged) addresses.push_back(wb::rangeAddress(m));
    EXPECT_EQ(addresses, (std::vector<std::string>{"$C$4:$E$4", "$F$4:$H$4", "$I$4:$K$4"}));
    EXPECT_EQ(ws.value(4, 3), "丙公司");
    EXPECT_EQ(ws.value(5, 5), "月末余额金额");
    struct Cell {
        int row, col;
        double expected;
    };
    for (const Cell& c : {Cell{6, 5, fixture_f::ClosingOf(3, "1122", "丙公司")},
                          Cell{6, 11, fixture_f::ClosingOf(3, "1122", "乙公司")},
                          Cell{7, 8, fixture_f::ClosingOf(3, "2202", "甲公司")}}) {
        EXPECT_EQ(ws.kind(c.row, c.col), wb::CellKind::Number) << c.row << "," << c.col;
        EXPECT_EQ(ws.value(c.row, c.col), num::text15(c.expected));
    }
    EXPECT_EQ(ws.value(6, 5), "1008500");
    EXPECT_EQ(ws.value(6, 11), "1000000");
    EXPECT_EQ(ws.value(7, 8), "250000");
    EXPECT_EQ(ws.value(6, 2), "应收账款");
    EXPECT_EQ(ws.value(3, 2), "账套名称：测试账套");
    EXPECT_EQ(ws.value(1, 5), "科目交叉查询表");
    EXPECT_EQ(ws.value(3, 5), "2024年3月.");
    EXPECT_EQ(ws.numberFormat(6, 5), "#,##0.00");
    // Two heading rows and the two account rows, 1122 and 2202, are framed; row 8 lies just below
    // the table.
    for (int r = 4; r <= 7; ++r)
        for (int c = 2; c <= 11; ++c) {
            EXPECT_EQ(ws.border(r, c, wb::Edge::Left), wb::LineStyle::Thin) << r << "," << c;
            EXPECT_EQ(ws.border(r, c, wb::Edge::Bottom), wb::LineStyle::Thin) << r << "," << c;
        }
    EXPECT_EQ(ws.border(8, 2, wb::Edge::Bottom), wb::LineStyle::None);
    // Quantity and price columns, hidden in the grid by Format 0, get width 0 in the sheet.
    for (int c : {3, 4, 6, 7, 9, 10}) EXPECT_EQ(ws.columnWidth(c), 0) << c;
    for (int c : {5, 8, 11}) EXPECT_EQ(ws.columnWidth(c), 11.5) << c;
    EXPECT_EQ(ws.pageSetup().orientation(), wb::Orientation::Landscape);
    EXPECT_EQ(CrossSheetTitle("测试账套", "2024", "3"), "测试账套_2024年3月_科目交叉查询表.xls");
}

}  // namespace
