#pragma once
// Small helpers the export sheets share: a cell written as typed text, a number's text, the
// amount format, a page-setup step that may fail alone, the paper of a setting's name.
#include <functional>
#include <string>

#include "platform/workbook/Workbook.h"

namespace sheetkit {

inline constexpr const char* kAmount = "#,##0.00";

inline void put(wb::Worksheet& sheet, int row, int col, const std::string& text) {
    sheet.setValue(row, col, text);
}

std::string num(double value);

// A page-setup step: a failure of one is logged and the next still runs.
void guarded(const std::function<void()>& step);

// "A3", "A4", "A5", "B4", "B5" set the paper; any other name leaves it.
void setPaperByName(wb::Worksheet& sheet, const std::string& name);

// "#,##0.00", "#,##0.000" or "#,##0.0000" for 2, 3 or any other number of decimals.
std::string decimalsFormat(int decimals);

}  // namespace sheetkit
