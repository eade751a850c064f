#pragma once
// What an arithmetic expression is worth, worked out apart from the evaluator, so that
// tests and the fuzz run can judge its results: a plain recursive parser over the
// grammar of well-formed expressions, evaluated in quadruple precision, with a bound on
// how far the evaluator may honestly lie from the true value.
//
// The evaluator writes every intermediate result back with 15 significant digits, so it
// may differ from the true value by the rounding of each step carried through the rest:
// the bound adds, for each operation, half a unit of the 15th digit of its result (and
// of a double) to the errors of its operands as the operation carries them. A division
// whose divisor may be zero within its error, and a step that may leave the double
// range, make the expression undetermined: either answer may be honest there.
//
// Grammar (the normalised text, nothing else in it):
//   sum     := term (('+' | '-') term)*
//   term    := sign* primary (('*' | '/') primary)*
//   primary := number | '(' sum ')'
//   number  := digits ['.' digits] [('E' | 'e') [sign] digits]  (digits on one side of
//              the point may be missing, not on both)
#include <cfloat>
#include <cstdlib>
#include <string>
#include <string_view>

namespace arithref {

using Quad = __float128;

inline Quad absq(Quad x) { return x < 0 ? -x : x; }

struct Outcome {
    bool wellFormed = false;
    bool determined = true;  // false: a divisor near zero or a step near the double range
    bool mustFail = false;   // a step certainly leaves the double range
    bool untouched = false;  // no operation: the evaluator gives the number back as typed
    Quad value = 0;
    Quad bound = 0;  // how far an honest result may lie from value
};

class Reference {
public:
    explicit Reference(std::string_view text) : s_(text) {}

    Outcome run() {
        Outcome out;
        Node n = sum();
        if (!ok_ || pos_ != s_.size()) return out;
        out.wellFormed = true;
        out.determined = determined_;
        out.mustFail = mustFail_;
        out.untouched = operations_ == 0;
        out.value = n.v;
        out.bound = n.e;
        return out;
    }

private:
    struct Node {
        Quad v = 0;
        Quad e = 0;  // error bound of the evaluator's double against v
    };

    // Half a unit of the 15th significant digit, a double's rounding on top, and an
    // absolute share for results that fall below the normal range.
    static constexpr double kRelative = 5.0e-15 + 2.3e-16;
    static constexpr double kAbsolute = 1e-300;

    std::string_view s_;
    size_t pos_ = 0;
    bool ok_ = true;
    bool determined_ = true;
    bool mustFail_ = false;
    int operations_ = 0;
    int depth_ = 0;

    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // A whole number below 1E15 is held exactly by a double and by its number text.
    static bool exactWhole(Quad v) {
        return absq(v) < Quad(1e15) && Quad(static_cast<long long>(v)) == v;
    }

    Node rounded(Quad v, Quad carried) {
        ++operations_;
        if (carried == 0 && exactWhole(v)) return Node{v, 0};
        Quad e = carried + (absq(v) + carried) * Quad(kRelative) + Quad(kAbsolute);
        // 1.797693134862315E308 and above no longer fit once written with 15 digits.
        const Quad top = Quad(1.797693134862315e308);
        if (absq(v) + e >= top) determined_ = false;
        if (absq(v) - e > top) mustFail_ = true;
        return Node{v, e};
    }

    Node sum() {
        Node a = term();
        while (ok_ && (peek() == '+' || peek() == '-')) {
            char op = s_[pos_++];
            Node b = term();
            if (!ok_) break;
            a = rounded(op == '+' ? a.v + b.v : a.v - b.v, a.e + b.e);
        }
        return a;
    }

    Node term() {
        bool negative = false;
        while (peek() == '+' || peek() == '-') {
            negative ^= s_[pos_++] == '-';
        }
        Node a = primary();
        while (ok_ && (peek() == '*' || peek() == '/')) {
            char op = s_[pos_++];
            Node b = primary();
            if (!ok_) break;
            if (op == '*') {
                a = rounded(a.v * b.v, absq(a.v) * b.e + absq(b.v) * a.e + a.e * b.e);
            } else if (b.v == 0 && b.e == 0) {
                a = rounded(0, 0);  // division by zero gives 0
            } else if (absq(b.v) <= b.e) {
                determined_ = false;  // the evaluator's divisor may be 0 or tiny
                a = rounded(0, 0);
            } else {
                Quad q = a.v / b.v;
                a = rounded(q, (a.e + absq(q) * b.e) / (absq(b.v) - b.e));
            }
        }
        if (negative) a.v = -a.v;
        return a;
    }

    Node primary() {
        if (peek() == '(') {
            if (++depth_ > 200) {
                ok_ = false;  // deep enough for any generated case; keeps the parser's stack small
                return {};
            }
            ++pos_;
            Node n = sum();
            if (peek() != ')') ok_ = false;
            ++pos_;
            --depth_;
            return n;
        }
        return number();
    }

    Node number() {
        size_t b = pos_;
        size_t intDigits = 0, fracDigits = 0;
        while (digit(peek())) ++pos_, ++intDigits;
        if (peek() == '.') {
            ++pos_;
            while (digit(peek())) ++pos_, ++fracDigits;
        }
        if (intDigits + fracDigits == 0) {
            ok_ = false;
            return {};
        }
        size_t mantissaEnd = pos_;
        long exponent = 0;
        if (peek() == 'E' || peek() == 'e') {
            size_t save = pos_++;
            bool negative = false;
            if (peek() == '+' || peek() == '-') negative = s_[pos_++] == '-';
            if (!digit(peek())) {
                pos_ = save;  // no exponent after all; what follows decides
            } else {
                while (digit(peek())) {
                    if (exponent < 100000) exponent = exponent * 10 + (s_[pos_] - '0');
                    ++pos_;
                }
                if (negative) exponent = -exponent;
            }
        }
        // The exact decimal value, then the double the evaluator reads it as.
        Quad mantissa = 0;
        int scale = 0;
        for (size_t i = b; i < mantissaEnd; ++i) {
            char c = s_[i];
            if (c == '.') continue;
            mantissa = mantissa * 10 + (c - '0');
            if (i > b + intDigits) --scale;  // a digit after the point
        }
        long e10 = exponent + scale;
        Quad v = mantissa;
        if (v != 0) {
            Quad p = 1, ten = 10;
            long k = e10 < 0 ? -e10 : e10;
            if (k > 6000) k = 6000;
            while (k) {
                if (k & 1) p *= ten;
                ten *= ten;
                k >>= 1;
            }
            v = e10 < 0 ? v / p : v * p;
        }
        Quad top = Quad(DBL_MAX);
        if (absq(v) > top) {
            mustFail_ = true;  // read as an operand, it is out of range
            determined_ = false;
        }
        if (exactWhole(v)) return Node{v, 0};
        return Node{v, absq(v) * Quad(1.2e-16) + Quad(kAbsolute)};
    }
};

inline Outcome evaluate(std::string_view text) { return Reference(text).run(); }

// Whether a result text the evaluator reported as success is honest for the outcome;
// an empty answer when it is, else what is wrong.
inline std::string judge(const Outcome& o, bool ok, const std::string& value) {
    if (!o.wellFormed) return {};
    if (!ok) {
        if (o.mustFail || !o.determined) return {};
        return "refused a well-formed expression";
    }
    if (o.mustFail) return o.untouched ? "" : "success where a step leaves the double range";
    if (!o.determined) return {};
    char* end = nullptr;
    double got = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0') return "success without a number: " + value;
    Quad diff = absq(Quad(got) - o.value);
    if (diff > o.bound * Quad(1.000001)) return "value off by more than its rounding";
    return {};
}

}  // namespace arithref
