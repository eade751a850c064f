// The shelf of handy workbooks, the environment check and the cleanup of databases.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "core/MyPubStatus.h"
#include "platform/db/Database.h"
#include "platform/db/UseLock.h"
#include "platform/workbook/Workbook.h"
#include "testsupport/RenameFlagsShim.h"
#include "testsupport/TempDir.h"
#include "tools/DataCleanup.h"
#include "tools/EnvironmentCheck.h"
#include "tools/Shelf.h"

namespace fs = std::filesystem;

namespace {

// Runs the shelf functions, the environment check and the database cleanup against real files in a
// temporary folder and compares both the returned texts and what is left on disk. The shelf tests
// pass the folder in as an argument, and the environment check takes probes, so a test can stage a
// machine without a printer or spreadsheet program. The cleanup instead finds its databases
// through the global SysDataDir, which the fixture points at its own folder and puts back
// afterwards. Many expectations count directory entries or compare file sizes, so an extra file or
// row in the setup changes them.
TEST(Shelf, AddsListsAndDeletesWorkbooksByTheirOwnNames) {
    TempDir tmp;
    tmp.mkdir("其他");
    const std::string shelf = tmp.file("其他/");
    tmp.write("其他/财务实用小表格.xlsx", "x");
    tmp.write("其他/notes.txt", "not a workbook");
    tmp.write("其他/Old.XLS", "x");
    tmp.write("outside/ABC.XLSX", "abc");
    tmp.write("outside2/abc.xlsx", "other abc");
    // The text file is left out, the extension counts in either case, and names come back as
    // spelled on disk, without the folder.
    EXPECT_EQ(ShelfWorkbooks(shelf), (std::vector<std::string>{"Old.XLS", "财务实用小表格.xlsx"}));

    struct Case {
        std::string path;
        ShelfAddResult::Kind kind;
    } cases[] = {
        {tmp.file("outside/ABC.XLSX"), ShelfAddResult::Kind::Added},
        {tmp.file("outside2/abc.xlsx"), ShelfAddResult::Kind::Duplicate},
        {tmp.file("其他/财务实用小表格.xlsx"), ShelfAddResult::Kind::FromShelf},
        {tmp.file("outside/missing.xlsx"), ShelfAddResult::Kind::Failed},
    };
    // The cases share one folder and depend on their order: abc.xlsx is a duplicate only because
    // ABC.XLSX was added just before it, names being compared without regard to case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ShelfAddResult r = AddToShelf(shelf, c.path);
        EXPECT_EQ(int(r.kind), int(c.kind));
        if (c.kind == ShelfAddResult::Kind::Failed) {
            EXPECT_FALSE(r.reason.empty());
        }
    }
    EXPECT_EQ(ShelfWorkbooks(shelf),
              (std::vector<std::string>{"ABC.XLSX", "Old.XLS", "财务实用小表格.xlsx"}));
    // "abc" and not "other abc": the refused duplicate did not overwrite the first copy. The four
    // entries counted next are this file, the two workbooks from the start and notes.txt.
    EXPECT_EQ(tmp.read("其他/ABC.XLSX"), "abc");
    // Nothing of a failed or refused copy is left on the shelf.
    EXPECT_EQ(std::distance(fs::directory_iterator(shelf), fs::directory_iterator()), 4);

    std::string reason;
    EXPECT_TRUE(DeleteFromShelf(shelf, "ABC.XLSX", reason));
    EXPECT_FALSE(fs::exists(tmp.file("其他/ABC.XLSX")));
    // Joined to the shelf path this name leads to an existing file, so the false result comes from
    // refusing the path, not from finding nothing to delete.
    EXPECT_FALSE(DeleteFromShelf(shelf, "../outside/ABC.XLSX", reason));
    EXPECT_TRUE(fs::exists(tmp.file("outside/ABC.XLSX")));
}

TEST(Shelf, AddsOnADiskThatRefusesRenameFlagsAndStillReplacesNothing) {
    TempDir tmp;
    // Neither taken name is a regular file: one is a folder, the other a link whose target is
    // never created. An existence test that follows links would call the link's name free.
    tmp.mkdir("其他/folder.xlsx");
    ::symlink(tmp.file("nowhere").c_str(), tmp.file("其他/link.xlsx").c_str());
    for (const char* name : {"new.xlsx", "folder.xlsx", "link.xlsx"})
        tmp.write(std::string("outside/") + name, "from outside");
    const std::string shelf = tmp.file("其他/");
    const RenameFlagsRefused disk;
    const struct {
        const char* name;
        ShelfAddResult::Kind kind;
    } cases[] = {
        {"new.xlsx", ShelfAddResult::Kind::Added},
        // Names the list does not show as workbooks, yet taken: what is there stays.
        {"folder.xlsx", ShelfAddResult::Kind::Duplicate},
        {"link.xlsx", ShelfAddResult::Kind::Duplicate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShelfAddResult r = AddToShelf(shelf, tmp.file(std::string("outside/") + c.name));
        EXPECT_EQ(int(r.kind), int(c.kind)) << r.reason;
    }
    // One refusal for each of the three adds, which shows that the results above were reached
    // after the flagged rename had been turned down.
    EXPECT_EQ(disk.refusals(), 3);
    EXPECT_EQ(tmp.read("其他/new.xlsx"), "from outside");
    EXPECT_TRUE(fs::is_directory(tmp.file("其他/folder.xlsx")));
    EXPECT_TRUE(fs::is_symlink(tmp.file("其他/link.xlsx")));
    EXPECT_EQ(std::distance(fs::directory_iterator(shelf), fs::directory_iterator()), 3)
        << "no scratch copy is left";
}

TEST(Shelf, ListsTheSheetsOfAWorkbook) {
    TempDir tmp;
    auto book = wb::Workbook::create();
    // Only the sheet at index 2 gets content, yet three names are expected: empty sheets are
    // listed too.
    book->sheet(2).setText(1, 1, "x");
    book->saveAs(tmp.file("three.xlsx"));
    std::string error;
    EXPECT_EQ(WorkbookSheetNames(tmp.file("three.xlsx"), error),
              (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));
    tmp.write("broken.xlsx", "no zip");
    EXPECT_TRUE(WorkbookSheetNames(tmp.file("broken.xlsx"), error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(EnvironmentCheck, ReportsWhatTheMachineLacks) {
    TempDir tmp;
    const std::vector<std::string> advice = {"●你的机器里未安装 LibreOffice Calc、或 WPS 表格。",
                                             "　（或虽有安装但因某种原因无法检测出来）",
                                             "　请至少安装其中一个，具体方法[以下二选一即可]：",
                                             "　　1)安装 LibreOffice(内含：Calc)；",
                                             "　　2)安装 WPS Office 个人版；",
                                             "",
                                             "　　若还无法解决，则必须：",
                                             "　　1)卸载 LibreOffice",
                                             "　　2)卸载 WPS",
                                             "　　3)再安装　WPS 或 LibreOffice"};
    struct Case {
        const char* what;
        bool printer;
        std::string program;
        bool libre;
        std::string interfering;
        std::vector<std::string> lines;
        // Last and with a default, so that rows which do not concern it can leave it out.
        std::string windowless{};
    };
    std::vector<std::string> noPrinterNoProgram = {"", "", "●没有找到打印机，只能打印到 PDF 文件。",
                                                   ""};
    noPrinterNoProgram.insert(noPrinterNoProgram.end(), advice.begin(), advice.end());
    noPrinterNoProgram.push_back("");
    // Expected reports follow one layout: two blank lines, the failures of the basic steps, a
    // blank, the remarks on spreadsheet programs, a blank, a disturbing program with its own
    // blank, then the verdict. With nothing to report the verdict is at index 4; a missing printer
    // takes index 2 and moves it to 5. Without a usable spreadsheet program there is no verdict
    // line.
    const Case cases[] = {
        {"everything there",
         true,
         "libreoffice",
         true,
         "",
         {"", "", "", "", "你的机器满足本软件的要求！"}},
        {"no printer: PDF still works",
         false,
         "libreoffice",
         true,
         "",
         {"", "", "●没有找到打印机，只能打印到 PDF 文件。", "", "", "你的机器满足本软件的要求！"}},
        {"no printer, no spreadsheet program", false, "", false, "", noPrinterNoProgram},
        {"WPS without LibreOffice",
         true,
         "et",
         false,
         "",
         {"", "", "",
          "●没有找到 LibreOffice：无法读入 .xls 表格（.xlsx "
          "不受影响），表格的打印预览将在电子表格程序中显示。",
          "", "你的机器满足本软件的要求！"}},
        {"a LibreOffice that cannot open windows",
         true,
         "",
         true,
         "",
         {"", "", "", "●你的机器里的电子表格程序不能打开窗口：",
          "　LibreOffice Calc（libreoffice）：它是不带窗口的版本",
          "　[开始设计]、[打开所选表]等需要在它的窗口里显示表格。",
          "　请安装带窗口的 LibreOffice Calc（Debian：sudo apt-get install libreoffice-calc），",
          "　或安装 WPS 表格。", ""},
         "LibreOffice Calc（libreoffice）：它是不带窗口的版本"},
        {"a program that disturbs",
         true,
         "libreoffice",
         true,
         "WPS表格",
         {"", "", "", "", "●期末处理前最好先退出【WPS表格】，以免造成干扰", "",
          "你的机器满足本软件的要求！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvironmentProbes p;
        p.scratchFolder = tmp.path();
        // The probes refer to the loop's case, so they must not be used after this iteration.
        p.printerInstalled = [&] { return c.printer; };
        p.spreadsheetProgram = [&] { return c.program; };
        p.windowlessSpreadsheet = [&] { return c.windowless; };
        p.libreOfficeInstalled = [&] { return c.libre; };
        p.interferingProgram = [&] { return c.interfering; };
        int steps = 0;
        const EnvironmentReport r = RunEnvironmentCheck(p, [&] { ++steps; });
        EXPECT_EQ(r.lines, c.lines);
        // The same count for each case: a failing probe does not cut the progress short.
        EXPECT_EQ(steps, EnvironmentStepCount);
        // The scratch workbook and database are gone again.
        EXPECT_TRUE(fs::is_empty(tmp.path()));
    }
    // A folder the workbook cannot be written to fails the first two steps.
    EnvironmentProbes p;
    // This folder is never created. The other probes keep their defaults, so only the two lines
    // that depend on the folder are compared.
    p.scratchFolder = tmp.file("missing");
    const EnvironmentReport r = RunEnvironmentCheck(p);
    EXPECT_FALSE(r.suitable);
    // rfind with position 0 is a prefix test; the cause after the colon is left open.
    EXPECT_EQ(r.lines.at(2).rfind("●无法在临时文件夹中写入并读回 Excel 表格：", 0), 0u);
    EXPECT_EQ(r.lines.at(3).rfind("●无法建立并使用账套数据库：", 0), 0u);
}

// Gives each test two identical databases with much free space inside, and keeps the program's
// global data folder out of reach.
class CleanupTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string saved;
    void SetUp() override {
        saved = SysDataDir;
        tmp.mkdir("sysdata");
        SysDataDir = tmp.file("sysdata/");
        for (const char* name : {"cw1.mdb", "cw2.mdb"}) {
            db::Database d(SysDataDir + name);
            d.open(db::OpenMode::Create);
            d.exec("CREATE TABLE pzGL (id INTEGER PRIMARY KEY, zy TEXT)");
            {
                // One transaction for the 400 inserts; it has to be finished before the delete
                // below.
                db::BatchScope batch(d);
                for (int i = 0; i < 400; ++i)
                    d.exec("INSERT INTO pzGL (zy) VALUES (?)", {std::string(200, 'x')});
                batch.commit();
            }
            // Ids run from 1 to 400, so ten rows stay. SQLite keeps the freed pages in the file by
            // default, which gives compaction something to shrink.
            d.exec("DELETE FROM pzGL WHERE id > 10");
        }
        // Connections left open here could make the sets look in use to the cleanup.
        db::Database::closeAll();
    }
    void TearDown() override {
        db::Database::closeAll();
        SysDataDir = saved;
    }
};

TEST_F(CleanupTest, CompactsSetsNotInUseAndNamesTheOthers) {
    const auto before1 = fs::file_size(SysDataDir + "cw1.mdb");
    const auto before2 = fs::file_size(SysDataDir + "cw2.mdb");
    // 乙 is being written by another connection, as by another process.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open((SysDataDir + "cw2.mdb").c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the transaction stays open until the
    // COMMIT after the cleanup.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO pzGL (zy) VALUES ('new');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    int steps = 0;
    // Five entries, three complaints: the first is compacted, and 丙, whose file name is only
    // spaces, is passed over without a message.
    const auto notCleaned = RunDataCleanup(
        {{"甲", "cw1.mdb"}, {"乙", "cw2.mdb"}, {"丙", "  "}, {"丁", "cw9.mdb"}, {"戊", "../x.mdb"}},
        [&] { ++steps; });
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(notCleaned, (std::vector<std::string>{"乙：正在被使用，没有清理",
                                                    "丁：清理失败，数据库文件不存在",
                                                    "戊：清理失败，数据库文件不在数据文件夹中"}));
    // The callback ran once for five entries, so it does not count entries.
    EXPECT_EQ(steps, 1);
    EXPECT_LT(fs::file_size(SysDataDir + "cw1.mdb"), before1);
    db::Database one(SysDataDir + "cw1.mdb");
    EXPECT_EQ(one.scalar("PRAGMA integrity_check").asString(), "ok");
    EXPECT_EQ(one.scalar("SELECT count(*) FROM pzGL").asInteger(), 10);
    // 乙 kept its committed and its newly written rows; it was not compacted.
    EXPECT_EQ(db::Database(SysDataDir + "cw2.mdb").scalar("SELECT count(*) FROM pzGL").asInteger(),
              11);
    // Not smaller, but possibly equal: the new row may fit into a page that was already free.
    EXPECT_GE(fs::file_size(SysDataDir + "cw2.mdb"), before2);
    EXPECT_EQ(CleanupDoneMessage(notCleaned),
              "清理完毕！\n\n乙：正在被使用，没有清理\n丁：清理失败，数据库文件不存在\n"
              "戊：清理失败，数据库文件不在数据文件夹中");
    EXPECT_EQ(CleanupDoneMessage({}), "清理完毕！");
}

TEST_F(CleanupTest, ASetAnotherProcessHasOpenIsInUse) {
    // The use lock another process holds while it has the set open.
    const int other =
        ::open((SysDataDir + "cw1.mdb.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Zeroed, so start and length are 0, which covers the whole file, and l_pid is 0, as open file
    // description locks require.
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    // Such a lock belongs to the open file, not to the process, so it conflicts with the cleanup's
    // own lock although both run in this process. An ordinary F_SETLK lock would not.
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &shared), 0);
    EXPECT_EQ(RunDataCleanup({{"甲", "cw1.mdb"}}),
              std::vector<std::string>{"甲：正在被使用，没有清理"});
    ::close(other);
    // Closing the descriptor released the lock, so the same set now passes; a leftover lock file
    // alone does not count as use.
    EXPECT_TRUE(RunDataCleanup({{"甲", "cw1.mdb"}}).empty());
}

}  // namespace
