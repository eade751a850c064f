/*
 * Turns database names into files below the data folder, and opens, queries, changes and compacts
 * those files for the rest of the program. A name usually passes through ResolveDbPath first, then
 * SelectDbPassword sets the shared DbPassword, and only then is a connection or record set built
 * on the path. Failures to open are shown to the user and returned as false, while errors of a
 * running statement are thrown, stored or logged depending on the routine. The shared state is the
 * password, the last command error, and the count and text with which DbFailuresSaidOnce holds
 * messages back.
 */
#include "core/MyDBUtils.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/DbCompact.h"
#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/UseLock.h"
#include "platform/db/Vacuum.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

// When this is false, SelectDbPassword leaves DbPassword as it stands, so a value set elsewhere
// stays in force.
bool UseDbPassword = true;
std::string DbPassword;
const char* const DbConnFormat =
    "provider=microsoft.jet.oledb.4.0;data source=%s;jet oledb:database password=%s;";

namespace {

// Written by ExecDbCommand alone: the failure's text, or empty after a success.
std::string lastCommandError;

// When the exact file is missing, a file of that name in other ASCII case in its folder.
std::string matchCaseInFolder(const std::string& path) {
    // The exact name wins, so two files that differ only in case stay distinct. Only the last part
    // of the path is matched without regard to case, not its folders. When nothing matches or the
    // folder cannot be read, the path comes back unchanged, which lets a caller name a file that
    // does not exist yet.
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    fs::path p(path);
    fs::path dir = p.parent_path();
    std::string name = p.filename().string();
    if (name.empty() || !fs::is_directory(dir, ec)) return path;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string candidate = entry.path().filename().string();
        if (gbk::asciiLower(candidate) == gbk::asciiLower(name)) return (dir / candidate).string();
    }
    return path;
}

// Path (lexically normal) names an entry below Folder, not the folder itself.
bool liesBelow(const fs::path& folder, const fs::path& path) {
    // For folder /d/sys, the path /d/sys/cw1.mdb gives "cw1.mdb" and passes, while
    // /d/other/cw1.mdb gives "../other/cw1.mdb" and fails. An empty result means the two cannot be
    // related, for instance one absolute and one relative path, and is refused as well.
    const fs::path rel = path.lexically_relative(folder);
    if (rel.empty() || rel == ".") return false;
    return *rel.begin() != "..";
}

// The file a database name stands for, or "" when the name is refused: it must name a file
// below the data folder once "." and ".." are resolved. A relative name may hold no ".." at
// all, since a link inside the folder would make the system resolve it elsewhere than we
// do; a name comes from cwSys.mdb, a received set or a file as often as from the program.
std::string fileInDataFolder(std::string name) {
    // Backslashes are turned first, so the checks below see the same path parts whichever
    // separator a stored name uses; "a\..\b" would otherwise pass as a single part without "..".
    for (char& c : name)
        if (c == '\\') c = '/';
    // A NUL inside the name would end it early for the system's file calls, so the file opened
    // would not be the one checked here.
    if (name.empty() || name.find('\0') != std::string::npos || SysDataDir.empty()) return {};
    const bool absolute = name.front() == '/';
    if (!absolute)
        for (const fs::path& part : fs::path(name))
            if (part == "..") return {};
    const fs::path folder = fs::path(SysDataDir).lexically_normal();
    // An absolute name is not joined to the folder but must still lie below it after normalizing.
    // A name ending in a slash has no file name and is refused on the next line.
    const fs::path full = (absolute ? fs::path(name) : folder / name).lexically_normal();
    if (!liesBelow(folder, full) || !full.has_filename()) return {};
    return full.string();
}

const char* const ClosedConnectionText = "Operation is not allowed when the object is closed.";

}  // namespace

// ----- Connections ------------------------------------------------------------------------

void DbConnection::Open() {
    // The flag is set only after the open has returned; when it throws, Db() goes on refusing the
    // connection.
    db_.open();
    connected_ = true;
}

const db::Database& DbConnection::Db() const {
    if (!connected_) throw db::Error(ClosedConnectionText);
    return db_;
}

// AsGiven passes the name through unchecked. Otherwise an empty Path is the sign of a refusal,
// which callers have to test before they use it; the refusal itself is only logged here, not
// shown.
void ResolveDbPath(const std::string& DbName, DbPathMode Mode, std::string& Path) {
    if (Mode == DbPathMode::AsGiven) {
        Path = DbName;
        return;
    }
    Path = fileInDataFolder(DbName);
    if (Path.empty()) {
        qCWarning(lcFiles).noquote() << "database name refused, it leads out of the data folder:"
                                     << QString::fromStdString(DbName);
        return;
    }
    Path = matchCaseInFolder(Path);
}

std::string ResolveDbPath(const std::string& DbName, DbPathMode Mode) {
    std::string path;
    ResolveDbPath(DbName, Mode, path);
    return path;
}

// The number is cast without a range check, and a value other than AsGiven is treated as a name in
// the data folder.
void ResolveDbPath(const std::string& DbName, int Mode, std::string& Path) {
    ResolveDbPath(DbName, static_cast<DbPathMode>(Mode), Path);
}

std::string ResolveDbPath(const std::string& DbName, int Mode) {
    return ResolveDbPath(DbName, static_cast<DbPathMode>(Mode));
}

db::Database OpenDbFile(const std::string& DbName) { return db::Database(ResolveDbPath(DbName)); }

// Sets the global DbPassword, so it has to run before DbConnectionString, which puts that value
// into its text. The search covers the whole path in lower case, not just the file name, and a
// match for the template database overrides one for the system database.
void SelectDbPassword(const std::string& Path) {
    if (!UseDbPassword) return;
    const std::string ini = GetIniFileName();
    std::string t = gbk::asciiLower(gbk::trim(Path));
    const char* key = ini::dbpassword::AccountSet;
    if (t.find("cwsys.mdb") != std::string::npos) key = ini::dbpassword::System;
    if (t.find("cwfrm.mdb") != std::string::npos) key = ini::dbpassword::Template;
    DbPassword = IniReadSetting(ini, ini::dbpassword::Section, key);
}

std::string DbConnectionString(const std::string& Path) {
    std::string s = DbConnFormat;
    size_t p = s.find("%s");
    s.replace(p, 2, Path);
    // The search resumes behind the inserted path, so a "%s" that happens to be part of the path
    // is not taken for the password's place.
    p = s.find("%s", p + Path.size());
    s.replace(p, 2, DbPassword);
    return s;
}

std::string DbNameRefusedText(const std::string& DbName) {
    return "数据库文件名 " + DbName + " 不在数据文件夹 " + SysDataDir + " 之内，拒绝打开。";
}

std::string DbErrorText(const std::string& providerText, const std::string& path) {
    return "●错误信息：\n\n" + providerText + "\n\n●财务数据所在位置：\n\n" + path;
}

void ShowDbError(const std::string& providerText, const std::string& path) {
    ShowDbFailure(DbErrorText(providerText, path));
}

namespace {

int failureHolds = 0;  // the DbFailuresSaidOnce alive
std::optional<std::string> failureHeld;

}  // namespace

// Without a DbFailuresSaidOnce alive the text is shown at once. With one alive, the first text is
// kept for the end of the scope and later ones go to the log only, so a run of failures with one
// cause gives the user a single message.
void ShowDbFailure(const std::string& text) {
    if (failureHolds == 0) {
        ShowMsg(text);
        return;
    }
    if (!failureHeld) {
        failureHeld = text;
        return;
    }
    LogPassedOver(lcDb(), "said once already: " + Abbreviated(text, 400));
}

DbFailuresSaidOnce::DbFailuresSaidOnce() { ++failureHolds; }

DbFailuresSaidOnce::~DbFailuresSaidOnce() {
    // Scopes may nest: only the end of the outermost one shows the held text. The exchange empties
    // the holder before the message is shown, so the next scope starts with nothing held.
    if (--failureHolds > 0) return;
    if (const std::optional<std::string> text = std::exchange(failureHeld, std::nullopt))
        ShowMsg(*text);
}

// Names a database in the user's terms: the three fixed files by their role, a file
// "cw<digits>.mdb" by the title of its account set in cwSys.mdb, and others by file name. It
// serves error texts, so a failed lookup is logged and the file name used instead.
std::string DbSubjectText(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const std::string lower = gbk::asciiLower(name);
    if (lower == "cwsys.mdb") return "系统数据库（" + name + "）";
    if (lower == "cwfrm.mdb") return "模板数据库（" + name + "）";
    if (lower == "cwwrk.mdb") return "空账套数据库（" + name + "）";
    int64_t id = 0;
    // More than six characters means at least one between "cw" and ".mdb"; "cw.mdb" has exactly
    // six and is no account set.
    bool digits = lower.size() > 6 && lower.compare(0, 2, "cw") == 0 &&
                  lower.compare(lower.size() - 4, 4, ".mdb") == 0;
    for (size_t i = 2; digits && i + 4 < lower.size(); ++i) {
        // The limit is tested before the next digit is added, so id stays below 1000000000 and
        // cannot overflow; a longer number ends up as a plain file name. For "cw12.mdb" the loop
        // reads positions 2 and 3 and gives 12.
        digits = lower[i] >= '0' && lower[i] <= '9' && id < 100000000;
        id = id * 10 + (lower[i] - '0');
    }
    if (!digits) return "数据库文件 " + name;
    const std::string sys = ResolveDbPath("cwSys.mdb", DbPathMode::InDataFolder);
    try {
        const db::Value mc = db::Database(sys).scalar("select mc from ztGL where id = ?", {id});
        // A null or blank title falls through to the text with the file name, so the message never
        // shows empty brackets.
        if (!mc.isNull() && !gbk::trim(mc.asString()).empty())
            return "账套【" + gbk::trim(mc.asString()) + "】";
    } catch (const db::Error& e) {
        LogPassedOver(lcDb(), "the set of " + name + " is named by its file: " + e.what());
    }
    return "账套（" + name + "）";
}

// Gives the user a remedy for the kinds of failure it recognizes, and an empty text for the rest,
// in which case DbErrorText shows the provider's words alone. Damaged files are not handled here,
// since DbErrorText adds its own paragraph for them at the end.
std::string DbFailureAdvice(const db::Error& error, const std::string& path) {
    if (error.isBusy()) return DbSubjectText(path) + "正被其他用户使用，请稍后再试。";
    if (error.isDiskFull())
        return "磁盘空间已满，" + DbSubjectText(path) +
               "的数据没有写入。请清理出磁盘空间（或把软件移到空间充足的磁盘）后再试。";
    if (error.isDamagedValue())
        return DbSubjectText(path) +
               "中有一行数据已损坏（见下一行），没有把它当作 0 计算。请从最近一次的备份中恢复"
               "该账套，或修正这一行后再试。";
    if (error.isNotWritable()) {
        // A missing file is told by the database's own text, as it always was.
        std::error_code ec;
        if (!path.empty() && !fs::exists(path, ec)) return {};
        return "没有写入权限：" + DbSubjectText(path) +
               "的数据库文件（或其所在的文件夹）不允许写入。请检查文件和文件夹的权限后再试。";
    }
    return {};
}

std::string DbErrorText(const std::exception& error, const std::string& path,
                        const std::string& lead) {
    // Exceptions from outside the database layer give null here and get neither advice nor the
    // paragraph on damage, just their own text.
    const auto* e = dynamic_cast<const db::Error*>(&error);
    const std::string advice = e ? DbFailureAdvice(*e, path) : std::string();
    std::string text =
        DbErrorText((advice.empty() ? "" : advice + "\n") + lead + error.what(), path);
    // The provider's text alone leaves the user with a file that fails every time.
    if (e && e->isCorrupt())
        text +=
            "\n\n●处理办法：\n\n该数据库文件已损坏（或不是本软件的数据库文件），无法读写。"
            "请先退出本软件，再用最近一次备份中的同名文件替换它（从备份恢复），然后重新运行软件。";
    return text;
}

void ShowDbError(const std::exception& error, const std::string& path, const std::string& lead) {
    ShowDbFailure(DbErrorText(error, path, lead));
}

// Any connection already in Conn is closed first. After a failure Conn still holds a new, unopened
// object whose Db() throws, so callers close it even when false is returned. The failure has been
// shown by then, or held back by DbFailuresSaidOnce.
bool OpenDbConnection(DbConn& Conn, const std::string& DbName) {
    std::string path;
    ResolveDbPath(DbName, DbPathMode::InDataFolder, path);
    SelectDbPassword(path);
    CloseDbConnection(Conn, true);
    Conn = std::make_shared<DbConnection>(path, DbConnectionString(path));
    if (path.empty()) {
        ShowDbError(DbNameRefusedText(DbName), DbName);
        return false;
    }
    try {
        Conn->Open();
    } catch (const db::Error& e) {
        ShowDbError(e, path);
        return false;
    }
    return true;
}

void CloseDbConnection(DbConn& Conn, bool FreeIt) {
    if (!Conn) return;
    Conn->Close();
    // This drops only the caller's reference; another holder of the same pointer keeps an object
    // that is already closed.
    if (FreeIt) Conn.reset();
}

// ----- Queries ----------------------------------------------------------------------------

bool OpenDbQuery(DbQuery& Query, const std::string& DbName, const std::string& Sql,
                 bool /*BatchLock*/, const std::string& P1, const std::string& P2,
                 const std::string& P3, const std::string& P4, bool CloseFirst) {
    // Every write of a record set goes to the file at once; there is no batch of pending
    // updates to hold back, so BatchLock changes nothing.
    std::string path;
    // Path and password are settled before the old query is touched, so both the reuse test and a
    // new record set work on the resolved file and not on the name as given.
    ResolveDbPath(DbName, DbPathMode::InDataFolder, path);
    SelectDbPassword(path);
    const std::string p[4] = {P1, P2, P3, P4};
    // With CloseFirst the old record set is let go here, so the reuse below never applies and the
    // rows are read afresh.
    if (CloseFirst) CloseDbQuery(Query, true);
    if (path.empty()) {
        // The variable keeps a closed query, as after any failed open.
        if (Query)
            Query->Close();
        else
            Query = std::make_shared<db::RecordSet>(db::Database());
        ShowDbError(DbNameRefusedText(DbName), DbName);
        return false;
    }
    if (Query) {
        bool sameSql = gbk::asciiLower(Query->Sql()) == gbk::asciiLower(Sql);
        bool sameFile = gbk::asciiLower(Query->database().path()) == gbk::asciiLower(path);
        // An active query with the same statement, file and parameter values is kept as it is: the
        // rows are not read again and the cursor is not moved. Callers who need fresh rows pass
        // CloseFirst.
        if (sameSql && sameFile && Query->Active()) {
            const db::Params& bound = Query->BoundParams();
            size_t n = bound.size();
            bool same = true;
            for (size_t i = 0; i < n && i < 4; ++i) same = same && bound[i].asString() == p[i];
            // Where the statement takes fewer parameters than the caller passed, a leftover text
            // that is not empty counts as a difference and the query is opened again.
            for (size_t i = n; i < 3; ++i) same = same && p[i].empty();
            if (same) return true;
        }
        if (!sameSql || !sameFile) Query->Close();
        Query->SetDatabase(db::Database(path));
    } else {
        Query = std::make_shared<db::RecordSet>(db::Database(path));
    }
    Query->SetSql(Sql);
    try {
        // The statement's parameter list, as the provider reported it to ADO.
        std::vector<db::ParamDecl> declared = Query->database().parameters(Sql);
        db::Params values;
        // Parameters are bound by position and as text, as many as the statement declares; surplus
        // arguments are ignored.
        if (declared.size() <= 4)
            for (size_t i = 0; i < declared.size(); ++i) values.emplace_back(p[i]);
        Query->SetParams(values);
        Query->Open();
    } catch (const db::Error& e) {
        ShowDbError(e, path);
        return false;
    }
    return true;
}

void CloseDbQuery(DbQuery& Query, bool FreeIt) {
    if (!Query) return;
    Query->Close();
    if (FreeIt) Query.reset();
}

// A failed open is shown and returned as false, but an error of the statement itself is thrown to
// the caller, after the connection is closed.
bool ExecDbSql(const std::string& DbName, const std::string& Sql) {
    DbConn conn;
    if (!OpenDbConnection(conn, DbName)) {
        CloseDbConnection(conn, true);
        return false;
    }
    try {
        conn->Db().exec(Sql);
    } catch (...) {
        CloseDbConnection(conn, true);
        throw;
    }
    CloseDbConnection(conn, true);
    return true;
}

// The connection stays open in Conn for further use, also when the statement throws; closing it is
// up to the caller.
bool ExecDbSqlOn(DbConn& Conn, const std::string& DbName, const std::string& Sql) {
    if (!OpenDbConnection(Conn, DbName)) return false;
    Conn->Db().exec(Sql);
    return true;
}

bool ExecDbCommand(const std::string& DbName, const std::string& Sql, int Kind,
                   const std::string& P1, const std::string& P2) {
    return ExecDbCommand(DbName, Sql, static_cast<DbCommandKind>(Kind), P1, P2);
}

// Shows nothing to the user: both a refused name and a failed statement end in false, with the
// text left for LastDbCommandError. No DbConn is involved, as the database object lives only
// inside the try block.
bool ExecDbCommand(const std::string& DbName, const std::string& Sql, DbCommandKind Kind,
                   const std::string& P1, const std::string& P2) {
    std::string path;
    ResolveDbPath(DbName, DbPathMode::InDataFolder, path);
    SelectDbPassword(path);
    if (path.empty()) {
        lastCommandError = DbNameRefusedText(DbName);
        return false;
    }
    try {
        db::Database db(path);
        if (Kind == DbCommandKind::Table || Kind == DbCommandKind::StoredQuery) {
            // A table or a stored query named by itself.
            db.exec("SELECT * FROM " + db::quoteName(Sql));
        } else {
            // The statement decides how many arguments are used: with one parameter P2 is ignored,
            // and with none both are.
            size_t n = db.parameters(Sql).size();
            db::Params values;
            if (n == 1) values = {P1};
            if (n == 2) values = {P1, P2};
            db.exec(Sql, values);
        }
    } catch (const std::exception& e) {
        lastCommandError = e.what();
        return false;
    }
    lastCommandError.clear();
    return true;
}

const std::string& LastDbCommandError() { return lastCommandError; }

// Runs the statements as one unit: the first failure undoes those before it. An empty list returns
// false without either message.
bool ExecSqlBatch(const std::string& DbName, const std::vector<std::string>& Sqls,
                  const std::string& SuccessMsg, const std::string& FailMsg) {
    if (Sqls.empty()) return false;
    DbConn conn;
    if (!OpenDbConnection(conn, DbName)) {
        if (!FailMsg.empty()) ShowMsg(FailMsg);
        CloseDbConnection(conn, true);
        return false;
    }
    bool ok = true;
    try {
        // The transaction is declared inside the try block, so it is destroyed, and an uncommitted
        // batch undone, before the catch block logs the error and the connection is closed.
        db::Transaction transaction(conn->Db());
        for (const std::string& sql : Sqls) {
            if (gbk::trim(sql).empty()) continue;
            conn->Db().exec(sql);
        }
        transaction.commit();
    } catch (const std::exception& e) {
        // The transaction has rolled everything back; the caller's text is all the user sees.
        LogPassedOver(lcDb(), "batch on " + DbName + " rolled back: " + e.what());
        ok = false;
    }
    if (ok && !SuccessMsg.empty()) ShowMsg(SuccessMsg);
    if (!ok && !FailMsg.empty()) ShowMsg(FailMsg);
    CloseDbConnection(conn, true);
    return ok;
}

// ----- Schema inspection, record counts, compacting ---------------------------------------

bool DbTableExists(const std::string& DbName, const std::string& Table) {
    DbConn conn;
    if (!OpenDbConnection(conn, DbName)) {
        CloseDbConnection(conn, true);
        return false;
    }
    bool found;
    try {
        found = conn->Db().tableExists(Table);
    } catch (...) {
        CloseDbConnection(conn, true);
        throw;
    }
    CloseDbConnection(conn, true);
    return found;
}

// False also stands for a database that could not be opened, not only for a missing table. On
// success the connection is left open for the caller.
bool DbTableExistsOn(DbConn& Conn, const std::string& DbName, const std::string& Table) {
    if (!OpenDbConnection(Conn, DbName)) return false;
    return Conn->Db().tableExists(Table);
}

// Column names are compared without regard to case. Conn is reopened on each call, so a connection
// the caller already had in it is closed.
bool DbFieldExists(DbConn& Conn, const std::string& DbName, const std::string& Table,
                   const std::string& Field) {
    if (!OpenDbConnection(Conn, DbName)) return false;
    for (const std::string& column : Conn->Db().columnNames(Table))
        if (gbk::equalNoCase(column, Field)) return true;
    return false;
}

int DbRecordCount(const std::string& DbName, const std::string& Sql) {
    DbQuery query;
    int count = 0;
    // A count of 0 can also mean that the query failed, in which case OpenDbQuery has reported the
    // error.
    if (OpenDbQuery(query, DbName, Sql, false, "", "", "", "", true)) count = query->RecordCount();
    CloseDbQuery(query, true);
    return count;
}

namespace {

// How long a compaction waits for another process's statement or transaction to end before
// it counts the file as in use: long enough for a save, short enough not to hang the run.
constexpr int kCompactBusyWaitMs = 300;

// Does the work for both public routines and shows no message itself. A failure other than a busy
// file is also handed out through raised, when that is not null, so the caller can report first
// and throw afterwards.
CompactResult compactInPlace(const std::string& DbName, std::exception_ptr* raised) {
    CompactResult r;
    ResolveDbPath(DbName, DbPathMode::InDataFolder, r.path);
    if (r.path.empty()) {
        r.outcome = CompactOutcome::Refused;
        return r;
    }
    SelectDbPassword(r.path);
    std::error_code ec;
    if (!fs::is_regular_file(r.path, ec)) {
        r.outcome = CompactOutcome::Missing;
        return r;
    }
    // Another process that has the set open keeps it for the whole compaction: it could
    // start a write the moment SQLite's own lock is let go.
    db::ExclusiveUse only(r.path);
    // The result is returned before anything on disk is changed, so a file in use elsewhere keeps
    // its old .bak copy too.
    if (!only.held()) {
        r.outcome = CompactOutcome::InUse;
        return r;
    }
    // Copies that an earlier kind of compaction left beside the file.
    if (fs::exists(r.path + ".bak", ec)) fs::remove(r.path + ".bak", ec);
    try {
        db::VacuumInPlace(db::Database(r.path), kCompactBusyWaitMs);
        r.outcome = CompactOutcome::Compacted;
    } catch (const db::Error& e) {
        // A busy file means the wait ran out while someone else was at work, so it is reported as
        // in use and not as a failed compaction.
        r.outcome = e.isBusy() ? CompactOutcome::InUse : CompactOutcome::Failed;
        r.message = e.what();
        if (raised && !e.isBusy()) *raised = std::current_exception();
    }
    return r;
}

}  // namespace

CompactResult CompactDbInPlace(const std::string& DbName) {
    return compactInPlace(DbName, nullptr);
}

// The parameter hides the function of the same name, hence the "::" in the calls below.
bool CompactAndRepairDb(const std::string& DbName, bool ShowMsg) {
    std::exception_ptr raised;
    const CompactResult r = compactInPlace(DbName, &raised);
    switch (r.outcome) {
        case CompactOutcome::Refused:
            if (ShowMsg) ShowDbError(DbNameRefusedText(DbName), DbName);
            break;
        case CompactOutcome::Missing:
            if (ShowMsg) ::ShowMsg("要压缩的文件<" + r.path + ">不存在！");
            break;
        case CompactOutcome::InUse:
            if (ShowMsg)
                ::ShowMsg(DbSubjectText(r.path) +
                          "的数据库文件正被其他程序使用，无法压缩修复！\n\n请先关闭使用该账套的程序"
                          "（其他用户也请先退出该账套）。");
            // Returns at once, because the message about the file being in use replaces the
            // general failure text below.
            return false;
        default:
            break;
    }
    const bool result = r.outcome == CompactOutcome::Compacted;
    if (ShowMsg)
        ::ShowMsg(result ? "数据库<" + r.path + ">压缩修复成功！"
                         : "数据库<" + r.path + ">压缩修复失败！");
    // Rethrown only after the message, so the user learns of the failure whatever the caller does
    // with the exception. Callers must expect a throw as well as a false result.
    if (raised) std::rethrow_exception(raised);
    return result;
}
