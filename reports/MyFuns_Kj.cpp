/*
 * Loads the whole chart of accounts in code order, narrows it to the rows a formula lists, and
 * answers for each row with a text or an amount. PrepareKjSeqData must come before SetFilter,
 * because rows_ and byCode_ point into chart_; after a reload the filter has to be set again.
 * Texts are found only among the filtered rows. Amounts ignore the filter: ListKmAmounts turns the
 * item into a table, column and period, and SumKjSeqColumn adds up the rows.
 */
#include "reports/MyFuns_Kj.h"

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"
#include "reports/ReportItems.h"
#include "reports/SequenceData.h"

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
    // Growing chart_ below can move its accounts, so the pointers in rows_ and byCode_ are dropped
    // along with it.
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

// With Above "1001", the code "100101" passes, while "1001" itself and "1002" don't; MaxLevel 2
// then drops accounts of level 3 and deeper.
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
    // This lookup matches the exact code, case included, and strips no trailing "*", unlike the
    // amount functions.
    const auto found = byCode_.find(TrimBlanks(Code));
    if (found == byCode_.end()) return std::string();
    const Account& a = *found->second;
    switch (Kind) {
        case 1:
            return a.dm;
        case 2: {
            std::string indent;
            // A level 1 name stays flush left and a level 3 name gets four blanks.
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
    // An empty code or a lone "*" gives 0 here, so that it can't become an empty prefix and take
    // in the whole table.
    if (prefix.empty() || prefix == "*") return 0;
    if (prefix.back() == '*') prefix.pop_back();
    double total = 0;
    auto [lo, hi] = data.PrefixRange(prefix);
    for (size_t i = lo; i < hi; ++i)
        if (data.PassesPeriod(i, test, year, month, month2)) total += data.value(i, column);
    // The sign rule comes last and sees only the rounded total: rows of 500.00 and -200.00 are
    // judged as 300.00, never one by one.
    return ApplySignRule(VerRoundTo(total, 2), sign);
}

double KjSeqFunctions::ListKmAmounts(const std::string& Code, const std::string& Item,
                                     const std::string& Month) {
    if (!run_) return 0;
    const ItemPeriod period{ReportYear,     ReportMonth,  RangeFirstMonth,
                            RangeLastMonth, SetStartYear, SetStartMonth};
    const int item = LeadingInt(Item);
    const ReportItem r = ResolveReportItem(period, item, LeadingInt(Month), ItemSet::Common);
    if (r.zero) return 0;
    // An unknown item names no table of its own, so whether the account has data is judged by the
    // report period's balances, whatever Month asks for.
    if (!r.known) {
        // No column of that name: an account with data fails, one without gives 0.
        const FigureTable& data = run_->Balances.Accounts(ReportYear, ReportMonth);
        std::string prefix = TrimBlanks(Code);
        if (!prefix.empty() && prefix.back() == '*') prefix.pop_back();
        if (prefix.empty()) return 0;
        auto [lo, hi] = data.PrefixRange(prefix);
        if (lo < hi) throw FormulaCallFailed("会计科目金额序列: no item " + std::to_string(item));
        return 0;
    }
    // Balances are asked for only when the item needs them, as that call may have to read another
    // period.
    const FigureTable& data = r.source == ItemSource::MonthSums
                                  ? run_->CwMonthSums
                                  : run_->Balances.Accounts(r.year, r.month);
    return SumKjSeqColumn(data, kAccountItemColumns.of(r.figure), Code, r.test, r.year, r.month,
                          r.month2, r.sign);
}
