// A generated voucher whose number would pass 32767, the last a voucher can carry: no
// generator writes a line of it or holds the refusal back as a rule's own error; the refusal
// names the range and reaches the month, which goes back whole.
#include <functional>

#include "GeneratorFixture.h"
#include "core/VoucherNumbers.h"
#include "monthend/autovouchers/CarryForwardVouchers.h"
#include "monthend/autovouchers/CustomRuleVouchers.h"
#include "monthend/autovouchers/TaxVouchers.h"

TEST_F(GeneratorTest, AVoucherPastTheLastNumberIsRefusedByEveryGenerator) {
    voucher(3, 8, {{"1002", 12000, 0}, {"222101", 0, 12000}});
    TaxRuleEntry tax;
    tax.bh = 1;
    tax.xh = 1;
    tax.zy1 = "城建税";
    tax.num_kjdmStr = "222101";
    tax.num_calcMode = 0;
    tax.num_neg_is_0 = 1;
    tax.num_r1 = 7;
    tax.num_roundTo = 2;
    tax.jf_Kjdm = "6801";
    tax.df_Kjdm = "222102";
    struct Case {
        const char* rule;
        std::function<int(AutoVoucherRun&, int)> generate;  // the last number in use
    };
    const Case cases[] = {
        {"自定义",
         [](AutoVoucherRun& r, int last) {
             return GenerateCustomVoucher(
                 r,
                 {{.bh = 1, .zdy_XhInBH = 1, .zdy_Kjdm = "6602", .zdy_jfje = "100", .zdy_dfje = ""},
                  {.bh = 1,
                   .zdy_XhInBH = 2,
                   .zdy_Kjdm = "1001",
                   .zdy_jfje = "",
                   .zdy_dfje = "100"}},
                 2024, 3, 31, last, 0, "自定义");
         }},
        {"结转损益",
         [](AutoVoucherRun& r, int last) {
             return GenerateBalanceCarryForward(r, {{.bh = 1, .fromKjdm = "6001"}}, 2024, 3, 31,
                                                last, 0, "结转损益", "4103", 1, 0, 0, "0");
         }},
        {"计提税费",
         [&tax](AutoVoucherRun& r, int last) {
             return GenerateTaxVoucher(r, {tax}, 2024, 3, 31, last, 0, "计提税费");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        AutoVoucherRun& r = run();
        log_.lines.clear();
        EXPECT_THROW(c.generate(r, kLastVoucherNumber), VoucherNumbersFull);
        EXPECT_EQ(autoLines(), 0);
        EXPECT_EQ(r.FailedRules, 0);
        EXPECT_TRUE(log_.lines.empty());
        // One number before the last, the voucher takes the last.
        EXPECT_EQ(c.generate(r, kLastVoucherNumber - 1), kLastVoucherNumber);
        EXPECT_GT(autoLines(), 0);
        d_.exec("delete from pzGL where IsAuto <> 0");
        engine_.Free();
    }
}
