#pragma once
// "固定资产盘存表" without a screen: the state of an account set's fixed assets at the end of
// one month — per asset (quantity, unit value, acquisition value, accumulated depreciation,
// net value, net value less residual, the month's and the year's depreciation and the card),
// per acquisition-value account, or both — with the total row, the retitled headings and
// the month's depreciation placed on each asset's row, written into a grid.
//
// Assets are told apart by their id (fzkmGL.ID, fzdm1 in the figures), never by name: two
// assets of one name keep their own figures, and each grid row knows the id it shows. Year
// and month reach the statements only as bound integers.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

// The items of rdoGrpLX: "类别", "明细", "类别＋明细".
enum class InventoryLayout { Category = 0, Detail = 1, CategoryAndDetail = 2 };
bool IsDetailLayout(InventoryLayout layout);

inline constexpr int kCategoryCols = 7;
inline constexpr int kDetailCols = 25;
int InventoryColCount(InventoryLayout layout);
// Headings and widths (-1 hides) of a layout, column 0 included.
std::vector<std::string> InventoryHeadings(InventoryLayout layout);
std::vector<int> InventoryWidths(InventoryLayout layout);
// The fixed columns of the column lock (锁定名称列).
int InventoryFixedCols(InventoryLayout layout, bool lockToName);

inline constexpr const char* kInventoryTotalText = "━━━【合计】━━━";
inline constexpr const char* kInventoryClickText = "录入年月、然后点击一个账套名称才能显示数据！";
inline constexpr const char* kInventoryGridHint =
    "双击可联查：账簿、凭证\r\r在累计折旧列双击，显示累计折旧账\r在其他列双击，显示固定资产账";
inline constexpr const char* kInventoryMemo =
    "[净值-残值]列小于等于0的资产将自动停止折旧；净值、残值均已按 [数量] 列的数量计算";
// The nine lines that explain how fixed assets are set up (shared with the ledger).
extern const std::array<const char*, 9> kNoAssetsLines;

// The set has an account of attribute 13 and one of attribute 14. An empty database name
// (its file is missing, already reported) counts as none without a second message.
bool HasAssetAccounts(const std::string& dbName);

// What the table is read from and its totals.
struct AssetInventory {
    DbQuery Depreciation;       // kjkmGL rows with sx = 13
    DbQuery Inventory;          // gdzc_JDY_YM_52 (category) or gdzc_JDY_YM_51 (detail)
    DbQuery MonthDepreciation;  // the month's depreciation lines per asset (detail)
    InventoryLayout Layout = InventoryLayout::Detail;
    int Year = 0, Month = 0;
    double Quantity = 0, UnitValue = 0, Value = 0, Accumulated = 0, Net = 0, YearDepr = 0,
           MonthDepr = 0;
    // The retitled headings ("2024年3月折旧额", "2024年1至3月折旧额"); empty while the table
    // holds no row, the layout's own headings then stay.
    std::string MonthHeading, YearHeading;
    // The month's depreciation (credit less debit) per asset id.
    std::map<int64_t, double> MonthByAsset;
};

// Opens the three queries for Year and Month and computes the totals. ShowZero keeps the
// assets whose net value is 0 (净值为 0 仍显示). False after the database's message.
bool QueryAssetInventory(AssetInventory& inv, const std::string& dbName, InventoryLayout layout,
                         bool showZero, int year, int month);

// Writes the headings of the layout into row 0 (the retitled ones when the table has
// rows) and the numbers into column 0.
void WriteInventoryHeadings(IStringGrid& grid, const AssetInventory& inv);
// Empties every cell from row 1 and column 1 on and cuts the grid to 2 rows.
void ClearAssetInventoryGrid(IStringGrid& grid);
// Writes the total row (row 1) and one row per inventory row from row 2, each with its
// month's depreciation, and numbers column 0. The grid must have the layout's columns.
// Returns the asset id of every grid row (0 for the heading and total rows and the
// category layout's rows).
std::vector<int64_t> FillAssetInventory(IStringGrid& grid, AssetInventory& inv);

// "开始折旧年月": the year followed by the month in two digits ("202403", "202400").
std::string DepreciationStartText(const std::string& year, const std::string& month);

// The ledger a double-click on an asset row opens: the acquisition-value account of the
// row, or under 累计折旧 (column 8) the first depreciation account; none on the total row,
// in the category layout or without an account.
struct InventoryLedgerTarget {
    std::string kjdm, kjmc, assetName;
    int64_t assetId = 0;
    int kjsx = 14;
};
std::optional<InventoryLedgerTarget> InventoryLedgerTargetOf(const AssetInventory& inv,
                                                             const IStringGrid& grid,
                                                             const std::vector<int64_t>& rowIds,
                                                             int col, int row);

// The drawing of a detail cell from row 2 on (columns 5 to 10 and 12 to 16): a 净值-残值 cell
// drawn "0.00" is grey, a drawn text holding "-" red; none elsewhere.
enum class InventoryShade { None, Grey, Red };
InventoryShade InventoryCellShade(int col, int row, const std::string& drawnText);
// The columns drawn as amounts ("%12.2n") from row 1 on.
bool InventoryAmountColumn(InventoryLayout layout, int col);

// The proposed export title: "<set>_固定资产盘存表（明细）.xls" and the like.
std::string InventoryExportTitle(const std::string& setName, InventoryLayout layout);
