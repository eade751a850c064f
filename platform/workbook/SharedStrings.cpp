// The shared-strings part: texts of the workbook's cells, each kept as written, and the
// texts we add.
#include <cctype>

#include "platform/workbook/Model.h"

namespace wb {

using namespace detail;

void Workbook::Impl::loadSst() {
    if (sstLoaded) return;
    sstLoaded = true;
    if (sstPart.empty() || !pkg.has(sstPart)) return;
    pugi::xml_document d;
    detail::loadXml(d, pkg.get(sstPart), sstPart);
    for (pugi::xml_node si = d.document_element().first_child(); si; si = si.next_sibling()) {
        if (si.type() != pugi::node_element) continue;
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
    }
}

int Workbook::Impl::addString(const std::string& s) {
    loadSst();
    auto it = sstIndex.find(s);
    if (it != sstIndex.end()) return it->second;
    int i = static_cast<int>(sstText.size());
    sstText.push_back(s);
    bool space = !s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) ||
                                std::isspace(static_cast<unsigned char>(s.back())));
    sstRaw.push_back(std::string(space ? "<si><t xml:space=\"preserve\">" : "<si><t>") +
                     detail::escapeText(s) + "</t></si>");
    sstIndex.emplace(s, i);
    if (sstPart.empty()) {
        sstPart = resolvePart(wbPart, "sharedStrings.xml");
        addRel(RelSharedStrings, "sharedStrings.xml", newRelId());
        addOverride(sstPart, CtSharedStrings);
    }
    sstDirty = true;
    return i;
}

std::string Workbook::Impl::sstXml() const {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst xmlns=\"";
    x += NsMain;
    x += "\" uniqueCount=\"" + std::to_string(sstRaw.size()) + "\">";
    for (const std::string& si : sstRaw) x += si;
    x += "</sst>";
    return x;
}

}  // namespace wb
