/*
 * Translates between Qt's key events and Windows virtual-key codes in both directions, and plays
 * keys, text and pastes into widgets as a user would. The reading side takes a key event and
 * answers with a code, a shift state or a character; the sending side builds events from the same
 * tables, so a code sent comes back as the same code when a handler reads it. Events go straight
 * to the widget and are handled before the call returns, so they do not pass the window system's
 * queue or its routing of keys typed ahead. The state shared with the rest of the program is Qt's
 * own: the focus widget, the active popup and the clipboard.
 */
#include "platform/vcl/Keys.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

namespace vcl {

namespace {

struct KeyPair {
    Qt::Key qt;
    int vk;
};

// Searched from the top in both directions, the first match winning, so order matters where a code
// stands twice. VK_TAB gives Key_Tab and not Key_Backtab, VK_RETURN gives Key_Return and not
// Key_Enter, VK_OEM_PLUS gives Key_Equal and not Key_Plus.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_F1, VK_F1},
    {Qt::Key_F2, VK_F2},
    {Qt::Key_F3, VK_F3},
    {Qt::Key_F4, VK_F4},
    {Qt::Key_F5, VK_F5},
    {Qt::Key_F6, VK_F6},
    {Qt::Key_F7, VK_F7},
    {Qt::Key_F8, VK_F8},
    {Qt::Key_F9, VK_F9},
    {Qt::Key_F10, VK_F10},
    {Qt::Key_F11, VK_F11},
    {Qt::Key_F12, VK_F12},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Semicolon, VK_OEM_1},
};

}  // namespace

int virtualKeyOf(const QKeyEvent* event) {
    const int key = event->key();
    // The keypad's plus, minus and point have codes of their own and must be caught before the
    // table, which would give those of the main keys: minus is 109 here, 189 there. Other keypad
    // keys fall through, so its Enter is still VK_RETURN.
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;  // digits keep their code
        if (key == Qt::Key_Plus) return VK_ADD;
        if (key == Qt::Key_Minus) return VK_SUBTRACT;
        if (key == Qt::Key_Period) return VK_DECIMAL;
    }
    // Qt numbers these keys by their upper-case ASCII codes, as Windows does, so the value passes
    // unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    for (const auto& p : kKeys)
        if (p.qt == key) return p.vk;
    return 0;
}

// An asterisk, for example, is in no table, so virtualKeyOf gives 0; its text is printable and the
// handler hears 229. A key without printable text stays 0.
int handlerKeyOf(const QKeyEvent* event) {
    const int vk = virtualKeyOf(event);
    if (vk != 0) return vk;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() ? VK_PROCESSKEY : 0;
}

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers) {
    ShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

// The named keys are settled by key code before modifiers and text are looked at, so Ctrl+Enter is
// still 13 and Shift+Tab still 9, whatever text the event carries.
char32_t keyCharOf(const QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        default:
            break;
    }
    // Ctrl+V gives 86 - 65 + 1 = 22. Ctrl together with Alt goes on to the text instead, since
    // some layouts type characters with that pair (AltGr).
    if ((event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return char32_t(key - Qt::Key_A + 1);
        return 0;
    }
    const QString text = event->text();
    if (text.isEmpty()) return 0;
    // Converted to whole code points, so a character outside the basic plane, two units in a
    // QString, comes back as one value. Control characters and 127 count as no character typed.
    const auto ucs = text.toUcs4();
    if (ucs.isEmpty() || ucs[0] < 32 || ucs[0] == 127) return 0;
    return ucs[0];
}

// The three keypad codes are not in the table and are answered here. The Qt key alone no longer
// tells them from the main keys; sendHalf adds the keypad modifier for that.
Qt::Key qtKeyOf(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return Qt::Key(vk);
    if (vk == VK_ADD) return Qt::Key_Plus;
    if (vk == VK_SUBTRACT) return Qt::Key_Minus;
    if (vk == VK_DECIMAL) return Qt::Key_Period;
    for (const auto& p : kKeys)
        if (p.vk == vk) return p.qt;
    return Qt::Key_unknown;
}

namespace {

Qt::KeyboardModifiers modifiersOf(ShiftState s) {
    Qt::KeyboardModifiers m;
    if (s & ssShift) m |= Qt::ShiftModifier;
    if (s & ssAlt) m |= Qt::AltModifier;
    if (s & ssCtrl) m |= Qt::ControlModifier;
    return m;
}

// Ctrl or Alt leaves the text empty, so keyCharOf has to work from the key and modifiers. Shift
// alters letters, VK_OEM_PLUS and VK_OEM_MINUS only: 86 gives "V" with it and, as 86 + 32 = 118,
// "v" without.
QString textOf(int vk, ShiftState s) {
    if (s & (ssCtrl | ssAlt)) return {};
    if (vk >= 'A' && vk <= 'Z') return QString(QChar((s & ssShift) ? vk : vk + 32));
    if (vk >= '0' && vk <= '9') return QString(QChar(vk));
    switch (vk) {
        case VK_SPACE:
            return QStringLiteral(" ");
        case VK_RETURN:
            return QStringLiteral("\r");
        case VK_BACK:
            return QStringLiteral("\b");
        case VK_ESCAPE:
            return QString(QChar(27));
        case VK_TAB:
            return QStringLiteral("\t");
        case VK_OEM_PLUS:
            return (s & ssShift) ? QStringLiteral("+") : QStringLiteral("=");
        case VK_OEM_MINUS:
            return (s & ssShift) ? QStringLiteral("_") : QStringLiteral("-");
        case VK_OEM_PERIOD:
            return QStringLiteral(".");
        case VK_OEM_COMMA:
            return QStringLiteral(",");
        case VK_OEM_2:
            return QStringLiteral("/");
        case VK_ADD:
            return QStringLiteral("+");
        case VK_SUBTRACT:
            return QStringLiteral("-");
        case VK_DECIMAL:
            return QStringLiteral(".");
        default:
            return {};
    }
}

// Both cases of a letter share one Qt key; the case lives in the event's text alone. Characters
// not listed give Key_unknown, and a handler then hears VK_PROCESSKEY if they are printable.
Qt::Key keyOfChar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z') return Qt::Key(Qt::Key_A + (u - 'a'));
    if (u >= 'A' && u <= 'Z') return Qt::Key(u);
    if (u >= '0' && u <= '9') return Qt::Key(u);
    switch (u) {
        case ' ':
            return Qt::Key_Space;
        case '.':
            return Qt::Key_Period;
        case '-':
            return Qt::Key_Minus;
        case '+':
            return Qt::Key_Plus;
        case '=':
            return Qt::Key_Equal;
        case ',':
            return Qt::Key_Comma;
        case '/':
            return Qt::Key_Slash;
        default:
            return Qt::Key_unknown;
    }
}

QWidget* targetOr(QWidget* target) {
    if (target) return target;
    return QApplication::focusWidget();
}

// With no target and no focus widget the key is dropped silently.
void sendHalf(QWidget* target, QEvent::Type type, int vk, ShiftState shift) {
    target = targetOr(target);
    if (!target) return;
    Qt::KeyboardModifiers mods = modifiersOf(shift);
    // Without this mark virtualKeyOf would read VK_ADD back as VK_OEM_PLUS, 187 in place of 107.
    if (vk == VK_ADD || vk == VK_SUBTRACT || vk == VK_DECIMAL) mods |= Qt::KeypadModifier;
    QKeyEvent ev(type, qtKeyOf(vk), mods, textOf(vk, shift));
    QCoreApplication::sendEvent(target, &ev);
}

}  // namespace

void sendKeyDown(QWidget* target, int vk, ShiftState shift) {
    sendHalf(target, QEvent::KeyPress, vk, shift);
}

void sendKeyUp(QWidget* target, int vk, ShiftState shift) {
    sendHalf(target, QEvent::KeyRelease, vk, shift);
}

void sendVirtualKey(QWidget* target, int vk, ShiftState shift) {
    // Looked up before the press, because the release falls back on this widget when nothing has
    // the focus afterwards.
    target = targetOr(target);
    sendKeyDown(target, vk, shift);
    // The key-down may move the focus (Enter moving on); the release goes where the
    // keyboard now points, as a real key-up would.
    sendKeyUp(QApplication::focusWidget() ? QApplication::focusWidget() : target, vk, shift);
}

// Without a target the focus is looked up anew for each character, so the text follows a focus
// that moves midway, and typing stops once nothing has it. With a target each press goes there,
// while releases go to the focus widget if there is one.
void typeText(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QWidget* t = targetOr(target);
        if (!t) return;
        const Qt::Key key = keyOfChar(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(t, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QWidget* u = QApplication::focusWidget() ? QApplication::focusWidget() : t;
        QCoreApplication::sendEvent(u, &release);
    }
}

void pasteText(QLineEdit* box, const QString& text, PasteRoute route) {
    switch (route) {
        case PasteRoute::Menu: {
            QGuiApplication::clipboard()->setText(text);
            const QPoint at(2, box->height() / 2);
            QContextMenuEvent opened(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
            // The box opens its menu without waiting for a choice, so the menu is already the
            // active popup when this returns.
            QCoreApplication::sendEvent(box, &opened);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            // The item as the box names it, in whatever language it speaks.
            const QString paste = QLineEdit::tr("&Paste");
            // Compared by its beginning, since Qt may append a tab and the shortcut to the item's
            // text.
            for (QAction* item : menu->actions())
                if (item->text().startsWith(paste)) {
                    // Does nothing when the item is disabled, as in a read-only box.
                    item->trigger();
                    break;
                }
            // Triggering an item from code does not close the menu; left open, it would remain the
            // active popup and hold the keyboard.
            menu->close();
            return;
        }
        case PasteRoute::CtrlV:
            QGuiApplication::clipboard()->setText(text);
            sendVirtualKey(box, 'V', ssCtrl);
            return;
        case PasteRoute::ShiftInsert:
            QGuiApplication::clipboard()->setText(text);
            sendVirtualKey(box, VK_INSERT, ssShift);
            return;
        case PasteRoute::Drop: {
            QMimeData dragged;
            dragged.setText(text);
            // Just inside the right edge, so a text shorter than the box gets the drop at its end.
            const QPoint at(box->width() - 2, box->height() / 2);
            // Enter, move and drop come in the order of a real drag. The data lives on the stack,
            // which suffices as each event is handled before the next is built, and the clipboard
            // stays untouched.
            QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &drop);
            return;
        }
    }
}

}  // namespace vcl
