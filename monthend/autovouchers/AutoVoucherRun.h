#pragma once
// What every generator of the automatic period-end vouchers works with in place of the
// period-end window: the account set and the month being closed, the signers of the lines,
// the formula engine prepared for that month, the log and the inner progress bar; and
// AppendAutoVoucherLine, the one routine through which a generator writes a line.
//
// Promises: a line goes to pzGL with bound values, marked automatic, its quantities and
// prices rounded to 4 decimals and its amounts to 2, and is folded into the engine at once,
// so the next formula of the same rule counts it as the database would. Removing a voucher
// takes its lines out and has the engine read the month again. A database failure is not
// caught here: it reaches the generator's caller as db::Error.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/db/Database.h"

class FormulaEngine;

// What a run tells its window: the lines of its log (the memo) and the progress of the
// steps inside a month (PrgBar2 with its label lblPrg2). Lines beginning "▲" report an
// error, "△" a hint, "☆" a completed step, "●" a heading. The marks are for the reader: a
// run learns of an error from what its steps return, never from the text of its log.
class PeriodEndOutput {
public:
    virtual ~PeriodEndOutput() = default;
    virtual void LogLine(const std::string& line) = 0;
    // PrgBar2 from 0 to Max, position 0.
    virtual void InnerRange(int /*max*/) {}
    virtual void InnerStep() {}
    // PrgBar2 at its maximum.
    virtual void InnerFull() {}
    virtual void InnerLabel(const std::string& /*text*/) {}
};

// The account set and month of one run of the generators, with what they look up often.
class AutoVoucherRun {
public:
    db::Database Set;                   // the set's database (PeriodEndDbName)
    int Year = 0, Month = 0;            // PeriodEndYear, PeriodEndMonth
    int Day = 0;                        // the last day of the month
    std::string YearText, MonthText;    // the same as decimal text, the month without a zero
    int BeginYear = 0, BeginMonth = 0;  // the set's start month
    // The signers of every line: zdRen (the logged-in operator), shRen, jzRen, zgRen.
    std::string Maker, Auditor, Bookkeeper, Supervisor;
    FormulaEngine* Engine = nullptr;  // prepared for the month; none: formulas give 0
    PeriodEndOutput* Out = nullptr;   // none: nothing is shown
    // The rules whose voucher a generator refused or took out again, each after its error
    // block: the generators return the last voucher number, so their failures are counted
    // here for the month to report.
    int FailedRules = 0;

    void Log(const std::string& line) const;
    void Step() const;

    // The account of the chart with exactly that code: its attribute, whether it is a leaf,
    // its own name; none when the chart has no such code. Read once per run.
    struct Account {
        int sx = 0;
        bool leaf = false;
        std::string mc;
    };
    const Account* FindAccount(const std::string& code);
    // The attribute (sx) of the auxiliary subject with that id, 0 when there is none.
    int SubjectAttribute(int64_t id);

private:
    std::optional<std::map<std::string, Account>> chart_;
    std::optional<std::map<int64_t, int>> subjects_;
};

// Writes one line of an automatic voucher (IsAuto true) with the run's signers; BzFlag 1
// stores bz "1", which marks a line that carries an amount without its quantity. The
// summary is cut to the 40 characters the column holds. A Pzh past the numbers a voucher can
// carry (1 to 32767) writes nothing and raises VoucherNumbersFull, which no generator holds
// back: the month is refused whole.
void AppendAutoVoucherLine(AutoVoucherRun& Window, int Year, int Month, int Day, int Pzh,
                           int XhInPzh, int Fjs, int64_t Fzdm1, int Fzsx, int Kjsx,
                           const std::string& Kjdm, const std::string& Zy, double Jfsl, double Jfdj,
                           double Jfje, double Dfsl, double Dfdj, double Dfje, int BzFlag);

// Takes the automatic voucher Pzh of the run's month out of pzGL again (a voucher that
// failed or does not balance), moves the automatic vouchers after it up to LastPzh one
// number down where that left Pzh empty (never into a voucher stored there), and has the engine
// read the month anew. Throws db::Error, or std::runtime_error with FormulaDataUnreadableText when
// the engine cannot read the month again.
void RemoveAutoVoucher(AutoVoucherRun& Window, int Pzh, int LastPzh);
// Why a month stops when the formula engine cannot read its data (the engine has shown the
// database's message): the reason its log gives, as the user reads it.
extern const char* const FormulaDataUnreadableText;

// The first Count characters of a text (a column's width counts characters).
std::string FirstChars(const std::string& text, size_t count);

// The debit and credit totals of the automatic voucher Pzh of the run's month, each
// rounded to 2 decimals.
std::pair<double, double> AutoVoucherTotals(AutoVoucherRun& Window, int Pzh);
