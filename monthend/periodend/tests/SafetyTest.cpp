// A month beside other users and on damaged data: it is done in the set's database, in the
// registry and in its report together or in none, killed at any moment; another user writing the
// set is waited for or told of; an amount that is no number refuses the month, naming its row.
#include <fcntl.h>
#include <unistd.h>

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

// A month run again after a voucher was added, killed at every disk call from its first to
// its report's last, then the program started again: the month is closed in the set and the
// registry with this run's report, or open in both with the earlier report.
TEST_F(MonthSafety, AMonthKilledAtEveryDiskCallIsClosedWithItsReportOrLeftOpenWithTheEarlierOne) {
    for (int month : {11, 12}) {
        SCOPED_TRACE(month);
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
    // A run that closed April choosing no report, killed before it removed the old one.
    ASSERT_EQ(run({id}, 2024, 3), PeriodEndResult::Done);  // makes the record table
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
