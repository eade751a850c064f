#pragma once
// The progress window of the application shell as code below the window layer drives
// it (the schema upgrade and the other long runs): bars 1 and 2 with range, step and
// position, a title line. The shell installs the maker; without one (tests, tools) a
// silent stand-in keeps the numbers.
#include <functional>
#include <memory>
#include <string>

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setBarVisible(int bar, bool visible) = 0;
    virtual void setBar(int bar, int minimum, int maximum, int step, int position, bool smooth) = 0;
    virtual void setPosition(int bar, int position) = 0;
    virtual int position(int bar) const = 0;
    virtual void stepIt(int bar) = 0;
    // Shows the window modeless and paints it at once.
    virtual void showNow() = 0;
};

// A new progress window (the one instance of the shell's window while it lives).
std::unique_ptr<ProgressWindow> OpenProgressWindow();
void SetProgressWindowMaker(std::function<std::unique_ptr<ProgressWindow>()> maker);
