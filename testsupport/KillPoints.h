#pragma once
// Kill tests: the fault points (platform/base/FaultPoint.h) a piece of work passes, and the
// same work in a child process that dies by SIGKILL at a chosen one of them, so a test can
// look at what the next start finds. Database connections are closed before each run:
// a child must not share the parent's SQLite handles.
#include <functional>
#include <string>
#include <vector>

// Where a kill test kills: at the named steps of the work only, or at every disk call of
// the database layer as well (each write, sync, truncation and deletion of a database file
// or its journals, and the layer's own file copies, renames and removals).
enum class KillAt { Steps, DiskCalls };

// The names of the fault points Work passes, in order, run in this process.
std::vector<std::string> FaultPointsPassed(const std::function<void()>& work,
                                           KillAt at = KillAt::Steps);
// The points (1-based) worth a kill among Points: every one, except that of a run of one
// point passed again and again (a file's pages written one after another) only the first
// and the last. A kill inside such a run leaves what a kill at its ends leaves, with more or
// fewer of the same pages written, and the next start settles both alike; the runs of a
// commit are dozens of pages long, and each kill costs a run of the work.
std::vector<int> KillsWorthTrying(const std::vector<std::string>& points);
// Runs Work in a forked child that is killed at the Nth (1-based) fault point it passes.
// True when it died there; false when it ended first or could not be started.
bool KilledAtFaultPoint(int n, const std::function<void()>& work, KillAt at = KillAt::Steps);
