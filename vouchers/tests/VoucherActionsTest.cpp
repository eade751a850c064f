// Starting, cancelling and deleting vouchers and lines, and moving voucher numbers.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "vouchers/VoucherData.h"
#include "vouchers/VoucherSave.h"

namespace {

using Texts = std::vector<std::string>;

class Actions : public EntryTest {
protected:
    void show(int pzh) {
        header.SetText(HeaderField::Number, std::to_string(pzh));
        LoadHeaderVoucher(*ctx);
    }
    void rawExec(const std::string& sql) { RawExec(d_, sql); }
    // The month's lines as "pzh:debit" in number and line order.
    Texts layout() {
        return rows(
            "select pzh, jfJE from pzGL where year = 2024 and month = 5 and jfJE <> 0 "
            "order by pzh, XhinPzh, id",
            {}, {"pzh", "jfJE"});
    }
    // Starts a modification of the shown voucher whose only change is its number.
    void renumber(int from, int to, RenumberChoice choice) {
        show(from);
        ASSERT_TRUE(StartModifyingVoucher(*ctx));
        header.SetText(HeaderField::Number, std::to_string(to));
        chooser.answer = choice;
        SaveVoucher(*ctx, chooser);
    }
};

}  // namespace

TEST_F(Actions, ShiftingOpensOrClosesANumber) {
    vouchers(5);
    open();
    ASSERT_TRUE(ShiftVoucherNumbers(*ctx, 2024, 5, 3, ShiftDirection::Up));
    EXPECT_EQ(rec.lastText(), "凭证号移动成功！");
    EXPECT_EQ(numbers(), (Texts{"1", "2", "4", "5", "6"}));
    EXPECT_FALSE(VoucherHasLines(*ctx));  // number 3 is free
    ASSERT_TRUE(ShiftVoucherNumbers(*ctx, 2024, 5, 3, ShiftDirection::Down));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(head(HeaderField::Number), "3");
    EXPECT_EQ(cell(vcol::Debit, 1), "300");  // the voucher that now carries 3 is shown
    // A month without lines: nothing, no message.
    rec.shown.clear();
    EXPECT_FALSE(ShiftVoucherNumbers(*ctx, 2024, 9, 1, ShiftDirection::Up));
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(Actions, SwapInsertAndMergeKeepIdsAndOrder) {
    vouchers(8);
    voucher(2, {{"1001", 2.5, 0}}, 5);  // a third line of voucher 2
    open();
    const Texts ids2 = rows("select id from pzGL where pzh = 2 order by XhinPzh, id", {}, {"id"});

    renumber(2, 5, RenumberChoice::Swap);
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(rows("select id from pzGL where pzh = 5 order by XhinPzh, id", {}, {"id"}), ids2);
    EXPECT_EQ(stored(2), (Texts{"1001|500|0", "6001|0|500"}));
    EXPECT_EQ(head(HeaderField::Number), "5");
    EXPECT_EQ(cell(vcol::Debit, 1), "200");
    renumber(5, 2, RenumberChoice::Swap);  // back

    renumber(6, 2, RenumberChoice::InsertBefore);
    EXPECT_EQ(rec.lastText(), "凭证号移动成功！");
    EXPECT_EQ(layout(), (Texts{"1|100", "2|600", "3|200", "3|2.5", "4|300", "5|400", "6|500",
                               "8|700", "9|800"}));  // 7 is empty
    EXPECT_EQ(GapAfterInsert(6, 2), 7);
    EXPECT_EQ(GapAfterInsert(2, 6), 2);

    renumber(4, 2, RenumberChoice::Merge);
    // Both line sets, in line order with ties by id.
    EXPECT_EQ(stored(2), (Texts{"1001|300|0", "1001|600|0", "6001|0|300", "6001|0|600"}));
    EXPECT_TRUE(stored(4).empty());
    EXPECT_EQ(ctx->LineCount(), 4);
}

TEST_F(Actions, ASwapLeavesAnOldNumberZeroSetAlone) {
    vouchers(3);
    voucher(0, {{"1002", 9, 0}}, 5);  // left by an interrupted renumbering elsewhere
    open();
    renumber(1, 3, RenumberChoice::Swap);
    EXPECT_EQ(layout(), (Texts{"0|9", "1|300", "2|200", "3|100"}));
}

TEST_F(Actions, AFailedRenumberingMovesNoNumber) {
    vouchers(8);
    open();
    const Texts before = layout();
    // The insert fails at the voucher it moves, whose lines come after those it moved up: the
    // lines moved before are moved back too.
    rawExec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON pzGL WHEN OLD.pzh = 6 AND NEW.pzh = 2 "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    renumber(6, 2, RenumberChoice::InsertBefore);
    EXPECT_EQ(rec.lastText().substr(0, std::string("凭证号没有被移动！").size()),
              "凭证号没有被移动！");
    EXPECT_TRUE(rec.anyContains("locked"));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    EXPECT_EQ(layout(), before);
    rawExec("DROP TRIGGER refuse");
    // A swap that fails on one of its rows changes neither voucher.
    rawExec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON pzGL WHEN OLD.pzh = 5 "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    ctx->EntryMode = VoucherEntryMode::Browsing;
    renumber(2, 5, RenumberChoice::Swap);
    EXPECT_EQ(layout(), before);
    EXPECT_FALSE(rec.anyContains("凭证号移动成功！"));
    rawExec("DROP TRIGGER refuse");
    // A failed shift says so too.
    rawExec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON pzGL WHEN OLD.pzh = 8 "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    ctx->EntryMode = VoucherEntryMode::Browsing;
    EXPECT_FALSE(ShiftVoucherNumbers(*ctx, 2024, 5, 3, ShiftDirection::Up));
    EXPECT_EQ(layout(), before);
}

TEST_F(Actions, DeletingAVoucherLeavesAGapThatASecondDeleteCloses) {
    vouchers(3);
    open();
    show(2);
    rec.questions = {MsgAnswer::No};
    EXPECT_FALSE(DeleteShownVoucher(*ctx));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3"}));
    ASSERT_TRUE(DeleteShownVoucher(*ctx));
    EXPECT_EQ(rec.lastText(), "删除完毕！");
    EXPECT_EQ(numbers(), (Texts{"1", "3"}));
    EXPECT_EQ(grid.rowCount(), 2);
    // On the empty number: the later vouchers move down and the new 2 is shown.
    ASSERT_TRUE(DeleteShownVoucher(*ctx));
    EXPECT_TRUE(rec.asked("确实要删除本笔凭证（2024年5月 #2）吗？"));
    EXPECT_TRUE(
        rec.asked("当前凭证号 2024年5月 #2 为空 \n\n是否要将本号之后的所有凭证号都前移一位？"));
    EXPECT_EQ(numbers(), (Texts{"1", "2"}));
    EXPECT_EQ(cell(vcol::Debit, 1), "300");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);

    // One's own voucher needs 54; a blank number is refused first.
    deny({54});
    show(2);
    EXPECT_FALSE(DeleteShownVoucher(*ctx));
    EXPECT_NE(rec.lastText().find("的权限！"), std::string::npos);
    OperatorRights.clear();
    // A number emptied and not yet left names no other voucher: the one shown is asked of.
    header.SetText(HeaderField::Number, " ");
    rec.questions = {MsgAnswer::No};
    EXPECT_FALSE(DeleteShownVoucher(*ctx));
    EXPECT_EQ(rec.lastText(), "确实要删除本笔凭证（2024年5月 #2）吗？");
    // A new voucher whose number is blank is refused first.
    header.SetText(HeaderField::Number, "2");
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    header.SetText(HeaderField::Number, " ");
    EXPECT_FALSE(DeleteShownVoucher(*ctx));
    EXPECT_EQ(rec.lastText(), "请注意：年、月、凭证号都不能为空！");
}

// The move that closes a gap, whoever calls it: it runs only where the number is empty in that
// month when it runs, and leaves every other month alone. Moved onto a taken number, the
// vouchers after it were merged with the one there; from 1, voucher 1 was numbered 0.
TEST_F(Actions, ClosingAGapRefusesANumberThatIsNotEmpty) {
    struct Case {
        int gap;
        bool closed;
        Texts may;  // "pzh|debit" afterwards
        std::string said;
    };
    const std::string notMoved = "\n\n凭证号没有被移动！";
    const Texts asBefore{"1|100", "3|300", "4|400"};
    for (const Case& c :
         {Case{2, true, {"1|100", "2|300", "3|400"}, "凭证号移动成功！"},
          Case{1, false, asBefore,
               "2024年5月 #1 已有凭证，不是空号，其后的凭证号不能前移。" + notMoved},
          Case{3, false, asBefore,
               "2024年5月 #3 已有凭证，不是空号，其后的凭证号不能前移。" + notMoved},
          Case{0, false, asBefore, "凭证号必须在 1～32767 之间！" + notMoved},
          Case{-1, false, asBefore, "凭证号必须在 1～32767 之间！" + notMoved}}) {
        SCOPED_TRACE(c.gap);
        d_.exec("delete from pzGL");
        for (int k : {1, 3, 4}) voucher(k, {{"1001", 100.0 * k, 0}, {"6001", 0, 100.0 * k}});
        vouchers(3, 6);
        open();
        // The data layer's own move, inside a transaction of its caller.
        {
            db::Transaction t(d_);
            EXPECT_EQ(CloseNumberGapIn(d_, 2024, 5, c.gap), c.closed);
        }  // rolled back
        EXPECT_EQ(rows("select pzh, jfJE from pzGL where month = 5 and jfJE <> 0 order by pzh", {},
                       {"pzh", "jfJE"}),
                  asBefore);
        rec.shown.clear();
        EXPECT_EQ(ShiftVoucherNumbers(*ctx, 2024, 5, c.gap, ShiftDirection::Down), c.closed);
        EXPECT_EQ(rec.lastText(), c.said);
        EXPECT_EQ(rows("select pzh, jfJE from pzGL where month = 5 and jfJE <> 0 order by pzh", {},
                       {"pzh", "jfJE"}),
                  c.may);
        EXPECT_EQ(numbers(6), (Texts{"1", "2", "3"}));
        // The voucher that carries the number is shown, under its key.
        EXPECT_EQ(head(HeaderField::Number), std::to_string(c.gap));
        EXPECT_EQ(ShownVoucherKey(*ctx).number, std::to_string(c.gap));
    }
}

// Another user stores a voucher under the empty number after the window showed it empty: Yes to
// closing the gap moves nothing, and that voucher is shown.
TEST_F(Actions, AVoucherStoredInTheGapMeanwhileIsNotMergedByClosingIt) {
    vouchers(3);
    open();
    show(2);
    ASSERT_TRUE(DeleteShownVoucher(*ctx));  // the gap
    ASSERT_FALSE(VoucherHasLines(*ctx));
    voucher(2, {{"1002", 7, 0}, {"6001", 0, 7}}, 5, "李四");
    rec.shown.clear();
    ASSERT_TRUE(DeleteShownVoucher(*ctx));
    EXPECT_TRUE(rec.asked("当前凭证号 2024年5月 #2 为空"));
    EXPECT_EQ(rec.lastText(),
              "2024年5月 #2 已有凭证，不是空号，其后的凭证号不能前移。\n\n凭证号没有被移动！");
    EXPECT_EQ(layout(), (Texts{"1|100", "2|7", "3|300"}));
    EXPECT_EQ(cell(vcol::Debit, 1), "7");
}

// While browsing, the voucher deleted and the gap closed are those of the last load, whatever
// the header holds typed and not yet left.
TEST_F(Actions, DeletingActsOnTheVoucherLoadedNotOnTheHeadersText) {
    vouchers(3);
    vouchers(3, 6);
    open();
    show(2);
    ASSERT_TRUE(DeleteShownVoucher(*ctx));
    header.SetText(HeaderField::Month, "6");
    header.SetText(HeaderField::Number, "1");
    rec.shown.clear();
    ASSERT_TRUE(DeleteShownVoucher(*ctx));
    EXPECT_TRUE(rec.asked("确实要删除本笔凭证（2024年5月 #2）吗？"));
    EXPECT_TRUE(rec.asked("当前凭证号 2024年5月 #2 为空"));
    EXPECT_EQ(layout(), (Texts{"1|100", "2|300"}));
    EXPECT_EQ(numbers(6), (Texts{"1", "2", "3"}));
    EXPECT_EQ(head(HeaderField::Month), "5");
    EXPECT_EQ(head(HeaderField::Number), "2");
}

TEST_F(Actions, AFailedDeletionKeepsEveryLine) {
    vouchers(2);
    open();
    show(2);
    rawExec(
        "CREATE TRIGGER refuse BEFORE DELETE ON pzGL WHEN OLD.kjdm = '6001' "
        "BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(DeleteShownVoucher(*ctx));
    EXPECT_TRUE(rec.anyContains("locked"));
    EXPECT_EQ(stored(2).size(), 2u);
    EXPECT_EQ(ctx->LineCount(), 2);  // still shown
    EXPECT_TRUE(VoucherHasLines(*ctx));
}

TEST_F(Actions, AGeneratedVoucherCanBeDeletedButNotModified) {
    voucher(1, {{"6001", 100, 0}, {"4103", 0, 100}}, 5, "系统", true);
    open();
    EXPECT_FALSE(StartModifyingVoucher(*ctx));
    EXPECT_EQ(rec.lastText().substr(0, std::string("本号凭证为系统自动产生的，不能修改！").size()),
              "本号凭证为系统自动产生的，不能修改！");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
    ASSERT_TRUE(DeleteShownVoucher(*ctx));
    EXPECT_TRUE(rec.anyContains("提醒：本号凭证为系统自动产生"));
    EXPECT_TRUE(numbers().empty());
}

TEST_F(Actions, StartingANewVoucherNumbersIt) {
    vouchers(5);
    open();
    ASSERT_TRUE(StartAddingVoucher(*ctx));  // the last voucher is shown
    EXPECT_EQ(head(HeaderField::Number), "6");
    EXPECT_EQ(head(HeaderField::Attachments), "0");
    EXPECT_EQ(head(HeaderField::Day), "3");
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
    ASSERT_TRUE(CancelEntry(*ctx));

    show(3);
    rec.questions = {MsgAnswer::No};
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    EXPECT_TRUE(rec.asked("选择 Yes，则：在当前号：3号前插入新凭证，"));
    EXPECT_EQ(head(HeaderField::Number), "3");
    EXPECT_EQ(numbers(), (Texts{"1", "2", "3", "4", "5"}));
    ctx->EntryMode = VoucherEntryMode::Browsing;
    show(3);
    ASSERT_TRUE(StartAddingVoucher(*ctx));  // Yes
    EXPECT_EQ(numbers(), (Texts{"1", "2", "4", "5", "6"}));
    EXPECT_EQ(head(HeaderField::Number), "3");
    // Cancelled, the number stays empty.
    ASSERT_TRUE(CancelEntry(*ctx));
    EXPECT_EQ(numbers(), (Texts{"1", "2", "4", "5", "6"}));

    // A month without vouchers keeps the number shown.
    header.SetText(HeaderField::Month, "6");
    header.SetText(HeaderField::Number, "4");
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    EXPECT_EQ(head(HeaderField::Number), "4");
    ctx->EntryMode = VoucherEntryMode::Browsing;
    // In a closed month item 53 is asked.
    header.SetText(HeaderField::Month, "4");
    deny({53});
    EXPECT_FALSE(StartAddingVoucher(*ctx));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
}

TEST_F(Actions, RemovingALineRaisesTheChangedFlagOnlyWhenThereAreMore) {
    open();
    struct Case {
        int lines;
        bool modified;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(StartAddingVoucher(*ctx));
        grid.setRowCount(c.lines + 1);
        ctx->EntryModified = false;
        RemoveVoucherLine(*ctx, c.lines);
        EXPECT_EQ(ctx->EntryModified, c.modified) << c.lines;
        EXPECT_EQ(ctx->LineCount(), std::max(c.lines - 1, 1)) << c.lines;
        CancelEntry(*ctx);
    }
}

TEST_F(Actions, LinesAreAddedOnlyAfterCompleteOnesAndRemovedWithTheirId) {
    vouchers(1);
    open();
    ASSERT_TRUE(StartModifyingVoucher(*ctx));
    grid.setCell(vcol::Summary, 2, "收款");
    EXPECT_EQ(AppendVoucherLine(*ctx, 2), 3);
    EXPECT_EQ(cell(vcol::Summary, 3), "收款");
    EXPECT_EQ(cell(vcol::Changed, 3), "*");
    EXPECT_EQ(cell(vcol::LineNo, 3), "3");
    EXPECT_EQ(view.row, 3);
    EXPECT_EQ(view.hint, "若需对各行排序，可用鼠标按住行号并拖动到需要的位置即可。");
    EXPECT_TRUE(ctx->EntryModified);
    EXPECT_EQ(AppendVoucherLine(*ctx, 3), 0);
    EXPECT_EQ(rec.lastText(),
              "第3行非法！\n\n该行的会计科目为空！\n\n如果不需要，请删除该空行；否则请完整输入。");
    grid.setCell(vcol::AccountName, 3, "库存");
    EXPECT_EQ(AppendVoucherLine(*ctx, 3), 0);
    EXPECT_EQ(
        rec.lastText(),
        "第3行非法！\n\n输入会计科目代码(或拼音码/五笔码)后请回车，\n\n这样会计科目名称才能出现！");
    EXPECT_EQ(view.row, 3);

    // Removing line 2 of 3 marks the former line 3; the removed line's id goes with it.
    const std::string id2 = cell(vcol::LineId, 2);
    EXPECT_EQ(RemoveVoucherLine(*ctx, 2), 2);
    EXPECT_EQ(ctx->LineCount(), 2);
    EXPECT_EQ(cell(vcol::AccountName, 2), "库存");
    EXPECT_EQ(cell(vcol::Changed, 2), "*");
    EXPECT_EQ(cell(vcol::LineNo, 2), "2");
    for (int r = 1; r <= ctx->LineCount(); ++r) EXPECT_NE(cell(vcol::LineId, r), id2);
    EXPECT_EQ(RemoveVoucherLine(*ctx, 2), 1);  // the last line: the cursor goes up
    EXPECT_EQ(RemoveVoucherLine(*ctx, 1), 1);  // the only line stays, emptied
    EXPECT_EQ(ctx->LineCount(), 1);
    EXPECT_EQ(cell(vcol::AccountCode, 1), "");

    // Cancelling a modification shows the stored voucher again.
    rec.questions = {MsgAnswer::No};
    EXPECT_FALSE(CancelEntry(*ctx));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Modifying);
    ASSERT_TRUE(CancelEntry(*ctx));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);
    EXPECT_EQ(ctx->LineCount(), 2);
    EXPECT_EQ(cell(vcol::Debit, 1), "100");
    EXPECT_EQ(head(HeaderField::Attachments), "2");
}
