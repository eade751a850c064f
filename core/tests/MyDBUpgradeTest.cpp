#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/MyDBUpgrade.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "testsupport/TempDir.h"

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
    // An old flat folder: the program, cw.ini, databases (one with its rollback journal),
    // workbooks of both formats, quick reports, help and batch files, and files the program
    // does not know.
    for (const char* name : {"cw.ini",
                             "Zanfeld",
                             "cwSys.mdb",
                             "cwFrm.mdb",
                             "cwWrk.mdb",
                             "cw1.mdb",
                             "cw1.mdb-journal",
                             "cw1.ldb",
                             "bbdy_zd1.xls",
                             "bbdy_zd2.xlsx",
                             "报表定义_帐套1.xls",
                             "报表定义_帐套2.xlsx",
                             "报表_帐套1_202401.xls",
                             "报表_帐套2_202402.xlsx",
                             "快捷表_利润.xlsx",
                             "快捷表_费用.xls",
                             "财务实用小表格.xls",
                             "报表_其他.xlsx",
                             "quenbrook.chm",
                             "Quenbrook.html",
                             "korv_reg_ado.bat",
                             "Readme.TXT",
                             "photo.jpg",
                             "other.bat"})
        tmp.write(name, name);
    tmp.mkdir("备份");
    EXPECT_TRUE(MigrateDataFolders());
    const std::pair<const char*, const char*> placed[] = {
        {"cwSys.mdb", "sysdata"},          {"cwFrm.mdb", "sysdata"},
        {"cwWrk.mdb", "sysdata"},          {"cw1.mdb", "sysdata"},
        {"cw1.mdb-journal", "sysdata"},    {"cw1.ldb", "sysdata"},
        {"bbdy_zd1.xls", "sysdata"},       {"bbdy_zd2.xlsx", "sysdata"},
        {"报表定义_帐套1.xls", "sysdata"}, {"报表定义_帐套2.xlsx", "sysdata"},
        {"报表_帐套1_202401.xls", "报表"}, {"报表_帐套2_202402.xlsx", "报表"},
        {"快捷表_利润.xlsx", "快捷报表"},  {"快捷表_费用.xls", "快捷报表"},
        {"财务实用小表格.xls", "其他"},    {"报表_其他.xlsx", "其他"},
        {"quenbrook.chm", "其他"},         {"Quenbrook.html", "其他"},
        {"korv_reg_ado.bat", "其他"},
    };
    for (const auto& [name, folder] : placed) {
        EXPECT_TRUE(has(std::string(folder) + "/" + name)) << name;
        EXPECT_FALSE(has(name)) << name;
    }
    EXPECT_EQ(tmp.read("sysdata/cwSys.mdb"), "cwSys.mdb");
    // What the program does not know stays beside it, with the program and cw.ini.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.dir()))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Readme.TXT", "Zanfeld", "cw.ini", "other.bat",
                                              "photo.jpg"}));
    EXPECT_TRUE(fs::is_directory(tmp.file("备份")));
}

TEST_F(MigrationTest, RunningProgramStaysUnderAnyName) {
    SetProgramFilePath(tmp.file("Zanfeld-3.94"));
    tmp.write("Zanfeld-3.94", "program");
    tmp.write("zanfeld.exe", "an old program file");
    tmp.write("quenbrook.chm", "help");
    MigrateDataFolders();
    EXPECT_TRUE(has("Zanfeld-3.94"));
    EXPECT_FALSE(has("其他/Zanfeld-3.94"));
    EXPECT_TRUE(has("zanfeld.exe"));
    EXPECT_TRUE(has("其他/quenbrook.chm"));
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
    tmp.write("sysdata/cw5.mdb", "the one in use");
    MigrateDataFolders();
    EXPECT_TRUE(has("其他/cw5.mdb"));
    EXPECT_FALSE(has("cw5.mdb"));
    EXPECT_EQ(tmp.read("sysdata/cw5.mdb"), "the one in use");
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
