#include "platform/winapi/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace winapi {

bool holdRunLock(const std::string& path) {
    // The descriptor is kept open on purpose: closing it would end the lock.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    while (::flock(fd, LOCK_SH) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return false;
    }
    return true;
}

bool isRunLockHeld(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    const bool held = rc != 0;
    ::close(fd);  // ends our probe lock as well
    return held;
}

}  // namespace winapi
