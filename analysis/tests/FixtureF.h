#pragma once
// Fixture F: a small part of a chart, three auxiliary categories and two months of
// vouchers, booked into an account-set database. Set 测试账套 starts in March of Year;
// bank account 1002/基本户 and paid-in capital 3001 open with 5,000,000.
//   March  V1 1001/现金库 Dr 30,000, 1002/基本户 Cr
//          V2 1405/甲商品 Dr 1000/550,000, 1405/乙商品 Dr 2000/700,000,
//             2202/甲公司 Cr 250,000, 1002/基本户 Cr 1,000,000
//          V3 1122/乙公司 Dr 1,000,000, 1122/丙公司 Dr 1,008,500,
//             5001/甲商品 Cr 800/1,000,000, 5001/乙商品 Cr 1000/950,000, 2221001001 Cr 58,500
//          V4 5602006 Dr 5,600, 1001/现金库 Cr
//   April  V1 5401 Dr 275,000, 1405/甲商品 Cr 500/275,000
//          V2 1002/基本户 Dr 1,000,000, 1122/乙公司 Cr
// The lines are kept as data, so tests take their expected figures as sums over them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace fixture_f {

struct Account {
    const char* dm;
    const char* mc;
    int jc;
    bool leaf;
    int lb, fx, sx;
};
inline const std::vector<Account>& Accounts() {
    static const std::vector<Account> a = {
        {"1001", "库存现金", 1, true, 1, 0, 1},       {"1002", "银行存款", 1, true, 1, 0, 1},
        {"1122", "应收账款", 1, true, 1, 0, 7},       {"1405", "库存商品", 1, true, 1, 0, 4},
        {"2202", "应付账款", 1, true, 2, 1, 7},       {"2221", "应交税费", 1, false, 2, 1, 0},
        {"2221001", "应交增值税", 2, false, 2, 1, 0}, {"2221001001", "销项税额", 3, true, 2, 1, 0},
        {"3001", "实收资本", 1, true, 4, 1, 0},       {"5001", "主营业务收入", 1, true, 5, 1, 4},
        {"5401", "主营业务成本", 1, true, 5, 0, 0},   {"5602", "管理费用", 1, false, 5, 0, 0},
        {"5602006", "办公费", 2, true, 5, 0, 0},
    };
    return a;
}

struct Subject {
    int bh;
    const char* mc;
};
// Ids 1..7 in this order.
inline const std::vector<Subject>& Subjects() {
    static const std::vector<Subject> s = {{1, "现金库"}, {1, "基本户"}, {7, "甲公司"},
                                           {7, "乙公司"}, {7, "丙公司"}, {3, "甲商品"},
                                           {3, "乙商品"}};
    return s;
}
inline int64_t SubjectId(const std::string& name) {
    for (size_t i = 0; i < Subjects().size(); ++i)
        if (name == Subjects()[i].mc) return int64_t(i + 1);
    return 0;
}

struct Line {
    int month, day, pzh, xh;
    const char* kjdm;
    const char* subject;  // "" none
    double jfJE, dfJE, jfSL, dfSL;
};
inline const std::vector<Line>& Lines() {
    static const std::vector<Line> l = {
        {3, 5, 1, 1, "1001", "现金库", 30000, 0, 0, 0},
        {3, 5, 1, 2, "1002", "基本户", 0, 30000, 0, 0},
        {3, 10, 2, 1, "1405", "甲商品", 550000, 0, 1000, 0},
        {3, 10, 2, 2, "1405", "乙商品", 700000, 0, 2000, 0},
        {3, 10, 2, 3, "2202", "甲公司", 0, 250000, 0, 0},
        {3, 10, 2, 4, "1002", "基本户", 0, 1000000, 0, 0},
        {3, 15, 3, 1, "1122", "乙公司", 1000000, 0, 0, 0},
        {3, 15, 3, 2, "1122", "丙公司", 1008500, 0, 0, 0},
        {3, 15, 3, 3, "5001", "甲商品", 0, 1000000, 0, 800},
        {3, 15, 3, 4, "5001", "乙商品", 0, 950000, 0, 1000},
        {3, 15, 3, 5, "2221001001", "", 0, 58500, 0, 0},
        {3, 20, 4, 1, "5602006", "", 5600, 0, 0, 0},
        {3, 20, 4, 2, "1001", "现金库", 0, 5600, 0, 0},
        {4, 8, 1, 1, "5401", "", 275000, 0, 0, 0},
        {4, 8, 1, 2, "1405", "甲商品", 0, 275000, 0, 500},
        {4, 18, 2, 1, "1002", "基本户", 1000000, 0, 0, 0},
        {4, 18, 2, 2, "1122", "乙公司", 0, 1000000, 0, 0},
    };
    return l;
}
struct Opening {
    const char* kjdm;
    const char* subject;
    double amount;
};
inline const std::vector<Opening>& Openings() {
    static const std::vector<Opening> o = {{"1002", "基本户", 5000000}, {"3001", "", 5000000}};
    return o;
}

inline const Account* AccountOf(const std::string& dm) {
    for (const auto& a : Accounts())
        if (dm == a.dm) return &a;
    return nullptr;
}

// Sums over F's lines: months From..To of the start year, accounts whose code begins with
// Prefix (empty: any), the subject named (nullptr: any; "" none).
struct Sums {
    double jf = 0, df = 0, jfSL = 0, dfSL = 0;
};
inline Sums SumLines(int from, int to, const std::string& prefix, const char* subject = nullptr) {
    Sums s;
    for (const auto& l : Lines()) {
        if (l.month < from || l.month > to) continue;
        if (std::string(l.kjdm).rfind(prefix, 0) != 0) continue;
        if (subject && std::string(subject) != l.subject) continue;
        s.jf += l.jfJE;
        s.df += l.dfJE;
        s.jfSL += l.jfSL;
        s.dfSL += l.dfSL;
    }
    return s;
}
// The opening of the accounts under Prefix (and the subject), signed by direction.
inline double OpeningOf(const std::string& prefix, const char* subject = nullptr) {
    double v = 0;
    for (const auto& o : Openings())
        if (std::string(o.kjdm).rfind(prefix, 0) == 0 &&
            (!subject || std::string(subject) == o.subject))
            v += o.amount;
    return v;
}
// The closing balance at the end of month To, in the account's own direction (the
// direction of the first account under Prefix).
inline double ClosingOf(int to, const std::string& prefix, const char* subject = nullptr) {
    const Account* a = nullptr;
    for (const auto& acc : Accounts())
        if (std::string(acc.dm).rfind(prefix, 0) == 0) {
            a = &acc;
            break;
        }
    const Sums s = SumLines(1, to, prefix, subject);
    const double move = s.jf - s.df;
    return OpeningOf(prefix, subject) + (a && a->fx == 1 ? -move : move);
}

// Books F into D, its dates YearShift years before 2024 (0: the set starts in 2024.3).
inline void Book(const db::Database& d, int yearShift = 0) {
    const int year = 2024 - yearShift;
    for (const auto& a : Accounts())
        d.exec(
            "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx) values (?, ?, ?, ?, ?, ?, ?, ?)",
            {a.dm, a.mc, std::string("py") + a.dm, a.jc, a.leaf ? 1 : 0, a.lb, a.fx, a.sx});
    for (const auto& s : Subjects())
        d.exec("insert into fzkmGL (bh, mc, py, sx) values (?, ?, ?, ?)",
               {s.bh, s.mc, s.mc, s.bh == 3 ? 4 : s.bh});
    for (const auto& o : Openings()) {
        const Account* a = AccountOf(o.kjdm);
        d.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, jfjeLJ, dfjeLJ, JE) values "
            "(?, 3, ?, ?, ?, ?, 0, 0, ?)",
            {year, o.kjdm, SubjectId(o.subject), a->sx, o.amount, o.amount});
    }
    for (const auto& l : Lines()) {
        const Account* a = AccountOf(l.kjdm);
        d.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, fzdm1, jfJE, dfJE, "
            "jfSL, dfSL, jfDJ, dfDJ, kjsx, fzdm2, zdRen) values (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, 0, '张三')",
            {year, l.month, l.day, l.pzh, l.xh, std::string("凭证") + std::to_string(l.pzh), l.kjdm,
             SubjectId(l.subject), l.jfJE, l.dfJE, l.jfSL, l.dfSL, l.jfSL ? l.jfJE / l.jfSL : 0.0,
             l.dfSL ? l.dfJE / l.dfSL : 0.0, a->sx});
    }
}

}  // namespace fixture_f
