// The run over the ticked sets: the rights a start month needs, the password asked before
// early months, the range checks, and where each set's bookkeeping month ends up.
#include "PeriodEndFixture.h"
#include "core/MyRights.h"

namespace {

// Every right but the ones denied.
std::string rightsDenying(std::initializer_list<int> codes) {
    InitRightsTable();
    std::string rights(RightCodes.size(), '1');
    for (int c : codes) rights[size_t(RightPosition(c) - 1)] = '0';
    return rights;
}

}  // namespace

TEST_F(PeriodEndTest, TheStartMonthDecidesTheRightsNeeded) {
    const int64_t id = addSet("甲", 2024, 1, 2024, 5);
    struct Case {
        int startMonth;
        std::initializer_list<int> denied;
        bool refused;
    };
    const Case cases[] = {
        {3, {68}, true}, {3, {67}, true},      {3, {66}, false},  // two months back: 68 and 67
        {4, {67}, true}, {4, {68, 66}, false},                    // one month back: 67
        {5, {66}, true}, {5, {67, 68}, false},                    // the bookkeeping month: 66
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMonth);
        sys().exec("update ztGL set jzYear = 2024, jzMonth = 5 where id = ?", {id});
        OperatorRights = rightsDenying(c.denied);
        rec.shown.clear();
        EXPECT_EQ(run({id}, 2024, c.startMonth) == PeriodEndResult::Refused, c.refused);
        if (c.refused) {
            EXPECT_TRUE(rec.anyContains("期末处理"));
            EXPECT_EQ(bookMonth(id), std::make_pair(2024, 5));
        }
    }
    // With more than one set the refusal names the set.
    const int64_t other = addSet("乙", 2024, 1, 2024, 5);
    OperatorRights = rightsDenying({67});
    rec.shown.clear();
    EXPECT_EQ(run({other, id}, 2024, 4), PeriodEndResult::Refused);
    EXPECT_EQ(rec.lastText(), "乙\r\r该账套的操作权限超出！");

    OperatorRights.clear();
    EXPECT_EQ(run({}, 2024, 4), PeriodEndResult::Refused);
    EXPECT_EQ(rec.lastText(), "请勾选账套，可以多选。");
}

TEST_F(PeriodEndTest, EarlyMonthsAskForThePasswordAgain) {
    const int64_t id = addSet("甲", 2024, 1, 2025, 3);
    // Book month 2025.3: a start in 2024.9 asks nothing.
    EXPECT_EQ(run({id}, 2024, 9), PeriodEndResult::DoneWithErrors);  // no report definition
    EXPECT_EQ(host.asked, 0);
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 10));

    struct Case {
        std::optional<std::string> typed;
        const char* logged;
        bool processed;
    };
    const Case cases[] = {
        {std::string("secret"), "　△提示：要求确认的密码不符，没有处理！", false},
        {std::nullopt, "　△提示：本次没有处理！", false},
        {std::string(""), "", true},  // the administrator's empty password
    };
    for (const Case& c : cases) {
        sys().exec("update ztGL set jzYear = 2025, jzMonth = 3 where id = ?", {id});
        host.password = c.typed;
        host.asked = 0;
        rec.shown.clear();
        // A question not answered is no error; the set processed lacks its report definition.
        EXPECT_EQ(run({id}, 2024, 6),
                  c.processed ? PeriodEndResult::DoneWithErrors : PeriodEndResult::Done);
        EXPECT_EQ(host.asked, 1);
        if (*c.logged) {
            EXPECT_TRUE(host.has(c.logged));
        }
        EXPECT_EQ(shown("密码不符，没有处理！"), c.typed && !c.processed);
        EXPECT_EQ(bookMonth(id), c.processed ? std::make_pair(2024, 7) : std::make_pair(2025, 3));
    }
}

TEST_F(PeriodEndTest, TheRangeChecksRefuseWithTheirBlocks) {
    const int64_t id = addSet("甲", 2022, 1, 2025, 1);
    host.password = "";
    const PeriodEndResult refused = PeriodEndResult::DoneWithErrors;
    EXPECT_EQ(run({id}, 2021, 1, 2025, 1), refused);
    EXPECT_TRUE(host.has("　　一次性处理最多不能超过 3 年！"));
    // Four calendar years pass that test (the years alone are compared) and meet the next.
    EXPECT_EQ(run({id}, 2021, 1, 2024, 12), refused);
    EXPECT_FALSE(host.has("不能超过 3 年"));
    EXPECT_TRUE(host.has("　　你所输入的年月(指开始年月)不能早于该账套的启用年月！"));
    EXPECT_EQ(run({id}, 2024, 5, 2024, 4), refused);
    EXPECT_TRUE(host.has("　　你所输入的终止年月不能早于起始年月！"));
    EXPECT_EQ(run({id}, 2025, 2), refused);
    EXPECT_TRUE(host.has("　　你所输入的年月太大！所以本次没有处理！"));
    EXPECT_TRUE(host.has("　　输入的年月不能晚于本账套的记账年月，即：2025年1月"));
    EXPECT_EQ(bookMonth(id), std::make_pair(2025, 1));
    // A set without its database file.
    std::filesystem::remove(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    EXPECT_EQ(run({id}, 2025, 1), refused);
    EXPECT_TRUE(host.has("　▲严重错误：账套对应的数据库不存在！"));
}

// A set whose making has not ended (its registry row committed, its database still under the
// staged name) is refused as being made, in the set lists' words, and left alone; a set
// with neither file is still lost.
TEST_F(PeriodEndTest, ASetBeingMadeIsRefusedAsBeingMadeNotCalledLost) {
    const int64_t made = addSet("建立中", 2024, 1, 2024, 3),
                  gone = addSet("丢失", 2024, 1, 2024, 3);
    const std::string file = "cw" + std::to_string(made) + ".mdb";
    StageDatabase(SysDataDir, file);
    const std::string staged = "sysdata/" + file + ".new";
    const std::string content = dir.read(staged);
    std::filesystem::remove(SysDataDir + "cw" + std::to_string(gone) + ".mdb");

    EXPECT_EQ(run({made, gone}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_EQ(
        host.block("建立中"),
        (Rows{"●账套之：建立中", "", "　▲错误：该账套正在建立中（创建、复制或接收账套尚未完成）！",
              "　　文件夹：" + SysDataDir + "  下的:" + file + "  即将生成。",
              "　　请稍候片刻再选择该账套；若建立账套时程序意外中止，"
              "重新启动本软件即可自动补全。",
              "　　本次没有处理！"}));
    EXPECT_EQ(host.block("丢失"),
              (Rows{"●账套之：丢失", "", "　▲严重错误：账套对应的数据库不存在！",
                    "　　处理方法：（严重！无法处理）！"}));
    EXPECT_TRUE(shown(PeriodEndDoneErrorsText));
    EXPECT_EQ(dir.read(staged), content);
    EXPECT_EQ(FilesBeginningWith(SysDataDir, file), Rows{file + ".new"});
    EXPECT_EQ(bookMonth(made), std::make_pair(2024, 3));
}

TEST_F(PeriodEndTest, TheBookkeepingMonthMovesOnOrStays) {
    const int64_t id = addSet("甲", 2024, 1, 2024, 12);
    run({id}, 2024, 12);
    EXPECT_EQ(bookMonth(id), std::make_pair(2025, 1));
    sys().exec("update ztGL set jzYear = 2024, jzMonth = 12 where id = ?", {id});
    run({id}, 2024, 12, 0, 0, {.stayInMonth = true});
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 12));

    // A bookkeeping month before the start is put at the start first.
    const int64_t late = addSet("乙", 2024, 3, 2024, 1);
    run({late}, 2024, 5);
    EXPECT_TRUE(host.has("太大"));
    EXPECT_EQ(bookMonth(late), std::make_pair(2024, 3));
}

TEST_F(PeriodEndTest, ARangeProcessesEveryMonthInTurn) {
    const int64_t id = addSet("甲", 2023, 11, 2024, 2);
    const Books books{setDb(id)};
    books.account("1002", "银行存款", 1, true, 0);
    books.account("4103", "本年利润", 1, true, 1);
    books.account("6001", "主营业务收入", 1, true, 1);
    books.carryForward(1, "结转收入", {"6001"}, "4103", 1);
    for (int m : {11, 12})
        books.voucher(2023, m, 1, {{"1002", 100.0 * m, 0}, {"6001", 0, 100.0 * m}});
    for (int m : {1, 2}) books.voucher(2024, m, 1, {{"1002", 10.0 * m, 0}, {"6001", 0, 10.0 * m}});
    run({id}, 2023, 11, 2024, 2);
    EXPECT_TRUE(host.has("----------2023年12月"));
    EXPECT_TRUE(host.has("----------2024年2月"));
    EXPECT_EQ(
        rows(books.d, "select * from pzGL where IsAuto <> 0 and kjdm = '6001' order by year, month",
             {}, {"year", "month", "pzh", "jfJE"}),
        (Rows{"2023|11|2|1100", "2023|12|2|1200", "2024|1|2|10", "2024|2|2|20"}));
    // December's close opened 2024 with the profit.
    EXPECT_EQ(rows(books.d, "select * from yeGL where year = 2024", {}, {"kjdm", "JE"}),
              (Rows{"1002|2300", "4103|2300"}));
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 3));
}

// The refusal names the field at fault, the window's keyboard goes there: in one month's mode the
// start's, which the end copies.
TEST_F(PeriodEndTest, AYearOrMonthOutOfRangeIsRefusedBeforeAnythingIsDone) {
    const int64_t id = addSet("甲", 2023, 1, 2024, 5);
    struct Case {
        int startYear, startMonth, endYear, endMonth;  // end 0: one month
        PeriodEndField field;
    };
    using F = PeriodEndField;
    const Case cases[] = {
        {2023, 13, 0, 0, F::StartMonth}, {2024, 0, 0, 0, F::StartMonth},
        {202, 3, 0, 0, F::StartYear},    {2023, 3, 2023, 13, F::EndMonth},
        {2023, 3, 20231, 1, F::EndYear}, {202, 13, 2023, 3, F::StartYear},
        {2023, 3, 202, 1, F::EndYear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startYear) + "." + std::to_string(c.startMonth) + "-" +
                     std::to_string(c.endYear) + "." + std::to_string(c.endMonth));
        rec.shown.clear();
        host.lines = {"earlier"};
        EXPECT_EQ(run({id}, c.startYear, c.startMonth, c.endYear, c.endMonth),
                  PeriodEndResult::Refused);
        EXPECT_EQ(refusedField, c.field);
        EXPECT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(host.lines, std::vector<std::string>{"earlier"});
        EXPECT_EQ(bookMonth(id), std::make_pair(2024, 5));
    }
}
