/*
 * Forks a child and carries its answer back through a pipe; the constructor blocks until a newline
 * or the end of the pipe arrives.
 */
#include "testsupport/LiveChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Database.h"

LiveChild::LiveChild(const std::function<std::string()>& work) {
    db::Database::closeAll();
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid_ == 0) {
        ::close(fds[0]);
        std::string line;
        try {
            line = work();
        } catch (...) {
            // The newline is still sent after an exception, so the parent stops waiting and gets
            // an empty answer.
            line.clear();
        }
        line += "\n";
        // write may take fewer bytes than asked, so the loop goes on from done.
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        // Alive until killed; nothing of the test program runs in the child after this.
        for (;;) ::pause();
    }
    ::close(fds[1]);
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') answer_ += c;
    ::close(fds[0]);
}

LiveChild::~LiveChild() { kill(); }

void LiveChild::kill() {
    // Without this check a pid of -1 would send the signal to every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
