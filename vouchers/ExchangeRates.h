#pragma once
// Month-end exchange rates: wbGL2 of the system database, one row per currency name with
// the rates m1..m12 ("人民币：外币"; 0 not entered), shared by every account set and year.
// The rate grid lists every row; the routines here load it (adding the currencies an
// account set names), save its marked rows, and remove a currency.
//
// A save writes every marked row in one transaction: a cell that is no number fails the
// whole save with the database's message. An emptied cell keeps the stored rate.
#include <optional>
#include <string>

#include "platform/text/StringGrid.h"

namespace rcol {
enum : int { RowNo = 0, Mark = 1, Currency = 2, FirstMonth = 3 };  // month m in column 2 + m
}
inline constexpr int kRateGridCols = 15;
extern const char* const kRateGridHeaders[kRateGridCols];

// Empties the body, adds a wbGL2 row for every non-blank currency of the account set's
// auxiliary subjects that has none, and fills one grid row per wbGL2 row in name order
// (rates that are 0 shown empty). False after the database's message.
bool LoadRateGrid(IStringGrid& grid, const std::string& dbName);

// Stores every row marked "*": each non-empty month cell as typed into its month. Rows
// whose currency has no wbGL2 row are passed over. The marks stay. A rate beyond the bound
// of a stored figure (kFigureBound) refuses the save with its message naming the row, the
// currency and the month; nothing is then written.
bool SaveRateGrid(const IStringGrid& grid);

// Deletes the first wbGL2 row of that currency name, if any (Ctrl+Delete in the grid).
bool DeleteCurrencyRates(const std::string& name);
// The grid side of Ctrl+Delete: the row's cells 1..14 emptied; with more than one body
// row the row is removed, rows renumbered and the row now current marked. Returns the
// current row afterwards.
int RemoveRateGridRow(IStringGrid& grid, int row);

// The stored rate of a currency for month 1..12; nullopt when there is no row.
std::optional<double> StoredRate(const std::string& currency, int month);

// Checks of the exchange window: step 0 or 1 wants an account chosen and one ticked,
// step 0 or 2 a currency in the rate grid; false after the step's message.
bool CheckExchangeSteps(int step, bool gainLossChosen, bool anyTicked, const IStringGrid& rates);
