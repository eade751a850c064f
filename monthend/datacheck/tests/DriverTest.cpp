// The driver over the ticked sets: refusals, a set without its database, one transaction per
// set, the numbering checks and the custom checks as the log shows them.
#include "DataCheckFixture.h"
#include "platform/base/FaultPoint.h"

// Sets made by the fixture go through the whole check, and the outcome is read from the result
// code, the last message shown, the log lines kept in host and the rows left in the databases. A
// test takes an id from addSet, fills that set's own database through Books, calls run with the
// ids and mostly a month range, then searches the log. A refusal leaves the old log standing,
// while a completed run starts it afresh, so a test may run twice and look for a line that has
// gone. The two options used here are on at "0" and off at "1".
TEST_F(DataCheckTest, RefusalsWriteNothingAndLeaveTheMemo) {
    const int64_t a = addSet("甲"), b = addSet("乙");
    host.lines = {"上次的结果"};
    option(ini::runparams::CheckClean, "0");
    EXPECT_EQ(run({a, b}), DataCheckResult::Refused);
    EXPECT_EQ(rec.lastText(), DataCheckOneSetText);
    EXPECT_EQ(host.lines, Rows{"上次的结果"});
    EXPECT_EQ(option(ini::runparams::CheckClean), "0");  // nothing ran, the option stays

    EXPECT_EQ(run({}), DataCheckResult::Refused);
    EXPECT_EQ(rec.lastText(), DataCheckNoSetText);

    // One set with the option on runs, and the option is spent.
    EXPECT_EQ(run({a}), DataCheckResult::Done);
    EXPECT_EQ(option(ini::runparams::CheckClean), "1");
    EXPECT_EQ(rec.lastText(), DataCheckDoneText);
    EXPECT_TRUE(host.has("本次检查共耗时：0 秒"));
}

// A field's text refused names that field, the window's keyboard goes there; nothing is written.
TEST_F(DataCheckTest, AFieldRefusedIsNamed) {
    // The set is valid and the cleaning option is not touched, so the period texts are what each
    // refusal below turns on.
    const int64_t a = addSet("甲");
    struct Case {
        const char *year, *from, *to;
        DataCheckField field;
        std::string said;
    };
    using F = DataCheckField;
    // The fields are judged in order and the first bad one is named: with 13 to 13 both months are
    // out of range, yet the start month is reported. The end month's lower bound is the start
    // month, so 6 to 5 is told as a range of 6 to 12 rather than 1 to 12.
    const Case cases[] = {
        {"", "1", "5", F::Year, "年、起始月、终止月必须是整数！"},
        {"2024", "", "5", F::MonthFrom, "年、起始月、终止月必须是整数！"},
        {"2024", "1", "", F::MonthTo, "年、起始月、终止月必须是整数！"},
        {"202", "1", "5", F::Year, "年太短,请检查!"},
        {"2024", "13", "13", F::MonthFrom, "[起始月]越界，应在：[1]与[12]之间！"},
        {"2024", "6", "5", F::MonthTo, "[终止月]越界，应在：[6]与[12]之间！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "." + c.from + "-" + c.to);
        host.lines = {"上次的结果"};
        // Cleared on each pass, because the size check below wants exactly one message for this
        // refusal and not the sum of the earlier cases.
        rec.shown.clear();
        DataCheckRequest r;
        r.sets.push_back(*ReadAccountSet(a));
        r.yearText = c.year;
        r.monthFromText = c.from;
        r.monthToText = c.to;
        DataCheckField refused = F::None;
        EXPECT_EQ(RunDataCheck(r, host, &refused), DataCheckResult::Refused);
        EXPECT_EQ(refused, c.field);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.lastText(), c.said);
        EXPECT_EQ(host.lines, Rows{"上次的结果"});
    }
    // Refused for no set ticked, no field is named.
    DataCheckField refused = F::Year;
    // refused goes in as Year, so None afterwards shows that the call itself resets the field and
    // does not merely leave it alone.
    EXPECT_EQ(RunDataCheck(DataCheckRequest{}, host, &refused), DataCheckResult::Refused);
    EXPECT_EQ(refused, F::None);
}

// The loss of one set's database is a finding in the log, not a refusal: the run still ends as
// Done and goes on to the next id.
TEST_F(DataCheckTest, ASetWithoutItsFileIsNamedAndTheNextSetRuns) {
    const int64_t gone = addSet("丢失"), good = addSet("完好");
    // Only the database file goes; the registry row made by addSet stays, which is how the set can
    // still be named.
    std::filesystem::remove(SysDataDir + "cw" + std::to_string(gone) + ".mdb");
    Books{setDb(good)}.chart();
    Books{setDb(good)}.voucher(3, 1, "1001", "5001");
    EXPECT_EQ(run({gone, good}), DataCheckResult::Done);
    const int missing = host.at("　▲严重错误：账套对应的数据库不存在！");
    // An assertion that ends the test, since a missing line gives a negative index and the lookups
    // below count from it. They fix the layout of the block: heading two lines above the error,
    // cause one below, then a blank line and the next set's heading.
    ASSERT_GE(missing, 0) << host.all();
    EXPECT_EQ(host.lines[missing + 1], "　　产生原因：可能是手工移动软件时没有完整移动导致丢失。");
    EXPECT_EQ(host.lines[missing - 2], "●账套之：丢失");
    EXPECT_EQ(host.lines[missing + 2], "");
    EXPECT_EQ(host.lines[missing + 3], "●账套之：完好");
    EXPECT_TRUE(host.has("　☆本账套中年、月、凭证号最大的凭证是: 2024.3 #1"));
}

// A set whose making has not ended (another copy of the program creating, copying or
// receiving it, or one killed before the rename that the next start completes) has its
// registry row and only its staged database: it is being made, as the set lists say, not
// lost; nothing of it is checked or changed. A set with neither file is still lost.
TEST_F(DataCheckTest, ASetBeingMadeIsSkippedAsBeingMadeNotCalledLost) {
    const int64_t made = addSet("建立中"), gone = addSet("丢失"), good = addSet("完好");
    const std::string file = "cw" + std::to_string(made) + ".mdb";
    Books{setDb(made)}.voucher(3, 2, "1001", "5001");  // a gap the check would name
    // From here the set has its database under the .new name alone, as the file listing after the
    // run confirms.
    StageDatabase(SysDataDir, file);
    const std::string staged = "sysdata/" + file + ".new";
    // The staged file's bytes and the registry row are taken before the run, so that any write to
    // either shows up in the comparisons afterwards.
    const std::string content = dir.read(staged);
    const Rows registry = rows(sys(), "select * from ztGL where id = ?",
                               {"mc", "dbname", "jzYear", "jzMonth"}, {made});
    std::filesystem::remove(SysDataDir + "cw" + std::to_string(gone) + ".mdb");
    Books{setDb(good)}.chart();

    EXPECT_EQ(run({made, gone, good}, 2024, 3, 3), DataCheckResult::Done);
    EXPECT_EQ(
        host.block("建立中"),
        (Rows{"●账套之：建立中", "", "　△提示：该账套正在建立中（创建、复制或接收账套尚未完成）！",
              "　　文件夹：" + SysDataDir + "  下的:" + file + "  即将生成。",
              "　　请稍候片刻再选择该账套；若建立账套时程序意外中止，"
              "重新启动本软件即可自动补全。"}))
        << host.all();
    EXPECT_EQ(dir.read(staged), content);
    // The staged file must be the sole one with this name: the check may neither finish the rename
    // nor leave a new database under the final name.
    EXPECT_EQ(FilesBeginningWith(SysDataDir, file), Rows{file + ".new"});
    EXPECT_EQ(rows(sys(), "select * from ztGL where id = ?", {"mc", "dbname", "jzYear", "jzMonth"},
                   {made}),
              registry);
    EXPECT_EQ(host.block("丢失"),
              (Rows{"●账套之：丢失", "", "　▲严重错误：账套对应的数据库不存在！",
                    "　　产生原因：可能是手工移动软件时没有完整移动导致丢失。"}));
    EXPECT_TRUE(host.has("●账套之：完好"));
    // The staged set holds voucher 2 without a voucher 1, which would be told as a jump from 0 to
    // 2. No such line means its contents were not examined.
    EXPECT_EQ(host.count("中间断号"), 0);
    EXPECT_EQ(rec.lastText(), DataCheckDoneText);
}

// Numbering is expected to start at 1, with 0 as the number before the first. Of 2, 3 and 5, the
// steps 0 to 2 and 3 to 5 are gaps and 2 to 3 is none, hence two lines.
TEST_F(DataCheckTest, GapsAreNamedPerMonth) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    for (int n : {2, 3, 5}) b.voucher(3, n, "1001", "5001");
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　△提示：中间断号的凭证号: 2024.3 凭证号: 0 跳到 2")) << host.all();
    EXPECT_TRUE(host.has("　△提示：中间断号的凭证号: 2024.3 凭证号: 3 跳到 5"));
    EXPECT_EQ(host.count("中间断号"), 2);
}

TEST_F(DataCheckTest, RenumberingClosesGapsOnlyWhenAskedAndNumbersBudgetVouchers) {
    const int64_t plain = addSet("甲"), gov = addSet("政府", 2024, 5, 1);
    for (int64_t id : {plain, gov}) {
        Books b{setDb(id)};
        b.chart();
        b.account("8101", "预算收入", true, 10, 1);
        // Voucher 1 credits the ordinary account 5001, while 2 and 4 credit the budget account
        // 8101. The missing 3 is the gap that renumbering closes.
        for (int n : {1, 2, 4}) b.voucher(3, n, "1001", n == 1 ? "5001" : "8101");
    }
    const Rows numbers{"1", "2", "4"};
    // The last argument asks for renumbering. Without it the gap may be reported, but the numbers
    // stay 1, 2 and 4.
    run({plain}, 2024, 3, 3, false);
    EXPECT_EQ(rows(setDb(plain), "select distinct pzh from pzGL order by pzh", {"pzh"}), numbers);
    EXPECT_FALSE(host.has("已经重排"));

    run({plain}, 2024, 3, 3, true);
    EXPECT_EQ(rows(setDb(plain), "select distinct pzh from pzGL order by pzh", {"pzh"}),
              (Rows{"1", "2", "3"}));
    EXPECT_TRUE(host.has("　☆3月份的凭证号已经重排。"));
    run({plain}, 2024, 3, 3, true);
    EXPECT_FALSE(host.has("已经重排"));  // already 1..n

    // Voucher 4 becomes 3 here too. The budget number pzh2 is counted apart from pzh, so vouchers
    // 2 and 3 carry 1 and 2.
    run({gov}, 2024, 3, 3, true);
    // The two vouchers with a budget line get budget numbers 1 and 2, the other 0.
    EXPECT_EQ(rows(setDb(gov), "select distinct pzh, pzh2 from pzGL order by pzh", {"pzh", "pzh2"}),
              (Rows{"1|0", "2|1", "3|2"}));
}

// The rules and lines are paired so that two reports are right and any other count is wrong. Rule
// 1002 reaches the lower account 100201 and forbids debits: credit voucher 4 passes, 5 is
// reported, and 6 breaks the same rule but is not told again. Rule 1001 catches the debit of -5.
// The code 10% is taken literally, since as a pattern it would match every line here; the unknown
// mode 7 and the empty code give nothing.
TEST_F(DataCheckTest, CustomChecksReportTheFirstViolationPerRestriction) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.line({2024, 3, 4, "100201", 0, 50, "收款"});
    b.line({2024, 3, 5, "100201", 100, 0, "付款"});
    b.line({2024, 3, 6, "100201", 70, 0, "付款2"});
    b.line({2024, 3, 7, "1001", -5, 0, "冲红"});
    setDb(id).exec(
        "insert into pzCheckGL (xh, kjdm, op_limitMode, op_memo) values "
        "(1, '1002', 0, '禁借'), (2, '1001', 2, '借方为负'), (3, '10%', 0, '字面'), "
        "(4, '1001', 7, '未知方式'), (5, '', 0, '空代码')");
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　　△自定义检查：2024.3.5 付款 1002 禁借")) << host.all();
    EXPECT_TRUE(host.has("　　△自定义检查：2024.3.7 冲红 1001 借方为负"));
    EXPECT_EQ(host.count("△自定义检查"), 2);
    // Period-end lines are exempt.
    setDb(id).exec("update pzGL set IsAuto = 1 where pzh in (5, 6)");
    // Vouchers 5 and 6 were both marked, because with 5 alone exempt the debit of 6 would become
    // the first violation and be reported.
    run({id}, 2024, 3, 3);
    EXPECT_FALSE(host.has("禁借"));
}

// The vouchers differ in the debit account facing the cost account 4001: 4103 is equity, 5502 is
// expense, and 1001 is neither and must not be named.
TEST_F(DataCheckTest, BusinessLogicNamesCostsMovedIntoEquityOrExpense) {
    const int64_t id = addSet("甲");
    Books b{setDb(id)};
    b.chart();
    b.voucher(3, 1, "4103", "4001");
    b.voucher(3, 2, "5502", "4001");
    b.voucher(3, 3, "1001", "4001");
    // The first run has the option off and proves that the finding depends on it; the same
    // vouchers are reported once it is "0".
    option(ini::runparams::CheckPzLogic, "1");
    run({id}, 2024, 3, 3);
    EXPECT_FALSE(host.has("可能有错"));
    option(ini::runparams::CheckPzLogic, "0");
    run({id}, 2024, 3, 3);
    EXPECT_TRUE(host.has("　△提示：2024.3 #1 号凭证可能有错："));
    // The reason stands on the line after the one naming the voucher. host.at accepts part of a
    // line, so the voucher number is enough to find it.
    EXPECT_EQ(host.lines[host.at("2024.3 #1 号凭证") + 1],
              "　　成本类科目直接转入权益类科目，请到[凭证输入]处检查。");
    EXPECT_EQ(host.lines[host.at("2024.3 #2 号凭证") + 1],
              "　　成本类科目直接转入费用类科目，请到[凭证输入]处检查。");
    EXPECT_FALSE(host.has("2024.3 #3 号凭证"));
}

// The fault strikes after earlier stages have already repaired rows, so the first set must show
// its damage again, while the second, damaged alike, must come out repaired.
TEST_F(DataCheckTest, AFailureRollsTheSetBackAndTheNextSetIsChecked) {
    const int64_t first = addSet("甲"), second = addSet("乙");
    for (int64_t id : {first, second}) {
        Books b{setDb(id)};
        b.chart();
        b.voucher(3, 1, "1001", "5001");
        // Repairs of earlier stages: a null amount and an empty pinyin code.
        setDb(id).exec("update pzGL set jfJE = null where dfJE = 0");
        setDb(id).exec("update kjkmGL set py = '' where dm = '1001'");
    }
    int calls = 0;
    const FaultHook before = SetFaultHook([&](std::string_view point) {
        // calls goes up only at this point, as the name is compared first. The first set's pass
        // throws and the second set's pass, with calls at 2, goes through.
        if (point == "datacheck.opening" && ++calls == 1) throw db::Error("磁盘已满");
    });
    run({first, second});
    // The earlier hook goes back before any assertion can leave the test, because the lambda holds
    // a reference to the local calls and would outlive it.
    SetFaultHook(before);
    ASSERT_GE(host.at(DataCheckRolledBackText), 0) << host.all();
    EXPECT_EQ(host.lines[host.at(DataCheckRolledBackText) + 1], "　　数据库的信息：磁盘已满");
    // The null amount and the blank code are back in the first set, so both repairs belonged to
    // the transaction that was undone.
    EXPECT_EQ(rows(setDb(first), "select count(*) as n from pzGL where jfJE is null", {"n"}),
              Rows{"1"});
    EXPECT_EQ(rows(setDb(first), "select py from kjkmGL where dm = '1001'", {"py"}), Rows{""});
    EXPECT_EQ(rows(setDb(second), "select count(*) as n from pzGL where jfJE is null", {"n"}),
              Rows{"0"});
    EXPECT_EQ(rows(setDb(second), "select py from kjkmGL where dm = '1001'", {"py"}), Rows{"kcxj"});
    EXPECT_GT(host.at("●账套之：乙"), host.at(DataCheckRolledBackText));
}
