#pragma once
// How the result grids of the books are painted: each cell shows its trimmed text (a
// number of an amount or quantity column formatted only now), data rows of a month total
// or a cumulative total are shaded, cells that hold the grid search's text and the current
// cell are marked, and the text sits on one line, vertically centred: centred in the
// heading row and in every column but the summary, which is left-aligned in data rows.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>

#include "books/OutputFrame.h"

class QPainter;
namespace vcl {
class TStringGrid;
}

struct GridPaintRules {
    // The format of a column's data cells.
    std::function<CellFormat(int col)> format;
    int summaryCol = 6;
    // The text of the grid search; empty: no search colour.
    QString search;
};

QColor ToColor(const Rgb& rgb);
// The text a cell shows.
QString RuleCellText(const vcl::TStringGrid& grid, int col, int row, const GridPaintRules& rules);
// The background a cell is painted with (the grid's own colours where no rule applies).
QColor RuleCellBackground(const vcl::TStringGrid& grid, int col, int row,
                          const GridPaintRules& rules);
void PaintRuleCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                   const QRect& rect, const GridPaintRules& rules);
