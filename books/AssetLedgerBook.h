#pragma once
// The fixed-asset ledger workbook: the ledgers of the ticked assets for one year and month
// range, one formatted sheet per asset (laid out for A3 landscape), and a first sheet
// "本表导出的资产清单" that lists them with their sheet names and tells how to print on A4.
//
// The file is "<set>_<year>年_固定资产明细账.xlsx" in the chosen folder: the set's name made
// safe for a file name so the file never leaves the folder, never the system data folder,
// never an existing file (refused, the file kept untouched). An asset with fewer than two
// ledger rows in the months gets no sheet and no list row.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "books/AssetLedger.h"
#include "platform/text/StringGrid.h"

class ProgressWindow;
namespace wb {
class Workbook;
class Worksheet;
}  // namespace wb

inline constexpr const char* kNoAssetTickedText = "请在左侧勾选要导出的资产名称。";
inline constexpr const char* kAssetBookExistsText = "已经存在，无法导出！";
inline constexpr const char* kAssetListSheetTitle = "本表导出的资产清单";

// "甲_乙_2024年_固定资产明细账.xlsx" for the set "甲/乙" and 2024.
std::string AssetLedgerBookName(const std::string& setName, const std::string& year);
// The workbook's path in Folder, or none after the message: the system data folder
// ("请不要将数据导到系统所在文件夹！"), an existing file (its path, two line breaks and
// "已经存在，无法导出！").
std::optional<std::string> AssetLedgerBookPath(const std::string& folder,
                                               const std::string& setName, const std::string& year);

// Writes a ledger grid into Sheet: title, asset name, period, the merged headings, the
// rows from sheet row 6, borders, alignment, number format, fonts and page setup.
void WriteAssetLedgerSheet(wb::Worksheet& sheet, const IStringGrid& grid,
                           const std::string& assetName, const std::string& year,
                           const std::string& firstMonth, const std::string& lastMonth,
                           ProgressWindow* progress = nullptr);
// Adds the list sheet in front when at least one asset sheet was written: the asset sheets
// (in the order they were written) with their serial numbers, names and sheet names, and
// the printing advice.
void WriteAssetListSheet(wb::Workbook& book, const std::vector<std::string>& writtenSheets,
                         const std::string& setName);

// One line of the asset list as the export sees it.
struct AssetExportLine {
    int64_t id = 0;
    std::string name;
    bool ticked = false;
};
// Writes the workbook of the ticked lines to Path (created at once, saved again at the end)
// with the ledger rows of Ledger for its year and months. False after the message when the
// file cannot be written.
bool ExportAssetLedgers(const std::string& path, AssetLedger& ledger,
                        const std::vector<AssetExportLine>& lines, const std::string& setName,
                        const std::string& year, const std::string& firstMonth,
                        const std::string& lastMonth, ProgressWindow* progress = nullptr);
