#include "core/My4Operations.h"

#include <locale.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/MyStrUtils.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kArithmeticErrorText = "四则运算出现错误";

namespace {

// 0 when the text reads as a number, else the 1-based position of the first byte that
// does not fit (length + 1 when the text ends too early).
int readFailure(std::string_view s) {
    size_t n = s.size(), i = 0;
    bool any = false;
    while (i < n && s[i] == ' ') ++i;
    if (i < n && IsSign(s[i])) ++i;
    while (i < n && IsAsciiDigit(s[i])) ++i, any = true;
    if (i < n && s[i] == '.') {
        ++i;
        any = true;
        while (i < n && IsAsciiDigit(s[i])) ++i;
    }
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && IsSign(s[i])) ++i;
        if (i >= n || !IsAsciiDigit(s[i])) return static_cast<int>(i) + 1;
        while (i < n && IsAsciiDigit(s[i])) ++i;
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
    size_t m = IsSign(t.empty() ? ' ' : t[0]) ? 1 : 0;
    if (m >= t.size() ||
        !(IsAsciiDigit(t[m]) || (t[m] == '.' && m + 1 < t.size() && IsAsciiDigit(t[m + 1]))))
        return 0.0;  // no mantissa digit: "", ".", "E5" and the like read as 0
    // The C locale: the program's locale may use a decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    double v = strtod_l(t.c_str(), nullptr, cLocale);
    if (std::isinf(v)) throw ArithmeticFault("number out of range");
    return v;
}

// The evaluator works on tokens, not on the text itself: an operand is a whole number
// (1.5E15, 1E-5) however it is written, and a bracket pair kept in the result is a token
// of its own, which no byte of the input can pass for.
enum class Kind : unsigned char {
    Number,     // digits, point, exponent; never a sign of its own unless computed
    Sign,       // + or -
    MulDiv,     // * or /
    Open,       // ( not reduced
    Close,      // ) not reduced
    KeptOpen,   // a bracket pair that stays in the result (2(7), a call's brackets)
    KeptClose,  // and its closing bracket
    Other,      // anything else, kept as it is
};

struct Token {
    Kind kind;
    std::string text;
    mutable std::optional<double> cached;

    char op() const { return text[0]; }
    double value() const {
        if (!cached) cached = valueOf(text);
        return *cached;
    }
};

Token signToken(char c) { return Token{Kind::Sign, std::string(1, c), {}}; }

// A computed result, held as its number text says: 15 significant digits, as the text
// would be read back.
Token resultToken(double v, NumberForm form) {
    if (!std::isfinite(v)) throw ArithmeticFault("result out of range");
    std::string text = NumberText(v, form);
    double back = valueOf(text);  // 1.79769313486232E308 no longer fits
    return Token{Kind::Number, std::move(text), back};
}

using Tokens = std::vector<Token>;

Tokens tokenize(std::string_view s) {
    Tokens out;
    size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (IsAsciiDigit(c) || c == '.') {
            size_t b = i;
            while (i < n && IsAsciiDigit(s[i])) ++i;
            if (i < n && s[i] == '.') {
                ++i;
                while (i < n && IsAsciiDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == 'E' || s[i] == 'e')) {
                size_t j = i + 1;
                if (j < n && IsSign(s[j])) ++j;
                if (j < n && IsAsciiDigit(s[j])) {
                    while (j < n && IsAsciiDigit(s[j])) ++j;
                    i = j;
                }
            }
            out.push_back(Token{Kind::Number, std::string(s.substr(b, i - b)), {}});
            continue;
        }
        Kind k = IsSign(c)                ? Kind::Sign
                 : (c == '*' || c == '/') ? Kind::MulDiv
                 : c == '('               ? Kind::Open
                 : c == ')'               ? Kind::Close
                                          : Kind::Other;
        if (k == Kind::Other && !out.empty() && out.back().kind == Kind::Other)
            out.back().text.push_back(c);
        else
            out.push_back(Token{k, std::string(1, c), {}});
        ++i;
    }
    return out;
}

std::string textOf(const Tokens& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (t.kind == Kind::KeptOpen)
            out += '(';
        else if (t.kind == Kind::KeptClose)
            out += ')';
        else
            out += t.text;
    }
    return out;
}

// Whether a token ends an operand, so that a sign after it is a binary plus or minus (a
// name, a number, a closing bracket) rather than the sign of what follows.
bool endsOperand(const Token* t) {
    if (!t) return false;
    switch (t->kind) {
        case Kind::Number:
        case Kind::Close:
        case Kind::KeptClose:
            return true;
        case Kind::Other: {
            unsigned char c = static_cast<unsigned char>(t->text.back());
            return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                   (c >= 'A' && c <= 'Z') || c == '_' || c == '"' || c == '\'';
        }
        default:
            return false;
    }
}

// Puts a number where a left operand or a bracket stood. A negative number right after
// a sign turns that sign round (5-(-3) is 5+3, -3*(-2) is 6), so two signs never stand
// in a row for a later pass to stumble over; a plus left as a sign of its own goes.
void placeNumber(Tokens& out, Token number) {
    if (!out.empty() && out.back().kind == Kind::Sign && IsSign(number.text[0])) {
        bool negative = number.text[0] == '-';
        number.text.erase(0, 1);
        if (number.cached) number.cached = negative ? -*number.cached : *number.cached;
        if (negative) out.back().text[0] = out.back().op() == '-' ? '+' : '-';
        if (out.back().op() == '+' &&
            !endsOperand(out.size() >= 2 ? &out[out.size() - 2] : nullptr))
            out.pop_back();
    }
    out.push_back(std::move(number));
}

// Whether a token touches a number beside it without an operator between: another number,
// or a name whose letter, digit or underscore meets the number (Right: the token follows it).
bool glued(const Token* t, bool right) {
    if (!t) return false;
    if (t->kind == Kind::Number) return true;
    if (t->kind != Kind::Other) return false;
    const unsigned char c = static_cast<unsigned char>(right ? t->text.front() : t->text.back());
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Every * and / from the left. The first operator without a number on both sides ends
// the pass (2*x*3 stays); a fault while computing ends it too, reported as failure with
// the tokens as they stood at that operator. A fault reading an operand is raised.
bool mulDiv(Tokens& tokens, NumberForm form) {
    Tokens out;
    out.reserve(tokens.size());
    const size_t n = tokens.size();
    bool ok = true;
    size_t i = 0;
    for (; i < n; ++i) {
        const Token& t = tokens[i];
        if (t.kind != Kind::MulDiv) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        if (out.empty() || out.back().kind != Kind::Number) break;
        size_t j = i + 1;
        bool negate = false;
        for (; j < n && tokens[j].kind == Kind::Sign; ++j) negate ^= tokens[j].op() == '-';
        if (j >= n || tokens[j].kind != Kind::Number) break;
        // A number run straight into a name or another number ("4E+114e", "x1", "9.9.1") is
        // no operand of its own: the script reads the whole as a name or refuses it, and a
        // result written back in plain digits could join its neighbour into a number.
        if (glued(out.size() >= 2 ? &out[out.size() - 2] : nullptr, false) ||
            glued(j + 1 < n ? &tokens[j + 1] : nullptr, true))
            break;
        double left = out.back().value();
        double right = tokens[j].value();
        if (negate) right = -right;
        Token result;
        try {
            double v = t.op() == '*' ? left * right : (right == 0 ? 0.0 : left / right);
            result = resultToken(v, form);
        } catch (const ArithmeticFault&) {
            ok = false;
            break;
        }
        out.pop_back();
        placeNumber(out, std::move(result));
        i = j;
    }
    for (; i < n; ++i) out.push_back(std::move(tokens[i]));
    tokens = std::move(out);
    return ok;
}

// Every + and - from the left whose operands are plain numbers: the left one stands
// after a sign or at the start, the right one is followed by a sign or the end (so
// 1+2*x, x*2+1 and 6,0-1 stay). Signs before the left operand belong to it; the result
// is written back after whatever precedes them, as a plus or minus where that ends an
// operand (x-2+5 gives x+3, x+2-2 gives x), as a signed number elsewhere.
void addSub(Tokens& tokens, NumberForm form) {
    Tokens out;
    out.reserve(tokens.size());
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        if (t.kind != Kind::Sign || out.empty() || out.back().kind != Kind::Number) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        size_t k = out.size() - 1, r = k;
        while (r > 0 && out[r - 1].kind == Kind::Sign) --r;
        const Token* before = r > 0 ? &out[r - 1] : nullptr;
        size_t j = i + 1;
        bool negateRight = false;
        for (; j < n && tokens[j].kind == Kind::Sign; ++j) negateRight ^= tokens[j].op() == '-';
        // Signs after a name ending in E ("5.3e-+-8", "-E-8") stay with what they follow: a
        // result written after them in plain digits would read as that E's exponent.
        const bool afterExponentLetter = before && before->kind == Kind::Other &&
                                         (before->text.back() == 'e' || before->text.back() == 'E');
        bool leftPlain = (r < k || !before) && !afterExponentLetter;
        bool rightPlain = j < n && tokens[j].kind == Kind::Number &&
                          (j + 1 == n || tokens[j + 1].kind == Kind::Sign);
        if (!leftPlain || !rightPlain) {
            out.push_back(std::move(tokens[i]));
            continue;
        }
        bool negateLeft = false;
        for (size_t s = r; s < k; ++s) negateLeft ^= out[s].op() == '-';
        double left = out[k].value(), right = tokens[j].value();
        if (negateLeft) left = -left;
        if (negateRight) right = -right;
        Token result = resultToken(t.op() == '+' ? left + right : left - right, form);
        bool binary = endsOperand(before);
        out.resize(r);
        if (!binary) {
            out.push_back(std::move(result));
        } else if (result.value() != 0) {
            bool negative = result.text[0] == '-';
            out.push_back(signToken(negative ? '-' : '+'));
            if (negative) {
                result.text.erase(0, 1);
                result.cached = -*result.cached;
            }
            out.push_back(std::move(result));
        }  // else the zero goes, and its sign with it
        i = j;
    }
    // Nothing left but signs and a number (--5, as -+-5 folds): the number they make.
    if (out.size() >= 3 && out.back().kind == Kind::Number) {
        bool allSigns = true, negative = false;
        for (size_t s = 0; s + 1 < out.size(); ++s) {
            allSigns = allSigns && out[s].kind == Kind::Sign;
            negative ^= out[s].kind == Kind::Sign && out[s].op() == '-';
        }
        if (allSigns) {
            double v = out.back().value();
            Token folded = resultToken(negative ? -v : v, form);
            out.clear();
            out.push_back(std::move(folded));
        }
    }
    tokens = std::move(out);
}

// The number a reduced bracket content stands for: a number, or one sign and a number.
std::optional<Token> asNumber(const Tokens& r) {
    if (r.size() == 1 && r[0].kind == Kind::Number) return r[0];
    if (r.size() == 2 && r[0].kind == Kind::Sign && r[1].kind == Kind::Number &&
        !IsSign(r[1].text[0])) {
        Token t{Kind::Number, r[0].text + r[1].text, {}};
        if (r[1].cached) t.cached = r[0].op() == '-' ? -*r[1].cached : *r[1].cached;
        return t;
    }
    return std::nullopt;
}

struct Reduction {
    Tokens tokens;
    bool mulDivFault = false;
};

// Brackets from the rightmost innermost outwards, then the passes over what is left.
// The pairs are those that rewriting would meet: each "(" from the right with the first
// ")" after it not yet taken. A "(" with no such ")", or with "()" , ends the reduction
// there: it and every "(" to its left stay as typed, and so does what lies outside all
// reduced pairs. Each pair's content is reduced on its own and depends only on what
// precedes its "(", so the pairs are done in one pass from the left, without recursion.
Reduction reduce(std::string_view expr, NumberForm form) {
    Tokens tokens = tokenize(expr);
    const size_t n = tokens.size();
    std::vector<size_t> closeOf(n, SIZE_MAX);
    std::vector<char> reducedClose(n, 0);
    std::vector<size_t> closes;
    bool stopped = false;
    for (size_t i = n; i-- > 0;) {
        if (tokens[i].kind == Kind::Close) {
            closes.push_back(i);
        } else if (tokens[i].kind == Kind::Open) {
            if (closes.empty() || closes.back() == i + 1) {
                stopped = true;
                break;
            }
            closeOf[i] = closes.back();
            reducedClose[closes.back()] = 1;
            closes.pop_back();
        }
    }
    bool finalPasses = !stopped && closes.empty();

    Reduction out;
    auto passes = [&out, form](Tokens& segment) {
        if (mulDiv(segment, form))
            addSub(segment, form);
        else
            out.mulDivFault = true;
    };
    std::vector<Tokens> frames(1);
    for (size_t i = 0; i < n; ++i) {
        Token& t = tokens[i];
        if (t.kind == Kind::Open && closeOf[i] != SIZE_MAX) {
            frames.emplace_back();
            continue;
        }
        if (!(t.kind == Kind::Close && reducedClose[i])) {
            frames.back().push_back(std::move(t));
            continue;
        }
        Tokens inner = std::move(frames.back());
        frames.pop_back();
        passes(inner);
        Tokens& outer = frames.back();
        const Token* before = outer.empty() ? nullptr : &outer.back();
        // A bracket run straight into a number or a name after it ("(1+2)3") stays a bracket,
        // as one after a number does: its value would join what follows.
        bool replace = (!before || before->kind == Kind::Open || before->kind == Kind::Sign ||
                        before->kind == Kind::MulDiv) &&
                       !(i + 1 < n && glued(&tokens[i + 1], true));
        std::optional<Token> number = replace ? asNumber(inner) : std::nullopt;
        if (number) {
            placeNumber(outer, std::move(*number));
        } else {
            outer.push_back(Token{Kind::KeptOpen, "(", {}});
            for (Token& x : inner) outer.push_back(std::move(x));
            outer.push_back(Token{Kind::KeptClose, ")", {}});
        }
    }
    if (finalPasses) passes(frames.front());
    out.tokens = std::move(frames.front());
    return out;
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

std::string PlainNumberText(double value) {
    const std::string s = num::text15(value);
    const size_t e = s.find('E');
    if (e == std::string::npos) return s;
    const bool negative = s[0] == '-';
    std::string digits = s.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // The value is d.ddd times 10 to the exponent: the point goes exponent + 1 places in.
    const int point = std::stoi(s.substr(e + 1)) + 1;
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (point <= 0)
        out += "0." + std::string(size_t(-point), '0') + digits;
    else if (point >= n)
        out += digits + std::string(size_t(point - n), '0');
    else
        out += digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    return out;
}

std::string NumberText(double value, NumberForm form) {
    return form == NumberForm::Plain ? PlainNumberText(value) : ArithmeticNumberText(value);
}

std::string NormalizeArithmetic(std::string_view expr) {
    std::string s(expr);
    ReplaceAll(s, " ", "");
    ReplaceAll(s, "　", "");
    static const std::pair<std::string_view, std::string_view> kMap[] = {
        {"[", "("},  {"]", ")"},  {"{", "("},  {"}", ")"},  {"，", ","}, {"“", "\""},
        {"”", "\""}, {"‘", "'"},  {"’", "'"},  {"（", "("}, {"）", ")"}, {"＋", "+"},
        {"－", "-"}, {"×", "*"},  {"０", "0"}, {"１", "1"}, {"２", "2"}, {"３", "3"},
        {"４", "4"}, {"５", "5"}, {"６", "6"}, {"７", "7"}, {"８", "8"}, {"９", "9"},
    };
    for (const auto& [from, to] : kMap) ReplaceAll(s, from, to);
    // Each rule once, in this order: minus, plus, minus ends as "--" on purpose.
    static const std::pair<std::string_view, std::string_view> kFolds[] = {
        {"++", "+"}, {"--", "-"}, {"+-", "-"}, {"-+", "-"}, {"**", "*"}, {"//", "/"},
    };
    for (const auto& [pair, single] : kFolds)
        while (s.find(pair) != std::string::npos) ReplaceAll(s, pair, single);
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

bool MultiplyDividePass(std::string_view text, std::string& result, NumberForm form) {
    Tokens tokens = tokenize(text);
    bool ok = mulDiv(tokens, form);
    result = textOf(tokens);
    return ok;
}

std::string AddSubtractPass(std::string_view text, NumberForm form) {
    Tokens tokens = tokenize(text);
    addSub(tokens, form);
    return textOf(tokens);
}

BracketReduction ReduceBrackets(std::string_view expr, NumberForm form) {
    Reduction r = reduce(expr, form);
    return BracketReduction{textOf(r.tokens), r.mulDivFault};
}

std::string EvaluateBrackets(std::string_view expr) {
    Reduction r = reduce(expr, NumberForm::General);
    // Left as it is, an overflowing product would come back with its operators standing,
    // as if nothing had gone wrong.
    if (r.mulDivFault) throw ArithmeticFault("multiplication or division out of range");
    return textOf(r.tokens);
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
