// The database layer under the loads the program puts on it: opening a query and reading
// it, expanding a statement over a chain of stored queries, a long run of row-by-row
// inserts in one batch scope, a hot loop of record-set filters, and a large result held in
// a record set (its read time and what each cell costs in memory). Prints medians.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(const std::function<void()>& fn) {
    auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void report(const char* what, const std::vector<double>& ms, const char* target) {
    std::printf("%-58s median %9.3f ms  (min %.3f, %zu runs)  target %s\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), ms.size(), target);
}

// Resident memory of the process, in MiB.
double residentMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// A result the size of the longest detail lists (345,000 lines of about 20 columns), with
// the kinds of values lines hold: ids and periods, codes, summaries (most longer than a
// short text), amounts, quantities, a few nulls. Stored once as a table, so that a plain
// SELECT of it times the reading into the record set.
const char* const LargeResult =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 345000) "
    "SELECT i AS id, 2024 AS year, i % 12 + 1 AS month, i % 28 + 1 AS day, i / 10 AS pzh, "
    "i % 10 + 1 AS XhinPzh, '1002' || printf('%04d', i % 1000) AS kjdm, "
    "CASE WHEN i % 3 = 0 THEN NULL ELSE i % 2000 END AS fzdm1, "
    "'收到货款 第' || i || '号 发票' AS zy, i % 5 AS fjs, i * 1.25 AS jfje, "
    "CASE WHEN i % 2 = 0 THEN i * 0.5 ELSE 0 END AS dfje, i % 7 * 1.5 AS jfsl, 0.0 AS dfsl, "
    "i * 0.75 AS yeje, CASE WHEN i % 10 = 0 THEN '*' ELSE '' END AS flag, "
    "CASE WHEN i % 2 = 0 THEN '借' ELSE '贷' END AS kjfx, NULL AS qtxx1, "
    "CASE WHEN i % 4 = 0 THEN '客户：华东区第' || (i % 97) || '分公司 往来款项结算' END AS qtxx2, "
    "i % 3 AS kjsx FROM n";

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "korvel-db-bench";
    fs::remove_all(dir);
    fs::create_directories(dir);
    db::Database d((dir / "cw1.mdb").string());
    d.open(db::OpenMode::Create);
    d.exec(
        "CREATE TABLE pzGL (id INTEGER PRIMARY KEY AUTOINCREMENT, year SMALLINT, month SMALLINT, "
        "pzh LONG, "
        "kjdm TEXT(40), fzdm1 LONG DEFAULT 0, zy TEXT(60), jfje DOUBLE DEFAULT 0, dfje DOUBLE "
        "DEFAULT 0);"
        "CREATE INDEX pzGL_y ON pzGL(year, month)");
    {
        db::BatchScope batch(d);
        for (int i = 0; i < 10000; ++i)
            d.exec(
                "INSERT INTO pzGL (year, month, pzh, kjdm, fzdm1, zy, jfje) VALUES (2024, ?, ?, ?, "
                "?, ?, ?)",
                {i % 12 + 1, i / 12, "1001" + std::to_string(i % 50), i % 1000,
                 "摘要" + std::to_string(i), i * 1.25});
        batch.commit();
    }
    d.setStoredQuery(
        "_1km1y_pzGL", "myKjdm1 Text, myKjdm2 Text, myYear Integer",
        "SELECT * FROM pzGL WHERE (kjdm>=:myKjdm1) And (kjdm<=:myKjdm2) and (year=:myYear)");
    d.setStoredQuery(
        "JD_YM_Kmfz1", "myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer",
        "SELECT year, month, kjdm, fzdm1, sum(jfje) AS jf, sum(dfje) AS df FROM _1km1y_pzGL "
        "WHERE month <= :myMonth GROUP BY year, month, kjdm, fzdm1");
    d.setStoredQuery("JDY_YM_Kmfz5", "myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer",
                     "SELECT *, round(jf - df, 2) AS jeYE FROM JD_YM_Kmfz1");

    std::vector<double> open1, open10k, expand, inserts, filters;
    for (int run = 0; run < 200; ++run)
        open1.push_back(timeMs([&] {
            auto rs = d.query("select * from pzGL where id = ?", {run + 1});
            if (rs->RecordCount() != 1) std::abort();
        }));
    report("open a one-row result", open1, "< 1 ms");

    for (int run = 0; run < 30; ++run)
        open10k.push_back(timeMs([&] {
            auto rs = d.query("select * from pzGL");
            double sum = 0;
            for (rs->First(); !rs->Eof(); rs->Next()) sum += rs->FieldByName("jfje").AsFloat();
            if (rs->RecordCount() != 10000 || sum <= 0) std::abort();
        }));
    report("open and read 10,000 rows", open10k, "< 5 ms");

    for (int run = 0; run < 200; ++run) {
        // A new text each time, so the expansion cache does not answer.
        std::string sql = "select * from JDY_YM_Kmfz5 where fzdm1 <> " + std::to_string(-run - 1);
        expand.push_back(timeMs([&] { (void)d.parameters(sql); }));
    }
    report("expand a statement over a 3-level stored-query chain", expand, "-");
    std::vector<double> chain;
    for (int run = 0; run < 20; ++run)
        chain.push_back(timeMs([&] {
            d.query("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "12"});
        }));
    report("  ... and run it over 10,000 lines", chain, "-");

    for (int run = 0; run < 5; ++run) {
        d.exec("DELETE FROM pzGL WHERE year = 2030");
        inserts.push_back(timeMs([&] {
            db::BatchScope batch(d);
            for (int i = 0; i < 100000; ++i)
                d.exec(
                    "INSERT INTO pzGL (year, month, pzh, kjdm, jfje) VALUES (2030, 1, ?, '1001', "
                    "?)",
                    {i, i * 0.5});
            batch.commit();
        }));
    }
    report("100,000 row-by-row inserts in one batch scope", inserts, "< 1000 ms");
    d.exec("DELETE FROM pzGL WHERE year = 2030");

    auto rs = d.query("select * from pzGL");
    rs->SetFiltered(true);
    for (int run = 0; run < 5; ++run) {
        filters.push_back(timeMs([&] {
            int found = 0;
            for (int i = 0; i < 100000; ++i) {
                rs->SetFilter("(fzdm1=" + std::to_string(i % 1000) + ")");
                if (!rs->Eof()) ++found;
            }
            if (found != 100000) std::abort();
        }));
    }
    report("100,000 one-term filters over 10,000 rows", filters, "-");
    rs.reset();

    d.exec(std::string("CREATE TABLE lines AS ") + LargeResult);
    std::vector<double> large;
    for (int run = 0; run < 3; ++run)
        large.push_back(timeMs([&] {
            if (d.query("select * from lines")->RecordCount() != 345000) std::abort();
        }));
    report("SELECT 345,000 rows x 20 columns into a record set", large, "-");
    {
        malloc_trim(0);
        const double before = residentMiB();
        auto held = d.query("select * from lines");
        const double grew = residentMiB() - before;
        const double cells = double(held->RecordCount()) * held->FieldCount();
        std::printf(
            "  held: %.1f MiB resident, %.1f bytes a cell (texts included; a db::Value "
            "is %zu bytes)\n",
            grew, grew * 1024 * 1024 / cells, sizeof(db::Value));
    }

    db::Database::closeAll();
    fs::remove_all(dir);
    return 0;
}
