#pragma once
// What the voucher tool windows share: the voucher window they serve (the open frmPzSr,
// whose entry context their lines go into), the layout of the fetch and allocation grids,
// and the drawing of those grids' figures; and the width a voucher grid fills.
#include <QtCore/QString>
#include <string>
#include <vector>

#include "vouchers/EntryContext.h"

class QPainter;
class QRect;
namespace vcl {
class TStringGrid;
}

namespace toolkit {

// The entry context of the open voucher window; nullptr when none is open.
EntryContext* VoucherEntry();

// Titles and widths of a grid's columns (a width of -1 hides the column); row 0 fixed,
// column 0 fixed, the given row height; widths and heights grow with the fonts on a larger
// screen (FitGridToScreen).
void LayoutGrid(vcl::TStringGrid* grid, const std::vector<const char*>& titles,
                const std::vector<int>& widths, int rowHeight);
// A column width of the design, grown as LayoutGrid grows the widths it is given: for a
// column shown again later.
int FittedWidth(int designed);

// A voucher grid (the voucher window's, a template's preview) fills its view: what the view has
// beyond its columns goes to the summary and account columns, and what it lacks is taken from
// them, never below their least widths (the grid scrolls instead).
void FillVoucherGridWidth(vcl::TStringGrid* grid, int leastSummary, int leastAccount);

// Drawing of the fetch and allocation grids: amounts (Amount columns) "%12.2n", quantities
// "%14.4n", ticked rows light green, the formula column light blue on ticked rows and in
// the title, results red on a row with an error; titles, column 0 and column 4 centred.
void DrawFigureCell(const vcl::TStringGrid& grid, QPainter& canvas, int col, int row,
                    const QRect& rect, const std::vector<int>& amountCols,
                    const std::vector<int>& qtyCols, int formulaCol);

// Hides the unticked rows (or shows every row at Height again).
void ShowOnlyTicked(vcl::TStringGrid* grid, bool only, int height);

}  // namespace toolkit
