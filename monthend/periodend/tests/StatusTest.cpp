// The run's result: every check or step that fails makes the run end with errors, whether
// or not its failure wrote a line to the log; what the log's lines say does not decide it.
#include <fstream>
#include <functional>

#include "PeriodEndFixture.h"

namespace {

// Each test begins with a set that would close without an error, so the one fault a test adds is
// what decides the result. cleanSet moves books to the set it makes but leaves id alone; a test
// that wants both on the new set assigns the return value to id.
class RunStatus : public PeriodEndTest {
protected:
    int64_t id = 0;
    Books books;
    void SetUp() override {
        PeriodEndTest::SetUp();
        id = cleanSet("甲");
    }
    // A set whose March to May close without an error: monetary accounts, a report
    // definition, one carry-forward rule and a sale in each month. Books is left on it.
    int64_t cleanSet(const std::string& name) {
        // The set starts in 2024.1 and its bookkeeping month is March, so a run may start at month
        // 3 without being refused as too late.
        const int64_t set = addSet(name, 2024, 1, 2024, 3);
        books = {setDb(set)};
        books.account("1001", "库存现金", 1, true, 0);
        books.account("1002", "银行存款", 1, true, 0);
        books.account("4103", "本年利润", 1, true, 1);
        books.account("6001", "主营业务收入", 1, true, 1);
        books.account("6602", "管理费用", 1, true, 0);
        // Without an account marked as monetary the run ends with errors; one of the cases below
        // clears these marks to show it.
        books.monetary("1001");
        books.monetary("1002");
        books.carryForward(1, "结转收入", {"6001"}, "4103", 1);
        writeDefinition(set, {{1, 1, "项目"},
                              {1, 2, "本月"},
                              {1, 3, "本年"},
                              {2, 1, "收入"},
                              {2, 2, "?cw(6001,3)"},
                              {2, 3, "?cw(6001,5)"},
                              {3, 1, "利润"},
                              {3, 2, "?cw(4103,6)"},
                              {3, 3, "?cw(4103,3)"}});
        // Balanced vouchers of 300, 400 and 500 give the carry-forward rule an income to close in
        // each of the three months.
        for (int m = 3; m <= 5; ++m)
            books.voucher(2024, m, 1, {{"1002", 100.0 * m, 0}, {"6001", 0, 100.0 * m}});
        return set;
    }
    // The path follows id at the moment of the call, so a case's lambda reaches the set made just
    // before it runs.
    std::string definition() const {
        return SysDataDir + "报表定义_帐套" + std::to_string(id) + ".xlsx";
    }
    // A custom rule (category 0) with two lines of the given cells.
    void customRule(int bh, const std::string& zy0, const std::string& debit,
                    const std::string& credit) const {
        // bh also serves as xh. Callers pass 2 because cleanSet's own rule already has number 1.
        books.d.exec(
            "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen) values (?, ?, '0', ?, 0, 0)",
            {bh, bh, zy0});
        books.d.exec(
            "insert into pzAutoDyGL2 (bh, zdy_XhInBH, zdy_Kjdm, zdy_jfje, zdy_dfje) values "
            "(?, 1, '6602', ?, ''), (?, 2, '1001', '', ?)",
            {bh, debit, bh, credit});
    }
    // A rule of a category that needs nothing but accounts of an attribute (3, 5).
    void cardRule(int bh, const std::string& category, const std::string& zy0) const {
        // Only the rule's heading row is written, with no entry lines: the refusal has to come
        // from the chart lacking an account with the needed attribute.
        books.d.exec(
            "insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhere, iWhen, bz) "
            "values (?, ?, ?, ?, 0, 0, '0')",
            {bh, bh, category, zy0});
    }
};

}  // namespace

TEST_F(RunStatus, ACleanSetIsDone) {
    ASSERT_EQ(run({id}, 2024, 3, 2024, 5), PeriodEndResult::Done) << rec.lastText();
    EXPECT_FALSE(host.has("▲"));
    EXPECT_TRUE(shown(PeriodEndDoneText));
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 6));
}

TEST_F(RunStatus, EveryFailureOfACheckOrAStepEndsTheRunWithErrors) {
    struct Case {
        const char* what;
        // Run after the case's set exists, not when the table is built; id and books are read
        // through the fixture and so mean that new set.
        std::function<void()> inject;
        const char* logged;  // a line of the block the failure writes
    };
    const Case cases[] = {
        {"a custom rule's formula fails", [&] { customRule(2, "坏公式", "?cw(6001,3", "平衡数"); },
         "　　[坏公式] 错误，没有自动生成，"},
        {"a voucher does not balance", [&] { customRule(2, "不平", "100", "50"); },
         "　　[不平] 生成后借贷不平；"},
        {"no accumulated-depreciation account", [&] { cardRule(2, "3", "计提折旧"); },
         "　▲[计提折旧]无法生成，因为会计科目属性的设置不符合要求！"},
        {"no amortisation account", [&] { cardRule(2, "5", "摊销"); },
         "　▲[摊销]无法生成，因为会计科目中不存在属性 [摊销或预提]。"},
        {"no monetary accounts", [&] { books.d.exec("update kjkmGL set hb = 0"); },
         "　　你没有选择货币性代码(即现金/银行存款等科目)"},
        {"a blank report definition",
         [&] {
             writeDefinition(id, {{1, 1, "标题"}});
         },
         "　　内容空白！所以本月生成的报表也将是空白的。"},
        {"no report definition", [&] { std::filesystem::remove(definition()); },
         "　　不存在！所以本月报表没有生成。"},
        {"an unreadable report definition",
         [&] { std::ofstream(definition(), std::ios::trunc) << "not a workbook"; },
         "　▲错误：生成报表时产生错。"},
        {"a start after the bookkeeping month",
         [&] { sys().exec("update ztGL set jzMonth = 2 where id = ?", {id}); },
         "　　你所输入的年月太大！所以本次没有处理！"},
        {"the month's writes fail",
         [&] {
             // The condition on IsAuto lets vouchers entered by hand through and stops just the
             // ones the month generates.
             rawExec(books.d,
                     "CREATE TRIGGER refuse BEFORE INSERT ON pzGL WHEN NEW.IsAuto <> 0 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         },
         "　▲错误：期末结转数据没有正确生成。"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case (乙1, 乙2 and so on) keeps one fault from reaching the next. id
        // must be assigned before inject runs.
        id = cleanSet("乙" + std::to_string(++n));
        c.inject();
        // Otherwise the closing message of an earlier case could satisfy the check below.
        rec.shown.clear();
        EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
        EXPECT_TRUE(host.has(c.logged));
        EXPECT_TRUE(shown(PeriodEndDoneErrorsText));
    }
}

TEST_F(RunStatus, AMonthThatFailsInARangeEndsItsSetThereAndTheRunWithErrors) {
    // The trigger fires for April alone: March closes, April fails and May is not begun.
    rawExec(books.d,
            "CREATE TRIGGER refuse BEFORE INSERT ON pzGL WHEN NEW.IsAuto <> 0 AND NEW.month = 4 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_EQ(run({id}, 2024, 3, 2024, 5), PeriodEndResult::DoneWithErrors);
    EXPECT_EQ(host.count("　▲错误：期末结转数据没有正确生成。"), 1);
    EXPECT_FALSE(host.has("----------2024年5月"));
    // Both rows belong to March's generated voucher, its 6001 and 4103 lines; nothing of April's
    // stays.
    EXPECT_EQ(rows(books.d, "select * from pzGL where IsAuto <> 0 order by month", {}, {"month"}),
              (Rows{"3", "3"}));
    // March's close had already moved the month from 3 to 4, and April's failure does not take
    // that back.
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 4));
}

TEST_F(RunStatus, ABookkeepingMonthThatCannotBeWrittenIsAFailureOfItsSet) {
    const int64_t first = id, second = cleanSet("乙");
    // Tied to the first set's id, so the second set's month can still be written and shows that
    // the run goes on after a failed set.
    rawExec(sys(), "CREATE TRIGGER keep BEFORE UPDATE OF jzMonth ON ztGL WHEN OLD.id = " +
                       std::to_string(first) +
                       " BEGIN SELECT RAISE(ABORT, 'the registry refuses'); END;");
    EXPECT_EQ(run({first, second}, 2024, 3), PeriodEndResult::DoneWithErrors);
    // Only the database's message tells of it; the log holds no error line.
    EXPECT_TRUE(rec.anyContains("the registry refuses"));
    EXPECT_FALSE(host.has("▲"));
    EXPECT_TRUE(shown(PeriodEndDoneErrorsText));
    EXPECT_EQ(bookMonth(first), std::make_pair(2024, 3));
    EXPECT_EQ(bookMonth(second), std::make_pair(2024, 4));
}

TEST_F(RunStatus, AnErrorMarkInTextFromElsewhereDoesNotMakeAnError) {
    sys().exec("update ztGL set mc = '▲甲' where id = ?", {id});
    // The rule is due only at the year's end, so a run for March skips it with a hint that quotes
    // its name, error mark included.
    books.carryForward(2, "▲年末结转", {"6602"}, "4103", 1, 0, 2);
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done);
    EXPECT_TRUE(host.has("●账套之：▲甲"));
    EXPECT_TRUE(host.has("　△提示：自动凭证 [▲年末结转]本月没做(年末才做)"));
    EXPECT_TRUE(shown(PeriodEndDoneText));
}
