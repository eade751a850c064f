// The report definition, income and expense posted on their proper sides, and the balances
// of income, expense, stock and money accounts: read only, reported in the log.
#include <filesystem>

#include "core/MyVer.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Text cut or padded with blanks to Width single-byte positions (a Chinese character takes
// two); a cut never splits a character.
std::string padTo(const std::string& text, int width) {
    // The length is measured again after the cut because it may fall one short: 19 single-byte
    // characters and one Chinese character make 21, which a width of 20 cuts to 19 and then fills
    // with one blank.
    std::string s = gbk::byteSlice(text, 0, width);
    const int n = gbk::byteLength(s);
    if (n < width) s.append(size_t(width - n), ' ');
    return s;
}

// Text as wide as the column or wider is returned whole, so a long amount pushes the column out
// rather than losing digits.
std::string rightTo(const std::string& text, int width) {
    const int n = gbk::byteLength(text);
    return n >= width ? text : std::string(size_t(width - n), ' ') + text;
}

std::string twoDigits(int64_t m) { return (m < 10 ? "0" : "") + std::to_string(m); }

// Income and expense accounts are expected to start the year at zero, so any opening amount is
// listed. The heading is written with the first hit, which keeps the log silent when there is
// none.
void openingOfIncomeAndExpense(CheckContext& C) {
    if (!C.On(ini::runparams::CheckJdyYe0)) return;
    auto rs = C.Db.query(
        "SELECT a.year, a.kjdm, b.lb, b.mc, a.ncYE0 AS ncYE FROM JDY_YM_Kmmx1 AS a, kjkmGL AS b "
        "WHERE (a.kjdm=b.dm) And ((b.lb=3) Or (b.lb=5)) order by a.kjdm",
        {"0", "z", C.Year, 12});
    const std::string year = std::to_string(C.Year);
    int listed = 0;
    for (rs->First(); !rs->Eof() && listed < 10; rs->Next()) {
        const double nc = VerRoundTo(rs->FieldByName("ncYE").AsFloat(), 2);
        // Zero rows are passed over before counting, so the limit of ten applies to the accounts
        // shown and not to the rows read.
        if (nc == 0) continue;
        if (listed == 0) {
            C.Log({"", "　△提示：收支科目 " + year + "年初有余额", ""});
            // The likely cause depends on where the opening came from: typed in during the
            // starting year, carried over from last December otherwise.
            if (C.Year == C.BeginYear)
                C.Log({"　　产生原因：在初始余额录入时录入的。", "",
                       "　　处理方法：到 [基础设置－－初始余额录入] 去修改。"});
            else
                C.Log({"　　产生原因：上年数据可能不正确，如：上年12月份期末处理后又修改了凭证。",
                       "", "　　处理方法：重做上年12月份的[期末处理]"});
            C.Log({"", "　　年初有余额的收支科目[最多显示10个]：", "",
                   "　　　　　　会计科目　　　　　" + year + "年初余额　",
                   "　　----------------------- ------------ "});
        }
        ++listed;
        C.Log("　　" + padTo(rs->AsString("kjdm") + " " + rs->AsString("mc"), 20) + " " +
              rightTo(NumberText(nc), 12));
    }
}

// Once a month is closed, the carry-forward should have cleared its income and expense accounts,
// so debit and credit must agree: 500 of income on the credit side is met by 500 on the debit
// side. Automatic vouchers are therefore included in the sums.
void closedMonthsOutOfBalance(CheckContext& C) {
    if (!C.On(ini::runparams::CheckJdyJdph)) return;
    auto rs = C.Db.query(
        " SELECT a.year, a.month, a.kjdm, b.lb, b.mc, sum(a.jfJE) AS jfJEYJ, sum(a.dfJE) AS dfJEYJ "
        " FROM pzGL AS a, kjkmGL AS b WHERE (a.kjdm=b.dm) and ((b.lb=3) or (b.lb=5)) and " +
        C.PeriodWhere +
        " GROUP BY a.kjdm, b.lb, b.mc, a.year, a.month ORDER BY a.kjdm, a.year, a.month");
    int listed = 0;
    for (rs->First(); !rs->Eof() && listed < 10; rs->Next()) {
        const int64_t y = rs->FieldByName("year").AsInteger(),
                      m = rs->FieldByName("month").AsInteger();
        // Keeps only months before the current book month: with the books at 2024.3, months 2024.2
        // and 2023.12 are tested and 2024.3 is not.
        if (!(y < C.BookYear || (y == C.BookYear && m < C.BookMonth))) continue;
        const double jf = VerRoundTo(rs->FieldByName("jfJEYJ").AsFloat(), 2),
                     df = VerRoundTo(rs->FieldByName("dfJEYJ").AsFloat(), 2);
        if (jf == df) continue;
        if (listed == 0)
            C.Log({"",
                   "　△提示：已经结账过的月份收支科目借贷不等",
                   "",
                   "　　原因：可能对结转设置了暂停、或结账后又修改了凭证、、、",
                   "",
                   "　　处理方法 [可按以下几种方法逐个落实] ：",
                   "",
                   "　　　1)进入 [基础设置－－期末自动生成凭证设置] 中，",
                   "　　　　　　　查看[生成时间]列，",
                   "　　　　　　　是否是被设了暂停、按年、按季度结转，",
                   "　　　　　　　点击[查看、修改]按钮，把它调整为 [按月] 结转。",
                   "",
                   "　　　2)进入 [基础设置－－期末自动生成凭证设置] 中，",
                   "　　　　　　　点击[查看、修改]按钮，",
                   "　　　　　　　查看是否对该科目打勾了？只有打勾的科目才会被结转。",
                   "",
                   "　　　3)进入 [基础设置－－会计科目与辅助科目设置] 中，",
                   "　　　　　　　查看下表科目的类别是否错了？",
                   "　　　　　　　如：本来是成本类却设置成了费用类，",
                   "　　　　　　　　　而不是费用类科目就不会做该检测。",
                   "",
                   "　　　4)下表中这些科目是否有年初余额被结转了，导致现在借贷不等。",
                   "　　　　　　　这种情况是正常的，那么该提示可以不予理睬。",
                   "",
                   "　　　5)从以下不平衡的那个月份起，重做各月的[期末处理]",
                   "",
                   "　　结账后借贷不等的收支科目[最多显示10个]：",
                   "",
                   "　　　年月　　　　　会计科目　　　　　　　　借方　　　　　贷方",
                   "　　------- ----------------------- ------------ ------------"});
        ++listed;
        C.Log("　　" + std::to_string(y) + "." + twoDigits(m) + " " +
              padTo(rs->AsString("kjdm") + " " + rs->AsString("mc"), 20) + " " +
              rightTo(NumberText(jf), 12) + " " + rightTo(NumberText(df), 12));
    }
}

// Looks for two things in one pass over the current book month: an amount whose sign contradicts
// its quantity, and plain negative balances. The first ends the pass after one report; the second
// is capped at ten.
void negativeBalances(CheckContext& C) {
    if (!C.On(ini::runparams::CheckJdyNega)) return;
    auto rs = C.Db.query(
        "SELECT a.*, b.mc AS kjkmmc, c.mc AS fzkmmc FROM (JDY_YM_Kmfz5 AS a LEFT JOIN kjkmGL AS b "
        "ON a.kjdm=b.dm) LEFT JOIN fzkmGL AS c ON a.fzdm1=c.id",
        {"0", "z", C.BookYear, C.BookMonth});
    const std::string when = std::to_string(C.BookYear) + "年" + std::to_string(C.BookMonth) + "月";
    int listed = 0;
    // The cap is not part of the loop condition, because rows after the tenth negative balance
    // must still be tested for a negative unit price.
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const double sl = VerRoundTo(rs->FieldByName("slYE").AsFloat(), 4),
                     je = VerRoundTo(rs->FieldByName("jeYE").AsFloat(), 2);
        const int64_t sx = rs->FieldByName("kjsx").AsInteger();
        const bool quantity = sx == 4 || sx == 14;
        const std::string who = "　　" + rs->AsString("kjdm") + " " + rs->AsString("kjkmmc") + " " +
                                rs->AsString("fzkmmc") + " ";
        // A quantity of 5 with an amount of -20 means a unit price of -4. The margin of 0.01 on
        // both figures keeps rounding remnants from being reported.
        if (quantity && ((sl > 0.01 && je < -0.01) || (sl < -0.01 && je > 0.01))) {
            C.Log({"", "　▲错误：" + when + "底存在负单价的情况：",
                   "　　　　　（注：本项仅检测记账年月）", who,
                   "　　　　　　数量＝" + NumberText(sl) + "，总金额＝" + NumberText(je), ""});
            return;
        }
        // Accounts without quantities are looked at only when kjhb is set; for the rest a negative
        // balance is not mentioned.
        if ((rs->FieldByName("kjhb").AsInteger() != 0 || quantity) && je < 0 && listed < 10) {
            if (listed == 0)
                C.Log({"", "　△提示：" + when + "以下科目余额为负数[最多显示10个]",
                       "　　　　　（注：本项仅检测记账年月）"});
            ++listed;
            C.Log({who,
                   "　　　　　　余额＝" + NumberText(je) +
                       (quantity ? "　数量余额＝" + NumberText(sl) : std::string()),
                   ""});
        }
    }
}

// Returns whether there were sales rows to look at.
bool salesOutOfEmptyStock(CheckContext& C) {
    // Both queries share these parameters, so sales and stock are read for the same book month.
    const db::Params p{"0", "z", C.BookYear, C.BookMonth};
    auto sales = C.Db.query(
        "SELECT c.kjdm, c.kjlb, c.kjsx, c.fzdm1, c.jfslYJ, c.dfslYJ, d.mc AS fzkmmc FROM "
        "jdy_ym_kmfz5 AS c LEFT JOIN fzkmGL AS d ON c.fzdm1=d.id WHERE (kjsx=4) and (kjlb=3)",
        p);
    if (sales->Eof()) return false;
    auto stock = C.Db.query(
        "SELECT kjdm, kjlb, kjsx, fzdm1, slYE, jeYE FROM jdy_ym_kmfz5 WHERE (kjsx=4) and (kjlb=0)",
        p);
    int found = 0;
    for (sales->First(); !sales->Eof(); sales->Next()) {
        // Debit quantities reduce the sale: 100 on the credit side and 20 on the debit side count
        // as 80 sold.
        const double sold = VerRoundTo(
            sales->FieldByName("dfslYJ").AsFloat() - sales->FieldByName("jfslYJ").AsFloat(), 4);
        if (sold == 0) continue;
        const int64_t fz = sales->FieldByName("fzdm1").AsInteger();
        // Stays 0 when the subject has no stock row, which reports the sale as made from empty
        // stock.
        double onHand = 0;
        // The stock rows are walked from the start again for each sale, since the previous search
        // left the cursor somewhere in the middle.
        for (stock->First(); !stock->Eof(); stock->Next())
            if (stock->FieldByName("fzdm1").AsInteger() == fz) {
                onHand = VerRoundTo(stock->FieldByName("slYE").AsFloat(), 4);
                break;
            }
        // Stock of 50 against sales of 50 passes and 49 is reported; zero or negative stock is
        // reported whatever the quantity sold.
        if (onHand > 0 && onHand >= sold) continue;
        if (found == 0)
            C.Log({"　△提示：" + std::to_string(C.BookYear) + "." + std::to_string(C.BookMonth) +
                       "月有销售，但库存为0为负或小于销量者[仅检测记账年月]：",
                   "　　　　　注：该情形最多提示五条；本提示请参考使用；",
                   "　　　　　　　若已结转销售成本，则以下库存为结转后库存；",
                   "　　　　　　　若收入已结转利润，则不予以检测。", ""});
        // The counter runs on past five, but only the first five cases are written.
        if (++found <= 5)
            C.Log("　　　　　[" + sales->AsString("fzkmmc") + "]，销量＝" + NumberText(sold) +
                  "，库存＝" + NumberText(onHand));
    }
    // True means that sales rows existed, even if none was reported; the caller makes its progress
    // step on this.
    return true;
}

}  // namespace

void CheckReportDefinition(CheckContext& C) {
    std::error_code ec;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // examined. An exception here would reach the handler in CheckAccountSet and undo the repairs
    // already made to the set.
    if (std::filesystem::exists(ReportDefinitionPath(C.SetId), ec)) {
        C.Step();
        return;
    }
    C.Log({"　▲错误：", "　　报表未定义！这样每个月的报表就无法生成了！", "", "　　产生原因：",
           "　　由于各种原因(如：手工移动软件)导致该账套的报表定义表丢失。", "", "　　处理方法：",
           "　　进入 [基础设置－－报表设计]、点击 [从别处导入]，", "　　这样即可恢复它。"});
}

void CheckIncomeExpenseSides(CheckContext& C) {
    if (C.On(ini::runparams::CheckPzSzFx)) {
        // Automatic vouchers are left out because the carry-forward has to post these accounts on
        // the opposite side to clear them.
        auto rs = C.Db.query(
            "SELECT a.year, a.month, a.pzh, a.zy, a.kjdm, b.lb, b.mc, a.jfJE, a.dfJE FROM pzGL AS "
            "a, kjkmGL AS b WHERE (a.kjdm=b.dm) and ((b.lb=3) or (b.lb=5)) and (a.isAuto=0) and " +
            C.PeriodWhere + " ORDER BY a.year, a.month, a.kjdm, a.pzh, a.id");
        int listed = 0;
        for (rs->First(); !rs->Eof() && listed < 10; rs->Next()) {
            const double jf = VerRoundTo(rs->FieldByName("jfJE").AsFloat(), 2),
                         df = VerRoundTo(rs->FieldByName("dfJE").AsFloat(), 2);
            const int64_t lb = rs->FieldByName("lb").AsInteger();
            // An expense credited with 100 is reported, while the same reduction entered as -100
            // on the debit side leaves the credit at 0 and passes. For income the test is
            // mirrored.
            if (!((lb == 3 && jf != 0) || (lb == 5 && df != 0))) continue;
            if (listed == 0)
                C.Log({"", "　△提示：凭证中收支科目记入的方向不对", "",
                       "　　原因：对于不是期末结转的凭证，要求：",
                       "　　　　　对于收入科目，平时只能记入贷方，",
                       "　　　　　对于费用科目，平时只能记入借方，",
                       "　　　　　这样才能确保损益表的正确。", "", "　　处理方法：",
                       "　　　　1)到[凭证输入]那里调整方向，",
                       "　　　　　比如，原来如果是：财务费用   100(贷方)",
                       "　　　　　　　　应改为　　：财务费用  -100(借方)", "",
                       "　　　　2)如果是收支结转凭证，期末处理时会自动完成，不必手工录入",
                       "　　　　　注：哪些凭证会自动完成？请见[基础设置－期末自动凭证设置]", "",
                       "　　凭证中收支科目记入的方向不对的如下：", ""});
            ++listed;
            C.Log("　　" + rs->AsString("year") + "." + rs->AsString("month") + "#" +
                  rs->AsString("pzh") + " " + rs->AsString("zy") + "  " + rs->AsString("kjdm") +
                  " " + rs->AsString("mc") + "(借=" + NumberText(jf) + ")(贷=" + NumberText(df) +
                  ")");
        }
    }
    C.Step();
}

// Each report checks its own option and returns at once when it is off, so the steps are made here
// and the bar moves the same way either way.
void CheckIncomeExpenseBalances(CheckContext& C) {
    openingOfIncomeAndExpense(C);
    C.Step();
    closedMonthsOutOfBalance(C);
    C.Step();
    negativeBalances(C);
    C.Step();
    // The last step depends on the result, so a month without sales rows advances the bar by one
    // less.
    if (salesOutOfEmptyStock(C)) C.Step();
}
