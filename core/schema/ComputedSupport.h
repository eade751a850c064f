#pragma once
// What the computed stored queries share: a cell as SQLite holds it (Datum), texts kept
// once with their rank in the collation GBK (TextPool), SQL's order of values, and the
// reading of arguments. Internal to core/schema's computed queries.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/schema/DecimalSum.h"
#include "platform/db/TableFunction.h"

namespace schema::computed {

// Texts of one computation, each kept once. Ranks order them as ORDER BY does (the
// collation GBK: GBK bytes, ASCII letters without case); texts equal under it share a rank.
class TextPool {
public:
    uint32_t intern(std::string_view text);
    const std::string& text(uint32_t id) const { return texts_[id]; }
    // Ranks of every text interned so far; call again after interning more.
    void rank();
    uint32_t rankOf(uint32_t id) const { return ranks_[id]; }
    // The order of two texts: by rank where both have one, else by the collation itself.
    int compare(uint32_t a, uint32_t b) const {
        if (a < ranks_.size() && b < ranks_.size())
            return (ranks_[a] > ranks_[b]) - (ranks_[a] < ranks_[b]);
        return compareUnranked(a, b);
    }
    size_t size() const { return texts_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    int compareUnranked(uint32_t a, uint32_t b) const;

    std::vector<std::string> texts_;
    std::vector<uint32_t> ranks_;
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids_;
    std::string_view last_;
    uint32_t lastId_ = 0;
};

// One cell: null, integer, real, or a text of the computation's pool.
class Datum {
public:
    enum class Kind : uint8_t { Null, Integer, Real, Text };

    Datum() { u_.i = 0; }
    static Datum integer(int64_t v) {
        Datum d;
        d.kind_ = Kind::Integer;
        d.u_.i = v;
        return d;
    }
    static Datum real(double v) {
        Datum d;
        d.kind_ = Kind::Real;
        d.u_.r = v;
        return d;
    }
    static Datum text(uint32_t id) {
        Datum d;
        d.kind_ = Kind::Text;
        d.u_.t = id;
        return d;
    }
    // A sum or a rounded figure: real, or null when it saw no term (NaN).
    static Datum realOrNull(double v) { return std::isnan(v) ? Datum() : real(v); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Real; }
    double number() const { return kind_ == Kind::Integer ? double(u_.i) : u_.r; }
    int64_t integerValue() const { return u_.i; }
    uint32_t textId() const { return u_.t; }
    // SQL's "x = 0" as a CASE takes it: a number equal to zero.
    bool isZero() const { return isNumber() && number() == 0; }

    void put(db::Cell& out, const TextPool& pool) const;

private:
    union {
        int64_t i;
        double r;
        uint32_t t;
    } u_;
    Kind kind_ = Kind::Null;
};

constexpr double Null = std::numeric_limits<double>::quiet_NaN();

// A column of the current row of a reading statement; texts go to the pool.
Datum read(const db::Statement::Field& field, TextPool& pool);
inline Datum read(const db::Statement& st, int column, TextPool& pool) {
    return read(st.field(column), pool);
}
// A numeric column as a sum term: NaN for null.
inline double term(const db::Statement::Field& field) {
    return field.isNull() ? std::numeric_limits<double>::quiet_NaN() : field.real();
}
inline double term(const db::Statement& st, int column) { return term(st.field(column)); }

// SQL's order of two values: null first, numbers by value, then text by rank.
int compare(const Datum& a, const Datum& b, const TextPool& pool);
// The same order, with the common cases (two integers, two texts) inline.
inline int compareFast(const Datum& a, const Datum& b, const TextPool& pool) {
    if (a.kind() == b.kind()) {
        if (a.kind() == Datum::Kind::Integer)
            return (a.integerValue() > b.integerValue()) - (a.integerValue() < b.integerValue());
        if (a.kind() == Datum::Kind::Text) return pool.compare(a.textId(), b.textId());
        if (a.kind() == Datum::Kind::Null) return 0;
    }
    return compare(a, b, pool);
}
// SQL's GROUP BY equality: null equals null.
inline bool sameGroup(const Datum& a, const Datum& b, const TextPool& pool) {
    return compare(a, b, pool) == 0;
}

// A sum's rounded figure, NaN (null) when it saw no term.
inline double roundedOrNull(const DecimalSum& s, int decimals) {
    return s.isNull() ? Null : s.rounded(decimals);
}
inline double valueOrNull(const DecimalSum& s) { return s.isNull() ? Null : s.value(); }

// An integer argument (a year, a month) as the statement compares it with an integer
// column: nullopt when it can equal none (null, text that is no number).
std::optional<double> numberArgument(const db::Value& v);

// Puts a real that may be null (NaN).
inline void putReal(db::Cell& out, double v) {
    if (std::isnan(v))
        out.null();
    else
        out.real(v);
}

// The four amounts and quantities of a line or an opening row, summed side by side.
struct Sums4 {
    DecimalSum v[4];
    void add(const Sums4& o) {
        for (int i = 0; i < 4; ++i) v[i].add(o.v[i]);
    }
};

// Rows computed into a vector, cells given by a function of the row.
template <class Row, class CellFn>
class VectorRows : public db::ComputedRows {
public:
    VectorRows(std::vector<Row> rows, CellFn cell)
        : rows_(std::move(rows)), cell_(std::move(cell)) {}
    size_t size() const override { return rows_.size(); }
    void cell(size_t row, int column, db::Cell& out) const override {
        cell_(rows_[row], column, out);
    }

private:
    std::vector<Row> rows_;
    CellFn cell_;
};

// The account chart's columns a computation joins on a code (kjkmGL.dm, compared with the
// collation GBK).
struct Account {
    Datum lb, fx, sx, hb, jc;
};

// The chart's accounts a computation reads, found by their code as the collation GBK
// compares it (ASCII letters without case).
class Chart {
public:
    // Reads the kjkmGL rows of Condition (a where-clause on dm, bound from Binds).
    void load(db::Reader& reader, const std::string& condition, const db::Params& binds,
              TextPool& pool);
    // The account of Code, or -1.
    int32_t find(std::string_view code) const;
    const Account& at(int32_t i) const { return accounts_[size_t(i)]; }
    size_t size() const { return accounts_.size(); }
    uint32_t code(int32_t i) const { return codes_[size_t(i)]; }

private:
    std::vector<uint32_t> codes_;
    std::vector<Account> accounts_;
    std::unordered_map<std::string, int32_t> byFolded_;
};

}  // namespace schema::computed
