#pragma once
// What a user does to a window and sees of it, for the tests of every layer from the platform's
// own controls up: a window brought to the front, keys pressed, typed and held as the window
// system delivers them, the name of the control that has the keyboard, and where a picture of a
// control changed. It needs nothing above the platform, so the platform's tests and the window
// tests (through testsupport/ui/UserInput.h) share one helper for each gesture.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <string>

class QImage;
class QWidget;

// Shows Window and makes it the active one, as a click on it does.
void showActive(QWidget& window);

// A key pressed and let go as the window system delivers it: to Window's own window on the
// screen, which hands it to the control that has the keyboard there (and Qt to a list or menu
// standing over it). The release goes where the keyboard is after the press. A key that types a
// character (Space, a letter, a digit …) comes with its text, with the modifiers too (Alt+Z
// comes with "z", as under X).
void KeyThroughTheWindow(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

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
