// The automatic period-end voucher rules against the chart: rules and lines that cannot be
// generated are deleted (and announced), doubtful settings reported.
#include <map>
#include <set>

#include "core/MyPeriods.h"
#include "monthend/datacheck/DataCheck.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Loads the rules, their lines and the chart into memory once, then runs numbered passes over
// those copies. A line belongs to a rule through a shared bh. Deletions go to the database at once
// and set a flag on the in-memory copy, which later passes test, so both must change together. The
// order of the passes matters: existence is settled before leaf status, and both before attributes
// and directions are compared. Some passes delete, others only log a hint. The final order check
// reads the rules from the database again instead of using the copies.
struct Rule {
    int64_t id = 0;
    AutoRuleRecord r;
    bool deleted = false;
    // An empty LB gives a blank, which matches none of the kinds tested below. Only the first
    // character counts here, while the passes that compare r.LB directly need the whole string to
    // match.
    char kind() const { return r.LB.empty() ? ' ' : r.LB[0]; }
};

// Elements are flagged and never erased, so a Line pointer handed out by linesOf stays valid while
// lines are being deleted.
struct Line {
    int64_t id = 0;
    AutoRuleLine l;
    bool deleted = false;
};

// LogAutoRuleHint splits its text at this break, so each part becomes a log entry of its own.
const char* const kBreak = "\r\n";

// Removes the rule's row, logs the reason, then removes each remaining line with the same bh. The
// Rule object keeps its data and only gains the flag, so callers may still read rule.r afterwards.
void deleteRule(CheckContext& C, Rule& rule, std::vector<Line>& lines, const std::string& text) {
    C.Db.exec("delete from pzAutoMcGL2 where id = ?", {rule.id});
    rule.deleted = true;
    LogAutoRuleHint(C, text, true);
    // Its lines go with it: left behind they would be taken by a later rule of the same bh.
    int64_t n = 0;
    // Lines already flagged are passed over, so n counts only the rows that go with this rule and
    // not those an earlier pass removed.
    for (Line& l : lines)
        if (!l.deleted && l.l.bh == rule.r.bh) {
            C.Db.exec("delete from pzAutoDyGL2 where id = ?", {l.id});
            l.deleted = true;
            ++n;
        }
    C.Repaired("自动凭证分录表(pzAutoDyGL2)中 [" + rule.r.zy0 + "] 的分录已随该项删除", n);
}

// Takes out a single line and leaves its rule in place. It is called from loops over linesOf,
// which is why it sets a flag and does not shrink the vector.
void deleteLine(CheckContext& C, Line& line, const std::string& text) {
    C.Db.exec("delete from pzAutoDyGL2 where id = ?", {line.id});
    line.deleted = true;
    LogAutoRuleHint(C, text, true);
}

// Serves both an empty code and one absent from the chart, since LookupCheckAccount treats the two
// alike.
std::string missingText(const std::string& name, const std::string& code) {
    return "[" + name + "]的会计代码：" + kBreak + "[" + code + "]为空或不存在！";
}

std::string notLeafText(const std::string& name, const std::string& code, const std::string& mc) {
    return "[" + name + "]的会计科目：" + kBreak + "[" + code + " " + mc +
           "]不是末级科目(必须是)！";
}

}  // namespace

// Writes a fixed frame around the text: where the setting lives, the finding, and what to do.
// willDelete only selects the closing advice; the deletion itself is the caller's job.
void LogAutoRuleHint(CheckContext& C, const std::string& text, bool willDelete) {
    C.Log({"　△提示：", "　　[基础设置－－期末自动生成凭证设置] 中："});
    // The hint's text may break into lines of its own.
    std::string rest = text;
    // Only the first piece gets the indent here; later pieces are logged as they stand.
    bool first = true;
    for (;;) {
        // Either character ends a piece, so a lone \r also breaks the text, as in the message
        // about the three permitted attributes. With "a\r\nb", p is 1, "a" is logged, p moves on
        // to 2 and the rest is "b". Two breaks in a row give an empty log entry.
        size_t p = rest.find_first_of("\r\n");
        C.Log((first ? "　　" : "") + rest.substr(0, p));
        first = false;
        if (p == std::string::npos) break;
        // Steps over the \r of a pair so that the \n is not taken for a second break.
        if (rest.compare(p, 2, "\r\n") == 0) ++p;
        rest = rest.substr(p + 1);
    }
    C.Log({"", "　　处理方法："});
    if (willDelete)
        C.Log({"　　系统将自动处理[删除该项]，如需要自动生成该凭证，",
               "　　须到 [基础设置－－期末自动生成凭证设置] 中增加、并正确设置。"});
    else
        C.Log("　　请到 [基础设置－－期末自动生成凭证设置] 中检查该项。");
}

void LogCarryForwardOrderHint(CheckContext& C, const std::string& ruleText) {
    C.Log({"　△提示：", "",
           "　　[基础设置－－期末自动生成凭证设置(结转类)] 中的结转顺序可能不正确，",
           "　　不正确的结转顺序将可能导致结转数字错误。比如：", "", "　　先结转：借：本年利润",
           "　　　　　　　　贷：主营业务成本", "", "　　再结转：借：主营业务成本",
           "　　　　　　　贷：库存商品",
           "　　顺序就不对了：[库存商品]的转出成本就无法转入[本年利润]科目了。", "",
           "　　注：所有成本的结转都应该在收、支转入[本年利润]科目之前！", "", "　　处理方法：",
           "　　在 [基础设置－－期末自动生成凭证设置] 中通过鼠标拖动项目，进行正确排序。",
           "　　该项结转的顺序可能有误：【" + ruleText + "】", ""});
    // The step is taken here because the caller returns straight after this hint and does not
    // reach its own final step.
    C.Step();
}

// Reads the current row without moving the cursor; at the end of the set it returns a default
// record. Account codes are trimmed so that they match the trimmed keys of the chart, while LB and
// zy0 are kept as stored.
AutoRuleRecord LoadAutoRuleRecord(db::RecordSet& q) {
    AutoRuleRecord r;
    if (q.Eof()) return r;
    const auto i = [&](const char* f) { return int(q.FieldByName(f).AsInteger()); };
    r.xh = i("xh"), r.bh = i("bh"), r.fjs = i("fjs"), r.iWhere = i("iWhere"), r.iWhen = i("iWhen");
    r.BeginY = i("beginY"), r.BeginM = i("beginM"), r.EndY = i("endY"), r.EndM = i("endM");
    r.Km_cb_Fzdm1 = i("km_cb_Fzdm1"), r.ToKjfx = i("toKjfx"), r.ToFzdm1 = i("toFzdm1"),
    r.ToUseYe = i("toUseYe");
    r.LB = q.AsString("LB"), r.zy0 = q.AsString("zy0"), r.Km_sp = gbk::trim(q.AsString("km_sp"));
    r.Km_sr = gbk::trim(q.AsString("km_sr")), r.Km_cb = gbk::trim(q.AsString("km_cb"));
    r.ToKjdm = gbk::trim(q.AsString("toKjdm"));
    return r;
}

// Works like LoadAutoRuleRecord for one line. The amount and quantity fields stay text, because
// they can hold words such as 平衡数 as well as figures.
AutoRuleLine LoadAutoRuleLine(db::RecordSet& q) {
    AutoRuleLine l;
    if (q.Eof()) return l;
    l.bh = int(q.FieldByName("bh").AsInteger());
    l.Zdy_XhInBh = int(q.FieldByName("zdy_XhInBH").AsInteger());
    l.Zdy_Fzdm1 = int(q.FieldByName("zdy_Fzdm1").AsInteger());
    l.FromFzdm1 = int(q.FieldByName("fromFzdm1").AsInteger());
    l.Zdy_Zy1 = q.AsString("zdy_zy1"), l.Zdy_Kjdm = gbk::trim(q.AsString("zdy_Kjdm"));
    l.Zdy_Jfje = q.AsString("zdy_jfje"), l.Zdy_Dfje = q.AsString("zdy_dfje");
    l.Zdy_Jfsl = q.AsString("zdy_jfsl"), l.Zdy_Dfsl = q.AsString("zdy_dfsl");
    l.FromKjdm = gbk::trim(q.AsString("fromKjdm"));
    return l;
}

// Returns a copy, and a default CheckAccount when there is no match, so callers must look at Found
// where absence matters.
CheckAccount LookupCheckAccount(const std::map<std::string, CheckAccount>& chart,
                                const std::string& code) {
    // Without this test, a chart row with a blank dm would make an empty code count as existing.
    if (code.empty()) return {};
    const auto it = chart.find(code);
    return it == chart.end() ? CheckAccount{} : it->second;
}

void CheckAutoVoucherRules(CheckContext& C) {
    std::vector<Rule> rules;
    std::vector<Line> lines;
    std::map<std::string, CheckAccount> chart;
    // Keeps the order the database gave, for the list in pass 10; the map sorts by its own string
    // comparison and drops repeated codes.
    std::vector<std::pair<std::string, CheckAccount>> chartInOrder;
    {
        auto q = C.Db.query("select * from pzAutoMcGL2 order by xh, lb, bh, id");
        for (q->First(); !q->Eof(); q->Next())
            rules.push_back({q->FieldByName("id").AsInteger(), LoadAutoRuleRecord(*q)});
        auto d = C.Db.query("select * from pzAutoDyGL2 order by bh, id");
        for (d->First(); !d->Eof(); d->Next())
            lines.push_back({d->FieldByName("id").AsInteger(), LoadAutoRuleLine(*d)});
        auto k = C.Db.query("select dm, mc, jc, mj, lb, fx, sx from kjkmGL order by dm");
        for (k->First(); !k->Eof(); k->Next()) {
            CheckAccount a{true, k->AsString("mc"), k->FieldByName("mj").AsInteger() != 0,
                           int(k->FieldByName("lb").AsInteger()),
                           int(k->FieldByName("sx").AsInteger())};
            // emplace keeps the first account when two rows trim to the same dm; chartInOrder
            // receives both.
            chart.emplace(gbk::trim(k->AsString("dm")), a);
            chartInOrder.emplace_back(gbk::trim(k->AsString("dm")), a);
        }
    }
    // An empty rule table is a legitimate choice for users who make these vouchers by hand, so it
    // gets a hint and the stage ends.
    if (rules.empty()) {
        C.Log({"", "　△提示：", "　　期末自动生成凭证未定义！", "", "　　处理方法：",
               "  　如果你想用手工完成期末结转等所有凭证，",
               "  　那么该定义就不是必须的，这个提示你可以不管它；",
               "  　如果你需要由系统自动完成期末结转等凭证的，",
               "  　那么请在 [基础设置－期末自动生成凭证设置] 中定义它。"});
        return;
    }
    C.Step();
    // Filters at the moment of the call, so lines deleted by earlier passes are left out. The
    // pointers refer into lines, which must not grow or shrink after loading.
    const auto linesOf = [&](const Rule& r) {
        std::vector<Line*> out;
        for (Line& l : lines)
            if (!l.deleted && l.l.bh == r.r.bh) out.push_back(&l);
        return out;
    };
    // 1. Custom and carry-forward rules without lines.
    for (Rule& r : rules)
        if ((r.r.LB == "0" || r.r.LB == "2") && linesOf(r).empty()) {
            // deleteRule is not needed here: there are no lines to take along, and this case has a
            // message of its own.
            C.Db.exec("delete from pzAutoMcGL2 where id = ?", {r.id});
            r.deleted = true;
            C.Log({"", "　△提示：", "　　[基础设置－－期末自动生成凭证设置]中的项目：",
                   "　　[" + r.r.zy0 + "]内容为空，", "　　系统已自动删除了它！", "",
                   "　　处理方法：", "　　在[基础设置－－期末自动生成凭证设置]中重新设置该项目。"});
        }
    C.Step();
    // 2. Lines without rule.
    for (Line& l : lines) {
        // Only a live rule with LB "0" or "2" can own lines. A line whose bh matches just a rule
        // of another kind, or one deleted in the pass above, counts as ownerless.
        bool owned = false;
        for (const Rule& r : rules)
            owned = owned || (!r.deleted && (r.r.LB == "0" || r.r.LB == "2") && r.r.bh == l.l.bh);
        if (owned) continue;
        C.Db.exec("delete from pzAutoDyGL2 where id = ?", {l.id});
        l.deleted = true;
        C.Log({"　△提示：", "　　[基础设置－－期末自动生成凭证设置]中的存在不正常的项目，",
               "　　系统已自动删除了它！", "", "　　产生原因：不明。", "", "　　处理方法：",
               "　　系统已自动处理了，不必再做其他处理。"});
    }
    C.Step();
    // 3. Accounts exist; 4. and are leaves.
    for (const bool leaves : {false, true}) {
        // The outer loop finishes the existence check for all rules before the leaf check starts.
        // The second round therefore no longer meets missing accounts of kinds '0', '1' and '2',
        // and its message can show the account's name.
        for (Rule& r : rules) {
            if (r.deleted) continue;
            // Holds the accounts named by the rule itself. Kind '0' names none, so its accounts
            // are checked through its lines alone, while kind '2' has one here and more in its
            // lines.
            std::vector<std::string> codes;
            if (r.kind() == '1') codes = {r.r.Km_sp, r.r.Km_sr, r.r.Km_cb};
            if (r.kind() == '2') codes = {r.r.ToKjdm};
            // Kind '4' has no codes in the first round; its two accounts are judged only by IsLeaf
            // in the second.
            if (leaves && r.kind() == '4') codes = {r.r.ToKjdm, r.r.Km_sp};
            bool gone = false;
            for (const std::string& code : codes) {
                const CheckAccount a = LookupCheckAccount(chart, code);
                if (!leaves && !a.Found) {
                    deleteRule(C, r, lines, missingText(r.r.zy0, code));
                    gone = true;
                } else if (leaves && !a.IsLeaf) {
                    deleteRule(C, r, lines, notLeafText(r.r.zy0, code, a.Name));
                    gone = true;
                }
                // The first bad account already removes the whole rule, so going on would delete
                // and announce it again.
                if (gone) break;
            }
            if (gone || (r.kind() != '0' && r.kind() != '2')) continue;
            for (Line* l : linesOf(r)) {
                // Kind '0' lines post to the account in Zdy_Kjdm; kind '2' lines draw from the one
                // in FromKjdm.
                const std::string code = r.kind() == '0' ? l->l.Zdy_Kjdm : l->l.FromKjdm;
                const CheckAccount a = LookupCheckAccount(chart, code);
                // A bad account here costs only its line, whereas one named by the rule itself
                // costs the whole rule. The two tests need opposite values of leaves, so a line is
                // deleted at most once per round.
                if (!leaves && !a.Found) deleteLine(C, *l, missingText(l->l.Zdy_Zy1, code));
                if (leaves && !a.IsLeaf) deleteLine(C, *l, notLeafText(l->l.Zdy_Zy1, code, a.Name));
            }
        }
        C.Step();
    }
    // 5. Attributes.
    for (Rule& r : rules) {
        if (r.deleted) continue;
        if (r.kind() == '1') {
            const CheckAccount sp = LookupCheckAccount(chart, r.r.Km_sp),
                               sr = LookupCheckAccount(chart, r.r.Km_sr),
                               cb = LookupCheckAccount(chart, r.r.Km_cb);
            // The tests form one else-if chain, so a rule with several faults is deleted once and
            // announced with the first. The first two accounts must have attribute 4, goods with
            // quantity; the third may also have 3, goods, or 0, none.
            if (sp.Attribute != 4)
                deleteRule(C, r, lines,
                           "[" + r.r.zy0 + "]的会计科目：" + kBreak + "[" + r.r.Km_sp + " " +
                               sp.Name + "]不是[实物加数量]属性(必须是)！");
            else if (sr.Attribute != 4)
                deleteRule(C, r, lines,
                           "[" + r.r.zy0 + "]的会计代码：" + kBreak + "[" + r.r.Km_sr + " " +
                               sr.Name + "]不是[实物加数量]属性！");
            else if (cb.Attribute != 0 && cb.Attribute != 3 && cb.Attribute != 4)
                deleteRule(
                    C, r, lines,
                    "[" + r.r.zy0 + "]的会计代码：" + kBreak + "[" + r.r.Km_cb + " " + cb.Name +
                        "]属性设置不符合要求！\r[必须是以下三种之一：无属性、实物、实物加数量]");
        }
        // Only a hint: a custom line on an account with an attribute needs an auxiliary subject,
        // but the user must choose it, so the line stays.
        if (r.kind() == '0')
            for (Line* l : linesOf(r))
                if (LookupCheckAccount(chart, l->l.Zdy_Kjdm).Attribute > 0 && l->l.Zdy_Fzdm1 <= 0)
                    LogAutoRuleHint(C,
                                    "[" + l->l.Zdy_Zy1 + "]的会计科目：" + kBreak + "[" +
                                        l->l.Zdy_Kjdm + "]有属性，所以应选择一个[辅助科目]！",
                                    false);
    }
    C.Step();
    // 6. Carry-forward attributes.
    for (Rule& r : rules) {
        if (r.deleted || r.r.LB != "2") continue;
        const int target = LookupCheckAccount(chart, r.r.ToKjdm).Attribute;
        // A target without an attribute places no demand on the source accounts, so its lines need
        // no comparison.
        if (target == 0) continue;
        for (Line* l : linesOf(r))
            if (!AttributesCompatible(target, LookupCheckAccount(chart, l->l.FromKjdm).Attribute,
                                      AttrMatch::Transfer))
                deleteLine(C, *l,
                           "[" + r.r.zy0 + "]的转入方科目：[" + r.r.ToKjdm + "]" + kBreak +
                               "设置了属性，所以必须满足以下条件：" + kBreak + kBreak +
                               "1)转出方所有科目的属性与转入方的属性完全一致；或者：" + kBreak +
                               kBreak +
                               "2)转入方的属性是[实物]，转出方所有科目的属性是[实物加数量]。");
    }
    C.Step();
    // 7. Offsets.
    for (Rule& r : rules) {
        if (r.deleted || r.kind() != '4') continue;
        // Both findings are hints and delete nothing. When the two codes are equal, their
        // attributes are too, so a rule gets at most one of them.
        if (r.r.Km_sp == r.r.ToKjdm)
            LogAutoRuleHint(C,
                            "[" + r.r.zy0 + "]的对冲双方的科目不能相同：" + kBreak + "[" +
                                r.r.Km_sp + " 与 " + r.r.ToKjdm + "]！",
                            false);
        if (LookupCheckAccount(chart, r.r.Km_sp).Attribute !=
            LookupCheckAccount(chart, r.r.ToKjdm).Attribute)
            LogAutoRuleHint(C,
                            "[" + r.r.zy0 + "]的对冲双方的科目属性不同！" + kBreak + "[" +
                                r.r.Km_sp + " 与 " + r.r.ToKjdm + "]！",
                            false);
    }
    C.Step();
    // 8. Balancing amounts.
    for (Rule& r : rules) {
        if (r.deleted || r.r.LB != "0") continue;
        // Both sides of each line are counted, so a single line with 平衡数 as debit and as credit
        // already gives 2 and is reported.
        int n = 0;
        for (Line* l : linesOf(r))
            n += (gbk::trim(l->l.Zdy_Jfje) == "平衡数") + (gbk::trim(l->l.Zdy_Dfje) == "平衡数");
        if (n >= 2)
            C.Log({"", "　△提示：", "　　[基础设置－－期末自动生成凭证设置] 中：",
                   "　　[" + r.r.zy0 + "]里面有不止一个[平衡数]！",
                   "　　一份凭证里面最多只能有一个[平衡数]！", "",
                   "　　请到 [基础设置－－期末自动生成凭证设置] 中检查并正确设置。"});
    }
    C.Step();
    // 9. Carry-forward directions.
    const std::vector<std::string> remark{
        "", "　　备注：",
        "　　如果在 [基础设置－－会计科目与辅助科目设置] 中这些科目的类别设置不对，",
        "　　也可能做这些提示，如：科目类别是成本类，却设成费用类。",
        "　　若如此，就需去[会计科目与辅助科目设置]中将这些科目的类别设置正确。"};
    for (Rule& r : rules) {
        if (r.deleted || r.r.LB != "2") continue;
        const CheckAccount to = LookupCheckAccount(chart, r.r.ToKjdm);
        if (!to.Found) continue;
        for (Line* l : linesOf(r)) {
            const CheckAccount from = LookupCheckAccount(chart, l->l.FromKjdm);
            if (!from.Found) continue;
            // Judged from the message below, ToKjfx 1 puts the target on the credit side and 0 on
            // the debit side. Income (3) carried into equity (2) belongs on the credit side,
            // expense (5) on the debit side. With ToKjfx 0 an income source is reported and an
            // expense source is not. A value other than 0 or 1 is reported for both.
            const bool income = to.Category == 2 && from.Category == 3 && r.r.ToKjfx != 1;
            const bool expense = to.Category == 2 && from.Category == 5 && r.r.ToKjfx != 0;
            if (!income && !expense) continue;
            // Shows the entry as it is set now, not as it should be: for income the target is
            // printed as debit and the source as credit.
            C.Log({"　▲错误：",
                   income ? "　　[基础设置－－期末自动生成凭证设置(结转类)] 中结转方向可能有误："
                          : "　　[基础设置－－期末自动生成凭证设置] 中结转方向可能有误：",
                   "　　[" + r.r.zy0 + "]设置成了： ",
                   income ? "　　借：" + r.r.ToKjdm + " " + to.Name
                          : "　　借：" + l->l.FromKjdm + " " + from.Name,
                   income ? "　　　贷：" + l->l.FromKjdm + " " + from.Name
                          : "　　　贷：" + r.r.ToKjdm + " " + to.Name,
                   "", "　　产生原因：", "　　结转方向设置错误！", "", "　　处理方法：",
                   income ? "　　在 [基础设置－－期末自动生成凭证设置(结转类)] 中做以下操作："
                          : "　　在 [基础设置－－期末自动生成凭证设置] 中做以下操作：",
                   income ? "　　对该结转的转入方方向设置为：贷方　　再保存即可。"
                          : "　　对该结转的转入方方向设置为：借方　　再保存即可。"});
            for (const auto& s : remark) C.Log(s);
            // One report per rule is enough, since the direction is a setting of the rule and not
            // of the line.
            break;
        }
    }
    C.Step();
    // 10. Accounts no rule carries forward.
    if (C.On(ini::runparams::CheckAutoPzKjkm)) {
        std::set<std::string> carried;
        // Takes the source accounts of all live lines, whichever rule they belong to, so lines
        // deleted in earlier passes no longer count as carrying an account.
        for (const Line& l : lines)
            if (!l.deleted) carried.insert(l.l.FromKjdm);
        int listed = 0;
        for (const auto& [dm, a] : chartInOrder) {
            // Candidates are leaf accounts of category 3 or 5. The profit adjustment accounts are
            // then left out by a match on their names.
            if (!a.IsLeaf || (a.Category != 3 && a.Category != 5)) continue;
            if (a.Name.find("损益调整") != std::string::npos ||
                a.Name.find("利润调整") != std::string::npos)
                continue;
            if (carried.count(dm)) continue;
            if (listed == 0) C.Log({"", "　△提示：", "", "　　以下科目可能是需要结转的科目：", ""});
            // Names are logged while listed runs from 0 to 10, so a long chart gives eleven
            // entries before the loop stops.
            if (listed < 11) C.Log("　　" + dm + " " + a.Name);
            ++listed;
            if (listed >= 11) break;
        }
        if (listed > 0) {
            if (listed >= 10) C.Log("　　......");
            C.Log({"", "　　但在 [基础设置－－期末自动生成凭证设置] 中没有打勾，故无法结转。", "",
                   "　　处理方法：", "　　在 [基础设置－－期末自动生成凭证设置] 中，",
                   "　　点击[查看、修改]按钮，对这些科目打勾；或：",
                   "　　如果确实不需要结转这些科目，可以不去管这个提示。"});
        }
    }
    C.Step();
    // 11. Depreciation by quarter or year.
    for (const Rule& r : rules)
        if (!r.deleted && r.r.LB == "3" && (r.r.iWhen == 1 || r.r.iWhen == 2)) {
            C.Log({"", "　△提示：折旧不能按季、或按年，否则也只能生成一个月的折旧额",
                   "　　处理办法：在[基础设置－－期末自动凭证设置]中去修改成按月"});
            // The hint names no rule, so one is enough however many match.
            break;
        }
    C.Step();
    // 12. Order: every carry-forward into equity comes after the others.
    if (C.On(ini::runparams::CheckAutoPzOrder) && C.SetKind != 1) {
        // Reads the tables afresh, so rules deleted above are absent. Rows come in xh order, and
        // the join drops rules whose target is not in the chart.
        auto q = C.Db.query(
            "select a.xh, a.toKjdm, a.zy0, b.mc, b.lb from pzAutoMcGL2 as a, kjkmGL as b where "
            "(a.toKjdm=b.dm) and (a.LB='2') order by a.xh, b.lb, a.toKjdm");
        // named first takes the earliest non-equity rule found after an equity one. If the
        // sequence also ends on a non-equity rule, that last one replaces it. Equity, A, equity
        // reports A; equity, A, B reports B.
        bool equitySeen = false;
        std::string named, lastZy;
        bool lastEquity = false;
        for (q->First(); !q->Eof(); q->Next()) {
            const bool equity = q->FieldByName("lb").AsInteger() == 2;
            if (equity)
                equitySeen = true;
            else if (equitySeen && named.empty())
                named = q->AsString("zy0");
            lastZy = q->AsString("zy0");
            lastEquity = equity;
        }
        if (equitySeen && !lastEquity) named = lastZy;
        if (!named.empty()) {
            LogCarryForwardOrderHint(C, named);
            // LogCarryForwardOrderHint has already taken the step, so falling through to the last
            // line would count it twice.
            return;
        }
    }
    C.Step();
}
