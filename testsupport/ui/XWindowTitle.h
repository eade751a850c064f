#pragma once
// The title the desktop shows for a window: what the program has set on its X window as
// _NET_WM_NAME, read back through a connection of our own to the X server, as a window manager
// reads it for the title bar and the task bar; and what the window asks the window manager to draw
// round it and let the user do (its Motif hints). Apart from every Qt header: the X headers define
// names (KeyPress, None, Bool …) that Qt's headers use otherwise.
#include <array>
#include <optional>
#include <string>

// The UTF-8 title of the X window Window (a QWidget's winId() under the xcb platform); none
// when the X server cannot be reached or the window has no such title (yet).
std::optional<std::string> XWindowTitle(unsigned long window);

// The Motif hints of the X window Window as the window manager reads them: which parts the request
// holds (1 functions, 2 decorations), the functions (1 all, 2 resize, 4 move, 8 minimise,
// 16 maximise, 32 close), the decorations (1 all, 2 border, 4 resize handles, 8 title, 16 window
// menu, 32 minimise, 64 maximise), the input mode and the status; none when the window has none.
std::optional<std::array<unsigned long, 5>> XWindowMotifHints(unsigned long window);
