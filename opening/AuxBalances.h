#pragma once
// What the auxiliary opening-balance entry computes on its grid, without a screen: one row
// per auxiliary subject of an account with an attribute, amounts always and, where they
// apply, quantities (attributes 4 and 14) or foreign-currency amounts (a category with a
// currency subject) beside them; the row differences with what is off, the totals, the full
// check, loading and the save of the changed rows.
//
// The grid: rows 0 and 1 the heading, row 2 the total, subjects from row 3 in name order.
// Columns 3 to 10 are pairs of a second value and an amount: year start, the debits and
// the credits accumulated before the start month, the start-month balance.
//
// A save is one transaction, as in the entry window.
#include <string>

#include "core/MyDBUtils.h"
#include "opening/BalanceRows.h"
#include "opening/OpeningGrid.h"
#include "platform/text/StringGrid.h"

namespace acol {
inline constexpr int RowNo = 0;
inline constexpr int Name = 1;
inline constexpr int Unit = 2;  // unit of measure or currency name
inline constexpr int YearStartQty = 3;
inline constexpr int YearStart = 4;
inline constexpr int DebitsQty = 5;
inline constexpr int Debits = 6;
inline constexpr int CreditsQty = 7;
inline constexpr int Credits = 8;
inline constexpr int MonthStartQty = 9;
inline constexpr int MonthStart = 10;
inline constexpr int Difference = 11;
inline constexpr int Mark = 12;
inline constexpr int SubjectId = 13;
inline constexpr int SubjectSx = 14;  // "0": no foreign currency
inline constexpr int Count = 15;
}  // namespace acol

inline constexpr int kAuxTotalRow = 2;
inline constexpr int kFirstSubjectRow = 3;

// The account the window is opened for, as the entry window hands it over.
struct AuxAccount {
    std::string dbName;
    std::string code;
    std::string name;       // without the level indentation
    std::string direction;  // "借" or "贷"
    std::string attrName;
    std::string attrText;
    int attr = 0;
    int beginYear = 0;
    int beginMonth = 0;
    bool january() const { return beginMonth == 1; }
};

// Which second value the grid has.
struct AuxColumns {
    bool withQty = false;       // attribute 4 or 14
    bool withCurrency = false;  // no quantities and a subject of the category has a currency
    bool amountsOnly() const { return !withQty && !withCurrency; }
    // "数量" or "外币".
    std::string label() const { return withQty ? "数量" : "外币"; }
};
// Subjects may be null (none read).
AuxColumns DeriveAuxColumns(int attr, db::RecordSet* subjects);

bool IsAuxValueColumn(int col);     // 3 to 10
bool IsAuxQuantityColumn(int col);  // 3, 5, 7, 9
// Whether a subject row has no foreign currency ("0" in column 14).
bool AuxRowWithoutCurrency(const IStringGrid& grid, int row);

// Headings of rows 0 and 1 and the total row's labels.
void WriteAuxHeadings(IStringGrid& grid, const AuxAccount& account, const AuxColumns& columns);
// Row 0 of columns 3 to 10 for a choice of 显示: 0 "数量外币列", 1 "金额列", 2 "都显示".
void WriteAuxChoiceHeadings(IStringGrid& grid, const AuxAccount& account, const AuxColumns& columns,
                            int choice);
// Width of a value column (3 to 10) for the choice (2 whenever the choice is not offered);
// -1 hides it.
int AuxValueColumnWidth(int col, const AuxAccount& account, const AuxColumns& columns, int choice);
// Whether the choice of 显示 is offered: a start month other than 1 and a second value.
bool AuxChoiceOffered(const AuxAccount& account, const AuxColumns& columns);

// The subjects of the account's category by name and the account's stored rows.
bool OpenAuxBalances(const AuxAccount& account, DbQuery& subjects, DbQuery& rows);
// Writes every subject from row 3 and its stored figures; with a start month other than 1
// each row that is off shows what is off, then all totals are refreshed.
void LoadAuxBalanceGrid(IStringGrid& grid, db::RecordSet& subjects, db::RecordSet* rows,
                        const AuxAccount& account, const AuxColumns& columns);
// The empty subject rows: RowCount 4 and row 3 blank.
void ClearAuxRows(IStringGrid& grid);

// A row's difference (amounts 2 decimals; when they balance, the quantities' with 4 and
// Kind 1): 0 with a January start and above row 2. The row's values are tidied first.
double AuxRowDifference(IStringGrid& grid, int row, const AuxAccount& account, int& kind);
// The text of column 11: empty when 0, else the difference and its label: "(金额)" unless
// amounts only (after loading always), "(数量)" or "(外币)" for the second value.
std::string AuxDifferenceText(double difference, int kind, const AuxColumns& columns,
                              bool afterLoading);
// The total of a column over the subject rows (4 decimals), written into row 2.
double AuxColumnTotal(IStringGrid& grid, int col);
// Totals of one column (0: all eight), then the total row's difference.
void RefreshAuxTotals(IStringGrid& grid, int col, const AuxAccount& account,
                      const AuxColumns& columns);
// Column 11 of a row after an edit.
void RefreshAuxRowDifference(IStringGrid& grid, int row, const AuxAccount& account,
                             const AuxColumns& columns);

bool AnyAuxRowMarked(const IStringGrid& grid);

// The full check; the first failing test shows its message and answers false.
bool CheckAuxBalances(IStringGrid& grid, const AuxAccount& account, bool noSubjects,
                      bool noStoredRow);
// Stores the marked rows; the caller reloads and says "保存完毕" on Saved. A value that is
// no number, or a stored one beyond the bound of a stored figure (kFigureBound; named by
// its row and column), refuses the save before anything is written.
SaveOutcome SaveAuxBalances(IStringGrid& grid, const AuxAccount& account, const AuxColumns& columns,
                            bool noSubjects);

extern const char* const kNoCurrencyInRow;  // "该行无外币，不能在外币列录入！"
