#include "analysis/MonthBalances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "core/MyDBUtils.h"
#include "core/schema/DecimalSum.h"
#include "core/schema/MonthSums.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

using schema::DecimalSum;

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
// The query's code range, as the twelve-month table asks it.
const char* const kFrom = "0";
const char* const kTo = "z";
// The sums' figures, and the decimals the query rounds each to.
const char* const kFigures[] = {"jfSL", "jfJE", "dfSL", "dfJE"};
const int kDecimals[4] = {4, 2, 4, 2};
// The amounts among them.
bool isAmount(int figure) { return figure == 1 || figure == 3; }

// Thrown where the sums cannot give what the query gives; the caller then asks the query.
struct NotReadable {};

struct Sums4 {
    DecimalSum v[4];
};

double roundedOrNull(const DecimalSum& s, int decimals) {
    return s.isNull() ? kNull : s.rounded(decimals);
}

// A subject as the key holds it: none, or a whole number (the lines' column holds no other).
struct Subject {
    bool any = false;
    int64_t id = 0;
};
Subject subjectOf(const db::Value& v) {
    if (v.isNull()) return {};
    if (v.type() != db::Value::Type::Integer) throw NotReadable{};
    return {true, v.asInteger()};
}
bool sameSubject(const Subject& a, const Subject& b) {
    return a.any == b.any && (!a.any || a.id == b.id);
}
// SQL's order: none first, then by value.
int compareSubjects(const Subject& a, const Subject& b) {
    if (a.any != b.any) return a.any ? 1 : -1;
    return a.any ? (a.id > b.id) - (a.id < b.id) : 0;
}
// The pairs' order: code in the collation GBK, then subject.
int comparePairs(const std::string& codeA, const Subject& a, const std::string& codeB,
                 const Subject& b) {
    if (const int c = gbk::compareNoCase(codeA, codeB)) return c < 0 ? -1 : 1;
    return compareSubjects(a, b);
}

// A sum kept as its whole millionths: Null for a sum without terms, a real where they
// outgrew 64 bits (they then join the remainder).
DecimalSum storedSum(const db::Value& units) {
    switch (units.type()) {
        case db::Value::Type::Null:
            return DecimalSum();
        case db::Value::Type::Integer:
            return DecimalSum::fromParts(units.asInteger(), 0.0);
        case db::Value::Type::Real:
            return DecimalSum::fromParts(0, 0.0 + units.asFloat() / DecimalSum::Scale);
        default:
            throw NotReadable{};
    }
}
// The remainder joined to the whole millionths read before it, as the query joins them.
DecimalSum withRest(const DecimalSum& units, const db::Value& rest) {
    if (units.isNull()) return units;
    DecimalSum s = DecimalSum::fromParts(0, rest.isNull() ? 0.0 : rest.asFloat());
    s.add(units);
    return s;
}

// A number of an opening row: Null, or a finite number.
const db::Value& checked(const db::Value& v) {
    if (v.isText() || (v.isNumber() && !std::isfinite(v.asFloat()))) throw NotReadable{};
    return v;
}

// ----- Opening rows and the chart ---------------------------------------------------------

struct OpeningRow {
    std::string code;
    db::Value ncSL, ncJE, SL, JE;
    db::Value month;
    db::Value totals[4];  // jfslLJ, jfjeLJ, dfslLJ, dfjeLJ
};
// Opening rows of one pair, consecutive in the year's list; their totals up to the month
// asked summed.
struct OpeningPair {
    std::string code;
    Subject subject;
    std::string subjectText;  // as the query's text gives it
    size_t first = 0, count = 0;
    Sums4 upTo;
};
struct YearOpenings {
    std::vector<OpeningRow> rows;
    std::vector<OpeningPair> pairs;
};

// The year's opening rows in the query's order, grouped as it groups them: a pair goes on
// while the code is the same under the collation and the subject the same.
YearOpenings readOpenings(const db::Database& d, int year) {
    YearOpenings o;
    const auto rs = d.query(
        "SELECT kjdm, fzdm1, month, ncSL, ncJE, SL, JE, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ FROM yeGL "
        "WHERE year = ?1 AND kjdm >= ?2 AND kjdm <= ?3 ORDER BY kjdm, fzdm1, ID",
        {year, kFrom, kTo});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const db::Value& code = rs->Fields(0).value();
        if (!code.isText()) throw NotReadable{};
        const Subject subject = subjectOf(rs->Fields(1).value());
        OpeningRow row{code.text(),
                       checked(rs->Fields(3).value()),
                       checked(rs->Fields(4).value()),
                       checked(rs->Fields(5).value()),
                       checked(rs->Fields(6).value()),
                       checked(rs->Fields(2).value()),
                       {}};
        for (int i = 0; i < 4; ++i) row.totals[i] = checked(rs->Fields(7 + i).value());
        const bool same = !o.pairs.empty() && !o.rows.empty() &&
                          gbk::equalNoCase(row.code, o.rows.back().code) &&
                          sameSubject(subject, o.pairs.back().subject);
        if (!same)
            o.pairs.push_back({row.code,
                               subject,
                               subject.any ? std::to_string(subject.id) : "",
                               o.rows.size(),
                               0,
                               {}});
        ++o.pairs.back().count;
        o.rows.push_back(std::move(row));
    }
    return o;
}

// The pre-start totals of each pair's rows whose month is not after Month.
void openingsUpTo(YearOpenings& o, int month) {
    for (OpeningPair& p : o.pairs) {
        p.upTo = Sums4();
        for (size_t k = p.first; k < p.first + p.count; ++k) {
            const OpeningRow& r = o.rows[k];
            if (r.month.isNull() || r.month.asFloat() > month) continue;
            for (int i = 0; i < 4; ++i)
                if (!r.totals[i].isNull()) p.upTo.v[i].add(r.totals[i].asFloat());
        }
    }
}

// The chart's codes in the query's range and order, with whether each is kept on the
// debit side (direction 0), met by a walk whose codes only grow.
class Chart {
public:
    explicit Chart(const db::Database& d) {
        const auto rs = d.query("SELECT dm, fx FROM kjkmGL WHERE dm >= ?1 AND dm <= ?2 ORDER BY dm",
                                {kFrom, kTo});
        for (rs->First(); !rs->Eof(); rs->Next()) {
            const db::Value& fx = rs->Fields(1).value();
            codes_.push_back(rs->Fields(0).value().asString());
            debit_.push_back(fx.isNumber() && fx.asFloat() == 0);
        }
        // Two accounts of one code under the collation: which one the query meets first is
        // the database's choice.
        for (size_t k = 1; k < codes_.size(); ++k)
            if (gbk::compareNoCase(codes_[k - 1], codes_[k]) == 0) throw NotReadable{};
    }
    void restart() {
        at_ = 0;
        last_.reset();
    }
    // Whether the account of Code is kept on the debit side: a code missing from the chart
    // takes the credit side, as the query's "CASE WHEN kjfx = 0".
    bool debitSide(const std::string& code) {
        if (last_ && *last_ == code) return lastDebit_;
        while (at_ < codes_.size() && gbk::compareNoCase(codes_[at_], code) < 0) ++at_;
        last_ = code;
        lastDebit_ =
            at_ < codes_.size() && gbk::compareNoCase(codes_[at_], code) == 0 && debit_[at_];
        return lastDebit_;
    }

private:
    std::vector<std::string> codes_;
    std::vector<bool> debit_;
    size_t at_ = 0;
    std::optional<std::string> last_;
    bool lastDebit_ = false;
};

// ----- The month sums ---------------------------------------------------------------------

// A pair of a year's month sums: its key, and its rows read (in month order) as a range of
// the year's rows by pair.
struct SumsPair {
    std::string code;
    Subject subject;
    std::string subjectText;  // as the query's text gives it
    uint32_t first = 0, count = 0;
};

// A row read: its pair and month, and where its sums begin in the year's sums (per figure
// read, the month's own and the sum up to the month).
struct SumsRow {
    uint32_t pair = 0;
    int month = 0;
    size_t sums = 0;
};

struct YearSums {
    int lastMonth = 0;
    std::vector<SumsPair> pairs;
    std::vector<uint32_t> order;   // the pairs in the query's order
    std::vector<SumsRow> rows;     // as read
    std::vector<uint32_t> byPair;  // the rows by pair, then month
    std::vector<DecimalSum> sums;
    std::unordered_map<std::string, uint32_t> keys;  // pairs by code and subject
    YearOpenings openings;
};

// The figures a read takes: the amounts only, or all four.
std::vector<int> figuresRead(bool amountsOnly) {
    std::vector<int> out;
    for (int i = 0; i < 4; ++i)
        if (!amountsOnly || isAmount(i)) out.push_back(i);
    return out;
}

// The rows of each year's months up to the last one wanted whose pair has lines up to the
// month, and of those only the rows the walk cannot carry from the month before: January's,
// a month with terms of its own, a pair's first month with lines (all its terms are then the
// month's own), and any row with a binary remainder (a remainder does not add up month by
// month to the bit). Columns are read from the pzMonthSums rows; a year's rows are one range
// of the key, each year's read apart (a condition over both would look every row up twice).
// Its parameters: a year and its last month per year, then the range of codes.
std::string sumsSql(const std::string& columns, size_t years, const std::vector<int>& figures,
                    const std::string& also = {}) {
    const std::string from = std::to_string(2 * years + 1), to = std::to_string(2 * years + 2);
    std::string rest = " AND lines > 0 AND kjdm >= ?" + from + " AND kjdm <= ?" + to +
                       " AND (month = 1 OR rests > 0";
    std::string allOwn;
    for (int i : figures) {
        rest += std::string(" OR ") + kFigures[i] + "_n > 0";
        allOwn += std::string(allOwn.empty() ? "" : " AND ") + kFigures[i] +
                  "_cn = " + kFigures[i] + "_n";
    }
    rest += " OR (" + allOwn + "))" + also;
    std::string sql;
    for (size_t y = 0; y < years; ++y)
        sql += std::string(y ? " UNION ALL " : "") + columns + " FROM pzMonthSums WHERE year = ?" +
               std::to_string(2 * y + 1) + " AND month <= ?" + std::to_string(2 * y + 2) + rest;
    return sql;
}

// The key of a row: year and month, code, subject (none when fzKind is 0).
const char* const kKeyColumns =
    "SELECT year * 100 + month, kjdm, CASE WHEN fzKind = 0 THEN NULL ELSE fzdm1 END";

struct RowKey {
    int year = 0, month = 0;
    std::string code;  // the record set hands out copies: the key keeps its own
    Subject subject;
};
RowKey keyOf(db::RecordSet& rs) {
    RowKey k;
    const int64_t period = rs.Fields(0).value().asInteger();
    k.year = int(period / 100);
    k.month = int(period % 100);
    const db::Value& code = rs.Fields(1).value();
    if (!code.isText()) throw NotReadable{};
    k.code = code.text();
    k.subject = subjectOf(rs.Fields(2).value());
    return k;
}

// A pair's key in the year's map, written into Key.
void pairKey(const std::string& code, const Subject& s, std::string& key) {
    key.assign(code);
    key += '\0';
    if (s.any) key.append(reinterpret_cast<const char*>(&s.id), sizeof s.id);
}

void readSums(const db::Database& d, std::map<int, YearSums>& years,
              const std::vector<int>& figures) {
    db::Params params;
    for (const auto& [year, sums] : years) {
        params.emplace_back(year);
        params.emplace_back(sums.lastMonth);
    }
    params.emplace_back(kFrom);
    params.emplace_back(kTo);
    std::string columns = std::string(kKeyColumns) + ", rests > 0";
    for (int i : figures) columns += std::string(", ") + kFigures[i] + "_u, " + kFigures[i] + "_cu";
    const auto rs = d.query(sumsSql(columns, years.size(), figures), params);
    const size_t stride = 2 * figures.size();
    for (auto& [year, sums] : years) {
        sums.rows.reserve(size_t(rs->RecordCount()));
        sums.sums.reserve(size_t(rs->RecordCount()) * stride);
    }
    // The rows with a binary remainder, read apart (few rows have any).
    struct WithRest {
        YearSums* sums;
        size_t row;
        int year, month;
        std::string code;
        Subject subject;
    };
    std::vector<WithRest> withRests;
    std::string key, lastCode;
    bool lastInRange = false;
    YearSums* y = nullptr;
    int yearOfY = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const RowKey k = keyOf(*rs);
        // The bytes bound the codes loosely; the collation decides, as the query's range.
        if (lastCode.empty() || k.code != lastCode) {
            lastCode = k.code;
            lastInRange =
                gbk::compareNoCase(k.code, kFrom) >= 0 && gbk::compareNoCase(k.code, kTo) <= 0;
        }
        if (!lastInRange) continue;
        if (!y || yearOfY != k.year) {
            auto at = years.find(k.year);
            if (at == years.end()) continue;
            y = &at->second;
            yearOfY = k.year;
        }
        if (k.month < 1 || k.month > 12) continue;
        pairKey(k.code, k.subject, key);
        auto at = y->keys.find(key);
        if (at == y->keys.end()) {
            at = y->keys.emplace(key, uint32_t(y->pairs.size())).first;
            SumsPair& p = y->pairs.emplace_back();
            p.code = k.code;
            p.subject = k.subject;
            if (k.subject.any) p.subjectText = std::to_string(k.subject.id);
        }
        y->rows.push_back({at->second, k.month, y->sums.size()});
        for (size_t f = 0; f < stride; ++f)
            y->sums.push_back(storedSum(rs->Fields(4 + int(f)).value()));
        if (rs->Fields(3).value().asInteger() != 0)
            withRests.push_back({y, y->rows.size() - 1, k.year, k.month, k.code, k.subject});
    }
    // The remainders join the whole millionths read, as the query joins them: a few rows
    // looked up by their key, many read in one more pass.
    std::string rare;
    for (int i : figures)
        rare += std::string(rare.empty() ? "" : ", ") + kFigures[i] + "_r, " + kFigures[i] + "_cr";
    auto join = [&](const WithRest& w, db::RecordSet& values, int first) {
        DecimalSum* sums = &w.sums->sums[w.sums->rows[w.row].sums];
        for (size_t f = 0; f < stride; ++f)
            sums[f] = withRest(sums[f], values.Fields(first + int(f)).value());
    };
    if (withRests.size() <= 64) {
        for (const WithRest& w : withRests) {
            const auto values =
                d.query("SELECT " + rare +
                            " FROM pzMonthSums WHERE year = ?1 AND month = ?2 AND kjdm = ?3 AND "
                            "fzKind = ?4 AND fzdm1 = ?5",
                        {w.year, w.month, w.code, w.subject.any ? 1 : 0,
                         w.subject.any ? w.subject.id : int64_t(0)});
            values->First();
            if (values->Eof()) throw NotReadable{};  // changed between the two reads
            join(w, *values, 0);
        }
    } else if (!withRests.empty()) {
        std::unordered_map<std::string, size_t> wanted;
        for (size_t i = 0; i < withRests.size(); ++i) {
            const WithRest& w = withRests[i];
            pairKey(w.code, w.subject, key);
            wanted[std::to_string(w.year * 100 + w.month) + '\0' + key] = i;
        }
        const auto values = d.query(sumsSql(std::string(kKeyColumns) + ", " + rare, years.size(),
                                            figures, " AND rests > 0"),
                                    params);
        for (values->First(); !values->Eof(); values->Next()) {
            const RowKey k = keyOf(*values);
            pairKey(k.code, k.subject, key);
            auto at = wanted.find(std::to_string(k.year * 100 + k.month) + '\0' + key);
            if (at == wanted.end()) continue;
            join(withRests[at->second], *values, 3);
            wanted.erase(at);
        }
        if (!wanted.empty()) throw NotReadable{};  // changed between the two reads
    }
    for (auto& [year, sums] : years) {
        // The rows by pair, each pair's in month order (the order read, which is the key's).
        for (const SumsRow& row : sums.rows) ++sums.pairs[row.pair].count;
        uint32_t next = 0;
        for (SumsPair& p : sums.pairs) {
            p.first = next;
            next += p.count;
            p.count = 0;
        }
        sums.byPair.resize(sums.rows.size());
        for (uint32_t k = 0; k < sums.rows.size(); ++k) {
            SumsPair& p = sums.pairs[sums.rows[k].pair];
            sums.byPair[p.first + p.count++] = k;
        }
        for (const SumsPair& p : sums.pairs) {
            auto begin = sums.byPair.begin() + p.first, end = begin + p.count;
            auto byMonth = [&](uint32_t a, uint32_t b) {
                return sums.rows[a].month < sums.rows[b].month;
            };
            if (!std::is_sorted(begin, end, byMonth)) std::sort(begin, end, byMonth);
        }
        sums.order.resize(sums.pairs.size());
        std::iota(sums.order.begin(), sums.order.end(), 0u);
        std::sort(sums.order.begin(), sums.order.end(), [&](uint32_t a, uint32_t b) {
            const SumsPair &x = sums.pairs[a], &y = sums.pairs[b];
            return comparePairs(x.code, x.subject, y.code, y.subject) < 0;
        });
        // Codes that differ only in case are one pair to the query, named as its first line
        // names it: the lines would have to be walked.
        for (size_t k = 1; k < sums.order.size(); ++k) {
            const std::string &a = sums.pairs[sums.order[k - 1]].code,
                              &b = sums.pairs[sums.order[k]].code;
            if (a != b && gbk::equalNoCase(a, b)) throw NotReadable{};
        }
    }
}

// ----- A month's rows ---------------------------------------------------------------------

double numberOr0(const db::Value& v) { return v.isNull() ? 0.0 : v.asFloat(); }
double nullAs0(double v) { return std::isnan(v) ? 0.0 : v; }

// The month's rows as the query emits them, into Out: the pairs of the lines and of the
// opening rows merged in order, a pair with opening rows giving a row per opening row. A
// pair of the lines counts from its first row read; its sums are those of its last row read
// up to the month (the month's own only when that row is the month's).
void monthRows(YearSums& sums, Chart& chart, int month, const std::vector<int>& figuresRead,
               std::vector<MonthBalanceRow>& out) {
    // Where each figure's sums are in a row's, or -1 where it is not read (its sums Null).
    int slot[4] = {-1, -1, -1, -1};
    for (size_t f = 0; f < figuresRead.size(); ++f) slot[figuresRead[f]] = int(2 * f);
    const bool amountsOnly = figuresRead.size() < 4;
    const DecimalSum none;
    YearOpenings& openings = sums.openings;
    openingsUpTo(openings, month);
    out.clear();
    out.reserve(sums.pairs.size() + openings.rows.size());
    chart.restart();
    auto emit = [&](const SumsPair* l, const SumsRow* row, const OpeningPair* o) {
        const std::string& pairCode = l ? l->code : o->code;
        const bool debit = chart.debitSide(pairCode);
        const DecimalSum* rowSums = row ? &sums.sums[row->sums] : nullptr;
        const bool ownMonth = row && row->month == month;
        double figures[8];
        for (int i = 0; i < 4; ++i) {
            const DecimalSum& own = ownMonth && slot[i] >= 0 ? rowSums[slot[i]] : none;
            figures[i] = l ? roundedOrNull(own, kDecimals[i]) : kNull;
            DecimalSum upTo;
            if (rowSums && slot[i] >= 0) upTo.add(rowSums[slot[i] + 1]);
            if (o) upTo.add(o->upTo.v[i]);
            figures[4 + i] = roundedOrNull(upTo, kDecimals[i]);
        }
        const size_t first = o ? o->first : 0, count = o ? o->count : 1;
        for (size_t k = first; k < first + count; ++k) {
            const OpeningRow* start = o ? &openings.rows[k] : nullptr;
            MonthBalanceRow& r = out.emplace_back();
            r.code = l ? l->code : start->code;
            if (l)
                r.subject = l->subjectText;
            else
                r.subject = o->subjectText;
            double ye[2];
            // The balance starts from the year-start figure and adds the whole cumulative
            // movement as rounded; Null terms count 0.
            for (int q = 0; q < 2; ++q) {
                DecimalSum balance;
                if (start) {
                    const db::Value& s = q == 0 ? start->ncSL : start->ncJE;
                    if (s.isNumber()) balance.add(s.asFloat());
                }
                const double in = figures[4 + q], outgo = figures[6 + q];
                if (!std::isnan(in)) balance.add(debit ? in : -in);
                if (!std::isnan(outgo)) balance.add(debit ? -outgo : outgo);
                ye[q] = balance.rounded(kDecimals[q]);
            }
            auto& f = r.figures;
            if (start) {
                f[0] = numberOr0(start->ncSL);
                f[1] = numberOr0(start->ncJE);
                f[2] = numberOr0(start->SL);
                f[3] = numberOr0(start->JE);
            }
            for (int i = 0; i < 8; ++i) f[size_t(4 + i)] = nullAs0(figures[i]);
            f[12] = ye[0];
            f[13] = ye[1];
            if (amountsOnly)
                for (size_t i : {0, 2, 4, 6, 8, 10, 12}) f[i] = 0;
        }
    };
    // The pairs of the lines and of the opening rows, both in order, merged.
    size_t oi = 0;
    for (uint32_t index : sums.order) {
        const SumsPair& l = sums.pairs[index];
        const SumsRow* row = nullptr;
        for (uint32_t k = l.first; k < l.first + l.count; ++k) {
            const SumsRow& r = sums.rows[sums.byPair[k]];
            if (r.month > month) break;
            row = &r;
        }
        if (!row) continue;
        bool matched = false;
        while (oi < openings.pairs.size()) {
            const OpeningPair& o = openings.pairs[oi];
            const int c = comparePairs(o.code, o.subject, l.code, l.subject);
            if (c > 0) break;
            ++oi;
            if (c == 0) {
                emit(&l, row, &o);
                matched = true;
                break;
            }
            emit(nullptr, nullptr, &o);
        }
        if (!matched) emit(&l, row, nullptr);
    }
    for (; oi < openings.pairs.size(); ++oi) emit(nullptr, nullptr, &openings.pairs[oi]);
}

}  // namespace

struct MonthBalances::Impl {
    std::map<int, YearSums> years;
    std::vector<std::pair<int, int>> periods;
    std::optional<Chart> chart;
    std::vector<int> figures;  // read
};

MonthBalances::MonthBalances() : impl_(std::make_unique<Impl>()) {}
MonthBalances::~MonthBalances() = default;

void MonthBalances::Close() { impl_ = std::make_unique<Impl>(); }

bool MonthBalances::Open(const std::string& dbName, const std::vector<std::pair<int, int>>& periods,
                         bool amountsOnly) {
    Close();
    Impl& m = *impl_;
    for (const auto& [year, month] : periods) {
        if (month < 1 || month > 12) return false;
        int& last = m.years[year].lastMonth;
        last = std::max(last, month);
    }
    if (m.years.empty()) return true;
    const db::Database d = OpenDbFile(dbName);
    if (!schema::MonthSumsKept(d)) {
        Close();
        return false;
    }
    try {
        m.figures = figuresRead(amountsOnly);
        readSums(d, m.years, m.figures);
        for (auto& [year, sums] : m.years) sums.openings = readOpenings(d, year);
        m.chart.emplace(d);
    } catch (const NotReadable&) {
        Close();
        return false;
    } catch (...) {
        Close();
        throw;
    }
    m.periods = periods;
    return true;
}

bool MonthBalances::Holds(int year, int month) const {
    return std::find(impl_->periods.begin(), impl_->periods.end(), std::pair{year, month}) !=
           impl_->periods.end();
}

void MonthBalances::Read(int year, int month, std::vector<MonthBalanceRow>& rows) {
    rows.clear();
    if (!Holds(year, month)) return;
    monthRows(impl_->years.at(year), *impl_->chart, month, impl_->figures, rows);
}
