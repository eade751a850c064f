/*
 * Rebuilds one month's automatic vouchers by deleting the old ones, having the formula data read
 * afresh and walking the rules in order. The last voucher number in use threads through the walk:
 * a generator receives it and returns the new one, and the balance pass lowers it again for each
 * voucher it removes. One AutoVoucherRun carries the set, month, engine, log and failure count
 * through all steps. The order is fixed: delete, prepare the engine, then generate, since the
 * engine reads the month only once.
 */
#include "monthend/periodend/AutoVoucherGeneration.h"

#include <stdexcept>

#include "core/IniDefaults.h"
#include "core/MyDBUtils.h"
#include "core/MyIniFile.h"
#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/VoucherNumbers.h"
#include "monthend/AutoPzRules.h"
#include "monthend/autovouchers/AssetVouchers.h"
#include "monthend/autovouchers/AutoVoucherRun.h"
#include "monthend/autovouchers/CarryForwardVouchers.h"
#include "monthend/autovouchers/CustomRuleVouchers.h"
#include "monthend/autovouchers/OffsetVouchers.h"
#include "monthend/autovouchers/RuleContent.h"
#include "monthend/autovouchers/SalesCostVouchers.h"
#include "monthend/autovouchers/TaxVouchers.h"
#include "monthend/periodend/PeriodEndRun.h"
#include "platform/db/RecordSet.h"
#include "reports/FormulaEngine.h"

namespace {

std::string text(int v) { return std::to_string(v); }

// The run of the generators for the month at hand, from the period-end state.
AutoVoucherRun runOf(PeriodEndHost& form) {
    // Everything but the host comes from the period-end globals, so the set and month must be
    // chosen before the call. Engine and Out are plain pointers to objects that must outlive the
    // run.
    AutoVoucherRun run;
    run.Set = db::Database(ResolveDbPath(PeriodEndDbName));
    run.Year = PeriodEndYear;
    run.Month = PeriodEndMonth;
    // Vouchers are dated on the month's last day, such as 29 for February 2024.
    run.Day = DaysInMonth(PeriodEndYear, PeriodEndMonth);
    run.YearText = PeriodEndYearText;
    run.MonthText = PeriodEndMonthText;
    run.BeginYear = PeriodEndBeginYear;
    run.BeginMonth = PeriodEndBeginMonth;
    run.Maker = OperatorName;
    run.Auditor = PeriodEndAuditor;
    run.Bookkeeper = PeriodEndBookkeeper;
    run.Supervisor = PeriodEndSupervisor;
    run.Engine = &PeriodEndEngine();
    run.Out = &form;
    return run;
}

// The timing that held a rule back: its own line while few rules share it, else one
// summary line for all of them, the first time one is met.
struct HeldBack {
    // Total of the rules read with this timing, set before the walk starts; it includes rules
    // whose validity interval leaves the month out.
    int count = 0;
    bool summarised = false;
};

// The total is known beforehand, so the choice is the same for every rule of a kind. With 3
// quarterly rules each gets its own line; with 4 the first one met logs the summary and the other
// three log nothing.
void logHeldBack(AutoVoucherRun& run, HeldBack& kind, const std::string& own,
                 const std::string& summary) {
    if (kind.count <= 3) {
        run.Log(own);
    } else if (!kind.summarised) {
        kind.summarised = true;
        run.Log(summary);
    }
}

// The vouchers a rule has just written (numbers From to To) that do not balance are taken
// out again and the later ones moved up; the highest number in use afterwards.
int keepBalancedVouchers(AutoVoucherRun& run, int from, int to, const std::string& zy0) {
    // No increment after a removal, because the next voucher has moved into this number. With 5 to
    // 7 written and 5 unbalanced, 6 and 7 become 5 and 6, to drops to 6 and number 5 is tested
    // again. A rule that wrote nothing gives from = to + 1: the loop is skipped and to comes back
    // unchanged.
    for (int pzh = from; pzh <= to;) {
        const auto [debit, credit] = AutoVoucherTotals(run, pzh);
        if (debit == credit) {
            ++pzh;
            continue;
        }
        // Takes the old upper end, since the vouchers up to it have to move; to is lowered only
        // afterwards.
        RemoveAutoVoucher(run, pzh, to);
        --to;
        // Counts vouchers here, so a rule with two bad ones adds 2. The result only asks whether
        // the sum is 0.
        ++run.FailedRules;
        run.Log("　▲错误：");
        run.Log("　　[" + zy0 + "] 生成后借贷不平；");
        run.Log("　　请到[基础设置－－期末自动生成凭证设置]去检查。");
        run.Log("");
    }
    return to;
}

// The vouchers of one rule of Category, numbered after LastPzh; the last number in use
// afterwards.
int generateRule(AutoVoucherRun& run, const AutoPzRuleRecord& r, char category,
                 const std::vector<RuleLine>& lines, const std::vector<TaxRuleEntry>& entries,
                 int lastPzh) {
    const int Y = run.Year, M = run.Month, day = run.Day;
    // A category or toUseYe without a generator returns lastPzh as it came, which the caller sees
    // as a rule that wrote no voucher.
    switch (category) {
        case '0':
            return GenerateCustomVoucher(run, lines, Y, M, day, lastPzh, r.fjs, r.zy0);
        case '1':
            return GenerateSalesCostVoucher(run, Y, M, day, lastPzh, r.fjs, r.zy0, r.km_sp, r.km_sr,
                                            r.km_cb, r.km_cb_Fzdm1, r.km_dj);
        case '2':
            if (r.toUseYe == 0 || r.toUseYe == 2)
                return GenerateBalanceCarryForward(run, lines, Y, M, day, lastPzh, r.fjs, r.zy0,
                                                   r.toKjdm, r.toKjfx, r.toFzdm1, r.toUseYe, r.bz);
            if (r.toUseYe == 1)
                return GenerateAmountCarryForward(run, lines, Y, M, day, lastPzh, r.fjs, r.zy0,
                                                  r.toKjdm, r.toKjfx, r.toFzdm1);
            return lastPzh;
        case '3':
            return GenerateDepreciationVoucher(run, Y, M, day, lastPzh, r.fjs, r.zy0, r.bz);
        case '4':
            return GenerateOffsetVoucher(run, Y, M, day, lastPzh, r.fjs, r.zy0, r.km_sp, r.toKjdm,
                                         r.toKjfx);
        case '5':
            return GenerateAmortisationVoucher(run, Y, M, day, lastPzh, r.fjs, r.zy0, r.bz);
        case '6':
            return GenerateTaxVoucher(run, entries, Y, M, day, lastPzh, r.fjs, r.zy0);
        default:
            return lastPzh;
    }
}

}  // namespace

bool GenerateAutoVouchers(PeriodEndHost& Form) {
    AutoVoucherRun run = runOf(Form);
    const db::Database& set = run.Set;
    const int Y = PeriodEndYear, M = PeriodEndMonth;
    Form.InnerRange(6);

    // An aggregate without grouping gives one row even for an empty month, so the fields are read
    // without an Eof test; Rec is then 0 and pzhMax null.
    auto count = set.query(
        "select max(pzh) as pzhMax, count(*) as Rec from pzGL  where (IsAuto = 0) and  "
        "(year = ? and month = ?)",
        {Y, M});
    bool noAutoVouchers = false;
    if (count->FieldByName("Rec").AsInteger() <= 0) {
        Form.LogLine("　△提示：本期没有数据！（系统允许没有数据）");
        if (IniReadSetting(GetIniFileName(), {ini::autopz::Section, ini::autopz::GenIfNoData}) ==
            "1") {
            // Only noted here. Returning at once would leave the automatic vouchers of an earlier
            // run in the month and the engine unprepared for the report that follows.
            noAutoVouchers = true;
            Form.LogLine("　△提示：你在[基础设置－自动凭证设置]里设了：无手工凭证时不生成自动凭证");
            Form.LogLine("　　　　　故本月不生成全部的自动凭证");
        }
    }
    int lastPzh = int(count->FieldByName("pzhMax").AsInteger());
    Form.InnerStep();

    // Every time, also when nothing will be generated.
    set.exec("delete from pzGL where (IsAuto <> 0) and (year = ?) and (month = ?)", {Y, M});
    // The engine reads the month once, without the deleted lines; every line written from
    // here on is folded into it as it is written.
    const bool ready = PrepareFormulaContext(Form, false);
    // The monetary accounts are read before the data: their block stands either way.
    const bool monetary = !MonetaryAccounts.empty();
    // A warning, not a stop: the vouchers are still generated, and the false returned at the end
    // marks the month as done with errors.
    if (!monetary) ReportMissingMonetaryAccounts(Form);
    // The deletion has already run by now; the exception makes the caller roll the month back,
    // which restores the old automatic vouchers.
    if (!ready) throw std::runtime_error(FormulaDataUnreadableText);
    Form.InnerStep();
    // No rule has run yet, so FailedRules is still 0 and the monetary accounts alone decide the
    // result.
    if (noAutoVouchers) {
        Form.InnerFull();
        return monetary;
    }

    std::vector<AutoPzRuleRecord> rules;
    // The order affects amounts as well as numbers, because a later rule computes on the lines
    // that earlier rules have written.
    auto ruleQuery =
        set.query("select * from pzAutoMcGL2 where ((iWhere=0) or (iWhere=2)) order by xh,LB,bh");
    for (ruleQuery->First(); !ruleQuery->Eof(); ruleQuery->Next())
        rules.push_back(ReadRuleRecord(*ruleQuery));
    HeldBack quarter, year, paused;
    // Counted in a pass of its own, since the first rule held back must already know how many
    // share its timing.
    for (const AutoPzRuleRecord& r : rules) {
        quarter.count += r.iWhen == 1;
        year.count += r.iWhen == 2;
        paused.count += r.iWhen == 3;
    }
    Form.InnerFull();
    // Lines and tax entries are read once for all rules and picked out by bh in the walk.
    const std::vector<RuleLine> allLines = ReadRuleLines(set);
    const std::vector<TaxRuleEntry> allEntries = ReadTaxRuleEntries(set);
    Form.InnerRange(int(rules.size()) + 11 + int(allLines.size()));
    if (rules.empty()) {
        Form.LogLine("　△提示：[基础设置－期末自动生成凭证设置]没有定义。");
        Form.LogLine("　　说明：可以不必定义，而在需要时手工输入。");
        Form.LogLine("　　　　　而如果定义了，则会在此处自动生成。");
        Form.InnerFull();
        return monetary;
    }

    int recNo = 0;
    for (const AutoPzRuleRecord& r : rules) {
        Form.InnerLabel("自动凭证" + text(++recNo) + "：");
        const RulePeriod period = PeriodOf(r);
        if (!PeriodContains(period, Y, M)) {
            // These defaults serve the message only; PeriodContains has already decided. An
            // interval from 2023.4 with endY 0 reads (2023.4 ~ 永久), and endY 2024 with endM 0 ends
            // at 2024.12.
            const int endY = r.endY == 0 ? 9999 : r.endY, endM = r.endM == 0 ? 12 : r.endM;
            const std::string b = r.beginY == 0 ? "开始" : text(r.beginY) + "." + text(r.beginM);
            const std::string e = endY == 9999 ? "永久" : text(endY) + "." + text(endM);
            run.Log("　△提示：自动凭证 [ " + r.zy0 + " ]");
            run.Log("　　　　　的有效区间为(" + b + " ~ " + e + ")");
            run.Log("　　　　　当前要处理的年月 (" + PeriodEndYearText + "." + PeriodEndMonthText +
                    ")不在其内，故没有生成。");
            continue;
        }
        if (!TimingFallsOn(r.iWhen, M)) {
            if (r.iWhen == 1)
                logHeldBack(run, quarter, "　△提示：自动凭证 [" + r.zy0 + "] 本月没做(季末才做)",
                            "　△提示：一些自动生成的凭证被设置了季末才做，故本月没做。");
            else if (r.iWhen == 2)
                logHeldBack(run, year, "　△提示：自动凭证 [" + r.zy0 + "]本月没做(年末才做)",
                            "　△提示：一些自动生成的凭证被设置了年末才做，故本月没做。");
            else
                logHeldBack(run, paused, "　△提示：自动凭证 [" + r.zy0 + "]本月没做(因设了暂停)",
                            "　△提示：一些自动生成的凭证被设置了暂停，故本月没做。");
            continue;
        }
        // An empty LB becomes a blank, which matches no category, so the rule passes through
        // without a voucher.
        const char category = r.LB.empty() ? ' ' : r.LB[0];
        const std::vector<RuleLine> lines = category == '0' || category == '2'
                                                ? LinesOfRule(allLines, r.bh)
                                                : std::vector<RuleLine>();
        const std::vector<TaxRuleEntry> entries =
            category == '6' ? EntriesOfRule(allEntries, r.bh) : std::vector<TaxRuleEntry>();
        // Categories that use no lines also have empty vectors, hence the test of the category
        // beside each emptiness. An undefined rule is a hint and does not count as failed.
        if (((category == '0' || category == '2') && lines.empty()) ||
            (category == '6' && entries.empty())) {
            run.Log("  △提示：自动生成的凭证 [" + r.zy0 + "] 没有定义内容！");
            continue;
        }

        // The generator returns only the last number, so the old one is kept to find the rule's
        // own vouchers: 12 before and 14 after means 13 and 14 are checked.
        const int before = lastPzh;
        // Thrown again as the same type, because ProcessPeriodEndMonth recognises
        // VoucherNumbersFull and prints its detail; other exceptions pass through untouched.
        try {
            lastPzh = generateRule(run, r, category, lines, entries, lastPzh);
        } catch (const VoucherNumbersFull&) {
            // Told by the rule's name, which the log's reader finds in the rules' window.
            throw VoucherNumbersFull(PeriodEndYearText + "年" + PeriodEndMonthText +
                                     "月的凭证号已经用到 " + text(kLastVoucherNumber) +
                                     "，自动凭证 [" + r.zy0 + "] 无法再编号。");
        }
        // Has to finish before the next rule, which numbers on from the value returned here.
        lastPzh = keepBalancedVouchers(run, before + 1, lastPzh, r.zy0);
        Form.InnerStep();
    }
    Form.InnerFull();
    return monetary && run.FailedRules == 0;
}
