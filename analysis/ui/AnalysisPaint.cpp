#include "analysis/ui/AnalysisPaint.h"

#include <QtGui/QPainter>

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/vcl/StringGrid.h"

QString FormattedFigure(const std::string& text, int decimals) {
    const std::string t = gbk::trim(text);
    const auto v = num::parse(t);
    if (t.empty() || !v) return QString::fromStdString(t);
    return QString::fromStdString(gbk::trim(num::formatN(*v, decimals, 12)));
}

void PaintAnalysisCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                       const QRect& rect, const QString& text, const QColor& background,
                       Qt::Alignment align) {
    const bool current = grid.col() == col && grid.row() == row && row >= grid.fixedRows() &&
                         col >= grid.fixedCols();
    painter.fillRect(rect, current ? kCurrentColour : background);
    painter.setPen(QPalette().color(QPalette::WindowText));
    if (current) {
        vcl::TStringGrid::drawCellText(painter, rect.adjusted(2, 0, -2, 0), text,
                                       Qt::AlignLeft | Qt::AlignTop);
        return;
    }
    vcl::TStringGrid::drawCellText(painter, rect.adjusted(2, 0, -2, 0), text,
                                   align | Qt::AlignVCenter);
}
