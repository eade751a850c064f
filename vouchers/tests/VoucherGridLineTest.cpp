// The voucher grid line's routines, loading a stored voucher and browsing a month.
#include <gtest/gtest.h>

#include <fstream>

#include "EntryFixture.h"
#include "vouchers/VoucherLineTable.h"

namespace {

using Texts = std::vector<std::string>;

// Neither class adds anything to EntryTest; the two names just split the tests into groups, so a
// test can move from one to the other without a change in its set-up.
class GridLine : public EntryTest {};
class Loading : public EntryTest {};

}  // namespace

// Rounding after each line matters in the first case. Summing first and rounding once would turn
// 20.008 into 20.01 and leave a difference of 0.01 against the credit of 20. The second case fixes
// the sign as debit minus credit, 50 - 80.5 = -30.50, and the third counts the unreadable "abc"
// and the empty cell as 0.
TEST_F(GridLine, TotalsRoundTheRunningSumsAndShowTheDifference) {
    open();
    struct Case {
        Texts debits, credits;
        double debit, credit;
        std::string difference;
    } cases[] = {
        // 10.004 twice: 10.00 after the first line, 20.00 after the second.
        {{"10.004", "10.004"}, {"0", "20"}, 20.00, 20.00, ""},
        {{"50", "0"}, {"0", "80.5"}, 50, 80.5, "借贷差＝      -30.50"},
        {{"1234567.8", "abc"}, {"", "1234567.8"}, 1234567.8, 1234567.8, ""},
    };
    for (const Case& c : cases) {
        grid.setRowCount(3);
        for (int r = 1; r <= 2; ++r) {
            grid.setCell(vcol::Debit, r, c.debits[size_t(r - 1)]);
            grid.setCell(vcol::Credit, r, c.credits[size_t(r - 1)]);
        }
        ShowVoucherTotals(*ctx);
        EXPECT_DOUBLE_EQ(ctx->DebitTotal, c.debit);
        EXPECT_DOUBLE_EQ(ctx->CreditTotal, c.credit);
        EXPECT_EQ(view.totals.difference, c.difference);
    }
    // These are still the totals of the last case. The panel text is right-aligned in 12
    // characters: "1,234,567.80" fills them exactly, while the 20.00 checked below gets seven
    // leading blanks.
    EXPECT_EQ(view.totals.debit, "1,234,567.80");
    grid.setCell(vcol::Debit, 1, "20");
    grid.setCell(vcol::Debit, 2, "0");
    ShowVoucherTotals(*ctx);
    EXPECT_EQ(view.totals.debit, "       20.00");
    // Without an open set the panels are empty and the totals 0.
    ctx->set.dbName.clear();
    // The cells still hold 20 and the total is still 20 from the call before, so the empty text
    // and the 0 come from the cleared dbName and not from an empty grid.
    ShowVoucherTotals(*ctx);
    EXPECT_EQ(view.totals.debit, "");
    EXPECT_EQ(ctx->DebitTotal, 0);
}

TEST_F(GridLine, NormalisingFillsOnlyTheNumberCellsAndTheUnitFollowsTheSubject) {
    open();
    produce(1, {.kjdm = "1405", .jf = "300", .auxName = "钢材", .qty = "3", .price = "100"});
    produce(2, {.kjdm = "1122", .df = "300", .auxName = "美国客户"});
    grid.setRowCount(4);  // a line that only has a summary
    grid.setCell(vcol::Summary, 3, "x");
    NormaliseLineCells(*ctx, 3);
    // This list and the next together name columns 1 to 20 once each. A column that changes
    // between number and text has to change lists too, or one of the loops fails.
    for (int c : {4, 5, 7, 8, 9, 10, 13, 14, 15, 16}) EXPECT_EQ(cell(c, 3), "0") << c;
    for (int c : {1, 2, 3, 6, 11, 12, 17, 18, 19, 20}) EXPECT_NE(cell(c, 3), "0") << c;
    // The loop above accepts any text but "0"; for the line id the exact result matters, and it
    // must stay empty.
    EXPECT_EQ(cell(vcol::LineId, 3), "");
    // The inner index is the style: bare unit, unit in brackets, unit with its label, and label
    // and unit in brackets. A line without a unit gives an empty text in each style, so no empty
    // brackets or lone label appear.
    const Texts styles[] = {{"吨", "[吨]", "计量单位：吨", "[计量单位：吨]"},
                            {"美元", "[美元]", "计量单位：美元", "[计量单位：美元]"},
                            {"", "", "", ""}};
    for (int row = 1; row <= 3; ++row)
        for (int style = 0; style < 4; ++style)
            EXPECT_EQ(LineUnitText(*ctx, row, style), styles[row - 1][size_t(style)]);
    EXPECT_TRUE(LineNeedsExtraData(*ctx, 1));
    EXPECT_TRUE(LineNeedsExtraData(*ctx, 2));
    EXPECT_FALSE(LineNeedsExtraData(*ctx, 3));

    // The quantity texts run debit quantity, debit price, credit quantity, credit price. For the
    // currency line below, index 2 is captioned as foreign currency instead of quantity, and it
    // reads 0 because that line was given an amount of 300 but no quantity.
    const LineDetail goods = DescribeLine(*ctx, 1);
    EXPECT_TRUE(goods.shown && goods.quantityShown && !goods.journalShown);
    EXPECT_EQ(goods.kjdm, "会计代码：1405");
    EXPECT_EQ(goods.kjsx, "科目属性：实物加数量 [吨]");
    EXPECT_EQ(goods.quantity[0], "借方数量：3");
    EXPECT_EQ(goods.quantity[3], "贷方单价：0");
    const LineDetail foreign = DescribeLine(*ctx, 2);
    EXPECT_EQ(foreign.quantity[2], "贷方外币：0");
    EXPECT_FALSE(DescribeLine(*ctx, 3).shown);
}

TEST_F(GridLine, TheColumnHintFollowsTheCellAndTheLine) {
    open();
    produce(1, {.kjdm = "1001", .jf = "5"});
    produce(2, {.kjdm = "1405", .jf = "5", .auxName = "钢材"});
    struct Case {
        int col, row;
        bool editable;
        std::string hint;
    } cases[] = {
        {1, 1, true, "直接输入或按 F5 调出选择摘要的界面"},
        {2, 1, true,
         "直接输入代码/拼音码/五笔码，或 回车 或 F5 调出会计科目选择界面(回车仅新增时有效)"},
        {3, 1, true, ""},  // an account without attribute
        {3, 2, true, "按回车 或 F5 调出辅助科目选择界面(回车仅新增时有效)"},
        {4, 1, true, "按等号键 = 调出计算器；按空格键自动借贷平衡"},
        {5, 2, true, "按回车 或 F5 调出辅助账输入界面(回车仅有金额时有效)"},
        {4, 1, false, ""},
        {6, 1, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ColumnHint(*ctx, c.col, c.row, c.editable), c.hint);
}

// The lengths in the expected texts are bytes of UTF-8, three for each Han character, so 40 * 3
// keeps 40 characters. The mixed case keeps "a" and 39 Han characters: counted at two bytes each
// that is 1 + 78 = 79 bytes, and the next character would need bytes 80 and 81.
TEST_F(GridLine, TheSummaryIsTrimmedAndCutWithoutHalfACharacter) {
    const std::string han45 = [] {
        std::string s;
        for (int i = 0; i < 45; ++i) s += "汉";
        return s;
    }();
    struct Case {
        std::string in, out;
    } cases[] = {
        {" 提取现金 ", "提取现金"},
        {han45, han45.substr(0, 40 * 3)},
        {std::string(90, 'a'), std::string(40, 'a')},  // 80 bytes, but 40 characters at most
        {"a" + han45, "a" + han45.substr(0, 39 * 3)},  // the 80th byte would halve a character
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutSummary(c.in), c.out) << c.in;
}

TEST_F(Loading, AStoredVoucherFillsOneGridLinePerLine) {
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, "
        "fzdm2, qtxx1, qtxx2, jfSL, jfDJ, jfJE, dfJE, bz, zdRen, shRen, jzRen, zgRen) values "
        "(2024, 5, 9, 4, 1, 3, '进货', '1405', 4, ?, 0, 0, '', '', 2.5, 40, 100, 0, '', '李四', "
        "'审', '记', '主')",
        {aux["钢材"]});
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, "
        "fzdm2, qtxx1, qtxx2, jfJE, dfJE, zdRen) values "
        "(2024, 5, 9, 4, 2, 3, '付款', '1012', 2, 0, 0, ?, '支票', 'A01', 0, 60, '李四')",
        {aux["甲公司"]});
    d_.exec(
        "insert into pzGL (year, month, day, pzh, XhinPzh, fjs, zy, kjdm, kjsx, fzdm1, jfJE, "
        "dfJE, zdRen) values (2024, 5, 9, 4, 3, 3, '旧科目', '9999', 1, 57, 0, 40, '李四')");
    open();
    EXPECT_EQ(head(HeaderField::Number), "4");
    EXPECT_EQ(head(HeaderField::Day), "9");
    EXPECT_EQ(head(HeaderField::Attachments), "3");
    EXPECT_EQ(grid.rowCount(), 4);  // three lines, no empty fourth
    EXPECT_TRUE(view.head.found);
    EXPECT_EQ(view.head.zdRen, "李四");
    EXPECT_EQ(view.head.zgRen, "主");
    EXPECT_EQ(view.head.pzh2, "");  // only government-accounting sets show it
    // rowCells returns the row with column 0 included, so the vcol constants index it directly.
    const Texts line1 = grid.rowCells(1);
    EXPECT_EQ(line1[vcol::AccountName], "库存商品");
    EXPECT_EQ(line1[vcol::AuxName], "钢材");
    EXPECT_EQ(line1[vcol::AccountAttr], "4");
    EXPECT_EQ(line1[vcol::DebitQty], "2.5");
    EXPECT_EQ(line1[vcol::Debit], "100");
    EXPECT_EQ(line1[vcol::Category], "0");
    EXPECT_EQ(line1[vcol::Side], "0");
    // Filling the grid from the database must not look like an edit, so the change mark stays
    // empty.
    EXPECT_EQ(line1[vcol::Changed], "");
    const Texts line2 = grid.rowCells(2);
    EXPECT_EQ(line2[vcol::AuxName], "");  // fzdm1 0
    EXPECT_EQ(line2[vcol::AuxAttr], "0");
    EXPECT_EQ(line2[vcol::CounterName], "甲公司");
    EXPECT_EQ(line2[vcol::BillNo], "A01");
    // A code gone from the chart and a subject gone from the list: empty names and
    // attributes, until the line is normalised.
    const Texts line3 = grid.rowCells(3);
    // The attribute looked up in the chart and the one stored with the voucher line have separate
    // cells. The lookup fails for 9999, yet the stored 1 is still there.
    EXPECT_EQ(line3[vcol::AccountName], "");
    EXPECT_EQ(line3[vcol::AccountAttr], "");
    EXPECT_EQ(line3[vcol::AuxAttr], "");
    EXPECT_EQ(line3[vcol::StoredAccountAttr], "1");
    NormaliseLineCells(*ctx, 3);
    EXPECT_EQ(cell(vcol::AuxAttr, 3), "0");
    EXPECT_EQ(view.totals.debit, "      100.00");
    EXPECT_EQ(view.totals.difference, "");
    EXPECT_EQ(ctx->EntryMode, VoucherEntryMode::Browsing);

    // A number without lines: one empty line and empty totals.
    header.SetText(HeaderField::Number, "8");
    // The header keeps the number that was asked for, 8, but the attachments go back from 3 to 0
    // and the totals become empty instead of 0.00, so nothing of voucher 4 stays on screen.
    LoadHeaderVoucher(*ctx);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(cell(vcol::AccountCode, 1), "");
    EXPECT_EQ(view.totals.debit, "");
    EXPECT_EQ(view.totals.difference, "");
    EXPECT_FALSE(view.head.found);
    EXPECT_EQ(head(HeaderField::Number), "8");
    EXPECT_EQ(head(HeaderField::Attachments), "0");
}

// With storedOrder off, the two debit lines come before the credit line and 1002 comes before
// 1001, which is neither the stored order nor plain code order.
TEST_F(Loading, TheLineOrderFollowsPZOrderAndTheGeneratedMarkIsRead) {
    voucher(7, {{"6001", 0, 100}, {"1001", 60, 0}, {"1002", 40, 0}}, 5, "系统", true);
    for (const auto& [storedOrder, codes] : {std::pair{true, Texts{"6001", "1001", "1002"}},
                                             std::pair{false, Texts{"1002", "1001", "6001"}}}) {
        open();
        ctx->settings.storedOrder = storedOrder;
        // open() has already loaded the voucher, so after the setting is changed the lines must be
        // opened again, and then loaded, for the new order to reach the grid.
        OpenVoucherLines(*ctx, "2024", "5", "7", true);
        LoadVoucherToGrid(*ctx);
        Texts shownCodes;
        for (int r = 1; r <= ctx->LineCount(); ++r)
            shownCodes.push_back(cell(vcol::AccountCode, r));
        EXPECT_EQ(shownCodes, codes);
        EXPECT_TRUE(view.head.isAuto);
    }
}

// Voucher 9 of June has the higher number and the later month, yet the set opens on 7, the last
// one of May. The debit of 700 shows that the lines were loaded along with the number.
TEST_F(Loading, TheSetOpensOnTheLastVoucherOfItsBookkeepingMonth) {
    vouchers(7);
    voucher(9, {{"1001", 1, 0}, {"6001", 0, 1}}, 6);
    open();
    EXPECT_EQ(head(HeaderField::Year), "2024");
    EXPECT_EQ(head(HeaderField::Month), "5");
    EXPECT_EQ(head(HeaderField::Day), "3");
    EXPECT_EQ(head(HeaderField::Number), "7");
    EXPECT_EQ(cell(vcol::Debit, 1), "700");
    EXPECT_EQ(PeriodCaption(theSet()), "[启用年月:2023.1;记账年月:2024.5]");
    // A bookkeeping month without vouchers opens on an empty voucher 1.
    ChosenAccountSet later = theSet();
    later.jzMonth = 7;
    // The checks below read the header and grid that this call fills, so the test stops here if
    // the set does not open.
    ASSERT_EQ(OpenAccountSetForEntry(*ctx, later), SetOpening::Opened);
    EXPECT_EQ(head(HeaderField::Number), "1");
    EXPECT_EQ(head(HeaderField::Day), "1");
    EXPECT_EQ(grid.rowCount(), 2);
    // A set whose database file is gone does not open.
    ChosenAccountSet gone = theSet();
    gone.dbName = "cw404.mdb";
    // A set is open when this call fails, and it must not stay open: afterwards the context has no
    // set at all, and the message names the file that was not found.
    EXPECT_EQ(OpenAccountSetForEntry(*ctx, gone), SetOpening::DatabaseMissing);
    EXPECT_FALSE(ctx->set.IsOpen());
    EXPECT_TRUE(rec.anyContains("cw404.mdb"));
}

// Each step starts from the text put into the number field, not from the voucher last loaded. That
// is why 12 can lead to 13 in a month that ends at 7, and why an empty or unreadable number stops
// the step and leaves the field as it was.
TEST_F(Loading, NavigationStaysInTheMonthAndSaysWhereItEnds) {
    vouchers(7);
    open();
    struct Step {
        Navigation nav;
        std::string before;  // the number field's text before the step
        std::string after;
        std::string message;  // "" when none
    } steps[] = {
        {Navigation::Next, "5", "6", ""},
        {Navigation::Last, "6", "7", ""},
        {Navigation::Last, "7", "7", "7# 已经是2024年5月的最大凭证号！"},
        {Navigation::Next, "7", "7", "7# 已经是2024年5月的最大凭证号！"},
        {Navigation::First, "7", "1", ""},
        {Navigation::Previous, "1", "1", ""},
        {Navigation::Previous, "3", "2", ""},
        {Navigation::Next, "12", "13", ""},  // beyond the last number it keeps counting
        {Navigation::Previous, "", "", "凭证号为非法数值,请检查!"},
        {Navigation::Next, "x3", "x3", "凭证号为非法数值,请检查!"},
    };
    for (const Step& s : steps) {
        header.SetText(HeaderField::Number, s.before);
        // Two steps in a row expect the same message, so comparing the last text alone could pass
        // on an old one. The count tells whether this step showed anything.
        const size_t messages = rec.shown.size();
        NavigateVouchers(*ctx, s.nav);
        EXPECT_EQ(head(HeaderField::Number), s.after) << s.before;
        EXPECT_EQ(rec.shown.size() > messages ? rec.lastText() : "", s.message) << s.before;
    }
    header.SetText(HeaderField::Number, "6");
    NavigateVouchers(*ctx, Navigation::Next);
    EXPECT_EQ(cell(vcol::Debit, 1), "700");
    // A month without vouchers.
    header.SetText(HeaderField::Month, "8");
    NavigateVouchers(*ctx, Navigation::Last);
    EXPECT_EQ(rec.lastText(), "2024年8月没有凭证！");
    NavigateVouchers(*ctx, Navigation::First);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(head(HeaderField::Number), "1");
}

// The flags do not all read the same way: AutoAddPZ=1 turns its setting on, while PZOrder=1 and
// ShowMultiJD=1 turn theirs off. Other values, such as "yes" or 2, give the same result as a
// missing key. A hint counts as shown as soon as its key exists, even with an empty value, so the
// second case has two.
TEST_F(GridLine, SettingsAreReadWithTheirDefaults) {
    const std::string ini = (dir_ / "cw.ini").string();
    struct Case {
        std::string text;
        bool autoAdd, storedOrder, multiJDHint, imeChn;
        size_t hints;
    } cases[] = {
        {"", false, true, true, false, 0},
        {"[RunParams]\nAutoAddPZ=1\nPZOrder=1\nShowMultiJD=1\nIME_chn=3\n[First]\nFirst_pz_Add_zy="
         "\n"
         "First_pz_Modi_je=1\n",
         true, false, false, true, 2},
        {"[RunParams]\nAutoAddPZ=yes\nPZOrder=2\nShowMultiJD=0\n", false, false, true, false, 0},
    };
    for (const Case& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read. Opening it again also empties it, so no key is carried over
        // from the case before.
        std::ofstream(ini, std::ios::binary) << c.text;
        const EntrySettings s = LoadEntrySettings(ini);
        EXPECT_EQ(s.autoAddPZ, c.autoAdd) << c.text;
        EXPECT_EQ(s.storedOrder, c.storedOrder) << c.text;
        EXPECT_EQ(s.multiJDHint, c.multiJDHint) << c.text;
        EXPECT_EQ(s.imeChnSet, c.imeChn) << c.text;
        EXPECT_EQ(s.firstHintsShown.size(), c.hints) << c.text;
        EXPECT_EQ(s.quickButtons, "0");
    }
}
