/*
 * Gives a benchmark its workload and the means to time it. The set has to exist before the formula
 * builder is called, because that reads its account codes and subject names from the opened
 * database. The same data gives the same formulas in the same order, so two runs can be compared.
 * A duration is a start point handed to the elapsed-time helper, and the durations gathered in a
 * vector are then reduced to their median. No state is kept between calls.
 */
#pragma once
// What the report benchmarks share: the large account set of the benchmarks (made when
// missing), a report's mix of 500 formulas over that set, and the timing helpers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchAccountSet.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace benchset {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Sorts its own copy, so the caller's order stays. The vector must hold at least one value; for an
// even count the upper of the two middle values is returned.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The set of the benchmarks in Dir (cwBench.mdb), made when missing; false when it cannot
// be made.
inline bool makeSet(const fs::path& dir) {
    try {
        return fs::exists(BenchAccountSetIn(dir.string()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

inline std::vector<std::string> formulas(const db::Database& d) {
    std::vector<std::string> level1, subjects;
    auto rs = d.query("select dm from kjkmGL where jc = 1 order by dm");
    for (rs->First(); !rs->Eof(); rs->Next()) level1.push_back(rs->AsString("dm"));
    rs = d.query("select mc from fzkmGL where bh = 7 order by ID limit 50");
    for (rs->First(); !rs->Eof(); rs->Next()) subjects.push_back(rs->AsString("mc"));
    std::vector<std::string> out;
    // Each pass adds exactly one formula, so 500 passes give 25 rounds of the 20 shapes below, 150
    // of them the plain form of cases 0 to 5. Both lists must have entries, since the indexes are
    // taken modulo their sizes.
    for (int i = 0; out.size() < 500; ++i) {
        const std::string& c = level1[size_t(i) % level1.size()];
        // A second account, far from the first: with 100 accounts, i = 13 pairs entry 13 with
        // entry 94. With an even count the two never coincide, as their distance 6i + 3 is odd.
        const std::string& d2 = level1[size_t(i * 7 + 3) % level1.size()];
        const std::string& s = subjects[size_t(i) % subjects.size()];
        const int item = i % 17 + 1;
        switch (i % 20) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
                out.push_back("cw(" + c + "," + std::to_string(item) + ")");
                break;
            case 6:
                out.push_back("cw(" + c + "," + std::to_string(32 + i % 4) + ")");
                break;
            case 7:
                out.push_back("cw(" + c + "," + std::to_string(41 + i % 6) + ")");
                break;
            case 8:
                out.push_back("cw(" + c + "," + std::to_string(51 + i % 6) + ")");
                break;
            case 9:
                out.push_back("cw(1122,106)-cw(1122,306)+cw(" + c + ",6)*0.1");
                break;
            case 10:
                out.push_back("辅助金额(1122," + s + ",6)");
                break;
            case 11:
                out.push_back("辅助金额(1122," + s + "," + std::to_string(2 + i % 4) + ")");
                break;
            case 12:
                out.push_back("流入(" + c + ")");
                break;
            case 13:
                out.push_back("流出(" + c + "," + d2 + ")");
                break;
            case 14:
                out.push_back("科目流动(" + c + "," + d2 + ")");
                break;
            case 15:
                out.push_back("cwif(cw(" + c + ",6)>=0,cw(" + c + ",6),0)");
                break;
            case 16:
                out.push_back("年月(-1)");
                break;
            case 17:
                out.push_back("本年累计现金流入(" + c + ")");
                break;
            case 18:
                out.push_back("cw(" + c + ",14)+cw(" + c + ",15)-cw(" + c + ",51)");
                break;
            default:
                out.push_back("(cw(" + c + ",4)-cw(" + c + ",5))/2");
                break;
        }
    }
    return out;
}

}  // namespace benchset
