// The item table that cw() and the functions taking its codes share: the figure and period
// of each kind of item, worked out by hand for a report of May 2024 (quarter April to May,
// report range February to April) in a set that started in March 2024, and the two items
// only cw() knows.
#include <gtest/gtest.h>

#include "reports/ReportItems.h"

namespace {

using F = ItemFigure;
using S = ItemSource;
using T = PeriodTest;

constexpr ItemPeriod kMay{2024, 5, 2, 4, 2024, 3};
// The same report in a set that started in July 2022.
constexpr ItemPeriod kMayOld{2024, 5, 2, 4, 2022, 7};
// Reports in the set's start month: March (its quarter began in January), April (its
// quarter begins with the set); and a January report.
constexpr ItemPeriod kStartMarch{2024, 3, 1, 3, 2024, 3};
constexpr ItemPeriod kStartApril{2024, 4, 1, 4, 2024, 4};
constexpr ItemPeriod kJanuary{2024, 1, 1, 1, 2022, 7};

struct Case {
    const char* what;
    ItemPeriod period;
    int item, month;
    ItemSet set;
    // Expected: known, zero, and for a figure that is read, where.
    bool known, zero;
    S source;
    F figure;
    T test;
    int year, fromMonth, toMonth;
};

constexpr ItemSet kCommon = ItemSet::Common;
constexpr ItemSet kCw = ItemSet::WithQuarterOpenings;

const Case kCases[] = {
    // cw()'s quarter openings: known to cw() alone.
    {"31 after the start month", kMay, 31, 0, kCw, true, false, S::Balances, F::Balance,
     T::YearMonth, 2024, 3, 0},
    {"31 to the sequences", kMay, 31, 0, kCommon, false, false, {}, {}, {}, 0, 0, 0},
    {"31 before the start month", kStartMarch, 31, 0, kCw, true, true, {}, {}, {}, 0, 0, 0},
    {"31 in the start month", kStartApril, 31, 0, kCw, true, false, S::Balances, F::StartBalance,
     T::YearMonth, 2024, 4, 0},
    {"61 before the start year", kMay, 61, 0, kCw, true, true, {}, {}, {}, 0, 0, 0},
    {"61 of an older set", kMayOld, 61, 0, kCw, true, false, S::Balances, F::Balance, T::YearMonth,
     2023, 3, 0},
    {"61 to the sequences", kMayOld, 61, 0, kCommon, false, false, {}, {}, {}, 0, 0, 0},
    // The report month's balances.
    {"1", kMay, 1, 0, kCommon, true, false, S::Balances, F::YearOpening, T::None, 2024, 5, 0},
    {"5", kMay, 5, 0, kCommon, true, false, S::Balances, F::CreditYear, T::None, 2024, 5, 0},
    {"106 (sign 100)", kMay, 106, 0, kCommon, true, false, S::Balances, F::Balance, T::None, 2024,
     5, 0},
    {"313 (sign 300)", kMay, 313, 0, kCw, true, false, S::Balances, F::Balance, T::YearMonth, 2024,
     4, 0},
    // Items 2 to 6 of another month.
    {"3 of March", kMay, 3, 3, kCommon, true, false, S::Balances, F::CreditMonth, T::YearMonth,
     2024, 3, 0},
    {"3 six months back", kMay, 3, -6, kCommon, true, false, S::Balances, F::CreditMonth,
     T::YearMonth, 2023, 11, 0},
    {"2 held at eleven months back", kMay, 2, -20, kCommon, true, false, S::Balances, F::DebitMonth,
     T::YearMonth, 2023, 6, 0},
    {"3 of a month after the report", kMay, 3, 6, kCommon, true, true, {}, {}, {}, 0, 0, 0},
    {"3 of month 13", kMay, 3, 13, kCommon, true, true, {}, {}, {}, 0, 0, 0},
    // Last year and the months before.
    {"7", kMay, 7, 0, kCommon, true, false, S::Balances, F::YearOpening, T::Year, 2023, 5, 0},
    {"10", kMay, 10, 0, kCommon, true, false, S::Balances, F::DebitYear, T::YearMonth, 2023, 5, 0},
    {"13 after the start", kMay, 13, 0, kCommon, true, false, S::Balances, F::Balance, T::YearMonth,
     2024, 4, 0},
    {"13 in the start month", kStartMarch, 13, 0, kCommon, true, false, S::Balances,
     F::StartBalance, T::YearMonth, 2024, 3, 0},
    {"13 in January", kJanuary, 13, 0, kCommon, true, false, S::Balances, F::YearOpening,
     T::YearMonth, 2024, 1, 0},
    {"14 in January", kJanuary, 14, 0, kCommon, true, false, S::Balances, F::DebitMonth,
     T::YearMonth, 2023, 12, 0},
    {"15", kMay, 15, 0, kCommon, true, false, S::Balances, F::CreditMonth, T::YearMonth, 2024, 4,
     0},
    {"17", kMay, 17, 0, kCommon, true, false, S::Balances, F::CreditYear, T::YearMonth, 2023, 12,
     0},
    // Month sums over the quarter and the report range.
    {"32", kMay, 32, 0, kCommon, true, false, S::MonthSums, F::DebitSum, T::YearMonths, 2024, 4, 5},
    {"35", kMay, 35, 0, kCommon, true, false, S::MonthSums, F::CreditSum, T::YearMonths, 2024, 2,
     4},
    {"39", kMay, 39, 0, kCommon, true, false, S::MonthSums, F::CreditSum, T::YearMonths, 2023, 2,
     4},
    {"63", kMay, 63, 0, kCommon, true, false, S::MonthSums, F::CreditSum, T::YearMonths, 2023, 4,
     5},
    // The first and last month of the report range.
    {"41 from February", kMay, 41, 0, kCommon, true, false, S::Balances, F::Balance, T::YearMonth,
     2024, 1, 0},
    {"41 from January", kStartMarch, 41, 0, kCommon, true, false, S::Balances, F::YearOpening,
     T::YearMonth, 2024, 1, 0},
    {"44", kMay, 44, 0, kCommon, true, false, S::Balances, F::DebitYear, T::YearMonth, 2024, 2, 0},
    {"55", kMay, 55, 0, kCommon, true, false, S::Balances, F::CreditYear, T::YearMonth, 2024, 4, 0},
    // Outside the table.
    {"0", kMay, 0, 0, kCw, false, false, {}, {}, {}, 0, 0, 0},
    {"-5", kMay, -5, 0, kCw, false, false, {}, {}, {}, 0, 0, 0},
    {"18", kMay, 18, 0, kCw, false, false, {}, {}, {}, 0, 0, 0},
    {"100", kMay, 100, 0, kCw, false, false, {}, {}, {}, 0, 0, 0},
    {"102 (no month of its own)", kMay, 102, -1, kCw, false, false, {}, {}, {}, 0, 0, 0},
    {"131", kMay, 131, 0, kCw, false, false, {}, {}, {}, 0, 0, 0},
};

TEST(ReportItems, EachItemReadsItsFigureOverItsPeriod) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const ReportItem r = ResolveReportItem(c.period, c.item, c.month, c.set);
        EXPECT_EQ(r.known, c.known);
        EXPECT_EQ(r.zero, c.zero);
        if (!c.known || c.zero) continue;
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.figure, c.figure);
        EXPECT_EQ(r.test, c.test);
        EXPECT_EQ(r.year, c.year);
        EXPECT_EQ(r.month, c.fromMonth);
        EXPECT_EQ(r.month2, c.toMonth);
    }
}

TEST(ReportItems, SignRuleFollowsTheHundreds) {
    const struct {
        int item, sign;
        bool known;
    } cases[] = {{1, 0, true},     {101, 100, true}, {199, 100, false}, {200, 0, false},
                 {206, 200, true}, {300, 0, false},  {307, 300, true},  {412, 300, false},
                 {113, 100, true}, {112, 100, true}, {-101, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(SequenceSignRule(c.item), c.sign);
        EXPECT_EQ(IsReportItem(c.item, ItemSet::Common), c.known);
    }
}

}  // namespace
