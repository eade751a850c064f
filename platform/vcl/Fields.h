#pragma once
// Edit boxes as the window code drives them: key handlers in the order KeyDown ->
// KeyPress (which may change or swallow the character) -> KeyUp, the box's caret and
// selection counted in GBK bytes, and the check on leaving a field that keeps the
// focus there when it fails.
#include <functional>
#include <string>

#include "platform/vcl/Keys.h"

class QEvent;
class QLineEdit;
class QObject;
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

// The check run when the user leaves the field for another control of the window
// (not when another window or a menu takes it). A check that returns false has shown
// its message; the focus then goes back to the field, its text selected. The fields the
// keyboard passes through on its way back (the one a Tab had reached) are not left by the
// user and run no check; nor does any field while a check runs. Empty removes the check.
// A window that closes or hides runs no check, whichever way it goes; nor does a window
// being destroyed (Forms.h).
void setExitCheck(QWidget* field, std::function<bool()> check);
// Whether the field has such a check.
bool hasExitCheck(const QWidget* field);
// Marks a control whose click closes its window: the focus coming to it (a press on it, Tab)
// runs no field check, so a user leaving the window is not stopped by what a field holds.
// The check of the field left waits: should the focus go on from the control to another
// control of the window (back to the field excepted), it runs then. Every button captioned
// 退出, 关闭 or 取消 is such a control unless its window says otherwise (closes false).
void setClosesWindow(QWidget* control, bool closes = true);

// Edit boxes select their whole text when the focus comes to them by the keyboard or
// from code (Tab, Enter moving on, a failed check sending it back, the first field of a
// window as it opens), as the platform's edits did (their AutoSelect), so a typed value
// replaces the old one; a mouse click places the caret and selects nothing, and coming
// back from another window or a menu leaves caret and selection as they were. On for
// every edit box of the application; off for one that places its own caret (a grid's
// cell editor).
void setAutoSelect(QLineEdit* edit, bool on);
// The application's part in it: called after every event is delivered
// (TApplication::notify), it acts on the focus events of edit boxes only.
void autoSelectAfter(QObject* receiver, const QEvent* event);

// Input-method hints: Latin-only fields (codes, numbers, years) take no input method;
// text fields allow Chinese input.
void setLatinOnly(QWidget* field);
void setChineseAllowed(QWidget* field);

}  // namespace vcl
