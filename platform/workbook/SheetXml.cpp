// A worksheet part read into rows, cells, columns, merges and page breaks, and written
// back: the cells as text, everything else of the part through its document.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

namespace {

// Turns a worksheet part into rows, column runs, merges and page breaks, and turns those back into
// the part's text. read() takes these pieces out of the parsed document and leaves the rest there,
// so write() can put them back around whatever else the part holds. load() guards read() and keeps
// its error, touch() loads before marking the sheet changed, and write() works from what is
// already loaded. scanExtent() stands apart: it walks the raw text with TagScanner and builds no
// document. Cells never become document nodes on the way out; writeRows() makes their text, which
// replaces a placeholder in the printed document.
const char* const Placeholder = "KORVEL-SHEETDATA-PLACEHOLDER";

// A row number as the file writes it: digits only, within the sheet; 0 otherwise.
int rowNumber(const char* text) {
    long n = 0;
    if (!*text) return 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        n = n * 10 + (*p - '0');
        // The limit is tested after each digit, so a long run of digits stops here before n can
        // overflow. Leading zeros are accepted, "007" giving 7, while "12a" and "0" both come out
        // as 0, which the callers take as no valid row.
        if (n > MaxRows) return 0;
    }
    return static_cast<int>(n);
}

}  // namespace

namespace detail {

// Runs are keyed by their first column and do not overlap, so the run starting last at or before
// col is the one that can hold it. With runs 2..4 and 8..9, column 6 leads to the run at 2, whose
// hi of 4 is too small, and the result is null.
const ColData* ColMap::find(int col) const {
    auto it = runs_.upper_bound(col);
    if (it == runs_.begin()) return nullptr;
    --it;
    return col <= it->second.hi ? &it->second.data : nullptr;
}

// Makes a run boundary fall at `at`, so that callers can then change whole runs. A run 2..10 split
// at 5 becomes 2..4 and 5..10 with equal data; where `at` already starts a run or lies in a gap,
// nothing changes.
void ColMap::split(int at) {
    auto it = runs_.upper_bound(at);
    if (it == runs_.begin()) return;
    --it;
    if (it->first == at || it->second.hi < at) return;
    // The tail copies the old end before the next line shortens the run; the other way round the
    // tail would end before it starts.
    Run tail{it->second.hi, it->second.data};
    it->second.hi = at - 1;
    runs_.emplace(at, std::move(tail));
}

// Cuts the column out as a run of its own, so a change through the returned reference touches no
// neighbour. A column in a gap gets a fresh run. The reference points into the map and stays good
// until that run is erased, as assign() does over its range.
ColData& ColMap::at(int col) {
    split(col);
    split(col + 1);
    auto it = runs_.find(col);
    if (it == runs_.end()) it = runs_.emplace(col, Run{col, ColData{}}).first;
    return it->second.data;
}

void ColMap::assign(int lo, int hi, const ColData& d) {
    split(lo);
    split(hi + 1);
    // After the two splits a run that starts within lo..hi also ends within it, so erasing by
    // first column removes nothing outside the range.
    runs_.erase(runs_.lower_bound(lo), runs_.upper_bound(hi));
    runs_.emplace(lo, Run{hi, d});
}

// Applies change to the data of lo..hi while keeping what each run already has, unlike assign().
// The call is made once per run, not per column, and gaps are first filled with default data so
// that they are changed too.
void ColMap::update(int lo, int hi, const std::function<void(ColData&)>& change) {
    split(lo);
    split(hi + 1);
    int next = lo;  // the first column not yet visited
    for (auto it = runs_.lower_bound(lo); next <= hi;) {
        if (it == runs_.end() || it->first > hi || it->first > next) {
            // The gap ends at hi or just before the next run. With one run 3..4, updating 1..6
            // makes 1..2, visits 3..4, then makes 5..6.
            int gapEnd = it == runs_.end() || it->first > hi ? hi : it->first - 1;
            it = runs_.emplace_hint(it, next, Run{gapEnd, ColData{}});
        }
        // The iterator stands on the run just visited or just inserted, so stepping on from an
        // inserted gap comes back to the run that followed it.
        change(it->second.data);
        next = it->second.hi + 1;
        ++it;
    }
}

// Hands out runs joined where they touch and hold equal data, undoing for the caller the cuts
// split() leaves behind. Runs 1..2 and 3..5 with the same data arrive as 1..5; a gap or any
// difference ends the joined run. The stored runs stay as they are.
void ColMap::forEachRun(const std::function<void(int, int, const ColData&)>& fn) const {
    for (auto it = runs_.begin(); it != runs_.end();) {
        int lo = it->first, hi = it->second.hi;
        const ColData& d = it->second.data;
        auto jt = std::next(it);
        while (jt != runs_.end() && jt->first == hi + 1 && jt->second.data == d) {
            hi = jt->second.hi;
            ++jt;
        }
        fn(lo, hi, d);
        it = jt;
    }
}

}  // namespace detail

void Worksheet::Impl::load() {
    // A sheet that could not be read stays refused, rather than read in part.
    if (!loadError.empty()) throw WorkbookError(loadError);
    // This test has to follow the one for loadError: loaded is also true after a failed read, and
    // asked first it would let the second call return as though the sheet had been read and were
    // empty.
    if (loaded) return;
    // Set ahead of read(), so a load() reached while reading returns at once instead of starting
    // again.
    loaded = true;
    try {
        guarded(part, [&] { read(); });
    } catch (const WorkbookError& e) {
        loadError = e.what();
        rows.clear();
        merges.clear();
        breaks.clear();
        throw;
    }
}

namespace {

// The elements of a sheet's text, start and end tags with their depth, read without making
// a document of them: enough to find where its cells stand. Text, comments, processing
// instructions and character data are passed over; false where the text is no XML it knows.
class TagScanner {
public:
    // Only a view is kept, and the name and attrs of a Tag are views into the same text, so the
    // text has to outlive both the scanner and the tags it filled in.
    explicit TagScanner(std::string_view text) : s_(text) {}
    struct Tag {
        std::string_view name;   // local name
        std::string_view attrs;  // the text between the name and the tag's end
        bool end = false;        // </name>
        bool empty = false;      // <name/>
        int depth = 0;           // of the element: the root is 0
    };
    // The next tag; false at the end of the text or where it cannot be read.
    bool next(Tag& tag) {
        for (;;) {
            const size_t lt = s_.find('<', at_);
            if (lt == std::string_view::npos) return false;
            at_ = lt + 1;
            // The longer openings are tried before the bare "!". A comment matched by that last
            // case would end at its first '>', and tags written inside the comment would then be
            // read as elements.
            if (rest().starts_with("!--")) {
                if (!skipPast("-->")) return false;
            } else if (rest().starts_with("![CDATA[")) {
                if (!skipPast("]]>")) return false;
            } else if (rest().starts_with("?")) {
                if (!skipPast("?>")) return false;
            } else if (rest().starts_with("!")) {
                if (!skipPast(">")) return false;  // a declaration, without inner markup
            } else {
                return tagAt(tag);
            }
        }
    }

private:
    std::string_view rest() const { return s_.substr(at_); }
    // Moves behind the next occurrence of `end`. When there is none the position stays put, and
    // next() gives up, since an unclosed comment or section leaves nothing reliable after it.
    bool skipPast(std::string_view end) {
        const size_t e = s_.find(end, at_);
        if (e == std::string_view::npos) return false;
        at_ = e + end.size();
        return true;
    }
    // Reads one tag, with at_ just behind its '<', and leaves at_ behind its '>'. A prefix is cut
    // from the name, so "x:row" and "row" are the same to callers.
    bool tagAt(Tag& tag) {
        tag.end = at_ < s_.size() && s_[at_] == '/';
        if (tag.end) ++at_;
        const size_t nameStart = at_;
        while (at_ < s_.size() && !std::strchr(" \t\r\n/>", s_[at_])) ++at_;
        std::string_view name = s_.substr(nameStart, at_ - nameStart);
        if (name.empty()) return false;
        if (const size_t colon = name.find(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        tag.name = name;
        // The attributes run to the first '>' outside a quoted value.
        const size_t attrStart = at_;
        // A '>' may stand unescaped in an attribute value, so the tag's end counts only outside
        // quotes. In a="x>y" the first '>' is passed over, because quote still holds the opening
        // mark.
        char quote = 0;
        for (; at_ < s_.size(); ++at_) {
            const char c = s_[at_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (at_ >= s_.size()) return false;
        // For "<c/>" the name stops at the slash, so the slash falls in the attribute span; it
        // marks the element empty and is then cut from attrs. Inside a quoted value a slash does
        // not count, as the character before '>' is then the closing quote.
        tag.empty = !tag.end && at_ > attrStart && s_[at_ - 1] == '/';
        tag.attrs = s_.substr(attrStart, at_ - attrStart - (tag.empty ? 1 : 0));
        ++at_;
        if (tag.end) {
            // An end tag takes the depth after stepping down and a start tag the depth before
            // stepping up, so both ends of an element carry the same number. In <a><b/></a> the
            // depths are 0, 1 and 0. Falling below 0 means an end tag without a start.
            if (--depth_ < 0) return false;
            tag.depth = depth_;
        } else {
            tag.depth = depth_;
            if (!tag.empty) ++depth_;
        }
        return true;
    }
    std::string_view s_;
    size_t at_ = 0;
    int depth_ = 0;
};

// The value of the attribute `name` among a tag's attributes; false where it has none or
// it holds a reference to an entity (no address does).
bool attributeValue(std::string_view attrs, std::string_view name, std::string_view& value) {
    size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && std::strchr(" \t\r\n", attrs[i])) ++i;
        const size_t nameStart = i;
        while (i < attrs.size() && !std::strchr(" \t\r\n=", attrs[i])) ++i;
        const std::string_view n = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && attrs[i] != '"' && attrs[i] != '\'') ++i;
        if (i >= attrs.size()) return false;
        const char quote = attrs[i++];
        const size_t end = attrs.find(quote, i);
        if (end == std::string_view::npos) return false;
        // The name is compared with its prefix, so "x:r" does not pass for "r".
        if (n == name) {
            value = attrs.substr(i, end - i);
            return value.find('&') == std::string_view::npos;
        }
        i = end + 1;
    }
    return false;
}

}  // namespace

// Finds how far the cells reach, but only for a sheet that tooLarge turns down. The largest row
// and column so far are put to it after each cell. Nothing is returned when the limit is never
// passed, or when the text has something this scan does not take, such as a bad address, before it
// has an answer.
std::optional<UsedExtent> Worksheet::Impl::scanExtent(
    const std::function<bool(int, int)>& tooLarge) const {
    // Read as read() reads the part: every element child of the first sheetData of a
    // worksheet is a row, every element child of a row a cell.
    TagScanner scan(book->pkg.get(part));
    TagScanner::Tag tag;
    // The first tag of a part is its root, as the scanner passes over the prolog. Another root,
    // such as a chart sheet's, ends the scan here.
    if (!scan.next(tag) || tag.end || tag.name != "worksheet" || tag.empty) return std::nullopt;
    int dataDepth = -1;
    while (scan.next(tag)) {
        if (tag.depth == 1 && !tag.end && tag.name == "sheetData") {
            if (tag.empty) return std::nullopt;
            dataDepth = 1;
            break;
        }
    }
    if (dataDepth < 0) return std::nullopt;
    UsedExtent e;
    e.rows = e.cols = 0;
    bool beyond = false;
    int rowNo = 0, lastRow = 0, lastCol = 0;
    while (scan.next(tag)) {
        if (tag.end) {
            if (tag.depth == dataDepth) break;  // </sheetData>
            continue;
        }
        // With sheetData at depth 1, its rows stand at 2 and their cells at 3. Whatever lies
        // deeper, such as a formula or a value, is skipped by the depth test further down.
        if (tag.depth == dataDepth + 1) {
            std::string_view r;
            if (attributeValue(tag.attrs, "r", r)) {
                const std::string digits(r);
                rowNo = rowNumber(digits.c_str());
                if (rowNo < 1) return std::nullopt;
            } else {
                // A row without a number follows the one before it: after row 3 it is row 4. Cells
                // do the same within their row, which is why lastCol goes back to 0 at each new
                // row.
                rowNo = lastRow + 1;
                if (rowNo > MaxRows) return std::nullopt;
            }
            lastRow = rowNo;
            lastCol = 0;
            continue;
        }
        if (tag.depth != dataDepth + 2) continue;
        int col = lastCol + 1;
        std::string_view r;
        if (attributeValue(tag.attrs, "r", r)) {
            const std::optional<RangeRef> ref =
                r.find(':') == std::string_view::npos ? parseRange(r) : std::nullopt;
            if (!ref || ref->wholeRows || ref->wholeColumns) return std::nullopt;
            col = ref->col1;
        }
        if (col > MaxColumns) return std::nullopt;
        lastCol = col;
        // The cell that went past the limit was counted on the previous pass. One more cell is
        // enough to know that the extent found is not final, so the rest of the sheet is not
        // scanned.
        if (beyond) {
            e.whole = false;  // a cell more: the range may grow yet
            break;
        }
        // lastRowCell is the leftmost cell met in the lowest row, and lastColumnCell below is the
        // topmost cell met in the rightmost column. The second branches matter when cells are out
        // of order: D5 followed by A5 keeps row 5 but moves lastRowCell from column 4 to 1.
        if (rowNo > e.rows) {
            e.rows = rowNo;
            e.lastRowCell = {rowNo, col};
        } else if (rowNo == e.rows && col < e.lastRowCell.col) {
            e.lastRowCell.col = col;
        }
        if (col > e.cols) {
            e.cols = col;
            e.lastColumnCell = {rowNo, col};
        } else if (col == e.cols && rowNo < e.lastColumnCell.row) {
            e.lastColumnCell.row = rowNo;
        }
        beyond = tooLarge(e.rows, e.cols);
    }
    if (!beyond) return std::nullopt;
    return e;
}

// Fills the sheet's fields from the part and throws on a row number, cell address or formula it
// cannot take; load() then drops the rows, merges and breaks gathered so far.
void Worksheet::Impl::read() {
    detail::loadXml(doc, book->pkg.get(part), part);
    pugi::xml_node r = root();
    // A part with another root is kept whole in doc and none of it is read into fields. touch()
    // relies on this flag to refuse writing to it.
    if (detail::localName(r.name()) != "worksheet") {
        isChart = true;
        return;
    }
    if (pugi::xml_node fp = detail::child(r, "sheetFormatPr")) {
        if (fp.attribute("defaultRowHeight"))
            defaultRowHeight = fp.attribute("defaultRowHeight").as_double(13.5);
        // An explicit default width wins over baseColWidth and is converted from the file's
        // measure. A baseColWidth of 8 gives 8.38 and is taken without that conversion.
        if (fp.attribute("defaultColWidth"))
            defaultColWidth = widthFromFile(fp.attribute("defaultColWidth").as_double());
        else if (fp.attribute("baseColWidth"))
            defaultColWidth = fp.attribute("baseColWidth").as_double(8) + 0.38;
    }
    if (pugi::xml_node colsNode = detail::child(r, "cols")) {
        for (pugi::xml_node c = colsNode.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            ColData cd;
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                std::string_view n = a.name();
                if (n == "min" || n == "max") continue;
                if (n == "width") {
                    cd.width = a.as_double();
                    cd.hasWidth = true;
                } else if (n == "customWidth") {
                    cd.customWidth = a.as_bool();
                } else if (n == "hidden") {
                    cd.hidden = a.as_bool();
                } else if (n == "style") {
                    cd.style = a.as_int();
                    cd.hasStyle = true;
                } else {
                    // An attribute not handled above is kept as ready text, which write() parses
                    // back into attributes. The value has to be escaped again because pugixml has
                    // already resolved its entities; a bare quote in it would break that later
                    // parse.
                    cd.other +=
                        std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
                }
            }
            // Without a max the element covers one column, so min="5" alone gives 5..5. Ends
            // outside the sheet are pulled in, and a range left with lo above hi is dropped, as
            // assign() cannot take it. Where elements overlap, the later one wins.
            int lo = std::max(1, c.attribute("min").as_int(1));
            int hi = std::min(MaxColumns, c.attribute("max").as_int(lo));
            if (lo <= hi) cols.assign(lo, hi, cd);
        }
        r.remove_child(colsNode);
    }
    pugi::xml_node data = detail::child(r, "sheetData");
    if (!data) data = ensure("sheetData");
    int lastRow = 0;
    for (pugi::xml_node rn = data.first_child(); rn; rn = rn.next_sibling()) {
        if (rn.type() != pugi::node_element) continue;
        // A missing r is counted on from the last row, but an r that is there and not a plain
        // number in range gives 0 and refuses the sheet. scanExtent() numbers rows in the same
        // way.
        int rowNo = rn.attribute("r") ? rowNumber(rn.attribute("r").value()) : lastRow + 1;
        if (rowNo < 1 || rowNo > MaxRows)
            throw WorkbookError("工作表中的行号无效（" + std::string(rn.attribute("r").value()) +
                                "）：" + part);
        lastRow = rowNo;
        // If a row number appears twice, the second element goes on filling the same row: its
        // cells join those already there.
        RowData& row = rows[rowNo];
        for (pugi::xml_attribute a = rn.first_attribute(); a; a = a.next_attribute()) {
            std::string_view n = a.name();
            if (n == "r") continue;
            if (n == "spans") {
                // The span itself is not kept, since added or removed cells would make it false.
                // writeRows() works it out again from the first and last cell.
                row.hasSpans = true;
            } else if (n == "ht") {
                row.ht = a.as_double();
                row.hasHt = true;
            } else if (n == "customHeight") {
                row.customHeight = a.as_bool();
            } else if (n == "hidden") {
                row.hidden = a.as_bool();
            } else if (n == "s") {
                row.style = a.as_int();
                row.hasStyle = true;
            } else if (n == "customFormat") {
                row.customFormat = a.as_bool();
            } else {
                row.otherAttrs +=
                    std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
            }
        }
        int lastCol = 0;
        for (pugi::xml_node cn = rn.first_child(); cn; cn = cn.next_sibling()) {
            if (cn.type() != pugi::node_element) continue;
            CellData cd;
            // A cell without r stands one to the right of the previous cell, so after C comes D;
            // the first in its row starts at column 1.
            int cr = rowNo, cc = lastCol + 1;
            std::string t;
            for (pugi::xml_attribute a = cn.first_attribute(); a; a = a.next_attribute()) {
                std::string_view n = a.name();
                if (n == "r") {
                    auto ref = std::strchr(a.value(), ':') ? std::nullopt : parseRange(a.value());
                    if (!ref || ref->wholeRows || ref->wholeColumns)
                        throw WorkbookError("工作表中的单元格地址无效（" + std::string(a.value()) +
                                            "）：" + part);
                    cr = ref->row1;
                    cc = ref->col1;
                } else if (n == "s") {
                    cd.style = a.as_int();
                } else if (n == "t") {
                    t = a.value();
                } else {
                    cd.x().extraAttrs +=
                        std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
                }
            }
            (void)cr;
            if (cc > MaxColumns)
                throw WorkbookError("工作表中的单元格超出范围（第 " + std::to_string(rowNo) +
                                    " 行）：" + part);
            cd.col = cc;
            lastCol = cc;
            std::string v;
            bool hasV = false;
            for (pugi::xml_node k = cn.first_child(); k; k = k.next_sibling()) {
                if (k.type() != pugi::node_element) continue;
                std::string_view ln = detail::localName(k.name());
                if (ln == "v") {
                    v = k.child_value();
                    hasV = true;
                } else if (ln == "f") {
                    cd.hasFormula = true;
                    cd.formula = k.child_value();
                    for (pugi::xml_attribute a = k.first_attribute(); a; a = a.next_attribute()) {
                        std::string_view n = a.name();
                        if (n == "t")
                            cd.x().fType = a.value();
                        else if (n == "ref")
                            cd.x().fRef = a.value();
                        else if (n == "si")
                            cd.x().fSi = a.as_int();
                        else
                            cd.x().fOther += std::string(" ") + a.name() + "=\"" +
                                             detail::escapeAttr(a.value()) + "\"";
                    }
                    // The cell that carries both the shared index and the range is the one that
                    // defines the shared formula, so its position is kept under that index. Cells
                    // that name the index without a range do not replace it.
                    if (cd.ex().fType == "shared" && !cd.ex().fRef.empty() && cd.ex().fSi >= 0)
                        sharedMasters[cd.ex().fSi] = {rowNo, cc};
                    // A spreadsheet takes no longer formula; what one holds beyond it is no
                    // formula a user wrote, and reading it is left to no one.
                    if (cd.formula.size() > size_t(MaxFormulaLength)) {
                        // This count is made only for texts whose byte size is already past the
                        // limit, but it is the count, not the byte size, that decides and that the
                        // message reports.
                        const size_t n = spreadsheetLength(cd.formula);
                        if (n > size_t(MaxFormulaLength))
                            throw WorkbookError(
                                "工作表 " + std::string(sheetNode.attribute("name").value()) +
                                " 的单元格 " + cellAddress(rowNo, cc) + " 中的公式长达 " +
                                std::to_string(n) + " 个字符，超过了电子表格所允许的 " +
                                std::to_string(MaxFormulaLength) + " 个字符，无法读取！");
                    }
                } else if (ln == "is") {
                    // Joins the plain text of an inline string from its own <t> and from the <t>
                    // of each <r> run; other children add nothing to it.
                    std::string text;
                    bool rich = false;
                    for (pugi::xml_node c = k.first_child(); c; c = c.next_sibling()) {
                        std::string_view l2 = detail::localName(c.name());
                        if (l2 == "t")
                            text += c.child_value();
                        else if (l2 == "r") {
                            rich = true;
                            text += detail::child(c, "t").child_value();
                        }
                    }
                    cd.x().text = detail::decodeEscapedChars(text);
                    // Runs carry formatting that the joined text loses, so the whole element is
                    // kept as well and written back in its place.
                    if (rich) cd.x().inlineRaw = detail::nodeXml(k);
                    cd.type = CellData::Inline;
                } else {
                    cd.x().extraChildren += detail::nodeXml(k);
                }
            }
            // The type is settled after the children because most of these types need a <v> to
            // count. A cell with t="s" and no value gets no string index.
            if (t == "s") {
                if (hasV) {
                    cd.type = CellData::Sst;
                    cd.sst = std::atoi(v.c_str());
                }
            } else if (t == "str" || t == "d") {
                if (hasV) {
                    cd.type = CellData::Str;
                    cd.x().text = detail::decodeEscapedChars(v);
                }
            } else if (t == "b") {
                if (hasV) {
                    cd.type = CellData::Bool;
                    cd.num = std::atoi(v.c_str()) != 0;
                }
            } else if (t == "e") {
                if (hasV) {
                    cd.type = CellData::Err;
                    cd.x().text = v;
                }
            } else if (t == "inlineStr") {
                cd.type = CellData::Inline;
            } else if (hasV) {
                // Reached by t="n", by a missing t and by any type not listed above. The cell
                // becomes a number only if parseNumber() accepts the whole case; otherwise its
                // type is left alone.
                double d;
                if (detail::parseNumber(v, d)) {
                    cd.type = CellData::Num;
                    cd.num = d;
                }
            }
            // Cells stay sorted by column with one per column, whatever order the file has them
            // in. The spans and the dimension both read the first and last cell as the row's ends
            // and depend on this. A repeated address replaces the earlier cell.
            auto it = std::lower_bound(row.cells.begin(), row.cells.end(), cc,
                                       [](const CellData& x, int val) { return x.col < val; });
            if (it != row.cells.end() && it->col == cc)
                *it = std::move(cd);
            else
                row.cells.insert(it, std::move(cd));
        }
    }
    while (data.first_child()) data.remove_child(data.first_child());
    if (pugi::xml_node mc = detail::child(r, "mergeCells")) {
        // A reference parseRange() cannot read is left out here, whereas a bad cell address
        // refuses the whole sheet.
        for (pugi::xml_node m = mc.first_child(); m; m = m.next_sibling())
            if (m.type() == pugi::node_element)
                if (auto ref = parseRange(m.attribute("ref").value())) merges.push_back(*ref);
        r.remove_child(mc);
    }
    if (pugi::xml_node rb = detail::child(r, "rowBreaks")) {
        for (pugi::xml_node b = rb.first_child(); b; b = b.next_sibling()) {
            if (b.type() != pugi::node_element) continue;
            // The remaining attributes are kept as text so that a break goes back with the
            // settings it came with. The id is left out of them, being the key in breaks, which
            // may change.
            std::string other;
            for (pugi::xml_attribute a = b.first_attribute(); a; a = a.next_attribute())
                if (std::strcmp(a.name(), "id") != 0)
                    other +=
                        std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
            int id = b.attribute("id").as_int();
            if (id >= 1 && id < MaxRows) breaks[id] = other;  // others break nothing
        }
        r.remove_child(rb);
    }
}

// To be called before cells are changed. Loading first matters: marked dirty unread, the sheet
// could be written from empty fields. Both refusals throw ahead of the marking, so a sheet that
// cannot be written is not flagged as changed.
void Worksheet::Impl::touch() {
    load();
    if (isChart) throw WorkbookError("图表工作表不能写入单元格");
    dirty = true;
    book->markChanged();
}

namespace {

using RowIter = std::map<int, RowData>::const_iterator;

// Rows from..to of a sheet as the part's text, appended to body; when out is given (body
// being its text), it may hand the text over before every row.
void writeRows(const std::string& px, std::string& body, RowIter from, RowIter to, PartOut* out,
               const FormulaShapes& shapes) {
    // px is either empty or a prefix with its colon, so these come out as "<row" or "<x:row"
    // without further care.
    const std::string rowTag = "<" + px + "row", rowEnd = "</" + px + "row>", cTag = "<" + px + "c",
                      cEnd = "</" + px + "c>", vOpen = "<" + px + "v>", vClose = "</" + px + "v>";
    auto number = [&](long long n) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
        body.append(buf, size_t(end - buf));
    };
    char rowText[16];
    size_t rowTextSize = 0;
    int rowNumber = 0;
    // A formula written from its shape: the text is made here, in a buffer kept.
    std::string shaped;
    // The reference returned may be to the one shared buffer, so it holds only until the next call
    // and must be used before then.
    auto formulaOf = [&](const CellData& c) -> const std::string& {
        if (!textFromShape(c)) return c.formula;
        shaped.clear();
        shapes.appendTextAt(c.shape, rowNumber, c.col, shaped);
        return shaped;
    };
    // What every row repeats, made once: a column's "<c r=\"AB" and a style's " s=\"12\"".
    std::vector<std::string> cellOpens, styleAttrs;
    auto cellOpen = [&](int col) -> const std::string& {
        if (size_t(col) >= cellOpens.size()) cellOpens.resize(size_t(col) + 1);
        // An empty entry means not made yet, as a finished one has at least the tag in it. For
        // column 28 it holds the tag up to the letters AB; the row number and the closing quote
        // are added per cell.
        std::string& open = cellOpens[size_t(col)];
        if (open.empty()) {
            open = cTag + " r=\"";
            appendColumnLetters(open, col);
        }
        return open;
    };
    auto styleAttr = [&](int style) -> const std::string& {
        if (size_t(style) >= styleAttrs.size()) styleAttrs.resize(size_t(style) + 1);
        std::string& attr = styleAttrs[size_t(style)];
        if (attr.empty()) attr = " s=\"" + std::to_string(style) + "\"";
        return attr;
    };
    // A formula copied down a column (a table's prices) is written from its shape's text
    // in that column, escaped once, its rows filled in: made and escaped at every cell, it
    // was a good part of writing such a sheet. Texts of other than plain characters, and
    // long ones, go the way of other formulas.
    struct ColumnFormula {
        int shape = -1, col = 0;
        bool usable = false;
        size_t plainLength = 0;  // before escaping, without the rows
        FormulaShapes::ColumnText text;
    };
    std::vector<ColumnFormula> columnFormulas;
    size_t lastColumnFormula = 0;
    auto columnFormula = [&](const CellData& c) -> const ColumnFormula* {
        if (lastColumnFormula < columnFormulas.size() &&
            columnFormulas[lastColumnFormula].shape == c.shape &&
            columnFormulas[lastColumnFormula].col == c.col)
            return &columnFormulas[lastColumnFormula];
        size_t i = 0;
        while (i < columnFormulas.size() &&
               (columnFormulas[i].shape != c.shape || columnFormulas[i].col != c.col))
            ++i;
        if (i == columnFormulas.size()) {
            ColumnFormula made;
            made.shape = c.shape;
            made.col = c.col;
            made.usable = shapes.textInColumn(c.shape, c.col, made.text);
            size_t length = 0;
            for (std::string& run : made.text.runs) {
                // Counted before the run is overwritten with its escaped form below. A run "A<"
                // adds 2 here and 5 to length, where it stands as "A&lt;".
                made.plainLength += run.size();
                for (char ch : run)
                    if (ch < 0x20 || static_cast<unsigned char>(ch) >= 0x80) made.usable = false;
                std::string escaped;
                detail::appendEscapedText(escaped, run);
                run = std::move(escaped);
                length += run.size();
            }
            length += made.text.rowDistance.size() * 12;
            if (length == 0 || length > 640) made.usable = false;
            columnFormulas.push_back(std::move(made));
        }
        lastColumnFormula = i;
        return columnFormulas[i].usable ? &columnFormulas[i] : nullptr;
    };
    // The usual cell (a number, a shared string, a short formula of plain characters, a
    // style, nothing of the rare parts) is put together in a buffer and appended once:
    // appending its dozen pieces one by one was most of the time spent on a large sheet.
    // Others go the long way below; both write the same text.
    auto writeCommonCell = [&](const CellData& c) {
        // Strings held in the cell, inline texts and errors can have any length and so do not go
        // through the fixed buffer. A long prefix is turned away too, since it is repeated in each
        // tag of the cell.
        if (c.hasExtra() || px.size() > 8 ||
            (c.type != CellData::Blank && c.type != CellData::Num && c.type != CellData::Sst &&
             c.type != CellData::Bool))
            return false;
        // Where the text may be longer than the usual cell takes, or a row leaves the
        // sheet, the formula is made as others are (and refused, as they are).
        const ColumnFormula* copied = textFromShape(c) ? columnFormula(c) : nullptr;
        // Seven characters are allowed for each row number: 20 plain characters with three rows
        // count as 41. Above 160 the text is made by formulaOf() instead, and its real length is
        // tested below.
        if (copied && copied->plainLength + 7 * copied->text.rowDistance.size() > 160)
            copied = nullptr;
        // The loop binds its range once at the start, so clearing `copied` inside does not disturb
        // it. A distance of -5 in row 3 would give row -2, and the cell then takes the other way.
        if (copied)
            for (int d : copied->text.rowDistance)
                if (rowNumber + d < 1 || rowNumber + d > MaxRows) copied = nullptr;
        static const std::string none;
        const std::string& formula = c.hasFormula && !copied ? formulaOf(c) : none;
        // Escaping can turn one byte into five: 160 ampersands become 800 bytes, which leaves 400
        // of the buffer for the tags, the style and the value.
        if (formula.size() > 160) return false;
        // Nothing reaches body before the cell is complete, so a return of false at any point
        // leaves body as it was and the long way can start the same cell afresh.
        char buf[1200];
        char* p = buf;
        auto put = [&p](std::string_view v) {
            std::memcpy(p, v.data(), v.size());
            p += v.size();
        };
        auto putInt = [&p](long long n) { p = std::to_chars(p, p + 24, n).ptr; };
        if (c.col >= 1 && c.col <= MaxColumns) {
            put(cellOpen(c.col));
        } else {
            put(cTag);
            put(" r=\"");
        }
        put(std::string_view(rowText, rowTextSize));
        *p++ = '"';
        // The bounds keep the style a valid index and hold the table of ready attributes to a
        // fixed size; a style outside them is written out digit by digit. Style 0 is the default
        // and gets no attribute.
        if (c.style > 0 && c.style < 65536) {
            put(styleAttr(c.style));
        } else if (c.style) {
            put(" s=\"");
            putInt(c.style);
            *p++ = '"';
        }
        if (c.type == CellData::Sst) put(" t=\"s\"");
        if (c.type == CellData::Bool) put(" t=\"b\"");
        if (!c.hasFormula && c.type == CellData::Blank) {
            put("/>");
            body.append(buf, size_t(p - buf));
            return true;
        }
        *p++ = '>';
        if (copied) {
            *p++ = '<';
            put(px);
            put("f>");
            // The runs and the row numbers alternate, beginning and ending with a run. In row 7,
            // the runs "B", "+C" and "" with distances 0 and -1 give B7+C6. The runs were escaped
            // when they were made, so they are copied as they are.
            const FormulaShapes::ColumnText& t = copied->text;
            put(t.runs[0]);
            for (size_t i = 0; i < t.rowDistance.size(); ++i) {
                putInt(rowNumber + t.rowDistance[i]);
                put(t.runs[i + 1]);
            }
            put("</");
            put(px);
            put("f>");
        } else if (c.hasFormula) {
            *p++ = '<';
            put(px);
            *p++ = 'f';
            if (formula.empty()) {
                put("/>");
            } else {
                *p++ = '>';
                for (char ch : formula) {
                    if (ch == '<')
                        put("&lt;");
                    else if (ch == '>')
                        put("&gt;");
                    else if (ch == '&')
                        put("&amp;");
                    else if (ch < 0x20 || static_cast<unsigned char>(ch) >= 0x80)
                        return false;  // left to the escaping of the long way
                    else
                        *p++ = ch;
                }
                put("</");
                put(px);
                put("f>");
            }
        }
        switch (c.type) {
            case CellData::Num:
                put(vOpen);
                p += detail::writeNumberText(c.num, p);
                put(vClose);
                break;
            case CellData::Sst:
                put(vOpen);
                putInt(c.sst);
                put(vClose);
                break;
            case CellData::Bool:
                put(vOpen);
                *p++ = c.num != 0 ? '1' : '0';
                put(vClose);
                break;
            default:
                break;
        }
        put(cEnd);
        body.append(buf, size_t(p - buf));
        return true;
    };
    for (auto it = from; it != to; ++it) {
        // Runs written on other threads pass no `out`, because their text is a buffer of their
        // own. Between rows is the point where body holds only finished rows.
        if (out) out->mayHandOver();
        const int rn = it->first;
        const RowData& row = it->second;
        bool attrs = row.hasHt || row.customHeight || row.hidden || row.hasStyle ||
                     row.customFormat || !row.otherAttrs.empty();
        // A row that has neither cells nor attributes is not written at all. Spans do not count as
        // an attribute here, as they mean nothing without cells.
        if (row.cells.empty() && !attrs) continue;
        body += rowTag;
        body += " r=\"";
        number(rn);
        body += '"';
        if (row.hasSpans && !row.cells.empty()) {
            body += " spans=\"";
            number(row.cells.front().col);
            body += ':';
            number(row.cells.back().col);
            body += '"';
        }
        if (row.hasStyle || row.customFormat) {
            body += " s=\"";
            number(row.style);
            body += '"';
        }
        if (row.customFormat) body += " customFormat=\"1\"";
        if (row.hasHt || row.customHeight || row.hidden) {
            body += " ht=\"";
            body += detail::numberText(row.ht);
            body += '"';
        }
        if (row.hidden) body += " hidden=\"1\"";
        if (row.customHeight) body += " customHeight=\"1\"";
        body += row.otherAttrs;
        if (row.cells.empty()) {
            body += "/>";
            continue;
        }
        body += '>';
        // The digits are made once and used by each cell of the row. rowNumber has to be set here
        // as well, before any cell, since both ways of writing a formula read it.
        rowTextSize = size_t(std::to_chars(rowText, rowText + sizeof rowText, rn).ptr - rowText);
        rowNumber = rn;
        for (const CellData& c : row.cells) {
            if (writeCommonCell(c)) continue;
            const CellExtra& more = c.ex();
            body += cTag;
            body += " r=\"";
            appendColumnLetters(body, c.col);
            body.append(rowText, rowTextSize);
            body += '"';
            if (c.style) {
                body += " s=\"";
                number(c.style);
                body += '"';
            }
            switch (c.type) {
                case CellData::Blank:
                case CellData::Num:
                    break;
                case CellData::Sst:
                    body += " t=\"s\"";
                    break;
                case CellData::Inline:
                    body += " t=\"inlineStr\"";
                    break;
                case CellData::Str:
                    body += " t=\"str\"";
                    break;
                case CellData::Bool:
                    body += " t=\"b\"";
                    break;
                case CellData::Err:
                    body += " t=\"e\"";
                    break;
            }
            body += more.extraAttrs;
            if (!c.hasFormula && c.type == CellData::Blank && more.extraChildren.empty()) {
                body += "/>";
                continue;
            }
            body += '>';
            if (c.hasFormula) {
                body += '<';
                body += px;
                body += 'f';
                if (!more.fType.empty()) body += " t=\"" + more.fType + "\"";
                if (!more.fRef.empty()) body += " ref=\"" + more.fRef + "\"";
                if (more.fSi >= 0) body += " si=\"" + std::to_string(more.fSi) + "\"";
                body += more.fOther;
                const std::string& formula = formulaOf(c);
                if (formula.empty()) {
                    body += "/>";
                } else {
                    body += '>';
                    detail::appendEscapedText(body, formula);
                    body += "</";
                    body += px;
                    body += "f>";
                }
            }
            // Inline strings carry their text in <is>, which follows <f>.
            switch (c.type) {
                case CellData::Blank:
                    break;
                case CellData::Num:
                    body += vOpen;
                    detail::appendNumberText(body, c.num);
                    body += vClose;
                    break;
                case CellData::Sst:
                    body += vOpen;
                    number(c.sst);
                    body += vClose;
                    break;
                case CellData::Inline:
                    // The kept element wins over the text. Code that gives such a cell a new text
                    // has to clear inlineRaw, or the old string is written again.
                    if (!more.inlineRaw.empty())
                        body += more.inlineRaw;
                    else
                        body += "<" + px + "is><" + px + "t xml:space=\"preserve\">" +
                                detail::escapeText(more.text) + "</" + px + "t></" + px + "is>";
                    break;
                case CellData::Str:
                case CellData::Err:
                    body += vOpen;
                    detail::appendEscapedText(body, more.text);
                    body += vClose;
                    break;
                case CellData::Bool:
                    body += vOpen;
                    body += c.num != 0 ? '1' : '0';
                    body += vClose;
                    break;
            }
            body += more.extraChildren;
            body += cEnd;
        }
        body += rowEnd;
    }
}

}  // namespace

// Rebuilds the dimension, columns, merges and breaks in doc from the fields, then sends out the
// text with the cells in it. It does not load the sheet itself, so load() must have run. The old
// elements are removed first, so calling it again does not pile up copies.
void Worksheet::Impl::write(detail::PartOut& out) {
    pugi::xml_node r = root();
    std::string px = detail::prefixOf(r);
    // Dimension of the used cells.
    int maxRow = 0, maxCol = 0, minRow = 0, minCol = 0;
    // The map runs in row order, so the first row with cells gives minRow and the last one met
    // gives maxRow. Rows with only a height or a style do not widen the range. Cells B2 and D5
    // give "B2:D5", B2 alone gives "B2", and no cells give "A1".
    for (const auto& [rn, row] : rows) {
        if (row.cells.empty()) continue;
        if (!minRow) minRow = rn;
        maxRow = rn;
        minCol = minCol ? std::min(minCol, row.cells.front().col) : row.cells.front().col;
        maxCol = std::max(maxCol, row.cells.back().col);
    }
    std::string dim = maxRow ? cellAddress(minRow, minCol) : "A1";
    if (maxRow && (maxRow != minRow || maxCol != minCol)) dim += ":" + cellAddress(maxRow, maxCol);
    setAttr(ensure("dimension"), "ref", dim);

    // Columns.
    if (pugi::xml_node old = detail::child(r, "cols")) r.remove_child(old);
    if (!cols.empty()) {
        pugi::xml_node colsNode = ensure("cols");
        cols.forEachRun([&](int lo, int hi, const ColData& cd) {
            pugi::xml_node c = colsNode.append_child((px + "col").c_str());
            c.append_attribute("min") = lo;
            c.append_attribute("max") = hi;
            // A column's own width was kept in the file's measure and goes back unchanged. The
            // default was converted when read, so it has to be converted back before it can stand
            // in for a missing width.
            c.append_attribute("width") =
                detail::numberText(cd.hasWidth ? cd.width : widthToFile(defaultColWidth)).c_str();
            if (cd.hasStyle) c.append_attribute("style") = cd.style;
            if (cd.hidden) c.append_attribute("hidden") = "1";
            if (cd.customWidth) c.append_attribute("customWidth") = "1";
            if (!cd.other.empty()) {
                pugi::xml_document tmp;
                // The kept attribute text is wrapped in a throwaway element, so that pugixml
                // splits it into names and values again and resolves the escapes; otherwise they
                // would be escaped a second time on output.
                std::string x = "<c" + cd.other + "/>";
                if (tmp.load_string(x.c_str()))
                    for (pugi::xml_attribute a = tmp.first_child().first_attribute(); a;
                         a = a.next_attribute())
                        c.append_attribute(a.name()) = a.value();
            }
        });
    }

    // Merges.
    if (pugi::xml_node old = detail::child(r, "mergeCells")) r.remove_child(old);
    if (!merges.empty()) {
        pugi::xml_node mc = ensure("mergeCells");
        mc.append_attribute("count") = static_cast<unsigned>(merges.size());
        for (const RangeRef& m : merges) {
            std::string a = cellAddress(m.row1, m.col1) + ":" + cellAddress(m.row2, m.col2);
            mc.append_child((px + "mergeCell").c_str()).append_attribute("ref") = a.c_str();
        }
    }

    // Page breaks.
    if (pugi::xml_node old = detail::child(r, "rowBreaks")) r.remove_child(old);
    if (!breaks.empty()) {
        pugi::xml_node rb = ensure("rowBreaks");
        rb.append_attribute("count") = static_cast<unsigned>(breaks.size());
        rb.append_attribute("manualBreakCount") = static_cast<unsigned>(breaks.size());
        for (const auto& [id, other] : breaks) {
            pugi::xml_node b = rb.append_child((px + "brk").c_str());
            b.append_attribute("id") = id;
            // A break that came with attributes keeps them as read; one without any is written as
            // a manual break with these two.
            if (other.empty()) {
                b.append_attribute("max") = 16383;
                b.append_attribute("man") = 1;
            } else {
                pugi::xml_document tmp;
                std::string x = "<b" + other + "/>";
                if (tmp.load_string(x.c_str()))
                    for (pugi::xml_attribute a = tmp.first_child().first_attribute(); a;
                         a = a.next_attribute())
                        b.append_attribute(a.name()) = a.value();
            }
        }
    }

    // Cells: written as text, the rest of the part through the document.
    pugi::xml_node data = ensure("sheetData");
    while (data.first_child()) data.remove_child(data.first_child());
    // The marker must consist of characters the printer leaves unescaped, or the search below
    // would not find it. It is removed again right after printing, so doc is left with an empty
    // sheetData.
    data.append_child(pugi::node_pcdata).set_value(Placeholder);
    const std::string xml = detail::docXml(doc);
    while (data.first_child()) data.remove_child(data.first_child());
    size_t at = xml.find(Placeholder);
    // `at` is where the cells go in and `tail` is where the rest of the part resumes, just behind
    // the marker. The text before `at` is sent first and the text from `tail` last, with the rows
    // in between.
    const size_t tail = at == std::string::npos ? xml.size() : at + std::strlen(Placeholder);
    if (at == std::string::npos) at = xml.size();

    // The cells are appended row by row to the part's text. Written into the package, it
    // goes off to be compressed a piece at a time between rows; kept whole, it is made
    // large enough at once: a sheet of a million cells is some forty megabytes, and
    // growing it by doubling copied it several times over.
    size_t cellCount = 0;
    for (const auto& [rn, row] : rows) cellCount += row.cells.size();
    // Generous: room never written is never touched.
    out.expect(xml.size() + rows.size() * 96 + cellCount * 64);
    std::string& body = out.text;
    body.append(xml, 0, at);
    // A large sheet written into the package is cut into runs of rows of about a piece
    // each, written on the threads that compress them; the pieces are laid in order, so
    // the text is the same as written here at once.
    const size_t piece = out.pieceSize();
    // Cutting starts only when the estimate reaches two pieces. Below that, or when the piece size
    // is SIZE_MAX, the rows are written here in one go.
    if (piece == SIZE_MAX || xml.size() + rows.size() * 32 + cellCount * 48 < 2 * piece) {
        writeRows(px, body, rows.begin(), rows.end(), &out, book->formulaShapes);
    } else {
        RowIter from = rows.begin();
        size_t guess = 0;  // what the run's text comes to, roughly
        for (RowIter it = rows.begin(); it != rows.end();) {
            guess += 32 + it->second.cells.size() * 48;
            ++it;
            // `it` has already moved on, so from..it is a half-open range that ends with the row
            // just counted. With pieces of 1,000,000 bytes and ten cells a row, each row counts
            // 512 and a run closes after 1954 rows. The last run goes out however short it is.
            if (guess < piece && it != rows.end()) continue;
            const FormulaShapes& shapes = book->formulaShapes;
            // Each job holds iterators into rows and a reference to the book's shapes, not copies.
            // Neither may change until the pieces have been written.
            out.addPiece([px, from, it, &shapes](std::string& text) {
                writeRows(px, text, from, it, nullptr, shapes);
            });
            from = it;
            guess = 0;
        }
    }
    body.append(xml, tail, std::string::npos);
}

}  // namespace wb
