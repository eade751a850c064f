/*
 * Tries the kernel's no-replace flag first, and looks then renames plainly only where the flag
 * itself was refused.
 */
#include "platform/winapi/FileRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

namespace winapi {

bool renameFlagRefused(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (!renameFlagRefused(errno)) return errno;
    struct stat st {};
    // lstat does not follow links, so a dangling link at the new name also counts as taken.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace winapi
