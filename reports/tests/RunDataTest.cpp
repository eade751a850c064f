// The run's data is read in one pass over the voucher lines and summed in memory; these
// tests hold it against the queries it stands in for, on the fixture set with amounts that
// round on a tie.
#include <gtest/gtest.h>

#include <map>

#include "EngineFixture.h"
#include "platform/text/Number.h"

namespace {

std::string money(double v) { return num::text15(v); }

}  // namespace

TEST_F(EngineTest, RunDataEqualsTheQueriesItStandsFor) {
    // Ties of the database's rounding (half to even) and lines of one account and month
    // spread over vouchers.
    voucher(2024, 4, 1, {{"1001", 0.125, 0}, {"6001", 0, 0.125}});
    voucher(2024, 4, 2, {{"1001", 0.01, 0}, {"6001", 0, 0.01}});
    line({.year = 2024,
          .month = 4,
          .pzh = 3,
          .xh = 1,
          .zy = "",
          .kjdm = "1405",
          .fzdm1 = goods_,
          .jfJE = 0.335,
          .jfSL = 0.00005,
          .kjsx = 4});
    line({.year = 2024,
          .month = 4,
          .pzh = 3,
          .xh = 2,
          .zy = "",
          .kjdm = "1405",
          .fzdm1 = goods_,
          .jfJE = 0.0,
          .jfSL = 0.00010,
          .kjsx = 4});
    line({.year = 2024, .month = 4, .pzh = 3, .xh = 3, .zy = "", .kjdm = "2202", .dfJE = 0.335});
    RunData run;
    int seen = -1;
    ASSERT_TRUE(run.Freshen(seen, "cw001.mdb", 2024, 5));

    // The balances per account, as JDY_YM_Kmmx1 sums them.
    const FigureTable& accounts = run.Balances.Accounts(2024, 5);
    std::map<std::string, std::string> mine, theirs;
    for (size_t i = 0; i < accounts.size(); ++i) {
        std::string v;
        for (int c = 0; c < 7; ++c) v += money(accounts.value(i, c)) + "|";
        mine[accounts.row(i).kjdm] = v;
    }
    auto rs = d_.query("select * from JDY_YM_Kmmx1", {"0", "z", "2024", "5"});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string v;
        for (const char* c : {"ncYE0", "jfYJ", "dfYJ", "jfLJ", "dfLJ", "YE", "ncYE1"})
            v += money(rs->FieldByName(c).AsFloat()) + "|";
        theirs[rs->AsString("kjdm")] = v;
    }
    EXPECT_EQ(mine, theirs);

    // The month sums per account.
    mine.clear();
    theirs.clear();
    for (size_t i = 0; i < run.CwMonthSums.size(); ++i) {
        const auto& r = run.CwMonthSums.row(i);
        mine[std::to_string(r.year) + "/" + std::to_string(r.month) + "/" + r.kjdm] =
            money(run.CwMonthSums.value(i, 0)) + "|" + money(run.CwMonthSums.value(i, 1));
    }
    rs = d_.query(
        "SELECT year, month, kjdm, round(sum(jfje), 2) AS j, round(sum(dfje), 2) AS d FROM pzGL "
        "WHERE year > 2022 AND year <= 2024 GROUP BY year, month, kjdm");
    for (rs->First(); !rs->Eof(); rs->Next())
        theirs[rs->AsString("year") + "/" + rs->AsString("month") + "/" + rs->AsString("kjdm")] =
            money(rs->FieldByName("j").AsFloat()) + "|" + money(rs->FieldByName("d").AsFloat());
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(mine["2024/4/1001"], "0.14|0");  // 0.125 + 0.01 = 0.135: the tie goes to 0.14

    // The month sums per account and subject of lines with an attribute.
    mine.clear();
    theirs.clear();
    for (size_t i = 0; i < run.FzMonthSums.size(); ++i) {
        const auto& r = run.FzMonthSums.row(i);
        std::string v = r.fzkmmc + "|";
        for (int c = 0; c < 4; ++c) v += money(run.FzMonthSums.value(i, c)) + "|";
        mine[std::to_string(r.year) + "/" + std::to_string(r.month) + "/" + r.kjdm + "/" +
             std::to_string(r.fzdm1)] = v;
    }
    rs = d_.query(
        "SELECT s.*, d.mc AS fzkmmc FROM (SELECT year, month, kjdm, fzdm1, "
        "round(sum(jfje), 2) AS a, round(sum(dfje), 2) AS b, round(sum(jfsl), 4) AS c, "
        "round(sum(dfsl), 4) AS e FROM pzGL WHERE kjsx > 0 AND year > 2022 AND year <= 2024 "
        "GROUP BY year, month, kjdm, fzdm1) AS s LEFT JOIN fzkmGL AS d ON s.fzdm1 = d.id");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string v = rs->AsString("fzkmmc") + "|";
        for (const char* c : {"a", "b", "c", "e"}) v += money(rs->FieldByName(c).AsFloat()) + "|";
        theirs[rs->AsString("year") + "/" + rs->AsString("month") + "/" + rs->AsString("kjdm") +
               "/" + rs->AsString("fzdm1")] = v;
    }
    EXPECT_EQ(mine, theirs);

    // The accounts of each voucher, this year to the report month and all of last year.
    mine.clear();
    theirs.clear();
    for (const VoucherAccountTable* t : {&run.ThisYear, &run.LastYear})
        for (const VoucherAccount& r : t->rows())
            mine[std::to_string(r.year) + "/" + std::to_string(r.month) + "/" +
                 std::to_string(r.pzh) + "/" + r.kjdm] = money(r.debit) + "|" + money(r.credit);
    rs = d_.query(
        "SELECT year, month, pzh, kjdm, sum(jfje) AS j, sum(dfje) AS d FROM pzGL "
        "WHERE (year = 2024 AND month <= 5) OR year = 2023 GROUP BY year, month, pzh, kjdm");
    for (rs->First(); !rs->Eof(); rs->Next())
        theirs[rs->AsString("year") + "/" + rs->AsString("month") + "/" + rs->AsString("pzh") +
               "/" + rs->AsString("kjdm")] =
            money(rs->FieldByName("j").AsFloat()) + "|" + money(rs->FieldByName("d").AsFloat());
    EXPECT_EQ(mine, theirs);
    // In voucher order.
    const auto& rows = run.ThisYear.rows();
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(std::tie(rows[i - 1].month, rows[i - 1].pzh),
                  std::tie(rows[i].month, rows[i].pzh));
}

TEST_F(EngineTest, EachUnitSeesFreshDataWhenPreparedAlone) {
    prepare();
    EXPECT_DOUBLE_EQ(number("本年本月流入(6001)"), 1000);
    voucher(2024, 5, 9, {{"1001", 70, 0}, {"6001", 0, 70}});
    ASSERT_TRUE(engine_.PrepareCashFlowData());
    EXPECT_DOUBLE_EQ(number("本年本月流入(6001)"), 1070);
    ASSERT_TRUE(engine_.Prepare1FzData());
    EXPECT_DOUBLE_EQ(number("cw(1001,2)"), 70);  // read again along with the flows
}
