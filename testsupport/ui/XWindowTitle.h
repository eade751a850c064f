#pragma once
// The title the desktop shows for a window: what the program has set on its X window as
// _NET_WM_NAME, read back through a connection of our own to the X server, as a window manager
// reads it for the title bar and the task bar. Apart from every Qt header: the X headers define
// names (KeyPress, None, Bool …) that Qt's headers use otherwise.
#include <optional>
#include <string>

// The UTF-8 title of the X window Window (a QWidget's winId() under the xcb platform); none
// when the X server cannot be reached or the window has no such title (yet).
std::optional<std::string> XWindowTitle(unsigned long window);
