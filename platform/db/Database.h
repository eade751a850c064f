#pragma once
// SQLite in place of ADO over Jet.
//
// A Database names a file; it is a cheap value. Underneath, the process keeps exactly one
// SQLite connection per file, shared by every Database, Transaction and RecordSet on that
// file (two connections of one process would block each other). The connection is checked
// before each use outside a transaction: a file replaced, restored or removed on disk since
// is opened anew, never read through the old handle. A name that passes through a symbolic
// link is followed again on every use, so a link that now leads elsewhere (or is no link
// any more) is obeyed. Database::close(path) drops the connection before a file is
// renamed, copied, replaced or deleted.
//
// Every connection: rollback journal, synchronous=FULL, foreign keys off, the collation
// GBK (gbk::compareNoCase), and the Jet functions the statements use: iif, nz, len, left,
// right, mid, trim, ltrim, rtrim, ucase, lcase, instr, val, int, fix, sgn, cstr, clng,
// cint, cdbl, ccur, str, space, isnull, now, date(), year, month, day, round (ties to even)
// and the aggregates first and last.
//
// Statements are Jet SQL as the callers write it; before SQLite sees them:
//   - "..." is a text literal (as in Jet): write identifiers bare or in [brackets];
//   - a & b becomes a || b, and so does a + 'text'; a / b always divides as reals;
//     a mod b becomes a % b; left(), right() and isnull() work as functions;
//   - SELECT [DISTINCT] TOP n ... becomes ... LIMIT n;
//   - DELETE * FROM t, DELETE t.* FROM t ..., DELETE a.* FROM t AS a JOIN ... WHERE ...
//     become plain SQLite deletes;
//   - [a.b] becomes [a].[b];
//   - every ORDER BY term compares text with the collation GBK;
//   - a column declared TEXT(n)/VARCHAR(n)/CHAR(n), SMALLINT/SHORT, BYTE, INTEGER/LONG or
//     a real type in CREATE TABLE or ALTER TABLE ADD COLUMN gets the CHECK that refuses
//     what Jet refused (longer text, integers outside the type's range, text that is no
//     number in a numeric column);
//   - names of stored queries are expanded (below);
//   - a select-list item may use the alias of an earlier item (Jet allowed it).
// What stays different: booleans are 1/0 (True is 1, not -1), a date literal #...# is not
// understood (bind a value), and \ (integer division) is not known (use int(a / b)).
//
// Stored queries live in the table StoredQueries of each database:
//   name   TEXT NOT NULL UNIQUE COLLATE NOCASE
//   params TEXT NOT NULL DEFAULT ''   the declared parameters in order, comma-separated;
//                                     each is a name, optionally followed by its type:
//                                     "myKjdm1 Text, myKjdm2 Text, myYear Integer"
//                                     (Text, Integer/Short/Long/Byte, Double/Currency;
//                                     no type means Text)
//   sql    TEXT NOT NULL              the query's SELECT; it names other stored queries
//                                     like tables and refers to a parameter as :name
//                                     (":myKjdm1"); the same name anywhere in the chain is
//                                     the same value.
// A statement that names stored queries (in any letter case) runs as
// "WITH [q1] AS (...), [q2] AS (...) <statement>", every stored query beneath included,
// dependencies first. Its parameter list is the declared parameters of the queries it
// names, then of those beneath (depth first), each name once, then any other :name of
// the statement's own text. Positional values bind to that list in order; a ? of the
// statement's own text takes the values after it. A text value bound to an Integer or
// Double parameter is converted (empty text binds null; text that is no number is an
// Error, as Jet's type mismatch). Expansions are cached per database and text.
#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

namespace db {

class RecordSet;
namespace detail {
struct EntryFrame;
struct Conn;
}  // namespace detail

// A failure of the database or of the layer. what() is the provider's text (what the user
// is shown); the statement and the routine are for the log. Every Error that leaves the
// layer through one of the entry points below (they take the caller's source location)
// names the caller's routine and is written once to the log category korvel.db.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, int code = 0, std::string statement = {})
        : std::runtime_error(message), code_(code), statement_(std::move(statement)) {}
    // A value read from a numeric column that is no finite number (RecordSet's Field).
    static constexpr int DamagedValue = (200 << 8) | 20;  // of the SQLITE_MISMATCH family
    // SQLite's extended result code; 0 for errors of the layer itself.
    int code() const { return code_; }
    bool isConstraint() const { return (code_ & 0xff) == 19; }
    bool isUniqueViolation() const;  // a unique index or primary key refused the row
    bool isBusy() const { return (code_ & 0xff) == 5 || (code_ & 0xff) == 6; }
    // The file is damaged or is no database at all (SQLITE_CORRUPT, SQLITE_NOTADB).
    bool isCorrupt() const { return (code_ & 0xff) == 11 || (code_ & 0xff) == 26; }
    // A row holds what its column cannot hold: text or an infinity in a numeric column.
    bool isDamagedValue() const { return code_ == DamagedValue; }
    // The disk is full (SQLITE_FULL).
    bool isDiskFull() const { return (code_ & 0xff) == 13; }
    // The file or its folder may not be written, or the file cannot be opened
    // (SQLITE_PERM, SQLITE_READONLY, SQLITE_CANTOPEN, and an I/O error refusing access).
    bool isNotWritable() const {
        const int primary = code_ & 0xff;
        return primary == 3 || primary == 8 || primary == 14 || code_ == (10 | (13 << 8));
    }
    // The statement that failed as SQLite ran it: rewritten, stored queries expanded, the
    // bound values in place. The caller's text when it failed before SQLite had it; empty
    // for failures outside a statement.
    const std::string& statement() const { return statement_; }
    // The routine that called into the layer ("upgrade::AddColumn"); empty when the
    // Error did not pass an entry point.
    const std::string& routine() const { return routine_; }

private:
    friend struct detail::EntryFrame;
    int code_;
    std::string statement_;
    std::string routine_;
};

// The caller's place, given to the entry points below by default.
using Caller = std::source_location;

// A parameter declared by a stored query (or found in a statement).
struct ParamDecl {
    enum class Type { Text, Integer, Real };
    std::string name;
    Type type = Type::Text;
    // Limits of an integer type (16-bit for Integer/Short, as Jet's Integer).
    int64_t minValue = INT64_MIN, maxValue = INT64_MAX;
};

enum class OpenMode {
    Existing,  // the file must exist
    Create     // made empty when missing
};

class Database {
public:
    Database() = default;
    explicit Database(std::string path);

    const std::string& path() const { return path_; }
    bool isNull() const { return path_.empty(); }

    // Opens (or checks) the shared connection. Throws Error when the file is missing or is
    // no database.
    void open(OpenMode mode = OpenMode::Existing, Caller where = Caller::current()) const;

    // Runs one statement, or several separated by ';' (each is given the same params);
    // returns the number of rows the statements changed (not those their triggers wrote).
    int64_t exec(std::string_view sql, const Params& params = {},
                 Caller where = Caller::current()) const;
    // Runs a statement and reads its whole result into a new record set.
    std::shared_ptr<RecordSet> query(std::string_view sql, const Params& params = {},
                                     Caller where = Caller::current()) const;
    // The first column of the first row, null when there is none.
    Value scalar(std::string_view sql, const Params& params = {},
                 Caller where = Caller::current()) const;

    // The parameter list of a statement (see above), after stored-query expansion.
    std::vector<ParamDecl> parameters(std::string_view sql, Caller where = Caller::current()) const;
    // The SQL SQLite runs for a statement (rewritten and expanded); for tests and logs.
    std::string expand(std::string_view sql, Caller where = Caller::current()) const;

    int64_t lastInsertId(Caller where = Caller::current()) const;
    bool inTransaction() const;

    // Tables, views and stored queries, names compared without regard to ASCII case.
    // Tables, views, stored queries.
    std::vector<std::string> tableNames(Caller where = Caller::current()) const;
    bool tableExists(std::string_view name, Caller where = Caller::current()) const;
    // Columns of a table, view or stored query; empty when there is none of that name.
    std::vector<std::string> columnNames(std::string_view table,
                                         Caller where = Caller::current()) const;

    // The stored-query catalogue. setStoredQuery adds or replaces an entry (creating the
    // catalogue table when missing); params as described above.
    void setStoredQuery(std::string_view name, std::string_view params, std::string_view sql,
                        Caller where = Caller::current()) const;
    void removeStoredQuery(std::string_view name, Caller where = Caller::current()) const;
    bool storedQueryExists(std::string_view name, Caller where = Caller::current()) const;

    // True when another process holds a lock on the file (it is being written); never
    // true for this process's own connection.
    bool lockedByOtherProcess(Caller where = Caller::current()) const;

    // The first row of Table (among those Condition selects, its ? bound to Params) whose
    // value in one of Columns is no finite number: text or a blob, which SQL's sums would
    // read as 0 (or "1e999x" as an infinity), or an infinity. Columns declared numeric hold
    // such values only when another program wrote them or a copy was damaged. None when
    // every value is a number or null. One pass over the rows Condition selects.
    struct NonNumber {
        std::string table, column;
        int64_t id = 0;
        std::string value;  // as stored
    };
    std::optional<NonNumber> firstNonNumber(std::string_view table,
                                            const std::vector<std::string>& columns,
                                            std::string_view condition = {},
                                            const Params& params = {},
                                            Caller where = Caller::current()) const;

    // Writes a compacted copy of the database to destPath (VACUUM INTO).
    void compactInto(const std::string& destPath, Caller where = Caller::current()) const;

    // Copies the database, live, to destPath (replacing that file) with SQLite's backup:
    // the copy is a whole database even while this process uses the source.
    void backupTo(const std::string& destPath, Caller where = Caller::current()) const;

    // Copies a database file whose content is not trusted and which this process must not
    // change (another installation's) to destPath, replacing that file. From is read through
    // a connection of its own, opened read-only, by SQLite's backup: nothing of From is
    // written (a journal left beside it is not played back; the copy then fails instead) and
    // no statement of it runs. The copy keeps tables and indexes only: its views, triggers
    // and stored-query catalogue are dropped before it is closed, so nothing the file brought
    // runs when the copy is used. Throws Error when From is no regular file or no database,
    // is being written, or destPath cannot be written; destPath is then removed.
    static void copyUntrusted(const std::string& from, const std::string& destPath,
                              Caller where = Caller::current());

    // Closes this process's connection to the file at path (before the file is renamed,
    // copied, replaced or deleted). Throws Error while a transaction is open on it.
    static void close(const std::string& path, Caller where = Caller::current());
    // File operations on database files that close the connections of both names first;
    // false (and nothing done) when a transaction is open on either or the system refuses.
    static bool copyFile(const std::string& from, const std::string& to, bool overwrite);
    static bool renameFile(const std::string& from, const std::string& to);
    // The same, but never over a file: false (and From kept) when To exists.
    static bool renameNew(const std::string& from, const std::string& to);
    // Puts the file From in the place of the file Path names, in one step: where Path is a
    // symbolic link (or passes through one), the file it leads to is replaced and the link
    // stays; the new file gets the replaced one's permission bits. On another file system
    // From is first copied beside the target. False, with the target untouched, when a
    // transaction is open on either file or the system refuses; From then stays.
    static bool replaceFile(const std::string& from, const std::string& path);
    static bool removeFile(const std::string& path);
    static void closeAll();
    // True when this process has a connection to the file open.
    static bool isOpen(const std::string& path);

private:
    std::string path_;
};

// A transaction that nests: the outermost one is the database transaction, inner ones are
// savepoints. Not committed when destroyed: rolled back.
//
// The outermost one begins as a writer (BEGIN IMMEDIATE): it waits, up to the busy timeout
// of five seconds, until no other process writes the file, and then holds the file for
// writing to its end, so what it reads before writing cannot change under it and it never
// fails halfway for want of the lock. Readers outside a transaction are not held up until
// its commit. Error (isBusy) when the file stays taken for longer.
class Transaction {
public:
    explicit Transaction(const Database& db, Caller where = Caller::current());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Error when the commit fails: the transaction is then rolled back, nothing written.
    void commit(Caller where = Caller::current());
    void rollback();
    bool active() const { return active_; }

protected:
    // The outermost transaction of Db with the file Joined attached to Db's connection
    // under Schema (see JointTransaction).
    Transaction(const Database& db, const Database& joined, std::string_view schema, Caller where);

    Database db_;
    int level_ = 0;
    uint64_t serial_ = 0;
    bool active_ = false;
    std::string joined_;  // the attached schema, quoted; empty for none

private:
    void begun(detail::Conn& c);
};

// A transaction over two files that commits both or neither: the file Joined is attached to
// Db's connection under the name Schema for the transaction's length, so SQLite commits the
// two through one super journal, and after a crash at any moment either both files hold the
// writes or neither does (a rollback journal on each: the next open of either file settles
// it). Statements reach the joined file's tables as "Schema.table" through Db.
//
// This is the one place where a file has a second connection in this process. While the
// transaction lasts, Joined's own connection may read it but must not write it: the
// transaction is refused (Error) when that connection holds a transaction at its start.
// Db's file is taken for writing at once, as by any outermost transaction; Joined's only
// when a statement first writes it, so other processes write Joined freely until then.
// Refused inside another transaction of Db (ATTACH cannot run there).
class JointTransaction : public Transaction {
public:
    JointTransaction(const Database& db, const Database& joined, std::string_view schema,
                     Caller where = Caller::current())
        : Transaction(db, joined, schema, where) {}
};

// Wraps a long run that writes row by row (imports, period end, data check, copy and
// renumber, demonstration scenes) in one transaction: one sync to disk instead of
// thousands, and all or nothing. Every statement and record-set write on the same file
// from any object joins it; a run that ends without commit() (an exception, an early
// return) leaves the file as it was.
class BatchScope : public Transaction {
public:
    explicit BatchScope(const Database& db, Caller where = Caller::current())
        : Transaction(db, where) {}
};

// Literals for the rare text that must be spliced into SQL or a record-set filter (values
// should be bound as parameters): 'text' with inner quotes doubled.
std::string quote(std::string_view text);
// A number as a literal (15 significant digits).
std::string quote(double value);
// The text itself when it is a plain decimal number ("2024", "-1.5"), quoted otherwise:
// for numbers held as text (years, months, ids) that a caller splices in.
std::string numberOrQuoted(std::string_view text);
// [name] for an identifier (table or column) that comes from data.
std::string quoteName(std::string_view name);

// The rewriting of Jet syntax described above, without stored-query expansion.
std::string rewriteJet(std::string_view sql);

}  // namespace db
