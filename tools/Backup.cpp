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
#include "platform/base/FaultPoint.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/UseLock.h"
#include "platform/text/Gbk.h"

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

struct Copier {
    const std::function<void(const std::string&)>& onFile;
    std::vector<std::string>& passedOver;

    void copyTree(const std::string& from, const std::string& to, const std::string& shown) {
        if (::mkdir(to.c_str(), 0755) != 0 && errno != EEXIST)
            throw CopyFailure(shown, systemReason(errno));
        DIR* dir = ::opendir(from.c_str());
        if (!dir) throw CopyFailure(shown, systemReason(errno));
        std::vector<std::string> names;
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string source = from + "/" + name;
            const std::string shownName = shown + "/" + name;
            struct stat st {};
            if (::lstat(source.c_str(), &st) != 0) continue;  // gone meanwhile
            if (S_ISDIR(st.st_mode)) {
                copyTree(source, to + "/" + name, shownName);
            } else if (S_ISREG(st.st_mode)) {
                if (isCompanionOfDatabase(from, name)) continue;
                if (onFile) onFile(shownName);
                if (isSqliteFile(source))
                    copyDatabase(source, to + "/" + name, shownName);
                else
                    copyPlainFile(source, to + "/" + name, shownName);
                FaultPoint("backup: copied " + shownName);
            } else {
                passedOver.push_back(shownName);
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

// Puts Staged in the place of Name: swapped in one step with what is there (a folder, a
// link, a file), or moved there when nothing is.
void swapIn(const std::string& staged, const std::string& place, const std::string& shown) {
    if (entryExists(place)) {
        if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, place.c_str(), RENAME_EXCHANGE) != 0)
            throw CopyFailure(shown, systemReason(errno));
        removeStaged(staged);  // now the earlier backup's folder, or the link that stood there
    } else if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, place.c_str(), RENAME_NOREPLACE) !=
               0) {
        throw CopyFailure(shown, systemReason(errno));
    }
}

std::string stagingName(const std::string& target, const std::string& name) {
    return target + "." + name + ".backup-" + std::to_string(::getpid());
}

std::string programName(const std::string& programFile) {
    const std::string name = fs::path(programFile).filename().string();
    return name.empty() ? std::string("Zanfeld") : name;
}

// What a backup killed before its swaps left in the target: its staging folders and files.
// Only one copy of the program runs during a backup, so none of them is still being written.
void removeLeftoverStaging(const std::string& target, const BackupSource& source,
                           const std::string& program) {
    std::vector<std::string> prefixes;
    for (const std::string& name : source.folders) prefixes.push_back("." + name + ".backup-");
    prefixes.push_back("." + program + ".backup-");
    prefixes.push_back(".cw.ini.backup-");
    std::error_code ec;
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string& prefix : prefixes)
            if (name.compare(0, prefix.size(), prefix) == 0) {
                removeStaged(it->path().string());
                break;
            }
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

BackupSource InstalledBackupSource() {
    BackupSource s;
    s.programFile = ProgramFilePath();
    s.iniFile = GetIniFileName();
    s.dataRoot = WithSlash(DataRootDir);
    return s;
}

bool CheckBackupTarget(const std::string& target, const BackupSource& source, int runningCopies) {
    if (runningCopies > 1) {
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
    std::vector<std::pair<std::string, std::string>> staged;  // staging, place
    std::string stagedProgram, stagedIni;
    Copier copier{onFile, result.passedOver};
    removeLeftoverStaging(target, source, program);
    try {
        for (const std::string& name : source.folders) {
            const std::string from = source.dataRoot + name;
            std::error_code ec;
            if (!fs::is_directory(from, ec)) continue;
            const std::string staging = stagingName(target, name);
            removeStaged(staging);  // left by a run that was killed
            staged.emplace_back(staging, target + name);
            copier.copyTree(from, staging, name);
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
        // Everything is written: the swaps follow, each one step.
        FaultPoint("backup: everything written");
        for (const auto& [staging, place] : staged) {
            swapIn(staging, place, fs::path(place).filename().string());
            FaultPoint("backup: swapped " + fs::path(place).filename().string());
        }
        staged.clear();
        if (::rename(stagedProgram.c_str(), (target + program).c_str()) != 0)
            throw CopyFailure(program, systemReason(errno));
        stagedProgram.clear();
        if (!stagedIni.empty()) {
            if (::renameat2(AT_FDCWD, stagedIni.c_str(), AT_FDCWD, (target + "cw.ini").c_str(),
                            RENAME_NOREPLACE) != 0 &&
                errno != EEXIST)
                throw CopyFailure("cw.ini", systemReason(errno));
            removeStaged(stagedIni);
            stagedIni.clear();
        }
        syncPath(target, true);
        result.ok = true;
    } catch (const CopyFailure& f) {
        result.failedFile = f.file;
        result.reason = f.what();
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    for (const auto& entry : staged) removeStaged(entry.first);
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
