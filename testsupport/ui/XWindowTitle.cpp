/*
 * Reads window properties back from the X server and turns them into optional values. Each
 * function keeps its own connection, opened at its first call and never reopened, so a failed
 * opening gives none for the rest of the run. Values are copied out before Xlib's buffer is freed.
 */
#include "testsupport/ui/XWindowTitle.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

std::optional<std::string> XWindowTitle(unsigned long window) {
    static Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 4096 of them are 16384 bytes, and a longer title is cut
    // there.
    const int status = XGetWindowProperty(display, window, name, 0, 4096, False, utf8, &type,
                                          &format, &items, &after, &data);
    std::optional<std::string> title;
    // Success alone does not mean there is a title: a missing property also succeeds, with type
    // None. An empty title gives an empty string, not none.
    if (status == Success && data && type == utf8 && format == 8)
        title = std::string(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return title;
}

std::optional<std::array<unsigned long, 5>> XWindowMotifHints(unsigned long window) {
    static Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Any type is accepted; the format and the count below decide whether the hints are usable.
    const int status = XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    std::optional<std::array<unsigned long, 5>> read;
    if (status == Success && data && format == 32 && items == 5) {
        // Xlib hands 32-bit items over as longs.
        const auto* item = reinterpret_cast<const unsigned long*>(data);
        // A window that asks only for no decorations reads as {2, 0, 0, 0, 0}.
        read = std::array<unsigned long, 5>{item[0], item[1], item[2], item[3], item[4]};
    }
    if (data) XFree(data);
    return read;
}
