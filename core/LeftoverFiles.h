#pragma once
// What a save, conversion, compaction or rebuild that was killed halfway leaves behind, and
// its removal at the next start. Each of those writes beside its target first and puts the
// result in place in one rename, so what stays after a kill is only ever its scratch: the
// hidden ".~<name>.XXXXXX" of a workbook save or a database replacement, an .xls save's
// "<name>.korvel-tmp.xlsx", the rebuild's sysdata/cwTmp.mdb, the compaction's
// sysdata/<name>.mdb.bak, and, in the system's temporary folder, the conversion and viewing
// folders korvel-convert-* and korvel-view-*, which hold copies of the books.
//
// Only these names go, and the files of a set whose making was killed (below). A
// conversion or viewing folder goes only once the process that made it is gone (it holds
// the folder while it runs, winapi/OwnedFolder.h); one that cannot tell goes by its age.
// LibreOffice's locks (".~lock.<name>#"), a database parked under "<name>.mdb.tmp" by an
// older upgrade and every other file stay; temporary folders of other users stay. The folders
// searched are the data folders themselves (not below them), the folders the account sets' links in
// sysdata lead to (there only the hidden copies of the linked file) and the system's temporary
// folder.
#include <chrono>
#include <string>
#include <vector>

// Removes the leftovers in Folders (each ending with '/'; SysData is the one where the
// database scratch lies, also given in Folders) and in TempFolder, passing over what was
// written within MinimumAge: another running copy of the program may be writing it. In
// TempFolder a folder whose maker still runs always stays and one whose maker is gone
// goes whatever its age.
// Returns how many files and folders went; a removal that fails is logged and passed over.
int RemoveLeftoverFiles(const std::vector<std::string>& folders, const std::string& sysData,
                        const std::string& tempFolder, std::chrono::seconds minimumAge);

// The files of an account set being made (created, copied, received) are written under
// their final names with this added ("cw12.mdb.new", "报表定义_帐套12.xlsx.new") and take
// their names only once the set's registry row is committed, so a kill on the way leaves
// no file that the next set of that id would find in its way.
extern const char* const NewSetFileSuffix;  // ".new"

// Settles what a making of a set that was killed left: each "<name>.new" in SysData or
// Reports whose name is a set's file (cw<id>.mdb, 报表定义_帐套<id>.xlsx, 报表_帐套<id>_*.xlsx
// and the ".xls" of the last two) takes its name when cwSys.mdb (in SysData) has a row of
// that id and no file has the name yet, and is removed (with a journal beside it) when
// there is no such row. No other file is touched, and nothing at all when cwSys.mdb cannot
// be read. Runs while holding cwSys.mdb for writing: a set another process is making has
// its row uncommitted and holds the file meanwhile, so its files are never taken for dead.
// Returns how many files were renamed or removed.
int SettleNewSetFiles(const std::string& sysData, const std::string& reports);

// At start, once the data folders are known: the files of sets whose making was killed
// (SettleNewSetFiles), and the leftovers of the installation and of the user's temporary
// folder; while another copy runs from the program's folder (AnotherCopyRunsIn: any user's,
// under any name), only those a day old.
int RemoveLeftoversAtStart();
