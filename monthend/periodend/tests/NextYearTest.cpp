// December's close writes next year's opening rows: this year's opening plus the year's net
// movement on each account's side; a pair netting to 0 gets none; December again replaces
// them. Charts shipped with the program close their income and expenses into the profit
// and the profit into 利润分配.
#include <map>

#include "PeriodEndFixture.h"
#include "accountsets/AccountSetCreation.h"

TEST_F(PeriodEndTest, NextYearOpensWithThisYearsClosingBalances) {
    const int64_t id = addSet("甲", 2024, 1, 2024, 12);
    const Books books{setDb(id)};
    books.account("1001", "库存现金", 1, true, 0);
    books.account("1002", "银行存款", 1, true, 0);
    books.account("1122", "应收账款", 1, true, 0);
    // The last argument is fx: 1 marks an account kept on the credit side, so a credit raises 2202
    // and a debit lowers it, the reverse of the three accounts above.
    books.account("2202", "应付账款", 1, true, 1);
    books.opening(2024, 1, "1001", 1000);
    books.opening(2024, 1, "2202", 800);
    books.opening(2024, 1, "1122", 300);
    // A debit-side account opened below zero, so the sign has to survive the carry into 2025.
    books.opening(2024, 1, "1002", -500);
    books.voucher(2024, 5, 1, {{"1001", 500, 0}, {"1002", 0, 500}});
    books.voucher(2024, 12, 1, {{"1002", 200, 0}, {"1001", 0, 200}});
    books.voucher(2024, 12, 2, {{"1002", 0, 300}, {"2202", 0, 300}, {"1002", 600, 0}});
    books.voucher(2024, 12, 3, {{"2202", 100, 0}, {"1122", 0, 300}, {"1002", 200, 0}});
    // Worked through: 1001 is 1000 + 500 - 200 = 1300; 1002 is -500 - 500 + 200 - 300 + 600 + 200
    // = -300; 2202 is 800 + 300 - 100 = 1000. 1122 is 300 - 300 = 0 and so has no row.
    const Rows expected = {"1001|1|1300|1300", "1002|1|-300|-300", "2202|1|1000|1000"};
    // The second pass closes December when the 2025 rows already exist; rows added twice or
    // doubled amounts would break the comparison.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        run({id}, 2024, 12);
        EXPECT_EQ(rows(books.d, "select * from yeGL where year = 2025 order by kjdm", {},
                       {"kjdm", "month", "ncJE", "JE"}),
                  expected);
    }
    // Checked after both passes: repeating December must leave the book month at January 2025, not
    // push it on to February.
    EXPECT_EQ(bookMonth(id), std::make_pair(2025, 1));
    EXPECT_TRUE(host.has("　　　　处理完第12月份后，如果没有错误，"));
}

TEST_F(PeriodEndTest, ShippedChartsCloseTheYearIntoRetainedProfit) {
    loadTemplates();
    // Keyed by zdbh: first the profit account that must end at 0, then the account that receives
    // the year's result.
    const std::map<int, std::pair<std::string, std::string>> profit = {{51, {"3103", "3104005"}},
                                                                       {1, {"4103", "4104006"}}};
    for (const auto& [zdbh, accounts] : profit) {
        SCOPED_TRACE(zdbh);
        NewAccountSet n;
        n.name = "模板" + std::to_string(zdbh);
        n.beginYear = 2024;
        n.beginMonth = 1;
        n.unitName = "某某有限公司";
        n.kjgs = "433333";
        n.zdbh = zdbh;
        n.systemEntry = std::to_string(zdbh);
        const int64_t id = CreateAccountSet(n);
        ASSERT_GT(id, 0) << rec.lastText();
        // Moves the book month straight to December, so January to November need not be run.
        sys().exec("update ztGL set jzMonth = 12 where id = ?", {id});
        const Books books{setDb(id)};
        auto leaves = books.d.query(
            "select dm, fx from kjkmGL where mj <> 0 and lb in (3, 5) and mc <> "
            "'以前年度损益调整'");
        double income = 0, expense = 0;
        int pzh = 0;
        for (leaves->First(); !leaves->Eof(); leaves->Next()) {
            const std::string code = leaves->AsString("dm");
            if (leaves->FieldByName("fx").AsInteger() == 1) {
                // Income gets 100 and expense 60 per account, each against cash; two income
                // accounts and one expense account would give 200 - 60 = 140.
                books.voucher(2024, 12, ++pzh, {{"1001", 100, 0}, {code, 0, 100}});
                income += 100;
            } else {
                books.voucher(2024, 12, ++pzh, {{code, 60, 0}, {"1001", 0, 60}});
                expense += 60;
            }
        }
        // Without accounts of both kinds the zero-balance checks below would prove little.
        ASSERT_GT(income, 0);
        ASSERT_GT(expense, 0);
        run({id}, 2024, 12);
        for (leaves->First(); !leaves->Eof(); leaves->Next())
            EXPECT_EQ(books.balance(leaves->AsString("dm"), 2024, 12), 0) << leaves->AsString("dm");
        EXPECT_EQ(books.balance(accounts.first, 2024, 12), 0);
        EXPECT_DOUBLE_EQ(books.balance(accounts.second, 2024, 12), income - expense);
        // Equity moved by the year's result, and opens the next year with it.
        auto equity = books.d.query(
            "select sum(JE) as t from yeGL where year = 2025 and kjdm in "
            "(select dm from kjkmGL where lb = 2)");
        // No openings are entered and the vouchers touch no lb 2 account, so this sum can only
        // come from the closing entries.
        EXPECT_DOUBLE_EQ(equity->FieldByName("t").AsFloat(), income - expense);
    }
}
