#include "testsupport/ui/XTestInput.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// One connection of our own to the server the program runs on; XTest input sent through it
// reaches the program as a device's would.
Display* display() {
    static Display* d = [] {
        Display* opened = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (opened && !XTestQueryExtension(opened, &event, &error, &major, &minor)) {
            XCloseDisplay(opened);
            opened = nullptr;
        }
        return opened;
    }();
    return d;
}

}  // namespace

bool XTestAvailable() { return display() != nullptr; }

void XTestMovePointer(int x, int y) {
    if (!display()) return;
    XTestFakeMotionEvent(display(), -1, x, y, CurrentTime);
    // Done by the server (its events on their way to the program) on return.
    XSync(display(), False);
}

void XTestLeftButton(bool down) {
    if (!display()) return;
    XTestFakeButtonEvent(display(), 1, down ? True : False, CurrentTime);
    XSync(display(), False);
}

bool XTestKey(unsigned long keysym, bool down) {
    if (!display()) return false;
    const KeyCode code = XKeysymToKeycode(display(), keysym);
    if (code == 0) return false;
    const bool shifted = XkbKeycodeToKeysym(display(), code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(display(), code, 0, 1) == keysym;
    const KeyCode shift = XKeysymToKeycode(display(), XK_Shift_L);
    if (shifted && down) XTestFakeKeyEvent(display(), shift, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
    if (shifted && !down) XTestFakeKeyEvent(display(), shift, False, CurrentTime);
    XSync(display(), False);
    return true;
}

void XTestAutoRepeat(unsigned delayMs, unsigned intervalMs) {
    if (!display()) return;
    XAutoRepeatOn(display());
    XkbSetAutoRepeatRate(display(), XkbUseCoreKbd, delayMs, intervalMs);
    XSync(display(), False);
}
