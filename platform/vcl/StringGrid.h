#pragma once
// The string grid every window of the program uses: cells of text addressed as
// (column, row) from 0, fixed rows and columns that do not scroll, hidden columns
// (width 0 or -1) and rows (height 0), a cell editor, key handlers in the order
// KeyDown -> KeyPress -> KeyUp (also for keys typed into the editor), a veto on moving
// to a cell, row and column dragging that moves the data, rectangle selection and
// owner drawing. Only what is on screen is painted, so long and wide grids cost what
// is visible.
//
// Tab leaves the grid for the window's next control, Shift+Tab for the previous one, unless the
// grid takes Tab between its cells (goTabs): Tab then walks the cells the window lets it enter
// (onSelectCell) in reading order, and goes on to the next control from the last of them (to the
// previous one from the first, backwards); Ctrl+Tab and Ctrl+Shift+Tab leave from any cell, also
// from the cell editor or a list laid over a cell. Ctrl+Tab lets the keyboard out of every grid:
// one that leaves Tab to the window is left by Ctrl+Tab and Ctrl+Shift+Tab as by Tab and
// Shift+Tab, before its handlers hear of them, but where a page control around it turns its page
// with them (the grid then leaves them to it). Shift+Tab passes on wherever Tab does: a modifier
// key is told to the key-down handler only with the key it modifies. Tab moves and types nothing:
// the key-press handlers hear no character of it. The keyboard coming into the grid while its
// cursor's row is hidden (a search showing only what matches) brings the cursor to the nearest row
// shown, where what is typed lands; by a click, only where the click chose no cell.
//
// A grid that always shows its editor opens it on the cell the cursor comes to, by a move (the
// keys, Tab, Enter), by the keyboard coming into the grid or by editing switched on while the grid
// has the keyboard, with the cell's text selected: a figure typed there replaces the one shown.
//
// What reaches the editor other than by a key is held to the rules of typing. A paste
// (the editor's menu, Ctrl+V, Shift+Insert, a middle click), a drop, text composed by an
// input method and text inserted by code are typed: character by character through the
// KeyPress handler, each seeing the caret and selection typing would leave; a paste up
// to its first line break. A character the handler swallows with a message refuses the
// whole paste: the message is shown once and the row keeps its cells. One it swallows
// without a word is left out, as typing leaves it out. A cut or delete that no key made
// is put to the KeyDown handler as the Delete key. What is kept reaches the cell and
// onSetEditText once, as a typed change does. Ctrl+V is a key first: KeyDown, then
// KeyPress sees character 22, and a handler that swallows it has stopped the paste.
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractScrollArea>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/StringGrid.h"
#include "platform/vcl/Keys.h"

class QComboBox;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QPainter;

namespace vcl {

enum GridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using GridOptions = unsigned;
constexpr GridOptions kDefaultGridOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

enum GridDrawFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using GridDrawState = unsigned;

// A block of cells, inclusive; all -1 when there is no current cell.
struct GridRect {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const GridRect&) const = default;
};

// What Enter does in the grid itself (the window's key handlers run first).
enum class EnterAction {
    ToggleEditor,  // opens or closes the cell editor (the classic grid's own behaviour)
    NextCell,      // moves to the next visible cell to the right, then to the next row
    None,
};

class TStringGrid : public QAbstractScrollArea, public IStringGrid {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // --- Size and cells (IStringGrid) ---
    int rowCount() const override { return int(rows_.size()); }
    int colCount() const override { return colCount_; }
    int fixedRows() const override { return fixedRows_; }
    int fixedCols() const override { return fixedCols_; }
    void setRowCount(int rows) override;
    void setColCount(int cols);
    void setFixedRows(int rows);
    void setFixedCols(int cols);
    std::string cell(int col, int row) const override;
    void setCell(int col, int row, const std::string& text) override;
    std::vector<std::string> rowCells(int row) const override;
    void setRowCells(int row, const std::vector<std::string>& cells) override;
    void moveRowCells(int row, std::vector<std::string>&& cells) override;
    std::vector<std::vector<std::string>> takeRowCells(int fromRow) override;
    int colWidth(int col) const override;
    QString cellText(int col, int row) const { return QString::fromStdString(cell(col, row)); }
    void setCellText(int col, int row, const QString& text) {
        setCell(col, row, text.toStdString());
    }
    // Data attached to a cell; it moves with its row (and column).
    QVariant cellObject(int col, int row) const;
    void setCellObject(int col, int row, const QVariant& value);
    // Empties every cell of the rows from `fromRow` on (columns from `fromCol`).
    void clearCells(int fromCol = 0, int fromRow = 0);

    // --- Geometry ---
    void setColWidth(int col, int width);  // 0 or -1 hides the column
    int defaultColWidth() const { return defaultColWidth_; }
    void setDefaultColWidth(int width);  // every column takes it
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);  // 0 hides the row
    int defaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int height);  // every row takes it
    bool isColVisible(int col) const { return colWidth(col) > 0; }
    bool isRowVisible(int row) const { return rowHeight(row) > 0; }
    int gridLineWidth() const { return lineWidth_; }
    void setGridLineWidth(int width);

    // --- Options ---
    GridOptions options() const { return options_; }
    void setOptions(GridOptions options);
    void setOption(GridOption option, bool on);
    bool hasOption(GridOption option) const { return (options_ & option) != 0; }
    EnterAction enterAction() const { return enterAction_; }
    void setEnterAction(EnterAction action) { enterAction_ = action; }
    // When false, onDrawCell paints the whole cell itself.
    bool defaultDrawing() const { return defaultDrawing_; }
    void setDefaultDrawing(bool on);
    QColor fixedColor() const { return fixedColor_; }
    void setFixedColor(const QColor& c);
    QColor cellColor() const { return cellColor_; }
    void setCellColor(const QColor& c);

    // --- Current cell, selection, scrolling ---
    int row() const { return row_; }
    int col() const { return col_; }
    bool hasCurrentCell() const { return row_ >= 0 && col_ >= 0; }
    // Moves to a cell as the user would: the selection veto may refuse; true when moved. Another
    // cell than the current one runs onClick once, as a move by the user does; the same cell,
    // or one the veto refused, runs nothing.
    bool setCurrent(int col, int row);
    bool setRow(int row) { return setCurrent(col_ < 0 ? firstBodyCol() : col_, row); }
    bool setCol(int col) { return setCurrent(col, row_ < 0 ? firstBodyRow() : row_); }
    // The state with no current cell: nothing is highlighted until the next move.
    void clearCurrentCell();
    GridRect selection() const;
    void setSelection(const GridRect& rect);
    int topRow() const { return topRow_; }
    void setTopRow(int row);
    int leftCol() const { return leftCol_; }
    void setLeftCol(int col);
    int visibleRowCount() const;  // whole body rows that fit below the fixed rows
    int visibleColCount() const;

    // --- Hit testing and painting helpers ---
    // The cell's rectangle in viewport coordinates (empty when not on screen).
    QRect cellRect(int col, int row) const;
    // The cell under a viewport point; false outside the cells.
    bool mouseToCell(QPoint pos, int& col, int& row) const;
    void invalidateCell(int col, int row);
    void invalidateRow(int row);
    void invalidateGrid();
    // Draws a text into a cell rectangle with a 2-pixel margin; a text too wide for the
    // margins may use them, as far as the cell's edges.
    static void drawCellText(QPainter& painter, const QRect& rect, const QString& text,
                             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                             bool wordWrap = false);

    // --- Rows and columns as blocks ---
    // Moves a row (with its cells, attached data and height) from one index to
    // another, as a dragged row does; onRowMoved is told.
    void moveRow(int fromIndex, int toIndex);
    // The row routines' move: cells, attached data and height go along, silently.
    void relocateRow(int from, int to) override;
    void moveColumn(int fromIndex, int toIndex);
    void insertRow(int index);  // a blank row at index (rows from index move down)
    void deleteRow(int index);
    // Removes every row whose entry in Keep is false (rows past its end stay), in one pass:
    // the kept rows close up in their order with their attached data and heights.
    void keepRows(const std::vector<bool>& keep);
    // Sorts the body rows by the text of a column (plain GBK byte order; stable).
    void sortByColumn(int col, bool ascending = true);

    // --- Editor ---
    bool editorMode() const;
    void setEditorMode(bool on);
    QLineEdit* editor() const;
    // Selection of the editor in GBK bytes (the editor's text when it is shown,
    // otherwise the current cell with nothing selected).
    int editorSelStart() const;
    int editorSelLength() const;
    // Sets a cell's text as the editor does: the cell changes, onSetEditText is told,
    // and an editor open on that cell shows the new text.
    void setEditText(int col, int row, const QString& value);

    // Whether the cell editor takes an input method (Chinese) or plain keys only.
    void setEditorInputMethod(bool chineseAllowed);
    bool editorInputMethod() const { return editorIme_; }

    // Lists laid over a cell. The column's cells are filled from the list from then on: the
    // editor does not open in them and a typed character is not written there (the window's key
    // handlers still hear it). While the list stands over the cell it has the keyboard; it is
    // left, for the grid, by a click on the grid, by Enter or Esc, or by hiding it (the grid takes
    // the keyboard back without hearing of an Exit or an Enter), and the window's own step on its
    // leaving runs as the list hears of it. Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab leave it
    // for the grid the same way and then go on as pressed on the cell (to the next cell, or on out
    // of the grid), also from the list dropped from it, which closes keeping the item the user
    // highlighted in it (DroppedList.h), or what it held when nothing was: passed through, the list
    // writes nothing.
    // A combo box dropped over a cell: choosing an item writes it with setEditText.
    QComboBox* dropComboOverCell(int col, int row, const QStringList& items, bool editable = false);
    // Keeps any widget over a cell (placed now; moved when the grid scrolls), as high as the
    // cell and as wide as the cell or, with OwnWidth, as wide as the widget is.
    void placeOverCell(QWidget* widget, int col, int row, bool ownWidth = false);
    // Marks a column as filled from a list before one is first laid over it.
    void setListColumn(int col);
    bool isListColumn(int col) const;

    // --- Events (the window's handlers) ---
    std::function<void(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state)>
        onDrawCell;
    std::function<void(QPainter& canvas)> onDrawOverlay;  // after all cells: headings across cells
    std::function<void(int col, int row, bool& canSelect)> onSelectCell;
    std::function<void(int col, int row, const QString& value)> onSetEditText;
    std::function<void(int& key, ShiftState shift)> onKeyDown;
    std::function<void(char32_t& key)> onKeyPress;
    std::function<void(int& key, ShiftState shift)> onKeyUp;
    // The operator let go of the mouse button after pressing on a body cell (also when the
    // press slid to another cell: the current cell followed the pointer, each move asking
    // onSelectCell), or moved the current cell with the keys or the wheel; or code moved it to
    // another cell (setCurrent, setRow, setCol). Each move runs it once. setSelection,
    // clearCurrentCell and a cursor that follows rows removed or added run none.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> onMouseDown;
    std::function<void(Qt::MouseButton button, ShiftState shift, int x, int y)> onMouseUp;
    std::function<void(int fromIndex, int toIndex)> onRowMoved;
    std::function<void(int fromIndex, int toIndex)> onColumnMoved;
    std::function<void(int col, int row)> onFixedCellClick;  // a header click (sorting)
    std::function<void()> onTopLeftChanged;
    std::function<void()> onEnter;
    std::function<void()> onExit;
    // Whether the keyboard coming into the grid runs the click step too, after onEnter (by Tab,
    // Shift+Tab, a click or a list over a cell left, not by the grid's window being made the active
    // one again): for a window whose click decides whether the cursor's cell takes typing, and
    // whose other control takes that typing away while it has the keyboard (a search switching
    // editing off). The keyboard coming back, by whatever way, brings typing back as a click does.
    bool enterRunsClick() const { return enterRunsClick_; }
    void setEnterRunsClick(bool on) { enterRunsClick_ = on; }
    std::function<void(bool& handled)> onMouseWheelDown;
    std::function<void(bool& handled)> onMouseWheelUp;

    // The grid's own key handling for a virtual key (moves, Tab, Enter, F2 ...); the
    // window handlers are not called. Used by the editor and by code.
    void doGridKey(int key, ShiftState shift);

    // Ends what a press started (following the pointer, sizing, moving a row or column) as if
    // the button had never been let go on the grid: no Click, no header click, a size or move
    // under way undone. The grid does it itself once the press's release can no longer reach
    // it (a box or a list took it, the pointer comes back with no button held); a window that
    // drops a list from a press may do it first.
    void cancelMouseMode();
    bool inMouseMode() const { return drag_ != Drag::None; }
    // The press being handled sizes a column or a row (it was on an edge between them).
    bool sizingByMouse() const { return drag_ == Drag::SizeCol || drag_ == Drag::SizeRow; }

    // Row number of the first/last visible body rows and columns.
    int firstBodyRow() const;
    int firstBodyCol() const;

    QSize sizeHint() const override;

signals:
    // The columns' edges moved on screen: a width, the column count, the fixed columns or
    // their order changed, the grid scrolled sideways or was resized. What is drawn along
    // the columns outside the grid (a totals row) follows them.
    void columnEdgesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Row {
        std::vector<std::string> cells;  // may be shorter than colCount: the rest is empty
        std::vector<QVariant> objects;   // empty unless data was attached
        int height;
    };
    class Editor;
    friend class Editor;
    // What follows new texts of a whole row: the row made full width, an open editor on it
    // shown the new text, the row repainted.
    void rowCellsSet(int row);

    std::vector<Row> rows_;
    std::vector<int> colWidths_;
    int colCount_ = 5;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int lineWidth_ = 1;
    GridOptions options_ = kDefaultGridOptions;
    EnterAction enterAction_ = EnterAction::ToggleEditor;
    bool defaultDrawing_ = true;
    QColor fixedColor_;
    QColor cellColor_;

    int row_ = 1, col_ = 1;              // current cell; -1 for none
    int anchorRow_ = 1, anchorCol_ = 1;  // other corner of the selection
    int topRow_ = 1, leftCol_ = 1;

    Editor* editor_ = nullptr;
    bool editorShown_ = false;
    QString editorOriginal_;
    // Who changes the editor's text now: a key the grid passed to it, the grid typing a
    // text in, or neither (a paste, a drop, code), which the grid then types again.
    enum class EditorChange { Foreign, Keyed, Typed };
    class EditorChangeScope;
    EditorChange editorChange_ = EditorChange::Foreign;
    // The editor as it stood before its latest change: a change no key made is undone to
    // it and typed again.
    struct EditorView {
        QString text;
        int cursor = 0;
        int selStart = -1;
        int selLength = 0;
    };
    EditorView editorView_;
    enum class TypingMode {
        Paste,    // refused whole at a character swallowed with a message
        Compose,  // each character kept or left out as typed
    };
    // A key the editor left unhandled, on its way up to the grid and the window.
    const QKeyEvent* passedUp_ = nullptr;
    bool insideGrid_ = false;  // the focus is on the grid or its editor
    bool enterRunsClick_ = false;

    // Mouse gestures.
    enum class Drag { None, Select, MoveRow, MoveCol, SizeCol, SizeRow, FixedClick };
    Drag drag_ = Drag::None;
    // Watches the whole application while a press's gesture lasts, for whatever takes the
    // release away from the grid.
    class MouseModeWatch;
    MouseModeWatch* modeWatch_ = nullptr;
    void beginMouseMode(Drag drag);
    Drag leaveMouseMode();  // the mode left
    bool takesMouseModeAway(QObject* watched, QEvent* event) const;
    QPoint pressPos_;
    int dragFrom_ = -1, dragTo_ = -1, dragSizeIndex_ = -1, dragSizeStart_ = 0, dragSizeOrigin_ = 0;
    int fixedClickCol_ = -1, fixedClickRow_ = -1;

    QComboBox* combo_ = nullptr;
    struct Placed {
        QWidget* widget;
        int col, row;
        bool ownWidth;
    };
    std::vector<Placed> placed_;
    std::vector<int> listCols_;  // columns a list was laid over
    // The list laid over a cell when it has the keyboard.
    QWidget* listWithKeyboard() const;
    // Set while the editor is hidden: the keyboard coming back from it opens no editor again.
    bool editorGoing_ = false;

    bool scrollDirty_ = true;
    bool positionQueued_ = false;
    bool editorIme_ = true;
    bool syncingBars_ = false;

    Row& rowAt(int row) { return rows_[size_t(row)]; }
    const Row& rowAt(int row) const { return rows_[size_t(row)]; }
    bool validCell(int col, int row) const {
        return row >= 0 && row < rowCount() && col >= 0 && col < colCount_;
    }
    int colLeft(int col) const;  // viewport x of a column's left edge, -1 if not shown
    int rowTop(int row) const;
    int maxTopRow() const;
    int maxLeftCol() const;
    void updateScrollBars();
    void ensureVisible(int col, int row);
    void clampCurrent();
    bool moveCurrent(int col, int row, bool extend, bool byUser);
    int nextVisibleRow(int row, int step) const;
    int nextVisibleCol(int col, int step) const;
    bool nextCellRight(int& col, int& row) const;
    bool nextCellLeft(int& col, int& row) const;
    void paintCell(QPainter& p, int col, int row, const QRect& r, bool hasFocus);
    void showEditor(bool selectAll = true);
    void hideEditor(bool commit = true);
    void positionEditor();
    void positionPlaced();
    void editorTextChanged(const QString& text);
    void editorEdited(const QString& text);
    void noteEditorView();
    void restoreEditorView(const EditorView& view);
    void typeChangeWithoutKey(const QString& text);
    void deleteAsTyped();
    bool typeIntoEditor(const QString& text, TypingMode mode);
    void typeInputMethodCommit(const QInputMethodEvent* event);
    bool editorKeyPress(QKeyEvent* ke);
    bool editorKeyRelease(QKeyEvent* ke);
    bool runKeyDown(int& vk, ShiftState shift);
    // A modifier key (Shift, Ctrl, Alt) pressed on the grid is told to the key-down handler only
    // together with a key that reaches the handlers, just before it, or as it is let go alone
    // here. A key that passes on without reaching them (Shift+Tab out of the grid, Alt+Z taken
    // by the button of that letter) takes its modifiers along; one let go anywhere else (a box
    // that came up meanwhile) is forgotten; nothing held is handed to a later key. Its release is
    // told only when its press was. A modifier counts once however many of its keys are down
    // (both Shift keys) and however often the desktop repeats it: held once for a key, listed
    // once as told, and let go once, as the application hands on one release of it.
    struct HeldModifier {
        int key;
        ShiftState shift;
    };
    std::vector<HeldModifier> heldModifiers_;  // pressed here, not yet told
    // The modifiers held when a key was offered as a possible shortcut: told with that key when
    // it is then pressed on the grid, gone when a shortcut took it.
    struct OfferedKey {
        int key = 0;
        quint64 time = 0;
        std::vector<HeldModifier> held;
    };
    OfferedKey offered_;  // never a modifier key: one offered stays held for the key after it
    std::vector<HeldModifier> withKey_;  // to be told with the key being handled
    std::vector<int> toldModifiers_;     // told as pressed, not yet as let go
    void holdModifier(int vk, ShiftState shift);
    // A modifier let go on the grid: false when its press was never told (nor is its release).
    bool modifierLetGo(int vk);
    void noteOfferedKey(const QKeyEvent* ke);
    // The modifiers to tell with Key, which is being pressed on the grid: those held for it and
    // still down with it.
    void takeModifiersFor(const QKeyEvent* ke);
    void forgetModifiers();
    void tellModifiersWithKey();
    bool canEditCurrent() const;
    int sizingBoundaryCol(QPoint pos) const;
    int sizingBoundaryRow(QPoint pos) const;
    void structureChanged();
    void leaveByTab(bool forward);
    // Tab between cells: on to the next cell in reading order that the grid may move to (the
    // previous one, backwards); false when there is none.
    bool tabToCell(bool forward);
    // A Tab key (with or without Shift and Ctrl) pressed in a list laid over a cell, or in the list
    // dropped from it: the dropped list closes keeping its highlighted item, and the key goes on as
    // pressed on the cell.
    void tabFromList(const QKeyEvent* ke);
    // The cursor on a hidden row or column: moved to the nearest cell shown that the window lets
    // it onto (in its column, below it first); nothing when there is none. The keyboard coming in
    // by a key is no click: the window's Enter step, which follows, finds the cursor there, and a
    // window whose click on an empty grid tells the user what to do first says nothing to a Tab.
    // The keyboard coming in by a click leaves it to the press, which chooses its own cell, and
    // brings it into sight after the press only where the press chose none.
    void cursorIntoSight();
    // The keyboard moved between the grid, its editor, the lists over its cells and the rest of
    // the window: the window hears of it coming and going (Enter, Exit) once.
    void keyboardMovedInside(const QFocusEvent* event);
    // The keyboard came in from elsewhere in the window: its Enter step, and its click step where
    // the window asked for it.
    void keyboardCameIn();
};

}  // namespace vcl
