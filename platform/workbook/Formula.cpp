#include "platform/workbook/Formula.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text/Number.h"

namespace wb::detail {
namespace {

enum class Tok { Num, Str, Ref, Func, Ident, Op, LParen, RParen, Comma, Space, End };

// Tokens point into the formula text they were read from, which outlives them: a
// formula is read for every value computed on save, and copying each token's pieces was
// most of the work.
struct Token {
    Tok type;
    std::string_view text;  // exactly as written
    // For Ref: the sheet part (with quotes and "!"), and the reference part.
    std::string_view sheetRaw;
    std::string_view ref;
};

// The sheet a reference names, without quotes and "!"; empty for the formula's own.
std::string sheetName(const Token& t) {
    std::string_view raw = t.sheetRaw;
    if (raw.empty()) return {};
    raw.remove_suffix(1);  // "!"
    if (raw.size() < 2 || raw.front() != '\'') return std::string(raw);
    std::string name;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        name.push_back(raw[i]);
        if (raw[i] == '\'' && raw[i + 1] == '\'') ++i;
    }
    return name;
}

bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Length of a cell reference ($A$1), a column ($A) or a row ($1) at s[i]; kind 'c' cell,
// 'C' column only, 'R' row only.
size_t matchPart(std::string_view s, size_t i, char& kind) {
    size_t j = i;
    if (j < s.size() && s[j] == '$') ++j;
    size_t letters = 0;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])) && letters < 4) {
        ++j;
        ++letters;
    }
    if (letters > 3) return 0;
    if (letters > 0) {
        size_t afterLetters = j;
        if (j < s.size() && s[j] == '$') ++j;
        size_t digits = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ++j;
            ++digits;
        }
        if (digits > 0) {
            kind = 'c';
            return j - i;
        }
        kind = 'C';
        return afterLetters - i;
    }
    // Row only.
    size_t digits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
        ++j;
        ++digits;
    }
    if (digits == 0) return 0;
    kind = 'R';
    return j - i;
}

// A reference (cell, range, whole rows or columns) starting at s[i]; 0 when none.
size_t matchRef(std::string_view s, size_t i) {
    char k1 = 0, k2 = 0;
    size_t n1 = matchPart(s, i, k1);
    if (n1 == 0) return 0;
    size_t end = i + n1;
    if (end < s.size() && s[end] == ':') {
        size_t n2 = matchPart(s, end + 1, k2);
        if (n2 > 0 && (k1 == k2)) {
            size_t e2 = end + 1 + n2;
            if (e2 < s.size() && (isIdentChar(s[e2]) || s[e2] == '(')) return 0;
            return e2 - i;
        }
    }
    if (k1 != 'c') return 0;
    if (end < s.size() && (isIdentChar(s[end]) || s[end] == '(')) return 0;
    return n1;
}

// out: a list to fill, whose room is reused.
std::vector<Token> lex(std::string_view s, std::vector<Token> out = {}) {
    out.clear();
    // Room for the tokens of a usual formula: one allocation for most, and not the worst
    // case of one token per character (a kilobyte for every formula read).
    out.reserve(std::min<size_t>(s.size(), 24));
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            size_t j = i;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r' || s[j] == '\n'))
                ++j;
            out.push_back({Tok::Space, s.substr(i, j - i), {}, {}});
            i = j;
            continue;
        }
        if (c == '"') {
            size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == '"') {
                    if (j + 1 < s.size() && s[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= s.size()) throw WorkbookError("公式中的引号不成对");
            out.push_back({Tok::Str, s.substr(i, j + 1 - i), {}, {}});
            i = j + 1;
            continue;
        }
        // Sheet-qualified reference: 'name'!A1 or name!A1.
        if (c == '\'') {
            size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == '\'') {
                    if (j + 1 < s.size() && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j + 1 < s.size() && s[j + 1] == '!') {
                size_t n = matchRef(s, j + 2);
                if (n > 0) {
                    out.push_back({Tok::Ref, s.substr(i, j + 2 + n - i), s.substr(i, j + 2 - i),
                                   s.substr(j + 2, n)});
                    i = j + 2 + n;
                    continue;
                }
            }
            throw WorkbookError("公式无法识别");
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '$' ||
            std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
            static_cast<unsigned char>(c) >= 0x80) {
            // Reference first (A1, $A$1, A1:B2, 1:4, A:C), unless it continues as a name.
            size_t n = matchRef(s, i);
            if (n > 0) {
                const std::string_view ref = s.substr(i, n);
                out.push_back({Tok::Ref, ref, {}, ref});
                i += n;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
                size_t j = i;
                while (j < s.size() &&
                       (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                    ++j;
                if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                    size_t k = j + 1;
                    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                    if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
                        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
                        j = k;
                    }
                }
                out.push_back({Tok::Num, s.substr(i, j - i), {}, {}});
                i = j;
                continue;
            }
            size_t j = i;
            while (j < s.size() && (isIdentChar(s[j]) || s[j] == '$')) ++j;
            const std::string_view word = s.substr(i, j - i);
            if (j < s.size() && s[j] == '!') {
                size_t n2 = matchRef(s, j + 1);
                if (n2 == 0) throw WorkbookError("公式无法识别");
                out.push_back({Tok::Ref, s.substr(i, j + 1 + n2 - i), s.substr(i, j + 1 - i),
                               s.substr(j + 1, n2)});
                i = j + 1 + n2;
                continue;
            }
            size_t k = j;
            while (k < s.size() && s[k] == ' ') ++k;
            out.push_back({k < s.size() && s[k] == '(' ? Tok::Func : Tok::Ident, word, {}, {}});
            i = j;
            continue;
        }
        if (c == '#') {
            // An error value written as a constant ("#N/A").
            bool known = false;
            for (const char* e :
                 {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}) {
                std::string_view ev(e);
                if (s.substr(i, ev.size()) == ev) {
                    out.push_back({Tok::Ident, s.substr(i, ev.size()), {}, {}});
                    i += ev.size();
                    known = true;
                    break;
                }
            }
            if (!known) throw WorkbookError("公式无法识别");
            continue;
        }
        if (c == '(') {
            out.push_back({Tok::LParen, "(", {}, {}});
        } else if (c == ')') {
            out.push_back({Tok::RParen, ")", {}, {}});
        } else if (c == ',') {
            out.push_back({Tok::Comma, ",", {}, {}});
        } else if ((c == '<' || c == '>') && i + 1 < s.size() &&
                   (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) {
            out.push_back({Tok::Op, s.substr(i, 2), {}, {}});
            ++i;
        } else if (std::string_view("+-*/^&=<>%").find(c) != std::string_view::npos) {
            out.push_back({Tok::Op, s.substr(i, 1), {}, {}});
        } else {
            throw WorkbookError("公式无法识别");
        }
        ++i;
    }
    return out;
}

std::string upper(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// ---- evaluation ----

// A formula's tokens as evaluation needs them, read once from the text: numbers and texts
// taken apart, names in upper case, references as numbers. A reference's relative parts
// are held as distances from the cell the formula was read at, so one list serves every
// cell of a column filled with the same formula.
enum class Fn { Sum, Min, Max, If, Abs, Round, Other };

struct RefEnd {
    bool hasRow = false, hasCol = false;  // "A:C" has no rows, "1:4" no columns
    bool absRow = false, absCol = false;
    int row = 0, col = 0;  // the number when absolute, else the distance from the cell
};

struct Compiled {
    Tok type = Tok::End;
    char op = 0;       // Op: the character; "<>" 'n', "<=" 'l', ">=" 'g'
    std::string text;  // Str: the text; Func, Ident: in upper case
    std::string norm;  // the token as normalizeFormula writes it (not for Ref)
    double num = 0;
    bool numOk = false;  // Num: read as a number
    Fn fn = Fn::Other;
    // Ref.
    std::string sheet, sheetRaw;
    bool valid = false;  // a cell, range, rows or columns of the sheet
    bool pair = false;   // two ends
    RefEnd a, b;
};

// One end of a reference as written, with its dollars; false when it is not one the
// sheet has.
bool readEnd(std::string_view s, RefEnd& e, int hostRow, int hostCol) {
    size_t i = 0;
    bool dollar = false;
    if (i < s.size() && s[i] == '$') {
        dollar = true;
        ++i;
    }
    size_t ls = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    const std::string_view letters = s.substr(ls, i - ls);
    bool rowDollar = false;
    if (i < s.size() && s[i] == '$') {
        rowDollar = true;
        ++i;
    }
    const std::string_view digits = s.substr(i);
    if (letters.empty()) rowDollar = dollar;  // "$1": the dollar belongs to the row
    if (!letters.empty()) {
        const int c = columnNumber(letters);
        if (c == 0) return false;
        e.hasCol = true;
        e.absCol = dollar;
        e.col = dollar ? c : c - hostCol;
    }
    if (!digits.empty()) {
        if (digits.size() > 7) return false;
        int r = 0;
        for (char d : digits) {
            if (!std::isdigit(static_cast<unsigned char>(d))) return false;
            r = r * 10 + (d - '0');
        }
        if (r < 1 || r > MaxRows) return false;
        e.hasRow = true;
        e.absRow = rowDollar;
        e.row = rowDollar ? r : r - hostRow;
    }
    return e.hasRow || e.hasCol;
}

void compileRef(const Token& t, Compiled& out, int hostRow, int hostCol) {
    out.sheet = sheetName(t);
    out.sheetRaw = std::string(t.sheetRaw);
    // What the address reader accepts is what a reference is; the ends are read again
    // here only to keep their dollars.
    if (!parseRange(t.ref)) return;
    const size_t colon = t.ref.find(':');
    out.pair = colon != std::string_view::npos;
    out.valid = readEnd(t.ref.substr(0, colon), out.a, hostRow, hostCol) &&
                (!out.pair || readEnd(t.ref.substr(colon + 1), out.b, hostRow, hostCol));
}

// The numbers of an end at the cell (row, col); 0 for a part it does not have.
void placeEnd(const RefEnd& e, int row, int col, int& r, int& c) {
    r = !e.hasRow ? 0 : e.absRow ? e.row : e.row + row;
    c = !e.hasCol ? 0 : e.absCol ? e.col : e.col + col;
}

// The reference at the cell (row, col), as the address reader reads its text there.
std::optional<RangeRef> placeRef(const Compiled& t, int row, int col) {
    if (!t.valid) return std::nullopt;
    int r1, c1, r2, c2;
    placeEnd(t.a, row, col, r1, c1);
    auto inSheet = [](int r, int c) { return r >= 0 && r <= MaxRows && c >= 0 && c <= MaxColumns; };
    if (!inSheet(r1, c1)) return std::nullopt;
    if (!t.pair) {
        if (r1 == 0 || c1 == 0) return std::nullopt;
        return RangeRef{r1, c1, r1, c1, false, false};
    }
    placeEnd(t.b, row, col, r2, c2);
    if (!inSheet(r2, c2)) return std::nullopt;
    if (r1 > 0 && c1 > 0 && r2 > 0 && c2 > 0)
        return RangeRef{
            std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2), false, false};
    if (r1 > 0 && r2 > 0 && c1 == 0 && c2 == 0)
        return RangeRef{std::min(r1, r2), 1, std::max(r1, r2), MaxColumns, true, false};
    if (c1 > 0 && c2 > 0 && r1 == 0 && r2 == 0)
        return RangeRef{1, std::min(c1, c2), MaxRows, std::max(c1, c2), false, true};
    return std::nullopt;
}

Compiled compileToken(const Token& t, int hostRow, int hostCol) {
    Compiled c;
    c.type = t.type;
    switch (t.type) {
        case Tok::Ref:
            compileRef(t, c, hostRow, hostCol);
            return c;
        case Tok::Num: {
            auto n = num::parse(t.text);
            c.numOk = n.has_value();
            c.num = n.value_or(0);
            break;
        }
        case Tok::Str:
            for (size_t i = 1; i + 1 < t.text.size(); ++i) {
                c.text.push_back(t.text[i]);
                if (t.text[i] == '"') ++i;
            }
            break;
        case Tok::Func:
            c.text = upper(t.text);
            c.fn = c.text == "SUM"     ? Fn::Sum
                   : c.text == "MIN"   ? Fn::Min
                   : c.text == "MAX"   ? Fn::Max
                   : c.text == "IF"    ? Fn::If
                   : c.text == "ABS"   ? Fn::Abs
                   : c.text == "ROUND" ? Fn::Round
                                       : Fn::Other;
            c.norm = c.text;
            return c;
        case Tok::Ident:
            c.text = upper(t.text);
            c.norm = (c.text == "TRUE" || c.text == "FALSE") ? c.text : std::string(t.text);
            return c;
        case Tok::Op:
            c.op = t.text == "<>" ? 'n' : t.text == "<=" ? 'l' : t.text == ">=" ? 'g' : t.text[0];
            break;
        default:
            break;
    }
    c.norm = std::string(t.text);
    return c;
}

struct Unsupported {};

// A formula is read into a small tree when its shape is read, and the tree is walked for
// each cell: the grammar is applied once, not at each of the hundreds of thousands of
// cells one shape is computed at. Runs of one level's operators ("a+b-c", "a&b&c") are
// one node with a list, so a long sum is not a deep recursion.
struct Node {
    enum Kind : uint8_t { Const, Ref, Neg, Percent, Chain, Call };
    Kind kind = Const;
    Fn fn = Fn::Other;
    FValue value;   // Const
    int ref = -1;   // Ref: the token
    int a = -1;     // Neg, Percent, Chain: the (first) operand
    int times = 0;  // Percent: how many
    // Chain: the operators (as Compiled::op) and operands after the first.
    std::vector<std::pair<char, int>> rest;
    // Call: its arguments in order; at is a node (Value) or a token (Range).
    struct Arg {
        enum Kind : uint8_t { Value, Range, Missing } kind = Missing;
        int at = -1;
    };
    std::vector<Arg> args;
};

bool isComparison(const Compiled& t) {
    return t.type == Tok::Op &&
           (t.op == '=' || t.op == 'n' || t.op == '<' || t.op == '>' || t.op == 'l' || t.op == 'g');
}

// Reads the tokens into nodes; throws Unsupported for what the language does not have.
struct Builder {
    const std::vector<Compiled>& toks;
    std::vector<Node>& nodes;
    size_t pos = 0;
    // Nesting of parentheses, calls and signs: the spreadsheet allows 64 levels; text
    // nested deeper is left to it rather than recursed into.
    int depth = 0;
    struct Nest {
        int& depth;
        explicit Nest(int& d) : depth(d) {
            if (++depth > 256) {
                --depth;
                throw Unsupported{};
            }
        }
        ~Nest() { --depth; }
    };

    const Compiled& peek() {
        static const Compiled end;
        return pos < toks.size() ? toks[pos] : end;
    }
    const Compiled& take() { return toks[pos++]; }
    bool isOp(char op) { return peek().type == Tok::Op && peek().op == op; }
    void skipSpace() {
        while (peek().type == Tok::Space) ++pos;
    }
    int add(Node n) {
        nodes.push_back(std::move(n));
        return int(nodes.size() - 1);
    }
    int constant(FValue v) {
        Node n;
        n.value = std::move(v);
        return add(std::move(n));
    }
    // One level of left-associative operators: ops tells which, next reads an operand.
    template <class IsOp, class Next>
    int chain(IsOp ops, Next next) {
        const int first = next();
        if (!ops()) return first;
        Node n;
        n.kind = Node::Chain;
        n.a = first;
        while (ops()) {
            const char op = take().op;
            n.rest.emplace_back(op, next());
        }
        return add(std::move(n));
    }
    int expr() {
        Nest nest(depth);
        return chain([&] { return isComparison(peek()); }, [&] { return concat(); });
    }
    int concat() {
        return chain([&] { return isOp('&'); }, [&] { return addSub(); });
    }
    int addSub() {
        return chain([&] { return isOp('+') || isOp('-'); }, [&] { return mul(); });
    }
    int mul() {
        return chain([&] { return isOp('*') || isOp('/'); }, [&] { return pow(); });
    }
    int pow() {
        return chain([&] { return isOp('^'); }, [&] { return unary(); });
    }
    int unary() {
        Nest nest(depth);
        skipSpace();
        if (isOp('-')) {
            take();
            Node n;
            n.kind = Node::Neg;
            n.a = unary();
            return add(std::move(n));
        }
        if (isOp('+')) {
            take();
            return unary();
        }
        int v = primary();
        skipSpace();
        if (!isOp('%')) return v;
        Node n;
        n.kind = Node::Percent;
        n.a = v;
        while (isOp('%')) {
            take();
            ++n.times;
            skipSpace();
        }
        return add(std::move(n));
    }
    int primary() {
        skipSpace();
        const Compiled& t = peek();
        int v;
        switch (t.type) {
            case Tok::Num:
                if (!t.numOk) throw Unsupported{};
                ++pos;
                v = constant(FValue::number(t.num));
                break;
            case Tok::Str:
                ++pos;
                v = constant(FValue::text(t.text));
                break;
            case Tok::Ref: {
                Node n;
                n.kind = Node::Ref;
                n.ref = int(pos++);
                v = add(std::move(n));
                break;
            }
            case Tok::Ident: {
                const std::string& w = t.text;
                ++pos;
                if (w == "TRUE")
                    v = constant(FValue::boolean(true));
                else if (w == "FALSE")
                    v = constant(FValue::boolean(false));
                else if (w[0] == '#')
                    v = constant(FValue::error(w));
                else
                    throw Unsupported{};
                break;
            }
            case Tok::Func:
                v = function();
                break;
            case Tok::LParen:
                ++pos;
                v = expr();
                skipSpace();
                if (peek().type != Tok::RParen) throw Unsupported{};
                ++pos;
                break;
            default:
                throw Unsupported{};
        }
        skipSpace();
        return v;
    }
    // Arguments: each either a range (a lone reference) or a value.
    void args(std::vector<Node::Arg>& out) {
        skipSpace();
        if (peek().type != Tok::LParen) throw Unsupported{};
        ++pos;
        skipSpace();
        if (peek().type == Tok::RParen) {
            ++pos;
            return;
        }
        for (;;) {
            skipSpace();
            Node::Arg a;
            if (peek().type != Tok::Comma && peek().type != Tok::RParen) {
                const size_t save = pos;
                if (peek().type == Tok::Ref) {
                    take();
                    skipSpace();
                    if (peek().type == Tok::Comma || peek().type == Tok::RParen)
                        a = {Node::Arg::Range, int(save)};
                    else
                        pos = save;
                }
                if (a.kind != Node::Arg::Range) a = {Node::Arg::Value, expr()};
            }
            out.push_back(a);
            skipSpace();
            if (peek().type == Tok::Comma) {
                ++pos;
                continue;
            }
            if (peek().type == Tok::RParen) {
                ++pos;
                return;
            }
            throw Unsupported{};
        }
    }
    int function() {
        Node n;
        n.kind = Node::Call;
        n.fn = take().fn;
        args(n.args);
        const size_t count = n.args.size();
        switch (n.fn) {
            case Fn::Sum:
            case Fn::Min:
            case Fn::Max:
                break;
            case Fn::If:
                if (count < 2 || count > 3) throw Unsupported{};
                break;
            case Fn::Abs:
                if (count != 1) throw Unsupported{};
                break;
            case Fn::Round:
                if (count != 2) throw Unsupported{};
                break;
            case Fn::Other:
                throw Unsupported{};
        }
        return add(std::move(n));
    }
};

// The root of the formula's tree, its nodes put in nodes; -1 when it is not computed here.
int buildTree(const std::vector<Compiled>& toks, std::vector<Node>& nodes) {
    try {
        Builder b{toks, nodes};
        const int root = b.expr();
        b.skipSpace();
        return b.pos == toks.size() ? root : -1;
    } catch (const Unsupported&) {
        nodes.clear();
        return -1;
    }
}

bool isError(const FValue& v) { return v.type == FValue::Err; }

// Whether a and b agree to 15 significant digits, all the spreadsheet keeps of a number:
// 0.1+0.2 (0.30000000000000004) is 0.3 to it. Numbers further apart than a unit of the
// 15th digit of the larger cannot round alike, which is nearly every pair compared, so
// only the few closer ones are rounded.
bool sameTo15(double a, double b) {
    if (a == b) return true;
    if (!(std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b)))) return false;
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.14e", a);
    std::snprintf(y, sizeof y, "%.14e", b);
    return std::strcmp(x, y) == 0;
}

// -1, 0 or 1 as a is below, equal to (to 15 digits) or above b. Rounding keeps the order,
// so numbers that do not round alike are ordered as they are.
int compareNumbers(double a, double b) { return sameTo15(a, b) ? 0 : a < b ? -1 : 1; }

// a + b, exactly 0 where a and -b agree to 15 digits: what is left of cancelling them
// (3.3-1.1*3 leaves 4.4E-16) is no figure the spreadsheet shows or compares.
double added(double a, double b) {
    const double r = a + b;
    if (r != 0 && (a < 0) != (b < 0) &&
        std::fabs(r) <= 1e-14 * std::max(std::fabs(a), std::fabs(b)) && sameTo15(a, -b))
        return 0;
    return r;
}

// A text as arithmetic reads it, as the spreadsheet reads the same text typed into a
// cell: blanks around, a sign, digits with thousands separators in groups of three, a
// point, an exponent or else a trailing percent sign. nullopt for anything else, the
// empty text and a lone point among them.
std::optional<double> textNumber(std::string_view text) {
    auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        return t;
    };
    std::string_view t = trim(text);
    bool percent = false;
    if (!t.empty() && t.back() == '%') {
        percent = true;
        t = trim(t.substr(0, t.size() - 1));
    }
    if (t.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    if (percent && t.find_first_of("eE") != std::string_view::npos) return std::nullopt;
    std::string plain;
    if (t.find(',') != std::string_view::npos) {
        // Separators only among the whole part's digits, every group after the first of
        // three digits.
        size_t i = t[0] == '+' || t[0] == '-' ? 1 : 0;
        const size_t end = std::min(t.find_first_of(".eE"), t.size());
        plain.assign(t.substr(0, i));
        size_t group = 0;
        bool grouped = false;
        for (; i < end; ++i) {
            const char c = t[i];
            if (c == ',') {
                if (group == 0 || (grouped && group != 3) || (!grouped && group > 3))
                    return std::nullopt;
                grouped = true;
                group = 0;
            } else if (c >= '0' && c <= '9') {
                plain += c;
                ++group;
            } else {
                return std::nullopt;
            }
        }
        if (group != 3) return std::nullopt;
        plain.append(t.substr(end));
        t = plain;
    }
    std::optional<double> n = num::parse(t);
    if (n && percent) *n /= 100;
    return n;
}

FValue toNumber(const FValue& v) {
    switch (v.type) {
        case FValue::Blank:
            return FValue::number(0);
        case FValue::Num:
        case FValue::Bool:
            return FValue::number(v.num);
        case FValue::Err:
            return v;
        case FValue::Str: {
            if (auto n = textNumber(v.str)) return FValue::number(*n);
            return FValue::error("#VALUE!");
        }
    }
    return FValue::error("#VALUE!");
}

std::string toText(const FValue& v) {
    switch (v.type) {
        case FValue::Blank:
            return "";
        case FValue::Num:
            return num::text15(v.num);
        case FValue::Bool:
            return v.num != 0 ? "TRUE" : "FALSE";
        default:
            return v.str;
    }
}

// a & b. A text longer than a cell holds is #VALUE!, as the spreadsheet gives it: a text
// doubled forty times (A2=A1&A1, A3=A2&A2, ...) would otherwise take all the memory there is.
FValue joined(const FValue& a, const FValue& b) {
    std::string x = toText(a);
    const std::string y = toText(b);
    // A UTF-16 unit takes at most three bytes of UTF-8: more bytes than that are too long.
    if (x.size() + y.size() > 3 * size_t(MaxTextLength)) return FValue::error("#VALUE!");
    x += y;
    if (x.size() > size_t(MaxTextLength) && spreadsheetLength(x) > size_t(MaxTextLength))
        return FValue::error("#VALUE!");
    return FValue::text(std::move(x));
}

int typeRank(const FValue& v) { return v.type == FValue::Num ? 0 : v.type == FValue::Str ? 1 : 2; }

bool compared(int c, char op) {
    return op == '='   ? c == 0
           : op == 'n' ? c != 0
           : op == '<' ? c < 0
           : op == '>' ? c > 0
           : op == 'l' ? c <= 0
                       : c >= 0;
}

FValue compare(FValue a, FValue b, char op) {
    // Two numbers, which is what nearly every comparison is, are compared at once.
    if (a.type == FValue::Num && b.type == FValue::Num)
        return FValue::boolean(compared(compareNumbers(a.num, b.num), op));
    if (isError(a)) return a;
    if (isError(b)) return b;
    if (a.type == FValue::Blank)
        a = b.type == FValue::Str    ? FValue::text("")
            : b.type == FValue::Bool ? FValue::boolean(false)
                                     : FValue::number(0);
    if (b.type == FValue::Blank)
        b = a.type == FValue::Str    ? FValue::text("")
            : a.type == FValue::Bool ? FValue::boolean(false)
                                     : FValue::number(0);
    int c;
    if (typeRank(a) != typeRank(b)) {
        c = typeRank(a) < typeRank(b) ? -1 : 1;
    } else if (a.type == FValue::Str) {
        std::string x = upper(a.str), y = upper(b.str);
        c = x < y ? -1 : x > y ? 1 : 0;
    } else {
        c = compareNumbers(a.num, b.num);
    }
    return FValue::boolean(compared(c, op));
}

FValue arith(const FValue& x, const FValue& y, char op) {
    // Numbers, blanks and booleans are taken as they are; only text and errors are
    // turned into values first (a value holds a string, and most operands are numbers).
    auto plain = [](const FValue& v) { return v.type != FValue::Str && v.type != FValue::Err; };
    double an, bn;
    if (plain(x) && plain(y)) {
        an = x.type == FValue::Blank ? 0 : x.num;
        bn = y.type == FValue::Blank ? 0 : y.num;
    } else {
        FValue a = toNumber(x), b = toNumber(y);
        if (isError(a)) return a;
        if (isError(b)) return b;
        an = a.num;
        bn = b.num;
    }
    double r = 0;
    switch (op) {
        case '+':
            r = added(an, bn);
            break;
        case '-':
            r = added(an, -bn);
            break;
        case '*':
            r = an * bn;
            break;
        case '/':
            if (bn == 0) return FValue::error("#DIV/0!");
            r = an / bn;
            break;
        case '^':
            r = std::pow(an, bn);
            break;
    }
    if (!std::isfinite(r)) return FValue::error("#NUM!");
    return FValue::number(r);
}

// The tree computed at one cell. Every operand is computed, taken branch or not, and a
// call's arguments before the call: the cells a formula reads, and the order it reads
// them in, are those of reading its text left to right.
struct Walker {
    const std::vector<Compiled>& toks;
    const std::vector<Node>& nodes;
    const FormulaContext& ctx;
    int row, col;  // the cell the formula is computed for

    RangeRef rangeOf(int tok) {
        auto r = placeRef(toks[size_t(tok)], row, col);
        if (!r) throw Unsupported{};
        return *r;
    }
    // A cell's value as a reference hands it on: an empty cell stays empty until an
    // operator takes it.
    FValue cellValue(int tok) {
        const RangeRef r = rangeOf(tok);
        if (r.wholeRows || r.wholeColumns || r.row1 != r.row2 || r.col1 != r.col2)
            throw Unsupported{};  // implicit intersection is not ours
        FValue v = ctx.cell(toks[size_t(tok)].sheet, r.row1, r.col1);
        v.byReference = true;
        return v;
    }

    FValue eval(int at) {
        const Node& n = nodes[size_t(at)];
        switch (n.kind) {
            case Node::Const:
                return n.value;
            case Node::Ref:
                return cellValue(n.ref);
            case Node::Neg: {
                FValue v = toNumber(eval(n.a));
                if (isError(v)) return v;
                return FValue::number(-v.num + 0.0);
            }
            case Node::Percent: {
                FValue v = eval(n.a);
                for (int i = 0; i < n.times; ++i) v = arith(v, FValue::number(100), '/');
                return v;
            }
            case Node::Chain: {
                FValue a = eval(n.a);
                for (const auto& [op, next] : n.rest) {
                    FValue b = eval(next);
                    if (op == '&') {
                        if (isError(a)) continue;
                        a = isError(b) ? std::move(b) : joined(a, b);
                    } else if (op == '+' || op == '-' || op == '*' || op == '/' || op == '^') {
                        a = arith(a, b, op);
                    } else {
                        a = compare(std::move(a), std::move(b), op);
                    }
                }
                return a;
            }
            case Node::Call:
                return call(n);
        }
        throw Unsupported{};
    }

    // The computed arguments; most calls have a few, kept in place.
    struct Values {
        FValue first[4];
        std::vector<FValue> more;
        FValue& operator[](size_t i) {
            if (i < 4) return first[i];
            if (more.size() <= i - 4) more.resize(i - 3);
            return more[i - 4];
        }
    };
    FValue scalar(const Node::Arg& a, Values& vals, size_t i) {
        switch (a.kind) {
            case Node::Arg::Missing:
                return FValue::number(0);
            case Node::Arg::Value:
                return std::move(vals[i]);  // each argument is taken once
            case Node::Arg::Range:
                return cellValue(a.at);
        }
        return {};
    }
    FValue call(const Node& n) {
        Values vals;
        for (size_t i = 0; i < n.args.size(); ++i)
            if (n.args[i].kind == Node::Arg::Value) vals[i] = eval(n.args[i].at);
        switch (n.fn) {
            case Fn::Sum:
            case Fn::Min:
            case Fn::Max:
                return aggregate(n, vals);
            case Fn::If: {
                FValue c = scalar(n.args[0], vals, 0);
                bool cond;
                if (c.type == FValue::Err) return c;
                if (c.type == FValue::Str) {
                    std::string u = upper(c.str);
                    if (u == "TRUE")
                        cond = true;
                    else if (u == "FALSE")
                        cond = false;
                    else
                        return FValue::error("#VALUE!");
                } else {
                    cond = c.num != 0;
                }
                if (cond) return scalar(n.args[1], vals, 1);
                if (n.args.size() == 3) return scalar(n.args[2], vals, 2);
                return FValue::boolean(false);
            }
            case Fn::Abs: {
                FValue v = toNumber(scalar(n.args[0], vals, 0));
                if (isError(v)) return v;
                return FValue::number(std::fabs(v.num));
            }
            case Fn::Round: {
                FValue v = toNumber(scalar(n.args[0], vals, 0));
                FValue d = toNumber(scalar(n.args[1], vals, 1));
                if (isError(v)) return v;
                if (isError(d)) return d;
                int digits = static_cast<int>(std::trunc(d.num));
                if (digits < 0) {
                    double p = std::pow(10.0, -digits);
                    return FValue::number(num::roundHalfAway(v.num / p, 0) * p);
                }
                return FValue::number(num::roundHalfAway(v.num, digits));
            }
            case Fn::Other:
                break;
        }
        throw Unsupported{};
    }
    // SUM, MIN and MAX over the numbers of their arguments, in order; the first error
    // met is the result.
    FValue aggregate(const Node& n, Values& vals) {
        double r = 0;
        bool any = false;
        auto take = [&](double d) {
            if (n.fn == Fn::Sum)
                r += d;
            else if (!any)
                r = d;
            else
                r = n.fn == Fn::Min ? std::min(r, d) : std::max(r, d);
            any = true;
        };
        for (size_t i = 0; i < n.args.size(); ++i) {
            const Node::Arg& a = n.args[i];
            if (a.kind == Node::Arg::Missing) continue;
            if (a.kind == Node::Arg::Range) {
                const RangeRef range = rangeOf(a.at);
                // Totals the context keeps are taken whole where that gives what adding
                // cell by cell gives: a sum only while nothing is added yet (0 + the sum
                // is the same additions in the same order), a least or greatest always.
                RangeTotals kept;
                if (ctx.totals && (n.fn != Fn::Sum || r == 0) &&
                    ctx.totals(toks[size_t(a.at)].sheet, range, kept)) {
                    if (kept.error) return FValue::error(*kept.error);
                    if (kept.any)
                        take(n.fn == Fn::Sum ? kept.sum : n.fn == Fn::Min ? kept.min : kept.max);
                    continue;
                }
                FValue err;
                bool bad = false;
                ctx.eachCell(toks[size_t(a.at)].sheet, range, [&](const FValue& v) {
                    if (bad) return;
                    if (v.type == FValue::Err) {
                        err = v;
                        bad = true;
                    } else if (v.type == FValue::Num) {
                        take(v.num);
                    }
                });
                if (bad) return err;
            } else if (vals[i].byReference) {
                // A cell reached by reference counts as a range's cell does.
                if (vals[i].type == FValue::Err) return vals[i];
                if (vals[i].type == FValue::Num) take(vals[i].num);
            } else {
                FValue v = toNumber(vals[i]);
                if (isError(v)) return v;
                take(v.num);
            }
        }
        return FValue::number(r);
    }
};

std::optional<FValue> run(const std::vector<Compiled>& toks, const std::vector<Node>& nodes,
                          int root, int row, int col, const FormulaContext& ctx) {
    if (root < 0) return std::nullopt;
    try {
        FValue v = Walker{toks, nodes, ctx, row, col}.eval(root);
        // A formula that is an empty cell (=Z2) shows 0.
        if (v.type == FValue::Blank) return FValue::number(0);
        v.byReference = false;
        return v;
    } catch (const Unsupported&) {
        return std::nullopt;
    } catch (const WorkbookError&) {
        return std::nullopt;
    }
}

// Whether the tree is one NumberProgram computes: numbers and truth values, references
// to single cells of the formula's own sheet, signs, percents, arithmetic and
// comparisons, and IF, ABS, ROUND, and SUM, MIN and MAX of values.
bool numericTree(const std::vector<Compiled>& toks, const std::vector<Node>& nodes) {
    auto ownSheet = [&](int tok) {
        return tok >= 0 && size_t(tok) < toks.size() && toks[size_t(tok)].type == Tok::Ref &&
               toks[size_t(tok)].sheet.empty();
    };
    for (const Node& n : nodes) {
        switch (n.kind) {
            case Node::Const:
                if (n.value.type != FValue::Num && n.value.type != FValue::Bool) return false;
                break;
            case Node::Ref:
                if (!ownSheet(n.ref)) return false;
                break;
            case Node::Neg:
            case Node::Percent:
                break;
            case Node::Chain:
                for (const auto& [op, next] : n.rest)
                    if (op == '&') return false;
                break;
            case Node::Call: {
                const bool aggregate = n.fn == Fn::Sum || n.fn == Fn::Min || n.fn == Fn::Max;
                if (!aggregate && n.fn != Fn::If && n.fn != Fn::Abs && n.fn != Fn::Round)
                    return false;
                for (const Node::Arg& a : n.args) {
                    if (a.kind == Node::Arg::Range && (aggregate || !ownSheet(a.at))) return false;
                    // A sum's argument that may hand on a cell by reference ((A1), an IF)
                    // counts as that cell does, which only the long way tells.
                    if (aggregate && a.kind == Node::Arg::Value) {
                        const Node& v = nodes[size_t(a.at)];
                        if (v.kind == Node::Ref || (v.kind == Node::Call && v.fn == Fn::If))
                            return false;
                    }
                }
                break;
            }
        }
    }
    return true;
}

// A numeric shape as a list of steps on a stack of plain numbers, computed at one cell as
// Walker computes its tree: the prices of a table of a few hundred thousand rows made a
// value (with its string) of every operand, walking the tree node by node. An error is
// carried without its code: it is never turned back into a number, so one that reaches
// the result sends the formula the long way, as does a cell the reader does not take.
class NumberProgram {
public:
    // False where the tree is deeper than the stack.
    bool compile(const std::vector<Node>& nodes, int root) {
        steps_.clear();
        depth_ = maxDepth_ = 0;
        return add(nodes, root) && maxDepth_ <= StackSize;
    }
    std::optional<FValue> run(const std::vector<Compiled>& toks, int row, int col,
                              FormulaShapes::NumberReader read, void* self) const {
        V st[StackSize];
        int sp = 0;
        bool ok = true;
        // A lone reference among IF's, ABS's and ROUND's arguments is read only when taken.
        auto cell = [&](int tok) -> V {
            const auto r = placeRef(toks[size_t(tok)], row, col);
            double d = 0;
            FormulaShapes::Plain kind = FormulaShapes::Plain::Empty;
            if (!r || r->wholeRows || r->wholeColumns || r->row1 != r->row2 || r->col1 != r->col2 ||
                !read(self, r->row1, r->col1, d, kind)) {
                ok = false;
                return error();
            }
            switch (kind) {
                case FormulaShapes::Plain::Truth:
                    return V{V::Bool, d != 0 ? 1.0 : 0.0};
                case FormulaShapes::Plain::Empty:
                    return V{V::Blank, 0};
                case FormulaShapes::Plain::Number:
                    break;
            }
            return number(d);
        };
        auto taken = [&](const V& v) { return v.kind == V::Lazy ? cell(int(v.num)) : v; };
        for (const Step& s : steps_) {
            switch (s.code) {
                case Step::Value:
                    st[sp++] = s.value;
                    break;
                case Step::Cell:
                    st[sp++] = cell(s.arg);
                    break;
                case Step::LazyCell:
                    st[sp++] = {V::Lazy, double(s.arg)};
                    break;
                case Step::Neg: {
                    V& v = st[sp - 1];
                    if (v.kind != V::Err) v = number(-v.num + 0.0);
                    break;
                }
                case Step::Percent:
                    for (int i = 0; i < s.arg; ++i)
                        st[sp - 1] = arith(st[sp - 1], number(100), '/');
                    break;
                case Step::Arith:
                    st[sp - 2] = arith(st[sp - 2], st[sp - 1], s.op);
                    --sp;
                    break;
                case Step::Compare:
                    st[sp - 2] = compare(st[sp - 2], st[sp - 1], s.op);
                    --sp;
                    break;
                case Step::If: {
                    const int base = sp - s.arg;
                    const V c = taken(st[base]);
                    V v;
                    if (c.kind == V::Err)
                        v = c;
                    else if (c.num != 0)
                        v = taken(st[base + 1]);
                    else
                        v = s.arg == 3 ? taken(st[base + 2]) : V{V::Bool, 0};
                    sp = base;
                    st[sp++] = v;
                    break;
                }
                case Step::Abs: {
                    const V v = taken(st[sp - 1]);
                    st[sp - 1] = v.kind == V::Err ? v : number(std::fabs(v.num));
                    break;
                }
                case Step::Round: {
                    const V v = taken(st[sp - 2]), d = taken(st[sp - 1]);
                    --sp;
                    if (v.kind == V::Err || d.kind == V::Err) {
                        st[sp - 1] = v.kind == V::Err ? v : d;
                        break;
                    }
                    const int digits = static_cast<int>(std::trunc(d.num));
                    if (digits < 0) {
                        const double p = std::pow(10.0, -digits);
                        st[sp - 1] = number(num::roundHalfAway(v.num / p, 0) * p);
                    } else {
                        st[sp - 1] = number(num::roundHalfAway(v.num, digits));
                    }
                    break;
                }
                case Step::Aggregate: {
                    const int base = sp - s.arg;
                    double r = 0;
                    bool any = false;
                    V result;
                    bool failed = false;
                    for (int i = base; i < sp && !failed; ++i) {
                        const V& v = st[i];
                        if (v.kind == V::Err) {
                            result = v;
                            failed = true;
                        } else if (s.fn == Fn::Sum) {
                            r += v.num;
                        } else if (!any) {
                            r = v.num;
                        } else {
                            r = s.fn == Fn::Min ? std::min(r, v.num) : std::max(r, v.num);
                        }
                        any = true;
                    }
                    sp = base;
                    st[sp++] = failed ? result : number(r);
                    break;
                }
            }
            if (!ok) return std::nullopt;
        }
        if (sp != 1) return std::nullopt;
        const V v = st[0];
        if (v.kind == V::Err || v.kind == V::Lazy) return std::nullopt;
        // An empty cell as the value (=Z2, an IF's branch) is 0, its num.
        return v.kind == V::Bool ? FValue::boolean(v.num != 0) : FValue::number(v.num);
    }

private:
    static constexpr int StackSize = 32;
    struct V {
        // Blank: an empty cell (num 0), which a comparison with a truth value takes as FALSE.
        enum Kind : uint8_t { Num, Bool, Blank, Err, Lazy } kind = Num;
        double num = 0;  // Lazy: the reference's token
    };
    struct Step {
        enum Code : uint8_t {
            Value,
            Cell,
            LazyCell,
            Neg,
            Percent,
            Arith,
            Compare,
            If,
            Abs,
            Round,
            Aggregate
        } code = Value;
        char op = 0;
        Fn fn = Fn::Other;
        int arg = 0;  // a token, a count of arguments, or of percents
        V value;
    };
    static V number(double d) { return {V::Num, d}; }
    static V error() { return {V::Err, 0}; }
    static V arith(V a, V b, char op) {
        if (a.kind == V::Err) return a;
        if (b.kind == V::Err) return b;
        double r = 0;
        switch (op) {
            case '+':
                r = added(a.num, b.num);
                break;
            case '-':
                r = added(a.num, -b.num);
                break;
            case '*':
                r = a.num * b.num;
                break;
            case '/':
                if (b.num == 0) return error();
                r = a.num / b.num;
                break;
            case '^':
                r = std::pow(a.num, b.num);
                break;
        }
        if (!std::isfinite(r)) return error();
        return number(r);
    }
    static V compare(V a, V b, char op) {
        if (a.kind == V::Num && b.kind == V::Num)
            return {V::Bool, compared(compareNumbers(a.num, b.num), op) ? 1.0 : 0.0};
        if (a.kind == V::Err) return a;
        if (b.kind == V::Err) return b;
        // An empty cell is FALSE beside a truth value and 0 beside anything else.
        if (a.kind == V::Blank) a.kind = b.kind == V::Bool ? V::Bool : V::Num;
        if (b.kind == V::Blank) b.kind = a.kind == V::Bool ? V::Bool : V::Num;
        // A number sorts before a truth value.
        const int ra = a.kind == V::Num ? 0 : 2, rb = b.kind == V::Num ? 0 : 2;
        const int c = ra != rb ? (ra < rb ? -1 : 1) : compareNumbers(a.num, b.num);
        return {V::Bool, compared(c, op) ? 1.0 : 0.0};
    }
    void push(Step s, int change) {
        steps_.push_back(s);
        depth_ += change;
        maxDepth_ = std::max(maxDepth_, depth_);
    }
    bool add(const std::vector<Node>& nodes, int at) {
        if (at < 0 || size_t(at) >= nodes.size()) return false;
        const Node& n = nodes[size_t(at)];
        Step s;
        switch (n.kind) {
            case Node::Const:
                s.code = Step::Value;
                s.value = n.value.type == FValue::Bool ? V{V::Bool, n.value.num != 0 ? 1.0 : 0.0}
                                                       : number(n.value.num);
                push(s, 1);
                return true;
            case Node::Ref:
                s.code = Step::Cell;
                s.arg = n.ref;
                push(s, 1);
                return true;
            case Node::Neg:
            case Node::Percent:
                if (!add(nodes, n.a)) return false;
                s.code = n.kind == Node::Neg ? Step::Neg : Step::Percent;
                s.arg = n.times;
                push(s, 0);
                return true;
            case Node::Chain:
                if (!add(nodes, n.a)) return false;
                for (const auto& [op, next] : n.rest) {
                    if (!add(nodes, next)) return false;
                    s.code = op == '+' || op == '-' || op == '*' || op == '/' || op == '^'
                                 ? Step::Arith
                                 : Step::Compare;
                    s.op = op;
                    push(s, -1);
                }
                return true;
            case Node::Call: {
                const bool aggregate = n.fn == Fn::Sum || n.fn == Fn::Min || n.fn == Fn::Max;
                int count = 0;
                for (const Node::Arg& a : n.args) {
                    Step arg;
                    if (a.kind == Node::Arg::Value) {
                        if (!add(nodes, a.at)) return false;
                    } else if (a.kind == Node::Arg::Range) {
                        if (aggregate) return false;
                        arg.code = Step::LazyCell;
                        arg.arg = a.at;
                        push(arg, 1);
                    } else if (aggregate) {
                        continue;  // a missing argument counts for nothing
                    } else {
                        arg.value = number(0);
                        push(arg, 1);
                    }
                    ++count;
                }
                s.arg = count;
                s.fn = n.fn;
                s.code = aggregate           ? Step::Aggregate
                         : n.fn == Fn::If    ? Step::If
                         : n.fn == Fn::Abs   ? Step::Abs
                         : n.fn == Fn::Round ? Step::Round
                                             : Step::Value;
                if (s.code == Step::Value) return false;
                if ((s.code == Step::If && count != 2 && count != 3) ||
                    (s.code == Step::Abs && count != 1) || (s.code == Step::Round && count != 2))
                    return false;
                push(s, 1 - count);
                return true;
            }
        }
        return false;
    }
    std::vector<Step> steps_;
    int depth_ = 0, maxDepth_ = 0;
};

void appendEnd(std::string& out, const RefEnd& e, int row, int col) {
    if (e.hasCol) {
        const int c = e.absCol ? e.col : e.col + col;
        if (c < 1 || c > MaxColumns) throw WorkbookError("#REF!");
        if (e.absCol) out += '$';
        out += columnLetters(c);
    }
    if (e.hasRow) {
        const int r = e.absRow ? e.row : e.row + row;
        if (r < 1 || r > MaxRows) throw WorkbookError("#REF!");
        if (e.absRow) out += '$';
        char digits[12];
        out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, r).ptr - digits));
    }
}

}  // namespace

struct FormulaShapes::Shape {
    std::vector<Compiled> toks;
    bool movable = true;  // every reference one the sheet has
    std::vector<Node> nodes;
    int root = -1;         // -1: not computed here
    bool numeric = false;  // computed by program where its cells hold numbers
    NumberProgram program;
};

FormulaShapes::FormulaShapes() = default;
FormulaShapes::~FormulaShapes() = default;

int FormulaShapes::read(std::string_view formula, int row, int col, std::string* normalized) {
    thread_local std::vector<Token> spare;
    try {
        spare = lex(formula, std::move(spare));
    } catch (const WorkbookError&) {
        if (normalized) *normalized = std::string(formula);
        return -1;
    }
    // The key: the tokens as written, the references as distances from the cell.
    std::string key;
    key.reserve(formula.size() + 16);
    if (normalized) {
        normalized->clear();
        normalized->reserve(formula.size());
    }
    for (const Token& t : spare) {
        key += char('A' + int(t.type));
        if (t.type != Tok::Ref) {
            // Names as normalizeFormula writes them: "if" and "IF" are one formula.
            const std::string text = t.type == Tok::Func || t.type == Tok::Ident
                                         ? compileToken(t, row, col).norm
                                         : std::string(t.text);
            key += text;
            key += '\x1f';
            if (normalized) *normalized += text;
            continue;
        }
        if (normalized) {
            *normalized += t.sheetRaw;
            *normalized += upper(t.ref);
        }
        key += t.sheetRaw;
        key += '\x1e';
        Compiled c;
        compileRef(t, c, row, col);
        if (!c.valid) {
            key += '?';
            key += upper(t.ref);
        } else {
            for (const RefEnd* e : {&c.a, &c.b}) {
                if (e == &c.b && !c.pair) break;
                key += char('0' + (e->hasRow ? 1 : 0) + (e->hasCol ? 2 : 0) + (e->absRow ? 4 : 0) +
                            (e->absCol ? 8 : 0));
                key += std::to_string(e->row);
                key += ',';
                key += std::to_string(e->col);
                key += ';';
            }
        }
        key += '\x1f';
    }
    auto [it, added] = index_.try_emplace(std::move(key), int(shapes_.size()));
    if (!added) return it->second;
    auto shape = std::make_unique<Shape>();
    shape->toks.reserve(spare.size());
    for (const Token& t : spare) {
        shape->toks.push_back(compileToken(t, row, col));
        if (t.type == Tok::Ref && !shape->toks.back().valid) shape->movable = false;
    }
    shape->root = buildTree(shape->toks, shape->nodes);
    shape->numeric = shape->root >= 0 && numericTree(shape->toks, shape->nodes) &&
                     shape->program.compile(shape->nodes, shape->root);
    shapes_.push_back(std::move(shape));
    return it->second;
}

std::optional<FValue> FormulaShapes::evaluate(int shape, int row, int col,
                                              const FormulaContext& ctx) const {
    if (shape < 0 || shape >= int(shapes_.size())) return std::nullopt;
    const Shape& s = *shapes_[size_t(shape)];
    return run(s.toks, s.nodes, s.root, row, col, ctx);
}

std::optional<FValue> FormulaShapes::evaluateNumbers(int shape, int row, int col, NumberReader read,
                                                     void* self) const {
    if (shape < 0 || shape >= int(shapes_.size())) return std::nullopt;
    const Shape& s = *shapes_[size_t(shape)];
    if (!s.numeric) return std::nullopt;
    return s.program.run(s.toks, row, col, read, self);
}

std::optional<std::string> FormulaShapes::textAt(int shape, int row, int col) const {
    std::string out;
    if (!appendTextAt(shape, row, col, out)) return std::nullopt;
    return out;
}

bool FormulaShapes::placeable(int shape, int row, int col) const {
    if (shape < 0 || shape >= int(shapes_.size())) return false;
    const Shape& s = *shapes_[size_t(shape)];
    if (!s.movable) return false;
    auto check = [&](const RefEnd& e) {
        const int c = e.absCol ? e.col : e.col + col;
        const int r = e.absRow ? e.row : e.row + row;
        if ((e.hasCol && (c < 1 || c > MaxColumns)) || (e.hasRow && (r < 1 || r > MaxRows)))
            throw WorkbookError("#REF!");
    };
    for (const Compiled& t : s.toks) {
        if (t.type != Tok::Ref) continue;
        check(t.a);
        if (t.pair) check(t.b);
    }
    return true;
}

bool FormulaShapes::textInColumn(int shape, int col, ColumnText& out) const {
    out.runs.assign(1, std::string());
    out.rowDistance.clear();
    if (shape < 0 || shape >= int(shapes_.size())) return false;
    const Shape& s = *shapes_[size_t(shape)];
    if (!s.movable) return false;
    // Written as appendEnd writes each end, the moving rows left as gaps.
    auto end = [&](const RefEnd& e) {
        if (e.hasCol) {
            const int c = e.absCol ? e.col : e.col + col;
            if (c < 1 || c > MaxColumns) return false;
            if (e.absCol) out.runs.back() += '$';
            out.runs.back() += columnLetters(c);
        }
        if (e.hasRow) {
            if (e.absRow) {
                if (e.row < 1 || e.row > MaxRows) return false;
                out.runs.back() += '$';
                out.runs.back() += std::to_string(e.row);
            } else {
                out.rowDistance.push_back(e.row);
                out.runs.emplace_back();
            }
        }
        return true;
    };
    for (const Compiled& t : s.toks) {
        if (t.type != Tok::Ref) {
            out.runs.back() += t.norm;
            continue;
        }
        out.runs.back() += t.sheetRaw;
        if (!end(t.a)) return false;
        if (t.pair) {
            out.runs.back() += ':';
            if (!end(t.b)) return false;
        }
    }
    return true;
}

bool FormulaShapes::appendTextAt(int shape, int row, int col, std::string& text) const {
    if (shape < 0 || shape >= int(shapes_.size())) return false;
    const Shape& s = *shapes_[size_t(shape)];
    if (!s.movable) return false;
    // Written aside first: a reference off the sheet throws, and leaves text as it was.
    thread_local std::string out;
    out.clear();
    for (const Compiled& t : s.toks) {
        if (t.type != Tok::Ref) {
            out += t.norm;
            continue;
        }
        out += t.sheetRaw;
        appendEnd(out, t.a, row, col);
        if (t.pair) {
            out += ':';
            appendEnd(out, t.b, row, col);
        }
    }
    text += out;
    return true;
}

std::optional<FValue> evaluateFormula(std::string_view formula, const FormulaContext& ctx) {
    // Read as at the sheet's corner: references keep their numbers.
    std::vector<Compiled> toks;
    try {
        thread_local std::vector<Token> spare;
        spare = lex(formula, std::move(spare));
        toks.reserve(spare.size());
        for (const Token& t : spare) toks.push_back(compileToken(t, 0, 0));
    } catch (const WorkbookError&) {
        return std::nullopt;
    }
    std::vector<Node> nodes;
    const int root = buildTree(toks, nodes);
    return run(toks, nodes, root, 0, 0, ctx);
}
std::optional<std::vector<FormulaRef>> formulaReferences(std::string_view formula) {
    std::vector<Token> toks;
    try {
        toks = lex(formula);
    } catch (const WorkbookError&) {
        return std::nullopt;
    }
    std::vector<FormulaRef> out;
    for (const Token& t : toks) {
        if (t.type == Tok::Ref) {
            auto r = parseRange(t.ref);
            if (!r) return std::nullopt;
            out.push_back({sheetName(t), *r});
        } else if (t.type == Tok::Func) {
            std::string name = upper(t.text);
            if (name.compare(0, 6, "_XLFN.") == 0) name = name.substr(6);
            if (name == "INDIRECT" || name == "OFFSET") return std::nullopt;
        } else if (t.type == Tok::Ident) {
            std::string name = upper(t.text);
            if (name != "TRUE" && name != "FALSE" && name[0] != '#')
                return std::nullopt;  // a defined name
        }
    }
    return out;
}

std::string normalizeFormula(std::string_view formula) {
    std::vector<Token> toks;
    try {
        toks = lex(formula);
    } catch (const WorkbookError&) {
        return std::string(formula);
    }
    std::string out;
    out.reserve(formula.size());
    for (const Token& t : toks) {
        switch (t.type) {
            case Tok::Func:
                out += upper(t.text);
                break;
            case Tok::Ident: {
                std::string u = upper(t.text);
                out += (u == "TRUE" || u == "FALSE") ? u : t.text;
                break;
            }
            case Tok::Ref:
                out += t.sheetRaw;
                out += upper(t.ref);
                break;
            default:
                out += t.text;
        }
    }
    return out;
}

namespace {

std::string shiftPart(std::string_view part, int dRows, int dCols) {
    std::string out;
    size_t i = 0;
    bool absCol = false, absRow = false;
    if (i < part.size() && part[i] == '$') {
        absCol = true;
        ++i;
    }
    size_t ls = i;
    while (i < part.size() && std::isalpha(static_cast<unsigned char>(part[i]))) ++i;
    std::string letters(part.substr(ls, i - ls));
    if (i < part.size() && part[i] == '$') {
        absRow = true;
        ++i;
    }
    std::string digits(part.substr(i));
    if (letters.empty()) absRow = absCol;  // "$1": the dollar belongs to the row
    if (!letters.empty()) {
        int c = columnNumber(letters);
        if (!absCol) c += dCols;
        if (c < 1 || c > MaxColumns) throw WorkbookError("#REF!");
        out += (absCol ? "$" : "") + columnLetters(c);
    }
    if (!digits.empty()) {
        if (digits.size() > 7) throw WorkbookError("#REF!");
        int r = std::stoi(digits);
        if (!absRow) r += dRows;
        if (r < 1 || r > MaxRows) throw WorkbookError("#REF!");
        out += (absRow ? "$" : "") + std::to_string(r);
    }
    return out;
}

}  // namespace

std::string shiftFormula(std::string_view formula, int dRows, int dCols) {
    std::vector<Token> toks = lex(formula);
    std::string out;
    for (const Token& t : toks) {
        if (t.type != Tok::Ref) {
            out += t.text;
            continue;
        }
        std::string_view ref = t.ref;
        size_t colon = ref.find(':');
        std::string shifted = shiftPart(ref.substr(0, colon), dRows, dCols);
        if (colon != std::string_view::npos)
            shifted += ":" + shiftPart(ref.substr(colon + 1), dRows, dCols);
        out += t.sheetRaw;
        out += shifted;
    }
    return out;
}

}  // namespace wb::detail
