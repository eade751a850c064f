#include "reports/SequenceData.h"

#include <algorithm>

#include "core/MyDBUtils.h"
#include "core/MyVer.h"
#include "platform/text/Gbk.h"

namespace {

using P = PeriodBalances;

int quarterFirstMonth(int month) { return (month - 1) / 3 * 3 + 1; }

// The account condition of the subject query: one bound prefix per code, compared with
// the start of kjdm.
std::string prefixCondition(const std::vector<std::string>& prefixes, db::Params& params) {
    if (prefixes.empty()) return std::string();
    std::string sql = " AND (";
    for (size_t i = 0; i < prefixes.size(); ++i) {
        if (i) sql += " OR ";
        sql += "substr(kjdm, 1, length(?)) = ?";
        params.emplace_back(prefixes[i]);
        params.emplace_back(prefixes[i]);
    }
    return sql + ")";
}

// The subject's id as the text of a row key; false for text that is no id.
bool idOf(const std::string& text, int64_t& id) {
    const std::string t = TrimBlanks(text);
    if (t.empty() || t.size() > 18) return false;
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    id = v;
    return true;
}

std::string codePrefix(const std::string& code, bool& none) {
    std::string c = TrimBlanks(code);
    none = c.empty() || c == "*";
    if (!none && c.back() == '*') c.pop_back();
    return c;
}

}  // namespace

bool ExactIdText(const std::string& text, int64_t& id) {
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1)) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    id = v;
    return true;
}

int SequenceSignRule(int item) {
    if (item >= 301) return 300;
    if (item >= 201 && item <= 299) return 200;
    if (item >= 101 && item <= 199) return 100;
    return 0;
}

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
        out.clear();
    }
    return out;
}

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
    const int Y = p.Y, M = p.M, S = p.S, E = p.E, BY = p.BY, BM = p.BM;
    const int q = quarterFirstMonth(M);
    AuxFigure f;
    f.sign = SequenceSignRule(item);
    f.data = &run.Balances.Subjects(Y, M);
    f.year = Y;
    f.month = M;
    int n = month;
    if (n < -11) n = -11;
    if (n > 12 || n > M) {
        f.zero = true;
        return f;
    }
    struct Pair {
        int amount, quantity;
    };
    static const Pair movement[] = {{P::jfjeYJ, P::jfslYJ},
                                    {P::dfjeYJ, P::dfslYJ},
                                    {P::jfjeLJ, P::jfslLJ},
                                    {P::dfjeLJ, P::dfslLJ},
                                    {P::jeYE, P::slYE}};
    auto at = [&](Pair c, int y, int m, PeriodTest test = PeriodTest::YearMonth) {
        f.data = &run.Balances.Subjects(y, m);
        f.amountColumn = c.amount;
        f.quantityColumn = c.quantity;
        f.test = test;
        f.year = y;
        f.month = m;
        return f;
    };
    auto cache = [&](Pair c) { return at(c, Y, M, PeriodTest::None); };
    auto sums = [&](int amount, int quantity, int y, int m1, int m2) {
        f.data = &monthSums;
        f.amountColumn = amount;
        f.quantityColumn = quantity;
        f.test = PeriodTest::YearMonths;
        f.year = y;
        f.month = m1;
        f.month2 = m2;
        return f;
    };
    auto opening = [&](int y, int m) {
        return m == 1 ? at({P::ncJE, P::ncSL}, y, 1) : at({P::jeYE, P::slYE}, y, m - 1);
    };
    enum { jfjeHJ, dfjeHJ, jfslHJ, dfslHJ };

    if (n != 0 && item >= 2 && item <= 6) {
        int y = Y, m = n;
        if (n < 0) {
            m = M + n;
            if (m < 1) y = Y - 1, m += 12;
        }
        return at(movement[item - 2], y, m);
    }
    const int base = item - f.sign;
    const bool known = f.sign != 0
                           ? (base == 1 || base == 6 || base == 7 || base == 12 || base == 13)
                           : ((base >= 1 && base <= 17) || (base >= 32 && base <= 35) ||
                              base == 38 || base == 39 || (base >= 41 && base <= 46) ||
                              (base >= 51 && base <= 56) || base == 62 || base == 63);
    if (!known) {
        f.known = false;
        return f;
    }
    switch (base) {
        case 1:
            return cache({P::ncJE, P::ncSL});
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            return cache(movement[base - 2]);
        case 7:
            return at({P::ncJE, P::ncSL}, Y - 1, M, PeriodTest::Year);
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            return at(movement[base - 8], Y - 1, M);
        case 13:
            if (Y == BY && M == BM) return at({P::JE, P::SL}, Y, M);
            return opening(Y, M);
        case 14:
        case 15:
            return M == 1 ? at(movement[base - 14], Y - 1, 12) : at(movement[base - 14], Y, M - 1);
        case 16:
            return at(movement[2], Y - 1, 12);
        case 17:
            return at(movement[3], Y - 1, 12);
        case 32:
            return sums(jfjeHJ, jfslHJ, Y, q, M);
        case 33:
            return sums(dfjeHJ, dfslHJ, Y, q, M);
        case 34:
            return sums(jfjeHJ, jfslHJ, Y, S, E);
        case 35:
            return sums(dfjeHJ, dfslHJ, Y, S, E);
        case 38:
            return sums(jfjeHJ, jfslHJ, Y - 1, S, E);
        case 39:
            return sums(dfjeHJ, dfslHJ, Y - 1, S, E);
        case 41:
            return opening(Y, S);
        case 42:
        case 43:
        case 44:
        case 45:
        case 46:
            return at(movement[base - 42], Y, S);
        case 51:
            return opening(Y, E);
        case 52:
        case 53:
        case 54:
        case 55:
        case 56:
            return at(movement[base - 52], Y, E);
        case 62:
            return sums(jfjeHJ, jfslHJ, Y - 1, q, M);
        default:  // 63
            return sums(dfjeHJ, dfslHJ, Y - 1, q, M);
    }
}

double SumSubjectColumn(SubjectRows& index, const FigureTable& data, int column,
                        const std::string& code, const std::string& id, PeriodTest test, int year,
                        int month, int month2, int decimals, int sign, int priceColumn,
                        bool allAccounts) {
    if (!data.Loaded() || data.size() == 0) return 0;
    bool none = false;
    const std::string prefix = codePrefix(code, none);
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
    if (priceColumn >= 0) result = result == 0 ? 0 : VerRoundTo(priced / result, decimals);
    return ApplySignRule(result, sign);
}

bool SubjectHasRow(SubjectRows& index, const FigureTable& data, const std::string& code,
                   const std::string& id, bool allAccounts) {
    bool none = false;
    const std::string prefix = codePrefix(code, none);
    int64_t subject = 0;
    if (none || !data.Loaded() || !idOf(id, subject)) return false;
    for (uint32_t i : index.Of(data, subject))
        if (allAccounts || std::string_view(data.row(i).kjdm).starts_with(prefix)) return true;
    return false;
}
