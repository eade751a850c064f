// The voucher stage: the lines of the checked range against the chart, the auxiliary
// subjects and each other.
#include <map>
#include <set>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "core/VoucherNumbers.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Returns 64 bits; callers narrow years, months and voucher numbers to int themselves before
// handing them to VoucherRef.
int64_t asInt(db::RecordSet& rs, const char* f) { return rs.FieldByName(f).AsInteger(); }

// Lines whose period cannot exist are moved into the bookkeeping month. Each bad (year,
// month, number) becomes a voucher of its own after the month's last, so lines of
// different vouchers are never merged into one, nor into a voucher the month holds.
void movePeriodlessLines(CheckContext& C) {
    // Month 0, a negative month and month 13 all count as bad, and so does year 0 with a month
    // that would otherwise pass.
    const std::string bad = "(year<=0) or (month<=0) or (month>12)";
    // One row per bad voucher, however many lines it has. With 12 as the bookkeeping month's
    // highest number, the groups (0, 0, 5) and (2024, 13, 5) become vouchers 13 and 14, although
    // both carried number 5.
    auto groups = C.Db.query("select distinct year, month, pzh from pzGL where " + bad +
                             " order by year, month, pzh");
    if (groups->Eof()) return;
    int next = int(C.Db.scalar("select max(pzh) from pzGL where year = ? and month = ?",
                               {C.BookYear, C.BookMonth})
                       .asInteger());
    for (groups->First(); !groups->Eof(); groups->Next()) {
        const int y = int(asInt(*groups, "year")), m = int(asInt(*groups, "month")),
                  p = int(asInt(*groups, "pzh"));
        // The sum is made in 64 bits so that a next already at the int limit cannot overflow
        // before the test sees it.
        if (!VoucherNumberFits(int64_t(next) + 1)) {
            // The bookkeeping month has no number left for them: the lines stay where they
            // are, and the log says why.
            C.Log({"",
                   "　▲错误：凭证表(pzGL)中年月不存在的凭证 " + VoucherRef(y, m, p) +
                       " 没有移入记账月份：" + VoucherRef(C.BookYear, C.BookMonth, next) +
                       " 之后已没有凭证号。",
                   std::string("　　") + kVoucherNumberRange});
            // Since next stays where it was, every later group fails the same test; going on
            // instead of breaking off gives each of them its own log entry.
            continue;
        }
        ++next;
        // The old key goes into the where parameters and the new one into the set parameters, so
        // all lines of the group move in one update and keep together. The returned count goes to
        // Repaired.
        const int64_t n = C.Apply("pzGL", "update pzGL set year = ?, month = ?, pzh = ?",
                                  "year = ? and month = ? and pzh = ?",
                                  {C.BookYear, C.BookMonth, next}, {y, m, p});
        C.Repaired("凭证表(pzGL)中年月不存在的凭证 " + VoucherRef(y, m, p) +
                       " 已移入记账月份，成为 " + VoucherRef(C.BookYear, C.BookMonth, next),
                   n);
    }
    // Reached whenever a bad group was found, even if each one was refused for want of a number;
    // the early return above skips it when there was nothing to move.
    C.Forget();
}

// Shared by checks 3 to 6. The condition is pasted into the SQL after PeriodWhere, so it has to be
// a complete boolean expression over pzGL. The output is per line, not per voucher: a voucher with
// two bad lines is listed twice, each time followed by the remedy, and there is no upper limit.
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

// Checks 9 and 10 are the two directions of one rule: kjsx and fzdm1 must both be zero or both be
// nonzero. The flag picks the direction and the matching headline.
void attributeWithoutSubject(CheckContext& C, bool withAttribute) {
    const std::string cond = withAttribute ? "(kjsx<>0) and (fzdm1=0)" : "(kjsx=0) and (fzdm1<>0)";
    // Balance rows get a constant pzh of 0 so that both tables fit one result and can be told
    // apart below; the ordering then puts them ahead of vouchers 1 and up of the same month. UNION
    // also folds equal rows, so an account repeated within one voucher appears once.
    auto rs = C.Db.query(
        " SELECT distinct kjdm, kjsx, fzdm1, year, month, 0 as pzh FROM yeGL WHERE " + cond +
        " and " + C.PeriodWhere + " UNION SELECT distinct kjdm, kjsx, fzdm1, year, month, pzh " +
        " FROM pzGL WHERE " + cond + " and " + C.PeriodWhere + " order by year, month, pzh, kjdm");
    if (rs->Eof()) return;
    // Check 15 reads this flag and skips its own queries when it is already set, so the checks
    // that can set it must run earlier.
    C.AttributeMismatchFound = true;
    C.Log({"",
           withAttribute ? "　▲错误：有属性，却无辅助的凭证号[最多显示10行]: "
                         : "　▲错误：无属性，却有辅助的凭证号[最多显示10行]: ",
           "　　（原因可能是录入凭证或初始余额后又更改了属性）"});
    // The limit of ten is applied here and not in the SQL; rows beyond it are dropped without a
    // message, which is why the headline states the limit.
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

// Holds two checks and calls Step after each, so the caller must not add one of its own.
void accountAttributes(CheckContext& C) {
    // Check 7: balances of the year.
    auto ye = C.Db.query(
        "SELECT a.dm, a.mc, a.sx, b.kjsx, b.year FROM kjkmGL AS a, yeGL AS b "
        "WHERE (a.dm=b.kjdm) And (a.sx<>b.kjsx) and (b.year = ?) ORDER BY b.year, b.kjdm LIMIT 20",
        {C.Year});
    // The query stops at 20 rows, so a RecordCount of 20 means the list may be cut and selects the
    // "first 20" headline; exactly 20 mismatches get that headline too.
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
        // In the set's first year the opening balances were typed in, so they are corrected there.
        // In a later year the user is sent to the previous year's vouchers and told to redo its
        // December closing.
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

// Works on sets, so the many lines of one voucher count once and the numbers come out in ascending
// order.
void gaps(CheckContext& C) {
    std::map<int, std::set<int>> numbers;
    // The key is the month alone; the message takes the year from C.Year, so the lines are
    // expected to belong to that one year.
    for (const RangeLine& l : C.Lines()) numbers[l.month].insert(l.pzh);
    // A month without vouchers gets an empty set from the map lookup and therefore no message.
    for (int m = C.MonthFrom; m <= C.MonthTo; ++m) {
        // Gives the host a turn once per month outside demo mode; Host may be null, so it is
        // tested first.
        if (!DataCheckDemoMode && C.Host) C.Host->Yield();
        // Starting from 0 means a month has to begin with voucher 1. For the numbers 1, 2, 5 the
        // loop accepts 1 and 2, then finds 5 instead of 3 and reports a jump from 2 to 5.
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

// Runs only when its option is on. It collects per line, so a voucher with two blank summaries
// takes two of the ten places, and a summary of nothing but blanks counts as empty after trimming.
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

// Adds up both sides of each voucher before comparing, because single lines normally carry only
// one side.
void unbalanced(CheckContext& C) {
    struct Sum {
        double jf = 0, df = 0;
    };
    // The tuple key sorts the report by year, month and number, whatever order the lines arrive
    // in.
    std::map<std::tuple<int, int, int>, Sum> sums;
    for (const RangeLine& l : C.Lines()) {
        Sum& s = sums[{l.year, l.month, l.pzh}];
        s.jf += l.jfJE;
        s.df += l.dfJE;
    }
    bool first = true;
    for (const auto& [key, s] : sums) {
        // Sums of doubles carry tiny errors: 0.1 + 0.2 gives 0.30000000000000004, which differs
        // from 0.3 until both are rounded to two places.
        if (VerRoundTo(s.jf, 2) == VerRoundTo(s.df, 2)) continue;
        if (first) C.Log("");
        first = false;
        C.Log("　▲错误：借贷不平的凭证号: " +
              VoucherRef(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
    }
}

std::string currencyWord(int64_t sx) { return sx == 0 ? "人民币" : "外币"; }

// Makes the same choice as check 7: only the start year's advice differs between callers, while
// the advice for later years is fixed.
void remedyByYear(CheckContext& C, const char* startYearLine) {
    if (C.Year == C.BeginYear)
        C.Log(startYearLine);
    else
        C.Log({"　问题出在上个年度，应对上年凭证做此项检查，并根据提示修改，",
               "　然后重做上年12月份的期末处理。"});
}

// Runs four checks and calls Step after each, so the caller adds none. The first two compare the
// currency mark fzsx with the subject's sx; the last two compare the category kjsx with the
// subject's bh.
void currencyAndCategory(CheckContext& C) {
    // 11: the currency mark of the year's balances.
    auto ye = C.Db.query(
        "SELECT a.id, a.mc, a.sx, b.kjdm, b.fzsx, b.year FROM fzkmGL AS a, yeGL AS b WHERE (a.id = "
        "b.fzdm1) And (a.sx <> b.fzsx) and (b.year = ?) ORDER BY b.year, b.kjdm, a.mc LIMIT 20",
        {C.Year});
    if (!ye->Eof()) {
        C.AttributeMismatchFound = true;
        C.Log({"",
               ye->RecordCount() == 20
                   ? "　▲错误：余额中的外币属性与辅助科目表中的外币属性不符的前20个记录："
                   : "　▲错误：余额中的外币属性与辅助科目表中的外币属性不符的记录：",
               "", "　会计代码　辅助科目　辅助表属性　余额中的属性"});
        for (ye->First(); !ye->Eof(); ye->Next())
            C.Log("　" + ye->AsString("kjdm") + "_" + ye->AsString("mc") + "__" +
                  currencyWord(asInt(*ye, "sx")) + "________" + currencyWord(asInt(*ye, "fzsx")) +
                  "(" + ye->AsString("year") + "年初)");
        C.Log("");
        remedyByYear(C, "　请在 [基础设置－－初始余额录入] 中做 [全面检测] 检查。");
        C.Log("");
    }
    C.Step();
    // 12: the currency mark of the range's lines.
    auto pz = C.Db.query(
        "SELECT a.id, a.mc, a.sx, b.kjdm, b.fzsx, b.year, b.month, b.pzh FROM fzkmGL AS a, pzGL AS "
        "b "
        "WHERE (a.id = b.fzdm1) And (a.sx <> b.fzsx) and " +
        C.PeriodWhere + " ORDER BY b.year, b.month, b.pzh LIMIT 20");
    if (!pz->Eof()) {
        C.AttributeMismatchFound = true;
        C.Log({pz->RecordCount() == 20
                   ? "　▲错误：凭证中的外币属性与辅助科目表中的外币属性不符的前20个记录："
                   : "　▲错误：凭证中的外币属性与辅助科目表中的外币属性不符的记录：",
               "", "　凭证号　　　会计代码　辅助科目　辅助表中属性　凭证中的属性"});
        for (pz->First(); !pz->Eof(); pz->Next())
            C.Log("　" + pz->AsString("year") + "." + pz->AsString("month") + "#" +
                  pz->AsString("pzh") + "__" + pz->AsString("kjdm") + "_" + pz->AsString("mc") +
                  "__" + currencyWord(asInt(*pz, "sx")) + "________" +
                  currencyWord(asInt(*pz, "fzsx")));
        C.Log({"", "　如果你想以辅助科目表中的设置为准，那么：",
               "　应逐笔修改以上各笔凭证，即对辅助科目重新输入再保存。",
               "　如果你想以凭证表中的属性为准，那么：",
               "　应在[辅助科目设置]中将核算属性调整为与凭证中的一致。", ""});
    }
    C.Step();
    // Used for both tables, so each query below must alias the balance or voucher table as a and
    // fzkmGL as b, the reverse of the two queries above. Three differences are accepted, in one
    // direction only: bh 1 with kjsx 2, 3 with 4, and 13 with 14. A subject with bh 3 on a row
    // with kjsx 4 passes; bh 4 with kjsx 3 is listed.
    const std::string crossed =
        " (a.fzdm1 = b.id) And (a.kjsx <> b.bh) and not ((b.bh=1) and (a.kjsx=2)) and not "
        "((b.bh=3) "
        "and (a.kjsx=4)) and not ((b.bh=13) and (a.kjsx=14)) ";
    // 13: subjects of another category in the year's balances.
    auto yc =
        C.Db.query("SELECT a.kjdm, a.kjsx, a.year, b.bh, b.mc FROM yeGL AS a, fzkmGL AS b WHERE" +
                       crossed + "and (a.year = ?) ORDER BY a.year, a.kjdm, a.id LIMIT 20",
                   {C.Year});
    if (!yc->Eof()) {
        C.AttributeMismatchFound = true;
        C.Log({yc->RecordCount() == 20
                   ? "　▲错误：余额表中存在辅助科目使用串类的现象（前20个记录）："
                   : "　▲错误：余额表中存在辅助科目使用串类的现象：",
               "", "　年    会计科目　辅助科目　真正归属    余额表中的属性   "});
        for (yc->First(); !yc->Eof(); yc->Next())
            C.Log("　" + yc->AsString("year") + "__" + yc->AsString("kjdm") + "__" +
                  yc->AsString("mc") + "__" + AttributeName(int(asInt(*yc, "bh")), false) + "__" +
                  AttributeName(int(asInt(*yc, "kjsx")), false));
        // The hint to look at the year before makes sense only if the set has one, so it is left
        // out in the start year.
        if (C.BeginYear < C.Year)
            C.Log({"", "　注：可以再次检查上一年度、以便找出辅助科目串户的具体的凭证号"});
    }
    C.Step();
    // 14: and in the range's lines.
    auto pc = C.Db.query(
        "SELECT a.kjdm, a.kjsx, a.year, a.month, a.pzh, b.bh, b.mc FROM pzGL AS a, fzkmGL AS b "
        "WHERE" +
        crossed + "and " + C.PeriodWhere + " ORDER BY a.year, a.month, a.pzh, a.id LIMIT 20");
    if (!pc->Eof()) {
        C.Log({pc->RecordCount() == 20
                   ? "　▲错误：凭证表中存在辅助科目使用串类的现象（前20个记录）："
                   : "　▲错误：凭证表中存在辅助科目使用串类的现象：",
               "", "　年月凭证号    会计科目　辅助科目　真正归属    凭证表中的属性   "});
        for (pc->First(); !pc->Eof(); pc->Next())
            C.Log("　" + pc->AsString("year") + "." + pc->AsString("month") + "#" +
                  pc->AsString("pzh") + "__" + pc->AsString("kjdm") + "__" + pc->AsString("mc") +
                  "__" + AttributeName(int(asInt(*pc, "bh")), false) + "__" +
                  AttributeName(int(asInt(*pc, "kjsx")), false));
        C.Log({"", "　处理方法：在凭证中重新选择辅助科目。", ""});
    }
    C.Step();
}

// Looks for rows that must carry a quantity or foreign amount (kjsx 4 or 14, or fzsx 1) but have
// money without it in one of four pairs. An ncJE of 500 with ncSL 0 is reported; a pair with both
// at zero is not.
void balancesWithoutQuantity(CheckContext& C) {
    // Switching the option off does not skip the start year, which is checked regardless.
    if (!C.On(ini::runparams::CheckJdySL) && C.Year != C.BeginYear) return;
    // LIMIT 1 makes this a single example, not a list. The inner joins supply the names, so a row
    // whose account or subject does not exist cannot show up here; checks 3 and 5 look for such
    // codes on the voucher lines.
    auto rs = C.Db.query(
        " SELECT a.year, a.month, a.kjdm, a.fzdm1, b.mc as kjmc, c.mc as fzmc FROM yeGL as a, "
        "kjkmGL as "
        "b, fzkmGL as c WHERE (a.kjdm=b.dm) and (a.fzdm1=c.id) and (a.year=?) and ((a.kjsx=4) or "
        "(a.kjsx=14) or (a.fzsx=1)) and (((a.ncSL=0) and (a.ncJE<>0)) or ((a.jfslLJ=0) and "
        "(a.jfjeLJ<>0)) or ((a.dfslLJ=0) and (a.dfjeLJ<>0)) or ((a.SL=0) and (a.JE<>0))) ORDER BY "
        "a.year ASC, a.id LIMIT 1",
        {C.Year});
    if (rs->Eof()) return;
    const int64_t y = asInt(*rs, "year");
    C.Log(
        {"", "　▲错误：余额表中，属性为实物数量/固定资产/或有外币属性，却无数量或外币：",
         "　　请见：" + rs->AsString("year") + "年" + rs->AsString("month") +
             "月，会计科目、辅助科目：",
         "　　　　　" + rs->AsString("kjdm") + rs->AsString("kjmc") + " " + rs->AsString("fzmc")});
    if (y == C.BeginYear)
        C.Log("　　请到[基础设置－－初始余额录入]处修改。");
    else
        C.Log("　　本数据是由" + std::to_string(y - 1) + "年结转至" + std::to_string(y) + "年的。");
}

// Lists vouchers that touch a monetary account and have at least two different accounts on each
// side. Skipped when the option is off or SetKind is 1.
void manyDebitsManyCredits(CheckContext& C) {
    if (!C.On(ini::runparams::CheckPzMultiJD) || C.SetKind == 1) return;
    std::set<std::string> monetary;
    auto k = C.Db.query("select dm from kjkmGL where hb <> 0");
    for (k->First(); !k->Eof(); k->Next()) monetary.insert(k->AsString("dm"));
    struct Voucher {
        bool money = false;
        // Sets count accounts, not lines: two debit lines on 5502 count as one debit account, so
        // such a voucher may still pass.
        std::set<std::string> debit, credit;
    };
    std::map<std::tuple<int, int, int>, Voucher> vouchers;
    for (const RangeLine& l : C.Lines()) {
        Voucher& v = vouchers[{l.year, l.month, l.pzh}];
        // The monetary account may be on either side and is matched by its exact code against the
        // accounts with a nonzero hb.
        if (monetary.count(l.kjdm)) v.money = true;
        if (l.jfJE != 0) v.debit.insert(l.kjdm);
        if (l.dfJE != 0) v.credit.insert(l.kjdm);
    }
    int listed = 0;
    for (const auto& [key, v] : vouchers) {
        if (!v.money || v.debit.size() < 2 || v.credit.size() < 2) continue;
        if (listed == 0)
            C.Log({"", "　△提示：含有货币科目且多借多贷的凭证号如下（只显示前10个！）：",
                   "　　　　　注：若需由软件自动产生现金流量表，",
                   "　　　　　　　含有货币科目的凭证应尽量少用多借多贷，以确保准确。"});
        C.Log("　　" + VoucherRef(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
        // Stops after the tenth voucher, as the headline announces; the map order makes these the
        // earliest ten.
        if (++listed == 10) break;
    }
}

// The sort places lines of the same month, account and subject next to each other, so each row is
// compared only with the one before it. If subject 7 has 250.00 on the credit side in vouchers 3
// and 9 of one month, the row for 9 matches the row for 3 and both numbers are logged.
void depreciationTwice(CheckContext& C) {
    auto rs = C.Db.query(
        "SELECT a.year, a.month, a.pzh, a.kjdm, a.fzdm1, a.jfje, a.dfje, b.mc FROM pzGL AS a, "
        "fzkmGL AS "
        "b WHERE " +
        C.PeriodWhere +
        " and (a.kjsx=13) and (a.fzdm1=b.id) ORDER BY a.year DESC, a.month DESC, a.kjdm, a.fzdm1, "
        "a.pzh");
    // Zero year and month mean that no row has been read yet, which keeps the first row from being
    // compared.
    int64_t py = 0, pm = 0, pf = 0, pp = 0;
    std::string pk;
    double pj = 0, pd = 0;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const int64_t y = asInt(*rs, "year"), m = asInt(*rs, "month"), f = asInt(*rs, "fzdm1"),
                      p = asInt(*rs, "pzh");
        const std::string k = rs->AsString("kjdm");
        // Both amounts are rounded before the exact comparison, so float noise below a cent cannot
        // hide a match.
        const double j = VerRoundTo(rs->FieldByName("jfje").AsFloat(), 2),
                     d = VerRoundTo(rs->FieldByName("dfje").AsFloat(), 2);
        if (py != 0 && pm != 0 && y == py && m == pm && f == pf && k == pk && j == pj && d == pd) {
            C.Log({"", "　▲错误：",
                   "　　固定资产：" + rs->AsString("mc") + " " + std::to_string(y) + "年" +
                       std::to_string(m) + "月 重复多次计提了折旧！",
                   "　　请查凭证号: " + std::to_string(pp) + " 和 " + std::to_string(p),
                   "　（本次仅显示一条错误信息，请修改后再次检查直至无误为止！）"});
            // One finding ends the check; the message tells the user to correct it and run the
            // check again.
            return;
        }
        py = y, pm = m, pf = f, pp = p, pk = k, pj = j, pd = d;
    }
}

// Foreign currency is not covered here: it is marked by fzsx, and callers test it separately.
// Checks 15 and 16 repeat the values 4 and 14 in their SQL, so a change here has to be made there
// too.
bool quantityKept(const RangeLine& l) { return l.kjsx == 4 || l.kjsx == 14; }

// The two tests are independent, so one line can produce both messages. A quantity on either side
// is enough to pass, and a line whose bz is "1" is exempt.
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
        // Only the first character of bz counts here, and a line starting with 1 is left out of
        // the price test.
        if (!l.bz.empty() && l.bz[0] == '1') continue;
        // With no quantity, any amount is an error and PriceMatchesAmount is not called; no
        // quantity and no amount passes, which is the usual case for the side a line does not use.
        // For a quantity of 0 and an amount of 300 the log shows 300÷0 against the stored price.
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

// Runs checks 1 to 23 in a fixed order. Check 1 goes first because it changes periods, and the
// later checks select by period. Each check makes exactly one Step, even when its option is off or
// it finds nothing; checks 7, 8 and 11 to 14 do so inside their functions. Keep that count when
// adding or removing a check.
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
    // Catches accounts that exist but have mj 0. A code missing from the chart fails this exists
    // test, so no line is reported by both check 3 and check 4.
    listUnknown(C,  // 4
                "exists (select dm from kjkmGL where (kjkmGL.dm=pzGL.kjdm) and (kjkmGL.mj = 0))",
                "　▲错误：会计代码不是末级的凭证号: ", "  会计代码：",
                "　　请到[凭证输入]处重选会计科目");
    C.Step();
    // An fzdm1 of 0 means that the line has no subject, so it is excluded before the lookup; check
    // 6 treats fzdm2 the same way.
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
    accountAttributes(C);              // 7, 8
    attributeWithoutSubject(C, true);  // 9
    C.Step();
    attributeWithoutSubject(C, false);  // 10
    C.Step();
    currencyAndCategory(C);           // 11 to 14
    // Writes nothing to the log and only settles the flag: it looks for quantities or prices on
    // rows that are neither quantity nor currency rows. Neither query is limited to the checked
    // period, so a row of another year sets the flag as well.
    if (!C.AttributeMismatchFound) {  // 15
        const bool ye =
            !C.Db.query(
                     "SELECT id FROM yeGL WHERE (kjsx<>4) and (kjsx<>14) and (fzsx<>1) and "
                     "((ncSL<>0) or (jfslLJ<>0) or (dfslLJ<>0) or (SL<>0)) LIMIT 1")
                 ->Eof();
        // The voucher table is queried only if the balances gave no hit.
        C.AttributeMismatchFound =
            ye || !C.Db.query(
                           "SELECT id FROM pzGL WHERE (kjsx<>4) and (kjsx<>14) and (fzsx<>1) and "
                           "((jfSL<>0) or (jfDJ<>0) or (dfSL<>0) or (dfDJ<>0)) LIMIT 1")
                       ->Eof();
    }
    C.Step();
    balancesWithoutQuantity(C);  // 16
    C.Step();
    gaps(C);  // 17
    C.Step();
    emptySummaries(C);  // 18
    C.Step();
    unbalanced(C);  // 19
    C.Step();
    manyDebitsManyCredits(C);  // 20
    C.Step();
    missingQuantities(C);  // 21
    C.Step();
    pricesAgree(C);  // 22
    C.Step();
    depreciationTwice(C);  // 23
    C.Step();
}
