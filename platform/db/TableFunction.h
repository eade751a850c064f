#pragma once
// Table-valued functions: rows computed by code and read like a table named with its
// arguments, "SELECT * FROM korvel_x(:a, :b)". A stored query can stand on one, so callers
// keep the stored query's name and the record-set interface while the rows come from code
// that reads the tables its own way (an in-order walk of an index in place of sorts and
// window passes).
//
// A function is registered once per process and is then known on every connection, those
// open now and those opened later (an eponymous virtual table; nothing is written to the
// file). Its computation runs inside the statement that reads it, on the same connection,
// and reads through Reader. It is handed its arguments and the equality constraints the
// statement puts on its key columns, and may narrow its work to them: the statement still
// checks every row, so giving more rows is never wrong. A cursor keeps its last result
// while the statement runs, so a join that asks again with the same values does not compute
// again. A function that asks for it (`keep`) also has its results kept on the connection
// while the data stays as it was: the next statement with the same arguments and keys
// reads them again without computing, until this connection changes a row, rolls back or
// changes the schema, or another connection commits (a few results and rows at most).
//
// What a function promises the statement: its rows come in `order` (ascending; numbers
// before text, text by the collation GBK, null first), so an ORDER BY on a prefix of it
// (terms on its `constant` columns anywhere between) costs no sort. It refuses a call
// without all its arguments and every write.
//
// A record set opened on a statement that only reads one function's columns, directly or
// through one stored query ("select * from NC6": no join, condition, grouping, or order
// other than the function's own), takes the computed rows as they are, without the
// statement (the same rows, columns and kinds, kept results and failures); every other
// statement reads the function through SQLite.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Value.h"

struct sqlite3_stmt;
struct sqlite3_context;
struct sqlite3_value;

namespace db {

namespace detail {
struct Conn;
class Stmt;
}  // namespace detail

// A statement a computation reads with: plain SQLite SQL (no Jet rewriting, no stored
// queries), kept prepared in the connection's cache. Column accessors read the current
// row; text stays valid until the next step.
class Statement {
public:
    // A column of the current row fetched once, then read as any type: the cheap way to
    // read a column whose type is asked first (a walk of every line reads millions).
    class Field {
    public:
        Value::Type type() const;
        bool isNull() const { return type() == Value::Type::Null; }
        int64_t integer() const;
        double real() const;
        std::string_view text() const;

    private:
        friend class Statement;
        explicit Field(sqlite3_value* v) : v_(v) {}
        sqlite3_value* v_;
    };

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    // Binds a value to ?Index (1-based) and starts the statement anew.
    void bind(int index, const Value& value);
    // Steps to the next row; false after the last. Throws Error.
    bool step();

    Value::Type type(int column) const;
    bool isNull(int column) const { return type(column) == Value::Type::Null; }
    int64_t integer(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;
    Value value(int column) const;
    Field field(int column) const;

private:
    friend class Reader;
    Statement(detail::Conn& conn, detail::Stmt stmt);
    detail::Conn* conn_;
    std::unique_ptr<detail::Stmt> stmt_;
    sqlite3_stmt* h_;
};

// The connection a computation runs on.
class Reader {
public:
    Statement prepare(const std::string& sql);

private:
    friend struct TableFunctionAccess;
    explicit Reader(detail::Conn& conn) : conn_(&conn) {}
    detail::Conn* conn_;
};

namespace detail {
class CellSink;  // Internal.h
}  // namespace detail

// Hands one cell of a computed row to the statement (or to the record set that reads the
// rows directly).
class Cell {
public:
    void null();
    void integer(int64_t value);
    void real(double value);
    void text(std::string_view value);
    void value(const Value& value);

private:
    friend struct TableFunctionAccess;
    explicit Cell(sqlite3_context* ctx) : ctx_(ctx) {}
    explicit Cell(detail::CellSink* sink) : sink_(sink) {}
    sqlite3_context* ctx_ = nullptr;
    detail::CellSink* sink_ = nullptr;
};

// The rows of one computation.
class ComputedRows {
public:
    virtual ~ComputedRows() = default;
    virtual size_t size() const = 0;
    virtual void cell(size_t row, int column, Cell& out) const = 0;
};

struct TableFunction {
    std::string name;                    // as SQL names it: "korvel_month_balances"
    std::vector<std::string> columns;    // the result columns, in order
    std::vector<std::string> arguments;  // every one required, in call order
    std::vector<int> keys;               // columns whose equality constraints compute is given
    std::vector<int> order;              // the columns the rows are ordered by
    std::vector<int> constant;           // columns that hold one value in every row
    bool keep = false;                   // results kept while the data stays as it was

    // One entry per key column: the value the statement asks it to equal, or nullopt.
    using Keys = std::vector<std::optional<Value>>;
    std::function<std::unique_ptr<ComputedRows>(Reader& reader, const Params& arguments,
                                                const Keys& keys)>
        compute;
};

// How many results and rows a connection keeps at most.
struct KeptResults {
    static constexpr size_t Results = 16;
    static constexpr size_t Rows = 250000;
};

// Makes the function known on every connection of the process; a function of the same name
// is replaced (on connections opened later).
void registerTableFunction(TableFunction function);

namespace detail {
// Installs every registered function on a new connection.
void installTableFunctions(Conn& conn);

}  // namespace detail

}  // namespace db
