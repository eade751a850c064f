/*
 * Turns typed text into filter conditions, list items and clipboard contents. The functions do not
 * depend on each other and, apart from the clipboard writer, keep nothing between calls. That
 * writer sits in one static slot, which has to be filled before a copy can reach a clipboard.
 */
#include "core/MyCommFrms.h"

#include "core/MyStrUtils.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace {

std::function<void(const std::string&)>& clipboardWriter() {
    static std::function<void(const std::string&)> writer;
    return writer;
}

// Doubling each quotation mark keeps it inside the literal: O'Neil becomes 'O''Neil'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    return out + "'";
}

}  // namespace

std::string BuildQuickFilterSql(const std::string& codeField, const std::string& pinyinField,
                                const std::string& wubiField, const std::string& nameField,
                                const std::string& input) {
    std::string in = gbk::trim(input);
    if (in.empty()) return {};
    // Each column is tested two ways: by a range from the input up to the input followed by 做, and
    // by a pattern that finds the input anywhere.
    std::string low = quoted(in), high = quoted(in + "做"), pattern = quoted("%" + in + "%");
    auto term = [&](const std::string& column) {
        return "( " + column + " >= " + low + " and " + column + " <= " + high + ") or ( " +
               column + " like " + pattern + ")";
    };
    std::string out;
    for (const std::string* field : {&codeField, &pinyinField, &wubiField})
        if (!gbk::trim(*field).empty()) out += term(*field) + " or ";
    if (!gbk::trim(nameField).empty()) {
        out += term(nameField) + "    ";
    } else if (out.size() >= 4) {
        // Without a name column the condition still has to end where its last term ends.
        out.replace(out.size() - 4, 4, "    ");
    }
    return out;
}

bool SplitFields(const std::string& text, const std::string& delim,
                 std::vector<std::string>& fields) {
    if (fields.empty()) fields.resize(1);
    fields[0] = text;
    if (delim.empty() || text.find(delim) == std::string::npos) return false;
    std::string t = text;
    ReplaceAll(t, "　", "");
    ReplaceAll(t, " ", "");
    ReplaceAll(t, delim, ",");
    // With delimiter "," and two slots, "a, 'b',c" fills them with a and b, while c has no slot
    // and is dropped.
    for (auto& f : fields) f.clear();
    size_t slot = 0;
    for (char c : t) {
        if (c == '"' || c == '\'') continue;
        if (c == ',') {
            ++slot;
            continue;
        }
        if (slot < fields.size()) fields[slot].push_back(c);
    }
    return true;
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
    for (const auto& p : prefixes) {
        if (p.empty()) return false;
        if (VerLeftStr(text, gbk::byteLength(p)) == p) return true;
    }
    return false;
}

void SortStrings(std::vector<std::string>& items) {
    size_t n = items.size();
    // Each pass carries the largest remaining text to the end, so as many passes as items suffice.
    // Writing i + 1 < n avoids an unsigned wrap for an empty list.
    for (size_t pass = 0; pass < n; ++pass)
        for (size_t i = 0; i + 1 < n; ++i)
            if (gbk::compareBytes(items[i], items[i + 1]) > 0) std::swap(items[i], items[i + 1]);
}

void SetClipboardWriter(std::function<void(const std::string&)> writer) {
    clipboardWriter() = std::move(writer);
}

void CopyCellToClipboard(const std::string& text, bool showMsg) {
    std::string t = gbk::trim(text);
    if (t.empty()) return;
    if (clipboardWriter()) clipboardWriter()(t);
    if (showMsg)
        ShowMsg("已将当前格子的内容：" + t + "\r\r" + "复制到剪贴板，可粘贴到需要的位置。");
}
