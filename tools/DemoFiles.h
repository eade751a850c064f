#pragma once
// The files the demonstration's output scenes touch: the folder the full export writes into
// (其他/演示导出/ of the installation, never a drive root), its clean-up before a new export,
// and the look-up of the demo quick-report workbook on the shelf.
//
// The clean-up removes only what an earlier run can have left there: the demo set's export
// workbooks and report copies ("报表_*"); any other file the user keeps in that folder, and
// every sub-folder, stays.
#include <string>
#include <vector>

// OtherDir + "演示导出/".
std::string DemoExportFolder();
// Makes the folder when it is missing; false when it cannot be made.
bool MakeDemoExportFolder();
// Whether a file name is one the clean-up deletes: the demo set's name + "_" or "报表_" at its
// start, ".xls" or ".xlsx" (ASCII letters in any case) at its end.
bool IsDemoExportFileName(const std::string& name);
// Deletes the files of the folder that IsDemoExportFileName picks (not in sub-folders);
// failures to delete are passed over, as a missing folder is. The count deleted.
int ClearDemoExports(const std::string& folder);
// The first of the names equal to Name when ASCII letters are compared without case; ""
// when none is (the shelf lower-cases the names it makes).
std::string FindNameIgnoringAsciiCase(const std::vector<std::string>& names,
                                      const std::string& name);
