#pragma once
// Another running process for tests that look at what a second copy of the program finds:
// a forked child runs a piece of work, hands back a line of text and stays alive, holding
// whatever the work took (locks, open files), until the test ends it. Database connections
// are closed before the fork: a child must not share the parent's SQLite handles.
#include <sys/types.h>

#include <functional>
#include <string>

class LiveChild {
public:
    // Starts the child and waits for its answer (Work's result). An empty answer when the
    // child could not be started or died first.
    explicit LiveChild(const std::function<std::string()>& work);
    ~LiveChild();  // ends the child if it still runs
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;

    const std::string& answer() const { return answer_; }
    // Kills the child (SIGKILL, as a crash or a power cut would end it) and waits for it.
    void kill();

private:
    pid_t pid_ = -1;
    std::string answer_;
};
