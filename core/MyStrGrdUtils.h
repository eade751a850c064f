#pragma once
// Row insertion, column sorting and cell reading on string grids (the widget and plain
// grids alike).
#include <string>

#include "platform/text/StringGrid.h"

// Inserts a blank row at Index (1..RowCount-1, moving the rows below down), or, for
// any other Index, appends a blank row when appendOtherwise is true.
void InsertGridRow(IStringGrid& grid, int index, bool appendOtherwise);
// How SortGridRows sorts (the number callers may pass instead); there is one way.
enum class GridSort { Ascending = 0 };
// Sorts the body rows ascending by the text of column Col, byte-wise in GBK order and
// case-sensitive. A Mode number other than 0 sorts nothing.
void SortGridRows(IStringGrid& grid, int col, GridSort mode = GridSort::Ascending);
void SortGridRows(IStringGrid& grid, int col, int mode);
// The text of a cell with the blanks of both widths trimmed from both ends.
std::string TrimmedCell(const IStringGrid& grid, int col, int row);
