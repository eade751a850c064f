#pragma once
// The shared connection behind every Database value of one file.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/JetSql.h"

namespace db::detail {

struct StoredQuery {
    std::string name;
    std::vector<ParamDecl> params;
    std::string sql;                // rewritten
    std::vector<std::string> refs;  // lower-cased names of the stored queries it names
};

struct Expanded {
    std::string sql;
    std::vector<ParamDecl> params;  // declared, then the statement's own :names
    int unnamedCount = 0;           // ? placeholders
};

struct TableInfo {
    bool exists = false;
    std::vector<std::string> columns;
    std::vector<ColumnType> types;
    std::vector<bool> notNull;
    std::vector<bool> hasDefault;
    int find(std::string_view name) const;
};

struct Conn {
    sqlite3* h = nullptr;
    std::string path;
    struct stat st {};
    int txDepth = 0;
    std::vector<uint64_t> levelSerial{0};
    uint64_t nextSerial = 1;
    uint64_t catalogueVersion = 1;  // bumped by the catalogue's triggers
    uint64_t loadedCatalogue = 0;
    bool catalogueTriggers = false;
    std::unordered_map<std::string, StoredQuery> catalogue;  // by lower-cased name
    std::unordered_map<std::string, std::pair<uint64_t, std::shared_ptr<Expanded>>> expansions;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    std::unordered_map<std::string, TableInfo> tables;  // by lower-cased name

    ~Conn();
    void refreshStat();
    sqlite3_stmt* prepare(const std::string& sql);  // cached; reset before return
    // Prepares an expanded statement; a select-list alias used by a later item is inlined.
    sqlite3_stmt* prepareExpanded(Expanded& ex);
    void throwError(int rc, const std::string& context = {}) const;
    void execPlain(const char* sql);
    void checkTransactionLost();
    void schemaChanged();
    const TableInfo& tableInfo(const std::string& table);
    void loadCatalogue();
    std::shared_ptr<Expanded> expand(std::string_view sql);
    void bind(sqlite3_stmt* stmt, const Expanded& ex, const Params& params);
};

// The connection for a path, opened or checked (throws Error).
Conn& acquire(const std::string& path, OpenMode mode = OpenMode::Existing);
// The connection when it is open, else nullptr; no check.
Conn* findOpen(const std::string& path);

void registerFunctions(sqlite3* h, uint64_t* catalogueVersion);
std::vector<ParamDecl> parseParams(std::string_view text);
Value columnValue(sqlite3_stmt* stmt, int col);
// Text-typed value converted for a column of that type; throws Error with a clear text.
Value convertForColumn(const Value& v, const ColumnType& type, const std::string& column,
                       bool notNull);

}  // namespace db::detail
