#pragma once
// Kill tests: the fault points (platform/base/FaultPoint.h) a piece of work passes, and the
// same work in a child process that dies by SIGKILL at a chosen one of them, so a test can
// look at what the next start finds. Database connections are closed before each run:
// a child must not share the parent's SQLite handles.
#include <functional>
#include <string>
#include <vector>

// The names of the fault points Work passes, in order, run in this process.
std::vector<std::string> FaultPointsPassed(const std::function<void()>& work);
// Runs Work in a forked child that is killed at the Nth (1-based) fault point it passes.
// True when it died there; false when it ended first or could not be started.
bool KilledAtFaultPoint(int n, const std::function<void()>& work);
