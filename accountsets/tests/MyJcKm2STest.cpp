// The coding rule, the chart lookups, the use test, leaf flags and the stored fields.
#include <gtest/gtest.h>

#include <string>

#include "ChartFixture.h"
#include "accountsets/MyJcKm2S.h"
#include "core/MyStrUtils.h"

// Checks the chart functions on small charts: the coding rule, the search, the use test, leaf
// flags, stored fields, the spread of level-1 values and proposed codes. A test sets the rule with
// useSet or keeps the fixture's, adds rows with account or account2 and then opens the chart
// query. The function under test gets that query, and the result is read from the query's cursor
// or by a separate select, so a change made only in memory would show. Messages land in sink_,
// which the refusal cases empty before each check.
TEST_F(ChartTest, RuleGivesLevelsParentsAndRefusals) {
    useSet("4333");
    EXPECT_EQ(RuleTotalLength, 13);
    // The entries are running totals of the rule's digits: 4, 4+3=7, 7+3=10, 10+3=13. Levels the
    // rule lacks stay 0.
    EXPECT_EQ((std::array<int, 9>{0, 4, 7, 10, 13, 0, 0, 0, 0}), RuleLevelLength);
    struct Case {
        const char* code;
        int level;
        const char* parent;   // Mode 1
        const char* top;      // Mode 2
        const char* refusal;  // empty: the rule allows the code
    };
    // A length that ends no level, such as 5 digits, counts as level 1 and the code is its own
    // parent, yet mode 2 still cuts it to the first 4 digits. Beyond 13 digits the refusal speaks
    // of the length instead of the rule.
    const Case cases[] = {
        {"1001", 1, "1001", "1001", ""},
        {"1001001", 2, "1001", "1001", ""},
        {"1001001001", 3, "1001001", "1001", ""},
        {"1001001001001", 4, "1001001001", "1001", ""},
        {"9999999999999", 4, "9999999999", "9999", ""},
        {"10010", 1, "10010", "1001", "代码 [10010] 不符合编码规则！"},
        {"10010010010010", 1, "10010010010010", "1001", "代码 [10010010010010] 太长！"},
        {"", 1, "", "", "代码 [] 不符合编码规则！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(AccountCodeLevel(c.code), c.level);
        EXPECT_EQ(ParentAccountCode(c.code), c.parent);
        std::string top;
        ParentAccountCode(c.code, 2, top);
        EXPECT_EQ(top, c.top);
        // Without this an allowed code would still find the refusal of an earlier case in
        // lastText.
        sink_.shown.clear();
        EXPECT_EQ(CheckCodeByRule(c.code), std::string(c.refusal).empty());
        EXPECT_EQ(sink_.lastText(), c.refusal);
    }

    // A shorter rule after a longer one: the old 7, 10 and 13 must be gone, or 4 digits would not
    // be the last level.
    useSet("22");
    EXPECT_EQ((std::array<int, 9>{0, 2, 4, 0, 0, 0, 0, 0, 0}), RuleLevelLength);
    EXPECT_EQ(AccountCodeLevel("10"), 1);
    EXPECT_EQ(AccountCodeLevel("1001"), 2);
    EXPECT_EQ(ParentAccountCode("1001"), "10");
    EXPECT_TRUE(CheckCodeByRule("1001"));
    // Three digits lie between the level ends 2 and 4.
    EXPECT_FALSE(CheckCodeByRule("100"));
}

TEST_F(ChartTest, ChartSearchFindsCodeParentAndChildren) {
    account("1001", "库存现金", 1, false, 0);
    account("1001001", "人民币", 2, true, 0);
    account("1002", "银行存款", 1, true, 0);
    auto chart = openChart();
    // The cursor starts behind the wanted row, so the search may not simply look onward from where
    // it stands.
    chart->Last();
    EXPECT_TRUE(AccountCodeInChart(*chart, "1001001", 0));
    EXPECT_EQ(chart->AsString("dm"), "1001001");
    EXPECT_TRUE(AccountCodeInChart(*chart, "1001002", 1));  // the parent 1001
    EXPECT_EQ(chart->AsString("dm"), "1001");
    // Mode -1 looks for an account below the code and stops on it, not on the code itself.
    EXPECT_TRUE(AccountCodeInChart(*chart, "1001", -1));
    EXPECT_EQ(chart->AsString("dm"), "1001001");
    // The three misses differ: 1002 exists but has no child, 1003 does not exist, and the parent
    // of 1003001 does not exist.
    chart->First();
    EXPECT_FALSE(AccountCodeInChart(*chart, "1002", -1));
    EXPECT_FALSE(AccountCodeInChart(*chart, "1003", 0));
    EXPECT_FALSE(AccountCodeInChart(*chart, "1003001", 1));
    EXPECT_EQ(chart->AsString("dm"), "1001") << "a miss leaves the cursor";
}

TEST_F(ChartTest, UseTestInEachScope) {
    // Only the grandchild 1001001001 has a voucher line; 1002 only an opening balance.
    line({.zy = "", .kjdm = "1001001001", .jfJE = 10});
    opening({.kjdm = "1002", .ncJE = 5, .JE = 5});
    struct Case {
        const char* code;
        UseScope scope;
        bool used;
    };
    // Children leaves the code itself out, so 1001001001 is unused in that scope. Parent asks
    // about the parent row alone: 1001001002 leads to 1001001, which has only a used child, hence
    // false. The match is by leading digits, which is why 100 counts as used though it is no
    // account.
    const Case cases[] = {
        {"1001", UseScope::CodeOrChildren, true},
        {"1001", UseScope::Code, false},
        {"1001", UseScope::Children, true},
        {"1001001001", UseScope::Children, false},
        {"1001001001", UseScope::Code, true},
        {"1001001001", UseScope::CodeOrChildren, true},
        {"1001001001002", UseScope::Parent, true},
        {"1001001002", UseScope::Parent, false},
        {"1002", UseScope::Code, true},
        {"1002001", UseScope::Parent, true},
        {"100", UseScope::CodeOrChildren, true},
        {"1003", UseScope::CodeOrChildren, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountCodeUsed(c.code, c.scope), c.used) << c.code << " " << int(c.scope);
    // The scope may also be a plain number: -2 reaches the grandchild's line, while 0 does not.
    EXPECT_TRUE(AccountCodeUsed("1001", -2));
    EXPECT_FALSE(AccountCodeUsed("1001", 0));
    EXPECT_TRUE(sink_.shown.empty());
}

TEST_F(ChartTest, UseTestCountsAFailureAsUsed) {
    // Account 1003 is used nowhere, so only the failing query can make the answer true. A caller
    // that deletes or changes unused accounts is thus held back when the test cannot be made.
    d_.exec("drop table pzGL");
    EXPECT_TRUE(AccountCodeUsed("1003", UseScope::Code));
    EXPECT_TRUE(sink_.anyContains("●错误信息："));
}

TEST_F(ChartTest, LeafFlagsFollowTheTree) {
    account("1001", "库存现金", 1, true, 0);
    account("1002", "银行存款", 1, false, 0);  // stored wrong: it has no child
    auto chart = openChart();

    chart->Append();
    StoreAccountFields(*chart, {.dm = "1001001", .mc = "人民币"});
    chart->Post();
    // One call mends one row, so both the new child and its parent need one: 1001001 becomes a
    // leaf and 1001 stops being one. The wrong flag of 1002 stays, as no call names it.
    RefreshLeafFlag(*chart, "1001001");
    RefreshLeafFlag(*chart, "1001");
    EXPECT_EQ(chart->AsString("dm"), "1001") << "left on the refreshed row";
    EXPECT_EQ(rows("select dm, mj from kjkmGL order by dm", {}, {"dm", "mj"}),
              (Rows{"1001|0", "1001001|1", "1002|0"}));

    // Mode 0 touches one account and restores the cursor; mode 2 mends the whole chart.
    chart = openChart();
    // Standing on 1002 while 1001 is refreshed shows whether the cursor is put back.
    chart->Last();
    RefreshLeafFlags(*chart, "1001", 0);
    EXPECT_EQ(chart->AsString("dm"), "1002");
    // Mode 2 gets no code because it goes through the whole chart; 1002, which has no child, turns
    // from 0 to 1.
    RefreshLeafFlags(*chart, "", 2);
    EXPECT_EQ(chart->AsString("dm"), "1002");
    EXPECT_EQ(rows("select dm, mj from kjkmGL order by dm", {}, {"dm", "mj"}),
              (Rows{"1001|0", "1001001|1", "1002|1"}));
    EXPECT_EQ(chart->AsString("mj"), "True") << "the query holds what was written";
}

TEST_F(ChartTest, LeafFlagsOfOneLevel1TreeOnly) {
    // All rows start with a false leaf flag, though 1001, 1002001 and 1003 are leaves. Mode 1
    // takes the level-1 account above 1002001 and mends that tree only, so 1001 and 1003 keep
    // their wrong 0.
    for (const char* dm : {"1001", "1002", "1002001", "1003"}) account(dm, "x", 1, false, 0);
    auto chart = openChart();
    RefreshLeafFlags(*chart, "1002001", 1);
    EXPECT_EQ(rows("select dm, mj from kjkmGL order by dm", {}, {"dm", "mj"}),
              (Rows{"1001|0", "1002|0", "1002001|1", "1003|0"}));
}

TEST_F(ChartTest, StoredFieldsOfTheEditor) {
    const AccountFields bank = StoredAccountFields({.dm = "1002001", .mc = "银行存款工行"});
    // The first two characters give the fixed "yh", the four from the third on give their own
    // initials: 2 + 4 = 6.
    EXPECT_EQ(bank.py, "yh" + PinyinInitialsOf("银行存款工行", 3, 4));
    EXPECT_EQ(bank.py.size(), 6u);
    EXPECT_EQ(bank.jc, 2);
    EXPECT_EQ(bank.bz, " ") << "an empty note is stored as one blank";
    EXPECT_EQ(bank.wb, WubiInitialsOf("银行存款工行", 1, 30));

    // These 25 characters stay under the limit of 30, so the initials cover the whole name.
    const std::string longName = "管理费用办公费差旅费招待费会议费培训费通讯费水电费";
    const AccountFields plain = StoredAccountFields({.dm = "6602", .mc = longName, .bz = "注"});
    EXPECT_EQ(plain.py, PinyinInitialsOf(longName, 1, 30));
    EXPECT_EQ(plain.py.substr(0, 4), "glfy");
    EXPECT_EQ(plain.bz, "注");

    // Through the chart query, as the editor stores a new account.
    auto chart = openChart();
    chart->Append();
    StoreAccountFields(*chart,
                       {.dm = "1002", .mc = "银行存款", .lb = 0, .fx = 0, .sx = 1, .hb = true});
    chart->Post();
    // The last column ends in a blank because the empty note is stored as one, and the level 1
    // comes from the four digits of the code, not from the caller.
    EXPECT_EQ(rows("select dm, mc, py, jc, sx, hb, bz from kjkmGL", {},
                   {"dm", "mc", "py", "jc", "sx", "hb", "bz"}),
              (Rows{"1002|银行存款|yhck|1|1|1| "}));
}

TEST_F(ChartTest, Level1ValuesReachEveryDescendant) {
    account2("6602", "管理费用", false, 0, 5, 0);
    account2("6602001", "工资", false, 0, 5, 0);
    account2("6602001001", "奖金", true, 6, 5, 0);
    account2("6603", "财务费用", true, 0, 5, 0);
    auto chart = openChart();
    // The sync takes the mode and the new values from these two globals, so they must be set
    // before the call. Mode 2 stands for a modification.
    JcKm2SMode = 2;
    JcKm2SNew = {.dm = "6602", .mc = "管理费用", .lb = 4, .fx = 1, .hb = true};
    chart->Last();
    SyncChildrenWithLevel1(*chart);
    EXPECT_EQ(chart->AsString("dm"), "6603");
    // Category, direction and hb go down to both lower levels, while sx keeps each row's own
    // value, 0 and 6. 6603 begins with other digits and is left alone.
    EXPECT_EQ(rows("select dm, lb, fx, hb, sx from kjkmGL order by dm", {},
                   {"dm", "lb", "fx", "hb", "sx"}),
              (Rows{"6602|5|0|0|0", "6602001|4|1|1|0", "6602001001|4|1|1|6", "6603|5|0|0|0"}))
        << "the level-1 row itself is the caller's";

    // Only after a modification of a level-1 account.
    JcKm2SMode = 0;
    // The changed category would turn the 4 into 0 if the sync ran in this mode.
    JcKm2SNew.lb = 0;
    SyncChildrenWithLevel1(*chart);
    EXPECT_EQ(value("select lb from kjkmGL where dm = '6602001'"), "4");
}

TEST_F(ChartTest, ProposedCodesBesideAndBelow) {
    useSet("4322");
    account("1001", "库存现金", 1, false, 0);
    account("1001001", "人民币", 2, true, 0);
    account("1001003", "美元", 2, true, 0);
    account("1002", "银行存款", 1, true, 0);
    auto chart = openChart();
    chart->Last();
    // The gap between 001 and 003 is filled first. A child is numbered from 1 in the width of the
    // next level, two digits under 1001001 by the rule 4-3-2-2.
    EXPECT_EQ(ProposeRelatedAccountCode(*chart, "1001001", 2, false), "1001002");
    EXPECT_EQ(ProposeRelatedAccountCode(*chart, "1001001", 2, true), "100100101");
    EXPECT_EQ(ProposeRelatedAccountCode(*chart, "1002", 1, true), "1002001");
    EXPECT_EQ(ProposeRelatedAccountCode(*chart, "1002", 1, false), "")
        << "a level-1 sibling opens empty";
    EXPECT_EQ(ProposeRelatedAccountCode(*chart, "10010010101", 4, true), "")
        << "below the last level";
    EXPECT_EQ(chart->AsString("dm"), "1002") << "the cursor stays";

    // Fills 002 to 010 around the existing 003, which would otherwise be added twice. With 001 to
    // 010 taken the next sibling is 011, so the number must carry into the tens.
    for (int n = 2; n <= 10; ++n) {
        if (n == 3) continue;
        const std::string digits = "00" + std::to_string(n);
        account("1001" + digits.substr(digits.size() - 3), "x", 2, true, 0);
    }
    chart = openChart();
    EXPECT_EQ(ProposeRelatedAccountCode(*chart, "1001005", 2, false), "1001011");
}

TEST(ChartRules, CategoryNamesAndDirections) {
    const std::pair<int, const char*> names[] = {
        {0, "资产"},      {1, "负债"},  {2, "权益"},      {3, "收入"},
        {4, "成本"},      {5, "费用"},  {12, "预算结余"}, {13, "预算收入"},
        {15, "预算支出"}, {14, "费用"}, {7, "费用"}};
    for (const auto& [lb, name] : names) EXPECT_EQ(AccountCategoryName(lb), name) << lb;
    // Liabilities, equity and revenue are credit accounts, cost and expenses debit ones.
    const int credit[] = {1, 2, 3}, debit[] = {4, 5}, either[] = {0, 12, 13, 15};
    for (int lb : credit)
        EXPECT_TRUE(DirectionFitsCategory(lb, 1) && !DirectionFitsCategory(lb, 0));
    for (int lb : debit) EXPECT_TRUE(DirectionFitsCategory(lb, 0) && !DirectionFitsCategory(lb, 1));
    for (int lb : either) EXPECT_TRUE(DirectionFitsCategory(lb, 0) && DirectionFitsCategory(lb, 1));
}
