// Damaged rows, one small fixture each, and what the check leaves of them; every repair is
// logged under its stage.
#include "DataCheckFixture.h"

// Rows are damaged through Books or plain SQL, the check runs, and the test reads back what is
// left in the tables and which log line told of it. Some damage is repaired from what the other
// rows say, some rows are deleted, and what cannot be decided is left and reported. The order of
// the stages shows in the results, as when a number set to zero is afterwards reported as invalid.
// Merging balances and clearing quantities are tested with the cleaning option at "0", which has
// to be set before the run. Rows read back are text, with columns joined by a bar.
TEST_F(DataCheckTest, NullKeysAndBadIdsAreDeletedAndLogged) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.voucher(3, 1, "1001", "5001");
    auto d = setDb(id);
    // These three rows lack a key column, month, year or category, and are deleted. Null amounts
    // and numbers are set to zero instead, as the next test shows.
    d.exec("insert into pzGL (year, month, pzh, kjdm, jfJE) values (2024, null, 9, '1001', 1)");
    d.exec("insert into yeGL (year, month, kjdm, ncJE, JE) values (null, 1, '1001', 5, 5)");
    d.exec("insert into fzkmGL (bh, mc) values (null, '无类别')");
    const char* tables[] = {"pzAutoMcGL2", "pzAutoDyGL2", "pzModelMcGL", "pzModelDyGL"};
    // Zero and a negative id stand for the two sides of "not positive". Each table gets one row of
    // each, which is why its log line counts 2.
    for (int bad : {0, -3}) {
        // The account codes come out as 90 and 93, so the two bad rows differ in code as well as
        // in id.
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
    // The condition picks the debit line, the one whose credit is 0, and takes away both its
    // voucher number and its amount.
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
    // The repair puts 0 where the number was null, and the voucher stage then reports #0 as
    // invalid. Zeroing therefore does not hide the damage, and it has to come before that stage.
    EXPECT_TRUE(host.has("　▲错误：非法凭证号: 2024.3 #0")) << host.all();
    EXPECT_TRUE(host.has("　☆自动修复：凭证表(pzGL)中 pzh 为空的值已置为 0，共1行。"));
}

TEST_F(DataCheckTest, TheChartIsRepairedWhereItCanBeDerived) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    // This code equals 1002 once trimmed, and 1002 already exists. It must keep its blank and be
    // reported as a duplicate, because trimming it would put two accounts under one code.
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
    // Ordered by code, 1002 comes first and loses its leaf flag because 100201 lies below it; 5502
    // has nothing below it and becomes a leaf.
    EXPECT_EQ(rows(d, "select mj from kjkmGL where dm in ('5502', '1002') order by dm", {"mj"}),
              (Rows{"0", "1"}));
    // The level follows from the code's length, four digits for 1 and six for 2, so 100201 goes
    // from 3 back to 2. The blank pinyin of 1002 is rebuilt from 银行存款 as yhck, while the existing
    // x stays.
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
    // Categories 4 and 14 are stored as 3 and 13 after the check.
    b.subject(4, "钢材");
    b.subject(14, "车床");
    d.exec("insert into fzkmGL (bh, mc, f_lb, py, wb) values (9, '房租', '', 'x', 'x')");
    // sx 0 says that the subject keeps no foreign currency, so the currency name USD is stale and
    // is removed.
    d.exec("insert into fzkmGL (bh, mc, sx, wbMC, py, wb) values (1, '客户', 0, 'USD', 'x', 'x')");
    run({id}, 2024, 3, 3);
    // ifnull makes null and an empty text read alike, so the test does not care which of them the
    // repair leaves. The amortisation item with an empty f_lb gets 摊销类.
    EXPECT_EQ(rows(d,
                   "select mc, bh, ifnull(f_lb, '') as f_lb, ifnull(wbMC, '') as wbMC from fzkmGL "
                   "order by id",
                   {"mc", "bh", "f_lb", "wbMC"}),
              (Rows{"钢材|3||", "车床|13||", "房租|9|摊销类|", "客户|1||"}));
}

// The chart gives 1001 no attribute, yet its balances are still split over three subjects. Once
// attribute and subject are taken off, the three rows share one key and must be added up: 1000 +
// 2000 + 3000 = 6000. Dropping two of them instead would lose 5000 of the opening balance.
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
    // The voucher line loses its attribute and subject along with the balances, so both still
    // refer to the account in the same way.
    EXPECT_EQ(rows(d, "select kjsx, fzdm1 from pzGL where kjdm = '1001'", {"kjsx", "fzdm1"}),
              Rows{"0|0"});
    // Three rows become one, so the log counts the two that were merged away.
    EXPECT_TRUE(host.has("　☆自动修复：余额表(yeGL)中重复的余额已合并（金额、数量相加），共2行。"))
        << host.all();
    // The option is spent by the run; another cleaning needs it set to "0" again.
    EXPECT_EQ(option(ini::runparams::CheckClean), "1");
}

// Whether a quantity stays depends on what the account and its subject keep. The plain cash line
// loses 2 × 50 but not its amount of 100, while the currency line keeps 100 × 7.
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
    // The flag on the line says no currency while the subject has one. It has to be brought up to
    // date before quantities are cleared, or the 100 units behind the 700 would be lost.
    b.line({2024, 3, 2, "1122", 700, 0, "美元", 1, usd, 0, 100, 7});  // fzsx stale at 0
    b.balance(2024, 1, "1122", 10, 10, 0, 1);                         // attribute, no subject
    b.balance(2024, 1, "1403", 20, 20, client, 4);                    // 4 on a 户头 subject
    option(ini::runparams::CheckClean, "0");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select jfSL, jfDJ, jfJE from pzGL where pzh = 1", {"jfSL", "jfDJ", "jfJE"}),
              Rows{"0|0|100"});
    EXPECT_EQ(rows(d, "select fzsx, jfSL, jfJE from pzGL where pzh = 2", {"fzsx", "jfSL", "jfJE"}),
              Rows{"1|100|700"});
    // Both balances go: one has an attribute without a subject, the other an attribute that does
    // not fit the subject's category. As money leaves the books with them, the log names each row
    // and its amount.
    EXPECT_EQ(rows(d, "select count(*) as n from yeGL", {"n"}), Rows{"0"});
    EXPECT_TRUE(host.has("　　　余额：2024年1月 1122 年初金额 10")) << host.all();
    EXPECT_TRUE(host.has("　　　余额：2024年1月 1403 国内客户 年初金额 20"));
}

// The cleaning option is not set here, so these repairs belong to the ordinary check. The rows for
// a missing account, a non-leaf account and a missing subject are deleted, as is the all-zero one;
// the row of year 0 stays.
TEST_F(DataCheckTest, OpeningBalancesKeepOneRowPerKeyAndTheirOwnFigures) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    b.balance(2024, 1, "9999", 1, 1);       // account missing
    b.balance(2024, 1, "1002", 2, 2);       // non-leaf
    b.balance(2024, 1, "1001", 3, 3, 777);  // subject missing
    // Two rows for 5001 in one year, with ids given so that the survivor can be told. The one of
    // month 1 stays with its own 9; the other is deleted and not added, which would give 13. Later
    // inserts continue from id 10.
    d.exec(
        "insert into yeGL (id, year, month, kjdm, ncJE, JE) values (4, 2024, 3, '5001', 4, 4), "
        "(9, 2024, 1, '5001', 9, 9)");
    // At the year start the current balance must equal the opening one, so JE becomes 100, the
    // value of ncJE, and not the reverse.
    b.balance(2024, 1, "5502", 100, 90);  // JE differs at the year start
    b.balance(2024, 1, "4001", 0, 0);     // all zero
    b.balance(0, 1, "4103", 5, 5);        // year 0
    run({id}, 2024, 3, 3);
    EXPECT_EQ(
        rows(d, "select id, year, kjdm, JE from yeGL order by kjdm", {"id", "year", "kjdm", "JE"}),
        (Rows{"12|0|4103|5", "9|2024|5001|9", "10|2024|5502|100"}));
    // Deleted rows that held a figure must be named in the log with period and account, since the
    // log is where a user can still find them.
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
    // Both stray vouchers carry number 2, which May already uses. Moved under their old number
    // they would run together with that voucher.
    b.voucher(13, 2, "1001", "5001", 30);
    b.voucher(0, 2, "1001", "5001", 40);
    run({id}, 2024, 5, 5);
    auto d = setDb(id);
    // May ends at 7, so the strays take the next free numbers in order of their month: month 0
    // with 40 becomes 8 and month 13 with 30 becomes 9.
    EXPECT_EQ(
        rows(d,
             "select pzh, sum(jfJE) as s from pzGL where year = 2024 and month = 5 and pzh > 7 "
             "group by pzh order by pzh",
             {"pzh", "s"}),
        (Rows{"8|40", "9|30"}));
    // Two lines remain under number 2, the debit and credit of May's own voucher, so nothing was
    // mixed into it.
    EXPECT_EQ(rows(d, "select count(*) as n from pzGL where pzh = 2", {"n"}), Rows{"2"});
    EXPECT_TRUE(host.has("已移入记账月份，成为 2024.5 #9")) << host.all();
}

TEST_F(DataCheckTest, LinesOfAnImpossiblePeriodStayWhereTheBookMonthHasNoNumberLeft) {
    const int64_t id = addSet("甲", 2024, 5);
    Books b{setDb(id)};
    b.chart();
    b.voucher(5, 1, "1001", "5001");
    // The highest valid number is 32767, so a voucher at 32766 leaves room for just one more.
    b.voucher(5, 32766, "1001", "5001");
    b.voucher(13, 2, "1001", "5001", 30);
    b.voucher(0, 2, "1001", "5001", 40);
    run({id}, 2024, 5, 5);
    auto d = setDb(id);
    // Month 0 comes first and takes the last number; month 13 has none left and stays.
    EXPECT_EQ(rows(d,
                   "select month, pzh, sum(jfJE) as s from pzGL where jfJE in (30, 40) "
                   "group by month, pzh order by month, pzh",
                   {"month", "pzh", "s"}),
              (Rows{"5|32767|40", "13|2|30"}));
    EXPECT_TRUE(host.has("已移入记账月份，成为 2024.5 #32767")) << host.all();
    // The voucher that finds no number is left in month 13 and the log says why, naming the last
    // number in use after the first move, 32767.
    EXPECT_TRUE(
        host.has("　▲错误：凭证表(pzGL)中年月不存在的凭证 2024.13 #2 没有移入记账月份：2024.5 "
                 "#32767 之后已没有凭证号。"))
        << host.all();
    EXPECT_TRUE(host.has("　　凭证号必须在 1～32767 之间！")) << host.all();
    // The shortage must be recognised before a number is written; a constraint error from the
    // database would bring the word CHECK into the log.
    EXPECT_FALSE(host.has("CHECK")) << host.all();
}

// A code typed with a blank after it, in the chart and wherever the account was used: the
// chart's code is trimmed, and with it the balances, lines, rules, budget rows and asset
// items that hold it, so none of them is lost as belonging to no account.
TEST_F(DataCheckTest, ACodeTrimmedInTheChartIsTrimmedWhereverItIsHeld) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.account("1003 ", "存放中央银行款项");
    // This account carries the other side of the 500, so the opening balances agree and the last
    // assertion can tell whether a balance was lost.
    b.account("3001", "实收资本", true, 2, 1);
    b.balance(2024, 1, "1003 ", 500, 500);
    b.balance(2024, 1, "3001", 500, 500);
    b.voucher(3, 1, "1003 ", "1001", 100);
    auto d = setDb(id);
    d.exec(
        "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, km_sp, toKjdm, toKjfx, bz) "
        "values (1, 1, '4', '对冲', 0, 0, '1003 ', '1001', 1, null), (2, 2, '2', '结转', 0, 0, "
        "null, '4103', 1, '0'), (3, 3, '6', '计税', 0, 0, null, null, 0, '')");
    d.exec("insert into pzAutoDyGL2 (bh, fromKjdm) values (2, '1003 ')");
    d.exec(
        "insert into pzAutoMcGL2_1 (bh, xh, zy1, jf_Kjdm, df_Kjdm) values (3, 1, '税', "
        "'1003 ', '4103')");
    d.exec("insert into pz2pzDyGL (kjdm, kjdm2) values ('1003 ', '1003 ')");
    d.exec("insert into pz2pzKmGL (LB, kjdm1, kjdm4) values ('1', '1001', '1003 ')");
    d.exec("insert into pzCheckGL (kjdm) values ('1003 ')");
    d.exec("insert into pzmodelDyGL (kjdm) values ('1003 ')");
    d.exec("insert into fzkmGL (bh, mc, f_kjdm, py, wb) values (13, '车床', '1003 ', 'x', 'x')");
    // In an amortisation row f_no and f_tmp hold account codes too, here with the blank once
    // behind and once in front, and both must be trimmed.
    d.exec(
        "insert into fzkmGL (bh, mc, f_no, f_kjdm, f_tmp, py, wb) values (9, '房租', '1003 ', "
        "'5502', ' 1003', 'x', 'x')");
    // The same text in a column that holds no account code stays as it is.
    d.exec("insert into fzkmGL (bh, mc, f_no, py, wb) values (13, '铣床', '1003 ', 'x', 'x')");
    // The trial balance of March before the check, with the code as it will read.
    const auto trial = [&] {
        // The query gives one line per account with opening balance, movements and closing
        // balance, so two results can be compared as a whole.
        Rows out = rows(d, "select * from JDY_YM_Kmfz5 order by kjdm",
                        {"kjdm", "ncJE", "jfjeYJ", "dfjeYJ", "jeYE"}, {"0", "z", "2024", "3"});
        // Before the check the code still reads "1003 ". Erasing the character at position 4, the
        // blank, gives the form expected afterwards, and the two results can then be equal.
        for (std::string& r : out)
            if (r.rfind("1003 |", 0) == 0) r.erase(4, 1);
        return out;
    };
    // Has to be taken before the run, as the check changes the rows it is computed from.
    const Rows before = trial();
    // Without this, two empty results would count as equal and the comparison after the run would
    // prove nothing.
    ASSERT_FALSE(before.empty());

    run({id}, 2024, 1, 12);
    EXPECT_EQ(rows(d, "select dm from kjkmGL where dm like '1003%'", {"dm"}), Rows{"1003"});
    EXPECT_EQ(rows(d, "select kjdm, ncJE, JE from yeGL order by kjdm", {"kjdm", "ncJE", "JE"}),
              (Rows{"1003|500|500", "3001|500|500"}))
        << host.all();
    EXPECT_EQ(rows(d, "select kjdm, jfJE, dfJE from pzGL order by id", {"kjdm", "jfJE", "dfJE"}),
              (Rows{"1003|100|0", "1001|0|100"}));
    EXPECT_EQ(trial(), before);
    // One query per place that holds a code, with the value it must have afterwards. A table newly
    // holding account codes needs an entry here, or a blank left in it would go unnoticed.
    struct Held {
        const char* sql;
        Rows expected;
    } held[] = {
        {"select km_sp as v from pzAutoMcGL2 where km_sp is not null", {"1003"}},
        {"select fromKjdm as v from pzAutoDyGL2", {"1003"}},
        {"select jf_Kjdm || '/' || df_Kjdm as v from pzAutoMcGL2_1", {"1003/4103"}},
        {"select kjdm || '/' || kjdm2 as v from pz2pzDyGL", {"1003/1003"}},
        {"select kjdm4 as v from pz2pzKmGL where LB = '1' and kjdm1 = '1001'", {"1003"}},
        {"select kjdm as v from pzCheckGL", {"1003"}},
        {"select kjdm as v from pzmodelDyGL", {"1003"}},
        {"select mc || '/' || ifnull(f_no, '') || '/' || f_kjdm || '/' || ifnull(f_tmp, '') as v "
         "from fzkmGL where f_kjdm is not null order by id",
         {"车床//1003/", "房租/1003/5502/1003"}},
        {"select f_no as v from fzkmGL where mc = '铣床'", {"1003 "}},
    };
    for (const Held& h : held) EXPECT_EQ(rows(d, h.sql, {"v"}), h.expected) << h.sql;
    EXPECT_TRUE(host.has("　☆自动修复：会计科目表(kjkmGL)中代码前后的空格已去掉，共1行。"))
        << host.all();
    EXPECT_TRUE(host.has("　　　科目：“1003 ”→“1003” 存放中央银行款项"));
    EXPECT_TRUE(host.has("　☆自动修复：余额表(yeGL)中会计代码前后的空格已去掉，共1行。"));
    EXPECT_TRUE(host.has("　☆自动修复：凭证表(pzGL)中会计代码前后的空格已去掉，共1行。"));
    // If the chart were trimmed without its holders, "1003 " would match no account, and its
    // balance would be deleted like that of 9999 in the opening balance test.
    EXPECT_FALSE(host.has("已删除")) << host.all();
    EXPECT_FALSE(host.has("会计代码不存在"));
    EXPECT_FALSE(host.has("年初余额借贷方不相等"));
}

// A bank account's pinyin code is made to begin with "yh": filled in when it was blank,
// replaced when it was not, and each told under its own line.
TEST_F(DataCheckTest, ABankAccountsPinyinIsToldAsFilledOrAsReplaced) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    auto d = setDb(id);
    // A blank code counts as filled in, not as replaced, although the result is the same yhck; the
    // two log lines must not both appear.
    d.exec("update kjkmGL set py = '' where dm = '1002'");  // the Part's own example
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select py from kjkmGL where dm = '1002'", {"py"}), Rows{"yhck"});
    EXPECT_TRUE(host.has("　☆自动修复：会计科目表(kjkmGL)中空白的拼音码已补上，共1行。"))
        << host.all();
    EXPECT_FALSE(host.has("银行科目的拼音码"));

    // This code contains yh, but not at its beginning, so it is replaced by yhck.
    d.exec("update kjkmGL set py = 'ckyh' where dm = '1002'");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select py from kjkmGL where dm = '1002'", {"py"}), Rows{"yhck"});
    EXPECT_TRUE(
        host.has("　☆自动修复：会计科目表(kjkmGL)中银行科目的拼音码已改为以yh开头，共1行。"))
        << host.all();
    // The first run did write this line. Its absence now relies on the log starting afresh with
    // the second run.
    EXPECT_FALSE(host.has("空白的拼音码已补上"));
}

// Two codes that trim to one: the first takes the trimmed form, the second stays as it is
// and is reported, and the check's other repairs stand.
TEST_F(DataCheckTest, TwoCodesThatTrimToOneAreNotBothTrimmed) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    // Both codes trim to 1004. The one entered first gets it and the second keeps its blank, so
    // the codes in the chart stay distinct.
    b.account(" 1004", "其他货币资金");
    b.account("1004 ", "其他货币资金2");
    auto d = setDb(id);
    // An unrelated fault, a wrong level, put in to see whether the clash costs the set its other
    // repairs.
    d.exec("update kjkmGL set jc = 3 where dm = '100201'");
    run({id}, 2024, 3, 3);
    EXPECT_EQ(rows(d, "select dm from kjkmGL where dm like '%1004%' order by dm", {"dm"}),
              (Rows{"1004", "1004 "}));
    EXPECT_TRUE(host.has("　　存在代码相同的科目：1004")) << host.all();
    EXPECT_FALSE(host.has(DataCheckRolledBackText));
    // The level is back at 2, so the clash was reported without undoing the set's transaction.
    EXPECT_EQ(rows(d, "select jc from kjkmGL where dm = '100201'", {"jc"}), Rows{"2"});
}
