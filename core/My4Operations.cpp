#include "core/My4Operations.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kArithmeticErrorText = "四则运算出现错误";

namespace {

// Stand-ins for a bracket pair that stays in the result: bytes that never occur in UTF-8
// text, so neither the passes nor a pasted control character can take them for anything.
constexpr char kOpenMark = '\xFE';
constexpr char kCloseMark = '\xFF';

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

// 0 when the text reads as a number, else the 1-based position of the first byte that
// does not fit (length + 1 when the text ends too early).
int readFailure(std::string_view s) {
    size_t n = s.size(), i = 0;
    bool any = false;
    while (i < n && s[i] == ' ') ++i;
    if (i < n && isSign(s[i])) ++i;
    while (i < n && isDigit(s[i])) ++i, any = true;
    if (i < n && s[i] == '.') {
        ++i;
        any = true;
        while (i < n && isDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && isSign(s[i])) ++i;
        if (i >= n || !isDigit(s[i])) return static_cast<int>(i) + 1;
        while (i < n && isDigit(s[i])) ++i;
        any = true;
    }
    if (i < n) return static_cast<int>(i) + 1;
    if (!any) return static_cast<int>(n) + 1;
    return 0;
}

// The value of a text that reads; beyond the double range is a fault, below it is 0.
double valueOf(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string t(s.substr(i));
    size_t m = isSign(t.empty() ? ' ' : t[0]) ? 1 : 0;
    if (m >= t.size() || !(isDigit(t[m]) || (t[m] == '.' && m + 1 < t.size() && isDigit(t[m + 1]))))
        return 0.0;  // no mantissa digit: "", ".", "E5" and the like read as 0
    // The C locale: the program's locale may use a decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    double v = strtod_l(t.c_str(), nullptr, cLocale);
    if (std::isinf(v)) throw ArithmeticFault("number out of range");
    return v;
}

// 1-based access, as the rules are written.
char at(std::string_view s, int i) { return s[static_cast<size_t>(i) - 1]; }
std::string_view bytes(std::string_view s, int from, int to) {
    if (to < from) return {};
    return s.substr(static_cast<size_t>(from) - 1, static_cast<size_t>(to - from + 1));
}
int length(std::string_view s) { return static_cast<int>(s.size()); }

// Whether the sign at j belongs to an exponent (1E-5 as results below 0.0001 are written):
// an "E" after a digit or point before it, a digit after it.
bool isExponentSign(std::string_view s, int j) {
    if (j < 3 || j >= length(s) || !isSign(at(s, j))) return false;
    char e = at(s, j - 1), before = at(s, j - 2);
    return (e == 'E' || e == 'e') && (isDigit(before) || before == '.') && isDigit(at(s, j + 1));
}

// p: the left operand of the operator at i is bytes p+1 .. i-1 (the longest stretch
// before the operator that reads backwards as a number).
int leftStart(std::string_view s, int i) {
    std::string rev(bytes(s, 1, i - 1));
    std::reverse(rev.begin(), rev.end());
    int k = readFailure(rev);
    int p = k == 0 ? 0 : i - k;
    // Read backwards, a number with a signed exponent ends at the exponent's sign: 1E-5*3
    // would multiply 5. Take the mantissa in as well.
    if (p >= 1 && isExponentSign(s, p)) {
        int m = p - 2;
        while (m >= 1 && (isDigit(at(s, m)) || at(s, m) == '.')) --m;
        if (readFailure(bytes(s, m + 1, i - 1)) == 0) p = m;
    }
    return p;
}

// q: the right operand of the operator at i is bytes i+1 .. q-1 (a sign right after the
// operator belongs to it).
int rightEnd(std::string_view s, int i) {
    int k = readFailure(s.substr(static_cast<size_t>(i)));
    return k == 0 ? length(s) + 1 : i + k;
}

double checked(double v) {
    if (!std::isfinite(v)) throw ArithmeticFault("result out of range");
    return v;
}

// One run of the multiply/divide pass. Each evaluated operator starts a nested run on
// the new text; a fault leaving that run ends this one with the text as it stood here.
bool mulDiv(std::string cur, std::string& result, bool& anyFault) {
    const int n = length(cur);
    for (int i = 2; i <= n && i <= length(cur); ++i) {
        char op = at(cur, i);
        if (op != '*' && op != '/') continue;
        int p = leftStart(cur, i);
        std::string_view leftText = bytes(cur, p + 1, i - 1);
        if (readFailure(leftText) != 0) break;
        double left = valueOf(leftText);  // a fault here belongs to whoever ran this run
        int q = rightEnd(cur, i);
        std::string_view rightText = bytes(cur, i + 1, q - 1);
        if (readFailure(rightText) != 0) break;
        double right = valueOf(rightText);
        try {
            double v = checked(op == '*' ? left * right : (right == 0 ? 0.0 : left / right));
            std::string next(bytes(cur, 1, p));
            next += ArithmeticNumberText(v);
            next += std::string_view(cur).substr(static_cast<size_t>(q) - 1);
            std::string reduced;
            mulDiv(std::move(next), reduced, anyFault);  // its own success is not looked at
            cur = std::move(reduced);
        } catch (const ArithmeticFault&) {
            anyFault = true;
            result = std::move(cur);
            return false;
        }
    }
    result = std::move(cur);
    return true;
}

// Only digits, points and blanks (and the exponent of a number written as 1E-5): the
// stretch between an operator and its neighbours.
bool plainRegion(std::string_view s, int from, int to) {
    for (int j = from; j <= to; ++j) {
        char c = at(s, j);
        if (!(isDigit(c) || c == '.' || c == ' ' || c == 'E' || c == 'e' || isExponentSign(s, j)))
            return false;
    }
    return true;
}

std::string addSub(std::string cur) {
    if (cur.empty()) return cur;
    const int n = length(cur);
    for (int i = 2; i <= n && i <= length(cur); ++i) {
        char op = at(cur, i);
        if (!isSign(op) || isExponentSign(cur, i)) continue;
        int regionStart = 1, regionEnd = length(cur);
        for (int j = i - 1; j >= 1; --j)
            if (isSign(at(cur, j)) && !isExponentSign(cur, j)) {
                regionStart = j + 1;
                break;
            }
        for (int j = i + 1; j <= length(cur); ++j)
            if (isSign(at(cur, j)) && !isExponentSign(cur, j)) {
                regionEnd = j - 1;
                break;
            }
        if (!plainRegion(cur, regionStart, i - 1) || !plainRegion(cur, i + 1, regionEnd)) continue;
        int p = leftStart(cur, i);
        if (p >= 1 && at(cur, p) == '-') --p;  // a minus right before the operand is its sign
        std::string_view leftText = bytes(cur, p + 1, i - 1);
        int q = rightEnd(cur, i);
        std::string_view rightText = bytes(cur, i + 1, q - 1);
        if (readFailure(leftText) != 0 || readFailure(rightText) != 0) continue;
        double left = valueOf(leftText);
        double right = valueOf(rightText);
        double v = checked(op == '+' ? left + right : left - right);
        std::string t = ArithmeticNumberText(v);
        if (p >= 1) {
            // The sign at the junction with the text before the operand.
            if (v < 0 && left > 0) {
                --p;  // the "+" before the operand goes; t brings its "-"
            } else if (v > 0 && left < 0) {
                t.insert(0, "+");  // the operand's "-" went into it
            } else if (v == 0 && left > 0) {
                --p;
                t.clear();
            } else if (v == 0 && left < 0) {
                t.clear();
            }
        }
        std::string next(bytes(cur, 1, p));
        next += t;
        next += std::string_view(cur).substr(static_cast<size_t>(q) - 1);
        std::string().swap(cur);
        cur = addSub(std::move(next));
    }
    return cur;
}

// Adjacent "+"/"-" pairs: the trace of a negative product written behind a sign.
int signPairs(std::string_view s) {
    int count = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (isSign(s[i]) && isSign(s[i + 1])) ++count;
    return count;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}

}  // namespace

bool ReadsAsNumber(std::string_view text) { return readFailure(text) == 0; }

std::string ArithmeticNumberText(double value) {
    std::string s = num::text15(value);
    // num::text15 turns to the exponent form only below 0.00001; results go to it below 0.0001.
    bool negative = !s.empty() && s[0] == '-';
    std::string_view body = std::string_view(s).substr(negative ? 1 : 0);
    if (!body.starts_with("0.0000")) return s;
    size_t first = body.find_first_not_of('0', 2);
    if (first == std::string_view::npos) return s;
    std::string_view digits = body.substr(first);
    std::string out = negative ? "-" : "";
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += "E-" + std::to_string(first - 1);
    return out;
}

std::string NormalizeArithmetic(std::string_view expr) {
    std::string s(expr);
    replaceAll(s, " ", "");
    replaceAll(s, "　", "");
    static const std::pair<std::string_view, std::string_view> kMap[] = {
        {"[", "("},  {"]", ")"},  {"{", "("},  {"}", ")"},  {"，", ","}, {"“", "\""},
        {"”", "\""}, {"‘", "'"},  {"’", "'"},  {"（", "("}, {"）", ")"}, {"＋", "+"},
        {"－", "-"}, {"×", "*"},  {"０", "0"}, {"１", "1"}, {"２", "2"}, {"３", "3"},
        {"４", "4"}, {"５", "5"}, {"６", "6"}, {"７", "7"}, {"８", "8"}, {"９", "9"},
    };
    for (const auto& [from, to] : kMap) replaceAll(s, from, to);
    // Each rule once, in this order: minus, plus, minus ends as "--" on purpose.
    static const std::pair<std::string_view, std::string_view> kFolds[] = {
        {"++", "+"}, {"--", "-"}, {"+-", "-"}, {"-+", "-"}, {"**", "*"}, {"//", "/"},
    };
    for (const auto& [pair, single] : kFolds)
        while (s.find(pair) != std::string::npos) replaceAll(s, pair, single);
    return s;
}

bool CheckArithmetic(std::string_view expr, std::string& errorText,
                     std::string_view extraFollowers) {
    errorText.clear();
    if (expr.empty()) return true;
    int depth = 0;
    for (char c : expr) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth != 0) {
        errorText = "括号不匹配";
        return false;
    }
    static const std::string_view kPairs[] = {"(*", "(/", "*)", "/)", "+)", "-)", "+*", "+/",
                                              "-*", "-/", "*+", "*-", "*/", "/+", "/-", "/*"};
    for (auto pair : kPairs) {
        if (expr.find(pair) != std::string_view::npos) {
            errorText =
                "非法字串：\r(*  (/  *)  /)  +)  -)  +*  +/  -*  -/  *+  *-  */  /+  /-  /*";
            return false;
        }
    }
    constexpr std::string_view kFollowers = ")*+-/";
    for (size_t i = 0; i + 1 < expr.size(); ++i) {
        if (expr[i] != ')') continue;
        char next = expr[i + 1];
        if (kFollowers.find(next) != std::string_view::npos ||
            extraFollowers.find(next) != std::string_view::npos)
            continue;
        size_t pos = i + 1;
        gbk::Char c = gbk::next(expr, pos);  // the whole character, never half of one
        errorText = "非法字串：\r)";
        errorText += c.utf8;
        return false;
    }
    return true;
}

bool MultiplyDividePass(std::string_view text, std::string& result) {
    bool anyFault = false;
    return mulDiv(std::string(text), result, anyFault);
}

std::string AddSubtractPass(std::string_view text) { return addSub(std::string(text)); }

BracketReduction ReduceBrackets(std::string_view expr) {
    BracketReduction out;
    std::string s(expr);
    auto reduce = [&out](std::string text) {
        std::string r;
        if (mulDiv(std::move(text), r, out.mulDivFault)) r = addSub(std::move(r));
        return r;
    };
    for (;;) {
        size_t b = s.rfind('(');
        if (b == std::string::npos) {
            if (s.find(')') == std::string::npos) s = reduce(std::move(s));
            break;
        }
        size_t e = s.find(')', b + 1);
        if (e == std::string::npos || e == b + 1) break;
        std::string r = reduce(s.substr(b + 1, e - b - 1));
        bool dropBrackets =
            ReadsAsNumber(r) &&
            (b == 0 || std::string_view("(*+-/").find(s[b - 1]) != std::string_view::npos);
        std::string next = s.substr(0, b);
        if (dropBrackets) {
            next += r;
        } else {
            // The pair stays (a call's brackets, or a number right after a digit: 2(7)),
            // hidden from the later rounds.
            next += kOpenMark;
            next += r;
            next += kCloseMark;
        }
        next += std::string_view(s).substr(e + 1);
        s = std::move(next);
    }
    std::replace(s.begin(), s.end(), kOpenMark, '(');
    std::replace(s.begin(), s.end(), kCloseMark, ')');
    out.text = std::move(s);
    return out;
}

std::string EvaluateBrackets(std::string_view expr) {
    BracketReduction r = ReduceBrackets(expr);
    // Left as it is, an overflowing product would come back with its operators standing,
    // as if nothing had gone wrong.
    if (r.mulDivFault) throw ArithmeticFault("multiplication or division out of range");
    // A negative product written behind a unary minus (-3*(-2) gives --6) is a doubled
    // sign that the add/subtract pass cannot read: the result would be no number.
    if (signPairs(r.text) > signPairs(expr)) throw ArithmeticFault("expression left unevaluated");
    return std::move(r.text);
}

bool EvaluateArithmetic(std::string_view expr, std::string& value, std::string& errorText) {
    value.clear();
    errorText.clear();
    std::string t = NormalizeArithmetic(expr);
    if (t.empty()) return true;
    value = t;
    if (!CheckArithmetic(t, errorText)) return false;
    try {
        value = EvaluateBrackets(t);
    } catch (const ArithmeticFault&) {
        errorText = kArithmeticErrorText;
        value = t;
        return false;
    }
    return true;
}
