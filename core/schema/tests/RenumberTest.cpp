#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MyPeriods.h"
#include "core/MyPubStatus.h"
#include "core/MyRenumber.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"

namespace {

struct Line {
    int day, pzh;
};

// The temporary folder is the data folder: the data-access layer opens only files there.
class InDataFolderTest : public FreshDbTest {
protected:
    void SetUp() override {
        FreshDbTest::SetUp();
        savedSysDataDir_ = SysDataDir;
        SysDataDir = dir_.string() + "/";
    }
    void TearDown() override {
        SysDataDir = savedSysDataDir_;
        FreshDbTest::TearDown();
    }

private:
    std::string savedSysDataDir_;
};

class RenumberTest : public InDataFolderTest {
protected:
    void SetUp() override {
        InDataFolderTest::SetUp();
        d_ = make(schema::DbKind::Wrk);
        // Every line written gets logged, so tests see which rows were touched.
        d_.exec("create table wlog (lineId integer)");
        rawExec(d_,
                "create trigger pzh_written after update of pzh on pzGL begin "
                "insert into wlog (lineId) values (new.ID); end");
    }
    // Lines of 2024-03 in the order given, two per entry of `vouchers`, plus a line of April.
    void addMonth(const std::vector<Line>& vouchers) {
        for (const Line& v : vouchers)
            for (int k = 1; k <= 2; ++k)
                d_.exec(
                    "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm, jfJE) values (2024, "
                    "3, ?, ?, ?, "
                    "'1001', ?)",
                    {v.day, v.pzh, k, v.pzh * 10 + k});
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, kjdm) values (2024, 4, 1, 5, 1, "
            "'1001')");
    }
    // Voucher number of each line, in id order (April's line last).
    std::vector<int> numbers() {
        std::vector<int> out;
        auto rs = d_.query("select pzh from pzGL order by ID");
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(int(rs->FieldByName("pzh").AsInteger()));
        return out;
    }
    // The voucher number now carried by the line that had amount jfJE (old number * 10 + k).
    int numberOf(int amount) {
        return int(d_.scalar("select pzh from pzGL where jfJE = ?", {amount}).asInteger());
    }
    int64_t written() { return d_.scalar("select count(*) from wlog").asInteger(); }
    bool renumber(bool byDate) { return RenumberMonthVouchers(d_.path(), 2024, 3, byDate); }
    db::Database d_;
};

}  // namespace

TEST_F(RenumberTest, ByNumberClosesGapsAndWritesOnlyChangedLines) {
    addMonth({{1, 1}, {2, 3}, {3, 4}});
    EXPECT_TRUE(renumber(false));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 1, 2, 2, 3, 3, 5}));
    EXPECT_EQ(written(), 4);  // the lines of voucher 1 are not written
    // Already 1 to n: nothing to do.
    EXPECT_FALSE(renumber(false));
    EXPECT_EQ(written(), 4);
}

TEST_F(RenumberTest, ByNumberCases) {
    struct Case {
        std::vector<Line> vouchers;
        bool renumbered;
        std::vector<int> after;  // March's lines in insertion order, then April's
    };
    const Case cases[] = {
        {{{1, 1}, {1, 2}, {1, 3}}, false, {1, 1, 2, 2, 3, 3, 5}},
        {{{1, 0}, {1, 1}, {1, 2}}, true, {1, 1, 2, 2, 3, 3, 5}},
        {{{1, 2}, {1, 3}}, true, {1, 1, 2, 2, 5}},
        {{{1, 5}, {1, -1}}, true, {2, 2, 1, 1, 5}},
        {{}, false, {5}},
    };
    for (const Case& c : cases) {
        d_.exec("delete from pzGL");
        addMonth(c.vouchers);
        EXPECT_EQ(renumber(false), c.renumbered) << c.vouchers.size();
        EXPECT_EQ(numbers(), c.after) << c.vouchers.size();
    }
}

TEST_F(RenumberTest, ByDateOrdersByDayThenOldNumber) {
    addMonth({{20, 1}, {5, 2}, {5, 3}, {20, 4}});
    EXPECT_TRUE(renumber(true));
    EXPECT_EQ(numberOf(21), 1);  // old 2, day 5
    EXPECT_EQ(numberOf(22), 1);
    EXPECT_EQ(numberOf(31), 2);  // old 3, day 5: same day keeps its order
    EXPECT_EQ(numberOf(11), 3);  // old 1, day 20
    EXPECT_EQ(numberOf(12), 3);
    EXPECT_EQ(numberOf(41), 4);
    EXPECT_EQ(numbers().back(), 5);  // April untouched
    // A month without vouchers: true, nothing written.
    const int64_t before = written();
    EXPECT_TRUE(RenumberMonthVouchers(d_.path(), 2024, 6, true));
    EXPECT_EQ(written(), before);
}

TEST_F(RenumberTest, ByDateKeepsAVoucherWithSeveralDaysTogether) {
    addMonth({{10, 1}, {7, 2}});
    // Voucher 1's second line carries another day than its first.
    d_.exec("update pzGL set day = 3 where jfJE = 12");
    EXPECT_TRUE(renumber(true));
    EXPECT_EQ(numberOf(11), 1);
    EXPECT_EQ(numberOf(12), 1);
    EXPECT_EQ(numberOf(21), 2);
    EXPECT_EQ(numberOf(22), 2);
}

TEST_F(RenumberTest, AFailedWriteLeavesTheMonthAsItWas) {
    addMonth({{20, 1}, {5, 2}, {9, 3}});
    // The fourth line of the month cannot be written.
    rawExec(d_,
            "create trigger refuse before update of pzh on pzGL when new.ID = 4 "
            "begin select raise(abort, 'locked'); end");
    const std::vector<int> before = numbers();
    EXPECT_THROW(renumber(true), db::Error);
    EXPECT_EQ(numbers(), before);
    d_.exec("delete from pzGL where pzh = 1");
    EXPECT_THROW(renumber(false), db::Error);
    EXPECT_EQ(numbers(), (std::vector<int>{2, 2, 3, 3, 5}));
    rawExec(d_, "drop trigger refuse");
    EXPECT_TRUE(renumber(false));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 1, 2, 2, 5}));
}

// The caller tells the failure (with where the data lies), so the routine shows nothing
// and a failure is never told twice.
TEST_F(RenumberTest, MissingDatabaseRaisesForTheCallerToTell) {
    RecordingSink sink;
    ScopedMessageSink scoped(sink);
    const std::string missing = (dir_ / "cw404.mdb").string();
    EXPECT_THROW(RenumberMonthVouchers(missing, 2024, 3, false), db::Error);
    EXPECT_THROW(RenumberMonthVouchers(missing, 2024, 3, true), db::Error);
    EXPECT_TRUE(sink.shown.empty()) << sink.lastText();
}

class LongestCodeTest : public InDataFolderTest {};

TEST_F(LongestCodeTest, LongestAccountCodeOrTheDefault) {
    db::Database d = make(schema::DbKind::Wrk);
    EXPECT_EQ(MaxAccountCodeLength(d.path(), 13), 13);
    d.exec(
        "insert into kjkmGL (dm, mc) values ('1001', '库存现金'), ('1002001001', '工行'), ('1002', "
        "'银行存款')");
    EXPECT_EQ(MaxAccountCodeLength(d.path(), 13), 10);
    RecordingSink sink;
    ScopedMessageSink scoped(sink);
    EXPECT_EQ(MaxAccountCodeLength((dir_ / "cw404.mdb").string(), 13), std::nullopt);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.lastText().find("●财务数据所在位置："), std::string::npos) << sink.lastText();
}
