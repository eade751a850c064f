#include "tools/Backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyWinAPI.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/UseLock.h"
#include "platform/text/Gbk.h"
#include "platform/winapi/FileRename.h"

namespace fs = std::filesystem;

namespace {

// A copy that could not be made: the file and the system's reason.
struct CopyFailure : std::runtime_error {
    CopyFailure(std::string file, const std::string& reason)
        : std::runtime_error(reason), file(std::move(file)) {}
    std::string file;
};

std::string systemReason(int err) { return std::strerror(err); }

// The real path of an existing folder ("" when it does not resolve).
std::string realFolder(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

bool insideOrSame(const std::string& inner, const std::string& outer) {
    if (inner.empty() || outer.empty()) return false;
    if (inner == outer) return true;
    const std::string prefix = outer == "/" ? outer : outer + "/";
    return inner.compare(0, prefix.size(), prefix) == 0;
}

// A folder on which another file system is mounted, or the root itself.
bool isMountRoot(const std::string& real) {
    if (real == "/") return true;
    struct stat self {
    }, parent{};
    if (::stat(real.c_str(), &self) != 0) return false;
    const std::string up = fs::path(real).parent_path().string();
    if (::stat(up.c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool isSqliteFile(const std::string& path) {
    static const char header[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(path, std::ios::binary);
    char buf[16] = {};
    return in.read(buf, 16) && std::memcmp(buf, header, 16) == 0;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A database's journals and use-lock files belong to the live file, not to a copy of it.
bool isCompanionOfDatabase(const std::string& folder, const std::string& name) {
    for (const char* tail : {"-journal", "-wal", "-shm", ".lock"}) {
        if (!endsWith(name, tail)) continue;
        const std::string stem = name.substr(0, name.size() - std::strlen(tail));
        struct stat st {};
        if (!stem.empty() && ::stat((folder + "/" + stem).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return true;
    }
    return false;
}

void syncPath(const std::string& path, bool directory) {
    const int fd =
        ::open(path.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Copies a plain file to a new file To (which must not exist), with its mode, synced.
void copyPlainFile(const std::string& from, const std::string& to, const std::string& shownName) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw CopyFailure(shownName, systemReason(errno));
    struct stat st {};
    ::fstat(in, &st);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           st.st_mode & 07777);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        throw CopyFailure(shownName, systemReason(err));
    }
    char buf[1 << 16];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    if (!err && ::fsync(out) != 0) err = errno;
    ::close(in);
    if (::close(out) != 0 && !err) err = errno;
    if (err) throw CopyFailure(shownName, systemReason(err));
}

void copyDatabase(const std::string& from, const std::string& to, const std::string& shownName) {
    // A connection opened only for the copy is closed again, so this process does not go on
    // holding a set it was not using (another process's cleanup would count it as in use).
    const bool wasOpen = db::Database::isOpen(from);
    try {
        db::Database(from).backupTo(to);
    } catch (const db::Error& e) {
        if (!wasOpen) db::Database::close(from);
        throw CopyFailure(shownName, e.what());
    }
    if (!wasOpen) db::Database::close(from);
    syncPath(to, false);
}

// The names in a folder, "." and ".." left out, in the order a backup copies them; an
// empty list with Err set when the folder cannot be read.
std::vector<std::string> namesIn(const std::string& folder, int& err) {
    err = 0;
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        err = errno;
        return names;
    }
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

enum class EntryKind { Folder, Copied, Skipped, PassedOver, Gone };

// What a backup does with an entry of a data folder.
EntryKind kindOf(const std::string& folder, const std::string& name) {
    struct stat st {};
    if (::lstat((folder + "/" + name).c_str(), &st) != 0) return EntryKind::Gone;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (!S_ISREG(st.st_mode)) return EntryKind::PassedOver;  // links, pipes, devices
    return isCompanionOfDatabase(folder, name) ? EntryKind::Skipped : EntryKind::Copied;
}

// The files a backup copies below Folder, the count its progress is told of.
int copiedFilesBelow(const std::string& folder) {
    int err = 0, n = 0;
    for (const std::string& name : namesIn(folder, err)) {
        const EntryKind kind = kindOf(folder, name);
        if (kind == EntryKind::Folder) n += copiedFilesBelow(folder + "/" + name);
        if (kind == EntryKind::Copied) ++n;
    }
    return n;
}

struct Copier {
    const std::function<void(const std::string&)>& onFile;
    std::vector<std::string>& passedOver;

    void copyTree(const std::string& from, const std::string& to, const std::string& shown) {
        if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST)
            throw CopyFailure(shown, systemReason(errno));
        int err = 0;
        const std::vector<std::string> names = namesIn(from, err);
        if (err) throw CopyFailure(shown, systemReason(err));
        for (const std::string& name : names) {
            const std::string source = from + "/" + name;
            const std::string shownName = shown + "/" + name;
            switch (kindOf(from, name)) {
                case EntryKind::Folder:
                    copyTree(source, to + "/" + name, shownName);
                    break;
                case EntryKind::Copied:
                    if (onFile) onFile(shownName);
                    if (isSqliteFile(source))
                        copyDatabase(source, to + "/" + name, shownName);
                    else
                        copyPlainFile(source, to + "/" + name, shownName);
                    FaultPoint("backup: copied " + shownName);
                    break;
                case EntryKind::PassedOver:
                    passedOver.push_back(shownName);
                    break;
                case EntryKind::Skipped:
                case EntryKind::Gone:  // removed meanwhile
                    break;
            }
        }
        syncPath(to, true);
    }
};

// Removes a staging folder or what a swap left there; a link is removed, never followed.
void removeStaged(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

// cw.ini for the copy: the same lines without the [DATA] DataRootDir key, so the copy
// reads its data beside itself.
std::string iniWithoutDataRoot(const std::string& text) {
    std::istringstream in(text);
    std::string line, out, section;
    while (std::getline(in, line)) {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.pop_back();
        const std::string trimmed = gbk::trim(bare);
        if (!trimmed.empty() && trimmed.front() == '[') {
            section = gbk::asciiLower(trimmed);
        } else if (section == "[data]") {
            const auto eq = trimmed.find('=');
            if (eq != std::string::npos &&
                gbk::asciiLower(gbk::trim(trimmed.substr(0, eq))) == "datarootdir")
                continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

void writeNewFile(const std::string& path, const std::string& text, const std::string& shown) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) throw CopyFailure(shown, systemReason(errno));
    size_t done = 0;
    int err = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        done += size_t(w);
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) throw CopyFailure(shown, systemReason(err));
}

std::string readWholeFile(const std::string& path, const std::string& shown) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CopyFailure(shown, systemReason(errno ? errno : ENOENT));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string stagingName(const std::string& target, const std::string& name) {
    return target + "." + name + ".backup-" + std::to_string(::getpid());
}

// Where a disk that cannot exchange two names keeps the earlier backup's folder while the
// new one is moved in.
std::string asideName(const std::string& target, const std::string& name) {
    return target + "." + name + ".previous-" + std::to_string(::getpid());
}

// An earlier folder that could not be put back: the log says where it is.
void logLeftAt(const std::string& name, const std::string& path, int err) {
    LogPassedOver(lcFiles(), "the earlier backup's folder " + name + " stays at " + path + ": " +
                                 systemReason(err));
}

// One data folder of the new backup put in its place. What stood there is kept until the
// whole backup is in (Displaced names it), so that a failure puts the earlier backup back.
struct Swap {
    std::string name, staging, place;
    std::string displaced;  // where the earlier folder (or link) is now; "" when there was none
    bool done = false;
};

// Moves Swap's staging folder into its place: exchanged with what is there in one step, or,
// where the disk refuses the exchange (exFAT, FUSE disks), what is there set aside under a
// name of its own first. Between those two renames the earlier folder is whole under that
// name, and a run killed there is mended by the next one (removeLeftoverStaging).
void swapIn(Swap& s, const std::string& target) {
    if (!entryExists(s.place)) {
        if (const int rc = winapi::renameNoReplace(s.staging, s.place); rc != 0)
            throw CopyFailure(s.name, systemReason(rc));
        s.done = true;
        return;
    }
    if (::renameat2(AT_FDCWD, s.staging.c_str(), AT_FDCWD, s.place.c_str(), RENAME_EXCHANGE) == 0) {
        s.displaced = s.staging;
        s.done = true;
        return;
    }
    if (!winapi::renameFlagRefused(errno)) throw CopyFailure(s.name, systemReason(errno));
    const std::string aside = asideName(target, s.name);
    if (const int rc = winapi::renameNoReplace(s.place, aside); rc != 0)
        throw CopyFailure(s.name, systemReason(rc));
    FaultPoint("backup: set aside " + s.name);
    if (const int rc = winapi::renameNoReplace(s.staging, s.place); rc != 0) {
        if (const int back = winapi::renameNoReplace(aside, s.place); back != 0)
            logLeftAt(s.name, aside, back);
        throw CopyFailure(s.name, systemReason(rc));
    }
    s.displaced = aside;
    s.done = true;
}

// Puts the earlier backup's folder back after a failure. True when the staging name then
// holds nothing of the earlier backup (the new copy, or nothing), so it may be removed.
bool swapBack(Swap& s) {
    if (!s.done) return true;
    s.done = false;
    if (s.displaced.empty()) {
        if (winapi::renameNoReplace(s.place, s.staging) != 0) removeStaged(s.place);
        return true;
    }
    if (s.displaced == s.staging) {
        if (::renameat2(AT_FDCWD, s.staging.c_str(), AT_FDCWD, s.place.c_str(), RENAME_EXCHANGE) ==
            0)
            return true;
        logLeftAt(s.name, s.staging, errno);
        return false;
    }
    // What is left at the aside name when this fails, the next run puts back.
    int rc = winapi::renameNoReplace(s.place, s.staging);
    if (rc == 0) rc = winapi::renameNoReplace(s.displaced, s.place);
    if (rc != 0) logLeftAt(s.name, s.displaced, rc);
    return true;
}

std::string programName(const std::string& programFile) {
    const std::string name = fs::path(programFile).filename().string();
    return name.empty() ? std::string("Zanfeld") : name;
}

// What a backup killed before it ended left in the target: its staging folders and files,
// and the earlier folders it had set aside or swapped out. An earlier folder set aside whose
// place is empty (the run died between its two renames) goes back to its place; every other
// scrap is removed. Only one copy of the program runs during a backup, so none of them is
// still being written.
void removeLeftoverStaging(const std::string& target, const BackupSource& source,
                           const std::string& program) {
    int err = 0;
    const std::vector<std::string> names = namesIn(target, err);
    auto startsWith = [](const std::string& name, const std::string& prefix) {
        return name.compare(0, prefix.size(), prefix) == 0;
    };
    for (const std::string& folder : source.folders)
        for (const std::string& name : names) {
            if (!startsWith(name, "." + folder + ".previous-")) continue;
            const std::string path = target + name;
            if (entryExists(target + folder)) {
                removeStaged(path);
            } else if (const int rc = winapi::renameNoReplace(path, target + folder); rc != 0) {
                LogPassedOver(lcFiles(), "an earlier backup's folder stays at " + path + ": " +
                                             systemReason(rc));
            }
        }
    std::vector<std::string> prefixes;
    for (const std::string& name : source.folders) prefixes.push_back("." + name + ".backup-");
    prefixes.push_back("." + program + ".backup-");
    prefixes.push_back(".cw.ini.backup-");
    for (const std::string& name : names)
        for (const std::string& prefix : prefixes)
            if (startsWith(name, prefix)) {
                removeStaged(target + name);
                break;
            }
}

}  // namespace

int CountFilesIn(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int n = 0;
    while (::readdir(dir)) ++n;
    ::closedir(dir);
    return n;
}

int CountBackupSteps(const BackupSource& source) {
    int steps = 1;  // the program file
    for (const std::string& name : source.folders) {
        std::error_code ec;
        if (fs::is_directory(source.dataRoot + name, ec))
            steps += copiedFilesBelow(source.dataRoot + name);
    }
    return steps;
}

BackupSource InstalledBackupSource() {
    BackupSource s;
    s.programFile = ProgramFilePath();
    s.iniFile = GetIniFileName();
    s.dataRoot = WithSlash(DataRootDir);
    return s;
}

bool AnotherCopyRuns(const BackupSource& source) {
    const std::string folder = fs::path(source.programFile).parent_path().string();
    return !folder.empty() && AnotherCopyRunsIn(folder);
}

bool CheckBackupTarget(const std::string& target, const BackupSource& source,
                       bool anotherCopyRuns) {
    if (anotherCopyRuns) {
        ShowMsg(
            "备份时，不能同时运行多个【Korvel财务软件】，\n\n请退出其余的[Korvel财务软件]"
            "，再备份。");
        return false;
    }
    if (gbk::trim(target).empty()) {
        ShowMsg("请选择一个要备份的目标文件夹！");
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(target, ec)) {
        ShowMsg(target + "\r\r该文件夹不存在，请重新选择一个要备份的文件夹！");
        return false;
    }
    const std::string real = realFolder(target);
    const std::string installation = realFolder(source.dataRoot);
    const std::string programFolder =
        realFolder(fs::path(source.programFile).parent_path().string());
    if (insideOrSame(real, installation) || (!programFolder.empty() && real == programFolder)) {
        ShowMsg("请不要将数据备份到Korvel财务系统目前所在的位置！\n\n请重新选择一个文件夹！");
        return false;
    }
    const char* home = std::getenv("HOME");
    const std::string desktop =
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    if (real.empty() || isMountRoot(real) || (home && *home && real == realFolder(home)) ||
        (!desktop.empty() && real == realFolder(desktop))) {
        ShowMsg(
            "请不要直接备份在某个盘符下【如：/】\n\n而应该备份在一个具体的文件夹下【如：~/"
            "Korvel财务/】");
        return false;
    }
    // The copy must be able to start: the program refuses such a folder name at start.
    const std::string folder = WithSlash(target);
    return CheckFolderNameText(folder) && CheckInstallFolderName(folder);
}

BackupResult RunBackup(const BackupSource& source, const std::string& targetFolder,
                       const std::function<void(const std::string&)>& onFile) {
    BackupResult result;
    const std::string target = WithSlash(targetFolder);
    const std::string program = programName(source.programFile);
    std::vector<Swap> swaps;
    std::string stagedProgram, stagedIni;
    bool iniPlaced = false;
    Copier copier{onFile, result.passedOver};
    removeLeftoverStaging(target, source, program);
    try {
        for (const std::string& name : source.folders) {
            const std::string from = source.dataRoot + name;
            std::error_code ec;
            if (!fs::is_directory(from, ec)) continue;
            Swap swap;
            swap.name = name;
            swap.staging = stagingName(target, name);
            swap.place = target + name;
            removeStaged(swap.staging);  // left by a run that was killed
            swaps.push_back(swap);
            copier.copyTree(from, swap.staging, name);
        }
        if (onFile) onFile(program);
        stagedProgram = stagingName(target, program);
        removeStaged(stagedProgram);
        copyPlainFile(source.programFile, stagedProgram, program);
        if (!entryExists(target + "cw.ini")) {
            stagedIni = stagingName(target, "cw.ini");
            removeStaged(stagedIni);
            writeNewFile(stagedIni, iniWithoutDataRoot(readWholeFile(source.iniFile, "cw.ini")),
                         "cw.ini");
        }
        // Everything is written: the swaps follow. The program comes last, since it replaces
        // the earlier one for good; until then a failure puts every folder back.
        FaultPoint("backup: everything written");
        for (Swap& swap : swaps) {
            swapIn(swap, target);
            FaultPoint("backup: swapped " + swap.name);
        }
        if (!stagedIni.empty()) {
            const int rc = winapi::renameNoReplace(stagedIni, target + "cw.ini");
            if (rc != 0 && rc != EEXIST) throw CopyFailure("cw.ini", systemReason(rc));
            iniPlaced = rc == 0;
        }
        if (::rename(stagedProgram.c_str(), (target + program).c_str()) != 0)
            throw CopyFailure(program, systemReason(errno));
        stagedProgram.clear();
        // The new backup is whole: the earlier one's folders go.
        for (Swap& swap : swaps)
            if (!swap.displaced.empty()) removeStaged(swap.displaced);
        swaps.clear();
        syncPath(target, true);
        result.ok = true;
    } catch (const CopyFailure& f) {
        result.failedFile = f.file;
        result.reason = f.what();
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    if (!result.ok && iniPlaced) ::unlink((target + "cw.ini").c_str());
    for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap)
        if (swapBack(*swap)) removeStaged(swap->staging);
    if (!stagedProgram.empty()) removeStaged(stagedProgram);
    if (!stagedIni.empty()) removeStaged(stagedIni);
    return result;
}

std::string BackupFailedMessage(const BackupResult& result) {
    std::string text = "备份失败！";
    if (!result.failedFile.empty()) text += "\n\n" + result.failedFile;
    if (!result.reason.empty()) text += "\n\n" + result.reason;
    return text;
}

LastBackup ReadLastBackup() {
    const std::string ini = GetIniFileName();
    return {IniReadString(ini, "Dir", "BackUpDir", ""),
            IniReadString(ini, "Dir", "BackUpTime", "")};
}

void RecordBackup(const std::string& dir, const std::string& time) {
    const std::string ini = GetIniFileName();
    IniWriteString(ini, "Dir", "BackUpDir", dir);
    IniWriteString(ini, "Dir", "BackUpTime", time);
}

namespace {
const QString kBackupTimeFormat = QStringLiteral("yyyy/M/d H:mm:ss");
}  // namespace

std::string BackupTimeText() {
    return QDateTime::currentDateTime().toString(kBackupTimeFormat).toStdString();
}

std::string BackupTimeShown(const std::string& recorded) {
    // The clock time as written; the zone named after it was the machine's own.
    QString text = QString::fromStdString(recorded).trimmed();
    const qsizetype zone = text.lastIndexOf(QLatin1Char(' '));
    if (zone > 0) text.truncate(zone);
    const QDateTime written = QLocale::c().toDateTime(text, QStringLiteral("d MMM yyyy HH:mm:ss"));
    return written.isValid() ? written.toString(kBackupTimeFormat).toStdString() : recorded;
}
