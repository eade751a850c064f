/*
 * Paints a grid cell's background and trimmed text; with wrapFromTop set, the align passed in is
 * not used.
 */
#include "shell/ui/GridCells.h"

#include <QtGui/QPainter>

#include "platform/text/Gbk.h"
#include "platform/vcl/StringGrid.h"

Qt::Alignment HeaderOrBodyAlignment(int col, int row) {
    return (row == 0 || col == 0) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawTrimmedCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                     const QRect& rect, Qt::Alignment align, bool wrapFromTop) {
    // Filled before the test for empty text, so that a cell just emptied loses its old drawing
    // too.
    painter.fillRect(rect, painter.brush());
    const QString text = QString::fromStdString(gbk::trim(grid.cell(col, row)));
    if (text.isEmpty()) return;
    if (wrapFromTop)
        vcl::TStringGrid::drawCellText(painter, rect, text, Qt::AlignLeft | Qt::AlignTop, true);
    else
        vcl::TStringGrid::drawCellText(painter, rect, text, align);
}
