#include "platform/winapi/OwnedFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace winapi {

namespace {

const char* const kLockName = ".owner.lock";

// Left alive to the end: folders are given up from destructors of other static objects.
std::mutex& heldLock() {
    static auto* m = new std::mutex;
    return *m;
}
// The lock files this process holds, by folder.
std::map<std::string, int>& held() {
    static auto* h = new std::map<std::string, int>;
    return *h;
}

std::string keyOf(const std::string& folder) {
    std::string key = std::filesystem::path(folder).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

std::string lockPathOf(const std::string& folder) { return keyOf(folder) + "/" + kLockName; }

}  // namespace

std::string makeOwnedTempFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) return {};
    std::string tmpl = (temp / (prefix + "XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    const std::string folder = buf.data();
    const int fd = ::open(lockPathOf(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return folder;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        // A lock file nobody holds would say the maker is gone: better none at all.
        ::unlink(lockPathOf(folder).c_str());
        ::close(fd);
        return folder;
    }
    std::lock_guard<std::mutex> g(heldLock());
    held()[keyOf(folder)] = fd;
    return folder;
}

void releaseOwnedFolder(const std::string& folder) {
    std::lock_guard<std::mutex> g(heldLock());
    const auto it = held().find(keyOf(folder));
    if (it == held().end()) return;
    ::close(it->second);
    held().erase(it);
}

FolderMaker makerOfFolder(const std::string& folder) {
    const int fd = ::open(lockPathOf(folder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? FolderMaker::Unknown : FolderMaker::Running;
    // Asks for the lock without taking it; a lock of this process's own counts as well,
    // since open-file-description locks of two opens of one file conflict.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
    ::close(fd);
    if (!asked) return FolderMaker::Running;
    return fl.l_type == F_UNLCK ? FolderMaker::Gone : FolderMaker::Running;
}

}  // namespace winapi
