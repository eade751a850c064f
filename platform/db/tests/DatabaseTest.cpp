/*
 * Exercises db::Database against real files in a temporary folder: SQL in Jet's dialect, stored
 * queries, transactions, and the operations that copy, rename or replace a database file. Most
 * tests start from a new cw1.mdb with two empty tables, change it through one Database object and
 * read the result back with a query. Where the point is what happens behind that object's back,
 * the file is changed through the file system or a plain sqlite3 handle, and the same object is
 * then asked again. Several tests therefore depend on their order of steps: what is open, or in a
 * transaction, at the moment of a file operation decides the result.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "platform/text/Number.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RenameFlagsShim.h"

using db::Database;
using db::Params;
using db::Value;

namespace {

// The declared types matter to the tests: TEXT(10) and SMALLINT are limits that writes are checked
// against, the unique index on dm produces the duplicate error, and the default of mj is what the
// Boolean queries find.
const char* kSchema =
    "CREATE TABLE kjkmGL (id INTEGER PRIMARY KEY AUTOINCREMENT, dm TEXT(40) NOT NULL, mc TEXT(10), "
    "fx SMALLINT DEFAULT 0, mj BOOLEAN DEFAULT 1);"
    "CREATE UNIQUE INDEX kjkmGL_dm ON kjkmGL(dm);"
    "CREATE TABLE pzGL (id INTEGER PRIMARY KEY AUTOINCREMENT, year SMALLINT, month SMALLINT, kjdm "
    "TEXT(40), "
    "jfje DOUBLE DEFAULT 0, dfje DOUBLE DEFAULT 0, zy TEXT(60));";

class DatabaseTest : public TempDbTest {
protected:
    Database d;
    // gtest calls only the most derived SetUp, so the base's has to be called here, before
    // create() is used.
    void SetUp() override {
        TempDbTest::SetUp();
        d = create("cw1.mdb");
        d.exec(kSchema);
    }
    void addLine(int year, int month, const std::string& kjdm, double jf, double df) {
        d.exec("INSERT INTO pzGL (year, month, kjdm, jfje, dfje) VALUES (?, ?, ?, ?, ?)",
               {year, month, kjdm, jf, df});
    }
    // The table name is joined into the statement because an SQL parameter can stand for a value
    // but not for a table.
    int64_t count(const std::string& table) {
        return d.scalar("select count(*) from " + table).asInteger();
    }
};

}  // namespace

TEST_F(DatabaseTest, MissingFileIsAnErrorAndIsNotCreated) {
    // The constructor stands outside the EXPECT_THROW, so naming a missing file must not fail by
    // itself; the error belongs to the first use, whether that is open() or a statement that opens
    // implicitly.
    Database missing(file("nothere.mdb"));
    EXPECT_THROW(missing.open(), db::Error);
    EXPECT_THROW(missing.exec("select 1"), db::Error);
    EXPECT_FALSE(std::filesystem::exists(file("nothere.mdb")));
    // The temporary stream is destroyed at the end of this statement, which writes the text out
    // and closes the file before it is opened as a database.
    std::ofstream(file("junk.mdb")) << "this is no database, just text that is long enough to read";
    EXPECT_THROW(Database(file("junk.mdb")).open(), db::Error);
}

// The database's round gives, to the bit, what num::roundHalfEven gives: sums of amounts
// in cents and quantities, ties, values just off a tie, large and tiny values, negatives.
TEST_F(DatabaseTest, RoundAgreesWithTheDecimalRoundingToTheBit) {
    // A fixed seed repeats the same values on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int64_t> cents(-100000000, 100000000);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.125,
                                  0.135,
                                  -2.675,
                                  2.5,
                                  0.005,
                                  -0.005,
                                  0.0049,
                                  0.0051,
                                  1e-9,
                                  999999.995,
                                  1e7,
                                  1e9,
                                  1e12,
                                  123456789012.345,
                                  9.999999999995,
                                  -1e-300,
                                  0.1 + 0.2,
                                  1.0 / 3};
    for (int i = 0; i < 4000; ++i) {
        // A sum of a few amounts in cents, as the balances round them.
        double sum = 0;
        // Adds one to seven amounts (1 + i % 7). Most cents have no exact binary form, so a sum
        // can end a few bits away from the decimal it stands for, which is the input that
        // separates careful rounding from naive rounding.
        for (int k = 0; k < 1 + i % 7; ++k) sum += double(cents(rng)) / 100.0;
        values.push_back(sum);
        values.push_back(double(cents(rng)) / 10000.0 * 3.7);
        // The exponent runs from -12 to 11, so the values range from tiny fractions to about
        // 10^11.
        values.push_back(unit(rng) * std::pow(10.0, double(i % 24) - 12));
        // Balances of many millions and billions, whole cents and not.
        values.push_back(double(cents(rng)) * double(1 + i % 5000) / 100.0);
        // The quotient is a whole multiple of ten, and nextafter moves it one representable step
        // towards zero, where rounding has to bring it back.
        values.push_back(std::nextafter(double(cents(rng)) * 1000.0 / 100.0, 0.0));
        // Just off and on a tie of the second decimal.
        const double tie = (double(cents(rng)) + 0.5) / 100.0;
        // With cents 12 this is 12.5 / 100 = 0.125, an exact tie in binary too; with 13 it is
        // 0.135, which a double can only approximate.
        values.push_back(tie);
        // The nearest doubles above and below the tie, where a single bit decides the direction.
        values.push_back(std::nextafter(tie, 1e300));
        values.push_back(std::nextafter(tie, -1e300));
    }
    // 20 fixed values and 8 from each of 4000 rounds make 32020, times 9 settings of decimals:
    // 288180 comparisons. ASSERT_EQ stops at the first difference instead of printing thousands.
    for (double v : values) {
        for (int decimals : {0, 1, 2, 3, 4, 6, 8, 9, -1}) {
            const double want = num::roundHalfEven(v, decimals);
            const double got = d.scalar("select round(?, ?)", {v, decimals}).asFloat();
            // The bits are compared, not the numbers, because == takes -0.0 and 0.0 as equal and
            // would hide a lost sign.
            uint64_t a = 0, b = 0;
            std::memcpy(&a, &want, sizeof a);
            std::memcpy(&b, &got, sizeof b);
            ASSERT_EQ(a, b) << std::hexfloat << v << " to " << decimals << ": " << got
                            << " instead of " << want;
        }
    }
}

// Some expectations are easy to misread. instr(4, 'abcabc', 'b') starts at the fourth character
// but counts from the first, giving 5. int(-1.5) goes down to -2 while fix cuts to -1. In 2024 &
// '-' & 1 + 1 the sum is formed before the joining, giving "2024-2". Two literals compare with
// case unless the GBK collation is named.
TEST_F(DatabaseTest, JetFunctionsAndRoundingToEven) {
    struct Case {
        const char* expr;
        // Comparing two Values compares their variants, so the type counts as well as the number:
        // round(2.5) has to come back as the real 2.0, and an integer 2 would fail.
        Value want;
    } cases[] = {
        {"round(0.125, 2)", 0.12},
        {"round(0.135, 2)", 0.14},
        {"round(2.5)", 2.0},
        {"round(-2.675, 2)", -2.68},
        {"len('中文ab')", 4},
        {"left('中文ab', 1)", "中"},
        {"right('中文ab', 3)", "文ab"},
        {"mid('中文ab', 2, 2)", "文a"},
        {"mid('中文ab', 3)", "ab"},
        {"iif(1 > 2, 'y', 'n')", "n"},
        {"nz(null, 5)", 5},
        {"nz(null)", 0},
        {"val(' 12.5abc')", 12.5},
        {"val('abc')", 0},
        {"instr('abCD', 'cd')", 3},
        {"instr(4, 'abcabc', 'b')", 5},
        {"int(-1.5)", -2},
        {"fix(-1.5)", -1},
        {"cstr(0.1 + 0.2)", "0.3"},
        {"cstr(12)", "12"},
        {"ucase('ab中')", "AB中"},
        {"'a' & 'b'", "ab"},
        {"2024 & '-' & 1 + 1", "2024-2"},
        {"7 / 2", 3.5},
        {"7 mod 3", 1},
        {"clng(2.5)", 2},
        {"ccur(1.23456)", 1.2346},
        {"year('2024-03-05')", 2024},
        {"month('2024-03-05 10:00:00')", 3},
        {"isnull(null)", 1},
        {"len(null) is null", 1},
        {"'ABC' = 'abc'", 0},
        {"'ABC' = 'abc' collate GBK", 1},
        {"true", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.scalar(std::string("select ") + c.expr), c.want) << c.expr;
    addLine(2024, 1, "1001", 1, 0);
    addLine(2024, 1, "1001", 2, 0);
    addLine(2024, 2, "1002", 3, 0);
    // The subquery fixes the row order by id, on which first and last depend: the amounts come in
    // as 1, 2, 3.
    EXPECT_EQ(d.scalar("select first(jfje) from (select * from pzGL order by id)"), Value(1.0));
    EXPECT_EQ(d.scalar("select last(jfje) from (select * from pzGL order by id)"), Value(3.0));
}

TEST_F(DatabaseTest, TextOrdersAndComparesByGbkWithoutCase) {
    // Code-point order would put 不 (U+4E0D) first; GBK puts 啊 (B0A1) first, then 不, 吃.
    for (const char* mc : {"吃", "不", "啊", "b", "A"})
        d.exec("INSERT INTO kjkmGL (dm, mc) VALUES (?, ?)", {mc, mc});
    // The rows went in as 吃, 不, 啊, b, A, so the expected order cannot come from the order of
    // insertion.
    auto rs = d.query("select mc from kjkmGL order by mc");
    std::string got;
    for (rs->First(); !rs->Eof(); rs->Next()) got += rs->AsString("mc") + ",";
    EXPECT_EQ(got, "A,b,啊,不,吃,");
    // Computed text (no column collation) is ordered the same way.
    rs = d.query("select trim(mc) as m from kjkmGL order by m desc");
    rs->First();
    EXPECT_EQ(rs->AsString("m"), "吃");
    // Equality ignores ASCII case, as Jet did.
    EXPECT_EQ(d.scalar("select count(*) from kjkmGL where dm = 'a'").asInteger(), 1);
}

// A refused statement must leave the row as it was. 40000 does not fit the 16-bit SMALLINT, whose
// largest value is 32767; plain SQLite would store it, and the other two values as well, since it
// does not enforce declared lengths or types.
TEST_F(DatabaseTest, JetLimitsAndUniqueIndexesAreRefused) {
    d.exec("INSERT INTO kjkmGL (dm, mc, fx) VALUES ('1001', '现金', 0)");
    struct Case {
        const char* sql;
    } bad[] = {
        {"UPDATE kjkmGL SET mc = '一二三四五六七八九十一' WHERE dm = '1001'"},  // 11 > Text(10)
        {"UPDATE kjkmGL SET fx = 40000"},                                       // 16-bit
        {"INSERT INTO pzGL (year, jfje) VALUES (2024, 'abc')"},                 // no number
    };
    for (const Case& c : bad) {
        EXPECT_THROW(d.exec(c.sql), db::Error) << c.sql;
    }
    EXPECT_EQ(d.scalar("select mc from kjkmGL").asString(), "现金");
    EXPECT_EQ(d.scalar("select fx from kjkmGL").asInteger(), 0);
    // Caught by hand rather than with EXPECT_THROW because the error object is needed: callers
    // tell a duplicate from other failures by isUniqueViolation().
    try {
        d.exec("INSERT INTO kjkmGL (dm) VALUES ('1001')");
        FAIL() << "duplicate accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
}

TEST_F(DatabaseTest, DeleteFormsOfJet) {
    for (const char* dm : {"1001", "1002"}) d.exec("INSERT INTO kjkmGL (dm) VALUES (?)", {dm});
    addLine(2024, 1, "1001", 1, 0);
    addLine(2024, 1, "9999", 1, 0);  // not in the chart
    addLine(2023, 1, "9999", 1, 0);
    // The left join gives b.dm null for lines whose account is not in kjkmGL. Of the three lines
    // only the 9999 of 2024 meets both conditions; the 9999 of 2023 is kept by the year, and 1001
    // by its match. Rows are deleted from pzGL only, the table behind a.*.
    d.exec(
        "DELETE a.* FROM pzGL AS a LEFT JOIN kjkmGL AS b ON a.kjdm=b.dm WHERE (year=2024) and "
        "(b.dm is null)");
    EXPECT_EQ(count("pzGL"), 2);
    EXPECT_EQ(d.scalar("select count(*) from pzGL where kjdm='9999'").asInteger(), 1);
    d.exec("DELETE * FROM pzGL WHERE (year=2023)");
    EXPECT_EQ(count("pzGL"), 1);
    d.exec("delete * from pzGL where true ");
    EXPECT_EQ(count("pzGL"), 0);
    // TOP 1 applies after the descending order, so 1002 is kept and not 1001. The row is read
    // without First(), so a new record set already stands on its first row.
    auto rs = d.query("SELECT TOP 1 * FROM kjkmGL ORDER BY dm DESC");
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->AsString("dm"), "1002");
}

// Three stored queries build on each other: JDY_YM_Top reads JD_YM, which reads _1km1y_pzGL, which
// reads pzGL. They refer to each other in different letter case, so names must be matched without
// case at each level of the expansion.
TEST_F(DatabaseTest, StoredQueriesExpandWithParametersInDeclaredOrder) {
    d.setStoredQuery(
        "_1km1y_pzGL", "myKjdm1 Text, myKjdm2 Text, myYear Integer",
        "SELECT * FROM pzGL WHERE (kjdm>=:myKjdm1) And (kjdm<=:myKjdm2) and (year=:myYear)");
    d.setStoredQuery(
        "JD_YM", "",
        "SELECT year, month, round(sum(jfje),2) AS jfjeHJ FROM _1KM1Y_PZGL GROUP BY year, month");
    d.setStoredQuery("JDY_YM_Top", "myKjdm1 Text, myKjdm2 Text, myYear Integer, myMonth Integer",
                     "SELECT * FROM jd_ym WHERE month <= :myMonth");
    addLine(2024, 1, "1001", 1.5, 0);
    addLine(2024, 2, "100101", 2.5, 0);
    addLine(2024, 3, "1002", 4, 0);
    addLine(2023, 1, "1001", 8, 0);

    // The inner query's three parameters have the same names as three of the outer one's, so they
    // are merged: four names, not seven, in the order the outermost query declares them. That
    // order is what positional values are bound by.
    auto names = d.parameters("select * from jdy_ym_top where (jfjeHJ > 0)");
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].name, "myKjdm1");
    EXPECT_EQ(names[3].name, "myMonth");

    // Of the four lines, the range 1001 to 1001z takes 1001 and 100101 but not 1002, and year 2024
    // drops the line of 2023. That leaves month 1 with 1.5 and month 2 with 2.5, both within month
    // <= 2.
    auto rs = d.query("select * from JDY_YM_TOP where (jfjeHJ > 0) order by month",
                      {"1001", "1001z", "2024", "2"});
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->AsString("jfjeHJ"), "1.5");
    rs->Next();
    EXPECT_EQ(rs->AsString("month"), "2");

    // Empty numeric parameters bind null; text that is no number is refused.
    EXPECT_EQ(d.query("select * from JDY_YM_Top", {"0", "z", "", ""})->RecordCount(), 0);
    EXPECT_THROW(d.query("select * from JDY_YM_Top", {"0", "z", "abc", "1"}), db::Error);
    // myYear is declared Integer, which in Jet is a 16-bit type, so 70000 is refused although it
    // is a number.
    EXPECT_THROW(d.query("select * from JDY_YM_Top", {"0", "z", "70000", "1"}), db::Error);

    // A stored query is listed like a table; its columns are known.
    EXPECT_TRUE(d.tableExists("jd_ym"));
    auto cols = d.columnNames("JD_YM");
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[2], "jfjeHJ");

    // Replacing an entry takes effect at once, through the expansion cache.
    d.setStoredQuery("jd_ym", "", "SELECT year, month, 0 AS jfjeHJ FROM _1km1y_pzGL");
    // JDY_YM_Top itself was not touched, only the query beneath it. With the old text three months
    // of 2024 would pass the filter (1.5, 2.5 and 4); the new one yields a constant 0, so none
    // does. A cached expansion of the outer query must therefore be dropped as well.
    EXPECT_EQ(d.query("select * from JDY_YM_Top where jfjeHJ > 0", {"0", "z", "2024", "12"})
                  ->RecordCount(),
              0);

    // A caller's own ? comes after the declared parameters.
    auto q = d.query("select * from _1km1y_pzGL where month = ?", {"0", "z", "2024", 3});
    EXPECT_EQ(q->RecordCount(), 1);

    // Two queries that name each other would expand without end, so the expansion has to notice
    // the circle and report an error.
    d.setStoredQuery("loopA", "", "select * from loopB");
    d.setStoredQuery("loopB", "", "select * from loopA");
    EXPECT_THROW(d.query("select * from loopA"), db::Error);
}

// A condition added around a stored query must not lose the ORDER BY inside it. The codes go in
// unsorted and are compared as text, which puts 100201 between 1002 and 1003.
TEST_F(DatabaseTest, StoredQueryKeepsItsOwnOrderWhenTheCallerAddsNone) {
    d.setStoredQuery("kmList", "", "SELECT dm, mc FROM kjkmGL ORDER BY dm");
    for (const char* dm : {"2001", "1002", "100201", "1003"})
        d.exec("INSERT INTO kjkmGL (dm) VALUES (?)", {dm});
    auto rs = d.query("select * from kmList where dm <> '9'");
    std::string got;
    for (rs->First(); !rs->Eof(); rs->Next()) got += rs->AsString("dm") + " ";
    EXPECT_EQ(got, "1002 100201 1003 2001 ");

    // The catalogue changed by a plain statement is seen at once, also when it was first
    // read inside a transaction that was rolled back.
    Database::close(d.path());
    {
        // The connection was closed just before, so this query is what reads the catalogue for the
        // first time, inside a transaction whose rollback must not leave an outdated catalogue
        // behind.
        db::Transaction t(d);
        EXPECT_EQ(d.query("select * from kmList")->RecordCount(), 4);
        t.rollback();
    }
    // Written with plain SQL, so setStoredQuery gets no chance to refresh what is cached. 'KMLIST'
    // finds the entry kmList because text is compared without ASCII case.
    d.exec("UPDATE StoredQueries SET sql = 'SELECT 1 AS one' WHERE name = 'KMLIST'");
    EXPECT_EQ(d.query("select * from kmList")->FieldNames().at(0), "one");
}

TEST_F(DatabaseTest, AFileReplacedOnDiskIsReadAnew) {
    d.exec("INSERT INTO kjkmGL (dm) VALUES ('old')");
    EXPECT_EQ(count("kjkmGL"), 1);
    {
        // Prepared and closed in a scope of its own, so no connection is left on other.mdb when it
        // is renamed.
        Database other = create("other.mdb");
        other.exec(kSchema);
        other.exec("INSERT INTO kjkmGL (dm) VALUES ('new1'), ('new2')");
        Database::close(other.path());
    }
    // Replaced by rename (new inode).
    std::filesystem::rename(file("other.mdb"), file("cw1.mdb"));
    // A handle opened before the rename still leads to the old inode and would go on counting one
    // row; two rows show that the path was opened again.
    EXPECT_EQ(count("kjkmGL"), 2);
    // Overwritten in place (same inode): the copy of a backup restored over the file.
    Database third = create("third.mdb");
    third.exec(kSchema);
    third.exec("INSERT INTO kjkmGL (dm) VALUES ('t1'), ('t2'), ('t3')");
    Database::close(third.path());
    // Overwriting keeps the inode, so comparing inodes alone would miss this change, and pages
    // cached from the earlier content would be wrong.
    std::filesystem::copy_file(file("third.mdb"), file("cw1.mdb"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(count("kjkmGL"), 3);
    // Removed: an error, not the old content.
    std::filesystem::remove(file("cw1.mdb"));
    // On a POSIX system an open handle can still read a removed file, so without a check of the
    // path this would return 3 instead of failing.
    EXPECT_THROW(count("kjkmGL"), db::Error);
}

TEST_F(DatabaseTest, ALinkIsFollowedAnewAndAReplacementGoesThroughIt) {
    namespace fs = std::filesystem;
    // Two files and a link to the first, written through the link.
    for (const char* name : {"a.mdb", "b.mdb"}) {
        Database x = create(name);
        x.exec(kSchema);
        x.exec("INSERT INTO kjkmGL (dm) VALUES (?)", {std::string(name)});
    }
    fs::create_symlink(file("a.mdb"), file("set.mdb"));
    const Database set(file("set.mdb"));
    // Reads through a Database object made from the given path, independently of set, and lists
    // the rows by id, which is the order of insertion.
    auto dms = [&](const std::string& path) {
        std::vector<std::string> out;
        auto rs = Database(path).query("select dm from kjkmGL order by id");
        for (rs->First(); !rs->Eof(); rs->Next()) out.push_back(rs->AsString("dm"));
        return out;
    };
    set.exec("INSERT INTO kjkmGL (dm) VALUES ('through the link')");
    EXPECT_EQ(dms(file("a.mdb")), (std::vector<std::string>{"a.mdb", "through the link"}));
    // Led elsewhere by someone else, without a word to this process: obeyed at once.
    fs::remove(file("set.mdb"));
    fs::create_symlink(file("b.mdb"), file("set.mdb"));
    // The same object now has to write to b.mdb. Had the connection to the link's earlier target
    // been kept, the row would land in a.mdb, which the size check below rules out.
    set.exec("INSERT INTO kjkmGL (dm) VALUES ('led to b')");
    EXPECT_EQ(dms(file("b.mdb")), (std::vector<std::string>{"b.mdb", "led to b"}));
    EXPECT_EQ(dms(file("a.mdb")).size(), 2u);
    // A replacement through the link: the link stays, what it leads to is replaced with
    // its permissions, and later writes land in the new file.
    {
        Database fresh = create("fresh.mdb");
        fresh.exec(kSchema);
        fresh.exec("INSERT INTO kjkmGL (dm) VALUES ('fresh')");
    }
    // Owner-only permissions are put on the old file so that the check after the replacement can
    // tell whether they carried over.
    fs::permissions(file("b.mdb"), fs::perms::owner_read | fs::perms::owner_write);
    // The first file is used up and its content takes the place of what the second path leads to.
    // A plain rename onto set.mdb would replace the link itself and leave b.mdb with its old rows.
    ASSERT_TRUE(Database::replaceFile(file("fresh.mdb"), file("set.mdb")));
    EXPECT_TRUE(fs::is_symlink(file("set.mdb")));
    EXPECT_FALSE(fs::exists(file("fresh.mdb")));
    EXPECT_EQ(fs::status(file("b.mdb")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    set.exec("INSERT INTO kjkmGL (dm) VALUES ('after')");
    EXPECT_EQ(dms(file("b.mdb")), (std::vector<std::string>{"fresh", "after"}));
    // A link made into a plain file is no link any more.
    Database::close(file("set.mdb"));
    fs::remove(file("set.mdb"));
    // copy_file follows links in its source only and creates an ordinary file here, so the next
    // write must reach set.mdb and leave a.mdb at two rows.
    fs::copy_file(file("a.mdb"), file("set.mdb"));
    set.exec("INSERT INTO kjkmGL (dm) VALUES ('own')");
    EXPECT_EQ(dms(file("set.mdb")).back(), "own");
    EXPECT_EQ(dms(file("a.mdb")).size(), 2u);
    // Refused inside a transaction on either file; nothing changes.
    {
        // The open transaction is on the target. A refusal must come before the source is moved,
        // which is why b.mdb is checked to be still there.
        db::Transaction t(set);
        EXPECT_FALSE(Database::replaceFile(file("b.mdb"), file("set.mdb")));
    }
    EXPECT_TRUE(fs::exists(file("b.mdb")));
}

// Rolling back an inner transaction undoes its own row only, and committing one merely hands its
// row to the outer transaction. Rows 1 and 3 remain, and they become final with outer.commit().
TEST_F(DatabaseTest, TransactionsNestAsSavepoints) {
    {
        db::Transaction outer(d);
        d.exec("INSERT INTO kjkmGL (dm) VALUES ('1')");
        {
            db::Transaction inner(d);
            d.exec("INSERT INTO kjkmGL (dm) VALUES ('2')");
            inner.rollback();
        }
        {
            db::Transaction inner(d);
            d.exec("INSERT INTO kjkmGL (dm) VALUES ('3')");
            inner.commit();
        }
        // Closing the connection would silently throw the pending rows away, so it is refused
        // while a transaction is open.
        EXPECT_THROW(Database::close(d.path()), db::Error);
        outer.commit();
    }
    EXPECT_FALSE(d.inTransaction());
    EXPECT_EQ(count("kjkmGL"), 2);
}

// The first half leaves a batch by an exception and expects no trace of it in either table or in
// the file's size; the second commits one and expects its rows to survive closing the connection.
TEST_F(DatabaseTest, BatchScopeIsAllOrNothingAndSharedByEveryWriter) {
    d.exec("INSERT INTO kjkmGL (dm) VALUES ('keep')");
    auto before = std::filesystem::file_size(d.path());
    try {
        db::BatchScope batch(d);
        for (int i = 0; i < 100; ++i)
            d.exec("INSERT INTO pzGL (year, kjdm) VALUES (2024, ?)", {std::to_string(i)});
        // A second object on the same file (named another way) writes inside the batch
        // without blocking.
        Database again(file("./cw1.mdb"));
        // The record set must recognise ./cw1.mdb as the file the batch is writing. On a
        // connection of its own, its insert would wait for the lock the batch holds.
        auto rs = again.query("select * from kjkmGL");
        rs->Append();
        rs->FieldByName("dm") = "fromRecordSet";
        rs->Post();
        // SQLite shows uncommitted rows to the connection that wrote them, so seeing all 100
        // proves that this third object shares the batch's connection.
        EXPECT_EQ(Database(d.path()).scalar("select count(*) from pzGL").asInteger(), 100);
        // Leaves the scope without commit(), and the destructor of the batch rolls back what both
        // writers did.
        throw std::runtime_error("import failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(count("pzGL"), 0);
    EXPECT_EQ(count("kjkmGL"), 1);
    EXPECT_EQ(std::filesystem::file_size(d.path()), before);
    {
        db::BatchScope batch(d);
        for (int i = 0; i < 10; ++i)
            d.exec("INSERT INTO pzGL (year, kjdm) VALUES (2024, ?)", {std::to_string(i)});
        batch.commit();
    }
    Database::close(d.path());
    EXPECT_EQ(count("pzGL"), 10);
}

TEST_F(DatabaseTest, ErrorInsideATransactionLeavesEarlierWorkToTheCaller) {
    db::Transaction t(d);
    d.exec("INSERT INTO kjkmGL (dm) VALUES ('1')");
    // In SQLite a violated constraint undoes the failing statement but leaves the transaction
    // open, so the first insert is still pending here and the caller decides its fate.
    EXPECT_THROW(d.exec("INSERT INTO kjkmGL (dm) VALUES ('1')"), db::Error);
    t.rollback();
    EXPECT_EQ(count("kjkmGL"), 0);
}

// The semicolon in the comment and those in the trigger's body must not end a statement, and
// neither may the END that closes the CASE be taken for the trigger's. With fx = 1 the trigger
// writes 1 and 2: two rows, sum 3.
TEST_F(DatabaseTest, ScriptsSplitIntoStatementsButNotInsideATrigger) {
    d.exec(
        "CREATE TABLE log (n INTEGER); -- a comment; with a semicolon\n"
        "CREATE TRIGGER kjkm_log AFTER INSERT ON kjkmGL BEGIN "
        "  INSERT INTO log VALUES (CASE WHEN new.fx = 1 THEN 1 ELSE 0 END); "
        "  INSERT INTO log VALUES (2); "
        "END; INSERT INTO kjkmGL (dm, fx) VALUES ('1', 1);");
    EXPECT_EQ(count("log"), 2);
    EXPECT_EQ(d.scalar("select sum(n) from log").asInteger(), 3);
}

TEST_F(DatabaseTest, FileOperationsCloseTheConnectionFirst) {
    d.exec("INSERT INTO kjkmGL (dm) VALUES ('1')");
    d.backupTo(file("live.mdb"));
    EXPECT_EQ(Database(file("live.mdb")).scalar("select count(*) from kjkmGL").asInteger(), 1);
    d.exec("INSERT INTO kjkmGL (dm) VALUES ('2')");
    d.backupTo(file("live.mdb"));  // replaces the copy, which was open
    EXPECT_EQ(Database(file("live.mdb")).scalar("select count(*) from kjkmGL").asInteger(), 2);

    // With false as the last argument an existing target is left alone and the call reports
    // failure; the same call with a free name succeeds.
    EXPECT_FALSE(Database::copyFile(d.path(), file("live.mdb"), false));
    EXPECT_TRUE(Database::copyFile(d.path(), file("copy.mdb"), false));
    {
        // Neither renaming nor removing may pull the file away from under an open transaction.
        db::Transaction t(d);
        EXPECT_FALSE(Database::renameFile(d.path(), file("moved.mdb")));
        EXPECT_FALSE(Database::removeFile(d.path()));
    }
    EXPECT_TRUE(Database::renameFile(file("copy.mdb"), file("moved.mdb")));
    EXPECT_EQ(Database(file("moved.mdb")).scalar("select count(*) from kjkmGL").asInteger(), 2);
    EXPECT_TRUE(Database::removeFile(file("moved.mdb")));
    // The query above had opened moved.mdb, so removing the file must also have dropped that
    // connection.
    EXPECT_FALSE(Database::isOpen(file("moved.mdb")));
    EXPECT_FALSE(std::filesystem::exists(file("moved.mdb")));
}

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs SQL through a handle of its own, so the content is made without Database's rewriting and
// Database is not told of the change. ASSERT_EQ needs a void function and ends only this helper on
// failure; the test itself goes on.
void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &h), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before it is freed, and the handle is closed before the result is
    // checked, so a failing statement leaves nothing open.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace

TEST_F(DatabaseTest, AnUntrustedCopyKeepsTablesAndChangesNothingOfItsSource) {
    // Another program's file with objects that would run when used: a view, a trigger and
    // a stored query of the same name as a table.
    const std::string foreign = file("foreign.mdb");
    rawExec(foreign,
            "CREATE TABLE ztGL (id INTEGER PRIMARY KEY, mc TEXT);"
            "INSERT INTO ztGL (mc) VALUES ('甲'), ('乙');"
            "CREATE INDEX ztGL_mc ON ztGL (mc);"
            "CREATE TABLE log (n INTEGER);"
            "CREATE VIEW v AS SELECT * FROM ztGL;"
            "CREATE TRIGGER t AFTER INSERT ON ztGL BEGIN INSERT INTO log VALUES (1); END;"
            "CREATE TABLE StoredQueries (name TEXT, params TEXT, sql TEXT);"
            "INSERT INTO StoredQueries VALUES ('ztGL', '', 'SELECT 99 AS mc');");
    // The source is compared byte for byte, so even a change that alters no rows, such as an
    // updated header, would be noticed.
    const std::string before = fileBytes(foreign);

    Database::copyUntrusted(foreign, file("copy.mdb"));
    EXPECT_EQ(fileBytes(foreign), before);
    EXPECT_FALSE(std::filesystem::exists(foreign + "-journal"));
    const Database copy(file("copy.mdb"));
    // Had the stored query named ztGL been carried over, it would stand in for the table and the
    // result would be 99.
    EXPECT_EQ(copy.scalar("select group_concat(mc, ',') from ztGL").asString(), "甲,乙");
    // Tables and their indexes come across; the view, the trigger and the StoredQueries table do
    // not.
    EXPECT_EQ(copy.scalar("select group_concat(type || ' ' || name, ',') from sqlite_master "
                          "order by name")
                  .asString(),
              "table ztGL,index ztGL_mc,table log");
    copy.exec("insert into ztGL (mc) values ('丙')");
    // The insert just made would have written a row here if the trigger had been copied.
    EXPECT_EQ(copy.scalar("select count(*) from log").asInteger(), 0);

    // Copying again replaces the copy, even while this process has it open.
    rawExec(foreign, "DELETE FROM ztGL WHERE mc = '乙'");
    Database::copyUntrusted(foreign, file("copy.mdb"));
    // The copy had three rows with the added 丙, and the source is down to one. A count of 1 shows
    // that the old copy was replaced as a whole and that the object already using it reads the new
    // file.
    EXPECT_EQ(copy.scalar("select count(*) from ztGL").asInteger(), 1);
}

TEST_F(DatabaseTest, AnUntrustedCopyRefusesWhatItCannotReadWholeWithoutTouchingIt) {
    // A file left in the middle of a write: its journal would have to be played back.
    const std::string live = file("live.mdb");
    rawExec(live,
            "PRAGMA page_size=1024; CREATE TABLE t (x TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO t SELECT hex(randomblob(100)) FROM n;");
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &writer), SQLITE_OK);
    // A cache of two pages cannot hold an update of 2000 rows of 200 characters, so SQLite writes
    // changed pages into the file before any commit. The file is then half changed, and the
    // journal holds the original pages.
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA cache_size=2; BEGIN; UPDATE t SET x = 'changed';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // SQLite finds a journal by the database's name with "-journal" added in the same folder, so
    // the pair is copied under its own name into a separate folder.
    std::filesystem::create_directories(dir / "crashed");
    const std::string crashed = (dir / "crashed" / "live.mdb").string();
    std::filesystem::copy_file(live, crashed);
    ASSERT_TRUE(std::filesystem::exists(live + "-journal"));
    std::filesystem::copy_file(live + "-journal", crashed + "-journal");
    // Comes after both copies, since rolling back restores the file and does away with the
    // journal.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    const std::string crashedBytes = fileBytes(crashed);
    const std::string journalBytes = fileBytes(crashed + "-journal");

    struct Case {
        const char* what;
        std::string from;
    } cases[] = {{"a hot journal", crashed},
                 {"no database", file("text.mdb")},
                 {"a folder", (dir / "crashed").string()},
                 {"missing", file("missing.mdb")}};
    std::ofstream(file("text.mdb")) << "not a database at all, just some text";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Database::copyUntrusted(c.from, file("out.mdb")), db::Error);
        // The four cases share one target name, so a partial copy left by a failure shows up in
        // the case that made it.
        EXPECT_FALSE(std::filesystem::exists(file("out.mdb")));
    }
    // Playing the journal back would rewrite the database and remove the journal, so both must
    // still hold the same bytes.
    EXPECT_EQ(fileBytes(crashed), crashedBytes);
    EXPECT_EQ(fileBytes(crashed + "-journal"), journalBytes);
}

// Ids run from 1 to 50, so deleting those above 10 leaves ten rows, and the copy must hold exactly
// these.
TEST_F(DatabaseTest, CompactIntoWritesAWholeCopy) {
    for (int i = 0; i < 50; ++i) d.exec("INSERT INTO kjkmGL (dm) VALUES (?)", {std::to_string(i)});
    d.exec("DELETE FROM kjkmGL WHERE id > 10");
    d.compactInto(file("copy.mdb"));
    EXPECT_EQ(Database(file("copy.mdb")).scalar("select count(*) from kjkmGL").asInteger(), 10);
    EXPECT_FALSE(d.lockedByOtherProcess());
    // Another program writing to the file (here a connection of its own) holds its lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(d.path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. SQLite's locks
    // work between connections, so a second handle in this process can play the other program.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM kjkmGL", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(d.lockedByOtherProcess());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(d.lockedByOtherProcess());
}

TEST_F(DatabaseTest, StatementsOfTheCallersRunAsJetRanThem) {
    for (const char* dm : {"1001", "1002"})
        d.exec("INSERT INTO kjkmGL (dm, mc) VALUES (?, ?)", {dm, std::string("名") + dm});
    addLine(2024, 1, "1001", 10, 0);
    addLine(2024, 1, "1001", 20, 0);
    addLine(2024, 2, "1002", 0, 7);
    d.setStoredQuery("Kmfz5", "myYear Integer",
                     "SELECT kjdm, sum(jfje) AS jf, sum(dfje) AS df FROM pzGL "
                     "WHERE year = :myYear GROUP BY kjdm");
    // Stored queries named inside a subquery and inside a parenthesised join.
    auto rs = d.query(
        "SELECT c.*, d.mc AS kjmc FROM (select * FROM kmfz5 ) AS c LEFT JOIN kjkmGL AS d ON "
        "c.kjdm=d.dm "
        "ORDER BY c.kjdm",
        {"2024"});
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->AsString("kjmc"), "名1001");
    rs = d.query(
        "SELECT a.*, b.mc FROM (KMFZ5 AS a LEFT JOIN kjkmGL AS b ON a.kjdm =b.dm) WHERE a.df > 0",
        {"2024"});
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->AsString("mc"), "名1002");
    // A select-list alias used by a later item, as Jet allows.
    rs = d.query(
        "select kjdm, sum(jfje) AS 借方金额, count(*) AS 记录条数, "
        "round(iif(记录条数<>0,借方金额/记录条数,0),2) as 平均 "
        "from pzGL group by kjdm order by kjdm");
    ASSERT_EQ(rs->RecordCount(), 2);
    // For 1001 the two aliases stand for 30 and 2, giving 30 / 2 = 15. SQLite does not let one
    // item of a select list refer to another's alias, so the statement has to be rewritten before
    // it runs.
    EXPECT_EQ(rs->FieldByName("平均").AsFloat(), 15);
    // Left and Len as functions, Boolean tests, TOP with an order.
    EXPECT_EQ(d.scalar("SELECT max(len([dm])) AS maxLen FROM kjkmGL").asInteger(), 4);
    // The codes 1001 and 1002 share their first three characters, so one distinct value remains.
    EXPECT_EQ(d.query("select DISTINCT left(kjdm, 3) AS k from pzGL")->RecordCount(), 1);
    // Neither insert named mj, so both rows have its default of 1: both count as true and none as
    // not true.
    EXPECT_EQ(d.query("select * from kjkmGL where mj=true")->RecordCount(), 2);
    EXPECT_EQ(d.query("select * from kjkmGL where (not mj)")->RecordCount(), 0);
    EXPECT_EQ(d.query("SELECT * FROM pzGL WHERE False")->RecordCount(), 0);
}

// The rows a statement changed are its own: the rows its triggers write are not counted,
// and a statement that changes nothing counts none after one that changed some.
TEST_F(DatabaseTest, ExecCountsTheRowsOfTheStatementsAlone) {
    // Receives two rows from the trigger for each line inserted into pzGL, so a count that
    // included trigger work would give 3 where 1 is expected.
    d.exec("CREATE TABLE sums (kjdm, n)");
    d.exec(
        "CREATE TRIGGER pzGL_sums AFTER INSERT ON pzGL BEGIN INSERT INTO sums VALUES (new.kjdm, "
        "1); INSERT INTO sums VALUES (new.kjdm, 2); END");
    struct Case {
        const char* sql;
        int64_t rows;
    };
    const Case cases[] = {
        {"INSERT INTO pzGL (year, month, kjdm) VALUES (2024, 1, '1001')", 1},
        {"INSERT INTO pzGL (year, month, kjdm) SELECT year, 2, kjdm FROM pzGL", 1},
        {"UPDATE pzGL SET zy = 'x' WHERE kjdm = 'none'", 0},
        {"SELECT count(*) FROM sums", 0},
        {"UPDATE sums SET n = 0; DELETE FROM pzGL WHERE month = 2", 5},
        {"CREATE TABLE later (a)", 0},
    };
    // The cases build on each other and must run in this order. The first two insert one line
    // each, leaving four rows in sums; the script then updates those four and deletes the one line
    // of month 2, and its statements are added up to 5.
    for (const Case& c : cases) EXPECT_EQ(d.exec(c.sql), c.rows) << c.sql;
    EXPECT_EQ(count("sums"), 4);
}

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A set being made is staged under another name and put in place without replacing a file that
// another copy of the program placed meanwhile; on a USB disk (no rename flag, no hard links)
// too, where the set used to stay staged.
TEST_F(TempDbTest, AStagedFileTakesAFreeNameAndNeverReplacesAFileOnEveryDisk) {
    struct Disk {
        const char* name;
        bool flagsRefused, linksRefused;
    };
    for (const Disk disk : {Disk{"local", false, false}, Disk{"no rename flag", true, false},
                            Disk{"USB disk", true, true}}) {
        SCOPED_TRACE(disk.name);
        const std::string staged = file("cw7.mdb.new"), target = file("cw7.mdb");
        const std::string taken = file("cw8.mdb"), stagedTaken = file("cw8.mdb.new");
        // Written anew for each disk, because a successful renameNew uses up its staged file.
        for (const auto& [path, text] : {std::pair{staged, "new 7"}, std::pair{taken, "placed 8"},
                                         std::pair{stagedTaken, "new 8"}})
            std::ofstream(path, std::ios::binary) << text;
        // The round before left its result under this name, and renameNew would then find the
        // target taken.
        std::filesystem::remove(target);
        // Held as optionals so that a refusal is set up only for the disks that need it, after the
        // files are prepared, and ends with the round.
        std::optional<RenameFlagsRefused> flags;
        std::optional<HardLinksRefused> links;
        if (disk.flagsRefused) flags.emplace();
        if (disk.linksRefused) links.emplace();

        EXPECT_TRUE(Database::renameNew(staged, target));
        EXPECT_EQ(readAll(target), "new 7");
        EXPECT_FALSE(std::filesystem::exists(staged));

        // The name is taken this time: the call must report failure and leave both files with
        // their own content, so the staged one can still be placed under another name.
        EXPECT_FALSE(Database::renameNew(stagedTaken, taken));
        EXPECT_EQ(readAll(taken), "placed 8");
        EXPECT_EQ(readAll(stagedTaken), "new 8");
        if (flags) {
            // Shows that the refusal was really met; otherwise the round could pass through the
            // ordinary rename and say nothing about the fallback.
            EXPECT_GT(flags->refusals(), 0);
        }
    }
}
