/*
 * Runs work under a fault hook that either records point names in this process or counts points in
 * a forked child until it kills itself. A number from KillsWorthTrying can go straight to
 * KilledAtFaultPoint as n, provided both runs use the same at and the work passes the same points
 * each time.
 */
#include "testsupport/KillPoints.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/FaultPoint.h"
#include "platform/db/Database.h"

std::vector<std::string> FaultPointsPassed(const std::function<void()>& work, KillAt at) {
    db::Database::closeAll();
    std::vector<std::string> passed;
    const FaultHook before =
        SetFaultHook([&passed](std::string_view point) { passed.emplace_back(point); });
    const bool watched = WatchDiskCalls(at == KillAt::DiskCalls);
    const auto restore = [&] {
        SetFaultHook(before);
        // Connections opened through the file shim go with it.
        db::Database::closeAll();
        WatchDiskCalls(watched);
    };
    // The hook writes to the local passed, so it must be taken off before an exception leaves this
    // function.
    try {
        work();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return passed;
}

std::vector<int> KillsWorthTrying(const std::vector<std::string>& points) {
    std::vector<int> out;
    const size_t n = points.size();
    // For the points a, b, b, b, c the result is 1, 2, 4, 5: only the middle b has equal
    // neighbours on both sides.
    for (size_t i = 0; i < n; ++i) {
        const bool sameBefore = i > 0 && points[i - 1] == points[i];
        const bool sameAfter = i + 1 < n && points[i + 1] == points[i];
        if (!(sameBefore && sameAfter)) out.push_back(int(i) + 1);
    }
    return out;
}

bool KilledAtFaultPoint(int n, const std::function<void()>& work, KillAt at) {
    db::Database::closeAll();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        int seen = 0;
        SetFaultHook([&seen, n](std::string_view) {
            if (++seen == n) ::kill(::getpid(), SIGKILL);
        });
        WatchDiskCalls(at == KillAt::DiskCalls);
        try {
            work();
        } catch (...) {
        }
        // _exit skips the exit handlers and stdio buffers inherited from the test program. Status
        // 0 makes work that threw or ended before point n count as not killed.
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
