// cw() and its family, km() and the unit texts over the fixture set.
#include <gtest/gtest.h>

#include "EngineFixture.h"

TEST_F(EngineTest, CwItemsOfTheReportPeriodAndOthers) {
    prepare();
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"cw(1001,1)", 9000},    {"cw(1001,6)", 8700},
        {"cw(1002,6)", 6930},  // 10000 + 300 + 1130 - 4500
        {"cw(1002,2)", 1130},    {"cw(1002,3)", 4500},
        {"cw(1002,4)", 1430},    {"cw(1002,2,3)", 300},  // March
        {"cw(1002,2,7)", 0},                             // after the report month
        {"cw(1002,2,-6)", 1100},                         // November of last year
        {"cw(1002,2,-30)", 600},                         // as -11: June of last year
        {"cw(1002,1,3)", 10000},                         // item 1 is not read by month
        {"cw(1002,6,3)", 10300}, {"cw(1001或1002,6)", 15630},
        {"cw(1002*,6)", 6930},   {"cw(10020,6)", 6930},
        {"cw(9999,6)", 0},       {"cw(1122,6)", 600},
        {"cw(1122,106)", 800},   {"cw(1122,206)", -200},
        {"cw(1122,306)", 200},   {"cw(1122,101)", 800},
        {"cw(1002,8)", 0},                               // last year's same month
        {"cw(1002,12)", 0},      {"cw(1002,16)", 2900},  // last year's total debit
        {"cw(1001,17)", 2900},   {"cw(1001,13)", 8700},  // the balance at the end of April
        {"cw(1002,14)", 0},                              // April's debit
        {"cw(1002,31)", 10300},  // the quarter began in April: the end of March
        {"cw(1002,32)", 1130},   {"cw(1002,33)", 4500},
        {"cw(1002,34)", 1430},   {"cw(1002,35)", 4500},
        {"cw(1002,38)", 0},  // last year's January to May
        {"cw(1001,41)", 9000},   {"cw(1002,42)", 0},
        {"cw(1002,46)", 10000},  {"cw(1002,51)", 10300},
        {"cw(1002,52)", 1130},   {"cw(1002,56)", 6930},
        {"cw(1002,62)", 0},      {"JF1(1002,3)", 300},
        {"JF1(1002)", 1130},     {"DF1(1002,5)", 4500},
        {"JF2(1002,-2)", 300},   {"DF2(1001,-6)", 1100},
        {"YE1(1002,0)", 6930},   {"YE1(1002,3)", 10300},
        {"YE2(1002,-2)", 10300}, {"YE1(10020201,0)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(number(c.formula), c.expected);
    }
    EXPECT_DOUBLE_EQ(engine_.CalcCw("1002", "6", "0", "1.11", "1.11"), number("cw(1002,6)"));
    EXPECT_DOUBLE_EQ(engine_.CalcCw("1122", "306", "0", "1.11", "1.11"), 200);
}

TEST_F(EngineTest, AmountBounds) {
    prepare();
    struct Case {
        const char* formula;
        double expected;
    } cases[] = {
        {"cw(1001,6,0,5000)", 8700},                                      // at least 5000
        {"cw(1001,6,0,9000)", 0},         {"cw(1001,6,0,5000,8000)", 0},  // within [5000, 8000)
        {"cw(1002,6,0,5000,8000)", 6930}, {"cw(1002,6,0,6930,8000)", 6930},
        {"cw(1002,6,0,5000,6930)", 0},    {"cw(1001,6,0,8000,5000)", 700},  // the excess over 8000
        {"cw(1002,6,0,8000,5000)", 0},    {"cw(1001,6,0,1.11)", 8700},      // no bound
        {"cw(1001,6,0,5,5.00)", 8700},  // two texts of one value: no bound
        {"cw(1001,6,0,5,5)", 8695},     // equal texts: the excess
        {"cw(1001,6,0,abc)", 8700},     // no number: 1.11, at least that
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_DOUBLE_EQ(number(c.formula), c.expected);
    }
}

TEST_F(EngineTest, OpeningItemsAtTheYearAndTheStartOfTheSet) {
    // A set started in March 2024, with balances before its start.
    account("1012", "其他货币资金", 1, true, 0);
    opening({.month = 3, .kjdm = "1012", .ncJE = 1000, .jfjeLJ = 700, .dfjeLJ = 200, .JE = 1500});
    prepare(1);
    EXPECT_DOUBLE_EQ(number("cw(1012,13)"), 1000);  // January: the year's opening
    EXPECT_DOUBLE_EQ(number("cw(1001,13)"), 9000);
    EXPECT_DOUBLE_EQ(number("JF2(1002,-1)"), 1200);  // December of last year
    engine_.Free();
    prepare(3, 2024, 3);
    EXPECT_DOUBLE_EQ(number("cw(1012,13)"), 1500);  // the start month: the start balance
    EXPECT_DOUBLE_EQ(number("cw(1012,31)"), 0);     // the quarter began in January
    EXPECT_DOUBLE_EQ(number("YE1(1012,2)"), 0);     // before the start
    engine_.Free();
    prepare(6, 2024, 5);
    EXPECT_DOUBLE_EQ(number("cw(1001,31)"), 0);  // the quarter began in April, before May
    engine_.Free();
    prepare(5, 2023, 5);
    EXPECT_DOUBLE_EQ(number("cw(1001,61)"), 0);  // last year's April, before its start
    engine_.Free();
    prepare(5, 2024, 1);
    EXPECT_DOUBLE_EQ(number("cw(1001,61)"), 0);  // last year is before the start
}

// An item outside the tables names no column: the call fails once the code selects a row
// of the report period's balances (per account, or per account and subject from 100 up; for
// the auxiliary-item functions, the code and the subject's name), and gives 0 when it
// selects none or the month is after the report month. YE1/YE2 read a code range, which a 或 list
// leaves empty: 0.
TEST_F(EngineTest, ItemsOutsideTheTablesFailOnlyOverARowAndYeListsGiveNothing) {
    prepare();
    const char* const failed = "函数计算出错！";
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"cw(1001,20)", failed},
        {"cw(9999,20)", "0"},
        {"cw(1001,0)", failed},
        {"cw(9999,0)", "0"},
        {"cw(1001,abc)", failed},  // item 0
        {"cw(1001,20,7)", "0"},    // a month after the report month reads nothing
        {"cw(9999或8888,20)", "0"},
        {"cw(9999或1001,20)", failed},
        {"cw(1122,100)", failed},
        {"cw(9999,100)", "0"},
        {"cw(1122,150)", failed},
        {"cw(1122,401)", failed},
        {"cw(9999,401)", "0"},
        {"cw(1001,6)+cw(1001,36)", failed},
        {"cw(1001,6)+cw(9999,36)", "8700"},
        {"YE1(1001或1002,0)", "0"},
        {"YE1(1001或1002,3)", "0"},
        {"YE2(1001或1002,-1)", "0"},
        // The auxiliary-item functions alike: their rows are those of the code and name.
        {"辅助金额(1122,甲公司,31)", failed},
        {"辅助数量(1405,商品A,20)", failed},
        {"辅助单价(1405,商品A,0)", failed},
        {"辅助金额(1122,,20,0,1)", failed},  // every name of 1122
        {"辅助金额(9999,甲公司,31)", "0"},
        {"辅助数量(9999,商品A,20)", "0"},
        {"辅助单价(9999,商品A,0)", "0"},
        {"辅助金额(1122,丁公司,31)", "0"},    // no subject of that name under 1122
        {"辅助金额(1122,甲公司,31,7)", "0"},  // a month after the report month reads nothing
        {"辅助数量(1405,商品A,20,12)", "0"},
        {"辅助金额(9999,甲公司,31)+cw(1001,6)", "8700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(eval(c.formula), c.expected);
    }
}

TEST_F(EngineTest, NothingIsReadBeforePrepareOrAfterFree) {
    EXPECT_DOUBLE_EQ(engine_.CalcCw("1001", "6", "0", "1.11", "1.11"), 0);
    prepare();
    EXPECT_DOUBLE_EQ(engine_.CalcCw("1001", "6", "0", "1.11", "1.11"), 8700);
    engine_.Free();
    EXPECT_DOUBLE_EQ(engine_.CalcCw("1001", "6", "0", "1.11", "1.11"), 0);
    EXPECT_DOUBLE_EQ(engine_.CalcCashIn(11, "6001"), 0);
}

TEST_F(EngineTest, AFailingPrepareTellsTheCaller) {
    context_.DbName = "cw404.mdb";
    EXPECT_FALSE(engine_.Prepare(context_));
    EXPECT_FALSE(sink_.shown.empty());
    EXPECT_DOUBLE_EQ(engine_.CalcCw("1001", "6", "0", "1.11", "1.11"), 0);
}

TEST_F(EngineTest, ARunKeepsItsDataUntilRefresh) {
    prepare();
    EXPECT_DOUBLE_EQ(number("cw(1001,6)"), 8700);
    EXPECT_DOUBLE_EQ(number("cw(1001,6,3)"), 8700);
    voucher(2024, 3, 2, {{"1001", 50, 0}, {"6001", 0, 50}});
    EXPECT_DOUBLE_EQ(number("cw(1001,6,3)"), 8700);  // read once per run
    ASSERT_TRUE(engine_.Refresh());
    EXPECT_DOUBLE_EQ(number("cw(1001,6)"), 8750);
    EXPECT_DOUBLE_EQ(number("cw(1001,6,3)"), 8750);
    EXPECT_DOUBLE_EQ(number("本年累计流入(6001)"), 1050);
}

TEST_F(EngineTest, AccountNames) {
    prepare();
    struct Case {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"km(10020201)", "人民币户"},
        {"km(10020201,0)", "人民币户"},
        {"km(10020201,1)", "银行存款"},
        {"km(10020201,2)", "建设银行"},
        {"km(10020201,3)", "银行存款－建设银行－人民币户"},
        {"km(10020201,7)", ""},
        {"km(1002,2)", "银行存款"},  // a level-1 account: its own name in every mode
        {"km(1002,7)", "银行存款"},
        {"科目(100201,3)", "银行存款－工商银行"},
        {"km(9999)", ""},
        {"km()", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(eval(c.formula), c.expected);
    }
}

TEST(UnitTexts, TheTableOfTextsAndDates) {
    CwFunctions cw;
    cw.CwUnitName = "红星机械厂";
    cw.CwSupervisor = "王";
    cw.CwAccountant = "李";
    cw.CwTaxNo = "91110000123456789X";
    auto at = [&](int y, int m) {
        cw.CwYear = y;
        cw.CwMonth = m;
        cw.CwStartMonth = 1;
        cw.CwEndMonth = m;
    };
    at(2007, 7);
    EXPECT_EQ(cw.GetYearText("1"), "2007");
    EXPECT_EQ(cw.GetYearText(""), "2007年");
    EXPECT_EQ(cw.GetYearText("2"), "2007年");
    EXPECT_EQ(cw.GetMonthText(""), "7月");
    EXPECT_EQ(cw.GetMonthText("1"), "7");
    EXPECT_EQ(cw.GetDayText(""), "31日");
    EXPECT_EQ(cw.GetDateText(), "2007年7月31日.");
    EXPECT_EQ(cw.GetYearMonthText("", ""), "2007年7月.");
    EXPECT_EQ(cw.GetYearMonthText("-1", ""), "2007年6月.");
    EXPECT_EQ(cw.GetYearMonthText("-1", "1"), "6月.");
    EXPECT_EQ(cw.GetYearMonthText("0", "1"), "7月.");
    EXPECT_EQ(cw.GetYearMonthText("0", "00"), "7月.");
    EXPECT_EQ(cw.GetYearMonthText("-7", ""), "2006年12月.");
    EXPECT_EQ(cw.GetYearMonthText("-7", "1"), "2006年12月.");
    EXPECT_EQ(cw.GetYearMonthText("-30", ""), "2006年8月.");
    EXPECT_EQ(cw.GetYearMonthText("3", ""), "2007年7月.");
    EXPECT_EQ(cw.GetMonthRangeText(), "2007年1月至7月");
    EXPECT_EQ(cw.GetQuarterText(), "2007年第3季度");
    EXPECT_EQ(cw.GetUnitNameText(), "红星机械厂");
    EXPECT_EQ(cw.GetUnitName2Text(), "编制单位：红星机械厂");
    EXPECT_EQ(cw.GetSupervisorText(), "王");
    EXPECT_EQ(cw.GetAccountantText(), "李");
    EXPECT_EQ(cw.GetTaxNoText(), "'91110000123456789X");
    EXPECT_EQ(cw.GetTaxNoText().size(), 19u);
    at(2007, 10);
    EXPECT_EQ(cw.GetQuarterText(), "2007年第4季度");
    at(2100, 2);
    EXPECT_EQ(cw.GetDayText(""), "28日");
    at(2000, 2);
    EXPECT_EQ(cw.GetDayText("1"), "29");
    at(2008, 2);
    EXPECT_EQ(cw.GetDateText(), "2008年2月29日.");
    cw.CwUnitName.clear();
    cw.CwTaxNo.clear();
    EXPECT_EQ(cw.GetUnitName2Text(), "编制单位：");
    EXPECT_EQ(cw.GetTaxNoText(), "'");
}

TEST_F(EngineTest, TextFormulasPassThrough) {
    prepare();
    EXPECT_EQ(eval("单位2()"), "编制单位：红星机械厂");
    EXPECT_EQ(eval("年月(-1)"), "2024年4月.");
    EXPECT_EQ(eval("季度()"), "2024年第2季度");
}
