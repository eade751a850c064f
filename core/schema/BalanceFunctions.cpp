// Month-end balances per account and auxiliary subject (JDY_YM_Kmfz5), next year's
// opening rows (NC6) and the voucher numbers of each month (Pzh_YMPzhSum).
//
// Balances and openings are a merge of two streams in (code, subject) order: the year's
// voucher lines summed per pair, and the year's opening rows per pair. The lines' sums are
// read from the month sums the database keeps (MonthSums.h): one row per pair for the
// month asked (its month's and its cumulative sums), December's and the rows after it for
// next year's opening; the opening rows from yeGL, a few rows a year. Where the database
// keeps no sums, or the month is none of 1 to 12, the lines are summed in one walk of the
// covering index pzGL_year_kjdm_fzdm1 (its order is the grouping, so nothing
// is sorted and the table is never visited). A pair with lines gives one row per opening
// row of the pair, or one without; a pair with opening rows only gives one row per
// opening row, as the chain's left joins do.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/schema/ComputedFunctions.h"
#include "core/schema/ComputedSupport.h"
#include "core/schema/MonthSums.h"
#include "platform/text/Gbk.h"

namespace schema::computed {

namespace {

// The chart's accounts in code order, met by a walk whose codes only grow.
class ChartWalk {
public:
    ChartWalk(db::Reader& reader, const std::string& condition, const db::Params& binds,
              TextPool& pool) {
        db::Statement st = reader.prepare("SELECT dm, lb, fx, sx, hb, jc FROM kjkmGL" + condition +
                                          " ORDER BY dm");
        for (size_t i = 0; i < binds.size(); ++i) st.bind(int(i + 1), binds[i]);
        while (st.step()) {
            codes_.push_back(std::string(st.text(0)));
            accounts_.push_back({read(st, 1, pool), read(st, 2, pool), read(st, 3, pool),
                                 read(st, 4, pool), read(st, 5, pool)});
        }
    }
    // The account of Code, or -1; codes asked in the collation's order.
    int32_t find(std::string_view code) {
        if (code == last_) return lastFound_;
        while (at_ < codes_.size() && gbk::compareNoCase(codes_[at_], code) < 0) ++at_;
        last_.assign(code);
        lastFound_ =
            at_ < codes_.size() && gbk::compareNoCase(codes_[at_], code) == 0 ? int32_t(at_) : -1;
        return lastFound_;
    }
    const Account& at(int32_t i) const { return accounts_[size_t(i)]; }
    // SQL's "CASE WHEN kjfx = 0 THEN <debit> ELSE <credit> END": an account missing from
    // the chart (Null direction) takes the credit branch.
    bool debitSide(int32_t i) const { return i >= 0 && accounts_[size_t(i)].fx.isZero(); }

private:
    std::vector<std::string> codes_;
    std::vector<Account> accounts_;
    size_t at_ = 0;
    std::string last_ = std::string(1, '\0');
    int32_t lastFound_ = -1;
};

// A pair's key as it is read, the code's text kept for the next row to compare.
struct PairReader {
    std::string lastCode;
    uint32_t code = 0;
    Datum subject;
    bool started = false;
    bool codeChanged = false;

    // True when the row's code and subject begin a new pair.
    bool next(const db::Statement::Field& codeField, const db::Statement::Field& subjectField,
              TextPool& pool) {
        const std::string_view c = codeField.text();
        const Datum s = read(subjectField, pool);
        if (!begins(c, s)) return false;
        code = pool.intern(c);
        return true;
    }
    // The same for a row whose code the pool holds.
    bool next(uint32_t codeId, const Datum& s, const TextPool& pool) {
        if (!begins(pool.text(codeId), s)) return false;
        code = codeId;
        return true;
    }

private:
    bool begins(std::string_view c, const Datum& s) {
        codeChanged = !started || c != lastCode;
        bool same = started && (!codeChanged || gbk::equalNoCase(c, lastCode));
        same = same && s.kind() == subject.kind() &&
               (s.isNull() || (s.kind() == Datum::Kind::Text ? s.textId() == subject.textId()
                                                             : s.number() == subject.number()));
        if (codeChanged) lastCode.assign(c);
        if (same) return false;
        // A pair is named by its own first row, also when the row before (of another
        // pair) spelled the code the same way and its pair was named otherwise.
        subject = s;
        started = true;
        return true;
    }
};

// The end of a code range: a text bound is checked as each code begins, which the
// statement would otherwise do on every line with the collation GBK.
struct RangeEnd {
    explicit RangeEnd(const db::Value& to) : to_(to) {}
    // The statement's own bound when the end is no text.
    std::string sql(const char* column, int parameter) const {
        return to_.isText() ? std::string()
                            : std::string(" AND ") + column + " <= ?" + std::to_string(parameter);
    }
    bool beyond(std::string_view code) const {
        return to_.isText() && gbk::compareNoCase(code, to_.text()) > 0;
    }

private:
    const db::Value& to_;
};

// The order of the pairs: code in the collation GBK (by the pool's ranks once it has ranked
// its texts), then subject (Null first).
int comparePairs(uint32_t codeA, const Datum& subjectA, uint32_t codeB, const Datum& subjectB,
                 const TextPool& pool) {
    if (const int c = pool.compare(codeA, codeB)) return c;
    return compare(subjectA, subjectB, pool);
}

// Lines of one pair: their four amounts and quantities (jfSL, jfJE, dfSL, dfJE) summed
// for the month asked and up to it (the whole year for next year's opening).
struct LinePair {
    uint32_t code = 0;
    Datum subject;
    Sums4 month, upTo;
};

struct OpeningRow {
    uint32_t code;
    Datum ncSL, ncJE, SL, JE;
};

// Opening rows of one pair: their pre-start totals up to the month asked, summed.
struct OpeningPair {
    uint32_t code;
    Datum subject;
    size_t first, count;  // rows in the opening row list
    Sums4 upTo;
};

struct Openings {
    std::vector<OpeningRow> rows;
    std::vector<OpeningPair> pairs;
};

// The where-clause terms of a key the statement hands over, and their values.
struct KeyFilter {
    std::string sql;
    db::Params binds;
    void add(const std::optional<db::Value>& key, const std::string& term) {
        if (!key) return;
        sql += " AND " + term + " = ?" + std::to_string(5 + binds.size());
        binds.push_back(*key);
    }
    void bind(db::Statement& st) const {
        for (size_t i = 0; i < binds.size(); ++i) st.bind(int(5 + i), binds[i]);
    }
};

// Opening rows of a statement reading (kjdm, fzdm1, month, ncSL, ncJE, SL, JE, jfslLJ,
// jfjeLJ, dfslLJ, dfjeLJ, ID) in the order of the index yeGL_month_sums (codes byte by
// byte, subject, ID: no sort in the statement), taken in (kjdm, fzdm1, ID) order as the
// collation GBK orders codes: the order usual codes come in already, so a check here costs
// less than a sort by the collation in the statement. The pre-start totals of rows whose
// month is not after Month are summed per pair.
Openings readOpenings(db::Statement& st, const std::optional<double>& month, TextPool& pool) {
    struct Row {
        OpeningRow values;
        Datum subject;
        double month;  // NaN for Null
        double terms[4];
        int64_t id;
    };
    std::vector<Row> rows;
    while (st.step()) {
        Row& r = rows.emplace_back();
        r.values = {pool.intern(st.text(0)), read(st, 3, pool), read(st, 4, pool),
                    read(st, 5, pool), read(st, 6, pool)};
        r.subject = read(st, 1, pool);
        r.month = term(st, 2);
        for (int i = 0; i < 4; ++i) r.terms[i] = term(st, 7 + i);
        r.id = st.integer(11);
    }
    // Codes equal under the collation and equal subjects keep the order of their IDs.
    pool.rank();
    auto less = [&pool](const Row& a, const Row& b) {
        if (const int c = pool.compare(a.values.code, b.values.code)) return c < 0;
        if (const int c = compare(a.subject, b.subject, pool)) return c < 0;
        return a.id < b.id;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), less)) std::sort(rows.begin(), rows.end(), less);
    Openings o;
    o.rows.reserve(rows.size());
    PairReader pair;
    for (const Row& r : rows) {
        if (pair.next(r.values.code, r.subject, pool))
            o.pairs.push_back({pair.code, pair.subject, o.rows.size(), 0, {}});
        OpeningPair& p = o.pairs.back();
        ++p.count;
        o.rows.push_back(r.values);
        if (!(month && !std::isnan(r.month) && r.month <= *month)) continue;
        for (int i = 0; i < 4; ++i)
            if (!std::isnan(r.terms[i])) p.upTo.v[i].add(r.terms[i]);
    }
    return o;
}

// The pairs of the lines of Statement, which reads them in (kjdm, fzdm1) order, its first
// two columns the pair: AddLine adds a row to its pair's sums; End stops the walk at the
// first code beyond it.
template <class AddLine>
std::vector<LinePair> pairsOfLines(db::Statement& st, TextPool& pool, const RangeEnd* end,
                                   AddLine addLine) {
    std::vector<LinePair> pairs;
    PairReader pair;
    while (st.step()) {
        if (pair.next(st.field(0), st.field(1), pool)) {
            if (pair.codeChanged && end && end->beyond(pair.lastCode)) break;
            pairs.push_back(LinePair{pair.code, pair.subject, {}, {}});
        }
        addLine(st, pairs.back());
    }
    return pairs;
}

// Merges the pairs of the lines, as they come, with the opening pairs, both in (code,
// subject) order: Emit(lines or null, opening pair or null) once per pair, in order.
template <class Emit>
class PairMerge {
public:
    PairMerge(const Openings& openings, const TextPool& pool, Emit& emit)
        : openings_(openings), pool_(pool), emit_(emit) {}
    void line(const LinePair& l) {
        // The opening pairs before the line pair, then the line pair with its own or alone.
        while (at_ < openings_.pairs.size()) {
            const OpeningPair& o = openings_.pairs[at_];
            const int c = comparePairs(o.code, o.subject, l.code, l.subject, pool_);
            if (c > 0) break;
            ++at_;
            if (c == 0) return emit_(&l, &o);
            emit_(nullptr, &o);
        }
        emit_(&l, nullptr);
    }
    void finish() {
        for (; at_ < openings_.pairs.size(); ++at_) emit_(nullptr, &openings_.pairs[at_]);
    }

private:
    const Openings& openings_;
    const TextPool& pool_;
    Emit& emit_;
    size_t at_ = 0;
};

// ----- The month sums ------------------------------------------------------------------------

// Whether the database keeps the month sums (MonthSums.h): the table, every trigger and
// the layout this program reads.
bool monthSumsKept(db::Reader& reader) {
    std::string names = "'" + std::string(MonthSumsTable) + "', '" + MonthSumsLayoutTable + "'";
    for (const std::string& t : MonthSumsTriggers()) names += ", '" + t + "'";
    db::Statement st = reader.prepare(
        "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'trigger') AND name IN (" +
        names + ")");
    if (!st.step() || st.integer(0) != int64_t(MonthSumsTriggers().size() + 2)) return false;
    db::Statement layout =
        reader.prepare("SELECT max(version) FROM " + std::string(MonthSumsLayoutTable));
    return layout.step() && !layout.field(0).isNull() && layout.integer(0) == MonthSumsLayout;
}

// A month the month sums have a row for: a whole number from 1 to 12.
std::optional<int> monthOfSums(const std::optional<double>& month) {
    if (!month || *month < 1 || *month > 12 || *month != std::floor(*month)) return std::nullopt;
    return int(*month);
}

// The bounds of a code range the key of the month sums can be narrowed to. Codes compare
// by the collation GBK (ASCII letters without case) and the key byte by byte; for bounds
// of ASCII letters and digits only, every code within the range under the collation lies
// between the bound's upper-case form and its lower-case form byte by byte (upper-case
// letters sort before lower-case ones, digits before both, and every other character
// keeps its place towards them). Other bounds narrow nothing.
std::optional<std::string> byteBound(const std::string& bound, bool lowerBound) {
    std::string b = bound;
    for (char& c : b) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 || !std::isalnum(u)) return std::nullopt;
        c = char(lowerBound ? std::toupper(u) : std::tolower(u));
    }
    return b;
}

struct CodeRange {
    db::Value from, to;
};

// The line pairs of a year from its month sums, within Range (every code when none) and the
// keys the statement gives: Months are the rows read and added up (the month of the
// balances, or December and the row after it for the whole year), their month's own sums
// too where asked. Pairs come in (code, subject) order as the collation GBK orders codes;
// codes that differ only in case are one pair, named by the code of its first line as the
// walk of the lines meets it (among the lines up to LastMonth, or all of the year's). Only
// pairs with lines up to the month are given, to OnPair as they are made (Expect is told
// how many at most first): the opening rows are read from yeGL, a few
// rows a year however many lines there are (the opening columns of the sums would cost a
// second pass over every row of the month to find the few that have any).
void pairsOfSums(db::Reader& reader, const db::Value& year, const std::vector<int>& months,
                 bool withMonthSums, const std::optional<CodeRange>& range,
                 const db::TableFunction::Keys& keys, const std::optional<int>& lastMonth,
                 TextPool& pool, const std::function<void(size_t)>& expect,
                 const std::function<void(const LinePair&)>& onPair) {
    // The rows read, then merged into the pairs. A row holds its sums as whole millionths;
    // the few whose sums also have a remainder (or millionths past 64 bits) keep them whole
    // apart. Rows are copied as the vector grows, and every byte of them costs at 100,000
    // rows.
    struct SumsRow {
        uint32_t code = 0;
        int32_t whole = -1;  // in wholeSums: the sums with their remainders
        Datum subject;
        int64_t units[8];     // jfSL, jfJE, dfSL, dfJE up to the month, then of the month
        uint8_t present = 0;  // bit i: units[i] is a sum of terms (not Null)
        bool restAfterDecember = false;
    };
    struct WholeSums {
        Sums4 upTo, month;
    };
    std::vector<SumsRow> rows;
    std::vector<WholeSums> wholeSums;
    // A bound compares as text, as the statement's comparison with the text column takes
    // it; a Null bound takes in no code.
    if (range && (range->from.isNull() || range->to.isNull())) return;
    // The year as the integer column of the lines takes it: text that is a number counts as
    // that number (the key of the sums has no type to convert it), other text as no year.
    db::Value yearKey = year;
    if (year.isText()) {
        const std::optional<double> y = numberArgument(year);
        if (!y) return;
        yearKey = db::Value(*y);
    }
    const std::optional<std::string> fromText =
        range ? std::optional(range->from.asString()) : std::nullopt;
    const std::optional<std::string> toText =
        range ? std::optional(range->to.asString()) : std::nullopt;
    // The month's rows with lines in key order: the key, the count of remainders and the
    // whole millionths of every row, so most rows decode only the front of their record;
    // then the remainders of the few rows that have any, each by its key. Every column read
    // costs at 100,000 rows: the subject comes as one (Null where the kind says so).
    const char* const figures[] = {"jfSL", "jfJE", "dfSL", "dfJE"};
    std::string common = "SELECT kjdm, CASE WHEN fzKind THEN fzdm1 END, rests";
    for (const char* f : figures) common += std::string(", ") + f + "_cu";
    if (withMonthSums)
        for (const char* f : figures) common += std::string(", ") + f + "_u";
    std::string rare = "SELECT kjdm";
    for (const char* f : figures) {
        rare += std::string(", ") + f + "_cr";
        // The remainders of the year's lines after December or without a month, for a walk.
        rare += std::string(", ") + f + (withMonthSums ? "_r" : "_crn");
    }
    std::string where = " FROM pzMonthSums WHERE year = ?1 AND month = ?2";
    // Narrowed by the range and the keys the statement gives, where the byte order allows.
    // A key that is no text narrows nothing (the statement still checks every row).
    const std::optional<db::Value> codeKey =
        !keys.empty() && keys[0] && keys[0]->isText() ? keys[0] : std::nullopt;
    const std::optional<std::string> low = codeKey    ? byteBound(codeKey->text(), true)
                                           : fromText ? byteBound(*fromText, true)
                                                      : std::nullopt;
    const std::optional<std::string> high = codeKey  ? byteBound(codeKey->text(), false)
                                            : toText ? byteBound(*toText, false)
                                                     : std::nullopt;
    if (low) where += " AND kjdm >= ?3";
    if (high) where += " AND kjdm <= ?4";
    const bool subjectKey = keys.size() > 1 && keys[1] && keys[1]->isNumber();
    if (subjectKey) where += " AND fzKind = 1 AND fzdm1 = ?5";
    // A row of opening rows only gives no line pair.
    db::Statement st =
        reader.prepare(common + where + " AND lines > 0 ORDER BY year, month, kjdm, fzKind, fzdm1");
    std::optional<db::Statement> rareSt;
    auto bind = [&](db::Statement& s, int month) {
        s.bind(1, yearKey);
        s.bind(2, db::Value(month));
        if (low) s.bind(3, db::Value(*low));
        if (high) s.bind(4, db::Value(*high));
        if (subjectKey) s.bind(5, *keys[1]);
    };
    const int figureCount = withMonthSums ? 8 : 4;
    // Room for a whole chart's rows: the vector is not copied as it grows, and what is not
    // used costs nothing.
    if (!low && !high && !subjectKey) rows.reserve(size_t(1) << 16);
    for (int month : months) {
        bind(st, month);
        while (st.step()) {
            SumsRow& e = rows.emplace_back();
            e.code = pool.intern(st.text(0));
            e.subject = read(st, 1, pool);
            const bool rests = st.integer(2) > 0;
            bool whole = rests;
            for (int i = 0; i < figureCount; ++i) {
                const db::Statement::Field u = st.field(3 + i);
                switch (u.type()) {
                    case db::Value::Type::Null:
                        e.units[i] = 0;
                        break;
                    case db::Value::Type::Integer:
                        e.units[i] = u.integer();
                        e.present |= uint8_t(1u << i);
                        break;
                    default:
                        e.units[i] = 0;
                        e.present |= uint8_t(1u << i);
                        whole = true;
                }
            }
            if (!whole) continue;
            // The sums with their remainders; millionths that outgrew 64 bits are a real in
            // SQLite and join the remainder.
            e.whole = int32_t(wholeSums.size());
            WholeSums& w = wholeSums.emplace_back();
            if (rests) {
                if (!rareSt)
                    rareSt.emplace(
                        reader.prepare(rare + " FROM pzMonthSums WHERE year = ?1 AND month = ?2 "
                                              "AND kjdm = ?3 AND fzKind = ?4 AND fzdm1 = ?5"));
                rareSt->bind(1, yearKey);
                rareSt->bind(2, db::Value(month));
                rareSt->bind(3, db::Value(std::string(st.text(0))));
                // The key of a Null subject is kind 0 and 0.
                rareSt->bind(4, db::Value(e.subject.isNull() ? 0 : 1));
                rareSt->bind(5, e.subject.isNull() ? db::Value(0) : st.value(1));
                if (!rareSt->step()) throw db::Error("The month sums changed while they were read");
            }
            for (int i = 0; i < figureCount; ++i) {
                if (!(e.present & (1u << i))) continue;
                // The remainders come as (cumulative, month's or after December's) per figure.
                const double rest = rests ? rareSt->real(i < 4 ? 1 + 2 * i : 2 + 2 * (i - 4)) : 0.0;
                const db::Statement::Field u = st.field(3 + i);
                (i < 4 ? w.upTo.v[i] : w.month.v[i - 4]) =
                    u.type() == db::Value::Type::Integer
                        ? DecimalSum::fromParts(u.integer(), rest)
                        : DecimalSum::fromParts(0, rest + u.real() / DecimalSum::Scale);
            }
            if (!withMonthSums && month == 13 && rests)
                for (int i = 0; i < 4; ++i)
                    if (rareSt->integer(2 + 2 * i) > 0) e.restAfterDecember = true;
        }
    }
    // Codes within the range (and equal to the key) under the collation, each asked once.
    std::vector<int8_t> inRange(pool.size(), -1);
    auto wanted = [&](uint32_t code) {
        if (code >= inRange.size()) inRange.resize(pool.size(), -1);
        if (inRange[code] < 0) {
            const std::string& c = pool.text(code);
            bool in = !range || (gbk::compareNoCase(c, *fromText) >= 0 &&
                                 gbk::compareNoCase(c, *toText) <= 0);
            if (codeKey) in = in && gbk::equalNoCase(c, codeKey->text());
            inRange[code] = in;
        }
        return inRange[code] == 1;
    };
    if (range || codeKey) std::erase_if(rows, [&](const SumsRow& e) { return !wanted(e.code); });
    pool.rank();
    // Codes of digits and letters of one case, the usual codes, come in order already; the
    // rows of the year's lines after December come after December's.
    auto less = [&pool](const SumsRow& a, const SumsRow& b) {
        if (pool.rankOf(a.code) != pool.rankOf(b.code))
            return pool.rankOf(a.code) < pool.rankOf(b.code);
        return compareFast(a.subject, b.subject, pool) < 0;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);

    auto sumsOf = [&wholeSums](const SumsRow& r, Sums4& upTo, Sums4& month) {
        if (r.whole >= 0) {
            upTo.add(wholeSums[size_t(r.whole)].upTo);
            month.add(wholeSums[size_t(r.whole)].month);
            return;
        }
        for (int i = 0; i < 4; ++i) {
            if (r.present & (1u << i)) upTo.v[i].add(DecimalSum::fromParts(r.units[i], 0));
            if (r.present & (1u << (4 + i)))
                month.v[i].add(DecimalSum::fromParts(r.units[4 + i], 0));
        }
    };
    std::optional<db::Statement> firstLine, pairLines;
    expect(rows.size());
    for (size_t b = 0; b < rows.size();) {
        size_t e = b + 1;
        while (e < rows.size() && !less(rows[b], rows[e])) ++e;
        LinePair p;
        p.code = rows[b].code;
        p.subject = rows[b].subject;
        bool oneCode = true;
        bool walk = false;
        for (size_t k = b; k < e; ++k) {
            oneCode = oneCode && rows[k].code == rows[b].code;
            sumsOf(rows[k], p.upTo, p.month);
            walk = walk || rows[k].restAfterDecember;
        }
        const db::Value subject = p.subject.isNull() ? db::Value()
                                  : p.subject.kind() == Datum::Kind::Integer
                                      ? db::Value(p.subject.integerValue())
                                      : db::Value(p.subject.number());
        if (!oneCode) {
            // Codes that differ in case: the pair is named as its first line names it.
            // The lines in the order of the covering index pzGL_year_kjdm_fzdm1, as walked.
            if (!firstLine)
                firstLine.emplace(reader.prepare(
                    std::string("SELECT kjdm FROM pzGL WHERE year = ?1 AND kjdm = ?2 AND "
                                "fzdm1 IS ?3") +
                    (lastMonth ? " AND month <= ?4" : "") +
                    " ORDER BY kjdm, fzdm1, month, jfSL, jfJE, dfSL, dfJE, ID LIMIT 1"));
            firstLine->bind(1, year);
            firstLine->bind(2, db::Value(pool.text(p.code)));
            firstLine->bind(3, subject);
            if (lastMonth) firstLine->bind(4, db::Value(*lastMonth));
            if (firstLine->step()) p.code = pool.intern(firstLine->text(0));
        }
        if (walk) {
            // December's remainder and that of the lines after it, added one to the other,
            // part from the walk's (which meets the lines without a month first) where a
            // term is large: such a pair's sums are added up from its lines as walked.
            if (!pairLines)
                pairLines.emplace(reader.prepare(
                    "SELECT jfSL, jfJE, dfSL, dfJE FROM pzGL WHERE year = ?1 AND kjdm = ?2 AND "
                    "fzdm1 IS ?3 ORDER BY kjdm, fzdm1, month, jfSL, jfJE, dfSL, dfJE, ID"));
            pairLines->bind(1, year);
            pairLines->bind(2, db::Value(pool.text(p.code)));
            pairLines->bind(3, subject);
            p.upTo = Sums4();
            while (pairLines->step())
                for (int i = 0; i < 4; ++i) {
                    const double v = term(*pairLines, i);
                    if (!std::isnan(v)) p.upTo.v[i].add(v);
                }
        }
        onPair(p);
        b = e;
    }
}

// ----- JDY_YM_Kmfz5 ------------------------------------------------------------------------

struct BalanceRow {
    uint32_t code;
    int32_t account;  // -1: missing from the chart
    int32_t opening;  // -1: none
    Datum subject;
    double figures[8];  // jfslYJ, jfjeYJ, dfslYJ, dfjeYJ, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ
    double slYE, jeYE;
};

const int kDecimals[4] = {4, 2, 4, 2};  // quantities, amounts

std::unique_ptr<db::ComputedRows> monthBalances(db::Reader& reader, const db::Params& args,
                                                const db::TableFunction::Keys& keys) {
    const db::Value &from = args[0], &to = args[1], &year = args[2], &monthArg = args[3];
    const std::optional<double> month = numberArgument(monthArg);
    KeyFilter pairKeys;
    pairKeys.add(keys[0], "kjdm");
    pairKeys.add(keys[1], "fzdm1");
    auto pool = std::make_shared<TextPool>();

    // The opening rows from yeGL, where the month sums do not hold them.
    auto readOpeningRows = [&] {
        db::Statement st = reader.prepare(
            "SELECT kjdm, fzdm1, month, ncSL, ncJE, SL, JE, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ, ID "
            "FROM yeGL WHERE year = ?1 AND kjdm >= ?2 AND kjdm <= ?3" +
            pairKeys.sql + " ORDER BY kjdm COLLATE BINARY, fzdm1, ID");
        st.bind(1, year);
        st.bind(2, from);
        st.bind(3, to);
        pairKeys.bind(st);
        return readOpenings(st, month, *pool);
    };
    db::Params chartBinds = {from, to};
    if (keys[0]) chartBinds.push_back(*keys[0]);
    ChartWalk chart(reader,
                    " WHERE dm >= ?1 AND dm <= ?2" + std::string(keys[0] ? " AND dm = ?3" : ""),
                    chartBinds, *pool);

    Openings openings;
    std::vector<BalanceRow> rows;
    auto emit = [&](const LinePair* l, const OpeningPair* o) {
        const uint32_t code = l ? l->code : o->code;
        const int32_t account = chart.find(pool->text(code));
        const bool debit = chart.debitSide(account);
        const size_t first = o ? o->first : 0, count = o ? o->count : 1;
        for (size_t k = first; k < first + count; ++k) {
            BalanceRow r;
            r.code = l ? l->code : openings.rows[k].code;
            r.account = account;
            r.opening = o ? int32_t(k) : -1;
            r.subject = l ? l->subject : o->subject;
            for (int i = 0; i < 4; ++i) {
                r.figures[i] = l ? roundedOrNull(l->month.v[i], kDecimals[i]) : Null;
                DecimalSum upTo;
                if (l) upTo.add(l->upTo.v[i]);
                if (o) upTo.add(o->upTo.v[i]);
                r.figures[4 + i] = roundedOrNull(upTo, kDecimals[i]);
            }
            // The balance starts from the year-start figure and adds the whole cumulative
            // movement as rounded; Null terms count 0.
            for (int q = 0; q < 2; ++q) {
                DecimalSum balance;
                if (o) {
                    const Datum& start = q == 0 ? openings.rows[k].ncSL : openings.rows[k].ncJE;
                    if (start.isNumber()) balance.add(start.number());
                }
                const double in = r.figures[4 + q], out = r.figures[6 + q];
                if (!std::isnan(in)) balance.add(debit ? in : -in);
                if (!std::isnan(out)) balance.add(debit ? -out : out);
                (q == 0 ? r.slYE : r.jeYE) = balance.rounded(kDecimals[q]);
            }
            rows.push_back(r);
        }
    };
    openings = readOpeningRows();
    PairMerge merge(openings, *pool, emit);
    if (const std::optional<int> m = monthOfSums(month); m && monthSumsKept(reader)) {
        pairsOfSums(
            reader, year, {*m}, true, CodeRange{from, to}, keys, m, *pool,
            [&](size_t n) { rows.reserve(n + openings.rows.size()); },
            [&](const LinePair& l) { merge.line(l); });
    } else {
        const RangeEnd end(to);
        db::Statement st = reader.prepare(
            "SELECT kjdm, fzdm1, month, jfSL, jfJE, dfSL, dfJE FROM pzGL "
            "WHERE year = ?1 AND kjdm >= ?2" +
            end.sql("kjdm", 3) + " AND month <= ?4" + pairKeys.sql + " ORDER BY kjdm, fzdm1");
        st.bind(1, year);
        st.bind(2, from);
        st.bind(3, to);
        st.bind(4, monthArg);
        pairKeys.bind(st);
        const std::vector<LinePair> pairs =
            pairsOfLines(st, *pool, &end, [&month](const db::Statement& line, LinePair& pair) {
                const db::Statement::Field m = line.field(2);
                const bool inMonth = month && !m.isNull() && m.real() == *month;
                for (int i = 0; i < 4; ++i) {
                    const double v = term(line, 3 + i);
                    if (std::isnan(v)) continue;
                    pair.upTo.v[i].add(v);
                    if (inMonth) pair.month.v[i].add(v);
                }
            });
        rows.reserve(pairs.size() + openings.rows.size());
        for (const LinePair& l : pairs) merge.line(l);
    }
    merge.finish();

    auto cell = [pool, openings = std::move(openings.rows), chart = std::move(chart), year,
                 monthArg](const BalanceRow& r, int column, db::Cell& out) {
        const OpeningRow* o = r.opening >= 0 ? &openings[size_t(r.opening)] : nullptr;
        const Account* a = r.account >= 0 ? &chart.at(r.account) : nullptr;
        switch (column) {
            case 0:
                return out.value(year);
            case 1:
                return out.value(monthArg);
            case 2:
                return out.text(pool->text(r.code));
            case 3:
                return r.subject.put(out, *pool);
            case 4:
            case 5:
            case 6:
            case 7: {
                if (!o) return out.null();
                const Datum* d[] = {&o->ncSL, &o->ncJE, &o->SL, &o->JE};
                return d[column - 4]->put(out, *pool);
            }
            case 16:
            case 17:
            case 18:
            case 19: {
                if (!a) return out.null();
                const Datum* d[] = {&a->lb, &a->fx, &a->sx, &a->hb};
                return d[column - 16]->put(out, *pool);
            }
            case 20:
                return out.real(r.slYE);
            case 21:
                return out.real(r.jeYE);
            default:
                return putReal(out, r.figures[column - 8]);
        }
    };
    return std::make_unique<VectorRows<BalanceRow, decltype(cell)>>(std::move(rows),
                                                                    std::move(cell));
}

// ----- NC6 ---------------------------------------------------------------------------------

struct OpeningNextRow {
    uint32_t code;
    int32_t account;
    Datum subject;
    Datum SL, JE;  // integer 0 when both terms are 0 or Null, else the real sum
    Datum fzsx;
};

// "(CASE WHEN a <> 0 THEN a ELSE 0 END) + (CASE WHEN b <> 0 THEN b ELSE 0 END)".
Datum sumOfNonZero(const Datum& a, const DecimalSum& b) {
    DecimalSum s;
    const bool aCounts = a.isNumber() && a.number() != 0;
    const bool bCounts = !b.isNull() && b.value() != 0;
    if (!aCounts && !bCounts) return Datum::integer(0);
    if (aCounts) s.add(a.number());
    if (bCounts) s.add(b);
    return Datum::real(s.value());
}

std::unique_ptr<db::ComputedRows> nextYearOpening(db::Reader& reader, const db::Params& args,
                                                  const db::TableFunction::Keys&) {
    const db::Value& year = args[0];
    auto pool = std::make_shared<TextPool>();
    Openings openings;
    ChartWalk chart(reader, "", {}, *pool);
    // Foreign-currency markers of the subjects that have one.
    std::unordered_map<int64_t, Datum> markers;
    {
        db::Statement st = reader.prepare("SELECT ID, sx FROM fzkmGL WHERE sx <> 0");
        while (st.step()) markers[st.integer(0)] = read(st, 1, *pool);
    }

    std::vector<OpeningNextRow> rows;
    auto emit = [&](const LinePair* l, const OpeningPair* o) {
        const uint32_t code = l ? l->code : o->code;
        const int32_t account = chart.find(pool->text(code));
        // The year's net movement on the account's side; Null when a side saw no value.
        DecimalSum net[2];
        bool netNull[2] = {true, true};
        if (l) {
            const bool debit = chart.debitSide(account);
            for (int q = 0; q < 2; ++q) {
                const DecimalSum &in = l->upTo.v[q], &out = l->upTo.v[2 + q];
                netNull[q] = in.isNull() || out.isNull();
                net[q] = debit ? in : out;
                net[q].subtract(debit ? out : in);
            }
        }
        const Datum subject = l ? l->subject : o->subject;
        Datum fzsx = Datum::integer(0);
        if (subject.isNumber() && subject.number() == std::floor(subject.number())) {
            auto it = markers.find(int64_t(subject.number()));
            if (it != markers.end()) fzsx = it->second;
        }
        const size_t first = o ? o->first : 0, count = o ? o->count : 1;
        for (size_t k = first; k < first + count; ++k) {
            const OpeningRow* start = o ? &openings.rows[k] : nullptr;
            OpeningNextRow r;
            r.code = l ? l->code : start->code;
            r.account = account;
            r.subject = subject;
            for (int q = 0; q < 2; ++q)
                (q == 0 ? r.SL : r.JE) =
                    sumOfNonZero(start ? (q == 0 ? start->SL : start->JE) : Datum(),
                                 netNull[q] ? DecimalSum() : net[q]);
            r.fzsx = fzsx;
            rows.push_back(r);
        }
    };
    {
        db::Statement st = reader.prepare(
            "SELECT kjdm, fzdm1, month, ncSL, ncJE, SL, JE, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ, ID "
            "FROM yeGL WHERE year = ?1 ORDER BY kjdm COLLATE BINARY, fzdm1, ID");
        st.bind(1, year);
        openings = readOpenings(st, std::nullopt, *pool);
    }
    PairMerge merge(openings, *pool, emit);
    if (monthSumsKept(reader)) {
        // December's sums up to it and the year's lines after December or without a month:
        // every line of the year.
        pairsOfSums(
            reader, year, {12, 13}, false, std::nullopt, {}, std::nullopt, *pool,
            [&](size_t n) { rows.reserve(n + openings.rows.size()); },
            [&](const LinePair& l) { merge.line(l); });
    } else {
        db::Statement st = reader.prepare(
            "SELECT kjdm, fzdm1, jfSL, jfJE, dfSL, dfJE FROM pzGL WHERE year = ?1 "
            "ORDER BY kjdm, fzdm1");
        st.bind(1, year);
        const std::vector<LinePair> pairs =
            pairsOfLines(st, *pool, nullptr, [](const db::Statement& line, LinePair& pair) {
                for (int i = 0; i < 4; ++i) {
                    const double v = term(line, 2 + i);
                    if (!std::isnan(v)) pair.upTo.v[i].add(v);
                }
            });
        rows.reserve(pairs.size() + openings.rows.size());
        for (const LinePair& l : pairs) merge.line(l);
    }
    merge.finish();

    // "myYear + 1" as SQL adds.
    db::Value nextYear;
    if (year.type() == db::Value::Type::Integer)
        nextYear = db::Value(year.asInteger() + 1);
    else if (!year.isNull())
        nextYear = db::Value(year.asFloat() + 1);
    auto cell = [pool, chart = std::move(chart), nextYear](const OpeningNextRow& r, int column,
                                                           db::Cell& out) {
        switch (column) {
            case 0:
                return out.value(nextYear);
            case 1:
                return out.integer(1);
            case 2:
                return out.text(pool->text(r.code));
            case 3:
                return r.subject.put(out, *pool);
            case 4:
            case 6:
                return r.SL.put(out, *pool);
            case 5:
            case 7:
                return r.JE.put(out, *pool);
            case 8:
                return r.account >= 0 ? chart.at(r.account).sx.put(out, *pool) : out.null();
            default:
                return r.fzsx.put(out, *pool);
        }
    };
    return std::make_unique<VectorRows<OpeningNextRow, decltype(cell)>>(std::move(rows),
                                                                        std::move(cell));
}

// ----- Pzh_YMPzhSum ------------------------------------------------------------------------

struct NumbersRow {
    Datum year, month, pzhMax, pzh2Max;
    int64_t count;  // distinct voucher numbers, a missing one counted once
    bool countNull;
};

// SQL's max(): Null values are skipped.
void takeMax(Datum& max, const Datum& v, const TextPool& pool) {
    if (v.isNull()) return;
    if (max.isNull() || compare(v, max, pool) > 0) max = v;
}

std::unique_ptr<db::ComputedRows> voucherNumbers(db::Reader& reader, const db::Params&,
                                                 const db::TableFunction::Keys& keys) {
    auto pool = std::make_shared<TextPool>();
    std::string where;
    if (keys[0]) where += " AND year = ?1";
    if (keys[1]) where += " AND month = ?2";
    if (!where.empty()) where = " WHERE" + where.substr(4);
    // The index on (year, month, pzh, pzh2) holds all of it in this order.
    db::Statement st = reader.prepare("SELECT year, month, pzh, pzh2 FROM pzGL" + where +
                                      " ORDER BY year, month, pzh");
    if (keys[0]) st.bind(1, *keys[0]);
    if (keys[1]) st.bind(2, *keys[1]);
    std::vector<NumbersRow> rows;
    Datum lastPzh;
    bool anyPzh = false;
    while (st.step()) {
        const Datum y = read(st, 0, *pool), m = read(st, 1, *pool);
        const Datum pzh = read(st, 2, *pool), pzh2 = read(st, 3, *pool);
        if (rows.empty() || !sameGroup(rows.back().year, y, *pool) ||
            !sameGroup(rows.back().month, m, *pool)) {
            rows.push_back({y, m, Datum(), Datum(), 0, y.isNull() || m.isNull()});
            anyPzh = false;
        }
        NumbersRow& r = rows.back();
        if (!anyPzh || !sameGroup(lastPzh, pzh, *pool)) ++r.count;
        lastPzh = pzh;
        anyPzh = true;
        takeMax(r.pzhMax, pzh, *pool);
        takeMax(r.pzh2Max, pzh2, *pool);
    }
    auto cell = [pool](const NumbersRow& r, int column, db::Cell& out) {
        switch (column) {
            case 0:
                return r.year.put(out, *pool);
            case 1:
                return r.month.put(out, *pool);
            case 2:
                return r.pzhMax.put(out, *pool);
            case 3:
                return r.pzh2Max.put(out, *pool);
            default:
                return r.countNull ? out.null() : out.integer(r.count);
        }
    };
    return std::make_unique<VectorRows<NumbersRow, decltype(cell)>>(std::move(rows),
                                                                    std::move(cell));
}

}  // namespace

db::TableFunction MonthBalancesFunction() {
    db::TableFunction f;
    f.keep = true;
    f.name = "korvel_month_balances";
    f.columns = {"year",   "month",  "kjdm",   "fzdm1",  "ncSL",   "ncJE",   "SL",     "JE",
                 "jfslYJ", "jfjeYJ", "dfslYJ", "dfjeYJ", "jfslLJ", "jfjeLJ", "dfslLJ", "dfjeLJ",
                 "kjlb",   "kjfx",   "kjsx",   "kjhb",   "slYE",   "jeYE"};
    f.arguments = {"myKjdm1", "myKjdm2", "myYear", "myMonth"};
    f.keys = {2, 3};
    f.order = {2, 3};
    f.constant = {0, 1};
    f.compute = monthBalances;
    return f;
}

db::TableFunction NextYearOpeningFunction() {
    db::TableFunction f;
    f.keep = true;
    f.name = "korvel_next_year_opening";
    f.columns = {"year", "month", "kjdm", "fzdm1", "SL", "JE", "ncSL", "ncJE", "kjsx", "fzsx"};
    f.arguments = {"myYear"};
    f.order = {2, 3};
    f.constant = {0, 1};
    f.compute = nextYearOpening;
    return f;
}

db::TableFunction VoucherNumbersFunction() {
    db::TableFunction f;
    f.keep = true;
    f.name = "korvel_voucher_numbers";
    f.columns = {"year", "month", "pzhMax", "pzh2Max", "pzhSum"};
    f.keys = {0, 1};
    f.order = {0, 1};
    f.compute = voucherNumbers;
    return f;
}

}  // namespace schema::computed
