// Balance rows: the row equation on both sides with its rounding, the January rule, and
// storing a row (edit the first match, append, delete at all zeros, quantities kept when
// not given), with codes and ids looked up as bound values.
#include "OpeningFixture.h"
#include "books/BooksQuery.h"
#include "opening/BalanceRows.h"

namespace {

// The difference is year start plus debits minus credits minus month start on the debit side, with
// debits and credits swapped on the credit side. For {100, 30, 10, 120} on the credit side that is
// 100 - 30 + 10 - 120 = -40.
TEST(RowEquation, BothSidesAreRoundedBeforeTheyAreCompared) {
    struct Case {
        BalanceSide side;
        BalanceFigures f;
        int decimals;
        double difference;
    } const cases[] = {
        {BalanceSide::Debit, {100, 30, 10, 120}, 2, 0},
        {BalanceSide::Credit, {100, 30, 10, 80}, 2, 0},
        {BalanceSide::Debit, {100, 30, 10, 100}, 2, 20},
        {BalanceSide::Credit, {100, 30, 10, 120}, 2, -40},
        // 0.1 + 0.2 is no exact 0.3 in binary, but the rounded sides agree.
        {BalanceSide::Debit, {0.1, 0.2, 0, 0.3}, 2, 0},
        // Each figure is rounded first: 0.004 + 0.004 reads 0 + 0.
        {BalanceSide::Debit, {0.004, 0.004, 0, 0}, 2, 0},
        // Quantities keep 4 decimals.
        {BalanceSide::Debit, {1.00004, 0, 0, 1}, 4, 0},
        {BalanceSide::Debit, {1.0006, 0, 0, 1}, 4, 0.0006},
        {BalanceSide::Credit, {10, 0, 3, 10}, 4, 3},
    };
    // The cases have no names, so a failure prints the four figures to show which one it was.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RowEquationDifference(c.side, c.f, c.decimals), c.difference)
            << c.f.yearStart << "/" << c.f.debits << "/" << c.f.credits << "/" << c.f.monthStart;
}

// Accumulated 7 and 3 are dropped and the month start 1 is replaced by 250. The equation text must
// swap its plus and minus with the side, as the calculation does.
TEST(RowEquation, JanuaryHasNoAccumulatedFiguresAndStartsTheMonthAtTheYearStart) {
    BalanceFigures f{250, 7, 3, 1};
    ApplyJanuaryRule(f);
    EXPECT_EQ(f.debits, 0);
    EXPECT_EQ(f.credits, 0);
    EXPECT_EQ(f.monthStart, 250);
    EXPECT_EQ(RowEquationText(BalanceSide::Debit, 3),
              "年初余额列 ＋ 3月初借方累计列 － 3月初贷方累计列 ＝ 3月初余额列");
    EXPECT_EQ(RowEquationText(BalanceSide::Credit, 11),
              "年初余额列 － 11月初借方累计列 ＋ 11月初贷方累计列 ＝ 11月初余额列");
}

// The opened query and the rows built here share year 2024 and month 3. row() gives no quantities,
// which tells the store to leave the stored ones alone.
class StoreRow : public OpeningTest {
protected:
    DbQuery rows;
    void open() { ASSERT_TRUE(OpenPeriodRows(rows, kDb, 2024, 3)); }
    BalanceRow row(const std::string& code, int64_t fz, BalanceFigures amounts) {
        BalanceRow r;
        r.kjdm = code;
        r.fzdm1 = fz;
        r.year = 2024;
        r.month = 3;
        r.amounts = amounts;
        return r;
    }
};

TEST_F(StoreRow, EditsTheFirstMatchAppendsOtherwiseAndDeletesAtAllZeros) {
    opening({.month = 3, .kjdm = "1001", .ncJE = 1, .JE = 1, .ncSL = 5, .SL = 5});
    opening({.month = 3, .kjdm = "1001", .ncJE = 2, .JE = 2});
    open();
    // 100.004 and 120.004 are stored rounded as 100 and 120. Only the first of the two 1001 rows
    // may change.
    EXPECT_EQ(StoreBalanceRow(*rows, row("1001", 0, {100.004, 30, 10, 120.004}), RowMatch::Account),
              StoreOutcome::Stored);
    EXPECT_EQ(StoreBalanceRow(*rows, row("2001", 0, {50, 0, 0, 50}), RowMatch::Account),
              StoreOutcome::Stored);
    EXPECT_EQ(stored(2024, 3), (Rows{"1001|0|0|0|100|30|10|120|5|0|0|5",
                                     "1001|0|0|0|2|0|0|2|0|0|0|0", "2001|0|0|0|50|0|0|50|0|0|0|0"}))
        << "the first row is edited, its quantities kept; the second stays";
    // Four zero amounts delete the first 1001 row although it still holds quantities of 5, since
    // none were given. The second 1001 row survives.
    EXPECT_EQ(StoreBalanceRow(*rows, row("1001", 0, {0, 0, 0, 0}), RowMatch::Account),
              StoreOutcome::Deleted);
    EXPECT_EQ(StoreBalanceRow(*rows, row("9999", 0, {0, 0, 0, 0}), RowMatch::Account),
              StoreOutcome::NothingToDelete);
    EXPECT_EQ(stored(2024, 3),
              (Rows{"1001|0|0|0|2|0|0|2|0|0|0|0", "2001|0|0|0|50|0|0|50|0|0|0|0"}));
}

// Both rows have the same account, so matching by account alone would edit subject 7. Subject 8
// must be the one changed, with 2.00004 rounded to 2.
TEST_F(StoreRow, AuxiliaryRowsMatchTheSubjectAndSetTheirQuantitiesWhenGiven) {
    opening({.month = 3, .kjdm = "1403", .fzdm1 = 7, .kjsx = 4, .ncJE = 9, .JE = 9});
    opening({.month = 3, .kjdm = "1403", .fzdm1 = 8, .kjsx = 4, .ncJE = 1, .JE = 1});
    open();
    BalanceRow r = row("1403", 8, {20, 0, 0, 20});
    r.kjsx = 4;
    r.fzsx = 1;
    r.quantities = BalanceFigures{2.00004, 1, 0, 3};
    StoreBalanceRow(*rows, r, RowMatch::AccountAndSubject);
    StoreBalanceRow(*rows, row("1403", 9, {0, 0, 0, 0}), RowMatch::AccountAndSubject);
    EXPECT_EQ(stored(2024, 3),
              (Rows{"1403|7|4|0|9|0|0|9|0|0|0|0", "1403|8|4|1|20|0|0|20|2|1|0|3"}));
    // A row whose amounts are 0 but whose quantities are not is stored.
    BalanceRow q = row("1403", 7, {0, 0, 0, 0});
    // One quantity other than 0 is enough to keep the row from being deleted.
    q.quantities = BalanceFigures{1, 0, 0, 1};
    EXPECT_EQ(StoreBalanceRow(*rows, q, RowMatch::AccountAndSubject), StoreOutcome::Stored);
}

// The code contains a quote and a condition that would fit 1001 if it were read as filter text.
// Taken literally it matches nothing, so a new row is appended and 1001 keeps its 1.
TEST_F(StoreRow, ACodeThatLooksLikeFilterTextIsOnlyLookedUp) {
    opening({.month = 3, .kjdm = "1001", .ncJE = 1, .JE = 1});
    open();
    StoreBalanceRow(*rows, row("1' or kjdm like '%", 0, {5, 0, 0, 5}), RowMatch::Account);
    EXPECT_EQ(stored(2024, 3),
              (Rows{"1001|0|0|0|1|0|0|1|0|0|0|0", "1' or kjdm like '%|0|0|0|5|0|0|5|0|0|0|0"}));
}

}  // namespace
