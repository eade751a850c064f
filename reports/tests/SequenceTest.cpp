// The sequence formulas over the fixture set, with a small chart below 5602, an account whose
// sub-accounts cancel to -500, and receivables and notes used in this, last and the year
// before last.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/db/Database.h"

namespace {

// Extends the shared fixture with accounts and openings of its own. Each test adds what more it
// needs, calls prepare(), then evaluates formulas through run() and compares the filled part of
// the value list. Rows added after prepare() are not what these tests cover, so the inserts come
// first.
class SequenceTest : public EngineTest {
protected:
    // The base SetUp runs first because account() and opening() work on what it sets up. The third
    // argument is the level, and the fourth is false for the accounts that have sub-accounts here.
    // 1531 gets no opening row of its own: its -500 can only come from 300 - 800 below it.
    void SetUp() override {
        EngineTest::SetUp();
        account("5602", "管理费用", 1, false, 0);
        account("560201", "办公费", 2, false, 0);
        account("56020101", "文具", 3, true, 0);
        account("560202", "差旅费", 2, true, 0);
        account("5603", "财务费用", 1, true, 0);
        account("1531", "长期应收款", 1, false, 0);
        account("153101", "甲项目", 2, true, 0);
        account("153102", "乙项目", 2, true, 0);
        opening({.kjdm = "153101", .ncJE = 300, .JE = 300});
        opening({.kjdm = "153102", .ncJE = -800, .JE = -800});
    }

    struct Result {
        bool ok = false;
        int count = 0;
        std::string error;
        std::vector<std::string> values;
    };
    enum class Kind { Accounts, Subjects, Subjects2 };
    // Fills the list with "unset" before the call, so a slot the engine cleared to "" can be told
    // from one it left alone. The list's size is also an input, as it bounds the rows; 3001 leaves
    // one slot beyond the 3000 rows that are the largest count expected here.
    Result run(Kind kind, const std::string& formula, size_t slots = 3001) {
        Result r;
        r.values.assign(slots, "unset");
        switch (kind) {
            case Kind::Accounts:
                r.ok = engine_.EvalKjSequence(formula, r.values, r.count, r.error);
                break;
            case Kind::Subjects:
                r.ok = engine_.EvalFzSequence(formula, r.values, r.count, r.error);
                break;
            case Kind::Subjects2:
                r.ok = engine_.EvalFzSequence2(formula, r.values, r.count, r.error);
                break;
        }
        return r;
    }
    // The first values of a result (up to its count).
    static std::vector<std::string> listed(const Result& r) {
        // The smaller of count and list size is taken, so a count larger than the list cannot
        // carry the end iterator past it.
        return {r.values.begin(),
                r.values.begin() + std::min<long>(r.count, long(r.values.size()))};
    }
    using Values = std::vector<std::string>;

    // An auxiliary subject with its initials.
    int64_t subjectPy(int bh, const std::string& mc, const std::string& py) {
        // The returned id is what line() and opening() take as fzdm1 to tie a row to this subject.
        d_.exec("insert into fzkmGL (bh, mc, py) values (?, ?, ?)", {bh, mc, py});
        return d_.lastInsertId();
    }
    // Count account holders under 1122, each with an opening row of 2024.
    void manyHolders(int count) {
        db::Transaction t(d_);
        for (int i = 0; i < count; ++i) {
            // Counting from 10000 keeps the initials equally long (h10000 to h13099 for 3100
            // holders), so their text order is also their numeric order.
            d_.exec("insert into fzkmGL (bh, mc, py) values (1, ?, ?)",
                    {"户" + std::to_string(i), "h" + std::to_string(10000 + i)});
            // lastInsertId() is read while the arguments are built, before opening() inserts a row
            // of its own and changes it.
            opening({.kjdm = "1122", .fzdm1 = d_.lastInsertId(), .kjsx = 1, .ncJE = 1, .JE = 1});
        }
        t.commit();
    }
};

}  // namespace

TEST_F(SequenceTest, AccountSequencesListTheFilteredChartWithIndentedNames) {
    prepare();
    // Names are indented by two spaces for each level below the first: two for level 2, four for
    // level 3.
    Result r = run(Kind::Accounts, "会计科目名称序列(过滤科目=5602,取数级别=2)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(listed(r), (Values{"  办公费", "  差旅费"}));  // not 5602, not level 3
    EXPECT_EQ(r.values[2], "");                              // cleared beyond the rows

    r = run(Kind::Accounts, "会计科目名称序列(过滤科目=5602)");
    EXPECT_EQ(listed(r), (Values{"  办公费", "    文具", "  差旅费"}));
    // The filter is a prefix that need not be an account itself. When it is one, as 5602 above,
    // that account is left out and only the longer codes below it are listed.
    r = run(Kind::Accounts, "会计科目代码序列(过滤科目=56)");
    EXPECT_EQ(listed(r), (Values{"5602", "560201", "56020101", "560202", "5603"}));
    r = run(Kind::Accounts, "会计科目方向序列(过滤科目=15,取数级别=1)");
    EXPECT_EQ(listed(r), (Values{"借方"}));
    // 科目代码= reads as 过滤科目= when there is none.
    r = run(Kind::Accounts, "会计科目代码序列(科目代码=5602,取数级别=2)");
    EXPECT_EQ(listed(r), (Values{"560201", "560202"}));
    r = run(Kind::Accounts, "会计科目名称序列()");
    // Eight of the 24 come from SetUp above and the rest from the base fixture, so an account
    // added to either changes this number.
    EXPECT_EQ(r.count, 24);  // the whole chart
    // A filter that matches nothing is a success with no rows, unlike the empty value list below,
    // which is an error.
    r = run(Kind::Accounts, "会计科目名称序列(过滤科目=9999)");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.count, 0);
    // The value list bounds the rows.
    r = run(Kind::Accounts, "会计科目代码序列()", 3);
    EXPECT_EQ(r.count, 3);
    r = run(Kind::Accounts, "会计科目代码序列()", 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "（传入错误！）");
}

TEST_F(SequenceTest, AccountAmountsJudgeTheAccountsTotalAndReadEachPeriod) {
    prepare();
    // Item 6 is the balance; 106 keeps it only when positive, 206 only when negative, and 306
    // gives a negative one with its sign turned. The sign is judged on the account's total: 1531
    // is 300 - 800 = -500, so 106 gives 0 and not the 300 of its sub-account. The rest of the
    // formula applies to each row: cw(1001,1) is 9000, hence -500 + 9000 = 8500.
    struct Case {
        const char* formula;
        Values values;  // 1531, 153101, 153102
    } cases[] = {
        {"会计科目金额序列(过滤科目=15,取数代号=6)", {"-500", "300", "-800"}},
        {"会计科目金额序列(过滤科目=15,取数代号=106)", {"0", "300", "0"}},
        {"会计科目金额序列(过滤科目=15,取数代号=206)", {"-500", "0", "-800"}},
        {"会计科目金额序列(过滤科目=15,取数代号=306)", {"500", "0", "800"}},
        {"会计科目金额序列(过滤科目=15)*2", {"-1000", "600", "-1600"}},
        {"会计科目金额序列(过滤科目=15,取数代号=1)+cw(1001,1)", {"8500", "9300", "8200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Result r = run(Kind::Accounts, c.formula);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(listed(r), c.values);
    }
    // The bank's debits (100201, 100202, 10020201): March, last November, months after May;
    // one formula that needs two periods reads both.
    struct Months {
        const char* formula;
        Values values;
    } months[] = {
        {"会计科目金额序列(过滤科目=1002,取数代号=2,取数月份=3)", {"300", "0", "0"}},
        {"会计科目金额序列(过滤科目=1002,取数代号=2,取数月份=-6)", {"1100", "0", "0"}},
        {"会计科目金额序列(过滤科目=1002,取数代号=2,取数月份=7)", {"0", "0", "0"}},
        {"会计科目金额序列(过滤科目=1002,取数代号=2,取数月份=3)+"
         "会计科目金额序列(过滤科目=1002,取数代号=2,取数月份=-6)",
         {"1400", "0", "0"}},
    };
    // A month below 1 counts back into last year: 5 - 6 = -1, where 0 is December and -1 November.
    // The combined formula must keep its two periods apart to reach 300 + 1100 = 1400.
    for (const Months& c : months) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(listed(run(Kind::Accounts, c.formula)), c.values);
    }
    // An item outside the table fails the rows with data only.
    EXPECT_EQ(listed(run(Kind::Accounts, "会计科目金额序列(过滤科目=1002,取数代号=31)")),
              (Values{"函数计算出错！", "0", "0"}));
}

// A factor the first fold computes below 0.0001 goes into the row template as a number: each
// row is its figure times the factor (6930, 0 and 0 for the banks below 1002; 500, -200 and
// 300 for the holders of 1122), never the figure with "函数计算出错！" glued to it. An
// ordinary call that fails fails every row.
TEST_F(SequenceTest, FoldedFactorsLeaveEveryRowAFigure) {
    prepare();
    struct Case {
        Kind kind;
        const char* formula;
        Values values;
    } cases[] = {
        {Kind::Accounts,
         "会计科目金额序列(过滤科目=1002,取数代号=6)*(5/100000)",
         {"0.3465", "0", "0"}},
        {Kind::Accounts,
         "(1/20000)*会计科目金额序列(过滤科目=1002,取数代号=6)",
         {"0.3465", "0", "0"}},
        // 6930 * 10^-12, written as the value it is shown as.
        {Kind::Accounts,
         "会计科目金额序列(过滤科目=1002,取数代号=6)*(1/1000000000000)",
         {"6.93E-9", "0", "0"}},
        {Kind::Accounts,
         "会计科目金额序列(过滤科目=1002,取数代号=6)*cw(1002,6)/(10000*10)",
         {"480.249", "0", "0"}},  // 6930 * 6930 / 100000
        {Kind::Subjects, "辅助科目金额序列(1122,6)*(5/100000)", {"0.025", "-0.01", "0.015"}},
        {Kind::Subjects2,
         "辅助科目金额序列2(过滤科目=1122,取数科目=1122)*(1/20000)",
         {"0.025", "-0.01", "0.015"}},
        {Kind::Accounts,
         "会计科目金额序列(过滤科目=1002,取数代号=6)*abc(1)",
         {"函数计算出错！", "函数计算出错！", "函数计算出错！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Result r = run(c.kind, c.formula);
        // This holds for abc(1) too: a failing call inside the formula shows in the row values,
        // while the evaluation itself still succeeds.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(listed(r), c.values);
    }
}

TEST_F(SequenceTest, AuxiliarySequencesKeepTheirMaximumAndCategory) {
    // 3100 holders exceed the limit of 3000 rows, and the list of 3001 slots is longer than that
    // limit, so a count of 3000 shows the engine's own cap and not the size of the list.
    manyHolders(3100);
    prepare();
    struct Case {
        const char* formula;
        int count;
    } cases[] = {
        {"辅助科目名称序列(户头,50)", 50},     {"辅助科目名称序列(户头,5000)", 3000},
        {"辅助科目名称序列(户头,0)", 3000},    {"辅助科目名称序列(户头)", 3000},
        {"辅助科目名称序列(户头,)", 2000},      // an empty maximum keeps the starting 2000
        {"辅助科目名称序列(客户)", 1},          // no category: one empty value
        {"辅助科目名称序列(户头,10,9999)", 1},  // no subject under 9999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Result r = run(Kind::Subjects, c.formula);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.count, c.count);
    }
    EXPECT_EQ(run(Kind::Subjects, "辅助科目名称序列(客户)").values[0], "");
    // The name sequences work with the category alone, but an amount also needs its item, as in
    // (1122,6).
    const Result tooFew = run(Kind::Subjects, "辅助科目金额序列(1122)");
    EXPECT_FALSE(tooFew.ok);
    EXPECT_EQ(tooFew.error, "参数太少");
}

TEST_F(SequenceTest, AuxiliaryNamesAndFiguresLineUpRowByRow) {
    prepare();
    // 甲公司, 乙公司, 甲分公司 (no initials: by id) under 1122; 商品A under 1405.
    EXPECT_EQ(listed(run(Kind::Subjects, "辅助科目名称序列(户头)")),
              (Values{"甲公司", "乙公司", "甲分公司"}));
    // The figures must come in the order of the names above, as the two columns are read side by
    // side: 乙公司 is the second name and -200 the second figure. Item 306 turns that into 200 and
    // leaves 0 for the two positive balances.
    struct Case {
        const char* formula;
        Values values;
    } cases[] = {
        {"辅助科目金额序列(1122,6)", {"500", "-200", "300"}},
        {"辅助科目金额序列(1122,106)", {"500", "0", "300"}},
        {"辅助科目金额序列(1122,306)", {"0", "200", "0"}},
        {"辅助科目金额横向序列(1122,6)*2", {"1000", "-400", "600"}},
        {"辅助科目金额序列(1122,31)", {"函数计算出错！", "函数计算出错！", "函数计算出错！"}},
        {"辅助科目数量序列(1405,6)", {"140"}},
        {"辅助科目单价序列(1405,2)", {"25"}},  // May: 1000 for 40
        {"辅助科目计量单位序列(实物)", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Result r = run(Kind::Subjects, c.formula);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(listed(r), c.values);
    }
}

TEST_F(SequenceTest, SequenceTwoListsEveryCategoryOfItsAccountsAndYears) {
    account("1121", "应收票据", 1, true, 0, 1);
    account("1231", "其他应收", 1, true, 0, 7);
    // 甲单位 and 丙户 share the initials "a", so only the category, 7 against 1, decides which comes
    // first.
    const int64_t a = subjectPy(7, "甲单位", "a");
    const int64_t b = subjectPy(1, "乙户", "b");
    const int64_t c = subjectPy(1, "丙户", "a");
    // 旧户 is used in 2022 only and 他户 this year but only under 1122. Neither may appear in the
    // lists filtered on 1121 and 1231.
    const int64_t old = subjectPy(1, "旧户", "c");
    const int64_t other = subjectPy(1, "他户", "d");
    line({.year = 2024, .month = 1, .pzh = 9, .kjdm = "1121", .fzdm1 = b, .jfJE = 10, .kjsx = 1});
    opening({.kjdm = "1231", .fzdm1 = a, .kjsx = 7, .ncJE = 5, .JE = 5});  // only a balance row
    line({.year = 2023, .month = 12, .pzh = 9, .kjdm = "1121", .fzdm1 = c, .jfJE = 700, .kjsx = 1});
    // The same subject under an account outside the filter: it adds 50 to the figure only when no
    // account to read is named.
    line({.year = 2023, .month = 12, .pzh = 9, .kjdm = "1122", .fzdm1 = c, .jfJE = 50, .kjsx = 1});
    line({.year = 2022, .month = 3, .pzh = 9, .kjdm = "1121", .fzdm1 = old, .jfJE = 1, .kjsx = 1});
    line(
        {.year = 2024, .month = 1, .pzh = 9, .kjdm = "1122", .fzdm1 = other, .jfJE = 1, .kjsx = 1});
    // With January as the report month, month -1 is 1 - 1 = 0, last December.
    prepare(1);

    // By category, then initials: 丙户 (1, a), 乙户 (1, b), 甲单位 (7, a).
    EXPECT_EQ(listed(run(Kind::Subjects2, "辅助科目名称序列2(过滤科目=1121或1231)")),
              (Values{"丙户", "乙户", "甲单位"}));
    // One year leaves only the report year, so 丙户, used under 1121 in 2023 alone, drops out.
    EXPECT_EQ(listed(run(Kind::Subjects2, "辅助科目名称序列2(过滤科目=1121或1231,过滤年份=1)")),
              (Values{"乙户", "甲单位"}));
    EXPECT_EQ(run(Kind::Subjects2, "辅助科目名称序列2(过滤年份=0)").count, 1);
    EXPECT_EQ(run(Kind::Subjects2, "辅助科目名称序列2(过滤行数=1)").count, 1);

    // Last December's debit, under 1121 only, or under every account.
    struct Case {
        // 过滤科目 picks the rows and 取数科目 the accounts summed for them. 丙户 has 700 under 1121 and 50
        // under 1122, so naming 1121 gives 700 and naming none gives 750.
        const char* formula;
        Values values;  // 丙户, 乙户, 甲单位
    } cases[] = {
        {"辅助科目金额序列2(过滤科目=1121或1231,取数科目=1121,取数代号=2,取数月份=-1)",
         {"700", "0", "0"}},
        {"辅助科目金额序列2(过滤科目=1121或1231,取数代号=2,取数月份=-1)", {"750", "0", "0"}},
        {"辅助科目金额序列2(过滤科目=1121或1231,取数科目代码=1231,取数代号=6)", {"0", "0", "5"}},
        {"辅助科目金额序列2(过滤科目=1121或1231,取数代号=2,取数月份=7)", {"0", "0", "0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.formula);
        const Result r = run(Kind::Subjects2, k.formula);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(listed(r), k.values);
    }
}

TEST_F(SequenceTest, CodesFromFormulasAreValuesNotSql) {
    account("1121", "应收票据", 1, true, 0, 1);
    line(
        {.year = 2024, .month = 1, .pzh = 9, .kjdm = "1121", .fzdm1 = jia_, .jfJE = 10, .kjsx = 1});
    prepare();
    EXPECT_EQ(ReadSubjectsInUse("cw001.mdb", 2024, 2, {"1122"}).size(), 3u);
    // Put into the SQL text, these codes would close the quoted literal and make the condition
    // true for every line. Compared as values they equal no account code, so nothing is found.
    EXPECT_TRUE(ReadSubjectsInUse("cw001.mdb", 2024, 2, {"1122') or (1=1"}).empty());
    EXPECT_TRUE(ReadSubjectsInUse("cw001.mdb", 2024, 2, {"1122' OR '1'='1"}).empty());
    const Result r = run(Kind::Subjects2, "辅助科目名称序列2(过滤科目=1122'or'1'='1)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(listed(r), (Values{""}));
    // An SQL error could also leave the list empty, so the test also requires that no message was
    // shown.
    EXPECT_TRUE(sink_.shown.empty()) << sink_.lastText();
}

TEST_F(SequenceTest, FailuresOfTheFormulaItself) {
    prepare();
    struct Case {
        const char* formula;
        // Null where the message goes on after a fixed beginning; only that beginning is then
        // compared.
        const char* error;
    } cases[] = {
        {"会计科目名称序列(", "括号不匹配"},
        {"辅助科目名称序列(户头)*/2", nullptr},  // a forbidden pair
        {"会计科目名称序列(取数级别=1)+(1e300*1e300)", "（四则运算出现错误）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Result r = run(Kind::Accounts, c.formula);
        EXPECT_FALSE(r.ok);
        if (c.error)
            EXPECT_EQ(r.error, c.error);
        else
            EXPECT_EQ(r.error.rfind("非法字串：", 0), 0u) << r.error;
        // A failed formula still clears the list: the first slot is "" and no longer "unset".
        EXPECT_EQ(r.values[0], "");
    }
}
