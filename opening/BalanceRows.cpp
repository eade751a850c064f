/*
 * Computes, checks and stores opening balance rows of yeGL. The equation functions round the
 * figures first and apply the account's side as a sign, so a comparison never works on raw
 * doubles. StoreBalanceRow then looks the row up in an already open record set and deletes, edits
 * or appends. The lookup ignores year and month, so that set must hold a single period, as the two
 * Open functions select it.
 */
#include "opening/BalanceRows.h"

#include "books/BooksQuery.h"
#include "core/MyVer.h"

BalanceSide SideOfFx(int fx) { return fx == 0 ? BalanceSide::Debit : BalanceSide::Credit; }

BalanceSide SideOfDirectionText(const std::string& direction) {
    return direction == "借" ? BalanceSide::Debit : BalanceSide::Credit;
}

std::string DirectionText(BalanceSide side) { return side == BalanceSide::Debit ? "借" : "贷"; }

bool BalanceFigures::allZero() const {
    // Exact comparison with 0, so it expects rounded figures: 0.004 counts as zero only once it is
    // rounded to 2 decimals.
    return yearStart == 0 && debits == 0 && credits == 0 && monthStart == 0;
}

BalanceFigures RoundedFigures(const BalanceFigures& f, int decimals) {
    // The values are positional and must follow the member order of BalanceFigures.
    return {VerRoundTo(f.yearStart, decimals), VerRoundTo(f.debits, decimals),
            VerRoundTo(f.credits, decimals), VerRoundTo(f.monthStart, decimals)};
}

double RowEquationMonthStart(BalanceSide side, const BalanceFigures& figures, int decimals) {
    const BalanceFigures f = RoundedFigures(figures, decimals);
    // Year start 100, debits 30 and credits 50 give 80 on the debit side and 120 on the credit
    // side.
    const double movement =
        side == BalanceSide::Debit ? f.debits - f.credits : f.credits - f.debits;
    // Rounded again because adding rounded doubles can leave a binary remainder.
    return VerRoundTo(f.yearStart + movement, decimals);
}

double RowEquationDifference(BalanceSide side, const BalanceFigures& figures, int decimals) {
    return VerRoundTo(
        RowEquationMonthStart(side, figures, decimals) - VerRoundTo(figures.monthStart, decimals),
        decimals);
}

void ApplyJanuaryRule(BalanceFigures& f) {
    f.debits = 0;
    f.credits = 0;
    f.monthStart = f.yearStart;
}

std::string RowEquationText(BalanceSide side, int beginMonth) {
    const std::string p = std::to_string(beginMonth) + "月初";
    if (side == BalanceSide::Debit)
        return "年初余额列 ＋ " + p + "借方累计列 － " + p + "贷方累计列 ＝ " + p + "余额列";
    return "年初余额列 － " + p + "借方累计列 ＋ " + p + "贷方累计列 ＝ " + p + "余额列";
}

bool OpenPeriodRows(DbQuery& rows, const std::string& dbName, int year, int month) {
    return OpenBooksQuery(rows, dbName,
                          "select * from yeGL where (year = ?) and (month = ?) order by ID",
                          {year, month});
}

bool OpenAccountPeriodRows(DbQuery& rows, const std::string& dbName, int year, int month,
                           const std::string& kjdm) {
    return OpenBooksQuery(
        rows, dbName,
        "select * from yeGL where (year = ?) and (month = ?) and (kjdm = ?) order by ID",
        {year, month, kjdm});
}

namespace {

bool locate(db::RecordSet& rows, const BalanceRow& row, RowMatch match) {
    // A filter left on could hide the matching row, and the store would append a second one.
    rows.SetFiltered(false);
    rows.First();
    db::RecordSet::LocateOptions options;
    options.caseInsensitive = true;  // as the record set's filters compare codes
    // Here fzdm1 takes no part in the match, yet an edit still overwrites it with the new row's
    // value.
    if (match == RowMatch::Account) return rows.Locate("kjdm", {row.kjdm}, options);
    return rows.Locate("kjdm;fzdm1", {row.kjdm, row.fzdm1}, options);
}

}  // namespace

StoreOutcome StoreBalanceRow(db::RecordSet& rows, const BalanceRow& row, RowMatch match) {
    const BalanceFigures amounts = RoundedFigures(row.amounts, kAmountDecimals);
    std::optional<BalanceFigures> quantities;
    if (row.quantities) quantities = RoundedFigures(*row.quantities, kQuantityDecimals);
    // Leaves the cursor on the match; Delete and Edit below act on that current row.
    const bool found = locate(rows, row, match);
    // Tested after rounding. Quantities that are not given do not keep a row from being deleted.
    if (amounts.allZero() && (!quantities || quantities->allZero())) {
        if (!found) return StoreOutcome::NothingToDelete;
        rows.Delete();
        return StoreOutcome::Deleted;
    }
    if (found)
        rows.Edit();
    else
        rows.Append();
    rows.FieldByName("kjdm") = row.kjdm;
    rows.FieldByName("fzdm1") = row.fzdm1;
    rows.FieldByName("kjsx") = row.kjsx;
    rows.FieldByName("fzsx") = row.fzsx;
    rows.FieldByName("year") = row.year;
    rows.FieldByName("month") = row.month;
    rows.FieldByName("ncJE") = amounts.yearStart;
    rows.FieldByName("jfjeLJ") = amounts.debits;
    rows.FieldByName("dfjeLJ") = amounts.credits;
    rows.FieldByName("JE") = amounts.monthStart;
    if (quantities) {
        rows.FieldByName("ncSL") = quantities->yearStart;
        rows.FieldByName("jfslLJ") = quantities->debits;
        rows.FieldByName("dfslLJ") = quantities->credits;
        rows.FieldByName("SL") = quantities->monthStart;
    }
    rows.Post();
    return StoreOutcome::Stored;
}
