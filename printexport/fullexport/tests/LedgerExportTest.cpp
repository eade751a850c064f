// The ledger and journal workbooks, read back: the general ledger's totals against figures
// worked by hand, the order of the sheets and the index in front, the quantity and journal
// sheets' columns, the messages of a kind without data.
#include <cstdio>

#include "ExportFixture.h"

namespace {

class LedgerExport : public ExportTest {
protected:
    int64_t s = 0;
    void SetUp() override {
        ExportTest::SetUp();
        s = addSet("甲");
    }
    // Runs the one set with the items that tick selects; whatever tick leaves alone keeps the
    // default of the request.
    FullExportResult run(const std::function<void(FullExportRequest&)>& tick) {
        FullExportRequest r = request({{s, "甲"}});
        tick(r);
        return RunFullExport(r, window);
    }
    // Both ends are included, so columns 2 to 10 give nine texts.
    static std::vector<std::string> row(wb::Worksheet& ws, int r, int from, int to) {
        std::vector<std::string> out;
        for (int c = from; c <= to; ++c) out.push_back(ws.value(r, c));
        return out;
    }
};

// One account is followed through the year: 1000 to open, 500 in and 200 out in March, 100 in
// during May. 6602 has neither opening nor lines and must not get a sheet.
TEST_F(LedgerExport, GeneralLedgerTotalsAndTheYearFilledToDecember) {
    account(s, "1001", "库存现金", 1, true, 0);
    account(s, "6602", "管理费用", 1, true, 0);
    opening(s, {"1001", 0, 0, 1000});
    line(s, {.month = 3, .day = 2, .pzh = 1, .zy = "收款", .kjdm = "1001", .jf = 500});
    line(s, {.month = 3, .day = 9, .pzh = 2, .zy = "付款", .kjdm = "1001", .df = 200});
    line(s, {.month = 5, .day = 1, .pzh = 1, .zy = "收款", .kjdm = "1001", .jf = 100});
    ASSERT_EQ(run([](FullExportRequest& r) { r.ZZ = true; }), FullExportResult::Done)
        << lastMessage();
    auto b = book("甲_2024_总账.xlsx");
    // 1001 has a sheet, 6602 none: the index, 1 account sheet, 3 default sheets.
    ASSERT_EQ(b->sheetCount(), 5);
    EXPECT_EQ(b->sheet(1).value(5, 3), "1001 库存现金");
    EXPECT_EQ(b->sheet(1).value(6, 3), "");
    wb::Worksheet& ws = b->sheet(2);
    EXPECT_EQ(ws.value(1, 7), "总分类账");
    EXPECT_EQ(ws.value(3, 2), "会计科目：1001 库存现金");
    EXPECT_EQ(ws.value(3, 10), "余额方向：借方");
    using R = std::vector<std::string>;
    // Balance after March: 1000 + 500 - 200 = 1300; after May: 1400. The ledger query gives
    // the opening month its cumulative row (the amounts before the start month, none here).
    EXPECT_EQ(row(ws, 5, 2, 10), (R{"2024", "1", "", "", "", "上年结转", "0", "0", "1000"}));
    EXPECT_EQ(row(ws, 6, 2, 10), (R{"2024", "1", "", "", "", "累    计", "0", "0", "1000"}));
    EXPECT_EQ(row(ws, 7, 2, 10), (R{"2024", "3", "", "", "", "月    计", "500", "200", "1300"}));
    EXPECT_EQ(row(ws, 8, 2, 10), (R{"2024", "3", "", "", "", "累    计", "500", "200", "1300"}));
    EXPECT_EQ(row(ws, 9, 2, 10), (R{"2024", "5", "", "", "", "月    计", "100", "0", "1400"}));
    EXPECT_EQ(row(ws, 10, 2, 10), (R{"2024", "5", "", "", "", "累    计", "600", "200", "1400"}));
    // The months after the last movement get a cumulative row only, with unchanged figures. June
    // stands in row 11 and December in row 17, hence m + 5.
    for (int m = 6; m <= 12; ++m)
        EXPECT_EQ(row(ws, m + 5, 2, 10),
                  (R{"2024", std::to_string(m), "", "", "", "累    计", "600", "200", "1400"}));
    // Nothing may follow December.
    for (int c = 1; c <= 11; ++c) EXPECT_EQ(ws.value(18, c), "") << c;
    // Borders on every edge of every cell of B4:J17, none outside it.
    for (int r = 3; r <= 18; ++r)
        for (int c = 1; c <= 11; ++c) {
            // The loops go one row and one column beyond the table on every side, so a border that
            // spills over is caught as well as one that is missing.
            const bool inside = r >= 4 && r <= 17 && c >= 2 && c <= 10;
            for (wb::Edge e : {wb::Edge::Left, wb::Edge::Right, wb::Edge::Top, wb::Edge::Bottom})
                EXPECT_EQ(ws.border(r, c, e), inside ? wb::LineStyle::Thin : wb::LineStyle::None)
                    << r << "," << c;
        }
    for (int r = 5; r <= 17; ++r)
        for (int c = 8; c <= 10; ++c) EXPECT_EQ(ws.numberFormat(r, c), "#,##0.00") << r << "," << c;
    // A width of 0 means the column is hidden.
    EXPECT_EQ(ws.columnWidth(6), 0);  // NO_Fjs by default
    EXPECT_EQ(ws.pageSetup().printTitleRows(), "$1:$4");
    EXPECT_EQ(ws.pageSetup().paperSize(), wb::paper::A4);
}

// Sheets are made from the last account to the first, each placed in front of the others, so the
// finished workbook reads in ascending order. Sheet1 to Sheet3 come with the new workbook, 6602
// gets Sheet4, 1001 gets Sheet8, and the index, made last, is Sheet9.
TEST_F(LedgerExport, FiveAccountSheetsGetTheIndexInFront) {
    const char* codes[] = {"1001", "1002", "1122", "2202", "6602"};
    for (const char* c : codes) account(s, c, std::string("科目") + c, 1, true, 0);
    int pzh = 1;
    for (const char* c : codes) line(s, {.pzh = pzh++, .zy = "x", .kjdm = c, .jf = 1});
    // Without the cumulative rows up to December the account sheets stay short; this test looks at
    // order and index only.
    ini("[ExpALL]\r\nAddTo12LJ=0\r\n");
    ASSERT_EQ(run([](FullExportRequest& r) { r.ZZ = true; }), FullExportResult::Done);
    auto b = book("甲_2024_总账.xlsx");
    EXPECT_EQ(b->sheetNames(),
              (std::vector<std::string>{"Sheet9", "Sheet8", "Sheet7", "Sheet6", "Sheet5", "Sheet4",
                                        "Sheet1", "Sheet2", "Sheet3"}));
    wb::Worksheet& index = b->sheet(1);
    EXPECT_EQ(index.value(2, 3), "本表导出的科目清单");
    EXPECT_EQ(index.value(4, 4), "对应sheet");
    // For i = 0 this is row 5 with number 1, "1001 科目1001" and Sheet8; for i = 4 it is row 9 with
    // Sheet4.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(index.value(5 + i, 2), std::to_string(i + 1));
        EXPECT_EQ(index.value(5 + i, 3), std::string(codes[i]) + " 科目" + codes[i]);
        EXPECT_EQ(index.value(5 + i, 4), "Sheet" + std::to_string(8 - i));
    }
    EXPECT_EQ(index.value(10, 2), "");
    // Five entries from row 5 end at row 9, and the frame must end there too.
    EXPECT_EQ(index.border(9, 4, wb::Edge::Bottom), wb::LineStyle::Thin);
    EXPECT_EQ(index.border(10, 4, wb::Edge::Bottom), wb::LineStyle::None);
    EXPECT_EQ(index.value(14, 3), "▲一次性编制账页页码、并全部打印的方法：");
    EXPECT_EQ(index.value(35, 3), "　注：实际打印前，可将这些说明性文字删除。");
    // The coloured block runs from B13 to D38; the rows just above and below it are checked to
    // keep another colour.
    EXPECT_EQ(index.font(13, 2).color, wb::Rgb::fromColorNumber(32768));
    EXPECT_EQ(index.font(38, 4).color, wb::Rgb::fromColorNumber(32768));
    EXPECT_NE(index.font(39, 4).color, wb::Rgb::fromColorNumber(32768));
    EXPECT_NE(index.font(12, 2).color, wb::Rgb::fromColorNumber(32768));
    // An account heading in these cells would mean that the index was written over an account
    // sheet instead of onto one of its own.
    for (int r = 1; r <= 40; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(index.value(r, c).find("会计科目："), std::string::npos) << r << "," << c;
}

// A kind without data is a message, not a failure: the run still ends as Done, and the other kind
// of the same mode is written.
TEST_F(LedgerExport, ModeFourWithoutQuantityPairsSaysSoAndWritesNothing) {
    account(s, "1001", "库存现金", 1, true, 0);
    line(s, {.zy = "x", .kjdm = "1001", .jf = 1});
    ASSERT_EQ(run([](FullExportRequest& r) {
                  r.mode = 4;
                  r.MX1 = r.Mx2 = true;
              }),
              FullExportResult::Done);
    EXPECT_TRUE(rec.anyContains("2024 年 没有【明细账（数量外币）】数据，没有导出！"));
    EXPECT_FALSE(exists("甲_2024_明细账（数量外币）.xlsx"));
    auto b = book("甲_2024_明细账（三栏）.xlsx");
    EXPECT_EQ(b->sheet(2).value(1, 7), "明细分类账");
    EXPECT_EQ(b->sheet(2).value(3, 2), "会计科目：1001 库存现金");
}

TEST_F(LedgerExport, QuantitySheetFormatsAndHiddenPriceColumns) {
    // Sets unit prices to two decimals and hides their columns; quantities keep their default of
    // four decimals, so the two groups of columns can be told apart below.
    ini("[ExpALL]\r\nDotDJ_MX_SL=2\r\nDJCol_MX_SL=0\r\n");
    account(s, "1405", "库存商品", 1, true, 0, 4);
    // The unit given here is the source of the "计量单位：吨" in the sheet's heading.
    const int64_t steel = subject(s, 3, "钢材", "gc", 0, "吨");
    line(s, {.month = 2,
             .zy = "购入",
             .kjdm = "1405",
             .jf = 3000,
             .fzdm1 = steel,
             .kjsx = 4,
             .jfsl = 4});
    ASSERT_EQ(run([](FullExportRequest& r) {
                  r.mode = 4;
                  r.Mx2 = true;
              }),
              FullExportResult::Done)
        << lastMessage();
    auto b = book("甲_2024_明细账（数量外币）.xlsx");
    wb::Worksheet& ws = b->sheet(2);
    EXPECT_EQ(ws.value(1, 10), "数量明细账");
    EXPECT_EQ(ws.value(3, 2), "会计科目：1405 库存商品－－钢材");
    EXPECT_EQ(ws.value(3, 10), "计量单位：吨");
    EXPECT_EQ(ws.value(3, 16), "余额方向：借方");
    // Written into the middle cell, shown by the merged H4:J4.
    EXPECT_EQ(ws.value(4, 8), "借方");
    EXPECT_EQ(ws.value(4, 14), "余额");
    const auto merged = ws.mergedRanges();
    // The heading takes two rows: the side is merged across its three columns, while a column
    // without a split, such as G, is merged downwards. That is why rows 1 to 5 repeat in print.
    EXPECT_NE(std::find(merged.begin(), merged.end(), *wb::parseRange("H4:J4")), merged.end());
    EXPECT_NE(std::find(merged.begin(), merged.end(), *wb::parseRange("G4:G5")), merged.end());
    EXPECT_EQ(ws.value(5, 8), "数量");
    // The voucher line: 4 at 750 = 3000; balance the same.
    int r = 6;
    while (r < 30 && ws.value(r, 7) != "购入") ++r;
    ASSERT_LT(r, 30);
    EXPECT_EQ(ws.value(r, 8), "4");
    // 3000 / 4 = 750. The price is written although its column is hidden.
    EXPECT_EQ(ws.value(r, 9), "750");
    EXPECT_EQ(ws.value(r, 10), "3000");
    EXPECT_EQ(ws.value(r, 16), "3000");
    for (int c : {8, 11, 14}) {
        EXPECT_EQ(ws.numberFormat(r, c), "#,##0.0000") << c;
        EXPECT_EQ(ws.columnWidth(c), 11.25);
    }
    for (int c : {9, 12, 15}) {
        EXPECT_EQ(ws.numberFormat(r, c), "#,##0.00") << c;
        EXPECT_EQ(ws.columnWidth(c), 0) << c;
    }
    // The test sets no orientation; landscape is the default for this kind.
    EXPECT_EQ(ws.pageSetup().orientation(), wb::Orientation::Landscape);
    EXPECT_EQ(ws.pageSetup().printTitleRows(), "$1:$5");
}

// Both accounts count as journals, with kjsx 1 and 2. Only the second subject carries the foreign
// currency flag, so the two sheets of one workbook must differ in the columns they show.
TEST_F(LedgerExport, JournalKindsHideTheirColumns) {
    account(s, "1001", "库存现金", 1, true, 0, 1);  // 户头
    account(s, "1002", "银行存款", 1, true, 0, 2);  // 日记账
    const int64_t cash = subject(s, 1, "现金户", "xj");
    const int64_t usd = subject(s, 2, "美元户", "my", 1);
    line(s, {.zy = "提现", .kjdm = "1001", .jf = 50, .fzdm1 = cash, .kjsx = 1});
    // The second line pays out 50 with a foreign amount of 7, and the checks at the end look for
    // both on the foreign sheet.
    line(s, {.xh = 2,
             .zy = "提现",
             .kjdm = "1002",
             .df = 50,
             .fzdm1 = usd,
             .kjsx = 2,
             .fzsx = 1,
             .dfsl = 7});
    ASSERT_EQ(run([](FullExportRequest& r) { r.Rjz = true; }), FullExportResult::Done)
        << lastMessage();
    auto b = book("甲_2024_日记账.xlsx");
    // The index, two journal sheets, the default sheets.
    ASSERT_EQ(b->sheetCount(), 6);
    wb::Worksheet& local = b->sheet(2);
    EXPECT_EQ(local.value(3, 2), "会计科目：1001 库存现金--现金户");
    EXPECT_EQ(local.value(1, 7), "日记账");
    // The foreign amount columns are hidden when the subject has no foreign currency, which also
    // moves the title: column 7 here, column 11 on the foreign sheet.
    for (int c : {8, 9, 10, 11, 12, 14, 15, 17, 18}) EXPECT_EQ(local.columnWidth(c), 0) << c;
    EXPECT_EQ(local.value(4, 11), "");
    EXPECT_EQ(local.value(4, 13), "收入金额");
    wb::Worksheet& foreign = b->sheet(3);
    EXPECT_EQ(foreign.value(1, 11), "日记账");
    for (int c = 2; c <= 19; ++c) {
        if (c == 6) continue;  // F: NO_Fjs by default
        EXPECT_NE(foreign.columnWidth(c), 0) << c;
    }
    EXPECT_EQ(foreign.value(4, 17), "余额外币");
    int r = 5;
    while (r < 30 && foreign.value(r, 7) != "提现") ++r;
    ASSERT_LT(r, 30);
    // Nothing was received, so the cell is blank and not 0.
    EXPECT_EQ(foreign.value(r, 13), "");
    EXPECT_EQ(foreign.value(r, 14), "7");
    EXPECT_EQ(foreign.value(r, 16), "50");
}

// The account has movements but neither its sx nor the kjsx of its line marks it as a journal. The
// run ends as Done, with a message and no file.
TEST_F(LedgerExport, NoJournalDataSaysSo) {
    account(s, "1001", "库存现金", 1, true, 0);
    line(s, {.zy = "x", .kjdm = "1001", .jf = 1});
    ASSERT_EQ(run([](FullExportRequest& r) { r.Rjz = true; }), FullExportResult::Done);
    EXPECT_TRUE(rec.anyContains("2024 年 没有日记账数据，没有导出！"));
    EXPECT_FALSE(exists("甲_2024_日记账.xlsx"));
}

}  // namespace

namespace {

// A workbook stops taking pair sheets once it holds more than 3000: one account with 3025
// used subjects fills it (a new workbook brings 3 sheets, so 2998 pair sheets take it to
// 3001), the 27 subjects after are named — the first 20 in the order they were met, then
// the count — and an account sheet met later is still written, as is the index.
TEST_F(LedgerExport, PairSheetsStopPastThreeThousandSheetsAndTheLeftOutAreNamed) {
    // Keeps the roughly 3000 sheets short.
    ini("[ExpALL]\r\nAddTo12LJ=0\r\n");
    account(s, "1001", "库存现金", 1, true, 0);
    account(s, "1122", "应收账款", 1, true, 0, 3);
    constexpr int kSubjects = 3025;
    {
        db::Database d = set(s);
        // One transaction spares a commit for each of the 6050 inserts. The block also lets go of
        // the handle before the run reads the set.
        db::Transaction t(d);
        for (int i = 1; i <= kSubjects; ++i) {
            char py[16];
            // Initials and name share the number, k0028 and 客户0028, and the fixed width makes the
            // text order agree with the numeric order.
            std::snprintf(py, sizeof py, "k%04d", i);
            d.exec("insert into fzkmGL (bh, mc, py, sx) values (3, ?, ?, 0)",
                   {std::string("客户") + (py + 1), std::string(py)});
            // The id of the subject is read while the arguments are built, before this insert
            // changes it. The amount equals the subject's number, so a sheet can be recognised by
            // its figure.
            d.exec(
                "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, kjsx, jfJE) "
                "values (2024, 2, 1, 1, ?, '赊销', '1122', ?, 3, ?)",
                {i, d.lastInsertId(), i});
        }
        t.commit();
    }
    line(s, {.month = 3, .pzh = 2, .zy = "收款", .kjdm = "1001", .jf = 7});
    ASSERT_EQ(run([](FullExportRequest& r) {
                  r.mode = 3;
                  r.MX1 = true;
              }),
              FullExportResult::DoneWithErrors);

    // The subjects are walked by descending initials: k3025 down to k0028 got sheets.
    constexpr int kWritten = 3001 - 3, kLeft = kSubjects - kWritten;
    std::string expected = "【甲】明细账：工作表超过3000张，以下科目没有导出：";
    // The walk goes downwards, so the names start at 0027 and the twentieth is 0008; the other
    // seven appear only in the count.
    for (int i = kLeft; i > kLeft - 20; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d", i);
        expected += std::string("\n　1122 应收账款－－客户") + name;
    }
    expected += "\n　……共 27 个";
    ASSERT_EQ(LastExportFailures(), std::vector<std::string>{expected});
    EXPECT_EQ(lastMessage(), "导出完毕，但以下项目没有导出：\n\n" + expected);

    auto b = book("甲_2024_明细账.xlsx");
    // The index, 1001's sheet, the pair sheets, the 3 sheets of a new workbook.
    ASSERT_EQ(b->sheetCount(), 1 + 1 + kWritten + 3);
    EXPECT_EQ(b->sheet(2).value(3, 2), "会计科目：1001 库存现金");
    EXPECT_EQ(b->sheet(2).value(5, 8), "7");
    EXPECT_EQ(b->sheet(3).value(3, 2), "会计科目：1122 应收账款－－客户0028");
    EXPECT_EQ(b->sheet(3).value(5, 8), "28");
    // Sheet 2 + 2998 = 3000 is the last pair sheet. It was written first and pushed back by those
    // that followed, and the workbook's own Sheet1 stands right behind it.
    EXPECT_EQ(b->sheet(2 + kWritten).value(3, 2), "会计科目：1122 应收账款－－客户3025");
    EXPECT_EQ(b->sheet(3 + kWritten).name(), "Sheet1");
    // The index lists every written sheet, the last one last.
    wb::Worksheet& index = b->sheet(1);
    EXPECT_EQ(index.value(5, 3), "1001 库存现金");
    // Entries start at row 5, so 1 + 2998 of them end at row 3003, and row 3004 must be empty: the
    // 27 left out do not appear in the index.
    EXPECT_EQ(index.value(4 + 1 + kWritten, 3), "1122 应收账款－－客户3025");
    EXPECT_EQ(index.value(4 + 2 + kWritten, 3), "");
}

}  // namespace
