#pragma once
// "固定资产明细账" without a screen: for one fixed asset and a range of months of one year,
// every movement of its acquisition value and of its accumulated depreciation side by side
// — the opening row, the voucher lines, 月计 and 累计 — with the running balance of both and
// the net value after each row, written into an 18-column grid (two heading rows).
//
// The ledger rows of every asset are read once per set, year and month range and then
// narrowed per asset in memory. An asset is named by its id, never by its name. The rows of
// the year before the range are read too, so the first shown row starts from both balances
// at the end of the month before the range whatever the start month.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "books/SubjectLists.h"
#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

namespace db {
class RecordSet;
}

inline constexpr int kAssetLedgerCols = 18;
inline constexpr const char* kAssetLedgerGridHint = "双击显示相关凭证";
// Row 0 and row 1 of the headings, and the widths (-1 hides the two key columns).
extern const std::vector<std::string> kAssetLedgerHeadings0, kAssetLedgerHeadings1;
extern const std::vector<int> kAssetLedgerWidths;
namespace acol {
constexpr int Year = 1, Month = 2, Day = 3, Pzh = 4, Fjs = 5, Zy = 6, Quantity = 7, Price = 8,
              CostDr = 9, CostCr = 10, CostBalance = 11, DeprDr = 12, DeprCr = 13, DeprBalance = 14,
              Net = 15, Flag = 16, Xh = 17;
}

// One grid row's key: lines with equal keys share the row.
struct AssetLedgerKey {
    int year = 0, month = 0, flag = 0, pzh = 0, xh = 0;
    bool operator<(const AssetLedgerKey& o) const;
};

struct AssetLedger {
    DbQuery AssetList;  // fzkmGL rows of category 13 or 14, by name
    DbQuery Ledger;     // gdzc_mx1 rows of the year up to the end month
    std::string RangeStart, RangeEnd;
    int Year = 0, FirstMonth = 1, LastMonth = 12;
    // The keys of the shown rows, one per grid data row.
    std::vector<AssetLedgerKey> Keys;
};

// The asset-account range: the lowest code with attribute 13 or 14 and the highest + "z".
// False when the set has none.
bool AssetAccountRange(AssetLedger& ledger, const std::string& dbName);

// What QueryAssetLedger opens: 0 the asset list, 1 the ledger rows, 2 both.
enum class AssetLedgerPart { List = 0, Lines = 1, Both = 2 };
bool QueryAssetLedger(AssetLedger& ledger, const std::string& dbName, AssetLedgerPart what,
                      int year, int firstMonth, int lastMonth);

// The assets of the list query: name as text, id as code.
std::vector<ListEntry> AssetListEntries(AssetLedger& ledger);

// Headings into rows 0 and 1, the grid cut to one empty data row.
void InitAssetLedgerGrid(IStringGrid& grid);
// Empties every cell from row 2 and column 1 on and cuts the grid to 3 rows.
void ClearAssetLedgerGrid(IStringGrid& grid);
// Writes the record set's current row into grid row Index + 2 as a line of the
// acquisition-value account (attribute 14) or the depreciation account (13).
void PutAssetLedgerLine(IStringGrid& grid, db::RecordSet& line, int index, int attribute);
// Shows the ledger of the asset: its rows in the months of the range, the balances
// carried over rows without one, the net value. Nothing (one empty data row) when the
// asset has no row in the range.
void FillAssetLedger(IStringGrid& grid, AssetLedger& ledger, int64_t assetId);

// The voucher a double-click on Row opens: year, month and number all present.
struct AssetLedgerVoucher {
    int year = 0, month = 0, pzh = 0;
};
std::optional<AssetLedgerVoucher> AssetLedgerVoucherAt(const IStringGrid& grid, int row);

// The fixed columns of 锁定至摘要列: 7 when locked (日 and 附件数 then narrowed to 0), else 1.
int AssetLedgerFixedCols(bool lockToSummary);
