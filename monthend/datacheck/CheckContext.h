#pragma once
// The state the data check (数据检查) fills for the account set under examination and that
// every stage reads, what the driver needs of its window (DataCheckHost), and the helpers
// every stage writes its log lines and repairs with.
//
// Each set is checked inside one transaction on its database: a stage raises db::Error on a
// failed statement, and the driver then rolls the whole set back, so a half-done repair
// never stays. Repairs are logged under the stage that made them ("　☆自动修复：…"), so
// the user sees what changed; rows a repair deletes are named, twenty per kind at most.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/IniKeys.h"
#include "platform/db/Database.h"

// What the driver and the stages need of the window: the log (Memo1), the two progress
// bars with the stage label, and the message queue between sets.
class DataCheckHost {
public:
    virtual ~DataCheckHost() = default;
    virtual void LogLine(const std::string& line) = 0;
    virtual void ClearLog() {}
    virtual void StageLabel(const std::string& /*text*/) {}  // lblPrg2
    virtual void InnerRange(int /*max*/) {}                  // prgBar2 from 0 to max
    virtual void InnerStep() {}
    virtual void InnerFull() {}
    virtual void OuterRange(int /*max*/) {}  // prgBar1
    virtual void OuterStep() {}
    // Lets the window repaint and queued messages run once (between sets, between months of
    // the numbering check); never while the demonstration drives the window.
    virtual void Yield() {}
};

// True while the guided demonstration drives the data-check window: the window then ticks
// no set by itself, leaves the focus alone and lets no queued message run during a run.
extern bool DataCheckDemoMode;

// A voucher line of the checked range, read once for the checks that walk them all.
struct RangeLine {
    int64_t id = 0;
    int year = 0, month = 0, pzh = 0;
    std::string zy, kjdm, bz;
    int kjsx = 0, fzsx = 0;
    double jfSL = 0, jfDJ = 0, jfJE = 0, dfSL = 0, dfDJ = 0, dfJE = 0;
    bool isAuto = false;
};

struct CheckContext {
    DataCheckHost* Host = nullptr;

    // The set (its ztGL row).
    int64_t SetId = 0;
    std::string SetName, DbName, CodingRule;
    int SetKind = 0;  // zdLX; 1 government accounting
    std::string UnitName, UnitHead, ChiefAccountant, Bookkeeper, Auditor;
    int BeginYear = 0, BeginMonth = 0, BookYear = 0, BookMonth = 0;
    db::Database Db;  // DbName resolved in the data folder

    // The run's range and options.
    int Year = 0, MonthFrom = 0, MonthTo = 0;
    std::string PeriodWhere;  // built from the integers, never from typed text
    int CodeTotalLength = 0;
    std::array<int, 9> LevelLengths{};      // [1..8]
    std::array<int, 9> LevelCodeLengths{};  // [1..8]
    bool AttributeMismatchFound = false;
    std::string IniFile;
    std::array<std::string, 19> Options;  // in the order of ini::runparams::CheckOptions
    bool SortPzh = false;                 // chkSortPzh

    // The option's value as read at the start of the run ("0": the check is on).
    const std::string& Option(const char* key) const;
    bool On(const char* key) const { return Option(key) == "0"; }

    void Log(const std::string& line) const;
    void Log(std::initializer_list<std::string> lines) const;
    void Step() const;
    // Runs Action ("DELETE FROM t" or "UPDATE t SET ...", with SetParams) on the rows of Table
    // that Where selects; the number of those rows (triggers' own changes not counted).
    int64_t Apply(const std::string& table, const std::string& action, const std::string& where,
                  const db::Params& setParams = {}, const db::Params& whereParams = {}) const;
    // "　☆自动修复：" + What + "，共" + N + "行。" when N is above 0.
    void Repaired(const std::string& what, int64_t n) const;
    // Names (at most 20) the balance rows / voucher lines that Where selects, before they
    // are deleted; Where is a fixed condition, Params its bound values.
    void NameBalances(const std::string& where, const db::Params& params = {}) const;
    void NameLines(const std::string& where, const db::Params& params = {}) const;

    // The lines of the checked range (year, month, pzh order), read once per set after the
    // repairs of the voucher stage; Forget() after a write that changes them.
    const std::vector<RangeLine>& Lines();
    void Forget() { linesRead_ = false; }

    // Fills the level tables from CodingRule.
    void BuildLevels();
    // PeriodWhere from Year, MonthFrom, MonthTo.
    void BuildPeriodWhere();

private:
    std::vector<RangeLine> lines_;
    bool linesRead_ = false;
};

// "year.month #pzh", the voucher reference of the log.
std::string VoucherRef(int year, int month, int pzh);
// A number as the log shows it: general form, at most 15 significant digits.
std::string NumberText(double v);
