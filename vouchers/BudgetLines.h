#pragma once
// The parallel budget lines of a government-accounting account set: deleting a month's
// budget lines, and generating the budget lines of one voucher or of every voucher of a
// month from the set's matching rules (pz2pzMcGL, pz2pzDyGL, pz2pzKmGL).
//
// A run reads the rules, rule lines, equivalent-account groups, the chart and the lines
// it works on once, matches and computes in memory, and then appends the new lines. Every
// operation is one transaction: a failure leaves the month as it was and shows the
// database's message; the operation's own message comes only after the commit. Years,
// months and voucher numbers are bound as integers.
//
// Where this refuses what a careless run would do:
//   - a rule whose budget sides are interrupted by a line without one (for instance
//     budget, none, budget) writes nothing, rather than half an entry;
//   - a rule with a budget side without amount source writes all its budget lines with 0
//     amounts and without splitting by auxiliary subject;
//   - amounts are stored rounded to 2 decimals (sums of stored amounts carry only binary
//     noise beyond them).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "vouchers/LoadedVoucher.h"

// The mark of generated budget lines in pzGL.bz.
inline constexpr const char* kBudgetAutoMark = "ys_auto";

// What deleting removes: every line of the month on a budget account (lb > 6), typed or
// generated, or only the generated ones.
enum class BudgetDeleteMode { All = 0, GeneratedOnly = 1 };

// A rule as generation reads it.
struct BudgetRunRule {
    int bh = 0;
    int addMode = 0;
    std::string zy0;
    std::string zyYes1;  // trimmed
};
// A rule line as generation reads it (codes trimmed).
struct BudgetRunRuleLine {
    int bh = 0, xh = 0;
    std::string jd, kjdm, jd2, kjdm2, je2Calc;
    int64_t fzdm1_2 = 0;
    // The codes a voucher line's account must begin with: the account and, when a group
    // holds it, the other codes of that group.
    std::vector<std::string> matchCodes;
};
// Everything a run reads once: active rules in the order of trial (addMode descending,
// then bh), their lines in xh order, the groups in id order and each account's attribute.
struct BudgetRunData {
    std::vector<BudgetRunRule> rules;
    std::map<int, std::vector<BudgetRunRuleLine>> lines;
    std::vector<std::array<std::string, 6>> groups;
    std::unordered_map<std::string, int> accountSx;
};

// A stored voucher line as the run began (what matching and amounts look at).
struct BudgetSourceLine {
    int64_t id = 0;
    int year = 0, month = 0, day = 0, pzh = 0;
    int fjs = 0;
    std::string zy, kjdm;
    int64_t fzdm1 = 0;
    double jf = 0, df = 0;
    std::string shRen, jzRen, zgRen;
};

// A budget line to append.
struct NewBudgetLine {
    int year = 0, month = 0, day = 0, pzh = 0, xhInPzh = 0, fjs = 0;
    std::string zy, kjdm;
    int kjsx = 0;
    int64_t fzdm1 = 0;
    double jf = 0, df = 0;
    std::string shRen, jzRen, zgRen, zdRen;
};

// Reads the rules, lines, groups and chart of the set; raises db::Error.
BudgetRunData ReadBudgetRunData(const db::Database& d);

// The code list of a rule line's account widened by its group (shared with the tests).
std::vector<std::string> BudgetMatchCodes(const std::string& kjdm,
                                          const std::vector<std::array<std::string, 6>>& groups);

// The first rule (in the order of trial) that the voucher meets; 0 when none. On a match
// the rule's budget lines are appended to Out (none when the rule writes nothing).
int MatchBudgetRule(const BudgetRunData& run, const std::vector<BudgetSourceLine>& voucher,
                    std::vector<NewBudgetLine>& out);
// The amounts of the rule's budget sides (in xh order), all 0 when a side has no amount
// source; returns the number of budget sides. Appends the lines through WriteBudgetLines.
int ComputeBudgetLineAmounts(const BudgetRunData& run, const BudgetRunRule& rule,
                             const std::vector<BudgetSourceLine>& voucher,
                             std::vector<NewBudgetLine>& out);
// The lines of the rule's budget sides with the given amounts (one per side in order).
void WriteBudgetLines(const BudgetRunData& run, const BudgetRunRule& rule,
                      const std::vector<BudgetSourceLine>& voucher,
                      const std::vector<double>& amounts, bool sourceless,
                      std::vector<NewBudgetLine>& out);

// ----- Inside a caller's transaction (raise db::Error); messages are collected ---------------

// Deletes the month's budget lines.
void DeleteBudgetLinesIn(const db::Database& d, int year, int month, BudgetDeleteMode mode,
                         std::vector<std::string>* messages);
// Generates for one voucher (pzh > 0) or every voucher of the month (pzh 0); returns the
// number of vouchers a rule matched (also those whose rule wrote nothing).
int GenerateBudgetLinesIn(const db::Database& d, int year, int month, int pzh,
                          std::vector<std::string>* messages);

// ----- The operations, each its own transaction ----------------------------------------------

// True after the month's lines were deleted (and, with ShowMessage, "删除完毕！" said).
bool DeleteBudgetLines(const std::string& dbName, int year, int month, BudgetDeleteMode mode,
                       bool showMessage);
bool DeleteBudgetLines(const std::string& dbName, int year, int month, int mode, bool showMessage);
// The number of matched vouchers; none after a failure (the database's message shown).
std::optional<int> GenerateBudgetLinesForMonth(const std::string& dbName, int year, int month,
                                               bool showMessage);
std::optional<int> GenerateBudgetLinesForVoucher(const std::string& dbName, int year, int month,
                                                 int pzh, bool showMessage);

// What the generation window's 确定 runs, all in one transaction: the deletion, the
// generation and the month's budget numbers; the messages of the deletion and of the
// generation follow the commit, in that order. False (nothing changed) after a failure.
// Generating for the voucher Shown (the lines the voucher window read of it) runs only while
// they still stand alone under (Year, Month, Pzh): where another user moved, changed or
// deleted it meanwhile, nothing is deleted or generated and the message names it.
enum class BudgetGenerateScope { Voucher = 0, Month = 1, None = 2 };
enum class BudgetDeleteScope { All = 0, GeneratedOnly = 1, None = 2 };
bool RunBudgetLineGeneration(const std::string& dbName, int year, int month, int pzh,
                             BudgetGenerateScope generate, BudgetDeleteScope remove,
                             const LoadedVoucher* shown = nullptr);
