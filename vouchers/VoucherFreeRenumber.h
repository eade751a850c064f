#pragma once
// Free renumbering of a month (修改凭证号): the month's vouchers listed one row each, with a
// marked row ("断号") before each gap in the numbering; the operator types a new number on
// any row, the checks make sure no two vouchers end up with one number, and the new
// numbers are written into every line of the vouchers.
//
// The writing passes through negative numbers, so exchanges and chains of moves never
// meet an occupied number, and both passes are one transaction: a failure leaves every
// number as it was. Only the numbers this renumbering parks are taken back from the
// negative, never another line's.
//
// The checks judge the numbers the list shows, and the writing moves the lines read when
// the list was filled, by id: it runs only while the month still holds exactly those lines
// under those numbers. Where another user saved, deleted or renumbered a voucher of the
// month meanwhile, nothing is written and the message says so, naming the month; the typed
// numbers stay in the list.
#include <string>
#include <vector>

#include "platform/text/StringGrid.h"
#include "vouchers/LoadedVoucher.h"
#include "vouchers/VoucherCopyReverse.h"

// Columns of the renumbering grid.
namespace rncol {
enum : int {
    LineNo = 0,     // "行号"
    Year = 1,       // "年"
    Month = 2,      // "月": empty on a gap row
    OldNumber = 3,  // "原凭证号", or "断号" on a gap row
    NewNumber = 4,  // "改为：", typed by the operator
    Summary = 5,    // "凭证第一行的摘要"
    Maker = 6,      // "制单人"
    Result = 7,     // "二合一": each row's resulting number, written by the check
};
}
inline constexpr int kRenumberGridCols = 8;
extern const char* const kGapText;  // "断号"

// Fills the grid (one fixed row) from the month's vouchers in ascending number: one row
// per voucher, a gap row before each gap (a month that starts above 1 too).
void FillRenumberGrid(IStringGrid& grid, const std::vector<VoucherHeadRow>& vouchers);

// The checks of 确定, in order; the first that fails shows its message and returns false.
// The grid's new numbers are normalised as far as the checks went (trimmed, a text that is
// no whole number or is 0 cleared, a negative one made positive, gap rows cleared) and the
// result column filled. Year and Month are the grid's month, JzYear and JzMonth the set's
// bookkeeping month.
bool CheckRenumbering(IStringGrid& grid, int jzYear, int jzMonth, int year, int month);

// The month as the list shows it, in one read: its vouchers (one row each, with the summary
// and maker of its line of lowest id) and every line's id and number. False after the
// database's message (both empty).
bool ReadRenumberMonth(const std::string& dbName, int year, int month,
                       std::vector<VoucherHeadRow>& vouchers, LoadedMonth& lines);

// Writes the checked grid's new numbers into the lines Read of (Year, Month) in one
// transaction, while the month still holds exactly them. False after the database's message,
// or after the message that another user changed the month's vouchers (nothing written).
bool WriteRenumbering(const std::string& dbName, int year, int month, const IStringGrid& grid,
                      const LoadedMonth& read);
