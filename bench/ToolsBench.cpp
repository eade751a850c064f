// The backup and the cleanup of an installation holding the large account set of the
// benchmarks (200,000 voucher lines over 2024, see BenchAccountSet.h).
//
// Backup: the whole installation copied into a fresh folder as 开始备份 does it (databases
// through SQLite's backup, staged and swapped in); floor: a plain copy of the same files,
// each written through to the disk. Cleanup: the set compacted in place after a tenth of its
// lines were deleted; floor: a bare VACUUM of a copy in the same state.
//
// Usage: bench_tools [folder] [--runs N]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/ComputedQueries.h"
#include "platform/db/Database.h"
#include "tools/Backup.h"
#include "tools/DataCleanup.h"

namespace fs = std::filesystem;

namespace {

void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The floor of a backup: every file of the data folders copied and synced.
void plainCopy(const fs::path& from, const fs::path& to) {
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(e.path(), from);
        if (e.is_directory()) {
            fs::create_directories(to / rel);
        } else if (e.is_regular_file()) {
            fs::create_directories((to / rel).parent_path());
            fs::copy_file(e.path(), to / rel, fs::copy_options::overwrite_existing);
            syncFile((to / rel).string());
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    schema::RegisterComputedQueries();
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    SilentSink sink;
    ScopedMessageSink scope(sink);
    try {
        const std::string set = InstallBenchSet(args.folder, "tools_bench");
        const fs::path root = fs::path(DataRootDir);
        // A stand-in of the program file: the figure is the data's.
        std::ofstream(ProgramFilePath(), std::ios::binary) << std::string(1 << 20, 'p');
        std::printf("set: %.1f MB, load %s\n", double(fs::file_size(set)) / 1e6,
                    loadAverage().c_str());
        BackupSource source = InstalledBackupSource();
        std::vector<double> floor, backup;
        for (int run = 0; run < args.runs; ++run) {
            const fs::path plain = args.folder / "tools_bench_plain";
            const fs::path target = args.folder / "tools_bench_target";
            fs::remove_all(plain);
            fs::remove_all(target);
            fs::create_directories(target);
            db::Database::closeAll();
            auto t0 = Clock::now();
            plainCopy(root, plain);
            floor.push_back(msSince(t0));
            t0 = Clock::now();
            const BackupResult r = RunBackup(source, target.string());
            backup.push_back(msSince(t0));
            if (!r.ok) throw std::runtime_error("backup failed: " + r.reason);
            fs::remove_all(plain);
            fs::remove_all(target);
        }
        std::vector<double> alone;
        for (int run = 0; run < args.runs; ++run) {
            const std::string copy = set + ".alone";
            fs::remove(copy);
            db::Database::closeAll();
            const auto t0 = Clock::now();
            db::Database(set).backupTo(copy);
            alone.push_back(msSince(t0));
            fs::remove(copy);
        }
        std::printf("%-44s median %9.1f ms\n", "of which: SQLite's backup of the set alone",
                    median(alone));
        std::printf("%-44s median %9.1f ms\n", "floor: plain copy with fsync", median(floor));
        std::printf("%-44s median %9.1f ms  (%.2f x floor)  target 4 x\n", "backup", median(backup),
                    median(backup) / median(floor));

        std::vector<double> vacuum, cleanup;
        const std::string bare = set + ".bare";
        for (int run = 0; run < args.runs; ++run) {
            db::Database(set).exec("DELETE FROM pzGL WHERE id % 10 = 0");
            db::Database::closeAll();
            fs::copy_file(set, bare, fs::copy_options::overwrite_existing);
            auto t0 = Clock::now();
            db::Database(bare).exec("VACUUM");
            vacuum.push_back(msSince(t0));
            db::Database::closeAll();
            fs::remove(bare);
            t0 = Clock::now();
            const auto left = RunDataCleanup({{"大账套", fs::path(set).filename().string()}});
            cleanup.push_back(msSince(t0));
            if (!left.empty()) throw std::runtime_error("cleanup: " + left.front());
        }
        std::printf("%-44s median %9.1f ms\n", "floor: bare VACUUM of a copy", median(vacuum));
        std::printf("%-44s median %9.1f ms  (%.2f x floor)  target 1.5 x\n", "cleanup",
                    median(cleanup), median(cleanup) / median(vacuum));
        db::Database::closeAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tools: %s\n", e.what());
        return 1;
    }
    return 0;
}
