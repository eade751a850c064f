#pragma once
// The depreciation voucher by hand: the month's depreciation of the fixed-asset cards
// (gdzc2_zjb1, gdzc2_zjb2) written into the voucher grid being added, one credit line per
// card on the accumulated-depreciation account (attribute 13) and one debit line per
// expense account and subject, the last debit taking the rounding so the voucher balances.
// Nothing is saved here.
#include <string>

#include "vouchers/EntryContext.h"

enum class DepreciationResult { NoAccount, NothingDue, Written, Failed };

DepreciationResult GenerateDepreciationLines(EntryContext& ctx, const std::string& dbName,
                                             const std::string& year, const std::string& month);
