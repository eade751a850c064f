#pragma once
// Allocation of accounts into the voucher ("科目分配"): the amounts of ticked accounts of the
// upper grid are spread over the ticked targets of the lower grid by their amounts, equally
// or by a typed basis, and written into the voucher as a balanced set of lines. Both grids
// have the fetch grid's columns (VoucherFetch.h) and 19 of them: column 7 is the typed
// basis, 8 and 9 the allocated quantity and amount, 17 and 18 the share being processed.
#include <string>

#include "vouchers/EntryContext.h"

inline constexpr int kAllocGridCols = 19;

enum class AllocMethod { ByAmount = 0, Equally = 1, ByTyped = 2 };

// Mode 1 before allocating, 2 before writing. Method 2 rewrites every ticked target's
// basis as the shortest text of its number.
bool CheckAllocation(const IStringGrid& from, IStringGrid& to, AllocMethod method, int mode);

// Allocates every ticked non-zero amount above over the ticked targets (after the check in
// mode 1): each share rounded to 2 decimals, the last ticked target takes the rest. False
// when a target total is 0 (after "目标科目合计为0，无法分配！").
bool AllocateAmounts(const IStringGrid& from, IStringGrid& to, AllocMethod method);

// The first level of a full account name: its text before the first blank (the whole name
// when it has none or begins with one).
std::string FirstLevelName(const std::string& name);

// One group of lines: every ticked row of Rows, on the debit side or not; Targets: the
// amounts come from column 9 and no quantity or price is written. The summary is
// "科目分配(" + the row's own first level (targets: FromFirst) + "→" + ToFirst + ")".
// Lines go from Row on (the grid grows as needed); returns the row after the last written.
int AllocToVoucherLines(IStringGrid& g, const IStringGrid& rows, bool targets, bool debit,
                        const std::string& fromFirst, const std::string& toFirst, int row);

// Writes both groups (after the check in mode 2): OutDebit, "转出方向" "借方", puts the
// allocated accounts first on the debit side; otherwise the targets come first, on the
// debit side. Renumbers, sets the changed flag and shows the voucher's totals before
// "填入完毕！".
void WriteAllocationToVoucher(EntryContext& ctx, const IStringGrid& from, const IStringGrid& to,
                              bool outDebit);
