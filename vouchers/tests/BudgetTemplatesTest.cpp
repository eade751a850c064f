// The shipped budget matching rules: the counts the templates are meant to ship, the
// invariants against the government chart, the rule window's own checks on every rule,
// and a generation run of every rule on a balanced voucher of its own financial lines; a
// new set of government accounting receives them, any other set none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "accountsets/AccountSetCreation.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateData.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/TemplateChart.h"
#include "testsupport/TemplateInstallation.h"
#include "vouchers/BudgetLines.h"
#include "vouchers/BudgetRules.h"

namespace {

// What the templates were first planned with; ours are printed beside them.
constexpr int kRules = 222, kDesignLines = 735, kDesignSourceless = 16;

// Keeps the loaded templates together with a shortcut to the one chart these tests check the rules
// against.
struct Loaded {
    tpl::TemplateData data;
    const std::vector<tpl::TemplateAccount>* chart = nullptr;
};

// Loads the templates once, on first use, and keeps them until the program ends, so pointers into
// the data stay usable across tests. Key 41 matches the zdbh of the government set in the last
// test.
const Loaded& loaded() {
    static Loaded l = [] {
        Loaded out;
        std::string error;
        EXPECT_TRUE(tpl::LoadTemplateData(TemplatesFolder(), out.data, error)) << error;
        out.chart = &out.data.accounts[41];
        return out;
    }();
    return l;
}

// Returns the rule's lines in template order as pointers into the shared data; callers do not own
// them. The result is empty for a rule without lines.
std::vector<const tpl::TemplateBudgetRuleLine*> linesOf(int bh) {
    std::vector<const tpl::TemplateBudgetRuleLine*> out;
    for (const auto& l : loaded().data.budgetLines)
        if (l.bh == bh) out.push_back(&l);
    return out;
}

// One budget account without an amount source is enough to make the whole rule sourceless. Lines
// with only a financial side are passed over, since they need no source.
bool sourceless(const std::vector<const tpl::TemplateBudgetRuleLine*>& lines) {
    for (const auto* l : lines)
        if (!l->kjdm2.empty() && l->je2Calc.empty()) return true;
    return false;
}

}  // namespace

TEST(ShippedBudgetRules, CountsAndInvariantsHold) {
    const auto& d = loaded().data;
    ASSERT_EQ(int(d.budgetRules.size()), kRules);
    int keyed = 0, sourcelessRules = 0, empty = 0;
    size_t most = 0;
    for (const auto& r : d.budgetRules) {
        EXPECT_EQ(r.zdbh, 0);
        EXPECT_EQ(r.addMode, 0);
        EXPECT_EQ(r.xh, r.bh);
        if (!r.zy_yes1.empty()) {
            ++keyed;
            EXPECT_EQ(r.zy_yes1, "差旅费");
        }
        const auto lines = linesOf(r.bh);
        // Exactly one rule is expected to have no lines; the next test skips it because there is
        // nothing to check or generate.
        if (lines.empty()) ++empty;
        most = std::max(most, lines.size());
        if (sourceless(lines)) ++sourcelessRules;
    }
    EXPECT_EQ(keyed, 1);
    EXPECT_EQ(empty, 1);
    EXPECT_LE(most, 16u);
    // The planned line counts are only printed for comparison, so a difference from them does not
    // fail the test.
    std::cout << "budget rule lines: " << d.budgetLines.size() << " (planned " << kDesignLines
              << "); rules with a sourceless budget side: " << sourcelessRules << " (planned "
              << kDesignSourceless << ")\n";
    // Each fault becomes a failure of its own, so one run lists every problem found in the
    // templates.
    const auto faults = tpl::CheckBudgetRules(*loaded().chart, d.budgetRules, d.budgetLines);
    for (const auto& f : faults) ADD_FAILURE() << f;
}

TEST(ShippedBudgetRules, EveryRulePassesTheWindowsChecksAndBalancesItsVoucher) {
    const auto& d = loaded().data;
    const auto& chart = *loaded().chart;
    std::map<std::string, const tpl::TemplateAccount*> byCode;
    for (const auto& a : chart) byCode[a.dm] = &a;
    // The groups and account properties are set once and serve all rules; rules and lines are
    // replaced on each pass of the loop.
    BudgetRunData run;
    run.groups = {{"100101", "100201", "1021", "", "", ""},
                  {"1211", "1212", "1214", "", "", ""},
                  {"2301", "2302", "2305", "", "", ""}};
    for (const auto& a : chart) run.accountSx[a.dm] = a.sx;
    RecordingSink rec;
    // Routes messages to the recorder while the test runs, so the text of a refused check can be
    // shown with the failure.
    ScopedMessageSink scope(rec);
    std::vector<BudgetRule> listed;
    // The checks get the complete list, so a summary shared by two shipped rules is caught.
    // Passing the rule's own number later keeps it from colliding with itself.
    for (const auto& r : d.budgetRules) listed.push_back({r.bh, r.xh, r.addMode, r.pause, r.zy0});

    for (const auto& r : d.budgetRules) {
        const auto lines = linesOf(r.bh);
        if (lines.empty()) continue;
        SCOPED_TRACE(r.zy0);
        const bool noSource = sourceless(lines);
        // The rule as the window loads it.
        PlainStringGrid grid(ysfl::Count, ysfl::FirstRow + ysfl::LineRows, 2, 1);
        ClearRuleLines(grid);
        int row = ysfl::FirstRow;
        for (const auto* l : lines) {
            grid.setCell(ysfl::Jd, row, l->jd);
            grid.setCell(ysfl::Account, row, l->kjdm);
            grid.setCell(ysfl::Kjdm, row, l->kjdm);
            // A direction without a budget account is blanked, so the row reads as a purely
            // financial line and not as a half-filled budget side.
            grid.setCell(ysfl::Jd2, row, l->kjdm2.empty() ? "" : l->jd2);
            grid.setCell(ysfl::Account2, row, l->kjdm2);
            grid.setCell(ysfl::Kjdm2, row, l->kjdm2);
            grid.setCell(ysfl::Source, row, l->je2Calc);
            ++row;
        }
        rec.shown.clear();
        // Sourceless rules get the basic check only, because the full one counts just the rows
        // that have an amount source.
        EXPECT_TRUE(ValidateBudgetRule(grid, r.zy0, r.bh, listed, !noSource)) << rec.lastText();

        // A balanced voucher of the rule's own financial lines: d debit and c credit lines,
        // each debit c × 100 and each credit d × 100.
        int debits = 0, credits = 0;
        for (const auto* l : lines) (l->jd == "借" ? debits : credits) += 1;
        // Each side's amount is built from the number of lines on the other side, so a missing
        // side would turn the voucher's amounts into zero.
        ASSERT_GT(debits, 0);
        ASSERT_GT(credits, 0);
        std::vector<BudgetSourceLine> voucher;
        // With two debit and three credit lines, each debit is 300 and each credit 200, which
        // makes 600 on both sides.
        for (const auto* l : lines) {
            BudgetSourceLine v;
            v.year = 2024;
            v.month = 3;
            v.pzh = 1;
            v.kjdm = l->kjdm;
            (l->jd == "借" ? v.jf : v.df) = 100.0 * (l->jd == "借" ? credits : debits);
            voucher.push_back(v);
        }
        // The run holds this rule alone, so a match cannot come from another rule with similar
        // accounts.
        run.rules = {{r.bh, 0, r.zy0, r.zy_yes1}};
        // A rule with a keyword needs it in the voucher summary, so the keyword is appended to
        // other text here; the remaining rules get a neutral summary.
        for (auto& v : voucher) v.zy = r.zy_yes1.empty() ? "摘要" : "出差" + r.zy_yes1;
        run.lines.clear();
        for (const auto* l : lines) {
            BudgetRunRuleLine rl{l->bh, l->xh, l->jd, l->kjdm, l->jd2, l->kjdm2, l->je2Calc, 0, {}};
            // The match codes are worked out from the account and the equivalent groups and must
            // be filled in before matching.
            rl.matchCodes = BudgetMatchCodes(l->kjdm, run.groups);
            run.lines[r.bh].push_back(rl);
        }
        std::vector<NewBudgetLine> out;
        ASSERT_EQ(MatchBudgetRule(run, voucher, out), r.bh);
        ASSERT_GE(out.size(), 2u);
        double jf = 0, df = 0;
        for (const auto& n : out) {
            jf += n.jf;
            df += n.df;
            // In a sourceless rule every generated line is expected to be zero, including those
            // whose own source is filled. Together with the one-sided check below, a zero sum
            // means both amounts are zero.
            if (noSource) {
                EXPECT_EQ(n.jf + n.df, 0) << n.kjdm;
            } else {
                EXPECT_GT(n.jf + n.df, 0) << n.kjdm;
            }
            EXPECT_TRUE(n.jf == 0 || n.df == 0) << n.kjdm;
        }
        EXPECT_DOUBLE_EQ(jf, df);
    }
}

using BudgetTemplateInstallation = TemplateInstallationTest;

TEST_F(BudgetTemplateInstallation, AGovernmentSetReceivesTheRulesAndOtherSetsNone) {
    struct Case {
        int zdbh, zdLX;
        const char* kjgs;
        // The government case expects the line count of the loaded templates, not the planned
        // figure, so it checks that creation copies everything that was loaded.
        int64_t rules, lines;
    } cases[] = {{41, 1, "42222222", kRules, int64_t(loaded().data.budgetLines.size())},
                 {51, 0, "433333", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zdbh);
        NewAccountSet n;
        n.name = "测试" + std::to_string(c.zdbh);
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.unitName = "某某单位";
        n.kjgs = c.kjgs;
        n.zdbh = c.zdbh;
        n.zdLX = c.zdLX;
        n.systemEntry = std::to_string(c.zdbh);
        const int64_t id = CreateAccountSet(n);
        ASSERT_GT(id, 0) << rec.lastText();
        // Opens the database of the new set, whose file name is built from the id that creation
        // returned; the assertion above keeps a failed creation from getting this far.
        const db::Database set(SysDataDir + "cw" + std::to_string(id) + ".mdb");
        EXPECT_EQ(set.scalar("select count(*) from pz2pzMcGL").asInteger(), c.rules);
        EXPECT_EQ(set.scalar("select count(*) from pz2pzDyGL").asInteger(), c.lines);
        // The single keyword must arrive with its rule, which shows that zy_yes1 is copied too and
        // not just the right number of rows.
        if (c.rules) {
            EXPECT_EQ(
                set.scalar("select count(*) from pz2pzMcGL where zy_yes1 = '差旅费'").asInteger(),
                1);
        }
    }
}
