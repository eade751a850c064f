// The installer writing an installation from its payload (the build tree's, read into
// memory beforehand as the program's resources are mapped):
//   - a fresh install (every file to a synced temporary, renamed, the links made) against
//     its floor: the same bytes written straight to their targets with fsync. Target:
//     under 2 x the floor.
//   - an upgrade of an installation that holds the large account set of the benchmarks
//     (BenchAccountSet.h) as sysdata/cw1.mdb, an old one-folder layout's odd file in its
//     root. Target: no slower than a fresh install, whatever the size of the books (the
//     upgrade must never copy or read the account data). What it does beyond a fresh
//     install is the file system's freeing of the files it replaces (the program and the
//     templates), a cost a fresh install does not have.
//
// Usage: bench_setup [folder] [--runs N]
// The account set is made once as <folder>/cwBench.mdb; installations are made in
// <folder>/setupbench/ (a home folder of its own, so links go there).
#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QFile>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchInstall.h"
#include "platform/db/Database.h"
#include "setup/SetupPayload.h"

namespace {

namespace fs = std::filesystem;

class MemoryPayload : public PayloadSource {
public:
    explicit MemoryPayload(const std::string& build) {
        for (const PayloadRow& row : PayloadTable()) {
            QFile file(QString::fromStdString(build + "/" + row.source));
            if (file.open(QIODevice::ReadOnly)) files_[row.name] = file.readAll();
        }
    }
    bool read(const PayloadRow& row, QByteArray& bytes, std::string& reason) const override {
        const auto at = files_.find(row.name);
        if (at == files_.end()) {
            reason = "not in the build tree: " + row.source;
            return false;
        }
        bytes = at->second;
        return true;
    }
    bool complete() const { return files_.size() == PayloadTable().size(); }
    long long bytes() const {
        long long n = 0;
        for (const auto& [name, b] : files_) n += b.size();
        return n;
    }

private:
    std::map<std::string, QByteArray> files_;
};

// The floor: each file written to its target and synced, nothing else.
void writeFloor(const std::string& root, const MemoryPayload& payload) {
    for (const char* sub : {"", "sysdata", "报表", "快捷报表", "其他"})
        fs::create_directories(root + sub);
    for (const PayloadRow& row : PayloadTable()) {
        QByteArray bytes;
        std::string reason;
        payload.read(row, bytes, reason);
        const int fd = ::open((root + row.target).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) continue;
        if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::fprintf(stderr, "bench_setup: short write of %s\n", row.target.c_str());
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const BenchArgs args = ReadBenchArgs(argc, argv, 5);
    SilentSink sink;
    const ScopedMessageSink scope(sink);
    const MemoryPayload payload(KORVEL_BUILD_DIR);
    if (!payload.complete()) {
        std::fprintf(stderr,
                     "bench_setup: the build tree lacks payload files (build setup_payload)\n");
        return 1;
    }
    const std::string set = InstallBenchSet(args.folder, "setupbench_set");
    db::Database::closeAll();
    const fs::path work = args.folder / "setupbench";
    fs::remove_all(work);
    fs::create_directories(work);
    ::setenv("HOME", work.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (work / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (work / ".local/share").c_str(), 1);
    std::printf("payload: %zu files, %lld KB; account set %lld KB; load average before: %s\n",
                PayloadTable().size(), payload.bytes() / 1024,
                static_cast<long long>(fs::file_size(set) / 1024), loadAverage().c_str());

    std::vector<double> fresh, floor, upgrade;
    for (int run = 0; run < args.runs; ++run) {
        const std::string tag = std::to_string(run);
        const std::string floorRoot = (work / ("floor" + tag)).string() + "/";
        auto t0 = Clock::now();
        writeFloor(floorRoot, payload);
        floor.push_back(msSince(t0));

        const std::string freshRoot = (work / ("fresh" + tag)).string() + "/";
        t0 = Clock::now();
        const bool installed = InstallProgramFiles(freshRoot, SetupMode::Install, payload);
        fresh.push_back(msSince(t0));
        if (!installed) {
            std::fprintf(stderr, "bench_setup: the install failed: %s\n", sink.last.c_str());
            return 1;
        }

        // An installation holding the large set, with an odd file of an old layout.
        const std::string upgradeRoot = (work / ("upgrade" + tag)).string() + "/";
        InstallProgramFiles(upgradeRoot, SetupMode::Install, payload);
        fs::copy_file(set, upgradeRoot + "sysdata/cw1.mdb");
        std::FILE* odd = std::fopen((upgradeRoot + "Notes.txt").c_str(), "w");
        if (odd) std::fclose(odd);
        // An installation in use has its books on the disk, not in the page cache's queue:
        // the upgrade's own syncs must not pay for writing the copy just made.
        ::sync();
        t0 = Clock::now();
        const bool upgraded = InstallProgramFiles(upgradeRoot, SetupMode::Upgrade, payload);
        upgrade.push_back(msSince(t0));
        if (!upgraded || fs::file_size(upgradeRoot + "sysdata/cw1.mdb") != fs::file_size(set)) {
            std::fprintf(stderr, "bench_setup: the upgrade failed: %s\n", sink.last.c_str());
            return 1;
        }
        fs::remove_all(floorRoot);
        fs::remove_all(freshRoot);
        fs::remove_all(upgradeRoot);
    }
    std::printf(
        "fresh install: median %8.1f ms  floor (same bytes, fsync) %8.1f ms  ratio %.2f  target "
        "2\n",
        median(fresh), median(floor), median(fresh) / median(floor));
    std::printf(
        "upgrade holding the set: median %8.1f ms  fresh install %8.1f ms  ratio %.2f  target 1\n",
        median(upgrade), median(fresh), median(upgrade) / median(fresh));
    std::printf("load average after: %s\n", loadAverage().c_str());
    fs::remove_all(work);
    return 0;
}
