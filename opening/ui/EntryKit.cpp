/*
 * Supplies what windows with an entry grid share: grid options, search, change marks, the
 * calculator, cell painting and showing import windows. The searches look only at visible rows and
 * give -1 when there is none. The focus filter is the one piece that keeps state: it notes on
 * focus-in that the cursor's row was out of sight, and the note lasts until it is taken or the
 * focus leaves.
 */
#include "opening/ui/EntryKit.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <utility>

#include "platform/text/Gbk.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyCalc.h"
#include "vouchers/ui/LaterWindows.h"

vcl::GridOptions EntryGridOptions() {
    return vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
           vcl::goColSizing | vcl::goRowSizing | vcl::goRowMoving | vcl::goEditing |
           vcl::goAlwaysShowEditor | vcl::goTabs | vcl::goDrawFocusSelected;
}

// Without the two editing options, keys typed during a search do not open a cell editor; the rest
// stays as for entry.
vcl::GridOptions SearchingGridOptions() {
    return (EntryGridOptions() & ~unsigned(vcl::goEditing | vcl::goAlwaysShowEditor)) |
           vcl::goColSizing | vcl::goRowSizing;
}

// The grid is also the parent, so it deletes the filter with itself.
KeyboardInOnHiddenRow::KeyboardInOnHiddenRow(vcl::TStringGrid* grid) : QObject(grid), grid_(grid) {
    grid->installEventFilter(this);
}

// Reads and clears in one step, so a second call gives false until the keyboard comes in again.
bool KeyboardInOnHiddenRow::take() { return std::exchange(hidden_, false); }

bool KeyboardInOnHiddenRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != grid_) return false;
    if (event->type() == QEvent::FocusIn) {
        // Seen before the grid brings its cursor into sight; the window being made the active one
        // again and a popup closing bring no keyboard in, and a click chooses its cell itself.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        hidden_ = reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason &&
                  reason != Qt::PopupFocusReason && grid_->hasCurrentCell() &&
                  !grid_->isRowVisible(grid_->row());
    } else if (event->type() == QEvent::FocusOut) {
        hidden_ = false;
    }
    // False lets the grid handle the event as usual; the filter only watches.
    return false;
}

int FirstRowShown(const vcl::TStringGrid& grid, int first) {
    for (int r = first; r < grid.rowCount(); ++r)
        if (grid.isRowVisible(r)) return r;
    return -1;
}

// A whole match wins even below an earlier beginning: "10" over the keys 1001 and 10 finds the
// second. An empty search gives the first visible row.
int RowSoughtBySearch(const vcl::TStringGrid& grid, int first, int keyCol,
                      const std::string& searched) {
    const std::string wanted = gbk::asciiLower(gbk::trim(searched));
    int beginning = -1;
    for (int r = first; r < grid.rowCount() && !wanted.empty(); ++r) {
        if (!grid.isRowVisible(r)) continue;
        const std::string key = gbk::asciiLower(gbk::trim(grid.cell(keyCol, r)));
        if (key == wanted) return r;
        if (beginning < 0 && key.compare(0, wanted.size(), wanted) == 0) beginning = r;
    }
    return beginning >= 0 ? beginning : FirstRowShown(grid, first);
}

void EnterEndsTheEdit(vcl::TStringGrid& grid) {
    if (grid.editorMode()) grid.editor()->selectAll();
}

// Key 0 and Enter (13) change no text, so they leave the row unmarked, as does any key while no
// editor is open.
void MarkRowWhereTheKeyLands(vcl::TStringGrid& grid, int markCol, int row, char32_t key) {
    if (key != 0 && key != 13 && grid.editorMode()) grid.setCell(markCol, row, "*");
}

// No value means that the calculator gave no result, which callers must keep apart from an empty
// text.
std::optional<std::string> RunEntryCalculator(QWidget* owner, int row) {
    if (!RunCalculator(owner, {CalcMode::CallerTakesResult, 0, row, nullptr}) || !frmCalc)
        return std::nullopt;
    return frmCalc->ResultText();
}

QColor ButtonFaceColour() { return QApplication::palette().color(QPalette::Button); }

QColor WindowColour() { return QApplication::palette().color(QPalette::Window); }

void PaintEntryCell(QPainter& painter, const QRect& rect, const QColor& background,
                    const QColor& text, const QString& shown, Qt::Alignment horizontal) {
    painter.fillRect(rect, background);
    painter.setPen(text);
    vcl::TStringGrid::drawCellText(painter, rect, shown, horizontal | Qt::AlignVCenter);
}

QString StartPeriodCaption(int beginYear, int beginMonth) {
    return QStringLiteral("△启用年月：%1年%2月").arg(beginYear).arg(beginMonth);
}

// The window is deleted once the modal run ends, so prepare must not keep the pointer it receives.
// An empty prepare is allowed.
void ShowImportWindow(const QString& className, const QString& caption, QWidget* owner,
                      const std::function<void(QWidget*)>& prepare) {
    QWidget* window = CreateLaterWindow(className, caption, owner);
    if (prepare) prepare(window);
    ShowWindowModal(window);
    delete window;
}
