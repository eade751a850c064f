#pragma once
// XML of the workbook parts: finding elements by their local name, writing parts back as
// raw text, and the text escapes of the file format. Every part keeps its own prefixes;
// what we add takes the prefix of the element it goes into.
#include <cstddef>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace wb::detail {

std::string_view localName(const char* name);
// The first child element with this local name in the parent's namespace.
pugi::xml_node child(pugi::xml_node parent, std::string_view local);
std::string prefixOf(pugi::xml_node node);  // "x:" or ""
// The namespace of an element, from the declarations in scope.
std::string namespaceOf(pugi::xml_node node);
// Gives every element of the tree that has no prefix the prefix px ("x:"), except below
// an element that declares a default namespace of its own.
void prefixElements(pugi::xml_node node, const std::string& px);
std::string nodeXml(pugi::xml_node node);
std::string docXml(const pugi::xml_document& doc);
void loadXml(pugi::xml_document& doc, const std::string& data, const std::string& partName);
std::string escapeText(std::string_view s);  // element text
std::string escapeAttr(std::string_view s);
std::string decodeEscapedChars(std::string s);  // _xHHHH_ of the file format
std::string numberText(double v);               // shortest text that reads back the same
// The same texts appended to out, as a sheet of a million cells is written.
void appendEscapedText(std::string& out, std::string_view s);
void appendNumberText(std::string& out, double v);
// Room for a text of tens of megabytes (a large sheet's part). Its memory is asked for
// in large pages where the system offers them: making a fresh page usable costs far
// more than writing it, and on virtual machines a 4 KB page costs some microseconds.
void reserveLarge(std::string& s, size_t bytes);
// numberText written into buf, which holds at least 40 bytes; returns its length.
size_t writeNumberText(double v, char* buf);
bool parseNumber(std::string_view s, double& out);

void setAttr(pugi::xml_node n, const char* name, const std::string& value);

// The child `local` of root, made where the schema's order of children puts it when
// missing.
template <size_t N>
pugi::xml_node ensureOrdered(pugi::xml_node root, const char* local,
                             const char* const (&order)[N]) {
    if (pugi::xml_node n = child(root, local)) return n;
    size_t mine = 0;
    while (mine < N && std::strcmp(order[mine], local) != 0) ++mine;
    std::string name = prefixOf(root) + local;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view ln = localName(c.name());
        for (size_t k = mine + 1; k < N; ++k)
            if (ln == order[k]) return root.insert_child_before(name.c_str(), c);
    }
    return root.append_child(name.c_str());
}

}  // namespace wb::detail
