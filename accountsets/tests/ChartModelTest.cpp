// The chart in memory: leaf flags from the codes, used accounts and subjects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "accountsets/ChartModel.h"
#include "core/TemplateData.h"

namespace {

// Without KORVEL_SOURCE_DIR the charts are looked for under the working directory, so the tests
// then have to be started from the source root.
std::string templatesFolder() {
    const char* src = std::getenv("KORVEL_SOURCE_DIR");
    return std::string(src ? src : ".") + "/data/templates";
}

}  // namespace

TEST(LeafFlags, AgreeWithEveryShippedChartInAnyOrder) {
    tpl::TemplateData data;
    std::string error;
    ASSERT_TRUE(tpl::LoadTemplateData(templatesFolder(), data, error)) << error;
    ASSERT_GE(data.accounts.size(), 10u);
    // The seed is fixed, so an order that fails comes back on the next run.
    std::mt19937 rng(7);
    for (auto& [zdbh, accounts] : data.accounts) {
        // The accounts themselves are shuffled before their codes are taken, so codes[i] and
        // accounts[i] stay the same account and leaf[i] can be held against its mj.
        std::shuffle(accounts.begin(), accounts.end(), rng);
        std::vector<std::string> codes;
        for (const auto& a : accounts) codes.push_back(a.dm);
        const std::vector<bool> leaf = LeafFlagsOf(codes);
        for (size_t i = 0; i < accounts.size(); ++i)
            EXPECT_EQ(leaf[i], accounts[i].mj) << "system " << zdbh << " " << accounts[i].dm;
    }
}

TEST(LeafFlags, SmallCases) {
    struct Case {
        std::vector<std::string> codes;
        std::vector<bool> leaf;
    };
    // The flags come back in input order, whatever the order of the codes: 100101, 1001, 1002
    // gives true, false, true. A longer code that begins with another is its child however many
    // digits it adds: 10011 makes a parent of 1001 with one digit, so no coding rule is needed
    // here.
    const Case cases[] = {
        {{}, {}},
        {{"1001"}, {true}},
        {{"100101", "1001", "1002"}, {true, false, true}},
        // A code that merely sorts next to another is no child of it.
        {{"1001", "10011", "1002"}, {false, true, true}},
        {{"1002", "1001001", "1001"}, {true, true, false}},
        // A doubled code does not hide a child behind it.
        {{"1001", "1001", "1001001"}, {false, false, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(LeafFlagsOf(c.codes), c.leaf);
}

class ChartModelTest : public ChartTest {
protected:
    // The 小企业会计准则 chart (system 51), with the stored leaf flags of two accounts wrong.
    void SetUp() override {
        ChartTest::SetUp();
        useSet("433333");
        std::vector<tpl::TemplateAccount> chart;
        std::string error;
        ASSERT_TRUE(
            tpl::ReadChartFile(templatesFolder() + "/" + tpl::ChartFileName(51), 51, chart, error))
            << error;
        db::BatchScope batch(d_);
        for (const auto& a : chart) {
            // Further down, a.mj != wrong works as an exclusive or. The leaf 1001 is stored with 0
            // and the parent 1012 with 1, while the other accounts keep the flag of the template.
            const bool wrong = a.dm == "1001" || a.dm == "1012";
            d_.exec(
                "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values (?, ?, ?, ?, ?, ?, ?, "
                "?)",
                {a.dm, a.mc, a.jc, (a.mj != wrong) ? 1 : 0, a.lb, a.fx, a.sx, a.hb ? 1 : 0});
        }
        batch.commit();
        // The smallest code below 1012 is looked up and not written down, so the tests do not
        // depend on how the template numbers its children.
        leaf1012 = d_.scalar("select min(dm) from kjkmGL where dm like '1012%' and length(dm) > 4")
                       .asString();
    }
    std::string leaf1012;
};

// The model works out the leaf flags from the codes and keeps them beside the stored mj. A row is
// stale when the two differ, which here is so for the two rows that SetUp turned round.
TEST_F(ChartModelTest, LeafFlagsAndStaleRows) {
    ChartModel m;
    m.Load(d_);
    ASSERT_EQ(m.size(), size_t(std::stoi(value("select count(*) from kjkmGL"))));
    std::vector<std::string> stale;
    for (size_t i : m.StaleLeafFlags()) stale.push_back(m.at(i).fields.dm);
    EXPECT_EQ(stale, (std::vector<std::string>{"1001", "1012"}));

    // Find gives a signed index with -1 for a code that is not there, so the result is checked
    // before it is cast to size_t. Unchecked, -1 would become a huge index.
    const int cash = m.Find("1001");
    ASSERT_GE(cash, 0);
    EXPECT_TRUE(m.IsLeaf(size_t(cash)));
    EXPECT_FALSE(m.at(size_t(cash)).fields.mj) << "the stored flag is kept as read";
    EXPECT_FALSE(m.IsLeaf(size_t(m.Find("1012"))));
    EXPECT_TRUE(m.HasChildren("1012"));
    EXPECT_FALSE(m.HasChildren("1001"));
    EXPECT_EQ(m.Find("9999"), -1);
    // The count takes in the account itself, since like '1012%' matches 1012 as well as what lies
    // below it.
    EXPECT_EQ(m.CountWithPrefix("1012"),
              std::stoi(value("select count(*) from kjkmGL where dm like '1012%'")));

    // Refreshing the whole chart mends exactly these two rows.
    auto chart = openChart();
    // The refresh works through the open chart query and knows nothing of m, so the model has to
    // be loaded again before it can show the result.
    RefreshLeafFlags(*chart, "", LeafScope::All);
    m.Load(d_);
    EXPECT_TRUE(m.StaleLeafFlags().empty());
}

TEST_F(ChartModelTest, UsedAccountsAndSubjects) {
    const int64_t unit = subject(7, "东方公司"), other = subject(7, "西方公司"),
                  project = subject(5, "一号工程"), idle = subject(5, "二号工程");
    line({.zy = "", .kjdm = leaf1012, .jfJE = 10});
    line({.zy = "", .kjdm = "1002", .jfJE = 5, .fzdm2 = unit});  // unit only as counterparty
    opening({.kjdm = "5001", .fzdm1 = project, .kjsx = 5, .ncJE = 1, .JE = 1});
    line({.zy = "", .kjdm = "1122", .fzdm1 = other, .dfJE = 5});
    // Lines of other years, and one whose year is missing, count as well.
    line({.year = 2019, .zy = "", .kjdm = "1405", .jfJE = 1});
    line({.year = 2031, .zy = "", .kjdm = "1122", .jfJE = 1});
    // This row goes in by plain SQL because it needs a null year. 2202 is booked nowhere else, so
    // it counts as used only if rows without a year are read.
    d_.exec("insert into pzGL (year, kjdm, jfJE) values (null, '2202', 1)");

    ChartModel m;
    m.Load(d_);
    // Use is read by a call of its own after the chart. The seven bookings give six codes, because
    // 1122 is booked twice and counts once.
    m.LoadUse(d_);
    EXPECT_EQ(m.UsedCodeCount(), 6u);
    // 1012 has no booking of its own. It is used because leaf1012, a code below it, has one.
    for (const char* used : {"1012", "1002", "5001", "1122", "1405", "2202"})
        EXPECT_TRUE(m.IsUsed(used)) << used;
    EXPECT_TRUE(m.IsUsed(leaf1012));
    for (const char* unused : {"1001", "1011", "10121", "6"})
        EXPECT_FALSE(m.IsUsed(unused)) << unused;
    // The empty code has to be refused specially: as a prefix it would match every booked code.
    EXPECT_FALSE(m.IsUsed(""));
    EXPECT_TRUE(m.IsUsed(size_t(m.Find("1012"))));
    // Each id is found in a different place: unit only as the counterparty fzdm2, other as the
    // fzdm1 of a voucher line, project as the fzdm1 of an opening balance.
    for (int64_t id : {unit, other, project}) EXPECT_TRUE(m.IsAuxUsed(id)) << id;
    EXPECT_FALSE(m.IsAuxUsed(idle));
    EXPECT_FALSE(m.IsAuxUsed(0));
}

// Unlike LoadUse, which reads all years, UsedAccountCodes is asked here for one year. In 2024 that
// gives two codes, leaf1012 from a voucher line and 5001 from an opening balance. The line without
// a year belongs to none, so 1002 is unused in each case.
TEST_F(ChartModelTest, UsedCodesOfOneYear) {
    line({.year = 2024, .zy = "", .kjdm = leaf1012, .jfJE = 10});
    line({.year = 2023, .zy = "", .kjdm = "1405", .jfJE = 1});
    line({.year = 2025, .zy = "", .kjdm = "2202", .jfJE = 1});
    opening({.year = 2024, .kjdm = "5001", .ncJE = 1, .JE = 1});
    opening({.year = 2023, .kjdm = "1122", .ncJE = 1, .JE = 1});
    d_.exec("insert into pzGL (year, kjdm, jfJE) values (null, '1002', 1)");
    // Codes booked, and codes asked about: used (the code or one below it booked) or not.
    struct Case {
        int year;
        size_t booked;
        std::vector<std::string> used, unused;
    } const cases[] = {
        {2024, 2, {"1012", leaf1012, "5001"}, {"1405", "2202", "1122", "1002"}},
        {2023, 2, {"1405", "1122"}, {"1012", "5001", "2202", "1002"}},
        {2030, 0, {}, {"1012", "1405", "2202", "1122", "5001", "1002"}},
    };
    for (const Case& c : cases) {
        UsedAccountCodes codes;
        codes.Load(d_, c.year);
        EXPECT_EQ(codes.size(), c.booked) << c.year;
        for (const std::string& code : c.used)
            EXPECT_TRUE(codes.IsUsed(code)) << c.year << " " << code;
        for (const std::string& code : c.unused)
            EXPECT_FALSE(codes.IsUsed(code)) << c.year << " " << code;
    }
}

TEST_F(ChartModelTest, LoadedFromTheChartQueryWhateverItsFilter) {
    auto chart = openChart();
    chart->SetFilter("(jc=2)");
    chart->SetFiltered(true);
    // The filter hides rows and the cursor stands on the last visible one. A Load that walked the
    // query without lifting the filter would miss accounts, and one that did not put filter and
    // cursor back would show in the comparisons at the end.
    const int visible = chart->RecordCount();
    chart->Last();
    const std::string last = chart->AsString("dm");
    ChartModel m;
    m.Load(*chart);
    EXPECT_EQ(m.size(), size_t(std::stoi(value("select count(*) from kjkmGL"))));
    EXPECT_TRUE(chart->Filtered());
    EXPECT_EQ(chart->RecordCount(), visible);
    EXPECT_EQ(chart->AsString("dm"), last);
}
