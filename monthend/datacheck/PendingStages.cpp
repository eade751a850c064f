// Stages whose checks are read-only reports not yet made: they keep their place in the
// order, so the progress and the log headings stay as the user knows them.
#include "monthend/datacheck/DataCheck.h"

void CheckFixedAssetSetup(CheckContext&) {}
void CheckAmortisationItems(CheckContext&) {}
void CheckAutoVoucherRules(CheckContext&) {}
void CheckReportDefinition(CheckContext&) {}
void CheckIncomeExpenseSides(CheckContext&) {}
void CheckIncomeExpenseBalances(CheckContext&) {}
void CheckSharedAuxSubjects(CheckContext&) {}
