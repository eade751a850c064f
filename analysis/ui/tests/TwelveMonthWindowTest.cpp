// The twelve-month table's window on fixture F, driven through its controls.
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <map>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MySc12M.h"
#include "books/ui/MyDspMxAndFz.h"
#include "platform/text/Number.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/ui/LayoutCheck.h"

namespace {

class TwelveMonthWindowTest : public AnalysisWindowTest {
protected:
    std::unique_ptr<TfrmSc12M> w;
    void open() {
        bookF();
        w = std::make_unique<TfrmSc12M>();
        ASSERT_TRUE(showActive(*w));  // the only set is chosen on showing
    }
    int rowOfCode(const std::string& code) const {
        for (int r = 4; r < w->StringGrid1->rowCount(); ++r)
            if (w->StringGrid1->cell(kTwelveKeyCode, r) == code) return r;
        return -1;
    }
};

TEST_F(TwelveMonthWindowTest, RequestRefusalsComeOneAtATime) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(w->edtY->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->edtM->text(), QStringLiteral("4"));
    struct Case {
        const char* month;
        int combination;
        const char* message;
    };
    for (const Case& c : {Case{"2", 0, "时间不要早于启用年月！"},
                          Case{"3", -1, "请选择科目组合类别！"}, Case{"3", 1, "请勾择科目！"}}) {
        w->edtM->setText(c.month);
        w->rdoGrpKj_Fz->setItemIndex(c.combination, true);
        rec.shown.clear();
        w->btnYesClick();
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet1);
    }
    EXPECT_TRUE(w->chkLstKjkm1->isVisibleTo(w.get()));
    EXPECT_EQ(w->memKj_Fz->toPlainText().split('\n').size(), 7);
    // A year that is no number keeps the last one.
    w->edtY->setText("20x4");
    EXPECT_EQ(w->ReportYear, 2024);
}

TEST_F(TwelveMonthWindowTest, MonthlyAccountsRunFiltersDrillAndExport) {
    ASSERT_NO_FATAL_FAILURE(open());
    w->edtM->setText("4");
    w->rdoGrpY_M->setItemIndex(1, true);
    w->rdoGrpKj_Fz->setItemIndex(0, true);
    w->btnYesClick();
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    auto& g = *w->StringGrid1;
    const int bank = rowOfCode("1002");
    EXPECT_EQ(g.cell(51, bank), num::text15(fixture_f::ClosingOf(4, "1002")));
    EXPECT_EQ(g.cell(42, bank), num::text15(fixture_f::ClosingOf(3, "1002")));
    EXPECT_FALSE(w->Panel6->isVisibleTo(w.get()));
    EXPECT_EQ(g.colWidth(40), -1);  // quantities hidden for accounts
    // All four kinds off: the message, and the closing columns come back.
    for (QCheckBox* c : {w->chkQcYe, w->chkJF, w->chkDF, w->chkQmYe}) c->click();
    EXPECT_EQ(lastMessage(), "期初、借、贷、余额　四个至少要勾选一个！");
    EXPECT_TRUE(w->chkQmYe->isChecked());
    EXPECT_GT(g.colWidth(51), 0);
    EXPECT_EQ(g.colWidth(42), -1);
    for (QCheckBox* c : {w->chkQcYe, w->chkJF, w->chkDF}) c->click();
    // Drill-down: a level-2 account with sub-accounts and the total row are refused.
    struct Case {
        int row;
        const char* message;
        int kind;
    };
    const int total = g.rowCount() - 1;
    for (const Case& c : {Case{rowOfCode("2221001"), "请在一级科目或末级科目所在行双击！", -1},
                          Case{total, "请在一级科目或末级科目所在行双击！", -1},
                          Case{rowOfCode("2221"), "", 0}, Case{rowOfCode("5602006"), "", 1}}) {
        rec.shown.clear();
        ASSERT_TRUE(g.setCurrent(6, c.row)) << c.row;
        int kind = -1;
        std::string month;
        if (c.kind >= 0)
            onModal([&](QWidget* view) {
                kind = DspMxKind;
                month = DspMxMonth;
                view->close();
            });
        w->StringGrid1DblClick();
        EXPECT_EQ(lastMessage(), c.message) << c.row;
        EXPECT_EQ(kind, c.kind) << c.row;
        if (c.kind >= 0) {
            EXPECT_EQ(month, "4");
        }
    }
    w->btnToXlsClick();
    auto book = wb::Workbook::open(exportFolder + "/测试账套_科目12个月数据表.xlsx");
    wb::Worksheet& ws = book->activeSheet();
    bool found = false;
    for (int r = 1; r <= ws.usedRowCount() && !found; ++r)
        for (int c = 1; c <= ws.usedColumnCount() && !found; ++c)
            found = ws.value(r, c) == num::text15(fixture_f::ClosingOf(4, "1002"));
    EXPECT_TRUE(found) << "4970000 in the export";
}

TEST_F(TwelveMonthWindowTest, BarsStepPerPhaseAndKeysFillTheHiddenList) {
    ASSERT_NO_FATAL_FAILURE(open());
    w->edtM->setText("4");
    w->rdoGrpY_M->setItemIndex(1, true);
    w->rdoGrpKj_Fz->setItemIndex(0, true);
    std::vector<int> overall;
    std::map<int, int> innerMax;  // by the overall bar's value
    QObject::connect(w->prgBar1, &QProgressBar::valueChanged, [&](int v) {
        if (v > 0) overall.push_back(v);
    });
    QObject::connect(w->prgBar2, &QProgressBar::valueChanged, [&](int v) {
        int& m = innerMax[w->prgBar1->value()];
        m = std::max(m, v);
    });
    w->btnYesClick();
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    // F starts in 2024.3, so a monthly run to 2024.4 fills two months: four reading
    // phases, the rows, the names, two months, the first month's opening and two in the
    // total row, then the bar jumps to its end.
    const std::vector<int> phases{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 22};
    EXPECT_EQ(overall, phases);
    const auto& g = *w->StringGrid1;
    const int dataRows = g.rowCount() - 5;
    ASSERT_GT(dataRows, 0);
    for (int p : {5, 6, 7, 8, 9}) EXPECT_EQ(innerMax[p], dataRows) << "phase " << p;
    // The hidden list holds one key per data row, in the rows' order.
    ASSERT_EQ(w->lstKj_Fz->count(), dataRows);
    EXPECT_FALSE(w->lstKj_Fz->isVisibleTo(w.get()));
    for (int i = 0; i < dataRows; ++i)
        EXPECT_EQ(w->lstKj_Fz->item(i)->text().toStdString(), g.cell(kTwelveKeyCode, 4 + i)) << i;
}

// A new user runs an accounts-only table and reads its edges: the numbers across the top
// and down the left count the columns and rows on screen, 1, 2, 3 … with none skipped
// (the filters hide most columns and the measure row); the cell then clicked shows its
// text level with the rest of its row, not at the top of the cell.
TEST_F(TwelveMonthWindowTest, EdgeNumbersCountWhatIsShownAndTheClickedCellReadsInLine) {
    ASSERT_NO_FATAL_FAILURE(open());
    w->edtM->setText("4");
    w->rdoGrpKj_Fz->setItemIndex(0, true);
    QTest::mouseClick(w->btnYes, Qt::LeftButton);
    ASSERT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    QApplication::processEvents();
    auto& g = *w->StringGrid1;
    const int bank = rowOfCode("1002");
    ASSERT_GT(bank, 0);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellRect(1, bank).center());
    ASSERT_EQ(g.row(), bank);
    ASSERT_EQ(g.col(), 1);

    std::vector<std::pair<qreal, QString>> across, down;
    QRectF bankName;
    for (const GridTextDrawn& t : TextsDrawnInGrid(&g)) {
        if (t.row == 0 && t.col > 0) across.push_back({t.ink.center().x(), t.text.trimmed()});
        if (t.col == 0 && t.row > 0) down.push_back({t.ink.center().y(), t.text.trimmed()});
        if (t.col == 1 && t.row == bank) bankName = t.ink;
    }
    for (auto* numbers : {&across, &down}) {
        std::sort(numbers->begin(), numbers->end());
        ASSERT_GT(numbers->size(), 3u);
        for (size_t i = 0; i < numbers->size(); ++i)
            EXPECT_EQ((*numbers)[i].second.toStdString(), std::to_string(i + 1))
                << (numbers == &across ? "across, " : "down, ") << "place " << i;
    }
    ASSERT_FALSE(bankName.isEmpty()) << "the clicked name is not drawn";
    EXPECT_NEAR(bankName.center().y(), QRectF(g.cellRect(1, bank)).center().y(), 2.0);
}

}  // namespace
