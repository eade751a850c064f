#pragma once
// The custom voucher checks of an account set (pzCheckGL): per account, with every account
// whose code begins with it, a side it must not be posted to or must not carry negative,
// and the message the data check shows. The editor's grid (StringGrid1: 行号, 会计科目,
// 限制方式, 违反时的提示信息) is loaded, validated and saved here over its model.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/text/StringGrid.h"

inline constexpr int CustomCheckRows = 50;
inline constexpr int CustomCheckMemoChars = 80;  // what op_memo holds

// The four texts of cmbLimit, in code order.
const std::vector<std::string>& LimitModeTexts();
// "%-20s" of the code followed by the name: an account as column 1 and cmbKjkm show it.
std::string AccountPickerText(const std::string& dm, const std::string& mc);

struct CustomCheckAccount {
    std::string dm, mc, lb{}, fx{}, sx{};
};
// Every account of the chart in code order, its code trimmed.
std::vector<CustomCheckAccount> ReadCheckAccounts(const db::Database& set);

// Headings, widths and row numbers of a 4 × 51 grid.
void InitCustomCheckGrid(IStringGrid& grid);
// Columns 1 to 3 of every data row blank, 51 rows.
void ClearCustomCheckGrid(IStringGrid& grid);
// The stored checks in xh order into rows 1.., at most 50; a mode outside 0 to 3 shows an
// empty limit cell.
void LoadCustomChecks(const db::Database& set, const std::vector<CustomCheckAccount>& accounts,
                      IStringGrid& grid);

// Trims the data cells; the message that refuses the grid, or none with Last, the number of
// the last complete row, set. NoSet: no set is chosen ("请选择一个账套！").
std::optional<std::string> ValidateCustomChecks(IStringGrid& grid, bool noSet, int& last);
// Replaces the set's table by rows 1..Last in one transaction (the message is cut to 80
// characters, the table's width); raises db::Error, leaving the table as it was.
void SaveCustomChecks(const db::Database& set, const IStringGrid& grid, int last);
