/*
 * Takes account sets over from another installation's folder into this one, the whole batch or
 * nothing. LocateOtherInstallation settles the root and the data folder, ReadOtherAccountSets
 * reads the other registry from a private copy, and ReceiveAccountSets works with what those two
 * gave. It first checks names and collects files without writing, then goes set by set inside one
 * registry transaction: row, new id, staged database, staged workbooks. The staged files get their
 * own names after the commit; the quick reports and the database upgrade come last.
 */
#include "accountsets/AccountSetReceive.h"

#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/NewSetFiles.h"
#include "core/IniKeys.h"
#include "core/MyDBUpgrade.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyStrUtils.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

const char* const ThisInstallationMessage = "不能从当前的Korvel系统中接收！";
const char* const OtherDataWrongMessage = "另一Korvel系统的数据不正确，无法接收！";

namespace {

// A refusal found before anything is written; the message says why.
struct Refusal {
    // Not derived from std::exception, so it needs the catch of its own in ReceiveAccountSets,
    // where the message is shown as it stands.
    std::string message;
};

fs::path canonical(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // rest; when it fails, the path is only tidied as text.
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    return ec ? fs::path(path).lexically_normal() : p;
}

bool samePlace(const std::string& a, const std::string& b) {
    return canonical(WithSlash(a)) == canonical(WithSlash(b));
}

// Whether Path, links resolved, lies below the folder Root (links resolved too).
bool insideFolder(const std::string& path, const std::string& root) {
    const fs::path p = canonical(path);
    const fs::path r = canonical(WithSlash(root));
    std::string base = r.string();
    // The closing slash keeps a sibling out: with root "/a/old", "/a/old2/x" does not begin with
    // "/a/old/". The root itself does not count as inside either.
    if (base.empty() || base.back() != '/') base += '/';
    return p.string().rfind(base, 0) == 0;
}

bool isWorkbookName(const std::string& name) {
    return EndsWithNoCase(name, ".xlsx") || EndsWithNoCase(name, ".xls");
}

bool regularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

// A positive whole number of at most 18 digits, as text; nothing for any other value.
std::optional<std::string> foreignId(const db::Value& v) {
    std::string text = gbk::trim(v.asString());
    // A whole Real is rewritten without its decimals, 12.0 as "12"; 12.5 differs from its integer
    // part and gives nothing.
    if (v.type() == db::Value::Type::Real) {
        const double d = v.asFloat();
        if (d != double(int64_t(d))) return std::nullopt;
        text = std::to_string(int64_t(d));
    }
    // A leading 0 is refused, since the text goes unchanged into the workbook names planOf looks
    // for; "007" and "0" both give nothing.
    if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return text;
}

// "cw" + digits + ".mdb" (letters in any case); nothing else names a set's database.
bool plainDbName(const std::string& name) {
    // Seven is "cw", one digit and ".mdb", so the loop below has at least one character to test.
    // "CW12.MDB" passes; "cw1a.mdb" and a name with a folder in it do not.
    if (name.size() < 7 || gbk::asciiLower(name.substr(0, 2)) != "cw" ||
        !EndsWithNoCase(name, ".mdb"))
        return false;
    for (size_t i = 2; i < name.size() - 4; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

const db::Value* columnOf(const OtherAccountSet& set, std::string_view name) {
    // The pointer leads into the set and lives no longer than it does; a missing column gives
    // nullptr, which differs from a column holding Null.
    for (const auto& [column, value] : set.columns)
        if (gbk::equalNoCase(column, name)) return &value;
    return nullptr;
}

std::string wrongData(const std::string& why) {
    return std::string(OtherDataWrongMessage) + "\n\n" + why;
}

// The files of one set to receive, as found in the other installation.
struct Plan {
    // Points into the caller's vector of chosen sets, which must stay unchanged while the plans
    // are in use.
    const OtherAccountSet* set = nullptr;
    std::string oldId;
    std::string database;
    std::string definition;            // empty when it has none
    std::vector<std::string> monthly;  // its monthly report workbooks
};

// Only reads. ReceiveAccountSets makes the plans of all chosen sets before its first insert, so
// one faulty set refuses the batch with nothing written.
Plan planOf(const OtherInstallation& other, const OtherAccountSet& set) {
    Plan plan;
    plan.set = &set;
    const db::Value* id = columnOf(set, "id");
    const std::optional<std::string> oldId = id ? foreignId(*id) : std::nullopt;
    if (!oldId)
        throw Refusal{
            wrongData("账套【" + set.mc + "】的编号“" + (id ? id->asString() : "") + "”不正确。")};
    plan.oldId = *oldId;
    const db::Value* dbname = columnOf(set, "dbname");
    const std::string name = dbname ? gbk::trim(dbname->asString()) : std::string();
    if (!plainDbName(name))
        throw Refusal{wrongData("账套【" + set.mc + "】的数据库文件名“" + name + "”不正确。")};
    const std::string found = FindInFolderNoCase(other.dataDir, name);
    if (found.empty() || !regularFile(found))
        throw Refusal{"所要接收的账套：【" + set.mc + "】所对应的数据库文件：" + other.dataDir +
                      name + "不存在，无法接收！"};
    // A link may make a file found in the folder lie somewhere else; such a file refuses the whole
    // receipt instead of being skipped.
    auto inside = [&](const std::string& path) {
        if (!insideFolder(path, other.root))
            throw Refusal{wrongData("文件" + path + "不在所选的文件夹中。")};
        return path;
    };
    plan.database = inside(found);

    const std::string definition =
        FindInFolderNoCase(other.dataDir, "报表定义_帐套" + plan.oldId + ".xlsx");
    if (!definition.empty() && regularFile(definition)) plan.definition = inside(definition);

    // Monthly reports: in 报表/ of the installation, or in its root in the old flat layout.
    std::string reports = FindInFolderNoCase(other.root, "报表");
    std::error_code ec;
    reports = !reports.empty() && fs::is_directory(fs::path(reports), ec) ? WithSlash(reports)
                                                                          : other.root;
    // The closing underscore tells ids apart: for oldId 1 the prefix does not match the files of
    // set 12.
    const std::string prefix = "报表_帐套" + plan.oldId + "_";
    // With ec given, a folder that cannot be opened makes an empty loop and no exception, and so
    // no monthly reports.
    for (const auto& entry : fs::directory_iterator(fs::path(reports), ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(prefix, 0) != 0 || !isWorkbookName(file)) continue;
        if (!regularFile(reports + file)) continue;
        plan.monthly.push_back(inside(reports + file));
    }
    std::sort(plan.monthly.begin(), plan.monthly.end());
    return plan;
}

void copyNew(const std::string& from, const std::string& to, NewSetFiles& files) {
    const std::string staged = files.stage(to);
    std::error_code ec;
    if (fs::copy_file(fs::path(from), fs::path(staged), fs::copy_options::none, ec) && !ec) return;
    throw db::Error("the file " + from + " could not be copied to " + to + ": " + ec.message());
}

bool targetThere(const std::string& folder, const std::string& name) {
    return FileExistsNoCase(folder, name);
}

// The row of this installation's ztGL for a received set: every column of ours that the
// other row has, by name in any case, with its value when it is not empty; TID "0" when
// missing or empty; id and the file names are ours.
void insertRow(const db::Database& sys, const std::vector<std::string>& ourColumns,
               const OtherAccountSet& set) {
    std::string columns, marks;
    db::Params values;
    for (const std::string& column : ourColumns) {
        const std::string lower = gbk::asciiLower(column);
        // The database numbers the row, and ReceiveAccountSets fills in bbXls and the final dbname
        // once the id is known.
        if (lower == "id" || lower == "bbxls") continue;
        db::Value value;
        if (lower == "dbname") {
            value = db::Value("tmp.mdb");
        } else {
            const db::Value* other = columnOf(set, column);
            if (other && !other->isNull() && !(other->isText() && other->text().empty()))
                value = *other;
            if (lower == "tid" && value.isNull()) value = db::Value("0");
        }
        // Only this installation's column names reach the SQL text; the other's values are bound.
        // A column without a value is still listed and bound as Null, so a table default would not
        // apply; TID has its "0" set above for that case.
        columns += (columns.empty() ? "" : ", ") + db::quoteName(column);
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(value);
    }
    sys.exec("insert into ztGL (" + columns + ") values (" + marks + ")", values);
}

// The other installation's quick reports that this one lacks; a failure passes them over.
void copyQuickReports(const OtherInstallation& other) {
    // Runs after the sets are in place, so trouble with a quick report cannot undo them.
    const std::string folder = FindInFolderNoCase(other.root, "快捷报表");
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::path(folder), ec)) return;
    const std::string from = WithSlash(folder);
    for (const auto& entry : fs::directory_iterator(fs::path(from), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("快捷表_", 0) != 0 || !isWorkbookName(name)) continue;
        if (!regularFile(from + name) || !insideFolder(from + name, other.root)) {
            LogPassedOver(lcFiles(), "quick report " + from + name + " passed over");
            continue;
        }
        if (FileExistsNoCase(QuickReportDir, name)) continue;
        std::error_code copyError;
        if (!fs::copy_file(fs::path(from + name), fs::path(QuickReportDir + name),
                           fs::copy_options::none, copyError))
            LogPassedOver(lcFiles(), "quick report " + name + ": " + copyError.message());
    }
}

// A private folder for the copy of the other system database; removed by the caller.
std::string privateFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "korvel-receive-XXXXXX").string();
    if (ec) pattern = "/tmp/korvel-receive-XXXXXX";
    // mkdtemp replaces the six X in place, hence the writable data(), and makes the folder with
    // access for its owner alone.
    if (!mkdtemp(pattern.data())) return {};
    return pattern + "/";
}

}  // namespace

// The second parameter is to be used only with the result Found: NoSystem leaves it as it was,
// while the last ThisInstallation return has already filled it.
OtherFolder LocateOtherInstallation(const std::string& chosen, OtherInstallation& found) {
    const std::string p = WithSlash(gbk::trim(chosen));
    if (samePlace(p, DataRootDir)) return OtherFolder::ThisInstallation;
    const std::string flat = FindInFolderNoCase(p, "cwSys.mdb");
    const std::string nested = FindPathNoCase(p, "sysdata/cwSys.mdb");
    if ((flat.empty() || !regularFile(flat)) && (nested.empty() || !regularFile(nested)))
        return OtherFolder::NoSystem;
    // The layout with sysdata wins when both are there: p is then the root.
    if (!nested.empty() && regularFile(nested)) {
        found.root = p;
        found.dataDir = WithSlash(fs::path(nested).parent_path().string());
    } else {
        // p ends in a slash, so parent_path removes just that: "/x/sysdata/" gives "/x/sysdata",
        // whose name matches and whose parent, "/x/" with its slash, becomes the root. Any other
        // folder serves as root and data folder alike.
        const fs::path folder = fs::path(p).parent_path();
        if (gbk::equalNoCase(folder.filename().string(), "sysdata"))
            found.root = WithSlash(folder.parent_path().string());
        else
            found.root = p;
        found.dataDir = p;
    }
    // The first test lets this installation's own sysdata folder through, because the root is not
    // yet known there; here it is caught.
    if (samePlace(found.root, DataRootDir) || samePlace(found.dataDir, SysDataDir))
        return OtherFolder::ThisInstallation;
    return OtherFolder::Found;
}

std::string NoOtherSystemMessage(const std::string& chosen) {
    return "你所选择的另一Korvel系统的文件夹：\n\n" + chosen +
           "\n\n　不正确，无法接收！原因可能有：\n\n●该文件夹里根本没有Korvel财务软件；\n\n"
           "●该文件夹只是Korvel财务软件的子文件夹，\n"
           "　注：必须选择最上层的那个文件夹，如：D:\\Korvel财务　\n"
           "　　　类似　D:\\Korvel财务\\sysdata\n"
           "　　　　　　D:\\Korvel财务\\报表\n"
           "　　　　　　D:\\Korvel财务\\其他\n"
           "　　　　　　等等，都是无效的！";
}

// A read that breaks off half way gives false and an empty list, not the rows read so far; true
// may also come with no sets, when ztGL has no rows.
bool ReadOtherAccountSets(const OtherInstallation& other, std::vector<OtherAccountSet>& sets) {
    sets.clear();
    const std::string system = FindInFolderNoCase(other.dataDir, "cwSys.mdb");
    if (system.empty() || !regularFile(system) || !insideFolder(system, other.root)) {
        LogPassedOver(lcFiles(),
                      "no system database of the other installation in " + other.dataDir);
        return false;
    }
    const std::string folder = privateFolder();
    if (folder.empty()) {
        LogPassedOver(lcFiles(), "no private folder for the other system database");
        return false;
    }
    const std::string copy = folder + "cwSys.mdb";
    bool ok = false;
    try {
        db::Database::copyUntrusted(canonical(system).string(), copy);
        auto q = db::Database(copy).query("select * from ztGL order by mc,id");
        const std::vector<std::string>& names = q->FieldNames();
        for (q->First(); !q->Eof(); q->Next()) {
            OtherAccountSet set;
            for (const std::string& name : names) set.columns.emplace_back(name, (*q)[name]);
            const db::Value* mc = columnOf(set, "mc");
            set.mc = mc ? mc->asString() : std::string();
            sets.push_back(std::move(set));
        }
        ok = true;
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(), std::string("the other system database: ") + e.what());
        sets.clear();
    }
    // Reached after success and failure alike; the connection is closed before its file and folder
    // are removed.
    db::Database::close(copy);
    std::error_code ec;
    fs::remove_all(fs::path(folder), ec);
    return ok;
}

std::string ReceiveNameClashMessage(const std::string& name) {
    return "所要接收的账套：【" + gbk::asciiLower(name) +
           "】与目前系统中重名。\n\n请先更改其中一方的该账套名称。";
}

bool ReceiveAccountSets(const OtherInstallation& other,
                        const std::vector<OtherAccountSet>& chosen) {
    const db::Database sys(ResolveDbPath("cwSys.mdb", DbPathMode::InDataFolder));
    std::vector<Plan> plans;
    std::vector<std::string> ourColumns;
    try {
        // Names first: a set is received under its own name or not at all.
        std::vector<std::string> taken;
        // Names compare trimmed and in ASCII lower case, so " Abc" clashes with "abc". A chosen
        // name joins the list too, which catches two chosen sets of the same name.
        auto q = sys.query("select mc from ztGL");
        for (q->First(); !q->Eof(); q->Next())
            taken.push_back(gbk::asciiLower(gbk::trim(q->AsString("mc"))));
        for (const OtherAccountSet& set : chosen) {
            const std::string name = gbk::asciiLower(gbk::trim(set.mc));
            if (std::find(taken.begin(), taken.end(), name) != taken.end())
                throw Refusal{ReceiveNameClashMessage(set.mc)};
            taken.push_back(name);
        }
        for (const OtherAccountSet& set : chosen) plans.push_back(planOf(other, set));
        ourColumns = sys.columnNames("ztGL");
    } catch (const Refusal& r) {
        ShowMsg(r.message);
        return false;
    } catch (const std::exception& e) {
        ShowDbError(e, sys.path());
        return false;
    }

    // The received sets' files are made under their staged names and take their own only
    // after the registry rows are committed; a failure (or a refusal) removes them.
    NewSetFiles files;
    std::string failedIn = sys.path();
    try {
        // One transaction for all sets: a refusal or failure at the last one also takes back the
        // rows of those before it.
        db::Transaction registry(sys);
        for (const Plan& plan : plans) {
            const OtherAccountSet& set = *plan.set;
            failedIn = sys.path();
            try {
                // An error here is laid to the other installation's values and named with its set,
                // not reported as a failure of this database.
                insertRow(sys, ourColumns, set);
            } catch (const db::Error& e) {
                throw Refusal{wrongData("账套【" + set.mc + "】：" + e.what())};
            }
            const int64_t id = sys.lastInsertId();
            const std::string dbName = AccountSetDbName(id);
            sys.exec("update ztGL set dbname = ?, bbXls = ? where id = ?",
                     {dbName, ReportDefinitionName(id), id});

            const std::string definition = WorkbookFileName(ReportDefinitionName(id));
            // For oldId 3 and new id 17, "报表_帐套3_a.xlsx" becomes "报表_帐套17_a.xlsx". substr cannot
            // start past the end, as planOf took only names with the old prefix.
            const std::string oldPrefix = "报表_帐套" + plan.oldId + "_";
            const std::string newPrefix = "报表_帐套" + std::to_string(id) + "_";
            std::vector<std::pair<std::string, std::string>> workbooks;  // from, to
            if (!plan.definition.empty())
                workbooks.emplace_back(plan.definition, SysDataDir + definition);
            for (const std::string& path : plan.monthly)
                workbooks.emplace_back(
                    path, ReportDir + newPrefix +
                              fs::path(path).filename().string().substr(oldPrefix.size()));
            if (targetThere(SysDataDir, dbName)) throw Refusal{ExistingSetFileMessage(dbName)};
            for (const auto& [from, to] : workbooks) {
                const fs::path target(to);
                if (targetThere(WithSlash(target.parent_path().string()),
                                target.filename().string()))
                    throw Refusal{ExistingSetFileMessage(target.filename().string())};
            }

            // A journal left beside a database of that name would be played into the copy.
            const std::string stale = FindInFolderNoCase(SysDataDir, dbName + "-journal");
            if (!stale.empty() && !db::Database::removeFile(stale))
                throw db::Error("a journal " + stale + " is in the way and cannot be removed");
            const std::string newPath = files.stage(SysDataDir + dbName);
            // The three calls below are given the file's name, not its path, and must work on the
            // staged copy.
            const std::string stagedName = fs::path(newPath).filename().string();
            failedIn = newPath;
            db::Database::copyUntrusted(plan.database, newPath);
            // The received file takes this installation's objects; none of its own runs.
            if (!RebuildAccountSetDb(stagedName) || !CreateRuleTables(stagedName) ||
                !AlterAccountSetTables(stagedName))
                throw Refusal{"所要接收的账套：【" + set.mc + "】的数据库不正确，无法接收！"};
            db::Database::close(newPath);
            // insertRow brought the other installation's bbMode; it is replaced once the three
            // steps above have succeeded.
            sys.exec("update ztGL set bbMode = ? where id = ?", {DataVersion, id});
            for (const auto& [from, to] : workbooks) {
                failedIn = to;
                copyNew(from, to, files);
            }
        }
        // The loop leaves its last file in failedIn, but a failing commit concerns the registry.
        failedIn = sys.path();
        registry.commit();
    } catch (const Refusal& r) {
        ShowMsg(r.message);
        return false;
    } catch (const std::exception& e) {
        ShowMsg("接收失败！\n\n" + DbErrorText(e, failedIn));
        return false;
    }
    files.publish();

    copyQuickReports(other);
    // The sets are committed and in place by now. Both entries are reset to "0" before
    // UpgradeDatabases is called, not after it.
    const std::string ini = WithSlash(DataRootDir) + "cw.ini";
    IniWriteString(ini, ini::general::Section, ini::general::Upgrade, "0");
    IniWriteString(ini, ini::general::Section, ini::general::Ver, "0");
    UpgradeDatabases();
    return true;
}
