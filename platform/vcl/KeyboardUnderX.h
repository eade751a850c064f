#pragma once
// The keyboard as the X server and the window manager deal it out: only the window manager moves
// it between the programs of the desktop, in its own time, and a program asks for it for one of its
// own windows. What the program may do, for every window alike, judged by what the user sees: keys
// typed into another program never land in this one; keys typed into this program are never lost;
// a window the user's own action in the program brings up (the main window after a login, a box)
// has the keyboard unless the user went to another program since.
//
// The model: who may take the keyboard, when, and stamped with which time. Each rule is one
// function of KeyboardUnderX.cpp, named after it.
//
// 1. Where the user is (userIsElsewhere). The user is in the program unless their latest move took
//    them elsewhere: a press of a pointer's button (or a touch) that the program did not read and
//    made with the pointer over no window of the program (nor over the frame a window manager drew
//    round one), or a key pressed with Alt or Super held that the program did not read, after which
//    the server's keyboard is on another program's window (the window manager's keys). A press the
//    program reads, a press over one of its windows, or the window manager's keys bringing the
//    keyboard to one of them bring the user back; the latest move counts. A key pressed on its own
//    takes the user nowhere: typed while the window manager hands the keyboard on by itself (the
//    login window gone, the main window not yet up, another program given the keyboard meanwhile),
//    it was meant for the program. Presses anywhere are known from a connection of the program's
//    own on the display the toolkit opened (PressesAnywhere.h), as they happen; without it (the
//    server refused it, or it broke) the user is always in the program, as with no other program
//    beside it.
// 2. The time of the user's last press in the program (lastPressInTheProgram): the latest key or
//    button press the program read from its own windows, or a press made over one of them (a click
//    on a title bar). Every request for the keyboard the program makes (the toolkit's activation of
//    a window, the time a new window asks to be given it with, a window going that hands it on, a
//    list's grab, the hold) carries that time, never a later one, as the X conventions ask: a click
//    on another program that the window manager has not yet acted on then wins over the request,
//    whatever order the two reach the server in. The window manager's word that it gives a window
//    the keyboard is no press of the user's: it may carry a time later than a click elsewhere.
//    Before the user's first press the program's start is the user's last word: requests go as the
//    toolkit makes them, with the latest time the program has seen in place of the server's current
//    time (stamping, unstampedTime).
// 3. No request is made while the user is elsewhere, nor for a window that has the server's
// keyboard
//    already (mayAsk): a box raised while the user is in another program comes up without the
//    keyboard and waits for the user to come back; the keys the user types there stay there.
// 4. A window shown while the user is elsewhere (the main window after a login, a box raised by a
//    key read after the user's click elsewhere) comes up taking no keyboard (waitsForTheUser): a
//    window manager gives a new window the keyboard whatever it carries, and one slow to act gives
//    a box the keyboard while it still counts the box's owner as the window the user works in. So
//    does a window shown just before a click elsewhere that has not yet had the keyboard, from the
//    click on (userPressedElsewhere: a window manager slow to act maps it after acting on the
//    click), and one whose request for the keyboard found the user gone (waitFromNow). It takes the
//    keyboard once the user comes to it: a press on it, or the window manager's word to it after a
//    press of the user's since it came up that left the user in the program, stamped with that
//    word's time (userCameTo); a word that comes while the user's latest move took them elsewhere
//    is the window manager's own.
// 5. A window of the program that has the keyboard as it goes (a box answered, a window closed)
//    hands it to the window that takes it next before it leaves the screen (handedOn), so the
//    window manager has nothing to move; and the program holds the keyboard for that window while
//    the window manager has not done with the window going (its steps may leave the keyboard on no
//    window for a while), so keys typed meanwhile come to the program, which sends them where its
//    keyboard is (heldWhileTheManagerMovesOn). The hold ends at a press of a pointer's button
//    anywhere, once the window manager has done, or after 1.5 s, whatever the program is doing: the
//    thread reading the presses anywhere lets go of it. None is taken while the user is elsewhere
//    nor where presses anywhere are not known.
// 6. A key the server gave a window the program has since destroyed (a box gone before its keys
//    were read) is handed on as addressed to the window that has the keyboard; the toolkit dropped
//    it. Keys a test sends straight to a window (not through the server) go where they are sent.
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

// Whether the user's presses anywhere on the desktop are known (the program's own connection for
// them is open): without it the program works as with no other program beside it.
bool pressesAnywhereKnown();

}  // namespace vcl
