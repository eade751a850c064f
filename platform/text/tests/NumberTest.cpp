#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "platform/text/Number.h"

TEST(Number, RoundHalfAwayInDecimal) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.675, 2, 2.68},
        {1.005, 2, 1.01},
        {-2.675, 2, -2.68},
        {0.125, 2, 0.13},
        {1.23455, 4, 1.2346},
        {2.5, 0, 3},
        {-0.5, 0, -1},
        {0.004, 2, 0},
        {0.3, 0, 0},
        {1234567.895, 2, 1234567.9},
        {7, -2, 7},
        {2.675, -2, 2.68},
        {0.49, 0, 0},
        {0.5, 0, 1},
        {0, 0, 0},
        {99.995, 2, 100},
        {1e20, 2, 1e20},
        {123456789.125, 2, 123456789.13},
        {0.1 + 0.2, 2, 0.3},
        {-1234.5678, 8, -1234.5678},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(num::roundHalfAway(c.value, c.decimals), c.expected)
            << c.value << " " << c.decimals;
}

TEST(Number, RoundNeverGivesNegativeZero) {
    for (auto [value, n] : {std::pair{-0.001, 0}, {-0.001, 2}, {-0.00001, 4}, {-0.4, 0}}) {
        double r = num::roundHalfAway(value, n);
        EXPECT_EQ(r, 0);
        EXPECT_FALSE(std::signbit(r)) << n;
    }
    EXPECT_FALSE(std::signbit(num::roundHalfAway(-0.0, 2)));
    EXPECT_FALSE(std::signbit(num::roundHalfEven(-0.004, 2)));
}

TEST(Number, RoundTiesToEven) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.5, 0, 2},      {3.5, 0, 4},       {-2.5, 0, -2},
                 {0.125, 2, 0.12}, {0.135, 2, 0.14},  {2.675, 2, 2.68},
                 {2.665, 2, 2.66}, {2.6651, 2, 2.67}, {1.00005, 4, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(num::roundHalfEven(c.value, c.decimals), c.expected)
            << c.value << " " << c.decimals;
}

TEST(Number, Text15) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {1, "1"},
                 {12, "12"},
                 {0.5, "0.5"},
                 {-3.25, "-3.25"},
                 {0.1 + 0.2, "0.3"},
                 {1.0 / 3, "0.333333333333333"},
                 {9999, "9999"},
                 {1e14, "100000000000000"},
                 {1e15, "1E15"},
                 {1.5e-7, "1.5E-7"},
                 {0.0001, "0.0001"},
                 {123456789012.34, "123456789012.34"},
                 {-0.0, "0"}};
    for (const auto& c : cases) EXPECT_EQ(num::text15(c.value), c.text) << c.value;
}

// Whole cents, most of a ledger's figures, are written by a short route of their own; it
// must write what the general form of 15 significant digits writes.
TEST(Number, Text15OfWholeCents) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1008500, "1008500"},
        {-250000, "-250000"},
        {-0.05, "-0.05"},
        {0.01, "0.01"},
        {12.3, "12.3"},
        {5601.01, "5601.01"},
        {123456789.125, "123456789.125"},  // a third decimal
        {999999999999.99, "999999999999.99"},
        {1e12, "1000000000000"},
        {9999999999999.99, "9999999999999.99"},  // the last below the short route's bound
        {12345678901234.5, "12345678901234.5"},
        {1e-5, "0.00001"},
        {2.5e20, "2.5E20"},
    };
    for (const Case& c : cases) EXPECT_EQ(num::text15(c.value), c.text) << c.value;
    char buf[24];
    EXPECT_EQ(num::centsText(0.001, buf), 0u);
    EXPECT_EQ(num::centsText(1e13, buf), 0u);
    EXPECT_EQ(num::centsText(0.1 + 0.2, buf), 0u);  // off the cent by a bit
}

TEST(Number, Text15AgreesWithPrintfOnManyFigures) {
    // printf's 15 significant digits, trailing zeros dropped: an independent route to the
    // same text for whole cents.
    auto printf15 = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v);
        return std::string(buf);
    };
    std::mt19937_64 random(51);
    auto check = [&](double v) {
        const double a = std::fabs(v);
        // Whole cents only: elsewhere the general route rounds a tie of the binary value
        // away from zero where printf takes the even digit.
        if (a < 0.01 || a >= 1e13 || std::nearbyint(a * 100) / 100 != a) return;
        ASSERT_EQ(num::text15(v), printf15(v)) << v;
    };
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

TEST(Number, ThousandsFormats) {
    EXPECT_EQ(num::formatN(1234567.891, 2, 12), "1,234,567.89");
    EXPECT_EQ(num::formatN(1234.5, 2, 12), "    1,234.50");
    EXPECT_EQ(num::formatN(-1234.5, 2), "-1,234.50");
    EXPECT_EQ(num::formatN(0, 4, 14), "        0.0000");
    EXPECT_EQ(num::formatN(2.675, 2), "2.68");
    EXPECT_EQ(num::formatFloat("#,##0.00", 1234567.891), "1,234,567.89");
    EXPECT_EQ(num::formatFloat("#,##0.00", -0.001), "0.00");
    EXPECT_EQ(num::formatFloat("#,##0", 999.5), "1,000");
    EXPECT_EQ(num::formatFloat("0.0000", 1.5), "1.5000");
    EXPECT_EQ(num::formatFloat("#,##0.000", 12.3456), "12.346");
}

TEST(Number, Parse) {
    EXPECT_EQ(num::parse("12"), 12);
    EXPECT_EQ(num::parse(" -1.5 "), -1.5);
    EXPECT_EQ(num::parse("1e3"), 1000);
    EXPECT_EQ(num::parse("."), 0);
    EXPECT_EQ(num::parse("5."), 5);
    EXPECT_EQ(num::parse(".5"), 0.5);
    for (const char* bad : {"", " ", "abc", "1,000", "1e", "--1", "1 2", "e5", "0x10"})
        EXPECT_FALSE(num::parse(bad).has_value()) << bad;
}

// A value beyond the double range is no number; it must not read as 0 (which passes
// every range check that admits 0).
TEST(Number, ParseBeyondTheDoubleRange) {
    const std::string tooBig[] = {"1e400", "-1E309", "1" + std::string(400, '0'),
                                  "1" + std::string(400, '0') + ".5", "179769313486232e294"};
    for (const auto& t : tooBig) EXPECT_FALSE(num::parse(t).has_value()) << t;
    EXPECT_EQ(num::parse("1.7976931348623157e308"), DBL_MAX);
    EXPECT_EQ(num::parse(std::string(400, '0') + "1"), 1);
    EXPECT_EQ(num::parse("0." + std::string(400, '0') + "1"), 0);  // below the range: 0
    EXPECT_EQ(num::parse("1e-400"), 0);
    EXPECT_FALSE(std::signbit(*num::parse("-1e-400")));
    EXPECT_EQ(num::parse("4.9e-324"), 4.9e-324);
}

// Extreme values and digit counts: the value as it is, never 0 and never an overflow of
// the digit arithmetic.
TEST(Number, RoundingAtTheEdges) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {DBL_MAX, 2, DBL_MAX},
        {-DBL_MAX, 0, -DBL_MAX},
        {1.7976931348623e308, 4, 1.7976931348623e308},
        {1e300, 2, 1e300},
        {1.5, INT_MAX, 1.5},
        {1.5, INT_MIN, 1.5},
        {2.675, INT_MAX, 2.675},
        {-2.675, INT_MIN + 1, -2.675},
        {0.125, INT_MAX - 1, 0.125},
        {4.9e-324, 2, 0},
        {4.9e-324, INT_MAX, 4.9e-324},
        {1e-300, 310, 1e-300},
        {123.456, -1, 123.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(num::roundHalfAway(c.value, c.decimals), c.expected)
            << c.value << " " << c.decimals;
        EXPECT_EQ(num::roundHalfEven(c.value, c.decimals), c.expected)
            << c.value << " " << c.decimals;
    }
}

// Every byte of a formatted number is part of the number: no decimals count, value or
// width brings in bytes that were never written.
TEST(Number, FormatsAtTheEdges) {
    auto plain = [](const std::string& s) {
        return s.find_first_not_of("0123456789,.- ") == std::string::npos;
    };
    for (double v : {DBL_MAX, -DBL_MAX, 1e308, 4.9e-324, -1.5, 0.0})
        for (int decimals : {0, 2, 18, 19, 600, INT_MAX}) {
            std::string s = num::formatN(v, decimals, 20);
            EXPECT_TRUE(plain(s)) << v << " " << decimals << " " << s;
            EXPECT_GE(s.size(), 20u);
        }
    EXPECT_EQ(num::formatN(-1.5, 600), "-1.500000000000000000");  // 18 decimals at most
    EXPECT_EQ(num::formatN(1234.5, 2, 600).size(), 600u);
    EXPECT_EQ(num::formatN(1e308, 2).size(), 309u + 102u + 3u);  // 309 digits, 102 commas, .00
    EXPECT_EQ(num::formatFloat("0." + std::string(700, '0'), 0.5), "0.500000000000000000");
}

TEST(Number, IgnoresTheLocaleDecimalComma) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_DOUBLE_EQ(num::roundHalfAway(2.675, 2), 2.68);
    EXPECT_EQ(num::text15(1.5), "1.5");
    EXPECT_EQ(num::formatN(1234.5, 2), "1,234.50");
    EXPECT_EQ(num::parse("1.25"), 1.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
}
