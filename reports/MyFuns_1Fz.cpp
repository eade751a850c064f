/*
 * Computes amounts, quantities and unit prices of auxiliary subjects by summing one column of a
 * shared figure table. CalcFzItem resolves the item and month codes into a table, a column, a
 * period test and a sign rule, and SumFzColumn adds up the matching rows. Prepare1FzData must have
 * succeeded first, since without it the figures are 0.
 */
#include "reports/MyFuns_1Fz.h"

#include "core/MyVer.h"
#include "reports/ReportItems.h"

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
    // The flag was cleared just above, so a missing run or a failed read leaves the unit answering
    // 0.
    if (!run_ || !run_->Freshen(seen_, DbName, ReportYear, ReportMonth)) return false;
    prepared_ = true;
    return true;
}

// Only the flag is dropped, because the tables belong to the run data that other units share.
void FzItemFunctions::Free1FzData() { prepared_ = false; }

namespace {

// The code prefix a call names: trimmed, a trailing "*" dropped; empty for none.
std::string codePrefix(const std::string& code) {
    std::string prefix = TrimBlanks(code);
    if (prefix == "*") return std::string();
    // One star is removed, so "1002*" and "1002" select the same rows.
    if (!prefix.empty() && prefix.back() == '*') prefix.pop_back();
    return prefix;
}

// Whether the subject's name matches: equal, or beginning with the name in the name mode.
bool nameMatches(const std::string& subject, const std::string& wanted, bool exact) {
    // In name mode an empty wanted name matches every subject; in exact mode it matches only an
    // empty one.
    return exact ? subject == wanted : std::string_view(subject).starts_with(wanted);
}

}  // namespace

double FzItemFunctions::SumFzColumn(const FigureTable& data, int column, const std::string& code,
                                    const std::string& name, PeriodTest test, int year, int month,
                                    int month2, int decimals, int sign, int amountColumn,
                                    const std::string& nameMode) {
    if (!data.Loaded() || data.size() == 0) return 0;
    const std::string prefix = codePrefix(code);
    // An empty prefix, which a lone "*" also gives, yields 0 and not the sum of the whole table.
    if (prefix.empty()) return 0;
    const std::string wanted = TrimBlanks(name);
    const bool exact = nameMode.empty();
    double total = 0, amount = 0;
    auto [lo, hi] = data.PrefixRange(prefix);
    for (size_t i = lo; i < hi; ++i) {
        if (!data.PassesPeriod(i, test, year, month, month2)) continue;
        if (!nameMatches(data.row(i).fzkmmc, wanted, exact)) continue;
        total += data.value(i, column);
        if (amountColumn >= 0) amount += data.value(i, amountColumn);
    }
    double result = VerRoundTo(total, decimals);
    // The divisor is the quantity already rounded: amount 10 over quantity 3 gives 3.3333 at 4
    // decimals, and a quantity that rounds to 0 gives price 0 instead of a division by zero.
    if (amountColumn >= 0) result = result == 0 ? 0 : VerRoundTo(amount / result, decimals);
    // The sign rule comes last and so acts on the finished total or price. For -5, rule 100 gives
    // 0, rule 200 gives -5 and rule 300 gives 5; other values leave the result as it is.
    if (sign == 100) return result > 0 ? result : 0;
    if (sign == 200) return result < 0 ? result : 0;
    if (sign == 300) return result < 0 ? -result : 0;
    return result;
}

double FzItemFunctions::CalcFzItem(const std::string& Code, const std::string& Name,
                                   const std::string& Item, const std::string& Month,
                                   const std::string& NameMode, Mode mode) {
    const ItemPeriod period{ReportYear,     ReportMonth,  RangeFirstMonth,
                            RangeLastMonth, SetStartYear, SetStartMonth};
    const int item = LeadingInt(Item);
    const ReportItem r = ResolveReportItem(period, item, LeadingInt(Month), ItemSet::Common);
    // Tested before the unknown item below, so an unprepared unit or a zero period returns 0 and
    // does not throw.
    if (r.zero || !prepared_) return 0;
    if (!r.known) {
        // An item outside the table names no column, which only a row to read it from
        // shows: as with cw(), a code and name that select no row of the report period's
        // balances read nothing and give 0.
        const FigureTable& data = run_->Balances.Subjects(ReportYear, ReportMonth);
        const std::string prefix = codePrefix(Code);
        const std::string wanted = TrimBlanks(Name);
        if (!data.Loaded() || prefix.empty()) return 0;
        auto [lo, hi] = data.PrefixRange(prefix);
        for (size_t i = lo; i < hi; ++i)
            if (nameMatches(data.row(i).fzkmmc, wanted, NameMode.empty()))
                throw FormulaCallFailed("辅助: no item " + std::to_string(item) + " to read for " +
                                        prefix + " " + wanted);
        return 0;
    }

    const int decimals = mode == Mode::Amount ? 2 : 4;
    // A unit price reads the quantity and divides the amount by it.
    const int amountColumn = kSubjectAmountColumns.of(r.figure);
    const int column = mode == Mode::Amount ? amountColumn : kSubjectQuantityColumns.of(r.figure);
    // -1 tells SumFzColumn that there is nothing to divide.
    const int priceAmount = mode == Mode::UnitPrice ? amountColumn : -1;
    const FigureTable& data = r.source == ItemSource::MonthSums
                                  ? run_->FzMonthSums
                                  : run_->Balances.Subjects(r.year, r.month);
    return SumFzColumn(data, column, Code, Name, r.test, r.year, r.month, r.month2, decimals,
                       r.sign, priceAmount, NameMode);
}
