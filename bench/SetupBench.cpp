// The installer writing an installation from its payload (the build tree's, read into
// memory beforehand as the program's resources are mapped), each run timing all three:
//   - a fresh install (every file to a synced temporary, renamed, the links made) against
//     its floor: the same bytes written straight to their targets with fsync. Target:
//     under 2 x the floor.
//   - an upgrade of an installation of an older build that holds the large account set of
//     the benchmarks (BenchAccountSet.h) as sysdata/cw1.mdb and an old one-folder layout's
//     odd file in its root. As between two real versions, the program differs (of the
//     same length, which a real older build seldom has, so the installer must read it to
//     know: another build id and version marker), and so do the two template databases
//     and the manual (in length) and two report templates (a few bytes in the middle);
//     the rest of the old files are the payload's. Written, synced and dropped from the page
//     cache beforehand, as an installation that has been on the disk for a while. Target:
//     no slower than the fresh install, whatever the size of the books (the upgrade never
//     copies or reads the account data). Its result is checked against the payload.
//   - for information, without a target: an upgrade from a build whose every file
//     differs, where the file system frees every file it replaces.
//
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

void writePlain(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "bench_setup: cannot write %s\n", path.c_str());
}

// How a file of an older build differs from the payload's.
enum class Older {
    Build,   // the program of another build: the same length, its build id and version
             // marker (the bytes that tell two builds apart) changed
    Middle,  // the same length, a few bytes in the middle changed
    Longer   // another length
};

// The bytes of Row's file as the older build has them.
QByteArray olderBytes(QByteArray bytes, Older how) {
    auto flip = [&](qsizetype at, qsizetype n) {
        for (qsizetype i = at; i < at + n && i < bytes.size(); ++i) bytes[i] = char(~bytes[i]);
    };
    if (how == Older::Longer || bytes.size() < 64) return bytes.append("an older build");
    if (how == Older::Middle) {
        flip(bytes.size() / 2, 8);
        return bytes;
    }
    // ELF's build id note: name size 4, id size 20, type 3, "GNU\0", then the id.
    static const char buildIdNote[] = "\4\0\0\0\24\0\0\0\3\0\0\0GNU";
    const qsizetype note = bytes.indexOf(QByteArray(buildIdNote, sizeof buildIdNote));
    if (note >= 0) flip(note + qsizetype(sizeof buildIdNote), 20);
    const qsizetype marker = bytes.indexOf("KORVEL-PROGRAM-VERSION:");
    if (marker >= 0) bytes.replace(marker + 23, 6, "3.93.9");
    return bytes;
}

// Makes the installation at Root look like one of an older build: the rows of Changed
// (every always-written row, made longer, when it is empty) get that build's bytes.
void ageInstallation(const std::string& root, const MemoryPayload& payload,
                     const std::map<std::string, Older>& changed) {
    for (const PayloadRow& row : PayloadTable()) {
        if (row.rule != WriteRule::Always) continue;
        const auto at = changed.find(row.target);
        if (!changed.empty() && at == changed.end()) continue;
        QByteArray bytes;
        std::string reason;
        payload.read(row, bytes, reason);
        writePlain(root + row.target,
                   olderBytes(bytes, changed.empty() ? Older::Longer : at->second));
    }
}

// Writes out what the page cache holds of the files below Root and drops it, so the next
// reads go to the disk as they would in an installation made days before.
void dropFromCache(const std::string& root) {
    ::sync();
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// An installation holding the large set and an old layout's odd file, aged as Changed says.
void makeOldInstallation(const std::string& root, const MemoryPayload& payload,
                         const std::string& set, const std::map<std::string, Older>& changed) {
    InstallProgramFiles(root, SetupMode::Install, payload);
    ageInstallation(root, payload, changed);
    fs::copy_file(set, root + "sysdata/cw1.mdb");
    writePlain(root + "Notes.txt", "notes");
    dropFromCache(root);
}

// Whether every always-written file of Root is the payload's, and the set is whole.
bool upgradedRight(const std::string& root, const MemoryPayload& payload, const std::string& set) {
    for (const PayloadRow& row : PayloadTable()) {
        if (row.rule != WriteRule::Always) continue;
        QByteArray bytes;
        std::string reason;
        payload.read(row, bytes, reason);
        QFile file(QString::fromStdString(root + row.target));
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) {
            std::fprintf(stderr, "bench_setup: %s is not the payload's\n", row.target.c_str());
            return false;
        }
    }
    return fs::file_size(root + "sysdata/cw1.mdb") == fs::file_size(set);
}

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

    // The files an older build has otherwise.
    const std::map<std::string, Older> older = {
        {"Zanfeld", Older::Build},
        {"sysdata/cwFrm.mdb", Older::Longer},
        {"sysdata/cwWrk.mdb", Older::Longer},
        {"其他/quenbrook.html", Older::Longer},
        {"sysdata/bbdy_zd1.xlsx", Older::Middle},
        {"sysdata/bbdy_zd55.xlsx", Older::Middle},
    };
    std::vector<double> fresh, floor, upgrade, replaceAll;
    for (int run = 0; run < args.runs; ++run) {
        const std::string tag = std::to_string(run);
        const std::string floorRoot = (work / ("floor" + tag)).string() + "/";
        const std::string freshRoot = (work / ("fresh" + tag)).string() + "/";
        const std::string upgradeRoot = (work / ("upgrade" + tag)).string() + "/";
        const std::string allRoot = (work / ("all" + tag)).string() + "/";
        makeOldInstallation(upgradeRoot, payload, set, older);
        makeOldInstallation(allRoot, payload, set, {});

        auto t0 = Clock::now();
        writeFloor(floorRoot, payload);
        floor.push_back(msSince(t0));

        t0 = Clock::now();
        const bool installed = InstallProgramFiles(freshRoot, SetupMode::Install, payload);
        fresh.push_back(msSince(t0));
        if (!installed) {
            std::fprintf(stderr, "bench_setup: the install failed: %s\n", sink.last.c_str());
            return 1;
        }

        t0 = Clock::now();
        const bool upgraded = InstallProgramFiles(upgradeRoot, SetupMode::Upgrade, payload);
        upgrade.push_back(msSince(t0));
        t0 = Clock::now();
        const bool replaced = InstallProgramFiles(allRoot, SetupMode::Upgrade, payload);
        replaceAll.push_back(msSince(t0));
        if (!upgraded || !replaced || !upgradedRight(upgradeRoot, payload, set) ||
            !upgradedRight(allRoot, payload, set)) {
            std::fprintf(stderr, "bench_setup: the upgrade failed: %s\n", sink.last.c_str());
            return 1;
        }
        for (const std::string& root : {floorRoot, freshRoot, upgradeRoot, allRoot})
            fs::remove_all(root);
    }
    std::printf(
        "fresh install: median %8.1f ms  floor (same bytes, fsync) %8.1f ms  ratio %.2f  target "
        "2\n",
        median(fresh), median(floor), median(fresh) / median(floor));
    std::printf(
        "upgrade of an older build holding the set (%zu files differ): median %8.1f ms  fresh "
        "install %8.1f ms  ratio %.2f  target 1\n",
        older.size(), median(upgrade), median(fresh), median(upgrade) / median(fresh));
    std::printf(
        "upgrade where every file differs (no target): median %8.1f ms  ratio to fresh %.2f\n",
        median(replaceAll), median(replaceAll) / median(fresh));
    std::printf("load average after: %s\n", loadAverage().c_str());
    fs::remove_all(work);
    return 0;
}
