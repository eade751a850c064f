#pragma once
// The period-end run (期末处理), what the window's 开始 does: for every ticked account set
// the rights and the range of months are checked, then each month is processed (its
// automatic vouchers regenerated, its vouchers renumbered when asked, the budget vouchers of
// government-accounting sets numbered, December's next-year opening balances written, the
// month's report filled or its old report deleted) and the set's bookkeeping month moved on.
// Everything the run has to say goes into the window's log; only a few refusals are message
// boxes. The run's result comes from what its checks and steps return; the log is for the
// user to read, and its "▲" lines are never searched.
//
// Promises: a month's writes (the old automatic lines deleted, each rule's voucher, the
// renumbering, the budget numbers, December's next-year rows) and the bookkeeping month it
// leaves in cwSys.mdb are one commit across the two files (db::JointTransaction): killed at
// any moment, the month is done in both or in neither. The month's report is written before
// that commit under a staged name and takes its name after it (monthend/periodend/
// StagedReports.h): a closed month has this run's report, or the next start puts it in
// place; a month left open keeps its earlier one. A failure of the report is logged and
// leaves the month done. A failure among the writes (the budget numbering's too) rolls the
// month back whole, logs its error block and ends that set's run, its bookkeeping month
// left at the failed month; the sets after it are processed. The month's tables are looked
// over first: one the set lacks or that cannot be read (the chart, the subjects, the
// balances, the vouchers, the rules) refuses the month, naming the table, and so does a value
// of an amount or quantity column of the month's vouchers or the year's balances that is no
// number, naming the row; nothing is written then. A set without its database, or one
// another copy of the program is still making, is refused before it is held, each in its
// own words. Another user writing the set (or the registry) is waited for up to the busy
// timeout; then the block says so. While a set is processed the run holds it open
// (HoldAccountSetOpen), so no other process deletes or replaces it meanwhile. Years, months
// and names reach the databases only as bound values.
#include <cstdint>
#include <string>
#include <vector>

#include "monthend/periodend/PeriodEndState.h"

// The window's choices.
struct PeriodEndChoices {
    bool multiMonth = false;   // the end fields are shown ([RunParams] QM_multiMon "1")
    bool renumber = false;     // chkSortPzh: close the gaps among the month's numbers first
    bool noReport = false;     // chkNotGenBB: no report, the old one deleted
    bool stayInMonth = false;  // rdoGrpYM item 1: the bookkeeping month stays at the last month
};

// A ticked set as the window lists it (its id is the item's data; the bookkeeping month as
// its list shows it).
struct PeriodEndSetChoice {
    int64_t id = 0;
    std::string name;
    int jzYear = 0, jzMonth = 0;
};

struct PeriodEndRequest {
    std::vector<PeriodEndSetChoice> sets;                  // ticked, in list order
    std::string startYear, startMonth, endYear, endMonth;  // edtY, edtM, edtY2, edtM2
    PeriodEndChoices choices;
};

enum class PeriodEndResult {
    Refused,         // nothing ticked, a field out of range, a right missing: a box said so
    Done,            // "期末处理已经完成，请看界面上的说明。" has been shown
    DoneWithErrors,  // a check or step failed (its block in the log); the closing message says so
};

// The field of the window's months whose text a run refused.
enum class PeriodEndField { None, StartYear, StartMonth, EndYear, EndMonth };

// btnStartClick's work. The window clears nothing itself: the run clears the log. A run refused for
// a field's text (a year not of four digits, a month outside 1 to 12) names the field in Refused,
// when given, for the window to put the keyboard there; None otherwise.
PeriodEndResult RunPeriodEnd(const PeriodEndRequest& Request, PeriodEndHost& Form,
                             PeriodEndField* Refused = nullptr);

// What the range tests of a set found.
enum class RangeCheck {
    Passed,
    Declined,  // the password asked before early months was not given: a hint, no error
    Refused,   // a test failed; its "▲" block has been written
};
// The range tests of the set in the state; each refusal writes its block. MultiMonth names
// the start "年月(指开始年月)" in the texts. The first are CheckPeriodEndDatabase's.
RangeCheck CheckPeriodEndRange(PeriodEndHost& Form, bool MultiMonth);
// Whether the set in the state has its database to process: without a database name, or
// with its file lost, the ▲严重错误 block; with only the staged file of a set another copy of
// the program is still making, the block that says it is being made (the set lists' words).
bool CheckPeriodEndDatabase(PeriodEndOutput& Form);
// The block about a missing (Blank false) or blank (Blank true) report definition.
void ReportMissingReportDefinition(PeriodEndOutput& Form, bool Blank);
// The block about a set without monetary accounts, whose cash-flow formulas then count 0.
void ReportMissingMonetaryAccounts(PeriodEndOutput& Form);

// How a month of a set ended.
enum class MonthOutcome {
    Done,
    DoneWithErrors,  // its writes stand; a step wrote an error block (a rule, the report)
    RolledBack,      // its writes failed and were rolled back; the set's run ends there
};
// One month of one set (PeriodEndYear/PeriodEndMonth).
MonthOutcome ProcessPeriodEndMonth(PeriodEndHost& Form, const PeriodEndChoices& Choices);
// Hands the set and month to the formula engine (MonetaryAccounts read for it);
// RefreshOnly reads the data again for the same context. False when the data cannot be read
// (the database's message shown).
bool PrepareFormulaContext(PeriodEndHost& Form, bool RefreshOnly);
// Closes the gaps among the month's voucher numbers; true (and a log line) when it did.
bool RenumberAfterPeriodEnd(PeriodEndHost& Form);
// MonetaryAccounts := the codes of the set's monetary accounts.
void LoadMonetaryAccounts();

// The texts of the run's closing message box.
extern const char* const PeriodEndDoneText;  // "期末处理已经完成，请看界面上的说明。"
extern const char* const
    PeriodEndDoneErrorsText;  // "期末处理已经完成，但有错误，请看界面上的说明。"
