#pragma once
// What a save, conversion, compaction or rebuild that was killed halfway leaves behind, and
// its removal at the next start. Each of those writes beside its target first and puts the
// result in place in one rename, so what stays after a kill is only ever its scratch: the
// hidden ".~<name>.XXXXXX" of a workbook save or a database replacement, an .xls save's
// "<name>.korvel-tmp.xlsx", the rebuild's sysdata/cwTmp.mdb, the compaction's
// sysdata/<name>.mdb.bak, and, in the system's temporary folder, the conversion and viewing
// folders korvel-convert-* and korvel-view-*, which hold copies of the books.
//
// Only these names go. LibreOffice's locks (".~lock.<name>#"), a database parked under
// "<name>.mdb.tmp" by an older upgrade and every other file stay; temporary folders of
// other users stay. The folders searched are the data folders themselves (not below them),
// the folders the account sets' links in sysdata lead to (there only the hidden copies of
// the linked file) and the system's temporary folder.
#include <chrono>
#include <string>
#include <vector>

// Removes the leftovers in Folders (each ending with '/'; SysData is the one where the
// database scratch lies, also given in Folders) and in TempFolder, passing over what was
// written within MinimumAge: another running copy of the program may be writing it.
// Returns how many files and folders went; a removal that fails is logged and passed over.
int RemoveLeftoverFiles(const std::vector<std::string>& folders, const std::string& sysData,
                        const std::string& tempFolder, std::chrono::seconds minimumAge);

// At start, once the data folders are known: the leftovers of the installation and of the
// user's temporary folder; while another Zanfeld of the user runs, only those a day old.
int RemoveLeftoversAtStart();
