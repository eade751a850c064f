#pragma once
// Renames that never replace what is at the new name, also on file systems that refuse the
// kernel's rename flags: exFAT (the usual format of USB disks), FUSE disks without the
// second rename call (NTFS through ntfs-3g), some network file systems. There the flag
// fails with EINVAL (or ENOSYS, ENOTSUP) whatever the names, and the same promise is kept
// by asking first and renaming plainly after. That is sound where no one else writes the
// folder meanwhile, which is so for the folders this program renames in (a backup target
// while the one copy of the program that may back up runs, an installation being written).
#include <string>

namespace winapi {

// Whether Err, from a rename with flags, says only that the file system does not take them.
bool renameFlagRefused(int err);

// Renames From to To unless something is at To (a file, a folder, a link). 0 when renamed,
// EEXIST when To was there (nothing is changed), else the system's error number.
int renameNoReplace(const std::string& from, const std::string& to);

}  // namespace winapi
