#include "core/LeftoverFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyWinAPI.h"
#include "platform/base/Log.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/winapi/OwnedFolder.h"

namespace fs = std::filesystem;

const char* const NewSetFileSuffix = ".new";

namespace {

bool startsWith(const std::string& s, const std::string& head) {
    return s.size() >= head.size() && s.compare(0, head.size(), head) == 0;
}
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// ".~" + a name + "." + the six letters or digits mkstemp puts in; for Of, only that name.
bool isHiddenCopy(const std::string& entry, const std::string& of = {}) {
    if (!startsWith(entry, ".~") || startsWith(entry, ".~lock.") || entry.size() < 10) return false;
    const size_t dot = entry.size() - 7;
    if (entry[dot] != '.') return false;
    for (size_t i = dot + 1; i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return of.empty() || entry.substr(2, dot - 2) == of;
}

bool isDatabaseScratch(const std::string& entry) {
    return entry == "cwTmp.mdb" || entry == "cwTmp.mdb-journal" || endsWith(entry, ".mdb.bak") ||
           endsWith(entry, ".mdb.bak-journal");
}

class Sweep {
public:
    explicit Sweep(std::chrono::seconds minimumAge)
        : newest_(fs::file_time_type::clock::now() - minimumAge) {}

    // Removes Path (a folder with all it holds) when it is old enough.
    void remove(const fs::path& path) {
        std::error_code ec;
        const auto written = fs::last_write_time(path, ec);
        if (ec || written > newest_) return;
        fs::remove_all(path, ec);
        if (ec) {
            LogPassedOver(lcFiles(), "leftover '" + path.string() + "' stays: " + ec.message());
            return;
        }
        qCInfo(lcFiles).noquote() << "removed leftover" << QString::fromStdString(path.string());
        ++removed_;
    }
    int removed() const { return removed_; }

private:
    fs::file_time_type newest_;
    int removed_ = 0;
};

template <class Keep>
void sweepFolder(Sweep& sweep, const std::string& folder, Keep&& isLeftover) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
        if (isLeftover(name)) sweep.remove(it->path());
    }
}

// The digits at Pos up to End of Name as an id; 0 when they are none or too many.
int64_t idAt(const std::string& name, size_t pos, size_t end) {
    if (end <= pos || end - pos > 9) return 0;
    int64_t id = 0;
    for (size_t i = pos; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        id = id * 10 + (name[i] - '0');
    }
    return id;
}

// The set a file of a set belongs to by its name; 0 for any other name.
int64_t setIdOfFile(const std::string& name) {
    const std::string lower = gbk::asciiLower(name);
    if (startsWith(lower, "cw") && endsWith(lower, ".mdb")) return idAt(lower, 2, lower.size() - 4);
    const bool workbook = endsWith(lower, ".xlsx") || endsWith(lower, ".xls");
    if (!workbook) return 0;
    const size_t dot = lower.rfind('.');
    for (const std::string head : {"报表定义_帐套", "报表_帐套"}) {
        if (!startsWith(name, head)) continue;
        if (head == "报表定义_帐套") return idAt(name, head.size(), dot);
        const size_t bar = name.find('_', head.size());
        return bar == std::string::npos ? 0 : idAt(name, head.size(), bar);
    }
    return 0;
}

struct StagedFile {
    fs::path staged, target;
    int64_t id;
};

std::vector<StagedFile> stagedFilesIn(const std::string& folder) {
    std::vector<StagedFile> out;
    const std::string suffix = NewSetFileSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (it->is_symlink(kind) || !it->is_regular_file(kind) || !endsWith(name, suffix)) continue;
        const std::string target = name.substr(0, name.size() - suffix.size());
        if (const int64_t id = setIdOfFile(target))
            out.push_back({it->path(), it->path().parent_path() / target, id});
    }
    return out;
}

}  // namespace

int SettleNewSetFiles(const std::string& sysData, const std::string& reports) {
    std::vector<StagedFile> staged = stagedFilesIn(sysData);
    if (!reports.empty() && WithSlash(reports) != WithSlash(sysData))
        for (StagedFile& f : stagedFilesIn(reports)) staged.push_back(std::move(f));
    const std::string sysPath = WithSlash(sysData) + "cwSys.mdb";
    std::error_code ec;
    if (staged.empty() || !fs::is_regular_file(sysPath, ec)) return 0;
    int settled = 0;
    try {
        const db::Database sys(sysPath);
        // Writes nothing; it only keeps every other process from making a set meanwhile.
        db::Transaction hold(sys);
        std::set<int64_t> ids;
        auto rows = sys.query("select id from ztGL");
        for (rows->First(); !rows->Eof(); rows->Next()) ids.insert((*rows)["id"].asInteger());
        for (const StagedFile& f : staged) {
            if (ids.count(f.id)) {
                // A set whose row was committed before the kill: its file takes its name.
                if (db::Database::renameNew(f.staged.string(), f.target.string())) {
                    qCInfo(lcFiles).noquote() << "file of a new set put in place:"
                                              << QString::fromStdString(f.target.string());
                    ++settled;
                } else {
                    LogPassedOver(lcFiles(), "'" + f.staged.string() + "' stays: '" +
                                                 f.target.string() + "' cannot take its name");
                }
            } else if (db::Database::removeFile(f.staged.string())) {
                fs::remove(f.staged.string() + "-journal", ec);
                qCInfo(lcFiles).noquote() << "file of a set never made removed:"
                                          << QString::fromStdString(f.staged.string());
                ++settled;
            } else {
                LogPassedOver(lcFiles(), "'" + f.staged.string() + "' cannot be removed");
            }
        }
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(), std::string("files of new sets left as they are: ") + e.what());
    }
    return settled;
}

int RemoveLeftoverFiles(const std::vector<std::string>& folders, const std::string& sysData,
                        const std::string& tempFolder, std::chrono::seconds minimumAge) {
    Sweep sweep(minimumAge);
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        if (folder.empty() || !seen.insert(WithSlash(folder)).second) continue;
        const bool databases = WithSlash(folder) == WithSlash(sysData);
        sweepFolder(sweep, folder, [databases](const std::string& name) {
            return isHiddenCopy(name) || endsWith(name, ".korvel-tmp.xlsx") ||
                   (databases && isDatabaseScratch(name));
        });
    }
    // A database replaced through its link was staged beside the file the link leads to.
    std::error_code ec;
    if (!sysData.empty())
        for (fs::directory_iterator it(sysData, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind;
            if (!it->is_symlink(kind)) continue;
            const fs::path target = fs::weakly_canonical(it->path(), kind);
            if (kind || seen.count(WithSlash(target.parent_path().string()))) continue;
            const std::string file = target.filename().string();
            sweepFolder(sweep, target.parent_path().string(),
                        [&file](const std::string& name) { return isHiddenCopy(name, file); });
        }
    // Conversion and viewing folders of this user; another user's are not ours to judge. A
    // folder whose maker still holds it stays however old it is (a workbook shown for
    // viewing stays open as long as the user likes); one whose maker is gone goes at once.
    // A folder that does not tell (an older version's) goes by its age: a conversion ends
    // within its two-minute limit, so one written in the last ten minutes may belong to one
    // still running in another program and goes at a later start.
    Sweep makerGone(std::chrono::seconds(0));
    Sweep tempSweep(std::max(minimumAge, std::chrono::seconds(std::chrono::minutes(10))));
    if (!tempFolder.empty())
        for (fs::directory_iterator it(tempFolder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code kind;
            if (it->is_symlink(kind) || !it->is_directory(kind)) continue;
            if (!startsWith(name, "korvel-convert-") && !startsWith(name, "korvel-view-")) continue;
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
            switch (winapi::makerOfFolder(it->path().string())) {
                case winapi::FolderMaker::Running:
                    break;
                case winapi::FolderMaker::Gone:
                    makerGone.remove(it->path());
                    break;
                case winapi::FolderMaker::Unknown:
                    tempSweep.remove(it->path());
                    break;
            }
        }
    return sweep.removed() + makerGone.removed() + tempSweep.removed();
}

int RemoveLeftoversAtStart() {
    const int settled = SettleNewSetFiles(SysDataDir, ReportDir);
    // Logins on one machine share an installation: a copy of another user, or one started
    // under another program name, writes its scratch here too. Every copy holds the run
    // lock of the program's folder, which tells them all; this start takes its own later.
    const bool another = AnotherCopyRunsIn(ExeDir);
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return settled +
           RemoveLeftoverFiles({DataRootDir, SysDataDir, ReportDir, QuickReportDir, OtherDir},
                               SysDataDir, ec ? std::string() : temp.string(),
                               another ? std::chrono::hours(24) : std::chrono::seconds(0));
}
