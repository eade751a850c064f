#pragma once
// A process that runs under a name the test chooses, for tests of what a check by name or by
// folder makes of another program: a copy of sleep, named as asked, started from a folder of
// its own (another installation, another user's copy). It runs as long as the object lives.
#include <sys/types.h>

#include <string>

class ProgramNamed {
public:
    // Copies sleep to Folder + Name (the folder made when missing) and starts it.
    ProgramNamed(const std::string& folder, const std::string& name);
    ~ProgramNamed();  // ends it
    ProgramNamed(const ProgramNamed&) = delete;
    ProgramNamed& operator=(const ProgramNamed&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits, up to five seconds, until the machine's process list shows this process under
    // its name (the start returns before the new program has replaced the test's image).
    bool listed() const;

private:
    std::string name_;
    pid_t pid_ = -1;
};
