// The calculator called with "=" from an amount cell of the opening-balance entry and
// closed without a figure: the cell keeps what it held, and saving stores it.
#include <QtWidgets/QPushButton>

#include "OpeningWindowFixture.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/MyJcYe3.h"
#include "shell/ui/MyCalc.h"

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
    showActive(w);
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
