#include "core/MyDBUpgrade.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core/IniDefaults.h"
#include "core/MyDBUpgradeInternal.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/MonthSums.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

namespace {

// Wildcard match as the file system's search did it: '*' and '?' and no case.
bool wildcardMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    auto eq = [](char a, char b) {
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
        return a == b;
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || eq(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> entriesMatching(const std::string& dir, const std::string& pattern) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (wildcardMatch(pattern, name)) out.push_back(name);
    }
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareBytes(a, b) < 0;
    });
    return out;
}

// A move within the data folder is a rename: the file is never half there. Only when the
// system refuses it is the file copied (replacing a namesake) and the source removed after
// a good copy. Folders are never moved.
void moveFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return;
    try {
        db::Database::close(from);  // a database file is whole only with its connection closed
    } catch (const db::Error& e) {
        LogPassedOver(lcUpgrade(), "'" + from + "' stays: " + e.what());
        return;
    }
    fs::rename(from, to, ec);
    if (!ec) return;
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        LogPassedOver(lcUpgrade(), "'" + from + "' stays: " + ec.message());
        return;
    }
    fs::remove(from, ec);
    if (ec) LogPassedOver(lcUpgrade(), "'" + from + "' was copied and stays: " + ec.message());
}

// The step of the migration under way, named in a hidden file of the main data folder
// from before its folder is made until the last step is done. A start killed in between
// leaves it, and the next start finishes what it names: without it, the folder of an
// unfinished step would look like one made by hand, its step would be skipped, and the
// last step would carry the databases still waiting into 其他/.
const char* const MigrationMarker = ".korvel-migration";

// What the marker names: "" when there is none, the step's folder, or "*" when it cannot
// be read (every step is then finished).
std::string unfinishedStep(const std::string& root) {
    std::error_code ec;
    if (!fs::exists(root + MigrationMarker, ec)) return {};
    std::ifstream in(root + MigrationMarker, std::ios::binary);
    std::string step;
    std::getline(in, step);
    return in || in.eof() ? (step.empty() ? "*" : step) : "*";
}

// Names Step in the marker, in one rename: the marker never holds half a name.
bool markStep(const std::string& root, const std::string& step) {
    const std::string tmp = root + MigrationMarker + ".new";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << step << "\n";
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, root + MigrationMarker, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

}  // namespace

bool MigrateDataFolders() {
    struct Step {
        const char* folder;
        std::vector<std::string> patterns;
    };
    // Only files the program knows move: a database goes with its rollback journal (an
    // interrupted write is undone from it), workbooks may be .xls of old folders or .xlsx.
    // What the last step takes is what the old layout kept beside the program: databases
    // and workbooks the earlier steps did not take (their folders existed already, or the
    // workbooks were the handy tables of 其他), the help and manual, the generated batch files.
    const Step steps[] = {
        {"sysdata",
         {"*.mdb", "*.mdb-journal", "*.ldb", "bbdy_zd*.xls", "bbdy_zd*.xlsx", "报表定义_*.xls",
          "报表定义_*.xlsx"}},
        {"报表", {"报表_帐套*.xls", "报表_帐套*.xlsx"}},
        {"快捷报表", {"快捷表_*.xls", "快捷表_*.xlsx"}},
        {"其他",
         {"*.mdb", "*.mdb-journal", "*.ldb", "*.xls", "*.xlsx", "quenbrook*", "korv_reg_*.bat"}},
    };
    const std::string root = WithSlash(DataRootDir);
    // The running program stays where it is, whatever its name: unlike a locked file on
    // other systems, moving it here would succeed and break the installation.
    const std::string self = ProgramFilePath();
    const std::string unfinished = unfinishedStep(root);
    bool marked = false;
    for (const Step& step : steps) {
        std::string target = root + step.folder;
        std::error_code ec;
        const std::string existing = FindInFolderNoCase(root, step.folder);
        const bool resume = unfinished == "*" || unfinished == step.folder;
        if (!resume && (fs::exists(target, ec) || !existing.empty())) continue;
        if (!existing.empty() && fs::is_directory(existing, ec)) target = existing;
        if (!markStep(root, step.folder)) {
            // Without its marker a step killed halfway could not be told from a folder made
            // by hand: it waits for a start that can write one.
            LogPassedOver(lcUpgrade(), "no migration marker in '" + root + "'; '" + step.folder +
                                           "' is not made");
            continue;
        }
        marked = true;
        FaultPoint("migrate: step marked");
        fs::create_directories(target, ec);
        if (ec || !fs::is_directory(target, ec)) {
            LogPassedOver(lcUpgrade(), "no folder '" + target + "': " + ec.message());
            continue;
        }
        FaultPoint("migrate: folder made");
        for (const auto& pattern : step.patterns) {
            for (const auto& name : entriesMatching(root, pattern)) {
                const std::string lower = gbk::asciiLower(name);
                if (lower == "cw.ini" || lower == "zanfeld.exe" || lower == "zanfeld") continue;
                std::error_code same;
                if (root + name == self || fs::equivalent(root + name, self, same)) continue;
                moveFile(root + name, target + "/" + name);
                FaultPoint("migrate: file moved");
            }
        }
    }
    if (marked || !unfinished.empty()) {
        std::error_code ec;
        fs::remove(root + MigrationMarker, ec);
        if (ec) LogPassedOver(lcUpgrade(), "the migration marker stays: " + ec.message());
    }
    return true;
}

// ----- Schema upgrade -----------------------------------------------------------------------

namespace {

const char* const SysDbName = "cwSys.mdb";

std::string iniName() { return WithSlash(DataRootDir) + "cw.ini"; }

// Tables of cwSys.mdb that came after data version 94's layout (the records of period end's
// month reports). An installation of that version asks for no upgrade run, so they are made
// from the schema text at every start where missing. False, after a line in the log, when
// the file cannot be read or a table made; a missing file is left to the start's own check.
bool createLaterSystemTables() {
    static const char* const tables[] = {"qmReportGL"};
    const std::string path = ResolveDbPath(SysDbName, DbPathMode::InDataFolder);
    if (path.empty() || !FileExists(path)) return true;
    try {
        const db::Database sys(path);
        for (const char* table : tables) {
            if (!upgrade::StoredTableName(sys, table).empty()) continue;
            // Looked at again while holding the file: another copy starting at the same time
            // may have made it since, and making it twice would fail this start.
            db::Transaction hold(sys);
            if (upgrade::StoredTableName(sys, table).empty())
                upgrade::CreateTableFromSchema(sys, schema::DbKind::Sys, table);
            hold.commit();
        }
        return true;
    } catch (const std::exception& e) {
        LogPassedOver(lcUpgrade(), std::string(SysDbName) + ": " + e.what());
        return false;
    }
}

// Blanks and control characters around a cw.ini value carry no meaning.
std::string trimIniValue(const std::string& v) {
    size_t b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= ' ') --e;
    return v.substr(b, e - b);
}

bool hasColumn(const db::Database& database, const std::string& table, const std::string& column) {
    for (const upgrade::ColumnInfo& c : upgrade::TableColumns(database, table))
        if (gbk::equalNoCase(c.name, column)) return true;
    return false;
}

// The loop the three steps share: Routine for every due account set, in the order ztGL
// gives them; a failure is reported by name and the loop goes on.
bool forEachDueAccountSet(upgrade::Run& run, const std::string& sql,
                          const std::function<bool(upgrade::Run&, const std::string&)>& routine,
                          bool markVersion) {
    bool result = true;
    DbQuery q;
    if (!OpenDbQuery(q, SysDbName, sql)) {
        CloseDbQuery(q);
        return false;
    }
    run.startBar(1, q->RecordCount() + 1);
    for (q->First(); !q->Eof(); q->Next()) {
        run.stepBar(1);
        int64_t id = 0;
        try {
            id = q->FieldByName("id").AsInteger();
            const int64_t bbMode = q->FieldByName("bbMode").AsInteger();
            const std::string dbname = q->AsString("dbname");
            const std::string mc = q->AsString("mc");
            if (!run.isDue(bbMode)) continue;
            if (run.isDamaged(dbname)) {
                // Reported when it was found; nothing more is written to it.
                result = false;
                run.markFailed(id);
                continue;
            }
            if (!routine(run, dbname)) {
                ShowMsg("账套【" + mc + "】升级失败！");
                result = false;
                run.markFailed(id);
                continue;
            }
            FaultPoint("upgrade: a set's step done");
            // A set counts as upgraded only when its database is there and every step
            // succeeded for it.
            if (markVersion && !run.hasFailed(id) &&
                FileExists(ResolveDbPath(dbname, DbPathMode::InDataFolder))) {
                q->Edit();
                q->FieldByName("bbMode") = DataVersion;
                q->Post();
                FaultPoint("upgrade: a set marked upgraded");
            }
        } catch (const std::exception& e) {
            LogPassedOver(lcUpgrade(), "account set " + std::to_string(id) + ": " + e.what());
            result = false;
            run.markFailed(id);
            if (q->state() == db::RecordSet::State::Edit) q->Cancel();
        }
    }
    run.finishBar(1);
    CloseDbQuery(q, true);
    return result;
}

// Columns that came into a table together: every column of the schema text's table whose
// name begins with Prefix, with Last at the end (a table that has Last has the group).
std::vector<std::string> schemaColumnGroup(schema::DbKind kind, std::string_view table,
                                           std::string_view prefix, std::string_view last) {
    std::vector<std::string> out;
    for (const schema::Column& c : schema::Columns(kind, table))
        if (gbk::asciiLower(c.name).rfind(prefix, 0) == 0 && !gbk::equalNoCase(c.name, last))
            out.push_back(c.name);
    out.emplace_back(last);
    return out;
}

}  // namespace

const std::vector<std::string>& UpgradeTableNames() {
    static const std::vector<std::string> names = {
        "kjkmGL",     "fzkmGL",        "yeGL",        "pzGL",        "pzmodelMcGL", "pzmodelDyGL",
        "pzjzMcGL",   "pzjzDyGL",      "pzautoMcGL2", "pzautoDyGL2", "flGL",        "pzautoMcGL",
        "pzautoDyGL", "bbmcGL",        "bbdyGL",      "bbnrGL",      "pz2pzMcGL",   "pz2pzDyGL",
        "pz2pzKmGL",  "pzautoMcGL2_1", "pzCheckGL"};
    return names;
}

std::string UpgradedCodingRule(const std::string& kjgs) {
    static const std::pair<const char*, const char*> rules[] = {{"4222", "42222222"},
                                                                {"42222", "42222222"},
                                                                {"4333", "433333"},
                                                                {"32222", "32222222"},
                                                                {"33333", "333333"}};
    for (const auto& [from, to] : rules)
        if (kjgs == from) return to;
    return kjgs;
}

bool DbObjectExistsInFile(const std::string& Path, const std::string& Name, int Kind) {
    DbConn conn;
    if (!OpenDbConnection(conn, Path)) {
        CloseDbConnection(conn, true);
        return false;
    }
    std::vector<std::string> names;
    try {
        const db::Database& d = conn->Db();
        if (Kind == 0 || Kind == 2) {
            auto rs = d.query(
                "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
                "'sqlite^_%' "
                "ESCAPE '^' AND name <> 'StoredQueries' COLLATE NOCASE");
            for (rs->First(); !rs->Eof(); rs->Next()) names.push_back(rs->Fields(0).AsString());
        }
        if ((Kind == 1 || Kind == 2) && !upgrade::StoredTableName(d, "StoredQueries").empty()) {
            auto rs = d.query("SELECT name FROM StoredQueries");
            for (rs->First(); !rs->Eof(); rs->Next()) names.push_back(rs->Fields(0).AsString());
        }
    } catch (const db::Error& e) {
        LogPassedOver(lcUpgrade(), Path + ": " + e.what());
        names.clear();
    }
    CloseDbConnection(conn, true);
    for (const std::string& n : names)
        if (gbk::equalNoCase(n, Name)) return true;
    return false;
}

bool RebuildAccountSetDbs() {
    upgrade::Run run;
    return upgrade::RebuildAccountSetDbs(run);
}

bool UpgradeRuleTables() {
    upgrade::Run run;
    return upgrade::UpgradeRuleTables(run);
}

bool UpgradeAccountSetColumns() {
    upgrade::Run run;
    return upgrade::UpgradeAccountSetColumns(run);
}

bool AlterAccountSetTables(const std::string& DbName) {
    upgrade::Run run;
    return upgrade::AlterAccountSetTables(run, DbName);
}

bool upgrade::RebuildAccountSetDbs(Run& run) {
    bool result = forEachDueAccountSet(run, "select id,mc,dbname,bbMode from ztGL",
                                       upgrade::RebuildAccountSetDb, false);
    run.endStep();
    return result;
}

bool upgrade::UpgradeRuleTables(Run& run) {
    bool result = forEachDueAccountSet(run, "select id,mc,dbname,bbMode from ztGL",
                                       upgrade::CreateRuleTables, false);
    // The exchange rates of the old table are not carried over: its layout is unknown here.
    try {
        const db::Database sys(ResolveDbPath(SysDbName, DbPathMode::InDataFolder));
        db::Transaction transaction(sys);
        const std::string old = upgrade::StoredTableName(sys, "wbGL");
        if (!old.empty()) sys.exec("DROP TABLE " + db::quoteName(old));
        if (upgrade::StoredTableName(sys, "wbGL2").empty())
            upgrade::CreateTableFromSchema(sys, schema::DbKind::Sys, "wbGL2");
        transaction.commit();
    } catch (const std::exception& e) {
        LogPassedOver(lcUpgrade(), e.what());
        result = false;
    }
    run.endStep();
    return result;
}

bool upgrade::UpgradeAccountSetColumns(Run& run) {
    const std::string sysPath = ResolveDbPath(SysDbName, DbPathMode::InDataFolder);
    // The declared width of ztGL.kjgs before the loop; 0 when there is no such column.
    int kjgsSize = 0;
    try {
        for (const upgrade::ColumnInfo& c : upgrade::TableColumns(db::Database(sysPath), "ztGL")) {
            if (gbk::asciiLower(c.name) != "kjgs") continue;
            db::ColumnType type = db::classifyType(c.type);
            if (type.kind == db::ColumnType::Kind::Text)
                kjgsSize = type.maxChars > 0 ? type.maxChars : 255;
        }
    } catch (const db::Error& e) {
        LogPassedOver(lcUpgrade(), e.what());
        kjgsSize = 0;
    }
    bool result = forEachDueAccountSet(run, "select id,mc,dbname,bbMode,kjGS from ztGL",
                                       upgrade::AlterAccountSetTables, true);
    // The wider coding rules, for every account set whether due or not, all at once.
    try {
        const db::Database sys(sysPath);
        if (kjgsSize < 8) upgrade::AlterColumnToSchema(sys, schema::DbKind::Sys, "ztGL", "kjgs");
        db::Transaction transaction(sys);
        for (const char* old : {"4222", "42222", "4333", "32222", "33333"})
            sys.exec("UPDATE ztGL SET kjgs = ? WHERE kjgs = ? COLLATE BINARY",
                     {UpgradedCodingRule(old), old});
        transaction.commit();
    } catch (const std::exception& e) {
        LogPassedOver(lcUpgrade(), e.what());
        result = false;
    }
    run.endStep();
    return result;
}

bool upgrade::AlterAccountSetTables(Run& run, const std::string& DbName) {
    return WithAccountSetDb(run, DbName, 5, [&](const db::Database& d, const std::string&) {
        db::Transaction transaction(d);
        static const std::pair<const char*, const char*> widened[] = {
            {"kjkmGL", "dm"}, {"pzmodelDyGL", "kjdm"}, {"yeGL", "kjdm"}, {"pzGL", "kjdm"}};
        for (const auto& [table, column] : widened) {
            AlterColumnToSchema(d, schema::DbKind::Wrk, table, column);
            run.stepBar(2);
        }
        // Each addition stands alone: one that fails is left out and the next one runs.
        auto add = [&](const char* table, const std::string& column) {
            try {
                db::Transaction one(d);
                AddColumn(d, schema::DbKind::Wrk, table, column);
                one.commit();
            } catch (const std::exception& e) {
                LogPassedOver(lcUpgrade(), DbName + ": " + e.what());
            }
        };
        if (!hasColumn(d, "fzkmGL", "wbMC")) add("fzkmGL", "wbMC");
        // The fixed-asset columns (f_...) came together; f_y1 is added last.
        if (!hasColumn(d, "fzkmGL", "f_y1"))
            for (const std::string& column :
                 schemaColumnGroup(schema::DbKind::Wrk, "fzkmGL", "f_", "f_y1"))
                add("fzkmGL", column);
        if (!hasColumn(d, "pzGL", "pzh2")) add("pzGL", "pzh2");
        // Indexes that later layouts added (the balances' covering index of pzGL), and the
        // month sums of the lines with their triggers (built from the lines where missing,
        // and anew after a widened pzGL came without its triggers).
        CreateMissingSchemaIndexes(d, schema::DbKind::Wrk);
        schema::InstallMonthSums(d);
        transaction.commit();
        run.stepBar(2);
    });
}

bool UpgradeDatabases() {
    const std::string ini = iniName();
    const std::string flag =
        trimIniValue(IniReadSetting(ini, {ini::general::Section, ini::general::Upgrade}));
    const std::string ver =
        trimIniValue(IniReadSetting(ini, {ini::general::Section, ini::general::Ver}));
    const bool laterTables = createLaterSystemTables();
    if (flag == "0" && ver == DataVersionText) return laterTables;

    if (!DbObjectExistsInFile(ResolveDbPath("cwWrk.mdb", DbPathMode::InDataFolder), "pzautoMcGL2_1",
                              DbObjectKind::TableOrView)) {
        ShowMsg(std::string("您的系统数据[cwWrk.mdb]不正确（可能是由不正确的升级导致的），") +
                "\r\r" + "处理方法：" + "\r\r" + "先用新版本再次升级（将自动解决该问题）。" + "\r" +
                "然后再运行财务软件。");
        return false;
    }

    // Columns of the account-set table that older system databases lack; a failure is
    // left for the steps to meet.
    {
        DbConn conn;
        if (!OpenDbConnection(conn, SysDbName)) {
            CloseDbConnection(conn, true);
            return false;  // nothing was done; the next start tries again
        }
        const db::Database& sys = conn->Db();
        for (const char* column : {"zdLX", "TID"}) {
            try {
                if (!hasColumn(sys, "ztGL", column))
                    upgrade::AddColumn(sys, schema::DbKind::Sys, "ztGL", column);
            } catch (const std::exception& e) {
                LogPassedOver(lcUpgrade(), e.what());
            }
        }
        CloseDbConnection(conn, true);
    }

    {
        DbQuery q;
        if (!OpenDbQuery(q, SysDbName, "select id,dbname,bbMode from ztGL")) {
            CloseDbQuery(q, true);
            return false;
        }
        const bool empty = q->RecordCount() == 0;
        CloseDbQuery(q, true);
        if (empty) {
            IniDeleteKey(ini, ini::general::Section, ini::general::Upgrade);
            return laterTables;
        }
    }

    upgrade::Run run(flag);
    const bool rebuilt = upgrade::RebuildAccountSetDbs(run);
    const bool rules = upgrade::UpgradeRuleTables(run);
    const bool columns = upgrade::UpgradeAccountSetColumns(run);
    const bool result = rebuilt && rules && columns;

    IniDeleteKey(ini, ini::general::Section, ini::general::Upgrade);
    if (result) IniWriteString(ini, ini::general::Section, ini::general::Ver, DataVersionText);
    return result && laterTables;
}
