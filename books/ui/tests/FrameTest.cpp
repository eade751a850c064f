// The output-window frame, driven through the general ledger window: the preselected set,
// the search button, the period checks, the right-click, the "=" key, the grid search and
// its colours, closing.
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/OutputFrame.h"
#include "books/ui/BooksWindows.h"
#include "books/ui/MyKjkmFilt.h"
#include "books/ui/MyScZz2.h"
#include "books/ui/OutputWindow.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyZt_search.h"

namespace {

// The frame in its list form, as the windows with a list of sets build it.
class ListFormWindow : public TOutputWindow {
public:
    // The frame is not laid out by its base class: the window places the frame's widgets itself,
    // then fills Panel1 with LayOutPanel1 and ends with FormCreate.
    ListFormWindow() : TOutputWindow(listParts()) {
        auto* root = new QVBoxLayout(this);
        root->addWidget(Panel1);
        root->addWidget(StringGrid1);
        root->addWidget(Panel4);
        root->addWidget(Panel5);
        LayOutPanel1({});
        FormCreate();
    }
    // Counts of the frame's calls to the two overrides below, so a test can tell a choice that was
    // passed on to the window from one that only changed the list.
    int resets = 0, chosen = 0;

protected:
    void ResetWindow(Reset) override { ++resets; }
    void AccountSetChosen() override { ++chosen; }

private:
    // Static because it runs as the argument of the base constructor, before any member of this
    // object exists. Turning monthRange off is what leaves edtM1 null in this form.
    static FrameParts listParts() {
        FrameParts p;
        p.selector = SelectorForm::List;
        p.monthRange = false;
        return p;
    }
};

// Most tests here reach the frame through the general ledger window, and the last one through
// ListFormWindow. The fixtures are sets with a single voucher, so each expected figure comes from
// the one amount 1234.5.
class Frame : public BooksWindowTest {
protected:
    // A set with a cash account and one May voucher of 1234.5.
    db::Database cashSet(const std::string& name, const std::string& fax = "") {
        // A fax of "default" marks the set to preselect. With it empty, a set is preselected only
        // when it is the only one.
        db::Database d = addSet({.mc = name, .fax = fax});
        account(d, "1001", "库存现金");
        line(d, {.month = 5, .day = 8, .pzh = 3, .zy = "收款", .kjdm = "1001", .jfJE = 1234.5});
        return d;
    }
    // Calls the click handler directly, so the window needs neither exposure nor focus. The row is
    // set first because the handler is not told which one was clicked.
    static void click(TfrmScZz2& w, const std::string& code) {
        w.chkLstKjdm->setCurrentRow(itemOf(w.chkLstKjdm, code));
        w.chkLstKjdmClick();
    }
};

// The preselection is made when a window shows, so each state of the set table gets a new window,
// destroyed at the end of its scope before the table is changed.
TEST_F(Frame, TheDefaultOrTheOnlySetIsChosenWhenTheWindowShows) {
    cashSet("甲账套", "default");
    cashSet("乙账套");
    {
        TfrmScZz2 w;
        EXPECT_EQ(w.accountSetCount(), 2);
        w.show();
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("甲账套"));
        EXPECT_TRUE(w.DataReady());
        EXPECT_EQ(w.edtY1->text(), QStringLiteral("2024")) << "the bookkeeping year";
        EXPECT_EQ(w.lblBeginYM->text(), QStringLiteral("[启用年月:2024.1;记账年月:2024.5]"));
        EXPECT_EQ(w.chkLstKjdm->count(), 1);
        EXPECT_FALSE(w.pnlZT_filter->isVisible());
    }
    // Takes the default mark off both sets while leaving both listed.
    sys().exec("update ztGL set fax = null");
    {
        TfrmScZz2 w;
        w.show();
        EXPECT_EQ(w.cmbZT->currentIndex(), -1) << "two sets, none default: the user chooses";
    }
    sys().exec("delete from ztGL where mc = '甲账套'");
    {
        TfrmScZz2 w;
        w.show();
        EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("乙账套")) << "the only set";
    }
}

TEST_F(Frame, TheSearchButtonShowsFromFiveSetsAndNarrowsTheSelector) {
    // Four sets, one short of the number at which the button appears.
    for (const char* name : {"甲", "乙", "丙", "丁"}) addSet({.mc = name});
    {
        TfrmScZz2 w;
        w.show();
        EXPECT_FALSE(w.pnlZT_filter->isVisible());
    }
    addSet({.mc = "戊账套"});
    TfrmScZz2 w;
    w.show();
    ASSERT_TRUE(w.pnlZT_filter->isVisible());
    // Has to be set up before the click: the search box is modal, so pnlZT_filterClick returns
    // only once the box has been answered. Only one of the five names contains 戊, so the search
    // leaves a single set, which the combo then chooses.
    onModal([](QWidget* box) {
        auto* edit = vcl::control<QLineEdit>(box, QStringLiteral("edtZT_filter"));
        ASSERT_NE(edit, nullptr);
        edit->insert(QStringLiteral("戊"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    w.pnlZT_filterClick();
    EXPECT_EQ(w.cmbZT->currentText(), QStringLiteral("戊账套"));
    EXPECT_TRUE(w.DataReady());
}

TEST_F(Frame, PeriodFieldsRefuseBadValuesAndKeepTheFocus) {
    cashSet("甲账套");
    TfrmScZz2 w;
    ASSERT_TRUE(showActive(w));
    // The checks run when a field loses the focus, so the focus has to be in it first. Events are
    // processed twice after the move so that a focus handed back through the event queue has also
    // arrived before the test looks.
    auto leave = [&](QLineEdit* from, QLineEdit* to) {
        from->setFocus();
        QApplication::processEvents();
        to->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    };
    // Three digits and five digits, one on each side of the four a year needs.
    for (const char* year : {"202", "20245"}) {
        w.edtY1->setText(QString::fromLatin1(year));
        leave(w.edtY1, w.edtM1);
        EXPECT_EQ(rec.lastText(),
                  std::string(year).size() == 3 ? "年太短,请检查!" : "年太长,请检查!");
        EXPECT_EQ(QApplication::focusWidget(), w.edtY1) << year;
    }
    // A valid year is put back first so that the next message can only come from the months. The
    // first month then sets the lower bound for the last: with 5 there, 3 lies outside 5 to 12.
    w.edtY1->setText(QStringLiteral("2024"));
    w.edtM1->setText(QStringLiteral("5"));
    leave(w.edtY1, w.edtM1);
    w.edtM2->setText(QStringLiteral("3"));
    leave(w.edtM2, w.edtM1);
    EXPECT_EQ(rec.lastText(), "[终止月]越界，应在：[5]与[12]之间！");
    EXPECT_EQ(QApplication::focusWidget(), w.edtM2);
    // Typing takes digits only.
    w.edtM2->selectAll();
    // With the old text selected the typed digits replace it; otherwise the 3 would stay in front
    // of them. The letter is dropped, so 1a2 leaves 12.
    vcl::typeText(w.edtM2, QStringLiteral("1a2"));
    EXPECT_EQ(w.edtM2->text(), QStringLiteral("12"));
    w.close();
}

TEST_F(Frame, AChangedYearOrMonthClearsTheLedgerUntilTheAccountIsClickedAgain) {
    cashSet("甲账套");
    TfrmScZz2 w;
    ASSERT_TRUE(showActive(w));
    click(w, "1001");
    // Cells are addressed column first, then row: column 4 of the first ledger row is the voucher
    // number.
    ASSERT_EQ(w.StringGrid1->cellText(4, 1), QStringLiteral("3"));
    // The text is set while the field has the focus, and moving to edtM1 then makes the change
    // count. A cleared grid keeps two rows, the heading and a blank one.
    w.edtM2->setFocus();
    w.edtM2->setText(QStringLiteral("6"));
    w.edtM1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_EQ(w.StringGrid1->cellText(4, 1), QString());
    EXPECT_FALSE(w.lblNOData->isVisible()) << "a month change only clears";
    // Switching a display option must not bring back rows of the period that was left.
    w.chkDspYJLJ->click();
    EXPECT_EQ(w.StringGrid1->cellText(6, 1), QString()) << "no old ledger comes back";
    // The year's up-down clears too and says how to see the ledger again.
    w.UpDownY1->step(true);
    EXPECT_TRUE(w.lblNOData->isVisible());
    EXPECT_EQ(
        w.lblNOData->text(),
        QStringLiteral("没有显示数据！注意：输入正确的年、月后，还须再点击[ 不能勾选 ]科目！"));
    w.close();
}

TEST_F(Frame, RightClickCopiesTheCellOrFeedsAnOpenCalculator) {
    cashSet("甲账套");
    TfrmScZz2 w;
    w.show();
    click(w, "1001");
    ASSERT_EQ(w.StringGrid1->cellText(7, 1), QStringLiteral("1234.5"));
    // The handler gets only the button and works on the current cell, so the cell is made current
    // first.
    w.StringGrid1->setCurrent(7, 1);
    w.StringGrid1MouseUp(Qt::RightButton);
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard.back(), "1234.5") << "the stored text, not the drawn 1,234.50";
    EXPECT_TRUE(rec.anyContains("已将当前格子的内容："));
    // A blank cell does nothing.
    w.StringGrid1->setCurrent(8, 1);
    w.StringGrid1MouseUp(Qt::RightButton);
    EXPECT_EQ(clipboard.size(), 1u);

    // "=" opens the calculator without a send button; a number then goes into it.
    vcl::sendVirtualKey(w.edtSearch, vcl::VK_OEM_PLUS);
    ASSERT_NE(frmCalc, nullptr);
    EXPECT_TRUE(frmCalc->isVisible());
    EXPECT_EQ(CalcMode, CalcMode::NoSending);
    EXPECT_TRUE(w.edtSearch->text().isEmpty()) << "the key went to the window";
    w.StringGrid1->setCurrent(7, 1);
    w.StringGrid1MouseUp(Qt::RightButton);
    // Column 9 is the balance, equal to the amount after a single voucher. The calculator
    // therefore holds 1234.5 twice and shows 2469, with row 3 current for the next entry.
    w.StringGrid1->setCurrent(9, 1);
    w.StringGrid1MouseUp(Qt::RightButton);
    vcl::TStringGrid* calc = frmCalc->StringGrid1;
    ASSERT_EQ(calc->rowCount(), 4);
    EXPECT_EQ(calc->cellText(1, 1), QStringLiteral("1234.5"));
    EXPECT_EQ(calc->cellText(1, 2), QStringLiteral("1234.5"));
    EXPECT_EQ(calc->cellText(0, 3), QStringLiteral("3"));
    EXPECT_EQ(calc->row(), 3);
    EXPECT_EQ(frmCalc->edtJG->text(), QStringLiteral("2469"));
    // With the calculator open the numbers went there instead of to the clipboard, which still
    // holds the one earlier copy.
    EXPECT_EQ(clipboard.size(), 1u);
    // Closing the window closes its calculator.
    w.close();
    // The global pointer is null again after the close, so calc, taken from it above, is not used
    // past this point.
    EXPECT_EQ(frmCalc, nullptr);
}

// The frame's grid reaches the window's handlers by their names alone: a right click with
// the mouse copies the cell (StringGrid1MouseUp), a double click shows the voucher
// (StringGrid1DblClick, overridden by the ledger window).
TEST_F(Frame, TheGridsMouseReachesTheWindowByName) {
    cashSet("甲账套");
    TfrmScZz2 w;
    w.show();
    // The clicks below go to a position worked out from the cell's rectangle, so the grid must be
    // on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    click(w, "1001");
    ASSERT_EQ(w.StringGrid1->cellText(7, 1), QStringLiteral("1234.5"));
    // A scrolling view receives its mouse events on the viewport, not on the grid widget itself.
    QWidget* cells = w.StringGrid1->viewport();
    const QPoint amount = w.StringGrid1->cellRect(7, 1).center();
    QTest::mouseClick(cells, Qt::LeftButton, {}, amount);
    ASSERT_EQ(w.StringGrid1->col(), 7);
    QTest::mouseClick(cells, Qt::RightButton, {}, amount);
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard.back(), "1234.5");
    QString number;
    // Set up before the double click, which opens the voucher modally. Escape closes the view so
    // that the double click can return, and the number is kept outside because the view is gone by
    // then.
    onModal([&](QWidget* view) {
        number = vcl::control<QLabel>(view, QStringLiteral("lblPzh"))->text();
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    });
    QTest::mouseDClick(cells, Qt::LeftButton, {}, amount);
    EXPECT_EQ(number, QStringLiteral("凭证号：3"));
}

// A handler named after a control but taking what its event does not hand over would never
// run: the books' windows have none.
TEST_F(Frame, EveryHandlerNamedAfterAControlFitsItsEvent) {
    cashSet("甲账套");
    // createWindow finds a class by its name, so the windows have to be registered first.
    RegisterBooksWindows();
    for (const char* name : {"TfrmScPz1", "TfrmScPz4", "TfrmScJd2", "TfrmScJdy2", "TfrmScZz2",
                             "TfrmScMxAndFz", "TfrmScRjz2", "TfrmDspMxAndFz", "TfrmDspPz"}) {
        std::unique_ptr<QWidget> w(vcl::createWindow(QString::fromLatin1(name)));
        ASSERT_NE(w, nullptr) << name;
        // The errors are joined into one string and compared with an empty one, so a failure
        // prints the handlers at fault.
        EXPECT_EQ(vcl::handlerSignatureErrors(w.get()).join(QStringLiteral("; ")).toStdString(), "")
            << name;
    }
    TfrmKjkmFilt filter;
    EXPECT_TRUE(vcl::handlerSignatureErrors(&filter).isEmpty());
}

TEST_F(Frame, SearchMarksCellsWithoutTheirThousandsSeparators) {
    cashSet("甲账套");
    TfrmScZz2 w;
    w.show();
    click(w, "1001");
    const QColor marked(192, 220, 192), plain = w.StringGrid1->cellColor();
    EXPECT_EQ(w.CellText(7, 1).trimmed(), QStringLiteral("1,234.50"));
    w.StringGrid1->setCurrent(1, 1);
    w.edtSearch->insert(QStringLiteral("1234"));
    EXPECT_FALSE(w.StringGrid1->hasCurrentCell()) << "no cell current while searching";
    EXPECT_EQ(w.CellBackground(7, 1), marked);
    EXPECT_EQ(w.CellBackground(9, 1), marked) << "the balance 1,234.50";
    // This cell holds the caption of the month total, which does not contain 1234.
    EXPECT_EQ(w.CellBackground(6, 2), QColor(220, 220, 220)) << "a month total keeps its shade";
    w.edtSearch->clear();
    // The separators are left out of the text searched, so a term typed with a comma matches
    // nothing. Each row falls back to its own colour: plain for the voucher, 220 grey for the
    // month total, 192 grey for the cumulative one.
    w.edtSearch->insert(QStringLiteral("1,234"));
    EXPECT_EQ(w.CellBackground(7, 1), plain);
    EXPECT_EQ(w.CellBackground(7, 3), QColor(192, 192, 192)) << "the cumulative shade";
    EXPECT_EQ(w.CellBackground(7, 2), QColor(220, 220, 220));
}

TEST_F(Frame, TheListFormCountsItsSetsAndChoosesByAClick) {
    cashSet("甲账套");
    cashSet("乙账套", "default");
    ListFormWindow w;
    EXPECT_EQ(w.cmbZT, nullptr);
    EXPECT_EQ(w.edtM1, nullptr);
    EXPECT_EQ(w.lblZT->text(), QStringLiteral("选择账套( 共 2 个)"));
    w.show();
    EXPECT_EQ(w.lstZT->currentItem()->text(), QStringLiteral("乙账套"));
    EXPECT_EQ(w.lblBeginYM->text(), QStringLiteral("(启用年月：2024.1；记账年月：2024.5)"));
    // The preselection on showing passes through AccountSetChosen too, so the click below makes it
    // two.
    EXPECT_EQ(w.chosen, 1);
    w.lstZT->setCurrentRow(0);
    // Runs the handler by its name, as the list's own click would; true means one was found.
    EXPECT_TRUE(vcl::callHandler(&w, QStringLiteral("lstZTClick")));
    EXPECT_EQ(w.Set.name, "甲账套");
    EXPECT_EQ(w.chosen, 2);
    // A set whose database is gone stays chosen, without data.
    std::filesystem::remove(SysDataDir + w.Set.dbName);
    w.lstZTClick();
    EXPECT_TRUE(w.SetChosen());
    EXPECT_FALSE(w.DataReady());
    EXPECT_TRUE(rec.anyContains("账套所对应的数据库不存在!"));
}

}  // namespace
