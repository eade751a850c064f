// The multi-column ledger without a screen, on 6602 管理费用 with 工资, 办公费 and 差旅费 under
// the rule 4222: the analysis columns of the children used in the year, one row per
// voucher and summary with each child's share, the balance recomputed from an opening
// that counts a child kept on the other side negatively, the start-year opening with the
// cumulative amounts before the start month, the sort by name, the headings of each side,
// the parent list, and the sheet of the workbook read back.
#include <filesystem>

#include "BooksFixture.h"
#include "books/MultiColumnLedger.h"
#include "platform/db/RecordSet.h"
#include "platform/workbook/Workbook.h"

namespace {

class MultiColumn : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("6602", "管理费用", 1, false, 0);
        account("660201", "工资", 2, true, 0);
        account("660202", "办公费", 2, true, 0);
        account("660203", "差旅费", 2, true, 0);
    }
    MultiColumnQueries q;
    DbQuery chart;
    AnalysisColumns entries;
    void TearDown() override {
        q.Close();
        CloseDbQuery(chart, true);
        BooksTest::TearDown();
    }
    // The ledger of 6602 for 2024 in months 1 to 12 (start-year case as given).
    PlainStringGrid ledger(bool startYear = false) {
        const auto parent = MultiColumnParentOf("4222", "6602", 0);
        EXPECT_TRUE(parent.has_value());
        EXPECT_TRUE(QueryMultiColumnLedger(q, kDb, *parent, 2024, startYear)) << rec.lastText();
        EXPECT_TRUE(OpenMultiColumnChart(chart, kDb));
        entries = NameAnalysisColumns(*q.columns, *chart);
        PlainStringGrid g(int(MultiColumnHeadings(entries).size()), 2);
        g.setRowCells(0, MultiColumnHeadings(entries));
        FillMultiColumnLedger(g, q, entries, 1, 12, 0, startYear);
        return g;
    }
    // The data row whose summary is Zy (the first one).
    static int rowOf(const IStringGrid& g, const std::string& zy) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(6, r) == zy) return r;
        return -1;
    }
    static std::string cells(const IStringGrid& g, int row, int from, int to) {
        std::string out;
        for (int c = from; c <= to; ++c) out += (c > from ? "|" : "") + g.cell(c, row);
        return out;
    }
};

TEST_F(MultiColumn, OneRowPerVoucherAndSummaryWithEachChildsShare) {
    line({.month = 2,
          .day = 5,
          .pzh = 7,
          .xh = 1,
          .zy = "报销",
          .kjdm = "660201",
          .jfJE = 100,
          .fjs = 2});
    line({.month = 2,
          .day = 5,
          .pzh = 7,
          .xh = 2,
          .zy = "报销",
          .kjdm = "660202",
          .jfJE = 50,
          .fjs = 2});
    line({.month = 2,
          .day = 5,
          .pzh = 7,
          .xh = 3,
          .zy = "报销",
          .kjdm = "1001",
          .dfJE = 150,
          .fjs = 2});
    const PlainStringGrid g = ledger();
    EXPECT_EQ(
        MultiColumnHeadings(entries),
        (std::vector<std::string>{"行号", "年", "月", "日", "凭证号", "附件数", "摘要", "借方",
                                  "贷方", "余额", "工资_j", "办公费_j", "工资_d", "办公费_d"}));
    ASSERT_EQ(entries.size(), 2u);  // 差旅费 has no row in the year
    EXPECT_EQ(entries[1].code, "660202");
    EXPECT_EQ(entries[1].debitCol, 11);
    EXPECT_EQ(entries[1].creditCol, 13);
    const int v = rowOf(g, "报销");
    ASSERT_GT(v, 0);
    EXPECT_EQ(cells(g, v, 1, 13), "2024|2|5|7|2|报销|150|0|150|100|50|0|0");
    const int month = rowOf(g, "月    计");
    ASSERT_GT(month, 0);
    EXPECT_EQ(cells(g, month, 3, 13), "|||月    计|150|0||100|50|0|0");
    EXPECT_EQ(cells(g, month + 1, 3, 13), "|||累    计|150|0||100|50|0|0");
    // Row numbers run on.
    for (int r = 1; r < g.rowCount(); ++r) EXPECT_EQ(g.cell(0, r), std::to_string(r));
}

TEST_F(MultiColumn, RowsFollowTheLedgersOrderWithSummariesComparedAsTheDatabaseDoes) {
    // Booked out of order; two summaries that differ only in letter case are one row, as
    // the set's collation makes them one, shown with the first child's text.
    line({.month = 4, .pzh = 2, .xh = 1, .zy = "abc", .kjdm = "660201", .jfJE = 10});
    line({.month = 4, .pzh = 2, .xh = 2, .zy = "ABC", .kjdm = "660202", .jfJE = 20});
    line({.month = 4, .pzh = 1, .xh = 1, .zy = "z", .kjdm = "660201", .jfJE = 5});
    line({.month = 1, .pzh = 9, .xh = 1, .zy = "q", .kjdm = "660203", .jfJE = 1});
    const PlainStringGrid g = ledger();
    const int q1 = rowOf(g, "q"), z = rowOf(g, "z"), abc = rowOf(g, "abc");
    ASSERT_GT(q1, 0);
    EXPECT_LT(q1, z);
    EXPECT_LT(z, abc);
    EXPECT_EQ(rowOf(g, "ABC"), -1);
    // 借方 30 = 10 + 20; balance 1 + 5 + 30; 工资_j, 办公费_j, 差旅费_j.
    EXPECT_EQ(cells(g, abc, 2, 12), "4|1|2|0|abc|30|0|36|10|20|");
    EXPECT_EQ(cells(g, z, 4, 9), "1|0|z|5|0|6");
}

TEST_F(MultiColumn, EachChildsLinesInDateOrderAreInterleavedIntoOneLedger) {
    // Each child's lines are read together, in date order; the ledger takes them in turn
    // by month, voucher and summary, a summary met again later being the same one, and
    // children sharing a voucher and summary sum into one row.
    struct Booked {
        const char* kjdm;
        int month, pzh;
        const char* zy;
        double jf;
    };
    const std::vector<Booked> booked{{"660201", 1, 1, "b", 10}, {"660201", 2, 1, "a", 1},
                                     {"660201", 3, 2, "b", 3},  {"660202", 1, 1, "a", 20},
                                     {"660202", 2, 1, "a", 2},  {"660202", 3, 1, "c", 4},
                                     {"660203", 1, 2, "b", 30}, {"660203", 3, 1, "c", 5}};
    for (size_t i = 0; i < booked.size(); ++i) {
        const Booked& b = booked[i];
        line({.month = b.month,
              .pzh = b.pzh,
              .xh = int(i) + 1,
              .zy = b.zy,
              .kjdm = b.kjdm,
              .jfJE = b.jf});
    }
    const PlainStringGrid g = ledger();
    std::vector<std::string> shown;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(4, r) != "")
            shown.push_back(cells(g, r, 2, 2) + "|" + cells(g, r, 4, 4) + "|" + cells(g, r, 6, 7));
    // 月, 凭证号, 摘要, 借方: 2.1 "a" is 工资 1 + 办公费 2, 3.1 "c" is 办公费 4 + 差旅费 5.
    EXPECT_EQ(shown, (std::vector<std::string>{"1|1|a|20", "1|1|b|10", "1|2|b|30", "2|1|a|3",
                                               "3|1|c|9", "3|2|b|3"}));
}

TEST_F(MultiColumn, LeavesOnEitherSideAddUpForTheirChild) {
    d_.exec("update kjkmGL set mj = 0 where dm = '660201'");
    account("66020101", "工资甲", 3, true, 0);
    account("66020102", "工资乙", 3, true, 1);
    line({.month = 3, .pzh = 1, .xh = 1, .zy = "发工资", .kjdm = "66020101", .jfJE = 40});
    line({.month = 3, .pzh = 1, .xh = 2, .zy = "发工资", .kjdm = "66020102", .jfJE = 60});
    const PlainStringGrid g = ledger();
    ASSERT_EQ(entries.size(), 1u);
    const int v = rowOf(g, "发工资");
    ASSERT_GT(v, 0);
    EXPECT_EQ(cells(g, v, 7, 11), "100|0|100|100|0");
}

TEST_F(MultiColumn, OpeningBalanceCountsAChildOnTheOtherSideNegatively) {
    d_.exec("update kjkmGL set fx = 1 where dm = '660202'");
    opening({.kjdm = "660201", .ncJE = 1000, .JE = 1000});
    opening({.kjdm = "660202", .ncJE = 300, .JE = 300});
    line({.month = 1, .pzh = 1, .zy = "付款", .kjdm = "660201", .jfJE = 10});
    const PlainStringGrid g = ledger();
    EXPECT_EQ(g.cell(6, 1), "上年结转");
    EXPECT_EQ(g.cell(9, 1), "700");
    EXPECT_EQ(g.cell(9, rowOf(g, "付款")), "710");
}

TEST_F(MultiColumn, StartYearOpeningCarriesTheAmountsBeforeTheStartMonth) {
    opening({.month = 4, .kjdm = "660201", .jfjeLJ = 300, .JE = 300});
    line({.month = 4, .pzh = 1, .zy = "付款", .kjdm = "660201", .jfJE = 100});
    const PlainStringGrid g = ledger(true);
    EXPECT_EQ(g.cell(6, 1), "上月结转");
    EXPECT_EQ(g.cell(7, 1), "300");
    EXPECT_EQ(g.cell(10, 1), "300");  // 工资_j
    const int cum = rowOf(g, "累    计");
    ASSERT_GT(cum, 0);
    EXPECT_EQ(g.cell(2, cum), "4");
    EXPECT_EQ(g.cell(7, cum), "400");
    EXPECT_EQ(g.cell(10, cum), "400");
    EXPECT_EQ(g.cell(9, rowOf(g, "付款")), "400");
    // The next year opens with the year-end balance and no amounts.
    EXPECT_FALSE(IsStartYearCase(2025, 2024, 4));
    EXPECT_TRUE(IsStartYearCase(2024, 2024, 4));
    EXPECT_FALSE(IsStartYearCase(2024, 2024, 1));
}

TEST_F(MultiColumn, BalancesAndCumulativeRowsRunOnTheFiguresAsShown) {
    // Three vouchers of 0.005 show 0.01 each (half away from zero) and the balance goes on
    // from the shown figures, from the first row's 0: 0.01, 0.02, where the unrounded sum
    // would show 0.01 again. The month's total (0.015) shows 0.02. Two children of 0.333
    // under one summary show 0.33 each and the parent 0.67, the balance then 0.02 + 0.67;
    // the month's total is the children's totals as kept (0.33 + 0.33), and the cumulative
    // row adds the month totals as shown: 0.02 + 0.66, 工资 0.02 + 0.33, 办公费 0 + 0.33.
    for (int pzh : {1, 2, 3})
        line({.month = 1, .pzh = pzh, .zy = "零星", .kjdm = "660201", .jfJE = 0.005});
    line({.month = 2, .pzh = 1, .xh = 1, .zy = "分摊", .kjdm = "660201", .jfJE = 0.333});
    line({.month = 2, .pzh = 1, .xh = 2, .zy = "分摊", .kjdm = "660202", .jfJE = 0.333});
    const PlainStringGrid g = ledger();
    // 摘要|借方|贷方|余额|工资_j|办公费_j
    const Rows expected = {
        "零星|0.01|0|0|0.01|",        "零星|0.01|0|0.01|0.01|",     "零星|0.01|0|0.02|0.01|",
        "月    计|0.02|0||0.02|",     "累    计|0.02|0||0.02|0",    "分摊|0.67|0|0.69|0.33|0.33",
        "月    计|0.66|0||0.33|0.33", "累    计|0.68|0||0.35|0.33",
    };
    EXPECT_EQ(gridRows(g, 6, 11), expected);
}

TEST_F(MultiColumn, ALongLedgerIsWrittenWholeAndAlikeOverTheRowsShownBefore) {
    // 1200 vouchers of 1.00 on 工资, 100 a month: each month 100 rows, 月计 and 累计, so
    // December's last voucher is row 11 * 102 + 100 = 1222 with the balance 1200, and its
    // 累计 row 1224 shows 1200 in 借方 and 工资_j. Long enough to be written in blocks.
    for (int i = 0; i < 1200; ++i)
        line({.month = 1 + i / 100,
              .day = 1 + i % 28,
              .pzh = 1 + i % 100,
              .zy = "工资发放",
              .kjdm = "660201",
              .jfJE = 1,
              .fjs = i % 3});
    const PlainStringGrid fresh = ledger();
    ASSERT_EQ(fresh.rowCount(), 1225);
    EXPECT_EQ(cells(fresh, 1222, 0, 10), "1222|2024|12|24|100|2|工资发放|1|0|1200|1");
    EXPECT_EQ(cells(fresh, 1223, 6, 10), "月    计|100|0||100");
    EXPECT_EQ(cells(fresh, 1224, 3, 11), "|||累    计|1200|0||1200|0");
    EXPECT_EQ(cells(fresh, 103, 0, 9), "103|2024|2|17|1|1|工资发放|1|0|101");

    // The same ledger written over the rows of another one (longer rows of other texts,
    // fewer of them, one short row) reads the same, cell by cell.
    PlainStringGrid over(fresh.colCount(), 2);
    over.setRowCells(0, MultiColumnHeadings(entries));
    std::vector<std::vector<std::string>> spare(
        700, std::vector<std::string>(40, "旧的文字很长很长很长"));
    spare[5] = {"x"};
    FillMultiColumnLedger(over, q, entries, 1, 12, 0, false, std::move(spare));
    ASSERT_EQ(over.rowCount(), fresh.rowCount());
    for (int r = 0; r < fresh.rowCount(); ++r) ASSERT_EQ(over.rowCells(r), fresh.rowCells(r)) << r;
}

TEST_F(MultiColumn, SortingByNameMovesNamesNotColumns) {
    line({.month = 1, .pzh = 1, .kjdm = "660201", .jfJE = 1});
    line({.month = 1, .pzh = 1, .xh = 2, .kjdm = "660202", .jfJE = 2});
    line({.month = 1, .pzh = 1, .xh = 3, .kjdm = "660203", .jfJE = 3});
    ledger();
    ASSERT_EQ(entries.size(), 3u);
    SortAnalysisColumnsByName(entries);
    // 办 (ban) < 差 (chai) < 工 (gong) in GBK byte order.
    EXPECT_EQ(entries[0].name, "办公费");
    EXPECT_EQ(entries[0].code, "660202");
    EXPECT_EQ(entries[0].debitCol, 10);
    EXPECT_EQ(entries[1].name, "差旅费");
    EXPECT_EQ(entries[2].name, "工资");
    EXPECT_EQ(entries[2].creditCol, 15);
}

TEST(MultiColumnHeadings, EachSideNamesItsChildren) {
    using V = std::vector<std::string>;
    struct Case {
        V before;
        AnalysisSide side;
        V after;
    };
    const V suffixed = {"工资_j", "办公费_J", "工资_d", "办公费_d"};
    for (const Case& c :
         {Case{suffixed, AnalysisSide::Debit, {"工资", "办公费", "工资_d", "办公费_d"}},
          Case{suffixed, AnalysisSide::Credit, {"工资_j", "办公费_J", "工资", "办公费"}},
          Case{{"工资", "办公费", "工资_d", "办公费"},
               AnalysisSide::Both,
               {"工资_j", "办公费_j", "工资_d", "办公费_d"}}}) {
        PlainStringGrid g(14, 2);
        for (int i = 0; i < 4; ++i) g.setCell(10 + i, 0, c.before[size_t(i)]);
        ApplyAnalysisHeadings(g, 2, c.side);
        V got;
        for (int col = 10; col < 14; ++col) got.push_back(g.cell(col, 0));
        EXPECT_EQ(got, c.after) << int(c.side);
    }
}

TEST_F(MultiColumn, ParentListByModeAndFilter) {
    account("1122", "应收账款", 1, false, 0);
    account("112201", "甲公司", 2, true, 0);
    line({.year = 2023, .month = 5, .kjdm = "112201", .jfJE = 1});
    line({.month = 5, .kjdm = "660203", .jfJE = 1});
    DbQuery c;
    ASSERT_TRUE(OpenMultiColumnChart(c, kDb));
    auto codes = [&](SubjectUse mode, const std::string& filter) {
        std::vector<std::string> out;
        const auto entries = FillParentSubjectList(*c, kDb, mode, filter, 2024);
        EXPECT_TRUE(entries.has_value());
        for (const auto& e : entries.value_or(std::vector<ListEntry>{})) out.push_back(e.code);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(codes(SubjectUse::All, ""), (V{"1122", "6602"}));
    EXPECT_EQ(codes(SubjectUse::UsedEver, ""), (V{"1122", "6602"}));
    EXPECT_EQ(codes(SubjectUse::UsedThisYear, ""), (V{"6602"}));
    EXPECT_EQ(codes(SubjectUse::All, "管理"), (V{"6602"}));
    EXPECT_EQ(codes(SubjectUse::All, "'"), V{});  // a quote is only compared
    const auto entries = FillParentSubjectList(*c, kDb, SubjectUse::All, "", 2024)
                             .value_or(std::vector<ListEntry>{});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, "6602" + std::string(12, ' ') + "管理费用");
    d_.exec("update kjkmGL set mj = 1");
    ASSERT_TRUE(OpenMultiColumnChart(c, kDb));
    EXPECT_EQ(codes(SubjectUse::All, ""), V{});
    CloseDbQuery(c, true);
}

TEST_F(MultiColumn, SheetLaysTheLedgerOutUnderItsHeadings) {
    struct Case {
        int n;
        const char* lastCol;
        std::vector<wb::RangeRef> merges;
    };
    for (const Case& c : {Case{2, "O", {{4, 12, 4, 13}, {4, 14, 4, 15}}},
                          Case{1, "M", {{4, 12, 4, 12}, {4, 13, 4, 13}}}}) {
        SCOPED_TRACE(c.n);
        const int cols = 2 * c.n + 10;
        PlainStringGrid g(cols, 3);
        std::vector<std::string> h = {"行号",   "年",   "月",   "日",   "凭证号",
                                      "附件数", "摘要", "借方", "贷方", "余额"};
        const char* names[] = {"工资", "办公费"};
        for (int i = 0; i < c.n; ++i) h.push_back(std::string(names[i]) + "_j");
        for (int i = 0; i < c.n; ++i) h.push_back(std::string(names[i]) + "_d");
        g.setRowCells(0, h);
        g.setRowCells(1, {"1", "2024", "1", "0", "", "0", "上年结转", "0", "0", "10"});
        g.setRowCells(2, {"2", "2024", "1", "", "", "", "月    计", "5", "0", ""});
        auto book = wb::Workbook::create();
        BuildMultiColumnSheet(book->activeSheet(), g,
                              {.n = c.n,
                               .side = AnalysisSide::Debit,
                               .unitName = "某公司",
                               .subjectItem = "6602" + std::string(12, ' ') + "管理费用"});
        const std::string path = dir_.string() + "/m.xlsx";
        book->saveAs(path);
        auto read = wb::Workbook::open(path);
        wb::Worksheet& ws = read->activeSheet();
        EXPECT_EQ(ws.value(4, 12), "借方分析");
        EXPECT_EQ(ws.value(4, 12 + c.n), "贷方分析");
        EXPECT_EQ(ws.value(5, 12), "工资");
        EXPECT_EQ(ws.value(5, 12 + c.n), "工资");
        for (const auto& m : c.merges) {
            bool found = false;
            for (const auto& got : ws.mergedRanges()) found |= got == m;
            EXPECT_EQ(found, m.col1 != m.col2) << m.col1;
        }
        EXPECT_EQ(ws.border(7, wb::columnNumber(c.lastCol), wb::Edge::Right), wb::LineStyle::Thin);
        EXPECT_EQ(ws.border(7, wb::columnNumber(c.lastCol) + 1, wb::Edge::Right),
                  wb::LineStyle::None);
        EXPECT_EQ(ws.value(6, 8), "上年结转");
        EXPECT_EQ(ws.value(6, 11), "10");
        EXPECT_EQ(ws.kind(6, 11), wb::CellKind::Number);
        EXPECT_EQ(ws.horizontalAlignment(7, 8), wb::HAlign::Center);
        EXPECT_EQ(ws.horizontalAlignment(6, 8), wb::HAlign::Left);
        EXPECT_EQ(ws.value(1, 11), "多栏明细账");
        EXPECT_EQ(ws.value(3, 2), "单位名称：某公司");
        EXPECT_EQ(ws.value(3, 9), "会计科目：6602   管理费用");
        // 借方: the credit block hidden, its data still written.
        EXPECT_EQ(ws.columnWidth(12), 11.25);
        EXPECT_EQ(ws.columnWidth(12 + c.n), 0);
        EXPECT_EQ(ws.numberFormat(6, 9), "#,##0.00");
        EXPECT_EQ(ws.pageSetup().printTitleRows(), "$1:$5");
        EXPECT_EQ(ws.pageSetup().orientation(), wb::Orientation::Landscape);
    }
    EXPECT_EQ(MultiColumnExportTitle("样例", "6602" + std::string(12, ' ') + "管理费用"),
              "样例_多栏明细账_6602管理费用");
}

}  // namespace
