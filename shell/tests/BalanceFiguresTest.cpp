// The balance pop-up's figures over the balance query, on a set that starts in March
// 2024 and on one with auxiliary subjects and quantities.
#include "ShellDataFixture.h"
#include "shell/BalanceFigures.h"

namespace {

// The base data is one parent account without rows of its own, a debit leaf under it and a credit
// account. Each of the two has an opening row for March and one side of the same voucher of 300,
// so the expected figures can be worked out by hand.
class Balances : public ShellData {
protected:
    void SetUp() override {
        ShellData::SetUp();
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0);
        account("2202", "应付账款", 1, true, 1);
        opening("100201", 0, 700, 500, 200, 1000);
        opening("2202", 0, 700, 200, 500, 1000);
        line(1, "100201", 0, 300, 0);
        line(1, "2202", 0, 0, 300);
    }
    void account(const std::string& dm, const std::string& mc, int jc, bool mj, int fx,
                 int sx = 0) {
        set.exec("insert into kjkmGL (dm, mc, jc, mj, fx, sx) values (?, ?, ?, ?, ?, ?)",
                 {dm, mc, jc, mj ? 1 : 0, fx, sx});
    }
    // Writes the row for the starting month: year-start amount, debit and credit totals of the
    // year so far, and opening balance. The base figures agree with each other: 700 + 500 - 200 =
    // 1000 on the debit side, and with the sides swapped on the credit side.
    void opening(const std::string& kjdm, int64_t fz, double nc, double jfLJ, double dfLJ,
                 double je, double ncSL = 0) {
        set.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, ncJE, jfjeLJ, dfjeLJ, JE, ncSL) "
            "values (2024, 3, ?, ?, ?, ?, ?, ?, ?)",
            {kjdm, fz, nc, jfLJ, dfLJ, je, ncSL});
    }
    void line(int pzh, const std::string& kjdm, int64_t fz, double jf, double df, double jfSL = 0) {
        set.exec(
            "insert into pzGL (year, month, day, pzh, kjdm, fzdm1, jfJE, dfJE, jfSL) "
            "values (2024, 3, 5, ?, ?, ?, ?, ?, ?)",
            {pzh, kjdm, fz, jf, df, jfSL});
    }
    // Figures are compared as displayed, which checks rounding, thousands separators and the
    // padding to 12 characters together.
    std::vector<std::string> texts(const std::array<double, 6>& values) {
        std::vector<std::string> out;
        for (double v : values) out.push_back(BalanceFigureText(v));
        return out;
    }
};

TEST_F(Balances, TheDebitLeafInItsStartMonth) {
    BalanceFigures f;
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "100201", "2024", "3", "0", false, f));
    ASSERT_TRUE(f.found);
    // In order: year start 700, the month's debit 300 and credit 0, the year's debit 500 + 300 =
    // 800 and credit 200, and the balance 1000 + 300 = 1300.
    EXPECT_EQ(texts(f.amount),
              (std::vector<std::string>{"      700.00", "      300.00", "        0.00",
                                        "      800.00", "      200.00", "    1,300.00"}));
    // The range is one account: the credit leaf's rows stay out.
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "2202", "2024", "3", "", false, f));
    // For a credit account the balance grows with credits, 1000 + 300, and is shown as positive.
    EXPECT_EQ(BalanceFigureText(f.amount[Balance]), "    1,300.00");
    EXPECT_EQ(BalanceFigureText(f.amount[CreditMonth]), "      300.00");
    // An account without rows: nothing found, nothing shown.
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "1002", "2024", "3", "0", false, f));
    // 1002 has rows only under its child 100201, and these do not count for it. The read itself
    // still succeeds; only found tells that there is nothing to show.
    EXPECT_FALSE(f.found);
}

// The flag before the result selects one subject when true and the sum over the account's subjects
// when false.
TEST_F(Balances, OneSubjectOrTheAccountsTotalWithRowsRoundedBeforeTheyAreAdded) {
    account("1122", "应收账款", 1, true, 0, 7);
    const int64_t a = subject(7, "甲单位"), b = subject(7, "乙单位"), c = subject(7, "丙单位");
    opening("1122", a, 0.125, 0, 0, 0.125);
    opening("1122", b, 0.125, 0, 0, 0.125);
    opening("1122", c, 100, 0, 0, 100);
    line(2, "1122", c, 0, 1334.5);
    BalanceFigures f;
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "1122", "2024", "3", std::to_string(b), true, f));
    // 0.125 is exact in binary, so this is a true half: it goes to the even 0.12, where rounding
    // halves up would give 0.13.
    EXPECT_EQ(BalanceFigureText(f.amount[YearStart]), "        0.12");  // halves to even
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "1122", "2024", "3", std::to_string(c), true, f));
    // 100 - 1334.50 = -1234.50: a debit account that is overdrawn shows a minus sign.
    EXPECT_EQ(BalanceFigureText(f.amount[Balance]), "   -1,234.50");
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "1122", "2024", "3", "0", false, f));
    // Adding first would give 100.25, so this figure shows that each row is rounded before the
    // sum.
    EXPECT_EQ(BalanceFigureText(f.amount[YearStart]), "      100.24");  // 0.12 + 0.12 + 100
    // A subject id that is no number finds nothing.
    ASSERT_TRUE(ReadBalanceFigures("cw001.mdb", "1122", "2024", "3", "x", true, f));
    EXPECT_FALSE(f.found);
}

TEST_F(Balances, QuantitiesForGoodsAndTheColumnHeading) {
    account("1405", "库存商品", 1, true, 0, 4);
    const int64_t steel = subject(3, "钢材");
    opening("1405", steel, 1000, 0, 0, 1000, 10);
    // The line carries 250 in money and 2.5 in quantity; the quantity balance is 10 + 2.5 = 12.5,
    // independent of the amounts.
    line(3, "1405", steel, 250, 0, 2.5);
    BalanceFigures f;
    ASSERT_TRUE(
        ReadBalanceFigures("cw001.mdb", "1405", "2024", "3", std::to_string(steel), true, f));
    EXPECT_EQ(BalanceFigureText(f.quantity[YearStart]), "       10.00");
    EXPECT_EQ(BalanceFigureText(f.quantity[DebitMonth]), "        2.50");
    EXPECT_EQ(BalanceFigureText(f.quantity[Balance]), "       12.50");
    // A year that is no number makes the read fail with a message, unlike a subject id that is no
    // number, which merely finds nothing.
    EXPECT_FALSE(ReadBalanceFigures("cw001.mdb", "1405", "abc", "3", "0", false, f));
    EXPECT_TRUE(rec.anyContains("●错误信息："));
}

TEST(BalanceHeading, ForeignCurrencyWinsOverQuantities) {
    struct Case {
        std::string attr, foreign, title;
        bool shown;
    };
    // A foreign flag of "1" gives the currency heading even for attribute 4, which otherwise shows
    // quantities; "0" and an empty flag do not. The cases without a column still expect a heading
    // text, the one with blanks inside.
    for (const Case& c : {Case{"4", "", "数量", true}, Case{"14", "0", "数量", true},
                          Case{"4", "1", "外币", true}, Case{"7", "1", "外币", true},
                          Case{"0", "", "数  量", false}, Case{"13", "2", "数  量", false}}) {
        EXPECT_EQ(BalanceQuantityTitle(c.attr, c.foreign), c.title) << c.attr << c.foreign;
        EXPECT_EQ(BalanceShowsQuantity(c.attr, c.foreign), c.shown) << c.attr << c.foreign;
    }
    // "00" counts as one subject although its number is zero, so the id is not judged by its
    // numeric value alone.
    for (const auto& [id, one] : std::vector<std::pair<std::string, bool>>{
             {"0", false}, {"", false}, {"12", true}, {"00", true}, {"-1", false}})
        EXPECT_EQ(BalanceForOneSubject(id), one) << id;
}

}  // namespace
