#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/MyDBUpgrade.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/tests/TempDir.h"

namespace fs = std::filesystem;

namespace {

class MigrationTest : public ::testing::Test {
protected:
    TempDir tmp;
    void SetUp() override {
        DataRootDir = tmp.dir();
        SetProgramFilePath(tmp.file("Zanfeld"));
    }
    void TearDown() override { SetProgramFilePath(""); }
    bool has(const std::string& name) const { return fs::exists(tmp.file(name)); }
};

}  // namespace

TEST_F(MigrationTest, FlatFolderIsSorted) {
    for (const char* name : {"cw.ini", "Zanfeld", "cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb", "cw1.mdb", "bbdy_zd1.xlsx",
                             "报表定义_帐套1.xlsx", "报表_帐套1_202401.xlsx", "快捷表_利润.xlsx", "Readme.TXT",
                             "报表_其他.xlsx"})
        tmp.write(name, name);
    EXPECT_TRUE(MigrateDataFolders());
    for (const char* name : {"sysdata/cwSys.mdb", "sysdata/cwFrm.mdb", "sysdata/cwWrk.mdb", "sysdata/cw1.mdb",
                             "sysdata/bbdy_zd1.xlsx", "sysdata/报表定义_帐套1.xlsx", "报表/报表_帐套1_202401.xlsx",
                             "快捷报表/快捷表_利润.xlsx", "其他/Readme.TXT", "其他/报表_其他.xlsx"})
        EXPECT_TRUE(has(name)) << name;
    EXPECT_EQ(tmp.read("sysdata/cwSys.mdb"), "cwSys.mdb");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.dir()))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Zanfeld", "cw.ini"}));
}

TEST_F(MigrationTest, RunningProgramStaysUnderAnyName) {
    SetProgramFilePath(tmp.file("Zanfeld-3.94"));
    tmp.write("Zanfeld-3.94", "program");
    tmp.write("notes.txt", "n");
    MigrateDataFolders();
    EXPECT_TRUE(has("Zanfeld-3.94"));
    EXPECT_FALSE(has("其他/Zanfeld-3.94"));
    EXPECT_TRUE(has("其他/notes.txt"));
}

TEST_F(MigrationTest, ExistingFoldersAreLeftAlone) {
    for (const char* f : {"sysdata", "报表", "快捷报表", "其他"}) tmp.mkdir(f);
    tmp.write("cw9.mdb", "x");
    MigrateDataFolders();
    EXPECT_TRUE(has("cw9.mdb"));
    EXPECT_FALSE(has("sysdata/cw9.mdb"));
}

TEST_F(MigrationTest, StrayDatabaseGoesToOtherWhenSysdataExists) {
    tmp.mkdir("sysdata");
    tmp.write("cw5.mdb", "x");
    MigrateDataFolders();
    EXPECT_TRUE(has("其他/cw5.mdb"));
    EXPECT_FALSE(has("cw5.mdb"));
    EXPECT_TRUE(has("报表"));
    EXPECT_TRUE(has("快捷报表"));
}

TEST_F(MigrationTest, ReadOnlyFolderMovesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    tmp.write("cwSys.mdb", "x");
    fs::permissions(tmp.dir(), fs::perms::owner_read | fs::perms::owner_exec);
    MigrateDataFolders();
    fs::permissions(tmp.dir(), fs::perms::owner_all);
    EXPECT_TRUE(has("cwSys.mdb"));
    EXPECT_FALSE(has("sysdata"));
}
