#pragma once
// The balance table as workbooks: the nine report layouts "格式一" to "格式九" (a title, the
// period, the unit, two heading rows, the grid's rows and a total row of sum formulas,
// print-ready) and "专用于导入到初始余额", a plain sheet whose row 1 names the columns the
// opening-balance import reads, holding the balances at the end of the month shown. Also
// what the format window 格式设置 offers and the heading sample it draws.
//
// The sheets are built from the grid's texts (17 columns as the balance table fills them),
// so they hold exactly the rows on screen. The import sheet leaves out the "小计" rows of
// an attribute table: they hold no balance of their own and would stop the import.
#include <string>
#include <vector>

#include "platform/text/StringGrid.h"
#include "platform/workbook/Workbook.h"

// Layout numbers: 1..9 the report layouts, 10 the import layout.
inline constexpr int kImportLayout = 10;

struct BalanceSheetOptions {
    int layout = 3;
    bool auxiliaryLevel = false;  // JdySetFz
    bool auxiliaryFirst = false;  // JdySetSortFz
    std::string title = "借贷余一览表";
    bool foreign = false;  // rdoGrpSW: 外币 and 汇率 in place of 数量 and 单价
    int quantityDecimals = 2;
    int priceDecimals = 4;
    bool zeroEmpty = false;  // chkZero
    std::string year{}, month{};
    std::string unitName{};
};

// The balance at the start of the month of a grid row: c10 - c6 + c7 for a "借" row,
// c10 + c6 - c7 otherwise (texts that are no number count 0), rounded to 4 decimals; the
// quantity likewise from c16, c12, c13.
double MonthStartAmount(const IStringGrid& grid, int row);
double MonthStartQuantity(const IStringGrid& grid, int row);

// Sets the number format of a range of the sheet.
void SetRangeNumberFormat(wb::Worksheet& sheet, const std::string& range,
                          const std::string& format);

// Layouts 1..9 (throws wb::WorkbookError).
void BuildBalanceSheet(wb::Worksheet& sheet, const IStringGrid& grid,
                       const BalanceSheetOptions& options);
// Layout 10 (throws wb::WorkbookError).
void BuildOpeningImportSheet(wb::Worksheet& sheet, const IStringGrid& grid,
                             const BalanceSheetOptions& options);

// The export's file title: list entry + "_" + year + "年" + month + "月" + "_借贷余一览表".
std::string BalanceExportTitle(const std::string& setName, const std::string& year,
                               const std::string& month);

// The format window's layouts: "格式一".."格式三"; at the auxiliary level also "格式四".."格式六";
// with quantities also "格式七".."格式九" and "专用于导入到初始余额". And the item chosen first.
std::vector<std::string> BalanceLayoutItems(bool auxiliaryLevel, bool showQuantities);
int DefaultBalanceLayoutItem(bool auxiliaryLevel, bool showQuantities);
// The heading sample of a layout item (0-based), its first line empty.
std::vector<std::string> BalanceHeaderSample(int item, bool auxiliaryFirst, bool foreign);
