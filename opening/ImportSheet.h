#pragma once
// What the workbook imports share below their own rules: sheet 1 read into memory, row 1
// when it is opened and then the columns the import reads (sparsely: a stray cell at
// XFD1048576 costs one cell, not the rectangle up to it, and a formula in a column the
// import does not read is never computed), the start of a run (suffix, existence, the
// layer's refusals, too few rows), the header scan, the refusal of formulas whose result
// is unknown before any of their cells is read,
// the reading of whole numbers and amounts, the cell checks that run after an import's own
// (error values, numbers, 16-bit columns, column widths, days), and the accounts and
// auxiliary subjects of a set found by hashed lookup, with the names the auxiliary-subject
// editor would count as taken.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MyCheckInput.h"
#include "platform/db/Database.h"

namespace wb {
class Workbook;
}

// Sheet 1 of a workbook: rows 1..rows and columns 1..cols (the used columns + 2, as the
// imports count them), each cell read its trimmed text; nullopt for an error value and for
// a formula of unknown result: one the file holds no result for (a workbook written by a
// script) that the workbook layer cannot compute either (a function outside its language,
// another workbook, a circle, a cell of a shared formula whose first cell is missing). Such
// formulas are kept apart with their text. The cells read are row 1 and the columns given
// to ReadImportColumns; every other cell reads empty.
struct ImportSheet {
    std::string path;
    int rows = 0;
    int cols = 0;
    // The cells read that are not empty, by column: their rows in order, and their texts.
    struct Column {
        std::vector<int> rows;
        std::vector<std::optional<std::string>> texts;
    };
    std::map<int, Column> columns;
    // A formula of unknown result: its text ("=..."), or, where the file lacks the first cell
    // of the shared formula the cell belongs to (so that it has no text), that formula's index.
    struct UnknownFormula {
        std::string text;
        int sharedIndex = -1;
    };
    std::map<std::pair<int, int>, UnknownFormula> unknownFormulas;  // by (row, col)
    // The workbook, held for the run: its columns are read once the import knows them,
    // and the opening-balance import writes its marks into it.
    std::shared_ptr<wb::Workbook> book;

    // The cell read at (row, col); null for one that reads empty.
    const std::optional<std::string>* find(int row, int col) const;
    bool isError(int row, int col) const;
    // The formula of a cell of unknown result; null for any other cell.
    const UnknownFormula* unknownFormula(int row, int col) const;
    // The trimmed text; "" for an error value, a formula of unknown result, an empty cell
    // or a place outside the sheet.
    const std::string& text(int row, int col) const;
};

// Trims the name, refuses one whose suffix is not .xls or .xlsx (in any case), that does
// not exist or whose bytes are no workbook a spreadsheet program reads (a picture named
// .xls), opens it (the layer's message when it cannot) and reads row 1 of sheet 1; below
// MinRows rows TooFew is shown, and a formula of unknown result in row 1, where every
// import reads its column names, is refused. Nullopt after the message.
std::optional<ImportSheet> OpenImportSheet(const std::string& fileName, int minRows,
                                           const std::string& tooFew);

// Reads rows 2 to the last of the columns Columns names (column 0: not in the sheet): the
// cells the sheet holds there, computing the formulas among them and what they refer to,
// and nothing else. False after the layer's message when a cell cannot be read (a text
// longer than a cell holds, a formula longer than a spreadsheet takes).
bool ReadImportColumns(ImportSheet& sheet, const std::map<std::string, int>& columns);

// Whether the file's first bytes may be a workbook: an .xlsx package, an .xls compound file,
// an old .xls of records without the compound wrapper, or text (the HTML, XML and
// separated-value files old tools save as .xls). Binary files of other kinds (pictures,
// programs) are none.
bool MayBeWorkbookFile(const std::string& path);

// Row 1 matched against Names: full-width spaces removed, exact comparison, the rightmost
// column of a name wins. Column 0 for a name not found.
std::map<std::string, int> ScanImportHeader(const ImportSheet& sheet,
                                            const std::vector<std::string>& names);

// The first formula of unknown result (by row, then column) below row 1 in the columns
// Columns names (column 0: not in the sheet), on a row Skip does not pass over: its message
// naming the row and the column, or "" when there is none. An import runs it on the
// columns it reads before it reads any of their cells, which would otherwise read empty.
std::string UnknownFormulaFault(const ImportSheet& sheet, const std::map<std::string, int>& columns,
                                const std::function<bool(int row)>& skip = {});

// A whole number from the start of the text (after blanks and a sign); 0 when it does not
// begin with a digit. Saturates far beyond any column's range.
int64_t LeadingWholeNumber(std::string_view text);
// True when the text begins with a whole number (after blanks and a sign).
bool HasLeadingWholeNumber(std::string_view text);
// Commas removed, then a decimal number; empty text reads 0; nullopt for anything else.
std::optional<double> ImportDecimal(std::string_view text);
// The same rounded to Decimals (ties to the even neighbour); 0 for a text that is no number.
// Never -0.
double ImportAmount(std::string_view text, int decimals);

// The bound of a figure an import or a picker stores (kFigureBound, FigureFits,
// FigureRangeText) is core's, shared with the windows where figures are typed.

// Characters of a UTF-8 text (what a Text(n) column counts).
int CharacterCount(std::string_view text);

// The cell checks that follow an import's own passes: the first fault's message, naming
// row and column, or "" when every cell fits.
class CellFit {
public:
    explicit CellFit(const ImportSheet& sheet) : sheet_(sheet) {}
    // An error value or a formula of unknown result in the column.
    bool value(int row, int col, const std::string& name);
    // A non-empty cell that is no number once commas are removed, or a figure beyond
    // kFigureBound as it will be stored: rounded to Decimals (ImportAmount), or as written
    // for a column stored unrounded. 9999999999999.996 in a cell kept as text fits as written
    // but is stored as 10000000000000, which the windows refuse.
    static constexpr int kAsWritten = -1;
    bool number(int row, int col, const std::string& name, int decimals = kAsWritten);
    // A whole number beyond min..max (the cell's leading number).
    bool whole(int row, int col, const std::string& name, int64_t min, int64_t max);
    // A text longer than Width characters.
    bool width(int row, int col, const std::string& name, int width);
    // Says Text for Row (a fault found by the caller).
    void fault(int row, const std::string& text);
    const std::string& message() const { return message_; }
    bool ok() const { return message_.empty(); }

private:
    const ImportSheet& sheet_;
    std::string message_;
};

bool DayExists(int year, int month, int day);

// A fault of the cell of Row in column Name found by an import's own check, worded as the
// cell checks word theirs: "Excel 文件第 n 行【Name】列" + Text + "\r\r请检查：第 n 行".
std::string CellFaultText(int row, const std::string& name, const std::string& text);
// The refusal of an error value (#N/A, #DIV/0! ...) in the cell of Row in column Name, as
// CellFit::value words it: a required cell holding one is no empty cell.
std::string ErrorValueText(int row, const std::string& name);

// "\r\r请检查：第 n 行"
std::string CheckRowText(int row);

// The leaf accounts of a set: code -> attribute.
std::unordered_map<std::string, int> LeafAccounts(const db::Database& d);

// The auxiliary subjects of a set by (category, name), and the ones a run adds.
class AuxLookup {
public:
    struct Subject {
        int64_t id = 0;  // 0 until a run's new subject is stored
        int sx = 0;
        std::string wbMC{};  // the foreign currency's name, as stored
    };
    void load(const db::Database& d);
    const Subject* find(int bh, const std::string& name) const;
    // The name of a subject, held or planned, that the auxiliary-subject editor counts as
    // Name within the kind of Bh: partners (1/2, 3/4, 13/14) as one kind, names trimmed and
    // ASCII letters without case, as it refuses a name taken. Null when there is none.
    const std::string* nameHeld(int bh, const std::string& name) const;
    // Adds (bh, name) as a subject to be stored; the existing one when there is one.
    void plan(int bh, const std::string& name);
    // Stores the planned subjects (bh, mc, sx 0, py, wb) and gives them their ids.
    void storePlanned(const db::Database& d);
    size_t plannedCount() const { return planned_.size(); }

private:
    static std::string key(int bh, const std::string& name);
    static std::string editorKey(int bh, const std::string& name);
    std::unordered_map<std::string, Subject> byKey_;
    std::unordered_map<std::string, std::string> heldByEditorKey_;
    std::vector<std::pair<int, std::string>> planned_;
};

// Inserts one fzkmGL row with its initials; returns its id.
int64_t InsertAuxSubject(const db::Database& d, int bh, const std::string& name,
                         const std::string& unit = {});

// The attribute checks shared by the voucher and opening-balance imports: the code length,
// the leaf account, and the auxiliary name against the account's attribute (missing
// subjects planned). Each returns "" or the fault's message.
std::string CodeLengthFault(const std::string& code, int row);
std::string LeafAccountFault(const std::unordered_map<std::string, int>& leaves,
                             const std::string& code, int row);
std::string AttributeFault(const std::unordered_map<std::string, int>& leaves, AuxLookup& aux,
                           const std::string& code, const std::string& auxName, int row);
// A name with "*" or "%", which the auxiliary-subject editor refuses (routines that look
// names up go wrong on them): the fault's message, or "" for a name without them.
std::string AuxNameCharactersFault(const std::string& auxName, int row);
// The same for the row's subject only when the run adds it (after AttributeFault planned it):
// a subject the set holds already is used as it is, as the voucher window picks it.
std::string NewAuxNameCharactersFault(const std::unordered_map<std::string, int>& leaves,
                                      const AuxLookup& aux, const std::string& code,
                                      const std::string& auxName, int row);
// A subject the run adds (none of category Bh is named exactly Name) whose name the editor
// counts as one its kind holds already (AuxLookup::nameHeld): the editor's refusal for the
// cell of Row in column Column, or "" for a name that is free or names a subject exactly.
std::string AuxNameTakenFault(const AuxLookup& aux, int bh, const std::string& name, int row,
                              const std::string& column);

// The id and sx the row's auxiliary subject gives (0, 0 for an account without attribute).
AuxLookup::Subject RowSubject(const std::unordered_map<std::string, int>& leaves,
                              const AuxLookup& aux, const std::string& code,
                              const std::string& auxName);

// Progress of the running import (MyToXls2's display).
void ReportStage(int step, const std::string& stage);
void ReportRow(int position, int end, const std::string& row);

// Shows the database's message for a failed run on DbName.
void ShowImportDbError(const std::exception& error, const std::string& dbName);
