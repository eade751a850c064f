// The calculator typed into as the operator types, sending into a voucher line.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <map>

#include "LauncherFixture.h"
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "shell/CalcLines.h"
#include "shell/ui/MyCalc.h"
#include "testsupport/ui/UserInput.h"

namespace {

// The voucher line the total goes to.
struct VoucherLine : CalcTarget {
    int col = 4;
    std::map<int, std::string> cells;
    bool modified = false;
    int CurrentCol() const override { return col; }
    int CurrentRow() const override { return 1; }
    void SetCell(int c, int, const std::string& t) override { cells[c] = t; }
    void SetModified() override { modified = true; }
};

class Calculator : public LauncherFolder {
protected:
    void SetUp() override {
        LauncherFolder::SetUp();
        CalcMode = CalcMode::VoucherCell;
        CalcSent = 0;
        CalcResult.clear();
        CalcError.clear();
        CalcSendTarget = &line;
        calc = new TfrmCalc(nullptr);
        ASSERT_TRUE(showActive(*calc));
    }
    void TearDown() override {
        delete calc;
        CalcSendTarget = nullptr;
        LauncherFolder::TearDown();
    }
    void typeLine(const QString& text) {
        vcl::typeText(calc->StringGrid1, text);
        vcl::sendVirtualKey(calc->StringGrid1, vcl::VK_RETURN);
    }
    std::string result(int row) const { return calc->StringGrid1->cell(2, row); }
    VoucherLine line;
    TfrmCalc* calc = nullptr;
};

TEST_F(Calculator, LinesTheirResultsTheTotalAndSendingWithEnterOnTheEmptyLastLine) {
    EXPECT_EQ(calc->StringGrid1->row(), 1);
    EXPECT_EQ(calc->StringGrid1->col(), 1);
    typeLine(QStringLiteral("5"));
    typeLine(QStringLiteral("-2"));
    typeLine(QStringLiteral("-2+1"));
    EXPECT_EQ(result(1), "5");
    EXPECT_EQ(result(2), "-2");
    EXPECT_EQ(result(3), "-1");
    EXPECT_EQ(calc->edtJG->text(), QStringLiteral("2"));
    EXPECT_EQ(calc->StringGrid1->rowCount(), 5);  // a fourth, empty line
    EXPECT_EQ(calc->StringGrid1->cell(0, 4), "4");
    typeLine(QString());  // Enter on the empty last line sends
    EXPECT_EQ(CalcSent, 1);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(line.cells,
              (std::map<int, std::string>{{4, "2"}, {5, "0"}, {15, "0"}, {16, "0"}, {19, "*"}}));
    EXPECT_TRUE(line.modified);
    // Shown again, the lines are still there.
    calc->show();
    EXPECT_EQ(result(3), "-1");
}

TEST_F(Calculator, ExpressionsLettersAndTheRefusalToSendAnInvalidTotal) {
    typeLine(QStringLiteral("(600-10*2)*0.01"));
    EXPECT_EQ(result(1), "5.8");
    typeLine(QStringLiteral("1a/3"));  // the letter is not taken
    EXPECT_EQ(calc->StringGrid1->cell(1, 2), "1/3");
    EXPECT_EQ(result(2), "0.3333");
    EXPECT_EQ(calc->edtJG->text(), QStringLiteral("6.1333"));
    line.col = 5;
    calc->btnSendClick();
    EXPECT_EQ(line.cells[5], "6.13");
    EXPECT_EQ(line.cells[14], "0");
    calc->show();
    calc->btnClearClick();
    EXPECT_EQ(calc->StringGrid1->rowCount(), 2);
    EXPECT_TRUE(calc->edtJG->text().isEmpty());
    typeLine(QStringLiteral("12+"));
    EXPECT_EQ(result(1), "12");
    typeLine(QStringLiteral("(5"));
    EXPECT_EQ(result(2), "(5");
    line.cells.clear();
    vcl::sendVirtualKey(calc->StringGrid1, vcl::VK_RETURN);  // the empty third line
    EXPECT_EQ(rec.lastText(), "输入区的输入有误，导致计算结果有误，无法送数，请检查！");
    EXPECT_TRUE(calc->isVisible());
    EXPECT_TRUE(line.cells.empty());
    // Two empty lines at the end: Enter does nothing.
    const int rows = calc->StringGrid1->rowCount();
    calc->StringGrid1->setCell(1, 2, "");
    calc->StringGrid1SetEditText(1, 2, QString());
    calc->StringGrid1->setCurrent(1, rows - 1);
    vcl::sendVirtualKey(calc->StringGrid1, vcl::VK_RETURN);
    EXPECT_TRUE(calc->isVisible());
    EXPECT_EQ(calc->StringGrid1->rowCount(), rows);
    // Esc hides without sending.
    vcl::sendVirtualKey(calc->StringGrid1, vcl::VK_ESCAPE);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(CalcSent, 0);
}

// The total is sent before the lines are thrown away: from a figure typed, Tab goes through the
// line's cells and leaves the grid for the total, then reaches 送数, and only then 清空, which
// stands first in their row. Shift+Tab goes back to 送数, and Enter there sends the total into the
// voucher line.
TEST_F(Calculator, TabFromTheLinesReachesTheTotalThenSendThenClear) {
    TypeThroughTheWindow(calc, QStringLiteral("12+3"));
    ASSERT_EQ(calc->edtJG->text(), QStringLiteral("15"));
    for (int presses = 0; presses < 4 && KeyboardIn(calc->StringGrid1); ++presses)
        KeyThroughTheWindow(calc, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "edtJG");
    KeyThroughTheWindow(calc, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "btnSend");
    KeyThroughTheWindow(calc, Qt::Key_Tab);
    EXPECT_EQ(KeyboardAt(), "btnClear");
    KeyThroughTheWindow(calc, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(KeyboardAt(), "btnSend");
    KeyThroughTheWindow(calc, Qt::Key_Return);
    EXPECT_EQ(CalcSent, 1);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(line.cells[4], "15");
}

TEST_F(Calculator, OutputWindowsCannotSend) {
    calc->close();
    CalcMode = CalcMode::NoSending;
    calc->show();
    EXPECT_FALSE(calc->btnSend->isVisible());
    EXPECT_EQ(calc->mem_sm->toPlainText().split(QLatin1Char('\n')).size(), 15);
    EXPECT_FALSE(calc->mem_sm->toPlainText().contains(QStringLiteral("3)Alt+S")));
    CalcMode = CalcMode::VoucherCell;
    calc->close();
    calc->show();
    EXPECT_TRUE(calc->btnSend->isVisible());
    EXPECT_TRUE(calc->mem_sm->toPlainText().contains(QStringLiteral("3)Alt+S、 或")));
    // One empty line: Enter sends nothing and closes.
    vcl::sendVirtualKey(calc->StringGrid1, vcl::VK_RETURN);
    EXPECT_FALSE(calc->isVisible());
    EXPECT_EQ(CalcSent, 0);
    EXPECT_TRUE(line.cells.empty());
}

// The opening balances take the total themselves: "=" in a cell that holds 500 opens the
// calculator, and Enter or 送数 with nothing typed must leave the cell as it was.
TEST_F(Calculator, AnEmptyCalculatorSendsNothingToTheCallerThatTakesItsTotal) {
    delete calc;  // the caller's own calculator replaces it
    calc = nullptr;
    QWidget cellOwner;
    struct Case {
        const char* how;
        QString typed;
        bool byButton;
        bool sent;
        QString total;
    } cases[] = {
        {"Enter on the one empty line", QString(), false, false, QString()},
        {"送数 with nothing typed", QString(), true, false, QString()},
        {"Enter after 500+1 and its new line", QStringLiteral("500+1"), false, true,
         QStringLiteral("501")},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bool shown = false;
        onModal([&](QWidget* m) {
            shown = m == frmCalc;
            ASSERT_TRUE(shown);
            EXPECT_TRUE(frmCalc->btnSend->isVisible());
            if (!c.typed.isEmpty()) {
                vcl::typeText(frmCalc->StringGrid1, c.typed);
                vcl::sendVirtualKey(frmCalc->StringGrid1, vcl::VK_RETURN);
            }
            if (c.byButton)
                QTest::mouseClick(frmCalc->btnSend, Qt::LeftButton);
            else
                vcl::sendVirtualKey(frmCalc->StringGrid1, vcl::VK_RETURN);
        });
        // Another row each time: the calculator starts empty.
        const bool sent =
            RunCalculator(&cellOwner, {CalcMode::CallerTakesResult, 0, ++row, nullptr});
        EXPECT_TRUE(shown);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(CalcSent, c.sent ? 1 : 0);
        ASSERT_NE(frmCalc, nullptr);
        EXPECT_FALSE(frmCalc->isVisible());
        if (c.sent) {
            EXPECT_EQ(frmCalc->edtJG->text(), c.total);
        }
    }
}

}  // namespace
