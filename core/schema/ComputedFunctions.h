#pragma once
// The table functions behind the computed stored queries (ComputedQueries.h), one builder
// each. Internal to core/schema.
#include "platform/db/TableFunction.h"

namespace schema::computed {

db::TableFunction MonthBalancesFunction();    // JDY_YM_Kmfz5
db::TableFunction NextYearOpeningFunction();  // NC6
db::TableFunction VoucherNumbersFunction();   // Pzh_YMPzhSum
db::TableFunction GeneralLedgerFunction();    // Zbzz13
db::TableFunction DetailLedgerFunction();     // ZbmxA13
db::TableFunction AuxiliaryLedgerFunction();  // Zbmf14

}  // namespace schema::computed
