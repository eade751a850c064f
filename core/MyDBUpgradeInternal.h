#pragma once
// What the upgrade's source files share: the run that carries the upgrade's state through
// its steps, the steps themselves within a run, and the table changes, carried out on
// SQLite as the current schema text has them. Column definitions come only from the
// schema text (schema::Columns); the upgrade spells none of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/ProgressWindow.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"

namespace upgrade {

// One run of the upgrade: the value of cw.ini [general] `upgrade` it was asked with, the
// account sets that failed in it (step 3 leaves their data version alone, so the next
// start takes them up again), and the progress window of the step under way. The public
// routines of MyDBUpgrade.h make a run of their own when called alone.
class Run {
public:
    // Flag "0" is a run outside UpgradeDatabases: only sets below the data version are due.
    explicit Run(std::string flag = "0");
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Whether an account set of data version BbMode is taken up: every set for flag "9".
    bool isDue(int64_t bbMode) const;
    void markFailed(int64_t accountSet) { failed_.insert(accountSet); }
    bool hasFailed(int64_t accountSet) const { return failed_.count(accountSet) > 0; }
    // A set's database found damaged (by its DbName): the later steps leave it untouched,
    // since writing to a damaged file can only spread the damage; it is left for the user
    // to restore.
    void markDamaged(const std::string& dbName) { damaged_.insert(dbName); }
    bool isDamaged(const std::string& dbName) const { return damaged_.count(dbName) > 0; }

    // The step's progress window: made, titled and shown when there is none.
    ProgressWindow& progress();
    // The end of a step: its window goes; the next step makes its own.
    void endStep() { window_.reset(); }
    // Bar 1 or 2 from 1 to Maximum, step 1, smooth.
    void startBar(int bar, int maximum);
    void stepBar(int bar);
    void finishBar(int bar);

private:
    std::string flag_;
    std::set<int64_t> failed_;
    std::set<std::string> damaged_;
    std::unique_ptr<ProgressWindow> window_;
    int barMaximum_[2] = {100, 100};
};

// The steps and per-database routines of MyDBUpgrade.h, within Run.
// Whether Error is the database layer's report of a damaged file.
bool IsDamagedDatabase(const std::exception& error);

bool RebuildAccountSetDbs(Run& run);
bool UpgradeRuleTables(Run& run);
bool UpgradeAccountSetColumns(Run& run);
bool RebuildAccountSetDb(Run& run, const std::string& DbName);
bool CreateRuleTables(Run& run, const std::string& DbName);
bool AlterAccountSetTables(Run& run, const std::string& DbName);

// The frame of every per-database change of the upgrade: bar 2 over Steps, the database
// named by DbName opened (a missing file is nothing to do: true), Work run on it, the
// connection closed. False when it cannot be opened or Work throws (the failure is logged);
// a damaged file is marked so in the run.
bool WithAccountSetDb(
    Run& run, const std::string& DbName, int steps,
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

// ALTER TABLE ADD COLUMN with the column's definition from the schema text. Throws
// db::Error, also when the schema text does not have the column.
void AddColumn(const db::Database& database, schema::DbKind kind, std::string_view table,
               std::string_view column);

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
// index over duplicates) is left out, with a line in the log, and the others are still
// made. Returns the number made.
int CreateMissingSchemaIndexes(const db::Database& database, schema::DbKind kind);

// Creates Table from the schema text with its indexes.
void CreateTableFromSchema(const db::Database& database, schema::DbKind kind,
                           std::string_view table);

}  // namespace upgrade
