#pragma once
// Which window of the program the keyboard is in, as both sides of its routing need to know: the
// typed-ahead queue (KeysTypedAhead), which sends a key read late where the keyboard is now, and
// the X server's side (KeyboardUnderX), which hands the server's keyboard on as a window goes.
// Within the platform layer only.
#include <QtCore/QPointer>
#include <vector>

class QWindow;

namespace vcl::keyboard {

// The windows that had the keyboard last, the latest first (at most eight; gone ones drop out).
const std::vector<QPointer<QWindow>>& history();

// Whether Window is blocked by a modal window; Blocking, when given, is told which.
bool blocked(QWindow* window, QWindow** blocking = nullptr);

// The modal windows of the program, those shown last first.
std::vector<QWindow*> modalWindows();

// The window the keyboard is in as the program reads a key addressed to Addressed: the window
// Addressed gives way to (GiveWay.h), while it does; Addressed itself while it is on show and
// nothing blocks it; the modal window that blocks it; for a window gone or hidden, the window that
// has the keyboard now, by the window system's word first (or the modal window standing over it).
QWindow* windowWithTheKeyboard(QWindow* addressed);

// The window Window gives way to, while it does; none otherwise.
QWindow* givingWayTo(const QWindow* window);

// The window of the program the window system sends keys to now, by its own word (under X the
// server's, asked now): the toolkit may not yet have read where the keyboard went as a window
// left. None where the window system has no such word or the keys go to no window of the program.
QWindow* windowTheSystemSendsKeysTo();

}  // namespace vcl::keyboard
