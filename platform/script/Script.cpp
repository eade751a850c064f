/*
 * Evaluates expressions of numbers and Booleans with JavaScript's operators and throws Error for
 * text it does not accept. Evaluate first splits the whole text into tokens; Parser then descends
 * through one method per precedence level, from conditional down to primary, and computes Values
 * on the way instead of building a tree. Operands that JavaScript would skip are therefore parsed
 * and computed too, which cannot change a result because expressions have no side effects. Each
 * call uses a new Parser, so nothing carries over from one expression to the next.
 */
#include "platform/script/Script.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace script {

namespace {

// A value of the expression language: a number or a Boolean.
struct Value {
    // Keeps true apart from 1, which strict equality and the kind of the final result depend on.
    bool isBool = false;
    double n = 0;
    bool b = false;

    static Value number(double v) { return {false, v, false}; }
    static Value boolean(bool v) { return {true, v ? 1.0 : 0.0, v}; }
    double toNumber() const { return isBool ? (b ? 1.0 : 0.0) : n; }
    // Zero, negative zero and NaN count as false; other numbers, infinity included, as true.
    bool toBoolean() const { return isBool ? b : !(n == 0 || std::isnan(n)); }
};

enum class Tok {
    Number,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Not,
    Less,
    Greater,
    LessEq,
    GreaterEq,
    Eq,
    NotEq,
    StrictEq,
    StrictNotEq,
    And,
    Or,
    Question,
    Colon,
    Open,
    Close,
    End,
};

struct Token {
    Tok kind;
    double value = 0;
};

constexpr int kMaxDepth = 1000;  // a bracket counts twice: its expression and its operand

[[noreturn]] void refuse(const std::string& why) { throw Error(why); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIdentChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
           isDigit(char(c)) || c >= 0x80;
}

// JavaScript's white space and line terminators as they can reach us in UTF-8: the ASCII
// ones, no-break space, the ideographic space and the byte-order mark.
size_t whiteSpaceAt(std::string_view s, size_t i) {
    // Gives the length in bytes, or 0 for no white space, so the caller can step over a character
    // of several bytes at once.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    for (std::string_view w : {std::string_view("\xC2\xA0"), std::string_view("\xE3\x80\x80"),
                               std::string_view("\xEF\xBB\xBF")})
        if (s.substr(i, w.size()) == w) return w.size();
    return 0;
}

double readNumber(std::string_view text) {
    // The "C" locale keeps "." as the decimal point whatever locale the program runs in. It is
    // created once and kept.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod_l needs a terminating zero, which a string_view does not promise. The tokenizer has
    // already checked the form, so no end pointer is asked for; a literal too large, such as
    // 1e999, becomes infinity.
    std::string t(text);
    return strtod_l(t.c_str(), nullptr, cLocale);
}

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        if (size_t w = whiteSpaceAt(s, i)) {
            i += w;
            continue;
        }
        const char c = s[i];
        // ".5" and "5." are both numbers, while a point without a digit after it falls through to
        // the operators and is refused there.
        if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
            const size_t start = i;
            while (i < n && isDigit(s[i])) ++i;
            if (i < n && s[i] == '.') {
                ++i;
                while (i < n && isDigit(s[i])) ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                // An exponent needs at least one digit: "1e5" is read whole, "1e+" is refused.
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j >= n || !isDigit(s[j])) refuse("malformed exponent");
                while (j < n && isDigit(s[j])) ++j;
                i = j;
            }
            // "3in", "1e5e", "1.2.3": a literal must not run into a name or another number.
            if (i < n && (isIdentChar(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                refuse("identifier or number directly after a number");
            out.push_back({Tok::Number, readNumber(s.substr(start, i - start))});
            continue;
        }
        // substr stops at the end of the text, so comparing a long operator near the end reads
        // nothing beyond it.
        auto take = [&](std::string_view op) { return s.substr(i, op.size()) == op; };
        struct Op {
            std::string_view text;
            Tok kind;
        };
        // Longest first.
        static const Op ops[] = {
            {"===", Tok::StrictEq}, {"!==", Tok::StrictNotEq}, {"==", Tok::Eq},
            {"!=", Tok::NotEq},     {"<=", Tok::LessEq},       {">=", Tok::GreaterEq},
            {"&&", Tok::And},       {"||", Tok::Or},           {"+", Tok::Plus},
            {"-", Tok::Minus},      {"*", Tok::Star},          {"/", Tok::Slash},
            {"%", Tok::Percent},    {"!", Tok::Not},           {"<", Tok::Less},
            {">", Tok::Greater},    {"?", Tok::Question},      {":", Tok::Colon},
            {"(", Tok::Open},       {")", Tok::Close},
        };
        // The increment and decrement tokens and the compound operators are refused
        // before the operators they begin with can be taken; every other character this
        // language lacks (names, "=", "&", ",", quotes ...) after them.
        static const std::string_view refusedLong[] = {
            "++", "--", "+=", "-=", "*=", "/=", "%=", "<<", ">>", "**", "=>"};
        // Without this "1--1" would be read as 1 - (-1) and give 2, where JavaScript reports an
        // error. "1- -1" does give 2, as the space separates the signs.
        for (std::string_view r : refusedLong)
            if (take(r)) refuse("unsupported operator " + std::string(r));
        bool matched = false;
        for (const Op& op : ops) {
            if (take(op.text)) {
                out.push_back({op.kind});
                i += op.text.size();
                matched = true;
                break;
            }
        }
        if (!matched) refuse("names and other text are not evaluated");
    }
    // The closing End token lets the parser look at the current token without checking bounds.
    out.push_back({Tok::End});
    return out;
}

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    // The whole text has to be used up: "1 2" stops after the 1 and is refused. Blank text yields
    // only End and gets its own message.
    Value parseAll() {
        if (peek() == Tok::End) refuse("empty expression");
        Value v = conditional();
        if (peek() != Tok::End) refuse("text after the expression");
        return v;
    }

private:
    std::vector<Token> t_;
    size_t pos_ = 0;
    int depth_ = 0;

    // pos_ stays inside t_ because it moves only past a token whose kind was just matched, and End
    // is never one of those.
    Tok peek() const { return t_[pos_].kind; }
    bool accept(Tok k) {
        if (peek() != k) return false;
        ++pos_;
        return true;
    }
    void expect(Tok k, const char* what) {
        if (!accept(k)) refuse(what);
    }

    // Limits the recursion so that deep nesting ends in an Error rather than an exhausted stack. A
    // plain number needs two levels and each bracket pair two more, so 499 pairs around it reach
    // exactly 1000 and pass, while 500 are refused. The destructor gives the level back on return,
    // so operands side by side do not add up.
    struct Deeper {
        explicit Deeper(int& d) : d_(d) {
            if (++d_ > kMaxDepth) refuse("expression nested too deeply");
        }
        ~Deeper() { --d_; }
        int& d_;
    };

    // Both branches are read before one is chosen, so an error in the other still refuses the
    // expression: "1 ? 2 : (3" throws. The recursion after the colon groups chains to the right.
    Value conditional() {
        Deeper guard(depth_);
        Value c = logicalOr();
        if (!accept(Tok::Question)) return c;
        Value a = conditional();
        expect(Tok::Colon, "':' expected");
        Value b = conditional();
        return c.toBoolean() ? a : b;
    }
    // Gives back an operand, not a Boolean: "0 || 5" is 5. The right side is parsed even when the
    // left decides, because pos_ has to move past it.
    Value logicalOr() {
        Value a = logicalAnd();
        while (accept(Tok::Or)) {
            Value b = logicalAnd();
            a = a.toBoolean() ? a : b;
        }
        return a;
    }
    // "2 && 3" is 3 and "0 && 3" is 0. It binds tighter than "||" because logicalOr takes its
    // operands from here.
    Value logicalAnd() {
        Value a = equality();
        while (accept(Tok::And)) {
            Value b = equality();
            a = a.toBoolean() ? b : a;
        }
        return a;
    }
    // Chains group to the left: "2==2==2" compares true with 2, that is 1 with 2, and is false.
    Value equality() {
        Value a = relational();
        for (;;) {
            const Tok k = peek();
            if (k != Tok::Eq && k != Tok::NotEq && k != Tok::StrictEq && k != Tok::StrictNotEq)
                return a;
            ++pos_;
            Value b = relational();
            // Numbers and Booleans only: loose equality compares as numbers, strict
            // equality also asks for the same type.
            bool same = a.toNumber() == b.toNumber();
            // "(1<2)==1" is true, but "(1<2)===1" is false because only one side is a Boolean.
            if (k == Tok::StrictEq || k == Tok::StrictNotEq) same = same && a.isBool == b.isBool;
            a = Value::boolean((k == Tok::Eq || k == Tok::StrictEq) ? same : !same);
        }
    }
    // Also groups to the left, and a Boolean takes part as 1 or 0: "3>2>1" becomes 1 > 1, which is
    // false.
    Value relational() {
        Value a = additive();
        for (;;) {
            const Tok k = peek();
            if (k != Tok::Less && k != Tok::Greater && k != Tok::LessEq && k != Tok::GreaterEq)
                return a;
            ++pos_;
            Value b = additive();
            const double x = a.toNumber(), y = b.toNumber();
            bool r = k == Tok::Less      ? x < y
                     : k == Tok::Greater ? x > y
                     : k == Tok::LessEq  ? x <= y
                                         : x >= y;
            a = Value::boolean(r);  // NaN compares false every way
        }
    }
    // The loop folds into a, so "10-3-2" is 7 - 2 = 5; recursing to the right would give 9.
    // Booleans are added as numbers: "(1<2)+1" is 2.
    Value additive() {
        Value a = multiplicative();
        for (;;) {
            if (accept(Tok::Plus))
                a = Value::number(a.toNumber() + multiplicative().toNumber());
            else if (accept(Tok::Minus))
                a = Value::number(a.toNumber() - multiplicative().toNumber());
            else
                return a;
        }
    }
    // Division by zero is no error: "1/0" gives infinity and "0/0" NaN. fmod takes the sign of the
    // dividend, as JavaScript's "%" does, so "-7%3" is -1.
    Value multiplicative() {
        Value a = unary();
        for (;;) {
            if (accept(Tok::Star))
                a = Value::number(a.toNumber() * unary().toNumber());
            else if (accept(Tok::Slash))
                a = Value::number(a.toNumber() / unary().toNumber());
            else if (accept(Tok::Percent))
                a = Value::number(std::fmod(a.toNumber(), unary().toNumber()));
            else
                return a;
        }
    }
    // Prefix operators apply from the inside out, each one a level deeper: "!!5" is first false,
    // then true.
    Value unary() {
        Deeper guard(depth_);
        if (accept(Tok::Minus)) return Value::number(-unary().toNumber());
        if (accept(Tok::Plus)) return Value::number(unary().toNumber());
        if (accept(Tok::Not)) return Value::boolean(!unary().toBoolean());
        return primary();
    }
    Value primary() {
        if (peek() == Tok::Number) return Value::number(t_[pos_++].value);
        if (accept(Tok::Open)) {
            // Brackets start again at the lowest precedence, so they may hold a whole conditional.
            Value v = conditional();
            expect(Tok::Close, "')' expected");
            return v;
        }
        // refuse does not return, so this path needs no Value.
        refuse("operand expected");
    }
};

}  // namespace

// Errors from the tokenizer come first, since all the text is split before parsing begins. number
// and boolean are both filled whatever the kind: "2>1" gives 1 and true.
Result Evaluate(std::string_view expression) {
    Parser parser(tokenize(expression));
    const Value v = parser.parseAll();
    Result r;
    r.number = v.toNumber();
    r.boolean = v.toBoolean();
    // Asked first, because a Boolean's n is 1 or 0 and would otherwise pass for a Number.
    if (v.isBool)
        r.kind = Result::Kind::Boolean;
    else if (std::isnan(v.n))
        r.kind = Result::Kind::NaN;
    else if (std::isinf(v.n))
        r.kind = Result::Kind::Infinity;
    else
        r.kind = Result::Kind::Number;
    return r;
}

}  // namespace script
