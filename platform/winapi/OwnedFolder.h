#pragma once
// Folders of this process in the system's temporary folder (the copies a workbook is shown
// from, a conversion's scratch) that any process can tell from folders whose maker is gone.
// The maker holds a lock on a file inside the folder, ".owner.lock", for as long as the
// folder is its own. The lock is an open-file-description lock: it ends with the process
// however the process ends, and a process id used again by another program takes nothing
// over. The folder's name is the prefix and mkdtemp's six characters, as before; a folder
// without the lock file (made by an older version, or in the instant between its making and
// its lock) tells nothing of its maker.
#include <string>

namespace winapi {

// Makes "<temporary folder>/<prefix>XXXXXX", readable by the user alone, and takes its
// lock; "" when no folder can be made. A folder whose lock cannot be taken is still made
// (and then tells nothing of its maker).
std::string makeOwnedTempFolder(const std::string& prefix);

// Lets go of the lock of a folder this process made with makeOwnedTempFolder, before the
// folder is removed; nothing for any other folder.
void releaseOwnedFolder(const std::string& folder);

enum class FolderMaker {
    Running,  // a process holds the folder's lock: this one or another
    Gone,     // the lock file is there and nobody holds it
    Unknown   // no lock file
};
// Whether the process that made Folder still runs. A lock file that cannot be read counts
// as held.
FolderMaker makerOfFolder(const std::string& folder);

}  // namespace winapi
