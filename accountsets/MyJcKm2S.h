#pragma once
// The chart of accounts of one account set (kjkmGL) and its coding rule: the routines the
// account editor, the attribute change, the move of a used parent's data and the chart
// window's delete share. None needs a window.
//
// The editor (and the chart window before a delete) hands the set over in the unit
// variables below and loads the rule with LoadCodingRule; the routines that walk the chart
// take the chart window's open query "select * from kjkmGL order by dm" (JcKjFzChartQuery)
// as their first argument. That query stays open and unfiltered while they run; each says
// where it leaves the cursor.
//
// Promises: a code's level and parent follow the rule's level lengths (a length that fits
// no level counts as level 1, and CheckCodeByRule refuses it); a leaf is an account no
// longer code begins with; a database failure in a use test reads as "used", never as
// "unused", so nothing is deleted or re-coded on a guess. Refuses: codes the rule does not
// allow (with the message), nothing else; the callers check the rest.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/RecordSet.h"

// One account's editable values (a kjkmGL row without ID, flMc and dj).
struct AccountFields {
    std::string dm{}, mc{}, bz{}, py{}, wb{};
    int jc = 0, lb = 0, fx = 0, sx = 0;
    bool mj = false, hb = false;
};

// The set the routines work on, set by the editor (and the chart window's delete).
extern std::string JcKm2SDbName;   // database file of the set (ztGL.dbname)
extern std::string JcKm2SSetName;  // name of the set
extern std::string JcKm2SRule;     // coding rule of the set (ztGL.kjgs)
extern int JcKm2SMode;             // editor mode: 0 add, 2 modify
extern AccountFields JcKm2SOld;    // the account as it was (modify)
extern AccountFields JcKm2SNew;    // the values read from the editor

// The rule as level tables, filled by LoadCodingRule. Index 1..8 are the levels; index 0
// and the levels beyond the rule hold 0.
extern int RuleTotalLength;                   // sum of the digits (13 for "4333")
extern std::array<int, 9> RuleSegmentLength;  // the digits: 4, 3, 3, 3, 0 ...
extern std::array<int, 9> RuleLevelLength;    // running sums: 4, 7, 10, 13, 0 ...

// Fills the level tables from JcKm2SRule. A character that is no digit counts 0 (rules are
// checked where they are entered).
void LoadCodingRule();

// Whether Code lies below Parent in the chart: it begins with Parent and is longer.
inline bool CodeIsBelow(std::string_view code, std::string_view parent) {
    return code.size() > parent.size() && code.starts_with(parent);
}

// Level of Code: the level whose code length equals Code's (GBK bytes); 1 when none does.
int AccountCodeLevel(std::string_view code);

enum class ParentMode { Parent = 1, Level1 = 2 };
// The parent's code (the code itself at level 1), or with Level1 the level-1 code.
std::string ParentAccountCode(std::string_view code, ParentMode mode = ParentMode::Parent);
// The Parts' form: Mode 2 the level-1 code, any other mode the parent.
void ParentAccountCode(std::string_view code, int mode, std::string& parent);

// Whether Code fits the rule; says why not: "代码 [..] 太长！" or "代码 [..] 不符合编码规则！".
bool CheckCodeByRule(std::string_view code);

enum class ChartSearch { Code = 0, Parent = 1, AnyChild = -1 };
// Whether the chart holds Code, its parent, or an account below it. Found: the cursor
// stands on the (first) row found; not found: the cursor stays where it was.
bool AccountCodeInChart(db::RecordSet& chart, std::string_view code, ChartSearch what);
bool AccountCodeInChart(db::RecordSet& chart, std::string_view code, int mode);

enum class UseScope { Parent = 1, Code = 0, Children = -1, CodeOrChildren = -2 };
// Whether voucher lines (pzGL) or balance rows (yeGL) of JcKm2SDbName name the parent,
// the code, an account below it, or the code or one below it. A database failure shows
// the database's message and counts as used.
bool AccountCodeUsed(std::string_view code, UseScope scope);
bool AccountCodeUsed(std::string_view code, int mode);

// Recomputes the stored leaf flag (mj) of Code; writes only when it changes. The cursor
// is left on Code's row when it exists.
void RefreshLeafFlag(db::RecordSet& chart, std::string_view code);
enum class LeafScope { One = 0, Level1Tree = 1, All = 2 };
// The same for Code alone, for every account of Code's level-1 tree, or for the whole
// chart; changed rows are written in one transaction. The cursor is restored.
void RefreshLeafFlags(db::RecordSet& chart, std::string_view code, LeafScope scope);
void RefreshLeafFlags(db::RecordSet& chart, std::string_view code, int mode);

// The values as they are stored: jc from the code, the initials from the name (a name
// beginning with 银行 gets "yh" and the initials of the next four characters) and a
// blank note as " "; mj as given (the writers recompute it where the tree changed).
AccountFields StoredAccountFields(const AccountFields& values);
// Writes StoredAccountFields(values) but mj into the chart's current row, which the caller
// has put into Edit or Append; the caller posts. Without values: JcKm2SNew.
void StoreAccountFields(db::RecordSet& chart, const AccountFields& values);
void StoreAccountFields(db::RecordSet& chart);

// Statements that belong together, with their values bound.
struct ChartStatement {
    std::string sql;
    db::Params params;
};
// Runs them on JcKm2SDbName in one transaction: all or nothing. A set that cannot be
// opened: "因某种原因没有更新成功！"; a failing statement: "更新失败！原因如下：\n\n" and the
// database's text. False in both cases, and nothing is changed.
bool RunChartStatements(const std::vector<ChartStatement>& statements);

// After a modified level-1 account (JcKm2SMode 2, JcKm2SNew a level-1 code) is posted:
// every account below it takes its category, direction and monetary flag, in one
// transaction. The cursor is restored.
void SyncChildrenWithLevel1(db::RecordSet& chart);

// The proposal for a new account beside (same level) or below (next level) the account
// Code of level Level: the parent's code (or Code) followed by the first number 1, 2, ...
// written in the new level's segment length that is no code of the chart yet; the last
// candidate when the first 10000 are all taken. Empty when there is no proposal: a
// sibling of a level-1 account (the editor opens empty) or a child below the rule's last
// level. The cursor stays where it was.
std::string ProposeRelatedAccountCode(db::RecordSet& chart, std::string_view code, int level,
                                      bool nextLevel);

// Names of the categories (lb) in messages: 资产, 负债, 权益, 收入, 成本, 费用, 预算结余,
// 预算收入, 预算支出; any other value 费用.
std::string AccountCategoryName(int lb);
// Whether the normal balance direction fits the category: 负债, 权益, 收入 credit, 成本 and
// 费用 debit; 资产 and the budget categories either.
bool DirectionFitsCategory(int lb, int fx);
