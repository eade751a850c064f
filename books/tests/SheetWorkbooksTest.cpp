// The summary and balance-table workbooks read back cell by cell from the saved file (the
// spreadsheet keeps a formula's function names in capitals): the summary's rows, totals
// and hidden columns by level, the balance layouts' month-start figures, sums (halved over
// subtotal rows), price formulas, zero cells and the import sheet; the export's path, its
// safe name and the question before a file is replaced.
#include <filesystem>
#include <fstream>

#include "BooksFixture.h"
#include "books/BalanceTable.h"
#include "books/BalanceWorkbook.h"
#include "books/SheetExport.h"
#include "books/SubjectSummary.h"
#include "books/SummaryWorkbook.h"
#include "core/MyToXls.h"
#include "platform/text/Gbk.h"
#include "testsupport/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Saves the built sheet and opens the file again, as a reader of the export sees it.
class SheetTest : public ::testing::Test {
protected:
    // The folder holds the one out.xlsx that each reread writes again, so a second reread in a
    // test replaces the first file.
    TempDir tmp;
    RecordingSink rec;
    // Declared after rec because it is built from it. Members are destroyed in reverse order, so
    // the scope ends while its sink still exists.
    ScopedMessageSink scope{rec};
    std::unique_ptr<wb::Workbook> book = wb::Workbook::create();
    // Owns the reopened workbook behind the reference that reread returns. The next reread
    // replaces it, and a sheet reference taken earlier must not be used after that.
    std::unique_ptr<wb::Workbook> saved;
    // Looks up the current book on each call, so a test can assign a new workbook to book and
    // build into it straight away.
    wb::Worksheet& sheet() { return book->activeSheet(); }
    wb::Worksheet& reread() {
        const std::string path = tmp.dir() + "out.xlsx";
        book->saveAs(path);
        saved = wb::Workbook::open(path);
        return saved->activeSheet();
    }
};

PlainStringGrid summaryGrid(const std::vector<std::vector<std::string>>& body) {
    // The grid takes columns first, then rows, with one extra row for the headings in row 0. Body
    // row r therefore lands in grid row r + 1.
    PlainStringGrid g(kSummaryCols, int(body.size()) + 1);
    for (int c = 0; c < kSummaryCols; ++c) g.setCell(c, 0, kSummaryHeadings[size_t(c)]);
    for (size_t r = 0; r < body.size(); ++r) g.setRowCells(int(r) + 1, body[r]);
    return g;
}

TEST_F(SheetTest, SummaryRowsLandBelowTheHeadingsWithASumRow) {
    PlainStringGrid g = summaryGrid({{"1", "2024", "3", "1001", "库存现金", "", "100", "", "", ""},
                                     {"2", "2024", "3", "0101", "=1+1", "", "200.5", "9", "", ""},
                                     {"3", "2024", "4", "2202", "应付账款", "", "", "7", "", ""}});
    BuildSummarySheet(sheet(), g,
                      {.year = "2024",
                       .month1 = "3",
                       .month2 = "5",
                       .unitName = "某公司",
                       .vouchers = "12",
                       .attachments = "30"});
    wb::Worksheet& ws = reread();
    EXPECT_EQ(ws.value(4, 2), "行号");
    EXPECT_EQ(ws.value(4, 8), "借方合计");
    EXPECT_EQ(ws.value(5, 5), "1001");
    EXPECT_EQ(ws.value(6, 5), "0101");  // a code keeps its leading zero
    EXPECT_EQ(ws.value(6, 6), "=1+1");  // a typed name is no formula
    EXPECT_EQ(ws.formula(6, 6), "");
    // Amounts have to be stored as numbers, because SUM skips cells that hold text and the total
    // would come out too low.
    EXPECT_EQ(ws.kind(5, 8), wb::CellKind::Number);
    // An empty figure stays an empty cell and is not turned into 0.
    EXPECT_EQ(ws.value(7, 8), "");
    EXPECT_EQ(ws.value(8, 6), "　　合　　计");
    EXPECT_EQ(ws.formula(8, 8), gbk::asciiUpper("=sum(H5:H7)"));
    EXPECT_EQ(ws.value(8, 8), "300.5");
    EXPECT_EQ(ws.formula(8, 9), gbk::asciiUpper("=sum(I5:I7)"));
    EXPECT_EQ(ws.value(8, 9), "16");
    EXPECT_EQ(ws.value(2, 6), "2024年3月－－5月；凭证数：12；附件数：30");
    EXPECT_EQ(ws.value(3, 2), "单位名称：某公司");
    EXPECT_EQ(ws.numberFormat(5, 8), "#,##0.00");
    EXPECT_EQ(ws.border(8, 11, wb::Edge::Right), wb::LineStyle::Thin);
    EXPECT_EQ(ws.rowHeight(1), 25);
    EXPECT_EQ(ws.rowHeight(3), 15);
    EXPECT_EQ(ws.rowHeight(8), 23.25);
    // The title lines and the headings, rows 1 to 4, are repeated on every printed page.
    EXPECT_EQ(ws.pageSetup().printTitleRows(), "$1:$4");
}

// A width of 0 stands for a hidden column. G holds the auxiliary name, J and K the quantities.
// Quantities need the auxiliary level too: in the first case they are asked for without it and
// stay hidden. The title moves one column to the right when they are shown.
TEST_F(SheetTest, SummaryHidesWhatTheLevelDoesNotShow) {
    struct Case {
        bool aux, quantities;
        double g, j;
        int titleCol;
    };
    for (const Case c :
         {Case{false, true, 0, 0, 6}, Case{true, false, 20, 0, 6}, Case{true, true, 20, 11.5, 7}}) {
        // Each case starts from a new workbook, so widths and titles of the case before cannot
        // stay behind.
        book = wb::Workbook::create();
        PlainStringGrid g = summaryGrid({{"1"}, {"2"}});
        BuildSummarySheet(sheet(), g, {.auxiliaryLevel = c.aux, .showQuantities = c.quantities});
        wb::Worksheet& ws = reread();
        SCOPED_TRACE(std::to_string(c.aux) + std::to_string(c.quantities));
        EXPECT_EQ(ws.columnWidth(7), c.g);
        EXPECT_EQ(ws.columnWidth(10), c.j);
        EXPECT_EQ(ws.columnWidth(11), c.j);
        EXPECT_EQ(ws.value(1, c.titleCol), "科目汇总表");
        EXPECT_TRUE(ws.font(1, c.titleCol).bold);
        EXPECT_EQ(ws.font(1, c.titleCol).size, 16);
    }
    // The row count includes the headings: a grid with a single body row is too short to export,
    // one with two is enough.
    EXPECT_TRUE(SummaryTooShort(PlainStringGrid(kSummaryCols, 2)));
    EXPECT_FALSE(SummaryTooShort(PlainStringGrid(kSummaryCols, 3)));
}

// ----- Balance table ------------------------------------------------------------------------

// A grid of the balance table: rows of (code, name, aux, direction, figures c5..c16).
PlainStringGrid balanceGrid(const std::vector<std::vector<std::string>>& body) {
    PlainStringGrid g(kBalanceCols, int(body.size()) + 1);
    for (int c = 0; c < kBalanceCols; ++c) g.setCell(c, 0, kBalanceHeadings[size_t(c)]);
    for (size_t r = 0; r < body.size(); ++r) {
        // Copied because the running number has to go in front. With it in column 0, the code is
        // c1 and the first figure is c5, the numbering the tests below use.
        std::vector<std::string> cells = body[r];
        cells.insert(cells.begin(), std::to_string(r + 1));
        g.setRowCells(int(r) + 1, cells);
    }
    return g;
}

TEST_F(SheetTest, MonthStartBalanceGoesBackFromTheMonthEnd) {
    // c5 year start, c6 month debit, c7 month credit, c8, c9 cumulative, c10 month end.
    PlainStringGrid g =
        balanceGrid({{"2202", "应付账款", "", "贷", "", "100", "300", "", "", "500"},
                     {"1122", "应收账款", "", "借", "", "100", "300", "", "", "500"}});
    // The month's movement is taken back out of the month end, and the direction decides the sign.
    // A credit balance gives 500 + 100 - 300 = 300, a debit balance 500 - 100 + 300 = 700.
    EXPECT_EQ(MonthStartAmount(g, 1), 300);
    EXPECT_EQ(MonthStartAmount(g, 2), 700);
    BuildBalanceSheet(sheet(), g, {.layout = 2, .year = "2024", .month = "3"});
    wb::Worksheet& ws = reread();
    EXPECT_EQ(ws.value(4, 8), "月初余额");
    // Balance rows start in sheet row 6, one lower than in the summary, because two rows are kept
    // for headings.
    EXPECT_EQ(ws.value(6, 8), "300");
    EXPECT_EQ(ws.value(7, 8), "700");
    EXPECT_EQ(ws.value(6, 9), "100");
    EXPECT_EQ(ws.value(6, 11), "500");
    EXPECT_EQ(ws.formula(8, 9), gbk::asciiUpper("=sum(I6:I7)"));
    // Both rows carry a month credit of 300, so the total is 600.
    EXPECT_EQ(ws.value(8, 10), "600");
    EXPECT_EQ(ws.value(8, 5), "　　合　　计");
    EXPECT_EQ(ws.value(1, 7), "借贷余一览表");
    EXPECT_EQ(ws.value(2, 7), "2024年3月.");
    // This layout has no groups, so the second heading row is hidden but not removed. The first
    // data row stays at 6 whatever the layout.
    EXPECT_EQ(ws.rowHeight(5), 0);
    // Layout 2 hides C and F and everything after K up to AB.
    for (int c : {3, 6, 12, 28}) EXPECT_EQ(ws.columnWidth(c), 0) << c;
    EXPECT_EQ(ws.columnWidth(11), 11.5);
    EXPECT_EQ(ws.pageSetup().orientation(), wb::Orientation::Landscape);
    EXPECT_EQ(ws.pageSetup().printTitleRows(), "$1:$5");
}

// A subtotal repeats the rows above it, so a plain sum counts every figure twice: 10 + 20 + 30 =
// 60, halved to 30. This holds only while each detail row is covered by exactly one subtotal.
TEST_F(SheetTest, SubtotalRowsHalveEverySum) {
    PlainStringGrid g = balanceGrid({{"1122", "应收账款", "甲", "借", "", "", "", "10", "", "10"},
                                     {"1122", "应收账款", "甲", "借", "", "", "", "20", "", "20"},
                                     {"", "小计", "", "借", "", "", "", "30", "", "30"}});
    BuildBalanceSheet(sheet(), g, {.layout = 1});
    wb::Worksheet& ws = reread();
    EXPECT_EQ(ws.formula(9, 9), gbk::asciiUpper("=sum(I6:I8)/2"));
    EXPECT_EQ(ws.formula(9, 10), gbk::asciiUpper("=sum(J6:J8)/2"));
    EXPECT_EQ(ws.value(9, 9), "30");
}

TEST_F(SheetTest, GroupedLayoutsWritePriceFormulasAndTheirWords) {
    // c11..c16: quantity year start, month debit, month credit, cum debit, cum credit, end.
    PlainStringGrid g = balanceGrid(
        {{"1403", "原材料", "钢", "借", "10", "", "", "", "", "10", "4", "", "", "", "", "4"}});
    BuildBalanceSheet(sheet(), g,
                      {.layout = 7,
                       .auxiliaryLevel = true,
                       .foreign = true,
                       .quantityDecimals = 3,
                       .priceDecimals = 4});
    wb::Worksheet& ws = reread();
    // The price is amount divided by quantity, 10 / 4 = 2.5. The test for a zero quantity keeps a
    // row without one from showing a division error.
    EXPECT_EQ(ws.formula(6, 9), gbk::asciiUpper("=if(H6<>0,J6 / H6,0)"));
    EXPECT_EQ(ws.value(6, 9), "2.5");
    EXPECT_EQ(ws.formula(6, 18), gbk::asciiUpper("=if(Q6<>0,S6 / Q6,0)"));
    for (int c : {8, 11, 14, 17}) {
        EXPECT_EQ(ws.value(5, c), "外币");
        EXPECT_EQ(ws.value(5, c + 1), "汇率");
        EXPECT_EQ(ws.value(5, c + 2), "金额");
    }
    EXPECT_EQ(ws.value(4, 8), "年初余额");
    EXPECT_EQ(ws.value(4, 17), "月末余额");
    // Each column of a group has its own number format: the quantity takes quantityDecimals, the
    // price priceDecimals, and the amount has two decimals.
    EXPECT_EQ(ws.numberFormat(6, 8), "#,##0.000");
    EXPECT_EQ(ws.numberFormat(6, 9), "#,##0.0000");
    EXPECT_EQ(ws.numberFormat(6, 10), "#,##0.00");
    EXPECT_EQ(ws.value(1, 9), "借贷余一览表");
    // With a single body row the sum still gets a proper range, which starts and ends on row 6.
    EXPECT_EQ(ws.formula(7, 13), gbk::asciiUpper("=sum(M6:M6)"));
    EXPECT_EQ(ws.columnWidth(19), 11.5);
    // Column 19 is the last one of the fourth group; what follows is hidden.
    EXPECT_EQ(ws.columnWidth(20), 0);
    bool merged = false;
    // The whole list is searched, so the test does not depend on the order of the merged ranges.
    // The one wanted spans columns 8 to 10 of row 4, the caption above the first group.
    for (const auto& m : ws.mergedRanges()) merged |= m == wb::RangeRef{4, 8, 4, 10};
    EXPECT_TRUE(merged);
}

TEST_F(SheetTest, ZeroCellsCanBeLeftEmpty) {
    // 格式八 for a row without quantities: the month-start quantity is 0, every price 0.
    PlainStringGrid g = balanceGrid({{"1001", "库存现金", "", "借", "100", "", "", "", "", "100"}});
    BuildBalanceSheet(sheet(), g, {.layout = 8, .auxiliaryLevel = true});
    {
        // The inner block ends this reference before the second reread replaces the workbook it
        // points into.
        wb::Worksheet& ws = reread();
        EXPECT_EQ(ws.value(6, 8), "0");     // month-start quantity
        EXPECT_EQ(ws.value(6, 9), "0");     // its price
        EXPECT_EQ(ws.value(6, 10), "100");  // month-start amount
        EXPECT_EQ(ws.value(6, 18), "0");    // month-end price
    }
    book = wb::Workbook::create();
    BuildBalanceSheet(sheet(), g, {.layout = 8, .auxiliaryLevel = true, .zeroEmpty = true});
    wb::Worksheet& ws = reread();
    for (int c = 8; c <= 19; ++c) {
        // Only the amounts at month start and month end are not zero. The month start is worked
        // out as 100 because the month has no movement.
        const bool kept = c == 10 || c == 19;
        EXPECT_EQ(ws.value(6, c).empty(), !kept) << c;
    }
    // With zeroEmpty no formula is written for a zero price, so the cell is really empty and not
    // just formatted to look so.
    EXPECT_EQ(ws.formula(6, 9), "");
}

TEST_F(SheetTest, PricesOfEveryRowFollowTheirRowWhenTheFirstIsLeftEmpty) {
    // 格式七 over three rows; the first has no quantity, so with 为０的单元格显示为空 its
    // prices are empty, while the rows below keep theirs. c5 year-start amount, c10
    // month-end amount; c11 and c16 their quantities.
    PlainStringGrid g = balanceGrid(
        {{"1001", "库存现金", "", "借", "100", "", "", "", "", "100"},
         {"1403", "原材料", "钢", "借", "30", "", "", "", "", "12", "6", "", "", "", "", "4"},
         {"1403", "原材料", "铁", "借", "7", "", "", "", "", "9", "2", "", "", "", "", "3"}});
    // The three rows land in sheet rows 6 to 8. Each price formula must name its own row, and a
    // first row without formulas must not take them away from the rows below.
    BuildBalanceSheet(sheet(), g, {.layout = 7, .auxiliaryLevel = true, .zeroEmpty = true});
    wb::Worksheet& ws = reread();
    struct Want {
        int row, col;
        // An empty string means the cell must hold no formula at all. The others are written in
        // capitals already, as the saved file returns them.
        const char* formula;
        const char* value;
    } wants[] = {
        {6, 9, "", ""},
        {6, 18, "", ""},
        {7, 9, "=IF(H7<>0,J7 / H7,0)", "5"},    // 30 / 6
        {7, 18, "=IF(Q7<>0,S7 / Q7,0)", "3"},   // 12 / 4
        {8, 9, "=IF(H8<>0,J8 / H8,0)", "3.5"},  // 7 / 2
        {8, 18, "=IF(Q8<>0,S8 / Q8,0)", "3"},   // 9 / 3
        {8, 12, "", ""},                        // no cumulative debit: 0, shown empty
    };
    for (const Want& w : wants) {
        EXPECT_EQ(ws.formula(w.row, w.col), w.formula) << w.row << "," << w.col;
        EXPECT_EQ(ws.value(w.row, w.col), w.value) << w.row << "," << w.col;
    }
}

TEST_F(SheetTest, ImportSheetCarriesTheImportsNamesAndNoSubtotals) {
    // June: c8, c9 cumulative January to June, c10 June's month end.
    PlainStringGrid g = balanceGrid({{"1122", "应收账款", "甲公司", "借", "50", "5", "1", "60",
                                      "20", "90", "2", "", "", "3", "1", "4"},
                                     {"", "小计", "", "借", "50", "5", "1", "60", "20", "90"},
                                     {"0101", "现金", "", "借", "", "", "", "", "", "7"}});
    // The sheet is meant to open the following month, so June's closing figures appear under
    // month-start names: c10 = 90 goes to column 19, and the cumulative 60 and 20 go to 13 and 16.
    // June's own movements, 5 and 1, are not what those columns take.
    BuildOpeningImportSheet(sheet(), g, {.layout = kImportLayout, .quantityDecimals = 4});
    wb::Worksheet& ws = reread();
    const std::vector<std::pair<int, std::string>> names = {
        {2, "行号"},          {4, "会计科目代码"},
        {5, "会计科目名称"},  {6, "辅助科目名称"},
        {7, "方向"},          {8, "年初数量余额"},
        {10, "年初余额"},     {11, "月初借方数量累计"},
        {13, "月初借方累计"}, {14, "月初贷方数量累计"},
        {16, "月初贷方累计"}, {17, "月初数量余额"},
        {19, "月初余额"}};
    for (const auto& [col, name] : names) EXPECT_EQ(ws.value(1, col), name) << col;
    // The columns the import does not use keep their place with an empty heading, among them those
    // where the grouped layouts have their prices.
    for (int col : {1, 3, 9, 12, 15, 18}) EXPECT_EQ(ws.value(1, col), "") << col;
    EXPECT_EQ(ws.value(2, 4), "1122");
    EXPECT_EQ(ws.value(2, 13), "60");
    EXPECT_EQ(ws.value(2, 16), "20");
    EXPECT_EQ(ws.value(2, 19), "90");
    EXPECT_EQ(ws.value(2, 11), "3");
    EXPECT_EQ(ws.value(2, 17), "4");
    EXPECT_EQ(ws.value(3, 4), "0101");  // the next row, the subtotal left out
    EXPECT_EQ(ws.value(3, 19), "7");
    // The headings and two accounts make three rows. There is no title, and neither a subtotal nor
    // a sum row that the import could mistake for an account.
    EXPECT_EQ(ws.usedRowCount(), 3);
    EXPECT_EQ(ws.numberFormat(2, 8), "#,##0.0000");
    EXPECT_EQ(ws.columnWidth(5), 20);
}

TEST(BalanceFormats, LayoutsOfferedAndChosen) {
    struct Case {
        bool aux, qty;
        size_t count;
        // The chosen item is an index from 0, so 2 stands for 格式三. Quantities alone add no
        // layouts: the count stays at 3 until the auxiliary level is on, and with both it is 10.
        int chosen;
        const char* chosenText;
    };
    for (const Case c : {Case{false, false, 3, 2, "格式三"}, Case{false, true, 3, 2, "格式三"},
                         Case{true, false, 6, 5, "格式六"}, Case{true, true, 10, 8, "格式九"}}) {
        const auto items = BalanceLayoutItems(c.aux, c.qty);
        EXPECT_EQ(items.size(), c.count);
        EXPECT_EQ(DefaultBalanceLayoutItem(c.aux, c.qty), c.chosen);
        EXPECT_EQ(items[size_t(c.chosen)], c.chosenText);
    }
    // The last of the ten items is the import sheet, not a numbered format, so the default of 8
    // stops just before it.
    EXPECT_EQ(BalanceLayoutItems(true, true).back(), "专用于导入到初始余额");
    const auto four = BalanceHeaderSample(3, true, false);
    // The size is asserted first because the lines are then read by index. A grouped layout's
    // sample has two lines more than a plain one, for its second heading row.
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0], "");
    EXPECT_EQ(four[2],
              "│行号│辅助科目│科目代码│科目名称│方向│年初余额│借方累计│贷方累计│月末余额│");
    const auto seven = BalanceHeaderSample(6, false, true);
    ASSERT_EQ(seven.size(), 6u);
    EXPECT_EQ(seven[4],
              "│号│代码│名称│科目│向│外币│汇率│金额│外币│汇率│金额│外币│汇率│金额│外币│汇率│金额│");
    // Item 9, the import sheet, has no sample and gives one empty line instead of an empty list.
    EXPECT_EQ(BalanceHeaderSample(9, false, false), std::vector<std::string>{""});
}

// ----- The export's file ---------------------------------------------------------------------

TEST_F(SheetTest, ExportNamesAreSafeAndAnExistingFileIsKeptUnlessTheUserAgrees) {
    // Characters that cannot stand in a file name, here the slash and the colon, become
    // underscores, so the title cannot lead into another folder.
    EXPECT_EQ(ExportFileNameFor(SummaryExportTitle("甲/乙:公司")), "甲_乙_公司_科目汇总表.xlsx");
    EXPECT_EQ(ExportFileNameFor(BalanceExportTitle("样例", "2024", "3")),
              "样例_2024年3月_借贷余一览表.xlsx");
    const std::string folder = tmp.dir() + "导出";
    fs::create_directories(folder);
    // Stands in for the folder dialog. The lambda refers to the local folder, so it has to be
    // taken out again before the test ends.
    SetFolderBrowser([&](const std::string&) { return folder; });
    const std::string path = folder + "/甲_乙_公司_科目汇总表.xlsx";
    // Nothing exists at the path yet, so it comes back without a question.
    EXPECT_EQ(ChooseSheetExportPath(SummaryExportTitle("甲/乙:公司")), path);
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // next call looks for it.
    std::ofstream(path) << "first";
    rec.answers = {MsgAnswer::No};
    // Answering No gives no path at all, so the caller has nothing to write to and the old file
    // stays.
    EXPECT_EQ(ChooseSheetExportPath(SummaryExportTitle("甲/乙:公司")), std::nullopt);
    EXPECT_TRUE(rec.anyContains("文件已经存在"));
    rec.answers = {MsgAnswer::Yes};
    EXPECT_EQ(ChooseSheetExportPath(SummaryExportTitle("甲/乙:公司")), path);
    // The data folder is refused; a cancelled choice is silent.
    const std::string savedData = SysDataDir;
    // The data folder is set with a trailing slash while the browser returns it without one; the
    // two must still count as the same folder.
    SysDataDir = folder + "/";
    rec.shown.clear();
    EXPECT_EQ(ChooseSheetExportPath("x"), std::nullopt);
    EXPECT_EQ(rec.lastText(), "请不要将数据导到系统所在文件夹！");
    // SysDataDir is global, so it is put back before the next check and for the tests that run
    // later.
    SysDataDir = savedData;
    // An empty string from the browser means the user cancelled.
    SetFolderBrowser([](const std::string&) { return std::string(); });
    rec.shown.clear();
    EXPECT_EQ(ChooseSheetExportPath("x"), std::nullopt);
    EXPECT_TRUE(rec.shown.empty());
    SetFolderBrowser({});
}

}  // namespace
