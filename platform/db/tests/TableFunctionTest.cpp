// Table-valued functions: rows computed by code, read like a table with arguments, on every
// connection; keys handed to the computation, a declared order that spares the sort, a
// stored query standing on one, errors that name the function.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/TableFunction.h"
#include "testsupport/DbFixtures.h"

namespace {

// What the test function's computations were asked, in order.
std::vector<std::string> calls;

struct SquareRows : db::ComputedRows {
    std::vector<std::pair<int64_t, std::string>> rows;
    size_t size() const override { return rows.size(); }
    void cell(size_t row, int column, db::Cell& out) const override {
        const auto& [n, name] = rows[row];
        if (column == 0) return out.integer(n);
        if (column == 1) return out.integer(n * n);
        return name.empty() ? out.null() : out.text(name);
    }
};

// korvel_test_squares(lo, hi): n, its square and the name table t gives it, for n from lo
// to hi, in order of n; an equality on n is handed over. hi below lo fails.
// korvel_test_kept_squares: the same, its results kept while the data stays as it was.
void registerSquares(bool keep) {
    db::TableFunction f;
    f.name = keep ? "korvel_test_kept_squares" : "korvel_test_squares";
    f.keep = keep;
    f.columns = {"n", "square", "name"};
    f.arguments = {"lo", "hi"};
    f.keys = {0};
    f.order = {0};
    f.compute = [](db::Reader& reader, const db::Params& args,
                   const db::TableFunction::Keys& keys) {
        calls.push_back(args[0].asString() + ".." + args[1].asString() +
                        (keys[0] ? " n=" + keys[0]->asString() : ""));
        if (args[1].asInteger() < args[0].asInteger()) throw db::Error("the range is empty");
        auto out = std::make_unique<SquareRows>();
        db::Statement st = reader.prepare("SELECT name FROM t WHERE n = ?1");
        for (int64_t n = args[0].asInteger(); n <= args[1].asInteger(); ++n) {
            if (keys[0] && keys[0]->asInteger() != n) continue;
            st.bind(1, db::Value(n));
            out->rows.push_back({n, st.step() ? std::string(st.text(0)) : std::string()});
        }
        return out;
    };
    db::registerTableFunction(f);
}

class TableFunctionTest : public TempDbTest {
protected:
    db::Database d;
    void SetUp() override {
        static const bool once = (registerSquares(false), registerSquares(true), true);
        (void)once;
        calls.clear();
        d = create("cw1.mdb");
        d.exec("CREATE TABLE t (n INTEGER PRIMARY KEY, name TEXT)");
        for (int i = 1; i <= 6; ++i)
            d.exec("INSERT INTO t VALUES (?, ?)", {i, "名" + std::to_string(i)});
    }
    std::vector<std::string> column(const std::string& sql, const db::Params& params,
                                    const std::string& name) {
        std::vector<std::string> out;
        auto rs = d.query(sql, params);
        for (rs->First(); !rs->Eof(); rs->Next()) out.push_back(rs->AsString(name));
        return out;
    }
    std::string plan(const std::string& sql) {
        std::string out;
        auto rs = d.query("EXPLAIN QUERY PLAN " + sql);
        for (rs->First(); !rs->Eof(); rs->Next()) out += rs->AsString("detail") + "; ";
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TableFunctionTest, ReadsLikeATableWithArguments) {
    struct Case {
        const char* sql;
        db::Params params;
        const char* column;
        Lines expected;
        Lines computed;
    };
    const Case cases[] = {
        {"select * from korvel_test_squares(2, 4)", {}, "square", {"4", "9", "16"}, {"2..4"}},
        {"select * from korvel_test_squares(?, ?)", {1, 2}, "name", {"名1", "名2"}, {"1..2"}},
        // A key the statement asks for is handed to the computation.
        {"select * from korvel_test_squares(1, 6) where n = 5", {}, "square", {"25"}, {"1..6 n=5"}},
        // Terms of an OR are planned apart: each hands its key over.
        {"select * from korvel_test_squares(1, 6) where n = 2 or n = 3",
         {},
         "n",
         {"2", "3"},
         {"1..6 n=2", "1..6 n=3"}},
        // An OR on another column is planned apart without the arguments, which no plan
        // may lack: one computation, SQLite filters.
        {"select * from korvel_test_squares(1, 6) where square = 4 or name = '名3'",
         {},
         "n",
         {"2", "3"},
         {"1..6"}},
        // A key that must equal Null matches nothing and computes nothing.
        {"select * from korvel_test_squares(1, 6) where n = ?", {nullptr}, "n", {}, {}},
        // Rows of 7 and 8 have no name in t: Null, read in the same statement.
        {"select * from korvel_test_squares(6, 8) where name is null",
         {},
         "n",
         {"7", "8"},
         {"6..8"}},
        // In a join, each key is computed once however many rows ask for it.
        {"select s.square from (select 3 as k union all select 3 union all select 5) as j "
         "join korvel_test_squares(1, 6) as s on s.n = j.k order by j.k",
         {},
         "square",
         {"9", "9", "25"},
         {"1..6 n=3", "1..6 n=5"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(column(c.sql, c.params, c.column), c.expected) << c.sql;
        EXPECT_EQ(calls, c.computed) << c.sql;
    }
}

TEST_F(TableFunctionTest, TheDeclaredOrderSparesTheSort) {
    const std::string sql = "select * from korvel_test_squares(1, 6) order by n";
    EXPECT_EQ(plan(sql).find("TEMP B-TREE"), std::string::npos) << plan(sql);
    EXPECT_EQ(column(sql, {}, "n"), (Lines{"1", "2", "3", "4", "5", "6"}));
    // Any other order is SQLite's to make.
    const std::string byName = "select * from korvel_test_squares(1, 3) order by square desc";
    EXPECT_NE(plan(byName).find("TEMP B-TREE"), std::string::npos) << plan(byName);
    EXPECT_EQ(column(byName, {}, "n"), (Lines{"3", "2", "1"}));
}

TEST_F(TableFunctionTest, AStoredQueryStandsOnAFunction) {
    d.setStoredQuery("Squares", "lo Integer, hi Integer",
                     "SELECT n, square FROM korvel_test_squares(:lo, :hi) ORDER BY n");
    d.setStoredQuery("BigSquares", "lo Integer, hi Integer",
                     "SELECT * FROM Squares WHERE square > 10");
    EXPECT_EQ(column("select * from BigSquares", {"2", "5"}, "square"), (Lines{"16", "25"}));
    EXPECT_EQ(d.columnNames("Squares"), (std::vector<std::string>{"n", "square"}));
}

TEST_F(TableFunctionTest, FailuresNameTheFunction) {
    try {
        d.query("select * from korvel_test_squares(5, 1)");
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_NE(std::string(e.what()).find("korvel_test_squares: the range is empty"),
                  std::string::npos)
            << e.what();
    }
    // A call without its arguments finds no way to run.
    EXPECT_THROW(d.query("select * from korvel_test_squares(1)"), db::Error);
    EXPECT_THROW(d.query("select * from korvel_test_squares"), db::Error);
    EXPECT_THROW(d.exec("delete from korvel_test_squares where n = 1"), db::Error);
}

TEST_F(TableFunctionTest, KeptResultsLastWhileTheDataStaysAsItWas) {
    const std::string sql = "select * from korvel_test_kept_squares(?, ?)";
    auto names = [&](const db::Params& p) { return column(sql, p, "name"); };
    // Computations while Change runs and the statement is read once more after it.
    auto computations = [&](const std::function<void()>& change) {
        names({1, 2});
        calls.clear();
        change();
        names({1, 2});
        return calls.size();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        size_t computations;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, 0},
        {"a read of its own", [&] { d.scalar("select count(*) from t"); }, 0},
        {"other arguments between (computed once)",
         [&] {
             names({2, 3});
         },
         1},
        // Its commit moves the file's data version: counted as a change, to be safe.
        {"a write that changed no row", [&] { d.exec("update t set name = 'x' where n = 9"); }, 1},
        {"a row changed", [&] { d.exec("update t set name = '新' where n = 1"); }, 1},
        {"a row changed in a transaction rolled back (read inside and after)",
         [&] {
             db::Transaction tx(d);
             d.exec("update t set name = '半' where n = 2");
             EXPECT_EQ(names({1, 2}).back(), "半");
             EXPECT_EQ(names({1, 2}).back(), "半");
         },
         2},
        {"a savepoint rolled back (read inside and after)",
         [&] {
             db::Transaction outer(d);
             {
                 db::Transaction inner(d);
                 d.exec("update t set name = '内' where n = 2");
                 EXPECT_EQ(names({1, 2}).back(), "内");
             }
             outer.commit();
         },
         2},
        {"another connection committed",
         [&] {
             sqlite3* raw = nullptr;
             ASSERT_EQ(sqlite3_open(d.path().c_str(), &raw), SQLITE_OK);
             sqlite3_exec(raw, "update t set name = '外' where n = 1", nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         },
         1},
    };
    for (const Case& c : cases) EXPECT_EQ(computations(c.change), c.computations) << c.what;
    // What is read is what the table holds.
    EXPECT_EQ(names({1, 2}), (Lines{"外", "名2"}));
    d.exec("delete from t");
    EXPECT_EQ(names({1, 2}), (Lines{"", ""}));
}

TEST_F(TableFunctionTest, AFunctionRegisteredLaterIsKnownOnOpenConnections) {
    db::TableFunction f;
    f.name = "korvel_test_later";
    f.columns = {"x"};
    f.compute = [](db::Reader&, const db::Params&, const db::TableFunction::Keys&) {
        auto out = std::make_unique<SquareRows>();
        out->rows.push_back({7, ""});
        return out;
    };
    ASSERT_TRUE(db::Database::isOpen(d.path()));
    db::registerTableFunction(f);
    EXPECT_EQ(d.scalar("select x from korvel_test_later").asInteger(), 7);
    db::Database other(file("cw2.mdb"));
    other.open(db::OpenMode::Create);
    EXPECT_EQ(other.scalar("select count(*) from korvel_test_later").asInteger(), 1);
}

}  // namespace
