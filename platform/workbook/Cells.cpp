// Cell contents: reading values, writing typed text, numbers, texts and formulas,
// ranges, merges, column widths and row heights.
#include <algorithm>
#include <cmath>

#include "platform/text/Number.h"
#include "platform/workbook/CellInput.h"
#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

// Takes the formula out of a cell but leaves the cell in place with its type and number. It may
// rewrite other cells of a shared group, yet it neither adds nor removes any, so callers can hold
// a CellData reference across the call.
void Worksheet::Impl::detachFormula(int r, int c) {
    RowData* row = findRow(r);
    if (!row) return;
    CellData* cell = row->find(c);
    if (!cell || !cell->hasFormula) return;
    // A shared cell that carries the group's range holds the formula the other members are derived
    // from, so they must get their own text before it goes.
    if (cell->ex().fType == "shared" && !cell->ex().fRef.empty() && cell->ex().fSi >= 0) {
        // The other cells of the group take the formula as their own.
        int si = cell->ex().fSi;
        std::string master = cell->formula;
        auto ref = parseRange(cell->ex().fRef);
        if (ref) {
            for (auto it = rows.lower_bound(ref->row1); it != rows.end() && it->first <= ref->row2;
                 ++it) {
                for (CellData& o : it->second.cells) {
                    if (o.col < ref->col1 || o.col > ref->col2) continue;
                    if (&o == cell || !o.hasFormula || o.ex().fType != "shared" || o.ex().fSi != si)
                        continue;
                    try {
                        // Each member is shifted by its own distance from the master: with the
                        // master in B2, the cell in B5 moves by 3 rows and 0 columns. A shift that
                        // throws puts #REF! into that one cell and the loop goes on with the rest
                        // of the group.
                        o.formula = detail::shiftFormula(master, it->first - r, o.col - c);
                    } catch (const WorkbookError&) {
                        o.formula = "#REF!";
                    }
                    // The shape, if there was one, does not belong to the new text, and the cell
                    // must no longer look for a master that is about to lose its formula.
                    o.shape = -1;
                    o.clearFormulaGroup();
                }
            }
        }
        sharedMasters.erase(si);
    }
    cell->hasFormula = false;
    cell->ours = false;
    cell->formula.clear();
    cell->shape = -1;
    cell->clearFormulaAttrs();
}

// The formula is detached first, while the cell still exists, so that a shared group can take it
// over. A cell without style or extra content is then erased from the row's vector, which
// invalidates references into that row. Otherwise it stays as a blank cell and keeps its style.
void Worksheet::Impl::clearValue(int r, int c) {
    noteChange(r, c);
    detachFormula(r, c);
    RowData* row = findRow(r);
    if (!row) return;
    auto it = std::lower_bound(row->cells.begin(), row->cells.end(), c,
                               [](const CellData& x, int v) { return x.col < v; });
    if (it == row->cells.end() || it->col != c) return;
    if (it->style == 0 && it->ex().extraAttrs.empty() && it->ex().extraChildren.empty()) {
        row->cells.erase(it);
        return;
    }
    it->type = CellData::Blank;
    it->clearText();
    it->sst = -1;
    it->num = 0;
}

// Counts UTF-16 units from UTF-8 bytes: each byte that is not a continuation byte starts a
// character, and a lead byte of 0xF0 or more adds a second unit. The two bytes C3 A9 count as 1,
// the four bytes F0 9F 98 80 as 2.
size_t spreadsheetLength(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;  // a character starts here
        if (c >= 0xF0) ++n;           // beyond the first plane: two units
    }
    return n;
}

// The text of a WorkbookError is passed on as it is, without the path. A failed allocation or an
// impossible container size gets a message about memory, and the remaining exceptions are wrapped
// together with the path and their own text.
std::string readFailureText(const std::exception& error, const std::string& path) {
    if (dynamic_cast<const WorkbookError*>(&error)) return error.what();
    if (dynamic_cast<const std::bad_alloc*>(&error) ||
        dynamic_cast<const std::length_error*>(&error))
        return "内存不足，无法读取 Excel 文件：" + path + "！";
    return "无法读取 Excel 文件：" + path + "（" + error.what() + "）！";
}

namespace {

// A text read from a cell, refused where it is longer than a cell can hold: only a file
// no spreadsheet wrote has one, and what it holds beyond that is no figure or name a user
// typed.
void checkTextLength(const Worksheet::Impl& s, int row, int col, const FValue& v) {
    // UTF-8 never needs fewer bytes than UTF-16 needs units, so a byte count within the limit
    // settles the matter without walking the text.
    if (v.type != FValue::Str || v.str.size() <= size_t(MaxTextLength)) return;
    const size_t n = spreadsheetLength(v.str);
    if (n <= size_t(MaxTextLength)) return;
    throw WorkbookError("工作表 " + std::string(s.sheetNode.attribute("name").value()) +
                        " 的单元格 " + cellAddress(row, col) + " 中的文字长达 " +
                        std::to_string(n) + " 个字，超过了电子表格一个单元格所能容纳的 " +
                        std::to_string(MaxTextLength) + " 个字，无法读取！");
}

}  // namespace

// Rows stored without cells, such as one that only has a height, are passed over, while a blank
// cell kept for its style still counts. A sheet without cells gives 1.
int Worksheet::usedRowCount() const {
    d_->load();
    for (auto it = d_->rows.rbegin(); it != d_->rows.rend(); ++it)
        if (!it->second.cells.empty()) return it->first;
    return 1;
}

int Worksheet::usedColumnCount() const {
    d_->load();
    int m = 0;
    // Cells in a row are sorted by column, so the last one tells how far the row reaches.
    for (const auto& [r, row] : d_->rows)
        if (!row.cells.empty()) m = std::max(m, row.cells.back().col);
    return std::max(1, m);
}

// Returns the cells that exist, blank ones included, row by row and by rising column. Both corners
// are inclusive; a reversed pair gives an empty list, since nothing is swapped here.
std::vector<CellPlace> Worksheet::cellsIn(int row1, int col1, int row2, int col2) const {
    d_->load();
    std::vector<CellPlace> out;
    for (auto it = d_->rows.lower_bound(row1); it != d_->rows.end() && it->first <= row2; ++it) {
        const std::vector<CellData>& cells = it->second.cells;
        auto c = std::lower_bound(cells.begin(), cells.end(), col1,
                                  [](const CellData& x, int v) { return x.col < v; });
        for (; c != cells.end() && c->col <= col2; ++c) out.push_back({it->first, c->col});
    }
    return out;
}

std::optional<UsedExtent> Worksheet::usedRangeBeyond(
    const std::function<bool(int rows, int cols)>& tooLarge) const {
    // A sheet that is not loaded yet is measured by scanExtent, without loading it here.
    if (!d_->loaded) return d_->scanExtent(tooLarge);
    d_->load();  // refused as it was when it was read
    UsedExtent e;
    e.rows = usedRowCount();
    e.cols = usedColumnCount();
    if (!tooLarge(e.rows, e.cols)) return std::nullopt;
    // e.rows is the last row with cells, so the search ends at once. On a sheet without cells it
    // is 1, nothing is found, and lastRowCell keeps its initial value.
    for (auto it = d_->rows.lower_bound(e.rows); it != d_->rows.end(); ++it)
        if (!it->second.cells.empty()) {
            e.lastRowCell = {it->first, it->second.cells.front().col};
            break;
        }
    // Several rows may reach the widest column; the topmost of them is reported.
    for (const auto& [r, row] : d_->rows)
        if (!row.cells.empty() && row.cells.back().col == e.cols) {
            e.lastColumnCell = {r, e.cols};
            break;
        }
    return e;
}

// An absent or blank cell gives an empty string. No value at all means an error value or a formula
// whose result is not known; value() turns that into an exception. A text over the length limit
// throws here already.
std::optional<std::string> Worksheet::tryValue(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    if (!c) return std::string();
    const std::optional<FValue> known = d_->book->cellValue(*d_, row, col);
    if (!known) return std::nullopt;
    const FValue& v = *known;
    checkTextLength(*d_, row, col, v);
    switch (v.type) {
        case FValue::Blank:
            return std::string();
        case FValue::Num:
            // Only the number format tells a date from a number: under a date format in the 1900
            // system 45439 reads as "2024-5-27".
            if (d_->book->st().isDateFormat(c->style)) return dateText(v.num, d_->book->date1904);
            return num::text15(v.num);
        case FValue::Str:
            return v.str;
        case FValue::Bool:
            return std::string(v.num != 0 ? "True" : "False");
        case FValue::Err:
            return std::nullopt;
    }
    return std::string();
}

std::string Worksheet::value(int row, int col) const {
    auto v = tryValue(row, col);
    if (v) return *v;
    // tryValue comes back empty for two different reasons, and kind tells them apart. The orphan
    // test precedes the general message because formula() returns an empty string for such a cell,
    // which would leave that message without a formula.
    if (kind(row, col) == CellKind::Unknown) {
        if (const std::optional<int> si = orphanSharedFormula(row, col))
            throw CellValueError("单元格 " + cellAddress(row, col) + " 属于编号为 " +
                                 std::to_string(*si) +
                                 " 的共享公式，但文件中缺少写有该公式的首格，公式和结果都无从得知，"
                                 "无法读取");
        throw CellValueError("单元格 " + cellAddress(row, col) + " 的公式 " + formula(row, col) +
                             " 没有存下结果，也无法计算，无法读取");
    }
    throw CellValueError("单元格 " + cellAddress(row, col) + " 的值是错误值，无法读取");
}

// A formula cell is classed by its result, not as a formula, and is Unknown when there is no
// result to be had. A cell whose value is an empty string is still Text.
CellKind Worksheet::kind(int row, int col) const {
    d_->load();
    if (!d_->findCell(row, col)) return CellKind::Empty;
    const std::optional<FValue> known = d_->book->cellValue(*d_, row, col);
    if (!known) return CellKind::Unknown;
    const FValue& v = *known;
    checkTextLength(*d_, row, col, v);
    switch (v.type) {
        case FValue::Blank:
            return CellKind::Empty;
        case FValue::Num:
            return CellKind::Number;
        case FValue::Str:
            return CellKind::Text;
        case FValue::Bool:
            return CellKind::Boolean;
        case FValue::Err:
            return CellKind::Error;
    }
    return CellKind::Empty;
}

std::string Worksheet::formula(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    if (!c || !c->hasFormula) return {};
    // Marks a member of a shared group without text of its own. Only for such a cell is an empty
    // text taken to mean that there is no formula.
    const bool shared = c->ex().fType == "shared" && c->formula.empty();
    try {
        const std::string text = d_->book->formulaText(*d_, row, *c);
        // A cell of a shared group whose first cell is gone has no formula to show.
        if (shared && text.empty()) return {};
        return "=" + text;
    } catch (const WorkbookError&) {
        return "=#REF!";
    }
}

// Gives the group's number when the cell depends on a shared formula whose text comes back empty.
// A cell with its own text, or one outside a shared group, gives nothing.
std::optional<int> Worksheet::orphanSharedFormula(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    if (!c || !c->hasFormula || c->ex().fType != "shared" || !c->formula.empty()) return {};
    try {
        if (!d_->book->formulaText(*d_, row, *c).empty()) return {};
    } catch (const WorkbookError&) {
        return {};  // the first cell is there; its formula only leaves the sheet here
    }
    return c->ex().fSi;
}

// typeInput decides what the text is, and the setter for that kind stores it. The setters leave
// the style alone, so the quote mark and the implied number format are handled here.
void Worksheet::setValue(int row, int col, std::string_view text) {
    d_->touch();
    if (text.empty()) {
        d_->clearValue(row, col);
        return;
    }
    // The cell is fetched before the kind is known because its style decides whether the text is
    // read at all or kept verbatim.
    CellData& probe = d_->cellAt(row, col);
    detail::Styles& st = d_->book->st();
    Typed t = typeInput(text, st.isTextFormat(probe.style), d_->book->date1904);
    // The apostrophe mark of an earlier text belongs to that text only.
    if (!t.quoted && st.xf(probe.style).attrs.count("quotePrefix"))
        probe.style = st.withAttr(probe.style, "quotePrefix", "");
    switch (t.kind) {
        case Typed::Empty:
            d_->clearValue(row, col);
            return;
        case Typed::Formula:
            setFormula(row, col, t.text);
            return;
        case Typed::Text: {
            setText(row, col, t.text);
            CellData& c = d_->cellAt(row, col);
            // The typed apostrophe is not part of the stored text; it lives on only as this style
            // attribute.
            if (t.quoted) c.style = st.withAttr(c.style, "quotePrefix", "1");
            return;
        }
        case Typed::Number: {
            setNumber(row, col, t.number);
            CellData& c = d_->cellAt(row, col);
            // The implied format is given only to a cell still in the general format: "50%" typed
            // into a cell formatted "0.00" stores 0.5 and keeps that format.
            if (!t.format.empty() && st.isGeneralFormat(c.style))
                c.style = st.withNumFmt(c.style, t.format);
            return;
        }
        case Typed::Boolean: {
            // A Boolean is written straight into the cell, so the old formula has to be detached
            // here as the other setters do for themselves. The number is 1 for TRUE and 0 for
            // FALSE.
            d_->detachFormula(row, col);
            CellData& c = d_->cellAt(row, col);
            d_->noteChange(row, col);
            c.type = CellData::Bool;
            c.num = t.number;
            c.clearText();
            return;
        }
    }
}

// Stores the text without interpreting it, so "123" or "=A1" stays text. The string goes to the
// workbook and the cell keeps only the index it gets back.
void Worksheet::setText(int row, int col, std::string_view text) {
    d_->touch();
    d_->noteChange(row, col);
    int idx = d_->book->addString(std::string(text));
    CellData& c = d_->cellAt(row, col);
    // One look-up for the cell: a sheet of a million cells is written cell by cell.
    if (c.hasFormula) d_->detachFormula(row, col);
    c.type = CellData::Sst;
    c.sst = idx;
    c.clearText();
}

void Worksheet::setNumber(int row, int col, double value) {
    d_->touch();
    d_->noteChange(row, col);
    CellData& c = d_->cellAt(row, col);
    if (c.hasFormula) d_->detachFormula(row, col);
    c.type = CellData::Num;
    // Infinity and NaN are stored as 0. Adding 0.0 turns -0.0 into 0.0 and changes no other
    // number.
    c.num = std::isfinite(value) ? value + 0.0 : 0.0;
    c.clearText();
}

// Accepts the formula with or without its leading "="; when nothing follows, the cell is cleared.
void Worksheet::setFormula(int row, int col, std::string_view formula) {
    d_->touch();
    std::string_view f = formula;
    if (!f.empty() && f.front() == '=') f.remove_prefix(1);
    if (f.empty()) {
        d_->clearValue(row, col);
        return;
    }
    d_->noteChange(row, col);
    CellData& c = d_->cellAt(row, col);
    // This must come before the new formula is set: detachFormula empties the text and the shape,
    // and it hands a shared formula to the rest of its group while the old text is still there.
    if (c.hasFormula) d_->detachFormula(row, col);
    c.hasFormula = true;
    c.ours = true;
    c.shape = d_->book->formulaShapes.read(f, row, col, &c.formula);
    // Drops the old value, which is not the result of the new formula.
    c.type = CellData::Blank;
    c.clearText();
}

namespace {

// Writes a formula of ours already read: its shape, which gives its text (the text
// placeable found it has there).
void putFormula(Worksheet::Impl& s, RowData& row, int r, int c, int shape) {
    s.noteChange(r, c);
    CellData* cell = &s.cellIn(row, c);
    if (cell->hasFormula) s.detachFormula(r, c);  // changes other cells, adds none
    cell->hasFormula = true;
    cell->ours = true;
    // No text is stored, unlike in Worksheet::setFormula, which passes the cell's text to read.
    // Code that needs the text has to get it through the shape.
    cell->formula.clear();
    cell->shape = shape;
    cell->type = CellData::Blank;
    cell->clearText();
}

}  // namespace

void Worksheet::clearValue(int row, int col) {
    d_->touch();
    d_->clearValue(row, col);
}

// The corners may come in any order: (5, 3, 2, 1) becomes rows 2 to 5 and columns 1 to 3.
Range Worksheet::range(int row1, int col1, int row2, int col2) {
    if (row1 < 1 || col1 < 1 || row2 < 1 || col2 < 1 || row1 > MaxRows || row2 > MaxRows ||
        col1 > MaxColumns || col2 > MaxColumns)
        throw WorkbookError("区域超出工作表范围");
    return Range(*this, {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                         std::max(col1, col2), false, false});
}

Range Worksheet::range(std::string_view address) {
    auto r = parseRange(address);
    if (!r) throw WorkbookError("区域地址无效：" + std::string(address));
    return Range(*this, *r);
}

// The range spans all columns and carries wholeRows, which makes merge refuse it and sends
// Range::setFormula down its cell-by-cell path.
Range Worksheet::rows(int row1, int row2) {
    if (row1 < 1 || row2 < 1 || row1 > MaxRows || row2 > MaxRows)
        throw WorkbookError("行号超出范围");
    return Range(*this, {std::min(row1, row2), 1, std::max(row1, row2), MaxColumns, true, false});
}

// The counterpart of rows; its wholeColumns mark is also what Range::setRowHeight refuses.
Range Worksheet::columns(int col1, int col2) {
    if (col1 < 1 || col2 < 1 || col1 > MaxColumns || col2 > MaxColumns)
        throw WorkbookError("列号超出范围");
    return Range(*this, {1, std::min(col1, col2), MaxRows, std::max(col1, col2), false, true});
}

// A hidden column reports 0 whatever width it has stored, and a visible one without a width of its
// own reports the sheet's default.
double Worksheet::columnWidth(int col) const {
    d_->load();
    const ColData* c = d_->cols.find(col);
    if (!c || !c->hasWidth) return c && c->hidden ? 0 : d_->defaultColWidth;
    if (c->hidden) return 0;
    return widthFromFile(c->width);
}

void Worksheet::setColumnWidth(int col, double width) {
    if (col < 1 || col > MaxColumns) throw WorkbookError("列号超出范围");
    if (width < 0 || width > 255) throw WorkbookError("列宽无效");
    d_->touch();
    ColData& c = d_->cols.at(col);
    // Width 0 hides the column. A width it already had stays stored beneath the hidden mark, and a
    // column without one gets 0. Setting a positive width shows it again.
    if (width == 0) {
        c.hidden = true;
        if (!c.hasWidth) {
            c.width = 0;
            c.hasWidth = true;
        }
    } else {
        c.hidden = false;
        c.width = widthToFile(width);
        c.hasWidth = true;
    }
    c.customWidth = true;
}

double Worksheet::rowHeight(int row) const {
    d_->load();
    auto it = d_->rows.find(row);
    if (it == d_->rows.end()) return d_->defaultRowHeight;
    if (it->second.hidden) return 0;
    // A height above 0 counts even when it is not marked as custom; otherwise the sheet's default
    // applies.
    if (it->second.customHeight || it->second.ht > 0) return it->second.ht;
    return d_->defaultRowHeight;
}

void Worksheet::setRowHeight(int row, double height) {
    if (row < 1 || row > MaxRows) throw WorkbookError("行号超出范围");
    if (height < 0 || height > 409.5) throw WorkbookError("行高无效");
    d_->touch();
    // Height 0 hides the row and, unlike setColumnWidth, also overwrites the stored height. A row
    // without an entry gets one here, though it has no cells.
    RowData& r = d_->rows[row];
    r.hidden = height == 0;
    r.ht = height;
    r.hasHt = true;
    r.customHeight = true;
}

std::vector<RangeRef> Worksheet::mergedRanges() const {
    d_->load();
    return d_->merges;
}

// Reads only the upper-left cell, whatever the size of the range.
std::string Range::value() const { return sheet_->value(ref_.row1, ref_.col1); }

// Each cell interprets the text for itself, so a formula lands unchanged in each of them;
// Range::setFormula is the one that shifts it from cell to cell.
Range& Range::setValue(std::string_view text) {
    for (int r = ref_.row1; r <= ref_.row2; ++r)
        for (int c = ref_.col1; c <= ref_.col2; ++c) sheet_->setValue(r, c, text);
    return *this;
}

// The target is left as it was when the source has no formula. Otherwise the shape is shared where
// possible, and the text is shifted and read again where not.
void Worksheet::copyFormula(int fromRow, int fromCol, int row, int col) {
    d_->touch();
    const CellData* from = d_->copySource(fromRow, fromCol);
    if (!from || !from->hasFormula) return;
    if (from->ours && from->shape >= 0) {
        // Ours share the shape: the text where it lands is written from it, not read.
        FormulaShapes& shapes = d_->book->formulaShapes;
        if (shapes.placeable(from->shape, row, col)) {
            if (row < 1 || row > MaxRows || col < 1 || col > MaxColumns) d_->cellAt(row, col);
            // The shape is passed by value: adding the target to the source's own row may move the
            // cell that from points to.
            putFormula(*d_, d_->rowAt(row), row, col, from->shape);
            return;
        }
    }
    const std::string text = formula(fromRow, fromCol).substr(1);
    // The shift is the distance between the two cells, so copying from row 2 to row 5 moves by 3
    // rows. If it throws, the exception goes on to the caller.
    setFormula(row, col, detail::shiftFormula(text, row - fromRow, col - fromCol));
}

Range& Range::setFormula(std::string_view formula) {
    // The formula is written as for the first cell and moves with each cell.
    std::string_view f = formula;
    if (!f.empty() && f.front() == '=') f.remove_prefix(1);
    Worksheet::Impl& s = sheet_->impl();
    if (!f.empty() && !ref_.wholeRows && !ref_.wholeColumns) {
        // Read once: every cell shares its shape, which gives the formula's text where
        // the cell stands, walking the rows in order (a column of a few hundred thousand
        // prices).
        s.touch();
        FormulaShapes& shapes = s.book->formulaShapes;
        const int shape = shapes.read(f, ref_.row1, ref_.col1);
        if (shapes.placeable(shape, ref_.row1, ref_.col1)) {
            auto it = s.rows.lower_bound(ref_.row1);
            for (int r = ref_.row1; r <= ref_.row2; ++r) {
                // The iterator walks along with r, and a missing row is inserted right at its
                // position, so no row needs a fresh search. Adding cells to a row does not disturb
                // the map's iterators.
                if (it == s.rows.end() || it->first != r)
                    it = s.rows.emplace_hint(it, r, RowData());
                RowData& row = it->second;
                for (int c = ref_.col1; c <= ref_.col2; ++c) {
                    shapes.placeable(shape, r, c);  // throws where a reference leaves the sheet
                    putFormula(s, row, r, c, shape);
                }
                ++it;
            }
            return *this;
        }
    }
    // Whole rows or columns, an empty formula and a shape that is not placeable in the first cell
    // are handled here. The offset is 0 for the first row, 1 for the next and so on, and likewise
    // for columns.
    for (int r = ref_.row1; r <= ref_.row2; ++r)
        for (int c = ref_.col1; c <= ref_.col2; ++c)
            sheet_->setFormula(r, c, detail::shiftFormula(f, r - ref_.row1, c - ref_.col1));
    return *this;
}

Range& Range::clearContents() {
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    // The positions are gathered first because clearValue may erase cells from the very vector
    // being walked. Only existing cells are visited, so a whole column does not cost MaxRows
    // steps.
    std::vector<std::pair<int, int>> cells;
    for (auto it = s.rows.lower_bound(ref_.row1); it != s.rows.end() && it->first <= ref_.row2;
         ++it)
        for (const CellData& c : it->second.cells)
            if (c.col >= ref_.col1 && c.col <= ref_.col2) cells.emplace_back(it->first, c.col);
    for (auto [r, c] : cells) s.clearValue(r, c);
    return *this;
}

Range& Range::merge() {
    if (ref_.wholeRows || ref_.wholeColumns) throw WorkbookError("整行或整列不能合并");
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    auto overlaps = [&](const RangeRef& m) {
        return !(m.row2 < ref_.row1 || m.row1 > ref_.row2 || m.col2 < ref_.col1 ||
                 m.col1 > ref_.col2);
    };
    // A merge that overlaps the range even in part is dropped whole, so the new one overlaps none.
    s.merges.erase(std::remove_if(s.merges.begin(), s.merges.end(), overlaps), s.merges.end());
    // A single cell makes no merge; the call then only removes a merge that covered it.
    if (ref_.row1 == ref_.row2 && ref_.col1 == ref_.col2) return *this;
    // The upper-left-most value stays, in the first cell.
    const CellData* keep = nullptr;
    int keepRow = 0;
    // Searches row by row, then by column, for the first cell with a value or a formula. Merging
    // A1:B2 with 5 in B1 and 7 in A2 keeps the 5, moves it to A1 and clears the 7.
    for (auto it = s.rows.lower_bound(ref_.row1);
         it != s.rows.end() && it->first <= ref_.row2 && !keep; ++it)
        for (const CellData& c : it->second.cells)
            if (c.col >= ref_.col1 && c.col <= ref_.col2 &&
                (c.type != CellData::Blank || c.hasFormula)) {
                keep = &c;
                keepRow = it->first;
                break;
            }
    if (keep && (keepRow != ref_.row1 || keep->col != ref_.col1)) {
        // A copy is needed: cellAt below may add the first cell to the same row and so move what
        // keep points to, and detachFormula wipes the formula at the old place.
        CellData moved = *keep;
        // The text has to be written out for the old position before it is shifted, because the
        // shape is given up below.
        if (textFromShape(moved)) moved.formula = ownFormula(s.book->formulaShapes, moved, keepRow);
        int firstStyle = s.cellAt(ref_.row1, ref_.col1).style;
        if (moved.hasFormula && !moved.formula.empty()) {
            try {
                moved.formula =
                    detail::shiftFormula(moved.formula, ref_.row1 - keepRow, ref_.col1 - moved.col);
            } catch (const WorkbookError&) {
                moved.formula = "#REF!";
            }
        }
        moved.shape = -1;  // its shape was read where it was
        // If the moved cell was the master of a shared group, its members get their own formulas
        // here, measured from the old position. The copy then leaves the group as well.
        s.detachFormula(keepRow, moved.col);
        moved.clearFormulaGroup();
        moved.col = ref_.col1;
        // The merged area keeps the look of its first cell, not that of the cell the value came
        // from.
        moved.style = firstStyle;
        s.detachFormula(ref_.row1, ref_.col1);
        s.cellAt(ref_.row1, ref_.col1) = moved;
        s.noteChange(ref_.row1, ref_.col1);
    }
    // This also clears the cell the value was moved from. Cells with a style stay behind as
    // blanks.
    for (int r = ref_.row1; r <= ref_.row2; ++r)
        for (int c = ref_.col1; c <= ref_.col2; ++c)
            if (r != ref_.row1 || c != ref_.col1) s.clearValue(r, c);
    s.merges.push_back({ref_.row1, ref_.col1, ref_.row2, ref_.col2, false, false});
    return *this;
}

// Removes each merge that overlaps the range, even in part. Values that merge cleared do not come
// back.
Range& Range::unmerge() {
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    s.merges.erase(std::remove_if(s.merges.begin(), s.merges.end(),
                                  [&](const RangeRef& m) {
                                      return !(m.row2 < ref_.row1 || m.row1 > ref_.row2 ||
                                               m.col2 < ref_.col1 || m.col1 > ref_.col2);
                                  }),
                   s.merges.end());
    return *this;
}

Range& Range::setColumnWidth(double width) {
    for (int c = ref_.col1; c <= ref_.col2; ++c) sheet_->setColumnWidth(c, width);
    return *this;
}

Range& Range::setRowHeight(double height) {
    // Each row given a height gets an entry of its own, which for whole columns would mean MaxRows
    // of them.
    if (ref_.wholeColumns) throw WorkbookError("整列不能设置行高");
    for (int r = ref_.row1; r <= ref_.row2; ++r) sheet_->setRowHeight(r, height);
    return *this;
}

}  // namespace wb
