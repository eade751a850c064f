/*
 * Runs SQL on SQLite files for the rest of the program, accepting Jet-style statements and stored
 * queries that SQLite does not know. A process-wide registry keeps one connection per resolved
 * file path; the entry points that run SQL acquire it there, and outside a transaction a file that
 * changed on disk gets a new one. Statement text is split, expanded with its stored queries,
 * prepared through a cache, bound and stepped. Transactions nest as savepoints under a depth
 * counter on the shared connection, and file operations first close that connection, which is
 * refused during a transaction. The registry, the caches and the depth counters have no locks, so
 * the layer has to stay on one thread.
 */
#include "platform/db/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/db/Internal.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SqlLex.h"
#include "platform/db/TableFunction.h"
#include "platform/db/Vacuum.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "platform/winapi/FileRename.h"

namespace db {

using detail::Conn;

// Conn::fail stores SQLite's extended code, which is what tells a duplicate key from the other
// constraint failures, such as NOT NULL; the primary code is the same for all of them.
bool Error::isUniqueViolation() const {
    return code_ == SQLITE_CONSTRAINT_UNIQUE || code_ == SQLITE_CONSTRAINT_PRIMARYKEY;
}

namespace detail {

namespace {

// Owns the open connections, keyed by normalizePath. Erasing an entry destroys its Conn, so a
// reference obtained from acquire is good only until then.
std::map<std::string, std::unique_ptr<Conn>>& registry() {
    static std::map<std::string, std::unique_ptr<Conn>> r;
    return r;
}

// Spellings whose key is settled, remembered since callers pass the same few names.
std::unordered_map<std::string, std::string>& knownNames() {
    static std::unordered_map<std::string, std::string> known;
    return known;
}

// The key of a file: its absolute path with links resolved, so that two spellings of one
// file share its connection.
std::string normalizePath(const std::string& path) {
    auto& known = knownNames();
    auto it = known.find(path);
    if (it != known.end()) return it->second;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    const std::filesystem::path plain = p.lexically_normal();
    std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
    // If the path cannot be resolved, the absolute form without "." and ".." serves as the key and
    // is not remembered. Key and plain form are equal only when no link was followed on the way.
    std::string key = (ec ? plain : c).string();
    // Only a file that exists and is reached through no link has a settled spelling: a
    // missing one may appear as a link, and a link may be made to lead elsewhere (or be
    // replaced by a file) at any time, so a linked name is followed anew on every use.
    if (!ec && key == plain.string() && std::filesystem::exists(p, ec) && known.size() < 10000)
        known.emplace(path, key);
    return key;
}

// Device and inode reveal a file put in place of the old one; size and modification time reveal
// one rewritten in place. acquire compares the file on disk with the values the connection saved
// last.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string lower(std::string_view s) { return gbk::asciiLower(s); }

// Names in table position (after FROM, JOIN, or a comma of a FROM clause) that the test
// accepts, with their token index.
std::vector<std::pair<int, std::string>> tableRefs(
    const std::vector<lex::Token>& t, const std::function<bool(const std::string&)>& accept) {
    std::vector<std::pair<int, std::string>> out;
    // The state of one bracket level: inFrom says the walk is inside a FROM clause, expect that
    // the next identifier is a table name. An alias after a table is passed over because the name
    // before it used up expect. "FROM a x, (SELECT y FROM b) JOIN c" thus yields a, b and c, if
    // the test accepts them.
    struct Level {
        bool inFrom = false;
        bool expect = false;
    };
    std::vector<Level> stack(1);
    for (int i = 0; i < int(t.size()); ++i) {
        const lex::Token& tok = t[i];
        if (!tok.significant()) continue;
        Level& L = stack.back();
        if (tok.isPunct("(")) {
            Level inner;
            // A bracket where a table is expected may hold a join, as in "FROM (a INNER JOIN b ON
            // ...)", so the inner level starts out expecting a table. A bracket elsewhere, such as
            // a function call, starts outside FROM; a subquery resets itself at its SELECT.
            inner.inFrom = L.inFrom && L.expect;
            inner.expect = inner.inFrom;
            L.expect = false;
            stack.push_back(inner);
            continue;
        }
        if (tok.isPunct(")")) {
            // The lowest level stays even when there is one closing bracket too many, so
            // stack.back() has something to return.
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        if (tok.is("from") || tok.is("join")) {
            L.inFrom = true;
            L.expect = true;
            continue;
        }
        if (tok.is("select")) {
            L.inFrom = false;
            L.expect = false;
            continue;
        }
        if (L.inFrom) {
            if (tok.isPunct(",")) {
                L.expect = true;
                continue;
            }
            if (tok.is("where") || tok.is("group") || tok.is("order") || tok.is("having") ||
                tok.is("union") || tok.is("limit") || tok.is("window") || tok.is("except") ||
                tok.is("intersect")) {
                L.inFrom = false;
                L.expect = false;
                continue;
            }
            if (L.expect) {
                std::string id = tok.ident();
                L.expect = false;
                if (!id.empty()) {
                    // A name followed by a dot is a schema, and what stands behind it is a real
                    // table. In "FROM main.Sales" the word main uses up expect, so neither word is
                    // reported as a stored query.
                    int nx = lex::nextSig(t, i);
                    bool qualified = nx >= 0 && t[nx].isPunct(".");
                    if (!qualified && accept(lower(id))) out.push_back({i, lower(id)});
                }
            }
        }
    }
    return out;
}

}  // namespace

int TableInfo::find(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (gbk::equalNoCase(columns[i], name)) return int(i);
    return -1;
}

Conn::~Conn() {
    // A statement still borrowed keeps the handle open until it ends (sqlite3_close_v2).
    statements.clear();
    if (h) sqlite3_close_v2(h);
}

// Has to run after the layer's own writes once no transaction is open. Otherwise the next acquire
// would take the new size or time for a foreign change and throw the connection away with its
// caches.
void Conn::refreshStat() { ::stat(path.c_str(), &st); }

// Does not return: it ends in the throw. Message and code are read first, because later calls on
// the handle can overwrite them. Without a handle the text comes from the result code alone.
void Conn::fail(int rc, sqlite3_stmt* stmt, std::string_view sql, std::string_view context) {
    std::string msg = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
    const int code = h ? sqlite3_extended_errcode(h) : rc;
    msg += context;
    std::string statement(sql);
    if (stmt) {
        // The expanded text carries the bound values and so shows what really ran. SQLite gives
        // null when it runs out of memory or the text would be too long; the text with its
        // placeholders then stands in.
        if (char* expanded = sqlite3_expanded_sql(stmt)) {
            statement = expanded;
            sqlite3_free(expanded);
        } else if (const char* text = sqlite3_sql(stmt)) {
            statement = text;
        }
        // Ends the failed statement, so that it holds no lock on the file while the error travels
        // up to its handler.
        sqlite3_reset(stmt);
    }
    if (h) {
        // SQLite may have rolled the whole transaction back (a full disk, an I/O error).
        checkTransactionLost();
        if (txDepth == 0) refreshStat();
    }
    throw Error(msg, code, std::move(statement));
}

// ----- Statements -------------------------------------------------------------------------

void bindValue(sqlite3_stmt* st, int i, const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            sqlite3_bind_null(st, i);
            break;
        case Value::Type::Integer:
            sqlite3_bind_int64(st, i, v.asInteger());
            break;
        case Value::Type::Real:
            // An infinity would be stored and summed on as one; a NaN would become null.
            if (!std::isfinite(v.asFloat()))
                throw Error("第 " + std::to_string(i) + " 个值不是有限的数值，不能写入数据库",
                            SQLITE_MISMATCH);
            sqlite3_bind_double(st, i, v.asFloat());
            break;
        case Value::Type::Text:
            // SQLite's length() and every C string stop at a NUL, so the width checks would
            // see only the text before it.
            if (v.text().find('\0') != std::string::npos)
                throw Error("第 " + std::to_string(i) + " 个值含有 NUL 字符，不能写入数据库",
                            SQLITE_MISMATCH);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Value may be gone by the time
            // the statement is stepped.
            sqlite3_bind_text(st, i, v.text().data(), int(v.text().size()), SQLITE_TRANSIENT);
            break;
    }
}

void Stmt::bind(int index, const Value& value) const { bindValue(get(), index, value); }

// Hands the statement back for the next borrower. The bindings have to be cleared: Conn::bind
// passes over parameters the caller gave no value for, and these must read as null and not as what
// the last run left there. A second call does nothing.
void Stmt::release() {
    if (!entry_) return;
    sqlite3_reset(entry_->handle);
    sqlite3_clear_bindings(entry_->handle);
    entry_->inUse = false;
    entry_.reset();
}

// The least recently used statements that no one holds go, until a quarter of the cache
// is free again.
void Conn::evictIdleStatements() {
    std::vector<std::pair<uint64_t, const std::string*>> idle;
    for (const auto& [sql, entry] : statements)
        if (!entry->inUse) idle.emplace_back(entry->lastUse, &sql);
    std::sort(idle.begin(), idle.end());
    // With a cache size of 200, for example, eviction at 200 entries removes the 50 oldest idle
    // ones and leaves 150. Borrowed statements are not candidates, so the cache can stay above
    // this mark while many are in use.
    const size_t target = StatementCacheSize * 3 / 4;
    // The texts are copied and erased after the loop, since idle points at the keys of the very
    // map that shrinks.
    std::vector<std::string> gone;
    for (const auto& [lastUse, sql] : idle) {
        if (statements.size() - gone.size() <= target) break;
        gone.push_back(*sql);
    }
    for (const std::string& sql : gone) statements.erase(sql);
}

// Autocommit being on while the layer still counts open levels means that SQLite has rolled back
// by itself. Clearing the serials makes validFor turn away the Transaction objects still alive, so
// that their commit reports the loss.
void Conn::checkTransactionLost() {
    if (txDepth > 0 && sqlite3_get_autocommit(h)) {
        txDepth = 0;
        std::fill(levelSerial.begin(), levelSerial.end(), 0);
    }
}

// Bypasses expansion and the statement cache, for the layer's own commands. The text may hold
// several statements; they run in order up to the first that fails.
void Conn::execPlain(const char* sql) {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, nullptr, sql);
}

// Lends a statement for exactly this text. One handle can run only one cursor, so a second use of
// the text while the first is unfinished gets a handle of its own that does not enter the cache.
Stmt Conn::prepare(const std::string& sql) {
    auto it = statements.find(sql);
    if (it != statements.end() && !it->second->inUse) {
        it->second->inUse = true;
        it->second->lastUse = ++statementClock;
        return Stmt(it->second);
    }
    const bool cached = it == statements.end();
    if (cached && statements.size() >= StatementCacheSize) evictIdleStatements();
    sqlite3_stmt* st = nullptr;
    // No tail pointer is asked for, so only the first statement of the text is compiled; exec
    // splits scripts beforehand for that reason. The persistent flag tells SQLite that a cached
    // statement will be kept for long.
    const int rc = sqlite3_prepare_v3(h, sql.c_str(), int(sql.size()),
                                      cached ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(rc, nullptr, sql);
    }
    // A text of nothing but blanks or comments compiles without an error and yields no handle.
    if (!st) throw Error("The statement is empty", 0, sql);
    auto entry = std::make_shared<CachedStatement>(st);
    entry->inUse = true;
    entry->lastUse = ++statementClock;
    // The same text while its cached statement is borrowed: this one is the caller's alone.
    if (cached) statements.emplace(sql, entry);
    return Stmt(std::move(entry));
}

namespace {

// Jet lets a select list use the alias of an earlier item ("sum(jfSL) AS 借方数量, ...
// iif(借方数量<>0, ...)"); SQLite does not. The alias named is replaced by its expression
// in the select lists that define it; empty when nothing was replaced.
std::string inlineSelectAlias(const std::string& sql, const std::string& alias) {
    // For the alias a, "SELECT x+y AS a, a*2 AS b FROM t" becomes "SELECT x+y AS a, ( x+y )*2 AS b
    // FROM t". Only items after the defining one are touched; the definition itself and the
    // clauses from FROM on stay as they are.
    std::vector<lex::Token> t = lex::tokenize(sql);
    const int n = int(t.size());
    std::vector<int> depth(n, 0);
    // Both brackets of a pair get the depth outside them. A bracketed select therefore ends at the
    // first token whose depth is below its own, which is its closing bracket.
    for (int i = 0, d = 0; i < n; ++i) {
        if (t[i].isPunct(")")) --d;
        depth[i] = d;
        if (t[i].isPunct("(")) ++d;
    }
    std::map<int, std::string> replace;
    for (int i = 0; i < n; ++i) {
        if (!t[i].is("select")) continue;
        const int d0 = depth[i];
        std::string expr;  // the alias's expression, once its item is passed
        int itemStart = i + 1;
        // k runs one past the last token, so that the final item of a select without FROM is
        // handled too. The test k == n comes first and keeps depth and t from being read there.
        for (int k = i + 1; k <= n; ++k) {
            bool end = k == n || depth[k] < d0 ||
                       (depth[k] == d0 && (t[k].is("from") || t[k].isPunct(";")));
            if (end || (depth[k] == d0 && t[k].isPunct(","))) {
                // Item [itemStart, k): "expr AS alias"?
                int last = lex::prevSig(t, k), as = last > itemStart ? lex::prevSig(t, last) : -1;
                if (expr.empty() && as >= itemStart && t[as].is("as") &&
                    gbk::equalNoCase(t[last].ident(), alias)) {
                    for (int m = itemStart; m < as; ++m) expr += t[m].text;
                } else if (!expr.empty()) {
                    // Left alone are a name after a dot (a real column of some table), one before
                    // a bracket (a function) and one after AS (another alias of that name). The
                    // brackets put around the expression keep its operators together within the
                    // new surroundings.
                    for (int m = itemStart; m < k; ++m) {
                        int prev = lex::prevSig(t, m), next = lex::nextSig(t, m);
                        if (!t[m].ident().empty() && gbk::equalNoCase(t[m].ident(), alias) &&
                            !(prev >= 0 && t[prev].isPunct(".")) &&
                            !(next >= 0 && t[next].isPunct("(")) &&
                            !(prev >= 0 && t[prev].is("as")))
                            replace[m] = "(" + expr + ")";
                    }
                }
                itemStart = k + 1;
            }
            if (end) break;
        }
    }
    if (replace.empty()) return {};
    std::string out;
    for (int i = 0; i < n; ++i) {
        auto it = replace.find(i);
        out += it == replace.end() ? t[i].text : it->second;
    }
    return out;
}

}  // namespace

// Prepares the text and, when SQLite does not know a column, tries to read that name as a select
// alias. One name is repaired per round, because SQLite reports just the first. The limit of 16
// repairs ends the case where an alias occurs in its own expression and would be put in again and
// again.
Stmt Conn::prepareExpanded(Expanded& ex) {
    for (int attempt = 0;; ++attempt) {
        try {
            return prepare(ex.sql);
        } catch (const Error& e) {
            // The name to repair comes out of SQLite's message text. An error with other wording,
            // or a name that no select list defines, is passed on as it came.
            std::string msg = e.what();
            const std::string prefix = "no such column: ";
            if (attempt >= 16 || msg.compare(0, prefix.size(), prefix) != 0) throw;
            std::string fixed = inlineSelectAlias(ex.sql, msg.substr(prefix.size()));
            if (fixed.empty()) throw;
            ex.sql = fixed;  // the cached expansion keeps the form that works
        }
    }
}

// Combines three counters because each misses something: the file version follows the main file,
// including commits by other processes; the change count covers rows written here but does not go
// back on a rollback; undo moves on a rollback and on a schema change.
Conn::DataStamp Conn::dataStamp() const {
    DataStamp s;
    sqlite3_file_control(h, "main", SQLITE_FCNTL_DATA_VERSION, &s.fileVersion);
    s.undo = undoGeneration;
    s.changes = sqlite3_total_changes64(h);
    return s;
}

// Drops what was derived from the old schema. Raising catalogueVersion makes loadCatalogue read
// again and outdates the expansions. Prepared statements can stay in their cache, as SQLite
// recompiles them itself when the schema has changed.
void Conn::schemaChanged() {
    ++undoGeneration;
    tables.clear();
    expansions.clear();
    ++catalogueVersion;
    catalogueTriggers = false;  // a rollback may have taken them away; made again if missing
}

// Unknown tables are remembered too, with exists left false, so a table created later is seen only
// after schemaChanged has cleared the map. The returned reference ends with that call as well.
const TableInfo& Conn::tableInfo(const std::string& table) {
    std::string key = lower(table);
    auto it = tables.find(key);
    if (it != tables.end()) return it->second;
    TableInfo info;
    Stmt st = prepare("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)");
    st.bind(1, Value(table));
    while (sqlite3_step(st) == SQLITE_ROW) {
        info.exists = true;
        info.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const unsigned char* type = sqlite3_column_text(st, 1);
        info.types.push_back(classifyType(type ? reinterpret_cast<const char*>(type) : ""));
        info.notNull.push_back(sqlite3_column_int(st, 2) != 0);
        info.hasDefault.push_back(sqlite3_column_type(st, 3) != SQLITE_NULL);
    }
    st.release();
    return tables.emplace(key, std::move(info)).first->second;
}

void Conn::loadCatalogue() {
    // The version moves through schemaChanged and through the triggers below, which report a plain
    // INSERT, UPDATE or DELETE on StoredQueries by way of korvel_catalogue_changed.
    if (loadedCatalogue == catalogueVersion) return;
    catalogue.clear();
    expansions.clear();
    Stmt st = prepare(
        "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='StoredQueries' COLLATE "
        "NOCASE");
    bool exists = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    st.release();
    if (exists) {
        if (!catalogueTriggers) {
            // TEMP triggers belong to this connection alone, so the database file is not changed
            // by them.
            for (const char* ev : {"INSERT", "UPDATE", "DELETE"}) {
                std::string sql =
                    std::string("CREATE TEMP TRIGGER IF NOT EXISTS korvel_sq_") + ev + " AFTER " +
                    ev + " ON main.StoredQueries BEGIN SELECT korvel_catalogue_changed(); END";
                execPlain(sql.c_str());
            }
            catalogueTriggers = true;
        }
        Stmt q = prepare("SELECT name, params, sql FROM StoredQueries");
        while (sqlite3_step(q) == SQLITE_ROW) {
            StoredQuery sq;
            auto text = [&](int c) {
                const unsigned char* s = sqlite3_column_text(q, c);
                return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
            };
            sq.name = text(0);
            sq.params = parseParams(text(1));
            sq.sql = rewriteJet(text(2));
            catalogue.emplace(lower(sq.name), std::move(sq));
        }
        q.release();
        // A second pass, because a query may refer to one that was read after it; the names can be
        // recognised only when the whole catalogue is loaded.
        for (auto& [key, sq] : catalogue) {
            auto refs = tableRefs(lex::tokenize(sq.sql),
                                  [&](const std::string& n) { return catalogue.count(n) > 0; });
            for (auto& r : refs)
                if (std::find(sq.refs.begin(), sq.refs.end(), r.second) == sq.refs.end())
                    sq.refs.push_back(r.second);
        }
    }
    // Set last: if a statement above throws, the version stays behind and the next call loads
    // everything again.
    loadedCatalogue = catalogueVersion;
}

// Turns a statement into what SQLite can run, together with its parameter list. With a stored
// query q of "SELECT a FROM t", the text "SELECT * FROM q" becomes "WITH [q] AS (SELECT a FROM t)
// SELECT * FROM q". The result is cached under the raw text and shared, so a repair by
// prepareExpanded serves later callers, and a holder keeps it when schemaChanged empties the
// cache.
std::shared_ptr<Expanded> Conn::expand(std::string_view raw) {
    loadCatalogue();
    std::string key(raw);
    auto it = expansions.find(key);
    if (it != expansions.end() && it->second.first == catalogueVersion) return it->second.second;

    auto ex = std::make_shared<Expanded>();
    std::string rewritten = rewriteJet(raw);
    std::vector<lex::Token> tokens = lex::tokenize(rewritten);
    std::vector<std::string> direct;
    if (!catalogue.empty()) {
        for (auto& r :
             tableRefs(tokens, [&](const std::string& n) { return catalogue.count(n) > 0; }))
            if (std::find(direct.begin(), direct.end(), r.second) == direct.end())
                direct.push_back(r.second);
    }
    std::vector<std::string> order;  // dependencies first
    std::set<std::string> done, visiting;
    // Walks the references depth first, so that a query enters order after the ones it reads. If
    // q1 reads q2, order is q2, q1. visiting holds the names on the current path; meeting one of
    // them again is a cycle, which a plain WITH could not express.
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        if (done.count(name)) return;
        if (visiting.count(name))
            throw Error("The stored query " + catalogue[name].name + " refers to itself");
        visiting.insert(name);
        const StoredQuery& sq = catalogue.at(name);
        // Positions matter here: callers pass values by position, and the list takes a query's own
        // declarations before those of the queries it reads. A name declared twice, in whatever
        // case, keeps its first place and type.
        for (const ParamDecl& p : sq.params) {
            bool seen = std::any_of(ex->params.begin(), ex->params.end(), [&](const ParamDecl& q) {
                return gbk::equalNoCase(q.name, p.name);
            });
            if (!seen) ex->params.push_back(p);
        }
        for (const std::string& r : sq.refs) visit(r);
        visiting.erase(name);
        done.insert(name);
        order.push_back(name);
    };
    for (const std::string& d : direct) visit(d);

    std::string sql;
    if (order.empty()) {
        sql = rewritten;
    } else {
        std::string ctes;
        for (const std::string& name : order) {
            const StoredQuery& sq = catalogue.at(name);
            if (!ctes.empty()) ctes += ", ";
            ctes += quoteName(sq.name) + " AS (" + sq.sql + ")";
        }
        int first = lex::nextSig(tokens, -1);
        // A statement with a WITH of its own gets the stored queries in front, where its own
        // expressions can read them. RECURSIVE has to stay directly behind WITH: "WITH RECURSIVE x
        // AS (...)" becomes "WITH RECURSIVE [q] AS (...), x AS (...)".
        if (first >= 0 && tokens[first].is("with")) {
            int after = first;
            int nx = lex::nextSig(tokens, first);
            if (nx >= 0 && tokens[nx].is("recursive")) after = nx;
            std::string head, tail;
            for (int i = 0; i <= after; ++i) head += tokens[i].text;
            for (int i = after + 1; i < int(tokens.size()); ++i) tail += tokens[i].text;
            sql = head + " " + ctes + ", " + tail;
        } else {
            sql = "WITH " + ctes + " " + rewritten;
        }
    }
    // The statement's own named parameters after the declared ones; ? placeholders last.
    for (const lex::Token& tok : lex::tokenize(sql)) {
        if (tok.kind != lex::Kind::Param) continue;
        if (tok.text[0] == '?') {
            ++ex->unnamedCount;
            continue;
        }
        // The name is compared without its leading sign, so :p, @p and a declared p are one
        // parameter with one value.
        std::string name = tok.text.substr(1);
        bool seen = std::any_of(ex->params.begin(), ex->params.end(),
                                [&](const ParamDecl& q) { return gbk::equalNoCase(q.name, name); });
        if (!seen) ex->params.push_back(ParamDecl{name});
    }
    ex->sql = std::move(sql);
    expansions[key] = {catalogueVersion, ex};
    return ex;
}

// Converts only text given for a numeric parameter; other values pass as they are. Blank text
// becomes null, and text that is no number is an error. For a short parameter "40000" raises
// Overflow, the upper limit being 32767.
Value convertParam(const Value& v, const ParamDecl* decl) {
    if (!decl || decl->type == ParamDecl::Type::Text || !v.isText()) return v;
    std::string text = gbk::trim(v.text());
    if (text.empty()) return Value();
    std::optional<double> d = num::parse(text);
    if (!d)
        throw Error("Data type mismatch in criteria expression: parameter " + decl->name + " = '" +
                    v.text() + "'");
    if (decl->type == ParamDecl::Type::Real) return Value(*d);
    double r = num::roundHalfEven(*d, 0);
    // Checked before the cast, because converting a double outside the range of int64_t is
    // undefined.
    if (r < double(decl->minValue) || r > double(decl->maxValue))
        throw Error("Overflow: parameter " + decl->name + " = '" + v.text() + "'");
    return Value(int64_t(r));
}

// params holds the values of ex.params first, in that order, then those of the ? placeholders.
// With ex.params {a, b} and values {1, 2, 3}, the first ? receives 3. A parameter without a value
// stays unbound and reads as null.
void Conn::bind(sqlite3_stmt* st, const Expanded& ex, const Params& params) {
    int count = sqlite3_bind_parameter_count(st);
    size_t nextUnnamed = ex.params.size();
    for (int i = 1; i <= count; ++i) {
        const char* nm = sqlite3_bind_parameter_name(st, i);
        if (!nm || nm[0] == '?') {
            if (nextUnnamed < params.size()) bindValue(st, i, params[nextUnnamed]);
            ++nextUnnamed;
            continue;
        }
        std::string_view name(nm + 1);
        for (size_t k = 0; k < ex.params.size(); ++k) {
            if (gbk::equalNoCase(ex.params[k].name, name)) {
                if (k < params.size()) bindValue(st, i, convertParam(params[k], &ex.params[k]));
                break;
            }
        }
    }
}

// Neither opens the file nor looks at it on disk, so it serves for questions about the state of a
// connection.
Conn* findOpen(const std::string& path) {
    auto& reg = registry();
    auto it = reg.find(normalizePath(path));
    return it == reg.end() ? nullptr : it->second.get();
}

// body must not close a database: erasing the entry being visited would break the loop.
void forEachOpen(const std::function<void(Conn&)>& body) {
    for (auto& [key, conn] : registry()) body(*conn);
}

// Gives the shared connection of a file, opening it when needed. Callers fetch it anew for each
// operation instead of keeping the reference, since this call may replace the connection.
Conn& acquire(const std::string& path, OpenMode mode) {
    if (path.empty()) throw Error("No database file was named");
    std::string key = normalizePath(path);
    auto& reg = registry();
    auto it = reg.find(key);
    // During a transaction the file is not compared: the transaction's own writes may already have
    // changed it, and dropping the connection would lose them.
    if (it != reg.end() && it->second->txDepth > 0) return *it->second;
    struct stat st {};
    bool exists = ::stat(key.c_str(), &st) == 0;
    if (it != reg.end()) {
        Conn& c = *it->second;
        if (exists && sameFile(st, c.st)) return c;
        // Replaced, restored or removed on disk since: never read through the old handle.
        reg.erase(it);
    }
    if (!exists && mode == OpenMode::Existing)
        throw Error("Could not find file '" + key + "'.", SQLITE_CANTOPEN);
    if (exists && S_ISDIR(st.st_mode))
        throw Error("'" + key + "' is a folder, not a database file.", SQLITE_CANTOPEN);
    auto conn = std::make_unique<Conn>();
    conn->path = key;
    // One thread (the GUI thread) uses the layer: no locking inside SQLite on every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                (mode == OpenMode::Create ? SQLITE_OPEN_CREATE : 0);
    // SQLite usually hands out a handle even when opening fails. It is stored in conn at once, so
    // fail can read the message from it and the destructor closes it.
    int rc = sqlite3_open_v2(key.c_str(), &conn->h, flags, vfsForNewConnections());
    if (rc != SQLITE_OK) conn->fail(rc, nullptr, {}, ": '" + key + "'");
    sqlite3_extended_result_codes(conn->h, 1);
    sqlite3_busy_timeout(conn->h, BusyTimeoutMs);
    registerFunctions(conn->h, &conn->catalogueVersion);
    installTableFunctions(*conn);
    // Also a rollback the layer did not issue (SQLite rolls back on some failures).
    sqlite3_rollback_hook(
        conn->h, [](void* c) { ++static_cast<Conn*>(c)->undoGeneration; }, conn.get());
    conn->execPlain("PRAGMA journal_mode=DELETE");  // also proves the file is a database
    conn->execPlain("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF");
    conn->execPlain(CacheSizePragma);
    conn->refreshStat();
    Conn& ref = *conn;
    // Registered only after every step has succeeded; an exception before this point destroys conn
    // and leaves no half-prepared connection behind.
    reg[key] = std::move(conn);
    return ref;
}

// Reads a declaration list: "[月份] short, :rate double" gives 月份 as an integer from -32768 to 32767
// and rate as a real number. Empty items are skipped, and a type word not listed below leaves the
// type a new ParamDecl has.
std::vector<ParamDecl> parseParams(std::string_view text) {
    std::vector<ParamDecl> out;
    size_t pos = 0;
    // The end of the text counts as a last comma, which moves pos to size + 1 and ends the loop.
    // An empty text makes one pass and gives nothing.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        std::string item = gbk::trim(text.substr(pos, comma - pos));
        pos = comma + 1;
        if (item.empty()) continue;
        size_t sp = item.find_first_of(" \t");
        std::string name = item.substr(0, sp),
                    type = sp == std::string::npos ? "" : gbk::trim(item.substr(sp));
        if (!name.empty() && (name[0] == ':' || name[0] == '@')) name.erase(0, 1);
        if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
            name = name.substr(1, name.size() - 2);
        ParamDecl d{name};
        std::string t = gbk::asciiLower(type);
        if (t == "integer" || t == "short" || t == "smallint") {
            d.type = ParamDecl::Type::Integer;
            d.minValue = -32768;
            d.maxValue = 32767;
        } else if (t == "long" || t == "int") {
            d.type = ParamDecl::Type::Integer;
            d.minValue = INT32_MIN;
            d.maxValue = INT32_MAX;
        } else if (t == "byte") {
            d.type = ParamDecl::Type::Integer;
            d.minValue = 0;
            d.maxValue = 255;
        } else if (t == "double" || t == "single" || t == "currency" || t == "real" ||
                   t == "float" || t == "number") {
            d.type = ParamDecl::Type::Real;
        }
        out.push_back(d);
    }
    return out;
}

// The column's value is fetched once and read from there: each sqlite3_column_* call
// enters the connection, and a record set reads every cell of its rows. The connection is
// used by one thread only, which reading the fetched value directly needs. Text is taken
// as its bytes (the database is UTF-8): asking for it as text would first give the value a
// terminating zero, which reallocates it.
Value columnValue(sqlite3_stmt* st, int col) {
    sqlite3_value* v = sqlite3_column_value(st, col);
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return Value(int64_t(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return Value(sqlite3_value_double(v));
        case SQLITE_NULL:
            return Value();
        case SQLITE_TEXT: {
            // For an empty text SQLite returns a null pointer, which std::string must not be
            // given.
            const char* p = static_cast<const char*>(sqlite3_value_blob(v));
            return Value(std::string(p ? p : "", size_t(sqlite3_value_bytes(v))));
        }
        default: {
            // A blob is read as text. The text is fetched before the byte count, because the
            // conversion may change the length.
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return Value(std::string(p ? p : "", size_t(sqlite3_value_bytes(v))));
        }
    }
}

}  // namespace detail

// ----- The frame of the entry points -------------------------------------------------------

namespace detail {

namespace {
int entryDepth = 0;  // one thread (the GUI thread) uses the layer
}

// Entry points call one another: removeStoredQuery asks storedQueryExists within its own frame.
// The depth counter tells which frame is the outermost.
EntryFrame::EntryFrame() : outermost_(entryDepth++ == 0) {}
EntryFrame::~EntryFrame() { --entryDepth; }

// Completes an error on its way out. Each frame it passes overwrites the routine, so the outermost
// caller's name remains, while a statement already recorded deeper down is kept. Only the
// outermost frame logs, which gives one line per failure.
void EntryFrame::leaving(Error& error, const Caller& where, std::string_view sql) const {
    error.routine_ = RoutineName(where);
    if (error.statement_.empty()) error.statement_ = std::string(sql);
    if (!outermost_) return;
    std::string line = error.routine_ + ": " + error.what();
    if (error.code_ != 0) line += " (SQLite " + std::to_string(error.code_) + ")";
    if (!error.statement_.empty()) line += "; statement: " + Abbreviated(error.statement_, 2000);
    qCWarning(lcDb).noquote() << QString::fromStdString(line);
}

}  // namespace detail

using detail::atEntry;

// ----- Database ---------------------------------------------------------------------------

Database::Database(std::string path) : path_(std::move(path)) {}

void Database::open(OpenMode mode, Caller where) const {
    atEntry(where, {}, [&] { detail::acquire(path_, mode); });
}

namespace {

// Splits rewritten-or-raw text into statements at top-level semicolons.
std::vector<std::string> splitStatements(std::string_view sql) {
    std::vector<std::string> out;
    // Without a semicolon there is nothing to split, and the lexer is spared: the text is returned
    // whole, or nothing at all if it is blank.
    if (sql.find(';') == std::string_view::npos) {
        for (char ch : sql)
            if (!std::isspace((unsigned char)ch)) return {std::string(sql)};
        return out;
    }
    std::string cur;
    bool any = false;
    int depth = 0;
    // A trigger's body (BEGIN ... END) holds statements of its own.
    int words = 0, block = 0, cases = 0;
    // TRIGGER counts only among the first four words of a CREATE, which covers CREATE TEMP
    // TRIGGER. A CASE has an END of its own and is counted apart, so it does not close the body:
    // "CREATE TRIGGER ... BEGIN UPDATE a SET x = CASE ... END; END; SELECT 1" gives two
    // statements.
    bool trigger = false, create = false;
    for (const lex::Token& t : lex::tokenize(sql)) {
        if (t.isPunct("(")) ++depth;
        if (t.isPunct(")")) --depth;
        if (t.kind == lex::Kind::Word) {
            if (words == 0) create = t.is("create");
            if (create && words < 4 && t.is("trigger")) trigger = true;
            ++words;
            if (trigger && t.is("begin")) ++block;
            if (trigger && t.is("case")) ++cases;
            if (trigger && t.is("end")) {
                if (cases > 0)
                    --cases;
                else if (block > 0)
                    --block;
            }
        }
        // A semicolon inside a quoted text is part of that token and does not get here. Pieces
        // made only of blanks or comments are dropped, so ";;" gives no statement.
        if (depth <= 0 && block == 0 && t.isPunct(";")) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
            words = 0;
            trigger = create = false;
            continue;
        }
        if (t.significant()) any = true;
        cur += t.text;
    }
    if (any) out.push_back(cur);
    return out;
}

// Tells exec after which statements the cached schema is out of date. Only a text that opens with
// a comment goes through the lexer; otherwise the first word is read directly.
bool isDdl(std::string_view sql) {
    size_t i = 0;
    while (i < sql.size() && std::isspace((unsigned char)sql[i])) ++i;
    if (i + 1 < sql.size() &&
        ((sql[i] == '-' && sql[i + 1] == '-') || (sql[i] == '/' && sql[i + 1] == '*'))) {
        auto t = lex::tokenize(sql);
        int f = lex::nextSig(t, -1);
        return f >= 0 && (t[f].is("create") || t[f].is("alter") || t[f].is("drop"));
    }
    size_t j = i;
    while (j < sql.size() && std::isalpha((unsigned char)sql[j])) ++j;
    std::string w = gbk::asciiLower(sql.substr(i, j - i));
    return w == "create" || w == "alter" || w == "drop";
}

}  // namespace

int64_t Database::exec(std::string_view sql, const Params& params, Caller where) const {
    return atEntry(where, sql, [&]() -> int64_t {
        Conn& c = detail::acquire(path_);
        std::vector<std::string> parts = splitStatements(sql);
        if (parts.empty()) return 0;
        // The rows each statement changed itself, as callers count them: rows a trigger
        // writes are not the caller's. A statement that changed nothing leaves the
        // connection's last count standing, so it is taken only when something changed.
        int64_t changed = 0;
        // No transaction is opened here: when a later statement of a script fails, the earlier
        // ones stay done unless the caller holds a Transaction.
        for (const std::string& part : parts) {
            // Expanded just before it runs, so a table or stored query made by an earlier
            // statement of the same script is already known.
            auto ex = c.expand(part);
            detail::Stmt st = c.prepareExpanded(*ex);
            // Positions start afresh for each statement: every part of a script takes its values
            // from the beginning of params.
            c.bind(st, *ex, params);
            const int64_t before = sqlite3_total_changes64(c.h);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            if (rc != SQLITE_DONE) c.fail(rc, st);
            st.release();
            // An INSERT of 3 rows whose trigger writes 5 more raises the total by 8, yet adds 3
            // here.
            if (sqlite3_total_changes64(c.h) != before) changed += sqlite3_changes64(c.h);
            if (isDdl(part)) c.schemaChanged();
        }
        if (c.txDepth == 0) c.refreshStat();
        return changed;
    });
}

std::shared_ptr<RecordSet> Database::query(std::string_view sql, const Params& params,
                                           Caller where) const {
    return atEntry(where, sql, [&] {
        auto rs = std::make_shared<RecordSet>(*this);
        rs->SetSql(std::string(sql));
        rs->SetParams(params);
        rs->Open(where);
        return rs;
    });
}

Value Database::scalar(std::string_view sql, const Params& params, Caller where) const {
    return atEntry(where, sql, [&] {
        Conn& c = detail::acquire(path_);
        auto ex = c.expand(sql);
        detail::Stmt st = c.prepareExpanded(*ex);
        c.bind(st, *ex, params);
        int rc = sqlite3_step(st);
        Value v;
        // No row and a null in the first column both give a null Value; the caller cannot tell
        // them apart.
        if (rc == SQLITE_ROW) v = detail::columnValue(st, 0);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) c.fail(rc, st);
        return v;
    });
}

std::vector<ParamDecl> Database::parameters(std::string_view sql, Caller where) const {
    return atEntry(where, sql, [&] {
        Conn& c = detail::acquire(path_);
        auto ex = c.expand(sql);
        std::vector<ParamDecl> out = ex->params;
        // Placeholders follow as nameless entries, in the places where Conn::bind looks for their
        // values.
        for (int i = 0; i < ex->unnamedCount; ++i) out.push_back(ParamDecl{});
        return out;
    });
}

std::string Database::expand(std::string_view sql, Caller where) const {
    return atEntry(where, sql, [&] { return detail::acquire(path_).expand(sql)->sql; });
}

// The id belongs to the shared connection, so another insert on the same file moves it; read it
// directly after the insert it is meant for.
int64_t Database::lastInsertId(Caller where) const {
    return atEntry(where, {}, [&] { return sqlite3_last_insert_rowid(detail::acquire(path_).h); });
}

// Uses findOpen, so that asking does not open the file.
bool Database::inTransaction() const {
    Conn* c = detail::findOpen(path_);
    return c && c->txDepth > 0;
}

std::vector<std::string> Database::tableNames(Caller where) const {
    return atEntry(where, {}, [&] {
        Conn& c = detail::acquire(path_);
        std::vector<std::string> out;
        detail::Stmt st = c.prepare(
            "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name");
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        st.release();
        // Stored queries follow after the sorted tables and views, so the list as a whole is not
        // sorted, and tableExists says yes for a stored query too.
        c.loadCatalogue();
        for (auto& [key, sq] : c.catalogue) out.push_back(sq.name);
        return out;
    });
}

bool Database::tableExists(std::string_view name, Caller where) const {
    for (const std::string& t : tableNames(where))
        if (gbk::equalNoCase(t, name)) return true;
    return false;
}

std::vector<std::string> Database::columnNames(std::string_view table, Caller where) const {
    return atEntry(where, {}, [&]() -> std::vector<std::string> {
        Conn& c = detail::acquire(path_);
        const detail::TableInfo& info = c.tableInfo(std::string(table));
        if (info.exists) return info.columns;
        c.loadCatalogue();
        if (!c.catalogue.count(gbk::asciiLower(table))) return {};
        // A stored query has no entry in SQLite's schema. Selecting from it is compiled but not
        // stepped, which is enough for the column names; a name that is neither table nor query
        // gives an empty list.
        auto ex = c.expand("SELECT * FROM " + quoteName(table));
        detail::Stmt st = c.prepareExpanded(*ex);
        std::vector<std::string> out;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            out.emplace_back(sqlite3_column_name(st, i));
        return out;
    });
}

void Database::setStoredQuery(std::string_view name, std::string_view params, std::string_view sql,
                              Caller where) const {
    atEntry(where, {}, [&] {
        Conn& c = detail::acquire(path_);
        c.execPlain(
            "CREATE TABLE IF NOT EXISTS StoredQueries (name TEXT NOT NULL UNIQUE COLLATE NOCASE, "
            "params TEXT NOT NULL DEFAULT '', sql TEXT NOT NULL)");
        detail::Stmt st = c.prepare(
            "INSERT INTO StoredQueries (name, params, sql) VALUES (?, ?, ?) "
            "ON CONFLICT(name) DO UPDATE SET name=excluded.name, params=excluded.params, "
            "sql=excluded.sql");
        st.bind(1, Value(name));
        st.bind(2, Value(params));
        st.bind(3, Value(sql));
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) c.fail(rc, st);
        st.release();
        // The table may have been created just now, with no trigger on it yet, so the catalogue is
        // marked stale by hand.
        c.schemaChanged();
        if (c.txDepth == 0) c.refreshStat();
    });
}

void Database::removeStoredQuery(std::string_view name, Caller where) const {
    atEntry(where, {}, [&] {
        // Besides ending quietly for an unknown name, this keeps the DELETE from being prepared on
        // a file without a StoredQueries table, which would fail.
        if (!storedQueryExists(name, where)) return;
        Conn& c = detail::acquire(path_);
        detail::Stmt st = c.prepare("DELETE FROM StoredQueries WHERE name = ?");
        st.bind(1, Value(name));
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) c.fail(rc, st);
        st.release();
        c.schemaChanged();
        if (c.txDepth == 0) c.refreshStat();
    });
}

bool Database::storedQueryExists(std::string_view name, Caller where) const {
    return atEntry(where, {}, [&] {
        Conn& c = detail::acquire(path_);
        c.loadCatalogue();
        return c.catalogue.count(gbk::asciiLower(name)) > 0;
    });
}

bool Database::lockedByOtherProcess(Caller where) const {
    return atEntry(where, {}, [&] {
        Conn& c = detail::acquire(path_);
        // The write lock is then held by this connection itself, so no other process can have it.
        if (c.txDepth > 0) return false;
        sqlite3_busy_timeout(c.h, 0);
        // Tries for the write lock without waiting and gives it back at once, with nothing
        // written. The mask reduces an extended code to its primary one: 261 & 0xff is 5,
        // SQLITE_BUSY. Other failures count as not locked.
        int rc = sqlite3_exec(c.h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool locked = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (rc == SQLITE_OK) sqlite3_exec(c.h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(c.h, detail::BusyTimeoutMs);
        return locked;
    });
}

// Finds the first row, by id, in which one of the columns holds something other than a finite
// number or null. The table needs an id column. The columns are tested in one query, after which
// the row found is searched for the column to name.
std::optional<Database::NonNumber> Database::firstNonNumber(std::string_view table,
                                                            const std::vector<std::string>& columns,
                                                            std::string_view condition,
                                                            const Params& params,
                                                            Caller where) const {
    // Without columns the WHERE clause would be an empty pair of brackets.
    if (columns.empty()) return std::nullopt;
    std::string list, test;
    for (const std::string& column : columns) {
        const std::string c = quoteName(column);
        list += ", " + c;
        if (!test.empty()) test += " OR ";
        // typeof looks at the stored value, not the declared type, as SQLite keeps text in a
        // numeric column when it cannot convert it. Only an infinity is greater than the largest
        // finite double.
        test += "typeof(" + c + ") IN ('text', 'blob') OR abs(" + c + ") > 1.7976931348623157e308";
    }
    std::string sql = "SELECT id" + list + " FROM " + quoteName(table) + " WHERE (" + test + ")";
    // The brackets keep an OR inside the condition from reaching beyond it.
    if (!gbk::trim(condition).empty()) sql += " AND (" + std::string(condition) + ")";
    sql += " ORDER BY id LIMIT 1";
    auto rows = query(sql, params, where);
    if (rows->Eof()) return std::nullopt;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Field 0 is the id, so the columns begin at field 1.
        const Value& v = rows->Fields(int(i) + 1).value();
        const bool bad =
            v.isText() || (v.type() == Value::Type::Real && !std::isfinite(v.asFloat()));
        if (!v.isNull() && bad)
            return NonNumber{std::string(table), columns[i], rows->Fields(0).value().asInteger(),
                             v.asString()};
    }
    // A blob reads as text here; any row the test found has one such value.
    return NonNumber{std::string(table), columns.front(), rows->Fields(0).value().asInteger(),
                     rows->Fields(1).value().asString()};
}

// Writes a compacted copy and leaves the source as it is. SQLite refuses a destination that
// already holds data. The path is bound as a value and needs no quoting.
void Database::compactInto(const std::string& destPath, Caller where) const {
    atEntry(where, {}, [&] {
        Conn& c = detail::acquire(path_);
        if (c.txDepth > 0) throw Error("The database cannot be compacted inside a transaction");
        // Not kept in the cache: a VACUUM is rare and holds nothing worth preparing again.
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(c.h, "VACUUM INTO ?", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            detail::bindValue(st, 1, Value(destPath));
            rc = sqlite3_step(st);
        }
        if (rc != SQLITE_DONE) {
            // The raw statement has no owner. fail needs it for the text of the error and then
            // throws, so it is finalized on the way out.
            try {
                c.fail(rc, st, "VACUUM INTO ?");
            } catch (...) {
                sqlite3_finalize(st);
                throw;
            }
        }
        sqlite3_finalize(st);
    });
}

void VacuumInPlace(const Database& database, int busyWaitMs) {
    atEntry(Caller::current(), {}, [&] {
        Conn& c = detail::acquire(database.path());
        if (c.txDepth > 0) throw Error("The database cannot be compacted inside a transaction");
        // VACUUM needs the file to itself, and the caller decides how long to wait for that. The
        // usual timeout is set again before the result is looked at, so an error does not leave
        // the shared connection with the other one.
        sqlite3_busy_timeout(c.h, busyWaitMs);
        char* err = nullptr;
        const int rc = sqlite3_exec(c.h, "VACUUM", nullptr, nullptr, &err);
        sqlite3_busy_timeout(c.h, detail::BusyTimeoutMs);
        if (rc != SQLITE_OK) {
            const std::string msg = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            throw Error(msg, sqlite3_extended_errcode(c.h), "VACUUM");
        }
        c.refreshStat();
    });
}

void Database::backupTo(const std::string& destPath, Caller where) const {
    atEntry(where, {}, [&] {
        Conn& c = detail::acquire(path_);
        // A connection of this program to the destination would go on with pages that no longer
        // match the file. This throws if the destination is in a transaction.
        Database::close(destPath, where);
        std::error_code ec;
        // A new file has nothing a journal could restore, and a half-written one is removed
        // below; one sync at the end in place of the journal's several.
        const bool fresh =
            !std::filesystem::exists(destPath, ec) || std::filesystem::file_size(destPath, ec) == 0;
        sqlite3* dest = nullptr;
        int rc = sqlite3_open_v2(destPath.c_str(), &dest,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 detail::vfsForNewConnections());
        std::string msg;
        if (rc == SQLITE_OK && fresh)
            rc = sqlite3_exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr,
                              nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // Every copied page would pass through the shared connection's large page cache
            // and fill it; the copy runs at a third of the time with the default cache.
            c.execPlain("PRAGMA cache_size=-2000");  // SQLite's default
            sqlite3_backup* b = sqlite3_backup_init(dest, "main", c.h, "main");
            if (b) {
                // -1 copies all pages in one call. Only SQLITE_DONE means a complete copy; another
                // result, such as a lock that could not be had, remains in rc as the failure.
                rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            } else {
                rc = sqlite3_errcode(dest);
            }
            c.execPlain(detail::CacheSizePragma);
        }
        // Read before dest is closed, as the message belongs to the handle.
        if (rc != SQLITE_OK && msg.empty()) msg = dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc);
        sqlite3_close_v2(dest);
        if (rc == SQLITE_OK && fresh) {
            // With synchronous=OFF SQLite has not synced anything, so this one fsync is what puts
            // the copy on the disk; without it success would be reported too early.
            const int fd = ::open(destPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0) {
                rc = SQLITE_IOERR_FSYNC;
                msg = std::strerror(errno);
            }
            if (fd >= 0) ::close(fd);
        }
        if (rc != SQLITE_OK) {
            // Only a file that was new or empty is removed. An existing destination was written
            // under its journal, from which SQLite restores the old content.
            if (fresh) std::filesystem::remove(destPath, ec);
            throw Error(msg + ": '" + destPath + "'", rc);
        }
    });
}

namespace {

// Runs one plain statement on a raw handle; the error text, or "" on success.
std::string execRaw(sqlite3* h, const std::string& sql) {
    // Returns the error instead of throwing, so that copyUntrusted can close both handles in one
    // place.
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
    std::string msg = rc == SQLITE_OK ? std::string() : (err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return msg;
}

// Drops what could run code of the copied file: views, triggers and the stored-query
// catalogue. The error text, or "" on success.
std::string stripToTables(sqlite3* h) {
    // The names are collected first and dropped afterwards, because SQLite refuses to drop a table
    // while a select on the same connection is still running.
    std::vector<std::pair<std::string, std::string>> objects;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h,
                           "SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'view') "
                           "OR (type = 'table' AND name = 'StoredQueries' COLLATE NOCASE)",
                           -1, &st, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(h);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* type = sqlite3_column_text(st, 0);
        const unsigned char* name = sqlite3_column_text(st, 1);
        if (type && name)
            objects.emplace_back(reinterpret_cast<const char*>(type),
                                 reinterpret_cast<const char*>(name));
    }
    // The loop ends on an error just as it does at the last row; finalize tells which of the two
    // it was.
    const int rc = sqlite3_finalize(st);
    if (rc != SQLITE_OK) return sqlite3_errstr(rc);
    // Triggers first: a trigger on a view goes with its view.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [type, name] : objects) {
        const std::string kind = type == "trigger" ? "TRIGGER" : type == "view" ? "VIEW" : "TABLE";
        // IF EXISTS, because dropping a view or table takes its triggers along, and a name
        // collected above may already be gone.
        std::string msg = execRaw(h, "DROP " + kind + " IF EXISTS " + quoteName(name));
        if (!msg.empty()) return msg;
    }
    return {};
}

}  // namespace

// Copies page by page through the backup interface, which runs none of the source's views or
// triggers, then strips the copy down to its tables. The source is opened read-only and does not
// enter the registry.
void Database::copyUntrusted(const std::string& from, const std::string& destPath, Caller where) {
    atEntry(where, {}, [&] {
        std::error_code ec;
        // A device or a pipe under a database's name would block the read or never end.
        if (!std::filesystem::is_regular_file(from, ec))
            throw Error("not a database file: '" + from + "'", SQLITE_CANTOPEN);
        Database::close(destPath, where);
        sqlite3* src = nullptr;
        sqlite3* dest = nullptr;
        int rc = sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        std::string msg;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(src, 1);
            // The file's schema is not trusted: its views and triggers may call nothing.
            sqlite3_db_config(src, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            rc = sqlite3_open_v2(destPath.c_str(), &dest,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 detail::vfsForNewConnections());
            if (rc != SQLITE_OK) msg = dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc);
        } else {
            msg = src ? sqlite3_errmsg(src) : sqlite3_errstr(rc);
        }
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(dest, 1);
            sqlite3_db_config(dest, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
            // Defensive mode refuses SQL that could damage the file on purpose, such as direct
            // writes to sqlite_master.
            sqlite3_db_config(dest, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
            if (b) {
                rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
                if (rc == SQLITE_DONE) {
                    rc = SQLITE_OK;
                } else {
                    // The source's own code tells why (a journal that would have to be
                    // played back, a file that is no database).
                    const int srcCode = sqlite3_extended_errcode(src);
                    if (srcCode != SQLITE_OK && srcCode != SQLITE_DONE) rc = srcCode;
                    msg = sqlite3_errstr(rc);
                }
            } else {
                rc = sqlite3_extended_errcode(dest);
                msg = sqlite3_errmsg(dest);
            }
        }
        if (rc == SQLITE_OK) {
            msg = stripToTables(dest);
            if (!msg.empty()) rc = SQLITE_ERROR;
        }
        // Both handles are closed before the outcome is looked at. If the source could not be
        // opened dest is still null, which SQLite accepts here.
        sqlite3_close_v2(src);
        sqlite3_close_v2(dest);
        if (rc != SQLITE_OK) {
            // A failed copy leaves nothing under destPath, not even what stood there before, and
            // no journal that a later open would try to play back.
            std::filesystem::remove(destPath, ec);
            std::filesystem::remove(destPath + "-journal", ec);
            throw Error(msg + ": '" + from + "'", rc);
        }
    });
}

namespace {

// The fault point before a file operation of the layer, named after it and the file.
void fileFaultPoint(const char* operation, const std::string& path) {
    // The name, such as "file: rename a.db", is put together only when someone is watching.
    if (!DiskCallsWatched()) return;
    FaultPoint(std::string("file: ") + operation + " " +
               std::filesystem::path(path).filename().string());
}

// Turns the exception of close into false, since the file operations report by their return value.
// The usual cause is a transaction still open on the file.
bool closeForFileOperation(const std::string& path) {
    try {
        Database::close(path);
        return true;
    } catch (const Error& e) {
        LogPassedOver(lcDb(), "'" + path + "' left alone, it cannot be closed: " + e.what());
        return false;
    }
}

}  // namespace

bool Database::copyFile(const std::string& from, const std::string& to, bool overwrite) {
    if (!closeForFileOperation(from) || !closeForFileOperation(to)) return false;
    fileFaultPoint("copy", to);
    std::error_code ec;
    auto opt = overwrite ? std::filesystem::copy_options::overwrite_existing
                         : std::filesystem::copy_options::none;
    // Without overwrite an existing target sets ec, and the result is false.
    return std::filesystem::copy_file(from, to, opt, ec) && !ec;
}

bool Database::renameFile(const std::string& from, const std::string& to) {
    if (!closeForFileOperation(from) || !closeForFileOperation(to)) return false;
    fileFaultPoint("rename", from);
    std::error_code ec;
    // A plain rename replaces an existing file at the target; renameNew is the one that refuses.
    std::filesystem::rename(from, to, ec);
    return !ec;
}

bool Database::renameNew(const std::string& from, const std::string& to) {
    if (!closeForFileOperation(from) || !closeForFileOperation(to)) return false;
    fileFaultPoint("rename", from);
    // The kernel checks for an existing target and renames in one step, so no other process can
    // put a file there in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only an error that says the flag itself was refused leads on to the other ways; others, such
    // as an existing target, end here with errno still telling the reason.
    if (!winapi::renameFlagRefused(errno)) return false;
    // A file system without the flag: a link to the new name refuses an existing file at once.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // Nor links (exFAT, the usual format of USB disks, where sets are kept too): ask first and
    // rename plainly, as the backup does there.
    const int err = winapi::renameNoReplace(from, to);
    errno = err;
    return err == 0;
}

namespace {

// Works for a folder too when flags include O_DIRECTORY; syncing the folder is what makes a rename
// inside it last.
bool syncFile(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A copy of From in a new hidden file beside Target, on the disk when this returns; its
// name, or "" when it cannot be made.
std::string stageCopyBeside(const std::string& from, const std::filesystem::path& target) {
    // Beside the target means on the same file system, so the caller's final rename can replace
    // the target in one step. mkstemp fills in the X characters: for /d/a.db the name is like
    // /d/.~a.db.Ab12Cd.
    std::string name =
        (target.parent_path() / (".~" + target.filename().string() + ".XXXXXX")).string();
    const int out = ::mkstemp(name.data());
    if (out < 0) return {};
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    std::vector<char> chunk(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is tried again; another error clears ok and ends the loop.
            ok = errno == EINTR;
            continue;
        }
        // write may take fewer bytes than it was given, so it is repeated for the rest. A result
        // of 0 counts as a failure, which keeps the loop from running forever.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, chunk.data() + done, size_t(n - done));
            if (w > 0)
                done += w;
            else if (!(w < 0 && errno == EINTR))
                ok = false;
        }
    }
    if (in >= 0) ::close(in);
    // The call stands before "&& ok" so that it is made even after a failure. The same order on
    // the next line makes sure the descriptor is closed, and close can itself report a late write
    // error.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

}  // namespace

// Puts the file from in place of path so that a reader finds either the old content or the new,
// not a mixture. The order carries this: content synced, then renamed over the target, then the
// folder synced. On success from is gone from its old name.
bool Database::replaceFile(const std::string& from, const std::string& path) {
    if (!closeForFileOperation(from) || !closeForFileOperation(path)) return false;
    // close forgets the names only if it had a connection to drop, so they are cleared here in
    // either case.
    detail::knownNames().clear();
    std::error_code ec;
    // The file the name leads to: it is replaced, and a link to it stays a link. (Renaming
    // over the link itself would leave the link's file behind, still named by anyone who
    // followed the link before, and the set would no longer live where its user put it.)
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    struct stat st {};
    // The permissions of the file being replaced are kept; when there is none yet, those of from
    // are used.
    if (::stat(target.c_str(), &st) != 0 && ::stat(from.c_str(), &st) != 0) return false;
    const mode_t mode = st.st_mode & 07777;
    // The new content is on the disk before any name leads to it.
    if (::chmod(from.c_str(), mode) != 0 || !syncFile(from, O_RDONLY)) return false;
    FaultPoint("replace: new file ready");
    if (::rename(from.c_str(), target.c_str()) != 0) {
        // EXDEV means that from lies on another file system, where a rename cannot reach. For
        // other errors the target has not been touched.
        if (errno != EXDEV) return false;
        const std::string staged = stageCopyBeside(from, target);
        if (staged.empty()) return false;
        FaultPoint("replace: copy staged beside the target");
        // mkstemp creates its file readable by the owner alone, so the permissions have to be set
        // on the staged copy as well.
        if (::chmod(staged.c_str(), mode) != 0 || ::rename(staged.c_str(), target.c_str()) != 0) {
            ::unlink(staged.c_str());
            return false;
        }
        FaultPoint("replace: target replaced");
        ::unlink(from.c_str());
    } else {
        FaultPoint("replace: target replaced");
    }
    // The result is not used: the new file is already in place, and reporting false would make the
    // caller believe the old one still stands.
    syncFile(target.parent_path().string(), O_RDONLY | O_DIRECTORY);
    return true;
}

bool Database::removeFile(const std::string& path) {
    if (!closeForFileOperation(path)) return false;
    fileFaultPoint("remove", path);
    std::error_code ec;
    // A file that was not there gives false, although nothing went wrong.
    return std::filesystem::remove(path, ec) && !ec;
}

// Destroying the registry entry is what closes the handle. A file that is not open is passed over
// quietly, while one inside a transaction throws, as closing it would lose the changes.
void Database::close(const std::string& path, Caller where) {
    atEntry(where, {}, [&] {
        auto& reg = detail::registry();
        auto it = reg.find(detail::normalizePath(path));
        if (it == reg.end()) return;
        if (it->second->txDepth > 0)
            throw Error("The database '" + path + "' is in use by a transaction");
        reg.erase(it);
        // The file may now be renamed, replaced or linked anew: names are followed afresh.
        detail::knownNames().clear();
    });
}

void Database::closeAll() {
    detail::knownNames().clear();
    auto& reg = detail::registry();
    for (auto it = reg.begin(); it != reg.end();) {
        // Connections inside a transaction are left open without a report, where close would
        // throw.
        if (it->second->txDepth > 0)
            ++it;
        else
            it = reg.erase(it);
    }
}

bool Database::isOpen(const std::string& path) { return detail::findOpen(path) != nullptr; }

// ----- Transactions -----------------------------------------------------------------------

namespace {

// The savepoint of a nested level; the outermost level is the transaction itself.
std::string savepointName(int level) { return "korvel_sp" + std::to_string(level); }

// Leaves an outermost transaction that could not be committed (or is rolled back) and
// detaches a joined file; failures are logged, the connection stays usable.
void endOutermost(Conn& c, const std::string& joined) {
    // Autocommit is on again after a successful COMMIT, so commit can call this too and only the
    // DETACH is left to do. The order is fixed, since SQLite does not detach a file while a
    // transaction is open.
    if (!sqlite3_get_autocommit(c.h) &&
        sqlite3_exec(c.h, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        LogPassedOver(lcDb(), "rolling back '" + c.path + "': " + sqlite3_errmsg(c.h));
    if (!joined.empty() && sqlite3_exec(c.h, ("DETACH DATABASE " + joined).c_str(), nullptr,
                                        nullptr, nullptr) != SQLITE_OK)
        LogPassedOver(lcDb(),
                      "detaching " + joined + " from '" + c.path + "': " + sqlite3_errmsg(c.h));
}

}  // namespace

Transaction::Transaction(const Database& db, Caller where) : db_(db) {
    atEntry(where, {}, [&] {
        Conn& c = detail::acquire(db_.path());
        level_ = c.txDepth + 1;
        // The outermost level takes the file for writing at once (waiting up to the busy
        // timeout for another writer): what it reads before it writes cannot be changed by
        // another process in between, and it never fails halfway for want of the lock.
        c.execPlain(level_ == 1 ? "BEGIN IMMEDIATE"
                                : ("SAVEPOINT " + savepointName(level_)).c_str());
        begun(c);
    });
}

// Lets one transaction cover a second file, attached under the given schema name until the
// transaction ends. SQLite cannot attach inside a transaction, so this works only at the outermost
// level.
Transaction::Transaction(const Database& db, const Database& joined, std::string_view schema,
                         Caller where)
    : db_(db) {
    atEntry(where, {}, [&] {
        Conn& c = detail::acquire(db_.path());
        if (c.txDepth > 0)
            throw Error("A file can be joined only to an outermost transaction of '" + db_.path() +
                        "'");
        // Its own connection must not hold the file: the attached one could never commit.
        if (Conn* own = detail::findOpen(joined.path()); own && own->txDepth > 0)
            throw Error("The database '" + joined.path() + "' is in use by a transaction");
        // On a connection opened with OpenMode::Create, ATTACH would make an empty database for a
        // missing file.
        if (!std::filesystem::is_regular_file(joined.path()))
            throw Error("Could not find file '" + joined.path() + "'.", SQLITE_CANTOPEN);
        const std::string name = quoteName(schema);
        {
            detail::Stmt attach = c.prepare("ATTACH DATABASE ? AS " + name);
            attach.bind(1, Value(joined.path()));
            const int rc = sqlite3_step(attach);
            if (rc != SQLITE_DONE) c.fail(rc, attach);
        }
        try {
            c.execPlain(
                ("PRAGMA " + name + ".journal_mode=DELETE; PRAGMA " + name + ".synchronous=FULL")
                    .c_str());
            // The version number is read before the transaction and written back unchanged
            // inside it: a write of the set's own file alone, which takes that file for
            // writing at once as BEGIN IMMEDIATE would, while the joined file is taken only
            // when it is first written (BEGIN IMMEDIATE would take it too, and hold every
            // other writer of it off for the whole run).
            const Value version = [&] {
                detail::Stmt st = c.prepare("PRAGMA main.user_version");
                const int rc = sqlite3_step(st);
                if (rc != SQLITE_ROW) c.fail(rc, st);
                return detail::columnValue(st, 0);
            }();
            c.execPlain("BEGIN");
            c.execPlain(("PRAGMA main.user_version=" + version.asString()).c_str());
        } catch (...) {
            // The file is attached by now, and no destructor runs for an object whose constructor
            // throws, so the transaction and the attachment are undone here.
            endOutermost(c, name);
            throw;
        }
        joined_ = name;
        level_ = 1;
        begun(c);
    });
}

void Transaction::begun(Conn& c) {
    c.txDepth = level_;
    if (int(c.levelSerial.size()) <= level_) c.levelSerial.resize(level_ + 1, 0);
    // The serial is new for each Transaction and is noted at its level. If an object held level 2
    // with serial 7, was lost, and another began level 2 with serial 9, the old one finds 9 there
    // and knows that the level is no longer its own.
    serial_ = c.nextSerial++;
    c.levelSerial[level_] = serial_;
    active_ = true;
}

// An exception leaving a destructor would end the program, so failures are only logged. After a
// commit rollback returns at once.
Transaction::~Transaction() {
    try {
        rollback();
    } catch (const std::exception& e) {
        LogPassedOver(lcDb(), "rollback of '" + db_.path() + "': " + e.what());
    } catch (...) {
        LogPassedOver(lcDb(), "rollback of '" + db_.path() + "'");
    }
}

namespace {

Conn* validFor(const std::string& path, int level, uint64_t serial) {
    Conn* c = detail::findOpen(path);
    if (!c) return nullptr;
    // First, because it sets the depth to 0 when SQLite has rolled back. The depth test then
    // precedes the index, so a fresh connection with no levels recorded is not read out of range.
    c->checkTransactionLost();
    if (c->txDepth < level || c->levelSerial[level] != serial) return nullptr;
    return c;
}

}  // namespace

void Transaction::commit(Caller where) {
    atEntry(where, {}, [&] {
        if (!active_) throw Error("The transaction has already ended");
        // Cleared before anything can fail, so that the destructor does not try to roll back after
        // a failed commit; the branches below clean up themselves.
        active_ = false;
        Conn* c = validFor(db_.path(), level_, serial_);
        if (!c) {
            // SQLite rolled the transaction back itself; a joined file is let go all the same.
            if (Conn* open = detail::findOpen(db_.path()); open && level_ == 1)
                endOutermost(*open, joined_);
            throw Error("The transaction was rolled back after an error");
        }
        if (level_ == 1) {
            const int rc = sqlite3_exec(c->h, "COMMIT", nullptr, nullptr, nullptr);
            // The error is kept until the transaction is ended and the joined file detached, and
            // only then thrown.
            std::exception_ptr failed;
            if (rc != SQLITE_OK) {
                // A commit refused (another process reading on past the busy timeout, a full
                // disk) leaves the transaction open: it is rolled back, nothing is written.
                try {
                    c->fail(rc, nullptr, "COMMIT");
                } catch (...) {
                    failed = std::current_exception();
                }
            }
            // Levels still open inside this one end with it: the depth falls below them, and
            // validFor turns their objects away.
            c->txDepth = 0;
            endOutermost(*c, joined_);
            c->refreshStat();
            if (failed) std::rethrow_exception(failed);
            return;
        }
        const std::string name = savepointName(level_);
        try {
            // Releasing a savepoint hands its changes to the level outside it; they reach the file
            // only when the outermost level commits.
            c->execPlain(("RELEASE " + name).c_str());
        } catch (...) {
            if (validFor(db_.path(), level_, serial_)) {
                // ROLLBACK TO undoes the changes but leaves the savepoint standing; the RELEASE
                // behind it takes it off the stack.
                sqlite3_exec(c->h, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr,
                             nullptr, nullptr);
                c->txDepth = level_ - 1;
            }
            if (c->txDepth == 0) c->refreshStat();
            throw;
        }
        c->txDepth = level_ - 1;
    });
}

// Does nothing on a transaction that has already ended, so the destructor can call it in every
// case. If SQLite has rolled back on its own, only the joined file remains to be let go.
void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    Conn* c = validFor(db_.path(), level_, serial_);
    if (!c) {
        if (Conn* open = detail::findOpen(db_.path()); open && level_ == 1)
            endOutermost(*open, joined_);
        return;
    }
    c->txDepth = level_ - 1;
    if (level_ == 1) {
        endOutermost(*c, joined_);
        c->refreshStat();
    } else {
        const std::string name = savepointName(level_);
        const int rc = sqlite3_exec(c->h, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(),
                                    nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            LogPassedOver(lcDb(), "rolling back " + name + " of '" + db_.path() +
                                      "': " + sqlite3_errmsg(c->h));
        // An error grave enough for SQLite to drop the whole transaction brings the depth to 0,
        // which the outer Transaction objects then learn from validFor.
        c->checkTransactionLost();
        if (c->txDepth == 0) {
            if (!sqlite3_get_autocommit(c->h))
                sqlite3_exec(c->h, "ROLLBACK", nullptr, nullptr, nullptr);
            c->refreshStat();
        }
    }
    // The catalogue or schema may have been part of what was undone.
    c->schemaChanged();
}

// ----- Literals ---------------------------------------------------------------------------

std::string quote(std::string_view text) {
    // Gives an SQL text literal with inner quotes doubled: it's becomes 'it''s'.
    std::string out = "'";
    for (char ch : text) {
        if (ch == '\'') out += '\'';
        out += ch;
    }
    return out + "'";
}

std::string quote(double value) { return num::text15(value); }

// Text made of digits, with at most one leading sign and one point, goes out bare and trimmed: "
// -12.5 " gives -12.5. Other text is quoted with its blanks kept, "1e3" and a lone "-" included. A
// code such as 007 passes as a number, so SQLite reads it as 7.
std::string numberOrQuoted(std::string_view text) {
    std::string t = gbk::trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit((unsigned char)t[i]))
            digits = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return quote(text);
    }
    return digits ? t : quote(text);
}

// SQLite has no escape for a closing bracket inside [ ], so it is left out, and the name cannot
// end the quoting early: a]b gives [ab].
std::string quoteName(std::string_view name) {
    std::string out = "[";
    for (char ch : name)
        if (ch != ']') out += ch;
    return out + "]";
}

}  // namespace db
