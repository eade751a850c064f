/*
 * Lists, finds, ends and starts programs on Linux through /proc, signals, and fork with exec. The
 * process list is read afresh on each call, and the check for a running program walks it comparing
 * names without regard to ASCII case. Starting a program resolves it along PATH, forks twice and
 * learns through a pipe whether exec succeeded. No state is kept between calls.
 */
#include "platform/winapi/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace winapi {
namespace {

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string exeNameOf(const std::string& dir) {
    char buf[4096];
    ssize_t n = ::readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
        std::string target(buf, static_cast<size_t>(n));
        // The kernel adds this to the link's target once the program's file has been removed, so
        // "/opt/app/tool (deleted)" still gives "tool".
        const std::string deleted = " (deleted)";
        if (target.size() > deleted.size() &&
            target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
            target.resize(target.size() - deleted.size());
        return baseName(target);
    }
    // Another user's process: its first argument names the program.
    std::ifstream cmd(dir + "/cmdline", std::ios::binary);
    std::string arg0;
    std::getline(cmd, arg0, '\0');
    // The cut at the first space comes before baseName: "/usr/bin/foo --dir /tmp" in one argument
    // gives "foo", not "tmp".
    if (!arg0.empty()) return baseName(arg0.substr(0, arg0.find(' ')));
    std::ifstream comm(dir + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace

std::vector<ProcessEntry> listProcesses() {
    std::vector<ProcessEntry> out;
    DIR* d = ::opendir("/proc");
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        char* end = nullptr;
        long pid = std::strtol(e->d_name, &end, 10);
        // Only entries that are wholly a positive number are processes; "self" stops strtol at its
        // first letter.
        if (!end || *end != '\0' || pid <= 0) continue;
        std::string dir = std::string("/proc/") + e->d_name;
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0) continue;  // ended meanwhile
        ProcessEntry p;
        p.pid = static_cast<pid_t>(pid);
        p.uid = st.st_uid;
        p.exeName = exeNameOf(dir);
        if (p.exeName.empty()) continue;  // kernel threads
        out.push_back(std::move(p));
    }
    ::closedir(d);
    return out;
}

bool programNameMatches(const std::string& name, const std::string& exeName) {
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    const std::string n = upper(name), e = upper(exeName);
    if (n == e) return true;
    // Only the name asked for may carry the extra ending: "Tool.exe" matches a running "tool", but
    // "tool" does not match "tool.exe".
    return n.size() > 4 && n.compare(n.size() - 4, 4, ".EXE") == 0 &&
           n.substr(0, n.size() - 4) == e;
}

bool isProgramRunning(const std::string& name) {
    for (const ProcessEntry& p : listProcesses())
        if (programNameMatches(name, p.exeName)) return true;
    return false;
}

bool terminateProcess(pid_t pid, int timeoutMs) {
    // kill takes 0 and negative numbers as process groups, and -1 as every process it may signal.
    if (pid <= 0) return false;
    if (::kill(pid, SIGTERM) != 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // A child of ours is reaped here; any other process is gone when kill(0) fails.
        int status;
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        // Checked after both looks, so a timeout of 0 still looks once. No SIGKILL follows: after
        // false the process may yet end by itself.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string p(path);
    size_t start = 0;
    while (start <= p.size()) {
        size_t colon = p.find(':', start);
        std::string dir =
            p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty entries, which a shell reads as the current folder, are passed over.
        if (!dir.empty()) {
            std::string full = dir + "/" + name;
            struct stat st;
            // X_OK also holds for a folder that may be entered, hence the test for a regular file.
            if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(full.c_str(), X_OK) == 0)
                return full;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

bool startDetached(const std::vector<std::string>& args, std::string* error) {
    if (args.empty()) {
        if (error) *error = "没有要启动的程序";
        return false;
    }
    std::string program = findProgram(args[0]);
    if (program.empty()) {
        if (error) *error = "找不到程序：" + args[0];
        return false;
    }
    // Built before the fork, so the child allocates nothing before exec. The pointers borrow from
    // args, and argv[0] stays as the caller wrote it while execv gets the resolved path.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A pipe tells the parent whether exec worked; the middle child exits at once so the
    // program is adopted by init and never becomes our zombie.
    int fds[2];
    // With O_CLOEXEC a successful exec closes the write end, and the parent reads 0 bytes; a
    // failed one sends its errno as an int.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    pid_t mid = ::fork();
    if (mid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (mid == 0) {
        ::close(fds[0]);
        ::setsid();
        pid_t child = ::fork();
        // The exit code tells the parent whether the second fork worked, since no errno is sent
        // for that.
        if (child != 0) ::_exit(child < 0 ? 1 : 0);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(program.c_str(), argv.data());
        int err = errno;
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        ::_exit(127);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(mid, &status, 0);
    int err = 0;
    // Waits until exec succeeds or fails. The parent's own write end has to be closed by now, or
    // the read would never see the end of the pipe.
    ssize_t n = ::read(fds[0], &err, sizeof err);
    ::close(fds[0]);
    if (n == sizeof err || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error)
            *error = "无法启动程序：" + args[0] +
                     (n == sizeof err ? std::string("（") + std::strerror(err) + "）" : "");
        return false;
    }
    return true;
}

}  // namespace winapi
