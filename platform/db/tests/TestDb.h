/*
 * Gives each database test a directory named from the process id and the test's name. It is
 * emptied before use as well as after, so what an aborted run left under the same name cannot
 * reach the next one.
 */
#pragma once
// A fresh folder per test, with the connections of its files closed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

class TempDbTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("korvel-db-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // Closing comes before deletion, so the folder is not removed under connections that still
        // hold its files open.
        db::Database::closeAll();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    db::Database create(const std::string& name) const {
        db::Database d(file(name));
        d.open(db::OpenMode::Create);
        return d;
    }
};
