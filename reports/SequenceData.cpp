/*
 * Lists the auxiliary subjects a data set has used and computes one subject's total under an
 * account code. ReadSubjectsInUse queries the database; the sums work on tables already loaded.
 * ResolveAuxItem turns an item number into a table, columns, period test and period, the inputs
 * SumSubjectColumn takes. SumSubjectColumn and SubjectHasRow parse code and id through the same
 * helpers and find rows through a SubjectRows index owned by the caller, which must be cleared
 * before an indexed table changes or goes away.
 */
#include "reports/SequenceData.h"

#include <algorithm>

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"

namespace {

// The account condition of the subject query: one bound prefix per code, compared with
// the start of kjdm.
std::string prefixCondition(const std::vector<std::string>& prefixes, db::Params& params) {
    if (prefixes.empty()) return std::string();
    std::string sql = " AND (";
    for (size_t i = 0; i < prefixes.size(); ++i) {
        if (i) sql += " OR ";
        // Each code fills two placeholders, so it is bound twice in a row. Comparing a cut of kjdm
        // keeps "%" or "_" in a code literal, which LIKE would not.
        sql += "substr(kjdm, 1, length(?)) = ?";
        params.emplace_back(prefixes[i]);
        params.emplace_back(prefixes[i]);
    }
    return sql + ")";
}

// The subject's id as the text of a row key; false for text that is no id.
bool idOf(const std::string& text, int64_t& id) {
    const std::string t = TrimBlanks(text);
    // Eighteen digits always fit in an int64_t, so the loop below cannot overflow. Unlike
    // ExactIdText, this accepts " 17" and "017" as 17.
    if (t.empty() || t.size() > 18) return false;
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    id = v;
    return true;
}

// Drops one trailing "*": "1002*" and "1002" both give "1002". None is set for an empty code or a
// lone "*", because an empty prefix would otherwise match every account.
std::string codePrefix(const std::string& code, bool& none) {
    std::string c = TrimBlanks(code);
    none = c.empty() || c == "*";
    if (!none && c.back() == '*') c.pop_back();
    return c;
}

}  // namespace

bool ExactIdText(const std::string& text, int64_t& id) {
    // A leading zero is refused unless the text is just "0", so two different texts never give the
    // same id.
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    id = v;
    return true;
}

// For a total of -200, rule 100 gives 0, rule 200 gives -200 and rule 300 gives 200.
double ApplySignRule(double total, int rule) {
    switch (rule) {
        case 100:
            return total > 0 ? total : 0;
        case 200:
            return total < 0 ? total : 0;
        case 300:
            return total < 0 ? -total : 0;
        default:
            return total;
    }
}

bool AllAccountsCode(const std::string& code) {
    const std::string c = TrimBlanks(code);
    return c == "z" || c == "Z";
}

std::vector<AuxSubject> ReadSubjectsInUse(const std::string& dbName, int reportYear, int yearSpan,
                                          const std::vector<std::string>& accountPrefixes) {
    std::vector<AuxSubject> out;
    if (yearSpan <= 0) return out;
    db::Params params;
    const auto used = [&](const char* table) {
        // Parameters are bound by position: the two years must go in before prefixCondition adds
        // its codes, and used() must run in the order its texts join the SQL. Year 2024 with a
        // span of 3 binds 2021 and 2024, selecting 2022 to 2024.
        params.emplace_back(reportYear - yearSpan);
        params.emplace_back(reportYear);
        return std::string("SELECT fzdm1 FROM ") + table +
               " WHERE year > ? AND year <= ? AND fzdm1 > 0" +
               prefixCondition(accountPrefixes, params);
    };
    std::string sql = "SELECT bh, ID, mc, sx, dwmc, bz, py FROM fzkmGL WHERE ID IN (";
    sql += used("yeGL");
    sql += " UNION ";
    sql += used("pzGL");
    sql += ") ORDER BY bh, py, ID";
    const std::string path = ResolveDbPath(dbName, DbPathMode::InDataFolder);
    try {
        auto rs = db::Database(path).query(sql, params);
        for (rs->First(); !rs->Eof(); rs->Next()) {
            AuxSubject s;
            s.bh = int(rs->Fields(0).AsInteger());
            s.id = rs->Fields(1).AsInteger();
            s.mc = rs->Fields(2).AsString();
            s.sx = int(rs->Fields(3).AsInteger());
            s.dwmc = rs->Fields(4).AsString();
            s.bz = rs->Fields(5).AsString();
            s.py = rs->Fields(6).AsString();
            out.push_back(std::move(s));
        }
    } catch (const db::Error& e) {
        ShowDbError(e, path);
        // Drops the rows read before the failure, so a caller never gets a partial list.
        out.clear();
    }
    return out;
}

// Tables are recognised by address and indexed at their first use, so later changes to a table
// stay unseen until Clear. Rows whose fzdm1 is 0 are not indexed. Use the returned reference
// before asking for another table, as adding an index can move the stored ones.
const std::vector<uint32_t>& SubjectRows::Of(const FigureTable& table, int64_t fzdm1) {
    static const std::vector<uint32_t> none;
    auto it = std::find_if(tables_.begin(), tables_.end(),
                           [&](const Index& x) { return x.table == &table; });
    if (it == tables_.end()) {
        Index index{&table, {}};
        for (size_t i = 0; i < table.size(); ++i)
            if (table.row(i).fzdm1 != 0) index.rows[table.row(i).fzdm1].push_back(uint32_t(i));
        tables_.push_back(std::move(index));
        it = tables_.end() - 1;
    }
    auto rows = it->rows.find(fzdm1);
    return rows == it->rows.end() ? none : rows->second;
}

AuxFigure ResolveAuxItem(RunData& run, const FigureTable& monthSums, const AuxPeriod& p, int item,
                         int month) {
    const ReportItem r = ResolveReportItem(p, item, month, ItemSet::Common);
    AuxFigure f;
    f.sign = r.sign;
    // The report period's table stands for an item without a figure, whose call fails when
    // the subject has rows there.
    f.data = &run.Balances.Subjects(p.Y, p.M);
    f.year = p.Y;
    f.month = p.M;
    if (r.zero) {
        f.zero = true;
        return f;
    }
    if (!r.known) {
        f.known = false;
        return f;
    }
    f.data =
        r.source == ItemSource::MonthSums ? &monthSums : &run.Balances.Subjects(r.year, r.month);
    f.amountColumn = kSubjectAmountColumns.of(r.figure);
    f.quantityColumn = kSubjectQuantityColumns.of(r.figure);
    f.test = r.test;
    f.year = r.year;
    f.month = r.month;
    f.month2 = r.month2;
    return f;
}

double SumSubjectColumn(SubjectRows& index, const FigureTable& data, int column,
                        const std::string& code, const std::string& id, PeriodTest test, int year,
                        int month, int month2, int decimals, int sign, int priceColumn,
                        bool allAccounts) {
    if (!data.Loaded() || data.size() == 0) return 0;
    bool none = false;
    const std::string prefix = codePrefix(code, none);
    // Comes before the allAccounts test, so an empty code gives 0 even then.
    if (none) return 0;
    int64_t subject = 0;
    if (!idOf(id, subject)) return 0;
    double total = 0, priced = 0;
    for (uint32_t i : index.Of(data, subject)) {
        if (!allAccounts && !std::string_view(data.row(i).kjdm).starts_with(prefix)) continue;
        if (!data.PassesPeriod(i, test, year, month, month2)) continue;
        total += data.value(i, column);
        if (priceColumn >= 0) priced += data.value(i, priceColumn);
    }
    double result = VerRoundTo(total, decimals);
    // The divisor is the total already rounded: with 2 decimals, a column total of 8 and a price
    // total of 100 give 12.5, while a total of 0.004 rounds to 0 and gives 0 instead of dividing.
    if (priceColumn >= 0) result = result == 0 ? 0 : VerRoundTo(priced / result, decimals);
    return ApplySignRule(result, sign);
}

bool SubjectHasRow(SubjectRows& index, const FigureTable& data, const std::string& code,
                   const std::string& id, bool allAccounts) {
    bool none = false;
    const std::string prefix = codePrefix(code, none);
    int64_t subject = 0;
    if (none || !data.Loaded() || !idOf(id, subject)) return false;
    // No period test is applied here: a row of any period in the table counts.
    for (uint32_t i : index.Of(data, subject))
        if (allAccounts || std::string_view(data.row(i).kjdm).starts_with(prefix)) return true;
    return false;
}
