// The ledger print settings and their preview, driven as a user does: stepping through
// accounts and pages, printing from the preview and drawing for the screen again, the
// saved settings and the defaults, the refusals, the PDF runs read back page by page, and
// the way a new user goes from the general ledger and from the journal.
#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "PrintWindowFixture.h"
#include "books/LedgerPrint.h"
#include "books/ui/MyScRjz2.h"
#include "books/ui/MyScZz2.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Keys.h"
#include "printexport/ledgerprint/LedgerPrintEngine.h"
#include "printexport/ui/MyPreviewZB.h"
#include "printexport/ui/MyPrintZBSet.h"
#include "printexport/ui/PainterCanvas.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/RealPointer.h"

namespace {

class LedgerPrintWindow : public PrintWindowTest {
protected:
    void TearDown() override {
        delete frmPrintZBSet;
        CloseLedgerPrintData();
        ClearLedgerPrintState();
        PrintWindowTest::TearDown();
    }
    // N March lines of one account in voucher Pzh, 10 each on the debit side, each with a
    // summary of its own (the detail ledger merges a voucher's lines of one summary).
    static void lines(const db::Database& d, const std::string& kjdm, int pzh, int n) {
        for (int i = 1; i <= n; ++i)
            d.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, "
                "zdRen) values (2024, 3, 8, ?, ?, 1, ?, ?, 10, 0, '张三')",
                {pzh, i, "收款" + std::to_string(i), kjdm});
    }
    // The settings window as a detail-ledger window makes it for Codes, shown (not modally).
    TfrmPrintZBSet* open(const std::vector<std::pair<std::string, std::string>>& accounts,
                         const std::string& m1 = "1", const std::string& m2 = "12") {
        LedgerPrintJob job;
        job.kind = LedgerPrintKind::Detail;
        job.dbName = dbName;
        job.setName = "甲账套";
        job.unitName = "某某有限公司";
        for (const auto& [code, name] : accounts) job.accounts.push_back({code, name, 0});
        SetLedgerPrintState(job);
        auto* w =
            dynamic_cast<TfrmPrintZBSet*>(vcl::createWindow(QStringLiteral("TfrmPrintZBSet")));
        EXPECT_NE(w, nullptr);
        w->SetLedgerPeriod("2024", m1, m2);
        w->show();
        return w;
    }
    void reshow(TfrmPrintZBSet* w) {
        w->hide();
        w->show();
    }
    std::string iniText() const {
        std::ifstream in(root + "cw.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string labels() {
        return frmPreviewZB_top->lblKmNO->text().toStdString() + " " +
               frmPreviewZB_top->lblPgNO->text().toStdString();
    }
};

TEST_F(LedgerPrintWindow, ThePreviewStepsThroughAccountsAndPages) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 10);  // 10 lines, 月计, 累计: 12 rows, 3 pages of 5
    lines(d, "6001", 2, 3);   // 5 rows, 1 page
    TfrmPrintZBSet* w =
        open({{"1001", "库存现金"}, {"1002", "银行存款"}, {"6001", "主营业务收入"}});
    w->edtLnsPerPg->setText(QStringLiteral("5"));
    w->chkAddTo12LJ->setChecked(false);
    w->btnOK->click();
    ASSERT_NE(frmPreviewZB_top, nullptr);
    ASSERT_NE(frmPreviewZB_body, nullptr);
    EXPECT_EQ(frmPreviewZB_body->parentWidget(), w);
    EXPECT_EQ(frmPreviewZB_top->parentWidget(), w);
    EXPECT_EQ(frmPreviewZB_body->windowTitle(),
              QStringLiteral("【预览与实际打印的效果略有不同，请以实际打印为准！】"));
    EXPECT_TRUE(frmPreviewZB_top->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(labels(), "科目：第1个，共3个 当前科目的页码：1/3");
    // The toolbar's texts whole (it is made here, not by the registry the layout test walks).
    EXPECT_EQ(DescribeOffenders(CheckLayout(frmPreviewZB_top)), "");
    struct Step {
        QPushButton* TfrmPreviewZB_top::*button;
        const char* shown;
    } steps[] = {
        {&TfrmPreviewZB_top::btnPreKm, "科目：第1个，共3个 当前科目的页码：1/3"},
        {&TfrmPreviewZB_top::btnPrePg, "科目：第1个，共3个 当前科目的页码：1/3"},
        {&TfrmPreviewZB_top::btnNextPg, "科目：第1个，共3个 当前科目的页码：2/3"},
        {&TfrmPreviewZB_top::btnLastPg, "科目：第1个，共3个 当前科目的页码：3/3"},
        {&TfrmPreviewZB_top::btnNextPg, "科目：第1个，共3个 当前科目的页码：3/3"},
        {&TfrmPreviewZB_top::btnFirstPg, "科目：第1个，共3个 当前科目的页码：1/3"},
        {&TfrmPreviewZB_top::btnNextKm, "科目：第2个，共3个 当前科目的页码：1/0"},
        {&TfrmPreviewZB_top::btnLastKm, "科目：第3个，共3个 当前科目的页码：1/1"},
        {&TfrmPreviewZB_top::btnNextKm, "科目：第3个，共3个 当前科目的页码：1/1"},
        {&TfrmPreviewZB_top::btnPreKm, "科目：第2个，共3个 当前科目的页码：1/0"},
        {&TfrmPreviewZB_top::btnFirstKm, "科目：第1个，共3个 当前科目的页码：1/3"},
    };
    for (const Step& s : steps) {
        (frmPreviewZB_top->*s.button)->click();
        EXPECT_EQ(labels(), s.shown);
    }
    // The account without data: its page says so, the printer gets nothing.
    frmPreviewZB_top->btnNextKm->click();
    EXPECT_EQ(LedgerPrint.AccountLineText, "科目：1002   银行存款");
    frmPreviewZB_top->btnPrn_1KmPgs->click();
    EXPECT_TRUE(pdfFiles().empty());
    // Closing the settings ends the preview and the data.
    w->btnClose->click();
    EXPECT_EQ(frmPreviewZB_top, nullptr);
    EXPECT_EQ(frmPreviewZB_body, nullptr);
    EXPECT_EQ(LedgerPrint.LedgerQuery, nullptr);
}

// The preview opens with the keyboard on its toolbar, where keys turn the pages: Tab walks its
// buttons and Enter presses one. The page holds nothing for the keyboard: Tab there (or Shift+Tab)
// goes back to the toolbar's first (or last) button rather than doing nothing.
TEST_F(LedgerPrintWindow, ThePreviewOpensWithTheKeyboardOnItsToolbarAndTabOnThePageGoesThere) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 10);
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    w->edtLnsPerPg->setText(QStringLiteral("5"));
    w->chkAddTo12LJ->setChecked(false);
    ASSERT_TRUE(showActive(*w));
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    ASSERT_NE(frmPreviewZB_top, nullptr);
    ASSERT_TRUE(frmPreviewZB_body->isVisible());
    ASSERT_TRUE(BecomesActive(*frmPreviewZB_top));
    EXPECT_EQ(KeyboardAt(), "btnFirstKm");
    for (int presses = 0; presses < 12 && KeyboardAt() != "btnNextPg"; ++presses)
        KeyThroughTheWindow(frmPreviewZB_top, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "btnNextPg");
    KeyThroughTheWindow(frmPreviewZB_top, Qt::Key_Return);
    EXPECT_EQ(labels(), "科目：第1个，共1个 当前科目的页码：2/3");
    // On the page, as after a click on it: Tab and Shift+Tab go to the toolbar.
    for (const bool back : {false, true}) {
        ASSERT_TRUE(showActive(*frmPreviewZB_body));
        ASSERT_EQ(QApplication::activeWindow(), frmPreviewZB_body);
        KeyThroughTheWindow(frmPreviewZB_body, back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(BecomesActive(*frmPreviewZB_top)) << back;
        EXPECT_EQ(KeyboardAt(), back ? "btnPrn_Kms" : "btnFirstKm");
    }
    EXPECT_EQ(labels(), "科目：第1个，共1个 当前科目的页码：2/3");
}

namespace {

// Under an X server of its own, with no window manager, no window becomes the active one by
// itself (offscreen, the last one shown does): the preview's toolbar has the keyboard only where
// the settings window gives it there, and the keys of the real keyboard go where it is.
class LedgerPreviewRealKeys : public LedgerPrintWindow {
protected:
    void SetUp() override {
        LedgerPrintWindow::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

}  // namespace

// 确定 clicked: the preview opens with the keyboard on its toolbar's first button; the real Tab
// walks the toolbar to 下一页 and Enter turns the page. The click waits for what it needs rather
// than for a time (a loaded machine once saw a click on 确定 open no preview).
TEST_F(LedgerPreviewRealKeys, ThePreviewOpensWithTheKeyboardOnItsToolbar) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 10);
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    w->edtLnsPerPg->setText(QStringLiteral("5"));
    w->chkAddTo12LJ->setChecked(false);
    ASSERT_TRUE(RealClickOpening(
        w->btnOK, [] { return static_cast<QWidget*>(frmPreviewZB_top); }, rec));
    ASSERT_TRUE(BecomesActive(*frmPreviewZB_top));
    EXPECT_EQ(KeyboardAt(), "btnFirstKm");
    for (int presses = 0; presses < 12 && KeyboardAt() != "btnNextPg"; ++presses)
        ASSERT_TRUE(RealKey(Qt::Key_Tab));
    ASSERT_EQ(KeyboardAt(), "btnNextPg");
    ASSERT_TRUE(RealKey(Qt::Key_Return));
    EXPECT_EQ(labels(), "科目：第1个，共1个 当前科目的页码：2/3");
}

TEST_F(LedgerPrintWindow, PrintingAPageThenPagingDrawsForTheScreenAgainAndShowsTheWindow) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 10);
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    w->edtLnsPerPg->setText(QStringLiteral("5"));
    w->btnOK->click();
    ASSERT_NE(frmPreviewZB_top, nullptr);
    const QImage first = frmPreviewZB_body->PageImage().toImage();
    frmPreviewZB_top->btnPrn_1Km1Pg->click();
    EXPECT_EQ(pdfFiles(),
              std::vector<std::string>{"甲账套_明细分类账_2024年1-12月_1001_第1页.pdf"});
    EXPECT_EQ(LedgerPrint.CurrentTarget, 2);
    frmPreviewZB_top->btnNextPg->click();
    EXPECT_EQ(LedgerPrint.CurrentTarget, 1) << "drawn for the screen again";
    EXPECT_EQ(LedgerPrint.Canvas, static_cast<PrintCanvas*>(frmPreviewZB_body->PreviewCanvas));
    const QImage second = frmPreviewZB_body->PageImage().toImage();
    EXPECT_NE(first, second);
    EXPECT_EQ(second.size(), first.size()) << "a preview page, not a printer page";
    frmPreviewZB_top->btnNextPg->click();
    // 12 rows and the 累计 rows of April to December: 5 pages.
    EXPECT_EQ(labels(), "科目：第1个，共1个 当前科目的页码：3/5");
    // The page window's ✕ closes the toolbar too, freeing the page window and the data;
    // closing again does nothing.
    frmPreviewZB_body->close();
    EXPECT_FALSE(frmPreviewZB_top->isVisible());
    EXPECT_EQ(frmPreviewZB_body, nullptr);
    EXPECT_EQ(LedgerPrint.LedgerQuery, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmPreviewZB_top->FormClose();
    // Esc on the page closes both as well.
    w->btnOK->click();
    ASSERT_NE(frmPreviewZB_body, nullptr);
    ASSERT_TRUE(showActive(*frmPreviewZB_body));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(frmPreviewZB_top->isVisible());
    EXPECT_EQ(frmPreviewZB_body, nullptr);
    EXPECT_EQ(LedgerPrint.LedgerQuery, nullptr);
    w->FormClose();
    w->FormClose();
}

TEST_F(LedgerPrintWindow, ZoomPicksTheFontSizeAndAZoomOutsideTheListPicks100) {
    addSet({.mc = "甲账套"});
    struct Case {
        const char* zoom;
        const char* shown;
        int fontSize;
    } cases[] = {{"4", "110", 10}, {"1", "70", 6},   {"8", "150", 14},
                 {"12", "100", 9}, {"-1", "100", 9}, {"x", "100", 9}};
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ASSERT_TRUE(IniWriteString(root + "cw.ini", "PrintZB", "Zoom", c.zoom));
        reshow(w);
        EXPECT_EQ(w->cmbZoom->currentText().toStdString(), c.shown);
        w->ApplyLedgerPrintSettings(false);
        EXPECT_EQ(LedgerPrint.FontSize, c.fontSize);
    }
}

TEST_F(LedgerPrintWindow, SavedSettingsComeBackAndTheDefaultsWriteNothing) {
    addSet({.mc = "甲账套"});
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    EXPECT_FALSE(w->chkCenter_H->isChecked());
    EXPECT_TRUE(w->edtTop->isEnabled());
    EXPECT_EQ(w->lblMemo->text(),
              QStringLiteral("注：还可以使用 【输出：基本－导出全套证账表到 Excel】 功能，\n"
                             "　　一次性导出总账、明细账等等，然后还可以一次性快速打印。"));
    w->chkCenter_H->click();
    EXPECT_FALSE(w->edtTop->isEnabled());
    w->chkPause->click();
    w->edtColWidth_ZY_ZB->setText(QStringLiteral("30"));
    w->btnSavePara->click();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(IniReadString(root + "cw.ini", "PrintZB", "Center_H", ""), "1");
    EXPECT_EQ(IniReadString(root + "cw.ini", "PrintZB", "Pause", ""), "0");
    EXPECT_EQ(IniReadString(root + "cw.ini", "PrintZB", "ColWidth_ZY_ZB", ""), "30");
    reshow(w);
    EXPECT_TRUE(w->chkCenter_H->isChecked());
    EXPECT_FALSE(w->chkPause->isChecked());
    EXPECT_EQ(w->edtColWidth_ZY_ZB->text(), QStringLiteral("30"));
    const std::string before = iniText();
    w->btnDefaultClick();
    EXPECT_FALSE(w->chkCenter_H->isChecked());
    EXPECT_TRUE(w->chkPause->isChecked());
    EXPECT_EQ(w->edtColWidth_ZY_ZB->text(), QStringLiteral("20"));
    EXPECT_EQ(w->cmbFontName_ZB->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(iniText(), before) << "恢复默认设置 leaves cw.ini as it was";
    reshow(w);
    EXPECT_TRUE(w->chkCenter_H->isChecked()) << "the saved values again";
    // A saved landscape is shown and set on the printer when the window is shown.
    ASSERT_TRUE(IniWriteString(root + "cw.ini", "PrintZB", "Orient", "0"));
    reshow(w);
    EXPECT_EQ(w->edtOrient->text(), QStringLiteral("横向"));
    EXPECT_EQ(prn::orientationCode(), prn::OrientLandscape);
    EXPECT_GT(w->edtWidth->text().toInt(), w->edtHeight->text().toInt());
}

TEST_F(LedgerPrintWindow, BadRangesAndFieldsAreRefusedWithTheirMessages) {
    addSet({.mc = "甲账套"});
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    struct Case {
        QLineEdit* TfrmPrintZBSet::*edit;
        const char* text;
        const char* message;
    } cases[] = {
        {&TfrmPrintZBSet::edtLnsPerPg, "", "请正确设置要打印的范围！"},
        {&TfrmPrintZBSet::edtY, " ", "请正确设置要打印的范围！"},
        {&TfrmPrintZBSet::edtM1, "3a", "请正确设置要打印的范围！"},
        {&TfrmPrintZBSet::edtM1, "5", "[终止月]越界，应在：[5]与[12]之间！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w->SetLedgerPeriod("2024", "1", "3");
        w->edtLnsPerPg->setText(QStringLiteral("25"));
        (w->*c.edit)->setText(QString::fromUtf8(c.text));
        w->btnOK->click();
        EXPECT_EQ(rec.lastText(), c.message);
        EXPECT_EQ(frmPreviewZB_top, nullptr) << "no preview";
    }
    // Leaving a field out of its range keeps the focus there.
    ASSERT_TRUE(showActive(*w));
    struct Leave {
        QLineEdit* TfrmPrintZBSet::*edit;
        const char* text;
        const char* message;
    } leaves[] = {
        {&TfrmPrintZBSet::edtColWidth_JE_ZB, "12",
         "[[金额]栏最大可容纳的数字个数]越界，应在：[14]与[20]之间！"},
        {&TfrmPrintZBSet::edtLnsPerPg, "4", "[每页行数]越界，应在：[5]与[99]之间！"},
        {&TfrmPrintZBSet::edtM2, "13", "[终止月]越界，应在：[1]与[12]之间！"},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.text);
        QLineEdit* e = w->*l.edit;
        e->setFocus();
        e->setText(QString::fromUtf8(l.text));
        vcl::sendVirtualKey(e, vcl::VK_TAB);
        QApplication::processEvents();
        EXPECT_EQ(rec.lastText(), l.message);
        e->setText(QStringLiteral("16"));
        if (l.edit == &TfrmPrintZBSet::edtM2) e->setText(QStringLiteral("12"));
    }
}

TEST_F(LedgerPrintWindow, WithoutAnyPrinterThereIsNoPreview) {
    addSet({.mc = "甲账套"});
    prn::overrideSystemPrinters({}, false);  // not even the PDF printer
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    EXPECT_EQ(w->edtHeight->text(), QStringLiteral("296"));
    w->btnOK->click();
    EXPECT_EQ(rec.lastText(), "需要安装打印机才能预览及打印！");
    EXPECT_EQ(frmPreviewZB_body, nullptr);
    EXPECT_EQ(frmPreviewZB_top, nullptr);
}

TEST_F(LedgerPrintWindow, AllAccountsToPdfIsOneFileOfEveryPage) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 28);  // 30 rows
    lines(d, "1002", 2, 8);   // 10 rows
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}, {"1002", "银行存款"}});
    w->chkAddTo12LJ->setChecked(false);
    w->btnOK->click();
    ASSERT_NE(frmPreviewZB_top, nullptr);
    frmPreviewZB_top->btnPrn_Kms->click();
    // No pause on the PDF printer: the one message names the file written.
    ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
    EXPECT_EQ(rec.lastText(), PdfWrittenMessage(pdfDir + "/甲账套_明细分类账_2024年1-12月.pdf"));
    ASSERT_EQ(pdfFiles(), std::vector<std::string>{"甲账套_明细分类账_2024年1-12月.pdf"});
    const Pdf pdf = readPdf(pdfDir + "/甲账套_明细分类账_2024年1-12月.pdf");
    ASSERT_EQ(pdf.pages, 3);
    const char* pages[] = {"第1/2页", "第2/2页", "第1/1页"};
    const char* accounts[] = {"科目：1001 库存现金", "科目：1001 库存现金", "科目：1002 银行存款"};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const std::string& t = pdf.text[size_t(p)];
        EXPECT_NE(t.find(pages[p]), std::string::npos) << t;
        EXPECT_NE(t.find(accounts[p]), std::string::npos) << t;
        EXPECT_NE(t.find("单位：某某有限公司"), std::string::npos) << t;
        EXPECT_NE(t.find("明细分类账"), std::string::npos) << t;
    }
    // 25 lines of 10 on page 1 (a voucher's lines in the order of their summaries) ending
    // at a balance of 250; page 2 the last 3 lines, 月计 and 累计 of 280.
    EXPECT_EQ(count(pdf.text[0], "收款"), 25);
    EXPECT_NE(pdf.text[0].find("25 3 8 1 收款6 10.00 借 250.00"), std::string::npos) << pdf.text[0];
    EXPECT_NE(pdf.text[1].find("月 计 280.00"), std::string::npos) << pdf.text[1];
    EXPECT_NE(pdf.text[2].find("累 计 80.00"), std::string::npos) << pdf.text[2];
}

TEST_F(LedgerPrintWindow, APagePrintedAgainAfterTheResolutionChangedLiesAlikeOnThePage) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 3);
    TfrmPrintZBSet* w = open({{"1001", "库存现金"}});
    w->btnOK->click();
    ASSERT_NE(frmPreviewZB_top, nullptr);
    const std::vector<std::string> needles = {
        "明细分类账", "第1/1页", "单位：某某有限公司", "科目：1001", "摘", "余", "收款3"};
    const size_t unit = 2, balance = 5;
    const auto runs =
        printAtTwoResolutions([] { frmPreviewZB_top->btnPrn_1KmPgs->click(); },
                              pdfDir + "/甲账套_明细分类账_2024年1-12月_1001.pdf", 1, needles);
    for (const auto& run : runs) {
        EXPECT_GT(run[unit].left(), 0.0) << "the table on the page";
        EXPECT_LT(run[balance].right(), 1.0) << "the table on the page";
    }
}

TEST_F(LedgerPrintWindow, ANewUserPrintsTheGeneralLedgerOfTwoAccounts) {
    const db::Database d = addSet({.mc = "甲账套"});
    lines(d, "1001", 1, 4);
    lines(d, "1002", 2, 2);
    TfrmScZz2 w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    for (const char* code : {"1001", "1002"})
        for (int i = 0; i < w.chkLstKjdm->count(); ++i)
            if (w.chkLstKjdm->item(i)->data(Qt::UserRole).toString() == QLatin1String(code))
                w.chkLstKjdm->setChecked(i, true);
    std::string first, second;
    onModalNamed(QStringLiteral("frmPrintZBSet"), [&](QWidget* dialog) {
        auto* set = static_cast<TfrmPrintZBSet*>(dialog);
        set->btnOK->click();
        first = labels();
        frmPreviewZB_top->btnNextKm->click();
        second = labels();
        frmPreviewZB_top->btnPrn_Kms->click();
        set->btnClose->click();
    });
    w.btnPrintClick();
    EXPECT_EQ(first, "科目：第1个，共2个 当前科目的页码：1/1");
    EXPECT_EQ(second, "科目：第2个，共2个 当前科目的页码：1/1");
    const Pdf pdf = readPdf(pdfDir + "/甲账套_总分类账_2024年1-12月.pdf");
    ASSERT_EQ(pdf.pages, 2);
    // The summary rows only: March's 月计 and 累计 of 40 and 20, no voucher line; the fill
    // rows of April to December carry the cumulative 40.
    EXPECT_NE(pdf.text[0].find("总分类账"), std::string::npos);
    EXPECT_NE(pdf.text[0].find("科目：1001 库存现金"), std::string::npos) << pdf.text[0];
    EXPECT_EQ(pdf.text[0].find("收款"), std::string::npos) << pdf.text[0];
    EXPECT_NE(pdf.text[0].find("月 计 40.00 借 40.00"), std::string::npos) << pdf.text[0];
    EXPECT_EQ(count(pdf.text[0], "累 计 40.00"), 10) << pdf.text[0];
    EXPECT_NE(pdf.text[1].find("科目：1002 银行存款"), std::string::npos) << pdf.text[1];
    EXPECT_NE(pdf.text[1].find("月 计 20.00 借 20.00"), std::string::npos) << pdf.text[1];
    w.close();
}

TEST_F(LedgerPrintWindow, TheJournalOfADailyBookHolderPrintsCounterpartyAndBill) {
    const db::Database d = addSet({.mc = "甲账套"});
    d.exec(
        "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx, hb) values ('1003', '备用金', "
        "'byj', 1, 1, 0, 0, 2, 0)");
    d.exec("insert into fzkmGL (bh, mc, py, sx) values (2, '出纳甲', 'cnj', 0)");
    const int64_t holder = d.lastInsertId();
    d.exec("insert into fzkmGL (bh, mc, py, sx) values (7, '甲公司', 'jgs', 0)");
    const int64_t firm = d.lastInsertId();
    d.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, fzdm2, jfJE, "
        "dfJE, kjsx, qtxx1, qtxx2, zdRen) values (2024, 3, 8, 1, 1, 1, '收备用金', '1003', ?, "
        "?, 500, 0, 2, '支票', '0088', '张三')",
        {holder, firm});
    TfrmScRjz2 w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    const int account = [&] {
        for (int i = 0; i < w.lstKjdm->count(); ++i)
            if (w.lstKjdm->item(i)->data(Qt::UserRole).toString() == QStringLiteral("1003"))
                return i;
        return -1;
    }();
    ASSERT_GE(account, 0);
    w.lstKjdm->setCurrentRow(account);
    w.lstKjdmClick();
    ASSERT_EQ(w.chkLstFzdm->count(), 1);
    w.chkLstFzdm->setChecked(0, true);
    onModalNamed(QStringLiteral("frmPrintZBSet"), [&](QWidget* dialog) {
        auto* set = static_cast<TfrmPrintZBSet*>(dialog);
        set->btnOK->click();
        frmPreviewZB_top->btnPrn_Kms->click();
        set->btnClose->click();
    });
    w.btnPrintClick();
    EXPECT_EQ(LedgerPrint.LedgerLayout, 8);
    const Pdf pdf = readPdf(pdfDir + "/甲账套_日记账_2024年1-12月.pdf");
    ASSERT_EQ(pdf.pages, 1);
    const std::string& t = pdf.text[0];
    for (const char* part : {"日记账「Ⅱ式」", "对方单位", "票据类型", "票据号码",
                             "科目：1003 备用金 出纳甲", "甲公司", "支票", "0088", "500.00"})
        EXPECT_NE(t.find(part), std::string::npos) << part << " in " << t;
    w.close();
}

}  // namespace
