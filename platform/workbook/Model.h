#pragma once
// The records behind Workbook and Worksheet, shared by the source files of the model:
// the package and its main parts, each sheet's rows, cells and columns as read from its
// XML, and the names of the parts and relationships we add.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/workbook/Formula.h"
#include "platform/workbook/Package.h"
#include "platform/workbook/Styles.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/Xml.h"

namespace wb::detail {

class Evaluator;

inline constexpr const char* NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* NsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The strict form of the format names its namespaces and relationship types apart.
inline constexpr const char* NsStrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
inline constexpr const char* NsStrictRel =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";
inline constexpr const char* RelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* RelSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr const char* RelStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* CtWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* CtSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr const char* CtStyles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Children of <worksheet> and <workbook> in the order the schema fixes.
inline constexpr const char* SheetOrder[] = {"sheetPr",
                                             "dimension",
                                             "sheetViews",
                                             "sheetFormatPr",
                                             "cols",
                                             "sheetData",
                                             "sheetCalcPr",
                                             "sheetProtection",
                                             "protectedRanges",
                                             "scenarios",
                                             "autoFilter",
                                             "sortState",
                                             "dataConsolidate",
                                             "customSheetViews",
                                             "mergeCells",
                                             "phoneticPr",
                                             "conditionalFormatting",
                                             "dataValidations",
                                             "hyperlinks",
                                             "printOptions",
                                             "pageMargins",
                                             "pageSetup",
                                             "headerFooter",
                                             "rowBreaks",
                                             "colBreaks",
                                             "customProperties",
                                             "cellWatches",
                                             "ignoredErrors",
                                             "smartTags",
                                             "drawing",
                                             "legacyDrawing",
                                             "legacyDrawingHF",
                                             "drawingHF",
                                             "picture",
                                             "oleObjects",
                                             "controls",
                                             "webPublishItems",
                                             "tableParts",
                                             "extLst"};
inline constexpr const char* WorkbookOrder[] = {"fileVersion",    "fileSharing",
                                                "workbookPr",     "workbookProtection",
                                                "bookViews",      "sheets",
                                                "functionGroups", "externalReferences",
                                                "definedNames",   "calcPr",
                                                "oleSize",        "customWorkbookViews",
                                                "pivotCaches",    "smartTagPr",
                                                "smartTagTypes",  "webPublishing",
                                                "fileRecoveryPr", "webPublishObjects",
                                                "extLst"};

// Column widths: the file stores character widths with the cell padding, in 1/256ths,
// for a maximum digit width of 7 pixels (the default fonts).
inline double widthToFile(double w) { return w <= 0 ? 0 : std::round((w * 7 + 5) / 7 * 256) / 256; }
inline double widthFromFile(double w) {
    double cw = (w * 7 - 5) / 7;
    if (cw < 0) cw = 0;
    return std::round(cw * 100) / 100;
}

inline bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

inline std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Runs fn, turning the failures of the standard library that a damaged or hostile file
// can cause (memory exhausted, a size or number out of range) into the model's own
// error, which is what callers catch.
template <class F>
decltype(auto) guarded(const std::string& what, F&& fn) {
    try {
        return fn();
    } catch (const WorkbookError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw WorkbookError("内存不足，无法处理工作簿：" + what);
    } catch (const std::length_error&) {
        throw WorkbookError("内存不足，无法处理工作簿：" + what);
    } catch (const std::exception& e) {
        throw WorkbookError("工作簿内容有误，无法处理：" + what + "（" + e.what() + "）");
    }
}

// The column's letters appended to out (a sheet's cells are written a million at a time).
inline void appendColumnLetters(std::string& out, int col) {
    if (col < 1 || col > MaxColumns) return;
    char buf[4];
    int n = 0;
    while (col > 0) {
        buf[n++] = static_cast<char>('A' + (col - 1) % 26);
        col = (col - 1) / 26;
    }
    while (n > 0) out += buf[--n];
}

// The sheet name as an address names it: quoted when it is not a plain word.
std::string quoteSheetName(const std::string& name);

// What few cells carry: text values (ours go to the shared strings), a rich inline text,
// the attributes of a user's shared or array formula, and attributes and children we do
// not read. Kept apart, so that the cells of a large sheet stay small.
struct CellExtra {
    std::string text;       // Inline, Str, Err
    std::string inlineRaw;  // a rich inline string kept as written
    std::string fType, fRef, fOther;
    int fSi = -1;
    std::string extraAttrs, extraChildren;
    bool empty() const {
        return text.empty() && inlineRaw.empty() && fType.empty() && fRef.empty() &&
               fOther.empty() && fSi < 0 && extraAttrs.empty() && extraChildren.empty();
    }
};

// One cell. A sheet holds a million of them: the common parts (place, style, kind,
// number or shared-string index, formula) are held here, the rest in CellExtra, made
// only for the cells that need it.
struct CellData {
    enum Type : uint8_t { Blank, Num, Sst, Inline, Str, Bool, Err };
    int col = 0;
    int style = 0;
    Type type = Blank;
    bool hasFormula = false;
    bool ours = false;   // a formula we wrote: its value is computed on save
    bool stale = false;  // the user's formula over a changed cell: its result is not kept
    int sst = -1;
    double num = 0;
    std::string formula;  // without "="; empty for ours whose text the shape gives
    // A formula of ours read into the book's FormulaShapes (-1: read from its text when
    // computed). Whatever changes the formula's text sets it again.
    int shape = -1;

    CellData() = default;
    CellData(const CellData& o) { *this = o; }
    CellData(CellData&&) noexcept = default;
    CellData& operator=(CellData&&) noexcept = default;
    CellData& operator=(const CellData& o) {
        if (this == &o) return *this;
        col = o.col;
        style = o.style;
        type = o.type;
        hasFormula = o.hasFormula;
        ours = o.ours;
        stale = o.stale;
        sst = o.sst;
        num = o.num;
        formula = o.formula;
        shape = o.shape;
        more_ = o.more_ ? std::make_unique<CellExtra>(*o.more_) : nullptr;
        return *this;
    }

    bool hasExtra() const { return more_ != nullptr; }
    // The rare parts, to read (empty when the cell has none) and to write.
    const CellExtra& ex() const {
        static const CellExtra none;
        return more_ ? *more_ : none;
    }
    CellExtra& x() {
        if (!more_) more_ = std::make_unique<CellExtra>();
        return *more_;
    }
    // The value's text gone (a number, a shared string or nothing written over it).
    void clearText() {
        if (!more_) return;
        more_->text.clear();
        more_->inlineRaw.clear();
        dropEmpty();
    }
    // A formula's group gone (it became a formula of its own), and with it its other
    // attributes when the formula is gone too.
    void clearFormulaGroup() {
        if (!more_) return;
        more_->fType.clear();
        more_->fRef.clear();
        more_->fSi = -1;
        dropEmpty();
    }
    void clearFormulaAttrs() {
        if (!more_) return;
        more_->fOther.clear();
        clearFormulaGroup();
    }

private:
    void dropEmpty() {
        if (more_->empty()) more_.reset();
    }
    std::unique_ptr<CellExtra> more_;
};

// A formula of ours copied from another cell keeps no text of its own: its shape gives
// it where the cell stands, when the sheet is written or the formula asked for (a column
// of a few hundred thousand prices holds one text, not one each).
inline bool textFromShape(const CellData& c) {
    return c.hasFormula && c.ours && c.shape >= 0 && c.formula.empty();
}
// The formula's text (without "="), stored or given by its shape; row is the cell's row.
inline std::string ownFormula(const FormulaShapes& shapes, const CellData& c, int row) {
    if (!textFromShape(c)) return c.formula;
    std::string text;
    shapes.appendTextAt(c.shape, row, c.col, text);
    return text;
}

struct RowData {
    std::vector<CellData> cells;  // ascending col
    double ht = 0;
    bool hasHt = false;  // a height without customHeight is still the row's height
    bool customHeight = false;
    bool hidden = false;
    int style = 0;
    bool hasStyle = false;
    bool customFormat = false;
    bool hasSpans = false;  // written again, for the cells the row has now
    std::string otherAttrs;

    CellData* find(int col) {
        // A row's cells mostly lie side by side from its first: the cell is looked for
        // where it would stand then, before it is searched for.
        if (!cells.empty()) {
            const size_t guess = size_t(col) - size_t(cells.front().col);
            if (guess < cells.size() && cells[guess].col == col) return &cells[guess];
        }
        auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                   [](const CellData& c, int v) { return c.col < v; });
        return it != cells.end() && it->col == col ? &*it : nullptr;
    }
    const CellData* find(int col) const { return const_cast<RowData*>(this)->find(col); }
};

struct ColData {
    double width = 0;
    bool hasWidth = false;
    bool customWidth = false;
    bool hidden = false;
    int style = 0;
    bool hasStyle = false;
    std::string other;
    bool operator==(const ColData&) const = default;
};

// Column formats as runs of columns that share them, the way the file stores them: a
// run is set, split or changed in time that grows with the runs, not with the columns
// they span.
class ColMap {
public:
    bool empty() const { return runs_.empty(); }
    const ColData* find(int col) const;
    // The format of one column, made a run of its own (from nothing when it had none).
    ColData& at(int col);
    // Columns lo..hi get d, over whatever they had.
    void assign(int lo, int hi, const ColData& d);
    // Calls change for every run within lo..hi, made first where the columns had none.
    void update(int lo, int hi, const std::function<void(ColData&)>& change);
    // Calls fn(lo, hi, data) for each run, neighbours with the same format joined.
    void forEachRun(const std::function<void(int lo, int hi, const ColData&)>& fn) const;

private:
    struct Run {
        int hi;
        ColData data;
    };
    void split(int at);        // a run that holds `at` and starts before it is cut there
    std::map<int, Run> runs_;  // by first column
};

}  // namespace wb::detail

namespace wb {

struct Worksheet::Impl {
    using CellData = detail::CellData;
    using RowData = detail::RowData;
    using ColData = detail::ColData;

    Workbook::Impl* book = nullptr;
    pugi::xml_node sheetNode;  // <sheet> in workbook.xml
    std::string part;
    bool loaded = false, dirty = false, isChart = false;
    pugi::xml_document doc;
    std::map<int, RowData> rows;
    detail::ColMap cols;
    std::vector<RangeRef> merges;
    std::map<int, std::string> breaks;  // row id (0-based: break after it) -> other attributes
    std::map<int, std::pair<int, int>> sharedMasters;
    // (row, col) whose value was written, in the order written; sorted when read.
    std::vector<std::pair<int, int>> changedCells;
    double defaultRowHeight = 13.5;
    double defaultColWidth = 8.38;

    void load();
    // Worksheet::usedRangeBeyond from the part's text, without reading the sheet.
    std::optional<UsedExtent> scanExtent(const std::function<bool(int, int)>& tooLarge) const;
    void write(detail::PartOut& out);  // the part's text, a piece at a time
    void touch();
    std::string loadError;  // why the part could not be read
    pugi::xml_node root() { return doc.document_element(); }
    pugi::xml_node ensure(const char* local) {
        return detail::ensureOrdered(root(), local, detail::SheetOrder);
    }

    RowData* findRow(int r) {
        auto it = rows.find(r);
        return it == rows.end() ? nullptr : &it->second;
    }
    const CellData* findCell(int r, int c) const {
        auto it = rows.find(r);
        return it == rows.end() ? nullptr : it->second.find(c);
    }
    int defaultStyle(int r, int c) const {
        auto it = rows.find(r);
        if (it != rows.end() && it->second.customFormat) return it->second.style;
        const ColData* ci = cols.find(c);
        if (ci && ci->hasStyle) return ci->style;
        return 0;
    }
    // The row r, made when missing. The row last asked for is remembered: a sheet is
    // mostly written row by row, and finding a row among tens of thousands was a good part
    // of writing a cell. Rows are never removed one by one (the map's nodes stay put); when
    // all are dropped (a sheet that cannot be read) the map is empty and the memory unused.
    RowData& rowAt(int r) {
        if (lastRow_ && lastRowNumber_ == r && !rows.empty()) return *lastRow_;
        RowData& row = rows[r];
        lastRow_ = &row;
        lastRowNumber_ = r;
        return row;
    }
    // The cell a run of copies is made from (a column's first price, copied down a table),
    // its row remembered as rowAt remembers the row written.
    const CellData* copySource(int r, int c) {
        if (!copyFrom_ || copyFromNumber_ != r || rows.empty()) {
            auto it = rows.find(r);
            if (it == rows.end()) return nullptr;
            copyFrom_ = &it->second;
            copyFromNumber_ = r;
        }
        return copyFrom_->find(c);
    }
    CellData& cellAt(int r, int c) {
        if (r < 1 || r > MaxRows || c < 1 || c > MaxColumns)
            throw WorkbookError("单元格超出工作表范围：" + std::to_string(r) + "," +
                                std::to_string(c));
        return cellIn(rowAt(r), c);
    }
    // The cell of a row in column c, made when missing.
    CellData& cellIn(RowData& row, int c) {
        // A table formatted before it is written has its cells side by side.
        if (!row.cells.empty()) {
            const size_t guess = size_t(c) - size_t(row.cells.front().col);
            if (guess < row.cells.size() && row.cells[guess].col == c) return row.cells[guess];
        }
        auto it = std::lower_bound(row.cells.begin(), row.cells.end(), c,
                                   [](const CellData& x, int v) { return x.col < v; });
        if (it != row.cells.end() && it->col == c) return *it;
        // A new row is given room for as many cells as the widest row written so far: its
        // cells are large, and growing the row one doubling at a time moved and reallocated
        // every cell of a sheet written cell by cell several times over.
        if (row.cells.capacity() == 0 && rowWidthHint > 1) {
            row.cells.reserve(rowWidthHint);
            it = row.cells.end();
        }
        CellData cd;
        cd.col = c;
        cd.style = row.customFormat ? row.style : columnStyle(c);
        CellData& made = *row.cells.insert(it, std::move(cd));
        if (row.cells.size() > rowWidthHint && row.cells.size() <= 64)
            rowWidthHint = row.cells.size();
        return made;
    }
    int columnStyle(int c) const {
        const ColData* ci = cols.find(c);
        return ci && ci->hasStyle ? ci->style : 0;
    }
    size_t rowWidthHint = 0;
    RowData* lastRow_ = nullptr;
    int lastRowNumber_ = 0;
    RowData* copyFrom_ = nullptr;
    int copyFromNumber_ = 0;
    mutable int indexHint = -1;  // where the book last found it among its sheets
    void noteChange(int r, int c);
    void read();
    void detachFormula(int r, int c);
    void clearValue(int r, int c);
};

struct Workbook::Impl {
    using CellData = detail::CellData;
    using FValue = detail::FValue;

    Workbook* self = nullptr;
    detail::Package pkg;
    std::string path;
    bool legacy = false;  // an .xls read or written through the converter
    std::string wbPart, wbRelsPart;
    pugi::xml_document wbDoc, relsDoc, ctDoc;
    bool wbDirty = false, relsDirty = false, ctDirty = false;

    detail::Styles styles;
    bool stylesLoaded = false;
    std::string stylesPart;

    // The namespaces of the file's own flavour (transitional or strict), for the parts,
    // elements and relationships we add.
    std::string mainNs = detail::NsMain, relNs = detail::NsRel;
    std::string relType(const char* tail) const { return relNs + "/" + tail; }
    bool date1904 = false;  // serial dates count from 1904-01-01

    bool sstLoaded = false, sstDirty = false;
    std::string sstPart;
    pugi::xml_document sstDoc;  // the part without its texts
    std::vector<std::string> sstText, sstRaw;
    std::unordered_map<std::string, int> sstIndex;

    std::vector<std::unique_ptr<Worksheet>> sheets;
    int active = 0, loadedActive = 0;
    int sheetCounter = 0;
    // Every worksheet part below this number exists (the search for a free one starts here;
    // deleting a sheet sets it back to 1).
    int sheetPartHint = 1;
    int lastSheetId = 0;   // highest sheetId given out; 0 when not known
    bool changed = false;  // content changed since the file was read
    bool saved = true;

    void loadPackage();
    detail::Styles& st() {
        if (!stylesLoaded) loadStyles();
        return styles;
    }
    void loadStyles();
    void loadSst();
    void readSst();
    std::string sstError;  // why the part could not be read
    int addString(const std::string& s);
    const std::string& sstAt(int i) {
        loadSst();
        static const std::string empty;
        return i >= 0 && i < static_cast<int>(sstText.size()) ? sstText[i] : empty;
    }
    std::string sstXml() const;
    std::string newRelId();
    // The numbers of the relationship ids rId<n> in use and the content types' part
    // names, kept while parts are only added (a ledger export adds thousands of sheets,
    // each of which looked through all the others' entries); made again after a removal.
    std::vector<bool> relIdsUsed;
    bool relIdsKnown = false;
    std::unordered_set<std::string> overrideNames;
    bool overridesKnown = false;
    void addRel(const std::string& type, const std::string& target, const std::string& id);
    void addOverride(const std::string& part, const std::string& type);
    void removeOverride(const std::string& part);
    void markChanged() {
        changed = true;
        saved = false;
        reader.reset();
    }
    int indexOf(const Worksheet::Impl* s) const {
        // The sheet's last known place first: it is asked for the sheet being written,
        // again and again, in books of thousands of sheets.
        if (s->indexHint >= 0 && s->indexHint < static_cast<int>(sheets.size()) &&
            &sheets[s->indexHint]->impl() == s)
            return s->indexHint;
        for (size_t i = 0; i < sheets.size(); ++i)
            if (&sheets[i]->impl() == s) return s->indexHint = static_cast<int>(i);
        return -1;
    }
    Worksheet::Impl* sheetByName(const std::string& name) {
        // Compared in place: adding the thousands of sheets of a ledger export asks this for
        // every new sheet.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        for (auto& s : sheets) {
            const std::string n = s->name();
            if (n.size() == name.size() &&
                std::equal(n.begin(), n.end(), name.begin(),
                           [&](char a, char b) { return lower(a) == lower(b); }))
                return &s->impl();
        }
        return nullptr;
    }
    pugi::xml_node definedName(const std::string& name, int localSheetId, bool create);
    void removeDefinedName(pugi::xml_node n);
    // The defined names that belong to one sheet, in the order of the file, with their
    // sheet numbers: adding a sheet in front renumbers all of them, and walking the
    // workbook part for that (and for each sheet's print titles) made a book of thousands
    // of sheets take the square of their number. Made from the part when first needed and
    // again after a name was removed; the part is kept up to date with it.
    struct LocalName {
        pugi::xml_node node;
        pugi::xml_attribute attr;
        int id;
    };
    std::vector<LocalName> localNames;
    bool localNamesKnown = false;
    void knowLocalNames();
    void shiftLocalSheetIds(int from, int delta, int removed);
    void noteSheetName(const std::string& name) {
        std::string l = detail::lowerAscii(name);
        if (l.size() > 5 && l.compare(0, 5, "sheet") == 0 &&
            std::all_of(l.begin() + 5, l.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            l.size() < 12)
            sheetCounter = std::max(sheetCounter, std::stoi(l.substr(5)));
    }
    Worksheet& insertSheet(int pos);
    // The sheets' names in lower case while sheets are only added: a ledger export adds
    // thousands, and looking each new name up among all the others took longer than
    // writing them. Dropped when a sheet is renamed or deleted, made again on the next add.
    std::unordered_set<std::string> sheetNameIndex;
    bool sheetNameIndexValid = false;

    // Values of formulas (Recalc.cpp).
    detail::FormulaShapes formulaShapes;
    FValue storedValue(const CellData& cell);
    std::string formulaText(Worksheet::Impl& s, int row, const CellData& cell);
    // Whether a formula cell's value is computed rather than taken as stored: ours
    // always; the user's where the file stored no result for it (a workbook written by a
    // script), and while saving a sheet that changed, where a cell it may depend on
    // changed. An array formula's result is only ever the stored one.
    bool computes(const Worksheet::Impl& s, const CellData& c) const {
        return c.hasFormula && c.ex().fType != "array" && c.ex().fType != "dataTable" &&
               (c.ours || c.type == CellData::Blank || (recomputeAll && s.dirty && c.stale));
    }
    // A formula whose value is neither stored nor computed: an array formula without a
    // result.
    static bool resultUnseen(const CellData& c) {
        return c.hasFormula && c.type == CellData::Blank;
    }
    bool recomputeAll = false;
    // The value of a cell as the spreadsheet shows it now; nullopt when it is a formula
    // whose result the file does not hold and that cannot be computed here (a function
    // outside our language, another workbook, a circle).
    std::optional<FValue> cellValue(Worksheet::Impl& s, int r, int c);
    // The values of formulas computed for reading since the last change: a column of
    // formulas that name the one above is then read in one pass, not once per cell.
    std::shared_ptr<detail::Evaluator> reader;
    // Stores the computed value of every computing formula of the changed sheets.
    void recompute();
    // Marks the user's formulas that may depend on a changed cell (Stale.cpp), and their
    // sheets as changed.
    void markStale();
    bool sheetNamesChanged = false;  // a sheet was renamed or deleted since the last save
    // Whether the workbook can hold the user's formulas, whose stored results depend on
    // the cells written (Stale.cpp). A workbook made here holds only formulas of ours, so
    // the cells written into it (a million in a large export) need not be listed.
    bool usersFormulasPossible = true;

    void writeTo(const std::string& target);
};

inline void Worksheet::Impl::noteChange(int r, int c) {
    if (book->usersFormulasPossible) changedCells.emplace_back(r, c);
}

}  // namespace wb
