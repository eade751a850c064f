/*
 * Builds one voucher from a rule's lines in a single pass, writing each line as it is computed and
 * adding its amounts to running debit and credit totals. A balancing line is only remembered
 * during the pass, because its amount is the difference of the totals and is known once the other
 * lines are done. One failure flag covers the whole rule: after it is set nothing more is written,
 * and the lines already written are removed by voucher number. EvalAutoVoucherFormula reports
 * failure through its flag, since 0 is also a valid result.
 */
#include "monthend/autovouchers/CustomRuleVouchers.h"

#include <exception>
#include <optional>

#include "core/MyVer.h"
#include "platform/base/Log.h"
#include "platform/text/Gbk.h"
#include "platform/text/Number.h"
#include "reports/FormulaEngine.h"

namespace {

const char* const kBalancing = "平衡数";

// A cell as the generator reads it: trimmed, "？" read as "?".
std::string cellText(const std::string& stored) {
    // Trimming comes first, so that a cell with blanks in front still begins with its question
    // mark.
    const std::string text = gbk::trim(stored);
    constexpr std::string_view wide = "？";
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (std::string_view(text).substr(at, wide.size()) == wide) {
            out += '?';
            at += wide.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

// Tests for the narrow mark only, so the cell must have gone through cellText before.
bool isFormula(const std::string& cell) { return !cell.empty() && cell[0] == '?'; }

// The line that takes the balancing amount.
struct BalancingLine {
    int xh = 0;
    std::string zy, kjdm;
    int kjsx = 0, fzsx = 0;
    int64_t fzdm1 = 0;
    // Side that takes the amount: true for credit, false for debit.
    bool credit = false;
};

}  // namespace

double EvalAutoVoucherFormula(AutoVoucherRun& Window, const std::string& CellText, bool& Failed) {
    Failed = false;
    const std::string text = cellText(CellText);
    if (text.empty() || !isFormula(text)) return 0;
    try {
        const std::string formula = FirstChars(text.substr(1), 1000);
        // The preset text is no number, so a formula that never reaches the engine (a sequence
        // formula, or a run without an engine) fails at the parse below instead of passing as 0.
        std::string value = "(公式错误)", error;
        if (formula.find("序列") == std::string::npos && Window.Engine)
            Window.Engine->EvalFormula(formula, value, error);
        if (!error.empty()) value = error;
        if (const std::optional<double> v = num::parse(value)) return *v;
    } catch (const std::exception& e) {
        // The rule's error block tells the user; the cause is kept here.
        LogPassedOver(lcCore(), "automatic voucher formula " + text + ": " + e.what());
    }
    Failed = true;
    return 0;
}

int GenerateCustomVoucher(AutoVoucherRun& Window, const std::vector<RuleLine>& RuleLines, int Year,
                          int Month, int Day, int LastPzh, int Fjs, const std::string& Zy0) {
    // The number is only a candidate here; the caller gets LastPzh back when no voucher remains,
    // so the number can be used again.
    const int pzh = LastPzh + 1;
    double debitTotal = 0, creditTotal = 0;
    std::optional<BalancingLine> balancing;
    bool failed = false, written = false;

    for (const RuleLine& line : RuleLines) {
        const std::string jfCell = cellText(line.zdy_jfje), dfCell = cellText(line.zdy_dfje);
        // A line without its own summary text takes the rule's.
        const std::string zy = gbk::trim(line.zdy_zy1).empty() ? Zy0 : line.zdy_zy1;
        const AutoVoucherRun::Account* account = Window.FindAccount(line.zdy_Kjdm);
        const int kjsx = account ? account->sx : 0;
        // The subject's attribute is looked up only when the account exists with an attribute
        // above 0 and the line names a subject; otherwise it stays 0.
        const int fzsx =
            kjsx > 0 && line.zdy_Fzdm1 > 0 ? Window.SubjectAttribute(line.zdy_Fzdm1) : 0;
        if (jfCell.empty() && dfCell.empty()) continue;
        if (jfCell == kBalancing || dfCell == kBalancing) {
            // A later balancing line replaces an earlier one, so at most one is written. When both
            // cells hold the word, the credit side wins.
            balancing =
                BalancingLine{line.zdy_XhInBH,     zy, line.zdy_Kjdm, kjsx, fzsx, line.zdy_Fzdm1,
                              dfCell == kBalancing};
            continue;
        }
        // A plain number is the amount itself; a formula is evaluated with the quantity
        // cells beside it. Each amount counts once in the totals, whichever way it came.
        double jfsl = 0, jfdj = 0, dfsl = 0, dfdj = 0;
        double jfje = num::parse(jfCell).value_or(0), dfje = num::parse(dfCell).value_or(0);
        if (isFormula(jfCell) || isFormula(dfCell)) {
            // In the order debit quantity, debit amount, credit quantity, credit amount.
            auto evaluate = [&](const std::string& cell, double plain) {
                // A cell that is no formula keeps the plain value handed in, so a line may mix
                // both: debit "?…" with credit "50" evaluates the first and leaves 50 as it is.
                if (!isFormula(cellText(cell))) return plain;
                bool bad = false;
                const double v = EvalAutoVoucherFormula(Window, cell, bad);
                // The flag is only ever raised, so a good cell after a bad one cannot clear it.
                failed = failed || bad;
                return v;
            };
            try {
                jfsl = evaluate(line.zdy_jfsl, 0);
                jfje = evaluate(jfCell, jfje);
                dfsl = evaluate(line.zdy_dfsl, 0);
                dfje = evaluate(dfCell, dfje);
                // The price comes from the values before rounding: amount 100 and quantity 3 give
                // 33.3333. A zero quantity leaves the price at 0 and avoids the division.
                if (jfsl != 0) jfdj = VerRoundTo(jfje / jfsl, 4);
                if (dfsl != 0) dfdj = VerRoundTo(dfje / dfsl, 4);
                jfsl = VerRoundTo(jfsl, 4);
                dfsl = VerRoundTo(dfsl, 4);
                jfje = VerRoundTo(jfje, 2);
                dfje = VerRoundTo(dfje, 2);
            } catch (const std::exception& e) {
                LogPassedOver(lcCore(), "automatic voucher [" + Zy0 + "]: " + e.what());
                failed = true;
                debitTotal = creditTotal = 0;
                break;
            }
        }
        debitTotal += jfje;
        creditTotal += dfje;
        // After a failure the remaining lines are still evaluated, but not written.
        if (!failed && (jfje != 0 || dfje != 0)) {
            AppendAutoVoucherLine(Window, Year, Month, Day, pzh, line.zdy_XhInBH, Fjs,
                                  line.zdy_Fzdm1, fzsx, kjsx, line.zdy_Kjdm, zy, jfsl, jfdj, jfje,
                                  dfsl, dfdj, dfje, 0);
            written = true;
        }
        Window.Step();
    }
    // Rounding to cents removes floating-point residue, which would otherwise produce a balancing
    // line of almost nothing.
    debitTotal = VerRoundTo(debitTotal, 2);
    creditTotal = VerRoundTo(creditTotal, 2);
    if (balancing && !failed && creditTotal - debitTotal != 0) {
        double jfje = 0, dfje = 0;
        if (balancing->credit)
            dfje = debitTotal - creditTotal;
        else
            jfje = creditTotal - debitTotal;
        AppendAutoVoucherLine(Window, Year, Month, Day, pzh, balancing->xh, Fjs, balancing->fzdm1,
                              balancing->fzsx, balancing->kjsx, balancing->kjdm, balancing->zy, 0,
                              0, jfje, 0, 0, dfje, 0);
        written = true;
    }

    if (failed) {
        // Lines were stored during the pass, so a late failure has to take them out again. Without
        // this a partial voucher would stay under a number that is handed back as unused.
        if (written) RemoveAutoVoucher(Window, pzh, pzh);
        Window.Log("　▲错误：");
        Window.Log("　　[" + Zy0 + "] 错误，没有自动生成，");
        Window.Log("　　请到[基础设置－－期末自动生成凭证设置]去检查。");
        Window.Log("");
        ++Window.FailedRules;
        return LastPzh;
    }
    if (!written) {
        Window.Log("　△提示：");
        Window.Log("　　[" + Zy0 + "] 生成后没有数据，故没有生成凭证。");
        Window.Log("");
        return LastPzh;
    }
    return pzh;
}
