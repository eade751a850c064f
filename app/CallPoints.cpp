/*
 * Hands functions of later subsystems to the hooks that earlier ones call through: two by
 * registration, one by setting a function variable.
 */
#include "app/CallPoints.h"

#include "accountsets/AuxSubjects.h"
#include "accountsets/ChartImports.h"
#include "monthend/periodend/PeriodEndState.h"
#include "opening/MyToXls2.h"
#include "shell/AuxSubjectUse.h"
#include "vouchers/BudgetNumbers.h"

void InstallCallPoints() {
    RegisterAuxSubjectUseTest(&FindFirstAuxUse);
    BudgetNumberingOfMonth = &NumberBudgetVouchersOfMonthIn;
    // Matched by position: template writer, auxiliary-subject import, asset-card import; the
    // lambda returns nothing.
    RegisterChartImportCalls({[](int kind) { WriteImportTemplates(kind); },
                              &ImportAuxSubjectsFromXls, &ImportAssetCardsFromXls});
}
