// The calculator called with "=" from an amount cell of the opening-balance entry and
// closed without a figure: the cell keeps what it held, and saving stores it.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/MyJcYe3.h"
#include "shell/ui/MyCalc.h"
#include "testsupport/ui/UserInput.h"

namespace {

class EntryCalculator : public OpeningWindowTest {
protected:
    // Opens the calculator with "=" in the cell and leaves it as Leave says, with nothing
    // typed into it.
    static void equalsThen(TfrmJcYe3& w, bool bySendButton) {
        bool shown = false;
        onModal([&](QWidget* m) {
            shown = m == frmCalc;
            if (!shown) return;
            if (bySendButton)
                QTest::mouseClick(frmCalc->btnSend, Qt::LeftButton);
            else
                keyInto(frmCalc->StringGrid1, vcl::VK_RETURN);
        });
        typeInto(w.StringGrid1, "=");
        EXPECT_TRUE(shown);
    }
};

}  // namespace

TEST_F(EntryCalculator, EnterOrSendOnAnEmptyCalculatorLeavesTheCellAsItWas) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1001", .ncJE = 500, .JE = 500});
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    const int cash = OpeningRowOfCode(*w.StringGrid1, "1001");
    const int loan = OpeningRowOfCode(*w.StringGrid1, "2001");
    const std::string before = w.StringGrid1->cell(ocol::YearStart, cash);
    ASSERT_FALSE(before.empty());

    for (const bool bySend : {false, true}) {
        SCOPED_TRACE(bySend ? "送数" : "Enter");
        // A stored figure stays.
        w.StringGrid1->setFocus();
        ASSERT_TRUE(w.StringGrid1->setCurrent(ocol::YearStart, cash));
        equalsThen(w, bySend);
        EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, cash), before);

        // 500 typed and not yet saved stays typed.
        w.StringGrid1->setFocus();
        ASSERT_TRUE(w.StringGrid1->setCurrent(ocol::YearStart, loan));
        typeInto(w.StringGrid1, "500");
        equalsThen(w, bySend);
        const QString shown = w.StringGrid1->editorMode()
                                  ? w.StringGrid1->editor()->text()
                                  : w.StringGrid1->cellText(ocol::YearStart, loan);
        EXPECT_EQ(shown, QStringLiteral("500"));
        keyInto(w.StringGrid1, vcl::VK_RETURN);
        EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, loan), "500");
    }
    QTest::mouseClick(w.btnSave, Qt::LeftButton);
    EXPECT_EQ(stored(d, 2024, 3),
              (std::vector<std::string>{"1001|0|500|0|0|500|0|0", "2001|0|500|0|0|500|0|0"}));
}

// The calculator closed by Enter's press on its last line: the release of that Enter comes to the
// entry's grid, where Enter moves the cursor on; it moves nothing, and the figure sent stands in
// the cell the "=" was typed in.
TEST_F(EntryCalculator, TheCalculatorClosedByEnterLeavesTheCursorOnTheCellItFilled) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    const int loan = OpeningRowOfCode(*w.StringGrid1, "2001");
    QTest::mouseClick(w.StringGrid1->viewport(), Qt::LeftButton, {},
                      cellCentre(w.StringGrid1, ocol::YearStart, loan));
    ASSERT_EQ(w.StringGrid1->row(), loan);
    bool sent = false;
    onModal([&](QWidget* m) {
        ASSERT_EQ(m, frmCalc);
        ASSERT_TRUE(showActive(*m));
        QTest::keyClicks(KeyboardOf(m), QStringLiteral("100"));
        QTest::keyClick(KeyboardOf(m), Qt::Key_Return);  // a new line
        QTest::keyPress(KeyboardOf(m), Qt::Key_Return);  // sends and closes
        sent = !m->isVisible();
        if (!sent) m->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Equal);
    ASSERT_TRUE(sent);
    LetGoWhereTheKeyboardIs(&w, Qt::Key_Return);
    EXPECT_EQ(std::make_pair(w.StringGrid1->col(), w.StringGrid1->row()),
              std::make_pair(int(ocol::YearStart), loan));
    EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, loan), "100");
}
