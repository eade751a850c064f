/*
 * Checks the schema in two ways: as text, through the table names, create statements, column
 * definitions and stored queries, and as real databases made from it. The SchemaText tests need no
 * database, and SchemaColumnsTest ties the two sides together by building each table twice and
 * comparing the layouts. ShippedDbTest then makes databases of the three kinds and checks the rows
 * they start with and the rules they enforce on writes. The last tests compare the shipped
 * accounting systems with the template file and check how operator passwords are hashed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/TemplateData.h"
#include "core/schema/Schema.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "testsupport/DbFixtures.h"

using schema::DbKind;

namespace {

// Gives the first value of the query as an integer, so it also serves for a single id or a
// maximum, not only for counts.
int64_t count(const db::Database& d, const std::string& sql) { return d.scalar(sql).asInteger(); }

}  // namespace

// The name lists are compared as whole vectors, so a new table must be added here in its place in
// the order, not just anywhere.
TEST(SchemaText, EveryTableOfEachDatabaseIsThere) {
    const std::vector<std::string> wrk = {
        "kjkmGL",      "fzkmGL",      "flGL",        "yeGL",        "pzGL",          "pzCheckGL",
        "pzmodelMcGL", "pzmodelDyGL", "pzautoMcGL2", "pzautoDyGL2", "pzautoMcGL2_1", "bbmcGL",
        "bbdyGL",      "bbnrGL",      "pz2pzMcGL",   "pz2pzDyGL",   "pz2pzKmGL"};
    EXPECT_EQ(schema::TableNames(DbKind::Wrk), wrk);
    const std::vector<std::string> sys = {"ztGL", "urGL",   "billGL", "zyGL", "wbGL2",
                                          "erGL", "noteGL", "prnGL",  "sjGL", "qmReportGL"};
    EXPECT_EQ(schema::TableNames(DbKind::Sys), sys);
    const std::vector<std::string> frm = {
        "zdGL0",           "kjkmGL0",    "fzkmGL0",    "pzautoMcGL2_0", "pzautoDyGL2_0",
        "pzautoMcGL2_1_0", "pz2pzMcGL0", "pz2pzDyGL0", "bbmcGL0",       "bbdyGL0"};
    EXPECT_EQ(schema::TableNames(DbKind::Frm), frm);
    // Lookups for the upgrade ignore ASCII case.
    EXPECT_NE(schema::CreateTableSql(DbKind::Wrk, "PZGL").find("[XhinPzh] SMALLINT"),
              std::string::npos);
    // An unknown table gives an empty text rather than an error, so a caller has to check for it.
    EXPECT_EQ(schema::CreateTableSql(DbKind::Wrk, "pzjzMcGL"), "");
    EXPECT_EQ(schema::CreateIndexSql(DbKind::Wrk, "kjkmgl").size(), 1u);
    EXPECT_EQ(schema::ShippedRowsSql(DbKind::Wrk, "pz2pzKmGL").size(), 3u);
    // For a database attached under another name.
    EXPECT_EQ(schema::CreateTableSql(DbKind::Sys, "QMREPORTGL", "korvel_sys")
                  .rfind("CREATE TABLE [korvel_sys].[qmReportGL] (\n  [id] INTEGER PRIMARY KEY", 0),
              0u);
    // The lookup stays within one kind: pzGL is a table of the account-set database, not of the
    // system database.
    EXPECT_EQ(schema::CreateTableSql(DbKind::Sys, "pzGL", "korvel_sys"), "");
}

// Names are compared in lower case because queries are found in any case; two that differ only in
// case would be the same query.
TEST(SchemaText, StoredQueryNamesAreUnique) {
    for (DbKind kind : {DbKind::Sys, DbKind::Frm, DbKind::Wrk}) {
        std::set<std::string> names;
        for (const auto& q : schema::StoredQueries(kind)) {
            EXPECT_TRUE(names.insert(gbk::asciiLower(q.name)).second) << q.name;
            EXPECT_FALSE(q.sql.empty()) << q.name;
        }
    }
    EXPECT_TRUE(schema::StoredQueries(DbKind::Sys).empty());
    EXPECT_EQ(schema::StoredQueries(DbKind::Frm).size(), 6u);
}

// Each case asks in one spelling and expects the schema's own in return, for example KJGS gives
// kjgs. The type keeps its width, as in TEXT(8), and the definition is the full column text with
// its constraints.
TEST(SchemaText, ColumnsAreReadFromTheCreateStatements) {
    struct Case {
        DbKind kind;
        const char* table;
        const char* column;
        const char* name;
        const char* type;
        const char* definition;
    } cases[] = {
        {DbKind::Sys, "ztGL", "KJGS", "kjgs", "TEXT(8)", "[kjgs] TEXT(8) NOT NULL"},
        {DbKind::Sys, "ZTGL", "tid", "TID", "TEXT(50)", "[TID] TEXT(50)"},
        {DbKind::Wrk, "pzGL", "id", "ID", "INTEGER", "[ID] INTEGER PRIMARY KEY AUTOINCREMENT"},
        {DbKind::Wrk, "fzkmGL", "pause", "pause", "BOOLEAN",
         "[pause] BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0"},
        {DbKind::Wrk, "fzkmGL", "f_per_per", "f_per_per", "DOUBLE", "[f_per_per] DOUBLE DEFAULT 0"},
        {DbKind::Sys, "ztGL", "beginYear", "beginYear", "SMALLINT",
         "[beginYear] SMALLINT NOT NULL DEFAULT 0"},
    };
    for (const Case& c : cases) {
        const auto column = schema::FindColumn(c.kind, c.table, c.column);
        // Ends the test when nothing was found, since the lines below read through the result.
        ASSERT_TRUE(column) << c.table << "." << c.column;
        EXPECT_EQ(column->name, c.name);
        EXPECT_EQ(column->type, c.type) << c.column;
        EXPECT_EQ(column->definition, c.definition) << c.column;
    }
    // An unknown column gives an empty result, and an unknown table an empty list, without an
    // error.
    EXPECT_FALSE(schema::FindColumn(DbKind::Wrk, "pzGL", "nothere"));
    EXPECT_TRUE(schema::Columns(DbKind::Wrk, "pzjzMcGL").empty());
    EXPECT_EQ(schema::Columns(DbKind::Wrk, "fzkmGL").back().name, "f_tmp");
}

// A table made from the column definitions alone is the table the schema text makes:
// reading them loses no type, width, default, flag or key.
class SchemaColumnsTest : public TempDbTest {};

TEST_F(SchemaColumnsTest, EveryTableMadeFromItsColumnDefinitionsIsTheSchemaTable) {
    const db::Database d = create("columns.mdb");
    db::BatchScope scratch(d);  // never committed
    // One text per table: name, type, not-null flag, default and key position of each column, in
    // column order. Two tables with equal texts agree in all of these.
    auto layout = [&](const std::string& table) {
        std::string out;
        auto rs = d.query("SELECT name, type, [notnull], dflt_value, pk FROM pragma_table_info(?)",
                          {table});
        for (rs->First(); !rs->Eof(); rs->Next())
            for (int i = 0; i < rs->FieldCount(); ++i) out += rs->Fields(i).AsString() + "|";
        return out;
    };
    int tables = 0;
    for (DbKind kind : {DbKind::Sys, DbKind::Frm, DbKind::Wrk}) {
        for (const std::string& table : schema::TableNames(kind)) {
            std::string copy = "CREATE TABLE [copy_" + table + "] (";
            for (const auto& column : schema::Columns(kind, table))
                copy += (copy.back() == '(' ? "" : ", ") + column.definition;
            d.exec(schema::CreateTableSql(kind, table));
            d.exec(copy + ")");
            EXPECT_EQ(layout("copy_" + table), layout(table)) << table;
            // Without this, two missing tables would pass the comparison above, since both layouts
            // would be empty.
            EXPECT_NE(layout(table), "") << table;
            d.exec("DROP TABLE [" + table + "]; DROP TABLE [copy_" + table + "]");
            ++tables;
        }
    }
    // 17 account-set, 10 system and 10 template tables. The total shows that the loops really went
    // through each list.
    EXPECT_EQ(tables, 37);
}

class ShippedDbTest : public FreshDbTest {};

TEST_F(ShippedDbTest, SystemDatabaseShipsOneOperatorBillsAndSummaries) {
    db::Database d = make(DbKind::Sys);
    EXPECT_EQ(count(d, "select count(*) from ztGL"), 0);
    auto op = d.query("select * from urGL");
    ASSERT_EQ(op->RecordCount(), 1);
    EXPECT_EQ(op->AsString("bh"), "1");
    EXPECT_EQ(op->AsString("mc"), "管理员");
    EXPECT_TRUE(op->FieldByName("IsAdmin").AsBoolean());
    EXPECT_EQ(op->FieldByName("UseCode").AsInteger(), 0);
    EXPECT_TRUE(op->FieldByName("qx").IsNull());
    EXPECT_TRUE(op->FieldByName("py").IsNull());
    // The empty password, hashed: never stored as it is.
    const std::string hash = op->AsString("mm");
    // Tests for the prefix that names the hash method; the rest of the value differs from one
    // database to the next because the hash is salted.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_TRUE(schema::VerifyOperatorPassword(hash, ""));
    EXPECT_TRUE(schema::VerifyOperatorPassword(hash, "   "));
    EXPECT_FALSE(schema::VerifyOperatorPassword(hash, "1"));

    auto bills = d.query("select * from billGL");
    // Later rows continue from here: AutoNumbersAreNeverReused expects a new bill type to get id
    // 12.
    ASSERT_EQ(bills->RecordCount(), 11);
    EXPECT_EQ(bills->AsString("mc"), "其他");
    bills->Last();
    EXPECT_EQ(bills->FieldByName("id").AsInteger(), 11);
    EXPECT_EQ(bills->AsString("mc"), "银行承兑汇票");

    EXPECT_EQ(count(d, "select count(*) from zyGL"), 24);
    auto zy = d.query("select * from zyGL where id = 8");
    EXPECT_EQ(zy->AsString("mc"), "生产耗用五金配件");
    // The name has eight characters but the code six letters, the pinyin initials of the first
    // six: sheng chan hao yong wu jin.
    EXPECT_EQ(zy->AsString("py"), "schywj");
    EXPECT_EQ(zy->AsString("wb"), "tuaegq");
    EXPECT_EQ(count(d, "select count(*) from wbGL2"), 0);
}

TEST_F(ShippedDbTest, TemplateDatabaseListsTheSystemsInDisplayOrder) {
    db::Database d = make(DbKind::Frm);
    // The display order comes from xh first and zdbh second, so system 51 leads although its
    // number is not the lowest.
    auto zd = d.query("select * from zdGL0 order by xh,zdbh");
    ASSERT_EQ(zd->RecordCount(), 20);
    EXPECT_EQ(zd->FieldByName("zdbh").AsInteger(), 51);
    EXPECT_EQ(zd->AsString("mc"), "小企业会计准则(小规模、一般)");
    EXPECT_EQ(zd->AsString("kjgs"), "433333");
    zd->Next();
    // The leading blanks are part of the stored name and must survive reading.
    EXPECT_EQ(zd->AsString("mc"), "   企业会计准则(小规模、一般)");
    EXPECT_EQ(count(d, "select count(*) from zdGL0 where zdLX = 1"), 1);
    // Reads the number itself through count(): the single system with zdLX 1 is 41.
    EXPECT_EQ(count(d, "select zdbh from zdGL0 where zdLX = 1"), 41);
    EXPECT_EQ(count(d, "select count(*) from zdGL0 where xh like '9%'"), 5);
    // Number 51 is already taken by a shipped system.
    EXPECT_THROW(d.exec("insert into zdGL0 (zdbh, mc, kjgs) values (51, 'x', '4')"), db::Error);
    // The six stored orderings answer.
    for (const auto& q : schema::StoredQueries(DbKind::Frm))
        EXPECT_NO_THROW(d.query("select * from " + q.name)) << q.name;
}

TEST_F(ShippedDbTest, AccountSetDatabaseHoldsOnlyTheEquivalentAccounts) {
    db::Database d = make(DbKind::Wrk);
    for (const auto& t : schema::TableNames(DbKind::Wrk)) {
        const int64_t n = count(d, "select count(*) from [" + t + "]");
        // A table added to the schema is expected to start empty unless it is named here.
        EXPECT_EQ(n, t == "pz2pzKmGL" ? 3 : 0) << t;
    }
    auto km = d.query("select * from pz2pzKmGL order by id");
    EXPECT_EQ(km->AsString("kjdm1"), "100101");
    EXPECT_EQ(km->AsString("kjdm3"), "1021");
    EXPECT_EQ(km->AsString("LB"), "1");
    EXPECT_TRUE(km->FieldByName("bz").IsNull());
    km->Last();
    EXPECT_EQ(km->AsString("kjdm2"), "2302");
}

TEST_F(ShippedDbTest, RequiredColumnsUniqueCodesAndWidthsAreEnforced) {
    db::Database d = make(DbKind::Wrk);
    d.exec("insert into kjkmGL (dm, mc) values ('1001', '库存现金')");
    // Uses try and catch instead of EXPECT_THROW because the kind of error matters too: callers
    // can tell a repeated code from other failures through isUniqueViolation.
    try {
        d.exec("insert into kjkmGL (dm, mc) values ('1001', '现金')");
        FAIL() << "a second kjkmGL row with dm 1001 was accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
    // The first six statements leave out a required column. The others go just past or outside a
    // type: 21 characters for a width of 20, 40000 above the 16-bit limit of 32767, 256 above the
    // byte limit of 255, and a text for a number.
    const char* refused[] = {
        "insert into kjkmGL (mc) values ('无代码')",
        "insert into kjkmGL (dm) values ('1002')",
        "insert into fzkmGL (bh) values (5)",
        "insert into yeGL (year) values (2024)",
        "insert into pzGL (year) values (2024)",
        "insert into bbmcGL (bh) values (1)",
        "insert into kjkmGL (dm, mc) values ('123456789012345678901', 'x')",  // Text 20
        "insert into pzGL (kjdm, pzh) values ('1001', 40000)",                // 16-bit
        "insert into kjkmGL (dm, mc, jc) values ('1003', 'x', 256)",          // Byte
        "insert into pzGL (kjdm, jfJE) values ('1001', 'abc')",               // Double
    };
    for (const char* sql : refused) EXPECT_THROW(d.exec(sql), db::Error) << sql;
    // Only the very first insert is left, so a refused statement leaves no row behind.
    EXPECT_EQ(count(d, "select count(*) from kjkmGL"), 1);
    EXPECT_EQ(count(d, "select count(*) from pzGL"), 0);
}

TEST_F(ShippedDbTest, DefaultsAndBooleansBehaveAsTheOldFilesDid) {
    db::Database d = make(DbKind::Wrk);
    d.exec("insert into pzGL (kjdm) values ('1001')");
    auto p = d.query("select * from pzGL");
    // Booleans are in this list as well; a false one reads as 0.
    for (const char* c :
         {"year", "month", "day",  "pzh",  "pzh2", "XhinPzh", "fjs",  "kjsx",   "fzdm1",   "fzdm2",
          "fzsx", "jfSL",  "jfDJ", "jfJE", "dfSL", "dfDJ",    "dfJE", "IsAuto", "IsCheck", "IsJZ"})
        EXPECT_EQ(p->FieldByName(c).AsFloat(), 0) << c;
    EXPECT_TRUE(p->FieldByName("zy").IsNull());
    // A Boolean is never Null: an explicit Null falls back to the default.
    d.exec("insert into fzkmGL (mc, pause) values ('甲', null)");
    // "not pause" would skip a Null, so finding the row shows that the Null was stored as false.
    EXPECT_EQ(count(d, "select count(*) from fzkmGL where not pause"), 1);
    // The replacement applies to updates too, through NOT NULL ON CONFLICT REPLACE DEFAULT 0 in
    // the column's definition.
    d.exec("update fzkmGL set pause = null");
    EXPECT_EQ(count(d, "select count(*) from fzkmGL where pause = false"), 1);

    db::Database s = make(DbKind::Sys);
    s.exec("insert into prnGL (bz) values ('x')");
    auto prn = s.query("select * from prnGL");
    EXPECT_EQ(prn->AsString("fName"), "楷体_GB2312");
    EXPECT_EQ(prn->FieldByName("fSize").AsInteger(), 9);
    EXPECT_EQ(prn->AsString("fStyle"), "0000");
    // Here the default is true, unlike pause in fzkmGL and ztGL.
    EXPECT_TRUE(prn->FieldByName("Pause").AsBoolean());
    s.exec("insert into erGL (mc) values ('x')");
    const std::string t = s.scalar("select addDTime from erGL").asString();
    // Eight characters, a blank at index 8 and eight more make 17.
    EXPECT_EQ(t.size(), 17u) << t;
    EXPECT_EQ(t[8], ' ') << t;
    // ztGL: a paused set stays out of "not pause"; names are unique.
    s.exec("insert into ztGL (mc, dbname, kjgs, dwmc) values ('甲', 'cw1.mdb', '4333', '甲公司')");
    // Neither flag is given in the insert, so both defaults must be false for the row to be found.
    EXPECT_EQ(count(s, "select count(*) from ztGL where (not IsSelect) and (not pause)"), 1);
    // The database names differ, so the repeated mc is what gets refused.
    EXPECT_THROW(
        s.exec("insert into ztGL (mc, dbname, kjgs, dwmc) values ('甲', 'cw2.mdb', '4333', 'x')"),
        db::Error);
}

TEST_F(ShippedDbTest, AutoNumbersAreNeverReused) {
    db::Database s = make(DbKind::Sys);
    s.exec("insert into ztGL (mc, dbname, kjgs, dwmc) values ('甲', 'cw1.mdb', '4333', 'x')");
    s.exec("insert into ztGL (mc, dbname, kjgs, dwmc) values ('乙', 'cw2.mdb', '4333', 'x')");
    // Deletes the row with the highest id on purpose. A plain SQLite integer key would hand out 2
    // again, as the highest remaining id plus one; the expected 3 needs AUTOINCREMENT.
    s.exec("delete from ztGL where ID = 2");
    s.exec("insert into ztGL (mc, dbname, kjgs, dwmc) values ('丙', 'cw3.mdb', '4333', 'x')");
    EXPECT_EQ(count(s, "select max(ID) from ztGL"), 3);
    // New bill types follow the shipped ones.
    s.exec("insert into billGL (mc) values ('发票')");
    EXPECT_EQ(count(s, "select id from billGL where mc = '发票'"), 12);
}

// Period end records a month's report there between its commit and the report taking its
// name, and knows a record as its own by the id: an id is never handed out again.
TEST_F(ShippedDbTest, SystemDatabaseShipsTheEmptyTableOfMonthReportRecords) {
    db::Database s = make(DbKind::Sys);
    EXPECT_EQ(count(s, "select count(*) from qmReportGL"), 0);
    s.exec(
        "insert into qmReportGL (ztID, report, staged) values (1, '报表_帐套1_202403.xlsx', '')");
    // Leaves out staged, which is allowed and stores Null; the insert before it gives an empty
    // text instead.
    s.exec("insert into qmReportGL (ztID, report) values (1, '报表_帐套1_202404.xlsx')");
    s.exec("delete from qmReportGL where id = 2");
    s.exec("insert into qmReportGL (ztID, report) values (2, '报表_帐套2_202404.xlsx')");
    EXPECT_EQ(count(s, "select max(id) from qmReportGL"), 3);
    EXPECT_TRUE(s.scalar("select staged from qmReportGL where id = 3").isNull());
    // A record without report is refused, although one without staged is accepted.
    EXPECT_THROW(s.exec("insert into qmReportGL (ztID, staged) values (1, 'x')"), db::Error);
    // The report name has a limited width, and 101 characters are more than it takes.
    EXPECT_THROW(
        s.exec("insert into qmReportGL (ztID, report) values (1, ?)", {std::string(101, 'a')}),
        db::Error);
}

TEST_F(ShippedDbTest, ExistingFileIsRefused) {
    db::Database d = make(DbKind::Wrk);
    d.exec("insert into kjkmGL (dm, mc) values ('1001', '库存现金')");
    // Closes the connections first, so that creation meets an existing file and not one still in
    // use. The count below goes through d again and shows that the row survived the refused
    // creation.
    db::Database::closeAll();
    EXPECT_THROW(schema::CreateDatabase(DbKind::Wrk, d.path()), db::Error);
    EXPECT_EQ(count(d, "select count(*) from kjkmGL"), 1);
}

// The shipped systems and the template data's list of them must not drift apart: account-set
// creation reads zdGL0 and the charts come from the template files.
TEST_F(ShippedDbTest, SystemsAgreeWithTheTemplateData) {
    const char* root = std::getenv("KORVEL_SOURCE_DIR");
    // The variable wins when it is set and not empty. Otherwise the source root is three folders
    // above this one, since the file lies in core/schema/tests.
    const std::filesystem::path src =
        root && *root ? std::filesystem::path(root)
                      : std::filesystem::path(__FILE__).parent_path() / "../../..";
    std::vector<tpl::AccountingSystem> systems;
    std::string error;
    ASSERT_TRUE(
        tpl::ReadSystemsFile((src / "data/templates" / tpl::kSystemsFile).string(), systems, error))
        << error;
    db::Database d = make(DbKind::Frm);
    auto rs = d.query("select * from zdGL0 order by xh, zdbh");
    // Equal counts, together with finding each number below, show that neither side has a system
    // the other lacks.
    ASSERT_EQ(rs->RecordCount(), int(systems.size()));
    for (const auto& s : systems) {
        // Adds the system's number to each failure message in this round of the loop.
        SCOPED_TRACE(s.zdbh);
        // Locate moves to the matching row, so the order of the file does not matter. On a miss
        // the test ends, because the reads below would compare some other row.
        ASSERT_TRUE(rs->Locate("zdbh", {s.zdbh}));
        EXPECT_EQ(rs->AsString("xh"), s.xh);
        EXPECT_EQ(rs->AsString("mc"), s.mc);
        EXPECT_EQ(rs->FieldByName("zdLX").AsInteger(), s.zdLX);
        EXPECT_EQ(rs->AsString("kjgs"), s.kjgs);
        EXPECT_EQ(rs->AsString("bbXls"), s.bbXls);
        EXPECT_EQ(rs->AsString("bz"), s.bz);
    }
}

// Blanks at the ends and letter case do not count: " Secret1 " is hashed so that both "secret1"
// and "SECRET1  " match it. Two hashes of one password differ, so a check has to go through
// VerifyOperatorPassword and cannot compare stored texts.
TEST(OperatorPasswords, HashedTrimmedAndWithoutCase) {
    const std::string hash = schema::HashOperatorPassword(" Secret1 ");
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_LE(hash.size(), 128u);                              // fits urGL.mm
    EXPECT_NE(hash, schema::HashOperatorPassword("secret1"));  // salted
    EXPECT_TRUE(schema::VerifyOperatorPassword(hash, "secret1"));
    EXPECT_TRUE(schema::VerifyOperatorPassword(hash, "SECRET1  "));
    EXPECT_FALSE(schema::VerifyOperatorPassword(hash, "secret2"));
    // A value that is no hash (an old plain password, an empty column) never matches.
    EXPECT_FALSE(schema::VerifyOperatorPassword("secret1", "secret1"));
    EXPECT_FALSE(schema::VerifyOperatorPassword("", ""));
}
