// Printing: the page setup of a sheet (paper, orientation, zoom, margins, centring),
// its print-title rows and its manual page breaks.
#include <cstring>

#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

// The keys in breaks are one less than the rows callers use: a break set at row 5 is stored under
// 4 and listed here as 5 again.
std::vector<int> Worksheet::rowPageBreaks() const {
    d_->load();
    std::vector<int> out;
    for (const auto& [id, other] : d_->breaks) out.push_back(id + 1);
    return out;
}

void Worksheet::setRowPageBreak(int row, bool on) {
    // Row 1 has no row above it to break after, so 2 is the lowest accepted. The check comes
    // before touch(), so a refused row leaves the sheet as it was.
    if (row < 2 || row > MaxRows) throw WorkbookError("分页行号无效");
    d_->touch();
    if (on)
        d_->breaks.emplace(row - 1, std::string());
    else
        d_->breaks.erase(row - 1);
}

namespace {
// The file holds margins in inches and callers get points, 72 to the inch: a stored 0.5 comes back
// as 36. def is already in points and is returned unscaled when the element or the attribute is
// absent.
double marginAttr(Worksheet& ws, const char* name, double def) {
    Worksheet::Impl& s = ws.impl();
    s.load();
    pugi::xml_node m = detail::child(s.root(), "pageMargins");
    return m && m.attribute(name) ? m.attribute(name).as_double() * 72 : def;
}
void setMargin(Worksheet& ws, const char* name, double points) {
    // The limit is 1440 points, which is 20 inches.
    if (points < 0 || points > 72 * 20) throw WorkbookError("页边距无效");
    Worksheet::Impl& s = ws.impl();
    s.touch();
    pugi::xml_node m = s.ensure("pageMargins");
    static const std::pair<const char*, const char*> defaults[] = {
        {"left", "0.7"},    {"right", "0.7"},  {"top", "0.75"},
        {"bottom", "0.75"}, {"header", "0.3"}, {"footer", "0.3"}};
    // The format requires all six attributes on pageMargins, so setting one margin on a sheet that
    // had none writes the others too. Margins already present keep their values.
    for (const auto& [k, v] : defaults)
        if (!m.attribute(k)) m.append_attribute(k) = v;
    // The attribute exists by now only because the loop above made it, so name must be one of the
    // six in defaults; pugixml ignores a value set on a missing attribute. 36 points are written
    // as 0.5.
    m.attribute(name).set_value(detail::numberText(points / 72).c_str());
}
// Looks the element up without creating it, so reading a setting adds nothing to the sheet;
// callers must expect an empty node.
pugi::xml_node pageSetupNode(Worksheet& ws) {
    Worksheet::Impl& s = ws.impl();
    s.load();
    return detail::child(s.root(), "pageSetup");
}
}  // namespace

// 0 means that the sheet names no paper; setPaperSize refuses that value, so it cannot be confused
// with a code set there.
int PageSetup::paperSize() const {
    pugi::xml_node p = pageSetupNode(*sheet_);
    return p ? p.attribute("paperSize").as_int(0) : 0;
}

void PageSetup::setPaperSize(int code) {
    if (code < 1 || code > 118) throw WorkbookError("纸张类型无效：" + std::to_string(code));
    sheet_->impl().touch();
    setAttr(sheet_->impl().ensure("pageSetup"), "paperSize", std::to_string(code));
}

// Anything but the exact word "landscape" counts as portrait, a missing attribute included, since
// pugixml gives an empty string for its value.
Orientation PageSetup::orientation() const {
    pugi::xml_node p = pageSetupNode(*sheet_);
    return p && std::strcmp(p.attribute("orientation").value(), "landscape") == 0
               ? Orientation::Landscape
               : Orientation::Portrait;
}

void PageSetup::setOrientation(Orientation o) {
    sheet_->impl().touch();
    setAttr(sheet_->impl().ensure("pageSetup"), "orientation",
            o == Orientation::Landscape ? "landscape" : "portrait");
}

int PageSetup::zoom() const {
    pugi::xml_node p = pageSetupNode(*sheet_);
    return p ? p.attribute("scale").as_int(100) : 100;
}

void PageSetup::setZoom(int percent) {
    if (percent < 10 || percent > 400)
        throw WorkbookError("缩放比例无效：" + std::to_string(percent));
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    // The page counts stay in pageSetup when the zoom takes over. Clearing fitToPage is enough,
    // because fitAttr looks at that flag first and then reports 0.
    setAttr(s.ensure("pageSetup"), "scale", std::to_string(percent));
    // A zoom replaces fitting to pages, as in the spreadsheet.
    if (pugi::xml_node pr = detail::child(s.root(), "sheetPr"))
        if (pugi::xml_node ps = detail::child(pr, "pageSetUpPr")) ps.remove_attribute("fitToPage");
}

namespace {
bool fitted(Worksheet& ws) {
    Worksheet::Impl& s = ws.impl();
    s.load();
    pugi::xml_node pr = detail::child(s.root(), "sheetPr");
    pugi::xml_node ps = pr ? detail::child(pr, "pageSetUpPr") : pugi::xml_node();
    return ps && ps.attribute("fitToPage").as_bool();
}
// Unset, the spreadsheet counts one page either way.
int fitAttr(Worksheet& ws, const char* name) {
    // 0 has two meanings for callers: the sheet is not fitted at all, or it is fitted with that
    // direction left free. After setFitToPages(1, 0) the width reads 1 and the height 0.
    if (!fitted(ws)) return 0;
    pugi::xml_node p = pageSetupNode(ws);
    return p && p.attribute(name) ? p.attribute(name).as_int(1) : 1;
}
}  // namespace

void PageSetup::setFitToPages(int wide, int tall) {
    // One direction may be 0, but not both, which would leave nothing to fit to.
    if (wide < 0 || tall < 0 || wide > 32767 || tall > 32767 || (wide == 0 && tall == 0))
        throw WorkbookError("适合页数无效");
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    pugi::xml_node pr = s.ensure("sheetPr");
    // pageSetUpPr is the last child of sheetPr.
    pugi::xml_node ps = detail::child(pr, "pageSetUpPr");
    // The new element takes the prefix of its parent, so that it lands in the same namespace in
    // files that write their element names with one.
    if (!ps) ps = pr.append_child((detail::prefixOf(pr) + "pageSetUpPr").c_str());
    // The counts below have no effect on the getters without this flag. An earlier scale is left
    // in place, so zoom() still reports it.
    setAttr(ps, "fitToPage", "1");
    pugi::xml_node p = s.ensure("pageSetup");
    setAttr(p, "fitToWidth", std::to_string(wide));
    setAttr(p, "fitToHeight", std::to_string(tall));
}

int PageSetup::fitToPagesWide() const { return fitAttr(*sheet_, "fitToWidth"); }
int PageSetup::fitToPagesTall() const { return fitAttr(*sheet_, "fitToHeight"); }

// These defaults, 50.4 and 54 points, are the inches that setMargin writes for margins not yet
// present. The two must change together, or setting one margin would alter what the others read
// as.
double PageSetup::leftMargin() const { return marginAttr(*sheet_, "left", 0.7 * 72); }
double PageSetup::rightMargin() const { return marginAttr(*sheet_, "right", 0.7 * 72); }
double PageSetup::topMargin() const { return marginAttr(*sheet_, "top", 0.75 * 72); }
double PageSetup::bottomMargin() const { return marginAttr(*sheet_, "bottom", 0.75 * 72); }
void PageSetup::setLeftMargin(double points) { setMargin(*sheet_, "left", points); }
void PageSetup::setRightMargin(double points) { setMargin(*sheet_, "right", points); }
void PageSetup::setTopMargin(double points) { setMargin(*sheet_, "top", points); }
void PageSetup::setBottomMargin(double points) { setMargin(*sheet_, "bottom", points); }

bool PageSetup::centerHorizontally() const {
    Worksheet::Impl& s = sheet_->impl();
    s.load();
    // No check for a missing element is needed: pugixml gives an empty attribute for an empty
    // node, and that reads as false.
    return detail::child(s.root(), "printOptions").attribute("horizontalCentered").as_bool();
}

bool PageSetup::centerVertically() const {
    Worksheet::Impl& s = sheet_->impl();
    s.load();
    return detail::child(s.root(), "printOptions").attribute("verticalCentered").as_bool();
}

void PageSetup::setCenterHorizontally(bool on) {
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    setAttr(s.ensure("printOptions"), "horizontalCentered", on ? "1" : "0");
}

void PageSetup::setCenterVertically(bool on) {
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    setAttr(s.ensure("printOptions"), "verticalCentered", on ? "1" : "0");
}

std::string PageSetup::printTitleRows() const {
    Worksheet::Impl& s = sheet_->impl();
    Workbook::Impl& b = *s.book;
    // The name belongs to this sheet through its index in the workbook; the last argument, false,
    // asks for no new name.
    pugi::xml_node n = b.definedName("_xlnm.Print_Titles", b.indexOf(&s), false);
    if (!n) return {};
    std::string text = n.text().get();
    // "Sheet1!$A:$A,Sheet1!$1:$4": the part that names rows.
    size_t start = 0;
    // In the example the first comma is at 12, so the first piece is the columns and is passed
    // over; the search resumes at 13 and finds the rows. The last piece has no comma after it and
    // ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (auto r = parseRange(piece); r && r->wholeRows) return rangeAddress(*r);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {};
}

void PageSetup::setPrintTitleRows(std::string_view rows) {
    Worksheet::Impl& s = sheet_->impl();
    Workbook::Impl& b = *s.book;
    int idx = b.indexOf(&s);
    if (rows.empty()) {
        // With no name to remove, the workbook is not marked as changed.
        if (pugi::xml_node n = b.definedName("_xlnm.Print_Titles", idx, false)) {
            b.removeDefinedName(n);
            b.markChanged();
        }
        return;
    }
    auto r = parseRange(rows);
    // Checked before the name is asked for with true below, so a bad address does not leave an
    // empty name behind.
    if (!r || !r->wholeRows) throw WorkbookError("打印标题行地址无效：" + std::string(rows));
    pugi::xml_node n = b.definedName("_xlnm.Print_Titles", idx, true);
    std::string text = quoteSheetName(sheet_->name()) + "!" + rangeAddress(*r);
    // Title columns set by the user stay.
    std::string old = n.text().get();
    size_t start = 0;
    // A name just made has no text, so the loop is skipped and only the new rows are written.
    while (!old.empty() && start <= old.size()) {
        size_t comma = old.find(',', start);
        std::string piece =
            old.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Only whole-column pieces are carried over, placed before the rows; the old rows are
        // dropped. Setting rows 1 to 2 over "Sheet1!$A:$A,Sheet1!$1:$4" keeps the column piece and
        // replaces the other.
        if (auto pr = parseRange(piece); pr && pr->wholeColumns) text = piece + "," + text;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    n.text().set(text.c_str());
    b.wbDirty = true;
    b.markChanged();
}

}  // namespace wb
