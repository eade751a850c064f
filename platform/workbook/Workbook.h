#pragma once
// Our own workbook model over the OOXML package (.xlsx): what the program used to do
// through a spreadsheet application's automation interface, done in-process.
//
// A workbook opened from a file keeps every part it does not understand as it was; a
// sheet that is only read is written back byte for byte. Rows and columns are 1-based,
// as in the spreadsheet (row 1, column A = 1).
//
// Cells are read as the spreadsheet's `Value` turned into text: formula cells give their
// stored result, numbers their 15-significant-digit text. A formula the file holds no
// result for (workbooks written by scripts store none) gives the value our evaluator
// computes for it, as the spreadsheet computes it on load; one it cannot compute (a
// function outside its language, another workbook, a circle) is never read as empty: its
// kind is Unknown and it has no text. Cells are written as typed
// text the way the spreadsheet takes typed input: numeric text becomes a number (unless
// the cell is text-formatted), a leading apostrophe keeps the rest as text, a leading
// "=" makes a formula, empty text clears the value.
//
// Saving a workbook that was changed drops the calculation chain and asks for a full
// recalculation on load, so the user's own formulas over cells we filled are right when
// the file is opened; the formulas we write ourselves (SUM, IF, + - * /, comparisons,
// cell references) also get their computed value stored. The user's formulas keep the
// results their file stored, unless a cell they may depend on was written: those are
// computed again where our evaluator can, and otherwise saved without a result.
//
// Files of every producer are read and written as they come: parts whose elements carry
// a namespace prefix, the strict namespaces, dates counted from 1904, package entries
// named with backslashes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

// Any failure of the model: a file that cannot be read, written or parsed, a bad
// address, a sheet that does not exist.
struct WorkbookError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised by Worksheet::value() for a cell holding an error value (#DIV/0! ...): the
// spreadsheet's Value of such a cell cannot be turned into text.
struct CellValueError : WorkbookError {
    using WorkbookError::WorkbookError;
};

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;
// What a spreadsheet lets one cell hold: a text of at most 32,767 characters, a formula of
// at most 8,192 (counted as the spreadsheet counts them, in UTF-16 units). A formula whose
// text would grow longer gives #VALUE!, as the spreadsheet's does; a file that holds more
// was written by no spreadsheet and is refused, naming the cell.
inline constexpr int MaxTextLength = 32767;
inline constexpr int MaxFormulaLength = 8192;

// The characters of a UTF-8 text as the spreadsheet counts them (UTF-16 units).
size_t spreadsheetLength(std::string_view text);

// What a failure to read a workbook tells the user: the model's own message, or, for the
// memory exhausted and the standard library's other failures, a sentence naming the file.
std::string readFailureText(const std::exception& error, const std::string& path);

// Column letters of 1..16384 ("A".."XFD"); empty outside.
std::string columnLetters(int col);
// Column number of letters in any case ("ab" -> 28); 0 when not a column name.
int columnNumber(std::string_view letters);
// "B4", or "$B$4" when absolute.
std::string cellAddress(int row, int col, bool absolute = false);

// A rectangle of cells. Whole rows ("1:4") span every column, whole columns ("A:C")
// every row.
struct RangeRef {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    bool wholeRows = false;
    bool wholeColumns = false;
    bool contains(int row, int col) const {
        return row >= row1 && row <= row2 && col >= col1 && col <= col2;
    }
    bool operator==(const RangeRef&) const = default;
};
// "B4", "B4:K10", "$B$4:$K$10", "1:4", "$1:$4", "A:C"; nullopt when not an address.
std::optional<RangeRef> parseRange(std::string_view address);
// The spreadsheet's Address text: "$B$4:$K$10", "$B$4", "$1:$4", "$A:$C".
std::string rangeAddress(const RangeRef& r);

// A cell the sheet holds.
struct CellPlace {
    int row = 0, col = 0;
    bool operator==(const CellPlace&) const = default;
};

// How far a sheet's cells reach: its used range counted from A1, and the cells that stretch
// it (the first cell of its last row, the first cell of its last column). Where whole is
// false, cells followed that were not looked at: the range is at least this large.
struct UsedExtent {
    int rows = 1, cols = 1;
    CellPlace lastRowCell, lastColumnCell;
    bool whole = true;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    // From the spreadsheet's Color number (red + green * 256 + blue * 65536).
    static Rgb fromColorNumber(long value) {
        return {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF), uint8_t((value >> 16) & 0xFF)};
    }
    long colorNumber() const { return long(r) + long(g) * 256 + long(b) * 65536; }
};

enum class HAlign {
    General,
    Left,
    Center,
    Right,
    Fill,
    Justify,
    CenterAcrossSelection,
    Distributed
};
enum class VAlign { Bottom, Center, Top, Justify, Distributed };
enum class LineStyle { None, Thin, Medium, Thick, Dashed, Dotted, Double, Hair };
enum class Edge { Left, Top, Bottom, Right, InsideVertical, InsideHorizontal };
enum class Orientation { Portrait = 1, Landscape = 2 };
// Unknown: a formula whose result the file does not hold and that cannot be computed here.
enum class CellKind { Empty, Number, Text, Boolean, Error, Unknown };

// The spreadsheet's paper codes used by the program.
namespace paper {
inline constexpr int A3 = 8, A4 = 9, A5 = 11, B4 = 12, B5 = 13;
}

// The spreadsheet's constants as the program's layouts quote them, and their meaning
// here.
namespace xl {
inline constexpr int Left = -4131, Center = -4108, Right = -4152;  // HorizontalAlignment
inline constexpr int Top = -4160, Bottom = -4107;                  // VerticalAlignment (Center too)
inline constexpr int Continuous = 1, Dash = -4115, Dot = -4118, Double = -4119, LineNone = -4142;
inline constexpr int Portrait = 1, Landscape = 2;
}  // namespace xl
inline HAlign hAlignFromXl(int v) {
    return v == xl::Left     ? HAlign::Left
           : v == xl::Center ? HAlign::Center
           : v == xl::Right  ? HAlign::Right
                             : HAlign::General;
}
inline VAlign vAlignFromXl(int v) {
    return v == xl::Top ? VAlign::Top : v == xl::Center ? VAlign::Center : VAlign::Bottom;
}
inline LineStyle lineStyleFromXl(int v) {
    return v == xl::Continuous ? LineStyle::Thin
           : v == xl::Dash     ? LineStyle::Dashed
           : v == xl::Dot      ? LineStyle::Dotted
           : v == xl::Double   ? LineStyle::Double
                               : LineStyle::None;
}

struct FontInfo {
    std::string name;
    double size = 11;
    bool bold = false, italic = false, underline = false;
    std::optional<Rgb> color;  // none: automatic
};

class Worksheet;
class Workbook;

// A range of one sheet; every setter applies to each cell of the range (creating empty
// cells where needed), as the spreadsheet's Range does. Whole-row and whole-column
// ranges also set the row's or column's own format, so cells created later take it.
class Range {
public:
    Range(Worksheet& sheet, RangeRef ref) : sheet_(&sheet), ref_(ref) {}
    const RangeRef& ref() const { return ref_; }
    Worksheet& sheet() const { return *sheet_; }
    int row() const { return ref_.row1; }
    int column() const { return ref_.col1; }
    int rowCount() const { return ref_.row2 - ref_.row1 + 1; }
    int columnCount() const { return ref_.col2 - ref_.col1 + 1; }
    std::string address() const { return rangeAddress(ref_); }

    // Value of the top-left cell; every cell gets the value.
    std::string value() const;
    Range& setValue(std::string_view text);
    Range& setFormula(std::string_view formula);
    Range& clearContents();

    Range& setFontName(std::string_view name);
    Range& setFontSize(double points);
    Range& setBold(bool on = true);
    Range& setItalic(bool on = true);
    Range& setUnderline(bool on = true);
    Range& setFontColor(Rgb color);
    Range& setHorizontalAlignment(HAlign a);
    Range& setVerticalAlignment(VAlign a);
    Range& setWrapText(bool on = true);
    // Borders.LineStyle: every edge of every cell.
    Range& setBorders(LineStyle style);
    // One edge of the range (Left, Top, ...) or the lines inside it.
    Range& setBorder(Edge edge, LineStyle style);
    Range& setFillColor(Rgb color);
    Range& clearFill();
    Range& setNumberFormat(std::string_view code);
    // Keeps the upper-left-most value of the range in its first cell and empties the
    // others, then merges; merges overlapping the range are removed first.
    Range& merge();
    Range& unmerge();
    Range& setColumnWidth(double width);
    Range& setRowHeight(double height);

private:
    Worksheet* sheet_;
    RangeRef ref_;
};

// The page setup of one sheet; margins in points, as the spreadsheet's PageSetup.
class PageSetup {
public:
    explicit PageSetup(Worksheet& sheet) : sheet_(&sheet) {}
    int paperSize() const;  // 0 when not set
    void setPaperSize(int code);
    Orientation orientation() const;
    void setOrientation(Orientation o);
    int zoom() const;  // 100 when not set
    void setZoom(int percent);
    // Fitting the printout to pages (FitToPagesWide, FitToPagesTall): Wide pages across
    // and Tall down, 0 for as many as needed; the zoom then goes unused. The spreadsheet
    // shrinks a sheet to fit and never enlarges one. Both 0 when the sheet is not fitted.
    void setFitToPages(int wide, int tall);
    int fitToPagesWide() const;
    int fitToPagesTall() const;
    double leftMargin() const;
    double rightMargin() const;
    double topMargin() const;
    double bottomMargin() const;
    void setLeftMargin(double points);
    void setRightMargin(double points);
    void setTopMargin(double points);
    void setBottomMargin(double points);
    bool centerHorizontally() const;
    bool centerVertically() const;
    void setCenterHorizontally(bool on);
    void setCenterVertically(bool on);
    // Rows repeated on every printed page as an address ("$1:$4"); empty for none.
    std::string printTitleRows() const;
    // Takes "1:4", "$1:$4" or a whole-row range address; empty text removes them.
    void setPrintTitleRows(std::string_view rows);

private:
    Worksheet* sheet_;
};

class Worksheet {
public:
    explicit Worksheet(Workbook& book);
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    Workbook& workbook() const { return *book_; }
    std::string name() const;
    // Renames the sheet; names are unique without regard to case, 1 to 31 characters,
    // none of : \ / ? * [ ].
    void setName(std::string_view name);
    int index() const;  // 1-based position
    void activate();

    // The used range counted from A1: the last row and column that hold a cell (a value
    // or a format); 1 for an empty sheet, as the spreadsheet reports it.
    int usedRowCount() const;
    int usedColumnCount() const;
    // The cells the sheet holds (a value, a formula or only a format) within rows
    // row1..row2 and columns col1..col2, by row and then by column. A reader walks these
    // rather than the rectangle: one stray cell at XFD1048576 makes the used range 17
    // billion cells, while the file holds a few.
    std::vector<CellPlace> cellsIn(int row1, int col1, int row2, int col2) const;
    // The used range where tooLarge(rows, columns) holds for it; nullopt where it does not.
    // A sheet not read yet is not read for it: its cells are looked for in the sheet's text
    // only, up to the first that makes the range too large and the next one (which tells
    // whether the range may grow further), so a reader that refuses large sheets spends
    // neither the memory nor the time of reading one. nullopt also where the text cannot
    // tell (a row or cell address no sheet has): reading the sheet then refuses it.
    std::optional<UsedExtent> usedRangeBeyond(
        const std::function<bool(int rows, int cols)>& tooLarge) const;

    // Value as text (see the file comment). Empty cells give "". Throws CellValueError
    // for an error cell and for a formula of unknown result.
    std::string value(int row, int col) const;
    // The same, nullopt for an error cell and for a formula of unknown result (kind()
    // tells them apart). A text longer than MaxTextLength, which only a file no
    // spreadsheet wrote can hold, throws WorkbookError naming the cell (also from value()
    // and kind()).
    std::optional<std::string> tryValue(int row, int col) const;
    CellKind kind(int row, int col) const;
    // Formula text with its leading "=", or "" for a cell without a formula.
    std::string formula(int row, int col) const;
    // The index of the shared formula the cell belongs to when the sheet lacks the group's
    // first cell, which alone holds the formula's text (formula() then gives ""); nullopt
    // for any other cell.
    std::optional<int> orphanSharedFormula(int row, int col) const;

    // Typed text, as the spreadsheet takes a text assigned to a cell's Value.
    void setValue(int row, int col, std::string_view text);
    // Explicitly typed values.
    void setText(int row, int col, std::string_view text);
    void setNumber(int row, int col, double value);
    void setFormula(int row, int col, std::string_view formula);  // with or without "="
    // The formula of (fromRow, fromCol) written at (row, col) as copying the cell moves
    // it: relative references follow, absolute ones stay. Throws WorkbookError when a
    // reference would leave the sheet; nothing happens when the cell holds no formula.
    void copyFormula(int fromRow, int fromCol, int row, int col);
    // Empties the value (the format stays), as writing empty text does.
    void clearValue(int row, int col);

    Range cells(int row, int col) { return Range(*this, {row, col, row, col}); }
    Range range(int row1, int col1, int row2, int col2);
    Range range(std::string_view address);  // throws WorkbookError for a bad address
    Range rows(int row1, int row2);
    Range columns(int col1, int col2);

    // Column widths in the spreadsheet's character units; 0 hides the column.
    double columnWidth(int col) const;
    void setColumnWidth(int col, double width);
    // Row heights in points; 0 hides the row.
    double rowHeight(int row) const;
    void setRowHeight(int row, double height);

    FontInfo font(int row, int col) const;
    HAlign horizontalAlignment(int row, int col) const;
    VAlign verticalAlignment(int row, int col) const;
    bool wrapText(int row, int col) const;
    std::string numberFormat(int row, int col) const;  // "General", "#,##0.00", "@", ...
    LineStyle border(int row, int col, Edge edge) const;
    std::optional<Rgb> fillColor(int row, int col) const;

    std::vector<RangeRef> mergedRanges() const;
    // Manual page breaks: a break before each listed row, in ascending order.
    std::vector<int> rowPageBreaks() const;
    void setRowPageBreak(int row, bool on = true);

    PageSetup pageSetup() { return PageSetup(*this); }

    struct Impl;
    Impl& impl() const { return *d_; }

private:
    Workbook* book_;
    std::unique_ptr<Impl> d_;
};

class Workbook {
public:
    // A new workbook with the sheets "Sheet1", "Sheet2" and "Sheet3", the first active;
    // not yet saved (path() is empty).
    static std::unique_ptr<Workbook> create();
    // Opens an .xlsx (or .xlsm) file. An .xls file is converted by LibreOffice when it
    // is installed (see Convert.h); otherwise WorkbookError says so. An empty or cut
    // short file, or one made to exhaust the memory (a zip bomb, sizes its directory
    // makes up), is refused with WorkbookError; so is a sheet with row numbers or cell
    // addresses outside the sheet, or a formula longer than MaxFormulaLength, when it is
    // first read. Every failure reaches the caller as WorkbookError.
    static std::unique_ptr<Workbook> open(const std::string& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const std::string& path() const;
    // Writes to path(); the file is replaced only once the new one is complete (also an
    // .xls, which LibreOffice writes), so a save cut short leaves the old file whole.
    void save();
    // Writes to a new path, which becomes path(). A name ending in ".xls" is written as
    // a legacy workbook through LibreOffice.
    void saveAs(const std::string& path);
    // Writes a copy; path() and saved() stay as they were.
    void saveCopyAs(const std::string& path);
    // The spreadsheet's Saved flag: false once anything changed since open or save.
    bool saved() const;
    void setSaved(bool saved);

    int sheetCount() const;
    Worksheet& sheet(int index);                  // 1-based; throws WorkbookError
    Worksheet* findSheet(std::string_view name);  // without regard to case
    std::vector<std::string> sheetNames() const;
    Worksheet& activeSheet();
    int activeSheetIndex() const;
    void activate(int index);
    // Adds a sheet in front of the active one, makes it active and names it "SheetN",
    // N one more than the highest "SheetN" the workbook has held.
    Worksheet& addSheet();
    // Adds a sheet at the given position (1 = first; sheetCount()+1 = last).
    Worksheet& addSheetAt(int index);
    void deleteSheet(int index);

    struct Impl;
    Impl& impl() const { return *d_; }

private:
    Workbook();
    std::unique_ptr<Impl> d_;
};

}  // namespace wb
