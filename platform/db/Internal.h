#pragma once
// The shared connection behind every Database value of one file, its statement cache and
// the frame that every entry point of the layer puts around its work.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/JetSql.h"

namespace db {
class ComputedRows;  // TableFunction.h
}  // namespace db

namespace db::detail {

struct StoredQuery {
    std::string name;
    std::vector<ParamDecl> params;
    std::string sql;                // rewritten
    std::vector<std::string> refs;  // lower-cased names of the stored queries it names
};

struct DirectCall;  // TableFunction.cpp

struct Expanded {
    std::string sql;
    std::vector<ParamDecl> params;  // declared, then the statement's own :names
    int unnamedCount = 0;           // ? placeholders
    // The table function the statement only reads, when it does (directRows), found once.
    bool directRead = false;
    std::shared_ptr<const DirectCall> direct;
};

struct TableInfo {
    bool exists = false;
    std::vector<std::string> columns;
    std::vector<ColumnType> types;
    std::vector<bool> notNull;
    std::vector<bool> hasDefault;
    int find(std::string_view name) const;
};

// A prepared statement kept by the cache; finalized when neither the cache nor a borrower
// holds it any more.
struct CachedStatement {
    explicit CachedStatement(sqlite3_stmt* h) : handle(h) {}
    ~CachedStatement() { sqlite3_finalize(handle); }
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;

    sqlite3_stmt* handle;
    bool inUse = false;
    uint64_t lastUse = 0;
};

// A statement borrowed from the connection's cache (Conn::prepare). While it is held the
// cache never finalizes it, and preparing the same text again gives a statement of its
// own, so a borrower's cursor is never reset under it. When it ends, the statement is
// reset, its values are cleared and it is free for the next prepare. It may outlive its
// connection: the handle is closed when the last statement ends.
class Stmt {
public:
    Stmt() = default;
    explicit Stmt(std::shared_ptr<CachedStatement> entry) : entry_(std::move(entry)) {}
    Stmt(Stmt&& other) noexcept = default;
    Stmt& operator=(Stmt&& other) noexcept {
        if (this != &other) {
            release();
            entry_ = std::move(other.entry_);
        }
        return *this;
    }
    ~Stmt() { release(); }

    sqlite3_stmt* get() const { return entry_ ? entry_->handle : nullptr; }
    operator sqlite3_stmt*() const { return get(); }
    // Binds Value to the 1-based parameter Index.
    void bind(int index, const Value& value) const;
    // Gives the statement back to the cache now.
    void release();

private:
    std::shared_ptr<CachedStatement> entry_;
};

// Binds a value to a statement's 1-based parameter: null, integer, real or text.
void bindValue(sqlite3_stmt* stmt, int index, const Value& value);

// How long a statement or the start of a transaction waits for another process's lock on
// the file before it fails with SQLITE_BUSY.
constexpr int BusyTimeoutMs = 5000;
// A year of voucher lines with its indexes is some 20 MB; the default 2 MB page cache would
// read most of it from the file again on every ledger or balance opened.
constexpr const char* CacheSizePragma = "PRAGMA cache_size=-65536";

struct Conn {
    // Statements kept prepared; more are made when every kept one is in use.
    static constexpr size_t StatementCacheSize = 400;

    sqlite3* h = nullptr;
    std::string path;
    struct stat st {};
    int txDepth = 0;
    std::vector<uint64_t> levelSerial{0};
    uint64_t nextSerial = 1;
    uint64_t catalogueVersion = 1;  // bumped by the catalogue's triggers
    // Bumped whenever what the file holds may have gone back or changed in a way the
    // change counters do not show: a rollback (whole or to a savepoint), a schema change.
    uint64_t undoGeneration = 0;
    // Results of table functions kept while the data stays as it was (TableFunction.cpp).
    std::shared_ptr<void> functionResults;
    uint64_t loadedCatalogue = 0;
    bool catalogueTriggers = false;
    std::unordered_map<std::string, StoredQuery> catalogue;  // by lower-cased name
    std::unordered_map<std::string, std::pair<uint64_t, std::shared_ptr<Expanded>>> expansions;
    std::unordered_map<std::string, std::shared_ptr<CachedStatement>> statements;
    uint64_t statementClock = 0;
    std::unordered_map<std::string, TableInfo> tables;  // by lower-cased name

    ~Conn();
    void refreshStat();
    // A statement of the cache, borrowed until the Stmt ends; throws Error.
    Stmt prepare(const std::string& sql);
    // Prepares an expanded statement; a select-list alias used by a later item is inlined.
    Stmt prepareExpanded(Expanded& ex);
    // Raises the connection's last failure as an Error: SQLite's message (Rc's text when
    // there is no handle) and extended code, with Context appended; the statement as it
    // ran (Stmt's expanded text, else Sql). The statement is reset and the transaction
    // state brought up to date first.
    [[noreturn]] void fail(int rc, sqlite3_stmt* stmt, std::string_view sql = {},
                           std::string_view context = {});
    void execPlain(const char* sql);
    void checkTransactionLost();
    void schemaChanged();
    // Changes when the data of the main database may have changed, by this connection
    // (also inside an open transaction) or by a commit of another: read inside a statement,
    // where SQLite has looked for other connections' commits.
    struct DataStamp {
        unsigned int fileVersion = 0;  // SQLITE_FCNTL_DATA_VERSION
        uint64_t undo = 0;             // undoGeneration
        int64_t changes = 0;           // rows changed by this connection
        bool operator==(const DataStamp&) const = default;
    };
    DataStamp dataStamp() const;
    const TableInfo& tableInfo(const std::string& table);
    void loadCatalogue();
    std::shared_ptr<Expanded> expand(std::string_view sql);
    void bind(sqlite3_stmt* stmt, const Expanded& ex, const Params& params);

private:
    void evictIdleStatements();
};

// Where the cells of computed rows go when a record set takes them without a statement.
class CellSink {
public:
    int column = 0;  // the statement's column of the next cell
    virtual void null() = 0;
    virtual void integer(int64_t value) = 0;
    virtual void real(double value) = 0;
    virtual void text(std::string_view value) = 0;

protected:
    ~CellSink() = default;
};

// The rows of a statement that only reads columns of one table function called with its
// arguments: nothing joined, filtered, grouped or ordered other than in the function's
// own order, directly or through one stored query ("select * from NC6", "SELECT a, b FROM
// korvel_x(?, ?)"). Handing them to a record set through the statement would cost as much
// again as computing them.
class DirectRows {
public:
    size_t size() const;
    // The cells of one row, the statement's columns in order.
    void readRow(size_t row, CellSink& sink) const;

private:
    friend struct DirectAccess;
    std::shared_ptr<const ComputedRows> rows_;
    std::vector<int> columns_;  // the function's column behind each of the statement's
};

// The rows of Ex with Params bound, computed (or kept from before) as the statement would
// compute them, when Ex is such a statement; nullopt for every other statement, and for
// one whose arguments are not all given (SQLite then runs it and says what it says).
// Prepared is Ex prepared and bound: its columns must be the ones found. Throws Error as
// the statement would fail (TableFunction.cpp).
std::optional<DirectRows> directRows(Conn& conn, Expanded& ex, const Params& params,
                                     sqlite3_stmt* prepared);

// The frame of an entry point: an Error that leaves it names the caller's routine (the
// outermost entry's caller wins) and the statement when it has none yet; the outermost
// entry writes it to korvel.db. Errors caught inside the layer are never logged.
struct EntryFrame {
    EntryFrame();
    ~EntryFrame();
    EntryFrame(const EntryFrame&) = delete;
    EntryFrame& operator=(const EntryFrame&) = delete;
    void leaving(Error& error, const Caller& where, std::string_view sql) const;

private:
    bool outermost_;
};

template <class Body>
auto atEntry(const Caller& where, std::string_view sql, Body&& body) -> decltype(body()) {
    EntryFrame frame;
    try {
        return body();
    } catch (Error& error) {
        frame.leaving(error, where, sql);
        throw;
    }
}

// The connection for a path, opened or checked (throws Error).
Conn& acquire(const std::string& path, OpenMode mode = OpenMode::Existing);
// The connection when it is open, else nullptr; no check.
Conn* findOpen(const std::string& path);
// Calls Body for every open connection.
void forEachOpen(const std::function<void(Conn&)>& body);

void registerFunctions(sqlite3* h, uint64_t* catalogueVersion);
// The file layer that passes a fault point before each disk call (FaultVfs.cpp), registered
// on first use; and the layer a connection opened now uses: that one while a fault hook
// watches the disk calls (DiskCallsWatched), else SQLite's own (nullptr).
const char* faultVfsName();
const char* vfsForNewConnections();
std::vector<ParamDecl> parseParams(std::string_view text);
// A value as it is bound to a parameter so declared (Conn::bind); throws Error.
Value convertParam(const Value& v, const ParamDecl* decl);
Value columnValue(sqlite3_stmt* stmt, int col);
// Text-typed value converted for a column of that type; throws Error with a clear text.
Value convertForColumn(const Value& v, const ColumnType& type, const std::string& column,
                       bool notNull);

}  // namespace db::detail
