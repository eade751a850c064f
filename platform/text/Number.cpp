#include "platform/text/Number.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace num {
namespace {

// A finite nonzero value as 15 significant decimal digits: value = 0.d1d2...d15 * 10^exp10.
struct Decimal {
    bool negative = false;
    std::string digits;  // exactly 15 digits, first nonzero
    int exp10 = 0;
};

Decimal toDecimal15(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    // Many exact digits first, so the 15th digit is rounded from the true value. The
    // character conversions ignore the locale: a desktop writing decimal commas must
    // not change a figure.
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 30);
    *res.ptr = 0;
    std::string all;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') all.push_back(*p);
    int e = std::atoi(p + 1);
    std::string digits = all.substr(0, 15);
    if (all[15] >= '5') {
        int k = 14;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++e;
        } else {
            ++digits[k];
        }
    }
    d.digits = digits;
    d.exp10 = e + 1;
    return d;
}

// The nearest double of a decimal text in the one form built here (sign, digits, point,
// digits, exponent); none when it lies beyond the double range. A value below the range
// reads as 0, as it would be written down. The C locale: a desktop writing decimal commas
// must not change a figure.
std::optional<double> readDouble(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    double v = strtod_l(text.c_str(), nullptr, cLocale);
    if (std::isinf(v)) return std::nullopt;
    return v;
}

std::optional<double> fromDigits(bool negative, const std::string& digits, long long exp10) {
    std::string text = negative ? "-0." : "0.";
    text += digits;
    text += "e" + std::to_string(exp10);
    return readDouble(text);
}

double roundDecimal(double value, int decimals, bool tiesEven) {
    if (!std::isfinite(value) || value == 0) return value == 0 ? 0.0 : value;
    // Wide enough for any Decimals, INT_MIN included.
    long long n = decimals < 0 ? -static_cast<long long>(decimals) : decimals;
    Decimal d = toDecimal15(value);
    long long keep = d.exp10 + n;  // digits kept, counted from the first
    if (keep >= 15) {
        // Nothing to round away but the representation error; a value so near the top of
        // the range that its 15 digits no longer fit stays as it is.
        std::optional<double> r = fromDigits(d.negative, d.digits, d.exp10);
        return r ? *r + 0.0 : value;
    }
    if (keep < 0) return 0.0;
    std::string kept = d.digits.substr(0, keep);
    char first = d.digits[keep];
    bool up = first > '5';
    if (first == '5') {
        bool rest = d.digits.find_first_not_of('0', keep + 1) != std::string::npos;
        if (rest || !tiesEven) {
            up = true;
        } else {
            int last = keep > 0 ? kept[keep - 1] - '0' : 0;
            up = (last % 2) == 1;
        }
    }
    int exp10 = d.exp10;
    if (up) {
        int k = keep - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k < 0) {
            kept.insert(kept.begin(), '1');
            ++exp10;
        } else {
            ++kept[k];
        }
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos) return 0.0;
    std::optional<double> r = fromDigits(d.negative, kept, exp10);
    if (!r) return value;
    return *r == 0 ? 0.0 : *r;
}

std::string groupThousands(const std::string& intDigits) {
    std::string out;
    int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(intDigits[i]);
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

// Fixed text with the given decimals, rounded half away from zero in decimal. At most 18
// decimals, as the platform's number formats gave: with them the widest double (309
// digits before the point) fits the buffer.
constexpr int kMaxDecimals = 18;

std::string fixed(double value, int decimals, bool separators) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    double r = roundHalfAway(value, decimals);
    if (!std::isfinite(r)) return num::text15(r);
    char buf[400];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(r), std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return num::text15(r);  // cannot happen within the limits above
    std::string s(buf, res.ptr);
    std::string intPart = s.substr(0, s.find('.'));
    std::string frac = s.find('.') == std::string::npos ? "" : s.substr(s.find('.'));
    std::string out = (r < 0 ? "-" : "");
    out += separators ? groupThousands(intPart) : intPart;
    out += frac;
    return out;
}

}  // namespace

double roundHalfAway(double value, int decimals) { return roundDecimal(value, decimals, false); }

double roundHalfEven(double value, int decimals) { return roundDecimal(value, decimals, true); }

size_t centsText(double value, char* buf) {
    const double a = std::fabs(value);
    if (!(a >= 0.01 && a < 1e13)) return 0;
    const double scaled = std::round(a * 100);
    if (scaled / 100 != a) return 0;
    const auto n = static_cast<long long>(scaled);
    char* p = buf;
    if (value < 0) *p++ = '-';
    p = std::to_chars(p, p + 20, n / 100).ptr;
    const int cents = static_cast<int>(n % 100);
    if (cents != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) *p++ = static_cast<char>('0' + cents % 10);
    }
    return size_t(p - buf);
}

std::string text15(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";
    char cents[24];
    if (const size_t n = centsText(value, cents)) return std::string(cents, n);
    Decimal d = toDecimal15(value);
    std::string digits = d.digits;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    int n = static_cast<int>(digits.size());
    int e = d.exp10;  // value = 0.digits * 10^e
    std::string out = d.negative ? "-" : "";
    if (e > 15 || e < -4) {
        // d1.d2d3...E(e-1)
        out += digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(e - 1);
        return out;
    }
    if (e <= 0) {
        out += "0." + std::string(-e, '0') + digits;
    } else if (e >= n) {
        out += digits + std::string(e - n, '0');
    } else {
        out += digits.substr(0, e) + "." + digits.substr(e);
    }
    return out;
}

std::string formatN(double value, int decimals, int width) {
    std::string s = fixed(value, decimals < 0 ? 0 : decimals, true);
    if (width > static_cast<int>(s.size())) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string formatFloat(std::string_view pattern, double value) {
    size_t point = pattern.find('.');
    int decimals = 0;
    if (point != std::string_view::npos)
        for (size_t i = point + 1; i < pattern.size() && (pattern[i] == '0' || pattern[i] == '#');
             ++i)
            ++decimals;
    bool separators = pattern.find(',') != std::string_view::npos;
    bool anyZero = pattern.find('0') != std::string_view::npos;
    std::string s = fixed(value, decimals, separators);
    if (!anyZero && roundHalfAway(value, decimals) == 0) return "";
    // "#" places after the point drop trailing zeros.
    if (point != std::string_view::npos) {
        size_t optional = 0;
        for (size_t i = pattern.size(); i > point + 1 && pattern[i - 1] == '#'; --i) ++optional;
        size_t dot = s.find('.');
        while (optional > 0 && !s.empty() && s.back() == '0') {
            s.pop_back();
            --optional;
        }
        if (dot != std::string::npos && s.size() == dot + 1) s.pop_back();
    }
    return s;
}

std::optional<double> parse(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++intDigits;
    bool point = false;
    if (i < t.size() && t[i] == '.') {
        point = true;
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++fracDigits;
    }
    if (intDigits == 0 && fracDigits == 0 && !point) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        if (intDigits == 0 && fracDigits == 0) return std::nullopt;
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++expDigits;
        if (expDigits == 0) return std::nullopt;
        i = j;
    }
    if (i != t.size()) return std::nullopt;
    if (intDigits == 0 && fracDigits == 0) return 0.0;  // a lone point (with a sign)
    // Into the one form the locale-free reader takes: sign, digits, point, digits, exponent.
    size_t start = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    size_t mantissaEnd = t.find_first_of("eE");
    std::string_view mantissa =
        t.substr(start, mantissaEnd == std::string_view::npos ? std::string_view::npos
                                                              : mantissaEnd - start);
    std::string s = t[0] == '-' ? "-" : "";
    s += intDigits ? std::string(mantissa.substr(0, intDigits)) : "0";
    s += ".";
    s += fracDigits ? std::string(mantissa.substr(mantissa.size() - fracDigits)) : "0";
    if (mantissaEnd != std::string_view::npos) s += std::string(t.substr(mantissaEnd));
    std::optional<double> v = readDouble(s);
    if (!v) return std::nullopt;  // beyond the double range: no number, not 0
    return *v == 0 ? 0.0 : *v;
}

}  // namespace num
