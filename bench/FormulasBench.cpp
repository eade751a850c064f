// The report formula engine on the large account set of bench_queries (1,000 leaf accounts,
// 2,000 auxiliary subjects, 200,000 voucher lines of 2024): prepare plus 500 formulas of a
// report's mix (cw() items 1-17, 32-35, 41-56, 106/306, 辅助金额, 流入/流出, 科目流动, cwif,
// 年月), timed over several runs; the target is 1 s. The floor is the database work the
// run cannot avoid, done the simplest way: the balances of each period its formulas ask
// for (JDY_YM_Kmfz5) and the voucher lines of this and last year, each read once into a
// record set. BENCH_DETAIL=1 also prints the time of each kind of formula.
//
// Usage: bench_formulas [folder] [--runs N] [--month M]
// The set is <folder>/cwBench.mdb (default: the system's temporary folder), made when it
// is missing (BenchAccountSet.h).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSet.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "reports/FormulaEngine.h"

using namespace benchset;

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path dir = fs::temp_directory_path();
    int runs = 5, month = 12;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--month" && i + 1 < argc)
            month = std::clamp(std::atoi(argv[++i]), 1, 12);
        else
            dir = a;
    }
    const fs::path path = dir / "cwBench.mdb";
    if (!makeSet(dir)) {
        std::fprintf(stderr, "bench_formulas: could not make %s\n", path.c_str());
        return 1;
    }
    SysDataDir = dir.string() + "/";
    db::Database d(path.string());
    d.open();
    const std::vector<std::string> list = formulas(d);

    FormulaContext context;
    context.DbName = "cwBench.mdb";
    context.UnitName = "基准单位";
    context.ReportYear = 2024;
    context.ReportMonth = month;
    context.RangeFirstMonth = 1;
    context.RangeLastMonth = month;
    context.SetStartYear = 2024;
    context.SetStartMonth = 1;
    auto monetary =
        d.query("select dm from kjkmGL where mj = 1 and (dm like '1001%' or dm like '1002%')");
    for (monetary->First(); !monetary->Eof(); monetary->Next())
        context.MonetaryAccounts.push_back(monetary->AsString("dm"));

    // Processor time too: on a machine busy with other work the wall clock says more about
    // the machine than about the engine.
    auto cpuMs = [] {
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    };
    std::vector<double> prepareMs, totalMs, totalCpuMs;
    int nonZero = 0;
    int failed = 0;
    std::string sample;
    for (int r = 0; r < runs; ++r) {
        FormulaEngine engine;
        const auto t0 = Clock::now();
        const double c0 = cpuMs();
        if (!engine.Prepare(context)) {
            std::fprintf(stderr, "bench_formulas: prepare failed\n");
            return 1;
        }
        prepareMs.push_back(msSince(t0));
        failed = 0;
        nonZero = 0;
        std::vector<double> byKind(20, 0.0);
        for (size_t k = 0; k < list.size(); ++k) {
            const std::string& f = list[k];
            std::string value, error;
            const auto t1 = Clock::now();
            const bool ok = engine.EvalFormula(f, value, error);
            byKind[k % 20] += msSince(t1);
            if (ok && !value.empty() && value != "0") ++nonZero;
            if (!ok) {
                ++failed;
                if (sample.empty()) sample = f + " -> " + error;
            }
        }
        totalMs.push_back(msSince(t0));
        totalCpuMs.push_back(cpuMs() - c0);
        if (getenv("BENCH_DETAIL"))
            for (size_t k = 0; k < byKind.size(); ++k)
                std::printf("kind %2zu (%s): %.1f ms\n", k, list[k].c_str(), byKind[k]);
    }

    // The floor: the reads the run cannot do without, each once into a record set: the
    // balances of the periods its formulas ask for and the voucher lines of the two years.
    std::vector<std::pair<int, int>> periods = {
        {2024, month}, {2024, 1}, {2023, month}, {2023, 12}};
    if (month > 1) periods.push_back({2024, month - 1});
    std::vector<double> floorMs;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = Clock::now();
        for (auto [py, pm] : periods)
            d.query(
                "SELECT c.*, d.mc AS fzkmmc FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d "
                "ON c.fzdm1=d.id",
                {"0", "z", std::to_string(py), std::to_string(pm)});
        d.query(
            "SELECT year, month, pzh, kjdm, fzdm1, kjsx, jfJE, dfJE, jfSL, dfSL FROM pzGL "
            "WHERE +year > ? AND +year <= ?",
            {2022, 2024});
        floorMs.push_back(msSince(t0));
    }
    db::Database::closeAll();

    const double total = median(totalMs), floor = median(floorMs);
    std::printf("report month %d of 2024, %zu formulas, %d failed%s%s, %d not zero\n", month,
                list.size(), failed, sample.empty() ? "" : ": ", sample.c_str(), nonZero);
    std::printf("prepare                      median %8.1f ms\n", median(prepareMs));
    std::printf("prepare + 500 formulas       median %8.1f ms  (min %.1f)  target 1000 ms\n", total,
                *std::min_element(totalMs.begin(), totalMs.end()));
    std::printf("  processor time             median %8.1f ms\n", median(totalCpuMs));
    std::printf("floor: the run's reads       median %8.1f ms  ratio %.2f\n", floor, total / floor);
    return 0;
}
