#include "app/CallPoints.h"

#include "accountsets/AuxSubjects.h"
#include "accountsets/ChartImports.h"
#include "monthend/periodend/PeriodEndState.h"
#include "opening/MyToXls2.h"
#include "shell/AuxSubjectUse.h"
#include "vouchers/BudgetNumbers.h"

void InstallCallPoints() {
    RegisterAuxSubjectUseTest(&FindFirstAuxUse);
    BudgetNumberingOfMonth = [](const std::string& dbName, const std::string& year,
                                const std::string& month, bool showMsg) {
        return NumberBudgetVouchersOfMonth(dbName, year, month, showMsg);
    };
    RegisterChartImportCalls({[](int kind) { WriteImportTemplates(kind); },
                              &ImportAuxSubjectsFromXls, &ImportAssetCardsFromXls});
}
