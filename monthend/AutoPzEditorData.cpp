/*
 * Loads an account set's accounts, auxiliary subjects and rule lines into plain vectors, and turns
 * them into picker texts and back. Each reader runs one query to its end and returns copies, so
 * the lookups further down search memory and do not touch the database. AccountText and
 * CodeOfAccountText are a pair and need the same width. The caption lists rely on position,
 * because the index of an item is its code.
 */
#include "monthend/AutoPzEditorData.h"

#include "core/MyPeriods.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace {

// Counts characters, not bytes, so that a Chinese character takes one place in the padding.
// gbk::next moves pos past one character at a time.
int charCount(std::string_view text) {
    int n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) gbk::next(text, pos);
    return n;
}

// Tells whether an attribute has auxiliary subjects of its own. Values not listed, such as 0 and
// 8, make AuxSubjectsForAttribute fall back to subjects with bh 0.
bool attributeHasCategory(int attribute) {
    switch (attribute) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 13:
        case 14:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The codes are trimmed here because FindLeafAccount trims only the code it is given and then
// compares for equality.
std::vector<LeafAccount> ReadLeafAccounts(const db::Database& set) {
    std::vector<LeafAccount> out;
    auto q = set.query("select * from kjkmEndALL    order by dm");
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({gbk::trim(q->AsString("dm")), q->AsString("mc"),
                       int(q->FieldByName("lb").AsInteger()), int(q->FieldByName("fx").AsInteger()),
                       int(q->FieldByName("sx").AsInteger())});
    return out;
}

std::vector<ChartAccount> ReadChartAccounts(const db::Database& set) {
    std::vector<ChartAccount> out;
    auto q = set.query("select * from kjkmGL        order by dm");
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({gbk::trim(q->AsString("dm")), q->AsString("mc"),
                       int(q->FieldByName("jc").AsInteger())});
    return out;
}

// The order matters to LookupAuxiliary, which returns the first match: of two subjects with the
// same name, the one with the lower bh wins.
std::vector<AuxSubjectItem> ReadAuxSubjects(const db::Database& set) {
    std::vector<AuxSubjectItem> out;
    auto q = set.query("select id,bh,mc,py from fzkmGL order by bh,py");
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({q->FieldByName("id").AsInteger(), int(q->FieldByName("bh").AsInteger()),
                       q->AsString("mc"), q->AsString("py")});
    return out;
}

// Leaving out the rule being edited lets it keep its own summary; otherwise it would clash with
// itself in ValidateRuleHeader.
std::vector<std::string> OtherRuleSummaries(const db::Database& set, int exceptBh) {
    std::vector<std::string> out;
    auto q = set.query("select bh,zy0 from pzAutoMcGL2 where bh<>?", {exceptBh});
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString("zy0"));
    return out;
}

// The two amounts are passed on as text, without conversion to numbers.
std::vector<CustomLineRow> ReadCustomLines(const db::Database& set, int bh) {
    std::vector<CustomLineRow> out;
    auto q = set.query("select * from pzAutoDyGL2 where bh=? order by bh,zdy_XhInBH", {bh});
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({int(q->FieldByName("zdy_XhInBH").AsInteger()), q->AsString("zdy_zy1"),
                       gbk::trim(q->AsString("zdy_Kjdm")), q->FieldByName("zdy_Fzdm1").AsInteger(),
                       q->AsString("zdy_jfje"), q->AsString("zdy_dfje")});
    return out;
}

// Carry-forward rules share the table and line order of custom rules, but their accounts stand in
// fromKjdm.
std::vector<std::string> ReadCarryForwardSources(const db::Database& set, int bh) {
    std::vector<std::string> out;
    auto q = set.query("select * from pzAutoDyGL2 where bh=? order by bh,zdy_XhInBH", {bh});
    for (q->First(); !q->Eof(); q->Next()) out.push_back(gbk::trim(q->AsString("fromKjdm")));
    return out;
}

// ----- Texts and lookups --------------------------------------------------------------------

std::string LeftChars(std::string_view text, int count) {
    // pos is a byte offset that moves by whole characters, so the cut cannot split one. A text
    // shorter than count comes back whole, and a count of zero or less gives an empty text.
    size_t pos = 0;
    for (int i = 0; i < count && pos < text.size(); ++i) gbk::next(text, pos);
    return std::string(text.substr(0, pos));
}

// With width 6, code 1001 gets two blanks before the name, and code 10010203 is cut to 100102. A
// cut code cannot be recovered by CodeOfAccountText, so the width must be at least that of the
// longest code.
std::string AccountText(std::string_view code, std::string_view name, int width) {
    std::string text = LeftChars(code, width);
    text.append(size_t(std::max(0, width - charCount(text))), ' ');
    return text + std::string(name);
}

std::string CodeOfAccountText(std::string_view text, int width) {
    return gbk::trim(LeftChars(text, width));
}

// A code of 4 characters gets 16 blanks, and an account of level 3 then 8 more before its name.
// Unlike AccountText, a code longer than 20 is not cut.
std::string ChartListText(const ChartAccount& a) {
    std::string text = gbk::trim(a.dm);
    text.append(size_t(std::max(0, 20 - charCount(text))), ' ');
    for (int level = 1; level < a.jc; ++level) text += "    ";
    return text + a.mc;
}

// The pointer refers into the caller's vector and is valid only while that vector lives and is not
// changed.
const LeafAccount* FindLeafAccount(const std::vector<LeafAccount>& leaves, std::string_view code) {
    const std::string c = gbk::trim(code);
    for (const LeafAccount& a : leaves)
        if (a.dm == c) return &a;
    return nullptr;
}

// The numbers come back as text, so callers compare them with "0" or "4". An empty result differs
// from "0", which means a leaf account without attribute.
std::string LookupAccountField(const std::vector<LeafAccount>& leaves, std::string_view code,
                               std::string_view column) {
    const LeafAccount* a = FindLeafAccount(leaves, code);
    if (!a) return {};
    const std::string c = gbk::asciiLower(column);
    if (c == "mc") return a->mc;
    if (c == "lb") return std::to_string(a->lb);
    if (c == "fx") return std::to_string(a->fx);
    if (c == "sx") return std::to_string(a->sx);
    return {};
}

// For a subject with id 7, bh 3 and name 钢材, mode 0 turns "7" into 钢材, mode 1 turns 钢材 into "7",
// and mode 2 turns it into "3".
std::string LookupAuxiliary(const std::vector<AuxSubjectItem>& subjects, std::string_view key,
                            int mode) {
    const std::string k = gbk::trim(key);
    for (const AuxSubjectItem& s : subjects) {
        if (mode == 0 && std::to_string(s.id) == k) return s.mc;
        if (mode == 1 && s.mc == k) return std::to_string(s.id);
        if (mode == 2 && s.mc == k) return std::to_string(s.bh);
    }
    return {};
}

// The pointers refer into subjects, so that vector must outlive the result.
std::vector<const AuxSubjectItem*> AuxSubjectsForAttribute(
    const std::vector<AuxSubjectItem>& subjects, int attribute) {
    // The categories CategoryFilterSql keeps: 户头 and 日记账 share theirs, as do 实物 and
    // 实物加数量, and the two fixed-asset kinds; an attribute of no category keeps bh 0.
    std::vector<const AuxSubjectItem*> out;
    const bool known = attributeHasCategory(attribute);
    for (const AuxSubjectItem& s : subjects) {
        // The subject's own bh must have a category too, so that one without is not matched by its
        // AttributeCategory value alone.
        const bool fits = known ? AttributeCategory(s.bh) == AttributeCategory(attribute) &&
                                      attributeHasCategory(s.bh)
                                : s.bh == 0;
        if (fits) out.push_back(&s);
    }
    return out;
}

// These three attribute conditions match those of ValidateSalesCostRule; a change to one side
// needs the same change on the other, or the picker offers accounts that the check refuses.
bool OffersAsStockAccount(const LeafAccount& a) { return a.lb == 0 && a.sx == 4; }
bool OffersAsRevenueAccount(const LeafAccount& a) { return a.lb == 3 && a.sx == 4; }
bool OffersAsCostAccount(const LeafAccount& a) {
    return a.lb >= 4 && (a.sx == 0 || a.sx == 3 || a.sx == 4);
}

// The number before the bracket counts from 1, while the one before the dashes is the code: 本月借方
// is shown as 03 but has code 2. The reserved item must stay, or the codes after it would shift.
std::vector<std::string> FetchModeCaptions() {
    return {"   01) 0----月末余额",           "   02) 1----月初余额",
            "   03) 2----本月借方",           "   04) 3----本月贷方",
            "   05) 4----本月借方－贷方",     "   06) 5----本月贷方－借方",
            "   07) 6----季初余额",           "   08) 7----本季度借方",
            "   09) 8----本季度贷方",         "   10) 9----本季度借方－贷方",
            "   11)10----本季度贷方－借方",   "   12)11----年初余额",
            "   13)12----本年累计借方",       "   14)13----本年累计贷方",
            "   15)14----本年累计借方－贷方", "   16)15----本年累计月贷方－借方",
            "   17)16----( 预留 )",           "   18)17----上月借方",
            "   19)18----上月贷方",           "   20)19----上月借方－贷方",
            "   21)20----上月贷方－借方"};
}

std::vector<std::string> ConditionModeCaptions() {
    return {"   00)  <= 0 元",
            "   01)  >  0 元",
            "   02)  <= m 元",
            "   03)  >  m 元 ",
            "   04)  0 元 <  并且  <= m 元",
            "   05)  m 元 <  并且  <= n 元"};
}

std::vector<std::string> NegativeCaptions() {
    return {"   00) 负数转为 0", "   01) 负数保持不变", "   02) 负数转为正数"};
}

// The reserved items 08 to 10 hold their places so that the two split calculations keep codes 11
// and 12.
std::vector<std::string> CalcModeCaptions() {
    return {"   00)  金额",
            "   01)  金额 - m元/月",
            "   02)  金额 - m元/季",
            "   03)  金额 * m％   ",
            "   04) (金额 - m元/月) * n％",
            "   05) (金额 - m元/季) * n％",
            "   06) (金额 * m％) - n元/月",
            "   07) (金额 * m％) - n元/季",
            "   08) (预留，不要选！)",
            "   09) (预留，不要选！)",
            "   10) (预留，不要选！)",
            "   11) 金额分2段：分别适用不同的比率",
            "   12) 金额分3段：分别适用不同的比率"};
}

// These captions show no code, so their order alone carries it: 0 to 2 are decimal places, 3 to 5
// are whole units, tens and hundreds.
std::vector<std::string> RoundingCaptions() {
    return {"保留0位小数", "保留1位小数",  "保留2位小数",
            "保留到元位",  "保留到十元位", "保留到百元位"};
}

// The target takes the side given and the ticked source accounts the opposite one: side 1 puts the
// target on 贷. A negative side means that nothing is chosen yet.
std::vector<std::string> CarryForwardSketch(int side, std::string_view targetText) {
    if (side < 0 || targetText.empty()) return {};
    const std::string t = LeftChars(targetText, 50);
    std::vector<std::string> lines = {"该项结转将自动生成如下分录：", "", ""};
    if (side == 1) {
        lines.insert(lines.end(), {"　借：(左侧打勾的转出方科目)", "", "　　贷：" + t});
    } else {
        lines.insert(lines.end(), {"　借：" + t, "", "　　贷：(左侧打勾的转出方科目)"});
    }
    return lines;
}
