#pragma once
// Copying and reversing vouchers into the voucher window's grid. Nothing here writes to a
// database: the operator saves the new voucher as usual.
//
// The shown voucher (the shortcut commands 复制出新凭证1 and 冲销出新凭证1): its lines become
// the start of a new voucher of the bookkeeping month, as they are or as a red reversal on
// the same sides (amounts and quantities negated, prices kept, every summary naming the
// reversed voucher). A reversal names the voucher where its lines stand when it starts
// (another user may have moved it since it was shown) and is refused while another user has
// changed or deleted it; its save then writes only while the voucher reversed still stands
// there unchanged (EntryContext::reversedSource).
//
// A stored voucher of any set of this installation (TfrmPzSr_CopyReverse): its lines are
// placed into the grid, replacing a grid of a single line or below the lines there; names,
// attributes, category and side come from the window's own set by account code and
// subject id, and a code or id the set lacks leaves those cells empty, so the save
// refuses the line instead of keeping what the row held before.
#include <string>
#include <vector>

#include "vouchers/EntryContext.h"

// True when the window now adds the copied (reversed) voucher; false after a refusal or
// No (the window as it was). The voucher copied is the one on the screen (ShownVoucherKey),
// also when the header holds a key typed and not yet left. The new voucher is numbered after
// the bookkeeping month's last: when that is 32767, the last number a voucher can carry, the
// number is left empty and a message naming the range asks for the new voucher's year, month
// and number, which the operator picks anyway before saving.
bool CopyCurrentVoucher(EntryContext& ctx);
bool ReverseCurrentVoucher(EntryContext& ctx);

// "冲销2024年3月5号凭证": the summary of a reversal line, from the texts as given.
std::string ReversalSummary(const std::string& year, const std::string& month,
                            const std::string& number);

// One voucher of a list: its key and its line of lowest id.
struct VoucherHeadRow {
    int year = 0, month = 0, pzh = 0;
    std::string zy, zdRen;
};
// The vouchers of a year (Month 0) or of one month of the set's database, by year, month
// and number; false after the database's message.
bool ReadVoucherHeads(const std::string& dbName, int year, int month,
                      std::vector<VoucherHeadRow>& rows);

// The summary search of the voucher lists: a blank search passes everything; otherwise a
// summary passes that lies from Search to Search + "做" in the text order (the prefix
// range of the pickers) or holds Search (ASCII letters without case).
bool SummaryMatches(const std::string& summary, const std::string& search);

enum class BringMode { Copy, Reverse };
// Places the lines of voucher (Year, Month, Number) of the set's database DbName into the
// window's grid and marks it changed. Returns the number of lines placed; 0 when the
// voucher has none (nothing changes) or the database failed (its message shown).
int BringStoredVoucher(EntryContext& ctx, const std::string& dbName, int year, int month,
                       int number, BringMode mode);
