// Findings of the voucher and opening-balance stages: one small fixture per case and the
// line it must give, as a table.
#include <functional>

#include "DataCheckFixture.h"

namespace {

// Each table entry damages a fresh set in one way and lists log lines the check must then give.
// The loop makes the set, lays down the fixture's chart, applies the damage, runs the check over
// the entry's period and searches the log for each expected text. A match may be part of a line
// and further findings do not fail a case, so an entry proves that a finding is present, not that
// it is the only one. Year-start quantities have a test of their own, because they need a correct
// run before the wrong one.
struct Case {
    const char* name;
    std::function<void(Books&)> damage;
    std::vector<const char*> expected;
    // An entry that stops after its expected lines is checked for March 2024; the last one gives
    // its own period, as it needs a previous year to compare with.
    int year = 2024, m1 = 3, m2 = 3;
};

}  // namespace

TEST_F(DataCheckTest, EachDamageGivesItsFinding) {
    const std::vector<Case> cases = {
        {"unknown account",
         [](Books& b) { b.voucher(3, 1, "9999", "5001"); },
         {"　▲错误：会计代码不存在的凭证号: 2024.3 #1  会计代码: 9999",
          "　　请到[凭证输入]处重选会计科目"}},
        {"non-leaf account",
         [](Books& b) { b.voucher(3, 2, "1002", "5001"); },
         {"　▲错误：会计代码不是末级的凭证号: 2024.3 #2  会计代码：1002"}},
        {"unknown subject",
         [](Books& b) {
             // 555 is the id of an auxiliary subject that was not created in this set.
             b.line({2024, 3, 1, "1001", 5, 0, "x", 0, 555});
             b.line({2024, 3, 1, "5001", 0, 5});
         },
         {"　▲错误：辅助科目非法的凭证号: 2024.3 #1  会计代码：1001"}},
        {"unbalanced",
         [](Books& b) {
             // Voucher 4 is off by 0.004, less than a cent, and voucher 5 by 0.01. The expected
             // line has #5 directly after its heading.
             b.line({2024, 3, 4, "1001", 100.004, 0});
             b.line({2024, 3, 4, "5001", 0, 100});
             b.line({2024, 3, 5, "1001", 100.01, 0});
             b.line({2024, 3, 5, "5001", 0, 100});
         },
         {"　▲错误：借贷不平的凭证号: 2024.3 #5"}},
        {"empty summary",
         [](Books& b) {
             // A summary of blanks counts as empty, and one such line is enough to list the
             // voucher although its other line has text.
             b.line({2024, 3, 1, "1001", 5, 0, "  "});
             b.line({2024, 3, 1, "5001", 0, 5, "收"});
         },
         {"　△提示：摘要为空的凭证号[最多显示前10条]: ", "　　2024.3 #1"}},
        {"attribute in lines differs from the chart",
         [](Books& b) {
             // The chart is changed to 3 while the line is entered with 0, which the finding shows
             // as 实物 against (无).
             b.d.exec("update kjkmGL set sx = 3 where dm = '1001'");
             b.line({2024, 3, 1, "1001", 5, 0, "收", 0});
             b.line({2024, 3, 1, "5001", 0, 5});
         },
         {"　▲错误：凭证中的会计科目属性与会计科目表中的属性不符的记录：",
          "　2024.3#1__1001_库存现金__实物________(无)",
          "　▲错误：存在更改属性引起的数据不一致现象。"}},
        {"attribute without subject",
         [](Books& b) {
             // The line carries attribute 1 but leaves out the subject, which the finding treats
             // as none given.
             b.line({2024, 3, 6, "1001", 5, 0, "收", 1});
             b.line({2024, 3, 6, "5001", 0, 5});
         },
         {"　▲错误：有属性，却无辅助的凭证号[最多显示10行]: ",
          "　　本年凭证：2024.3 #6; 中的会计代码：1001"}},
        {"quantity missing, price wrong",
         [](Books& b) {
             b.account("1403", "原材料", true, 0, 0, 4);
             const int64_t steel = b.subject(3, "钢材");
             b.line({2024, 3, 7, "1403", 100, 0, "购", 4, steel, 0, 0, 0});
             b.line({2024, 3, 8, "1403", 100, 0, "购", 4, steel, 0, 3, 50});
         },
         {"　▲错误：你设置了实物加数量或固定资产属性, 但却没有数量数据！  凭证号: 2024.3 #7",
          "　▲错误：( 金额 ÷数量 ≠单价 ) 或 ( 金额 ÷外币 ≠ 汇率 )!", "　　借方：100÷3≠50"}},
        {"subject of another category",
         [](Books& b) {
             // The chart takes attribute 1 as well, so the line agrees with it and the fault left
             // is the subject, which comes from category 7 instead of 1.
             b.d.exec("update kjkmGL set sx = 1 where dm = '1001'");
             const int64_t wrong = b.subject(7, "甲公司");
             b.line({2024, 3, 9, "1001", 5, 0, "收", 1, wrong});
             b.line({2024, 3, 9, "5001", 0, 5});
         },
         {"　▲错误：凭证表中存在辅助科目使用串类的现象：", "　2024.3#9__1001__甲公司__单位__户头"}},
        {"many debits and credits with money",
         [](Books& b) {
             // Two debits face two credits, and 1001 among them is the money account the finding
             // also requires.
             b.line({2024, 3, 1, "1001", 5, 0});
             b.line({2024, 3, 1, "5502", 5, 0});
             b.line({2024, 3, 1, "5001", 0, 5});
             b.line({2024, 3, 1, "4103", 0, 5});
         },
         {"　△提示：含有货币科目且多借多贷的凭证号如下（只显示前10个！）：", "　　2024.3 #1"}},
        {"depreciation twice",
         [](Books& b) {
             b.account("1602", "累计折旧", true, 0, 1, 13);
             const int64_t plant = b.subject(13, "厂房");
             for (int pzh : {3, 4}) {
                 // The loop books the same depreciation as vouchers 3 and 4, so one asset is
                 // credited twice within a month.
                 b.line({2024, 3, pzh, "5502", 10, 0, "折旧"});
                 b.line({2024, 3, pzh, "1602", 0, 10, "折旧", 13, plant});
             }
         },
         {"　　固定资产：厂房 2024年3月 重复多次计提了折旧！", "　　请查凭证号: 3 和 4"}},
        {"closed month of income out of balance, the name cut by bytes",
         [](Books& b) {
             // The name has ten characters and the expected line shows the first seven, ahead of
             // the aligned amounts.
             b.d.exec("update kjkmGL set mc = '主营业务收入其他类别' where dm = '5001'");
             b.voucher(3, 1, "1001", "5001", 5);
         },
         {"　△提示：已经结账过的月份收支科目借贷不等",
          "　　2024.03 5001 主营业务收入其             0            5"}},
        {"amortisation item recorded in a third account",
         [](Books& b) {
             b.account("1801", "长期待摊费用", true, 0, 0, 9);
             b.d.exec(
                 "insert into fzkmGL (bh, mc, f_lb, f_no, f_kjdm, f_tmp, py, wb) values (9, "
                 "'房租', "
                 "'摊销类', '1801', '5502', '1801', 'x', 'x')");
             // The item's own id is read straight after the insert, because the update below
             // stores it in the item's row and the voucher line refers to it.
             const int64_t item = b.d.lastInsertId();
             b.d.exec("update fzkmGL set f_fzdm0 = ? where id = ?", {item, item});
             // 1001 is neither the item's account 1801 nor its expense account 5502, so the item
             // is recorded in a place where it does not belong.
             b.line({2024, 3, 1, "1001", 5, 0, "付房租", 0, item});
             b.line({2024, 3, 1, "5001", 0, 5});
         },
         {"　▲错误！摊提项目：房租", "　　　　　会计科目：1801 记录了该项目的原值",
          "　　2)另一会计科目：1001 也记录了原值，请见：2024年3月1号凭证"}},
        {"codes off the rule 4222, a missing parent",
         [](Books& b) {
             // Rule 4222 allows lengths of 4, 6, 8 and 10. Five digits fit none, 10030101 needs a
             // parent 100301 that is absent, and eleven digits exceed the longest.
             b.account("10021", "五位");
             b.account("10030101", "八位无上级");
             b.account("10020101010", "太长的代码");
         },
         {"　▲错误　　：会计科目表中代码[10021]不符合编码规则！",
          "　▲错误　　：会计科目表中代码 [10030101] 没有上一级！",
          "　▲错误　　：会计科目表中代码[10020101010]太长！"}},
        {"auxiliary subjects: a duplicate name, a leading equals sign, a currency without name",
         [](Books& b) {
             b.subject(1, "客户甲");
             b.subject(1, "客户甲");
             b.subject(7, "客户甲");  // another category: no duplicate
             b.subject(1, "＝错误");
             b.subject(1, "美元户", 1);
         },
         {"　　辅助科目表 [户头]中有两个重名的：客户甲",
          "　▲错误　　：辅助科目名称不能以等号开头：＝错误",
          "　　辅助科目表中 美元户 设置了外币，却没有输入外币名称！"}},
        {"opening rows out of balance",
         [](Books& b) {
             // The debit side is 500 and the credit side 499.99, so a difference of one cent must
             // be found.
             b.balance(2024, 1, "1001", 500, 500);
             b.d.exec(
                 "insert into yeGL (year, month, kjdm, ncJE, JE) values (2024, 1, '4103', 499.99, "
                 "499.99)");
         },
         {"　▲错误：年初余额借贷方不相等！", "　　　　　请在 [基础设置－－初始余额录入] 中检查。"}},
        {"last year's closing differs from this year's opening",
         [](Books& b) {
             b.balance(2024, 1, "1001", 100, 100);
             b.balance(2024, 1, "4103", 100, 100);
             // June adds 50 to the opening 100, so 1001 closes 2024 at 150 while 2025 opens with
             // 120. Both openings balance in themselves, which leaves the step between the years
             // as the fault.
             b.voucher(6, 1, "1001", "4103", 50);
             b.balance(2025, 1, "1001", 120, 120);
             b.balance(2025, 1, "4103", 120, 120);
         },
         {"　　1001 库存现金", "　　上年末余额(150)不等于本年初余额(120)",
          "　　处理方法：再去做2024年12月份的期末处理"},
         2025,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry's position in the table makes the set's name unique; c must stay a reference
        // for the subtraction to work.
        const int64_t id = addSet("账套" + std::to_string(&c - cases.data()));
        Books b{setDb(id)};
        // The chart goes in before the damage, since several entries update accounts that must
        // already exist.
        b.chart();
        c.damage(b);
        run({id}, c.year, c.m1, c.m2);
        for (const char* line : c.expected)
            EXPECT_TRUE(host.has(line)) << line << "\n" << host.all();
    }
}

TEST_F(DataCheckTest, QuantitiesOfTheYearStartMustAddUp) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.account("1403", "原材料", true, 0, 0, 4);
    const int64_t steel = b.subject(3, "钢材");
    auto d = setDb(id);
    // Year start 10, plus 5 in, less 3 out gives the stored 12, so the first run must stay silent;
    // with 13 the same sum is printed as not matching.
    d.exec(
        "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, ncSL, jfslLJ, dfslLJ, SL) "
        "values (2024, 4, '1403', ?, 4, 100, 100, 10, 5, 3, 12)",
        {steel});
    run({id}, 2024, 3, 3);
    EXPECT_FALSE(host.has("借贷余不符")) << host.all();
    d.exec("update yeGL set SL = 13");
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　▲错误：2024年初数量（或外币）借贷余不符！"));
    EXPECT_TRUE(host.has("　　　　　10＋5－3<>13"));
}
