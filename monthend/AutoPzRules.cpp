/*
 * Reads the stored rules of automatic period-end vouchers, turns them into the rows of a list, and
 * writes back a deletion or a new order. ReadRuleRecord copies the current row into a plain
 * record, and the period, timing and text functions work on such values without touching the
 * database. RuleListRows joins them while walking the query, and RuleRowGrey later judges a row
 * from its text cells alone. DeleteRule and SaveRuleOrder go to the tables by bh, not through a
 * record set.
 */
#include "monthend/AutoPzRules.h"

#include "core/MyPeriods.h"

namespace {

int intOf(db::RecordSet& q, const char* column) { return int(q.FieldByName(column).AsInteger()); }

// (y1, m1) against (y2, m2): negative when earlier, 0 equal, positive later.
int comparePeriod(int y1, int m1, int y2, int m2) {
    if (y1 != y2) return y1 < y2 ? -1 : 1;
    if (m1 != m2) return m1 < m2 ? -1 : 1;
    return 0;
}

// A stored 0 is an open end; as 9999 it lies after the bookkeeping months in a plain comparison,
// with no special case needed.
int effectiveEndYear(int endY) { return endY == 0 ? 9999 : endY; }
int effectiveEndMonth(int endM) { return endM == 0 ? 12 : endM; }

}  // namespace

AutoPzRuleRecord ReadRuleRecord(db::RecordSet& rules) {
    AutoPzRuleRecord r;
    // Without a current row the defaults stand: bh 0 and an empty LB, for which the category,
    // content and mode texts all come out empty.
    if (!rules.Active() || rules.IsEmpty() || rules.Eof()) return r;
    r.xh = intOf(rules, "xh");
    r.bh = intOf(rules, "bh");
    r.fjs = intOf(rules, "fjs");
    r.iWhere = intOf(rules, "iWhere");
    r.iWhen = intOf(rules, "iWhen");
    r.beginY = intOf(rules, "beginY");
    r.beginM = intOf(rules, "beginM");
    r.endY = intOf(rules, "endY");
    r.endM = intOf(rules, "endM");
    r.km_cb_Fzdm1 = intOf(rules, "km_cb_Fzdm1");
    r.km_dj = intOf(rules, "km_dj");
    r.toKjfx = intOf(rules, "toKjfx");
    r.toFzdm1 = intOf(rules, "toFzdm1");
    r.toUseYe = intOf(rules, "toUseYe");
    r.LB = rules.AsString("LB");
    r.zy0 = rules.AsString("zy0");
    r.km_sp = rules.AsString("km_sp");
    r.km_sr = rules.AsString("km_sr");
    r.km_cb = rules.AsString("km_cb");
    r.toKjdm = rules.AsString("toKjdm");
    r.bz = rules.AsString("bz");
    return r;
}

int NextRuleNumber(const db::Database& set) {
    return int(set.scalar("select max(bh) from pzAutoMcGL2").asInteger());
}

// Visiting the rows moves the cursor, so the bookmark puts it back and the caller's current row is
// kept. Gaps are not filled: bh 1, 4 and 7 give 7.
int NextRuleNumber(db::RecordSet& rules) {
    int highest = 0;
    const db::RecordSet::Bookmark here = rules.GetBookmark();
    for (rules.First(); !rules.Eof(); rules.Next())
        highest = std::max(highest, int(rules.FieldByName("bh").AsInteger()));
    if (here) rules.GotoBookmark(here);
    return highest;
}

// ----- Validity and timing ------------------------------------------------------------------

RulePeriod PeriodOfChoice(ValidityChoice choice, int y1, int m1, int y2, int m2) {
    switch (choice) {
        case ValidityChoice::Forever:
            return {};
        case ValidityChoice::UntilEnd:
            return {0, 0, y2, m2};
        case ValidityChoice::FromBegin:
            return {y1, m1, 0, 0};
        case ValidityChoice::Between:
            return {y1, m1, y2, m2};
    }
    return {};
}

// The inverse of PeriodOfChoice. One nonzero part of a pair is enough for a set bound, so an end
// of 0/6 already gives UntilEnd or Between.
ValidityChoice ChoiceOfPeriod(const RulePeriod& p) {
    const bool begin = p.beginY != 0 || p.beginM != 0;
    const bool end = p.endY != 0 || p.endM != 0;
    if (!begin && !end) return ValidityChoice::Forever;
    if (!begin) return ValidityChoice::UntilEnd;
    return end ? ValidityChoice::Between : ValidityChoice::FromBegin;
}

bool PeriodContains(const RulePeriod& p, int year, int month) {
    if (comparePeriod(p.beginY, p.beginM, year, month) > 0) return false;
    // For 2024/4 to 2025/3 the month 2025/3 passes, because an equal end gives 0; 2025/4 fails,
    // because the end then compares as earlier.
    return comparePeriod(effectiveEndYear(p.endY), effectiveEndMonth(p.endM), year, month) >= 0;
}

RulePeriod PeriodOf(const AutoPzRuleRecord& r) { return {r.beginY, r.beginM, r.endY, r.endM}; }

bool TimingFallsOn(int iWhen, int month) {
    switch (iWhen) {
        case 1:
            return QuarterEndMonth(month) == month;
        case 2:
            return month == 12;
        case 3:
            return false;
        default:
            return true;
    }
}

// ----- The list's texts ---------------------------------------------------------------------

std::string RuleCategoryText(std::string_view lb) {
    static const char* const texts[] = {"自定义类",   "商品销售成本结转类", "通用结转类",
                                        "计提折旧类", "科目余额对冲类",     "摊销或预提类",
                                        "计提税费类"};
    // The check guards the index below: the seven texts stand for '0' to '6', in the order of
    // RuleCategory.
    if (lb.empty() || lb[0] < '0' || lb[0] > '6') return {};
    return texts[lb[0] - '0'];
}

std::string RuleTimingText(int iWhen) {
    switch (iWhen) {
        case 0:
            return "每月末";
        case 1:
            return "每季度末";
        case 2:
            return "年末";
        case 3:
            return "暂停";
        default:
            return {};
    }
}

std::string RuleValidityText(const AutoPzRuleRecord& r) {
    std::string from, to;
    if (r.beginY != 0 || r.beginM != 0)
        from = std::to_string(r.beginY) + "年" + std::to_string(r.beginM) + "月";
    // An end year of 9999 reads as open, like 0. An end month of 0 prints as 12, so 2024/4 to
    // 2025/0 becomes 2024年4月→2025年12月.
    if (r.endY != 0 && r.endY != 9999)
        to = std::to_string(r.endY) + "年" + std::to_string(effectiveEndMonth(r.endM)) + "月";
    if (from.empty()) return to.empty() ? "永久" : "开始→" + to;
    return from + "→" + (to.empty() ? "永久" : to);
}

std::string RuleContentText(const AutoPzRuleRecord& r) {
    const char c = r.LB.empty() ? '\0' : r.LB[0];
    if (c == '4') return r.km_sp + ", " + r.toKjdm;
    if (c != '2') return {};
    const std::string when = r.bz == "1" ? "(大于0时)" : r.bz == "2" ? "(小于0时)" : "";
    switch (r.toUseYe) {
        case 0:
            return "余额" + when;
        case 1:
            return "发生额";
        case 2:
            return "上月余额" + when;
        default:
            return {};
    }
}

std::string RuleModeText(const AutoPzRuleRecord& r) {
    const char c = r.LB.empty() ? '\0' : r.LB[0];
    // toKjfx has two meanings: for category '2' it is the side of the target account, for '4' one
    // of the four offset modes below.
    if (c == '2') return "转到 " + r.toKjdm + " 的" + (r.toKjfx == 0 ? "借方" : "贷方");
    if (c != '4') return {};
    switch (r.toKjfx) {
        case 0:
            return "余额为负的一方转出";
        case 1:
            return "余额小的的一方转出";
        case 2:
            return r.km_sp + " 的负数余额转到 " + r.toKjdm;
        case 3:
            return r.km_sp + " 的余额转到 " + r.toKjdm;
        default:
            return {};
    }
}

std::vector<RuleListRow> RuleListRows(db::RecordSet& rules, int jzYear, int jzMonth) {
    std::vector<RuleListRow> rows;
    for (rules.First(); !rules.Eof(); rules.Next()) {
        const AutoPzRuleRecord r = ReadRuleRecord(rules);
        RuleListRow row;
        row.cells[0] = std::to_string(r.xh);
        row.cells[1] = RuleCategoryText(r.LB);
        row.cells[2] = r.zy0;
        row.cells[3] = RuleValidityText(r);
        row.cells[4] = RuleTimingText(r.iWhen);
        row.cells[5] = RuleContentText(r);
        row.cells[6] = RuleModeText(r);
        row.cells[7] = std::to_string(r.bh);
        row.cells[8] = PeriodContains(PeriodOf(r), jzYear, jzMonth) ? "T" : "F";
        rows.push_back(std::move(row));
    }
    return rows;
}

// Compares displayed text, so the literal has to match what RuleTimingText returns for 3, and the
// indexes the cells filled by RuleListRows.
bool RuleRowGrey(const RuleListRow& row) { return row.cells[4] == "暂停" || row.cells[8] == "F"; }

// ----- Changes of the list ------------------------------------------------------------------

void DeleteRule(const db::Database& set, int bh) {
    // Lines left behind could attach to a later rule: once the highest number, say 7, is deleted,
    // a new rule can be given 7 again.
    db::Transaction t(set);
    set.exec("DELETE FROM pzAutoMcGL2 WHERE bh=?", {bh});
    set.exec("DELETE FROM pzAutoDyGL2 WHERE bh=?", {bh});
    set.exec("DELETE FROM pzAutoMcGL2_1 WHERE bh=?", {bh});
    t.commit();
}

void SaveRuleOrder(const db::Database& set, const std::vector<int>& bhInOrder) {
    db::Transaction t(set);
    int xh = 0;
    // The position gives the number: {5, 2, 9} sets xh 1 for rule 5, 2 for rule 2 and 3 for rule
    // 9. A rule absent from the list keeps its old xh, so a gapless order needs every bh in it.
    for (int bh : bhInOrder) set.exec("UPDATE pzAutoMcGL2 SET xh=? WHERE bh=?", {++xh, bh});
    t.commit();
}
