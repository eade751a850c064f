// The generated-report list driven through its controls: listing a set's month reports
// newest first, opening one for viewing, deleting one, the calculator on "=".
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "ReportWindowFixture.h"
#include "platform/vcl/Controls.h"
#include "reports/ui/MyScBb.h"
#include "shell/ui/MyCalc.h"
#include "testsupport/ui/UserInput.h"

namespace {

class ReportListWindow : public ReportWindowFolder {
protected:
    void SetUp() override {
        ReportWindowFolder::SetUp();
        addSet(1, "一号账套", true, true);
        addSet(11, "十一号账套");
        for (const char* name : {"报表_帐套1_200701.xlsx", "报表_帐套1_200712.xlsx",
                                 "报表_帐套11_200701.xlsx", "快捷表_a.xlsx"})
            wb::Workbook::create()->saveAs(ReportDir + name);
    }
    static QStringList items(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    static int rowOf(const QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        ADD_FAILURE() << "no item " << text.toStdString();
        return 0;
    }
};

}  // namespace

TEST_F(ReportListWindow, ListsTheChosenSetsReportsNewestFirst) {
    TfrmScBb w;
    EXPECT_EQ(w.pnlZT->text(), QStringLiteral("选择账套( 共 2 个)"));
    EXPECT_TRUE(w.chkOrder->isChecked());
    EXPECT_FALSE(w.ListBox2->isVisibleTo(&w));
    w.FormShow();  // the default set is chosen
    EXPECT_EQ(w.lstZT->currentRow(), 0);
    const QStringList newestFirst = {QStringLiteral("报表_帐套1_200712.xlsx"),
                                     QStringLiteral("报表_帐套1_200701.xlsx")};
    EXPECT_EQ(items(w.ListBox1), newestFirst);
    EXPECT_EQ(w.Panel2->text(), QStringLiteral("(共有 2 个，每个可能有多张报表)"));
    w.chkOrder->click();
    EXPECT_EQ(items(w.ListBox1), (QStringList{newestFirst[1], newestFirst[0]}));
    w.chkOrder->click();

    w.lstZT->setCurrentRow(1);
    w.lstZTClick();
    EXPECT_EQ(items(w.ListBox1), QStringList{QStringLiteral("报表_帐套11_200701.xlsx")});
    addSet(3, "三号账套");
    TfrmScBb empty;
    empty.lstZT->setCurrentItem(
        empty.lstZT->findItems(QStringLiteral("三号账套"), Qt::MatchExactly).value(0));
    empty.lstZTClick();
    EXPECT_EQ(empty.ListBox1->count(), 0);
    EXPECT_EQ(empty.Panel2->text(), QStringLiteral("(共有 0 个，每个可能有多张报表)"));
}

TEST_F(ReportListWindow, OpensACopyForViewingAndDeletesAfterAsking) {
    TfrmScBb w;
    w.FormShow();
    w.btnQueryClick();
    EXPECT_EQ(rec.lastText(), "请先选择一个账套与具体的报表。");
    w.ListBox1->setCurrentRow(0);
    w.ListBox1DblClick();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(std::filesystem::path(launched.back().back()).filename().string(),
              "报表_帐套1_200712.xlsx");
    EXPECT_NE(launched.back().back(), ReportDir + "报表_帐套1_200712.xlsx");

    rec.answers = {MsgAnswer::No};
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "确实要删除当前所选中的报表吗？");
    EXPECT_TRUE(exists(ReportDir + "报表_帐套1_200712.xlsx"));
    w.btnDelClick();
    EXPECT_EQ(rec.lastText(), "删除成功！");
    EXPECT_FALSE(exists(ReportDir + "报表_帐套1_200712.xlsx"));
    w.chkOrder->click();
    EXPECT_EQ(items(w.ListBox1), QStringList{QStringLiteral("报表_帐套1_200701.xlsx")});
    EXPECT_EQ(w.Panel2->text(),
              QStringLiteral("(共有 2 个，每个可能有多张报表)"));  // until clicked
}

// A hurried hand clicks 一号账套, then presses on 十一号账套 and lets go on 三号账套: the reports
// listed are 三号账套's. Tabbed into, the report list chooses none, so 删除 and 确定 ask for a
// report. The report clicked is the one deleted, and a second 删除 takes no other.
TEST_F(ReportListWindow, TheHighlightedSetsReportsAreListedAndOnlyTheChosenOneIsDeleted) {
    addSet(3, "三号账套");
    wb::Workbook::create()->saveAs(ReportDir + "报表_帐套3_200705.xlsx");
    TfrmScBb w;
    ASSERT_TRUE(showActive(w));
    ClickListItem(w.lstZT, rowOf(w.lstZT, QStringLiteral("一号账套")));
    SlipListClick(w.lstZT, rowOf(w.lstZT, QStringLiteral("十一号账套")),
                  rowOf(w.lstZT, QStringLiteral("三号账套")));
    ASSERT_EQ(w.lstZT->selectedItems().size(), 1);
    EXPECT_EQ(w.lstZT->selectedItems()[0]->text(), QStringLiteral("三号账套"));
    EXPECT_EQ(items(w.ListBox1), QStringList{QStringLiteral("报表_帐套3_200705.xlsx")});
    EXPECT_EQ(w.Panel2->text(), QStringLiteral("(共有 1 个，每个可能有多张报表)"));

    TabInto(w.ListBox1);
    for (QPushButton* b : {w.btnDel, w.btnQuery}) {
        rec.shown.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(rec.lastText(), "请先选择一个账套与具体的报表。")
            << b->objectName().toStdString();
        EXPECT_EQ(rec.shown.size(), 1u);
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(exists(ReportDir + "报表_帐套3_200705.xlsx"));

    // 一号账套's newest report clicked and deleted; a second 删除 finds none chosen.
    ClickListItem(w.lstZT, rowOf(w.lstZT, QStringLiteral("一号账套")));
    ClickListItem(w.ListBox1, rowOf(w.ListBox1, QStringLiteral("报表_帐套1_200712.xlsx")));
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "删除成功！");
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(rec.lastText(), "请先选择一个账套与具体的报表。");
    EXPECT_FALSE(exists(ReportDir + "报表_帐套1_200712.xlsx"));
    for (const char* kept :
         {"报表_帐套1_200701.xlsx", "报表_帐套11_200701.xlsx", "报表_帐套3_200705.xlsx"})
        EXPECT_TRUE(exists(ReportDir + kept)) << kept;
}

// Tabbed into with nothing chosen, the report list frames its first report: Space there chooses
// that report, as a click on it would, and 确定 opens it.
TEST_F(ReportListWindow, SpaceOnTheFramedFirstReportChoosesItAndTheButtonsActOnIt) {
    TfrmScBb w;
    ASSERT_TRUE(showActive(w));
    ASSERT_EQ(items(w.ListBox1), (QStringList{QStringLiteral("报表_帐套1_200712.xlsx"),
                                              QStringLiteral("报表_帐套1_200701.xlsx")}));
    TabInto(w.ListBox1);
    ASSERT_EQ(vcl::chosenRow(w.ListBox1), -1);
    KeyThroughTheWindow(&w, Qt::Key_Space);
    EXPECT_EQ(vcl::chosenRow(w.ListBox1), 0);
    QTest::mouseClick(w.btnQuery, Qt::LeftButton);
    ASSERT_EQ(launched.size(), 1u) << rec.lastText();
    // A copy for viewing, named after the report (a copy shown before keeps its name).
    EXPECT_EQ(std::filesystem::path(launched.back().back())
                  .filename()
                  .string()
                  .rfind("报表_帐套1_200712", 0),
              0u);
}

TEST_F(ReportListWindow, TheEqualsKeyOpensTheCalculator) {
    TfrmScBb w;
    w.show();
    w.ListBox1->setFocus();
    QTest::keyClick(w.ListBox1, Qt::Key_Equal);
    ASSERT_NE(frmCalc, nullptr);
    EXPECT_EQ(CalcMode, CalcMode::NoSending);
    EXPECT_EQ(frmCalc->parent(), &w);
    w.close();
    w.FormClose();
    EXPECT_EQ(frmCalc, nullptr);
}
