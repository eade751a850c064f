// Sums that add amounts and quantities as decimals, so a total that is a decimal tie rounds
// to the even digit whatever binary noise its terms carry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/schema/DecimalSum.h"

namespace {

struct SumCase {
    const char* what;
    std::vector<double> terms;
    int decimals;
    double rounded;
    double value;  // the nearest double to the sum
};

TEST(DecimalSum, AddsAsDecimalsAndRoundsTiesToEven) {
    const double noisy =
        0.1 + 0.2 + 0.3 + 1234.56 - 0.6 - 0.1 - 0.2 - 0.3 + 0.6;  // 1234.56 in binary
    const SumCase cases[] = {
        {"0.1 + 0.2 is 0.3", {0.1, 0.2}, 2, 0.3, 0.3},
        {"a tie goes to the even digit", {0.125}, 2, 0.12, 0.125},
        {"a tie goes up to the even digit", {0.375}, 2, 0.38, 0.375},
        {"a negative tie", {-0.125}, 2, -0.12, -0.125},
        {"a tie made of two terms", {0.005, 0.01}, 2, 0.02, 0.015},
        {"a balance of large sums that is a tie",
         {2613876.409, 1774312.742, -4075703.878, -320237.648},
         2,
         -7752.38,
         -7752.375},
        {"the same tie at an odd digit",
         {2613876.409, 1774312.742, -4075703.878, -320237.638},
         2,
         -7752.36,
         -7752.365},
        {"quantities tie at four decimals", {1.00005}, 4, 1.0, 1.00005},
        {"quantities at four decimals", {1.00015, 0.0001}, 4, 1.0002, 1.00025},
        {"a term summed in binary before it was stored", {noisy, 0.005}, 2, 1234.56, 1234.565},
        {"terms of more decimals add in binary", {1.0 / 3, 2.0 / 3}, 2, 1, 1},
        {"nothing left", {12.34, -12.34}, 2, 0, 0},
        {"billions stay exact", {4e9, 4e9, 0.125}, 2, 8000000000.12, 8000000000.125},
    };
    for (const SumCase& c : cases) {
        schema::DecimalSum s;
        for (double t : c.terms) s.add(t);
        EXPECT_FALSE(s.isNull()) << c.what;
        EXPECT_EQ(s.rounded(c.decimals), c.rounded) << c.what;
        EXPECT_EQ(s.value(), c.value) << c.what;
        EXPECT_FALSE(std::signbit(s.rounded(c.decimals)) && s.rounded(c.decimals) == 0)
            << c.what << ": no negative zero";
    }
}

TEST(DecimalSum, SumsOfSumsAndDifferences) {
    schema::DecimalSum debits, credits, none;
    EXPECT_TRUE(none.isNull());
    debits.add(none);
    EXPECT_TRUE(debits.isNull());  // adding a sum that saw no term keeps it Null
    for (double d : {2613876.409, 1774312.742}) debits.add(d);
    for (double c : {4075703.878, 320237.648}) credits.add(c);
    schema::DecimalSum balance = debits;
    balance.subtract(credits);
    EXPECT_EQ(balance.rounded(2), -7752.38);
    schema::DecimalSum back = balance;
    back.add(credits);
    EXPECT_EQ(back.value(), 4388189.151);
    // Past what 64 bits of millionths hold (nine million million), the sum goes on in binary.
    schema::DecimalSum huge;
    for (int i = 0; i < 1100; ++i) huge.add(8.9e9);
    huge.add(0.5);
    EXPECT_NEAR(huge.value(), 9790000000000.5, 0.01);
    // The database's rounding of a binary value, for sums with a binary part.
    EXPECT_EQ(schema::roundAsDatabase(103.33333333, 4), 103.3333);
    EXPECT_EQ(schema::roundAsDatabase(0.125, 2), 0.12);
    EXPECT_EQ(schema::roundAsDatabase(-7752.374999999069, 2), -7752.37);
}

}  // namespace
