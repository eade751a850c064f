#pragma once
// Creating an account set: the accounting systems of the template database (cwFrm.mdb,
// zdGL0) that a new set may start from, their charts for the preview, the checks of a
// typed coding rule, and the creation itself: the registry row, the set's database copied
// from cwWrk.mdb, the report definition copied from the system's template workbook, and
// the chart, auxiliary subjects, period-end rules and (for government accounting) the
// budget-entry rules seeded from the system's template rows.
//
// Promises: creation is all or nothing. The registry row is written in a transaction that
// is committed only after the new database is complete; the database and the report
// definition are made under their staged names (accountsets/NewSetFiles.h) and take their
// own only after the commit; any failure removes them and says so. Killed at any moment,
// the set is there whole (at the latest after the next start) or not at all, and the next
// creation finds nothing in its way. An existing cw<id>.mdb (in any letter case) is refused
// and never overwritten. A text holding a NUL is refused, naming its field. Values are
// bound; the template workbook's name never leaves SysDataDir.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

// One zdGL0 row.
struct AccountingSystemRow {
    int zdbh = 0;
    std::string mc{};  // as stored: leading blanks kept
    int zdLX = 0;
    std::string xh{}, kjgs{}, bbXls{}, bz{}, memo{};
};

// The systems in list order (xh, then zdbh); empty after the database's message when
// cwFrm.mdb cannot be read.
std::vector<AccountingSystemRow> ReadAccountingSystems();
// Discontinued systems (xh beginning with "9") are listed only on request.
bool IsDiscontinuedSystem(const AccountingSystemRow& system);

// The first entry of the system list: no system.
extern const char* const NoSystemEntry;  // "     ( 不选择 )"
// A system's entry: its number, four blanks and its name as stored.
std::string SystemEntryText(const AccountingSystemRow& system);
// The system number of an entry (its first five characters, trimmed); 0 for no system.
int SystemNumberOfEntry(std::string_view entry);
// The description shown when a system is chosen: "[\]" marks become line feeds and two
// line feeds follow.
std::string SystemDescription(std::string_view memo);
// The report template the template view opens for an entry: its first four characters,
// trimmed, with 2 read as 1, 4 as 3 and 52 as 51; the path of "bbdy_zd" + that number in
// SysDataDir (the ".xlsx" file), found without regard to ASCII case.
std::string TemplateViewPath(std::string_view entry);

// One account of a system's template chart, for the preview.
struct TemplateChartLine {
    std::string dm{}, mc{};
    int jc = 0;
};
// The chart of system Zdbh ordered by code; empty after the database's message on failure.
std::vector<TemplateChartLine> ReadTemplateChart(int zdbh);
// The preview's name cell: the name after (jc - 1) groups of four blanks.
std::string IndentedAccountName(const TemplateChartLine& line);

// The faults of a typed coding rule (trimmed), each message once, in the order the
// checks run: a "0", a length outside 2..8, a digit sum above 20; a character that is no
// digit makes the rule unusable too. Empty when the rule is good.
std::vector<std::string> CodingRuleFaults(std::string_view rule);

// What the creation window hands over.
struct NewAccountSet {
    std::string name{};  // trimmed by the caller
    int beginYear = 0, beginMonth = 0;
    std::string unitName{};  // trimmed by the caller
    std::string dwzg{}, dwkj{}, dwsh{}, dwjz{};
    std::string kjgs{};
    std::string systemEntry{};       // the chosen entry of the system list, as listed
    int zdbh = 0;                    // 0: no system
    int zdLX = 0;                    // of the chosen system
    std::string templateWorkbook{};  // the system's bbXls, trimmed; empty for none
};

// Creates the set. Step is called after each stage (for a progress bar). Returns the new
// id; 0 after the message that says why nothing was created:
//   "无法创建！请检查。" when the system database cannot be opened,
//   "系统要产生的文件 cw<id>.mdb 已经同名文件存在，…" for an existing database file,
//   "创建失败！请检查。" for any other failure (its reason goes to the log).
int64_t CreateAccountSet(const NewAccountSet& set, const std::function<void()>& step = {});

// Copies every row of Source into table Target of database Into: each column of the
// source by name, but id and zdbh, and no Null (the target's default applies). Throws
// db::Error (a source column the target lacks, a refused value).
void SeedTableFromTemplate(db::RecordSet& source, const db::Database& into,
                           const std::string& target);
