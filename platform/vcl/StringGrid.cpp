/*
 * Holds the grid's texts, attached objects, column widths and row heights, and works out from them
 * which cells are on screen, how far the view may scroll and which cell is current. Changes of
 * size pass through structureChanged, which marks the scroll bars stale and asks for a repaint;
 * updateScrollBars does the real work later, when setTopRow, setLeftCol or ensureVisible finds the
 * mark. The current cell moves through moveCurrent, which asks onSelectCell before it changes
 * anything, and clampCurrent pulls cell and scroll position back into range when rows or columns
 * go. An open editor is closed before its cell is moved or removed.
 */
#include "platform/vcl/StringGrid.h"

#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>
#include <algorithm>

#include "platform/text/Gbk.h"
#include "platform/vcl/StringGridParts.h"

// The grid's cells, sizes, scrolling and current cell. Drawing, the cell editor, the keys and
// the mouse have a file each (StringGridDrawing, StringGridEditor, StringGridKeys,
// StringGridMouse).
namespace vcl {

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt then erases nothing before a paint, so the painting has to fill the whole viewport, also
    // the part past the last cell, or old pixels stay there.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    fixedColor_ = palette().color(QPalette::Button);
    cellColor_ = palette().color(QPalette::Base);
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
    // Five rows and five columns with one of each fixed make (1, 1), where the current cell, the
    // anchor and the scroll position start, a valid body cell from the outset.
    rows_.assign(5, Row{{}, {}, defaultRowHeight_});
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    structureChanged();
}

TStringGrid::~TStringGrid() {
    // The widgets laid over cells are freed after the grid's members, with the viewport: their
    // going must not reach the list of them, already gone.
    for (const Placed& p : placed_) disconnect(p.widget, &QObject::destroyed, this, nullptr);
}

QSize TStringGrid::sizeHint() const { return QSize(320, 240); }

// ---------------------------------------------------------------- size and cells

void TStringGrid::setRowCount(int rows) {
    rows = std::max(rows, 0);
    if (rows == rowCount()) return;
    // Closed while rows_ still holds the editor's row: after the resize there would be no cell
    // left to commit to.
    if (editorShown_ && editor_->editRow >= rows) hideEditor(true);
    // Added rows hold no cell texts, which cell() reads as empty, so growing a grid by thousands
    // of rows allocates no strings. Rows already there keep their own heights.
    rows_.resize(size_t(rows), Row{{}, {}, defaultRowHeight_});
    clampCurrent();
    structureChanged();
}

void TStringGrid::setColCount(int cols) {
    cols = std::max(cols, 0);
    if (cols == colCount_) return;
    if (editorShown_ && editor_->editCol >= cols) hideEditor(true);
    colCount_ = cols;
    colWidths_.resize(size_t(cols), defaultColWidth_);
    // Rows stored shorter than the column count are left as they are. Longer ones must be cut, or
    // going from 8 columns to 5 and back to 8 would bring the old texts of columns 5 to 7 into
    // view again.
    for (auto& r : rows_) {
        if (int(r.cells.size()) > cols) r.cells.resize(size_t(cols));
        if (int(r.objects.size()) > cols) r.objects.resize(size_t(cols));
    }
    clampCurrent();
    structureChanged();
    emit columnEdgesChanged();
}

void TStringGrid::setFixedRows(int rows) {
    fixedRows_ = std::max(rows, 0);
    // topRow_ is an absolute row number, not an offset into the body, so it has to move up with
    // the fixed rows or one of them would be shown twice.
    if (topRow_ < fixedRows_) topRow_ = fixedRows_;
    if (row_ >= 0 && row_ < fixedRows_) row_ = anchorRow_ = firstBodyRow();
    clampCurrent();
    structureChanged();
}

void TStringGrid::setFixedCols(int cols) {
    fixedCols_ = std::max(cols, 0);
    if (leftCol_ < fixedCols_) leftCol_ = fixedCols_;
    if (col_ >= 0 && col_ < fixedCols_) col_ = anchorCol_ = firstBodyCol();
    clampCurrent();
    structureChanged();
    emit columnEdgesChanged();
}

std::string TStringGrid::cell(int col, int row) const {
    if (!validCell(col, row)) return {};
    const auto& cells = rowAt(row).cells;
    // A row may be stored shorter than the grid is wide; a column past its end is an empty cell,
    // not an error.
    return size_t(col) < cells.size() ? cells[size_t(col)] : std::string();
}

void TStringGrid::setCell(int col, int row, const std::string& text) {
    if (!validCell(col, row)) return;
    auto& cells = rowAt(row).cells;
    // An empty text for a cell that is not stored changes nothing and leaves the row short. The
    // first real text widens the row to all columns at once, so the next cells of that row need no
    // further resize.
    if (size_t(col) >= cells.size()) {
        if (text.empty()) return;
        cells.resize(size_t(colCount_));
    }
    cells[size_t(col)] = text;
    if (editorShown_ && editor_->editCol == col && editor_->editRow == row)
        editor_->setText(QString::fromStdString(text));
    // Rows scrolled off above, or more than 200 below the top row, ask for no repaint, which keeps
    // long fills cheap. With topRow_ at 10, rows 10 to 210 and the fixed rows do ask.
    if (row < fixedRows_ || (row >= topRow_ && row <= topRow_ + 200)) invalidateCell(col, row);
}

std::vector<std::string> TStringGrid::rowCells(int row) const {
    std::vector<std::string> out;
    if (row < 0 || row >= rowCount()) return out;
    out = rowAt(row).cells;
    // Callers get exactly colCount_ texts, however short the row is stored.
    out.resize(size_t(colCount_));
    return out;
}

void TStringGrid::setRowCells(int row, const std::vector<std::string>& cells) {
    if (row < 0 || row >= rowCount()) return;
    auto& r = rowAt(row).cells;
    r = cells;
    rowCellsSet(row);
}

void TStringGrid::moveRowCells(int row, std::vector<std::string>&& cells) {
    if (row < 0 || row >= rowCount()) return;
    // Takes over the caller's strings without copying them; a list of the wrong length is cut or
    // padded in rowCellsSet.
    rowAt(row).cells = std::move(cells);
    rowCellsSet(row);
}

// Empties the rows but leaves them in place with their heights and attached objects. The texts
// come out as stored, so unlike those of rowCells the lists may be shorter than the column count.
// A negative fromRow counts as 0; one past the end gives an empty list.
std::vector<std::vector<std::string>> TStringGrid::takeRowCells(int fromRow) {
    std::vector<std::vector<std::string>> taken;
    const int first = std::max(fromRow, 0);
    if (first >= rowCount()) return taken;
    taken.reserve(size_t(rowCount() - first));
    for (int r = first; r < rowCount(); ++r) taken.push_back(std::move(rowAt(r).cells));
    for (int r = first; r < rowCount(); ++r) rowAt(r).cells.clear();
    if (editorShown_ && editor_->editRow >= first) editor_->setText(QString());
    invalidateGrid();
    return taken;
}

void TStringGrid::rowCellsSet(int row) {
    auto& r = rowAt(row).cells;
    // Has to come before the editor is refreshed: the editor's column indexes straight into this
    // vector, and a short row would be read past its end.
    r.resize(size_t(colCount_));
    if (editorShown_ && editor_->editRow == row)
        editor_->setText(QString::fromStdString(r[size_t(editor_->editCol)]));
    invalidateRow(row);
}

int TStringGrid::colWidth(int col) const {
    // Width 0 for a column that does not exist makes isColVisible false for it too. A hidden
    // column may return -1 as stored, so the layout loops test visibility before they add a width.
    if (col < 0 || col >= colCount_) return 0;
    return colWidths_[size_t(col)];
}

QVariant TStringGrid::cellObject(int col, int row) const {
    if (!validCell(col, row)) return {};
    const auto& o = rowAt(row).objects;
    return size_t(col) < o.size() ? o[size_t(col)] : QVariant();
}

void TStringGrid::setCellObject(int col, int row, const QVariant& value) {
    if (!validCell(col, row)) return;
    auto& o = rowAt(row).objects;
    // Storage for objects is made per row on the first attachment; rows without any carry an empty
    // vector.
    if (size_t(col) >= o.size()) o.resize(size_t(colCount_));
    o[size_t(col)] = value;
}

void TStringGrid::clearCells(int fromCol, int fromRow) {
    for (int r = std::max(fromRow, 0); r < rowCount(); ++r) {
        auto& cells = rowAt(r).cells;
        // Runs over the stored cells alone, since those past the end of a short row are empty
        // already. Attached objects are not touched.
        for (size_t c = size_t(std::max(fromCol, 0)); c < cells.size(); ++c) cells[c].clear();
    }
    if (editorShown_) editor_->setText(cellText(editor_->editCol, editor_->editRow));
    invalidateGrid();
}

// ---------------------------------------------------------------- geometry

void TStringGrid::setColWidth(int col, int width) {
    if (col < 0 || col >= colCount_) return;
    colWidths_[size_t(col)] = width;
    if (col == col_ && width <= 0 && editorShown_) hideEditor(true);
    structureChanged();
    emit columnEdgesChanged();
}

void TStringGrid::setDefaultColWidth(int width) {
    defaultColWidth_ = width;
    // Overwrites widths set one by one, hidden columns included: a column at 0 or -1 shows again
    // when the new default is above 0.
    std::fill(colWidths_.begin(), colWidths_.end(), width);
    structureChanged();
    emit columnEdgesChanged();
}

int TStringGrid::rowHeight(int row) const {
    if (row < 0 || row >= rowCount()) return 0;
    return rowAt(row).height;
}

void TStringGrid::setRowHeight(int row, int height) {
    if (row < 0 || row >= rowCount()) return;
    rowAt(row).height = std::max(height, 0);
    structureChanged();
}

void TStringGrid::setDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    for (auto& r : rows_) r.height = defaultRowHeight_;
    structureChanged();
}

void TStringGrid::setGridLineWidth(int width) {
    lineWidth_ = std::max(width, 0);
    structureChanged();
    emit columnEdgesChanged();
}

void TStringGrid::setOptions(GridOptions options) {
    // Worked out before options_ is replaced, as the old value is needed to tell that editing has
    // just been switched off.
    const bool editingOff = (options_ & goEditing) && !(options & goEditing);
    options_ = options;
    if (editingOff || (options_ & goRowSelect)) hideEditor(true);
    // Editing switched on while the grid has the keyboard opens the editor as a move onto the cell
    // does, its text selected: the figure typed next replaces the one shown rather than adding to
    // it.
    if ((options_ & goAlwaysShowEditor) && (options_ & goEditing) && hasFocus()) showEditor(true);
    invalidateGrid();
}

void TStringGrid::setOption(GridOption option, bool on) {
    setOptions(on ? (options_ | option) : (options_ & ~unsigned(option)));
}

void TStringGrid::setDefaultDrawing(bool on) {
    defaultDrawing_ = on;
    invalidateGrid();
}

void TStringGrid::setFixedColor(const QColor& c) {
    fixedColor_ = c;
    invalidateGrid();
}

void TStringGrid::setCellColor(const QColor& c) {
    cellColor_ = c;
    invalidateGrid();
}

// ---------------------------------------------------------------- layout

int TStringGrid::firstBodyRow() const {
    // Returns -1 when the body is empty or all its rows are hidden; clampCurrent takes that as
    // having no current cell.
    for (int r = fixedRows_; r < rowCount(); ++r)
        if (isRowVisible(r)) return r;
    return -1;
}

int TStringGrid::firstBodyCol() const {
    for (int c = fixedCols_; c < colCount_; ++c)
        if (isColVisible(c)) return c;
    return -1;
}

int TStringGrid::colLeft(int col) const {
    // Gives -1 for a column that is hidden, scrolled away under the fixed ones or beyond the right
    // edge. With widths of 64, a line of 1, one fixed column and leftCol_ 3, column 3 starts at
    // 65, column 4 at 130, and columns 1 and 2 give -1.
    if (col < 0 || col >= colCount_ || !isColVisible(col)) return -1;
    const int width = viewport()->width();
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c)
            if (isColVisible(c)) x += colWidth(c) + lineWidth_;
        return x < width ? x : -1;
    }
    if (col < leftCol_) return -1;
    for (int c = 0; c < fixedCols_ && c < colCount_; ++c)
        if (isColVisible(c)) x += colWidth(c) + lineWidth_;
    for (int c = leftCol_; c < col; ++c) {
        if (isColVisible(c)) x += colWidth(c) + lineWidth_;
        // Leaving here keeps the cost to the columns that fit on screen, however far to the right
        // the asked column lies.
        if (x >= width) return -1;
    }
    return x < width ? x : -1;
}

int TStringGrid::rowTop(int row) const {
    if (row < 0 || row >= rowCount() || !isRowVisible(row)) return -1;
    const int height = viewport()->height();
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r)
            if (isRowVisible(r)) y += rowHeight(r) + lineWidth_;
        return y < height ? y : -1;
    }
    if (row < topRow_) return -1;
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        if (isRowVisible(r)) y += rowHeight(r) + lineWidth_;
    for (int r = topRow_; r < row; ++r) {
        if (isRowVisible(r)) y += rowHeight(r) + lineWidth_;
        if (y >= height) return -1;
    }
    return y < height ? y : -1;
}

QRect TStringGrid::cellRect(int col, int row) const {
    const int x = colLeft(col);
    const int y = rowTop(row);
    if (x < 0 || y < 0) return {};
    // Leaves out the grid line, and is not cut to the viewport: a cell half off the right or
    // bottom edge still gives its full size.
    return QRect(x, y, colWidth(col), rowHeight(row));
}

bool TStringGrid::mouseToCell(QPoint pos, int& col, int& row) const {
    col = row = -1;
    if (pos.x() < 0 || pos.y() < 0) return false;
    int x = 0;
    auto hitCol = [&](int c) {
        if (!isColVisible(c)) return false;
        const int w = colWidth(c) + lineWidth_;
        if (pos.x() >= x && pos.x() < x + w) {
            col = c;
            return true;
        }
        x += w;
        return false;
    };
    for (int c = 0; c < fixedCols_ && c < colCount_ && col < 0; ++c) hitCol(c);
    for (int c = leftCol_; c < colCount_ && col < 0 && x <= pos.x(); ++c) hitCol(c);
    int y = 0;
    auto hitRow = [&](int r) {
        if (!isRowVisible(r)) return false;
        const int h = rowHeight(r) + lineWidth_;
        if (pos.y() >= y && pos.y() < y + h) {
            row = r;
            return true;
        }
        y += h;
        return false;
    };
    for (int r = 0; r < fixedRows_ && r < rowCount() && row < 0; ++r) hitRow(r);
    for (int r = topRow_; r < rowCount() && row < 0 && y <= pos.y(); ++r) hitRow(r);
    if (col < 0 || row < 0) {
        // A hit in one direction alone is no cell, so both are reset and the caller cannot pick up
        // half an answer.
        col = row = -1;
        return false;
    }
    return true;
}

int TStringGrid::maxTopRow() const {
    // Finds the top row at which the last row is just fully shown, by adding heights from the
    // bottom up. With a viewport of 240, rows of 24 plus a line of 1, one fixed row and 100 rows,
    // 215 pixels remain; eight rows take 200 and a ninth would need 225, so the answer is 92.
    int avail = viewport()->height();
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        if (isRowVisible(r)) avail -= rowHeight(r) + lineWidth_;
    int top = rowCount() - 1;
    int used = 0;
    for (int r = rowCount() - 1; r >= fixedRows_; --r) {
        if (!isRowVisible(r)) {
            top = r;
            continue;
        }
        used += rowHeight(r) + lineWidth_;
        // When the last row alone is taller than the room, top still holds that row, so it can be
        // scrolled to.
        if (used > avail) break;
        top = r;
    }
    return std::max(top, fixedRows_);
}

int TStringGrid::maxLeftCol() const {
    int avail = viewport()->width();
    for (int c = 0; c < fixedCols_ && c < colCount_; ++c)
        if (isColVisible(c)) avail -= colWidth(c) + lineWidth_;
    int left = colCount_ - 1;
    int used = 0;
    for (int c = colCount_ - 1; c >= fixedCols_; --c) {
        if (!isColVisible(c)) {
            left = c;
            continue;
        }
        used += colWidth(c) + lineWidth_;
        if (used > avail) break;
        left = c;
    }
    return std::max(left, fixedCols_);
}

int TStringGrid::visibleRowCount() const {
    int avail = viewport()->height();
    for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
        if (isRowVisible(r)) avail -= rowHeight(r) + lineWidth_;
    int n = 0;
    for (int r = topRow_; r < rowCount(); ++r) {
        if (!isRowVisible(r)) continue;
        avail -= rowHeight(r) + lineWidth_;
        // A row cut by the bottom edge ends the count and is not part of it, so paging by this
        // number skips no row that was only half seen.
        if (avail < 0) break;
        ++n;
    }
    return n;
}

int TStringGrid::visibleColCount() const {
    int avail = viewport()->width();
    for (int c = 0; c < fixedCols_ && c < colCount_; ++c)
        if (isColVisible(c)) avail -= colWidth(c) + lineWidth_;
    int n = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        if (!isColVisible(c)) continue;
        avail -= colWidth(c) + lineWidth_;
        if (avail < 0) break;
        ++n;
    }
    return n;
}

void TStringGrid::updateScrollBars() {
    scrollDirty_ = false;
    // Setting a range or value makes the bars call scrollContentsBy. The flag stops it from taking
    // a value the bar passes through, such as one clamped by the new range, for a scroll by the
    // user.
    syncingBars_ = true;
    const int maxTop = maxTopRow();
    const int maxLeft = maxLeftCol();
    if (topRow_ > maxTop) topRow_ = maxTop;
    if (leftCol_ > maxLeft) leftCol_ = maxLeft;
    topRow_ = std::max(topRow_, fixedRows_);
    leftCol_ = std::max(leftCol_, fixedCols_);
    // The bars count rows and columns, not pixels: their value is topRow_ or leftCol_ itself,
    // which is why a single step is 1.
    verticalScrollBar()->setRange(fixedRows_, maxTop);
    // At least 1, so that paging still moves when not even one whole row fits.
    verticalScrollBar()->setPageStep(std::max(1, visibleRowCount()));
    verticalScrollBar()->setValue(topRow_);
    horizontalScrollBar()->setRange(fixedCols_, maxLeft);
    horizontalScrollBar()->setPageStep(std::max(1, visibleColCount()));
    horizontalScrollBar()->setValue(leftCol_);
    syncingBars_ = false;
}

void TStringGrid::structureChanged() {
    scrollDirty_ = true;
    // Bars are brought up to date once, before the next paint; long fills that add
    // rows one by one pay nothing per row.
    invalidateGrid();
    // The editor and the widgets over cells are placed once, after the running code returns to the
    // event loop, however many changes it makes; by then they meet the final layout. The flag
    // keeps further changes from queuing more timers.
    if (!positionQueued_ && (editorShown_ || !placed_.empty() || (combo_ && combo_->isVisible()))) {
        positionQueued_ = true;
        // With the grid as the timer's context, Qt drops the call if the grid is destroyed first.
        QTimer::singleShot(0, this, [this] {
            positionQueued_ = false;
            positionEditor();
            positionPlaced();
        });
    }
}

void TStringGrid::setTopRow(int row) {
    // After rows were added the bar still has its old range and would clamp the new value to it,
    // so stale bars are brought up to date first.
    if (scrollDirty_) updateScrollBars();
    row = std::clamp(row, fixedRows_, std::max(fixedRows_, maxTopRow()));
    if (row == topRow_) return;
    topRow_ = row;
    syncingBars_ = true;
    verticalScrollBar()->setValue(row);
    syncingBars_ = false;
    positionEditor();
    positionPlaced();
    invalidateGrid();
    if (onTopLeftChanged) onTopLeftChanged();
}

void TStringGrid::setLeftCol(int col) {
    if (scrollDirty_) updateScrollBars();
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, maxLeftCol()));
    if (col == leftCol_) return;
    leftCol_ = col;
    syncingBars_ = true;
    horizontalScrollBar()->setValue(col);
    syncingBars_ = false;
    positionEditor();
    positionPlaced();
    invalidateGrid();
    emit columnEdgesChanged();
    if (onTopLeftChanged) onTopLeftChanged();
}

// The distances Qt passes are ignored: the bars hold row and column numbers, so the new position
// is read from them and the whole grid is repainted.
void TStringGrid::scrollContentsBy(int, int) {
    if (syncingBars_) return;
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    if (top == topRow_ && left == leftCol_) return;
    const bool sideways = left != leftCol_;
    topRow_ = top;
    leftCol_ = left;
    positionEditor();
    positionPlaced();
    invalidateGrid();
    if (sideways) emit columnEdgesChanged();
    if (onTopLeftChanged) onTopLeftChanged();
}

void TStringGrid::ensureVisible(int col, int row) {
    if (scrollDirty_) updateScrollBars();
    if (row >= fixedRows_ && row < rowCount()) {
        if (row < topRow_) {
            setTopRow(row);
        } else {
            int avail = viewport()->height();
            for (int r = 0; r < fixedRows_ && r < rowCount(); ++r)
                if (isRowVisible(r)) avail -= rowHeight(r) + lineWidth_;
            int used = 0;
            int top = row;
            // Looks for the smallest top row that still shows the target whole, so the view
            // scrolls no further than needed. With 215 pixels of room and 25 per row, target 20
            // fits together with rows 13 to 19; the view moves to 13 unless topRow_ is there or
            // beyond.
            for (int r = row; r >= fixedRows_; --r) {
                if (!isRowVisible(r)) continue;
                used += rowHeight(r) + lineWidth_;
                // The target itself is accepted even when it is taller than the room, so the
                // search ends at it at the latest.
                if (used > avail && r != row) break;
                top = r;
            }
            if (top > topRow_) setTopRow(top);
        }
    }
    if (col >= fixedCols_ && col < colCount_) {
        if (col < leftCol_) {
            setLeftCol(col);
        } else {
            int avail = viewport()->width();
            for (int c = 0; c < fixedCols_ && c < colCount_; ++c)
                if (isColVisible(c)) avail -= colWidth(c) + lineWidth_;
            int used = 0;
            int left = col;
            for (int c = col; c >= fixedCols_; --c) {
                if (!isColVisible(c)) continue;
                used += colWidth(c) + lineWidth_;
                if (used > avail && c != col) break;
                left = c;
            }
            if (left > leftCol_) setLeftCol(left);
        }
    }
}

void TStringGrid::clampCurrent() {
    auto clampRow = [&](int& r) {
        // A negative index means no current cell and stays so; it must not be clamped up into a
        // real one.
        if (r < 0) return;
        if (r >= rowCount()) r = rowCount() - 1;
        if (r < fixedRows_) r = firstBodyRow();
    };
    auto clampCol = [&](int& c) {
        if (c < 0) return;
        if (c >= colCount_) c = colCount_ - 1;
        if (c < fixedCols_) c = firstBodyCol();
    };
    if (row_ >= 0 && col_ >= 0) {
        clampRow(row_);
        clampCol(col_);
        clampRow(anchorRow_);
        clampCol(anchorCol_);
        // Losing either the row or the column means no current cell at all, so all four are
        // cleared together.
        if (row_ < 0 || col_ < 0) row_ = col_ = anchorRow_ = anchorCol_ = -1;
    }
    // The upper bound is raised to the fixed rows because std::clamp needs its bounds in order:
    // one row that is also fixed would otherwise give 1 and 0.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount() - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
}

// ---------------------------------------------------------------- current cell

bool TStringGrid::moveCurrent(int col, int row, bool extend, bool byUser) {
    if (row < fixedRows_ || row >= rowCount() || col < fixedCols_ || col >= colCount_) return false;
    if (!isRowVisible(row) || !isColVisible(col)) return false;
    bool can = true;
    // Asked before anything changes, so a refusal leaves editor, cell and selection as they were.
    // It is asked even when the target is the current cell.
    if (onSelectCell) onSelectCell(col, row, can);
    if (!can) return false;
    const bool otherCell = col != col_ || row != row_;
    // Closed before row_ and col_ change, so whatever the commit sets off still finds the old cell
    // current.
    if (otherCell && editorShown_) hideEditor(true);
    if (otherCell && combo_ && combo_->isVisible()) combo_->hide();
    row_ = row;
    col_ = col;
    // The anchor stays put only for an extended move with range selection on. Going from column 2,
    // row 2 to column 4, row 5 that way selects columns 2 to 4 of rows 2 to 5; otherwise the
    // selection shrinks to the new cell.
    if (!extend || !(options_ & goRangeSelect)) {
        anchorRow_ = row;
        anchorCol_ = col;
    }
    ensureVisible(col, row);
    invalidateGrid();
    // The test of insideGrid_ keeps a move made by code from opening the editor while the keyboard
    // is elsewhere in the window.
    if ((options_ & goAlwaysShowEditor) && (options_ & goEditing) && insideGrid_) showEditor(true);
    (void)byUser;
    return true;
}

bool TStringGrid::setCurrent(int col, int row) {
    // Compared before the call, since moveCurrent overwrites col_ and row_.
    const bool otherCell = col != col_ || row != row_;
    if (!moveCurrent(col, row, false, false)) return false;
    // The window hears of a cell its code moved to as of one the user moved to: the cell it
    // shows a cursor on is the one it tells of (its hints, its panels).
    if (otherCell && onClick) onClick();
    return true;
}

void TStringGrid::clearCurrentCell() {
    hideEditor(true);
    row_ = col_ = anchorRow_ = anchorCol_ = -1;
    invalidateGrid();
}

GridRect TStringGrid::selection() const {
    if (!hasCurrentCell()) return {};
    GridRect r{std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
               std::max(row_, anchorRow_)};
    // Widens the result alone; the anchors keep their columns, so switching row selection off
    // gives the narrower block back.
    if (options_ & goRowSelect) {
        r.left = fixedCols_;
        r.right = colCount_ - 1;
    }
    return r;
}

void TStringGrid::setSelection(const GridRect& rect) {
    if (rect.top < 0 || rect.left < 0) {
        clearCurrentCell();
        return;
    }
    // The top left cell becomes the current one and may be vetoed, in which case the old selection
    // stays. The opposite corner is then set directly, whether goRangeSelect is on or not.
    if (!moveCurrent(rect.left, rect.top, false, false)) return;
    anchorCol_ = std::clamp(rect.right, fixedCols_, colCount_ - 1);
    anchorRow_ = std::clamp(rect.bottom, fixedRows_, rowCount() - 1);
    invalidateGrid();
}

int TStringGrid::nextVisibleRow(int row, int step) const {
    // Returns the starting row when there is no further visible one, which callers read as the
    // end. Step is 1 or -1 here; 0 would never leave a hidden row.
    for (int r = row + step; r >= fixedRows_ && r < rowCount(); r += step)
        if (isRowVisible(r)) return r;
    return row;
}

int TStringGrid::nextVisibleCol(int col, int step) const {
    for (int c = col + step; c >= fixedCols_ && c < colCount_; c += step)
        if (isColVisible(c)) return c;
    return col;
}

bool TStringGrid::nextCellRight(int& col, int& row) const {
    const int c = nextVisibleCol(col, 1);
    if (c != col) {
        col = c;
        return true;
    }
    // Past the last visible column the walk goes on in the first body column of the next visible
    // row. On the last row it returns false with col and row unchanged.
    const int r = nextVisibleRow(row, 1);
    if (r == row) return false;
    row = r;
    col = firstBodyCol();
    return col >= 0;
}

bool TStringGrid::nextCellLeft(int& col, int& row) const {
    const int c = nextVisibleCol(col, -1);
    if (c != col) {
        col = c;
        return true;
    }
    const int r = nextVisibleRow(row, -1);
    if (r == row) return false;
    row = r;
    for (int x = colCount_ - 1; x >= fixedCols_; --x)
        if (isColVisible(x)) {
            col = x;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- rows and columns

void TStringGrid::moveRow(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to) return;
    hideEditor(true);
    Row moving = std::move(rows_[size_t(from)]);
    rows_.erase(rows_.begin() + from);
    // The target counts as the index after the removal, so it is where the row ends up: a b c d e
    // with 1 moved to 3 becomes a c d b e.
    rows_.insert(rows_.begin() + to, std::move(moving));
    // Keeps the current cell and the anchor on the same data. In that example a cursor on d, index
    // 3, lies between the two ends and drops to 2, while one on b goes to 3.
    auto follow = [&](int& r) {
        if (r < 0) return;
        if (r == from)
            r = to;
        else if (from < to && r > from && r <= to)
            --r;
        else if (from > to && r >= to && r < from)
            ++r;
    };
    follow(row_);
    follow(anchorRow_);
    structureChanged();
    if (onRowMoved) onRowMoved(from, to);
}

void TStringGrid::relocateRow(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to) return;
    hideEditor(true);
    Row moving = std::move(rows_[size_t(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moving));
    // Unlike moveRow, the current cell keeps its row number and does not follow the data, and
    // onRowMoved is not told.
    structureChanged();
}

void TStringGrid::moveColumn(int from, int to) {
    if (from < 0 || from >= colCount_ || to < 0 || to >= colCount_ || from == to) return;
    hideEditor(true);
    auto moveIn = [&](auto& v) {
        // A short row is widened first so that both indexes exist in it. Rows with nothing stored
        // are skipped by the caller, since moving blanks changes nothing.
        if (int(v.size()) <= std::max(from, to)) v.resize(size_t(colCount_));
        auto item = std::move(v[size_t(from)]);
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, std::move(item));
    };
    for (auto& r : rows_) {
        if (!r.cells.empty()) moveIn(r.cells);
        if (!r.objects.empty()) moveIn(r.objects);
    }
    moveIn(colWidths_);
    auto follow = [&](int& c) {
        if (c < 0) return;
        if (c == from)
            c = to;
        else if (from < to && c > from && c <= to)
            --c;
        else if (from > to && c >= to && c < from)
            ++c;
    };
    follow(col_);
    follow(anchorCol_);
    structureChanged();
    emit columnEdgesChanged();
    if (onColumnMoved) onColumnMoved(from, to);
}

void TStringGrid::insertRow(int index) {
    // An index equal to the row count is allowed and appends the row.
    index = std::clamp(index, 0, rowCount());
    hideEditor(true);
    rows_.insert(rows_.begin() + index, Row{{}, {}, defaultRowHeight_});
    structureChanged();
}

void TStringGrid::deleteRow(int index) {
    if (index < 0 || index >= rowCount()) return;
    hideEditor(true);
    rows_.erase(rows_.begin() + index);
    // The cursor keeps its number and so lands on the row that moved up; after the last row was
    // deleted it steps back to the new last one.
    clampCurrent();
    structureChanged();
}

void TStringGrid::keepRows(const std::vector<bool>& keep) {
    hideEditor(true);
    size_t kept = 0;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (r >= keep.size() || keep[r]) {
            // Kept rows are moved down to the next free place, which is never ahead of the row
            // being read. With keep {true, false, true} and four rows, rows 0, 2 and 3 end up at
            // 0, 1 and 2. A row already in place is skipped, as moving it onto itself could empty
            // it.
            if (kept != r) rows_[kept] = std::move(rows_[r]);
            ++kept;
        }
    if (kept == rows_.size()) return;
    rows_.resize(kept);
    clampCurrent();
    structureChanged();
}

void TStringGrid::sortByColumn(int col, bool ascending) {
    if (col < 0 || col >= colCount_ || rowCount() - fixedRows_ < 2) return;
    hideEditor(true);
    // Compares through views into the rows' own strings, so no text is copied; a column a short
    // row does not store sorts as empty.
    auto textOf = [col](const Row& r) -> std::string_view {
        return size_t(col) < r.cells.size() ? std::string_view(r.cells[size_t(col)])
                                            : std::string_view();
    };
    // Fixed rows stay out of the sort. Descending turns the comparison round instead of reversing
    // the result, so rows with equal texts keep their order both ways. The order is by bytes, not
    // by value: "10" comes before "9".
    std::stable_sort(rows_.begin() + fixedRows_, rows_.end(), [&](const Row& a, const Row& b) {
        const int c = gbk::compareBytes(textOf(a), textOf(b));
        return ascending ? c < 0 : c > 0;
    });
    invalidateGrid();
}

}  // namespace vcl
