#pragma once
// The small formula language the program writes itself: numbers, text in quotes, TRUE
// and FALSE, cell and range references (optionally Sheet!), + - * / ^ & and the
// comparisons, SUM, IF, ROUND, ABS, MIN, MAX. Used to store a computed value beside the
// formulas we write, so readers that do not recalculate still see the right figures, and
// to compute the formulas a script wrote without their results.
//
// Values follow the spreadsheet's rules, so that what is computed here is what the
// spreadsheet shows for the same file:
// - An empty cell is nothing until an operator takes it: "" to & and to a comparison with
//   text, FALSE to a comparison with a truth value, 0 to arithmetic and to a comparison
//   with a number; SUM, MIN and MAX pass it over. A formula whose value is an empty cell
//   (=Z2) is 0. A cell holding the empty text (a formula giving "") is text, not empty:
//   ""+1 is #VALUE!, and ="" compared with 0 is FALSE.
// - Numbers are compared to 15 significant digits, the most the spreadsheet keeps: two
//   numbers are equal when they agree once each is rounded to 15 significant digits
//   (0.1+0.2=0.3 is TRUE), and <, >, <= and >= order them so. The difference of two
//   numbers equal so, or the sum of two such of opposite sign, is exactly 0 (3.3-1.1*3
//   is 0, not 4.4E-16).
// - Text is compared without regard to ASCII case; numbers sort before text, text before
//   truth values; a text is never equal to a number ("1"=1 is FALSE).
// - Text in arithmetic is read as the spreadsheet reads typed text: blanks around, a sign,
//   thousands separators in groups of three, a decimal point, an exponent or else a
//   trailing percent sign ("1,234.5", "50%"); anything else is #VALUE!.
// - A cell reached by reference (a lone reference, one in parentheses, an IF's branch that
//   is one) is taken by SUM, MIN and MAX only when it holds a number, as a range's cells
//   are; a value written among their arguments counts when it reads as a number (TRUE is
//   1, "3" is 3, "x" is #VALUE!).
// - The first error met, left to right, is the value; IF's value is its condition's error
//   or the branch it takes, whatever the other branch holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/workbook/Workbook.h"

namespace wb::detail {

struct FValue {
    enum Type { Blank, Num, Str, Bool, Err } type = Blank;
    double num = 0;
    std::string str;  // text, or the error code ("#DIV/0!") for Err
    // Read from a cell by reference, and handed on as it is (a lone reference, an IF's
    // branch): SUM, MIN and MAX take such a value as a range's cell, a number only.
    bool byReference = false;
    static FValue number(double v) { return {Num, v, {}}; }
    static FValue text(std::string s) { return {Str, 0, std::move(s)}; }
    static FValue boolean(bool b) { return {Bool, b ? 1.0 : 0.0, {}}; }
    static FValue error(std::string code) { return {Err, 0, std::move(code)}; }
};

// What SUM, MIN and MAX take from the cells of a range, in the order eachCell gives them:
// the sum of the numbers (added one after the other from 0), the least and the greatest,
// whether there was any, and the first error met.
struct RangeTotals {
    double sum = 0, min = 0, max = 0;
    bool any = false;
    std::optional<std::string> error;
};

struct FormulaContext {
    // Value of one cell; sheet is empty for the formula's own sheet.
    std::function<FValue(const std::string& sheet, int row, int col)> cell;
    // Calls fn for every cell the range holds, by row and then by column.
    std::function<void(const std::string& sheet, const RangeRef& r,
                       const std::function<void(const FValue&)>& fn)>
        eachCell;
    // The totals of a range where the context keeps them (a running total down a column,
    // =SUM(K$2:Kn) on every row, reads the rows above once rather than once per row);
    // false where it keeps none: the range is then read through eachCell. May be empty.
    std::function<bool(const std::string& sheet, const RangeRef& r, RangeTotals& out)> totals;
};

// Value of formula (without "="); nullopt when it uses something outside the language
// above (then no value is stored and the spreadsheet computes it on load).
std::optional<FValue> evaluateFormula(std::string_view formula, const FormulaContext& ctx);

// A cell or range a formula refers to; sheet is empty for the formula's own sheet.
struct FormulaRef {
    std::string sheet;
    RangeRef range;
};
// Every cell and range the formula refers to; nullopt when they cannot be known from its
// text alone: INDIRECT and OFFSET, defined names, external or structured references,
// and text we do not read.
std::optional<std::vector<FormulaRef>> formulaReferences(std::string_view formula);

// Function names and cell references in upper case, as the spreadsheet stores them;
// quoted text and sheet names unchanged. Without the leading "=".
std::string normalizeFormula(std::string_view formula);

// The formula as seen from a cell dRows rows and dCols columns away: relative
// references move, absolute ones ($A$1) stay (shared formulas of a user's file).
std::string shiftFormula(std::string_view formula, int dRows, int dCols);

// Formulas read once. A formula is kept with its relative references as distances from
// the cell that holds it, so the same formula filled down a column of a few hundred
// thousand rows is one shape: read once, then computed for every cell without reading its
// text again. Shapes are numbered from 0 and never change.
class FormulaShapes {
public:
    FormulaShapes();
    ~FormulaShapes();
    FormulaShapes(const FormulaShapes&) = delete;
    FormulaShapes& operator=(const FormulaShapes&) = delete;

    // The shape of formula (without "=") written at (row, col); -1 when its text cannot
    // be read. normalized, when given, receives the text normalizeFormula makes of it.
    int read(std::string_view formula, int row, int col, std::string* normalized = nullptr);
    // The value of the shape at (row, col), as evaluateFormula gives it for the formula
    // the cell holds.
    std::optional<FValue> evaluate(int shape, int row, int col, const FormulaContext& ctx) const;
    // What a cell holds as evaluateNumbers reads it.
    enum class Plain : uint8_t { Empty, Number, Truth };
    // A cell as evaluateNumbers reads it: false where it holds anything but a number, a
    // truth value (num 1 or 0) or nothing (text, an error, a formula).
    using NumberReader = bool (*)(void* self, int row, int col, double& num, Plain& kind);
    // evaluate's value, made the quick way where the shape is arithmetic, comparisons,
    // IF, ABS, ROUND, SUM, MIN and MAX over single cells of its own sheet that read holds
    // as numbers. nullopt where it is not such a shape, a cell holds something else or
    // the value is an error: evaluate gives those.
    std::optional<FValue> evaluateNumbers(int shape, int row, int col, NumberReader read,
                                          void* self) const;
    // The shape's text at (row, col), its references written as shiftFormula writes
    // them; throws WorkbookError("#REF!") where a reference would leave the sheet;
    // nullopt when a reference of the shape is not one the sheet has (then the formula
    // is moved as text).
    std::optional<std::string> textAt(int shape, int row, int col) const;
    // textAt's text appended to out; false (out unchanged) where textAt gives nullopt.
    bool appendTextAt(int shape, int row, int col, std::string& out) const;
    // textAt's text anywhere in column col, as runs of text between the rows of the
    // references that move with the cell: at row r it is runs[0], r + rowDistance[0],
    // runs[1], ... , runs.back(). False where textAt gives no text, or a reference's
    // column leaves the sheet. (A sheet's prices, copied down a column, are written from
    // it without making each text.)
    struct ColumnText {
        std::vector<std::string> runs;
        std::vector<int> rowDistance;
    };
    bool textInColumn(int shape, int col, ColumnText& out) const;
    // Whether textAt gives a text at (row, col), without making it: throws as textAt.
    bool placeable(int shape, int row, int col) const;
    size_t size() const { return shapes_.size(); }

    struct Shape;

private:
    std::unordered_map<std::string, int> index_;
    std::vector<std::unique_ptr<Shape>> shapes_;
};

}  // namespace wb::detail
