#pragma once
// The account-flow function of the report formulas: 科目流动(A, B) and its period variants,
// how much moved from account A to account B within the same vouchers: each voucher that
// credits A and debits B contributes A's credit times B's share of the voucher's debits.
//
// Promises: reads only the per-voucher tables of the cash-flow functions (handed over after
// they are prepared); amounts are taken as they stand, negative ones included. A code
// selects its account, the accounts below it and a shorter code the pattern begins with.
#include <string>

#include "reports/MyFuns_CashFlow.h"

class AccountFlowFunctions {
public:
    int ReportMonth = 0;
    int RangeFirstMonth = 1, RangeLastMonth = 0;
    int SystemKind = 0;
    int FlowPeriodCode = 0;  // set by the dispatcher before each call
    std::string FlowFrom, FlowTo;

    void SetContext(const FormulaContext& context);
    // The cash-flow functions' two tables (FlowThisYear, FlowLastYear); nullptr for none.
    void UseTables(const VoucherAccountTable* thisYear, const VoucherAccountTable* lastYear) {
        flowThisYear_ = thisYear;
        flowLastYear_ = lastYear;
    }

    double CalcKmFlow(const std::string& From, const std::string& To);
    double SumKmFlow(const VoucherAccountTable& data);
    static bool MatchFlowAccount(const std::string& Pattern, const std::string& Code);

private:
    const VoucherAccountTable* flowThisYear_ = nullptr;
    const VoucherAccountTable* flowLastYear_ = nullptr;
};
