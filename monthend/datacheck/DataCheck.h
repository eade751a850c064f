#pragma once
// The data check's driver (what 开始 does) and its stages, in the order they run for every
// ticked account set. A stage reads the context, may repair data (raising db::Error when a
// statement fails) and appends its findings to the log.
#include <array>
#include <string>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "monthend/datacheck/CheckContext.h"

struct DataCheckRequest {
    std::vector<AccountSetRecord> sets;                // ticked, in list order
    std::string yearText, monthFromText, monthToText;  // edtY, edtM1, edtM2
    bool sortPzh = false;                              // chkSortPzh
};

enum class DataCheckResult {
    Refused,  // nothing ticked, a field not a whole number, Check_Clean with several sets
    Done,     // "数据已检查完毕，请看界面上的说明。" has been shown
};

extern const char* const DataCheckDoneText;  // "数据已检查完毕，请看界面上的说明。"
extern const char* const DataCheckNoSetText;       // "请勾选账套，可以多选。"
extern const char* const DataCheckOneSetText;      // the Check_Clean one-set refusal
extern const char* const DataCheckRolledBackText;  // the ▲ line of a set rolled back

// The introduction the memo holds when the window opens.
std::vector<std::string> DataCheckIntroLines();

DataCheckResult RunDataCheck(const DataCheckRequest& request, DataCheckHost& host);

// Reads the 19 options of [RunParams] with their defaults.
std::array<std::string, 19> ReadCheckOptions(const std::string& iniFile);

// Loads the context from a set's row and checks that set (stages 0 to 18, the attribute
// advice); the run's range and options must be in C already.
void CheckAccountSet(CheckContext& C, const AccountSetRecord& set);

// ----- Stages -------------------------------------------------------------------------------
bool CheckSetDatabase(CheckContext& C);
void CheckSetInfo(CheckContext& C);
void ZeroNullFields(CheckContext& C);
void DeleteBadIdRows(CheckContext& C);
void CheckChartOfAccounts(CheckContext& C);
void CheckAuxSubjects(CheckContext& C);
void CleanAttributeMismatch(CheckContext& C);
void CheckFixedAssetSetup(CheckContext& C);
void CheckAmortisationItems(CheckContext& C);
void CheckOpeningBalances(CheckContext& C);
void CheckAutoVoucherRules(CheckContext& C);
void CheckReportDefinition(CheckContext& C);
void CheckIncomeExpenseSides(CheckContext& C);
void CheckIncomeExpenseBalances(CheckContext& C);
void CheckSharedAuxSubjects(CheckContext& C);
void CheckVouchers(CheckContext& C);
void RunCustomChecks(CheckContext& C);
void CheckBusinessLogic(CheckContext& C);
void RenumberCheckedMonths(CheckContext& C);
void ReportLastVoucher(CheckContext& C);
