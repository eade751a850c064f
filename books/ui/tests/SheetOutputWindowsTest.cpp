// The formatted workbooks from their windows, driven as the user drives them: 科目汇总表's
// preview (a PDF of the sheet, the spreadsheet application kept until the window closes)
// and export (safe name, the question before a file is replaced); the balance table's
// 格式设置 (the layouts offered by level, the decimals refused) and its export; and the
// multi-column ledger 多栏明细账: the list, the start month, the rows, the analysis side
// and order without a query, the refusals and the export.
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BooksWindowFixture.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyScJd2.h"
#include "books/ui/MyScJdy2.h"
#include "books/ui/MyScJdy2Set.h"
#include "books/ui/MyScMx3.h"
#include "core/ui/MyFit2Screen.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/print/Printer.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Workbook.h"
#include "shell/ui/MyPdfPreview.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SheetWindows : public BooksWindowTest {
protected:
    db::Database d;
    void book(const std::string& setName) {
        d = addSet({.mc = setName, .fax = "default"});
        account(d, "1001", "库存现金");
        account(d, "6602", "管理费用", 0, 0, false);
        account(d, "660201", "工资");
        account(d, "660202", "办公费");
        account(d, "660203", "差旅费");
        line(d, {.month = 3, .pzh = 1, .xh = 1, .zy = "报销", .kjdm = "660201", .jfJE = 100});
        line(d, {.month = 3, .pzh = 1, .xh = 2, .zy = "报销", .kjdm = "660202", .jfJE = 50});
        line(d, {.month = 3, .pzh = 1, .xh = 3, .zy = "报销", .kjdm = "1001", .dfJE = 150});
        line(d, {.month = 3, .pzh = 2, .xh = 1, .zy = "备用金", .kjdm = "1001", .jfJE = 200.5});
        line(d, {.month = 3, .pzh = 2, .xh = 2, .zy = "备用金", .kjdm = "660201", .dfJE = 200.5});
    }
    std::unique_ptr<wb::Workbook> exported(const std::string& name) {
        const std::string path = exportFolder + "/" + name;
        EXPECT_TRUE(fs::exists(path)) << name;
        return fs::exists(path) ? wb::Workbook::open(path) : nullptr;
    }
};

// ----- 科目汇总表 ---------------------------------------------------------------------------

TEST_F(SheetWindows, SummaryPreviewShowsThePagesAndExportAsksBeforeReplacing) {
    book("甲/乙:公司");
    TfrmScJd2 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2024"));
    w.rdoMX->click();
    w.lstZTClick();
    ASSERT_EQ(w.StringGrid1->rowCount(), 4);  // 3 body rows
    w.btnToXLS->click();
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    EXPECT_FALSE(w.ExcelApp) << "an export releases the application";
    auto first = exported("甲_乙_公司_科目汇总表.xlsx");
    ASSERT_TRUE(first);
    wb::Worksheet& ws = first->activeSheet();
    EXPECT_EQ(ws.value(4, 5), "科目代码");
    EXPECT_EQ(ws.value(5, 5), "1001");
    EXPECT_EQ(ws.value(8, 6), "　　合　　计");
    EXPECT_EQ(ws.formula(8, 8), "=SUM(H5:H7)");
    EXPECT_EQ(ws.value(8, 8), "350.5");
    EXPECT_EQ(ws.value(8, 9), "350.5");
    EXPECT_EQ(ws.value(2, 6), "2024年1月－－12月；凭证数：2；附件数：2");
    EXPECT_EQ(ws.columnWidth(7), 0);
    EXPECT_EQ(ws.value(1, 6), "科目汇总表");

    // A second export asks; No keeps the first file as it was.
    const std::string path = exportFolder + "/甲_乙_公司_科目汇总表.xlsx";
    const std::string before = bytesOf(path);
    rec.shown.clear();
    rec.answers = {MsgAnswer::No};
    w.btnToXLS->click();
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_NE(rec.shown[0].text.find("文件已经存在"), std::string::npos);
    EXPECT_EQ(bytesOf(path), before);
    rec.answers.clear();

    // The preview: the sheet's pages, the application kept until the window closes.
    std::string shownPdf;
    std::vector<std::vector<std::string>> launched;
    SetPdfPreviewHandler([&](const std::string& pdf, const std::string&) { shownPdf = pdf; });
    SetProgramLauncher([&](const std::vector<std::string>& argv, std::string*) {
        launched.push_back(argv);
        return true;
    });
    w.btnPrint->click();
    SetPdfPreviewHandler({});
    SetProgramLauncher({});
    EXPECT_TRUE(!shownPdf.empty() || !launched.empty()) << rec.lastText();
    if (!shownPdf.empty()) {
        EXPECT_EQ(fs::path(shownPdf).extension(), ".pdf");
    }
    ASSERT_TRUE(w.ExcelApp);
    EXPECT_TRUE(w.ExcelApp->activeWorkbook().saved());
    EXPECT_FALSE(w.lblLoading->isVisible());

    w.close();
    EXPECT_FALSE(w.ExcelApp);
}

// ----- 科目借贷余一览表 ------------------------------------------------------------------------

TEST_F(SheetWindows, FormatWindowOffersTheLayoutsOfTheLevel) {
    book("样例");
    TfrmScJdy2 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("3"));
    struct Case {
        QRadioButton* level;
        bool quantities;
        int count, chosen;
        bool panel;
    };
    for (const Case& c : {Case{w.rdoZZ, false, 3, 2, false}, Case{w.rdoFZ, false, 6, 5, false},
                          Case{w.rdoFZ, true, 10, 8, true}}) {
        c.level->click();
        w.chkDspALL->setChecked(c.quantities);
        w.lstZTClick();
        int count = 0, chosen = -1;
        bool panel = false;
        QString sample;
        onModal([&](QWidget* f) {
            auto* set = static_cast<TfrmScJdy2Set*>(f);
            count = set->rdoGrpGS->count();
            chosen = set->rdoGrpGS->itemIndex();
            panel = set->Panel1->isVisibleTo(set);
            sample = set->Memo1->toPlainText();
            set->btnNO->click();
        });
        w.btnPrint->click();
        SCOPED_TRACE(c.count);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(panel, c.panel);
        EXPECT_TRUE(sample.contains(QStringLiteral("行号")) ||
                    sample.contains(QStringLiteral("│行│")));
        EXPECT_EQ(JdySetOK, 0);
        EXPECT_FALSE(w.ExcelApp) << "退出 builds nothing";
    }
    // Decimals outside 2..4 are refused and the field keeps the focus.
    ASSERT_TRUE(frmScJdy2Set);
    frmScJdy2Set->show();
    ASSERT_TRUE(showActive(*frmScJdy2Set));
    frmScJdy2Set->edtDot_SL->setFocus();
    frmScJdy2Set->edtDot_SL->setText(QStringLiteral("5"));
    rec.shown.clear();
    frmScJdy2Set->edtDot_DJ->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[小数位数]越界，应在：[2]与[4]之间！");
    EXPECT_EQ(QApplication::focusWidget(), frmScJdy2Set->edtDot_SL);
    frmScJdy2Set->edtDot_SL->setText(QStringLiteral("2"));
    frmScJdy2Set->hide();
}

TEST_F(SheetWindows, BalanceExportInTheChosenLayout) {
    book("样例");
    TfrmScJdy2 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("3"));
    w.rdoMX->click();
    w.lstZTClick();
    onModal([](QWidget* f) {
        auto* set = static_cast<TfrmScJdy2Set*>(f);
        set->rdoGrpGS->setItemIndex(1, true);  // 格式二
        set->edtTitle->setText(QStringLiteral("余额表"));
        set->btnYes->click();
    });
    w.btnToXLS->click();
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    auto out = exported("样例_2024年3月_借贷余一览表.xlsx");
    ASSERT_TRUE(out);
    wb::Worksheet& ws = out->activeSheet();
    EXPECT_EQ(ws.value(1, 7), "余额表");
    EXPECT_EQ(ws.value(4, 8), "月初余额");
    EXPECT_EQ(ws.value(6, 4), "1001");
    EXPECT_EQ(ws.value(6, 9), "200.5");  // month debit
    EXPECT_EQ(ws.value(6, 8), "0");      // month start: 50.5 - 200.5 + 150
    EXPECT_EQ(ws.value(6, 11), "50.5");  // month end
    EXPECT_EQ(ws.value(3, 2), "单位名称：某某有限公司");
    // The format window keeps its title for the next use.
    ASSERT_TRUE(frmScJdy2Set);
    EXPECT_EQ(frmScJdy2Set->edtTitle->text(), QStringLiteral("余额表"));
}

// The balance table exported as the user clicks: the hint "正在导出数据，请稍候......" shows
// while the sheet is written and is gone when the user is told how it ended, "导出完毕！" or
// "导出失败！" (a folder standing where the file goes); no message shows over it.
TEST_F(SheetWindows, TheExportHintGoesWhenTheExportEnds) {
    book("样例");
    TfrmScJdy2 w;
    ASSERT_TRUE(showActive(w));
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("3"));
    w.rdoMX->click();
    QTest::mouseClick(w.lstZT->viewport(), Qt::LeftButton, {},
                      w.lstZT->visualItemRect(w.lstZT->item(0)).center());
    ASSERT_GT(w.StringGrid1->rowCount(), 2);
    // What the user reads on each message, and whether the hint stood under it.
    struct HintUnderMessages : MessageSink {
        QLabel* hint = nullptr;
        MessageSink* next = nullptr;
        std::vector<std::string> seen;
        MsgAnswer show(const std::string& title, const std::string& text,
                       MsgButtons buttons) override {
            seen.push_back(text.substr(0, text.find('\n')) +
                           (hint->isVisible() ? " over the hint" : ""));
            return next->show(title, text, buttons);
        }
    } messages;
    messages.hint = w.lblLoading;
    messages.next = &rec;
    ScopedMessageSink watching(messages);
    // Whether the hint was shown on the way.
    struct Shown : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override {
            seen = seen || e->type() == QEvent::Show;
            return false;
        }
    } shown;
    w.lblLoading->installEventFilter(&shown);
    const std::string file = exportFolder + "/样例_2024年3月_借贷余一览表.xlsx";
    const struct {
        const char* what;
        bool folderInTheWay;
        std::string said;
    } cases[] = {
        {"exported", false, "导出完毕！"},
        {"failed", true, "导出失败！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        if (c.folderInTheWay) fs::create_directory(file);
        messages.seen.clear();
        shown.seen = false;
        onModal([](QWidget* f) {
            QTest::mouseClick(static_cast<TfrmScJdy2Set*>(f)->btnYes, Qt::LeftButton);
        });
        QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
        EXPECT_TRUE(shown.seen) << "the hint showed while the sheet was written";
        ASSERT_FALSE(messages.seen.empty());
        EXPECT_EQ(messages.seen.back(), c.said);
        for (const std::string& m : messages.seen)
            EXPECT_EQ(m.find("over the hint"), std::string::npos) << m;
        EXPECT_FALSE(w.lblLoading->isVisible());
    }
    fs::remove_all(file);
}

TEST_F(SheetWindows, BalancePreviewAsTheUserClicksShowsTheTableOnOnePageAndPrintsItToPdf) {
    if (!wb::libreOfficeAvailable()) GTEST_SKIP() << "the preview's PDF is made by LibreOffice";
    book("样例");
    prn::overrideSystemPrinters({});
    prn::setPdfFolder(QString::fromStdString(root + "pdf"));
    TfrmScJdy2 w;
    ASSERT_TRUE(showActive(w));
    // The period typed, the set clicked in the list: the table of 辅助科目 with quantities.
    QTest::mouseClick(w.edtY1, Qt::LeftButton);
    QTest::keyClick(w.edtY1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.edtY1, QStringLiteral("2024"));
    QTest::keyClick(w.edtY1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.edtM1);
    QTest::keyClicks(w.edtM1, QStringLiteral("3"));
    ASSERT_EQ(w.edtM1->text(), QStringLiteral("3"));
    const QRect first = w.lstZT->visualItemRect(w.lstZT->item(0));
    QTest::mouseClick(w.lstZT->viewport(), Qt::LeftButton, {}, first.center());
    const int rows = w.StringGrid1->rowCount() - 1;
    ASSERT_EQ(rows, 3) << "1001, 660201 and 660202 on screen";
    // The month looked at again and left as it was: the table stays, and 预览及打印 takes it.
    QTest::mouseClick(w.edtM1, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w.edtM1);
    int shownRows = -1;
    onModal([&](QWidget* f) {
        shownRows = w.StringGrid1->rowCount() - 1;
        auto* set = static_cast<TfrmScJdy2Set*>(f);
        set->rdoGrpGS->setItemIndex(8, true);  // 格式九: 21 figure columns, the widest
        QTest::mouseClick(set->btnYes, Qt::LeftButton);
    });
    std::string pdf, title;
    SetPdfPreviewHandler([&](const std::string& file, const std::string& shownAs) {
        title = shownAs;
        pdf = dir.dir() + "preview.pdf";
        fs::copy_file(file, pdf);
    });
    rec.shown.clear();
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    SetPdfPreviewHandler({});
    EXPECT_EQ(shownRows, rows);
    EXPECT_FALSE(saw(kTooFewToExportText));
    ASSERT_FALSE(pdf.empty()) << rec.lastText();
    EXPECT_EQ(title, "样例_2024年3月_借贷余一览表");
    // Read back: one page, the title and every column on it.
    QPdfDocument doc;
    ASSERT_EQ(doc.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), 1);
    const QString page = doc.getAllText(0).text().simplified();
    for (const char* text :
         {"借贷余一览表", "单位名称：某某有限公司", "行号", "科目代码", "年初余额", "月初余额",
          "借方月计", "贷方月计", "借方累计", "贷方累计", "月末余额", "1001", "660202", "合"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << page.toStdString();
    // The preview window itself: titled after the table, its 打印 to "PDF 文件" writes the
    // pages as one file and names it.
    w.close();
    TfrmPdfPreview preview;
    ASSERT_TRUE(preview.loadFile(QString::fromStdString(pdf), QString::fromStdString(title)));
    EXPECT_EQ(preview.windowTitle(), QString::fromStdString(title));
    ASSERT_TRUE(showActive(preview));
    onModal([](QWidget* setup) {
        EXPECT_EQ(setup->objectName(), QStringLiteral("PrinterSetupDialog1"));
        vcl::control<QPushButton>(setup, QStringLiteral("btnOK"))->click();
    });
    rec.shown.clear();
    QTest::mouseClick(preview.btnPrint, Qt::LeftButton);
    const std::string written = root + "pdf/样例_2024年3月_借贷余一览表.pdf";
    EXPECT_EQ(rec.lastText(), PdfWrittenMessage(written));
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(bytesOf(written), bytesOf(pdf));
    prn::clearSystemPrintersOverride();
}

// ----- 多栏明细账 ------------------------------------------------------------------------------

class MultiColumnWindow : public SheetWindows {
protected:
    static void clickSubject(TfrmScMx3& w, const std::string& code) {
        w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, code));
        w.chkLstKjdmClick();
    }
    static void show(TfrmScMx3& w) {
        w.show();
        w.edtY1->setText(QStringLiteral("2024"));
    }
};

TEST_F(MultiColumnWindow, TheTileOpensItByClassName) {
    RegisterBooksWindows();
    EXPECT_TRUE(vcl::isWindowClassRegistered(QStringLiteral("TfrmScMx3")));
    book("样例");
    std::unique_ptr<QWidget> w(vcl::createWindow(QStringLiteral("TfrmScMx3")));
    ASSERT_TRUE(dynamic_cast<TfrmScMx3*>(w.get()));
    EXPECT_EQ(static_cast<TfrmScMx3*>(w.get())->lblTitle->text(), QStringLiteral("多 栏 明 细 账"));
}

TEST_F(MultiColumnWindow, ASetWithoutParentSubjectsSaysSo) {
    d = addSet({.mc = "平账套", .fax = "default"});
    account(d, "1001", "库存现金");
    TfrmScMx3 w;
    w.show();
    EXPECT_EQ(w.chkLstKjdm->count(), 0);
    EXPECT_EQ(
        rec.lastText().rfind("本账套没有多栏账！\r\r因为本账套的所有会计科目均无下级科目！", 0),
        0u);
}

TEST_F(MultiColumnWindow, RowsSidesAndOrderAsTheUserClicks) {
    book("样例");
    TfrmScMx3 w;
    show(w);
    ASSERT_EQ(w.chkLstKjdm->count(), 1);
    EXPECT_EQ(w.chkLstKjdm->item(0)->text(),
              QString::fromStdString("6602" + std::string(12, ' ') + "管理费用"));
    clickSubject(w, "6602");
    EXPECT_EQ(w.lblYeFx->text(), QStringLiteral("余额方向：借方"));
    EXPECT_EQ(w.StringGrid1->colCount(), 14);  // 差旅费 unused: two children
    const auto rows = rowsOf(w.StringGrid1, 4, 13);
    const auto at = std::find(rows.begin(), rows.end(), "1|1|报销|150|0|150|100|50|0|0");
    ASSERT_NE(at, rows.end()) << rows.size();
    ASSERT_NE(at + 1, rows.end());
    EXPECT_EQ(at[1], "2|1|备用金|0|200.5|-50.5|0||200.5|");
    const size_t voucherRow = size_t(at - rows.begin()) + 1;
    const int runs = w.QueryRuns;

    // 借方: the credit block hidden and the debit headings plain; no query.
    w.rdoFX->setItemIndex(0, true);
    EXPECT_EQ(w.StringGrid1->cell(10, 0), "工资");
    EXPECT_EQ(w.StringGrid1->cell(11, 0), "办公费");
    EXPECT_FALSE(w.StringGrid1->isColVisible(12));
    EXPECT_TRUE(w.StringGrid1->isColVisible(10));
    // By name: 办公费 moves into column 10, still without a query.
    w.rdoSort->setItemIndex(1, true);
    EXPECT_EQ(w.StringGrid1->cell(10, 0), "办公费");
    EXPECT_EQ(w.StringGrid1->cell(11, 0), "工资");
    EXPECT_EQ(rowsOf(w.StringGrid1, 10, 11)[voucherRow - 1], "50|100");
    EXPECT_EQ(w.QueryRuns, runs);
    // The lock keeps 行号 to 摘要 in place and hides 日 and 附件数.
    w.chkLockToZY->click();
    EXPECT_EQ(w.StringGrid1->fixedCols(), 7);
    EXPECT_FALSE(w.StringGrid1->isColVisible(3));
}

TEST_F(MultiColumnWindow, TheGridKeepsItsPlaceWhileALedgerLoads) {
    // The loading line below the grid shows and hides during the click; a status line
    // that grew and shrank with it laid the grid out twice on every click.
    book("样例");
    TfrmScMx3 w;
    show(w);
    QApplication::processEvents();
    struct ResizeCounter : QObject {
        int resizes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize) ++resizes;
            return false;
        }
    } counter;
    const QRect before = w.StringGrid1->geometry();
    w.StringGrid1->installEventFilter(&counter);
    clickSubject(w, "6602");
    QApplication::processEvents();
    w.StringGrid1->removeEventFilter(&counter);
    EXPECT_GT(w.StringGrid1->rowCount(), 2);
    EXPECT_FALSE(w.lblLoading->isVisible());
    EXPECT_EQ(counter.resizes, 0);
    EXPECT_EQ(w.StringGrid1->geometry(), before);
}

// On a 1920 x 1080 screen fitted whole (1.875 across, 1.40625 down), by hand: 摘要's 200
// becomes 375, an analysis column's 100 becomes 187, rows of 35 become 49. A click on a
// subject fits the grid once, and a change of side fits only the columns it laid out again.
TEST_F(MultiColumnWindow, AnEnlargedScreenScalesTheGridOnceClickAfterClick) {
    book("样例");
    ScreenFitEnabled = true;
    KeepAspect43 = false;
    EnlargePercent = 300;
    ComputeScreenFactors(1920, 1080);
    struct Restore {
        ~Restore() {
            ScreenFitEnabled = false;
            ComputeScreenFactors(1024, 768);
        }
    } restore;
    TfrmScMx3 w;
    show(w);
    auto expectFitted = [&](const char* when) {
        const vcl::TStringGrid& g = *w.StringGrid1;
        EXPECT_EQ(g.colWidth(6), 375) << when;
        EXPECT_EQ(g.colWidth(10), 187) << when;
        EXPECT_EQ(g.rowHeight(0), 49) << when;
        EXPECT_EQ(g.rowHeight(1), 49) << when;
    };
    clickSubject(w, "6602");
    expectFitted("first click");
    clickSubject(w, "6602");
    expectFitted("second click");
    w.rdoFX->setItemIndex(0, true);
    w.rdoFX->setItemIndex(2, true);
    EXPECT_EQ(w.StringGrid1->colWidth(13), 187);  // a credit column, hidden and shown again
    expectFitted("after the sides");
}

TEST_F(MultiColumnWindow, StartMonthIsAlwaysOne) {
    book("样例");
    TfrmScMx3 w;
    show(w);
    ASSERT_TRUE(showActive(w));
    w.edtM1->setFocus();
    w.edtM1->setText(QStringLiteral("3"));
    w.edtM2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[起始月] 必须是 1，否则多栏账数据可能会不正确！");
    EXPECT_EQ(w.edtM1->text(), QStringLiteral("1"));
}

TEST_F(MultiColumnWindow, PreviewAndExportNeedASubjectAndRows) {
    book("样例");
    TfrmScMx3 w;
    show(w);
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), "请点击选择[不是勾选]一个科目！");
    clickSubject(w, "6602");
    w.btnToXLS->click();
    EXPECT_EQ(rec.lastText(), "导出完毕！");
    auto out = exported("样例_多栏明细账_6602管理费用.xlsx");
    ASSERT_TRUE(out);
    wb::Worksheet& ws = out->activeSheet();
    EXPECT_EQ(ws.value(3, 9), "会计科目：6602   管理费用");
    EXPECT_EQ(ws.value(4, 12), "借方分析");
    EXPECT_EQ(ws.value(4, 14), "贷方分析");
    EXPECT_EQ(ws.value(5, 12), "工资");
    int voucher = 6;
    while (voucher < 12 && ws.value(voucher, 8) != "报销") ++voucher;
    EXPECT_EQ(ws.value(voucher, 9), "150");
    EXPECT_EQ(ws.value(voucher, 12), "100");
    // A year without rows: nothing to print.
    w.edtY1->setText(QStringLiteral("2023"));
    clickSubject(w, "6602");
    rec.shown.clear();
    w.btnPrintClick();
    EXPECT_EQ(
        rec.lastText(),
        "没有内容！注意操作顺序：\r\r1)输入年、起止月份后；\r2)还须再点击选择[不是勾选]一个科目");
    EXPECT_FALSE(w.ExcelApp);
}

}  // namespace
