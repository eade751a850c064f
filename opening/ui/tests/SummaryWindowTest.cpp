// The opening-balance summary TfrmScNcYe2 as the entry window opens it (查看汇总表): the
// start year fixed, only its set listed, nothing until the set is clicked; the levels, the
// start-month columns, the light coral of a negative balance and the column totals.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>

#include "OpeningWindowFixture.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyScNcYe2.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UpDown.h"
#include "shell/ui/MyZt_search.h"

namespace {

class SummaryWindow : public OpeningWindowTest {
protected:
    static std::vector<int> shownColumns(TfrmScNcYe2& w) {
        std::vector<int> out;
        for (int c = 0; c < kSummaryColumns; ++c)
            if (w.StringGrid1->isColVisible(c)) out.push_back(c);
        return out;
    }
    static void clickSet(TfrmScNcYe2& w) {
        w.lstZT->setCurrentRow(0);
        w.lstZTClick();
    }
    // Clicks the listed set of that name with the mouse.
    static void clickListed(TfrmScNcYe2& w, const QString& name) {
        const QList<QListWidgetItem*> found = w.lstZT->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QRect at = w.lstZT->visualItemRect(found.front());
        QTest::mouseClick(w.lstZT->viewport(), Qt::LeftButton, {}, at.center());
    }
    // Six sets, 乙账套 listed first and 甲账套, the default, last; both with opening
    // balances stored for 2024.
    db::Database sixSets() {
        db::Database first = addSet({.mc = "乙账套", .beginYear = 2023, .beginMonth = 1});
        chart(first);
        opening(first, {.kjdm = "2001", .ncJE = 5, .JE = 5});
        for (const char* name : {"丙账套", "丁账套", "戊账套", "己账套"})
            addSet({.mc = name, .beginYear = 2023, .beginMonth = 1});
        db::Database d = addSet({.mc = "甲账套", .beginMonth = 3, .fax = "default"});
        chart(d);
        opening(d, {.kjdm = "1001", .ncJE = 100, .JE = 100});
        opening(d, {.kjdm = "3001", .ncJE = 100, .JE = 100});
        return d;
    }
    // 查看汇总表 clicked in the entry window on its default set 甲账套; Act works the summary
    // shown, which is closed afterwards.
    static void fromEntry(const std::function<void(TfrmScNcYe2*)>& act) {
        TfrmJcYe3 entry;
        ASSERT_TRUE(showActive(entry));
        ASSERT_EQ(entry.cmbZT->currentText(), QStringLiteral("甲账套"));
        bool checked = false;
        onModal([&](QWidget* m) {
            auto* w = dynamic_cast<TfrmScNcYe2*>(m);
            ASSERT_NE(w, nullptr);
            act(w);
            checked = true;
            w->close();
        });
        QTest::mouseClick(entry.btnDisp, Qt::LeftButton);
        EXPECT_TRUE(checked);
    }
};

TEST_F(SummaryWindow, OpenedFromTheEntryItShowsItsSetForTheStartYearOnceClicked) {
    addSet({.mc = "乙账套", .beginYear = 2023, .beginMonth = 1});
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3, .fax = "default"});
    chart(d);
    const int64_t bank = subject(d, 1, "工行基本户");
    opening(d, {.kjdm = "1001", .ncJE = 100, .jfjeLJ = 30, .dfjeLJ = 10, .JE = 120});
    opening(d, {.kjdm = "1002", .fzdm1 = bank, .kjsx = 2, .ncJE = 60, .JE = 60});
    opening(d, {.kjdm = "2001", .ncJE = -40, .dfjeLJ = 5, .JE = -35});
    fromEntry([&](TfrmScNcYe2* w) {
        EXPECT_EQ(w->edtY1->text(), QStringLiteral("2024"));
        EXPECT_FALSE(w->edtY1->isEnabled());
        ASSERT_EQ(w->lstZT->count(), 1);
        EXPECT_EQ(w->lstZT->item(0)->text(), QStringLiteral("甲账套"));
        EXPECT_EQ(w->StringGrid1->cell(2, 1), "") << "nothing until the set is clicked";
        EXPECT_FALSE(w->chkDspALL->isVisibleTo(w));

        clickSet(*w);
        EXPECT_EQ(w->Panel3->text(), QStringLiteral("甲账套(启用年月：2024.3；记账年月：2024.3)"));
        EXPECT_TRUE(w->chkDspALL->isVisibleTo(w));
        EXPECT_EQ(w->StringGrid1->cell(2, 1), "1001");
        EXPECT_EQ(w->StringGrid1->cell(6, 2), "60");
        EXPECT_EQ(shownColumns(*w), (std::vector<int>{0, 1, 2, 3, 5, 6}));
        QTest::mouseClick(w->chkDspALL, Qt::LeftButton);
        EXPECT_EQ(shownColumns(*w), (std::vector<int>{0, 1, 2, 3, 5, 6, 8, 9, 10}));
        const int debt = 3;
        EXPECT_EQ(w->StringGrid1->cell(2, debt), "2001");
        EXPECT_EQ(w->SummaryCellBackground(6, debt), QColor(240, 128, 128));
        EXPECT_EQ(w->SummaryCellBackground(6, 1), QColor(Qt::white));

        w->StringGrid1->setCurrent(6, 1);
        w->StringGrid1Click();
        EXPECT_EQ(w->lblSum->text(), QStringLiteral("本列借方合计=160\n本列贷方合计=-40"));

        // The auxiliary level: empty until the set is clicked again, then with its names.
        QTest::mouseClick(w->rdoFZ, Qt::LeftButton);
        EXPECT_EQ(w->StringGrid1->cell(2, 1), "");
        clickSet(*w);
        EXPECT_EQ(shownColumns(*w),
                  (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
        EXPECT_EQ(w->StringGrid1->cell(4, 2), "工行基本户");
        EXPECT_EQ(w->StringGrid1->cell(0, 0), "行号");
        EXPECT_EQ(w->StringGrid1->cell(8, 0), "月初借方累计");
        ASSERT_TRUE(w->StringGrid1->setCurrent(7, 1));
        w->StringGrid1Click();
        EXPECT_EQ(w->lblSum->text(), QString()) << "the quantities have no total";
        ASSERT_TRUE(w->StringGrid1->setCurrent(9, 1));
        w->StringGrid1Click();
        EXPECT_EQ(w->lblSum->text(), QStringLiteral("本列合计=15"));
    });
}

// With five sets and more the search is offered, but not for the one set the entry lists:
// it would list every set again under this set's start year.
TEST_F(SummaryWindow, OpenedFromTheEntryWithSixSetsItOffersNoSearch) {
    sixSets();
    fromEntry([](TfrmScNcYe2* w) {
        EXPECT_EQ(w->lstZT->count(), 1);
        EXPECT_FALSE(w->pnlZT_filter->isVisible());
        clickListed(*w, QStringLiteral("甲账套"));
        EXPECT_EQ(w->StringGrid1->cell(2, 1), "1001");
        EXPECT_EQ(w->lstZT->count(), 1);
    });
}

// The search leaves the set to be clicked: Enter in the box shows nothing, whatever the
// box left selected, and the list has the focus; the click then shows the set. Meanwhile the
// list highlights the set the search left while the grid shows the set clicked before, and the
// export writes neither set.
TEST_F(SummaryWindow, TheSearchGivesTheListTheFocusAndShowsNothingUntilASetIsClicked) {
    sixSets();
    TfrmScNcYe2 w;
    w.FixYear(2024);
    ASSERT_TRUE(showActive(w));
    ASSERT_TRUE(w.pnlZT_filter->isVisible());
    clickListed(w, QStringLiteral("甲账套"));
    ASSERT_EQ(w.StringGrid1->cell(2, 1), "1001");
    bool searched = false;
    onModal([&](QWidget* m) {
        auto* box = dynamic_cast<TfrmZt_search*>(m);
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(KeyboardOf(box), box->edtZT_filter);
        TypeThroughTheWindow(box, QStringLiteral("乙"));
        EXPECT_EQ(w.lstZT->count(), 1);
        // Emptied again: every set back, the first one selected.
        KeyThroughTheWindow(box, Qt::Key_Backspace);
        EXPECT_EQ(w.lstZT->count(), 6);
        KeyThroughTheWindow(box, Qt::Key_Return);
        searched = true;
    });
    QTest::mouseClick(w.pnlZT_filter, Qt::LeftButton);
    ASSERT_TRUE(searched);
    EXPECT_EQ(w.StringGrid1->cell(2, 1), "1001") << "no summary of 乙账套 without a click";
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("甲账套(启用年月：2024.3；记账年月：2024.3)"));
    EXPECT_EQ(w.focusWidget(), w.lstZT) << "the list has the window's focus";
    ASSERT_EQ(vcl::chosenItem(w.lstZT)->text(), QStringLiteral("乙账套"));
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::is_empty(exportFolder)) << "neither 甲账套's balances under its "
                                                            "name nor under 乙账套's";
    clickListed(w, QStringLiteral("乙账套"));
    EXPECT_EQ(w.StringGrid1->cell(2, 1), "2001");
}

// A year of three digits is refused, the focus stays, and the grid no longer shows the
// year typed over.
TEST_F(SummaryWindow, ABadYearIsRefusedAndEmptiesTheGrid) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1001", .ncJE = 100, .JE = 100});
    TfrmScNcYe2 w;
    ASSERT_TRUE(showActive(w));
    w.edtY1->setFocus();
    w.edtY1->selectAll();
    QTest::keyClicks(w.edtY1, "2024");
    QTest::keyClick(w.edtY1, Qt::Key_Tab);
    clickListed(w, QStringLiteral("甲账套"));
    ASSERT_EQ(w.StringGrid1->cell(2, 1), "1001");
    EXPECT_TRUE(w.chkDspALL->isVisibleTo(&w));

    w.edtY1->setFocus();
    w.edtY1->selectAll();
    QTest::keyClicks(w.edtY1, "202");
    QTest::keyClick(w.edtY1, Qt::Key_Tab);
    EXPECT_EQ(rec.lastText(), "年太短,请检查!");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.edtY1);
    EXPECT_EQ(w.StringGrid1->cell(2, 1), "");
    EXPECT_FALSE(w.chkDspALL->isVisibleTo(&w));
}

TEST_F(SummaryWindow, ItExportsTheShownGridUnderTheSetsName) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1001", .ncJE = 100, .JE = 100});
    opening(d, {.kjdm = "3001", .ncJE = 100, .JE = 100});
    TfrmScNcYe2 w;
    w.FixYear(2024);
    ASSERT_TRUE(showActive(w));
    clickSet(w);
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_初始余额表.xlsx") ||
                std::filesystem::exists(exportFolder + "/甲账套_初始余额表.xls"))
        << rec.lastText();
}

}  // namespace
