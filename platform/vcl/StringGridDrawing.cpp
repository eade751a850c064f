// How the grid paints: the cells (the window's own drawing over or instead of the grid's),
// the lines between them and where a dragged row or column would land.
#include <QtGui/QPainter>

#include "platform/vcl/StringGrid.h"
#include "platform/vcl/StringGridParts.h"

namespace vcl {

// ---------------------------------------------------------------- painting

void TStringGrid::invalidateCell(int, int) { invalidateGrid(); }
void TStringGrid::invalidateRow(int) { invalidateGrid(); }
void TStringGrid::invalidateGrid() { viewport()->update(); }

void TStringGrid::drawCellText(QPainter& p, const QRect& rect, const QString& text,
                               Qt::Alignment align, bool wordWrap) {
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    // Widths made for the classic grid, which clipped only at the cell's edges, leave a
    // heading such as 行号 no room for both margins.
    int flags = int(align) | Qt::TextDontClip;
    if (wordWrap) flags |= Qt::TextWordWrap | Qt::TextWrapAnywhere;
    p.save();
    p.setClipRect(rect);
    p.drawText(inner, flags, text);
    p.restore();
}

void TStringGrid::paintCell(QPainter& p, int col, int row, const QRect& r, bool hasFocus) {
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    GridDrawState state = 0;
    if (fixed) state |= gdFixed;
    const bool current = col == col_ && row == row_;
    if (!fixed && hasCurrentCell()) {
        const GridRect sel = selection();
        const bool inSel =
            col >= sel.left && col <= sel.right && row >= sel.top && row <= sel.bottom;
        if (inSel && (!current || (options_ & (goDrawFocusSelected | goRowSelect))))
            state |= gdSelected;
        if (current && hasFocus) state |= gdFocused;
    }
    const QPalette& pal = palette();
    const QColor bg = (state & gdFixed)      ? fixedColor_
                      : (state & gdSelected) ? pal.color(QPalette::Highlight)
                                             : cellColor_;
    const QColor fg =
        (state & gdSelected) ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (defaultDrawing_) {
        p.fillRect(r, bg);
        p.setPen(fg);
        if (!(editorShown_ && current)) {
            const auto& cells = rowAt(row).cells;
            if (size_t(col) < cells.size() && !cells[size_t(col)].empty())
                drawCellText(p, r, QString::fromStdString(cells[size_t(col)]),
                             Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (onDrawCell) {
        p.save();
        p.setBrush(bg);
        p.setPen(fg);
        onDrawCell(p, col, row, r, state);
        p.restore();
    }
    // Over the window's own drawing too, as the desktop's grid draws it: the keys move this cell.
    if ((state & gdFocused) && !editorShown_ && !(options_ & goRowSelect)) {
        QPen pen(fg, 1, Qt::DotLine);
        p.save();
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

void TStringGrid::paintEvent(QPaintEvent*) {
    if (scrollDirty_) updateScrollBars();
    QPainter p(viewport());
    p.setFont(font());
    const int width = viewport()->width();
    const int height = viewport()->height();
    const bool focus = insideGrid_ || hasFocus();

    std::vector<std::pair<int, int>> cols;  // column, x
    int x = 0;
    for (int c = 0; c < fixedCols_ && c < colCount_ && x < width; ++c)
        if (isColVisible(c)) {
            cols.emplace_back(c, x);
            x += colWidth(c) + lineWidth_;
        }
    for (int c = leftCol_; c < colCount_ && x < width; ++c)
        if (isColVisible(c)) {
            cols.emplace_back(c, x);
            x += colWidth(c) + lineWidth_;
        }
    std::vector<std::pair<int, int>> rowsOnScreen;  // row, y
    int y = 0;
    for (int r = 0; r < fixedRows_ && r < rowCount() && y < height; ++r)
        if (isRowVisible(r)) {
            rowsOnScreen.emplace_back(r, y);
            y += rowHeight(r) + lineWidth_;
        }
    for (int r = topRow_; r < rowCount() && y < height; ++r)
        if (isRowVisible(r)) {
            rowsOnScreen.emplace_back(r, y);
            y += rowHeight(r) + lineWidth_;
        }

    const QColor window = palette().color(QPalette::Window);
    if (x < width) p.fillRect(QRect(x, 0, width - x, height), window);
    if (y < height) p.fillRect(QRect(0, y, std::min(x, width), height - y), window);

    const QColor bodyLine = palette().color(QPalette::Mid);
    const QColor fixedLine = palette().color(QPalette::Dark);
    for (const auto& [r, ry] : rowsOnScreen) {
        const int h = rowHeight(r);
        for (const auto& [c, cx] : cols) {
            const QRect rect(cx, ry, colWidth(c), h);
            paintCell(p, c, r, rect, focus);
            if (lineWidth_ > 0) {
                const bool fixed = r < fixedRows_ || c < fixedCols_;
                const bool vert = fixed ? (options_ & goFixedVertLine) : (options_ & goVertLine);
                const bool horz = fixed ? (options_ & goFixedHorzLine) : (options_ & goHorzLine);
                const QColor lc = fixed ? fixedLine : bodyLine;
                const QColor bg = fixed ? fixedColor_ : cellColor_;
                p.fillRect(QRect(rect.right() + 1, ry, lineWidth_, h + lineWidth_), vert ? lc : bg);
                p.fillRect(QRect(cx, rect.bottom() + 1, rect.width(), lineWidth_), horz ? lc : bg);
            }
        }
    }
    // With the keyboard and no current cell, the cell the first move key enters (its whole row
    // where rows are chosen whole) wears the focus frame, so that the keyboard is seen there:
    // once a key was pressed in the window, as every other control shows it (FocusMarks.h); a
    // window used with the mouse alone shows no frames.
    if (focus && !hasCurrentCell() &&
        QWidget::window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        const int markRow = firstBodyRow(), markCol = firstBodyCol();
        QRect mark;
        for (const auto& [r, ry] : rowsOnScreen)
            for (const auto& [c, cx] : cols)
                if (r == markRow && (c == markCol || ((options_ & goRowSelect) && c >= fixedCols_)))
                    mark |= QRect(cx, ry, colWidth(c), rowHeight(r));
        if (!mark.isEmpty()) {
            p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(mark.adjusted(0, 0, -1, -1));
        }
    }
    // Where a dragged row or column would land.
    if ((drag_ == Drag::MoveRow || drag_ == Drag::MoveCol) && dragTo_ >= 0) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        if (drag_ == Drag::MoveRow) {
            const int ty = rowTop(dragTo_);
            if (ty >= 0) {
                const int ly = dragTo_ > dragFrom_ ? ty + rowHeight(dragTo_) : ty;
                p.drawLine(0, ly, std::min(x, width), ly);
            }
        } else {
            const int tx = colLeft(dragTo_);
            if (tx >= 0) {
                const int lx = dragTo_ > dragFrom_ ? tx + colWidth(dragTo_) : tx;
                p.drawLine(lx, 0, lx, std::min(y, height));
            }
        }
    }
    if (onDrawOverlay) {
        p.save();
        onDrawOverlay(p);
        p.restore();
    }
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    positionEditor();
    positionPlaced();
    emit columnEdgesChanged();
}

}  // namespace vcl
