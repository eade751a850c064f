// The shipped rule templates: every system's rules keep their chart's invariants and pass
// the rule editor's own checks, as many per category as the systems are meant to ship;
// a new account set receives its system's carry-forward rules, and the tax rules come
// with the rule copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "accountsets/AccountSetCreation.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/TemplateData.h"
#include "core/TemplateLoad.h"
#include "core/schema/Schema.h"
#include "monthend/AutoPzRuleChecks.h"
#include "monthend/AutoPzRuleCopy.h"
#include "monthend/AutoPzRuleWriters.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"
#include "testsupport/TemplateChart.h"
#include "testsupport/TemplateInstallation.h"

namespace {

// Rules per system as shipped: carry-forward and tax rules; beside them the lines and tax
// sub-entries the systems were first planned with, printed next to ours for comparison.
struct Shipped {
    // The template test finds a row by zdbh and asserts carryForward and tax; the two design
    // counts are only printed and cannot fail it.
    int zdbh, carryForward, tax, designLines, designEntries;
};
// The first row reads: system 51 ships 5 carry-forward and 8 tax rules. Row order is free because
// rows are looked up by zdbh, but the number of rows must equal the number of systems loaded, so a
// new system needs a row here.
const Shipped kShipped[] = {
    {51, 5, 8, 95, 33}, {1, 5, 8, 62, 33},  {55, 3, 0, 42, 0}, {41, 47, 0, 202, 0},
    {6, 5, 0, 28, 0},   {7, 3, 0, 10, 0},   {31, 4, 0, 20, 0}, {9, 2, 0, 49, 0},
    {10, 3, 0, 58, 0},  {14, 3, 0, 49, 0},  {18, 3, 0, 59, 0}, {12, 4, 0, 100, 0},
    {16, 4, 0, 69, 0},  {19, 4, 0, 48, 0},  {27, 2, 0, 34, 0}, {24, 30, 0, 101, 0},
    {25, 17, 0, 43, 0}, {28, 17, 0, 41, 0}, {20, 0, 0, 0, 0},  {22, 0, 0, 0, 0},
};

// Default stream formatting keeps six significant digits and drops trailing zeros: 0.03 gives
// "0.03" and 5.0 gives "5", but 1234567 would give "1.23457e+06".
std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The editor's checks, run on each rule as the editor would run them on its controls.
std::vector<std::string> EditorFaults(const tpl::TemplateRuleSet& set,
                                      const std::vector<tpl::TemplateAccount>& chart) {
    // The map points into chart, so the chart must outlive it.
    std::map<std::string, const tpl::TemplateAccount*> byCode;
    for (const auto& a : chart) byCode[a.dm] = &a;
    std::vector<std::string> faults;
    for (const tpl::TemplateRule& r : set.rules) {
        const std::string who = "rule " + std::to_string(r.bh) + " " + r.zy0 + ": ";
        // Rules are told apart by bh, not by summary, so a second rule with the same summary still
        // reaches the header check as one of the others.
        std::vector<std::string> others;
        for (const auto& o : set.rules)
            if (o.bh != r.bh) others.push_back(o.zy0);
        // The input wants a period choice as well as the four bounds, so ChoiceOfPeriod derives
        // the choice from the bounds, which themselves go in as text.
        const RulePeriod period{r.beginY, r.beginM, r.endY, r.endM};
        RuleHeaderInput header{r.zy0,
                               int(ChoiceOfPeriod(period)),
                               std::to_string(r.beginY),
                               std::to_string(r.beginM),
                               std::to_string(r.endY),
                               std::to_string(r.endM)};
        RuleCheck c = ValidateRuleHeader(header, others);
        if (!c.ok) faults.push_back(who + c.message);
        if (r.LB == "2") {
            auto target = byCode.find(r.toKjdm);
            CarryForwardInput in;
            in.side = r.toKjfx;
            // The end() test has to come first, since target may be dereferenced only when the
            // code was found. The two lines after it use targetChosen as the same guard.
            in.targetChosen = target != byCode.end() && target->second->mj;
            in.targetText = AccountText(r.toKjdm, in.targetChosen ? target->second->mc : "", 20);
            in.targetAttribute = in.targetChosen ? target->second->sx : 0;
            in.amountChoice = r.toUseYe;
            for (const auto& l : set.lines)
                if (l.bh == r.bh) {
                    // A line whose account is not in the chart adds no source, so the check sees
                    // only the sources the chart knows.
                    auto s = byCode.find(l.fromKjdm);
                    if (s != byCode.end()) in.sources.push_back({s->second->lb, s->second->sx});
                }
            c = ValidateCarryForwardRule(in);
            if (!c.ok) faults.push_back(who + c.message);
        }
        // This loop stands outside the LB test: sub-entries are checked whatever category their
        // rule has.
        for (const auto& e : set.entries) {
            if (e.bh != r.bh) continue;
            TaxEntryInput in;
            in.editing = true;
            in.summary = e.zy1;
            // count() must come before the brackets: on an unknown code operator[] would insert a
            // null pointer and the -> would follow it.
            in.debitChosen = byCode.count(e.jf_Kjdm) && byCode[e.jf_Kjdm]->mj;
            in.creditChosen = byCode.count(e.df_Kjdm) && byCode[e.df_Kjdm]->mj;
            // Only -3 to 2 may reach ItemOfRoundTo; anything else, such as 3, becomes -1, which
            // stands for no item chosen.
            in.rounding =
                e.num_roundTo >= -3 && e.num_roundTo <= 2 ? ItemOfRoundTo(e.num_roundTo) : -1;
            in.condition = e.condi_if;
            // The stored mode doubles as the item index while it is in range: 20 stays 20, 21
            // becomes -1. The upper bound differs by field: 20 for both fetch modes, 12 for
            // num_calcMode and 5 for condi_calcMode.
            in.numFetch = e.num_fetchMode >= 0 && e.num_fetchMode <= 20 ? e.num_fetchMode : -1;
            in.numCalc = e.num_calcMode >= 0 && e.num_calcMode <= 12 ? e.num_calcMode : -1;
            in.numCodes = SplitAccountList(e.num_kjdmStr);
            in.condiFetch =
                e.condi_fetchMode >= 0 && e.condi_fetchMode <= 20 ? e.condi_fetchMode : -1;
            in.condiCalc = e.condi_calcMode >= 0 && e.condi_calcMode <= 5 ? e.condi_calcMode : -1;
            in.condiCodes = SplitAccountList(e.condi_kjdmStr);
            // The ten texts go by position. Counted from 0, num_p1, num_p2 and num_r1 fill places
            // 2 to 4 and again 5 to 7, so reordering them would feed the check the wrong values.
            in.params = {fmt(e.condi_p1), fmt(e.condi_p2), fmt(e.num_p1), fmt(e.num_p2),
                         fmt(e.num_r1),   fmt(e.num_p1),   fmt(e.num_p2), fmt(e.num_r1),
                         fmt(e.num_r2),   fmt(e.num_r3)};
            c = ValidateTaxEntry(in);
            if (!c.ok) faults.push_back(who + e.zy1 + ": " + c.message);
        }
    }
    return faults;
}

TEST(ShippedRuleTemplates, EverySystemPassesTheLoaderAndEditorChecks) {
    tpl::TemplateData data;
    std::string error;
    ASSERT_TRUE(tpl::LoadTemplateData(TemplatesFolder(), data, error)) << error;
    // Equal counts here and the lookup by zdbh below together catch a system missing on either
    // side, provided no zdbh occurs twice.
    ASSERT_EQ(data.systems.size(), std::size(kShipped));
    for (const tpl::AccountingSystem& system : data.systems) {
        SCOPED_TRACE("system " + std::to_string(system.zdbh));
        const Shipped* expected = nullptr;
        for (const Shipped& s : kShipped)
            if (s.zdbh == system.zdbh) expected = &s;
        ASSERT_NE(expected, nullptr);
        const tpl::TemplateRuleSet& set = data.rules[system.zdbh];
        const auto& chart = data.accounts.at(system.zdbh);
        // ADD_FAILURE does not stop the test, so one run reports the faults of all the systems;
        // the ASSERT lines do end it.
        for (const std::string& f : tpl::CheckRules(system, chart, set)) ADD_FAILURE() << f;
        for (const std::string& f : EditorFaults(set, chart)) ADD_FAILURE() << f;

        // Each comparison adds 1 when it holds. A rule with another LB enters neither count and
        // shows only in the printed total.
        int carryForward = 0, tax = 0;
        for (const auto& r : set.rules) {
            carryForward += r.LB == "2";
            tax += r.LB == "6";
        }
        EXPECT_EQ(carryForward, expected->carryForward);
        EXPECT_EQ(tax, expected->tax);
        std::cout << "system " << system.zdbh << ": rules " << set.rules.size() << " ("
                  << carryForward << " carry-forward, " << tax << " tax), lines "
                  << set.lines.size() << " (design " << expected->designLines << "), sub-entries "
                  << set.entries.size() << " (design " << expected->designEntries << ")\n";
    }
}

class TemplateInstallation : public TemplateInstallationTest {
protected:
    // Creates a set for the given system, beginning in January 2024, and returns its id, which the
    // test requires to be above 0. The number goes into both the name and the start of
    // systemEntry; the words after it are the same for any zdbh.
    int64_t create(int zdbh) {
        NewAccountSet n;
        n.name = "测试" + std::to_string(zdbh);
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.unitName = "某某有限公司";
        n.kjgs = "433333";
        n.zdbh = zdbh;
        n.systemEntry = std::to_string(zdbh) + "    小企业会计准则(小规模、一般)";
        return CreateAccountSet(n);
    }
};

// Works in two stages on system 51: the new set must hold just the 5 carry-forward rules, then
// copying the 8 tax rules from the template database must add them and their sub-entries. The zero
// counts before the copy prove that the later 8 and 17 come from it.
TEST_F(TemplateInstallation, ANewSetTakesTheCarryForwardRulesAndTheCopyTheTaxRules) {
    const int64_t id = create(51);
    ASSERT_GT(id, 0) << rec.lastText();
    // The id names the set's file: id 7 would open cw7.mdb.
    const db::Database set(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2").asInteger(), 5);
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2 where LB='6'").asInteger(), 0);
    EXPECT_EQ(set.scalar("select count(*) from pzAutoDyGL2").asInteger(), 85);
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2_1").asInteger(), 0);
    // The rule is found by its time, target account and side, so the check does not depend on the
    // number it was given.
    EXPECT_EQ(
        set.scalar("select zy0 from pzAutoMcGL2 where iWhen=2 and toKjdm='3104005' and toKjfx=1")
            .asString(),
        "期末自动结转利润到利润分配");

    const db::Database frm(SysDataDir + "cwFrm.mdb");
    std::vector<int> taxRules;
    // rfind with position 0 can match only at the start, so this keeps summaries that begin with 税
    // and not those that merely contain it.
    for (const SourceRule& r : ReadTemplateRules(frm, 51))
        if (r.zy0.rfind("税", 0) == 0) taxRules.push_back(r.bh);
    ASSERT_EQ(taxRules.size(), 8u);
    const std::vector<int> made = CopyRules({frm, true, 51}, set, taxRules);
    EXPECT_EQ(made.size(), 8u);
    // Copied rules are recognised by the prefix 复制_, the same text that makes the rule list paint
    // a summary red.
    EXPECT_EQ(
        set.scalar("select count(*) from pzAutoMcGL2 where LB='6' and xh=0 and zy0 like '复制_税%'")
            .asInteger(),
        8);
    EXPECT_EQ(set.scalar("select count(*) from pzAutoMcGL2_1").asInteger(), 17);
    // The copies start in 2019 although the set itself begins in 2024.
    EXPECT_EQ(
        set.scalar("select count(*) from pzAutoMcGL2 where LB='6' and beginY=2019").asInteger(), 8);
}

}  // namespace
