#pragma once
// The data-access layer: every database of the program is named by its bare file name
// ("cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb", an account set's cw<id>.mdb), found in SysDataDir
// and opened through platform/db. Query and connection variables hold an object or
// nothing; the layer fills them and the caller frees them through the layer.
//
// The files are SQLite databases: the passwords below are chosen and handed on as the
// connection strings always carried them, but SQLite does not encrypt or check them. They
// come from cw.ini (program folder) section [DbPassword]: key "cwSys" (system database),
// "cwFrm" (template database), "cwWrk" (the empty account-set database and every account
// set, the rebuild's scratch copy too).
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

// ----- Locations, passwords, connections ------------------------------------------------

extern bool UseDbPassword;      // true; nothing changes it
extern std::string DbPassword;  // the password of the database resolved last
// "provider=...;data source=%s;...database password=%s;": path, then password.
extern const char* const DbConnFormat;

// The caller's connection object (the Parts' ADO connection): the shared connection of
// one file, open or closed.
class DbConnection {
public:
    DbConnection(std::string path, std::string connectionString)
        : db_(std::move(path)), connectionString_(std::move(connectionString)) {}
    const std::string& Path() const { return db_.path(); }
    const std::string& ConnectionString() const { return connectionString_; }
    bool Connected() const { return connected_; }
    void Open();  // throws db::Error
    void Close() { connected_ = false; }
    // The database, for statements and transactions on this connection; throws db::Error
    // when the connection is closed.
    const db::Database& Db() const;

private:
    db::Database db_;
    std::string connectionString_;
    bool connected_ = false;
};

using DbConn = std::shared_ptr<DbConnection>;    // empty: no object
using DbQuery = std::shared_ptr<db::RecordSet>;  // empty: no object

// How ResolveDbPath takes a name (the numbers callers may pass instead).
enum class DbPathMode {
    InDataFolder = 0,  // found as below
    AsGiven = 1,       // the name is the path
};

// Full path of a database named by a file name below SysDataDir ("cw12.mdb", or a full
// path that lies below SysDataDir): resolved, then required to lie in the folder. A name
// that leads elsewhere (a full path outside, ".." in a relative name, the folder itself,
// an empty name) is refused: Path is empty, and every routine below fails on it with the
// database error message. AsGiven takes the name as it is (only for paths the program
// makes itself). Case is kept; when the exact file is missing, a file of the same name in
// other ASCII case in its folder is taken.
void ResolveDbPath(const std::string& DbName, DbPathMode Mode, std::string& Path);
std::string ResolveDbPath(const std::string& DbName, DbPathMode Mode = DbPathMode::InDataFolder);
// Mode as a number: 1 as given, any other in the data folder.
void ResolveDbPath(const std::string& DbName, int Mode, std::string& Path);
std::string ResolveDbPath(const std::string& DbName, int Mode);
// The database of a file name below SysDataDir, resolved as above, for the routines that
// work through the database layer; a refused name fails there, as its path is empty.
db::Database OpenDbFile(const std::string& DbName);
// Sets DbPassword for Path (system, template or account-set password from cw.ini).
void SelectDbPassword(const std::string& Path);
// The connection string of Path with DbPassword.
std::string DbConnectionString(const std::string& Path);

// The provider's text of a refused database name, for the database error message.
std::string DbNameRefusedText(const std::string& DbName);
// The database error message: "●错误信息：\n\n" + text + "\n\n●财务数据所在位置：\n\n" + path.
std::string DbErrorText(const std::string& providerText, const std::string& path);
void ShowDbError(const std::string& providerText, const std::string& path);
// The same for a failure caught from the layer, with its text; when it reports a damaged
// file (db::Error::isCorrupt) the message goes on with what to do: restore from a backup.
// A failure the user can act on (DbFailureAdvice) is said in our words first, the
// database's own text on the line after it; Lead goes before the database's text
// ("第3行：").
std::string DbErrorText(const std::exception& error, const std::string& path,
                        const std::string& lead = {});
void ShowDbError(const std::exception& error, const std::string& path,
                 const std::string& lead = {});
// ----- A failure said once ----------------------------------------------------------------

// Says Text, a failure to reach a database (the messages of ShowDbError, an account set's file
// lost): at once, or held while a DbFailuresSaidOnce lives.
void ShowDbFailure(const std::string& text);

// While one lives, the failures said through ShowDbFailure are held rather than shown; as the
// outermost one ends, the first of them is shown and the others are logged. A window that takes a
// chosen set reads it through several loaders, each of which says the failure of a set that
// cannot be read: held, one choice says it once, and only after the window has dropped what it
// showed of the set before, so the box never stands over that set's content under the new name.
class DbFailuresSaidOnce {
public:
    DbFailuresSaidOnce();
    ~DbFailuresSaidOnce();
    DbFailuresSaidOnce(const DbFailuresSaidOnce&) = delete;
    DbFailuresSaidOnce& operator=(const DbFailuresSaidOnce&) = delete;
};

// Who a database file is to the user: "账套【name】" for an account set's cw<id>.mdb (its
// registry name; its file name when cwSys.mdb cannot tell), "系统数据库（cwSys.mdb）" and
// the like for the shipped ones, "数据库文件 <name>" otherwise.
std::string DbSubjectText(const std::string& path);
// What to do about a failure the user can act on, naming the file's subject: another user
// holds it ("账套【甲】正被其他用户使用，请稍后再试。"), the disk is full, the file (which
// exists) or its folder may not be written, a row holds a damaged value. Empty for any
// other failure.
std::string DbFailureAdvice(const db::Error& error, const std::string& path);

bool OpenDbConnection(DbConn& Conn, const std::string& DbName);
void CloseDbConnection(DbConn& Conn, bool FreeIt = true);

// ----- Queries, statements, transactions -------------------------------------------------

bool OpenDbQuery(DbQuery& Query, const std::string& DbName, const std::string& Sql,
                 bool BatchLock = false, const std::string& P1 = "", const std::string& P2 = "",
                 const std::string& P3 = "", const std::string& P4 = "", bool CloseFirst = true);
void CloseDbQuery(DbQuery& Query, bool FreeIt = true);

// Run one statement; a statement error is raised (db::Error) to the caller.
bool ExecDbSql(const std::string& DbName, const std::string& Sql);
bool ExecDbSqlOn(DbConn& Conn, const std::string& DbName, const std::string& Sql);
// What ExecDbCommand's Sql is (the numbers callers may pass instead).
enum class DbCommandKind {
    Text = 0,         // a statement; P1 and P2 bind its parameters
    Table = 1,        // the name of a table, read whole
    StoredQuery = 2,  // the name of a stored query, run
};
// Runs one statement; false on any failure, without a message (LastDbCommandError() tells
// why).
bool ExecDbCommand(const std::string& DbName, const std::string& Sql,
                   DbCommandKind Kind = DbCommandKind::Text, const std::string& P1 = "",
                   const std::string& P2 = "");
// Kind as a number: 1 table, 2 stored query, any other a statement.
bool ExecDbCommand(const std::string& DbName, const std::string& Sql, int Kind,
                   const std::string& P1 = "", const std::string& P2 = "");
const std::string& LastDbCommandError();
// All statements in one transaction (blank entries skipped); false for an empty list.
bool ExecSqlBatch(const std::string& DbName, const std::vector<std::string>& Sqls,
                  const std::string& SuccessMsg, const std::string& FailMsg);

// ----- Schema inspection, record counts, compacting ---------------------------------------

bool DbTableExists(const std::string& DbName, const std::string& Table);
bool DbTableExistsOn(DbConn& Conn, const std::string& DbName, const std::string& Table);
bool DbFieldExists(DbConn& Conn, const std::string& DbName, const std::string& Table,
                   const std::string& Field);
int DbRecordCount(const std::string& DbName, const std::string& Sql);
// Compacts the database into Path + ".bak" and puts the copy in its place; raises
// db::Error when the compaction itself fails.
bool CompactAndRepairDb(const std::string& DbName, bool ShowMsg);
