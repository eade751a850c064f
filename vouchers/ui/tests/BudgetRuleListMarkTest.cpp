// The rule list of the budget matching rules with no rule chosen: the keyboard coming to it is
// seen on the rule that the first arrow key then chooses.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "BudgetWindowsFixture.h"
#include "testsupport/ui/UserInput.h"

TEST_F(BudgetWindows, TheRuleListWithNoRuleChosenShowsTheKeyboardOnTheRuleTheArrowsChooseFirst) {
    threeRules();
    auto w = ruleWindow();
    showActive(*w);
    vcl::TStringGrid* list = w->StrGrd_zy;
    ASSERT_TRUE(highlighted(list).empty());
    w->edtFilter->setFocus();
    QApplication::processEvents();
    const QImage without = list->grab().toImage();
    KeyThroughTheWindow(w.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), list);
    const QRect mark = ChangedArea(without, list->grab().toImage());
    EXPECT_FALSE(mark.isEmpty()) << "the list looks as it did without the keyboard";
    QRect firstRule;
    for (int c = list->fixedCols(); c < list->colCount(); ++c) firstRule |= list->cellRect(c, 1);
    firstRule.translate(list->viewport()->pos());
    EXPECT_TRUE(firstRule.contains(mark)) << "marked at " << mark.x() << "," << mark.y() << " "
                                          << mark.width() << "x" << mark.height();
    EXPECT_EQ(w->edtZY0->text(), QString());

    KeyThroughTheWindow(w.get(), Qt::Key_Down);
    EXPECT_EQ(highlighted(list), std::vector<int>{1});
    EXPECT_EQ(w->edtZY0->text(), QStringLiteral("A01 支付"));
}
