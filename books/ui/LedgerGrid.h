#pragma once
// The ledger grids of the books (general ledger, detail ledgers, the ledger view) share
// their shape: one heading row and the row number column fixed, rows 35 high, columns and
// rows sized by the user, the ledger headings over the amount columns and the quantity
// columns, when the grid has them, hidden until a quantity ledger shows them.
#include "books/LedgerLines.h"

namespace vcl {
class TStringGrid;
}

// Shapes Grid with Columns columns (kAmountLayoutCols or kQuantityLayoutCols) and two
// rows, the amount columns Widths wide.
void SetUpLedgerGrid(vcl::TStringGrid* grid, const int (&widths)[kAmountLayoutCols], int columns);
