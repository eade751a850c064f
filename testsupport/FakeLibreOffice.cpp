/*
 * Writes a small shell script into a temporary folder, links to it from bin/ and points PATH
 * there; startedWith then polls for the file the script leaves. PATH belongs to the whole process,
 * so objects that overlap must end in reverse order of their making.
 */
#include "testsupport/FakeLibreOffice.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

FakeLibreOffice::FakeLibreOffice(bool withWindows) {
    // The arguments go to a .part file that is then renamed, so a reader that finds started.txt
    // finds it whole. mv needs its full path because PATH holds bin/ alone.
    dir_.write("lo/program/soffice", "#!/bin/sh\necho \"$@\" > '" + dir_.file("started.txt.part") +
                                         "'\n/bin/mv '" + dir_.file("started.txt.part") + "' '" +
                                         dir_.file("started.txt") + "'\n");
    fs::permissions(dir_.file("lo/program/soffice"), fs::perms::owner_all);
    dir_.write("lo/program/soffice.bin", "");
    if (withWindows) dir_.write("lo/program/libvclplug_genlo.so", "");
    dir_.mkdir("bin");
    fs::create_symlink("../lo/program/soffice", dir_.file("bin/libreoffice"));
    // An unset PATH is told apart from an empty one, so the destructor can unset it again.
    if (const char* path = std::getenv("PATH")) {
        hadPath_ = true;
        savedPath_ = path;
    }
    ::setenv("PATH", dir_.file("bin").c_str(), 1);
}

FakeLibreOffice::~FakeLibreOffice() {
    if (hadPath_)
        ::setenv("PATH", savedPath_.c_str(), 1);
    else
        ::unsetenv("PATH");
}

std::string FakeLibreOffice::startedWith(int waitMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (fs::exists(dir_.file("started.txt"))) {
            std::string text = dir_.read("started.txt");
            while (!text.empty() && text.back() == '\n') text.pop_back();
            return text;
        }
        // The file is looked for before the clock, so a wait of 0 still checks once.
        if (std::chrono::steady_clock::now() >= until) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void FakeLibreOffice::breakProgram() const {
    dir_.write("lo/program/soffice",
               "\x7f"
               "ELF, but not a program");
    fs::permissions(dir_.file("lo/program/soffice"), fs::perms::owner_all);
}
