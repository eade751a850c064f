/*
 * Runs the account set pickers against a small temporary system database. Each test adds rows to
 * ztGL, fills a combo, list or check list through the shared query, then asks for the position of
 * the set marked as default. That position comes from the same query, so a fill has to come before
 * the lookup. Messages go to a recording sink, where the tests read their text or make sure none
 * was shown.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include "core/MyPubStatus.h"
#include "core/ui/MyZtSelect.h"
#include "platform/base/MessageSink.h"
#include "platform/db/Database.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace {

// Points the global SysDataDir at a temporary folder for one test and restores it afterwards. rec
// is declared before scope because the scope refers to it and must be destroyed first.
struct Selectors : ::testing::Test {
    TempDir tmp;
    std::string savedSysDataDir;
    RecordingSink rec;
    std::unique_ptr<ScopedMessageSink> scope;
    DbQuery query;

    void SetUp() override {
        vcl::ensureApplication();
        savedSysDataDir = SysDataDir;
        tmp.mkdir("sysdata");
        SysDataDir = tmp.dir() + "sysdata/";
        scope = std::make_unique<ScopedMessageSink>(rec);
        db::Database sys(SysDataDir + "cwSys.mdb");
        sys.open(db::OpenMode::Create);
        sys.exec(
            "CREATE TABLE ztGL (id INTEGER PRIMARY KEY, mc TEXT(40), xh TEXT(8), IsSelect INTEGER "
            "DEFAULT 0, "
            "pause INTEGER DEFAULT 0, fax TEXT(40), dbname TEXT(40))");
    }
    // The query is closed before the databases under it, and both before the temporary folder goes
    // away with the fixture, so that no file in it is still open when it is removed.
    void TearDown() override {
        CloseDbQuery(query, true);
        db::Database::closeAll();
        scope.reset();
        SysDataDir = savedSysDataDir;
    }
    // hidden is stored in IsSelect and paused in pause; the text "default" in fax marks the
    // default set. The file name follows from the id, so id 2 gets cw2.mdb.
    void add(int id, const std::string& mc, const std::string& xh, int hidden, int paused,
             const std::string& fax) {
        db::Database(SysDataDir + "cwSys.mdb")
            .exec(
                "INSERT INTO ztGL (id, mc, xh, IsSelect, pause, fax, dbname) VALUES (?, ?, ?, ?, "
                "?, ?, ?)",
                {db::Value(int64_t(id)), db::Value(mc), db::Value(xh), db::Value(int64_t(hidden)),
                 db::Value(int64_t(paused)), db::Value(fax),
                 db::Value("cw" + std::to_string(id) + ".mdb")});
    }
    static QStringList items(const QComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
        return out;
    }
};

}  // namespace

TEST_F(Selectors, ListInTextOrderLeaveOutHiddenAndPausedUnlessAsked) {
    add(1, "九号", "9", 0, 0, "_");
    add(2, "十号", "10", 0, 0, "default");
    add(3, "暂停", "5", 0, 1, "_");
    add(4, "隐藏", "1", 1, 0, "default");
    QComboBox combo;
    ASSERT_TRUE(FillAccountSetCombo(query, &combo, false));
    EXPECT_EQ(items(combo), (QStringList{"十号", "九号"}));  // xh is text: "10" before "9"
    EXPECT_EQ(combo.currentIndex(), -1);
    // Each item carries its set's id as data: the first item is 十号 with id 2.
    EXPECT_EQ(combo.itemData(0).toLongLong(), 2);
    // Filling leaves the query at its end; the lookup then moves it to the record found, here the
    // first, and leaves no filter behind.
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(DefaultAccountSetIndex(query, &combo), 0);
    EXPECT_EQ(query->RecNo(), 1);
    EXPECT_FALSE(query->Filtered());

    ASSERT_TRUE(FillAccountSetCombo(query, &combo, true));  // again: rebuilt from scratch
    EXPECT_EQ(items(combo), (QStringList{"十号", "暂停", "九号"}));

    QListWidget list;
    ASSERT_TRUE(FillAccountSetList(query, &list, true));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(DefaultAccountSetIndexInList(query, &list), 0);
    vcl::TCheckListBox checks;
    ASSERT_TRUE(FillAccountSetCheckList(query, &checks, false));
    EXPECT_EQ(checks.count(), 2);
    // Filling a check list ticks nothing, not even the default set.
    EXPECT_FALSE(checks.checked(0));
    EXPECT_EQ(DefaultAccountSetIndexInCheckList(query, &checks), 0);
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Selectors, TheDefaultMarkOnAHiddenOrUnlistedSetFindsNothing) {
    add(1, "甲", "1", 0, 0, "_");
    add(2, "乙", "2", 1, 0, "default");
    add(3, "丙", "3", 0, 1, "default");
    add(4, "丁", "4", 0, 0, "_");
    QComboBox combo;
    // Only 甲 and 丁 are listed here. Both marked sets are left out, 乙 as hidden and 丙 as paused, so
    // there is no position to return.
    ASSERT_TRUE(FillAccountSetCombo(query, &combo, false));
    EXPECT_EQ(DefaultAccountSetIndex(query, &combo), -1);
    ASSERT_TRUE(FillAccountSetCombo(query, &combo, true));
    EXPECT_EQ(DefaultAccountSetIndex(query, &combo), 1);  // 丙, now listed
    // A query that was never opened gives -1 as well.
    DbQuery none;
    EXPECT_EQ(DefaultAccountSetIndex(none, &combo), -1);
}

TEST_F(Selectors, NoSetToListGivesTheMessageOfTheChoice) {
    // The one set is hidden, and asking for paused sets does not bring hidden ones back, so both
    // fills fail, each with its own message.
    add(1, "隐藏", "1", 1, 0, "_");
    QComboBox combo;
    EXPECT_FALSE(FillAccountSetCombo(query, &combo, true));
    // rfind with start 0 can match only at the very beginning, so this compares the opening of the
    // message and leaves the rest free.
    EXPECT_EQ(rec.lastText().rfind("系统中没有账套，你可以：\r\r１、", 0), 0u);
    EXPECT_FALSE(FillAccountSetCombo(query, &combo, false));
    EXPECT_EQ(rec.lastText().rfind("系统中没有账套  或 \n\n账套被暂停", 0), 0u);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(Selectors, DatabaseFileOfASet) {
    // One file lies inside the data folder and one beside it, so a refusal of cw9.mdb comes from
    // its place and not from a missing file.
    tmp.write("sysdata/cw7.mdb", "x");
    tmp.write("cw9.mdb", "x");
    EXPECT_TRUE(AccountSetDbExists("cw7.mdb", true));
    EXPECT_TRUE(AccountSetDbExists(tmp.file("sysdata/cw7.mdb"), true));
    EXPECT_TRUE(rec.shown.empty());
    // A full path outside the data folder is no set's database, even where a file lies.
    EXPECT_FALSE(AccountSetDbExists(tmp.file("cw9.mdb"), false));
    EXPECT_FALSE(AccountSetDbExists("cw8.mdb", false));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_FALSE(AccountSetDbExists("cw8.mdb", true));
    EXPECT_EQ(rec.lastText(),
              "账套所对应的数据库不存在!\n\n文件夹：" + SysDataDir +
                  "  下的:cw8.mdb  丢失！\n\n很可能是你在移动软件位置时遗漏了该文件，\n"
                  "去源位置找到该文件并复制到本文件夹下即可。");
    EXPECT_FALSE(
        AccountSetDbExists("../cw9.mdb", false));  // a bare name never leaves the data folder
}
