// T-accounts on fixture F: their cells against F's lines and openings, the metrics, the
// arrangement, the marks and the sheet read back.
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "FixtureF.h"
#include "analysis/TAccounts.h"
#include "core/MyToXls.h"
#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace {

using fixture_f::ClosingOf;
using fixture_f::OpeningOf;
using fixture_f::SumLines;

std::string fig(double v) { return num::text15(v); }

class TAccountsTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        fixture_f::Book(d_);
    }
    TAccountData data;
    // Loads anew on each call, so one test can build several months or contents. The set starts in
    // March 2024 whatever month is asked for.
    std::vector<TAccountCells> build(int month, TAccountContent content = {}) {
        EXPECT_TRUE(LoadTAccountQueries(kDb, 2024, month, 2024, 3, data));
        return BuildTAccounts(data, content);
    }
    // A title reads like "( 2 ) 1002", with a running number in front, so the code is compared
    // with the end of the text. The length test comes first because the subtraction would wrap
    // round on a shorter title. The pointer refers into the vector passed in, so keep that vector
    // alive while using it.
    static const TAccountCells* find(const std::vector<TAccountCells>& all,
                                     const std::string& code) {
        for (const auto& t : all) {
            const std::string title = t[0][1];
            if (title.size() >= code.size() &&
                title.compare(title.size() - code.size(), code.size(), code) == 0)
                return &t;
        }
        return nullptr;
    }
    // Finds the first line with this label, or null. The title and credit-only voucher lines have
    // an empty label, so only the balance and sum lines can be looked up this way.
    static const std::array<std::string, 4>* line(const TAccountCells& t,
                                                  const std::string& label) {
        for (const auto& l : t)
            if (l[0] == label) return &l;
        return nullptr;
    }
};

TEST_F(TAccountsTest, MarchShowsOneTAccountPerFirstLevelAccount) {
    const auto all = build(3);
    EXPECT_EQ(all.size(), 9u);
    const TAccountCells* bank = find(all, "1002");
    ASSERT_TRUE(bank);
    EXPECT_EQ((*bank)[0][1], "( 2 ) 1002");
    EXPECT_EQ((*bank)[0][2], "银行存款");
    EXPECT_EQ(line(*bank, "月初")->at(1), fig(OpeningOf("1002")));
    // The two credit lines of March, in voucher order, on the credit side.
    EXPECT_EQ((*bank)[2], (std::array<std::string, 4>{"", "", "30000", "#1"}));
    EXPECT_EQ((*bank)[3], (std::array<std::string, 4>{"", "", "1000000", "#2"}));
    const auto m = SumLines(3, 3, "1002");
    EXPECT_EQ(*line(*bank, "月计"), (std::array<std::string, 4>{"月计", fig(m.jf), fig(m.df), ""}));
    EXPECT_EQ(line(*bank, "月末")->at(1), fig(ClosingOf(3, "1002")));
    // Both credits leave the bank: 5,000,000 - 30,000 - 1,000,000.
    EXPECT_EQ(line(*bank, "月末")->at(1), "3970000");
    // Debit and credit lines stand side by side from the first voucher line on.
    const TAccountCells* cash = find(all, "1001");
    ASSERT_TRUE(cash);
    EXPECT_EQ((*cash)[2], (std::array<std::string, 4>{"#1", "30000", "5600", "#4"}));
    // By default a block holds title, 月初, the voucher lines, 月计 and 月末. Cash needs a single
    // voucher line because its one debit and one credit share it.
    EXPECT_EQ(cash->size(), 5u);
}

TEST_F(TAccountsTest, AprilStartsFromMarchAndCreditAccountsStandRight) {
    const auto all = build(4);
    const TAccountCells* bank = find(all, "1002");
    ASSERT_TRUE(bank);
    EXPECT_EQ(line(*bank, "月初")->at(1), fig(ClosingOf(3, "1002")));
    const TAccountCells* payable = find(all, "2202");
    ASSERT_TRUE(payable);
    // A credit balance goes into cell 2 as a positive amount, and the debit cell stays empty.
    EXPECT_EQ(*line(*payable, "月末"),
              (std::array<std::string, 4>{"月末", "", fig(ClosingOf(4, "2202")), ""}));
    EXPECT_EQ(line(*payable, "月末")->at(2), "250000");
}

TEST_F(TAccountsTest, ASubAccountBookedTheOtherWayJoinsItsFirstLevelAccount) {
    // This account has fx 0 and takes a debit, while its first-level account 2221 closes on the
    // credit side. Grouping by direction as well as by code would split 2221 into two blocks.
    d_.exec(
        "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values "
        "('2221001002', '进项税额', 'jx', 3, 1, 2, 0, 0)");
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, jfJE, dfJE, jfSL, dfSL, "
        "kjsx, zdRen) values (2024, 3, 25, 5, 1, 1, 'x', '2221001002', 1000, 0, 0, 0, 0, '张三')");
    const auto all = build(3);
    int taxes = 0;
    // Each comparison adds 0 or 1, so taxes counts the blocks whose title contains 2221.
    for (const auto& t : all) taxes += t[0][1].find("2221") != std::string::npos;
    EXPECT_EQ(taxes, 1);
    const TAccountCells* tax = find(all, "2221");
    ASSERT_TRUE(tax);
    const auto m = SumLines(3, 3, "2221");
    // SumLines knows only F's own lines, so the new debit is taken off by hand: 58,500 - 1,000 =
    // 57,500.
    EXPECT_EQ(line(*tax, "月末")->at(2), fig(m.df - m.jf - 1000));  // F's lines and the new one
    EXPECT_EQ(line(*tax, "月末")->at(2), "57500");
    EXPECT_EQ((*tax)[2], (std::array<std::string, 4>{"#5", "1000", "58500", "#3"}));
}

TEST_F(TAccountsTest, ContentBoxesChooseTheLines) {
    TAccountContent none{false, false, false, false, false, false};
    // With the six boxes off only the title line is left, so the voucher lines depend on a box
    // too.
    for (const auto& t : build(3, none)) EXPECT_EQ(t.size(), 1u);
    TAccountContent all{true, true, true, true, true, true};
    const auto full = build(3, all);
    const TAccountCells* bank = find(full, "1002");
    std::vector<std::string> labels;
    for (const auto& l : *bank) labels.push_back(l[0]);
    // The first empty label is the title, the other two are the bank's two credit lines of March,
    // which have nothing on the debit side.
    EXPECT_EQ(labels,
              (std::vector<std::string>{"", "年初", "月初", "", "", "月计", "累计", "月末"}));
}

TEST_F(TAccountsTest, MetricsScaleUpwardAndKeepTheirLastValues) {
    struct Case {
        std::string zoom;
        std::array<int, 4> widths;
        int row, font;
    };
    // Widths, row height and font size at 100 are 40/100/100/40, 20 and 9. Fractions go up: 9 x
    // 1.5 = 13.5 gives 14, and 9 x 0.1 = 0.9 gives 1, so a small zoom still leaves a usable font
    // size.
    for (const Case& c : {Case{"150", {60, 150, 150, 60}, 30, 14}, Case{"10", {4, 10, 10, 4}, 2, 1},
                          Case{"100", {40, 100, 100, 40}, 20, 9}}) {
        const auto m = ComputeTAccountMetrics({}, c.zoom, "4", false, 1000, 9, 100);
        EXPECT_EQ(m.colWidths, c.widths) << c.zoom;
        EXPECT_EQ(m.rowHeight, c.row) << c.zoom;
        EXPECT_EQ(m.fontSize, c.font) << c.zoom;
    }
    const auto fit = ComputeTAccountMetrics({}, "100", "4", true, 1000, 9, 100);
    // Fitting to the width overrides the typed 4. One T-account is 40 + 100 + 100 + 40 = 280 wide,
    // so four would need 1120 before gaps and only three go into 1000.
    EXPECT_EQ(fit.across, 3);
    // There are just two T-accounts to place, so the fit stops at two even though a third would
    // have room.
    EXPECT_EQ(ComputeTAccountMetrics({}, "100", "4", true, 1000, 2, 100).across, 2);
    TAccountMetrics last;
    last.zoom = 150;
    last.across = 5;
    // An empty or blank entry is not read as zero: zoom and number across fall back to the values
    // of the metrics passed in.
    const auto kept = ComputeTAccountMetrics(last, "", " ", false, 1000, 9, 100);
    EXPECT_EQ(kept.zoom, 150);
    EXPECT_EQ(kept.across, 5);
}

TEST_F(TAccountsTest, ArrangementInRowsOrPackedColumns) {
    TAccountMetrics m;
    m.across = 4;
    m.firstTop = 100;
    const int W = m.width() + m.hGap, h = m.rowHeight;
    // The first four heights differ (5, 3, 3, 3 lines) so that the two arrangements put the fifth
    // T-account in different places.
    std::vector<int> heights = {5 * h, 3 * h, 3 * h, 3 * h, 2 * h,
                                2 * h, 2 * h, 2 * h, 2 * h, 2 * h};
    const auto rows = ArrangeTAccounts(m, heights, true);
    // In rows, the next row starts below the tallest of the row above, here 5 lines, and begins
    // again at the left margin of 10.
    EXPECT_EQ(rows[4].top, 100 + 5 * h + m.vGap);
    EXPECT_EQ(rows[4].left, 10);
    EXPECT_EQ(rows[8].top, rows[4].top + 2 * h + m.vGap);
    EXPECT_EQ(rows[9].left, 10 + W);
    const auto packed = ArrangeTAccounts(m, heights, false);
    // Packed, a T-account goes under the shortest column so far. Columns 1, 2 and 3 tie at 3
    // lines, and the leftmost of them wins.
    EXPECT_EQ(packed[4].left, packed[1].left);
    EXPECT_EQ(packed[4].top, 100 + 3 * h + m.vGap);
    EXPECT_EQ(packed[3].left, 10 + 3 * W);
}

TEST_F(TAccountsTest, MarksAndVoucherLookup) {
    EXPECT_TRUE(TAccountVoucherMarked("#12", "12"));
    // The whole number has to match: 1 must not mark voucher 12.
    EXPECT_FALSE(TAccountVoucherMarked("#12", "1"));
    struct Case {
        const char* cell;
        const char* lo;
        const char* hi;
        bool marked;
    };
    // Both ends of the range count, and thousands separators in the cell are accepted. A bound
    // that isn't a number, or a lower bound above the upper one, marks nothing. An empty cell
    // isn't taken as 0, which would lie within -1 to 10.
    for (const Case c : {Case{"100", "100", "1000", true}, Case{"1,000.00", "100", "1000", true},
                         Case{"1000.01", "100", "1000", false}, Case{"500", "-", "1000", false},
                         Case{"500", "1", "0", false}, Case{"", "-1", "10", false}})
        EXPECT_EQ(TAccountAmountMarked(c.cell, c.lo, c.hi), c.marked) << c.cell << " " << c.lo;
    EXPECT_EQ(TAccountVoucherOf("#4"), "4");
    EXPECT_EQ(TAccountVoucherOf("月初"), "");
}

TEST_F(TAccountsTest, SheetMirrorsTheScreen) {
    const auto all = build(3);
    auto m = ComputeTAccountMetrics({}, "100", "4", false, 1000, int(all.size()), 110);
    std::vector<int> heights;
    // Heights in pixels come from the line counts, because the arrangement works on sizes and
    // doesn't see the cells.
    for (const auto& t : all) heights.push_back(int(t.size()) * m.rowHeight);
    const auto places = ArrangeTAccounts(m, heights, false);
    const std::string path = dir_.string() + "/t.xlsx";
    {
        auto book = wb::Workbook::create();
        WriteTAccountSheet(all, places, m, 100, book->activeSheet());
        book->saveAs(path);
    }
    auto book = wb::Workbook::open(path);
    wb::Worksheet& ws = book->activeSheet();
    for (int i = 0; i < 4; ++i) {
        // Each T-account takes five sheet columns, four for its cells and one as a gap, starting
        // at column 2. The title text is in cell 1, hence col + 1.
        const int col = 2 + 5 * i;
        EXPECT_EQ(ws.value(3, col + 1), all[i][0][1]) << i;
        EXPECT_EQ(ws.border(3, col, wb::Edge::Bottom), wb::LineStyle::Thin);
    }
    EXPECT_EQ(ws.value(3, 3), "( 1 ) 1001");
    // Line n of a first-row block is in sheet row 3 + n, so row 5 is cash's first voucher line.
    EXPECT_EQ(ws.value(5, 2), "#1");
    EXPECT_EQ(ws.value(5, 3), "30000");
    // Amounts are texts in the cells but have to arrive as numbers, or the sheet couldn't add them
    // up.
    EXPECT_EQ(ws.kind(5, 3), wb::CellKind::Number);
    // The left edge of the credit column is the upright stroke of the T.
    EXPECT_EQ(ws.border(5, 4, wb::Edge::Left), wb::LineStyle::Thin);
    EXPECT_EQ(ws.numberFormat(5, 3), "#,##0.00");
    EXPECT_EQ(ws.columnWidth(1), 3);
    EXPECT_EQ(ws.columnWidth(3), 12);
    EXPECT_EQ(ws.columnWidth(5), 4);
    EXPECT_EQ(ws.rowHeight(3), 18);
    EXPECT_EQ(ws.verticalAlignment(3, 3), wb::VAlign::Center);
    EXPECT_EQ(ws.pageSetup().zoom(), 100);
    // The fifth T-account sits under the shortest of the first row's columns.
    const int col5 = 2 + 5 * ((places[4].left - 10) / (m.width() + m.hGap));
    // The index also names the block above, as the first four fill the columns in order. One blank
    // row separates them: under a block of 5 lines in rows 3 to 7, the next begins in row 9.
    EXPECT_EQ(ws.value(3 + int(all[(col5 - 2) / 5].size()) + 1, col5 + 1), all[4][0][1]);
    EXPECT_EQ(ExportFileNameFor(TAccountSheetTitle("测试账套", 2024, 3)),
              "测试账套2024年3月_丁字账.xlsx");
}

}  // namespace
