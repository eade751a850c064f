#pragma once
// Bringing an older data folder up to date: the flat folder of early installations is
// sorted into sysdata/, 报表/, 快捷报表/ and 其他/.
#include <string>

// Creates the missing sub-folders of DataRootDir and moves the files that belong there;
// a step whose folder already exists is skipped. Shows nothing; always true.
bool MigrateDataFolders();
