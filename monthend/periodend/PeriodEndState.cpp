/*
 * Holds the single copy of the period-end state that the run writes and the month's steps read,
 * zero or empty until first written, and hands out the one formula engine they share.
 */
#include "monthend/periodend/PeriodEndState.h"

#include "reports/FormulaEngine.h"

int64_t PeriodEndSetId = 0;
std::string PeriodEndDbName;
std::string PeriodEndSetName;
std::string PeriodEndUnitName, PeriodEndTaxId, PeriodEndSupervisor, PeriodEndAccountant,
    PeriodEndBookkeeper, PeriodEndAuditor;
int PeriodEndZdLX = 0;
int PeriodEndBeginYear = 0, PeriodEndBeginMonth = 0;
int PeriodEndBookYear = 0, PeriodEndBookMonth = 0;
int RangeStartYear = 0, RangeStartMonth = 0, RangeEndYear = 0, RangeEndMonth = 0;
int PeriodEndYear = 0, PeriodEndMonth = 0;
std::string PeriodEndYearText, PeriodEndMonthText;
std::string ReportDefName, ReportDefPath;
std::string MonthReportName, PeriodEndReportPath;
std::vector<std::string> MonetaryAccounts;
std::chrono::system_clock::time_point RunStartTime, RunEndTime;
bool PeriodEndDemoMode = false;
BudgetNumbering BudgetNumberingOfMonth;

// Built on the first call rather than at program start; every later call returns the same object,
// so whatever one step leaves in the engine is still there for the next.
FormulaEngine& PeriodEndEngine() {
    static FormulaEngine engine;
    return engine;
}
