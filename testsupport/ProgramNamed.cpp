/*
 * Copies sleep under the chosen name and spawns the copy. pid_ stays -1 when a step fails, and
 * both listed and the destructor check it first.
 */
#include "testsupport/ProgramNamed.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/winapi/Process.h"

extern char** environ;

ProgramNamed::ProgramNamed(const std::string& folder, const std::string& name) : name_(name) {
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string program = dir + name;
    std::error_code ec;
    // copy_file sets ec anew, so a folder that could not be made shows up as a failed copy.
    std::filesystem::create_directories(dir, ec);
    std::filesystem::copy_file(winapi::findProgram("sleep"), program,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return;
    ::chmod(program.c_str(), 0755);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
    // posix_spawn leaves the pid unspecified on failure, hence the reset.
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
}

ProgramNamed::~ProgramNamed() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

bool ProgramNamed::listed() const {
    if (pid_ <= 0) return false;
    // 500 rounds of 10 ms make the five seconds; the time spent listing processes comes on top.
    for (int i = 0; i < 500; ++i) {
        for (const winapi::ProcessEntry& p : winapi::listProcesses())
            if (p.pid == pid_ && p.exeName == name_) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
