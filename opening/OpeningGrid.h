#pragma once
// What the opening-balance entry computes on its grid, without a screen: the layout's
// headings and widths, loading the chart with the stored balances, the tidy of a pasted
// amount, a row's difference from the row equation, the column totals per balance side and
// the set's difference, the full check and the save of the changed rows.
//
// The grid: rows 0 and 1 the heading, 2 and 3 the totals of the debit-side and the
// credit-side accounts, 4 the set's difference, accounts from row 5 in code order. A row's
// kind follows from its cells: column 4 marks a non-leaf account, column 5 an account with
// an attribute (entered per auxiliary subject elsewhere); both empty an account entered
// here. Cells hold plain decimal text; drawing formats them.
//
// A save is one transaction: every marked row is stored, or after a database failure
// (its message) none, and the marks stay for another try.
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "opening/BalanceRows.h"
#include "platform/text/StringGrid.h"

// Columns of the grid.
namespace ocol {
inline constexpr int RowNo = 0;
inline constexpr int Code = 1;
inline constexpr int Name = 2;
inline constexpr int Side = 3;        // "借" / "贷"
inline constexpr int NonLeaf = 4;     // "否" for a non-leaf account
inline constexpr int Attribute = 5;   // the attribute's name; empty without one
inline constexpr int YearStart = 6;   // 年初余额
inline constexpr int Debits = 7;      // 月初借方累计
inline constexpr int Credits = 8;     // 月初贷方累计
inline constexpr int MonthStart = 9;  // 月初余额
inline constexpr int Difference = 11;
inline constexpr int Mark = 12;      // "*" on a changed row
inline constexpr int AttrCode = 14;  // kjkmGL.sx as text
inline constexpr int Count = 15;
}  // namespace ocol

inline constexpr int kDebitTotalRow = 2;
inline constexpr int kCreditTotalRow = 3;
inline constexpr int kSetDifferenceRow = 4;
inline constexpr int kFirstAccountRow = 5;

// The start period of the chosen set; month 0 while none is chosen.
struct OpeningPeriod {
    int year = 0;
    int month = 0;
    bool january() const { return month == 1; }
};

enum class OpeningRowKind {
    Heading,
    DebitTotal,
    CreditTotal,
    SetDifference,
    NonLeaf,
    WithAttribute,
    Editable
};
OpeningRowKind KindOfOpeningRow(const IStringGrid& grid, int row);
bool IsAmountColumn(int col);  // 6 to 9

// ----- Layout -------------------------------------------------------------------------------

// Headings of rows 0 and 1 (the year and month of a chosen period in them) and the labels
// of the total rows.
void WriteOpeningHeadings(IStringGrid& grid, const OpeningPeriod& period);
// A column's width; -1 hides it (columns 7 to 9 with a January start, 10, 12 to 14).
int OpeningColumnWidth(int col, bool january);

// ----- Cells and numbers --------------------------------------------------------------------

// Keeps only the digits, "-" and "." of a cell, in their order (a pasted "1,234.56" gives
// "1234.56", a pasted "100" with its line break "100").
std::string TidyNumberText(const std::string& text);
// Whether trimmed text is a number: an optional "-", digits with at most one point, at
// least one digit. A blank cell is no number either.
bool ReadsAsNumber(const std::string& text);
// The cell's value rounded to Decimals; text that is no number counts 0.
double CellValue(const std::string& text, int decimals);
// Whether a cell's figure, rounded to Decimals, is within the bound of a stored figure
// (kFigureBound); a text that is no number is not refused here.
bool CellFigureFits(const std::string& text, int decimals);
// Tidies columns 6 to 9 of a row; true when a cell changed.
bool TidyOpeningRow(IStringGrid& grid, int row);

// ----- Differences and totals ---------------------------------------------------------------

// The row equation's difference of a row (2 decimals): 0 with a January start, above row
// 2 and for a non-leaf account. Rows 2 and 3 are the debit-side and credit-side totals.
// The row's amount cells are tidied first.
double OpeningRowDifference(IStringGrid& grid, int row, int beginMonth);

struct SideTotals {
    double debit = 0;
    double credit = 0;
};
// Totals of a column (6 to 9) over the account rows by balance side, written into rows 2
// and 3; for columns 6 and 9 the debit total − the credit total into row 4 (empty when
// they are equal).
SideTotals OpeningColumnTotal(IStringGrid& grid, int col);
// Totals of one column (0: all four), then the differences of the total rows and "不平"
// in row 4 while the set does not balance.
void RefreshOpeningTotals(IStringGrid& grid, int col, int beginMonth);
// Column 11 of a row after an edit: the row's difference, empty when 0.
void RefreshOpeningRowDifference(IStringGrid& grid, int row, int beginMonth);
// Column 9 of an account row as a save stores it: the year start with a January start
// (ApplyJanuaryRule), else the row equation's start month from the year start and the
// movements by the row's side (RowEquationMonthStart); empty while those cells are.
void RecomputeOpeningMonthStart(IStringGrid& grid, int row, int beginMonth);
// After a change of an amount cell of an account row: column 9 of a row entered here
// follows its year start and movements (unless column 9 itself was changed: what the
// operator types there stands, and the row's difference shows), then the totals and the
// row's difference.
void OpeningAmountChanged(IStringGrid& grid, int col, int row, int beginMonth);
// Whether a total row's column 11 holds text (the set is unbalanced): the grid's hint.
bool OpeningSetUnbalanced(const IStringGrid& grid);

// ----- Loading ------------------------------------------------------------------------------

// Opens the chart ("select * from kjkmGL order by dm") and the period's sums per account.
bool OpenOpeningBalances(const std::string& dbName, const OpeningPeriod& period, DbQuery& accounts,
                         DbQuery& sums);
// Writes every account from row 5 and the stored sums into columns 6 to 9 (with the row's
// difference when the start month is not 1), then refreshes all totals.
void LoadOpeningGrid(IStringGrid& grid, db::RecordSet& accounts, db::RecordSet* sums,
                     int beginMonth);
// Empties the account rows: RowCount 6 and row 5 blank.
void ClearOpeningRows(IStringGrid& grid);
// The grid row of an account code; -1 when none.
int OpeningRowOfCode(const IStringGrid& grid, const std::string& code);

// The first account with two attribute-free rows in the start year (a left-over of an
// attribute change); none when there is no such account or the database cannot be read.
std::optional<std::string> FirstDuplicatedOpeningCode(const std::string& dbName, int year);
// The warning about it.
std::string DuplicateRowsWarning(const std::string& code);
// Whether the category of an attribute has at least one auxiliary subject.
bool CategoryHasSubject(const std::string& dbName, int attr);

// ----- Check and save -----------------------------------------------------------------------

struct OpeningState {
    bool usable = false;        // a set is chosen and its database is there
    bool accountsEmpty = true;  // the chart has no account
    bool sumsEmpty = true;      // nothing is stored for the start period
    OpeningPeriod period;
};

// The full check; the first failing test shows its message and answers false. With
// nothing entered and nothing stored it says the table is empty and answers true.
bool CheckOpeningBalanceGrid(IStringGrid& grid, const OpeningState& state);

enum class SaveOutcome { Refused, Cancelled, Failed, Saved };
// Stores the marked rows of accounts without attribute into yeGL of the start period: the
// refusals, the stop on an amount that is no number or beyond the bound of a stored figure
// (naming the row and the column), the question about the first unbalanced row, then one
// transaction. The caller reloads and says "保存完毕" on Saved.
SaveOutcome SaveOpeningGrid(IStringGrid& grid, const OpeningState& state,
                            const std::string& dbName);

// Whether an account row carries the mark "*".
bool AnyOpeningRowMarked(const IStringGrid& grid);

// "本行科目：" + code + " " + name, the start of the key messages.
std::string OpeningRowRef(const IStringGrid& grid, int row);

// Messages of the window.
extern const char* const kChooseSetFirstOpening;  // "请先选择一个账套！"
extern const char* const kNotLeafCannotChange;    // Delete or Backspace on a non-leaf row
extern const char* const kNotLeafCannotEnter;     // a digit on a non-leaf row
extern const char* const kNotLeafNoF5;            // F5 on a non-leaf row
extern const char* const kAttributeRowUseF5;      // typing on a row with an attribute
extern const char* const kNoAttributeNoF5;        // F5 on a row without attribute
extern const char* const kSaveBeforeF5;           // F5 while rows are marked
extern const char* const kNoAuxSubjectYet;        // F5 when the category has no subject
extern const char* const kAskSaveOnClose;         // "你已经录入了数据，是否先保存？"
extern const char* const kSavedMessage;           // "保存完毕"
extern const char* const kDataCorrect;            // "数据正确！"
extern const char* const kExportAdvice;           // 导出到Excel
extern const char* const kBalanceSheetAdvice;     // 查看负债表
