/*
 * Writes a table of payload files into an installation folder in two phases. Installer::run first
 * writes a synced temporary beside each target that needs one, then renames them in table order,
 * in stages, with the moves of old root files into sub-folders placed between the stages. The plan
 * and a count of rows already placed are shared by the stages, so a stage resumes where the last
 * one stopped and a failure removes just the temporaries still waiting. The payload bytes come
 * through PayloadSource, from compiled-in resources or a folder, and the table is parsed from
 * tab-separated text.
 */
#include "setup/SetupPayload.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/winapi/FileRename.h"
#include "setup/PayloadText.h"
#include "setup/SetupFiles.h"

namespace fs = std::filesystem;

const char* const SetupTitle = "Korvel财务安装、升级";
// run() compares root names with this text byte for byte, full-width Ｕ and ？ included, so it has
// to equal the how-to row's target in the table; otherwise the tidying would move the file into
// 其他/.
const char* const HowToFileName = "如何将软件拷贝到Ｕ盘等地方使用？.txt";

namespace {

// Appended to the target's own path, so temporary and target share a folder and the final step is
// a rename within it. run() also knows leftovers of a killed run by this ending.
const char* const kPartSuffix = ".korvel-setup";

// Changes A to Z alone and takes no notice of the locale. The bytes of Chinese UTF-8 names lie
// outside that range and pass through unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}

// True when the name starts with the prefix and ends with one of the endings, without the two
// overlapping. The prefix is lowered here but the endings are not, so callers must pass them in
// lower case.
bool matches(const std::string& name, const std::string& prefix,
             std::initializer_list<const char*> endings) {
    const std::string lower = lowerAscii(name);
    if (lower.rfind(lowerAscii(prefix), 0) != 0) return false;
    for (const char* ending : endings) {
        const std::string e = ending;
        // Same as size >= prefix + ending: "cw.mdb" has 6 bytes and 6 > 2 + 4 - 1, so it matches
        // with nothing in between. Testing the size first also keeps lower.size() - e.size() from
        // wrapping below zero.
        if (lower.size() > prefix.size() + e.size() - 1 &&
            lower.compare(lower.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

// The program is written executable; every other file is data.
bool isProgram(const PayloadRow& row) { return lowerAscii(row.type) == "exe"; }

// Uses lstat, so a symbolic link counts as present even when its target is gone, and a row written
// only when absent leaves the link alone.
bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void say(const std::string& text) { messageSink().show(SetupTitle, text, MsgButtons::Ok); }

std::string failureMessage(const std::string& file, const std::string& reason) {
    return "安装失败！\n\n文件：" + file + "\n\n原因：" + reason +
           "\n\n已经写好的文件不受影响；请排除原因后重新安装或升级。";
}

// Writes Bytes to Path (a new file), synced; the failure's text or "".
std::string writeSynced(const std::string& path, const QByteArray& bytes, mode_t mode) {
    // O_EXCL refuses to open anything already there, a link included, so callers remove a stale
    // temporary first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::strerror(errno);
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    // write may take fewer bytes than asked; the loop goes on with the rest.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk. The number
            // is saved because close and unlink may overwrite errno.
            const int e = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(path.c_str());
            return std::strerror(e);
        }
        data += n;
        left -= size_t(n);
    }
    // The umask must not take the program's execute bits.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return std::strerror(e);
    }
    ::close(fd);
    return {};
}

// Whether Path is already the file a fresh install would leave there: a regular file of
// the user's with Bytes' size, Mode and exactly Bytes. An upgrade leaves such a file alone,
// which spares it writing, syncing and freeing files that would come out the same; the
// size is asked first, so a file that differs in length is never read.
bool holdsExactly(const std::string& path, const QByteArray& bytes, mode_t mode) {
    // O_NOFOLLOW makes a symbolic link fail here, so it counts as different and the later rename
    // replaces the link itself, not the file it points to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Owner and permission bits count as much as the bytes: a file with the right content but mode
    // 0600 instead of 0644 is written anew.
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                (st.st_mode & 07777) == mode && st.st_size == bytes.size();
    if (same) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A buffer of 1 MiB (1 << 20 = 1048576 bytes), allocated only when the cheap checks passed.
    std::vector<char> chunk(same ? size_t(1) << 20 : 0);
    const char* want = bytes.constData();
    // For an empty payload file left is 0 at once, so the loop is skipped and the equal size alone
    // decides.
    qsizetype left = same ? bytes.size() : 0;
    while (same && left > 0) {
        const ssize_t n =
            ::read(fd, chunk.data(), size_t(std::min<qsizetype>(left, qsizetype(chunk.size()))));
        if (n < 0 && errno == EINTR) continue;
        // A file that shrank or cannot be read is simply written anew.
        same = n > 0 && std::memcmp(chunk.data(), want, size_t(n)) == 0;
        // On an error n is -1; the max keeps the pointer and the count from moving backwards
        // before the loop ends on same being false.
        want += std::max<ssize_t>(n, 0);
        left -= std::max<ssize_t>(n, 0);
    }
    ::close(fd);
    return same;
}

// Flushes the folder's entries, since syncing a file does not by itself promise that its name is
// on disk. Failures are ignored, so this never stops an installation.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes missing parents first by calling itself. For "/a/b/" the trailing slash is cut to "/a/b",
// whose parent is "/a"; without the cut, parent_path would give "/a/b" again, the same folder. A
// folder that another process makes in between (EEXIST) counts as made.
bool makeFolder(const std::string& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    std::string bare = folder;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    const fs::path parent = fs::path(bare).parent_path();
    if (!parent.empty() && parent != fs::path(folder) && !makeFolder(parent.string())) return false;
    // Only its users should read the books: new folders are the user's alone.
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, ec));
}

// One row whose temporary is wanted. The row pointer points into the caller's table, which must
// stay alive and unchanged during the run; index is the row's place there, since planned rows skip
// some table rows.
struct Planned {
    const PayloadRow* row;
    size_t index;  // in the table
    std::string target, part;
};

// Serves a single run. It keeps references to the source and the table, so both must outlive it.
class Installer {
public:
    Installer(std::string root, SetupMode mode, const PayloadSource& source,
              const std::vector<PayloadRow>& table)
        : root_(std::move(root)), mode_(mode), source_(source), table_(table) {}

    bool run();

private:
    std::string root_;
    SetupMode mode_;
    const PayloadSource& source_;
    const std::vector<PayloadRow>& table_;
    // The rows whose temporaries were written, in table order; those before placed_ are finished,
    // those from placed_ on still wait for their rename.
    std::vector<Planned> planned_;
    size_t placed_ = 0;

    // Plain joining, so the root must end in '/' and a relative folder must too when a name is
    // added to it.
    std::string at(const std::string& relative) const { return root_ + relative; }
    // Removes the temporaries from placed_ on, shows the one failure message and returns false, so
    // callers can write "return fail(...)". Files already renamed stay in place.
    bool fail(const std::string& file, const std::string& reason) {
        for (size_t i = placed_; i < planned_.size(); ++i) ::unlink(planned_[i].part.c_str());
        say(failureMessage(file, reason));
        return false;
    }
    bool writeTemporaries();
    // Renames the temporaries of the rows up to and including the one whose target is
    // Last in the table (all that are left when Last is empty).
    bool placeUpTo(const std::string& last);
    bool moveFile(const std::string& from, const std::string& toFolder);
    void removeRootFiles(const std::function<bool(const std::string&)>& which);
    std::vector<std::string> rootFiles() const;
    bool makeLinks();
};

bool Installer::writeTemporaries() {
    // Asked once, before any file is placed or moved, so the answer describes the folder as the
    // run found it.
    const bool systemPresent = present(at("sysdata/cwSys.mdb")) || present(at("cwSys.mdb"));
    std::vector<Planned> wanted;
    for (size_t i = 0; i < table_.size(); ++i) {
        const PayloadRow& row = table_[i];
        const std::string target = at(row.target);
        if (row.rule == WriteRule::Absent && present(target)) continue;
        if (row.rule == WriteRule::System && systemPresent) continue;
        wanted.push_back({&row, i, target, target + kPartSuffix});
    }
    // Only files whose temporaries have been written are planned, so a failure removes
    // exactly those.
    for (const Planned& p : wanted) {
        QByteArray bytes;
        std::string reason;
        // A temporary a killed run left behind; a folder in its place makes the write fail.
        struct stat st {};
        // lstat and unlink act on a link itself, not on what it points to.
        if (::lstat(p.part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(p.part.c_str());
        // The bytes are read even for a file that may turn out unchanged, because the comparison
        // below needs them. A missing payload file thus stops the run before the first rename.
        if (!source_.read(*p.row, bytes, reason)) return fail(p.target, reason);
        const mode_t mode = isProgram(*p.row) ? 0755 : 0644;
        // An unchanged file gets no temporary and no place in planned_, so placeUpTo passes over
        // its row.
        if (p.row->rule == WriteRule::Always && holdsExactly(p.target, bytes, mode)) continue;
        reason = writeSynced(p.part, bytes, mode);
        if (!reason.empty()) return fail(p.target, reason);
        planned_.push_back(p);
    }
    return true;
}

// Goes on from placed_, so the calls must name rows in rising table order. If Last is at index 5,
// end becomes 6 and the planned rows with index 0 to 5 are renamed, even when row 5 itself was not
// planned. A name that the table lacks leaves end at the table's size, which places everything.
bool Installer::placeUpTo(const std::string& last) {
    // The rows up to Last in the table's order, whether or not Last itself is written.
    size_t end = table_.size();
    for (size_t i = 0; i < table_.size() && !last.empty(); ++i)
        if (table_[i].target == last) end = i + 1;
    for (; placed_ < planned_.size() && planned_[placed_].index < end; ++placed_) {
        const Planned& p = planned_[placed_];
        if (p.row->rule == WriteRule::Always) {
            // rename swaps the file in one step. On failure placed_ has not advanced yet, so
            // fail() removes this temporary too.
            if (::rename(p.part.c_str(), p.target.c_str()) != 0) {
                const int e = errno;
                return fail(p.target, std::strerror(e));
            }
        } else {
            // Moves made since the plan may have put the user's own copy there.
            const int rc = winapi::renameNoReplace(p.part, p.target);
            if (rc == EEXIST) ::unlink(p.part.c_str());
            if (rc != 0 && rc != EEXIST) return fail(p.target, std::strerror(rc));
        }
    }
    return true;
}

// Returns a sorted copy of the names rather than a live iterator, because the callers delete and
// move files while they loop. Folders, and links to folders, are left out.
std::vector<std::string> Installer::rootFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root_, ec)) {
        if (entry.is_directory(ec)) continue;
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// When the destination already has that name, the file stays in the root and the move still counts
// as done; a later step of run() may then take it into 其他/.
bool Installer::moveFile(const std::string& from, const std::string& toFolder) {
    const std::string name = fs::path(from).filename().string();
    const int rc = winapi::renameNoReplace(from, at(toFolder) + name);
    if (rc == 0 || rc == EEXIST) return true;  // an existing file there stays; so does ours
    return fail(from, std::strerror(rc));
}

// A file that cannot be deleted is just logged and the installation goes on, since the new copy is
// already in its own folder.
void Installer::removeRootFiles(const std::function<bool(const std::string&)>& which) {
    for (const std::string& name : rootFiles()) {
        if (!which(name)) continue;
        if (::unlink(at(name).c_str()) != 0)
            LogPassedOver(lcFiles(),
                          "an outdated copy stays: " + at(name) + ": " + std::strerror(errno));
    }
}

// Runs after the last rename, so fail() has no temporaries left to remove here and only reports
// the link.
bool Installer::makeLinks() {
    const std::string desktop = SpecialFolderPath(1);
    const std::string menu = SpecialFolderPath(3);
    struct Link {
        std::string folder, file, target;
    };
    const Link links[] = {
        {desktop, "Korvel财务.desktop", at("Zanfeld")},
        {desktop, "Korvel财务软件操作流程.desktop", at("其他/quenbrook.html")},
        {menu, "Korvel财务.desktop", at("Zanfeld")},
    };
    for (const Link& link : links) {
        const std::string file = link.folder + "/" + link.file;
        std::error_code ec;
        fs::create_directories(link.folder, ec);
        std::string reason;
        if (ec) return fail(file, ec.message());
        if (!CreateShellLink(link.target, file, &reason)) return fail(file, reason);
    }
    return true;
}

// The order of the steps carries the rules: folders, then temporaries, then renames mixed with
// moves, then links, then the success message. An old file leaves the root before a shipped one
// that could collide with it is placed.
bool Installer::run() {
    // Whether the folder held an installation before this run: only then are odd files of
    // its root the old installation's and tidied into 其他/.
    const bool wasInstallation = present(at("cw.ini")) || present(at("Zanfeld")) ||
                                 present(at("cwSys.mdb")) || present(at("sysdata/cwSys.mdb"));
    bool made = true;
    // makeFolder stands left of &&, so each folder is tried even after one has failed. The empty
    // name comes first and makes the root itself.
    for (const char* sub : {"", "sysdata", "报表", "快捷报表", "其他"})
        made = makeFolder(at(sub)) && made;
    if (!made) {
        messageSink().show("信息",
                           "文件夹无法建立！\r\r系统没有被安装。\r\r"
                           "请检查您所输入或选择的文件夹是否正确。",
                           MsgButtons::Ok);
        return false;
    }
    if (!writeTemporaries()) return false;
    // Makes the temporaries' names durable before the first rename.
    for (const char* sub : {"", "sysdata", "其他", "快捷报表"}) syncFolder(at(sub));

    // If the root held the old cwSys.mdb, the system row was never planned, so its place in
    // sysdata/ is free for the move below.
    if (!placeUpTo("sysdata/cwSys.mdb")) return false;
    // An old one-folder installation's system database: into sysdata/ unless one is there
    // already, which then stays; the root's copy is kept in 其他/.
    if (present(at("cwSys.mdb"))) {
        const std::string to = present(at("sysdata/cwSys.mdb")) ? "其他/" : "sysdata/";
        if (!moveFile(at("cwSys.mdb"), to)) return false;
    }
    if (!placeUpTo("sysdata/cwWrk.mdb")) return false;
    // Done before the cw*.mdb move below, whose pattern also fits the root's cwFrm.mdb and
    // cwWrk.mdb and would treat them as account sets.
    removeRootFiles([](const std::string& n) {
        const std::string l = lowerAscii(n);
        return l == "quenbrook.chm" || l == "quenbrook.doc" || l == "quenbrook.html" ||
               l == "cwfrm.mdb" || l == "cwwrk.mdb";
    });
    // The templates: every row up to the first one written only when absent.
    std::string lastTemplate;
    // The last sysdata/ row with rule Always ends this stage; rows of other rules before it are
    // placed along with it. The check for an empty name matters because placeUpTo takes empty as
    // "everything".
    for (const PayloadRow& row : table_)
        if (row.target.rfind("sysdata/", 0) == 0 && row.rule == WriteRule::Always)
            lastTemplate = row.target;
    if (!lastTemplate.empty() && !placeUpTo(lastTemplate)) return false;
    removeRootFiles([](const std::string& n) { return matches(n, "bbdy_zd", {".xls", ".xlsx"}); });

    struct Kind {
        const char* prefix;
        std::initializer_list<const char*> endings;
        const char* folder;
    };
    // The patterns do not overlap: "报表定义_" does not begin with "报表_". The user's quick reports
    // move before the final placeUpTo, so a shipped one of the same name finds them there and
    // gives way.
    const Kind kinds[] = {
        {"cw", {".mdb"}, "sysdata/"},
        {"cw", {".ldb"}, "sysdata/"},
        {"报表定义_", {".xls", ".xlsx"}, "sysdata/"},
        {"报表_", {".xls", ".xlsx"}, "报表/"},
        {"快捷表_", {".xls", ".xlsx"}, "快捷报表/"},
    };
    for (const Kind& kind : kinds)
        for (const std::string& name : rootFiles())
            if (matches(name, kind.prefix, kind.endings) && !moveFile(at(name), kind.folder))
                return false;
    if (wasInstallation) {
        // The loop below deletes each root name with this ending, so rows that target the root
        // need to be placed by the earlier stages.
        const std::string part = kPartSuffix;
        const std::string iniLock = fs::path(IniWriteLockPath(at("cw.ini"))).filename().string();
        for (const std::string& name : rootFiles()) {
            // The program's own files stay beside it, the lock files it keeps there too
            // (they are no odd files of an old installation).
            if (name == "cw.ini" || name == "Zanfeld" || name == HowToFileName ||
                name == RunningLockName || name == iniLock)
                continue;
            // A temporary of a run that was killed before it renamed it.
            if (name.size() > part.size() &&
                name.compare(name.size() - part.size(), part.size(), part) == 0) {
                ::unlink(at(name).c_str());
                continue;
            }
            if (!moveFile(at(name), "其他/")) return false;
        }
    }
    // The remaining rows, placed after the moves so that a file the user already had keeps its
    // name.
    if (!placeUpTo({})) return false;
    if (mode_ == SetupMode::Install && !makeLinks()) return false;
    say(mode_ == SetupMode::Install ? InstallSuccessMessage(root_) : UpgradeSuccessMessage(root_));
    return true;
}

}  // namespace

// Parsed on the first call and kept for the program's life. A table that does not parse is logged
// and comes back empty.
const std::vector<PayloadRow>& PayloadTable() {
    static const std::vector<PayloadRow> rows = [] {
        std::vector<PayloadRow> parsed;
        std::string error;
        if (!ParsePayloadTable(PayloadTableText(), parsed, &error))
            qCCritical(lcFiles).noquote() << "the payload table:" << QString::fromStdString(error);
        return parsed;
    }();
    return rows;
}

// Five tab-separated fields: type, name, target, rule, source. Blank lines and lines starting with
// '#' are skipped but still counted for the error text.
bool ParsePayloadTable(const std::string& text, std::vector<PayloadRow>& rows, std::string* error) {
    rows.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        size_t from = 0;
        // Keeps empty fields: "EXE", two tabs and "x" give "EXE", "" and "x", so a missing name is
        // noticed instead of shifting the later fields.
        for (;;) {
            const size_t tab = line.find('\t', from);
            fields.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        PayloadRow row;
        // The target may not be absolute or contain ".." anywhere, so a row names a path below the
        // root; a name such as "a..b" is refused as well.
        const bool fits = fields.size() == 5 && !fields[0].empty() && !fields[1].empty() &&
                          !fields[2].empty() && fields[2][0] != '/' &&
                          fields[2].find("..") == std::string::npos && !fields[4].empty();
        if (fits) {
            row = {fields[0], fields[1], fields[2], WriteRule::Always, fields[4]};
            if (fields[3] == "absent")
                row.rule = WriteRule::Absent;
            else if (fields[3] == "system")
                row.rule = WriteRule::System;
            else if (fields[3] != "always")
                row.type.clear();
        }
        // An empty type doubles as the mark of an unknown rule word; it cannot be confused with a
        // real one, as fits already requires a type. The rows are cleared, so a caller never gets
        // half a table.
        if (!fits || row.type.empty()) {
            if (error) *error = "line " + std::to_string(number) + ": " + line;
            rows.clear();
            return false;
        }
        rows.push_back(row);
    }
    return true;
}

// Walks the folder lists instead of opening the path directly, because resource paths are
// case-sensitive and the table's spelling may differ. If the match cannot be opened, the search
// goes on with the next folder and ends in the "missing" reason.
bool ResourcePayload::read(const PayloadRow& row, QByteArray& bytes, std::string& reason) const {
    const QString type = QString::fromStdString(row.type);
    const QString wanted = QString::fromStdString(row.name);
    for (const QString& folder : QDir(QStringLiteral(":/")).entryList(QDir::Dirs)) {
        if (folder.compare(type, Qt::CaseInsensitive) != 0) continue;
        for (const QString& entry : QDir(QStringLiteral(":/") + folder).entryList(QDir::Files)) {
            if (entry.compare(wanted, Qt::CaseInsensitive) != 0) continue;
            QFile file(QStringLiteral(":/") + folder + QLatin1Char('/') + entry);
            if (!file.open(QIODevice::ReadOnly)) break;
            bytes = file.readAll();
            return true;
        }
    }
    reason = "安装程序中缺少 " + row.type + "/" + row.name;
    return false;
}

bool FolderPayload::read(const PayloadRow& row, QByteArray& bytes, std::string& reason) const {
    QFile file(QString::fromStdString(root_ + "/" + row.source));
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString().toStdString();
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool SaveResourceToFile(const std::string& type, const std::string& name, const std::string& file) {
    // Only type, name and target matter here; the type also decides whether the file becomes
    // executable.
    const PayloadRow row{type, name, file, WriteRule::Always, {}};
    QByteArray bytes;
    std::string reason;
    if (!ResourcePayload().read(row, bytes, reason)) return false;
    // The same steps as an installation's for a single file: drop a stale temporary, write and
    // sync, rename. Each failure after writing has begun leaves no temporary behind.
    const std::string part = file + kPartSuffix;
    ::unlink(part.c_str());
    if (!writeSynced(part, bytes, isProgram(row) ? 0755 : 0644).empty()) return false;
    if (::rename(part.c_str(), file.c_str()) == 0) return true;
    ::unlink(part.c_str());
    return false;
}

bool InstallProgramFiles(const std::string& root, SetupMode mode, const PayloadSource& source) {
    return InstallProgramFiles(root, mode, source, PayloadTable());
}

bool InstallProgramFiles(const std::string& root, SetupMode mode, const PayloadSource& source,
                         const std::vector<PayloadRow>& table) {
    // The Installer lives just for this expression, so its references to source and table remain
    // valid throughout.
    return Installer(root, mode, source, table).run();
}

std::string InstallSuccessMessage(const std::string& root) {
    return "恭喜您！安装成功！\r\r●运行方法：双击电脑桌面的“Korvel财务”图标，或\r\r"
           "　直接运行文件夹 " +
           root + " 中的 Zanfeld \r\r●使用方法：请参见电脑桌面的“Korvel财务软件操作流程”";
}

// Names the folder but no desktop icon, since an upgrade makes no links.
std::string UpgradeSuccessMessage(const std::string& root) {
    return "恭喜您！升级成功！\r\r●运行方法：\r\r　直接运行文件夹 " + root + " 中的 Zanfeld ";
}
