// Sales-cost vouchers: the quantity sold valued at the stock's weighted price, the whole
// stock when it is sold out, more than the stock with a hint; the price of last month or of
// the latest purchase when the stock gives none.
#include "GeneratorFixture.h"
#include "monthend/autovouchers/SalesCostVouchers.h"

namespace {

class SalesCost : public GeneratorTest {
protected:
    int64_t item = 0;
    void SetUp() override {
        GeneratorTest::SetUp();
        item = subject(3, "甲商品");
        // Ten in stock at 500 since February.
        voucher(2, 1, {{"1405", 500, 0, item, 4, 10, 0}, {"1002", 0, 500}});
    }
    void sell(double quantity, int pzh = 8) {
        voucher(3, pzh,
                {{"1002", quantity * 80, 0}, {"6051", 0, quantity * 80, item, 4, 0, quantity}});
    }
    int generate(int costAttribute = 0, int kmDj = 0, const char* cost = "6401") {
        d_.exec("update kjkmGL set sx = ? where dm = '6401'", {costAttribute});
        AutoVoucherRun& r = run();
        return GenerateSalesCostVoucher(r, 2024, 3, 31, 8, 0, "结转销售成本", "1405", "6051", cost,
                                        0, kmDj);
    }
};

}  // namespace

TEST_F(SalesCost, TheQuantitySoldAtTheWeightedPrice) {
    struct Case {
        double sold;
        Rows lines;
        bool hint;
    };
    const Case cases[] = {
        {4, {"6401|200|0|0|0|0|0", "1405|0|200|0|0|4|50"}, false},
        {10, {"6401|500|0|0|0|0|0", "1405|0|500|0|0|10|50"}, false},  // sold out: the whole value
        {12, {"6401|600|0|0|0|0|0", "1405|0|600|0|0|12|50"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sold);
        d_.exec("delete from pzGL where month = 3 and pzh = 8");
        d_.exec("delete from pzGL where IsAuto <> 0");
        log_.lines.clear();
        sell(c.sold);
        EXPECT_EQ(generate(), 9);
        EXPECT_EQ(voucherLines(9, true), c.lines);
        EXPECT_EQ(log_.has("　　[甲商品] 的销售数量大于库存，本处仍予以自动结转销售成本；"),
                  c.hint);
    }
}

TEST_F(SalesCost, CostAccountsWithQuantitiesTakeTheItem) {
    sell(4);
    EXPECT_EQ(generate(4), 9);
    EXPECT_EQ(rows("select * from pzGL where IsAuto <> 0 order by XhinPzh", {},
                   {"kjdm", "XhinPzh", "fzdm1", "kjsx", "jfSL", "jfDJ", "jfJE", "dfSL", "dfJE"}),
              (Rows{"6401|0|" + std::to_string(item) + "|4|4|50|200|0|0",
                    "1405|1|" + std::to_string(item) + "|4|0|0|0|4|200"}));
}

TEST_F(SalesCost, WithoutStockThePriceComesFromLastMonthOrTheLatestPurchase) {
    // February's stock is sold in February; in March the stock is empty again.
    voucher(2, 2, {{"1405", 0, 500, item, 4, 0, 10}, {"6401", 500, 0}});
    d_.exec("update pzGL set jfDJ = 50 where month = 2 and pzh = 1 and kjdm = '1405'");
    sell(2);
    // Last month's price: nothing left at the end of February, so the latest purchase (50).
    EXPECT_EQ(generate(0, 1), 9);
    EXPECT_EQ(voucherLines(9, true), (Rows{"6401|100|0|0|0|0|0", "1405|0|100|0|0|2|50"}));
    // An amount-only purchase line gives no price; without any the item is left out.
    d_.exec("delete from pzGL where IsAuto <> 0");
    d_.exec("update pzGL set bz = '1' where month = 2 and pzh = 1");
    log_.lines.clear();
    EXPECT_EQ(generate(0, 1), 8);
    EXPECT_TRUE(log_.has("[结转销售成本] 生成后没有数据"));
}

TEST_F(SalesCost, NoSalesMeanNothingAndABadCostAccountIsAnError) {
    EXPECT_EQ(generate(), 8);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_EQ(run_.FailedRules, 0);
    sell(4);
    EXPECT_EQ(generate(0, 0, "9999"), 8);
    EXPECT_TRUE(log_.has("所需的成本科目不存在或属性有误"));
    EXPECT_EQ(run_.FailedRules, 1);
    EXPECT_EQ(autoLines(), 0);
}
