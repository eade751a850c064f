#include "platform/db/UseLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/base/Log.h"

namespace db {

namespace {

// This process's hold of one lock file.
struct Hold {
    int fd = -1;
    int shared = 0, exclusive = 0;
    bool lockless = false;  // no lock file could be had: nothing is locked
};

std::map<std::string, Hold>& holds() {
    static std::map<std::string, Hold> h;
    return h;
}

std::string keyOf(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(UseLockPath(path), ec);
    return (ec ? std::filesystem::path(UseLockPath(path)) : p).lexically_normal().string();
}

void noLockFile(const std::string& key, const char* why) {
    static std::set<std::string> told;
    if (told.insert(key).second)
        LogPassedOver(lcDb(), "no lock file '" + key + "', its file is used unlocked: " + why);
}

bool setLock(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

enum class Got { Locked, Taken, NoFile };

// Opens the lock file (made when missing) and locks it without waiting.
Got lockFresh(const std::string& key, short type, int& fd) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        fd = ::open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // A lock file another user made, which this one may only read, still takes a
        // shared lock.
        if (fd < 0 && type == F_RDLCK) fd = ::open(key.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            noLockFile(key, std::strerror(errno));
            return Got::NoFile;
        }
        if (!setLock(fd, type)) {
            const int err = errno;
            ::close(fd);
            fd = -1;
            if (err == EAGAIN || err == EACCES) return Got::Taken;
            noLockFile(key, std::strerror(err));
            return Got::NoFile;
        }
        // The lock file may have been removed with its database (and made anew) between the
        // open and the lock: a lock on a file no name leads to locks nothing.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(key.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return Got::Locked;
        ::close(fd);
        fd = -1;
    }
    noLockFile(key, "the lock file keeps being replaced");
    return Got::NoFile;
}

void letGo(const std::string& key) {
    auto& all = holds();
    auto it = all.find(key);
    if (it == all.end() || it->second.shared > 0 || it->second.exclusive > 0) return;
    if (it->second.fd >= 0) ::close(it->second.fd);
    all.erase(it);
}

}  // namespace

std::string UseLockPath(const std::string& path) { return path + ".lock"; }

std::shared_ptr<SharedUse> SharedUse::take(const std::string& path) {
    const std::string key = keyOf(path);
    Hold& h = holds()[key];
    if (h.fd < 0 && !h.lockless) {
        switch (lockFresh(key, F_RDLCK, h.fd)) {
            case Got::Locked:
                break;
            case Got::Taken:
                letGo(key);
                return nullptr;
            case Got::NoFile:
                h.lockless = true;
                break;
        }
    }
    ++h.shared;
    return std::shared_ptr<SharedUse>(new SharedUse(key, path));
}

SharedUse::~SharedUse() {
    auto it = holds().find(key_);
    if (it == holds().end()) return;
    Hold& h = it->second;
    --h.shared;
    // The last hold of a file this process deleted meanwhile (the deletion window keeps the
    // set it shows): the lock file goes with it once no other process holds it, as after a
    // deletion with no hold of its own. One that opened it meanwhile finds it gone.
    std::error_code ec;
    if (h.shared == 0 && h.exclusive == 0 && h.fd >= 0 && !std::filesystem::exists(path_, ec) &&
        !ec && setLock(h.fd, F_WRLCK) && ::unlink(key_.c_str()) != 0 && errno != ENOENT)
        LogPassedOver(lcDb(), "lock file '" + key_ + "' stays: " + std::strerror(errno));
    letGo(key_);
}

ExclusiveUse::ExclusiveUse(const std::string& path) : key_(keyOf(path)) {
    auto& all = holds();
    auto it = all.find(key_);
    if (it != all.end()) {
        Hold& h = it->second;
        // Only this process uses the file when the shared lock it holds can become an
        // exclusive one; the change is one step, so the file is never unlocked meanwhile.
        if (h.exclusive == 0 && !h.lockless && !setLock(h.fd, F_WRLCK)) {
            if (errno == EAGAIN || errno == EACCES) return;
            noLockFile(key_, std::strerror(errno));
        }
        ++h.exclusive;
        held_ = true;
        return;
    }
    Hold h;
    switch (lockFresh(key_, F_WRLCK, h.fd)) {
        case Got::Locked:
            break;
        case Got::Taken:
            return;
        case Got::NoFile:
            h.lockless = true;
            break;
    }
    h.exclusive = 1;
    all.emplace(key_, h);
    held_ = true;
}

ExclusiveUse::~ExclusiveUse() { release(); }

void ExclusiveUse::release() {
    if (!held_) return;
    held_ = false;
    auto it = holds().find(key_);
    if (it == holds().end()) return;
    Hold& h = it->second;
    if (--h.exclusive > 0) return;
    if (h.shared > 0) {
        if (h.fd >= 0 && !setLock(h.fd, F_RDLCK))
            LogPassedOver(lcDb(),
                          "lock file '" + key_ + "' not shared again: " + std::strerror(errno));
        return;
    }
    // Removed while still locked: no one else holds it, and nothing is left beside a file
    // that was deleted or a scratch name that was renamed.
    if (h.fd >= 0 && ::unlink(key_.c_str()) != 0 && errno != ENOENT)
        LogPassedOver(lcDb(), "lock file '" + key_ + "' stays: " + std::strerror(errno));
    letGo(key_);
}

}  // namespace db
