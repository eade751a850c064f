/*
 * Splits SQL text compiled into the program into statements and stored queries for each kind of
 * database, answers lookups about tables, columns and indexes from them, and builds new database
 * files with them. Text flows from SourceFiles() through parseSchema or parseQueries into the
 * cache behind parsed(), and the lookups filter that cache without opening a database. Columns
 * goes one step further and tokenizes the CREATE TABLE text on each call. CreateDatabase runs the
 * statements in text order, so a table must stand before its indexes and rows. The two password
 * functions stand apart and share one normalization and one libsodium setup.
 */
#include "core/schema/Schema.h"

#include <sodium.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "core/schema/ComputedQueries.h"
#include "core/schema/MonthSums.h"
#include "platform/db/SqlLex.h"
#include "platform/text/Gbk.h"

namespace schema {

namespace {

// The stem selects both sources of a kind: for DbKind::Sys, parsed() takes sql/cwSys.sql and
// whatever lies under queries/cwSys/.
std::string dbStem(DbKind kind) {
    switch (kind) {
        case DbKind::Sys:
            return "cwSys";
        case DbKind::Frm:
            return "cwFrm";
        case DbKind::Wrk:
            return "cwWrk";
    }
    return {};
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && gbk::equalNoCase(s.substr(0, prefix.size()), prefix);
}

// Lines of a text, without their line ends.
std::vector<std::string_view> lines(std::string_view text) {
    // The results are views into text, so they are good only as long as the caller's text lives.
    std::vector<std::string_view> out;
    size_t pos = 0;
    // The <= counts what follows the last newline as a line too: "a\n" gives "a" and an empty
    // line. The loop still ends, because a missing newline puts pos at size + 1.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        pos = nl + 1;
    }
    return out;
}

// The cast matters: where char is signed, the high bytes of Chinese text are negative and would be
// trimmed as blanks.
std::string_view rtrim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// A name as written in the schema text: bare, [bracketed] or "quoted".
std::string unquote(std::string_view word) {
    if (word.size() >= 2 && ((word.front() == '[' && word.back() == ']') ||
                             (word.front() == '"' && word.back() == '"')))
        return std::string(word.substr(1, word.size() - 2));
    return std::string(word);
}

// The blank-separated words of the statement's head, a "(" ending a word.
std::vector<std::string> headWords(std::string_view sql, size_t count) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < sql.size() && words.size() < count) {
        while (i < sql.size() && static_cast<unsigned char>(sql[i]) <= ' ') ++i;
        size_t start = i;
        while (i < sql.size() && static_cast<unsigned char>(sql[i]) > ' ' && sql[i] != '(') ++i;
        if (i > start) words.emplace_back(sql.substr(start, i - start));
        // This has to leave the outer loop. At a "(" neither inner loop moves i, so going on would
        // never end.
        if (i < sql.size() && sql[i] == '(') break;
    }
    return words;
}

// Looks only at the head words. What fits no pattern stays Kind::Other with no table: the lookups
// by table skip it, but CreateDatabase still runs it in its place.
Statement classify(std::string sql) {
    Statement st;
    auto w = headWords(sql, 8);
    auto is = [&](size_t i, const char* word) {
        return i < w.size() && gbk::equalNoCase(w[i], word);
    };
    if (is(0, "create") && is(1, "table") && w.size() > 2) {
        st.kind = Statement::Kind::CreateTable;
        st.table = unquote(w[2]);
    } else if (is(0, "create") && (is(1, "index") || (is(1, "unique") && is(2, "index")))) {
        st.kind = Statement::Kind::CreateIndex;
        // The table follows ON: CREATE UNIQUE INDEX [i] ON [t] (...) gives ON as word 4 and [t] as
        // word 5, while a plain CREATE INDEX has both one place earlier. The bound i + 1 keeps the
        // following word in range.
        for (size_t i = 0; i + 1 < w.size(); ++i)
            if (gbk::equalNoCase(w[i], "on")) st.table = unquote(w[i + 1]);
    } else if (is(0, "insert") && is(1, "into") && w.size() > 2) {
        st.kind = Statement::Kind::Insert;
        st.table = unquote(w[2]);
    }
    st.sql = std::move(sql);
    return st;
}

// Statements end with a semicolon at the end of a line; whole-line comments are dropped.
std::vector<Statement> parseSchema(std::string_view text) {
    std::vector<Statement> out;
    std::string current;
    for (std::string_view line : lines(text)) {
        std::string_view t = gbk::trimView(line);
        if (t.empty() || t.substr(0, 2) == "--") continue;
        std::string_view r = rtrim(line);
        // Only a semicolon that ends the line counts, so one in the middle of a line stays part of
        // the statement.
        bool end = !r.empty() && r.back() == ';';
        if (end) r.remove_suffix(1);
        if (!current.empty()) current += '\n';
        current += r;
        if (end) {
            out.push_back(classify(std::move(current)));
            // After the move the string's content is unspecified, so it is cleared before the next
            // statement is gathered.
            current.clear();
        }
    }
    // A last statement without its semicolon is still taken, whereas parseQueries throws in that
    // case.
    if (!gbk::trimView(current).empty()) out.push_back(classify(std::move(current)));
    return out;
}

// "-- query: name", "-- params: list", then the SELECT up to a semicolon ending a line.
void parseQueries(std::string_view file, std::string_view text, std::vector<StoredQuery>& out) {
    StoredQuery* q = nullptr;
    bool open = false;
    for (std::string_view line : lines(text)) {
        std::string_view t = gbk::trimView(line);
        if (startsWithNoCase(t, "-- query:")) {
            if (open)
                throw std::logic_error(std::string(file) + ": query without a closing semicolon");
            out.push_back({gbk::trim(t.substr(9)), {}, {}});
            // The pointer is taken anew after each push_back, since growth of the vector may move
            // the earlier entries.
            q = &out.back();
            open = true;
            continue;
        }
        if (startsWithNoCase(t, "-- params:")) {
            // Parameters count only ahead of the query's first SQL line; a later "-- params:" line
            // is ignored.
            if (q && q->sql.empty()) q->params = gbk::trim(t.substr(10));
            continue;
        }
        if (t.empty() || t.substr(0, 2) == "--" || !open) continue;
        std::string_view r = rtrim(line);
        bool end = !r.empty() && r.back() == ';';
        if (end) r.remove_suffix(1);
        if (!q->sql.empty()) q->sql += '\n';
        q->sql += r;
        if (end) open = false;
    }
    if (open) throw std::logic_error(std::string(file) + ": query without a closing semicolon");
}

struct Parsed {
    std::vector<Statement> statements;
    std::vector<StoredQuery> queries;
};

// Parses a kind on first use and keeps it. Map entries are never erased and do not move, so the
// references handed out stay valid for later calls. The lock covers the parsing as well, so two
// threads cannot do it twice. If parsing throws, nothing is cached and the next call tries again.
const Parsed& parsed(DbKind kind) {
    static std::map<DbKind, Parsed> cache;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(kind);
    if (it != cache.end()) return it->second;
    Parsed p;
    const std::string stem = dbStem(kind);
    const std::string sqlPath = "sql/" + stem + ".sql";
    const std::string queryDir = "queries/" + stem + "/";
    for (const SourceFile& f : SourceFiles()) {
        std::string_view path = f.path;
        if (path == sqlPath)
            p.statements = parseSchema(f.text);
        else if (path.substr(0, queryDir.size()) == queryDir)
            parseQueries(path, f.text, p.queries);
    }
    return cache.emplace(kind, std::move(p)).first->second;
}

}  // namespace

const char* FileName(DbKind kind) {
    switch (kind) {
        case DbKind::Sys:
            return "cwSys.mdb";
        case DbKind::Frm:
            return "cwFrm.mdb";
        case DbKind::Wrk:
            return "cwWrk.mdb";
    }
    return "";
}

const std::vector<Statement>& SchemaStatements(DbKind kind) { return parsed(kind).statements; }

std::vector<std::string> TableNames(DbKind kind) {
    std::vector<std::string> names;
    for (const Statement& s : SchemaStatements(kind))
        if (s.kind == Statement::Kind::CreateTable) names.push_back(s.table);
    return names;
}

namespace {

std::vector<std::string> statementsOf(DbKind kind, Statement::Kind what, std::string_view table) {
    std::vector<std::string> out;
    for (const Statement& s : SchemaStatements(kind))
        if (s.kind == what && gbk::equalNoCase(s.table, table)) out.push_back(s.sql);
    return out;
}

}  // namespace

std::string CreateTableSql(DbKind kind, std::string_view table) {
    auto found = statementsOf(kind, Statement::Kind::CreateTable, table);
    // Should the text define a table twice, the first definition wins.
    return found.empty() ? std::string() : found.front();
}

std::string CreateTableSql(DbKind kind, std::string_view table, std::string_view schemaName) {
    std::string sql = CreateTableSql(kind, table);
    // The name is the head's third word: "CREATE TABLE [name] (".
    size_t i = 0;
    // Skips two words with the blanks before them: in "CREATE TABLE [t] (" i ends at 13, on the
    // "[", and the schema name with its dot goes in there. An empty statement leaves i at 0 and
    // stays empty.
    for (int word = 0; word < 2 && i < sql.size(); ++word) {
        while (i < sql.size() && static_cast<unsigned char>(sql[i]) <= ' ') ++i;
        while (i < sql.size() && static_cast<unsigned char>(sql[i]) > ' ') ++i;
    }
    while (i < sql.size() && static_cast<unsigned char>(sql[i]) <= ' ') ++i;
    if (i < sql.size()) sql.insert(i, db::quoteName(schemaName) + ".");
    return sql;
}

namespace {

// A word that begins a table constraint, or ends the type of a column definition.
bool isWordOf(const db::lex::Token& token, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (token.is(w)) return true;
    return false;
}

// The column defined by the tokens [from, to) of a column list; nothing for a constraint.
std::optional<Column> columnOf(const std::vector<db::lex::Token>& t, int from, int to) {
    using db::lex::nextSig;
    // nextSig looks past the given index, so from - 1 lets the token at from itself be the first
    // candidate.
    const int first = nextSig(t, from - 1);
    if (first < 0 || first >= to) return std::nullopt;
    if (isWordOf(t[first], {"constraint", "primary", "unique", "check", "foreign"}))
        return std::nullopt;
    Column column;
    column.name = t[first].ident();
    if (column.name.empty()) return std::nullopt;
    // The type: the words up to the first constraint word, with their "(n)".
    for (int k = nextSig(t, first); k >= 0 && k < to; k = nextSig(t, k)) {
        if (t[k].kind == db::lex::Kind::Word &&
            !isWordOf(t[k], {"constraint", "primary", "not", "null", "unique", "check", "default",
                             "collate", "references", "generated", "as"})) {
            column.type += (column.type.empty() ? "" : " ") + t[k].text;
        } else if (t[k].isPunct("(") && !column.type.empty()) {
            // Copies the bracket with all its contents, counting nested pairs, and leaves k on the
            // closing one so that the outer loop goes on behind it. TEXT, (, 8 and ) thus become
            // TEXT(8).
            for (int depth = 0; k < to; ++k) {
                column.type += t[k].text;
                if (t[k].isPunct("(")) ++depth;
                if (t[k].isPunct(")") && --depth == 0) break;
            }
        } else {
            break;
        }
    }
    // Joins every token of the range, not just the significant ones, to keep the definition as the
    // schema text spells it.
    for (int k = first; k < to; ++k) column.definition += t[k].text;
    column.definition = gbk::trim(column.definition);
    return column;
}

}  // namespace

std::vector<Column> Columns(DbKind kind, std::string_view table) {
    std::vector<Column> out;
    const std::vector<db::lex::Token> t = db::lex::tokenize(CreateTableSql(kind, table));
    const int n = int(t.size());
    int open = 0;
    while (open < n && !t[open].isPunct("(")) ++open;
    int start = open + 1, depth = 0;
    for (int i = open + 1; i < n; ++i) {
        // Only commas and the closing bracket at depth 0 separate entries. In "([a] DECIMAL(10,2),
        // PRIMARY KEY ([a]))" the comma in (10,2) is at depth 1, so there are two entries, and
        // columnOf drops the second as a constraint.
        const bool close = t[i].isPunct(")") && depth == 0;
        if (close || (depth == 0 && t[i].isPunct(","))) {
            if (auto column = columnOf(t, start, i)) out.push_back(std::move(*column));
            start = i + 1;
            if (close) break;
        }
        if (t[i].isPunct("(")) ++depth;
        if (t[i].isPunct(")")) --depth;
    }
    return out;
}

std::optional<Column> FindColumn(DbKind kind, std::string_view table, std::string_view name) {
    for (Column& column : Columns(kind, table))
        if (gbk::equalNoCase(column.name, name)) return std::move(column);
    return std::nullopt;
}

std::vector<std::string> CreateIndexSql(DbKind kind, std::string_view table) {
    return statementsOf(kind, Statement::Kind::CreateIndex, table);
}

std::vector<std::string> ShippedRowsSql(DbKind kind, std::string_view table) {
    return statementsOf(kind, Statement::Kind::Insert, table);
}

const std::vector<StoredQuery>& StoredQueries(DbKind kind) { return parsed(kind).queries; }

// CreateDatabase has already called RegisterComputedQueries when it gets here, so that function
// must bear repeated calls.
void InstallStoredQueries(const db::Database& database, DbKind kind) {
    RegisterComputedQueries();
    for (const StoredQuery& q : StoredQueries(kind))
        database.setStoredQuery(q.name, q.params, q.sql);
}

void CreateDatabase(DbKind kind, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Must stay ahead of the try block: the handler below deletes the file at path, which would
    // otherwise destroy a database that was there before.
    if (fs::exists(path, ec)) throw db::Error("The database file exists already: " + path);
    db::Database database(path);
    RegisterComputedQueries();
    try {
        database.open(db::OpenMode::Create);
        // Declared inside the try block, so the transaction object is gone before the handler
        // closes and deletes the file.
        db::Transaction tx(database);
        for (const Statement& s : SchemaStatements(kind)) database.exec(s.sql);
        if (kind == DbKind::Wrk)
            for (const std::string& sql : MonthSumsSchema()) database.exec(sql);
        // Comes after the shipped rows, because an UPDATE needs the row with bh '1' to exist. Each
        // hash has its own random salt, so two newly made files differ here.
        if (kind == DbKind::Sys)
            database.exec("UPDATE urGL SET mm = ? WHERE bh = '1'", {HashOperatorPassword("")});
        InstallStoredQueries(database, kind);
        tx.commit();
    } catch (...) {
        // Close first, since an open file may refuse deletion. The ec form of remove does not
        // throw, so the caller gets the original exception.
        db::Database::close(path);
        fs::remove(path, ec);
        throw;
    }
    db::Database::close(path);
}

namespace {

// Hashing and checking must normalize alike: " Ab1 " becomes "ab1" in both. A change here would
// make stored hashes stop matching.
std::string normalizedPassword(std::string_view password) {
    return gbk::asciiLower(gbk::trimView(password));
}

void initSodium() {
    // Runs once, even with several threads, and the result is kept. sodium_init returns 1 when
    // already initialised, so only a negative value is a failure.
    static const int ok = sodium_init();
    if (ok < 0) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

std::string HashOperatorPassword(std::string_view password) {
    initSodium();
    const std::string plain = normalizedPassword(password);
    // The result is text ending in a NUL that carries its own salt and cost settings, so checking
    // needs nothing but this string.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool VerifyOperatorPassword(std::string_view storedHash, std::string_view password) {
    initSodium();
    const std::string hash(storedHash);
    const std::string plain = normalizedPassword(password);
    // The buffer size includes the NUL, so a genuine hash is shorter than it; longer or empty
    // values fail without reaching libsodium.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), plain.data(), plain.size()) == 0;
}

}  // namespace schema
