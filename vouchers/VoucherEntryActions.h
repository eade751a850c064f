#pragma once
// Moving the voucher window between browsing, adding and modifying, deleting the shown
// voucher, and adding or removing a grid line. Rights are group 50; the item depends on
// whether the voucher's month lies before the bookkeeping month (closed) and, for stored
// vouchers, whether the operator made it. A refused right has shown HasRight's message
// and changes nothing.
//
// A deletion removes the voucher's lines in one transaction: a failure keeps every line
// and the window's mode, and shows the database's message. The lines removed are those the
// window read (by their ids), wherever another user may have moved them since: the question
// names the voucher where they stand, and the transaction deletes them only while they still
// stand there together, with no other line under that key. A voucher another user changed
// (a line added or deleted) or deleted is not deleted, and the message says so, naming it.
#include <optional>

#include "vouchers/EntryContext.h"

// Rights items of group 50.
int AddRightItem(bool closedMonth);                      // 52, 53
int DeleteRightItem(bool ownVoucher, bool closedMonth);  // 54 .. 57
int ModifyRightItem(bool ownVoucher, bool closedMonth);  // 58 .. 61

// "新增一笔&A": a new voucher of the header's period after the number the header holds, or
// before it (the later numbers moved up at once) when the operator says so. True when adding
// started. A number in the header that no voucher can carry (typed and not yet left: 0, or
// past 32767) is refused with "凭证号必须在 1～32767 之间！" and nothing starts; a number after
// the shown one past 32767 is refused, naming the range, and the window keeps browsing; an
// insertion with no room to move the later numbers up moves none (ShiftVoucherNumbers) and
// the number field keeps the shown number for the operator to change.
bool StartAddingVoucher(EntryContext& ctx);

// "修改本笔&M": the voucher on the screen (ShownVoucherKey) becomes editable, and the header
// names it again where a field held another period or number typed and not yet left; the
// header is remembered for the save's change tests. True when modifying started.
bool StartModifyingVoucher(EntryContext& ctx);

// "删除本笔&E": the voucher on the screen (ShownVoucherKey), whatever the header's fields hold
// unsaved, is deleted, or, when it has no lines, the gap at its number is closed in its own
// month when the operator says so (the shift refuses a number that holds lines by then). The
// questions name its period and number ("确实要删除本笔凭证（2024年1月 #2）吗？", "当前凭证号
// 2024年1月 #2 为空 ..."), and the header shows its key again. A stored voucher is named and
// deleted where its lines stand now (WhereShownVoucherStands), also when another user moved
// it since it was shown. An unsaved new voucher is abandoned, and nothing else: its right is
// that of the operator's own voucher, whoever made the voucher shown before 新增一笔. While
// modifying, the shown voucher is the one being modified, whatever number the header holds by
// then. True when the window went back to browsing.
bool DeleteShownVoucher(EntryContext& ctx);

// "2024年1月 #2": the voucher of Key, named in the questions of a deletion.
std::string VoucherKeyCaption(const HeaderTexts& key);
// "确实要删除本笔凭证（2024年1月 #2）吗？".
std::string DeleteVoucherQuestion(const HeaderTexts& key);

// Where the lines of the shown voucher, as the window read them, stand now: their key while
// they are still together and alone under one (where they were read, or where another user
// moved them). None after the message saying what another user did instead (changed the
// voucher's lines, or deleted it) and that nothing was deleted, or after the database's.
std::optional<VoucherKey> WhereShownVoucherStands(EntryContext& ctx);

// Deletes the lines the window read of the shown voucher, by id, in one transaction that finds
// them still together and alone under Where (the key its question named); then the header
// names Where and the window shows that number, now empty. False, nothing deleted and the
// window as it was, after the database's message or the message saying what another user did.
bool DeleteStoredLines(EntryContext& ctx, const VoucherKey& where);

// "新增一行&1": refuses while a line has no account code (the cursor goes to the first such
// line); otherwise appends a line that takes the summary of the line CurrentRow. Returns
// the new line's row, or 0 after a refusal.
int AppendVoucherLine(EntryContext& ctx, int currentRow);

// "删当前行&X": empties the line (its stored id too, so the save deletes the stored line)
// and removes it when the voucher has more, which raises the changed flag (emptying the
// only line does not); returns the row the cursor stays on.
int RemoveVoucherLine(EntryContext& ctx, int row);

// "放弃&Q": after "确实要放弃吗？", a modification shows the stored voucher again under its
// own key, read again (another user may have written meanwhile), and adding leaves an empty
// voucher. True when the window went back to browsing.
bool CancelEntry(EntryContext& ctx);
