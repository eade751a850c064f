#pragma once
// cw.ini access: every call opens the file, does one thing and closes it again, so a
// value written by one window is what the next read anywhere sees. Section and key
// names match without regard to ASCII case; comments and other lines are kept.
//
// Two running copies may share the file: a write reads, changes and replaces it under a
// lock on the side file cw.ini.lock, so the last write of a key wins and every other key
// stays. A write replaces the file in one step (a reader sees the old file or the new,
// never a part of one); the new file keeps the old one's mode, and a symbolic link keeps
// pointing at the file it names, which is the one replaced. Lines end at CR LF, LF or a
// lone CR; a UTF-8 byte-order mark at the start is kept and not read as text.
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
// false; nothing of the file is lost. So does a write that would put other lines into
// the file: a line break in the value or a name, "]" in the section, "=" in the key.
bool IniWriteString(const std::string& fileName, const std::string& section,
                    const std::string& ident, const std::string& value);
bool IniDeleteKey(const std::string& fileName, const std::string& section,
                  const std::string& ident);
// The side file a write holds its lock on ("cw.ini.lock" beside cw.ini). It stays after
// the write; an upgrade of the installation leaves it where it is.
std::string IniWriteLockPath(const std::string& fileName);

// The running program's file path (from /proc/self/exe); tests and the installation
// check may set another one. An empty path restores the real one.
std::string ProgramFilePath();
void SetProgramFilePath(const std::string& path);

// The default cw.ini that an installation starts with.
std::string DefaultIniText();
