// The analysis windows' grids on an enlarged screen: rows and figure columns grow with the
// window's fitting (its fonts grow too), also after a run lays the grid out again, and stay
// at the design's size when fitting is off, whatever the screen.
#include <QtWidgets/QTabWidget>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MySc12M.h"
#include "analysis/ui/MyScAllMxz.h"
#include "analysis/ui/MyScCrossTab.h"
#include "analysis/ui/MyScJxc.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/TRadioGroup.h"

namespace {

// On a 1920 x 1080 screen, fitting to the whole screen: 1920 / 1024 = 1.875 across and
// 1080 / 768 = 1.40625 down. By hand: rows of 30 become 42.1875 -> 42, of 35 49.22 -> 49;
// a figure column of 120 becomes 225, the name columns of 35 and 180 65.6 -> 66 and
// 337.5 -> 338.
struct Fitted {
    int row30, row35, col120, col35, col180;
};
constexpr Fitted kEnlarged{42, 49, 225, 66, 338};
constexpr Fitted kDesign{30, 35, 120, 35, 180};

class ScreenFitWindowTest : public AnalysisWindowTest {
protected:
    void TearDown() override {
        ScreenFitEnabled = false;
        ComputeScreenFactors(1024, 768);
        AnalysisWindowTest::TearDown();
    }
    void screen(bool fit) {
        ScreenFitEnabled = fit;
        KeepAspect43 = false;
        EnlargePercent = 300;
        ComputeScreenFactors(1920, 1080);
    }
    // Each window on both settings, the figures expected of each.
    static std::vector<std::pair<bool, Fitted>> settings() {
        return {{true, kEnlarged}, {false, kDesign}};
    }
};

TEST_F(ScreenFitWindowTest, TwelveMonthRowsAndFigureColumnsKeepTheScreensSizeRunAfterRun) {
    bookF();
    for (const auto& [fit, want] : settings()) {
        screen(fit);
        TfrmSc12M w;
        ASSERT_TRUE(showActive(w));
        auto& g = *w.StringGrid1;
        w.edtM->setText("4");
        w.rdoGrpY_M->setItemIndex(1, true);
        for (int run = 0; run < 2; ++run) {
            // Accounts only, then accounts with subjects.
            w.rdoGrpKj_Fz->setItemIndex(run == 0 ? 0 : 2, true);
            w.btnYesClick();
            ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheet2) << fit;
            w.PageControl1->setCurrentWidget(w.TabSheet1);
            for (int r : {0, 1, 4, g.rowCount() - 1}) EXPECT_EQ(g.rowHeight(r), want.row30) << r;
            // The measure row: hidden for accounts only, and the run after keeps the
            // quantity and price boxes the first one cleared.
            EXPECT_EQ(g.rowHeight(3), 0);
            EXPECT_EQ(g.colWidth(51), want.col120) << fit << run;  // April's closing amount
        }
        w.chkSL->click();
        EXPECT_EQ(g.rowHeight(3), want.row30);
        EXPECT_EQ(g.colWidth(49), want.col120);  // April's closing quantity
    }
}

TEST_F(ScreenFitWindowTest, CrossTableRowsAndColumnsFollowTheScreenThroughFormatSwitches) {
    bookF();
    for (const auto& [fit, want] : settings()) {
        screen(fit);
        TfrmScCrossTab w;
        ASSERT_TRUE(showActive(w));
        w.edtY1->setText("2024");
        w.edtM1->setText("3");
        w.lstZT->setCurrentRow(0);
        w.lstZTClick();
        w.rdoGrpSX->setItemIndex(4, true);  // 单位
        auto& g = *w.StringGrid1;
        ASSERT_EQ(w.Table.LoadState, 4);
        for (int r : {0, 1, 3, g.rowCount() - 1}) EXPECT_EQ(g.rowHeight(r), want.row30) << r;
        EXPECT_EQ(g.colWidth(0), want.col35);
        EXPECT_EQ(g.colWidth(1), want.col180);
        EXPECT_EQ(g.colWidth(4), want.col120);
        // Amounts only hides quantity and price; switching back shows them at the same size,
        // and the name columns keep theirs.
        w.rdoGrpJE_SL->setItemIndex(0, true);
        EXPECT_EQ(g.colWidth(2), -1);
        EXPECT_EQ(g.colWidth(4), want.col120);
        w.rdoGrpJE_SL->setItemIndex(1, true);
        EXPECT_EQ(g.colWidth(2), want.col120);
        EXPECT_EQ(g.colWidth(1), want.col180);
        // Accounts as the columns: the grid is built anew at the screen's size.
        w.rdoGrpKJ_FZ->setItemIndex(1, true);
        EXPECT_EQ(g.colWidth(1), want.col180);
        EXPECT_EQ(g.rowHeight(g.rowCount() - 1), want.row30);
    }
}

TEST_F(ScreenFitWindowTest, DetailListAndStockTableRows) {
    bookF();
    f.exec("update kjkmGL set lb = 0 where dm = '1405'");
    f.exec("update kjkmGL set lb = 3 where dm = '5001'");
    for (const auto& [fit, want] : settings()) {
        screen(fit);
        {
            TfrmScAllMxz w;
            ASSERT_TRUE(showActive(w));
            w.btnConfirm->click();
            auto& g = *w.StringGrid1;
            ASSERT_GT(g.rowCount(), 2);
            for (int r : {0, 1, g.rowCount() - 1}) EXPECT_EQ(g.rowHeight(r), want.row35) << r;
        }
        {
            TfrmScJxc w;
            ASSERT_TRUE(showActive(w));
            w.cmbZT->setCurrentIndex(0);
            w.cmbZTSelect();
            w.chkLstKm_sp->setChecked(0, true);
            w.chkLstKm_sr->setChecked(0, true);
            w.edtY->setText("2024");
            w.edtM->setText("3");
            w.rdoGrpY_M->setItemIndex(1, true);
            w.btnYes->click();
            auto& g = *w.StringGrid1;
            ASSERT_GT(g.rowCount(), 4);
            EXPECT_EQ(g.rowHeight(g.rowCount() - 1), want.row30) << fit;
            EXPECT_EQ(w.ValueColWidth, want.col120) << fit;
        }
    }
}

}  // namespace
