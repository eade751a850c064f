/*
 * Turns the text, summary and position of a grid cell into what is drawn. PaintRuleCell asks
 * RuleCellBackground for the fill and RuleCellText for the text, and both take the column's format
 * from the same GridPaintRules.
 */
#include "books/ui/GridPainting.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "platform/vcl/StringGrid.h"

QColor ToColor(const Rgb& rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

namespace {

CellFormat formatOf(const GridPaintRules& rules, int col) {
    return rules.format ? rules.format(col) : CellFormat::Plain;
}

bool dataCell(const vcl::TStringGrid& grid, int col, int row) {
    return row >= grid.fixedRows() && col >= grid.fixedCols();
}

}  // namespace

QString RuleCellText(const vcl::TStringGrid& grid, int col, int row, const GridPaintRules& rules) {
    const std::string text = grid.cell(col, row);
    // Heading rows stay plain, so a title over an amount column is not treated as a number.
    const CellFormat f = row >= grid.fixedRows() ? formatOf(rules, col) : CellFormat::Plain;
    return QString::fromStdString(DrawnCellText(text, f));
}

QColor RuleCellBackground(const vcl::TStringGrid& grid, int col, int row,
                          const GridPaintRules& rules) {
    if (!dataCell(grid, col, row)) return grid.fixedColor();
    QColor bg = grid.cellColor();
    // The shade depends on the row's summary text, so all data cells of a total row share it.
    switch (ShadeOfSummary(grid.cell(rules.summaryCol, row))) {
        case RowShade::MonthTotal:
            bg = ToColor(kMonthTotalShade);
            break;
        case RowShade::Cumulative:
            bg = ToColor(kCumulativeShade);
            break;
        default:
            break;
    }
    const CellFormat f = formatOf(rules, col);
    // The search looks at the formatted text, the one the user sees. This test and the next come
    // after the shading, so a marked cell in a total row loses its shade.
    if (!rules.search.isEmpty() &&
        SearchMarks(DrawnCellText(grid.cell(col, row), f), rules.search.toStdString(), f))
        bg = ToColor(kMarkedCell);
    if (grid.hasCurrentCell() && col == grid.col() && row == grid.row()) bg = ToColor(kMarkedCell);
    return bg;
}

void PaintRuleCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                   const QRect& rect, const GridPaintRules& rules) {
    painter.fillRect(rect, RuleCellBackground(grid, col, row, rules));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    const bool left = row >= grid.fixedRows() && col == rules.summaryCol;
    vcl::TStringGrid::drawCellText(painter, rect, RuleCellText(grid, col, row, rules),
                                   (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
}
