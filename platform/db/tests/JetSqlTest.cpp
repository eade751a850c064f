/*
 * Checks the SQL layer by comparing strings, without opening a database: statements in the Jet
 * dialect go through db::rewriteJet, and the SQLite text that comes back is compared whole or
 * searched for fragments. Whole statements are compared with white space normalised, table
 * definitions by the clauses added to a column. The last test covers how values and names are
 * turned into SQL text.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/db/Database.h"

namespace {

// Folds a run of white space into one space and drops trailing spaces, so a word removed by the
// rewrite may leave a gap without failing a case. Only the rewritten text passes through here; the
// expected text must already be in this form.
std::string squeeze(const std::string& s) {
    std::string out = std::regex_replace(s, std::regex("\\s+"), " ");
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

TEST(JetSql, RewritesTheJetFormsCallersWrite) {
    struct Case {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"DELETE * FROM pzGL WHERE (year=2024)", "DELETE FROM pzGL WHERE (year=2024)"},
        {"delete * from yeGL where true ", "delete from yeGL where true"},
        {"select top 1 id from pzGL where (year=1) order by id",
         "select id from pzGL where (year=1) order by id COLLATE GBK LIMIT 1"},
        {"SELECT DISTINCT TOP 20 a.dm FROM t AS a", "SELECT DISTINCT a.dm FROM t AS a LIMIT 20"},
        {"select * from (select top 1 x from t) as q",
         "select * from (select x from t LIMIT 1) as q"},
        {"select dm & ' ' & mc as s from t", "select dm || ' ' || mc as s from t"},
        {"select a/b, c mod 3 from t", "select a*1.0/b, c % 3 from t"},
        {"select mc1 + ' ' + mc from t", "select mc1 || ' ' || mc from t"},
        {"select year & '-' & month + 1 as ym from t",
         "select year || '-' || (month + 1) as ym from t"},
        {"select a + '1', -1 + b from t", "select a + '1', -1 + b from t"},
        {"select * from t where ([a.year] = 1)", "select * from t where ([a].[year] = 1)"},
        {"select * from t where mc = \"it's\"", "select * from t where mc = 'it''s'"},
        {"select * from t order by py DESC, id",
         "select * from t order by py COLLATE GBK DESC, id COLLATE GBK"},
        {"select * from t order by 1 desc", "select * from t order by 1 desc"},
        {"select * from t order by mc collate binary",
         "select * from t order by mc collate binary"},
        {"select '&/ top 1' as x from t", "select '&/ top 1' as x from t"},
        {"select sum(x) over (partition by k order by d rows unbounded preceding) from t",
         "select sum(x) over (partition by k order by d COLLATE GBK rows unbounded preceding) from "
         "t"},
    };
    for (const Case& c : cases) EXPECT_EQ(squeeze(db::rewriteJet(c.jet)), c.sqlite) << c.jet;
}

TEST(JetSql, TableDefinitionsGetJetLimitsAndTheGbkCollation) {
    std::string sql = db::rewriteJet(
        "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, mc TEXT(4) NOT NULL DEFAULT '', "
        "year SMALLINT, "
        "je DOUBLE, bz MEMO, code TEXT COLLATE NOCASE, UNIQUE(mc))");
    // The width check counts characters, as SQLite's length() does for text, and the constraint's
    // name carries the column with its declared type.
    EXPECT_NE(sql.find("mc TEXT(4) NOT NULL DEFAULT '' COLLATE GBK CONSTRAINT [mc TEXT(4)] "
                       "CHECK(length([mc])<=4)"),
              std::string::npos)
        << sql;
    EXPECT_NE(sql.find("BETWEEN -32768 AND 32767"), std::string::npos) << sql;
    EXPECT_NE(
        sql.find("CONSTRAINT [je DOUBLE] CHECK(typeof([je])<>'text' AND typeof([je])<>'blob')"),
        std::string::npos)
        << sql;
    EXPECT_NE(sql.find("bz MEMO COLLATE GBK"), std::string::npos) << sql;
    // A column that names its own collation keeps it and gets no second one.
    EXPECT_EQ(sql.find("NOCASE COLLATE GBK"), std::string::npos) << sql;
    // The automatic key gets no constraint named after it.
    EXPECT_EQ(sql.find("[id INTEGER"), std::string::npos) << sql;

    std::string add = db::rewriteJet("ALTER TABLE ztGL ADD COLUMN zdLX SMALLINT DEFAULT 0");
    EXPECT_NE(add.find("CHECK("), std::string::npos) << add;
}

TEST(JetSql, LiteralsAreQuotedNeverSpliced) {
    EXPECT_EQ(db::quote("O'Brien"), "'O''Brien'");
    // As doubles, 0.1 + 0.2 is 0.30000000000000004; the literal is expected without that rounding
    // tail.
    EXPECT_EQ(db::quote(0.1 + 0.2), "0.3");
    EXPECT_EQ(db::numberOrQuoted("2024"), "2024");
    EXPECT_EQ(db::numberOrQuoted(" -1.5 "), "-1.5");
    // This starts with a number but is not one as a whole, so it becomes a single quoted text and
    // cannot close the caller's bracket.
    EXPECT_EQ(db::numberOrQuoted("1) or (1=1"), "'1) or (1=1'");
    EXPECT_EQ(db::numberOrQuoted(""), "''");
    EXPECT_EQ(db::quoteName("a]b"), "[ab]");
}
