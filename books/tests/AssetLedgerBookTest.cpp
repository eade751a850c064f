// The fixed-asset ledger workbook, read back cell by cell: the order of the sheets and the
// list of three ticked assets out of five, an asset without ledger rows left out, a second
// export refused, a ledger of 20 rows with its borders and period, the file name of a set
// whose name holds a slash, and the system folder refused.
#include <filesystem>
#include <string>
#include <vector>

#include "AssetFixture.h"
#include "books/AssetLedgerBook.h"
#include "core/MyToXls.h"
#include "platform/workbook/Workbook.h"

namespace {

class LedgerBook : public AssetBooksTest {
protected:
    AssetLedger ledger;
    std::string folder;
    void SetUp() override {
        AssetBooksTest::SetUp();
        folder = (dir_ / "导出").string();
        std::filesystem::create_directories(folder);
    }
    void open(int first, int last) {
        ASSERT_TRUE(AssetAccountRange(ledger, kDb));
        ASSERT_TRUE(QueryAssetLedger(ledger, kDb, AssetLedgerPart::Both, 2024, first, last));
    }
};

TEST_F(LedgerBook, ThreeTickedOfFiveMakeTheirSheetsAndTheList) {
    const int64_t b = asset("2号车床", 1, 3000, 0, 0, "1");
    const int64_t c = asset("3号铣床", 1, 4000, 0, 0, "1");
    const int64_t d = asset("4号钻床", 1, 5000, 0, 0, "1");
    const int64_t empty = subject(14, "5号空卡");
    open(1, 12);
    const std::vector<AssetExportLine> lines = {{lathe, "1号机床", true},
                                                {b, "2号车床", false},
                                                {c, "3号铣床", true},
                                                {empty, "5号空卡", true},
                                                {d, "4号钻床", true}};
    const auto path = AssetLedgerBookPath(folder, "样例", "2024");
    ASSERT_TRUE(path);
    ASSERT_TRUE(ExportAssetLedgers(*path, ledger, lines, "样例", "2024", "1", "12"));
    auto book = wb::Workbook::open(*path);
    EXPECT_EQ(book->sheetNames(), (std::vector<std::string>{"Sheet7", "Sheet6", "Sheet5", "Sheet4",
                                                            "Sheet1", "Sheet2", "Sheet3"}));
    wb::Worksheet& list = book->sheet(1);
    EXPECT_EQ(list.value(2, 3), "本表导出的资产清单");
    EXPECT_EQ(list.value(4, 2), "账套：样例");
    EXPECT_EQ(list.value(5, 4), "对应sheet");
    const std::vector<std::vector<std::string>> rows = {
        {"1", "1号机床", "Sheet4"}, {"2", "3号铣床", "Sheet5"}, {"3", "4号钻床", "Sheet6"}};
    for (size_t i = 0; i < rows.size(); ++i)
        for (int col = 2; col <= 4; ++col)
            EXPECT_EQ(list.value(6 + int(i), col), rows[i][size_t(col - 2)]) << i << "," << col;
    EXPECT_EQ(list.value(9, 2), "");
    // L = 8: the advice from row 12, green.
    EXPECT_EQ(list.value(12, 3), "▲设置纸张类型、并全部打印的方法：");
    EXPECT_EQ(list.value(24, 3), "　注：实际打印前，可将这些说明性文字删除。");
    EXPECT_TRUE(list.font(12, 3).color == std::optional<wb::Rgb>(wb::Rgb{0, 128, 0}));
    EXPECT_EQ(list.border(8, 4, wb::Edge::Bottom), wb::LineStyle::Thin);
    // Sheet4 is the first ticked asset's.
    EXPECT_EQ(book->findSheet("Sheet4")->value(3, 2), "资产名称：1号机床");
    EXPECT_EQ(book->findSheet("Sheet6")->value(3, 2), "资产名称：4号钻床");

    // The same again: refused, the file kept.
    rec.shown.clear();
    EXPECT_FALSE(AssetLedgerBookPath(folder, "样例", "2024"));
    EXPECT_EQ(rec.lastText(), *path + "\n\n已经存在，无法导出！");
}

TEST_F(LedgerBook, ALedgerOfTwentyRowsAndItsFrame) {
    // January: 上年结转, a voucher, 月计, 累计; then a voucher, 月计 and 累计 a month.
    // 4 + 11 × 3 = 37 rows; months 1 to 6 give 4 + 5 × 3 = 19; one more voucher in June.
    depreciate(lathe, 6, 10, 99, 2);
    open(1, 6);
    PlainStringGrid grid(kAssetLedgerCols, 3, 2);
    InitAssetLedgerGrid(grid);
    FillAssetLedger(grid, ledger, lathe);
    ASSERT_EQ(grid.rowCount(), 22);  // two heading rows and 20 ledger rows
    auto book = wb::Workbook::create();
    wb::Worksheet& s = book->addSheet();
    WriteAssetLedgerSheet(s, grid, "1号机床", "2024", "1", "12");
    const std::string p = (dir_ / "t.xlsx").string();
    book->saveAs(p);
    auto back = wb::Workbook::open(p);
    wb::Worksheet& r = *back->findSheet(s.name());
    EXPECT_EQ(r.value(1, 9), "固定资产明细账");
    EXPECT_TRUE(r.font(1, 9).bold);
    EXPECT_EQ(r.font(1, 9).size, 16);
    EXPECT_EQ(r.value(3, 9), "日期：2024年1至12月");
    EXPECT_EQ(r.value(4, 2), "行号");
    EXPECT_EQ(r.value(4, 11), "原值");
    EXPECT_EQ(r.value(5, 11), "借方");
    EXPECT_EQ(r.value(4, 14), "折旧");
    EXPECT_EQ(r.value(4, 17), "净值");
    // Grid row 2 (上年结转) is sheet row 6, the last ledger row sheet row 25.
    EXPECT_EQ(r.value(6, 8), "上年结转");
    EXPECT_EQ(r.font(6, 8).name, "宋体");
    EXPECT_EQ(r.font(6, 8).size, 9);
    EXPECT_EQ(r.verticalAlignment(25, 17), wb::VAlign::Center);
    EXPECT_EQ(r.horizontalAlignment(25, 17), wb::HAlign::Right);
    EXPECT_EQ(r.horizontalAlignment(25, 2), wb::HAlign::Center);
    EXPECT_EQ(r.value(6, 13), "10000");
    EXPECT_EQ(r.kind(6, 13), wb::CellKind::Number);
    EXPECT_EQ(r.numberFormat(6, 13), "#,##0.00");
    EXPECT_EQ(r.value(25, 2), "20");
    EXPECT_EQ(r.value(26, 2), "");
    EXPECT_EQ(r.border(25, 17, wb::Edge::Bottom), wb::LineStyle::Thin);
    EXPECT_EQ(r.border(4, 2, wb::Edge::Top), wb::LineStyle::Thin);
    EXPECT_EQ(r.border(26, 17, wb::Edge::Right), wb::LineStyle::None);
    EXPECT_EQ(r.value(3, 18), "");  // the key columns stay out
    EXPECT_EQ(r.pageSetup().paperSize(), wb::paper::A3);
    EXPECT_EQ(r.pageSetup().orientation(), wb::Orientation::Landscape);
    EXPECT_EQ(r.pageSetup().printTitleRows(), "$1:$5");
}

TEST_F(LedgerBook, FileNamesStayInTheFolder) {
    EXPECT_EQ(AssetLedgerBookName("甲/乙", "2024"), "甲_乙_2024年_固定资产明细账.xlsx");
    const auto path = AssetLedgerBookPath(folder, "甲/乙", "2024");
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), std::filesystem::path(folder));
    EXPECT_EQ(std::filesystem::path(*path).filename().string(), "甲_乙_2024年_固定资产明细账.xlsx");
    // The system data folder is refused.
    EXPECT_FALSE(AssetLedgerBookPath(SysDataDir, "样例", "2024"));
    EXPECT_EQ(rec.lastText(), ExportSystemFolderMessage);
}

TEST_F(LedgerBook, NothingWorthASheetGivesNoList) {
    const int64_t empty = subject(14, "空卡");
    open(1, 12);
    const auto path = AssetLedgerBookPath(folder, "样例", "2024");
    ASSERT_TRUE(path);
    ASSERT_TRUE(ExportAssetLedgers(*path, ledger,
                                   {{empty, "空卡", true}, {lathe, "1号机床", false}}, "样例",
                                   "2024", "1", "12"));
    auto book = wb::Workbook::open(*path);
    EXPECT_EQ(book->sheetNames(), (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));
}

}  // namespace
