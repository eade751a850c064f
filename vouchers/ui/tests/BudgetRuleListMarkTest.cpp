// The rule list of the budget matching rules with no rule chosen: the keyboard coming to it is
// seen on the rule that the first arrow key then chooses, once a key was pressed in the window.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "BudgetWindowsFixture.h"
#include "testsupport/ui/UserInput.h"

namespace {

// Success when Mark, a change seen in a grab of the list, is there and lies on the first rule
// (the row the first arrow key chooses).
testing::AssertionResult OnTheFirstRule(vcl::TStringGrid* list, const QRect& mark) {
    if (mark.isEmpty()) return testing::AssertionFailure() << "the list looks as it did";
    QRect firstRule;
    for (int c = list->fixedCols(); c < list->colCount(); ++c) firstRule |= list->cellRect(c, 1);
    firstRule.translate(list->viewport()->pos());
    if (firstRule.contains(mark)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "marked at " << mark.x() << "," << mark.y() << " "
                                       << mark.width() << "x" << mark.height();
}

}  // namespace

TEST_F(BudgetWindows, TheRuleListWithNoRuleChosenShowsTheKeyboardOnTheRuleTheArrowsChooseFirst) {
    threeRules();
    auto w = ruleWindow();
    ASSERT_TRUE(showActive(*w));
    vcl::TStringGrid* list = w->StrGrd_zy;
    ASSERT_TRUE(highlighted(list).empty());
    w->edtFilter->setFocus();
    QApplication::processEvents();
    const QImage without = list->grab().toImage();
    KeyThroughTheWindow(w.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_TRUE(OnTheFirstRule(list, ChangedArea(without, list->grab().toImage())))
        << "with the keyboard";
    EXPECT_EQ(w->edtZY0->text(), QString());

    KeyThroughTheWindow(w.get(), Qt::Key_Down);
    EXPECT_EQ(highlighted(list), std::vector<int>{1});
    EXPECT_EQ(w->edtZY0->text(), QStringLiteral("A01 支付"));
}

// The window opens with the keyboard in the rule list and no rule chosen. Used with the mouse
// alone (the pointer over the rules, a click on the title) it shows no frame in the list; the
// first key pressed in the window (a shift key, which chooses nothing) frames the first rule.
TEST_F(BudgetWindows, TheRuleListShowsNoFrameUntilAKeyIsPressedInTheWindow) {
    threeRules();
    auto w = ruleWindow();
    ASSERT_TRUE(showActive(*w));
    vcl::TStringGrid* list = w->StrGrd_zy;
    ASSERT_EQ(QApplication::focusWidget(), list);
    ASSERT_TRUE(highlighted(list).empty());
    BareMovesOver(list, {{zycol::Summary, 1}, {zycol::Summary, 2}, {zycol::Summary, 3}});
    QTest::mouseClick(w->pnl_title, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    const QImage byMouse = list->grab().toImage();

    KeyThroughTheWindow(w.get(), Qt::Key_Shift);
    EXPECT_TRUE(highlighted(list).empty());
    // No change would mean the frame was there before the key.
    EXPECT_TRUE(OnTheFirstRule(list, ChangedArea(byMouse, list->grab().toImage())))
        << "after the key";
    EXPECT_EQ(w->edtZY0->text(), QString());
}
