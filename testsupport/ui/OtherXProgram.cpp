// Another program of the desktop, for the window tests under an X server of their own: one plain
// window that takes the keyboard when the window manager gives it (as a terminal does), and says
// on its standard output what it got, one line each, so the test sees where the user's keys went.
//
//   other_x_program X Y WIDTH HEIGHT
//
// Lines written: "window ID X Y WIDTH HEIGHT" once the window is on the screen (its place on the
// screen, in pixels), "key TEXT" for each key typed into it that types something, "press TIME"
// for each press of a pointer's button on it (the server's time of the press), "focus in" and
// "focus out" as the keyboard comes and goes. It ends when its standard input is closed (the test
// that started it has gone) or the server goes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

void sayWhereItIs(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    say("window %lu %d %d %d %d", window, x, y, attributes.width, attributes.height);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: other_x_program X Y WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "other_x_program: no X server\n");
        return 1;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const unsigned width = unsigned(std::atoi(argv[3])), height = unsigned(std::atoi(argv[4]));
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "other program");
    // Placed where asked, and given the keyboard by the window manager like any other window.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = x;
    size.y = y;
    size.width = int(width);
    size.height = int(height);
    XSetWMNormalHints(display, window, &size);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(
        display, window,
        KeyPressMask | ButtonPressMask | FocusChangeMask | StructureNotifyMask | ExposureMask);
    XMapWindow(display, window);
    XFlush(display);

    // A window manager just started may drop a request to map made while it was taking the screen
    // (the window then never came, with the manager idle): asked again until the window is mapped.
    bool mapped = false;
    constexpr int kAskAgainMs = 500;
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
                case MapNotify:
                    mapped = true;
                    [[fallthrough]];
                case ConfigureNotify:
                    sayWhereItIs(display, window);
                    break;
                case KeyPress: {
                    char text[16] = {};
                    KeySym symbol = 0;
                    const int n =
                        XLookupString(&event.xkey, text, sizeof text - 1, &symbol, nullptr);
                    if (n > 0) say("key %s", text);
                    break;
                }
                case ButtonPress:
                    say("press %lu", static_cast<unsigned long>(event.xbutton.time));
                    break;
                case FocusIn:
                    if (event.xfocus.detail != NotifyPointer) say("focus in");
                    break;
                case FocusOut:
                    if (event.xfocus.detail != NotifyPointer) say("focus out");
                    break;
                default:
                    break;
            }
        }
        const int ready = poll(watched, 2, mapped ? -1 : kAskAgainMs);
        if (ready == 0 && !mapped) {
            XMapWindow(display, window);
            XFlush(display);
            continue;
        }
        if (ready < 0) continue;
        if (watched[1].revents) {
            char ignored[64];
            if (read(STDIN_FILENO, ignored, sizeof ignored) <= 0) break;
        }
        if (watched[0].revents & (POLLHUP | POLLERR)) break;
    }
    XCloseDisplay(display);
    return 0;
}
