#include "platform/winapi/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace winapi {

namespace {

// The run locks this process holds. Their descriptors stay open on purpose: closing one
// would end its flock, and closing any descriptor of the file, even one opened only to ask
// about it, would end every record lock this process holds on it. So a question about a
// file held here goes through the descriptor that holds it.
struct Held {
    dev_t dev;
    ino_t ino;
    std::string path;
    int fd;
};
std::mutex heldMutex;
std::vector<Held> held;

bool sameFile(const Held& h, const struct stat& st) {
    return h.dev == st.st_dev && h.ino == st.st_ino;
}

int flockRetrying(int fd, int operation) {
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

struct flock wholeFile(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fl;
}

// Whether a process other than this one holds a record lock on the file open as Fd. The
// system never reports this process's own record locks; a lock reported under this
// process's id is a flock that the file system keeps as a record lock (network file
// systems), ours. A file system that cannot answer tells of nobody.
bool recordLockOfAnother(int fd) {
    struct flock fl = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK && fl.l_pid != ::getpid();
}

}  // namespace

bool holdRunLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || flockRetrying(fd, LOCK_SH) != 0) {
        ::close(fd);
        return false;
    }
    {
        const std::lock_guard<std::mutex> guard(heldMutex);
        held.push_back({st.st_dev, st.st_ino, path, fd});
    }
    // Only a shared lock is ever set, and nobody waits for a write lock, so this is
    // granted at once where the file system keeps record locks at all.
    struct flock fl = wholeFile(F_RDLCK);
    int rc;
    do {
        rc = ::fcntl(fd, F_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void releaseRunLock(const std::string& path) {
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    const std::lock_guard<std::mutex> guard(heldMutex);
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const Held& h) {
                                  if (h.path != path && !(known && sameFile(h, st))) return false;
                                  ::close(h.fd);
                                  return true;
                              }),
               held.end());
}

bool isRunLockHeldByAnother(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    {
        const std::lock_guard<std::mutex> guard(heldMutex);
        for (const Held& h : held)
            if (sameFile(h, st)) return recordLockOfAnother(h.fd);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool taken = flockRetrying(fd, LOCK_EX | LOCK_NB) != 0 || recordLockOfAnother(fd);
    ::close(fd);  // ends our probe lock as well
    return taken;
}

}  // namespace winapi
