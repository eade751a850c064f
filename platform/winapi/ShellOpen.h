#pragma once
// The shell's "open" of a file: the desktop's own program for its kind (a browser for a web
// page), through Qt's desktop services, which hand the file to xdg-open or to a browser they
// find. What it can promise is what the desktop says at once: false when the file is not there
// or the desktop has no program to hand it to (no xdg-open and no browser on the machine), so
// the caller can tell the user where the file is. A program that starts and then fails (an
// xdg-open that finds no browser) says so to no one. Needs the program's QGuiApplication.
#include <functional>
#include <string>

namespace winapi {

// Opens Path (a full path) with the desktop's program for it; true when it was handed over.
bool shellOpen(const std::string& path);

// Tests stand in for the desktop: Opener is asked in its place with the full path of a file
// that is there, and its answer is shellOpen's. Empty: the desktop again.
using ShellOpener = std::function<bool(const std::string& path)>;
void setShellOpener(ShellOpener opener);

}  // namespace winapi
