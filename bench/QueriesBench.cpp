// The stored queries the windows open most, on a large account set of the 企业会计准则 kind:
// 1,000 leaf accounts under 100 level-1 accounts, 2,000 auxiliary subjects, opening balances
// and 20,000 vouchers of 10 lines (200,000 lines) over the 12 months of 2024.
//
// Usage: bench_queries [folder] [--runs N] [--covering-index] [--only TEXT]
// The account set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder) and reused by later runs; delete it to make it anew. The layout has a covering
// index on pzGL (year, kjdm, fzdm1, month and the amounts); --covering-index adds one to a
// set made before it was there. Each query is opened through
// the database layer as the windows open it (the whole result read into a record set) and
// the median of the runs is printed. --only times just the queries whose label contains
// TEXT (for profiling one of them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchAccountSet.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string onlyLabel;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void bench(const db::Database& d, int runs, const char* what, const std::string& sql,
           const db::Params& params, const char* target) {
    if (!onlyLabel.empty() && std::string(what).find(onlyLabel) == std::string::npos) return;
    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        auto rs = d.query(sql, params);
        rows = rs->RecordCount();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::printf("%-52s %8d rows  median %9.2f ms  (min %.2f)  target %s\n", what, rows, median(ms),
                *std::min_element(ms.begin(), ms.end()), target);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path();
    int runs = 11;
    bool coveringIndex = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc)
            onlyLabel = argv[++i];
        else if (a == "--covering-index")
            coveringIndex = true;
        else
            dir = a;
    }
    const std::string path = (dir / "cwBench.mdb").string();
    try {
        if (!fs::exists(path)) MakeBenchAccountSet(path);
        db::Database d(path);
        d.open();
        // The catalogue of the set is brought up to the current query text.
        schema::InstallStoredQueries(d, schema::DbKind::Wrk);
        if (coveringIndex)
            d.exec(
                "CREATE INDEX IF NOT EXISTS pzGL_bench_cover ON pzGL "
                "(year, kjdm, fzdm1, month, jfSL, jfJE, dfSL, dfJE)");
        std::printf("SQLite %s, covering index on pzGL: %s\n",
                    d.scalar("select sqlite_version()").asString().c_str(),
                    d.scalar("select count(*) from sqlite_master where type = 'index' and sql like "
                             "'%jfSL%jfJE%'")
                            .asInteger()
                        ? "yes"
                        : "no");
        const std::string busyLeaf = d.scalar(
                                          "select kjdm from pzGL where year = 2024 group by kjdm "
                                          "order by count(*) desc limit 1")
                                         .asString();
        auto busyPair = d.query(
            "select kjdm, fzdm1 from pzGL where year = 2024 and fzdm1 <> 0 group by kjdm, fzdm1 "
            "order by count(*) desc limit 1");
        const std::string auxLeaf = busyPair->AsString("kjdm");
        const std::string auxId = busyPair->AsString("fzdm1");
        const std::string range = busyLeaf.substr(0, 4);
        std::printf("busy leaf %s, busy subject %s under %s, range %s..%sz\n", busyLeaf.c_str(),
                    auxId.c_str(), auxLeaf.c_str(), range.c_str(), range.c_str());

        bench(d, runs, "JDY_YM_Kmfz5 (\"0\",\"z\",2024,12)", "select * from JDY_YM_Kmfz5",
              {"0", "z", "2024", "12"}, "150 ms");
        bench(d, runs, "JDY_YM_Kmfz5 the busiest account range", "select * from JDY_YM_Kmfz5",
              {range, range + "z", "2024", "12"}, "5 ms");
        // A level-1 account of median traffic.
        const std::string typical =
            d.scalar(
                 "select substr(kjdm, 1, 4) as c from pzGL where year = 2024 "
                 "group by c order by count(*), c limit 1 offset 50")
                .asString();
        bench(d, runs, ("JDY_YM_Kmfz5 a typical account range (" + typical + ")").c_str(),
              "select * from JDY_YM_Kmfz5", {typical, typical + "z", "2024", "12"}, "5 ms");
        bench(d, runs, "JDY_YM_Kmmx1 (\"0\",\"z\",2024,12)", "select * from JDY_YM_Kmmx1",
              {"0", "z", "2024", "12"}, "-");
        bench(d, runs, "ZbmxA13 one busy leaf, the year", "select * from ZbmxA13",
              {busyLeaf, busyLeaf, "2024"}, "20 ms");
        bench(d, runs, "Zbzz13 (\"0\",\"z\",2024)", "select * from Zbzz13", {"0", "z", "2024"},
              "300 ms");
        bench(d, runs, "Zbzz13 one level-1 account", "select * from Zbzz13",
              {range, range + "z", "2024"}, "-");
        bench(d, runs, "Zbmf14 one auxiliary subject",
              "select * from zbmf14 where (fzdm1 = " + auxId + ")", {auxLeaf, auxLeaf, "2024"},
              "-");
        bench(d, runs, "Pzh_YMPzhSum", "select * from Pzh_YMPzhSum", {}, "20 ms");
        bench(d, runs, "NC6 (2024)", "select * from NC6", {"2024"}, "-");
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_queries: %s\n", e.what());
        return 1;
    }
    return 0;
}
