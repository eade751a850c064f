// The voucher preview (pages, the label, the dash-dot line between sheets, printing from
// it), the printer's PDF run (written under a temporary name, renamed when complete), and
// the way a new user goes: a voucher typed in 凭证输入, 打印凭证, 打印预览, 打印全部页; and
// 凭证一览表's 打印 of a range.
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "PrintWindowFixture.h"
#include "books/ui/MyScPz1.h"
#include "core/ui/MyPrintUtils.h"
#include "printexport/ui/PainterCanvas.h"
#include "testsupport/ui/RealPointer.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/ui/MyPzSr.h"

namespace {

using Preview = PrintWindowTest;

// Whether row Y of the page carries a pixel of the separating green.
bool greenOnRow(const QImage& page, int y) {
    // The whole row is scanned because a dash-dot line has gaps, so a single column could miss it.
    // The limits leave out black print, whose green is too low, and white paper, whose red and
    // blue are too high.
    for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (c.green() > 100 && c.red() < 60 && c.blue() < 60) return true;
    }
    return false;
}

TEST_F(Preview, PagesLabelAndTheLineBetweenSheets) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 7);  // two sheets
    voucher(d, 2, 1);  // one
    TfrmPrintSet2* w = open(request("1", "2"));
    // Voucher 1 takes two sheets and voucher 2 one, so three sheets at two to a page make the two
    // pages the label counts. Page 1 is full, which is what puts a line between two sheets on it.
    w->edtShtsPerPg->setText(QStringLiteral("2"));
    w->btnPreview->click();
    ASSERT_NE(frmPreview_top, nullptr);
    // The settings report 1 after the preview button and 2 after the print button; an opener can
    // tell from this what is left to do.
    EXPECT_EQ(w->PrintAction(), 1);
    EXPECT_TRUE(w->isVisible()) << "the settings stay open under the preview";
    EXPECT_EQ(frmPreview_body->parentWidget(), w);
    EXPECT_EQ(frmPreview_body->windowTitle(),
              QStringLiteral("【预览与实际打印的效果略有不同，请以实际打印为准！】"));
    EXPECT_TRUE(frmPreview_top->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(frmPreview_top->lblPgNO->text(), QStringLiteral("第1页，共2页"));
    const QImage page1 = frmPreview_body->PageImage().toImage();
    // The first sheet ends at SheetH, so the line is looked for on exactly that row. The row at
    // half the height lies inside the sheet and guards against green that is simply everywhere.
    EXPECT_TRUE(greenOnRow(page1, VoucherPrint.SheetH));
    EXPECT_FALSE(greenOnRow(page1, VoucherPrint.SheetH / 2));
    // Next and previous are each pressed once more at the end of the range, where the label must
    // stay as it is. The last step returns to page 1, and the printing below relies on that: its
    // file name carries 第1页.
    struct Step {
        QPushButton* TfrmPreview_top::*button;
        const char* label;
    } steps[] = {
        {&TfrmPreview_top::btnNext, "第2页，共2页"}, {&TfrmPreview_top::btnNext, "第2页，共2页"},
        {&TfrmPreview_top::btnPre, "第1页，共2页"},  {&TfrmPreview_top::btnPre, "第1页，共2页"},
        {&TfrmPreview_top::btnLast, "第2页，共2页"}, {&TfrmPreview_top::btnFirst, "第1页，共2页"}};
    for (const Step& s : steps) {
        (frmPreview_top->*s.button)->click();
        EXPECT_EQ(frmPreview_top->lblPgNO->text().toStdString(), s.label);
    }
    // Printing from the preview: the page alone, then all; the next page is drawn on the
    // screen again.
    frmPreview_top->btnPrn_Cur->click();
    // The two runs leave two files because the run of one page adds its page number to the name.
    // With the same name the second run would replace the first.
    frmPreview_top->btnPrn_ALL->click();
    EXPECT_EQ(pdfFiles(), (std::vector<std::string>{"甲账套_凭证_2024年3月_1-2号.pdf",
                                                    "甲账套_凭证_2024年3月_1-2号_第1页.pdf"}));
    EXPECT_EQ(readPdf(pdfDir + "/甲账套_凭证_2024年3月_1-2号.pdf").pages, 2);
    const Pdf alone = readPdf(pdfDir + "/甲账套_凭证_2024年3月_1-2号_第1页.pdf");
    ASSERT_EQ(alone.pages, 1);
    // The green line belongs to the screen; in the PDF the marks are text, so they can be found in
    // what is read back.
    EXPECT_NE(alone.text[0].find("..."), std::string::npos) << "cutting marks on paper";
    frmPreview_top->btnNext->click();
    // Printing had turned the drawing to the printer. Turning the page must set the target back to
    // 1, the screen, or the page window would not get the new page.
    EXPECT_EQ(VoucherPrint.PrintTarget, 1);
    EXPECT_FALSE(greenOnRow(frmPreview_body->PageImage().toImage(), VoucherPrint.SheetH / 2));
    // Closing the toolbar frees the page window and the data.
    frmPreview_top->close();
    EXPECT_EQ(frmPreview_body, nullptr);
    EXPECT_EQ(VoucherPrint.VoucherLineQuery, nullptr);
}

// Whichever of the two windows is closed, both must go, along with the query behind them, while
// the settings window stays open and can start another preview.
TEST_F(Preview, ThePagesCloseBoxOrEscEndsTheWholePreview) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 2);
    TfrmPrintSet2* w = open(request("1", "1"));
    // The page's ✕ takes the 打印预览 palette with it.
    w->btnPreview->click();
    ASSERT_NE(frmPreview_body, nullptr);
    // A QPointer becomes null when its object is destroyed. It tells the real deletion of the
    // window apart from the global pointer merely being cleared, which is checked first.
    QPointer<TfrmPreview_body> page = frmPreview_body;
    page->close();
    EXPECT_FALSE(frmPreview_top->isVisible());
    EXPECT_EQ(frmPreview_body, nullptr);
    EXPECT_EQ(VoucherPrint.VoucherLineQuery, nullptr);
    // A deferred deletion waits for the event loop, which does not run between these statements.
    // Sending the pending deletions by hand lets the next check see the result.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull()) << "the page window is freed once its close is done";
    EXPECT_TRUE(w->isVisible()) << "the settings stay";
    // Esc where the keyboard is, on the page or on the palette, closes both.
    for (const bool onPage : {true, false}) {
        // Each pass opens the preview anew, since Esc ended the one before. This also shows that a
        // closed preview leaves nothing behind that keeps the next from opening.
        w->btnPreview->click();
        ASSERT_NE(frmPreview_top, nullptr);
        QWidget* window = onPage ? static_cast<QWidget*>(frmPreview_body) : frmPreview_top;
        ASSERT_TRUE(showActive(*window));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key goes to whatever has the focus, so the focus must be in the window under test.
        // Otherwise both passes could press Esc in the same window and still succeed.
        ASSERT_EQ(QApplication::focusWidget()->window(), window);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(frmPreview_top->isVisible()) << onPage;
        EXPECT_EQ(frmPreview_body, nullptr) << onPage;
        EXPECT_EQ(VoucherPrint.VoucherLineQuery, nullptr) << onPage;
    }
    EXPECT_TRUE(w->isVisible());
}

// The voucher preview too opens with the keyboard on its toolbar (its first button, 打印当前页),
// and Tab on its page goes there.
TEST_F(Preview, TheKeyboardIsOnTheToolbarAndTabOnThePageGoesThere) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 7);
    TfrmPrintSet2* w = open(request("1", "1"));
    // Seven lines fill two sheets, and with one sheet to a page there is a second page for Enter
    // to turn to at the end.
    w->edtShtsPerPg->setText(QStringLiteral("1"));
    ASSERT_TRUE(showActive(*w));
    QTest::mouseClick(w->btnPreview, Qt::LeftButton);
    ASSERT_NE(frmPreview_top, nullptr);
    ASSERT_TRUE(BecomesActive(*frmPreview_top));
    EXPECT_EQ(KeyboardAt(), "btnPrn_Cur");
    // The page is made active first so that the focus really leaves the toolbar; the check after
    // Tab would otherwise hold without Tab doing anything.
    ASSERT_TRUE(showActive(*frmPreview_body));
    KeyThroughTheWindow(frmPreview_body, Qt::Key_Tab);
    ASSERT_TRUE(BecomesActive(*frmPreview_top));
    EXPECT_EQ(KeyboardAt(), "btnPrn_Cur");
    // The count limits the walk, so a Tab that never reaches the button ends in the failed check
    // below and not in an endless loop.
    for (int presses = 0; presses < 8 && KeyboardAt() != "btnNext"; ++presses)
        KeyThroughTheWindow(frmPreview_top, Qt::Key_Tab);
    ASSERT_EQ(KeyboardAt(), "btnNext");
    KeyThroughTheWindow(frmPreview_top, Qt::Key_Return);
    EXPECT_EQ(frmPreview_top->lblPgNO->text(), QStringLiteral("第2页，共2页"));
}

namespace {

// The real keyboard under an X server without a window manager, as for the ledger preview
// (LedgerPreviewRealKeys): offscreen, the toolbar shown last would be made active anyway.
class VoucherPreviewRealKeys : public PrintWindowTest {
protected:
    // The check for the real pointer runs before each test body of this class, after the common
    // fixture has been set up.
    void SetUp() override {
        PrintWindowTest::SetUp();
        REQUIRE_REAL_POINTER();
    }
};

}  // namespace

// 打印预览 clicked: the preview opens with the keyboard on 打印当前页; the real Tab walks the
// toolbar to 下一页 and Enter turns the page.
TEST_F(VoucherPreviewRealKeys, ThePreviewOpensWithTheKeyboardOnItsToolbar) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 7);
    TfrmPrintSet2* w = open(request("1", "1"));
    w->edtShtsPerPg->setText(QStringLiteral("1"));
    // The preview window does not exist before the click, so a function is passed that reads the
    // global pointer each time it is called; the pointer's value taken now would stay null.
    ASSERT_TRUE(RealClickOpening(
        w->btnPreview, [] { return static_cast<QWidget*>(frmPreview_top); }, rec));
    ASSERT_TRUE(BecomesActive(*frmPreview_top));
    EXPECT_EQ(KeyboardAt(), "btnPrn_Cur");
    for (int presses = 0; presses < 8 && KeyboardAt() != "btnNext"; ++presses)
        ASSERT_TRUE(RealKey(Qt::Key_Tab));
    ASSERT_EQ(KeyboardAt(), "btnNext");
    ASSERT_TRUE(RealKey(Qt::Key_Return));
    EXPECT_EQ(frmPreview_top->lblPgNO->text(), QStringLiteral("第2页，共2页"));
}

// An empty range is not refused: the preview opens with the page number at 1 and the page count at
// 0.
TEST_F(Preview, ARangeWithoutVouchersPreviewsAClearedPage) {
    addSet({.mc = "甲账套"});
    TfrmPrintSet2* w = open(request("5", "9"));
    w->btnPreview->click();
    ASSERT_NE(frmPreview_top, nullptr);
    EXPECT_EQ(frmPreview_top->lblPgNO->text(), QStringLiteral("第1页，共0页"));
    const QImage page = frmPreview_body->PageImage().toImage();
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 3), QColor(Qt::white));
    // With a count of 0, going to the last page must not lead to page 0; the label stays at page
    // 1.
    frmPreview_top->btnLast->click();
    EXPECT_EQ(frmPreview_top->lblPgNO->text(), QStringLiteral("第1页，共0页"));
    frmPreview_top->btnPrn_ALL->click();
    EXPECT_TRUE(pdfFiles().empty());
}

TEST_F(Preview, APdfRunIsWrittenUnderATemporaryNameUntilItIsComplete) {
    QtPrinterDevice printer;
    const std::string final = pdfDir + "/凭证_run.pdf";
    // The abandoned run comes first: after a completed one the final file would already exist and
    // the check that it is not there yet would fail. Using one device for both passes also shows
    // that an abandoned run does not hinder the next.
    for (const bool complete : {false, true}) {
        ASSERT_TRUE(printer.BeginRun("凭证_run"));
        PrintCanvas& c = printer.Canvas();
        // Each BeginDoc and EndDoc pair makes one page. Both pairs fall within one run, so they
        // end up as two pages of a single file.
        c.BeginDoc();
        c.TextOut(100, 100, "第一页");
        c.EndDoc();
        c.BeginDoc();
        c.TextOut(100, 100, "第二页");
        c.EndDoc();
        EXPECT_FALSE(std::filesystem::exists(final)) << "not before the run is complete";
        EXPECT_TRUE(std::filesystem::exists(final + ".part"));
        // Dropping a run on request is not a failure, so EndRun returns true in both passes. The
        // temporary file is gone either way, and the final file exists only after the complete
        // one.
        EXPECT_TRUE(printer.EndRun(complete));
        EXPECT_FALSE(std::filesystem::exists(final + ".part"));
        EXPECT_EQ(std::filesystem::exists(final), complete);
    }
    const Pdf pdf = readPdf(final);
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_EQ(pdf.text[1], "第二页");
    EXPECT_TRUE(prn::printer().outputFileName().isEmpty()) << "no file kept for later runs";
    EXPECT_TRUE(prn::isPdfPrinter());
}

TEST_F(Preview, ThePrintersCanvasMeasuresAtTheResolutionItPrintsAt) {
    QtPrinterDevice printer;
    // The resolution goes up, down and back on the same device, so measurements kept from an
    // earlier one would show.
    for (const int dpi : {600, 1200, 300, 600}) {
        prn::setResolution(dpi);  // another printer chosen
        PrintCanvas& c = printer.Canvas();
        // At 600 dpi the expected width is 9 * 600 / 72 = 75 dots, give or take 1 + 600 / 300 = 3.
        // At 300 dpi it is 37.5, give or take 2.
        c.SetFont("宋体", 9);
        // A Chinese character is one em wide: 9 points are 9/72 of an inch.
        EXPECT_NEAR(c.TextWidth("汉"), 9.0 * dpi / 72, 1 + dpi / 300) << dpi << " dpi";
    }
}

TEST_F(Preview, AFolderThatCannotBeWrittenIsNamedAndNothingIsLeft) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 1);
    // A folder below a file cannot be made.
    prn::setPdfFolder(QString::fromStdString(root + "cw.ini/pdf"));
    TfrmPrintSet2* w = open(request("1", "1"));
    w->btnPrint->click();
    ASSERT_EQ(w->PrintAction(), 2);
    // The settings window only reports the choice; printing and closing the data are left to the
    // opener, whose part the test plays here. The folder is named only once the run is tried.
    w->PrintVouchers(2);
    w->CloseVoucherPrintData();
    EXPECT_EQ(rec.lastText(), "无法写入PDF文件的文件夹：" + root + "cw.ini/pdf");
    // The attempt to make the folder must leave the settings file in its way untouched.
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "cw.ini"));
}

TEST_F(Preview, PrinterSetupChoosesThePdfFolder) {
    addSet({.mc = "甲账套"});
    TfrmPrintSet2* w = open(request("1", "1"));
    const std::string other = root + "另一个文件夹";
    QStringList printers;
    // The callback is set up before the click because a modal dialog holds up the caller until it
    // is closed, so nothing after the click could operate it.
    onModalNamed(QStringLiteral("PrinterSetupDialog1"), [&](QWidget* dlg) {
        auto* list = vcl::control<QComboBox>(dlg, QStringLiteral("cmbPrinter"));
        for (int i = 0; i < list->count(); ++i) printers << list->itemText(i);
        vcl::control<QLineEdit>(dlg, QStringLiteral("edtPdfFolder"))
            ->setText(QString::fromStdString(other));
        vcl::control<QPushButton>(dlg, QStringLiteral("btnOK"))->click();
    });
    w->btnPrnAttr->click();
    EXPECT_EQ(printers, QStringList{QStringLiteral("PDF 文件")});
    EXPECT_EQ(prn::pdfFolder().toStdString(), other);
    // Cancel changes nothing.
    onModalNamed(QStringLiteral("PrinterSetupDialog1"), [&](QWidget* dlg) {
        vcl::control<QLineEdit>(dlg, QStringLiteral("edtPdfFolder"))
            ->setText(QStringLiteral("/tmp"));
        // The folder and the orientation are both altered before Cancel, so the checks below cover
        // a value of the printing code and one shown in the settings window.
        vcl::control<QComboBox>(dlg, QStringLiteral("cmbOrient"))->setCurrentIndex(1);
        vcl::control<QPushButton>(dlg, QStringLiteral("btnCancel"))->click();
    });
    w->btnPrnAttr->click();
    EXPECT_EQ(prn::pdfFolder().toStdString(), other);
    EXPECT_EQ(w->edtOrient->text(), QStringLiteral("纵向"));
}

// A line of the voucher window as its pickers leave it.
void fill(TfrmPzSr& w, int row, const std::string& code, const std::string& debit,
          const std::string& credit) {
    vcl::TStringGrid* g = w.StringGrid1;
    if (row > g->rowCount() - 1) g->setRowCount(row + 1);
    const AccountEntry* a = w.Entry.lists.Account(code);
    // A fatal check leaves only this function, not the test that called it; a wrong code then
    // shows up again when the voucher is saved.
    ASSERT_NE(a, nullptr) << code;
    std::vector<std::string> c(kVoucherGridCols);
    c[vcol::LineNo] = std::to_string(row);
    c[vcol::Summary] = "销售收款";
    c[vcol::AccountName] = a->mc;
    c[vcol::AccountCode] = a->dm;
    c[vcol::AccountAttr] = c[vcol::StoredAccountAttr] = std::to_string(a->sx);
    c[vcol::Category] = std::to_string(a->lb);
    c[vcol::Side] = std::to_string(a->fx);
    c[vcol::AuxId] = c[vcol::AuxAttr] = c[vcol::StoredAuxAttr] = c[vcol::CounterId] = "0";
    c[vcol::Debit] = debit;
    c[vcol::Credit] = credit;
    for (int k : {vcol::DebitQty, vcol::DebitPrice, vcol::CreditQty, vcol::CreditPrice}) c[k] = "0";
    // The cells are filled without any typing, so the mark on the row and the window's modified
    // flag are set by hand.
    c[vcol::Changed] = "*";
    g->setRowCells(row, c);
    w.EntryModified = true;
}

using Journey = PrintWindowTest;

TEST_F(Journey, AVoucherTypedInIsPreviewedAndPrintedToPdf) {
    addSet({.mc = "甲账套"});
    TfrmPzSr w;
    w.FormShow();
    ASSERT_TRUE(vcl::callHandler(&w, QStringLiteral("btnAdd1Click")));
    fill(w, 1, "1001", "1234.50", "0");
    vcl::callHandler(&w, QStringLiteral("btnAdd2Click"));
    fill(w, 2, "6001", "0", "1234.50");
    vcl::callHandler(&w, QStringLiteral("btnSaveClick"));
    ASSERT_EQ(rec.lastText(), "保存成功！");
    ASSERT_EQ(w.edtPzh->text(), QStringLiteral("1"));

    QString label;
    std::string told;
    onModalNamed(QStringLiteral("frmPrintSet2"), [&](QWidget* dialog) {
        auto* set = static_cast<TfrmPrintSet2*>(dialog);
        set->btnPreview->click();
        label = frmPreview_top->lblPgNO->text();
        // Messages from saving and previewing are cleared, so what is read after the click can
        // only come from the print run.
        rec.shown.clear();
        frmPreview_top->btnPrn_ALL->click();
        told = rec.lastText();
        // The callback has to close the settings, or the print handler that opened them would not
        // return.
        set->btnNO->click();
    });
    vcl::callHandler(&w, QStringLiteral("btnPrintClick"));
    EXPECT_EQ(label, QStringLiteral("第1页，共1页"));
    // The user is told the file the run wrote, and it is there.
    const std::string file = pdfDir + "/甲账套_凭证_2024年3月_1-1号.pdf";
    EXPECT_EQ(told, PdfWrittenMessage(file));
    EXPECT_NE(told.find("甲账套_凭证_2024年3月_1-1号.pdf"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(file));
    const Pdf pdf = readPdf(file);
    ASSERT_EQ(pdf.pages, 1);
    const std::string& t = pdf.text[0];
    EXPECT_NE(t.find("记 账 凭 证"), std::string::npos) << t;
    // The amount stands once in each of the two lines and once in each of the two column totals,
    // which makes four.
    EXPECT_EQ(count(t, "1,234.50"), 4) << t;
    EXPECT_NE(t.find("2024年3月"), std::string::npos);
    EXPECT_NE(t.find("库存现金"), std::string::npos);
    w.close();
}

TEST_F(Journey, AMonthPrintedAgainAfterTheResolutionChangedLiesAlikeOnThePage) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 3);
    voucher(d, 2, 2);
    const std::vector<std::string> needles = {"单位名称：", "凭证号：1(1/1)", "附件数：1", "摘",
                                              "贷",         "第3行",          "制单：张三"};
    // This is the position of 贷 in the list above, counted from 0, and must be changed along with
    // the order of that list.
    const size_t credit = 4;
    TfrmPrintSet2* w = open(request("1", "2"));
    w->btnPreview->click();
    ASSERT_NE(frmPreview_top, nullptr);
    const auto runs =
        printAtTwoResolutions([] { frmPreview_top->btnPrn_ALL->click(); },
                              pdfDir + "/甲账套_凭证_2024年3月_1-2号.pdf", 2, needles);
    // Positions are fractions of the page, so a right edge below 1.0 means that the credit column
    // was not cut off.
    for (const auto& run : runs) EXPECT_LT(run[credit].right(), 1.0) << "the table on the page";
}

// The voucher list's range: March 2024, vouchers From to To.
void chooseRange(TfrmScPz1& w, const char* from, const char* to) {
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("3"));
    w.edtPzh1->setText(QString::fromUtf8(from));
    w.edtPzh2->setText(QString::fromUtf8(to));
}

TEST_F(Journey, EveryColumnOnA4PortraitIsToldBeforeAnythingIsPrinted) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 2);
    TfrmScPz1 w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    chooseRange(w, "1", "1");
    const std::string file = pdfDir + "/甲账套_凭证_2024年3月_1-1号.pdf";
    struct Case {
        const char* what;
        bool everyColumn;
        MsgAnswer answer;
        bool told, printed;
    } cases[] = {{"the default columns", false, MsgAnswer::Yes, false, true},
                 {"every column, not printed after all", true, MsgAnswer::No, true, false},
                 {"every column, printed all the same", true, MsgAnswer::Yes, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves a file of the same name. Without removing it, the case answered
        // with No would seem to have printed.
        std::filesystem::remove(file);
        rec.shown.clear();
        rec.answers = {c.answer};
        onModalNamed(QStringLiteral("frmPrintSet2"), [&](QWidget* dialog) {
            auto* set = static_cast<TfrmPrintSet2*>(dialog);
            // A click toggles a box, so one that is already checked is left alone. All three
            // columns are then on, whatever state the settings opened with.
            if (c.everyColumn)
                for (QCheckBox* box : {set->chkKjdm, set->chkFzkm, set->chkSLWB})
                    if (!box->isChecked())  // on the box: the control is wider than it
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            QTest::mouseClick(set->btnPrint, Qt::LeftButton);
        });
        w.btnPrintClick();
        EXPECT_EQ(rec.anyContains(VoucherTooWideText), c.told);
        EXPECT_EQ(std::filesystem::exists(file), c.printed);
    }
    w.close();
}

TEST_F(Journey, TheVoucherListPrintsItsRange) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 3);
    voucher(d, 2, 12);
    voucher(d, 3, 2);
    TfrmScPz1 w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    chooseRange(w, "1", "3");
    QString range;
    onModalNamed(QStringLiteral("frmPrintSet2"), [&](QWidget* dialog) {
        auto* set = static_cast<TfrmPrintSet2*>(dialog);
        // The range is read from the settings window before printing, to show that the list handed
        // over its own year, month and numbers.
        range = set->edtY->text() + "/" + set->edtM->text() + "/" + set->edtPzh1->text() + "-" +
                set->edtPzh2->text();
        set->btnPrint->click();
    });
    w.btnPrintClick();
    EXPECT_EQ(range, QStringLiteral("2024/3/1-3"));
    // The vouchers of 3, 12 and 2 lines take 1, 3 and 1 sheets, one to a page, so 5 pages in all.
    EXPECT_EQ(readPdf(pdfDir + "/甲账套_凭证_2024年3月_1-3号.pdf").pages, 5);
    EXPECT_EQ(VoucherPrint.VoucherLineQuery, nullptr) << "the opener closed the data";
    w.close();
}

}  // namespace
