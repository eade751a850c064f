#pragma once
// The keyboard as the X server and the window manager deal it out: only the window manager moves
// it between the programs of the desktop, in its own time, and a program asks for it for one of its
// own windows. Two promises, for every window of the program alike:
//
// No window of the program takes the keyboard from another program the user went to. Every request
// the program makes for the keyboard (the toolkit's activation of a window, the owner of a box
// given the keyboard back after the answer, the window a key typed ahead lands in, a window going
// that hands it on, a list's grab, the time a new window asks to be given it when it comes up)
// carries the time of the user's last input to the program, never the server's current time, as
// the X conventions ask: a click on another program that the window manager has not yet acted on
// then wins over the program's request, whatever order the two reach the server in. And none is
// made while the user is in another program (the server's keyboard is on another program's window,
// and the user has pressed a key or a button since the last press the program read): a box raised
// then (an export's 导出完毕！, the answer to keys read late) comes up without the keyboard and
// waits for the user to come back, the window a typed-ahead key lands in takes it only within the
// program, and the keys the user types into the other program stay there. Where the window manager
// gave another program the keyboard of its own accord (a window of the program went, with no window
// of the program to take it), the user went nowhere, and the program's next window asks for it as
// the user's last press did. Before the user's first input the program's start is the user's last
// word: the first windows come up as the toolkit shows them, and a request made then with no time
// of its own carries the latest time the program has seen. A window that is no box over another
// (the main window after a login) shown while the user is in another program comes up taking no
// keyboard, since a window manager gives such a window the keyboard whatever time it carries; it
// takes it once the user comes to it (a click on it, the window manager's word after a key or
// click of the user's).
//
// A window of the program that has the keyboard as it goes (a box answered, a window closed) gives
// it to the window that takes it next before it leaves the screen, so that the server always has a
// window of the program for the keys typed while the window manager has not yet moved the keyboard
// on; and the program holds the keyboard for that window until the window manager has done with
// the window going (a window manager gives the going window the keyboard late, or leaves it on no
// window for a while), unless the user presses a button meanwhile. A key typed into a window the
// program has since destroyed (a box gone before its keys were read) is handed on as addressed to
// the window that has the keyboard; the toolkit dropped it. Keys a test sends straight to a window
// (not through the server) go where they are sent.
//
// The toolkit makes its requests through the X client library: the program stands in for the few
// calls that ask for the keyboard (their names are exported from each program, see
// KeyboardUnderX.symbols) and hands each on, stamped, to the library's own.

namespace vcl {

// Installed with the typed-ahead routing, by handleKeysWhereTheKeyboardIs; does nothing but under
// X. Routing: whether the toolkit's structures can be read (the hand-on as a window goes needs
// them).
void handleTheKeyboardUnderX(bool routing);

// Whether the program's requests for the keyboard go through its own stand-ins (a program built
// without the exported names makes them unstamped; the log says so at start).
bool keyboardRequestsStamped();

}  // namespace vcl
