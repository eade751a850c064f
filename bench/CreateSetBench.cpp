// Creating an account set on the 企业会计准则 template (system 1): the registry row, the copy of
// cwWrk.mdb, the chart and auxiliary subjects seeded from cwFrm.mdb, all as CreateAccountSet
// does it for the creation window's 确定.
//
// Usage: bench_create_set [sysdata folder] [--runs N]
// The folder (default: install/sysdata beside this program's build folder) gives the three
// shipped databases; they are copied into a fresh temporary folder, where every run creates
// one more set. The floor is the same work done the simplest fast way with plain SQLite: a
// file copy of cwWrk.mdb, the registry row, and the template rows copied by one INSERT ...
// SELECT from the attached cwFrm.mdb, each file in one transaction, synchronous=FULL.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accountsets/AccountSetCreation.h"
#include "core/MyPubStatus.h"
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

void check(sqlite3* raw, int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "bench_create_set: %s: %s\n", what, sqlite3_errmsg(raw));
    std::exit(1);
}

void exec(sqlite3* raw, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench_create_set: %s\n%s\n", err ? err : "", sql.c_str());
        std::exit(1);
    }
}

sqlite3* openRaw(const std::string& path) {
    sqlite3* raw = nullptr;
    check(raw, sqlite3_open(path.c_str(), &raw), "open");
    sqlite3_create_collation_v2(
        raw, "GBK", SQLITE_UTF8, nullptr,
        [](void*, int n1, const void* a, int n2, const void* b) {
            return gbk::compareNoCase(std::string_view(static_cast<const char*>(a), size_t(n1)),
                                      std::string_view(static_cast<const char*>(b), size_t(n2)));
        },
        nullptr);
    exec(raw, "PRAGMA synchronous=FULL");
    return raw;
}

// The floor: set number N in Folder.
void plainCreate(const std::string& folder, int n) {
    const std::string target = folder + "plain" + std::to_string(n) + ".mdb";
    fs::copy_file(folder + "cwWrk.mdb", target);
    sqlite3* sys = openRaw(folder + "cwSys.mdb");
    exec(sys, "BEGIN");
    exec(sys,
         "INSERT INTO ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, eMail, "
         "bbMode) "
         "VALUES ('plain" +
             std::to_string(n) +
             "', 'plain.mdb', '433333', 2024, 1, 2024, 1, '某某科技有限公司', 'ZD=1', 82)");
    sqlite3* set = openRaw(target);
    exec(set, "ATTACH '" + folder + "cwFrm.mdb' AS frm");
    exec(set, "BEGIN");
    exec(set,
         "INSERT INTO kjkmGL (dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz) SELECT dm, mc, py, wb, "
         "jc, mj, lb, "
         "fx, sx, hb, bz FROM frm.kjkmGL0 WHERE zdbh = 1 ORDER BY dm");
    exec(set,
         "INSERT INTO fzkmGL (bh, mc, py, wb, sx, dwmc, bz) SELECT bh, mc, py, wb, sx, dwmc, bz "
         "FROM "
         "frm.fzkmGL0 WHERE zdbh = 1 ORDER BY bh, mc");
    exec(set, "COMMIT");
    exec(sys, "COMMIT");
    sqlite3_close(set);
    sqlite3_close(sys);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path source = fs::absolute(argv[0]).parent_path().parent_path() / "install" / "sysdata";
    int runs = 11;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            source = a;
    }
    for (const char* name : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"})
        if (!fs::exists(source / name)) {
            std::fprintf(stderr, "bench_create_set: %s has no %s (build the program first)\n",
                         source.c_str(), name);
            return 1;
        }
    const fs::path work =
        fs::temp_directory_path() / ("korvelCreateBench" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "sysdata");
    for (const char* name : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"})
        fs::copy_file(source / name, work / "sysdata" / name);
    SysDataDir = (work / "sysdata").string() + "/";
    ReportDir = work.string() + "/";

    std::vector<AccountingSystemRow> systems = ReadAccountingSystems();
    auto system =
        std::find_if(systems.begin(), systems.end(), [](const auto& s) { return s.zdbh == 1; });
    if (system == systems.end()) {
        std::fprintf(stderr, "bench_create_set: no system 1 in cwFrm.mdb\n");
        return 1;
    }
    std::vector<double> ours, floor;
    int64_t accounts = 0;
    for (int r = 0; r < runs; ++r) {
        NewAccountSet n;
        n.name = "测试账套" + std::to_string(r);
        n.unitName = "某某科技有限公司";
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.kjgs = system->kjgs;
        n.systemEntry = SystemEntryText(*system);
        n.zdbh = system->zdbh;
        n.zdLX = system->zdLX;
        n.templateWorkbook = gbk::trim(system->bbXls);
        int64_t id = 0;
        ours.push_back(timeMs([&] { id = CreateAccountSet(n); }));
        if (id == 0) {
            std::fprintf(stderr, "bench_create_set: the creation failed\n");
            return 1;
        }
        accounts = db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb")
                       .scalar("select count(*) from kjkmGL")
                       .asInteger();
        db::Database::closeAll();
        floor.push_back(timeMs([&] { plainCreate(SysDataDir, r); }));
    }
    db::Database::closeAll();
    fs::remove_all(work);

    std::printf("企业会计准则: %lld accounts per set, %d runs\n", static_cast<long long>(accounts),
                runs);
    std::printf("CreateAccountSet                 median %8.2f ms  target 300 ms\n", median(ours));
    std::printf("floor (copy + INSERT ... SELECT) median %8.2f ms  ratio %.2f\n", median(floor),
                median(ours) / median(floor));
    return 0;
}
