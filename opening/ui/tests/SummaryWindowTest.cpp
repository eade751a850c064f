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

#include "OpeningWindowFixture.h"
#include "opening/ui/MyJcYe3.h"
#include "opening/ui/MyScNcYe2.h"
#include "platform/vcl/UpDown.h"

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
};

TEST_F(SummaryWindow, OpenedFromTheEntryItShowsItsSetForTheStartYearOnceClicked) {
    addSet({.mc = "乙账套", .beginYear = 2023, .beginMonth = 1});
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3, .fax = "default"});
    chart(d);
    const int64_t bank = subject(d, 1, "工行基本户");
    opening(d, {.kjdm = "1001", .ncJE = 100, .jfjeLJ = 30, .dfjeLJ = 10, .JE = 120});
    opening(d, {.kjdm = "1002", .fzdm1 = bank, .kjsx = 2, .ncJE = 60, .JE = 60});
    opening(d, {.kjdm = "2001", .ncJE = -40, .dfjeLJ = 5, .JE = -35});
    TfrmJcYe3 entry;
    showActive(entry);
    ASSERT_EQ(entry.cmbZT->currentText(), QStringLiteral("甲账套"));
    bool checked = false;
    onModal([&](QWidget* m) {
        auto* w = dynamic_cast<TfrmScNcYe2*>(m);
        ASSERT_NE(w, nullptr);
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
        checked = true;
        w->close();
    });
    QTest::mouseClick(entry.btnDisp, Qt::LeftButton);
    EXPECT_TRUE(checked);
}

TEST_F(SummaryWindow, ItExportsTheShownGridUnderTheSetsName) {
    db::Database d = addSet({.mc = "甲账套", .beginMonth = 3});
    chart(d);
    opening(d, {.kjdm = "1001", .ncJE = 100, .JE = 100});
    opening(d, {.kjdm = "3001", .ncJE = 100, .JE = 100});
    TfrmScNcYe2 w;
    w.FixYear(2024);
    showActive(w);
    clickSet(w);
    QTest::mouseClick(w.btnToXLS, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_初始余额表.xlsx") ||
                std::filesystem::exists(exportFolder + "/甲账套_初始余额表.xls"))
        << rec.lastText();
}

}  // namespace
