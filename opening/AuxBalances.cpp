/*
 * Fills and evaluates a grid of opening balances, one row per auxiliary subject, and writes
 * changed rows back to the books. The grid itself is the shared state: loading puts figures,
 * subject ids and difference texts into it, and the totals, the check and the save read them from
 * there. DeriveAuxColumns comes first, because its result steers headings, widths, difference
 * labels and which second values are stored. After an edit, the row's difference and the column
 * total have to be refreshed before checking or saving, since both trust the text in the
 * difference column and do not recompute it.
 */
#include "opening/AuxBalances.h"

#include <unordered_map>
#include <vector>

#include "books/BooksQuery.h"
#include "core/MyCheckInput.h"
#include "core/MyPeriods.h"
#include "core/MyStrGrdUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kNoCurrencyInRow = "该行无外币，不能在外币列录入！";

namespace {

// Year start, debits, credits and start month of one kind: Offset 0 the second values
// (columns 3, 5, 7, 9), 1 the amounts (4, 6, 8, 10).
BalanceFigures figures(const IStringGrid& g, int row, int offset, int decimals) {
    return {CellValue(g.cell(acol::YearStartQty + offset, row), decimals),
            CellValue(g.cell(acol::DebitsQty + offset, row), decimals),
            CellValue(g.cell(acol::CreditsQty + offset, row), decimals),
            CellValue(g.cell(acol::MonthStartQty + offset, row), decimals)};
}

// The number shown is the text of column 0, not the grid row: the subject in grid row 3 is named
// as row 1.
std::string rowName(const IStringGrid& g, int row) {
    return "第 " + TrimmedCell(g, acol::RowNo, row) + " 行的科目：" +
           TrimmedCell(g, acol::Name, row) + " " + TrimmedCell(g, acol::Unit, row);
}

bool marked(const IStringGrid& g, int row) { return TrimmedCell(g, acol::Mark, row) == "*"; }

// A value column as a refusal names it: "年初余额的数量", "月初余额的总金额" …
std::string figureName(int col, const AuxColumns& c) {
    static const char* const pairs[] = {"年初余额", "月初借方累计", "月初贷方累计", "月初余额"};
    // Integer division maps both columns of a pair to one name: column 8 gives (8 - 3) / 2 = 2,
    // the credits, and being even it is named as the amount. A column outside 3 to 10 would index
    // past the four names.
    const int pair = (col - acol::YearStartQty) / 2;
    return std::string(pairs[pair]) + "的" +
           (IsAuxQuantityColumn(col) ? c.label() : std::string("总金额"));
}

// Rewrites just the cells whose text changes and tells whether there was one.
bool tidyRow(IStringGrid& g, int row) {
    bool changed = false;
    for (int c = acol::YearStartQty; c <= acol::MonthStart; ++c) {
        const std::string text = g.cell(c, row);
        const std::string tidy = TidyNumberText(text);
        if (tidy != text) {
            g.setCell(c, row, tidy);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// Quantities take precedence: with attribute 4 or 14 the subjects are not looked at and
// withCurrency stays false. Otherwise one subject with a nonzero sx is enough, and the scan stops
// there, leaving the record set on that record; a later reader has to start with First().
AuxColumns DeriveAuxColumns(int attr, db::RecordSet* subjects) {
    AuxColumns c;
    c.withQty = attr == 4 || attr == 14;
    if (!c.withQty && subjects)
        for (subjects->First(); !subjects->Eof(); subjects->Next())
            if (subjects->FieldByName("sx").AsInteger() != 0) {
                c.withCurrency = true;
                break;
            }
    return c;
}

bool IsAuxValueColumn(int col) { return col >= acol::YearStartQty && col <= acol::MonthStart; }

// Relies on the second values sitting in the odd columns, so a column inserted before the pairs
// would break it.
bool IsAuxQuantityColumn(int col) { return IsAuxValueColumn(col) && col % 2 == 1; }

bool AuxRowWithoutCurrency(const IStringGrid& g, int row) {
    return TrimmedCell(g, acol::SubjectSx, row) == "0";
}

// ----- Layout ------------------------------------------------------------------------------------

void WriteAuxHeadings(IStringGrid& g, const AuxAccount& a, const AuxColumns& c) {
    const std::string y = std::to_string(a.beginYear);
    const std::string ym = y + "年 " + std::to_string(a.beginMonth) + "月 ";
    for (int col = 0; col < acol::Count; ++col) {
        g.setCell(col, 0, "");
        g.setCell(col, 1, "");
    }
    g.setCell(acol::RowNo, 0, "行号");
    g.setCell(acol::Name, 0, "辅助科目");
    g.setCell(acol::Name, 1, "名称");
    g.setCell(acol::Unit, 0, c.withQty ? "计量" : "外币");
    g.setCell(acol::Unit, 1, c.withQty ? "单位" : "名称");
    // Headings start out as choice 2, with both columns of a pair shown; for another choice
    // WriteAuxChoiceHeadings has to be called again afterwards, as it rewrites row 0 of the value
    // columns.
    WriteAuxChoiceHeadings(g, a, c, 2);
    for (int col = acol::YearStartQty; col <= acol::MonthStart; col += 2) {
        g.setCell(col, 1, c.label());
        g.setCell(col + 1, 1, "总金额");
    }
    g.setCell(acol::Difference, 0, "差额");
    g.setCell(acol::Mark, 0, "修改标记");
    g.setCell(acol::SubjectId, 0, "fzID");
    g.setCell(acol::SubjectSx, 0, "fzsx");
    g.setCell(acol::Name, kAuxTotalRow, "合计");
    g.setCell(acol::Unit, kAuxTotalRow, "→");
}

void WriteAuxChoiceHeadings(IStringGrid& g, const AuxAccount& a, const AuxColumns&, int choice) {
    const char* const texts[] = {"年初余额", "月初借方累计", "月初贷方累计", "月初余额"};
    const std::string blanks(12, ' ');
    // Every choice fills its own set of cells, so the texts of the previous choice have to go
    // first; otherwise choice 1 after choice 0 would leave a heading in both columns of a pair.
    for (int col = acol::YearStartQty; col <= acol::MonthStart; ++col) g.setCell(col, 0, "");
    for (int i = 0; i < 4; ++i) {
        const int qty = acol::YearStartQty + 2 * i;
        switch (choice) {
            case 0:
                g.setCell(qty, 0, texts[i] + blanks);
                break;
            case 1:
                g.setCell(qty + 1, 0, blanks + texts[i]);
                break;
            // With both columns visible the two cells of a pair read as one heading: the period on
            // the left, the name on the right. For a start in month 3 of 2024 the last pair reads
            // "2024年 3月 " and "月初余额"; the first pair carries the year alone.
            default:
                g.setCell(qty, 0,
                          i == 0 ? std::to_string(a.beginYear) + "年 "
                                 : std::to_string(a.beginYear) + "年 " +
                                       std::to_string(a.beginMonth) + "月 ");
                g.setCell(qty + 1, 0, texts[i]);
                break;
        }
    }
}

bool AuxChoiceOffered(const AuxAccount& a, const AuxColumns& c) {
    return !a.january() && !c.amountsOnly();
}

int AuxValueColumnWidth(int col, const AuxAccount& a, const AuxColumns& c, int choice) {
    const bool qty = IsAuxQuantityColumn(col);
    // For a January start just the year-start pair is entered, so columns 5 to 10 are hidden;
    // SaveAuxBalances fills the start-month balance from columns 3 and 4. The choice plays no part
    // here.
    if (a.january()) {
        if (col == acol::YearStartQty) return c.amountsOnly() ? -1 : 170;
        if (col == acol::YearStart) return 170;
        return -1;
    }
    if (c.amountsOnly()) return qty ? -1 : 170;
    if (!AuxChoiceOffered(a, c)) choice = 2;
    if (choice == 0) return qty ? 120 : -1;
    if (choice == 1) return qty ? -1 : 120;
    return 120;
}

// ----- Loading -----------------------------------------------------------------------------------

bool OpenAuxBalances(const AuxAccount& a, DbQuery& subjects, DbQuery& rows) {
    if (!OpenBooksQuery(subjects, a.dbName,
                        "select * from fzkmGL where " + CategoryFilterSql(a.attr) + " order by mc"))
        return false;
    return OpenAccountPeriodRows(rows, a.dbName, a.beginYear, a.beginMonth, a.code);
}

// Shrinking to four rows drops the former subjects, and the blank row 3 remains even when there is
// no subject to show. Its mark and id are blanked too.
void ClearAuxRows(IStringGrid& g) {
    g.setRowCount(kFirstSubjectRow + 1);
    g.setRowCells(kFirstSubjectRow, std::vector<std::string>(acol::Count));
}

// Subjects are placed first and remembered by id, then the stored figures are looked up against
// them. A subject without a stored row keeps empty value cells. Whole rows are replaced, so change
// marks and unsaved input disappear on a reload.
void LoadAuxBalanceGrid(IStringGrid& g, db::RecordSet& subjects, db::RecordSet* rows,
                        const AuxAccount& a, const AuxColumns& c) {
    ClearAuxRows(g);
    const bool unitOfMeasure = a.attr == 3 || a.attr == 4 || a.attr == 13 || a.attr == 14;
    std::unordered_map<int64_t, int> rowOfSubject;
    int position = 0;
    for (subjects.First(); !subjects.Eof(); subjects.Next()) {
        ++position;
        // Position 1 lands in row 3, directly below the total row.
        const int row = kAuxTotalRow + position;
        if (row >= g.rowCount()) g.setRowCount(row + 1);
        std::vector<std::string> cells(acol::Count);
        cells[acol::RowNo] = std::to_string(position);
        cells[acol::Name] = subjects.AsString("mc");
        cells[acol::Unit] = subjects.AsString(unitOfMeasure ? "dwmc" : "wbmc");
        const int64_t id = subjects.FieldByName("ID").AsInteger();
        cells[acol::SubjectId] = std::to_string(id);
        cells[acol::SubjectSx] = std::to_string(subjects.FieldByName("sx").AsInteger());
        g.setRowCells(row, cells);
        rowOfSubject.emplace(id, row);
    }
    if (rows) {
        // The order is that of columns 3 to 10, as field i goes to column 3 + i: "jfjeLJ" at index
        // 3 fills column 6, the debit amount. Reordering either side would put figures under the
        // wrong heading.
        const char* const fields[] = {"ncSL",   "ncJE",   "jfslLJ", "jfjeLJ",
                                      "dfslLJ", "dfjeLJ", "SL",     "JE"};
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const auto it = rowOfSubject.find(rows->FieldByName("fzdm1").AsInteger());
            // A stored row whose subject is not in the list is passed over, so it counts neither
            // in the grid nor in the totals.
            if (it == rowOfSubject.end()) continue;
            const int row = it->second;
            for (int i = 0; i < 8; ++i)
                g.setCell(acol::YearStartQty + i, row,
                          num::text15(rows->FieldByName(fields[i]).AsFloat()));
            if (a.january()) continue;
            int kind = 0;
            const double d = AuxRowDifference(g, row, a, kind);
            g.setCell(acol::Difference, row, AuxDifferenceText(d, kind, c, true));
        }
    }
    // Has to come last, because the totals are summed from the cells just written.
    RefreshAuxTotals(g, 0, a, c);
}

// ----- Differences and totals
// ----------------------------------------------------------------------

double AuxRowDifference(IStringGrid& g, int row, const AuxAccount& a, int& kind) {
    kind = 0;
    tidyRow(g, row);
    if (a.january() || row < kAuxTotalRow) return 0;
    const BalanceSide side = SideOfDirectionText(a.direction);
    const double amount =
        RowEquationDifference(side, figures(g, row, 1, kAmountDecimals), kAmountDecimals);
    if (amount != 0) return amount;
    kind = 1;
    return RowEquationDifference(side, figures(g, row, 0, kQuantityDecimals), kQuantityDecimals);
}

// An empty text is what marks a row as balanced for CheckAuxBalances and SaveAuxBalances, so any
// nonzero difference must give some text, even where no label applies.
std::string AuxDifferenceText(double d, int kind, const AuxColumns& c, bool afterLoading) {
    if (d == 0) return {};
    std::string label;
    if (kind == 0)
        label = afterLoading || !c.amountsOnly() ? "(金额)" : "";
    else if (c.withQty)
        label = "(数量)";
    else if (c.withCurrency)
        label = "(外币)";
    return num::text15(d) + label;
}

double AuxColumnTotal(IStringGrid& g, int col) {
    double total = 0;
    // Rounding after each addition keeps binary fractions from piling up: 0.1 + 0.2 is brought
    // back to 0.3 before the next row is added. Amount columns go through the same 4 decimals.
    for (int r = kFirstSubjectRow; r < g.rowCount(); ++r)
        total = VerRoundTo(total + CellValue(g.cell(col, r), kQuantityDecimals), kQuantityDecimals);
    g.setCell(col, kAuxTotalRow, num::text15(total));
    return total;
}

void RefreshAuxTotals(IStringGrid& g, int col, const AuxAccount& a, const AuxColumns& c) {
    if (col == 0) {
        for (int x = acol::YearStartQty; x <= acol::MonthStart; ++x) AuxColumnTotal(g, x);
    } else {
        AuxColumnTotal(g, col);
    }
    if (a.january()) return;
    // The total row's difference is worked out from the totals in row 2, so they have to be
    // written before this call.
    RefreshAuxRowDifference(g, kAuxTotalRow, a, c);
}

void RefreshAuxRowDifference(IStringGrid& g, int row, const AuxAccount& a, const AuxColumns& c) {
    if (a.january()) return;
    int kind = 0;
    const double d = AuxRowDifference(g, row, a, kind);
    g.setCell(acol::Difference, row, AuxDifferenceText(d, kind, c, false));
}

// ----- Check and save
// ----------------------------------------------------------------------------------

bool AnyAuxRowMarked(const IStringGrid& g) {
    for (int r = kFirstSubjectRow; r < g.rowCount(); ++r)
        if (marked(g, r)) return true;
    return false;
}

// Subject rows are tested before the total row, and the first one that is off ends the check. A
// January start skips both tests. With no subjects the answer is false too, so false does not
// always mean an imbalance.
bool CheckAuxBalances(IStringGrid& g, const AuxAccount& a, bool noSubjects, bool noStoredRow) {
    if (noSubjects) {
        ShowMsg("没有任何数据！不必检测、视同正确！");
        return false;
    }
    if (!a.january()) {
        for (int r = kFirstSubjectRow; r < g.rowCount(); ++r) {
            if (TrimmedCell(g, acol::Difference, r).empty()) continue;
            ShowMsg(rowName(g, r) + " 不平！");
            return false;
        }
        if (!TrimmedCell(g, acol::Difference, kAuxTotalRow).empty()) {
            ShowMsg("所有辅助科目合计数不平衡！请见第一行！");
            return false;
        }
    }
    // Merely a note for an account with nothing entered and nothing stored; the result is still
    // true.
    if (!AnyAuxRowMarked(g) && noStoredRow)
        ShowMsg("注：\r如果所有辅助科目均无余额，则可以都不输入。");
    return true;
}

// Runs in three passes: validate the marked rows, ask about an imbalance, then write. Refused and
// Cancelled are therefore returned before the database is touched. The marks stay set after a
// save, until the caller's reload replaces the rows.
SaveOutcome SaveAuxBalances(IStringGrid& g, const AuxAccount& a, const AuxColumns& c,
                            bool noSubjects) {
    if (noSubjects) {
        ShowMsg("没有任何辅助科目，无法保存！");
        return SaveOutcome::Refused;
    }
    if (!AnyAuxRowMarked(g)) {
        ShowMsg("没有修改，不必保存！");
        return SaveOutcome::Refused;
    }
    std::vector<int> toStore;
    for (int r = kFirstSubjectRow; r < g.rowCount(); ++r)
        if (marked(g, r)) toStore.push_back(r);
    for (int r : toStore) {
        // With a January start RefreshAuxRowDifference returns before tidying, so the texts are
        // tidied here, ahead of the number test.
        tidyRow(g, r);
        // The same condition decides further down whether quantities are written. The two have to
        // stay alike, or a second value could be stored without its bound having been tested.
        const bool storesQty = c.withQty || (c.withCurrency && !AuxRowWithoutCurrency(g, r));
        for (int col = acol::YearStartQty; col <= acol::MonthStart; ++col) {
            const std::string text = TrimmedCell(g, col, r);
            if (text.empty()) continue;
            if (!ReadsAsNumber(text)) {
                ShowMsg(rowName(g, r) + " 的金额不是有效数字，请改正后再保存！");
                return SaveOutcome::Refused;
            }
            // A second value that will not be stored may exceed the bound, but it must still read
            // as a number, since that test comes before this one.
            const bool qty = IsAuxQuantityColumn(col);
            if ((qty && !storesQty) ||
                CellFigureFits(text, qty ? kQuantityDecimals : kAmountDecimals))
                continue;
            ShowMsg(rowName(g, r) + " 的" + FigureOutOfRangeText(figureName(col, c), text) +
                    "\r\r请改正后再保存！");
            return SaveOutcome::Refused;
        }
    }
    // Looks at all subject rows, not just the marked ones, and asks once, for the first that is
    // off; a yes covers the others as well.
    for (int r = kFirstSubjectRow; r < g.rowCount(); ++r) {
        if (TrimmedCell(g, acol::Difference, r).empty()) continue;
        if (!AskYesNo(rowName(g, r) + " 不平！　必须满足以下等式：" + "\r\r" +
                      RowEquationText(SideOfDirectionText(a.direction), a.beginMonth) + "\r\r\r" +
                      "仍然先保存吗？"))
            return SaveOutcome::Cancelled;
        break;
    }
    const db::Database d = BooksDatabase(a.dbName);
    try {
        // The commit is reached only after every marked row has been stored; a failed open or a
        // database error leaves before it.
        db::Transaction transaction(d);
        DbQuery rows;
        if (!OpenAccountPeriodRows(rows, a.dbName, a.beginYear, a.beginMonth, a.code))
            return SaveOutcome::Failed;
        for (int r : toStore) {
            // The copy has to precede the reading of the figures below: 500 in column 4 becomes
            // the start-month amount in column 10. The copied values already passed validation as
            // year-start figures. The grid keeps the copy even if storing fails.
            if (a.january()) {
                g.setCell(acol::MonthStartQty, r, g.cell(acol::YearStartQty, r));
                g.setCell(acol::MonthStart, r, g.cell(acol::YearStart, r));
            }
            BalanceRow row;
            row.kjdm = a.code;
            row.kjsx = int(CellValue(a.attrText, 0));
            row.fzdm1 = int64_t(CellValue(g.cell(acol::SubjectId, r), 0));
            row.fzsx = int(CellValue(g.cell(acol::SubjectSx, r), 0));
            row.year = a.beginYear;
            row.month = a.beginMonth;
            row.amounts = figures(g, r, 1, kAmountDecimals);
            if (c.withQty || (c.withCurrency && !AuxRowWithoutCurrency(g, r)))
                row.quantities = figures(g, r, 0, kQuantityDecimals);
            if (a.january()) {
                ApplyJanuaryRule(row.amounts);
                if (row.quantities) ApplyJanuaryRule(*row.quantities);
            }
            StoreBalanceRow(*rows, row, RowMatch::AccountAndSubject);
        }
        transaction.commit();
    } catch (const db::Error& e) {
        ShowDbError(e, d.path());
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}
