// Table changes of the upgrade on SQLite. Jet changed a column's type in place and copied
// tables into another file with make-table statements that lost every default, index and
// key; here a table is always made from the current schema text and its rows copied by
// column name, inside one transaction, so nothing of the layout is lost and a failed copy
// leaves the table as it was.
#include <cctype>

#include "core/MyDBUpgradeInternal.h"
#include "platform/base/Log.h"
#include "platform/db/JetSql.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace upgrade {

namespace {

// Compares what db::classifyType makes of the two declarations, not their spelling, so
// AlterColumnToSchema rebuilds a table only when the kind, the length limit, the value range or
// the memo flag differs.
bool sameType(const std::string& a, const std::string& b) {
    db::ColumnType x = db::classifyType(a), y = db::classifyType(b);
    return x.kind == y.kind && x.maxChars == y.maxChars && x.minValue == y.minValue &&
           x.maxValue == y.maxValue && x.memo == y.memo;
}

// A default that ALTER TABLE ADD COLUMN accepts: a number, a quoted text or NULL.
bool isLiteral(const std::string& sql) {
    // An empty text means the column has no default, and FillTableFrom then writes no DEFAULT
    // clause.
    if (sql.empty()) return false;
    if (sql.front() == '\'' && sql.back() == '\'') return true;
    if (gbk::equalNoCase(sql, "null")) return true;
    // One leading sign is passed over, so "-1.5" counts as a number, while a sign alone is refused
    // by the next check. Anything with other characters, such as CURRENT_TIMESTAMP or 1e5, is no
    // literal here.
    size_t i = (sql[0] == '-' || sql[0] == '+') ? 1 : 0;
    if (i >= sql.size()) return false;
    for (; i < sql.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) return false;
    return true;
}

std::string qualified(const std::string& schemaName, const std::string& table) {
    return db::quoteName(schemaName) + "." + db::quoteName(table);
}

// SQLite makes sqlite_sequence only once a database gets its first AUTOINCREMENT table, and naming
// it in a query before that is an error, so FillTableFrom asks here first.
bool hasSequenceTable(const db::Database& database, const std::string& schemaName) {
    return database
               .scalar("SELECT count(*) FROM " + db::quoteName(schemaName) +
                       ".sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'")
               .asInteger() > 0;
}

}  // namespace

std::vector<ColumnInfo> TableColumns(const db::Database& database, std::string_view table,
                                     std::string_view schemaName) {
    std::vector<ColumnInfo> out;
    auto rs = database.query(
        "SELECT name, type, [notnull], dflt_value, pk FROM pragma_table_info(?, ?) ORDER BY cid",
        {std::string(table), std::string(schemaName)});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        ColumnInfo c;
        c.name = rs->Fields(0).AsString();
        c.type = rs->Fields(1).AsString();
        c.notNull = rs->Fields(2).AsInteger() != 0;
        c.defaultSql = rs->Fields(3).AsString();
        // SQLite reports the position within the key, counted from 1, so with a key over two
        // columns both are flagged. FillTableFrom counts the flags for that reason.
        c.primaryKey = rs->Fields(4).AsInteger() != 0;
        out.push_back(std::move(c));
    }
    return out;
}

// Finds the table without regard to ASCII case and gives its name as the database spells it.
// Callers take an empty result to mean that there is no such table.
std::string StoredTableName(const db::Database& database, std::string_view table,
                            std::string_view schemaName) {
    return database
        .scalar("SELECT name FROM " + db::quoteName(schemaName) +
                    ".sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                {std::string(table)})
        .asString();
}

// Does not look whether the column is there already; SQLite refuses a duplicate name. The schema's
// definition must also be one ADD COLUMN accepts, so no PRIMARY KEY or UNIQUE.
void AddColumn(const db::Database& database, schema::DbKind kind, std::string_view table,
               std::string_view column) {
    const auto def = schema::FindColumn(kind, table, column);
    if (!def)
        throw db::Error("the current layout has no column " + std::string(table) + "." +
                        std::string(column));
    database.exec("ALTER TABLE " + db::quoteName(table) + " ADD COLUMN " + def->definition);
}

// Makes `table` in main, copies the rows of the source into it and returns their number. The name
// must be free in main. It opens no transaction and makes no indexes: the caller has to hold the
// one and do the other afterwards, as AlterColumnToSchema does.
int64_t FillTableFrom(const db::Database& target, schema::DbKind kind, const std::string& table,
                      const std::string& sourceSchema, const std::string& sourceTable) {
    const std::vector<ColumnInfo> source = TableColumns(target, sourceTable, sourceSchema);
    if (source.empty()) throw db::Error("no such table: " + sourceSchema + "." + sourceTable);

    const std::string createSql = schema::CreateTableSql(kind, table);
    if (!createSql.empty()) {
        target.exec(createSql);
    } else {
        // A table the current layout no longer has (old rule tables kept for conversion):
        // it keeps its own columns.
        std::string sql = "CREATE TABLE " + db::quoteName(table) + " (";
        bool first = true;
        int keys = 0;
        // The key columns are counted first because PRIMARY KEY may stand behind one column only.
        // A single integer key is written inline; with a key over two columns neither gets the
        // clause, and the copy is made without a key.
        for (const ColumnInfo& c : source) keys += c.primaryKey ? 1 : 0;
        for (const ColumnInfo& c : source) {
            sql += first ? "" : ", ";
            first = false;
            sql += db::quoteName(c.name);
            if (!c.type.empty()) sql += " " + c.type;
            if (c.primaryKey && keys == 1 &&
                db::classifyType(c.type).kind == db::ColumnType::Kind::Integer)
                sql += " PRIMARY KEY";
            if (c.notNull) sql += " NOT NULL";
            // The parentheses let CREATE TABLE take a default that is an expression. ADD COLUMN is
            // stricter, which is why the columns added further down are tested with isLiteral.
            if (!c.defaultSql.empty()) sql += " DEFAULT (" + c.defaultSql + ")";
        }
        sql += ")";
        target.exec(sql);
    }

    // Columns of the old table that the current layout does not know stay with their rows.
    std::vector<ColumnInfo> made = TableColumns(target, table);
    auto find = [](const std::vector<ColumnInfo>& cols,
                   const std::string& name) -> const ColumnInfo* {
        for (const ColumnInfo& c : cols)
            if (gbk::equalNoCase(c.name, name)) return &c;
        return nullptr;
    };
    bool added = false;
    for (const ColumnInfo& c : source) {
        if (find(made, c.name)) continue;
        // Only the name, the type and a literal default are taken over. Dropping another kind of
        // default does not touch the old rows, since the copy below brings their own values.
        std::string def = db::quoteName(c.name) + (c.type.empty() ? "" : " " + c.type);
        if (isLiteral(c.defaultSql)) def += " DEFAULT " + c.defaultSql;
        target.exec("ALTER TABLE " + db::quoteName(table) + " ADD COLUMN " + def);
        added = true;
    }
    // Read again so that the columns just added take part in the copy.
    if (added) made = TableColumns(target, table);

    std::string into, from;
    // Columns new to the layout are left out of the INSERT and so get their default. With an old
    // table (ID, Name) and a new one (id, name, Qty DEFAULT 0) the statement fills id and name
    // from ID and Name, and Qty becomes 0.
    for (const ColumnInfo& c : made) {
        const ColumnInfo* s = find(source, c.name);
        if (!s) continue;
        into += (into.empty() ? "" : ", ") + db::quoteName(c.name);
        from += (from.empty() ? "" : ", ") + db::quoteName(s->name);
    }
    const std::string src = qualified(sourceSchema, sourceTable);
    target.exec("INSERT INTO " + qualified("main", table) + " (" + into + ") SELECT " + from +
                " FROM " + src);

    const int64_t copied =
        target.scalar("SELECT count(*) FROM " + qualified("main", table)).asInteger();
    const int64_t expected = target.scalar("SELECT count(*) FROM " + src).asInteger();
    if (copied != expected)
        throw db::Error("表 " + table + " 复制后记录数不符：原有 " + std::to_string(expected) +
                        " 条，复制了 " + std::to_string(copied) + " 条");

    // Ids are never handed out twice: the counter goes on from where the old table left
    // it, also when the rows that used the last ids are gone.
    if (hasSequenceTable(target, sourceSchema) && hasSequenceTable(target, "main")) {
        // The result is null when the old table never had a counter. After a rename in
        // AlterColumnToSchema the lookup still works, because SQLite renames the counter's row
        // together with the table.
        const db::Value seq = target.scalar("SELECT seq FROM " + db::quoteName(sourceSchema) +
                                                ".sqlite_sequence WHERE name = ? COLLATE NOCASE",
                                            {sourceTable});
        const std::string madeSql =
            target
                .scalar("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?",
                        {table})
                .asString();
        if (!seq.isNull() && gbk::asciiLower(madeSql).find("autoincrement") != std::string::npos) {
            // Copying rows sets the counter only to the highest id present. If the old counter
            // stood at 10 and the highest row left is 7, max(7, 10) keeps 10 and the next id is
            // 11.
            const int64_t counted =
                target.exec("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE name = ?",
                            {seq.asInteger(), table});
            // The update found no row, so the new table has no counter yet and gets one with the
            // old value.
            if (counted == 0)
                target.exec("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)",
                            {table, seq.asInteger()});
        }
    }
    return copied;
}

// Makes each index without looking whether it exists, so it suits a table just created;
// CreateMissingSchemaIndexes is for tables already in use.
void CreateSchemaIndexes(const db::Database& database, schema::DbKind kind,
                         std::string_view table) {
    for (const std::string& sql : schema::CreateIndexSql(kind, table)) database.exec(sql);
}

namespace {

// The index name of a CREATE [UNIQUE] INDEX statement of the schema text.
std::string indexNameOf(const std::string& createSql) {
    // The keyword is searched in lower case, but the name is cut from the original text: "CREATE
    // UNIQUE INDEX [IX a] ON t(x)" gives "IX a". An empty result makes the caller pass the
    // statement over.
    const std::string lower = gbk::asciiLower(createSql);
    size_t pos = lower.find("index");
    if (pos == std::string::npos) return "";
    pos = createSql.find_first_not_of(" \t\r\n", pos + 5);
    if (pos == std::string::npos) return "";
    if (createSql[pos] == '[') {
        const size_t end = createSql.find(']', pos);
        return end == std::string::npos ? "" : createSql.substr(pos + 1, end - pos - 1);
    }
    const size_t end = createSql.find_first_of(" \t\r\n(", pos);
    return createSql.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

}  // namespace

// Returns the number of indexes made. Each has its own transaction, so one that fails, for
// instance a unique index over duplicate rows, is logged and the others are still made.
int CreateMissingSchemaIndexes(const db::Database& database, schema::DbKind kind) {
    const bool keepsStatistics = !StoredTableName(database, "sqlite_stat1").empty();
    const std::vector<std::string> statRows = schema::ShippedRowsSql(kind, "sqlite_stat1");
    int made = 0;
    for (const std::string& table : schema::TableNames(kind)) {
        const std::string stored = StoredTableName(database, table);
        if (stored.empty()) continue;
        for (const std::string& sql : schema::CreateIndexSql(kind, table)) {
            const std::string name = indexNameOf(sql);
            if (name.empty() ||
                database.scalar("SELECT count(*) FROM main.sqlite_master WHERE type = 'index' AND "
                                "name = ? COLLATE NOCASE",
                                {name})
                        .asInteger() > 0)
                continue;
            try {
                db::Transaction one(database);
                database.exec(sql);
                // The shipped planner statistics are added only where the database keeps such a
                // table and has no row for this index, so existing figures are not doubled.
                if (keepsStatistics &&
                    database.scalar("SELECT count(*) FROM main.sqlite_stat1 WHERE idx = ? "
                                    "COLLATE NOCASE",
                                    {name})
                            .asInteger() == 0) {
                    // The quotes belong to the search text, so that IX_a does not also pick up the
                    // row of IX_ab.
                    for (const std::string& row : statRows)
                        if (row.find("'" + name + "'") != std::string::npos) database.exec(row);
                }
                one.commit();
                ++made;
            } catch (const db::Error& e) {
                LogPassedOver(lcUpgrade(), "index " + name + " of " + stored + ": " + e.what());
            }
        }
    }
    return made;
}

// The table and its indexes appear together or not at all.
void CreateTableFromSchema(const db::Database& database, schema::DbKind kind,
                           std::string_view table) {
    const std::string sql = schema::CreateTableSql(kind, table);
    if (sql.empty()) throw db::Error("the current layout has no table " + std::string(table));
    db::Transaction transaction(database);
    database.exec(sql);
    CreateSchemaIndexes(database, kind, table);
    transaction.commit();
}

// Returns true when the table was rebuilt and false when the column already had the wanted type.
// SQLite cannot change a column's type in place, so the whole table is made anew, and the other
// columns take the schema's definitions as well.
bool AlterColumnToSchema(const db::Database& database, schema::DbKind kind, std::string_view table,
                         std::string_view column) {
    const std::string stored = StoredTableName(database, table);
    if (stored.empty()) throw db::Error("no such table: " + std::string(table));
    const ColumnInfo* current = nullptr;
    const std::vector<ColumnInfo> columns = TableColumns(database, stored);
    for (const ColumnInfo& c : columns)
        if (gbk::equalNoCase(c.name, column)) current = &c;
    if (!current)
        throw db::Error("no such column: " + std::string(table) + "." + std::string(column));
    const auto wanted = schema::FindColumn(kind, table, column);
    if (!wanted) throw db::Error("the current layout has no column " + std::string(column));
    if (sameType(current->type, wanted->type)) return false;

    // The schema text spells the table as the layout names it.
    std::string name(table);
    for (const std::string& t : schema::TableNames(kind))
        if (gbk::equalNoCase(t, table)) name = t;
    const std::string parked = "korvel_old_" + name;
    db::Transaction transaction(database);
    // Renaming frees the name for the new table while the old rows stay readable in the same
    // database.
    database.exec("ALTER TABLE " + db::quoteName(stored) + " RENAME TO " + db::quoteName(parked));
    FillTableFrom(database, kind, name, "main", parked);
    // Must come before the indexes are made: the old ones moved along with the renamed table and
    // hold their names until it is dropped.
    database.exec("DROP TABLE " + db::quoteName(parked));
    CreateSchemaIndexes(database, kind, name);
    transaction.commit();
    return true;
}

}  // namespace upgrade
