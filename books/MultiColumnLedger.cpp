#include "books/MultiColumnLedger.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "books/BooksQuery.h"
#include "books/OutputFrame.h"
#include "books/SheetExport.h"
#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"

const char* const kMultiColumnTitle = "多 栏 明 细 账";
const char* const kMultiColumnNoChildrenText =
    "本账套没有多栏账！\r\r因为本账套的所有会计科目均无下级科目！\r\r而只有有下级的会计科目才会自"
    "动有多栏账；\r注：即便设置了辅助科目也不会有多栏账。";
const char* const kMultiColumnStartMonthText = "[起始月] 必须是 1，否则多栏账数据可能会不正确！";
const char* const kMultiColumnNoDataText =
    "没有显示数据！注意：输入正确的年、月后，还须再点击[ 不能勾选 ]科目！";
const char* const kMultiColumnChooseSetText = "请先选择一个账套！";
const char* const kMultiColumnChooseItemText = "请点击选择[不是勾选]一个科目！";
const char* const kMultiColumnNoContentText =
    "没有内容！注意操作顺序：\r\r1)输入年、起止月份后；\r2)还须再点击选择[不是勾选]一个科目";

namespace {

const char kMonthTotal[] = "月    计";
const char kCumulative[] = "累    计";
const char kLastMonth[] = "上月结转";

// The parent's whole subtree of the year: the stored query's own range, and the exact
// prefix in the statement.
db::Params subtree(const MultiColumnParent& p, int year) { return {p.code, p.code + "z", year}; }

double numberIn(const std::string& text) { return num::parse(text).value_or(0); }

}  // namespace

std::optional<MultiColumnParent> MultiColumnParentOf(const std::string& rule,
                                                     const std::string& code, int fx) {
    MultiColumnParent p;
    p.code = gbk::trim(code);
    p.fx = fx;
    try {
        p.level = CodeLevelByRule(gbk::trim(rule), p.code);
        if (p.level < 1) return std::nullopt;
        p.codeLength = int(p.code.size());
        p.childLength = ChildCodeLength(gbk::trim(rule), p.level);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    if (p.childLength <= p.codeLength) return std::nullopt;
    return p;
}

bool MultiColumnQueries::Ready() const { return columns && columns->Active() && analysisRead; }

void MultiColumnQueries::Close() {
    analysis.clear();
    for (DbQuery* q : {&columns, &openingTotals, &openingAnalysis, &lines}) CloseDbQuery(*q, true);
    childCodes.clear();
    analysisRead = false;
}

bool IsStartYearCase(int year, int beginYear, int beginMonth) {
    return year == beginYear && beginMonth != 1;
}

namespace {

// The first Count characters of a code, as the database's Left gives them.
std::string_view leadingChars(std::string_view code, long long count) {
    size_t pos = 0;
    for (long long n = 0; n < count && pos < code.size(); ++n) gbk::next(code, pos);
    return code.substr(0, pos);
}

// Values in the database's order for the ledger's text columns: nulls, then numbers, then
// texts by the collation GBK.
int compareValues(const db::ValueView& a, const db::ValueView& b) {
    auto rank = [](const db::ValueView& v) { return v.isNull() ? 0 : v.isNumber() ? 1 : 2; };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) {
        if (a.type() == db::Value::Type::Integer && b.type() == db::Value::Type::Integer)
            return a.integer() < b.integer() ? -1 : a.integer() > b.integer() ? 1 : 0;
        const double x = a.value().asFloat(), y = b.value().asFloat();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return gbk::compareNoCase(a.text(), b.text());
}

// Value::asFloat, nulls 0.
double amountOf(const db::ValueView& v) {
    switch (v.type()) {
        case db::Value::Type::Integer:
            return double(v.integer());
        case db::Value::Type::Real:
            return v.real();
        case db::Value::Type::Text:
            return v.value().asFloat();
        default:
            return 0;
    }
}

// Value::asString written into Text, in place of what it held.
void assignText(std::string& text, const db::ValueView& v) {
    if (v.isText()) {
        text.assign(v.text());
    } else if (v.type() == db::Value::Type::Integer) {
        char digits[24];
        text.assign(digits, std::to_chars(digits, digits + sizeof digits, v.integer()).ptr);
    } else {
        text = v.value().asString();
    }
}

// One line of the subtree: its key values are read in place from the lines the queries
// keep open, so neither the walk nor the rows built from the lines copy them.
struct SubtreeLine {
    db::ValueView year, month, flag, pzh, zy, day, fjs;
    double jf = 0, df = 0, ye = 0;
    // (year, month, flag, pzh) packed into one number in their order, null lowest, when
    // they are whole numbers that fit (as a ledger's always are); 0 when not.
    uint64_t packed = 0;
    // The summary's and the child's places in the ledger's order: equal summaries (as
    // the database compares them) share a place.
    uint32_t zyRank = 0, dmRank = 0;
    uint32_t dm = 0;  // the child, an index into the distinct codes
};

// Null as 0, a whole number N in 0 .. Limit - 2 as N + 1; nothing otherwise.
std::optional<uint64_t> packedPart(const db::ValueView& v, uint64_t limit) {
    if (v.isNull()) return 0;
    if (v.type() != db::Value::Type::Integer) return std::nullopt;
    const int64_t n = v.integer();
    if (n < 0 || uint64_t(n) + 1 >= limit) return std::nullopt;
    return uint64_t(n) + 1;
}
uint64_t packedKey(const SubtreeLine& l) {
    const auto y = packedPart(l.year, 1u << 15), m = packedPart(l.month, 1u << 8),
               f = packedPart(l.flag, 1u << 8), z = packedPart(l.pzh, 1ull << 32);
    if (!y || !m || !f || !z) return 0;
    return (*y << 48) | (*m << 40) | (*f << 32) | *z | (1ull << 63);
}

// The ledger's key (year, month, flag, pzh, zy) compared as the database groups it.
int compareKeys(const SubtreeLine& a, const SubtreeLine& b) {
    for (auto member :
         {&SubtreeLine::year, &SubtreeLine::month, &SubtreeLine::flag, &SubtreeLine::pzh})
        if (const int c = compareValues(a.*member, b.*member)) return c;
    return a.zyRank < b.zyRank ? -1 : a.zyRank > b.zyRank ? 1 : 0;
}

// Places the values in their order by Compare, equal ones (Compare 0) sharing a place;
// Ranks[i] is the place of Values[i]. Comparing once per distinct text, not per line,
// is what keeps the collation out of the sort.
template <class Compare>
void rankValues(const std::vector<const db::ValueView*>& values, std::vector<uint32_t>& ranks,
                Compare compare) {
    // Texts are the rule; other values (nulls, numbers) each take an entry of their own.
    std::unordered_map<std::string_view, uint32_t> textIndex;
    std::vector<const db::ValueView*> distinct;
    std::vector<uint32_t> distinctOf(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const db::ValueView* v = values[i];
        // A voucher's lines mostly share their summary: the last one's place is reused.
        if (i > 0 && v->isText() && values[i - 1]->isText() && v->text() == values[i - 1]->text()) {
            distinctOf[i] = distinctOf[i - 1];
            continue;
        }
        if (v->isText()) {
            // Looked up before it is added: an emplace makes a node even for a text it
            // already holds, and most texts are ones seen before.
            const std::string_view text = v->text();
            const auto at = textIndex.find(text);
            if (at != textIndex.end()) {
                distinctOf[i] = at->second;
                continue;
            }
            distinctOf[i] = uint32_t(distinct.size());
            textIndex.emplace(text, distinctOf[i]);
            distinct.push_back(v);
        } else {
            distinctOf[i] = uint32_t(distinct.size());
            distinct.push_back(v);
        }
    }
    std::vector<uint32_t> order(distinct.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    std::sort(order.begin(), order.end(),
              [&](uint32_t x, uint32_t y) { return compare(*distinct[x], *distinct[y]) < 0; });
    std::vector<uint32_t> placeOf(distinct.size());
    uint32_t place = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(*distinct[order[i - 1]], *distinct[order[i]]) != 0) ++place;
        placeOf[order[i]] = place;
    }
    ranks.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) ranks[i] = placeOf[distinctOf[i]];
}

}  // namespace

bool QueryMultiColumnLedger(MultiColumnQueries& q, const std::string& dbName,
                            const MultiColumnParent& p, int year, bool startYearCase) {
    q.Close();
    const long long c = p.childLength, len = p.codeLength;
    // Every statement over ZbmxA13 computes the subtree anew, which is most of the time,
    // so its lines are read once, as they are, and summed here: one row per child and
    // (voucher, summary), its leaves added up whatever their side, a leaf kept on the other
    // side than the parent lowering the balance. Sorting and grouping them in the database
    // (a window rank, a grouping and an order over computed rows with the collation GBK)
    // cost three times the read itself.
    DbQuery lines;
    bool ok = OpenBooksQuery(lines, dbName,
                             "SELECT kjdm, kjfx, flag, year, month, day, pzh, fjs, zy, jfje, "
                             "dfje, yeje FROM ZbmxA13",
                             subtree(p, year));
    if (ok) {
        std::vector<SubtreeLine> all;
        db::RecordSet& r = *lines;
        all.reserve(size_t(std::max(0, r.RecordCount())));
        const db::Field kjdm = r.FieldByName("kjdm"), kjfx = r.FieldByName("kjfx"),
                        flag = r.FieldByName("flag"), yr = r.FieldByName("year"),
                        month = r.FieldByName("month"), day = r.FieldByName("day"),
                        pzh = r.FieldByName("pzh"), fjs = r.FieldByName("fjs"),
                        zy = r.FieldByName("zy"), jfje = r.FieldByName("jfje"),
                        dfje = r.FieldByName("dfje"), yeje = r.FieldByName("yeje");
        // The children by their codes (the map's keys stay where they are, so dms views
        // them).
        std::unordered_map<std::string, uint32_t> dmIndex;
        std::vector<std::string_view> dms;

        // A code equal to the last line's is the same child; the lines come in code
        // order, so that is nearly every line.
        std::string lastCode;
        bool haveLast = false;
        constexpr uint32_t kNone = UINT32_MAX;
        uint32_t lastDm = kNone;
        for (r.First(); !r.Eof(); r.Next()) {
            // The stored query's range ignores case; the subtree is the exact prefix.
            const db::ValueView code = kjdm.view();
            if (code.isNull()) continue;
            const std::string asText = code.isText() ? std::string() : code.value().asString();
            const std::string_view text = code.isText() ? code.text() : asText;
            if (!haveLast || text != lastCode || !code.isText()) {
                lastCode.assign(text);
                haveLast = true;
                lastDm = kNone;
                if (leadingChars(text, len) == p.code) {
                    const auto [at, added] =
                        dmIndex.emplace(std::string(leadingChars(text, c)), uint32_t(dms.size()));
                    if (added) dms.push_back(at->first);
                    lastDm = at->second;
                }
            }
            if (lastDm == kNone) continue;
            SubtreeLine l;
            l.dm = lastDm;
            l.year = yr.view();
            l.month = month.view();
            l.flag = flag.view();
            l.pzh = pzh.view();
            l.zy = zy.view();
            l.day = day.view();
            l.fjs = fjs.view();
            l.jf = amountOf(jfje.view());
            l.df = amountOf(dfje.view());
            const db::ValueView side = kjfx.view();
            const bool otherSide =
                !side.isNull() && !(side.isNumber() && amountOf(side) == double(p.fx));
            l.ye = otherSide ? -amountOf(yeje.view()) : amountOf(yeje.view());
            l.packed = packedKey(l);
            all.push_back(l);
        }

        // The children in their order: by the collation, then byte by byte.
        std::vector<uint32_t> dmOrder(dms.size()), dmRank(dms.size());
        for (size_t i = 0; i < dmOrder.size(); ++i) dmOrder[i] = uint32_t(i);
        std::sort(dmOrder.begin(), dmOrder.end(), [&](uint32_t x, uint32_t y) {
            if (const int d = gbk::compareNoCase(dms[x], dms[y])) return d < 0;
            return dms[x] < dms[y];
        });
        for (size_t i = 0; i < dmOrder.size(); ++i) dmRank[dmOrder[i]] = uint32_t(i);
        std::vector<const db::ValueView*> zys(all.size());
        for (size_t i = 0; i < all.size(); ++i) zys[i] = &all[i].zy;
        std::vector<uint32_t> zyRanks;
        rankValues(zys, zyRanks, compareValues);
        for (size_t i = 0; i < all.size(); ++i) {
            all[i].zyRank = zyRanks[i];
            all[i].dmRank = dmRank[all[i].dm];
        }

        // In the ledger's order, each child's lines of one key together, lines of equal
        // place in the order they were read.
        std::vector<uint32_t> order(all.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
        const bool packed =
            std::all_of(all.begin(), all.end(), [](const SubtreeLine& l) { return l.packed != 0; });
        if (packed) {
            // The order's keys side by side, so the merges below walk them in place rather
            // than fetching each line's from where it lies among the lines.
            struct OrderKey {
                uint64_t packed;
                uint64_t ranks;  // the summary's place above the child's
                uint32_t line;
            };
            std::vector<OrderKey> keys(all.size());
            for (size_t i = 0; i < keys.size(); ++i)
                keys[i] = {all[i].packed, (uint64_t(all[i].zyRank) << 32) | all[i].dmRank,
                           uint32_t(i)};
            auto before = [](const OrderKey& a, const OrderKey& b) {
                if (a.packed != b.packed) return a.packed < b.packed;
                if (a.ranks != b.ranks) return a.ranks < b.ranks;
                return a.line < b.line;
            };
            // Each leaf's lines come in date order, so the lines are a few runs already in
            // order: merging the runs costs far less than sorting the lines anew, and as no
            // two lines are equal by Before it gives the very order a sort gives.
            std::vector<size_t> runs{0};
            for (size_t i = 1; i < keys.size(); ++i)
                if (before(keys[i], keys[i - 1])) runs.push_back(i);
            runs.push_back(keys.size());
            constexpr size_t kMergedRuns = 256;
            if (runs.size() - 1 > kMergedRuns) {
                std::sort(keys.begin(), keys.end(), before);
            } else {
                while (runs.size() > 2) {
                    std::vector<size_t> merged{0};
                    for (size_t r = 0; r + 1 < runs.size(); r += 2) {
                        const size_t first = runs[r], middle = runs[r + 1];
                        const size_t last = r + 2 < runs.size() ? runs[r + 2] : middle;
                        if (middle != last)
                            std::inplace_merge(keys.begin() + long(first),
                                               keys.begin() + long(middle),
                                               keys.begin() + long(last), before);
                        merged.push_back(last);
                    }
                    runs = std::move(merged);
                }
            }
            for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].line;
        } else {
            std::stable_sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
                const SubtreeLine &a = all[x], &b = all[y];
                if (const int k = compareKeys(a, b)) return k < 0;
                return a.dmRank < b.dmRank;
            });
        }
        auto sameKey = [&](const SubtreeLine& a, const SubtreeLine& b) {
            if (packed) return a.packed == b.packed && a.zyRank == b.zyRank;
            return compareKeys(a, b) == 0;
        };
        long long k = 0;
        q.analysis.reserve(order.size());
        for (size_t i = 0; i < order.size();) {
            const SubtreeLine& first = all[order[i]];
            if (i == 0 || !sameKey(all[order[i - 1]], first)) ++k;
            MultiColumnRow row;
            row.k = k;
            row.child = first.dm;
            row.jf = first.jf;
            row.df = first.df;
            row.ye = first.ye;
            const db::ValueView *day = &first.day, *fjs = &first.fjs;
            size_t j = i + 1;
            for (; j < order.size(); ++j) {
                const SubtreeLine& l = all[order[j]];
                if (l.dm != first.dm || !sameKey(l, first)) break;
                row.jf += l.jf;
                row.df += l.df;
                row.ye += l.ye;
                if (compareValues(l.day, *day) > 0) day = &l.day;
                if (compareValues(l.fjs, *fjs) > 0) fjs = &l.fjs;
            }
            // The key's values as the group's last line has them.
            const SubtreeLine& last = all[order[j - 1]];
            row.year = last.year;
            row.monthValue = last.month;
            row.month = last.month.isNumber() ? int(last.month.value().asInteger()) : 0;
            row.flag = last.flag.isNumber() ? int(last.flag.value().asInteger()) : 0;
            row.pzh = last.pzh;
            row.zy = last.zy;
            row.day = *day;
            row.fjs = *fjs;
            q.analysis.push_back(row);
            i = j;
        }
        // The rows view what they show in the lines, which stay open with them.
        q.lines = std::move(lines);
        q.childCodes.assign(dms.begin(), dms.end());
        // Every child read has its rows.
        const std::set<std::string> codes(dms.begin(), dms.end());
        q.analysisRead = true;

        // The children used in the year as a record set of their own, for the callers that
        // name and sort them; the codes reach the statement as bound values only.
        std::string values = "SELECT NULL AS dm WHERE 0";
        db::Params params;
        for (const std::string& code : codes) {
            values += " UNION ALL SELECT ?";
            params.emplace_back(code);
        }
        ok = OpenBooksQuery(q.columns, dbName, "SELECT dm FROM (" + values + ") ORDER BY dm",
                            params);
    }
    ok = ok &&
         (!startYearCase ||
          (OpenBooksQuery(q.openingTotals, dbName,
                          "SELECT year, month, sum(jfjeLJ) AS jf, sum(dfjeLJ) AS df, sum(JE) AS ye "
                          "FROM yeGL WHERE left(kjdm, ?) = ? AND year = ? GROUP BY year, month",
                          {len, p.code, year}) &&
           OpenBooksQuery(q.openingAnalysis, dbName,
                          "SELECT left(kjdm, ?) AS dm, year, month, sum(jfjeLJ) AS jf, "
                          "sum(dfjeLJ) AS df, sum(JE) AS ye FROM yeGL WHERE left(kjdm, ?) = ? AND "
                          "year = ? GROUP BY year, month, dm ORDER BY year, month, dm",
                          {c, len, p.code, year})));
    if (!ok) q.Close();
    return ok;
}

AnalysisColumns NameAnalysisColumns(db::RecordSet& columns, db::RecordSet& chart) {
    AnalysisColumns out;
    const int n = columns.RecordCount();
    int i = 0;
    for (columns.First(); !columns.Eof(); columns.Next(), ++i) {
        AnalysisColumn e;
        e.code = gbk::trim(columns.AsString("dm"));
        e.debitCol = kMultiColumnFixedCols + i;
        e.creditCol = kMultiColumnFixedCols + n + i;
        out.push_back(e);
    }
    // The names of these few codes only, each from the chart's first entry of its code:
    // the chart has far more entries than a parent has children.
    std::unordered_map<std::string, std::vector<size_t>> wanted;
    for (size_t k = 0; k < out.size(); ++k) wanted[out[k].code].push_back(k);
    const db::Field dm = chart.FieldByName("dm"), mc = chart.FieldByName("mc");
    for (chart.First(); !chart.Eof(); chart.Next()) {
        const std::string code = dm.AsString();
        const auto found = wanted.find(std::string(gbk::trimView(code)));
        if (found == wanted.end()) continue;
        const std::string name = gbk::trim(mc.AsString());
        for (size_t k : found->second) out[k].name = name;
        wanted.erase(found);
    }
    return out;
}

void SortAnalysisColumnsByName(AnalysisColumns& entries) {
    if (entries.size() < 2) return;
    // A repeated selection of the smallest unmarked name; equal names keep their order.
    for (auto& e : entries) e.mark = ' ';
    std::vector<std::pair<std::string, std::string>> sorted;
    for (size_t k = 0; k < entries.size(); ++k) {
        size_t best = entries.size();
        for (size_t j = 0; j < entries.size(); ++j) {
            if (entries[j].mark != ' ') continue;
            if (best == entries.size() ||
                gbk::compareBytes(entries[j].name, entries[best].name) < 0)
                best = j;
        }
        entries[best].mark = '*';
        sorted.emplace_back(entries[best].code, entries[best].name);
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        entries[k].code = sorted[k].first;
        entries[k].name = sorted[k].second;
        entries[k].mark = ' ';
    }
}

std::vector<std::string> MultiColumnHeadings(const AnalysisColumns& entries) {
    std::vector<std::string> h = {"行号",   "年",   "月",   "日",   "凭证号",
                                  "附件数", "摘要", "借方", "贷方", "余额"};
    for (const auto& e : entries) h.push_back(e.name + "_j");
    for (const auto& e : entries) h.push_back(e.name + "_d");
    return h;
}

namespace {
std::string removeNoCase(std::string text, const std::string& what) {
    for (size_t at = 0; at + what.size() <= text.size();) {
        if (gbk::equalNoCase(std::string_view(text).substr(at, what.size()), what))
            text.erase(at, what.size());
        else
            ++at;
    }
    return text;
}
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void ApplyAnalysisHeadings(IStringGrid& grid, int n, AnalysisSide side) {
    for (int i = 0; i < n; ++i) {
        const int debit = kMultiColumnFixedCols + i, credit = kMultiColumnFixedCols + n + i;
        std::string dh = grid.cell(debit, 0), ch = grid.cell(credit, 0);
        if (side == AnalysisSide::Debit) dh = removeNoCase(dh, "_j");
        if (side == AnalysisSide::Credit) ch = removeNoCase(ch, "_d");
        if (side == AnalysisSide::Both) {
            if (!endsWith(dh, "_j")) dh += "_j";
            if (!endsWith(ch, "_d")) ch += "_d";
        }
        grid.setCell(debit, 0, dh);
        grid.setCell(credit, 0, ch);
    }
}

namespace {

// The number the text RoundedText(X, 2) reads back as: the ledger's sums go on from the
// figures as shown, not from the unrounded ones.
double shownValue(double x) {
    const double scaled = x * 100;
    const double nearest = std::round(scaled);
    // Where RoundedText writes the whole number Nearest / 100 its text reads back as the
    // double nearest to that quotient, which is what the division gives.
    if (std::isfinite(scaled) && std::fabs(scaled) < 1e12 && std::fabs(scaled - nearest) < 0.4)
        return nearest == 0 ? 0.0 : nearest / 100;
    return numberIn(RoundedText(x, 2));
}

// The figure columns (借方 on) of the ledger's rows, held as numbers and written as texts
// once, when the rows are handed over: a figure the column passes overwrite is never
// written, and none is read back from its text.
class FigureTable {
public:
    FigureTable(size_t rows, size_t width)
        : width_(width), raw_(rows * width), set_(rows * width) {}
    // Col counts from 借方 (grid column 7).
    void put(size_t row, size_t col, double x) {
        raw_[row * width_ + col] = x;
        set_[row * width_ + col] = 1;
    }
    void clear(size_t row, size_t col) { set_[row * width_ + col] = 0; }
    bool has(size_t row, size_t col) const { return set_[row * width_ + col] != 0; }
    // The figure as its text reads back; an empty cell 0.
    double shown(size_t row, size_t col) const {
        return has(row, col) ? shownValue(raw_[row * width_ + col]) : 0;
    }
    // A row shows most figures twice (借方 and 贷方 again in the child's columns): a figure
    // equal to one written before in the row takes a copy of its text.
    void writeTexts(size_t row, std::vector<std::string>& cells, size_t firstCol) const {
        constexpr size_t kRemembered = 4;
        double written[kRemembered];
        size_t writtenAt[kRemembered], count = 0;
        for (size_t c = 0; c < width_; ++c) {
            if (!has(row, c)) continue;
            const double x = raw_[row * width_ + c];
            std::string& cell = cells[firstCol + c];
            size_t k = 0;
            while (k < count && std::memcmp(&written[k], &x, sizeof x) != 0) ++k;
            if (k < count) {
                cell = cells[writtenAt[k]];
                continue;
            }
            AssignRoundedText(cell, x, 2);
            if (count < kRemembered) {
                written[count] = x;
                writtenAt[count++] = firstCol + c;
            }
        }
    }

private:
    size_t width_;
    std::vector<double> raw_;
    std::vector<char> set_;
};

}  // namespace

void FillMultiColumnLedger(IStringGrid& grid, MultiColumnQueries& q, const AnalysisColumns& entries,
                           int month1, int month2, int fx, bool startYearCase,
                           std::vector<std::vector<std::string>> spareRows) {
    if (!q.Ready()) return;
    const int cols = grid.colCount();
    grid.setRowCount(2);
    grid.setRowCells(1, std::vector<std::string>(size_t(cols)));
    if (cols <= 9) return;

    std::unordered_map<std::string, size_t> entryOf;
    for (size_t i = 0; i < entries.size(); ++i) entryOf.emplace(entries[i].code, i);
    // The entry of each child the rows name, if it has one.
    std::vector<const AnalysisColumn*> columnOf;
    for (const std::string& code : q.childCodes) {
        const auto e = entryOf.find(gbk::trim(code));
        columnOf.push_back(e == entryOf.end() ? nullptr : &entries[e->second]);
    }
    const size_t firstFigure = 7;
    auto figureCol = [&](int col) { return size_t(col) - firstFigure; };

    // The parent's row of a (voucher, summary) is the sum of its children's rows, which
    // come together in the ledger's order with the same k.
    const std::vector<MultiColumnRow>& a = q.analysis;
    auto inRange = [&](const MultiColumnRow& row) {
        return row.month >= month1 && row.month <= month2;
    };
    size_t rowCount = 0;
    for (size_t at = 0; at < a.size(); ++at)
        if ((at == 0 || a[at].k != a[at - 1].k) && inRange(a[at])) ++rowCount;
    // The figures are worked out over all rows first (the balance and the cumulative rows
    // run down the ledger); each row's texts are then written in one go, while its cells
    // are at hand, instead of every row's cells being made and then visited again.
    struct RowSource {
        const MultiColumnRow* first;                         // the group's first child row
        const db::ValueView *day = nullptr, *fjs = nullptr;  // of its last child with a column
    };
    std::vector<RowSource> sources;
    sources.reserve(rowCount);
    FigureTable figures(rowCount, size_t(cols) - firstFigure);
    for (size_t at = 0; at < a.size();) {
        const long long k = a[at].k;
        if (!inRange(a[at])) {
            while (at < a.size() && a[at].k == k) ++at;
            continue;
        }
        RowSource source{&a[at]};
        const size_t i = sources.size(), r = i + 1;
        double jf = 0, df = 0, ye = 0;
        for (; at < a.size() && a[at].k == k; ++at) {
            const MultiColumnRow& child = a[at];
            jf += child.jf;
            df += child.df;
            ye += child.ye;
            const AnalysisColumn* ac = columnOf[child.child];
            if (!ac) continue;
            source.day = &child.day;
            source.fjs = &child.fjs;
            if (ac->debitCol < cols) figures.put(i, figureCol(ac->debitCol), child.jf);
            if (ac->creditCol < cols) figures.put(i, figureCol(ac->creditCol), child.df);
        }
        figures.put(i, figureCol(7), jf);
        figures.put(i, figureCol(8), df);
        // Only the first row keeps its balance: the later ones get the running balance.
        if (r == 1) figures.put(i, figureCol(9), ye);
        if (r == 1 && startYearCase && q.openingTotals && q.openingTotals->Active() &&
            q.openingTotals->RecordCount() == 1) {
            q.openingTotals->First();
            figures.put(i, figureCol(7), q.openingTotals->FieldByName("jf").AsFloat());
            figures.put(i, figureCol(8), q.openingTotals->FieldByName("df").AsFloat());
        }
        if (r == 1 && startYearCase && q.openingAnalysis && q.openingAnalysis->Active()) {
            db::RecordSet& o = *q.openingAnalysis;
            for (o.First(); !o.Eof(); o.Next()) {
                const auto e = entryOf.find(gbk::trim(o.AsString("dm")));
                if (e == entryOf.end()) continue;
                const AnalysisColumn& ac = entries[e->second];
                if (ac.debitCol < cols)
                    figures.put(i, figureCol(ac.debitCol), o.FieldByName("jf").AsFloat());
                if (ac.creditCol < cols)
                    figures.put(i, figureCol(ac.creditCol), o.FieldByName("df").AsFloat());
            }
        }
        sources.push_back(source);
    }

    // What each row's summary makes it, read once: the column passes below ask it of every
    // row for every column. A summary that is no text never reads as either.
    auto summaryIs = [](const db::ValueView& zy, std::string_view what) {
        return zy.isText() && gbk::trimView(zy.text()) == what;
    };
    std::vector<char> monthTotal(sources.size()), total(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        const db::ValueView& zy = sources[i].first->zy;
        monthTotal[i] = summaryIs(zy, kMonthTotal);
        total[i] = monthTotal[i] || summaryIs(zy, kCumulative);
    }
    auto isTotal = [&](size_t i) { return total[i] != 0; };
    if (sources.size() >= 2) {
        double balance = figures.shown(0, figureCol(9));
        for (size_t i = 1; i < sources.size(); ++i) {
            if (isTotal(i)) continue;
            const double dr = figures.shown(i, figureCol(7)), cr = figures.shown(i, figureCol(8));
            balance = fx == 0 ? balance + dr - cr : balance - dr + cr;
            figures.put(i, figureCol(9), balance);
        }
        const bool fromOpening = startYearCase && summaryIs(sources[0].first->zy, kLastMonth);
        std::vector<size_t> monthTotalRows;
        for (size_t i = 0; i < sources.size(); ++i)
            if (monthTotal[i]) monthTotalRows.push_back(i);
        for (int c = 7; c < cols; ++c) {
            if (c == 9) continue;
            const size_t f = figureCol(c);
            double sum = fromOpening ? figures.shown(0, f) : 0;
            for (const size_t i : monthTotalRows) {
                if (figures.has(i, f)) sum += figures.shown(i, f);
                if (i + 1 < sources.size()) figures.put(i + 1, f, sum);
            }
        }
        for (size_t i = 0; i < sources.size(); ++i)
            if (isTotal(i)) figures.clear(i, figureCol(9));
    }
    if (sources.empty()) return;
    // Total rows show no day, voucher or attachments (of a ledger of two rows or more).
    const bool blankTotals = sources.size() >= 2;
    // Row is blank or a spare row's cells, cleared here (their strings keep their room).
    auto makeRow = [&](size_t i, std::vector<std::string>& row) {
        const RowSource& source = sources[i];
        const MultiColumnRow& first = *source.first;
        for (std::string& cell : row) cell.clear();
        row.resize(static_cast<size_t>(cols));
        char digits[24];
        row[0].assign(digits, std::to_chars(digits, digits + sizeof digits, i + 1).ptr);
        assignText(row[1], first.year);
        assignText(row[2], first.monthValue);
        const bool blank = blankTotals && isTotal(i);
        if (first.flag == 3 && !blank) assignText(row[4], first.pzh);
        assignText(row[6], first.zy);
        if (source.day && !blank) {
            assignText(row[3], *source.day);
            assignText(row[5], *source.fjs);
        }
        figures.writeTexts(i, row, firstFigure);
    };
    std::vector<std::vector<std::string>> rows(sources.size());
    for (size_t i = 0; i < std::min(rows.size(), spareRows.size()); ++i)
        rows[i] = std::move(spareRows[i]);
    // Writing the texts is most of the fill and each row's are its own, so a long ledger's
    // rows are made by a few threads taking blocks in turn: a helper that gets no
    // processor soon leaves its blocks to the others, so the fill never waits on it long.
    constexpr size_t kBlock = 512;
    std::atomic<size_t> nextBlock{0};
    auto makeBlocks = [&] {
        for (size_t b = nextBlock++; b * kBlock < rows.size(); b = nextBlock++)
            for (size_t i = b * kBlock; i < std::min(rows.size(), (b + 1) * kBlock); ++i)
                makeRow(i, rows[i]);
    };
    if (rows.size() >= 2 * kBlock) {
        constexpr size_t kMostHelpers = 3;
        const size_t processors = std::max(2u, std::thread::hardware_concurrency());
        const size_t helpers = std::min({kMostHelpers, processors - 1, rows.size() / (2 * kBlock)});
        // Slot 0 is the window's own thread: whatever fails, every helper is joined before
        // the failure goes on (a thread left running would end the program).
        std::vector<std::exception_ptr> failed(helpers + 1);
        std::vector<std::thread> threads;
        threads.reserve(helpers);
        try {
            for (size_t h = 1; h <= helpers; ++h)
                threads.emplace_back([&, h] {
                    try {
                        makeBlocks();
                    } catch (...) {
                        failed[h] = std::current_exception();
                    }
                });
        } catch (const std::system_error&) {
            // No more threads to be had: the blocks left are taken by those there are.
        }
        try {
            makeBlocks();
        } catch (...) {
            failed[0] = std::current_exception();
        }
        for (std::thread& t : threads) t.join();
        for (const std::exception_ptr& e : failed)
            if (e) std::rethrow_exception(e);
    } else {
        makeBlocks();
    }
    grid.setRowCount(int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) grid.moveRowCells(int(i) + 1, std::move(rows[i]));
}

bool OpenMultiColumnChart(DbQuery& chart, const std::string& dbName) {
    return OpenBooksQuery(chart, dbName, "select * from kjkmGL order by dm");
}

std::optional<std::vector<ListEntry>> FillParentSubjectList(db::RecordSet& chart,
                                                            const std::string& dbName,
                                                            SubjectUse mode,
                                                            const std::string& filter, int year) {
    std::optional<std::set<std::string>> used;
    if (mode != SubjectUse::All) {
        DbQuery codes;
        const bool ok =
            mode == SubjectUse::UsedEver
                ? OpenBooksQuery(codes, dbName,
                                 "SELECT DISTINCT kjdm FROM pzGL UNION SELECT DISTINCT kjdm FROM "
                                 "yeGL")
                : OpenBooksQuery(codes, dbName,
                                 "SELECT DISTINCT kjdm FROM pzGL WHERE year = ? UNION SELECT "
                                 "DISTINCT kjdm FROM yeGL WHERE year = ?",
                                 {year, year});
        if (!ok) return std::nullopt;
        used.emplace();
        for (codes->First(); !codes->Eof(); codes->Next()) used->insert(codes->AsString("kjdm"));
        CloseDbQuery(codes, true);
    }
    std::vector<ListEntry> out;
    for (chart.First(); !chart.Eof(); chart.Next()) {
        if (chart.FieldByName("mj").AsBoolean()) continue;
        const std::string code = gbk::trim(chart.AsString("dm"));
        const std::string name = chart.AsString("mc");
        if (!FilterMatches(filter, {code, name, chart.AsString("py"), chart.AsString("wb")}))
            continue;
        if (used) {
            const auto at = used->lower_bound(code);
            if (at == used->end() || at->compare(0, code.size(), code) != 0) continue;
        }
        const int level = int(chart.FieldByName("jc").AsInteger());
        ListEntry e;
        e.text = VerLeftStr(code + std::string(14, ' '), 14) +
                 std::string(size_t(std::max(0, 2 * level)), ' ') + name;
        e.code = code;
        e.name = gbk::trim(name);
        out.push_back(std::move(e));
    }
    return out;
}

// ----- The workbook -------------------------------------------------------------------------

std::string MultiColumnSubjectLine(const std::string& subjectItem) {
    std::string text = subjectItem;
    const std::string ten(10, ' ');
    for (size_t at = text.find(ten); at != std::string::npos; at = text.find(ten, at + 1))
        text.replace(at, ten.size(), " ");
    return "会计科目：" + text;
}

std::string MultiColumnExportTitle(const std::string& setName, const std::string& subjectItem) {
    std::string title = setName + "_" + kMultiColumnTitle + "_" + subjectItem;
    std::string out;
    for (char ch : title)
        if (ch != ' ') out += ch;
    return out;
}

void BuildMultiColumnSheet(wb::Worksheet& ws, const IStringGrid& grid,
                           const MultiColumnSheetInputs& in) {
    const int n = in.n;
    const int lastCol = 2 * n + 11;
    const int lastRow = grid.rowCount() + 4;
    const std::string lastLetters = wb::columnLetters(lastCol);
    const std::string last = std::to_string(lastRow);
    const std::string corner = lastLetters + last;

    const double widths[] = {1, 3, 3.5, 2.75, 2.75, 4.5, 4.5, 22.5};
    for (int c = 1; c <= 8; ++c) ws.setColumnWidth(c, widths[c - 1]);
    for (int c = 9; c <= lastCol; ++c) ws.setColumnWidth(c, 11.25);
    for (int r = 1; r <= lastRow; ++r) ws.setRowHeight(r, 20.15);
    ws.setRowHeight(1, 25);
    ws.setRowHeight(2, 8);
    ws.range("B1:" + corner)
        .setFontName("宋体")
        .setFontSize(9)
        .setHorizontalAlignment(wb::HAlign::Center)
        .setVerticalAlignment(wb::VAlign::Center);
    ws.range("B4:" + corner).setBorders(wb::LineStyle::Thin);
    ws.range("I6:" + corner).setHorizontalAlignment(wb::HAlign::Right).setNumberFormat("#,##0.00");

    const char* headings[] = {"行号",   "年",   "月",   "日",   "凭证号",
                              "附件数", "摘要", "借方", "贷方", "余额"};
    for (int c = 2; c <= 11; ++c) {
        ws.setText(4, c, headings[c - 2]);
        ws.range(4, c, 5, c).merge();
    }
    if (n > 0) {
        ws.setText(4, 12, "借方分析");
        // A block of one child is a single cell: nothing to merge.
        if (n > 1) ws.range(4, 12, 4, n + 11).merge();
        ws.setText(4, n + 12, "贷方分析");
        if (n > 1) ws.range(4, n + 12, 4, lastCol).merge();
        ws.range(5, 12, 5, lastCol).setWrapText();
        for (int c = 12; c <= lastCol; ++c) {
            std::string name = removeNoCase(removeNoCase(grid.cell(c - 2, 0), "_j"), "_d");
            PutText(ws, 5, c, name);
        }
    }
    ws.range("H6:H" + last).setWrapText().setHorizontalAlignment(wb::HAlign::Left);

    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount() && c + 2 <= lastCol; ++c) {
            const std::string text = grid.cell(c, r);
            if (c == 6) {
                PutText(ws, r + 5, 8, text);
                const std::string z = gbk::trim(text);
                if (z == kMonthTotal || z == kCumulative)
                    ws.cells(r + 5, 8).setHorizontalAlignment(wb::HAlign::Center);
            } else {
                PutFigure(ws, r + 5, c + 2, text);
            }
        }

    ws.setText(1, 11, "多栏明细账");
    ws.cells(1, 11).setFontSize(16).setBold();
    ws.setText(3, 2, "单位名称：" + in.unitName);
    ws.cells(3, 2).setHorizontalAlignment(wb::HAlign::Left);
    ws.setText(3, 9, MultiColumnSubjectLine(in.subjectItem));
    ws.cells(3, 9).setHorizontalAlignment(wb::HAlign::Left);

    if (in.side == AnalysisSide::Credit)
        for (int c = 12; c <= n + 11; ++c) ws.setColumnWidth(c, 0);
    if (in.side == AnalysisSide::Debit)
        for (int c = n + 12; c <= lastCol; ++c) ws.setColumnWidth(c, 0);

    IgnoringPageSetupFailure([&] {
        wb::PageSetup page = ws.pageSetup();
        page.setPrintTitleRows("1:5");
        page.setOrientation(wb::Orientation::Landscape);
        page.setZoom(100);
    });
}
