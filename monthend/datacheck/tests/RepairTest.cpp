// Damaged rows, one small fixture each, and what the check leaves of them; every repair is
// logged under its stage.
#include "DataCheckFixture.h"

TEST_F(DataCheckTest, NullKeysAndBadIdsAreDeletedAndLogged) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.voucher(3, 1, "1001", "5001");
    auto d = setDb(id);
    d.exec("insert into pzGL (year, month, pzh, kjdm, jfJE) values (2024, null, 9, '1001', 1)");
    d.exec("insert into yeGL (year, month, kjdm, ncJE, JE) values (null, 1, '1001', 5, 5)");
    d.exec("insert into fzkmGL (bh, mc) values (null, '无类别')");
    const char* tables[] = {"pzAutoMcGL2", "pzAutoDyGL2", "pzModelMcGL", "pzModelDyGL"};
    for (int bad : {0, -3}) {
        d.exec("insert into kjkmGL (id, dm, mc) values (?, ?, '坏')",
               {bad, "9" + std::to_string(-bad)});
        d.exec("insert into fzkmGL (id, bh, mc) values (?, 1, '坏')", {bad});
        d.exec("insert into yeGL (id, year, month, kjdm, JE) values (?, 2024, 1, '1001', 1)",
               {bad});
        d.exec("insert into pzGL (id, year, month, pzh, kjdm) values (?, 2024, 3, 1, '1001')",
               {bad});
        for (const char* t : tables)
            d.exec("insert into " + std::string(t) + " (id) values (?)", {bad});
    }
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select count(*) as n from pzGL where month is null", {"n"}), Rows{"0"});
    EXPECT_EQ(rows(d, "select count(*) as n from yeGL where year is null", {"n"}), Rows{"0"});
    EXPECT_EQ(rows(d, "select count(*) as n from fzkmGL where bh is null", {"n"}), Rows{"0"});
    for (const char* t : {"kjkmGL", "fzkmGL", "yeGL", "pzGL", "pzAutoMcGL2", "pzAutoDyGL2",
                          "pzModelMcGL", "pzModelDyGL"})
        EXPECT_EQ(rows(d, "select count(*) as n from " + std::string(t) + " where id <= 0", {"n"}),
                  Rows{"0"})
            << t;
    EXPECT_TRUE(host.has("　☆自动修复：凭证表(pzGL)中 month 为空的行已删除，共1行。"))
        << host.all();
    EXPECT_TRUE(host.has("　☆自动修复：余额表(yeGL)中 year 为空的行已删除，共1行。"));
    EXPECT_TRUE(host.has("　☆自动修复：辅助科目表(fzkmGL)中 bh 为空的行已删除，共1行。"));
    EXPECT_TRUE(host.has("　☆自动修复：凭证表(pzGL)中 ID 不是正数的行已删除，共2行。"));
    EXPECT_TRUE(
        host.has("　☆自动修复：凭证模板分录表(pzModelDyGL)中 ID 不是正数的行已删除，共2行。"));
    // The deleted line is named before it goes.
    EXPECT_TRUE(host.has("　　　凭证：2024. #9 1001"));
}

TEST_F(DataCheckTest, NullNumbersBecomeZero) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.voucher(3, 1, "1001", "5001");
    auto d = setDb(id);
    d.exec("update pzGL set pzh = null, jfJE = null where dfJE = 0");
    d.exec("insert into yeGL (year, month, kjdm, ncJE, JE) values (2024, 1, '1001', null, 0)");
    d.exec("update kjkmGL set lb = null where dm = '1001'");
    d.exec("insert into fzkmGL (bh, mc, f_per_per, py, wb) values (9, '房租', null, 'x', 'x')");
    d.exec("insert into pzAutoMcGL2 (bh, endM) values (1, null)");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select pzh, jfJE from pzGL where dfJE = 0", {"pzh", "jfJE"}), Rows{"0|0"});
    EXPECT_EQ(rows(d, "select lb from kjkmGL where dm = '1001'", {"lb"}), Rows{"0"});
    EXPECT_EQ(rows(d, "select f_per_per from fzkmGL", {"f_per_per"}), Rows{"0"});
    EXPECT_EQ(rows(d, "select endM from pzAutoMcGL2", {"endM"}), Rows{"0"});
    EXPECT_TRUE(host.has("　▲错误：非法凭证号: 2024.3 #0")) << host.all();
    EXPECT_TRUE(host.has("　☆自动修复：凭证表(pzGL)中 pzh 为空的值已置为 0，共1行。"));
}

TEST_F(DataCheckTest, TheChartIsRepairedWhereItCanBeDerived) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    d.exec(
        "insert into kjkmGL (dm, mc, jc, mj, py, wb) values ('1002 ', '银行存款2', 1, 1, 'x', "
        "'x')");
    d.exec("update kjkmGL set mj = 0 where dm = '5502'");    // childless non-leaf
    d.exec("update kjkmGL set mj = 1 where dm = '1002'");    // leaf with a child
    d.exec("update kjkmGL set jc = 3 where dm = '100201'");  // wrong level
    d.exec("update kjkmGL set py = '' where dm = '1002'");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select dm from kjkmGL where dm like '1002%' order by dm", {"dm"}),
              (Rows{"1002", "1002 ", "100201"}));
    EXPECT_TRUE(host.has("　　存在代码相同的科目：1002")) << host.all();
    EXPECT_EQ(rows(d, "select mj from kjkmGL where dm in ('5502', '1002') order by dm", {"mj"}),
              (Rows{"0", "1"}));
    EXPECT_EQ(rows(d, "select jc, py from kjkmGL where dm in ('100201', '1002') order by dm",
                   {"jc", "py"}),
              (Rows{"1|yhck", "2|x"}));
    EXPECT_TRUE(host.has("　☆自动修复：会计科目表(kjkmGL)中的末级标志已按有无下级改正，共3行。"));
    EXPECT_TRUE(host.has("　☆自动修复：会计科目表(kjkmGL)中的级次已按代码长度改正，共1行。"));
}

TEST_F(DataCheckTest, AuxSubjectsTakeTheLowerCodeAndLoseStaleCurrencies) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    b.subject(4, "钢材");
    b.subject(14, "车床");
    d.exec("insert into fzkmGL (bh, mc, f_lb, py, wb) values (9, '房租', '', 'x', 'x')");
    d.exec("insert into fzkmGL (bh, mc, sx, wbMC, py, wb) values (1, '客户', 0, 'USD', 'x', 'x')");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d,
                   "select mc, bh, ifnull(f_lb, '') as f_lb, ifnull(wbMC, '') as wbMC from fzkmGL "
                   "order by id",
                   {"mc", "bh", "f_lb", "wbMC"}),
              (Rows{"钢材|3||", "车床|13||", "房租|9|摊销类|", "客户|1||"}));
}

TEST_F(DataCheckTest, CleaningMergesBalancesOfAnAttributeTakenAway) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    const int64_t g = b.subject(1, "工行"), n = b.subject(1, "农行"), j = b.subject(1, "建行");
    b.balance(2024, 1, "1001", 1000, 1000, g, 1);
    b.balance(2024, 1, "1001", 2000, 2000, n, 1);
    b.balance(2024, 1, "1001", 3000, 3000, j, 1);
    b.line({2024, 3, 1, "1001", 10, 0, "收款", 1, g});
    b.line({2024, 3, 1, "5001", 0, 10});
    option(ini::runparams::CheckClean, "0");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select kjsx, fzdm1, ncJE, JE from yeGL", {"kjsx", "fzdm1", "ncJE", "JE"}),
              Rows{"0|0|6000|6000"});
    EXPECT_EQ(rows(d, "select kjsx, fzdm1 from pzGL where kjdm = '1001'", {"kjsx", "fzdm1"}),
              Rows{"0|0"});
    EXPECT_TRUE(host.has("　☆自动修复：余额表(yeGL)中重复的余额已合并（金额、数量相加），共2行。"))
        << host.all();
    EXPECT_EQ(option(ini::runparams::CheckClean), "1");
}

TEST_F(DataCheckTest, CleaningClearsQuantitiesTheAttributeDoesNotKeep) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.account("1403", "原材料", true, 0, 0, 4);
    b.account("1122", "应收账款", true, 0, 0, 1);
    auto d = setDb(id);
    const int64_t usd = b.subject(1, "美国客户", 1);
    const int64_t client = b.subject(1, "国内客户");
    b.line({2024, 3, 1, "1001", 100, 0, "现金", 0, 0, 0, 2, 50});     // plain line 2 × 50
    b.line({2024, 3, 2, "1122", 700, 0, "美元", 1, usd, 0, 100, 7});  // fzsx stale at 0
    b.balance(2024, 1, "1122", 10, 10, 0, 1);                         // attribute, no subject
    b.balance(2024, 1, "1403", 20, 20, client, 4);                    // 4 on a 户头 subject
    option(ini::runparams::CheckClean, "0");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select jfSL, jfDJ, jfJE from pzGL where pzh = 1", {"jfSL", "jfDJ", "jfJE"}),
              Rows{"0|0|100"});
    EXPECT_EQ(rows(d, "select fzsx, jfSL, jfJE from pzGL where pzh = 2", {"fzsx", "jfSL", "jfJE"}),
              Rows{"1|100|700"});
    EXPECT_EQ(rows(d, "select count(*) as n from yeGL", {"n"}), Rows{"0"});
    EXPECT_TRUE(host.has("　　　余额：2024年1月 1122 年初金额 10")) << host.all();
    EXPECT_TRUE(host.has("　　　余额：2024年1月 1403 国内客户 年初金额 20"));
}

TEST_F(DataCheckTest, OpeningBalancesKeepOneRowPerKeyAndTheirOwnFigures) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    b.balance(2024, 1, "9999", 1, 1);       // account missing
    b.balance(2024, 1, "1002", 2, 2);       // non-leaf
    b.balance(2024, 1, "1001", 3, 3, 777);  // subject missing
    d.exec(
        "insert into yeGL (id, year, month, kjdm, ncJE, JE) values (4, 2024, 3, '5001', 4, 4), "
        "(9, 2024, 1, '5001', 9, 9)");
    b.balance(2024, 1, "5502", 100, 90);  // JE differs at the year start
    b.balance(2024, 1, "4001", 0, 0);     // all zero
    b.balance(0, 1, "4103", 5, 5);        // year 0
    run({id}, 2024, 3, 3);
    EXPECT_EQ(
        rows(d, "select id, year, kjdm, JE from yeGL order by kjdm", {"id", "year", "kjdm", "JE"}),
        (Rows{"12|0|4103|5", "9|2024|5001|9", "10|2024|5502|100"}));
    for (const char* named :
         {"　　　余额：2024年1月 9999", "　　　余额：2024年1月 1002",
          "　　　余额：2024年1月 1001 辅助ID 777", "　　　余额：2024年3月 5001"})
        EXPECT_TRUE(host.has(named)) << named << "\n" << host.all();
}

TEST_F(DataCheckTest, LinesOfAnImpossiblePeriodBecomeANewVoucherOfTheBookMonth) {
    const int64_t id = addSet("甲", 2024, 5);
    Books b{setDb(id)};
    b.chart();
    for (int n = 1; n <= 7; ++n) b.voucher(5, n, "1001", "5001");
    b.voucher(13, 2, "1001", "5001", 30);
    b.voucher(0, 2, "1001", "5001", 40);
    run({id}, 2024, 5, 5);
    auto d = setDb(id);
    EXPECT_EQ(
        rows(d,
             "select pzh, sum(jfJE) as s from pzGL where year = 2024 and month = 5 and pzh > 7 "
             "group by pzh order by pzh",
             {"pzh", "s"}),
        (Rows{"8|40", "9|30"}));
    EXPECT_EQ(rows(d, "select count(*) as n from pzGL where pzh = 2", {"n"}), Rows{"2"});
    EXPECT_TRUE(host.has("已移入记账月份，成为 2024.5 #9")) << host.all();
}
