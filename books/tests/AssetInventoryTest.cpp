// The fixed-asset inventory without a screen: the figures of one asset and their totals, the
// retitled headings, the category sums, two assets of one name kept apart by id, a quantity
// of 0, the zero filter, the start month's text, the set without asset accounts, the
// ledger a double-click opens and the export's title.
#include <string>
#include <vector>

#include "AssetFixture.h"
#include "books/AssetInventory.h"

namespace {

class Inventory : public AssetBooksTest {
protected:
    AssetInventory inv;
    std::vector<int64_t> ids;
    PlainStringGrid query(InventoryLayout layout, int month, bool showZero = true) {
        EXPECT_TRUE(QueryAssetInventory(inv, kDb, layout, showZero, 2024, month)) << rec.lastText();
        PlainStringGrid g(InventoryColCount(layout), 2);
        WriteInventoryHeadings(g, inv);
        ids = FillAssetInventory(g, inv);
        return g;
    }
    // The row of an asset by its id.
    int rowOf(int64_t id) const {
        for (size_t r = 0; r < ids.size(); ++r)
            if (ids[r] == id) return int(r);
        return -1;
    }
};

TEST_F(Inventory, OneAssetAndItsTotalRowInMarch) {
    const PlainStringGrid g = query(InventoryLayout::Detail, 3);
    ASSERT_EQ(g.rowCount(), 3);
    // 数量 … 本年, then 开始折旧年月: 10000 / 2 units; 3000 + 3 × 400; 10000 − 4200;
    // 5800 − 2 × 100; March's 400; 4200 − 3000.
    EXPECT_EQ(gridRows(g, 3, 14)[1], "1号机床||2|5000|10000|4200|5800|5600||400|1200|202401");
    EXPECT_EQ(gridRows(g, 0, 14)[0], "1|||━━━【合计】━━━||2|5000|10000|4200|5800|||400|1200|");
    EXPECT_EQ(rowOf(lathe), 2);
    EXPECT_EQ(g.cell(12, 0), "2024年3月折旧额");
    EXPECT_EQ(g.cell(13, 0), "2024年1至3月折旧额");
    EXPECT_EQ(g.cell(0, 2), "2");
}

TEST_F(Inventory, CategoryRowsSumTheirAssets) {
    const PlainStringGrid g = query(InventoryLayout::Category, 3);
    EXPECT_EQ(gridRows(g, 0, 6),
              (std::vector<std::string>{"1||━━━【合计】━━━|10000|4200|5800|1200",
                                        "2|1601|固定资产|10000|4200|5800|1200"}));
    EXPECT_EQ(g.cell(6, 0), "2024年1至3月折旧额");
}

TEST_F(Inventory, AMonthWithoutRowsKeepsTheLayoutsHeadings) {
    d_.exec("delete from yeGL");
    d_.exec("delete from pzGL");
    const PlainStringGrid g = query(InventoryLayout::Detail, 3);
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.cell(3, 1), "");
    EXPECT_EQ(g.cell(12, 0), "本月折旧额");
    EXPECT_EQ(g.cell(13, 0), "本年折旧额");
}

TEST_F(Inventory, TwoAssetsOfOneNameKeepTheirOwnFigures) {
    const int64_t first = asset("机床", 1, 5000, 0, 0, "3");
    const int64_t second = asset("机床", 1, 6000, 0, 0, "3");
    depreciate(first, 3, 400, 90, 1);
    depreciate(second, 3, 300, 90, 2);
    const PlainStringGrid g = query(InventoryLayout::Detail, 3);
    ASSERT_GT(rowOf(first), 1);
    ASSERT_GT(rowOf(second), 1);
    EXPECT_EQ(g.cell(12, rowOf(first)), "400");
    EXPECT_EQ(g.cell(12, rowOf(second)), "300");
    EXPECT_EQ(g.cell(12, 1), "1100");
    // 累计折旧 opens the depreciation account's ledger of that very asset; another column the
    // acquisition-value account's; the total row nothing.
    const auto depr = InventoryLedgerTargetOf(inv, g, ids, 8, rowOf(second));
    ASSERT_TRUE(depr);
    EXPECT_EQ(depr->kjdm, "1602");
    EXPECT_EQ(depr->kjmc, "累计折旧");
    EXPECT_EQ(depr->kjsx, 13);
    EXPECT_EQ(depr->assetId, second);
    const auto cost = InventoryLedgerTargetOf(inv, g, ids, 3, rowOf(first));
    ASSERT_TRUE(cost);
    EXPECT_EQ(cost->kjdm, "1601");
    EXPECT_EQ(cost->kjsx, 14);
    EXPECT_EQ(cost->assetId, first);
    EXPECT_FALSE(InventoryLedgerTargetOf(inv, g, ids, 8, 1));
}

TEST_F(Inventory, QuantityZeroAndTheZeroFilter) {
    const int64_t none = asset("空壳", 0, 800, 0, 100, "1");
    const int64_t worn = asset("旧车", 2, 1000, 1000, 100, "1");
    const PlainStringGrid all = query(InventoryLayout::Detail, 3, true);
    ASSERT_GT(rowOf(none), 1);
    EXPECT_EQ(all.cell(6, rowOf(none)), "0");
    EXPECT_EQ(all.cell(10, rowOf(none)), "0");
    ASSERT_GT(rowOf(worn), 1);
    EXPECT_EQ(all.cell(9, rowOf(worn)), "0");
    EXPECT_EQ(all.cell(10, rowOf(worn)), "-200");
    EXPECT_EQ(InventoryCellShade(10, rowOf(worn), "-200.00"), InventoryShade::Red);
    EXPECT_EQ(InventoryCellShade(10, rowOf(none), "0.00"), InventoryShade::Grey);
    EXPECT_EQ(InventoryCellShade(10, 1, "-200.00"), InventoryShade::None);
    // Unticked, the worn-out asset goes; the others stay.
    query(InventoryLayout::Detail, 3, false);
    EXPECT_EQ(rowOf(worn), -1);
    EXPECT_GT(rowOf(lathe), 1);
}

TEST_F(Inventory, StartMonthText) {
    struct Case {
        std::string month, text;
    } const cases[] = {{"3", "202403"}, {"11", "202411"}, {"", "202400"}};
    for (const Case& c : cases)
        EXPECT_EQ(DepreciationStartText("2024", c.month), c.text) << c.month;
    // Read from the card, an empty month included.
    const int64_t blank = asset("无月", 1, 100, 0, 0, "");
    const PlainStringGrid g = query(InventoryLayout::Detail, 3);
    EXPECT_EQ(g.cell(14, rowOf(blank)), "202400");
}

TEST_F(Inventory, ASetWithoutAssetAccountsIsToldQuietly) {
    EXPECT_TRUE(HasAssetAccounts(kDb));
    d_.exec("update kjkmGL set sx = 0 where dm = '1602'");
    EXPECT_FALSE(HasAssetAccounts(kDb));
    // A missing file was reported when the set was chosen: no second message.
    EXPECT_FALSE(HasAssetAccounts(""));
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
}

TEST_F(Inventory, LayoutsAndExportTitle) {
    EXPECT_EQ(InventoryWidths(InventoryLayout::CategoryAndDetail)[1], 80);
    EXPECT_EQ(InventoryWidths(InventoryLayout::CategoryAndDetail)[2], 100);
    EXPECT_EQ(InventoryWidths(InventoryLayout::Detail)[1], -1);
    EXPECT_EQ(InventoryFixedCols(InventoryLayout::Detail, true), 4);
    EXPECT_EQ(InventoryFixedCols(InventoryLayout::CategoryAndDetail, true), 3);
    EXPECT_EQ(InventoryExportTitle("样例", InventoryLayout::Detail),
              "样例_固定资产盘存表（明细）.xls");
    EXPECT_EQ(InventoryExportTitle("样例", InventoryLayout::CategoryAndDetail),
              "样例_固定资产盘存表（类别加明细）.xls");
}

}  // namespace
