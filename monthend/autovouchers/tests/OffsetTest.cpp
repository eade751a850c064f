// Offset vouchers: per counterparty the balance the mode picks moves to the other account,
// whatever order the two codes stand in.
#include "GeneratorFixture.h"
#include "monthend/autovouchers/OffsetVouchers.h"

TEST_F(GeneratorTest, TheBalanceTheModePicksMovesToTheOtherAccount) {
    const int64_t x = subject(7, "某客户");
    struct Case {
        double receivable, advance;  // 1122 and 2203 of the customer
        int mode;
        Rows lines;  // code, debit, credit
    };
    const Case cases[] = {
        {-200, 0, 0, {"2203|-200|0", "1122|0|-200"}},
        {500, -300, 0, {"2203|-300|0", "1122|0|-300"}},
        {500, 300, 0, {}},                            // both positive: nothing
        {500, 300, 1, {"2203|300|0", "1122|0|300"}},  // the smaller moves anyway
        {500, 300, 2, {}},                            // the left one is not negative
        {500, 0, 3, {"2203|500|0", "1122|0|500"}},    // the left one's whole balance
    };
    for (const Case& c : cases)
        for (bool leftFirst : {true, false}) {
            SCOPED_TRACE(std::to_string(c.receivable) + " " + std::to_string(c.advance) + " mode " +
                         std::to_string(c.mode) + (leftFirst ? "" : " right first"));
            d_.exec("delete from yeGL where kjdm in ('1122', '2203')");
            d_.exec("delete from pzGL where IsAuto <> 0");
            if (c.receivable)
                opening({.kjdm = "1122",
                         .fzdm1 = x,
                         .kjsx = 7,
                         .ncJE = c.receivable,
                         .JE = c.receivable});
            if (c.advance)
                opening(
                    {.kjdm = "2203", .fzdm1 = x, .kjsx = 7, .ncJE = c.advance, .JE = c.advance});
            AutoVoucherRun& r = run();
            // Modes 2 and 3 name the left account; the symmetric ones are tried both ways.
            const bool swapped = !leftFirst && c.mode <= 1;
            const int got =
                GenerateOffsetVoucher(r, 2024, 3, 31, 7, 0, "对冲", swapped ? "2203" : "1122",
                                      swapped ? "1122" : "2203", c.mode);
            EXPECT_EQ(got, c.lines.empty() ? 7 : 8);
            EXPECT_EQ(voucherLines(8), c.lines);
            if (!c.lines.empty()) {
                // One of the two is cleared.
                EXPECT_TRUE(balance("1122", 3, x) == 0 || balance("2203", 3, x) == 0);
            }
        }
}
