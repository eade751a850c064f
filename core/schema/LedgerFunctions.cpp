// The general ledger (Zbzz13, per level-1 account), the detail ledger (ZbmxA13, per leaf
// account as booked) and the auxiliary ledger (Zbmf14, per account and auxiliary subject).
//
// Each reads the year's lines once (through the code index for a range, in the table's
// own order for the whole chart), sorts them per ledger account, and then builds each
// account's lines in one pass: the opening lines, the voucher lines (merged where the
// general and detail ledgers merge them), the running balance over them in the order
// (month, voucher number, summary or line number) with lines of equal place sharing one
// balance, the month totals, and the cumulative totals from the opening rows' pre-start
// totals and the month totals. The rows come out in the ledger's order: (account, month,
// flag, voucher number, summary or line number).
#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/schema/ComputedFunctions.h"
#include "core/schema/ComputedSupport.h"
#include "platform/text/Gbk.h"

namespace schema::computed {

namespace {

const char kLastYear[] = "上年结转";
const char kLastMonth[] = "上月结转";
const char kMonthTotal[] = "月    计";
const char kCumulative[] = "累    计";

// How the auxiliary ledger's lines of a code range are read: the whole chart ("0" to "z",
// as the windows ask for it) in the table's own order, which is cheaper than a lookup of
// every line through the code index; a narrower range through the code index, in code
// order. A text bound is checked once per code (Units), not by the statement on every line.
std::string linesFrom(const db::Value& from, const db::Value& to) {
    if (from.isText() && to.isText() && from.text() <= "0" && to.text() >= "z")
        return " FROM pzGL NOT INDEXED WHERE year = ?1";
    return std::string(" FROM pzGL WHERE year = ?1 AND kjdm >= ?2") +
           (to.isText() ? "" : " AND kjdm <= ?3");
}
bool inCodeOrder(const db::Value& from, const db::Value& to) {
    return linesFrom(from, to).find("NOT INDEXED") == std::string::npos;
}

// The first Count characters of a code, as substr(code, 1, Count) gives them.
std::string_view leadingChars(std::string_view code, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < code.size(); ++n) gbk::next(code, pos);
    return code.substr(0, pos);
}

// Where the lines of a code as booked go: the ledger accounts they belong to (the leaf
// itself, or each level-1 account whose code the code begins with) and the leaf's
// direction (Null when the chart lacks it).
struct CodeUnits {
    uint32_t code = 0;  // the code as booked
    bool inRange = true;
    Datum fx;
    uint32_t first = 0, count = 0;  // in Units::list
};

class Units {
public:
    Units(bool general, const Chart& chart, TextPool& pool, const std::optional<db::Value>& key,
          const db::Value& from, const db::Value& to)
        : general_(general), chart_(chart), pool_(pool), from_(from), to_(to) {
        if (general && key && !key->isText()) keyNeverMatches_ = true;
        if (general && key && key->isText()) key_ = key->text();
        if (!general) return;
        for (size_t i = 0; i < chart.size(); ++i) {
            const Account& a = chart.at(int32_t(i));
            if (!(a.jc.isNumber() && a.jc.number() == 1)) continue;
            const std::string& dm = pool.text(chart.code(int32_t(i)));
            level1_.emplace(gbk::asciiLower(dm), chart.code(int32_t(i)));
            size_t chars = 0;
            for (size_t pos = 0; pos < dm.size(); ++chars) gbk::next(dm, pos);
            if (std::find(lengths_.begin(), lengths_.end(), chars) == lengths_.end())
                lengths_.push_back(chars);
        }
    }

    const CodeUnits& of(std::string_view code) {
        if (last_ && code == lastCode_) return *last_;
        auto it = cache_.find(std::string(code));
        if (it == cache_.end()) it = cache_.emplace(std::string(code), make(code)).first;
        lastCode_.assign(code);
        last_ = &it->second;
        return *last_;
    }
    uint32_t unit(const CodeUnits& c, uint32_t k) const { return list_[c.first + k]; }

private:
    CodeUnits make(std::string_view code) {
        CodeUnits c;
        c.code = pool_.intern(code);
        c.inRange = (!from_.isText() || gbk::compareNoCase(code, from_.text()) >= 0) &&
                    (!to_.isText() || gbk::compareNoCase(code, to_.text()) <= 0);
        const int32_t account = chart_.find(code);
        if (account >= 0) c.fx = chart_.at(account).fx;
        c.first = uint32_t(list_.size());
        if (keyNeverMatches_) return c;
        if (!general_) {
            // Codes equal without regard to case are one account, named as first seen.
            auto it = canonical_.emplace(gbk::asciiLower(code), c.code).first;
            list_.push_back(it->second);
        } else {
            for (size_t n : lengths_) {
                std::string_view lead = leadingChars(code, n);
                auto it = level1_.find(gbk::asciiLower(lead));
                if (it == level1_.end()) continue;
                if (key_ && !gbk::equalNoCase(pool_.text(it->second), *key_)) continue;
                list_.push_back(it->second);
            }
        }
        c.count = uint32_t(list_.size()) - c.first;
        return c;
    }

    bool general_;
    const Chart& chart_;
    TextPool& pool_;
    const db::Value& from_;
    const db::Value& to_;
    bool keyNeverMatches_ = false;
    std::optional<std::string> key_;
    std::unordered_map<std::string, uint32_t> level1_, canonical_;
    std::vector<size_t> lengths_;
    std::unordered_map<std::string, CodeUnits> cache_;
    std::string lastCode_;
    const CodeUnits* last_ = nullptr;
    std::vector<uint32_t> list_;
};

// Rows grouped by the rank of their ledger account, keeping their order within it.
template <class Row>
void groupByUnit(std::vector<Row>& rows, const TextPool& pool) {
    std::vector<uint32_t> counts(pool.size() + 1, 0);
    for (const Row& r : rows) ++counts[pool.rankOf(r.unit) + 1];
    for (size_t i = 1; i < counts.size(); ++i) counts[i] += counts[i - 1];
    std::vector<Row> out(rows.size());
    for (Row& r : rows) out[counts[pool.rankOf(r.unit)]++] = std::move(r);
    rows = std::move(out);
}

// Sorts each account's run of rows by Less, unless it is in order already (lines are
// mostly booked in voucher order).
template <class Row, class Less, class SameUnit>
void sortRuns(std::vector<Row>& rows, Less less, SameUnit sameUnit) {
    size_t b = 0;
    while (b < rows.size()) {
        size_t e = b + 1;
        while (e < rows.size() && sameUnit(rows[b], rows[e])) ++e;
        if (!std::is_sorted(rows.begin() + long(b), rows.begin() + long(e), less))
            std::sort(rows.begin() + long(b), rows.begin() + long(e), less);
        b = e;
    }
}

// The same, where a run is out of order: by a 64-bit key where Key gives one for every row
// of the run (ties by Less), else by Less alone.
template <class Row, class Less, class SameUnit, class Key>
void sortRunsKeyed(std::vector<Row>& rows, Less less, SameUnit sameUnit, Key key) {
    std::vector<std::pair<uint64_t, uint32_t>> keys;
    std::vector<Row> sorted;
    size_t b = 0;
    while (b < rows.size()) {
        size_t e = b + 1;
        while (e < rows.size() && sameUnit(rows[b], rows[e])) ++e;
        const auto first = rows.begin() + long(b), last = rows.begin() + long(e);
        if (!std::is_sorted(first, last, less)) {
            keys.clear();
            bool keyed = true;
            for (size_t i = b; keyed && i < e; ++i) {
                uint64_t k = 0;
                keyed = key(rows[i], k);
                keys.push_back({k, uint32_t(i)});
            }
            if (keyed) {
                std::sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
                    return x.first != y.first ? x.first < y.first
                                              : less(rows[x.second], rows[y.second]);
                });
                sorted.clear();
                for (const auto& [k, i] : keys) sorted.push_back(std::move(rows[i]));
                std::move(sorted.begin(), sorted.end(), first);
            } else {
                std::sort(first, last, less);
            }
        }
        b = e;
    }
}

// Emits four runs of one account's rows, each in month order, month by month: opening
// lines, voucher lines, month totals, cumulative totals (the flags 0/1, 3, 8, 9).
template <class Row, class Out>
void emitByMonth(std::array<std::vector<Row>*, 4> runs, const TextPool& pool, Out& out) {
    std::array<size_t, 4> at{};
    for (;;) {
        const Datum* month = nullptr;
        for (size_t k = 0; k < 4; ++k)
            if (at[k] < runs[k]->size()) {
                const Datum& m = (*runs[k])[at[k]].month;
                if (!month || compare(m, *month, pool) < 0) month = &m;
            }
        if (!month) return;
        const Datum m = *month;
        for (size_t k = 0; k < 4; ++k)
            while (at[k] < runs[k]->size() && compare((*runs[k])[at[k]].month, m, pool) == 0)
                out.push_back(std::move((*runs[k])[at[k]++]));
    }
}

// ----- What the ledgers share --------------------------------------------------------------

// A ledger kind hands the shared build its lines, opening rows and output rows, and the few
// places where the ledgers differ: whether an account's voucher lines of one place merge
// into one row, the order of the running balance after month and voucher, and how each
// figure is rounded. Figures are N per row, the debit side's first: the general and detail
// ledgers have jf, df; the auxiliary ledger quantities and amounts side by side.

void addTerm(DecimalSum& s, double v) {
    if (!std::isnan(v)) s.add(v);
}

// A total of one ledger account, direction, attribute and month.
template <size_t N>
struct Total {
    Datum fx, sx, month;
    DecimalSum s[N];
};

template <size_t N>
Total<N>* findTotal(std::vector<Total<N>>& totals, size_t from, const Datum& fx, const Datum& sx,
                    const Datum& month, const TextPool& pool) {
    for (size_t i = from; i < totals.size(); ++i)
        if (sameGroup(totals[i].fx, fx, pool) && sameGroup(totals[i].sx, sx, pool) &&
            sameGroup(totals[i].month, month, pool))
            return &totals[i];
    return nullptr;
}

// The auxiliary subject of a line or opening row; none (one Null for all) in the general
// and detail ledgers, whose ledger accounts are accounts alone.
const Datum kNoSubject;
template <class T>
const Datum& subjectOf(const T& x) {
    if constexpr (requires { x.subject; })
        return x.subject;
    else
        return kNoSubject;
}

// The summaries of the lines a ledger adds.
struct Labels {
    uint32_t lastYear, lastMonth, monthTotal, cumulative;
};

// Each ledger account's rows (an account, or an account and subject) from its lines and
// opening rows, which come grouped by account and subject and in the order of the running
// balance within each: the opening lines, the voucher lines, the running balance over
// them (lines of equal place sharing one balance), the month totals and the cumulative
// totals, emitted month by month.
template <class K>
std::vector<typename K::Row> buildLedgerRows(const K& kind,
                                             const std::vector<typename K::Line>& lines,
                                             const std::vector<typename K::Opening>& openings,
                                             const Labels& labels, const TextPool& p) {
    using Row = typename K::Row;
    using Line = typename K::Line;
    using Opening = typename K::Opening;
    constexpr size_t N = K::kFigures;
    constexpr size_t kSides = N / 2;
    using Sum = Total<N>;

    std::vector<Row> out;
    out.reserve(lines.size() + openings.size() * 2);
    std::vector<Row> openRows, voucherRows, totalRows, cumulativeRows;
    std::vector<Sum> totals, opened;
    size_t li = 0, oi = 0;
    while (li < lines.size() || oi < openings.size()) {
        // The next ledger account: the least (account, subject) of both streams.
        const Line* l0 = li < lines.size() ? &lines[li] : nullptr;
        const Opening* o0 = oi < openings.size() ? &openings[oi] : nullptr;
        uint32_t unit;
        Datum subject;
        if (l0 && o0) {
            const uint32_t a = p.rankOf(l0->unit), b = p.rankOf(o0->unit);
            const int c = a != b ? (a < b ? -1 : 1) : compare(subjectOf(*l0), subjectOf(*o0), p);
            unit = c <= 0 ? l0->unit : o0->unit;
            subject = c <= 0 ? subjectOf(*l0) : subjectOf(*o0);
        } else {
            unit = l0 ? l0->unit : o0->unit;
            subject = l0 ? subjectOf(*l0) : subjectOf(*o0);
        }
        auto inGroup = [&](const auto& x) {
            return p.rankOf(x.unit) == p.rankOf(unit) && sameGroup(subjectOf(x), subject, p);
        };
        size_t le = li, oe = oi;
        while (le < lines.size() && inGroup(lines[le])) ++le;
        while (oe < openings.size() && inGroup(openings[oe])) ++oe;
        openRows.clear();
        voucherRows.clear();
        totalRows.clear();
        cumulativeRows.clear();
        totals.clear();
        opened.clear();

        // Opening lines, one per direction, attribute and month of the opening rows, with
        // the pre-start totals.
        for (size_t i = oi; i < oe; ++i) {
            const Opening& o = openings[i];
            if (opened.empty() || !sameGroup(opened.back().fx, o.fx, p) ||
                !sameGroup(opened.back().sx, o.sx, p) ||
                !sameGroup(opened.back().month, o.month, p)) {
                opened.push_back({o.fx, o.sx, o.month, {}});
                totals.push_back({o.fx, o.sx, o.month, {}});  // its side sums, for now
                Row r = kind.row(kind.codeOf(o), subjectOf(o), o.fx, o.sx, o.month);
                r.flag = o.month.isNumber() && o.month.number() == 1 ? 0 : 1;
                kind.label(r, r.flag == 0 ? labels.lastYear : labels.lastMonth);
                openRows.push_back(r);
            }
            for (size_t k = 0; k < N; ++k) {
                addTerm(totals.back().s[k], o.v[k]);
                addTerm(opened.back().s[k], o.lj[k]);
            }
        }
        for (size_t i = 0; i < openRows.size(); ++i)
            for (size_t k = 0; k < N; ++k) openRows[i].v[k] = kind.openingFigure(totals[i].s[k], k);
        totals.clear();

        // Voucher lines (merged where the kind merges them), and the month totals of the
        // lines as booked.
        size_t monthStart = 0;
        DecimalSum merged[N];
        for (size_t i = li; i < le; ++i) {
            const Line& l = lines[i];
            if constexpr (K::kMergesLines) {
                if (i == li || !kind.sameRow(lines[i - 1], l)) {
                    if (i > li)
                        for (size_t k = 0; k < N; ++k)
                            voucherRows.back().v[k] = kind.lineFigure(merged[k], k);
                    for (DecimalSum& s : merged) s = DecimalSum();
                    voucherRows.push_back(kind.voucherRow(l));
                }
                for (size_t k = 0; k < N; ++k) addTerm(merged[k], l.v[k]);
            } else {
                voucherRows.push_back(kind.voucherRow(l));
            }
            if (i == li || compareFast(lines[i - 1].month, l.month, p) != 0)
                monthStart = totals.size();
            Sum* t = findTotal(totals, monthStart, l.fx, l.sx, l.month, p);
            if (!t) {
                totals.push_back({l.fx, l.sx, l.month, {}});
                t = &totals.back();
            }
            for (size_t k = 0; k < N; ++k) addTerm(t->s[k], l.v[k]);
        }
        if constexpr (K::kMergesLines)
            if (le > li)
                for (size_t k = 0; k < N; ++k)
                    voucherRows.back().v[k] = kind.lineFigure(merged[k], k);

        // The running balance over opening and voucher lines, in the kind's order; lines of
        // one place share the balance of the last of them.
        {
            auto balanceLess = [&kind](const Row& x, const Row& y) {
                return kind.balanceLess(x, y);
            };
            std::vector<Row*> order;
            order.reserve(openRows.size() + voucherRows.size());
            size_t a = 0, b = 0;
            while (a < openRows.size() || b < voucherRows.size()) {
                if (b == voucherRows.size() ||
                    (a < openRows.size() && !balanceLess(voucherRows[b], openRows[a])))
                    order.push_back(&openRows[a++]);
                else
                    order.push_back(&voucherRows[b++]);
            }
            DecimalSum run[N];
            for (size_t i = 0; i < order.size();) {
                size_t j = i;
                while (j < order.size() && !balanceLess(*order[i], *order[j]) &&
                       !balanceLess(*order[j], *order[i])) {
                    for (size_t k = 0; k < N; ++k) addTerm(run[k], order[j]->v[k]);
                    ++j;
                }
                for (; i < j; ++i) {
                    Row& r = *order[i];
                    const bool debit = r.fx.isZero();
                    for (size_t q = 0; q < kSides; ++q) {
                        const DecimalSum &in = run[q], &outSide = run[kSides + q];
                        if (in.isNull() || outSide.isNull()) {
                            r.balance[q] = Null;
                            continue;
                        }
                        DecimalSum d = debit ? in : outSide;
                        d.subtract(debit ? outSide : in);
                        r.balance[q] = d.rounded(K::kDecimals[q]);
                    }
                }
            }
        }

        // Month totals, and the cumulative totals: the pre-start totals and the month totals
        // of every month up to each one, whatever their direction and attribute.
        for (const Sum& t : totals) {
            Row r = kind.row(unit, subject, t.fx, t.sx, t.month);
            r.flag = 8;
            kind.label(r, labels.monthTotal);
            for (size_t k = 0; k < N; ++k) r.v[k] = roundedOrNull(t.s[k], K::kDecimals[k]);
            totalRows.push_back(r);
            Sum* c = findTotal(opened, 0, t.fx, t.sx, t.month, p);
            if (!c) {
                opened.push_back({t.fx, t.sx, t.month, {}});
                c = &opened.back();
            }
            for (size_t k = 0; k < N; ++k) addTerm(c->s[k], r.v[k]);
        }
        std::stable_sort(opened.begin(), opened.end(), [&p](const Sum& x, const Sum& y) {
            return compare(x.month, y.month, p) < 0;
        });
        {
            DecimalSum run[N];
            for (size_t i = 0; i < opened.size();) {
                size_t j = i;
                while (j < opened.size() && compare(opened[j].month, opened[i].month, p) == 0) {
                    for (size_t k = 0; k < N; ++k) run[k].add(opened[j].s[k]);
                    ++j;
                }
                for (; i < j; ++i) {
                    Row r = kind.row(unit, subject, opened[i].fx, opened[i].sx, opened[i].month);
                    r.flag = 9;
                    kind.label(r, labels.cumulative);
                    for (size_t k = 0; k < N; ++k) r.v[k] = kind.cumulativeFigure(run[k], k);
                    cumulativeRows.push_back(r);
                }
            }
        }
        emitByMonth<Row>({&openRows, &voucherRows, &totalRows, &cumulativeRows}, p, out);
        li = le;
        oi = oe;
    }
    return out;
}

// ----- General and detail ledgers ----------------------------------------------------------

struct LedgerLine {
    uint32_t unit, code;
    Datum fx, sx, month, day, pzh, fjs, zy;
    double v[2];  // jf, df; NaN: null
};

struct LedgerOpening {
    uint32_t unit, code;
    Datum fx, sx, month;
    double v[2];   // the start-month balance on its side; the other side 0
    double lj[2];  // the pre-start totals
};

struct LedgerRow {
    uint32_t code = 0;
    uint8_t flag = 3;
    Datum fx, sx, month, day, pzh, fjs, zy;
    double v[2] = {Null, Null};  // jf, df
    double balance[1] = {Null};
};

// The general ledger's accounts are level-1 accounts, its rows named by them; the detail
// ledger's are the leaves as booked. Both merge the voucher lines of one place.
struct LedgerKind {
    using Line = LedgerLine;
    using Opening = LedgerOpening;
    using Row = LedgerRow;
    static constexpr size_t kFigures = 2;
    static constexpr int kDecimals[2] = {2, 2};
    static constexpr bool kMergesLines = true;

    bool general;
    const TextPool& pool;

    template <class T>
    uint32_t codeOf(const T& x) const {
        return general ? x.unit : x.code;
    }
    LedgerRow row(uint32_t code, const Datum&, const Datum& fx, const Datum& sx,
                  const Datum& month) const {
        LedgerRow r;
        r.code = code;
        r.fx = fx;
        r.sx = sx;
        r.month = month;
        return r;
    }
    void label(LedgerRow& r, uint32_t text) const {
        r.day = r.pzh = r.fjs = Datum::integer(0);
        r.zy = Datum::text(text);
    }
    LedgerRow voucherRow(const LedgerLine& l) const {
        LedgerRow r = row(codeOf(l), kNoSubject, l.fx, l.sx, l.month);
        r.day = l.day;
        r.pzh = l.pzh;
        r.fjs = l.fjs;
        r.zy = l.zy;
        return r;
    }
    // Lines of one row: the same month, voucher, summary and the rest the index orders by.
    bool sameRow(const LedgerLine& a, const LedgerLine& b) const {
        const TextPool& p = pool;
        return compareFast(a.month, b.month, p) == 0 && compareFast(a.pzh, b.pzh, p) == 0 &&
               compareFast(a.zy, b.zy, p) == 0 && compareFast(a.fx, b.fx, p) == 0 &&
               compareFast(a.day, b.day, p) == 0 && compareFast(a.fjs, b.fjs, p) == 0 &&
               compareFast(a.sx, b.sx, p) == 0;
    }
    double openingFigure(const DecimalSum& s, size_t) const { return roundedOrNull(s, 2); }
    // The general ledger rounds each merged line; the detail ledger shows it as summed.
    double lineFigure(const DecimalSum& s, size_t) const {
        return general ? roundedOrNull(s, 2) : valueOrNull(s);
    }
    double cumulativeFigure(const DecimalSum& s, size_t k) const { return lineFigure(s, k); }
    // (month, voucher, summary).
    bool balanceLess(const LedgerRow& x, const LedgerRow& y) const {
        int c = compareFast(x.month, y.month, pool);
        if (!c) c = compareFast(x.pzh, y.pzh, pool);
        if (!c) c = compareFast(x.zy, y.zy, pool);
        return c < 0;
    }
};

std::unique_ptr<db::ComputedRows> ledger(bool general, db::Reader& reader, const db::Params& args,
                                         const db::TableFunction::Keys& keys) {
    const db::Value &from = args[0], &to = args[1], &year = args[2];
    auto pool = std::make_shared<TextPool>();
    // The detail ledger hands its account key to the reading; the general ledger's key is
    // a level-1 code, applied when lines are given their accounts.
    const bool keyInSql = !general && keys[0];
    Chart chart;
    {
        db::Params binds = {from, to};
        std::string where = " WHERE (dm >= ?1 AND dm <= ?2)";
        if (keyInSql) {
            where += " AND dm = ?3";
            binds.push_back(*keys[0]);
        }
        if (general) where += " OR jc = 1";
        chart.load(reader, where, binds, *pool);
    }
    Units units(general, chart, *pool, keys[0], from, to);
    const std::string keySql = keyInSql ? " AND kjdm = ?4" : "";

    // The lines in the order of the index pzGL_year_kjdm_month_pzh, which holds all they
    // need: each account's lines come in the order of the running balance.
    std::vector<LedgerLine> lines;
    {
        db::Statement st = reader.prepare(
            "SELECT kjdm, kjsx, month, day, pzh, fjs, zy, jfJE, dfJE FROM pzGL "
            "WHERE year = ?1 AND kjdm >= ?2" +
            std::string(to.isText() ? "" : " AND kjdm <= ?3") + keySql +
            " ORDER BY kjdm, month, pzh, zy, day, fjs, kjsx");
        st.bind(1, year);
        st.bind(2, from);
        st.bind(3, to);
        if (keyInSql) st.bind(4, *keys[0]);
        while (st.step()) {
            const CodeUnits& cu = units.of(st.field(0).text());
            if (!cu.inRange) break;  // in code order: every later code is beyond too
            if (cu.count == 0) continue;
            LedgerLine l{0,
                         cu.code,
                         cu.fx,
                         general ? Datum() : read(st, 1, *pool),
                         read(st, 2, *pool),
                         read(st, 3, *pool),
                         read(st, 4, *pool),
                         read(st, 5, *pool),
                         read(st, 6, *pool),
                         {term(st, 7), term(st, 8)}};
            for (uint32_t k = 0; k < cu.count; ++k) {
                l.unit = units.unit(cu, k);
                lines.push_back(l);
            }
        }
    }
    std::vector<LedgerOpening> openings;
    {
        db::Statement st = reader.prepare(
            "SELECT kjdm, kjsx, month, JE, jfjeLJ, dfjeLJ FROM yeGL "
            "WHERE year = ?1 AND kjdm >= ?2 AND kjdm <= ?3" +
            keySql);
        st.bind(1, year);
        st.bind(2, from);
        st.bind(3, to);
        if (keyInSql) st.bind(4, *keys[0]);
        while (st.step()) {
            const CodeUnits& cu = units.of(st.text(0));
            const double je = term(st, 3);
            const bool debit = cu.fx.isZero();
            LedgerOpening o{0,
                            cu.code,
                            cu.fx,
                            general ? Datum() : read(st, 1, *pool),
                            read(st, 2, *pool),
                            {debit ? je : 0.0, debit ? 0.0 : je},
                            {term(st, 4), term(st, 5)}};
            for (uint32_t k = 0; k < cu.count; ++k) {
                o.unit = units.unit(cu, k);
                openings.push_back(o);
            }
        }
    }
    const uint32_t lastYear = pool->intern(kLastYear), lastMonth = pool->intern(kLastMonth),
                   monthTotal = pool->intern(kMonthTotal), cumulative = pool->intern(kCumulative);
    pool->rank();
    const TextPool& p = *pool;

    auto sameUnit = [&p](const auto& a, const auto& b) {
        return p.rankOf(a.unit) == p.rankOf(b.unit);
    };
    // Lines in the order of the running balance (month, voucher, summary), then by the
    // rest of what merges them (as the index orders them).
    auto lineOrder = [&p](const LedgerLine& a, const LedgerLine& b) {
        int c = compareFast(a.month, b.month, p);
        if (!c) c = compareFast(a.pzh, b.pzh, p);
        if (!c) c = compareFast(a.zy, b.zy, p);
        if (!c) c = compareFast(a.fx, b.fx, p);
        if (!c) c = compareFast(a.day, b.day, p);
        if (!c) c = compareFast(a.fjs, b.fjs, p);
        if (!c) c = compareFast(a.sx, b.sx, p);
        return c < 0;
    };
    // (month, voucher, summary) in 64 bits where they fit: a level-1 account's lines come
    // leaf by leaf and are sorted by it.
    auto lineKey = [&p](const LedgerLine& l, uint64_t& key) {
        auto small = [](const Datum& d, int64_t low, int64_t high, uint64_t& out) {
            if (d.isNull()) return out = 0, true;
            if (d.kind() != Datum::Kind::Integer) return false;
            if (d.integerValue() < low || d.integerValue() > high) return false;
            out = uint64_t(d.integerValue() - low + 1);
            return true;
        };
        uint64_t month = 0, pzh = 0, zy = 0;
        if (!small(l.month, 0, 254, month) || !small(l.pzh, -32768, 32767, pzh)) return false;
        if (l.zy.kind() == Datum::Kind::Text)
            zy = uint64_t(p.rankOf(l.zy.textId())) + 1;
        else if (!l.zy.isNull())
            return false;
        if (zy >= (uint64_t(1) << 21)) return false;
        key = month << 38 | pzh << 21 | zy;
        return true;
    };
    groupByUnit(lines, p);
    sortRunsKeyed(lines, lineOrder, sameUnit, lineKey);
    groupByUnit(openings, p);
    sortRuns(
        openings,
        [&p](const LedgerOpening& a, const LedgerOpening& b) {
            int c = compareFast(a.month, b.month, p);
            if (!c) c = compareFast(a.fx, b.fx, p);
            if (!c) c = compareFast(a.sx, b.sx, p);
            return c < 0;
        },
        sameUnit);

    std::vector<LedgerRow> out = buildLedgerRows(LedgerKind{general, p}, lines, openings,
                                                 {lastYear, lastMonth, monthTotal, cumulative}, p);

    auto cell = [pool, year, general](const LedgerRow& r, int column, db::Cell& c) {
        // The detail ledger has kjsx after kjfx; the general ledger has none.
        if (general && column >= 3) ++column;
        switch (column) {
            case 0:
                return c.text(pool->text(r.code));
            case 1:
                return c.integer(r.flag);
            case 2:
                return r.fx.put(c, *pool);
            case 3:
                return r.sx.put(c, *pool);
            case 4:
                return c.value(year);
            case 5:
                return r.month.put(c, *pool);
            case 6:
                return r.day.put(c, *pool);
            case 7:
                return r.pzh.put(c, *pool);
            case 8:
                return r.fjs.put(c, *pool);
            case 9:
                return r.zy.put(c, *pool);
            case 10:
                return r.flag < 3 ? c.integer(0) : putReal(c, r.v[0]);
            case 11:
                return r.flag < 3 ? c.integer(0) : putReal(c, r.v[1]);
            default:
                return r.flag >= 8 ? c.integer(0) : putReal(c, r.balance[0]);
        }
    };
    return std::make_unique<VectorRows<LedgerRow, decltype(cell)>>(std::move(out), std::move(cell));
}

// ----- Auxiliary ledger --------------------------------------------------------------------

// Quantities and amounts side by side: jfsl, jfje, dfsl, dfje.
struct AuxLine {
    uint32_t unit, code;
    Datum subject, fx, sx, month, day, pzh, xh, fjs, zy, fzdm2, qtxx1, qtxx2;
    double v[4];  // NaN: null
};

struct AuxOpening {
    uint32_t unit, code;
    Datum subject, fx, sx, month;
    double v[4];   // the start-month figures on their side, the other side 0
    double lj[4];  // the pre-start totals
};

struct AuxRow {
    uint32_t code = 0;
    uint8_t flag = 3;
    Datum subject, fx, sx, month, day, pzh, xh, fjs, zy, fzdm2, qtxx1, qtxx2;
    double v[4] = {Null, Null, Null, Null};
    double balance[2] = {Null, Null};  // yesl, yeje
};

// The auxiliary ledger's accounts are an account as booked and a subject. It keeps every
// voucher line as a row of its own, with its figures as booked.
struct AuxKind {
    using Line = AuxLine;
    using Opening = AuxOpening;
    using Row = AuxRow;
    static constexpr size_t kFigures = 4;
    static constexpr int kDecimals[4] = {4, 2, 4, 2};
    static constexpr bool kMergesLines = false;

    const TextPool& pool;
    uint32_t blank;

    template <class T>
    uint32_t codeOf(const T& x) const {
        return x.code;
    }
    AuxRow row(uint32_t code, const Datum& subject, const Datum& fx, const Datum& sx,
               const Datum& month) const {
        AuxRow r;
        r.code = code;
        r.subject = subject;
        r.fx = fx;
        r.sx = sx;
        r.month = month;
        return r;
    }
    void label(AuxRow& r, uint32_t text) const {
        r.day = r.pzh = r.xh = r.fjs = r.fzdm2 = Datum::integer(0);
        r.zy = Datum::text(text);
        r.qtxx1 = r.qtxx2 = Datum::text(blank);
    }
    AuxRow voucherRow(const AuxLine& l) const {
        AuxRow r = row(l.code, l.subject, l.fx, l.sx, l.month);
        r.day = l.day;
        r.pzh = l.pzh;
        r.xh = l.xh;
        r.fjs = l.fjs;
        r.zy = l.zy;
        r.fzdm2 = l.fzdm2;
        r.qtxx1 = l.qtxx1;
        r.qtxx2 = l.qtxx2;
        for (int k = 0; k < 4; ++k) r.v[k] = l.v[k];
        return r;
    }
    double openingFigure(const DecimalSum& s, size_t) const { return valueOrNull(s); }
    double cumulativeFigure(const DecimalSum& s, size_t k) const {
        return roundedOrNull(s, kDecimals[k]);
    }
    // (month, voucher, line number).
    bool balanceLess(const AuxRow& x, const AuxRow& y) const {
        int c = compareFast(x.month, y.month, pool);
        if (!c) c = compareFast(x.pzh, y.pzh, pool);
        if (!c) c = compareFast(x.xh, y.xh, pool);
        return c < 0;
    }
};

// "CASE WHEN q <> 0 THEN round(a / q, 4) ELSE 0 END".
void putPrice(db::Cell& c, double amount, double quantity) {
    if (std::isnan(quantity) || quantity == 0) return c.integer(0);
    if (std::isnan(amount)) return c.null();
    c.real(roundAsDatabase(amount / quantity, 4));
}

std::unique_ptr<db::ComputedRows> auxiliaryLedger(db::Reader& reader, const db::Params& args,
                                                  const db::TableFunction::Keys& keys) {
    const db::Value &from = args[0], &to = args[1], &year = args[2];
    auto pool = std::make_shared<TextPool>();
    Chart chart;
    {
        db::Params binds = {from, to};
        std::string where = " WHERE dm >= ?1 AND dm <= ?2";
        if (keys[0]) {
            where += " AND dm = ?3";
            binds.push_back(*keys[0]);
        }
        chart.load(reader, where, binds, *pool);
    }
    Units units(false, chart, *pool, std::nullopt, from, to);
    const bool codeOrder = inCodeOrder(from, to);
    std::string keySql;
    if (keys[0]) keySql += " AND kjdm = ?4";
    if (keys[1]) keySql += " AND fzdm1 = ?5";
    auto bindAll = [&](db::Statement& st) {
        st.bind(1, year);
        st.bind(2, from);
        st.bind(3, to);
        if (keys[0]) st.bind(4, *keys[0]);
        if (keys[1]) st.bind(5, *keys[1]);
    };

    std::vector<AuxLine> lines;
    {
        db::Statement st = reader.prepare(
            "SELECT kjdm, fzdm1, kjsx, month, day, pzh, XhinPzh, fjs, zy, fzdm2, qtxx1, qtxx2, "
            "jfSL, jfJE, dfSL, dfJE" +
            linesFrom(from, to) + keySql + (codeOrder ? " ORDER BY kjdm" : ""));
        bindAll(st);
        while (st.step()) {
            const CodeUnits& cu = units.of(st.field(0).text());
            if (!cu.inRange) {
                if (codeOrder) break;
                continue;
            }
            AuxLine l{units.unit(cu, 0),
                      cu.code,
                      read(st, 1, *pool),
                      cu.fx,
                      read(st, 2, *pool),
                      read(st, 3, *pool),
                      read(st, 4, *pool),
                      read(st, 5, *pool),
                      read(st, 6, *pool),
                      read(st, 7, *pool),
                      read(st, 8, *pool),
                      read(st, 9, *pool),
                      read(st, 10, *pool),
                      read(st, 11, *pool),
                      {}};
            for (int i = 0; i < 4; ++i) l.v[i] = term(st, 12 + i);
            lines.push_back(l);
        }
    }
    std::vector<AuxOpening> openings;
    {
        db::Statement st = reader.prepare(
            "SELECT kjdm, fzdm1, kjsx, month, SL, JE, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ FROM yeGL "
            "WHERE year = ?1 AND kjdm >= ?2 AND kjdm <= ?3" +
            keySql);
        bindAll(st);
        while (st.step()) {
            const CodeUnits& cu = units.of(st.text(0));
            const bool debit = cu.fx.isZero();
            const double sl = term(st, 4), je = term(st, 5);
            AuxOpening o{units.unit(cu, 0),
                         cu.code,
                         read(st, 1, *pool),
                         cu.fx,
                         read(st, 2, *pool),
                         read(st, 3, *pool),
                         {debit ? sl : 0.0, debit ? je : 0.0, debit ? 0.0 : sl, debit ? 0.0 : je},
                         {}};
            for (int i = 0; i < 4; ++i) o.lj[i] = term(st, 6 + i);
            openings.push_back(o);
        }
    }
    const uint32_t lastYear = pool->intern(kLastYear), lastMonth = pool->intern(kLastMonth),
                   monthTotal = pool->intern(kMonthTotal), cumulative = pool->intern(kCumulative),
                   blank = pool->intern(" ");
    pool->rank();
    const TextPool& p = *pool;

    auto sameUnit = [&p](const auto& a, const auto& b) {
        return p.rankOf(a.unit) == p.rankOf(b.unit);
    };
    groupByUnit(lines, p);
    sortRuns(
        lines,
        [&p](const AuxLine& a, const AuxLine& b) {
            int c = compareFast(a.subject, b.subject, p);
            if (!c) c = compareFast(a.month, b.month, p);
            if (!c) c = compareFast(a.pzh, b.pzh, p);
            if (!c) c = compareFast(a.xh, b.xh, p);
            return c < 0;
        },
        sameUnit);
    groupByUnit(openings, p);
    sortRuns(
        openings,
        [&p](const AuxOpening& a, const AuxOpening& b) {
            int c = compareFast(a.subject, b.subject, p);
            if (!c) c = compareFast(a.month, b.month, p);
            if (!c) c = compareFast(a.fx, b.fx, p);
            if (!c) c = compareFast(a.sx, b.sx, p);
            return c < 0;
        },
        sameUnit);

    std::vector<AuxRow> out = buildLedgerRows(AuxKind{p, blank}, lines, openings,
                                              {lastYear, lastMonth, monthTotal, cumulative}, p);

    auto cell = [pool, year](const AuxRow& r, int column, db::Cell& c) {
        const bool shown = r.flag == 3 || r.flag >= 8;  // opening lines show no figures
        auto figure = [&](int k) { return shown ? putReal(c, r.v[k]) : c.integer(0); };
        auto price = [&](int amount, int quantity) {
            if (!shown) return c.integer(0);
            putPrice(c, r.v[amount], r.v[quantity]);
        };
        switch (column) {
            case 0:
                return c.text(pool->text(r.code));
            case 1:
                return r.subject.put(c, *pool);
            case 2:
                return c.integer(r.flag);
            case 3:
                return r.fx.put(c, *pool);
            case 4:
                return r.sx.put(c, *pool);
            case 5:
                return c.value(year);
            case 6:
                return r.month.put(c, *pool);
            case 7:
                return r.day.put(c, *pool);
            case 8:
                return r.pzh.put(c, *pool);
            case 9:
                return r.xh.put(c, *pool);
            case 10:
                return r.fjs.put(c, *pool);
            case 11:
                return r.zy.put(c, *pool);
            case 12:
                return r.fzdm2.put(c, *pool);
            case 13:
                return r.qtxx1.put(c, *pool);
            case 14:
                return r.qtxx2.put(c, *pool);
            case 15:
                return figure(0);
            case 16:
                return price(1, 0);
            case 17:
                return figure(1);
            case 18:
                return figure(2);
            case 19:
                return price(3, 2);
            case 20:
                return figure(3);
            case 21:
                return r.flag >= 8 ? c.integer(0) : putReal(c, r.balance[0]);
            case 22:
                if (r.flag >= 8) return c.integer(0);
                return putPrice(c, r.balance[1], r.balance[0]);
            default:
                return r.flag >= 8 ? c.integer(0) : putReal(c, r.balance[1]);
        }
    };
    return std::make_unique<VectorRows<AuxRow, decltype(cell)>>(std::move(out), std::move(cell));
}

}  // namespace

db::TableFunction GeneralLedgerFunction() {
    db::TableFunction f;
    f.keep = true;
    f.name = "korvel_general_ledger";
    f.columns = {"kjdm", "flag", "kjfx", "year", "month", "day",
                 "pzh",  "fjs",  "zy",   "jfje", "dfje",  "yeje"};
    f.arguments = {"myKjdm1", "myKjdm2", "myYear"};
    f.keys = {0};
    f.order = {0, 4, 1, 6, 8};
    f.constant = {3};
    f.compute = [](db::Reader& r, const db::Params& a, const db::TableFunction::Keys& k) {
        return ledger(true, r, a, k);
    };
    return f;
}

db::TableFunction DetailLedgerFunction() {
    db::TableFunction f;
    f.keep = true;
    f.name = "korvel_detail_ledger";
    f.columns = {"kjdm", "flag", "kjfx", "kjsx", "year", "month", "day",
                 "pzh",  "fjs",  "zy",   "jfje", "dfje", "yeje"};
    f.arguments = {"myKjdm1", "myKjdm2", "myYear"};
    f.keys = {0};
    f.order = {0, 5, 1, 7, 9};
    f.constant = {4};
    f.compute = [](db::Reader& r, const db::Params& a, const db::TableFunction::Keys& k) {
        return ledger(false, r, a, k);
    };
    return f;
}

db::TableFunction AuxiliaryLedgerFunction() {
    db::TableFunction f;
    f.keep = true;
    f.name = "korvel_auxiliary_ledger";
    f.columns = {"kjdm", "fzdm1",   "flag", "kjfx", "kjsx",  "year",  "month", "day",
                 "pzh",  "XhinPzh", "fjs",  "zy",   "fzdm2", "qtxx1", "qtxx2", "jfsl",
                 "jfdj", "jfje",    "dfsl", "dfdj", "dfje",  "yesl",  "yedj",  "yeje"};
    f.arguments = {"myKjdm1", "myKjdm2", "myYear"};
    f.keys = {0, 1};
    f.order = {0, 1, 6, 2, 8, 9};
    f.constant = {5};
    f.compute = auxiliaryLedger;
    return f;
}

}  // namespace schema::computed
