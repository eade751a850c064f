// A figure's text in the analysis grids: whole cents take a short route of their own, which
// must write what the general form of 15 significant digits (num::text15) writes.
#include <gtest/gtest.h>

#include <random>

#include "analysis/AnalysisGrid.h"
#include "platform/text/Number.h"

namespace {

TEST(FigureTextTest, WritesTheGeneralFormOfFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1008500, "1008500"},
        {-250000, "-250000"},
        {0.5, "0.5"},
        {-0.05, "-0.05"},
        {12.3, "12.3"},
        {5601.01, "5601.01"},
        {0.1 + 0.2, "0.3"},                    // off the cent by a bit: the general route
        {1.0 / 3, "0.333333333333333"},        // no whole cents
        {123456789.125, "123456789.125"},      // a third decimal
        {999999999999.99, "999999999999.99"},  // the last below the short route's bound
        {1e12, "1000000000000"},
        {12345678901234.5, "12345678901234.5"},
        {1e-5, "0.00001"},
        {2.5e20, "2.5E20"},
    };
    for (const Case& c : cases) EXPECT_EQ(FigureText(c.value), c.text) << c.value;
}

TEST(FigureTextTest, AgreesWithTheGeneralRouteOnManyFigures) {
    std::mt19937_64 random(51);
    auto check = [](double v) { ASSERT_EQ(FigureText(v), num::text15(v)) << v; };
    for (int i = 0; i < 200000; ++i) {
        // Whole cents of every size, and the same with a little off them.
        const int digits = int(random() % 15);
        double scale = 1;
        for (int k = 0; k < digits; ++k) scale *= 10;
        const double cents = double(random() % 1000000007) / 1000000007.0 * scale;
        const double v = std::nearbyint(cents) / 100 * (random() % 2 ? 1 : -1);
        check(v);
        check(v + 0.001);
        check(v * 1.0000001);
        check(cents / 7);
    }
}

}  // namespace
