// The backup of an installation: the checks before it, what the copy holds, and that a
// failed or killed run leaves the earlier backup as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "platform/base/FaultPoint.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "testsupport/KillPoints.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/RenameFlagsShim.h"
#include "testsupport/TempDir.h"
#include "tools/Backup.h"

namespace fs = std::filesystem;

namespace {

// Every regular file below Folder with its bytes, by relative path; databases by their
// rows instead, since a live copy need not be byte-equal to its source.
std::map<std::string, std::string> contentOf(const std::string& folder) {
    // A folder that is missing or cannot be opened gives an empty map, and a walk that breaks off
    // gives what was read up to then.
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The entry's own type, not that of a link's target: links are left out, and so are pipes,
        // where the read below would wait for a writer.
        if (it->symlink_status().type() != fs::file_type::regular) continue;
        const std::string rel = fs::relative(it->path(), folder).string();
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        std::string bytes = s.str();
        // Recognised by the header at the start of the file, not by its name, so an empty lock or
        // journal file stays plain bytes.
        if (bytes.rfind("SQLite format 3", 0) == 0) {
            db::Database d(it->path().string());
            std::string rows = "db:";
            auto rs = d.query("SELECT kjdm, jfje FROM pzGL ORDER BY id");
            for (rs->First(); !rs->Eof(); rs->Next())
                rows +=
                    rs->Fields(0).value().asString() + "=" + rs->Fields(1).value().asString() + ";";
            // Closed again by path, since the tests go on to delete, rename or replace the folders
            // these databases lie in.
            db::Database::close(it->path().string());
            bytes = rows;
        }
        out[rel] = bytes;
    }
    return out;
}

// Builds a small installation under inst/ (program, cw.ini, four data folders, one database)
// beside an empty target/, and points source at it. The tests then compare what RunBackup made
// with the original as contentOf maps. Messages shown during a test land in sink while scope
// lives.
class BackupTest : public ::testing::Test {
protected:
    TempDir tmp;
    RecordingSink sink;
    std::unique_ptr<ScopedMessageSink> scope;
    BackupSource source;
    // DataRootDir is a global of the program, so its value is kept here and put back after each
    // test.
    std::string savedRoot;

    void SetUp() override {
        scope = std::make_unique<ScopedMessageSink>(sink);
        savedRoot = DataRootDir;
        tmp.write("inst/Zanfeld", "#!/bin/sh\n# KORVEL-PROGRAM-VERSION:3.94.6\n");
        ::chmod(tmp.file("inst/Zanfeld").c_str(), 0755);
        // DataRootDir names the original installation; the other lines let a test see that the
        // copy loses that one line alone.
        tmp.write("inst/cw.ini",
                  "[DATA]\nDataRootDir=" + tmp.file("inst/") + "\nOther=1\n[Dir]\nBackUpDir=\n");
        tmp.mkdir("inst/sysdata");
        // Holds no file, so a copy made file by file would miss it.
        tmp.mkdir("inst/快捷报表");
        tmp.write("inst/报表/报表_帐套1_202401.xlsx", "workbook bytes");
        tmp.write("inst/其他/财务实用小表格.xlsx", "shelf bytes");
        tmp.write("inst/其他/子/说明.txt", "nested");
        db::Database set(tmp.file("inst/sysdata/cw1.mdb"));
        set.open(db::OpenMode::Create);
        set.exec("CREATE TABLE pzGL (id INTEGER PRIMARY KEY, kjdm TEXT, jfje DOUBLE)");
        set.exec("INSERT INTO pzGL (kjdm, jfje) VALUES ('1001', 100), ('1002', 250.5)");
        db::Database::closeAll();
        source.programFile = tmp.file("inst/Zanfeld");
        source.iniFile = tmp.file("inst/cw.ini");
        source.dataRoot = tmp.file("inst/");
        DataRootDir = source.dataRoot;
        tmp.mkdir("target");
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the databases are closed by the time tmp goes.
        db::Database::closeAll();
        DataRootDir = savedRoot;
        scope.reset();
    }
    std::string target() const { return tmp.file("target"); }
};

// Every case expects either success with nothing shown or a refusal with exactly one message.
// Places inside the installation are tried with and without a closing slash and through a link, so
// the check has to compare resolved places, not spellings.
TEST_F(BackupTest, TheChecksRefuseInTheirOrderWithTheirMessages) {
    ::symlink(tmp.file("inst/其他").c_str(), tmp.file("link-to-other").c_str());
    tmp.mkdir("坏#名");
    // The home folder itself is refused like the root; without HOME the case falls back to "/" and
    // repeats the one before it.
    const char* home = std::getenv("HOME");
    struct Case {
        std::string target;
        bool anotherCopy;     // another copy runs from the installation
        std::string message;  // "" when the target passes
    } cases[] = {
        {target(), true,
         "备份时，不能同时运行多个【Korvel财务软件】，\n\n请退出其余的[Korvel财务软件]，再备份。"},
        {"", false, "请选择一个要备份的目标文件夹！"},
        {tmp.file("removed/"), false,
         tmp.file("removed/") + "\r\r该文件夹不存在，请重新选择一个要备份的文件夹！"},
        {tmp.file("inst/其他/"), false,
         "请不要将数据备份到Korvel财务系统目前所在的位置！\n\n请重新选择一个文件夹！"},
        {tmp.file("inst"), false,
         "请不要将数据备份到Korvel财务系统目前所在的位置！\n\n请重新选择一个文件夹！"},
        {tmp.file("link-to-other"), false,
         "请不要将数据备份到Korvel财务系统目前所在的位置！\n\n请重新选择一个文件夹！"},
        {"/", false,
         "请不要直接备份在某个盘符下【如：/】\n\n而应该备份在一个具体的文件夹下【如：~/Korvel财务/"
         "】"},
        {home ? std::string(home) : std::string("/"), false,
         "请不要直接备份在某个盘符下【如：/】\n\n而应该备份在一个具体的文件夹下【如：~/Korvel财务/"
         "】"},
        {target(), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        sink.shown.clear();
        // An empty expected text stands for a target that passes, so it gives the expected return
        // value too.
        EXPECT_EQ(CheckBackupTarget(c.target, source, c.anotherCopy), c.message.empty());
        if (c.message.empty()) {
            EXPECT_TRUE(sink.shown.empty());
        } else {
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_EQ(sink.lastText(), c.message);
        }
    }
    // A name the copy could not start in gets the start's own refusal.
    sink.shown.clear();
    EXPECT_FALSE(CheckBackupTarget(tmp.file("坏#名"), source, false));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.lastText().find("奇怪字符是  #"), std::string::npos) << sink.lastText();
}

TEST_F(BackupTest, TheCopyIsAnInstallationOfItsOwn) {
    ::symlink("/etc/hostname", tmp.file("inst/其他/a-link").c_str());
    ::mkfifo(tmp.file("inst/其他/a-pipe").c_str(), 0600);
    // This and the journal below belong to the source's running database and must not reach the
    // copy, which is why both are erased from original further down.
    tmp.write("inst/sysdata/cw1.mdb.lock", "");
    tmp.write("inst/sysdata/cw1.mdb-journal", "");
    std::vector<std::string> told;
    const BackupResult r =
        RunBackup(source, target(), [&](const std::string& name) { told.push_back(name); });
    ASSERT_TRUE(r.ok) << r.failedFile << ": " << r.reason;
    // contentOf skips links and pipes on both sides, so this list is where the test sees that the
    // backup reported them.
    EXPECT_EQ(r.passedOver, (std::vector<std::string>{"其他/a-link", "其他/a-pipe"}));
    const std::string copy = tmp.file("target/");
    auto original = contentOf(tmp.file("inst"));
    original.erase("sysdata/cw1.mdb.lock");
    original.erase("sysdata/cw1.mdb-journal");
    // Differs by design, as the copy's ini loses DataRootDir; its text is compared by itself
    // below.
    original.erase("cw.ini");
    auto copied = contentOf(copy);
    EXPECT_EQ(copied.count("cw.ini"), 1u);
    copied.erase("cw.ini");
    EXPECT_EQ(copied, original);
    EXPECT_EQ(copied["sysdata/cw1.mdb"], "db:1001=100;1002=250.5;");
    // contentOf knows files only, so the empty folder needs a check of its own.
    EXPECT_TRUE(fs::is_directory(copy + "快捷报表"));
    EXPECT_EQ(db::Database(copy + "sysdata/cw1.mdb").scalar("PRAGMA integrity_check").asString(),
              "ok");
    // The copy reads its data beside itself: no DataRootDir, every other line kept.
    EXPECT_EQ(tmp.read("target/cw.ini"), "[DATA]\nOther=1\n[Dir]\nBackUpDir=\n");
    struct stat st {};
    ::stat((copy + "Zanfeld").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_NE(std::find(told.begin(), told.end(), "sysdata/cw1.mdb"), told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "Zanfeld"), told.end());
    // Nothing of the run is left beside the copy.
    for (const auto& e : fs::directory_iterator(copy))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();

    // A second backup replaces the data and the program, and keeps the copy's own cw.ini.
    tmp.write("target/cw.ini", "[Screen]\nmine=1\n");
    tmp.write("inst/Zanfeld", "#!/bin/sh\n# KORVEL-PROGRAM-VERSION:3.94.7\n");
    tmp.write("inst/报表/报表_帐套1_202402.xlsx", "february");
    ASSERT_TRUE(RunBackup(source, target()).ok);
    EXPECT_EQ(tmp.read("target/cw.ini"), "[Screen]\nmine=1\n");
    EXPECT_EQ(tmp.read("target/Zanfeld"), "#!/bin/sh\n# KORVEL-PROGRAM-VERSION:3.94.7\n");
    EXPECT_EQ(tmp.read("target/报表/报表_帐套1_202402.xlsx"), "february");
}

TEST_F(BackupTest, ASetBeingWrittenIsCopiedAsCommittedWithoutItsJournal) {
    // A raw connection, so the open transaction is not shared with the connections db::Database
    // may use on the same file.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(tmp.file("inst/sysdata/cw1.mdb").c_str(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once yet still lets others read; row 2202 stays
    // uncommitted during the whole backup.
    ASSERT_EQ(
        sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO pzGL (kjdm, jfje) VALUES ('2202', 9);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const BackupResult r = RunBackup(source, target());
    // Committed after the run, so 2202 reaches the source but must be missing in the copy.
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(contentOf(tmp.file("target"))["sysdata/cw1.mdb"], "db:1001=100;1002=250.5;");
    // SQLite could take a journal beside the copy for an interrupted transaction and roll its
    // pages back into the copy on opening.
    EXPECT_FALSE(fs::exists(tmp.file("target/sysdata/cw1.mdb-journal")));
}

TEST_F(BackupTest, TwoBackupsOnADiskThatRefusesRenameFlagsAreBothWhole) {
    // The same two backups on a disk that takes the flags, for comparison.
    tmp.mkdir("taken");
    // Must come before disk, which makes rename flags fail for as long as it lives.
    ASSERT_TRUE(RunBackup(source, tmp.file("taken")).ok);
    const RenameFlagsRefused disk;
    const BackupResult first = RunBackup(source, target());
    ASSERT_TRUE(first.ok) << first.failedFile << ": " << first.reason;
    EXPECT_EQ(contentOf(target()), contentOf(tmp.file("taken")));
    // The first backup moved into an empty target, while the second has to replace folders that
    // are already there; the new row and workbook show that the replacement really happened.
    db::Database(tmp.file("inst/sysdata/cw1.mdb"))
        .exec("INSERT INTO pzGL (kjdm, jfje) VALUES ('2202', 7.25)");
    db::Database::closeAll();
    tmp.write("inst/报表/报表_帐套1_202402.xlsx", "february");
    const BackupResult second = RunBackup(source, target());
    ASSERT_TRUE(second.ok) << second.failedFile << ": " << second.reason;
    // Without a refusal the run would have taken the ordinary path, and the test would prove
    // nothing about this disk.
    EXPECT_GT(disk.refusals(), 0) << "the disk was asked for the flags";
    const auto copy = contentOf(target());
    EXPECT_EQ(copy.at("sysdata/cw1.mdb"), "db:1001=100;1002=250.5;2202=7.25;");
    EXPECT_EQ(copy.at("报表/报表_帐套1_202402.xlsx"), "february");
    auto original = contentOf(tmp.file("inst"));
    original.erase("cw.ini");
    auto copied = copy;
    copied.erase("cw.ini");
    EXPECT_EQ(copied, original);
    for (const auto& e : fs::directory_iterator(target()))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(BackupTest, AFailedRunLeavesTheEarlierBackupAsItWas) {
    struct Case {
        const char* what;
        bool refused;       // the disk refuses rename flags
        std::string point;  // the fault point that fails
    };
    // Two moments, each on both kinds of disk: the first fails while files are still being copied,
    // the second after folders have already moved into place, so the run has to bring the earlier
    // ones back.
    const Case cases[] = {
        {"a copy half-way", false, "backup: copied 其他/财务实用小表格.xlsx"},
        {"a copy half-way, flags refused", true, "backup: copied 其他/财务实用小表格.xlsx"},
        {"after two folders were swapped in", false, "backup: swapped 报表"},
        {"after two folders were swapped in, flags refused", true, "backup: swapped 报表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Database::closeAll();
        fs::remove_all(target());
        tmp.mkdir("target");
        std::optional<RenameFlagsRefused> disk;
        if (c.refused) disk.emplace();
        ASSERT_TRUE(RunBackup(source, target()).ok);
        const auto first = contentOf(target());
        // A further row is added in each case. From the second case on the text written below is
        // already in the source, so this row is what keeps the source different from first.
        db::Database(tmp.file("inst/sysdata/cw1.mdb"))
            .exec("INSERT INTO pzGL (kjdm, jfje) VALUES ('3', 3)");
        db::Database::closeAll();
        tmp.write("inst/报表/报表_帐套1_202401.xlsx", "changed");
        const FaultHook before = SetFaultHook([&](std::string_view point) {
            // Breaks out of the middle of the run with the text a full disk would give; RunBackup
            // must turn it into a result.
            if (point == c.point) throw std::runtime_error("设备上没有空间");
        });
        const BackupResult r = RunBackup(source, target());
        // Put back before the next case, whose first backup passes the same points and must
        // succeed.
        SetFaultHook(before);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason, "设备上没有空间");
        EXPECT_EQ(BackupFailedMessage(r).rfind("备份失败！", 0), 0u);
        EXPECT_EQ(contentOf(target()), first);
        for (const auto& e : fs::directory_iterator(tmp.file("target")))
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }
}

TEST_F(BackupTest, ALinkInTheTargetIsReplacedNeverWrittenThrough) {
    // Had the run followed the link, cw1.mdb would land in this folder; the map below allows
    // keep.txt alone.
    tmp.write("outside/keep.txt", "not ours");
    ::symlink(tmp.file("outside").c_str(), tmp.file("target/sysdata").c_str());
    ASSERT_TRUE(RunBackup(source, target()).ok);
    EXPECT_EQ(contentOf(tmp.file("outside")),
              (std::map<std::string, std::string>{{"keep.txt", "not ours"}}));
    // is_symlink looks at the link itself and is_directory at what it leads to, so a link left
    // standing would pass the second check; both are needed.
    EXPECT_FALSE(fs::is_symlink(tmp.file("target/sysdata")));
    EXPECT_TRUE(fs::is_directory(tmp.file("target/sysdata")));
    EXPECT_TRUE(fs::exists(tmp.file("target/sysdata/cw1.mdb")));
}

TEST_F(BackupTest, AKilledRunLeavesEachFolderWholeAndTheNextRunClearsItsScraps) {
    ASSERT_TRUE(RunBackup(source, target()).ok);
    db::Database::closeAll();
    // Copied back by freshFirst before each kill, which spares a whole first backup for every
    // point.
    fs::copy(target(), tmp.file("pristine"), fs::copy_options::recursive);
    const auto first = contentOf(target());
    // sysdata and 报表 change between the two backups while 其他 stays the same, so for those two an
    // old and a new folder can be told apart.
    db::Database(tmp.file("inst/sysdata/cw1.mdb"))
        .exec("INSERT INTO pzGL (kjdm, jfje) VALUES ('3', 3)");
    db::Database::closeAll();
    tmp.write("inst/报表/报表_帐套1_202402.xlsx", "february");
    // The second backup as a finished run leaves it, for comparison.
    tmp.mkdir("second");
    ASSERT_TRUE(RunBackup(source, tmp.file("second")).ok);
    const auto second = contentOf(tmp.file("second"));
    auto folderOf = [](const std::map<std::string, std::string>& all, const std::string& folder) {
        std::map<std::string, std::string> out;
        for (const auto& [k, v] : all)
            if (k.rfind(folder + "/", 0) == 0) out[k] = v;
        return out;
    };
    // A folder as the target holds it: in its place, or, on a disk that cannot exchange two
    // names, set aside whole by a run killed before the new one moved in.
    auto folderNow = [&](const std::string& folder) {
        if (fs::exists(target() + "/" + folder)) return folderOf(contentOf(target()), folder);
        std::map<std::string, std::string> aside;
        for (const auto& e : fs::directory_iterator(target())) {
            const std::string name = e.path().filename().string();
            if (name.rfind("." + folder + ".previous-", 0) != 0) continue;
            // Keyed as if still in place, so that the result compares directly with folderOf.
            for (const auto& [k, v] : contentOf(e.path().string())) aside[folder + "/" + k] = v;
        }
        return aside;
    };
    auto freshFirst = [&] {
        db::Database::closeAll();
        fs::remove_all(target());
        fs::copy(tmp.file("pristine"), target(), fs::copy_options::recursive);
    };
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "flags refused" : "flags taken");
        std::optional<RenameFlagsRefused> disk;
        if (refused) disk.emplace();
        freshFirst();
        // One undisturbed run lists the fault points in order; the loop below then kills a run at
        // each of them in turn.
        const std::vector<std::string> points =
            FaultPointsPassed([&] { RunBackup(source, target()); });
        ASSERT_GE(points.size(), 6u);
        // Where names can be exchanged, no folder is ever set aside. Where they cannot, the count
        // is four, as many as the fixture has data folders: sysdata, 快捷报表, 报表 and 其他.
        EXPECT_EQ(std::count_if(
                      points.begin(), points.end(),
                      [](const std::string& p) { return p.rfind("backup: set aside", 0) == 0; }),
                  refused ? 4 : 0);
        // Counted from 1 for the kill, while points starts at 0: k = 1 dies at points[0].
        for (int k = 1; k <= int(points.size()); ++k) {
            SCOPED_TRACE(points[k - 1]);
            freshFirst();
            EXPECT_TRUE(KilledAtFaultPoint(k, [&] { RunBackup(source, target()); }));
            for (const std::string folder : {"sysdata", "报表", "其他"}) {
                const auto part = folderNow(folder);
                // Each folder may be old or new but not a mixture; the target as a whole may hold
                // some of both.
                EXPECT_TRUE(part == folderOf(second, folder) || part == folderOf(first, folder))
                    << folder;
            }
            // The next run finishes and leaves no scrap of the killed one.
            ASSERT_TRUE(RunBackup(source, target()).ok);
            EXPECT_EQ(contentOf(target()), second);
            for (const auto& e : fs::directory_iterator(target()))
                EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
        }
    }
}

TEST_F(BackupTest, AnEarlierFolderLeftAsideByAKilledRunIsPutBackFirst) {
    ASSERT_TRUE(RunBackup(source, target()).ok);
    const auto first = contentOf(target());
    // A run on a disk that cannot exchange names died between its two renames; the target
    // stays as it left it while nothing else runs.
    fs::rename(tmp.file("target/sysdata"), tmp.file("target/.sysdata.previous-4242"));
    // A scratch folder of the same dead run, to be cleared away and not put in place.
    tmp.mkdir("target/.报表.backup-4242");
    const FaultHook before = SetFaultHook([](std::string_view point) {
        // This run fails too, so the target can equal first only if the earlier sysdata went back
        // under its own name.
        if (point == "backup: everything written") throw std::runtime_error("中断");
    });
    EXPECT_FALSE(RunBackup(source, target()).ok);
    SetFaultHook(before);
    EXPECT_EQ(contentOf(target()), first);
    for (const auto& e : fs::directory_iterator(target()))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(BackupTest, TheStepsCountedAreTheFilesCopiedAndTheProgram) {
    tmp.write("inst/sysdata/cw1.mdb.lock", "");
    tmp.write("inst/sysdata/cw1.mdb-journal", "");
    for (int i = 0; i < 12; ++i) tmp.write("inst/其他/子/孙/" + std::to_string(i) + ".txt", "x");
    ::symlink("/etc/hostname", tmp.file("inst/其他/a-link").c_str());
    int told = 0;
    ASSERT_TRUE(RunBackup(source, target(), [&](const std::string&) { ++told; }).ok);
    // Every regular file of the copy's data folders, and the program beside them.
    int copied = 1;
    for (const auto& e : fs::recursive_directory_iterator(target()))
        if (e.is_regular_file() && e.path().parent_path() != fs::path(target())) ++copied;
    EXPECT_EQ(told, copied);
    EXPECT_EQ(CountBackupSteps(source), copied);
}

TEST(CountFilesIn, CountsEveryEntryADirectorySearchReturns) {
    TempDir tmp;
    tmp.write("a.txt", "");
    tmp.write("b.mdb", "");
    tmp.mkdir("sub");
    EXPECT_EQ(CountFilesIn(tmp.path()), 5);  // ".", "..", two files, one folder
    // A folder that is not there gives nothing, not even the two dot entries.
    EXPECT_EQ(CountFilesIn(tmp.file("missing")), 0);
}

}  // namespace
