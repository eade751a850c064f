#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "core/TemplateData.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;
using tpl::TemplateAccount;

namespace {

// The source tree from KORVEL_SOURCE_DIR; without it, from where this file was compiled
// (core/tests/ lies two folders below the root).
std::string TemplatesFolder() {
    const char* root = std::getenv("KORVEL_SOURCE_DIR");
    if (root && *root) return std::string(root) + "/data/templates";
    return (fs::path(__FILE__).parent_path().parent_path().parent_path() / "data/templates")
        .string();
}

// ---------------------------------------------------------------- the reader itself

class TemplateFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        temp_.write(name, text);
        return temp_.file(name);
    }
    TempDir temp_;
    fs::path dir_{temp_.path()};
};

const char* const kChartHead = "dm\tmc\tjc\tmj\tlb\tfx\tsx\thb\tbz\n";

TEST_F(TemplateFileTest, ChartFileReadsRowsAndSkipsCommentsAndBlankLines) {
    std::string path = Write("c.tsv", std::string("# note\n\n") + kChartHead +
                                          "1001\t库存现金\t1\t1\t0\t0\t1\t1\t\r\n"
                                          "2221\t应交税费\t1\t0\t1\t1\t0\t0\t备注\n");
    std::vector<TemplateAccount> rows;
    std::string error;
    ASSERT_TRUE(tpl::ReadChartFile(path, 51, rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].zdbh, 51);
    EXPECT_EQ(rows[0].mc, "库存现金");
    EXPECT_TRUE(rows[0].mj);
    EXPECT_TRUE(rows[0].hb);
    EXPECT_EQ(rows[0].sx, 1);
    EXPECT_EQ(rows[0].bz, "");
    EXPECT_EQ(rows[1].fx, 1);
    EXPECT_EQ(rows[1].bz, "备注");
}

TEST_F(TemplateFileTest, ChartFileRefusesBadFieldsNamingLineAndColumn) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;  // part of the message
    };
    const std::string head = kChartHead;
    std::string longName;
    for (int i = 0; i < 31; ++i) longName += "账";
    const Case cases[] = {
        {"wrong header", "dm\tmc\n1001\tx\n", "header"},
        {"no header", "# only a comment\n", "no header"},
        {"missing field", head + "1001\t库存现金\t1\t1\t0\t0\t0\t1\n", "line 2: 8 fields"},
        {"letters in code", head + "10a1\t库存现金\t1\t1\t0\t0\t0\t1\t\n", "column dm"},
        {"empty name", head + "1001\t\t1\t1\t0\t0\t0\t1\t\n", "column mc: required"},
        {"name of 31 characters", head + "1001\t" + longName + "\t1\t1\t0\t0\t0\t1\t\n",
         "longer than 30"},
        {"byte out of range", head + "1001\t库存现金\t1\t1\t256\t0\t0\t1\t\n", "column lb"},
        {"boolean 2", head + "1001\t库存现金\t1\t2\t0\t0\t0\t1\t\n", "column mj"},
        {"number with text", head + "1001\t库存现金\t1x\t1\t0\t0\t0\t1\t\n", "column jc"},
        {"invalid UTF-8", head + "1001\t\xFF\xFE\t1\t1\t0\t0\t0\t1\t\n", "UTF-8"},
    };
    for (const Case& c : cases) {
        std::string path = Write("bad.tsv", c.text);
        std::vector<TemplateAccount> rows;
        std::string error;
        EXPECT_FALSE(tpl::ReadChartFile(path, 1, rows, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find("bad.tsv"), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(TemplateFileTest, SystemsFileRefusesRepeatedNumberAndBadRule) {
    const std::string head = "zdbh\txh\tmc\tzdLX\tkjgs\tbbXls\tbz\tmemo\n";
    std::vector<tpl::AccountingSystem> systems;
    std::string error;
    std::string ok = Write("s.tsv", head + "1\t0002\t   企业\t0\t4333\tbbdy_zd1.xls\t\t\n");
    ASSERT_TRUE(tpl::ReadSystemsFile(ok, systems, error)) << error;
    EXPECT_EQ(systems.at(0).mc, "   企业");  // leading blanks are part of the name

    systems.clear();
    std::string twice =
        Write("s.tsv", head + "1\t0002\t企业\t0\t4333\t\t\t\n" + "1\t0003\t企业2\t0\t4333\t\t\t\n");
    EXPECT_FALSE(tpl::ReadSystemsFile(twice, systems, error));
    EXPECT_NE(error.find("repeated"), std::string::npos) << error;

    for (const char* rule : {"4033", "4", "999", "123456789"}) {
        systems.clear();
        std::string bad = Write("s.tsv", head + "1\t0002\t企业\t0\t" + rule + "\t\t\t\n");
        EXPECT_FALSE(tpl::ReadSystemsFile(bad, systems, error)) << rule;
        EXPECT_NE(error.find("column kjgs"), std::string::npos) << error;
    }
}

TEST(TemplateRules, LevelLengthsOfCodingRules) {
    EXPECT_EQ(tpl::RuleLevelLengths("433333"), (std::vector<int>{4, 7, 10, 13, 16, 19}));
    EXPECT_EQ(tpl::RuleLevelLengths("32222222"), (std::vector<int>{3, 5, 7, 9, 11, 13, 15, 17}));
    EXPECT_EQ(tpl::RuleLevelLengths("22"), (std::vector<int>{2, 4}));
    EXPECT_TRUE(tpl::RuleLevelLengths("4").empty());
    EXPECT_TRUE(tpl::RuleLevelLengths("40").empty());
    EXPECT_TRUE(tpl::RuleLevelLengths("99999").empty());  // sums to 45
}

TemplateAccount Acc(const char* dm, int jc, bool mj, int lb, int fx, int sx = 0, bool hb = false) {
    TemplateAccount a;
    a.dm = dm;
    a.mc = "x";
    a.jc = jc;
    a.mj = mj;
    a.lb = lb;
    a.fx = fx;
    a.sx = sx;
    a.hb = hb;
    return a;
}

TEST(TemplateRules, CheckChartFindsEachBrokenInvariant) {
    const std::vector<TemplateAccount> good = {
        Acc("1001", 1, true, 0, 0, 1, true), Acc("1602", 1, true, 0, 1, 13),
        Acc("2221", 1, false, 1, 1),         Acc("2221001", 2, false, 1, 1),
        Acc("2221001001", 3, true, 1, 1),    Acc("5602", 1, false, 5, 0),
        Acc("5602006", 2, true, 5, 0, 6),
    };
    EXPECT_TRUE(tpl::CheckChart("433333", good).empty());

    struct Case {
        const char* name;
        std::vector<TemplateAccount> chart;
        const char* expected;
    };
    const Case cases[] = {
        {"parent missing", {Acc("2221001001", 3, true, 1, 1)}, "parent 2221001 missing"},
        {"length fits no level", {Acc("10010", 1, true, 0, 0)}, "fits no level"},
        {"wrong level", {Acc("1001", 2, true, 0, 0)}, "jc 2"},
        {"leaf flag on a parent",
         {Acc("1001", 1, true, 0, 0), Acc("1001001", 2, true, 0, 0)},
         "has children"},
        {"leaf flag missing", {Acc("1001", 1, false, 0, 0)}, "no children"},
        {"credit category debited", {Acc("2001", 1, true, 1, 0)}, "must be credit"},
        {"expense credited", {Acc("5602", 1, true, 5, 1)}, "must be debit"},
        {"category 14", {Acc("7001", 1, true, 14, 0)}, "lb 14"},
        {"attribute 8", {Acc("1001", 1, true, 0, 0, 8)}, "sx 8"},
        {"child differs from level 1",
         {Acc("1012", 1, false, 0, 0, 0, true), Acc("1012001", 2, true, 0, 0, 0, false)},
         "differ from its level-1"},
        {"two depreciation accounts",
         {Acc("1602", 1, true, 0, 1, 13), Acc("1622", 1, true, 0, 1, 13)},
         "more than one"},
        {"code repeated", {Acc("1001", 1, true, 0, 0), Acc("1001", 1, true, 0, 0)}, "repeated"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults = tpl::CheckChart("433333", c.chart);
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.name << ":\n" << all;
    }
}

// ---------------------------------------------------------------- the shipped data

struct SystemRow {
    int zdbh;
    const char* xh;
    const char* mc;
    int zdLX;
    const char* kjgs;
    const char* bz;
};

// The list of systems as the creation window shows it.
const SystemRow kSystems[] = {
    {51, "0001", "小企业会计准则(小规模、一般)", 0, "433333", "科目代码6级,最长19位"},
    {1, "0002", "   企业会计准则(小规模、一般)", 0, "433333", "科目代码6级,最长19位"},
    {55, "0003", "个体工商户", 0, "433333", "科目代码6级,最长19位"},
    {41, "0005", "政府会计制度", 1, "42222222", "科目代码8级,最长18位"},
    {6, "0025", " 民间非盈利组织", 0, "42222222", "科目代码8级,最长18位"},
    {7, "0030", " 村集体经济组织", 0, "32222222", "科目代码8级,最长17位"},
    {31, "0032", "农民专业合作社", 0, "32222222", "科目代码8级,最长17位"},
    {9, "0040", " 工会", 0, "32222222", "科目代码8级,最长17位"},
    {10, "0051", "房地产开发企业", 0, "333333", "科目代码6级,最长18位"},
    {14, "0055", "施工企业", 0, "433333", "科目代码6级,最长19位"},
    {12, "0060", "旅游、饮食服务业", 0, "333333", "科目代码6级,最长18位"},
    {16, "0065", "保险中介公司", 0, "433333", "科目代码6级,最长19位"},
    {18, "0070", "担保企业", 0, "433333", "科目代码6级,最长19位"},
    {19, "0072", "小额贷款公司", 0, "433333", "科目代码6级,最长19位"},
    {27, "0075", "食堂", 0, "32222222", "科目代码8级,最长17位"},
    {24, "9005", "行政单位（2014年起启用）", 0, "42222222", "科目代码8级,最长18位"},
    {25, "9006", "事业单位（2013年起启用）", 0, "42222222", "科目代码8级,最长18位"},
    {28, "9035", "中小学校（2014年起启用）", 0, "42222222", "科目代码8级,最长18位"},
    {20, "9081", "医院", 0, "42222222", "科目代码8级,最长18位"},
    {22, "9082", "基层卫生医疗机构", 0, "333333", "科目代码6级,最长18位"},
};

TEST(ShippedTemplates, SystemsListMatchesTheCreationWindowsList) {
    std::vector<tpl::AccountingSystem> systems;
    std::string error;
    ASSERT_TRUE(tpl::ReadSystemsFile(TemplatesFolder() + "/" + tpl::kSystemsFile, systems, error))
        << error;
    ASSERT_EQ(systems.size(), std::size(kSystems));
    const std::set<int> withMemo = {51, 1, 55, 41, 12, 14, 16, 25, 27, 24, 28};
    for (size_t i = 0; i < systems.size(); ++i) {
        const tpl::AccountingSystem& s = systems[i];
        const SystemRow& e = kSystems[i];
        SCOPED_TRACE(e.zdbh);
        EXPECT_EQ(s.zdbh, e.zdbh);
        EXPECT_EQ(s.xh, e.xh);
        EXPECT_EQ(s.mc, e.mc);
        EXPECT_EQ(s.zdLX, e.zdLX);
        EXPECT_EQ(s.kjgs, e.kjgs);
        EXPECT_EQ(s.bz, e.bz);
        EXPECT_EQ(s.bbXls, "bbdy_zd" + std::to_string(e.zdbh) + ".xls");
        if (withMemo.count(s.zdbh)) {
            EXPECT_EQ(s.memo.rfind("●适用于：", 0), 0u) << s.memo;
        } else {
            EXPECT_EQ(s.memo, "");
        }
    }
}

// Figures of each shipped chart. Rule, levels, code lengths, monetary accounts and
// attribute counts must hold exactly; rows, first-level accounts and leaves are those the
// original template carried and are reported beside ours, since the published charts
// decide which accounts exist.
struct ChartFigures {
    int zdbh;
    int rows, firstLevel, levels, leaves, monetary;
    std::map<int, int> attributes;  // sx -> number of accounts
};

const ChartFigures kCharts[] = {
    {51, 267, 80, 3, 247, 10, {}},
    {1, 278, 112, 3, 258, 9, {}},
    {55, 97, 35, 2, 83, 8, {}},
    {41, 486, 110, 5, 362, 14, {{5, 45}, {6, 57}}},
    {24, 265, 34, 5, 191, 7, {{5, 30}, {6, 8}, {7, 7}, {1, 1}}},
    {25, 136, 48, 4, 114, 3, {{5, 9}, {6, 6}, {7, 11}, {1, 1}}},
    {28, 153, 44, 4, 127, 3, {{5, 3}, {6, 4}}},
    {6, 122, 49, 3, 102, 3, {}},
    {7, 78, 36, 3, 75, 2, {}},
    {31, 83, 43, 3, 68, 8, {}},
    {9, 93, 42, 2, 82, 2, {}},
    {10, 321, 78, 4, 284, 10, {}},
    {14, 324, 100, 4, 285, 9, {}},
    {12, 229, 61, 3, 210, 10, {}},
    {27, 64, 20, 2, 57, 2, {}},
    {16, 214, 64, 3, 191, 9, {}},
    {18, 208, 86, 3, 191, 7, {}},
    {19, 202, 81, 3, 180, 8, {}},
    {20, 199, 52, 4, 165, 9, {}},
    {22, 169, 37, 4, 140, 9, {}},
};

std::string KjgsOf(int zdbh) {
    for (const SystemRow& s : kSystems)
        if (s.zdbh == zdbh) return s.kjgs;
    return "";
}

void PrintTo(const ChartFigures& f, std::ostream* os) { *os << "system " << f.zdbh; }

class ShippedChart : public ::testing::TestWithParam<ChartFigures> {};

TEST_P(ShippedChart, KeepsTheRuleAndTheInvariantsOfAChart) {
    const ChartFigures& e = GetParam();
    const std::string kjgs = KjgsOf(e.zdbh);
    std::vector<TemplateAccount> chart;
    std::string error;
    ASSERT_TRUE(tpl::ReadChartFile(TemplatesFolder() + "/" + tpl::ChartFileName(e.zdbh), e.zdbh,
                                   chart, error))
        << error;
    ASSERT_FALSE(chart.empty());

    std::vector<std::string> faults = tpl::CheckChart(kjgs, chart);
    for (const std::string& f : faults) ADD_FAILURE() << "system " << e.zdbh << ": " << f;

    const std::vector<int> lengths = tpl::RuleLevelLengths(kjgs);
    std::set<int> codeLengths;
    std::map<int, int> attributes;
    std::set<int> categories;
    int firstLevel = 0, leaves = 0, monetary = 0, levels = 0;
    for (const TemplateAccount& a : chart) {
        codeLengths.insert(static_cast<int>(a.dm.size()));
        if (a.sx != 0) ++attributes[a.sx];
        categories.insert(a.lb);
        firstLevel += a.jc == 1;
        leaves += a.mj;
        monetary += a.hb;
        levels = std::max(levels, a.jc);
        if (a.hb) {
            EXPECT_EQ(a.lb, 0) << a.dm << ": a monetary account is an asset";
        }
        if (a.sx != 0) {
            EXPECT_TRUE(a.mj) << a.dm << ": a preset attribute takes effect only on a leaf";
        }
    }
    EXPECT_EQ(levels, e.levels);
    std::set<int> expectedLengths(lengths.begin(), lengths.begin() + e.levels);
    EXPECT_EQ(codeLengths, expectedLengths);
    EXPECT_EQ(attributes, e.attributes);
    EXPECT_EQ(monetary, e.monetary);
    const std::set<int> budget = {12, 13, 15};
    for (int lb : categories)
        if (budget.count(lb)) {
            EXPECT_EQ(e.zdbh, 41) << "budget category " << lb;
        }
    for (int lb : {0, 1, 2, 3}) EXPECT_TRUE(categories.count(lb)) << "no account of lb " << lb;

    const int rows = static_cast<int>(chart.size());
    RecordProperty("rows", std::to_string(rows) + "/" + std::to_string(e.rows));
    RecordProperty("first_level", std::to_string(firstLevel) + "/" + std::to_string(e.firstLevel));
    RecordProperty("leaves", std::to_string(leaves) + "/" + std::to_string(e.leaves));
    std::cout << "system " << e.zdbh << ": rows " << rows << " (template " << e.rows
              << "), first-level " << firstLevel << " (" << e.firstLevel << "), leaves " << leaves
              << " (" << e.leaves << "), monetary " << monetary << " (" << e.monetary << ")\n";
}

INSTANTIATE_TEST_SUITE_P(AllSystems, ShippedChart, ::testing::ValuesIn(kCharts),
                         [](const ::testing::TestParamInfo<ChartFigures>& info) {
                             return "zd" + std::to_string(info.param.zdbh);
                         });

// Every system of the list has its chart, and the whole folder loads as the build loads it.
TEST(ShippedTemplates, WholeFolderLoadsWithAChartPerSystem) {
    tpl::TemplateData data;
    std::string error;
    ASSERT_TRUE(tpl::LoadTemplateData(TemplatesFolder(), data, error)) << error;
    EXPECT_EQ(data.systems.size(), std::size(kSystems));
    EXPECT_EQ(std::size(kCharts), std::size(kSystems));
    for (const tpl::AccountingSystem& s : data.systems) {
        EXPECT_FALSE(data.accounts[s.zdbh].empty()) << s.zdbh;
        bool listed = false;
        for (const ChartFigures& c : kCharts) listed |= c.zdbh == s.zdbh;
        EXPECT_TRUE(listed) << "no expected figures for system " << s.zdbh;
    }
}

bool HasClassificationCode(const std::string& mc) {  // "30101基本工资"
    if (mc.size() <= 5) return false;
    for (int i = 0; i < 5; ++i)
        if (mc[i] < '0' || mc[i] > '9') return false;
    return static_cast<unsigned char>(mc[5]) >= 0x80;
}

bool HasClassLetter(const std::string& mc) {  // "A01.基本工资"
    return mc.size() > 4 && mc[0] >= 'A' && mc[0] <= 'Z' && mc[1] >= '0' && mc[1] <= '9' &&
           mc[2] >= '0' && mc[2] <= '9' && mc[3] == '.';
}

// The economic classification of expenditure, for the systems that budget by it.
TEST(ShippedTemplates, AuxiliarySubjectsAreTheEconomicClassification) {
    std::vector<tpl::TemplateAuxSubject> rows;
    std::string error;
    ASSERT_TRUE(
        tpl::ReadAuxSubjectsFile(TemplatesFolder() + "/" + tpl::kAuxSubjectsFile, rows, error))
        << error;
    EXPECT_EQ(rows.size(), 379u);
    std::map<int, int> perSystem;
    std::map<int, std::set<std::string>> names;
    for (const tpl::TemplateAuxSubject& r : rows) {
        SCOPED_TRACE(r.mc);
        ++perSystem[r.zdbh];
        EXPECT_EQ(r.bh, 6);
        EXPECT_EQ(r.sx, 0);
        EXPECT_TRUE(names[r.zdbh].insert(r.mc).second) << "name repeated within its category";
        if (r.zdbh == 41 || r.zdbh == 40) {
            EXPECT_TRUE(HasClassificationCode(r.mc));
        } else {
            EXPECT_TRUE(HasClassLetter(r.mc));
        }
    }
    EXPECT_EQ(perSystem, (std::map<int, int>{{41, 96}, {40, 96}, {24, 64}, {25, 64}, {28, 59}}));
    EXPECT_TRUE(names[41].count("30101基本工资"));
    EXPECT_TRUE(names[24].count("A01.基本工资"));
    EXPECT_EQ(names[41], names[40]);
}

const TemplateAccount* Find(const std::vector<TemplateAccount>& chart, const std::string& dm) {
    for (const TemplateAccount& a : chart)
        if (a.dm == dm) return &a;
    return nullptr;
}

// Government accounting keeps budget accounts beside the financial ones; each budget
// category starts at the account the budget queries and rules take as its first.
TEST(ShippedTemplates, GovernmentChartCarriesTheBudgetCategories) {
    std::vector<TemplateAccount> chart;
    std::string error;
    ASSERT_TRUE(
        tpl::ReadChartFile(TemplatesFolder() + "/" + tpl::ChartFileName(41), 41, chart, error))
        << error;
    const struct {
        int lb;
        const char* first;
        const char* name;
    } budgets[] = {
        {12, "8001", "资金结存"}, {13, "6001", "财政拨款预算收入"}, {15, "7101", "行政支出"}};
    for (const auto& b : budgets) {
        const TemplateAccount* first = nullptr;
        for (const TemplateAccount& a : chart)
            if (a.lb == b.lb && (!first || a.dm < first->dm)) first = &a;
        ASSERT_NE(first, nullptr) << b.lb;
        EXPECT_EQ(first->dm, b.first);
        EXPECT_EQ(first->mc, b.name);
        EXPECT_EQ(first->jc, 1);
    }
    for (const TemplateAccount& a : chart) {
        if (a.dm[0] >= '6') {
            EXPECT_GT(a.lb, 6) << a.dm << ": budget accounts are 6xxx to 8xxx";
        } else {
            EXPECT_LT(a.lb, 6) << a.dm;
        }
    }
}

// The demonstration creates its set from the first system of the list and posts to these
// leaves by their codes, finding them by the initials of their full names.
TEST(ShippedTemplates, SmallEnterpriseChartServesTheDemonstration) {
    std::vector<TemplateAccount> chart;
    std::string error;
    ASSERT_TRUE(
        tpl::ReadChartFile(TemplatesFolder() + "/" + tpl::ChartFileName(51), 51, chart, error))
        << error;
    struct Expected {
        const char* dm;
        std::vector<const char*> path;  // names from level 1 down
        int lb, fx;
    };
    const Expected cases[] = {
        {"1001", {"库存现金"}, 0, 0},
        {"1002", {"银行存款"}, 0, 0},
        {"1122", {"应收账款"}, 0, 0},
        {"1221", {"其他应收款"}, 0, 0},
        {"1405", {"库存商品"}, 0, 0},
        {"2202", {"应付账款"}, 1, 1},
        {"2241", {"其他应付款"}, 1, 1},
        {"3001", {"实收资本"}, 2, 1},
        {"5001", {"主营业务收入"}, 3, 1},
        {"2221001001", {"应交税费", "应交增值税", "销项税额"}, 1, 1},
        {"5602006", {"管理费用", "办公费"}, 5, 0},
    };
    const std::vector<int> lengths = tpl::RuleLevelLengths("433333");
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.dm);
        const TemplateAccount* a = Find(chart, c.dm);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->mj) << "vouchers need a leaf";
        EXPECT_EQ(a->sx, 0) << "the demonstration sets the attributes itself";
        EXPECT_EQ(a->lb, c.lb);
        EXPECT_EQ(a->fx, c.fx);
        ASSERT_EQ(static_cast<size_t>(a->jc), c.path.size());
        for (size_t i = 0; i < c.path.size(); ++i) {
            const TemplateAccount* level = Find(chart, a->dm.substr(0, lengths[i]));
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->mc, c.path[i]);
        }
    }
    EXPECT_TRUE(Find(chart, "1001")->hb);
    EXPECT_TRUE(Find(chart, "1002")->hb);
}

}  // namespace
