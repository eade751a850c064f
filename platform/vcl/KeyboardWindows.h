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

// The window the keyboard is in as the program reads a key addressed to Addressed: Addressed itself
// while it is on show and nothing blocks it; the modal window that blocks it; for a window gone or
// hidden, the window that has the keyboard now (or the modal window standing over it).
QWindow* windowWithTheKeyboard(QWindow* addressed);

}  // namespace vcl::keyboard
