// The stock table's window on fixture F (1405 as stock, 5001 as revenue account), driven
// through its controls: the lists, the run, the decimals, the views, the drill-down and
// the export read back.
#include <QtWidgets/QTabWidget>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MyScJxc.h"
#include "books/ui/MyDspMxAndFz.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"

namespace {

// The fixture prepares one stock and one revenue account, opens the window and picks the set;
// runFor() then does what a user does on the first page. Tests tick accounts before the run and
// read the result grid on the second page, where rows 0 to 2 are headings.
class ScJxcWindowTest : public AnalysisWindowTest {
protected:
    std::unique_ptr<TfrmScJxc> w;
    void open() {
        bookF();
        // The account classes must be changed before the window is built and the set chosen,
        // because the two account lists are filled from them.
        f.exec("update kjkmGL set lb = 0 where dm = '1405'");
        f.exec("update kjkmGL set lb = 3 where dm = '5001'");
        w = std::make_unique<TfrmScJxc>();
        ASSERT_TRUE(showActive(*w));
        w->cmbZT->setCurrentIndex(0);
        // Setting the index from code does not count as a user's choice, so the handler is called
        // directly.
        w->cmbZTSelect();
    }
    // The run can end in a message instead of a table, for example when no stock account is
    // ticked, so callers check the outcome themselves.
    void runFor(const char* month, int kind) {
        w->edtY->setText("2024");
        w->edtM->setText(month);
        w->rdoGrpY_M->setItemIndex(kind, true);
        w->btnYes->click();
    }
    vcl::TStringGrid& g() const { return *w->StringGrid1; }
    int rowOf(const std::string& name) const {
        for (int r = 3; r < g().rowCount(); ++r)
            if (g().cell(1, r) == name) return r;
        return -1;
    }
};

TEST_F(ScJxcWindowTest, MarchTableWithDecimalsAndSalesSwitch) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(w->chkLstKm_sp->count(), 1);
    EXPECT_TRUE(
        w->chkLstKm_sp->item(0)->text().startsWith(QStringLiteral("1405                库存商品")));
    EXPECT_FALSE(w->chkFL_sp->isVisible());           // one stock account: nothing to classify
    EXPECT_EQ(w->edtM->text(), QStringLiteral("4"));  // the set's booking month
    // Nothing is ticked yet, so this run is refused.
    runFor("3", 0);
    EXPECT_EQ(lastMessage(), "记录商品库存的科目 必须勾选！");
    w->chkLstKm_sp->setChecked(0, true);
    w->chkLstKm_sr->setChecked(0, true);
    runFor("3", 1);
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    const int jia = rowOf("甲商品");
    ASSERT_EQ(jia, 3);
    const auto bought = fixture_f::SumLines(3, 3, "1405", "甲商品");
    EXPECT_EQ(g().cell(6, jia), num::text15(bought.jfSL));
    EXPECT_EQ(w->CellText(7, jia), QStringLiteral("550.0000"));
    // The choice of decimals changes the quantity but not the money: 1,000 pieces at 550 show as
    // 1,000 and 550,000.00.
    w->rdoGrpDot->setItemIndex(0, true);
    EXPECT_EQ(w->CellText(6, jia), QStringLiteral("1,000"));
    EXPECT_EQ(w->CellText(8, jia), QStringLiteral("550,000.00"));
    w->chkSale->click();
    // The switch only hides the sales columns, giving them width -1. Their cells keep their
    // values, as the next check shows, so switching back needs no new run.
    for (int c = 12; c <= 17; ++c) EXPECT_EQ(g().colWidth(c), -1) << c;
    EXPECT_EQ(g().cell(14, jia), num::text15(fixture_f::SumLines(3, 3, "5001", "甲商品").df));
    w->chkSale->click();
    EXPECT_EQ(g().colWidth(14), w->ValueColWidth);
    // Without classification the sum-only view explains itself and keeps the rows.
    w->chkDspSumOnly->click();
    // rfind with position 0 tests only how the message begins.
    EXPECT_EQ(lastMessage().rfind("在上一个界面的右侧的两个勾选项，必须要勾选一个，", 0), 0u);
    EXPECT_EQ(rowOf("甲商品"), 3);
}

TEST_F(ScJxcWindowTest, AprilDrillsIntoTheRevenueLedgerFromTheProfit) {
    ASSERT_NO_FATAL_FAILURE(open());
    w->chkLstKm_sp->setChecked(0, true);
    w->chkLstKm_sr->setChecked(0, true);
    runFor("4", 0);
    const int jia = rowOf("甲商品");
    ASSERT_GT(jia, 0);
    EXPECT_EQ(g().cell(17, jia), "560000");
    g().setCurrent(17, jia);
    std::string code, aux;
    // Must be set before the double click, which blocks while the ledger is open. A double click
    // on the profit column leads to the revenue account 5001, not to the stock account.
    onModal([&](QWidget* view) {
        code = DspMxKjdm;
        aux = DspMxFzId;
        view->close();
    });
    w->StringGrid1DblClick();
    EXPECT_EQ(code, "5001");
    EXPECT_EQ(aux, std::to_string(fixture_f::SubjectId("甲商品")));
    // The last row is a subtotal with no single item behind it, so a message appears and no ledger
    // opens.
    g().setCurrent(5, g().rowCount() - 1);
    w->StringGrid1DblClick();
    EXPECT_EQ(lastMessage(), "小计行无法显示明细账！");

    w->btnToXls->click();
    const std::string path = exportFolder + "/测试账套_2024年4月_库存、进销存表.xlsx";
    ASSERT_TRUE(std::filesystem::exists(path)) << lastMessage();
    auto book = wb::Workbook::open(path);
    wb::Worksheet& ws = book->activeSheet();
    EXPECT_EQ(ws.value(1, 5), "库存表、进销存表");
    EXPECT_EQ(ws.value(3, 2), "单位名称：某某有限公司");
    EXPECT_EQ(ws.value(4, 4), "年初库存");
    // Grid row r is sheet row r + 3 and grid column c is sheet column c + 1, so column 17 is read
    // back from 18.
    EXPECT_EQ(ws.value(jia + 3, 2), "甲商品");
    EXPECT_EQ(ws.value(jia + 3, 18), "560000");
}

TEST_F(ScJxcWindowTest, RunWithoutASetAsksForOne) {
    bookF();
    w = std::make_unique<TfrmScJxc>();
    // The button is pressed without showing the window or picking a set.
    w->btnYes->click();
    EXPECT_EQ(lastMessage(), "请先选择一个账套！");
}

TEST_F(ScJxcWindowTest, EnterAndDownGoFromTheYearToTheMonthUpGoesBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->edtY, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), w->edtY);
    struct Step {
        Qt::Key key;
        QLineEdit* then;
    };
    // Each step starts from the focus the previous one left. The repeated Down and Up show that
    // the focus stops at the month and at the year and does not wrap round. Return and the
    // keypad's Enter are both tried.
    for (const Step& s :
         {Step{Qt::Key_Return, w->edtM}, Step{Qt::Key_Up, w->edtY}, Step{Qt::Key_Down, w->edtM},
          Step{Qt::Key_Down, w->edtM}, Step{Qt::Key_Up, w->edtY}, Step{Qt::Key_Up, w->edtY},
          Step{Qt::Key_Enter, w->edtM}}) {
        KeyThroughTheWindow(w.get(), s.key);
        EXPECT_EQ(QApplication::focusWidget(), s.then) << QTest::toString(s.key);
    }
    EXPECT_TRUE(rec.shown.empty()) << lastMessage();  // the year and month are fine
}

}  // namespace
