#pragma once
// Keys as the window code sees them: Windows virtual-key codes and shift states, so
// key handlers and the demonstration speak the same numbers whatever Qt reports.
#include <QtCore/Qt>

class QKeyEvent;
class QLineEdit;
class QString;
class QWidget;

namespace vcl {

enum VirtualKey : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F3 = 114,
    VK_F4 = 115,
    VK_F5 = 116,
    VK_F6 = 117,
    VK_F7 = 118,
    VK_F8 = 119,
    VK_F9 = 120,
    VK_F10 = 121,
    VK_F11 = 122,
    VK_F12 = 123,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_OEM_1 = 186,
    VK_OEM_PLUS = 187,
    VK_OEM_COMMA = 188,
    VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190,
    VK_OEM_2 = 191,
    VK_PROCESSKEY = 229,  // a key an input method took, or one the keyboard map has no code for
};
// Letters and digits are their upper-case ASCII codes ('A' = 65, '0' = 48).

enum ShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using ShiftState = unsigned;

// The virtual key of a Qt key event (0 when it has none).
int virtualKeyOf(const QKeyEvent* event);
// The code a control's key handlers hear for a key: its virtual key, or, for a key the keyboard
// map has no code for that types a character (a layout's own letters, a character sent as it
// stands), the processed key, as the desktop tells of the keys an input method takes; 0 for
// neither.
int handlerKeyOf(const QKeyEvent* event);
ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers);
// The character a key press types, as a key-press handler sees it: the text typed,
// Enter 13, Backspace 8, Esc 27, Tab 9, Ctrl+letter 1..26; 0 when it types none.
char32_t keyCharOf(const QKeyEvent* event);

// The Qt key for a virtual key; Qt::Key_unknown when there is none.
Qt::Key qtKeyOf(int virtualKey);

// Sends a key press and release of a virtual key to a widget as typing would
// (the demonstration's and the tests' keyboard). keyDownOnly / keyUpOnly send half.
void sendVirtualKey(QWidget* target, int virtualKey, ShiftState shift = 0);
void sendKeyDown(QWidget* target, int virtualKey, ShiftState shift = 0);
void sendKeyUp(QWidget* target, int virtualKey, ShiftState shift = 0);
// Types a text character by character into a widget.
void typeText(QWidget* target, const QString& text);

// The ways an operator pastes a text into an edit box.
enum class PasteRoute {
    Menu,         // 粘贴 of the box's context menu
    CtrlV,        // the key, whose character (22) the key handlers see first
    ShiftInsert,  // the key, which types no character
    Drop,         // the text dragged from elsewhere and dropped after the box's text
};
// Pastes a text into an edit box by a route, as the operator does: put on the clipboard
// first, or carried by the drag (the demonstration's and the tests' clipboard).
void pasteText(QLineEdit* box, const QString& text, PasteRoute route);

}  // namespace vcl
