#pragma once
// Edit boxes as the window code drives them: key handlers in the order KeyDown ->
// KeyPress (which may change or swallow the character) -> KeyUp, the box's caret and
// selection counted in GBK bytes, and the check on leaving a field that keeps the
// focus there when it fails.
#include <functional>
#include <string>

#include "platform/vcl/Keys.h"

class QLineEdit;
class QWidget;

namespace vcl {

// Key handlers; a handler sets the key to 0 to swallow it.
using KeyDownHandler = std::function<void(int& key, ShiftState shift)>;
using KeyPressHandler = std::function<void(char32_t& key)>;
using KeyUpHandler = std::function<void(int& key, ShiftState shift)>;

// Installs the handler on any widget that takes keys (an edit box, a combo box's
// edit, a list); setting an empty function removes it. One handler of each kind per
// widget, as each control has one event of each kind.
void setOnKeyDown(QWidget* widget, KeyDownHandler handler);
void setOnKeyPress(QWidget* widget, KeyPressHandler handler);
void setOnKeyUp(QWidget* widget, KeyUpHandler handler);
// Whether the widget has a handler of that kind installed.
bool hasOnKeyDown(const QWidget* widget);
bool hasOnKeyPress(const QWidget* widget);
bool hasOnKeyUp(const QWidget* widget);

// Text, caret and selection of an edit box before a typed character is inserted:
// selStart is the GBK byte count before the selection (or caret), selLength the GBK
// bytes selected.
struct EditState {
    std::string text;
    int selStart = 0;
    int selLength = 0;
};
EditState editStateOf(const QLineEdit* edit);
// The same for a text and a selection given in characters (UTF-16 units).
EditState editStateOf(const QString& text, int selStartChars, int selLengthChars);

// The check run when the focus leaves the field for another control of the window
// (not when another window or a menu takes it). A check that returns false has shown
// its message; the focus then goes back to the field. Empty removes the check.
void setExitCheck(QWidget* field, std::function<bool()> check);

// Input-method hints: Latin-only fields (codes, numbers, years) take no input method;
// text fields allow Chinese input.
void setLatinOnly(QWidget* field);
void setChineseAllowed(QWidget* field);

}  // namespace vcl
