/*
 * Moves the balances or the year's amounts of a rule's source accounts to one target account in a
 * single voucher. Both generators collect the sources, read figures per account and auxiliary
 * subject, keep the rows that belong to a source, and write a line that clears the row along with
 * its counterpart on the target. A target with an attribute gets a line per source row carried;
 * one with attribute 0, or missing from the chart, gets one line with the total. The number
 * LastPzh + 1 counts as used only if a line was written.
 */
#include "monthend/autovouchers/CarryForwardVouchers.h"

#include <set>

#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// The source accounts of a rule, and the narrowest code range that holds them all (the
// balance query computes only that range).
struct Sources {
    std::set<std::string> codes;
    std::string first, last;
};

Sources sourcesOf(const std::vector<RuleLine>& lines) {
    Sources s;
    for (const RuleLine& l : lines) {
        // Lines without a source account are passed over; when no line names one, codes stays
        // empty and the generators return before querying.
        if (l.fromKjdm.empty()) continue;
        s.codes.insert(l.fromKjdm);
        // The bounds follow GBK order without regard to case, which can differ from the byte order
        // of the set, so they are tracked separately. Sources 5101, 5405 and 5301 give the range
        // 5101 to 5405.
        if (s.first.empty() || gbk::compareNoCase(l.fromKjdm, s.first) < 0) s.first = l.fromKjdm;
        if (s.last.empty() || gbk::compareNoCase(l.fromKjdm, s.last) > 0) s.last = l.fromKjdm;
    }
    return s;
}

int targetAttribute(AutoVoucherRun& run, const std::string& code) {
    const AutoVoucherRun::Account* a = run.FindAccount(code);
    // Not limited to leaf accounts. A missing account and one with attribute 0 both give 0, which
    // makes the generators write one total line.
    return a ? a->sx : 0;
}

// A source that keeps quantities (attribute 4, or a foreign-currency subject) marks a line
// with an amount but no quantity.
int amountOnlyFlag(int kjsx, int fzsx, double amount, double quantity) {
    return (kjsx == 4 || fzsx == 1) && amount != 0 && quantity == 0 ? 1 : 0;
}

}  // namespace

int GenerateBalanceCarryForward(AutoVoucherRun& Window, const std::vector<RuleLine>& RuleLines,
                                int Year, int Month, int Day, int LastPzh, int Fjs,
                                const std::string& Zy0, const std::string& ToKjdm, int ToKjfx,
                                int64_t /*ToFzdm1*/, int ToUseYe, const std::string& Bz) {
    int prevYear = 0, prevMonth = 0;
    PreviousPeriod(Window.BeginYear, Window.BeginMonth, Year, Month, prevYear, prevMonth, true);
    const bool openingOfStart =
        ToUseYe == 2 && Year == Window.BeginYear && Month == Window.BeginMonth;
    const int readYear = ToUseYe == 2 ? prevYear : Year;
    const int readMonth = ToUseYe == 2 ? prevMonth : Month;

    const Sources sources = sourcesOf(RuleLines);
    Window.Step();
    if (sources.codes.empty()) return LastPzh;
    auto rows = Window.Set.query(
        " SELECT c.kjdm,c.fzdm1,c.SL,c.JE,c.slYE,c.jeYE,c.kjfx,c.kjsx,d.sx AS fzsx "
        "FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d ON c.fzdm1=d.id ",
        {sources.first, sources.last, std::to_string(readYear), std::to_string(readMonth)});
    Window.Step();

    // The balance filter: above zero, below zero, or every row; the start month's opening
    // when last month's balance is asked in the start month.
    struct Row {
        std::string kjdm;
        int64_t fzdm1;
        double sl, je;
        int kjfx, kjsx, fzsx;
    };
    std::vector<Row> selected;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const std::string kjdm = rows->AsString("kjdm");
        // The query works on a code range, so accounts that merely lie between two sources are
        // dropped here.
        if (!sources.codes.count(kjdm)) continue;
        const double tested = rows->FieldByName(openingOfStart ? "JE" : "jeYE").AsFloat();
        // A balance of exactly 0 fails both conditions; any other Bz lets all rows through.
        if ((Bz == "1" && !(tested > 0)) || (Bz == "2" && !(tested < 0))) continue;
        selected.push_back({kjdm, rows->FieldByName("fzdm1").AsInteger(),
                            rows->FieldByName(openingOfStart ? "SL" : "slYE").AsFloat(),
                            rows->FieldByName(openingOfStart ? "JE" : "jeYE").AsFloat(),
                            int(rows->FieldByName("kjfx").AsInteger()),
                            int(rows->FieldByName("kjsx").AsInteger()),
                            int(rows->FieldByName("fzsx").AsInteger())});
    }
    Window.Step();
    if (selected.empty()) return LastPzh;

    const int target = targetAttribute(Window, ToKjdm);
    Window.Step();
    Window.Step();
    const int pzh = LastPzh + 1;
    bool written = false;
    double total = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        const Row& r = selected[i];
        const int position = int(i) + 1;
        double quantity = VerRoundTo(r.sl, 4), amount = VerRoundTo(r.je, 2);
        // A quantity without an amount is not carried, which leaves a nonzero amount as the sign
        // that a row has something to write.
        if (amount == 0) quantity = 0;
        const double price = quantity != 0 ? VerRoundTo(amount / quantity, 4) : 0;
        // The balance is read on the account's own side but written opposite the target's. With
        // ToKjfx 0 the source is credited: a debit account holding 500 gets a credit of 500, a
        // credit account holding 500 gets a credit of -500, which clears it just as well. Quantity
        // and amount turn together, so the price computed above still fits.
        if (r.kjfx != ToKjfx) {
            quantity = -quantity;
            amount = -amount;
        }
        total += amount;
        if (amount != 0 || quantity != 0) {
            written = true;
            const int flag = amountOnlyFlag(r.kjsx, r.fzsx, amount, quantity);
            if (ToKjfx == 0)
                AppendAutoVoucherLine(Window, Year, Month, Day, pzh, position, Fjs, r.fzdm1, r.fzsx,
                                      r.kjsx, r.kjdm, Zy0, 0, 0, 0, quantity, price, amount, flag);
            else
                AppendAutoVoucherLine(Window, Year, Month, Day, pzh, position, Fjs, r.fzdm1, r.fzsx,
                                      r.kjsx, r.kjdm, Zy0, quantity, price, amount, 0, 0, 0, flag);
        }
        // A row with nothing to carry gives its target no line either: a line of zeros
        // would stay under a number that is given back when nothing else is written.
        if (target != 0 && (amount != 0 || quantity != 0)) {
            double q = 0, p = 0;
            if (target == 4) {
                q = quantity;
                p = price;
                // A target with attribute 4 gets a quantity even where the source has none: an
                // amount of 250.00 is booked as 1 at 250.00.
                if (amount != 0 && quantity == 0) q = 1, p = amount;
            }
            // With ToKjfx 0 the target lines take 0 and so stand before the sources, which start
            // at 1; otherwise the number is the one after the source's.
            const int xh = ToKjfx == 0 ? 0 : position + 1;
            if (ToKjfx == 0)
                AppendAutoVoucherLine(Window, Year, Month, Day, pzh, xh, Fjs, r.fzdm1, r.fzsx,
                                      target, ToKjdm, Zy0, q, p, amount, 0, 0, 0, 0);
            else
                AppendAutoVoucherLine(Window, Year, Month, Day, pzh, xh, Fjs, r.fzdm1, r.fzsx,
                                      target, ToKjdm, Zy0, 0, 0, 0, q, p, amount, 0);
        }
        Window.Step();
    }
    total = VerRoundTo(total, 2);
    // Signed amounts can cancel: 300 and -300 add up to 0, the source lines already balance each
    // other, and no target line is written.
    if (target == 0 && total != 0) {
        written = true;
        const int xh = ToKjfx == 0 ? 0 : int(selected.size()) + 1;
        if (ToKjfx == 0)
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, xh, Fjs, 0, 0, 0, ToKjdm, Zy0, 0,
                                  0, total, 0, 0, 0, 0);
        else
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, xh, Fjs, 0, 0, 0, ToKjdm, Zy0, 0,
                                  0, 0, 0, 0, total, 0);
    }
    // When the selected amounts all round to 0 nothing was stored, and the number stays free for
    // the next voucher.
    return written ? pzh : LastPzh;
}

int GenerateAmountCarryForward(AutoVoucherRun& Window, const std::vector<RuleLine>& RuleLines,
                               int Year, int Month, int Day, int LastPzh, int Fjs,
                               const std::string& Zy0, const std::string& ToKjdm, int ToKjfx,
                               int64_t /*ToFzdm1*/) {
    const Sources sources = sourcesOf(RuleLines);
    Window.Step();
    if (sources.codes.empty()) return LastPzh;
    // Sums the year's vouchers through Month, earlier carry-forwards included, so debit less
    // credit is the part not yet carried. With 1000 debited and carried in January and 400 debited
    // in February, February gets 1400 - 1000 = 400. The statement has no code range; the loop
    // below picks the sources.
    auto rows = Window.Set.query(
        "SELECT year, kjdm, fzdm1, kjsx, fzsx, sum(jfsl) AS jfslHJ, sum(jfje) AS jfjeHJ, "
        "sum(dfsl) AS dfslHJ, sum(dfje) AS dfjeHJ  FROM pzGL WHERE ((year = ?) and (month <= ?)) "
        "GROUP BY year, kjdm, fzdm1, kjsx, fzsx ORDER BY year, kjdm, fzdm1 ",
        {Year, Month});
    Window.Step();
    struct Row {
        std::string kjdm;
        int64_t fzdm1;
        int kjsx, fzsx;
        double jfsl, jfje, dfsl, dfje;
    };
    std::vector<Row> selected;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const std::string kjdm = rows->AsString("kjdm");
        if (!sources.codes.count(kjdm)) continue;
        // Rounded before the subtraction below, so that equal debit and credit sums give exactly 0
        // and the tests against 0 hold.
        selected.push_back({kjdm, rows->FieldByName("fzdm1").AsInteger(),
                            int(rows->FieldByName("kjsx").AsInteger()),
                            int(rows->FieldByName("fzsx").AsInteger()),
                            VerRoundTo(rows->FieldByName("jfslHJ").AsFloat(), 4),
                            VerRoundTo(rows->FieldByName("jfjeHJ").AsFloat(), 2),
                            VerRoundTo(rows->FieldByName("dfslHJ").AsFloat(), 4),
                            VerRoundTo(rows->FieldByName("dfjeHJ").AsFloat(), 2)});
    }
    Window.Step();
    if (selected.empty()) return LastPzh;

    const int target = targetAttribute(Window, ToKjdm);
    Window.Step();
    Window.Step();
    const int pzh = LastPzh + 1;
    bool written = false;
    double debitTotal = 0, creditTotal = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        const Row& r = selected[i];
        // The side opposite the target takes what the year has not carried yet.
        double jfsl = 0, jfdj = 0, jfje = 0, dfsl = 0, dfdj = 0, dfje = 0;
        // The references select the one side this rule writes, credit for ToKjfx 0, while the
        // three values of the other side stay 0. A source whose net lies the other way gets a
        // negative amount on the same side.
        double& amount = ToKjfx == 0 ? dfje : jfje;
        double& quantity = ToKjfx == 0 ? dfsl : jfsl;
        double& price = ToKjfx == 0 ? dfdj : jfdj;
        amount = ToKjfx == 0 ? r.jfje - r.dfje : r.dfje - r.jfje;
        quantity = ToKjfx == 0 ? r.jfsl - r.dfsl : r.dfsl - r.jfsl;
        price = quantity != 0 ? VerRoundTo(amount / quantity, 4) : 0;
        if (amount == 0) quantity = price = 0;
        debitTotal += jfje;
        creditTotal += dfje;
        if (jfje != 0 || dfje != 0) {
            written = true;
            // The same test as amountOnlyFlag, made for both sides; the unused side has amount 0
            // and cannot set the flag.
            const int flag = (r.kjsx == 4 || r.fzsx == 1) &&
                                     ((jfje != 0 && jfsl == 0) || (dfje != 0 && dfsl == 0))
                                 ? 1
                                 : 0;
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, int(i) + 1, Fjs, r.fzdm1, r.fzsx,
                                  r.kjsx, r.kjdm, Zy0, jfsl, jfdj, jfje, dfsl, dfdj, dfje, flag);
        }
        if (target != 0 && (jfje != 0 || dfje != 0)) {
            // The sides exchanged; goods with quantities take quantity 1 for an amount alone.
            double tjsl = dfsl, tjdj = dfdj, tdsl = jfsl, tddj = jfdj;
            if (target == 4) {
                if (dfje != 0 && tjsl == 0) tjsl = 1, tjdj = dfje;
                if (jfje != 0 && tdsl == 0) tdsl = 1, tddj = jfje;
            } else {
                tjsl = tjdj = tdsl = tddj = 0;
            }
            // i counts from 0, so i + 2 is the number after the source line's i + 1.
            const int xh = ToKjfx == 0 ? 0 : int(i) + 2;
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, xh, Fjs, r.fzdm1, r.fzsx, target,
                                  ToKjdm, Zy0, tjsl, tjdj, dfje, tdsl, tddj, jfje, 0);
        }
        Window.Step();
    }
    debitTotal = VerRoundTo(debitTotal, 2);
    creditTotal = VerRoundTo(creditTotal, 2);
    // The totals change sides: with ToKjfx 0, sources credited 300 and 120 give a creditTotal of
    // 420, which the target takes as its debit, while debitTotal is 0.
    if (target == 0 && (debitTotal != 0 || creditTotal != 0)) {
        written = true;
        const int xh = ToKjfx == 0 ? 0 : int(selected.size()) + 1;
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, xh, Fjs, 0, 0, 0, ToKjdm, Zy0, 0, 0,
                              creditTotal, 0, 0, debitTotal, 0);
    }
    return written ? pzh : LastPzh;
}
