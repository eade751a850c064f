/*
 * Books the cost of goods sold in a month: net quantities come from the sales account KmSr, unit
 * prices from the balances of the stock account KmSp, and the cost goes to account KmCb. The sales
 * query drives the loop; balances of this and the previous month are loaded beforehand into maps
 * by item. Each item is priced, credited to stock and, depending on the cost account's attribute,
 * debited per item or added to one total debit after the loop. An unusable cost account stops the
 * rule before anything is written.
 */
#include "monthend/autovouchers/SalesCostVouchers.h"

#include <map>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/db/RecordSet.h"

namespace {

// The stock account's balance of one goods item at the end of a month.
struct StockBalance {
    // Quantity and amount in two pairs: slYE and jeYE are used as the balance, SL and JE only in
    // the first month of the books.
    double SL = 0, JE = 0, slYE = 0, jeYE = 0;
};

std::map<int64_t, StockBalance> stockBalances(const AutoVoucherRun& run, const std::string& kmSp,
                                              int year, int month) {
    std::map<int64_t, StockBalance> out;
    // A saved query with positional parameters; the same code as both ends of the range limits it
    // to the one account.
    auto rs = run.Set.query(" SELECT fzdm1,SL,JE,slYE,jeYE FROM jdy_ym_kmfz5 ",
                            {kmSp, kmSp, std::to_string(year), std::to_string(month)});
    for (rs->First(); !rs->Eof(); rs->Next()) {
        // The first row of an item counts, as a filter on the item finds it first.
        out.emplace(
            rs->FieldByName("fzdm1").AsInteger(),
            StockBalance{rs->FieldByName("SL").AsFloat(), rs->FieldByName("JE").AsFloat(),
                         rs->FieldByName("slYE").AsFloat(), rs->FieldByName("jeYE").AsFloat()});
    }
    return out;
}

}  // namespace

int GenerateSalesCostVoucher(AutoVoucherRun& Window, int Year, int Month, int Day, int LastPzh,
                             int Fjs, const std::string& Zy0, const std::string& KmSp,
                             const std::string& KmSr, const std::string& KmCb,
                             int64_t /*KmCbFzdm1*/, int KmDj) {
    // Only lines with an item count, and items whose debit and credit quantities cancel out are
    // left out here already.
    auto sales = Window.Set.query(
        " SELECT fzdm1, sum(jfSL) as jfslHJ,sum(dfSL) as dfslHJ FROM pzGL where (kjdm=?) "
        " and (fzdm1>0) and ([year] =?) and ([month]=?) GROUP BY fzdm1 "
        " HAVING (sum(jfSL)-sum(dfSL)<>0.0)",
        {KmSr, Year, Month});
    Window.Step();
    if (sales->RecordCount() == 0) return LastPzh;

    int prevYear = 0, prevMonth = 0;
    PreviousPeriod(Window.BeginYear, Window.BeginMonth, Year, Month, prevYear, prevMonth, true);
    const std::map<int64_t, StockBalance> before = stockBalances(Window, KmSp, prevYear, prevMonth);
    const std::map<int64_t, StockBalance> now = stockBalances(Window, KmSp, Year, Month);
    // In this month the previous price is taken from SL and JE instead of slYE and jeYE.
    const bool startMonth = Year == Window.BeginYear && Month == Window.BeginMonth;
    Window.Step();

    const AutoVoucherRun::Account* cost = Window.FindAccount(KmCb);
    // A missing account becomes -1, which the test below refuses along with every attribute other
    // than 0, 3 and 4.
    const int costAttribute = cost ? cost->sx : -1;
    Window.Step();
    if (costAttribute != 0 && costAttribute != 3 && costAttribute != 4) {
        Window.Log("");
        Window.Log("　▲错误：");
        Window.Log("　　[" + Zy0 + "]所需的成本科目不存在或属性有误，无法结转商品销售成本！");
        Window.Log("　　请到[基础设置－－自动凭证设置]里去检查、修改后再来运行此处。");
        Window.Log("");
        ++Window.FailedRules;
        return LastPzh;
    }

    // Item names serve only the hint about negative stock.
    std::map<int64_t, std::string> names;
    auto goods = Window.Set.query("SELECT id,bh,mc FROM fzkmGL WHERE (bh=3)");
    for (goods->First(); !goods->Eof(); goods->Next())
        names.emplace(goods->FieldByName("id").AsInteger(), goods->AsString("mc"));
    Window.Step();

    const int pzh = LastPzh + 1;
    double total = 0;
    bool written = false;
    for (sales->First(); !sales->Eof(); sales->Next()) {
        const int64_t item = sales->FieldByName("fzdm1").AsInteger();
        // Credit less debit, so returns reduce the quantity: 10 sold and 2 returned give 8.
        // Rounding can still bring a tiny difference to 0, hence the test that follows.
        const double sold = VerRoundTo(
            sales->FieldByName("dfslHJ").AsFloat() - sales->FieldByName("jfslHJ").AsFloat(), 4);
        if (sold == 0) continue;
        const auto nowRow = now.find(item);
        const StockBalance stock = nowRow != now.end() ? nowRow->second : StockBalance{};
        const double inStock = VerRoundTo(stock.slYE, 4);
        // Average price of the stock at month end: 500 for 40 pieces gives 12.5. Without stock it
        // stays 0, which means no price.
        const double weighted = inStock != 0 ? VerRoundTo(stock.jeYE / inStock, 4) : 0;
        double previous = 0;
        if (const auto prevRow = before.find(item); prevRow != before.end()) {
            const StockBalance& p = prevRow->second;
            const double sl = startMonth ? p.SL : p.slYE, je = startMonth ? p.JE : p.jeYE;
            if (VerRoundTo(sl, 4) != 0) previous = VerRoundTo(je / sl, 4);
        }

        double unit = 0, amount = 0;
        // Both sides are rounded to 4 places, so they can be compared directly. 3000 pieces worth
        // 1000.00 have a unit price of 0.3333, and multiplying back would give 999.90 and leave
        // 0.10 on an empty stock; so the amount is taken from the balance and the price derived
        // from it.
        if (sold == inStock) {
            // The whole remaining stock leaves, without a rounding remainder.
            amount = VerRoundTo(stock.jeYE, 2);
            unit = VerRoundTo(amount / sold, 4);
        } else {
            // KmDj 0 prefers this month's average, any other value the previous month's; each
            // falls back on the other when its first choice is 0.
            if (KmDj == 0)
                unit = weighted != 0 ? weighted : previous;
            else
                unit = previous != 0 ? previous : weighted;
            if (unit == 0) {
                // The latest purchase price; amount-only lines never give one.
                auto bought = Window.Set.query(
                    " SELECT TOP 1 year,month,pzh,kjdm,fzdm1,jfsl,jfdj,jfje,bz  FROM pzGL WHERE "
                    " (kjdm=?) and (fzdm1=?) and (jfsl>0) and (jfdj>0) and "
                    " (bz is null or bz<>'1') and ((year=?) or ((year=?) and (month<=?))) "
                    " ORDER BY year DESC,month DESC,pzh DESC",
                    {KmSp, item, Year - 1, Year, Month});
                if (bought->RecordCount() > 0)
                    unit = VerRoundTo(bought->FieldByName("jfdj").AsFloat(), 4);
            }
            // An item without any price is left out of both the voucher and the total.
            if (unit == 0) continue;
            amount = VerRoundTo(sold * unit, 2);
        }
        total += amount;
        const auto name = names.find(item);
        // Only a hint; the item is booked all the same.
        if (sold > inStock) {
            Window.Log("");
            Window.Log("　△提示：");
            Window.Log("　　[" + (name != names.end() ? name->second : std::string()) +
                       "] 的销售数量大于库存，本处仍予以自动结转销售成本；");
            Window.Log("　　但结转后其月末库存数量将为负数。");
            Window.Log("　　若不想存在负库存，请去修改凭证后再运行此处。");
            Window.Log("");
        }
        written = true;
        // Attribute 4 takes quantity, price and amount per item, attribute 3 the amount only;
        // attribute 0 gets its single line after the loop.
        if (costAttribute == 4)
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, 0, Fjs, item, 0, 4, KmCb, Zy0,
                                  sold, unit, amount, 0, 0, 0, 0);
        else if (costAttribute == 3)
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, 0, Fjs, item, 0, 3, KmCb, Zy0, 0,
                                  0, amount, 0, 0, 0, 0);
        // The stock credit always carries the item, with the same amount as the debit, so each
        // item balances by itself or through the total.
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, 1, Fjs, item, 0, 4, KmSp, Zy0, 0, 0, 0,
                              sold, unit, amount, 0);
    }
    // Has to wait for the loop, as the total is complete only then: items of 125.00 and 80.50 give
    // one debit of 205.50 against two credits.
    if (written && costAttribute == 0)
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, 0, Fjs, 0, 0, 0, KmCb, Zy0, 0, 0,
                              total, 0, 0, 0, 0);
    if (!written) {
        Window.Log("　△提示：");
        Window.Log("　　[" + Zy0 + "] 生成后没有数据，故没有生成凭证。");
        Window.Log("");
    }
    Window.Step();
    return written ? pzh : LastPzh;
}
