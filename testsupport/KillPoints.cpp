#include "testsupport/KillPoints.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/FaultPoint.h"
#include "platform/db/Database.h"

std::vector<std::string> FaultPointsPassed(const std::function<void()>& work) {
    db::Database::closeAll();
    std::vector<std::string> passed;
    const FaultHook before =
        SetFaultHook([&passed](std::string_view point) { passed.emplace_back(point); });
    try {
        work();
    } catch (...) {
        SetFaultHook(before);
        throw;
    }
    SetFaultHook(before);
    db::Database::closeAll();
    return passed;
}

bool KilledAtFaultPoint(int n, const std::function<void()>& work) {
    db::Database::closeAll();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        int seen = 0;
        SetFaultHook([&seen, n](std::string_view) {
            if (++seen == n) ::kill(::getpid(), SIGKILL);
        });
        try {
            work();
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
