// Copying the large account set of the benchmarks (200,000 voucher lines over 2024, see
// BenchAccountSet.h) as the copy tab of 复制与接收账套 does it: a whole copy, and a partial
// copy with everything ticked that starts in 2024.07 (opening balances from the balances at
// the end of June, subjects without balances left out, vouchers removed). Each run makes one
// new set and removes it again. The floor is a plain copy of the database file (written
// through to the disk, as the copy's backup is).
//
// Usage: bench_copy_set [folder] [--runs N]
// The large set is made once as <folder>/cwBench.mdb (default: the system's temporary
// folder) and reused, as bench_queries does; the installation the copies run in is made
// afresh in <folder>/copy_bench/.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accountsets/AccountSetCopy.h"
#include "accountsets/AccountSetRegistry.h"
#include "bench/BenchAccountSet.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"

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

void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes a set the copy made: its row and its files.
void removeSet(int64_t id) {
    if (const auto set = ReadAccountSet(id)) DeleteAccountSet(*set);
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    fs::path dir = fs::temp_directory_path();
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            dir = a;
    }
    try {
        const std::string bench = BenchAccountSetIn(dir.string());
        const fs::path root = dir / "copy_bench";
        fs::remove_all(root);
        fs::create_directories(root / "sysdata");
        fs::create_directories(root / "报表");
        DataRootDir = root.string() + "/";
        SysDataDir = DataRootDir + "sysdata/";
        ReportDir = DataRootDir + "报表/";
        schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
        fs::copy_file(bench, SysDataDir + "cw1.mdb");
        {
            db::Database source(SysDataDir + "cw1.mdb");
            schema::InstallStoredQueries(source, schema::DbKind::Wrk);
        }
        db::Database(SysDataDir + "cwSys.mdb")
            .exec(
                "insert into ztGL (id, mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
                "dwmc, bbMode) values (1, '大账套', 'cw1.mdb', '4222', 2024, 1, 2024, 12, "
                "'某某公司', 94)");
        const AccountSetRecord source = *ReadAccountSet(1);
        const int64_t lines =
            db::Database(SysDataDir + "cw1.mdb").scalar("select count(*) from pzGL").asInteger();
        std::printf("source: %lld voucher lines, %.1f MB\n", static_cast<long long>(lines),
                    double(fs::file_size(SysDataDir + "cw1.mdb")) / 1e6);

        std::vector<double> floor, whole, partial;
        int64_t kept = 0, opening = 0;
        for (int run = 0; run < runs; ++run) {
            const std::string plain = SysDataDir + "plain.mdb";
            floor.push_back(timeMs([&] {
                fs::copy_file(SysDataDir + "cw1.mdb", plain);
                syncFile(plain);
            }));
            fs::remove(plain);

            CopyChoice all;
            all.whole = true;
            all.newName = "完全复制";
            int64_t id = 0;
            whole.push_back(timeMs([&] { id = CopyAccountSet(source, all); }));
            if (id == 0) throw std::runtime_error("the whole copy failed");
            removeSet(id);

            CopyChoice mid;
            mid.newName = "部分复制";
            mid.beginYear = 2024;
            mid.beginMonth = 7;
            partial.push_back(timeMs([&] { id = CopyAccountSet(source, mid); }));
            if (id == 0) throw std::runtime_error("the partial copy failed");
            const db::Database made(SysDataDir + AccountSetDbName(id));
            kept = made.scalar("select count(*) from fzkmGL").asInteger();
            opening = made.scalar("select count(*) from yeGL").asInteger();
            db::Database::closeAll();
            removeSet(id);
        }
        const double f = median(floor);
        std::printf("partial copy from 2024.07: %lld opening rows, %lld subjects kept\n",
                    static_cast<long long>(opening), static_cast<long long>(kept));
        std::printf("%-44s median %9.1f ms\n", "floor: plain file copy", f);
        std::printf("%-44s median %9.1f ms  (%.1f x floor)  target 3000 ms\n", "whole copy",
                    median(whole), median(whole) / f);
        std::printf("%-44s median %9.1f ms  (%.1f x floor)  target 3000 ms\n",
                    "partial copy, all ticked, start 2024.07", median(partial),
                    median(partial) / f);
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_copy_set: %s\n", e.what());
        return 1;
    }
    return 0;
}
