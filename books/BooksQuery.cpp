/*
 * Resolves an account set's file name to a database, selects its password before the database
 * object is made, and opens parameterised statements on it.
 */
#include "books/BooksQuery.h"

#include <memory>

db::Database BooksDatabase(const std::string& dbName) {
    std::string path;
    ResolveDbPath(dbName, DbPathMode::InDataFolder, path);
    SelectDbPassword(path);
    return db::Database(path);
}

bool OpenBooksQuery(DbQuery& query, const std::string& dbName, const std::string& sql,
                    const db::Params& params) {
    CloseDbQuery(query, true);
    const db::Database d = BooksDatabase(dbName);
    if (d.isNull()) {
        ShowDbError(DbNameRefusedText(dbName), dbName);
        return false;
    }
    auto opened = std::make_shared<db::RecordSet>(d);
    opened->SetSql(sql);
    opened->SetParams(params);
    try {
        opened->Open();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return false;
    }
    // Handed over only after Open succeeded, so a failed call leaves the caller with the query
    // closed above.
    query = std::move(opened);
    return true;
}
