#pragma once
// The state of period-end processing (期末处理): the account set being processed with its
// database, signers and periods, the range of months asked for and the month at hand, the
// names of the report files, the set's monetary accounts, the formula engine of the month;
// what the run needs of its window (PeriodEndHost); and the call point through which voucher
// entry numbers the budget vouchers of government-accounting sets.
//
// The values are unit state as the window and the demonstration know them, written by the
// run and read by the month's steps. One run at a time, on the window's thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monthend/autovouchers/AutoVoucherRun.h"

class FormulaEngine;
namespace db {
class Database;
}

// The set being processed (its ztGL row).
extern int64_t PeriodEndSetId;
extern std::string PeriodEndDbName;  // ztGL.dbname
extern std::string PeriodEndSetName;
extern std::string PeriodEndUnitName, PeriodEndTaxId, PeriodEndSupervisor, PeriodEndAccountant,
    PeriodEndBookkeeper, PeriodEndAuditor;           // dwmc, TID, dwzg, dwkj, dwjz, dwsh
extern int PeriodEndZdLX;                            // 1: government accounting
extern int PeriodEndBeginYear, PeriodEndBeginMonth;  // start of use
extern int PeriodEndBookYear, PeriodEndBookMonth;    // bookkeeping month

// The range typed into edtY, edtM, edtY2, edtM2, and the month at hand.
extern int RangeStartYear, RangeStartMonth, RangeEndYear, RangeEndMonth;
extern int PeriodEndYear, PeriodEndMonth;
extern std::string PeriodEndYearText, PeriodEndMonthText;  // the month without a leading zero

// The report definition ("报表定义_帐套<id>.xlsx" in SysDataDir) and the month's report
// ("报表_帐套<id>_<yyyymm>.xlsx" in ReportDir). The month report's path is held as
// PeriodEndReportPath, since MonthReportPath(id, year, month) names it for everyone.
extern std::string ReportDefName, ReportDefPath;
extern std::string MonthReportName, PeriodEndReportPath;

// The codes of the set's monetary accounts (kjkmGL hb), for the cash-flow formulas.
extern std::vector<std::string> MonetaryAccounts;

extern std::chrono::system_clock::time_point RunStartTime, RunEndTime;

// True while the guided demonstration drives the window: the run then neither moves the
// focus to the log nor lets the message queue run between months, and the window ticks no
// set by itself.
extern bool PeriodEndDemoMode;

// The formula engine of the month at hand.
FormulaEngine& PeriodEndEngine();

// What the run needs of its window beyond the log and the inner progress: the progress over
// the sets (PrgBar1), the message queue between months, and the password question before
// early months.
class PeriodEndHost : public PeriodEndOutput {
public:
    virtual void ClearLog() {}
    virtual void OuterRange(int /*max*/) {}
    virtual void OuterStep() {}
    virtual void OuterFull() {}
    // Lets the window repaint and the message queue run once.
    virtual void Yield() {}
    // Asks for the login password again in a masked prompt; none when cancelled.
    virtual std::optional<std::string> AskPassword(const std::string& title,
                                                   const std::string& prompt) = 0;
};

// The call point of voucher entry's numbering of the budget vouchers of a month of a
// government-accounting set (NumberBudgetVouchersOfMonthIn): it numbers inside the month's
// transaction on the set's database and raises db::Error when a write fails, so the month
// goes back with it. Installed at start-up; while it is empty nothing is numbered.
using BudgetNumbering = std::function<bool(const db::Database& Set, int Year, int Month)>;
extern BudgetNumbering BudgetNumberingOfMonth;
