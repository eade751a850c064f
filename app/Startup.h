#pragma once
// The program's start: the chain of checks on the installation folder and its databases
// (each can end the program with a message), then the main and login windows, the
// modal login, and the main window's message loop.
#include <string>

// Steps up to the screen check: the folders, cw.ini, the databases, the schema upgrade,
// a nested installation. False when the program must end (the message has been shown).
// Once the data folders are known, the log goes to 其他/Zanfeld.log.
bool RunStartupChecks();
// The screen-size warning for a screen of W x H pixels; empty when it is large enough.
std::string ScreenSizeMessage(int width, int height);
// Report templates in the folder: the files bbdy_zd*.xlsx.
int CountReportTemplates(const std::string& sysDataDir);
// The hint shown over the main window after the login when the registry of account sets
// (RegisteredAccountSetCount) holds none.
extern const char* const NoAccountSetHint;
// The whole start: checks, windows, login, then the message loop; the process's exit code.
// The QApplication must exist (and the window services be installed).
int RunZanfeld();
