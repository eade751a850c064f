/*
 * Builds six table functions and hands each to the database layer, once per process.
 */
#include "core/schema/ComputedQueries.h"

#include <mutex>

#include "core/schema/ComputedFunctions.h"

namespace schema {

void RegisterComputedQueries() {
    static std::once_flag once;
    // If the lambda throws, the flag stays unset and the next call starts the list over.
    std::call_once(once, [] {
        for (auto make : {computed::MonthBalancesFunction, computed::NextYearOpeningFunction,
                          computed::VoucherNumbersFunction, computed::GeneralLedgerFunction,
                          computed::DetailLedgerFunction, computed::AuxiliaryLedgerFunction})
            db::registerTableFunction(make());
    });
}

}  // namespace schema
