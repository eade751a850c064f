#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/MyDBUpgrade.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "testsupport/KillPoints.h"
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

namespace {

// An old flat folder: the program, cw.ini, the three databases and an account set, two
// workbooks, a help file, and many old copies that sort before the databases, so that a
// start killed while it moves them has not yet reached the databases.
void makeFlatFolder(const TempDir& tmp, int copies) {
    for (const char* name : {"cw.ini", "Zanfeld", "cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb", "cw1.mdb",
                             "报表_帐套1_202401.xlsx", "快捷表_利润.xlsx", "quenbrook.html"})
        tmp.write(name, name);
    for (int i = 0; i < copies; ++i) tmp.write("a" + std::to_string(10000 + i) + ".mdb", "copy");
}

// Where the flat folder's files must be once the migration is done, whatever happened.
void expectMigrated(const TempDir& tmp, int copies) {
    auto has = [&](const std::string& name) { return fs::exists(tmp.file(name)); };
    for (const char* db : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb", "cw1.mdb"}) {
        EXPECT_TRUE(has(std::string("sysdata/") + db)) << db;
        EXPECT_FALSE(has(std::string("其他/") + db)) << db;
        EXPECT_EQ(tmp.read(std::string("sysdata/") + db), db);
    }
    EXPECT_TRUE(has("报表/报表_帐套1_202401.xlsx"));
    EXPECT_TRUE(has("快捷报表/快捷表_利润.xlsx"));
    EXPECT_TRUE(has("其他/quenbrook.html"));
    int inSysdata = 0;
    for (const auto& e : fs::directory_iterator(tmp.file("sysdata")))
        if (e.path().filename().string()[0] == 'a') ++inSysdata;
    EXPECT_EQ(inSysdata, copies);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.dir()))
        if (!e.is_directory()) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Zanfeld", "cw.ini"}));
}

}  // namespace

TEST_F(MigrationTest, AFirstStartKilledWhileTheDatabasesWaitToMoveStartsNormallyNextTime) {
    const int copies = 4000;
    makeFlatFolder(tmp, copies);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        MigrateDataFolders();
        _exit(0);
    }
    // Killed once sysdata/ has taken some of the copies: the databases come after them.
    auto moved = [&] {
        int n = 0;
        std::error_code ec;
        for (fs::directory_iterator it(tmp.file("sysdata"), ec), end; !ec && it != end;
             it.increment(ec))
            ++n;
        return n;
    };
    for (int i = 0; i < 20000 && moved() < 20; ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The next start (should the machine have let the first one finish, it finds nothing
    // left to do).
    MigrateDataFolders();
    expectMigrated(tmp, copies);
}

TEST_F(MigrationTest, AFirstStartKilledAtEveryStepOfTheMigrationIsFinishedByTheNext) {
    const int copies = 2;
    auto fresh = [&] {
        for (const auto& e : fs::directory_iterator(tmp.dir())) fs::remove_all(e.path());
        makeFlatFolder(tmp, copies);
    };
    fresh();
    const std::vector<std::string> points = FaultPointsPassed([] { MigrateDataFolders(); });
    ASSERT_GE(points.size(), 15u);  // each step marked and its folder made, each file moved
    int kills = 0;
    for (size_t k = 1; k <= points.size(); ++k) {
        SCOPED_TRACE(std::to_string(k) + ": " + points[k - 1]);
        fresh();
        ASSERT_TRUE(KilledAtFaultPoint(int(k), [] { MigrateDataFolders(); }));
        ++kills;
        // The next start is killed too, halfway through what it has left.
        const std::vector<std::string> resumed = [&] {
            // Counted on a copy of the folder as the kill left it.
            TempDir copy;
            fs::copy(tmp.dir(), copy.dir(), fs::copy_options::recursive);
            const std::string saved = DataRootDir;
            DataRootDir = copy.dir();
            std::vector<std::string> p = FaultPointsPassed([] { MigrateDataFolders(); });
            DataRootDir = saved;
            return p;
        }();
        if (resumed.size() >= 2) {
            EXPECT_TRUE(KilledAtFaultPoint(int(resumed.size() / 2), [] { MigrateDataFolders(); }));
            ++kills;
        }
        MigrateDataFolders();
        expectMigrated(tmp, copies);
        EXPECT_FALSE(fs::exists(tmp.file(".korvel-migration")));
        // What the start checks next.
        InitDataFolders();
        EXPECT_EQ(SysDataDir, tmp.file("sysdata/"));
        for (const char* db : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"})
            EXPECT_TRUE(fs::exists(SysDataDir + db));
    }
    RecordProperty("kills", kills);
}
