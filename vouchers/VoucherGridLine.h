#pragma once
// The voucher grid line: the 25 text columns of one line of the voucher window's grid,
// which every producer of lines fills and every check and save reads, and the small
// routines that read a line. Numbers are plain decimal texts (no separators, a point);
// attribute, id, category and side cells hold whole numbers. Row 0 is the header; lines
// are rows 1 .. RowCount - 1, and there is always at least one.
//
// Reading is lenient here: an amount that is not a number counts as 0. The validation
// before saving cleans and checks amounts strictly (VoucherValidation.h).
#include <string>

#include "vouchers/EntryContext.h"

namespace vcol {
enum : int {
    LineNo = 0,              // "行号"
    Summary = 1,             // "摘要" (zy)
    AccountName = 2,         // "会计科目": the leaf account's full name, for the eye
    AuxName = 3,             // "辅助科目": the auxiliary subject's name, for the eye
    Debit = 4,               // "借方金额" (jfJE)
    Credit = 5,              // "贷方金额" (dfJE)
    AccountCode = 6,         // kjdm
    AccountAttr = 7,         // the account's attribute as the list gives it now (kjsx)
    AuxId = 8,               // fzdm1, "0" for none
    AuxAttr = 9,             // the subject's attribute now, "1" kept in a foreign currency (fzsx)
    CounterId = 10,          // fzdm2, "0" for none
    BillType = 11,           // qtxx1
    BillNo = 12,             // qtxx2
    DebitQty = 13,           // jfsl: quantity or foreign amount
    DebitPrice = 14,         // jfdj: price or rate
    CreditQty = 15,          // dfsl
    CreditPrice = 16,        // dfdj
    Mark = 17,               // bz: "1" adjustment, "ys_auto" generated budget line
    LineId = 18,             // ID of the stored line; empty for a new one
    Changed = 19,            // "*" when changed or produced since loading
    CounterName = 20,        // the counterparty's name, for the eye
    StoredAccountAttr = 21,  // kjsx as stored with the line
    StoredAuxAttr = 22,      // fzsx as stored with the line
    Category = 23,           // the account's lb
    Side = 24,               // the account's fx: "0" debit, "1" credit
};
}  // namespace vcol
inline constexpr int kVoucherGridCols = 25;

// Header texts of the visible columns 0 to 5, and their design widths.
extern const char* const kVoucherColumnHeaders[6];
extern const int kVoucherColumnWidths[6];

// The lines 1..n keep their numbers in column 0.
void RenumberLines(IStringGrid& grid);

// Empty number cells of one line (columns 4, 5, 7, 8, 9, 10, 13, 14, 15, 16) become "0";
// nothing else changes. Only for lines.
void NormaliseLineCells(IStringGrid& grid, int row);
void NormaliseLineCells(EntryContext& ctx, int row);

// The line needs quantity, currency or journal data: account attribute "14", "4" or "2",
// or auxiliary attribute "1". False while no set is open.
bool LineNeedsExtraData(EntryContext& ctx, int row);

// The unit of measure (attributes 4 and 14) or currency (auxiliary attribute 1) of the
// line's subject; Style 0 bare, 1 "[..]", 2 "计量单位：..", 3 "[计量单位：..]"; empty stays
// empty.
std::string LineUnitText(EntryContext& ctx, int row, int style);

// Recomputes DebitTotal and CreditTotal (the running totals rounded to 2 decimals after
// each line) and shows them.
void ShowVoucherTotals(EntryContext& ctx);
// The panels' texts for totals: "%12.2n", and "借贷差＝" with the difference when it is not 0.
VoucherTotals TotalsTexts(double debit, double credit);

// The current-line panel of a line.
struct LineDetail {
    bool shown = false;      // lblCurLn, lblKjdm, lblKjsx
    std::string kjdm, kjsx;  // their captions
    bool quantityShown = false;
    std::string quantity[4];    // lblJfsl, lblJfdj, lblDfsl, lblDfdj
    bool journalShown = false;  // lblRjz0 .. lblRjz3
    std::string journal[3];     // lblRjz1, lblRjz2, lblRjz3
};
LineDetail DescribeLine(EntryContext& ctx, int row);

// The hint panel's text for a cell; empty while browsing or with no set open.
std::string ColumnHint(EntryContext& ctx, int col, int row, bool editable);

// Moves the grid's cells by row: Row's cells go away and the rows below move up one.
void RemoveGridRow(IStringGrid& grid, int row);
