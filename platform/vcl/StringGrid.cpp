#include "platform/vcl/StringGrid.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QStringView>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <algorithm>

#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Fields.h"

namespace vcl {

// Marks who changes the editor's text while it lasts (see EditorChange).
class TStringGrid::EditorChangeScope {
public:
    EditorChangeScope(TStringGrid* grid, EditorChange change)
        : grid_(grid), previous_(grid->editorChange_) {
        grid->editorChange_ = change;
    }
    ~EditorChangeScope() { grid_->editorChange_ = previous_; }
    EditorChangeScope(const EditorChangeScope&) = delete;
    EditorChangeScope& operator=(const EditorChangeScope&) = delete;

private:
    TStringGrid* grid_;
    EditorChange previous_;
};

// The cell editor: a frameless edit box over the current cell whose keys the grid
// sees first (see eventFilter).
class TStringGrid::Editor : public QLineEdit {
public:
    explicit Editor(TStringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) {
        setObjectName(QStringLiteral("InplaceEditor"));
        // The grid places the caret itself (typing into a cell, F2, Enter moving on).
        setAutoSelect(this, false);
        setFrame(false);
        hide();
        installEventFilter(grid);
        connect(this, &QLineEdit::textEdited, this,
                [this](const QString& t) { grid_->editorEdited(t); });
        // A change is told (textEdited) before its new text, caret and selection are: the
        // view noted here is still the one before it.
        connect(this, &QLineEdit::textChanged, this, [this] { grid_->noteEditorView(); });
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { grid_->noteEditorView(); });
        connect(this, &QLineEdit::selectionChanged, this, [this] { grid_->noteEditorView(); });
    }
    int editCol = -1, editRow = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        {
            const EditorChangeScope keyed(grid_, EditorChange::Keyed);
            QLineEdit::keyPressEvent(event);
        }
        // Passed up to the grid (and on to the window), which must not hand it back.
        if (!event->isAccepted()) grid_->passedUp_ = event;
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        const EditorChangeScope keyed(grid_, EditorChange::Keyed);
        QLineEdit::inputMethodEvent(event);
    }

private:
    TStringGrid* grid_;
};

namespace {
constexpr int kDragThreshold = 4;
constexpr int kSizeMargin = 3;

// The text a paste types: a cell is one line, so the text ends at its first line break
// (a cell copied from a spreadsheet brings one at its end).
QString firstLineOf(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) return text.left(i);
    return text;
}

bool isPasteKey(const QKeyEvent* ke) {
    return ke->matches(QKeySequence::Paste) ||
           (ke->key() == Qt::Key_Insert && ke->modifiers() == Qt::ShiftModifier);
}

// What the key handlers show while a text is typed in: counted, so that a character
// swallowed with a message is told from one swallowed without a word, and each message
// shown once however many of the characters bring it up. Questions are always asked.
class TypedTextMessages final : public MessageSink {
public:
    explicit TypedTextMessages(MessageSink& next) : next_(next) {}
    int count = 0;
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override {
        ++count;
        if (buttons == MsgButtons::Ok) {
            if (std::find(said_.begin(), said_.end(), text) != said_.end()) return MsgAnswer::Ok;
            said_.push_back(text);
        }
        return next_.show(title, text, buttons);
    }
    // Shown after the typing: it refuses nothing.
    void showLater(const std::string& title, const std::string& text) override {
        next_.showLater(title, text);
    }

private:
    MessageSink& next_;
    std::vector<std::string> said_;
};

// The editor lays its whole text out again after every change, which would make a text
// typed in character by character cost the square of its length. While it is typed in,
// the editor shows nothing (and lays out nothing); its text, caret and selection, which
// the key handlers read, are the same.
class UnshownWhileTyping {
public:
    explicit UnshownWhileTyping(QLineEdit* editor)
        : editor_(editor),
          mode_(editor->echoMode()),
          hints_(editor->inputMethodHints()),
          inputMethod_(editor->testAttribute(Qt::WA_InputMethodEnabled)) {
        editor_->setEchoMode(QLineEdit::NoEcho);
    }
    ~UnshownWhileTyping() {
        editor_->setEchoMode(mode_);
        // The echo mode brings its own input-method hints; the cell's are put back.
        editor_->setInputMethodHints(hints_);
        editor_->setAttribute(Qt::WA_InputMethodEnabled, inputMethod_);
    }
    UnshownWhileTyping(const UnshownWhileTyping&) = delete;
    UnshownWhileTyping& operator=(const UnshownWhileTyping&) = delete;

private:
    QLineEdit* editor_;
    QLineEdit::EchoMode mode_;
    Qt::InputMethodHints hints_;
    bool inputMethod_;
};

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    fixedColor_ = palette().color(QPalette::Button);
    cellColor_ = palette().color(QPalette::Base);
    colWidths_.assign(size_t(colCount_), defaultColWidth_);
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
    if (editorShown_ && editor_->editRow >= rows) hideEditor(true);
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
    return size_t(col) < cells.size() ? cells[size_t(col)] : std::string();
}

void TStringGrid::setCell(int col, int row, const std::string& text) {
    if (!validCell(col, row)) return;
    auto& cells = rowAt(row).cells;
    if (size_t(col) >= cells.size()) {
        if (text.empty()) return;
        cells.resize(size_t(colCount_));
    }
    cells[size_t(col)] = text;
    if (editorShown_ && editor_->editCol == col && editor_->editRow == row)
        editor_->setText(QString::fromStdString(text));
    if (row < fixedRows_ || (row >= topRow_ && row <= topRow_ + 200)) invalidateCell(col, row);
}

std::vector<std::string> TStringGrid::rowCells(int row) const {
    std::vector<std::string> out;
    if (row < 0 || row >= rowCount()) return out;
    out = rowAt(row).cells;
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
    rowAt(row).cells = std::move(cells);
    rowCellsSet(row);
}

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
    r.resize(size_t(colCount_));
    if (editorShown_ && editor_->editRow == row)
        editor_->setText(QString::fromStdString(r[size_t(editor_->editCol)]));
    invalidateRow(row);
}

int TStringGrid::colWidth(int col) const {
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
    if (size_t(col) >= o.size()) o.resize(size_t(colCount_));
    o[size_t(col)] = value;
}

void TStringGrid::clearCells(int fromCol, int fromRow) {
    for (int r = std::max(fromRow, 0); r < rowCount(); ++r) {
        auto& cells = rowAt(r).cells;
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
    const bool editingOff = (options_ & goEditing) && !(options & goEditing);
    options_ = options;
    if (editingOff || (options_ & goRowSelect)) hideEditor(true);
    if ((options_ & goAlwaysShowEditor) && (options_ & goEditing) && hasFocus()) showEditor(false);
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
        col = row = -1;
        return false;
    }
    return true;
}

int TStringGrid::maxTopRow() const {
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
    syncingBars_ = true;
    const int maxTop = maxTopRow();
    const int maxLeft = maxLeftCol();
    if (topRow_ > maxTop) topRow_ = maxTop;
    if (leftCol_ > maxLeft) leftCol_ = maxLeft;
    topRow_ = std::max(topRow_, fixedRows_);
    leftCol_ = std::max(leftCol_, fixedCols_);
    verticalScrollBar()->setRange(fixedRows_, maxTop);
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
    if (!positionQueued_ && (editorShown_ || !placed_.empty() || (combo_ && combo_->isVisible()))) {
        positionQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            positionQueued_ = false;
            positionEditor();
            positionPlaced();
        });
    }
}

void TStringGrid::setTopRow(int row) {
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
            for (int r = row; r >= fixedRows_; --r) {
                if (!isRowVisible(r)) continue;
                used += rowHeight(r) + lineWidth_;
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
        if (row_ < 0 || col_ < 0) row_ = col_ = anchorRow_ = anchorCol_ = -1;
    }
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount() - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
}

// ---------------------------------------------------------------- current cell

bool TStringGrid::moveCurrent(int col, int row, bool extend, bool byUser) {
    if (row < fixedRows_ || row >= rowCount() || col < fixedCols_ || col >= colCount_) return false;
    if (!isRowVisible(row) || !isColVisible(col)) return false;
    bool can = true;
    if (onSelectCell) onSelectCell(col, row, can);
    if (!can) return false;
    const bool otherCell = col != col_ || row != row_;
    if (otherCell && editorShown_) hideEditor(true);
    if (otherCell && combo_ && combo_->isVisible()) combo_->hide();
    row_ = row;
    col_ = col;
    if (!extend || !(options_ & goRangeSelect)) {
        anchorRow_ = row;
        anchorCol_ = col;
    }
    ensureVisible(col, row);
    invalidateGrid();
    if ((options_ & goAlwaysShowEditor) && (options_ & goEditing) && insideGrid_) showEditor(true);
    (void)byUser;
    return true;
}

bool TStringGrid::setCurrent(int col, int row) { return moveCurrent(col, row, false, false); }

void TStringGrid::clearCurrentCell() {
    hideEditor(true);
    row_ = col_ = anchorRow_ = anchorCol_ = -1;
    invalidateGrid();
}

GridRect TStringGrid::selection() const {
    if (!hasCurrentCell()) return {};
    GridRect r{std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
               std::max(row_, anchorRow_)};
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
    if (!moveCurrent(rect.left, rect.top, false, false)) return;
    anchorCol_ = std::clamp(rect.right, fixedCols_, colCount_ - 1);
    anchorRow_ = std::clamp(rect.bottom, fixedRows_, rowCount() - 1);
    invalidateGrid();
}

int TStringGrid::nextVisibleRow(int row, int step) const {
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
    if (defaultDrawing_ && (state & gdFocused) && !editorShown_ && !(options_ & goRowSelect)) {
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

// ---------------------------------------------------------------- rows and columns

void TStringGrid::moveRow(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to) return;
    hideEditor(true);
    Row moving = std::move(rows_[size_t(from)]);
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, std::move(moving));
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
    structureChanged();
}

void TStringGrid::moveColumn(int from, int to) {
    if (from < 0 || from >= colCount_ || to < 0 || to >= colCount_ || from == to) return;
    hideEditor(true);
    auto moveIn = [&](auto& v) {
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
    index = std::clamp(index, 0, rowCount());
    hideEditor(true);
    rows_.insert(rows_.begin() + index, Row{{}, {}, defaultRowHeight_});
    structureChanged();
}

void TStringGrid::deleteRow(int index) {
    if (index < 0 || index >= rowCount()) return;
    hideEditor(true);
    rows_.erase(rows_.begin() + index);
    clampCurrent();
    structureChanged();
}

void TStringGrid::keepRows(const std::vector<bool>& keep) {
    hideEditor(true);
    size_t kept = 0;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (r >= keep.size() || keep[r]) {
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
    auto textOf = [col](const Row& r) -> std::string_view {
        return size_t(col) < r.cells.size() ? std::string_view(r.cells[size_t(col)])
                                            : std::string_view();
    };
    std::stable_sort(rows_.begin() + fixedRows_, rows_.end(), [&](const Row& a, const Row& b) {
        const int c = gbk::compareBytes(textOf(a), textOf(b));
        return ascending ? c < 0 : c > 0;
    });
    invalidateGrid();
}

// ---------------------------------------------------------------- editor

QLineEdit* TStringGrid::editor() const { return editor_; }

bool TStringGrid::editorMode() const { return editorShown_; }

void TStringGrid::setEditorMode(bool on) {
    if (on)
        showEditor(true);
    else
        hideEditor(true);
}

bool TStringGrid::canEditCurrent() const {
    return (options_ & goEditing) && !(options_ & goRowSelect) && hasCurrentCell() &&
           isColVisible(col_) && isRowVisible(row_);
}

void TStringGrid::showEditor(bool selectAll) {
    if (!canEditCurrent()) return;
    if (!editor_) {
        editor_ = new Editor(this);
        setEditorInputMethod(editorIme_);
    }
    editor_->setFont(font());
    if (!editorShown_ || editor_->editCol != col_ || editor_->editRow != row_) {
        editor_->editCol = col_;
        editor_->editRow = row_;
        editorOriginal_ = cellText(col_, row_);
        editor_->setText(editorOriginal_);
    }
    editorShown_ = true;
    positionEditor();
    editor_->show();
    if (insideGrid_ || hasFocus()) editor_->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        editor_->selectAll();
    else
        editor_->setCursorPosition(int(editor_->text().size()));
    invalidateGrid();
}

void TStringGrid::hideEditor(bool commit) {
    if (!editorShown_) return;
    if (!commit && editor_->text() != editorOriginal_)
        setEditText(editor_->editCol, editor_->editRow, editorOriginal_);
    editorShown_ = false;
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    invalidateGrid();
}

void TStringGrid::positionEditor() {
    if (!editorShown_ || !editor_) return;
    const QRect r = cellRect(editor_->editCol, editor_->editRow);
    if (r.isEmpty()) {
        editor_->setGeometry(-1000, -1000, 10, 10);
        return;
    }
    editor_->setGeometry(r);
}

void TStringGrid::positionPlaced() {
    for (auto it = placed_.begin(); it != placed_.end();) {
        if (!it->widget) {
            it = placed_.erase(it);
            continue;
        }
        const QRect r = cellRect(it->col, it->row);
        if (r.isEmpty())
            it->widget->hide();
        else
            it->widget->setGeometry(r);
        ++it;
    }
    if (combo_ && combo_->isVisible()) {
        const QRect r =
            cellRect(combo_->property("gridCol").toInt(), combo_->property("gridRow").toInt());
        if (r.isEmpty())
            combo_->hide();
        else
            combo_->setGeometry(r.x(), r.y(), std::max(r.width(), 60),
                                std::max(r.height(), combo_->sizeHint().height()));
    }
}

void TStringGrid::editorTextChanged(const QString& text) {
    if (!editorShown_) return;
    const int c = editor_->editCol, r = editor_->editRow;
    if (!validCell(c, r)) return;
    auto& cells = rowAt(r).cells;
    if (size_t(c) >= cells.size()) cells.resize(size_t(colCount_));
    cells[size_t(c)] = text.toStdString();
    if (onSetEditText) onSetEditText(c, r, text);
}

void TStringGrid::setEditText(int col, int row, const QString& value) {
    if (!validCell(col, row)) return;
    auto& cells = rowAt(row).cells;
    if (size_t(col) >= cells.size()) cells.resize(size_t(colCount_));
    cells[size_t(col)] = value.toStdString();
    if (editorShown_ && editor_->editCol == col && editor_->editRow == row &&
        editor_->text() != value)
        editor_->setText(value);
    invalidateCell(col, row);
    if (onSetEditText) onSetEditText(col, row, value);
}

void TStringGrid::editorEdited(const QString& text) {
    switch (editorChange_) {
        case EditorChange::Keyed:
            editorTextChanged(text);
            return;
        case EditorChange::Typed:
            return;  // what is typed in reaches the cell once, when it is all in
        case EditorChange::Foreign:
            typeChangeWithoutKey(text);
            return;
    }
}

void TStringGrid::noteEditorView() {
    if (!editor_) return;
    editorView_.text = editor_->text();
    editorView_.cursor = editor_->cursorPosition();
    editorView_.selStart = editor_->selectionStart();
    editorView_.selLength = int(editor_->selectionLength());
}

void TStringGrid::restoreEditorView(const EditorView& view) {
    editor_->setText(view.text);
    if (view.selStart < 0 || view.selLength <= 0)
        editor_->setCursorPosition(view.cursor);
    else if (view.cursor == view.selStart)
        editor_->setSelection(view.selStart + view.selLength, -view.selLength);
    else
        editor_->setSelection(view.selStart, view.selLength);
}

void TStringGrid::typeChangeWithoutKey(const QString& now) {
    if (!editorShown_) return;
    const EditorView before = editorView_;
    const QString& was = before.text;
    if (now == was) return;
    // Where the change lies: over the selection or at the caret, as a paste or a drop puts
    // it; otherwise (an undo from the menu) the stretch where the two texts differ.
    const bool selected = before.selStart >= 0 && before.selLength > 0;
    qsizetype from = selected ? before.selStart : before.cursor;
    qsizetype to = selected ? before.selStart + before.selLength : before.cursor;
    const QStringView nowView(now), wasView(was);
    const bool atSelection = from <= to && to <= was.size() &&
                             now.size() >= from + (was.size() - to) &&
                             nowView.first(from) == wasView.first(from) &&
                             nowView.last(was.size() - to) == wasView.last(was.size() - to);
    if (!atSelection) {
        const qsizetype shorter = std::min(was.size(), now.size());
        from = 0;
        while (from < shorter && was[from] == now[from]) ++from;
        qsizetype tail = 0;
        while (tail < shorter - from && was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        to = was.size() - tail;
    }
    const QString put = now.mid(from, now.size() - from - (was.size() - to));
    {
        // Back to the text before, the replaced stretch selected as typing over it finds it.
        const EditorChangeScope typed(this, EditorChange::Typed);
        restoreEditorView({was, int(to), int(from), int(to - from)});
    }
    if (put.isEmpty())
        deleteAsTyped();
    else
        typeIntoEditor(put, TypingMode::Paste);
}

void TStringGrid::deleteAsTyped() {
    const int c = editor_->editCol, r = editor_->editRow;
    int vk = VK_DELETE;
    if (!runKeyDown(vk, 0) || vk != VK_DELETE) return;
    if (!editorShown_ || editor_->editCol != c || editor_->editRow != r) return;
    {
        const EditorChangeScope typed(this, EditorChange::Typed);
        editor_->del();
    }
    editorTextChanged(editor_->text());
}

bool TStringGrid::typeIntoEditor(const QString& text, TypingMode mode) {
    if (!editorShown_) return false;
    QString typed = mode == TypingMode::Paste ? firstLineOf(text) : text;
    // What is past the editor's length could not be typed either.
    if (typed.size() > editor_->maxLength()) {
        typed.truncate(editor_->maxLength());
        if (!typed.isEmpty() && typed.back().isHighSurrogate()) typed.chop(1);
    }
    if (typed.isEmpty()) return false;
    const int c = editor_->editCol, r = editor_->editRow;
    noteEditorView();
    const EditorView before = editorView_;
    const std::vector<std::string> rowBefore = rowCells(r);
    const auto stillHere = [&] {
        return editorShown_ && editor_->editCol == c && editor_->editRow == r;
    };
    if (!onKeyPress) {
        {
            const EditorChangeScope whole(this, EditorChange::Typed);
            editor_->insert(typed);
        }
        if (editor_->text() != before.text) editorTextChanged(editor_->text());
        return true;
    }
    TypedTextMessages messages(messageSink());
    const ScopedMessageSink watching(messages);
    bool refused = false;
    {
        const EditorChangeScope byChar(this, EditorChange::Typed);
        const UnshownWhileTyping unshown(editor_);
        for (const char32_t typedChar : typed.toUcs4()) {
            char32_t ch = typedChar;
            const int said = messages.count;
            onKeyPress(ch);
            // A handler that closed the editor or moved it has ended the typing.
            if (!stillHere()) return false;
            if (ch == 0) {
                if (mode == TypingMode::Paste && messages.count != said) {
                    refused = true;
                    break;
                }
                continue;
            }
            if (ch == 8)
                editor_->backspace();
            else
                editor_->insert(QString::fromUcs4(&ch, 1));
        }
    }
    if (refused) {
        {
            const EditorChangeScope back(this, EditorChange::Typed);
            restoreEditorView(before);
        }
        // The row keeps its cells: what the handlers wrote on the way (a change mark, the
        // other side of an amount) goes back, and the cell itself through setEditText, as
        // the window may have heard of it (a calculated amount).
        const std::vector<std::string> rowNow = rowCells(r);
        for (int k = 0; k < int(rowNow.size()) && k < int(rowBefore.size()); ++k)
            if (k != c && rowNow[size_t(k)] != rowBefore[size_t(k)])
                setCell(k, r, rowBefore[size_t(k)]);
        if (cell(c, r) != rowBefore[size_t(c)])
            setEditText(c, r, QString::fromStdString(rowBefore[size_t(c)]));
        return false;
    }
    if (editor_->text() != before.text) editorTextChanged(editor_->text());
    return true;
}

void TStringGrid::typeInputMethodCommit(const QInputMethodEvent* ie) {
    // Composed characters are typed one by one, each seeing those before it in the editor.
    if (ie->replacementLength() > 0) {
        const int length = int(editor_->text().size());
        const int at = std::clamp(editor_->cursorPosition() + ie->replacementStart(), 0, length);
        editor_->setSelection(at, std::min(ie->replacementLength(), length - at));
    }
    typeIntoEditor(ie->commitString(), TypingMode::Compose);
    if (!editorShown_) return;
    // The composition shown (or ended) is the editor's own; a selection left standing
    // must not be taken by it for the text typed over it.
    editor_->deselect();
    QInputMethodEvent rest(ie->preeditString(), ie->attributes());
    QCoreApplication::sendEvent(editor_, &rest);
}

void TStringGrid::setEditorInputMethod(bool chineseAllowed) {
    editorIme_ = chineseAllowed;
    if (!editor_) return;
    if (chineseAllowed)
        setChineseAllowed(editor_);
    else
        setLatinOnly(editor_);
}

int TStringGrid::editorSelStart() const {
    if (!editorShown_) return 0;
    return editStateOf(editor_).selStart;
}

int TStringGrid::editorSelLength() const {
    if (!editorShown_) return 0;
    return editStateOf(editor_).selLength;
}

QComboBox* TStringGrid::dropComboOverCell(int col, int row, const QStringList& items,
                                          bool editable) {
    if (!combo_) {
        combo_ = new QComboBox(viewport());
        combo_->setObjectName(QStringLiteral("CellCombo"));
        connect(combo_, &QComboBox::activated, this, [this](int index) {
            const int c = combo_->property("gridCol").toInt();
            const int r = combo_->property("gridRow").toInt();
            const QString text = combo_->itemText(index);
            combo_->hide();
            setEditText(c, r, text);
            setFocus(Qt::OtherFocusReason);
        });
    }
    hideEditor(true);
    combo_->clear();
    combo_->addItems(items);
    combo_->setEditable(editable);
    combo_->setProperty("gridCol", col);
    combo_->setProperty("gridRow", row);
    const int index = items.indexOf(cellText(col, row));
    combo_->setCurrentIndex(index);
    if (editable) combo_->setEditText(cellText(col, row));
    ensureVisible(col, row);
    combo_->show();
    positionPlaced();
    combo_->setFocus(Qt::OtherFocusReason);
    return combo_;
}

void TStringGrid::placeOverCell(QWidget* widget, int col, int row) {
    if (widget->parentWidget() != viewport()) widget->setParent(viewport());
    auto it = std::find_if(placed_.begin(), placed_.end(),
                           [&](const Placed& p) { return p.widget == widget; });
    if (it == placed_.end()) {
        placed_.push_back({widget, col, row});
        connect(widget, &QObject::destroyed, this, [this, widget] {
            placed_.erase(std::remove_if(placed_.begin(), placed_.end(),
                                         [&](const Placed& p) { return p.widget == widget; }),
                          placed_.end());
        });
    } else {
        it->col = col;
        it->row = row;
    }
    widget->show();
    positionPlaced();
}

// ---------------------------------------------------------------- keys

bool TStringGrid::runKeyDown(int& vk, ShiftState shift) {
    if (vk != 0 && onKeyDown) onKeyDown(vk, shift);
    return vk != 0;
}

void TStringGrid::doGridKey(int key, ShiftState shift) {
    const bool extend =
        (shift & ssShift) && (options_ & goRangeSelect) && !(options_ & goRowSelect);
    int c = col_, r = row_;
    if (!hasCurrentCell()) {
        // From "no current cell", a move key enters the first body cell.
        switch (key) {
            case VK_UP:
            case VK_DOWN:
            case VK_LEFT:
            case VK_RIGHT:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_HOME:
            case VK_END:
                if (moveCurrent(firstBodyCol(), firstBodyRow(), false, true) && onClick) onClick();
                return;
            default:
                break;
        }
    }
    switch (key) {
        case VK_UP:
            r = nextVisibleRow(r, -1);
            break;
        case VK_DOWN:
            r = nextVisibleRow(r, 1);
            break;
        case VK_LEFT:
            if (options_ & goRowSelect) {
                setLeftCol(nextVisibleCol(leftCol_, -1));
                return;
            }
            c = nextVisibleCol(c, -1);
            break;
        case VK_RIGHT:
            if (options_ & goRowSelect) {
                setLeftCol(nextVisibleCol(leftCol_, 1));
                return;
            }
            c = nextVisibleCol(c, 1);
            break;
        case VK_PRIOR:
            for (int i = std::max(1, visibleRowCount()); i > 0; --i) r = nextVisibleRow(r, -1);
            break;
        case VK_NEXT:
            for (int i = std::max(1, visibleRowCount()); i > 0; --i) r = nextVisibleRow(r, 1);
            break;
        case VK_HOME:
            if (shift & ssCtrl) r = firstBodyRow();
            c = firstBodyCol();
            break;
        case VK_END:
            if (shift & ssCtrl)
                for (int x = rowCount() - 1; x >= fixedRows_; --x)
                    if (isRowVisible(x)) {
                        r = x;
                        break;
                    }
            for (int x = colCount_ - 1; x >= fixedCols_; --x)
                if (isColVisible(x)) {
                    c = x;
                    break;
                }
            break;
        case VK_TAB:
            if (!(options_ & goTabs)) {
                leaveByTab(!(shift & ssShift));
                return;
            }
            if (shift & ssShift)
                nextCellLeft(c, r);
            else
                nextCellRight(c, r);
            if (moveCurrent(c, r, false, true) && onClick) onClick();
            return;
        case VK_F2:
            if (canEditCurrent()) showEditor(false);
            return;
        case VK_ESCAPE:
            if (editorShown_) {
                hideEditor(false);
                if ((options_ & goAlwaysShowEditor) && insideGrid_) showEditor(true);
            }
            return;
        default:
            return;
    }
    if (c == col_ && r == row_) {
        if (!extend && (anchorCol_ != c || anchorRow_ != r)) {
            anchorCol_ = c;
            anchorRow_ = r;
            invalidateGrid();
        }
        return;
    }
    if (moveCurrent(c, r, extend, true) && onClick) onClick();
}

void TStringGrid::keyPressEvent(QKeyEvent* ke) {
    if (ke == passedUp_) {
        // A key the editor had and left (a function key no handler took): it goes on to
        // the window rather than back into the editor.
        passedUp_ = nullptr;
        ke->ignore();
        return;
    }
    if (editorShown_ && editor_->isVisible()) {
        // Keys sent to the grid while its editor is open belong to the editor; one it
        // leaves has already gone on from there to the window.
        QCoreApplication::sendEvent(editor_, ke);
        ke->accept();
        return;
    }
    int vk = virtualKeyOf(ke);
    const ShiftState shift = shiftStateOf(ke->modifiers());
    const bool downKept = runKeyDown(vk, shift);
    const char32_t typed = keyCharOf(ke);
    // A character typed on a cell opens the editor, which receives it (its key-press
    // handler then sees the editor's caret and selection).
    if (typed != 0 && typed != 13 && typed != 27 && typed != 9 && (typed >= 32 || typed == 8) &&
        !(shift & ssCtrl) && canEditCurrent()) {
        showEditor(true);
        if (editorShown_) {
            const EditorChangeScope keyed(this, EditorChange::Keyed);
            char32_t ch = typed;
            if (onKeyPress) onKeyPress(ch);
            if (ch == 0) return;
            if (ch == 8) {
                editor_->backspace();
            } else {
                editor_->insert(QString::fromUcs4(&ch, 1));
            }
            editorTextChanged(editor_->text());
            return;
        }
    }
    if (downKept && vk != 0 && vk != VK_RETURN) doGridKey(vk, shift);
    if (typed != 0) {
        char32_t ch = typed;
        if (onKeyPress) onKeyPress(ch);
        if (ch == 13) {
            if (enterAction_ == EnterAction::ToggleEditor && canEditCurrent() &&
                !(options_ & goAlwaysShowEditor))
                showEditor(true);
            else if (enterAction_ == EnterAction::NextCell) {
                int c = col_, r = row_;
                if (hasCurrentCell() && nextCellRight(c, r) && moveCurrent(c, r, false, true) &&
                    onClick)
                    onClick();
            }
        }
    }
    ke->accept();
}

void TStringGrid::keyReleaseEvent(QKeyEvent* ke) {
    if (ke->isAutoRepeat()) return;
    if (editorShown_ && editor_->isVisible()) {
        QCoreApplication::sendEvent(editor_, ke);
        return;
    }
    int vk = virtualKeyOf(ke);
    if (vk != 0 && onKeyUp) onKeyUp(vk, shiftStateOf(ke->modifiers()));
    ke->accept();
}

bool TStringGrid::editorKeyPress(QKeyEvent* ke) {
    int vk = virtualKeyOf(ke);
    const ShiftState shift = shiftStateOf(ke->modifiers());
    const int caret = editor_->cursorPosition();
    const int len = int(editor_->text().size());
    const bool noSel = !editor_->hasSelectedText();
    bool toGrid = false;
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_ESCAPE:
            toGrid = true;
            break;
        case VK_LEFT:
        case VK_HOME:
            toGrid = (shift & ssCtrl) || (noSel && caret == 0);
            break;
        case VK_RIGHT:
        case VK_END:
            toGrid = (shift & ssCtrl) || (noSel && caret == len);
            break;
        case VK_TAB:
            toGrid = !(shift & ssAlt);
            break;
        case VK_DELETE:
            toGrid = (shift & ssCtrl) != 0;
            break;
        case VK_INSERT:
            toGrid = shift == 0;
            break;
        default:
            break;
    }
    if (toGrid) {
        if (runKeyDown(vk, shift)) doGridKey(vk, shift);
        if (const char32_t typed = keyCharOf(ke); typed != 0 && onKeyPress) {
            char32_t ch = typed;
            onKeyPress(ch);
        }
        return true;
    }
    const int pressed = vk;
    runKeyDown(vk, shift);
    const char32_t typed = keyCharOf(ke);
    if (typed != 0) {
        char32_t ch = typed;
        if (onKeyPress) onKeyPress(ch);
        if (ch == 0) return true;
        if (ch == 13) {
            if (enterAction_ == EnterAction::NextCell) {
                int c = col_, r = row_;
                if (nextCellRight(c, r) && moveCurrent(c, r, false, true) && onClick) onClick();
            } else if (enterAction_ == EnterAction::ToggleEditor &&
                       !(options_ & goAlwaysShowEditor)) {
                hideEditor(true);
            }
            return true;
        }
        if (!editorShown_) return true;  // a handler closed the editor
        if (ch != typed) {
            if (ch == 8)
                editor_->backspace();
            else
                editor_->insert(QString::fromUcs4(&ch, 1));
            editorTextChanged(editor_->text());
            return true;
        }
        if (isPasteKey(ke)) {
            typeIntoEditor(QGuiApplication::clipboard()->text(), TypingMode::Paste);
            return true;
        }
        return false;
    }
    // A key the key-down handler swallowed (0) or turned into another (Delete into Enter)
    // is not the editor's any more: it must not delete or move the caret.
    if (vk != pressed) return true;
    if (isPasteKey(ke)) {  // Shift+Insert, which types no character
        if (editorShown_) typeIntoEditor(QGuiApplication::clipboard()->text(), TypingMode::Paste);
        return true;
    }
    return false;
}

bool TStringGrid::editorKeyRelease(QKeyEvent* ke) {
    if (ke->isAutoRepeat()) return false;
    int vk = virtualKeyOf(ke);
    if (vk != 0 && onKeyUp) onKeyUp(vk, shiftStateOf(ke->modifiers()));
    return vk == 0 && virtualKeyOf(ke) != 0;
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (editor_ && watched == editor_) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                passedUp_ = nullptr;
                const EditorChangeScope keyed(this, EditorChange::Keyed);
                return editorKeyPress(static_cast<QKeyEvent*>(event));
            }
            case QEvent::KeyRelease:
                return editorKeyRelease(static_cast<QKeyEvent*>(event));
            case QEvent::ShortcutOverride: {
                // Keys the grid handles must not be taken as shortcuts of the window.
                auto* ke = static_cast<QKeyEvent*>(event);
                if (ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Return ||
                    ke->key() == Qt::Key_Enter) {
                    ke->accept();
                    return true;
                }
                return false;
            }
            case QEvent::InputMethod: {
                auto* ie = static_cast<QInputMethodEvent*>(event);
                if (!onKeyPress || ie->commitString().isEmpty() || !editorShown_) return false;
                typeInputMethodCommit(ie);
                return true;
            }
            case QEvent::MouseButtonDblClick:
                // A double click on the cell editor is a double click on the grid, as the
                // classic in-place editor passed it on; the editor still selects its word.
                if (onDblClick) onDblClick();
                return false;
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                    return false;
                QWidget* now = QApplication::focusWidget();
                const bool inside = now && (now == this || isAncestorOf(now));
                if (inside != insideGrid_) {
                    insideGrid_ = inside;
                    if (inside && onEnter) onEnter();
                    if (!inside && onExit) onExit();
                    invalidateGrid();
                }
                return false;
            }
            default:
                return false;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TStringGrid::leaveByTab(bool forward) {
    // The chain is walked from the grid itself: its editor and scroll bars are part of
    // the grid, not the next control.
    QWidget* w = this;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this) return;
        if (isAncestorOf(w) || w->isWindow()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window()) &&
            w->window() == window())
            break;
    }
    w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TStringGrid::focusNextPrevChild(bool next) {
    // With Tab moving between cells the grid keeps the Tab key.
    if (options_ & goTabs) return false;
    leaveByTab(next);
    return true;
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    const auto reason = event->reason();
    if (!insideGrid_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        insideGrid_ = true;
        if (onEnter) onEnter();
    }
    insideGrid_ = true;
    if ((options_ & goAlwaysShowEditor) && canEditCurrent()) showEditor(true);
    invalidateGrid();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    const auto reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    QWidget* now = QApplication::focusWidget();
    const bool inside = now && (now == this || isAncestorOf(now));
    if (!inside && insideGrid_) {
        insideGrid_ = false;
        if (onExit) onExit();
    }
    invalidateGrid();
}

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
            return !ours;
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
    if (!hasFocus() && !insideGrid_) setFocus(Qt::MouseFocusReason);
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
