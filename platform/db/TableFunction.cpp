// Table-valued functions as eponymous virtual tables: the arguments are hidden columns
// that the call's values constrain, key columns take the equality constraints the
// statement offers, and the declared order lets SQLite skip a sort.
#include "platform/db/TableFunction.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

#include "platform/db/Internal.h"
#include "platform/db/SqlLex.h"
#include "platform/text/Gbk.h"

namespace db {

using detail::Conn;

struct TableFunctionAccess {
    static Reader reader(Conn& conn) { return Reader(conn); }
    static Cell cell(sqlite3_context* ctx) { return Cell(ctx); }
    static Cell cell(detail::CellSink* sink) { return Cell(sink); }
};

// ----- Statement, Reader, Cell ------------------------------------------------------------

Statement::Statement(Conn& conn, detail::Stmt stmt)
    : conn_(&conn), stmt_(std::make_unique<detail::Stmt>(std::move(stmt))), h_(stmt_->get()) {}
Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept = default;
Statement::~Statement() = default;

void Statement::bind(int index, const Value& value) {
    sqlite3_reset(h_);
    detail::bindValue(h_, index, value);
}

bool Statement::step() {
    const int rc = sqlite3_step(h_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    conn_->fail(rc, h_);
}

Value::Type Statement::type(int column) const {
    switch (sqlite3_column_type(h_, column)) {
        case SQLITE_INTEGER:
            return Value::Type::Integer;
        case SQLITE_FLOAT:
            return Value::Type::Real;
        case SQLITE_NULL:
            return Value::Type::Null;
        default:
            return Value::Type::Text;
    }
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(h_, column); }
double Statement::real(int column) const { return sqlite3_column_double(h_, column); }

std::string_view Statement::text(int column) const { return field(column).text(); }

Value Statement::value(int column) const { return detail::columnValue(h_, column); }

// The connection is used by one thread only, so the value SQLite hands out for a column may
// be read directly.
Statement::Field Statement::field(int column) const {
    return Field(sqlite3_column_value(h_, column));
}

Value::Type Statement::Field::type() const {
    switch (sqlite3_value_type(v_)) {
        case SQLITE_INTEGER:
            return Value::Type::Integer;
        case SQLITE_FLOAT:
            return Value::Type::Real;
        case SQLITE_NULL:
            return Value::Type::Null;
        default:
            return Value::Type::Text;
    }
}
int64_t Statement::Field::integer() const { return sqlite3_value_int64(v_); }
double Statement::Field::real() const { return sqlite3_value_double(v_); }
// Text as its bytes, without the terminating zero that would reallocate the value (the
// database is UTF-8); other types as their text.
std::string_view Statement::Field::text() const {
    const void* p =
        sqlite3_value_type(v_) == SQLITE_TEXT ? sqlite3_value_blob(v_) : sqlite3_value_text(v_);
    return p ? std::string_view(static_cast<const char*>(p), size_t(sqlite3_value_bytes(v_)))
             : std::string_view();
}

Statement Reader::prepare(const std::string& sql) { return Statement(*conn_, conn_->prepare(sql)); }

void Cell::null() {
    if (sink_) return sink_->null();
    sqlite3_result_null(ctx_);
}
void Cell::integer(int64_t value) {
    if (sink_) return sink_->integer(value);
    sqlite3_result_int64(ctx_, value);
}
void Cell::real(double value) {
    if (sink_) return sink_->real(value);
    sqlite3_result_double(ctx_, value);
}
void Cell::text(std::string_view value) {
    if (sink_) return sink_->text(value);
    sqlite3_result_text(ctx_, value.data(), int(value.size()), SQLITE_TRANSIENT);
}
void Cell::value(const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            return null();
        case Value::Type::Integer:
            return integer(value.asInteger());
        case Value::Type::Real:
            return real(value.asFloat());
        case Value::Type::Text:
            return text(value.text());
    }
}

// ----- The virtual table -------------------------------------------------------------------

namespace {

using FunctionPtr = std::shared_ptr<const TableFunction>;

std::map<std::string, FunctionPtr>& functions() {
    static std::map<std::string, FunctionPtr> f;
    return f;
}

// What a connection's module is given: the function and the connection it reads.
struct ModuleAux {
    FunctionPtr function;
    Conn* conn;
};

struct FunctionTable {
    sqlite3_vtab base{};
    FunctionPtr function;
    Conn* conn = nullptr;
};

struct FunctionCursor {
    sqlite3_vtab_cursor base{};
    Params arguments;
    TableFunction::Keys keys;
    std::shared_ptr<const ComputedRows> rows;
    bool computed = false;
    size_t pos = 0;
};

// Results kept on a connection while its data stamp stays the same.
struct KeptResult {
    const TableFunction* function;
    Params arguments;
    TableFunction::Keys keys;
    std::shared_ptr<const ComputedRows> rows;
    uint64_t lastUse;
};

struct ResultStore {
    detail::Conn::DataStamp stamp;
    std::vector<KeptResult> results;
    size_t rows = 0;
    uint64_t clock = 0;

    // The store of a connection, emptied when the data may have changed since it was filled.
    static ResultStore& of(Conn& conn) {
        if (!conn.functionResults) conn.functionResults = std::make_shared<ResultStore>();
        auto& store = *static_cast<ResultStore*>(conn.functionResults.get());
        const detail::Conn::DataStamp now = conn.dataStamp();
        if (!(store.stamp == now)) {
            store.results.clear();
            store.rows = 0;
            store.stamp = now;
        }
        return store;
    }
    std::shared_ptr<const ComputedRows> find(const TableFunction* f, const Params& arguments,
                                             const TableFunction::Keys& keys) {
        for (KeptResult& r : results)
            if (r.function == f && r.arguments == arguments && r.keys == keys) {
                r.lastUse = ++clock;
                return r.rows;
            }
        return nullptr;
    }
    void keep(const TableFunction* f, const Params& arguments, const TableFunction::Keys& keys,
              std::shared_ptr<const ComputedRows> kept) {
        const size_t n = kept->size();
        if (n > KeptResults::Rows) return;
        while (!results.empty() &&
               (results.size() >= KeptResults::Results || rows + n > KeptResults::Rows)) {
            auto oldest = std::min_element(
                results.begin(), results.end(),
                [](const KeptResult& a, const KeptResult& b) { return a.lastUse < b.lastUse; });
            rows -= oldest->rows->size();
            results.erase(oldest);
        }
        results.push_back({f, arguments, keys, std::move(kept), ++clock});
        rows += n;
    }
};

FunctionTable& tableOf(sqlite3_vtab* vtab) { return *reinterpret_cast<FunctionTable*>(vtab); }
FunctionCursor& cursorOf(sqlite3_vtab_cursor* cur) {
    return *reinterpret_cast<FunctionCursor*>(cur);
}

Value valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return Value(int64_t(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(v));
        case SQLITE_NULL:
            return Value();
        default:
            return Value(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                     size_t(sqlite3_value_bytes(v))));
    }
}

std::string declaration(const TableFunction& f) {
    // Every column compares text with the collation GBK, as the ORDER BY terms the layer
    // writes do; otherwise SQLite would not offer those orders to the table.
    std::string sql = "CREATE TABLE x(";
    for (size_t i = 0; i < f.columns.size(); ++i)
        sql += (i ? ", " : "") + quoteName(f.columns[i]) + " COLLATE GBK";
    for (const std::string& a : f.arguments) sql += ", " + quoteName(a) + " HIDDEN";
    return sql + ")";
}

int xConnect(sqlite3* h, void* aux, int, const char* const*, sqlite3_vtab** out, char** err) {
    const auto& a = *static_cast<const ModuleAux*>(aux);
    const int rc = sqlite3_declare_vtab(h, declaration(*a.function).c_str());
    if (rc != SQLITE_OK) {
        *err = sqlite3_mprintf("%s", sqlite3_errmsg(h));
        return rc;
    }
    auto* t = new FunctionTable;
    t->function = a.function;
    t->conn = a.conn;
    *out = &t->base;
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* vtab) {
    delete &tableOf(vtab);
    return SQLITE_OK;
}

// idxNum: the bit of each key column whose constraint is used, in key order; the values
// come after the arguments in argv.
int xBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const TableFunction& f = *tableOf(vtab).function;
    const int columns = int(f.columns.size()), args = int(f.arguments.size());
    std::vector<int> argAt(size_t(args), -1), keyAt(f.keys.size(), -1);
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
        if (c.iColumn >= columns) {
            if (!c.usable) return SQLITE_CONSTRAINT;  // a plan that has no value for it yet
            argAt[size_t(c.iColumn - columns)] = i;
            continue;
        }
        if (!c.usable) continue;
        auto k = std::find(f.keys.begin(), f.keys.end(), c.iColumn);
        if (k != f.keys.end() && keyAt[size_t(k - f.keys.begin())] < 0)
            keyAt[size_t(k - f.keys.begin())] = i;
    }
    int next = 1;
    for (int a = 0; a < args; ++a) {
        // Not this plan: SQLite also plans parts of a where-clause alone (the terms of an
        // OR), without the call's arguments. A call that lacks one finds no plan at all.
        if (argAt[size_t(a)] < 0) return SQLITE_CONSTRAINT;
        info->aConstraintUsage[argAt[size_t(a)]].argvIndex = next++;
        info->aConstraintUsage[argAt[size_t(a)]].omit = 1;
    }
    int used = 0, mask = 0;
    for (size_t k = 0; k < keyAt.size(); ++k) {
        if (keyAt[k] < 0) continue;
        info->aConstraintUsage[keyAt[k]].argvIndex = next++;
        mask |= 1 << k;
        ++used;
    }
    info->idxNum = mask;
    // The keys narrow the work a great deal: a join should hand them over.
    info->estimatedRows = used ? 10 : 100000;
    info->estimatedCost = used ? 100.0 / double(used) : 1e6;
    bool inOrder = info->nOrderBy > 0;
    size_t matched = 0;
    for (int i = 0; inOrder && i < info->nOrderBy; ++i) {
        const int column = info->aOrderBy[i].iColumn;
        if (std::find(f.constant.begin(), f.constant.end(), column) != f.constant.end()) continue;
        inOrder =
            matched < f.order.size() && !info->aOrderBy[i].desc && column == f.order[matched++];
    }
    info->orderByConsumed = inOrder ? 1 : 0;
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
    *out = &(new FunctionCursor)->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* cur) {
    delete &cursorOf(cur);
    return SQLITE_OK;
}

// An empty result, for a key that must equal Null.
struct NoRows : ComputedRows {
    size_t size() const override { return 0; }
    void cell(size_t, int, Cell&) const override {}
};

int xFilter(sqlite3_vtab_cursor* cur, int mask, const char*, int argc, sqlite3_value** argv) {
    FunctionCursor& c = cursorOf(cur);
    FunctionTable& t = tableOf(cur->pVtab);
    const TableFunction& f = *t.function;
    Params arguments;
    int at = 0;
    for (size_t a = 0; a < f.arguments.size() && at < argc; ++a)
        arguments.push_back(valueOf(argv[at++]));
    TableFunction::Keys keys(f.keys.size());
    bool nullKey = false;
    for (size_t k = 0; k < f.keys.size() && at < argc; ++k) {
        if (!(mask & (1 << k))) continue;
        keys[k] = valueOf(argv[at++]);
        nullKey = nullKey || keys[k]->isNull();
    }
    c.pos = 0;
    if (c.computed && c.arguments == arguments && c.keys == keys) return SQLITE_OK;
    c.computed = false;
    try {
        if (nullKey) {
            c.rows = std::make_shared<NoRows>();
        } else {
            ResultStore* store = f.keep ? &ResultStore::of(*t.conn) : nullptr;
            c.rows = store ? store->find(&f, arguments, keys) : nullptr;
            if (!c.rows) {
                Reader reader = TableFunctionAccess::reader(*t.conn);
                std::shared_ptr<const ComputedRows> rows = f.compute(reader, arguments, keys);
                if (!rows) rows = std::make_shared<NoRows>();
                if (store) store->keep(&f, arguments, keys, rows);
                c.rows = std::move(rows);
            }
        }
    } catch (const std::exception& e) {
        c.rows = std::make_shared<NoRows>();
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s: %s", f.name.c_str(), e.what());
        return SQLITE_ERROR;
    }
    c.arguments = std::move(arguments);
    c.keys = std::move(keys);
    c.computed = true;
    return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor* cur) {
    ++cursorOf(cur).pos;
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* cur) {
    const FunctionCursor& c = cursorOf(cur);
    return !c.rows || c.pos >= c.rows->size();
}

int xColumn(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int column) {
    const FunctionCursor& c = cursorOf(cur);
    const TableFunction& f = *tableOf(cur->pVtab).function;
    Cell out = TableFunctionAccess::cell(ctx);
    const int columns = int(f.columns.size());
    if (column < columns)
        c.rows->cell(c.pos, column, out);
    else if (size_t(column - columns) < c.arguments.size())
        out.value(c.arguments[size_t(column - columns)]);
    else
        out.null();
    return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor* cur, sqlite3_int64* rowid) {
    *rowid = sqlite3_int64(cursorOf(cur).pos) + 1;
    return SQLITE_OK;
}

const sqlite3_module kModule = {
    /* iVersion */ 0,
    /* xCreate */ nullptr,  // eponymous only: never created in a file
    xConnect,
    xBestIndex,
    xDisconnect,
    /* xDestroy */ nullptr,
    xOpen,
    xClose,
    xFilter,
    xNext,
    xEof,
    xColumn,
    xRowid,
    /* xUpdate */ nullptr,
    /* xBegin */ nullptr,
    /* xSync */ nullptr,
    /* xCommit */ nullptr,
    /* xRollback */ nullptr,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

void install(Conn& conn, const FunctionPtr& function) {
    auto* aux = new ModuleAux{function, &conn};
    sqlite3_create_module_v2(conn.h, function->name.c_str(), &kModule, aux,
                             [](void* p) { delete static_cast<ModuleAux*>(p); });
}

}  // namespace

void registerTableFunction(TableFunction function) {
    auto f = std::make_shared<const TableFunction>(std::move(function));
    functions()[gbk::asciiLower(f->name)] = f;
    detail::forEachOpen([&](Conn& conn) { install(conn, f); });
}

namespace detail {

void installTableFunctions(Conn& conn) {
    for (const auto& [name, f] : functions()) install(conn, f);
}

// ----- Rows read without the statement -----------------------------------------------------

size_t DirectRows::size() const { return rows_->size(); }

void DirectRows::readRow(size_t row, CellSink& sink) const {
    Cell cell = TableFunctionAccess::cell(&sink);
    for (size_t i = 0; i < columns_.size(); ++i) {
        sink.column = int(i);
        rows_->cell(row, columns_[i], cell);
    }
}

struct DirectAccess {
    static DirectRows make(std::shared_ptr<const ComputedRows> rows, std::vector<int> columns) {
        DirectRows d;
        d.rows_ = std::move(rows);
        d.columns_ = std::move(columns);
        return d;
    }
};

namespace {

// The significant tokens of a statement, taken one after the other. Every reading that
// does not fit says no, and the statement then goes to SQLite as any other.
class TokenReader {
public:
    explicit TokenReader(std::string_view sql) {
        for (lex::Token& t : lex::tokenize(sql))
            if (t.significant()) t_.push_back(std::move(t));
    }
    bool word(std::string_view w) { return t_.size() > i_ && t_[i_].is(w) && (++i_, true); }
    bool punct(std::string_view p) { return t_.size() > i_ && t_[i_].isPunct(p) && (++i_, true); }
    const lex::Token* peek() const { return i_ < t_.size() ? &t_[i_] : nullptr; }
    void skip() { ++i_; }
    // A name, bare or quoted. A bare word that may follow a table in a statement (WHERE,
    // JOIN, ORDER...) is none: it is no alias.
    std::optional<std::string> name(bool aliasPlace = false) {
        const lex::Token* t = peek();
        if (!t) return std::nullopt;
        std::string n = t->ident();
        if (n.empty()) return std::nullopt;
        if (aliasPlace && t->kind == lex::Kind::Word) {
            static const char* const clauses[] = {
                "where",     "order",  "group",   "limit", "join",  "left",    "right",
                "inner",     "cross",  "natural", "full",  "outer", "union",   "except",
                "intersect", "having", "window",  "on",    "using", "indexed", "not"};
            for (const char* c : clauses)
                if (t->is(c)) return std::nullopt;
        }
        ++i_;
        return n;
    }
    // The end of the statement (a closing ';' allowed).
    bool atEnd() {
        while (punct(";")) {
        }
        return i_ == t_.size();
    }

private:
    std::vector<lex::Token> t_;
    size_t i_ = 0;
};

// A select list: every column of the source ("*", Names empty) or plain names, each with
// its alias.
struct SelectList {
    bool all = false;
    std::vector<std::pair<std::string, std::string>> items;  // (source name, result name)
};

std::optional<SelectList> readSelectList(TokenReader& r) {
    SelectList list;
    if (!r.word("select")) return std::nullopt;
    if (r.punct("*")) {
        list.all = true;
        return r.word("from") ? std::optional(list) : std::nullopt;
    }
    for (;;) {
        std::optional<std::string> source = r.name();
        if (!source) return std::nullopt;
        std::string result = *source;
        if (r.word("as")) {
            std::optional<std::string> alias = r.name();
            if (!alias) return std::nullopt;
            result = *alias;
        }
        list.items.emplace_back(*source, result);
        if (r.punct(",")) continue;
        return r.word("from") ? std::optional(list) : std::nullopt;
    }
}

// An optional alias after the source: false when AS has no name after it.
bool skipAlias(TokenReader& r) {
    if (r.word("as")) return r.name().has_value();
    if (r.peek() && r.peek()->kind != lex::Kind::Punct) r.name(true);
    return true;
}

// The columns (of the function) an ORDER BY names in order, each ascending in the
// collation GBK; nullopt for any other term. Resolve gives a name's column or -1.
template <class Resolve>
std::optional<std::vector<int>> readOrderBy(TokenReader& r, Resolve resolve) {
    std::vector<int> terms;
    if (!r.word("order")) return terms;
    if (!r.word("by")) return std::nullopt;
    for (;;) {
        std::optional<std::string> n = r.name();
        if (!n) return std::nullopt;
        const int column = resolve(*n);
        if (column < 0) return std::nullopt;
        if (r.word("collate") && !r.word("gbk")) return std::nullopt;
        r.word("asc");
        terms.push_back(column);
        if (!r.punct(",")) return terms;
    }
}

// Whether the function gives its rows in the order Terms ask: SQLite then takes them as
// they come (the rule xBestIndex answers by), so the direct rows come in the same order.
bool ownOrder(const TableFunction& f, const std::vector<int>& terms) {
    size_t matched = 0;
    for (int column : terms) {
        if (std::find(f.constant.begin(), f.constant.end(), column) != f.constant.end()) continue;
        if (matched >= f.order.size() || column != f.order[matched++]) return false;
    }
    return true;
}

// The function's columns, each with its name as the select list gives it.
using Projection = std::vector<std::pair<std::string, int>>;

// Resolves a select list over Source (names and columns).
std::optional<Projection> project(const SelectList& list, const Projection& source) {
    if (list.all) return source;
    Projection out;
    for (const auto& [name, alias] : list.items) {
        int found = -1;
        for (const auto& [n, column] : source) {
            if (!gbk::equalNoCase(n, name)) continue;
            if (found >= 0) return std::nullopt;  // ambiguous: SQLite's to say
            found = column;
        }
        if (found < 0) return std::nullopt;
        out.emplace_back(alias, found);
    }
    return out;
}

// A name of an ORDER BY: a result column's alias first, then a column of the source.
int resolveName(const std::string& name, const Projection& result, const Projection& source) {
    for (const Projection* p : {&result, &source})
        for (const auto& [n, column] : *p)
            if (gbk::equalNoCase(n, name)) return column;
    return -1;
}

// Where an argument's value comes from: the statement's named parameter Index of its list,
// or its Index-th ? placeholder.
struct Argument {
    bool unnamed;
    size_t index;
};

}  // namespace

struct DirectCall {
    std::string function;  // lower-cased, looked up at each use: it may be registered anew
    FunctionPtr readWith;  // the registration the statement was read with
    Projection columns;    // the statement's columns
    std::vector<Argument> arguments;
};

namespace {

// "SELECT <names> FROM fn(<parameters>) [alias] [ORDER BY <its own order>]".
std::optional<DirectCall> readCall(TokenReader& r, const Expanded& ex, size_t& unnamed) {
    std::optional<SelectList> list = readSelectList(r);
    if (!list) return std::nullopt;
    std::optional<std::string> name = r.name();
    if (!name) return std::nullopt;
    DirectCall call;
    call.function = gbk::asciiLower(*name);
    auto it = functions().find(call.function);
    if (it == functions().end()) return std::nullopt;
    const TableFunction& f = *it->second;
    call.readWith = it->second;
    if (r.punct("(")) {
        while (!r.punct(")")) {
            if (!call.arguments.empty() && !r.punct(",")) return std::nullopt;
            const lex::Token* t = r.peek();
            if (!t || t->kind != lex::Kind::Param) return std::nullopt;
            r.skip();
            if (t->text == "?") {
                call.arguments.push_back({true, unnamed++});
                continue;
            }
            if (t->text[0] == '?') return std::nullopt;  // ?NNN
            const std::string_view pname = std::string_view(t->text).substr(1);
            size_t k = 0;
            while (k < ex.params.size() && !gbk::equalNoCase(ex.params[k].name, pname)) ++k;
            if (k >= ex.params.size()) return std::nullopt;
            call.arguments.push_back({false, k});
        }
    }
    if (call.arguments.size() != f.arguments.size()) return std::nullopt;
    if (!skipAlias(r)) return std::nullopt;
    Projection source;
    for (size_t i = 0; i < f.columns.size(); ++i) source.emplace_back(f.columns[i], int(i));
    std::optional<Projection> columns = project(*list, source);
    if (!columns) return std::nullopt;
    std::optional<std::vector<int>> order =
        readOrderBy(r, [&](const std::string& n) { return resolveName(n, *columns, source); });
    if (!order || !ownOrder(f, *order)) return std::nullopt;
    call.columns = std::move(*columns);
    return call;
}

// The call a statement stands on, directly or through one stored query that the statement
// reads as it is.
std::optional<DirectCall> readStatement(const Expanded& ex) {
    TokenReader r(ex.sql);
    size_t unnamed = 0;
    if (!r.word("with")) {
        std::optional<DirectCall> call = readCall(r, ex, unnamed);
        return call && r.atEnd() ? call : std::nullopt;
    }
    std::optional<std::string> query = r.name();
    if (!query || !r.word("as") || !r.punct("(")) return std::nullopt;
    std::optional<DirectCall> call = readCall(r, ex, unnamed);
    if (!call || !r.punct(")")) return std::nullopt;
    std::optional<SelectList> list = readSelectList(r);
    std::optional<std::string> source = list ? r.name() : std::nullopt;
    if (!source || !gbk::equalNoCase(*source, *query)) return std::nullopt;
    if (!skipAlias(r)) return std::nullopt;
    std::optional<Projection> columns = project(*list, call->columns);
    if (!columns) return std::nullopt;
    std::optional<std::vector<int>> order = readOrderBy(
        r, [&](const std::string& n) { return resolveName(n, *columns, call->columns); });
    const TableFunction& f = *functions().at(call->function);
    if (!order || !ownOrder(f, *order) || !r.atEnd()) return std::nullopt;
    call->columns = std::move(*columns);
    return call;
}

// The call of a prepared statement: its columns must be the ones read, or the reading went
// wrong and SQLite runs it.
std::shared_ptr<const DirectCall> findCall(const Expanded& ex, sqlite3_stmt* prepared) {
    std::optional<DirectCall> call = readStatement(ex);
    if (!call || sqlite3_column_count(prepared) != int(call->columns.size())) return nullptr;
    for (size_t i = 0; i < call->columns.size(); ++i) {
        const char* name = sqlite3_column_name(prepared, int(i));
        if (!name || !gbk::equalNoCase(name, call->columns[i].first)) return nullptr;
    }
    return std::make_shared<const DirectCall>(std::move(*call));
}

}  // namespace

std::optional<DirectRows> directRows(Conn& conn, Expanded& ex, const Params& params,
                                     sqlite3_stmt* prepared) {
    // Most statements are no such reading: they are read once, the text kept with them, and
    // again when the function they read was registered anew since.
    auto registered = [](const DirectCall& c) {
        auto it = functions().find(c.function);
        return it == functions().end() ? FunctionPtr() : it->second;
    };
    if (!ex.directRead || (ex.direct && registered(*ex.direct) != ex.direct->readWith)) {
        ex.direct = findCall(ex, prepared);
        ex.directRead = true;
    }
    if (!ex.direct) return std::nullopt;
    const DirectCall& call = *ex.direct;
    const FunctionPtr function = registered(call);
    if (!function) return std::nullopt;
    const TableFunction& f = *function;
    // The arguments as Conn::bind binds them; one not given goes to SQLite, which takes it
    // as Null.
    Params arguments;
    for (const Argument& a : call.arguments) {
        const size_t at = a.unnamed ? ex.params.size() + a.index : a.index;
        if (at >= params.size()) return std::nullopt;
        arguments.push_back(a.unnamed ? params[at] : convertParam(params[at], &ex.params[at]));
    }
    std::vector<int> columns;
    columns.reserve(call.columns.size());
    for (const auto& c : call.columns) columns.push_back(c.second);
    // Outside a transaction the computation reads one state of the file, as inside the
    // statement: a read transaction is held open by a statement stopped on its row. Only
    // then has SQLite looked for other connections' commits, which the kept results go by.
    Stmt snapshot;
    if (sqlite3_get_autocommit(conn.h)) {
        snapshot = conn.prepare("PRAGMA schema_version");
        const int rc = sqlite3_step(snapshot);
        if (rc != SQLITE_ROW) conn.fail(rc, snapshot);
    }
    const TableFunction::Keys keys(f.keys.size());
    std::shared_ptr<const ComputedRows> rows;
    try {
        ResultStore* store = f.keep ? &ResultStore::of(conn) : nullptr;
        rows = store ? store->find(&f, arguments, keys) : nullptr;
        if (!rows) {
            Reader reader = TableFunctionAccess::reader(conn);
            rows = f.compute(reader, arguments, keys);
            if (!rows) rows = std::make_shared<NoRows>();
            if (store) store->keep(&f, arguments, keys, rows);
        }
    } catch (const std::exception& e) {
        // As the statement reports a failure of its table: the statement with its values.
        char* ran = sqlite3_expanded_sql(prepared);
        std::string statement = ran ? ran : ex.sql;
        sqlite3_free(ran);
        throw Error(f.name + ": " + e.what(), SQLITE_ERROR, std::move(statement));
    }
    return DirectAccess::make(std::move(rows), std::move(columns));
}

}  // namespace detail

}  // namespace db
