// The rule templates' files and what a system's rules must keep against its chart.
#include <gtest/gtest.h>

#include <functional>

#include "core/TemplateData.h"
#include "testsupport/TempDir.h"

namespace {

using tpl::TemplateAccount;
using tpl::TemplateRule;
using tpl::TemplateRuleLine;
using tpl::TemplateRuleSet;
using tpl::TemplateTaxEntry;

const char* const kRulesHead =
    "zdbh\txh\tbh\tLB\tzy0\tfjs\tiWhere\tiWhen\tbeginY\tbeginM\tendY\tendM\tkm_sp\tkm_sr\tkm_"
    "cb\tkm_dj\t"
    "toKjdm\ttoKjfx\ttoUseYe\tbz\n";
// Here bh stands before xh, the other way round from kRulesHead, so a row copied from one kind of
// file to the other would swap the two numbers.
const char* const kEntriesHead =
    "zdbh\tbh\txh\tzy1\tcondi_if\tcondi_kjdmStr\tcondi_fetchMode\tcondi_calcMode\tcondi_p1\tcondi_"
    "p2\t"
    "num_kjdmStr\tnum_fetchMode\tnum_neg_is_0\tnum_calcMode\tnum_p1\tnum_p2\tnum_r1\tnum_r2\tnum_"
    "r3\t"
    "num_roundTo\tjf_Kjdm\tdf_Kjdm\n";

TEST(RuleTemplateFiles, RowsAreReadAndBadFieldsRefusedByLineAndColumn) {
    TempDir temp;
    // km_sp, km_sr and km_cb are empty in this row and the read must still succeed, whereas an
    // empty zy0 is refused further down.
    temp.write("r.tsv",
               std::string(kRulesHead) +
                   "51\t1\t1\t2\t期末自动结转收入\t0\t0\t0\t0\t0\t0\t0\t\t\t\t0\t3103\t1\t0\t0\n");
    std::vector<TemplateRule> rules;
    std::string error;
    ASSERT_TRUE(tpl::ReadRulesFile(temp.file("r.tsv"), rules, error)) << error;
    ASSERT_EQ(rules.size(), 1u);
    // toKjdm and bz come after the three empty fields, so the right values here also show that an
    // empty field keeps its place and does not shift the rest.
    EXPECT_EQ(rules[0].toKjdm, "3103");
    EXPECT_EQ(rules[0].bz, "0");

    temp.write("e.tsv",
               std::string(kEntriesHead) +
                   "51\t2\t1\t计提城建税\t0\t\t0\t0\t0\t0\t2221002,\t3\t1\t3\t7\t0\t100\t0\t0\t2\t"
                   "5403002\t2221014\n");
    std::vector<TemplateTaxEntry> entries;
    ASSERT_TRUE(tpl::ReadTaxEntriesFile(temp.file("e.tsv"), entries, error)) << error;
    EXPECT_DOUBLE_EQ(entries.at(0).num_p1, 7);

    // Each text spoils one field of an otherwise good row: an empty zy0, a bh of 40000, a zdbh of
    // 300.
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {std::string(kRulesHead) + "51\t1\t1\t2\t\t0\t0\t0\t0\t0\t0\t0\t\t\t\t0\t3103\t1\t0\t0\n",
         "column zy0: required"},
        {std::string(kRulesHead) +
             "51\t1\t40000\t2\t结转\t0\t0\t0\t0\t0\t0\t0\t\t\t\t0\t3103\t1\t0\t0\n",
         "column bh"},
        {std::string(kRulesHead) +
             "300\t1\t1\t2\t结转\t0\t0\t0\t0\t0\t0\t0\t\t\t\t0\t3103\t1\t0\t0\n",
         "column zdbh"},
    };
    for (const Case& c : cases) {
        temp.write("bad.tsv", c.text);
        // The error string is carried over from call to call, but each case expects another
        // column, so text left by an earlier refusal cannot satisfy the check.
        std::vector<TemplateRule> bad;
        EXPECT_FALSE(tpl::ReadRulesFile(temp.file("bad.tsv"), bad, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("bad.tsv line 2"), std::string::npos) << error;
    }
    // A reader that stopped at the first odd character would take 7% as 7; the whole field has to
    // be a number.
    temp.write("bad.tsv",
               std::string(kEntriesHead) +
                   "51\t2\t1\t计提\t0\t\t0\t0\t0\t0\t2221002,\t3\t1\t3\t7%\t0\t100\t0\t0\t2\t"
                   "5403002\t2221014\n");
    EXPECT_FALSE(tpl::ReadTaxEntriesFile(temp.file("bad.tsv"), entries, error));
    EXPECT_NE(error.find("column num_p1: \"7%\" is not a number"), std::string::npos) << error;
}

// A small chart: equity, income, expenses, a tax account.
std::vector<TemplateAccount> Chart() {
    // mj marks a leaf: the codes built with false, such as 2221, are the ones the check calls no
    // leaf. lb is the category, where 2 is equity, 3 income and 5 expenses.
    auto a = [](const char* dm, const char* mc, bool mj, int lb) {
        TemplateAccount t;
        t.dm = dm;
        t.mc = mc;
        t.mj = mj;
        t.lb = lb;
        return t;
    };
    // No line in GoodRules carries 5901, an expense leaf, yet that set must pass, so the check
    // does not demand a carry for it as it does for 5602001.
    return {a("2221", "应交税费", false, 1),     a("2221002", "未交增值税", true, 1),
            a("2221014", "应交城建税", true, 1), a("3103", "本年利润", true, 2),
            a("3104", "利润分配", false, 2),     a("3104005", "未分配利润", true, 2),
            a("1405", "库存商品", true, 0),      a("5001", "主营业务收入", true, 3),
            a("5602", "管理费用", false, 5),     a("5602001", "职工薪酬", true, 5),
            a("5403002", "城建税", true, 5),     a("5901", "以前年度损益调整", true, 5)};
}

// Builds a closing that must pass unchanged. The tax rule books 5403002 against 2221014, income
// and expenses then go into 3103, and at year end 3103 goes into 3104005. With the tax first by
// xh, its expense is already there when the third rule carries 5403002.
TemplateRuleSet GoodRules() {
    TemplateRuleSet s;
    // toKjfx is the side on which the target account is booked: 1 credits it, 0 debits it.
    auto rule = [&s](int xh, int bh, const char* lb, const char* zy0, int iWhen, const char* to,
                     int toKjfx) {
        TemplateRule r;
        r.zdbh = 51;
        r.xh = xh;
        r.bh = bh;
        r.LB = lb;
        r.zy0 = zy0;
        r.iWhen = iWhen;
        r.toKjdm = to;
        r.toKjfx = toKjfx;
        // Wrapping "2" in a string makes this compare text; two plain character pointers would
        // compare addresses.
        r.bz = lb == std::string("2") ? "0" : "";
        s.rules.push_back(r);
    };
    // The cases below reach these rules by position: rules[0] is the tax rule, rules[1] income,
    // rules[2] expenses, rules[3] the year-end rule. Inserting one in between would make them
    // change the wrong rule.
    rule(1, 1, "6", "税6_期末自动计提城建税", 0, "", 0);
    rule(2, 2, "2", "期末自动结转收入", 0, "3103", 1);
    rule(3, 3, "2", "期末自动结转费用", 0, "3103", 0);
    rule(4, 4, "2", "期末自动结转利润到利润分配", 2, "3104005", 1);
    // A line finds its rule by bh, not by xh: the case that moves the expenses rule to xh 5 leaves
    // these lines alone and they still belong to it.
    s.lines = {{51, 2, "5001"}, {51, 3, "5602001"}, {51, 3, "5403002"}, {51, 4, "3103"}};
    TemplateTaxEntry e;
    e.zdbh = 51;
    e.bh = 1;
    e.xh = 1;
    e.zy1 = "计提城建税";
    // Even a single code is closed by a comma; without it the check reports the form of the list.
    e.num_kjdmStr = "2221002,";
    e.jf_Kjdm = "5403002";
    e.df_Kjdm = "2221014";
    s.entries = {e};
    return s;
}

// Each case must raise exactly one fault, so a change that would also trip a neighbouring check
// has to adjust further fields to keep that check quiet.
TEST(RuleTemplateCheck, EachBrokenRuleIsNamed) {
    tpl::AccountingSystem system;
    system.zdbh = 51;
    const std::vector<TemplateAccount> chart = Chart();
    EXPECT_EQ(tpl::CheckRules(system, chart, GoodRules()), std::vector<std::string>{});

    struct Case {
        const char* name;
        std::function<void(TemplateRuleSet&)> change;
        const char* fault;  // part of the one fault expected
    } cases[] = {
        {"unknown code",
         [](TemplateRuleSet& s) {
             s.lines.push_back({51, 2, "5002"});
         },
         "account 5002 is not in the chart"},
        {"parent source",
         [](TemplateRuleSet& s) {
             s.lines.push_back({51, 3, "5602"});
         },
         "account 5602 is no leaf"},
        {"parent target", [](TemplateRuleSet& s) { s.rules[3].toKjdm = "3104"; },
         "account 3104 is no leaf"},
        {"debit account of a sub-entry", [](TemplateRuleSet& s) { s.entries[0].jf_Kjdm = "2221"; },
         "account 2221 is no leaf"},
        {"list without its comma", [](TemplateRuleSet& s) { s.entries[0].num_kjdmStr = "2221002"; },
         "is not \"code,\" form"},
        {"list of 30 codes",
         [](TemplateRuleSet& s) {
             // Thirty times a code that is in the chart, so the length alone is at fault.
             s.entries[0].num_kjdmStr.clear();
             for (int i = 0; i < 30; ++i) s.entries[0].num_kjdmStr += "2221,";
         },
         "longer than 29 codes"},
        {"parent in a list is fine, unknown is not",
         [](TemplateRuleSet& s) { s.entries[0].num_kjdmStr = "2221,9999,"; },
         "account 9999 is not in the chart"},
        {"repeated number",
         [](TemplateRuleSet& s) {
             // The copy keeps bh 4. Without a new summary it would be reported for that as well,
             // giving two faults.
             s.rules.push_back(s.rules[3]);
             s.rules.back().zy0 = "另一条";
         },
         "bh repeated"},
        {"repeated summary", [](TemplateRuleSet& s) { s.rules[3].zy0 = "期末自动结转费用"; },
         "summary repeated"},
        {"line without its rule",
         [](TemplateRuleSet& s) {
             s.lines.push_back({51, 9, "5001"});
         },
         "no carry-forward rule of that number"},
        {"sub-entry of a carry-forward",
         [](TemplateRuleSet& s) {
             // Rule 2 exists but is a carry-forward, so its number alone is not enough for a
             // sub-entry.
             s.entries.push_back(s.entries[0]);
             s.entries.back().bh = 2;
         },
         "no tax rule of that number"},
        {"sales-cost rule",
         [](TemplateRuleSet& s) {
             s.rules.push_back(s.rules[0]);
             s.rules.back().bh = 8;
             s.rules.back().LB = "1";
             s.rules.back().zy0 = "结转销售成本";
         },
         "only carry-forward and tax rules"},
        {"income debited to equity", [](TemplateRuleSet& s) { s.rules[1].toKjfx = 0; },
         "income must be credited"},
        {"expense credited to equity", [](TemplateRuleSet& s) { s.rules[2].toKjfx = 1; },
         "expenses must be debited"},
        {"expense left out", [](TemplateRuleSet& s) { s.lines.erase(s.lines.begin() + 1); },
         "5602001 职工薪酬: carried forward by no monthly rule"},
        {"income carried only at year end", [](TemplateRuleSet& s) { s.rules[1].iWhen = 2; },
         "carried forward by no monthly rule"},
        {"year-end rule before a feeder", [](TemplateRuleSet& s) { s.rules[2].xh = 5; },
         "which carries into its source 3103"},
        {"into another category after equity",
         [](TemplateRuleSet& s) {
             // The copy runs at xh 9, after the expenses rule has carried 5602001 into 3103, and
             // sends the same account to 1405 of category 0.
             s.rules.push_back(s.rules[1]);
             s.rules.back().bh = 9;
             s.rules.back().xh = 9;
             s.rules.back().zy0 = "结转到库存";
             s.rules.back().toKjdm = "1405";
             s.lines.push_back({51, 9, "5602001"});
         },
         "into another category after"},
    };
    for (const Case& c : cases) {
        TemplateRuleSet s = GoodRules();
        c.change(s);
        const std::vector<std::string> faults = tpl::CheckRules(system, chart, s);
        // A wrong count ends the whole test, since faults[0] below needs an element; the message
        // guards the empty list for the same reason.
        ASSERT_EQ(faults.size(), 1u) << c.name << ": " << (faults.empty() ? "" : faults[0]);
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.name << ": " << faults[0];
    }

    // Government accounting may carry into budget accounts after equity; a system without
    // rules need not carry anything.
    system.zdLX = 1;
    TemplateRuleSet s = GoodRules();
    // Takes the last case by position, so a case added to the table must go before it.
    cases[std::size(cases) - 1].change(s);
    EXPECT_EQ(tpl::CheckRules(system, chart, s), std::vector<std::string>{});
    EXPECT_EQ(tpl::CheckRules(system, chart, TemplateRuleSet{}), std::vector<std::string>{});
}

}  // namespace
