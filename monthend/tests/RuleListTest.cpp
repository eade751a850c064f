// What the rule list shows of each rule, the periods a rule applies to, and the list's
// own changes: delete and order.
#include <gtest/gtest.h>

#include "monthend/AutoPzRuleWriters.h"
#include "monthend/AutoPzRules.h"
#include "testsupport/AccountSetFixture.h"

namespace {

// Fills just the category, the timing and the four period columns; a test sets what else it needs.
AutoPzRuleRecord rule(const char* lb, int iWhen, RulePeriod p) {
    AutoPzRuleRecord r;
    r.LB = lb;
    r.iWhen = iWhen;
    r.beginY = p.beginY;
    r.beginM = p.beginM;
    r.endY = p.endY;
    r.endM = p.endM;
    return r;
}

TEST(RuleListTexts, ValidityTimingAndCategory) {
    // An end month of 0 is shown as December, and an end year of 9999 reads the same as no end.
    struct Case {
        RulePeriod p;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0}, "永久"},
        {{2024, 4, 0, 0}, "2024年4月→永久"},
        {{0, 0, 2025, 0}, "开始→2025年12月"},
        {{0, 0, 2025, 6}, "开始→2025年6月"},
        {{0, 0, 0, 6}, "永久"},  // an end year of 0 is for ever
        {{2024, 4, 9999, 12}, "2024年4月→永久"},
        {{2019, 4, 2023, 12}, "2019年4月→2023年12月"},
    };
    for (const Case& c : cases) EXPECT_EQ(RuleValidityText(rule("2", 0, c.p)), c.text);
    EXPECT_EQ(RuleTimingText(0), "每月末");
    EXPECT_EQ(RuleTimingText(1), "每季度末");
    EXPECT_EQ(RuleTimingText(2), "年末");
    EXPECT_EQ(RuleTimingText(3), "暂停");
    // A timing outside 0 to 3 gives an empty text, not an error.
    EXPECT_EQ(RuleTimingText(4), "");
    EXPECT_EQ(RuleCategoryText("1"), "商品销售成本结转类");
    // The first character of LB decides, so "6x" is still the tax category, while an unknown or
    // empty one shows nothing.
    EXPECT_EQ(RuleCategoryText("6x"), "计提税费类");
    EXPECT_EQ(RuleCategoryText("7"), "");
    EXPECT_EQ(RuleCategoryText(""), "");
}

TEST(RuleListTexts, ContentAndModeOfCarryForwardAndOffsetRules) {
    AutoPzRuleRecord r = rule("2", 0, {});
    r.toKjdm = "3131";
    r.toKjfx = 1;
    // The sign condition in bz (1 above zero, 2 below zero) is added to the two balance modes 0
    // and 2 only. For the turnover, mode 1, it is left out even when bz is "1".
    struct Case {
        int toUseYe;
        const char* bz;
        const char* content;
    } cases[] = {{0, "1", "余额(大于0时)"},
                 {0, "2", "余额(小于0时)"},
                 {0, "0", "余额"},
                 {1, "1", "发生额"},
                 {2, "2", "上月余额(小于0时)"},
                 {2, "", "上月余额"},
                 {3, "1", ""}};
    for (const Case& c : cases) {
        r.toUseYe = c.toUseYe;
        r.bz = c.bz;
        EXPECT_EQ(RuleContentText(r), c.content) << c.toUseYe << c.bz;
    }
    // toKjfx 1 is the credit side and 0 the debit side. The unknown toUseYe of 3 left by the last
    // case has no effect on this text.
    EXPECT_EQ(RuleModeText(r), "转到 3131 的贷方");
    r.toKjfx = 0;
    EXPECT_EQ(RuleModeText(r), "转到 3131 的借方");

    // An offset rule uses the same columns differently: km_sp and toKjdm are its two accounts, and
    // toKjfx is one of four transfer modes instead of a side.
    AutoPzRuleRecord o = rule("4", 0, {});
    o.km_sp = "1122";
    o.toKjdm = "2203";
    EXPECT_EQ(RuleContentText(o), "1122, 2203");
    // The index is the mode; the fifth entry stands for a value outside 0 to 3, which gives an
    // empty text.
    const char* modes[] = {"余额为负的一方转出", "余额小的的一方转出", "1122 的负数余额转到 2203",
                           "1122 的余额转到 2203", ""};
    for (int m = 0; m < 5; ++m) {
        o.toKjfx = m;
        EXPECT_EQ(RuleModeText(o), modes[m]);
    }
    EXPECT_EQ(RuleContentText(rule("6", 0, {})), "");
    EXPECT_EQ(RuleModeText(rule("6", 0, {})), "");
}

TEST(RulePeriods, ChoiceColumnsAndContainment) {
    // The editor hands over all four numbers whatever the choice, and the side that does not count
    // is stored as 0. UntilEnd turns 2024.1 to 2025.2 into 0.0 to 2025.2.
    EXPECT_EQ(PeriodOfChoice(ValidityChoice::Forever, 2024, 1, 2025, 2), (RulePeriod{}));
    EXPECT_EQ(PeriodOfChoice(ValidityChoice::UntilEnd, 2024, 1, 2025, 2),
              (RulePeriod{0, 0, 2025, 2}));
    EXPECT_EQ(PeriodOfChoice(ValidityChoice::FromBegin, 2024, 1, 2025, 2),
              (RulePeriod{2024, 1, 0, 0}));
    EXPECT_EQ(PeriodOfChoice(ValidityChoice::Between, 2024, 1, 2025, 2),
              (RulePeriod{2024, 1, 2025, 2}));
    // The choice itself is not part of the period and is worked out from which sides are 0, so
    // each choice must survive the way there and back.
    for (int c = 0; c < 4; ++c) {
        const auto choice = ValidityChoice(c);
        EXPECT_EQ(ChoiceOfPeriod(PeriodOfChoice(choice, 2024, 1, 2025, 2)), choice);
    }
    // An end month alone is enough for UntilEnd, though the list calls such a period 永久 and the
    // table below lets it contain 2099.12.
    EXPECT_EQ(ChoiceOfPeriod({0, 0, 0, 6}), ValidityChoice::UntilEnd);

    // Both ends belong to the period: 2024.4 is in when it is the begin, 2024.3 when it is the
    // end. An end month of 0 reaches to December, so 2025.12 is in and 2026.1 is not.
    struct Case {
        RulePeriod p;
        int y, m;
        bool in;
    } cases[] = {
        {{2024, 4, 0, 0}, 2024, 3, false},      {{2024, 4, 0, 0}, 2024, 4, true},
        {{0, 0, 2024, 3}, 2024, 3, true},       {{0, 0, 2024, 3}, 2024, 4, false},
        {{0, 0, 2025, 0}, 2025, 12, true},      {{0, 0, 2025, 0}, 2026, 1, false},
        {{0, 0, 0, 6}, 2099, 12, true},         {{0, 0, 0, 0}, 1, 1, true},
        {{2025, 1, 2024, 12}, 2024, 12, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodContains(c.p, c.y, c.m), c.in)
            << c.p.beginY << "." << c.p.beginM << "-" << c.p.endY << "." << c.p.endM << " at "
            << c.y << "." << c.m;

    // Entry 0 is a filler so that the month itself can be the index.
    const bool quarter[13] = {false, false, false, true,  false, false, true,
                              false, false, true,  false, false, true};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_TRUE(TimingFallsOn(0, m));
        EXPECT_EQ(TimingFallsOn(1, m), quarter[m]) << m;
        EXPECT_EQ(TimingFallsOn(2, m), m == 12);
        EXPECT_FALSE(TimingFallsOn(3, m));
        // An unknown timing counts as each month, whereas 3, paused, falls on none.
        EXPECT_TRUE(TimingFallsOn(7, m));
    }
}

class RuleList : public AccountSetTest {
protected:
    int add(const std::string& zy0, int iWhen, RulePeriod p) {
        // A rule taking 5001 to the credit of 3131 when the balance is above zero; the expected
        // cells further down show these same values.
        return AddCarryForwardRule(d_, {zy0, 0, iWhen, p}, {"3131", 1, 0, 1, {"5001"}});
    }
    std::vector<RuleListRow> list(int y, int m) {
        auto q = d_.query(kRuleListSql);
        return RuleListRows(*q, y, m);
    }
};

TEST_F(RuleList, RowsGreyCopiesFirstAndOrderSaved) {
    add("结转收入", 0, {2024, 4, 0, 0});
    add("结转费用", 0, {0, 0, 2024, 3});
    add("暂停的", 3, {});
    SaveRuleOrder(d_, {1, 2, 3});
    // Puts the third rule in the state of a fresh copy: order 0 and the prefixed summary.
    d_.exec("update pzAutoMcGL2 set xh=0, zy0='复制_结转' where bh=3");
    // For 2024.3 the first rule begins a month too late and the second is in its last month. The
    // third has no limits, so its grey can only come from the pause.
    const std::vector<RuleListRow> rows = list(2024, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells[2], "复制_结转") << "xh 0 comes first";
    // The first cell is xh and the eighth the rule number; the last tells whether the period
    // contains the month asked for.
    EXPECT_EQ(rows[1].cells,
              (std::array<std::string, 9>{"1", "通用结转类", "结转收入", "2024年4月→永久", "每月末",
                                          "余额(大于0时)", "转到 3131 的贷方", "1", "F"}));
    EXPECT_TRUE(RuleRowGrey(rows[1]));
    EXPECT_EQ(rows[2].cells[3], "开始→2024年3月");
    EXPECT_EQ(rows[2].cells[8], "T");
    EXPECT_FALSE(RuleRowGrey(rows[2]));
    EXPECT_TRUE(RuleRowGrey(rows[0])) << "paused";

    // The order of the grid becomes xh 1..n, even unchanged.
    SaveRuleOrder(d_, {3, 2, 1});
    const std::vector<RuleListRow> sorted = list(2024, 3);
    // The numbers come in the order handed over while xh runs from 1 again, so the former 0 of the
    // copy is gone.
    EXPECT_EQ(sorted[0].cells[7] + sorted[1].cells[7] + sorted[2].cells[7], "321");
    EXPECT_EQ(sorted[0].cells[0] + sorted[1].cells[0] + sorted[2].cells[0], "123");
}

TEST_F(RuleList, DeleteTakesLinesAndSubEntriesAndFreesTheNumber) {
    add("结转收入", 0, {});
    TaxEntry e;
    e.zy1 = "计提城建税";
    e.num_kjdmStr = "2221002,";
    e.jf_Kjdm = "5403002";
    e.df_Kjdm = "2221014";
    // A rule number of 0 asks for a new rule. It gets 2, one above the carry-forward rule, and its
    // sub-entry is stored along with it.
    const int tax = SaveTaxRule(d_, 0, {"期末自动计提税费", 0, 0, {}}, &e, 0, true, 0);
    EXPECT_EQ(tax, 2);
    DeleteRule(d_, tax);
    DeleteRule(d_, 1);
    EXPECT_EQ(d_.scalar("select count(*) from pzAutoMcGL2").asInteger(), 0);
    EXPECT_EQ(d_.scalar("select count(*) from pzAutoDyGL2").asInteger(), 0);
    EXPECT_EQ(d_.scalar("select count(*) from pzAutoMcGL2_1").asInteger(), 0);
    // Despite its name the function gives the highest number in use, 0 for an empty table; the
    // writers add one.
    EXPECT_EQ(NextRuleNumber(d_), 0);
    EXPECT_EQ(add("结转收入", 0, {}), 1) << "the highest number is free again";
}

TEST_F(RuleList, RecordReadFromTheQueryAndResetWhenPastTheEnd) {
    add("结转收入", 2, {2019, 4, 2023, 12});
    auto q = d_.query(kRuleListSql);
    q->First();
    const AutoPzRuleRecord r = ReadRuleRecord(*q);
    EXPECT_EQ(r.zy0, "结转收入");
    EXPECT_EQ(r.iWhen, 2);
    EXPECT_EQ(r.bz, "1");
    EXPECT_EQ(r.endY, 2023);
    // This overload takes the number from the open list query instead of asking the database.
    EXPECT_EQ(NextRuleNumber(*q), 1);
    // The query has one row, so this moves past the end. The record must then come back with its
    // defaults, bz "0" and an empty summary, not with values of the row just left.
    q->Next();
    const AutoPzRuleRecord none = ReadRuleRecord(*q);
    EXPECT_EQ(none.zy0, "");
    EXPECT_EQ(none.bz, "0");
}

}  // namespace
