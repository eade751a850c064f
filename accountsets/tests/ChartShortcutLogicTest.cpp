// What the chart window's shortcut windows do to an account set: subjects brought in from
// another set, subjects dedicated to one account, and attributes set for many leaves.
#include <gtest/gtest.h>

#include "RegistryFixture.h"
#include "accountsets/AccountSetRegistry.h"
#include "accountsets/AuxDedication.h"
#include "accountsets/AuxFromOtherSet.h"
#include "accountsets/BatchAttributes.h"

namespace {

// Each test gets two new account sets, source and target, each with a database of its own. The
// helpers write rows by plain SQL, and the tests then call the import, the dedication and the
// batch functions and read the tables back. The base set-up runs before addSet, which needs the
// registry it prepares.
class ShortcutLogic : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        source = addSet({.mc = "源账套"});
        target = addSet({.mc = "目标账套"});
    }
    int64_t subject(int64_t set, int bh, const std::string& mc, const std::string& flMc = "") {
        // An empty flMc is stored as null, while a single blank is stored as it is. The dedication
        // test tells null, empty and blank apart.
        setDb(set).exec("insert into fzkmGL (bh, mc, flMc) values (?, ?, ?)",
                        {bh, mc, flMc.empty() ? db::Value() : db::Value(flMc)});
        // SQLite keeps the last inserted id per connection, so this relies on setDb reaching the
        // connection that did the insert.
        return setDb(set).lastInsertId();
    }
    // The account is stored as a leaf whatever its level, so a test that needs a parent has to
    // write its own rows.
    void account(int64_t set, const std::string& dm, int jc, int sx = 0) {
        setDb(set).exec("insert into kjkmGL (dm, mc, jc, mj, sx) values (?, ?, ?, 1, ?)",
                        {dm, "科目" + dm, jc, sx});
    }
    // Kind and name are run together in id order, as in 5张三,7李四. The order is set in the inner
    // select because this group_concat takes none itself. With no rows it yields null, which the
    // callers see as an empty string.
    std::string names(int64_t set, const std::string& where = "1 = 1") {
        return setDb(set)
            .scalar("select group_concat(bh || mc, ',') from (select bh, mc from fzkmGL where " +
                    where + " order by id)")
            .asString();
    }
    std::string dbName(int64_t set) { return AccountSetDbName(set); }
    // Gives the number of subjects brought over, or -1 on failure. Year and month are passed for
    // the balance option and stay 0 without it.
    int run(bool onlyWithBalance = false, int year = 0, int month = 0) {
        return ImportAuxSubjectsFromSet(dbName(source), dbName(target),
                                        {onlyWithBalance, year, month});
    }
    static void addFailTrigger(const std::string& path, const std::string& sql) {
        // The handle the program holds on this file is closed first, then the trigger is made over
        // a separate raw connection. It is stored in the database file, so it works for each
        // connection opened later. A failed ASSERT leaves this helper but does not stop the test
        // that called it.
        db::Database::close(path);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }

    int64_t source = 0, target = 0;
};

}  // namespace

TEST_F(ShortcutLogic, SubjectsComeOverUnlessTheTargetHasTheirKindAndExactName) {
    subject(source, 7, "张三");
    subject(source, 7, "李四");
    // Neither row stops 7张三 from coming over: the first has another kind, the second a blank at
    // the end of its name.
    subject(target, 5, "张三");
    subject(target, 7, "张三 ");
    // rows starts at -1, so a callback that is not made at all can be told from one that reports
    // 0. The first callback gets the number of subjects to come, the second is called for each of
    // them.
    int rows = -1, steps = 0;
    EXPECT_EQ(ImportAuxSubjectsFromSet(
                  dbName(source), dbName(target), {}, [&](int n) { rows = n; }, [&] { ++steps; }),
              2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(names(target), "5张三,7张三 ,7张三,7李四");
    EXPECT_EQ(AuxImportDoneMessage(2), "导入完毕！ 共导入 [ 2 ] 个辅助科目");
    // A second run finds them present.
    EXPECT_EQ(run(), 0);
    // A blank in front of the name still means the same database.
    EXPECT_TRUE(SameAccountSetDb(dbName(target), " " + dbName(target)));
    EXPECT_FALSE(SameAccountSetDb(dbName(source), dbName(target)));
}

TEST_F(ShortcutLogic, TheBalanceOptionTakesOnlySubjectsWithAnAmountOrAQuantityAtTheMonthsEnd) {
    account(source, "1405", 1, 4);
    const int64_t zero = subject(source, 3, "零余额货");
    const int64_t quantity = subject(source, 3, "只有数量");
    const int64_t amount = subject(source, 3, "有金额");
    // This subject has no balance or voucher row at all, which must count the same as a balance of
    // zero.
    subject(source, 3, "没有行");
    const db::Database s = setDb(source);
    // The three opening rows hold nothing, a quantity of 5 without an amount, and an amount of 80
    // without a quantity. Either of the last two is enough for the balance option.
    s.exec(
        "insert into yeGL (year, month, kjdm, fzdm1, ncJE, ncSL) values (2024, 1, '1405', ?, 0, "
        "0), (2024, 1, '1405', ?, 0, 5), (2024, 1, '1405', ?, 80, 0)",
        {zero, quantity, amount});
    // Moved out again before March: a balance in February, none at the end of March.
    s.exec(
        "insert into pzGL (year, month, pzh, kjdm, fzdm1, jfJE, dfJE) values (2024, 2, 1, "
        "'1405', ?, 30, 0), (2024, 3, 1, '1405', ?, 0, 30)",
        {zero, zero});
    // Up to the end of March 零余额货 stands at 0 + 30 - 30 = 0 and is left out, so two subjects come
    // over.
    EXPECT_EQ(run(true, 2024, 3), 2);
    EXPECT_EQ(names(target), "3只有数量,3有金额");
    // Up to the end of February it stands at 30 and qualifies. The other two qualify again but are
    // already in the target, so the count is 1.
    EXPECT_EQ(run(true, 2024, 2), 1);
    EXPECT_EQ(names(target), "3只有数量,3有金额,3零余额货");
}

TEST_F(ShortcutLogic, CopiedSubjectsNameTheTargetsSubjectsAndAccounts) {
    account(source, "1801", 1, 9);
    // The target gets 1801 and 1122001 below but not 6602, so a copied subject that names 6602
    // would point at nothing there.
    account(source, "6602", 1, 0);
    account(source, "1122001", 2, 7);
    account(target, "1801", 1, 9);
    account(target, "1122001", 2, 7);
    const int64_t sourceOther = subject(source, 7, "其他");
    subject(source, 7, "没导入的");
    // 项目甲 takes an id before 其他 does, so 其他 has different ids in the two sets. With equal ids, a
    // source id copied over unchanged would pass unnoticed.
    subject(target, 5, "项目甲");
    const int64_t targetOther = subject(target, 7, "其他");
    ASSERT_NE(sourceOther, targetOther);
    const int64_t missing = subject(source, 6, "只在源账套");
    setDb(source).exec("delete from fzkmGL where id = ?", {missing});
    // An amortisation item: value account 1801 (f_no), debit 6602 with the source's 其他,
    // credit 1801 with a subject the target never gets; a card whose asset number is kept;
    // a dedicated subject whose account the target has, one whose account it lacks.
    setDb(source).exec(
        "insert into fzkmGL (bh, mc, f_no, f_kjdm, f_fzdm1, f_tmp, f_fzdm0, f_lb) values (9, "
        "'房租', '1801', '6602', ?, '1801', ?, '摊销类')",
        {sourceOther, missing});
    setDb(source).exec(
        "insert into fzkmGL (bh, mc, f_no, f_kjdm, f_fzdm1) values (13, '汽车', 'A-001', '6602', "
        "?)",
        {sourceOther});
    subject(source, 7, "专用的", "1122001");
    subject(source, 7, "专用到别处", "1122009");
    // Only what is not there yet: 没导入的 goes too, 其他 is skipped.
    EXPECT_EQ(run(), 5);
    const db::Database t = setDb(target);
    // f_no and f_tmp keep 1801, an account the target has; f_kjdm loses 6602, which it lacks.
    // f_fzdm1 changes from the id of 其他 in the source to its id in the target, and f_fzdm0 becomes
    // 0 for want of a subject. The coalesce accepts null as well as empty for the cleared account.
    EXPECT_EQ(t.scalar("select f_no || '|' || coalesce(f_kjdm, '') || '|' || f_fzdm1 || '|' || "
                       "f_tmp || '|' || f_fzdm0 || '|' || f_lb from fzkmGL where mc = '房租'")
                  .asString(),
              "1801||" + std::to_string(targetOther) + "|1801|0|摊销类");
    // A-001 is no account of the target and is kept all the same, because on a card f_no holds the
    // asset number. A check of f_no against the chart for each kind would wipe it.
    EXPECT_EQ(t.scalar("select f_no || '|' || coalesce(f_kjdm, '') || '|' || f_fzdm1 from fzkmGL "
                       "where mc = '汽车'")
                  .asString(),
              "A-001||" + std::to_string(targetOther));
    // flMc holds the account a subject is dedicated to. 1122001 exists in the target and stays;
    // 1122009 does not, so that subject arrives free for use.
    EXPECT_EQ(t.scalar("select flMc from fzkmGL where mc = '专用的'").asString(), "1122001");
    EXPECT_EQ(t.scalar("select flMc from fzkmGL where mc = '专用到别处'").asString(), "");
}

TEST_F(ShortcutLogic, AFailedImportWritesNothing) {
    subject(source, 7, "张三");
    subject(source, 7, "李四");
    // The trigger refuses the second subject, after 张三 has been accepted. The target must still
    // end up empty, so the inserts have to share one transaction.
    addFailTrigger(setDb(target).path(),
                   "CREATE TRIGGER refuse BEFORE INSERT ON fzkmGL WHEN NEW.mc = '李四' BEGIN "
                   "SELECT RAISE(ABORT, 'injected failure'); END;");
    // -1 stands for failure, while 0 means there was nothing to bring over.
    EXPECT_EQ(run(), -1);
    EXPECT_NE(rec_.lastText().find("injected failure"), std::string::npos);
    EXPECT_EQ(names(target), "");
}

TEST_F(ShortcutLogic, DedicationListsTheKindOfTheAttributeAndSavesOnlyChanges) {
    // The four units cover the states of flMc: null, a blank, this account, and another account.
    const int64_t zhang = subject(target, 7, "张三");
    const int64_t li = subject(target, 7, "李四", " ");
    const int64_t wang = subject(target, 7, "王五", "1122001");
    subject(target, 7, "赵六", "1122002");
    subject(target, 5, "项目甲");
    subject(target, 1, "工行");
    subject(target, 2, "农行");
    subject(target, 14, "车床");
    auto listed = [&](const std::string& code, int attr) {
        std::vector<DedicationCandidate> list;
        EXPECT_TRUE(ReadDedicationCandidates(dbName(target), code, attr, list));
        std::string out;
        for (const auto& c : list) out += c.mc + (c.dedicated ? "√" : "") + ",";
        return out;
    };
    // 赵六 is missing because it is dedicated to 1122002. 李四 is listed as free, since a blank flMc
    // counts as no dedication. The order follows the pinyin of the names: li, wang, zhang.
    EXPECT_EQ(listed("1122001", 7), "李四,王五√,张三,");
    // One attribute can cover two kinds: 2 lists 工行 of kind 1 and 农行 of kind 2, and 13 lists 车床 of
    // kind 14. Attribute 0 lists nothing, yet the read still succeeds.
    EXPECT_EQ(listed("1002", 2), "工行,农行,");
    EXPECT_EQ(listed("1601", 13), "车床,");
    EXPECT_EQ(listed("1001", 0), "");
    // The attribute is the number at the very end of the list entry, so the digits of the code in
    // front do not disturb it. An entry that ends without a number gives 0.
    EXPECT_EQ(
        DedicationEntryAttribute("1122001             应收账款" + std::string(100, ' ') + "7"), 7);
    EXPECT_EQ(DedicationEntryAttribute("1002   银行存款  13"), 13);
    EXPECT_EQ(DedicationEntryAttribute("1002   银行存款  "), 0);

    // Each pair is a subject id and whether it is to be dedicated. Here 张三 alone changes: 李四 is
    // free and stays free, and 王五 already belongs to 1122001.
    EXPECT_EQ(SaveDedication(dbName(target), "1122001", {{zhang, true}, {li, false}, {wang, true}}),
              DedicationSave::Changed);
    // The picker now offers 张三 for 1122001 only.
    auto offered = [&](const std::string& code) {
        return setDb(target)
            .scalar("select group_concat(mc) from (select mc from fzkmGL_sx_1bh1kj order by mc)",
                    {7, code})
            .asString();
    };
    EXPECT_NE(offered("1122001").find("张三"), std::string::npos);
    EXPECT_EQ(offered("1122003").find("张三"), std::string::npos);
    EXPECT_EQ(SaveDedication(dbName(target), "1122001", {{zhang, true}, {li, false}, {wang, true}}),
              DedicationSave::Unchanged);
    // 李四 is not in this list and must be left alone, as a subject not named is not a subject to be
    // released.
    EXPECT_EQ(SaveDedication(dbName(target), "1122001", {{zhang, false}, {wang, true}}),
              DedicationSave::Changed);
    const db::Database t = setDb(target);
    // Releasing 张三 writes an empty string, not null. The blank of 李四 is still there, which shows
    // that its row was not written by any of the saves.
    EXPECT_EQ(t.scalar("select flMc from fzkmGL where id = ?", {zhang}).asString(), "");
    EXPECT_FALSE(t.scalar("select flMc from fzkmGL where id = ?", {zhang}).isNull());
    EXPECT_EQ(t.scalar("select flMc from fzkmGL where id = ?", {li}).asString(), " ");
    EXPECT_EQ(t.scalar("select flMc from fzkmGL where id = ?", {wang}).asString(), "1122001");
    const int64_t plain = subject(target, 7, "空的");
    // Null already means not dedicated, so nothing is written and the null stays. Had it been
    // turned into an empty string, the result would have been Changed.
    EXPECT_EQ(SaveDedication(dbName(target), "1122001", {{plain, false}}),
              DedicationSave::Unchanged);
    EXPECT_TRUE(t.scalar("select flMc from fzkmGL where id = ?", {plain}).isNull());

    // One transaction: the second write fails, the first is undone.
    addFailTrigger(t.path(),
                   "CREATE TRIGGER refuse BEFORE UPDATE ON fzkmGL WHEN NEW.mc = '王五' BEGIN "
                   "SELECT RAISE(ABORT, 'injected failure'); END;");
    EXPECT_EQ(SaveDedication(dbName(target), "1122001", {{zhang, true}, {wang, false}}),
              DedicationSave::Failed);
    EXPECT_NE(rec_.lastText().find("injected failure"), std::string::npos);
    EXPECT_EQ(t.scalar("select flMc from fzkmGL where id = ?", {zhang}).asString(), "");
}

TEST_F(ShortcutLogic, BatchAttributesChangeOnlyUnusedLeaves) {
    const db::Database t = setDb(target);
    t.exec(
        "insert into kjkmGL (dm, mc, jc, mj, fx, sx) values ('1001', '库存现金', 1, 1, 0, 2), "
        "('1122', '应收账款', 1, 0, 0, 0), ('1122001', '甲公司', 2, 1, 0, 7), ('1122002', "
        "'乙公司', 2, 1, 0, 0), ('2202', '应付账款', 1, 1, 1, 0)");
    // A single line on 1122001 marks both that account and its parent 1122 as used.
    t.exec("insert into pzGL (year, month, pzh, kjdm, jfJE) values (2024, 1, 1, '1122001', 10)");
    std::vector<BatchAttributeRow> rows;
    ASSERT_TRUE(ReadBatchAttributeRows(dbName(target), rows));
    std::vector<std::string> seen;
    // Each row is turned into one text so that the whole list can be compared at once. The name
    // carries four blanks for each level below the first.
    for (const auto& r : rows)
        seen.push_back(r.dm + "|" + r.name + "|" + std::to_string(r.fx) + (r.leaf ? "|leaf" : "|") +
                       "|" + std::to_string(r.sx) + (r.used ? "|used" : "|"));
    EXPECT_EQ(seen, (std::vector<std::string>{"1001|库存现金|0|leaf|2|", "1122|应收账款|0||0|used",
                                              "1122001|    甲公司|0|leaf|7|used",
                                              "1122002|    乙公司|0|leaf|0|",
                                              "2202|应付账款|1|leaf|0|"}));

    // Attribute to column and back must give the attribute again. The columns do not follow the
    // attribute numbers, as 5 sits in column 10 and 9 in column 15, and an attribute without a
    // column, such as 8, gives -1.
    for (int sx : {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 9})
        EXPECT_EQ(AttributeOfBatchColumn(BatchColumnOfAttribute(sx)), sx) << sx;
    EXPECT_EQ(BatchColumnOfAttribute(5), 10);
    EXPECT_EQ(BatchColumnOfAttribute(9), 15);
    EXPECT_EQ(BatchColumnOfAttribute(8), -1);
    // Blanks round the typed text are dropped and letter case is ignored. An empty search matches
    // nothing, although an empty text is contained in every code.
    EXPECT_TRUE(BatchSearchMatches("1122001", " 1122 "));
    EXPECT_TRUE(BatchSearchMatches("A100b", "a100B"));
    EXPECT_FALSE(BatchSearchMatches("1001", ""));

    // A used leaf and a parent are left as they are even when asked.
    ASSERT_TRUE(SaveBatchAttributes(dbName(target),
                                    {{"1122002", 5}, {"2202", 13}, {"1122001", 6}, {"1122", 6}}));
    // Of the four requests two take effect, 1122002 to 5 and 2202 to 13. The save reports success
    // even so, since a row that may not be changed is passed over and not treated as an error.
    EXPECT_EQ(t.scalar("select group_concat(dm || ':' || sx) from (select dm, sx from kjkmGL "
                       "order by dm)")
                  .asString(),
              "1001:2,1122:0,1122001:7,1122002:5,2202:13");

    addFailTrigger(t.path(),
                   "CREATE TRIGGER refuse BEFORE UPDATE ON kjkmGL WHEN NEW.dm = '2202' BEGIN "
                   "SELECT RAISE(ABORT, 'injected failure'); END;");
    // The change of 1001 is acceptable by itself, but it must not last once the one of 2202 is
    // refused: its attribute is still 2.
    EXPECT_FALSE(SaveBatchAttributes(dbName(target), {{"1001", 0}, {"2202", 0}}));
    EXPECT_EQ(t.scalar("select sx from kjkmGL where dm = '1001'").asInteger(), 2);
}
