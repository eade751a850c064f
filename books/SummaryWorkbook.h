#pragma once
// The subject summary as a print-ready 科目汇总表: the shown grid (10 columns, headings in
// row 0) laid out on a sheet under a title, the period with the voucher and attachment
// counts and the unit name, bordered, with a totals row of sum formulas. Columns the
// chosen level does not show (辅助科目, the ☆ quantity totals) are written but hidden.
#include <string>

#include "platform/text/StringGrid.h"
#include "platform/workbook/Workbook.h"

struct SummarySheetInputs {
    bool auxiliaryLevel = false;  // the level 辅助科目
    bool showQuantities = false;  // chkDspALL
    std::string year{}, month1{}, month2{};
    std::string unitName{};
    std::string vouchers = "0", attachments = "0";
};

// "2024年3月－－5月；凭证数：12；附件数：30".
std::string SummaryPeriodLine(const SummarySheetInputs& in);
// The export's file title: the set's name + "_科目汇总表".
std::string SummaryExportTitle(const std::string& setName);
// Too few rows to preview or export: fewer than two body rows.
bool SummaryTooShort(const IStringGrid& grid);

// Writes the sheet: grid row r to sheet row r + 4, grid column c to sheet column c + 2;
// the totals row N = rows + 4 sums rows 5 to N - 1 of H to K. Throws wb::WorkbookError.
void BuildSummarySheet(wb::Worksheet& sheet, const IStringGrid& grid, const SummarySheetInputs& in);
