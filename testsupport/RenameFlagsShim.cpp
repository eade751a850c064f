#include "testsupport/RenameFlagsShim.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool refusing = false;
int refused = 0;
bool refusingLinks = false;
}  // namespace

// Linked into the test program, this definition is the one every call of the program and of
// the libraries it loads reaches.
extern "C" int renameat2(int oldDir, const char* oldPath, int newDir, const char* newPath,
                         unsigned int flags) noexcept {
    if (refusing && flags != 0) {
        ++refused;
        errno = EINVAL;
        return -1;
    }
    return int(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

extern "C" int link(const char* oldPath, const char* newPath) noexcept {
    if (refusingLinks) {
        errno = EPERM;
        return -1;
    }
    return int(::syscall(SYS_linkat, AT_FDCWD, oldPath, AT_FDCWD, newPath, 0));
}

RenameFlagsRefused::RenameFlagsRefused() : before_(refused) { refusing = true; }

RenameFlagsRefused::~RenameFlagsRefused() { refusing = false; }

int RenameFlagsRefused::refusals() const { return refused - before_; }

HardLinksRefused::HardLinksRefused() { refusingLinks = true; }

HardLinksRefused::~HardLinksRefused() { refusingLinks = false; }
