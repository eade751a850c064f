#pragma once
// File names on a case-sensitive file system: the data folders were made on systems
// that ignored letter case, so a name that is not there exactly is looked up in its
// folder without regard to ASCII case.
#include <string>

// The path of an existing file or folder whose last component matches `name` in `dir`
// (dir ends with '/'), exactly first, else without regard to ASCII case; empty if none.
std::string FindInFolderNoCase(const std::string& dir, const std::string& name);
bool FileExistsNoCase(const std::string& dir, const std::string& name);
// Same for a relative path of several components ("sysdata/cwSys.mdb").
std::string FindPathNoCase(const std::string& dir, const std::string& relative);
bool DirectoryExists(const std::string& path);
bool FileExists(const std::string& path);
// The folder with a trailing '/'.
std::string WithSlash(const std::string& path);
