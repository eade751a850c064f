#pragma once
// A closed month has its report, or the program knows it has not and makes up for it. The
// month report (报表_帐套<id>_<yyyymm>.xlsx) is written under a staged name beside it before
// the month's commit; the commit records in cwSys.mdb (table qmReportGL) what the report is
// to become (the staged file, or no report at all); only after the commit does the staged
// file take the report's name (or the old report go), and the record goes with it. A kill
// before the commit leaves the month open, its earlier report in place and a staged file
// nobody recorded, which the next start removes; a kill after it leaves the record, by which
// the next start puts the staged file in place (or removes the old report).
//
// The staged name is hidden and unique to its run: "." + "期末-" + eight random letters or
// digits + "-" + the report's name. A record names files inside the report folder only.
// The next start settles only sets no other process holds open: a period end of another
// copy of the program holds its set for the whole run, so its staged file is never taken
// for a dead one.
#include <cstdint>
#include <string>

#include "monthend/periodend/PeriodEndState.h"

namespace db {
class Database;
}

// The report of one month of one set, as the run changes it.
class StagedMonthReport {
public:
    // Report: the month report's path (in ReportDir).
    StagedMonthReport(int64_t setId, std::string report);
    // Removes the staged file unless it was published: the month was rolled back.
    ~StagedMonthReport();
    StagedMonthReport(const StagedMonthReport&) = delete;
    StagedMonthReport& operator=(const StagedMonthReport&) = delete;

    // Where the month's report is written before the commit.
    const std::string& StagedPath() const { return staged_; }
    // The staged file is to take the report's name after the commit.
    void Replace() { change_ = Change::Replace; }
    // The month is to have no report after the commit (the old one goes).
    void Remove() { change_ = Change::Remove; }
    // Inside the month's transaction, with cwSys.mdb joined under SystemSchema: records
    // the change (an earlier record of the same report gives way). Raises db::Error.
    void Record(const db::Database& set, const std::string& systemSchema);
    // After the commit: the staged file takes the report's name, or the old report goes;
    // then the record goes. False, after its block in the log, when the file could not be
    // put in place (the record stays and the next start finishes it).
    bool Publish(PeriodEndOutput& Form);

private:
    enum class Change { None, Replace, Remove };
    int64_t setId_;
    std::string report_, staged_;
    Change change_ = Change::None;
    int64_t recordId_ = 0;
    bool published_ = false;
};

// At start: finishes what killed period-end runs left in ReportDir (staged reports and
// their records in SysDataDir's cwSys.mdb). Sets another process holds open, and everything
// when cwSys.mdb cannot be read, are left for a later start. Returns how many reports were
// put in place, removed or cleared away.
int SettlePeriodEndReports();
