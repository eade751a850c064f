#pragma once
// The three databases the program ships: cwSys.mdb (system), cwFrm.mdb (templates) and
// cwWrk.mdb (the empty account-set database every cw<id>.mdb is copied from).
//
// Their layout is SQL text under core/schema/sql/ (tables, defaults, required flags,
// indexes, shipped rows) and the stored-query catalogue under core/schema/queries/<db>/,
// compiled into the program. The build makes the files from it (korvel_make_databases),
// and the schema upgrade takes a table's CREATE statement from here, so defaults, NOT NULL
// flags, AUTOINCREMENT and indexes are never lost.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"

namespace schema {

enum class DbKind { Sys, Frm, Wrk };

// "cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb".
const char* FileName(DbKind kind);

struct Statement {
    enum class Kind { CreateTable, CreateIndex, Insert, Other };
    Kind kind = Kind::Other;
    std::string table;  // the table it creates, indexes or fills
    std::string sql;    // without the closing semicolon
};

// Every statement of the database's schema text, in order.
const std::vector<Statement>& SchemaStatements(DbKind kind);
// Tables in schema order.
std::vector<std::string> TableNames(DbKind kind);
// The CREATE TABLE statement of Table (name without regard to ASCII case); empty when the
// database has no such table.
std::string CreateTableSql(DbKind kind, std::string_view table);
// The same statement for the database attached as SchemaName ("CREATE TABLE [s].[t] (...").
std::string CreateTableSql(DbKind kind, std::string_view table, std::string_view schemaName);
// The CREATE INDEX statements of Table.
std::vector<std::string> CreateIndexSql(DbKind kind, std::string_view table);

// A column as the CREATE TABLE statement of the schema text defines it: the one spelling
// of its type, default and flags, which the upgrade takes when it adds or changes it.
struct Column {
    std::string name;        // "kjgs"
    std::string type;        // the declared type, "TEXT(8)"
    std::string definition;  // the whole definition, "[kjgs] TEXT(8) NOT NULL"
};
// The columns of Table in order, table constraints left out; empty when the database has
// no such table (name without regard to ASCII case).
std::vector<Column> Columns(DbKind kind, std::string_view table);
// The column of Table named Name (without regard to ASCII case); nullopt when none.
std::optional<Column> FindColumn(DbKind kind, std::string_view table, std::string_view name);
// The shipped rows of Table (INSERT statements).
std::vector<std::string> ShippedRowsSql(DbKind kind, std::string_view table);

struct StoredQuery {
    std::string name;
    std::string params;  // "myKjdm1 Text, myKjdm2 Text, myYear Integer"; empty for none
    std::string sql;
};
// The stored-query catalogue of the database (cwSys.mdb has none).
const std::vector<StoredQuery>& StoredQueries(DbKind kind);
// Writes every stored query of Kind into Db, replacing entries of the same name.
void InstallStoredQueries(const db::Database& database, DbKind kind);

// Makes the database at Path: tables, indexes, shipped rows, stored queries, all in one
// transaction. The administrator of cwSys.mdb gets the hash of the empty password. Throws
// db::Error when Path exists already or a statement fails (a failed file is removed).
void CreateDatabase(DbKind kind, const std::string& path);

// Operator passwords (urGL.mm) are never stored: the column holds a salted Argon2id hash
// (libsodium crypto_pwhash_str) of the password trimmed and in lower case, as the login
// compares it. Throws std::runtime_error when libsodium cannot hash (out of memory).
// The primitive, for the shipped administrator; the program goes through MyOperators.
std::string HashOperatorPassword(std::string_view password);
// True when Password (trimmed and lower-cased) matches the stored hash.
bool VerifyOperatorPassword(std::string_view storedHash, std::string_view password);

// The raw text files compiled in, by their path below core/schema/ ("sql/cwSys.sql").
struct SourceFile {
    const char* path;
    const char* text;
};
const std::vector<SourceFile>& SourceFiles();

}  // namespace schema
