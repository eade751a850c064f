/*
 * Reads a workbook's style sheet into numbered lists of fonts, fills, borders and cell formats,
 * gives out numbers for altered formats, and writes the part back. Fonts, fills and borders are
 * held as XML text and parsed on request; cell formats stay parsed. To change a format, its record
 * is copied, the changed piece is interned by its exact text, and the copy is interned in turn, so
 * cells sharing the old number are unaffected. load() must come first: it fills the lists and
 * their indexes and clears the memo of earlier changes. Interning only appends, so numbers already
 * given out stay valid.
 */
#include "platform/workbook/Styles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/workbook/Xml.h"

namespace wb::detail {

// The alpha byte is always FF, opaque: 255, 192, 0 gives rgb="FFFFC000". withFill() also uses this
// text in its memo key.
std::string rgbAttr(Rgb c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "rgb=\"FF%02X%02X%02X\"", c.r, c.g, c.b);
    return buf;
}

// Wraps the attribute text in a dummy element so that the XML parser can take it apart. A colour
// given only by theme yields nullopt, so a caller can meet a colour that is present but not
// resolved here.
std::optional<Rgb> colorFromAttrs(const std::string& attrs) {
    if (attrs.empty()) return std::nullopt;
    pugi::xml_document d;
    std::string x = "<c " + attrs + "/>";
    if (!d.load_string(x.c_str())) return std::nullopt;
    pugi::xml_node c = d.first_child();
    if (auto a = c.attribute("rgb")) {
        std::string v = a.value();
        // Eight digits carry alpha first, which is dropped: FFFFC000 becomes FFC000, and the
        // shifts below make 255, 192, 0 of it. Any length but six is then refused.
        if (v.size() == 8) v = v.substr(2);
        if (v.size() != 6) return std::nullopt;
        unsigned long n = std::strtoul(v.c_str(), nullptr, 16);
        return Rgb{uint8_t((n >> 16) & 0xFF), uint8_t((n >> 8) & 0xFF), uint8_t(n & 0xFF)};
    }
    if (auto a = c.attribute("indexed")) {
        static const Rgb palette[] = {
            {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {0, 255, 0},    {0, 0, 255},
            {255, 255, 0}, {255, 0, 255},   {0, 255, 255},   {0, 0, 0},      {255, 255, 255},
            {255, 0, 0},   {0, 255, 0},     {0, 0, 255},     {255, 255, 0},  {255, 0, 255},
            {0, 255, 255}, {128, 0, 0},     {0, 128, 0},     {0, 0, 128},    {128, 128, 0},
            {128, 0, 128}, {0, 128, 128},   {192, 192, 192}, {128, 128, 128}};
        // The palette covers 0 to 23. Higher numbers, such as the 64 that edgeXml() writes, fall
        // through to nullopt.
        int i = a.as_int(-1);
        if (i >= 0 && i < int(sizeof palette / sizeof palette[0])) return palette[i];
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- style records

namespace {

// Values come decoded from the parser and are escaped again here, so the result can be pasted
// after an element name. Keeping a colour as this text lets theme, tint and index survive reading
// and writing.
std::string attrsOf(pugi::xml_node n) {
    std::string s;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        if (!s.empty()) s += ' ';
        s += a.name();
        s += "=\"" + escapeAttr(a.value()) + "\"";
    }
    return s;
}

std::string fmtDouble(double v) { return numberText(v); }

// Five numbers get fields of their own; every other attribute goes to attrs under its name, from
// where xml() writes it back.
Xf parseXf(pugi::xml_node n) {
    Xf x;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        std::string_view name = a.name();
        if (name == "numFmtId")
            x.numFmtId = a.as_int();
        else if (name == "fontId")
            x.fontId = a.as_int();
        else if (name == "fillId")
            x.fillId = a.as_int();
        else if (name == "borderId")
            x.borderId = a.as_int();
        else if (name == "xfId")
            x.xfId = a.as_int();
        else
            x.attrs[a.name()] = a.value();
    }
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view ln = localName(c.name());
        // Alignment is split into attributes because withAlignment() changes them one at a time.
        // Protection and unknown children are not edited here, so they stay XML text.
        if (ln == "alignment") {
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
                x.alignment[a.name()] = a.value();
        } else if (ln == "protection") {
            x.protection = nodeXml(c);
        } else {
            x.extra += nodeXml(c);
        }
    }
    return x;
}

// Elements without a field of their own are gathered in other and written back by FontData::xml().
// A font that states no size counts as 11.
FontData parseFont(const std::string& xml) {
    FontData f;
    f.size = 11;
    pugi::xml_document d;
    d.load_string(xml.c_str());
    pugi::xml_node n = d.first_child();
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view ln = localName(c.name());
        // An on/off element without val means on; only "0" and "false" turn it off. A bare b
        // element is therefore bold, and one with val="0" is not.
        auto flag = [&] {
            pugi::xml_attribute v = c.attribute("val");
            return !v || (std::strcmp(v.value(), "0") != 0 && std::strcmp(v.value(), "false") != 0);
        };
        if (ln == "b")
            f.bold = flag();
        else if (ln == "i")
            f.italic = flag();
        else if (ln == "strike")
            f.strike = flag();
        else if (ln == "u") {
            // A bare u element means a single underline. "none" is stored as empty, so xml() needs
            // one test for no underline.
            pugi::xml_attribute v = c.attribute("val");
            f.underline = v ? v.value() : "single";
            if (f.underline == "none") f.underline.clear();
        } else if (ln == "sz")
            f.size = c.attribute("val").as_double(11);
        else if (ln == "name")
            f.name = c.attribute("val").value();
        else if (ln == "color")
            f.color = attrsOf(c);
        else
            f.other += nodeXml(c);
    }
    return f;
}

BorderEdge parseEdge(pugi::xml_node e) {
    BorderEdge b;
    if (!e) return b;
    b.style = e.attribute("style").value();
    if (pugi::xml_node c = child(e, "color")) b.color = attrsOf(c);
    return b;
}

// start and end share the fields of left and right, and xml() writes them as left and right. The
// border's own attributes are kept as text.
BorderData parseBorder(const std::string& xml) {
    BorderData b;
    pugi::xml_document d;
    d.load_string(xml.c_str());
    pugi::xml_node n = d.first_child();
    b.attrs = attrsOf(n);
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view ln = localName(c.name());
        if (ln == "left" || ln == "start")
            b.left = parseEdge(c);
        else if (ln == "right" || ln == "end")
            b.right = parseEdge(c);
        else if (ln == "top")
            b.top = parseEdge(c);
        else if (ln == "bottom")
            b.bottom = parseEdge(c);
        else if (ln == "diagonal")
            b.diagonal = parseEdge(c);
        else
            b.other += nodeXml(c);
    }
    return b;
}

// An edge without a style becomes an empty element, and a colour it may hold is not written. A
// styled edge without a colour gets index 64, the automatic one: "thin" on the left gives a left
// element with style="thin" and a color child with indexed="64".
std::string edgeXml(const char* name, const BorderEdge& e) {
    std::string s = "<";
    s += name;
    if (e.style.empty()) return s + "/>";
    s += " style=\"" + e.style + "\">";
    if (!e.color.empty())
        s += "<color " + e.color + "/>";
    else
        s += "<color indexed=\"64\"/>";
    return s + "</" + name + ">";
}

// Codes of format numbers that a file may use without defining them. The table has gaps, such as 5
// to 8 and 27 to 36, for which numFmtCode() answers "General". The backslashes in entry 13 keep
// two question marks and a slash from forming a trigraph.
const std::map<int, std::string>& builtinFormats() {
    static const std::map<int, std::string> m = {{0, "General"},
                                                 {1, "0"},
                                                 {2, "0.00"},
                                                 {3, "#,##0"},
                                                 {4, "#,##0.00"},
                                                 {9, "0%"},
                                                 {10, "0.00%"},
                                                 {11, "0.00E+00"},
                                                 {12, "# ?/?"},
                                                 {13, "# ?\?/?\?"},
                                                 {14, "yyyy-m-d"},
                                                 {15, "d-mmm-yy"},
                                                 {16, "d-mmm"},
                                                 {17, "mmm-yy"},
                                                 {18, "h:mm AM/PM"},
                                                 {19, "h:mm:ss AM/PM"},
                                                 {20, "h:mm"},
                                                 {21, "h:mm:ss"},
                                                 {22, "yyyy-m-d h:mm"},
                                                 {37, "#,##0 ;(#,##0)"},
                                                 {38, "#,##0 ;[Red](#,##0)"},
                                                 {39, "#,##0.00;(#,##0.00)"},
                                                 {40, "#,##0.00;[Red](#,##0.00)"},
                                                 {45, "mm:ss"},
                                                 {46, "[h]:mm:ss"},
                                                 {47, "mmss.0"},
                                                 {48, "##0.0E+0"},
                                                 {49, "@"}};
    return m;
}

// Looks for a year, month, day, hour or second letter outside quotes and brackets. "[Red]0.00" is
// no date despite the d in Red, while "[h]:mm:ss" is one through its first m.
bool codeIsDate(const std::string& code) {
    if (code == "General" || code == "@") return false;
    bool inQuote = false, inBracket = false;
    // A backslash, underscore or asterisk uses up the character after it, so that character is
    // skipped: the d in "0_d" does not make a date.
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '"')
            inQuote = !inQuote;
        else if (inQuote)
            continue;
        else if (c == '[')
            inBracket = true;
        else if (c == ']')
            inBracket = false;
        else if (inBracket)
            continue;
        else if (c == '\\' || c == '_' || c == '*')
            ++i;
        else if (std::strchr("yYmMdDhHsS", c))
            return true;
    }
    return false;
}

}  // namespace

// The written text is the identity of a format. A field added to Xf must also be written by xml(),
// or internXf() would merge formats that differ only in it.
std::string Xf::key() const { return xml(); }

std::string Xf::xml() const {
    std::string s = "<xf numFmtId=\"" + std::to_string(numFmtId) + "\" fontId=\"" +
                    std::to_string(fontId) + "\" fillId=\"" + std::to_string(fillId) +
                    "\" borderId=\"" + std::to_string(borderId) + "\" xfId=\"" +
                    std::to_string(xfId) + "\"";
    // Attribute values are held decoded and need escaping; protection and extra are XML already
    // and go in below as they are.
    for (const auto& [k, v] : attrs) s += " " + k + "=\"" + escapeAttr(v) + "\"";
    if (alignment.empty() && protection.empty() && extra.empty()) return s + "/>";
    s += ">";
    if (!alignment.empty()) {
        s += "<alignment";
        for (const auto& [k, v] : alignment) s += " " + k + "=\"" + escapeAttr(v) + "\"";
        s += "/>";
    }
    s += protection + extra + "</xf>";
    return s;
}

// Elements come out in one fixed order with other last, so a font read from a file may be written
// as different text. internFont() compares text, so such a font can get a new entry even when
// nothing in it was changed.
std::string FontData::xml() const {
    std::string s = "<font>";
    if (bold) s += "<b/>";
    if (italic) s += "<i/>";
    if (strike) s += "<strike/>";
    if (!underline.empty()) s += underline == "single" ? "<u/>" : "<u val=\"" + underline + "\"/>";
    s += "<sz val=\"" + fmtDouble(size) + "\"/>";
    if (!color.empty()) s += "<color " + color + "/>";
    if (!name.empty()) s += "<name val=\"" + escapeAttr(name) + "\"/>";
    s += other;
    return s + "</font>";
}

// The five edges are written even when empty, in the order the schema sets, and unrecognised
// children follow them.
std::string BorderData::xml() const {
    std::string s = "<border";
    if (!attrs.empty()) s += " " + attrs;
    s += ">" + edgeXml("left", left) + edgeXml("right", right) + edgeXml("top", top) +
         edgeXml("bottom", bottom) + edgeXml("diagonal", diagonal) + other + "</border>";
    return s;
}

// ---------------------------------------------------------------- Styles

void Styles::loadDefault(const std::string& ns) {
    // Going through load() fills the lists and indexes just as a file would. The text meets every
    // minimum that load() checks, so nothing is completed and dirty_ ends up false.
    load(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<styleSheet xmlns=\"" +
        ns +
        "\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><charset "
        "val=\"134\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"常规\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

void Styles::load(const std::string& xml) {
    loadXml(doc_, xml, "xl/styles.xml");
    pugi::xml_node root = doc_.document_element();
    // Numbers from a part loaded earlier mean nothing in the new one, so lists, indexes and memo
    // are emptied together. A memo entry left behind would give out a format number of the old
    // part.
    fonts_.clear();
    fills_.clear();
    borders_.clear();
    xfs_.clear();
    numFmts_.clear();
    fontIndex_.clear();
    fillIndex_.clear();
    borderIndex_.clear();
    xfIndex_.clear();
    memo_.clear();
    // The position among the elements is the number by which formats refer to a record, so a
    // duplicate must keep its place. emplace keeps the first position: for fonts A, B, A the list
    // has three entries and the index sends A to 0.
    auto collect = [](pugi::xml_node list, std::vector<std::string>& out,
                      std::unordered_map<std::string, int>& idx) {
        for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            std::string x = nodeXml(c);
            idx.emplace(x, static_cast<int>(out.size()));
            out.push_back(std::move(x));
        }
    };
    collect(child(root, "fonts"), fonts_, fontIndex_);
    collect(child(root, "fills"), fills_, fillIndex_);
    collect(child(root, "borders"), borders_, borderIndex_);
    // Number formats carry their own ids instead of counting by position, hence the map. A later
    // definition of the same id replaces the earlier one.
    for (pugi::xml_node c = child(root, "numFmts").first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            numFmts_[c.attribute("numFmtId").as_int()] = c.attribute("formatCode").value();
    for (pugi::xml_node c = child(root, "cellXfs").first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        Xf x = parseXf(c);
        // The key is made from the parsed record, as internXf() makes it, so a format built later
        // can match one from the file.
        xfIndex_.emplace(x.key(), static_cast<int>(xfs_.size()));
        xfs_.push_back(std::move(x));
    }
    bool completed = false;  // a list the file left empty gets its required entry
    // font(), border() and xf() answer an unknown number with entry 0, so their lists must not be
    // empty.
    if (fonts_.empty()) {
        fonts_.push_back("<font><sz val=\"11\"/><name val=\"宋体\"/></font>");
        completed = true;
    }
    if (fills_.size() < 2) {
        fills_ = {"<fill><patternFill patternType=\"none\"/></fill>",
                  "<fill><patternFill patternType=\"gray125\"/></fill>"};
        completed = true;
    }
    if (borders_.empty()) {
        borders_.push_back("<border><left/><right/><top/><bottom/><diagonal/></border>");
        completed = true;
    }
    if (xfs_.empty()) {
        xfs_.push_back(Xf{});
        completed = true;
    }
    // Completing a list counts as a change, as interning a new record does.
    dirty_ = completed;
}

std::string Styles::save() const {
    // The lists we manage are rebuilt in place; everything else of the part stays.
    pugi::xml_document d;
    // The work is done on a copy: save() is const, and doc_ stays as it was loaded.
    d.reset(doc_);
    pugi::xml_node root = d.document_element();
    std::string prefix = prefixOf(root);
    // The schema fixes the order of the root's children, so a missing list has to be inserted at
    // its proper place.
    static const char* order[] = {"numFmts",      "fonts",   "fills",      "borders",
                                  "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                  "tableStyles",  "colors",  "extLst"};
    // Returns the existing list, or creates it before the first element that the order puts later:
    // a missing numFmts goes in front of fonts. With no later element it is appended. The name
    // must be one of those in order, since the search for it has no other end.
    auto place = [&](const char* name) {
        pugi::xml_node n = child(root, name);
        if (n) return n;
        int mine = 0;
        while (std::strcmp(order[mine], name) != 0) ++mine;
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            std::string_view ln = localName(c.name());
            for (int k = mine + 1; k < int(sizeof order / sizeof order[0]); ++k)
                if (ln == order[k]) return root.insert_child_before((prefix + name).c_str(), c);
        }
        return root.append_child((prefix + name).c_str());
    };
    auto fill = [&](const char* name, const std::vector<std::string>& items) {
        pugi::xml_node list = place(name);
        while (list.first_child()) list.remove_child(list.first_child());
        std::string body;
        for (const std::string& s : items) body += s;
        pugi::xml_document frag;
        // The wrapper gives the joined records a single root. Only its children are copied into
        // the list, so its namespace declarations do not reach the part.
        std::string wrapped =
            "<w xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
            "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
            "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">" +
            body + "</w>";
        // parse_ws_pcdata keeps text that consists of blanks, which the default options would
        // drop.
        frag.load_buffer(wrapped.data(), wrapped.size(),
                         pugi::parse_default | pugi::parse_ws_pcdata);
        // Our records are written without a prefix; in a part that names the main
        // namespace by a prefix they take it, or they would fall out of the namespace.
        for (pugi::xml_node c = frag.first_child().first_child(); c; c = c.next_sibling())
            prefixElements(list.append_copy(c), prefix);
        // A list from the file may already have a count, and a second attribute of that name would
        // make the XML ill-formed.
        if (!list.attribute("count")) list.append_attribute("count");
        list.attribute("count").set_value(static_cast<unsigned>(items.size()));
    };
    // With no formats defined, nothing is written, so a part without numFmts does not gain an
    // empty one.
    if (!numFmts_.empty()) {
        std::vector<std::string> items;
        for (const auto& [id, code] : numFmts_)
            items.push_back("<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" +
                            escapeAttr(code) + "\"/>");
        fill("numFmts", items);
    }
    // The cellStyleXfs records are left as they are and point into these three lists by number, so
    // entries may be appended but never removed or reordered.
    fill("fonts", fonts_);
    fill("fills", fills_);
    fill("borders", borders_);
    std::vector<std::string> xfItems;
    for (const Xf& x : xfs_) xfItems.push_back(x.xml());
    fill("cellXfs", xfItems);
    return docXml(d);
}

// A number outside the list gets format 0, so a cell with a bad number still has a usable format.
const Xf& Styles::xf(int i) const {
    if (i < 0 || i >= static_cast<int>(xfs_.size())) return xfs_[0];
    return xfs_[i];
}

// The font is parsed anew on each call and returned by value; changing it has no effect until its
// xml() goes through internFont().
FontData Styles::font(int i) const {
    if (i < 0 || i >= static_cast<int>(fonts_.size())) i = 0;
    return parseFont(fonts_[i]);
}

BorderData Styles::border(int i) const {
    if (i < 0 || i >= static_cast<int>(borders_.size())) i = 0;
    return parseBorder(borders_[i]);
}

// Unlike font() and border(), an unknown number gives no colour instead of entry 0. Only a solid
// fill counts, and the colour it shows is fgColor, not bgColor.
std::optional<Rgb> Styles::fillColor(int i) const {
    if (i < 0 || i >= static_cast<int>(fills_.size())) return std::nullopt;
    pugi::xml_document d;
    d.load_string(fills_[i].c_str());
    pugi::xml_node p = child(d.first_child(), "patternFill");
    if (!p || std::strcmp(p.attribute("patternType").value(), "solid") != 0) return std::nullopt;
    pugi::xml_node fg = child(p, "fgColor");
    return fg ? colorFromAttrs(attrsOf(fg)) : std::nullopt;
}

// Takes a number format id, not a cell format number. The file's own definition wins over the
// built-in table.
std::string Styles::numFmtCode(int id) const {
    auto it = numFmts_.find(id);
    if (it != numFmts_.end()) return it->second;
    auto b = builtinFormats().find(id);
    return b != builtinFormats().end() ? b->second : "General";
}

// This test and the two below take a cell format number and go through xf(), so an unknown one is
// judged as format 0.
bool Styles::isTextFormat(int x) const { return numFmtCode(xf(x).numFmtId) == "@"; }
bool Styles::isGeneralFormat(int x) const {
    int id = xf(x).numFmtId;
    return id == 0 || numFmtCode(id) == "General";
}

bool Styles::isDateFormat(int x) const {
    // A format the file defines is judged by its code, whatever its number: some
    // producers define their date formats under numbers below 164.
    int id = xf(x).numFmtId;
    if (auto it = numFmts_.find(id); it != numFmts_.end()) return codeIsDate(it->second);
    // Built-in dates are told by number, not by code: 27 to 36 and 50 to 58 have no entry in
    // builtinFormats(), so their code would come back as "General".
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// The key must be taken before x is moved into the list. The new number is the size before the
// append: with 12 formats present the new one is 12, and a later call with equal content finds it
// again.
int Styles::internXf(Xf x) {
    std::string k = x.key();
    auto it = xfIndex_.find(k);
    if (it != xfIndex_.end()) return it->second;
    int i = static_cast<int>(xfs_.size());
    xfs_.push_back(std::move(x));
    xfIndex_.emplace(std::move(k), i);
    dirty_ = true;
    return i;
}

namespace {
// List and index must change together, as the index says where in the list a text stands. A known
// text leaves dirty alone.
int intern(const std::string& xml, std::vector<std::string>& list,
           std::unordered_map<std::string, int>& idx, bool& dirty) {
    auto it = idx.find(xml);
    if (it != idx.end()) return it->second;
    int i = static_cast<int>(list.size());
    list.push_back(xml);
    idx.emplace(xml, i);
    dirty = true;
    return i;
}
}  // namespace

int Styles::internFont(const std::string& xml) { return intern(xml, fonts_, fontIndex_, dirty_); }
int Styles::internFill(const std::string& xml) { return intern(xml, fills_, fillIndex_, dirty_); }
int Styles::internBorder(const std::string& xml) {
    return intern(xml, borders_, borderIndex_, dirty_);
}

// change runs only when the memo has no answer, so opKey must name its whole effect, values
// included. Two different changes under one key on the same x would both get the first one's
// result.
int Styles::withFont(int x, const std::string& opKey,
                     const std::function<void(FontData&)>& change) {
    // The literals are joined with + because a hex escape takes in every hex digit that follows:
    // written directly before "font", it would swallow the f.
    std::string memoKey = std::to_string(x) + "\x1f" + "font\x1f" + opKey;
    auto it = memo_.find(memoKey);
    if (it != memo_.end()) return it->second;
    Xf n = xf(x);
    FontData f = font(n.fontId);
    change(f);
    n.fontId = internFont(f.xml());
    // The flag tells readers that the format's own font applies over that of the named style it
    // builds on.
    n.attrs["applyFont"] = "1";
    int r = internXf(std::move(n));
    memo_.emplace(std::move(memoKey), r);
    return r;
}

// Works like withFont(), with the same demand on opKey. The word border in the memo key keeps an
// equal opKey of a font change from answering here.
int Styles::withBorder(int x, const std::string& opKey,
                       const std::function<void(BorderData&)>& change) {
    std::string memoKey = std::to_string(x) + "\x1f" + "border\x1f" + opKey;
    auto it = memo_.find(memoKey);
    if (it != memo_.end()) return it->second;
    Xf n = xf(x);
    BorderData b = border(n.borderId);
    change(b);
    n.borderId = internBorder(b.xml());
    n.attrs["applyBorder"] = "1";
    int r = internXf(std::move(n));
    memo_.emplace(std::move(memoKey), r);
    return r;
}

int Styles::withFill(int x, std::optional<Rgb> color) {
    // The text of a colour begins with rgb=, so it cannot clash with "none".
    std::string memoKey =
        std::to_string(x) + "\x1f" + "fill\x1f" + (color ? rgbAttr(*color) : "none");
    auto it = memo_.find(memoKey);
    if (it != memo_.end()) return it->second;
    Xf n = xf(x);
    // Fill 0 is by convention the empty pattern, so removing a colour needs no new record. Yellow,
    // 255, 255, 0, is written as FFFFFF00, which fillColor() reads back as the same colour.
    if (color)
        n.fillId = internFill("<fill><patternFill patternType=\"solid\"><fgColor " +
                              rgbAttr(*color) + "/><bgColor indexed=\"64\"/></patternFill></fill>");
    else
        n.fillId = 0;
    n.attrs["applyFill"] = "1";
    int r = internXf(std::move(n));
    memo_.emplace(std::move(memoKey), r);
    return r;
}

int Styles::numFmtId(std::string_view code) {
    if (code.empty() || code == "General" || code == "G/通用格式") return 0;
    // A code the file already defines keeps its number, even where the built-in table has the same
    // code.
    for (const auto& [id, c] : numFmts_)
        if (c == code) return id;
    // Only these built-in numbers are reused. Others can look different by locale, as 14 does, so
    // "yyyy-m-d" gets a definition of its own that fixes its look.
    for (const auto& [id, c] : builtinFormats())
        if (c == code && (id <= 4 || id == 9 || id == 10 || id == 49)) return id;
    // Numbers below 164 are reserved for built-in formats. With 164 and 165 taken, the new code
    // gets 166.
    int id = 164;
    while (numFmts_.count(id)) ++id;
    numFmts_[id] = std::string(code);
    dirty_ = true;
    return id;
}

// The memo also spares the search through the formats in numFmtId() when the same code is applied
// to the same format again.
int Styles::withNumFmt(int x, std::string_view code) {
    std::string memoKey = std::to_string(x) + "\x1f" + "fmt\x1f" + std::string(code);
    auto it = memo_.find(memoKey);
    if (it != memo_.end()) return it->second;
    Xf n = xf(x);
    n.numFmtId = numFmtId(code);
    n.attrs["applyNumberFormat"] = "1";
    int r = internXf(std::move(n));
    memo_.emplace(std::move(memoKey), r);
    return r;
}

// An empty value removes the attribute instead of writing it empty. The memo tells the two apart:
// "horizontal=" for removal, "horizontal=center" for setting.
int Styles::withAlignment(int x, const std::string& attr, const std::string& value) {
    std::string memoKey = std::to_string(x) + "\x1f" + "align\x1f" + attr + "=" + value;
    auto it = memo_.find(memoKey);
    if (it != memo_.end()) return it->second;
    Xf n = xf(x);
    if (value.empty())
        n.alignment.erase(attr);
    else
        n.alignment[attr] = value;
    n.attrs["applyAlignment"] = "1";
    int r = internXf(std::move(n));
    memo_.emplace(std::move(memoKey), r);
    return r;
}

// Changes attrs alone and sets no apply flag; a caller that needs one must set it as an attribute
// too. attr must not be one of the five ids that parseXf() keeps in fields, or xml() would write
// that attribute twice.
int Styles::withAttr(int x, const std::string& attr, const std::string& value) {
    std::string memoKey = std::to_string(x) + "\x1f" + "attr\x1f" + attr + "=" + value;
    auto it = memo_.find(memoKey);
    if (it != memo_.end()) return it->second;
    Xf n = xf(x);
    if (value.empty())
        n.attrs.erase(attr);
    else
        n.attrs[attr] = value;
    int r = internXf(std::move(n));
    memo_.emplace(std::move(memoKey), r);
    return r;
}

}  // namespace wb::detail
