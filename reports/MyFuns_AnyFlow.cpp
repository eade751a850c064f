/*
 * Works out how much money moved from one group of accounts to another, voucher by voucher.
 * CalcKmFlow picks the table of this or last year from FlowPeriodCode and stores the two patterns
 * in fields, which SumKmFlow reads together with the report months. The tables are borrowed
 * through pointers, and a null one gives 0.
 */
#include "reports/MyFuns_AnyFlow.h"

#include <algorithm>

#include "core/MyVer.h"

void AccountFlowFunctions::SetContext(const FormulaContext& c) {
    ReportMonth = c.ReportMonth;
    RangeFirstMonth = c.RangeFirstMonth;
    RangeLastMonth = c.RangeLastMonth;
    SystemKind = c.SystemKind;
}

// Matches in both directions: "1001" and "100101" match whichever is the pattern, while "1001" and
// "1002" do not. SumKmFlow carries the same rule in its own lambda, so a change here belongs there
// too.
bool AccountFlowFunctions::MatchFlowAccount(const std::string& Pattern, const std::string& Code) {
    std::string pattern = TrimBlanks(Pattern), code = TrimBlanks(Code);
    if (pattern.empty() || code.empty()) return false;
    if (pattern.back() == '*') pattern.pop_back();
    if (code.back() == '*') code.pop_back();
    // Tested again because a lone "*" is empty once the star is gone.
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
    if (code >= 11 && code <= 15)
        data = flowThisYear_;
    else if (code >= 21 && code <= 25)
        data = flowLastYear_;
    // Codes outside 11 to 15 and 21 to 25 select no table and end here.
    if (!data) return 0;
    return VerRoundTo(SumKmFlow(*data), 2);
}

double AccountFlowFunctions::SumKmFlow(const VoucherAccountTable& data) {
    PeriodRows period;
    // Code 16 (last month) is not one of this function's.
    if (!data.Loaded() || FlowPeriodCode == 16 ||
        !PeriodRowsOf(FlowPeriodCode, ReportMonth, RangeFirstMonth, RangeLastMonth, period))
        return 0;
    // The patterns as MatchFlowAccount reads them, once for all rows.
    auto patternOf = [](const std::string& text) {
        std::string p = TrimBlanks(text);
        if (!p.empty() && p.back() == '*') p.pop_back();
        return p;
    };
    const std::string from = patternOf(FlowFrom), to = patternOf(FlowTo);
    if (from.empty() || to.empty()) return 0;
    auto matches = [](std::string_view pattern, std::string_view code) {
        while (code.starts_with(' ')) code.remove_prefix(1);
        while (code.ends_with(' ')) code.remove_suffix(1);
        if (code.ends_with('*')) code.remove_suffix(1);
        if (code.empty()) return false;
        return code.size() <= pattern.size() ? pattern.starts_with(code)
                                             : code.starts_with(pattern);
    };
    const auto& rows = data.rows();
    auto [lo, hi] = data.Months(period.firstMonth, period.lastMonth);
    // Only the vouchers with an account that matches From can contribute: codes that begin
    // with it, and shorter codes it begins with (with or without a trailing "*").
    std::vector<size_t> candidates = data.RowsWithPrefix(from);
    // Stops short of the full length, which the prefix search has covered. For "1002" it looks up
    // "1", "10" and "100", each also with a star.
    for (size_t n = 1; n < from.size(); ++n) {
        const std::string shorter = from.substr(0, n);
        for (const std::string& code : {shorter, shorter + "*"})
            for (size_t r : data.RowsWithCode(code)) candidates.push_back(r);
    }
    std::vector<size_t> firsts;
    // Each matching row inside the period is replaced by the first row of its voucher, which then
    // stands for the voucher.
    for (size_t r : candidates)
        if (r >= lo && r < hi) firsts.push_back(data.VoucherOf(r).first);
    std::sort(firsts.begin(), firsts.end());
    // A voucher with several matching rows would otherwise be counted once for each of them.
    firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
    double result = 0;
    for (size_t first : firsts) {
        const size_t last = data.VoucherOf(first).second;
        double totD = 0, fromC = 0, toD = 0;
        bool fromTouched = false, toTouched = false;
        for (size_t i = first; i < last; ++i) {
            const VoucherAccount& r = rows[i];
            // Skipped rows stay out of the debit total as well, so they do not shift the shares.
            if (!TakesPart(r, SystemKind)) continue;
            totD += r.debit;
            if (matches(from, r.kjdm)) {
                fromC += r.credit;
                fromTouched = true;
            }
            if (matches(to, r.kjdm)) {
                toD += r.debit;
                toTouched = true;
            }
        }
        // The credit of From is spread over the debits in proportion. With From credited 150, To
        // debited 300 and debits of 400 in all, the flow is 150 * 300 / 400 = 112.5. A zero debit
        // total is left out, as it cannot be a divisor.
        if (fromTouched && toTouched && totD != 0) result += fromC * toD / totD;
    }
    return result;
}
