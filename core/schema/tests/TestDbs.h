#pragma once
// Fresh copies of the shipped databases in a temporary folder, one per test.
#include <gtest/gtest.h>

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
    std::filesystem::path dir_;
};
