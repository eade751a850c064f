// The stored queries the windows open most, on large account sets of the 企业会计准则 kind:
// 1,000 leaf accounts under 100 level-1 accounts, 2,000 auxiliary subjects, opening balances
// in the first year and vouchers of 10 lines spread over the 12 months of each year.
//
// Usage: bench_queries [folder] [--runs N] [--only TEXT] [--growth] [--check]
//                      [--lines N] [--years N]
//
// The default run times the queries on the 200,000-line set of one year (2024) and prints,
// from the same run, the floor they are compared with (a bare GROUP BY of the year's lines
// per account and subject over the covering index, read into a record set as the queries
// are), each query's ratio to it, and the peak memory of the balance table. The balances
// and next year's opening over the whole chart are also held against their own floor: a
// plain SELECT of a table that holds exactly their result rows (what no reading of that
// result can go below), and per result row beside it. The general ledger of the whole chart is also
// read as the full export walks it, one level-1 account at a time, with its peak memory. Each query
// is opened through the database layer as the windows open it (the whole result read into a record
// set); medians of the runs are printed as wall time and as the thread's CPU time (steadier while
// other work shares the machine), with the load average before and after. "cold" runs each follow a
// write (a row updated to itself), as after a voucher is saved: the connection keeps no computed
// result, and its page cache is warm; "warm" runs repeat the query with nothing written between,
// when the connection's kept result is read again. --only times just the queries whose label
// contains TEXT (for profiling one of them).
//
// --growth runs the same figures on sets of 20,000, 200,000 and 2,000,000 lines in one
// year and on ten years of 200,000 lines (the figures are for the last year), to show how
// each grows with the year's lines and with the years before it. --lines and --years pick
// one set for the default run.
//
// --check compares each computed query with the chain of stored queries it stands for, on
// the whole set (every row, every column; numbers to 10 significant digits of their
// millionths, below which the chains' binary sums and the computed decimal sums part), and
// prints rows that differ.
//
// Account sets are made once as <folder>/cwBench_<lines>x<years>.mdb (default folder: the
// system's temporary folder) and reused by later runs; delete one to make it anew. A set
// made before the month sums of the lines (core/schema/MonthSums.h) gets them first, as
// the schema upgrade builds them. The default size is BenchLinesPerYear().
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchAccountSet.h"
#include "books/LedgerLines.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/MonthSums.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLastYear = BenchLastYear;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Resident memory of the process, in MiB: VmRSS now, or VmHWM (the peak since the last
// resetPeak).
double residentMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figure {
    int rows = 0;
    double wall = 0, cpu = 0;  // medians, ms
};

std::string onlyLabel;

bool wanted(const std::string& what) {
    return onlyLabel.empty() || what.find(onlyLabel) != std::string::npos;
}

// Cold: a write before each run, so nothing computed before is read again.
Figure measure(const db::Database& d, int runs, const std::string& sql, const db::Params& params,
               bool cold = true) {
    std::vector<double> wall, cpu;
    Figure f;
    if (!cold) d.query(sql, params);
    for (int i = 0; i < runs; ++i) {
        if (cold) d.exec("update fzkmGL set bz = bz where ID = 1");
        const double c0 = threadCpuMs();
        auto t0 = Clock::now();
        auto rs = d.query(sql, params);
        f.rows = rs->RecordCount();
        rs.reset();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        cpu.push_back(threadCpuMs() - c0);
    }
    f.wall = median(wall);
    f.cpu = median(cpu);
    return f;
}

// The growth of the memory while Work runs once on a fresh connection, in MiB, and the
// process's peak.
std::pair<double, double> peakOf(const std::function<void()>& work) {
    db::Database::closeAll();
    malloc_trim(0);
    resetPeak();
    const double before = residentMiB("VmRSS:");
    work();
    const double peak = residentMiB("VmHWM:");
    return {peak - before, peak};
}
std::pair<double, double> peakMemory(const db::Database& d, const std::string& sql,
                                     const db::Params& params) {
    return peakOf([&] { d.query(sql, params)->RecordCount(); });
}

struct Query {
    std::string label;
    std::string sql;
    db::Params params;
    const char* target;
};

// The queries of a set, with the accounts and subjects the set makes busy.
std::vector<Query> queriesOf(const db::Database& d, bool withMemo) {
    const std::string y = std::to_string(kLastYear);
    const std::string busyLeaf = d.scalar(
                                      "select kjdm from pzGL where year = ? group by kjdm "
                                      "order by count(*) desc limit 1",
                                      {kLastYear})
                                     .asString();
    auto busyPair = d.query(
        "select kjdm, fzdm1 from pzGL where year = ? and fzdm1 <> 0 group by kjdm, fzdm1 "
        "order by count(*) desc limit 1",
        {kLastYear});
    const std::string auxLeaf = busyPair->AsString("kjdm");
    const std::string auxId = busyPair->AsString("fzdm1");
    const std::string range = busyLeaf.substr(0, 4);
    // A level-1 account of median traffic.
    const std::string typical = d.scalar(
                                     "select substr(kjdm, 1, 4) as c from pzGL where year = ? "
                                     "group by c order by count(*), c limit 1 offset 50",
                                     {kLastYear})
                                    .asString();
    if (withMemo)
        std::printf("busy leaf %s, busy subject %s under %s, busy range %s..%sz, typical %s\n",
                    busyLeaf.c_str(), auxId.c_str(), auxLeaf.c_str(), range.c_str(), range.c_str(),
                    typical.c_str());
    return {
        {"JDY_YM_Kmfz5 (\"0\",\"z\"," + y + ",12)",
         "select * from JDY_YM_Kmfz5",
         {"0", "z", y, "12"},
         "< 2x own floor"},
        {"JDY_YM_Kmfz5 (\"0\",\"z\"," + y + ",6)",
         "select * from JDY_YM_Kmfz5",
         {"0", "z", y, "6"},
         "-"},
        {"JDY_YM_Kmfz5 the busiest account range",
         "select * from JDY_YM_Kmfz5",
         {range, range + "z", y, "12"},
         "-"},
        {"JDY_YM_Kmfz5 one account, the busiest leaf",
         "select * from JDY_YM_Kmfz5",
         {busyLeaf, busyLeaf, y, "12"},
         "< 2 ms"},
        {"JDY_YM_Kmfz5 a typical account range (" + typical + ")",
         "select * from JDY_YM_Kmfz5",
         {typical, typical + "z", y, "12"},
         "-"},
        {"JDY_YM_Kmmx1 (\"0\",\"z\"," + y + ",12)",
         "select * from JDY_YM_Kmmx1",
         {"0", "z", y, "12"},
         "-"},
        {"ZbmxA13 the busiest leaf, the year",
         "select * from ZbmxA13",
         {busyLeaf, busyLeaf, y},
         "< 5 ms"},
        {"Zbzz13 (\"0\",\"z\"," + y + ")", "select * from Zbzz13", {"0", "z", y}, "< 300 ms"},
        {"Zbzz13 one level-1 account", "select * from Zbzz13", {range, range + "z", y}, "< 10 ms"},
        {"Zbmf14 the busiest account and subject",
         "select * from zbmf14 where (fzdm1 = " + auxId + ")",
         {auxLeaf, auxLeaf, y},
         "< 3 ms"},
        {"Pzh_YMPzhSum", "select * from Pzh_YMPzhSum", {}, "< 10 ms"},
        {"Pzh_YMPzhSum one month, as the voucher window reads it",
         "select * from Pzh_YMPzhSum where year = " + y + " and month = 6",
         {},
         "-"},
        {"NC6 (" + y + ")", "select * from NC6", {y}, "< 2x own floor"},
    };
}

// The floor: the year's lines grouped per account and subject over the covering index,
// read into a record set.
Query floorQuery() {
    return {"floor: GROUP BY (kjdm, fzdm1) over the covering index",
            "select kjdm, fzdm1, sum(jfSL) as a, sum(jfJE) as b, sum(dfSL) as c, sum(dfJE) as e "
            "from pzGL where year = ? group by kjdm, fzdm1",
            {kLastYear},
            "-"};
}

db::Database openSet(const std::filesystem::path& dir, int lines, int years) {
    const std::string path =
        (dir / ("cwBench_" + std::to_string(lines) + "x" + std::to_string(years) + ".mdb"))
            .string();
    if (!std::filesystem::exists(path)) MakeBenchAccountSet(path, lines, years);
    db::Database d(path);
    d.open();
    // The catalogue of the set is brought up to the current query text, and a set made
    // before the month sums gets them as the upgrade builds them.
    schema::InstallStoredQueries(d, schema::DbKind::Wrk);
    const auto t0 = Clock::now();
    schema::InstallMonthSums(d);
    const double built = std::chrono::duration<double>(Clock::now() - t0).count();
    if (built > 0.5) std::printf("month sums built in %.1f s\n", built);
    return d;
}

// Zbzz13 over the whole chart as the full export and the printing of every account walk
// it: one level-1 account at a time (books/LedgerLines.h). The rows read.
int walkGeneralLedger(const db::Database& d, int year) {
    const std::filesystem::path file(d.path());
    SysDataDir = file.parent_path().string() + "/";
    std::vector<std::string> codes;
    if (!LedgerAccounts(file.filename().string(), LedgerSource::General, "0", "z", year, codes))
        throw std::runtime_error("the level-1 accounts cannot be read");
    LedgerRequest all;
    all.source = LedgerSource::General;
    all.firstCode = "0";
    all.lastCode = "z";
    all.year = year;
    int rows = 0;
    if (!WalkLedgers(file.filename().string(), all, codes,
                     [&](const std::string&, db::RecordSet& l) {
                         rows += l.RecordCount();
                         return true;
                     }))
        throw std::runtime_error("a ledger cannot be read");
    return rows;
}

void defaultRun(const std::filesystem::path& dir, int runs, int lines, int years) {
    db::Database d = openSet(dir, lines, years);
    std::printf("SQLite %s; %d lines a year, %d year(s); load %s\n",
                d.scalar("select sqlite_version()").asString().c_str(), lines, years,
                loadAverage().c_str());
    std::vector<Query> queries = queriesOf(d, true);
    const Query floor = floorQuery();
    const Figure f = measure(d, runs, floor.sql, floor.params);
    const Figure fw = measure(d, runs, floor.sql, floor.params, false);
    std::printf("%-58s %7s %21s %10s %10s  %s\n", "", "rows", "cold: wall / cpu ms", "ratio",
                "warm ms", "target");
    std::printf("%-58s %7d %10.2f / %8.2f %10s %10.2f\n", floor.label.c_str(), f.rows, f.wall,
                f.cpu, "1", fw.wall);
    for (const Query& q : queries) {
        if (!wanted(q.label)) continue;
        const Figure g = measure(d, runs, q.sql, q.params);
        const Figure w = measure(d, runs, q.sql, q.params, false);
        std::printf("%-58s %7d %10.2f / %8.2f %10.2f %10.2f  %s\n", q.label.c_str(), g.rows, g.wall,
                    g.cpu, g.wall / f.wall, w.wall, q.target);
        // A query over the whole chart beside its own floor: a plain SELECT of a table that
        // holds exactly its result rows.
        if (std::string(q.target).find("own floor") != std::string::npos) {
            d.exec("drop table if exists benchFloor");
            std::string columns;
            const auto result = d.query(q.sql, q.params);
            for (const std::string& c : result->FieldNames())
                columns += (columns.empty() ? "" : ", ") + db::quoteName(c);
            d.exec("create table benchFloor (" + columns + ")");
            d.exec("insert into benchFloor " + q.sql, q.params);
            const Figure own = measure(d, runs, "select * from benchFloor", {});
            d.exec("drop table benchFloor");
            std::printf("  %-56s %7d %10.2f / %8.2f %10.2f  (the query: %.2fx, cpu %.2fx)\n",
                        "its own floor: SELECT * FROM a table of its rows", own.rows, own.wall,
                        own.cpu, own.wall / f.wall, g.wall / own.wall, g.cpu / own.cpu);
            // Per result row, so sets of other sizes compare: the result grows with the pairs
            // of accounts and subjects the lines use, not with the lines.
            auto perRow = [](double ms, int rows) { return rows > 0 ? ms * 1000 / rows : 0.0; };
            std::printf("  %-56s %7s %10.3f / %8.3f  (read again %.3f, its floor %.3f / %.3f)\n",
                        "per result row, us", "", perRow(g.wall, g.rows), perRow(g.cpu, g.rows),
                        perRow(w.wall, w.rows), perRow(own.wall, own.rows),
                        perRow(own.cpu, own.rows));
        }
        std::fflush(stdout);
    }
    if (wanted("Zbzz13 (\"0\",\"z\") walked")) {
        std::vector<double> wall;
        int rows = 0;
        for (int i = 0; i < runs; ++i) {
            d.exec("update fzkmGL set bz = bz where ID = 1");
            const auto t0 = Clock::now();
            rows = walkGeneralLedger(d, kLastYear);
            wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::printf("%-58s %7d %10.2f %21.2f\n", "Zbzz13 (\"0\",\"z\") walked account by account",
                    rows, median(wall), median(wall) / f.wall);
    }
    if (onlyLabel.empty()) {
        std::printf("peak memory, each on a fresh connection (growth while it runs / process):\n");
        auto labelled = [&](const std::string& start) {
            for (const Query& q : queries)
                if (q.label.rfind(start, 0) == 0) return q;
            return floor;
        };
        for (const Query& q : {floor, queries[0], labelled("Zbzz13 (\""), labelled("NC6")}) {
            const auto [grew, peak] = peakMemory(d, q.sql, q.params);
            std::printf("  %-56s %7.1f MiB / %7.1f MiB\n", q.label.c_str(), grew, peak);
        }
        const auto [grew, peak] = peakOf([&] { walkGeneralLedger(d, kLastYear); });
        std::printf("  %-56s %7.1f MiB / %7.1f MiB  target < 300 MiB\n",
                    "Zbzz13 (\"0\",\"z\") walked account by account", grew, peak);
    }
    std::printf("load %s\n", loadAverage().c_str());
}

// A number on the grid of millionths the computed sums add in, where it fits 53 bits: the
// chains' binary sums lie a little above or below it, and a figure whose tenth digit is a
// tie (147279097.85 at 2,000,000 lines) would otherwise round either way.
double snapped(double v) { return std::fabs(v) < 9e9 ? std::nearbyint(v * 1e6) / 1e6 : v; }

// Every row of a statement, its columns as text joined by '|' (numbers to 10 significant
// digits of their millionths), sorted.
std::vector<std::string> allRows(const db::Database& d, const std::string& sql,
                                 const db::Params& params, const std::vector<std::string>& cols) {
    auto rs = d.query(sql, params);
    std::vector<std::string> out;
    out.reserve(size_t(rs->RecordCount()));
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string row;
        for (const std::string& c : cols) {
            const db::Value& v = (*rs)[c];
            char number[32];
            if (v.isNumber()) std::snprintf(number, sizeof number, "%.10g", snapped(v.asFloat()));
            row += (v.isNull() ? std::string("null") : v.isNumber() ? number : v.asString()) + "|";
        }
        out.push_back(std::move(row));
    }
    std::sort(out.begin(), out.end());
    return out;
}

int checkRun(const std::filesystem::path& dir, int lines, int years) {
    db::Database d = openSet(dir, lines, years);
    const std::string y = std::to_string(kLastYear);
    struct Check {
        std::string what, computed, chain;
        db::Params params;
        std::vector<std::string> cols;
    };
    const std::vector<std::string> balanceCols = {"year",   "month",  "kjdm",   "fzdm1",  "ncSL",
                                                  "ncJE",   "SL",     "JE",     "jfslYJ", "jfjeYJ",
                                                  "dfslYJ", "dfjeYJ", "jfslLJ", "jfjeLJ", "dfslLJ",
                                                  "dfjeLJ", "kjlb",   "kjfx",   "kjsx",   "kjhb"};
    const std::vector<std::string> ledgerCols = {"kjdm", "flag", "kjfx", "year", "month", "day",
                                                 "pzh",  "fjs",  "zy",   "jfje", "dfje",  "yeje"};
    std::vector<std::string> detailCols = ledgerCols;
    detailCols.insert(detailCols.begin() + 3, "kjsx");
    const std::vector<std::string> auxCols = {"kjdm",  "fzdm1", "flag",  "kjfx",    "kjsx", "year",
                                              "month", "day",   "pzh",   "XhinPzh", "fjs",  "zy",
                                              "fzdm2", "qtxx1", "qtxx2", "jfsl",    "jfdj", "jfje",
                                              "dfsl",  "dfdj",  "dfje",  "yesl",    "yedj", "yeje"};
    std::vector<Check> checks;
    for (const char* m : {"1", "6", "12"})
        checks.push_back({std::string("JDY_YM_Kmfz5 month ") + m,
                          "select * from JDY_YM_Kmfz5",
                          "select * from JDY_YM_Kmfz4",
                          {"0", "z", y, m},
                          balanceCols});
    checks.push_back({"Zbzz13",
                      "select * from Zbzz13",
                      "select * from Zbzz7 union all select * from Zbzz12",
                      {"0", "z", y},
                      ledgerCols});
    checks.push_back({"ZbmxA13",
                      "select * from ZbmxA13",
                      "select * from ZbmxA7 union all select * from ZbmxA12",
                      {"0", "z", y},
                      detailCols});
    checks.push_back(
        {"Zbmf14",
         "select * from Zbmf14",
         "select kjdm, fzdm1, flag, kjfx, kjsx, year, month, day, pzh, XhinPzh, fjs, zy, fzdm2, "
         "qtxx1, qtxx2, jfsl, case when jfsl <> 0 then round(jfje / jfsl, 4) else 0 end as jfdj, "
         "jfje, dfsl, case when dfsl <> 0 then round(dfje / dfsl, 4) else 0 end as dfdj, dfje, "
         "yesl, case when yesl <> 0 then round(yeje / yesl, 4) else 0 end as yedj, yeje "
         "from Zbmf13",
         {"0", "z", y},
         auxCols});
    checks.push_back(
        {"NC6",
         "select * from NC6",
         "select n.*, case when z.sx <> 0 then z.sx else 0 end as fzsx from NC6_1 "
         "as n left join fzkmGL as z on z.ID = n.fzdm1",
         {y},
         {"year", "month", "kjdm", "fzdm1", "SL", "JE", "ncSL", "ncJE", "kjsx", "fzsx"}});
    checks.push_back({"Pzh_YMPzhSum",
                      "select * from Pzh_YMPzhSum",
                      "select a.*, b.pzhSum from pzh_YMPzhSum_1 as a left join pzh_YMPzhSum_2 "
                      "as b on b.year = a.year and b.month = a.month",
                      {},
                      {"year", "month", "pzhMax", "pzh2Max", "pzhSum"}});
    int failures = 0;
    for (const Check& c : checks) {
        if (!wanted(c.what)) continue;
        const auto t0 = Clock::now();
        const std::vector<std::string> a = allRows(d, c.computed, c.params, c.cols);
        const std::vector<std::string> b = allRows(d, c.chain, c.params, c.cols);
        std::vector<std::string> onlyA, onlyB;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
        std::printf("%-40s %7zu rows computed, %7zu by the chain: %s (%.1f s)\n", c.what.c_str(),
                    a.size(), b.size(), onlyA.empty() && onlyB.empty() ? "same" : "DIFFERENT",
                    std::chrono::duration<double>(Clock::now() - t0).count());
        for (size_t i = 0; i < onlyA.size() && i < 5; ++i)
            std::printf("  computed only: %s\n", onlyA[i].c_str());
        for (size_t i = 0; i < onlyB.size() && i < 5; ++i)
            std::printf("  chain only:    %s\n", onlyB[i].c_str());
        failures += !(onlyA.empty() && onlyB.empty());
        std::fflush(stdout);
    }
    return failures;
}

void growthRun(const std::filesystem::path& dir, int runs) {
    struct Set {
        int lines, years;
    };
    const Set sets[] = {{20000, 1}, {200000, 1}, {2000000, 1}, {200000, 10}};
    std::vector<std::string> labels;
    std::vector<std::vector<Figure>> figures;
    const std::string loadBefore = loadAverage();
    for (const Set& s : sets) {
        db::Database d = openSet(dir, s.lines, s.years);
        std::vector<Query> queries = queriesOf(d, false);
        queries.insert(queries.begin(), floorQuery());
        std::vector<Figure> column;
        labels.clear();
        for (const Query& q : queries) {
            labels.push_back(q.label);
            column.push_back(wanted(q.label) || labels.size() == 1
                                 ? measure(d, runs, q.sql, q.params)
                                 : Figure{});
        }
        figures.push_back(column);
        db::Database::closeAll();
    }
    std::printf(
        "growth: cold cpu ms (median of %d runs), figures of %d; load before %s, after %s\n", runs,
        kLastYear, loadBefore.c_str(), loadAverage().c_str());
    std::printf("%-58s %12s %12s %12s %12s\n", "lines a year x years", "20,000 x1", "200,000 x1",
                "2,000,000 x1", "200,000 x10");
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0 && !wanted(labels[i])) continue;
        std::printf("%-58s", labels[i].c_str());
        for (const auto& column : figures) std::printf(" %12.2f", column[i].cpu);
        std::printf("\n");
    }
    std::printf("rows:\n");
    for (size_t i = 0; i < labels.size(); ++i) {
        if (i > 0 && !wanted(labels[i])) continue;
        std::printf("%-58s", labels[i].c_str());
        for (const auto& column : figures) std::printf(" %12d", column[i].rows);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path();
    int runs = 11, lines = BenchLinesPerYear(), years = 1;
    bool growth = false, check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc)
            onlyLabel = argv[++i];
        else if (a == "--lines" && i + 1 < argc)
            lines = std::max(10, std::atoi(argv[++i]));
        else if (a == "--years" && i + 1 < argc)
            years = std::max(1, std::atoi(argv[++i]));
        else if (a == "--growth")
            growth = true;
        else if (a == "--check")
            check = true;
        else
            dir = a;
    }
    try {
        if (check) {
            const int failures = checkRun(dir, lines, years);
            db::Database::closeAll();
            return failures ? 2 : 0;
        }
        if (growth)
            growthRun(dir, runs);
        else
            defaultRun(dir, runs, lines, years);
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_queries: %s\n", e.what());
        return 1;
    }
    return 0;
}
