#pragma once
// Workbook files on disk: what a file holds before we hand it to a reader, and replacing
// a file so that a save cut short (a kill, a full disk, a failed conversion) leaves the
// old file whole.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace wb::detail {

enum class FileKind {
    Missing,
    Empty,   // zero bytes: never a workbook
    Zip,     // an .xlsx package (whole or not)
    Legacy,  // an .xls compound file
    Other,   // anything else (HTML and XML workbooks of old tools, or junk)
};
FileKind fileKind(const std::string& path);

// For a legacy compound file: false when the file ends before sectors its allocation
// table uses (a file cut short in copying or saving).
bool legacyFileWhole(const std::string& path);

// Writes a new file through write(tmp), a temporary file in path's folder, then puts it
// in place of path by a rename; path keeps its permissions. On any failure the temporary
// file goes and path stays as it was. The temporary files of earlier saves of path that
// were killed, older than a day, are removed first.
void replaceFile(const std::string& path, const std::function<void(const std::string& tmp)>& write);

// A new folder of our own in the system's temporary folder, "korvel-convert-XXXXXX", held
// as ours while this process runs (winapi/OwnedFolder.h); "" when none can be made.
std::string privateTempDir();
// Removes such a folder with everything in it and lets go of it; a folder that will not go
// is logged and left (it holds only copies) for the next start to remove.
void removeTempFolder(const std::string& dir);

// Copies the bytes of from into to (an existing file, truncated).
void copyContents(const std::string& from, const std::string& to);

// For tests: called at named points of every save ("copying" after the first block of a
// copy, "writing" after the first piece of a package is on the disk, "before-rename" once
// the new file is complete), so a test can stop the process there, or make the save fail.
void setSaveFaultHook(std::function<void(std::string_view stage)> hook);
// Calls that hook, if any, at stage.
void reachSaveStage(std::string_view stage);

}  // namespace wb::detail
