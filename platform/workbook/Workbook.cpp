/*
 * Reads, edits and writes a spreadsheet workbook held as a package of XML parts. Opening loads the
 * workbook part and its relationships; sheets, styles and shared strings are parsed when first
 * needed. Loading a sheet moves its rows, columns, merges and row breaks out of the XML document
 * into maps, and writing methods call touch() before they change those maps. Saving recomputes the
 * formulas of changed sheets, puts the maps back into XML and replaces just the parts flagged
 * dirty. Range and PageSetup work on the same sheet records, and cell formats are indexes into the
 * one style table of the workbook.
 */
#include "platform/workbook/Workbook.h"

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <tuple>

#include "platform/text/Number.h"
#include "platform/workbook/Convert.h"
#include "platform/workbook/Internal.h"

namespace wb {

using detail::FValue;

// ================================================================ addresses

std::string columnLetters(int col) {
    // A column outside 1..MaxColumns gives an empty string, so a caller that joins the result with
    // a row number gets no column part rather than an error.
    if (col < 1 || col > MaxColumns) return {};
    std::string s;
    while (col > 0) {
        // There is no zero digit in column letters, so 1 is taken off before each division. For
        // 28, 27 % 26 = 1 gives 'B' and 27 / 26 = 1 is left; then 0 gives 'A', which makes "AB".
        int r = (col - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + r));
        col = (col - 1) / 26;
    }
    return s;
}

// The reverse of columnLetters, in either letter case. 0 means "not a column", which works as a
// mark because columns count from 1.
int columnNumber(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return 0;
    int n = 0;
    for (char c : letters) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return 0;
        // Each letter counts 1 to 26: "AB" is 1 * 26 + 2 = 28. The limit of three letters above
        // keeps n at 18278 or less, so it cannot overflow before the MaxColumns test.
        n = n * 26 + (std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    }
    return n <= MaxColumns ? n : 0;
}

// Neither number is checked here. A bad column simply leaves its letters out, so callers must pass
// a position inside the sheet.
std::string cellAddress(int row, int col, bool absolute) {
    if (absolute) return "$" + columnLetters(col) + "$" + std::to_string(row);
    return columnLetters(col) + std::to_string(row);
}

namespace {

// One end of an address: column letters and/or a row number, each maybe with "$".
bool parseEnd(std::string_view s, int& row, int& col) {
    // 0 stands for "this half is absent". parseRange uses it to tell a cell end (both set) from a
    // row end such as "5" and a column end such as "C".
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
        // The first "$" was taken before the letters. In "$5" it belongs to the row and no second
        // one may follow, while in "$A$5" the letters in between allow another.
        if (i == ls) return false;  // "$$"
        ++i;
    }
    size_t ds = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    // Something is left over, as in "A1B", so the text is no address.
    if (i != s.size()) return false;
    if (i > ds) {
        // The digit limit comes before stoi, which would throw on a number too large for int.
        // Seven digits always fit, and the MaxRows test then does the real check.
        if (i - ds > 7) return false;
        row = std::stoi(std::string(s.substr(ds, i - ds)));
        if (row < 1 || row > MaxRows) return false;
    }
    return row > 0 || col > 0;
}

}  // namespace

// Turns an address into a rectangle whose first corner is the upper left one, whichever way round
// it was written: "C3:A1" gives rows 1 to 3 and columns 1 to 3. Anything that is no address gives
// nullopt rather than an exception.
std::optional<RangeRef> parseRange(std::string_view address) {
    std::string_view a = address;
    size_t bang = a.rfind('!');
    // The sheet name is cut off and not reported. The last "!" is the one that counts, because a
    // quoted sheet name may itself contain that character.
    if (bang != std::string_view::npos) a = a.substr(bang + 1);
    size_t colon = a.find(':');
    int r1, c1, r2, c2;
    if (colon == std::string_view::npos) {
        // Without a colon both halves are needed, so "A" and "5" alone are refused, although "A:A"
        // and "5:5" are ranges.
        if (!parseEnd(a, r1, c1) || r1 == 0 || c1 == 0) return std::nullopt;
        return RangeRef{r1, c1, r1, c1, false, false};
    }
    if (!parseEnd(a.substr(0, colon), r1, c1) || !parseEnd(a.substr(colon + 1), r2, c2))
        return std::nullopt;
    RangeRef r;
    if (r1 > 0 && c1 > 0 && r2 > 0 && c2 > 0) {
        r = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2), false, false};
    } else if (r1 > 0 && r2 > 0 && c1 == 0 && c2 == 0) {
        // "2:5" covers columns 1 to MaxColumns. The wholeRows flag keeps it apart from a cell
        // range of the same size, since formats and addresses treat whole rows differently.
        r = {std::min(r1, r2), 1, std::max(r1, r2), MaxColumns, true, false};
    } else if (c1 > 0 && c2 > 0 && r1 == 0 && r2 == 0) {
        r = {1, std::min(c1, c2), MaxRows, std::max(c1, c2), false, true};
    } else {
        // The two ends are of different kinds, as in "A1:B" or "A:5".
        return std::nullopt;
    }
    return r;
}

// Writes the absolute form that parseRange reads back: "$1:$4" for rows, "$A:$C" for columns,
// "$B$2" for a single cell and "$B$2:$D$9" for a block. No sheet name is added.
std::string rangeAddress(const RangeRef& r) {
    if (r.wholeRows) return "$" + std::to_string(r.row1) + ":$" + std::to_string(r.row2);
    if (r.wholeColumns) return "$" + columnLetters(r.col1) + ":$" + columnLetters(r.col2);
    std::string a = cellAddress(r.row1, r.col1, true);
    if (r.row1 == r.row2 && r.col1 == r.col2) return a;
    return a + ":" + cellAddress(r.row2, r.col2, true);
}

// ================================================================ model records

namespace {

const char* const NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const NsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const RelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const RelSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const char* const RelStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* const CtWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const CtSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char* const CtStyles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
// Marks the place of the cells while serialize() turns the rest of a sheet into text. It has just
// letters and hyphens, so XML escaping leaves it unchanged and it can be found again.
const char* const Placeholder = "KORVEL-SHEETDATA-PLACEHOLDER";

// Column widths: the file stores character widths with the cell padding, in 1/256ths,
// for a maximum digit width of 7 pixels (the default fonts).
double widthToFile(double w) { return w <= 0 ? 0 : std::round((w * 7 + 5) / 7 * 256) / 256; }
double widthFromFile(double w) {
    double cw = (w * 7 - 5) / 7;
    if (cw < 0) cw = 0;
    return std::round(cw * 100) / 100;
}

// The length test comes first because the subtraction of the two sizes would wrap around for a
// text shorter than the suffix.
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Changes the letters A to Z alone, whatever the locale. Bytes of multi-byte characters pass
// through unharmed, so names compare without regard to case for ASCII letters and exactly for all
// others.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Days of the civil calendar since 1970-01-01.
long daysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the end of its year and the month
    // lengths follow one formula. January and February belong to the year before: 1970-01-01 is
    // handled as day 306 of 1969 and comes out as 719468 - 719468 = 0.
    y -= m <= 2;
    // Integer division rounds towards zero, so negative years are shifted by 399 first to land in
    // the right 400-year block of 146097 days.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The reverse of daysFromCivil, with the same March-based years. The last line moves January and
// February back into the following calendar year.
void civilFromDays(long z, long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

// Serial days of the spreadsheet (1900 date system) from 1899-12-30.
const long SerialEpoch = daysFromCivil(1899, 12, 30);

// The whole part of the serial is the day and the fraction is the time of day. 45000.5 gives
// "2023-3-15 12:00:00"; month, day and hour have no leading zeros, minutes and seconds have two
// digits.
std::string dateText(double serial) {
    long days = static_cast<long>(std::floor(serial));
    double frac = serial - days;
    long y;
    unsigned m, d;
    civilFromDays(days + SerialEpoch, y, m, d);
    std::string s = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
    long secs = std::lround(frac * 86400);
    // A serial without a time part gives the date alone, with no "0:00:00" after it.
    if (secs > 0 && secs < 86400) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %ld:%02ld:%02ld", secs / 3600, (secs / 60) % 60,
                      secs % 60);
        // Day 0 with a time is a bare time of day, so no date is shown: 0.25 gives "6:00:00". The
        // buffer begins with the blank that separates date and time, which is skipped here.
        if (days == 0) return std::string(buf + 1);
        s += buf;
    }
    return s;
}

// What a text assigned to a cell's Value becomes.
struct Typed {
    // Text is the starting kind, so input that no other test accepts stays text without further
    // work. Booleans use number as 0 or 1, and a formula is kept in text without its "=".
    enum Kind { Empty, Text, Number, Boolean, Formula } kind = Text;
    double number = 0;
    std::string text;
    std::string format;  // number format the input implies, when the cell has none
    // Set when the input began with an apostrophe. setValue turns it into the quotePrefix
    // attribute of the cell's style, since the apostrophe itself is not stored in the text.
    bool quoted = false;
};

// Numeric text as the spreadsheet reads typed input: blanks around, a sign or
// parentheses, thousands separators in groups of three, a point, an exponent, a trailing
// percent sign. Digits after the 15th significant one are dropped, as the spreadsheet
// keeps only 15.
bool parseTypedNumber(std::string_view in, double& out, std::string& format) {
    // Works on a shrinking view of the input: blanks, parentheses, sign and percent sign are taken
    // off the ends first, and what is left must be a plain number to its last character. out and
    // format are written at the very end, so a refused text leaves both alone.
    std::string_view s = in;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    bool negative = false, paren = false, percent = false;
    if (s.front() == '(' && s.back() == ')') {
        paren = true;
        s = s.substr(1, s.size() - 2);
    }
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // "(-5)" says negative twice and is refused, whereas "(5)" is -5 and "(+5)" is accepted as -5
    // too.
    if (paren && negative) return false;
    if (!s.empty() && s.back() == '%') {
        percent = true;
        s.remove_suffix(1);
    }
    std::string digits;  // mantissa digits without separators
    size_t i = 0;
    bool grouped = false;
    size_t groupLen = 0, intDigits = 0;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ',')) {
        if (s[i] == ',') {
            // A separator needs digits before it, at most three in the first group and exactly
            // three in each later one. "1,234,567" passes, while ",123", "1234,567" and "1,23,456"
            // fail here.
            if (intDigits == 0 || (grouped && groupLen != 3) || (!grouped && intDigits > 3))
                return false;
            grouped = true;
            groupLen = 0;
        } else {
            digits.push_back(s[i]);
            ++intDigits;
            ++groupLen;
        }
        ++i;
    }
    // No comma follows the last group, so the loop has not tested it. This is where "12,34" is
    // refused.
    if (grouped && groupLen != 3) return false;
    size_t fracDigits = 0;
    bool point = false;
    if (i < s.size() && s[i] == '.') {
        point = true;
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            digits.push_back(s[i]);
            ++fracDigits;
            ++i;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." is not.
    if (intDigits + fracDigits == 0) return false;
    long exp = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        size_t es = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            // The exponent stops growing once it reaches 100000, so a long run of digits cannot
            // overflow it. Such a size is already far beyond a double and ends as infinity,
            // refused below, or as zero.
            if (exp < 100000) exp = exp * 10 + (s[i] - '0');
            ++i;
        }
        if (i == es) return false;
        if (eneg) exp = -exp;
    }
    if (i != s.size()) return false;
    // Keep 15 significant digits.
    size_t first = digits.find_first_not_of('0');
    // Leading zeros do not count as significant. Digits after the fifteenth become '0' and keep
    // their place, so 1234567890123456789 turns into 1234567890123450000 and the size of the
    // number is unchanged.
    if (first != std::string::npos && digits.size() - first > 15)
        for (size_t k = first + 15; k < digits.size(); ++k) digits[k] = '0';
    // Rebuilds the number in a form strtod can read, without separators: "1,234.5" becomes
    // "1234.5e0". The exponent is always written, even when it is 0.
    std::string text =
        digits.substr(0, intDigits) + "." + digits.substr(intDigits) + "e" + std::to_string(exp);
    if (text[0] == '.') text.insert(text.begin(), '0');
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    if (negative || paren) v = -v;
    if (percent) v /= 100;
    // The test is true for negative zero as well, and the assignment replaces it with plain zero,
    // so "-0" is not stored with a sign.
    if (v == 0) v = 0;  // no -0
    out = v;
    // A percent sign decides before separators, and separators before parentheses: "12.5%" gives
    // 0.125 with "0.00%", and "(1,234)" gives -1234 with "#,##0". A plain number leaves format
    // empty, so the cell's format is not changed.
    if (percent)
        format = fracDigits > 0 ? "0.00%" : "0%";
    else if (grouped)
        format = point && fracDigits > 0 ? "#,##0.00" : "#,##0";
    else if (paren)
        format = "#,##0_);(#,##0)";
    return true;
}

// Reads year, month and day, in that order, with "-" or "/" between them. 2024-3-5 gives serial
// 45356. serial is written after all checks, so a refused text leaves it alone.
bool parseTypedDate(std::string_view s, double& serial) {
    int parts[3];
    int n = 0;
    size_t i = 0;
    char sep = 0;
    while (n < 3) {
        size_t st = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // At most four digits per part, which also keeps stoi within range.
        if (i == st || i - st > 4) return false;
        parts[n++] = std::stoi(std::string(s.substr(st, i - st)));
        if (n == 3) break;
        if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return false;
        // Both separators must be the same, so "2024-3/5" stays text.
        if (sep && s[i] != sep) return false;
        sep = s[i++];
    }
    // Nothing may follow the day, so a date with a time after it is not read as a date.
    if (i != s.size()) return false;
    int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February stands in the table with 29 days, and the second half of the test takes the 29th
    // away in common years: 2024-2-29 passes, 2023-2-29 does not.
    if (d > mdays[m - 1] || (m == 2 && d == 29 && !leap)) return false;
    serial = static_cast<double>(daysFromCivil(y, m, d) - SerialEpoch);
    return true;
}

// Decides what an input means, and the order of the tests is the rule: an apostrophe wins over
// everything, then a text-formatted cell, then a formula, a boolean, a number and a date. What
// none of them accepts is text.
Typed typeInput(std::string_view text, bool textFormat) {
    Typed t;
    if (text.empty()) {
        t.kind = Typed::Empty;
        return t;
    }
    if (text.front() == '\'') {
        t.kind = Typed::Text;
        t.text = std::string(text.substr(1));
        t.quoted = true;
        return t;
    }
    // In a cell formatted as text the input is kept letter for letter, so "=1+1" or "007" is
    // neither computed nor turned into a number.
    if (textFormat) {
        t.text = std::string(text);
        return t;
    }
    // A lone "=" has no formula behind it and falls through to plain text.
    if (text.front() == '=' && text.size() > 1) {
        t.kind = Typed::Formula;
        t.text = std::string(text.substr(1));
        return t;
    }
    // Upper-casing a copy lets "true" and "True" count as booleans while the input keeps its
    // letters in case it turns out to be text.
    std::string up(text);
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (up == "TRUE" || up == "FALSE") {
        t.kind = Typed::Boolean;
        t.number = up == "TRUE";
        return t;
    }
    if (parseTypedNumber(text, t.number, t.format)) {
        t.kind = Typed::Number;
        return t;
    }
    // The failed number test has not touched t, so the date test starts from a clean record. The
    // format tells setValue to show the serial as a date.
    if (parseTypedDate(text, t.number)) {
        t.kind = Typed::Number;
        t.format = "yyyy-m-d";
        return t;
    }
    t.text = std::string(text);
    return t;
}

// One cell of a sheet. type and the fields next to it hold the stored value, while the formula is
// kept separately, so a cell can have a formula together with its last result. num serves Bool as
// 0 or 1 as well as Num.
struct CellData {
    enum Type : uint8_t { Blank, Num, Sst, Inline, Str, Bool, Err };
    int col = 0;
    int style = 0;
    Type type = Blank;
    bool hasFormula = false;
    bool ours = false;  // a formula we wrote: its value is computed on save
    double num = 0;
    // Position in the workbook's shared string table, meaningful when type is Sst; -1 means none.
    int sst = -1;
    std::string text;       // Inline, Str, Err
    std::string inlineRaw;  // a rich inline string kept as written
    std::string formula;    // without "="
    // The t, ref and remaining attributes of the <f> element, with fSi for its si. For a shared
    // formula the cell that has fRef holds the text, and the others of the group just repeat the
    // same fSi.
    std::string fType, fRef, fOther;
    int fSi = -1;
    // Kept as ready XML, with a blank before each attribute and the values already escaped, so
    // serialize() can append it as it stands.
    std::string extraAttrs, extraChildren;
};

// One row. The cells must stay sorted by column and without duplicates, because find() searches by
// halving and serialize() writes them in this order.
struct RowData {
    std::vector<CellData> cells;  // ascending col
    // Written back when the height is custom or the row is hidden.
    double ht = 0;
    bool customHeight = false;
    bool hidden = false;
    // Counts for cells not yet present when customFormat is set; otherwise defaultStyle() ignores
    // it.
    int style = 0;
    bool customFormat = false;
    std::string otherAttrs;

    // The pointer goes into the vector, so inserting or erasing a cell of this row makes it
    // invalid.
    CellData* find(int col) {
        auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                   [](const CellData& c, int v) { return c.col < v; });
        return it != cells.end() && it->col == col ? &*it : nullptr;
    }
    // The other find() changes nothing, so dropping const to reuse it is harmless.
    const CellData* find(int col) const { return const_cast<RowData*>(this)->find(col); }
};

// One column. width is in the units of the file, not in the characters callers see; columnWidth()
// and setColumnWidth() convert. The has... flags tell an absent attribute from one that is 0.
struct ColData {
    double width = 0;
    bool hasWidth = false;
    bool customWidth = false;
    bool hidden = false;
    int style = 0;
    bool hasStyle = false;
    std::string other;
    // serialize() uses this to fold neighbouring equal columns into one <col>. It compares all
    // fields, the raw attributes included, so a new field is taken into account without further
    // work.
    bool operator==(const ColData&) const = default;
};

// The order in which the schema wants the children of <worksheet>. Spreadsheets may refuse a part
// whose elements are out of order, so elements are added through ensure(), which consults this
// list.
const char* const SheetOrder[] = {"sheetPr",
                                  "dimension",
                                  "sheetViews",
                                  "sheetFormatPr",
                                  "cols",
                                  "sheetData",
                                  "sheetCalcPr",
                                  "sheetProtection",
                                  "protectedRanges",
                                  "scenarios",
                                  "autoFilter",
                                  "sortState",
                                  "dataConsolidate",
                                  "customSheetViews",
                                  "mergeCells",
                                  "phoneticPr",
                                  "conditionalFormatting",
                                  "dataValidations",
                                  "hyperlinks",
                                  "printOptions",
                                  "pageMargins",
                                  "pageSetup",
                                  "headerFooter",
                                  "rowBreaks",
                                  "colBreaks",
                                  "customProperties",
                                  "cellWatches",
                                  "ignoredErrors",
                                  "smartTags",
                                  "drawing",
                                  "legacyDrawing",
                                  "legacyDrawingHF",
                                  "drawingHF",
                                  "picture",
                                  "oleObjects",
                                  "controls",
                                  "webPublishItems",
                                  "tableParts",
                                  "extLst"};

// The same kind of list for the children of <workbook>, used when definedNames, bookViews or
// calcPr has to be added.
const char* const WorkbookOrder[] = {"fileVersion",    "fileSharing",
                                     "workbookPr",     "workbookProtection",
                                     "bookViews",      "sheets",
                                     "functionGroups", "externalReferences",
                                     "definedNames",   "calcPr",
                                     "oleSize",        "customWorkbookViews",
                                     "pivotCaches",    "smartTagPr",
                                     "smartTagTypes",  "webPublishing",
                                     "fileRecoveryPr", "webPublishObjects",
                                     "extLst"};

// Returns the child if it exists, else creates it at the place the list gives it: before the first
// sibling that belongs after it, or at the end when there is none.
template <size_t N>
pugi::xml_node ensureOrdered(pugi::xml_node root, const char* local,
                             const char* const (&order)[N]) {
    if (pugi::xml_node n = detail::child(root, local)) return n;
    // A name that is not in the list leaves mine at N, so the search for later siblings finds
    // nothing and the element is appended.
    size_t mine = 0;
    while (mine < N && std::strcmp(order[mine], local) != 0) ++mine;
    // The new element takes the prefix of its parent, so that it lands in the same namespace in
    // files that write their tags with one.
    std::string name = detail::prefixOf(root) + local;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string_view ln = detail::localName(c.name());
        for (size_t k = mine + 1; k < N; ++k)
            if (ln == order[k]) return root.insert_child_before(name.c_str(), c);
    }
    return root.append_child(name.c_str());
}

// Reuses an attribute that is already there, as an XML element may not carry the same name twice.
void setAttr(pugi::xml_node n, const char* name, const std::string& value) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) a = n.append_attribute(name);
    a.set_value(value.c_str());
}

// Gives a sheet name the form it needs before "!" in a formula or defined name. "Data_1" stays
// bare, "My Sheet" becomes 'My Sheet', and an apostrophe inside is doubled. An empty name, or one
// that starts with a digit, is quoted too.
std::string quoteSheetName(const std::string& name) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) plain = false;
    // Without quotes a sheet called "AB12" would be read as a cell.
    if (plain && parseRange(name)) plain = false;  // looks like a cell
    if (plain) return name;
    std::string q = "'";
    for (char c : name) {
        q.push_back(c);
        if (c == '\'') q.push_back('\'');
    }
    return q + "'";
}

// The last segment of a relationship type is what gets compared, so files that use another base
// address for the same types are understood as well.
std::string relTypeTail(const char* type) {
    std::string_view t(type);
    size_t slash = t.rfind('/');
    return std::string(slash == std::string_view::npos ? t : t.substr(slash + 1));
}

// Resolves a relationship target against the folder of its source part.
std::string resolvePart(const std::string& sourcePart, const std::string& target) {
    // A leading "/" makes the target absolute from the root of the package; part names here are
    // kept without that slash.
    if (!target.empty() && target[0] == '/') return target.substr(1);
    // For a source without a folder rfind gives npos, and npos + 1 is 0, so the base is empty.
    // loadPackage relies on this when it passes "" for the package root.
    std::string base = sourcePart.substr(0, sourcePart.rfind('/') + 1);
    std::vector<std::string> segs;
    std::string all = base + target;
    size_t i = 0;
    // Walks the path segment by segment, dropping "." and empty ones. From "xl/workbook.xml" the
    // target "../docProps/app.xml" becomes "docProps/app.xml"; a ".." at the root is ignored.
    while (i <= all.size()) {
        size_t j = all.find('/', i);
        if (j == std::string::npos) j = all.size();
        std::string seg = all.substr(i, j - i);
        if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segs.push_back(seg);
        }
        i = j + 1;
    }
    std::string out;
    for (size_t k = 0; k < segs.size(); ++k) out += (k ? "/" : "") + segs[k];
    return out;
}

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels", the place the package
// format prescribes.
std::string relsPartOf(const std::string& part) {
    size_t slash = part.rfind('/');
    std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return dir + "_rels/" + file + ".rels";
}

// Runs fn on a thread with a stack large enough for deep formula chains, and waits;
// false (fn not run) when no such thread can be made.
bool runWithLargeStack(const std::function<void()>& fn) {
    // An exception must not leave the thread function, as that would end the program. It is caught
    // there, carried over in error and thrown again on the calling thread, so callers see it as if
    // fn had run directly.
    struct Job {
        const std::function<void()>* fn;
        std::exception_ptr error;
    } job{&fn, nullptr};
    auto body = [](void* arg) -> void* {
        Job* j = static_cast<Job*>(arg);
        try {
            (*j->fn)();
        } catch (...) {
            j->error = std::current_exception();
        }
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 1 GiB of stack, because each formula that refers to another formula adds several nested
    // calls.
    pthread_attr_setstacksize(&attr, size_t(1) << 30);
    pthread_t thread;
    bool started = pthread_create(&thread, &attr, body, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) return false;
    // The join has to come before anything reads job and before this function returns, since job
    // lives on this stack and the thread writes to it.
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
    return true;
}

}  // namespace

// ================================================================ implementation records

struct Worksheet::Impl {
    // One sheet as it is kept in memory. After load() the cells, columns, merges and row breaks
    // live in the maps below and have been taken out of doc, which keeps the rest of the part;
    // serialize() brings the two together again.
    Workbook::Impl* book = nullptr;
    pugi::xml_node sheetNode;  // <sheet> in workbook.xml
    std::string part;
    // loaded says the part has been parsed. dirty says it must be written on save, and lets
    // computes() include formulas that came with the file. isChart marks a sheet without cells,
    // which cannot be edited.
    bool loaded = false, dirty = false, isChart = false;
    pugi::xml_document doc;
    // Sorted by row number. serialize(), usedRowCount() and the range loops depend on that order.
    std::map<int, RowData> rows;
    std::map<int, ColData> cols;
    std::vector<RangeRef> merges;
    std::map<int, std::string> breaks;  // row id (0-based: break after it) -> other attributes
    // Group number of a shared formula to the row and column of the cell that holds its text. The
    // other cells of the group find their formula through this map.
    std::map<int, std::pair<int, int>> sharedMasters;
    // Used until the sheet's own sheetFormatPr gives other defaults.
    double defaultRowHeight = 13.5;
    double defaultColWidth = 8.38;

    void load();
    std::string serialize();
    void touch();
    pugi::xml_node root() { return doc.document_element(); }
    pugi::xml_node ensure(const char* local) { return ensureOrdered(root(), local, SheetOrder); }

    RowData* findRow(int r) {
        auto it = rows.find(r);
        return it == rows.end() ? nullptr : &it->second;
    }
    const CellData* findCell(int r, int c) const {
        auto it = rows.find(r);
        return it == rows.end() ? nullptr : it->second.find(c);
    }
    // The style a cell would have if it were created now: the row's format wins over the column's,
    // and without either it is style 0. Reading methods use it for cells that do not exist.
    int defaultStyle(int r, int c) const {
        auto it = rows.find(r);
        if (it != rows.end() && it->second.customFormat) return it->second.style;
        auto ci = cols.find(c);
        if (ci != cols.end() && ci->second.hasStyle) return ci->second.style;
        return 0;
    }
    // Finds the cell or creates a blank one at its sorted place. The reference is good until
    // another cell is inserted into or erased from the same row, so callers fetch it again after
    // such calls.
    CellData& cellAt(int r, int c) {
        if (r < 1 || r > MaxRows || c < 1 || c > MaxColumns)
            throw WorkbookError("单元格超出工作表范围：" + std::to_string(r) + "," +
                                std::to_string(c));
        RowData& row = rows[r];
        auto it = std::lower_bound(row.cells.begin(), row.cells.end(), c,
                                   [](const CellData& x, int v) { return x.col < v; });
        if (it != row.cells.end() && it->col == c) return *it;
        CellData cd;
        cd.col = c;
        // A new cell starts with the format of its row or column, since a cell's own style hides
        // both.
        cd.style = defaultStyle(r, c);
        return *row.cells.insert(it, cd);
    }
    void detachFormula(int r, int c);
    void clearValue(int r, int c);
};

// The state behind a Workbook. The package holds the parts as they would be saved, the XML
// documents hold the three parts that tie the workbook together, and the flags say which of all
// these have to be written back into the package.
struct Workbook::Impl {
    Workbook* self = nullptr;
    detail::Package pkg;
    std::string path;
    bool legacy = false;  // an .xls read or written through the converter
    std::string wbPart, wbRelsPart;
    pugi::xml_document wbDoc, relsDoc, ctDoc;
    bool wbDirty = false, relsDirty = false, ctDirty = false;

    detail::Styles styles;
    bool stylesLoaded = false;
    std::string stylesPart;

    bool sstLoaded = false, sstDirty = false;
    std::string sstPart;
    std::vector<std::string> sstText, sstRaw;
    std::unordered_map<std::string, int> sstIndex;

    std::vector<std::unique_ptr<Worksheet>> sheets;
    // Both count from 0. loadedActive is the sheet selected in the file, and a difference between
    // the two makes writeTo() update the selection.
    int active = 0, loadedActive = 0;
    // The highest number seen in a name of the form "Sheet12". New sheets count on from it, so the
    // number of a deleted sheet is not handed out again.
    int sheetCounter = 0;
    bool changed = false;  // content changed since the file was read
    // What saved() reports. Callers may set it at will, so the work done on save depends on
    // changed and the dirty flags instead.
    bool saved = true;

    void loadPackage();
    // Access to the style table goes through here, so the styles part is parsed when first needed
    // and not on opening.
    detail::Styles& st() {
        if (!stylesLoaded) loadStyles();
        return styles;
    }
    void loadStyles();
    void loadSst();
    int addString(const std::string& s);
    // An index outside the table gives an empty text. The result refers into sstText, and
    // addString() may move that vector, so it should not be held across a write.
    const std::string& sstAt(int i) {
        loadSst();
        static const std::string empty;
        return i >= 0 && i < static_cast<int>(sstText.size()) ? sstText[i] : empty;
    }
    std::string newRelId();
    void addRel(const std::string& type, const std::string& target, const std::string& id);
    void addOverride(const std::string& part, const std::string& type);
    void removeOverride(const std::string& part);
    void markChanged() {
        changed = true;
        saved = false;
    }
    // Compares addresses, and gives -1 for a sheet that is not in this workbook.
    int indexOf(const Worksheet::Impl* s) const {
        for (size_t i = 0; i < sheets.size(); ++i)
            if (&sheets[i]->impl() == s) return static_cast<int>(i);
        return -1;
    }
    Worksheet::Impl* sheetByName(const std::string& name) {
        for (auto& s : sheets)
            if (lowerAscii(s->name()) == lowerAscii(name)) return &s->impl();
        return nullptr;
    }
    pugi::xml_node definedName(const std::string& name, int localSheetId, bool create);
    void shiftLocalSheetIds(int from, int delta, int removed);
    // Six digits at most are accepted, which keeps stoi within range: "sheet" plus digits must be
    // shorter than 12 characters. "Sheet12" raises the counter to at least 12, while "Sheet" and
    // "Sheet1a" are ignored.
    void noteSheetName(const std::string& name) {
        std::string l = lowerAscii(name);
        if (l.size() > 5 && l.compare(0, 5, "sheet") == 0 &&
            std::all_of(l.begin() + 5, l.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
            l.size() < 12)
            sheetCounter = std::max(sheetCounter, std::stoi(l.substr(5)));
    }
    Worksheet& insertSheet(int pos);

    // Values of our formulas.
    FValue cellValue(Worksheet::Impl& s, int r, int c, int depth);
    std::optional<FValue> formulaValue(Worksheet::Impl& s, int row, const CellData& cell,
                                       int depth);
    std::string formulaText(Worksheet::Impl& s, int row, const CellData& cell);
    // Whether a formula cell's value is computed (ours always; the user's while saving
    // a sheet that changed) rather than taken as stored.
    bool computes(const Worksheet::Impl& s, const CellData& c) const {
        // Array formulas and data tables are left with their stored value, since formulas of these
        // types are not evaluated here.
        return c.hasFormula && c.fType != "array" && c.fType != "dataTable" &&
               (c.ours || (recomputeAll && s.dirty));
    }
    // Set by writeTo() while it computes. At other times formulas that came with the file answer
    // with the value stored next to them.
    bool recomputeAll = false;
    // How deep formulas may refer to formulas: the save pass runs on a thread with a
    // large stack, so long running-balance chains are computed whichever way they run.
    int depthLimit = 1000;
    // Values computed in one pass, so chains of formulas are computed once.
    std::map<std::tuple<const void*, int, int>, std::optional<FValue>> memo;
    // The formulas being evaluated right now, one inside the other. Meeting one of them again
    // means the references run in a circle.
    std::set<std::tuple<const void*, int, int>> inProgress;
    FValue storedValue(const CellData& cell);
    void writeTo(const std::string& target);
};

// ================================================================ workbook loading

void Workbook::Impl::loadPackage() {
    // The way in is fixed by the package format: the root relationships name the workbook part,
    // and that part's own relationships name the sheets, the styles and the shared strings.
    pugi::xml_document rootRels;
    detail::loadXml(rootRels, pkg.get("_rels/.rels"), "_rels/.rels");
    for (pugi::xml_node r = rootRels.document_element().first_child(); r; r = r.next_sibling())
        if (relTypeTail(r.attribute("Type").value()) == "officeDocument")
            wbPart = resolvePart("", r.attribute("Target").value());
    if (wbPart.empty() || !pkg.has(wbPart))
        throw WorkbookError("不是有效的 Excel 工作簿（.xlsx）文件");
    wbRelsPart = relsPartOf(wbPart);
    detail::loadXml(wbDoc, pkg.get(wbPart), wbPart);
    detail::loadXml(relsDoc, pkg.get(wbRelsPart), wbRelsPart);
    detail::loadXml(ctDoc, pkg.get("[Content_Types].xml"), "[Content_Types].xml");
    // Lets the <sheet> elements, which carry nothing but an id, be matched with the kind and the
    // path of their part.
    std::map<std::string, std::pair<std::string, std::string>> rels;  // id -> (type tail, part)
    for (pugi::xml_node r = relsDoc.document_element().first_child(); r; r = r.next_sibling()) {
        if (r.type() != pugi::node_element) continue;
        std::string tail = relTypeTail(r.attribute("Type").value());
        std::string part = resolvePart(wbPart, r.attribute("Target").value());
        rels[r.attribute("Id").value()] = {tail, part};
        // Just the paths are noted here; loadStyles() and loadSst() read the parts on first use.
        if (tail == "styles") stylesPart = part;
        if (tail == "sharedStrings") sstPart = part;
    }
    pugi::xml_node sheetsNode = detail::child(wbDoc.document_element(), "sheets");
    for (pugi::xml_node s = sheetsNode.first_child(); s; s = s.next_sibling()) {
        if (s.type() != pugi::node_element) continue;
        // Looks for an attribute called id with any namespace prefix, because the file may bind
        // the relationships namespace to something other than "r". Requiring a colon leaves out a
        // plain id attribute.
        std::string rid;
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
        // Every type of sheet other than a normal worksheet is treated alike: it keeps its place
        // and name but its content is not edited.
        ws->impl().isChart = it->second.first != "worksheet";
        noteSheetName(s.attribute("name").value());
        sheets.push_back(std::move(ws));
    }
    if (sheets.empty()) throw WorkbookError("工作簿中没有工作表");
    pugi::xml_node view =
        detail::child(detail::child(wbDoc.document_element(), "bookViews"), "workbookView");
    // A missing view or a tab number beyond the sheets falls back to the first sheet, so active
    // can be used as an index without a test.
    active = view ? view.attribute("activeTab").as_int(0) : 0;
    if (active < 0 || active >= static_cast<int>(sheets.size())) active = 0;
    loadedActive = active;
}

void Workbook::Impl::loadStyles() {
    if (stylesLoaded) return;
    if (!stylesPart.empty() && pkg.has(stylesPart)) {
        styles.load(pkg.get(stylesPart));
    } else {
        styles.loadDefault();
        stylesPart = resolvePart(wbPart, "styles.xml");
        std::string id = newRelId();
        addRel(RelStyles, "styles.xml", id);
        addOverride(stylesPart, CtStyles);
        // The part goes into the package at once. writeTo() writes styles when they are dirty, and
        // without this line the new relationship could point to a part that does not exist.
        pkg.set(stylesPart, styles.save());
    }
    stylesLoaded = true;
}

// Fills three tables from the shared strings part: the text by position, the raw XML by position,
// and the position by text. A workbook without that part starts with empty tables.
void Workbook::Impl::loadSst() {
    if (sstLoaded) return;
    // Set before the early return below, so a workbook without the part is not searched for it on
    // each call.
    sstLoaded = true;
    if (sstPart.empty() || !pkg.has(sstPart)) return;
    pugi::xml_document d;
    detail::loadXml(d, pkg.get(sstPart), sstPart);
    // Each <si> gets one entry, an empty one included, since cells refer to these strings by their
    // position.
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
                // A rich string is a row of formatted runs; its text is the runs joined together.
                text += detail::child(c, "t").child_value();
            }
        }
        text = detail::decodeEscapedChars(text);
        // Rich strings are left out of the index, otherwise a plain text with the same letters
        // would pick up their formatting. Of equal plain strings the first one is found.
        if (!rich) sstIndex.emplace(text, static_cast<int>(sstText.size()));
        sstText.push_back(text);
        // Keeping the element as written lets a save return rich strings with their formatting,
        // although just the text is understood here.
        sstRaw.push_back(detail::nodeXml(si));
    }
}

// Gives the position of a plain string and adds it when it is new, so equal texts share one entry.
// Entries are not removed when the last cell using them changes, as that would shift the positions
// after them.
int Workbook::Impl::addString(const std::string& s) {
    loadSst();
    auto it = sstIndex.find(s);
    if (it != sstIndex.end()) return it->second;
    int i = static_cast<int>(sstText.size());
    sstText.push_back(s);
    // XML readers may drop blanks at the ends of <t> unless the element asks for them to be kept.
    bool space = !s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) ||
                                std::isspace(static_cast<unsigned char>(s.back())));
    sstRaw.push_back(std::string(space ? "<si><t xml:space=\"preserve\">" : "<si><t>") +
                     detail::escapeText(s) + "</t></si>");
    sstIndex.emplace(s, i);
    // The first string of a workbook without a table creates the relationship and content type for
    // it. The part itself is written by writeTo(), because sstDirty is set below.
    if (sstPart.empty()) {
        sstPart = resolvePart(wbPart, "sharedStrings.xml");
        addRel(RelSharedStrings, "sharedStrings.xml", newRelId());
        addOverride(sstPart, CtSharedStrings);
    }
    sstDirty = true;
    return i;
}

// Takes the lowest free number: with rId1 and rId3 in use the answer is rId2. The id is not
// reserved, so addRel() has to follow before the next call.
std::string Workbook::Impl::newRelId() {
    std::set<std::string> used;
    for (pugi::xml_node r = relsDoc.document_element().first_child(); r; r = r.next_sibling())
        used.insert(r.attribute("Id").value());
    for (int n = 1;; ++n) {
        std::string id = "rId" + std::to_string(n);
        if (!used.count(id)) return id;
    }
}

void Workbook::Impl::addRel(const std::string& type, const std::string& target,
                            const std::string& id) {
    // Nothing checks whether the id is in use; callers pass one from newRelId(). The target is
    // stored as given, relative to the folder of the workbook part.
    pugi::xml_node root = relsDoc.document_element();
    pugi::xml_node r = root.append_child((detail::prefixOf(root) + "Relationship").c_str());
    r.append_attribute("Id") = id.c_str();
    r.append_attribute("Type") = type.c_str();
    r.append_attribute("Target") = target.c_str();
    relsDirty = true;
}

// Registers the content type of a part. A part that already has an entry keeps it, so a second
// call changes nothing.
void Workbook::Impl::addOverride(const std::string& part, const std::string& type) {
    pugi::xml_node root = ctDoc.document_element();
    std::string name = "/" + part;
    for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling())
        if (name == o.attribute("PartName").value()) return;
    pugi::xml_node o = root.append_child((detail::prefixOf(root) + "Override").c_str());
    o.append_attribute("PartName") = name.c_str();
    o.append_attribute("ContentType") = type.c_str();
    ctDirty = true;
}

void Workbook::Impl::removeOverride(const std::string& part) {
    pugi::xml_node root = ctDoc.document_element();
    std::string name = "/" + part;
    for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling())
        if (name == o.attribute("PartName").value()) {
            root.remove_child(o);
            ctDirty = true;
            // The loop variable stands on the removed node, so the walk must end here.
            return;
        }
}

// Finds a name that belongs to one sheet. Names for the whole workbook have no localSheetId and
// are passed over, even when the text matches. Without create the result may be an empty node,
// which tests as false.
pugi::xml_node Workbook::Impl::definedName(const std::string& name, int localSheetId, bool create) {
    pugi::xml_node root = wbDoc.document_element();
    pugi::xml_node names = detail::child(root, "definedNames");
    if (names) {
        for (pugi::xml_node n = names.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element) continue;
            if (lowerAscii(n.attribute("name").value()) == lowerAscii(name) &&
                n.attribute("localSheetId") && n.attribute("localSheetId").as_int() == localSheetId)
                return n;
        }
    }
    if (!create) return {};
    if (!names) names = ensureOrdered(root, "definedNames", WorkbookOrder);
    pugi::xml_node n = names.append_child((detail::prefixOf(root) + "definedName").c_str());
    n.append_attribute("name") = name.c_str();
    // The position of the sheet, counted from 0, and not its sheetId. That is why
    // shiftLocalSheetIds() must run when sheets are inserted or deleted.
    n.append_attribute("localSheetId") = localSheetId;
    wbDirty = true;
    return n;
}

// Keeps sheet-bound names with their sheets when positions move. Inserting at 1 calls it with (1,
// 1, -1), and no id equals -1, so nothing is dropped. Deleting sheet 1 calls it with (2, -1, 1):
// names of sheet 1 go and those of sheet 2 become 1.
void Workbook::Impl::shiftLocalSheetIds(int from, int delta, int removed) {
    pugi::xml_node names = detail::child(wbDoc.document_element(), "definedNames");
    if (!names) return;
    for (pugi::xml_node n = names.first_child(); n;) {
        // Taken before the node may be removed, after which it could no longer lead on to the
        // next.
        pugi::xml_node next = n.next_sibling();
        if (n.type() == pugi::node_element && n.attribute("localSheetId")) {
            int id = n.attribute("localSheetId").as_int();
            if (id == removed) {
                names.remove_child(n);
                wbDirty = true;
            } else if (id >= from) {
                n.attribute("localSheetId").set_value(id + delta);
                wbDirty = true;
            }
        }
        n = next;
    }
}

// ================================================================ sheet loading and writing

void Worksheet::Impl::load() {
    // Parses the sheet once; later calls return at once, so methods can call it freely at their
    // start.
    if (loaded) return;
    loaded = true;
    detail::loadXml(doc, book->pkg.get(part), part);
    pugi::xml_node r = root();
    // The root element decides, whatever the relationship type said. A chart sheet keeps its
    // document untouched and has no rows.
    if (detail::localName(r.name()) != "worksheet") {
        isChart = true;
        return;
    }
    if (pugi::xml_node fp = detail::child(r, "sheetFormatPr")) {
        if (fp.attribute("defaultRowHeight"))
            defaultRowHeight = fp.attribute("defaultRowHeight").as_double(13.5);
        // An explicit default width wins. Otherwise the base number of characters is used with the
        // usual 0.38 on top, so 8 gives the familiar 8.38.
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
                    // Attributes without a field of their own are carried along as text, so a save
                    // does not lose them.
                    cd.other +=
                        std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
                }
            }
            // One <col> may describe a run of columns; each column gets its own copy, so that it
            // can be changed alone. serialize() joins equal neighbours again. Limits outside the
            // sheet are cut off.
            int lo = std::max(1, c.attribute("min").as_int(1));
            int hi = std::min(MaxColumns, c.attribute("max").as_int(lo));
            for (int k = lo; k <= hi; ++k) cols[k] = cd;
        }
        // From here on the map is the truth, and serialize() builds the element anew.
        r.remove_child(colsNode);
    }
    pugi::xml_node data = detail::child(r, "sheetData");
    if (!data) data = ensure("sheetData");
    int lastRow = 0;
    for (pugi::xml_node rn = data.first_child(); rn; rn = rn.next_sibling()) {
        if (rn.type() != pugi::node_element) continue;
        // The row number is optional in the file; a row without one follows the row before it.
        int rowNo = rn.attribute("r") ? rn.attribute("r").as_int() : lastRow + 1;
        lastRow = rowNo;
        // Two elements with the same number end up in one row.
        RowData& row = rows[rowNo];
        for (pugi::xml_attribute a = rn.first_attribute(); a; a = a.next_attribute()) {
            std::string_view n = a.name();
            // spans is an optional hint about the columns in use and would be wrong after an edit,
            // so it is not kept.
            if (n == "r" || n == "spans") continue;
            if (n == "ht")
                row.ht = a.as_double();
            else if (n == "customHeight")
                row.customHeight = a.as_bool();
            else if (n == "hidden")
                row.hidden = a.as_bool();
            else if (n == "s")
                row.style = a.as_int();
            else if (n == "customFormat")
                row.customFormat = a.as_bool();
            else
                row.otherAttrs +=
                    std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
        }
        int lastCol = 0;
        for (pugi::xml_node cn = rn.first_child(); cn; cn = cn.next_sibling()) {
            if (cn.type() != pugi::node_element) continue;
            CellData cd;
            // A cell without an address, or with one that cannot be parsed, stands right after the
            // cell before it.
            int cr = rowNo, cc = lastCol + 1;
            std::string t;
            for (pugi::xml_attribute a = cn.first_attribute(); a; a = a.next_attribute()) {
                std::string_view n = a.name();
                if (n == "r") {
                    auto ref = parseRange(a.value());
                    if (ref) {
                        cr = ref->row1;
                        cc = ref->col1;
                    }
                } else if (n == "s") {
                    cd.style = a.as_int();
                } else if (n == "t") {
                    t = a.value();
                } else {
                    cd.extraAttrs +=
                        std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
                }
            }
            (void)cr;
            // Just the column of the address is used; the row is that of the enclosing <row>.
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
                            cd.fType = a.value();
                        else if (n == "ref")
                            cd.fRef = a.value();
                        else if (n == "si")
                            cd.fSi = a.as_int();
                        else
                            cd.fOther += std::string(" ") + a.name() + "=\"" +
                                         detail::escapeAttr(a.value()) + "\"";
                    }
                    // The cell with the ref attribute is the one that holds the text of a shared
                    // formula. The address has been read by now, because the attributes of the
                    // cell come before its children.
                    if (cd.fType == "shared" && !cd.fRef.empty() && cd.fSi >= 0)
                        sharedMasters[cd.fSi] = {rowNo, cc};
                } else if (ln == "is") {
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
                    cd.text = detail::decodeEscapedChars(text);
                    // The element is kept whole so that the formatting of its runs survives a
                    // save.
                    if (rich) cd.inlineRaw = detail::nodeXml(k);
                    cd.type = CellData::Inline;
                } else {
                    cd.extraChildren += detail::nodeXml(k);
                }
            }
            if (t == "s") {
                // A type without a value is no value: the cell stays Blank and keeps its style.
                // The same holds for the types below that need <v>.
                if (hasV) {
                    cd.type = CellData::Sst;
                    cd.sst = std::atoi(v.c_str());
                }
            } else if (t == "str" || t == "d") {
                // A date given as text (type "d") is treated like the text result of a formula and
                // is written back as "str".
                if (hasV) {
                    cd.type = CellData::Str;
                    cd.text = detail::decodeEscapedChars(v);
                }
            } else if (t == "b") {
                if (hasV) {
                    cd.type = CellData::Bool;
                    cd.num = std::atoi(v.c_str()) != 0;
                }
            } else if (t == "e") {
                if (hasV) {
                    cd.type = CellData::Err;
                    cd.text = v;
                }
            } else if (t == "inlineStr") {
                cd.type = CellData::Inline;
            } else if (hasV) {
                // No type attribute, or "n", means a number. Text that does not parse as one
                // leaves the cell blank.
                double d;
                if (detail::parseNumber(v, d)) {
                    cd.type = CellData::Num;
                    cd.num = d;
                }
            }
            // Files normally list cells in order, so this lands at the end, but the search keeps
            // the row sorted even if they do not. Of two cells in the same column the later one
            // stays.
            auto it = std::lower_bound(row.cells.begin(), row.cells.end(), cc,
                                       [](const CellData& x, int val) { return x.col < val; });
            if (it != row.cells.end() && it->col == cc)
                *it = std::move(cd);
            else
                row.cells.insert(it, std::move(cd));
        }
    }
    while (data.first_child()) data.remove_child(data.first_child());
    // References that cannot be parsed are skipped, and single ones are accepted like ranges.
    if (pugi::xml_node mc = detail::child(r, "mergeCells")) {
        for (pugi::xml_node m = mc.first_child(); m; m = m.next_sibling())
            if (m.type() == pugi::node_element)
                if (auto ref = parseRange(m.attribute("ref").value())) merges.push_back(*ref);
        r.remove_child(mc);
    }
    if (pugi::xml_node rb = detail::child(r, "rowBreaks")) {
        for (pugi::xml_node b = rb.first_child(); b; b = b.next_sibling()) {
            if (b.type() != pugi::node_element) continue;
            std::string other;
            for (pugi::xml_attribute a = b.first_attribute(); a; a = a.next_attribute())
                if (std::strcmp(a.name(), "id") != 0)
                    other +=
                        std::string(" ") + a.name() + "=\"" + detail::escapeAttr(a.value()) + "\"";
            // The id is the number of the row above the break, which is the same as the 0-based
            // number of the row below it.
            breaks[b.attribute("id").as_int()] = other;
        }
        r.remove_child(rb);
    }
}

// Every change of a sheet has to come through here first: it makes sure the maps are filled,
// refuses chart sheets and flags both the sheet and the workbook.
void Worksheet::Impl::touch() {
    // Has to come before the test, as loading can be what finds out that this is a chart sheet.
    load();
    if (isChart) throw WorkbookError("图表工作表不能写入单元格");
    dirty = true;
    book->markChanged();
}

// Writes the maps back into the document and returns the finished part. Elements taken from the
// maps are removed and built again, so calling it twice gives the same text.
std::string Worksheet::Impl::serialize() {
    pugi::xml_node r = root();
    std::string px = detail::prefixOf(r);
    // Dimension of the used cells.
    int maxRow = 0, maxCol = 0, minRow = 0, minCol = 0;
    // Rows come in ascending order, so the first with cells is the top and the last is the bottom.
    // Within a row the first and last cell give the columns. Blank cells that have just a style
    // count as used.
    for (const auto& [rn, row] : rows) {
        if (row.cells.empty()) continue;
        if (!minRow) minRow = rn;
        maxRow = rn;
        minCol = minCol ? std::min(minCol, row.cells.front().col) : row.cells.front().col;
        maxCol = std::max(maxCol, row.cells.back().col);
    }
    // A sheet without cells is written as "A1", one cell as for example "B2", and more as "B2:D9".
    std::string dim = maxRow ? cellAddress(minRow, minCol) : "A1";
    if (maxRow && (maxRow != minRow || maxCol != minCol)) dim += ":" + cellAddress(maxRow, maxCol);
    setAttr(ensure("dimension"), "ref", dim);

    // Columns.
    if (pugi::xml_node old = detail::child(r, "cols")) r.remove_child(old);
    if (!cols.empty()) {
        pugi::xml_node colsNode = ensure("cols");
        auto it = cols.begin();
        while (it != cols.end()) {
            int lo = it->first, hi = lo;
            const ColData& cd = it->second;
            auto jt = std::next(it);
            // Extends the run while the next column follows without a gap and is equal in every
            // field. Three equal columns A to C become one element with min 1 and max 3.
            while (jt != cols.end() && jt->first == hi + 1 && jt->second == cd) {
                hi = jt->first;
                ++jt;
            }
            pugi::xml_node c = colsNode.append_child((px + "col").c_str());
            c.append_attribute("min") = lo;
            c.append_attribute("max") = hi;
            // A column that merely has a style or is hidden still gets a width, the sheet's
            // default, so that readers do not have to guess one.
            c.append_attribute("width") =
                detail::numberText(cd.hasWidth ? cd.width : widthToFile(defaultColWidth)).c_str();
            if (cd.hasStyle) c.append_attribute("style") = cd.style;
            if (cd.hidden) c.append_attribute("hidden") = "1";
            if (cd.customWidth) c.append_attribute("customWidth") = "1";
            if (!cd.other.empty()) {
                // The raw attributes are parsed as part of a small helper element, since the
                // document takes attributes by name and value and not as text.
                pugi::xml_document tmp;
                std::string x = "<c" + cd.other + "/>";
                if (tmp.load_string(x.c_str()))
                    for (pugi::xml_attribute a = tmp.first_child().first_attribute(); a;
                         a = a.next_attribute())
                        c.append_attribute(a.name()) = a.value();
            }
            it = jt;
        }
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
            // Breaks from setRowPageBreak() have no attributes stored and are written as manual
            // breaks. Those read from the file get back exactly what they had.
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
    // Large sheets would need a document node for every cell and value. Instead a marker takes
    // their place, the document becomes text, and the cells are written straight into that text.
    data.append_child(pugi::node_pcdata).set_value(Placeholder);
    std::string xml = detail::docXml(doc);
    while (data.first_child()) data.remove_child(data.first_child());

    std::string body;
    body.reserve(rows.size() * 64);
    std::string rowTag = "<" + px + "row", rowEnd = "</" + px + "row>", cTag = "<" + px + "c",
                cEnd = "</" + px + "c>";
    for (const auto& [rn, row] : rows) {
        // An empty row without anything worth keeping is left out. This drops the bare entries
        // that cellAt() and clearValue() can leave behind.
        bool attrs = row.customHeight || row.hidden || row.customFormat || !row.otherAttrs.empty();
        if (row.cells.empty() && !attrs) continue;
        body += rowTag + " r=\"" + std::to_string(rn) + "\"";
        if (row.customFormat) body += " s=\"" + std::to_string(row.style) + "\" customFormat=\"1\"";
        // A height that is neither custom nor of a hidden row is just the result of an earlier
        // layout, so it is left for the spreadsheet to work out again.
        if (row.customHeight || row.hidden) body += " ht=\"" + detail::numberText(row.ht) + "\"";
        if (row.hidden) body += " hidden=\"1\"";
        if (row.customHeight) body += " customHeight=\"1\"";
        body += row.otherAttrs;
        if (row.cells.empty()) {
            body += "/>";
            continue;
        }
        body += ">";
        for (const CellData& c : row.cells) {
            body += cTag + " r=\"" + columnLetters(c.col) + std::to_string(rn) + "\"";
            // Style 0 is what a cell without the attribute has anyway.
            if (c.style) body += " s=\"" + std::to_string(c.style) + "\"";
            std::string value;
            switch (c.type) {
                case CellData::Blank:
                    break;
                case CellData::Num:
                    value = "<" + px + "v>" + detail::numberText(c.num) + "</" + px + "v>";
                    break;
                case CellData::Sst:
                    body += " t=\"s\"";
                    value = "<" + px + "v>" + std::to_string(c.sst) + "</" + px + "v>";
                    break;
                case CellData::Inline:
                    body += " t=\"inlineStr\"";
                    // A rich string goes back as it was read; plain text is written anew, with
                    // blanks at its ends preserved.
                    value = !c.inlineRaw.empty()
                                ? c.inlineRaw
                                : "<" + px + "is><" + px + "t xml:space=\"preserve\">" +
                                      detail::escapeText(c.text) + "</" + px + "t></" + px + "is>";
                    break;
                case CellData::Str:
                    body += " t=\"str\"";
                    value = "<" + px + "v>" + detail::escapeText(c.text) + "</" + px + "v>";
                    break;
                case CellData::Bool:
                    body += " t=\"b\"";
                    value =
                        "<" + px + "v>" + std::string(c.num != 0 ? "1" : "0") + "</" + px + "v>";
                    break;
                case CellData::Err:
                    body += " t=\"e\"";
                    value = "<" + px + "v>" + detail::escapeText(c.text) + "</" + px + "v>";
                    break;
            }
            body += c.extraAttrs;
            std::string f;
            if (c.hasFormula) {
                // A cell of a shared group that does not hold the text has an empty formula and
                // comes out as <f t="shared" si="0"/>, pointing to the group by number.
                f = "<" + px + "f";
                if (!c.fType.empty()) f += " t=\"" + c.fType + "\"";
                if (!c.fRef.empty()) f += " ref=\"" + c.fRef + "\"";
                if (c.fSi >= 0) f += " si=\"" + std::to_string(c.fSi) + "\"";
                f += c.fOther;
                if (c.formula.empty())
                    f += "/>";
                else
                    f += ">" + detail::escapeText(c.formula) + "</" + px + "f>";
            }
            // A blank cell with just a style needs no content and is closed at once.
            if (f.empty() && value.empty() && c.extraChildren.empty()) {
                body += "/>";
            } else {
                // Inline strings carry their text in <is>, which follows <f>.
                body += ">" + f + value + c.extraChildren + cEnd;
            }
        }
        body += rowEnd;
    }
    // The first occurrence is replaced by all rows at once. body has been escaped already, so it
    // must go in after the document has been turned into text and not before.
    size_t at = xml.find(Placeholder);
    if (at != std::string::npos) xml.replace(at, std::strlen(Placeholder), body);
    return xml;
}

// Takes the formula away from a cell and leaves its stored value. Setters call it before they
// write, because the cell may hold the text of a shared formula that others still need.
void Worksheet::Impl::detachFormula(int r, int c) {
    RowData* row = findRow(r);
    if (!row) return;
    CellData* cell = row->find(c);
    if (!cell || !cell->hasFormula) return;
    if (cell->fType == "shared" && !cell->fRef.empty() && cell->fSi >= 0) {
        // The other cells of the group take the formula as their own.
        int si = cell->fSi;
        // Copied because the cell's own text is cleared at the end, after the group has been
        // served.
        std::string master = cell->formula;
        auto ref = parseRange(cell->fRef);
        if (ref) {
            // The ref attribute bounds the group, so other rows need not be searched. With "B1*2"
            // in A1 as the shared text, A3 gets it moved by two rows, as "B3*2".
            for (auto it = rows.lower_bound(ref->row1); it != rows.end() && it->first <= ref->row2;
                 ++it) {
                for (CellData& o : it->second.cells) {
                    if (o.col < ref->col1 || o.col > ref->col2) continue;
                    // Cells inside the area may have a formula of their own or belong to another
                    // group; those are left as they are.
                    if (&o == cell || !o.hasFormula || o.fType != "shared" || o.fSi != si) continue;
                    try {
                        o.formula = detail::shiftFormula(master, it->first - r, o.col - c);
                    } catch (const WorkbookError&) {
                        // When the formula cannot be moved to this cell, an error takes its place,
                        // and the others of the group still get theirs.
                        o.formula = "#REF!";
                    }
                    o.fType.clear();
                    o.fRef.clear();
                    o.fSi = -1;
                }
            }
        }
        // The group has no members left, so its entry must not lead to this cell any more.
        sharedMasters.erase(si);
    }
    cell->hasFormula = false;
    cell->ours = false;
    cell->formula.clear();
    cell->fType.clear();
    cell->fRef.clear();
    cell->fOther.clear();
    cell->fSi = -1;
}

// Empties a cell but keeps its look. A cell with a style or unknown content stays as a blank one;
// one with neither is erased, so it no longer counts towards the used area. References to cells of
// this row may be invalid afterwards.
void Worksheet::Impl::clearValue(int r, int c) {
    detachFormula(r, c);
    RowData* row = findRow(r);
    if (!row) return;
    auto it = std::lower_bound(row->cells.begin(), row->cells.end(), c,
                               [](const CellData& x, int v) { return x.col < v; });
    if (it == row->cells.end() || it->col != c) return;
    if (it->style == 0 && it->extraAttrs.empty() && it->extraChildren.empty()) {
        row->cells.erase(it);
        return;
    }
    it->type = CellData::Blank;
    it->text.clear();
    it->inlineRaw.clear();
    it->sst = -1;
    it->num = 0;
}

// ================================================================ values

FValue Workbook::Impl::storedValue(const CellData& c) {
    // Reads what is stored and does not evaluate anything, so for a formula cell this is its last
    // known result.
    switch (c.type) {
        case CellData::Blank:
            return {};
        case CellData::Num:
            return FValue::number(c.num);
        case CellData::Sst:
            return FValue::text(sstAt(c.sst));
        case CellData::Inline:
        case CellData::Str:
            return FValue::text(c.text);
        case CellData::Bool:
            return FValue::boolean(c.num != 0);
        case CellData::Err:
            return FValue::error(c.text);
    }
    return {};
}

std::string Workbook::Impl::formulaText(Worksheet::Impl& s, int row, const CellData& cell) {
    // Cells of a shared group get the master's text moved by their distance: with the master in
    // C2, a cell in C5 has it shifted by 3 rows and 0 columns. Without a master the result is
    // empty. The shift can throw, which formulaValue() catches.
    if (cell.fType == "shared" && cell.formula.empty()) {
        auto m = s.sharedMasters.find(cell.fSi);
        if (m == s.sharedMasters.end()) return {};
        const CellData* master = s.findCell(m->second.first, m->second.second);
        if (!master) return {};
        return detail::shiftFormula(master->formula, row - m->second.first,
                                    cell.col - m->second.second);
    }
    return cell.formula;
}

// Evaluates one formula and, through the context functions, the formulas it refers to. nullopt
// means the value cannot be given here, which is different from an error value such as #REF!, and
// is passed up to every formula that depends on it.
std::optional<FValue> Workbook::Impl::formulaValue(Worksheet::Impl& s, int row,
                                                   const CellData& cell, int depth) {
    // The address of the sheet record is part of the key, as formulas in different sheets share
    // the same cell positions.
    auto key = std::make_tuple(static_cast<const void*>(&s), row, cell.col);
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    if (depth > depthLimit || inProgress.count(key)) return std::nullopt;  // a circle, or too deep
    inProgress.insert(key);
    detail::FormulaContext ctx;
    // The evaluator needs some value to go on with, so a failed reference hands it a blank or an
    // error and raises this flag. After the evaluation the flag discards the result, which would
    // rest on a made-up value.
    bool failed = false;
    auto sheetOf = [&](const std::string& name) -> Worksheet::Impl* {
        if (name.empty()) return &s;
        return sheetByName(name);
    };
    auto valueOf = [&](Worksheet::Impl& t, int r, const CellData& o) -> FValue {
        // A cell that is not computed answers with its stored value, and this ends the recursion.
        if (!computes(t, o)) return storedValue(o);
        auto v = formulaValue(t, r, o, depth + 1);
        if (!v) {
            failed = true;
            return {};
        }
        return *v;
    };
    ctx.cell = [&](const std::string& sheet, int r, int c) -> FValue {
        Worksheet::Impl* t = sheetOf(sheet);
        if (!t) {
            failed = true;
            return FValue::error("#REF!");
        }
        // A formula may point to a sheet that nobody has looked at so far.
        t->load();
        const CellData* o = t->findCell(r, c);
        return o ? valueOf(*t, r, *o) : FValue{};
    };
    ctx.eachCell = [&](const std::string& sheet, const RangeRef& ref,
                       const std::function<void(const FValue&)>& fn) {
        Worksheet::Impl* t = sheetOf(sheet);
        if (!t) {
            failed = true;
            return;
        }
        t->load();
        // Visits cells that exist, not every position of the range, so a reference to a whole
        // column costs no more than its filled rows.
        for (auto it = t->rows.lower_bound(ref.row1); it != t->rows.end() && it->first <= ref.row2;
             ++it)
            for (const CellData& o : it->second.cells)
                if (o.col >= ref.col1 && o.col <= ref.col2) fn(valueOf(*t, it->first, o));
    };
    std::optional<FValue> v;
    try {
        std::string text = formulaText(s, row, cell);
        if (!text.empty()) v = detail::evaluateFormula(text, ctx);
    } catch (const WorkbookError&) {
        v.reset();
    }
    if (failed) v.reset();
    inProgress.erase(key);
    // A failed result is remembered as well, so that many formulas with the same unusable
    // reference do not try it again and again.
    memo[key] = v;
    return v;
}

// The value of one cell for reading. A formula that cannot be computed here reads as blank.
FValue Workbook::Impl::cellValue(Worksheet::Impl& s, int r, int c, int depth) {
    s.load();
    const CellData* cell = s.findCell(r, c);
    if (!cell) return {};
    if (computes(s, *cell)) {
        // Cells may have changed since the last reading, so remembered results are dropped before.
        // Clearing them afterwards too keeps them out of later passes. writeTo() calls
        // formulaValue() directly and so keeps one memory for its whole pass.
        memo.clear();
        auto v = formulaValue(s, r, *cell, depth);
        memo.clear();
        return v ? *v : FValue{};
    }
    return storedValue(*cell);
}

// ================================================================ saving

void Workbook::Impl::writeTo(const std::string& target) {
    // A sheet whose formulas name a changed sheet changes with it, and so on down the
    // chain of sheets.
    for (bool grew = changed; grew;) {
        // Repeats until a round adds no sheet. If Sheet3 refers to Sheet2 and Sheet2 to a changed
        // Sheet1, the first round may flag just Sheet2, and the next one then finds Sheet3.
        grew = false;
        std::vector<std::string> dirtyNames;
        for (auto& ws : sheets)
            if (ws->impl().dirty) dirtyNames.push_back(lowerAscii(ws->name()));
        // The workbook can be changed without any sheet being so, for instance after a sheet was
        // deleted.
        if (dirtyNames.empty()) break;
        for (auto& ws : sheets) {
            Worksheet::Impl& s = ws->impl();
            if (s.dirty) continue;
            s.load();
            bool refers = false;
            for (auto& [rn, row] : s.rows) {
                for (const CellData& c : row.cells) {
                    // Cells of a shared group without text are skipped; the cell that holds the
                    // text names the same sheets.
                    if (!c.hasFormula || c.formula.empty()) continue;
                    // Plain text search, in lower case, for the name followed by "!" or by the
                    // closing quote and "!". A longer name with the same ending matches too, which
                    // costs no more than an extra recalculation.
                    std::string f = lowerAscii(c.formula);
                    for (const std::string& n : dirtyNames)
                        if (f.find(n + "!") != std::string::npos ||
                            f.find(n + "'!") != std::string::npos)
                            refers = true;
                    if (refers) break;
                }
                if (refers) break;
            }
            if (refers) {
                s.dirty = true;
                grew = true;
            }
        }
    }
    // Every formula of a changed sheet gets the value that fits the cells as they are
    // now: ours and the user's (SUM, IF, + - * / ...) computed here, the others without
    // a stored value, so that a spreadsheet which does not recalculate on load computes
    // them rather than showing an old result.
    recomputeAll = true;
    // This depth needs the stack of runWithLargeStack(). It is lowered again before the pass runs
    // on the normal one.
    depthLimit = 100000;
    memo.clear();
    // Stores results in the cells while it goes along. That does not disturb formulas evaluated
    // later, since formulas of dirty sheets are taken from memo or computed and not read from
    // these fields.
    auto pass = [&] {
        for (auto& ws : sheets) {
            Worksheet::Impl& s = ws->impl();
            if (!s.dirty || s.isChart) continue;
            for (auto& [rn, row] : s.rows) {
                for (CellData& c : row.cells) {
                    if (!computes(s, c)) continue;
                    auto v = formulaValue(s, rn, c, 0);
                    c.text.clear();
                    c.num = 0;
                    if (!v) {
                        // The formula is then written without <v>, so no outdated result goes into
                        // the file.
                        c.type = CellData::Blank;
                        continue;
                    }
                    switch (v->type) {
                        case FValue::Blank:
                            // num was set to 0 above: a formula that refers to an empty cell shows
                            // 0, as in the spreadsheet.
                            c.type = CellData::Num;
                            break;
                        case FValue::Num:
                            c.type = CellData::Num;
                            c.num = v->num;
                            break;
                        case FValue::Str:
                            c.type = CellData::Str;
                            c.text = v->str;
                            break;
                        case FValue::Bool:
                            c.type = CellData::Bool;
                            c.num = v->num;
                            break;
                        case FValue::Err:
                            c.type = CellData::Err;
                            c.text = v->str;
                            break;
                    }
                }
            }
        }
    };
    // Exceptions from the pass arrive here as usual; false means the pass has not run at all, so
    // running it now does no work twice.
    if (!runWithLargeStack(pass)) {
        depthLimit = 1000;  // the usual stack: deep chains stay for the spreadsheet
        pass();
    }
    recomputeAll = false;
    depthLimit = 1000;
    memo.clear();
    // The active sheet opens selected.
    if (active != loadedActive) {
        // workbookView is not in the order list and is therefore simply appended inside bookViews,
        // which is right for its single child.
        pugi::xml_node view =
            ensureOrdered(ensureOrdered(wbDoc.document_element(), "bookViews", WorkbookOrder),
                          "workbookView", WorkbookOrder);
        setAttr(view, "activeTab", std::to_string(active));
        // firstSheet is the leftmost tab shown. If it lay beyond the active sheet, the tab of that
        // sheet would be out of view.
        if (view.attribute("firstSheet") && view.attribute("firstSheet").as_int() > active)
            view.attribute("firstSheet").set_value(active);
        wbDirty = true;
        // Exactly the active sheet may carry tabSelected. Two selected sheets form a group in the
        // spreadsheet, and whatever is typed in one then goes into both.
        for (size_t i = 0; i < sheets.size(); ++i) {
            Worksheet::Impl& s = sheets[i]->impl();
            s.load();
            if (s.isChart) continue;
            pugi::xml_node sv = detail::child(detail::child(s.root(), "sheetViews"), "sheetView");
            if (!sv) continue;
            bool want = static_cast<int>(i) == active;
            bool has = sv.attribute("tabSelected").as_bool();
            if (want == has) continue;
            if (want)
                setAttr(sv, "tabSelected", "1");
            else
                sv.remove_attribute("tabSelected");
            // Set after the formulas have been computed, so the sheet is written for its new
            // selection without a recalculation.
            s.dirty = true;
        }
    }
    for (auto& ws : sheets) {
        Worksheet::Impl& s = ws->impl();
        // Chart sheets have no maps to write, so their part stays in the package as it was read.
        if (s.dirty && !s.isChart) pkg.set(s.part, s.serialize());
    }
    if (stylesLoaded && styles.dirty()) pkg.set(stylesPart, styles.save());
    // The table is written whole, since the positions of old strings must not change and new ones
    // stand at its end.
    if (sstDirty) {
        std::string x =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst xmlns=\"";
        x += NsMain;
        x += "\" uniqueCount=\"" + std::to_string(sstRaw.size()) + "\">";
        for (const std::string& si : sstRaw) x += si;
        x += "</sst>";
        pkg.set(sstPart, x);
    }
    if (changed) {
        // The stored calculation order no longer fits the cells; the spreadsheet rebuilds
        // it and recalculates everything when it opens the file.
        pugi::xml_node rroot = relsDoc.document_element();
        for (pugi::xml_node r = rroot.first_child(); r;) {
            // Fetched first, because the current node may be removed below.
            pugi::xml_node next = r.next_sibling();
            if (relTypeTail(r.attribute("Type").value()) == "calcChain") {
                std::string part = resolvePart(wbPart, r.attribute("Target").value());
                // A part leaves the package in three places: its data, its content type and the
                // relationship to it. Leaving one behind would make the file inconsistent.
                pkg.remove(part);
                removeOverride(part);
                rroot.remove_child(r);
                relsDirty = true;
            }
            r = next;
        }
        pugi::xml_node calc = ensureOrdered(wbDoc.document_element(), "calcPr", WorkbookOrder);
        if (std::strcmp(calc.attribute("fullCalcOnLoad").value(), "1") != 0) {
            setAttr(calc, "fullCalcOnLoad", "1");
            wbDirty = true;
        }
    }
    if (wbDirty) pkg.set(wbPart, detail::docXml(wbDoc));
    if (relsDirty) pkg.set(wbRelsPart, detail::docXml(relsDoc));
    if (ctDirty) pkg.set("[Content_Types].xml", detail::docXml(ctDoc));

    if (endsWith(lowerAscii(target), ".xls")) {
        // The converter reads an .xlsx file, so the package is first saved next to the target
        // under a temporary name. That file is removed before a failure is reported.
        std::string tmp = target + ".korvel-tmp.xlsx";
        pkg.save(tmp);
        std::string error;
        bool ok = convertXlsxToXls(tmp, target, &error);
        std::filesystem::remove(tmp);
        if (!ok) throw WorkbookError(error);
    } else {
        pkg.save(target);
    }
    // Reached after the file has been written. If saving threw, the sheets keep their flags and
    // the next attempt writes them again.
    for (auto& ws : sheets) ws->impl().dirty = false;
    wbDirty = relsDirty = ctDirty = sstDirty = false;
    loadedActive = active;
    changed = false;
    saved = true;
}

// ================================================================ Workbook

Workbook::Workbook() : d_(std::make_unique<Impl>()) { d_->self = this; }
Workbook::~Workbook() = default;

// Builds the parts of a new workbook with three empty sheets as text and then loads them the way a
// file is loaded, so new and opened workbooks are in the same state afterwards.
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
    // The sheets take rId1 to rId3, and the styles follow with rId4; the <sheet> elements refer to
    // these ids. The first sheet is the selected one, in line with activeTab 0.
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        ct += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" +
              CtWorksheet + "\"/>";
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
    detail::Styles st;
    st.loadDefault();
    d.pkg.set("xl/styles.xml", st.save());
    d.loadPackage();
    // Makes the first save ask for a full calculation, although saved() still says true. The path
    // is empty, so save() throws until saveAs() has given one.
    d.changed = true;
    return book;
}

// Chooses the way in by the file name first and by the content second, then builds the records
// from the package. Every failure throws, and the half-built workbook is released with it.
std::unique_ptr<Workbook> Workbook::open(const std::string& path) {
    std::unique_ptr<Workbook> book(new Workbook());
    Impl& d = *book->d_;
    if (!std::filesystem::exists(path)) throw WorkbookError("文件不存在：" + path);
    // An .xls file, or a legacy workbook that only carries the new name, is read
    // through LibreOffice.
    auto loadConverted = [&] {
        std::string converted, error;
        if (!convertXlsToXlsx(path, converted, &error)) throw WorkbookError(error);
        std::error_code ec;
        try {
            d.pkg.load(converted);
        } catch (...) {
            // The converter leaves its result in a folder of its own, which is removed with
            // everything in it. Passing ec keeps a failure of the removal from replacing the error
            // that is being reported.
            std::filesystem::remove_all(std::filesystem::path(converted).parent_path(), ec);
            throw;
        }
        std::filesystem::remove_all(std::filesystem::path(converted).parent_path(), ec);
    };
    if (endsWith(lowerAscii(path), ".xls")) {
        loadConverted();
        // Set by the file name alone, so an old workbook under an .xlsx name does not get this
        // mark and is saved as .xlsx.
        d.legacy = true;
    } else {
        try {
            d.pkg.load(path);
        } catch (const WorkbookError& notZip) {
            // Without the converter there is no second way to read the file, so the first error
            // goes on to the caller.
            if (!libreOfficeAvailable()) throw;
            try {
                loadConverted();
            } catch (const WorkbookError&) {
                throw notZip;  // not a workbook of any kind: say what we found first
            }
        }
    }
    d.path = path;
    d.loadPackage();
    return book;
}

const std::string& Workbook::path() const { return d_->path; }

void Workbook::save() {
    if (d_->path.empty()) throw WorkbookError("工作簿尚未命名，无法保存");
    d_->writeTo(d_->path);
}

// The new path is taken over after the write has succeeded, so a failed saveAs() leaves the
// workbook tied to its old file.
void Workbook::saveAs(const std::string& path) {
    if (path.empty()) throw WorkbookError("文件名为空，无法保存");
    d_->writeTo(path);
    d_->path = path;
    d_->legacy = endsWith(lowerAscii(path), ".xls");
}

void Workbook::saveCopyAs(const std::string& path) {
    if (path.empty()) throw WorkbookError("文件名为空，无法保存");
    // writeTo() marks everything as saved, but a copy does not save the workbook itself, so both
    // flags are put back. The sheet flags may stay cleared: the written parts are in the package
    // and go along with the next save.
    bool wasSaved = d_->saved, wasChanged = d_->changed;
    d_->writeTo(path);
    d_->saved = wasSaved;
    d_->changed = wasChanged;
}

bool Workbook::saved() const { return d_->saved; }
// Changes just what saved() reports; a later save still writes all pending changes.
void Workbook::setSaved(bool saved) { d_->saved = saved; }

int Workbook::sheetCount() const { return static_cast<int>(d_->sheets.size()); }

// Sheets count from 1 for callers and from 0 inside; the conversion happens at this border.
Worksheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheetCount())
        throw WorkbookError("工作表不存在：第 " + std::to_string(index) + " 张");
    return *d_->sheets[index - 1];
}

// Letter case is ignored for ASCII letters. nullptr means there is no such sheet, unlike sheet(),
// which throws.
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

// Does not mark the workbook as changed; the next save sees that active and loadedActive differ.
void Workbook::activate(int index) {
    if (index < 1 || index > sheetCount())
        throw WorkbookError("工作表不存在：第 " + std::to_string(index) + " 张");
    d_->active = index - 1;
}

// The new sheet goes before the active one and becomes active itself.
Worksheet& Workbook::addSheet() { return d_->insertSheet(d_->active); }

Worksheet& Workbook::addSheetAt(int index) {
    // One position past the last sheet is allowed and means "append".
    if (index < 1 || index > sheetCount() + 1)
        throw WorkbookError("工作表位置无效：" + std::to_string(index));
    return d_->insertSheet(index - 1);
}

Worksheet& Workbook::Impl::insertSheet(int pos) {
    // Part, relationship, content type and the <sheet> entry.
    int n = 1;
    while (pkg.has(resolvePart(wbPart, "worksheets/sheet" + std::to_string(n) + ".xml"))) ++n;
    // The number comes from the first free part name. It says nothing about the name or position
    // of the sheet, so sheet4.xml can hold a sheet called "Sheet7".
    std::string target = "worksheets/sheet" + std::to_string(n) + ".xml";
    std::string part = resolvePart(wbPart, target);
    std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    pkg.set(
        part,
        decl + "<worksheet xmlns=\"" + NsMain + "\" xmlns:r=\"" + NsRel +
            "\"><dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
            "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
            "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/>"
            "</worksheet>");
    std::string rid = newRelId();
    addRel(RelWorksheet, target, rid);
    addOverride(part, CtWorksheet);
    // sheetId only has to be unique, so one more than the largest will do. Position is given by
    // the order of the elements.
    int sheetId = 0;
    for (auto& s : sheets)
        sheetId = std::max(sheetId, s->impl().sheetNode.attribute("sheetId").as_int());
    ++sheetId;
    std::string name;
    // Counts on from the highest number known: with Sheet1 to Sheet3 present the new sheet is
    // "Sheet4". The test catches names that are taken all the same.
    do {
        name = "Sheet" + std::to_string(++sheetCounter);
    } while (sheetByName(name));
    pugi::xml_node sheetsNode = detail::child(wbDoc.document_element(), "sheets");
    std::string px = detail::prefixOf(wbDoc.document_element());
    pugi::xml_node node =
        pos < static_cast<int>(sheets.size())
            ? sheetsNode.insert_child_before((px + "sheet").c_str(), sheets[pos]->impl().sheetNode)
            : sheetsNode.append_child((px + "sheet").c_str());
    node.append_attribute("name") = name.c_str();
    node.append_attribute("sheetId") = sheetId;
    // The relationship prefix as the workbook declares it.
    std::string rpx = "r";
    // The id attribute must be in the relationships namespace, and the file may have bound that to
    // another prefix than "r". Skipping the 6 characters of "xmlns:" leaves the prefix.
    for (pugi::xml_attribute a = wbDoc.document_element().first_attribute(); a;
         a = a.next_attribute())
        if (std::string_view(a.value()) == NsRel && std::strncmp(a.name(), "xmlns:", 6) == 0)
            rpx = a.name() + 6;
    node.append_attribute((rpx + ":id").c_str()) = rid.c_str();
    wbDirty = true;
    // Names of the sheets from pos on now belong to one position further. -1 as the removed
    // position matches nothing.
    shiftLocalSheetIds(pos, 1, -1);

    auto ws = std::make_unique<Worksheet>(*self);
    Worksheet::Impl& s = ws->impl();
    // The three fields have to be set before load(), which fetches the part through book.
    s.book = this;
    s.sheetNode = node;
    s.part = part;
    s.load();
    s.dirty = true;
    // The reference stays valid after the move, since moving the unique_ptr does not move the
    // sheet it owns.
    Worksheet& ref = *ws;
    sheets.insert(sheets.begin() + pos, std::move(ws));
    if (loadedActive >= pos) ++loadedActive;  // the same sheet stays selected in the file
    active = pos;
    markChanged();
    return ref;
}

// Takes the sheet out of the relationships, the package, the content types, the workbook part and
// the names bound to it, and at last out of the list. References to this Worksheet are dead
// afterwards.
void Workbook::deleteSheet(int index) {
    if (index < 1 || index > sheetCount())
        throw WorkbookError("工作表不存在：第 " + std::to_string(index) + " 张");
    if (sheetCount() == 1) throw WorkbookError("工作簿至少要保留一张工作表");
    Impl& d = *d_;
    int pos = index - 1;
    Worksheet::Impl& s = d.sheets[pos]->impl();
    // Read before the <sheet> element is removed, as it is the one link to the relationship.
    std::string rid;
    for (pugi::xml_attribute a = s.sheetNode.first_attribute(); a; a = a.next_attribute())
        if (detail::localName(a.name()) == "id" && std::strchr(a.name(), ':')) rid = a.value();
    pugi::xml_node rroot = d.relsDoc.document_element();
    for (pugi::xml_node r = rroot.first_child(); r; r = r.next_sibling())
        if (rid == r.attribute("Id").value()) {
            rroot.remove_child(r);
            break;
        }
    d.pkg.remove(s.part);
    d.pkg.remove(relsPartOf(s.part));
    d.removeOverride(s.part);
    s.sheetNode.parent().remove_child(s.sheetNode);
    d.relsDirty = d.wbDirty = true;
    // Sheets behind the deleted one move up by one position, and names bound to the deleted sheet
    // go with it.
    d.shiftLocalSheetIds(pos + 1, -1, pos);
    d.sheets.erase(d.sheets.begin() + pos);
    // Deleting a sheet before the active one keeps the same sheet active. Deleting the active one
    // activates the sheet that takes its place, or the last one when it stood at the end.
    if (d.active > pos || d.active >= sheetCount()) d.active = std::max(0, d.active - 1);
    // -1 says the sheet selected in the file is gone. It differs from every position, so the next
    // save writes the selection anew.
    if (d.loadedActive > pos)
        --d.loadedActive;
    else if (d.loadedActive == pos)
        d.loadedActive = -1;
    d.markChanged();
}

// ================================================================ Worksheet

Worksheet::Worksheet(Workbook& book) : book_(&book), d_(std::make_unique<Impl>()) {}
Worksheet::~Worksheet() = default;

// The name lives in the <sheet> element alone, so there is no copy to keep in step.
std::string Worksheet::name() const { return d_->sheetNode.attribute("name").value(); }

void Worksheet::setName(std::string_view name) {
    std::string n(name);
    // The limit of 31 is in characters, not bytes. In UTF-8 the bytes of the form 10xxxxxx
    // continue a character and are not counted.
    size_t chars = 0;
    for (char c : n)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    // The test for an empty name must come first, as front() and back() need at least one
    // character.
    if (chars == 0 || chars > 31 || n.find_first_of(":\\/?*[]") != std::string::npos ||
        n.front() == '\'' || n.back() == '\'')
        throw WorkbookError("工作表名称无效：" + n);
    Workbook::Impl& b = *d_->book;
    Impl* other = b.sheetByName(n);
    // Finding the sheet itself is fine: that is a change of letter case.
    if (other && other != d_.get()) throw WorkbookError("工作表名称已存在：" + n);
    std::string old = this->name();
    d_->sheetNode.attribute("name").set_value(n.c_str());
    // Print titles and areas name the sheet in their text.
    int idx = b.indexOf(d_.get());
    for (const char* dn : {"_xlnm.Print_Titles", "_xlnm.Print_Area"}) {
        pugi::xml_node node = b.definedName(dn, idx, false);
        if (!node) continue;
        std::string text = node.text().get();
        // Both names are quoted as the file would have them, so "My Sheet" is searched for as 'My
        // Sheet'!.
        std::string from = quoteSheetName(old) + "!", to = quoteSheetName(n) + "!";
        // Goes on behind the inserted text; otherwise a new name that contains the old one would
        // be found again without end.
        for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
            text.replace(p, from.size(), to);
        node.text().set(text.c_str());
    }
    b.noteSheetName(n);
    b.wbDirty = true;
    b.markChanged();
}

int Worksheet::index() const { return d_->book->indexOf(d_.get()) + 1; }
void Worksheet::activate() { d_->book->active = d_->book->indexOf(d_.get()); }

// The last row that has a cell, even a blank one with just a format. An empty sheet gives 1, so
// loops from 1 to the result always run once.
int Worksheet::usedRowCount() const {
    d_->load();
    for (auto it = d_->rows.rbegin(); it != d_->rows.rend(); ++it)
        if (!it->second.cells.empty()) return it->first;
    return 1;
}

// Looks at the last cell of each row, which is its rightmost one.
int Worksheet::usedColumnCount() const {
    d_->load();
    int m = 0;
    for (const auto& [r, row] : d_->rows)
        if (!row.cells.empty()) m = std::max(m, row.cells.back().col);
    return std::max(1, m);
}

// The value as text: "" for an empty cell, "True" or "False" for booleans, and nullopt for an
// error value, which value() turns into an exception.
std::optional<std::string> Worksheet::tryValue(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    if (!c) return std::string();
    FValue v = d_->book->cellValue(*d_, row, col, 0);
    switch (v.type) {
        case FValue::Blank:
            return std::string();
        case FValue::Num:
            // Dates are stored as numbers; the number format of the cell is what tells them apart.
            if (d_->book->st().isDateFormat(c->style)) return dateText(v.num);
            return num::text15(v.num);
        case FValue::Str:
            return v.str;
        case FValue::Bool:
            return std::string(v.num != 0 ? "True" : "False");
        case FValue::Err:
            return std::nullopt;
    }
    return std::string();
}

std::string Worksheet::value(int row, int col) const {
    auto v = tryValue(row, col);
    if (!v) throw CellValueError("单元格 " + cellAddress(row, col) + " 的值是错误值，无法读取");
    return *v;
}

// The kind of the result and not of the content, so a formula that yields a number is a Number. A
// formula that cannot be computed counts as Empty.
CellKind Worksheet::kind(int row, int col) const {
    d_->load();
    if (!d_->findCell(row, col)) return CellKind::Empty;
    FValue v = d_->book->cellValue(*d_, row, col, 0);
    switch (v.type) {
        case FValue::Blank:
            return CellKind::Empty;
        case FValue::Num:
            return CellKind::Number;
        case FValue::Str:
            return CellKind::Text;
        case FValue::Bool:
            return CellKind::Boolean;
        case FValue::Err:
            return CellKind::Error;
    }
    return CellKind::Empty;
}

std::string Worksheet::formula(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    if (!c || !c->hasFormula) return {};
    // For a cell of a shared group the text is worked out from the master, as in formulaText(),
    // but here a shift that fails shows as "=#REF!" instead of throwing.
    if (c->fType == "shared" && c->formula.empty()) {
        auto m = d_->sharedMasters.find(c->fSi);
        if (m == d_->sharedMasters.end()) return {};
        const CellData* master = d_->findCell(m->second.first, m->second.second);
        if (!master) return {};
        try {
            return "=" + detail::shiftFormula(master->formula, row - m->second.first,
                                              col - m->second.second);
        } catch (const WorkbookError&) {
            return "=#REF!";
        }
    }
    return "=" + c->formula;
}

// Does what typing into the cell would do: works out the kind of the text and passes it to the
// matching setter. setText() is the way to store a text such as "12" unread.
void Worksheet::setValue(int row, int col, std::string_view text) {
    d_->touch();
    if (text.empty()) {
        d_->clearValue(row, col);
        return;
    }
    // Creates the cell if necessary, since its format decides how the text is read.
    CellData& probe = d_->cellAt(row, col);
    detail::Styles& st = d_->book->st();
    // Quoted text and text for a text-formatted cell come back as Text; a number or date may also
    // bring a format.
    Typed t = typeInput(text, st.isTextFormat(probe.style));
    // The apostrophe mark of an earlier text belongs to that text only.
    if (!t.quoted && st.xf(probe.style).attrs.count("quotePrefix"))
        probe.style = st.withAttr(probe.style, "quotePrefix", "");
    switch (t.kind) {
        case Typed::Empty:
            d_->clearValue(row, col);
            return;
        case Typed::Formula:
            setFormula(row, col, t.text);
            return;
        case Typed::Text: {
            setText(row, col, t.text);
            // Looked up again instead of using probe, because the setter may have worked on the
            // cells of the row in between.
            CellData& c = d_->cellAt(row, col);
            if (t.quoted) c.style = st.withAttr(c.style, "quotePrefix", "1");
            return;
        }
        case Typed::Number: {
            setNumber(row, col, t.number);
            CellData& c = d_->cellAt(row, col);
            // The implied format is a suggestion for cells without one. "12%" in a General cell is
            // stored as 0.12 and shown with "0%", while a cell that already has a format keeps it.
            if (!t.format.empty() && st.isGeneralFormat(c.style))
                c.style = st.withNumFmt(c.style, t.format);
            return;
        }
        case Typed::Boolean: {
            // There is no separate setter for booleans, so the steps the other setters share are
            // done here.
            d_->detachFormula(row, col);
            CellData& c = d_->cellAt(row, col);
            c.type = CellData::Bool;
            c.num = t.number;
            c.text.clear();
            c.inlineRaw.clear();
            return;
        }
    }
}

// Stores the text as it is. The string goes into the shared table first, and the cell then holds
// just its position there.
void Worksheet::setText(int row, int col, std::string_view text) {
    d_->touch();
    d_->detachFormula(row, col);
    int idx = d_->book->addString(std::string(text));
    CellData& c = d_->cellAt(row, col);
    c.type = CellData::Sst;
    c.sst = idx;
    c.text.clear();
    c.inlineRaw.clear();
}

void Worksheet::setNumber(int row, int col, double value) {
    d_->touch();
    d_->detachFormula(row, col);
    CellData& c = d_->cellAt(row, col);
    c.type = CellData::Num;
    // The file format has no way to write infinity or NaN as a number, so they become 0. Adding
    // 0.0 turns negative zero into zero and changes nothing else.
    c.num = std::isfinite(value) ? value + 0.0 : 0.0;
    c.text.clear();
    c.inlineRaw.clear();
}

// Takes the formula with or without "="; an empty one clears the cell.
void Worksheet::setFormula(int row, int col, std::string_view formula) {
    d_->touch();
    std::string_view f = formula;
    if (!f.empty() && f.front() == '=') f.remove_prefix(1);
    if (f.empty()) {
        d_->clearValue(row, col);
        return;
    }
    d_->detachFormula(row, col);
    CellData& c = d_->cellAt(row, col);
    c.hasFormula = true;
    // Makes the cell compute from now on, for reading and on save, instead of trusting a stored
    // value. That is why the type can be left Blank here.
    c.ours = true;
    c.formula = detail::normalizeFormula(f);
    c.type = CellData::Blank;
    c.text.clear();
    c.inlineRaw.clear();
}

void Worksheet::clearValue(int row, int col) {
    d_->touch();
    d_->clearValue(row, col);
}

// The corners may come in any order. Both must lie inside the sheet, so Range methods can use them
// without checks.
Range Worksheet::range(int row1, int col1, int row2, int col2) {
    if (row1 < 1 || col1 < 1 || row2 < 1 || col2 < 1 || row1 > MaxRows || row2 > MaxRows ||
        col1 > MaxColumns || col2 > MaxColumns)
        throw WorkbookError("区域超出工作表范围");
    return Range(*this, {std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                         std::max(col1, col2), false, false});
}

Range Worksheet::range(std::string_view address) {
    // A sheet name in the address is dropped by parseRange, so the range is one of this sheet in
    // any case.
    auto r = parseRange(address);
    if (!r) throw WorkbookError("区域地址无效：" + std::string(address));
    return Range(*this, *r);
}

Range Worksheet::rows(int row1, int row2) {
    if (row1 < 1 || row2 < 1 || row1 > MaxRows || row2 > MaxRows)
        throw WorkbookError("行号超出范围");
    return Range(*this, {std::min(row1, row2), 1, std::max(row1, row2), MaxColumns, true, false});
}

Range Worksheet::columns(int col1, int col2) {
    if (col1 < 1 || col2 < 1 || col1 > MaxColumns || col2 > MaxColumns)
        throw WorkbookError("列号超出范围");
    return Range(*this, {1, std::min(col1, col2), MaxRows, std::max(col1, col2), false, true});
}

// In characters, as users see it. A hidden column reads as 0, even though its width is still
// stored.
double Worksheet::columnWidth(int col) const {
    d_->load();
    auto it = d_->cols.find(col);
    if (it == d_->cols.end() || !it->second.hasWidth)
        return it != d_->cols.end() && it->second.hidden ? 0 : d_->defaultColWidth;
    if (it->second.hidden) return 0;
    return widthFromFile(it->second.width);
}

void Worksheet::setColumnWidth(int col, double width) {
    if (col < 1 || col > MaxColumns) throw WorkbookError("列号超出范围");
    if (width < 0 || width > 255) throw WorkbookError("列宽无效");
    d_->touch();
    ColData& c = d_->cols[col];
    if (width == 0) {
        c.hidden = true;
        // Hiding keeps the width the column had, so it can come back with it. A column that had
        // none stores 0.
        if (!c.hasWidth) {
            c.width = 0;
            c.hasWidth = true;
        }
    } else {
        c.hidden = false;
        c.width = widthToFile(width);
        c.hasWidth = true;
    }
    c.customWidth = true;
}

double Worksheet::rowHeight(int row) const {
    d_->load();
    auto it = d_->rows.find(row);
    if (it == d_->rows.end()) return d_->defaultRowHeight;
    if (it->second.hidden) return 0;
    // A height written in the file counts even if it is not marked as custom.
    if (it->second.customHeight || it->second.ht > 0) return it->second.ht;
    return d_->defaultRowHeight;
}

void Worksheet::setRowHeight(int row, double height) {
    if (row < 1 || row > MaxRows) throw WorkbookError("行号超出范围");
    if (height < 0 || height > 409.5) throw WorkbookError("行高无效");
    d_->touch();
    RowData& r = d_->rows[row];
    // Height 0 hides the row, and any other height shows it again. Unlike the column width, the
    // earlier height is not kept.
    r.hidden = height == 0;
    r.ht = height;
    r.customHeight = true;
}

FontInfo Worksheet::font(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    // A cell that does not exist looks like its row or column, so its style is taken from there.
    // The other format readers below do the same.
    int style = c ? c->style : d_->defaultStyle(row, col);
    detail::FontData f = st.font(st.xf(style).fontId);
    FontInfo fi;
    fi.name = f.name;
    fi.size = f.size;
    fi.bold = f.bold;
    fi.italic = f.italic;
    fi.underline = !f.underline.empty();
    fi.color = detail::colorFromAttrs(f.color);
    return fi;
}

namespace {
// Names of the file format to values and, in hAlignText(), back. General is the absence of the
// attribute, so unknown and empty names both end there.
HAlign hAlignOf(const std::string& s) {
    if (s == "left") return HAlign::Left;
    if (s == "center") return HAlign::Center;
    if (s == "right") return HAlign::Right;
    if (s == "fill") return HAlign::Fill;
    if (s == "justify") return HAlign::Justify;
    if (s == "centerContinuous") return HAlign::CenterAcrossSelection;
    if (s == "distributed") return HAlign::Distributed;
    return HAlign::General;
}
const char* hAlignText(HAlign a) {
    switch (a) {
        case HAlign::General:
            // An empty value makes withAlignment() remove the attribute.
            return "";
        case HAlign::Left:
            return "left";
        case HAlign::Center:
            return "center";
        case HAlign::Right:
            return "right";
        case HAlign::Fill:
            return "fill";
        case HAlign::Justify:
            return "justify";
        case HAlign::CenterAcrossSelection:
            return "centerContinuous";
        case HAlign::Distributed:
            return "distributed";
    }
    return "";
}
VAlign vAlignOf(const std::string& s) {
    if (s == "center") return VAlign::Center;
    if (s == "top") return VAlign::Top;
    if (s == "justify") return VAlign::Justify;
    if (s == "distributed") return VAlign::Distributed;
    // Bottom is the default of the format and, like General, is expressed by leaving the attribute
    // out.
    return VAlign::Bottom;
}
const char* vAlignText(VAlign a) {
    switch (a) {
        case VAlign::Bottom:
            return "";
        case VAlign::Center:
            return "center";
        case VAlign::Top:
            return "top";
        case VAlign::Justify:
            return "justify";
        case VAlign::Distributed:
            return "distributed";
    }
    return "";
}
const char* lineText(LineStyle s) {
    switch (s) {
        case LineStyle::None:
            return "";
        case LineStyle::Thin:
            return "thin";
        case LineStyle::Medium:
            return "medium";
        case LineStyle::Thick:
            return "thick";
        case LineStyle::Dashed:
            return "dashed";
        case LineStyle::Dotted:
            return "dotted";
        case LineStyle::Double:
            return "double";
        case LineStyle::Hair:
            return "hair";
    }
    return "";
}
LineStyle lineOf(const std::string& s) {
    if (s.empty() || s == "none") return LineStyle::None;
    if (s == "thin") return LineStyle::Thin;
    if (s == "medium") return LineStyle::Medium;
    if (s == "thick") return LineStyle::Thick;
    // Catches the whole family at once: "dashed", "mediumDashed", "dashDot" and "slantDashDot" all
    // contain "ash".
    if (s.find("ash") != std::string::npos) return LineStyle::Dashed;
    if (s == "dotted") return LineStyle::Dotted;
    if (s == "double") return LineStyle::Double;
    if (s == "hair") return LineStyle::Hair;
    // Any other name is still a line, so it is shown as the plainest one and not as None.
    return LineStyle::Thin;
}
}  // namespace

HAlign Worksheet::horizontalAlignment(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    const auto& al = d_->book->st().xf(c ? c->style : d_->defaultStyle(row, col)).alignment;
    auto it = al.find("horizontal");
    return it == al.end() ? HAlign::General : hAlignOf(it->second);
}

VAlign Worksheet::verticalAlignment(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    const auto& al = d_->book->st().xf(c ? c->style : d_->defaultStyle(row, col)).alignment;
    auto it = al.find("vertical");
    return it == al.end() ? VAlign::Bottom : vAlignOf(it->second);
}

bool Worksheet::wrapText(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    const auto& al = d_->book->st().xf(c ? c->style : d_->defaultStyle(row, col)).alignment;
    auto it = al.find("wrapText");
    // XML allows both spellings for a true value.
    return it != al.end() && (it->second == "1" || it->second == "true");
}

std::string Worksheet::numberFormat(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    return st.numFmtCode(st.xf(c ? c->style : d_->defaultStyle(row, col)).numFmtId);
}

LineStyle Worksheet::border(int row, int col, Edge edge) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    // Just the cell's own format is asked. A line drawn by the neighbouring cell on the same edge
    // does not show up here.
    detail::BorderData b = st.border(st.xf(c ? c->style : d_->defaultStyle(row, col)).borderId);
    switch (edge) {
        case Edge::Left:
            return lineOf(b.left.style);
        case Edge::Right:
            return lineOf(b.right.style);
        case Edge::Top:
            return lineOf(b.top.style);
        case Edge::Bottom:
            return lineOf(b.bottom.style);
        default:
            return LineStyle::None;
    }
}

std::optional<Rgb> Worksheet::fillColor(int row, int col) const {
    d_->load();
    const CellData* c = d_->findCell(row, col);
    detail::Styles& st = d_->book->st();
    return st.fillColor(st.xf(c ? c->style : d_->defaultStyle(row, col)).fillId);
}

std::vector<RangeRef> Worksheet::mergedRanges() const {
    d_->load();
    return d_->merges;
}

std::vector<int> Worksheet::rowPageBreaks() const {
    d_->load();
    std::vector<int> out;
    // Stored ids name the row above the break; callers get the first row of the new page, so an id
    // of 10 is reported as 11.
    for (const auto& [id, other] : d_->breaks) out.push_back(id + 1);
    return out;
}

// The break goes above the given row. Row 1 is refused because nothing comes before it.
void Worksheet::setRowPageBreak(int row, bool on) {
    if (row < 2 || row > MaxRows) throw WorkbookError("分页行号无效");
    d_->touch();
    if (on)
        d_->breaks.emplace(row - 1, std::string());
    else
        d_->breaks.erase(row - 1);
}

// ================================================================ Range

namespace {

// Applies change to the style of every cell of the range (and to the row or column
// format of whole rows and columns).
void applyStyle(Worksheet& ws, const RangeRef& r,
                const std::function<int(int style, int row, int col)>& change) {
    // change gets a style index and returns the new one. It is called once per cell, which is
    // cheap because the style table remembers the outcome of the same change on the same style.
    Worksheet::Impl& s = ws.impl();
    s.touch();
    if (r.wholeColumns) {
        for (int c = r.col1; c <= r.col2; ++c) {
            ColData& cd = s.cols[c];
            // The format of the column itself is passed with row 0, which is no real row. A change
            // that depends on the position must watch for that, as setBorder() does.
            cd.style = change(cd.hasStyle ? cd.style : 0, 0, c);
            cd.hasStyle = true;
        }
        for (auto& [rn, row] : s.rows) {
            if (row.customFormat) row.style = change(row.style, rn, 0);
            // Cells that exist have their own style, which hides the column's, so they must be
            // changed as well.
            for (CellData& c : row.cells)
                if (c.col >= r.col1 && c.col <= r.col2) c.style = change(c.style, rn, c.col);
        }
        return;
    }
    if (r.wholeRows) {
        for (int rn = r.row1; rn <= r.row2; ++rn) {
            RowData& row = s.rows[rn];
            // The row format goes with column 0. The flag set next to it makes the style count for
            // cells created later.
            row.style = change(row.customFormat ? row.style : 0, rn, 0);
            row.customFormat = true;
            for (CellData& c : row.cells) c.style = change(c.style, rn, c.col);
        }
        return;
    }
    for (int rn = r.row1; rn <= r.row2; ++rn)
        for (int c = r.col1; c <= r.col2; ++c) {
            // A plain range has no place for a common format, so missing cells are created to
            // carry it.
            CellData& cell = s.cellAt(rn, c);
            cell.style = change(cell.style, rn, c);
        }
}

// The reference stays good while styles are added, as the table is a member of the workbook
// record.
detail::Styles& stylesOf(Worksheet& ws) { return ws.workbook().impl().st(); }

}  // namespace

std::string Range::value() const { return sheet_->value(ref_.row1, ref_.col1); }

Range& Range::setValue(std::string_view text) {
    for (int r = ref_.row1; r <= ref_.row2; ++r)
        for (int c = ref_.col1; c <= ref_.col2; ++c) sheet_->setValue(r, c, text);
    return *this;
}

Range& Range::setFormula(std::string_view formula) {
    // The formula is written as for the first cell and moves with each cell.
    std::string_view f = formula;
    if (!f.empty() && f.front() == '=') f.remove_prefix(1);
    // "=A1*2" set on B1:B3 gives B1 the text as written and B3 the one moved by two rows, "A3*2".
    for (int r = ref_.row1; r <= ref_.row2; ++r)
        for (int c = ref_.col1; c <= ref_.col2; ++c)
            sheet_->setFormula(r, c, detail::shiftFormula(f, r - ref_.row1, c - ref_.col1));
    return *this;
}

Range& Range::clearContents() {
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    // The positions are collected first, because clearValue() may erase cells from the very vector
    // the loop is walking through.
    std::vector<std::pair<int, int>> cells;
    for (auto it = s.rows.lower_bound(ref_.row1); it != s.rows.end() && it->first <= ref_.row2;
         ++it)
        for (const CellData& c : it->second.cells)
            if (c.col >= ref_.col1 && c.col <= ref_.col2) cells.emplace_back(it->first, c.col);
    for (auto [r, c] : cells) s.clearValue(r, c);
    return *this;
}

Range& Range::setFontName(std::string_view name) {
    std::string n(name);
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        // The text key stands for the change: the style table uses it with the old style to
        // recognise a repeated request. It must name everything the change sets, otherwise two
        // different changes would get the same style.
        return st.withFont(x, "name=" + n, [&](detail::FontData& f) {
            f.name = n;
            f.other.clear();  // family, charset and scheme belong to the old face
        });
    });
    return *this;
}

Range& Range::setFontSize(double points) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, "size=" + detail::numberText(points),
                           [&](detail::FontData& f) { f.size = points; });
    });
    return *this;
}

Range& Range::setBold(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, on ? "b=1" : "b=0", [&](detail::FontData& f) { f.bold = on; });
    });
    return *this;
}

Range& Range::setItalic(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, on ? "i=1" : "i=0", [&](detail::FontData& f) { f.italic = on; });
    });
    return *this;
}

Range& Range::setUnderline(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        // Turning it on sets a single line, also where there was a double one; off is the empty
        // string.
        return st.withFont(x, on ? "u=1" : "u=0",
                           [&](detail::FontData& f) { f.underline = on ? "single" : ""; });
    });
    return *this;
}

Range& Range::setFontColor(Rgb color) {
    detail::Styles& st = stylesOf(*sheet_);
    // The colour is both the content of the change and part of its key.
    std::string attr = detail::rgbAttr(color);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withFont(x, "color=" + attr, [&](detail::FontData& f) { f.color = attr; });
    });
    return *this;
}

Range& Range::setHorizontalAlignment(HAlign a) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_,
               [&](int x, int, int) { return st.withAlignment(x, "horizontal", hAlignText(a)); });
    return *this;
}

Range& Range::setVerticalAlignment(VAlign a) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_,
               [&](int x, int, int) { return st.withAlignment(x, "vertical", vAlignText(a)); });
    return *this;
}

Range& Range::setWrapText(bool on) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_,
               [&](int x, int, int) { return st.withAlignment(x, "wrapText", on ? "1" : ""); });
    return *this;
}

Range& Range::setBorders(LineStyle style) {
    detail::Styles& st = stylesOf(*sheet_);
    std::string s = lineText(style);
    applyStyle(*sheet_, ref_, [&](int x, int, int) {
        return st.withBorder(x, "all=" + s, [&](detail::BorderData& b) {
            // The four outer edges get the line and lose their colour. A diagonal line stays as it
            // was.
            for (detail::BorderEdge* e : {&b.left, &b.right, &b.top, &b.bottom}) {
                e->style = s;
                e->color.clear();
            }
        });
    });
    return *this;
}

// Sets one side of the range as a whole. Each cell works out from its position which of its own
// edges lie there, so most cells of a large range may stay unchanged for an outer edge.
Range& Range::setBorder(Edge edge, LineStyle style) {
    detail::Styles& st = stylesOf(*sheet_);
    std::string s = lineText(style);
    RangeRef r = ref_;
    applyStyle(*sheet_, ref_, [&](int x, int row, int col) {
        bool left = false, right = false, top = false, bottom = false;
        switch (edge) {
            case Edge::Left:
                left = col == r.col1;
                break;
            case Edge::Right:
                right = col == r.col2;
                break;
            case Edge::Top:
                top = row == r.row1;
                break;
            case Edge::Bottom:
                bottom = row == r.row2;
                break;
            case Edge::InsideVertical:
                // An inner line is set on both cells that touch it. In B2:D4 column B gets a right
                // edge, column C both and column D a left one.
                left = col > r.col1;
                right = col < r.col2;
                break;
            case Edge::InsideHorizontal:
                top = row > r.row1;
                bottom = row < r.row2;
                break;
        }
        // Row 0 or column 0 means the format of a whole row or column, where the position of an
        // edge cannot be told.
        if (row == 0 || col == 0) left = right = top = bottom = false;  // row/column formats
        // Returning the same index leaves the cell's style alone and makes no new entry.
        if (!left && !right && !top && !bottom) return x;
        // Two edges at once give a key such as "LR=thin". Cells with the same old style and the
        // same edges then share the new one.
        std::string key = std::string(left ? "L" : "") + (right ? "R" : "") + (top ? "T" : "") +
                          (bottom ? "B" : "") + "=" + s;
        return st.withBorder(x, key, [&](detail::BorderData& b) {
            if (left) b.left = {s, {}};
            if (right) b.right = {s, {}};
            if (top) b.top = {s, {}};
            if (bottom) b.bottom = {s, {}};
        });
    });
    return *this;
}

Range& Range::setFillColor(Rgb color) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) { return st.withFill(x, color); });
    return *this;
}

Range& Range::clearFill() {
    detail::Styles& st = stylesOf(*sheet_);
    // No colour stands for no fill.
    applyStyle(*sheet_, ref_, [&](int x, int, int) { return st.withFill(x, std::nullopt); });
    return *this;
}

Range& Range::setNumberFormat(std::string_view code) {
    detail::Styles& st = stylesOf(*sheet_);
    applyStyle(*sheet_, ref_, [&](int x, int, int) { return st.withNumFmt(x, code); });
    return *this;
}

// Joins the range into one cell. The value found first becomes the value of the upper left cell,
// all others are cleared, and older merges that touch the range are dissolved, since merged areas
// must not overlap.
Range& Range::merge() {
    if (ref_.wholeRows || ref_.wholeColumns) throw WorkbookError("整行或整列不能合并");
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    auto overlaps = [&](const RangeRef& m) {
        // Two rectangles overlap unless one lies wholly above, below, left or right of the other.
        return !(m.row2 < ref_.row1 || m.row1 > ref_.row2 || m.col2 < ref_.col1 ||
                 m.col1 > ref_.col2);
    };
    s.merges.erase(std::remove_if(s.merges.begin(), s.merges.end(), overlaps), s.merges.end());
    // A single cell has nothing to join, so the call ends after removing the older merges.
    if (ref_.row1 == ref_.row2 && ref_.col1 == ref_.col2) return *this;
    // The upper-left-most value stays, in the first cell.
    const CellData* keep = nullptr;
    int keepRow = 0;
    for (auto it = s.rows.lower_bound(ref_.row1);
         it != s.rows.end() && it->first <= ref_.row2 && !keep; ++it)
        for (const CellData& c : it->second.cells)
            if (c.col >= ref_.col1 && c.col <= ref_.col2 &&
                (c.type != CellData::Blank || c.hasFormula)) {
                // Rows are walked from the top and cells from the left, so a value in B1 is
                // preferred to one in A2.
                keep = &c;
                keepRow = it->first;
                break;
            }
    if (keep && (keepRow != ref_.row1 || keep->col != ref_.col1)) {
        // A copy is needed: cellAt() below may insert a cell and move the vector that keep points
        // into.
        CellData moved = *keep;
        int firstStyle = s.cellAt(ref_.row1, ref_.col1).style;
        if (moved.hasFormula && !moved.formula.empty()) {
            try {
                moved.formula =
                    detail::shiftFormula(moved.formula, ref_.row1 - keepRow, ref_.col1 - moved.col);
            } catch (const WorkbookError&) {
                moved.formula = "#REF!";
            }
        }
        // Frees the source first, so that cells sharing its formula get their own text before the
        // cell is cleared further down.
        s.detachFormula(keepRow, moved.col);
        moved.fType.clear();
        moved.fRef.clear();
        moved.fSi = -1;
        moved.col = ref_.col1;
        // The merged cell keeps the look of its first cell; just the value moves.
        moved.style = firstStyle;
        s.detachFormula(ref_.row1, ref_.col1);
        s.cellAt(ref_.row1, ref_.col1) = moved;
    }
    for (int r = ref_.row1; r <= ref_.row2; ++r)
        for (int c = ref_.col1; c <= ref_.col2; ++c)
            if (r != ref_.row1 || c != ref_.col1) s.clearValue(r, c);
    s.merges.push_back({ref_.row1, ref_.col1, ref_.row2, ref_.col2, false, false});
    return *this;
}

Range& Range::unmerge() {
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    s.merges.erase(std::remove_if(s.merges.begin(), s.merges.end(),
                                  [&](const RangeRef& m) {
                                      // A merge that touches the range anywhere is removed as a
                                      // whole, even where it reaches beyond the range.
                                      return !(m.row2 < ref_.row1 || m.row1 > ref_.row2 ||
                                               m.col2 < ref_.col1 || m.col1 > ref_.col2);
                                  }),
                   s.merges.end());
    return *this;
}

Range& Range::setColumnWidth(double width) {
    for (int c = ref_.col1; c <= ref_.col2; ++c) sheet_->setColumnWidth(c, width);
    return *this;
}

Range& Range::setRowHeight(double height) {
    // A whole column takes in every row of the sheet, which would all get an entry of their own.
    if (ref_.wholeColumns) throw WorkbookError("整列不能设置行高");
    for (int r = ref_.row1; r <= ref_.row2; ++r) sheet_->setRowHeight(r, height);
    return *this;
}

// ================================================================ PageSetup

namespace {
// The file has margins in inches and callers use points, 72 to the inch. def is returned in points
// when the sheet states none.
double marginAttr(Worksheet& ws, const char* name, double def) {
    Worksheet::Impl& s = ws.impl();
    s.load();
    pugi::xml_node m = detail::child(s.root(), "pageMargins");
    return m && m.attribute(name) ? m.attribute(name).as_double() * 72 : def;
}
void setMargin(Worksheet& ws, const char* name, double points) {
    // 72 * 20 points are 20 inches.
    if (points < 0 || points > 72 * 20) throw WorkbookError("页边距无效");
    Worksheet::Impl& s = ws.impl();
    s.touch();
    pugi::xml_node m = s.ensure("pageMargins");
    static const std::pair<const char*, const char*> defaults[] = {
        {"left", "0.7"},    {"right", "0.7"},  {"top", "0.75"},
        {"bottom", "0.75"}, {"header", "0.3"}, {"footer", "0.3"}};
    // The schema requires all six margins once the element exists, so the ones missing are filled
    // with the usual values, in inches, before the wanted one is set.
    for (const auto& [k, v] : defaults)
        if (!m.attribute(k)) m.append_attribute(k) = v;
    // 36 points are written as 0.5.
    m.attribute(name).set_value(detail::numberText(points / 72).c_str());
}
pugi::xml_node pageSetupNode(Worksheet& ws) {
    Worksheet::Impl& s = ws.impl();
    s.load();
    return detail::child(s.root(), "pageSetup");
}
}  // namespace

int PageSetup::paperSize() const {
    pugi::xml_node p = pageSetupNode(*sheet_);
    // 0 means the sheet names no paper size.
    return p ? p.attribute("paperSize").as_int(0) : 0;
}

void PageSetup::setPaperSize(int code) {
    if (code < 1 || code > 118) throw WorkbookError("纸张类型无效：" + std::to_string(code));
    sheet_->impl().touch();
    setAttr(sheet_->impl().ensure("pageSetup"), "paperSize", std::to_string(code));
}

Orientation PageSetup::orientation() const {
    pugi::xml_node p = pageSetupNode(*sheet_);
    // Landscape has to be stated; a missing or any other value counts as portrait.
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
    // A sheet without a scale prints at 100 percent.
    return p ? p.attribute("scale").as_int(100) : 100;
}

void PageSetup::setZoom(int percent) {
    if (percent < 10 || percent > 400)
        throw WorkbookError("缩放比例无效：" + std::to_string(percent));
    Worksheet::Impl& s = sheet_->impl();
    s.touch();
    setAttr(s.ensure("pageSetup"), "scale", std::to_string(percent));
    // A zoom replaces fitting to pages, as in the spreadsheet.
    if (pugi::xml_node pr = detail::child(s.root(), "sheetPr"))
        if (pugi::xml_node ps = detail::child(pr, "pageSetUpPr")) ps.remove_attribute("fitToPage");
}

// The defaults equal those of a new sheet, turned into points: 0.7 inches are 50.4.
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
    // No test for a missing element is needed: pugixml answers for an empty node with an empty
    // attribute, and that reads as false.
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
    // Print titles are kept in the workbook part as a defined name bound to the sheet's position,
    // and not in the sheet itself.
    pugi::xml_node n = b.definedName("_xlnm.Print_Titles", b.indexOf(&s), false);
    if (!n) return {};
    std::string text = n.text().get();
    // "Sheet1!$A:$A,Sheet1!$1:$4": the part that names rows.
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The sheet name falls away in parsing, so the caller gets "$1:$4", a form
        // setPrintTitleRows() accepts.
        if (auto r = parseRange(piece); r && r->wholeRows) return rangeAddress(*r);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return {};
}

// Changes the workbook part and not the sheet, so it flags wbDirty and has no need of touch().
void PageSetup::setPrintTitleRows(std::string_view rows) {
    Worksheet::Impl& s = sheet_->impl();
    Workbook::Impl& b = *s.book;
    int idx = b.indexOf(&s);
    if (rows.empty()) {
        if (pugi::xml_node n = b.definedName("_xlnm.Print_Titles", idx, false)) {
            n.parent().remove_child(n);
            b.wbDirty = true;
            b.markChanged();
        }
        return;
    }
    auto r = parseRange(rows);
    // Checked before the name is created, so a bad address leaves no empty entry behind.
    if (!r || !r->wholeRows) throw WorkbookError("打印标题行地址无效：" + std::string(rows));
    pugi::xml_node n = b.definedName("_xlnm.Print_Titles", idx, true);
    std::string text = quoteSheetName(sheet_->name()) + "!" + rangeAddress(*r);
    // Title columns set by the user stay.
    std::string old = n.text().get();
    size_t start = 0;
    while (!old.empty() && start <= old.size()) {
        size_t comma = old.find(',', start);
        std::string piece =
            old.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // A column part of the old value is put in front of the new rows, which gives
        // "Sheet1!$A:$A,Sheet1!$1:$4". The old row part is not taken over, since the new one
        // replaces it.
        if (auto pr = parseRange(piece); pr && pr->wholeColumns) text = piece + "," + text;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    n.text().set(text.c_str());
    b.wbDirty = true;
    b.markChanged();
}

}  // namespace wb
