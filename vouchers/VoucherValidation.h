#pragma once
// The check of every voucher line before a save, and the completeness of one cell. The
// check also normalises: it cleans amount texts of what a spreadsheet brings along,
// rounds amounts to 2 decimals, clears the quantity and price of an empty side, and stops
// at the first line that breaks a rule with its message and, for most rules, the grid
// cursor on the cell to mend. What it changed in the grid stays, whatever the outcome.
#include "vouchers/EntryContext.h"

// True when every line passes; false after a refusal (its message shown) or a No to the
// income/expense question. An amount that is still no number after cleaning ("1/2",
// "1-2") is refused with "借方金额为非法数值,请检查!" (贷方金额), cursor on the cell; an
// amount, quantity or price beyond the bound of a stored figure (kFigureBound) is refused
// naming its line and column, its text kept as typed.
bool ValidateVoucherLines(EntryContext& ctx);

// Completeness of one cell of a line (columns 1 to 5; any other column is incomplete);
// false while no set is open. Normalises the line's empty cells first, and turns a lone
// "-" or "+" in an amount cell into "0.00".
bool LineCellComplete(EntryContext& ctx, int col, int row);
