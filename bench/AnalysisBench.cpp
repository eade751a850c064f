// The analysis tables on the large account set (BenchAccountSet.h, 200,000 lines in 2024),
// each beside the floor of the same reads done the plainest fast way in SQLite through the
// database layer (GROUP BYs over pzGL's covering index, the year's yeGL rows, the names
// read once), and the ratio to it:
//   cross table, 单位 at 月末余额, 2024.12, to a filled grid            target ≤ 3×
//   twelve-month table, accounts of all levels, monthly, 2024.12         target ≤ 5×
//   twelve-month table, accounts with subjects, level 1, monthly, 2024.12 target ≤ 5×
//   detail list, months 1 to 12 of 2024, to a filled grid               target ≤ 3×
//   过滤 on that list, a search of few lines and one of many             target < 1 s
//   universal summary, 月 + 会计科目 (first level), months 1 to 12          target ≤ 2×
//   universal summary pivot, 辅助科目 by 日, months 1 to 12                 target ≤ 3×
//   stock table by stock account, monthly 2024.12 (1403/1405 leaves as stock,
//     1406 leaves as revenue, set so on the bench's copy)                 target ≤ 3×
//   T-accounts of 2024.12, built and arranged                            target ≤ 6×
//
// Usage: bench_analysis [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder); the installation is made beside it in <folder>/analysisbench/.
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/AllDetailList.h"
#include "analysis/CrossTable.h"
#include "analysis/StockTable.h"
#include "analysis/TAccounts.h"
#include "analysis/TwelveMonthTable.h"
#include "analysis/UniversalSummary.h"
#include "bench/BenchInstall.h"
#include "core/schema/ComputedQueries.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {

constexpr const char* kDb = "cwBench.mdb";

// Reads every row of a statement, as a window's data would be read.
size_t readAll(const db::Database& d, const std::string& sql, const db::Params& params = {}) {
    auto rs = d.query(sql, params);
    size_t n = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) ++n;
    return n;
}

// The least the cross table must read: the year's lines summed per account and subject
// (the month apart), the year's opening rows, and the names of the chart and the subjects.
void crossFloor(const db::Database& d) {
    readAll(d,
            "select kjdm, fzdm1, sum(jfJE), sum(dfJE), sum(jfSL), sum(dfSL), "
            "sum(case when month = 12 then jfJE else 0 end), "
            "sum(case when month = 12 then dfJE else 0 end) from pzGL where year = ? "
            "and month <= ? group by kjdm, fzdm1",
            {2024, 12});
    readAll(d, "select * from yeGL where year = ?", {2024});
    readAll(d, "select dm, mc from kjkmGL");
    readAll(d, "select ID, mc, bh from fzkmGL");
}

// The twelve months: the year's lines summed per account, subject and month, the openings
// and the names.
void twelveFloor(const db::Database& d) {
    readAll(d,
            "select kjdm, fzdm1, month, sum(jfJE), sum(dfJE), sum(jfSL), sum(dfSL) from pzGL "
            "where year = ? group by kjdm, fzdm1, month",
            {2024});
    readAll(d, "select * from yeGL where year = ?", {2024});
    readAll(d, "select dm, mc, jc, mj from kjkmGL");
    readAll(d, "select ID, mc from fzkmGL");
}

// The detail list: every line of the year in ledger order, the openings and the names.
void detailFloor(const db::Database& d) {
    readAll(d, "select * from pzGL where year = ? order by kjdm, fzdm1, month, pzh, XhinPzh",
            {2024});
    readAll(d, "select * from yeGL where year = ?", {2024});
    readAll(d, "select dm, mc from kjkmGL");
    readAll(d, "select ID, mc from fzkmGL");
}

// The summary by month and first-level account: the year's lines grouped by month and
// level-1 code, and the level-1 names.
void summaryFloor(const db::Database& d) {
    readAll(d,
            "select month, substr(kjdm, 1, 4), count(*), sum(jfSL), sum(jfJE), sum(dfSL), "
            "sum(dfJE) from pzGL where year = ? and month >= 1 and month <= 12 group by month, "
            "substr(kjdm, 1, 4)",
            {2024});
    readAll(d, "select dm, mc from kjkmGL where jc = 1");
}

// The pivot of subjects by day: the lines grouped by subject and day, the subjects' names.
void pivotFloor(const db::Database& d) {
    readAll(d,
            "select fzdm1, day, count(*), sum(jfSL), sum(jfJE), sum(dfSL), sum(dfJE) from pzGL "
            "where year = ? and month >= 1 and month <= 12 group by fzdm1, day",
            {2024});
    readAll(d, "select ID, mc from fzkmGL");
}

// The T-accounts: the year's lines summed per level-1 code (the month apart), the
// openings, the month's lines in voucher order and the level-1 names.
void tFloor(const db::Database& d) {
    readAll(d,
            "select substr(kjdm, 1, 4), sum(jfJE), sum(dfJE), sum(case when month = 12 then jfJE "
            "else 0 end), sum(case when month = 12 then dfJE else 0 end) from pzGL where year = "
            "? group by substr(kjdm, 1, 4)",
            {2024});
    readAll(d, "select * from yeGL where year = ?", {2024});
    readAll(d, "select pzh, kjdm, jfJE, dfJE from pzGL where year = ? and month = ? order by pzh",
            {2024, 12});
    readAll(d, "select dm, mc, fx from kjkmGL where jc = 1");
}

double timeMs(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return msSince(t0);
}

void report(const char* what, const std::vector<double>& runs, const std::vector<double>& floor,
            double target, const char* unit) {
    const double m = median(runs), f = floor.empty() ? 0.0 : median(floor);
    if (floor.empty())
        std::printf("%-58s %9.1f ms   target %s\n", what, m, unit);
    else
        std::printf("%-58s %9.1f ms (floor %8.1f, ratio %4.1f, target ≤ %.0f%s)\n", what, m, f,
                    f > 0 ? m / f : 0.0, target, unit);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    try {
        const std::string dbPath = InstallBenchSet(args.folder, "analysisbench");
        const db::Database d(dbPath);
        SilentSink sink;
        ScopedMessageSink scope(sink);
        std::printf("account set: %lld lines; load average %s\n",
                    static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
                    loadAverage().c_str());

        std::vector<double> crossRuns, crossFloors, allRuns, auxRuns, twelveFloors, detailRuns,
            detailFloors, filterRuns, wideFilterRuns;
        int crossCols = 0, allRows = 0, auxRows = 0, detailRows = 0, filteredRows = 0, wideRows = 0;
        TwelveMonthTable twelve;
        if (!twelve.OpenLookups(kDb)) throw std::runtime_error(sink.last);
        AllDetailList detail;
        if (!detail.OpenLookups(kDb)) throw std::runtime_error(sink.last);
        TwelveMonthRequest r;
        r.dbName = kDb;
        r.beginYear = 2024;
        r.beginMonth = 1;
        r.year = 2024;
        r.month = 12;
        r.kind = 1;
        for (int i = 0; i < args.runs; ++i) {
            crossFloors.push_back(timeMs([&] { crossFloor(d); }));
            crossRuns.push_back(timeMs([&] {
                CrossTable t;
                t.Category = 4;
                t.Kind = 1;
                MemoryGrid g;
                t.LoadCrossData(0, kDb, "2024", "12");
                t.BuildCrossGrid(g);
                t.FillCrossGrid(g);
                crossCols = g.colCount();
            }));
            twelveFloors.push_back(timeMs([&] { twelveFloor(d); }));
            allRuns.push_back(timeMs([&] {
                MemoryGrid g;
                auto q = r;
                q.combination = 0;
                q.level = 5;
                twelve.Run(g, q);
                TwelveMonthFilters f;
                twelve.ApplyColumnFilters(g, f);
                twelve.FillTotalRow(g);
                allRows = g.rowCount();
            }));
            auxRuns.push_back(timeMs([&] {
                MemoryGrid g;
                auto q = r;
                q.combination = 2;
                q.level = 1;
                twelve.Run(g, q);
                TwelveMonthFilters f;
                twelve.ApplyColumnFilters(g, f);
                twelve.FillTotalRow(g);
                auxRows = g.rowCount();
            }));
            detailFloors.push_back(timeMs([&] { detailFloor(d); }));
            MemoryGrid list;
            detailRuns.push_back(timeMs([&] {
                AllDetailList::InitAllDetailGrid(list);
                detail.OpenAllDetailQuery(kDb, "2024", "1", "12");
                detail.FillAllDetailGrid(list);
                detailRows = list.rowCount();
            }));
            MemoryGrid wide = list;
            filterRuns.push_back(timeMs([&] {
                AllDetailList::FilterAllDetailGrid(list, "公司");
                filteredRows = list.rowCount();
            }));
            wideFilterRuns.push_back(timeMs([&] {
                AllDetailList::FilterAllDetailGrid(wide, "12");
                wideRows = wide.rowCount();
            }));
        }
        // The stock table reads leaves of category 0 (stock) and 3 (revenue) that carry the
        // goods attribute: the bench's copy is set so.
        d.exec("update kjkmGL set lb = 0 where mj <> 0 and (dm like '1403%' or dm like '1405%')");
        d.exec("update kjkmGL set lb = 3 where mj <> 0 and dm like '1406%'");
        std::vector<double> sumRuns, sumFloors, pivotRuns, pivotFloors, stockRuns, stockFloors,
            tRuns, tFloors;
        int sumRows = 0, pivotCols = 0, stockRows = 0, tCount = 0;
        StockTable stockLists;
        if (!stockLists.LoadAccountLists(kDb)) throw std::runtime_error(sink.last);
        for (int i = 0; i < args.runs; ++i) {
            sumFloors.push_back(timeMs([&] { summaryFloor(d); }));
            sumRuns.push_back(timeMs([&] {
                UniversalSummary s;
                s.Year = "2024";
                s.Month1 = "1";
                s.Month2 = "12";
                s.UpdateItemOrder(1, true);
                s.UpdateItemOrder(5, true);
                MemoryGrid g;
                if (!s.PrepareSummarySql() || !s.RunSummaryQuery(kDb))
                    throw std::runtime_error(sink.last);
                s.LayoutPlainGrid(g);
                s.FillPlainGrid(g);
                sumRows = g.rowCount();
            }));
            pivotFloors.push_back(timeMs([&] { pivotFloor(d); }));
            pivotRuns.push_back(timeMs([&] {
                UniversalSummary s;
                s.Year = "2024";
                s.Month1 = "1";
                s.Month2 = "12";
                s.UpdateItemOrder(6, true);
                s.UpdateItemOrder(2, true);
                s.LastAsCol = true;
                MemoryGrid g;
                if (!s.PrepareSummarySql() || !s.RunSummaryQuery(kDb))
                    throw std::runtime_error(sink.last);
                s.LayoutPivotGrid(g);
                s.FillPivotGrid(g);
                pivotCols = g.colCount();
            }));
            stockFloors.push_back(timeMs([&] { crossFloor(d); }));
            stockRuns.push_back(timeMs([&] {
                StockTable t = stockLists;
                t.DbName = kDb;
                t.BeginYear = 2024;
                t.BeginMonth = 1;
                t.Year = 2024;
                t.Month = 12;
                t.Monthly = true;
                t.ClassByStock = true;
                t.SetAccounts(t.StockAccounts, t.RevenueAccounts);
                MemoryGrid g;
                if (!t.CheckStockTableInput() || !t.OpenStockPeriodQueries())
                    throw std::runtime_error(sink.last);
                t.SetupStockGrid(g);
                t.ComputeStockTable(g);
                stockRows = g.rowCount();
            }));
            tFloors.push_back(timeMs([&] { tFloor(d); }));
            tRuns.push_back(timeMs([&] {
                TAccountData data;
                if (!LoadTAccountQueries(kDb, 2024, 12, 2024, 1, data))
                    throw std::runtime_error(sink.last);
                const auto cells = BuildTAccounts(data, {});
                const auto m =
                    ComputeTAccountMetrics({}, "100", "4", true, 1000, int(cells.size()), 100);
                std::vector<int> heights;
                for (const auto& c : cells) heights.push_back(int(c.size()) * m.rowHeight);
                tCount = int(ArrangeTAccounts(m, heights, false).size());
            }));
        }
        std::printf(
            "cross table %d columns; twelve-month %d and %d rows; detail list %d lines, "
            "%d after 过滤 \"公司\", %d after 过滤 \"12\"\n",
            crossCols, allRows, auxRows, detailRows, filteredRows, wideRows);
        std::printf("summary %d rows; pivot %d columns; stock table %d rows; %d T-accounts\n",
                    sumRows, pivotCols, stockRows, tCount);
        report("cross table 单位, 月末余额, 2024.12", crossRuns, crossFloors, 3, "×");
        report("twelve-month, accounts all levels, monthly, 2024.12", allRuns, twelveFloors, 5,
               "×");
        report("twelve-month, accounts + subjects level 1, monthly, 2024.12", auxRuns, twelveFloors,
               5, "×");
        report("detail list, months 1-12", detailRuns, detailFloors, 3, "×");
        report("过滤 \"公司\" on the detail list", filterRuns, {}, 0, "< 1000 ms");
        report("过滤 \"12\" on the detail list (keeps 4 in 10)", wideFilterRuns, {}, 0,
               "< 1000 ms");
        report("summary 月 + 会计科目 (level 1), months 1-12", sumRuns, sumFloors, 2, "×");
        report("summary pivot 辅助科目 by 日, months 1-12", pivotRuns, pivotFloors, 3, "×");
        report("stock table by stock account, monthly 2024.12", stockRuns, stockFloors, 3, "×");
        report("T-accounts 2024.12 built and arranged", tRuns, tFloors, 6, "×");
        std::printf("load average after: %s\n", loadAverage().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_analysis: %s\n", e.what());
        return 1;
    }
    return 0;
}
