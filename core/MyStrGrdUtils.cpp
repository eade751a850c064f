#include "core/MyStrGrdUtils.h"

#include "platform/text/Gbk.h"

void InsertGridRow(IStringGrid& grid, int index, bool appendOtherwise) {
    int rows = grid.rowCount();
    std::vector<std::string> blank(grid.colCount());
    if (index >= 1 && index <= rows - 1) {
        // The new blank last row moves up to Index; what the rows carry moves with them.
        grid.setRowCount(rows + 1);
        grid.setRowCells(rows, blank);
        grid.relocateRow(rows, index);
        return;
    }
    if (!appendOtherwise) return;
    grid.setRowCount(rows + 1);
    grid.setRowCells(rows, blank);
}

void SortGridRows(IStringGrid& grid, int col, int mode) {
    SortGridRows(grid, col, static_cast<GridSort>(mode));
}

void SortGridRows(IStringGrid& grid, int col, GridSort mode) {
    if (mode != GridSort::Ascending) return;
    if (col < 0 || col >= grid.colCount()) return;
    int first = grid.fixedRows(), last = grid.rowCount() - 1;
    if (grid.rowCount() - grid.fixedRows() < 2) return;
    // Selection sort as the users have always seen it: of equal texts the upper one is
    // taken, which makes the order of equal rows change.
    for (int i = first; i <= last - 1; ++i) {
        int m = i + 1;
        for (int k = i + 2; k <= last; ++k)
            if (gbk::compareBytes(grid.cell(col, k), grid.cell(col, m)) < 0) m = k;
        if (gbk::compareBytes(grid.cell(col, m), grid.cell(col, i)) < 0) {
            // Rows i and m change places, whole.
            grid.relocateRow(m, i);
            grid.relocateRow(i + 1, m);
        }
    }
}

std::string TrimmedCell(const IStringGrid& grid, int col, int row) {
    return gbk::trim(grid.cell(col, row));
}
