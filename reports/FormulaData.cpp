/*
 * Keeps the figures that formulas ask for in memory, so that a run of many formulas does not query
 * the database for each. RunData reads an account set for one report period into balances, month
 * sums and per-voucher tables; Freshen decides whether an earlier read can be shared. FigureTable
 * holds rows sorted by account code, which its prefix searches depend on, and VoucherAccountTable
 * keeps voucher order with a second index by code. A newly posted line goes through RunData::Fold,
 * which updates these tables in place, rounding as a fresh read would.
 */
#include "reports/FormulaData.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "core/MyCommFrms.h"
#include "core/MyDBUtils.h"
#include "core/schema/DecimalSum.h"
#include "core/schema/MonthSums.h"
#include "platform/base/Log.h"
#include "platform/text/Number.h"

const char* const kCallFailedText = "函数计算出错！";
const char* const kEvalErrorText = "函数计算出现错误";

// Skips blanks, takes one sign and then digits up to the first other character: " -12a" gives -12,
// and text without leading digits gives 0.
int LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    // Capping at each step keeps the product within long long and the result within int, however
    // many digits follow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min(v * 10 + (text[i] - '0'), 999999999LL);
    return static_cast<int>(negative ? -v : v);
}

// Takes ordinary and full-width blanks from both ends, one per round, so a mixture of the two goes
// as well. Blanks inside the text stay.
std::string TrimBlanks(std::string_view text) {
    // The full-width blank is several bytes long, so it is removed as a whole; cutting single
    // bytes would leave a broken character.
    constexpr std::string_view kWide = "　";
    for (;;) {
        if (text.starts_with(' '))
            text.remove_prefix(1);
        else if (text.starts_with(kWide))
            text.remove_prefix(kWide.size());
        else if (text.ends_with(' '))
            text.remove_suffix(1);
        else if (text.ends_with(kWide))
            text.remove_suffix(kWide.size());
        else
            break;
    }
    return std::string(text);
}

void FigureTable::Clear() {
    rows_.clear();
    values_.clear();
    width_ = 0;
    loaded_ = false;
}

// Replaces the content with the rows of a query. The table counts as loaded only at the very end,
// so an exception for a missing column leaves it empty and not loaded.
void FigureTable::Load(db::RecordSet& rs, const std::vector<std::string>& columns,
                       bool withSubject) {
    Clear();
    const int kjdm = rs.FieldIndex("kjdm");
    const int year = rs.FieldIndex("year");
    const int month = rs.FieldIndex("month");
    const int fzdm1 = withSubject ? rs.FieldIndex("fzdm1") : -1;
    const int fzkmmc = withSubject ? rs.FieldIndex("fzkmmc") : -1;
    // Year and month may be missing from the query, and the row then keeps its defaults; the code
    // may not, nor the subject columns when they are asked for.
    if (kjdm < 0 || (withSubject && (fzdm1 < 0 || fzkmmc < 0)))
        throw db::Error("the query lacks kjdm, fzdm1 or fzkmmc");
    std::vector<int> index;
    for (const auto& c : columns) {
        const int i = rs.FieldIndex(c);
        if (i < 0) throw db::Error("the query lacks the column " + c);
        index.push_back(i);
    }
    width_ = columns.size();
    std::vector<Row> rows;
    std::vector<double> values;
    const int n = rs.RecordCount();
    rows.reserve(size_t(n));
    values.reserve(size_t(n) * width_);
    for (rs.First(); !rs.Eof(); rs.Next()) {
        Row r;
        r.kjdm = rs.Fields(kjdm).AsString();
        if (year >= 0) r.year = int(rs.Fields(year).AsInteger());
        if (month >= 0) r.month = int(rs.Fields(month).AsInteger());
        if (fzdm1 >= 0) r.fzdm1 = rs.Fields(fzdm1).AsInteger();
        if (fzkmmc >= 0) r.fzkmmc = rs.Fields(fzkmmc).AsString();
        // A row remembers where its figures begin in the flat array. Sorting therefore moves just
        // the rows, and the figures can stay in the query's order.
        r.first = values.size();
        for (int i : index) values.push_back(rs.Fields(i).AsFloat());
        rows.push_back(std::move(r));
    }
    // Code order, the query's order within one code.
    std::vector<size_t> order(rows.size());
    // Sorting positions instead of rows lets each row be moved once, into its final place.
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a].kjdm < rows[b].kjdm; });
    rows_.reserve(rows.size());
    for (size_t i : order) rows_.push_back(std::move(rows[i]));
    values_ = std::move(values);
    loaded_ = true;
}

// Both ends of a month range count: months 1 to 3 take January, February and March. A parameter
// the chosen test does not use is ignored.
bool FigureTable::PassesPeriod(size_t i, PeriodTest test, int year, int month, int month2) const {
    const Row& r = rows_[i];
    switch (test) {
        case PeriodTest::None:
            return true;
        case PeriodTest::Year:
            return r.year == year;
        case PeriodTest::YearMonth:
            return r.year == year && r.month == month;
        case PeriodTest::YearMonths:
            return r.year == year && r.month >= month && r.month <= month2;
    }
    return false;
}

// Returns a half-open range of rows. In code order the rows sharing a prefix stand together, so
// one binary search and a walk find them: "1001" takes 1001 and 100101 and stops at 1002. An empty
// prefix takes the whole table.
std::pair<size_t, size_t> FigureTable::PrefixRange(std::string_view prefix) const {
    auto lo = std::lower_bound(rows_.begin(), rows_.end(), prefix,
                               [](const Row& r, std::string_view p) { return r.kjdm < p; });
    auto hi = lo;
    while (hi != rows_.end() && std::string_view(hi->kjdm).starts_with(prefix)) ++hi;
    return {size_t(lo - rows_.begin()), size_t(hi - rows_.begin())};
}

// Turns a code as written in a formula into row numbers. An empty code or a lone "*" selects
// nothing rather than everything; "1001" and "1001*" mean the same, as both match by prefix.
std::vector<size_t> FigureTable::Select(std::string_view code) const {
    std::vector<size_t> out;
    const std::string c = TrimBlanks(code);
    if (c.empty() || c == "*") return out;
    if (c.find("或") != std::string::npos) {
        std::vector<std::string> prefixes(100);
        SplitFields(c, "或", prefixes);
        // The alternatives may lie far apart, so the rows are scanned in table order; a row that
        // matches two alternatives is still listed once.
        for (size_t i = 0; i < rows_.size(); ++i)
            if (StartsWithAny(rows_[i].kjdm, prefixes)) out.push_back(i);
        return out;
    }
    std::string_view prefix = c;
    if (prefix.ends_with('*')) prefix.remove_suffix(1);
    auto [lo, hi] = PrefixRange(prefix);
    for (size_t i = lo; i < hi; ++i) out.push_back(i);
    return out;
}

// Runs a query with up to four parameters and fills the table from it. On failure it returns false
// with the table empty, and the query is closed on each way out.
bool LoadFigureTable(FigureTable& table, const std::string& dbName, const std::string& sql,
                     const std::vector<std::string>& params,
                     const std::vector<std::string>& columns, bool withSubject) {
    table.Clear();
    DbQuery query;
    std::string p[4];
    for (size_t i = 0; i < params.size() && i < 4; ++i) p[i] = params[i];
    const bool ok = OpenDbQuery(query, dbName, sql, false, p[0], p[1], p[2], p[3], true);
    if (ok) {
        try {
            table.Load(*query, columns, withSubject);
        } catch (const db::Error& e) {
            // The path comes from the open query, so the message has to come before the query is
            // closed.
            ShowDbError(e, query->database().path());
            CloseDbQuery(query, true);
            return false;
        }
    }
    CloseDbQuery(query, true);
    return ok;
}

// Begins a table built by hand: Start, then Add for each row, then Seal. Until Seal it counts as
// not loaded and its rows may be in any order.
void FigureTable::Start(size_t width) {
    Clear();
    width_ = width;
}

void FigureTable::Add(Row row, const std::vector<double>& values) {
    row.first = values_.size();
    // Missing figures become 0 and surplus ones are dropped, so each row owns exactly width_
    // values.
    for (size_t i = 0; i < width_; ++i) values_.push_back(i < values.size() ? values[i] : 0.0);
    rows_.push_back(std::move(row));
}

// Adds a row to a sealed table without breaking its code order and returns its position. Positions
// at or after that place move up by one, so row numbers taken before the call may no longer fit.
size_t FigureTable::Insert(Row row, const std::vector<double>& values) {
    auto before = [](const Row& a, const Row& b) {
        if (a.kjdm != b.kjdm) return a.kjdm < b.kjdm;
        return std::tie(a.year, a.month, a.fzdm1) < std::tie(b.year, b.month, b.fzdm1);
    };
    // After the rows of the code that do not come after it, so equal rows keep their order.
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), row, before);
    row.first = values_.size();
    // The figures go to the end of the array even when the row lands in the middle; the offsets of
    // the other rows stay valid.
    for (size_t i = 0; i < width_; ++i) values_.push_back(i < values.size() ? values[i] : 0.0);
    const auto placed = rows_.insert(at, std::move(row));
    return size_t(placed - rows_.begin());
}

std::vector<size_t> FigureTable::Find(std::string_view kjdm, int year, int month,
                                      int64_t fzdm1) const {
    std::vector<size_t> out;
    auto [lo, hi] = PrefixRange(kjdm);
    for (size_t i = lo; i < hi; ++i) {
        const Row& r = rows_[i];
        // The prefix range also holds longer codes, so looking for 1001 has to pass over 100101
        // here. Several rows may match, and the caller gets them all.
        if (r.kjdm == kjdm && r.year == year && r.month == month && r.fzdm1 == fzdm1)
            out.push_back(i);
    }
    return out;
}

// Puts rows added by hand into code order, keeping the order within a code, and marks the table
// loaded. A table without rows is loaded too, which is different from one never read.
void FigureTable::Seal() {
    auto byCode = [](const Row& a, const Row& b) { return a.kjdm < b.kjdm; };
    if (!std::is_sorted(rows_.begin(), rows_.end(), byCode))
        std::stable_sort(rows_.begin(), rows_.end(), byCode);
    loaded_ = true;
}

namespace {

// The left join keeps balances whose subject has no row in fzkmGL; they come without a name
// instead of vanishing from the sums.
const char* const kSubjectBalanceSql =
    "SELECT c.*, d.mc AS fzkmmc FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d ON c.fzdm1=d.id ";

// JDY_YM_Kmmx1's sums of JDY_YM_Kmfz5, per account code, rounded as the database rounds.
void sumPerAccount(const FigureTable& subjects, FigureTable& accounts) {
    using P = PeriodBalances;
    // Position c in the account table takes column from[c] of the subject table.
    // PeriodBalances::Fold has the same list and must change along with it.
    static const int from[] = {P::ncJE, P::jfjeYJ, P::dfjeYJ, P::jfjeLJ, P::dfjeLJ, P::jeYE, P::JE};
    accounts.Start(7);
    std::vector<double> sums(7);
    size_t i = 0;
    while (i < subjects.size()) {
        const FigureTable::Row& first = subjects.row(i);
        std::fill(sums.begin(), sums.end(), 0.0);
        size_t j = i;
        // Rows of one code are adjacent because the table was loaded in code order, so a single
        // pass can add them.
        for (; j < subjects.size() && subjects.row(j).kjdm == first.kjdm; ++j)
            for (int c = 0; c < 7; ++c) sums[size_t(c)] += subjects.value(j, from[c]);
        // The rounding follows the adding, so the parts are not rounded separately. A tie goes to
        // the even digit: 0.125 becomes 0.12.
        for (double& v : sums) v = num::roundHalfEven(v, 2);
        FigureTable::Row row;
        row.kjdm = first.kjdm;
        row.year = first.year;
        row.month = first.month;
        accounts.Add(std::move(row), sums);
        i = j;
    }
    accounts.Seal();
}

}  // namespace

// Forgets the periods of the previous set; those of the new one are read when first asked for.
void PeriodBalances::Reset(const std::string& dbName) {
    dbName_ = dbName;
    periods_.clear();
}

// Reads a period on first use and hands out the kept one afterwards. A failed read leaves as an
// exception, so a formula cannot go on with an empty table as if the balances were zero.
PeriodBalances::Period& PeriodBalances::period(int year, int month) {
    auto it = periods_.find({year, month});
    if (it != periods_.end() && it->second.subjects.Loaded()) return it->second;
    if (!Load(year, month)) throw FormulaCallFailed("the balances of a period could not be read");
    return periods_.at({year, month});
}

bool PeriodBalances::Load(int year, int month) {
    Period& p = periods_[{year, month}];
    static const std::vector<std::string> columns = {
        "ncJE", "JE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE",
        "ncSL", "SL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"};
    if (!LoadFigureTable(p.subjects, dbName_, kSubjectBalanceSql,
                         {"0", "z", std::to_string(year), std::to_string(month)}, columns, true)) {
        // The entry was created before the read, so it is taken out again and the next request
        // tries afresh.
        periods_.erase({year, month});
        return false;
    }
    sumPerAccount(p.subjects, p.accounts);
    return true;
}

// Brings the periods already read up to date with one posted line. A line of March changes the
// month and cumulative figures of period 3, but just the cumulative ones and the balance of period
// 5; February and other years stay as they are.
void PeriodBalances::Fold(const PostedLine& line, bool debitSide, const std::string& subjectName) {
    auto add = [](double a, double b, int decimals) { return num::roundHalfEven(a + b, decimals); };
    for (auto& [key, p] : periods_) {
        const auto [year, month] = key;
        if (year != line.year || month < line.month || !p.subjects.Loaded()) continue;
        FigureTable& t = p.subjects;
        std::vector<size_t> rows = t.Find(line.kjdm, year, month, line.fzdm1);
        // The first line of an account and subject pair gets a row of zeros, so its opening
        // figures are 0 and the sums below start from there.
        if (rows.empty()) {
            FigureTable::Row row;
            row.kjdm = line.kjdm;
            row.year = year;
            row.month = month;
            row.fzdm1 = line.fzdm1;
            row.fzkmmc = subjectName;
            rows.push_back(t.Insert(std::move(row), {}));
        }
        // Every row of the pair counts the line (two opening rows of a pair give two rows).
        for (size_t i : rows) {
            if (month == line.month) {
                t.SetValue(i, jfjeYJ, add(t.value(i, jfjeYJ), line.jfje, 2));
                t.SetValue(i, dfjeYJ, add(t.value(i, dfjeYJ), line.dfje, 2));
                t.SetValue(i, jfslYJ, add(t.value(i, jfslYJ), line.jfsl, 4));
                t.SetValue(i, dfslYJ, add(t.value(i, dfslYJ), line.dfsl, 4));
            }
            t.SetValue(i, jfjeLJ, add(t.value(i, jfjeLJ), line.jfje, 2));
            t.SetValue(i, dfjeLJ, add(t.value(i, dfjeLJ), line.dfje, 2));
            t.SetValue(i, jfslLJ, add(t.value(i, jfslLJ), line.jfsl, 4));
            t.SetValue(i, dfslLJ, add(t.value(i, dfslLJ), line.dfsl, 4));
            const double je = t.value(i, jfjeLJ) - t.value(i, dfjeLJ);
            const double sl = t.value(i, jfslLJ) - t.value(i, dfslLJ);
            // The balance is worked out anew from the year's opening and the cumulative figures,
            // which must already include the line. With an opening of 100, 50 debit and 20 credit,
            // a debit account ends at 130 and a credit account at 70.
            t.SetValue(i, jeYE, num::roundHalfEven(t.value(i, ncJE) + (debitSide ? je : -je), 2));
            t.SetValue(i, slYE, num::roundHalfEven(t.value(i, ncSL) + (debitSide ? sl : -sl), 4));
        }
        // The account's sums, as sumPerAccount makes them.
        static const int from[] = {ncJE, jfjeYJ, dfjeYJ, jfjeLJ, dfjeLJ, jeYE, JE};
        std::vector<double> sums(7, 0.0);
        // The account is added up again from its subject rows instead of adding the line once, so
        // it agrees with them even where the line was counted in two rows.
        auto [lo, hi] = t.PrefixRange(line.kjdm);
        for (size_t i = lo; i < hi; ++i)
            if (t.row(i).kjdm == line.kjdm)
                for (int c = 0; c < 7; ++c) sums[size_t(c)] += t.value(i, from[c]);
        for (double& v : sums) v = num::roundHalfEven(v, 2);
        // Account rows carry no subject, hence the 0.
        std::vector<size_t> account = p.accounts.Find(line.kjdm, year, month, 0);
        if (account.empty()) {
            FigureTable::Row row;
            row.kjdm = line.kjdm;
            row.year = year;
            row.month = month;
            p.accounts.Insert(std::move(row), sums);
        } else {
            for (int c = 0; c < 7; ++c) p.accounts.SetValue(account[0], c, sums[size_t(c)]);
        }
    }
}

// May read the period from the database on its first call, and throws FormulaCallFailed when that
// does not work.
const FigureTable& PeriodBalances::Subjects(int year, int month) {
    return period(year, month).subjects;
}

const FigureTable& PeriodBalances::Accounts(int year, int month) {
    return period(year, month).accounts;
}

// Rows from month m1 to m2, both included, as a half-open range. The search goes by month alone,
// which works because a table holds a single year. With m1 after m2 the range is empty.
std::pair<size_t, size_t> VoucherAccountTable::Months(int m1, int m2) const {
    auto lo = std::lower_bound(rows_.begin(), rows_.end(), m1,
                               [](const VoucherAccount& r, int m) { return r.month < m; });
    auto hi = std::upper_bound(lo, rows_.end(), m2,
                               [](int m, const VoucherAccount& r) { return m < r.month; });
    return {size_t(lo - rows_.begin()), size_t(hi - rows_.begin())};
}

// Widens any row to the full range of its voucher: the start is stored per row, and the end is
// found by walking on while the start stays the same.
std::pair<size_t, size_t> VoucherAccountTable::VoucherOf(size_t row) const {
    const size_t first = voucherFirst_[row];
    size_t last = row + 1;
    while (last < rows_.size() && voucherFirst_[last] == first) ++last;
    return {first, last};
}

// Builds both indexes from rows already in voucher order. For rows of vouchers 1, 1 and 2 the
// starts are 0, 0 and 2.
void VoucherAccountTable::index() {
    voucherFirst_.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const bool sameVoucher = i > 0 && rows_[i].year == rows_[i - 1].year &&
                                 rows_[i].month == rows_[i - 1].month &&
                                 rows_[i].pzh == rows_[i - 1].pzh;
        voucherFirst_[i] = sameVoucher ? voucherFirst_[i - 1] : i;
    }
    byCode_.resize(rows_.size());
    std::iota(byCode_.begin(), byCode_.end(), size_t(0));
    // Comparing ranks gives the order of the trimmed codes without comparing text, and the
    // searches by kjdm rely on exactly that order.
    std::stable_sort(byCode_.begin(), byCode_.end(),
                     [&](size_t a, size_t b) { return rows_[a].codeRank < rows_[b].codeRank; });
    loaded_ = true;
}

// Adds a posted amount to the voucher's row for the account and returns -1, or inserts a new row
// and returns its position. Both indexes are adjusted in place, so they need no rebuilding after a
// posting.
long VoucherAccountTable::Fold(int year, int month, int pzh, const std::string& kjdm, int lb,
                               double debit, double credit) {
    auto key = [](const VoucherAccount& r) { return std::tie(r.year, r.month, r.pzh); };
    const auto voucher = std::make_tuple(year, month, pzh);
    const auto lo =
        std::lower_bound(rows_.begin(), rows_.end(), voucher,
                         [&](const VoucherAccount& r, const auto& v) { return key(r) < v; });
    const auto hi =
        std::upper_bound(lo, rows_.end(), voucher,
                         [&](const auto& v, const VoucherAccount& r) { return v < key(r); });
    for (auto it = lo; it != hi; ++it)
        if (it->kjdm == kjdm) {
            it->debit += debit;
            it->credit += credit;
            return -1;
        }
    // A new account goes behind the voucher's other rows and shares their start; a new voucher
    // goes where its number belongs and is its own start.
    const size_t at = size_t(hi - rows_.begin());
    const size_t first = lo != hi ? size_t(lo - rows_.begin()) : at;
    VoucherAccount v;
    v.year = year;
    v.month = month;
    v.pzh = pzh;
    v.kjdm = kjdm;
    v.lb = lb;
    v.debit = debit;
    v.credit = credit;
    // The code order index places the row itself; its rank orders only a fresh index().
    const auto sameCode =
        std::lower_bound(byCode_.begin(), byCode_.end(), kjdm,
                         [&](size_t r, const std::string& c) { return rows_[r].kjdm < c; });
    v.codeRank = sameCode != byCode_.end() ? rows_[*sameCode].codeRank : int(rows_.size());
    // Rows after the new one (none when it comes last, as a new voucher of the month does)
    // move one place on.
    if (at < rows_.size()) {
        // With starts 0, 0, 2 for vouchers 1, 1, 3, a new voucher 2 goes in at 2: the old start 2
        // becomes 3 here, and the insertion below gives 0, 0, 2, 3.
        for (size_t& f : voucherFirst_)
            if (f >= at) ++f;
        for (size_t& r : byCode_)
            if (r >= at) ++r;
    }
    rows_.insert(rows_.begin() + long(at), std::move(v));
    voucherFirst_.insert(voucherFirst_.begin() + long(at), first);
    // This search has to follow the insertion into rows_, because byCode_ already holds the
    // shifted positions and would otherwise point at the wrong rows.
    const auto place =
        std::upper_bound(byCode_.begin(), byCode_.end(), kjdm,
                         [&](const std::string& c, size_t r) { return c < rows_[r].kjdm; });
    byCode_.insert(place, at);
    loaded_ = true;
    return long(at);
}

// Returns row numbers in code order, not in voucher order. An empty prefix returns the whole
// table.
std::vector<size_t> VoucherAccountTable::RowsWithPrefix(std::string_view prefix) const {
    auto lo = std::lower_bound(byCode_.begin(), byCode_.end(), prefix,
                               [&](size_t r, std::string_view p) { return rows_[r].kjdm < p; });
    std::vector<size_t> out;
    for (auto it = lo; it != byCode_.end() && std::string_view(rows_[*it].kjdm).starts_with(prefix);
         ++it)
        out.push_back(*it);
    return out;
}

// Like the prefix search but for the one code, so subaccounts are left out: 1001 does not bring
// 100101.
std::vector<size_t> VoucherAccountTable::RowsWithCode(std::string_view code) const {
    auto lo = std::lower_bound(byCode_.begin(), byCode_.end(), code,
                               [&](size_t r, std::string_view p) { return rows_[r].kjdm < p; });
    std::vector<size_t> out;
    for (auto it = lo; it != byCode_.end() && rows_[*it].kjdm == code; ++it) out.push_back(*it);
    return out;
}

void RunData::Clear() {
    subjectNames_.clear();
    categories_.clear();
    debitSide_.clear();
    Balances.Reset(std::string());
    CwMonthSums.Clear();
    FzMonthSums.Clear();
    ThisYear = VoucherAccountTable();
    LastYear = VoucherAccountTable();
    loaded_ = false;
}

// Lets several users share one read, while a user who comes back gets new data. With generation 4,
// a caller that has seen 4 causes a read and now has 5; another that has seen 4 and asks for the
// same period takes 5 without reading.
bool RunData::Freshen(int& seen, const std::string& dbName, int year, int month) {
    const bool same = loaded_ && dbName_ == dbName && year_ == year && month_ == month;
    if (!same || seen == generation_) {
        ++generation_;
        bool ok = false;
        try {
            ok = read(dbName, year, month);
        } catch (const db::Error& e) {
            // A value the lines' pass cannot read (a damaged row) stops the run like a
            // query that cannot be opened, told, rather than leaving through the caller.
            ShowDbError(e, ResolveDbPath(dbName));
        }
        if (!ok) {
            // A partly filled run is dropped, and as it no longer counts as loaded, the next call
            // reads again whatever the caller has seen.
            Clear();
            return false;
        }
    }
    seen = generation_;
    return true;
}

namespace {

// One voucher line as the pass over them needs it; the account code as a number of its
// own, so sorting and grouping compare integers.
struct Line {
    // The code here is an index into the list of distinct codes in read(), not the account number
    // itself.
    int year, month, pzh, code;
    int64_t fzdm1;
    bool attribute;
    double jfje, dfje, jfsl, dfsl;
};

// The two years are most of a set's lines: one pass over the table in its own order costs
// a fraction of fetching each line through the year index ("+year" keeps the index out).
const char* const kLinesSql =
    "SELECT year, month, pzh, kjdm, fzdm1, kjsx, jfJE, dfJE, jfSL, dfSL FROM pzGL "
    "WHERE +year > CAST(:fromYear AS INTEGER) AND +year <= CAST(:toYear AS INTEGER)";

// The month sums per account from the sums the set keeps (core/schema/MonthSums.h): each
// code's rows of the two years, a row per subject, with its month's own debit and credit
// amounts as whole millionths and remainder, and whether the month has lines of its own
// (its cumulative line count above the month before's).
const char* const kMonthSumsSql =
    "SELECT year, month, kjdm, jfJE_n, jfJE_u, jfJE_r, dfJE_n, dfJE_u, dfJE_r, lines - "
    "coalesce(lag(lines) OVER (PARTITION BY year, kjdm, fzKind, fzdm1 ORDER BY month), 0) AS "
    "own FROM pzMonthSums WHERE year > CAST(:fromYear AS INTEGER) AND year <= CAST(:toYear AS "
    "INTEGER) AND month <= 12 ORDER BY kjdm, year, month";

// Whether the set keeps its month sums; a set that cannot say is read from the lines.
bool monthSumsKept(const std::string& dbName) {
    try {
        return schema::MonthSumsKept(OpenDbFile(dbName));
    } catch (const db::Error& e) {
        LogPassedOver(lcFiles(), std::string("the month sums of ") + dbName + ": " + e.what());
        return false;
    }
}

// CwMonthSums from the kept month sums: per code (as booked), year and month, the subjects'
// sums added as decimals and rounded to cents, ties to even.
bool loadMonthSums(FigureTable& table, const std::string& dbName, int year) {
    DbQuery query;
    // The lower bound is exclusive, so year - 2 selects last year and this year.
    if (!OpenDbQuery(query, dbName, kMonthSumsSql, false, std::to_string(year - 2),
                     std::to_string(year)))
        return false;
    db::RecordSet& rs = *query;
    auto sum = [&rs](int n, int u, int r) {
        schema::DecimalSum s;
        // A count of 0 leaves the sum null, which is kept apart from a sum that happens to be
        // zero.
        if (rs.Fields(n).AsInteger() > 0)
            s = schema::DecimalSum::fromParts(rs.Fields(u).AsInteger(), rs.Fields(r).AsFloat());
        return s;
    };
    FigureTable::Row row;
    schema::DecimalSum debit, credit;
    bool any = false, open = false;
    // Writes the group collected so far. Months where no row had lines of its own or counted
    // amounts are left out, as a pass over the lines would not produce them either.
    auto flush = [&] {
        if (open && any)
            table.Add(row, {debit.isNull() ? 0.0 : debit.rounded(2),
                            credit.isNull() ? 0.0 : credit.rounded(2)});
        open = false;
    };
    for (rs.First(); !rs.Eof(); rs.Next()) {
        const std::string kjdm = rs.Fields(2).AsString();
        const int y = int(rs.Fields(0).AsInteger()), m = int(rs.Fields(1).AsInteger());
        // A change of code, year or month ends the group; this depends on the statement's ORDER
        // BY, which brings the subjects of one account and month together.
        if (!open || row.kjdm != kjdm || row.year != y || row.month != m) {
            flush();
            row = FigureTable::Row();
            row.kjdm = rs.Fields(2).AsString();
            row.year = y;
            row.month = m;
            debit = credit = schema::DecimalSum();
            any = false;
            open = true;
        }
        debit.add(sum(3, 4, 5));
        credit.add(sum(6, 7, 8));
        any = any || rs.Fields(9).AsInteger() > 0 || rs.Fields(3).AsInteger() > 0 ||
              rs.Fields(6).AsInteger() > 0;
    }
    // No further row follows the last group to end it, so it is written here.
    flush();
    CloseDbQuery(query, true);
    return true;
}

}  // namespace

// Fills the whole run from the database, beginning with the balances of the report period. It
// returns false as soon as a query cannot be opened and leaves the clearing to Freshen.
bool RunData::read(const std::string& dbName, int year, int month) {
    Clear();
    dbName_ = dbName;
    year_ = year;
    month_ = month;
    Balances.Reset(dbName);
    if (!Balances.Load(year, month)) return false;

    // The names of the subjects and the categories and balance sides of the accounts.
    std::unordered_map<int64_t, std::string>& subjectNames = subjectNames_;
    std::unordered_map<std::string, int>& categories = categories_;
    DbQuery query;
    if (!OpenDbQuery(query, dbName, "SELECT id, mc FROM fzkmGL")) return false;
    for (query->First(); !query->Eof(); query->Next())
        subjectNames.emplace(query->Fields(0).AsInteger(), query->Fields(1).AsString());
    if (!OpenDbQuery(query, dbName, "SELECT dm, lb, fx FROM kjkmGL")) return false;
    for (query->First(); !query->Eof(); query->Next()) {
        categories.emplace(query->Fields(0).AsString(), query->Fields(1).IsNull()
                                                            ? VoucherAccount::kNoCategory
                                                            : int(query->Fields(1).AsInteger()));
        // An account is on the debit side only when fx is present and 0; a missing value counts as
        // the credit side.
        debitSide_.emplace(query->Fields(0).AsString(),
                           !query->Fields(2).IsNull() && query->Fields(2).AsInteger() == 0);
    }

    if (!OpenDbQuery(query, dbName, kLinesSql, false, std::to_string(year - 2),
                     std::to_string(year)))
        return false;
    struct TextHash {
        using is_transparent = void;
        // Hashing a view lets a code be looked up without building a string for each line; a
        // string is made just for a code seen for the first time.
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::vector<std::string> codes;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> codeIds;
    std::vector<Line> lines;
    {
        db::RecordSet& rs = *query;
        lines.reserve(size_t(rs.RecordCount()));
        for (rs.First(); !rs.Eof(); rs.Next()) {
            const db::Value& code = rs.Fields(3).value();
            // A code stored as a number is turned into text here. The string has to live as long
            // as the view on the next line, which may point into it.
            const std::string kjdm = code.isText() ? std::string() : code.asString();
            const std::string_view text = code.isText() ? std::string_view(code.text()) : kjdm;
            auto it = codeIds.find(text);
            if (it == codeIds.end()) {
                it = codeIds.emplace(std::string(text), int(codes.size())).first;
                codes.emplace_back(text);
            }
            lines.push_back({int(rs.Fields(0).AsInteger()), int(rs.Fields(1).AsInteger()),
                             int(rs.Fields(2).AsInteger()), it->second, rs.Fields(4).AsInteger(),
                             rs.Fields(5).AsInteger() > 0, rs.Fields(6).AsFloat(),
                             rs.Fields(7).AsFloat(), rs.Fields(8).AsFloat(),
                             rs.Fields(9).AsFloat()});
        }
    }
    CloseDbQuery(query, true);

    // What a code gives (its trimmed text, its place in code order, its category) is worked
    // out once per code.
    std::vector<std::string> trimmed(codes.size());
    std::vector<int> category(codes.size()), rank(codes.size());
    std::vector<size_t> byText(codes.size());
    for (size_t c = 0; c < codes.size(); ++c) {
        trimmed[c] = TrimBlanks(codes[c]);
        // The category is looked up by the code as booked, before trimming, so a code with stray
        // blanks finds one only if kjkmGL has the same blanks.
        auto found = categories.find(codes[c]);
        category[c] = found == categories.end() ? VoucherAccount::kNoCategory : found->second;
        byText[c] = c;
    }
    std::sort(byText.begin(), byText.end(),
              [&](size_t a, size_t b) { return trimmed[a] < trimmed[b]; });
    // Turns the sorted order round: codes met as 6001, 1001, 1002 sort as 1, 2, 0 and so get the
    // ranks 2, 0, 1.
    for (size_t k = 0; k < byText.size(); ++k) rank[byText[k]] = int(k);
    // Month sums per account, and per account and subject of lines with an attribute, in
    // code order (the order of the tables). The lines of each code are taken in the table's
    // order, so a group is added as the database adds it; the sums are rounded as it rounds.
    std::vector<size_t> first(codes.size() + 1, 0), byCode(lines.size());
    // A counting sort by rank: each count goes one slot up, so the running sums give the start of
    // each code's lines. Lines of ranks 1, 0, 1 give the starts 0, 1, 3 and the line order 1, 0,
    // 2.
    for (const Line& l : lines) ++first[size_t(rank[size_t(l.code)]) + 1];
    for (size_t c = 0; c < codes.size(); ++c) first[c + 1] += first[c];
    {
        // The starts are copied because filling moves them forward, while the originals still mark
        // the buckets below.
        std::vector<size_t> next(first.begin(), first.end() - 1);
        for (size_t i = 0; i < lines.size(); ++i)
            byCode[next[size_t(rank[size_t(lines[i].code)])]++] = i;
    }
    // Adds in the order of the index, because with floating-point numbers another order can change
    // the last digits before rounding.
    auto addUp = [&](const std::vector<size_t>& index, size_t from, size_t to) {
        std::array<double, 4> sums{};
        for (size_t i = from; i < to; ++i) {
            const Line& l = lines[index[i]];
            sums[0] += l.jfje;
            sums[1] += l.dfje;
            sums[2] += l.jfsl;
            sums[3] += l.dfsl;
        }
        return sums;
    };
    // The month sums per account come from the sums the set keeps where it keeps them; the
    // pass over the lines still gives the sums per subject of lines with an attribute (the
    // attribute is the line's own, which the kept sums do not tell apart) and the
    // per-voucher tables (which need each line's voucher).
    CwMonthSums.Start(2);
    const bool sumsKept = monthSumsKept(dbName);
    if (sumsKept && !loadMonthSums(CwMonthSums, dbName, year)) return false;
    FzMonthSums.Start(4);
    std::vector<size_t> bucket, subjects;
    // Here c is a rank, not a code index, so the rows come out in code order; the code itself is
    // taken from the bucket's first line.
    for (size_t c = 0; c < codes.size(); ++c) {
        bucket.assign(byCode.begin() + long(first[c]), byCode.begin() + long(first[c + 1]));
        if (bucket.empty()) continue;
        // Has to be stable, so that lines of one month keep the table's order for the adding.
        std::stable_sort(bucket.begin(), bucket.end(), [&](size_t a, size_t b) {
            return std::tie(lines[a].year, lines[a].month) <
                   std::tie(lines[b].year, lines[b].month);
        });
        const std::string& code = codes[size_t(lines[bucket[0]].code)];
        for (size_t i = 0; i < bucket.size();) {
            const Line& head = lines[bucket[i]];
            size_t j = i;
            while (j < bucket.size() && lines[bucket[j]].year == head.year &&
                   lines[bucket[j]].month == head.month)
                ++j;
            if (!sumsKept) {
                const auto sums = addUp(bucket, i, j);
                FigureTable::Row row;
                row.kjdm = code;
                row.year = head.year;
                row.month = head.month;
                CwMonthSums.Add(std::move(row),
                                {num::roundHalfEven(sums[0], 2), num::roundHalfEven(sums[1], 2)});
            }
            i = j;
        }
        subjects.clear();
        for (size_t i : bucket)
            if (lines[i].attribute) subjects.push_back(i);
        std::stable_sort(subjects.begin(), subjects.end(), [&](size_t a, size_t b) {
            return lines[a].fzdm1 < lines[b].fzdm1;  // within each month, already in order
        });
        // Sorting by subject first and then stably by period gives the order year, month, subject,
        // which the grouping below needs to meet each group once.
        std::stable_sort(subjects.begin(), subjects.end(), [&](size_t a, size_t b) {
            return std::tie(lines[a].year, lines[a].month) <
                   std::tie(lines[b].year, lines[b].month);
        });
        for (size_t i = 0; i < subjects.size();) {
            const Line& head = lines[subjects[i]];
            size_t j = i;
            while (j < subjects.size() && lines[subjects[j]].year == head.year &&
                   lines[subjects[j]].month == head.month && lines[subjects[j]].fzdm1 == head.fzdm1)
                ++j;
            const auto sums = addUp(subjects, i, j);
            FigureTable::Row row;
            row.kjdm = code;
            row.year = head.year;
            row.month = head.month;
            row.fzdm1 = head.fzdm1;
            auto name = subjectNames.find(head.fzdm1);
            // A subject missing from fzkmGL keeps its sums and just has no name.
            if (name != subjectNames.end()) row.fzkmmc = name->second;
            FzMonthSums.Add(std::move(row),
                            {num::roundHalfEven(sums[0], 2), num::roundHalfEven(sums[1], 2),
                             num::roundHalfEven(sums[2], 4), num::roundHalfEven(sums[3], 4)});
            i = j;
        }
    }
    CwMonthSums.Seal();
    FzMonthSums.Seal();

    // Per voucher and account, in voucher order.
    std::vector<size_t> order;
    order.reserve(lines.size());
    // Last year is taken whole and this year up to the report month; later months still count in
    // the month sums above.
    for (size_t i = 0; i < lines.size(); ++i)
        if ((lines[i].year == year && lines[i].month <= month) || lines[i].year == year - 1)
            order.push_back(i);
    // Compares code indexes, which is enough to bring a voucher's lines of one account together;
    // the order by code is left to index().
    auto voucherOrder = [&](size_t a, size_t b) {
        const Line &x = lines[a], &y = lines[b];
        if (x.year != y.year) return x.year < y.year;
        if (x.month != y.month) return x.month < y.month;
        if (x.pzh != y.pzh) return x.pzh < y.pzh;
        return x.code < y.code;
    };
    // Lines are mostly written voucher by voucher, already in this order.
    if (!std::is_sorted(order.begin(), order.end(), voucherOrder))
        std::stable_sort(order.begin(), order.end(), voucherOrder);
    // Adds the lines of one voucher and account into one row, so an account booked twice in a
    // voucher appears once with both amounts.
    for (size_t i = 0; i < order.size();) {
        const Line& head = lines[order[i]];
        VoucherAccount v;
        v.year = head.year;
        v.month = head.month;
        v.pzh = head.pzh;
        v.kjdm = trimmed[size_t(head.code)];
        v.lb = category[size_t(head.code)];
        v.codeRank = rank[size_t(head.code)];
        for (; i < order.size(); ++i) {
            const Line& l = lines[order[i]];
            if (l.year != head.year || l.month != head.month || l.pzh != head.pzh ||
                l.code != head.code)
                break;
            v.debit += l.jfje;
            v.credit += l.dfje;
        }
        (v.year == year ? ThisYear : LastYear).rows_.push_back(std::move(v));
    }
    ThisYear.index();
    LastYear.index();
    loaded_ = true;
    return true;
}

// Carries one posted line into the loaded tables, as a fresh read would find it. The result tells
// which rows were new in the per-voucher tables, so a caller can adjust row numbers it holds. When
// nothing is loaded there is nothing to update.
RunData::Folded RunData::Fold(const PostedLine& line) {
    Folded folded;
    if (!loaded_) return folded;
    auto name = subjectNames_.find(line.fzdm1);
    const std::string subjectName = name != subjectNames_.end() ? name->second : std::string();
    auto side = debitSide_.find(line.kjdm);
    // An account missing from kjkmGL is treated as a credit account.
    Balances.Fold(line, side != debitSide_.end() && side->second, subjectName);

    // The month sums of the two years read.
    if (line.year == year_ || line.year == year_ - 1) {
        auto add = [](FigureTable& t, size_t i, int column, double v, int decimals) {
            t.SetValue(i, column, num::roundHalfEven(t.value(i, column) + v, decimals));
        };
        FigureTable::Row row;
        row.kjdm = line.kjdm;
        row.year = line.year;
        row.month = line.month;
        std::vector<size_t> at = CwMonthSums.Find(line.kjdm, line.year, line.month, 0);
        if (at.empty()) at.push_back(CwMonthSums.Insert(row, {}));
        add(CwMonthSums, at[0], 0, line.jfje, 2);
        add(CwMonthSums, at[0], 1, line.dfje, 2);
        // The sums per subject take just lines with an attribute, the same test as in read().
        if (line.kjsx > 0) {
            row.fzdm1 = line.fzdm1;
            row.fzkmmc = subjectName;
            at = FzMonthSums.Find(line.kjdm, line.year, line.month, line.fzdm1);
            if (at.empty()) at.push_back(FzMonthSums.Insert(row, {}));
            add(FzMonthSums, at[0], 0, line.jfje, 2);
            add(FzMonthSums, at[0], 1, line.dfje, 2);
            add(FzMonthSums, at[0], 2, line.jfsl, 4);
            add(FzMonthSums, at[0], 3, line.dfsl, 4);
        }
    }

    // The per-voucher tables: this year up to the report month, and last year.
    auto category = categories_.find(line.kjdm);
    const int lb = category != categories_.end() ? category->second : VoucherAccount::kNoCategory;
    // The per-voucher tables hold trimmed codes, whereas the balances and month sums above are
    // searched by the code as booked.
    const std::string code = TrimBlanks(line.kjdm);
    // A line after the report month stays out of this year's table, as it does in read().
    if (line.year == year_ && line.month <= month_)
        folded.thisYearRow =
            ThisYear.Fold(line.year, line.month, line.pzh, code, lb, line.jfje, line.dfje);
    else if (line.year == year_ - 1)
        folded.lastYearRow =
            LastYear.Fold(line.year, line.month, line.pzh, code, lb, line.jfje, line.dfje);
    return folded;
}
