/*
 * Translates a report item number and a period into a description of the figure to read: which
 * source, which column, which year and months, or plain zero. It reads no data itself.
 * ResolveReportItem splits the number into a sign offset and a base item, deals with months
 * outside the reported period, and then picks the figure through small helpers that all fill the
 * same result. The column tables name, for each kind of row, where such a figure is found.
 */
#include "reports/ReportItems.h"

namespace {

using F = ItemFigure;
using P = PeriodBalances;

// The columns of the month sums (RunData): jfjeHJ, dfjeHJ, then the quantities.
enum MonthSumColumn { jfjeHJ, dfjeHJ, jfslHJ, dfslHJ };

// The integer division drops the position within the quarter: month 5 gives 4 / 3 * 3 + 1 = 4, and
// month 12 gives 10.
int quarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

// With a sign offset only openings and balances are valid, not movements: 106 is known, 102 is
// not. That answer comes first, so 131 stays unknown even in the set with quarter openings.
bool known(int base, int sign, ItemSet set) {
    if (sign != 0) return base == 1 || base == 6 || base == 7 || base == 12 || base == 13;
    if (set == ItemSet::WithQuarterOpenings && (base == 31 || base == 61)) return true;
    return (base >= 1 && base <= 17) || (base >= 32 && base <= 35) || base == 38 || base == 39 ||
           (base >= 41 && base <= 46) || (base >= 51 && base <= 56) || base == 62 || base == 63;
}

}  // namespace

// The three tables list their figures in one common order: opening, month's debit and credit,
// year's debit and credit, balance, start balance, and last the two month sums. A change of order
// in one must be made in all.
const ItemColumns kAccountItemColumns{
    {P::ncYE0, P::jfYJ, P::dfYJ, P::jfLJ, P::dfLJ, P::YE, P::ncYE1, jfjeHJ, dfjeHJ}};
const ItemColumns kSubjectAmountColumns{
    {P::ncJE, P::jfjeYJ, P::dfjeYJ, P::jfjeLJ, P::dfjeLJ, P::jeYE, P::JE, jfjeHJ, dfjeHJ}};
const ItemColumns kSubjectQuantityColumns{
    {P::ncSL, P::jfslYJ, P::dfslYJ, P::jfslLJ, P::dfslLJ, P::slYE, P::SL, jfslHJ, dfslHJ}};

// Returns the offset to subtract, not a flag: 212 gives 200 and leaves base 12. The round numbers
// 100, 200 and 300 get no offset and so end up unknown.
int SequenceSignRule(int item) {
    if (item >= 301) return 300;
    if (item >= 201 && item <= 299) return 200;
    if (item >= 101 && item <= 199) return 100;
    return 0;
}

bool IsReportItem(int item, ItemSet set) {
    const int sign = SequenceSignRule(item);
    return known(item - sign, sign, set);
}

ReportItem ResolveReportItem(const ItemPeriod& p, int item, int month, ItemSet set) {
    const int Y = p.Y, M = p.M, S = p.S, E = p.E, BY = p.BY, BM = p.BM;
    const int q = quarterFirstMonth(M);
    ReportItem r;
    r.sign = SequenceSignRule(item);
    const int base = item - r.sign;
    r.known = IsReportItem(item, set);
    int n = month;
    // Eleven months back at most, so that one step into the year before is enough further down.
    if (n < -11) n = -11;
    // A month after the report month has no figures yet and gives zero, whatever the item. This
    // precedes the test for unknown items.
    if (n > 12 || n > M) {
        r.zero = true;
        return r;
    }
    if (!r.known) return r;

    auto at = [&](F figure, int y, int m, PeriodTest test = PeriodTest::YearMonth) {
        r.source = ItemSource::Balances;
        r.figure = figure;
        r.test = test;
        r.year = y;
        r.month = m;
        return r;
    };
    auto cache = [&](F figure) { return at(figure, Y, M, PeriodTest::None); };
    auto sums = [&](F figure, int y, int m1, int m2) {
        r.source = ItemSource::MonthSums;
        r.figure = figure;
        r.test = PeriodTest::YearMonths;
        r.year = y;
        r.month = m1;
        r.month2 = m2;
        return r;
    };
    auto none = [&] {
        r.zero = true;
        return r;
    };
    // The balance at the beginning of month m of year y: the year's opening in January,
    // else the balance at the end of the month before.
    auto opening = [&](int y, int m) {
        return m == 1 ? at(F::YearOpening, y, 1) : at(F::Balance, y, m - 1);
    };
    // The balance at the beginning of a quarter that begins in month qm of year y, in the
    // set's start year: nothing before the start month, the start balance at it.
    auto quarterOpening = [&](int y, int qm) {
        if (y == BY) {
            if (qm < BM) return none();
            if (qm == BM) return at(F::StartBalance, y, qm);
            return at(F::Balance, y, qm - 1);
        }
        return opening(y, qm);
    };
    // In the order of items 2 to 6. Items 8 to 12, 42 to 46 and 52 to 56 repeat that order and
    // index it from their own first number; 14 and 15 use its first two entries.
    static const F movement[] = {F::DebitMonth, F::CreditMonth, F::DebitYear, F::CreditYear,
                                 F::Balance};

    // Items 2 to 6 of another month: that month of the report year, or counted back.
    if (n != 0 && item >= 2 && item <= 6) {
        int y = Y, m = n;
        if (n < 0) {
            m = M + n;
            if (m < 1) y = Y - 1, m += 12;
        }
        return at(movement[item - 2], y, m);
    }
    switch (base) {
        case 1:
            return cache(F::YearOpening);
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return cache(movement[base - 2]);
        case 7:
            return at(F::YearOpening, Y - 1, M, PeriodTest::Year);
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            return at(movement[base - 8], Y - 1, M);
        case 13:
            // In the month the set was started there is no earlier month to take a closing balance
            // from, so the start balance is used.
            if (Y == BY && M == BM) return at(F::StartBalance, Y, M);
            return opening(Y, M);
        case 14:
        case 15:
            // The month before January is December of the year before.
            return M == 1 ? at(movement[base - 14], Y - 1, 12) : at(movement[base - 14], Y, M - 1);
        case 16:
            // The yearly total as it stands in December covers the whole of last year.
            return at(F::DebitYear, Y - 1, 12);
        case 17:
            return at(F::CreditYear, Y - 1, 12);
        case 31:
            return quarterOpening(Y, q);
        case 32:
            // From the quarter's first month to the report month: for month 5, months 4 and 5.
            return sums(F::DebitSum, Y, q, M);
        case 33:
            return sums(F::CreditSum, Y, q, M);
        case 34:
            return sums(F::DebitSum, Y, S, E);
        case 35:
            return sums(F::CreditSum, Y, S, E);
        case 38:
            return sums(F::DebitSum, Y - 1, S, E);
        case 39:
            return sums(F::CreditSum, Y - 1, S, E);
        case 41:
            // With S = 4 this is the balance at the end of March; with S = 1 it is the year's
            // opening.
            return opening(Y, S);
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
            return at(movement[base - 42], Y, S);
        case 51:
            return opening(Y, E);
        case 52:
        case 53:
        case 54:
        case 55:
        case 56:
            return at(movement[base - 52], Y, E);
        case 61:
            // Last year's quarter, with the start-year rule of item 31.
            if (Y - 1 < BY) return none();
            return quarterOpening(Y - 1, q);
        case 62:
            return sums(F::DebitSum, Y - 1, q, M);
        // Only 63 gets here, because unknown items have returned above. A number newly accepted by
        // known() needs its own case, or it would be answered as 63.
        default:  // 63
            return sums(F::CreditSum, Y - 1, q, M);
    }
}
