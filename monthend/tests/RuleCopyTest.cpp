// Copying rules from templates or another account set.
#include <gtest/gtest.h>

#include "monthend/AutoPzRuleCopy.h"
#include "monthend/AutoPzRuleWriters.h"
#include "platform/base/FaultPoint.h"
#include "testsupport/AccountSetFixture.h"

namespace {

// Two databases are in play: frm holds the templates and d_ is the account set the copies go into.
class RuleCopy : public AccountSetTest {
protected:
    db::Database frm;
    void SetUp() override {
        AccountSetTest::SetUp();
        const std::string path = (dir_ / "cwFrm.mdb").string();
        schema::CreateDatabase(schema::DbKind::Frm, path);
        frm = db::Database(path);
        // System 51: a carry-forward rule with two lines and a tax rule with one sub-entry;
        // system 0 (every system, for other tables) must not be offered.
        frm.exec(
            "insert into pzautoMcGL2_0 "
            "(zdbh,xh,bh,LB,zy0,iWhen,beginY,beginM,toKjdm,toKjfx,toUseYe,bz) "
            "values (51,2,1,'2','期末自动结转收入',0,0,0,'3103',1,0,'0'),"
            "(51,1,2,'6','税6_期末自动计提城建、教育、地方教育附加',0,2019,1,null,0,0,null),"
            "(0,3,3,'2','所有制度的规则',0,0,0,'3103',1,0,'0')");
        // Lines belong to a rule through zdbh and bh together. Rule 1 of system 51 has two; the
        // line of system 0 must not turn up among the copies.
        frm.exec(
            "insert into pzautoDyGL2_0 (zdbh,bh,fromKjdm) values (51,1,'5001'),(51,1,'5051'),"
            "(0,3,'5001')");
        frm.exec(
            "insert into pzautoMcGL2_1_0 "
            "(zdbh,bh,xh,zy1,num_kjdmStr,num_fetchMode,num_calcMode,num_p1,"
            "num_r1,jf_Kjdm,df_Kjdm) values "
            "(51,2,1,'计提城建税','2221002,2221010,',3,3,7,100,'5403002',"
            "'2221014')");
        // The target has rules up to number 7.
        for (int bh : {3, 7})
            d_.exec("insert into pzAutoMcGL2 (xh,bh,LB,zy0) values (?,?,'2',?)",
                    {bh, bh, "已有" + std::to_string(bh)});
    }
    void TearDown() override {
        // The hook of the failure test holds a reference to a local counter of that test, so it
        // must be gone before the next test runs.
        SetFaultHook({});
        AccountSetTest::TearDown();
    }
    // A template source names its system, 51. For an account set as source the tests pass false
    // and 0 instead.
    CopySource templates() { return {frm, true, 51}; }
};

TEST_F(RuleCopy, TemplatesOfTheChosenSystemOnly) {
    const std::vector<SourceRule> offered = ReadTemplateRules(frm, 51);
    ASSERT_EQ(offered.size(), 2u);
    // Rule 2 has xh 1 and rule 1 has xh 2, so sorting by number would put them the other way
    // round.
    EXPECT_EQ(offered[0].bh, 2) << "in xh order";
    EXPECT_EQ(CopyEntryText(offered[1]), "1          期末自动结转收入");
    // The list entry is the only carrier of the choice: the rule number is read back from the
    // front of its text.
    EXPECT_EQ(CopyEntryNumber(CopyEntryText(offered[1])), 1);
    EXPECT_TRUE(ReadTemplateRules(frm, 52).empty());
}

TEST_F(RuleCopy, NewNumbersAfterTheHighestWithPrefixAndOrderZero) {
    // Number 5 fills a gap below 7, so the highest number stays 7 and the copies must start at 8.
    d_.exec("insert into pzAutoMcGL2 (xh,bh,LB,zy0,km_dj) values (4,5,'1','成本',0)");
    const std::vector<int> made = CopyRules(templates(), d_, {1, 2});
    ASSERT_EQ(made, (std::vector<int>{8, 9}));
    // Source and target may be the same database. The highest number is now 9, so this copy
    // becomes 10.
    const std::vector<int> fromSelf = CopyRules({d_, false, 0}, d_, {5});
    EXPECT_EQ(fromSelf, (std::vector<int>{10}));
    // Nulls must stay Null in the copy, as with toKjdm and bz of rule 9, and the begin year 2019
    // is carried over.
    EXPECT_EQ(
        rows("select bh,xh,LB,zy0,toKjdm,toKjfx,beginY,bz from pzAutoMcGL2 where bh>7 order by bh",
             {}, {"bh", "xh", "LB", "zy0", "toKjdm", "toKjfx", "beginY", "bz"}),
        (Rows{"8|0|2|复制_期末自动结转收入|3103|1|0|0",
              "9|0|6|复制_税6_期末自动计提城建、教育、地方教育附加|null|0|2019|null",
              "10|0|1|复制_成本|null|0|0|null"}));
    // The lines follow their rule to its new number 8.
    EXPECT_EQ(rows("select bh,fromKjdm from pzAutoDyGL2 order by id", {}, {"bh", "fromKjdm"}),
              (Rows{"8|5001", "8|5051"}));
    EXPECT_EQ(rows("select bh,xh,zy1,num_kjdmStr,num_p1,jf_Kjdm from pzAutoMcGL2_1", {},
                   {"bh", "xh", "zy1", "num_kjdmStr", "num_p1", "jf_Kjdm"}),
              (Rows{"9|1|计提城建税|2221002,2221010,|7|5403002"}));
}

TEST_F(RuleCopy, ASummaryIsCutToItsColumn) {
    const std::string forty =
        "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    // The prefix takes three characters, so of forty only 37 are kept. The cut counts characters,
    // not bytes, or it would fall much earlier in Chinese text.
    EXPECT_EQ(CopiedSummary("结转"), "复制_结转");
    EXPECT_EQ(CopiedSummary(forty),
              "复制_一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七");
    d_.exec("update pzAutoMcGL2 set zy0=? where bh=7", {forty});
    CopyRules({d_, false, 0}, d_, {7, 7});
    EXPECT_EQ(rows("select zy0 from pzAutoMcGL2 where bh>7", {}, {"zy0"}),
              (Rows{CopiedSummary(forty), CopiedSummary(forty)}))
        << "two copies of one rule keep the same summary";
}

TEST_F(RuleCopy, AFailureAtTheSecondRuleLeavesTheTargetAsItWas) {
    int calls = 0;
    // Throws when the copy reaches this point for the second time. The first rule is already past
    // it, so its rows must be undone as well.
    SetFaultHook([&calls](std::string_view point) {
        if (point == "AutoPzRuleCopy.rule" && ++calls == 2) throw db::Error("disk full");
    });
    EXPECT_THROW(CopyRules(templates(), d_, {1, 2}), db::Error);
    EXPECT_EQ(calls, 2);
    // Only the two rules from SetUp remain. They have no lines or sub-entries there, so both other
    // tables must be empty.
    EXPECT_EQ(rows("select bh from pzAutoMcGL2 order by bh", {}, {"bh"}), (Rows{"3", "7"}));
    EXPECT_EQ(d_.scalar("select count(*) from pzAutoDyGL2").asInteger(), 0);
    EXPECT_EQ(d_.scalar("select count(*) from pzAutoMcGL2_1").asInteger(), 0);
}

}  // namespace
