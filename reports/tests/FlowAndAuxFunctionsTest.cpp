// The auxiliary-item, cash-flow and account-flow functions over the fixture set.
#include <gtest/gtest.h>

#include "EngineFixture.h"

TEST_F(EngineTest, AuxiliaryItemsByNameAndItem) {
    prepare();
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"辅助金额(1122,甲公司,6)", 500},
        {"辅助金额(1122,甲,6)", 0},        // no subject named exactly 甲
        {"辅助金额(1122,甲,6,0,1)", 800},  // names beginning with 甲
        {"辅助金额(1122,,6,0,1)", 600},    // every row of 1122
        {"辅助金额(1122,,6)", 0},          // rows without a subject: none under 1122
        {"辅助金额(1405,,6)", 70},
        {"辅助金额(1405*,商品A,6)", 3000},
        {"辅助金额(1122,乙公司,106)", 0},  // the sign rule on the total
        {"辅助金额(1122,乙公司,306)", 200},
        {"辅助金额(1122,乙公司,206)", -200},
        {"辅助金额(1405,商品A,2)", 1000},
        {"辅助金额(1405,商品A,2,-1)", 0},  // April
        {"辅助金额(1405,商品A,32)", 1000},
        {"辅助金额(1405,商品A,13)", 2000},
        {"辅助数量(1405,商品A,6)", 140},
        {"辅助单价(1405,商品A,6)", 21.4286},  // 3000 / 140
        {"辅助单价(1122,甲公司,6)", 0},       // no quantity
        {"辅助数量(1405,商品A,1)", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(number(c.formula), c.expected);
    }
}

TEST_F(EngineTest, CashFlowsOfTheExamples) {
    prepare();
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"本年本月流入(6001)", 1000},  // 1130 x 1000 / 1130
        {"本年本月流入(2221)", 130},
        {"本年本月流入(6001,2221)", 1130},
        {"本年本月流入(6001,,2221)", 1130},
        {"本年本月流出(2211)", 4500},  // 4500 x 5000 / 5000
        {"本年本月流出(2241)", 0},
        {"流入(1001)", 300},    // March: cash into the bank, an inflow for cash
        {"流出(100201)", 300},  // ... and an outflow for the bank
        {"流出(1002*,9999)", 300},
        {"流入()", 1430},  // every monetary debit of vouchers touching money
        {"本年上月流入(6001)", 0},
        {"上年全年流入(1001)", 2900},
        {"上年本月流入(1001)", 0},
        {"本年本季流出(100201)", 0},
        {"本年累计现金流出(100201)", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(number(c.formula), c.expected);
    }
}

TEST_F(EngineTest, RedAmountsCountOnTheOtherSide) {
    // Debit 100 and a red credit of -20 to cash: a debit of 120.
    voucher(2024, 5, 5, {{"1001", 100, -20}, {"6051", 0, 120}});
    // A red debit and a red credit on one account: both turned over (debit 20, credit 100).
    voucher(2024, 5, 6, {{"1001", -100, -20}, {"6051", 0, -80}});
    prepare();
    EXPECT_DOUBLE_EQ(number("本年本月流入(6051)"), 120);
    EXPECT_DOUBLE_EQ(number("本年本月流出(6051)"), 80);  // 100 x 80 / 100
}

TEST_F(EngineTest, BudgetLinesOfAGovernmentSetNeverCount) {
    account("4001", "事业基金", 1, true, 1);
    account("8001", "财政拨款预算收入", 1, true, 1);
    account("8101", "事业支出", 1, true, 0);
    d_.exec("update kjkmGL set lb = 7 where dm = '8001' or dm = '8101'");
    d_.exec("update kjkmGL set lb = 2 where dm = '4001'");
    voucher(2024, 5, 7, {{"1001", 500, 0}, {"4001", 0, 500}, {"8101", 500, 0}, {"8001", 0, 500}});
    prepare();
    EXPECT_DOUBLE_EQ(number("本年本月流入(4001)"), 250);  // a set of another kind: all count
    engine_.Free();
    context_.SystemKind = 1;
    prepare();
    EXPECT_DOUBLE_EQ(number("本年本月流入(4001)"), 500);
    EXPECT_DOUBLE_EQ(number("本年本月流入(8)"), 0);
    // Codes missing from the chart take no part either.
    EXPECT_DOUBLE_EQ(number("本年本月流入(6001)"), 1000);
}

TEST_F(EngineTest, AccountFlowsOfTheExamples) {
    prepare();
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"科目流动(2202,1405)", 1000},
        {"科目流动(1405,2202)", 0},    // 1405 is not credited
        {"科目流动(1403,5001)", 600},  // 1000 x 600 / 1000
        {"科目流动(1403,5)", 1000},
        {"科目流动(2202*,1405)", 1000},
        {"科目流动(2202,)", 0},
        {"科目流动(,1405)", 0},
        {"本月科目流动(2202,1405)", 1000},
        {"上年全年科目流动(1001,1002)", 2900},
        {"本年本季科目流动(1001,1002)", 0},
        {"本年累计科目流动(1001,1002)", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(number(c.formula), c.expected);
    }
    EXPECT_TRUE(AccountFlowFunctions::MatchFlowAccount("2202", "220201"));
    EXPECT_TRUE(AccountFlowFunctions::MatchFlowAccount("220201", "2202"));
    EXPECT_FALSE(AccountFlowFunctions::MatchFlowAccount("2202", "2203"));
    EXPECT_FALSE(AccountFlowFunctions::MatchFlowAccount("*", "2202"));
}

TEST_F(EngineTest, MoreThanAHundredCashAccountsFailTheFormula) {
    prepare();
    std::string call = "流入(9";
    for (int i = 0; i < 99; ++i) call += ",9";
    EXPECT_DOUBLE_EQ(number(call + ")"), 0);
    EXPECT_EQ(eval(call + ",9)"), "函数计算出现错误");
}
