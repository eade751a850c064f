#pragma once
// The cash-flow functions of the report formulas: 流入 and 流出 with their period variants.
// Each voucher that moves a monetary account and one of the named accounts contributes the
// cash it moved, apportioned to the named accounts by their share of the voucher: the
// inflow is the monetary debit times the targets' credit over all credits, the outflow the
// monetary credit times the targets' debit over all debits.
//
// Promises: the functions only read. The per-voucher, per-account sums of this year (up to
// the report month) and of last year are read once per run; the account-flow functions
// read the same tables. A negative amount counts on the other side, a negative debit and a
// negative credit of one account both (debit -100 and credit -20 count as debit 20 and
// credit 100). In a government-accounting set only accounts of categories up to 6 take part.
//
// Refuses: more than 100 account prefixes in one call, by FormulaEvalError.
#include <string>
#include <unordered_set>
#include <vector>

#include "reports/FormulaContext.h"
#include "reports/FormulaData.h"

class CashFlowFunctions {
public:
    // The cash-flow functions' copies of the formula context.
    std::string DbName;
    int ReportYear = 0, ReportMonth = 0;
    int RangeFirstMonth = 1, RangeLastMonth = 0;
    int SystemKind = 0;
    std::vector<std::string> MonetaryAccounts;
    int CashPeriodCode = 0;  // set by the dispatcher before each call
    std::vector<std::string> CashTargets;

    void SetContext(const FormulaContext& context);
    // The data of the run it shares with the other units (the engine hands it over).
    void UseRunData(RunData* run) { run_ = run; }
    // Reads the run's data unless another unit has just read it, and marks the monetary
    // accounts; false (the database's message shown) when it cannot be read.
    bool PrepareCashFlowData();
    void FreeCashFlowData();
    // A row the run's data added to a table after the prepare (a folded voucher line):
    // its monetary mark put in its place.
    void RowAdded(bool lastYear, size_t row);
    // CashThisYear and CashLastYear; empty tables before prepare.
    const VoucherAccountTable& ThisYear() const;
    const VoucherAccountTable& LastYear() const;

    double CalcCashIn(const std::string& Accounts) { return calc(1, Accounts); }
    double CalcCashOut(const std::string& Accounts) { return calc(0, Accounts); }
    // Direction 1 inflow, 0 outflow, over the rows of CashPeriodCode.
    double SumCashFlow(int Direction, const VoucherAccountTable& data);

    void TrimMonetaryAccounts();
    void SplitCashTargets(const std::string& Accounts);
    enum class MatchKind { Monetary, Target };
    bool MatchCashAccount(MatchKind kind, const std::string& Code) const;

private:
    double calc(int direction, const std::string& accounts);
    static bool isMonetary(const std::unordered_set<std::string>& monetary,
                           const VoucherAccount& row);
    RunData* run_ = nullptr;
    int seen_ = -1;
    bool prepared_ = false;
    std::vector<char> monetaryThis_, monetaryLast_;  // per row of each table
};

// Whether a row takes part in the flows of a set of the kind: in government accounting
// only accounts of the chart with categories up to 6 (no budget accounts).
inline bool TakesPart(const VoucherAccount& row, int systemKind) {
    return systemKind != 1 || row.lb <= 6;
}

// 1, 4, 7 or 10: the first month of a month's quarter.
int QuarterFirstMonth(int month);

// The table and the months a period code reads (codes 11 to 25, as the cash-flow functions
// apply them); false for a code that reads nothing.
struct PeriodRows {
    bool lastYear = false;
    int firstMonth = 0, lastMonth = 0;
};
bool PeriodRowsOf(int code, int reportMonth, int rangeFirst, int rangeLast, PeriodRows& rows);
