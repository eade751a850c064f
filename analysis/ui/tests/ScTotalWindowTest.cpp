// The universal summary's window on fixture F, driven through its controls: the order
// labels, the pivot run, the measure boxes, the column chooser and the export read back.
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <functional>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MyScGridColHide.h"
#include "analysis/ui/MyScTotal.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"

namespace {

class ScTotalWindowTest : public AnalysisWindowTest {
protected:
    std::unique_ptr<TfrmScTotal> w;
    void open() {
        bookF();
        w = std::make_unique<TfrmScTotal>();
        ASSERT_TRUE(showActive(*w));
        w->cmbZT->setCurrentIndex(0);
        w->cmbZTSelect();
        w->edtM1->setText("3");
        w->edtM2->setText("4");
    }
    vcl::TStringGrid& g() const { return *w->StringGrid1; }
    QCheckBox* item(int i) const {
        return vcl::control<QCheckBox>(w.get(), QStringLiteral("chkItem%1").arg(i));
    }
    QString order(int i) const {
        return vcl::control<QLabel>(w.get(), QStringLiteral("lblOrder%1").arg(i))->text();
    }
};

TEST_F(ScTotalWindowTest, PivotOfSubjectsByMonthWithChooserAndExport) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(w->edtY->text(), QStringLiteral("2024"));  // the set's booking year
    item(6)->click();
    item(1)->click();
    EXPECT_EQ(order(6), QStringLiteral("1"));
    EXPECT_EQ(order(1), QStringLiteral("2"));
    w->chkLastAsCol->click();
    w->btnConfirm->click();
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    EXPECT_EQ(g().cell(2, 1), " 3月");
    EXPECT_EQ(g().cell(8, 1), " 4月");
    EXPECT_EQ(g().cell(14, 1), "合计");
    EXPECT_EQ(g().fixedRows(), 3);
    int jia = -1;
    for (int r = 3; r < g().rowCount(); ++r)
        if (g().cell(1, r) == "甲商品") jia = r;
    ASSERT_GT(jia, 0);
    const auto m3 = fixture_f::SumLines(3, 3, "", "甲商品");
    EXPECT_EQ(g().cell(4, jia), num::text15(m3.jf));
    EXPECT_EQ(w->CellText(4, jia), QStringLiteral("550,000.00"));
    const auto march = fixture_f::SumLines(3, 3, "");
    EXPECT_EQ(w->CellText(3, g().rowCount() - 1),
              QString::fromStdString(num::formatN(march.jf / march.jfSL, 2, 0)));

    // 借方单价 off: every group's debit price column is hidden.
    w->chkJfDJ->click();
    for (int c : {3, 9, 15}) EXPECT_EQ(g().colWidth(c), -1) << c;
    w->chkLockLeft->click();
    EXPECT_EQ(g().fixedCols(), 2);

    // The chooser hides 第2列 (the March debit quantity); the export leaves it out.
    std::vector<std::string> listed;
    onModal([&](QWidget* dialog) {
        auto* list = vcl::control<vcl::TCheckListBox>(dialog, QStringLiteral("chkLstColNO"));
        for (int i = 0; i < list->count(); ++i)
            listed.push_back(list->item(i)->text().toStdString());
        list->setChecked(1, true);
        vcl::control<QPushButton>(dialog, QStringLiteral("btnConfirm"))->click();
    });
    w->btnGridColHide->click();
    ASSERT_EQ(listed.size(), size_t(g().colCount() - 1));
    EXPECT_EQ(listed[0], "第1列");
    EXPECT_EQ(listed[2], "第3列 (已隐藏，不会导出)");
    EXPECT_EQ(g().colWidth(2), -1);
    EXPECT_EQ(g().colWidth(1), 120);  // a shown column takes 120
    EXPECT_EQ(g().colWidth(3), -1);   // hidden before, hidden still
    w->btnToXls->click();
    const std::string path = exportFolder + "/测试账套_凭证万能汇总统计表.xlsx";
    ASSERT_TRUE(std::filesystem::exists(path)) << lastMessage();
    auto book = wb::Workbook::open(path);
    wb::Worksheet& ws = book->activeSheet();
    // Written: 辅助科目, then the March debit amount (quantity and price hidden).
    bool found = false;
    for (int r = 1; r <= ws.usedRowCount(); ++r)
        for (int c = 1; c <= ws.usedColumnCount(); ++c)
            if (ws.value(r, c) == "甲商品") {
                found = true;
                EXPECT_EQ(ws.value(r, c + 1), num::text15(m3.jf));
            }
    EXPECT_TRUE(found);
}

TEST_F(ScTotalWindowTest, MessagesOfTheRun) {
    ASSERT_NO_FATAL_FAILURE(open());
    item(1)->click();
    w->edtM1->setText("5");
    w->edtM2->setText("6");
    w->btnConfirm->click();
    EXPECT_EQ(lastMessage(), "2024年5月～6月没有数据");
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    for (int i = 2; i <= 7; ++i) item(i)->click();
    w->btnConfirm->click();
    EXPECT_EQ(lastMessage(), "勾选项目不能超过 5 个！");
    w->btnClear->click();
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(item(i)->isChecked());
    EXPECT_EQ(order(1), QString());
    item(7)->click();
    w->edtDJ[0]->setText("");
    w->edtDJ[1]->setText("5000");
    w->btnConfirm->click();
    EXPECT_EQ(lastMessage(), "数值区间有误：应从小到大、中间不能为空！");
    w->rdoGrpNum->setItemIndex(5, true);
    EXPECT_EQ(item(7)->text(), QStringLiteral("贷方金额区间"));
}

TEST_F(ScTotalWindowTest, MonthAndAccountPlainTable) {
    ASSERT_NO_FATAL_FAILURE(open());
    item(1)->click();
    item(5)->click();
    w->btnConfirm->click();
    EXPECT_EQ(g().cell(2, 0), "科目代码");
    EXPECT_EQ(g().cell(3, 1), "管理费用");
    EXPECT_EQ(g().cell(1, g().rowCount() - 1), "合计");
    EXPECT_EQ(w->CellText(g().colCount() - 2, g().rowCount() - 1),
              QString::fromStdString(num::formatN(fixture_f::SumLines(3, 4, "").df, 2, 0)));
}

TEST_F(ScTotalWindowTest, ASetWithoutItsDatabaseIsRefusedInAWordAndNothingOfItShown) {
    bookF(3);  // booked in 2021: its booking year is not this year
    f = db::Database();
    ASSERT_TRUE(std::filesystem::remove(SysDataDir + dbName));
    w = std::make_unique<TfrmScTotal>();
    const QString thisYear = w->edtY->text();
    ASSERT_NE(thisYear, QStringLiteral("2021"));
    ASSERT_TRUE(showActive(*w));  // the only set is chosen on showing
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(lastMessage(), "账套所对应的数据库不存在!");
    EXPECT_EQ(w->lblJzYM->text().toStdString(), "");
    EXPECT_EQ(w->edtY->text().toStdString(), thisYear.toStdString());
    // The run then stops without a word.
    w->btnConfirm->click();
    EXPECT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
}

}  // namespace

// The year made wrong, a click on the list of sets or on the page tab 输出汇总结果 says one thing,
// of the year, and does nothing else: no list drops, no page turns (the year would be hidden with
// the keyboard unable to come back); the keyboard is back in the year with its text selected.
TEST_F(ScTotalWindowTest, AClickLeavingAWrongYearDropsNoListAndTurnsNoPage) {
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        const char* what;
        std::function<void()> click;
        std::function<bool()> acted;
    } const cases[] = {
        {"the list of sets", [this] { QTest::mouseClick(w->cmbZT, Qt::LeftButton); },
         [this] {
             const bool dropped = w->cmbZT->view()->isVisible();
             if (dropped) w->cmbZT->hidePopup();
             return dropped;
         }},
        {"the page tab",
         [this] {
             QTabBar* bar = w->PageControl1->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
         },
         [this] { return w->PageControl1->currentWidget() != w->TabSheet1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.shown.clear();
        QTest::mouseClick(w->edtY, Qt::LeftButton);
        KeyThroughTheWindow(w.get(), Qt::Key_A, Qt::ControlModifier);
        TypeThroughTheWindow(w.get(), QStringLiteral("202"));
        ASSERT_EQ(w->edtY->text(), QStringLiteral("202"));
        c.click();
        QTest::qWait(1000);  // as a user waits to see whether another box comes
        ASSERT_EQ(rec.shown.size(), 1u) << "the last: " << rec.lastText();
        EXPECT_TRUE(rec.anyContains("年")) << rec.lastText();
        EXPECT_FALSE(c.acted()) << "the click went on after the message";
        EXPECT_EQ(QApplication::focusWidget(), w->edtY) << KeyboardAt();
        EXPECT_EQ(w->edtY->selectedText(), QStringLiteral("202"));
        TypeThroughTheWindow(w.get(), QStringLiteral("2024"));
    }
}
