/*
 * Turns stored cell texts into what an analysis grid shows: figures are formatted, cells filled
 * and drawn, and columns widened. Widening rates the stored texts with LooksWide and asks its
 * callback for the painted ones, so that callback must return the text that is really drawn.
 * Nothing is kept between calls; the only lasting effect on a grid is a larger column width.
 */
#include "analysis/ui/AnalysisPaint.h"

#include <QtGui/QPainter>

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/GridWidths.h"
#include "platform/vcl/StringGrid.h"

QString FormattedFigure(const std::string& text, int decimals) {
    const std::string t = gbk::trim(text);
    const auto v = num::parse(t);
    // Blank or non-numeric text comes back trimmed but otherwise unchanged.
    if (t.empty() || !v) return QString::fromStdString(t);
    // The trim removes the padding to width 12: 1234.5 becomes "1,234.50".
    return QString::fromStdString(gbk::trim(num::formatN(*v, decimals, 12)));
}

void PaintAnalysisCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                       const QRect& rect, const QString& text, const QColor& background,
                       Qt::Alignment align) {
    // Heading cells are never marked as current.
    const bool current = grid.col() == col && grid.row() == row && row >= grid.fixedRows() &&
                         col >= grid.fixedCols();
    painter.fillRect(rect, current ? kCurrentColour : background);
    painter.setPen(QPalette().color(QPalette::WindowText));
    // The current cell's text starts at its left edge; drawn at its top it would sit apart
    // from the row it belongs to in a row taller than one line.
    vcl::TStringGrid::drawCellText(painter, rect.adjusted(2, 0, -2, 0), text,
                                   (current ? Qt::AlignLeft : align) | Qt::AlignVCenter);
}

int LooksWide(const std::string& stored) {
    const std::string t = gbk::trim(stored);
    if (t.empty() || !num::parse(t)) return vcl::textWeight(t);
    const size_t point = t.find('.');
    // "12345.67" rates 5; a minus sign counts too.
    return int(point == std::string::npos ? t.size() : point);
}

void WidenColumnsToTexts(vcl::TStringGrid& grid,
                         const std::function<QString(int col, int row)>& shown) {
    const QFontMetrics fm(grid.font());
    const int fixed = grid.fixedRows();
    const int lines = grid.rowCount() - fixed;
    for (int c = 0; c < grid.colCount(); ++c) {
        // Setting a width would bring a hidden column back.
        if (!grid.isColVisible(c)) continue;
        int need = vcl::widthForTexts(
            grid.font(), lines, [&](int i) { return LooksWide(grid.cell(c, fixed + i)); },
            [&](int i) { return shown(c, fixed + i); });
        for (int r = 0; r < fixed; ++r)
            if (grid.isRowVisible(r)) {
                const QString heading = shown(c, r);
                if (!heading.isEmpty())
                    need = std::max(need, fm.horizontalAdvance(heading) + vcl::kCellTextRoom);
            }
        if (need > grid.colWidth(c)) grid.setColWidth(c, need);
    }
}
