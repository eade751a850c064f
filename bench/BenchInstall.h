#pragma once
// What the window benchmarks share: their arguments, an installation holding the large
// account set of BenchAccountSet.h (registered as the default set '大账套' in bookkeeping
// month 2024.12), timing, a message sink that answers every question, and a watch for the
// first paint of a widget.
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/MessageSink.h"

struct BenchArgs {
    std::filesystem::path folder;  // where cwBench.mdb is kept and installations are made
    int runs = 0;
};

// [folder] [--runs N]: the folder defaults to the system's temporary folder.
BenchArgs ReadBenchArgs(int argc, char** argv, int defaultRuns);

// Makes Folder/Name an installation (cw.ini, sysdata/cwSys.mdb, a fresh copy of the set as
// sysdata/cwBench.mdb with its stored queries and month sums), making Folder/cwBench.mdb
// first when it is missing, and points the program's folders at it. Returns the set's
// database path.
std::string InstallBenchSet(const std::filesystem::path& folder, const std::string& name);

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The machine's load while the benchmark ran, printed beside its figures.
inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Keeps the last message and answers Yes, so no box stops the clock.
struct SilentSink : MessageSink {
    std::string last;
    MsgAnswer show(const std::string&, const std::string& text, MsgButtons) override {
        last = text;
        return MsgAnswer::Yes;
    }
};

// Installed as an event filter on a viewport: set once the widget has painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Runs Act and waits until the viewport has painted after it; the milliseconds. Events
// already waiting are handled first, so the time is Act's and its paint's alone.
template <class Act>
double msToFirstPaint(QWidget* viewport, Act act) {
    QApplication::processEvents();
    PaintWatch watch;
    viewport->installEventFilter(&watch);
    const auto t0 = Clock::now();
    act();
    while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = msSince(t0);
    viewport->removeEventFilter(&watch);
    return ms;
}
