#pragma once
// Month-end balances per account and auxiliary subject for several months, as the stored
// balance query (jdy_ym_kmfz5, codes "0" to "z") gives them a month at a time, in its row
// order and to the last bit of every figure: the months' sums are read in one statement over
// the month sums the database keeps (core/schema/MonthSums.h), the year's opening rows and
// the chart's directions once beside it, and each month is then made from them when it is
// asked for. A table of twelve months asks the query twelve times or more, and each time it
// reads every pair's row of the month anew; here a pair's row is read only in the months it
// changes (January, its first month with lines, a month with terms of its own, and every
// month of a pair whose sums carry a binary remainder), and carried to the months between.
//
// Where the month sums cannot give the figures as the query does (the database keeps none,
// codes that differ only in letter case, a subject that is no whole number, a figure that is
// no finite number), nothing is read and the caller asks the query month by month.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One row of a month's balances. The figures in the query's column order: ncSL, ncJE, SL,
// JE, jfslYJ, jfjeYJ, dfslYJ, dfjeYJ, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ, slYE, jeYE; a figure the
// query gives as Null is 0, as a record set reads it.
// The texts stay valid until the reader is opened again or closed.
struct MonthBalanceRow {
    std::string_view code;     // kjdm as booked
    std::string_view subject;  // fzdm1 as text; empty for none
    std::array<double, 14> figures{};
};

class MonthBalances {
public:
    MonthBalances();
    ~MonthBalances();
    MonthBalances(const MonthBalances&) = delete;
    MonthBalances& operator=(const MonthBalances&) = delete;

    // Reads what the balances of Periods (year, month 1..12) of the account set DbName need.
    // AmountsOnly leaves the quantities (ncSL, SL, jfslYJ, dfslYJ, jfslLJ, dfslLJ, slYE) 0
    // and reads less. False, holding nothing, where the month sums cannot give the figures
    // (see above). Throws db::Error.
    bool Open(const std::string& dbName, const std::vector<std::pair<int, int>>& periods,
              bool amountsOnly);
    // Whether Open read the period.
    bool Holds(int year, int month) const;
    // The balances of a period Open read, in the query's order; nothing for another.
    void Read(int year, int month, std::vector<MonthBalanceRow>& rows);
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
