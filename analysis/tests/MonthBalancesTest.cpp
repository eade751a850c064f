// The month balances read at once from the month sums, checked against the stored balance
// query itself (jdy_ym_kmfz5, which reads one month a time its own way) on a set of the
// awkward cases: pairs with several opening rows of different months, a pair with opening
// rows only, lines of month 0 and of no month, a term that is no whole number of millionths,
// Null figures, a code missing from the chart, codes outside the query's range, subjects
// Null and 0, credit-side accounts and quantities; then the twelve-month table over them,
// against the same table read month by month from the lines.
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixture.h"
#include "analysis/MonthBalances.h"
#include "analysis/TwelveMonthTable.h"
#include "core/MyDBUtils.h"
#include "core/schema/MonthSums.h"
#include "platform/text/Gbk.h"

namespace {

class MonthBalancesTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1122", "应收账款", 1, true, 0, 7);
        account("1405", "库存商品", 1, false, 0);
        account("1405001", "甲", 2, true, 0, 4);
        account("2202", "应付账款", 1, true, 1, 7);
        account("6001", "收入", 1, true, 1);
        account("A01", "字母科目", 1, true, 0);
        // Ids 1 to 11: 9 and 10 order apart as numbers and as texts.
        for (int i = 0; i < 11; ++i) subject(7, "单位" + std::to_string(i));
        // Opening rows: 1122/1 has two, of months 2 and 5; 2202/2 only opening rows; 1001
        // one of month 1.
        opening({2024, 2, "1122", 1, 7, 1000, 10, 20, 990, 0, 0, 0, 0});
        opening({2024, 5, "1122", 1, 7, 500.5, 1.25, 0.75, 501, 3, 1, 0.5, 3.5});
        opening({2024, 1, "2202", 2, 7, -300, 0, 40, -340, 0, 0, 0, 0});
        opening({2024, 1, "1001", 0, 0, 77.77, 0, 0, 77.77, 0, 0, 0, 0});
        opening({2023, 1, "1001", 0, 0, 11, 0, 0, 11, 0, 0, 0, 0});
        opening({2024, 1, "1122", 10, 7, 0.1, 0, 0, 0.1, 0, 0, 0, 0});
        opening({2024, 1, "1122", 10, 7, 0.2, 0, 0, 0.2, 0, 0, 0, 0});
        opening({2024, 1, "1122", 10, 7, 0.3, 0, 0, 0.3, 0, 0, 0, 0});
        // Lines.
        book(1, "1001", 0, 100.1, 0);
        book(1, "1122", 1, 250.25, 0);
        book(3, "1122", 1, 0, 100);
        book(3, "1122", 2, 1.0 / 3, 0);  // no whole number of millionths
        book(2, "1122", 9, 30, 0);
        book(2, "1122", 10, 40, 0);
        book(4, "1405001", 0, 550, 0, 10, 0);
        book(6, "1405001", 0, 0, 275.5, 0, 5.25);
        book(6, "2202", 1, 0, 12.345);
        book(0, "6001", 0, 0, 8);  // month 0 counts from January on
        book(7, "9999", 0, 5, 0);  // missing from the chart
        book(8, "A01", 0, 2.5, 0);
        book(9, "~~", 0, 1, 0);  // beyond the query's range
        book(11, "6001", 0, 0, 1000000.005);
        book(12, "1001", 0, 0, 0.01);
        // Null subject, Null figures, a line of no month, and one of the year before.
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm, fzdm1, jfJE, dfJE) "
            "values (2024, 5, 1, 9, 1, '1001', NULL, NULL, 4.4)");
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm, fzdm1, jfJE, dfJE) "
            "values (2024, 10, 1, 9, 2, '1122', 3, NULL, NULL)");
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm, fzdm1, jfJE, dfJE) "
            "values (2024, NULL, 1, 9, 3, '1001', 0, 9, 0)");
        book(12, "1001", 0, 6, 0, 0, 0, 2023);
    }
    void book(int month, const std::string& code, int64_t subject, double jf, double df,
              double jfSL = 0, double dfSL = 0, int year = 2024) {
        Line l;
        l.year = year;
        l.month = month;
        l.pzh = ++voucher_;
        l.kjdm = code;
        l.fzdm1 = subject;
        l.jfJE = jf;
        l.dfJE = df;
        l.jfSL = jfSL;
        l.dfSL = dfSL;
        line(l);
    }
    int voucher_ = 0;

    // The query's rows of a month, as the table reads them: code, subject, the fourteen
    // figures (Null as 0).
    struct Row {
        std::string code, subject;
        std::array<double, 14> figures{};
    };
    static std::vector<Row> queried(int year, int month) {
        DbQuery q;
        EXPECT_TRUE(OpenDbQuery(q, kDb, "select * from jdy_ym_kmfz5", false, "0", "z",
                                std::to_string(year), std::to_string(month)));
        static const char* const fields[] = {"ncSL",   "ncJE",   "SL",     "JE",     "jfslYJ",
                                             "jfjeYJ", "dfslYJ", "dfjeYJ", "jfslLJ", "jfjeLJ",
                                             "dfslLJ", "dfjeLJ", "slYE",   "jeYE"};
        std::vector<Row> out;
        for (q->First(); !q->Eof(); q->Next()) {
            Row r;
            r.code = q->FieldByName("kjdm").AsString();
            r.subject = q->FieldByName("fzdm1").AsString();
            for (size_t i = 0; i < 14; ++i) r.figures[i] = q->FieldByName(fields[i]).AsFloat();
            out.push_back(r);
        }
        CloseDbQuery(q);
        return out;
    }
    // Every month of 2024 and December 2023, asked in any order as the table asks, against
    // the query's own rows.
    void expectTheQuerys() {
        std::vector<std::pair<int, int>> periods;
        for (int m = 1; m <= 12; ++m) periods.push_back({2024, m});
        periods.push_back({2023, 12});
        for (bool amountsOnly : {false, true}) {
            MonthBalances balances;
            ASSERT_TRUE(balances.Open(kDb, periods, amountsOnly));
            for (auto it = periods.rbegin(); it != periods.rend(); ++it) {
                const auto [year, month] = *it;
                ASSERT_TRUE(balances.Holds(year, month));
                std::vector<MonthBalanceRow> rows;
                balances.Read(year, month, rows);
                const std::vector<Row> expected = queried(year, month);
                ASSERT_EQ(rows.size(), expected.size()) << year << "." << month;
                for (size_t k = 0; k < rows.size(); ++k) {
                    const std::string at = std::to_string(year) + "." + std::to_string(month) +
                                           " row " + std::to_string(k) + " " + expected[k].code;
                    EXPECT_EQ(rows[k].code, expected[k].code) << at;
                    EXPECT_EQ(rows[k].subject, expected[k].subject) << at;
                    for (size_t i = 0; i < 14; ++i) {
                        // The quantities are left 0 when only the amounts are read.
                        const bool quantity = i % 2 == 0;
                        const double want = amountsOnly && quantity ? 0 : expected[k].figures[i];
                        EXPECT_EQ(rows[k].figures[i], want) << at << " figure " << i;
                    }
                }
            }
            EXPECT_FALSE(balances.Holds(2024, 0));
        }
    }
};

TEST_F(MonthBalancesTest, EveryMonthIsTheQuerysToTheBit) {
    ASSERT_TRUE(schema::MonthSumsKept(d_));
    expectTheQuerys();
    // Spot figures worked by hand: 1122/1 in May adds both opening rows' pre-start totals
    // (10 + 1.25 debit, 20 + 0.75 credit) to its lines up to May (250.25 debit, 100 credit);
    // the balance starts from the first row's year-start figure 1000, the second row's 500.5.
    MonthBalances balances;
    ASSERT_TRUE(balances.Open(kDb, {{2024, 5}}, false));
    std::vector<MonthBalanceRow> rows;
    balances.Read(2024, 5, rows);
    int seen = 0;
    for (const auto& r : rows) {
        if (r.code != "1122" || r.subject != "1") continue;
        ++seen;
        EXPECT_EQ(r.figures[9], 261.5);    // jfjeLJ
        EXPECT_EQ(r.figures[11], 120.75);  // dfjeLJ
        EXPECT_EQ(r.figures[13], (seen == 1 ? 1000 : 500.5) + 261.5 - 120.75);
    }
    EXPECT_EQ(seen, 2);
}

// Many rows with a binary remainder are read in one more pass, not row by row.
TEST_F(MonthBalancesTest, ManyRemaindersAreTheQuerysToo) {
    for (int k = 0; k < 12; ++k)
        for (int month : {2, 7}) book(month, "1405001", k + 1, (k + 1) / 3.0, 1 / 7.0, 0.1 / 3);
    expectTheQuerys();
}

TEST_F(MonthBalancesTest, WhatTheSumsCannotSayIsLeftToTheQuery) {
    struct Case {
        const char* what;
        std::function<void(const db::Database&)> change;
    };
    const Case cases[] = {
        {"codes that differ only in case",
         [](const db::Database& d) {
             d.exec(
                 "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm, fzdm1, jfJE, dfJE) "
                 "values (2024, 9, 1, 50, 1, 'a01', 0, 1, 0)");
         }},
        {"no month sums kept", [](const db::Database& d) { schema::SuspendMonthSums(d); }},
    };
    // The changes add up: the second case keeps the first one's line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(d_);
        MonthBalances balances;
        EXPECT_FALSE(balances.Open(kDb, {{2024, 10}}, false));
        EXPECT_FALSE(balances.Holds(2024, 10));
        // The table still gives the query's figures, month by month.
        TwelveMonthTable table;
        ASSERT_TRUE(table.OpenLookups(kDb));
        TwelveMonthRequest r;
        r.dbName = kDb;
        r.beginYear = 2024;
        r.beginMonth = 1;
        r.year = 2024;
        r.month = 10;
        r.kind = 1;
        r.combination = 0;
        MemoryGrid grid;
        ASSERT_TRUE(table.Run(grid, r));
        int row = 4;
        while (row < grid.rowCount() && grid.cell(kTwelveKeyCode, row) != "A01") ++row;
        ASSERT_LT(row, grid.rowCount());
        // October's closing (block 10, amount at column 12 * 9 + 4 + 11) holds A01's
        // August line and a01's September one: one account under the collation.
        EXPECT_EQ(grid.cell(12 * 9 + 15, row), "3.5");
    }
}

// The table read at once from the sums and read month by month from the lines (the sums
// dropped) are the same cell for cell, for every combination and kind.
TEST_F(MonthBalancesTest, TheTableIsTheSameReadEitherWay) {
    struct Case {
        int combination, level, kind, type, month;
    };
    const Case cases[] = {{0, 5, 1, 0, 12}, {0, 1, 0, 0, 7},  {2, 1, 1, 0, 12},
                          {2, 5, 0, 1, 6},  {1, 5, 1, 1, 12}, {2, 2, 1, 1, 3}};
    std::vector<MemoryGrid> fromSums;
    auto runAll = [&](std::vector<MemoryGrid>& out) {
        TwelveMonthTable table;
        ASSERT_TRUE(table.OpenLookups(kDb));
        for (const Case& c : cases) {
            TwelveMonthRequest r;
            r.dbName = kDb;
            r.beginYear = 2023;
            r.beginMonth = 1;
            r.year = 2024;
            r.month = c.month;
            r.type = c.type;
            r.kind = c.kind;
            r.combination = c.combination;
            r.level = c.level;
            r.tickedCodes = {"1122", "2202"};
            MemoryGrid g;
            ASSERT_TRUE(table.Run(g, r));
            // The rows in the collation's order of their keys.
            const std::vector<std::string>& keys = table.RowKeys();
            for (size_t i = 1; i < keys.size(); ++i)
                EXPECT_LE(gbk::compareNoCase(keys[i - 1], keys[i]), 0) << keys[i];
            TwelveMonthFilters f;
            table.ApplyColumnFilters(g, f);
            table.FillTotalRow(g);
            out.push_back(g);
        }
    };
    runAll(fromSums);
    schema::SuspendMonthSums(d_);
    std::vector<MemoryGrid> fromLines;
    runAll(fromLines);
    ASSERT_EQ(fromSums.size(), fromLines.size());
    for (size_t k = 0; k < fromSums.size(); ++k) {
        const MemoryGrid &a = fromSums[k], &b = fromLines[k];
        ASSERT_EQ(a.rowCount(), b.rowCount()) << "case " << k;
        ASSERT_GT(a.rowCount(), 6) << "case " << k;
        for (int row = 0; row < a.rowCount(); ++row)
            for (int col = 0; col < a.colCount(); ++col)
                ASSERT_EQ(a.cell(col, row), b.cell(col, row))
                    << "case " << k << " row " << row << " col " << col;
    }
}

}  // namespace
