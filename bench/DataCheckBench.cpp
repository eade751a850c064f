// The data check of 2024, months 1 to 12, with every option on (the attribute cleaning too)
// and the renumbering of the checked months, on the large account set of bench_queries
// (1,000 leaf accounts, 2,000 auxiliary subjects, 200,000 voucher lines of 2024). Each run
// checks a fresh copy of the set, as a user's first check of a year would meet it.
//
// The floor, from the same run: every table the check must look at read once into a record
// set the way the stages read them (the chart, the auxiliary subjects, the balances, the
// voucher lines, the rule tables and the custom checks); the check's median is held against
// it (target: at most 6 times the floor). The machine's load is printed beside the figures.
//
// Usage: bench_data_check [folder] [--runs N]
// The set is <folder>/cwBench.mdb (default folder: the system's temporary folder), made when
// missing (BenchAccountSet.h); each run installs a copy of it in <folder>/datacheck.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/schema/ComputedQueries.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {

struct CountingHost : DataCheckHost {
    int lines = 0, errors = 0, steps = 0;
    std::string rolledBack;
    void LogLine(const std::string& line) override {
        ++lines;
        if (line.find("▲") != std::string::npos) ++errors;
        if (line == DataCheckRolledBackText) rolledBack = line;
    }
    void InnerStep() override { ++steps; }
    // Where the time goes: each stage from its heading to the next.
    std::vector<std::pair<std::string, double>> stages;
    Clock::time_point since = Clock::now();
    void StageLabel(const std::string& text) override {
        if (!stages.empty()) stages.back().second = msSince(since);
        stages.emplace_back(text, 0.0);
        since = Clock::now();
    }
    void OuterStep() override {
        if (!stages.empty() && stages.back().second == 0) stages.back().second = msSince(since);
    }
};

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    SilentSink sink;
    ScopedMessageSink scope(sink);
    std::vector<double> checkMs, floorMs;
    CountingHost last;
    for (int r = 0; r < args.runs; ++r) {
        const std::string path = InstallBenchSet(args.folder, "datacheck");
        for (const char* key : ini::runparams::CheckOptions)
            IniWriteString(GetIniFileName(), ini::runparams::Section, key, "0");
        DataCheckRequest request;
        request.sets = ReadAllAccountSets();
        request.yearText = "2024";
        request.monthFromText = "1";
        request.monthToText = "12";
        request.sortPzh = true;
        CountingHost host;
        const auto t0 = Clock::now();
        if (RunDataCheck(request, host) != DataCheckResult::Done || !host.rolledBack.empty()) {
            std::fprintf(stderr, "bench_data_check: the check did not run through (%s)\n",
                         sink.last.c_str());
            return 1;
        }
        checkMs.push_back(msSince(t0));
        last = host;

        // The floor on the checked copy, its connection warm as the check left it.
        const db::Database d(path);
        const auto f0 = Clock::now();
        long long rows = 0;
        for (const char* table : {"kjkmGL", "fzkmGL", "yeGL", "pzGL", "pzAutoMcGL2", "pzAutoDyGL2",
                                  "pzAutoMcGL2_1", "pzCheckGL"})
            rows += d.query(std::string("select * from ") + table)->RecordCount();
        floorMs.push_back(msSince(f0));
        if (r == 0) std::printf("rows read by the floor: %lld\n", rows);
    }
    const double check = median(checkMs), floor = median(floorMs);
    std::printf("data check 2024.1-12, every option, renumbering: median %.0f ms over %d runs\n",
                check, args.runs);
    std::printf("floor (the tables read once): median %.0f ms\n", floor);
    std::printf("ratio %.2f (target at most 6)\n", floor > 0 ? check / floor : 0.0);
    std::printf("log lines %d, marked errors %d, progress steps %d\n", last.lines, last.errors,
                last.steps);
    for (const auto& [stage, ms] : last.stages)
        std::printf("  %-16s %8.0f ms\n", stage.c_str(), ms);
    std::printf("load average %s\n", loadAverage().c_str());
    return 0;
}
