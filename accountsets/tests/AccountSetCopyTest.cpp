// Copying an account set: the opening rows of a partial copy, what a partial copy keeps,
// the workbooks of a whole copy, and a copy that is refused or fails on the way.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "RegistryFixture.h"
#include "accountsets/AccountSetCopy.h"
#include "accountsets/AccountSetRegistry.h"
#include "core/LeftoverFiles.h"
#include "testsupport/KillPoints.h"

namespace {

namespace fs = std::filesystem;

// A set that starts in 2024.03 and keeps its books in 2024.04: a debit leaf with its start
// row (year start 700, start-month balance 1000, 500 debit and 200 credit before March), a
// March debit of 300 and an April credit of 100; a credit leaf; two unit subjects, one
// with a zero balance row and one without any.
class CopyTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        source = addSet({.mc = "源账套", .beginYear = 2024, .beginMonth = 3});
        // Moves the bookkeeping month one past the start month, so that a copy can begin before
        // the source's start, between the two months, or after both.
        sys().exec(
            "update ztGL set jzMonth = 4, dwmc = '源单位', dwzg = '主管', zdLX = 0 "
            "where id = ?",
            {source});
        const db::Database s = setDb(source);
        s.exec(
            "insert into kjkmGL (dm, mc, jc, mj, fx, sx) values ('1001', '库存现金', 1, 1, 0, "
            "0), ('1122', '应收账款', 1, 1, 0, 7), ('2202', '应付账款', 1, 1, 1, 0)");
        s.exec("insert into fzkmGL (bh, mc) values (7, '零余额公司'), (7, '无余额公司')");
        // The debit row adds up: 700 + 500 - 200 = 1000. 2202 gets no row, so its balances can
        // come from vouchers alone.
        s.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, ncJE, JE, jfjeLJ, dfjeLJ) values "
            "(2024, 3, '1001', 0, 0, 700, 1000, 500, 200), (2024, 3, '1122', 1, 7, 0, 0, 0, 0)");
        // Each pair books one amount on both accounts. 1001 ends March at 1300 and April at 1200,
        // 2202 at 300 and 200; the expected openings further down rest on these four figures.
        line(3, "1001", 300, 0);
        line(3, "2202", 0, 300);
        line(4, "1001", 0, 100);
        line(4, "2202", 100, 0);
        s.exec("insert into pzAutoMcGL2 (bh, LB) values (1, '2')");
        s.exec("insert into pzAutoDyGL2 (bh) values (1)");
        s.exec("insert into pzautoMcGL2_1 (bh) values (1)");
    }
    // Every call takes the next voucher number, so the two sides of a booking are separate
    // vouchers here.
    void line(int month, const std::string& kjdm, double jf, double df) {
        setDb(source).exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm, jfJE, dfJE) values (2024, ?, "
            "1, ?, 1, ?, ?, ?)",
            {month, ++voucher, kjdm, jf, df});
    }
    // Reads the registry again at each call, so a test that changes the source's row copies it as
    // changed. The source has to exist, as the result is used unchecked.
    AccountSetRecord record() { return *ReadAccountSet(source); }
    // Leaves the content options at their defaults, which take the content along but drop subjects
    // without balance rows; tests untick what they need.
    CopyChoice partial(const std::string& name, int year, int month) {
        CopyChoice c;
        c.newName = name;
        c.beginYear = year;
        c.beginMonth = month;
        return c;
    }
    // Packs the opening row into one string for a single comparison. An account without a row
    // gives an empty string, which is how the tables below say that there is none.
    std::string openingOf(int64_t id, const std::string& kjdm) {
        return setDb(id)
            .scalar(
                "select year || '.' || month || ' ' || ncJE || ' ' || JE || ' ' || jfjeLJ || "
                "' ' || dfjeLJ from yeGL where kjdm = ?",
                {kjdm})
            .asString();
    }
    int64_t rows(int64_t id, const std::string& table) {
        return count(setDb(id), "select count(*) from " + table);
    }
    int64_t setCount() { return count(sys(), "select count(*) from ztGL"); }

    int64_t source = 0;
    int voucher = 0;
};

}  // namespace

// A start up to 2007.09 takes the source's start rows. A later one takes the end of the month
// before it, so 2008.03 uses 2008.02, but never goes past the bookkeeping month: 2008.11 still
// uses 2008.05. January 2008 is the exception and uses 2008.01, not a month of 2007.
TEST(CopyOpeningRule, FollowsTheStartAndTheBookkeepingMonthOfTheSource) {
    // A source that starts in 2007.09 and keeps its books in 2008.05.
    struct Case {
        int year, month;
        OpeningSource source;
        int fromYear, fromMonth;
        // True when the copy starts in a year after the bookkeeping year, 2008 here. The balances
        // then become those of a new year.
        bool newYear;
    } cases[] = {
        {2007, 1, OpeningSource::SourceStart, 2007, 9, false},
        {2007, 9, OpeningSource::SourceStart, 2007, 9, false},
        {2007, 10, OpeningSource::MonthEnd, 2007, 9, false},
        {2008, 1, OpeningSource::MonthEnd, 2008, 1, false},
        {2008, 3, OpeningSource::MonthEnd, 2008, 2, false},
        {2008, 5, OpeningSource::MonthEnd, 2008, 4, false},
        {2008, 6, OpeningSource::MonthEnd, 2008, 5, false},
        {2008, 11, OpeningSource::MonthEnd, 2008, 5, false},
        {2009, 1, OpeningSource::MonthEnd, 2008, 5, true},
        {2009, 4, OpeningSource::MonthEnd, 2008, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "." + std::to_string(c.month));
        const OpeningRule r = PartialCopyOpeningRule(2007, 9, 2008, 5, c.year, c.month);
        EXPECT_EQ(r.source, c.source);
        EXPECT_EQ(r.year, c.fromYear);
        EXPECT_EQ(r.month, c.fromMonth);
        EXPECT_EQ(r.newYear, c.newYear);
    }
}

TEST_F(CopyTest, APartialCopyStartsWithTheSourcesBalancesOfItsRule) {
    // For 2024.4 the debit leaf has the start row plus March: 1000 + 300 = 1300, with debits 500 +
    // 300 = 800. 2024.6 stops at April, the bookkeeping month: 1300 - 100 = 1200, with credits 200
    // + 100 = 300. In 2025 that 1200 is the year-start balance and the sums begin again at zero. A
    // start in January 2024 falls back to the year-start 700.
    struct Case {
        int year, month;
        const char* debit;   // year.month ncJE JE jfjeLJ dfjeLJ of the debit leaf
        // Credits raise this account: 300 after March, then 300 - 100 = 200 after April. Starts
        // before March copy only the source's start rows, so the account has none.
        const char* credit;  // the same of the credit leaf (no start row in the source)
    } cases[] = {
        {2024, 1, "2024.1 700.0 700.0 0.0 0.0", ""},
        {2024, 2, "2024.2 700.0 1000.0 500.0 200.0", ""},
        {2024, 4, "2024.4 700.0 1300.0 800.0 200.0", "2024.4 0.0 300.0 0.0 300.0"},
        {2024, 6, "2024.6 700.0 1200.0 800.0 300.0", "2024.6 0.0 200.0 100.0 300.0"},
        {2025, 1, "2025.1 1200.0 1200.0 0.0 0.0", "2025.1 200.0 200.0 0.0 0.0"},
        {2025, 3, "2025.3 1200.0 1200.0 0.0 0.0", "2025.3 200.0 200.0 0.0 0.0"},
    };
    for (const Case& c : cases) {
        const std::string name = "复制" + std::to_string(c.year) + "_" + std::to_string(c.month);
        SCOPED_TRACE(name);
        // Begins at -1 so that a copy which announces nothing cannot pass by matching zero written
        // rows.
        int stages = 0, written = 0, announced = -1;
        CopyProgress progress{[&] { ++stages; }, [&](int n) { announced = n; }, [&] { ++written; }};
        const int64_t id = CopyAccountSet(record(), partial(name, c.year, c.month), progress);
        ASSERT_GT(id, 0) << rec_.lastText();
        EXPECT_EQ(stages, 10);
        EXPECT_EQ(written, announced);
        EXPECT_EQ(openingOf(id, "1001"), c.debit);
        EXPECT_EQ(openingOf(id, "2202"), c.credit);
        EXPECT_EQ(rows(id, "pzGL"), 0);
        EXPECT_EQ(rows(id, "kjkmGL"), 3);
        const AccountSetRecord made = *ReadAccountSet(id);
        EXPECT_EQ(made.dbname, "cw" + std::to_string(id) + ".mdb");
        EXPECT_EQ(made.bbXls, "报表定义_帐套" + std::to_string(id) + ".xls");
        // Start and bookkeeping month both become the chosen month; the source's own bookkeeping
        // month of 2024.4 is not carried over.
        EXPECT_EQ(std::to_string(made.beginYear) + "." + std::to_string(made.beginMonth) + " " +
                      std::to_string(made.jzYear) + "." + std::to_string(made.jzMonth),
                  std::to_string(c.year) + "." + std::to_string(c.month) + " " +
                      std::to_string(c.year) + "." + std::to_string(c.month));
        EXPECT_EQ(made.dwmc, "源单位");
        EXPECT_EQ(made.dwzg, "主管");
    }
    // The source is as it was.
    EXPECT_EQ(rows(source, "pzGL"), 4);
    EXPECT_EQ(rows(source, "yeGL"), 2);
}

TEST_F(CopyTest, UntickedContentStaysBehind) {
    CopyChoice c = partial("只有科目", 2024, 4);
    c.auxSubjects = c.openingBalances = c.periodEndRules = c.reportDesign = c.baseInfo = false;
    const int64_t id = CopyAccountSet(record(), c);
    ASSERT_GT(id, 0) << rec_.lastText();
    for (const char* table :
         {"fzkmGL", "yeGL", "pzGL", "pzAutoMcGL2", "pzAutoDyGL2", "pzautoMcGL2_1"})
        EXPECT_EQ(rows(id, table), 0) << table;
    EXPECT_EQ(rows(id, "kjkmGL"), 3);
    // Without the base information the unit name is a placeholder rather than the source's name,
    // and 主管 stays null.
    EXPECT_EQ(column(id, "dwmc").asString(), "(单位名称)");
    EXPECT_TRUE(column(id, "dwzg").isNull());

    // 初始余额 takes the subjects along even when 辅助科目 is unticked; without the option
    // every subject stays.
    c = partial("科目与余额", 2024, 4);
    c.auxSubjects = c.auxOnlyWithBalance = false;
    const int64_t withBalances = CopyAccountSet(record(), c);
    ASSERT_GT(withBalances, 0);
    EXPECT_EQ(rows(withBalances, "fzkmGL"), 2);
    EXPECT_EQ(rows(withBalances, "pzAutoMcGL2"), 1);
}

TEST_F(CopyTest, SubjectsWithoutBalanceRowsAreLeftOutOnRequest) {
    const int64_t id = CopyAccountSet(record(), partial("有余额的", 2024, 4));
    ASSERT_GT(id, 0) << rec_.lastText();
    // The source's start row on 1122 names subject 1 with all amounts zero. Having a row is what
    // counts, not its amount, so that subject stays and the second one goes.
    EXPECT_EQ(setDb(id).scalar("select group_concat(mc) from fzkmGL").asString(), "零余额公司");
    // A subject that only the new opening rows name stays too: the source's bookkeeping
    // month lies in the next year, whose balances have no row yet.
    setDb(source).exec("insert into fzkmGL (bh, mc) values (7, '三月公司')");
    // Books 50 on the third subject, the one just added, in March. The copy from 2024.4 opens with
    // the end of March, so its new rows name that subject although no balance row of the source
    // does.
    setDb(source).exec(
        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE) values (2024, 3, "
        "9, '1122', 3, 50)");
    sys().exec("update ztGL set jzYear = 2025, jzMonth = 1 where id = ?", {source});
    const int64_t later = CopyAccountSet(record(), partial("三月后", 2024, 4));
    ASSERT_GT(later, 0);
    EXPECT_EQ(setDb(later).scalar("select group_concat(mc) from fzkmGL").asString(),
              "零余额公司,三月公司");
}

TEST_F(CopyTest, AWholeCopyKeepsEverythingAndRenamesItsWorkbooks) {
    const std::string old = std::to_string(source);
    touch(SysDataDir + "报表定义_帐套" + old + ".xlsx", "definition");
    touch(ReportDir + "报表_帐套" + old + "_202401.xlsx", "january");
    touch(ReportDir + "报表_帐套" + old + "_202402.xlsx", "february");
    // The file of a set whose id merely begins with the same digits, as 11 does beside 1. The id
    // has to be matched up to the underscore, or this file would be copied too.
    touch(ReportDir + "报表_帐套" + old + "1_202401.xlsx", "another set's");
    CopyChoice c;
    c.whole = true;
    c.newName = "完全复制";
    c.reportDesign = c.baseInfo = false;  // a whole copy takes them whatever the boxes say
    const int64_t id = CopyAccountSet(record(), c);
    ASSERT_GT(id, 0) << rec_.lastText();
    const std::string now = std::to_string(id);
    EXPECT_EQ(rows(id, "pzGL"), 4);
    EXPECT_EQ(rows(id, "yeGL"), 2);
    EXPECT_EQ(rows(id, "fzkmGL"), 2);
    const AccountSetRecord made = *ReadAccountSet(id);
    EXPECT_EQ(made.beginMonth, 3);
    EXPECT_EQ(made.jzMonth, 4);
    EXPECT_EQ(made.dwmc, "源单位");
    EXPECT_TRUE(exists(SysDataDir + "报表定义_帐套" + now + ".xlsx"));
    EXPECT_TRUE(exists(ReportDir + "报表_帐套" + now + "_202401.xlsx"));
    EXPECT_TRUE(exists(ReportDir + "报表_帐套" + now + "_202402.xlsx"));
    EXPECT_FALSE(exists(ReportDir + "报表_帐套" + now + "1_202401.xlsx"));
    EXPECT_EQ(MonthlyReportPaths(id).size(), 2u);
}

TEST_F(CopyTest, AFileInTheWayRefusesTheCopyAndKeepsTheFile) {
    // The source is the only set, so the copy would get the id after it and with that the name of
    // the file put here.
    const int64_t next = source + 1;
    touch(SysDataDir + "cw" + std::to_string(next) + ".mdb", "someone's");
    EXPECT_EQ(CopyAccountSet(record(), partial("挡路", 2024, 4)), 0);
    EXPECT_EQ(rec_.lastText(),
              "系统要产生的文件：cw" + std::to_string(next) + ".mdb已存在同名文件，无法创建！");
    EXPECT_EQ(setCount(), 1);
    std::ifstream in(SysDataDir + "cw" + std::to_string(next) + ".mdb");
    // The content is compared because a file that had been overwritten would still exist.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's");

    fs::remove(SysDataDir + "cw" + std::to_string(next) + ".mdb");
    touch(SysDataDir + "报表定义_帐套" + std::to_string(source) + ".xlsx");
    // The ending differs only in letter case and still counts as the same name; the message gives
    // the name the copy would have written.
    touch(SysDataDir + "报表定义_帐套" + std::to_string(next) + ".XLSX");
    EXPECT_EQ(CopyAccountSet(record(), partial("挡路", 2024, 4)), 0);
    EXPECT_EQ(rec_.lastText(), "系统要产生的文件：报表定义_帐套" + std::to_string(next) +
                                   ".xlsx已存在同名文件，无法创建！");
    EXPECT_EQ(setCount(), 1);
    // This time nothing blocked the database's own name, so a database made before the workbook
    // was refused would show up here.
    EXPECT_FALSE(exists(SysDataDir + "cw" + std::to_string(next) + ".mdb"));
}

TEST_F(CopyTest, AFailureOnTheWayLeavesNoRowFileOrWorkbook) {
    const std::string old = std::to_string(source);
    touch(SysDataDir + "报表定义_帐套" + old + ".xlsx");
    touch(ReportDir + "报表_帐套" + old + "_202403.xlsx");
    // Worked out once for all the cases: a failed copy keeps no registry row, so each attempt aims
    // at the same id and the same file names.
    const std::string next = std::to_string(source + 1);
    // Stage 2 ends with the file copy, 3 to 7 change the copy, 8 to 10 follow the workbooks.
    for (bool whole : {false, true})
        for (int failAt : {2, 3, 6, 8, 10}) {
            SCOPED_TRACE(std::string(whole ? "whole" : "partial") + " stage " +
                         std::to_string(failAt));
            rec_.shown.clear();
            int stage = 0;
            CopyProgress progress;
            // Throws from inside the running copy, just after it reports the chosen stage, so the
            // work done up to there has to be undone.
            progress.stageDone = [&] {
                if (++stage == failAt) throw std::runtime_error("injected failure");
            };
            CopyChoice c = partial("失败的复制", 2024, 4);
            c.whole = whole;
            EXPECT_EQ(CopyAccountSet(record(), c, progress), 0);
            EXPECT_EQ(rec_.lastText().rfind("复制失败！\n\n●错误信息：\n\ninjected failure", 0), 0u)
                << rec_.lastText();
            EXPECT_EQ(setCount(), 1);
            EXPECT_FALSE(exists(SysDataDir + "cw" + next + ".mdb"));
            EXPECT_FALSE(exists(SysDataDir + "cw" + next + ".mdb-journal"));
            EXPECT_FALSE(exists(SysDataDir + "报表定义_帐套" + next + ".xlsx"));
            EXPECT_FALSE(exists(ReportDir + "报表_帐套" + next + "_202403.xlsx"));
        }
    // The balances' own failure: no row of the copy can be written.
    failWritesOf(setDb(source).path(), "yeGL");
    EXPECT_EQ(CopyAccountSet(record(), partial("失败的余额", 2024, 4)), 0);
    EXPECT_NE(rec_.lastText().find("injected failure"), std::string::npos);
    EXPECT_EQ(setCount(), 1);
    EXPECT_FALSE(exists(SysDataDir + "cw" + next + ".mdb"));
}

TEST_F(CopyTest, NamesAreComparedWithEverySetWithoutLetterCase) {
    // A hidden set counts as well, since its name is taken even if it is not listed.
    addSet({.mc = "ABC账套", .hidden = true});
    // Begins as true so that the check below proves the call itself sets it to false.
    bool failed = true;
    EXPECT_TRUE(AccountSetNameClash(" abc账套 ", failed));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(AccountSetNameClash("abc账套2", failed));
    EXPECT_EQ(std::string(CopyNameClashMessage), "已存在同名账套!\n\n请另起一个账套名称。");
    // Only a blank name or one that begins with 复制_ may be replaced by a new proposal; a name
    // somebody typed is kept. Leading blanks do not matter.
    EXPECT_TRUE(CopyNameReplaceable("  "));
    EXPECT_TRUE(CopyNameReplaceable(" 复制_甲"));
    EXPECT_FALSE(CopyNameReplaceable("我的账套"));
    EXPECT_EQ(CopyNameProposal("甲"), "复制_甲");
}

TEST_F(CopyTest, ACopyKilledAtEveryDiskCallLeavesTheCopyWholeOrAbsentAndTheNextOneWorks) {
    const std::string old = std::to_string(source);
    touch(SysDataDir + "报表定义_帐套" + old + ".xlsx", "definition");
    touch(ReportDir + "报表_帐套" + old + "_202403.xlsx", "march");
    // The files are about to be copied as they lie on disk, so no connection may still be open on
    // them.
    db::Database::closeAll();
    const std::string pristine = root_ + "pristine/";
    fs::create_directories(pristine);
    fs::copy(SysDataDir, pristine + "sysdata");
    fs::copy(ReportDir, pristine + "报表");
    // Puts both folders back as they were before the first copy. The connections are closed first,
    // because one left open would go on using a removed file.
    const auto restore = [&] {
        db::Database::closeAll();
        fs::remove_all(SysDataDir);
        fs::remove_all(ReportDir);
        fs::copy(pristine + "sysdata", SysDataDir);
        fs::copy(pristine + "报表", ReportDir);
    };
    CopyChoice whole;
    whole.whole = true;
    whole.newName = "完全复制";
    const auto work = [&] { CopyAccountSet(record(), whole); };
    // Lists the disk calls a complete copy passes. The numbers in the loop count along this list
    // from 1, hence the k - 1 when a point is named.
    const std::vector<std::string> points = FaultPointsPassed(work, KillAt::DiskCalls);
    // Guards against a loop that tries next to nothing because hardly any calls were recorded.
    ASSERT_GE(points.size(), 10u);
    for (const int k : KillsWorthTrying(points)) {
        SCOPED_TRACE(points[size_t(k) - 1]);
        // Every kill needs the same starting files; only then does the k-th call mean the same
        // point as in the list.
        restore();
        ASSERT_TRUE(KilledAtFaultPoint(k, work, KillAt::DiskCalls));
        rec_.shown.clear();
        CopyChoice again = whole;
        // The first copy may have been completed before the kill, and its name would then be
        // taken.
        again.newName = "再次复制";
        // Runs before the leftovers are settled, so it has to succeed with whatever the kill left
        // in the folders. Settling afterwards does what the next start would do.
        ASSERT_GT(CopyAccountSet(record(), again), 0) << rec_.lastText();
        SettleNewSetFiles(SysDataDir, ReportDir);
        // The source and the second copy, and the first copy whole or not at all.
        auto copies = sys().query("select id from ztGL where id <> ? order by id", {source});
        EXPECT_TRUE(copies->RecordCount() == 1 || copies->RecordCount() == 2);
        // Counts the source first; the loop adds one for each copy that has a registry row.
        size_t sets = 1;
        for (copies->First(); !copies->Eof(); copies->Next(), ++sets) {
            const int64_t id = (*copies)["id"].asInteger();
            EXPECT_EQ(rows(id, "pzGL"), 4);
            EXPECT_TRUE(exists(SysDataDir + "报表定义_帐套" + std::to_string(id) + ".xlsx"));
            EXPECT_TRUE(exists(ReportDir + "报表_帐套" + std::to_string(id) + "_202403.xlsx"));
        }
        // No file stands without its row: each set has its database and two workbooks.
        size_t databases = 0, workbooks = 0;
        for (const std::string& folder : {SysDataDir, ReportDir})
            for (const auto& e : fs::directory_iterator(folder)) {
                const std::string name = e.path().filename().string();
                EXPECT_FALSE(name.ends_with(".new") || name.ends_with("-journal")) << name;
                // The digit after "cw" separates the databases of sets from cwSys.mdb, which lies
                // in the same folder.
                databases += name.rfind("cw", 0) == 0 && name.ends_with(".mdb") &&
                             std::isdigit(static_cast<unsigned char>(name[2]));
                // Takes in the report definition as well as the monthly report, since both names
                // begin with 报表; that makes two for each set.
                workbooks += name.rfind("报表", 0) == 0;
            }
        EXPECT_EQ(databases, sets);
        EXPECT_EQ(workbooks, 2 * sets);
    }
}
