// A used leaf's data moving to its first child and back, and the deletions of accounts
// and auxiliary subjects with their use tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartFixture.h"
#include "accountsets/AccountDataMove.h"
#include "accountsets/AuxSubjects.h"
#include "accountsets/ChartDeletion.h"
#include "core/MyStrUtils.h"

namespace {

// The union all keeps equal codes apart, so n is the number of balance and voucher rows together
// that stand under a code. A plain union would fold them into one and a lost row would not be
// noticed.
const char* const kCodesInUse =
    "select kjdm, count(*) as n from (select kjdm from yeGL union all select kjdm from pzGL) "
    "group by kjdm order by kjdm";
const char* const kChart = "select dm, mj from kjkmGL order by dm";

}  // namespace

// Four rows stand under 1002, two voucher lines and two opening balances, and one under 1001. A
// move has to carry all four and leave the one beside them alone.
class DataMoveTest : public ChartTest {
protected:
    // 1002 银行存款: a leaf with voucher lines and opening balances of two years; 1001 beside.
    void SetUp() override {
        ChartTest::SetUp();
        db::BatchScope batch(d_);
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, true, 0);
        line({.zy = "", .kjdm = "1002", .jfJE = 10});
        line({.pzh = 2, .zy = "", .kjdm = "1002", .dfJE = 4});
        line({.pzh = 2, .zy = "", .kjdm = "1001", .jfJE = 4});
        opening({.kjdm = "1002", .ncJE = 100, .JE = 100});
        // The 2025 opening agrees with the year before: 100 + 10 - 4 = 106.
        opening({.year = 2025, .kjdm = "1002", .ncJE = 106, .JE = 106});
        batch.commit();
    }
    Rows table(const std::string& sql, const std::vector<std::string>& columns) {
        return rows(sql, {}, columns);
    }
};

TEST_F(DataMoveTest, TheFirstChildTakesTheParentsDataAndGivesItBack) {
    auto chart = openChart();
    // 1002001 does not exist yet. With UseScope::Parent the question is asked of the account above
    // it, the used 1002.
    EXPECT_TRUE(AccountCodeUsed("1002001", UseScope::Parent));
    // JcKm2SNew is shared state that the one-argument call below reads the new child from, so it
    // has to be filled first. The blanks round the code are there to be trimmed.
    JcKm2SNew = {.dm = " 1002001 ", .mc = "工商银行", .lb = 0, .fx = 0, .sx = 0};
    EXPECT_EQ(MoveParentDataToChild(*chart), AddNextKjdmMoved);
    EXPECT_EQ(table(kCodesInUse, {"kjdm", "n"}), (Rows{"1001|1", "1002001|4"}));
    EXPECT_EQ(table(kChart, {"dm", "mj"}), (Rows{"1001|1", "1002|0", "1002001|1"}));
    // The child gets its initials worked out from the name and its level from the code. The remark
    // is stored as a single blank, not as an empty text.
    EXPECT_EQ(table("select py, jc, bz from kjkmGL where dm = '1002001'", {"py", "jc", "bz"}),
              (Rows{PinyinInitialsOf("工商银行", 1, 30) + "|2| "}));
    EXPECT_TRUE(chart->Locate("dm", {"1002001"})) << "the query holds the new child";
    EXPECT_TRUE(sink_.shown.empty());

    // Deleting that sole used child gives the rows back; 1002 is a leaf again.
    EXPECT_TRUE(IsSoleChildAccount(*chart, "1002001"));
    EXPECT_TRUE(DeleteAccountAndChildren(*chart, "1002001", "工商银行"));
    EXPECT_EQ(sink_.lastText(), "1002001 工商银行\n\n确实要删除该科目吗？");
    EXPECT_EQ(table(kCodesInUse, {"kjdm", "n"}), (Rows{"1001|1", "1002|4"}));
    EXPECT_EQ(table(kChart, {"dm", "mj"}), (Rows{"1001|1", "1002|1"}));
    EXPECT_FALSE(chart->Locate("dm", {"1002001"}));
}

TEST_F(DataMoveTest, ARefusedOrFailedMoveChangesNothing) {
    const std::string before = snapshot();
    auto chart = openChart();

    // The parent 1002 has attribute 0, so a child with 1 is refused before anything is written.
    JcKm2SNew = {.dm = "1002001", .mc = "工商银行", .sx = 1};
    EXPECT_EQ(MoveParentDataToChild(*chart), AddNextKjdmFailed);
    EXPECT_EQ(sink_.lastText(), "要增加的那个代码的核算属性一定要与其上级保持一致！");

    // This form takes the child as an argument and not from JcKm2SNew. Its parent would be 1009,
    // which the chart does not have.
    EXPECT_EQ(MoveParentDataToChild(*chart, {.dm = "1009001", .mc = "无上级"}), AddNextKjdmFailed);
    EXPECT_EQ(sink_.lastText(), "非法：该代码的上级不存在，不能增加！");
    EXPECT_EQ(snapshot(), before);

    // The child row and the balance rows are written before the voucher lines fail.
    failUpdatesOf("pzGL");
    // The query is opened anew once the failure has been set up, and this same query is asked at
    // the end whether it shows a child that was not stored.
    chart = openChart();
    EXPECT_EQ(MoveParentDataToChild(*chart, {.dm = "1002001", .mc = "工商银行"}),
              AddNextKjdmFailed);
    // rfind with position 0 tests whether the text begins with these words. What follows is the
    // reason given by the database and is not compared.
    EXPECT_EQ(sink_.lastText().rfind("更新失败！原因如下：\n\n", 0), 0u);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(chart->Locate("dm", {"1002001"}));
}

class DeletionTest : public ChartTest {
protected:
    // This is not in SetUp because the table test calls it for each of its cases. It empties the
    // three tables first, so a deletion in one case cannot affect the next.
    void seed() {
        db::BatchScope batch(d_);
        d_.exec("delete from kjkmGL; delete from yeGL; delete from pzGL");
        const char* const chart[][2] = {
            {"1001", "库存现金"}, {"1122", "应收账款"},   {"1221", "其他应收款"},
            {"1221001", "个人"},  {"1221001001", "张三"}, {"1221001002", "李四"},
            {"1403", "原材料"},   {"1403001", "钢材"},    {"6602", "管理费用"},
            {"6602001", "工资"},  {"6602002", "福利"},    {"6602003", "办公"},
        };
        // All accounts go in as parents, and the update after the loop marks the leaves.
        for (const auto& a : chart) account2(a[0], a[1], false, 0);
        d_.exec(
            "update kjkmGL set mj = 1 where dm in "
            "('1001', '1122', '1221001001', '1221001002', '1403001', '6602001', '6602002', "
            "'6602003')");
        // These rows decide the cases: 1122 is used by an opening balance, 1221001001 by a voucher
        // line, and 1403001, the sole child of 1403, by one of each.
        opening({.kjdm = "1122", .ncJE = 3, .JE = 3});
        line({.month = 2, .pzh = 7, .zy = "", .kjdm = "1221001001", .jfJE = 5});
        line({.month = 3, .pzh = 1, .zy = "", .kjdm = "1403001", .jfJE = 6});
        opening({.year = 2025, .kjdm = "1403001", .ncJE = 6, .JE = 6});
        batch.commit();
    }
};

TEST_F(DeletionTest, EachCaseOfAnAccountDeletion) {
    struct Case {
        const char* code;
        const char* name;
        MsgAnswer answer;
        bool deleted;
        const char* message;  // the last message
        Rows chart;           // empty: nothing changed
        Rows inUse;
    };
    // A used account is refused, and so is each one above it: the line on 1221001001 stops 1221001
    // and 1221 too. The exception is 1403001: as a used leaf and sole child it goes, its two rows
    // move to 1403, and 1403 becomes a leaf. After 1221001002 is gone, 1221001 still has a child
    // and keeps its 0.
    const Case cases[] = {
        {"1001", "库存现金", MsgAnswer::No, false, "1001 库存现金\n\n确实要删除该科目吗？", {}, {}},
        {"1221001002",
         "李四",
         MsgAnswer::Yes,
         true,
         "1221001002 李四\n\n确实要删除该科目吗？",
         {"1001|1", "1122|1", "1221|0", "1221001|0", "1221001001|1", "1403|0", "1403001|1",
          "6602|0", "6602001|1", "6602002|1", "6602003|1"},
         {"1122|1", "1221001001|1", "1403001|2"}},
        {"6602",
         "管理费用",
         MsgAnswer::Yes,
         true,
         "6602 管理费用\n\n删除上级科目，其下级也将被一并删除，确认吗？",
         {"1001|1", "1122|1", "1221|0", "1221001|0", "1221001001|1", "1221001002|1", "1403|0",
          "1403001|1"},
         {"1122|1", "1221001001|1", "1403001|2"}},
        {"1122",
         "应收账款",
         MsgAnswer::Yes,
         false,
         "非法：[1122 应收账款] 或其下级已经使用过，不能删除！\r\r如：\r2024年初余额",
         {},
         {}},
        {"1221001001",
         "张三",
         MsgAnswer::Yes,
         false,
         "非法：[1221001001 张三] 或其下级已经使用过，不能删除！\r\r如：2024年2月7号凭证",
         {},
         {}},
        {"1221001",
         "个人",
         MsgAnswer::Yes,
         false,
         "非法：[1221001 个人] 或其下级已经使用过，不能删除！\r\r如：2024年2月7号凭证",
         {},
         {}},
        {"1221",
         "其他应收款",
         MsgAnswer::Yes,
         false,
         "非法：[1221 其他应收款] 或其下级已经使用过，不能删除！\r\r如：2024年2月7号凭证",
         {},
         {}},
        {"1403001",
         "钢材",
         MsgAnswer::Yes,
         true,
         "1403001 钢材\n\n确实要删除该科目吗？",
         {"1001|1", "1122|1", "1221|0", "1221001|0", "1221001001|1", "1221001002|1", "1403|1",
          "6602|0", "6602001|1", "6602002|1", "6602003|1"},
         {"1122|1", "1221001001|1", "1403|2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The rows are written before the query is opened, so that it reads the chart of this
        // case.
        seed();
        auto chart = openChart();
        const std::string before = snapshot();
        sink_.shown.clear();
        // The refused cases also get Yes as their answer, so what stops them is the use test and
        // not the user.
        sink_.answers = {c.answer};
        EXPECT_EQ(DeleteAccountAndChildren(*chart, c.code, c.name), c.deleted);
        EXPECT_EQ(sink_.lastText(), c.message);
        // A case without an expected chart must leave the data exactly as it was, whether the user
        // declined or the account is in use.
        if (c.chart.empty()) {
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        EXPECT_EQ(rows(kChart, {}, {"dm", "mj"}), c.chart);
        EXPECT_EQ(rows(kCodesInUse, {}, {"kjdm", "n"}), c.inUse);
        EXPECT_EQ(chart->RecordCount(), int(c.chart.size())) << "the query is read again";
    }
}

TEST_F(DeletionTest, AFailedMoveBackDeletesNothing) {
    seed();
    // Deleting 1403001 first moves its rows up to 1403. With updates of pzGL failing, the whole
    // deletion has to be given up, including what was already done to the balances or the chart.
    failUpdatesOf("pzGL");
    auto chart = openChart();
    const std::string before = snapshot();
    EXPECT_FALSE(DeleteAccountAndChildren(*chart, "1403001", "钢材"));
    EXPECT_EQ(sink_.lastText().rfind("更新失败！原因如下：\n\n", 0), 0u);
    EXPECT_EQ(snapshot(), before) << "no row is left under a code that is gone";
}

TEST_F(DeletionTest, AUseTestThatFailsRefuses) {
    seed();
    auto chart = openChart();
    const std::string before = snapshot();
    // With the voucher table gone under this name the use test cannot run. 1001 is not used, so
    // the refusal can come from that failure alone, and the message ends without an example.
    d_.exec("alter table pzGL rename to pzGL_gone");
    EXPECT_FALSE(DeleteAccountAndChildren(*chart, "1001", "库存现金"));
    // The name is put back before the snapshot is compared with the one taken at the start.
    d_.exec("alter table pzGL_gone rename to pzGL");
    EXPECT_TRUE(sink_.anyContains("●错误信息："));
    EXPECT_EQ(sink_.lastText(), "非法：[1001 库存现金] 或其下级已经使用过，不能删除！\r\r如：");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DeletionTest, SubjectsInUseStay) {
    seed();
    const int64_t unit = subject(7, "东方公司"), holder = subject(1, "工行"),
                  idle = subject(5, "闲置");
    // The unit is booked only as the counterparty fzdm2, which must protect it just as fzdm1 does.
    line({.month = 4, .pzh = 3, .zy = "", .kjdm = "1001", .jfJE = 1, .fzdm2 = unit});
    opening({.kjdm = "1122", .fzdm1 = holder, .ncJE = 1});
    struct Case {
        int64_t id;
        const char* name;
        MsgAnswer answer;
        bool deleted;
        const char* message;
    };
    // The order of the last two cases matters: 闲置 has to survive the No for the Yes after it to
    // have something to delete.
    const Case cases[] = {
        {unit, "东方公司", MsgAnswer::Yes, false,
         "非法：[东方公司] 已经使用过，不能删除！\r\r如：2024年4月3号凭证"},
        {holder, "工行", MsgAnswer::Yes, false,
         "非法：[工行] 已经使用过，不能删除！\r\r如：\r2024年初余额"},
        {idle, "闲置", MsgAnswer::No, false, "闲置\n\n确实要删除该辅助科目吗？"},
        {idle, "闲置", MsgAnswer::Yes, true, "闲置\n\n确实要删除该辅助科目吗？"},
    };
    for (const Case& c : cases) {
        sink_.answers = {c.answer};
        EXPECT_EQ(DeleteAuxSubject("cw001.mdb", c.id, c.name), c.deleted) << c.name;
        EXPECT_EQ(sink_.lastText(), c.message);
    }
    EXPECT_EQ(rows("select mc from fzkmGL order by ID", {}, {"mc"}), (Rows{"东方公司", "工行"}));
}
