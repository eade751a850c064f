#pragma once
// A program's mark that it runs from a folder: locks on a file there, held until the process
// ends however it ends. Several copies of the program may hold it at once. A tool that must
// not work under a running copy (the installer) asks whether anyone holds it; a copy that
// must not work beside another (the backup) asks whether anyone but itself holds it. The
// lock is advisory: it stops only those who ask.
//
// Two locks of two kinds are held on the one file. A shared flock is seen by every process
// that asks, earlier versions of the installer included; but a process cannot tell its own
// flock from another's. A shared record lock (fcntl) belongs to the process that took it: a
// process asking about record locks is told only of other processes' locks, which is how a
// copy tells the others from itself.
#include <string>

namespace winapi {

// Opens (making it when absent) Path and holds both locks on it for the rest of the process;
// false when the file cannot be opened or locked.
bool holdRunLock(const std::string& path);

// Lets go of the locks this process holds on Path (a test that plays the running program;
// the program itself keeps them until it ends).
void releaseRunLock(const std::string& path);

// Whether a process other than this one holds a run lock on Path: the file exists and
// another process holds a record lock on it, or, when this process holds none on it, any
// lock at all (a copy of an earlier version holds only the flock). A file that cannot be
// opened for reading counts as held.
bool isRunLockHeldByAnother(const std::string& path);

}  // namespace winapi
