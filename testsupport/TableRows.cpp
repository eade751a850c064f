/*
 * Turns a whole SQLite file into sorted text rows per table, taking the table names from
 * sqlite_master and then reading each table in full.
 */
#include "testsupport/TableRows.h"

#include <algorithm>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

std::map<std::string, std::vector<std::string>> RowsOfEveryTable(const std::string& path) {
    std::map<std::string, std::vector<std::string>> tables;
    {
        // The inner block ends the database object and its record sets before close(path) runs.
        const db::Database d(path);
        const auto names = d.query(
            "select name from sqlite_master where type = 'table' and name not like "
            "'sqlite%'");
        for (names->First(); !names->Eof(); names->Next()) {
            const std::string table = names->Fields(0).AsString();
            // Indexing the map creates the entry, so a table without rows still appears, with an
            // empty list.
            std::vector<std::string>& rows = tables[table];
            const auto rs = d.query("select * from [" + table + "]");
            for (rs->First(); !rs->Eof(); rs->Next()) {
                std::string row;
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    if (i > 0) row += " | ";
                    row += rs->Fields(i).IsNull() ? "null" : rs->Fields(i).AsString();
                }
                rows.push_back(std::move(row));
            }
            // A select without "order by" promises no order, so sorting keeps two readings
            // comparable; duplicate rows stay.
            std::sort(rows.begin(), rows.end());
        }
    }
    db::Database::close(path);
    return tables;
}
