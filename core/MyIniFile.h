#pragma once
// cw.ini access: every call opens the file, does one thing and closes it again, so a
// value written by one window is what the next read anywhere sees. Section and key
// names match without regard to ASCII case; comments and other lines are kept.
#include <string>

// Folder of the running program file + "cw.ini".
std::string GetIniFileName();
// True when GetIniFileName() exists; when it does not and showMsg is true, says so.
bool IniFileExists(bool showMsg);
bool IniValueExists(const std::string& fileName, const std::string& section,
                    const std::string& ident);
std::string IniReadString(const std::string& fileName, const std::string& section,
                          const std::string& ident, const std::string& defaultValue);
// A write the system refuses (read-only file or folder) shows a message and returns
// false; nothing of the file is lost.
bool IniWriteString(const std::string& fileName, const std::string& section,
                    const std::string& ident, const std::string& value);
bool IniDeleteKey(const std::string& fileName, const std::string& section,
                  const std::string& ident);

// The running program's file path (from /proc/self/exe); tests and the installation
// check may set another one. An empty path restores the real one.
std::string ProgramFilePath();
void SetProgramFilePath(const std::string& path);

// The default cw.ini that an installation starts with.
std::string DefaultIniText();
