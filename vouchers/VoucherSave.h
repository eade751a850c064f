#pragma once
// Saving the voucher the window is adding or modifying ("保存&S"): the header, the rights
// and the period are checked, the number settled, the lines validated, and then the grid
// lines are written into pzGL. A modification rewrites only what changed: stored lines
// that left the grid are deleted, new lines appended, changed lines edited.
//
// The writes of one save run in one transaction: a failure writes nothing, shows the
// database's message and leaves the window in its mode with the grid as it stood; the
// success ("保存成功！", or the next voucher started with AutoAddPZ) is reported only after
// the commit. A number whose line count cannot be read is not taken as free: the save is
// refused. A changed line whose stored row has gone is appended, never skipped. A
// modification in which two lines name one stored row is refused before anything is
// written; and before the commit the voucher is read back: unless it holds the grid's
// lines (their count, accounts and amounts) the save is rolled back and says so.
//
// One number holds one voucher, also with several users saving into one month: the write
// transaction begins as the file's writer and counts the number again before any line is
// written; when another user has stored a voucher under it since it was asked, nothing is
// written and the number is settled again as for a taken number (the question whether to
// insert before it, or for a modification its refusals and the renumbering choice).
// Inserting before a taken number moves the later vouchers up inside that same transaction,
// after the lines have been checked: a refusal or a failure moves none of them.
//
// A modification acts on the lines the window read (their ids, EntryContext::loaded): the
// write transaction first finds them still the voucher under the key they were read under,
// whole and alone and unchanged, then deletes, edits and appends by id, and reads back exactly
// the lines it kept and appended. Where another user closed a gap or inserted a voucher
// before it (it moved), changed, added or deleted a line of it, or deleted it, nothing is
// written and the message names the voucher and what became of it ("2024年1月 #3 已被其他用户
// 改为 2024年1月 #2，本次保存没有写入任何内容！"); the grid and the header keep what the operator
// typed and the window stays modifying, so it can be copied before 放弃. A reversal's save is
// refused the same way while the voucher it reverses is no longer as it was read.
//
// A number is a voucher's only from 1 to 32767: a number typed above it, and an insertion
// that would push the month's voucher 32767 further, are refused with the message naming
// that range, before anything is written.
#include "core/MyPeriods.h"
#include "vouchers/EntryContext.h"
#include "vouchers/VoucherRenumber.h"

// True when the voucher was written, or the one-line voucher dropped, or its number
// changed by the renumbering choice (the window browses afterwards); false after a refusal
// (the mode is kept).
bool SaveVoucher(EntryContext& ctx, RenumberChooser& chooser);
