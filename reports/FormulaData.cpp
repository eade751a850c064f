#include "reports/FormulaData.h"

#include <algorithm>
#include <numeric>

#include "core/MyCommFrms.h"
#include "platform/text/Number.h"

const char* const kCallFailedText = "函数计算出错！";
const char* const kEvalErrorText = "函数计算出现错误";

int LeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min(v * 10 + (text[i] - '0'), 999999999LL);
    return static_cast<int>(negative ? -v : v);
}

std::string TrimBlanks(std::string_view text) {
    constexpr std::string_view kWide = "　";
    for (;;) {
        if (text.starts_with(' ')) text.remove_prefix(1);
        else if (text.starts_with(kWide)) text.remove_prefix(kWide.size());
        else if (text.ends_with(' ')) text.remove_suffix(1);
        else if (text.ends_with(kWide)) text.remove_suffix(kWide.size());
        else break;
    }
    return std::string(text);
}

void FigureTable::Clear() {
    rows_.clear();
    values_.clear();
    width_ = 0;
    loaded_ = false;
}

void FigureTable::Load(db::RecordSet& rs, const std::vector<std::string>& columns,
                       bool withSubject) {
    Clear();
    const int kjdm = rs.FieldIndex("kjdm");
    const int year = rs.FieldIndex("year");
    const int month = rs.FieldIndex("month");
    const int fzdm1 = withSubject ? rs.FieldIndex("fzdm1") : -1;
    const int fzkmmc = withSubject ? rs.FieldIndex("fzkmmc") : -1;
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
        r.first = values.size();
        for (int i : index) values.push_back(rs.Fields(i).AsFloat());
        rows.push_back(std::move(r));
    }
    // Code order, the query's order within one code.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a].kjdm < rows[b].kjdm; });
    rows_.reserve(rows.size());
    for (size_t i : order) rows_.push_back(std::move(rows[i]));
    values_ = std::move(values);
    loaded_ = true;
}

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

std::pair<size_t, size_t> FigureTable::PrefixRange(std::string_view prefix) const {
    auto lo = std::lower_bound(rows_.begin(), rows_.end(), prefix,
                               [](const Row& r, std::string_view p) { return r.kjdm < p; });
    auto hi = lo;
    while (hi != rows_.end() && std::string_view(hi->kjdm).starts_with(prefix)) ++hi;
    return {size_t(lo - rows_.begin()), size_t(hi - rows_.begin())};
}

std::vector<size_t> FigureTable::Select(std::string_view code) const {
    std::vector<size_t> out;
    const std::string c = TrimBlanks(code);
    if (c.empty() || c == "*") return out;
    if (c.find("或") != std::string::npos) {
        std::vector<std::string> prefixes(100);
        SplitFields(c, "或", prefixes);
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
            ShowDbError(e.what(), query->database().path());
            CloseDbQuery(query, true);
            return false;
        }
    }
    CloseDbQuery(query, true);
    return ok;
}

void FigureTable::Start(size_t width) {
    Clear();
    width_ = width;
}

void FigureTable::Add(Row row, const std::vector<double>& values) {
    row.first = values_.size();
    for (size_t i = 0; i < width_; ++i) values_.push_back(i < values.size() ? values[i] : 0.0);
    rows_.push_back(std::move(row));
}

void FigureTable::Seal() {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [](const Row& a, const Row& b) { return a.kjdm < b.kjdm; });
    loaded_ = true;
}

namespace {

const char* const kSubjectBalanceSql =
    "SELECT c.*, d.mc AS fzkmmc FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d ON c.fzdm1=d.id ";

// JDY_YM_Kmmx1's sums of JDY_YM_Kmfz5, per account code, rounded as the database rounds.
void sumPerAccount(const FigureTable& subjects, FigureTable& accounts) {
    using P = PeriodBalances;
    static const int from[] = {P::ncJE, P::jfjeYJ, P::dfjeYJ, P::jfjeLJ, P::dfjeLJ, P::jeYE, P::JE};
    accounts.Start(7);
    std::vector<double> sums(7);
    size_t i = 0;
    while (i < subjects.size()) {
        const FigureTable::Row& first = subjects.row(i);
        std::fill(sums.begin(), sums.end(), 0.0);
        size_t j = i;
        for (; j < subjects.size() && subjects.row(j).kjdm == first.kjdm; ++j)
            for (int c = 0; c < 7; ++c) sums[size_t(c)] += subjects.value(j, from[c]);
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

void PeriodBalances::Reset(const std::string& dbName) {
    dbName_ = dbName;
    periods_.clear();
    ++generation_;
}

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
        periods_.erase({year, month});
        return false;
    }
    sumPerAccount(p.subjects, p.accounts);
    return true;
}

const FigureTable& PeriodBalances::Subjects(int year, int month) {
    return period(year, month).subjects;
}

const FigureTable& PeriodBalances::Accounts(int year, int month) {
    return period(year, month).accounts;
}
