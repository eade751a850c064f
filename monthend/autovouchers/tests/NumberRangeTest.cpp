// A generated voucher whose number would pass 32767, the last a voucher can carry: no
// generator writes a line of it or holds the refusal back as a rule's own error; the refusal
// names the range and reaches the month, which goes back whole.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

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

// A generated voucher taken out again moves the run's later vouchers down into its number only
// where taking it out left that number empty: a voucher of the user's stored under the same
// number (written by hand into the run's range) keeps its lines, and the later generated vouchers
// keep theirs. The later ones moved down into it and became one voucher with it.
TEST_F(GeneratorTest, AVoucherTakenOutAgainMovesNoLaterOneIntoAVoucherOfTheUsers) {
    AutoVoucherRun& r = run();
    for (int pzh : {101, 102, 103})
        for (const auto& [kjdm, debit, credit] :
             {std::tuple{"6602", 100.0, 0.0}, std::tuple{"1001", 0.0, 100.0}})
            AppendAutoVoucherLine(r, 2024, 3, 31, pzh, 1, 0, 0, 0, 0, kjdm, "自动", 0, 0, debit, 0,
                                  0, credit, 0);
    const auto numbers = [this] {
        std::vector<std::string> seen;
        auto rs = d_.query(
            "select pzh, IsAuto, count(*) as n from pzGL where year = 2024 and month = 3 "
            "and pzh > 100 group by pzh, IsAuto order by pzh, IsAuto");
        for (rs->First(); !rs->Eof(); rs->Next())
            seen.push_back(std::to_string(rs->FieldByName("pzh").AsInteger()) +
                           (rs->FieldByName("IsAuto").AsInteger() ? "a" : "u") + "x" +
                           std::to_string(rs->FieldByName("n").AsInteger()));
        return seen;
    };
    // The user's voucher under 101, beside the generated one.
    voucher(3, 101, {{"1002", 50, 0}, {"1001", 0, 50}});
    RemoveAutoVoucher(r, 101, 103);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"101ux2", "102ax2", "103ax2"}));
    // With the number empty once the generated voucher is out, the later ones move down.
    d_.exec("delete from pzGL where IsAuto = 0 and pzh = 101");
    RemoveAutoVoucher(r, 102, 103);
    EXPECT_EQ(numbers(), (std::vector<std::string>{"102ax2"}));
}
