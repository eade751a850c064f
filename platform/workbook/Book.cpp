// The workbook as a package of parts: reading the workbook part, its relationships and
// content types, adding and removing sheets, and the public Workbook calls over them.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/workbook/Convert.h"
#include "platform/workbook/Files.h"
#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

// Follows the package from its root relationships to the workbook part, and from that part's
// relationships to styles, shared strings and sheets. The order matters: part names are resolved
// against wbPart, and the rels map must be complete before the sheet list looks up its ids. Throws
// WorkbookError when there is no workbook part, a sheet has no relationship or no sheet is listed.
void Workbook::Impl::loadPackage() {
    pugi::xml_document rootRels;
    detail::loadXml(rootRels, pkg.get("_rels/.rels"), "_rels/.rels");
    for (pugi::xml_node r = rootRels.document_element().first_child(); r; r = r.next_sibling())
        if (relTypeTail(r.attribute("Type").value()) == "officeDocument")
            wbPart = resolvePart("", r.attribute("Target").value());
    if (wbPart.empty() || !pkg.has(wbPart))
        throw WorkbookError("不是有效的 Excel 工作簿（.xlsx）文件");
    wbRelsPart = relsPartOf(wbPart);
    detail::loadXml(wbDoc, pkg.get(wbPart), wbPart);
    // A strict workbook uses other namespace addresses; parts added later, as in insertSheet, are
    // written with the pair chosen here.
    if (detail::namespaceOf(wbDoc.document_element()) == NsStrictMain) {
        mainNs = NsStrictMain;
        relNs = NsStrictRel;
    }
    {
        std::string v =
            detail::child(wbDoc.document_element(), "workbookPr").attribute("date1904").value();
        // XML allows both spellings of a true value; an absent attribute reads as "" and means
        // false.
        date1904 = v == "1" || v == "true";
    }
    detail::loadXml(relsDoc, pkg.get(wbRelsPart), wbRelsPart);
    detail::loadXml(ctDoc, pkg.get("[Content_Types].xml"), "[Content_Types].xml");
    std::map<std::string, std::pair<std::string, std::string>> rels;  // id -> (type tail, part)
    for (pugi::xml_node r = relsDoc.document_element().first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element) continue;
        std::string tail = relTypeTail(r.attribute("Type").value());
        // Targets are relative to the workbook part: "worksheets/sheet1.xml" beside
        // xl/workbook.xml is xl/worksheets/sheet1.xml.
        std::string part = resolvePart(wbPart, r.attribute("Target").value());
        rels[r.attribute("Id").value()] = {tail, part};
        if (tail == "styles") stylesPart = part;
        if (tail == "sharedStrings") sstPart = part;
    }
    pugi::xml_node sheetsNode = detail::child(wbDoc.document_element(), "sheets");
    for (pugi::xml_node s = sheetsNode.first_child(); s; s = s.next_sibling()) {
        // Comments and other nodes between the entries have no sheet behind them and would fail
        // the lookup below.
        if (s.type() != pugi::node_element) continue;
        std::string rid;
        // The relationship id is recognised by its local name under whatever prefix the file
        // declares; the colon keeps out a plain "id" attribute.
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (detail::localName(a.name()) == "id" && std::strchr(a.name(), ':')) rid = a.value();
        auto it = rels.find(rid);
        if (it == rels.end())
            throw WorkbookError("工作簿结构有误：找不到工作表 " +
                                std::string(s.attribute("name").value()));
        auto ws = std::make_unique<Worksheet>(*self);
        ws->impl().book = this;
        ws->impl().sheetNode = s;
        ws->impl().part = it->second.second;
        // Whatever the relationship calls something other than a worksheet, a chart sheet for one,
        // counts as a chart here.
        ws->impl().isChart = it->second.first != "worksheet";
        noteSheetName(s.attribute("name").value());
        sheets.push_back(std::move(ws));
    }
    if (sheets.empty()) throw WorkbookError("工作簿中没有工作表");
    pugi::xml_node view =
        detail::child(detail::child(wbDoc.document_element(), "bookViews"), "workbookView");
    active = view ? view.attribute("activeTab").as_int(0) : 0;
    // activeTab counts from 0; a number outside the list falls back to the first sheet so that
    // activeSheet() can index without a check.
    if (active < 0 || active >= static_cast<int>(sheets.size())) active = 0;
    // Kept apart from active: it follows the sheet that the file marked, through insertions and
    // deletions, while active changes with every activate().
    loadedActive = active;
}

// Reads the styles at the first call and returns at once later. A workbook without a styles part
// gets a default one, which needs all three entries of a part: its relationship, its content type
// and its text in the package. The flag is set last, so a load that throws is tried again at the
// next call.
void Workbook::Impl::loadStyles() {
    if (stylesLoaded) return;
    if (!stylesPart.empty() && pkg.has(stylesPart)) {
        guarded(stylesPart, [&] { styles.load(pkg.get(stylesPart)); });
    } else {
        styles.loadDefault(mainNs);
        stylesPart = resolvePart(wbPart, "styles.xml");
        std::string id = newRelId();
        addRel(relType("styles"), "styles.xml", id);
        addOverride(stylesPart, CtStyles);
        pkg.set(stylesPart, styles.save());
    }
    stylesLoaded = true;
}

namespace {

// The number n of an id rId<n>; 0 for an id of another form.
size_t relIdNumber(const char* id) {
    // "rId01" is another id than "rId1", so a leading zero does not count as the number form.
    if (std::strncmp(id, "rId", 3) != 0 || !id[3] || id[3] == '0') return 0;
    size_t n = 0;
    const char* p = id + 3;
    // The bound on n stops the loop before it can overflow; digits left over then make the result
    // 0, just as in "rId12x".
    for (; *p >= '0' && *p <= '9' && n < 100000000; ++p) n = n * 10 + size_t(*p - '0');
    return *p ? 0 : n;
}

}  // namespace

// Gives the lowest free number: with rId1, rId2 and rId4 in use it returns "rId3". Ids of other
// forms cannot clash with the result and are passed over. The id is not reserved here; addRel
// marks it, so two calls without an addRel between them return the same one.
std::string Workbook::Impl::newRelId() {
    // The numbers of the ids of the form rId<n>, without a string per relationship.
    if (!relIdsKnown) {
        relIdsUsed.clear();
        for (pugi::xml_node r = relsDoc.document_element().first_child(); r; r = r.next_sibling())
            if (size_t n = relIdNumber(r.attribute("Id").value())) {
                if (n >= relIdsUsed.size()) relIdsUsed.resize(n + 1, false);
                relIdsUsed[n] = true;
            }
        relIdsKnown = true;
    }
    size_t n = 1;
    while (n < relIdsUsed.size() && relIdsUsed[n]) ++n;
    return "rId" + std::to_string(n);
}

void Workbook::Impl::addRel(const std::string& type, const std::string& target,
                            const std::string& id) {
    pugi::xml_node root = relsDoc.document_element();
    pugi::xml_node r = root.append_child((detail::prefixOf(root) + "Relationship").c_str());
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type.c_str();
    r.append_attribute("Target") = target.c_str();
    relsDirty = true;
    // While the table is not known there is nothing to update: the next newRelId reads the new
    // entry from the document.
    if (size_t n = relIdNumber(id.c_str()); relIdsKnown && n) {
        if (n >= relIdsUsed.size()) relIdsUsed.resize(n + 1, false);
        relIdsUsed[n] = true;
    }
}

// Gives a part its content type entry unless it already has one, which then stays as it is even if
// its type differs. Part names in this list start with "/", those in the package do not.
void Workbook::Impl::addOverride(const std::string& part, const std::string& type) {
    pugi::xml_node root = ctDoc.document_element();
    std::string name = "/" + part;
    if (!overridesKnown) {
        overrideNames.clear();
        for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling())
            overrideNames.insert(o.attribute("PartName").value());
        overridesKnown = true;
    }
    // The insertion is also the test for a duplicate; the name set and the document grow together.
    if (!overrideNames.insert(name).second) return;
    pugi::xml_node o = root.append_child((detail::prefixOf(root) + "Override").c_str());
    o.append_attribute("PartName") = name.c_str();
    o.append_attribute("ContentType") = type.c_str();
    ctDirty = true;
}

void Workbook::Impl::removeOverride(const std::string& part) {
    // The set still holds the name about to go. Without this, a later addOverride for the same
    // part would take it for present and write no entry.
    overridesKnown = false;
    pugi::xml_node root = ctDoc.document_element();
    std::string name = "/" + part;
    for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling())
        if (name == o.attribute("PartName").value()) {
            root.remove_child(o);
            ctDirty = true;
            return;
        }
}

// Collects the defined names that belong to one sheet, each with its node, its localSheetId
// attribute and the number read from it. Names without that attribute hold for the whole workbook
// and are left out, so definedName never finds them.
void Workbook::Impl::knowLocalNames() {
    if (localNamesKnown) return;
    localNames.clear();
    if (pugi::xml_node names = detail::child(wbDoc.document_element(), "definedNames"))
        for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            if (pugi::xml_attribute local = n.attribute("localSheetId"))
                localNames.push_back({n, local, local.as_int()});
        }
    localNamesKnown = true;
}

// Finds a sheet's own defined name without regard to ASCII case; localSheetId is the sheet's
// position from 0. When there is none, the result is an empty node, or with create a new entry
// whose text the caller still has to set.
pugi::xml_node Workbook::Impl::definedName(const std::string& name, int localSheetId, bool create) {
    pugi::xml_node root = wbDoc.document_element();
    knowLocalNames();
    // A book of thousands of sheets holds a name per sheet: the sheet number is
    // compared first so that the name is folded only for the one candidate.
    const std::string wanted = lowerAscii(name);
    for (const LocalName& l : localNames)
        if (l.id == localSheetId && lowerAscii(l.node.attribute("name").value()) == wanted)
            return l.node;
    if (!create) return {};
    pugi::xml_node names = detail::child(root, "definedNames");
    // The children of the workbook element have a fixed order, so a new definedNames cannot simply
    // go at the end.
    if (!names) names = ensureOrdered(root, "definedNames", WorkbookOrder);
    pugi::xml_node n = names.append_child((detail::prefixOf(root) + "definedName").c_str());
    n.append_attribute("name") = name.c_str();
    pugi::xml_attribute local = n.append_attribute("localSheetId");
    local = localSheetId;
    // Keeps the list in step with the document, so that the next call need not read all the names
    // again.
    localNames.push_back({n, local, localSheetId});
    wbDirty = true;
    return n;
}

void Workbook::Impl::removeDefinedName(pugi::xml_node n) {
    n.parent().remove_child(n);
    // The list still holds a handle to the removed node, so it has to be read anew before its next
    // use.
    localNamesKnown = false;
    wbDirty = true;
}

// Defined names refer to sheets by position, so inserting or deleting a sheet renumbers them.
// Inserting at 1 is (1, 1, -1): ids 0, 1, 2 become 0, 2, 3. Deleting 1 is (2, -1, 1): the names of
// sheet 1 go and 2 becomes 1. Call it once per change, since a second call would shift again.
void Workbook::Impl::shiftLocalSheetIds(int from, int delta, int removed) {
    knowLocalNames();
    size_t kept = 0;
    for (LocalName& l : localNames) {
        // Compared with the old number, before any shift; -1 is no sheet's position and so removes
        // nothing on insertion.
        if (l.id == removed) {
            l.node.parent().remove_child(l.node);
            wbDirty = true;
            continue;
        }
        if (l.id >= from) {
            l.id += delta;
            l.attr.set_value(l.id);
            wbDirty = true;
        }
        // Moves the entries that stay to the front; kept never runs ahead of the entry being read,
        // so none is overwritten unread.
        localNames[kept++] = l;
    }
    localNames.resize(kept);
}

// The back pointer has to be there before loadPackage or insertSheet, which make each Worksheet
// from *self.
Workbook::Workbook() : d_(std::make_unique<Impl>()) { d_->self = this; }
Workbook::~Workbook() = default;

// Writes a package of three empty sheets as text and reads it back through loadPackage, so a new
// workbook has the same state as an opened one. path stays empty, which makes save() refuse until
// saveAs has given a name.
std::unique_ptr<Workbook> Workbook::create() {
    std::unique_ptr<Workbook> book(new Workbook());
    Impl& d = *book->d_;
    std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    std::string ct =
        decl +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string rels =
        decl +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::string sheetsXml;
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        ct += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" +
              CtWorksheet + "\"/>";
        // One number ties the pieces together: sheet 2 is part sheet2.xml, relationship rId2 and
        // sheetId 2. A mismatch would make loadPackage fail or open the wrong part.
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + RelWorksheet +
                "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        sheetsXml += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        d.pkg.set("xl/worksheets/sheet" + n + ".xml",
                  decl + "<worksheet xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsRel +
                      "\"><dimension ref=\"A1\"/><sheetViews><sheetView " +
                      (i == 1 ? "tabSelected=\"1\" " : "") +
                      "workbookViewId=\"0\"/></sheetViews><sheetFormatPr "
                      "defaultRowHeight=\"13.5\"/><sheetData/>"
                      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                      "header=\"0.3\" footer=\"0.3\"/>"
                      "</worksheet>");
    }
    ct += "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + std::string(CtStyles) +
          "\"/></Types>";
    // rId1 to rId3 belong to the sheets above, so the styles take the next number.
    rels += "<Relationship Id=\"rId4\" Type=\"" + std::string(RelStyles) +
            "\" Target=\"styles.xml\"/></Relationships>";
    d.pkg.set("[Content_Types].xml", ct);
    d.pkg.set(
        "_rels/.rels",
        decl +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
    d.pkg.set("xl/workbook.xml",
              decl + "<workbook xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsRel +
                  "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>" + sheetsXml +
                  "</sheets><calcPr calcId=\"191029\"/></workbook>");
    d.pkg.set("xl/_rels/workbook.xml.rels", rels);
    // A separate Styles object only produces the text; the workbook's own styles are read from
    // that part when loadStyles is first called.
    detail::Styles st;
    st.loadDefault(NsMain);
    d.pkg.set("xl/styles.xml", st.save());
    d.loadPackage();
    d.usersFormulasPossible = false;
    d.changed = true;
    return book;
}

// Decides by content first: a zip package is loaded as it stands, while the rest goes through
// conversion. Content of an unknown kind gets that far only under a name ending in .xls; under
// another name it is refused.
std::unique_ptr<Workbook> Workbook::open(const std::string& path) {
    std::unique_ptr<Workbook> book(new Workbook());
    Impl& d = *book->d_;
    // What the file holds decides how it is read, not its name alone: an empty or cut
    // short file is refused here, never handed to a converter that would make an empty
    // workbook of it.
    FileKind kind = fileKind(path);
    bool legacyName = endsWith(lowerAscii(path), ".xls");
    if (kind == FileKind::Missing) throw WorkbookError("文件不存在：" + path);
    if (kind == FileKind::Empty)
        throw WorkbookError("工作簿文件是空的（0 字节），无法打开：" + path);
    if (kind == FileKind::Legacy && !legacyFileWhole(path))
        throw WorkbookError("工作簿文件不完整或已损坏，无法打开：" + path);
    if (kind == FileKind::Other && !legacyName)
        throw WorkbookError("无法打开工作簿文件：" + path + "（不是 Excel 工作簿）");
    guarded(path, [&] {
        if (kind == FileKind::Zip) {
            d.pkg.load(path);
        } else {
            // A legacy workbook, or an old tool's HTML or XML workbook named .xls, is
            // read through LibreOffice.
            std::string converted, error;
            if (!convertXlsToXlsx(path, converted, &error)) throw WorkbookError(error);
            // The converted file is needed just for loading. Its temporary folder is removed on
            // both ways out, and the exception is passed on afterwards.
            try {
                d.pkg.load(converted);
            } catch (...) {
                detail::removeTempFolder(std::filesystem::path(converted).parent_path().string());
                throw;
            }
            detail::removeTempFolder(std::filesystem::path(converted).parent_path().string());
        }
        // Follows the name, not the content: a zip package named .xls is marked legacy too, as
        // saveAs does by the new name.
        d.legacy = legacyName;
        d.path = path;
        d.loadPackage();
    });
    return book;
}

const std::string& Workbook::path() const { return d_->path; }

void Workbook::save() {
    if (d_->path.empty()) throw WorkbookError("工作簿尚未命名，无法保存");
    guarded(d_->path, [&] { d_->writeTo(d_->path); });
}

// The new name and the legacy mark are taken over after the write, so an exception from it leaves
// the workbook under its old name.
void Workbook::saveAs(const std::string& path) {
    if (path.empty()) throw WorkbookError("文件名为空，无法保存");
    guarded(path, [&] { d_->writeTo(path); });
    d_->path = path;
    d_->legacy = endsWith(lowerAscii(path), ".xls");
}

// Writing a copy is not saving the workbook: the path stays, and the two flags are put back to
// what they were before the write.
void Workbook::saveCopyAs(const std::string& path) {
    if (path.empty()) throw WorkbookError("文件名为空，无法保存");
    bool wasSaved = d_->saved, wasChanged = d_->changed;
    guarded(path, [&] { d_->writeTo(path); });
    d_->saved = wasSaved;
    d_->changed = wasChanged;
}

bool Workbook::saved() const { return d_->saved; }
void Workbook::setSaved(bool saved) { d_->saved = saved; }

int Workbook::sheetCount() const { return static_cast<int>(d_->sheets.size()); }

// Callers count sheets from 1, the vector from 0. The same holds for activate, addSheetAt and
// deleteSheet.
Worksheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheetCount())
        throw WorkbookError("工作表不存在：第 " + std::to_string(index) + " 张");
    return *d_->sheets[index - 1];
}

Worksheet* Workbook::findSheet(std::string_view name) {
    Worksheet::Impl* s = d_->sheetByName(std::string(name));
    if (!s) return nullptr;
    return d_->sheets[d_->indexOf(s)].get();
}

std::vector<std::string> Workbook::sheetNames() const {
    std::vector<std::string> out;
    for (const auto& s : d_->sheets) out.push_back(s->name());
    return out;
}

Worksheet& Workbook::activeSheet() { return *d_->sheets[d_->active]; }
int Workbook::activeSheetIndex() const { return d_->active + 1; }

void Workbook::activate(int index) {
    if (index < 1 || index > sheetCount())
        throw WorkbookError("工作表不存在：第 " + std::to_string(index) + " 张");
    d_->active = index - 1;
}

// The new sheet goes before the active one and becomes the active one itself.
Worksheet& Workbook::addSheet() { return d_->insertSheet(d_->active); }

Worksheet& Workbook::addSheetAt(int index) {
    // One past the last sheet is allowed and appends.
    if (index < 1 || index > sheetCount() + 1)
        throw WorkbookError("工作表位置无效：" + std::to_string(index));
    return d_->insertSheet(index - 1);
}

// Adds an empty worksheet before position pos, counted from 0, or at the end when pos equals the
// number of sheets, and makes it active. Package, relationships, content types, the sheet list and
// the defined names must all change together, or the saved file would not open as one workbook.
Worksheet& Workbook::Impl::insertSheet(int pos) {
    // Part, relationship, content type and the <sheet> entry.
    int n = sheetPartHint;
    while (pkg.has(resolvePart(wbPart, "worksheets/sheet" + std::to_string(n) + ".xml"))) ++n;
    // The search for a free part number goes on from here next time. deleteSheet sets the hint
    // back to 1, so that freed numbers are found again.
    sheetPartHint = n + 1;
    std::string target = "worksheets/sheet" + std::to_string(n) + ".xml";
    std::string part = resolvePart(wbPart, target);
    std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    pkg.set(
        part,
        decl + "<worksheet xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs +
            "\"><dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/>"
            "</worksheet>");
    std::string rid = newRelId();
    // Must follow newRelId directly: this is what marks the id as used.
    addRel(relType("worksheet"), target, rid);
    addOverride(part, CtWorksheet);
    // Remembered between additions: a book of thousands of sheets would otherwise read
    // every sheet's entry for each one added.
    int sheetId = lastSheetId;
    // 0 means not known: the largest sheetId in use is looked up, so 1, 5, 3 give the new sheet 6.
    // These ids are independent of both position and part number.
    if (sheetId == 0)
        for (auto& s : sheets)
            sheetId = std::max(sheetId, s->impl().sheetNode.attribute("sheetId").as_int());
    lastSheetId = ++sheetId;
    // Holds the names in lower case, because sheet names that differ only in case count as the
    // same. Renaming or deleting a sheet makes it invalid.
    if (!sheetNameIndexValid) {
        sheetNameIndex.clear();
        for (auto& s : sheets) sheetNameIndex.insert(lowerAscii(s->name()));
        sheetNameIndexValid = true;
    }
    std::string name;
    // Goes on counting from the last number tried: with the counter at 3 and a sheet "SHEET4"
    // present, the new one is "Sheet5".
    do {
        name = "Sheet" + std::to_string(++sheetCounter);
    } while (sheetNameIndex.count(lowerAscii(name)));
    sheetNameIndex.insert(lowerAscii(name));
    pugi::xml_node sheetsNode = detail::child(wbDoc.document_element(), "sheets");
    std::string px = detail::prefixOf(wbDoc.document_element());
    // The order of the entries is the order of the tabs. sheets[pos] is still the old sheet here,
    // because the vector grows only further down.
    pugi::xml_node node =
        pos < static_cast<int>(sheets.size())
            ? sheetsNode.insert_child_before((px + "sheet").c_str(), sheets[pos]->impl().sheetNode)
            : sheetsNode.append_child((px + "sheet").c_str());
    node.append_attribute("name") = name.c_str();
    node.append_attribute("sheetId") = sheetId;
    // The relationship prefix as the workbook declares it; declared on the new entry
    // where the workbook part has none of its own.
    std::string rpx;
    for (pugi::xml_attribute a = wbDoc.document_element().first_attribute(); a;
         a = a.next_attribute())
        if (a.value() == relNs && std::strncmp(a.name(), "xmlns:", 6) == 0) rpx = a.name() + 6;
    if (rpx.empty()) {
        rpx = "r";
        node.append_attribute("xmlns:r") = relNs.c_str();
    }
    node.append_attribute((rpx + ":id").c_str()) = rid.c_str();
    wbDirty = true;
    // The sheets from pos on move up by one, and their defined names with them.
    shiftLocalSheetIds(pos, 1, -1);

    auto ws = std::make_unique<Worksheet>(*self);
    Worksheet::Impl& s = ws->impl();
    s.book = this;
    s.sheetNode = node;
    s.part = part;
    // Loading needs the book, the entry and the part name set just above, and the part's text
    // stored in the package earlier.
    s.load();
    s.dirty = true;
    // Taken before the pointer is moved away; the Worksheet itself stays where it is on the heap,
    // so the reference remains good after the insertion.
    Worksheet& ref = *ws;
    sheets.insert(sheets.begin() + pos, std::move(ws));
    if (loadedActive >= pos) ++loadedActive;  // the same sheet stays selected in the file
    active = pos;
    markChanged();
    return ref;
}

// Undoes what insertSheet sets up: relationship, parts, content type, list entry and the sheet's
// defined names. The last sheet cannot be deleted, so there is always one to be active. References
// to the deleted Worksheet are dead afterwards.
void Workbook::deleteSheet(int index) {
    if (index < 1 || index > sheetCount())
        throw WorkbookError("工作表不存在：第 " + std::to_string(index) + " 张");
    if (sheetCount() == 1) throw WorkbookError("工作簿至少要保留一张工作表");
    Impl& d = *d_;
    int pos = index - 1;
    Worksheet::Impl& s = d.sheets[pos]->impl();
    // Read first, since the relationship can be found only through the entry that is removed
    // below.
    std::string rid;
    for (pugi::xml_attribute a = s.sheetNode.first_attribute(); a; a = a.next_attribute())
        if (detail::localName(a.name()) == "id" && std::strchr(a.name(), ':')) rid = a.value();
    pugi::xml_node rroot = d.relsDoc.document_element();
    // The freed id may be given out again, so the table of used numbers has to be rebuilt.
    d.relIdsKnown = false;
    for (pugi::xml_node r = rroot.first_child(); r; r = r.next_sibling())
        if (rid == r.attribute("Id").value()) {
            rroot.remove_child(r);
            break;
        }
    d.pkg.remove(s.part);
    d.pkg.remove(relsPartOf(s.part));
    d.sheetPartHint = 1;
    d.lastSheetId = 0;
    d.removeOverride(s.part);
    s.sheetNode.parent().remove_child(s.sheetNode);
    d.relsDirty = d.wbDirty = true;
    // pos is the deleted sheet, whose names go; the names of the sheets after it move down by one.
    d.shiftLocalSheetIds(pos + 1, -1, pos);
    d.sheetNamesChanged = true;
    d.sheetNameIndexValid = false;
    // Destroys the Worksheet and with it s, so everything that reads s.part or s.sheetNode has to
    // come before.
    d.sheets.erase(d.sheets.begin() + pos);
    // sheetCount() is already the new count. Of three sheets with the last active (2), deleting
    // any one gives 1. Deleting an active middle sheet leaves the number, which now means the
    // sheet after it.
    if (d.active > pos || d.active >= sheetCount()) d.active = std::max(0, d.active - 1);
    // Follows the sheet that the file had marked as active; -1 says that this sheet is gone.
    if (d.loadedActive > pos)
        --d.loadedActive;
    else if (d.loadedActive == pos)
        d.loadedActive = -1;
    d.markChanged();
}

// Sets only the link to the workbook. loadPackage and insertSheet fill in the Impl's book,
// sheetNode and part, and the methods below rely on them.
Worksheet::Worksheet(Workbook& book) : book_(&book), d_(std::make_unique<Impl>()) {}
Worksheet::~Worksheet() = default;

std::string Worksheet::name() const { return d_->sheetNode.attribute("name").value(); }

// Checks the name, changes the entry and then carries the new name into the sheet's print titles
// and print area. Formulas in cells are not touched here. Both checks come before the first
// change, so a refused name leaves everything as it was.
void Worksheet::setName(std::string_view name) {
    std::string n(name);
    size_t chars = 0;
    // Counts characters, not bytes, by skipping the continuation bytes of UTF-8: eleven Chinese
    // characters are 33 bytes and still fit the limit of 31. A count of 0 ends the test below
    // before front() and back() need a character.
    for (char c : n)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    if (chars == 0 || chars > 31 || n.find_first_of(":\\/?*[]") != std::string::npos ||
        n.front() == '\'' || n.back() == '\'')
        throw WorkbookError("工作表名称无效：" + n);
    Workbook::Impl& b = *d_->book;
    Impl* other = b.sheetByName(n);
    // Finding the sheet itself is no conflict, so it may be given its own name again.
    if (other && other != d_.get()) throw WorkbookError("工作表名称已存在：" + n);
    std::string old = this->name();
    d_->sheetNode.attribute("name").set_value(n.c_str());
    // Print titles and areas name the sheet in their text.
    int idx = b.indexOf(d_.get());
    for (const char* dn : {"_xlnm.Print_Titles", "_xlnm.Print_Area"}) {
        pugi::xml_node node = b.definedName(dn, idx, false);
        if (!node) continue;
        std::string text = node.text().get();
        // Both sides are quoted as a reference would be: renaming "Data" to "My Data" turns Data!
        // into 'My Data'!.
        std::string from = quoteSheetName(old) + "!", to = quoteSheetName(n) + "!";
        // The search goes on behind the inserted text. Renaming A to BA puts A! inside BA!, and a
        // search from p would find it again without end.
        for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
            text.replace(p, from.size(), to);
        node.text().set(text.c_str());
    }
    b.noteSheetName(n);
    b.sheetNamesChanged = true;
    // The set still holds the old name and lacks the new one; insertSheet rebuilds it when it next
    // needs a free name.
    b.sheetNameIndexValid = false;
    b.wbDirty = true;
    b.markChanged();
}

// Looked up at each call, because insertions and deletions move the sheet; indexOf counts from 0,
// callers from 1.
int Worksheet::index() const { return d_->book->indexOf(d_.get()) + 1; }
void Worksheet::activate() { d_->book->active = d_->book->indexOf(d_.get()); }

}  // namespace wb
