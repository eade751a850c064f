#pragma once
// Bringing an older installation up to date: the flat folder of early installations is
// sorted into sysdata/, 报表/, 快捷报表/ and 其他/, and older databases are brought to
// the current data version when cw.ini [general] asks for it.
#include <string>
#include <vector>

// ----- Data folders -----------------------------------------------------------------------

// Creates the missing sub-folders of DataRootDir and moves the files of the old flat layout
// that the program knows into them (databases, the report workbooks, quick reports, its
// help and batch files); a step whose folder already exists is skipped, unknown files and
// the running program stay where they are. A start killed halfway is finished by the next:
// the step under way is named in a hidden marker file (.korvel-migration) of DataRootDir
// from before its folder appears until the last step is done, and the step it names is run
// again though its folder exists. Shows nothing; always true.
bool MigrateDataFolders();

// ----- Schema upgrade ---------------------------------------------------------------------

// The data version of this program: cw.ini [general] ver and ztGL.bbMode once upgraded.
inline constexpr const char* DataVersionText = "94";
inline constexpr int DataVersion = 94;

// The account-set tables the rebuild carries over, in order.
const std::vector<std::string>& UpgradeTableNames();

// The schema upgrade asked for by cw.ini [general] `upgrade` and `ver` (in the main data
// folder). True when nothing was asked, when there is no account set, or when every step
// succeeded; false after any failure (the caller warns and goes on). `upgrade` is deleted
// after every run that reached the account sets; `ver` becomes "94" only after a run
// without failure. Whether asked or not, the tables cwSys.mdb gained after data version 94
// are made where it lacks them (a failure there makes the result false as well).
bool UpgradeDatabases();

// The three steps over the account sets of cwSys.mdb ztGL. A set is due when `upgrade` is
// "9" or its bbMode is below 94. A failing set gets "账套【name】升级失败！" and the loop
// goes on. Step 3 marks a set 94 only when its database exists and none of the three
// steps failed for it in this run.
bool RebuildAccountSetDbs();
bool UpgradeRuleTables();
bool UpgradeAccountSetColumns();

// Puts the account set's data into a fresh copy of the current empty account-set database
// (sysdata/cwWrk.mdb, with the program's stored-query catalogue; the month sums of the
// lines built anew) and the copy in place of
// the old file. The old file is kept, and the result is false, when any table of the list
// that it has cannot be copied whole (row counts are compared) or the swap fails. True
// when the database file is missing (nothing done) or the rebuild took its place.
bool RebuildAccountSetDb(const std::string& DbName);

// Drops the oldest rule tables, creates the current rule and check tables where missing,
// and converts the old transfer definitions (pzjzMcGL/pzjzDyGL) when no current rule table
// existed; the old tables are dropped only after their rows were converted. All in one
// transaction. True when the database is missing or everything succeeded.
bool CreateRuleTables(const std::string& DbName);
// Copies the rows of pzjzMcGL into pzautoMcGL2 (LB "2") and of pzjzDyGL into pzautoDyGL2,
// all or nothing. DbPath is the database's full path.
bool ConvertOldTransferRules(const std::string& DbPath);
// The whole number a text column of the old rules holds: blanks around it ignored, the
// leading digits of other text, 0 when none; kept within the 16-bit range.
int OldRuleNumber(const std::string& text);

// Widens the account-code columns and adds the currency, fixed-asset and voucher-number
// columns of one account-set database, each as the schema text defines it, the missing
// indexes, and the month sums of the lines with their triggers (schema/MonthSums.h), in
// one transaction. True when the file is missing.
bool AlterAccountSetTables(const std::string& DbName);

// Whether Name is a table or view (Kind 0), a stored query (Kind 1) or either (Kind 2) of
// the database file at Path, without regard to case.
bool DbObjectExistsInFile(const std::string& Path, const std::string& Name, int Kind);
enum class DbObjectKind { TableOrView = 0, StoredQuery = 1, Either = 2 };
inline bool DbObjectExistsInFile(const std::string& Path, const std::string& Name,
                                 DbObjectKind Kind) {
    return DbObjectExistsInFile(Path, Name, static_cast<int>(Kind));
}

// The coding rule after the upgrade ("4333" gives "433333"); the text itself when it is
// none of the old rules (compared exactly, blanks included).
std::string UpgradedCodingRule(const std::string& kjgs);
