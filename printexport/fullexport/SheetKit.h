#pragma once
// Small helpers the export sheets share: a cell written as text or as a figure, the amount
// format, a page-setup step that may fail alone, the paper of a setting's name.
//
// A cell's kind follows what its column holds, never what the text looks like: the texts
// of the books (summaries, codes, names, bill numbers, captions) come back as written, be
// they "00012345", a 20-digit number, "=((" or "'a"; amounts, quantities, prices, years,
// months, days and voucher numbers are numbers.
#include <functional>
#include <string>

#include "platform/workbook/Workbook.h"

namespace sheetkit {

inline constexpr const char* kAmount = "#,##0.00";

// Text as text; empty text leaves the cell empty.
void putText(wb::Worksheet& sheet, int row, int col, const std::string& text);
// A figure as a number, the number its 15-significant-digit text stands for (the figures
// the books print).
void putFigure(wb::Worksheet& sheet, int row, int col, double value);

// A page-setup step: a failure of one is logged and the next still runs.
void guarded(const std::function<void()>& step);

// "A3", "A4", "A5", "B4", "B5" set the paper; any other name leaves it.
void setPaperByName(wb::Worksheet& sheet, const std::string& name);

// "#,##0.00", "#,##0.000" or "#,##0.0000" for 2, 3 or any other number of decimals.
std::string decimalsFormat(int decimals);

}  // namespace sheetkit
