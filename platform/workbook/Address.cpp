/*
 * Turns cell and range addresses into numbers and back. Rows and columns count from 1, and 0
 * stands for a part that is absent or not valid. Parsing goes from parseRange through parseEnd to
 * columnNumber, writing from rangeAddress through cellAddress to columnLetters. quoteSheetName
 * uses the parser to find sheet names that could be mistaken for a cell.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/workbook/Model.h"
#include "platform/workbook/Workbook.h"

namespace wb {

// Letters count from 1 with no zero digit, hence the col - 1 in both steps: 28 gives remainder 1,
// "B", then 27 / 26 = 1 gives "A", so "AB". A column out of range gives "".
std::string columnLetters(int col) {
    if (col < 1 || col > MaxColumns) return {};
    std::string s;
    while (col > 0) {
        int r = (col - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + r));
        col = (col - 1) / 26;
    }
    return s;
}

// The reverse of columnLetters, in either case: "AB" is 1 * 26 + 2 = 28. Three letters reach at
// most 18278, so the sum cannot overflow before the check against MaxColumns.
int columnNumber(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return 0;
    int n = 0;
    for (char c : letters) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
        n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    }
    return n <= MaxColumns ? n : 0;
}

std::string cellAddress(int row, int col, bool absolute) {
    if (absolute) return "$" + columnLetters(col) + "$" + std::to_string(row);
    return columnLetters(col) + std::to_string(row);
}

namespace {

// One end of an address: column letters and/or a row number, each maybe with "$".
bool parseEnd(std::string_view s, int& row, int& col) {
    row = col = 0;
    size_t i = 0;
    if (i < s.size() && s[i] == '$') ++i;
    size_t ls = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    if (i > ls) {
        col = columnNumber(s.substr(ls, i - ls));
        if (col == 0) return false;
    }
    if (i < s.size() && s[i] == '$') {
        if (i == ls) return false;  // "$$"
        ++i;
    }
    size_t ds = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i != s.size()) return false;
    if (i > ds) {
        // Seven digits at most keep std::stoi within int, so it cannot throw.
        if (i - ds > 7) return false;
        row = std::stoi(std::string(s.substr(ds, i - ds)));
        if (row < 1 || row > MaxRows) return false;
    }
    return row > 0 || col > 0;
}

}  // namespace

std::optional<RangeRef> parseRange(std::string_view address) {
    std::string_view a = address;
    // The last "!" ends the sheet name, since a quoted name may hold one itself. The name is
    // dropped, not checked.
    size_t bang = a.rfind('!');
    if (bang != std::string_view::npos) a = a.substr(bang + 1);
    size_t colon = a.find(':');
    int r1, c1, r2, c2;
    if (colon == std::string_view::npos) {
        if (!parseEnd(a, r1, c1) || r1 == 0 || c1 == 0) return std::nullopt;
        return RangeRef{r1, c1, r1, c1, false, false};
    }
    if (!parseEnd(a.substr(0, colon), r1, c1) || !parseEnd(a.substr(colon + 1), r2, c2))
        return std::nullopt;
    RangeRef r;
    // The corners may come in any order: "C5:A2" becomes rows 2 to 5, columns 1 to 3. Mixed ends
    // such as "A1:3" match no branch and are refused.
    if (r1 > 0 && c1 > 0 && r2 > 0 && c2 > 0) {
        r = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2), false, false};
    } else if (r1 > 0 && r2 > 0 && c1 == 0 && c2 == 0) {
        r = {std::min(r1, r2), 1, std::max(r1, r2), MaxColumns, true, false};
    } else if (c1 > 0 && c2 > 0 && r1 == 0 && r2 == 0) {
        r = {1, std::min(c1, c2), MaxRows, std::max(c1, c2), false, true};
    } else {
        return std::nullopt;
    }
    return r;
}

// The whole-row and whole-column flags are asked first, so "3:1" parsed comes back as "$1:$3" and
// not with its filled-in columns.
std::string rangeAddress(const RangeRef& r) {
    if (r.wholeRows) return "$" + std::to_string(r.row1) + ":$" + std::to_string(r.row2);
    if (r.wholeColumns) return "$" + columnLetters(r.col1) + ":$" + columnLetters(r.col2);
    std::string a = cellAddress(r.row1, r.col1, true);
    if (r.row1 == r.row2 && r.col1 == r.col2) return a;
    return a + ":" + cellAddress(r.row2, r.col2, true);
}

namespace detail {

std::string quoteSheetName(const std::string& name) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) plain = false;
    // A sheet called AB12 would read as a cell in a formula, so it is quoted although its
    // characters are plain.
    if (plain && parseRange(name)) plain = false;  // looks like a cell
    if (plain) return name;
    std::string q = "'";
    for (char c : name) {
        q.push_back(c);
        // A quote inside the name is doubled: a'b becomes 'a''b'.
        if (c == '\'') q.push_back('\'');
    }
    return q + "'";
}

}  // namespace detail

}  // namespace wb
