// The stages that report (and the rule stage, which also deletes what cannot be generated):
// small fixtures and the lines they must give.
#include "DataCheckFixture.h"

namespace {
// The one number bh fills both xh and bh, so rules sorted by either column come in the same order.
// The optional arguments follow the column order to, sp, sr, cb, toKjfx, iWhen; a call that needs
// a later one must spell out those before it, as rule 4 below does to reach toKjfx.
void rule(const db::Database& d, int bh, const std::string& lb, const std::string& zy0,
          const std::string& to = "", const std::string& sp = "", const std::string& sr = "",
          const std::string& cb = "", int toKjfx = 0, int iWhen = 0) {
    d.exec(
        "insert into pzAutoMcGL2 (xh, bh, LB, zy0, toKjdm, km_sp, km_sr, km_cb, toKjfx, iWhen) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {bh, bh, lb, zy0, to, sp, sr, cb, toKjfx, iWhen});
}
// Nothing here asks for a rule with this bh, which lets a test add a line whose rule is absent.
void ruleLine(const db::Database& d, int bh, const std::string& from,
              const std::string& zdyKjdm = "", const std::string& zy1 = "分录") {
    d.exec("insert into pzAutoDyGL2 (bh, fromKjdm, zdy_Kjdm, zdy_zy1) values (?, ?, ?, ?)",
           {bh, from, zdyKjdm, zy1});
}
}  // namespace

// Six numbers, each with its own defect. Rule 1 goes because 9999 is not in the chart, rule 2
// because it has no lines, rule 5 because 1405 has attribute 0. Number 3 is a line without a rule.
// Rule 4 loses only its line on 1002, and rule 6 loses its line but stays.
TEST_F(DataCheckTest, RulesThatCannotBeGeneratedAreDeletedWithTheirLines) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.account("1405", "库存商品", true, 0, 0, 0);
    b.account("1406", "实物商品", true, 0, 0, 3);
    b.account("1407", "零件", true, 0, 0, 0);
    auto d = setDb(id);
    rule(d, 1, "2", "结转到已删科目", "9999");
    ruleLine(d, 1, "5001");
    ruleLine(d, 1, "5502");
    rule(d, 2, "0", "空的自定义");
    ruleLine(d, 3, "5001");  // no rule of bh 3
    rule(d, 4, "2", "收入结转", "4103", "", "", "", 1);
    ruleLine(d, 4, "5001");
    ruleLine(d, 4, "1002");                                   // non-leaf source
    rule(d, 5, "1", "销售成本", "", "1405", "5001", "4001");  // stock of attribute 0
    rule(d, 6, "2", "实物结转", "1406");
    ruleLine(d, 6, "1407");  // attribute 0 into 3
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select bh from pzAutoMcGL2 order by bh", {"bh"}), (Rows{"4", "6"}));
    // Of the six lines inserted one is left. Rule 6 is still in the table above but has no line
    // any more, so a surviving rule may be an empty one.
    EXPECT_EQ(rows(d, "select bh, fromKjdm from pzAutoDyGL2 order by bh, id", {"bh", "fromKjdm"}),
              Rows{"4|5001"});
    for (const char* hint :
         {"[9999]为空或不存在！", "　　[空的自定义]内容为空，",
          "　　[基础设置－－期末自动生成凭证设置]中的存在不正常的项目，",
          "[1002 银行存款]不是末级科目(必须是)！", "[1405 库存商品]不是[实物加数量]属性(必须是)！",
          "　　[实物结转]的转入方科目：[1406]"})
        EXPECT_TRUE(host.has(hint)) << hint << "\n" << host.all();
    // The two lines are 5001 and 5502, both of rule 1.
    EXPECT_TRUE(host.has(
        "　☆自动修复：自动凭证分录表(pzAutoDyGL2)中 [结转到已删科目] 的分录已随该项删除，共2行。"));
}

TEST_F(DataCheckTest, WrongSidesOfIncomeAndExpenseAreListedOutsidePeriodEnd) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.voucher(3, 1, "1001", "5001");
    b.line({2024, 3, 2, "1001", 100, 0, "报销"});
    b.line({2024, 3, 2, "5502", 0, 100, "报销"});  // expense credited
    b.line({2024, 3, 3, "5502", -50, 0, "冲红"});  // negative on its own side: no finding
    b.line({2024, 3, 3, "1001", 0, -50, "冲红"});
    b.line({2024, 3, 4, "5502", 0, 30, "结转"});
    // Voucher 4 credits 5502 with 30, the same pattern as voucher 2; the IsAuto mark alone keeps
    // it out of the findings.
    setDb(id).exec("update pzGL set IsAuto = 1 where pzh = 4");
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　△提示：凭证中收支科目记入的方向不对")) << host.all();
    EXPECT_TRUE(host.has("　　2024.3#2 报销  5502 管理费用(借=0)(贷=100)"));
    // Counting the amounts proves the silence about vouchers 3 and 4: either one listed would make
    // this 2 or more.
    EXPECT_EQ(host.count("(借="), 1);
}

TEST_F(DataCheckTest, FixedAssetsAndSharedSubjectsAreReported) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.account("1601", "固定资产", false);
    b.account("160101", "房屋", true, 0, 0, 14);
    b.account("160102", "设备", true, 0, 0, 14);
    const int64_t plant = b.subject(13, "１号厂房");
    // One asset is booked under two accounts of attribute 14 in the same month, which is the
    // sharing the report must name.
    b.balance(2024, 1, "160101", 100, 100, plant, 14);
    b.balance(2024, 1, "160102", 100, 100, plant, 14);
    option(ini::runparams::CheckFzSw, "0");
    b.account("1403", "原材料", true, 0, 0, 4);
    b.account("1405", "库存商品", true, 0, 0, 4);
    const int64_t steel = b.subject(3, "钢材");
    // The same subject is used by 1403 in voucher 1 and by 1405 in voucher 2. The expected line
    // names voucher 2, where the second account appears.
    b.line({2024, 3, 1, "1403", 10, 0, "购入", 4, steel, 0, 1, 10});
    b.line({2024, 3, 2, "1405", 10, 0, "转入", 4, steel, 0, 1, 10});
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　　在会计科目设置中，只设置了[固定资产原值]属性，")) << host.all();
    EXPECT_TRUE(host.has("　　本处检查出：会计代码：160101 和 160102"));
    EXPECT_TRUE(host.has("　　　　　　　　共用了资产：１号厂房"));
    EXPECT_TRUE(host.has("　△提示：钢材 被多个会计科目共用："));
    EXPECT_TRUE(host.has("　　2024.3#2 凭证中存在：1405 库存商品 钢材"));
}

TEST_F(DataCheckTest, TheReportDefinitionMustBeThere) {
    const int64_t id = addSet("甲");
    Books{setDb(id)}.chart();
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　　报表未定义！这样每个月的报表就无法生成了！"));
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the next run. Its content is no workbook: the check has to be satisfied by the file's
    // presence.
    std::ofstream(SysDataDir + "报表定义_帐套" + std::to_string(id) + ".xlsx") << "x";
    run({id}, 2024, 3, 3);
    // Holds only when the second run's log no longer carries the first run's message.
    EXPECT_FALSE(host.has("报表未定义"));
}
