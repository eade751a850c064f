#pragma once
// The Qt application object: the program makes one in main(); tests and tools that
// need widgets get one here (headless when no platform was chosen).
class QApplication;

namespace vcl {

// Returns the running application, creating one when none exists. Without a chosen
// platform plugin the offscreen one is used, so tests need no display.
QApplication& ensureApplication();

// Before the program's QApplication exists: prefer the X11 plugin (XWayland on
// Wayland desktops), since windows are placed and previews kept on top.
void preferX11Platform();

}  // namespace vcl
