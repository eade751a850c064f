// The chart window's leaf flags and "used" marks on a large account set: the 200,000
// voucher lines of bench_queries with the chart grown from 1,100 to 4,000 accounts (29
// more unused leaves under each of its 100 level-1 accounts), and 2,000 auxiliary subjects.
//
// Usage: bench_chart [folder] [--runs N]
// The set of the benchmarks (<folder>/cwBench.mdb, default: the system's temporary folder)
// is made when it is missing (BenchAccountSet.h); this program copies it once to
// <folder>/cwBench4000.mdb and grows the chart there. Timed, as the chart window does it
// after opening a set: the chart read into memory with its leaf flags, the used codes and
// subjects read, and every account and subject marked. The floor is the same reads done
// with plain SQLite statements into vectors, nothing else.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accountsets/ChartModel.h"
#include "bench/BenchAccountSet.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "platform/text/Gbk.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(const std::function<void()>& fn) {
    auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void grow(const std::string& path) {
    db::Database d(path);
    db::BatchScope batch(d);
    auto level1 = d.query("select dm, mc, lb, fx from kjkmGL where jc = 1 order by dm");
    int added = 0;
    for (level1->First(); !level1->Eof(); level1->Next())
        for (int i = 11; i <= 39; ++i) {
            char code[32];
            std::snprintf(code, sizeof code, "%s%02d", level1->AsString("dm").c_str(), i);
            d.exec("insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values (?, ?, 2, 1, ?, ?, 0)",
                   {std::string(code), level1->AsString("mc") + "备用" + std::to_string(i),
                    level1->FieldByName("lb").AsInteger(), level1->FieldByName("fx").AsInteger()});
            ++added;
        }
    batch.commit();
    std::printf("grown by %d accounts\n", added);
}

// Statements run with the SQLite C interface, the first column of each row kept.
double plainReads(sqlite3* raw, const std::vector<std::string>& statements) {
    return timeMs([&] {
        std::vector<std::string> texts;
        for (const std::string& sql : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(raw));
                std::exit(1);
            }
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                texts.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            sqlite3_finalize(st);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path dir = fs::temp_directory_path();
    int runs = 11;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dir = a;
    }
    const fs::path base = dir / "cwBench.mdb";
    const fs::path path = dir / "cwBench4000.mdb";
    try {
        BenchAccountSetIn(dir.string());
        if (!fs::exists(path)) {
            if (!db::Database::copyFile(base.string(), path.string(), false)) {
                std::fprintf(stderr, "bench_chart: cannot copy %s\n", base.c_str());
                return 1;
            }
            grow(path.string());
        }
        db::Database d(path.string());
        d.open();
        std::printf(
            "SQLite %s; %lld accounts, %lld voucher lines, %lld opening rows, %lld subjects\n",
            d.scalar("select sqlite_version()").asString().c_str(),
            static_cast<long long>(d.scalar("select count(*) from kjkmGL").asInteger()),
            static_cast<long long>(d.scalar("select count(*) from pzGL").asInteger()),
            static_cast<long long>(d.scalar("select count(*) from yeGL").asInteger()),
            static_cast<long long>(d.scalar("select count(*) from fzkmGL").asInteger()));
        const std::vector<int64_t> subjects = [&] {
            std::vector<int64_t> ids;
            auto rs = d.query("select ID from fzkmGL");
            for (rs->First(); !rs->Eof(); rs->Next()) ids.push_back(rs->Fields(0).AsInteger());
            return ids;
        }();

        std::vector<double> load, use, mark, total;
        size_t leaves = 0, usedAccounts = 0, usedSubjects = 0;
        for (int r = 0; r < runs; ++r) {
            ChartModel m;
            const double a = timeMs([&] { m.Load(d); });
            const double b = timeMs([&] { m.LoadUse(d); });
            const double c = timeMs([&] {
                leaves = usedAccounts = usedSubjects = 0;
                for (size_t i = 0; i < m.size(); ++i) {
                    leaves += m.IsLeaf(i);
                    usedAccounts += m.IsUsed(i);
                }
                for (int64_t id : subjects) usedSubjects += m.IsAuxUsed(id);
            });
            load.push_back(a);
            use.push_back(b);
            mark.push_back(c);
            total.push_back(a + b + c);
        }

        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench_chart: cannot open %s\n", path.c_str());
            return 1;
        }
        // The text columns are declared with the collation the database layer registers.
        sqlite3_create_collation_v2(
            raw, "GBK", SQLITE_UTF8, nullptr,
            [](void*, int n1, const void* a, int n2, const void* b) {
                return gbk::compareNoCase(
                    std::string_view(static_cast<const char*>(a), size_t(n1)),
                    std::string_view(static_cast<const char*>(b), size_t(n2)));
            },
            nullptr);
        // The floor: the model's own statements, read with nothing around them. For
        // comparison, the chart window's two lists as one UNION each.
        const std::vector<std::string> ours = {
            "select ID, dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz from kjkmGL",
            "with recursive usedYears(y) as (select min(year) from pzGL union all select (select "
            "min(year) from pzGL where year > usedYears.y) from usedYears where usedYears.y is not "
            "null), usedCodes(y, k) as (select y, (select min(kjdm) from pzGL where year = "
            "usedYears.y) from usedYears where usedYears.y is not null union all select y, (select "
            "min(kjdm) from pzGL where year = usedCodes.y and kjdm > usedCodes.k) from usedCodes "
            "where usedCodes.k is not null) select k from usedCodes where k is not null union "
            "select "
            "kjdm from pzGL where year is null union select kjdm from yeGL",
            "select distinct fzdm1 from yeGL where fzdm1 > 0",
            "select distinct fzdm1 from pzGL where fzdm1 > 0",
            "select distinct fzdm2 from pzGL where fzdm2 > 0"};
        const std::vector<std::string> unions = {
            "select ID, dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz from kjkmGL",
            "SELECT distinct kjdm from yeGL UNION SELECT distinct kjdm from pzGL",
            "SELECT distinct fzdm1 as fzid from yeGL WHERE fzdm1>0 UNION SELECT distinct fzdm1 as "
            "fzid from pzGL WHERE fzdm1>0 UNION SELECT distinct fzdm2 as fzid from pzGL WHERE "
            "fzdm2>0"};
        std::vector<double> floor, asUnions;
        for (int r = 0; r < runs; ++r) {
            floor.push_back(plainReads(raw, ours));
            asUnions.push_back(plainReads(raw, unions));
        }
        sqlite3_close(raw);

        std::printf("%zu leaves, %zu accounts used; %zu of %zu subjects used\n", leaves,
                    usedAccounts, usedSubjects, subjects.size());
        std::printf("chart read, leaf flags           median %8.2f ms\n", median(load));
        std::printf("used codes and subjects read     median %8.2f ms\n", median(use));
        std::printf("every account and subject marked median %8.2f ms\n", median(mark));
        std::printf("together                         median %8.2f ms  target 100 ms\n",
                    median(total));
        std::printf("floor (the reads, plain SQLite)  median %8.2f ms  ratio %.2f\n", median(floor),
                    median(total) / median(floor));
        std::printf("the lists as UNIONs, plain SQLite median %7.2f ms\n", median(asUnions));
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_chart: %s\n", e.what());
        return 1;
    }
    return 0;
}
