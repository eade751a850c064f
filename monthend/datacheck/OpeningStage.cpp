// The balance table of the set: rows that can belong nowhere are deleted (and named), the
// year-start rows made self-consistent, and balances that do not add up reported.
#include <cmath>
#include <map>

#include "core/MyVer.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/base/FaultPoint.h"
#include "platform/db/RecordSet.h"

namespace {

// The condition must refer to the balance table by the alias a, because it is pasted into the
// count, the listing and the subquery of the delete. One progress step is made whether or not rows
// were found.
void deleteBalances(CheckContext& C, const std::string& where, const std::string& what) {
    const int64_t n = C.Db.scalar("select count(*) from yeGL as a where " + where).asInteger();
    if (n > 0) {
        // The rows have to be named before the delete, as they cannot be read afterwards.
        C.NameBalances(where);
        C.Db.exec("delete from yeGL where id in (select a.id from yeGL as a where " + where + ")");
        C.Repaired("余额表(yeGL)中" + what + "的余额已删除", n);
    }
    C.Step();
}

}  // namespace

// Rows that belong nowhere go first, so the balance comparisons below do not count them. The
// all-zero deletion waits until the opening rows are corrected, because a correction can empty a
// row: ncJE 0 with JE 5 becomes 0 and 0, and the row then qualifies if its other fields are zero
// too.
void CheckOpeningBalances(CheckContext& C) {
    FaultPoint("datacheck.opening");
    deleteBalances(C, "not exists (select dm from kjkmGL where kjkmGL.dm=a.kjdm)",
                   "会计科目不存在");
    deleteBalances(C, "exists (select dm from kjkmGL where kjkmGL.dm=a.kjdm and kjkmGL.mj=0)",
                   "会计科目不是末级");
    // Subject 0 is exempt: such a row is kept without a matching entry in fzkmGL.
    deleteBalances(C, "a.fzdm1<>0 and not exists (select id from fzkmGL where fzkmGL.id=a.fzdm1)",
                   "辅助科目不存在");
    // One row per year, account and subject: the newest (highest id) stays.
    deleteBalances(C,
                   "exists (select 1 from yeGL as b where b.year=a.year and b.kjdm=a.kjdm and "
                   "b.fzdm1=a.fzdm1 and b.id>a.id)",
                   "重复（同一年度、科目、辅助科目）");
    {
        // In a January row nothing has been posted before the month, so its opening balance must
        // equal the year's opening and its accumulated amounts must be zero. The inequality in
        // each condition leaves correct rows untouched. A row wrong in both amount and quantity
        // adds 2 to n.
        int64_t n =
            C.Db.exec("update yeGL set JE=ncJE where year=? and month=1 and JE<>ncJE", {C.Year});
        n += C.Db.exec("update yeGL set SL=ncSL where year=? and month=1 and SL<>ncSL", {C.Year});
        n += C.Db.exec(
            "update yeGL set jfjeLJ=0, dfjeLJ=0, jfslLJ=0, dfslLJ=0 where year=? and month=1 and "
            "(jfjeLJ<>0 or dfjeLJ<>0 or jfslLJ<>0 or dfslLJ<>0)",
            {C.Year});
        C.Repaired("余额表(yeGL)中年初行的期初数、累计数已按年初数改正", n);
        C.Step();
    }
    // Only a set started after January of the checked year has accumulated amounts entered by hand
    // between the year's opening and the starting month.
    if (C.BeginMonth != 1 && C.BeginYear == C.Year) {
        auto rs = C.Db.query(
            "select a.ncJE, a.jfjeLJ, a.dfjeLJ, a.JE, b.fx from yeGL as a left join kjkmGL as b "
            "on a.kjdm=b.dm where a.year=?",
            {C.Year});
        for (rs->First(); !rs->Eof(); rs->Next()) {
            const double nc = VerRoundTo(rs->Fields(0).AsFloat(), 2),
                         jf = VerRoundTo(rs->Fields(1).AsFloat(), 2),
                         df = VerRoundTo(rs->Fields(2).AsFloat(), 2),
                         je = VerRoundTo(rs->Fields(3).AsFloat(), 2);
            const int64_t fx = rs->Fields(4).AsInteger();
            // For a debit account (fx 0) with opening 1000, debit 300 and credit 200 the balance
            // must be 1100; for a credit account (fx 1) it must be 900. Any other direction gives
            // 0 and passes.
            const double d = fx == 0 ? nc + jf - df - je : fx == 1 ? nc - jf + df - je : 0;
            // The sum of rounded values can leave a tiny binary remainder, while a true difference
            // is at least 0.01, so 0.001 separates the two.
            if (std::fabs(d) > 0.001) {
                C.Log({"", "　▲错误：初始余额错误！",
                       "　　　　　请在 [基础设置－－初始余额录入] 中检查有红色的行。"});
                // One message is enough, since it sends the user to the screen where the wrong
                // rows are marked in red.
                break;
            }
        }
    }
    C.Step();
    {  // Debit and credit totals of the year's opening rows.
        auto rs = C.Db.query("SELECT * FROM YE_NC_YM ORDER BY month", {"0", "z", C.Year});
        if (!rs->Eof()) {
            const auto two = [&](const char* f) {
                // Both sides of each comparison below go through the same rounding, which makes a
                // direct test for inequality workable. Only the first row by month is read.
                return VerRoundTo(rs->FieldByName(f).AsFloat(), 2);
            };
            if (two("ncjfYE") != two("ncdfYE")) {
                // In the starting year the opening was typed in, so it is corrected there; in a
                // later year it comes from the previous December, so the advice points back to
                // that.
                if (C.BeginYear == C.Year)
                    C.Log({"", "　▲错误：年初余额借贷方不相等！",
                           "　　　　　请在 [基础设置－－初始余额录入] 中检查。",
                           "　　　　　另： [会计科目与辅助科目设置] 中余额方向如果设置不正确",
                           "　　　　　　　　　 也会导致借贷不相等。"});
                else
                    C.Log({"", "　▲错误：年初余额借贷方不相等！",
                           "　　　　　应从上年度查起，并重做上年12月份的期末处理。",
                           "　　　　　另：[会计科目与辅助科目设置]中余额方向如果设置不正确",
                           "　　　　　　　　　 也会导致借贷不相等。"});
            }
            if (two("jfLJ") != two("dfLJ") && C.BeginYear == C.Year)
                C.Log({"", "　▲错误：启用月初借贷方累计不相等！",
                       "　　　　　请在 [基础设置－－初始余额录入] 中检查。"});
            if (two("jfYE") != two("dfYE") && C.BeginYear == C.Year)
                C.Log({"", "　▲错误：启用月初余额借贷方不相等！",
                       "　　　　　请在 [基础设置－－初始余额录入] 中检查。"});
        }
        C.Step();
    }
    {
        // The inner joins leave out rows whose subject has no entry in fzkmGL, so quantities are
        // checked only per existing subject.
        auto rs = C.Db.query(
            "SELECT a.kjdm, a.ncSL, a.jfslLJ, a.dfslLJ, a.SL, b.mc as fzmc, c.fx as kjfx FROM yeGL "
            "as a, fzkmGL as b, kjkmGL as c where (a.fzdm1=b.id) and (a.kjdm=c.dm) and "
            "((a.kjsx=4) or (a.kjsx=14)) and (a.year=?) order by a.kjdm, a.id",
            {C.Year});
        for (rs->First(); !rs->Eof(); rs->Next()) {
            const double nc = VerRoundTo(rs->FieldByName("ncSL").AsFloat(), 4),
                         jf = VerRoundTo(rs->FieldByName("jfslLJ").AsFloat(), 4),
                         df = VerRoundTo(rs->FieldByName("dfslLJ").AsFloat(), 4),
                         sl = VerRoundTo(rs->FieldByName("SL").AsFloat(), 4);
            const bool credit = rs->FieldByName("kjfx").AsInteger() == 1;
            // The result is rounded again so it can be compared exactly with the stored quantity:
            // a debit account with 10, 5 in and 3 out must show 12.
            const double e = VerRoundTo(credit ? nc - jf + df : nc + jf - df, 4);
            if (e == sl) continue;
            C.Log({"", "　▲错误：" + std::to_string(C.Year) + "年初数量（或外币）借贷余不符！",
                   "　　　　　会计代码及辅助科目名称：" + rs->AsString("kjdm") + " " +
                       rs->AsString("fzmc"),
                   std::string("　　　　　") + (credit ? "年初－借方累计＋贷方累计<>月初："
                                                       : "年初＋借方累计－贷方累计<>月初："),
                   "　　　　　" + NumberText(nc) + (credit ? "－" : "＋") + NumberText(jf) +
                       (credit ? "＋" : "－") + NumberText(df) + "<>" + NumberText(sl)});
            // Only the first mismatch by account code is shown; the next one appears on a later
            // run.
            break;
        }
        C.Step();
    }
    deleteBalances(C,
                   "(a.ncJE=0) And (a.jfjeLJ=0) And (a.dfjeLJ=0) And (a.JE=0) And (a.ncSL=0) And "
                   "(a.jfslLJ=0) And (a.dfslLJ=0) And (a.SL=0)",
                   "金额、数量全为零");
    // In the starting year there is no earlier December in the books to compare with.
    if (C.Year > C.BeginYear) {
        // Last December's closing per first-level account against this year's opening.
        auto closing = C.Db.query("select kjdm, mc, ye from JDY_YM_Kmzz1 order by kjdm",
                                  {"0", "z", C.Year - 1, 12});
        C.Step();
        auto opening = C.Db.query("select kjdm, mc, ncYE0 from JDY_YM_Kmzz1 order by kjdm",
                                  {"0", "z", C.Year, 1});
        C.Step();
        if (opening->Eof()) {
            // Stands in for the step at the end of the block, so both ways out advance the bar
            // equally.
            C.Step();
            return;
        }
        std::map<std::string, double> openingOf;
        for (opening->First(); !opening->Eof(); opening->Next())
            openingOf[opening->AsString("kjdm")] =
                VerRoundTo(opening->FieldByName("ncYE0").AsFloat(), 2);
        for (closing->First(); !closing->Eof(); closing->Next()) {
            const std::string code = closing->AsString("kjdm");
            const double ye = VerRoundTo(closing->FieldByName("ye").AsFloat(), 2);
            const auto it = openingOf.find(code);
            const double nc = it == openingOf.end() ? 0 : it->second;
            // An account missing from this year's opening is accepted only if it closed at zero; a
            // closing of 250 with no opening row is reported as 250 against 0.
            if (it == openingOf.end() ? ye == 0 : nc == ye) continue;
            C.Log({"", "　▲错误：", "　　" + code + " " + closing->AsString("mc"),
                   "　　上年末余额(" + NumberText(ye) + ")不等于本年初余额(" + NumberText(nc) + ")",
                   "　　产生原因：更改了上年凭证却没有再次期末处理上年12月份",
                   "　　处理方法：再去做" + std::to_string(C.Year - 1) + "年12月份的期末处理"});
            break;
        }
        C.Step();
    }
}
