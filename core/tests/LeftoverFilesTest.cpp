#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/LeftoverFiles.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

TEST(LeftoverFiles, WhatAnotherRunningCopyMayBeWritingStays) {
    TempDir tmp;
    tmp.mkdir("sysdata");
    tmp.mkdir("korvel-convert-Ab12Cd");
    tmp.mkdir("korvel-view-Ef56Gh");
    fs::last_write_time(tmp.file("korvel-view-Ef56Gh"),
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    const std::string old[] = {"报表_1.xlsx.korvel-tmp.xlsx", ".~报表_1.xlsx.Ab12Cd",
                               "sysdata/cwTmp.mdb"};
    const std::string fresh[] = {".~报表_2.xlsx.Cd34Ef", "sysdata/cw1.mdb.bak"};
    for (const auto& f : old) {
        tmp.write(f, "x");
        fs::last_write_time(tmp.file(f), fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    for (const auto& f : fresh) tmp.write(f, "x");
    const std::vector<std::string> folders = {tmp.dir(), tmp.file("sysdata/")};
    // The conversion folder is fresh too; the old viewing folder goes.
    EXPECT_EQ(RemoveLeftoverFiles(folders, tmp.file("sysdata/"), tmp.dir(), std::chrono::hours(1)),
              4);
    EXPECT_FALSE(fs::exists(tmp.file("korvel-view-Ef56Gh")));
    for (const auto& f : old) EXPECT_FALSE(fs::exists(tmp.file(f))) << f;
    for (const auto& f : fresh) EXPECT_TRUE(fs::exists(tmp.file(f))) << f;
    EXPECT_TRUE(fs::exists(tmp.file("korvel-convert-Ab12Cd")));
    // With no other copy running, all of the installation's; a conversion folder written in
    // the last minutes may be another program's conversion still running, and stays.
    EXPECT_EQ(
        RemoveLeftoverFiles(folders, tmp.file("sysdata/"), tmp.dir(), std::chrono::seconds(0)), 2);
    for (const auto& f : fresh) EXPECT_FALSE(fs::exists(tmp.file(f))) << f;
    EXPECT_TRUE(fs::exists(tmp.file("korvel-convert-Ab12Cd")));
    fs::last_write_time(tmp.file("korvel-convert-Ab12Cd"),
                        fs::file_time_type::clock::now() - std::chrono::minutes(11));
    EXPECT_EQ(
        RemoveLeftoverFiles(folders, tmp.file("sysdata/"), tmp.dir(), std::chrono::seconds(0)), 1);
    EXPECT_FALSE(fs::exists(tmp.file("korvel-convert-Ab12Cd")));
}
