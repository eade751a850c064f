// The calculator under the user's mouse and keys, called for a voucher line: each click puts the
// cursor on the line clicked, a press slid over another line puts it, and the next figure typed,
// on the line let go on, and the keyboard passes through no other control of the calculator on
// the way (送数, 清空 and the result box beside the grid, where it would run their steps). The
// total sent is the one of the lines as the user left them.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <map>
#include <string>
#include <vector>

#include "LauncherFixture.h"
#include "platform/vcl/StringGrid.h"
#include "shell/CalcLines.h"
#include "shell/ui/MyCalc.h"
#include "testsupport/ui/GridUnderThePointer.h"

namespace {

// The voucher line the total goes to.
struct AmountCell : CalcTarget {
    std::map<int, std::string> cells;
    int CurrentCol() const override { return 4; }
    int CurrentRow() const override { return 1; }
    void SetCell(int c, int, const std::string& t) override { cells[c] = t; }
};

class CalculatorUnderThePointer : public LauncherFolder {
protected:
    void TearDown() override {
        delete frmCalc;
        CalcSendTarget = nullptr;
        LauncherFolder::TearDown();
    }
};

}  // namespace

// Lines 5, 6 and 7 typed, each with Enter; then a click on line 2 and on line 1 puts the cursor
// there; a press on line 1 slid over line 2 and let go on line 3 puts the cursor there, and 9
// typed replaces the 7 (lines 1 and 2 keep 5 and 6); a click on line 2 and 16 typed replace the
// 6. The keyboard came to no control beside the grid. 送数 sends 5 + 16 + 9 = 30 to the line.
TEST_F(CalculatorUnderThePointer, ClicksAndSlidPressesPutTheCursorAndTheFigureWhereTheyEnd) {
    AmountCell line;
    bool shown = false;
    onModal([&](QWidget* m) {
        ASSERT_EQ(m, frmCalc);
        ASSERT_TRUE(showActive(*m));
        shown = true;
        vcl::TStringGrid* g = frmCalc->StringGrid1;
        for (const char* figure : {"5", "6", "7"}) {
            TypeWhereTheKeyboardIs(m, QString::fromLatin1(figure));
            PressKey(QApplication::focusWidget(), Qt::Key_Return);
        }
        ASSERT_EQ(cursorOf(g), GridCell(1, 4));
        KeyboardPassersBy passers(g);

        for (const GridCell& at : {GridCell{1, 2}, GridCell{1, 1}}) {
            clickCell(g, at);
            EXPECT_EQ(cursorOf(g), at);
        }
        slideOverCells(g, {1, 1}, {1, 2}, {1, 3});
        EXPECT_FALSE(g->inMouseMode());
        EXPECT_EQ(cursorOf(g), GridCell(1, 3));
        TypeWhereTheKeyboardIs(m, QStringLiteral("9"));
        EXPECT_EQ(g->cell(1, 3), "9");
        EXPECT_EQ(g->cell(1, 1), "5");
        EXPECT_EQ(g->cell(1, 2), "6");

        clickCell(g, {1, 2});
        EXPECT_EQ(cursorOf(g), GridCell(1, 2));
        TypeWhereTheKeyboardIs(m, QStringLiteral("16"));
        EXPECT_EQ(g->cell(1, 2), "16");
        EXPECT_EQ(g->cell(1, 3), "9");
        EXPECT_EQ(frmCalc->edtJG->text(), QStringLiteral("30"));
        EXPECT_EQ(passers.seen(), std::vector<std::string>{});
        QTest::mouseClick(frmCalc->btnSend, Qt::LeftButton);
    });
    EXPECT_TRUE(RunCalculator(nullptr, {CalcMode::VoucherCell, 1, 1, &line}));
    ASSERT_TRUE(shown);
    EXPECT_EQ(line.cells[4], "30");
}
