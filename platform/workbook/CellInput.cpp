/*
 * Turns text typed into a cell into a typed value, and serial day numbers back into date text.
 * typeInput tries its readings in a fixed order and the first that fits wins; the number and date
 * parsers write their results only on success, so a refused reading leaves nothing behind for the
 * next. Both directions go through a count of days since 1970-01-01, shifted by an epoch that
 * depends on the workbook's date system. Nothing is kept between calls apart from these constant
 * epochs.
 */
#include "platform/workbook/CellInput.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/text/Number.h"

namespace wb::detail {
namespace {

// Days of the civil calendar since 1970-01-01.
long daysFromCivil(long y, unsigned m, unsigned d) {
    // The year is made to start in March, so the leap day comes last and one formula covers the
    // month lengths. 1970-01-01 becomes day 306 of year 1969: era 4, yoe 369, doe 135080, and
    // 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of daysFromCivil. Integer division truncates toward zero, so a negative day count is
// lowered by 146096 first to land in the right 400-year era.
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

// Serial day numbers. In the 1900 date system day 1 is 1900-01-01 and day 60 the
// 1900-02-29 that never was (the spreadsheet keeps an old mistake), so from day 61 on the
// days count from 1899-12-30. In the 1904 date system day 0 is 1904-01-01.
const long Epoch1900 = daysFromCivil(1899, 12, 30);
const long Epoch1900Early = daysFromCivil(1899, 12, 31);
const long Epoch1904 = daysFromCivil(1904, 1, 1);
const long LastSerial1900 = daysFromCivil(9999, 12, 31) - Epoch1900;

// The serial of a date; false when the date system has none for it.
bool serialOfDate(long y, unsigned m, unsigned d, bool date1904, double& serial) {
    long days = daysFromCivil(y, m, d);
    if (date1904) {
        if (days < Epoch1904) return false;
        serial = static_cast<double>(days - Epoch1904);
    } else {
        // 1900-03-01 is 61 days after Epoch1900 and keeps that number; 1900-02-28 is 60 days after
        // it and takes the early epoch instead, giving 59. Serial 60 is therefore never produced
        // here.
        long s = days - Epoch1900;
        serial = static_cast<double>(s >= 61 ? s : days - Epoch1900Early);
    }
    return true;
}

// Numeric text as the spreadsheet reads typed input: blanks around, a sign or
// parentheses, thousands separators in groups of three, a point, an exponent, a trailing
// percent sign. Digits after the 15th significant one are dropped, as the spreadsheet
// keeps only 15.
bool parseTypedNumber(std::string_view in, double& out, std::string& format) {
    std::string_view s = in;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return false;
    bool negative = false, paren = false, percent = false;
    // The sign and the percent sign are looked for inside the parentheses: "(5%)" reads as -0.05,
    // while "(5)%" is refused because it does not end in a parenthesis.
    if (s.front() == '(' && s.back() == ')') {
        paren = true;
        s = s.substr(1, s.size() - 2);
    }
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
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
            // The first comma may follow one to three digits, a later one exactly three: "1,234"
            // passes, "1234,567" and ",123" fail here, and "12,34" fails after the loop on its
            // short last group.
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
    if (intDigits + fracDigits == 0) return false;
    long exp = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        size_t es = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            // The exponent stops growing once it has six digits, so a long run of digits cannot
            // overflow it.
            if (exp < 100000) exp = exp * 10 + (s[i] - '0');
            ++i;
        }
        if (i == es) return false;
        if (eneg) exp = -exp;
    }
    if (i != s.size()) return false;
    // Keep 15 significant digits.
    size_t first = digits.find_first_not_of('0');
    // Surplus digits become zeros instead of being cut, so the others keep their place value:
    // 1234567890123456 reads as 1234567890123450. Leading zeros do not count as significant.
    if (first != std::string::npos && digits.size() - first > 15)
        for (size_t k = first + 15; k < digits.size(); ++k) digits[k] = '0';
    std::string text =
        digits.substr(0, intDigits) + "." + digits.substr(intDigits) + "e" + std::to_string(exp);
    if (text[0] == '.') text.insert(text.begin(), '0');
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    if (negative || paren) v = -v;
    if (percent) v /= 100;
    if (v == 0) v = 0;  // no -0
    out = v;
    // Percent outranks grouping and grouping outranks parentheses, so "(1,234)" gets "#,##0".
    // Plain or exponent input leaves the format untouched.
    if (percent)
        format = fracDigits > 0 ? "0.00%" : "0%";
    else if (grouped)
        format = point && fracDigits > 0 ? "#,##0.00" : "#,##0";
    else if (paren)
        format = "#,##0_);(#,##0)";
    return true;
}

bool parseTypedDate(std::string_view s, bool date1904, double& serial) {
    int parts[3];
    int n = 0;
    size_t i = 0;
    char sep = 0;
    while (n < 3) {
        size_t st = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // The limit of four digits a part also keeps stoi within range.
        if (i == st || i - st > 4) return false;
        parts[n++] = std::stoi(std::string(s.substr(st, i - st)));
        if (n == 3) break;
        if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return false;
        if (sep && s[i] != sep) return false;
        sep = s[i++];
    }
    if (i != s.size()) return false;
    int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The table allows February 29 days and the leap test takes the last one back in common years.
    // 1900-2-29 is thus refused, although dateText shows serial 60 as that date.
    if (d > mdays[m - 1] || (m == 2 && d == 29 && !leap)) return false;
    return serialOfDate(y, static_cast<unsigned>(m), static_cast<unsigned>(d), date1904, serial);
}

}  // namespace

std::string dateText(double serial, bool date1904) {
    // Outside the calendar the spreadsheet shows no date; the number stays.
    if (!(serial >= 0 && serial < LastSerial1900 + 1)) return num::text15(serial);
    long days = static_cast<long>(std::floor(serial));
    double frac = serial - days;
    long y;
    unsigned m, d;
    std::string s;
    if (date1904) {
        civilFromDays(days + Epoch1904, y, m, d);
    } else if (days == 60) {
        y = 1900, m = 2, d = 29;
    } else {
        civilFromDays(days + (days >= 61 ? Epoch1900 : Epoch1900Early), y, m, d);
    }
    s = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
    long secs = std::lround(frac * 86400);
    // A fraction of 0.5 gives 43200 seconds and " 12:00:00". The leading blank joins the time to
    // the date; it is skipped for day 0, where the time stands alone.
    if (secs > 0 && secs < 86400) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %ld:%02ld:%02ld", secs / 3600, (secs / 60) % 60,
                      secs % 60);
        if (days == 0) return std::string(buf + 1);
        s += buf;
    }
    return s;
}

Typed typeInput(std::string_view text, bool textFormat, bool date1904) {
    Typed t;
    if (text.empty()) {
        t.kind = Typed::Empty;
        return t;
    }
    // Checked before the text format, so the apostrophe is taken off in text-formatted cells too.
    // Anything else typed there stays verbatim, "=A1" included.
    if (text.front() == '\'') {
        t.kind = Typed::Text;
        t.text = std::string(text.substr(1));
        t.quoted = true;
        return t;
    }
    if (textFormat) {
        t.text = std::string(text);
        return t;
    }
    // A lone "=" is no formula; it falls through to text.
    if (text.front() == '=' && text.size() > 1) {
        t.kind = Typed::Formula;
        t.text = std::string(text.substr(1));
        return t;
    }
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
    if (parseTypedDate(text, date1904, t.number)) {
        t.kind = Typed::Number;
        t.format = "yyyy-m-d";
        return t;
    }
    t.text = std::string(text);
    return t;
}

}  // namespace wb::detail
