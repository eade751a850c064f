#pragma once
// Copying an account set inside the installation: a new registry row and a copy of the
// source's database under the new id, either whole (vouchers included) or partial (a new
// start period with opening balances taken from the source, and a chosen selection of
// auxiliary subjects, period-end rules, report definition and unit data).
//
// Promises: a copy is all or nothing. The registry row is written in a transaction that is
// committed only after the new database and its workbooks are complete, each under its
// staged name (accountsets/NewSetFiles.h), which it leaves for its own only after the
// commit; any failure (file copy, deletions, balances, workbooks) removes the new database
// and every workbook it copied and shows "复制失败！" with the cause. Killed at any moment,
// the copy is there whole (at the latest after the next start) or not at all, and the next
// copy or creation finds nothing in its way. A new name holding a NUL is refused. The source
// database is read live through SQLite's backup, never copied as an open file. A file the copy
// would make that exists already (cw<id>.mdb, its report definition, a monthly report) is refused
// and never overwritten. File names are built from ids alone and never leave their folders.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "accountsets/AccountSetRegistry.h"
#include "platform/db/Database.h"

// ----- The checks of the copy tab ------------------------------------------------------------

// Whether a registered set, hidden ones included, has the name: both trimmed and compared
// without regard to ASCII case. False after the database's message when cwSys.mdb cannot
// be read (Failed is then set).
bool AccountSetNameClash(const std::string& name, bool& failed);
// "已存在同名账套!" + two line breaks + "请另起一个账套名称。"
extern const char* const CopyNameClashMessage;

// The new-name proposal of the copy tab: "复制_" + the source's name.
std::string CopyNameProposal(const std::string& sourceName);
// Whether the name box may be replaced by the proposal (it is blank or begins with "复制_").
bool CopyNameReplaceable(const std::string& typed);

// ----- Opening balances of a partial copy ----------------------------------------------------

// Where the opening rows of a partial copy come from.
enum class OpeningSource {
    SourceStart,  // the source's own start rows (the new start is not after the source's)
    MonthEnd,     // the balances at the end of a month of the source
};
struct OpeningRule {
    OpeningSource source = OpeningSource::SourceStart;
    int year = 0, month = 0;  // the month whose end is taken (MonthEnd)
    // The new set starts in a year after the source's bookkeeping year: the closing
    // balances become the year-start and start-month balances, with no cumulatives.
    bool newYear = false;
};
// The rule for a new start (Y0, M0) of a source that starts in (BY, BM) and keeps its books
// in (JY, JM): on or before the source's start, its start rows; after its bookkeeping month,
// the end of that month; otherwise the end of the month before the new start (January: the
// end of January, of which only the year start is used).
OpeningRule PartialCopyOpeningRule(int beginYear, int beginMonth, int jzYear, int jzMonth,
                                   int newYear, int newMonth);

// One yeGL row of the new set.
struct OpeningRow {
    std::string kjdm{};
    int64_t fzdm1 = 0;
    int kjsx = 0, fzsx = 0;
    double ncJE = 0, ncSL = 0, JE = 0, SL = 0;
    double jfjeLJ = 0, jfslLJ = 0, dfjeLJ = 0, dfslLJ = 0;
};
// The opening rows of the new set, read from the source database by the rule: year start,
// start-month balance and cumulatives before the new start month (all zero for January,
// whose start-month balance is the year start). Throws db::Error.
std::vector<OpeningRow> PartialCopyOpeningRows(const db::Database& source, const OpeningRule& rule,
                                               int newMonth);

// ----- The copy --------------------------------------------------------------------------------

struct CopyChoice {
    bool whole = false;  // 完全复制; otherwise 部分复制 with the choices below
    std::string newName{};
    int beginYear = 0, beginMonth = 0;  // the new start period of a partial copy
    bool baseInfo = true;               // 基本信息: the unit data
    bool auxSubjects = true;            // 辅助科目
    bool auxOnlyWithBalance = true;  // 没有余额的辅助科目不复制 (with 初始余额 only)
    bool openingBalances = true;     // 初始余额
    bool periodEndRules = true;      // 期末结转凭证设置
    bool reportDesign = true;        // 报表设计
};

// What the window shows while a copy runs; each call may raise to stop the copy.
struct CopyProgress {
    std::function<void()> stageDone;          // after each of the ten stages
    std::function<void(int rows)> rowsBegin;  // the number of opening rows about to be written
    std::function<void()> rowDone;
};

// Copies Source (its registry row as read) under the choice. Returns the new id, or 0 after
// the message that says why nothing was made:
//   "系统要产生的文件：" + file + "已存在同名文件，无法创建！" for a file that exists,
//   "复制失败！" with the cause for any failure on the way.
// The checks of the copy tab (name, start period, source) are the caller's.
int64_t CopyAccountSet(const AccountSetRecord& source, const CopyChoice& choice,
                       const CopyProgress& progress = {});
