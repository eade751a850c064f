#include "reports/MyFuns_Kj.h"

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "reports/SequenceData.h"

namespace {

using P = PeriodBalances;

int quarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

}  // namespace

void KjSeqFunctions::SetContext(const FormulaContext& c) {
    DbName = c.DbName;
    ReportYear = c.ReportYear;
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SetStartYear = c.SetStartYear;
    SetStartMonth = c.SetStartMonth;
    FreeKjSeqData();
}

bool KjSeqFunctions::PrepareKjSeqData() {
    if (chartRead_) return true;
    FreeKjSeqData();
    DbQuery query;
    if (!OpenDbQuery(query, DbName, "select id,dm,mc,jc,mj,lb,fx,sx from kjkmGL order by dm"))
        return false;
    for (query->First(); !query->Eof(); query->Next())
        chart_.push_back({query->AsString("dm"), query->AsString("mc"),
                          int(query->FieldByName("jc").AsInteger()),
                          int(query->FieldByName("fx").AsInteger())});
    CloseDbQuery(query, true);
    chartRead_ = true;
    return true;
}

void KjSeqFunctions::FreeKjSeqData() {
    chart_.clear();
    rows_.clear();
    byCode_.clear();
    chartRead_ = false;
}

bool KjSeqFunctions::passes(const Account& a) const {
    if (filter_.MaxLevel != 0 && a.jc > filter_.MaxLevel) return false;
    if (filter_.Above == "0") return true;
    // Codes compare as the chart's record filters compared them: ASCII letters without case.
    return gbk::compareNoCase(a.dm, filter_.Above) > 0 &&
           gbk::compareNoCase(a.dm, filter_.Above + "z") <= 0;
}

void KjSeqFunctions::SetFilter(const KjSeqFilter& filter) {
    filter_ = filter;
    rows_.clear();
    byCode_.clear();
    for (const Account& a : chart_)
        if (passes(a)) {
            rows_.push_back(&a);
            byCode_.emplace(a.dm, &a);
        }
}

std::string KjSeqFunctions::ListKmTexts(const std::string& Code, int Kind) {
    const auto found = byCode_.find(TrimBlanks(Code));
    if (found == byCode_.end()) return std::string();
    const Account& a = *found->second;
    switch (Kind) {
        case 1:
            return a.dm;
        case 2: {
            std::string indent;
            for (int level = 1; level < a.jc; ++level) indent += "  ";
            return indent + a.mc;
        }
        case 3:
            return a.fx == 0 ? "借方" : "贷方";
        default:
            return std::string();
    }
}

double KjSeqFunctions::SumKjSeqColumn(const FigureTable& data, int column, const std::string& Code,
                                      PeriodTest test, int year, int month, int month2, int sign) {
    if (!data.Loaded() || data.size() == 0) return 0;
    std::string prefix = TrimBlanks(Code);
    if (prefix.empty() || prefix == "*") return 0;
    if (prefix.back() == '*') prefix.pop_back();
    double total = 0;
    auto [lo, hi] = data.PrefixRange(prefix);
    for (size_t i = lo; i < hi; ++i)
        if (data.PassesPeriod(i, test, year, month, month2)) total += data.value(i, column);
    return ApplySignRule(VerRoundTo(total, 2), sign);
}

double KjSeqFunctions::ListKmAmounts(const std::string& Code, const std::string& Item,
                                     const std::string& Month) {
    if (!run_) return 0;
    const int Y = ReportYear, M = ReportMonth, S = RangeFirstMonth, E = RangeLastMonth;
    const int BY = SetStartYear, BM = SetStartMonth;
    const int q = quarterFirstMonth(M);
    const int item = LeadingInt(Item);
    const int sign = SequenceSignRule(item);
    int n = LeadingInt(Month);
    if (n < -11) n = -11;
    if (n > 12 || n > M) return 0;

    auto at = [&](int column, int y, int m, PeriodTest test = PeriodTest::YearMonth) {
        return SumKjSeqColumn(run_->Balances.Accounts(y, m), column, Code, test, y, m, 0, sign);
    };
    auto cache = [&](int column) {
        return SumKjSeqColumn(run_->Balances.Accounts(Y, M), column, Code, PeriodTest::None, Y, M,
                              0, sign);
    };
    enum { jfjeHJ, dfjeHJ };
    auto sums = [&](int column, int y, int m1, int m2) {
        return SumKjSeqColumn(run_->CwMonthSums, column, Code, PeriodTest::YearMonths, y, m1, m2,
                              sign);
    };
    auto opening = [&](int y, int m) { return m == 1 ? at(P::ncYE0, y, 1) : at(P::YE, y, m - 1); };
    static const int movement[] = {P::jfYJ, P::dfYJ, P::jfLJ, P::dfLJ, P::YE};

    if (n != 0 && item >= 2 && item <= 6) {
        int y = Y, m = n;
        if (n < 0) {
            m = M + n;
            if (m < 1) y = Y - 1, m += 12;
        }
        return at(movement[item - 2], y, m);
    }
    const int base = item - sign;
    const bool known = sign != 0 ? (base == 1 || base == 6 || base == 7 || base == 12 || base == 13)
                                 : ((base >= 1 && base <= 17) || (base >= 32 && base <= 35) ||
                                    base == 38 || base == 39 || (base >= 41 && base <= 46) ||
                                    (base >= 51 && base <= 56) || base == 62 || base == 63);
    if (!known) {
        // No column of that name: an account with data fails, one without gives 0.
        const FigureTable& data = run_->Balances.Accounts(Y, M);
        std::string prefix = TrimBlanks(Code);
        if (!prefix.empty() && prefix.back() == '*') prefix.pop_back();
        if (prefix.empty()) return 0;
        auto [lo, hi] = data.PrefixRange(prefix);
        if (lo < hi) throw FormulaCallFailed("会计科目金额序列: no item " + std::to_string(item));
        return 0;
    }
    switch (base) {
        case 1:
            return cache(P::ncYE0);
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return cache(movement[base - 2]);
        case 7:
            return at(P::ncYE0, Y - 1, M, PeriodTest::Year);
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            return at(movement[base - 8], Y - 1, M);
        case 13:
            if (Y == BY && M == BM) return at(P::ncYE1, Y, M);
            return opening(Y, M);
        case 14:
        case 15:
            return M == 1 ? at(movement[base - 14], Y - 1, 12) : at(movement[base - 14], Y, M - 1);
        case 16:
            return at(P::jfLJ, Y - 1, 12);
        case 17:
            return at(P::dfLJ, Y - 1, 12);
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
            return at(movement[base - 42], Y, S);
        case 51:
            return opening(Y, E);
        case 52:
        case 53:
        case 54:
        case 55:
        case 56:
            return at(movement[base - 52], Y, E);
        case 62:
            return sums(jfjeHJ, Y - 1, q, M);
        default:  // 63
            return sums(dfjeHJ, Y - 1, q, M);
    }
}
