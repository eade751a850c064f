// The shared-strings part: texts of the workbook's cells, each kept as written, and the
// texts we add. The part is written back around its own root element, so its prefix,
// its namespace (transitional or strict) and whatever follows the texts stay; the
// texts we add take the root's prefix.
#include <cctype>
#include <cstring>

#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

namespace {
const char* const Placeholder = "KORVEL-SHAREDSTRINGS-PLACEHOLDER";
}  // namespace

void Workbook::Impl::loadSst() {
    if (!sstError.empty()) throw WorkbookError(sstError);
    if (sstLoaded) return;
    sstLoaded = true;
    if (sstPart.empty() || !pkg.has(sstPart)) return;
    try {
        guarded(sstPart, [&] { readSst(); });
    } catch (const WorkbookError& e) {
        sstError = e.what();
        sstText.clear();
        sstRaw.clear();
        sstIndex.clear();
        throw;
    }
}

void Workbook::Impl::readSst() {
    detail::loadXml(sstDoc, pkg.get(sstPart), sstPart);
    pugi::xml_node root = sstDoc.document_element();
    pugi::xml_node firstSi;
    for (pugi::xml_node si = root.first_child(); si;) {
        pugi::xml_node next = si.next_sibling();
        if (si.type() != pugi::node_element || detail::localName(si.name()) != "si") {
            si = next;
            continue;
        }
        std::string text;
        bool rich = false;
        for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
            std::string_view ln = detail::localName(c.name());
            if (ln == "t") {
                text += c.child_value();
            } else if (ln == "r") {
                rich = true;
                text += detail::child(c, "t").child_value();
            }
        }
        text = detail::decodeEscapedChars(text);
        if (!rich) sstIndex.emplace(text, static_cast<int>(sstText.size()));
        sstText.push_back(text);
        sstRaw.push_back(detail::nodeXml(si));
        // The texts are written back from sstRaw where the first of them stood.
        if (!firstSi) firstSi = root.insert_child_before(pugi::node_pcdata, si);
        root.remove_child(si);
        si = next;
    }
    if (!firstSi) {
        pugi::xml_node after;
        for (pugi::xml_node c = root.first_child(); c && !after; c = c.next_sibling())
            if (c.type() == pugi::node_element) after = c;  // extLst follows the texts
        firstSi = after ? root.insert_child_before(pugi::node_pcdata, after)
                        : root.append_child(pugi::node_pcdata);
    }
    firstSi.set_value(Placeholder);
}

int Workbook::Impl::addString(const std::string& s) {
    loadSst();
    auto it = sstIndex.find(s);
    if (it != sstIndex.end()) return it->second;
    if (!sstDoc.document_element()) {
        // A new part, in the namespace of the workbook.
        if (sstPart.empty()) {
            sstPart = resolvePart(wbPart, "sharedStrings.xml");
            addRel(relType("sharedStrings"), "sharedStrings.xml", newRelId());
        }
        addOverride(sstPart, CtSharedStrings);
        detail::loadXml(sstDoc,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst "
                        "xmlns=\"" +
                            mainNs + "\">" + Placeholder + "</sst>",
                        sstPart);
    }
    int i = static_cast<int>(sstText.size());
    sstText.push_back(s);
    bool space = !s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) ||
                                std::isspace(static_cast<unsigned char>(s.back())));
    std::string px = detail::prefixOf(sstDoc.document_element());
    sstRaw.push_back("<" + px + "si><" + px + (space ? "t xml:space=\"preserve\">" : "t>") +
                     detail::escapeText(s) + "</" + px + "t></" + px + "si>");
    sstIndex.emplace(s, i);
    sstDirty = true;
    return i;
}

std::string Workbook::Impl::sstXml() const {
    pugi::xml_document d;
    d.reset(sstDoc);
    pugi::xml_node root = d.document_element();
    // The number of references is optional and would have to count every sheet.
    root.remove_attribute("count");
    setAttr(root, "uniqueCount", std::to_string(sstRaw.size()));
    std::string xml = detail::docXml(d);
    size_t total = 0;
    for (const std::string& si : sstRaw) total += si.size();
    std::string body;
    body.reserve(total);
    for (const std::string& si : sstRaw) body += si;
    size_t at = xml.find(Placeholder);
    if (at != std::string::npos) xml.replace(at, std::strlen(Placeholder), body);
    return xml;
}

}  // namespace wb
