// The month sums an account-set database keeps of its voucher lines (pzMonthSums) stay
// equal to the sums of the lines themselves, to the millionth, whatever writes the lines:
// inserts, edits and deletes by statement and through a record set, renumbering, a bulk
// import, period end and a copy of vouchers from another set. After every step the whole
// table is held against sums the test adds up from the lines read by a plain SELECT, and
// now and then the balances and next year's opening read from the sums against the same
// queries read from the lines.
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <tuple>

#include "PeriodEndFixture.h"
#include "core/MyRenumber.h"
#include "core/schema/DecimalSum.h"
#include "core/schema/MonthSums.h"
#include "vouchers/VoucherCopyRun.h"

namespace {

using schema::DecimalSum;

// A row of the table: year, month, code as booked, subject (Null apart from 0).
using Key = std::tuple<int64_t, int64_t, std::string, std::optional<double>>;

struct Sums {
    int64_t lines = 0;
    DecimalSum month[4], upTo[4];
    int64_t monthTerms[4] = {}, upToTerms[4] = {};
    // The pair's opening rows: their number, the first one's year-start figures (type and
    // text) and the sums of the pre-start totals of those not after the month.
    int64_t openings = 0;
    std::string values;
    DecimalSum openingUpTo[4];
};

const char* const kFigures[] = {"jfSL", "jfJE", "dfSL", "dfJE"};
const char* const kOpeningValues[] = {"ncSL", "ncJE", "SL", "JE"};
const char* const kOpeningSums[] = {"jfslLJ", "jfjeLJ", "dfslLJ", "dfjeLJ"};

std::string typedText(const db::Value& v) {
    return std::to_string(int(v.type())) + ":" + v.asString();
}

std::optional<double> subjectOf(const db::Value& v) {
    return v.isNull() ? std::nullopt : std::optional(v.asFloat());
}

// What the table should hold: every line of a year counted in the rows of the months from
// its own up to December, in its own month's sums there, or in month 13 when it has no
// month or one after December. The lines are added in the order the balances walked them
// (the index on year, code, subject, month and the figures), as the remainders are.
std::map<Key, Sums> expectedSums(const db::Database& d) {
    std::map<Key, Sums> out;
    auto rs = d.query(
        "select year, month, kjdm, fzdm1, jfSL, jfJE, dfSL, dfJE from pzGL order by year, kjdm, "
        "fzdm1, month, jfSL, jfJE, dfSL, dfJE, ID");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const db::Value& year = rs->Fields(0).value();
        const db::Value& month = rs->Fields(1).value();
        if (year.isNull()) continue;
        auto add = [&](int64_t k, bool own) {
            Sums& s = out[{year.asInteger(), k, rs->Fields(2).AsString(),
                           subjectOf(rs->Fields(3).value())}];
            ++s.lines;
            for (int i = 0; i < 4; ++i) {
                const db::Value& v = rs->Fields(4 + i).value();
                if (v.isNull()) continue;
                s.upTo[i].add(v.asFloat());
                ++s.upToTerms[i];
                if (own) {
                    s.month[i].add(v.asFloat());
                    ++s.monthTerms[i];
                }
            }
        };
        if (month.isNull() || month.asFloat() > 12) {
            add(13, false);
            continue;
        }
        for (int k = 1; k <= 12; ++k)
            if (k >= month.asFloat()) add(k, month.asFloat() == k);
    }
    // Every opening row of a year counts in its pair's rows of all twelve months, its
    // pre-start totals in those not before its own month; in ID order, as the balances
    // read them.
    rs = d.query(
        "select year, month, kjdm, fzdm1, ncSL, ncJE, SL, JE, jfslLJ, jfjeLJ, dfslLJ, dfjeLJ "
        "from yeGL where year is not null order by ID");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const db::Value& month = rs->Fields(1).value();
        for (int k = 1; k <= 12; ++k) {
            Sums& s = out[{rs->Fields(0).AsInteger(), k, rs->Fields(2).AsString(),
                           subjectOf(rs->Fields(3).value())}];
            if (s.openings++ == 0)
                for (int i = 0; i < 4; ++i) s.values += typedText(rs->Fields(4 + i).value()) + "|";
            if (month.isNull() || month.asFloat() > k) continue;
            for (int i = 0; i < 4; ++i) {
                const db::Value& v = rs->Fields(8 + i).value();
                if (!v.isNull()) s.openingUpTo[i].add(v.asFloat());
            }
        }
    }
    return out;
}

std::map<Key, Sums> storedSums(const db::Database& d) {
    std::map<Key, Sums> out;
    auto rs = d.query("select * from pzMonthSums");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const std::optional<double> subject =
            rs->FieldByName("fzKind").AsInteger() == 0
                ? std::nullopt
                : std::optional(rs->FieldByName("fzdm1").AsFloat());
        Sums& s = out[{rs->FieldByName("year").AsInteger(), rs->FieldByName("month").AsInteger(),
                       rs->FieldByName("kjdm").AsString(), subject}];
        s.lines = rs->FieldByName("lines").AsInteger();
        // The count of remainder terms the readers go by is that of the row's sums.
        int64_t rests = 0;
        for (const char* f : kFigures)
            for (const char* p : {"_rn", "_crn"})
                rests += rs->FieldByName(std::string(f) + p).AsInteger();
        EXPECT_EQ(rs->FieldByName("rests").AsInteger(), rests);
        s.openings = rs->FieldByName("openings").AsInteger();
        if (s.openings > 0)
            for (const char* v : kOpeningValues)
                s.values += typedText(rs->FieldByName(std::string(v) + "_o").value()) + "|";
        for (int i = 0; i < 4; ++i) {
            const std::string p = kOpeningSums[i];
            if (!rs->FieldByName(p + "_u").IsNull())
                s.openingUpTo[i] = DecimalSum::fromParts(rs->FieldByName(p + "_u").AsInteger(),
                                                         rs->FieldByName(p + "_r").AsFloat());
        }
        for (int i = 0; i < 4; ++i)
            for (bool upTo : {false, true}) {
                const std::string p = std::string(kFigures[i]) + (upTo ? "_c" : "_");
                const int64_t n = rs->FieldByName(p + "n").AsInteger();
                (upTo ? s.upToTerms : s.monthTerms)[i] = n;
                // A sum without terms has no millionths.
                EXPECT_EQ(rs->FieldByName(p + "u").IsNull(), n == 0);
                if (n > 0)
                    (upTo ? s.upTo : s.month)[i] = DecimalSum::fromParts(
                        rs->FieldByName(p + "u").AsInteger(), rs->FieldByName(p + "r").AsFloat());
            }
    }
    return out;
}

std::string keyText(const Key& k) {
    const auto& [year, month, code, subject] = k;
    return std::to_string(year) + "." + std::to_string(month) + " " + code + " " +
           (subject ? std::to_string(*subject) : "null");
}

// The sums agree when they saw the same terms and are the same to the millionth.
void expectSameSums(const db::Database& d, const std::string& step) {
    const std::map<Key, Sums> want = expectedSums(d), got = storedSums(d);
    std::vector<std::string> wantKeys, gotKeys;
    for (const auto& [k, s] : want) wantKeys.push_back(keyText(k));
    for (const auto& [k, s] : got) gotKeys.push_back(keyText(k));
    ASSERT_EQ(gotKeys, wantKeys) << step;
    for (const auto& [k, w] : want) {
        const Sums& g = got.at(k);
        EXPECT_EQ(g.lines, w.lines) << step << ": " << keyText(k);
        EXPECT_EQ(g.openings, w.openings) << step << ": " << keyText(k);
        EXPECT_EQ(g.values, w.values) << step << ": " << keyText(k);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g.openingUpTo[i].isNull(), w.openingUpTo[i].isNull())
                << step << ": " << keyText(k) << " " << kOpeningSums[i];
            if (!w.openingUpTo[i].isNull()) {
                EXPECT_EQ(g.openingUpTo[i].rounded(6), w.openingUpTo[i].rounded(6))
                    << step << ": " << keyText(k) << " " << kOpeningSums[i];
            }
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g.monthTerms[i], w.monthTerms[i]) << step << ": " << keyText(k) << " " << i;
            EXPECT_EQ(g.upToTerms[i], w.upToTerms[i]) << step << ": " << keyText(k) << " " << i;
            EXPECT_EQ(g.month[i].isNull(), w.month[i].isNull()) << step << ": " << keyText(k);
            EXPECT_EQ(g.upTo[i].isNull(), w.upTo[i].isNull()) << step << ": " << keyText(k);
            if (!w.month[i].isNull()) {
                EXPECT_EQ(g.month[i].rounded(6), w.month[i].rounded(6))
                    << step << ": " << keyText(k) << " " << kFigures[i];
            }
            if (!w.upTo[i].isNull()) {
                EXPECT_EQ(g.upTo[i].rounded(6), w.upTo[i].rounded(6))
                    << step << ": " << keyText(k) << " " << kFigures[i];
            }
        }
    }
}

// Every row of a statement, every column, numbers to 12 significant digits. The sums match
// the walk of the lines to the last bit but in one place: next year's opening adds
// December's remainder and the remainder of the lines without a month or after December,
// where the walk adds the lines without a month first; the last bits of a pair with such
// lines may part.
std::vector<std::string> allRows(const db::Database& d, const std::string& sql,
                                 const db::Params& params) {
    auto rs = d.query(sql, params);
    std::vector<std::string> out;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        std::string row;
        for (int c = 0; c < rs->FieldCount(); ++c) {
            const db::Value& v = rs->Fields(c).value();
            char number[40];
            if (v.type() == db::Value::Type::Real)
                std::snprintf(number, sizeof number, "%.12g", v.asFloat());
            row += (v.isNull()                          ? std::string("null")
                    : v.type() == db::Value::Type::Real ? std::string(number)
                                                        : v.asString()) +
                   "|";
        }
        out.push_back(row);
    }
    return out;
}

class MonthSums : public PeriodEndTest {
protected:
    std::mt19937 random{20240611};

    int pick(int n) { return int(random() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    db::Value amount() {
        switch (pick(10)) {
            case 0:
                return db::Value();
            case 1:
                return db::Value(0.0);
            case 2:
                return db::Value(double(pick(100000)) / 1000);  // three decimals
            case 3:
                return db::Value(double(pick(1000) + 1) / 3);  // no whole millionths
            case 4:
                return db::Value(123456789012.34 + pick(100));
            default:
                return db::Value(double(pick(2000000) - 500000) / 100);
        }
    }
    db::Value month() {
        switch (pick(25)) {
            case 0:
                return db::Value();
            case 1:
                return db::Value(13);
            case 2:
                return db::Value(0);
            case 3:
                return db::Value(3.5);
            default:
                return db::Value(1 + pick(12));
        }
    }
    db::Value year() {
        switch (pick(20)) {
            case 0:
                return db::Value();
            case 1:
                return db::Value(2023);
            default:
                return db::Value(2024);
        }
    }
    db::Value code() {
        static const char* const codes[] = {"1001", "100201", "100202", "6001", "4103", "a1", "A1"};
        return db::Value(codes[pick(7)]);
    }
    db::Value subject() {
        switch (pick(6)) {
            case 0:
                return db::Value();
            case 1:
                return db::Value(2.5);
            case 2:
            case 3:
                return db::Value(1 + pick(2));
            default:
                return db::Value(0);
        }
    }
    void insertLines(const db::Database& d, const std::string& table, int count) {
        for (int i = 0; i < count; ++i)
            d.exec("insert into " + table +
                       " (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfSL, jfJE, dfSL, dfJE) "
                       "values (?, ?, 1, ?, ?, '随机', ?, ?, ?, ?, ?, ?)",
                   {year(), month(), 1 + pick(6), 1 + pick(5), code(), subject(), amount(),
                    amount(), amount(), amount()});
    }
    int64_t someLine(const db::Database& d) {
        return d
            .scalar("select ID from pzGL order by ID limit 1 offset ?",
                    {pick(int(d.scalar("select count(*) from pzGL").asInteger()) + 1)})
            .asInteger();
    }

    // An opening row written, edited or deleted, drawn from a generator of its own so the
    // lines' steps stay those the test has always taken.
    std::mt19937 openingRandom{20260115};
    void editOpenings(const db::Database& d) {
        std::swap(random, openingRandom);
        const int64_t rows = d.scalar("select count(*) from yeGL").asInteger();
        const int kind = rows == 0 ? 0 : pick(5);
        if (kind <= 1) {
            // Mostly one row per pair, as opening entry keeps them; now and then a
            // second one.
            const db::Value y = year(), c = code(), f = subject();
            db::Transaction t(d);
            if (!chance(15))
                d.exec(
                    "delete from yeGL where year is ? and kjdm = ? collate binary and "
                    "fzdm1 is ?",
                    {y, c, f});
            d.exec(
                "insert into yeGL (year, month, kjdm, fzdm1, ncSL, ncJE, SL, JE, jfslLJ, "
                "jfjeLJ, dfslLJ, dfjeLJ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {y, month(), c, f, amount(), amount(), amount(), amount(), amount(), amount(),
                 amount(), amount()});
            t.commit();
        } else {
            const db::Value id =
                d.scalar("select ID from yeGL order by ID limit 1 offset ?", {pick(int(rows))});
            if (kind == 2) {
                d.exec("delete from yeGL where ID = ?", {id});
            } else {
                static const char* const columns[] = {"year",   "month",  "kjdm",   "fzdm1",
                                                      "ncSL",   "ncJE",   "SL",     "JE",
                                                      "jfslLJ", "jfjeLJ", "dfslLJ", "dfjeLJ"};
                const int c = pick(12);
                const db::Value v = c == 0   ? year()
                                    : c == 1 ? month()
                                    : c == 2 ? code()
                                    : c == 3 ? subject()
                                             : amount();
                d.exec(std::string("update yeGL set ") + columns[c] + " = ? where ID = ?", {v, id});
            }
        }
        std::swap(random, openingRandom);
    }

    void chart(const Books& b) {
        b.account("1001", "库存现金", 1, true, 0);
        b.account("1002", "银行存款", 1, false, 0);
        b.account("100201", "工行", 2, true, 0);
        b.account("100202", "建行", 2, true, 0);
        b.account("4103", "本年利润", 1, true, 1);
        b.account("6001", "主营业务收入", 1, true, 1);
        b.account("A1", "字母科目", 1, true, 0);
    }
};

TEST_F(MonthSums, TheSumsFollowEveryWriterOfTheLines) {
    const int64_t id = addSet("甲", 2024, 1, 2024, 1);
    const int64_t other = addSet("乙", 2024, 1, 2024, 1);
    const Books books{setDb(id)}, source{setDb(other)};
    chart(books);
    chart(source);
    books.carryForward(1, "结转收入", {"6001"}, "4103", 0);
    const db::Database& d = books.d;
    d.exec(
        "create table importLines (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfSL, jfJE, "
        "dfSL, dfJE)");
    host.password = "";

    for (int step = 0; step < 240; ++step) {
        std::string what;
        switch (pick(10)) {
            case 0:
            case 1:
                what = "insert";
                insertLines(d, "pzGL", 1 + pick(4));
                break;
            case 2: {
                what = "edit by statement";
                static const char* const columns[] = {"year", "month", "kjdm", "fzdm1", "jfSL",
                                                      "jfJE", "dfSL",  "dfJE", "pzh"};
                const int c = pick(9);
                const db::Value v = c == 0   ? year()
                                    : c == 1 ? month()
                                    : c == 2 ? code()
                                    : c == 3 ? subject()
                                    : c == 8 ? db::Value(1 + pick(6))
                                             : amount();
                d.exec(std::string("update pzGL set ") + columns[c] + " = ? where ID = ?",
                       {v, someLine(d)});
                break;
            }
            case 3: {
                what = "edit through a record set";
                auto rs = d.query("select * from pzGL where ID = ?", {someLine(d)});
                if (rs->IsEmpty()) break;
                rs->Edit();
                rs->FieldByName("month") = 1 + pick(12);
                rs->FieldByName("kjdm") = code();
                rs->FieldByName("jfJE") = double(pick(100000)) / 100;
                rs->Post();
                break;
            }
            case 4:
                what = "delete";
                if (chance(50)) {
                    d.exec("delete from pzGL where ID = ?", {someLine(d)});
                } else {
                    auto rs = d.query("select * from pzGL where ID = ?", {someLine(d)});
                    if (!rs->IsEmpty()) rs->Delete();
                }
                break;
            case 5:
                what = "renumber";
                RenumberMonthVouchers("cw" + std::to_string(id) + ".mdb", 2024, 1 + pick(12),
                                      chance(50));
                break;
            case 6: {
                what = "import";
                d.exec("delete from importLines");
                insertLines(d, "importLines", 5 + pick(20));
                db::Transaction t(d);
                d.exec(
                    "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfSL, "
                    "jfJE, "
                    "dfSL, dfJE) select year, month, day, pzh, XhinPzh, zy, kjdm, fzdm1, jfSL, "
                    "jfJE, dfSL, dfJE from importLines");
                if (chance(20))
                    t.rollback();  // an import that fails leaves the sums as they were
                else
                    t.commit();
                break;
            }
            case 7: {
                what = "period end";
                const auto [y, m] = bookMonth(id);
                if (y != 2024) break;
                const double sale = double(1 + pick(900));
                books.voucher(2024, m, 90, {{"6001", 0, sale}, {"1001", sale, 0}});
                run({id}, 2024, m);
                break;
            }
            case 8: {
                what = "copy from another set";
                const int m = 1 + pick(12);
                source.voucher(2024, m, 1 + pick(3),
                               {{"100201", double(pick(9000)) / 100, 0},
                                {"1001", 0, double(pick(9000)) / 100}});
                expectSameSums(source.d, "the source");
                VoucherCopyRequest r;
                r.kind = 2;
                r.targetDbName = "cw" + std::to_string(id) + ".mdb";
                r.targetName = "甲";
                r.sourceDbName = "cw" + std::to_string(other) + ".mdb";
                r.targetKjgs = r.sourceKjgs = "4222";
                r.targetBeginYear = 2024;
                r.targetBeginMonth = 1;
                r.fromYear = r.toYear = "2024";
                r.fromMonth = std::to_string(m);
                r.toMonth = std::to_string(1 + pick(12));
                r.firstNumber = "1";
                r.lastNumber = "3";
                r.policy = CopyPolicy::ToMonthEnd;
                RunVoucherCopy(r);
                break;
            }
            default: {
                what = "insert then delete in one transaction";
                db::Transaction t(d);
                insertLines(d, "pzGL", 3);
                d.exec("delete from pzGL where ID = ?", {someLine(d)});
                t.commit();
                break;
            }
        }
        expectSameSums(d, std::to_string(step) + " " + what);
        if (HasFailure()) return;
        if (openingRandom() % 3 == 0) {
            editOpenings(d);
            expectSameSums(d, std::to_string(step) + " opening rows");
            if (HasFailure()) return;
        }

        // The balances and next year's opening read from the sums give what the lines give.
        if (step % 20 == 19) {
            std::vector<std::pair<std::string, db::Params>> queries = {
                {"select * from NC6", {"2024"}}};
            for (const char* m : {"1", "3", "6", "12"})
                queries.push_back({"select * from JDY_YM_Kmfz5", {"0", "z", "2024", m}});
            queries.push_back({"select * from JDY_YM_Kmfz5", {"a", "a", "2024", "12"}});
            queries.push_back({"select * from JDY_YM_Kmfz5", {"1001", "1002z", "2024", "6"}});
            std::vector<std::vector<std::string>> fromSums;
            for (const auto& [sql, params] : queries) fromSums.push_back(allRows(d, sql, params));
            schema::SuspendMonthSums(d);
            for (size_t i = 0; i < queries.size(); ++i) {
                const std::vector<std::string> fromLines =
                    allRows(d, queries[i].first, queries[i].second);
                EXPECT_EQ(fromSums[i].size(), fromLines.size());
                for (size_t r = 0; r < fromSums[i].size() && r < fromLines.size(); ++r)
                    EXPECT_EQ(fromSums[i][r], fromLines[r])
                        << step << " " << queries[i].first << " "
                        << queries[i].second.back().asString() << " row " << r;
            }
            // Made again, the sums are built from the lines.
            schema::InstallMonthSums(d);
            expectSameSums(d, std::to_string(step) + " rebuilt");
        }
    }
}

}  // namespace
