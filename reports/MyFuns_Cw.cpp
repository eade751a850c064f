/*
 * Answers report formulas for account balances and amounts, account names and heading texts. An
 * item call is resolved to a table of the shared run data, a column and a period test; sumRows
 * then adds the matching rows, and applyBounds may limit the total. The context and the run data
 * must be in place before PrepareCwData, and until it succeeds the figure calls give 0. Account
 * names come from a chart that is read on first use and kept until FreeCwData. The heading texts
 * need only the context.
 */
#include "reports/MyFuns_Cw.h"

#include <functional>
#include <unordered_map>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/text/Number.h"

namespace {

using P = PeriodBalances;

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
        // The sign rule works on each row before adding, so opposite rows do not cancel. For rows
        // of 50 and -20, sign 0 gives 30, 100 gives 50, 200 gives -20 and 300 gives 20.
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
    // The text "1.11" means that no bound is given. The test is on the text, so "1.110" counts as
    // a bound.
    if (amount1 == "1.11" && amount2 == "1.11") return total;
    const double a1 = boundOf(amount1);
    // A missing upper bound becomes a huge number, so 100 alone lets through totals from 100 up.
    const double a2 = amount2 == "1.11" ? 999999999999.99 : boundOf(amount2);
    // Equal or reversed bounds give the excess over the first: a total of 130 with 100 and 100
    // gives 30.
    if (a1 > a2 || amount1 == amount2) return total > a1 ? total - a1 : 0;
    // The upper bound itself is outside: with 100 and 200 a total of 150 stays 150, while 200
    // gives 0.
    if (a1 < a2) return (a1 <= total && total < a2) ? total : 0;
    return total;  // two texts of one value: no bound
}

// No padding is added: 7 gives "7".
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
    // Cleared first, so a failed refresh leaves prepared_ false and no old chart behind.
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
    // run_ is not tested here; the callers check prepared_ first, which is set only once run_ has
    // been found.
    return run_->Balances.Accounts(year, month);
}

double CwFunctions::SumCwColumn(const FigureTable& data, int column, const std::string& code,
                                PeriodTest test, int year, int month, int month2,
                                const std::string& amount1, const std::string& amount2) {
    if (!data.Loaded() || data.size() == 0) return 0;
    const double total = sumRows(data, column, code, test, year, month, month2, 0);
    // Blanks are trimmed because applyBounds compares the amounts as text.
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
    // Items below 100 are read by account, the others by account and auxiliary subject. The latter
    // take no bounds, so Amount1 and Amount2 are dropped for them.
    const int item = LeadingInt(Item);
    return item < 100 ? CalcCwPlain(Code, item, Month, Amount1, Amount2)
                      : CalcCwByFz(Code, item, Month);
}

bool IsCwPlainItem(int item) {
    return SequenceSignRule(item) == 0 && IsReportItem(item, ItemSet::WithQuarterOpenings);
}

ItemPeriod CwFunctions::period() const {
    // Filled by position, so the order must stay the one ItemPeriod expects.
    return {CwYear, CwMonth, CwStartMonth, CwEndMonth, CwBeginYear, CwBeginMonth};
}

double CwFunctions::CalcCwPlain(const std::string& Code, int Item, const std::string& Month,
                                const std::string& Amount1, const std::string& Amount2) {
    const ReportItem r =
        ResolveReportItem(period(), Item, LeadingInt(Month), ItemSet::WithQuarterOpenings);
    // The zero case comes first, so that no table is read and unknownItem is not reached.
    if (r.zero || !prepared_) return 0;
    // An item with a sign rule belongs to CalcCwByFz, so here it counts as unknown; CalcCwByFz
    // refuses the opposite case.
    if (!r.known || r.sign != 0) return unknownItem(accountsAt(CwYear, CwMonth), Code, Item);
    const FigureTable& data =
        r.source == ItemSource::MonthSums ? run_->CwMonthSums : accountsAt(r.year, r.month);
    return SumCwColumn(data, kAccountItemColumns.of(r.figure), Code, r.test, r.year, r.month,
                       r.month2, Amount1, Amount2);
}

double CwFunctions::CalcCwByFz(const std::string& Code, int Item, const std::string& Month) {
    const ReportItem r =
        ResolveReportItem(period(), Item, LeadingInt(Month), ItemSet::WithQuarterOpenings);
    if (r.zero || !prepared_) return 0;
    if (!r.known || r.sign == 0)
        return unknownItem(run_->Balances.Subjects(CwYear, CwMonth), Code, Item);
    // The items from 100 up read balances only, per account and auxiliary subject.
    return SumCwColumnSigned(run_->Balances.Subjects(r.year, r.month),
                             kSubjectAmountColumns.of(r.figure), Code, r.test, r.year, r.month,
                             r.month2, r.sign);
}

double CwFunctions::unknownItem(const FigureTable& data, const std::string& Code, int Item) {
    // An item outside the tables names no column, which only a row to read it from shows:
    // a code that selects no row of the report period's balances reads nothing and gives 0.
    if (data.Select(Code).empty()) return 0;
    throw FormulaCallFailed("cw(): no item " + std::to_string(Item) + " to read for " +
                            TrimBlanks(Code));
}

double CwFunctions::CalcJfDf(int Kind, int Side, const std::string& Code,
                             const std::string& Month) {
    if (!prepared_) return 0;
    const int Y = CwYear, M = CwMonth;
    const int n = LeadingInt(Month);
    // Kind 3 takes Month as a month number, with 0 for the report month; a number outside 1 to 12
    // or after the report month becomes month 0. Other kinds take it as a shift: in month 2, -3
    // gives -1 and so month 11 of last year. Only one year is stepped back.
    int y = Y, m;
    if (Kind == 3) {
        m = n == 0 ? M : n;
        if (m < 0 || m > 12 || m > M) m = 0;
    } else {
        m = M + n;
        if (m < 1) y = Y - 1, m += 12;
    }
    // The two "1.11" texts switch the bounds off.
    return SumCwColumn(run_->CwMonthSums, Side == 0 ? jfjeHJ : dfjeHJ, Code, PeriodTest::YearMonth,
                       y, m, 0, "1.11", "1.11");
}

double CwFunctions::CalcYe(int Kind, const std::string& Code, const std::string& Month) {
    if (!prepared_) return 0;
    const int Y = CwYear, M = CwMonth, BY = CwBeginYear, BM = CwBeginMonth;
    const int n = LeadingInt(Month);
    int y = Y, m;
    if (Kind == 3) {
        m = n == 0 ? M : n;
        if (m < 0 || m > 12 || m > M) m = 0;
        // Months before the set's first month give 0; month 0 in the starting year falls under
        // this as well.
        if (Y == BY && m < BM) return 0;
    } else {
        m = M + n;
        if (m < 1) y = Y - 1, m += 12;
        if (y < BY || (y == BY && m < BM)) return 0;
    }
    // The balance query is opened for the range from the code to the code followed by "z".
    // A 或 list stands whole for both ends, and no account code lies between them.
    const std::string code = TrimBlanks(Code);
    if (code.find("或") != std::string::npos) return 0;
    const FigureTable& data = accountsAt(y, m);
    if (data.size() == 0) return 0;
    const std::string last = code + "z";
    // In text order the range from 1001 to 1001z holds 1001 and 100101 but not 1002.
    return sumRows(data, P::YE, code, PeriodTest::YearMonth, y, m, 0, 0,
                   [&](const FigureTable::Row& r) { return r.kjdm >= code && r.kjdm <= last; });
}

const std::vector<CwFunctions::ChartRow>& CwFunctions::chart() {
    // The flag, not the size, tells whether the chart was read, so an empty chart is not queried
    // again. It is set after the loop, so a query that could not be opened is tried again at the
    // next call.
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

// Mode picks the name: blank or 0 the account's own, 1 the top level's, 2 the parent's, 3 the path
// from the top; another mode gives an empty text. An account of level 1 gives its own name in any
// mode, and an unknown code gives an empty text.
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
    // names is indexed by level, 1 to 8, and place 0 stays unused. The own name of a deeper
    // account is not stored.
    if (L >= 1 && L <= 8) names[L] = rows[found].mc;
    // The keys are views into the chart rows, which must not change while the map is in use. Only
    // rows ahead of the account are taken, and emplace keeps the first of equal codes.
    std::unordered_map<std::string_view, size_t> before;
    for (size_t i = 0; i < found; ++i) before.emplace(rows[i].dm, i);
    const int length = int(code.size());
    // Goes from the longest prefix to the shortest: for 100201 it tries 10020, 1002, 100 and so
    // on, and stops at an account of level 1. Prefixes that are no account are passed over.
    for (int i = length - 1; i >= 1; --i) {
        const std::string prefix = VerLeftStr(code, i);
        auto it = before.find(prefix);
        if (it == before.end()) continue;
        const ChartRow& r = rows[it->second];
        if (r.jc >= 1 && r.jc <= 8) names[r.jc] = r.mc;
        if (r.jc == 1) break;
    }
    if (mode == "1") return names[1];
    // L may be 9 here, since the parent of a level 9 account is still in names[8].
    if (mode == "2") return L >= 2 && L <= 9 ? names[L - 1] : "";
    if (mode == "3") {
        std::string out;
        for (int level = 1; level <= L && level <= 8; ++level) {
            // A level for which no account was found adds an empty name, with its separator still
            // written.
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

// Flag 1 gives the bare number, anything else adds the unit character: 2024 or 2024年. The month
// and day texts work the same way.
std::string CwFunctions::GetYearText(const std::string& flag) const {
    return TrimBlanks(flag) == "1" ? num2(CwYear) : num2(CwYear) + "年";
}

std::string CwFunctions::GetMonthText(const std::string& flag) const {
    return TrimBlanks(flag) == "1" ? num2(CwMonth) : num2(CwMonth) + "月";
}

std::string CwFunctions::GetDayText(const std::string& flag) const {
    // The day is taken from the length of the report month, so it is the month's last day and not
    // today's.
    const std::string days = num2(DaysInMonth(CwYear, CwMonth));
    return TrimBlanks(flag) == "1" ? days : days + "日";
}

std::string CwFunctions::GetYearMonthText(const std::string& shift, const std::string& flag) const {
    std::string s = TrimBlanks(shift), f = TrimBlanks(flag);
    if (s.empty()) s = "0";
    if (f.empty()) f = "0";
    int k = LeadingInt(s);
    // Held to -11 through 0, so one step back into last year is enough: M + k + 12 is at least 2.
    if (k < -11) k = -11;
    if (k > 0) k = 0;
    const int Y = CwYear, M = CwMonth;
    if (M + k >= 1) {
        const std::string month = num2(M + k) + "月.";
        return f == "0" ? num2(Y) + "年" + month : month;
    }
    // The year is written here whatever the flag says, since the month belongs to last year. In
    // March a shift of -5 gives month 10.
    return num2(Y - 1) + "年" + num2(M + k + 12) + "月.";
}

std::string CwFunctions::GetDateText() const {
    return num2(CwYear) + "年" + num2(CwMonth) + "月" + num2(DaysInMonth(CwYear, CwMonth)) + "日.";
}

std::string CwFunctions::GetMonthRangeText() const {
    return num2(CwYear) + "年" + num2(CwStartMonth) + "月至" + num2(CwEndMonth) + "月";
}

std::string CwFunctions::GetQuarterText() const {
    // Month 8 gives 7 / 3 + 1 = 3.
    return num2(CwYear) + "年第" + num2((CwMonth - 1) / 3 + 1) + "季度";
}
