// The voucher stage: the lines of the checked range against the chart, the auxiliary
// subjects and each other.
#include <map>
#include <set>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

int64_t asInt(db::RecordSet& rs, const char* f) { return rs.FieldByName(f).AsInteger(); }

// Lines whose period cannot exist are moved into the bookkeeping month. Each bad (year,
// month, number) becomes a voucher of its own after the month's last, so lines of
// different vouchers are never merged into one, nor into a voucher the month holds.
void movePeriodlessLines(CheckContext& C) {
    const std::string bad = "(year<=0) or (month<=0) or (month>12)";
    auto groups = C.Db.query("select distinct year, month, pzh from pzGL where " + bad +
                             " order by year, month, pzh");
    if (groups->Eof()) return;
    int next = int(C.Db.scalar("select max(pzh) from pzGL where year = ? and month = ?",
                               {C.BookYear, C.BookMonth})
                       .asInteger());
    for (groups->First(); !groups->Eof(); groups->Next()) {
        const int y = int(asInt(*groups, "year")), m = int(asInt(*groups, "month")),
                  p = int(asInt(*groups, "pzh"));
        ++next;
        const int64_t n = C.Apply("pzGL", "update pzGL set year = ?, month = ?, pzh = ?",
                                  "year = ? and month = ? and pzh = ?",
                                  {C.BookYear, C.BookMonth, next}, {y, m, p});
        C.Repaired("凭证表(pzGL)中年月不存在的凭证 " + VoucherRef(y, m, p) +
                       " 已移入记账月份，成为 " + VoucherRef(C.BookYear, C.BookMonth, next),
                   n);
    }
    C.Forget();
}

void listUnknown(CheckContext& C, const std::string& condition, const std::string& head,
                 const std::string& sep, const std::string& remedy) {
    auto rs = C.Db.query("SELECT year, month, pzh, kjdm FROM pzGL WHERE " + C.PeriodWhere +
                         " and " + condition + " order by year, month, pzh, id");
    for (rs->First(); !rs->Eof(); rs->Next()) {
        C.Log(
            head +
            VoucherRef(int(asInt(*rs, "year")), int(asInt(*rs, "month")), int(asInt(*rs, "pzh"))) +
            sep + rs->AsString("kjdm"));
        C.Log(remedy);
    }
}

void attributeWithoutSubject(CheckContext& C, bool withAttribute) {
    const std::string cond = withAttribute ? "(kjsx<>0) and (fzdm1=0)" : "(kjsx=0) and (fzdm1<>0)";
    auto rs = C.Db.query(
        " SELECT distinct kjdm, kjsx, fzdm1, year, month, 0 as pzh FROM yeGL WHERE " + cond +
        " and " + C.PeriodWhere + " UNION SELECT distinct kjdm, kjsx, fzdm1, year, month, pzh " +
        " FROM pzGL WHERE " + cond + " and " + C.PeriodWhere + " order by year, month, pzh, kjdm");
    if (rs->Eof()) return;
    C.AttributeMismatchFound = true;
    C.Log({"",
           withAttribute ? "　▲错误：有属性，却无辅助的凭证号[最多显示10行]: "
                         : "　▲错误：无属性，却有辅助的凭证号[最多显示10行]: ",
           "　　（原因可能是录入凭证或初始余额后又更改了属性）"});
    int n = 0;
    for (rs->First(); !rs->Eof() && n < 10; rs->Next(), ++n) {
        if (asInt(*rs, "pzh") == 0)
            C.Log("　　年初余额中的会计代码：" + rs->AsString("kjdm"));
        else
            C.Log("　　本年凭证：" +
                  VoucherRef(int(asInt(*rs, "year")), int(asInt(*rs, "month")),
                             int(asInt(*rs, "pzh"))) +
                  "; " + "中的会计代码：" + rs->AsString("kjdm"));
    }
}

void accountAttributes(CheckContext& C) {
    // Check 7: balances of the year.
    auto ye = C.Db.query(
        "SELECT a.dm, a.mc, a.sx, b.kjsx, b.year FROM kjkmGL AS a, yeGL AS b "
        "WHERE (a.dm=b.kjdm) And (a.sx<>b.kjsx) and (b.year = ?) ORDER BY b.year, b.kjdm LIMIT 20",
        {C.Year});
    if (!ye->Eof()) {
        C.AttributeMismatchFound = true;
        C.Log({"",
               ye->RecordCount() == 20
                   ? "　▲错误：余额中的会计科目属性与会计科目表中的属性不符的前20个记录："
                   : "　▲错误：余额中的会计科目属性与会计科目表中的属性不符的记录：",
               "", "　会计科目　科目表中属性　余额中的属性"});
        for (ye->First(); !ye->Eof(); ye->Next())
            C.Log("　" + ye->AsString("dm") + "_" + ye->AsString("mc") + "__" +
                  AttributeName(int(asInt(*ye, "sx")), false) + "________" +
                  AttributeName(int(asInt(*ye, "kjsx")), false) + "(" + ye->AsString("year") +
                  "年初)");
        C.Log("");
        if (C.Year == C.BeginYear)
            C.Log("　请在 [基础设置－－初始余额录入] 中做[全面检测]检查。");
        else
            C.Log({"　问题出在上个年度，应对上年凭证做此项检查，并根据提示修改，",
                   "　然后重做上年12月份的期末处理。"});
        C.Log("");
    }
    C.Step();
    // Check 8: lines of the range; 户头 and 日记账 stand for one another on a line.
    auto pz = C.Db.query(
        "SELECT a.dm, a.mc, a.sx, b.kjsx, b.year, b.month, b.pzh FROM kjkmGL AS a, pzGL AS b "
        "WHERE (a.dm = b.kjdm) And (a.sx <> b.kjsx) and not (((a.sx=1) and (b.kjsx=2)) or "
        "((a.sx=2) and (b.kjsx=1))) and " +
        C.PeriodWhere + " ORDER BY b.year, b.month, b.pzh LIMIT 20");
    if (!pz->Eof()) {
        C.AttributeMismatchFound = true;
        C.Log({pz->RecordCount() == 20
                   ? "　▲错误：凭证中的会计科目属性与会计科目表中的属性不符的前20个记录："
                   : "　▲错误：凭证中的会计科目属性与会计科目表中的属性不符的记录：",
               "", "　凭证号　　　会计科目　科目表中属性　凭证中的属性"});
        for (pz->First(); !pz->Eof(); pz->Next())
            C.Log("　" + pz->AsString("year") + "." + pz->AsString("month") + "#" +
                  pz->AsString("pzh") + "__" + pz->AsString("dm") + "_" + pz->AsString("mc") +
                  "__" + AttributeName(int(asInt(*pz, "sx")), false) + "________" +
                  AttributeName(int(asInt(*pz, "kjsx")), false));
        C.Log({"", "　如果你想以会计科目表中的设置为准，那么：",
               "　应逐笔修改以上各笔凭证，即对会计科目重新输入再保存。",
               "　如果你想以凭证表中的属性为准，那么：",
               "　应在[会计科目与辅助科目设置]中将核算属性调整为与凭证中的一致。", ""});
    }
    C.Step();
}

void gaps(CheckContext& C) {
    std::map<int, std::set<int>> numbers;
    for (const RangeLine& l : C.Lines()) numbers[l.month].insert(l.pzh);
    for (int m = C.MonthFrom; m <= C.MonthTo; ++m) {
        if (!DataCheckDemoMode && C.Host) C.Host->Yield();
        int previous = 0;
        for (int n : numbers[m]) {
            if (n != previous + 1)
                C.Log("　△提示：中间断号的凭证号: " + std::to_string(C.Year) + "." +
                      std::to_string(m) + " 凭证号: " + std::to_string(previous) + " 跳到 " +
                      std::to_string(n));
            previous = n;
        }
    }
}

void emptySummaries(CheckContext& C) {
    if (!C.On(ini::runparams::CheckPzZy)) return;
    std::vector<std::string> refs;
    for (const RangeLine& l : C.Lines()) {
        if (refs.size() == 10) break;
        if (gbk::trim(l.zy).empty()) refs.push_back(VoucherRef(l.year, l.month, l.pzh));
    }
    if (refs.empty()) return;
    C.Log({"", "　△提示：摘要为空的凭证号[最多显示前10条]: "});
    for (const auto& r : refs) C.Log("　　" + r);
}

void unbalanced(CheckContext& C) {
    struct Sum {
        double jf = 0, df = 0;
    };
    std::map<std::tuple<int, int, int>, Sum> sums;
    for (const RangeLine& l : C.Lines()) {
        Sum& s = sums[{l.year, l.month, l.pzh}];
        s.jf += l.jfJE;
        s.df += l.dfJE;
    }
    bool first = true;
    for (const auto& [key, s] : sums) {
        if (VerRoundTo(s.jf, 2) == VerRoundTo(s.df, 2)) continue;
        if (first) C.Log("");
        first = false;
        C.Log("　▲错误：借贷不平的凭证号: " +
              VoucherRef(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
    }
}

bool quantityKept(const RangeLine& l) { return l.kjsx == 4 || l.kjsx == 14; }

void missingQuantities(CheckContext& C) {
    for (const RangeLine& l : C.Lines()) {
        const std::string ref = VoucherRef(l.year, l.month, l.pzh);
        if (quantityKept(l) && l.bz != "1" && l.jfSL == 0 && l.dfSL == 0)
            C.Log("　▲错误：你设置了实物加数量或固定资产属性, 但却没有数量数据！  凭证号: " + ref);
        if (l.fzsx == 1 && l.bz != "1" && l.jfSL == 0 && l.dfSL == 0)
            C.Log("　▲错误：你设置了外币核算, 但却没有外币数据!  凭证号: " + ref);
    }
}

void pricesAgree(CheckContext& C) {
    for (const RangeLine& l : C.Lines()) {
        if (!(quantityKept(l) || l.fzsx == 1)) continue;
        if (!l.bz.empty() && l.bz[0] == '1') continue;
        const auto side = [&](double sl, double dj, double je, const char* name) {
            if ((sl == 0 && je != 0) || (sl != 0 && !PriceMatchesAmount(sl, dj, je)))
                C.Log({"　▲错误：( 金额 ÷数量 ≠单价 ) 或 ( 金额 ÷外币 ≠ 汇率 )!",
                       std::string(name) + NumberText(je) + "÷" + NumberText(sl) + "≠" +
                           NumberText(dj),
                       "　　凭证号: " + VoucherRef(l.year, l.month, l.pzh)});
        };
        side(l.jfSL, l.jfDJ, l.jfJE, "　　借方：");
        side(l.dfSL, l.dfDJ, l.dfJE, "　　贷方：");
    }
}

}  // namespace

void CheckVouchers(CheckContext& C) {
    movePeriodlessLines(C);  // 1
    C.Step();
    {  // 2
        auto rs = C.Db.query("select year, month, pzh from pzGL where pzh <= 0 and " +
                             C.PeriodWhere + " order by year, month, pzh, id");
        for (rs->First(); !rs->Eof(); rs->Next())
            C.Log("　▲错误：非法凭证号: " + VoucherRef(int(asInt(*rs, "year")),
                                                       int(asInt(*rs, "month")),
                                                       int(asInt(*rs, "pzh"))));
    }
    C.Step();
    listUnknown(
        C, "not exists (select dm from kjkmGL where kjkmGL.dm=pzGL.kjdm)",  // 3
        "　▲错误：会计代码不存在的凭证号: ", "  会计代码: ", "　　请到[凭证输入]处重选会计科目");
    C.Step();
    listUnknown(C,  // 4
                "exists (select dm from kjkmGL where (kjkmGL.dm=pzGL.kjdm) and (kjkmGL.mj = 0))",
                "　▲错误：会计代码不是末级的凭证号: ", "  会计代码：",
                "　　请到[凭证输入]处重选会计科目");
    C.Step();
    listUnknown(C,  // 5
                "(fzdm1 <> 0) and not exists (select id from fzkmGL where fzkmGL.id=pzGL.fzdm1)",
                "　▲错误：辅助科目非法的凭证号: ", "  会计代码：",
                "　　请到[凭证输入]处重选辅助科目");
    C.Step();
    listUnknown(C,  // 6
                "(fzdm2 <> 0) and not exists (select id from fzkmGL where fzkmGL.id=pzGL.fzdm2)",
                "　▲错误：日记账对方单位非法的凭证号: ", "  会计代码：",
                "　　请到[凭证输入]里在金额处按 F5 重选一个对方单位");
    C.Step();
    accountAttributes(C);                     // 7, 8
    for (int i = 11; i <= 14; ++i) C.Step();  // currency and category listings
    attributeWithoutSubject(C, true);         // 9
    C.Step();
    attributeWithoutSubject(C, false);  // 10
    C.Step();
    if (!C.AttributeMismatchFound) {  // 15
        const bool ye =
            !C.Db.query(
                     "SELECT id FROM yeGL WHERE (kjsx<>4) and (kjsx<>14) and (fzsx<>1) and "
                     "((ncSL<>0) or (jfslLJ<>0) or (dfslLJ<>0) or (SL<>0)) LIMIT 1")
                 ->Eof();
        C.AttributeMismatchFound =
            ye || !C.Db.query(
                           "SELECT id FROM pzGL WHERE (kjsx<>4) and (kjsx<>14) and (fzsx<>1) and "
                           "((jfSL<>0) or (jfDJ<>0) or (dfSL<>0) or (dfDJ<>0)) LIMIT 1")
                       ->Eof();
    }
    C.Step();
    C.Step();  // 16
    gaps(C);   // 17
    C.Step();
    emptySummaries(C);  // 18
    C.Step();
    unbalanced(C);  // 19
    C.Step();
    C.Step();              // 20
    missingQuantities(C);  // 21
    C.Step();
    pricesAgree(C);  // 22
    C.Step();
    C.Step();  // 23
}
