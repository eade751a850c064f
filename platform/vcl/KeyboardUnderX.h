#pragma once
// The keyboard as the X server and the window manager deal it out: the window manager moves it
// between the programs of the desktop, and the server grants a program's request for it only
// where the keyboard has not moved since the time the request carries. What the program may do,
// for every window alike, judged by what the user sees: keys typed into another program never land
// in this one; keys typed into this program are never lost; a window the user's own action in the
// program brings up has the keyboard unless the user went to another program since; and the user's
// return by a click or by the window manager's keys gives the program the keyboard at once.
//
// The model keeps to the desktop's own conventions: the server decides by timestamps, and nothing
// here is right only if a thread or the event loop runs in time. Each rule is one function of
// KeyboardUnderX.cpp, named after it.
//
// 1. The time of the user's last press in the program (lastPressInTheProgram): the latest key or
//    button press the program read from its own windows. The window manager's word that it gives
//    one of them the keyboard is none of the user's. Before the user's first press the program's
//    start is the user's last word, and requests go as the toolkit makes them.
// 2. Every request for the keyboard the program makes carries that time, never a later one
//    (stamped): a click on another program since then wins, whatever order the two reach the
//    server in. Where no window at all has the keyboard (the program's last window went and the
//    window manager gave it to none), the request carries the server's time read before the
//    program saw so (stampFor): nobody's keys can go astray, and a click elsewhere after it wins.
//    The toolkit asks the window manager to activate a window (_NET_ACTIVE_WINDOW), which some
//    window managers grant whatever time it carries and others judge by the time of the last window
//    they gave the keyboard; the program asks the server instead (askTheServer).
// 3. A window the program shows comes up asking the window manager not to give it the keyboard as
//    it maps it (its user time 0) and asks the server for it itself once it is on the screen,
//    stamped (comesUpAsking): the window manager's rule for new windows, which gives them the
//    keyboard whatever the user did since, no longer decides. It stays a window that takes the
//    keyboard: a click on it or the window manager's keys give it at once. The user time is kept on
//    the window itself, not on a window of the toolkit's gone before it: a box answered by keys
//    typed ahead and gone before a slow window manager read it came up with no time at all.
// 4. A window of the program that has the keyboard as it goes (a box answered, a window closed)
//    hands it to the window that takes it next before it leaves the screen (handedOn): the server
//    moves it at once, so keys typed on reach that window, not one the window manager picks.
// 5. A window that gives way to another (the login window to the main window) leaves the screen
//    only once the other has the keyboard, or once the keyboard went elsewhere (GiveWay.h): the
//    window manager, left with no window of the program meanwhile, would give the keyboard to the
//    window under the pointer.
// 6. A key the server gave a window the program has since destroyed (a box gone before its keys
//    were read) is handed on as addressed to the window that has the keyboard; the toolkit dropped
//    it (toAWindowThatIsThere). Keys a test sends straight to a window go where they are sent.
// 7. A window the program shows modal enters the window manager's modal state only once it has the
//    keyboard (modalOnceItHasTheKeyboard): some window managers give the keyboard to every window
//    mapped in that state, whatever the user did since it was asked for (a click on another
//    program), and the line typed there answered the box. The window that blocks a window of the
//    program the window manager gave the keyboard to enters it then too: the user came back to its
//    owner, and the window manager hands the keyboard on to a modal window over the window it gives
//    it to. Modality inside the program is the toolkit's, as before.
// 8. A window that belongs to another (WindowOwners.h) is told transient for it, whatever its kind
//    (ownerTold): the toolkit tells so for dialogs only, and a window opened from a tile fell
//    behind the main window at a click on it, keeping the keyboard there, hidden.
//
// The toolkit makes its requests through the X client library: the program stands in for the
// calls that ask for the keyboard and that write a window's state and owner (their names are
// exported from each program, see KeyboardUnderX.symbols) and hands each on to the library's own,
// stamped or amended.
namespace vcl {

// Installed with the typed-ahead routing, by handleKeysWhereTheKeyboardIs; does nothing but under
// X. Routing: whether the toolkit's structures can be read (the hand-on as a window goes needs
// them).
void handleTheKeyboardUnderX(bool routing);

// Whether the program's requests for the keyboard go through its own stand-ins (a program built
// without the exported names makes them unstamped; the log says so at start).
bool keyboardRequestsStamped();

}  // namespace vcl
