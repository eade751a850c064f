// The rule editor's checks over what its controls hold.
#include <gtest/gtest.h>

#include "monthend/AutoPzRuleChecks.h"

namespace {

// ----- The common header ----------------------------------------------------------------------

TEST(RuleHeaderCheck, SummaryValidityAndTheirMessages) {
    // Summaries of the other rules. After trimming, "结转收入 " equals the first and is refused, while
    // "tax" differs from "Tax" in case and passes.
    const std::vector<std::string> others = {"结转收入", "Tax"};
    // The choice numbers pick the needed edits: 0 needs neither date, 1 the end, 2 the begin and 3
    // both. A year or month of "0" or blank counts as missing. When both dates are missing under
    // choice 3, the message names the end, so the end is looked at first. The refused summary is
    // quoted as typed, with its trailing blank.
    struct Case {
        const char* summary;
        int choice;
        const char *y1, *m1, *y2, *m2;
        const char* message;  // empty: accepted
    } cases[] = {
        {"  ", 0, "0", "0", "0", "0", "凭证摘要不能为空！"},
        {"结转收入 ", 0, "0", "0", "0", "0",
         "凭证摘要 [结转收入 ] 已经被别的自动凭证使用了，\r请另起一个不与之重复的摘要！"},
        {"tax", 0, "0", "0", "0", "0", ""},  // letter case counts
        {"新规则", 0, "", "", "", "", ""},   // 永久: the hidden edits do not matter
        {"新规则", 1, "0", "0", "2025", "0", "结束年月 必须输入！"},
        {"新规则", 1, "0", "0", "2025", "6", ""},
        {"新规则", 2, "2024", "", "0", "0", "开始年月 必须输入！"},
        {"新规则", 3, "0", "0", "0", "12", "结束年月 必须输入！"},  // end before begin
        {"新规则", 3, "2024", "1", "2023", "12", ""},               // end before begin passes
    };
    for (const Case& c : cases) {
        // Built afresh for each case because the check writes into its input, as the blanks case
        // further down shows.
        RuleHeaderInput in{c.summary, c.choice, c.y1, c.m1, c.y2, c.m2};
        const RuleCheck r = ValidateRuleHeader(in, others);
        // An empty message and ok must go together, so a refusal without a text fails here too.
        EXPECT_EQ(r.ok, std::string(c.message).empty()) << c.summary << " " << c.choice;
        EXPECT_EQ(r.message, c.message) << c.summary << " " << c.choice;
    }
    // Blank edits are set to "0" in the input itself, even for choice 0 where the dates do not
    // count. The four edits joined give "0000", so a single one left blank would shorten the
    // string.
    RuleHeaderInput blanks{"新规则", 0, " ", "", "", ""};
    EXPECT_TRUE(ValidateRuleHeader(blanks, others).ok);
    EXPECT_EQ(blanks.y1 + blanks.m1 + blanks.y2 + blanks.m2, "0000");
    RuleHeaderInput empty{"", 0, "", "", "", ""};
    // Besides the message, a refusal over the summary sets a flag telling the caller where to put
    // the focus.
    EXPECT_TRUE(ValidateRuleHeader(empty, others).focusSummary);
}

// ----- Custom formula rules ---------------------------------------------------------------------

class CustomRuleCheck : public ::testing::Test {
protected:
    // Codes are padded to this width in the account cells: "5602001" has seven characters and gets
    // one blank before the name, "2211" gets four.
    const int width = 8;
    // The last number of each leaf is the attribute the auxiliary check goes by: 0 for none, 7 for
    // a unit, 4 for goods with quantity, 9 for the kind left unchecked.
    std::vector<LeafAccount> leaves = {{"5602001", "管理费用-职工薪酬", 5, 0, 0},
                                       {"2211", "应付职工薪酬", 1, 1, 0},
                                       {"1122", "应收账款", 0, 0, 7},
                                       {"1405", "库存商品", 0, 0, 4},
                                       {"1801", "长期待摊费用", 0, 0, 9}};
    // The second number is the item's kind. It need not equal the account's attribute: 甲商品 of kind
    // 3 fits account 1405 with attribute 4.
    std::vector<AuxSubjectItem> subjects = {{1, 3, "甲商品", "jsp"}, {2, 7, "甲公司", "jgs"}};
    std::vector<CustomRow> rows = std::vector<CustomRow>(kCustomRows);

    // Lines are numbered from 1, as in the messages, so r runs from 1 to kCustomRows. The whole
    // row is replaced, and nothing of an earlier call stays in it. A null code leaves the account
    // cell empty.
    void line(int r, const char* code, const char* aux, const char* jf, const char* df) {
        rows[size_t(r - 1)] = {"", code ? AccountText(code, "名", width) : "", aux, jf, df};
    }
    // Passes the fixture's own rows, which the check trims in place; later calls in the same test
    // see the trimmed cells.
    RuleCheck check() { return ValidateCustomRule(rows, width, leaves, subjects); }
};

TEST_F(CustomRuleCheck, LinesMustBeTwoOrMoreWithoutGaps) {
    EXPECT_EQ(check().message, "符合要求的行数只有：0行！至少应该有两行有合法数据！");
    line(1, "5602001", "", "?cw(5602001,2)*0.02", "");
    EXPECT_EQ(check().message, "符合要求的行数只有：1行！至少应该有两行有合法数据！");
    line(3, "2211", "", "", "平衡数");
    EXPECT_EQ(check().message, "中间不能有空行！\r\n第 2 行是空行！");
    line(2, nullptr, "", "?cw(1001,6)", "");  // a formula without an account is empty
    EXPECT_EQ(check().message, "中间不能有空行！\r\n第 2 行是空行！");
    line(2, "2211", "", "", "");  // an account without a formula too
    EXPECT_EQ(check().message, "中间不能有空行！\r\n第 2 行是空行！");
    line(2, "2211", "", "", "?cw(1001,6)");
    line(5, "2211", "", "", "");  // below the last valid row: ignored
    EXPECT_TRUE(check().ok) << check().message;
}

TEST_F(CustomRuleCheck, AtMostOneBalancingCellAfterTrimming) {
    // One balancing cell is on the debit side and the other on the credit side; they count
    // together over the whole voucher, not per column.
    line(1, "5602001", "", "平衡数", "");
    line(2, "2211", "", "", "平衡数");
    EXPECT_EQ(check().message, "一份凭证里面最多只能有一个[平衡数]！");
    // Blanks around the word must not hide a second balancing cell, so cells are trimmed before
    // they are compared.
    line(2, "2211", "", "", " 平衡数 ");
    line(1, "5602001", "", " 平衡数 ", "");
    EXPECT_EQ(check().message, "一份凭证里面最多只能有一个[平衡数]！");
    EXPECT_EQ(rows[0][3], "平衡数") << "cells are written back trimmed";
    // With a formula in the debit cell one balancing cell is left, which is allowed.
    line(1, "5602001", "", "?cw(5602001,2)*0.02", "");
    EXPECT_TRUE(check().ok);
}

TEST_F(CustomRuleCheck, AuxiliarySubjectsMustFitTheAccountsAttribute) {
    // Follows each of the mismatch texts, so the table below holds just the part that differs.
    const std::string tail =
        "\r\n注：如果无法在辅助科目列选择相应的内容，\r\n　　须先再选择会计科目，才能选择对应的辅助"
        "科目！";
    struct Case {
        const char* code;
        const char* aux;
        const char* fault;  // empty: accepted
    } cases[] = {
        {"2211", "甲公司", "没有属性，但辅助科目列却有内容！不对！请更改。"},
        {"1122", "甲商品", "属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。"},
        {"1122", "", "属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。"},
        {"1405", "甲公司", "属性为实物或实物数量，但辅助科目列的内容却不是实物！请更改。"},
        {"1122", "甲公司", ""},
        {"1405", "甲商品", ""},
        {"1801", "甲公司", ""},  // 摊销或预提 is not checked
        {"9999", "甲公司", ""},  // no leaf account: no attribute, not checked
    };
    for (const Case& c : cases) {
        line(1, "5602001", "", "?cw(5602001,2)", "");
        line(2, c.code, c.aux, "", "平衡数");
        const RuleCheck r = check();
        // The message quotes the whole account cell, padding and name included: for code 2211 that
        // is "2211    名".
        const std::string expected = *c.fault
                                         ? "会计科目与辅助科目不匹配！\r\n第 2 行的会计科目：" +
                                               rows[1][1] + "\r\n" + c.fault + tail
                                         : "";
        EXPECT_EQ(r.message, expected) << c.code << " " << c.aux;
    }
}

// ----- Sales cost, carry-forward, offset --------------------------------------------------------

TEST(PickerRuleChecks, SalesCostWantsThreeAccountsOfTheRightAttributes) {
    // A value-initialised account counts as not chosen, which is how the missing third account is
    // expressed.
    const PickedAccount none{};
    // The attribute is text here, not a number as in LeafAccount: "4" is goods with quantity, "3"
    // goods alone, "0" none.
    const PickedAccount stock{true, "1405", "4"}, revenue{true, "5001", "4"};
    struct Case {
        PickedAccount s, r, c;
        const char* message;
    } cases[] = {
        {stock, revenue, none, "三类科目都必须选择！"},
        {{true, "1405", "3"},
         revenue,
         {true, "5401", "0"},
         "记录商品库存的科目必须是设置了[实物加数量]属性！"},
        {stock,
         {true, "5001", "0"},
         {true, "5401", "0"},
         "记录销售收入的科目必须是设置了[实物加数量]属性！"},
        {stock,
         revenue,
         {true, "5401", "7"},
         "记录销售成本的科目，其属性必须是以下之一：\r\n没有属性、实物、实物加数量！"},
        {stock, revenue, {true, "5401", "3"}, ""},
    };
    // In each refused case after the first, just one account has an unfit attribute, so the
    // message must name that one. Goods alone ("3") is enough for the cost account but not for
    // stock.
    for (const Case& c : cases) EXPECT_EQ(ValidateSalesCostRule(c.s, c.r, c.c).message, c.message);
}

TEST(PickerRuleChecks, CarryForwardSidesSourcesAndAttributes) {
    // The refusal quotes the target's text exactly as handed in, wide gap included, so the same
    // literal is used for the input below.
    const std::string attributeText =
        "转入方的会计科目：1405                库存商品\r设置了属性，所以必须满足以下条件：\r\n\r\n"
        "1)转出方所有科目的属性与转入方的属性完全一致；或者：\r\n\r\n"
        "2)转入方的属性是[实物]，转出方所有科目的属性是[实物加数量]。";
    using S = CarryForwardInput::Source;
    // A side or amount of -1 means nothing was picked. The first number of a source is its class
    // (3 income, 4 expense or cost, 0 assets, 1 liabilities) and the second its attribute. Only 3
    // together with 4 is refused as a mix. A target attribute of 0 sets no condition on the
    // sources; otherwise they must match it, apart from the pairs marked in the table.
    struct Case {
        int side;
        bool target;
        int targetAttr, amount;
        std::vector<S> sources;
        std::string message;
    } cases[] = {
        {-1, true, 0, 0, {{3, 0}}, "转入方向没有选择！"},
        {1, false, 0, 0, {{3, 0}}, "转入方没有选择！"},
        {1, true, 0, -1, {{3, 0}}, "转出数额没有选择！"},
        {1, true, 0, 0, {}, "转出方科目必须要勾选至少一个！"},
        {1,
         true,
         0,
         0,
         {{3, 0}, {4, 0}},
         "错误！\r\n\r\n结转收入的　　　，只能勾选收入科目，\r结转费用或成本的，只能勾选费用或成本"
         "科目"
         "！\r不能同时勾选收支科目，否则结转凭证会不正确！"},
        {1, true, 0, 0, {{3, 0}, {0, 0}, {1, 0}}, ""},  // income with assets and liabilities
        {1, true, 0, 0, {{3, 4}, {3, 6}}, ""},          // no target attribute: any source
        {1, true, 3, 0, {{0, 4}}, ""},                  // 实物 takes 实物加数量
        {1, true, 4, 0, {{0, 3}}, attributeText},       // but not the reverse
        {1, true, 2, 0, {{0, 1}}, ""},                  // 日记账 takes 户头
    };
    for (const Case& c : cases) {
        CarryForwardInput in{c.side,       c.target, "1405                库存商品",
                             c.targetAttr, c.amount, c.sources};
        EXPECT_EQ(ValidateCarryForwardRule(in).message, c.message) << c.targetAttr;
    }
}

TEST(PickerRuleChecks, OffsetWantsTwoDifferentAccountsOfOneAttribute) {
    EXPECT_EQ(ValidateOffsetRule({true, "1122", "7"}, {}).message, "双方科目都必须选择！");
    // The same account has the same attribute on both sides, so comparing attributes alone would
    // let it through; the codes need a test of their own.
    EXPECT_EQ(ValidateOffsetRule({true, "1122", "7"}, {true, "1122", "7"}).message,
              "双方科目不能相同！");
    EXPECT_EQ(ValidateOffsetRule({true, "1122", "7"}, {true, "2203", "0"}).message,
              "双方科目属性必须相同！\r\r要么都没有属性；\r\r要么都有相同的属性");
    // Two accounts without an attribute ("0") count as having the same one.
    EXPECT_TRUE(ValidateOffsetRule({true, "1122", "0"}, {true, "2203", "0"}).ok);
}

// ----- Tax sub-entries --------------------------------------------------------------------------

TaxEntryInput completeEntry() {
    // An entry that passes all steps. Each case below spoils it in one way, so the message belongs
    // to that change. The condition is 0, not needed, and the condition fields keep their
    // defaults.
    TaxEntryInput in;
    in.editing = true;
    in.summary = "计提城建税";
    in.debitChosen = in.creditChosen = true;
    in.rounding = 2;
    in.condition = 0;
    in.numFetch = 2;
    in.numCalc = 3;
    in.numCodes = {"2221002"};
    return in;
}

TEST(TaxEntryCheck, EveryStepAndItsMessage) {
    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(TaxEntryInput&);
        const char* message;
    } cases[] = {
        {[](TaxEntryInput& i) { i.editing = false; },
         "请先点击 [增加分录] 或 [修改分录]，才能操作、保存！"},
        {[](TaxEntryInput& i) { i.summary = "  "; },
         "左侧的子摘要、借方、贷方、保留几位小数、是否需要条件，这些都必须选择！"},
        {[](TaxEntryInput& i) { i.rounding = -1; },
         "左侧的子摘要、借方、贷方、保留几位小数、是否需要条件，这些都必须选择！"},
        {[](TaxEntryInput& i) { i.numCalc = -1; },
         "右侧[分录金额]页的取数方式、计算模式，都必须选择！"},
        {[](TaxEntryInput& i) { i.numCodes.clear(); },
         "右侧[分录金额]页的科目必须要勾选至少一个！"},
        {[](TaxEntryInput& i) { i.condition = 1; },
         "因为你在左侧的③里选择了需要条件，所以：\r右侧[条件金额]"
         "页的取数方式、计算模式等，都必须选择！"},
        {[](TaxEntryInput& i) {
             // Both modes are set so that the check gets past the step before and stops at the
             // empty condition list.
             i.condition = 1;
             i.condiFetch = 3;
             i.condiCalc = 3;
         },
         "右侧[条件金额]页的科目必须要勾选至少一个！"},
        {[](TaxEntryInput& i) { i.numCodes.assign(30, "5001"); },
         "勾选的科目太多，请改为勾选它们的上级科目！"},
        {[](TaxEntryInput& i) { i.numCodes.assign(29, "5001"); }, ""},
        {[](TaxEntryInput& i) { i.numCodes.assign(22, "2221001001"); },  // 22 × 11 = 242
         ""},
        {[](TaxEntryInput& i) { i.numCodes.assign(23, "2221001001"); },  // 253 characters
         "勾选的科目太多，请改为勾选它们的上级科目！"},
        {[](TaxEntryInput& i) {  // an unused condition list is not looked at
             i.condiCodes.assign(40, "5001");
         },
         ""},
    };
    // Two limits apply to the list. Thirty codes are refused though "5001," thirty times is only
    // 150 characters, so the number counts: 29 pass. The stored length counts too: 22 codes of ten
    // digits and a comma give 242 and pass, 23 give 253 and are refused.
    for (const Case& c : cases) {
        TaxEntryInput in = completeEntry();
        c.change(in);
        EXPECT_EQ(ValidateTaxEntry(in).message, c.message);
    }
    TaxEntryInput in = completeEntry();
    // A blank parameter is written back as "0", so the caller can read a number from it; the
    // untouched one also ends as "0".
    in.params[4] = " ";
    ASSERT_TRUE(ValidateTaxEntry(in).ok);
    EXPECT_EQ(in.params[4], "0");
    EXPECT_EQ(in.params[0], "0");
}

TEST(AccountLists, StoredFormAndReading) {
    // Each code is followed by a comma, the last one included; reading accepts a list with or
    // without that final comma.
    EXPECT_EQ(AccountListText({"2221002", "2221010"}), "2221002,2221010,");
    EXPECT_EQ(AccountListText({}), "");
    EXPECT_EQ(SplitAccountList("2221002,2221010,"),
              (std::vector<std::string>{"2221002", "2221010"}));
    EXPECT_EQ(SplitAccountList("5001"), (std::vector<std::string>{"5001"}));
    // An empty field ends the reading, so 5051 behind the double comma is dropped.
    EXPECT_EQ(SplitAccountList("5001,,5051,"), (std::vector<std::string>{"5001"}));
    EXPECT_EQ(SplitAccountList(""), (std::vector<std::string>{}));
    std::string many;
    // 35 codes, 1000 to 1034, of which the first 30 are read. The entry check lets at most 29
    // through, so a list it accepted is not cut here.
    for (int i = 0; i < 35; ++i) many += std::to_string(1000 + i) + ",";
    EXPECT_EQ(SplitAccountList(many).size(), 30u);
}

}  // namespace
