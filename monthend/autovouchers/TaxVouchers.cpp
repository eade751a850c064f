/*
 * Turns the entries of a tax rule into debit and credit lines under a single voucher number. Each
 * entry passes through the same steps in order: its optional condition is tested, the base amount
 * is read through the formula engine, the sign is settled, the calculation mode is applied and the
 * result is rounded. The helpers keep no state of their own; the run in Window supplies the engine
 * and takes the log lines and the failure count.
 */
#include "monthend/autovouchers/TaxVouchers.h"

#include <cmath>
#include <exception>

#include "core/MyCommFrms.h"
#include "core/MyVer.h"
#include "core/VoucherNumbers.h"
#include "platform/base/Log.h"
#include "platform/text/Gbk.h"
#include "reports/FormulaEngine.h"

namespace {

constexpr size_t kMostCodes = 30;

// The cw() items a fetch mode reads, the second subtracted (0: none).
struct FetchItems {
    int item, minus;
};
// The mode is the index into the table, so the order of the pairs is fixed by the stored rules.
// Mode 16 and any mode outside 0 to 20 give item 0, which FetchRuleAmount answers with an amount
// of 0.
FetchItems itemsOf(int mode) {
    static const FetchItems table[] = {{6, 0},  {13, 0},  {2, 0},  {3, 0},   {2, 3},   {3, 2},
                                       {31, 0}, {32, 0},  {33, 0}, {32, 33}, {33, 32}, {1, 0},
                                       {4, 0},  {5, 0},   {4, 5},  {5, 4},   {0, 0},   {14, 0},
                                       {15, 0}, {14, 15}, {15, 14}};
    return mode >= 0 && mode <= 20 ? table[mode] : FetchItems{0, 0};
}

}  // namespace

double FetchRuleAmount(AutoVoucherRun& Window, const std::string& AccountList, int FetchMode) {
    const FetchItems items = itemsOf(FetchMode);
    if (items.item == 0 || !Window.Engine) return 0;
    std::vector<std::string> codes(kMostCodes);
    SplitFields(AccountList, ",", codes);
    double total = 0;
    for (const std::string& raw : codes) {
        const std::string code = gbk::trim(raw);
        // The comma at the end of a list leaves an empty field that stops the loop; "5001,,5051"
        // therefore sums 5001 alone.
        if (code.empty()) break;
        total += Window.Engine->CalcCw(code, std::to_string(items.item), "0", "1.11", "1.11");
        // Mode 4, for example, is item 2 less item 3: 500 and 200 add 300 to the total.
        if (items.minus)
            total -= Window.Engine->CalcCw(code, std::to_string(items.minus), "0", "1.11", "1.11");
    }
    return total;
}

// P1 is a deduction, a percentage or a bracket limit depending on the mode. Deductions are not
// floored: mode 1 with X 100, P1 300 and R1 10 gives -20. Modes without a case give 0, which the
// caller takes as nothing to write.
double CalcRuleAmount(AutoVoucherRun& /*Window*/, int Mode, double X, double P1, double P2,
                      double P3, double /*P4*/, double /*P5*/, double R1, double R2, double R3,
                      double R4, double /*R5*/) {
    const double r1 = R1 / 100, r2 = R2 / 100, r3 = R3 / 100, r4 = R4 / 100;
    switch (Mode) {
        case 0:
            return X * r1;
        case 1:
        case 2:
            return (X - P1) * r1;
        case 3:
            return X * P1 / 100 * r1;
        case 4:
        case 5:
            return (X - P1) * P2 / 100 * r1;
        case 6:
        case 7:
            return (X * P1 / 100 - P2) * r1;
        case 11:
            return X <= P1 ? X * r1 : P1 * r1 + (X - P1) * r2;
        case 12:
        case 13:
            if (X <= P1) return X * r1;
            if (X <= P2) return P1 * r1 + (X - P1) * r2;
            // Mode 12 has three brackets, mode 13 a fourth above P3; the limits must ascend. With
            // limits 1000, 2000, 3000, rates 10, 20, 30, 40 and X 3500, mode 12 gives 100 + 200 +
            // 450 = 750 and mode 13 gives 100 + 200 + 300 + 200 = 800.
            if (Mode == 12 || X <= P3) return P1 * r1 + (P2 - P1) * r2 + (X - P2) * r3;
            return P1 * r1 + (P2 - P1) * r2 + (P3 - P2) * r3 + (X - P3) * r4;
        default:
            return 0;
    }
}

double RoundRuleAmount(double Amount, int RoundTo) {
    if (RoundTo > 0) return VerRoundTo(Amount, RoundTo);
    // Adding 0.0 turns the negative zero that trunc makes of -0.4 into a plain 0.
    if (RoundTo == 0) return std::trunc(Amount) + 0.0;
    if (RoundTo >= -3) {
        // The unit is 1, 10 or 100 for -1, -2 and -3; 1260 with -3 becomes 12.6, then 13, then
        // 1300.
        const double unit = std::pow(10.0, -RoundTo - 1);
        return VerRoundTo(Amount / unit, 0) * unit;
    }
    return Amount;
}

// Ranges exclude the lower limit and include the upper one: test 5 with 1000 and 2000 holds for
// 2000 but not for 1000. An unknown test is false, so its entry is left out.
bool RuleConditionHolds(int Test, double X, double M, double N) {
    switch (Test) {
        case 0:
            return X <= 0;
        case 1:
            return X > 0;
        case 2:
            return X <= M;
        case 3:
            return X > M;
        case 4:
            return 0 < X && X <= M;
        case 5:
            return M < X && X <= N;
        default:
            return false;
    }
}

int GenerateTaxVoucher(AutoVoucherRun& Window, const std::vector<TaxRuleEntry>& TaxEntries,
                       int Year, int Month, int Day, int LastPzh, int Fjs, const std::string& Zy0) {
    const int pzh = LastPzh + 1;
    bool failed = false, written = false;
    try {
        for (const TaxRuleEntry& e : TaxEntries) {
            if (e.condi_if != 0 &&
                !RuleConditionHolds(e.condi_calcMode,
                                    FetchRuleAmount(Window, e.condi_kjdmStr, e.condi_fetchMode),
                                    e.condi_p1, e.condi_p2))
                continue;
            double x = FetchRuleAmount(Window, e.num_kjdmStr, e.num_fetchMode);
            // A fetched -500 becomes 0 under setting 0 and 500 under setting 2; under any other
            // setting it stays -500 and goes into the calculation as it is.
            if (x < 0) {
                if (e.num_neg_is_0 == 0)
                    x = 0;
                else if (e.num_neg_is_0 == 2)
                    x = -x;
            }
            double y =
                CalcRuleAmount(Window, e.num_calcMode, x, e.num_p1, e.num_p2, e.num_p3, e.num_p4,
                               e.num_p5, e.num_r1, e.num_r2, e.num_r3, e.num_r4, e.num_r5);
            if (y == 0) continue;
            y = RoundRuleAmount(y, e.num_roundTo);
            // Tested again because rounding can bring a small amount to 0, as cutting the fraction
            // off 0.4 does.
            if (y == 0) continue;
            // Both accounts are checked before either line is written, so a missing one leaves out
            // the whole pair.
            if (gbk::trim(e.jf_Kjdm).empty() || gbk::trim(e.df_Kjdm).empty()) continue;
            // Both lines carry the same y, the number pzh and the entry's xh, which keeps the pair
            // balanced even when y is negative.
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, e.xh, Fjs, e.jf_Fzdm1, 0,
                                  e.jf_Kjsx, e.jf_Kjdm, e.zy1, 0, 0, y, 0, 0, 0, 0);
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, e.xh, Fjs, e.df_Fzdm1, 0,
                                  e.df_Kjsx, e.df_Kjdm, e.zy1, 0, 0, 0, 0, 0, y, 0);
            written = true;
        }
    } catch (const VoucherNumbersFull&) {
        // Running out of voucher numbers is left to the caller and is not logged or counted here
        // as a failure of this rule.
        throw;
    } catch (const std::exception& e) {
        // The rule's error block tells the user; the cause is kept here.
        LogPassedOver(lcCore(), "tax voucher [" + Zy0 + "]: " + e.what());
        failed = true;
    }
    if (failed) {
        if (written) RemoveAutoVoucher(Window, pzh, pzh);
        Window.Log("　▲错误：");
        Window.Log("　　[" + Zy0 + "] 生成后出错！");
        Window.Log("　　请到[基础设置－－期末自动生成凭证设置]去检查。");
        Window.Log("");
        ++Window.FailedRules;
        return LastPzh;
    }
    return written ? pzh : LastPzh;
}
