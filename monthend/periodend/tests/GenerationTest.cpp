// The month's automatic vouchers as the run makes them: regenerated from the rules every
// time, numbered after the manual ones, whole and balanced, the month rolled back whole on a
// failure.
#include "PeriodEndFixture.h"
#include "vouchers/BudgetNumbers.h"

namespace {

// The shared set is at March 2024 with seven manual vouchers, so the first automatic voucher is
// number 8. Sales of 10000 on 6001 and costs of 6000 on 6401 are what the rules of the tests carry
// to 4103.
class Generation : public PeriodEndTest {
protected:
    int64_t id = 0;
    Books books;
    void SetUp() override {
        PeriodEndTest::SetUp();
        id = addSet("甲", 2024, 1, 2024, 3);
        // Needs the id that addSet has just returned, since the database is that set's own.
        books = {setDb(id)};
        books.account("1001", "库存现金", 1, true, 0);
        books.account("1002", "银行存款", 1, true, 0);
        books.account("4103", "本年利润", 1, true, 1, 0, 2);
        books.account("5001", "生产成本", 1, true, 0, 0, 4);
        books.account("6001", "主营业务收入", 1, true, 1, 0, 3);
        books.account("6401", "主营业务成本", 1, true, 0, 0, 5);
        books.account("6602", "管理费用", 1, true, 0, 0, 5);
        books.account("2221", "应交税费", 1, true, 1, 0, 1);
        books.monetary("1001");
        books.monetary("1002");
        writeIncomeDefinition(id);
        books.voucher(2024, 3, 1, {{"1002", 10000, 0}, {"6001", 0, 10000}});
        books.voucher(2024, 3, 2, {{"6401", 6000, 0}, {"1002", 0, 6000}});
        // Five small transfers between 1001 and 1002 only use up the numbers 3 to 7; they leave
        // 6001 and 6401 alone.
        for (int pzh = 3; pzh <= 7; ++pzh)
            books.voucher(2024, 3, pzh, {{"1001", 1, 0}, {"1002", 0, 1}});
    }
    // Gives one text per automatic line, as month|number|account|debit|credit, so
    // "3|8|6401|-6000|0" is a debit of -6000 in voucher 8 of March. The fixed order lets whole
    // runs be compared with ==.
    Rows autoVouchers() {
        return rows(books.d,
                    "select * from pzGL where IsAuto <> 0 order by year, month, pzh, XhinPzh, id",
                    {}, {"month", "pzh", "kjdm", "jfJE", "dfJE"});
    }
};

}  // namespace

TEST_F(Generation, TheMonthAgainGivesTheSameVouchersAndNothingMore) {
    books.carryForward(1, "结转损益", {"6001", "6401"}, "4103", 1);
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done) << rec.lastText();
    const Rows first = autoVouchers();
    // The costs leave 6401 as a negative debit, not as a credit, so the debits are 10000 - 6000 =
    // 4000 and equal the one credit on 4103.
    EXPECT_EQ(first, (Rows{"3|8|6001|10000|0", "3|8|6401|-6000|0", "3|8|4103|0|4000"}));
    EXPECT_EQ(books.balance("6001", 2024, 3), 0);
    EXPECT_EQ(books.balance("6401", 2024, 3), 0);
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 4));
    EXPECT_TRUE(shown(PeriodEndDoneText));

    // March is already closed here. The old voucher 8 has to go before the rules read the
    // balances, or 6001 and 6401 would stand at 0 and the new voucher would take number 9.
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done);
    EXPECT_EQ(autoVouchers(), first);
}

// February ends neither a quarter nor the year, so the last argument of carryForward decides: 1
// waits for the quarter, 2 for the year, 3 is paused. None of these skips is an error, and the run
// still ends as Done.
TEST_F(Generation, RulesOutsideTheirPeriodOrTimingAreSkippedWithAHint) {
    books.carryForward(1, "年末结转", {"6001"}, "4103", 1, 0, 2);
    books.carryForward(2, "季末结转", {"6401"}, "4103", 1, 0, 1);
    books.carryForward(3, "暂停结转", {"6602"}, "4103", 1, 0, 3);
    books.carryForward(4, "明年才用", {"6001"}, "4103", 1);
    // Moves the start of rule 4 to January 2025, after the month being run; with no end set, the
    // hint shows the period as open.
    books.d.exec("update pzAutoMcGL2 set beginY = 2025, beginM = 1 where bh = 4");
    books.carryForward(5, "没有来源", {}, "4103", 1);
    ASSERT_EQ(run({id}, 2024, 2), PeriodEndResult::Done);
    EXPECT_TRUE(host.has("　△提示：自动凭证 [年末结转]本月没做(年末才做)"));
    EXPECT_TRUE(host.has("　△提示：自动凭证 [季末结转] 本月没做(季末才做)"));
    EXPECT_TRUE(host.has("　△提示：自动凭证 [暂停结转]本月没做(因设了暂停)"));
    EXPECT_TRUE(host.has("　△提示：自动凭证 [ 明年才用 ]"));
    EXPECT_TRUE(host.has("　　　　　的有效区间为(2025.1 ~ 永久)"));
    EXPECT_TRUE(host.has("  △提示：自动生成的凭证 [没有来源] 没有定义内容！"));
    EXPECT_TRUE(host.has("　△提示：本期没有数据！（系统允许没有数据）"));
    EXPECT_TRUE(autoVouchers().empty());

    // Four rules held back for the quarter share one line.
    for (int bh = 6; bh <= 9; ++bh)
        books.carryForward(bh, "季" + std::to_string(bh), {"6602"}, "4103", 1, 0, 1);
    // Rule 2 from above waits for the quarter too, so five rules are held back in this run, and
    // the shared line replaces their separate hints.
    ASSERT_EQ(run({id}, 2024, 2), PeriodEndResult::Done);
    EXPECT_EQ(host.count("　△提示：一些自动生成的凭证被设置了季末才做，故本月没做。"), 1);
    EXPECT_FALSE(host.has("本月没做(季末才做)"));
}

TEST_F(Generation, AVoucherThatDoesNotBalanceIsNotWritten) {
    books.d.exec(
        "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen) values (1, 1, '0', '不平', 0, "
        "0)");
    // The debit is a tenth of the month's sales, 10000 * 0.1 = 1000, against a fixed credit of
    // 500, so the voucher cannot balance.
    books.d.exec(
        "insert into pzAutoDyGL2 (bh, zdy_XhInBH, zdy_Kjdm, zdy_jfje, zdy_dfje) values "
        "(1, 1, '6602', '?cw(6001,3)*0.1', ''), (1, 2, '2221', '', '500')");
    books.carryForward(2, "结转损益", {"6001", "6401"}, "4103", 1);
    // An unbalanced voucher counts as an error but does not undo the month: only that voucher is
    // dropped, and the rule after it still runs.
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_TRUE(host.has("　　[不平] 生成后借贷不平；"));
    EXPECT_TRUE(shown(PeriodEndDoneErrorsText));
    // Its number went to the next rule's voucher.
    EXPECT_EQ(autoVouchers(), (Rows{"3|8|6001|10000|0", "3|8|6401|-6000|0", "3|8|4103|0|4000"}));
}

TEST_F(Generation, AFailingRuleRollsTheMonthBackWhole) {
    books.carryForward(1, "结转收入", {"6001"}, "4103", 1);
    books.carryForward(2, "结转成本", {"6401"}, "4103", 1);
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done);
    const Rows before = autoVouchers();
    // Two rules with one source each make two vouchers, 8 and 9, of two lines each.
    ASSERT_EQ(before.size(), 4u);

    // A third rule whose lines the database refuses.
    books.carryForward(3, "坏规则", {"6602"}, "4103", 1);
    // Gives 6602 an amount of 10 for the third rule to carry. It also takes number 8 by hand, so
    // vouchers made anew would start at 9; finding the old ones still at 8 and 9 shows that they
    // came back through the rollback.
    books.voucher(2024, 3, 8, {{"6602", 10, 0}, {"1001", 0, 10}});
    // ABORT undoes only the refused insert and leaves the transaction open, so taking back the
    // work of the two rules before it is up to the run itself.
    rawExec(books.d,
            "CREATE TRIGGER refuse BEFORE INSERT ON pzGL WHEN NEW.zy = '坏规则' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_EQ(autoVouchers(), (Rows{"3|8|6001|10000|0", "3|8|4103|0|10000", "3|9|6401|-6000|0",
                                    "3|9|4103|0|-6000"}));
    EXPECT_EQ(host.count("　▲错误：期末结转数据没有正确生成。"), 1);
    // The successful run had moved the set on to April; after the failure it must stand at March,
    // the month that did not go through.
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 3));
    // The failing month is where a range stops, and the set's run ends there.
    ASSERT_EQ(run({id}, 2024, 3, 2024, 5), PeriodEndResult::DoneWithErrors);
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 3));
}

TEST_F(Generation, AMonthWhoseNumbersAreUsedUpIsRolledBackNamingTheRange) {
    books.carryForward(1, "结转损益", {"6001", "6401"}, "4103", 1);
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done);
    const Rows before = autoVouchers();
    ASSERT_EQ(before, (Rows{"3|8|6001|10000|0", "3|8|6401|-6000|0", "3|8|4103|0|4000"}));
    // The first run moved the set to April; it is put back so that the check at the end compares
    // with March as the starting point.
    sys().exec("update ztGL set jzMonth = 3 where id = ?", {id});
    // A manual voucher numbered 32767: the carry-forward would be 32768.
    books.voucher(2024, 3, 32767, {{"1001", 1, 0}, {"1002", 0, 1}});
    // Drops the first run's log, so the checks below see only what the refused run says.
    host.lines.clear();
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_TRUE(
        host.has("　▲错误：2024年3月的凭证号已经用到 32767，自动凭证 [结转损益] 无法再编号。"));
    EXPECT_TRUE(host.has("　　凭证号必须在 1～32767 之间！"));
    EXPECT_TRUE(host.has("　　期末结转数据没有写入，本月没有处理。"));
    EXPECT_TRUE(host.englishLines().empty()) << host.englishLines().front();
    // The month stands as before the run: the old automatic vouchers, the bookkeeping month.
    EXPECT_EQ(autoVouchers(), before);
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 3));
}

TEST_F(Generation, WithoutManualLinesTheSettingCanHoldTheRulesBack) {
    books.carryForward(1, "结转", {"6001"}, "4103", 1);
    // Gives 6001 an amount in April, so the rule makes its two lines there and the later empty
    // result cannot come from a rule without data.
    books.voucher(2024, 4, 1, {{"1001", 0, 5}, {"6001", 5, 0}});  // a line of April
    sys().exec("update ztGL set jzMonth = 4 where id = ?", {id});
    ASSERT_EQ(run({id}, 2024, 4), PeriodEndResult::Done);
    ASSERT_EQ(autoVouchers().size(), 2u);
    books.d.exec("delete from pzGL where IsAuto = 0 and month = 4");
    // Whatever the key's name suggests, the value 1 holds the rules back when the month has no
    // manual lines.
    IniWriteString(GetIniFileName(), ini::autopz::Section, ini::autopz::GenIfNoData, "1");
    ASSERT_EQ(run({id}, 2024, 4), PeriodEndResult::Done);
    EXPECT_TRUE(autoVouchers().empty());  // the old ones are gone all the same
    EXPECT_TRUE(host.has("故本月不生成全部的自动凭证"));
}

TEST_F(Generation, RenumberingAndBudgetNumbersBelongToTheMonth) {
    books.carryForward(1, "结转损益", {"6001", "6401"}, "4103", 1);
    books.d.exec("delete from pzGL where pzh = 6");  // a gap: 1 to 5, 7
    std::vector<std::string> calls;
    // The hook is global and this lambda holds a reference to the local list, so it must be
    // cleared before the test ends or a later run would call into a dead object.
    BudgetNumberingOfMonth = [&](const db::Database& set, int y, int m) {
        calls.push_back(std::filesystem::path(set.path()).filename().string() + " " +
                        std::to_string(y) + "." + std::to_string(m));
        return true;
    };
    run({id}, 2024, 3, 0, 0, {.renumber = true});
    EXPECT_TRUE(host.has("　☆2024年3月份的凭证号已经重排。"));
    // Manual voucher 7 moves down to 6 and closes the gap, so the automatic voucher gets 7 instead
    // of 8. Renumbering therefore has to come before the rules are numbered.
    EXPECT_EQ(
        rows(books.d, "select distinct pzh from pzGL where month = 3 order by pzh", {}, {"pzh"}),
        (Rows{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(autoVouchers().front(), "3|7|6001|10000|0");
    EXPECT_TRUE(calls.empty()) << "not a government-accounting set";

    // zdLX = 1 makes it a government-accounting set, the only change that lets the hook be called,
    // once and for this month.
    sys().exec("update ztGL set zdLX = 1, jzMonth = 3 where id = ?", {id});
    run({id}, 2024, 3);
    EXPECT_EQ(calls, std::vector<std::string>{"cw" + std::to_string(id) + ".mdb 2024.3"});
    BudgetNumberingOfMonth = nullptr;
}

// A government-accounting month whose budget numbering fails on the database: the month's
// writes go back with it, the bookkeeping month stays, and the log says so.
TEST_F(Generation, ABudgetNumberingThatFailsLeavesTheMonthAsItWas) {
    books.carryForward(1, "结转损益", {"6001", "6401"}, "4103", 1);
    books.account("7201", "事业支出", 1, true, 0, 0, 15);
    // The only voucher that touches 7201, and so the only one due a budget number; it takes 8 and
    // pushes the carry-forward to 9.
    books.voucher(2024, 3, 8, {{"7201", 50, 0}, {"1001", 0, 50}});
    sys().exec("update ztGL set zdLX = 1 where id = ?", {id});
    BudgetNumberingOfMonth = &NumberBudgetVouchersOfMonthIn;
    // Fires on updates of pzh2 only, so inserting the automatic vouchers still works and the
    // failure has written lines to undo.
    rawExec(books.d,
            "CREATE TRIGGER budgetNumberFails BEFORE UPDATE OF pzh2 ON pzGL BEGIN "
            "SELECT RAISE(ABORT, 'injected: pzh2 not written'); END;");
    // Joins the voucher lines of the set's database with the bookkeeping month from the system
    // database, so one comparison shows a change left behind in either.
    const auto state = [&] {
        Rows out = rows(books.d, "select * from pzGL order by id", {},
                        {"month", "pzh", "kjdm", "jfJE", "dfJE", "IsAuto", "pzh2"});
        out.push_back(
            "ztGL " +
            rows(sys(), "select * from ztGL where id = ?", {id}, {"jzYear", "jzMonth"}).front());
        return out;
    };
    const Rows before = state();
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(host.has("　▲错误：预算号没有正确生成，本月没有处理。"))
        << ::testing::PrintToString(host.lines);
    EXPECT_TRUE(host.has("injected: pzh2 not written"));
    EXPECT_FALSE(rec.anyContains("●错误信息")) << rec.lastText();  // the log says it, no box
    BudgetNumberingOfMonth = nullptr;

    // Without the failure the month is done and its one budget voucher numbered.
    rawExec(books.d, "DROP TRIGGER budgetNumberFails");
    BudgetNumberingOfMonth = &NumberBudgetVouchersOfMonthIn;
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::Done) << ::testing::PrintToString(host.lines);
    // The carry-forward voucher 9 touches no budget account and keeps pzh2 at 0.
    EXPECT_EQ(
        rows(books.d, "select distinct pzh, pzh2 from pzGL where pzh2 <> 0", {}, {"pzh", "pzh2"}),
        Rows{"8|1"});
    BudgetNumberingOfMonth = nullptr;
}
