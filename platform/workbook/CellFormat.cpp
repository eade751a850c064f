// Cell formats: fonts, alignment, wrapping, borders, fills and number formats, read from
// a cell and set over a range.
#include <functional>

#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

// A cell that is stored gives its own style number; for one that is not, defaultStyle supplies the
// number the place would have. The style record then leads to the font through fontId. The other
// getters here resolve a style the same way, so asking about an empty cell is valid and makes no
// cell.
FontInfo Worksheet::font(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    int style = c ? c->style : d_->defaultStyle(row, col);
    detail::FontData f = st.font(st.xf(style).fontId);
    FontInfo fi;
    fi.name = f.name;
    fi.size = f.size;
    fi.bold = f.bold;
    fi.italic = f.italic;
    // The underline is kept as text, and any kind of it counts: "single" and "double" both read as
    // true.
    fi.underline = !f.underline.empty();
    fi.color = detail::colorFromAttrs(f.color);
    return fi;
}

namespace {
// Text that is not listed reads as General, the same answer horizontalAlignment gives when the
// attribute is absent.
HAlign hAlignOf(const std::string& s) {
    if (s == "left") return HAlign::Left;
    if (s == "center") return HAlign::Center;
    if (s == "right") return HAlign::Right;
    if (s == "fill") return HAlign::Fill;
    if (s == "justify") return HAlign::Justify;
    if (s == "centerContinuous") return HAlign::CenterAcrossSelection;
    if (s == "distributed") return HAlign::Distributed;
    return HAlign::General;
}
// General has no word of its own. The empty text it gives still reads back as General through
// hAlignOf, so the two functions agree on every value; a new HAlign needs a line in both.
const char* hAlignText(HAlign a) {
    switch (a) {
        case HAlign::General:
            return "";
        case HAlign::Left:
            return "left";
        case HAlign::Center:
            return "center";
        case HAlign::Right:
            return "right";
        case HAlign::Fill:
            return "fill";
        case HAlign::Justify:
            return "justify";
        case HAlign::CenterAcrossSelection:
            return "centerContinuous";
        case HAlign::Distributed:
            return "distributed";
    }
    return "";
}
// Bottom is the fallback for missing or unknown text, which is why vAlignText can answer Bottom
// with an empty string.
VAlign vAlignOf(const std::string& s) {
    if (s == "center") return VAlign::Center;
    if (s == "top") return VAlign::Top;
    if (s == "justify") return VAlign::Justify;
    if (s == "distributed") return VAlign::Distributed;
    return VAlign::Bottom;
}
const char* vAlignText(VAlign a) {
    switch (a) {
        case VAlign::Bottom:
            return "";
        case VAlign::Center:
            return "center";
        case VAlign::Top:
            return "top";
        case VAlign::Justify:
            return "justify";
        case VAlign::Distributed:
            return "distributed";
    }
    return "";
}
const char* lineText(LineStyle s) {
    switch (s) {
        case LineStyle::None:
            return "";
        case LineStyle::Thin:
            return "thin";
        case LineStyle::Medium:
            return "medium";
        case LineStyle::Thick:
            return "thick";
        case LineStyle::Dashed:
            return "dashed";
        case LineStyle::Dotted:
            return "dotted";
        case LineStyle::Double:
            return "double";
        case LineStyle::Hair:
            return "hair";
    }
    return "";
}
// Reads more words than lineText writes, so several stored styles fold into one value and the
// finer kind is lost to the caller.
LineStyle lineOf(const std::string& s) {
    if (s.empty() || s == "none") return LineStyle::None;
    if (s == "thin") return LineStyle::Thin;
    if (s == "medium") return LineStyle::Medium;
    if (s == "thick") return LineStyle::Thick;
    // "ash" catches both "dash" and "Dash", so "dashed", "mediumDashed" and "slantDashDot" all
    // give Dashed. "mediumDashed" gets this far because the test for "medium" compares the whole
    // text.
    if (s.find("ash") != std::string::npos) return LineStyle::Dashed;
    if (s == "dotted") return LineStyle::Dotted;
    if (s == "double") return LineStyle::Double;
    if (s == "hair") return LineStyle::Hair;
    // An unknown but non-empty style still means that a line is there, so it reads as Thin rather
    // than None.
    return LineStyle::Thin;
}
}  // namespace

HAlign Worksheet::horizontalAlignment(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    const auto& al = d_->book->st().xf(c ? c->style : d_->defaultStyle(row, col)).alignment;
    auto it = al.find("horizontal");
    return it == al.end() ? HAlign::General : hAlignOf(it->second);
}

VAlign Worksheet::verticalAlignment(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    const auto& al = d_->book->st().xf(c ? c->style : d_->defaultStyle(row, col)).alignment;
    auto it = al.find("vertical");
    return it == al.end() ? VAlign::Bottom : vAlignOf(it->second);
}

// Both spellings of a true XML boolean are accepted, "1" and "true". Anything else, an empty value
// included, reads as not wrapped.
bool Worksheet::wrapText(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    const auto& al = d_->book->st().xf(c ? c->style : d_->defaultStyle(row, col)).alignment;
    auto it = al.find("wrapText");
    return it != al.end() && (it->second == "1" || it->second == "true");
}

std::string Worksheet::numberFormat(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    return st.numFmtCode(st.xf(c ? c->style : d_->defaultStyle(row, col)).numFmtId);
}

// Looks only at the record of the cell itself. A line stored on the touching edge of the
// neighbouring cell is not reported here.
LineStyle Worksheet::border(int row, int col, Edge edge) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    detail::BorderData b = st.border(st.xf(c ? c->style : d_->defaultStyle(row, col)).borderId);
    switch (edge) {
        case Edge::Left:
            return lineOf(b.left.style);
        case Edge::Right:
            return lineOf(b.right.style);
        case Edge::Top:
            return lineOf(b.top.style);
        case Edge::Bottom:
            return lineOf(b.bottom.style);
        // The inside edges have a meaning only for a range; a single cell has none, so they answer
        // None.
        default:
            return LineStyle::None;
    }
}

std::optional<Rgb> Worksheet::fillColor(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    return st.fillColor(st.xf(c ? c->style : d_->defaultStyle(row, col)).fillId);
}

namespace {

// Applies change to the style of every cell of the range (and to the row or column
// format of whole rows and columns).
void applyStyle(Worksheet& ws, const RangeRef& r,
                const std::function<int(int style, int row, int col)>& change,
                bool byPlace = false) {
    Worksheet::Impl& s = ws.impl();
    s.touch();
    // Most cells share their style: where the change does not depend on the cell's place,
    // the last answer is reused instead of asking the style table again (whole columns of
    // a sheet of many thousand rows are formatted at once).
    int lastIn = -1, lastOut = 0;
    // Remembers one answer only, with -1 standing for none yet, so it relies on no style having
    // that number. For cells with styles 3, 3, 3, 5 change runs twice; for 3, 5, 3, 5 it runs four
    // times.
    auto changed = [&](int style, int row, int col) {
        if (byPlace) return change(style, row, col);
        if (style != lastIn) {
            lastIn = style;
            lastOut = change(style, row, col);
        }
        return lastOut;
    };
    // Whole columns and whole rows return early: they restyle the formats and the cells already
    // stored, and make no cells. Only a bounded range goes on to fill in its missing cells.
    if (r.wholeColumns) {
        // Columns that share a format share the changed one (the change of a column's
        // own format does not depend on which column it is).
        s.cols.update(r.col1, r.col2, [&](ColData& cd) {
            // Row 0 tells change that this is a column format and not a cell; setBorder depends on
            // that mark. A column without a format of its own starts from style 0.
            cd.style = change(cd.hasStyle ? cd.style : 0, 0, r.col1);
            cd.hasStyle = true;
        });
        for (auto& [rn, row] : s.rows) {
            if (row.customFormat) row.style = changed(row.style, rn, 0);
            for (CellData& c : row.cells)
                if (c.col >= r.col1 && c.col <= r.col2) c.style = changed(c.style, rn, c.col);
        }
        return;
    }
    if (r.wholeRows) {
        for (int rn = r.row1; rn <= r.row2; ++rn) {
            // Unlike whole columns, this makes a record for each row in the range, since the row
            // format is stored in it: rows 2 to 4 leave three records even if the sheet was empty.
            RowData& row = s.rows[rn];
            // Column 0 marks a row format, as row 0 marks a column format above.
            row.style = changed(row.customFormat ? row.style : 0, rn, 0);
            row.customFormat = true;
            for (CellData& c : row.cells) c.style = changed(c.style, rn, c.col);
        }
        return;
    }
    // Either corner may be the one out of bounds, so both are tried: with row1 at 1 and row2 at
    // MaxRows + 1, the first call passes and the second refuses.
    if (r.row1 < 1 || r.row2 > MaxRows || r.col1 < 1 || r.col2 > MaxColumns) {
        s.cellAt(r.row1, r.col1);  // refuses the range as a cell of it would be refused
        s.cellAt(r.row2, r.col2);
    }
    // A range's cells share a few styles (a table's columns have one each): where the
    // change does not depend on the cell's place, each style's answer is asked of the
    // style table once. The cells of a row are walked in column order, made where missing
    // in their place, so a table formatted before it is written does not search and grow
    // each row cell by cell.
    std::vector<std::pair<int, int>> answers;
    // Keeps every answer, not just the last, because walking a table row by row changes style at
    // each column. Five columns with a style each cost five calls of change, however many rows
    // follow. The list is searched from the start, which suits a handful of styles.
    auto answer = [&](int style, int rn, int c) {
        if (byPlace) return change(style, rn, c);
        for (const auto& [in, out] : answers)
            if (in == style) return out;
        const int out = change(style, rn, c);
        answers.emplace_back(style, out);
        return out;
    };
    // Both ends count, so columns 2 to 4 give 3. The range must have col1 no greater than col2, as
    // the result is unsigned.
    const size_t width = size_t(r.col2 - r.col1 + 1);
    // The columns' own formats, which the cells made here start from, asked once.
    std::vector<int> columnStyles(width);
    for (int c = r.col1; c <= r.col2; ++c) columnStyles[size_t(c - r.col1)] = s.columnStyle(c);
    // The rows are walked in order beside the sheet's, not looked up one by one.
    auto next = s.rows.lower_bound(r.row1);
    for (int rn = r.row1; rn <= r.row2; ++rn) {
        // Here next is the first stored row at or after rn. With rows 2 and 5 stored and a range
        // of rows 1 to 3, row 1 is inserted before 2, row 2 is found, and row 3 is inserted before
        // 5. Stepping past the row just used keeps this true for the next turn.
        if (next == s.rows.end() || next->first != rn)
            next = s.rows.emplace_hint(next, rn, RowData());
        RowData& row = next->second;
        ++next;
        // The binary search needs the cells of a row sorted by column; the inserts below keep that
        // order.
        auto at = std::lower_bound(row.cells.begin(), row.cells.end(), r.col1,
                                   [](const CellData& x, int v) { return x.col < v; });
        size_t pos = size_t(at - row.cells.begin());
        // Room for the worst case, in which every column of the range is missing, so the inserts
        // below never reallocate.
        if (row.cells.capacity() < row.cells.size() + width)
            row.cells.reserve(row.cells.size() + width);
        for (int c = r.col1; c <= r.col2; ++c, ++pos) {
            // pos is always the place where column c is or belongs. With cells in columns 2 and 5
            // and a range of 3 to 5, pos starts at 1: columns 3 and 4 are inserted at 1 and 2, and
            // column 5 is then met at 3.
            if (pos == row.cells.size() || row.cells[pos].col != c) {
                CellData cd;
                cd.col = c;
                // A new cell starts from the format already in force at its place, the row's
                // before the column's, so the change adds to that look instead of replacing it.
                cd.style = row.customFormat ? row.style : columnStyles[size_t(c - r.col1)];
                row.cells.insert(row.cells.begin() + std::ptrdiff_t(pos), std::move(cd));
            }
            // Taken after the insert, which shifts the cells behind it and would leave an earlier
            // reference on the wrong one.
            CellData& cell = row.cells[pos];
            cell.style = answer(cell.style, rn, c);
        }
    }
}

detail::Styles& stylesOf(Worksheet& ws) { return ws.workbook().impl().st(); }

}  // namespace

// The text handed to withFont spells out the change that the function beside it makes, as in the
// other font setters; keep the two in step when editing either.
Range& Range::setFontName(std::string_view name) {
    std::string n(name);
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, "name=" + n, [&](detail::FontData& f) {
            f.name = n;
            f.other.clear();  // family, charset and scheme belong to the old face
        });
    });
    return *this;
}

Range& Range::setFontSize(double points) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, "size=" + detail::numberText(points),
                           [&](detail::FontData& f) { f.size = points; });
    });
    return *this;
}

// Turning it off is a change of its own, not an undo: every font in the range ends up not bold.
// Returning the range lets calls be chained, each one a further pass that starts from the styles
// the last one left.
Range& Range::setBold(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, on ? "b=1" : "b=0", [&](detail::FontData& f) { f.bold = on; });
    });
    return *this;
}

Range& Range::setItalic(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, on ? "i=1" : "i=0", [&](detail::FontData& f) { f.italic = on; });
    });
    return *this;
}

Range& Range::setUnderline(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        // Turning underline on writes "single" whatever was there, so a double underline becomes a
        // single one.
        return st.withFont(x, on ? "u=1" : "u=0",
                           [&](detail::FontData& f) { f.underline = on ? "single" : ""; });
    });
    return *this;
}

Range& Range::setFontColor(Rgb color) {
    detail::Styles& st = stylesOf(*sheet_);
    std::string attr = detail::rgbAttr(color);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, "color=" + attr, [&](detail::FontData& f) { f.color = attr; });
    });
    return *this;
}

Range& Range::setHorizontalAlignment(HAlign a) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_,
               [&](int x, int, int) { return st.withAlignment(x, "horizontal", hAlignText(a)); });
    return *this;
}

Range& Range::setVerticalAlignment(VAlign a) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_,
               [&](int x, int, int) { return st.withAlignment(x, "vertical", vAlignText(a)); });
    return *this;
}

// Off is passed as empty text, which wrapText does not take for true.
Range& Range::setWrapText(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_,
               [&](int x, int, int) { return st.withAlignment(x, "wrapText", on ? "1" : ""); });
    return *this;
}

// Sets all four edges of every cell, so the lines between the cells are drawn as well as the
// outline. Each edge also loses its colour. None becomes empty text, which lineOf reads back as
// None.
Range& Range::setBorders(LineStyle style) {
    detail::Styles& st = stylesOf(*sheet_);
    std::string s = lineText(style);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withBorder(x, "all=" + s, [&](detail::BorderData& b) {
            for (detail::BorderEdge* e : {&b.left, &b.right, &b.top, &b.bottom}) {
                e->style = s;
                e->color.clear();
            }
        });
    });
    return *this;
}

// An outer edge touches only the cells along that side of the range. The answer depends on the
// place as well as the style, hence the final true to applyStyle: a remembered answer would carry
// the edge to other cells with the same style.
Range& Range::setBorder(Edge edge, LineStyle style) {
    detail::Styles& st = stylesOf(*sheet_);
    std::string s = lineText(style);
    RangeRef r = ref_;
    applyStyle(
        *sheet_, ref_,
        [&](int x, int row, int col) {
            bool left = false, right = false, top = false, bottom = false;
            switch (edge) {
                case Edge::Left:
                    left = col == r.col1;
                    break;
                case Edge::Right:
                    right = col == r.col2;
                    break;
                case Edge::Top:
                    top = row == r.row1;
                    break;
                case Edge::Bottom:
                    bottom = row == r.row2;
                    break;
                // Each inner line is stored on both cells that share it. For columns 2 to 4,
                // column 2 gets a right edge, column 3 both and column 4 a left edge; a range one
                // column wide gets nothing.
                case Edge::InsideVertical:
                    left = col > r.col1;
                    right = col < r.col2;
                    break;
                case Edge::InsideHorizontal:
                    top = row > r.row1;
                    bottom = row < r.row2;
                    break;
            }
            // Column formats arrive with row 0 and always with col1, so without this a left edge
            // on whole columns would match for every column in the range.
            if (row == 0 || col == 0) left = right = top = bottom = false;  // row/column formats
            // A cell with no edge to draw keeps its style number, and the style table is not
            // asked.
            if (!left && !right && !top && !bottom) return x;
            // Names the edges and the line together: a middle column of a thin InsideVertical
            // gives "LR=thin".
            std::string key = std::string(left ? "L" : "") + (right ? "R" : "") + (top ? "T" : "") +
                              (bottom ? "B" : "") + "=" + s;
            return st.withBorder(x, key, [&](detail::BorderData& b) {
                // Replaces style and colour together, while edges not chosen keep what they had.
                if (left) b.left = {s, {}};
                if (right) b.right = {s, {}};
                if (top) b.top = {s, {}};
                if (bottom) b.bottom = {s, {}};
            });
        },
        true);
    return *this;
}

Range& Range::setFillColor(Rgb color) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) { return st.withFill(x, color); });
    return *this;
}

Range& Range::clearFill() {
    detail::Styles& st = stylesOf(*sheet_);
    // No colour at all is passed, which is different from filling with white.
    applyStyle(*sheet_, ref_, [&](int x, int, int) { return st.withFill(x, std::nullopt); });
    return *this;
}

Range& Range::setNumberFormat(std::string_view code) {
    detail::Styles& st = stylesOf(*sheet_);
    // The view is used only while applyStyle runs, so the caller's text need not outlive this
    // call.
    applyStyle(*sheet_, ref_, [&](int x, int, int) { return st.withNumFmt(x, code); });
    return *this;
}

}  // namespace wb
