#pragma once
// The month's report workbook: a copy of the set's report definition (ReportDefPath) with
// every formula cell of every sheet replaced by its value for the set and month, filled by
// the report sheet scan with the formula engine as the month's steps left it (the engine is
// released afterwards) and written to the path the run gives (the month report's staged
// name, monthend/periodend/StagedReports.h; the log names PeriodEndReportPath). A
// definition without any sheet of at least 3 × 3 used cells is reported as blank and filled
// all the same.
//
// Refuses: a definition that cannot be read or a scan that fails logs the error block; the
// run then takes away the month's report of an earlier run, so no outdated figures stand
// under the month's name. A report file that cannot be written logs its block, and the
// report stays as it was.
#include <string>

#include "monthend/periodend/PeriodEndState.h"

enum class MonthReportResult {
    Filled,
    FilledBlank,  // written, after the block about a blank definition
    Failed,       // the definition unreadable or the scan failed: nothing written
    NotWritten,   // filled, but the file could not be written
};

MonthReportResult GenerateMonthReport(PeriodEndHost& Form, const std::string& Target);
