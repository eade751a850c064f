#pragma once
// Process helpers: is a program running, how many copies, ending them, and which
// program the user should close before a backup or period-end processing.
//
// A name matches a process when it equals the program's file name without regard to
// ASCII case; a name ending in ".exe" also matches the program without that ending
// ("Zanfeld.exe" is the program Zanfeld), since programs here carry no extension. A
// name without its extension never matches a program that has one.
#include <string>

bool IsProcessRunning(const std::string& exeName);
int CountRunningProcesses(const std::string& exeName);
// Whether a copy of the program other than this process runs from Folder: it holds the run
// lock on the lock file there (RunningLockName). Copies of other folders and other
// installations, whatever their process names, do not count; the installer and the backup
// both ask this.
bool AnotherCopyRunsIn(const std::string& folder);
// Ends every matching process of this user; the outcome of the last attempt, false when
// none matched. Nothing in the program calls it for the user's spreadsheet programs.
bool KillProcessesByName(const std::string& exeName);

// exeName is the exe value of one of the nine cw.ini [exitExe] entries.
bool IsExeInExitList(const std::string& exeName);
// Display name of the first [exitExe] program that runs, or "".
void FindRunningListedProgram(std::string& name);
// Display name of a running program that holds our workbooks open ("LibreOffice",
// "WPS表格"), unless the user listed it in [exitExe]; or "".
void FindSecurityTrayProgram(std::string& name);
// The listed program's name, else the other program's name, else "".
void FindInterferingProgram(std::string& name);
