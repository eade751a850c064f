// The voucher workbook, read back: blocks, numbers, totals, signatures, borders, page breaks
// and the merging of lines.
#include "ExportFixture.h"
#include "printexport/fullexport/VoucherExport.h"

namespace {

// Fixture for the voucher workbook. Tests fill the set 甲 through voucher() or line(), export with
// run() and read the saved file back, so an expected row number depends on LnsPerSht_PZ.
class VoucherExport : public ExportTest {
protected:
    int64_t s = 0;
    void SetUp() override {
        ExportTest::SetUp();
        s = addSet("甲");
        account(s, "1001", "库存现金", 1, true, 0);
        account(s, "6602", "管理费用", 1, true, 0);
    }
    // Voucher Pzh of month 1 with Count lines: debits of 10, 20, ... on 6602 and one credit
    // of their sum on 1001 as the last line.
    void voucher(int pzh, int count, const std::string& jzRen = "记账人") {
        double sum = 0;
        for (int i = 1; i < count; ++i) {
            line(s, {.day = 5,
                     .pzh = pzh,
                     .xh = i,
                     .zy = "费用" + std::to_string(i),
                     .kjdm = "6602",
                     .jf = 10.0 * i,
                     .jzRen = jzRen});
            sum += 10.0 * i;
        }
        line(s, {.day = 5,
                 .pzh = pzh,
                 .xh = count,
                 .zy = "付现",
                 .kjdm = "1001",
                 .df = sum,
                 .jzRen = jzRen});
    }
    // Requests vouchers only and returns the result unchecked, so each test asserts it before it
    // opens the workbook.
    FullExportResult run() {
        FullExportRequest r = request({{s, "甲"}});
        r.PZ = true;
        return RunFullExport(r, window);
    }
};

TEST_F(VoucherExport, BlocksOfAVoucherLongerThanABlock) {
    // Five lines make a block of 13 rows here, so the blocks start at rows 1, 14 and 27.
    ini("[ExpALL]\r\nLnsPerSht_PZ=5\r\n");
    voucher(1, 7);
    voucher(2, 5);
    ASSERT_EQ(run(), FullExportResult::Done) << lastMessage();
    EXPECT_EQ(lastMessage(), "导出完毕！");
    auto b = book("甲_2024_凭证.xlsx");
    wb::Worksheet& ws = b->sheet(1);
    // Block 1 of voucher 1: rows 1 to 13.
    EXPECT_EQ(ws.value(2, 4), "记  账  凭  证");
    // Seven lines at five per block need two blocks, and each shows its own place among the
    // voucher's blocks.
    EXPECT_EQ(ws.value(3, 8), "凭证号：1(1/2)");
    EXPECT_EQ(ws.value(4, 2), "单位名称：某某公司");
    EXPECT_EQ(ws.value(4, 4), "2024年1月5日");
    EXPECT_EQ(ws.value(5, 2), "摘要");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(ws.value(5 + i, 2), "费用" + std::to_string(i));
        EXPECT_EQ(ws.value(5 + i, 7), std::to_string(10 * i));
    }
    EXPECT_EQ(ws.value(11, 2), "主管：主管");
    EXPECT_EQ(ws.value(11, 8), "制单：制单人");
    EXPECT_EQ(ws.border(10, 8, wb::Edge::Bottom), wb::LineStyle::Thin);
    EXPECT_EQ(ws.border(11, 2, wb::Edge::Bottom), wb::LineStyle::None);
    // Block 2: row 14 on; lines 6 and 7 at rows 19, 20; the total at 24, signatures at 25.
    EXPECT_EQ(ws.value(16, 8), "凭证号：1(2/2)");
    EXPECT_EQ(ws.value(19, 2), "费用6");
    EXPECT_EQ(ws.value(20, 2), "付现");
    EXPECT_EQ(ws.value(20, 8), "210");  // 10 + 20 + ... + 60
    EXPECT_EQ(ws.value(21, 2), "");
    EXPECT_EQ(ws.value(24, 2), "  合        计");
    EXPECT_EQ(ws.value(24, 7), "210");
    EXPECT_EQ(ws.value(24, 8), "210");
    EXPECT_EQ(ws.numberFormat(24, 7), "#,##0.00");
    EXPECT_EQ(ws.value(25, 2), "主管：主管");
    // The ruled area runs from the heading row 18 to the total in row 24; the rows just outside
    // it, 17 and 25, have no left rule.
    for (int r = 18; r <= 24; ++r)
        for (int c = 2; c <= 8; ++c)
            EXPECT_EQ(ws.border(r, c, wb::Edge::Left), wb::LineStyle::Thin) << r << "," << c;
    EXPECT_EQ(ws.border(17, 2, wb::Edge::Left), wb::LineStyle::None);
    EXPECT_EQ(ws.border(25, 2, wb::Edge::Left), wb::LineStyle::None);
    // Voucher 2 in one block from row 27.
    EXPECT_EQ(ws.value(29, 8), "凭证号：2(1/1)");
    EXPECT_EQ(ws.value(37, 2), "  合        计");
    EXPECT_EQ(ws.value(37, 8), "100");
    // Heights: the block's top row, the title row, the others.
    EXPECT_EQ(ws.rowHeight(14), 50);
    EXPECT_EQ(ws.rowHeight(15), 38);  // int(1.6 * 24)
    EXPECT_EQ(ws.rowHeight(16), 24);
    EXPECT_EQ(ws.font(15, 4).size, 16);
    EXPECT_TRUE(ws.font(15, 4).bold);
    // The quantity column is hidden by a width of 0 and not left out, so debit and credit stay in
    // columns 7 and 8.
    EXPECT_EQ(ws.columnWidth(6), 0);  // no quantity column by default
    EXPECT_EQ(ws.columnWidth(3), 8);
    EXPECT_TRUE(ws.pageSetup().centerHorizontally());
}

TEST_F(VoucherExport, PageBreaksAndTheFilledLastPage) {
    ini("[ExpALL]\r\nLnsPerSht_PZ=5\r\nShtsPerPg_PZ=2\r\nPageCenterV_PZ=1\r\n");
    voucher(1, 7);  // two blocks
    voucher(2, 3);
    voucher(3, 2);
    voucher(4, 4);  // five blocks in all
    ASSERT_EQ(run(), FullExportResult::Done) << lastMessage();
    auto b = book("甲_2024_凭证.xlsx");
    wb::Worksheet& ws = b->sheet(1);
    // Two blocks of 13 rows fill a page of 26, so new pages start at rows 27, 53 and 79.
    EXPECT_EQ(ws.rowPageBreaks(), (std::vector<int>{27, 53, 79}));
    // The fifth block ends at row 65. The dot in row 78 stretches the last page to its full 26
    // rows, so vertical centring places it like the others.
    EXPECT_EQ(ws.value(78, 1), ".");
    EXPECT_TRUE(ws.pageSetup().centerVertically());
}

TEST_F(VoucherExport, SignatureNamesCutAtTwentyBytesNeverInsideACharacter) {
    // The stored name is at most 8 characters; eight Chinese ones pass the 20 bytes.
    voucher(1, 2, "王王王王王王王王");
    // Counting two bytes for a Chinese character, the label 记账： takes 6 of the 20 bytes and leaves
    // 14, which is seven characters; the eighth is dropped.
    ASSERT_EQ(run(), FullExportResult::Done);
    auto b = book("甲_2024_凭证.xlsx");
    // Default 5 lines: the total at row 11, signatures at 12.
    EXPECT_EQ(b->sheet(1).value(12, 4), "记账：王王王王王王王审核：审核人");

    // The block writer alone, with a name as long as the cut allows for.
    ReadExpAllSettings();
    // WriteVoucherBlock is called here without RunFullExport, so the settings it works with are
    // read beforehand.
    auto fresh = wb::Workbook::create();
    ExportVoucher v;
    ExportVoucherLine l;
    l.year = 2024;
    l.month = 1;
    l.day = 2;
    l.pzh = 1;
    // Label and letters take 6 + 13 = 19 bytes. The last character would end at byte 21, so it
    // goes as a whole and is not split at byte 20.
    l.jzRen = "abcdefghijklm王";
    l.shRen = "乙";
    l.jfje = 1;
    v.lines = {l};
    EXPECT_EQ(WriteVoucherBlock(window, fresh->sheet(1), v, 0, 1), 1u);
    EXPECT_EQ(fresh->sheet(1).value(12, 4), "记账：abcdefghijklm审核：乙");
}

TEST_F(VoucherExport, NoVoucherNoFile) {
    // The only voucher lies in February, while the request starts in March: the set has data, the
    // chosen months have none.
    line(s, {.month = 2, .kjdm = "1001", .jf = 1});
    FullExportRequest r = request({{s, "甲"}});
    r.PZ = true;
    r.month1 = "3";
    // An empty range still counts as done; the user gets a message and no file is written.
    ASSERT_EQ(RunFullExport(r, window), FullExportResult::Done);
    EXPECT_TRUE(rec.anyContains("【2024 年 3 至 12 月】没有凭证数据，没有导出！"));
    EXPECT_FALSE(exists("甲_2024_凭证.xlsx"));
}

TEST_F(VoucherExport, MergedLinesSumTheirAmounts) {
    ini("[ExpALL]\r\nMerge_PZ=1\r\nSLCol_PZ=1\r\n");
    const int64_t a = subject(s, 5, "项目甲", "xmj");
    const int64_t b2 = subject(s, 5, "项目乙", "xmy");
    line(s, {.xh = 1, .zy = "差旅", .kjdm = "6602", .jf = 30, .fzdm1 = a, .jfsl = 2});
    line(s, {.xh = 2, .zy = "差旅", .kjdm = "6602", .jf = 12.5, .fzdm1 = b2, .jfsl = 3});
    line(s, {.xh = 3, .zy = "付现", .kjdm = "1001", .df = 42.5});
    ASSERT_EQ(run(), FullExportResult::Done);
    auto b = book("甲_2024_凭证.xlsx");
    wb::Worksheet& ws = b->sheet(1);
    EXPECT_EQ(ws.value(6, 2), "差旅");
    EXPECT_EQ(ws.value(6, 7), "42.5");
    // The merged line stands for two subjects, so it names neither, and it shows no quantity
    // although the quantity column is switched on.
    EXPECT_EQ(ws.value(6, 5), "");
    EXPECT_EQ(ws.value(6, 6), "");
    EXPECT_EQ(ws.value(7, 2), "付现");
    EXPECT_EQ(ws.value(8, 2), "");
}

TEST_F(VoucherExport, BudgetNumberOfGovernmentSets) {
    // With zdLX = 1 the budget number pzh2 follows the voucher number in brackets, here 12[预3].
    sys().exec("update ztGL set zdLX = 1 where id = ?", {s});
    line(s, {.pzh = 12, .zy = "拨款", .kjdm = "1001", .jf = 1, .pzh2 = 3});
    line(s, {.pzh = 12, .xh = 2, .zy = "拨款", .kjdm = "6602", .df = 1, .pzh2 = 3});
    ASSERT_EQ(run(), FullExportResult::Done);
    EXPECT_EQ(book("甲_2024_凭证.xlsx")->sheet(1).value(3, 8), "凭证号：12[预3](1/1)");
    // The first workbook is removed so that the second check can only read what the second run
    // wrote.
    std::filesystem::remove(out + "甲_2024_凭证.xlsx");
    ini("[ExpALL]\r\nPzh2=0\r\n");
    ASSERT_EQ(run(), FullExportResult::Done);
    EXPECT_EQ(book("甲_2024_凭证.xlsx")->sheet(1).value(3, 8), "凭证号：12(1/1)");
}

}  // namespace
