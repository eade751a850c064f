#pragma once
// The installer's file and desktop routines: the program file's version read without
// running it, the desktop and menu folders, per-user desktop links, whether the program
// runs, and whether a folder holds account sets.
#include <cstdint>
#include <string>

// The marker each program file carries, followed by its version ("3.94.6").
extern const char* const ProgramVersionMarker;  // "KORVEL-PROGRAM-VERSION:"

// Reads the version the program file at Path carries after its marker, without running
// it: up to four dotted numbers (missing ones 0). All four are 0 when the file cannot be
// read or carries no marker.
void ReadFileVersion(const std::string& path, uint16_t& major, uint16_t& minor, uint16_t& release,
                     uint16_t& build);

// 1 the user's desktop folder (XDG), 2 and 3 the user's menu of applications
// (~/.local/share/applications), 4 the user's autostart folder (~/.config/autostart), any
// other code "". Without a trailing '/'.
std::string SpecialFolderPath(int code);

// Writes LinkFile as a desktop entry (0755) that starts Target in Target's folder: the
// program itself when it is executable, else the desktop's opener on the file. Its name is
// the link file's name without ".desktop". False, raising nothing, on any failure; *reason
// then says why.
bool CreateShellLink(const std::string& target, const std::string& linkFile,
                     std::string* reason = nullptr);
// The text of such an entry (Exec and Path quoted as the Desktop Entry rules ask).
std::string DesktopEntryText(const std::string& name, const std::string& target, bool executable);

// Whether a process of that program runs ("Zanfeld", any letter case).
bool FindProc(const std::string& name);

// Whether Folder, or its sysdata/, holds an account-set database: a file "cw<1-9>*.mdb"
// (letters in any case). False when Folder is no directory.
bool FolderHasAccountSets(const std::string& folder);
// Whether Folder holds a system database, in sysdata/ or in the folder itself.
bool FolderHasSystemDatabase(const std::string& folder);
