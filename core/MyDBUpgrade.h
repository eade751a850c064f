#pragma once
// Bringing an older installation up to date: the flat folder of early installations is
// sorted into sysdata/, 报表/, 快捷报表/ and 其他/, and older databases are brought to
// the current data version when cw.ini [general] asks for it.
#include <string>

// Creates the missing sub-folders of DataRootDir and moves the files that belong there;
// a step whose folder already exists is skipped. Shows nothing; always true.
bool MigrateDataFolders();

// The schema upgrade asked for by cw.ini [general] `upgrade` and `ver` (in the main data
// folder). True when nothing was asked, when there is no account set, or when every step
// succeeded; false after any failure (the caller warns and goes on).
bool UpgradeDatabases();
