// The schema upgrade on databases of older installations made from SQL text.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "core/MyDBUpgrade.h"
#include "core/MyDBUpgradeInternal.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/schema/Schema.h"
#include "fixtures/OldDatabases.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/db/UseLock.h"
#include "testsupport/KillPoints.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The current empty account-set database, made once per test program.
const std::string& currentTemplate() {
    static TempDir dir;
    static const std::string path = [] {
        std::string p = dir.file("cwWrk.mdb");
        schema::CreateDatabase(schema::DbKind::Wrk, p);
        db::Database::close(p);
        return p;
    }();
    return path;
}

// Everything a database holds: its schema and every row of every table, in order.
std::string contentOf(const std::string& path) {
    const db::Database d(path);
    std::string out;
    auto objects =
        d.query("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    for (objects->First(); !objects->Eof(); objects->Next()) {
        out += objects->AsString("type") + " " + objects->AsString("name") + ": " +
               objects->AsString("sql") + "\n";
        if (objects->AsString("type") != "table") continue;
        auto rows = d.query("SELECT * FROM " + db::quoteName(objects->AsString("name")) +
                            " ORDER BY rowid");
        for (rows->First(); !rows->Eof(); rows->Next()) {
            for (int i = 0; i < rows->FieldCount(); ++i) out += rows->Fields(i).AsString() + "|";
            out += "\n";
        }
    }
    db::Database::close(path);
    return out;
}

class UpgradeTest : public ::testing::Test {
protected:
    TempDir tmp;
    RecordingSink sink;
    std::unique_ptr<ScopedMessageSink> scoped;
    std::string sysdata;

    void SetUp() override {
        scoped = std::make_unique<ScopedMessageSink>(sink);
        DataRootDir = tmp.dir();
        sysdata = tmp.dir() + "sysdata/";
        SysDataDir = sysdata;
        SetProgramFilePath(tmp.file("Zanfeld"));
        tmp.mkdir("sysdata");
        fs::copy_file(currentTemplate(), sysdata + "cwWrk.mdb");
        fixtures::MakeDatabase(sysdata + "cwSys.mdb", fixtures::OldSystemSql);
    }
    void TearDown() override {
        db::Database::closeAll();
        SetProgramFilePath("");
    }

    db::Database sys() const { return db::Database(sysdata + "cwSys.mdb"); }
    db::Database set(int id) const {
        return db::Database(sysdata + "cw" + std::to_string(id) + ".mdb");
    }

    // An account set in ztGL, with its old database unless withDatabase is false.
    void addSet(int id, const std::string& name, const std::string& kjgs, int bbMode,
                bool withDatabase = true) {
        sys().exec(
            "INSERT INTO ztGL (ID, mc, dbname, kjgs, dwmc, bbMode) VALUES (?, ?, ?, ?, ?, ?)",
            {id, name, "cw" + std::to_string(id) + ".mdb", kjgs, name, bbMode});
        if (withDatabase) fixtures::MakeDatabase(set(id).path(), fixtures::OldAccountSetSql);
    }
    void writeIni(const std::string& ver, const std::string& upgrade) {
        std::string text = "[general]\n";
        if (!ver.empty()) text += "ver=" + ver + "\n";
        if (!upgrade.empty()) text += "upgrade=" + upgrade + "\n";
        tmp.write("cw.ini", text);
    }
    std::string ini(const std::string& key) const {
        return IniValueExists(tmp.file("cw.ini"), "general", key)
                   ? IniReadString(tmp.file("cw.ini"), "general", key, "")
                   : "<absent>";
    }
    int64_t bbMode(int id) const {
        return sys().scalar("SELECT bbMode FROM ztGL WHERE ID = ?", {id}).asInteger();
    }
    static int64_t count(const db::Database& d, const std::string& table) {
        return d.scalar("SELECT count(*) FROM " + db::quoteName(table)).asInteger();
    }
    static bool hasTable(const db::Database& d, const std::string& table) {
        return !upgrade::StoredTableName(d, table).empty();
    }
    static std::string columnType(const db::Database& d, const std::string& table,
                                  const std::string& column) {
        for (const auto& c : upgrade::TableColumns(d, table))
            if (c.name == column) return c.type;
        return "";
    }
    static std::vector<std::string> columnNames(const db::Database& d, const std::string& table) {
        std::vector<std::string> out;
        for (const auto& c : upgrade::TableColumns(d, table)) out.push_back(c.name);
        return out;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : sink.shown) out.push_back(m.text);
        return out;
    }
};

}  // namespace

// ----- When the upgrade runs ----------------------------------------------------------------

TEST_F(UpgradeTest, VersionAndFlagDecideWhetherAnythingRuns) {
    struct Case {
        std::string ver, upgrade;
        bool runs;
    };
    const Case cases[] = {
        {"94", "", false}, {" 94 ", "", false}, {"94", "0", false}, {"94", " 0 ", false},
        {"", "", true},    {"95", "", true},    {"93", "", true},   {"94", "1", true},
        {"94", "9", true}, {"0", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ver=" + c.ver + " upgrade=" + c.upgrade);
        // A system database that cannot be opened: a run that touches it fails.
        fs::remove(sysdata + "cwSys.mdb");
        writeIni(c.ver, c.upgrade);
        const std::string iniBefore = tmp.read("cw.ini");
        sink.shown.clear();
        const bool result = UpgradeDatabases();
        EXPECT_EQ(result, !c.runs);
        EXPECT_EQ(sink.shown.empty(), !c.runs);
        // A run that could not reach the account sets leaves cw.ini for the next start.
        EXPECT_EQ(tmp.read("cw.ini"), iniBefore);
    }
}

TEST_F(UpgradeTest, NewerVersionRunsForSetsBelow94Only) {
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 94);
    writeIni("95", "");
    EXPECT_TRUE(UpgradeDatabases());
    // Set 2 was not due: its database kept its old layout.
    EXPECT_TRUE(hasTable(set(2), "pzjzMcGL"));
    EXPECT_FALSE(hasTable(set(1), "pzjzMcGL"));
    EXPECT_EQ(bbMode(1), 94);
    // The system database's blocks ran all the same.
    EXPECT_TRUE(hasTable(sys(), "wbGL2"));
    EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL WHERE ID = 2").asString(), "42222222");
    EXPECT_EQ(ini("ver"), "94");
}

TEST_F(UpgradeTest, FlagNineProcessesEverySetThenGoes) {
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 94);
    addSet(3, "丙", "4222", 120);
    writeIni("94", "9");
    EXPECT_TRUE(UpgradeDatabases());
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(hasTable(set(id), "pzjzMcGL"));
        EXPECT_EQ(count(set(id), "pzautoMcGL2"), 3);
        EXPECT_EQ(bbMode(id), 94);
    }
    EXPECT_EQ(ini("upgrade"), "<absent>");
    EXPECT_EQ(ini("ver"), "94");
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(UpgradeTest, EmptyAccountSetTableOnlyAddsSystemColumns) {
    writeIni("0", "0");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_FALSE(columnType(sys(), "ztGL", "zdLX").empty());
    EXPECT_EQ(columnType(sys(), "ztGL", "TID"), "TEXT(50)");
    EXPECT_EQ(ini("upgrade"), "<absent>");
    EXPECT_EQ(ini("ver"), "0");
    EXPECT_FALSE(hasTable(sys(), "wbGL2"));
}

TEST_F(UpgradeTest, OutdatedTemplateStopsBeforeAnything) {
    addSet(1, "甲", "4333", 82);
    {
        db::Database wrk(sysdata + "cwWrk.mdb");
        wrk.exec("DROP TABLE pzautoMcGL2_1");
    }
    db::Database::closeAll();
    writeIni("0", "9");
    const std::string iniBefore = tmp.read("cw.ini");
    const std::string setBefore = contentOf(set(1).path());
    EXPECT_FALSE(UpgradeDatabases());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text,
              "您的系统数据[cwWrk.mdb]不正确（可能是由不正确的升级导致的），\r\r处理方法：\r\r"
              "先用新版本再次升级（将自动解决该问题）。\r然后再运行财务软件。");
    EXPECT_EQ(tmp.read("cw.ini"), iniBefore);
    db::Database::closeAll();
    EXPECT_EQ(contentOf(set(1).path()), setBefore);
    EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL").asString(), "4333");
}

// ----- System database ----------------------------------------------------------------------

TEST_F(UpgradeTest, CodingRulesWidenForEverySet) {
    const std::map<std::string, std::string> rules = {
        {"4222", "42222222"}, {"42222", "42222222"}, {"4333", "433333"}, {"32222", "32222222"},
        {"33333", "333333"},  {"4222 ", "4222 "},    {"422", "422"},     {"43333", "43333"}};
    int id = 0;
    for (const auto& [before, after] : rules) {
        ++id;
        addSet(id, "套" + std::to_string(id), before, 94, false);
    }
    addSet(++id, "多套4333", "4333", 82);
    writeIni("93", "");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_EQ(columnType(sys(), "ztGL", "kjgs"), "TEXT(8)");
    id = 0;
    for (const auto& [before, after] : rules)
        EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL WHERE ID = ?", {++id}).asString(), after)
            << "'" << before << "'";
    EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL WHERE ID = ?", {++id}).asString(), "433333");
    // The rebuilt ztGL keeps its ids, its unique names and its AutoNumber counter.
    EXPECT_THROW(
        sys().exec("INSERT INTO ztGL (mc, dbname, kjgs, dwmc) VALUES ('套1', 'x', '4', 'x')"),
        db::Error);
    sys().exec("INSERT INTO ztGL (mc, dbname, kjgs, dwmc) VALUES ('新', 'x', '4', 'x')");
    EXPECT_EQ(sys().lastInsertId(), id + 1);
    EXPECT_EQ(UpgradedCodingRule("4333"), "433333");
    EXPECT_EQ(UpgradedCodingRule("4222 "), "4222 ");
}

TEST_F(UpgradeTest, CodingRuleColumnOfEightOrMoreIsNotRebuilt) {
    db::Database::closeAll();
    fs::remove(sysdata + "cwSys.mdb");
    std::string sql = fixtures::OldSystemSql;
    sql.replace(sql.find("[kjgs] TEXT(5)"), 14, "[kjgs] TEXT(10)");
    fixtures::MakeDatabase(sysdata + "cwSys.mdb", sql);
    addSet(1, "甲", "4222", 82);
    writeIni("0", "");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_EQ(columnType(sys(), "ztGL", "kjgs"), "TEXT(10)");
    EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL").asString(), "42222222");
}

TEST_F(UpgradeTest, ExchangeRateTableReplacesTheOldOne) {
    addSet(1, "甲", "4222", 82);
    writeIni("0", "");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_FALSE(hasTable(sys(), "wbGL"));
    ASSERT_TRUE(hasTable(sys(), "wbGL2"));
    EXPECT_EQ(columnNames(sys(), "wbGL2"),
              (std::vector<std::string>{"id", "mc", "year", "m1", "m2", "m3", "m4", "m5", "m6",
                                        "m7", "m8", "m9", "m10", "m11", "m12", "bz"}));
}

// The table period end records its month reports in came after this data version, so an
// installation that asks for no upgrade run gets it too: every start makes it where missing,
// as the schema text has it, and leaves one that is there as it is.
TEST_F(UpgradeTest, TheMonthReportRecordsTableIsMadeAtEveryStartWhereMissing) {
    const std::string shipped = [] {
        TempDir dir;
        schema::CreateDatabase(schema::DbKind::Sys, dir.file("cwSys.mdb"));
        const db::Database d(dir.file("cwSys.mdb"));
        const std::string sql =
            d.scalar("SELECT sql FROM sqlite_master WHERE name = 'qmReportGL'").asString();
        db::Database::close(d.path());
        return sql;
    }();
    ASSERT_FALSE(shipped.empty());
    struct Case {
        const char *ver, *upgrade;
        bool withSet;
    } cases[] = {
        {"94", "", true},   // nothing asked: the usual start
        {"0", "0", false},  // asked, but no account set
        {"82", "", true},   // a whole run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ver=") + c.ver + " upgrade=" + c.upgrade);
        db::Database::closeAll();
        fs::remove(sysdata + "cwSys.mdb");
        fs::remove(sysdata + "cw1.mdb");
        fixtures::MakeDatabase(sysdata + "cwSys.mdb", fixtures::OldSystemSql);
        if (c.withSet) addSet(1, "甲", "4333", 94);
        writeIni(c.ver, c.upgrade);
        sink.shown.clear();
        EXPECT_TRUE(UpgradeDatabases());
        EXPECT_TRUE(sink.shown.empty());
        EXPECT_EQ(
            sys().scalar("SELECT sql FROM sqlite_master WHERE name = 'qmReportGL'").asString(),
            shipped);
    }
    sys().exec(
        "INSERT INTO qmReportGL (ztID, report, staged) VALUES (1, '报表_帐套1_202403.xlsx', '')");
    writeIni("94", "");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_EQ(count(sys(), "qmReportGL"), 1);
}

// An installation that asks for no upgrade run, whose cwSys.mdb another copy of the program
// holds for writing (from `other`) as this one starts.
class StartBesideAWriter : public UpgradeTest {
protected:
    sqlite3* other = nullptr;

    void SetUp() override {
        UpgradeTest::SetUp();
        addSet(1, "甲", "4333", 94);
        writeIni("94", "");
        db::Database::closeAll();
        ASSERT_EQ(sqlite3_open((sysdata + "cwSys.mdb").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_close(other);
        UpgradeTest::TearDown();
    }
};

// A start that cannot make it (another user writing the file past the wait) fails, so the
// start warns and goes on; the next start makes it.
TEST_F(StartBesideAWriter, AStartThatCannotMakeTheMonthReportRecordsTableFails) {
    EXPECT_FALSE(UpgradeDatabases());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_FALSE(hasTable(sys(), "qmReportGL"));
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_TRUE(hasTable(sys(), "qmReportGL"));
}

// Two copies started at once: the other makes the table while this start has seen it missing
// and waits for the file. This start then finds it made and succeeds, without a warning.
TEST_F(StartBesideAWriter, AStartThatFindsTheMonthReportRecordsTableMadeMeanwhileSucceeds) {
    ASSERT_EQ(sqlite3_exec(other, schema::CreateTableSql(schema::DbKind::Sys, "qmReportGL").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The other copy commits well within the wait for a busy file.
    std::thread commit([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const bool started = UpgradeDatabases();
    commit.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_TRUE(hasTable(sys(), "qmReportGL"));
}

// ----- Rule tables --------------------------------------------------------------------------

TEST_F(UpgradeTest, OldTransferRulesBecomeCurrentRules) {
    addSet(1, "甲", "4222", 82);
    EXPECT_TRUE(CreateRuleTables("cw1.mdb"));
    const db::Database d = set(1);
    EXPECT_FALSE(hasTable(d, "pzjzMcGL"));
    EXPECT_FALSE(hasTable(d, "pzjzDyGL"));
    EXPECT_FALSE(hasTable(d, "pzautoMcGL"));
    EXPECT_FALSE(hasTable(d, "pzautoDyGL"));
    EXPECT_EQ(count(d, "pzautoMcGL2_1"), 0);
    EXPECT_EQ(count(d, "pzCheckGL"), 0);
    auto rules = d.query(
        "SELECT xh, bh, LB, zy0, iWhen, toKjdm, toKjfx, fjs, toUseYe FROM pzautoMcGL2 ORDER BY bh");
    ASSERT_EQ(rules->RecordCount(), 3);
    struct Rule {
        int bh;
        const char* zy0;
        int iWhen, toKjfx;
    };
    const Rule expected[] = {{1, "结转收入", 12, 1}, {2, "结转成本", 0, 0}, {3, "结转费用", 3, 0}};
    for (const Rule& r : expected) {
        SCOPED_TRACE(r.bh);
        EXPECT_EQ(rules->AsString("LB"), "2");
        EXPECT_EQ(rules->FieldByName("xh").AsInteger(), r.bh);
        EXPECT_EQ(rules->FieldByName("bh").AsInteger(), r.bh);
        EXPECT_EQ(rules->AsString("zy0"), r.zy0);
        EXPECT_EQ(rules->FieldByName("iWhen").AsInteger(), r.iWhen);
        EXPECT_EQ(rules->AsString("toKjdm"), "4103");
        EXPECT_EQ(rules->FieldByName("toKjfx").AsInteger(), r.toKjfx);
        rules->Next();
    }
    auto lines = d.query("SELECT bh, fromKjdm, fromKjfx, fromFzdm1 FROM pzautoDyGL2 ORDER BY id");
    ASSERT_EQ(lines->RecordCount(), 5);
    std::vector<std::string> seen;
    for (; !lines->Eof(); lines->Next())
        seen.push_back(lines->AsString("bh") + ":" + lines->AsString("fromKjdm") + ":" +
                       lines->AsString("fromKjfx"));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:6001:1", "1:6051:1", "2:6401:0", "3:6601:0",
                                              "3:6602:0"}));
    // Created from the current layout: defaults and indexes are there.
    EXPECT_EQ(d.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                       "'pzautoMcGL2_1'")
                  .asInteger(),
              int64_t(schema::CreateIndexSql(schema::DbKind::Wrk, "pzautoMcGL2_1").size()));
    // A second run finds every current table and changes nothing.
    EXPECT_TRUE(CreateRuleTables("cw1.mdb"));
    EXPECT_EQ(count(d, "pzautoMcGL2"), 3);
}

TEST_F(UpgradeTest, OldTransferTablesStayUntilConverted) {
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 82);
    addSet(3, "丙", "4222", 82);
    // 1: the source lines are missing: nothing to convert, the rules stay.
    set(1).exec("DROP TABLE pzjzDyGL");
    // 2: a current rule table already exists: no conversion is due.
    upgrade::CreateTableFromSchema(set(2), schema::DbKind::Wrk, "pzautoMcGL2");
    EXPECT_TRUE(CreateRuleTables("cw1.mdb"));
    EXPECT_TRUE(CreateRuleTables("cw2.mdb"));
    EXPECT_EQ(count(set(1), "pzjzMcGL"), 3);
    EXPECT_EQ(count(set(1), "pzautoMcGL2"), 0);
    EXPECT_EQ(count(set(1), "pzautoDyGL2"), 0);
    EXPECT_EQ(count(set(2), "pzjzMcGL"), 3);
    EXPECT_EQ(count(set(2), "pzjzDyGL"), 5);
    EXPECT_TRUE(hasTable(set(2), "pzautoDyGL2"));
    // 3: a line the conversion cannot read: nothing happened at all.
    set(3).exec("ALTER TABLE pzjzDyGL RENAME COLUMN fromDM TO fromDM_old");
    db::Database::closeAll();
    const std::string before = contentOf(set(3).path());
    EXPECT_FALSE(CreateRuleTables("cw3.mdb"));
    db::Database::closeAll();
    EXPECT_EQ(contentOf(set(3).path()), before);
    EXPECT_FALSE(hasTable(set(3), "pzautoMcGL2"));
    EXPECT_TRUE(hasTable(set(3), "pzautoMcGL"));
}

TEST(OldRuleNumberTest, TextBecomesAWholeNumber) {
    const std::pair<const char*, int> cases[] = {
        {" 12 ", 12},     {"12", 12},         {"", 0},    {"   ", 0},  {"3月", 3},
        {"月3", 0},       {"-4", -4},         {"+4", 4},  {"-4x", 0},  {"12.7", 12},
        {"99999", 32767}, {"-99999", -32768}, {"007", 7}, {"\t5\t", 5}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(OldRuleNumber(text), value) << "'" << text << "'";
}

// ----- Columns ------------------------------------------------------------------------------

TEST_F(UpgradeTest, ColumnsWidenAndAreAdded) {
    addSet(1, "甲", "4222", 82);
    set(1).exec(
        "INSERT INTO kjkmGL (dm, mc) VALUES ('9999', '删掉的'); DELETE FROM kjkmGL WHERE dm = "
        "'9999'");
    EXPECT_TRUE(AlterAccountSetTables("cw1.mdb"));
    const db::Database d = set(1);
    for (const char* table : {"kjkmGL", "pzmodelDyGL", "yeGL", "pzGL"}) {
        const char* column = std::string(table) == "kjkmGL" ? "dm" : "kjdm";
        EXPECT_EQ(columnType(d, table, column), "TEXT(20)") << table;
    }
    // Rows, ids and the unique code survive the widening.
    EXPECT_EQ(count(d, "kjkmGL"), 4);
    EXPECT_EQ(count(d, "pzGL"), 4);
    EXPECT_EQ(d.scalar("SELECT zy FROM pzGL WHERE ID = 3").asString(), "收款");
    d.exec("INSERT INTO kjkmGL (dm, mc) VALUES ('10020100000000000001', '二十位代码')");
    EXPECT_EQ(d.lastInsertId(), 6);  // the deleted account's id is not handed out again
    EXPECT_THROW(d.exec("INSERT INTO kjkmGL (dm, mc) VALUES ('1001', '重复')"), db::Error);
    // A column the current layout does not have stays with its values.
    EXPECT_EQ(d.scalar("SELECT oldMark FROM kjkmGL WHERE dm = '1002'").asString(), "旧");
    auto fz = columnNames(d, "fzkmGL");
    ASSERT_GE(fz.size(), 21u);
    EXPECT_EQ(fz.back(), "f_y1");
    EXPECT_NE(std::find(fz.begin(), fz.end(), "wbMC"), fz.end());
    EXPECT_NE(std::find(fz.begin(), fz.end(), "f_per_per"), fz.end());
    EXPECT_EQ(d.scalar("SELECT f_fzdm0 FROM fzkmGL WHERE ID = 1").asInteger(), 0);
    EXPECT_FALSE(columnType(d, "pzGL", "pzh2").empty());
    // Done once: a second run changes nothing.
    EXPECT_TRUE(AlterAccountSetTables("cw1.mdb"));
    EXPECT_EQ(columnNames(d, "fzkmGL"), fz);
}

TEST_F(UpgradeTest, AssetColumnsAreNotAddedWhenTheLastIsThere) {
    addSet(1, "甲", "4222", 82);
    set(1).exec("ALTER TABLE fzkmGL ADD COLUMN f_y1 SMALLINT DEFAULT 0");
    EXPECT_TRUE(AlterAccountSetTables("cw1.mdb"));
    auto fz = columnNames(set(1), "fzkmGL");
    EXPECT_EQ(std::find(fz.begin(), fz.end(), "f_m1"), fz.end());
    EXPECT_NE(std::find(fz.begin(), fz.end(), "wbMC"), fz.end());
}

TEST_F(UpgradeTest, IndexesOfTheCurrentLayoutThatASetLacksAreMade) {
    addSet(1, "甲", "4222", 82);
    EXPECT_TRUE(AlterAccountSetTables("cw1.mdb"));
    const db::Database d = set(1);
    auto indexCount = [&](const std::string& name) {
        return d
            .scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {name})
            .asInteger();
    };
    auto statOf = [&](const std::string& name) {
        return d.scalar("SELECT stat FROM sqlite_stat1 WHERE idx = ?", {name}).asString();
    };
    // A set made before the covering index of the voucher lines existed: its columns are
    // current, so no table is rebuilt, and it keeps statistics without a row for the index.
    d.exec("DROP INDEX pzGL_year_kjdm_fzdm1");
    d.exec("ANALYZE");
    ASSERT_EQ(statOf("pzGL_year_kjdm_fzdm1"), "");
    // A unique index its rows do not allow is left out without failing the step.
    d.exec("DROP INDEX kjkmGL_dm");
    d.exec("INSERT INTO kjkmGL (dm, mc) VALUES ('1002', '重码')");
    const int64_t lines = count(d, "pzGL");
    EXPECT_TRUE(AlterAccountSetTables("cw1.mdb"));
    EXPECT_EQ(indexCount("pzGL_year_kjdm_fzdm1"), 1);
    EXPECT_EQ(statOf("pzGL_year_kjdm_fzdm1"), "200000 70000 100 20 5 1 1 1 1");
    EXPECT_EQ(indexCount("kjkmGL_dm"), 0);
    EXPECT_EQ(count(d, "pzGL"), lines);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM sqlite_stat1 WHERE idx = 'pzGL_year_kjdm_fzdm1'")
                  .asInteger(),
              1);
    // Nothing is left to make: a second run makes none.
    EXPECT_EQ(upgrade::CreateMissingSchemaIndexes(d, schema::DbKind::Wrk), 0);
}

TEST_F(UpgradeTest, FailedWideningLeavesEveryTableAsItWas) {
    addSet(1, "甲", "4222", 82);
    // A voucher line whose summary does not fit the current width.
    set(1).exec("UPDATE pzGL SET zy = ? WHERE ID = 1", {std::string(45, 'x')});
    EXPECT_FALSE(AlterAccountSetTables("cw1.mdb"));
    EXPECT_EQ(columnType(set(1), "kjkmGL", "dm"), "TEXT(12)");
    EXPECT_EQ(columnType(set(1), "pzGL", "kjdm"), "TEXT(12)");
    EXPECT_FALSE(hasTable(set(1), "korvel_old_pzGL"));
    EXPECT_EQ(count(set(1), "pzGL"), 4);
}

// ----- Rebuild ------------------------------------------------------------------------------

TEST_F(UpgradeTest, RebuildCarriesTheListedTablesOntoTheCurrentDatabase) {
    addSet(1, "甲", "4222", 82);
    tmp.write("sysdata/cwTmp.mdb", "left by an interrupted run");
    EXPECT_TRUE(RebuildAccountSetDb("cw1.mdb"));
    const db::Database d = set(1);
    std::map<std::string, int64_t> rows = {
        {"kjkmGL", 4},      {"fzkmGL", 3},      {"yeGL", 2},     {"pzGL", 4},
        {"pzmodelMcGL", 1}, {"pzmodelDyGL", 2}, {"pzjzMcGL", 3}, {"pzjzDyGL", 5},
        {"pzautoMcGL", 1},  {"pzautoDyGL", 0},  {"flGL", 0}};
    for (const auto& [table, n] : rows) EXPECT_EQ(count(d, table), n) << table;
    // Listed tables the old database did not have are left to the later steps, though the
    // template has them; a table outside the list is not carried.
    for (const char* table :
         {"pzautoMcGL2", "pzautoDyGL2", "pzautoMcGL2_1", "pzCheckGL", "bbmcGL", "oldNotes"})
        EXPECT_FALSE(hasTable(d, table)) << table;
    // The program's stored queries, not the stale one.
    const auto& queries = schema::StoredQueries(schema::DbKind::Wrk);
    ASSERT_FALSE(queries.empty());
    EXPECT_TRUE(d.storedQueryExists(queries.front().name));
    EXPECT_TRUE(d.storedQueryExists(queries.back().name));
    EXPECT_FALSE(d.storedQueryExists("oldQuery"));
    // The current layout with its index; the old columns keep their values.
    EXPECT_EQ(columnType(d, "kjkmGL", "dm"), "TEXT(20)");
    EXPECT_THROW(d.exec("INSERT INTO kjkmGL (dm, mc) VALUES ('1001', '重复')"), db::Error);
    EXPECT_EQ(d.scalar("SELECT mc FROM fzkmGL WHERE ID = 2").asString(), "东方公司");
    EXPECT_EQ(d.scalar("SELECT oldMark FROM kjkmGL WHERE dm = '1002'").asString(), "旧");
    // Deleted subjects' ids are not handed out again.
    d.exec("INSERT INTO fzkmGL (bh, mc) VALUES (1, '李四')");
    EXPECT_EQ(d.lastInsertId(), 51);
    d.exec("INSERT INTO flGL (mc) VALUES ('新')");
    EXPECT_EQ(d.lastInsertId(), 2);
    EXPECT_FALSE(fs::exists(sysdata + "cwTmp.mdb"));
    EXPECT_FALSE(fs::exists(sysdata + "cw1.mdb.tmp"));
}

TEST_F(UpgradeTest, RebuildThatCannotCopyATableKeepsTheOldDatabase) {
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 82);
    // A voucher template whose name does not fit the current width.
    set(1).exec("UPDATE pzmodelMcGL SET mc = ?", {std::string(45, 'x')});
    db::Database::closeAll();
    const std::string before = contentOf(set(1).path());
    EXPECT_FALSE(RebuildAccountSetDb("cw1.mdb"));
    db::Database::closeAll();
    EXPECT_EQ(contentOf(set(1).path()), before);
    EXPECT_FALSE(fs::exists(sysdata + "cwTmp.mdb"));

    // In the whole upgrade: one message naming the set; the other set is upgraded; the
    // failed one is not marked, so the next start takes it up again.
    writeIni("0", "0");
    EXPECT_FALSE(UpgradeDatabases());
    EXPECT_EQ(messages(), (std::vector<std::string>{"账套【甲】升级失败！"}));
    EXPECT_EQ(bbMode(1), 82);
    EXPECT_EQ(bbMode(2), 94);
    EXPECT_EQ(count(set(1), "oldNotes"), 1);  // still the old file
    EXPECT_EQ(ini("upgrade"), "<absent>");
    EXPECT_EQ(ini("ver"), "0");
}

TEST_F(UpgradeTest, RebuildLeavesADatabaseThatAnotherProgramIsWriting) {
    addSet(1, "甲", "4222", 82);
    db::Database::closeAll();
    const std::string path = set(1).path();
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program in the middle of a write.
        sqlite3* h = nullptr;
        sqlite3_open(path.c_str(), &h);
        sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO oldNotes (txt) VALUES ('写入中')", nullptr,
                     nullptr, nullptr);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_FALSE(RebuildAccountSetDb("cw1.mdb"));
    (void)!write(done[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    // The other program's write is in the set's database.
    EXPECT_EQ(count(set(1), "oldNotes"), 2);
    EXPECT_FALSE(fs::exists(sysdata + "cwTmp.mdb"));
}

TEST_F(UpgradeTest, RebuildLeavesASetAnotherProcessHasOpenUntilItLetsGo) {
    addSet(1, "甲", "4222", 82);
    db::Database::closeAll();
    const std::string path = set(1).path();
    const std::string before = contentOf(path);
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another copy of the program with the set open, writing nothing just now.
        auto use = db::SharedUse::take(path);
        char c = use ? 1 : 0;
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);
    EXPECT_FALSE(RebuildAccountSetDb("cw1.mdb"));
    db::Database::closeAll();
    EXPECT_EQ(contentOf(path), before);
    (void)!write(done[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    // Once it has let go, the set is rebuilt, and no lock file is left beside it.
    EXPECT_TRUE(RebuildAccountSetDb("cw1.mdb"));
    EXPECT_FALSE(fs::exists(db::UseLockPath(path)));
}

TEST_F(UpgradeTest, ASetWhoseDatabaseNameLeadsOutOfTheDataFolderIsRefused) {
    // Database files outside the data folder that names from cwSys.mdb (or a received set)
    // point at: absolute, escaping with "..", or carrying the data folder's own text.
    tmp.mkdir("elsewhere");
    const std::string outside = tmp.file("elsewhere/evil.mdb");
    fixtures::MakeDatabase(outside, fixtures::OldAccountSetSql);
    db::Database::closeAll();
    const std::string before = contentOf(outside);
    const std::string names[] = {
        outside,
        "../elsewhere/evil.mdb",
        "x/../../" + sysdata.substr(1) + "../elsewhere/evil.mdb",
        sysdata + "../elsewhere/evil.mdb",
    };
    // A crafted cwSys.mdb holds names of any length.
    sys().exec("PRAGMA ignore_check_constraints = ON");
    int id = 1;
    for (const std::string& name : names) {
        sys().exec(
            "INSERT INTO ztGL (ID, mc, dbname, kjgs, dwmc, bbMode) VALUES (?, ?, ?, ?, ?, ?)",
            {id, "外" + std::to_string(id), name, "4222", "外", 82});
        ++id;
    }
    sys().exec("PRAGMA ignore_check_constraints = OFF");
    addSet(9, "甲", "4222", 82);
    writeIni("82", "9");
    EXPECT_FALSE(UpgradeDatabases());
    db::Database::closeAll();
    EXPECT_TRUE(contentOf(outside) == before) << "the file outside was changed";
    const std::vector<std::string> shown = messages();
    for (int i = 1; i < id; ++i) {
        EXPECT_EQ(bbMode(i), 82) << names[i - 1];
        const std::string failed = "账套【外" + std::to_string(i) + "】升级失败！";
        EXPECT_NE(std::find(shown.begin(), shown.end(), failed), shown.end()) << names[i - 1];
    }
    // The set inside is upgraded as ever.
    EXPECT_EQ(bbMode(9), 94);
    EXPECT_TRUE(hasTable(set(9), "pzCheckGL"));
    // Each per-database routine alone refuses them too.
    EXPECT_FALSE(RebuildAccountSetDb(names[0]));
    EXPECT_FALSE(CreateRuleTables(names[1]));
    EXPECT_FALSE(AlterAccountSetTables(names[2]));
    db::Database::closeAll();
    EXPECT_TRUE(contentOf(outside) == before) << "the file outside was changed";
}

TEST_F(UpgradeTest, ALinkedSetIsUpgradedThroughItsLinkWhichStays) {
    addSet(1, "甲", "4222", 82);
    db::Database::closeAll();
    tmp.mkdir("elsewhere");
    const std::string link = set(1).path(), target = tmp.file("elsewhere/cw1.mdb");
    fs::rename(link, target);
    fs::create_symlink(target, link);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    writeIni("82", "");
    EXPECT_TRUE(UpgradeDatabases()) << (messages().empty() ? "" : messages().front());
    db::Database::closeAll();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), target);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bbMode(1), 94);
    // What every step wrote is in the file the link leads to, read as the next start will.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(link.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto exists = [h](const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
        const bool found = st && sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return found;
    };
    EXPECT_TRUE(exists("SELECT 1 FROM StoredQueries WHERE name = 'JDY_YM_Kmfz5'"));  // rebuild
    EXPECT_TRUE(exists("SELECT 1 FROM sqlite_master WHERE name = 'pzCheckGL'"));     // rules
    EXPECT_TRUE(
        exists("SELECT 1 FROM pragma_table_info('fzkmGL') WHERE name = 'f_y1'"));  // columns
    EXPECT_TRUE(exists("SELECT 1 FROM pzGL WHERE ID = 4"));
    sqlite3_close(h);
    EXPECT_FALSE(fs::exists(link + ".tmp"));
    EXPECT_FALSE(fs::exists(sysdata + "cwTmp.mdb"));
}

TEST_F(UpgradeTest, AnUpgradeKilledAtAnyStepLeavesTheLinkedSetWholeAndLinked) {
    addSet(1, "甲", "4222", 82);
    db::Database::closeAll();
    tmp.mkdir("elsewhere");
    const std::string link = set(1).path(), target = tmp.file("elsewhere/cw1.mdb");
    fs::rename(link, tmp.file("cw1.original"));
    const std::string sysBefore = tmp.file("cwSys.original");
    fs::copy_file(sysdata + "cwSys.mdb", sysBefore);
    auto fresh = [&] {
        db::Database::closeAll();
        fs::remove(link);
        fs::remove(target);
        fs::copy_file(tmp.file("cw1.original"), target);
        fs::create_symlink(target, link);
        fs::copy_file(sysBefore, sysdata + "cwSys.mdb", fs::copy_options::overwrite_existing);
        writeIni("82", "");
    };
    fresh();
    const std::vector<std::string> points = FaultPointsPassed([] { UpgradeDatabases(); });
    ASSERT_FALSE(points.empty());
    for (size_t k = 1; k <= points.size(); ++k) {
        SCOPED_TRACE(points[k - 1]);
        fresh();
        EXPECT_TRUE(KilledAtFaultPoint(int(k), [] { UpgradeDatabases(); }));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), target);
        EXPECT_EQ(count(set(1), "pzGL"), 4);
        EXPECT_EQ(set(1).scalar("PRAGMA integrity_check").asString(), "ok");
        // The next start finishes the upgrade through the link.
        EXPECT_TRUE(UpgradeDatabases());
        db::Database::closeAll();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(bbMode(1), 94);
        EXPECT_TRUE(hasTable(set(1), "pzCheckGL"));
        EXPECT_EQ(count(set(1), "pzGL"), 4);
    }
    RecordProperty("kills", int(points.size()));
}

TEST_F(UpgradeTest, ASetWhoseRebuildMetADamagedFileIsNotWrittenByTheLaterSteps) {
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 82);
    // The vouchers' table of set 1 damaged on disk; its other tables read as ever.
    {
        const db::Database d = set(1);
        const int64_t page =
            d.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'pzGL'").asInteger();
        const int64_t size = d.scalar("PRAGMA page_size").asInteger();
        db::Database::closeAll();
        std::fstream f(d.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((page - 1) * size + 8);
        const std::string junk(size_t(size - 16), '\x5a');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(set(1).path());
    writeIni("82", "");
    EXPECT_FALSE(UpgradeDatabases());
    db::Database::closeAll();
    EXPECT_TRUE(bytes(set(1).path()) == before) << "the damaged set was written to";
    EXPECT_EQ(messages(), (std::vector<std::string>{"账套【甲】升级失败！"}));
    EXPECT_EQ(bbMode(1), 82);
    EXPECT_EQ(bbMode(2), 94);
    EXPECT_TRUE(hasTable(set(2), "pzCheckGL"));
    EXPECT_FALSE(fs::exists(sysdata + "cwTmp.mdb"));
}

TEST_F(UpgradeTest, RebuildOfAMissingDatabaseDoesNothing) {
    EXPECT_TRUE(RebuildAccountSetDb("cw7.mdb"));
    EXPECT_FALSE(fs::exists(sysdata + "cw7.mdb"));
    EXPECT_FALSE(fs::exists(sysdata + "cwTmp.mdb"));
}

TEST_F(UpgradeTest, ADatabaseLeftUnderItsParkingNameComesBack) {
    addSet(1, "甲", "4222", 82);
    db::Database::closeAll();
    fs::rename(set(1).path(), set(1).path() + ".tmp");
    EXPECT_TRUE(RebuildAccountSetDb("cw1.mdb"));
    EXPECT_EQ(count(set(1), "pzGL"), 4);
    EXPECT_FALSE(fs::exists(set(1).path() + ".tmp"));
}

// ----- The whole run ------------------------------------------------------------------------

TEST_F(UpgradeTest, WholeRunOverOldSets) {
    addSet(1, "甲", "4333", 82);
    addSet(2, "乙", "4222", 82, false);  // registered, but its database is missing
    addSet(3, "丙", "4222 ", 94);
    writeIni("82", "");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_TRUE(sink.shown.empty());
    const db::Database d = set(1);
    EXPECT_EQ(count(d, "pzautoMcGL2"), 3);
    EXPECT_EQ(d.scalar("SELECT count(*) FROM pzautoMcGL2 WHERE LB = '2'").asInteger(), 3);
    EXPECT_EQ(count(d, "pzautoDyGL2"), 5);
    EXPECT_EQ(d.scalar("SELECT iWhen FROM pzautoMcGL2 WHERE bh = 1").asInteger(), 12);
    for (const char* gone : {"pzjzMcGL", "pzjzDyGL", "pzautoMcGL", "pzautoDyGL", "oldNotes"})
        EXPECT_FALSE(hasTable(d, gone)) << gone;
    for (const char* made : {"pzautoMcGL2_1", "pzCheckGL"}) EXPECT_TRUE(hasTable(d, made)) << made;
    EXPECT_EQ(columnType(d, "pzGL", "kjdm"), "TEXT(20)");
    EXPECT_FALSE(columnType(d, "fzkmGL", "f_y1").empty());
    EXPECT_EQ(count(d, "pzGL"), 4);
    EXPECT_EQ(bbMode(1), 94);
    EXPECT_EQ(bbMode(2), 82);  // no database, not upgraded
    EXPECT_FALSE(fs::exists(set(2).path()));
    EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL WHERE ID = 1").asString(), "433333");
    EXPECT_EQ(sys().scalar("SELECT kjgs FROM ztGL WHERE ID = 3").asString(), "4222 ");
    EXPECT_FALSE(columnType(sys(), "ztGL", "zdLX").empty());
    EXPECT_FALSE(columnType(sys(), "ztGL", "TID").empty());
    EXPECT_EQ(ini("ver"), "94");
    EXPECT_EQ(ini("upgrade"), "<absent>");
    // Nothing asked any more.
    sink.shown.clear();
    EXPECT_TRUE(UpgradeDatabases());
}

TEST_F(UpgradeTest, ReceivedSetsForceTheUpgrade) {
    // What receiving account sets does: a new row of an older set, then ver and upgrade "0".
    addSet(1, "甲", "4222", 94);
    addSet(2, "收来的", "4333", 82);
    writeIni("94", "");
    IniWriteString(tmp.file("cw.ini"), "general", "upgrade", "0");
    IniWriteString(tmp.file("cw.ini"), "general", "ver", "0");
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_EQ(bbMode(2), 94);
    EXPECT_EQ(count(set(2), "pzautoMcGL2"), 3);
    EXPECT_TRUE(hasTable(set(1), "pzjzMcGL"));  // already current: not touched
    EXPECT_EQ(ini("ver"), "94");
}

TEST_F(UpgradeTest, ObjectsOfAFileByKind) {
    addSet(1, "甲", "4222", 82);
    const std::string path = set(1).path();
    db::Database::closeAll();
    EXPECT_TRUE(DbObjectExistsInFile(path, "PZJZMCGL", 0));
    EXPECT_TRUE(DbObjectExistsInFile(path, "pzjzmcgl", 2));
    EXPECT_FALSE(DbObjectExistsInFile(path, "pzjzMcGL", 1));
    EXPECT_TRUE(DbObjectExistsInFile(path, "OLDQUERY", 1));
    EXPECT_FALSE(DbObjectExistsInFile(path, "oldQuery", 0));
    EXPECT_FALSE(DbObjectExistsInFile(path, "StoredQueries", 0));
    EXPECT_FALSE(DbObjectExistsInFile(path, "sqlite_sequence", 2));
    EXPECT_FALSE(DbObjectExistsInFile(path, "nothing", 2));
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(UpgradeTest, SetWhoseRulesFailedIsTakenUpAgainAtTheNextStart) {
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 82);
    set(1).exec("ALTER TABLE pzjzDyGL RENAME COLUMN fromDM TO fromDM_old");
    writeIni("0", "");
    EXPECT_FALSE(UpgradeDatabases());
    EXPECT_EQ(messages(), (std::vector<std::string>{"账套【甲】升级失败！"}));
    EXPECT_EQ(bbMode(1), 82);
    EXPECT_EQ(bbMode(2), 94);
    EXPECT_EQ(count(set(1), "pzjzMcGL"), 3);  // not converted, so not dropped
    EXPECT_EQ(ini("ver"), "0");

    set(1).exec("ALTER TABLE pzjzDyGL RENAME COLUMN fromDM_old TO fromDM");
    sink.shown.clear();
    EXPECT_TRUE(UpgradeDatabases());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(bbMode(1), 94);
    EXPECT_EQ(count(set(1), "pzautoDyGL2"), 5);
    EXPECT_FALSE(hasTable(set(1), "pzjzMcGL"));
    EXPECT_EQ(ini("ver"), "94");
}

// ----- The log of a run ---------------------------------------------------------------------

TEST_F(UpgradeTest, AFailedStatementLeavesLinesNamingItsStatementAndRoutine) {
    tmp.mkdir("其他");
    const std::string log = tmp.file("其他/Zanfeld.log");
    InstallLogFile(log);
    addSet(1, "甲", "4222", 82);
    // A voucher line whose summary does not fit the current width: the copy of pzGL fails.
    set(1).exec("UPDATE pzGL SET zy = ? WHERE ID = 1", {std::string(45, 'x')});
    writeIni("0", "");
    EXPECT_FALSE(UpgradeDatabases());
    InstallLogFile("");
    // The user is told as before, and nothing more.
    ASSERT_FALSE(messages().empty());
    for (const std::string& m : messages()) EXPECT_EQ(m, "账套【甲】升级失败！");

    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto has = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    };
    // The database layer names the statement as it ran and the upgrade routine that ran it.
    EXPECT_TRUE(
        has(" warning korvel.db: upgrade::FillTableFrom: CHECK constraint failed: zy "
            "TEXT(40) (SQLite 275); statement: INSERT INTO [main].[pzGL] ([ID], "))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("SELECT [ID], [year], [month], [day], [pzh], [XhinPzh], [zy], [kjdm]"));
    // The steps that passed the failure over say which set and why.
    EXPECT_TRUE(
        has(" warning korvel.upgrade: upgrade::RebuildAccountSetDb: passed over: cw1.mdb "
            "is not rebuilt: CHECK constraint failed: zy TEXT(40)"));
    EXPECT_TRUE(
        has(" warning korvel.upgrade: upgrade::WithAccountSetDb: passed over: cw1.mdb: "
            "CHECK constraint failed: zy TEXT(40)"));
    EXPECT_EQ(bbMode(1), 82);
}

namespace {

// Counts the progress windows the upgrade makes and what it does with them.
struct ProgressLog {
    int made = 0, alive = 0, shown = 0;
    std::string title;
    int bar1Maximum = 0, bar1Reached = 0, bar2Maximum = 0;
};

class LoggedProgress : public ProgressWindow {
public:
    explicit LoggedProgress(ProgressLog& log) : log_(log) {
        ++log_.made;
        ++log_.alive;
    }
    ~LoggedProgress() override { --log_.alive; }
    void setTitle(const std::string& title) override { log_.title = title; }
    void setBarVisible(int, bool) override {}
    void setBar(int bar, int minimum, int maximum, int, int position, bool) override {
        pos_[bar - 1] = position;
        max_[bar - 1] = maximum;
        if (bar == 1) log_.bar1Maximum = maximum;
        if (bar == 2) log_.bar2Maximum = std::max(log_.bar2Maximum, maximum);
        EXPECT_EQ(minimum, 1);
    }
    void setPosition(int bar, int position) override {
        pos_[bar - 1] = position;
        if (bar == 1) log_.bar1Reached = std::max(log_.bar1Reached, position);
    }
    int position(int bar) const override { return pos_[bar - 1]; }
    void stepIt(int bar) override { setPosition(bar, std::min(pos_[bar - 1] + 1, max_[bar - 1])); }
    void showNow() override { ++log_.shown; }

private:
    ProgressLog& log_;
    int pos_[2] = {0, 0}, max_[2] = {100, 100};
};

}  // namespace

TEST_F(UpgradeTest, EachStepShowsTheProgressWindowAndFreesIt) {
    ProgressLog log;
    SetProgressWindowMaker([&log] { return std::make_unique<LoggedProgress>(log); });
    addSet(1, "甲", "4222", 82);
    addSet(2, "乙", "4222", 82);
    writeIni("0", "");
    EXPECT_TRUE(UpgradeDatabases());
    SetProgressWindowMaker(nullptr);
    EXPECT_EQ(log.made, 3);  // one per step
    EXPECT_EQ(log.shown, 3);
    EXPECT_EQ(log.alive, 0);
    EXPECT_EQ(log.title, "正在完成升级的后续工作，请勿中断！");
    EXPECT_EQ(log.bar1Maximum, 3);  // two account sets plus one
    EXPECT_EQ(log.bar1Reached, 3);
    EXPECT_EQ(log.bar2Maximum, 22);  // the rebuild's 21 tables plus one
}
