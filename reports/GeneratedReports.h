#pragma once
// The report workbooks period end generates for an account set, found by name in the
// report folder: "报表_帐套" + id + "_" and anything after it (报表_帐套1_202403.xlsx), so
// the reports of set 11 are never those of set 1.
#include <cstdint>
#include <string>
#include <vector>

// The month report period end writes for a set: ReportDir + "报表_帐套" + id + "_" + the year
// and the two-digit month + ".xlsx" (报表_帐套1_202403.xlsx).
std::string MonthReportPath(int64_t id, int year, int month);
// The names, in ascending order (ASCII letters without case).
std::vector<std::string> GeneratedReportNames(int64_t id);
// Deletes one of them (a name of the report folder, never leaving it); false when the file
// is still there afterwards.
bool DeleteGeneratedReport(const std::string& name);
