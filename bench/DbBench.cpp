// The database layer under the loads the program puts on it: opening a query and reading
// it, expanding a statement over a chain of stored queries, a long run of row-by-row
// inserts in one batch scope, and a hot loop of record-set filters. Prints medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

    db::Database::closeAll();
    fs::remove_all(dir);
    return 0;
}
