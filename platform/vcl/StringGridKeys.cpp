// The grid's keys in the order the window's handlers expect (KeyDown, KeyPress, KeyUp), also
// for keys typed into the cell editor, and the keyboard's coming and going.
#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vcl/Fields.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/StringGridParts.h"
#include "platform/vcl/TabKeys.h"

namespace vcl {

namespace {

bool isPasteKey(const QKeyEvent* ke) {
    return ke->matches(QKeySequence::Paste) ||
           (ke->key() == Qt::Key_Insert && ke->modifiers() == Qt::ShiftModifier);
}

// The shift state a modifier key holds down; 0 for any other key.
ShiftState shiftFlagOf(int vk) {
    switch (vk) {
        case VK_SHIFT:
            return ssShift;
        case VK_CONTROL:
            return ssCtrl;
        case VK_MENU:
            return ssAlt;
        default:
            return 0;
    }
}

bool isModifierKey(int vk) { return shiftFlagOf(vk) != 0; }

// The shift state of a key as the handlers hear it: Backtab is Shift+Tab, whether the window
// system says Shift with it or not.
ShiftState keyShiftOf(const QKeyEvent* ke) {
    ShiftState shift = shiftStateOf(ke->modifiers());
    if (ke->key() == Qt::Key_Backtab) shift |= ssShift;
    return shift;
}

// Tab and Shift+Tab move the keyboard: they type no character into a cell, and the key-press
// handlers hear none.
char32_t typedCharOf(const QKeyEvent* ke) {
    return ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab ? 0 : keyCharOf(ke);
}

bool isTabKey(const QKeyEvent* ke) {
    return (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
           !(ke->modifiers() & Qt::AltModifier);
}

// Ctrl+Tab (Ctrl+Shift+Tab) is the way out of a control that takes Tab itself; to any other it is
// no key of its own, and a page control around it turns its page with it.
bool isCtrlTab(int vk, ShiftState shift) {
    return vk == VK_TAB && (shift & ssCtrl) && !(shift & ssAlt);
}

// A tab widget around the grid that turns its page with Ctrl+Tab: one of two pages or more.
bool pageTurnerAround(const QWidget* grid) {
    for (const QWidget* w = grid->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (const auto* pages = qobject_cast<const QTabWidget*>(w); pages && pages->count() > 1)
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- keys

bool TStringGrid::runKeyDown(int& vk, ShiftState shift) {
    tellModifiersWithKey();
    if (vk != 0 && onKeyDown) onKeyDown(vk, shift);
    return vk != 0;
}

void TStringGrid::holdModifier(int vk, ShiftState shift) {
    for (const HeldModifier& h : heldModifiers_)
        if (h.key == vk) return;
    heldModifiers_.push_back({vk, shift});
}

void TStringGrid::noteOfferedKey(const QKeyEvent* ke) {
    if (isModifierKey(handlerKeyOf(ke))) return;
    // The offer the cell editor leaves passes on up to the grid: one offer, not two.
    if (offered_.key != ke->key() || offered_.time != ke->timestamp())
        offered_ = {ke->key(), ke->timestamp(), {}};
    for (const HeldModifier& h : std::exchange(heldModifiers_, {})) offered_.held.push_back(h);
}

void TStringGrid::takeModifiersFor(const QKeyEvent* ke) {
    // A key sent by code comes without being offered first: what is held here goes with it.
    const bool offered = offered_.key == ke->key() && offered_.time == ke->timestamp();
    std::vector<HeldModifier> held =
        offered ? std::move(offered_.held) : std::exchange(heldModifiers_, {});
    offered_ = {};
    heldModifiers_.clear();
    withKey_.clear();
    const ShiftState still = keyShiftOf(ke);
    for (const HeldModifier& h : held)
        if (still & shiftFlagOf(h.key)) withKey_.push_back(h);
}

void TStringGrid::tellModifiersWithKey() {
    const std::vector<HeldModifier> held = std::exchange(withKey_, {});
    for (const HeldModifier& h : held) {
        if (std::find(toldModifiers_.begin(), toldModifiers_.end(), h.key) == toldModifiers_.end())
            toldModifiers_.push_back(h.key);
        int key = h.key;
        if (onKeyDown) onKeyDown(key, h.shift);
    }
}

bool TStringGrid::modifierLetGo(int vk) {
    // Pressed here and let go with no key between: told as pressed now.
    const auto held = std::find_if(heldModifiers_.begin(), heldModifiers_.end(),
                                   [vk](const HeldModifier& h) { return h.key == vk; });
    if (held != heldModifiers_.end()) {
        withKey_ = {*held};
        heldModifiers_.erase(held);
        tellModifiersWithKey();
    }
    const auto told = std::find(toldModifiers_.begin(), toldModifiers_.end(), vk);
    if (told == toldModifiers_.end()) return false;
    toldModifiers_.erase(told);
    return true;
}

void TStringGrid::forgetModifiers() {
    heldModifiers_.clear();
    offered_ = {};
    withKey_.clear();
    toldModifiers_.clear();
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
        case VK_TAB: {
            // With Tab between cells, Ctrl+Tab lets the keyboard out from any cell, and so does
            // Tab where it reaches no other cell.
            const bool forward = !(shift & ssShift);
            if (!(options_ & goTabs) || (shift & ssCtrl) || !tabToCell(forward))
                leaveByTab(forward);
            return;
        }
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
    if (listWithKeyboard()) {
        // A key the list over a cell left to its parents: Enter and Esc leave the list for the
        // grid (its leaving step runs); the others are not the grid's.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter ||
            ke->key() == Qt::Key_Escape) {
            setFocus(Qt::OtherFocusReason);
            ke->accept();
        } else {
            ke->ignore();
        }
        return;
    }
    if (editorShown_ && editor_->isVisible()) {
        // Keys sent to the grid while its editor is open belong to the editor; one it
        // leaves has already gone on from there to the window.
        QCoreApplication::sendEvent(editor_, ke);
        ke->accept();
        return;
    }
    int vk = handlerKeyOf(ke);
    const ShiftState shift = keyShiftOf(ke);
    if (isModifierKey(vk)) {
        if (!ke->isAutoRepeat()) holdModifier(vk, shift);
        ke->accept();
        return;
    }
    takeModifiersFor(ke);
    const auto modifiersGo = qScopeGuard([this] { withKey_.clear(); });
    // Ctrl+Tab leaves a grid that leaves Tab to the window as Tab does, before its handlers hear
    // of it (a handler that takes every key, as a window that only browses does, kept the
    // keyboard): it is the way out of every grid, whether Tab moves between its cells or not.
    if (isCtrlTab(vk, shift) && !(options_ & goTabs) && !pageTurnerAround(this)) {
        leaveByTab(!(shift & ssShift));
        ke->accept();
        return;
    }
    const bool downKept = runKeyDown(vk, shift);
    if (downKept && isCtrlTab(vk, shift) && !(options_ & goTabs)) {
        ke->ignore();
        return;
    }
    const char32_t typed = typedCharOf(ke);
    // A character typed on a cell opens the editor, which receives it (its key-press
    // handler then sees the editor's caret and selection). A character the handler drops
    // types nothing, so the editor it opened goes again: a read-only cell stays closed.
    if (typed != 0 && typed != 13 && typed != 27 && typed != 9 && (typed >= 32 || typed == 8) &&
        !(shift & ssCtrl) && canEditCurrent()) {
        const int c = col_, r = row_;
        showEditor(true);
        if (editorShown_) {
            const EditorChangeScope keyed(this, EditorChange::Keyed);
            char32_t ch = typed;
            if (onKeyPress) onKeyPress(ch);
            if (ch == 0) {
                if (editorShown_ && editor_->editCol == c && editor_->editRow == r)
                    hideEditor(true);
                return;
            }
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
    if (listWithKeyboard()) {
        ke->ignore();
        return;
    }
    if (editorShown_ && editor_->isVisible()) {
        QCoreApplication::sendEvent(editor_, ke);
        return;
    }
    int vk = handlerKeyOf(ke);
    if (isModifierKey(vk) && !modifierLetGo(vk)) {
        ke->accept();
        return;
    }
    if (vk != 0 && onKeyUp) onKeyUp(vk, keyShiftOf(ke));
    ke->accept();
}

bool TStringGrid::editorKeyPress(QKeyEvent* ke) {
    int vk = handlerKeyOf(ke);
    const ShiftState shift = keyShiftOf(ke);
    if (isModifierKey(vk)) {
        if (!ke->isAutoRepeat()) holdModifier(vk, shift);
        return false;
    }
    takeModifiersFor(ke);
    const auto modifiersGo = qScopeGuard([this] { withKey_.clear(); });
    // A grid that leaves Tab to the window is left by Tab and Shift+Tab from its editor as from
    // the grid itself, before its handlers hear of the key: a handler that takes every key (a
    // window with no set chosen) would keep the keyboard. So it is by Ctrl+Tab, but where a page
    // control around it turns its page with that.
    if (vk == VK_TAB && !(options_ & goTabs) && !(shift & ssAlt) &&
        (!(shift & ssCtrl) || !pageTurnerAround(this))) {
        leaveByTab(!(shift & ssShift));
        return true;
    }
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
        const bool downKept = runKeyDown(vk, shift);
        if (downKept && isCtrlTab(vk, shift) && !(options_ & goTabs)) {
            // Not the grid's key: on to the grid's owners, as from the grid itself.
            passedUp_ = ke;
            ke->ignore();
            return true;
        }
        if (downKept) doGridKey(vk, shift);
        if (const char32_t typed = typedCharOf(ke); typed != 0 && onKeyPress) {
            char32_t ch = typed;
            onKeyPress(ch);
        }
        return true;
    }
    const int pressed = vk;
    runKeyDown(vk, shift);
    // Select-all is the editor's command, not a typed character, as in a field (Fields.cpp): an
    // amount cell's filter that takes only digits swallowed it, and the next digit was added to
    // the figure instead of replacing it.
    if (ke->matches(QKeySequence::SelectAll)) {
        if (vk == pressed && editorShown_) editor_->selectAll();
        return true;
    }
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
    int vk = handlerKeyOf(ke);
    if (isModifierKey(vk) && !modifierLetGo(vk)) return false;
    if (vk != 0 && onKeyUp) onKeyUp(vk, keyShiftOf(ke));
    return vk == 0 && handlerKeyOf(ke) != 0;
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
                noteOfferedKey(ke);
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
                // The keys the input method took are told as one processed key, pressed before
                // its text comes and let go after, as the desktop tells of them: a window that
                // acts on a cell's first key acts before the text lands.
                int down = VK_PROCESSKEY;
                runKeyDown(down, 0);
                if (editorShown_) typeInputMethodCommit(ie);
                int up = VK_PROCESSKEY;
                if (onKeyUp) onKeyUp(up, 0);
                return true;
            }
            case QEvent::MouseButtonDblClick:
                // A double click on the cell editor is a double click on the grid, as the
                // classic in-place editor passed it on; the editor still selects its word.
                if (onDblClick) onDblClick();
                return false;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                keyboardMovedInside(static_cast<QFocusEvent*>(event));
                return false;
            default:
                return false;
        }
    }
    const bool placed = std::any_of(placed_.begin(), placed_.end(),
                                    [&](const Placed& p) { return p.widget == watched; });
    // A list laid over a cell is part of the grid: the keyboard going from it to another
    // control leaves the grid.
    if (placed && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        keyboardMovedInside(static_cast<QFocusEvent*>(event));
    if (event->type() == QEvent::KeyPress && isTabKey(static_cast<QKeyEvent*>(event))) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A dropped list closes on Tab and presses it on itself (DroppedList.h); it comes here.
        if (placed || (combo_ && watched == combo_)) {
            tabFromList(ke);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TStringGrid::keyboardMovedInside(const QFocusEvent* event) {
    QWidget* now = QApplication::focusWidget();
    const bool inside = now && (now == this || isAncestorOf(now));
    // A modifier pressed here and not yet told is let go elsewhere.
    if (!inside) forgetModifiers();
    const auto reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (inside != insideGrid_) {
        insideGrid_ = inside;
        if (inside) keyboardCameIn();
        if (!inside && onExit) onExit();
        invalidateGrid();
    }
}

void TStringGrid::tabFromList(const QKeyEvent* ke) {
    // The list is left for the grid (its leaving step writes the choice), and the key goes on as
    // pressed on the cell: to the next cell, or out of the grid.
    setFocus(Qt::OtherFocusReason);
    QKeyEvent tab(QEvent::KeyPress, ke->key(), ke->modifiers(), ke->text());
    QCoreApplication::sendEvent(this, &tab);
}

bool TStringGrid::event(QEvent* event) {
    // Every key is offered as a possible shortcut before it is pressed on the grid; one that a
    // shortcut takes never comes, and the modifiers held for it go with it.
    if (event->type() == QEvent::ShortcutOverride) noteOfferedKey(static_cast<QKeyEvent*>(event));
    return QAbstractScrollArea::event(event);
}

void TStringGrid::leaveByTab(bool forward) {
    // The chain is walked from the grid itself: its editor and scroll bars are part of
    // the grid, not the next control.
    tabOutOf(this, forward);
}

bool TStringGrid::tabToCell(bool forward) {
    int c = col_, r = row_;
    if (!hasCurrentCell()) {
        // From before the first cell, or after the last.
        r = forward ? firstBodyRow() : nextVisibleRow(rowCount(), -1);
        c = forward ? fixedCols_ - 1 : colCount_;
    }
    // A cell the window refuses (onSelectCell) is passed over, as one hidden is.
    while (forward ? nextCellRight(c, r) : nextCellLeft(c, r))
        if (moveCurrent(c, r, false, true)) {
            if (onClick) onClick();
            return true;
        }
    return false;
}

bool TStringGrid::focusNextPrevChild(bool next) {
    // Tab leaves a list laid over a cell for the grid itself, never for the next control. (A part
    // of the grid hidden or disabled with the keyboard gives it back to the grid through the
    // application's keyboard rule, Keyboard.h.)
    if (QWidget* f = window()->focusWidget();
        f && f != this && isAncestorOf(f) && f->isVisible() && f->isEnabled()) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // With Tab moving between cells the grid keeps the Tab key.
    if (options_ & goTabs) return false;
    leaveByTab(next);
    return true;
}

void TStringGrid::cursorIntoSight() {
    if (!hasCurrentCell() || (isRowVisible(row_) && isColVisible(col_))) return;
    int c = col_;
    if (!isColVisible(c)) c = nextVisibleCol(c, 1);
    if (!isColVisible(c)) c = nextVisibleCol(col_, -1);
    if (!isColVisible(c)) return;
    // The nearest row shown below the cursor's (above it, where none is below) that the window
    // lets the cursor onto.
    for (const int step : {1, -1})
        for (int r = isRowVisible(row_) ? row_ - step : row_;;) {
            const int next = nextVisibleRow(r, step);
            if (next == r) break;
            r = next;
            if (moveCurrent(c, r, false, true)) return;
        }
}

void TStringGrid::keyboardCameIn() {
    if (onEnter) onEnter();
    if (enterRunsClick_ && onClick) onClick();
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // On its way back to a field that refused the click or the Tab that brought it here, the
    // keyboard only passes through: the user never came into the grid, which runs no Enter step
    // and opens no editor (one kept open would stay open after the keyboard went back).
    if (keyboardGoingBackPast(this)) {
        invalidateGrid();
        return;
    }
    const auto reason = event->reason();
    // Rows hidden while the keyboard was elsewhere (a search that shows only what matches) may
    // hide the cursor's: the keyboard coming in brings it to the nearest cell shown, where what
    // is typed then lands, and where the window's Enter step finds it. A press brings the
    // keyboard in before it is handled: brought into sight now, the cursor would scroll the grid
    // under the pointer and the press choose another cell. It comes into sight once the press is
    // handled, only where the press chose no cell (one the window refuses, a scroll bar).
    if (!insideGrid_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        if (reason == Qt::MouseFocusReason)
            QMetaObject::invokeMethod(
                this, [this] { cursorIntoSight(); }, Qt::QueuedConnection);
        else
            cursorIntoSight();
        insideGrid_ = true;
        keyboardCameIn();
    }
    insideGrid_ = true;
    if (!editorGoing_ && (options_ & goAlwaysShowEditor) && canEditCurrent()) showEditor(true);
    invalidateGrid();
}

void TStringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    keyboardMovedInside(event);
    invalidateGrid();
}

}  // namespace vcl
