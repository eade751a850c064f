#pragma once
// The account-set registry: one ztGL row of cwSys.mdb per account set, with its unit data,
// coding rule, start and bookkeeping periods, the names of its files and its states
// (paused, hidden, default) and display order; and the files that belong to a set: the
// database cw<id>.mdb in SysDataDir, the report definition 报表定义_帐套<id> beside it and
// the monthly report workbooks 报表_帐套<id>_<yyyymm> in ReportDir.
//
// Workbook names: the registry keeps the ".xls" names the program has always stored
// (bbXls); the files themselves are ".xlsx" of the same stem.
//
// Promises: rows are addressed by id and every value is bound; writes that belong
// together run in one transaction, so a failure changes nothing; a database failure shows
// the database's message and reports false. File names are built from the id alone and
// never leave their folder.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/RecordSet.h"

struct AccountSetRecord {
    int64_t id = 0;
    std::string mc{};
    int zdLX = 0;
    std::string xh{}, py{}, wb{}, dbname{}, kjgs{};
    int beginYear = 0, beginMonth = 0, jzYear = 0, jzMonth = 0;
    bool isSelect = false;  // hidden
    bool pause = false;
    std::string dwmc{}, dwzg{}, dwkj{}, dwsh{}, dwjz{}, address{}, post{}, tel{}, fax{}, eMail{},
        bankDetail{}, bankNumber{};
    int bbMode = 0;
    std::string bbXls{}, TID{}, bz{};
};

// The current row of a ztGL query (a selector's query, for instance).
AccountSetRecord AccountSetFromQuery(db::RecordSet& query);
// The row with that id; none when there is no such row or cwSys.mdb cannot be read (the
// database's message has been shown then).
std::optional<AccountSetRecord> ReadAccountSet(int64_t id);
// Every row, hidden ones included, in the table's own order (the hide window's list).
std::vector<AccountSetRecord> ReadAllAccountSets();
// Whether a row other than ExceptId has the name, both compared trimmed. A database
// failure shows its message and counts as taken.
bool AccountSetNameTaken(std::string_view name, int64_t exceptId = 0);

// ----- File names ---------------------------------------------------------------------------

// "cw" + id + ".mdb".
std::string AccountSetDbName(int64_t id);
// The stored name of the report definition, "报表定义_帐套" + id + ".xls".
std::string ReportDefinitionName(int64_t id);
// The file a stored workbook name stands for: ".xls" at the end becomes ".xlsx".
std::string WorkbookFileName(std::string_view storedName);
// SysDataDir + "报表定义_帐套" + id + ".xlsx".
std::string ReportDefinitionPath(int64_t id);
// The monthly report workbooks of the set in ReportDir: "报表_帐套" + id + "_" and any
// text, ending in ".xlsx" (or ".xls" of older copies); sorted.
std::vector<std::string> MonthlyReportPaths(int64_t id);
// The database file a stored dbname names in SysDataDir (trimmed, found without regard to
// ASCII case); empty when it names no plain file name of that folder.
std::string AccountSetDbPath(std::string_view dbname);

// ----- States -------------------------------------------------------------------------------

enum class FlagChange { Changed, Unchanged, Failed };
// Pauses or restores a set; Unchanged (nothing written) when it already stands so.
FlagChange SetAccountSetPaused(int64_t id, bool paused);
// Hides (true) or shows every listed set, all in one transaction.
bool SaveHiddenFlags(const std::vector<std::pair<int64_t, bool>>& hidden);

enum class SetDeletion {
    Deleted,    // the row and the set's files are gone
    FileInUse,  // another process has the set open (or writes its database): nothing changed
    FileKept,   // the database file could not be deleted: nothing changed
    Failed,     // the database's message has been shown: nothing changed
};
// Deletes the set: its registry row and database file together (the row stays when the
// file cannot go), then the rollback journal, the report definition and the monthly
// report workbooks (a file that cannot go is left and logged). A set whose database file
// is missing loses its row only.
SetDeletion DeleteAccountSet(const AccountSetRecord& set);
// The refusal of FileInUse, naming the set and its database file.
std::string SetInUseMessage(const AccountSetRecord& set);

// ----- Information, default marker, order ---------------------------------------------------

// The columns the information window edits.
struct AccountSetInfo {
    std::string mc{}, dwmc{}, dwzg{}, dwkj{}, dwsh{}, dwjz{}, address{}, post{}, tel{},
        bankDetail{}, bankNumber{}, TID{}, bz{};
};
// Writes the set's information with its name's initials and the default marker of every
// set: "default" for this one when MakeDefault, "_" for all others. One transaction.
bool SaveAccountSetInfo(int64_t id, const AccountSetInfo& info, bool makeDefault);
// The order key of a list position: "00000000", "00000001", ...
std::string ListOrderKey(int position);
// Writes the order keys of the sets in list order. One transaction.
bool SaveAccountSetOrder(const std::vector<int64_t>& idsInListOrder);

enum class SetOrder { ByCreation = 1, ByPinyin = 2 };
// The order key of a sort: by creation the id padded to eight digits (ascending) or
// 999999 - id (descending); by pinyin the name's initials then "00000000", eight long.
std::string SortOrderKey(SetOrder order, bool idAscending, int64_t id, std::string_view name);
// Writes the sort keys of the given sets. One transaction.
bool SortAccountSets(const std::vector<int64_t>& ids, SetOrder order, bool idAscending);

// The refusal of a file a set's copy or receipt would make when one of that name exists
// already (never overwritten): "系统要产生的文件：" + name + "已存在同名文件，无法创建！".
std::string ExistingSetFileMessage(const std::string& fileName);
