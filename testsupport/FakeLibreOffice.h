#pragma once
// A LibreOffice of the test's own, laid out as an installed one is: bin/libreoffice a link
// to lo/program/soffice, beside soffice.bin. While the object lives its bin/ is the only
// folder on PATH, so the program finds this one and no other spreadsheet program. Its
// soffice writes the arguments it was started with into started.txt. Built without
// windows (Debian's -nogui packages) unless a window-system plugin is put beside it.
#include <string>

#include "testsupport/TempDir.h"

class FakeLibreOffice {
public:
    explicit FakeLibreOffice(bool withWindows);
    ~FakeLibreOffice();
    FakeLibreOffice(const FakeLibreOffice&) = delete;
    FakeLibreOffice& operator=(const FakeLibreOffice&) = delete;

    // The arguments soffice was started with, one line; "" when it was not started within
    // WaitMs (it runs as a process of its own).
    std::string startedWith(int waitMs) const;
    // soffice no longer starts: the system refuses to run it (no executable format).
    void breakProgram() const;

private:
    TempDir dir_;
    std::string savedPath_;
    bool hadPath_ = false;
};
