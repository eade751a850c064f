/*
 * Decides whether a rule typed into the editor may be saved, with one check per kind of rule. Each
 * check stops at the first fault and returns its message, while a default RuleCheck stands for
 * success. The header and custom checks also tidy their input, as does the tax entry check, so the
 * caller should store the values as they are after the call. The account list functions convert
 * between ticked codes and the comma text in which tax entries keep them.
 */
#include "monthend/AutoPzRuleChecks.h"

#include "core/MyCommFrms.h"
#include "core/MyPeriods.h"
#include "platform/text/Gbk.h"

namespace {

// focusSummary tells the caller that the fault lies in the summary field.
RuleCheck refuse(std::string message, bool focusSummary = false) {
    return {false, std::move(message), focusSummary};
}

bool isBalancing(const std::string& cell) { return cell == "平衡数"; }

// A row needs an account and at least one of cells 3 and 4; the auxiliary cell is not asked for
// here. Cells must be trimmed first, or a lone blank would count as content.
bool rowIsValid(const CustomRow& row) {
    return !row[1].empty() && (!row[3].empty() || !row[4].empty());
}

int charCount(const std::string& text) {
    int n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) gbk::next(text, pos);
    return n;
}

}  // namespace

// ----- The common header ----------------------------------------------------------------------

RuleCheck ValidateRuleHeader(RuleHeaderInput& in, const std::vector<std::string>& otherSummaries) {
    const std::string summary = gbk::trim(in.summary);
    if (summary.empty()) return refuse("凭证摘要不能为空！", true);
    // Exact bytes: the database's own comparison would let a summary in other letter case
    // pass as the same one.
    for (const std::string& other : otherSummaries)
        if (other == summary)
            return refuse("凭证摘要 [" + in.summary + "] 已经被别的自动凭证使用了，" + "\r" +
                              "请另起一个不与之重复的摘要！",
                          true);
    // Blank years and months become "0" before the tests below, so those need to look for only one
    // form of a missing value. The zeros stay in the input even when the check then refuses.
    for (std::string* edit : {&in.y1, &in.m1, &in.y2, &in.m2})
        if (gbk::trim(*edit).empty()) *edit = "0";
    // Choices 1 and 3 need an end and choices 2 and 3 a start, so choice 3 needs both; other
    // choices need neither.
    if ((in.choice == 1 || in.choice == 3) && (gbk::trim(in.y2) == "0" || gbk::trim(in.m2) == "0"))
        return refuse("结束年月 必须输入！");
    if ((in.choice == 2 || in.choice == 3) && (gbk::trim(in.y1) == "0" || gbk::trim(in.m1) == "0"))
        return refuse("开始年月 必须输入！");
    return {};
}

// ----- Custom formula rules -------------------------------------------------------------------

int LastValidCustomRow(const std::vector<CustomRow>& rows) {
    // Searches from the bottom and returns a row number counted from 1, or 0 when no row is valid.
    // If rows 1 and 3 are valid and 2 and 4 blank, the result is 3: the blank tail is ignored, and
    // the gap at 2 is left for ValidateCustomRule to report.
    for (int r = int(rows.size()); r >= 1; --r)
        if (rowIsValid(rows[size_t(r - 1)])) return r;
    return 0;
}

RuleCheck ValidateCustomRule(std::vector<CustomRow>& rows, int codeWidth,
                             const std::vector<LeafAccount>& leaves,
                             const std::vector<AuxSubjectItem>& subjects) {
    // Trimming comes first because the row test and the search for 平衡数 compare cells exactly.
    for (CustomRow& row : rows)
        for (std::string& cell : row) cell = gbk::trim(cell);
    const int last = LastValidCustomRow(rows);
    // Below 2 the last valid row is also the number of valid rows, 0 or 1, so the message can show
    // it as a count.
    if (last < 2)
        return refuse("符合要求的行数只有：" + std::to_string(last) +
                      "行！至少应该有两行有合法数据！");
    // Going upwards from the last valid row, this reports the lowest gap first.
    for (int r = last - 1; r >= 1; --r)
        if (!rowIsValid(rows[size_t(r - 1)]))
            return refuse("中间不能有空行！\r\n第 " + std::to_string(r) + " 行是空行！");

    for (int r = 1; r <= last; ++r) {
        const CustomRow& row = rows[size_t(r - 1)];
        const std::string attr =
            LookupAccountField(leaves, CodeOfAccountText(row[1], codeWidth), "sx");
        // Cell 2 holds a subject's name, and mode 2 turns it into the category. An empty or
        // unknown name gives an empty kind, which fails the tests below for attributes that need a
        // subject.
        const std::string kind = attr != "0" ? LookupAuxiliary(subjects, row[2], 2) : "";
        std::string fault;
        // Paired attributes accept either category of their pair: attribute 3 takes a subject of
        // category 4. Attributes 5, 6 and 7 need exactly their own, so 5 with a subject of
        // category 6 is refused.
        if (attr == "0" && !row[2].empty())
            fault = "没有属性，但辅助科目列却有内容！不对！请更改。";
        else if ((attr == "1" || attr == "2") && kind != "1" && kind != "2")
            fault = "属性为户头或日记账，但辅助科目列的内容却不是户头！请更改。";
        else if ((attr == "3" || attr == "4") && kind != "3" && kind != "4")
            fault = "属性为实物或实物数量，但辅助科目列的内容却不是实物！请更改。";
        else if ((attr == "13" || attr == "14") && kind != "13" && kind != "14")
            fault = "属性为固定资产，但辅助科目列的内容却不是固定资产！请更改。";
        else if ((attr == "5" || attr == "6" || attr == "7") && kind != attr)
            fault = "属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。";
        if (!fault.empty())
            return refuse("会计科目与辅助科目不匹配！\r\n第 " + std::to_string(r) +
                          " 行的会计科目：" + row[1] + "\r" + "\n" + fault +
                          "\r\n注：如果无法在辅助科目列选择相应的内容，\r\n　　须先再选择会计科目，"
                          "才能选择对应的辅助科目！");
    }

    int balancing = 0;
    // A row with the word in both cells counts once.
    for (const CustomRow& row : rows)
        if (isBalancing(row[3]) || isBalancing(row[4])) ++balancing;
    if (balancing > 1) return refuse("一份凭证里面最多只能有一个[平衡数]！");
    return {};
}

// ----- Sales cost, carry-forward, offset ------------------------------------------------------

RuleCheck ValidateSalesCostRule(const PickedAccount& stock, const PickedAccount& revenue,
                                const PickedAccount& cost) {
    // The attributes are meaningful only for chosen accounts, so the choices are tested first.
    if (!stock.chosen || !revenue.chosen || !cost.chosen) return refuse("三类科目都必须选择！");
    if (stock.attribute != "4") return refuse("记录商品库存的科目必须是设置了[实物加数量]属性！");
    if (revenue.attribute != "4") return refuse("记录销售收入的科目必须是设置了[实物加数量]属性！");
    if (cost.attribute != "0" && cost.attribute != "3" && cost.attribute != "4")
        return refuse("记录销售成本的科目，其属性必须是以下之一：\r\n没有属性、实物、实物加数量！");
    return {};
}

RuleCheck ValidateCarryForwardRule(const CarryForwardInput& in) {
    if (in.side < 0) return refuse("转入方向没有选择！");
    if (!in.targetChosen) return refuse("转入方没有选择！");
    if (in.amountChoice < 0) return refuse("转出数额没有选择！");
    if (in.sources.empty()) return refuse("转出方科目必须要勾选至少一个！");
    bool income = false, spending = false;
    for (const auto& s : in.sources) {
        // Class 3 counts as income, 4 and 5 as spending. Sources of other classes set neither flag
        // and may go with both kinds.
        income |= s.lb == 3;
        spending |= s.lb == 4 || s.lb == 5;
    }
    if (income && spending)
        return refuse(
            "错误！\r\n\r\n结转收入的　　　，只能勾选收入科目，\r结转费用或成本的，只能勾选费用或成"
            "本"
            "科目！\r不能同时勾选收支科目，否则结转凭证会不正确！");
    // A target without attribute takes sources of any attribute. Otherwise each source must suit
    // it, and the first that does not ends the check.
    if (in.targetAttribute != 0)
        for (const auto& s : in.sources)
            if (!AttributesCompatible(in.targetAttribute, s.sx, AttrMatch::Transfer))
                return refuse(std::string("转入方的会计科目：") +
                              gbk::trim(LeftChars(in.targetText, 50)) + "\r" +
                              "设置了属性，所以必须满足以下条件：" + "\r\n\r\n" +
                              "1)转出方所有科目的属性与转入方的属性完全一致；或者：" + "\r\n\r\n" +
                              "2)转入方的属性是[实物]，转出方所有科目的属性是[实物加数量]。");
    return {};
}

RuleCheck ValidateOffsetRule(const PickedAccount& left, const PickedAccount& right) {
    if (!left.chosen || !right.chosen) return refuse("双方科目都必须选择！");
    if (left.code == right.code) return refuse("双方科目不能相同！");
    // Attributes are compared as texts, so two accounts without attribute match as well.
    if (left.attribute != right.attribute)
        return refuse("双方科目属性必须相同！\r\r要么都没有属性；\r\r要么都有相同的属性");
    return {};
}

// ----- Tax sub-entries ------------------------------------------------------------------------

std::string AccountListText(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& c : codes) text += c + ",";
    return text;
}

// Reverses AccountListText. The empty piece after the final comma marks the end, so 30 places hold
// 29 codes and their end mark. An empty piece earlier in the text ends the list there.
std::vector<std::string> SplitAccountList(const std::string& text) {
    std::vector<std::string> pieces(30);
    SplitFields(text, ",", pieces);
    std::vector<std::string> codes;
    for (const std::string& p : pieces) {
        if (p.empty()) break;
        codes.push_back(p);
    }
    return codes;
}

// Both limits are needed, since long codes reach the character limit first: 28 codes of 8 digits
// take 28 * 9 = 252 characters, over 250, though 28 is within 29 codes.
bool AccountListFits(const std::vector<std::string>& codes) {
    return int(codes.size()) <= kMaxListCodes && charCount(AccountListText(codes)) <= kMaxListChars;
}

RuleCheck ValidateTaxEntry(TaxEntryInput& in) {
    if (!in.editing) return refuse("请先点击 [增加分录] 或 [修改分录]，才能操作、保存！");
    // A negative number means that nothing is selected in that list.
    if (gbk::trim(in.summary).empty() || !in.debitChosen || !in.creditChosen || in.rounding < 0 ||
        in.condition < 0)
        return refuse("左侧的子摘要、借方、贷方、保留几位小数、是否需要条件，这些都必须选择！");
    if (in.numFetch < 0 || in.numCalc < 0)
        return refuse("右侧[分录金额]页的取数方式、计算模式，都必须选择！");
    if (in.numCodes.empty()) return refuse("右侧[分录金额]页的科目必须要勾选至少一个！");
    // The condition page counts only when condition is 1; otherwise its fields may be left unset,
    // and its account list is not measured below either.
    if (in.condition == 1) {
        if (in.condiFetch < 0 || in.condiCalc < 0)
            return refuse(
                "因为你在左侧的③里选择了需要条件，所以：\r右侧[条件金额]页的取数方式、计算模式等，"
                "都必须选择！");
        if (in.condiCodes.empty()) return refuse("右侧[条件金额]页的科目必须要勾选至少一个！");
    }
    // The column holds 250 characters and period end reads 29 codes; a longer list would
    // be cut silently.
    if (!AccountListFits(in.numCodes) || (in.condition == 1 && !AccountListFits(in.condiCodes)))
        return refuse("勾选的科目太多，请改为勾选它们的上级科目！");
    // Blank parameters become "0" only after all tests have passed, so a refused entry keeps its
    // fields as typed.
    for (std::string& p : in.params)
        if (gbk::trim(p).empty()) p = "0";
    return {};
}
