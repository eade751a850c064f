#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <chrono>
#include <filesystem>
#include <memory>

#include "core/LeftoverFiles.h"
#include "core/MyToXls.h"
#include "platform/db/Database.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/LiveChild.h"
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

// Two running copies, one showing a workbook for viewing; a third starts (and finds the
// other two running, so only a day-old leftover would go): the viewing folder stays however
// old, and goes at the first start after its copy has ended, however fresh.
TEST(LeftoverFiles, AViewingFolderStaysWhileTheCopyThatShowsItRuns) {
    TempDir tmp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(tmp.path()));
    LiveChild viewing([] {
        const std::unique_ptr<wb::Workbook> book = wb::Workbook::create();
        return MakeViewCopy(*book);
    });
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    ASSERT_FALSE(viewing.answer().empty());
    const fs::path copy = viewing.answer();
    const fs::path folder = copy.parent_path();
    ASSERT_EQ(folder.parent_path(), fs::path(tmp.path()));
    ASSERT_TRUE(fs::exists(copy));
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(48));
    for (auto age : {std::chrono::hours(24), std::chrono::hours(0)})
        EXPECT_EQ(RemoveLeftoverFiles({}, "", tmp.dir(), age), 0) << age.count();
    EXPECT_TRUE(fs::exists(copy));
    viewing.kill();
    fs::last_write_time(folder, fs::file_time_type::clock::now());
    EXPECT_EQ(RemoveLeftoverFiles({}, "", tmp.dir(), std::chrono::hours(24)), 1);
    EXPECT_FALSE(fs::exists(folder));
}

TEST(LeftoverFiles, FilesOfASetWhoseMakingWasKilledTakeTheirNameOrGoByItsRow) {
    TempDir tmp;
    tmp.mkdir("sysdata");
    tmp.mkdir("报表");
    {
        db::Database sys(tmp.file("sysdata/cwSys.mdb"));
        sys.open(db::OpenMode::Create);
        sys.exec("CREATE TABLE ztGL (id INTEGER PRIMARY KEY, mc TEXT(20))");
        sys.exec("INSERT INTO ztGL (id, mc) VALUES (5, '甲'), (8, '丙')");
        db::Database::closeAll();
    }
    struct Case {
        const char* file;
        const char* after;  // where its content is afterwards; "" when it is gone
    } cases[] = {
        // Set 5's row was committed: its files take their names.
        {"sysdata/cw5.mdb.new", "sysdata/cw5.mdb"},
        {"sysdata/报表定义_帐套5.xlsx.new", "sysdata/报表定义_帐套5.xlsx"},
        {"报表/报表_帐套5_202403.xlsx.new", "报表/报表_帐套5_202403.xlsx"},
        // Set 6 has no row: it was never made.
        {"sysdata/cw6.mdb.new", ""},
        {"sysdata/cw6.mdb.new-journal", ""},
        {"报表/报表_帐套6_202403.xlsx.new", ""},
        // Set 8 has its database already: what would take its name stays as it is.
        {"sysdata/cw8.mdb.new", "sysdata/cw8.mdb.new"},
        // No file of a set: never touched, row or none.
        {"sysdata/cw6.mdb", "sysdata/cw6.mdb"},
        {"sysdata/notes.txt.new", "sysdata/notes.txt.new"},
        {"sysdata/cwTmp.mdb.new", "sysdata/cwTmp.mdb.new"},
        {"报表/报表_帐套x_1.xlsx.new", "报表/报表_帐套x_1.xlsx.new"},
    };
    tmp.write("sysdata/cw8.mdb", "set 8 as it is");
    for (const Case& c : cases) tmp.write(c.file, std::string("content of ") + c.file);
    EXPECT_EQ(SettleNewSetFiles(tmp.file("sysdata/"), tmp.file("报表/")), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (std::string(c.after).empty()) {
            EXPECT_FALSE(fs::exists(tmp.file(c.file)));
            continue;
        }
        EXPECT_EQ(tmp.read(c.after), std::string("content of ") + c.file);
        if (std::string(c.after) != c.file) {
            EXPECT_FALSE(fs::exists(tmp.file(c.file)));
        }
    }
    EXPECT_EQ(tmp.read("sysdata/cw8.mdb"), "set 8 as it is");
    // Settled, a second start finds nothing to do; without a registry, nothing is touched.
    EXPECT_EQ(SettleNewSetFiles(tmp.file("sysdata/"), tmp.file("报表/")), 0);
    fs::remove(tmp.file("sysdata/cwSys.mdb"));
    tmp.write("sysdata/cw7.mdb.new", "x");
    EXPECT_EQ(SettleNewSetFiles(tmp.file("sysdata/"), tmp.file("报表/")), 0);
    EXPECT_TRUE(fs::exists(tmp.file("sysdata/cw7.mdb.new")));
}
