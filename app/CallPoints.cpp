#include "app/CallPoints.h"

#include "accountsets/AuxSubjects.h"
#include "monthend/periodend/PeriodEndState.h"
#include "shell/AuxSubjectUse.h"
#include "vouchers/BudgetNumbers.h"

void InstallCallPoints() {
    RegisterAuxSubjectUseTest(&FindFirstAuxUse);
    BudgetNumberingOfMonth = [](const std::string& dbName, const std::string& year,
                                const std::string& month, bool showMsg) {
        return NumberBudgetVouchersOfMonth(dbName, year, month, showMsg);
    };
}
