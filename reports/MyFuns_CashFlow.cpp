#include "reports/MyFuns_CashFlow.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "core/MyVer.h"
#include "platform/text/Gbk.h"

namespace {

const char* const kThisYearSql =
    "SELECT year, month, pzh, kjdm, sum(jfje) AS jfje1, sum(dfje) AS dfje1 FROM pzGL "
    "WHERE year = :year AND month <= :month GROUP BY year, month, pzh, kjdm "
    "ORDER BY year, month, pzh";
const char* const kLastYearSql =
    "SELECT year, month, pzh, kjdm, sum(jfje) AS jfje1, sum(dfje) AS dfje1 FROM pzGL "
    "WHERE year = :year GROUP BY year, month, pzh, kjdm ORDER BY year, month, pzh";
// Government accounting: budget accounts (categories above 6) and codes missing from the
// chart take no part.
const char* const kThisYearGovSql =
    "SELECT g.* FROM (SELECT year, month, pzh, kjdm, sum(jfje) AS jfje1, sum(dfje) AS dfje1 "
    "FROM pzGL WHERE year = :year AND month <= :month GROUP BY year, month, pzh, kjdm) AS g "
    "LEFT JOIN kjkmGL AS k ON g.kjdm = k.dm WHERE k.lb <= 6 ORDER BY g.year, g.month, g.pzh";
const char* const kLastYearGovSql =
    "SELECT g.* FROM (SELECT year, month, pzh, kjdm, sum(jfje) AS jfje1, sum(dfje) AS dfje1 "
    "FROM pzGL WHERE year = :year GROUP BY year, month, pzh, kjdm) AS g "
    "LEFT JOIN kjkmGL AS k ON g.kjdm = k.dm WHERE k.lb <= 6 ORDER BY g.year, g.month, g.pzh";

constexpr size_t kMaxTargets = 100;

}  // namespace

int QuarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

bool PeriodRowsOf(int code, int M, int S, int E, PeriodRows& rows) {
    const int q = QuarterFirstMonth(M);
    rows.lastYear = code >= 21;
    switch (code) {
        case 11: case 21: rows.firstMonth = M, rows.lastMonth = M; return true;
        case 12: case 22: rows.firstMonth = S, rows.lastMonth = E; return true;
        case 13: case 23: rows.firstMonth = INT_MIN, rows.lastMonth = M; return true;
        case 14: case 24: rows.firstMonth = q, rows.lastMonth = M; return true;
        case 15: case 25: rows.firstMonth = INT_MIN, rows.lastMonth = INT_MAX; return true;
        case 16:
            rows.lastYear = M == 1;
            rows.firstMonth = rows.lastMonth = M == 1 ? 12 : M - 1;
            return true;
        default:
            return false;
    }
}

std::pair<size_t, size_t> VoucherAccountTable::Months(int m1, int m2) const {
    auto lo = std::lower_bound(rows_.begin(), rows_.end(), m1,
                               [](const VoucherAccount& r, int m) { return r.month < m; });
    auto hi = std::upper_bound(lo, rows_.end(), m2,
                               [](int m, const VoucherAccount& r) { return m < r.month; });
    return {size_t(lo - rows_.begin()), size_t(hi - rows_.begin())};
}

void CashFlowFunctions::SetContext(const FormulaContext& c) {
    DbName = c.DbName;
    ReportYear = c.ReportYear;
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SystemKind = c.SystemKind;
    MonetaryAccounts = c.MonetaryAccounts;
}

bool CashFlowFunctions::load(VoucherAccountTable& table, bool wholeYear, int year) {
    table.rows_.clear();
    table.loaded_ = false;
    const bool gov = SystemKind == 1;
    const char* sql = wholeYear ? (gov ? kLastYearGovSql : kLastYearSql)
                                : (gov ? kThisYearGovSql : kThisYearSql);
    DbQuery query;
    if (!OpenDbQuery(query, DbName, sql, false, std::to_string(year),
                     wholeYear ? "" : std::to_string(ReportMonth)))
        return false;
    TrimMonetaryAccounts();
    std::unordered_set<std::string> monetary;
    for (const auto& m : MonetaryAccounts) monetary.insert(gbk::asciiLower(m));
    auto& rs = *query;
    const int y = rs.FieldIndex("year"), m = rs.FieldIndex("month"), p = rs.FieldIndex("pzh");
    const int k = rs.FieldIndex("kjdm"), d = rs.FieldIndex("jfje1"), c = rs.FieldIndex("dfje1");
    table.rows_.reserve(size_t(rs.RecordCount()));
    for (rs.First(); !rs.Eof(); rs.Next()) {
        VoucherAccount r;
        r.year = int(rs.Fields(y).AsInteger());
        r.month = int(rs.Fields(m).AsInteger());
        r.pzh = int(rs.Fields(p).AsInteger());
        r.kjdm = rs.Fields(k).AsString();
        r.debit = rs.Fields(d).AsFloat();
        r.credit = rs.Fields(c).AsFloat();
        const std::string code = TrimBlanks(r.kjdm);
        r.monetary = !code.empty() && monetary.count(gbk::asciiLower(code)) != 0;
        table.rows_.push_back(std::move(r));
    }
    CloseDbQuery(query, true);
    table.loaded_ = true;
    return true;
}

bool CashFlowFunctions::PrepareCashFlowData() {
    FreeCashFlowData();
    return load(thisYear_, false, ReportYear) && load(lastYear_, true, ReportYear - 1);
}

void CashFlowFunctions::FreeCashFlowData() {
    thisYear_ = VoucherAccountTable();
    lastYear_ = VoucherAccountTable();
}

void CashFlowFunctions::TrimMonetaryAccounts() {
    for (size_t i = 0; i < MonetaryAccounts.size(); ++i) {
        MonetaryAccounts[i] = TrimBlanks(MonetaryAccounts[i]);
        if (MonetaryAccounts[i].empty()) {
            MonetaryAccounts.resize(i);
            break;
        }
    }
}

void CashFlowFunctions::SplitCashTargets(const std::string& Accounts) {
    CashTargets.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = Accounts.find(',', start);
        CashTargets.push_back(Accounts.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

bool CashFlowFunctions::MatchCashAccount(MatchKind kind, const std::string& Code) const {
    const std::string code = TrimBlanks(Code);
    if (code.empty()) return false;
    if (kind == MatchKind::Monetary) {
        for (const auto& m : MonetaryAccounts) {
            if (m.empty()) break;
            if (gbk::asciiLower(m) == gbk::asciiLower(code)) return true;
        }
        return false;
    }
    for (std::string_view t : CashTargets) {
        if (t.ends_with('*')) t.remove_suffix(1);
        if (std::string_view(code).starts_with(t)) return true;
    }
    return false;
}

double CashFlowFunctions::calc(int direction, const std::string& accounts) {
    const int code = CashPeriodCode;
    if ((code == 12 || code == 22) && RangeFirstMonth == 0 && RangeLastMonth == 0) return 0;
    SplitCashTargets(accounts);
    if (CashTargets.size() > kMaxTargets)
        throw FormulaEvalError("more than 100 accounts in a cash-flow call");
    PeriodRows period;
    if (!PeriodRowsOf(code, ReportMonth, RangeFirstMonth, RangeLastMonth, period)) return 0;
    return VerRoundTo(SumCashFlow(direction, period.lastYear ? lastYear_ : thisYear_), 2);
}

double CashFlowFunctions::SumCashFlow(int Direction, const VoucherAccountTable& data) {
    PeriodRows period;
    if (!data.Loaded() ||
        !PeriodRowsOf(CashPeriodCode, ReportMonth, RangeFirstMonth, RangeLastMonth, period))
        return 0;
    std::vector<std::string_view> targets;
    for (std::string_view t : CashTargets) {
        if (t.ends_with('*')) t.remove_suffix(1);
        targets.push_back(t);
    }
    auto isTarget = [&](const std::string& kjdm) {
        std::string_view code = kjdm;
        while (code.starts_with(' ')) code.remove_prefix(1);
        while (code.ends_with(' ')) code.remove_suffix(1);
        if (code.empty()) return false;
        for (std::string_view t : targets)
            if (code.starts_with(t)) return true;
        return false;
    };
    const auto& rows = data.rows();
    auto [lo, hi] = data.Months(period.firstMonth, period.lastMonth);
    double result = 0;
    size_t i = lo;
    while (i < hi) {
        double totD = 0, totC = 0, monD = 0, monC = 0, tgtD = 0, tgtC = 0;
        bool money = false, target = false;
        const VoucherAccount& head = rows[i];
        for (; i < hi && rows[i].month == head.month && rows[i].pzh == head.pzh &&
               rows[i].year == head.year;
             ++i) {
            const VoucherAccount& r = rows[i];
            // A red amount counts on the other side.
            const double d = std::max(r.debit, 0.0) + std::max(-r.credit, 0.0);
            const double c = std::max(r.credit, 0.0) + std::max(-r.debit, 0.0);
            totD += d;
            totC += c;
            if (r.monetary) {
                monD += d;
                monC += c;
                money = true;
            }
            if (isTarget(r.kjdm)) {
                tgtD += d;
                tgtC += c;
                target = true;
            }
        }
        if (!money || !target) continue;
        if (Direction == 1 && totC != 0) result += monD * tgtC / totC;
        if (Direction == 0 && totD != 0) result += monC * tgtD / totD;
    }
    return result;
}
