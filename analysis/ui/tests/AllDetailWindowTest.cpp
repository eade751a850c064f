// The detail list's window on fixture F, driven through its controls.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <filesystem>
#include <set>

#include "AnalysisWindowFixture.h"
#include "analysis/ui/MyScAllMxz.h"
#include "books/ui/MyDspPz.h"

namespace {

// Each test books fixture F through open(), which also shows the window, and then presses its
// controls and reads the grid back. Tests wrap open() in ASSERT_NO_FATAL_FAILURE because a failed
// ASSERT in a helper only returns from that helper.
class AllDetailWindowTest : public AnalysisWindowTest {
protected:
    std::unique_ptr<TfrmScAllMxz> w;
    void open() {
        bookF();
        w = std::make_unique<TfrmScAllMxz>();
        ASSERT_TRUE(showActive(*w));
    }
};

TEST_F(AllDetailWindowTest, ConfirmFilterAndOpenAVoucher) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(w->edtY->text(), QStringLiteral("2024"));
    w->btnConfirm->click();
    auto& g = *w->StringGrid1;
    ASSERT_GT(g.rowCount(), 2);
    w->edtSearch->setText("公司");
    w->btnFilter->click();
    std::set<std::string> pairs;
    // Many voucher lines share an account and a company, so a set reduces the rows to their
    // distinct pairs. Row 0 is the heading and is skipped.
    for (int r = 1; r < g.rowCount(); ++r) pairs.insert(g.cell(1, r) + "/" + g.cell(3, r));
    EXPECT_EQ(pairs, (std::set<std::string>{"1122/乙公司", "1122/丙公司", "2202/甲公司"}));
    w->edtSearch->setText("丙");
    w->btnFilter->click();
    pairs.clear();
    for (int r = 1; r < g.rowCount(); ++r) pairs.insert(g.cell(1, r) + "/" + g.cell(3, r));
    EXPECT_EQ(pairs, (std::set<std::string>{"1122/丙公司"}));
    // The highlight: 丙公司's debit of V3.
    int v3 = -1;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(7, r) == "3") v3 = r;
    ASSERT_GT(v3, 0);
    w->edtSearch->setText("1008500");
    // The highlight follows the search text without a press of the filter button, and it matches
    // the plain number: 1008500 colours the cell, 1,008,500 does not.
    EXPECT_EQ(w->CellBackground(10, v3), QColor(192, 220, 192));
    w->edtSearch->setText("1,008,500");
    EXPECT_NE(w->CellBackground(10, v3), QColor(192, 220, 192));
    // A voucher line opens its voucher.
    std::string year, month, number;
    // Set up before the double click, which does not return until the voucher window closes.
    onModal([&](QWidget* view) {
        year = DspPzYear;
        month = DspPzMonth;
        number = DspPzNo;
        view->close();
    });
    g.setCurrent(2, v3);
    w->StringGrid1DblClick();
    EXPECT_EQ(year + "/" + month + "/" + number, "2024/3/3");
    // An empty search refills the whole list.
    w->edtSearch->clear();
    w->btnFilter->click();
    EXPECT_GT(g.rowCount(), 10);
    // Unticking 摘要 hides its column.
    vcl::control<QCheckBox>(w.get(), "chkZY")->click();
    EXPECT_EQ(g.colWidth(9), -1);
}

TEST_F(AllDetailWindowTest, NoSetNoList) {
    bookF();
    // The set stays registered in cwSys.mdb while its database file is gone, so the window opens
    // without a usable set and the grid keeps two rows.
    std::filesystem::remove(SysDataDir + dbName);
    w = std::make_unique<TfrmScAllMxz>();
    ASSERT_TRUE(showActive(*w));
    EXPECT_TRUE(w->isVisible());
    rec.shown.clear();
    w->btnConfirm->click();
    EXPECT_EQ(lastMessage(), "请先选择一个账套!");
    EXPECT_EQ(w->StringGrid1->rowCount(), 2);
}

}  // namespace
