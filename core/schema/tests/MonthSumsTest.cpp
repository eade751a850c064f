// The month sums of the voucher lines and opening rows (pzMonthSums): which rows a line
// counts in, a Null subject apart from 0, codes that differ in case, opening rows kept in
// every month of their pair, the triggers run by a program that has none of this program's
// functions, a database made before the sums and one of an older layout; the balances read
// from the sums against those added up from the lines.
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/schema/MonthSums.h"
#include "testsupport/AccountSetFixture.h"

namespace {

// The rows of the table: month, code, subject (or "null"), lines, then the month's and the
// cumulative debit amounts as their whole millionths (Null without terms), remainder and
// terms.
Rows sumRows(const db::Database& d) {
    Rows out;
    auto rs = d.query(
        "select month, kjdm, case when fzKind = 0 then 'null' else fzdm1 end as fz, lines, "
        "jfJE_u, jfJE_r, jfJE_n, jfJE_cu, jfJE_cr, jfJE_cn from pzMonthSums "
        "order by year, month, kjdm collate binary, fzKind, fzdm1");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string row;
        for (int c = 0; c < rs->FieldCount(); ++c)
            row += (c ? "|" : "") +
                   (rs->Fields(c).IsNull() ? std::string("null") : rs->Fields(c).AsString());
        out.push_back(row);
    }
    return out;
}

// Months from First to Last of one pair whose lines were all before: no month sums, the
// cumulative ones given.
Rows laterMonths(int first, int last, const std::string& pair, const std::string& cumulative) {
    Rows out;
    for (int m = first; m <= last; ++m)
        out.push_back(std::to_string(m) + "|" + pair + "|null|0|0|" + cumulative);
    return out;
}

Rows joined(std::vector<Rows> parts) {
    Rows out;
    for (Rows& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(AccountSetTest, ALineCountsInItsMonthAndEveryMonthAfterIt) {
    struct Case {
        const char* what;
        db::Value year, month;
        Rows rows;
    };
    const std::vector<Case> cases = {
        {"a month", 2024, 10,
         joined({{"10|1001|0|1|2500000|0|1|2500000|0|1"},
                 laterMonths(11, 12, "1001|0|1", "2500000|0|1")})},
        {"December", 2024, 12, {"12|1001|0|1|2500000|0|1|2500000|0|1"}},
        // Next year's opening alone counts these, in the row of month 13.
        {"no month", 2024, db::Value(), {"13|1001|0|1|null|0|0|2500000|0|1"}},
        {"after December", 2024, 14, {"13|1001|0|1|null|0|0|2500000|0|1"}},
        // Before January: in every month's cumulative sums, in no month's own.
        {"month 0", 2024, 0, laterMonths(1, 12, "1001|0|1", "2500000|0|1")},
        {"no year", db::Value(), 5, {}},
    };
    for (const Case& c : cases) {
        d_.exec("delete from pzGL");
        d_.exec("insert into pzGL (year, month, pzh, kjdm, jfJE) values (?, ?, 1, '1001', 2.5)",
                {c.year, c.month});
        EXPECT_EQ(sumRows(d_), c.rows) << c.what;
        d_.exec("delete from pzGL");
        EXPECT_EQ(sumRows(d_), Rows{}) << c.what;
    }
}

TEST_F(AccountSetTest, SumsKeepWholeMillionthsApartFromTheRest) {
    // 0.1 + 0.2 are whole millionths however binary holds them; a third is none and adds
    // to the remainder, which goes back to exactly 0 with its last term.
    line({.month = 12, .kjdm = "1001", .jfJE = 0.1});
    line({.month = 12, .kjdm = "1001", .jfJE = 0.2});
    EXPECT_EQ(sumRows(d_), (Rows{"12|1001|0|2|300000|0|2|300000|0|2"}));
    line({.month = 12, .kjdm = "1001", .jfJE = 1.0 / 3});
    EXPECT_EQ(d_.scalar("select jfJE_u from pzMonthSums").asInteger(), 300000);
    EXPECT_EQ(d_.scalar("select jfJE_r from pzMonthSums").asFloat(), 1.0 / 3);
    EXPECT_EQ(d_.scalar("select jfJE_rn from pzMonthSums").asInteger(), 1);
    d_.exec("delete from pzGL where jfJE > 0.3");
    EXPECT_EQ(sumRows(d_), (Rows{"12|1001|0|2|300000|0|2|300000|0|2"}));
    // A Null amount is no term; the line still counts.
    line({.month = 12, .kjdm = "1001"});
    d_.exec("update pzGL set jfJE = null where jfJE = 0");
    EXPECT_EQ(sumRows(d_), (Rows{"12|1001|0|3|300000|0|2|300000|0|2"}));
}

TEST_F(AccountSetTest, ANullSubjectAndCodesThatDifferInCaseKeepRowsOfTheirOwn) {
    account("A1", "字母", 1, true, 0);
    d_.exec(
        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) values (2024, 12, 1, 'A1', "
        "null, 1)");
    line({.month = 12, .pzh = 2, .kjdm = "A1", .jfJE = 2});
    line({.month = 12, .pzh = 3, .kjdm = "a1", .jfJE = 4});
    EXPECT_EQ(sumRows(d_),
              (Rows{"12|A1|null|1|1000000|0|1|1000000|0|1", "12|A1|0|1|2000000|0|1|2000000|0|1",
                    "12|a1|0|1|4000000|0|1|4000000|0|1"}));
    // The balances take codes that differ in case as one account, named as its first
    // line is, and keep the Null subject apart.
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "12"},
                   {"kjdm", "fzdm1", "jfjeYJ", "jfjeLJ", "jeYE"}),
              (Rows{"A1|null|1|1|1", "A1|0|6|6|6"}));
    d_.exec("update pzGL set kjdm = 'a1' where pzh = 2");
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "12"}, {"kjdm", "fzdm1"}),
              (Rows{"A1|null", "a1|0"}));
    // An edit of the letter case alone moves the line between the rows.
    EXPECT_EQ(sumRows(d_).back(), "12|a1|0|2|6000000|0|2|6000000|0|2");
}

TEST_F(AccountSetTest, AProgramWithoutOurFunctionsKeepsTheSumsRight) {
    line({.month = 11, .kjdm = "1001", .jfJE = 5});
    db::Database::close(d_.path());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(d_.path().c_str(), &raw), SQLITE_OK);
    // The indexes of pzGL need a collation GBK; this one is any program's own.
    sqlite3_create_collation(
        raw, "GBK", SQLITE_UTF8, nullptr, [](void*, int la, const void* a, int lb, const void* b) {
            const int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                           la < lb ? la : lb);
            return c ? c : la - lb;
        });
    char* err = nullptr;
    const int rc = sqlite3_exec(raw,
                                "insert into pzGL (year, month, pzh, kjdm, jfJE) values "
                                "(2024, 12, 1, '1001', 0.75);"
                                "update pzGL set jfJE = 7 where jfJE = 5;"
                                "delete from pzGL where jfJE = 0.75;"
                                "insert into pzGL (year, month, pzh, kjdm, dfJE) values "
                                "(2024, 12, 2, '1001', 1.25)",
                                nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
    EXPECT_EQ(sumRows(d_),
              (Rows{"11|1001|0|1|7000000|0|1|7000000|0|1", "12|1001|0|2|0|0|1|7000000|0|2"}));
    EXPECT_EQ(d_.scalar("select dfJE_u from pzMonthSums where month = 12").asInteger(), 1250000);
}

TEST_F(AccountSetTest, ADatabaseMadeBeforeTheSumsReadsTheLinesUntilTheyAreBuilt) {
    account("1001", "库存现金", 1, true, 0);
    opening({.kjdm = "1001", .fzdm1 = 0, .ncJE = 100, .JE = 100});
    line({.month = 3, .kjdm = "1001", .jfJE = 30});
    line({.month = 7, .kjdm = "1001", .dfJE = 12.5});
    line({.month = 7, .kjdm = "1002", .fzdm1 = 4, .jfJE = 1});
    const Rows kept = sumRows(d_);
    const std::vector<std::string> cols = {"kjdm",   "fzdm1",  "jfjeYJ", "dfjeYJ",
                                           "jfjeLJ", "dfjeLJ", "jeYE"};
    const Rows balances = rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "7"}, cols);
    EXPECT_EQ(balances, (Rows{"1001|0|0|12.5|30|12.5|117.5", "1002|4|1|0|1|0|-1"}));

    schema::SuspendMonthSums(d_);
    d_.exec("drop table pzMonthSums");
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "7"}, cols), balances);
    line({.month = 8, .kjdm = "1001", .jfJE = 2});  // written with nothing to keep the sums
    schema::InstallMonthSums(d_);
    d_.exec("delete from pzGL where month = 8");
    EXPECT_EQ(sumRows(d_), kept);
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "7"}, cols), balances);
    // Installed again over sums that are kept, nothing is computed anew or lost.
    schema::InstallMonthSums(d_);
    EXPECT_EQ(sumRows(d_), kept);
}

// The opening columns of one pair: month, lines, openings, the first row's year-start
// amount, and the cumulative pre-start debit amount in whole millionths (Null without terms).
Rows openingRows(const db::Database& d) {
    Rows out;
    auto rs = d.query(
        "select month, lines, openings, ncJE_o, jfjeLJ_u from pzMonthSums where kjdm = '1001' "
        "order by month");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string row;
        for (int c = 0; c < rs->FieldCount(); ++c)
            row += (c ? "|" : "") +
                   (rs->Fields(c).IsNull() ? std::string("null") : rs->Fields(c).AsString());
        out.push_back(row);
    }
    return out;
}

TEST_F(AccountSetTest, OpeningRowsAreKeptInEveryMonthOfTheirPair) {
    account("1001", "库存现金", 1, true, 0);
    // An opening row of March: its pre-start totals count from March on, its year-start
    // figures in every month.
    opening({.month = 3, .kjdm = "1001", .ncJE = 100, .jfjeLJ = 7.5, .JE = 92.5});
    Rows want;
    for (int m = 1; m <= 12; ++m)
        want.push_back(std::to_string(m) + "|0|1|100|" + (m < 3 ? "null" : "7500000"));
    EXPECT_EQ(openingRows(d_), want);
    const std::vector<std::string> cols = {"kjdm", "ncJE", "jfjeLJ", "jeYE"};
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "2"}, cols),
              Rows{"1001|100|null|100"});
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "5"}, cols),
              Rows{"1001|100|7.5|107.5"});

    // A line in June joins the rows from June on; the rows stay when the opening row goes,
    // as far as the line reaches, and go with the line.
    line({.month = 6, .kjdm = "1001", .jfJE = 1});
    d_.exec("update yeGL set ncJE = 40");
    EXPECT_EQ(openingRows(d_).front(), "1|0|1|40|null");
    EXPECT_EQ(openingRows(d_).back(), "12|1|1|40|7500000");
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "6"}, cols),
              Rows{"1001|40|8.5|48.5"});
    d_.exec("delete from yeGL");
    EXPECT_EQ(openingRows(d_).size(), 7u);
    EXPECT_EQ(openingRows(d_).front(), "6|1|0|null|null");
    d_.exec("delete from pzGL");
    EXPECT_EQ(openingRows(d_), Rows{});

    // Two opening rows of one pair: the rows count them and keep the first one's figures;
    // the balances then read the opening rows themselves, one balance row each.
    opening({.month = 1, .kjdm = "1001", .ncJE = 10, .JE = 10});
    opening({.month = 1, .kjdm = "1001", .ncJE = 20, .JE = 20});
    EXPECT_EQ(openingRows(d_).front(), "1|0|2|10|0");
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "1"}, cols),
              (Rows{"1001|10|0|10", "1001|20|0|20"}));
    EXPECT_EQ(rows("select * from NC6", {"2024"}, {"kjdm", "JE"}), (Rows{"1001|10", "1001|20"}));
}

TEST_F(AccountSetTest, SumsOfAnOlderLayoutAreReadPastAndMadeAnewByTheUpgrade) {
    account("1001", "库存现金", 1, true, 0);
    opening({.kjdm = "1001", .ncJE = 100, .JE = 100});
    line({.month = 3, .kjdm = "1001", .jfJE = 30});
    line({.month = 7, .kjdm = "1001", .dfJE = 12.5});
    const Rows kept = sumRows(d_);
    const std::vector<std::string> cols = {"kjdm", "jfjeLJ", "dfjeLJ", "jeYE"};
    const Rows balances{"1001|30|12.5|117.5"};
    ASSERT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "7"}, cols), balances);
    EXPECT_EQ(schema::MonthSumsLayoutOf(d_), schema::MonthSumsLayout);

    struct Case {
        const char* what;
        std::vector<std::string> older;
    };
    const std::vector<Case> cases = {
        // The first layout: no opening columns and no marker; its triggers gone with it.
        {"first layout",
         {"drop trigger yeGL_month_sums_insert", "drop trigger yeGL_month_sums_delete",
          "drop trigger yeGL_month_sums_update", "drop table pzMonthSumsLayout"}},
        // A marker that names another layout, over sums that are wrong for this one.
        {"another layout", {"update pzMonthSumsLayout set version = 1"}},
    };
    for (const Case& c : cases) {
        for (const std::string& sql : c.older) d_.exec(sql);
        d_.exec("update pzMonthSums set jfJE_cu = 999");
        EXPECT_EQ(schema::MonthSumsLayoutOf(d_), 1) << c.what;
        // Read from the lines and the opening rows until the upgrade makes them anew.
        EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "7"}, cols), balances)
            << c.what;
        schema::InstallMonthSums(d_);
        EXPECT_EQ(schema::MonthSumsLayoutOf(d_), schema::MonthSumsLayout) << c.what;
        EXPECT_EQ(sumRows(d_), kept) << c.what;
        EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "7"}, cols), balances)
            << c.what;
    }
}

// Every column of every row of a statement, numbers to the last bit.
Rows exactRows(const db::Database& d, const std::string& sql, const db::Params& params) {
    Rows out;
    auto rs = d.query(sql, params);
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string row;
        for (int c = 0; c < rs->FieldCount(); ++c) {
            const db::Value& v = rs->Fields(c).value();
            char number[40];
            if (v.isNumber()) std::snprintf(number, sizeof number, "%.17g", v.asFloat());
            row += (c ? "|" : "") + (v.isNull()     ? std::string("null")
                                     : v.isNumber() ? number
                                                    : v.asString());
        }
        out.push_back(row);
    }
    return out;
}

TEST_F(AccountSetTest, BalancesFromTheSumsEqualThoseAddedUpFromTheLines) {
    account("1001", "库存现金", 1, true, 0);
    account("1002", "银行存款", 1, true, 0);
    account("2001", "短期借款", 1, true, 1);
    account("A1", "字母", 1, true, 0);
    const int64_t s = subject(1, "甲", 1);
    auto noMonth = [&](const std::string& kjdm, double jfJE, double dfJE) {
        d_.exec(
            "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE, dfJE) values (2024, null, 9, "
            "?, 0, ?, ?)",
            {kjdm, jfJE, dfJE});
    };
    struct Case {
        const char* what;
        std::function<void()> book;
    };
    const std::vector<Case> cases = {
        {"whole millionths",
         [&] {
             line({.month = 3, .kjdm = "1001", .jfJE = 0.1, .jfSL = 2});
             line({.month = 12, .kjdm = "1001", .dfJE = 0.2, .dfSL = 1.5});
             line({.month = 6, .kjdm = "2001", .fzdm1 = s, .dfJE = 7752.375});
         }},
        // Terms that are no whole millionths keep a remainder, in December, before it and
        // in the lines without a month that next year's opening alone counts.
        {"remainders",
         [&] {
             line({.month = 12, .kjdm = "1001", .jfJE = 1.0 / 3});
             line({.month = 6, .kjdm = "1001", .dfJE = 2.0 / 3, .jfSL = 1.0 / 7});
             line({.month = 12, .kjdm = "1002", .jfJE = 5e12});
             noMonth("1002", 1.0 / 3, 0);
             noMonth("2001", 0, 0.1);
         }},
        // Opening rows: one of a pair with lines, two of a pair, a pair with no lines, and
        // codes that differ in case with the opening row under the other spelling.
        {"opening rows",
         [&] {
             opening({.kjdm = "1001", .ncJE = 100, .JE = 100});
             line({.month = 2, .kjdm = "1001", .dfJE = 30});
             opening({.month = 3, .kjdm = "2001", .fzdm1 = s, .ncJE = 10, .dfjeLJ = 1, .JE = 11});
             opening({.month = 8, .kjdm = "2001", .fzdm1 = s, .ncJE = 20, .JE = 20});
             line({.month = 9, .kjdm = "2001", .fzdm1 = s, .dfJE = 1.0 / 3});
             opening({.kjdm = "1002", .ncJE = 300, .JE = 300, .ncSL = 3, .SL = 3});
             opening({.kjdm = "a1", .ncJE = 5, .JE = 5});
             line({.month = 4, .pzh = 2, .kjdm = "A1", .jfJE = 2});
             line({.month = 5, .pzh = 3, .kjdm = "a1", .jfJE = 4});
         }},
        {"a Null subject beside 0",
         [&] {
             d_.exec(
                 "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) values (2024, 12, 1, "
                 "'1001', null, 1)");
             line({.month = 12, .kjdm = "1001", .jfJE = 2});
             opening({.kjdm = "1001", .ncJE = 7, .JE = 7});
         }},
    };
    struct Read {
        const char* sql;
        db::Params params;
    };
    const std::vector<Read> reads = {
        {"select * from JDY_YM_Kmfz5", {"0", "z", "2024", "1"}},
        {"select * from JDY_YM_Kmfz5", {"0", "z", "2024", "6"}},
        {"select * from JDY_YM_Kmfz5", {"0", "z", "2024", "12"}},
        {"select * from JDY_YM_Kmfz5", {"1002", "2001", "2024", "12"}},
        {"select * from JDY_YM_Kmfz5", {"a1", "a1", "2024", "12"}},
        {"select * from JDY_YM_Kmfz5 where kjdm = '1001'", {"0", "z", "2024", "12"}},
        {"select * from NC6", {"2024"}},
    };
    for (const Case& c : cases) {
        d_.exec("delete from pzGL");
        d_.exec("delete from yeGL");
        c.book();
        ASSERT_TRUE(schema::MonthSumsKept(d_)) << c.what;
        std::vector<Rows> fromSums;
        for (const Read& r : reads) fromSums.push_back(exactRows(d_, r.sql, r.params));
        // Without the triggers the queries add up the lines and the opening rows.
        schema::SuspendMonthSums(d_);
        ASSERT_FALSE(schema::MonthSumsKept(d_)) << c.what;
        for (size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(fromSums[i], exactRows(d_, reads[i].sql, reads[i].params))
                << c.what << ": " << reads[i].sql << " " << reads[i].params[0].asString() << " "
                << reads[i].params.back().asString();
        }
        schema::InstallMonthSums(d_);
    }
}

TEST_F(AccountSetTest, OpeningRowsComeInCodeOrderWhateverOrderTheyWereBookedIn) {
    account("1001", "库存现金", 1, true, 0);
    account("2001", "短期借款", 1, true, 1);
    account("A1", "字母", 1, true, 0);
    // Booked against the codes' order; one pair with two rows, and one under two spellings
    // of its code, the lower-case one booked first.
    opening({.kjdm = "2001", .ncJE = 50, .JE = 50});
    opening({.kjdm = "a1", .ncJE = 7, .JE = 7});
    opening({.kjdm = "1001", .ncJE = 20, .JE = 20});
    opening({.kjdm = "1001", .ncJE = 10, .JE = 10});
    opening({.kjdm = "A1", .ncJE = 5, .JE = 5});
    line({.month = 3, .kjdm = "1001", .jfJE = 1});
    line({.month = 4, .pzh = 2, .kjdm = "A1", .jfJE = 2});
    // A pair's rows in the order they were booked; the pair named by its line's code.
    const Rows nextYear = {"1001|0|21", "1001|0|11", "2001|0|50", "A1|0|9", "A1|0|7"};
    const Rows balances = {"1001|20|21", "1001|10|11", "2001|50|50", "A1|7|9", "A1|5|7"};
    for (const bool kept : {true, false}) {
        if (!kept) schema::SuspendMonthSums(d_);
        ASSERT_EQ(schema::MonthSumsKept(d_), kept);
        EXPECT_EQ(rows("select * from NC6", {"2024"}, {"kjdm", "fzdm1", "JE"}), nextYear) << kept;
        EXPECT_EQ(
            rows("select * from JDY_YM_Kmfz5", {"0", "z", "2024", "12"}, {"kjdm", "ncJE", "jeYE"}),
            balances)
            << kept;
        EXPECT_EQ(
            rows("select * from JDY_YM_Kmfz5", {"2", "a1", "2024", "12"}, {"kjdm", "ncJE", "jeYE"}),
            Rows(balances.begin() + 2, balances.end()))
            << kept;
    }
}

}  // namespace
