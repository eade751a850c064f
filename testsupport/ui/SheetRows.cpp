/*
 * Opens the workbook, then walks its active sheet downwards once, building one string per row.
 */
#include "testsupport/ui/SheetRows.h"

#include <memory>

#include "platform/workbook/Workbook.h"

std::vector<std::string> SheetRows(const std::string& path, int first, int from, int to,
                                   int until) {
    std::vector<std::string> out;
    std::unique_ptr<wb::Workbook> book;
    try {
        book = wb::Workbook::open(path);
    } catch (const wb::WorkbookError&) {
        // The caller cannot tell this from a sheet whose starting row already ends the walk.
        return out;
    }
    const wb::Worksheet& ws = book->activeSheet();
    for (int r = first; !ws.value(r, until).empty(); ++r) {
        std::string row;
        // An empty cell keeps its place: a, blank, c gives a||c.
        for (int c = from; c <= to; ++c) row += (c > from ? "|" : "") + ws.value(r, c);
        out.push_back(row);
    }
    return out;
}
