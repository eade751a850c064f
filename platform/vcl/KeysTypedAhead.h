#pragma once
// A key is handled where the keyboard is when the program reads it, as on the desktop, not where it
// was when it was typed. The window system queues each key for the window that had the keyboard
// as it was typed; the program reads the queue when it is free again. Keys typed while the program
// worked (a voucher being saved) or before the window manager gave a box it raised the keyboard
// were addressed to the window the box now blocks, and the toolkit dropped them: the Enter that
// should close 保存成功！ was lost, and the next voucher typed behind it went nowhere. A key
// addressed to a window that a modal window (a box, a picker, a question, a dialog) blocks goes to
// that modal window, which is made the active one first, so the key lands where it puts the
// keyboard; a key addressed to a window that has gone or is hidden (a box just answered) goes to
// the window that has the keyboard now.
//
// Once a box is answered, the keys typed after the answer wait until the program has taken the
// answer (the box's own loop has returned to the step that asked) and then reach the window
// beneath, in the order typed: read at once, inside the box's ending loop, they ran the window's
// steps in the middle of the step still waiting for the answer (Alt+A after 放弃's 是 started a
// voucher that 放弃 then wiped).
//
// What the user did after keys that wait (a click, the wheel) waits behind them, in the order done.
//
// Under X the server's side of the keyboard (a window going hands it on, no window of the program
// takes it from another program) is KeyboardUnderX's, installed with this.
//
// The queue and the event loop are read through the toolkit's own structures, whose layout only
// the release the program was built against is known to have: with another release the routing
// stays off, the log says so, and keys go as the toolkit sends them.

namespace vcl {

// Installed once, with the application object (TApplication).
void handleKeysWhereTheKeyboardIs();

// Work that reads no input while it runs (an import with its progress shown), while this lives: a
// box it raises takes no key typed before the box came up. Those were typed at the work, waiting
// (an Esc pressed to hurry it), not at a box the user had not seen; read by the box, they answered
// it unseen. Nests.
class WorkReadingNoKeys {
public:
    WorkReadingNoKeys();
    ~WorkReadingNoKeys();
    WorkReadingNoKeys(const WorkReadingNoKeys&) = delete;
    WorkReadingNoKeys& operator=(const WorkReadingNoKeys&) = delete;
};

// While a box is up, from before it comes up: where such work runs, the keys typed up to then are
// spent, and reach nothing when they are read.
class KeysTypedDuringTheWorkSpent {
public:
    KeysTypedDuringTheWorkSpent();
    ~KeysTypedDuringTheWorkSpent();
    KeysTypedDuringTheWorkSpent(const KeysTypedDuringTheWorkSpent&) = delete;
    KeysTypedDuringTheWorkSpent& operator=(const KeysTypedDuringTheWorkSpent&) = delete;

private:
    bool spent_;
    unsigned until_;
};

// Whether the routing can read the structures of the Qt release RunningQt ("6.4.2"); when not,
// a line in the log says why it stays off.
bool typedAheadRoutingFits(const char* runningQt);

}  // namespace vcl
