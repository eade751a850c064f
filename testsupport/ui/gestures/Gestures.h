#pragma once
// What a user does to a window and sees of it, for the tests of every layer from the platform's
// own controls up: a window brought to the front, keys pressed, typed and held as the window
// system delivers them, the name of the control that has the keyboard, and where a picture of a
// control changed. It needs nothing above the platform, so the platform's tests and the window
// tests (through testsupport/ui/UserInput.h) share one helper for each gesture.
#include <gtest/gtest.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <functional>
#include <initializer_list>
#include <string>

class QImage;
class QWidget;

// Shows Window and makes it the active one, as a click on it does, and waits until the window
// system has made it so (under an X server that comes later than the request, and a key typed
// before it reaches another window or none). Fails, naming the window that did not come and the
// one that has the keyboard instead, when it is not active within a few seconds; the caller stops
// there: ASSERT_TRUE(showActive(w)).
[[nodiscard]] testing::AssertionResult showActive(QWidget& window);

// The same for a window that has come up over the test inside the step that opened it (a modal
// box shown from a timer): one that does not become the active one is closed too, so that the
// step returns and the test can stop; an ASSERT in the timer returns from the timer alone.
[[nodiscard]] testing::AssertionResult showActiveOrClose(QWidget& window);

// Once the modal box a step is about to bring up is up and active (within a few seconds), Answer
// acts on it from within the box's own loop, as a user answers it. A test waiting on a box fails,
// it never hangs: a box that never came up is a failure, and one the answer left standing is
// closed a few seconds later with a failure naming What, so that the step that raised it returns.
// Call it just before the step.
void AnswerTheBoxOnceUp(const std::string& what, const std::function<void(QWidget* box)>& answer);

// Waits until the program has made Window the active one by itself (a window it brings to the
// front, asked for nothing by the test), its events handled; fails naming the window that has the
// keyboard instead when it is not within a few seconds.
[[nodiscard]] testing::AssertionResult BecomesActive(QWidget& window);

// Whether the window system has made Window the active one: its own window on the screen has
// the keyboard (a dialog whose owner has it is not active yet, though Qt counts it so).
bool IsActiveWindow(const QWidget* window);

// A window as a test's message names it: its component name or class, and its title.
std::string WindowName(const QWidget* window);

// A key pressed and let go as the window system delivers it: to Window's own window on the
// screen, which hands it to the control that has the keyboard there (and Qt to a list or menu
// standing over it). The release goes where the keyboard is after the press. A key that types a
// character (Space, a letter, a digit …) comes with its text, with the modifiers too (Alt+Z
// comes with "z", as under X).
void KeyThroughTheWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// The mouse wheel turned with the pointer at At over Control (Delta in eighths of a degree, 120 a
// notch, negative turning it towards the user), as the window system sends it: to Control's window
// on the screen, which hands it to the control under the pointer.
void WheelThroughTheWindow(QWidget* control, QPoint at, int delta);

// The close button of Window's title bar clicked, as the window system tells the program of it:
// a close the program did not ask for, which a window may refuse. (QWindow::close is the program
// closing its own window.)
void CloseBoxClicked(QWidget* window);

// Keys typed ahead of the program, as the window system queues them: each addressed to Window's
// own window (the one that has the keyboard as they are typed: give the window it had when the
// first was typed), every key pressed and let go (a modifier pressed before its key and let go
// after it), none read until the program next looks at its events (the caller's wait, or the loop
// of a box a step brings up). Letters, digits and signs come with the text they type.
struct TypedKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = {};
};
void QueueKeysThroughTheWindow(QWidget* window, std::initializer_list<TypedKey> keys);
// Latin text queued so, a key for each character.
void QueueTextThroughTheWindow(QWidget* window, const QString& text);

// Text typed the same way: Latin letters, digits and signs as keys, any other character (Chinese)
// as the input method commits it to the control that has the keyboard.
void TypeThroughTheWindow(QWidget* window, const QString& text);

// A key held down as the window system sends it to Window's own window: its press, Repeats pairs
// of a repeat's release and press (each handed where the keyboard is then), and its release, each
// with the key's text as KeyThroughTheWindow gives it.
void HoldKeyThroughTheWindow(QWidget* window, Qt::Key key, int repeats);

// The name a test reports a control by: its component name; for a control without one, "window"
// when it is a window and its class otherwise; "none" for no control.
std::string ControlName(const QWidget* control);

// The name of the control that has the keyboard, as ControlName gives it.
std::string KeyboardAt();

// Where two pictures of a control (its grab) differ: what the user sees change, such as the mark
// of the keyboard coming to it. Empty when they are alike.
QRect ChangedArea(const QImage& before, const QImage& after);
