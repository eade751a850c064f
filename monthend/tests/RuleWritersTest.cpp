// The rule editor's writers on an account-set database.
#include <gtest/gtest.h>

#include "monthend/AutoPzEditorData.h"
#include "monthend/AutoPzRuleWriters.h"
#include "testsupport/AccountSetFixture.h"

namespace {

class RuleWriters : public AccountSetTest {
protected:
    // The 1 is the fjs column, and the empty period means the rule is valid for ever.
    RuleHeader header(const std::string& zy0, int iWhen = 0) { return {zy0, 1, iWhen, {}}; }
    int64_t count(const std::string& table, const std::string& where = "1=1") {
        return d_.scalar("select count(*) from " + table + " where " + where).asInteger();
    }
    // Every column of every row, joined by '|'; Null reads "null".
    Rows rows_(const std::string& sql) {
        // Takes the columns from the result itself, so "select *" can be compared without listing
        // names.
        auto q = d_.query(sql);
        Rows out;
        for (q->First(); !q->Eof(); q->Next()) {
            std::string row;
            for (int i = 0; i < q->FieldCount(); ++i) {
                const db::Value& v = q->Fields(i).value();
                if (i) row += '|';
                // Null has to stay apart from an empty string, since several tests check that
                // unused columns are Null.
                row += v.isNull() ? std::string("null") : v.asString();
            }
            out.push_back(row);
        }
        return out;
    }
    // The row ids show whether a line was kept or deleted and written again, which its contents
    // alone would not.
    std::vector<int64_t> lineIds(int bh) {
        std::vector<int64_t> ids;
        auto q = d_.query("select id from pzAutoDyGL2 where bh=? order by id", {bh});
        for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->FieldByName("id").AsInteger());
        return ids;
    }
};

TEST_F(RuleWriters, FirstCustomRuleTakesNumberOneAndBlankSummariesTakeTheRules) {
    EXPECT_EQ(NextRuleNumber(d_), 0);
    const std::vector<AuxSubjectItem> subjects = {{7, 7, "甲公司", "jgs"}};
    std::vector<CustomRow> rows(kCustomRows);
    rows[0] = {"计提工会经费", AccountText("5602001", "管理费用-职工薪酬", 8), "",
               "?cw(5602001,2)*0.02", ""};
    // The blank summary takes that of the rule, trimmed. 乙公司 is not among the subjects, so its
    // number becomes 0.
    rows[1] = {" ", AccountText("2211", "应付职工薪酬", 8), "乙公司", "", "平衡数"};
    rows[2] = {"", AccountText("1122", "应收账款", 8), "甲公司", "", ""};  // no formula: not stored
    // The third row has an account but no formula and is left out, so two lines remain.
    const std::vector<CustomLine> lines = CustomLinesOfGrid(rows, 8, subjects, " 计提工会经费 ");
    ASSERT_EQ(lines.size(), 2u);
    const int bh = AddCustomRule(d_, header(" 计提工会经费 "), lines);
    EXPECT_EQ(bh, 1);
    // A new rule has xh 0, which sorts it before the rules already put in order.
    EXPECT_EQ(rows_("select xh,bh,LB,zy0,iWhere from pzAutoMcGL2"), (Rows{"0|1|0|计提工会经费|0"}));
    EXPECT_EQ(
        rows_("select zdy_XhInBH,zdy_zy1,zdy_Kjdm,zdy_Fzdm1,zdy_jfje,zdy_dfje from pzAutoDyGL2 "
              "order by zdy_XhInBH"),
        (Rows{"1|计提工会经费|5602001|0|?cw(5602001,2)*0.02|null",
              "2|计提工会经费|2211|0|null|平衡数"}))
        << "an auxiliary name not found stores 0";
    EXPECT_EQ(NextRuleNumber(d_), 1);

    // Modify replaces the lines as a whole.
    rows[1][4] = "?cw(2211,6)";
    UpdateCustomRule(d_, bh, header("计提工会经费", 1), CustomLinesOfGrid(rows, 8, subjects, "x"));
    EXPECT_EQ(rows_("select zdy_XhInBH,zdy_dfje from pzAutoDyGL2 order by zdy_XhInBH"),
              (Rows{"1|null", "2|?cw(2211,6)"}));
    EXPECT_EQ(rows_("select iWhen from pzAutoMcGL2"), (Rows{"1"}));
}

TEST_F(RuleWriters, ASaveThatFailsChangesNothing) {
    const int bh = AddCarryForwardRule(d_, header("结转收入"), {"3103", 1, 0, 0, {"5001", "5051"}});
    // The snapshot includes the ids, so the comparison at the end also fails if the old lines were
    // deleted and inserted anew.
    const Rows before = rows_("select * from pzAutoDyGL2 order by id");
    // A line summary beyond its 40 characters is refused by the table after the rule row.
    std::vector<CustomLine> lines = {{std::string(41, 'x'), "5602001", 0, "1", ""},
                                     {"", "2211", 0, "", "平衡数"}};
    // The count of 1 after this shows that the rule row written before the refused line was taken
    // back too.
    EXPECT_THROW(AddCustomRule(d_, header("计提"), lines), db::Error);
    EXPECT_EQ(count("pzAutoMcGL2"), 1);
    // A modify that fails after deleting the old lines keeps them.
    EXPECT_THROW(UpdateCustomRule(d_, bh, header("结转收入"), lines), db::Error);
    EXPECT_EQ(rows_("select * from pzAutoDyGL2 order by id"), before);
    // The header is updated in the same step as the lines and must be unchanged as well.
    EXPECT_EQ(rows_("select zy0 from pzAutoMcGL2"), (Rows{"结转收入"}));
}

TEST_F(RuleWriters, CarryForwardUpdateKeepsTheLinesOfSourcesStillTicked) {
    const int bh =
        AddCarryForwardRule(d_, header("结转费用"), {"3103", 0, 0, 1, {"5401", "5402", "5403"}});
    EXPECT_EQ(rows_("select LB,toKjdm,toKjfx,toFzdm1,toUseYe,bz from pzAutoMcGL2"),
              (Rows{"2|3103|0|0|0|1"}));
    const std::vector<int64_t> before = lineIds(bh);
    // 5402 is no longer ticked and 5601 is new. The lines of 5401 and 5403 must keep their ids, so
    // the old third line becomes the second, and only 5601 gets a new, higher id.
    UpdateCarryForwardRule(d_, bh, header("结转费用"), {"3103", 0, 2, 2, {"5401", "5403", "5601"}});
    const std::vector<int64_t> after = lineIds(bh);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_GT(after[2], before[2]);
    EXPECT_EQ(rows_("select fromKjdm,fromFzdm1 from pzAutoDyGL2 order by id"),
              (Rows{"5401|0", "5403|0", "5601|0"}));
    // The 2 and 2 are the new balance mode and sign condition; the rule row is updated although
    // two of the lines stay as they were.
    EXPECT_EQ(rows_("select toUseYe,bz from pzAutoMcGL2"), (Rows{"2|2"}));
}

TEST_F(RuleWriters, OneDepreciationAndOneAmortisationRuleAtMost) {
    const SingleRuleResult first = AddDepreciationRule(d_, header("期末自动计提固定资产折旧"));
    EXPECT_EQ(first.bh, 1);
    EXPECT_TRUE(first.refusal.empty());
    // A second rule of this kind is refused by a text in the result, not by an exception, and
    // nothing is inserted. The caller has to look at refusal before using the number.
    const SingleRuleResult second = AddDepreciationRule(d_, header("另一个折旧"));
    EXPECT_EQ(second.refusal,
              "已经存在一个自动计提折旧的设置了！\n\n只允许有一个！所以不能再增加了！");
    EXPECT_EQ(count("pzAutoMcGL2"), 1);
    // The limit holds per kind, so the depreciation rule does not stand in the way of the first
    // amortisation rule.
    EXPECT_EQ(AddAmortisationRule(d_, header("期末自动摊销或预提")).bh, 2);
    EXPECT_EQ(AddAmortisationRule(d_, header("再来")).refusal,
              "已经存在一个自动摊销或预提的设置了！\n\n只允许有一个！所以不能再增加了！");
    // Addressed by rule number; it rewrites the summary, fjs and the period, here 2024.4 with no
    // end.
    UpdateRuleHeader(d_, 1, {"期末自动计提折旧", 2, 0, {2024, 4, 0, 0}});
    EXPECT_EQ(rows_("select zy0,fjs,beginY,beginM,endY,endM from pzAutoMcGL2 where bh=1"),
              (Rows{"期末自动计提折旧|2|2024|4|0|0"}));
}

TEST_F(RuleWriters, SalesCostAndOffsetColumns) {
    AddSalesCostRule(d_, header("期末自动结转销售成本"), {"1405", "5001", "5401", 1});
    AddOffsetRule(d_, header("期末自动科目余额对冲"), {"1122", "2203", 3});
    // Each kind fills its own columns and leaves the rest Null or 0. The offset rule puts its
    // first account in km_sp, its second in toKjdm and its mode, 3, in toKjfx.
    EXPECT_EQ(rows_("select LB,km_sp,km_sr,km_cb,km_dj,toKjdm,toKjfx from pzAutoMcGL2 order by bh"),
              (Rows{"1|1405|5001|5401|1|null|0", "4|1122|null|null|0|2203|3"}));
}

TEST_F(RuleWriters, TaxSubEntriesStoreTheirModesParametersAndLists) {
    TaxEntry e;
    e.zy1 = "计提企业所得税";
    e.num_kjdmStr = AccountListText({"3103", "5801"});
    e.num_fetchMode = 10;
    e.num_neg_is_0 = 0;
    e.num_calcMode = 12;
    e.num_p1 = 1000000;
    e.num_p2 = 3000000;
    e.num_r1 = 5;
    e.num_r2 = 10;
    e.num_r3 = 25;
    // The entry holds the stored value, not the position in the list: item 5 becomes -3.
    e.num_roundTo = RoundToOfItem(5);
    e.jf_Kjdm = "5801";
    e.df_Kjdm = "2221012";
    // A rule number of -1 means a new rule. The id 0 and the true go with a sub-entry to be added;
    // changing one passes its id and false.
    const int bh = SaveTaxRule(d_, -1, header("期末自动计提企业所得税", 1), &e, 0, true, 0);
    EXPECT_EQ(bh, 1);
    EXPECT_EQ(rows_("select LB,bz,iWhen from pzAutoMcGL2"), (Rows{"6|null|1"}));
    // No condition was asked for, so condi_if is 0 and the condition's account list stays Null.
    EXPECT_EQ(
        rows_("select num_kjdmStr,num_calcMode,num_p1,num_p2,num_r1,num_r2,num_r3,num_roundTo,"
              "condi_if,condi_kjdmStr from pzAutoMcGL2_1"),
        (Rows{"3103,5801,|12|1000000|3000000|5|10|25|-3|0|null"}));
    const std::vector<TaxEntryRow> stored = ReadTaxEntries(d_, bh);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(ItemOfRoundTo(stored[0].entry.num_roundTo), 5) << "shown again as the sixth item";

    // A second sub-entry with a condition; then the first modified without one keeps its
    // (default) condition columns, and mode 8 writes no parameter.
    TaxEntry c = e;
    c.zy1 = "计提教育费附加";
    c.num_calcMode = 3;
    c.num_p1 = 3;
    c.num_r1 = 100;
    c.condi_if = 1;
    c.condi_kjdmStr = "5001,5051,";
    c.condi_fetchMode = 3;
    c.condi_calcMode = 3;
    c.condi_p1 = 100000;
    // With an existing rule number the rule row is updated and the sub-entry is added beside the
    // first one.
    SaveTaxRule(d_, bh, header("期末自动计提企业所得税", 1), &c, 0, true, 2);
    const int64_t firstId = stored[0].id;
    TaxEntry m = e;
    m.num_calcMode = 8;
    // 77 must not reach the table. After the save num_p1 is still 1000000 and num_r3 still 25 from
    // the first save, while num_calcMode has become 8.
    m.num_p1 = 77;
    SaveTaxRule(d_, bh, header("税_期末自动计提企业所得税", 1), &m, firstId, false, 1);
    EXPECT_EQ(rows_("select xh,zy1,num_calcMode,num_p1,num_r3,condi_if,condi_p1 from pzAutoMcGL2_1 "
                    "order by id"),
              (Rows{"1|计提企业所得税|8|1000000|25|0|0", "2|计提教育费附加|3|3|0|1|100000"}));
    EXPECT_EQ(rows_("select zy0 from pzAutoMcGL2"), (Rows{"税_期末自动计提企业所得税"}));

    // Without a sub-entry only the rule row changes.
    SaveTaxRule(d_, bh, header("税_企业所得税", 2), nullptr, 0, false, 0);
    EXPECT_EQ(rows_("select zy0,iWhen from pzAutoMcGL2"), (Rows{"税_企业所得税|2"}));
    EXPECT_EQ(count("pzAutoMcGL2_1"), 2);

    // Order and delete.
    const int64_t secondId = ReadTaxEntries(d_, bh)[1].id;
    // The place in this list becomes the order, so the entry that was second is now read first.
    SaveTaxEntryOrder(d_, {secondId, firstId});
    EXPECT_EQ(ReadTaxEntries(d_, bh)[0].entry.zy1, "计提教育费附加");
    DeleteTaxEntry(d_, secondId);
    EXPECT_EQ(count("pzAutoMcGL2_1"), 1);
    EXPECT_EQ(count("pzAutoMcGL2"), 1) << "the rule stays without the sub-entry";
}

TEST(RuleTexts, RoundingItemsAndAccountTexts) {
    // Each of the six items must come back from its stored value, or the editor would show another
    // rounding than the one saved.
    for (int item = 0; item < 6; ++item) EXPECT_EQ(ItemOfRoundTo(RoundToOfItem(item)), item);
    EXPECT_EQ(RoundToOfItem(3), -1);
    EXPECT_EQ(RoundToOfItem(4), -2);
    EXPECT_EQ(AccountText("1001", "库存现金", 8), "1001    库存现金");
    EXPECT_EQ(CodeOfAccountText("1001    库存现金", 8), "1001");
    // A text shorter than the width is returned whole, so a bare code without a name can be read
    // too.
    EXPECT_EQ(CodeOfAccountText("1001", 20), "1001");
    EXPECT_EQ(ChartListText({"2221001", "应交增值税", 2}), "2221001                 应交增值税");
    // Counts characters, not bytes: two Chinese characters are kept whole.
    EXPECT_EQ(LeftChars("应交税费", 2), "应交");
    // With no side chosen there is nothing to sketch, so the list is empty.
    EXPECT_EQ(CarryForwardSketch(-1, "3103 本年利润"), std::vector<std::string>{});
    // Side 1 puts the target on the credit line and the ticked sources on the debit line.
    EXPECT_EQ(
        CarryForwardSketch(1, "3103 本年利润"),
        (std::vector<std::string>{"该项结转将自动生成如下分录：", "", "",
                                  "　借：(左侧打勾的转出方科目)", "", "　　贷：3103 本年利润"}));
}

}  // namespace
