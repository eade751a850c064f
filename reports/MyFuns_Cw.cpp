#include "reports/MyFuns_Cw.h"

#include <functional>
#include <unordered_map>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/text/Number.h"

namespace {

using P = PeriodBalances;

int quarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

// The total of the column over the selected rows that pass the period test (and the extra
// row test, when given), rounded to 2 decimals.
double sumRows(const FigureTable& data, int column, const std::string& code, PeriodTest test,
               int year, int month, int month2, int sign,
               const std::function<bool(const FigureTable::Row&)>& extra = {}) {
    double total = 0;
    for (size_t i : data.Select(code)) {
        if (!data.PassesPeriod(i, test, year, month, month2)) continue;
        if (extra && !extra(data.row(i))) continue;
        double v = data.value(i, column);
        if (sign == 100)
            v = v > 0 ? v : 0;
        else if (sign == 200)
            v = v < 0 ? v : 0;
        else if (sign == 300)
            v = v < 0 ? -v : 0;
        total += v;
    }
    return VerRoundTo(total, 2);
}

// A bound as the amount arguments give it: a number rounded to 2 decimals, 1.11 for text
// that is none.
double boundOf(const std::string& text) {
    auto v = num::parse(text);
    return v ? VerRoundTo(*v, 2) : 1.11;
}

double applyBounds(double total, const std::string& amount1, const std::string& amount2) {
    if (amount1 == "1.11" && amount2 == "1.11") return total;
    const double a1 = boundOf(amount1);
    const double a2 = amount2 == "1.11" ? 999999999999.99 : boundOf(amount2);
    if (a1 > a2 || amount1 == amount2) return total > a1 ? total - a1 : 0;
    if (a1 < a2) return (a1 <= total && total < a2) ? total : 0;
    return total;  // two texts of one value: no bound
}

std::string num2(int v) { return std::to_string(v); }

}  // namespace

void CwFunctions::SetContext(const FormulaContext& c) {
    CwDbName = c.DbName;
    CwUnitName = c.UnitName;
    CwTaxNo = c.TaxNo;
    CwSupervisor = c.Supervisor;
    CwAccountant = c.Accountant;
    CwYear = c.ReportYear;
    CwMonth = c.ReportMonth;
    CwStartMonth = c.RangeFirstMonth;
    CwEndMonth = c.RangeLastMonth;
    CwBeginYear = c.SetStartYear;
    CwBeginMonth = c.SetStartMonth;
}

bool CwFunctions::PrepareCwData() {
    FreeCwData();
    if (!run_ || !run_->Freshen(seen_, CwDbName, CwYear, CwMonth)) return false;
    prepared_ = true;
    return true;
}

void CwFunctions::FreeCwData() {
    prepared_ = false;
    chart_.clear();
    chartRead_ = false;
}

const FigureTable& CwFunctions::accountsAt(int year, int month) {
    return run_->Balances.Accounts(year, month);
}

double CwFunctions::SumCwColumn(const FigureTable& data, int column, const std::string& code,
                                PeriodTest test, int year, int month, int month2,
                                const std::string& amount1, const std::string& amount2) {
    if (!data.Loaded() || data.size() == 0) return 0;
    const double total = sumRows(data, column, code, test, year, month, month2, 0);
    return applyBounds(total, TrimBlanks(amount1), TrimBlanks(amount2));
}

double CwFunctions::SumCwColumnSigned(const FigureTable& data, int column, const std::string& code,
                                      PeriodTest test, int year, int month, int month2, int sign) {
    if (!data.Loaded() || data.size() == 0) return 0;
    return sumRows(data, column, code, test, year, month, month2, sign);
}

double CwFunctions::CalcCw(const std::string& Code, const std::string& Item,
                           const std::string& Month, const std::string& Amount1,
                           const std::string& Amount2) {
    const int item = LeadingInt(Item);
    return item < 100 ? CalcCwPlain(Code, item, Month, Amount1, Amount2)
                      : CalcCwByFz(Code, item, Month);
}

bool IsCwPlainItem(int item) {
    return (item >= 1 && item <= 17) || (item >= 31 && item <= 35) || item == 38 || item == 39 ||
           (item >= 41 && item <= 46) || (item >= 51 && item <= 56) || (item >= 61 && item <= 63);
}

double CwFunctions::CalcCwPlain(const std::string& Code, int Item, const std::string& Month,
                                const std::string& Amount1, const std::string& Amount2) {
    if (!IsCwPlainItem(Item)) throw FormulaCallFailed("cw(): no item " + std::to_string(Item));
    const int Y = CwYear, M = CwMonth, S = CwStartMonth, E = CwEndMonth;
    const int BY = CwBeginYear, BM = CwBeginMonth;
    const int q = quarterFirstMonth(M);
    int n = LeadingInt(Month);
    if (n < -11) n = -11;
    if (n > 12 || n > M) return 0;
    if (!prepared_) return 0;

    auto atPeriod = [&](int column, int y, int m, PeriodTest test = PeriodTest::YearMonth) {
        return SumCwColumn(accountsAt(y, m), column, Code, test, y, m, 0, Amount1, Amount2);
    };
    auto cache = [&](int column) {
        return SumCwColumn(accountsAt(Y, M), column, Code, PeriodTest::None, Y, M, 0, Amount1,
                           Amount2);
    };
    auto sums = [&](int column, int y, int m1, int m2) {
        return SumCwColumn(run_->CwMonthSums, column, Code, PeriodTest::YearMonths, y, m1, m2,
                           Amount1, Amount2);
    };
    // The balance at the beginning of month m of year y: the year's opening in January,
    // else the balance at the end of the month before.
    auto opening = [&](int y, int m) {
        return m == 1 ? atPeriod(P::ncYE0, y, 1) : atPeriod(P::YE, y, m - 1);
    };
    // The balance at the beginning of a quarter that begins in month qm of year y, in the
    // set's start year: nothing before the start month, the start balance at it.
    auto quarterOpening = [&](int y, int qm) {
        if (y == BY) {
            if (qm < BM) return 0.0;
            if (qm == BM) return atPeriod(P::ncYE1, y, qm);
            return atPeriod(P::YE, y, qm - 1);
        }
        return opening(y, qm);
    };

    static const int movementColumn[] = {P::jfYJ, P::dfYJ, P::jfLJ, P::dfLJ, P::YE};
    if (n != 0 && Item >= 2 && Item <= 6) {
        int y = Y, m = n;
        if (n < 0) {
            m = M + n;
            if (m < 1) y = Y - 1, m += 12;
        }
        return atPeriod(movementColumn[Item - 2], y, m);
    }
    switch (Item) {
        case 1:
            return cache(P::ncYE0);
        case 2:
            return cache(P::jfYJ);
        case 3:
            return cache(P::dfYJ);
        case 4:
            return cache(P::jfLJ);
        case 5:
            return cache(P::dfLJ);
        case 6:
            return cache(P::YE);
        case 7:
            return atPeriod(P::ncYE0, Y - 1, M, PeriodTest::Year);
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            return atPeriod(movementColumn[Item - 8], Y - 1, M);
        case 13:
            if (Y == BY && M == BM) return atPeriod(P::ncYE1, Y, M);
            return opening(Y, M);
        case 14:
        case 15:
            return M == 1 ? atPeriod(Item == 14 ? P::jfYJ : P::dfYJ, Y - 1, 12)
                          : atPeriod(Item == 14 ? P::jfYJ : P::dfYJ, Y, M - 1);
        case 16:
            return atPeriod(P::jfLJ, Y - 1, 12);
        case 17:
            return atPeriod(P::dfLJ, Y - 1, 12);
        case 31:
            return quarterOpening(Y, q);
        case 32:
            return sums(jfjeHJ, Y, q, M);
        case 33:
            return sums(dfjeHJ, Y, q, M);
        case 34:
            return sums(jfjeHJ, Y, S, E);
        case 35:
            return sums(dfjeHJ, Y, S, E);
        case 38:
            return sums(jfjeHJ, Y - 1, S, E);
        case 39:
            return sums(dfjeHJ, Y - 1, S, E);
        case 41:
            return opening(Y, S);
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
            return atPeriod(movementColumn[Item - 42], Y, S);
        case 51:
            return opening(Y, E);
        case 52:
        case 53:
        case 54:
        case 55:
        case 56:
            return atPeriod(movementColumn[Item - 52], Y, E);
        case 61:
            // Last year's quarter, with the start-year rule of item 31.
            if (Y - 1 < BY) return 0;
            return quarterOpening(Y - 1, q);
        case 62:
            return sums(jfjeHJ, Y - 1, q, M);
        default:  // 63
            return sums(dfjeHJ, Y - 1, q, M);
    }
}

double CwFunctions::CalcCwByFz(const std::string& Code, int Item, const std::string& Month) {
    const int Y = CwYear, M = CwMonth, BY = CwBeginYear, BM = CwBeginMonth;
    const int sign = Item >= 301 ? 300 : Item >= 201 ? 200 : Item >= 101 ? 100 : 0;
    const int base = Item - sign;
    if (sign == 0 || (base != 1 && base != 6 && base != 7 && base != 12 && base != 13))
        throw FormulaCallFailed("cw(): no item " + std::to_string(Item));
    int n = LeadingInt(Month);
    if (n < -11) n = -11;
    if (n > 12 || n > M) return 0;
    if (!prepared_) return 0;

    auto at = [&](int column, int y, int m, PeriodTest test) {
        return SumCwColumnSigned(run_->Balances.Subjects(y, m), column, Code, test, y, m, 0, sign);
    };
    switch (base) {
        case 1:
            return at(P::ncJE, Y, M, PeriodTest::None);
        case 6:
            return at(P::jeYE, Y, M, PeriodTest::None);
        case 7:
            return at(P::ncJE, Y - 1, M, PeriodTest::Year);
        case 12:
            return at(P::jeYE, Y - 1, M, PeriodTest::YearMonth);
        default:  // 13
            if (Y == BY && M == BM) return at(P::JE, Y, M, PeriodTest::YearMonth);
            return M == 1 ? at(P::ncJE, Y, 1, PeriodTest::YearMonth)
                          : at(P::jeYE, Y, M - 1, PeriodTest::YearMonth);
    }
}

double CwFunctions::CalcJfDf(int Kind, int Side, const std::string& Code,
                             const std::string& Month) {
    if (!prepared_) return 0;
    const int Y = CwYear, M = CwMonth;
    const int n = LeadingInt(Month);
    int y = Y, m;
    if (Kind == 3) {
        m = n == 0 ? M : n;
        if (m < 0 || m > 12 || m > M) m = 0;
    } else {
        m = M + n;
        if (m < 1) y = Y - 1, m += 12;
    }
    return SumCwColumn(run_->CwMonthSums, Side == 0 ? jfjeHJ : dfjeHJ, Code, PeriodTest::YearMonth,
                       y, m, 0, "1.11", "1.11");
}

double CwFunctions::CalcYe(int Kind, const std::string& Code, const std::string& Month) {
    if (Code.find("或") != std::string::npos)
        throw FormulaCallFailed("YE1/YE2 take one account code, not a 或 list");
    if (!prepared_) return 0;
    const int Y = CwYear, M = CwMonth, BY = CwBeginYear, BM = CwBeginMonth;
    const int n = LeadingInt(Month);
    int y = Y, m;
    if (Kind == 3) {
        m = n == 0 ? M : n;
        if (m < 0 || m > 12 || m > M) m = 0;
        if (Y == BY && m < BM) return 0;
    } else {
        m = M + n;
        if (m < 1) y = Y - 1, m += 12;
        if (y < BY || (y == BY && m < BM)) return 0;
    }
    const FigureTable& data = accountsAt(y, m);
    if (data.size() == 0) return 0;
    // The balance query is opened for the range from the code to the code followed by "z".
    const std::string code = TrimBlanks(Code);
    const std::string last = code + "z";
    return sumRows(data, P::YE, code, PeriodTest::YearMonth, y, m, 0, 0,
                   [&](const FigureTable::Row& r) { return r.kjdm >= code && r.kjdm <= last; });
}

const std::vector<CwFunctions::ChartRow>& CwFunctions::chart() {
    if (chartRead_) return chart_;
    DbQuery query;
    if (!OpenDbQuery(query, CwDbName, "select dm,mc,jc from kjkmGL order by dm"))
        throw FormulaCallFailed("the chart of accounts could not be read");
    for (query->First(); !query->Eof(); query->Next())
        chart_.push_back({query->AsString("dm"), query->AsString("mc"),
                          int(query->FieldByName("jc").AsInteger())});
    CloseDbQuery(query, true);
    chartRead_ = true;
    return chart_;
}

std::string CwFunctions::GetKmName(const std::string& Code, const std::string& Mode) {
    const std::string code = TrimBlanks(Code);
    if (code.empty()) return "";
    const std::vector<ChartRow>& rows = chart();
    size_t found = rows.size();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].dm == code) {
            found = i;
            break;
        }
    if (found == rows.size()) return "";
    const int L = rows[found].jc;
    if (L == 1) return rows[found].mc;
    const std::string mode = TrimBlanks(Mode);
    if (mode.empty() || mode == "0") return rows[found].mc;

    std::string names[9];
    if (L >= 1 && L <= 8) names[L] = rows[found].mc;
    std::unordered_map<std::string_view, size_t> before;
    for (size_t i = 0; i < found; ++i) before.emplace(rows[i].dm, i);
    const int length = int(code.size());
    for (int i = length - 1; i >= 1; --i) {
        const std::string prefix = VerLeftStr(code, i);
        auto it = before.find(prefix);
        if (it == before.end()) continue;
        const ChartRow& r = rows[it->second];
        if (r.jc >= 1 && r.jc <= 8) names[r.jc] = r.mc;
        if (r.jc == 1) break;
    }
    if (mode == "1") return names[1];
    if (mode == "2") return L >= 2 && L <= 9 ? names[L - 1] : "";
    if (mode == "3") {
        std::string out;
        for (int level = 1; level <= L && level <= 8; ++level) {
            if (level > 1) out += "－";
            out += names[level];
        }
        return out;
    }
    return "";
}

std::string CwFunctions::GetUnitNameText() const { return CwUnitName; }
std::string CwFunctions::GetUnitName2Text() const { return "编制单位：" + CwUnitName; }
std::string CwFunctions::GetSupervisorText() const { return CwSupervisor; }
std::string CwFunctions::GetAccountantText() const { return CwAccountant; }
std::string CwFunctions::GetTaxNoText() const { return "'" + CwTaxNo; }

std::string CwFunctions::GetYearText(const std::string& flag) const {
    return TrimBlanks(flag) == "1" ? num2(CwYear) : num2(CwYear) + "年";
}

std::string CwFunctions::GetMonthText(const std::string& flag) const {
    return TrimBlanks(flag) == "1" ? num2(CwMonth) : num2(CwMonth) + "月";
}

std::string CwFunctions::GetDayText(const std::string& flag) const {
    const std::string days = num2(DaysInMonth(CwYear, CwMonth));
    return TrimBlanks(flag) == "1" ? days : days + "日";
}

std::string CwFunctions::GetYearMonthText(const std::string& shift, const std::string& flag) const {
    std::string s = TrimBlanks(shift), f = TrimBlanks(flag);
    if (s.empty()) s = "0";
    if (f.empty()) f = "0";
    int k = LeadingInt(s);
    if (k < -11) k = -11;
    if (k > 0) k = 0;
    const int Y = CwYear, M = CwMonth;
    if (M + k >= 1) {
        const std::string month = num2(M + k) + "月.";
        return f == "0" ? num2(Y) + "年" + month : month;
    }
    return num2(Y - 1) + "年" + num2(M + k + 12) + "月.";
}

std::string CwFunctions::GetDateText() const {
    return num2(CwYear) + "年" + num2(CwMonth) + "月" + num2(DaysInMonth(CwYear, CwMonth)) + "日.";
}

std::string CwFunctions::GetMonthRangeText() const {
    return num2(CwYear) + "年" + num2(CwStartMonth) + "月至" + num2(CwEndMonth) + "月";
}

std::string CwFunctions::GetQuarterText() const {
    return num2(CwYear) + "年第" + num2((CwMonth - 1) / 3 + 1) + "季度";
}
