#pragma once
// What the sheet-area pickers share (the voucher window's area pick and the two pickers of
// the opening balances): the area grid before and after a workbook is read into it (sheet
// row r in grid row r, sheet column c in grid column c, the sheet's widths and heights, the
// hidden mark column last, whichever column the operator drags), the area the operator
// selected, and painting an area cell (the key cell of a marked row red or grey, the
// focused cell of an unmarked row green, the rest as the grid gives it: the selected area
// highlighted).
#include <QtCore/QString>

#include "vouchers/SheetAreaLines.h"

class QPainter;
class QRect;
namespace vcl {
class TStringGrid;
}

namespace pickerkit {

// The grid before any workbook: "行号", "列2".."列5", one empty row.
void setUpAreaGrid(vcl::TStringGrid* grid);
// Reads sheet 1 of FileName into the grid; false (after the workbook layer's message) when
// it cannot be read.
bool readIntoGrid(vcl::TStringGrid* grid, const QString& fileName);
// The grid's selection as an area.
AreaRect selectedArea(const vcl::TStringGrid* grid);
// After the operator moved a column from From to To: a header dropped right of the last
// column lands in the hidden mark column's place, and goes back before it, so that marks
// are never written over a column of the sheet and an area can still reach it.
void keepMarkColumnLast(vcl::TStringGrid* grid, int from, int to);
void drawAreaCell(vcl::TStringGrid* grid, QPainter& canvas, int col, int row, const QRect& rect,
                  bool fixed, int keyColumn);

}  // namespace pickerkit
