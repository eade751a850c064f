// Batch edits of stored vouchers: signers of a number range, deleting a range, renumbering
// a month by date and freely. Each is all or nothing.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "vouchers/VoucherBatchEdits.h"
#include "vouchers/VoucherFreeRenumber.h"

namespace {

using Texts = std::vector<std::string>;

class BatchEdits : public EntryTest {
protected:
    // "number:day" of every line of 2024.5 in id order.
    Texts layout() {
        return rows("select pzh, day from pzGL where year = 2024 and month = 5 order by id", {},
                    {"pzh", "day"});
    }
    Texts makers(int first, int last) {
        return rows(
            "select distinct pzh, zdRen, zgRen, shRen from pzGL where year = 2024 and month = 5 "
            "and pzh between ? and ? order by pzh",
            {first, last}, {"pzh", "zdRen", "zgRen", "shRen"});
    }
    void setDay(int pzh, int day) {
        d_.exec("update pzGL set day = ? where year = 2024 and month = 5 and pzh = ?", {day, pzh});
    }
};

class FreeRenumbering : public EntryTest {
protected:
    PlainStringGrid rgrid{kRenumberGridCols, 2, 1, 1};
    LoadedMonth read;  // the month's lines as the list was filled
    void fill(int month = 5) {
        std::vector<VoucherHeadRow> heads;
        ASSERT_TRUE(ReadRenumberMonth("cw001.mdb", 2024, month, heads, read));
        FillRenumberGrid(rgrid, heads);
    }
    bool write() { return WriteRenumbering("cw001.mdb", 2024, 5, rgrid, read); }
    Texts col(int c) const {
        Texts out;
        for (int r = 1; r < rgrid.rowCount(); ++r) out.push_back(rgrid.cell(c, r));
        return out;
    }
    // New numbers typed on the rows, in row order ("" for none).
    void type(const Texts& numbers) {
        for (size_t i = 0; i < numbers.size(); ++i)
            rgrid.setCell(rncol::NewNumber, int(i) + 1, numbers[i]);
    }
    bool check(int month = 5) { return CheckRenumbering(rgrid, 2024, 5, 2024, month); }
    // "number:amount" of every line in id order: which voucher went where.
    Texts layout() {
        return rows(
            "select pzh, jfJE + dfJE as a from pzGL where year = 2024 and month = 5 order by id",
            {}, {"pzh", "a"});
    }
};

}  // namespace

TEST_F(BatchEdits, SignersOfARangeChangeAtOnceAndNothingElse) {
    vouchers(12);
    d_.exec("update pzGL set zdRen = '王五', zgRen = '旧', shRen = '旧'");
    Signers s = SignersOf(theSet());
    s.zgRen = "O'Neil";  // a quote is stored as typed
    ASSERT_TRUE(UpdateSignersOfRange("cw001.mdb", 2024, 5, 1, 10, s));
    EXPECT_EQ(makers(1, 1), (Texts{"1|张三|O'Neil|审核丙"}));
    EXPECT_EQ(makers(10, 10), (Texts{"10|张三|O'Neil|审核丙"}));
    EXPECT_EQ(makers(11, 12), (Texts{"11|王五|旧|旧", "12|王五|旧|旧"}));
    // A range matching nothing changes nothing and still succeeds.
    ASSERT_TRUE(UpdateSignersOfRange("cw001.mdb", 2024, 0, 0, 0, SignersOf(theSet())));
    EXPECT_TRUE(rec.shown.empty());

    rawSql(
        "CREATE TRIGGER refuse BEFORE UPDATE ON pzGL WHEN OLD.pzh = 12 "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(UpdateSignersOfRange("cw001.mdb", 2024, 5, 11, 12, SignersOf(theSet())));
    EXPECT_EQ(rec.lastText().rfind("批量修改失败！\n\n●错误信息：", 0), 0u);
    EXPECT_TRUE(rec.anyContains("locked"));
    EXPECT_EQ(makers(11, 12), (Texts{"11|王五|旧|旧", "12|王五|旧|旧"}));
}

TEST_F(BatchEdits, ARangeDeletionLeavesAGapAndRangeZeroDeletesNothing) {
    vouchers(7);
    ASSERT_TRUE(DeleteVoucherRange("cw001.mdb", 2024, 5, 0, 0));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3", "4", "5", "6", "7"}));
    ASSERT_TRUE(DeleteVoucherRange("cw001.mdb", 2024, 5, 3, 5));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "6", "7"}));
    rawSql(
        "CREATE TRIGGER refuse BEFORE DELETE ON pzGL WHEN OLD.pzh = 7 "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(DeleteVoucherRange("cw001.mdb", 2024, 5, 6, 7));
    EXPECT_EQ(rec.lastText().rfind("删除失败！", 0), 0u);
    EXPECT_EQ(numbers(), (Texts{"1", "2", "6", "7"}));
}

TEST_F(BatchEdits, RenumberingByDateOrdersByDayThenOldNumber) {
    vouchers(3);
    setDay(1, 5);
    setDay(2, 3);
    setDay(3, 3);
    ASSERT_TRUE(RenumberMonthByDate("cw001.mdb", 2024, 5));
    EXPECT_EQ(layout(), (Texts{"3|5", "3|5", "1|3", "1|3", "2|3", "2|3"}));
    // A month without vouchers succeeds too.
    EXPECT_TRUE(RenumberMonthByDate("cw001.mdb", 2024, 8));
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(BatchEdits, AMonthOfMoreVouchersThanNumbersIsNotRenumberedAtAll) {
    // 32768 vouchers, numbered 0 (left by an interrupted renumbering) to 32767, the later
    // ones dated earlier: numbered 1 to n by date, the last would need 32768.
    d_.exec(
        "with recursive n(x) as (select 0 union all select x + 1 from n where x < 32767) "
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE) "
        "select 2024, 5, 28 - x / 2000, x, 1, '摘要', '1001', 1 from n");
    auto sum = [&] {
        return d_.scalar("select sum(pzh * day) from pzGL where year = 2024 and month = 5")
            .asInteger();
    };
    const int64_t before = sum();
    EXPECT_FALSE(RenumberMonthByDate("cw001.mdb", 2024, 5));
    EXPECT_EQ(rec.lastText(),
              "凭证号必须在 1～32767 之间！\n\n2024年5月有 32768 份凭证，重排后的凭证号将超过 "
              "32767，凭证号没有重排！");
    EXPECT_EQ(sum(), before);
    EXPECT_EQ(d_.scalar("select count(distinct pzh) from pzGL").asInteger(), 32768);
    // One fewer fits: 32767 vouchers are numbered 1 to 32767.
    d_.exec("delete from pzGL where pzh = 0");
    rec.shown.clear();
    ASSERT_TRUE(RenumberMonthByDate("cw001.mdb", 2024, 5));
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    EXPECT_EQ(d_.scalar("select min(pzh) from pzGL").asInteger(), 1);
    EXPECT_EQ(d_.scalar("select max(pzh) from pzGL").asInteger(), 32767);
    // The latest-dated voucher (old 1, day 28) is numbered last, the earliest first.
    EXPECT_EQ(d_.scalar("select day from pzGL where pzh = 32767").asInteger(), 28);
    EXPECT_EQ(d_.scalar("select day from pzGL where pzh = 1").asInteger(), 12);
}

TEST_F(BatchEdits, RenumberingAMonthThatCannotBeReadTellsItOnce) {
    vouchers(2);
    d_.exec("alter table pzGL rename to pzGL_away");
    EXPECT_FALSE(RenumberMonthByDate("cw001.mdb", 2024, 5));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_NE(rec.lastText().find("pzGL"), std::string::npos) << rec.lastText();
    EXPECT_NE(rec.lastText().find("●财务数据所在位置："), std::string::npos) << rec.lastText();
}

TEST_F(FreeRenumbering, TheGridMarksEachGapWithOneRow) {
    for (int n : {1, 2, 5}) voucher(n, {{"1001", 1, 0, "摘要" + std::to_string(n)}});
    voucher(3, {{"1001", 1, 0}}, 6);
    voucher(4, {{"1001", 1, 0}}, 6);
    fill();
    EXPECT_EQ(col(rncol::LineNo), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(col(rncol::OldNumber), (Texts{"1", "2", "断号", "5"}));
    EXPECT_EQ(col(rncol::Month), (Texts{"5", "5", "", "5"}));
    EXPECT_EQ(col(rncol::Summary), (Texts{"摘要1", "摘要2", "", "摘要5"}));
    EXPECT_EQ(col(rncol::Maker), (Texts{"张三", "张三", "", "张三"}));
    fill(6);  // a month starting above 1 starts with a gap
    EXPECT_EQ(col(rncol::OldNumber), (Texts{"断号", "3", "4"}));
    fill(7);
    EXPECT_EQ(col(rncol::OldNumber), (Texts{""}));
}

TEST_F(FreeRenumbering, TheChecksRefuseEveryWayTwoVouchersWouldShareANumber) {
    vouchers(3);
    voucher(5, {{"1001", 1, 0}});
    struct Case {
        const char* name;
        Texts typed;  // rows: 1, 2, 3, gap, 5
        int month;
        std::string message;  // empty: passes
    } const cases[] = {
        {"swap", {"2", "1"}, 5, ""},
        {"new on an old number that stays", {"3"}, 5, " 第 1 行与第 3 行，新、旧重号！\r\r都是：3"},
        {"too large", {"10000"}, 5, "新凭证号：10000 太大\r\r请见第 1 行"},
        {"the largest", {"9999"}, 5, ""},
        {"same as old", {"", "2"}, 5, "新旧号一样，等于没改！请见第 2 行"},
        {"same as old with a leading zero", {"", "", "03"}, 5, "新旧号一样，等于没改！请见第 3 行"},
        {"two equal new numbers", {"7", "07"}, 5, "两个新号重复：7\r\r请见第 1 行与第 2 行"},
        {"nothing typed", {}, 5, "没有更改！"},
        {"only zeros and words", {"0", "x"}, 5, "没有更改！"},
        {"a number on the gap row is ignored", {"", "", "", "4"}, 5, "没有更改！"},
        {"a negative number counts by its value", {"-6"}, 5, ""},
        {"two months before the bookkeeping month",
         {"2", "1"},
         3,
         "最早只能修改到记账年月的前一个月，或记账年月以后的月份！"},
        {"the month before it", {"2", "1"}, 4, ""},
    };
    for (const Case& c : cases) {
        fill();
        type(c.typed);
        rec.shown.clear();
        EXPECT_EQ(check(c.month), c.message.empty()) << c.name;
        EXPECT_EQ(rec.lastText(), c.message) << c.name;
    }
    // Normalised as the checks went: the negative number is positive, the gap row empty.
    fill();
    type({"-6", "", "", "4"});
    ASSERT_TRUE(check());
    EXPECT_EQ(col(rncol::NewNumber), (Texts{"6", "", "", "", ""}));
    EXPECT_EQ(col(rncol::Result), (Texts{"6", "2", "3", "", "5"}));
    // A month of a single voucher numbered 1 cannot be renumbered.
    d_.exec("delete from pzGL where pzh > 1");
    fill();
    type({"2"});
    EXPECT_FALSE(check());
    EXPECT_EQ(rec.lastText(), "非法！");
}

TEST_F(FreeRenumbering, ASwapExchangesTheVouchersAndKeepsEveryLineId) {
    vouchers(3);
    const Texts ids = rows("select id from pzGL order by id", {}, {"id"});
    fill();
    type({"2", "3", "1"});
    ASSERT_TRUE(check());
    ASSERT_TRUE(write());
    EXPECT_EQ(layout(), (Texts{"2|100", "2|100", "3|200", "3|200", "1|300", "1|300"}));
    EXPECT_EQ(rows("select id from pzGL order by id", {}, {"id"}), ids);
}

TEST_F(FreeRenumbering, AFailureInTheSecondPassLeavesEveryNumber) {
    vouchers(3);
    d_.exec("insert into pzGL (year, month, pzh, kjdm, jfJE) values (2024, 5, -2, '1001', 9)");
    const Texts before = layout();
    fill();
    type({"", "", "", "", "", "4"});  // voucher 3 becomes 4
    ASSERT_EQ(col(rncol::OldNumber), (Texts{"断号", "-2", "断号", "1", "2", "3"}));
    ASSERT_TRUE(check());
    rawSql(
        "CREATE TRIGGER refuse BEFORE UPDATE ON pzGL WHEN OLD.pzh < 0 AND NEW.pzh > 0 "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(write());
    EXPECT_TRUE(rec.anyContains("locked"));
    EXPECT_EQ(layout(), before);
    rawSql("DROP TRIGGER refuse");
    // Written, a line that carried a negative number of its own keeps it.
    ASSERT_TRUE(write());
    EXPECT_EQ(layout(), (Texts{"1|100", "1|100", "2|200", "2|200", "4|300", "4|300", "-2|9"}));
}

// The list filled, new numbers typed and checked, and then another user changes the month
// before 确定: the numbers typed named the vouchers the list showed, so nothing is written and
// the list keeps them. (Written by the numbers typed, voucher 1 became 3 beside another 3, or
// the voucher that took a closed gap's number was moved in another's place.)
TEST_F(FreeRenumbering, AMonthAnotherUserChangedMeanwhileIsNotRenumbered) {
    const std::string changed =
        "2024年5月的凭证已被其他用户改动（增加、删除或改号），凭证号没有修改！\n\n"
        "你填的新号仍在表中；请记下后重新选择月份，刷新列表后再改。";
    struct Case {
        const char* race;
        std::string sql;  // what the other user wrote
    };
    for (const Case& c :
         {Case{"a gap closed", "update pzGL set pzh = pzh - 1 where month = 5 and pzh > 2"},
          Case{"a voucher saved",
               "insert into pzGL (year, month, pzh, kjdm, jfJE) values "
               "(2024, 5, 5, '1001', 9)"},
          Case{"a voucher deleted", "delete from pzGL where month = 5 and pzh = 4"},
          Case{"a line added",
               "insert into pzGL (year, month, pzh, kjdm, jfJE) values "
               "(2024, 5, 1, '1002', 9)"}}) {
        SCOPED_TRACE(c.race);
        d_.exec("delete from pzGL");
        for (int k : {1, 3, 4}) voucher(k, {{"1001", 100.0 * k, 0}, {"6001", 0, 100.0 * k}});
        fill();
        type({"3", "", "1", "2"});  // 1 and 3 change places, 4 becomes 2
        ASSERT_TRUE(check());
        d_.exec(c.sql);
        const Texts before = layout();
        rec.shown.clear();
        EXPECT_FALSE(write());
        EXPECT_EQ(rec.lastText(), changed);
        EXPECT_EQ(layout(), before);
        EXPECT_EQ(col(rncol::NewNumber), (Texts{"3", "", "1", "2"}));
    }
    // Filled again, the same numbers are written.
    d_.exec("delete from pzGL");
    for (int k : {1, 3, 4}) voucher(k, {{"1001", 100.0 * k, 0}, {"6001", 0, 100.0 * k}});
    fill();
    type({"3", "", "1", "2"});
    ASSERT_TRUE(check());
    ASSERT_TRUE(write());
    EXPECT_EQ(layout(), (Texts{"3|100", "3|100", "1|300", "1|300", "2|400", "2|400"}));
}
