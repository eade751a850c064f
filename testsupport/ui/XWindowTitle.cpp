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
    const int status = XGetWindowProperty(display, window, name, 0, 4096, False, utf8, &type,
                                          &format, &items, &after, &data);
    std::optional<std::string> title;
    if (status == Success && data && type == utf8 && format == 8)
        title = std::string(reinterpret_cast<const char*>(data), items);
    if (data) XFree(data);
    return title;
}
