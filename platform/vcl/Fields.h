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

// The check run when the user leaves the field for another control of the window (not when
// another window or a menu takes it): by Tab or Shift+Tab, by a click elsewhere, by a key whose
// handler moves the keyboard on (Enter going to the next field), or by the wheel turned over a
// control that takes the keyboard with it (a drop-down list). A click on a page tab, or the wheel
// turned over the tabs, leaves the field too, though the tabs take no keyboard: the page turned
// would hide it. A check that returns false has shown its message; the focus then goes back to the
// field, its text selected, or to the field the check named by sendKeyboardTo. A check that puts
// the keyboard back itself (setFocus into the field, or into another checked field) has refused as
// well, whatever it returns: the keyboard stays where it put it. A click or a wheel turn that left
// the field refused does nothing else: its press and its release, or the turn, reach no control
// (no list drops or changes its item, no page turns, no box is ticked, no button is clicked, no
// grid moves its cell or opens its editor). The fields the keyboard passes through on its way back
// (the one a Tab had reached) are not left by the user and run no check; nor does any field while
// a check runs. Empty removes the check.
// A window that closes or hides runs no check, whichever way it goes; nor does a window
// being destroyed (Forms.h).
//
// The program moving the keyboard is not the user leaving a field. The rule: a move made by code
// while the program handles one event, after it has told the user something in handling that same
// event (a message, a box), sends the user where that message points and checks no field it
// leaves. So an action that checks its fields and puts the keyboard into the one it refuses says
// one thing and leaves the keyboard there, while a key handler that moves on with no word (Enter
// in a field) is the user leaving the field, which is checked.
void setExitCheck(QWidget* field, std::function<bool()> check);
// Whether the field has such a check.
bool hasExitCheck(const QWidget* field);
// The program sends the keyboard to Field, a field it refuses, its text selected: no check runs
// for the field the keyboard leaves, nor for any it passes through on the way. Called by an action
// that checked the fields itself, it puts the keyboard into the field its message named. Called by
// a field's check, it names the field the keyboard goes to once the check is done, in place of the
// field checked when the check refuses (a wrong end of a range sending the user to its start).
void sendKeyboardTo(QWidget* field);
// Whether the keyboard, come to Control, is on its way back to a field of Control's window whose
// check refused the move that brought it there (a click on Control, Tab): the user did not get to
// Control, and it takes the keyboard without its Enter step (a grid opens no editor).
bool keyboardGoingBackPast(const QWidget* control);
// Marks a control whose click closes its window: the focus coming to it (a press on it, Tab)
// runs no field check, so a user leaving the window is not stopped by what a field holds.
// The check of the field left waits: should the focus go on from the control to another
// control of the window (back to the field excepted), it runs then. Every button captioned
// 退出, 关闭 or 取消 is such a control unless its window says otherwise (closes false).
void setClosesWindow(QWidget* control, bool closes = true);

// The application's part (TApplication::notify), around the delivery of every event: it counts
// the events being handled one inside another, so that a move of the keyboard is known for the
// program's (above), and it spends what is left of a click that left a refused field (its press,
// its moves with the button held, its release) and a wheel turn that left one. Made before the
// event is delivered; spent() tells that the event goes nowhere.
class FieldsAroundDelivery {
public:
    FieldsAroundDelivery(QObject* receiver, QEvent* event);
    ~FieldsAroundDelivery();
    FieldsAroundDelivery(const FieldsAroundDelivery&) = delete;
    FieldsAroundDelivery& operator=(const FieldsAroundDelivery&) = delete;
    bool spent() const { return spent_; }

private:
    bool counted_ = false;
    bool pressed_ = false;
    bool spent_ = false;
};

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
