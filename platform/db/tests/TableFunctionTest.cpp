// Table-valued functions: rows computed by code, read like a table with arguments, on every
// connection; keys handed to the computation, a declared order that spares the sort, a
// stored query standing on one, errors that name the function; a record set that takes the
// rows of a statement that only reads them without the statement, and is the same set after.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Internal.h"
#include "platform/db/RecordSet.h"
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

// Every column's name and kind, and every row's cells with their types, in order.
void expectSameSet(db::RecordSet& a, db::RecordSet& b, const std::string& what) {
    ASSERT_EQ(a.FieldNames(), b.FieldNames()) << what;
    for (int i = 0; i < a.FieldCount(); ++i) EXPECT_EQ(a.Kind(i), b.Kind(i)) << what << " " << i;
    ASSERT_EQ(a.RecordCount(), b.RecordCount()) << what;
    a.First();
    b.First();
    for (int row = 1; !a.Eof(); ++row, a.Next(), b.Next())
        for (int i = 0; i < a.FieldCount(); ++i)
            EXPECT_EQ(a.Fields(i).value(), b.Fields(i).value())
                << what << " row " << row << " " << a.FieldNames()[size_t(i)];
}

class DirectReadingTest : public TableFunctionTest {
protected:
    void SetUp() override {
        TableFunctionTest::SetUp();
        d.setStoredQuery("Squares", "lo Integer, hi Integer",
                         "SELECT n, square, name FROM korvel_test_squares(:lo, :hi)");
        d.setStoredQuery("SquaresInOrder", "lo Integer, hi Integer",
                         "SELECT n, name AS label FROM korvel_test_squares(:lo, :hi) AS s "
                         "ORDER BY n");
        d.setStoredQuery("NamedSquares", "lo Integer, hi Integer",
                         "SELECT s.n, t.name FROM korvel_test_squares(:lo, :hi) AS s "
                         "JOIN t ON t.n = s.n");
    }
    // Whether the record set would take the statement's rows without it.
    bool readsDirectly(const std::string& sql, const db::Params& params) {
        db::detail::Conn& c = db::detail::acquire(d.path());
        auto ex = c.expand(sql);
        db::detail::Stmt st = c.prepareExpanded(*ex);
        c.bind(st, *ex, params);
        return db::detail::directRows(c, *ex, params, st).has_value();
    }
};

TEST_F(DirectReadingTest, OnlyAStatementThatReadsTheRowsAsTheyAreSkipsTheStatement) {
    struct Case {
        const char* sql;
        db::Params params;
        bool direct;
        Lines n;                // by hand; empty with Fails
        const char* reference;  // the same rows through SQLite, for a direct one
        bool fails = false;
    };
    const Case cases[] = {
        {"select * from Squares",
         {"2", "5"},
         true,
         {"2", "3", "4", "5"},
         "select * from Squares where 1 = 1"},
        {"select name, n from Squares",
         {2, 4},
         true,
         {"2", "3", "4"},
         "select name, n from Squares where 1 = 1"},
        {"SELECT * FROM SquaresInOrder",
         {1, 3},
         true,
         {"1", "2", "3"},
         "select * from SquaresInOrder where 1 = 1"},
        // Ordered as the function gives them, also through an alias of the column.
        {"select * from Squares order by n",
         {3, 5},
         true,
         {"3", "4", "5"},
         "select * from Squares where 1 = 1 order by n"},
        {"SELECT n AS k, square FROM korvel_test_squares(?, ?) AS s ORDER BY k",
         {1, 3},
         true,
         {},
         "SELECT n AS k, square FROM korvel_test_squares(?, ?) AS s WHERE 1 = 1 ORDER BY k"},
        {"select n, name from korvel_test_kept_squares(?, ?);",
         {5, 7},
         true,
         {"5", "6", "7"},
         "select n, name from korvel_test_kept_squares(?, ?) where 1 = 1"},
        {"select * from Squares where n > 3", {2, 5}, false, {"4", "5"}, nullptr},
        {"select * from Squares order by square desc", {1, 3}, false, {"3", "2", "1"}, nullptr},
        {"select * from Squares order by name", {1, 2}, false, {"1", "2"}, nullptr},
        {"select n from Squares group by n", {1, 2}, false, {"1", "2"}, nullptr},
        {"select distinct n from Squares", {1, 2}, false, {"1", "2"}, nullptr},
        {"select * from NamedSquares", {5, 8}, false, {"5", "6"}, nullptr},
        {"select a.n from Squares as a join t on t.n = a.n + 4",
         {1, 3},
         false,
         {"1", "2"},
         nullptr},
        {"select * from Squares limit 1", {1, 3}, false, {"1"}, nullptr},
        {"select * from korvel_test_squares(2, 3)", {}, false, {"2", "3"}, nullptr},
        {"select n * 2 as n from Squares", {1, 2}, false, {"2", "4"}, nullptr},
        // A missing argument is Null to SQLite, as before: here a range that fails.
        {"select * from Squares", {"2"}, false, {}, nullptr, true},
        {"select * from korvel_test_squares(?, ?)", {1}, false, {}, nullptr, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readsDirectly(c.sql, c.params), c.direct) << c.sql;
        if (c.fails) {
            EXPECT_THROW(d.query(c.sql, c.params), db::Error) << c.sql;
            continue;
        }
        if (!c.n.empty()) {
            EXPECT_EQ(column(c.sql, c.params, "n"), c.n) << c.sql;
        }
        if (!c.reference) continue;
        auto direct = d.query(c.sql, c.params);
        auto reference = d.query(c.reference, c.params);
        expectSameSet(*direct, *reference, c.sql);
    }
}

TEST_F(DirectReadingTest, ValuesKeepTheirTypesAndAFailureNamesTheFunction) {
    struct TypedRows : db::ComputedRows {
        size_t size() const override { return 2; }
        void cell(size_t row, int column, db::Cell& out) const override {
            switch (column) {
                case 0:
                    return out.integer(int64_t(row) - 3000000000LL);
                case 1:
                    return row ? out.real(0.1 + 0.2) : out.real(std::nan(""));
                case 2:
                    return row ? out.text("a text longer than fourteen bytes, 长文本")
                               : out.text("");
                default:
                    return row ? out.value(db::Value(2.5)) : out.null();
            }
        }
    };
    db::TableFunction f;
    f.name = "korvel_test_typed";
    f.columns = {"i", "r", "t", "v"};
    f.arguments = {"fail"};
    f.compute = [](db::Reader&, const db::Params& args, const db::TableFunction::Keys&) {
        if (args[0].asInteger()) throw std::runtime_error("asked to fail");
        return std::make_unique<TypedRows>();
    };
    db::registerTableFunction(f);
    d.setStoredQuery("Typed", "fail Integer", "SELECT i, r, t, v FROM korvel_test_typed(:fail)");
    ASSERT_TRUE(readsDirectly("select * from Typed", {0}));
    auto direct = d.query("select * from Typed", {0});
    auto reference = d.query("select * from Typed where 1 = 1", {0});
    expectSameSet(*direct, *reference, "typed");
    // A NaN is no value in SQLite: Null both ways.
    direct->First();
    EXPECT_TRUE(direct->Fields(1).IsNull());
    EXPECT_EQ(direct->Fields(2).value(), db::Value(""));
    for (const char* sql : {"select * from Typed", "select * from Typed where 1 = 1"}) {
        try {
            d.query(sql, {1});
            ADD_FAILURE() << sql << ": no error";
        } catch (const db::Error& e) {
            EXPECT_NE(std::string(e.what()).find("korvel_test_typed: asked to fail"),
                      std::string::npos)
                << sql << ": " << e.what();
            // The statement as it ran, its value in place.
            EXPECT_NE(e.statement().find("korvel_test_typed(1)"), std::string::npos)
                << e.statement();
        }
    }
}

// What a user of the record set sees through filter, sort, locate, bookmarks, an edit and
// requeries, one line per step.
Lines transcript(db::Database& d, const std::string& sql) {
    Lines out;
    auto rs = d.query(sql, {1, 6});
    auto visible = [&] {
        std::string s;
        for (rs->First(); !rs->Eof(); rs->Next()) s += rs->AsString("n") + " ";
        return s;
    };
    auto step = [&](const std::string& what, const std::function<std::string()>& body) {
        try {
            out.push_back(what + ": " + body());
        } catch (const db::Error& e) {
            out.push_back(what + " failed: " + e.what());
        }
    };
    step("all", visible);
    step("filter", [&] {
        rs->SetFilter("square > 4 and name like '名%'");
        rs->SetFiltered(true);
        return visible();
    });
    step("sort", [&] {
        rs->SetSort("square desc");
        return visible();
    });
    step("locate", [&] {
        const bool found = rs->Locate("name", {"名4"});
        return std::to_string(found) + " at " + std::to_string(rs->RecNo());
    });
    step("bookmark", [&] {
        const db::RecordSet::Bookmark b = rs->GetBookmark();
        rs->First();
        const bool back = rs->GotoBookmark(b);
        return std::to_string(back) + " at " + rs->AsString("n");
    });
    step("edit", [&] {
        rs->Edit();
        rs->FieldByName("name") = db::Value("改");
        rs->Post();
        return rs->AsString("name");
    });
    if (rs->state() != db::RecordSet::State::Browse) rs->Cancel();
    step("requery", [&] {
        rs->Requery();
        return visible() + rs->Filter() + " / " + rs->Sort();
    });
    step("requery after a change", [&] {
        d.exec("update t set name = '名变' where n = 5");
        rs->Requery();
        rs->Locate("n", {5});
        return rs->AsString("name");
    });
    step("no filter", [&] {
        rs->SetFiltered(false);
        rs->SetSort("");
        return visible();
    });
    return out;
}

TEST_F(DirectReadingTest, ASetReadDirectlyBehavesAsOneReadThroughTheStatement) {
    d.setStoredQuery("KeptSquares", "lo Integer, hi Integer",
                     "SELECT n, square, name FROM korvel_test_kept_squares(:lo, :hi)");
    ASSERT_TRUE(readsDirectly("select * from KeptSquares", {1, 6}));
    const Lines direct = transcript(d, "select * from KeptSquares");
    d.exec("update t set name = '名5' where n = 5");
    const Lines reference = transcript(d, "select * from KeptSquares where 1 = 1");
    EXPECT_EQ(direct, reference);
    // By hand: squares above 4 are of 3 to 6, the largest first.
    ASSERT_GE(direct.size(), 3u);
    EXPECT_EQ(direct[0], "all: 1 2 3 4 5 6 ");
    EXPECT_EQ(direct[1], "filter: 3 4 5 6 ");
    EXPECT_EQ(direct[2], "sort: 6 5 4 3 ");
    const Lines tail(direct.begin() + 3, direct.end());
    EXPECT_EQ(tail, (Lines{"locate: 1 at 3", "bookmark: 1 at 4", tail[2],
                           "requery: 6 5 4 3 square > 4 and name like '名%' / square desc",
                           "requery after a change: 名变", "no filter: 1 2 3 4 5 6 "}))
        << tail[2];
}

}  // namespace
