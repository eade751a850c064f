#pragma once
// Vouchers of custom rules (category 0, 自定义类): one voucher per rule, line by line as
// the rule describes it, each amount cell a plain number, a report formula beginning with
// "?" (or "？") evaluated for the month being closed, or "平衡数", the amount that balances
// the voucher. Each line is written as soon as it is computed, so a formula of a later
// line already counts the earlier ones.
//
// Refuses: a voucher with a cell that cannot be evaluated (a syntax error, an unknown
// function, a sequence formula, a value that is no number) is taken out again whole and
// logged as an error (counted in the run's FailedRules); a voucher with nothing to write
// gives its number back with a hint.
#include <string>
#include <vector>

#include "monthend/autovouchers/AutoVoucherRun.h"
#include "monthend/autovouchers/RuleContent.h"

// The value of one cell: 0 for a blank cell or one that is no formula (plain numbers are
// read by the generator itself); Failed is set when the formula cannot give a number.
double EvalAutoVoucherFormula(AutoVoucherRun& Window, const std::string& CellText, bool& Failed);

// Writes the rule's voucher as number LastPzh + 1 and returns that number; LastPzh when
// nothing was written or the voucher failed.
int GenerateCustomVoucher(AutoVoucherRun& Window, const std::vector<RuleLine>& RuleLines, int Year,
                          int Month, int Day, int LastPzh, int Fjs, const std::string& Zy0);
