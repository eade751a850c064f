// Statements borrowed from a connection's cache, and what a failure tells about itself:
// the statement as it ran, the routine that called, one line in the log.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/base/Log.h"
#include "platform/db/Internal.h"
#include "testsupport/DbFixtures.h"

using db::Database;
using db::detail::Conn;
using db::detail::Stmt;

namespace {

class StatementTest : public TempDbTest {
protected:
    Database d;
    void SetUp() override {
        TempDbTest::SetUp();
        d = create("cw1.mdb");
        d.exec(
            "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, x INTEGER UNIQUE, "
            "name TEXT(4))");
        for (int i = 1; i <= 10; ++i) d.exec("INSERT INTO t (x) VALUES (?)", {i});
    }
    Conn& conn() { return db::detail::acquire(d.path()); }
};

int64_t stepInt(sqlite3_stmt* st) {
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW) << sqlite3_errmsg(sqlite3_db_handle(st));
    return sqlite3_column_int64(st, 0);
}

}  // namespace

TEST_F(StatementTest, AHeldStatementSurvivesFiveHundredOtherPreparesAndStillSteps) {
    Stmt held = conn().prepare("SELECT x FROM t ORDER BY x");
    EXPECT_EQ(stepInt(held), 1);
    for (int i = 0; i < 500; ++i) {
        // Each text is new to the cache, so the cache must make room while `held` is out.
        Stmt other = conn().prepare("SELECT x + " + std::to_string(i) + " FROM t WHERE x = 1");
        EXPECT_EQ(stepInt(other), 1 + i);
        if (i % 50 == 0) {
            EXPECT_EQ(d.scalar("SELECT count(*) FROM t").asInteger(), 10);
        }
    }
    EXPECT_LE(conn().statements.size(), Conn::StatementCacheSize);
    for (int x = 2; x <= 10; ++x) EXPECT_EQ(stepInt(held), x);
    EXPECT_EQ(sqlite3_step(held), SQLITE_DONE);
}

TEST_F(StatementTest, TheSameTextWhileItIsHeldGetsAStatementOfItsOwn) {
    const std::string sql = "SELECT x FROM t WHERE x >= ? ORDER BY x";
    Stmt first = conn().prepare(sql);
    sqlite3_stmt* cached = first;
    first.bind(1, 3);
    EXPECT_EQ(stepInt(first), 3);
    {
        Stmt second = conn().prepare(sql);
        EXPECT_NE(second.get(), cached);
        second.bind(1, 7);
        EXPECT_EQ(stepInt(second), 7);
        EXPECT_EQ(stepInt(first), 4);  // the first cursor was not reset under its holder
    }
    first.release();
    // Given back, the cached statement serves the next prepare, reset and without values.
    Stmt again = conn().prepare(sql);
    EXPECT_EQ(again.get(), cached);
    EXPECT_EQ(sqlite3_step(again), SQLITE_DONE);  // x >= null matches nothing
}

TEST_F(StatementTest, AMovedStatementIsGivenBackOnce) {
    const std::string sql = "SELECT count(*) FROM t";
    sqlite3_stmt* handle = nullptr;
    {
        Stmt a = conn().prepare(sql);
        handle = a;
        Stmt b = std::move(a);
        EXPECT_EQ(a.get(), nullptr);
        Stmt c = conn().prepare(sql);  // b still holds the cached one
        EXPECT_NE(c.get(), handle);
        c = std::move(b);  // c's own statement ends; the cached one moves on
        EXPECT_EQ(c.get(), handle);
        EXPECT_EQ(stepInt(c), 10);
    }
    Stmt d2 = conn().prepare(sql);
    EXPECT_EQ(d2.get(), handle);
}

// ----- Failures ---------------------------------------------------------------------------

namespace {

std::vector<std::string> logLines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class FailureTest : public StatementTest {
protected:
    std::string log = file(LogFileName);
    void SetUp() override {
        StatementTest::SetUp();
        InstallLogFile(log);
    }
    void TearDown() override {
        InstallLogFile("");
        StatementTest::TearDown();
    }
};

// Routines of a caller, whose names the errors must carry.
void insertTwice(const Database& d) {
    d.exec("INSERT INTO t (x, name) VALUES (?, ?)", {11, "a'b"});
    d.exec("INSERT INTO t (x, name) VALUES (?, ?)", {11, "a'b"});
}
void readAMissingColumn(const Database& d) { d.query("SELECT nothere FROM t"); }
void askAMissingFile(const std::string& path) { Database(path).tableExists("t"); }
void widenAName(const Database& d) {
    d.exec("UPDATE t SET name = ? WHERE x = ?", {"abcd", 1});
    d.exec("UPDATE t SET name = name || ? WHERE x = ?", {"e", 1});
}
void changeACode(const Database& d) {
    auto rs = d.query("SELECT id, x FROM t WHERE x = ?", {1});
    rs->Edit();
    rs->FieldByName("x") = 2;
    rs->Post();
}
void readAStoredQueryWrongly(const Database& d) {
    d.setStoredQuery("big", "", "SELECT x FROM t WHERE x > 5");
    d.scalar("SELECT sum(y) FROM big");
}

}  // namespace

TEST_F(FailureTest, AnErrorNamesTheStatementAsItRanAndTheCallingRoutine) {
    struct Case {
        const char* routine;
        std::function<void()> run;
        std::string what, statement;
    } cases[] = {
        {"insertTwice", [&] { insertTwice(d); }, "UNIQUE constraint failed: t.x",
         "INSERT INTO t (x, name) VALUES (11, 'a''b')"},
        // Through two entry points (query, then the record set's Open): the caller of the
        // outer one.
        {"readAMissingColumn", [&] { readAMissingColumn(d); }, "no such column: nothere",
         "SELECT nothere FROM t"},
        {"askAMissingFile", [&] { askAMissingFile(file("none.mdb")); },
         "Could not find file '" + file("none.mdb") + "'.", ""},
        {"widenAName", [&] { widenAName(d); }, "CHECK constraint failed: name TEXT(4)",
         "UPDATE t SET name = name || 'e' WHERE x = 1"},
        // A record set's write: the statement the layer made for it.
        {"changeACode", [&] { changeACode(d); }, "UNIQUE constraint failed: t.x",
         "UPDATE [t] SET [x]=2 WHERE [id]=1"},
        {"readAStoredQueryWrongly", [&] { readAStoredQueryWrongly(d); }, "no such column: y",
         "WITH [big] AS (SELECT x FROM t WHERE x > 5) SELECT sum(y) FROM big"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.routine << " did not fail";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.what(), c.what) << c.routine;
            EXPECT_EQ(e.routine(), c.routine);
            EXPECT_EQ(e.statement(), c.statement) << c.routine;
        }
    }
    // One line each on korvel.db, with the routine and the statement.
    const auto lines = logLines(log);
    ASSERT_EQ(lines.size(), std::size(cases)) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_NE(lines[i].find(" warning korvel.db: " + std::string(c.routine) + ": " + c.what),
                  std::string::npos)
            << lines[i];
        if (!c.statement.empty()) {
            EXPECT_NE(lines[i].find("; statement: " + c.statement), std::string::npos) << lines[i];
        }
    }
}

TEST_F(FailureTest, AFailureTheLayerMeetsItselfIsNotLogged) {
    // Jet let a select list use an earlier alias; the layer's first prepare fails and the
    // layer prepares the statement again in SQLite's form.
    EXPECT_EQ(d.scalar("SELECT sum(x) AS s, s * 2 AS d FROM t").asInteger(), 55);
    auto rs = d.query("SELECT sum(x) AS total, total + 1 AS more FROM t");
    EXPECT_EQ(rs->FieldByName("more").AsInteger(), 56);
    EXPECT_TRUE(logLines(log).empty()) << ::testing::PrintToString(logLines(log));
}

TEST_F(FailureTest, AFailedStatementInsideATransactionLeavesTheTransactionToTheCaller) {
    // The helper that raises keeps the connection's view of the transaction right: the
    // statement failed, the transaction goes on and commits what came before.
    db::Transaction tx(d);
    d.exec("INSERT INTO t (x) VALUES (20)");
    EXPECT_THROW(d.exec("INSERT INTO t (x) VALUES (20)"), db::Error);
    EXPECT_TRUE(d.inTransaction());
    tx.commit();
    EXPECT_EQ(d.scalar("SELECT count(*) FROM t WHERE x = 20").asInteger(), 1);
    EXPECT_EQ(logLines(log).size(), 1u);
}
