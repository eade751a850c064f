// 录入初始余额 with two sets and none chosen: the set selector dropped, Down and Tab (or Shift+Tab)
// take the first set, and the keyboard stays in the grid where the choice puts it, on the first
// entry cell; the next keys are the grid's. Tab went on from the grid round to the selector,
// where the next Down, meant for the grid, chose the other set.
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/OpeningWindows.h"

namespace {

class SetChosenByTab : public OpeningWindowTest {
protected:
    void SetUp() override {
        OpeningWindowTest::SetUp();
        RegisterOpeningWindows();
    }
};

}  // namespace

TEST_F(SetChosenByTab, TheFirstSetTakenByTabLeavesTheKeyboardInTheGridWhereTheChoicePutsIt) {
    std::vector<db::Database> sets;
    for (const char* name : {"甲账套", "乙账套"}) {
        sets.push_back(addSet({.mc = name, .beginMonth = 1}));
        account(sets.back(), "1001", "库存现金");
        account(sets.back(), "1002", "银行存款");
        account(sets.back(), "3001", "实收资本", 1);
    }
    for (const auto& [what, modifiers] :
         {std::pair{"Tab", Qt::KeyboardModifiers()},
          std::pair{"Shift+Tab", Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        SCOPED_TRACE(what);
        std::unique_ptr<QWidget> window(vcl::createWindow(QStringLiteral("TfrmJcYe3")));
        auto* w = dynamic_cast<TfrmJcYe3*>(window.get());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(showActive(*w));
        ASSERT_EQ(w->cmbZT->currentIndex(), -1) << "two sets and no default: none is chosen";
        ASSERT_EQ(KeyboardAt(), "cmbZT");
        KeyThroughTheWindow(w, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->cmbZT->view()->isVisible(); }));
        KeyThroughTheWindow(w, Qt::Key_Down);
        KeyThroughTheWindow(w, modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        EXPECT_EQ(w->cmbZT->currentText(), QStringLiteral("甲账套"));
        vcl::TStringGrid* g = w->StringGrid1;
        ASSERT_TRUE(KeyboardIn(g)) << "the keyboard is on " << KeyboardAt();
        EXPECT_EQ(g->col(), ocol::YearStart);
        EXPECT_EQ(g->row(), kFirstAccountRow);
        // The Down is the grid's: the cursor goes to the next account, the set stays.
        KeyThroughTheWindow(w, Qt::Key_Down);
        EXPECT_EQ(w->cmbZT->currentText(), QStringLiteral("甲账套"));
        EXPECT_EQ(g->row(), kFirstAccountRow + 1);
        TypeThroughTheWindow(w, QStringLiteral("300"));
        KeyThroughTheWindow(w, Qt::Key_Return);
        EXPECT_EQ(g->cell(ocol::YearStart, kFirstAccountRow + 1), "300");
        w->close();
    }
}
