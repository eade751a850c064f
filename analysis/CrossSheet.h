#pragma once
// The cross table's sheet: the grid as the window shows it, written into a worksheet
// with the set's name, the period, the title, merged group titles over their three
// columns, borders, number formats and a landscape page whose first five rows repeat on
// every page. The same sheet serves the export and the print preview.
#include <string>

#include "platform/text/StringGrid.h"

namespace wb {
class Worksheet;
}

// Writes Grid into Sheet. Format 0 (amounts only) gives the quantity and price columns
// width 0. A workbook failure passes on as wb::WorkbookError; the page setup's own
// failures are passed over.
void WriteCrossSheet(const IStringGrid& grid, wb::Worksheet& sheet, int format,
                     const std::string& setName, const std::string& year, const std::string& month);

// "<set>_<year>年<month>月_科目交叉查询表.xls", the export's title.
std::string CrossSheetTitle(const std::string& setName, const std::string& year,
                            const std::string& month);
