/*
 * Checks the database layer's free functions against real SQLite files in a temporary data folder.
 * The fixture points the global SysDataDir at that folder and builds a registry, cwSys.mdb, and
 * one account set, cw1.mdb; the tests then call the functions by file name. Outcomes are judged by
 * the return value or the db::Error raised, by the messages the recording sink caught, and by the
 * files read back. The layer keeps connections that outlive single calls, so the tests run
 * db::Database::closeAll() before they swap or overwrite a database file. One test also kills a
 * compaction part-way and looks at the set as the following start would find it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/MyDBUtils.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "core/MyZtList.h"
#include "platform/base/MessageSink.h"
#include "testsupport/KillPoints.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own data folder, settings file and message sink. SysDataDir, the program path
// and the password variables are globals, so whatever a test changes there has to be put back
// before the next one runs.
class DbUtilsTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder outlives the sink and the scope that work
    // beside it.
    TempDir tmp;
    RecordingSink sink;
    // A pointer, so that the sink can be put in place in SetUp and taken out in TearDown, before
    // the recording sink itself goes.
    std::unique_ptr<ScopedMessageSink> scope;
    std::string savedSysDataDir;

    // The order matters: the settings file and the folder must exist, and SysDataDir must point at
    // them, before the databases are made. SysDataDir ends in '/' because file names are appended
    // to it as they are.
    void SetUp() override {
        savedSysDataDir = SysDataDir;
        SetProgramFilePath(tmp.file("Zanfeld"));
        tmp.write("cw.ini", "[DbPassword]\ncwSys=7458603962\ncwFrm=4970285476\ncwWrk=5860749247\n");
        tmp.mkdir("sysdata");
        SysDataDir = tmp.file("sysdata/");
        scope = std::make_unique<ScopedMessageSink>(sink);
        db::Database sys(SysDataDir + "cwSys.mdb");
        sys.open(db::OpenMode::Create);
        // The ids come out as 1 for 甲 and 2 for 乙, which is how messages about cw1.mdb and cw2.mdb
        // come to name those sets. The unique index on mc is what makes a duplicate name fail in
        // the batch and single statement tests.
        sys.exec(
            "CREATE TABLE ztGL (id INTEGER PRIMARY KEY AUTOINCREMENT, mc TEXT(20) NOT NULL, fax "
            "TEXT(20), "
            "beginYear SMALLINT, IsSelect BOOLEAN DEFAULT 0, pause BOOLEAN DEFAULT 0, xh SMALLINT "
            "DEFAULT 0);"
            "CREATE UNIQUE INDEX ztGL_mc ON ztGL(mc);"
            "INSERT INTO ztGL (mc, fax, beginYear) VALUES ('甲', '_', 2023), ('乙', 'default', "
            "2024)");
        db::Database work(SysDataDir + "cw1.mdb");
        work.open(db::OpenMode::Create);
        work.exec(
            "CREATE TABLE pzGL (id INTEGER PRIMARY KEY AUTOINCREMENT, year SMALLINT, month "
            "SMALLINT, "
            "kjdm TEXT(40), jfje DOUBLE DEFAULT 0, dfje DOUBLE DEFAULT 0);"
            "CREATE VIEW pzView AS SELECT * FROM pzGL");
        // Three declared parameters. OpenDbQuery binds its P1, P2 and P3 to them by position.
        work.setStoredQuery(
            "_1km1y_pzGL", "myKjdm1 Text, myKjdm2 Text, myYear Integer",
            "SELECT * FROM pzGL WHERE (kjdm>=:myKjdm1) And (kjdm<=:myKjdm2) and (year=:myYear)");
        // Reads from the stored query above, so it declares that query's three parameters as well
        // as its own myMonth, four in all.
        work.setStoredQuery("JDY_YM_Kmfz5",
                            "myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer",
                            "SELECT year, month, kjdm, sum(jfje - dfje) AS jeYE FROM _1km1y_pzGL "
                            "WHERE month <= :myMonth GROUP BY year, month, kjdm");
        // The row counts further down rest on these four rows. Year 2024 has three and 2023 has
        // one. For 2024 up to month 2, JDY_YM_Kmfz5 gives three groups: 1001 in month 1 with 100,
        // 1001 in month 2 with -30, and 1002 in month 2 with 5.
        work.exec(
            "INSERT INTO pzGL (year, month, kjdm, jfje, dfje) VALUES (2024, 1, '1001', 100, 0), "
            "(2024, 2, '1001', 0, 30), (2024, 2, '1002', 5, 0), (2023, 1, '1001', 7, 0)");
    }
    // Connections are closed while the folder still exists, since tmp is destroyed with the
    // fixture after TearDown. SysDataDir gets back the value saved in SetUp.
    void TearDown() override {
        scope.reset();
        db::Database::closeAll();
        SetProgramFilePath("");
        SysDataDir = savedSysDataDir;
    }
    // Counts through db::Database directly, not through DbRecordCount or OpenDbQuery, so a check
    // does not lean on the functions under test. Table goes into the statement unquoted and must
    // be a plain name.
    int64_t count(const std::string& file, const std::string& table) {
        return db::Database(SysDataDir + file).scalar("select count(*) from " + table).asInteger();
    }
};

}  // namespace

// Covers the names ResolveDbPath accepts: bare names, absolute paths already in the data folder,
// and names with Windows separators.
TEST_F(DbUtilsTest, PathsKeepTheirCaseAndStayInTheDataFolder) {
    EXPECT_EQ(ResolveDbPath("cwSys.mdb"), SysDataDir + "cwSys.mdb");
    // A name in other case finds the file as it is spelled on disk.
    EXPECT_EQ(ResolveDbPath("CWSYS.MDB"), SysDataDir + "cwSys.mdb");
    // No such file is on disk here, so there is no spelling to adopt and the name keeps its own.
    EXPECT_EQ(ResolveDbPath("cw12.mdb"), SysDataDir + "cw12.mdb");
    EXPECT_EQ(ResolveDbPath(SysDataDir + "cw1.mdb"), SysDataDir + "cw1.mdb");
    // The backslash becomes '/', and the folder sub need not exist for the name to resolve.
    EXPECT_EQ(ResolveDbPath("sub\\cw2.mdb"), SysDataDir + "sub/cw2.mdb");
    // With 1 as the second argument the name comes back as given, without the data folder in
    // front.
    EXPECT_EQ(ResolveDbPath("Name", 1), "Name");
}

TEST_F(DbUtilsTest, ANameThatLeadsOutOfTheDataFolderIsRefused) {
    // The data folder's text inside a name is no pass: a name is resolved, then its result
    // must lie in the folder. Refused names resolve to nothing.
    const std::string folder = SysDataDir;
    // Placed after "x/../../", this makes the folder's whole text, leading '/' included, appear in
    // the middle of a relative name. A mere search for the folder inside the name would find it
    // there.
    const std::string inner = folder.substr(1);  // the folder's text without its leading '/'
    // Names that amount to the folder itself (empty, ".", the folder's path) are refused as well,
    // since they name no file. "sub/../cw1.mdb" is refused although it would end inside, while
    // "./" is simply dropped. The name with a NUL in it would look like "cw1.mdb" to a C call, yet
    // it is refused as a whole.
    struct Case {
        std::string name, resolved;  // resolved empty: refused
    } cases[] = {
        {"/media/Copy/cwSys.mdb", ""},
        {"/etc/passwd", ""},
        {"../../etc/passwd", ""},
        {"..\\..\\evil.mdb", ""},
        {"x/../../" + inner + "../../evil.mdb", ""},
        {folder + "../evil.mdb", ""},
        {folder + "sub/../../evil.mdb", ""},
        {"sub/../cw1.mdb", ""},
        {"", ""},
        {".", ""},
        {folder, ""},
        {std::string("cw1.mdb") + '\0' + "/../../../evil.mdb", ""},
        {folder + "cw1.mdb", folder + "cw1.mdb"},
        {folder + "./cw1.mdb", folder + "cw1.mdb"},
        {"./cw1.mdb", folder + "cw1.mdb"},
        {"cw1.mdb", folder + "cw1.mdb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveDbPath(c.name), c.resolved) << c.name;
        // Filled beforehand, so that a refusal has to clear the caller's string and cannot just
        // leave it alone.
        std::string path = "x";
        ResolveDbPath(c.name, DbPathMode::InDataFolder, path);
        EXPECT_EQ(path, c.resolved) << c.name;
    }
    // Every routine of the layer refuses such a name with the database error message and
    // touches no file outside.
    tmp.write("outside.mdb", "");
    // A real, empty database stands outside, one level above sysdata. The calls below therefore
    // fail because the name is refused, not because the file is missing.
    db::Database(tmp.file("outside.mdb")).open(db::OpenMode::Create);
    db::Database::closeAll();
    const std::string outside = tmp.file("outside.mdb");
    const std::string escaping = "../outside.mdb";
    DbConn conn;
    DbQuery query;
    EXPECT_FALSE(OpenDbConnection(conn, outside));
    EXPECT_FALSE(OpenDbQuery(query, escaping, "select 1"));
    EXPECT_FALSE(ExecDbCommand(outside, "create table t (a)"));
    EXPECT_FALSE(ExecDbSql(escaping, "create table t (a)"));
    EXPECT_FALSE(DbTableExists(outside, "t"));
    EXPECT_FALSE(CompactAndRepairDb(escaping, false));
    // Read directly through db::Database, past the name check: had one of the two "create table"
    // calls got through, t would be listed.
    EXPECT_EQ(db::Database(outside).tableNames(), std::vector<std::string>{});
    // Six calls fail but only four messages are demanded, because some functions report a failure
    // through their return value alone, as ExecDbCommand does for a missing file.
    ASSERT_GE(sink.shown.size(), 4u);
    for (const auto& shown : sink.shown) {
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the heading.
        EXPECT_EQ(shown.text.rfind("●错误信息：", 0), 0u) << shown.text;
        EXPECT_NE(shown.text.find("不在数据文件夹"), std::string::npos) << shown.text;
    }
}

// The password is chosen by looking for a database name inside the path, whatever its case. A path
// holding both cwsys.mdb and cwfrm.mdb gets the cwFrm entry, and a path holding neither gets the
// cwWrk entry, which is how account sets get theirs.
TEST_F(DbUtilsTest, PasswordsComeFromTheSettingsByContainment) {
    struct Case {
        const char* path;
        const char* password;
    } cases[] = {
        {"/x/sysdata/cwSys.mdb", "7458603962"},
        {"/x/CWFRM.MDB", "4970285476"},
        {"/x/cw12.mdb", "5860749247"},
        {"/x/old_cwsys.mdb", "7458603962"},
        {"/x/cwsys.mdb/cwfrm.mdb", "4970285476"},
        {"  /x/cwTmp.mdb ", "5860749247"},
    };
    for (const Case& c : cases) {
        // Returns nothing of use here: the choice is left in the global DbPassword.
        SelectDbPassword(c.path);
        EXPECT_EQ(DbPassword, c.password) << c.path;
    }
    EXPECT_EQ(DbConnectionString("/d/cw1.mdb"),
              "provider=microsoft.jet.oledb.4.0;data source=/d/cw1.mdb;jet oledb:database "
              "password=5860749247;");
    // With the switch off the cwSys path no longer brings the cwSys entry; DbPassword still reads
    // as the cwWrk value that the connection string for cw1.mdb needed just before.
    UseDbPassword = false;
    SelectDbPassword("/x/cwSys.mdb");
    EXPECT_EQ(DbPassword, "5860749247");
    // A global the fixture does not restore, so it is set back here for the tests that follow.
    UseDbPassword = true;
}

// A failed open still hands the caller an object, closed but not null, which the caller must
// release. The message carries the path twice, once in the provider's text and once as the
// location of the data.
TEST_F(DbUtilsTest, MissingDatabaseShowsTheErrorMessageAndReturnsFalse) {
    DbConn conn;
    EXPECT_FALSE(OpenDbConnection(conn, "cw99.mdb"));
    ASSERT_TRUE(conn);  // the caller owns the closed object
    EXPECT_FALSE(conn->Connected());
    ASSERT_EQ(sink.shown.size(), 1u);
    const std::string path = SysDataDir + "cw99.mdb";
    EXPECT_EQ(sink.lastText(), "●错误信息：\n\nCould not find file '" + path +
                                   "'.\n\n●财务数据所在位置：\n\n" + path);
    EXPECT_EQ(sink.shown[0].title, AppTitle);
    // SQLite creates a missing file when opened with its default flags; a mistyped set must not
    // turn into an empty database this way.
    EXPECT_FALSE(fs::exists(path));
    CloseDbConnection(conn, true);
    EXPECT_FALSE(conn);
    CloseDbConnection(conn, true);  // a second close does nothing

    DbQuery q;
    EXPECT_FALSE(OpenDbQuery(q, "cw99.mdb", "select * from pzGL"));
    ASSERT_TRUE(q);
    EXPECT_FALSE(q->Active());
    EXPECT_THROW(q->RecordCount(), db::Error);  // the closed-dataset error
    // A failed open counts as 0 records, so the number alone does not tell a missing file from an
    // empty result.
    EXPECT_EQ(DbRecordCount("cw99.mdb", "select * from pzGL"), 0);
    EXPECT_FALSE(ExecDbSql("cw99.mdb", "delete from pzGL"));
    EXPECT_FALSE(DbTableExists("cw99.mdb", "pzGL"));
}

// Damage shows at two moments: a file without SQLite's header fails as it is first read, while one
// with a single bad table page opens well and fails when that table is queried. Both must bring
// the advice, and a missing file must not.
TEST_F(DbUtilsTest, ADamagedDatabaseIsReportedWithWhatToDo) {
    // No database at all, and one whose voucher table is damaged.
    tmp.write("sysdata/cwBad.mdb", std::string(4096, 'z'));
    {
        const db::Database d(SysDataDir + "cw1.mdb");
        // The page on which pzGL's b-tree starts. Overwriting just this one leaves the schema on
        // page 1 readable.
        const int64_t page =
            d.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'pzGL'").asInteger();
        const int64_t size = d.scalar("PRAGMA page_size").asInteger();
        // Closed before the file is overwritten, so that no kept connection answers from pages it
        // has already read. d can still give its path afterwards.
        db::Database::closeAll();
        std::fstream f(d.path(), std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers pages from 1, so page 3 with a page size of 4096 starts at byte 8192.
        f.seekp((page - 1) * size);
        // 0x5a is not one of the b-tree page types, so SQLite reports the page as malformed when
        // it reads it.
        const std::string junk(size_t(size), '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    const std::string advice =
        "\n\n●处理办法：\n\n该数据库文件已损坏（或不是本软件的数据库文件），无法读写。"
        "请先退出本软件，再用最近一次备份中的同名文件替换它（从备份恢复），然后重新运行软件。";
    struct Case {
        const char* what;
        std::function<void()> open;
        std::string file, providerText;
        bool damaged;
    } cases[] = {
        {"a connection to no database",
         [] {
             DbConn c;
             OpenDbConnection(c, "cwBad.mdb");
         },
         "cwBad.mdb", "file is not a database", true},
        {"a query of a damaged table",
         [] {
             DbQuery q;
             OpenDbQuery(q, "cw1.mdb", "select * from pzGL");
         },
         "cw1.mdb", "database disk image is malformed", true},
        {"a missing file",
         [] {
             DbQuery q;
             OpenDbQuery(q, "cw99.mdb", "select * from pzGL");
         },
         "cw99.mdb", "Could not find file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the size check below means one message from this open
        // alone.
        sink.shown.clear();
        c.open();
        ASSERT_EQ(sink.shown.size(), 1u);
        const std::string& text = sink.lastText();
        // The frame and the provider's text as ever, then what to do for a damaged file.
        EXPECT_EQ(text.rfind("●错误信息：\n\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.providerText), std::string::npos) << text;
        const std::string located = "\n\n●财务数据所在位置：\n\n" + SysDataDir + c.file;
        // Compares everything from the location to the end of the text, so for a missing file
        // nothing may follow the path. If the location is absent, find gives npos and substr
        // throws, which fails the test too.
        EXPECT_EQ(text.substr(text.find(located)), located + (c.damaged ? advice : "")) << text;
    }
}

// A window taking a chosen set reads it through several loaders. While a hold lives, the failures
// they meet are not shown: as the outermost hold ends, the first of them is shown, once, and the
// others are not (an account set's file lost among them); a hold that met none shows nothing.
// Outside a hold each is shown at once.
TEST_F(DbUtilsTest, FailuresMetWhileHeldAreSaidOnceAsTheHoldEnds) {
    tmp.write("sysdata/cwBad.mdb", std::string(4096, 'z'));
    // Uses a fresh query object on each call, so no failure depends on what an earlier one left
    // behind.
    const auto fail = [](const std::string& file) {
        DbQuery q;
        EXPECT_FALSE(OpenDbQuery(q, file, "select * from pzGL"));
    };
    const std::string bad = "●错误信息：\n\nfile is not a database";
    {
        const DbFailuresSaidOnce outer;
        {
            // Ends while outer still lives. Its end must show nothing, and the failure it met must
            // pass to the outer hold as the first one.
            const DbFailuresSaidOnce inner;
            fail("cwBad.mdb");
        }
        fail("cw99.mdb");
        DbConn conn;
        EXPECT_FALSE(OpenDbConnection(conn, "cwBad.mdb"));
        // Checked inside the block, because the message appears only when outer is destroyed at
        // the closing brace.
        EXPECT_TRUE(sink.shown.empty()) << sink.lastText();
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.lastText().rfind(bad, 0), 0u) << sink.lastText();
    EXPECT_EQ(sink.shown[0].title, AppTitle);

    // An account set's file lost is such a failure too.
    sink.shown.clear();
    {
        const DbFailuresSaidOnce lost;
        // The true asks for a message. It is the first failure under this hold, so it is the one
        // shown and the damaged file's message is dropped.
        EXPECT_FALSE(AccountSetDbExists("cw98.mdb", true));
        fail("cwBad.mdb");
        EXPECT_TRUE(sink.shown.empty()) << sink.lastText();
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.lastText().rfind("账套所对应的数据库不存在!", 0), 0u) << sink.lastText();

    sink.shown.clear();
    {
        // Also shows that the failures of the earlier holds are not carried over into a new one.
        const DbFailuresSaidOnce sound;
        DbQuery q;
        EXPECT_TRUE(OpenDbQuery(q, "cw1.mdb", "select * from pzGL"));
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.lastText();

    fail("cw99.mdb");
    fail("cwBad.mdb");
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_NE(sink.shown[0].text.find("cw99.mdb"), std::string::npos);
    EXPECT_EQ(sink.shown[1].text.rfind(bad, 0), 0u);
}

// The number of parameters the stored query declares decides how many of P1 to P4 are bound. Its
// name is found inside a larger statement and in another case, here with a filter and an order
// around it.
TEST_F(DbUtilsTest, OpenDbQueryBindsByTheDeclaredParameterCount) {
    DbQuery q;
    ASSERT_TRUE(OpenDbQuery(
        q, "cw1.mdb", "select * from jdy_ym_kmfz5 where kjdm like '100%' order by kjdm, month",
        false, "0", "z", "2024", "2"));
    EXPECT_EQ(q->BoundParams().size(), 4u);
    ASSERT_EQ(q->RecordCount(), 3);
    // The order by kjdm, month puts 1001 of month 1 first: 100 - 0 = 100. The bounds "0" and "z"
    // enclose the codes as text.
    EXPECT_EQ(q->FieldByName("jeYE").AsFloat(), 100);
    // Empty year and month bind empty values: no rows, no error.
    ASSERT_TRUE(OpenDbQuery(q, "cw1.mdb", "SELECT * FROM JDY_YM_Kmfz5 ", false, "0", "z", "", ""));
    EXPECT_EQ(q->RecordCount(), 0);
    // A plain statement ignores P1 to P4.
    ASSERT_TRUE(OpenDbQuery(q, "cw1.mdb", "select * from pzGL", false, "x", "y", "z", "w"));
    EXPECT_TRUE(q->BoundParams().empty());
    EXPECT_EQ(q->RecordCount(), 4);
    // Five declared parameters: none is bound.
    db::Database(SysDataDir + "cw1.mdb")
        .setStoredQuery("five", "a, b, c, d, e", "SELECT :a AS a, :e AS e FROM pzGL");
    ASSERT_TRUE(OpenDbQuery(q, "cw1.mdb", "select * from five", false, "1", "2", "3", "4"));
    // P1 to P4 cannot fill five parameters, so they are left out altogether and :a reads as NULL,
    // not as "1".
    EXPECT_TRUE(q->BoundParams().empty());
    EXPECT_TRUE(q->FieldByName("a").IsNull());
    // A year that is no number makes the open fail with the database message.
    EXPECT_FALSE(
        OpenDbQuery(q, "cw1.mdb", "select * from jdy_ym_kmfz5", false, "0", "z", "abc", "1"));
    // The message names the parameter that could not be converted, so the user can see which value
    // was wrong.
    EXPECT_NE(sink.lastText().find("●错误信息："), std::string::npos);
    EXPECT_NE(sink.lastText().find("myYear"), std::string::npos);
}

// Follows one query object through three outcomes: kept as it is, run again in place, and replaced
// by a new one.
TEST_F(DbUtilsTest, OpenDbQueryReusesAnOpenResultOnlyWhenNothingChanged) {
    DbQuery q;
    // CloseFirst is left out here and in the later call that replaces the object, so its default
    // is true.
    ASSERT_TRUE(OpenDbQuery(q, "cw1.mdb", "select * from _1km1y_pzGL", false, "0", "z", "2024"));
    auto first = q;
    // Moves to record 3, so that a silent rerun, which would start again at the first record,
    // shows up in RecNo.
    q->Last();
    // The new row fits the open query, so a rerun would give 4 records. Still seeing 3 proves that
    // the old result was kept.
    db::Database(SysDataDir + "cw1.mdb")
        .exec("INSERT INTO pzGL (year, month, kjdm) VALUES (2024, 3, '1003')");
    // Same statement, file and values, CloseFirst false: the open result stays as it was.
    ASSERT_TRUE(
        OpenDbQuery(q, "cw1.mdb", "SELECT * FROM _1KM1Y_PZGL", false, "0", "z", "2024", "", false));
    EXPECT_EQ(q, first);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->RecNo(), 3);
    // Other values: the same object runs the statement again.
    ASSERT_TRUE(
        OpenDbQuery(q, "cw1.mdb", "select * from _1km1y_pzGL", false, "0", "z", "2023", "", false));
    EXPECT_EQ(q, first);
    EXPECT_EQ(q->RecordCount(), 1);
    // CloseFirst true frees the old object and makes a new one.
    ASSERT_TRUE(OpenDbQuery(q, "cw1.mdb", "select * from _1km1y_pzGL", false, "0", "z", "2024"));
    EXPECT_NE(q, first);
    // Closed although this test still holds a reference to it: closing does not wait for the last
    // owner.
    EXPECT_FALSE(first->Active());
    // The three rows of 2024 and the one inserted above.
    EXPECT_EQ(q->RecordCount(), 4);
    CloseDbQuery(q, true);
    EXPECT_FALSE(q);
}

// The list runs as a whole or leaves nothing behind, and its messages are those the caller passes
// in.
TEST_F(DbUtilsTest, ExecSqlBatchIsOneTransaction) {
    std::vector<std::string> sqls = {
        "UPDATE ztGL SET beginYear = 2020 WHERE mc = '甲'",
        "UPDATE ztGL SET xh = 5",
        "UPDATE ztGL SET mc = '乙' WHERE mc = '甲'",  // unique index: fails
        "UPDATE ztGL SET fax = 'x'",
    };
    // The third statement breaks the unique index after two have already run. The sum of xh is 0
    // and beginYear is 2023 below because both were rolled back. The user sees FailMsg alone,
    // without the database's own text.
    EXPECT_FALSE(ExecSqlBatch("cwSys.mdb", sqls, "修改成功！", "修改失败！"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.lastText(), "修改失败！");
    EXPECT_EQ(db::Database(SysDataDir + "cwSys.mdb").scalar("select sum(xh) from ztGL").asInteger(),
              0);
    EXPECT_EQ(db::Database(SysDataDir + "cwSys.mdb")
                  .scalar("select beginYear from ztGL where mc='甲'")
                  .asInteger(),
              2023);

    // An empty list is a failure without a message, unlike the next call, whose blank entries are
    // skipped and count as success.
    EXPECT_FALSE(ExecSqlBatch("cwSys.mdb", {}, "修改成功！", "修改失败！"));
    EXPECT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(ExecSqlBatch("cwSys.mdb", {"  ", ""}, "修改成功！", "修改失败！"));
    EXPECT_EQ(sink.lastText(), "修改成功！");
    sqls.erase(sqls.begin() + 2);
    // Without the failing statement the same list goes through. An empty success message shows
    // nothing, so the count stays at 2.
    EXPECT_TRUE(ExecSqlBatch("cwSys.mdb", sqls, "", "修改失败！"));
    EXPECT_EQ(sink.shown.size(), 2u);
    // xh = 5 in both rows gives 10.
    EXPECT_EQ(db::Database(SysDataDir + "cwSys.mdb").scalar("select sum(xh) from ztGL").asInteger(),
              10);
    EXPECT_FALSE(ExecSqlBatch("cw99.mdb", sqls, "", "修改失败！"));
    EXPECT_EQ(sink.shown.size(), 4u);  // the database message, then FailMsg
    EXPECT_EQ(sink.lastText(), "修改失败！");
}

// Two ways of failing: ExecDbSql lets an SQL error out as db::Error, while ExecDbCommand catches
// it, returns false and keeps the text in LastDbCommandError. A caller has to know which one it
// uses.
TEST_F(DbUtilsTest, SingleStatementsRaiseOrFailSilently) {
    try {
        ExecDbSql("cwSys.mdb", "INSERT INTO ztGL (mc) VALUES ('甲')");
        FAIL() << "duplicate accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    // "DELETE * FROM" is Access syntax, which SQLite itself rejects; the layer accepts it so that
    // such statements keep working.
    EXPECT_TRUE(ExecDbSql("cwSys.mdb", "DELETE * FROM ztGL WHERE (mc='甲')"));
    EXPECT_EQ(count("cwSys.mdb", "ztGL"), 1);

    EXPECT_FALSE(ExecDbCommand("cwSys.mdb", "DELETE FORM ztGL"));
    EXPECT_FALSE(LastDbCommandError().empty());
    // The text "2023" is bound to :myYear and matches the numeric column: one row goes and three
    // stay.
    EXPECT_TRUE(ExecDbCommand("cw1.mdb", "delete * from pzGL where year = :myYear", 0, "2023"));
    EXPECT_EQ(count("cw1.mdb", "pzGL"), 3);
    EXPECT_FALSE(ExecDbCommand("cw99.mdb", "delete from pzGL"));
    EXPECT_TRUE(sink.shown.empty());

    DbConn conn;
    // An empty conn is opened by the call and stays open for the caller, who closes it.
    EXPECT_TRUE(ExecDbSqlOn(conn, "cw1.mdb", "UPDATE pzGL SET month = month"));
    ASSERT_TRUE(conn);
    EXPECT_TRUE(conn->Connected());
    EXPECT_THROW(ExecDbSqlOn(conn, "cw1.mdb", "UPDATE nosuch SET x = 1"), db::Error);
    CloseDbConnection(conn, true);
}

// Names are compared without regard to case, and views and stored queries count as tables.
TEST_F(DbUtilsTest, SchemaQuestions) {
    EXPECT_TRUE(DbTableExists("cwSys.mdb", "ZTGL"));
    EXPECT_FALSE(DbTableExists("cwSys.mdb", "mc"));  // a column, not a table
    DbConn conn;
    EXPECT_TRUE(DbTableExistsOn(conn, "cw1.mdb", "pzview"));        // a view
    EXPECT_TRUE(DbTableExistsOn(conn, "cw1.mdb", "jdy_ym_kmfz5"));  // a stored query
    EXPECT_TRUE(conn->Connected());
    // conn was opened on cw1.mdb above. The answer must come from the file named in this call,
    // since ztGL exists only in cwSys.mdb.
    EXPECT_TRUE(DbFieldExists(conn, "cwSys.mdb", "ztGL", "BEGINYEAR"));
    EXPECT_FALSE(DbFieldExists(conn, "cwSys.mdb", "ztGL", "zdLX"));
    EXPECT_FALSE(DbFieldExists(conn, "cwSys.mdb", "noTable", "mc"));
    // A stored query's columns are found without values for its parameters.
    EXPECT_TRUE(DbFieldExists(conn, "cw1.mdb", "JDY_YM_Kmfz5", "jeYE"));
    CloseDbConnection(conn, true);
    EXPECT_TRUE(sink.shown.empty());

    // Both rows were inserted without IsSelect and pause, so the defaults of 0 let them through.
    EXPECT_EQ(DbRecordCount("cwSys.mdb", "select * from ztGL where (not IsSelect) and (not pause)"),
              2);
    EXPECT_EQ(DbRecordCount("cwSys.mdb", "select * from ztGL where false"), 0);
    // A faulty statement counts as 0 just as an empty result does; the one message is what tells
    // them apart.
    EXPECT_EQ(DbRecordCount("cwSys.mdb", "select * form ztGL"), 0);
    EXPECT_EQ(sink.shown.size(), 1u);
}

// Checks the wording alone: DbErrorText gets made-up errors, so no lock or full disk has to be
// produced.
TEST_F(DbUtilsTest, AFailureTheUserCanActOnIsSaidInOurWordsTheDatabasesTextOnTheNextLine) {
    // The advice depends on the code and the file together. SQLITE_CANTOPEN is taken as a lack of
    // permission for cw1.mdb, which exists, but brings no advice for cw9.mdb, which does not. The
    // set's name comes from the registry, and cwSys.mdb is named as the system database.
    struct Case {
        const char* what;
        int code;
        const char* file;
        std::string advice;  // empty: the provider's text alone, as ever
    } cases[] = {
        {"another user writes the set", SQLITE_BUSY, "cw1.mdb",
         "账套【甲】正被其他用户使用，请稍后再试。"},
        {"a table of it is locked", SQLITE_LOCKED, "cw1.mdb",
         "账套【甲】正被其他用户使用，请稍后再试。"},
        {"the registry is being written", SQLITE_BUSY, "cwSys.mdb",
         "系统数据库（cwSys.mdb）正被其他用户使用，请稍后再试。"},
        {"the disk is full", SQLITE_FULL, "cw2.mdb",
         "磁盘空间已满，账套【乙】的数据没有写入。请清理出磁盘空间（或把软件移到空间充足的磁盘）"
         "后再试。"},
        {"the file may not be written", SQLITE_READONLY, "cw1.mdb",
         "没有写入权限：账套【甲】的数据库文件（或其所在的文件夹）不允许写入。请检查文件和文件夹"
         "的权限后再试。"},
        {"the file cannot be opened", SQLITE_CANTOPEN, "cw1.mdb",
         "没有写入权限：账套【甲】的数据库文件（或其所在的文件夹）不允许写入。请检查文件和文件夹"
         "的权限后再试。"},
        {"the file is gone", SQLITE_CANTOPEN, "cw9.mdb", ""},
        {"a refused row", SQLITE_CONSTRAINT_UNIQUE, "cw1.mdb", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = SysDataDir + c.file;
        const std::string text =
            DbErrorText(db::Error("the database's own words", c.code), path, "第1行：");
        // The caller's prefix 第1行： stays joined to the database's text; the advice goes on a line
        // of its own before both.
        EXPECT_EQ(text, "●错误信息：\n\n" + (c.advice.empty() ? "" : c.advice + "\n") +
                            "第1行：the database's own words\n\n●财务数据所在位置：\n\n" + path);
    }
}

// Compaction needs the set to itself, and a shared lock on the .lock file beside it is how another
// user shows up.
TEST_F(DbUtilsTest, ASetAnotherProcessHasOpenIsNotCompacted) {
    const std::string path = SysDataDir + "cw1.mdb";
    // An open file description lock belongs to this descriptor and not to the process, so it
    // conflicts with the layer's own descriptor even within one process. Ordinary POSIX locks
    // would not, and the test would need a second process.
    const int other = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &shared), 0);
    const std::string before = tmp.read("sysdata/cw1.mdb");
    EXPECT_FALSE(CompactAndRepairDb("cw1.mdb", true));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.lastText(),
              "账套【甲】的数据库文件正被其他程序使用，无法压缩修复！\n\n请先关闭使用该账套的程序"
              "（其他用户也请先退出该账套）。");
    EXPECT_EQ(tmp.read("sysdata/cw1.mdb"), before);
    ::close(other);
    // With the descriptor closed its lock is gone and the same call succeeds, so the lock was the
    // reason for the refusal.
    EXPECT_TRUE(CompactAndRepairDb("cw1.mdb", false));
}

// Goes through success and two failures: a missing file returns false, while a file that is no
// database raises db::Error after its message.
TEST_F(DbUtilsTest, CompactAndRepairCompactsTheFileInPlace) {
    db::Database work(SysDataDir + "cw1.mdb");
    {
        // One transaction for 2000 inserts, which would otherwise be committed to disk one by one.
        db::BatchScope batch(work);
        for (int i = 0; i < 2000; ++i)
            work.exec("INSERT INTO pzGL (year, kjdm) VALUES (2030, ?)", {std::string(40, 'x')});
        batch.commit();
    }
    // Deleted rows leave free pages inside the file, which keeps its size; that gives the
    // compaction something to reclaim.
    work.exec("DELETE FROM pzGL WHERE year = 2030");
    auto before = fs::file_size(work.path());
    // A stale .bak must neither stop the compaction nor remain after it.
    tmp.write("sysdata/cw1.mdb.bak", "left over from an earlier run");
    EXPECT_TRUE(CompactAndRepairDb("cw1.mdb", true));
    EXPECT_LT(fs::file_size(work.path()), before);
    EXPECT_FALSE(fs::exists(work.path() + ".bak"));
    EXPECT_EQ(sink.lastText(), "数据库<" + work.path() + ">压缩修复成功！");
    EXPECT_EQ(count("cw1.mdb", "pzGL"), 4);
    // The stored queries have to survive as well as the rows, and this one needs the other to run.
    DbQuery q;
    EXPECT_TRUE(
        OpenDbQuery(q, "cw1.mdb", "select * from JDY_YM_Kmfz5", false, "0", "z", "2024", "12"));

    sink.shown.clear();
    EXPECT_FALSE(CompactAndRepairDb("cw98.mdb", true));
    // First the reason, then the outcome. With false as the second argument neither appears, so
    // the count stays at 2 below.
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].text, "要压缩的文件<" + SysDataDir + "cw98.mdb>不存在！");
    EXPECT_EQ(sink.shown[1].text, "数据库<" + SysDataDir + "cw98.mdb>压缩修复失败！");
    EXPECT_FALSE(CompactAndRepairDb("cw98.mdb", false));
    EXPECT_EQ(sink.shown.size(), 2u);

    tmp.write("sysdata/cwBad.mdb", std::string(4096, 'z'));
    EXPECT_THROW(CompactAndRepairDb("cwBad.mdb", true), db::Error);
    EXPECT_EQ(sink.lastText(), "数据库<" + SysDataDir + "cwBad.mdb>压缩修复失败！");
    // A failed repair leaves the file byte for byte as it was, so it is still there to be looked
    // at or replaced.
    EXPECT_EQ(tmp.read("sysdata/cwBad.mdb"), std::string(4096, 'z'));
}

namespace {

// The rows of pzGL of year 2031 as a plain SQLite connection reads them through Path:
// what the next start will see, past any name this run's layer remembers.
std::vector<std::string> rowsSeenAnew(const std::string& path) {
    std::vector<std::string> out;
    sqlite3* h = nullptr;
    // If the open fails the result is empty, which the comparisons in the tests then report as a
    // difference.
    if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT kjdm FROM pzGL WHERE year = 2031 ORDER BY ID", -1, &st,
                           nullptr);
        // st stays null when the statement cannot be prepared. The text belongs to SQLite until
        // the next step, so it is copied into out at once.
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Outside the if, because sqlite3_open_v2 usually gives a handle even when it fails, and
    // closing a null one does nothing.
    sqlite3_close(h);
    return out;
}

// Follows links, so a link's path gives the mode of its target. The mask drops the file type and
// keeps the permission bits; a path that cannot be read gives 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Another file system for a link's target when the machine has one at hand.
std::string otherFileSystemFolder(const std::string& besides) {
    // Different st_dev values mean different file systems. The result is empty when /dev/shm is
    // missing, lies on the same file system or takes no new folder, and callers then skip that
    // case.
    struct stat a {
    }, b{};
    if (::stat(besides.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        return {};
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array. The caller
    // removes the folder.
    char tmpl[] = "/dev/shm/korvelXXXXXX";
    return ::mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

}  // namespace

// A set may be a link to a file elsewhere. The compaction has to work on the target, leaving the
// link, the target's mode and connections already in use as they were.
TEST_F(DbUtilsTest, ALinkedSetKeepsItsLinkItsModeAndTheWritesAfterACompaction) {
    ::umask(022);
    const std::string link = SysDataDir + "cw1.mdb";
    const std::string other = otherFileSystemFolder(tmp.path());
    struct Case {
        const char* what;
        std::string targetFolder;  // empty: no link, the file itself
    } cases[] = {
        {"the file itself", ""},
        {"a link to another folder", tmp.file("elsewhere")},
        {"a link to another file system", other},
    };
    for (const Case& c : cases) {
        // An empty folder means "the file itself" in this table, so without this line the third
        // case would quietly repeat the first.
        if (c.what == cases[2].what && other.empty()) continue;  // no second file system here
        SCOPED_TRACE(c.what);
        db::Database::closeAll();
        std::string target = link;
        if (!c.targetFolder.empty()) {
            fs::create_directories(c.targetFolder);
            target = c.targetFolder + "/cw1.mdb";
            fs::remove(target);
            // Copied and then removed, not renamed, since a rename cannot cross to another file
            // system.
            fs::copy_file(link, target);
            fs::remove(link);
            fs::create_symlink(target, link);
        }
        // 0600 differs from the 0644 a newly created database would get under the umask above, so
        // a file put in place of the old one would show in the mode check.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        const db::Database set(ResolveDbPath("cw1.mdb"));
        set.exec("INSERT INTO pzGL (year, kjdm) VALUES (2031, 'before')");
        ASSERT_TRUE(CompactAndRepairDb("cw1.mdb", false));
        // Written through the object used before the compaction. Had the file been replaced, a
        // connection still on the old one would take this row with it, and it would be missing
        // when the set is read anew.
        set.exec("INSERT INTO pzGL (year, kjdm) VALUES (2031, 'after')");
        db::Database::closeAll();
        EXPECT_EQ(rowsSeenAnew(link), (std::vector<std::string>{"before", "after"}));
        if (!c.targetFolder.empty()) {
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link).string(), target);
        }
        EXPECT_EQ(modeOf(target), 0600u);
        EXPECT_FALSE(fs::exists(link + ".bak"));
        // The set as it was for the next case.
        if (!c.targetFolder.empty()) {
            fs::remove(link);
            // Puts a plain file back where the link was, so the next case starts from a real
            // cw1.mdb.
            fs::copy_file(target, link);
        }
        db::Database(link).exec("DELETE FROM pzGL WHERE year = 2031");
    }
    if (!other.empty()) fs::remove_all(other);
}

// Runs one compaction to list its disk calls, then repeats it from a fresh copy for each chosen
// call and kills it there.
TEST_F(DbUtilsTest, ACompactionKilledAtAnyStepLeavesTheLinkedSetWholeAndLinked) {
    const std::string link = SysDataDir + "cw1.mdb";
    const std::string other = otherFileSystemFolder(tmp.path());
    int kills = 0;
    for (const std::string& folder : {tmp.file("elsewhere"), other}) {
        if (folder.empty()) continue;  // no second file system here
        SCOPED_TRACE(folder);
        db::Database::closeAll();
        fs::create_directories(folder);
        const std::string target = folder + "/cw1.mdb";
        // True on the first folder only. The untouched set is put aside with one more row, 'kept',
        // and each try starts from a copy of it; by the second folder cw1.mdb is already a link.
        if (!fs::is_symlink(link)) {
            fs::rename(link, tmp.file("cw1.original"));
            db::Database(tmp.file("cw1.original"))
                .exec("INSERT INTO pzGL (year, kjdm) VALUES (2031, 'kept')");
        }
        // Connections go first, because both the link and its target are replaced under the same
        // names.
        auto fresh = [&] {
            db::Database::closeAll();
            fs::remove(link);
            fs::remove(target);
            fs::copy_file(tmp.file("cw1.original"), target);
            fs::create_symlink(target, link);
        };
        fresh();
        // The compaction is SQLite's own, in place: every disk call of it is a place to die.
        const std::vector<std::string> points =
            FaultPointsPassed([] { CompactAndRepairDb("cw1.mdb", false); }, KillAt::DiskCalls);
        ASSERT_GE(points.size(), 3u);
        // A selection of the points, as numbers counted from 1; hence the - 1 when one is looked
        // up in points.
        const std::vector<int> tries = KillsWorthTrying(points);
        for (int k : tries) {
            SCOPED_TRACE(points[size_t(k) - 1]);
            fresh();
            EXPECT_TRUE(KilledAtFaultPoint(
                k, [] { CompactAndRepairDb("cw1.mdb", false); }, KillAt::DiskCalls));
            // The next start: the set is where the link leads, whole, with every row. Its
            // first connection plays back the journal the killed compaction left (a read-only
            // one could not), so the program's own connection looks first.
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link).string(), target);
            EXPECT_EQ(db::Database(link).scalar("PRAGMA integrity_check").asString(), "ok");
            // The four rows from SetUp and 'kept'.
            EXPECT_EQ(count("cw1.mdb", "pzGL"), 5);
            EXPECT_EQ(rowsSeenAnew(link), std::vector<std::string>{"kept"});
            // And the next compaction succeeds over whatever the killed one left.
            EXPECT_TRUE(CompactAndRepairDb("cw1.mdb", false));
            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(rowsSeenAnew(link), std::vector<std::string>{"kept"});
        }
        kills += int(tries.size());
    }
    RecordProperty("kills", kills);
    if (!other.empty()) fs::remove_all(other);
}

// 0.125 is exact in binary, so it is a true tie: the database goes to the even digit, 0.12, and
// VerRoundTo away from zero, 0.13. A sum rounded in a query can therefore differ from one rounded
// in the program.
TEST_F(DbUtilsTest, DatabaseRoundsToEvenWhereTheProgramRoundsHalfAway) {
    DbQuery q;
    ASSERT_TRUE(OpenDbQuery(q, "cw1.mdb", "select round(0.125, 2) as r"));
    EXPECT_EQ(q->FieldByName("r").AsString(), "0.12");
    EXPECT_EQ(VerRoundTo(0.125, 2), 0.13);
}
