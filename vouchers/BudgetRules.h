#pragma once
// The budget matching rules of a government-accounting account set as the rule window
// keeps them: the rules (pz2pzMcGL), their lines (pz2pzDyGL) and the equivalent-account
// groups (pz2pzKmGL); the checks of an edited rule over the window's line grid, saving,
// deleting, pausing and searching rules, checking and saving the groups, copying rules
// from another set and switching the budget expenditure account of every rule line.
//
// Every write is one transaction: a failure changes nothing and shows the database's
// message. Numbers are bound, search text is taken literally (never a filter pattern).
// The grids are IStringGrid models, so the checks run without a screen.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/StringGrid.h"

struct BudgetRule {
    int bh = 0, xh = 0, addMode = 0;
    bool pause = false;
    std::string zy0{}, py{}, wb{}, zyYes1{};
};
struct BudgetRuleLine {
    int bh = 0, xh = 0;
    std::string jd, kjdm, jd2, kjdm2, je2Calc, bz;
    int64_t fzdm1_2 = 0;
};
struct BudgetAccount {
    std::string dm, mc;
    int sx = 0, lb = 0;
};
struct BudgetAuxSubject {
    int64_t id = 0;
    std::string mc;
};

// What the rule window holds while it is open: the rules in list order (active first,
// paused after them, each part by zy0), every rule line by (bh, xh), the groups in id
// order, the chart (own names) and the leaf accounts (full names), the auxiliary
// subjects.
struct BudgetRuleBook {
    std::vector<BudgetRule> rules;
    std::vector<BudgetRuleLine> lines;
    std::vector<std::array<std::string, 6>> groups;
    std::vector<BudgetAccount> accounts;
    std::vector<BudgetAccount> leaves;
    std::vector<BudgetAuxSubject> auxSubjects;

    const BudgetRule* rule(int bh) const;
    const BudgetAccount* account(const std::string& dm) const;
    const BudgetAccount* leaf(const std::string& dm) const;
    const BudgetAuxSubject* aux(int64_t id) const;
};
// Reads the book; false after the database's message.
bool ReadBudgetRuleBook(const std::string& dbName, BudgetRuleBook& book);

// ----- The grids -----------------------------------------------------------------------------

// Rule list StrGrd_zy: row number, zy0, "暂停", bh (hidden), zy_yes1, addMode (hidden), 6-10
// unused.
namespace zycol {
inline constexpr int Count = 11;
inline constexpr int Summary = 1, Paused = 2, Bh = 3, KeySummary = 4, AddMode = 5;
}  // namespace zycol
// Line grid StringGrid1 (two fixed rows): directions and shown accounts, the auxiliary
// subject's name, the amount source, and hidden bh, codes, change mark, attribute,
// subject id and xh.
namespace ysfl {
inline constexpr int Count = 14;
inline constexpr int Jd = 1, Account = 2, Jd2 = 3, Account2 = 4, AuxName = 5, Source = 6, Bh = 7,
                     Kjdm = 8, Kjdm2 = 9, Mark = 10, Sx2 = 11, Fzdm1_2 = 12, Xh = 13;
inline constexpr int FirstRow = 2;
inline constexpr int LineRows = 50;
}  // namespace ysfl
// Group grid StrGrd_km: row number, codes 1 to 6, hidden 7-10 (10 the change mark).
namespace kmcol {
inline constexpr int Count = 11;
inline constexpr int First = 1, Last = 6, Mark = 10;
inline constexpr int GroupRows = 50;
}  // namespace kmcol

// The rules in list order (all of them, or the ones given), from row 1; the grid has at
// least one data row.
void FillRuleList(IStringGrid& grid, const std::vector<BudgetRule>& rules);
// The lines of rule Bh from row 2, shown as the window shows loaded lines.
void FillRuleLines(IStringGrid& grid, const BudgetRuleBook& book, int bh);
// The groups from row 1.
void FillGroupGrid(IStringGrid& grid, const std::vector<std::array<std::string, 6>>& groups);
// Empties the data cells and resets the row count (rule list 2, line grid 52, group grid
// 51), numbering the rows again.
void ClearRuleList(IStringGrid& grid);
void ClearRuleLines(IStringGrid& grid);
void ClearGroupGrid(IStringGrid& grid);

// The rules whose zy0, pinyin or wubi initials contain Text (trimmed, without regard to
// ASCII case, taken literally); all of them for an empty text.
std::vector<BudgetRule> SearchBudgetRules(const std::vector<BudgetRule>& rules,
                                          const std::string& text);

// ----- Checking and writing a rule -------------------------------------------------------------

// The checks of the edited rule: summary ZY0 (as typed) not blank and not another rule's
// (ModifyingBh: the rule being modified, 0 while adding), rows from row 2 without gaps,
// every used row with its financial side, at least two complete rows. Full adds the
// auxiliary subject and amount source. Shows the first failure and returns false.
bool ValidateBudgetRule(const IStringGrid& grid, const std::string& zy0, int modifyingBh,
                        const std::vector<BudgetRule>& rules, bool full);

// Saves the edited rule (its lines too when adding, or when a row carries the change
// mark): a new rule gets the highest bh plus 1 and addMode 1, a modified one keeps its bh
// and gets addMode 3; the lines are numbered 1 to n from the rows whose financial account
// is filled. Returns the saved bh; none after the database's message (nothing written).
std::optional<int> SaveBudgetRule(const std::string& dbName, int modifyingBh,
                                  const std::string& zy0, const std::string& zyYes1,
                                  const IStringGrid& grid);
// Deletes the rule and its lines.
bool DeleteBudgetRule(const std::string& dbName, int bh);
// Pauses or resumes the rule; addMode stays.
bool SetBudgetRulePause(const std::string& dbName, int bh, bool pause);

// The amount source of the dialog's ticked items (each item's first 20 characters,
// trimmed, joined by ",").
std::string AmountSourceOfItems(const std::vector<std::string>& tickedItems);

// ----- Groups ----------------------------------------------------------------------------------

// The groups the grid holds: rows from row 1 down to the first row whose six cells are
// blank, each cell trimmed.
std::vector<std::array<std::string, 6>> GroupsOfGrid(const IStringGrid& grid);
// Within each group no code equals another or begins with another; shows the refusal
// naming the first such pair and returns false.
bool CheckAccountGroups(const std::vector<std::array<std::string, 6>>& groups);
// Checks and writes the groups: the table brought to as many rows as groups (surplus rows
// deleted from the end of the id order, missing ones appended), each row's codes replaced.
bool SaveAccountGroups(const std::string& dbName,
                       const std::vector<std::array<std::string, 6>>& groups);

// ----- Copy and switch ---------------------------------------------------------------------------

enum class BudgetCopyMode { Keep = 0, DeleteSupplied = 1, DeleteAll = 2 };
// Copies every rule of the source set with its lines into the target, after the deletion
// the mode asks for; copied rules are numbered after the target's highest bh before the
// deletion. Progress is called with (done, total). False after the database's message.
bool CopyBudgetRules(const std::string& targetDb, const std::string& sourceDb, BudgetCopyMode mode,
                     const std::function<void(int, int)>& progress = {});

// Replaces the leading four characters From of every budget account code by To, keeping
// the first prefix in bz. Refused ("代码长度必须是4位。" shown) unless both are four
// characters; NoLines when they are equal or the set has no rule line; Failed after the
// database's message.
enum class BudgetSwitchResult { Switched, Refused, NoLines, Failed };
BudgetSwitchResult SwitchBudgetIndustry(const std::string& dbName, const std::string& from,
                                        const std::string& to,
                                        const std::function<void(int, int)>& progress = {});
