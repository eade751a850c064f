#pragma once
// A program's mark that it runs from a folder: a shared flock on a file there, held until
// the process ends however it ends. Several copies of the program may hold it at once; a
// tool that must not work under a running copy (the installer) asks whether anyone holds
// it. The lock is advisory: it stops only those who ask.
#include <string>

namespace winapi {

// Opens (making it when absent) Path and holds a shared lock on it for the rest of the
// process; false when the file cannot be opened or locked.
bool holdRunLock(const std::string& path);

// Whether a process holds a lock on Path: the file exists and an exclusive lock cannot be
// taken at once. A file that cannot be opened for reading counts as held.
bool isRunLockHeld(const std::string& path);

}  // namespace winapi
