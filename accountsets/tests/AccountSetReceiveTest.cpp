// Receiving account sets from another installation folder: finding the installation,
// receiving under new ids with renamed workbooks, and every refusal, which writes nothing:
// a name clash, a file in the way, a missing database, values a crafted system database
// holds, links that lead out of the chosen folder, and a failure halfway.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "RegistryFixture.h"
#include "accountsets/AccountSetReceive.h"
#include "accountsets/AccountSetRegistry.h"
#include "core/MyIniFile.h"
#include "core/schema/MonthSums.h"

namespace {

namespace fs = std::filesystem;

// Reads raw bytes, so contents compare exactly. A file that cannot be opened gives an empty string
// instead of an error, so comparing with known text also fails when the file is absent.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// This installation (the registry fixture's folder with cw.ini and 快捷报表/) holding a set
// and a hidden "abc账套", and another installation in other/ of its own.
class ReceiveTest : public RegistryTest {
protected:
    // The two folder globals outlive a test, so their values are saved before they are pointed at
    // root_; TearDown puts them back. The base fixture comes first because every later line builds
    // on root_.
    void SetUp() override {
        RegistryTest::SetUp();
        saved_ = {DataRootDir, QuickReportDir};
        DataRootDir = root_;
        QuickReportDir = root_ + "快捷报表/";
        fs::create_directories(QuickReportDir);
        std::ofstream(root_ + "cw.ini", std::ios::binary) << DefaultIniText();
        // These two rows are the whole registry at the start, so the first received set is
        // expected under id 3 and the second under id 4. The hidden one exists to clash with a set
        // named in capitals.
        addSet({.mc = "本地账套"});
        addSet({.mc = "abc账套", .hidden = true});

        other_ = root_ + "other/";
        for (const char* sub : {"sysdata", "报表", "快捷报表"})
            fs::create_directories(other_ + sub);
        // The other system database starts with the proper tables and no sets; each test registers
        // what it needs through otherSet.
        schema::CreateDatabase(schema::DbKind::Sys, other_ + "sysdata/cwSys.mdb");
    }
    // Restores the globals in the order SetUp saved them, before the base fixture takes down its
    // folder.
    void TearDown() override {
        DataRootDir = saved_[0];
        QuickReportDir = saved_[1];
        RegistryTest::TearDown();
    }

    db::Database otherSys() const { return db::Database(other_ + "sysdata/cwSys.mdb"); }
    // A set of the other installation with its database (one account in its chart).
    void otherSet(int id, const std::string& mc, bool withDb = true) {
        // The values are chosen to be recognisable after a receive: the year, month, unit name and
        // pause flag must arrive unchanged, while the bbMode of 82 must not, since the received
        // set is expected to have 94.
        otherSys().exec(
            "insert into ztGL (id, mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "fax, pause, bbMode) values (?, ?, ?, '433333', 2023, 5, 2024, 2, '别处单位', "
            "'default', 1, 82)",
            {id, mc, "cw" + std::to_string(id) + ".mdb"});
        // Stopping here leaves a registered set whose database file does not exist, which the
        // missing database case needs.
        if (!withDb) return;
        const std::string path = other_ + "sysdata/cw" + std::to_string(id) + ".mdb";
        // The file starts as a copy of this installation's cwWrk.mdb. Its one account carries the
        // set's name, so a test can tell from the content which database ended up under which new
        // id.
        fs::copy_file(SysDataDir + "cwWrk.mdb", path);
        db::Database(path).exec("insert into kjkmGL (dm, mc, jc, mj) values ('1001', ?, 1, 1)",
                                {mc + "的现金"});
    }
    OtherInstallation other() const { return {other_, other_ + "sysdata/"}; }
    // The other installation's sets with these names, in the list's order.
    std::vector<OtherAccountSet> chosen(const std::vector<std::string>& names) {
        // Keeps the order of the list, not that of the names asked for, and new ids follow that
        // order. A name that matches nothing is dropped silently. The check is an EXPECT because a
        // gtest ASSERT cannot be used in a function that returns a value.
        std::vector<OtherAccountSet> all, out;
        EXPECT_TRUE(ReadOtherAccountSets(other(), all));
        for (const OtherAccountSet& s : all)
            for (const std::string& n : names)
                if (s.mc == n) out.push_back(s);
        return out;
    }
    int64_t setCount() { return count(sys(), "select count(*) from ztGL"); }
    // Sorted because a directory iterator gives no fixed order; without it two equal folders could
    // compare as different.
    std::vector<std::string> sysdataFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(SysDataDir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> reportFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(ReportDir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Nothing of this installation changed: the same rows and the same files.
    void expectNothingWritten(int64_t sets, const std::vector<std::string>& sysdata,
                              const std::vector<std::string>& reports) {
        // Rows are compared by their number and files by their names, so the caller must take all
        // three values before the call it tests.
        EXPECT_EQ(setCount(), sets);
        EXPECT_EQ(sysdataFiles(), sysdata);
        EXPECT_EQ(reportFiles(), reports);
    }
    // Runs SQL through SQLite directly, after closing what db::Database holds on that path, so a
    // test can put in objects and text of its own making. sqlite3_open creates a missing file,
    // which is how the crafted system database comes into being.
    static void rawExec(const std::string& path, const std::string& sql) {
        db::Database::close(path);
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
        char* err = nullptr;
        const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
        // The message is copied before SQLite's buffer is freed, and the handle is closed before
        // the assertion, because a failing ASSERT returns at once and would leave the handle open.
        const std::string message = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(h);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    std::string other_;
    // The previous DataRootDir is at index 0 and the previous QuickReportDir at index 1.
    std::array<std::string, 2> saved_;
};

}  // namespace

TEST_F(ReceiveTest, TheInstallationIsFoundFromItsRootOrItsDataFolder) {
    // The flat folder has cwSys.mdb directly in it, without a sysdata folder, so root and data
    // folder are expected to be the same. The empty folder has no system database in either place.
    fs::create_directories(root_ + "flat/");
    fs::copy_file(other_ + "sysdata/cwSys.mdb", root_ + "flat/cwSys.mdb");
    fs::create_directories(root_ + "empty/");
    // The second case cuts the final slash off the path, yet the root found must end in one, since
    // callers append names to it. The last case picks a subfolder of a valid installation: the
    // search does not climb to its parent from there.
    struct Case {
        std::string chosen;
        OtherFolder result;
        std::string root, dataDir;
    } cases[] = {
        {other_, OtherFolder::Found, other_, other_ + "sysdata/"},
        {other_.substr(0, other_.size() - 1), OtherFolder::Found, other_, other_ + "sysdata/"},
        {other_ + "sysdata/", OtherFolder::Found, other_, other_ + "sysdata/"},
        {root_ + "flat/", OtherFolder::Found, root_ + "flat/", root_ + "flat/"},
        {root_, OtherFolder::ThisInstallation, "", ""},
        {root_ + "sysdata", OtherFolder::ThisInstallation, "", ""},
        {root_ + "empty/", OtherFolder::NoSystem, "", ""},
        {other_ + "报表/", OtherFolder::NoSystem, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        OtherInstallation found;
        EXPECT_EQ(LocateOtherInstallation(c.chosen, found), c.result);
        // The root and data folder are compared only for a find; for the other results their
        // content is left open.
        if (c.result != OtherFolder::Found) continue;
        EXPECT_EQ(found.root, c.root);
        EXPECT_EQ(found.dataDir, c.dataDir);
    }
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with this prefix and npos means it does not. The other tests check their messages the
    // same way.
    EXPECT_EQ(
        NoOtherSystemMessage("/某处/").rfind("你所选择的另一Korvel系统的文件夹：\n\n/某处/\n\n"
                                             "　不正确，无法接收！原因可能有：",
                                             0),
        0u);
}

TEST_F(ReceiveTest, TwoSetsComeInUnderNewIdsWithTheirWorkbooks) {
    // Id 51 begins with the digit of id 5. Its set is not chosen, so its workbook would show up in
    // the report list if files were matched by the bare prefix 5 instead of the full number.
    otherSet(5, "甲公司");
    otherSet(7, "乙公司");
    otherSet(51, "丙公司");
    // The second set differs from the first in fax and pause, so values mixed up between the two
    // would be noticed.
    otherSys().exec("update ztGL set pause = 0, fax = '_' where id = 7");
    touch(other_ + "sysdata/报表定义_帐套5.xlsx", "甲的报表定义");
    touch(other_ + "报表/报表_帐套5_202401.xlsx", "甲的一月");
    touch(other_ + "报表/报表_帐套7_202402.xlsx", "乙的二月");
    touch(other_ + "报表/报表_帐套51_202401.xlsx", "丙的一月");
    // One quick report exists only over there and must be copied; the other exists on both sides
    // with different content, and the local one must win without stopping the receive.
    touch(other_ + "快捷报表/快捷表_利润.xlsx", "别处的利润");
    touch(other_ + "快捷报表/快捷表_现金.xlsx", "别处的现金");
    touch(QuickReportDir + "快捷表_现金.xlsx", "这里的现金");
    // What the other file would run: a trigger, a view and a stored query of its own.
    const std::string foreign = other_ + "sysdata/cw5.mdb";
    // Each object would leave a trace if it were carried over: the trigger fires on inserts into
    // kjkmGL, the table and view have names of their own, and the altered query returns the word
    // foreign instead of account codes.
    rawExec(foreign,
            "CREATE TABLE spy (n INTEGER);"
            "CREATE TRIGGER spying AFTER INSERT ON kjkmGL BEGIN INSERT INTO spy VALUES (1); END;"
            "CREATE VIEW spyView AS SELECT * FROM kjkmGL;"
            "UPDATE StoredQueries SET sql = 'SELECT ''foreign'' AS dm' WHERE name = "
            "'kjkmEndALL' COLLATE NOCASE;");

    std::vector<OtherAccountSet> listed;
    ASSERT_TRUE(ReadOtherAccountSets(other(), listed));
    std::vector<std::string> names;
    for (const OtherAccountSet& s : listed) names.push_back(s.mc);
    // The order is by pronunciation (bing, jia, yi). Ids would give 甲, 乙, 丙, and plain code point
    // order would put 乙 before 甲.
    EXPECT_EQ(names, (std::vector<std::string>{"丙公司", "甲公司", "乙公司"}));

    // The chosen sets come in list order, 甲公司 and then 乙公司, so old id 5 becomes 3 and old id 7
    // becomes 4. All names and contents below follow from that.
    ASSERT_TRUE(ReceiveAccountSets(other(), chosen({"甲公司", "乙公司"}))) << rec_.lastText();
    EXPECT_EQ(setCount(), 4);
    const AccountSetRecord a = *ReadAccountSet(3), b = *ReadAccountSet(4);
    EXPECT_EQ(a.mc, "甲公司");
    EXPECT_EQ(b.mc, "乙公司");
    EXPECT_EQ(a.dbname, "cw3.mdb");
    // File names in the record are built from the new id, not taken over: the old number 7 must
    // not appear. The record says .xls although the workbook received for the other set is an
    // .xlsx file.
    EXPECT_EQ(b.bbXls, "报表定义_帐套4.xls");
    EXPECT_EQ(a.dwmc, "别处单位");
    EXPECT_EQ(a.kjgs, "433333");
    // Folds year and month into one number, 2024 * 100 + 2 = 202402, so one comparison covers
    // both.
    EXPECT_EQ(a.jzYear * 100 + a.jzMonth, 202402);
    EXPECT_TRUE(a.pause);
    EXPECT_EQ(a.fax, "default");
    EXPECT_EQ(b.fax, "_");
    EXPECT_EQ(a.TID, "0");
    EXPECT_EQ(a.bbMode, 94);
    EXPECT_EQ(setDb(3).scalar("select mc from kjkmGL").asString(), "甲公司的现金");
    EXPECT_EQ(setDb(4).scalar("select mc from kjkmGL").asString(), "乙公司的现金");

    EXPECT_EQ(readFile(SysDataDir + "报表定义_帐套3.xlsx"), "甲的报表定义");
    // Only the id part of a name changes and the month stays: 报表_帐套5_202401 becomes 报表_帐套3_202401.
    // Nothing of set 51 may be in the list.
    EXPECT_EQ(reportFiles(),
              (std::vector<std::string>{"报表_帐套3_202401.xlsx", "报表_帐套4_202402.xlsx"}));
    EXPECT_EQ(readFile(QuickReportDir + "快捷表_利润.xlsx"), "别处的利润");
    EXPECT_EQ(readFile(QuickReportDir + "快捷表_现金.xlsx"), "这里的现金");

    // Nothing of the foreign file runs here: the received database has this installation's
    // objects only (its triggers are those that keep the month sums of the lines).
    const db::Database received = setDb(3);
    // Collects every trigger and view, and the table spy if it came along. The result must equal
    // the schema's own trigger names exactly, so a foreign object and a missing trigger both fail
    // the comparison.
    std::vector<std::string> runs;
    auto objects = received.query(
        "select name from sqlite_master where type in ('trigger', 'view') or name = 'spy' "
        "order by name");
    for (objects->First(); !objects->Eof(); objects->Next())
        runs.push_back(objects->Fields(0).AsString());
    std::vector<std::string> ours = schema::MonthSumsTriggers();
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(runs, ours);
    // The query text must be the one in this installation's cwWrk.mdb. Reading through it
    // afterwards has to return 1001, the received account, which shows that foreign rows arrive
    // but foreign SQL does not.
    EXPECT_EQ(received.scalar("select sql from StoredQueries where name = 'kjkmEndALL'").asString(),
              db::Database(SysDataDir + "cwWrk.mdb")
                  .scalar("select sql from StoredQueries where name = 'kjkmEndALL'")
                  .asString());
    EXPECT_EQ(received.scalar("select dm from kjkmEndALL").asString(), "1001");
    // The receive asked for the upgrade, which found nothing left to do.
    EXPECT_EQ(IniReadString(root_ + "cw.ini", "general", "ver", ""), "94");
    // The other installation is as it was.
    EXPECT_TRUE(exists(foreign));
    // SQLite keeps its rollback journal beside the database under this name while writing, so none
    // may be left next to the source file.
    EXPECT_FALSE(exists(foreign + "-journal"));
    EXPECT_EQ(count(otherSys(), "select count(*) from ztGL"), 3);
}

TEST_F(ReceiveTest, ARefusalBeforeOrWhileWritingLeavesThisInstallationAsItWas) {
    otherSet(5, "甲公司");
    otherSet(7, "乙公司");
    // Differs from the hidden local abc账套 only in the case of its letters. The refusal must quote
    // the local spelling.
    otherSet(8, "ABC账套");
    otherSet(9, "无库公司", false);
    // Gives the second set a workbook, whose name here would be 报表_帐套4_202402.xlsx; the case with
    // a report in the way depends on it.
    touch(other_ + "报表/报表_帐套7_202402.xlsx");
    const int64_t sets = setCount();
    const std::vector<std::string> sysdata = sysdataFiles();
    const std::vector<std::string> reports = reportFiles();

    // Target names follow from the ids 3 and 4. The report in the way ends in .XLSX while the
    // message says .xlsx, so names clash regardless of case. The ruined cw7.mdb must stay the last
    // case because nothing repairs it; its first set is good, so the failure comes after work on
    // that set could have begun.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::function<void()> prepare;
        std::string message;  // the refusal, or how it begins
    } cases[] = {
        {"a name registered here in other letters, hidden too",
         {"甲公司", "ABC账套"},
         [] {},
         "所要接收的账套：【abc账套】与目前系统中重名。\n\n请先更改其中一方的该账套名称。"},
        {"a missing database",
         {"甲公司", "无库公司"},
         [] {},
         "所要接收的账套：【无库公司】所对应的数据库文件：" + other_ +
             "sysdata/cw9.mdb不存在，无法接收！"},
        {"the new set's database exists here",
         {"甲公司"},
         [this] { touch(SysDataDir + "cw3.mdb", "someone's"); },
         "系统要产生的文件：cw3.mdb已存在同名文件，无法创建！"},
        {"a monthly report of the second set exists here",
         {"甲公司", "乙公司"},
         [this] { touch(ReportDir + "报表_帐套4_202402.XLSX", "someone's"); },
         "系统要产生的文件：报表_帐套4_202402.xlsx已存在同名文件，无法创建！"},
        {"the second database is no database",
         {"甲公司", "乙公司"},
         [this] { touch(other_ + "sysdata/cw7.mdb", "no database"); },
         "接收失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Taken after prepare, so a file planted by the case counts as already there and must
        // survive the refusal.
        const std::vector<std::string> sysdataBefore = sysdataFiles();
        const std::vector<std::string> reportsBefore = reportFiles();
        EXPECT_FALSE(ReceiveAccountSets(other(), chosen(c.names)));
        EXPECT_EQ(rec_.lastText().rfind(c.message, 0), 0u) << rec_.lastText();
        expectNothingWritten(sets, sysdataBefore, reportsBefore);
        // What was in the way is kept; the next case starts clean.
        for (const char* file : {"cw3.mdb"})
            if (exists(SysDataDir + file)) {
                // The file in the way must keep its own content, not just its name. It is then
                // removed, or it would block the later cases that also aim at id 3.
                EXPECT_EQ(readFile(SysDataDir + file), "someone's");
                fs::remove(SysDataDir + file);
            }
        if (exists(ReportDir + "报表_帐套4_202402.XLSX"))
            fs::remove(ReportDir + "报表_帐套4_202402.XLSX");
    }
    // With the planted files gone, the folders must match the lists taken before the first case,
    // so leftovers of any case would show here.
    expectNothingWritten(sets, sysdata, reports);
}

TEST_F(ReceiveTest, ACraftedSystemDatabaseReadsNothingOutsideTheFolderAndWritesNothing) {
    // A system database of another making: ids and file names as text, values that do not
    // fit, and files that are links out of the chosen folder.
    const std::string crafted = other_ + "sysdata/cwSys.mdb";
    fs::remove(crafted);
    // Every column is TEXT, so SQLite stores values such as * or abc where numbers belong, and
    // columns such as pause or fax are absent altogether. Each row is wrong in one respect, and
    // each is received on its own below.
    rawExec(crafted,
            "CREATE TABLE ztGL (id TEXT, mc TEXT, dbname TEXT, kjgs TEXT, dwmc TEXT, beginYear "
            "TEXT);"
            "INSERT INTO ztGL VALUES ('*', '星号', 'cw5.mdb', '4333', '单位', '2024');"
            "INSERT INTO ztGL VALUES ('6', '逃逸', '../../x.mdb', '4333', '单位', '2024');"
            "INSERT INTO ztGL VALUES ('5', '链接', 'cw5.mdb', '4333', '单位', '2024');"
            "INSERT INTO ztGL VALUES ('11', '报表链接', 'cw11.mdb', '4333', '单位', '2024');"
            "INSERT INTO ztGL VALUES ('12', '年份不对', 'cw12.mdb', '4333', '单位', 'abc');"
            "INSERT INTO ztGL VALUES ('13', '', 'cw13.mdb', '4333', '单位', '2024');");
    // From other/sysdata/ the name ../../x.mdb leads to this file. It is a real database, so the
    // refusal cannot be put down to a missing file; the same holds for the target of the link.
    fs::copy_file(SysDataDir + "cwWrk.mdb", root_ + "x.mdb");
    fs::copy_file(SysDataDir + "cwWrk.mdb", root_ + "outside.mdb");
    fs::create_symlink(root_ + "outside.mdb", other_ + "sysdata/cw5.mdb");
    // These three sets have proper database files, so what stops them is the linked workbook, the
    // year or the empty name.
    for (const char* id : {"11", "12", "13"})
        fs::copy_file(SysDataDir + "cwWrk.mdb", other_ + "sysdata/cw" + std::string(id) + ".mdb");
    touch(root_ + "secret.xlsx", "secret");
    fs::create_symlink(root_ + "secret.xlsx", other_ + "报表/报表_帐套11_202401.xlsx");

    const int64_t sets = setCount();
    const std::vector<std::string> sysdata = sysdataFiles();
    const std::vector<std::string> reports = reportFiles();
    // The last case asks for the set with the empty name, which chosen matches like any other
    // text.
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"星号", "账套【星号】的编号“*”不正确。"},
        {"逃逸", "账套【逃逸】的数据库文件名“../../x.mdb”不正确。"},
        {"链接", "不在所选的文件夹中。"},
        {"报表链接", "不在所选的文件夹中。"},
        {"年份不对", "账套【年份不对】："},
        {"", "账套【】："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReceiveAccountSets(other(), chosen({c.name})));
        // Every refusal opens with the same sentence and a blank line; the detail is then looked
        // for anywhere in the text, because the link messages also contain more than the part
        // given here.
        EXPECT_EQ(rec_.lastText().rfind(std::string(OtherDataWrongMessage) + "\n\n", 0), 0u)
            << rec_.lastText();
        EXPECT_NE(rec_.lastText().find(c.message), std::string::npos) << rec_.lastText();
        // No case plants a file, so one snapshot taken before the loop serves them all.
        expectNothingWritten(sets, sysdata, reports);
    }

    // A file that is no database at all cannot be listed.
    fs::remove(crafted);
    touch(crafted, "PK\x03\x04 a workbook, not a database");
    std::vector<OtherAccountSet> listed;
    EXPECT_FALSE(ReadOtherAccountSets(other(), listed));
    EXPECT_TRUE(listed.empty());
    // The loop compares with the constant itself and would accept any wording; this line fixes the
    // text.
    EXPECT_EQ(std::string(OtherDataWrongMessage), "另一Korvel系统的数据不正确，无法接收！");
}
