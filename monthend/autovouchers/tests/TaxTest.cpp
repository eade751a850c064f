// Tax vouchers: amounts fetched through cw(), turned by the calculation modes and rounded,
// one debit-credit pair per entry whose condition holds.
#include "GeneratorFixture.h"
#include "monthend/autovouchers/TaxVouchers.h"

// Tests the tax generator from the inside out: first the bare arithmetic of the calculation modes
// and roundings, then whole vouchers written to the fixture's ledger and read back. The ledger
// tests post balances, start a run, build rule entries with entry() and pass the last number in
// use to GenerateTaxVoucher. It gives back that number plus one when it wrote a voucher and the
// same number when it did not. The balances must be posted before that call, because the amounts
// are fetched from them.
TEST(TaxAmounts, CalculationModesAndRoundings) {
    AutoVoucherRun r;
    struct Mode {
        int mode;
        double x, p1, p2, p3, r1, r2, r3, r4, expected;
    };
    // The rates are percentages. Mode 11 takes 500000 as 300000 at 5 plus 200000 at 10, 15000 +
    // 20000 = 35000. Mode 6 takes 10 percent of 5000, subtracts 100 and halves the remaining 400
    // to 200. Mode 13 splits 500 at 100, 300 and 400 into 10 + 40 + 30 + 40 = 120.
    const Mode modes[] = {
        {11, 500000, 300000, 0, 0, 5, 10, 0, 0, 35000},  // income tax in two brackets
        {11, 200000, 300000, 0, 0, 5, 10, 0, 0, 10000},
        {3, 12000, 7, 0, 0, 100, 0, 0, 0, 840},  // city-maintenance tax
        {0, 1000, 0, 0, 0, 13, 0, 0, 0, 130},
        {1, 5000, 3000, 0, 0, 100, 0, 0, 0, 2000},
        {4, 5000, 3000, 10, 0, 100, 0, 0, 0, 200},
        {6, 5000, 10, 100, 0, 50, 0, 0, 0, 200},
        {12, 500, 100, 300, 0, 10, 20, 30, 0, 110},
        {13, 500, 100, 300, 400, 10, 20, 30, 40, 120},
        {13, 350, 100, 300, 400, 10, 20, 30, 40, 65},
        {9, 500, 100, 300, 400, 10, 20, 30, 40, 0},  // reserved
    };
    for (const Mode& m : modes)
        EXPECT_DOUBLE_EQ(
            CalcRuleAmount(r, m.mode, m.x, m.p1, m.p2, m.p3, 0, 0, m.r1, m.r2, m.r3, m.r4, 0),
            m.expected)
            << "mode " << m.mode;
    struct Rounding {
        double amount;
        int to;
        double expected;
    };
    // Target 0 cuts the fraction towards zero, so -3.7 gives -3. Targets 1 and 2 round to that
    // many decimals; -1, -2 and -3 round to ones, tens and hundreds, so 845 at -2 gives 850. At -4
    // the amount stays as it is.
    const Rounding roundings[] = {{840.75, 0, 840},   {99.99, 0, 99},       {-3.7, 0, -3},
                                  {840.75, 1, 840.8}, {840.755, 2, 840.76}, {840.5, -1, 841},
                                  {-840.5, -1, -841}, {845, -2, 850},       {844.99, -2, 840},
                                  {1250, -3, 1300},   {1249.99, -3, 1200},  {840.75, -4, 840.75}};
    for (const Rounding& x : roundings)
        EXPECT_DOUBLE_EQ(RoundRuleAmount(x.amount, x.to), x.expected) << x.amount << " to " << x.to;
}

namespace {

// The entry starts with no condition set and with num_neg_is_0 at 1, under which a negative amount
// keeps its sign; tests that need something else overwrite the fields afterwards.
TaxRuleEntry entry(int xh, const std::string& accounts, int fetch, int calc, double p1, double p2,
                   double r1, double r2, int roundTo, const std::string& debit = "6801",
                   const std::string& credit = "222102") {
    TaxRuleEntry e;
    e.bh = 1;
    e.xh = xh;
    e.zy1 = "税" + std::to_string(xh);
    e.num_kjdmStr = accounts;
    e.num_fetchMode = fetch;
    e.num_calcMode = calc;
    e.num_neg_is_0 = 1;
    e.num_p1 = p1;
    e.num_p2 = p2;
    e.num_r1 = r1;
    e.num_r2 = r2;
    e.num_roundTo = roundTo;
    e.jf_Kjdm = debit;
    e.df_Kjdm = credit;
    return e;
}

}  // namespace

TEST_F(GeneratorTest, EachEntryThatHoldsAddsItsPair) {
    opening({.kjdm = "4103", .ncJE = 500000, .JE = 500000});
    voucher(3, 8, {{"1002", 12000, 0}, {"222101", 0, 12000}});
    voucher(3, 9, {{"6602", 840.75, 0}, {"1002", 0, 840.75}});
    AutoVoucherRun& r = run();
    std::vector<TaxRuleEntry> entries = {
        entry(1, "4103,", 0, 11, 300000, 0, 5, 10, 2),          // 35000
        entry(2, "222101,", 0, 3, 7, 0, 100, 0, 2),             // 840
        entry(3, "6602,", 2, 0, 0, 0, 100, 0, 0),               // 840.75 cut to 840
        entry(4, "6602,", 2, 0, 0, 0, 100, 0, 2, "6801", " "),  // no credit account: left out
        entry(5, "9999,", 0, 0, 0, 0, 100, 0, 2),               // nothing fetched
    };
    entries[0].condi_if = 1;  // taken only when the profit is above 300000
    entries[0].condi_kjdmStr = "4103";
    entries[0].condi_fetchMode = 0;
    entries[0].condi_calcMode = 3;
    entries[0].condi_p1 = 300000;
    EXPECT_EQ(GenerateTaxVoucher(r, entries, 2024, 3, 31, 9, 0, "计提税费"), 10);
    // Five entries give six lines: two are left out, and the equal amounts of the second and third
    // stay two pairs instead of being added together.
    EXPECT_EQ(voucherLines(10), (Rows{"6801|35000|0", "222102|0|35000", "6801|840|0",
                                      "222102|0|840", "6801|840|0", "222102|0|840"}));

    // The condition fails: that entry is left out; when none is left, the number goes back.
    entries[0].condi_p1 = 600000;
    // The first entry now compares 500000 with 600000 and the other fetches nothing, so 10 goes in
    // and 10 comes back, without a log line.
    EXPECT_EQ(GenerateTaxVoucher(r, {entries[0], entries[4]}, 2024, 3, 31, 10, 0, "计提税费"), 10);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(GeneratorTest, ANegativeAmountIsZeroOrItsAbsoluteValue) {
    voucher(3, 8, {{"222101", 500, 0}, {"1002", 0, 500}});  // 222101 at -500
    AutoVoucherRun& r = run();
    TaxRuleEntry e = entry(1, "222101", 0, 0, 0, 0, 10, 0, 2);
    // Ten percent of -500 is -50. Setting 0 makes that zero and no voucher results, 2 posts 50,
    // and 1 posts -50 on both sides. The vouchers post to 6801 and 222102, not to 222101, so each
    // call fetches the same -500.
    e.num_neg_is_0 = 0;
    EXPECT_EQ(GenerateTaxVoucher(r, {e}, 2024, 3, 31, 8, 0, "负数"), 8);
    e.num_neg_is_0 = 2;
    EXPECT_EQ(GenerateTaxVoucher(r, {e}, 2024, 3, 31, 8, 0, "负数"), 9);
    EXPECT_EQ(voucherLines(9), (Rows{"6801|50|0", "222102|0|50"}));
    e.num_neg_is_0 = 1;
    EXPECT_EQ(GenerateTaxVoucher(r, {e}, 2024, 3, 31, 9, 0, "负数"), 10);
    EXPECT_EQ(voucherLines(10), (Rows{"6801|-50|0", "222102|0|-50"}));
}

TEST_F(GeneratorTest, AnErrorTakesTheRulesVoucherAwayAndLeavesTheOthers) {
    voucher(3, 8, {{"1002", 12000, 0}, {"222101", 0, 12000}});
    AutoVoucherRun& r = run();
    // The second entry's debit account is longer than a code may be: its line is refused.
    std::vector<TaxRuleEntry> entries = {
        entry(1, "222101", 0, 0, 0, 0, 10, 0, 2),
        entry(2, "222101", 0, 0, 0, 0, 10, 0, 2, "123456789012345678901")};
    voucher(3, 9, {{"1001", 5, 0}, {"1002", 0, 5}});
    // The first entry alone would have given a valid pair. The refused line of the second takes
    // that pair with it, so no half voucher stays and 9 is returned as the last number in use.
    EXPECT_EQ(GenerateTaxVoucher(r, entries, 2024, 3, 31, 9, 0, "出错的税"), 9);
    EXPECT_EQ(autoLines(), 0);
    EXPECT_TRUE(log_.has("　　[出错的税] 生成后出错！"));
    EXPECT_EQ(r.FailedRules, 1);
}

TEST_F(GeneratorTest, AnAccountListCountsItsFirstThirtyCodes) {
    AutoVoucherRun& r = run();
    const double bank = FetchRuleAmount(r, "1002", 0);
    // With a zero balance the case at position 31 would pass without showing that the code was
    // ignored.
    ASSERT_NE(bank, 0);
    struct Case {
        int position;  // of 1002 among codes without balances
        double expected;
    };
    const Case cases[] = {{1, bank}, {29, bank}, {30, bank}, {31, 0}};
    for (const Case& c : cases) {
        std::string list;
        // Puts 1002 last, behind position - 1 codes that add nothing: at 30 it still counts, at 31
        // it is past the limit and the sum is 0.
        for (int i = 1; i <= c.position; ++i)
            list += (i > 1 ? "," : "") + std::string(i == c.position ? "1002" : "9999");
        EXPECT_DOUBLE_EQ(FetchRuleAmount(r, list, 0), c.expected) << "at " << c.position;
    }
}
