// The grid under the mouse: following the pointer, sizing and moving rows and columns, header
// clicks, the wheel, and the mode a press holds the grid in until its release.
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <algorithm>

#include "platform/vcl/StringGrid.h"
#include "platform/vcl/StringGridParts.h"

namespace vcl {

namespace {
constexpr int kDragThreshold = 4;
constexpr int kSizeMargin = 3;
}  // namespace

// ---------------------------------------------------------------- mouse

int TStringGrid::sizingBoundaryCol(QPoint pos) const {
    // A column edge near the pointer inside the fixed rows.
    int fixedHeight = 0;
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        if (isRowVisible(r)) fixedHeight += rowHeight(r) + lineWidth_;
    if (pos.y() >= fixedHeight) return -1;
    int x = 0;
    auto check = [&](int c) {
        if (!isColVisible(c)) return -1;
        x += colWidth(c) + lineWidth_;
        return std::abs(pos.x() - x) <= kSizeMargin ? c : -1;
    };
    for (int c = 0; c < fixedCols_ && c < colCount_; ++c)
        if (int hit = check(c); hit >= 0) return hit;
    for (int c = leftCol_; c < colCount_ && x <= pos.x() + kSizeMargin; ++c)
        if (int hit = check(c); hit >= 0) return hit;
    return -1;
}

int TStringGrid::sizingBoundaryRow(QPoint pos) const {
    int fixedWidth = 0;
    for (int c = 0; c < fixedCols_ && c < colCount_; ++c)
        if (isColVisible(c)) fixedWidth += colWidth(c) + lineWidth_;
    if (pos.x() >= fixedWidth) return -1;
    int y = 0;
    auto check = [&](int r) {
        if (!isRowVisible(r)) return -1;
        y += rowHeight(r) + lineWidth_;
        return std::abs(pos.y() - y) <= kSizeMargin ? r : -1;
    };
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        if (int hit = check(r); hit >= 0) return hit;
    for (int r = topRow_; r < rowCount() && y <= pos.y() + kSizeMargin; ++r)
        if (int hit = check(r); hit >= 0) return hit;
    return -1;
}

// ---------------------------------------------------------------- the mouse mode

// A press holds the grid in a mode (following the pointer, sizing, moving) until its release.
// A box, a dropped list or another window that comes up meanwhile takes the release and the
// keyboard, and the grid would go on following the bare pointer: the next figure typed would
// land in a cell the user never clicked. So the mode ends, as if cancelled, the moment
// something else takes the release.
class TStringGrid::MouseModeWatch : public QObject {
public:
    explicit MouseModeWatch(TStringGrid* grid) : QObject(grid), grid_(grid) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (grid_->takesMouseModeAway(watched, event)) grid_->cancelMouseMode();
        return false;
    }

private:
    TStringGrid* grid_;
};

void TStringGrid::beginMouseMode(Drag drag) {
    drag_ = drag;
    if (!modeWatch_) modeWatch_ = new MouseModeWatch(this);
    qApp->installEventFilter(modeWatch_);
}

TStringGrid::Drag TStringGrid::leaveMouseMode() {
    const Drag d = drag_;
    drag_ = Drag::None;
    if (modeWatch_) qApp->removeEventFilter(modeWatch_);
    return d;
}

void TStringGrid::cancelMouseMode() {
    if (drag_ == Drag::None) return;
    switch (leaveMouseMode()) {
        case Drag::SizeCol:
            setColWidth(dragSizeIndex_, dragSizeOrigin_);
            break;
        case Drag::SizeRow:
            setRowHeight(dragSizeIndex_, dragSizeOrigin_);
            break;
        case Drag::MoveRow:
        case Drag::MoveCol:
            dragFrom_ = dragTo_ = -1;
            invalidateGrid();
            break;
        case Drag::None:
        case Drag::Select:
        case Drag::FixedClick:
            break;
    }
}

bool TStringGrid::takesMouseModeAway(QObject* watched, QEvent* event) const {
    if (drag_ == Drag::None || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const bool ours = w == this || w == viewport() || (editor_ && w == editor());
    switch (event->type()) {
        case QEvent::WindowBlocked:
            return w == window();
        case QEvent::Show:
            // A box or a list of its own: the pointer's release is now theirs. A tooltip is
            // only a hint under the pointer.
            return w->isWindow() && w != window() && w->windowType() != Qt::ToolTip;
        case QEvent::FocusIn:
            // Another window or a popup took the keyboard; a move inside the grid's own window
            // (the keyboard coming back from the editor) takes nothing away.
            return !ours && w->window() != window();
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            return ours &&
                   (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason);
        }
        case QEvent::MouseButtonRelease:
            return !ours;
        default:
            return false;
    }
}

void TStringGrid::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    cancelMouseMode();
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const ShiftState shift = shiftStateOf(event->modifiers());
    // A press on the grid takes the keyboard also from a list laid over a cell, which is thereby
    // left.
    if (!hasFocus() && !(editor_ && editor_->hasFocus())) setFocus(Qt::MouseFocusReason);
    cancelMouseMode();
    pressPos_ = pos;
    if (event->button() == Qt::LeftButton) {
        int sizeCol = (options_ & goColSizing) ? sizingBoundaryCol(pos) : -1;
        int sizeRow = (options_ & goRowSizing) && sizeCol < 0 ? sizingBoundaryRow(pos) : -1;
        int c, r;
        if (sizeCol >= 0) {
            dragSizeIndex_ = sizeCol;
            dragSizeStart_ = pos.x();
            dragSizeOrigin_ = colWidth(sizeCol);
            beginMouseMode(Drag::SizeCol);
        } else if (sizeRow >= 0) {
            dragSizeIndex_ = sizeRow;
            dragSizeStart_ = pos.y();
            dragSizeOrigin_ = rowHeight(sizeRow);
            beginMouseMode(Drag::SizeRow);
        } else if (mouseToCell(pos, c, r)) {
            if (r < fixedRows_ || c < fixedCols_) {
                fixedClickCol_ = c;
                fixedClickRow_ = r;
                dragFrom_ = dragTo_ = -1;
                if (r < fixedRows_ && c >= fixedCols_ && (options_ & goColMoving)) {
                    dragFrom_ = c;
                    beginMouseMode(Drag::MoveCol);
                } else if (c < fixedCols_ && r >= fixedRows_ && (options_ & goRowMoving)) {
                    dragFrom_ = r;
                    beginMouseMode(Drag::MoveRow);
                } else {
                    beginMouseMode(Drag::FixedClick);
                }
            } else {
                const bool wasCurrent = c == col_ && r == row_;
                const bool extend = (shift & ssShift) && (options_ & goRangeSelect);
                // The current cell follows the pointer while the button is held; the window
                // hears of the click when it is let go, for the cell then current. The mode
                // starts before the cell is entered: a list or box that entering it brings up
                // ends it again.
                beginMouseMode(Drag::Select);
                moveCurrent(c, r, extend, true);
                if (drag_ == Drag::Select && wasCurrent && c == col_ && r == row_ &&
                    canEditCurrent() && !editorShown_ && !(shift & ssShift))
                    showEditor(false);
            }
        }
    }
    if (onMouseDown) onMouseDown(event->button(), shift, pos.x(), pos.y());
    event->accept();
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    int c, r;
    // The release went elsewhere, unseen: the pointer is back with no button held.
    if (drag_ != Drag::None && !(event->buttons() & Qt::LeftButton)) cancelMouseMode();
    switch (drag_) {
        case Drag::None:
            if ((options_ & goColSizing) && sizingBoundaryCol(pos) >= 0)
                viewport()->setCursor(Qt::SplitHCursor);
            else if ((options_ & goRowSizing) && sizingBoundaryRow(pos) >= 0)
                viewport()->setCursor(Qt::SplitVCursor);
            else
                viewport()->unsetCursor();
            break;
        case Drag::Select:
            if (mouseToCell(pos, c, r) && r >= fixedRows_ && c >= fixedCols_ &&
                (c != col_ || r != row_))
                moveCurrent(c, r, true, true);
            break;
        case Drag::SizeCol:
            setColWidth(dragSizeIndex_, std::max(1, dragSizeOrigin_ + pos.x() - dragSizeStart_));
            break;
        case Drag::SizeRow:
            setRowHeight(dragSizeIndex_, std::max(1, dragSizeOrigin_ + pos.y() - dragSizeStart_));
            break;
        case Drag::MoveRow:
            if (dragTo_ >= 0 || (pos - pressPos_).manhattanLength() >= kDragThreshold) {
                int target = dragFrom_;
                if (mouseToCell(QPoint(0, std::clamp(pos.y(), 0, viewport()->height() - 1)), c, r))
                    target = std::max(r, fixedRows_);
                else if (pos.y() >= 0)
                    target = rowCount() - 1;
                dragTo_ = target;
                invalidateGrid();
            }
            break;
        case Drag::MoveCol:
            if (dragTo_ >= 0 || (pos - pressPos_).manhattanLength() >= kDragThreshold) {
                int target = dragFrom_;
                if (mouseToCell(QPoint(std::clamp(pos.x(), 0, viewport()->width() - 1), 0), c, r))
                    target = std::max(c, fixedCols_);
                else if (pos.x() >= 0)
                    target = colCount_ - 1;
                dragTo_ = target;
                invalidateGrid();
            }
            break;
        case Drag::FixedClick:
            break;
    }
    event->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Drag d = leaveMouseMode();
    if (d == Drag::MoveRow || d == Drag::MoveCol) {
        const int from = dragFrom_, to = dragTo_;
        dragFrom_ = dragTo_ = -1;
        invalidateGrid();
        if (to >= 0) {
            if (to != from) {
                if (d == Drag::MoveRow)
                    moveRow(from, to);
                else
                    moveColumn(from, to);
            }
        } else if (onFixedCellClick) {
            onFixedCellClick(fixedClickCol_, fixedClickRow_);
        }
    } else if (d == Drag::FixedClick) {
        int c, r;
        if (mouseToCell(pos, c, r) && c == fixedClickCol_ && r == fixedClickRow_ &&
            onFixedCellClick)
            onFixedCellClick(c, r);
    } else if (d == Drag::Select && event->button() == Qt::LeftButton) {
        QPointer<TStringGrid> self(this);
        if (onClick) onClick();
        if (!self) return;
    }
    if (onMouseUp) onMouseUp(event->button(), shiftStateOf(event->modifiers()), pos.x(), pos.y());
    event->accept();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (onDblClick) onDblClick();
    event->accept();
}

void TStringGrid::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    bool handled = false;
    if (delta < 0 && onMouseWheelDown) onMouseWheelDown(handled);
    if (delta > 0 && onMouseWheelUp) onMouseWheelUp(handled);
    if (!handled) {
        // The wheel moves the current row, as the keyboard's arrows do.
        if (hasCurrentCell()) {
            const int r = nextVisibleRow(row_, delta < 0 ? 1 : -1);
            if (r != row_ && moveCurrent(col_, r, false, true) && onClick) onClick();
        } else {
            setTopRow(topRow_ + (delta < 0 ? 3 : -3));
        }
    }
    event->accept();
}

}  // namespace vcl
