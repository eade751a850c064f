// Fixed-asset cards and depreciation, the fixed-asset inventory, amortisation and accrual
// items and foreign-currency balances of the account-set database.
#include <string>
#include <vector>

#include "testsupport/AccountSetFixture.h"

namespace {

// Holds four cards, each built to reach a different rule of the queries: several units, the
// residual cap, two depreciation accounts with a late start, and a purchase during the year. The
// expected figures in the tests come from these amounts, so changing one here changes several
// results.
class AssetTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        // The last argument, 14 for cost and 13 for depreciation, is the number the openings and
        // lines below repeat as kjsx.
        account("1601", "固定资产", 1, true, 0, 14);
        account("1602", "累计折旧", 1, true, 1, 13);
        account("1606", "累计折旧二", 1, true, 1, 13);
        account("6602", "管理费用", 1, true, 0);
        // 车床: three units at 2000, 100 a unit a month down to 10 a unit.
        lathe_ = card("车床", 100, 10, 2024, 1);
        opening({.kjdm = "1601",
                 .fzdm1 = lathe_,
                 .kjsx = 14,
                 .ncJE = 6000,
                 .JE = 6000,
                 .ncSL = 3,
                 .SL = 3});
        // Net value is 6000 - 600 = 5400. Less the residual of 3 x 10 = 30, there remain 5370 to
        // depreciate.
        opening({.kjdm = "1602", .fzdm1 = lathe_, .kjsx = 13, .ncJE = 600, .JE = 600});
        // 电脑: 70 left, 20 of it residual, 100 a month: charges the 50 that remain.
        pc_ = card("电脑", 100, 20, 2024, 1);
        opening({.kjdm = "1601",
                 .fzdm1 = pc_,
                 .kjsx = 14,
                 .ncJE = 1000,
                 .JE = 1000,
                 .ncSL = 1,
                 .SL = 1});
        // 1000 - 930 leaves the 70, and 50 above the residual is less than one month's 100, so
        // this card exercises the cap.
        opening({.kjdm = "1602", .fzdm1 = pc_, .kjsx = 13, .ncJE = 930, .JE = 930});
        // 旧车: depreciation under two accounts, starting only in June.
        car_ = card("旧车", 50, 0, 2024, 6);
        opening({.kjdm = "1601",
                 .fzdm1 = car_,
                 .kjsx = 14,
                 .ncJE = 2000,
                 .JE = 2000,
                 .ncSL = 1,
                 .SL = 1});
        opening({.kjdm = "1602", .fzdm1 = car_, .kjsx = 13, .ncJE = 300, .JE = 300});
        // With the 300 above this makes 500 of depreciation, so a query that read only account
        // 1602 would show a wrong net value.
        opening({.kjdm = "1606", .fzdm1 = car_, .kjsx = 13, .ncJE = 200, .JE = 200});
        // 新设备: bought in February.
        new_ = card("新设备", 0, 0, 0, 0);
        // Booked as a line of month 2 and not as an opening, so the card has no balance in January
        // or at the start of the year. Without a monthly charge it stays out of the depreciation
        // lists.
        line({.month = 2,
              .pzh = 1,
              .xh = 1,
              .zy = "购入",
              .kjdm = "1601",
              .fzdm1 = new_,
              .jfJE = 1200,
              .jfSL = 2,
              .kjsx = 14});
    }
    // Makes a subject of kind 14 and fills in its depreciation fields. perMonth and residual are
    // per unit, so the lathe's 100 means 300 a month for three units. Each card charges account
    // 6602 with f_fzdm1 0, which is why the totals by account come out as a single row. No end
    // month is set here.
    int64_t card(const std::string& mc, double perMonth, double residual, int y1, int m1) {
        const int64_t id = subject(14, mc);
        d_.exec(
            "update fzkmGL set f_per_per = ?, f_resi_v = ?, f_kjdm = '6602', f_fzdm1 = 0, f_y1 = "
            "?, f_m1 = ? "
            "where ID = ?",
            {perMonth, residual, y1, m1, id});
        return id;
    }
    // January's depreciation as the depreciation tool books it.
    void bookJanuaryDepreciation() {
        // The debit of 350 equals the two credits, 300 for the lathe and the capped 50 for the
        // computer. The car has no line because it starts in June.
        line({.month = 1, .pzh = 9, .xh = 1, .zy = "折旧", .kjdm = "6602", .jfJE = 350});
        line({.month = 1,
              .pzh = 9,
              .xh = 2,
              .zy = "折旧",
              .kjdm = "1602",
              .fzdm1 = lathe_,
              .dfJE = 300,
              .kjsx = 13});
        line({.month = 1,
              .pzh = 9,
              .xh = 3,
              .zy = "折旧",
              .kjdm = "1602",
              .fzdm1 = pc_,
              .dfJE = 50,
              .kjsx = 13});
    }
    int64_t lathe_ = 0, pc_ = 0, car_ = 0, new_ = 0;
};

TEST_F(AssetTest, CardListCountsEachCardOnce) {
    const std::vector<std::string> cols = {"mc",     "gdzcSL", "gdzcJE",  "ljzjSL",
                                           "ljzjJE", "gdzcDJ", "netValue"};
    // Read the car as cost 2000, depreciation 300 + 200 = 500, net 1500. Its two depreciation
    // accounts must not produce two rows.
    EXPECT_EQ(rows("select * from gdzc_pcb", {"2024", "1", "0"}, cols),
              (Rows{"车床|3|6000|0|600|2000|5400", "电脑|1|1000|0|930|1000|70",
                    "旧车|1|2000|0|500|2000|1500"}));
    // February, asked directly or as January moved on by one month: the new card is there,
    // without depreciation.
    const Rows feb = rows("select * from gdzc_pcb where mc = '新设备'", {"2024", "2", "0"}, cols);
    // The unit price is 1200 / 2 = 600, and missing depreciation shows as 0 here, not as null.
    EXPECT_EQ(feb, (Rows{"新设备|2|1200|0|0|600|1200"}));
    EXPECT_EQ(rows("select * from gdzc_pcb where mc = '新设备'", {"2024", "1", "1"}, cols), feb);
    // The card's own columns come first.
    auto rs = d_.query("select * from gdzc_pcb", {"2024", "1", "0"});
    EXPECT_EQ(rs->FieldNames().front(), "ID");
    EXPECT_GE(rs->FieldIndex("f_per_per"), 0);
}

TEST_F(AssetTest, MonthlyDepreciationIsPerUnitAndCappedAtTheResidualValue) {
    const std::vector<std::string> cols = {"mc", "netValue2", "gdzc_cz", "zj1m", "f_kjdm"};
    // zj1m is the uncapped charge: the computer shows 100 although only 50 remain. The cap appears
    // in the total by account below, as 300 + 50 = 350.
    EXPECT_EQ(rows("select * from gdzc2_zjb1 order by id", {"2024", "1", "0"}, cols),
              (Rows{"车床|5370|30|300|6602", "电脑|50|20|100|6602"}));
    EXPECT_EQ(
        rows("select * from gdzc2_zjb2", {"2024", "1", "0"}, {"f_kjdm", "f_fzdm1", "zj1m_km"}),
        (Rows{"6602|0|350"}));
    // Once January is booked the computer stands at its residual value and drops out.
    bookJanuaryDepreciation();
    // The lathe falls from 5370 to 5070. The computer has 1000 - 980 - 20 = 0 left and so gives no
    // row.
    EXPECT_EQ(rows("select * from gdzc2_zjb1 order by id", {"2024", "2", "0"}, cols),
              (Rows{"车床|5070|30|300|6602"}));
    EXPECT_EQ(rows("select * from gdzc2_zjb2", {"2024", "2", "0"}, {"zj1m_km"}), (Rows{"300"}));
    // From June the car depreciates too.
    EXPECT_EQ(rows("select * from gdzc2_zjb1 order by id", {"2024", "6", "0"}, {"mc", "zj1m"}),
              (Rows{"车床|300", "旧车|50"}));
    // The older variant needs an end and caps at the net value, residual value included.
    d_.exec("update fzkmGL set f_y2 = 2024, f_m2 = 1 where ID = ?", {pc_});
    // January's booking is now part of January's balance, so the computer stands at 1000 - 980 =
    // 20. This query does not deduct the residual, and the capped total below is 20 where the
    // other variant would charge nothing. The remaining cards have no end month and are left out.
    EXPECT_EQ(rows("select * from gdzc_zjb1", {"2024", "1", "0"}, {"mc", "netValue2", "zj1m"}),
              (Rows{"电脑|20|100"}));
    EXPECT_EQ(rows("select * from gdzc_zjb2", {"2024", "1", "0"}, {"zj1m_km"}), (Rows{"20"}));
    // The end month set above is January, so February gives nothing.
    EXPECT_TRUE(rows("select * from gdzc_zjb1", {"2024", "2", "0"}, {"mc"}).empty());
}

TEST_F(AssetTest, InventoryFromTheMonthEndBalances) {
    bookJanuaryDepreciation();
    const std::vector<std::string> cols = {"kjdm",      "mc",        "jeYE",  "jeYE13",
                                           "jeYE_netV", "ncJE_netV", "kjkmmc"};
    // February carries January's bookings: the lathe has 600 + 300 = 900 and the computer 930 + 50
    // = 980. ncJE_netV is the value at the start of the year, hence 5400 and 70. The new card has
    // null for what it lacks, yet its net value is 1200, so the null does not spread.
    EXPECT_EQ(rows("select * from gdzc_JDY_YM_51", {"0", "z", "2024", "2"}, cols),
              (Rows{"1601|车床|6000|900|5100|5400|固定资产", "1601|电脑|1000|980|20|70|固定资产",
                    "1601|旧车|2000|500|1500|1500|固定资产",
                    "1601|新设备|1200|null|1200|null|固定资产"}));
    EXPECT_EQ(rows("select * from gdzc_JDY_YM_51 where (jeYE>0) and (jeYE_netV>0)",
                   {"0", "z", "2024", "2"}, {"mc"})
                  .size(),
              4u);
    // One row per cost account adds up the cards: at the start of the year 6000 + 1000 + 2000 =
    // 9000 less 2030, in February 10200 with the new card less 2030 + 350 = 2380.
    EXPECT_EQ(
        rows("select * from gdzc_JDY_YM_52", {"0", "z", "2024", "2"},
             {"kjdm", "kjkmmc", "ncJE_yz", "ncJE_zj", "ncJE_jz", "jeYE_yz", "jeYE_zj", "jeYE_jz"}),
        (Rows{"1601|固定资产|9000|2030|6970|10200|2380|7820"}));
    // The fixed-asset ledger: the cost and depreciation lines only, per card.
    EXPECT_EQ(
        rows("select distinct kjdm from gdzc_mx1 order by kjdm", {"0", "z", "2024"}, {"kjdm"}),
        (Rows{"1601", "1602", "1606"}));
}

// Uses the plain fixture, so none of the asset cards can add to these sums. An item books its
// monthly amount or what is left, whichever is smaller.
TEST_F(AccountSetTest, AmortisationAndAccrualOfTheMonth) {
    account("1801", "长期待摊费用", 1, true, 0, 9);
    account("1802", "累计摊销", 1, true, 1, 9);
    account("2241", "预提费用", 1, true, 1, 9);
    account("6602", "管理费用", 1, true, 0);
    // f_resi_v holds the total to reach for an accrual and is 0 for the amortised items, which run
    // down their opening balance instead. recordedOn carries the balance, and creditAccount is the
    // one to be credited.
    auto item = [&](const std::string& mc, const std::string& kind, const std::string& recordedOn,
                    const std::string& creditAccount, double perMonth, double total, int m1) {
        const int64_t id = subject(9, mc);
        d_.exec(
            "update fzkmGL set f_lb = ?, f_no = ?, f_kjdm = '6602', f_fzdm1 = 0, f_tmp = ?, "
            "f_fzdm0 = ID, "
            "f_per_per = ?, f_resi_v = ?, f_y1 = 2024, f_m1 = ? where ID = ?",
            {kind, recordedOn, creditAccount, perMonth, total, m1, id});
        return id;
    };
    const int64_t decor = item("装修费", "摊销类", "1801", "1801", 80, 0, 1);
    opening({.kjdm = "1801", .fzdm1 = decor, .ncJE = 200, .JE = 200});
    const int64_t rest = item("余款", "摊销类", "1801", "1801", 80, 0, 1);
    opening({.kjdm = "1801", .fzdm1 = rest, .ncJE = 50, .JE = 50});
    // Amortised through a separate account that has no balance yet.
    const int64_t split = item("软件", "摊销类", "1801", "1802", 80, 0, 1);
    opening({.kjdm = "1801", .fzdm1 = split, .ncJE = 500, .JE = 500});
    // Accruals: 50 short of the total, the total reached, and one that starts in June.
    const int64_t interest = item("利息", "预提类", "2241", "2241", 80, 1000, 1);
    opening({.kjdm = "2241", .fzdm1 = interest, .ncJE = 950, .JE = 950});
    const int64_t done = item("租金", "预提类", "2241", "2241", 80, 1000, 1);
    opening({.kjdm = "2241", .fzdm1 = done, .ncJE = 1000, .JE = 1000});
    const int64_t later = item("保险", "预提类", "2241", "2241", 80, 1000, 6);
    opening({.kjdm = "2241", .fzdm1 = later, .ncJE = 10, .JE = 10});

    const db::Params jan = {"0", "z", "2024", "1"};
    EXPECT_EQ(rows("select * from dtyt_pzh", jan, {"kjdm_yz", "f_lb"}),
              (Rows{"1801|摊销类", "2241|预提类"}));
    // Debits are summed by category: 80 + 50 + 80 = 210 for amortisation, and 1000 - 950 = 50 for
    // the accruals.
    EXPECT_EQ(rows("select * from dtyt_jf", jan, {"kjdm_yz", "f_lb", "kjdm_jf", "fzdm_jf", "jfJE"}),
              (Rows{"1801|摊销类|6602|0|210", "2241|预提类|6602|0|50"}));
    // Credits stay separate for each item. The rent has reached its 1000 and the insurance has not
    // started, so neither appears.
    EXPECT_EQ(rows("select * from dtyt_df", jan, {"kjdm_yz", "kjdm_df", "fzdm_df", "dfJE"}),
              (Rows{"1801|1801|" + std::to_string(decor) + "|80",
                    "1801|1801|" + std::to_string(rest) + "|50",
                    "1801|1802|" + std::to_string(split) + "|80",
                    "2241|2241|" + std::to_string(interest) + "|50"}));
    // After the first month the separate account's balance counts against what remains.
    line(
        {.month = 1, .pzh = 1, .xh = 1, .zy = "摊销", .kjdm = "1802", .fzdm1 = split, .dfJE = 450});
    // The balance left is 500 on 1801 less 450 on 1802, so the charge falls from 80 to 50.
    EXPECT_EQ(rows("select * from dtyt_jbxx5 where fzdm_yz = " + std::to_string(split), jan,
                   {"jeYE", "JE"}),
              (Rows{"50|50"}));
    // In June the insurance accrues as well.
    EXPECT_EQ(rows("select * from dtyt_jbxx5 where f_lb = '预提类' order by fzdm_yz",
                   {"0", "z", "2024", "6"}, {"mc", "JE"}),
              (Rows{"利息|50", "保险|80"}));
}

TEST_F(AccountSetTest, ForeignCurrencyBalancesWithAForeignAmount) {
    account("1002", "银行存款", 1, false, 0);
    account("100202", "外币户", 2, true, 0, 1);
    account("1405", "库存商品", 1, true, 0, 4);
    const int64_t usd = subject(1, "美元户", 1);
    const int64_t eur = subject(1, "欧元户", 1);
    d_.exec("update fzkmGL set wbMC = '美元' where ID = ?", {usd});
    d_.exec("update fzkmGL set wbMC = '欧元' where ID = ?", {eur});
    opening({.kjdm = "100202", .fzdm1 = usd, .ncJE = 700, .JE = 700, .ncSL = 100, .SL = 100});
    opening({.kjdm = "100202", .fzdm1 = eur, .ncJE = 50, .JE = 50});  // no foreign balance
    // No subject is created for ID 99. The balance query needs only the amounts and lists it,
    // while the query with names drops it.
    opening({.kjdm = "100202", .fzdm1 = 99, .ncJE = 9, .JE = 9, .ncSL = 1, .SL = 1});  // no subject
    opening({.kjdm = "1405", .ncJE = 10, .JE = 10, .ncSL = 1, .SL = 1});               // quantities
    const db::Params jan = {"0", "z", "2024", "1"};
    // The euro row is missing for lack of a foreign amount, and 1405 because that account is
    // created with 4 and not 1. The expected order also relies on the dollar subject's ID sorting
    // before 99.
    EXPECT_EQ(rows("select * from wb_ye order by fzdm1", jan,
                   {"year1", "month", "kjdm", "fzdm1", "slYE", "jeYE"}),
              (Rows{"2024|1|100202|" + std::to_string(usd) + "|100|700", "2024|1|100202|99|1|9"}));
    EXPECT_EQ(rows("select * from wb_ye_mc", jan,
                   {"kjdm", "kjlb", "kjfx", "kjsx", "slYE", "jeYE", "wbMC"}),
              (Rows{"100202|0|0|1|100|700|美元"}));
}

// Values are bound by position, as in the calls above, so a changed parameter order would put a
// month where a year belongs. Queries built on other queries must expose the same order.
TEST_F(AccountSetTest, AssetQueriesBindInTheDocumentedOrder) {
    for (const char* name : {"gdzc_zcyz_1ynm", "gdzc_pcb", "gdzc2_zjb1", "gdzc2_zjb2", "gdzc_zjb2"})
        EXPECT_EQ(paramNames(std::string("select * from ") + name),
                  (std::vector<std::string>{"myYear", "myMonth", "myChangeM"}))
            << name;
    for (const char* name :
         {"gdzc_JDY_YM_51", "gdzc_JDY_YM_52", "dtyt_pzh", "dtyt_jf", "dtyt_df", "wb_ye_mc"})
        EXPECT_EQ(paramNames(std::string("select * from ") + name),
                  (std::vector<std::string>{"myKjdm1", "myKjdm2", "myYear", "myMonth"}))
            << name;
    // A query without parameters must report an empty list.
    EXPECT_TRUE(paramNames("select * from gdzc_mc").empty());
}

}  // namespace
