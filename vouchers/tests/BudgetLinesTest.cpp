// Budget lines: matching a voucher against the rules, the amounts of the budget sides,
// splitting by auxiliary subject, deleting, generating a month, and the budget numbers.
// Figures are worked out by hand from the vouchers booked in each case.
#include <gtest/gtest.h>

#include "BudgetFixture.h"
#include "vouchers/BudgetLines.h"
#include "vouchers/BudgetNumbers.h"

namespace {

using Texts = std::vector<std::string>;

class BudgetLines : public BudgetTest {
protected:
    int64_t deptD = 0;
    void SetUp() override {
        BudgetTest::SetUp();
        // The id is handed out at run time, so expected texts are built from deptD and never hold
        // a literal.
        deptD = subject(6, "部门D");
    }
    // 借 500101 → 借 720101010101 (500101); 借 100101 → 贷 800102 (100101,1218); 贷 1218.
    void salaryRule(int bh = 1, int addMode = 0, const std::string& key = "") {
        // All three lines must be met for the rule to match. The third has no budget side: it
        // makes a credit on 1218 a condition and writes nothing itself.
        rule(bh, "A01 支付工资",
             {{"借", "500101", "借", "720101010101", "500101"},
              {"借", "100101", "贷", "800102", "100101,1218"},
              {"贷", "1218"}},
             addMode, key);
    }
    std::optional<int> generate(int pzh) {
        return GenerateBudgetLinesForVoucher("cw001.mdb", 2024, 3, pzh, true);
    }
};

}  // namespace

// Debits 800 + 200 balance the credit of 1000. The voucher books 121801 while the rule names 1218,
// so an account below the one named counts both for the match and for the amount.
TEST_F(BudgetLines, TheWorkedVoucherGetsASplitDebitAndAComputedCredit) {
    salaryRule();
    booked(1, 1, "500101", 800, 0, deptD);
    booked(1, 2, "100101", 200, 0);
    booked(1, 3, "121801", 0, 1000);
    ASSERT_EQ(generate(1), 1);
    // Skipping the three booked lines leaves the generated ones. Both carry line number 4, one
    // past the last booked line, and not 4 and 5.
    const std::string d = std::to_string(deptD);
    // Side 1 split by department (500101 and 720101010101 both kept by department); side 2:
    // −200 (debit on 100101, credit budget line) + 1000 (credit on 1218) = 800.
    EXPECT_EQ(linesOf(1, 3),
              (Texts{"720101010101|800|0|" + d + "|4|ys_auto", "800102|0|800|0|4|ys_auto"}));
    // The summary is the rule's name, not the summary of the voucher's lines.
    EXPECT_EQ(d_.scalar("select zy from pzGL where bz = 'ys_auto' limit 1").asString(),
              "A01 支付工资");
    // booked() leaves zdRen unset, so this name can only come from OperatorName, which SetUp
    // fills.
    EXPECT_EQ(d_.scalar("select zdRen from pzGL where bz = 'ys_auto' limit 1").asString(), "张三");
    // The auditor, in contrast, is taken over from the voucher's own lines, where booked() put it.
    EXPECT_EQ(d_.scalar("select shRen from pzGL where bz = 'ys_auto' limit 1").asString(), "李四");
    EXPECT_EQ(rec.lastText(), "2024年3月1号凭证对应的预算分录已生成！");
}

TEST_F(BudgetLines, AmountSourcesCountTheirSideAndTheOtherSideNegative) {
    // With financial lines debit 500102 4000, debit 100101 1000, credit 121801 5000: a
    // credit line from "1218,1001" gets 5000 − 1000; one from 5001 gets −4000.
    struct Case {
        // Account codes separated by commas; the amounts found under each are added up.
        const char* source;
        const char* expected;
    } cases[] = {{"1218,1001", "800102|0|4000"}, {"5001", "800102|0|-4000"}};
    int pzh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Both cases reuse rule number 1, so the rule of the case before has to go first.
        d_.exec("delete from pz2pzMcGL");
        d_.exec("delete from pz2pzDyGL");
        rule(1, "A02 报销",
             {{"借", "500102", "借", "720101010101", "500102"},
              {"贷", "1218", "贷", "800102", c.source}});
        // A new number for each case: generated lines stay in the voucher, and a second run on the
        // same one would add to them.
        ++pzh;
        booked(pzh, 1, "500102", 4000, 0);
        // No rule line asks for 100101, yet it counts as soon as the source names "1001": an
        // amount source is not limited to the accounts that were matched.
        booked(pzh, 2, "100101", 1000, 0);
        booked(pzh, 3, "121801", 0, 5000);
        generate(pzh);
        auto got = rows("select kjdm, jfJE, dfJE from pzGL where pzh = ? and kjdm = '800102'",
                        {pzh}, {"kjdm", "jfJE", "dfJE"});
        // The −4000 stays a negative credit; it is not turned into a debit of 4000.
        EXPECT_EQ(got, Texts{c.expected});
    }
}

// The second rule line, a credit on 4001, is met in every case, so the outcome hangs on the first
// line alone.
TEST_F(BudgetLines, DirectionsAndEquivalentAccountsDecideWhetherALineIsMet) {
    // The first three fields are the rule's direction and account and the account booked; met
    // tells whether the rule should then match.
    struct Case {
        const char* jd;
        const char* kjdm;
        const char* voucherAccount;
        double jf, df;
        bool met;
    } cases[] = {
        {"借", "1002", "100201", 0, 300, false},  // only a credit amount
        {"借", "1002", "100201", 300, 0, true},
        {"借", "100201", "102101", 300, 0, true},  // 100201 and 1021 stand in one group
        {"借或贷", "1002", "100201", 0, 300, true},
        {"借", "1218", "100201", 300, 0, false},
    };
    int pzh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kjdm) + " on " + c.voucherAccount);
        d_.exec("delete from pz2pzMcGL");
        d_.exec("delete from pz2pzDyGL");
        rule(1, "A03 规则",
             {{c.jd, c.kjdm, "借", "720101010101", ""}, {"贷", "4001", "贷", "800102", ""}});
        ++pzh;
        booked(pzh, 1, c.voucherAccount, c.jf, c.df);
        booked(pzh, 2, "4001", 0, 300);
        // Without this, a message left by the case before could be read as this one's.
        rec.shown.clear();
        generate(pzh);
        // A match is read from the absence of the "没有匹配" message, so the two sides of the
        // comparison are both true or both false.
        EXPECT_EQ(rec.lastText().find("没有匹配") == std::string::npos, c.met) << rec.lastText();
    }
}

// The two rules ask for the same accounts and differ in debit budget account, key and addMode. The
// summary on the generated lines tells which one was used.
TEST_F(BudgetLines, TheKeySummaryAndTheOrderOfTrialPickTheRule) {
    // Key "ABC" on a summary "含abc" matches; of two matching rules the modified one
    // (addMode 3) goes before the supplied one (0).
    rule(1, "A04 原有",
         {{"借", "500101", "借", "720101010101", ""}, {"贷", "100101", "贷", "800102", ""}}, 0,
         "ABC");
    // With no key this rule accepts any summary, so it competes with rule 1 on every voucher that
    // has the accounts.
    rule(2, "A05 修改过的",
         {{"借", "500101", "借", "710101010101", ""}, {"贷", "100101", "贷", "800102", ""}}, 3);
    // Only this line holds the key; the next keeps the default summary. One line with the key is
    // enough, and case does not matter.
    booked(1, 1, "500101", 50, 0, 0, "含abc");
    booked(1, 2, "100101", 0, 50);
    generate(1);
    EXPECT_EQ(d_.scalar("select distinct zy from pzGL where bz = 'ys_auto'").asString(),
              "A05 修改过的");

    // A paused rule is left out of the trial, so the supplied one gets its turn.
    d_.exec("update pz2pzMcGL set pause = 1 where bh = 2");
    // Generating does not remove earlier lines; left in place, those of rule 2 would still be
    // found by the query below.
    d_.exec("delete from pzGL where bz = 'ys_auto'");
    generate(1);
    EXPECT_EQ(d_.scalar("select distinct zy from pzGL where bz = 'ys_auto'").asString(),
              "A04 原有");

    // Now no line holds "ABC", and rule 2 is still paused, so neither rule is left to match.
    d_.exec("update pzGL set zy = '其他' where pzh = 1");
    d_.exec("delete from pzGL where bz = 'ys_auto'");
    rec.shown.clear();
    generate(1);
    EXPECT_EQ(rec.lastText(), "2024年3月1号凭证没有匹配的预算分录！");
}

// Matching and writing are separate: each rule here matches and counts as 1, but lines appear only
// when the budget sides form a pair.
TEST_F(BudgetLines, BudgetSidesThatDoNotFormAnEntryWriteNothing) {
    struct Case {
        const char* name;
        std::vector<RuleLine> lines;
        Texts expected;  // the budget lines written: account|debit|credit
    };
    const std::vector<Case> cases = {
        {"one side", {{"借", "500101", "借", "720101010101", "500101"}, {"贷", "100101"}}, {}},
        {"two, one sourceless (no split)",
         {{"借", "500101", "借", "720101010101", "500101"}, {"贷", "100101", "贷", "800102", ""}},
         {"720101010101|0|0|0", "800102|0|0|0"}},
        {"none, b, b",
         {{"贷", "100101"},
          {"借", "500101", "借", "720101010101", "500101"},
          {"借", "500101", "贷", "800102", "100101"}},
         {}},
        {"b, none, b",
         {{"借", "500101", "借", "720101010101", "500101"},
          {"贷", "100101"},
          {"借", "500101", "贷", "800102", "100101"}},
         {}},
    };
    int pzh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d_.exec("delete from pz2pzMcGL");
        d_.exec("delete from pz2pzDyGL");
        rule(1, "A06 支出", c.lines);
        ++pzh;
        // Booked with a department so that a split would show: fzdm1 would be deptD and not 0.
        booked(pzh, 1, "500101", 600, 0, deptD);
        booked(pzh, 2, "100101", 0, 600);
        rec.shown.clear();
        EXPECT_EQ(generate(pzh), 1);  // matched, whatever it wrote
        EXPECT_EQ(rows("select kjdm, jfJE, dfJE, fzdm1 from pzGL where pzh = ? and bz = "
                       "'ys_auto' order by id",
                       {pzh}, {"kjdm", "jfJE", "dfJE", "fzdm1"}),
                  c.expected);
    }
}

// Each voucher counts once however many lines it receives.
TEST_F(BudgetLines, AMonthCountsItsMatchedVouchers) {
    salaryRule();
    for (int pzh : {1, 2}) {
        booked(pzh, 1, "500101", 100, 0);
        booked(pzh, 2, "121801", 0, 100);
        booked(pzh, 3, "100101", 0, 0.5);  // direction without amount
    }
    // Voucher 3 has no line on 500101 and so never meets the rule, which is why the later count is
    // 2 and not 3.
    booked(3, 1, "1002", 10, 0);
    booked(3, 2, "1218", 0, 10);
    // Voucher 1 and 2 hold no debit on 100101 yet: nothing matches.
    ASSERT_EQ(GenerateBudgetLinesForMonth("cw001.mdb", 2024, 3, true), 0);
    EXPECT_EQ(rec.lastText(), "2024年3月都没有匹配的预算分录！");
    // Turning the 0.5 into a debit meets the missing rule line. The vouchers are then out of
    // balance, 100.5 against 100, and still match: the balance is not a condition.
    d_.exec("update pzGL set jfJE = 0.5, dfJE = 0 where kjdm = '100101'");
    ASSERT_EQ(GenerateBudgetLinesForMonth("cw001.mdb", 2024, 3, true), 2);
    EXPECT_EQ(rec.lastText(), "2024年3月共生成了预算分录数为：2");
    // Generating again without deleting doubles the lines.
    GenerateBudgetLinesForMonth("cw001.mdb", 2024, 3, false);
    // 2 vouchers × 2 budget lines × 2 runs = 8. The lines of the first run do not keep the second
    // from matching.
    EXPECT_EQ(count("select count(*) from pzGL where bz = 'ys_auto'"), 8);
}

// The first mode goes by the ys_auto mark in bz, the second by the account. The same account is
// therefore booked once typed and once generated.
TEST_F(BudgetLines, DeletingOnlyGeneratedLinesKeepsTypedBudgetLines) {
    booked(1, 1, "500101", 100, 0);
    booked(1, 2, "100101", 0, 100);
    booked(1, 3, "720101010101", 100, 0);               // typed
    booked(1, 4, "800102", 0, 100, 0, "x", "ys_auto");  // generated
    booked(2, 1, "720101010101", 5, 0, 0, "x", "ys_auto");
    ASSERT_TRUE(DeleteBudgetLines("cw001.mdb", 2024, 3, BudgetDeleteMode::GeneratedOnly, true));
    EXPECT_EQ(rec.lastText(), "2024年3月的预算分录（仅删除自动生成的）删除完毕！");
    // The line left is the typed one of voucher 1; the generated one of voucher 2 is gone.
    EXPECT_EQ(count("select count(*) from pzGL where kjdm = '720101010101'"), 1);
    ASSERT_TRUE(DeleteBudgetLines("cw001.mdb", 2024, 3, BudgetDeleteMode::All, true));
    EXPECT_EQ(rec.lastText(), "2024年3月的预算分录（全部）删除完毕！");
    // Only the two financial lines of voucher 1 remain.
    EXPECT_EQ(count("select count(*) from pzGL"), 2);
}

TEST_F(BudgetLines, AFailedDeletionSaysSoAndNotDone) {
    booked(1, 1, "720101010101", 100, 0, 0, "x", "ys_auto");
    // The table stays readable and only the delete statement fails, so the trigger's text must
    // travel from the database into the message.
    d_.exec(
        "CREATE TRIGGER no_delete BEFORE DELETE ON pzGL BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(DeleteBudgetLines("cw001.mdb", 2024, 3, BudgetDeleteMode::GeneratedOnly, true));
    EXPECT_FALSE(rec.anyContains("删除完毕"));
    EXPECT_TRUE(rec.anyContains("locked"));
    EXPECT_EQ(count("select count(*) from pzGL"), 1);
}

// Budget numbers run without gaps over the vouchers that hold budget lines, in order of voucher
// number; the other vouchers get 0.
TEST_F(BudgetLines, BudgetNumbersFollowTheVoucherNumbers) {
    // Vouchers 1, 2, 4, 5, 7; budget lines in 2, 5 and 7.
    for (int pzh : {1, 2, 4, 5, 7}) {
        booked(pzh, 1, "500101", 10, 0);
        booked(pzh, 2, "100101", 0, 10);
    }
    for (int pzh : {2, 5, 7}) booked(pzh, 3, "720101010101", 10, 0);
    const auto numbers = [&] {
        return rows("select pzh, pzh2 from pzGL where month = 3 order by pzh, id", {},
                    {"pzh", "pzh2"});
    };
    // Every line of a voucher carries its number, the financial ones too: voucher 5 is the second
    // with budget lines, so its three lines all read 2.
    const Texts expected{"1|0", "1|0", "2|1", "2|1", "2|1", "4|0", "4|0",
                         "5|2", "5|2", "5|2", "7|3", "7|3", "7|3"};
    ASSERT_TRUE(NumberBudgetVouchersOfMonth("cw001.mdb", 2024, 3, true));
    EXPECT_EQ(numbers(), expected);
    EXPECT_NE(rec.lastText().find("2024年3月的预算号生成完毕！"), std::string::npos);
    // The overload taking year and month as texts gives the same result, and numbering a second
    // time changes nothing.
    ASSERT_TRUE(NumberBudgetVouchersOfMonth("cw001.mdb", "2024", "3", false));
    EXPECT_EQ(numbers(), expected);

    // Budget lines typed into voucher 1; numbering voucher 5 alone gives it its new place.
    booked(1, 3, "720101010101", 1, 0);
    // Budget lines now stand in 1, 2, 5 and 7, so voucher 5 moves from second to third place.
    EXPECT_EQ(NumberBudgetVoucher("cw001.mdb", 2024, 3, 5, true), 3);
    EXPECT_EQ(d_.scalar("select distinct pzh2 from pzGL where pzh = 5").asInteger(), 3);
    // Numbering one voucher leaves the others alone: voucher 1 counts towards the place of 5 but
    // keeps 0 itself until it is numbered.
    EXPECT_EQ(d_.scalar("select max(pzh2) from pzGL where pzh = 1").asInteger(), 0);
    EXPECT_NE(rec.lastText().find("2024年3月5号凭证对应的预算号为：3号，已生成完毕！"),
              std::string::npos);
    // A month without budget vouchers: every number 0, no message.
    d_.exec("delete from pzGL where kjdm = '720101010101'");
    rec.shown.clear();
    // False here means that there was nothing to number, not an error, hence the silence.
    EXPECT_FALSE(NumberBudgetVouchersOfMonth("cw001.mdb", 2024, 3, true));
    // Numbers given earlier are reset, so a voucher that lost its budget lines does not keep a
    // stale one.
    EXPECT_EQ(count("select count(*) from pzGL where pzh2 <> 0"), 0);
    EXPECT_TRUE(rec.shown.empty());
}

// One run deletes, generates and numbers. Its messages are held back until the outcome is certain,
// so a deletion that is undone is never reported as done.
TEST_F(BudgetLines, TheWindowsRunIsOneTransactionWithItsMessagesAfterIt) {
    salaryRule();
    for (int pzh : {1, 2}) {
        booked(pzh, 1, "500101", 800, 0, deptD);
        booked(pzh, 2, "100101", 200, 0);
        booked(pzh, 3, "121801", 0, 1000);
    }
    ASSERT_TRUE(GenerateBudgetLinesForMonth("cw001.mdb", 2024, 3, false));
    // Typed without the mark, to show that the scope All reaches it too. Voucher 2 now has 3
    // financial and 3 budget lines.
    booked(2, 9, "710101010101", 5, 0);  // typed
    rec.shown.clear();
    // Current voucher 1, 本月全部删除: voucher 2 loses every budget line, voucher 1 gets new ones.
    ASSERT_TRUE(RunBudgetLineGeneration("cw001.mdb", 2024, 3, 1, BudgetGenerateScope::Voucher,
                                        BudgetDeleteScope::All));
    // Deletion first, then generation; the numbering that is part of the run adds no message.
    EXPECT_EQ(texts(), (Texts{"2024年3月的预算分录（全部）删除完毕！",
                              "2024年3月1号凭证对应的预算分录已生成！"}));
    EXPECT_EQ(count("select count(*) from pzGL where pzh = 2"), 3);
    // Two and not four: the earlier pair was deleted before the new one was written.
    EXPECT_EQ(count("select count(*) from pzGL where pzh = 1 and bz = 'ys_auto'"), 2);
    // All 5 lines, 3 booked and 2 generated, carry budget number 1, so the run has numbered the
    // month as well.
    EXPECT_EQ(count("select count(*) from pzGL where pzh = 1 and pzh2 = 1"), 5);

    // A failure while generating undoes the deletion too.
    const auto before =
        rows("select id, kjdm, pzh2 from pzGL order by id", {}, {"id", "kjdm", "pzh2"});
    // Only inserts are blocked. The deletion before them succeeds, so the rows can be back
    // afterwards only if it was rolled back.
    d_.exec(
        "CREATE TRIGGER no_insert BEFORE INSERT ON pzGL BEGIN SELECT RAISE(ABORT, 'disk full'); "
        "END");
    rec.shown.clear();
    EXPECT_FALSE(RunBudgetLineGeneration("cw001.mdb", 2024, 3, 0, BudgetGenerateScope::Month,
                                         BudgetDeleteScope::GeneratedOnly));
    EXPECT_EQ(rows("select id, kjdm, pzh2 from pzGL order by id", {}, {"id", "kjdm", "pzh2"}),
              before);
    // Exactly one message: the failure, without the deletion's "删除完毕".
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_NE(rec.lastText().find("disk full"), std::string::npos);
}

// A code matches itself first, then the other members of its group in the group's order, without
// being repeated.
TEST_F(BudgetLines, GroupsWidenTheMatchCodes) {
    // A group has six places and any of them may be empty, also between two codes; empty places
    // must not turn into match codes.
    const std::vector<std::array<std::string, 6>> groups = {
        {"100101", "100201", "1021", "", "", ""}, {"", "1211", "", "", "1212", ""}};
    EXPECT_EQ(BudgetMatchCodes("100201", groups), (Texts{"100201", "100101", "1021"}));
    EXPECT_EQ(BudgetMatchCodes("1212", groups), (Texts{"1212", "1211"}));
    // Membership is by the whole code: 1002 is the beginning of 100201 but gains nothing from its
    // group.
    EXPECT_EQ(BudgetMatchCodes("1002", groups), (Texts{"1002"}));
}

// 仅生成当前凭证: the voucher window showed #2, and before 确定 another user deleted #1 and
// closed its gap, so that #2 is now another voucher (or none). Nothing is deleted or generated
// and the message names what became of the voucher shown; read again where it stands, it gets
// its budget lines. (Generated by the number shown, they went into the voucher that took it.)
TEST_F(BudgetLines, TheVoucherShownIsGeneratedForOnlyWhileItStandsUnderItsNumber) {
    salaryRule();
    for (int pzh : {1, 2, 3}) {
        // All three vouchers hold the same accounts and amounts, so their content cannot tell one
        // from another once the numbers have moved.
        booked(pzh, 1, "500101", 800, 0, deptD);
        booked(pzh, 2, "100101", 200, 0);
        booked(pzh, 3, "121801", 0, 1000);
    }
    // Takes the copy of a voucher that a window would hold after loading it.
    const auto shown = [this](int pzh) {
        const auto lines =
            d_.query("select * from pzGL where year = 2024 and month = 3 and pzh = ?", {pzh});
        return ReadLoadedVoucher(*lines, {2024, 3, pzh});
    };
    // Must be read before the two changes below, since it stands for what the window still shows.
    const LoadedVoucher two = shown(2);
    d_.exec("delete from pzGL where pzh = 1");
    // The shown voucher becomes #1 and the former #3 becomes #2.
    d_.exec("update pzGL set pzh = pzh - 1");
    const auto everything = [this] {
        return rows("select id, pzh, kjdm, pzh2 from pzGL order by id", {},
                    {"id", "pzh", "kjdm", "pzh2"});
    };
    // Taken after the other user's changes, so the comparison covers only what the refused run
    // might have done.
    const auto before = everything();
    rec.shown.clear();
    EXPECT_FALSE(RunBudgetLineGeneration("cw001.mdb", 2024, 3, 2, BudgetGenerateScope::Voucher,
                                         BudgetDeleteScope::All, &two));
    EXPECT_EQ(texts(), (Texts{"2024年3月 #2 已被其他用户改为 2024年3月 #1，没有生成平行分录，也没有"
                              "删除！\n\n请重新找到该凭证后再生成。"}));
    EXPECT_EQ(everything(), before);
    // Read where it stands now, it is generated for.
    const LoadedVoucher one = shown(1);
    ASSERT_TRUE(RunBudgetLineGeneration("cw001.mdb", 2024, 3, 1, BudgetGenerateScope::Voucher,
                                        BudgetDeleteScope::None, &one));
    EXPECT_EQ(count("select count(*) from pzGL where pzh = 1 and bz = 'ys_auto'"), 2);
    // The voucher that took over number 2 received nothing.
    EXPECT_EQ(count("select count(*) from pzGL where pzh = 2 and bz = 'ys_auto'"), 0);
}
