/*
 * Gives a ledger grid its starting shape of one heading row and one data row.
 */
#include "books/ui/LedgerGrid.h"

#include "platform/vcl/StringGrid.h"

void SetUpLedgerGrid(vcl::TStringGrid* g, const int (&widths)[kAmountLayoutCols], int columns) {
    g->setColCount(columns);
    g->setRowCount(2);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setDefaultRowHeight(35);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    for (int c = 0; c < kAmountLayoutCols; ++c) {
        g->setColWidth(c, widths[c]);
        g->setCell(c, 0, kLedgerHeadings[c]);
    }
    // Runs only for grids wider than the amount layout; width -1 keeps the extra columns hidden.
    for (int c = kAmountLayoutCols; c < columns; ++c) {
        g->setColWidth(c, -1);
        g->setCell(c, 0, "");
    }
}
