#pragma once
// The month's report workbook: a copy of the set's report definition (ReportDefPath) with
// every formula cell of every sheet replaced by its value for the set and month, written to
// PeriodEndReportPath by the report sheet scan with the formula engine as the month's steps
// left it (the engine is released afterwards). A definition without any sheet of at least
// 3 × 3 used cells is reported as blank and filled all the same.
//
// Refuses: a definition that cannot be read or a scan that fails logs the error block and
// takes away the month's report of an earlier run, so no outdated figures stand under the
// month's name; a report file that cannot be written logs its block and stays as it was.
// False after any of these blocks, and after the one about a blank definition.
#include "monthend/periodend/PeriodEndState.h"

bool GenerateMonthReport(PeriodEndHost& Form);
