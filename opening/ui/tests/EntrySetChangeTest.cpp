// 录入初始余额 with a figure typed and not saved, and another set chosen: by the keys (Shift+Tab to
// 选择账套, Down), from the dropped list (a click, the keys) and through the search box 搜. The
// window first asks its closing question "你已经录入了数据，是否先保存？": 是 keeps the set and the
// figure (the selector shows the set again and keeps the keyboard; 保存 then stores the figure in
// that set), 否 loads the chosen set. With nothing typed nothing is asked. One test shows the
// question for real, answered by its letter keys.
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "OpeningWindowFixture.h"
#include "opening/OpeningGrid.h"
#include "opening/ui/MyJcYe3.h"
#include "platform/vcl/Dialogs.h"
#include "shell/ui/MyZt_search.h"
#include "testsupport/ui/DropDownChoice.h"

namespace {

class EntrySetChange : public OpeningWindowTest {
protected:
    // 甲账套 (the default, started in March) and 乙账套 (started in January), each with 1001
    // 库存现金 and 3001 实收资本, and three sets more, so that 搜 is offered.
    void SetUp() override {
        OpeningWindowTest::SetUp();
        first = std::make_unique<db::Database>(addSet({.mc = "甲账套", .fax = "default"}));
        second = std::make_unique<db::Database>(addSet({.mc = "乙账套", .beginMonth = 1}));
        for (db::Database* d : {first.get(), second.get()}) {
            account(*d, "1001", "库存现金");
            account(*d, "3001", "实收资本", 1);
        }
        for (const char* name : {"丙账套", "丁账套", "戊账套"}) addSet({.mc = name});
    }
    std::unique_ptr<db::Database> first, second;

    // The keyboard taken back from the grid to 选择账套 with Shift+Tab.
    static void shiftTabToTheSelector(TfrmJcYe3& w) {
        for (int i = 0; i < 5 && KeyboardAt() != "cmbZT"; ++i)
            KeyThroughTheWindow(&w, Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(KeyboardAt(), "cmbZT");
    }
    // "5000" typed into 1001's 年初余额, where the window puts the keyboard.
    static void typeAFigure(TfrmJcYe3& w) {
        vcl::TStringGrid* g = w.StringGrid1;
        ASSERT_TRUE(KeyboardIn(g));
        ASSERT_EQ(cursorAt(g), std::make_pair(ocol::YearStart, OpeningRowOfCode(*g, "1001")));
        TypeThroughTheWindow(&w, QStringLiteral("5000"));
        ASSERT_EQ(g->cell(ocol::YearStart, kFirstAccountRow), "5000");
    }
    static std::pair<int, int> cursorAt(const vcl::TStringGrid* g) { return {g->col(), g->row()}; }
};

const char* const kPeriodOfFirst = "△启用年月：2024年3月";
const char* const kPeriodOfSecond = "△启用年月：2024年1月";

}  // namespace

TEST_F(EntrySetChange, AnotherSetChosenOverAFigureNotSavedAsksFirst) {
    struct Way {
        const char* what;
        std::function<void(TfrmJcYe3&)> chooseSecond;
    };
    const std::vector<Way> ways = {
        {"Shift+Tab to 选择账套, Down",
         [](TfrmJcYe3& w) {
             ASSERT_NO_FATAL_FAILURE(shiftTabToTheSelector(w));
             KeyThroughTheWindow(&w, Qt::Key_Down);
         }},
        {"the dropped list, a click", [](TfrmJcYe3& w) { ChooseFromDropDown(w.cmbZT, 1); }},
        {"the dropped list, the keys", [](TfrmJcYe3& w) { ChooseFromDropDownByKeys(w.cmbZT, 1); }},
        {"搜",
         [](TfrmJcYe3& w) {
             bool searched = false;
             onModal([&searched](QWidget* m) {
                 auto* box = dynamic_cast<TfrmZt_search*>(m);
                 ASSERT_NE(box, nullptr) << WindowName(m);
                 ASSERT_EQ(KeyboardOf(box), box->edtZT_filter);
                 TypeThroughTheWindow(box, QStringLiteral("乙"));
                 KeyThroughTheWindow(box, Qt::Key_Return);
                 searched = true;
             });
             ASSERT_TRUE(w.pnlZT_filter->isVisible());
             QTest::mouseClick(w.pnlZT_filter, Qt::LeftButton);
             ASSERT_TRUE(searched);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
            SCOPED_TRACE(answer == MsgAnswer::Yes ? "是" : "否");
            first->exec("delete from yeGL");
            TfrmJcYe3 w;
            ASSERT_TRUE(showActive(w));
            ASSERT_EQ(w.cmbZT->currentText().toStdString(), "甲账套");
            ASSERT_NO_FATAL_FAILURE(typeAFigure(w));
            rec.shown.clear();
            rec.answers = {answer};
            ASSERT_NO_FATAL_FAILURE(way.chooseSecond(w));
            QTest::qWait(50);  // a list that fired again would ask again meanwhile
            ASSERT_EQ(rec.shown.size(), 1u) << rec.lastText();
            EXPECT_EQ(rec.lastText(), kAskSaveOnClose);
            EXPECT_EQ(rec.shown.front().buttons, MsgButtons::YesNo);
            vcl::TStringGrid* g = w.StringGrid1;
            if (answer == MsgAnswer::Yes) {
                EXPECT_EQ(w.cmbZT->currentText().toStdString(), "甲账套");
                EXPECT_EQ(w.lblYM->text().toStdString(), kPeriodOfFirst);
                EXPECT_EQ(g->cell(ocol::YearStart, kFirstAccountRow), "5000");
                EXPECT_EQ(g->cell(ocol::Mark, kFirstAccountRow), "*");
                EXPECT_EQ(KeyboardOf(&w), w.cmbZT) << ControlName(KeyboardOf(&w));
                EXPECT_FALSE(w.cmbZT->view()->isVisible());
                // The figure kept is 甲账套's: 保存 stores it there.
                rec.shown.clear();
                QTest::mouseClick(w.btnSave, Qt::LeftButton);
                EXPECT_EQ(rec.lastText(), "保存完毕");
                EXPECT_EQ(stored(*first, 2024, 3),
                          std::vector<std::string>{"1001|0|5000|0|0|5000|0|0"});
            } else {
                EXPECT_EQ(w.cmbZT->currentText().toStdString(), "乙账套");
                EXPECT_EQ(w.lblYM->text().toStdString(), kPeriodOfSecond);
                EXPECT_EQ(g->cell(ocol::YearStart, kFirstAccountRow), "");
                EXPECT_FALSE(g->isColVisible(ocol::MonthStart)) << "乙账套 starts in January";
                EXPECT_EQ(stored(*first, 2024, 3), std::vector<std::string>{});
            }
        }
        // Nothing typed: nothing to keep, nothing asked.
        TfrmJcYe3 w;
        ASSERT_TRUE(showActive(w));
        ASSERT_TRUE(KeyboardIn(w.StringGrid1));
        rec.shown.clear();
        ASSERT_NO_FATAL_FAILURE(way.chooseSecond(w));
        EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        EXPECT_EQ(w.cmbZT->currentText().toStdString(), "乙账套");
        EXPECT_EQ(w.lblYM->text().toStdString(), kPeriodOfSecond);
    }
}

// The question shown for real, over the window, as Down in 选择账套 brings it: Y keeps 甲账套 and
// the figure, and the keyboard is back in the selector, so the next Down asks again; N then
// loads 乙账套, the keyboard staying in the selector for the next step.
TEST_F(EntrySetChange, TheQuestionIsAnsweredByItsKeysAndTheKeyboardIsBackInTheSelector) {
    vcl::QtMessageSink real;
    ScopedMessageSink boxes(real);
    TfrmJcYe3 w;
    ASSERT_TRUE(showActive(w));
    ASSERT_NO_FATAL_FAILURE(typeAFigure(w));
    ASSERT_NO_FATAL_FAILURE(shiftTabToTheSelector(w));
    for (const Qt::Key answer : {Qt::Key_Y, Qt::Key_N}) {
        SCOPED_TRACE(answer == Qt::Key_Y ? "Y" : "N");
        QString asked;
        const auto shown = onModal([&asked, answer](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            ASSERT_NE(box, nullptr) << WindowName(m);
            ASSERT_TRUE(showActiveOrClose(*box));
            asked = box->text();
            KeyThroughTheWindow(box, answer);
        });
        KeyThroughTheWindow(&w, Qt::Key_Down);
        EXPECT_EQ(asked.toStdString(), kAskSaveOnClose);
        EXPECT_EQ(KeyboardAt(), "cmbZT");
        if (answer == Qt::Key_Y) {
            EXPECT_EQ(w.cmbZT->currentText().toStdString(), "甲账套");
            EXPECT_EQ(w.lblYM->text().toStdString(), kPeriodOfFirst);
            EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kFirstAccountRow), "5000");
        } else {
            EXPECT_EQ(w.cmbZT->currentText().toStdString(), "乙账套");
            EXPECT_EQ(w.lblYM->text().toStdString(), kPeriodOfSecond);
            EXPECT_EQ(w.StringGrid1->cell(ocol::YearStart, kFirstAccountRow), "");
        }
    }
}
