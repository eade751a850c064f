#pragma once
// The XTest input of the real pointer and keyboard (RealPointer.h), apart from every Qt header: the
// X headers define names (KeyPress, None, Bool …) that Qt's headers use otherwise.
#include <vector>

// True when the program's X server (DISPLAY) can be reached and takes XTest input.
bool XTestAvailable();
// Moves the pointer to (X, Y) in device pixels of the screen.
void XTestMovePointer(int x, int y);
// Where the pointer is, in device pixels of the screen; false when the server cannot be reached.
bool XTestPointerAt(int& x, int& y);
// Presses (Down) or releases the left button where the pointer is.
void XTestLeftButton(bool down);
// Presses (Down) or releases the key that types the X key symbol Keysym (Shift is pressed around
// it when the symbol lies on the key's shifted level). False when no key of the keyboard map
// types it.
bool XTestKey(unsigned long keysym, bool down);
// The server's own repeat of a held key: on, after DelayMs, every IntervalMs.
void XTestAutoRepeat(unsigned delayMs, unsigned intervalMs);

// What an event the program read from the X server is, as far as the real pointer's waits need
// to know (Event is the platform's native event, an xcb_generic_event_t): a press or a release of
// a pointer button, a move of the pointer, or another event.
enum class XPointerEvent { Other, Pressed, Released, Moved };
XPointerEvent XPointerEventOf(const void* event);

// The window the server sends keys to now (0 for none, 1 for the window under the pointer), as
// the server says, whatever the program has read; 0 when the server cannot be reached.
unsigned long XTestKeyboardWindow();
// The window manager's word to Window that it gives it the keyboard (WM_TAKE_FOCUS), stamped with
// Time, as a window manager sends it.
void XTestKeyboardGivenTo(unsigned long window, unsigned long time);
// Whether a program holds the whole keyboard now (a grab): no other program could take it.
bool XTestKeyboardHeld();
// Whether Window is on the screen (mapped, and its parents too).
bool XTestWindowViewable(unsigned long window);
// Whether Window asks the window manager not to give it the keyboard as it maps it, as the window
// manager reads it then: its user time (_NET_WM_USER_TIME, on the window or on the window it names
// for it) is 0.
bool XTestWindowComesUpWithoutTheKeyboard(unsigned long window);
// Whether Window carries its user time on itself (_NET_WM_USER_TIME, and no window named for it).
bool XTestUserTimeOnTheWindowItself(unsigned long window);
// Whether Window takes the keyboard when the window manager gives it (its input hint: no hints
// take it).
bool XTestWindowTakesTheKeyboard(unsigned long window);

// Where Window's own area stands on the screen now, as the server knows it, in device pixels.
bool XTestWindowOrigin(unsigned long window, int& x, int& y);

// Where the frame a window manager put round Window stands, as the server knows it now, in device
// pixels of the screen: the window's own area (Left, Top, Width, Height) and the frame's extents
// the window manager announced on it (_NET_FRAME_EXTENTS). False where the server cannot be reached
// or no frame has been announced yet.
struct XWindowFrame {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
};
bool XTestFrameOf(unsigned long window, XWindowFrame& frame);

// A desktop whose fallback, as a window with the keyboard leaves the screen, gives the keyboard to
// no window of the program (some give it to the window under the pointer or to the one used last
// before). From XTestFallBackWhenTheKeyboardIsLeftFrom(Window) on, the server's moves of the
// keyboard are watched; XTestFellBack then reads them: where the keyboard went from Window to no
// window (its parent, the root, none), the fallback acts, later than any request the program made
// (the keyboard to none), and it says so.
void XTestFallBackWhenTheKeyboardIsLeftFrom(unsigned long window);
bool XTestFellBack();

// The window Window is transient for (WM_TRANSIENT_FOR), 0 for none.
unsigned long XTestTransientFor(unsigned long window);
// Whether Window's _NET_WM_STATE holds State ("_NET_WM_STATE_MODAL"), as the window manager keeps
// it.
bool XTestWindowInState(unsigned long window, const char* state);
// The windows the window manager manages, from the bottom of its stack to the top
// (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> XTestStackingBottomToTop();
