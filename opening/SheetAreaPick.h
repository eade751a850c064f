#pragma once
// The sheet-area pickers without their windows: the rows of a selected area marked against
// the account set (codes of the chart, or auxiliary subjects of one category), and storing
// the area: opening balances of the start period (by account code, or by the auxiliary
// subjects of one account, adding missing ones on request) or auxiliary subjects of a
// chosen category with their units.
//
// The area is a grid made from sheet 1 by ReadSheetArea and SheetAreaToGrid (sheet row r in
// grid row r, sheet column c in grid column c, the mark column last). A click's checks come
// first and write nothing; its writes then run in one transaction. Keys are bound values.
// Value cells are read as the imports read them (commas removed; empty reads 0); a value
// that is no number, or a figure beyond what the imports take, is refused, naming its row
// and column, and so is any cell of the area the workbook could not be read at (an error
// value, a formula of unknown result), which the grid holds as " ".
#include <string>

#include "platform/text/StringGrid.h"
#include "vouchers/SheetAreaLines.h"

enum class PickMark { None, Missing, Unusable };  // "", "*", "**"

// What a balance picker works on (the hand-over values of the opening-balance window).
struct BalancePickTarget {
    std::string dbName;
    int year = 0, month = 0;
    int caller = 1;  // 1 account codes, 2 auxiliary names of one account
    bool january = false;
    bool withQty = false;
    std::string accountCode;
    int accountAttr = 0;
};

// Marks every row of Rect (the mark column emptied first): "*" for an empty or unknown
// key, "**" (codes only) for an account that is no leaf or has an attribute.
void MarkBalanceRows(IStringGrid& grid, const AreaRect& rect, const BalancePickTarget& target);

// The choices of the store button.
struct BalancePickChoice {
    bool nc = true, jf = false, df = false, yc = false;  // 年初余额, 月初借方/贷方累计, 月初余额
    bool quantity = false;                               // "数量" rather than "金额"
    bool autoAdd = false;                                // add missing auxiliary subjects
};

struct PickOutcome {
    bool written = false;        // a balance row or a subject was written by this click
    bool subjectsAdded = false;  // auxiliary subjects were added
};

// "填入余额表": the checks in their order, then the subjects and rows in one transaction,
// then "填入成功！…". Workbook: whether a workbook is open in the picker.
PickOutcome StorePickedBalances(IStringGrid& grid, const AreaRect& rect,
                                const BalancePickTarget& target, BalancePickChoice choice,
                                bool workbook);

// The auxiliary-subject picker: marks "*" for empty names and names not in category Bh.
void MarkSubjectRows(IStringGrid& grid, const AreaRect& rect, const std::string& dbName, int bh);

// "填入辅助科目": Bh the chosen category (0 none), Caption its caption, Units the second
// column as units of measure.
PickOutcome StorePickedSubjects(IStringGrid& grid, const AreaRect& rect, const std::string& dbName,
                                int bh, const std::string& caption, bool units, bool workbook);

// The first pair of equal non-empty keys in the area's left column (rows i < j, i least,
// then j least); false when every key is unique.
bool FirstDuplicateKey(const IStringGrid& grid, const AreaRect& rect, int& first, int& second);
