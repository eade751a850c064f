// A month beside other users and on damaged data: it is done in the set's database, in the
// registry and in its report together or in none, killed at any moment; another user writing the
// set is waited for or told of; an amount that is no number refuses the month, naming its row.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "PeriodEndFixture.h"
#include "monthend/periodend/StagedReports.h"
#include "platform/db/UseLock.h"
#include "testsupport/KillPoints.h"

namespace {

namespace fs = std::filesystem;

// A set that starts in 2024.1 with cash and income closed into the profit each month, its
// March, November and December booked.
class MonthSafety : public PeriodEndTest {
protected:
    int64_t id = 0;
    Books books;
    void SetUp() override {
        PeriodEndTest::SetUp();
        id = addSet("甲", 2024, 1, 2024, 3);
        books = {setDb(id)};
        books.account("1001", "库存现金", 1, true, 0);
        books.account("4103", "本年利润", 1, true, 1, 0, 2);
        books.account("6001", "主营业务收入", 1, true, 1, 0, 3);
        books.monetary("1001");
        books.opening(2024, 1, "1001", 500);
        books.carryForward(1, "结转收入", {"6001"}, "4103", 1);
        writeIncomeDefinition(id);
        for (int month : {3, 11, 12})
            books.voucher(2024, month, 1, {{"1001", 100.0 * month, 0}, {"6001", 0, 100.0 * month}});
    }
    // What a month changes: the vouchers, the next year's rows, the registry.
    Rows state() {
        Rows out = rows(books.d, "select * from pzGL order by year, month, pzh, XhinPzh, kjdm, id",
                        {}, {"month", "pzh", "XhinPzh", "kjdm", "jfJE", "dfJE", "IsAuto"});
        for (const std::string& r :
             rows(books.d, "select * from yeGL where year = 2025 order by kjdm", {},
                  {"kjdm", "ncJE", "JE"}))
            out.push_back("2025 " + r);
        for (const std::string& r :
             rows(sys(), "select * from ztGL order by id", {}, {"id", "mc", "jzYear", "jzMonth"}))
            out.push_back("ztGL " + r);
        return out;
    }
    // Stores Value in jfJE of a new line of March's voucher 2 as another program would,
    // past the column's check.
    int64_t damagedLine(const std::string& value) {
        books.d.exec("PRAGMA ignore_check_constraints=ON");
        books.d.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, dfJE) values "
            "(2024, 3, 1, 2, 1, '外来', '1001', ?, 0)",
            {value});
        books.d.exec("PRAGMA ignore_check_constraints=OFF");
        return books.d.lastInsertId();
    }
    // Month run again after a voucher was added, killed at every disk call from its first to
    // its report's last, then the program started again: the month is closed in the set and
    // the registry with this run's report, or open in both with the earlier report. Without
    // the records' table, cwSys.mdb is as a start that could not make it leaves it.
    void killedAtEveryDiskCall(int month, bool withoutRecordsTable = false) {
        const std::string report = ReportDir + "报表_帐套" + std::to_string(id) + "_2024" +
                                   std::to_string(month) + ".xlsx";
        // What the user finds: the books and the month's report, by its figures.
        const auto found = [&] {
            Rows out = state();
            std::error_code ec;
            if (!fs::exists(report, ec)) {
                out.push_back("report: none");
            } else {
                auto book = wb::Workbook::open(report);
                out.push_back("report: " + book->sheet(1).value(2, 2) + "|" +
                              book->sheet(1).value(3, 2));
            }
            for (const auto& e : fs::directory_iterator(ReportDir))
                if (e.path().filename().string().rfind(".期末-", 0) == 0)
                    out.push_back("staged: " + e.path().filename().string());
            return out;
        };
        sys().exec("update ztGL set jzMonth = ? where id = ?", {month, id});
        ASSERT_EQ(run({id}, 2024, month), PeriodEndResult::Done)
            << ::testing::PrintToString(host.lines);
        books.voucher(2024, month, 2, {{"1001", 50, 0}, {"6001", 0, 50}});
        sys().exec("update ztGL set jzYear = 2024, jzMonth = ? where id = ?", {month, id});
        if (withoutRecordsTable) sys().exec("drop table qmReportGL");
        db::Database::closeAll();
        const std::string pristine = root + "pristine" + std::to_string(month);
        fs::create_directories(pristine);
        fs::copy(SysDataDir, pristine + "/sysdata");
        fs::copy(ReportDir, pristine + "/reports");
        const auto restore = [&] {
            db::Database::closeAll();
            for (const auto& [folder, copy] : {std::pair{SysDataDir, pristine + "/sysdata"},
                                               std::pair{ReportDir, pristine + "/reports"}}) {
                fs::remove_all(folder);
                fs::copy(copy, folder);
            }
        };
        const Rows before = found();
        // The month's income as the earlier report and this run's show it.
        const std::string earlier = "report: " + std::to_string(100 * month) + "|";
        const std::string now = "report: " + std::to_string(100 * month + 50) + "|";
        ASSERT_EQ(before.back().rfind(earlier, 0), 0u) << before.back();
        const auto work = [&] { run({id}, 2024, month); };
        const std::vector<std::string> points = FaultPointsPassed(work, KillAt::DiskCalls);
        const Rows after = found();
        ASSERT_EQ(after.back().rfind(now, 0), 0u) << after.back();
        EXPECT_EQ(bookMonth(id), month == 11 ? std::make_pair(2024, 12) : std::make_pair(2025, 1));
        ASSERT_GE(points.size(), 8u);
        for (const int k : KillsWorthTrying(points)) {
            SCOPED_TRACE(points[size_t(k) - 1]);
            restore();
            ASSERT_TRUE(KilledAtFaultPoint(k, work, KillAt::DiskCalls));
            // The next start.
            SettlePeriodEndReports();
            const Rows next = found();
            EXPECT_TRUE(next == before || next == after) << ::testing::PrintToString(next);
        }
        restore();
    }
};

}  // namespace

TEST_F(MonthSafety, AnAmountThatIsNoNumberRefusesTheMonthNamingItsRowAndWritesNothing) {
    const int64_t inf = damagedLine("1e999x"), text = damagedLine("abc");
    // What SQL's sums would have made of them.
    EXPECT_TRUE(std::isinf(
        books.d.scalar("select sum(jfJE) from pzGL where year = 2024 and month = 3").asFloat()));
    struct Case {
        int64_t line;
        const char* value;
    } cases[] = {{inf, "1e999x"}, {text, "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Rows before = state();
        EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
        EXPECT_TRUE(host.has("　▲错误：账套数据中有一行已损坏，本月没有处理。"));
        EXPECT_TRUE(host.has("　　凭证表 pzGL 中 ID 为 " + std::to_string(c.line) +
                             " 的一行（2024年3月 第2号凭证），借方金额 jfJE 的值是“" + c.value +
                             "”，不是数值。"));
        EXPECT_FALSE(host.has("期末结转数据没有正确生成"));
        EXPECT_EQ(state(), before);
        books.d.exec("delete from pzGL where id = ?", {c.line});
    }
    // A year's balance row is looked over too.
    books.d.exec("PRAGMA ignore_check_constraints=ON");
    books.d.exec("update yeGL set JE = 'x' where kjdm = '1001'");
    books.d.exec("PRAGMA ignore_check_constraints=OFF");
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_TRUE(host.has("余额表 yeGL 中 ID 为 1 的一行，期初金额 JE 的值是“x”，不是数值。"));
    books.d.exec("update yeGL set JE = 500 where kjdm = '1001'");
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::Done) << ::testing::PrintToString(host.lines);
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 4));
}

// The block that refuses a month names the first damaged value of the month's lines (every
// month of its year up to it) and of its year's balance rows, column by column, in these
// words; a damaged value outside what the month's sums read is not named by it.
TEST_F(MonthSafety, EachNumberColumnTheMonthReadsIsLookedOverAndNamedInItsBlock) {
    books.opening(2025, 1, "1001", 700);
    const std::string march = "year = 2024 and month = 3 and kjdm = '1001'";
    const std::string opening = "year = 2024 and kjdm = '1001'";
    struct Case {
        const char* table;
        const char* column;
        const char* where;
        const char* named;  // the block's second line after the row's id; empty: not refused
    } cases[] = {
        {"pzGL", "jfJE", march.c_str(), "的一行（2024年3月 第1号凭证），借方金额 jfJE"},
        {"pzGL", "dfJE", march.c_str(), "的一行（2024年3月 第1号凭证），贷方金额 dfJE"},
        {"pzGL", "jfSL", march.c_str(), "的一行（2024年3月 第1号凭证），借方数量 jfSL"},
        {"pzGL", "dfSL", march.c_str(), "的一行（2024年3月 第1号凭证），贷方数量 dfSL"},
        {"yeGL", "ncJE", opening.c_str(), "的一行，年初金额 ncJE"},
        {"yeGL", "JE", opening.c_str(), "的一行，期初金额 JE"},
        {"yeGL", "jfjeLJ", opening.c_str(), "的一行，借方累计金额 jfjeLJ"},
        {"yeGL", "dfjeLJ", opening.c_str(), "的一行，贷方累计金额 dfjeLJ"},
        {"yeGL", "ncSL", opening.c_str(), "的一行，年初数量 ncSL"},
        {"yeGL", "SL", opening.c_str(), "的一行，期初数量 SL"},
        {"yeGL", "jfslLJ", opening.c_str(), "的一行，借方累计数量 jfslLJ"},
        {"yeGL", "dfslLJ", opening.c_str(), "的一行，贷方累计数量 dfslLJ"},
        // A later month's line, next year's balance row.
        {"pzGL", "jfJE", "year = 2024 and month = 11 and kjdm = '1001'", ""},
        {"yeGL", "JE", "year = 2025", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column + " where " + c.where);
        const int64_t row =
            books.d.scalar("select min(id) from " + std::string(c.table) + " where " + c.where)
                .asInteger();
        const db::Value kept = books.d.scalar(
            "select " + std::string(c.column) + " from " + c.table + " where id = ?", {row});
        books.d.exec("PRAGMA ignore_check_constraints=ON");
        books.d.exec("update " + std::string(c.table) + " set " + c.column + " = 'x' where id = ?",
                     {row});
        books.d.exec("PRAGMA ignore_check_constraints=OFF");
        sys().exec("update ztGL set jzYear = 2024, jzMonth = 3 where id = ?", {id});
        host.lines.clear();
        const PeriodEndResult result = run({id}, 2024, 3);
        if (*c.named) {
            EXPECT_EQ(result, PeriodEndResult::DoneWithErrors);
            EXPECT_EQ(bookMonth(id), std::make_pair(2024, 3));
            const std::string tableName = std::string(c.table) == "pzGL" ? "凭证表" : "余额表";
            const std::vector<std::string> block = {
                "　▲错误：账套数据中有一行已损坏，本月没有处理。",
                "　　" + tableName + " " + c.table + " 中 ID 为 " + std::to_string(row) + " " +
                    c.named + " 的值是“x”，不是数值。",
                "　　把它当作 0（或无穷大）计算，结出的账就是错的。",
                "",
                "　　处理方法：",
                "　　请从最近一次的备份中恢复该账套，或修正这一行后，再运行本处。",
                ""};
            const auto at = std::find(host.lines.begin(), host.lines.end(), block.front());
            ASSERT_NE(at, host.lines.end()) << ::testing::PrintToString(host.lines);
            EXPECT_EQ(std::vector<std::string>(at, std::min(at + 7, host.lines.end())), block);
        } else {
            // (The formula data of the month read the whole year and refuse it in their own
            // words.)
            EXPECT_FALSE(host.has("已损坏")) << ::testing::PrintToString(host.lines);
            EXPECT_EQ(host.englishLines(), Rows{});
        }
        books.d.exec("update " + std::string(c.table) + " set " + c.column + " = ? where id = ?",
                     {kept, row});
    }
}

// A set one of whose tables is gone (another program dropped it, a damaged copy lost it), as
// first met with its chart: the month is refused before anything is written, its block names
// the table in Chinese words, and no line is empty after its mark or reads in English.
TEST_F(MonthSafety, ATableTheMonthReadsThatIsGoneRefusesTheMonthNamingIt) {
    struct Case {
        const char* table;
        const char* named;
    } cases[] = {
        {"kjkmGL", "会计科目表(kjkmGL)"},
        {"fzkmGL", "辅助科目表(fzkmGL)"},
        {"pzAutoDyGL2", "自动凭证分录表(pzAutoDyGL2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        books.d.exec("create table kept as select * from " + std::string(c.table));
        books.d.exec("drop table " + std::string(c.table));
        const Rows before = state();
        rec.shown.clear();
        EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
        const auto at =
            std::find(host.lines.begin(), host.lines.end(),
                      "　▲错误：账套数据中没有" + std::string(c.named) + "，本月没有处理。");
        ASSERT_NE(at, host.lines.end()) << ::testing::PrintToString(host.lines);
        EXPECT_EQ(
            std::vector<std::string>(at + 1, std::min(at + 5, host.lines.end())),
            (Rows{"", "　　处理方法：", "　　请从最近一次的备份中恢复该账套，再运行本处。", ""}));
        for (const std::string& line : host.lines) EXPECT_NE(line, "　▲错误：");
        EXPECT_EQ(host.englishLines(), Rows{});
        EXPECT_FALSE(host.has("期末结转数据没有正确生成"));
        EXPECT_FALSE(host.has("货币性代码"));
        // Said once, in the log: no box of the database's before the closing message.
        EXPECT_EQ(rec.shown.size(), 1u);
        EXPECT_TRUE(shown(PeriodEndDoneErrorsText));
        EXPECT_EQ(state(), before);
        books.d.exec("alter table kept rename to " + std::string(c.table));
    }
}

// A month run again after a voucher was added, killed at every disk call from its first to
// its report's last, then the program started again: the month is closed in the set and the
// registry with this run's report, or open in both with the earlier report.
TEST_F(MonthSafety, AMonthKilledAtEveryDiskCallIsClosedWithItsReportOrLeftOpenWithTheEarlierOne) {
    for (int month : {11, 12}) {
        SCOPED_TRACE(month);
        killedAtEveryDiskCall(month);
    }
}

// A cwSys.mdb without the table of the reports' records (a start that could not make it):
// the month makes it with its own writes, as the shipped file has it, as safely.
TEST_F(MonthSafety, WithoutTheRecordsTableAMonthMakesItWithItsWritesKilledAtEveryDiskCall) {
    const auto layout = [&] {
        return sys()
            .scalar("select sql from sqlite_master where type = 'table' and name = 'qmReportGL'")
            .asString();
    };
    const std::string shipped = layout();
    ASSERT_FALSE(shipped.empty());
    killedAtEveryDiskCall(11, true);
    EXPECT_EQ(layout(), "");
    EXPECT_EQ(run({id}, 2024, 11), PeriodEndResult::Done) << ::testing::PrintToString(host.lines);
    EXPECT_EQ(layout(), shipped);
    EXPECT_TRUE(fs::exists(ReportDir + "报表_帐套" + std::to_string(id) + "_202411.xlsx"));
}

TEST_F(MonthSafety, AnotherUserWritingTheSetIsWaitedForAndOtherwiseToldOf) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(books.d.path().c_str(), &other), SQLITE_OK);
    // A save that ends within the busy timeout is waited for.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread saver([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::Done) << ::testing::PrintToString(host.lines);
    saver.join();
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 4));
    // One that lasts longer is told of as another user writing, and nothing is written.
    sys().exec("update ztGL set jzMonth = 3 where id = ?", {id});
    const Rows before = state();
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(
        host.has("　▲错误：期末结转数据没有写入：账套【甲】正被其他用户写入（如正在输入凭证）。"));
    EXPECT_FALSE(host.has("凭证检查"));
    EXPECT_EQ(state(), before);
}

TEST_F(MonthSafety, ASetAnotherProcessHoldsExclusivelyIsPassedOverAndSaidSo) {
    const int lock =
        ::open(db::UseLockPath(books.d.path()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock exclusive {};
    exclusive.l_type = F_WRLCK;
    exclusive.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &exclusive), 0);
    const Rows before = state();
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::DoneWithErrors);
    EXPECT_TRUE(host.has("账套【甲】正被其他用户独占使用"));
    EXPECT_EQ(state(), before);
    ::close(lock);
    EXPECT_EQ(run({id}, 2024, 3), PeriodEndResult::Done) << ::testing::PrintToString(host.lines);
}

// What a killed run left is settled at the next start only for a set no other process holds:
// that process may be in the middle of a period end of its own.
TEST_F(MonthSafety, TheNextStartLeavesASetAnotherProcessHoldsForLater) {
    const std::string prefix = ReportDir + "报表_帐套" + std::to_string(id) + "_2024";
    const std::string unrecorded =
        ReportDir + ".期末-abcd1234-报表_帐套" + std::to_string(id) + "_202403.xlsx";
    std::ofstream(unrecorded) << "staged before a commit";
    std::ofstream(prefix + "04.xlsx") << "the report of a month closed without one";
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done);
    // A run that closed April choosing no report, killed before it removed the old one.
    sys().exec("insert into qmReportGL (ztID, report, staged) values (?, ?, '')",
               {id, "报表_帐套" + std::to_string(id) + "_202404.xlsx"});
    db::Database::closeAll();

    const int lock =
        ::open(db::UseLockPath(books.d.path()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &shared), 0);
    EXPECT_EQ(SettlePeriodEndReports(), 0);
    EXPECT_TRUE(fs::exists(unrecorded));
    EXPECT_TRUE(fs::exists(prefix + "04.xlsx"));
    ::close(lock);

    EXPECT_EQ(SettlePeriodEndReports(), 2);
    EXPECT_FALSE(fs::exists(unrecorded));
    EXPECT_FALSE(fs::exists(prefix + "04.xlsx"));
    EXPECT_TRUE(fs::exists(prefix + "03.xlsx"));
    EXPECT_EQ(sys().scalar("select count(*) from qmReportGL").asInteger(), 0);
    EXPECT_EQ(SettlePeriodEndReports(), 0);
}
