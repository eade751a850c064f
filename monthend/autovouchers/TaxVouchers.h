#pragma once
// Vouchers of tax rules (category 6, 计提税费类): one voucher per rule, one debit-credit
// pair per sub-entry whose condition holds and whose amount is not 0. An amount is fetched
// from the books through the engine's cw() for the month being closed (so the vouchers of
// earlier rules, the carry-forward of income and expenses for one, are counted), turned by
// the sub-entry's calculation mode (a rate, a deduction, progressive brackets) and rounded
// as the sub-entry says.
//
// Refuses: an error while the entries are computed takes the rule's voucher out again, logs
// it and counts in the run's FailedRules; entries left out (condition false, amount 0, an
// account missing) leave no trace.
#include <string>
#include <vector>

#include "monthend/autovouchers/AutoVoucherRun.h"
#include "monthend/autovouchers/RuleContent.h"

// The accounts of a list ("5001,5051,") summed under a fetch mode (0 to 20, as the rule
// editor lists them); at most 29 codes, the list ending at the first empty one.
double FetchRuleAmount(AutoVoucherRun& Window, const std::string& AccountList, int FetchMode);
// A calculation mode (0 to 13) on the fetched amount X; rates are percentages.
double CalcRuleAmount(AutoVoucherRun& Window, int Mode, double X, double P1, double P2, double P3,
                      double P4, double P5, double R1, double R2, double R3, double R4, double R5);
// The rounding of an entry's amount: 1 and 2 decimals; 0 cuts the fraction off; -1, -2 and
// -3 round half away from zero to whole yuan, tens and hundreds of yuan; any other
// negative value leaves the amount as it is.
double RoundRuleAmount(double Amount, int RoundTo);
// Whether a condition test (0 to 5) holds for X with the limits M and N.
bool RuleConditionHolds(int Test, double X, double M, double N);

// Returns LastPzh + 1 when a line was written and nothing failed, else LastPzh.
int GenerateTaxVoucher(AutoVoucherRun& Window, const std::vector<TaxRuleEntry>& TaxEntries,
                       int Year, int Month, int Day, int LastPzh, int Fjs, const std::string& Zy0);
