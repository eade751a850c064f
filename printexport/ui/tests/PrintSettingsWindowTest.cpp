// 凭证打印设置 on screen: its showing from cw.ini, saving and restoring, the budget-number box
// of government sets, the range and leaving checks, the printer setup, printing into one
// PDF file read back page by page, and the refusals when no printer at all is left.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "PrintWindowFixture.h"
#include "core/IniKeys.h"
#include "core/ui/MyPrintUtils.h"
#include "platform/vcl/Keys.h"

namespace {

using PrintSettings = PrintWindowTest;

// The [PrintPZ] keys in the order saving writes them. The list is compared whole with
// printPzKeys(), which reads the raw lines of cw.ini, so a key added, dropped or moved in the
// window's saving must be changed here too.
const std::vector<std::string> kKeysInOrder = {"Paper",
                                               "Orient",
                                               "Left",
                                               "Top",
                                               "ShtsPerPg",
                                               "LnsPerSht",
                                               "Zoom",
                                               "FontName_PZ",
                                               "ColWidth_ZY_PZ",
                                               "ColWidth_kjmc_PZ",
                                               "ColWidth_fzmc_PZ",
                                               "ColWidth_kjdm_PZ",
                                               "ColWidth_SLWB_PZ",
                                               "ColWidth_JE_PZ",
                                               "DotSL_PZ",
                                               "RowHeight_enlarge",
                                               "Center_W",
                                               "Center_H",
                                               "GridLine",
                                               "Pzh2",
                                               "Pause",
                                               "Kjdm",
                                               "Fzkm",
                                               "SLWB",
                                               "MERGE"};

std::string ini(const std::string& key) {
    return IniReadString(GetIniFileName(), "PrintPZ", key, "<none>");
}

TEST_F(PrintSettings, ShowsTheDefaultsAndTheFontsAndZooms) {
    addSet({.mc = "甲账套"});
    TfrmPrintSet2* w = open(request("1", "1"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("凭证打印设置"));
    EXPECT_EQ(w->cmbFontName_PZ->itemText(0), QStringLiteral("宋体"));
    EXPECT_EQ(w->cmbFontName_PZ->itemText(1), QStringLiteral("楷体_GB2312"));
    EXPECT_GT(w->cmbFontName_PZ->count(), 2) << "then the installed families";
    QStringList zooms;
    // The order matters: 100 stands first, so it is index 0, and the rest follow from 70 upwards.
    // Saving stores the index, not the percentage.
    for (int i = 0; i < w->cmbZoom->count(); ++i) zooms << w->cmbZoom->itemText(i);
    EXPECT_EQ(zooms.join(','), QStringLiteral("100,70,80,90,110,120,130,140,150"));
    struct Field {
        QLineEdit* edit;
        const char* text;
    } fields[] = {{w->edtPaper, "A4"},
                  {w->edtHeight, "297"},  // A4: 595 x 842 points
                  {w->edtWidth, "209"},
                  {w->edtOrient, "纵向"},
                  {w->edtLeft, "15"},
                  {w->edtTop, "15"},
                  {w->edtShtsPerPg, "1"},
                  {w->edtLnsPerSht, "5"},
                  {w->edtColWidth_ZY_PZ, "20"},
                  {w->edtColWidth_kjmc_PZ, "22"},
                  {w->edtColWidth_fzmc_PZ, "18"},
                  {w->edtColWidth_kjdm_PZ, "16"},
                  {w->edtColWidth_SLWB_PZ, "16"},
                  {w->edtColWidth_JE_PZ, "16"},
                  {w->edtDotSL_PZ, "2"},
                  {w->edtRowHeight_enlarge_PZ, "30"},
                  {w->edtY, "2024"},
                  {w->edtM, "3"},
                  {w->edtPzh1, "1"},
                  {w->edtPzh2, "1"}};
    // The object name in the failure text tells which row of the table did not match.
    for (const Field& f : fields)
        EXPECT_EQ(f.edit->text().toStdString(), f.text) << f.edit->objectName().toStdString();
    EXPECT_TRUE(w->chkGridLine->isChecked());
    EXPECT_TRUE(w->chkPause->isChecked());
    EXPECT_FALSE(w->chkKjdm->isChecked());
    EXPECT_TRUE(w->chkFzkm->isChecked());
    EXPECT_FALSE(w->chkSLWB->isChecked());
    EXPECT_FALSE(w->chkMerge->isChecked());
    EXPECT_EQ(w->cmbZoom->currentText(), QStringLiteral("100"));
    // The note is hidden at first because chkMerge starts unticked, although chkFzkm is ticked.
    EXPECT_FALSE(w->lblCheckMemo->isVisible());
    EXPECT_EQ(w->lblMemo->text(),
              QStringLiteral(
                  "注：还可以使用 【输出：基本－导出全套证账表到 Excel】 功能，导出后灵活打印。"));

    // The note shows while both boxes are ticked; a centred page has no margin to type.
    w->chkMerge->click();
    EXPECT_TRUE(w->lblCheckMemo->isVisible());
    // chkFzkm started ticked, so this click unticks it and the pair is broken again.
    w->chkFzkm->click();
    EXPECT_FALSE(w->lblCheckMemo->isVisible());
    w->chkCenter_W->click();
    EXPECT_FALSE(w->edtLeft->isEnabled());
    w->chkCenter_H->click();
    EXPECT_FALSE(w->edtTop->isEnabled());
    // Showing again keeps the unsaved merge and centring ticks, not the other boxes.
    reshow(w);
    EXPECT_TRUE(w->chkMerge->isChecked());
    EXPECT_TRUE(w->chkCenter_W->isChecked());
    EXPECT_TRUE(w->chkCenter_H->isChecked());
    // Unticked above and never saved, so the showing puts its default tick back.
    EXPECT_TRUE(w->chkFzkm->isChecked());
}

TEST_F(PrintSettings, SavingWritesTheKeysInOrderAndShowsThemAgain) {
    addSet({.mc = "甲账套", .zdLX = 1});
    // The last argument is the request's zdLX. With 1 the budget-number box is on show and Pzh2 is
    // among the keys saved, which the full key list below needs.
    TfrmPrintSet2* w = open(request("1", "1", 1));
    w->cmbZoom->setCurrentText(QStringLiteral("130"));
    // 横向 through the printer setup, as a user changes the paper.
    onModalNamed(QStringLiteral("PrinterSetupDialog1"), [](QWidget* dlg) {
        vcl::control<QComboBox>(dlg, QStringLiteral("cmbOrient"))->setCurrentIndex(1);
        vcl::control<QComboBox>(dlg, QStringLiteral("cmbPaper"))
            ->setCurrentText(QStringLiteral("A5"));
        vcl::control<QPushButton>(dlg, QStringLiteral("btnOK"))->click();
    });
    // The dialog is modal, so this click comes back after the handler above has pressed btnOK. The
    // handler has to be in place before the click.
    w->btnPrnAttr->click();
    EXPECT_EQ(w->edtOrient->text(), QStringLiteral("横向"));
    EXPECT_EQ(w->edtPaper->text(), QStringLiteral("A5"));
    // Whole millimetres, the fraction cut off, of the standard sizes in points: A5 is
    // 420 x 595 points, 148.2 x 209.9 mm.
    const QString a5Short = QStringLiteral("148");
    // Lying on its side, the sheet has its short edge as the height: 420 points give 148.17, so
    // 148. The width of 209 is the same as that of upright A4, so it is the height that shows A5
    // was taken.
    EXPECT_EQ(w->edtHeight->text(), a5Short);
    EXPECT_EQ(w->edtWidth->text(), QStringLiteral("209"));
    w->btnSavePara->click();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    EXPECT_EQ(printPzKeys(), kKeysInOrder);
    // The index in the zoom list, not the percentage: 100, 70, 80, 90, 110 and 120 take 0 to 5, so
    // 130 is 6.
    EXPECT_EQ(ini("Zoom"), "6");
    // The stored 0 means 横向 here, although that is index 1 in the setup dialog's box.
    EXPECT_EQ(ini("Orient"), "0");
    EXPECT_EQ(ini("Paper"), "A5");
    EXPECT_EQ(ini("Pzh2"), "1");
    // Another printer paper meanwhile; showing again sets the saved one.
    prn::setPaperCode(prn::PaperA3);
    // Paper, orientation and zoom are all moved away from what was saved, so the checks after the
    // showing cannot pass on values merely left standing.
    prn::setOrientationCode(prn::OrientPortrait);
    w->cmbZoom->setCurrentIndex(0);
    reshow(w);
    EXPECT_EQ(w->cmbZoom->currentText(), QStringLiteral("130"));
    EXPECT_EQ(w->edtOrient->text(), QStringLiteral("横向"));
    EXPECT_EQ(w->edtPaper->text(), QStringLiteral("A5"));
    EXPECT_EQ(w->edtHeight->text(), a5Short) << "the size of the paper set";
    // Showing the window sets the program's printer as well as the fields, so the paper chosen
    // elsewhere is replaced by the saved one.
    EXPECT_EQ(prn::paperCode(), prn::PaperA5);
    // Restoring the defaults saves nothing.
    w->btnDefault->click();
    EXPECT_EQ(w->cmbZoom->currentText(), QStringLiteral("100"));
    EXPECT_EQ(w->edtOrient->text(), QStringLiteral("纵向"));
    // The defaults reach the printer at once, while cw.ini still holds the saved zoom index.
    EXPECT_EQ(prn::paperCode(), prn::PaperA4);
    EXPECT_EQ(ini("Zoom"), "6");
}

TEST_F(PrintSettings, TheBudgetNumberBoxBelongsToGovernmentSets) {
    addSet({.mc = "甲账套", .zdLX = 1});
    TfrmPrintSet2* w = open(request("1", "1", 1));
    EXPECT_TRUE(w->chkPzh2->isVisible());
    EXPECT_TRUE(w->chkPzh2->isChecked());
    // Written straight into cw.ini behind the open window; the tick follows when the window is
    // shown again, since showing reads the file.
    IniWriteString(GetIniFileName(), "PrintPZ", "Pzh2", "0");
    reshow(w);
    EXPECT_FALSE(w->chkPzh2->isChecked());
    // Another set: the box is hidden, and saving leaves the stored choice.
    IniWriteString(GetIniFileName(), "PrintPZ", "Pzh2", "1");
    // The account set's own row still has zdLX 1 and just the request says 0, so the box follows
    // the request and not the database.
    w->SetPrintRequest(request("1", "1", 0));
    reshow(w);
    EXPECT_FALSE(w->chkPzh2->isVisible());
    w->btnSavePara->click();
    EXPECT_EQ(rec.lastText(), "保存完毕！");
    // The box was last seen unticked, so a save that wrote it even while hidden could turn this 1
    // into 0.
    EXPECT_EQ(ini("Pzh2"), "1");
}

TEST_F(PrintSettings, RangeAndLeavingChecks) {
    addSet({.mc = "甲账套"});
    TfrmPrintSet2* w = open(request("1", ""));
    // An end left empty, a start left empty, a letter among the digits, and a blank as the end:
    // each makes the range unusable for preview and print alike.
    struct Case {
        const char *from, *to;
    } cases[] = {{"1", ""}, {"", "1"}, {"3a", "5"}, {"1", " "}};
    for (const Case& c : cases) {
        // Emptied for each case, so that the message of the case before cannot satisfy this one.
        rec.shown.clear();
        w->edtPzh1->setText(QString::fromUtf8(c.from));
        w->edtPzh2->setText(QString::fromUtf8(c.to));
        for (QPushButton* b : {w->btnPreview, w->btnPrint}) {
            b->click();
            EXPECT_EQ(rec.lastText(), "请正确输入要打印的范围（年、月、起止凭证号）！")
                << c.from << c.to;
        }
        EXPECT_TRUE(w->isVisible());
        // The refusal comes before a preview window is made, and the settings stay open for
        // correcting the range.
        EXPECT_EQ(frmPreview_body, nullptr);
    }

    // The window must be the active one, because the range check hangs on the keyboard focus
    // leaving the box.
    ASSERT_TRUE(showActive(*w));
    w->edtLnsPerSht->setFocus();
    // One below the lowest allowed value, 2. setText does not pass through the key filter, so the
    // wrong value can be placed directly.
    w->edtLnsPerSht->setText(QStringLiteral("1"));
    vcl::sendVirtualKey(w->edtLnsPerSht, vcl::VK_TAB);
    QApplication::processEvents();
    EXPECT_EQ(rec.lastText(), "[每页凭证的打印行数]越界，应在：[2]与[50]之间！");
    // After the message the focus is back in the box, so the wrong number cannot be left behind by
    // Tab.
    EXPECT_EQ(QApplication::focusWidget(), w->edtLnsPerSht);
    // Keys: digits only.
    w->edtLnsPerSht->clear();
    // Typed key by key, unlike setText, so the filter sees each character: the a and the point are
    // dropped and 12 remains.
    vcl::typeText(w->edtLnsPerSht, QStringLiteral("1a2."));
    EXPECT_EQ(w->edtLnsPerSht->text(), QStringLiteral("12"));
}

TEST_F(PrintSettings, PrintingWritesOneFileOfAllPages) {
    const db::Database d = addSet({.mc = "甲账套"});
    // With the default of 5 lines a sheet, 3 lines take one sheet, 12 take three (5, 5 and 2) and
    // 2 take one, which makes the 5 pages expected below.
    voucher(d, 1, 3);
    voucher(d, 2, 12);
    voucher(d, 3, 2);
    TfrmPrintSet2* w = open(request("1", "3"));
    VoucherPrintWindow* opener = w;
    // The button prints nothing itself: it hides the window and leaves 2 in PrintAction(). The
    // opener then calls PrintVouchers with that value and closes the print data, as the next lines
    // do.
    w->btnPrint->click();
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(opener->PrintAction(), 2);
    opener->PrintVouchers(2);
    opener->CloseVoucherPrintData();
    // No pauses in a PDF run: the one message names the file written.
    const std::string file = "甲账套_凭证_2024年3月_1-3号.pdf";
    ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
    EXPECT_EQ(rec.lastText(), PdfWrittenMessage(pdfDir + "/" + file));
    EXPECT_EQ(pdfFiles(), std::vector<std::string>{file});
    Pdf pdf = readPdf(pdfDir + "/" + file);
    ASSERT_EQ(pdf.pages, 5);
    // In the number, the brackets hold the sheet and the count of sheets of that voucher. The
    // totals line is expected on a voucher's last sheet, so pages 2 and 3 must lack it.
    struct Page {
        int page;
        const char* number;
        bool totals;
    } pages[] = {{1, "凭证号：1(1/1)", true},
                 {2, "凭证号：2(1/3)", false},
                 {3, "凭证号：2(2/3)", false},
                 {4, "凭证号：2(3/3)", true},
                 {5, "凭证号：3(1/1)", true}};
    for (const Page& p : pages) {
        // Pages are counted from 1 in the table, but the texts are indexed from 0.
        const std::string& t = pdf.text[size_t(p.page - 1)];
        EXPECT_NE(t.find(p.number), std::string::npos) << p.page << ": " << t;
        EXPECT_EQ(t.find("合 计") != std::string::npos, p.totals) << p.page;
        for (const char* each : {"某某有限公司", "主管：", "制单：张三", "记 账 凭 证"})
            EXPECT_NE(t.find(each), std::string::npos) << p.page << " " << each;
    }
    EXPECT_NE(pdf.text[3].find("第12行"), std::string::npos);
    EXPECT_NE(pdf.text[3].find("60.00"), std::string::npos) << "six debits of 10";

    // Two sheets a page: 3 pages, the same file again.
    w->show();
    // Set after the showing, because showing loads the stored settings again and would put the 1
    // back. The five sheets then fall on pages as 2, 2 and 1.
    w->edtShtsPerPg->setText(QStringLiteral("2"));
    w->btnPrint->click();
    opener->PrintVouchers(2);
    opener->CloseVoucherPrintData();
    // The same range gives the same name, so the second run replaces the first file and the folder
    // still holds one.
    EXPECT_EQ(pdfFiles(), std::vector<std::string>{file});
    EXPECT_EQ(readPdf(pdfDir + "/" + file).pages, 3);
}

TEST_F(PrintSettings, WithoutAnyPrinterPrintingIsRefusedAndThePreviewHasItsOwnPage) {
    const db::Database d = addSet({.mc = "甲账套"});
    voucher(d, 1, 2);
    // Must come before the window is opened, since the paper fields are filled from the printer on
    // showing.
    prn::overrideSystemPrinters({}, false);  // not even the PDF printer
    TfrmPrintSet2* w = open(request("1", "1"));
    // 296 and not the 297 worked out from A4, which shows that no printer paper was measured.
    EXPECT_EQ(w->edtHeight->text(), QStringLiteral("296"))
        << "the paper fields keep their defaults";
    w->btnPrint->click();
    EXPECT_EQ(rec.lastText(), "电脑未安装打印机，无法打印！");
    EXPECT_TRUE(w->isVisible());
    w->btnPreview->click();
    ASSERT_NE(frmPreview_body, nullptr);
    EXPECT_EQ(VoucherPreviewWidth, 768);
    EXPECT_EQ(VoucherPreviewHeight, 1092);
    EXPECT_EQ(frmPreview_body->Image1->size(), QSize(768, 1092));
    EXPECT_EQ(frmPreview_top->lblPgNO->text(), QStringLiteral("第1页，共1页"));
    // The preview opens without a printer, but its own two print buttons have to refuse just as
    // the settings window does.
    for (QPushButton* b : {frmPreview_top->btnPrn_Cur, frmPreview_top->btnPrn_ALL}) {
        rec.shown.clear();
        b->click();
        EXPECT_EQ(rec.lastText(), "电脑未安装打印机，无法打印！");
    }
    EXPECT_TRUE(pdfFiles().empty());
    // PrintAction() is 1 after a preview, 2 after the print button and 0 once the window is left
    // through btnNO.
    EXPECT_EQ(w->PrintAction(), 1);
    w->btnNO->click();
    EXPECT_EQ(w->PrintAction(), 0);
    EXPECT_EQ(frmPreview_body, nullptr) << "closing the settings frees the preview";
    EXPECT_EQ(frmPreview_top, nullptr);
}

}  // namespace

namespace {

TEST_F(PrintSettings, FitsTheSmallScreenWithEveryCaptionWholeAndExplainsItself) {
    addSet({.mc = "甲账套", .zdLX = 1});
    TfrmPrintSet2* w = open(request("1", "1", 1));
    // chkFzkm is ticked by default, so this tick brings up the note. Together with the
    // budget-number box of zdLX 1 the window is then at its fullest.
    w->chkMerge->click();  // the note shows too
    QApplication::processEvents();
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->frameGeometry().height(), 768);
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        auto* label = qobject_cast<QLabel*>(c);
        // A label that wraps may break its text over lines, so its width proves nothing and it is
        // left out.
        const bool caption = (label && !label->wordWrap()) || qobject_cast<QAbstractButton*>(c) ||
                             qobject_cast<QGroupBox*>(c);
        if (!caption) continue;
        // Narrower than its minimum size hint, a caption would be cut off; the object name and
        // text say which one.
        EXPECT_GE(c->width(), c->minimumSizeHint().width())
            << c->objectName().toStdString() << " "
            << (label ? label->text().toStdString() : std::string());
    }
    QString title;
    // The handler fills title while the click below is still running, so the local is alive; if no
    // help window came, title would stay empty and the check would fail.
    onModalNamed(QStringLiteral("frmHelp"), [&](QWidget* help) {
        title = help->windowTitle();
        help->close();
    });
    w->btnHow2Set->click();
    EXPECT_EQ(title, QStringLiteral("关于如何进行凭证打印设置的说明"));
}

}  // namespace

// The left margin made wrong, a click on 页面水平居中 says one thing, of the margin, and leaves the
// tick as it was: ticked, it would grey the margin, and the keyboard could not go back into it.
TEST_F(PrintSettings, AClickOnATickLeavingAWrongMarginLeavesTheTickAsItWas) {
    addSet({.mc = "甲账套"});
    TfrmPrintSet2* w = open(request("1", "1"));
    ASSERT_TRUE(showActive(*w));
    ASSERT_TRUE(w->edtLeft->isEnabled());
    const bool ticked = w->chkCenter_W->isChecked();
    // Real mouse and key events through the window, so that the box gets the focus and the value
    // is entered as a user enters it.
    QTest::mouseClick(w->edtLeft, Qt::LeftButton);
    // Ctrl+A selects the old margin, so the typed 101 replaces it instead of being added to it.
    KeyThroughTheWindow(w, Qt::Key_A, Qt::ControlModifier);
    TypeThroughTheWindow(w, QStringLiteral("101"));
    ASSERT_EQ(w->edtLeft->text(), QStringLiteral("101"));
    rec.shown.clear();
    // A mouse click and not click(), which would toggle the box without moving the focus and so
    // never set off the margin's leaving check.
    QTest::mouseClick(w->chkCenter_W, Qt::LeftButton);
    QTest::qWait(1000);  // as a user waits to see whether another box comes
    ASSERT_EQ(rec.shown.size(), 1u) << "the last: " << rec.lastText();
    EXPECT_TRUE(rec.anyContains("左边边距")) << rec.lastText();
    EXPECT_EQ(w->chkCenter_W->isChecked(), ticked);
    EXPECT_TRUE(w->edtLeft->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->edtLeft) << KeyboardAt();
    // The wrong value is selected whole, so the next key typed replaces it.
    EXPECT_EQ(w->edtLeft->selectedText(), QStringLiteral("101"));
}
