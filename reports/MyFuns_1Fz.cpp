#include "reports/MyFuns_1Fz.h"

#include "core/MyVer.h"

namespace {

using P = PeriodBalances;

int quarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

}  // namespace

void FzItemFunctions::SetContext(const FormulaContext& c) {
    DbName = c.DbName;
    ReportYear = c.ReportYear;
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SetStartYear = c.SetStartYear;
    SetStartMonth = c.SetStartMonth;
}

bool FzItemFunctions::Prepare1FzData() {
    Free1FzData();
    if (!run_ || !run_->Freshen(seen_, DbName, ReportYear, ReportMonth)) return false;
    prepared_ = true;
    return true;
}

void FzItemFunctions::Free1FzData() { prepared_ = false; }

double FzItemFunctions::SumFzColumn(const FigureTable& data, int column, const std::string& code,
                                    const std::string& name, PeriodTest test, int year, int month,
                                    int month2, int decimals, int sign, int amountColumn,
                                    const std::string& nameMode) {
    if (!data.Loaded() || data.size() == 0) return 0;
    std::string prefix = TrimBlanks(code);
    if (prefix.empty() || prefix == "*") return 0;
    if (prefix.back() == '*') prefix.pop_back();
    const std::string wanted = TrimBlanks(name);
    const bool exact = nameMode.empty();
    double total = 0, amount = 0;
    auto [lo, hi] = data.PrefixRange(prefix);
    for (size_t i = lo; i < hi; ++i) {
        if (!data.PassesPeriod(i, test, year, month, month2)) continue;
        const std::string& subject = data.row(i).fzkmmc;
        if (exact ? subject != wanted : !std::string_view(subject).starts_with(wanted)) continue;
        total += data.value(i, column);
        if (amountColumn >= 0) amount += data.value(i, amountColumn);
    }
    double result = VerRoundTo(total, decimals);
    if (amountColumn >= 0) result = result == 0 ? 0 : VerRoundTo(amount / result, decimals);
    if (sign == 100) return result > 0 ? result : 0;
    if (sign == 200) return result < 0 ? result : 0;
    if (sign == 300) return result < 0 ? -result : 0;
    return result;
}

double FzItemFunctions::CalcFzItem(const std::string& Code, const std::string& Name,
                                   const std::string& Item, const std::string& Month,
                                   const std::string& NameMode, Mode mode) {
    const int Y = ReportYear, M = ReportMonth, S = RangeFirstMonth, E = RangeLastMonth;
    const int BY = SetStartYear, BM = SetStartMonth;
    const int q = quarterFirstMonth(M);
    const int item = LeadingInt(Item);
    const int sign = item >= 301 ? 300 : item >= 201 ? 200 : item >= 101 ? 100 : 0;
    const int base = item - sign;
    const bool known = sign != 0 ? (base == 1 || base == 6 || base == 7 || base == 12 || base == 13)
                                 : ((base >= 1 && base <= 17) || (base >= 32 && base <= 35) ||
                                    base == 38 || base == 39 || (base >= 41 && base <= 46) ||
                                    (base >= 51 && base <= 56) || base == 62 || base == 63);
    if (!known) throw FormulaCallFailed("辅助: no item " + std::to_string(item));
    int n = LeadingInt(Month);
    if (n < -11) n = -11;
    if (n > 12 || n > M) return 0;
    if (!prepared_) return 0;

    const int decimals = mode == Mode::Amount ? 2 : 4;
    // Amount and quantity column of each figure; a unit price reads the quantity and
    // divides the amount by it.
    auto sum = [&](const FigureTable& data, int amountCol, int quantityCol, PeriodTest test, int y,
                   int m1, int m2) {
        const int column = mode == Mode::Amount ? amountCol : quantityCol;
        const int priceAmount = mode == Mode::UnitPrice ? amountCol : -1;
        return SumFzColumn(data, column, Code, Name, test, y, m1, m2, decimals, sign, priceAmount,
                           NameMode);
    };
    auto cache = [&](int a, int qn) {
        return sum(run_->Balances.Subjects(Y, M), a, qn, PeriodTest::None, Y, M, 0);
    };
    auto scratch = [&](int a, int qn, int y, int m, PeriodTest test = PeriodTest::YearMonth) {
        return sum(run_->Balances.Subjects(y, m), a, qn, test, y, m, 0);
    };
    auto sums = [&](int a, int qn, int y, int m1, int m2) {
        return sum(run_->FzMonthSums, a, qn, PeriodTest::YearMonths, y, m1, m2);
    };
    auto opening = [&](int y, int m) {
        return m == 1 ? scratch(P::ncJE, P::ncSL, y, 1) : scratch(P::jeYE, P::slYE, y, m - 1);
    };
    struct Pair {
        int amount, quantity;
    };
    static const Pair movement[] = {{P::jfjeYJ, P::jfslYJ},
                                    {P::dfjeYJ, P::dfslYJ},
                                    {P::jfjeLJ, P::jfslLJ},
                                    {P::dfjeLJ, P::dfslLJ},
                                    {P::jeYE, P::slYE}};

    if (n != 0 && base >= 2 && base <= 6 && sign == 0) {
        int y = Y, m = n;
        if (n < 0) {
            m = M + n;
            if (m < 1) y = Y - 1, m += 12;
        }
        return scratch(movement[base - 2].amount, movement[base - 2].quantity, y, m);
    }
    switch (base) {
        case 1:
            return cache(P::ncJE, P::ncSL);
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return cache(movement[base - 2].amount, movement[base - 2].quantity);
        case 7:
            return scratch(P::ncJE, P::ncSL, Y - 1, M, PeriodTest::Year);
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            return scratch(movement[base - 8].amount, movement[base - 8].quantity, Y - 1, M);
        case 13:
            if (Y == BY && M == BM) return scratch(P::JE, P::SL, Y, M);
            return opening(Y, M);
        case 14:
        case 15: {
            const Pair c = movement[base - 14];
            return M == 1 ? scratch(c.amount, c.quantity, Y - 1, 12)
                          : scratch(c.amount, c.quantity, Y, M - 1);
        }
        case 16:
            return scratch(P::jfjeLJ, P::jfslLJ, Y - 1, 12);
        case 17:
            return scratch(P::dfjeLJ, P::dfslLJ, Y - 1, 12);
        case 32:
            return sums(jfjeHJ, jfslHJ, Y, q, M);
        case 33:
            return sums(dfjeHJ, dfslHJ, Y, q, M);
        case 34:
            return sums(jfjeHJ, jfslHJ, Y, S, E);
        case 35:
            return sums(dfjeHJ, dfslHJ, Y, S, E);
        case 38:
            return sums(jfjeHJ, jfslHJ, Y - 1, S, E);
        case 39:
            return sums(dfjeHJ, dfslHJ, Y - 1, S, E);
        case 41:
            return opening(Y, S);
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
            return scratch(movement[base - 42].amount, movement[base - 42].quantity, Y, S);
        case 51:
            return opening(Y, E);
        case 52:
        case 53:
        case 54:
        case 55:
        case 56:
            return scratch(movement[base - 52].amount, movement[base - 52].quantity, Y, E);
        case 62:
            return sums(jfjeHJ, jfslHJ, Y - 1, q, M);
        default:  // 63
            return sums(dfjeHJ, dfslHJ, Y - 1, q, M);
    }
}
