#pragma once
// Loading and browsing vouchers: a voucher is addressed by the header's year, month and
// number texts; its lines are read into the voucher query and shown in the grid, the
// header and the window's labels. Loading always leaves the window browsing with the
// changed flag down. Navigation never leaves the month.
#include <optional>
#include <string>

#include "vouchers/EntryContext.h"

// Empties every line (one empty line remains) and the panels; the attachments field
// becomes "0" unless the window is adding.
void ClearVoucherGrid(EntryContext& ctx);

// Opens the voucher query on the lines of (Year, Month, Number); the open query is kept
// when Force is false and the key equals the remembered one. A key that is not three
// whole numbers leaves the query closed (an empty voucher).
void OpenVoucherLines(EntryContext& ctx, const std::string& year, const std::string& month,
                      const std::string& number, bool force);

// Shows the voucher query in the grid and the header and returns the window to browsing. The
// lines shown are remembered by their ids as the voucher read (EntryContext::loaded), or its
// number as read empty; a reversal being added is dropped.
void LoadVoucherToGrid(EntryContext& ctx);

// The key of the voucher the window shows, whatever the header fields hold unsaved: while
// browsing, the key the last load read (a period or number typed and not yet left names no
// voucher on the screen); while a voucher is modified, the one being modified (a number typed
// there is its new number, which only the save gives it); while adding, the header's key,
// the new voucher's. Day and attachments are the header's.
HeaderTexts ShownVoucherKey(const EntryContext& ctx);
// The stored lines of that voucher read again (OpenVoucherLines forced). While they are still
// the lines read, alone under its key, what they hold now becomes what was read (the chart
// maintained from a picker may have rewritten them); otherwise the reading stays as it was.
void ReopenShownVoucherLines(EntryContext& ctx);

// OpenVoucherLines (not forced) on the header's key, ClearVoucherGrid, LoadVoucherToGrid.
void LoadHeaderVoucher(EntryContext& ctx);

// The month's highest voucher number from Pzh_YMPzhSum (the number query is read
// afresh); none when the month has no voucher or the query failed (its message shown).
std::optional<int> MonthMaxNumber(EntryContext& ctx, int year, int month);
// The same, telling a failed query (false) from a month with no voucher (true, Number none).
bool ReadMonthMaxNumber(EntryContext& ctx, int year, int month, std::optional<int>& number);

// The number field's check when it is left: a number ("凭证号为非法数值,请检查!"), not below 0
// ("[凭证号]越界，应大于：[0]！"), and no higher than a voucher's last number, 32767 (the
// message naming the range). False after the message.
bool CheckHeaderNumber(const std::string& text);

// The year field's check when it is left: four characters ("年太短,请检查!",
// "年太长,请检查!"), digits only, naming a year ("[年]越界，应大于：[1]！" for 0000). With
// Tell false the same check says nothing.
bool CheckHeaderYear(const std::string& text, bool tell = true);

// Whether a key handed back by another window is one the header shows as its own fields
// take it when left: a year its year field takes (CheckHeaderYear), a month 1 to 12 and a
// number 0 to 32767, each a whole number. Says nothing.
bool ShowablePeriod(const std::string& year, const std::string& month);
bool ShowableNumber(const std::string& number);

// The four navigation buttons. Each returns true when it loaded a voucher. "下笔" from 32767
// goes nowhere, with the message naming the numbers' range.
enum class Navigation { First, Previous, Next, Last };
bool NavigateVouchers(EntryContext& ctx, Navigation step);

// Whether (Year, Month) lies before the set's bookkeeping month (a closed month).
bool PeriodClosed(const EntryContext& ctx, int year, int month);
// The stored maker of the shown voucher's first line equals the operator.
bool OwnVoucher(EntryContext& ctx);
// The shown voucher's first line is a generated one (IsAuto).
bool GeneratedVoucher(EntryContext& ctx);
// The voucher query is open and holds lines.
bool VoucherHasLines(const EntryContext& ctx);
// A column of the shown voucher's first stored line as text ("" without lines); the
// query's cursor stays where it stood.
std::string FirstLineText(const EntryContext& ctx, const char* column);

// "[启用年月:2023.1;记账年月:2024.5]": the set's start and bookkeeping months.
std::string PeriodCaption(const ChosenAccountSet& set);

// The chosen account set opened in the window: its database must exist (else its message
// and DatabaseMissing: the window closes) and is held open for as long as the window has
// it (HoldAccountSetOpen; while another process holds it exclusively, the message naming
// the set and Taken: the window closes too), the header goes to its bookkeeping month with
// day 1 and the month's last voucher number (1 when the month has none), the account and
// auxiliary lists are opened and that voucher is shown. A database that cannot be read (a file
// that is no database, a table missing) stops the opening at the first read that fails, after
// the data layer's message (said once): Unreadable, the window's state emptied as with no set
// (CloseAccountSetForEntry), its header and lines empty, nothing of the set shown before left.
// The window is browsing afterwards in every case.
enum class SetOpening { Opened, DatabaseMissing, Unreadable, Taken };
SetOpening OpenAccountSetForEntry(EntryContext& ctx, const ChosenAccountSet& chosen);
// No set: the window's state emptied (the selector holds no choice).
void CloseAccountSetForEntry(EntryContext& ctx);
