/*
 * Finds elements in workbook XML by local name and namespace, parses and prints parts through
 * pugixml, and turns texts and numbers into what a part may hold. A lookup reads the prefix first
 * and climbs to the namespace declarations only when the prefix does not settle it. Outgoing text
 * is first made valid UTF-8 and then escaped; decodeEscapedChars undoes the _xHHHH_ form on the
 * way in. The functions share no state, so apart from loading a document before searching it, no
 * order of calls is needed.
 */
#include "platform/workbook/Xml.h"

#include <sys/mman.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/text/Number.h"
#include "platform/workbook/Workbook.h"

namespace wb::detail {

// The result is a view into name, so it lasts only as long as that buffer: "x:row" gives "row",
// "row" gives itself.
std::string_view localName(const char* name) {
    std::string_view n(name);
    size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string prefixOf(pugi::xml_node node) {
    std::string_view n(node.name());
    size_t colon = n.find(':');
    // The colon stays in the prefix, so callers can put it straight before a local name.
    return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

namespace {

// The attribute that declares the namespace of node's own prefix.
std::string declarationOf(pugi::xml_node node) {
    std::string px = prefixOf(node);
    // "x:" becomes "xmlns:x"; without a prefix the default declaration counts.
    return px.empty() ? std::string("xmlns") : "xmlns:" + px.substr(0, px.size() - 1);
}

}  // namespace

std::string namespaceOf(pugi::xml_node node) {
    std::string decl = declarationOf(node);
    // The walk starts at the node itself, so the nearest declaration wins over those of its
    // ancestors.
    for (pugi::xml_node n = node; n; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(decl.c_str())) return a.value();
    return {};
}

// Returns an empty node when nothing matches. Elements with the right local name but a foreign
// namespace are passed over.
pugi::xml_node child(pugi::xml_node parent, std::string_view local) {
    std::string parentPx = prefixOf(parent), parentNs;
    bool parentNsKnown = false;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || localName(c.name()) != local) continue;
        // The usual case: the same prefix, not declared anew.
        if (prefixOf(c) == parentPx && !c.attribute(declarationOf(c).c_str())) return c;
        // The parent's namespace needs a climb up the tree, so it is looked up at most once per
        // call, and only when a candidate's prefix differs or is declared anew.
        if (!parentNsKnown) {
            parentNs = namespaceOf(parent);
            parentNsKnown = true;
        }
        if (namespaceOf(c) == parentNs) return c;
    }
    return {};
}

void prefixElements(pugi::xml_node node, const std::string& px) {
    if (px.empty() || !node) return;
    // An explicit stack instead of recursion, so deep nesting does not use up the call stack. The
    // order of visits does not matter, since each renaming stands alone.
    std::vector<pugi::xml_node> todo{node};
    while (!todo.empty()) {
        pugi::xml_node n = todo.back();
        todo.pop_back();
        if (n.type() != pugi::node_element) continue;
        if (std::strchr(n.name(), ':') == nullptr) {
            // Unprefixed names below such an element belong to its own default namespace, so the
            // whole subtree is left out.
            if (n.attribute("xmlns")) continue;
            n.set_name((px + n.name()).c_str());
        }
        // Children are visited even where the element already had a prefix, as they may lack one.
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) todo.push_back(c);
    }
}

namespace {
struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml may hand over its output in several pieces, so each is appended.
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};
}  // namespace

std::string nodeXml(pugi::xml_node node) {
    StringWriter w;
    node.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

std::string docXml(const pugi::xml_document& doc) {
    StringWriter w;
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

void loadXml(pugi::xml_document& doc, const std::string& data, const std::string& partName) {
    // Whitespace-only text and the XML declaration are kept, both of which pugixml drops by
    // default, so that a part written back still has them. load_buffer copies the bytes, so data
    // need not outlive the call.
    pugi::xml_parse_result r = doc.load_buffer(
        data.data(), data.size(),
        pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration, pugi::encoding_utf8);
    if (!r) throw WorkbookError("工作簿部件无法解析：" + partName + "（" + r.description() + "）");
}

namespace {

// Length of the valid UTF-8 sequence at s[i], 0 when the bytes there are not one.
size_t utf8Length(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text counts as invalid, which also keeps the reads
    // below within s.
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
    if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
    if (c == 0xF0 && c1 < 0x90) return 0;
    if (c == 0xF4 && c1 >= 0x90) return 0;
    if (c == 0xEF && c1 == 0xBF && n == 3 && static_cast<unsigned char>(s[i + 2]) >= 0xBE)
        return 0;  // U+FFFE, U+FFFF are not XML characters
    return n;
}

// Bytes that are not UTF-8 would make the part unreadable: each becomes U+FFFD.
std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so a good character right after a bad byte survives: C3 41
            // gives U+FFFD and then "A".
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

namespace {

// Attribute values also escape quotes and keep their line breaks and tabs as character
// references; other control characters, which XML cannot carry, become _xHHHH_.
std::string escapeXml(std::string_view in, bool attribute) {
    std::string valid = validUtf8(in);
    std::string out;
    out.reserve(valid.size());
    for (char c : valid) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            case '\r':
                // Escaped in element text too, because an XML parser turns a raw carriage return
                // into a line feed.
                out += "&#13;";
                break;
            case '\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            default:
                // The cast matters where char is signed: bytes of multi-byte characters would be
                // negative and be taken for control characters. Byte 0x01 becomes _x0001_.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

}  // namespace

std::string escapeText(std::string_view in) { return escapeXml(in, false); }

std::string escapeAttr(std::string_view in) { return escapeXml(in, true); }

std::string decodeEscapedChars(std::string s) {
    size_t pos = s.find("_x");
    if (pos == std::string::npos) return s;
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        // The length check comes first, so the seven characters looked at all lie within s.
        if (i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && s[i + 6] == '_' &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 3])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 4])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 5]))) {
            unsigned cp =
                static_cast<unsigned>(std::strtoul(s.substr(i + 2, 4).c_str(), nullptr, 16));
            // Four hex digits reach at most FFFF, so three bytes are enough: _x4E2D_ becomes E4 B8
            // AD.
            if (cp < 0x80) {
                out.push_back(static_cast<char>(cp));
            } else if (cp < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
                out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
            }
            // Decoded output is not scanned again: _x005F_x0041_ gives the literal text _x0041_.
            i += 7;
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

void reserveLarge(std::string& s, size_t bytes) {
    s.reserve(bytes);
    constexpr uintptr_t Huge = uintptr_t(2) << 20;
    // Below 8 MiB of capacity no advice is given.
    if (s.capacity() < 4 * Huge) return;
    const auto at = reinterpret_cast<uintptr_t>(s.data());
    // The start is rounded up and the end down to 2 MiB, so the advice covers only whole blocks
    // inside the buffer: one from 3 to 12 MiB is advised from 4 to 12.
    const uintptr_t from = (at + Huge - 1) & ~(Huge - 1);
    const uintptr_t to = (at + s.capacity()) & ~(Huge - 1);
    // Only advice: where large pages are not to be had, the text is made as before.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

size_t writeNumberText(double v, char* buf) {
    // Negative zero also compares equal to 0, so it is written without a sign. No terminator is
    // stored here; callers must go by the returned length.
    if (v == 0) {
        buf[0] = '0';
        return 1;
    }
    // Whole cents: what the search below finds for them (15 digits hold them).
    if (const size_t n = num::centsText(v, buf)) return n;
    // Takes the first precision that reads back as the same double; 17 digits suffice for any
    // finite one. One third needs 16, while 0.1 + 0.2 needs 17, as fewer digits give 0.3.
    for (int prec = 15; prec <= 17; ++prec) {
        std::snprintf(buf, 40, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return std::strlen(buf);
}

std::string numberText(double v) {
    char buf[40];
    return std::string(buf, writeNumberText(v, buf));
}

void appendNumberText(std::string& out, double v) {
    char buf[40];
    out.append(buf, writeNumberText(v, buf));
}

void appendEscapedText(std::string& out, std::string_view s) {
    // Plain ASCII without markup or control characters, as formulas and most texts are,
    // goes as it is.
    for (char c : s)
        if (c < 0x20 || c == '&' || c == '<' || c == '>' || static_cast<unsigned char>(c) >= 0x80) {
            // Nothing has been appended yet at this point, so the whole text goes through
            // escapeText once.
            out += escapeText(s);
            return;
        }
    out.append(s);
}

bool parseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    // strtod needs a terminated string, which a view does not promise.
    std::string t(s);
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    // The whole text must be used up: "12a" fails, yet out has then already been set to 12.
    return end && *end == '\0';
}

void setAttr(pugi::xml_node n, const char* name, const std::string& value) {
    // An existing attribute keeps its place among the others; a new one goes last.
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(value.c_str());
}

}  // namespace wb::detail
