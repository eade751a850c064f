#pragma once
// Moving the voucher window between browsing, adding and modifying, deleting the shown
// voucher, and adding or removing a grid line. Rights are group 50; the item depends on
// whether the voucher's month lies before the bookkeeping month (closed) and, for stored
// vouchers, whether the operator made it. A refused right has shown HasRight's message
// and changes nothing.
//
// A deletion removes the voucher's lines in one transaction: a failure keeps every line
// and the window's mode, and shows the database's message.
#include "vouchers/EntryContext.h"

// Rights items of group 50.
int AddRightItem(bool closedMonth);                      // 52, 53
int DeleteRightItem(bool ownVoucher, bool closedMonth);  // 54 .. 57
int ModifyRightItem(bool ownVoucher, bool closedMonth);  // 58 .. 61

// "新增一笔&A": a new voucher after the shown one, or before it (the later numbers moved up
// at once) when the operator says so. True when adding started. A number after the shown one
// past 32767 is refused, naming the range, and the window keeps browsing; an insertion with
// no room to move the later numbers up moves none (ShiftVoucherNumbers) and the number field
// keeps the shown number for the operator to change.
bool StartAddingVoucher(EntryContext& ctx);

// "修改本笔&M": the shown voucher becomes editable; the header is remembered for the save's
// change tests. True when modifying started.
bool StartModifyingVoucher(EntryContext& ctx);

// "删除本笔&E": the shown voucher is deleted, or, on a number without lines, the gap is
// closed when the operator says so. An unsaved new voucher is abandoned, and nothing else:
// its right is that of the operator's own voucher, whoever made the voucher shown before
// 新增一笔. While modifying, the shown voucher is the one being modified, whatever number
// the header holds by then, and the header shows its key again. True when the window went
// back to browsing.
bool DeleteShownVoucher(EntryContext& ctx);

// Deletes every stored line of the voucher query in one transaction; false after the
// database's message (the query then shows what the file holds).
bool DeleteStoredLines(EntryContext& ctx);

// "新增一行&1": refuses while a line has no account code (the cursor goes to the first such
// line); otherwise appends a line that takes the summary of the line CurrentRow. Returns
// the new line's row, or 0 after a refusal.
int AppendVoucherLine(EntryContext& ctx, int currentRow);

// "删当前行&X": empties the line (its stored id too, so the save deletes the stored line)
// and removes it when the voucher has more, which raises the changed flag (emptying the
// only line does not); returns the row the cursor stays on.
int RemoveVoucherLine(EntryContext& ctx, int row);

// "放弃&Q": after "确实要放弃吗？", a modification shows the stored voucher again under its
// own key and adding leaves an empty voucher. True when the window went back to browsing.
bool CancelEntry(EntryContext& ctx);
