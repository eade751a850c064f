// 凭证相关信息 on screen: the set clicked shows statistic 1, the buttons in GroupBox1 switch
// the statistic, amounts drawn with separators, no budget columns outside government
// accounting, the double click of statistics 6 and 1, the messages of an empty result and of
// an emptied month, the period leave that empties the grid, the export.
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <filesystem>

#include "BooksWindowFixture.h"
#include "books/ui/MyDspPz.h"
#include "books/ui/MyScPz4.h"
#include "platform/vcl/Controls.h"

namespace {

// Fixture for the four tests below. March holds vouchers 1, 2 and 4, leaving a gap at 3 so that
// the highest number (4) and the count (3) differ; April holds 1 to 3 with no gap, where both are
// 3. Each voucher starts balanced, and the tests' expected rows are worked out from these lines.
class StatsWindow : public BooksWindowTest {
protected:
    db::Database d;
    void SetUp() override {
        BooksWindowTest::SetUp();
        d = addSet({.mc = "甲账套", .fax = "default"});
        account(d, "1001", "库存现金");
        account(d, "1122", "应收账款");
        for (int v : {1, 2, 4}) {
            line(d, {.month = 3, .pzh = v, .xh = 1, .kjdm = "1001", .jfJE = 1234567.5});
            line(d, {.month = 3, .pzh = v, .xh = 2, .kjdm = "1122", .dfJE = 1234567.5});
        }
        // Voucher 2 grows to five lines whose small amounts are 0.1 + 0.2 against 0.3. In binary
        // floating point that sum is not exactly 0.3, so statistic 7 must still treat the voucher
        // as balanced.
        line(d, {.month = 3, .pzh = 2, .xh = 3, .kjdm = "1001", .jfJE = 0.1});
        line(d, {.month = 3, .pzh = 2, .xh = 4, .kjdm = "1001", .jfJE = 0.2});
        line(d, {.month = 3, .pzh = 2, .xh = 5, .kjdm = "1122", .dfJE = 0.3});
        for (int v = 1; v <= 3; ++v) {
            line(d, {.month = 4, .pzh = v, .xh = 1, .kjdm = "1001", .jfJE = 5});
            line(d, {.month = 4, .pzh = v, .xh = 2, .kjdm = "1122", .dfJE = 5});
        }
    }
};

TEST_F(StatsWindow, TheSetShowsStatisticOneAndTheButtonsSwitch) {
    TfrmScPz4 w;
    w.show();
    ASSERT_TRUE(w.DataReady());
    // SetUp gives neither date, so both come from the defaults of the fixture's addSet.
    EXPECT_EQ(w.Panel3->text(), QStringLiteral("甲账套(启用年月：2024.1；记账年月：2024.5)"));
    EXPECT_EQ(w.Statistic(), 1);
    // The year field keeps what it showed: the current year has no voucher.
    w.edtY1->setText(QStringLiteral("2024"));
    w.lstZTClick();
    // Columns 1 to 4 are year, month, highest voucher number and number of vouchers; March reads 4
    // and 3 because of the gap.
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 4), (std::vector<std::string>{"2024|3|4|3", "2024|4|3|3"}));
    EXPECT_FALSE(w.StringGrid1->isColVisible(5)) << "no budget numbers";

    // The demonstration finds the seven buttons in GroupBox1.
    for (int i = 1; i <= 7; ++i) {
        auto* b = vcl::control<QRadioButton>(w.GroupBox1, QStringLiteral("rdoXM%1").arg(i));
        ASSERT_NE(b, nullptr) << i;
    }
    EXPECT_EQ(w.rdoXM5->text(), QStringLiteral("各月借贷方总计(只显示借贷不平衡者)"));
    w.rdoXM2->click();
    // One row for each voucher with its line count last; voucher 2 of March has 2 + 3 = 5.
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 4),
              (std::vector<std::string>{"2024|3|1|2", "2024|3|2|5", "2024|3|4|2", "2024|4|1|2",
                                        "2024|4|2|2", "2024|4|3|2"}));
    EXPECT_EQ(w.StringGrid1->toolTip(), QStringLiteral("双击显示凭证"));
    w.rdoXM4->click();
    // DrawnText takes the column first. March debit is 3 × 1,234,567.50 + 0.10 + 0.20 =
    // 3,703,702.80, and April credit in row 2 is 3 × 5.
    EXPECT_EQ(w.DrawnText(3, 1), QStringLiteral("3,703,702.80"));
    EXPECT_EQ(w.DrawnText(4, 2), QStringLiteral("15.00"));
    EXPECT_FALSE(w.StringGrid1->isColVisible(5));
    EXPECT_FALSE(w.StringGrid1->isColVisible(6));
    w.rdoXM6->click();
    EXPECT_EQ(w.DrawnText(4, 1), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(w.DrawnText(3, 1), QStringLiteral("1")) << "the voucher number as it is";
    EXPECT_FALSE(w.StringGrid1->toolTip().isEmpty());

    // No unbalanced voucher: the message and one empty row.
    w.rdoXM7->click();
    // isVisibleTo asks about the label relative to the window, so the answer does not depend on
    // the window itself being on screen.
    EXPECT_TRUE(w.lblNOData->isVisibleTo(&w));
    EXPECT_EQ(w.lblNOData->text(), QStringLiteral("没有满足条件的记录！"));
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    // Debit of April's voucher 3 becomes 5 + 1 = 6 against credit 5, the only unbalanced voucher.
    line(d, {.month = 4, .pzh = 3, .xh = 3, .kjdm = "1001", .jfJE = 1});
    // The button is already checked, so only its clicked signal fires again, not toggled; the
    // query has to hang on the click.
    w.rdoXM7->click();
    EXPECT_FALSE(w.lblNOData->isVisibleTo(&w));
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 5), std::vector<std::string>{"2024|4|3|6|5"});
}

TEST_F(StatsWindow, DoubleClickOpensTheVoucherOfStatisticSixOnly) {
    TfrmScPz4 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2024"));
    w.lstZTClick();
    w.StringGrid1->setCurrent(3, 1);
    w.StringGrid1DblClick();
    EXPECT_EQ(frmDspPz, nullptr) << "statistic 1 opens nothing";
    w.rdoXM6->click();
    QString number, setName;
    // The handler is registered before the double click because the modal view blocks until Escape
    // closes it.
    onModal([&](QWidget* view) {
        number = vcl::control<QLabel>(view, QStringLiteral("lblPzh"))->text();
        setName = vcl::control<QLabel>(view, QStringLiteral("lblZtmc"))->text();
        vcl::sendVirtualKey(view, vcl::VK_ESCAPE);
    });
    // Row 3 is the third March voucher, whose number is 4: the view must open by voucher number,
    // not by row.
    w.StringGrid1->setCurrent(3, 3);
    w.StringGrid1DblClick();
    EXPECT_EQ(number, QStringLiteral("凭证号：4"));
    EXPECT_EQ(setName, QStringLiteral("账套名称：甲账套"));
}

TEST_F(StatsWindow, PeriodEditsEmptyTheGridAndAnEmptiedMonthIsRefused) {
    TfrmScPz4 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2024"));
    w.lstZTClick();
    // The heading row plus one row each for March and April.
    ASSERT_EQ(w.StringGrid1->rowCount(), 3);
    w.edtM1->setText(QStringLiteral("4"));
    EXPECT_TRUE(w.edtM1Exit());
    EXPECT_EQ(w.StringGrid1->rowCount(), 2) << "a leave empties the grid";
    EXPECT_EQ(w.StringGrid1->cell(1, 1), "");
    w.rdoXM1->click();
    EXPECT_EQ(rowsOf(w.StringGrid1, 1, 4), std::vector<std::string>{"2024|4|3|3"});

    w.edtM1->clear();
    EXPECT_FALSE(w.edtM1Exit());
    EXPECT_EQ(rec.lastText(), "起始月为非法数值,请检查!");
    // Forget the message of the leave, so that the count below covers the button click alone.
    rec.shown.clear();
    w.rdoXM4->click();
    EXPECT_EQ(rec.lastText(), "起始月为非法数值,请检查!");
    ASSERT_EQ(rec.shown.size(), 1u) << "no database error";
    EXPECT_EQ(w.StringGrid1->cell(1, 1), "");
    w.edtY1->setText(QStringLiteral("24"));
    EXPECT_FALSE(w.edtY1Exit());
    EXPECT_EQ(rec.lastText(), "年太短,请检查!");
}

TEST_F(StatsWindow, ExportWritesTheGrid) {
    TfrmScPz4 w;
    w.show();
    w.edtY1->setText(QStringLiteral("2023"));
    w.lstZTClick();
    w.btnToXLSClick();
    EXPECT_EQ(rec.lastText(), "没有数据或数据太少，不予导出（请先查询出数据再导出！");
    // Only the year is set here; the click on statistic 2 runs the query that fills the grid for
    // the export.
    w.edtY1->setText(QStringLiteral("2024"));
    w.rdoXM2->click();
    w.btnToXLSClick();
    EXPECT_TRUE(std::filesystem::exists(exportFolder + "/甲账套_凭证相关信息.xlsx"));
}

}  // namespace
