/*
 * Runs a statement, holds its rows in memory and lets a caller browse, filter, sort, search and
 * edit them through one cursor, writing edits back to one base table. Opening fills a fresh Impl
 * with compact cells and swaps it in; order then lists the live rows as sorted, visible those that
 * the view shows, and the cursor is an index into visible. An edit gathers its values in pending
 * until posting converts them, runs the SQL and updates the row. Moving the cursor posts a pending
 * edit, closing drops it. Fields read pending during an edit and the row's cells otherwise.
 */
#include "platform/db/RecordSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/Log.h"
#include "platform/db/Internal.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

namespace db {

const char* const RecordSet::ClosedText = "Cannot perform this operation on a closed dataset";

namespace {

// ----- Cells ------------------------------------------------------------------------------

// Where the record set keeps the bytes of its longer texts: large blocks filled one after
// the other and freed together with the rows. A text that an edit replaces leaves its
// bytes behind until the record set is read again; views of texts never move.
class TextArena {
public:
    // Copies the bytes and returns where they now lie, with no terminating zero, so the caller has
    // to keep the length. A text that does not fit the rest of the current block starts a new one,
    // unless it is longer than a quarter block (16,384 bytes). A block therefore gives up at most
    // 16,383 bytes at its end.
    const char* keep(std::string_view s) {
        if (s.size() > left_) {
            if (s.size() > BlockBytes / 4) {
                // A long text gets a block of its own; the current block goes on filling.
                blocks_.emplace_back(new char[s.size()]);
                std::memcpy(blocks_.back().get(), s.data(), s.size());
                return blocks_.back().get();
            }
            blocks_.emplace_back(new char[BlockBytes]);
            next_ = blocks_.back().get();
            left_ = BlockBytes;
        }
        char* at = next_;
        std::memcpy(at, s.data(), s.size());
        next_ += s.size();
        left_ -= s.size();
        return at;
    }

private:
    // Below the size that malloc maps anew for every block.
    static constexpr size_t BlockBytes = 64 * 1024;
    // Growing the vector moves only the owning pointers, not the blocks, which is why the
    // addresses handed out by keep() stay good.
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    size_t left_ = 0;
};

// One cell of a row in 16 bytes, whatever it holds: a db::Value is 40 (a std::string
// inside), and the cells are most of a large result's memory. Numbers are held in place,
// a text of up to 14 bytes too (codes, short summaries), a longer one in the record set's
// arena. It answers as the db::Value it stands for would.
class Cell {
public:
    // Null has to be 0: a cell of zero bytes must read as null, and both setNull() and the
    // initializer of raw_ count on it.
    enum Tag : unsigned char { Null, Integer, Real, ShortText, LongText };

    Tag tag() const { return Tag(raw_[TagByte]); }
    bool isNull() const { return tag() == Null; }
    bool isNumber() const { return tag() == Integer || tag() == Real; }
    bool isText() const { return tag() == ShortText || tag() == LongText; }

    // integer() and real() read the first eight bytes without looking at the tag; the caller has
    // to check it first.
    int64_t integer() const { return load<int64_t>(0); }
    double real() const { return load<double>(0); }
    // The text when the cell is text (empty otherwise); valid while the cell is unchanged.
    std::string_view text() const {
        if (tag() == ShortText)
            return {reinterpret_cast<const char*>(raw_), size_t(raw_[ShortLengthByte])};
        if (tag() == LongText) return {load<const char*>(0), size_t(load<uint32_t>(8))};
        return {};
    }

    // A text that does not parse counts as 0 here, just as null does. Field::checkNumber is the
    // place where such a text in a numeric column is refused.
    double asFloat() const {
        switch (tag()) {
            case Integer:
                return double(integer());
            case Real:
                return real();
            case ShortText:
            case LongText:
                return num::parse(text()).value_or(0.0);
            default:
                return 0;
        }
    }
    std::string asString() const {
        switch (tag()) {
            case Integer:
                return std::to_string(integer());
            case Real:
                return num::text15(real());
            case ShortText:
            case LongText:
                return std::string(text());
            default:
                return {};
        }
    }
    Value value() const {
        switch (tag()) {
            case Integer:
                return Value(integer());
            case Real:
                return Value(real());
            case ShortText:
            case LongText:
                return Value(text());
            default:
                return Value();
        }
    }
    // Equal as the db::Values are: the same kind and the same number or bytes.
    bool equals(const Value& v) const {
        // Integer 1 and real 1.0 differ here, although compareValues calls them equal. postEdit
        // needs the strict answer to notice that a cell changed its kind.
        switch (v.type()) {
            case Value::Type::Null:
                return isNull();
            case Value::Type::Integer:
                return tag() == Integer && integer() == v.asInteger();
            case Value::Type::Real:
                return tag() == Real && real() == v.asFloat();
            case Value::Type::Text:
                return isText() && text() == v.text();
        }
        return false;
    }

    void setInteger(int64_t i) { set(Integer, i); }
    void setReal(double d) { set(Real, d); }
    void setNull() { std::memset(raw_, 0, sizeof raw_); }
    // The text must not be a view of this same cell: a short text lies in raw_, which is cleared
    // before the copy. An empty text becomes a short text of length 0 and so stays distinct from
    // null.
    void setText(std::string_view s, TextArena& arena) {
        if (s.size() <= ShortLengthByte) {
            std::memset(raw_, 0, sizeof raw_);
            std::memcpy(raw_, s.data(), s.size());
            raw_[ShortLengthByte] = static_cast<unsigned char>(s.size());
            raw_[TagByte] = ShortText;
            return;
        }
        if (s.size() > UINT32_MAX) throw Error("a text of more than 4 GiB cannot be held");
        set(LongText, arena.keep(s));
        // The length goes in after set(), because set() clears all sixteen bytes first.
        const uint32_t n = uint32_t(s.size());
        std::memcpy(raw_ + 8, &n, sizeof n);
    }
    void set(const Value& v, TextArena& arena) {
        switch (v.type()) {
            case Value::Type::Integer:
                setInteger(v.asInteger());
                break;
            case Value::Type::Real:
                setReal(v.asFloat());
                break;
            case Value::Type::Text:
                setText(v.text(), arena);
                break;
            default:
                setNull();
        }
    }
    // A column of a statement's row, read as detail::columnValue reads it.
    void set(sqlite3_stmt* st, int col, TextArena& arena) {
        sqlite3_value* v = sqlite3_column_value(st, col);
        switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                setInteger(int64_t(sqlite3_value_int64(v)));
                break;
            case SQLITE_FLOAT:
                setReal(sqlite3_value_double(v));
                break;
            case SQLITE_NULL:
                setNull();
                break;
            case SQLITE_TEXT: {
                // SQLite may give a null pointer for a value of no bytes; it is then read as an
                // empty text, not as null.
                const char* p = static_cast<const char*>(sqlite3_value_blob(v));
                setText(std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v))), arena);
                break;
            }
            default: {
                // What remains is a blob, which is held as text. The text call comes before the
                // byte count because it may convert the value, and the count must be that of the
                // converted one.
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                setText(std::string_view(p ? p : "", size_t(sqlite3_value_bytes(v))), arena);
            }
        }
    }

private:
    // Byte 15 holds the tag and, for a short text, byte 14 its length, which leaves bytes 0 to 13
    // for the characters; the position 14 is thus also the greatest short length. "1001" puts 4
    // into byte 14. A text of 15 bytes goes to the arena, with its pointer in bytes 0 to 7 and its
    // length in bytes 8 to 11.
    static constexpr int ShortLengthByte = 14, TagByte = 15;

    // Copying with memcpy avoids reading the byte array through a pointer of another type, which
    // the aliasing rules forbid.
    template <class T>
    T load(int at) const {
        T t;
        std::memcpy(&t, raw_ + at, sizeof t);
        return t;
    }
    template <class T>
    void set(Tag tag, T t) {
        std::memset(raw_, 0, sizeof raw_);
        std::memcpy(raw_, &t, sizeof t);
        raw_[TagByte] = tag;
    }

    alignas(8) unsigned char raw_[16] = {};  // all zero: null
};
static_assert(sizeof(Cell) == 16);

// ----- Filters ----------------------------------------------------------------------------

enum class Cmp { Eq, Ne, Lt, Gt, Le, Ge };

// One node of a parsed filter. And and Or have two or more kids, Not has exactly one, and the
// other kinds are leaves that test the cell in col. Compare fills lit, litNumber and litLower;
// Like fills only litLower, with the pattern.
struct FNode {
    enum class Kind { And, Or, Not, Compare, Like, IsNull } kind;
    int col = -1;
    Cmp cmp = Cmp::Eq;
    Value lit;
    // Set when the literal is a number or a text that reads as one, so a quoted '10' has it too.
    // It is worked out once at parsing instead of for every row.
    std::optional<double> litNumber;
    std::string litLower;  // the literal's text, ASCII lower-cased
    bool negate = false;   // NOT LIKE, IS NOT NULL
    std::vector<std::unique_ptr<FNode>> kids;
};

// A bracketed name is a Word whose text keeps the leading "[". That way isWord cannot take [or] or
// [like] for a keyword; parsePredicate strips the bracket again.
struct FTok {
    enum class K { End, LParen, RParen, Op, Quoted, Word } k;
    std::string text;
};

// Brackets and NOTs nest at most this deep: a filter typed or built by the program never
// comes near it, and a text of a hundred thousand brackets is refused instead of taking
// the stack. Chains of AND or OR do not nest: they become one node with many children.
constexpr int MaxFilterDepth = 200;

// Recursive descent with one token of look-ahead in tok_. parseOr calls parseAnd, which calls
// parseFactor, so AND binds closer than OR: a=1 or b=2 and c=3 becomes Or(a=1, And(b=2, c=3)). The
// text and the findCol function are only referred to and must outlive the parser, so callers keep
// the function in a named variable. A blank filter is refused as lacking a field name; callers
// test for it first.
class FilterParser {
public:
    FilterParser(std::string_view text, const std::function<int(std::string_view)>& findCol)
        : s_(text), findCol_(findCol) {
        advance();
    }

    std::unique_ptr<FNode> parse() {
        auto n = parseOr();
        // A rest after a complete condition is an error: in a=1 b=2 the word b is neither AND nor
        // OR, so parseOr stops in front of it.
        if (tok_.k != FTok::K::End) fail("unexpected \"" + tok_.text + "\"");
        return n;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
    FTok tok_{FTok::K::End, {}};
    const std::function<int(std::string_view)>& findCol_;
    int depth_ = 0;

    // One more level of brackets or NOT for the life of the object.
    class Deeper {
    public:
        explicit Deeper(FilterParser& p) : p_(p) {
            // Counted before the parser descends, so the limit stops the recursion itself and not
            // just its result.
            if (++p_.depth_ > MaxFilterDepth)
                p_.fail("nested more than " + std::to_string(MaxFilterDepth) + " levels deep");
        }
        ~Deeper() { --p_.depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        FilterParser& p_;
    };

    [[noreturn]] void fail(const std::string& why) {
        // A long filter is cut in the middle: the message names it, it does not repeat it.
        throw Error("Filter \"" + Abbreviated(s_, 200) + "\": " + why);
    }

    // Reads the next token into tok_. What starts with no special character is a Word that runs to
    // the next space, round bracket, comparison sign or single quote: price>=10 gives the Word
    // price, the Op >= and the Word 10.
    void advance() {
        while (pos_ < s_.size() && std::isspace((unsigned char)s_[pos_])) ++pos_;
        if (pos_ >= s_.size()) {
            tok_ = {FTok::K::End, {}};
            return;
        }
        char c = s_[pos_];
        if (c == '(' || c == ')') {
            tok_ = {c == '(' ? FTok::K::LParen : FTok::K::RParen, std::string(1, c)};
            ++pos_;
            return;
        }
        if (c == '\'' || c == '"' || c == '#') {
            std::string v;
            ++pos_;
            while (pos_ < s_.size()) {
                if (s_[pos_] == c) {
                    // A doubled quote stands for one, so 'it''s' yields it's. Between # signs
                    // there is no doubling: the next # ends the text.
                    if (c != '#' && pos_ + 1 < s_.size() && s_[pos_ + 1] == c) {
                        v += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    tok_ = {FTok::K::Quoted, v};
                    return;
                }
                v += s_[pos_++];
            }
            fail("unterminated text");
        }
        if (c == '[') {
            size_t e = s_.find(']', pos_);
            if (e == std::string_view::npos) fail("unterminated [");
            tok_ = {FTok::K::Word, "[" + std::string(s_.substr(pos_ + 1, e - pos_ - 1))};
            pos_ = e + 1;
            return;
        }
        if (c == '<' || c == '>' || c == '=' || c == '!') {
            std::string op(1, c);
            ++pos_;
            // A second character joins only if it is "=" or completes "<>". A lone "!" becomes an
            // operator here as well and is refused later by parsePredicate.
            if (pos_ < s_.size() && (s_[pos_] == '=' || (c == '<' && s_[pos_] == '>')))
                op += s_[pos_++];
            tok_ = {FTok::K::Op, op};
            return;
        }
        size_t start = pos_;
        while (pos_ < s_.size()) {
            char d = s_[pos_];
            if (std::isspace((unsigned char)d) || d == '(' || d == ')' || d == '<' || d == '>' ||
                d == '=' || d == '!' || d == '\'')
                break;
            ++pos_;
        }
        tok_ = {FTok::K::Word, std::string(s_.substr(start, pos_ - start))};
    }

    bool isWord(const char* w) const {
        return tok_.k == FTok::K::Word && gbk::asciiLower(tok_.text) == w;
    }

    std::unique_ptr<FNode> parseOr() {
        auto first = parseAnd();
        // A single operand is handed up without a node around it, so Or nodes have at least two
        // kids; parseAnd does the same.
        if (!isWord("or")) return first;
        auto n = std::make_unique<FNode>();
        n->kind = FNode::Kind::Or;
        n->kids.push_back(std::move(first));
        while (isWord("or")) {
            advance();
            n->kids.push_back(parseAnd());
        }
        return n;
    }

    std::unique_ptr<FNode> parseAnd() {
        auto first = parseFactor();
        if (!isWord("and")) return first;
        auto n = std::make_unique<FNode>();
        n->kind = FNode::Kind::And;
        n->kids.push_back(std::move(first));
        while (isWord("and")) {
            advance();
            n->kids.push_back(parseFactor());
        }
        return n;
    }

    // NOT takes just the factor that follows it: not a=1 and b=2 becomes And(Not(a=1), b=2).
    std::unique_ptr<FNode> parseFactor() {
        if (isWord("not")) {
            Deeper deeper(*this);
            advance();
            auto n = std::make_unique<FNode>();
            n->kind = FNode::Kind::Not;
            n->kids.push_back(parseFactor());
            return n;
        }
        if (tok_.k == FTok::K::LParen) {
            Deeper deeper(*this);
            advance();
            auto n = parseOr();
            if (tok_.k != FTok::K::RParen) fail("missing )");
            advance();
            return n;
        }
        return parsePredicate();
    }

    // Quotes decide the kind: '10' stays a text, though its litNumber is 10, while a bare 10 is a
    // number. Bare null, true and false are keywords, and any other bare word counts as text.
    // litLower is made last, from the finished lit, since candidates() builds its text key from
    // it.
    void setLiteral(FNode& n, const FTok& t) {
        if (t.k == FTok::K::Quoted) {
            n.lit = Value(t.text);
        } else if (gbk::asciiLower(t.text) == "null") {
            n.lit = Value();
        } else if (gbk::asciiLower(t.text) == "true" || gbk::asciiLower(t.text) == "false") {
            n.lit = Value(gbk::asciiLower(t.text) == "true");
        } else if (auto d = num::parse(t.text)) {
            n.lit = Value(*d);
        } else {
            n.lit = Value(t.text);
        }
        if (n.lit.isNumber())
            n.litNumber = n.lit.asFloat();
        else if (n.lit.isText())
            n.litNumber = num::parse(n.lit.text());
        n.litLower = gbk::asciiLower(n.lit.asString());
    }

    std::unique_ptr<FNode> parsePredicate() {
        if (tok_.k != FTok::K::Word) fail("a field name is missing");
        std::string name = tok_.text;
        if (!name.empty() && name[0] == '[') name.erase(0, 1);
        // The whole name is tried first, so a column whose own name contains a dot can be found.
        // Only then does Orders.Name fall back to Name.
        int col = findCol_(name);
        size_t dot = name.rfind('.');
        if (col < 0 && dot != std::string::npos)
            col = findCol_(std::string_view(name).substr(dot + 1));
        if (col < 0) fail("unknown field " + name);
        advance();
        auto n = std::make_unique<FNode>();
        n->col = col;
        if (isWord("is")) {
            advance();
            n->kind = FNode::Kind::IsNull;
            if (isWord("not")) {
                n->negate = true;
                advance();
            }
            if (!isWord("null")) fail("NULL expected after IS");
            advance();
            return n;
        }
        // Only LIKE may follow here; a NOT in front of the field name has already been taken by
        // parseFactor.
        if (isWord("not")) {
            n->negate = true;
            advance();
            if (!isWord("like")) fail("LIKE expected after NOT");
        }
        if (isWord("like")) {
            advance();
            if (tok_.k != FTok::K::Quoted && tok_.k != FTok::K::Word)
                fail("a pattern is missing after LIKE");
            // The pattern does not go through setLiteral, so null or 10 after LIKE is plain text.
            // Turning * into % leaves likeMatch with a single wildcard, and the lower-casing here
            // matches what eval does to the cell.
            n->kind = FNode::Kind::Like;
            n->litLower = gbk::asciiLower(tok_.text);
            std::replace(n->litLower.begin(), n->litLower.end(), '*', '%');
            advance();
            return n;
        }
        if (tok_.k != FTok::K::Op) fail("a comparison is missing after " + name);
        const std::string& op = tok_.text;
        n->kind = FNode::Kind::Compare;
        // fail() does not return; the Cmp::Eq behind it only gives the last branch its type.
        n->cmp = op == "=" || op == "=="    ? Cmp::Eq
                 : op == "<>" || op == "!=" ? Cmp::Ne
                 : op == "<"                ? Cmp::Lt
                 : op == ">"                ? Cmp::Gt
                 : op == "<="               ? Cmp::Le
                 : op == ">="               ? Cmp::Ge
                                            : (fail("unknown operator " + op), Cmp::Eq);
        advance();
        if (tok_.k != FTok::K::Quoted && tok_.k != FTok::K::Word)
            fail("a value is missing after " + op);
        setLiteral(*n, tok_);
        advance();
        return n;
    }
};

bool likeMatch(std::string_view text, std::string_view pat) {
    // '%' matches any run of characters; everything else matches itself.
    size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
    // star is the place of the last % and mark the end of what it has swallowed. On a mismatch the
    // % takes one more byte and matching resumes behind it; an earlier % needs no second try. With
    // "abcb" against "%b" the first b matches but c then does not, so the % grows until it covers
    // "abc" and the final b matches. Bytes are compared as they are, so both sides must come
    // lower-cased.
    while (t < text.size()) {
        if (p < pat.size() && pat[p] == '%') {
            star = p++;
            mark = t;
        } else if (p < pat.size() && pat[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '%') ++p;
    return p == pat.size();
}

// Compares a row value with a filter literal: -2 when they cannot be compared (nulls).
int compareWithLiteral(const Cell& v, const FNode& n) {
    // The separate -2 lets eval refuse nulls for every operator; a -1 would make a null pass Lt,
    // Le and Ne.
    if (v.isNull() || n.lit.isNull()) return -2;
    // A text column compares with a quoted literal as text, as codes must ('1001' < '2');
    // numbers compare as numbers with any literal that reads as one.
    if (n.litNumber && (v.isNumber() || n.lit.isNumber())) {
        // A text cell is parsed only against an unquoted number: "7" against 10 gives -1, although
        // as text it would come after "10". If the cell does not read as a number, the comparison
        // falls through to text.
        std::optional<double> d =
            v.isNumber() ? std::optional<double>(v.asFloat()) : num::parse(v.text());
        if (d) return *d < *n.litNumber ? -1 : *d > *n.litNumber ? 1 : 0;
    }
    int c = v.isText() ? gbk::compareNoCase(v.text(), n.lit.asString())
                       : gbk::compareNoCase(v.asString(), n.lit.asString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The order used for sorting: nulls first, then numbers, then texts. Two nulls are equal, so the
// next sort key decides between them. Numbers and texts are ranked by kind and not by content,
// which keeps the order consistent in a column that holds both, as stable_sort requires.
int compareValues(const Cell& a, const Cell& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (a.isNumber() && b.isNumber()) {
        double x = a.asFloat(), y = b.asFloat();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.isNumber() != b.isNumber()) return a.isNumber() ? -1 : 1;
    int c = gbk::compareNoCase(a.text(), b.text());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The index key of a number. Integer 5, real 5.0 and a text that reads as 5 share one key, since
// all go through a double. The leading "n" keeps it apart from text keys, which begin with "s".
// Numbers that agree in 15 digits can share a key, so a hit still has to pass eval.
std::string numberKey(double d) { return "n" + num::text15(d); }

// Writes computed cells into a row of the record set as a statement's values would come:
// a NaN, which SQLite holds as no value, as Null.
class RowSink final : public detail::CellSink {
public:
    explicit RowSink(TextArena& texts) : texts_(texts) {}
    // Points the sink at the cells of the next row; it must be called before any value arrives, as
    // cells_ starts out null.
    void row(Cell* cells) { cells_ = cells; }
    void null() override { cells_[column].setNull(); }
    void integer(int64_t value) override { cells_[column].setInteger(value); }
    void real(double value) override {
        if (std::isnan(value))
            cells_[column].setNull();
        else
            cells_[column].setReal(value);
    }
    void text(std::string_view value) override { cells_[column].setText(value, texts_); }

private:
    TextArena& texts_;
    Cell* cells_ = nullptr;
};

// Field names are looked up without regard to ASCII case and without building new texts.
inline unsigned char foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Folds each byte just as NoCaseEq does: names that are equal there must hash alike here, so the
// two can only be changed together. With is_transparent in both, byName can be searched by
// string_view without building a std::string.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const {
        size_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ foldAscii(c)) * 1099511628211ull;
        return h;
    }
};

struct NoCaseEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (foldAscii((unsigned char)a[i]) != foldAscii((unsigned char)b[i])) return false;
        return true;
    }
};

}  // namespace

// ----- Record set -------------------------------------------------------------------------

struct RecordSet::Row {
    Cell* v = nullptr;  // FieldCount cells, in the record set's chunks
    // Unique within one opening, so a bookmark names the same row through sorting and filtering.
    // Counting starts at 1, which leaves 0 free for "no row".
    uint64_t serial = 0;
    // The rank of the row in the current order. applyView sorts index hits by it, and SetSort
    // numbers the live rows anew.
    int64_t pos = 0;
    // A deleted row stays in store and may still be listed in an index, so code that walks either
    // of them has to test this.
    bool deleted = false;
};

// Everything that belongs to one opened result. Opening or closing replaces the whole object, so
// rows, views and indexes go together, and only the listeners with their id counter are carried
// over. order, visible and indexes hold bare pointers into store. Rows may therefore only be added
// at its end, which in a deque leaves references to the other elements valid.
struct RecordSet::Impl {
    struct Column {
        std::string name;
        std::string originTable, originColumn;
        ColumnType type;
        // Position in the base table's column list; -1 for a column that is computed or comes from
        // another table, and then no statement writes it.
        int baseIndex = -1;
    };
    std::vector<Column> cols;
    std::vector<std::string> names;
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEq> byName;
    // Rows and their values live in chunks: reading and freeing 10,000 rows costs a few
    // allocations, not tens of thousands.
    std::deque<Row> store;
    std::vector<std::unique_ptr<Cell[]>> chunks;
    TextArena texts;
    size_t chunkUsed = 0, chunkSize = 0;

    // The columns must be complete before the first call, as their number is the width of a row.
    // Chunks hold whole rows: 16 at first, then as many as already exist, up to about 96 KiB. With
    // ten columns a row takes 160 bytes, so the chunks hold 16, 16, 32, 64 rows and so on, up to
    // 614. New cells start as nulls.
    Row& newRow() {
        size_t n = std::max<size_t>(cols.size(), 1);
        if (chunks.empty() || chunkUsed + n > chunkSize) {
            // Small results stay small; chunks stay below the size that malloc maps anew each time.
            size_t rowsInChunk =
                std::min<size_t>(std::max<size_t>(16, (96 * 1024) / (n * sizeof(Cell))),
                                 std::max<size_t>(16, store.size()));
            chunkSize = n * rowsInChunk;
            chunks.emplace_back(new Cell[chunkSize]);
            chunkUsed = 0;
        }
        Row& r = store.emplace_back();
        r.v = chunks.back().get() + chunkUsed;
        chunkUsed += n;
        r.serial = nextSerial++;
        r.pos = nextPos++;
        return r;
    }
    // The rows that are not deleted, as last sorted. Each row in visible is also in here, which
    // deleteRow relies on when it takes a row out of both.
    std::vector<Row*> order;
    std::vector<Row*> visible;
    // An index into visible, -1 when there is no row. The flags bof and eof are set by the moves
    // and cannot be derived from it: after Next on the last row, cur still names that row while
    // eof is true.
    int cur = -1;
    bool eof = true, bof = true;
    uint64_t nextSerial = 1;
    int64_t nextPos = 0;
    std::string baseTable;
    int idCol = -1;

    // The pending edit.
    std::vector<Value> pending;
    std::vector<bool> changed;
    int savedCur = -1;

    std::unique_ptr<FNode> filter;
    // For each column a map from key to rows, built by index() on first use. postEdit adds new
    // rows to the maps that exist and drops the map of a column whose value changed.
    std::unordered_map<int, std::unordered_map<std::string, std::vector<Row*>>> indexes;
    std::vector<std::pair<int, Listener>> listeners;
    int nextListener = 1;

    int find(std::string_view name) const {
        auto it = byName.find(name);
        return it == byName.end() ? -1 : it->second;
    }

    Row* current() const { return cur >= 0 && cur < int(visible.size()) ? visible[cur] : nullptr; }

    // The current row's cell while browsing; null while an edit is pending (its values are
    // the pending ones) or when there is no current row.
    const Cell* browsed(State state, int col) const {
        if (state != State::Browse) return nullptr;
        const Row* r = current();
        return r ? &r->v[size_t(col)] : nullptr;
    }

    // A text that reads as a number is filed twice, under its text key and under its number key: a
    // quoted '1001' finds it by the first, a bare 1001 by the second. Nulls get no key, which is
    // why candidates() leaves comparisons with null to a scan.
    static void addKeys(std::unordered_map<std::string, std::vector<Row*>>& idx, Row* r,
                        const Cell& v) {
        if (v.isNull()) return;
        if (v.isNumber()) {
            idx[numberKey(v.asFloat())].push_back(r);
            return;
        }
        idx["s" + gbk::asciiLower(v.text())].push_back(r);
        if (auto d = num::parse(v.text())) idx[numberKey(*d)].push_back(r);
    }

    std::unordered_map<std::string, std::vector<Row*>>& index(int col) {
        auto it = indexes.find(col);
        if (it != indexes.end()) return it->second;
        auto& idx = indexes[col];
        for (auto& r : store)
            if (!r.deleted) addKeys(idx, &r, r.v[col]);
        return idx;
    }

    // The logic has two values, unlike SQL with its unknown. A null cell fails each comparison
    // except = null, and NOT turns that failure into a pass: qty <> 5 leaves out the rows where
    // qty is null, but not qty = 5 lets them in.
    bool eval(const FNode& n, const Row& r) const {
        switch (n.kind) {
            case FNode::Kind::And:
                for (const auto& kid : n.kids)
                    if (!eval(*kid, r)) return false;
                return true;
            case FNode::Kind::Or:
                for (const auto& kid : n.kids)
                    if (eval(*kid, r)) return true;
                return false;
            case FNode::Kind::Not:
                return !eval(*n.kids[0], r);
            case FNode::Kind::IsNull:
                return r.v[n.col].isNull() != n.negate;
            case FNode::Kind::Like: {
                const Cell& v = r.v[n.col];
                // A null cell matches neither LIKE nor NOT LIKE.
                if (v.isNull()) return false;
                bool m = likeMatch(
                    v.isText() ? gbk::asciiLower(v.text()) : gbk::asciiLower(v.asString()),
                    n.litLower);
                return m != n.negate;
            }
            case FNode::Kind::Compare: {
                const Cell& v = r.v[n.col];
                if (n.lit.isNull()) {
                    if (n.cmp == Cmp::Eq) return v.isNull();
                    if (n.cmp == Cmp::Ne) return !v.isNull();
                    return false;
                }
                int c = compareWithLiteral(v, n);
                if (c == -2) return false;
                switch (n.cmp) {
                    case Cmp::Eq:
                        return c == 0;
                    case Cmp::Ne:
                        return c != 0;
                    case Cmp::Lt:
                        return c < 0;
                    case Cmp::Gt:
                        return c > 0;
                    case Cmp::Le:
                        return c <= 0;
                    case Cmp::Ge:
                        return c >= 0;
                }
            }
        }
        return false;
    }

    // Rows that may pass the filter, from the indexes; nullopt when a scan is needed.
    std::optional<std::vector<Row*>> candidates(const FNode& n) {
        // The list may repeat rows or hold some that fail, since applyView puts it through eval,
        // but it must not miss a row that passes. A quoted literal is looked up by its text and,
        // if it reads as a number, by that too, because number cells have only the number key. An
        // empty list means that no row can pass; nullopt means that the index cannot tell.
        if (n.kind == FNode::Kind::Compare && n.cmp == Cmp::Eq && !n.lit.isNull()) {
            auto& idx = index(n.col);
            std::vector<Row*> out;
            auto add = [&](const std::string& key) {
                auto it = idx.find(key);
                if (it != idx.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            };
            if (n.lit.isText()) add("s" + n.litLower);
            if (n.litNumber) add(numberKey(*n.litNumber));
            return out;
        }
        if (n.kind == FNode::Kind::And) {
            // A passing row satisfies each kid, so the list of any one of them is enough; the
            // first to be had is taken.
            for (const auto& kid : n.kids)
                if (auto c = candidates(*kid)) return c;
            return std::nullopt;
        }
        if (n.kind == FNode::Kind::Or) {
            std::vector<Row*> all;
            // Here each kid has to give a list. A row may pass through just one of them, so a
            // single kid without a list forces the scan.
            for (const auto& kid : n.kids) {
                auto c = candidates(*kid);
                if (!c) return std::nullopt;
                all.insert(all.end(), c->begin(), c->end());
            }
            return all;
        }
        return std::nullopt;
    }
};

RecordSet::RecordSet(Database db) : db_(std::move(db)), d_(std::make_unique<Impl>()) {}
RecordSet::~RecordSet() = default;

void RecordSet::checkActive() const {
    if (state_ == State::Inactive) throw Error(ClosedText);
}

void RecordSet::notify() {
    if (d_->listeners.empty()) return;
    // A listener may subscribe, unsubscribe or reopen the set while it runs, which would upset a
    // loop over the live list. A listener removed during the round is still called in that round.
    auto copy = d_->listeners;
    for (auto& [id, fn] : copy) fn();
}

int RecordSet::Subscribe(Listener listener) {
    int id = d_->nextListener++;
    d_->listeners.emplace_back(id, std::move(listener));
    return id;
}

void RecordSet::Unsubscribe(int id) {
    auto& l = d_->listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& p) { return p.first == id; }), l.end());
}

void RecordSet::SetSql(std::string sql) {
    if (Active()) Close();
    sql_ = std::move(sql);
}

void RecordSet::SetDatabase(Database db) {
    if (Active()) Close();
    db_ = std::move(db);
}

// Takes effect at the next Open or Requery; unlike SetSql it leaves the set open with the rows
// already read.
void RecordSet::SetParams(Params params) { params_ = std::move(params); }

void RecordSet::Open(Caller where) {
    detail::atEntry(where, sql_, [&] { openRows(); });
}

// The result is built in fresh and becomes d_ only near the end, with state_ still Inactive until
// then. Listeners move over at the start, so the failure paths for reading rows and for parsing
// the filter hand them back to d_ before the error goes on.
void RecordSet::openRows() {
    if (Active()) Close();
    detail::Conn& c = detail::acquire(db_.path());
    auto ex = c.expand(sql_);
    detail::Stmt st = c.prepareExpanded(*ex);
    c.bind(st, *ex, params_);

    auto fresh = std::make_unique<Impl>();
    fresh->listeners = std::move(d_->listeners);
    fresh->nextListener = d_->nextListener;
    Impl& d = *fresh;
    int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        Impl::Column col;
        col.name = sqlite3_column_name(st, i);
        const char* t = sqlite3_column_table_name(st, i);
        const char* o = sqlite3_column_origin_name(st, i);
        col.originTable = t ? t : "";
        col.originColumn = o ? o : "";
        const char* decl = sqlite3_column_decltype(st, i);
        col.type = classifyType(decl ? decl : "");
        d.names.push_back(col.name);
        d.byName.emplace(col.name, i);  // the first of equal names wins
        d.cols.push_back(std::move(col));
    }
    // The base table: where the id column comes from, else the one table all columns come from.
    for (int i = 0; i < n; ++i) {
        // An id column settles which table edits go to, even in a join: if the id comes from table
        // o and a name from table c, o is the base and the name is shown but not written back.
        if (gbk::equalNoCase(d.cols[i].originColumn, "id") && !d.cols[i].originTable.empty()) {
            d.baseTable = d.cols[i].originTable;
            d.idCol = i;
            break;
        }
    }
    if (d.baseTable.empty()) {
        for (auto& col : d.cols) {
            // Computed columns have no origin table and do not count. A second table among the
            // others empties baseTable again, and postEdit then refuses inserts.
            if (col.originTable.empty()) continue;
            if (d.baseTable.empty())
                d.baseTable = col.originTable;
            else if (!gbk::equalNoCase(d.baseTable, col.originTable)) {
                d.baseTable.clear();
                break;
            }
        }
    }
    // Collect the rows before reading table information (which uses the statement cache).
    // Rows a function computes for a statement that only reads them are taken as they are:
    // through the statement they would cost as much again.
    std::optional<detail::DirectRows> direct;
    try {
        direct = detail::directRows(c, *ex, params_, st);
    } catch (...) {
        d_->listeners = std::move(fresh->listeners);
        throw;
    }
    if (direct) {
        st.release();
        RowSink sink(d.texts);
        for (size_t r = 0; r < direct->size(); ++r) {
            sink.row(d.newRow().v);
            direct->readRow(r, sink);
        }
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row& row = d.newRow();
            for (int i = 0; i < n; ++i) row.v[i].set(st, i, d.texts);
        }
        if (rc != SQLITE_DONE) {
            d_->listeners = std::move(fresh->listeners);
            c.fail(rc, st);
        }
        st.release();
    }
    if (!d.baseTable.empty()) {
        const detail::TableInfo& info = c.tableInfo(d.baseTable);
        for (auto& col : d.cols) {
            // Columns of other tables keep baseIndex -1 and the type declared by the statement;
            // those of the base table take the type from the table information.
            if (!gbk::equalNoCase(col.originTable, d.baseTable)) continue;
            col.baseIndex = info.find(col.originColumn);
            if (col.baseIndex >= 0) col.type = info.types[size_t(col.baseIndex)];
        }
    }
    d.order.reserve(d.store.size());
    for (auto& r : d.store) d.order.push_back(&r);
    // A filter set before (or kept across a Requery) stays in force on the new rows.
    if (!gbk::trim(filterText_).empty()) {
        // The new columns are in fresh and not yet in d_, so the filter's names must be looked up
        // there.
        Impl* fp = fresh.get();
        auto find = std::function<int(std::string_view)>(
            [fp](std::string_view name) { return fp->find(name); });
        try {
            d.filter = FilterParser(filterText_, find).parse();
        } catch (...) {
            d_->listeners = std::move(fresh->listeners);
            throw;
        }
    }
    d_ = std::move(fresh);
    // SetSort does nothing but store its text while the set is closed, so d_ and state_ have to be
    // in place first. The applyView call after it builds the view when there is no sort and puts
    // the cursor on the first row.
    state_ = State::Browse;
    if (!sortText_.empty()) SetSort(sortText_);
    applyView(false);
}

// Unlike the cursor moves, this drops a pending edit instead of posting it. The filter and sort
// texts stay for the next Open. The listeners keep their ids, so an id from before still works
// with Unsubscribe.
void RecordSet::Close() {
    if (state_ == State::Inactive) return;
    if (state_ != State::Browse) Cancel();
    auto listeners = std::move(d_->listeners);
    int next = d_->nextListener;
    d_ = std::make_unique<Impl>();
    d_->listeners = std::move(listeners);
    d_->nextListener = next;
    state_ = State::Inactive;
    notify();
}

void RecordSet::Requery(Caller where) {
    checkActive();
    ensureBrowse();
    // A copy of the id, because Open frees the old rows. If the row is gone or hidden by the
    // filter afterwards, the cursor stays on the first row, where Open put it.
    Value id;
    if (Row* r = d_->current(); r && d_->idCol >= 0) id = r->v[d_->idCol].value();
    Open(where);
    if (!id.isNull() && d_->idCol >= 0) {
        for (size_t i = 0; i < d_->visible.size(); ++i) {
            if (d_->visible[i]->v[d_->idCol].equals(id)) {
                d_->cur = int(i);
                d_->bof = d_->eof = false;
                break;
            }
        }
    }
    notify();
}

int RecordSet::FieldCount() const {
    checkActive();
    return int(d_->cols.size());
}

const std::vector<std::string>& RecordSet::FieldNames() const {
    checkActive();
    return d_->names;
}

// Works on a closed set too: it has no columns then, so the answer is -1 and not an error.
int RecordSet::FieldIndex(std::string_view name) const { return d_->find(name); }

RecordSet::FieldKind RecordSet::Kind(int index) const {
    checkActive();
    if (index < 0 || index >= int(d_->cols.size())) return FieldKind::Unknown;
    switch (d_->cols[size_t(index)].type.kind) {
        case ColumnType::Kind::Text:
            return FieldKind::Text;
        case ColumnType::Kind::Integer:
            return FieldKind::Integer;
        case ColumnType::Kind::Real:
            return FieldKind::Real;
        case ColumnType::Kind::Boolean:
            return FieldKind::Boolean;
        default:
            return FieldKind::Unknown;
    }
}

Field RecordSet::FieldByName(std::string_view name) {
    checkActive();
    int i = d_->find(name);
    if (i < 0) throw Error("Field '" + std::string(name) + "' not found");
    return Field(this, i);
}

Field RecordSet::Fields(int index) {
    checkActive();
    if (index < 0 || index >= int(d_->cols.size())) throw Error("Field index out of range");
    return Field(this, index);
}

Value RecordSet::operator[](std::string_view name) { return FieldByName(name).value(); }

int RecordSet::RecordCount() const {
    checkActive();
    return int(d_->visible.size());
}

bool RecordSet::Eof() const {
    checkActive();
    return d_->visible.empty() || d_->eof;
}

bool RecordSet::Bof() const {
    checkActive();
    return d_->visible.empty() || d_->bof;
}

// Called before the cursor moves or the view is rebuilt, because postEdit updates the row that the
// cursor stands on. If the post is refused, the exception also stops the move.
void RecordSet::ensureBrowse() {
    if (state_ == State::Edit || state_ == State::Insert) Post();
}

void RecordSet::First() {
    checkActive();
    ensureBrowse();
    d_->cur = d_->visible.empty() ? -1 : 0;
    d_->bof = true;
    d_->eof = d_->visible.empty();
    notify();
}

void RecordSet::Last() {
    checkActive();
    ensureBrowse();
    // On an empty set this gives -1, the value for no row.
    d_->cur = int(d_->visible.size()) - 1;
    d_->eof = true;
    d_->bof = d_->visible.empty();
    notify();
}

// On the last row the cursor stays and only eof changes. With three rows the calls after First
// give positions 1 and 2, and the third keeps 2 and sets eof, so a loop until Eof sees each row
// once.
void RecordSet::Next() {
    checkActive();
    ensureBrowse();
    if (d_->cur + 1 < int(d_->visible.size())) {
        ++d_->cur;
        d_->eof = false;
    } else {
        d_->eof = true;
    }
    d_->bof = false;
    notify();
}

// The mirror of Next: on the first row the cursor stays and bof is set.
void RecordSet::Prior() {
    checkActive();
    ensureBrowse();
    if (d_->cur > 0) {
        --d_->cur;
        d_->bof = false;
    } else {
        d_->bof = true;
    }
    d_->eof = false;
    notify();
}

int RecordSet::RecNo() const {
    checkActive();
    // Numbers count from 1 within the visible rows; 0 stands for a row being inserted as well as
    // for no row.
    if (state_ == State::Insert) return 0;
    return d_->current() ? d_->cur + 1 : 0;
}

void RecordSet::SetRecNo(int recNo) {
    checkActive();
    ensureBrowse();
    // A number out of range is ignored without an error, though a pending edit has been posted by
    // then.
    if (recNo < 1 || recNo > int(d_->visible.size())) return;
    d_->cur = recNo - 1;
    d_->bof = d_->eof = false;
    notify();
}

// The row's serial, or 0 without a current row. Serials begin at 1 again with each opening, so a
// bookmark must not be kept across Open or Requery.
RecordSet::Bookmark RecordSet::GetBookmark() const {
    checkActive();
    Row* r = d_->current();
    return r ? r->serial : 0;
}

bool RecordSet::BookmarkValid(Bookmark b) const {
    if (!Active() || b == 0) return false;
    // A row hidden by the filter counts as not valid, since GotoBookmark searches the same list.
    for (Row* r : d_->visible)
        if (r->serial == b) return true;
    return false;
}

bool RecordSet::GotoBookmark(Bookmark b) {
    checkActive();
    ensureBrowse();
    for (size_t i = 0; i < d_->visible.size(); ++i) {
        if (d_->visible[i]->serial == b) {
            d_->cur = int(i);
            d_->bof = d_->eof = false;
            notify();
            return true;
        }
    }
    return false;
}

void RecordSet::applyView(bool keepCursor) {
    Impl& d = *d_;
    // Read before visible is cleared, because current() goes through visible.
    uint64_t keep = keepCursor && d.current() ? d.current()->serial : 0;
    d.visible.clear();
    if (filtered_ && d.filter) {
        if (auto cand = d.candidates(*d.filter)) {
            // Index lists follow the order in which rows were filed, and an OR joins several of
            // them; the view has to follow the sort order.
            std::sort(cand->begin(), cand->end(), [](Row* a, Row* b) { return a->pos < b->pos; });
            // The same row can be listed under its text key and its number key, or by two branches
            // of an OR.
            cand->erase(std::unique(cand->begin(), cand->end()), cand->end());
            // deleteRow leaves its row in the indexes, hence the test for deleted. The scan below
            // needs none, as order holds no deleted rows.
            for (Row* r : *cand)
                if (!r->deleted && d.eval(*d.filter, *r)) d.visible.push_back(r);
        } else {
            for (Row* r : d.order)
                if (d.eval(*d.filter, *r)) d.visible.push_back(r);
        }
    } else {
        d.visible = d.order;
    }
    d.cur = d.visible.empty() ? -1 : 0;
    d.bof = true;
    d.eof = d.visible.empty();
    // If the kept row is no longer visible, the cursor remains on the first row as set above.
    if (keep) {
        for (size_t i = 0; i < d.visible.size(); ++i)
            if (d.visible[i]->serial == keep) {
                d.cur = int(i);
                d.bof = i == 0;
                break;
            }
    }
}

// The new text is parsed before it is stored, so a refused filter leaves the former one in force.
// While the set is closed its fields are unknown; the text is then only kept, and openRows parses
// it. A blank text removes the filter.
void RecordSet::SetFilter(std::string filter) {
    if (Active()) ensureBrowse();
    std::unique_ptr<FNode> parsed;
    if (!gbk::trim(filter).empty() && Active()) {
        auto find = std::function<int(std::string_view)>(
            [this](std::string_view n) { return d_->find(n); });
        parsed = FilterParser(filter, find).parse();
    }
    filterText_ = std::move(filter);
    if (Active()) {
        d_->filter = std::move(parsed);
        if (filtered_) {
            applyView(false);
            notify();
        }
    }
}

void RecordSet::SetFiltered(bool on) {
    if (Active()) ensureBrowse();
    filtered_ = on;
    if (!Active()) return;
    if (on && !d_->filter && !gbk::trim(filterText_).empty()) {
        auto find = std::function<int(std::string_view)>(
            [this](std::string_view n) { return d_->find(n); });
        d_->filter = FilterParser(filterText_, find).parse();
    }
    applyView(false);
    notify();
}

// Takes a list such as "name desc, [order]". A blank list returns the rows to the order they were
// read in. The cursor stays on its row, since applyView is told to keep it.
void RecordSet::SetSort(std::string sort) {
    sortText_ = std::move(sort);
    if (!Active()) return;
    ensureBrowse();
    Impl& d = *d_;
    struct Key {
        int col;
        bool desc;
    };
    std::vector<Key> keys;
    size_t pos = 0;
    while (pos <= sortText_.size()) {
        size_t comma = sortText_.find(',', pos);
        if (comma == std::string::npos) comma = sortText_.size();
        std::string item = gbk::trim(std::string_view(sortText_).substr(pos, comma - pos));
        pos = comma + 1;
        if (item.empty()) continue;
        bool desc = false;
        size_t sp = item.find_last_of(" \t");
        if (sp != std::string::npos) {
            // The last word is a direction only if it is asc or desc; in "unit price" it belongs
            // to the field name.
            std::string dir = gbk::asciiLower(item.substr(sp + 1));
            if (dir == "desc" || dir == "asc") {
                desc = dir == "desc";
                item = gbk::trim(item.substr(0, sp));
            }
        }
        if (item.size() >= 2 && item.front() == '[' && item.back() == ']')
            item = item.substr(1, item.size() - 2);
        int col = d.find(item);
        if (col < 0) throw Error("Sort: field '" + item + "' not found");
        keys.push_back({col, desc});
    }
    // Starting from store and not from the former order makes rows with equal keys fall back to
    // the order they were read in, which stable_sort then keeps.
    d.order.clear();
    for (auto& r : d.store)
        if (!r.deleted) d.order.push_back(&r);
    if (!keys.empty()) {
        std::stable_sort(d.order.begin(), d.order.end(), [&](Row* a, Row* b) {
            for (const Key& k : keys) {
                int c = compareValues(a->v[k.col], b->v[k.col]);
                if (c != 0) return k.desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // applyView orders index hits by pos, so the ranks must be renewed before the view is built.
    // nextPos continues from there and places rows inserted later at the end.
    for (size_t i = 0; i < d.order.size(); ++i) d.order[i]->pos = int64_t(i);
    d.nextPos = int64_t(d.order.size());
    applyView(true);
    notify();
}

// Searches the visible rows from the top, not from the cursor, for the first one that matches in
// each field; values belong to fields by position. Without a match the cursor stays where it was.
bool RecordSet::Locate(std::string_view fields, const Params& values, LocateOptions options) {
    checkActive();
    ensureBrowse();
    std::vector<int> cols;
    size_t pos = 0;
    while (pos <= fields.size()) {
        size_t semi = fields.find_first_of(";,", pos);
        if (semi == std::string_view::npos) semi = fields.size();
        std::string name = gbk::trim(fields.substr(pos, semi - pos));
        pos = semi + 1;
        if (name.empty()) continue;
        int c = d_->find(name);
        if (c < 0) throw Error("Field '" + name + "' not found");
        cols.push_back(c);
    }
    if (cols.empty() || cols.size() != values.size())
        throw Error("Locate: fields and values do not match");
    auto matches = [&](const Cell& v, const Value& want) {
        if (want.isNull() || v.isNull()) return want.isNull() && v.isNull();
        if (v.isNumber() && !want.isText()) return v.asFloat() == want.asFloat();
        // A number cell and a text are compared as numbers if the text reads as one. With
        // partialKey they go on as text instead, so "10" finds 1001 by its first two characters.
        if (v.isNumber() && want.isText()) {
            auto d = num::parse(want.text());
            if (d && !options.partialKey) return *d == v.asFloat();
        }
        std::string a = v.asString(), b = want.asString();
        if (options.caseInsensitive) {
            a = gbk::asciiLower(a);
            b = gbk::asciiLower(b);
        }
        return options.partialKey ? a.compare(0, b.size(), b) == 0 : a == b;
    };
    for (size_t i = 0; i < d_->visible.size(); ++i) {
        const Row* r = d_->visible[i];
        bool ok = true;
        for (size_t k = 0; k < cols.size() && ok; ++k) ok = matches(r->v[cols[k]], values[k]);
        if (ok) {
            d_->cur = int(i);
            d_->bof = d_->eof = false;
            notify();
            return true;
        }
    }
    return false;
}

// No row is made yet: the values live in pending until postEdit adds one. savedCur is the position
// that Cancel returns to.
void RecordSet::Append() {
    checkActive();
    ensureBrowse();
    d_->savedCur = d_->cur;
    d_->pending.assign(d_->cols.size(), Value());
    d_->changed.assign(d_->cols.size(), false);
    state_ = State::Insert;
    notify();
}

// A second call during an edit changes nothing, so values already set are kept. The whole row is
// copied into pending because fields read from there during an edit, but no column is marked as
// changed.
void RecordSet::Edit() {
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert) return;
    Row* r = d_->current();
    if (!r) throw Error("Cannot edit: the dataset has no current record");
    d_->pending.clear();
    d_->pending.reserve(d_->cols.size());
    for (size_t i = 0; i < d_->cols.size(); ++i) d_->pending.push_back(r->v[i].value());
    d_->changed.assign(d_->cols.size(), false);
    state_ = State::Edit;
}

void RecordSet::Cancel() {
    if (state_ == State::Insert) d_->cur = d_->savedCur;
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        d_->pending.clear();
        d_->changed.clear();
        notify();
    }
}

namespace detail {

// Turns a value into what the column stores, or throws an Error that names the column. An empty
// text becomes null, except that a text or untyped column with NOT NULL keeps it as an empty text.
Value convertForColumn(const Value& v, const ColumnType& type, const std::string& column,
                       bool notNull) {
    auto textOf = [&]() { return v.isText() ? gbk::trim(v.text()) : v.asString(); };
    switch (type.kind) {
        case ColumnType::Kind::Text: {
            std::string s = v.asString();
            if (s.empty()) return notNull ? Value("") : Value();
            if (s.find('\0') != std::string::npos)
                throw Error("字段“" + column + "”的内容含有 NUL 字符，不能保存", SQLITE_MISMATCH);
            if (type.maxChars > 0) {
                // The width is counted in characters, as gbk::next steps through them, and not in
                // bytes.
                int chars = 0;
                size_t pos = 0;
                while (pos < s.size()) {
                    gbk::next(s, pos);
                    ++chars;
                }
                if (chars > type.maxChars)
                    throw Error("字段“" + column + "”的内容超出其宽度（最多 " +
                                std::to_string(type.maxChars) + " 个字符）");
            }
            return Value(s);
        }
        case ColumnType::Kind::Integer:
        case ColumnType::Kind::Real: {
            if (v.isNull()) return v;
            double d;
            if (v.isNumber()) {
                d = v.asFloat();
            } else {
                std::string t = textOf();
                if (t.empty()) return Value();
                auto p = num::parse(t);
                if (!p) throw Error("字段“" + column + "”的值“" + v.text() + "”不是数字");
                d = *p;
            }
            if (!std::isfinite(d)) throw Error("字段“" + column + "”的值超出范围");
            if (type.kind == ColumnType::Kind::Real) return Value(d);
            // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The range is
            // tested on the rounded value, so with a greatest value of 255 an input of 255.4 is
            // stored as 255 while 255.5 becomes 256 and is refused.
            double r = num::roundHalfEven(d, 0);
            if (r < double(type.minValue) || r > double(type.maxValue))
                throw Error("字段“" + column + "”的值 " + num::text15(d) + " 超出范围（" +
                            std::to_string(type.minValue) + " 到 " + std::to_string(type.maxValue) +
                            "）");
            return Value(int64_t(r));
        }
        case ColumnType::Kind::Boolean: {
            if (v.isNull()) return v;
            // Any number but 0 is true, so Jet's -1 and SQLite's 1 both are.
            if (v.isNumber()) return Value(v.asFloat() != 0);
            std::string t = gbk::asciiLower(textOf());
            if (t.empty()) return Value();
            if (t == "true" || t == "yes" || t == "是" || t == "-1" || t == "1") return Value(true);
            if (t == "false" || t == "no" || t == "否" || t == "0") return Value(false);
            throw Error("字段“" + column + "”的值“" + v.text() + "”不是是/否值");
        }
        default:
            if (v.isText() && v.text().empty()) return notNull ? v : Value();
            if (v.isText() && v.text().find('\0') != std::string::npos)
                throw Error("字段“" + column + "”的内容含有 NUL 字符，不能保存", SQLITE_MISMATCH);
            if (v.type() == Value::Type::Real && !std::isfinite(v.asFloat()))
                throw Error("字段“" + column + "”的值超出范围", SQLITE_MISMATCH);
            return v;
    }
}

}  // namespace detail

void RecordSet::Post(Caller where) {
    detail::atEntry(where, {}, [&] { postEdit(); });
}

// The order is to convert, write to the database, then change the row in memory. An exception on
// the way leaves state_ and pending as they were, so the caller can correct the value or cancel.
// The view is not filtered or sorted again: an edited row keeps its place until the next
// applyView.
void RecordSet::postEdit() {
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert) return;
    Impl& d = *d_;
    bool inserting = state_ == State::Insert;
    bool anyBaseChange = false;
    for (size_t i = 0; i < d.cols.size(); ++i)
        if (d.changed[i] && d.cols[i].baseIndex >= 0) anyBaseChange = true;
    if (d.baseTable.empty() && (inserting || anyBaseChange))
        throw Error("This dataset cannot be updated: its rows come from no single table");
    std::vector<Value> values = d.pending;
    std::vector<int> writeCols;
    if (!d.baseTable.empty()) {
        detail::Conn& c = detail::acquire(db_.path());
        const detail::TableInfo& info = c.tableInfo(d.baseTable);
        // Convert and check everything first: a refused value writes nothing.
        for (size_t i = 0; i < d.cols.size(); ++i) {
            // A changed column that is not part of the base table goes into no statement; its
            // value only reaches the row in memory.
            if (!d.changed[i] || d.cols[i].baseIndex < 0) continue;
            size_t b = size_t(d.cols[i].baseIndex);
            values[i] = detail::convertForColumn(values[i], info.types[b], info.columns[b],
                                                 info.notNull[b]);
            // A column set more than once through duplicate names is written once.
            bool dup = false;
            // Of several result columns for one base column, the first changed one supplies the
            // value.
            for (int w : writeCols)
                if (d.cols[size_t(w)].baseIndex == d.cols[i].baseIndex) dup = true;
            if (!dup) writeCols.push_back(int(i));
        }
        std::string sql;
        Params params;
        if (inserting) {
            if (writeCols.empty()) {
                // SQLite accepts no empty column list, so an insert without values needs this
                // form.
                sql = "INSERT INTO " + quoteName(d.baseTable) + " DEFAULT VALUES";
            } else {
                std::string names, marks;
                for (int w : writeCols) {
                    names += (names.empty() ? "" : ", ") +
                             quoteName(info.columns[size_t(d.cols[size_t(w)].baseIndex)]);
                    marks += marks.empty() ? "?" : ", ?";
                    params.push_back(values[size_t(w)]);
                }
                sql = "INSERT INTO " + quoteName(d.baseTable) + " (" + names + ") VALUES (" +
                      marks + ")";
            }
        } else if (!writeCols.empty()) {
            if (d.idCol < 0) throw Error("This dataset cannot be updated: it has no id column");
            std::string sets;
            for (int w : writeCols) {
                sets += (sets.empty() ? "" : ", ") +
                        quoteName(info.columns[size_t(d.cols[size_t(w)].baseIndex)]) + "=?";
                params.push_back(values[size_t(w)]);
            }
            // The id comes from the stored row and not from pending, so the row is found even if
            // the edit changes its id. It is pushed last because its mark stands last in the
            // statement.
            params.push_back(d.current()->v[size_t(d.idCol)].value());
            sql = "UPDATE " + quoteName(d.baseTable) + " SET " + sets + " WHERE " +
                  quoteName(d.cols[size_t(d.idCol)].originColumn) + "=?";
        }
        if (!sql.empty()) {
            detail::Stmt st = c.prepare(sql);
            for (size_t i = 0; i < params.size(); ++i) st.bind(int(i) + 1, params[i]);
            int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE) c.fail(rc, st);
            st.release();
            if (inserting) {
                // Read the stored row back: the new id and the defaults are seen at once.
                int64_t rowid = sqlite3_last_insert_rowid(c.h);
                detail::Stmt back =
                    c.prepare("SELECT * FROM " + quoteName(d.baseTable) + " WHERE rowid=?");
                back.bind(1, Value(rowid));
                if (sqlite3_step(back) == SQLITE_ROW) {
                    for (size_t i = 0; i < d.cols.size(); ++i) {
                        // SELECT * gives the columns in table order, so baseIndex serves as the
                        // column number here. Columns from elsewhere keep their pending value.
                        int b = d.cols[i].baseIndex;
                        if (b >= 0 && b < sqlite3_column_count(back))
                            values[i] = detail::columnValue(back, b);
                    }
                }
                back.release();
            }
            if (c.txDepth == 0) c.refreshStat();
        }
    }
    if (inserting) {
        // The new row goes to the end of both lists whether or not it suits the filter and sort,
        // and the cursor moves to it. Indexes that exist are extended instead of being built
        // again.
        Row* r = &d.newRow();
        for (size_t i = 0; i < d.cols.size(); ++i) r->v[i].set(values[i], d.texts);
        d.order.push_back(r);
        d.visible.push_back(r);
        for (auto& [col, idx] : d.indexes) Impl::addKeys(idx, r, r->v[size_t(col)]);
        d.cur = int(d.visible.size()) - 1;
        d.bof = d.eof = false;
    } else {
        Row* r = d.current();
        for (size_t i = 0; i < d.cols.size(); ++i) {
            // This has to run before the cells are overwritten below, as it compares old with new.
            // The index of a changed column is dropped whole, because it lists the row under its
            // old keys; index() builds it again when needed.
            if (!r->v[i].equals(values[i])) d.indexes.erase(int(i));
        }
        for (size_t i = 0; i < d.cols.size(); ++i) r->v[i].set(values[i], d.texts);
    }
    d.pending.clear();
    d.changed.clear();
    state_ = State::Browse;
    // Listeners are told last, when the state is Browse again and they can read the set or move
    // its cursor.
    notify();
}

void RecordSet::Delete(Caller where) {
    detail::atEntry(where, {}, [&] { deleteRow(); });
}

// During an insert there is no stored row yet, so the new one is just dropped. During an edit the
// pending values are discarded and the stored row is deleted.
void RecordSet::deleteRow() {
    checkActive();
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    if (state_ == State::Edit) Cancel();
    Impl& d = *d_;
    Row* r = d.current();
    if (!r) throw Error("Cannot delete: the dataset has no current record");
    if (d.baseTable.empty() || d.idCol < 0)
        throw Error("This dataset cannot be updated: it has no id column");
    detail::Conn& c = detail::acquire(db_.path());
    detail::Stmt st = c.prepare("DELETE FROM " + quoteName(d.baseTable) + " WHERE " +
                                quoteName(d.cols[size_t(d.idCol)].originColumn) + "=?");
    const Value id = r->v[size_t(d.idCol)].value();
    st.bind(1, id.isText() ? id : Value(id.asInteger()));
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) c.fail(rc, st);
    st.release();
    if (c.txDepth == 0) c.refreshStat();
    // The row is marked and not freed, since indexes may still point to it.
    r->deleted = true;
    d.order.erase(std::find(d.order.begin(), d.order.end(), r));
    d.visible.erase(d.visible.begin() + d.cur);
    // The following row moves up into the cursor's place. Deleting the last of three rows leaves
    // cur at 2 with two rows, so it becomes 1; deleting the only row gives -1.
    if (d.cur >= int(d.visible.size())) d.cur = int(d.visible.size()) - 1;
    d.eof = d.visible.empty();
    d.bof = d.visible.empty();
    notify();
}

// ----- Field ------------------------------------------------------------------------------

const std::string& Field::FieldName() const { return rs_->d_->names[size_t(index_)]; }

// During an edit the pending values count, so a value just set reads back at once, still
// unconverted. Without a current row the result is null.
Value Field::value() const {
    rs_->checkActive();
    auto& d = *rs_->d_;
    if (rs_->state_ == RecordSet::State::Edit || rs_->state_ == RecordSet::State::Insert)
        return d.pending[size_t(index_)];
    const Cell* c = d.browsed(rs_->state_, index_);
    return c ? c->value() : Value();
}

Value ValueView::value() const {
    switch (type_) {
        case Value::Type::Integer:
            return Value(u_.integer);
        case Value::Type::Real:
            return Value(u_.real);
        case Value::Type::Text:
            return Value(text());
        default:
            return Value();
    }
}

// Answers as value() does without copying a text: the bytes lie in the pending value, in the cell
// or in the arena. Setting the field, posting or opening again can replace them, so a view must
// not be kept beyond that.
ValueView Field::view() const {
    rs_->checkActive();
    auto& d = *rs_->d_;
    if (rs_->state_ == RecordSet::State::Edit || rs_->state_ == RecordSet::State::Insert) {
        const Value& v = d.pending[size_t(index_)];
        switch (v.type()) {
            case Value::Type::Integer:
                return ValueView::ofInteger(v.asInteger());
            case Value::Type::Real:
                return ValueView::ofReal(v.asFloat());
            case Value::Type::Text:
                return ValueView::ofText(v.text());
            default:
                return ValueView();
        }
    }
    const Cell* c = d.browsed(rs_->state_, index_);
    if (!c) return ValueView();
    switch (c->tag()) {
        case Cell::Integer:
            return ValueView::ofInteger(c->integer());
        case Cell::Real:
            return ValueView::ofReal(c->real());
        case Cell::ShortText:
        case Cell::LongText:
            return ValueView::ofText(c->text());
        default:
            return ValueView();
    }
}

bool Field::IsNull() const {
    rs_->checkActive();
    if (const Cell* c = rs_->d_->browsed(rs_->state_, index_)) return c->isNull();
    return value().isNull();
}

std::string Field::AsString() const {
    rs_->checkActive();
    // A Boolean column must read True or False, so it cannot take the short way, which would print
    // the stored number.
    if (rs_->d_->cols[size_t(index_)].type.kind != ColumnType::Kind::Boolean)
        if (const Cell* c = rs_->d_->browsed(rs_->state_, index_)) return c->asString();
    const Value v = value();
    if (!v.isNull() && rs_->d_->cols[size_t(index_)].type.kind == ColumnType::Kind::Boolean)
        return v.asBoolean() ? "True" : "False";
    return v.asString();
}

double Field::AsFloat() const {
    rs_->checkActive();
    if (const Cell* c = rs_->d_->browsed(rs_->state_, index_)) {
        // Numbers are read in place; anything else goes the checked way below.
        if (c->tag() == Cell::Integer) return double(c->integer());
        if (c->tag() == Cell::Real && std::isfinite(c->real())) return c->real();
        // Null counts as 0. An infinity gets past the two returns above and is refused by
        // checkNumber if the column is numeric.
        if (c->isNull()) return 0;
    }
    const Value v = value();
    if (v.type() != Value::Type::Integer) checkNumber(v);
    return v.asFloat();
}

// An integer comes straight from the cell with no detour through double, which holds whole numbers
// exactly only up to 2 to the power of 53.
int64_t Field::AsInteger() const {
    rs_->checkActive();
    if (const Cell* c = rs_->d_->browsed(rs_->state_, index_)) {
        if (c->tag() == Cell::Integer) return c->integer();
        if (c->isNull()) return 0;
    }
    const Value v = value();
    if (v.type() != Value::Type::Integer) checkNumber(v);
    return v.asInteger();
}

// A column declared numeric holds numbers and nulls only; text stored there by another
// program or left by a damaged copy, or an infinity, is a damaged row: read as a number it
// would count as 0 (or pass an infinity on to every sum), so it is refused, named.
void Field::checkNumber(const Value& v) const {
    if (v.isNull()) return;
    const auto& col = rs_->d_->cols[size_t(index_)];
    // Only columns declared numeric are held to this; in others, a text that is no number passes
    // on to the conversion in Value.
    if (col.type.kind != ColumnType::Kind::Real && col.type.kind != ColumnType::Kind::Integer)
        return;
    // A text of blanks passes, as does one that reads as a number; a word such as abc or an
    // infinity goes on to the error.
    if (v.isText() ? gbk::trim(v.text()).empty() || num::parse(v.text()).has_value()
                   : std::isfinite(v.asFloat()))
        return;
    const auto& d = *rs_->d_;
    const RecordSet::Row* row = d.current();
    std::string where = col.originTable.empty() ? std::string("查询结果") : "表 " + col.originTable;
    if (row && d.idCol >= 0) where += " 中 ID 为 " + row->v[size_t(d.idCol)].asString() + " 的行";
    throw Error("数据已损坏：" + where + "，字段“" +
                    (col.originColumn.empty() ? col.name : col.originColumn) + "”的值“" +
                    v.asString() + "”不是数值",
                Error::DamagedValue);
}
bool Field::AsBoolean() const { return value().asBoolean(); }

// Any value is taken here; conversion and checks wait for postEdit. Setting a column to the value
// it already has still marks it as changed, so a base table column then becomes part of the
// statement.
void Field::Set(const Value& v) {
    rs_->checkActive();
    if (rs_->state_ != RecordSet::State::Edit && rs_->state_ != RecordSet::State::Insert)
        throw Error("Dataset not in edit or insert mode");
    rs_->d_->pending[size_t(index_)] = v;
    rs_->d_->changed[size_t(index_)] = true;
}

}  // namespace db
