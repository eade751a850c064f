/*
 * Sends fake input to the X server and asks it about windows, focus and properties over Xlib
 * connections separate from the toolkit's. Functions that need the server first ask display(),
 * which opens the connection once, and give a fixed answer when it is null. Those that send input
 * end in XSync, so the server has handled the requests when they return. The focus watch is a pair
 * of calls on a second connection, sharing watchedWindow: start it, let the program move the
 * keyboard, then read the outcome, which also ends the watch.
 */
#include "testsupport/ui/XTestInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XI2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xproto.h>

namespace {

// One connection of our own to the server the program runs on; XTest input sent through it
// reaches the program as a device's would.
Display* display() {
    // Opened at the first call and kept for the whole run. A failure is kept too: once null, it
    // stays null.
    static Display* d = [] {
        Display* opened = XOpenDisplay(nullptr);
        // A window asked about that has gone (another program's, a box of the program's) is an
        // answer, not a reason to end the test program, as the library's own handler would.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event = 0, error = 0, major = 0, minor = 0;
        // A server without the XTest extension counts as no server at all, so the functions that
        // only ask questions through this connection give their unreachable answer there too.
        if (opened && !XTestQueryExtension(opened, &event, &error, &major, &minor)) {
            XCloseDisplay(opened);
            opened = nullptr;
        }
        return opened;
    }();
    return d;
}

// The major opcode of the X input extension, which the toolkit reads the pointer through when the
// server has it; -1 without it.
int xinputOpcode() {
    // The server hands out extension opcodes when it starts, so the number has to be asked for and
    // cannot be a constant.
    static const int opcode = [] {
        int major = -1, event = 0, error = 0;
        if (!display() || !XQueryExtension(display(), "XInputExtension", &major, &event, &error))
            return -1;
        return major;
    }();
    return opcode;
}

}  // namespace

bool XTestAvailable() { return display() != nullptr; }

void XTestMovePointer(int x, int y) {
    if (!display()) return;
    // Screen -1 means the one the pointer is on. The last argument of the XTest calls is a delay
    // in milliseconds, not a time stamp: CurrentTime is 0, so the event happens at once.
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    // Done by the server (its events on their way to the program) on return.
    XSync(display(), False);
}

bool XTestPointerAt(int& x, int& y) {
    if (!display()) return false;
    Window root = 0, child = 0;
    int winX = 0, winY = 0;
    unsigned int mask = 0;
    // Also false when the pointer is on another screen than the default one.
    return XQueryPointer(display(), DefaultRootWindow(display()), &root, &child, &x, &y, &winX,
                         &winY, &mask) == True;
}

void XTestLeftButton(bool down) {
    if (!display()) return;
    XTestFakeButtonEvent(display(), 1, down ? True : False, CurrentTime);
    XSync(display(), False);
}

// Press and release must come in pairs with the same keysym: a Shift put down by the press is let
// go only by the matching release.
bool XTestKey(unsigned long keysym, bool down) {
    if (!display()) return false;
    const KeyCode code = XKeysymToKeycode(display(), keysym);
    if (code == 0) return false;
    // Shift is needed only when the symbol is missing from the plain level and present on the
    // second. On a US layout, 'A' finds the key whose level 0 is 'a' and level 1 is 'A', so
    // shifted is true; for 'a' level 0 matches and it is false.
    const bool shifted = XkbKeycodeToKeysym(display(), code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(display(), code, 0, 1) == keysym;
    const KeyCode shift = XKeysymToKeycode(display(), XK_Shift_L);
    // Shift goes down before the key and, below, comes up after it, so the key is read on its
    // shifted level for as long as it is held.
    if (shifted && down) XTestFakeKeyEvent(display(), shift, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
    if (shifted && !down) XTestFakeKeyEvent(display(), shift, False, CurrentTime);
    XSync(display(), False);
    return true;
}

// Key repeat is a setting of the server, not of this connection: it applies to the other programs
// on the display too and outlasts the call.
void XTestAutoRepeat(unsigned delayMs, unsigned intervalMs) {
    if (!display()) return;
    XAutoRepeatOn(display());
    XkbSetAutoRepeatRate(display(), XkbUseCoreKbd, delayMs, intervalMs);
    XSync(display(), False);
}

XPointerEvent XPointerEventOf(const void* event) {
    const auto* e = static_cast<const xcb_generic_event_t*>(event);
    // The top bit only marks an event sent by another client with SendEvent. Masked off, 0x84
    // becomes 4, a button press like one from a device.
    switch (e->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
            return XPointerEvent::Pressed;
        case XCB_BUTTON_RELEASE:
            return XPointerEvent::Released;
        case XCB_MOTION_NOTIFY:
            return XPointerEvent::Moved;
        case XCB_GE_GENERIC: {
            const auto* ge = static_cast<const xcb_ge_generic_event_t*>(event);
            // Event numbers of generic events are counted per extension, so event_type means
            // something only once the extension is known to be X input. With no opcode, all
            // generic events are Other.
            if (xinputOpcode() < 0 || ge->extension != xinputOpcode()) return XPointerEvent::Other;
            switch (ge->event_type) {
                case XI_ButtonPress:
                    return XPointerEvent::Pressed;
                case XI_ButtonRelease:
                    return XPointerEvent::Released;
                case XI_Motion:
                    return XPointerEvent::Moved;
                default:
                    return XPointerEvent::Other;
            }
        }
        default:
            return XPointerEvent::Other;
    }
}

unsigned long XTestKeyboardWindow() {
    if (!display()) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

// Moves no focus itself: it only delivers the message, and the program that owns the window has to
// answer by taking the keyboard.
void XTestKeyboardGivenTo(unsigned long window, unsigned long time) {
    if (!display()) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display(), "WM_TAKE_FOCUS", False));
    event.xclient.data.l[1] = long(time);
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever that client has selected.
    XSendEvent(display(), window, False, NoEventMask, &event);
    XSync(display(), False);
}

bool XTestKeyboardHeld() {
    if (!display()) return false;
    // The only way to ask is to try: a grab that succeeds is given back at once, and
    // AlreadyGrabbed means another client has it. A successful try still causes focus events of
    // grab and ungrab mode.
    const int status = XGrabKeyboard(display(), DefaultRootWindow(display()), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(display(), CurrentTime);
    XSync(display(), False);
    return status == AlreadyGrabbed;
}

bool XTestWindowViewable(unsigned long window) {
    if (!display()) return false;
    XWindowAttributes attributes;
    // For a window that is gone the call returns 0, and the attributes, then unset, are not looked
    // at. A mapped window with an unmapped parent is IsUnviewable, so it gives false.
    return XGetWindowAttributes(display(), Window(window), &attributes) &&
           attributes.map_state == IsViewable;
}

namespace {

// The one 32-bit value of Window's property Name, of type Type; false where it has none.
bool propertyValue(Window window, const char* name, Atom type, unsigned long& value) {
    // Only an atom that exists already is looked up: if nobody has interned the name, no window
    // can carry the property.
    const Atom property = XInternAtom(display(), name, True);
    if (property == 0) return false;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display(), window, property, 0, 1, False, type, &actual, &format, &count,
                           &after, &data) != Success)
        return false;
    // A property of another type comes back with count 0 and so gives false, leaving value
    // untouched.
    const bool has = data && format == 32 && count == 1;
    if (has) value = *reinterpret_cast<const unsigned long*>(data);
    if (data) XFree(data);
    return has;
}

}  // namespace

bool XTestWindowComesUpWithoutTheKeyboard(unsigned long window) {
    if (!display()) return false;
    unsigned long timeWindow = window;
    unsigned long named = 0;
    if (propertyValue(Window(window), "_NET_WM_USER_TIME_WINDOW", XA_WINDOW, named))
        timeWindow = named;
    unsigned long time = 1;
    // A user time that is absent is not a user time of 0: without the property the answer is
    // false.
    return propertyValue(Window(timeWindow), "_NET_WM_USER_TIME", XA_CARDINAL, time) && time == 0;
}

bool XTestUserTimeOnTheWindowItself(unsigned long window) {
    if (!display()) return false;
    unsigned long named = 0, time = 0;
    return !propertyValue(Window(window), "_NET_WM_USER_TIME_WINDOW", XA_WINDOW, named) &&
           propertyValue(Window(window), "_NET_WM_USER_TIME", XA_CARDINAL, time);
}

bool XTestWindowTakesTheKeyboard(unsigned long window) {
    if (!display()) return true;
    XWMHints* hints = XGetWMHints(display(), Window(window));
    // Only a window that sets InputHint with input False refuses the keyboard; a missing structure
    // or flag counts as taking it.
    const bool takes = !hints || !(hints->flags & InputHint) || hints->input;
    if (hints) XFree(hints);
    return takes;
}

bool XTestWindowOrigin(unsigned long window, int& x, int& y) {
    if (!display()) return false;
    Window child = 0;
    return XTranslateCoordinates(display(), Window(window), DefaultRootWindow(display()), 0, 0, &x,
                                 &y, &child);
}

// On false, frame may be partly filled: the sides are written before the position and size are
// asked for.
bool XTestFrameOf(unsigned long window, XWindowFrame& frame) {
    if (!display()) return false;
    const Atom extents = XInternAtom(display(), "_NET_FRAME_EXTENTS", True);
    if (extents == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display(), Window(window), extents, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    const bool announced = data && format == 32 && count == 4;
    if (announced) {
        // The property's order is left, right, top, bottom. With 4, 4, 24, 4 and the window's own
        // area at (104, 128), the frame's outer corner is at (100, 104).
        const auto* sides = reinterpret_cast<const long*>(data);
        frame.left = int(sides[0]);
        frame.right = int(sides[1]);
        frame.top = int(sides[2]);
        frame.bottom = int(sides[3]);
    }
    if (data) XFree(data);
    if (!announced) return false;
    XWindowAttributes attributes;
    // The origin is asked for separately because the attributes give a position relative to the
    // parent, which is the frame once a window manager has put one round the window.
    if (!XGetWindowAttributes(display(), Window(window), &attributes) ||
        !XTestWindowOrigin(window, frame.x, frame.y))
        return false;
    frame.width = attributes.width;
    frame.height = attributes.height;
    return true;
}

namespace {

// A connection of its own for the desktop's fallback below: the events it selects are read there
// only.
Display* watchDisplay() {
    static Display* d = [] {
        Display* opened = XOpenDisplay(nullptr);
        // Xlib has one error handler for the whole process; it is set here too because either
        // connection may be the first to be opened.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        return opened;
    }();
    return d;
}

// 0 while no watch is running. One window is watched at a time.
Window watchedWindow = 0;

}  // namespace

void XTestFallBackWhenTheKeyboardIsLeftFrom(unsigned long window) {
    Display* d = watchDisplay();
    if (!d) return;
    // Whatever the server told before the watch began is none of it.
    XSync(d, False);
    XEvent drop;
    while (XPending(d)) XNextEvent(d, &drop);
    watchedWindow = Window(window);
    XSelectInput(d, watchedWindow, FocusChangeMask);
    XSelectInput(d, DefaultRootWindow(d), FocusChangeMask);
    // The selection must be in force before returning: the program moves the keyboard over another
    // connection, and the server could otherwise handle that move first.
    XSync(d, False);
}

bool XTestFellBack() {
    Display* d = watchDisplay();
    if (!d || !watchedWindow) return false;
    // A round trip: every event of the moves made so far has reached the connection.
    XSync(d, False);
    bool leftToNoWindow = false;
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        // A move up to a parent or the root reports NotifyAncestor, or NotifyVirtual if the
        // keyboard was in a child of the window. A move to another top-level window reports a
        // nonlinear detail and is not counted.
        if (e.type == FocusOut && e.xfocus.window == watchedWindow &&
            (e.xfocus.detail == NotifyAncestor || e.xfocus.detail == NotifyVirtual))
            leftToNoWindow = true;
        // A move to no window or to the pointer's window shows on the window itself only as
        // nonlinear, so it is recognised by what the root is told.
        if (e.type == FocusIn && e.xfocus.window == DefaultRootWindow(d) &&
            (e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointerRoot ||
             e.xfocus.detail == NotifyDetailNone))
            leftToNoWindow = true;
    }
    XSelectInput(d, watchedWindow, NoEventMask);
    XSelectInput(d, DefaultRootWindow(d), NoEventMask);
    watchedWindow = 0;
    // Sent after the selections are dropped, so this move queues no event of its own. CurrentTime
    // makes the server stamp it on arrival, later than the requests it has already handled.
    if (leftToNoWindow) XSetInputFocus(d, None, RevertToNone, CurrentTime);
    XSync(d, False);
    return leftToNoWindow;
}

namespace {

// The 32-bit values of Window's property Name, of type Type.
std::vector<unsigned long> propertyValues(Window window, const char* name, Atom type) {
    std::vector<unsigned long> values;
    const Atom property = XInternAtom(display(), name, True);
    if (property == 0) return values;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 4096 values. A missing property, one of another type and an empty one all give
    // an empty list.
    if (XGetWindowProperty(display(), window, property, 0, 4096, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<const unsigned long*>(data),
                      reinterpret_cast<const unsigned long*>(data) + count);
    if (data) XFree(data);
    return values;
}

}  // namespace

unsigned long XTestTransientFor(unsigned long window) {
    if (!display()) return 0;
    Window owner = 0;
    return XGetTransientForHint(display(), Window(window), &owner) ? owner : 0;
}

bool XTestWindowInState(unsigned long window, const char* state) {
    if (!display()) return false;
    const Atom wanted = XInternAtom(display(), state, True);
    if (wanted == 0) return false;
    // States are compared as atoms, which are the same number for every client of the server.
    for (unsigned long atom : propertyValues(Window(window), "_NET_WM_STATE", XA_ATOM))
        if (atom == wanted) return true;
    return false;
}

std::vector<unsigned long> XTestStackingBottomToTop() {
    if (!display()) return {};
    // The list is kept on the root window by the window manager; it is empty when none has set it.
    return propertyValues(DefaultRootWindow(display()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}
