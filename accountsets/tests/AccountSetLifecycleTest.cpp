/*
 * Checks what happens to account sets after they exist: pausing, hiding, ordering, editing,
 * deleting, describing them and moving their start period. Tests add sets through the registry
 * fixture, call the operation, and read the result back from ztGL, the set's own database, the
 * files on disk and the messages in rec_. Several operations touch both the registry and files or
 * a second database, so the failure tests block one side and expect the other to be unchanged. The
 * start period tests share one set whose balance rows are laid out so that the expected figures
 * can be worked out by hand.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "RegistryFixture.h"
#include "accountsets/AccountSetRegistry.h"
#include "accountsets/AccountSetStatus.h"
#include "accountsets/StartPeriodChange.h"
#include "core/MyZtList.h"

namespace {

using Lines = std::vector<std::string>;

// Reads the registry back in two ways: as a selector would list it, and column by column whatever
// the list order.
class Lifecycle : public RegistryTest {
protected:
    // The names come in the order of the selector. A list that cannot be opened gives an empty
    // result, so the comparison in the test fails.
    std::vector<std::string> listed(bool includePaused) {
        DbQuery q;
        std::vector<std::string> names;
        if (!OpenAccountSetList(q, includePaused)) return names;
        for (q->First(); !q->Eof(); q->Next()) names.push_back(q->AsString("mc"));
        return names;
    }
    // Ordered by id, so a position in the result stays with the same set when the order keys
    // change.
    std::vector<std::string> columnOfAll(const std::string& col) {
        std::vector<std::string> out;
        // A column name cannot be bound as a parameter, so it is put into the text; the callers
        // pass fixed names.
        auto q = sys().query("select " + col + " from ztGL order by id");
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->AsString(col));
        return out;
    }
};

// A set starting 2012.03 with two start-of-use rows, a row of 2013 and one of 2011.
class StartPeriod : public Lifecycle {
protected:
    void SetUp() override {
        Lifecycle::SetUp();
        id_ = addSet({.mc = "测试账套", .beginYear = 2012, .beginMonth = 3});
        set_ = setDb(id_);
        // The remaining figures are derived from three amounts: quantities are a tenth of them,
        // and the dfjeLJ and dfslLJ totals are one more than their jf partners, so swapped columns
        // would show. The first row below gets JE 150, SL 15, and the totals 70, 71, 7 and 8.
        auto row = [this](int year, int month, const char* kjdm, double nc, double je, double lj) {
            set_.exec(
                "insert into yeGL (year, month, kjdm, ncJE, ncSL, JE, SL, jfjeLJ, dfjeLJ, jfslLJ, "
                "dfslLJ) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {year, month, kjdm, nc, nc / 10, je, je / 10, lj, lj + 1, lj / 10, lj / 10 + 1});
        };
        row(2012, 3, "1001", 100, 150, 70);
        row(2012, 3, "1002", 200, 180, 20);
        // The rows of 2013 and 2011 lie on either side of the start, to show which years a move
        // clears and which it leaves.
        row(2013, 1, "1001", 150, 150, 0);
        row(2011, 1, "1001", 90, 90, 0);
    }
    // The order is old start, old jz period, new start, each as year and month; both old ones are
    // 2012.3 here.
    StartPeriodMove move(int y, int m) { return {2012, 3, 2012, 3, y, m}; }
    // One line for each row, with the fields joined by bars. The year-start columns ncJE and ncSL
    // are not shown, and rows are ordered by year and account.
    Lines balances() {
        Lines out;
        auto q = set_.query(
            "select year, month, kjdm, JE, SL, jfjeLJ, dfjeLJ, jfslLJ, dfslLJ from yeGL order by "
            "year, kjdm");
        for (q->First(); !q->Eof(); q->Next()) {
            std::string line;
            for (int i = 0; i < q->FieldCount(); ++i)
                line += (i ? "|" : "") + q->Fields(i).AsString();
            out.push_back(line);
        }
        return out;
    }
    // The start period followed by the jz period, such as "2012.3 2012.3", so one comparison
    // covers the four columns.
    std::string registryPeriods() {
        return column(id_, "beginYear").asString() + "." + column(id_, "beginMonth").asString() +
               " " + column(id_, "jzYear").asString() + "." + column(id_, "jzMonth").asString();
    }
    int64_t id_ = 0;
    // The set's own database, kept open so that tests can change and read it around the move.
    db::Database set_;
};

}  // namespace

TEST_F(Lifecycle, PausingAndHidingDecideWhichSelectorsListASet) {
    const int64_t a = addSet({.mc = "甲"});
    const int64_t b = addSet({.mc = "乙"});
    EXPECT_EQ(SetAccountSetPaused(a, true), FlagChange::Changed);
    // Setting the value it already has is reported apart from a change and from a failure.
    EXPECT_EQ(SetAccountSetPaused(a, true), FlagChange::Unchanged);
    EXPECT_EQ(listed(false), (Lines{"乙"}));
    EXPECT_EQ(listed(true), (Lines{"甲", "乙"}));
    ASSERT_TRUE(SaveHiddenFlags({{a, true}, {b, false}}));
    // Hiding is stronger than pausing: the list that includes paused sets leaves a hidden one out
    // too.
    EXPECT_EQ(listed(true), (Lines{"乙"}));
    EXPECT_EQ(ReadAllAccountSets().size(), 2u);  // the hide window still lists both
    EXPECT_TRUE(ReadAllAccountSets().front().isSelect);
    EXPECT_EQ(SetAccountSetPaused(a, false), FlagChange::Changed);
    // Flags are saved for the sets named in the list; 乙 is not named and stays visible.
    ASSERT_TRUE(SaveHiddenFlags({{a, false}}));
    EXPECT_EQ(listed(false), (Lines{"甲", "乙"}));
    // A failed save of the hide window stores none of its ticks.
    failWritesOf(SysDataDir + "cwSys.mdb", "ztGL");
    EXPECT_FALSE(SaveHiddenFlags({{b, true}, {a, true}}));
    // Both ticks were to be set and both columns are still False, so the flags are stored together
    // or not at all.
    EXPECT_EQ(columnOfAll("IsSelect"), (Lines{"False", "False"}));
    EXPECT_EQ(SetAccountSetPaused(b, true), FlagChange::Failed);
}

TEST_F(Lifecycle, DeletingRemovesTheRowTheDatabaseAndTheSetsWorkbooksOnly) {
    const int64_t id = addSet({.mc = "甲"});
    const int64_t other = addSet({.mc = "乙"});
    ASSERT_EQ(id, 1);
    const std::string db = SysDataDir + "cw1.mdb";
    touch(db + "-journal");
    touch(SysDataDir + "报表定义_帐套1.xlsx");
    touch(SysDataDir + "报表定义_帐套2.xlsx");
    // Two workbooks belong to set 1. The others are near misses: number 12 begins with the same
    // digit, number 2 is another set, and the .pdf has the wrong ending.
    for (const char* f :
         {"报表_帐套1_202401.xlsx", "报表_帐套1_202402.xls", "报表_帐套12_202401.xlsx",
          "报表_帐套2_202401.xlsx", "报表_帐套1_202401.pdf"})
        touch(ReportDir + f);
    EXPECT_EQ(MonthlyReportPaths(1),
              (Lines{ReportDir + "报表_帐套1_202401.xlsx", ReportDir + "报表_帐套1_202402.xls"}));

    const std::optional<AccountSetRecord> set = ReadAccountSet(id);
    ASSERT_TRUE(set);
    setDb(id).scalar("select count(*) from kjkmGL");  // a connection the deletion must close
    EXPECT_EQ(DeleteAccountSet(*set), SetDeletion::Deleted);
    EXPECT_FALSE(ReadAccountSet(id));
    for (const std::string& gone :
         {db, db + "-journal", SysDataDir + "报表定义_帐套1.xlsx",
          ReportDir + "报表_帐套1_202401.xlsx", ReportDir + "报表_帐套1_202402.xls"})
        EXPECT_FALSE(exists(gone)) << gone;
    // The neighbours show that the number is matched whole and that the folder is not cleared more
    // widely.
    for (const std::string& kept :
         {SysDataDir + "cw2.mdb", SysDataDir + "报表定义_帐套2.xlsx",
          ReportDir + "报表_帐套12_202401.xlsx", ReportDir + "报表_帐套2_202401.xlsx",
          ReportDir + "报表_帐套1_202401.pdf"})
        EXPECT_TRUE(exists(kept)) << kept;
    EXPECT_TRUE(ReadAccountSet(other));
    EXPECT_TRUE(rec_.shown.empty());
}

// A set goes with its report definition and monthly workbooks only when its database is
// there to go too; one whose database is missing loses its row and touches no file.
TEST_F(Lifecycle, ASetsWorkbooksGoOnlyWithItsDatabase) {
    // filesLeft tells whether the journal and the workbooks are expected to survive the deletion.
    struct Case {
        const char* what;
        bool withDb;
        bool filesLeft;
    } cases[] = {{"database present", true, false}, {"database missing", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t id = addSet({.mc = "甲", .withDb = c.withDb});
        // File names are built from the id actually given, since the second case need not get the
        // same number as the first.
        const std::string n = std::to_string(id);
        const Lines files{SysDataDir + "cw" + n + ".mdb-journal",
                          SysDataDir + "报表定义_帐套" + n + ".xlsx",
                          ReportDir + "报表_帐套" + n + "_202401.xlsx",
                          ReportDir + "报表_帐套" + n + "_202402.xlsx"};
        for (const std::string& f : files) touch(f);
        // Both cases report Deleted, because a missing database does not stop the row from going.
        EXPECT_EQ(DeleteAccountSet(*ReadAccountSet(id)), SetDeletion::Deleted);
        EXPECT_FALSE(ReadAccountSet(id));
        EXPECT_FALSE(exists(SysDataDir + "cw" + n + ".mdb"));
        for (const std::string& f : files) EXPECT_EQ(exists(f), c.filesLeft) << f;
    }
    EXPECT_TRUE(rec_.shown.empty());
}

TEST_F(Lifecycle, ASetWhoseDatabaseCannotGoIsKeptWhole) {
    const int64_t id = addSet({.mc = "甲"});
    touch(SysDataDir + "报表定义_帐套1.xlsx");
    const AccountSetRecord set = *ReadAccountSet(id);
    {
        // A write in progress on the set's database holds the file.
        db::Transaction busy(setDb(id));
        // The database is dealt with before the row and the workbooks are given up, so a file that
        // cannot go leaves the set complete.
        EXPECT_EQ(DeleteAccountSet(set), SetDeletion::FileKept);
    }
    EXPECT_TRUE(ReadAccountSet(id));
    EXPECT_TRUE(exists(SysDataDir + "cw1.mdb"));
    EXPECT_TRUE(exists(SysDataDir + "报表定义_帐套1.xlsx"));

    // A missing database: the row goes alone. A dbname that leaves the folder names no file.
    const int64_t missing = addSet({.mc = "乙", .withDb = false});
    // A path out of the data folder, and to the registry itself, stands in for a damaged dbname.
    sys().exec("update ztGL set dbname = '../cwSys.mdb' where id = ?", {id});
    EXPECT_EQ(AccountSetDbPath("../cwSys.mdb"), "");
    EXPECT_EQ(DeleteAccountSet(*ReadAccountSet(id)), SetDeletion::Deleted);
    EXPECT_EQ(DeleteAccountSet(*ReadAccountSet(missing)), SetDeletion::Deleted);
    // Its row no longer named this file, so the deletion had no claim on it and left it there.
    EXPECT_TRUE(exists(SysDataDir + "cw1.mdb"));
    EXPECT_TRUE(exists(SysDataDir + "cwSys.mdb"));
    EXPECT_EQ(count(sys(), "select count(*) from ztGL"), 0);
}

TEST_F(Lifecycle, ASetAnotherProcessHasOpenIsNotDeletedAndTheRefusalNamesIt) {
    const int64_t id = addSet({.mc = "甲"});
    touch(SysDataDir + "报表定义_帐套1.xlsx");
    const AccountSetRecord set = *ReadAccountSet(id);
    const std::string db = SysDataDir + "cw1.mdb";
    // Another process holds the set open: its shared lock on the set's lock file.
    const int other = ::open((db + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // The zeroed start and length make the lock cover the whole file, and l_pid has to be 0 for
    // this kind of lock.
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &shared), 0);
    // A set in use elsewhere has its own result, apart from FileKept, so that the user can be told
    // what to close.
    EXPECT_EQ(DeleteAccountSet(set), SetDeletion::FileInUse);
    EXPECT_EQ(SetInUseMessage(set),
              "账套【甲】的数据库文件正被其他程序使用，无法删除！\n\n文件：" + db +
                  "\n\n请先关闭使用该账套的程序（其他用户也请先退出该账套）。该账套未被删除。");
    EXPECT_TRUE(ReadAccountSet(id));
    EXPECT_TRUE(exists(db));
    EXPECT_TRUE(exists(SysDataDir + "报表定义_帐套1.xlsx"));
    // This process's own hold does not stand in the way.
    ChosenAccountSet mine;
    mine.name = "甲";
    mine.dbName = "cw1.mdb";
    ASSERT_TRUE(HoldAccountSetOpen(mine));
    // Still refused, now with both holds in place, because the other one remains.
    EXPECT_EQ(DeleteAccountSet(set), SetDeletion::FileInUse);
    ::close(other);
    // Closing the descriptor has released the foreign lock, and the program's own hold alone does
    // not prevent the deletion.
    EXPECT_EQ(DeleteAccountSet(set), SetDeletion::Deleted);
    EXPECT_FALSE(exists(db));
    // Once this process lets go of the set it deleted, no lock file is left beside it.
    EXPECT_TRUE(exists(db + ".lock"));
    // Assigning an empty value gives up the hold, and the lock file goes with it.
    mine = {};
    EXPECT_FALSE(exists(db + ".lock"));
}

TEST_F(Lifecycle, AnInformationSaveRewritesEveryDefaultMarker) {
    const int64_t a = addSet({.mc = "甲", .fax = "default"});
    const int64_t b = addSet({.mc = "乙"});
    const int64_t c = addSet({.mc = "丙", .fax = "default"});
    AccountSetInfo info{
        .mc = "测试账套", .dwmc = "某某科技有限公司", .post = "100001", .TID = "91110000"};
    ASSERT_TRUE(SaveAccountSetInfo(b, info, true));
    // The marker moves to the saved set, and the two sets that carried it get "_".
    EXPECT_EQ(columnOfAll("fax"), (Lines{"_", "default", "_"}));
    EXPECT_EQ(column(b, "mc").asString(), "测试账套");
    // The initials are worked out again from the new name.
    EXPECT_EQ(column(b, "py").asString(), "cszt");
    EXPECT_EQ(column(b, "TID").asString(), "91110000");
    // A field left out of the saved information is stored as empty text.
    EXPECT_EQ(column(b, "dwzg").asString(), "");
    // Saving without the marker also takes it from 乙, a set other than the one saved, so
    // afterwards no set has it.
    ASSERT_TRUE(SaveAccountSetInfo(a, {.mc = "甲", .dwmc = "某某科技有限公司"}, false));
    EXPECT_EQ(columnOfAll("fax"), (Lines{"_", "_", "_"}));
    // Blanks around the name are ignored, and the id given is the set being edited, whose own name
    // does not count as taken.
    EXPECT_TRUE(AccountSetNameTaken(" 测试账套 ", a));
    EXPECT_FALSE(AccountSetNameTaken("测试账套", b));
    EXPECT_FALSE(AccountSetNameTaken("丁", 0));
    // A refused write changes no marker.
    failWritesOf(SysDataDir + "cwSys.mdb", "ztGL");
    EXPECT_FALSE(SaveAccountSetInfo(c, {.mc = "丙", .dwmc = "某某科技有限公司"}, true));
    EXPECT_EQ(columnOfAll("fax"), (Lines{"_", "_", "_"}));
}

TEST_F(Lifecycle, OrderKeysFollowTheListTheCreationTimeOrThePinyin) {
    const int64_t a = addSet({.mc = "乙账套"});
    const int64_t b = addSet({.mc = "甲账套"});
    const int64_t c = addSet({.mc = "Abc"});
    ASSERT_TRUE(SaveAccountSetOrder({c, a, b}));
    // The key is the position in the saved list: c stands first and gets 0, a gets 1, b gets 2.
    // The column is read by id, hence 1, 2, 0.
    EXPECT_EQ(columnOfAll("xh"), (Lines{"00000001", "00000002", "00000000"}));
    EXPECT_EQ(listed(true), (Lines{"Abc", "乙账套", "甲账套"}));
    ASSERT_TRUE(SortAccountSets({a, b, c}, SetOrder::ByCreation, true));
    EXPECT_EQ(listed(true), (Lines{"乙账套", "甲账套", "Abc"}));
    ASSERT_TRUE(SortAccountSets({a, b, c}, SetOrder::ByCreation, false));
    // Keys are compared as text in ascending order, so a descending sort is stored as falling
    // numbers: the set created last gets 00999996 and comes first.
    EXPECT_EQ(columnOfAll("xh"), (Lines{"00999998", "00999997", "00999996"}));
    EXPECT_EQ(listed(true), (Lines{"Abc", "甲账套", "乙账套"}));
    ASSERT_TRUE(SortAccountSets({a, b, c}, SetOrder::ByPinyin, true));
    // Initials in lower case, filled up with zeros to eight characters, so "Abc" becomes abc00000.
    EXPECT_EQ(columnOfAll("xh"), (Lines{"yzt00000", "jzt00000", "abc00000"}));
    EXPECT_EQ(listed(true), (Lines{"Abc", "甲账套", "乙账套"}));
    // Ten characters give ten initials, of which the first eight are kept.
    EXPECT_EQ(SortOrderKey(SetOrder::ByPinyin, true, 1, "中华人民共和国财政部"), "zhrmghgc");
    EXPECT_EQ(ListOrderKey(12), "00000012");
}

TEST_F(Lifecycle, TheStatusLinesTellTheRegistryAndWhetherTheFilesArePresent) {
    const int64_t id = addSet({.mc = "测试账套", .pause = true, .fax = "default"});
    sys().exec("update ztGL set dwsh = '孙审核', TID = '9111', bz = '备注' where id = ?", {id});
    // Read after the update above, since the record is a copy and would not show the new columns.
    AccountSetRecord set = *ReadAccountSet(id);
    Lines lines = AccountSetStatusLines(set);
    // The lines are checked by position below, so the count is settled first.
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[1], " 账套名称：测试账套");
    EXPECT_EQ(lines[4], " 启用年月：2012年3月");
    EXPECT_EQ(lines[6], " 所用制度：【51    小企业会计准则(小规模、一般)】");
    EXPECT_EQ(lines[7], " 数据库名：" + SysDataDir + "cw1.mdb");
    // The line after a file name tells whether that file is there; here the database is and the
    // report definition is not.
    EXPECT_EQ(lines[8], "             [该文件存在]");
    EXPECT_EQ(lines[9], " 报表定义：" + SysDataDir + "报表定义_帐套1.xlsx");
    EXPECT_EQ(lines[10], "             [该文件不存在]");
    EXPECT_EQ(lines[11], " 账套状态：暂停");
    EXPECT_EQ(lines[12], "             [ver：bbMode=94]");
    EXPECT_EQ(lines[14], " 纳税人识别号：9111");
    EXPECT_EQ(lines[17], " 审核  人：孙审核");
    EXPECT_EQ(lines[23], " 传    真：default");
    EXPECT_EQ(lines[26], " 备    注：备注");
    EXPECT_TRUE(rec_.shown.empty());

    EXPECT_EQ(AccountSetSummaryLines(set),
              (Lines{"", "账套名称：测试账套", "单位名称：某某科技有限公司", "编码规则：433333",
                     "启用年月：2012年3月", "记账年月：2012年3月",
                     "数据库名：cw1.mdb( 该文件存在 )", "账套状态：暂停"}));

    // A missing database is said in a box as well.
    std::filesystem::remove(SysDataDir + "cw1.mdb");
    // The same record now gives another answer, so the file is looked up at the time of the call
    // and not remembered in the record.
    lines = AccountSetStatusLines(set);
    EXPECT_EQ(lines[8], "             [该文件不存在]");
    EXPECT_EQ(rec_.shown.size(), 1u);
    // rfind with position 0 can match just at the start, so this tests how the message begins and
    // leaves the rest open.
    EXPECT_EQ(rec_.lastText().rfind("账套所对应的数据库不存在!", 0), 0u);

    // The marker "ZD=" must be in capitals, while blanks and line breaks around the text are
    // trimmed away. Without the marker the answer is 未知. The last text has 30 characters, of which
    // 25 are kept.
    struct Case {
        const char* eMail;
        const char* shown;
    } cases[] = {
        {"ZD=41    政府会计制度", "41    政府会计制度"},
        {"  ZD=51    小企业会计准则(小规模、一般)\r\n", "51    小企业会计准则(小规模、一般)"},
        {"zd=51    小企业会计准则", "未知"},
        {"", "未知"},
        {"ZD=( 不选择 )", "( 不选择 )"},
        {"ZD=一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
         "一二三四五六七八九十一二三四五六七八九十一二三四五"}};
    for (const Case& c : cases) EXPECT_EQ(AccountingSystemOfSet(c.eMail), c.shown) << c.eMail;
}

TEST_F(StartPeriod, ToJanuaryOfTheSameYearKeepsOnlyTheYearStartBalances) {
    // January has no earlier months in its year, so the year-start figures become the balance and
    // the running totals turn to 0: account 1001 goes from 150 and 15 to 100 and 10. The rows of
    // 2011 and 2013 stay as they are.
    ASSERT_TRUE(ChangeStartPeriod(id_, "cw1.mdb", move(2012, 1)));
    EXPECT_EQ(rec_.lastText(), "修改成功！");
    EXPECT_EQ(registryPeriods(), "2012.1 2012.1");
    EXPECT_EQ(balances(), (Lines{"2011|1|1001|90|9|0|1|0|1", "2012|1|1001|100|10|0|0|0|0",
                                 "2012|1|1002|200|20|0|0|0|0", "2013|1|1001|150|15|0|1|0|1"}));
}

TEST_F(StartPeriod, ALaterStartIsRefusedWhileVouchersPrecedeIt) {
    set_.exec(
        "insert into pzGL (year, month, day, pzh, kjdm, jfJE) values (2012, 2, 1, 1, '1001', 5)");
    const StartPeriodMove m = move(2012, 5);
    EXPECT_TRUE(m.movesLater());
    // The voucher of 2012.2 lies before 2012.5 and stands in the way of the move.
    EXPECT_TRUE(VouchersBefore("cw1.mdb", 2012, 5));
    EXPECT_EQ(VouchersBeforeMessage(m),
              "新启用年月 [2012.5]以前的月份不能有凭证，\n\n需要先删除那些凭证才能改启用年月");
    // The new start month itself does not count as earlier, so a voucher of 2012.2 does not hinder
    // a start in 2012.2.
    EXPECT_FALSE(VouchersBefore("cw1.mdb", 2012, 2));
    // December of the year before checks that the year is compared first: 12 is greater than 1,
    // yet 2011.12 precedes 2012.1.
    set_.exec("update pzGL set year = 2011, month = 12");
    EXPECT_TRUE(VouchersBefore("cw1.mdb", 2012, 1));
}

TEST_F(StartPeriod, AnotherYearDropsTheBalanceRowsInBetween) {
    // Later: the rows of 2013 go, the start rows move to 2013.02.
    ASSERT_TRUE(ChangeStartPeriod(id_, "cw1.mdb", move(2013, 2)));
    EXPECT_EQ(registryPeriods(), "2013.2 2013.2");
    // The moved rows keep their balances and running totals, unlike in a move to January. The old
    // row of 2013 for account 1001 is gone, and the row of 2011 lies before both periods and
    // stays.
    EXPECT_EQ(balances(), (Lines{"2011|1|1001|90|9|0|1|0|1", "2013|2|1001|150|15|70|71|7|8",
                                 "2013|2|1002|180|18|20|21|2|3"}));
    // Earlier: from 2013.02 to 2011.06 the rows of 2011 go.
    ASSERT_TRUE(ChangeStartPeriod(id_, "cw1.mdb", {2013, 2, 2013, 2, 2011, 6}));
    EXPECT_EQ(registryPeriods(), "2011.6 2011.6");
    // The row of 2011 had to go, or account 1001 would have two rows in the new start year.
    EXPECT_EQ(balances(), (Lines{"2011|6|1001|150|15|70|71|7|8", "2011|6|1002|180|18|20|21|2|3"}));
}

TEST_F(StartPeriod, AFailedBalanceMoveLeavesRegistryAndBalancesAsTheyWere) {
    // Makes the jz period differ from the start, so the check at the end can tell that each was
    // left alone.
    sys().exec("update ztGL set jzYear = 2012, jzMonth = 9 where id = ?", {id_});
    const Lines before = balances();
    // The balances live in the set's database and the periods in the registry, so a failure on
    // this side must also leave the other side unwritten.
    failWritesOf(set_.path(), "yeGL");
    EXPECT_FALSE(ChangeStartPeriod(id_, "cw1.mdb", {2012, 3, 2012, 9, 2013, 1}));
    EXPECT_EQ(rec_.lastText(), "修改失败！");
    // The reason is shown before the closing message, which is the last one recorded.
    EXPECT_TRUE(rec_.anyContains("injected failure"));
    EXPECT_EQ(registryPeriods(), "2012.3 2012.9");
    EXPECT_EQ(balances(), before);  // the rows of 2013 were not deleted either
}

TEST_F(StartPeriod, TheExplanationFollowsTheMove) {
    // Number 10 gives the general text and needs no move, while 11 and 21 depend on one. Without a
    // move, 11 comes back as a single empty line.
    EXPECT_EQ(StartMonthChangeText(10, std::nullopt).at(1), "●影响：");
    EXPECT_EQ(StartMonthChangeText(10, std::nullopt).back(), "　此外，不影响其他数据。");
    EXPECT_EQ(StartMonthChangeText(11, std::nullopt), (Lines{""}));
    // A move to the same period has no effect to explain.
    EXPECT_EQ(StartMonthChangeText(11, move(2012, 3)), (Lines{""}));
    EXPECT_EQ(StartMonthChangeText(11, move(2012, 1)),
              (Lines{"", "●影响：", "", "　原来输入的旧启用年月 [2012.3]的月初余额将被清零！"}));
    // A January start clears the month's opening balances, and a change of year also clears the
    // older ones, so both sentences appear. The later start of 2012.5 below meets neither
    // condition.
    EXPECT_EQ(StartMonthChangeText(11, move(2014, 1)),
              (Lines{"", "●影响：", "", "　原来输入的旧启用年月 [2012.3]的月初余额将被清零！", "",
                     " 比 2014 年更早的初始余额数据将被清除！"}));
    EXPECT_EQ(StartMonthChangeText(11, move(2012, 5)), (Lines{""}));
    const Lines later = StartMonthChangeText(21, move(2012, 5));
    EXPECT_EQ(later,
              (Lines{"", "●修改成功后还需要做哪些事？", "", "　1)在[基础设置]－[初始余额输入]中，",
                     "　　输入新启用年月 [2012.5] 的初始余额，", "　　并[全面检测]通过。", ""}));
    const Lines earlier = StartMonthChangeText(21, move(2012, 1));
    // An earlier start adds four lines, since the vouchers between the new and the old start then
    // have to be entered as well.
    EXPECT_EQ(earlier.size(), later.size() + 4);
    EXPECT_EQ(earlier[8], "　　新启用年月 [2012.1] 到 ");
    EXPECT_EQ(earlier[9], "　　旧启用年月 [2012.3] 之间的凭证。");
}
