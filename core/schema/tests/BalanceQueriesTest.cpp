// Balances, movement totals, opening lists and next year's opening rows of the account-set
// database, on small account sets booked by hand.
#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/AccountSetFixture.h"

namespace {

const std::vector<std::string> kBalanceCols = {"year",   "month",  "kjdm",   "fzdm1",
                                               "ncJE",   "JE",     "jfjeYJ", "dfjeYJ",
                                               "jfjeLJ", "dfjeLJ", "kjfx",   "jeYE"};

// A set that starts in 2024-03: a debit leaf and a credit leaf, each with its start-month
// opening row, and one March voucher between them.
class StartInMarchTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0);
        account("2202", "应付账款", 1, true, 1);
        opening({.year = 2024,
                 .month = 3,
                 .kjdm = "100201",
                 .ncJE = 700,
                 .jfjeLJ = 500,
                 .dfjeLJ = 200,
                 .JE = 1000});
        opening({.year = 2024,
                 .month = 3,
                 .kjdm = "2202",
                 .ncJE = 700,
                 .jfjeLJ = 200,
                 .dfjeLJ = 500,
                 .JE = 1000});
        line(
            {.month = 3, .day = 5, .pzh = 1, .xh = 1, .zy = "付款", .kjdm = "100201", .jfJE = 300});
        line({.month = 3, .day = 5, .pzh = 1, .xh = 2, .zy = "付款", .kjdm = "2202", .dfJE = 300});
    }
};

TEST_F(StartInMarchTest, MonthEndBalancesBeforeAndInTheStartMonth) {
    // Before the start month the pre-start totals do not count yet: the balance is the
    // year-start balance.
    EXPECT_EQ(
        rows("select * from JDY_YM_Kmfz5 order by kjdm", {"0", "z", "2024", "2"}, kBalanceCols),
        (Rows{"2024|2|100201|0|700|1000|null|null|null|null|0|700",
              "2024|2|2202|0|700|1000|null|null|null|null|1|700"}));
    EXPECT_EQ(
        rows("select * from JDY_YM_Kmfz5 order by kjdm", {"0", "z", "2024", "3"}, kBalanceCols),
        (Rows{"2024|3|100201|0|700|1000|300|0|800|200|0|1300",
              "2024|3|2202|0|700|1000|0|300|200|800|1|1300"}));
    // One account's range.
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"2202", "2202z", "2024", "3"}, kBalanceCols),
              (Rows{"2024|3|2202|0|700|1000|0|300|200|800|1|1300"}));
    // Later months without vouchers keep the row: no month figures, the same balance.
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"100201", "100201z", "2024", "7"}, kBalanceCols),
              (Rows{"2024|7|100201|0|700|1000|null|null|800|200|0|1300"}));
}

TEST_F(StartInMarchTest, LeafAndLevelOneBalances) {
    EXPECT_EQ(rows("select * from JDY_YM_Kmmx1 order by kjdm", {"0", "z", "2024", "3"},
                   {"kjdm", "kjfx", "ncYE0", "jfYJ", "dfYJ", "jfLJ", "dfLJ", "YE", "ncYE1"}),
              (Rows{"100201|0|700|300|0|800|200|1300|1000", "2202|1|700|0|300|200|800|1300|1000"}));
    EXPECT_EQ(rows("select * from JDY_YM_Kmzz1", {"0", "z", "2024", "3"},
                   {"kjdm", "mc", "kjfx", "YE", "ncYE1"}),
              (Rows{"1002|银行存款|0|1300|1000", "2202|应付账款|1|1300|1000"}));
    // The formula engine's YE1 with month 0: no movement counts, the year-start balance.
    EXPECT_EQ(rows("select * from JDY_YM_Kmmx1", {"1002", "1002z", "2024", "0"}, {"YE"}),
              (Rows{"700"}));
}

TEST_F(StartInMarchTest, NextYearOpeningIsTheStartBalancePlusTheYearsMovement) {
    EXPECT_EQ(rows("select * from NC6 order by kjdm", {"2024"},
                   {"year", "month", "kjdm", "fzdm1", "SL", "JE", "ncSL", "ncJE", "kjsx", "fzsx"}),
              (Rows{"2025|1|100201|0|0|1300|0|1300|0|0", "2025|1|2202|0|0|1300|0|1300|0|0"}));
    EXPECT_TRUE(rows("select * from NC6", {"2023"}, {"kjdm"}).empty());
}

class BalanceTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        account("1122", "应收账款", 1, true, 0, 7);
        account("1405", "库存商品", 1, true, 0, 4);
        account("2221", "应交税费", 1, false, 1);
        account("222101", "进项税额", 2, true, 0);
        account("222102", "销项税额", 2, true, 1);
        account("6001", "主营业务收入", 1, true, 1);
        a_ = subject(7, "甲单位");
        b_ = subject(7, "乙单位");
        goods_ = subject(3, "钢材");
        opening({.kjdm = "1122", .fzdm1 = a_, .ncJE = 500, .JE = 500});
        opening({.kjdm = "1122", .fzdm1 = b_, .ncJE = 200, .JE = 200});
        opening({.kjdm = "1405", .fzdm1 = goods_, .ncJE = 1000, .JE = 1000, .ncSL = 10, .SL = 10});
        // January: a sale to 甲, goods out; February: a receipt from 乙 larger than its balance.
        line({.month = 1,
              .pzh = 1,
              .xh = 1,
              .zy = "销售",
              .kjdm = "1122",
              .fzdm1 = a_,
              .jfJE = 1130});
        line({.month = 1, .pzh = 1, .xh = 2, .zy = "销售", .kjdm = "6001", .dfJE = 1000});
        line({.month = 1, .pzh = 1, .xh = 3, .zy = "销售", .kjdm = "222102", .dfJE = 130});
        line({.month = 1,
              .pzh = 2,
              .xh = 1,
              .zy = "出库",
              .kjdm = "1405",
              .fzdm1 = goods_,
              .dfJE = 300,
              .dfSL = 3});
        line({.month = 2,
              .pzh = 1,
              .xh = 1,
              .zy = "收款",
              .kjdm = "1122",
              .fzdm1 = b_,
              .dfJE = 250});
        line({.month = 2, .pzh = 2, .xh = 1, .zy = "进项", .kjdm = "222101", .jfJE = 65});
        // A line on a code missing from the chart, and one booked only in May.
        line({.month = 2, .pzh = 3, .xh = 1, .zy = "错码", .kjdm = "9999", .jfJE = 40});
        line({.month = 5, .pzh = 1, .xh = 1, .zy = "五月", .kjdm = "6001", .dfJE = 10});
    }
    int64_t a_ = 0, b_ = 0, goods_ = 0;
};

TEST_F(BalanceTest, SignsNullsAndRowsOfTheMonthEndBalances) {
    const Rows feb =
        rows("select * from JDY_YM_Kmfz5 order by kjdm, fzdm1", {"0", "z", "2024", "2"},
             {"kjdm", "fzdm1", "ncJE", "jfjeYJ", "dfjeLJ", "kjfx", "slYE", "jeYE"});
    EXPECT_EQ(feb, (Rows{
                       "1122|1|500|null|0|0|0|1630",  // January's movements only
                       "1122|2|200|0|250|0|0|-50",    // a debit account with a credit balance
                       "1405|3|1000|null|300|0|7|700",
                       "222101|0|null|65|0|0|0|65",       // vouchers, no opening row
                       "222102|0|null|null|130|1|0|130",  // credit side
                       "6001|0|null|null|1000|1|0|1000",  // May's line is not there yet
                       "9999|0|null|40|0|null|0|-40",     // no direction: the credit branch
                   }));
    // An account with vouchers only after the month asked has no row.
    EXPECT_TRUE(
        rows("select * from JDY_YM_Kmfz5", {"6001", "6001z", "2024", "0"}, {"kjdm"}).empty());
}

TEST_F(BalanceTest, OneQueryAgreesWithItsChainForEveryMonthAndRange) {
    const std::vector<std::string> cols = {"year",   "month",  "kjdm",   "fzdm1",  "ncSL",
                                           "ncJE",   "SL",     "JE",     "jfslYJ", "jfjeYJ",
                                           "dfslYJ", "dfjeYJ", "jfslLJ", "jfjeLJ", "dfslLJ",
                                           "dfjeLJ", "kjlb",   "kjfx",   "kjsx",   "kjhb"};
    // A second opening row of one pair duplicates the pair's row in both.
    opening({.month = 2, .kjdm = "1122", .fzdm1 = a_, .ncJE = 1, .jfjeLJ = 2, .JE = 3});
    for (const auto& range : std::vector<std::pair<std::string, std::string>>{
             {"0", "z"}, {"1122", "1122z"}, {"2221", "2221z"}, {"9", "9z"}}) {
        for (int month = 0; month <= 12; ++month) {
            const db::Params p = {range.first, range.second, "2024", std::to_string(month)};
            const std::string order = " order by kjdm, fzdm1, ncJE";
            EXPECT_EQ(rows("select * from JDY_YM_Kmfz5" + order, p, cols),
                      rows("select * from JDY_YM_Kmfz4" + order, p, cols))
                << range.first << " " << month;
        }
    }
    // The balances start from the year-start figure and add the whole cumulative movement.
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5 where kjdm = '1122' order by fzdm1, ncJE",
                   {"0", "z", "2024", "2"}, {"fzdm1", "jeYE"}),
              (Rows{"1|1133", "1|1632", "2|-50"}));
}

// Each computed query read as a whole is taken by the record set without its statement;
// through the statement (which a condition that holds for every row makes it use) it gives
// the same columns, kinds and cells, with their types, in the same order.
TEST_F(BalanceTest, ComputedQueriesReadWithoutTheirStatementGiveWhatItGives) {
    // Two opening rows of one pair: two rows of equal key, in the computation's order.
    opening({.month = 2, .kjdm = "1122", .fzdm1 = a_, .ncJE = 1, .jfjeLJ = 2, .JE = 3});
    struct Case {
        std::string query;
        db::Params params;
    };
    std::vector<Case> cases = {{"NC6", {"2024"}},
                               {"Zbzz13", {"0", "z", "2024"}},
                               {"ZbmxA13", {"0", "z", "2024"}},
                               {"Zbmf14", {"0", "z", "2024"}},
                               {"Pzh_YMPzhSum", {}}};
    for (int month = 0; month <= 13; ++month)
        cases.push_back({"JDY_YM_Kmfz5", {"0", "z", "2024", std::to_string(month)}});
    cases.push_back({"JDY_YM_Kmfz5", {"1122", "1405", 2024, 2}});
    for (const Case& c : cases) {
        const std::string what =
            c.query + " " + (c.params.empty() ? "" : c.params.back().asString());
        auto direct = d_.query("select * from " + c.query, c.params);
        auto reference = d_.query("select * from " + c.query + " where 1 = 1", c.params);
        ASSERT_EQ(direct->FieldNames(), reference->FieldNames()) << what;
        for (int i = 0; i < direct->FieldCount(); ++i)
            EXPECT_EQ(direct->Kind(i), reference->Kind(i)) << what << " " << i;
        ASSERT_EQ(direct->RecordCount(), reference->RecordCount()) << what;
        EXPECT_GT(direct->RecordCount(), 0) << what;
        reference->First();
        for (direct->First(); !direct->Eof(); direct->Next(), reference->Next())
            for (int i = 0; i < direct->FieldCount(); ++i)
                EXPECT_EQ(direct->Fields(i).value(), reference->Fields(i).value())
                    << what << " row " << direct->RecNo() << " " << direct->FieldNames()[size_t(i)];
    }
}

// Opening rows of one pair whose codes differ only in case come in the order they were
// entered, each with its own code, whatever order their bytes sort in.
TEST_F(BalanceTest, OpeningRowsOfOnePairKeepTheOrderTheyWereEnteredIn) {
    opening({.kjdm = "ab01", .fzdm1 = a_, .ncJE = 1, .JE = 1});
    opening({.kjdm = "AB01", .fzdm1 = a_, .ncJE = 2, .JE = 2});
    opening({.kjdm = "Ab01", .fzdm1 = a_, .ncJE = 3, .JE = 3});
    const Rows expected = {"ab01|1", "AB01|2", "Ab01|3"};
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5", {"ab01", "ab01", "2024", "1"}, {"kjdm", "ncJE"}),
              expected);
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5 where kjdm = 'AB01'", {"0", "z", "2024", "1"},
                   {"kjdm", "ncJE"}),
              expected);
    Rows nextYear;
    for (const std::string& r : rows("select * from NC6", {"2024"}, {"kjdm", "JE"}))
        if (r.substr(0, 4) == "ab01" || r.substr(0, 4) == "AB01" || r.substr(0, 4) == "Ab01")
            nextYear.push_back(r);
    EXPECT_EQ(nextYear, expected);
}

TEST_F(BalanceTest, SumsRoundAfterSummingWithTiesToEven) {
    line({.month = 6, .pzh = 1, .xh = 1, .zy = "尾差", .kjdm = "222101", .jfJE = 0.125});
    line({.month = 6, .pzh = 1, .xh = 2, .zy = "尾差", .kjdm = "222102", .dfJE = 0.375});
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz5 order by kjdm", {"2221", "2221z", "2024", "6"},
                   {"kjdm", "jfjeYJ", "dfjeYJ", "jfslYJ", "jeYE"}),
              (Rows{"222101|0.12|0|0|65.12", "222102|0|0.38|0|130.38"}));
    EXPECT_EQ(rows("select * from JD_YM_Kmmx0 where month = 6", {"0", "z", "2024"},
                   {"kjdm", "jfjeHJ", "dfjeHJ"}),
              (Rows{"222101|0.12|0", "222102|0|0.38"}));
}

TEST_F(BalanceTest, LevelOneAccountWithLeavesOfBothDirectionsGivesARowPerDirection) {
    EXPECT_EQ(rows("select * from JDY_YM_Kmzz1 where kjdm = '2221' order by kjfx",
                   {"0", "z", "2024", "2"}, {"kjdm", "mc", "kjfx", "jfYJ", "dfLJ", "YE"}),
              (Rows{"2221|应交税费|0|65|0|65", "2221|应交税费|1|null|130|130"}));
    // The code missing from the chart has no level-1 ancestor and drops out.
    EXPECT_EQ(rows("select * from JDY_YM_Kmzz1", {"0", "z", "2024", "2"}, {"kjdm"}),
              (Rows{"1122", "1405", "2221", "2221", "6001"}));
    EXPECT_EQ(rows("select * from JDY_YM_Kmzz2", {"0", "z", "2024", "2"},
                   {"科目代码", "科目名称", "余额"})
                  .front(),
              "1122|应收账款|1580");
}

TEST_F(BalanceTest, MovementTotalsPerMonthAndYear) {
    EXPECT_EQ(
        rows("select * from JD_YM_Kmfz1", {"1122", "1122z", "2024"},
             {"year", "month", "kjdm", "fzdm1", "jfjeHJ", "dfjeHJ", "kjkmmc", "fzkmmc"}),
        (Rows{"2024|1|1122|1|1130|0|应收账款|甲单位", "2024|2|1122|2|0|250|应收账款|乙单位"}));
    EXPECT_EQ(rows("select * from JD_YM_Kmzz", {"0", "z", "2024"},
                   {"month", "kjdm", "mc", "jfjeHJ", "dfjeHJ"}),
              (Rows{"1|1122|应收账款|1130|0", "1|1405|库存商品|0|300", "1|2221|应交税费|0|130",
                    "1|6001|主营业务收入|0|1000", "2|1122|应收账款|0|250", "2|2221|应交税费|65|0",
                    "5|6001|主营业务收入|0|10"}));
    EXPECT_EQ(rows("select * from JD_Y_Kmmx1", {"6001", "6001z", "2024"},
                   {"year", "kjdm", "mc", "dfjeHJ"}),
              (Rows{"2024|6001|主营业务收入|1010"}));
    EXPECT_EQ(rows("select * from JD_Y_Kmzz", {"0", "z", "2024"}, {"kjdm", "jfjeHJ", "dfjeHJ"}),
              (Rows{"1122|1130|250", "1405|0|300", "2221|65|130", "6001|0|1010"}));
    EXPECT_EQ(rows("select * from JD_Y_Kmfz1", {"1405", "1405z", "2024"},
                   {"kjdm", "dfslHJ", "fzkmmc", "fzkmbh"}),
              (Rows{"1405|3|钢材|3"}));
}

TEST_F(BalanceTest, LabelledBalanceColumns) {
    auto rs = d_.query("select * from JDY_YM_Kmfz7", {"1405", "1405z", "2024", "1"});
    EXPECT_EQ(rs->FieldNames(),
              (std::vector<std::string>{
                  "年", "科目代码", "科目名称", "辅助代码", "辅助科目名称", "余额方向", "年初余额",
                  "借方月计", "贷方月计", "借方累计", "贷方累计", "余额", "年初数量或外币余额",
                  "借方数量或外币月计", "贷方数量或外币月计", "借方数量或外币累计",
                  "贷方数量或外币累计", "数量或外币余额"}));
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz7", {"1405", "1405z", "2024", "1"},
                   {"科目名称", "辅助科目名称", "余额", "数量或外币余额"}),
              (Rows{"库存商品|钢材|700|7"}));
    EXPECT_EQ(rows("select * from JDY_YM_Kmmx2", {"0", "z", "2024", "1"},
                   {"科目代码", "科目名称", "余额"})
                  .front(),
              "1122|应收账款|1830");
}

TEST_F(BalanceTest, OpeningBalanceLists) {
    opening({.kjdm = "2221", .ncJE = 1, .JE = 1});  // a row on a level-1 account with children
    EXPECT_EQ(
        rows("select * from YE_NC_Kmmx1", {"0", "z", "2024"}, {"dm", "mc", "kjfx", "ncje1", "je1"}),
        (Rows{"1122|应收账款|0|700|700", "1405|库存商品|0|1000|1000", "2221|null|1|1|1"}));
    EXPECT_EQ(rows("select * from YE_NC_Kmzz1", {"0", "z", "2024"}, {"dm", "mc", "ncje1"}),
              (Rows{"1122|应收账款|700", "1405|库存商品|1000", "2221|应交税费|1"}));
    EXPECT_EQ(rows("select * from YE_NC_Kmfz1", {"1122", "1122z", "2024"},
                   {"kjdm", "kjkmmc", "fzkmmc", "kjfx"}),
              (Rows{"1122|应收账款|甲单位|0", "1122|应收账款|乙单位|0"}));
    EXPECT_EQ(rows("select * from YE_NC_YM", {"0", "z", "2024"},
                   {"year", "month", "ncjfYE", "ncdfYE", "jfYE", "dfYE"}),
              (Rows{"2024|1|1700|1|1700|1"}));
    EXPECT_EQ(rows("select * from yeGL4y where kjdm = '1405'", {"0", "z", "2024"},
                   {"jfje", "dfje", "jfsl", "ncjfsl"}),
              (Rows{"1000|0|10|10"}));
    EXPECT_EQ(rows("select * from yeGLyx order by kjdm, fzdm1", {"2024"}, {"kjdm", "kjfx"}),
              (Rows{"1122|0", "1122|0", "1405|0", "2221|1"}));
}

TEST_F(BalanceTest, NextYearOpeningRows) {
    opening({.kjdm = "6001", .ncJE = 10, .JE = 10});  // a credit account: credit minus debit
    line({.month = 12, .pzh = 9, .zy = "结转", .kjdm = "6001", .jfJE = 1020});
    EXPECT_EQ(
        rows("select * from NC6 order by kjdm, fzdm1", {"2024"},
             {"year", "month", "kjdm", "fzdm1", "SL", "JE", "ncJE"}),
        (Rows{"2025|1|1122|1|0|1630|1630", "2025|1|1122|2|0|-50|-50", "2025|1|1405|3|7|700|700",
              "2025|1|222101|0|0|65|65", "2025|1|222102|0|0|130|130",
              "2025|1|6001|0|0|0|0",  // nets to 0 and still appears
              "2025|1|9999|0|0|-40|-40"}));
    EXPECT_EQ(rows("select * from NC6 where kjdm = '1405'", {"2024"}, {"kjsx", "fzsx"}),
              (Rows{"4|0"}));
}

TEST_F(BalanceTest, NextYearOpeningRowsAgreeWithTheirChain) {
    // Two opening rows of one pair, opening rows without lines, lines and opening rows
    // without an auxiliary subject (Null), a pair with lines only. A Null subject pairs
    // with a Null: 1405's two opening rows without subject give a row each, as the two
    // opening rows of 1122/甲 do.
    opening({.kjdm = "1122", .fzdm1 = a_, .ncJE = 1, .JE = 3});
    opening({.kjdm = "2221", .fzdm1 = b_, .ncJE = 4, .JE = 4, .SL = 2});
    line({.month = 3, .pzh = 1, .zy = "新", .kjdm = "1405", .fzdm1 = b_, .jfJE = 9, .jfSL = 1});
    for (
        const char* sql :
        {"insert into yeGL (year, month, kjdm, fzdm1, JE, SL) values (2024, 1, '1405', null, 5, 1)",
         "insert into yeGL (year, month, kjdm, fzdm1, JE, SL) values (2024, 1, '1405', null, 6, 1)",
         "insert into yeGL (year, month, kjdm, fzdm1, JE, SL) values (2024, 1, '6001', null, 7, 0)",
         "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) values (2024, 2, 5, '6001', null, "
         "8)",
         "insert into pzGL (year, month, pzh, kjdm, fzdm1, dfJE) values (2024, 2, 5, '2202', null, "
         "8)"})
        d_.exec(sql);
    const std::vector<std::string> cols = {"year", "month", "kjdm", "fzdm1", "SL",
                                           "JE",   "ncSL",  "ncJE", "kjsx",  "fzsx"};
    const std::string order = " order by kjdm, fzdm1, JE";
    const Rows direct = rows("select * from NC6" + order, {"2024"}, cols);
    EXPECT_EQ(direct,
              rows("select n.*, case when z.sx <> 0 then z.sx else 0 end as fzsx from NC6_1 as n "
                   "left join fzkmGL as z on z.ID = n.fzdm1" +
                       order,
                   {"2024"}, cols));
    EXPECT_EQ(direct.size(), 14u);
    EXPECT_TRUE(rows("select * from NC6", {"2023"}, {"kjdm"}).empty());
}

// Opening rows and lines without an auxiliary subject (Null): the Null subject is a
// subject of its own in the balance table and in next year's opening alike, so the year-end
// close writes the figure the balance table shows for December.
struct NullSubjectCase {
    const char* what;
    const char* kjdm;
    const char* setup;  // statements after the fixture's own rows
    const char* jeYE;   // JDY_YM_Kmfz5 (kjdm, Null) at December
};

class NullSubjectTest : public AccountSetTest,
                        public ::testing::WithParamInterface<NullSubjectCase> {};

TEST_P(NullSubjectTest, NextYearOpeningIsTheClosingBalanceOfTheBalanceTable) {
    account("1122", "应收账款", 1, true, 0, 7);
    account("2202", "应付账款", 1, true, 1, 7);
    const NullSubjectCase& c = GetParam();
    d_.exec(c.setup);
    const std::string where = std::string("kjdm = '") + c.kjdm + "' and fzdm1 is null";
    const Rows balance =
        rows("select * from JDY_YM_Kmfz5 where " + where, {"0", "z", "2024", "12"}, {"jeYE"});
    const Rows next = rows("select * from NC6 where " + where, {"2024"}, {"JE"});
    EXPECT_EQ(balance, (Rows{c.jeYE})) << c.what;
    EXPECT_EQ(next, (Rows{c.jeYE})) << c.what;
    // The chains agree with the computed queries on it.
    EXPECT_EQ(rows("select * from NC6_1 where " + where, {"2024"}, {"JE"}), next) << c.what;
    EXPECT_EQ(rows("select * from JDY_YM_Kmfz4 where " + where, {"0", "z", "2024", "12"},
                   {"ncJE", "jfjeLJ", "dfjeLJ"}),
              rows("select * from JDY_YM_Kmfz5 where " + where, {"0", "z", "2024", "12"},
                   {"ncJE", "jfjeLJ", "dfjeLJ"}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NullSubjectTest,
    ::testing::Values(
        NullSubjectCase{"an opening row and a line on a debit account", "1122",
                        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) "
                        "values (2024, 1, '1122', null, 500, 500);"
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) "
                        "values (2024, 3, 1, '1122', null, 100)",
                        "600"},
        NullSubjectCase{"an opening row and a line on a credit account", "2202",
                        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) "
                        "values (2024, 1, '2202', null, 500, 500);"
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE, dfJE) "
                        "values (2024, 7, 1, '2202', null, 30, 130)",
                        "600"},
        NullSubjectCase{"an opening row without lines", "1122",
                        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) "
                        "values (2024, 1, '1122', null, 250.5, 250.5)",
                        "250.5"},
        NullSubjectCase{"lines without an opening row", "2202",
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, dfJE) "
                        "values (2024, 2, 1, '2202', null, 70);"
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, dfJE) "
                        "values (2024, 12, 4, '2202', null, 0.5)",
                        "70.5"},
        NullSubjectCase{"a start in May: pre-start totals in the opening row", "1122",
                        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, jfjeLJ, dfjeLJ, JE) "
                        "values (2024, 5, '1122', null, 100, 400, 150, 350);"
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, dfJE) "
                        "values (2024, 6, 1, '1122', null, 50)",
                        "300"},
        NullSubjectCase{"a subject beside the Null one keeps to itself", "1122",
                        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) "
                        "values (2024, 1, '1122', null, 10, 10);"
                        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, JE) "
                        "values (2024, 1, '1122', 7, 1000, 1000);"
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) "
                        "values (2024, 3, 1, '1122', 7, 5);"
                        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) "
                        "values (2024, 3, 2, '1122', null, 1)",
                        "11"}));

TEST_F(BalanceTest, ParametersBindInTheDocumentedOrder) {
    const std::vector<std::string> ym = {"myKjdm1", "myKjdm2", "myYear", "myMonth"};
    const std::vector<std::string> y = {"myKjdm1", "myKjdm2", "myYear"};
    for (const char* name :
         {"JDY_YM_Kmfz1", "JDY_YM_Kmfz2_1", "JDY_YM_Kmfz3_2", "JDY_YM_Kmfz5", "JDY_YM_Kmfz6",
          "JDY_YM_Kmfz7", "JDY_YM_Kmmx1", "JDY_YM_Kmmx2", "JDY_YM_Kmzz1", "JDY_YM_Kmzz2"})
        EXPECT_EQ(paramNames(std::string("select * from ") + name), ym) << name;
    for (const char* name :
         {"JD_YM_Kmfz1", "JD_YM_Kmmx1", "JD_YM_Kmzz", "JD_Y_Kmfz1", "YE_NC_Kmzz1", "YE_NC_Kmmx1",
          "YE_NC_Kmfz1", "yeGL2x", "yeGL3s", "yeGL4y", "YE_NC_YM"})
        EXPECT_EQ(paramNames(std::string("select * from ") + name), y) << name;
    for (const char* name : {"NC1", "NC4", "NC5", "NC6", "yeGLy", "yeGLyx"})
        EXPECT_EQ(paramNames(std::string("select * from ") + name),
                  std::vector<std::string>{"myYear"})
            << name;
    EXPECT_TRUE(paramNames("select * from yeGL1x").empty());
    // A year that is no number is refused as the old type check refused it.
    EXPECT_THROW(d_.query("select * from JDY_YM_Kmfz5", {"0", "z", "二〇二四", "1"}), db::Error);
}

}  // namespace
