#pragma once
// Fresh copies of the shipped databases in a temporary folder, one per test.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/schema/Schema.h"
#include "platform/db/Database.h"

class FreshDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("korvel_schema_" + std::string(info->test_suite_name()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        db::Database::closeAll();
        std::filesystem::remove_all(dir_);
    }
    // Makes the database in the temporary folder and returns it.
    db::Database make(schema::DbKind kind) {
        const std::string path = (dir_ / schema::FileName(kind)).string();
        schema::CreateDatabase(kind, path);
        return db::Database(path);
    }
    // Runs SQL the layer does not split as one statement (a trigger body) on a raw SQLite
    // connection, with the layer's connection to the file closed.
    static void rawExec(const db::Database& d, const std::string& sql) {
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
    std::filesystem::path dir_;
};
