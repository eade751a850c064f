// Depreciation and amortisation vouchers from the cards: the month's depreciation per card
// credited, the expense taking the total; the amortisation of an item with its own summary.
#include "GeneratorFixture.h"
#include "monthend/autovouchers/AssetVouchers.h"

namespace {

class AssetVouchers : public GeneratorTest {
protected:
    // A fixed-asset card costing Cost under 1601, depreciating Monthly from January into 6602.
    int64_t card(const std::string& name, double cost, double monthly) {
        // The card starts in January 2024 with no residual value, so it is already due in the
        // March runs below.
        d_.exec(
            "insert into fzkmGL (bh, mc, f_y1, f_m1, f_per_per, f_kjdm, f_resi_v) "
            "values (13, ?, 2024, 1, ?, '6602', 0)",
            {name, monthly});
        // The id is read before the opening balance is added, since that is an insertion too; it
        // then ties the balance to the card through fzdm1.
        const int64_t id = d_.lastInsertId();
        opening({.kjdm = "1601",
                 .fzdm1 = id,
                 .kjsx = 14,
                 .ncJE = cost,
                 .JE = cost,
                 .ncSL = 1,
                 .SL = 1});
        return id;
    }
};

}  // namespace

// Each card's 33.333 is rounded to 33.33 first and the debit is the sum of the rounded credits,
// 99.99. Rounding the total of 99.999 instead would give 100.00 and the voucher would not balance.
TEST_F(AssetVouchers, EachCardIsCreditedAndTheExpenseTakesTheTotal) {
    account("1601", "固定资产", 1, true, 0, 14);
    // The fixture creates 1602 without an attribute; the generator finds its depreciation account
    // by attribute 13.
    d_.exec("update kjkmGL set sx = 13 where dm = '1602'");
    const int64_t a = card("A床", 1000, 33.333), b = card("B床", 1000, 33.333),
                  c = card("C床", 1000, 33.333);
    AutoVoucherRun& r = run();
    EXPECT_EQ(GenerateDepreciationVoucher(r, 2024, 3, 31, 7, 0, "计提折旧", "0"), 8);
    EXPECT_EQ(rows("select * from pzGL where IsAuto <> 0 order by XhinPzh", {},
                   {"XhinPzh", "kjdm", "fzdm1", "kjsx", "jfJE", "dfJE"}),
              (Rows{"1|6602|0|0|99.99|0", "2|1602|" + std::to_string(a) + "|13|0|33.33",
                    "3|1602|" + std::to_string(b) + "|13|0|33.33",
                    "4|1602|" + std::to_string(c) + "|13|0|33.33"}));
}

// Two ways to end without a voucher: no account with attribute 13, which is a failure, and no card
// due, which only earns a hint. Both return the 7 passed in.
TEST_F(AssetVouchers, WithoutADepreciationAccountNoNumberIsTaken) {
    account("1601", "固定资产", 1, true, 0, 14);
    card("车床", 1000, 33.333);
    AutoVoucherRun& r = run();
    EXPECT_EQ(GenerateDepreciationVoucher(r, 2024, 3, 31, 7, 0, "计提折旧", "0"), 7);
    EXPECT_TRUE(log_.has("　▲[计提折旧]无法生成，因为会计科目属性的设置不符合要求！"));
    EXPECT_EQ(r.FailedRules, 1);
    EXPECT_EQ(autoLines(), 0);
    // Nothing due yet: a card starting later.
    d_.exec("update kjkmGL set sx = 13 where dm = '1602'");
    // Moves the card's start beyond March 2024, while the account is now in order.
    d_.exec("update fzkmGL set f_y1 = 2025");
    // Cleared so that the next check cannot be met by a line of the first call.
    log_.lines.clear();
    EXPECT_EQ(GenerateDepreciationVoucher(r, 2024, 3, 31, 7, 0, "计提折旧", "0"), 7);
    EXPECT_TRUE(log_.has("　△提示：生成的折旧为 0 ，原因请见："));
    // The run is the same one, so the 1 is the failure counted by the first call.
    EXPECT_EQ(r.FailedRules, 1) << "a month with nothing due is no failure";
}

// The monthly 100 moves from the item's balance under 1301 to 6602. The lines carry a fixed
// summary, not the rule name "摊销" passed in, and only the credit line names the item.
TEST_F(AssetVouchers, AnAmortisationItemGetsAVoucherOfItsOwn) {
    account("1301", "待摊费用", 1, true, 0, 9);
    d_.exec(
        "insert into fzkmGL (bh, mc, f_no, f_lb, f_y1, f_m1, f_per_per, f_kjdm, f_fzdm1, f_tmp, "
        "f_resi_v) values (9, '房租', '1301', '摊销类', 2024, 1, 100, '6602', 0, '1301', 0)");
    const int64_t item = d_.lastInsertId();
    // The item refers to itself by its own ID, which is known only after the insertion.
    d_.exec("update fzkmGL set f_fzdm0 = ? where ID = ?", {item, item});
    opening({.kjdm = "1301", .fzdm1 = item, .kjsx = 9, .ncJE = 1200, .JE = 1200});
    AutoVoucherRun& r = run();
    EXPECT_EQ(GenerateAmortisationVoucher(r, 2024, 3, 31, 7, 0, "摊销", "0"), 8);
    EXPECT_EQ(rows("select * from pzGL where IsAuto <> 0 order by XhinPzh", {},
                   {"zy", "kjdm", "fzdm1", "jfJE", "dfJE"}),
              (Rows{"期末自动摊销待摊费用项目|6602|0|100|0",
                    "期末自动摊销待摊费用项目|1301|" + std::to_string(item) + "|0|100"}));
}
