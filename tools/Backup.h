#pragma once
// The backup of the running installation: the program file, cw.ini and the four data
// folders copied into a folder the user chooses, so that the copy is itself an
// installation (restoring is running the program from it).
//
// Databases are copied live through SQLite's backup, never with their journal, so the copy
// holds what was committed even while another process writes. Each data folder is written
// whole into a staging folder beside its place in the target and swapped in only after all
// of them were written; the earlier folders are removed only once the new backup is whole,
// and a failure puts them back: the earlier backup stays as it was. Since the staging
// folders are made afresh, no write follows a link found in the target. On a disk that
// cannot exchange two names in one step (exFAT, FUSE disks) the earlier folder is set aside
// under a name of its own before the new one moves in; a run killed between the two leaves
// it whole there, and the next run puts it back.
#include <functional>
#include <string>
#include <vector>

// The number of entries of Folder, "." and ".." counted as a directory search returns
// them; 0 when the folder cannot be read.
int CountFilesIn(const std::string& folder);

// What a backup copies.
struct BackupSource {
    std::string programFile;  // the running program
    std::string iniFile;      // its cw.ini
    std::string dataRoot;     // the main data folder, ending in '/'
    // The data folders below dataRoot, in the order they are copied.
    std::vector<std::string> folders{"sysdata", "报表", "快捷报表", "其他"};
};
// The running installation (ProgramFilePath, GetIniFileName, DataRootDir).
BackupSource InstalledBackupSource();

// The steps RunBackup tells OnFile of: every file it copies below the data folders (their
// sub-folders included, database journals and lock files left out) and the program file.
int CountBackupSteps(const BackupSource& source);

// The checks before a backup, in order, each showing its own message: another copy of the
// program running from this installation (AnotherCopyRuns), no target, a target that does
// not exist, a target inside the installation (compared by real path), a root, mount root,
// home or desktop folder, and a folder name the program would refuse at start. True when
// the target passes.
bool CheckBackupTarget(const std::string& target, const BackupSource& source, bool anotherCopyRuns);
// Whether a copy of the program other than this one runs from the folder of Source's
// program file, the one the user can quit: the installer's check (AnotherCopyRunsIn).
// Copies of other installations and other users, whatever their process names, do not
// count.
bool AnotherCopyRuns(const BackupSource& source);

struct BackupResult {
    bool ok = false;
    std::string failedFile;               // the file that could not be copied
    std::string reason;                   // why
    std::vector<std::string> passedOver;  // links and special files, relative to dataRoot
};
// Copies Source into Target (an existing folder). OnFile is told each file's name before
// it is copied. The program file is replaced on every backup; cw.ini is written only
// when the target has none, without the [DATA] DataRootDir key, so the copy runs on its
// own data.
BackupResult RunBackup(const BackupSource& source, const std::string& target,
                       const std::function<void(const std::string& name)>& onFile = {});

// The text "备份失败！" and the file and reason.
std::string BackupFailedMessage(const BackupResult& result);

// cw.ini [Dir] BackUpDir and BackUpTime of the last completed backup.
struct LastBackup {
    std::string dir, time;
};
LastBackup ReadLastBackup();
void RecordBackup(const std::string& dir, const std::string& time);
// The present date and time as the backup records it: the short date and long time of
// the Chinese desktop, "2026/12/14 4:17:36", whatever language this machine speaks.
std::string BackupTimeText();
// A recorded time as the window shows it: one written in English by an earlier version
// ("14 Dec 2026 04:17:36 UTC") in the form above, any other text as it was recorded.
std::string BackupTimeShown(const std::string& recorded);
