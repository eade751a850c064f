// Numbers the first fold of a formula computes go back into its text, which the call scan
// then reads: a quotient below 0.0001 or a product from 10^15 up must come back as a number
// and never as "5E-5", whose "E-5" the scan takes for a function. Over the fixture set:
// cw(1002,6) is 6930, cw(1002,2) 1130 (May's debit) and cw(1002,2,3) 300 (March's);
// 辅助金额(1122,甲公司,6) is 500 and 辅助数量(1405,商品A,6) 140.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/text/Number.h"

TEST_F(EngineTest, SmallAndLargeFoldedNumbersStayNumbersInAndAroundDataFunctions) {
    prepare();
    struct Case {
        const char* formula;
        const char* value;  // worked out by hand
    } cases[] = {
        // 1/20000 = 0.00005: the formula's own value, no data function.
        {"1/20000", "0.00005"},
        {"5/100000", "0.00005"},
        {"1/1000000000000", "0.000000000001"},
        // Around a data function: 6930 / 20000 = 0.3465.
        {"(1/20000)*cw(1002,6)", "0.3465"},
        {"cw(1002,6)*(5/100000)", "0.3465"},
        {"cw(1002,6)*(1/20000)+1", "1.3465"},
        // 6930 * 10^-12 = 0.00000000693, which the script's eight decimals round to 1E-8;
        // the passes (计算 is no name the script is tried for) keep 15 digits.
        {"cw(1002,6)*(1/1000000000000)", "1E-8"},
        {"计算(1002,6)*(1/1000000000000)", "6.93E-9"},
        // 500 * 0.00005 = 0.025; 140 * 0.00005 = 0.007.
        {"辅助金额(1122,甲公司,6)*(5/100000)", "0.025"},
        {"(1/20000)*辅助数量(1405,商品A,6)", "0.007"},
        // Inside a call's arguments: the month 3/10000000 = 0.0000003 reads as month 0, the
        // report month (May: 1130), and never as "3E-7", month 3 (March: 300).
        {"cw(1002,2,3/10000000)", "1130"},
        // A product from 10^15 up: 10^20 + 6930 has 21 digits, 15 of them kept.
        {"cw(1002,6)+(100000000000*1000000000)", "1E20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(eval(c.formula), c.value);
    }
}

// Period end reads the "?" amount of a custom rule as the engine's value read as a number
// (a formula with "序列" refused before); an amount of this shape failed the voucher.
TEST_F(EngineTest, APeriodEndRuleAmountOfThatShapeReadsAsItsNumber) {
    prepare();
    struct Case {
        const char* amount;
        double value;
    } cases[] = {
        {"cw(1002,6)*(5/100000)", 0.3465},
        {"(1/20000)*cw(1002,6)", 0.3465},
        {"cw(1002,6)*(1/1000000000000)", 0.00000001},
        {"1/20000", 0.00005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        std::string value, error;
        engine_.EvalFormula(c.amount, value, error);
        EXPECT_EQ(error, "");
        const std::optional<double> read = num::parse(value);
        ASSERT_TRUE(read.has_value()) << value;
        EXPECT_DOUBLE_EQ(*read, c.value);
    }
}
