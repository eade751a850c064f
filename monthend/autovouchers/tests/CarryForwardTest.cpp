// Carry-forward vouchers: balances of the month or of the month before, and the movements
// the year has not carried yet, moved into the target with their signs.
#include "GeneratorFixture.h"
#include "monthend/autovouchers/CarryForwardVouchers.h"

namespace {

std::vector<RuleLine> sources(std::initializer_list<const char*> codes) {
    std::vector<RuleLine> out;
    for (const char* c : codes) out.push_back({.bh = 1, .fromKjdm = c});
    return out;
}

}  // namespace

TEST_F(GeneratorTest, TheBalancesOfIncomeAndExpenseCloseIntoTheTarget) {
    AutoVoucherRun& r = run();
    // 6001 credit 10000 and 6401 debit 6000 into 4103 (no attribute) on its credit side.
    EXPECT_EQ(GenerateBalanceCarryForward(r, sources({"6001", "6401", "6602"}), 2024, 3, 31, 7, 2,
                                          "结转损益", "4103", 1, 0, 0, "0"),
              8);
    EXPECT_EQ(voucherLines(8), (Rows{"6001|10000|0", "6401|-6000|0", "4103|0|4000"}));
    EXPECT_EQ(balance("6001"), 0);
    EXPECT_EQ(balance("6401"), 0);
    EXPECT_EQ(balance("4103"), 4000);
    // The engine counts the lines already, without reading the month again.
    EXPECT_DOUBLE_EQ(engine_.CalcCw("4103", "6", "0", "1.11", "1.11"), 4000);
    EXPECT_EQ(
        rows("select * from pzGL where pzh = 8", {}, {"day", "fjs", "zy", "zdRen", "shRen"})[0],
        "31|2|结转损益|管理员|审核");

    // Nothing left to carry: the number is given back.
    EXPECT_EQ(GenerateBalanceCarryForward(r, sources({"6001", "6401"}), 2024, 3, 31, 8, 0, "again",
                                          "4103", 1, 0, 0, "0"),
              8);
    EXPECT_EQ(autoLines(), 3);
}

TEST_F(GeneratorTest, TheBalanceFilterAndTheTargetSideDecideTheLines) {
    voucher(3, 8, {{"6602", 300, 0}, {"1001", 0, 300}});
    voucher(3, 9, {{"1001", 50, 0}, {"6401", 0, 6050}, {"1002", 6000, 0}});  // 6401 now -50
    struct Case {
        const char* bz;
        int toKjfx;
        Rows lines;
    };
    const Case cases[] = {
        // Only balances above zero: 6602 300; 6401's -50 stays.
        {"1", 0, {"4103|300|0", "6602|0|300"}},
        // Only below zero.
        {"2", 0, {"4103|-50|0", "6401|0|-50"}},
        // All, the target debited: every source credited on its own side's sign.
        {"0", 0, {"4103|250|0", "6401|0|-50", "6602|0|300"}},
    };
    int last = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bz);
        d_.exec("delete from pzGL where IsAuto <> 0");
        AutoVoucherRun& r = run();
        EXPECT_EQ(GenerateBalanceCarryForward(r, sources({"6401", "6602"}), 2024, 3, 31, last, 0,
                                              "结转", "4103", c.toKjfx, 0, 0, c.bz),
                  last + 1);
        EXPECT_EQ(voucherLines(last + 1), c.lines);
    }
}

TEST_F(GeneratorTest, LastMonthsBalanceInTheStartMonthIsItsOpening) {
    voucher(1, 1, {{"1002", 100, 0}, {"6001", 0, 100}});
    AutoVoucherRun& r = run(1);
    EXPECT_EQ(GenerateBalanceCarryForward(r, sources({"1002"}), 2024, 1, 31, 1, 0, "上月余额",
                                          "4103", 0, 0, 2, "1"),
              2);
    EXPECT_EQ(voucherLines(2, false, 1), (Rows{"4103|50000|0", "1002|0|50000"}));
}

TEST_F(GeneratorTest, MovementsAlreadyCarriedAreNotCarriedAgain) {
    AutoVoucherRun& march = run(3);
    EXPECT_EQ(GenerateAmountCarryForward(march, sources({"6001", "6401"}), 2024, 3, 31, 7, 0,
                                         "结转", "4103", 1, 0),
              8);
    EXPECT_EQ(voucherLines(8), (Rows{"6001|10000|0", "6401|-6000|0", "4103|0|4000"}));

    voucher(4, 1, {{"1002", 2000, 0}, {"6001", 0, 2000}});
    AutoVoucherRun& april = run(4);
    EXPECT_EQ(GenerateAmountCarryForward(april, sources({"6001", "6401"}), 2024, 4, 30, 1, 0,
                                         "结转", "4103", 1, 0),
              2);
    EXPECT_EQ(voucherLines(2, false, 4), (Rows{"6001|2000|0", "4103|0|2000"}));
}

TEST_F(GeneratorTest, GoodsWithQuantitiesCarryTheirQuantityAndMarkAnAmountWithoutOne) {
    const int64_t item = subject(3, "甲商品"), other = subject(3, "乙商品");
    account("1406", "发出商品", 1, true, 0, 4);
    voucher(3, 8, {{"1405", 700, 0, item, 4, 7, 0}, {"1405", 30, 0, other, 4}, {"1002", 0, 730}});
    AutoVoucherRun& r = run();
    EXPECT_EQ(GenerateBalanceCarryForward(r, sources({"1405"}), 2024, 3, 31, 8, 0, "转出", "1406",
                                          0, 0, 0, "1"),
              9);
    // The item moves with its quantity; the amount without one is marked and reaches the
    // target as one unit.
    EXPECT_EQ(rows("select * from pzGL where pzh = 9 and IsAuto <> 0 order by XhinPzh, id", {},
                   {"kjdm", "XhinPzh", "jfSL", "jfDJ", "jfJE", "dfSL", "dfJE", "bz"}),
              (Rows{"1406|0|7|100|700|0|0|null", "1406|0|1|30|30|0|0|null",
                    "1405|1|0|0|0|7|700|null", "1405|2|0|0|0|0|30|1"}));
}

TEST_F(GeneratorTest, ASourceWithNothingToCarryGivesTheTargetNoLine) {
    const int64_t kept = subject(3, "乙商品"), sold = subject(3, "甲商品");
    account("1406", "发出商品", 1, true, 0, 4);
    account("1408", "委托加工物资", 1, true, 0, 4);
    // 乙 came in and went out again in March: its balance and its net movement are 0.
    voucher(3, 8, {{"1408", 300, 0, kept, 4, 3, 0}, {"1002", 0, 300}});
    voucher(3, 9, {{"1002", 300, 0}, {"1408", 0, 300, kept, 4, 0, 3}});
    struct Case {
        const char* what;
        bool movements;  // toUseYe 1, else this month's balance
    };
    const Case cases[] = {{"balance", false}, {"movements", true}};
    auto carry = [&](const Case& c, int last) {
        d_.exec("delete from pzGL where IsAuto <> 0");
        AutoVoucherRun& r = run();
        return c.movements ? GenerateAmountCarryForward(r, sources({"1408"}), 2024, 3, 31, last, 0,
                                                        "转出", "1406", 0, 0)
                           : GenerateBalanceCarryForward(r, sources({"1408"}), 2024, 3, 31, last, 0,
                                                         "转出", "1406", 0, 0, 0, "0");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing at all: the number goes back and no line is left under it.
        EXPECT_EQ(carry(c, 9), 9);
        EXPECT_EQ(autoLines(), 0);
    }
    // With 甲 to carry as well, the voucher holds 甲's pair alone.
    voucher(3, 10, {{"1408", 700, 0, sold, 4, 7, 0}, {"1002", 0, 700}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(carry(c, 10), 11);
        EXPECT_EQ(rows("select * from pzGL where IsAuto <> 0 order by XhinPzh, id", {},
                       {"pzh", "kjdm", "fzdm1", "jfSL", "jfJE", "dfSL", "dfJE"}),
                  (Rows{"11|1406|" + std::to_string(sold) + "|7|700|0|0",
                        "11|1408|" + std::to_string(sold) + "|0|0|7|700"}));
    }
}
