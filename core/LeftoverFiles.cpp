#include "core/LeftoverFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "platform/base/Log.h"
#include "platform/winapi/Process.h"

namespace fs = std::filesystem;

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

}  // namespace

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
    // conversion ends within its two-minute limit, so a folder written in the last ten
    // minutes may belong to one still running in another program: it goes at a later start.
    Sweep tempSweep(std::max(minimumAge, std::chrono::seconds(std::chrono::minutes(10))));
    if (!tempFolder.empty())
        for (fs::directory_iterator it(tempFolder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code kind;
            if (it->is_symlink(kind) || !it->is_directory(kind)) continue;
            if (!startsWith(name, "korvel-convert-") && !startsWith(name, "korvel-view-")) continue;
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::getuid()) continue;
            tempSweep.remove(it->path());
        }
    return sweep.removed() + tempSweep.removed();
}

int RemoveLeftoversAtStart() {
    bool another = false;
    for (const winapi::ProcessEntry& p : winapi::listProcesses())
        if (p.pid != ::getpid() && p.uid == ::getuid() &&
            winapi::programNameMatches("Zanfeld", p.exeName))
            another = true;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return RemoveLeftoverFiles({DataRootDir, SysDataDir, ReportDir, QuickReportDir, OtherDir},
                               SysDataDir, ec ? std::string() : temp.string(),
                               another ? std::chrono::hours(24) : std::chrono::seconds(0));
}
