// The cross table's window on fixture F, driven through its controls.
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <filesystem>

#include "AnalysisWindowFixture.h"
#include "analysis/AnalysisExport.h"
#include "analysis/ui/MyScCrossTab.h"
#include "books/ui/MyDspMxAndFz.h"
#include "platform/print/Printer.h"
#include "platform/text/Number.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Workbook.h"

namespace {

// The fixture loads the cross table for one month of 2024 and finds cells by name, so the tests do
// not depend on the order of groups and accounts. Columns 0 and 1 come first, then three columns
// for each group: quantity, price and amount. Rows 0 to 2 are headings. Most expected figures are
// computed from the fixture's own voucher lines, not typed in.
class CrossTabWindowTest : public AnalysisWindowTest {
protected:
    std::unique_ptr<TfrmScCrossTab> w;
    // Year and month are set before the set is clicked, because a later change of the month
    // empties the table. Setting the current row from code is no click, so the click handler is
    // called directly.
    void open(const std::string& month) {
        bookF();
        w = std::make_unique<TfrmScCrossTab>();
        ASSERT_TRUE(showActive(*w));
        w->edtY1->setText("2024");
        w->edtM1->setText(QString::fromStdString(month));
        w->lstZT->setCurrentRow(0);
        w->lstZTClick();
    }
    vcl::TStringGrid& g() const { return *w->StringGrid1; }
    // Accounts start below the three heading rows. The result is -1 when the account is not in the
    // table.
    int rowOf(const std::string& name) const {
        for (int r = 3; r < g().rowCount(); ++r)
            if (g().cell(1, r) == name) return r;
        return -1;
    }
    // A group's name stands over its middle column, so the search starts at 3 and steps by 3, and
    // the amount is one column to the right. A name found in column 9 gives 10; that group's
    // quantity is in column 8. The result is -1 for an unknown group.
    int amountOf(const std::string& group) const {
        for (int c = 3; c < g().colCount(); c += 3)
            if (g().cell(c, 1) == group) return c + 1;
        return -1;
    }
};

TEST_F(CrossTabWindowTest, UnitsShowReceivablesAndPayablesAndTheClickNamesTheCell) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    w->rdoGrpSX->setItemIndex(4, true);  // 单位
    EXPECT_EQ(w->Table.LoadState, 4);
    EXPECT_EQ((std::vector<std::string>{g().cell(3, 1), g().cell(6, 1), g().cell(9, 1)}),
              (std::vector<std::string>{"丙公司", "甲公司", "乙公司"}));
    const int ar = rowOf("应收账款"), ap = rowOf("应付账款");
    EXPECT_EQ(g().cell(amountOf("丙公司"), ar),
              num::text15(fixture_f::ClosingOf(3, "1122", "丙公司")));
    EXPECT_EQ(g().cell(amountOf("乙公司"), ar),
              num::text15(fixture_f::ClosingOf(3, "1122", "乙公司")));
    EXPECT_EQ(g().cell(amountOf("甲公司"), ap),
              num::text15(fixture_f::ClosingOf(3, "2202", "甲公司")));
    // The cell holds the plain number and only the painted text has separators and two decimals,
    // so 1008500 is shown as 1,008,500.00. The status line below uses the plain form.
    EXPECT_EQ(w->CellText(amountOf("丙公司"), ar), QStringLiteral("1,008,500.00"));
    g().setCurrent(amountOf("丙公司"), ar);
    w->StringGrid1Click();
    EXPECT_EQ(w->Panel4->text(), QStringLiteral("应收账款－－丙公司－－月末余额金额－－1008500"));
    EXPECT_FALSE(w->lblMemo->isVisible());
}

TEST_F(CrossTabWindowTest, TheGroupPopupSwitchesOneGroup) {
    ASSERT_NO_FATAL_FAILURE(open("4"));
    w->rdoGrpSX->setItemIndex(4, true);
    const int yi = amountOf("乙公司"), ar = rowOf("应收账款");
    // The cell starts empty under the closing balance, so the credit total expected after the
    // switch cannot be a leftover of the first load.
    EXPECT_EQ(g().cell(yi, ar), "");
    const std::string others = g().cell(amountOf("丙公司"), ar);
    // Scrolls the group into view, since cellRect has to give a visible place for the press.
    g().setLeftCol(yi - 1);
    // A position away from the screen's corner makes the window's own offset count in the menu
    // point checked below.
    w->move(37, 21);
    const QRect header = g().cellRect(yi - 1, 1);
    const int mx = header.center().x(), my = header.center().y();
    w->StringGrid1MouseDown(Qt::LeftButton, {}, mx, my);
    EXPECT_EQ(w->PopupColumn, yi - 1);
    // The menu opens from the window's position and the grid's place in it, two 30-pixel
    // header rows below the press, not at the press itself.
    EXPECT_TRUE(w->GroupMenu->isVisible());
    // With a press at (100, 45) and the grid at (10, 80) in the window, the menu point is (37 +
    // 100 + 10, 21 + 45 + 80 + 60), that is (147, 206).
    EXPECT_EQ(w->GroupMenuPoint(mx, my), QPoint(37 + mx + g().x(), 21 + my + g().y() + 2 * 30));
    ASSERT_EQ(w->GroupMenu->actions().size(), 6);
    EXPECT_EQ(w->GroupMenu->actions()[3]->text(), QStringLiteral("将本组切换为：本月贷方月计数据"));
    w->GroupMenu->actions()[3]->trigger();
    // Triggering an action from code does not close an open popup, so the test closes it.
    w->GroupMenu->close();
    EXPECT_EQ(g().cell(yi, 2), "贷方月计金额");
    EXPECT_EQ(g().cell(yi, ar), num::text15(fixture_f::SumLines(4, 4, "1122", "乙公司").df));
    // The switch is local to the pressed group: the other company's figure and the window-wide
    // choice of content both stay as they were.
    EXPECT_EQ(g().cell(amountOf("丙公司"), ar), others);
    EXPECT_EQ(w->rdoGrpNR->itemIndex(), 1);
}

TEST_F(CrossTabWindowTest, GoodsDrillIntoTheLedgerOfTheCrossing) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    ASSERT_EQ(w->rdoGrpSX->itemIndex(), 1);  // 实物 at start
    ASSERT_EQ(w->rdoGrpJE_SL->itemIndex(), 1);
    const int g1 = amountOf("甲商品"), stock = rowOf("库存商品");
    const auto in = fixture_f::SumLines(1, 3, "1405", "甲商品");
    EXPECT_EQ(g().cell(g1 - 2, stock), num::text15(in.jfSL));
    // The price is expected as the debit amount divided by the debit quantity, not as a price read
    // from a voucher line.
    EXPECT_EQ(g().cell(g1 - 1, stock), num::text15(in.jf / in.jfSL));
    EXPECT_EQ(g().cell(g1, stock), num::text15(in.jf));
    g().setCurrent(g1, stock);
    w->StringGrid1Click();
    std::string code, aux, caption;
    int kind = -1;
    // The ledger's parameters are globals, read while its window is up. The handler has to be in
    // place before the double click, which blocks until that window closes.
    onModal([&](QWidget* view) {
        code = DspMxKjdm;
        aux = DspMxFzId;
        kind = DspMxKind;
        caption = vcl::control<QLabel>(view, QStringLiteral("lblKjFzmc"))->text().toStdString();
        view->close();
    });
    w->StringGrid1DblClick();
    EXPECT_EQ(code, "1405");
    EXPECT_EQ(aux, std::to_string(fixture_f::SubjectId("甲商品")));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(caption, "科目：库存商品－－甲商品");
    // A crossing without rows says so.
    w->rdoGrpSX->setItemIndex(4, true);
    // 甲公司 has a group because of its payables, so its crossing with receivables exists as a cell
    // but has no voucher lines behind it. The double click then gives a message and opens no
    // window.
    g().setCurrent(amountOf("甲公司"), rowOf("应收账款"));
    w->StringGrid1Click();
    w->StringGrid1DblClick();
    EXPECT_EQ(lastMessage(), "应收账款－－甲公司\r\r没有发生账簿数据！");
}

TEST_F(CrossTabWindowTest, ChangingTheMonthEmptiesTheTableUntilASetIsClicked) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    EXPECT_EQ(w->Table.LoadState, 4);
    // One step up takes the month from 3 to 4 and drops the loaded table, so figures of March
    // cannot stand under April. Four rows remain, the three headings and one more, and the export
    // refuses to run.
    w->UpDownM1->step(true);
    EXPECT_EQ(w->edtM1->text(), QStringLiteral("4"));
    EXPECT_EQ(w->Table.LoadState, 0);
    EXPECT_EQ(g().rowCount(), 4);
    rec.shown.clear();
    w->btnToXLSClick();
    EXPECT_EQ(lastMessage(), "没有内容！");
}

TEST_F(CrossTabWindowTest, ExportWritesTheSheetUnderTheSetsName) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    w->rdoGrpSX->setItemIndex(4, true);
    // Amounts only: quantity and price are hidden in the table and in the exported sheet.
    w->rdoGrpJE_SL->setItemIndex(0, true);
    w->btnToXLSClick();
    EXPECT_EQ(lastMessage(), "导出完毕！");
    const std::string path = exportFolder + "/测试账套_2024年3月_科目交叉查询表.xlsx";
    auto book = wb::Workbook::open(path);
    wb::Worksheet& ws = book->activeSheet();
    // Grid column c goes to sheet column c + 1 and grid row r to sheet row r + 3. The amounts in
    // grid columns 4, 7 and 10 are thus read from 5, 8 and 11, and the first account, in grid row
    // 3, from sheet row 6.
    EXPECT_EQ(ws.value(6, 5), num::text15(fixture_f::ClosingOf(3, "1122", "丙公司")));
    EXPECT_EQ(ws.value(6, 11), num::text15(fixture_f::ClosingOf(3, "1122", "乙公司")));
    EXPECT_EQ(ws.value(7, 8), num::text15(fixture_f::ClosingOf(3, "2202", "甲公司")));
    // Quantity and price columns are written with width 0 and not left out, so the amounts keep
    // their places.
    for (int c : {3, 4, 6, 7, 9, 10}) EXPECT_EQ(ws.columnWidth(c), 0) << c;
    EXPECT_EQ(ws.mergedRanges().size(), 3u);
}

TEST_F(CrossTabWindowTest, EightyThreeGroupsAreRefusedForExportEightyTwoPass) {
    bookF();
    for (int n : {82, 83}) {
        // Removes the departments and the voucher of the round before; otherwise the second round
        // would have 82 + 83 groups.
        f.exec("delete from fzkmGL where bh = 6");
        f.exec("delete from pzGL where pzh = 99");
        for (int i = 0; i < n; ++i) {
            // Each department gets one voucher line of 1, which is enough to make it a group. Its
            // id is taken by lastInsertId before the voucher line is inserted and becomes that
            // line's fzdm1.
            f.exec("insert into fzkmGL (bh, mc, py, sx) values (6, ?, 'bm', 6)",
                   {"部门" + std::to_string(100 + i)});
            f.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfJE, kjsx) "
                "values (2024, 3, 1, 99, ?, 'x', '5602006', ?, 1, 6)",
                {i + 1, f.lastInsertId()});
        }
        w = std::make_unique<TfrmScCrossTab>();
        ASSERT_TRUE(showActive(*w));
        w->edtY1->setText("2024");
        w->edtM1->setText("3");
        w->rdoGrpSX->setItemIndex(3);
        w->lstZT->setCurrentRow(0);
        w->lstZTClick();
        // Two leading columns and three for each group: 248 columns for 82 groups, 251 for 83.
        EXPECT_EQ(g().colCount(), 3 * n + 2);
        rec.shown.clear();
        w->btnToXLSClick();
        EXPECT_EQ(lastMessage(), n == 83 ? std::string(CrossTooWideMessage) : "导出完毕！") << n;
        w.reset();
    }
}

TEST_F(CrossTabWindowTest, PreviewShowsTheSheetsPageOnlyWithAPrinter) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    w->rdoGrpSX->setItemIndex(4, true);  // 单位
    w->rdoGrpJE_SL->setItemIndex(0, true);
    struct Case {
        bool printer;
        const char* message;
    };
    for (const Case& c : {Case{false, AnalysisNeedPrinterMessage}, Case{true, ""}}) {
        prn::overrideSystemPrinters({}, c.printer);
        std::string shownPdf;
        std::vector<std::vector<std::string>> launched;
        SetPdfPreviewHandler([&](const std::string& pdf, const std::string&) { shownPdf = pdf; });
        // Records the command and reports success, so no outside program starts during the test.
        SetProgramLauncher([&](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return true;
        });
        rec.shown.clear();
        w->btnPrint->click();
        // The handlers hold references to variables of this round, so they are removed before the
        // round ends. Doing it ahead of the checks also covers the early ways out by continue and
        // ASSERT.
        SetPdfPreviewHandler({});
        SetProgramLauncher({});
        prn::clearSystemPrintersOverride();
        EXPECT_EQ(lastMessage(), c.message) << c.printer;
        if (!c.printer) {
            EXPECT_TRUE(shownPdf.empty() && launched.empty());
            continue;
        }
        if (!wb::libreOfficeAvailable()) {
            // Without the converter the workbook goes to the spreadsheet program.
            EXPECT_EQ(launched.size(), 1u);
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(shownPdf)) << shownPdf;
        QPdfDocument doc;
        ASSERT_EQ(doc.load(QString::fromStdString(shownPdf)), QPdfDocument::Error::None);
        ASSERT_EQ(doc.pageCount(), 1);
        // Text taken from a PDF has line breaks and uneven gaps; simplified() turns each run of
        // white space into one space.
        const std::string page = doc.getAllText(0).text().simplified().toStdString();
        // F's March lines: V3 debits 丙公司 1,008,500 and 乙公司 1,000,000, V2 credits
        // 甲公司 250,000; the sheet shows them in its money format.
        ASSERT_EQ(fixture_f::ClosingOf(3, "1122", "丙公司"), 1008500);
        ASSERT_EQ(fixture_f::ClosingOf(3, "1122", "乙公司"), 1000000);
        ASSERT_EQ(fixture_f::ClosingOf(3, "2202", "甲公司"), 250000);
        // The formatted amounts repeat the three figures asserted just above. If the fixture's
        // bookings change, those asserts stop the test before this search can mislead.
        for (const char* part :
             {"科目交叉查询表", "账套名称：测试账套", "2024年3月.", "应收账款", "应付账款",
              "丙公司", "甲公司", "乙公司", "1,008,500.00", "1,000,000.00", "250,000.00"})
            EXPECT_NE(page.find(part), std::string::npos) << part << " in " << page;
    }
}

TEST_F(CrossTabWindowTest, PreviewClearsTheStatusLineAndShowsTheBusyLabelMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(open("3"));
    w->rdoGrpSX->setItemIndex(4, true);  // 单位
    // A click on a figure names it in the status line.
    QTest::mouseClick(g().viewport(), Qt::LeftButton, {},
                      g().cellRect(amountOf("丙公司"), rowOf("应收账款")).center());
    ASSERT_EQ(w->Panel4->text().toStdString(), "应收账款－－丙公司－－月末余额金额－－1008500");
    ASSERT_FALSE(w->lblLoading->isVisible());
    prn::overrideSystemPrinters({}, true);
    int previews = 0;
    bool busy = false;
    // Starts as a text the window would not show, so an empty status can only have been read
    // during the preview.
    QString status = QStringLiteral("?");
    // Both ways out of the preview call this, the PDF viewer and the spreadsheet program, so the
    // test works with or without the converter. The label and the status line are sampled from
    // inside the call, while the window is still busy.
    auto whilePreviewing = [&] {
        ++previews;
        busy = w->lblLoading->isVisible();
        status = w->Panel4->text();
    };
    SetPdfPreviewHandler([&](const std::string&, const std::string&) { whilePreviewing(); });
    SetProgramLauncher([&](const std::vector<std::string>&, std::string*) {
        whilePreviewing();
        return true;
    });
    QTest::mouseClick(w->btnPrint, Qt::LeftButton);
    SetPdfPreviewHandler({});
    SetProgramLauncher({});
    prn::clearSystemPrintersOverride();
    ASSERT_EQ(previews, 1) << lastMessage();
    EXPECT_TRUE(busy);
    EXPECT_EQ(status.toStdString(), "");
    EXPECT_FALSE(w->lblLoading->isVisible());  // gone once the preview is up
}

// Fixture F's set and two empty ones, 空甲 and 空乙: pressed on 空乙, slid up to 测试账套 and let
// go there after 空甲 was clicked: 测试账套's table is shown, and written under its name.
TEST_F(CrossTabWindowTest, ASlippedClickShowsTheSetLetGoOn) {
    bookF();
    db::Database sys(SysDataDir + "cwSys.mdb");
    for (const char* name : {"空甲", "空乙"}) {
        sys.exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "pause, IsSelect, bbMode) values (?, 'tmp.mdb', '4333', 2024, 3, 2024, 4, '某某', 0, "
            "0, 82)",
            {std::string(name)});
        // The database file is named after the row's id, which is known only after the insert, so
        // the row is written with a temporary name and then updated. The copied template has no
        // vouchers.
        const int64_t id = sys.lastInsertId();
        const std::string file = "cw" + std::to_string(id) + ".mdb";
        sys.exec("update ztGL set dbname = ? where id = ?", {file, id});
        std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + file);
    }
    w = std::make_unique<TfrmScCrossTab>();
    ASSERT_TRUE(showActive(*w));
    w->edtY1->setText("2024");
    w->edtM1->setText("3");
    ASSERT_EQ(w->lstZT->count(), 3);
    ClickListItem(w->lstZT, 1);
    ASSERT_TRUE(w->Panel3->text().startsWith(QStringLiteral("空甲(")));
    // Pressed on row 2, released on row 0, with row 1 chosen before. The title, the table and the
    // export must all follow the row of the release.
    SlipListClick(w->lstZT, 2, 0);
    EXPECT_TRUE(w->Panel3->text().startsWith(QStringLiteral("测试账套(")))
        << w->Panel3->text().toStdString();
    EXPECT_EQ(w->Table.LoadState, 4);
    rec.shown.clear();
    QTest::mouseClick(w->btnToXLS, Qt::LeftButton);
    EXPECT_EQ(lastMessage(), "导出完毕！");
    auto book = wb::Workbook::open(exportFolder + "/测试账套_2024年3月_科目交叉查询表.xlsx");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->activeSheet().value(3, 2), "账套名称：测试账套");
}

}  // namespace
