#pragma once
// A sheet area into voucher lines: the used range of a workbook's first sheet read into a
// grid (one routine, which the opening balances' area picker shares), the names of the
// selected area's first column checked against the auxiliary subjects of the account's
// category, and each known name's row written as one voucher line of the current account
// (amounts, or quantities with amounts or prices). Missing names can be added as subjects
// first, all of one area in one transaction.
//
// The user's file is never written: an .xlsx is read as it is, an .xls through a private
// converted copy that the workbook layer removes; without LibreOffice the layer's message
// asks for .xlsx.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vouchers/EntryContext.h"

struct SheetArea {
    int rows = 0, cols = 0;            // the used range counted from A1
    std::vector<double> columnWidths;  // sheet units, at least 1
    std::vector<double> rowHeights;    // points, at least 1
    // The cells that read other than empty, by row and then column: trimmed, an unreadable
    // one " ". Each row's cells in rowCells[row - 1] .. rowCells[row] - 1.
    struct Cell {
        int col = 0;
        std::string text;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;
    std::vector<size_t> rowCells;  // rows + 1 entries
    // The text of a cell ("" for one that reads empty).
    const std::string& cell(int row, int col) const;
};
// The most cells (rows x columns, with the grid's two columns more) an area grid takes: a
// sheet of 100,000 rows and 18 columns. The grid holds every cell of its rows, so a used
// range stretched by one stray cell at XFD1048576 would take hundreds of gigabytes.
inline constexpr long long kAreaGridCells = 2000000;
// Sheet 1 of the workbook; nullopt after the workbook layer's message, and after a refusal
// naming the file and the cells that stretch its used range beyond kAreaGridCells. That
// refusal comes as soon as the sheet's cells show the range too large, before the sheet is
// read: a sheet of a few hundred thousand rows costs what finding its cells costs.
std::optional<SheetArea> ReadSheetArea(const std::string& path);

// The area grid: R data rows and C data columns (sheet row r in grid row r, column c in
// grid column c), headings "1".."C", row numbers, and the marker column C + 1 after them.
// The caller gives the grid its C + 2 columns first.
void SheetAreaToGrid(const SheetArea& area, IStringGrid& grid);
// The grid's state before any workbook: "行号", "列2".."列5", one empty data row.
void ResetAreaGrid(IStringGrid& grid);

struct AreaRect {
    int top = 0, bottom = -1, left = 0, right = -1;
    int columns() const { return right - left + 1; }
};
// "(top,left),(bottom,right)"
std::string AreaRectText(const AreaRect& rect);

// The auxiliary subjects of an attribute's category, by name.
class CategorySubjects {
public:
    bool Open(const std::string& dbName, int attr);
    const std::pair<int64_t, int>* Find(const std::string& name) const;  // id, sx
    const std::string& CategoryName() const { return categoryName_; }
    int Attr() const { return attr_; }

private:
    std::string dbName_;
    std::string categoryName_;
    int attr_ = 0;
    std::vector<std::pair<std::string, std::pair<int64_t, int>>> byName_;
};

// Whether a cell of Rect is one the workbook layer could not read (" " in the grid: an error
// value, or a formula the file holds no result for that cannot be computed here): the first is
// refused, naming its row and column, rather than read as empty or 0.
bool UnreadableAreaCellRefused(const IStringGrid& grid, const AreaRect& rect);

// Clears the marker column, then marks "*" every area row whose trimmed name is empty or
// no subject of the category.
int MarkerColumn(const IStringGrid& grid);
void ClearAreaMarks(IStringGrid& grid);
void MarkUnknownAuxNames(IStringGrid& grid, const AreaRect& rect, const CategorySubjects& subjects);

struct SheetFillRequest {
    std::string dbName, zy, kjdm, kmmc;
    int sx = 0;
    bool credit = false;         // "作为贷方"
    bool autoAdd = false;        // "若辅助科目不存在则自动增加"
    bool quantityPrice = false;  // "有三列时为数量单价"
};
struct SheetFillOutcome {
    bool filled = false;
    bool subjectsAdded = false;
    int nextRow = 0;  // the voucher row after the last line written
};
// The checks, questions, subjects and lines of "填入凭证", from voucher row StartRow on
// (the line the window was opened on, whose columns 21 to 24 the later lines copy).
// Workbook: whether one was opened. Lines written show in the voucher's totals at once.
SheetFillOutcome FillSheetAreaIntoVoucher(EntryContext& ctx, IStringGrid& area,
                                          const AreaRect& rect, CategorySubjects& subjects,
                                          const SheetFillRequest& request, bool workbook,
                                          int startRow, int openedRow);
