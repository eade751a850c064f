// The budget matching rules as the rule window keeps them: numbering new rules, the checks
// of an edited rule over its line grid, saving, pausing, searching, the equivalent-account
// groups, copying rules from another set and the industry switch.
#include <gtest/gtest.h>

#include "BudgetFixture.h"
#include "core/schema/Schema.h"
#include "vouchers/BudgetRules.h"

namespace {

using Texts = std::vector<std::string>;

// Gives each test a fresh database from the base fixture plus a blank line grid. The grid stands
// in for the rule window, so the tests pass it to the checks and the save just as the window
// would.
class BudgetRules : public BudgetTest {
protected:
    PlainStringGrid grid{ysfl::Count, ysfl::FirstRow + ysfl::LineRows, 2, 1};
    void SetUp() override {
        BudgetTest::SetUp();
        ClearRuleLines(grid);
    }
    // Fills line row N (1-based) as the pickers would.
    void row(int n, const std::string& jd, const std::string& kjdm, const std::string& jd2 = "",
             const std::string& kjdm2 = "", const std::string& source = "") {
        const int r = ysfl::FirstRow + n - 1;
        grid.setCell(ysfl::Jd, r, jd);
        grid.setCell(ysfl::Account, r, kjdm);
        grid.setCell(ysfl::Kjdm, r, kjdm);
        grid.setCell(ysfl::Jd2, r, jd2);
        grid.setCell(ysfl::Account2, r, kjdm2);
        grid.setCell(ysfl::Kjdm2, r, kjdm2);
        grid.setCell(ysfl::Source, r, source);
        grid.setCell(ysfl::Mark, r, "*");
    }
    // Reads the book from disk on each call, so a caller sees what earlier saves, deletes and
    // pauses left there. A failed read marks the test as failed but still returns whatever rules
    // the book holds.
    std::vector<BudgetRule> rulesNow() {
        BudgetRuleBook book;
        EXPECT_TRUE(ReadBudgetRuleBook("cw001.mdb", book));
        return book.rules;
    }
};

}  // namespace

TEST_F(BudgetRules, ANewRuleTakesTheHighestNumberPlusOne) {
    // The number comes from the rules that remain, not from a stored counter: 1, 2, 7 gives 8
    // without filling the gap at 3, and once 7 is deleted the highest is 2, so the next number is
    // 3.
    struct Case {
        std::vector<int> existing;
        int deleted;
        int expected;
    } cases[] = {{{}, 0, 1}, {{1, 2, 7}, 0, 8}, {{1, 2, 7}, 7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The cases share one database, so rules left by the previous case would raise the highest
        // number and spoil the expected one.
        d_.exec("delete from pz2pzMcGL");
        d_.exec("delete from pz2pzDyGL");
        for (int bh : c.existing) rule(bh, "规则" + std::to_string(bh), {{"借", "1001"}});
        if (c.deleted) {
            ASSERT_TRUE(DeleteBudgetRule("cw001.mdb", c.deleted));
        }
        ClearRuleLines(grid);
        row(1, "借", "500101", "借", "720101010101", "500101");
        row(2, "贷", "100101", "贷", "800102", "100101");
        // The 0 stands for a rule that has no number yet, both here and in the save below, which
        // returns the number it assigned.
        ASSERT_TRUE(ValidateBudgetRule(grid, "新规则", 0, rulesNow(), true)) << rec.lastText();
        EXPECT_EQ(SaveBudgetRule("cw001.mdb", 0, "新规则", "", grid), c.expected);
        // The Source column of the grid ends up in je2Calc, and xh counts the lines from 1 in grid
        // order.
        EXPECT_EQ(
            rows("select jd, kjdm, jd2, kjdm2, fzdm1_2, je2Calc, xh from pz2pzDyGL where "
                 "bh = ? order by xh",
                 {c.expected}, {"jd", "kjdm", "jd2", "kjdm2", "fzdm1_2", "je2Calc", "xh"}),
            (Texts{"借|500101|借|720101010101|0|500101|1", "贷|100101|贷|800102|0|100101|2"}));
        EXPECT_EQ(d_.scalar("select addMode from pz2pzMcGL where bh = ?", {c.expected}).asInteger(),
                  1);
    }
    // Deleting removes the rule's lines with it.
    EXPECT_EQ(count("select count(*) from pz2pzDyGL where bh = 7"), 0);
}

TEST_F(BudgetRules, TheChecksOfAnEditedRuleNameTheFirstFault) {
    rule(1, "A01 已有", {{"借", "1001"}});
    struct Case {
        const char* name;
        std::string summary;
        std::function<void()> fill;
        // True asks that a row also has an amount source before it counts as complete; false
        // accepts rows whose two sides are filled but whose source is blank.
        bool full;
        std::string message;  // empty: passes
    };
    // The first two cases leave the grid empty and still expect a summary message, which fixes the
    // order: summary first, then lines. The second also shows that summaries are compared without
    // regard to case, as "a01 已有" collides with "A01 已有".
    const std::vector<Case> cases = {
        {"blank summary", "  ", [] {}, true, "[预算分录的摘要]不能为空，请输入！"},
        {"another rule's summary", "a01 已有", [] {}, true,
         "[预算分录的摘要]内容与现有内容存在重复，请重新输入！"},
        {"rows 1 and 3", "新",
         [&] {
             row(1, "借", "500101", "借", "720101010101", "500101");
             row(3, "贷", "100101", "贷", "800102", "100101");
         },
         true, "下方表格中，必须从第一行开始填写，不能出现中间空行！"},
        {"row 2 budget only", "新",
         [&] {
             row(1, "借", "500101", "借", "720101010101", "500101");
             // A budget side without a financial side is a half-filled row, and the message must
             // name it by its 1-based number, 2.
             row(2, "", "", "贷", "800102", "100101");
             grid.setCell(ysfl::Account, ysfl::FirstRow + 1, "");
         },
         true, "下方表格中，第2行填写不完整，请补充!"},
        {"one complete row", "新",
         [&] {
             row(1, "借", "500101", "借", "720101010101", "500101");
             // A financial side alone does not make the row faulty, but it does not count towards
             // the two complete rows either, so only row 1 counts.
             row(2, "贷", "100101");
         },
         true, "下方表格中，至少需要两行有完整的内容!"},
        {"sourceless rows pass the basic check", "新",
         [&] {
             row(1, "借", "500101", "借", "720101010101");
             row(2, "贷", "100101", "贷", "800102");
         },
         false, ""},
        {"but not the full one", "新",
         [&] {
             // These are the same lines as in the case before; only the full flag differs, and
             // with it neither row counts as complete.
             row(1, "借", "500101", "借", "720101010101");
             row(2, "贷", "100101", "贷", "800102");
         },
         true, "下方表格中，至少需要两行有完整的内容!"},
        {"two complete rows and a financial one", "新",
         [&] {
             row(1, "借", "500101", "借", "720101010101", "500101");
             row(2, "贷", "100101", "贷", "800102", "100101");
             row(3, "贷", "1218");
         },
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRuleLines(grid);
        c.fill();
        // Without this, lastText could return the message of an earlier case and hide that the
        // current one showed nothing.
        rec.shown.clear();
        const bool ok = ValidateBudgetRule(grid, c.summary, 0, rulesNow(), c.full);
        EXPECT_EQ(ok, c.message.empty());
        if (!c.message.empty()) {
            // Only the start is compared, so the shown message may go on after the expected text.
            EXPECT_EQ(rec.lastText().substr(0, c.message.size()), c.message);
        }
    }
    // While modifying, the rule's own summary is no duplicate.
    EXPECT_TRUE(ValidateBudgetRule(grid, "A01 已有", 1, rulesNow(), true));
}

TEST_F(BudgetRules, ModifyingOnlyTheSummaryKeepsTheLines) {
    rule(4, "A04 旧",
         {{"借", "500101", "借", "720101010101", "500101"},
          {"贷", "100101", "贷", "800102", "100101"}});
    // The ids are the evidence that saving an unchanged grid leaves the line rows in place:
    // deleting and reinserting them could give equal content under other ids.
    const auto ids = rows("select id from pz2pzDyGL order by id", {}, {"id"});
    BudgetRuleBook book;
    ASSERT_TRUE(ReadBudgetRuleBook("cw001.mdb", book));
    FillRuleLines(grid, book, 4);
    // The code is padded to 20 characters in the display text, here six digits and fourteen
    // spaces, so whatever follows starts at a fixed column.
    EXPECT_EQ(grid.cell(ysfl::Account, ysfl::FirstRow).substr(0, 20), "500101              ");
    EXPECT_EQ(grid.cell(ysfl::Account2, ysfl::FirstRow).substr(0, 13), "720101010101 ");
    EXPECT_EQ(grid.cell(ysfl::Sx2, ysfl::FirstRow), "6");
    // Passing an existing number updates that rule and returns the same number. The fourth
    // argument is stored in zy_yes1, and addMode is 3 afterwards, where a newly added rule has 1.
    ASSERT_EQ(SaveBudgetRule("cw001.mdb", 4, "A04 新", "差旅费", grid), 4);
    EXPECT_EQ(rows("select id from pz2pzDyGL order by id", {}, {"id"}), ids);
    EXPECT_EQ(
        rows("select addMode, zy0, zy_yes1 from pz2pzMcGL", {}, {"addMode", "zy0", "zy_yes1"}),
        Texts{"3|A04 新|差旅费"});
    // Pausing keeps addMode; the list shows paused rules last.
    rule(5, "B 其他", {{"借", "1001"}});
    ASSERT_TRUE(SetBudgetRulePause("cw001.mdb", 4, true));
    const auto list = rulesNow();
    ASSERT_EQ(list.size(), 2u);
    // Rule 5 comes before rule 4 despite its higher number, because the paused state outranks the
    // number in the list order.
    EXPECT_EQ(list[0].bh, 5);
    EXPECT_TRUE(list[1].pause);
    EXPECT_EQ(list[1].addMode, 3);
}

TEST_F(BudgetRules, SearchingTakesTheTextLiterally) {
    rule(1, "A01 支付工资", {});
    rule(2, "A02 100%预付", {});
    // Only rule 1 gets this py value. The search below uses lower case and starts in the middle of
    // it, so matching must ignore case and accept a hit at any position.
    d_.exec("update pz2pzMcGL set py = 'A01ZFGZ' where bh = 1");
    const auto all = rulesNow();
    const auto bhs = [](const std::vector<BudgetRule>& rs) {
        std::vector<int> out;
        for (const auto& r : rs) out.push_back(r.bh);
        return out;
    };
    EXPECT_EQ(bhs(SearchBudgetRules(all, "zfgz")), std::vector<int>{1});  // pinyin initials
    // As a wildcard, "%" would return both rules; taken literally it is found only in "100%预付".
    // Likewise "_" below would match any character, but neither summary contains one.
    EXPECT_EQ(bhs(SearchBudgetRules(all, "%")), std::vector<int>{2});
    EXPECT_EQ(bhs(SearchBudgetRules(all, "_")), std::vector<int>{});
    // Both summaries contain a space, so both rules are expected back.
    EXPECT_EQ(bhs(SearchBudgetRules(all, " ")).size(), 2u);
}

TEST_F(BudgetRules, GroupsRefuseAnAccountBesideItsSubAccount) {
    PlainStringGrid km{kmcol::Count, 1 + kmcol::GroupRows, 1, 1};
    ClearGroupGrid(km);
    // The first argument is the column and the second the row; row 0 lies above the groups. Code
    // 100201 begins with 1002, which makes it a sub-account and the pair a conflict within one
    // group.
    km.setCell(1, 1, "1002");
    km.setCell(3, 1, "100201");
    ASSERT_FALSE(SaveAccountGroups("cw001.mdb", GroupsOfGrid(km)));
    EXPECT_EQ(rec.lastText(),
              "对等科目不能有同一个科目（上下级也算同一个）！\n\n请见：第1行的：1002、100201");
    // 1001 beside 1002 is fine; row 3 empty ends the groups, so row 4 is dropped; the same
    // code in two rows is allowed.
    km.setCell(3, 1, "1001");
    km.setCell(2, 2, "1001");
    km.setCell(1, 4, "2301");
    ASSERT_TRUE(SaveAccountGroups("cw001.mdb", GroupsOfGrid(km)));
    // Each code keeps its column: the blank cell between 1002 and 1001 is stored as null and the
    // codes are not moved together.
    EXPECT_EQ(rows("select kjdm1, kjdm2, kjdm3, LB from pz2pzKmGL order by id", {},
                   {"kjdm1", "kjdm2", "kjdm3", "LB"}),
              (Texts{"1002|null|1001|1", "null|1001|null|1"}));
}

// The highest number is taken before the deletion. The target holds 1, 2 and 5, so copies start at
// 6 even when DeleteAll has emptied it, unlike a newly added rule, which can reuse a deleted
// number.
TEST_F(BudgetRules, CopyingDeletesWhatTheModeSaysAndNumbersAfterTheOldHighest) {
    const std::string other = (dir_ / "cw002.mdb").string();
    schema::CreateDatabase(schema::DbKind::Wrk, other);
    db::Database src(other);
    // The gap in the source numbers is deliberate: 3, 4 and 9 become 6, 7 and 8, so the copies are
    // numbered in sequence and not by a fixed offset.
    for (int bh : {3, 4, 9}) {
        src.exec("insert into pz2pzMcGL (bh, xh, addMode, zy0) values (?, ?, ?, ?)",
                 {bh, bh, bh == 9 ? 1 : 0, "源" + std::to_string(bh)});
        src.exec("insert into pz2pzDyGL (bh, xh, jd, kjdm) values (?, 1, '借', '1001')", {bh});
        src.exec("insert into pz2pzDyGL (bh, xh, jd, kjdm) values (?, 2, '贷', '1002')", {bh});
    }
    // DeleteSupplied removes the rules with addMode 0, here 1 and 5, and spares rule 2 with
    // addMode 1. The copied rules keep the addMode they had in the source.
    struct Case {
        BudgetCopyMode mode;
        Texts expected;  // bh|addMode|zy0 in bh order
    } cases[] = {
        {BudgetCopyMode::Keep, {"1|0|甲", "2|1|乙", "5|0|丙", "6|0|源3", "7|0|源4", "8|1|源9"}},
        {BudgetCopyMode::DeleteSupplied, {"2|1|乙", "6|0|源3", "7|0|源4", "8|1|源9"}},
        {BudgetCopyMode::DeleteAll, {"6|0|源3", "7|0|源4", "8|1|源9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        d_.exec("delete from pz2pzMcGL");
        d_.exec("delete from pz2pzDyGL");
        rule(1, "甲", {{"借", "1001"}}, 0);
        rule(2, "乙", {{"借", "1001"}}, 1);
        rule(5, "丙", {{"借", "1001"}}, 0);
        std::vector<int> steps;
        ASSERT_TRUE(CopyBudgetRules("cw001.mdb", "cw002.mdb", c.mode,
                                    [&](int done, int) { steps.push_back(done); }));
        EXPECT_EQ(rows("select bh, addMode, zy0 from pz2pzMcGL order by bh", {},
                       {"bh", "addMode", "zy0"}),
                  c.expected);
        // An equal count of distinct numbers shows that deleted rules left no lines behind and
        // that each copied rule brought its own.
        EXPECT_EQ(rows("select distinct bh from pz2pzDyGL order by bh", {}, {"bh"}).size(),
                  c.expected.size());
        EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    }
    // The last case of the loop is still in the database, where rule 8 is the copy of source rule
    // 9.
    EXPECT_EQ(rows("select xh, jd, kjdm from pz2pzDyGL where bh = 8 order by xh", {},
                   {"xh", "jd", "kjdm"}),
              (Texts{"1|借|1001", "2|贷|1002"}));
}

TEST_F(BudgetRules, AFailedCopyLeavesTheTargetAsItWas) {
    const std::string other = (dir_ / "cw002.mdb").string();
    schema::CreateDatabase(schema::DbKind::Wrk, other);
    db::Database(other).exec("insert into pz2pzMcGL (bh, zy0) values (1, '源')");
    // This has to come before the trigger, which would otherwise block the fixture's own insert.
    rule(1, "甲", {{"借", "1001"}});
    d_.exec(
        "CREATE TRIGGER no_insert BEFORE INSERT ON pz2pzMcGL BEGIN SELECT RAISE(ABORT, 'locked'); "
        "END");
    // DeleteAll makes the test meaningful: the old rule and its line survive only if the deletion
    // is undone when the first insert aborts.
    EXPECT_FALSE(CopyBudgetRules("cw001.mdb", "cw002.mdb", BudgetCopyMode::DeleteAll));
    EXPECT_EQ(count("select count(*) from pz2pzMcGL"), 1);
    EXPECT_EQ(count("select count(*) from pz2pzDyGL"), 1);
    EXPECT_TRUE(rec.anyContains("locked"));
}

TEST_F(BudgetRules, TheIndustrySwitchGoesOneWayAndKeepsTheFirstPrefix) {
    // The four budget codes cover a longer code under 7101, one already under 7201, one shorter
    // than the prefix and one equal to it.
    rule(1, "A01",
         {{"借", "5001", "借", "7101010102"},
          {"借", "5001", "借", "720101010101"},
          {"借", "5001", "借", "710"},
          {"借", "5001", "借", "7101"}});
    const auto lines = [&] {
        return rows("select kjdm2, bz from pz2pzDyGL order by xh", {}, {"kjdm2", "bz"});
    };
    EXPECT_EQ(SwitchBudgetIndustry("cw001.mdb", "7101", "720"), BudgetSwitchResult::Refused);
    EXPECT_EQ(rec.lastText(), "代码长度必须是4位。");
    // Switching a prefix to itself changes nothing and reports NoLines, although lines with that
    // prefix exist.
    EXPECT_EQ(SwitchBudgetIndustry("cw001.mdb", "7101", "7101"), BudgetSwitchResult::NoLines);
    ASSERT_EQ(SwitchBudgetIndustry("cw001.mdb", " 7101", "7201 "), BudgetSwitchResult::Switched);
    // Blanks around the typed codes are ignored. A changed line records its former prefix in bz;
    // the line already under 7201 keeps null.
    EXPECT_EQ(lines(), (Texts{"7201010102|7101", "720101010101|null", "710|null", "7201|7101"}));
    ASSERT_EQ(SwitchBudgetIndustry("cw001.mdb", "7201", "7101"), BudgetSwitchResult::Switched);
    EXPECT_EQ(lines(), (Texts{"7101010102|7101", "710101010101|7201", "710|null", "7101|7101"}));
    d_.exec("delete from pz2pzDyGL");
    EXPECT_EQ(SwitchBudgetIndustry("cw001.mdb", "7101", "7201"), BudgetSwitchResult::NoLines);
}

TEST(BudgetAmountSource, TickedItemsGiveTheirCodesJoined) {
    // Only the code ahead of the padding is kept; the account name and the bracketed direction are
    // dropped, and no comma follows the last code.
    EXPECT_EQ(AmountSourceOfItems(
                  {"100101              本单位现金[借]", "1218                其他应收款[贷]"}),
              "100101,1218");
    EXPECT_EQ(AmountSourceOfItems({}), "");
}
