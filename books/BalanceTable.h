#pragma once
// "科目借贷余一览表" without a screen: the debit/credit/balance figures of every subject of an
// account set for one year and month (year start, the month's debit and credit, the
// cumulative debit and credit, the month-end balance on the subject's side) at one of three
// levels — level-1 subjects, leaf subjects, or leaf subject with auxiliary subject and the
// quantity or foreign-amount twins — written into the grid; the eight column totals; the
// narrowing of the table by a typed text, by an attribute (the attribute tables with a
// "小计" row after each subject) or by ticked subjects; what a click on a column shows and
// which ledger a double click opens.
//
// The table is the open record set of the stored query; narrowing never reads the
// database again. An attribute or the ticked subjects narrow it through the record set's
// own filter, whose text is built from constants and from codes the table holds, never
// from typed text; a typed text narrows through a test of each row in code, so whatever
// the operator types is only compared, never parsed.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "books/OutputFrame.h"
#include "books/SubjectLists.h"
#include "core/MyDBUtils.h"
#include "platform/text/StringGrid.h"

// The levels in the order of their buttons: rdoZZ "总帐科目", rdoMX "明细科目", rdoFZ "辅助科目".
enum class BalanceLevel { General, Detail, Auxiliary };
// "JDY_YM_kmzz2", "JDY_YM_kmmx2", "JDY_YM_kmfz6".
const char* BalanceQueryNameOf(BalanceLevel level);

// Opens the table of all accounts for the year and month; at the auxiliary level ordered by
// code and auxiliary subject, or by auxiliary subject first (AuxFirst, the box 按辅助科目－
// 会计科目排序). False after the database's message.
bool OpenBalanceTable(DbQuery& query, const std::string& dbName, BalanceLevel level, bool auxFirst,
                      int year, int month);

// The grid: 17 columns; headings and widths (-1 hidden) of a level.
inline constexpr int kBalanceCols = 17;
extern const std::array<const char*, kBalanceCols> kBalanceHeadings;
std::array<int, kBalanceCols> BalanceWidths(BalanceLevel level, bool showQuantities);
// Fixed columns while 锁定科目列 is ticked: 4 at the auxiliary level, 3 at the others; 1
// otherwise.
int BalanceFixedCols(BalanceLevel level, bool lockSubjects);

// A test of the current row of the table, narrowing what is filled and summed.
using BalanceRowTest = std::function<bool(db::RecordSet&)>;
// The rows whose code, name or (auxiliary level) auxiliary subject contain Text, without
// regard to ASCII case; every row for a blank text.
BalanceRowTest BalanceTextTest(BalanceLevel level, const std::string& text);

// Writes the rows the table exposes (and Test passes) into rows 1, 2, 3 … with their
// numbers in column 0; figures rounded to 2 decimals (quantities 4) in plain decimal text,
// a figure of 0 left empty; the direction "借" or "贷". One empty body row when none.
void FillBalanceTable(IStringGrid& grid, db::RecordSet& table, BalanceLevel level,
                      const BalanceRowTest& test = {});
// Empties the body and cuts it to one row (the row numbers stay).
void ClearBalanceGrid(IStringGrid& grid);

// The eight totals: year-start and month-end balances split by the row's direction, the
// month and cumulative debit and credit of all rows; each rounded to 2 decimals.
struct BalanceTotals {
    double OpenDrTotal = 0, OpenCrTotal = 0, MonthDrTotal = 0, MonthCrTotal = 0, CumDrTotal = 0,
           CumCrTotal = 0, CloseDrTotal = 0, CloseCrTotal = 0;
};
// Over the rows the table exposes (and Test passes); at the auxiliary level a non-empty
// Code takes only that subject's rows.
BalanceTotals SumBalanceTable(db::RecordSet& table, BalanceLevel level, const std::string& code,
                              const BalanceRowTest& test = {});
// lblSum after a click on a column: "本列借方合计=…\n本列贷方合计=…" under 5 and 10, "本列合计=…"
// under 6 to 9, nothing elsewhere.
std::string BalanceColumnSumText(int col, const BalanceTotals& totals);

// The subtotal rows of an attribute table: after each run of rows of one subject code (a
// run of one row too) a row "小计" with that subject's totals; none when the rows are
// ordered by auxiliary subject first, or when the grid has only one body row.
void InsertSubtotalRows(IStringGrid& grid, db::RecordSet& table, BalanceLevel level, bool auxFirst);
// Empties Row and writes "小计" (column 2), the direction of the row above (column 4), the
// year-start and month-end totals on that side (5, 10) and the month and cumulative
// debit and credit (6 to 9); a zero total reads "0".
void WriteSubtotalRow(IStringGrid& grid, int row, const BalanceTotals& totals);
extern const char* const kSubtotalText;  // "小计"

// The menu of 往来余额表..., in order; the attribute tables carry their record filter and
// the label their empty message names.
struct BalanceMenuItem {
    const char* caption;
    const char* filter;  // attribute tables only
    const char* label;
};
inline constexpr int kBalanceMenuItems = 10;
inline constexpr int kSubjectTickItem = 9;
extern const std::array<BalanceMenuItem, kBalanceMenuItems> kBalanceMenu;
bool IsAttributeItem(int index);
// "没有查得相应数据，原因有以下一个或多个：…" naming the label.
std::string AttributeTableEmptyText(const std::string& label);

// The tick list of 自选科目表: one entry per subject of the rows the table exposes, its
// text the code padded with blanks to 20 characters followed by the name, each code once,
// sorted by its text; the entry carries the code apart.
std::vector<ListEntry> SubjectTickEntries(db::RecordSet& table, BalanceLevel level);
// The record filter of the ticked codes, in the list's order: "(kjdm = '1122') or …" (at
// the levels without auxiliary subjects "(科目代码 = '…')"). None when the filter would be
// 800 bytes long or longer.
std::optional<std::string> SubjectTickFilter(BalanceLevel level,
                                             const std::vector<std::string>& codes);

// The ledger a double click opens: kind 0 a level-1 subject's general ledger, 1 a subject's
// ledger, 2 a subject with one auxiliary subject (its id and the subject's attribute). None
// on a row without code (a subtotal row, an empty row). At the auxiliary level on the
// auxiliary column or right of it (Col 3 on) with an auxiliary name, the table's row of that
// code and name gives the id and attribute.
struct BalanceLedgerTarget {
    int kind = 1;
    std::string auxId;
    int accountAttr = 0;
    std::string auxName;
};
std::optional<BalanceLedgerTarget> BalanceLedgerTargetOf(db::RecordSet& table, BalanceLevel level,
                                                         int col, const std::string& code,
                                                         const std::string& auxName);

// Drawing: a figure's format by column (amounts 5 to 10, quantities from 11), and the
// shades of a negative figure and of a subtotal row.
CellFormat BalanceColumnFormat(int col);
inline constexpr Rgb kNegativeShade{240, 128, 128};

extern const char* const kBalanceNoDataText;
extern const char* const kBalanceExportingText;  // "正在导出数据，请稍候......"
extern const char* const kBalanceGridHint;
extern const char* const kChooseValidSetText;     // the filter field without a table
extern const char* const kChooseSetForMenuText;   // 往来余额表... without a table
extern const char* const kChooseSetForTicksText;  // 自选科目表 without a table
extern const char* const kChooseAuxLevelText;     // an attribute table off the auxiliary level
extern const char* const kTooManyTicksText;       // "勾选了太多的科目，无法过滤！"
extern const char* const kTooFewToExportText;     // preview or export of too few rows
