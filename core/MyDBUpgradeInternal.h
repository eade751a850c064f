#pragma once
// What the upgrade's source files share: the progress window of a run and the table
// changes, carried out on SQLite as the current schema text has them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ProgressWindow.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"

namespace upgrade {

// The one progress window of the upgrade: made, titled and shown when there is none.
ProgressWindow& Progress();
// Frees it (the end of each step).
void FreeProgress();
// Bar 1 or 2 from 1 to Maximum, step 1, smooth.
void StartBar(int bar, int maximum);
void StepBar(int bar);
void FinishBar(int bar);

// The frame of every per-database change of the upgrade: bar 2 over Steps, the database
// named by DbName opened (a missing file is nothing to do: true), Work run on it, the
// connection closed. False when it cannot be opened or Work throws.
bool WithAccountSetDb(
    const std::string& DbName, int steps,
    const std::function<void(const db::Database&, const std::string& path)>& work);

// A column as SQLite reports it.
struct ColumnInfo {
    std::string name;
    std::string type;  // the declared type, "TEXT(20)"
    bool notNull = false;
    std::string defaultSql;  // the default's SQL text; empty for none
    bool primaryKey = false;
};
// Columns of Table in the database attached as SchemaName ("main" for the file itself);
// empty when there is no such table.
std::vector<ColumnInfo> TableColumns(const db::Database& database, std::string_view table,
                                     std::string_view schemaName = "main");
// The table's name as the database spells it; empty when there is none (ASCII case ignored).
std::string StoredTableName(const db::Database& database, std::string_view table,
                            std::string_view schemaName = "main");

// The column definitions of Table in the schema text ("[dm] TEXT(20) NOT NULL"), by
// column name; empty when the schema text has no such table.
std::vector<std::pair<std::string, std::string>> SchemaColumnDefs(schema::DbKind kind,
                                                                  std::string_view table);
// The declared type of one column in the schema text ("TEXT(20)"); empty when none.
std::string SchemaColumnType(schema::DbKind kind, std::string_view table, std::string_view column);

// ALTER TABLE ADD COLUMN with the column's definition from the schema text, or with
// FallbackDef (column name and type) when the schema text does not have the column.
// Throws db::Error.
void AddColumn(const db::Database& database, schema::DbKind kind, std::string_view table,
               std::string_view column, std::string_view fallbackDef);

// A changed column type or width: when Column's declared type differs from the schema
// text's, the table is made anew from the schema text, the rows copied by column name and
// the new table put in place, in one transaction. Columns the schema text does not know
// are kept at the end. True when the table was rebuilt; throws db::Error when the table or
// the column is missing or the rows do not fit.
bool AlterColumnToSchema(const db::Database& database, schema::DbKind kind, std::string_view table,
                         std::string_view column);

// Makes Table in the main database of Target and fills it from SourceTable of the database
// attached as SourceSchema: with the current layout when the schema text has the table
// (the source's other columns added at the end), else with the source's own columns;
// rows copied by column name with their ids, and the AutoNumber counter carried over so
// no id is handed out twice. Indexes are left to CreateSchemaIndexes. Throws db::Error
// when the copy fails or the row counts differ. Returns the number of rows.
int64_t FillTableFrom(const db::Database& target, schema::DbKind kind, const std::string& table,
                      const std::string& sourceSchema, const std::string& sourceTable);
void CreateSchemaIndexes(const db::Database& database, schema::DbKind kind, std::string_view table);
// Creates every index of the schema text that a table of the database lacks (a table the
// database does not have is left alone), each with its planner statistics row when the
// database keeps statistics and has none for it. An index that cannot be made (a unique
// index over duplicates) is left out and the others are still made. Returns the number
// made.
int CreateMissingSchemaIndexes(const db::Database& database, schema::DbKind kind);

// Creates Table from the schema text with its indexes.
void CreateTableFromSchema(const db::Database& database, schema::DbKind kind,
                           std::string_view table);

}  // namespace upgrade
