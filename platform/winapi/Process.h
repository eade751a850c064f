#pragma once
// The running processes of the machine, read from /proc, and starting programs of the
// desktop as processes of their own.
#include <sys/types.h>

#include <string>
#include <vector>

namespace winapi {

struct ProcessEntry {
    pid_t pid = 0;
    uid_t uid = 0;
    // File name of the program the process runs ("Zanfeld", "soffice.bin"): from its
    // executable link, else its first argument, else its command name.
    std::string exeName;
};

// A snapshot of every process; empty when /proc cannot be read.
std::vector<ProcessEntry> listProcesses();

// A program name as the Windows program wrote it matches a process: equal file names
// without regard to ASCII case, and a name ending in ".exe" also matches the program
// without that ending ("Zanfeld.exe" is the program Zanfeld). A name without its
// extension never matches a program that has one.
bool programNameMatches(const std::string& name, const std::string& exeName);
// A process of that program runs (the setup program's FindProc).
bool isProgramRunning(const std::string& name);

// Asks a process to end (SIGTERM) and waits up to timeoutMs for it to go; true when it
// has ended. Processes of other users cannot be ended and give false.
bool terminateProcess(pid_t pid, int timeoutMs = 3000);

// The full path of a program found on PATH, or "".
std::string findProgram(const std::string& name);

// Starts argv as a process of its own that outlives ours (its own session, no shared
// terminal); no shell is involved. False with *error when it cannot be started.
bool startDetached(const std::vector<std::string>& argv, std::string* error = nullptr);

}  // namespace winapi
