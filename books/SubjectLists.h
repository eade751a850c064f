#pragma once
// The lists from which a ledger window's user picks what to show: the accounts (level-1
// accounts of kjkmGL for the general ledger, the leaf accounts of kjkmEndALL with their
// full names for the detail ledger) in the modes 全部, 曾经用过 (booked in a voucher line
// or a balance row of any year) and 本年用过 (of the shown year), narrowed by a filter
// text; and the auxiliary subjects of one account for the detail ledger.
//
// Each entry carries the text the list shows (the code padded to a fixed width followed by
// the name; a subject's name, 50 blanks and its id) and, apart from it, the code or id it
// stands for, so that no caller cuts a padded text apart. The year, the level-1 code length
// and the account code are bound values.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "accountsets/ChartModel.h"
#include "core/MyDBUtils.h"

// The list modes, in the order of the radio groups' items.
enum class SubjectUse { All = 0, UsedEver = 1, UsedThisYear = 2 };

// Which accounts a list holds.
enum class AccountList {
    Level1,  // "select * from kjkmGL where (jc = 1) order by dm"
    Leaves,  // "select * from kjkmEndALL order by dm"
};
bool OpenAccountList(DbQuery& query, const std::string& dbName, AccountList list);

// The codes in use for Mode, for either list (an account is used when it or one below it
// is booked): none for 全部; booked in a voucher line or balance row of any year (曾经用过) or
// of Year (本年用过). Empty without a year, and after the database's message when they
// cannot be read.
std::optional<UsedAccountCodes> LoadUsedCodes(const std::string& dbName, SubjectUse mode,
                                              std::optional<int> year);

struct ListEntry {
    std::string text;  // as the list shows it
    std::string code;  // the account code, or the auxiliary subject's id as text
    std::string name;  // the account's or subject's name
};

// The accounts of the list query in code order: those Used holds (every one when Used is
// none) and, with a filter text, whose code, name, pinyin or wubi initials
// contain it without regard to ASCII case. Text: the code left-aligned in CodeWidth
// characters, then the name.
std::vector<ListEntry> AccountEntries(db::RecordSet& accounts,
                                      const std::optional<UsedAccountCodes>& used,
                                      const std::string& filter, int codeWidth);

// Whether a filter text matches any of the texts (contained, without regard to ASCII
// case); a blank filter matches everything.
bool FilterMatches(const std::string& filter, std::initializer_list<std::string> texts);

// The row of an account in the list query: moves there and returns true, or false.
bool LocateAccount(db::RecordSet& accounts, const std::string& code);

// ----- Auxiliary subjects of one account (detail ledger) -----------------------------------

// 全部: the subjects of the account's attribute's category, by pinyin initials; 曾经用过 and
// 本年用过: the subjects booked with the account in a voucher line or a balance row (of
// Year). Columns py, wb, mc, id, sx, dwmc.
bool OpenAuxList(DbQuery& query, const std::string& dbName, const std::string& accountCode,
                 int accountAttr, SubjectUse mode, int year);
// The subjects of the query, narrowed by the filter (name, pinyin, wubi initials); the
// text is the name, 50 blanks and the id. Rows without a subject (a line booked without
// one) are left out.
std::vector<ListEntry> AuxEntries(db::RecordSet& subjects, const std::string& filter);
// The number of subjects the query holds (before any filter).
int AuxCount(db::RecordSet& subjects);
// The subject's row in the query: moves there and returns true, or false.
bool LocateAux(db::RecordSet& subjects, int64_t id);
