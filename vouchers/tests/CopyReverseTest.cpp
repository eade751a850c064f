// Copying and reversing vouchers into the grid: the shown voucher as the start of a new
// one, and a stored voucher of any set placed into the grid.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "core/schema/Schema.h"
#include "vouchers/VoucherCopyReverse.h"

namespace {

using Texts = std::vector<std::string>;

// Fixture on EntryTest's set, whose bookkeeping month is 2024.5. The source voucher is put in
// March, an earlier month, so a result dated May shows that the new voucher takes its month from
// the set and not from its source.
class CopyReverse : public EntryTest {
protected:
    // Reads a grid column from row 1 down, as row 0 holds the headings. The list has one entry per
    // line, so comparing it with an expected list checks the number of lines as well as their
    // text.
    Texts column(int col) const {
        Texts out;
        for (int r = 1; r < grid.rowCount(); ++r) out.push_back(grid.cell(col, r));
        return out;
    }
    // Voucher 2024.3 #5: 1405 debit 100 (quantity 2 at 50, a generated budget mark), 6001
    // credit 100.
    void marchFive() {
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, jfJE, jfSL, "
            "jfDJ, bz, zdRen) values (2024, 3, 12, 5, 1, 3, '销售', '1405', 4, 100, 2, 50, "
            "'ys_auto', '李四')");
        d_.exec(
            "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, dfJE, zdRen) "
            "values (2024, 3, 12, 5, 2, 3, '销售', '6001', 100, '李四')");
    }
    void showMarchFive() {
        // The day is left empty because the lookup needs only year, month and number; day 12 then
        // comes from the stored voucher. The ASSERT below leaves this helper but not the calling
        // test, which goes on after a failed load.
        setHeader("2024", "3", "", "5");
        LoadHeaderVoucher(*ctx);
        ASSERT_EQ(ctx->LineCount(), 2);
    }
};

}  // namespace

TEST_F(CopyReverse, AReversalNegatesAmountsAndQuantitiesUnderTheNextNumberOfTheBookkeepingMonth) {
    // Fills May with vouchers 1 to 7, so the next number of the bookkeeping month is 8. March's
    // own numbering, where the source is 5, plays no part.
    vouchers(7);
    marchFive();
    open();
    showMarchFive();
    ASSERT_TRUE(ReverseCurrentVoucher(*ctx));
    // No answer is queued, so the sink replies Yes and the reversal goes ahead. The question must
    // name the source voucher, 2024.3#5, and not the one about to be made.
    EXPECT_TRUE(rec.asked(
        "是否冲销当前凭证（2024.3#5）？\n\n选择 Yes，系统将以冲红的数据产生一笔新凭证，"));
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Adding);
    EXPECT_TRUE(ctx->EntryModified);
    EXPECT_EQ(head(HeaderField::Year), "2024");
    EXPECT_EQ(head(HeaderField::Month), "5");
    EXPECT_EQ(head(HeaderField::Number), "8");
    // The source has 3 attachments; the reversal starts with none.
    EXPECT_EQ(head(HeaderField::Attachments), "0");
    EXPECT_EQ(head(HeaderField::Day), "12");  // the day stays the source's
    EXPECT_EQ(column(vcol::Debit), (Texts{"-100", "0"}));
    EXPECT_EQ(column(vcol::Credit), (Texts{"0", "-100"}));
    EXPECT_EQ(column(vcol::DebitQty), (Texts{"-2", "0"}));
    // The price keeps its sign while quantity and amount turn negative, so the line still
    // multiplies out: -2 * 50 = -100.
    EXPECT_EQ(column(vcol::DebitPrice), (Texts{"50", "0"}));
    EXPECT_EQ(column(vcol::Summary), (Texts{"冲销2024年3月5号凭证", "冲销2024年3月5号凭证"}));
    EXPECT_EQ(column(vcol::Mark), (Texts{"", ""}));
    // Both lines carry the changed mark, since they belong to a voucher that is not stored yet.
    EXPECT_EQ(column(vcol::Changed), (Texts{"*", "*"}));
    EXPECT_EQ(column(vcol::AccountCode), (Texts{"1405", "6001"}));
    // The totals are blanked and not recalculated at this point, although the grid already holds
    // -100 on each side.
    EXPECT_EQ(view.totals.debit, "");
    EXPECT_EQ(ctx->DebitTotal, 0);
}

TEST_F(CopyReverse, ACopyKeepsTheLinesAndDropsOnlyTheMarks) {
    marchFive();
    open();  // the bookkeeping month has no voucher: the copy is number 1
    showMarchFive();
    ASSERT_TRUE(CopyCurrentVoucher(*ctx));
    EXPECT_EQ(head(HeaderField::Number), "1");
    EXPECT_EQ(column(vcol::Debit), (Texts{"100", "0"}));
    EXPECT_EQ(column(vcol::DebitQty), (Texts{"2", "0"}));
    EXPECT_EQ(column(vcol::Summary), (Texts{"销售", "销售"}));
    EXPECT_EQ(column(vcol::Mark), (Texts{"", ""}));
    // The line id cell is still filled after a copy, in contrast to the mark, which is emptied.
    EXPECT_NE(column(vcol::LineId)[0], "");
}

TEST_F(CopyReverse, RefusalsLeaveTheWindowAsItWas) {
    vouchers(2);
    marchFive();
    open();
    // Each case names the state to set up, the action to try (true for reverse, false for copy)
    // and the exact refusal text. An empty message means that the text is not checked.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool reverse;
        std::string message;
    } const cases[] = {
        {"while adding", [&] { ctx->EntryMode = VoucherEntryMode::Adding; }, false,
         "增加、或修改凭证时，不能复制凭证！"},
        {"while modifying", [&] { ctx->EntryMode = VoucherEntryMode::Modifying; }, true,
         "增加、或修改凭证时，不能冲销凭证！"},
        {"a voucher of one line",
         [&] {
             // May holds only vouchers 1 and 2, so number 9 finds nothing and leaves a grid that
             // counts as empty for copying.
             setHeader("2024", "5", "", "9");
             LoadHeaderVoucher(*ctx);
         },
         false,
         "当前凭证为空，无法复制！\n\n要复制一笔凭证，可输入年、月、凭证号，\n"
         "以便定位到要复制的凭证，然后即可复制。"},
        {"answered No", [&] { rec.questions.push_back(MsgAnswer::No); }, true, ""},
        {"right 52 denied", [&] { deny({52}); }, false,
         "对不起！你没有【日常业务--输入凭证(未结账月份)】的权限！\r\r注：\r\r"
         "具有管理员身份的操作员可以在登录界面的 [操作员管理] 处设置权限"},
    };
    for (const Case& c : cases) {
        // Every pass starts again from the shown March voucher, browsing mode, full rights and no
        // recorded messages, so that what one case arranges does not decide the next.
        showMarchFive();
        ctx->EntryMode = VoucherEntryMode::Browsing;
        OperatorRights.clear();
        rec.shown.clear();
        c.arrange();
        // The snapshot is taken after arrange, because a case may itself change the grid or the
        // mode. Only changes made by the refused call can then fail the comparison.
        const Texts before = column(vcol::Debit);
        const VoucherEntryMode mode = ctx->EntryMode;
        EXPECT_FALSE(c.reverse ? ReverseCurrentVoucher(*ctx) : CopyCurrentVoucher(*ctx)) << c.name;
        EXPECT_EQ(ctx->EntryMode, mode) << c.name;
        EXPECT_EQ(column(vcol::Debit), before) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(rec.lastText(), c.message) << c.name;
        }
    }
}

TEST_F(CopyReverse, AStoredVoucherReplacesASingleLineOrGoesBelowTheLines) {
    d_.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('5001', '生产成本', 1, 1, 4, 0, "
        "0)");
    d_.exec(
        "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx) values ('1218', '其他应收款', 1, 1, 0, 0, "
        "1)");
    // The same subject is used in two roles: as counterparty (fzdm2) on the line of 5001 and as
    // holder (fzdm1) on the line of 1218. The expected name columns show that the two are not
    // mixed up.
    const int64_t holder = aux.at("甲公司");
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, jfJE, fzdm2, qtxx1, bz) "
        "values (2024, 4, 2, 9, 1, '收到货款', '5001', 5000, ?, '发票', 'ys_auto')",
        {holder});
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, kjsx, fzdm1, fzsx, dfJE) "
        "values (2024, 4, 2, 9, 2, '收到货款', '1218', 1, ?, 0, 5000)",
        {holder});
    open();
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    // Gives the only line some text, to show that a single line is replaced even when it is not
    // blank. The two stored lines then become 1 and 2.
    grid.setCell(vcol::AccountName, 1, "旧的一行");
    EXPECT_EQ(BringStoredVoucher(*ctx, "cw001.mdb", 2024, 4, 9, BringMode::Reverse), 2);
    EXPECT_EQ(column(vcol::LineNo), (Texts{"1", "2"}));
    EXPECT_EQ(column(vcol::Debit), (Texts{"-5000", "0"}));
    EXPECT_EQ(column(vcol::Credit), (Texts{"0", "-5000"}));
    EXPECT_EQ(column(vcol::Summary), (Texts{"冲销2024年4月9号凭证", "冲销2024年4月9号凭证"}));
    EXPECT_EQ(column(vcol::AccountName), (Texts{"生产成本", "其他应收款"}));
    EXPECT_EQ(column(vcol::AuxName), (Texts{"", "甲公司"}));
    EXPECT_EQ(column(vcol::CounterName), (Texts{"甲公司", ""}));
    EXPECT_EQ(column(vcol::AccountAttr), (Texts{"0", "1"}));
    EXPECT_EQ(column(vcol::Category), (Texts{"4", "0"}));
    EXPECT_EQ(column(vcol::BillType), (Texts{"发票", ""}));
    // Unlike reversing the shown voucher, placing a stored one keeps its generated mark and sets
    // no changed mark.
    EXPECT_EQ(column(vcol::Mark), (Texts{"ys_auto", ""}));
    EXPECT_EQ(column(vcol::Changed), (Texts{"", ""}));
    EXPECT_TRUE(ctx->EntryModified);

    // The grid now has two lines, so the same voucher goes below them as 3 and 4 and the reversed
    // lines above stay as they are.
    EXPECT_EQ(BringStoredVoucher(*ctx, "cw001.mdb", 2024, 4, 9, BringMode::Copy), 2);
    EXPECT_EQ(column(vcol::LineNo), (Texts{"1", "2", "3", "4"}));
    EXPECT_EQ(column(vcol::Debit), (Texts{"-5000", "0", "5000", "0"}));
    EXPECT_EQ(column(vcol::Summary)[2], "收到货款");
    // A voucher without lines changes nothing.
    EXPECT_EQ(BringStoredVoucher(*ctx, "cw001.mdb", 2024, 4, 10, BringMode::Copy), 0);
    // Five rows are the heading and the four lines already placed.
    EXPECT_EQ(grid.rowCount(), 5);
}

TEST_F(CopyReverse, CodesAndSubjectsTheSetLacksLeaveTheirCellsEmpty) {
    const std::string other = (dir_ / "cw002.mdb").string();
    schema::CreateDatabase(schema::DbKind::Wrk, other);
    db::Database(other).exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, zy, kjdm, kjsx, fzdm1, fzsx, jfJE) "
        "values (2024, 1, 1, 1, 1, '别的账套', '9999', 1, 777, 1, 12.5)");
    open();
    ASSERT_TRUE(StartAddingVoucher(*ctx));
    produce(1, {.kjdm = "1122", .jf = "8", .auxName = "甲公司"});
    EXPECT_EQ(BringStoredVoucher(*ctx, "cw002.mdb", 2024, 1, 1, BringMode::Copy), 1);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(cell(vcol::AccountCode, 1), "9999");
    for (int col : {vcol::AccountName, vcol::AccountAttr, vcol::Category, vcol::Side, vcol::AuxName,
                    vcol::AuxAttr})
        EXPECT_EQ(cell(col, 1), "") << col;
    // Ids and attributes stored with the line are kept as they are, even though this set has no
    // subject 777 or account 9999 to name them.
    EXPECT_EQ(cell(vcol::AuxId, 1), "777");
    EXPECT_EQ(cell(vcol::StoredAccountAttr, 1), "1");
    EXPECT_EQ(cell(vcol::Debit, 1), "12.5");
}

TEST_F(CopyReverse, TheVoucherListsShowEachVoucherByItsFirstLine) {
    // Voucher 2 is stored before voucher 1, so the expected order 4.1, 4.2, 5.1 has to come from
    // sorting by month and number and not from the order of insertion.
    voucher(2, {{"1001", 5, 0, "第二笔"}, {"6001", 0, 5, "不看"}}, 4, "李四");
    voucher(1, {{"1001", 5, 0, "第一笔"}}, 4);
    voucher(1, {{"1001", 5, 0, "五月"}}, 5);
    std::vector<VoucherHeadRow> heads;
    // Month 0 asks for the whole year; a month from 1 to 12 limits the list to itself.
    ASSERT_TRUE(ReadVoucherHeads("cw001.mdb", 2024, 0, heads));
    Texts shown;
    for (const auto& h : heads)
        shown.push_back(std::to_string(h.month) + "." + std::to_string(h.pzh) + " " + h.zy + " " +
                        h.zdRen);
    EXPECT_EQ(shown, (Texts{"4.1 第一笔 张三", "4.2 第二笔 李四", "5.1 五月 张三"}));
    ASSERT_TRUE(ReadVoucherHeads("cw001.mdb", 2024, 5, heads));
    EXPECT_EQ(heads.size(), 1u);
    // The vector still holds May's row from the call before, so this also checks that a read with
    // no result empties it.
    ASSERT_TRUE(ReadVoucherHeads("cw001.mdb", 2023, 0, heads));
    EXPECT_TRUE(heads.empty());
}

// A search of nothing but blanks passes every summary. Other text may stand anywhere, as 提取 does
// in 收到提取款, while a summary shorter than the search, such as 提, does not pass.
TEST(SummarySearch, PrefixRangeOrContainedTextWithoutAsciiCase) {
    struct Case {
        const char* summary;
        const char* search;
        bool passes;
    } const cases[] = {
        {"提取现金", "", true},       {"提取现金", "  ", true}, {"提取现金", "提取", true},
        {"收到提取款", "提取", true}, {"ABC费用", "abc", true}, {"现金", "提取", false},
        {"提", "提取", false},        {"100%", "%", true},      {"a_b", "_", true},
        {"abc", "'; drop", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummaryMatches(c.summary, c.search), c.passes) << c.summary << " / " << c.search;
}
