#include "monthend/periodend/StagedReports.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "core/MyDBUtils.h"
#include "core/MyPubStatus.h"
#include "platform/base/Log.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/db/UseLock.h"

namespace fs = std::filesystem;

namespace {

const char* const kTable = "qmReportGL";
const char* const kStagedHead = ".期末-";
const char* const kReportHead = "报表_帐套";
constexpr size_t kTokenLength = 8;

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

std::string token() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string out;
    for (size_t i = 0; i < kTokenLength; ++i) out += kLetters[pick(random)];
    return out;
}

bool startsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

// The report a staged name stands for; empty for any other name.
std::string reportOfStaged(const std::string& staged) {
    const std::string head = kStagedHead;
    if (!startsWith(staged, head) || staged.size() <= head.size() + kTokenLength + 1 ||
        staged[head.size() + kTokenLength] != '-')
        return {};
    const std::string report = staged.substr(head.size() + kTokenLength + 1);
    return startsWith(report, kReportHead) ? report : std::string();
}

// The set a report name belongs to ("报表_帐套<id>_…"); 0 for any other name.
int64_t setOfReport(const std::string& report) {
    const std::string head = kReportHead;
    if (!startsWith(report, head)) return 0;
    int64_t id = 0;
    size_t i = head.size();
    for (; i < report.size() && i < head.size() + 9 && report[i] >= '0' && report[i] <= '9'; ++i)
        id = id * 10 + (report[i] - '0');
    return i < report.size() && report[i] == '_' ? id : 0;
}

// A plain name of the report folder: no folder part, nothing that leaves it.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The folder's entries on the disk, so a rename or removal outlives a power cut.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0) LogPassedOver(lcFiles(), "the folder " + folder + " is not synced");
    ::close(fd);
}

bool tableExists(const db::Database& sys) {
    return !sys.scalar("select name from sqlite_master where type = 'table' and name = ?",
                       {std::string(kTable)})
                .isNull();
}

// What a record asks: the staged file takes the report's name, or (no staged file named)
// the report goes. A staged file that is gone took its name already. Inside the caller's
// transaction on cwSys.mdb; the record goes with it.
bool carryOut(const db::Database& sys, int64_t id, const std::string& report,
              const std::string& staged) {
    const std::string folder = ReportDir;
    bool done = true;
    std::error_code ec;
    if (plainName(report)) {
        if (staged.empty()) {
            if (fs::exists(folder + report, ec)) done = db::Database::removeFile(folder + report);
        } else if (plainName(staged) && fs::exists(folder + staged, ec)) {
            done = db::Database::renameFile(folder + staged, folder + report);
        }
        if (done) syncFolder(folder);
    }
    if (done) sys.exec("delete from " + std::string(kTable) + " where id = ?", {id});
    return done;
}

}  // namespace

StagedMonthReport::StagedMonthReport(int64_t setId, std::string report)
    : setId_(setId), report_(std::move(report)) {
    staged_ = (fs::path(report_).parent_path() /
               (std::string(kStagedHead) + token() + "-" + fileName(report_)))
                  .string();
}

StagedMonthReport::~StagedMonthReport() {
    if (published_) return;
    std::error_code ec;
    if (fs::exists(staged_, ec) && !db::Database::removeFile(staged_))
        LogPassedOver(lcFiles(), "'" + staged_ + "' of a month rolled back stays");
}

void StagedMonthReport::Record(const db::Database& set, const std::string& systemSchema) {
    if (change_ == Change::None) return;
    const std::string table = db::quoteName(systemSchema) + "." + kTable;
    set.exec("CREATE TABLE IF NOT EXISTS " + table +
             " (id INTEGER PRIMARY KEY AUTOINCREMENT, ztID INTEGER, report TEXT, staged TEXT)");
    // A record of an earlier run of this month that was never finished gives way: this
    // run's report is the month's now.
    set.exec("delete from " + table + " where ztID = ? and report = ?",
             {setId_, fileName(report_)});
    set.exec("insert into " + table + " (ztID, report, staged) values (?, ?, ?)",
             {setId_, fileName(report_),
              change_ == Change::Replace ? fileName(staged_) : std::string()});
    recordId_ = set.lastInsertId();
}

bool StagedMonthReport::Publish(PeriodEndOutput& Form) {
    if (change_ == Change::None) return true;
    published_ = true;
    try {
        const db::Database sys(ResolveDbPath("cwSys.mdb"));
        // Held for writing while the file moves: another run of this month commits only
        // before or after, and a record it replaced is no longer this run's to carry out.
        db::Transaction hold(sys);
        const bool ours =
            !sys.scalar("select id from " + std::string(kTable) + " where id = ?", {recordId_})
                 .isNull();
        if (!ours) {
            std::error_code ec;
            if (fs::exists(staged_, ec)) db::Database::removeFile(staged_);
            hold.commit();
            return true;
        }
        const std::string staged = change_ == Change::Replace ? fileName(staged_) : std::string();
        if (carryOut(sys, recordId_, fileName(report_), staged)) {
            hold.commit();
            return true;
        }
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(),
                      "the report " + report_ + " is put in place at the next start: " + e.what());
    }
    Form.LogLine("　▲错误：报表文件[" + report_ + "]没有能够放到位，");
    Form.LogLine("　　下次启动本软件时将自动补上。");
    return false;
}

int SettlePeriodEndReports() {
    // The staged files in the report folder, by set.
    std::map<int64_t, std::vector<std::string>> stagedOf;
    std::error_code ec;
    for (fs::directory_iterator it(ReportDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_symlink(kind) || !it->is_regular_file(kind)) continue;
        const std::string name = it->path().filename().string();
        if (const int64_t id = setOfReport(reportOfStaged(name))) stagedOf[id].push_back(name);
    }
    const std::string sysPath = ResolveDbPath("cwSys.mdb");
    if (!fs::is_regular_file(sysPath, ec)) return 0;
    int settled = 0;
    try {
        const db::Database sys(sysPath);
        struct Record {
            int64_t id;
            std::string report, staged;
        };
        std::map<int64_t, std::vector<Record>> recordsOf;
        if (tableExists(sys)) {
            auto rs = sys.query("select id, ztID, report, staged from " + std::string(kTable) +
                                " order by id");
            for (rs->First(); !rs->Eof(); rs->Next()) {
                recordsOf[rs->FieldByName("ztID").AsInteger()].push_back(
                    {rs->FieldByName("id").AsInteger(), rs->AsString("report"),
                     rs->AsString("staged")});
            }
        }
        if (stagedOf.empty() && recordsOf.empty()) return 0;
        std::set<int64_t> sets;
        for (const auto& [id, names] : stagedOf) sets.insert(id);
        for (const auto& [id, records] : recordsOf) sets.insert(id);
        for (const int64_t id : sets) {
            // A set some process holds may be in the middle of a period end of its own.
            auto row = sys.query("select dbname from ztGL where id = ?", {id});
            const bool gone = row->Eof();
            std::optional<db::ExclusiveUse> only;
            if (!gone && !row->AsString("dbname").empty()) {
                only.emplace(ResolveDbPath(row->AsString("dbname")));
                if (!only->held()) continue;
            }
            db::Transaction hold(sys);
            std::set<std::string> recorded;
            for (const Record& r : recordsOf[id]) {
                // The report of a set deleted since is nobody's to put in place.
                if (gone) {
                    sys.exec("delete from " + std::string(kTable) + " where id = ?", {r.id});
                    ++settled;
                    continue;
                }
                recorded.insert(r.staged);
                if (carryOut(sys, r.id, r.report, r.staged)) ++settled;
            }
            for (const std::string& name : stagedOf[id]) {
                if (recorded.count(name) || !fs::exists(ReportDir + name, ec)) continue;
                // Staged by a run killed before its commit: the month stayed open.
                if (db::Database::removeFile(ReportDir + name)) ++settled;
            }
            hold.commit();
        }
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(), std::string("month reports left as they are: ") + e.what());
    }
    if (settled > 0)
        qCInfo(lcFiles).noquote() << "month reports of killed period ends settled:" << settled;
    return settled;
}
