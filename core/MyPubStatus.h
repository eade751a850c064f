#pragma once
// Process-wide state of the program: its folders and the logged-in operator. Every
// folder ends with '/'.
#include <string>

extern std::string ExeDir;
extern std::string DataRootDir;
extern std::string SysDataDir;
extern std::string ReportDir;
extern std::string QuickReportDir;
extern std::string OtherDir;
extern std::string VoucherTitle;
extern std::string OperatorName;
// The logged-in operator's code as urGL.bh stores it; the password prompts that guard
// destructive steps check against that operator's hash.
extern std::string OperatorCode;
extern std::string OperatorPassword;
extern bool OperatorIsAdmin;
extern std::string OperatorRights;
extern int ChineseImeIndex;
extern bool ForceIme;

// The file in the program's folder that each running copy holds its run lock on
// (winapi::holdRunLock), so the installer and the backup can tell that a copy runs there
// (AnotherCopyRunsIn).
extern const char* const RunningLockName;  // "Zanfeld.lock"

void InitExeDir();
void LoadDataRootFromIni();
bool CheckInstallFolderName(const std::string& path);
// False, after a message, when the folder's name holds bytes that are no UTF-8 text (a name
// made in another code page): such a name cannot be shown or passed on intact, and every
// file in it would look missing.
bool CheckFolderNameText(const std::string& path);
// False, after a message, when the main data folder is the root folder, the user's home
// folder or the desktop folder itself: the start would make its sub-folders there and move
// the files it knows into them.
bool CheckDataRootPlace(const std::string& path);
void InitDataFolders();
void FindDataSubfolder(const std::string& root, std::string& name);
void FindBadChar(const std::string& text, std::string& ch);
void MakeSafeName(const std::string& text, std::string& name);

// The nested-installation message for a Name that FindDataSubfolder returned.
std::string NestedInstallMessage(const std::string& name);
