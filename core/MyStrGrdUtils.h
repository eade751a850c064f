#pragma once
// Row insertion and column sorting on string grids (the widget and plain grids alike).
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
