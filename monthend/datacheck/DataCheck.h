#pragma once
// The data check's driver (what 开始 does) and its stages, in the order they run for every
// ticked account set. A stage reads the context, may repair data (raising db::Error when a
// statement fails) and appends its findings to the log.
#include <array>
#include <map>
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
    Refused,  // nothing ticked, a field not a whole number or out of its range (the last
              // month before the first), Check_Clean with several sets
    Done,     // "数据已检查完毕，请看界面上的说明。" has been shown
};

extern const char* const DataCheckDoneText;  // "数据已检查完毕，请看界面上的说明。"
extern const char* const DataCheckNoSetText;       // "请勾选账套，可以多选。"
extern const char* const DataCheckOneSetText;      // the Check_Clean one-set refusal
extern const char* const DataCheckRolledBackText;  // the ▲ line of a set rolled back

// The introduction the memo holds when the window opens.
std::vector<std::string> DataCheckIntroLines();

// The field of the window's period whose text a run refused.
enum class DataCheckField { None, Year, MonthFrom, MonthTo };

// A run refused for a field's text (not a whole number, a year not of four digits, a month out of
// its range) names the field in Refused, when given, for the window to put the keyboard there;
// None otherwise.
DataCheckResult RunDataCheck(const DataCheckRequest& request, DataCheckHost& host,
                             DataCheckField* refused = nullptr);

// Reads the 19 options of [RunParams] with their defaults.
std::array<std::string, 19> ReadCheckOptions(const std::string& iniFile);

// Loads the context from a set's row and checks that set (stages 0 to 18, the attribute
// advice); the run's range and options must be in C already.
void CheckAccountSet(CheckContext& C, const AccountSetRecord& set);

// ----- The rule stage's records and routines -------------------------------------------------
// A pzAutoMcGL2 row as the rule stage reads it (codes trimmed).
struct AutoRuleRecord {
    int xh = 0, bh = 0, fjs = 0, iWhere = 0, iWhen = 0, BeginY = 0, BeginM = 0, EndY = 0, EndM = 0,
        Km_cb_Fzdm1 = 0, ToKjfx = 0, ToFzdm1 = 0, ToUseYe = 0;
    std::string LB, zy0, Km_sp, Km_sr, Km_cb, ToKjdm;
};
// A pzAutoDyGL2 row.
struct AutoRuleLine {
    int bh = 0, Zdy_XhInBh = 0, Zdy_Fzdm1 = 0, FromFzdm1 = 0;
    std::string Zdy_Zy1, Zdy_Kjdm, Zdy_Jfje, Zdy_Dfje, Zdy_Jfsl, Zdy_Dfsl, FromKjdm;
};
// An account as LookupCheckAccount finds it; all cleared when it is not in the chart.
struct CheckAccount {
    bool Found = false;
    std::string Name;
    bool IsLeaf = false;
    int Category = 0, Attribute = 0;
};
namespace db {
class RecordSet;
}
// The current row of the query; a cleared record when it has none.
AutoRuleRecord LoadAutoRuleRecord(db::RecordSet& query);
AutoRuleLine LoadAutoRuleLine(db::RecordSet& query);
// The account of a trimmed code in the chart read by the stage.
CheckAccount LookupCheckAccount(const std::map<std::string, CheckAccount>& chart,
                                const std::string& code);
// The hint block of a rule; WillDelete: the rule or line has been deleted.
void LogAutoRuleHint(CheckContext& C, const std::string& text, bool willDelete);
// The block about the order of the carry-forward rules; one progress step.
void LogCarryForwardOrderHint(CheckContext& C, const std::string& ruleText);

// ----- Stages -------------------------------------------------------------------------------
// The set header, then whether the set's database is there to be checked: a set without one
// gets its ▲严重错误 lines, a set another copy of the program is still making (only its
// staged file there) the hint that says so; neither is looked at further.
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
