#include "reports/MyFuns_AnyFlow.h"

#include "core/MyVer.h"

void AccountFlowFunctions::SetContext(const FormulaContext& c) {
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
}

bool AccountFlowFunctions::MatchFlowAccount(const std::string& Pattern, const std::string& Code) {
    std::string pattern = TrimBlanks(Pattern), code = TrimBlanks(Code);
    if (pattern.empty() || code.empty()) return false;
    if (pattern.back() == '*') pattern.pop_back();
    if (code.back() == '*') code.pop_back();
    if (pattern.empty() || code.empty()) return false;
    if (code.size() == pattern.size()) return code == pattern;
    if (code.size() < pattern.size()) return pattern.starts_with(code);
    return code.starts_with(pattern);
}

double AccountFlowFunctions::CalcKmFlow(const std::string& From, const std::string& To) {
    const int code = FlowPeriodCode;
    if ((code == 12 || code == 22) && RangeFirstMonth == 0 && RangeLastMonth == 0) return 0;
    if (TrimBlanks(From).empty() || TrimBlanks(To).empty()) return 0;
    FlowFrom = From;
    FlowTo = To;
    const VoucherAccountTable* data = nullptr;
    if (code >= 11 && code <= 15) data = flowThisYear_;
    else if (code >= 21 && code <= 25) data = flowLastYear_;
    if (!data) return 0;
    return VerRoundTo(SumKmFlow(*data), 2);
}

double AccountFlowFunctions::SumKmFlow(const VoucherAccountTable& data) {
    PeriodRows period;
    // Code 16 (last month) is not one of this function's.
    if (!data.Loaded() || FlowPeriodCode == 16 ||
        !PeriodRowsOf(FlowPeriodCode, ReportMonth, RangeFirstMonth, RangeLastMonth, period))
        return 0;
    const auto& rows = data.rows();
    auto [lo, hi] = data.Months(period.firstMonth, period.lastMonth);
    double result = 0;
    size_t i = lo;
    while (i < hi) {
        double totD = 0, fromC = 0, toD = 0;
        bool from = false, to = false;
        const VoucherAccount& head = rows[i];
        for (; i < hi && rows[i].month == head.month && rows[i].pzh == head.pzh &&
               rows[i].year == head.year;
             ++i) {
            const VoucherAccount& r = rows[i];
            totD += r.debit;
            if (MatchFlowAccount(FlowFrom, r.kjdm)) {
                fromC += r.credit;
                from = true;
            }
            if (MatchFlowAccount(FlowTo, r.kjdm)) {
                toD += r.debit;
                to = true;
            }
        }
        if (from && to && totD != 0) result += fromC * toD / totD;
    }
    return result;
}
