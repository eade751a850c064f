/*
 * Writes the month's vouchers for depreciation and for amortisation or accrual from stored
 * queries. Both generators first check that the chart has an account with the attribute they need,
 * then that something is due, and only then take a number, so the early returns hand back LastPzh
 * unchanged. Depreciation makes one voucher for all cards, amortisation one per row of dtyt_pzh.
 * One side of a voucher is summed from rounded amounts and the last line of the other side takes
 * the remainder, so that rounding does not unbalance it.
 */
#include "monthend/autovouchers/AssetVouchers.h"

#include <algorithm>

#include "core/MyVer.h"
#include "platform/db/RecordSet.h"

namespace {

// The attribute of a leaf account, 0 when the code is no leaf account.
int leafAttribute(AutoVoucherRun& run, const std::string& code) {
    const AutoVoucherRun::Account* a = run.FindAccount(code);
    return a && a->leaf ? a->sx : 0;
}

}  // namespace

int GenerateDepreciationVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                                int Fjs, const std::string& Zy0, const std::string& /*Bz*/) {
    // This only logs a hint and the rule goes on; one row is enough because the message names a
    // single voucher number.
    auto manual = Window.Set.query(
        " SELECT TOP 1 [year],[month],[pzh],[kjdm],[kjsx],[isAuto] FROM pzGL  WHERE (kjsx=13) "
        "And (year=?) And (month=?)",
        {Year, Month});
    if (manual->RecordCount() > 0) {
        Window.Log("");
        Window.Log("　△提示：" + Window.YearText + "年" + Window.MonthText +
                   "月存在手工计提的折旧！凭证号：" + manual->AsString("pzh"));
    }

    auto leaves = Window.Set.query("select dm from kjkmGL where (mj<>0) and (sx=13) order by ID");
    if (leaves->RecordCount() == 0) {
        Window.Log("");
        Window.Log("　▲[" + Zy0 + "]无法生成，因为会计科目属性的设置不符合要求！");
        Window.Log("");
        Window.Log("　　启用固定资产功能的完整流程请见：");
        Window.Log("　　[基础设置]－[会计科目设置]界面上的[如何启用固定资产功能？]");
        Window.Log("");
        ++Window.FailedRules;
        return LastPzh;
    }
    // With several matching leaf accounts, the one with the lowest ID receives all credit lines.
    const std::string accumulated = leaves->AsString("dm");

    const db::Params period = {Year, Month, 0};
    auto cards = Window.Set.query("select * from gdzc2_zjb1", period);
    // A net value below this limit would round to 0.00. Such cards are left out here, so the count
    // that follows tells whether any card still has value to write off.
    cards->SetFilter("(netValue2>=0.0049)");
    cards->SetFiltered(true);
    if (cards->RecordCount() == 0) {
        Window.Log("");
        Window.Log("　△提示：生成的折旧为 0 ，原因请见：");
        Window.Log("");
        Window.Log("　　[基础设置]－[会计科目设置]界面上的[如何启用固定资产功能？]");
        Window.Log("");
        return LastPzh;
    }
    auto charges = Window.Set.query("SELECT * FROM gdzc2_zjb2 ", period);
    const int pzh = LastPzh + 1;
    // Debits take positions 1 to m and credits m + 1 onward, yet the credits are written first
    // because the last debit needs their total. With 3 charges and 2 cards the credits get 4 and
    // 5, the debits 1 to 3.
    const int m = charges->RecordCount();

    double creditTotal = 0;
    int position = 0;
    for (cards->First(); !cards->Eof(); cards->Next()) {
        const double due = cards->FieldByName("zj1m").AsFloat();
        const double remaining = cards->FieldByName("netValue2").AsFloat();
        // The charge is capped at what the card has left: 100.00 due with 62.35 remaining credits
        // 62.35.
        const double amount = VerRoundTo(std::min(due, remaining), 2);
        creditTotal += amount;
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, m + ++position, Fjs,
                              cards->FieldByName("id").AsInteger(), 0, 13, accumulated, Zy0, 0, 0,
                              0, 0, 0, amount, 0);
    }
    double debitTotal = 0;
    position = 0;
    for (charges->First(); !charges->Eof(); charges->Next()) {
        double amount = VerRoundTo(charges->FieldByName("zj1m_km").AsFloat(), 2);
        // The last charge takes the remainder, since separately rounded shares need not add up:
        // against credits of 100.00, three charges of 33.333 become 33.33, 33.33 and 33.34.
        if (position + 1 == m) amount = VerRoundTo(creditTotal - debitTotal, 2);
        debitTotal += amount;
        const std::string code = charges->AsString("f_kjdm");
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, ++position, Fjs,
                              charges->FieldByName("f_fzdm1").AsInteger(), 0,
                              leafAttribute(Window, code), code, Zy0, 0, 0, amount, 0, 0, 0, 0);
    }
    Window.Step();
    return pzh;
}

int GenerateAmortisationVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                                int Fjs, const std::string& Zy0, const std::string& /*Bz*/) {
    auto items = Window.Set.query("select dm from kjkmGL where (mj<>0) and (sx=9)");
    if (items->RecordCount() == 0) {
        Window.Log("");
        Window.Log("　▲[" + Zy0 + "]无法生成，因为会计科目中不存在属性 [摊销或预提]。");
        Window.Log("");
        Window.Log("　　要能够自动摊销或预提，必须对相关的会计科目设置[摊销或预提]属性");
        Window.Log("");
        ++Window.FailedRules;
        return LastPzh;
    }
    const db::Params period = {"0", "z", Year, Month};
    auto vouchers = Window.Set.query("select * from dtyt_pzh", period);
    // Nothing due is a hint and not an error, so FailedRules stays as it is, unlike for the
    // missing attribute above.
    if (vouchers->RecordCount() == 0) {
        Window.Log("");
        Window.Log("　△提示：生成的摊销或预提为 0 ，原因请见：");
        Window.Log("");
        Window.Log("　　[基础设置]－[会计科目设置]－[其他快捷]－[录入摊销或预提基本信息]");
        Window.Log("　　数据不完整，或者待摊销科目尚未发生数据。");
        Window.Log("");
        return LastPzh;
    }
    auto debits = Window.Set.query("select * from dtyt_jf", period);
    auto credits = Window.Set.query("select * from dtyt_df", period);
    std::string name;  // an item account missing from the chart keeps the previous name
    for (vouchers->First(); !vouchers->Eof(); vouchers->Next()) {
        // LastPzh is this function's own copy and counts on with each voucher, so its final value
        // is the one to return.
        const int pzh = ++LastPzh;
        const std::string item = vouchers->AsString("kjdm_yz");
        const std::string kind = vouchers->AsString("f_lb");
        if (const AutoVoucherRun::Account* a = Window.FindAccount(item); a && a->leaf) name = a->mc;
        const std::string zy =
            std::string("期末自动") + (kind == "预提类" ? "预提" : "摊销") + name + "项目";
        // The debit and credit queries return the rows of all vouchers together; item account and
        // kind are both needed to pick out those of this one.
        auto ofThisVoucher = [&](db::RecordSet& rows) {
            return rows.AsString("kjdm_yz") == item && rows.AsString("f_lb") == kind;
        };
        int line = 0;
        double debitTotal = 0, creditTotal = 0;
        for (debits->First(); !debits->Eof(); debits->Next()) {
            if (!ofThisVoucher(*debits)) continue;
            const double amount = VerRoundTo(debits->FieldByName("jfJE").AsFloat(), 2);
            debitTotal += amount;
            const std::string code = debits->AsString("kjdm_jf");
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, ++line, Fjs,
                                  debits->FieldByName("fzdm_jf").AsInteger(), 0,
                                  leafAttribute(Window, code), code, zy, 0, 0, amount, 0, 0, 0, 0);
        }
        int last = 0;
        // Counts the matching credits beforehand, because the next loop has to know which one is
        // the last; a match adds 1.
        for (credits->First(); !credits->Eof(); credits->Next()) last += ofThisVoucher(*credits);
        int n = 0;
        for (credits->First(); !credits->Eof(); credits->Next()) {
            if (!ofThisVoucher(*credits)) continue;
            double amount = VerRoundTo(credits->FieldByName("dfJE").AsFloat(), 2);
            // The last credit closes the voucher: debits of 200.00 against three credits of 66.667
            // give 66.67, 66.67 and 66.66.
            if (++n == last) amount = VerRoundTo(debitTotal - creditTotal, 2);
            creditTotal += amount;
            const std::string code = credits->AsString("kjdm_df");
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, ++line, Fjs,
                                  credits->FieldByName("fzdm_df").AsInteger(), 0,
                                  leafAttribute(Window, code), code, zy, 0, 0, 0, 0, 0, amount, 0);
        }
    }
    return LastPzh;
}
