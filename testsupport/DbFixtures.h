#pragma once
// Test fixtures over a fresh temporary folder per test whose database connections are
// closed at the end: TempDbTest makes plain databases, FreshDbTest the shipped ones.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "testsupport/TempDir.h"

// Runs SQL the layer does not split as one statement (a trigger body) on a raw SQLite
// connection, with the layer's connection to the file closed.
inline void RawExec(const db::Database& d, const std::string& sql) {
    db::Database::close(d.path());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(d.path().c_str(), &raw), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Puts the database File of a data folder back under the staged name its making writes it
// under (File + ".new"), as a creation, copy or receipt of a set killed (or still running)
// between the commit of the registry row and the rename leaves it.
inline void StageDatabase(const std::string& folder, const std::string& file) {
    db::Database::close(folder + file);
    std::filesystem::rename(folder + file, folder + file + ".new");
}

// The files of Folder whose names begin with Prefix, in order.
inline std::vector<std::string> FilesBeginningWith(const std::string& folder,
                                                   const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix))
            out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A temporary folder that closes every database connection before it goes.
class TempFolderTest : public ::testing::Test {
protected:
    void TearDown() override { db::Database::closeAll(); }
    TempDir temp_;
};

class TempDbTest : public TempFolderTest {
protected:
    std::filesystem::path dir{temp_.path()};

    std::string file(const std::string& name) const { return temp_.file(name); }
    db::Database create(const std::string& name) const {
        db::Database d(file(name));
        d.open(db::OpenMode::Create);
        return d;
    }
};

class FreshDbTest : public TempFolderTest {
protected:
    std::filesystem::path dir_{temp_.path()};

    // Makes the database in the temporary folder and returns it.
    db::Database make(schema::DbKind kind) {
        const std::string path = (dir_ / schema::FileName(kind)).string();
        schema::CreateDatabase(kind, path);
        return db::Database(path);
    }
    static void rawExec(const db::Database& d, const std::string& sql) { RawExec(d, sql); }
};
