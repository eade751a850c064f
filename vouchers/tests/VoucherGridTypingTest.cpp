// Typing into the voucher grid, the change marks of a voucher being modified, how cells
// are drawn, dragged lines and the one-time hints, without the window.
#include <gtest/gtest.h>

#include <fstream>

#include "EntryFixture.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "vouchers/VoucherGridKeys.h"
#include "vouchers/VoucherGridTyping.h"

namespace {

using Texts = std::vector<std::string>;

// The fixture feeds characters and edits straight to the grid routines, so a test has to do the
// editor's part itself and put the accepted text into the cell.
class GridTyping : public EntryTest {
protected:
    // The values come back in the order of the listed columns, so an expected list must follow the
    // same order.
    Texts cells(int row, std::initializer_list<int> cols) const {
        Texts out;
        for (int c : cols) out.push_back(cell(c, row));
        return out;
    }
    // Types one character at the end of the cell, as the editor would take it.
    char32_t type(int col, int row, char32_t key) {
        // The text is read before the key is handled, since the routine expects the cell as it was
        // before the character.
        const std::string text = cell(col, row);
        GridKeyPress(*ctx, col, row, key, text, int(text.size()), 0);
        // GridKeyPress refuses a character by setting the key to 0. A refused key and Backspace
        // (8) add nothing to the cell here, and the caller sees the outcome in the returned key.
        if (key != 0 && key != 8) grid.setCell(col, row, text + char(key));
        return key;
    }
};

}  // namespace

// A digit from 1 to 9 on one side empties the amount, quantity and price of the other. Typing 5 in
// the debit clears 30, 2 and 15; typing 7 behind the credit 30 gives 307 and clears the debit
// cells. A typed 0 is kept but clears nothing, and a refused character leaves both sides alone.
TEST_F(GridTyping, ADigitInOneAmountEmptiesTheOtherSide) {
    open();
    ctx->EntryMode = VoucherEntryMode::Adding;
    struct Case {
        int col;
        char32_t key;
        bool kept;
        Texts after;  // debit, credit, debit qty, debit price, credit qty, credit price
    } cases[] = {
        {4, U'5', true, {"5", "", "0", "0", "", ""}},
        {4, U'0', true, {"0", "30", "0", "0", "2", "15"}},
        {4, U'.', false, {"", "30", "0", "0", "2", "15"}},  // no point first
        {4, U'=', false, {"", "30", "0", "0", "2", "15"}},
        {4, U'a', false, {"", "30", "0", "0", "2", "15"}},
        {5, U'7', true, {"", "307", "", "", "2", "15"}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh line because an accepted digit empties cells. The debit is then
        // blanked since type() appends to what is there, and the mark is cleared so that the check
        // below sees this key's own mark.
        produce(1, {.kjdm = "1405", .df = "30", .auxName = "钢材", .qty = "2", .price = "15"});
        grid.setCell(vcol::Debit, 1, "");
        grid.setCell(vcol::Changed, 1, "");
        EXPECT_EQ(type(c.col, 1, c.key) != 0, c.kept) << char(c.key);
        EXPECT_EQ(cells(1, {4, 5, 13, 14, 15, 16}), c.after) << char(c.key);
        // Every character but Enter marks the line, kept or dropped.
        EXPECT_EQ(cell(vcol::Changed, 1), "*");
    }
    // Two decimals at most; a second point is refused.
    grid.setCell(vcol::Debit, 1, "1.25");
    // 1.25 already has two decimals, so one more digit is dropped. 1.2 still has room for a digit,
    // which leaves the second point as the reason for the next refusal.
    EXPECT_EQ(type(4, 1, U'1'), 0u);
    grid.setCell(vcol::Debit, 1, "1.2");
    EXPECT_EQ(type(4, 1, U'.'), 0u);
    // The auxiliary name takes only Backspace; Enter marks nothing.
    grid.setCell(vcol::Changed, 1, "");
    EXPECT_EQ(type(3, 1, U'x'), 0u);
    EXPECT_EQ(type(3, 1, 8), 8u);
    // The two keys above may have set the mark, so it is cleared again before Enter is tried.
    grid.setCell(vcol::Changed, 1, "");
    EXPECT_EQ(type(1, 1, 13), 13u);
    EXPECT_EQ(cell(vcol::Changed, 1), "");
    EXPECT_EQ(type(1, 1, U'提'), U'提');
    // Browsing takes nothing; without a set the character is refused with a word.
    ctx->EntryMode = VoucherEntryMode::Browsing;
    grid.setCell(vcol::Changed, 1, "");
    // While browsing, the key comes back unchanged and the line is not marked. That differs from a
    // refusal, which returns 0 as in the check without a set below.
    EXPECT_EQ(type(1, 1, U'x'), U'x');
    EXPECT_EQ(cell(vcol::Changed, 1), "");
    ctx->EntryMode = VoucherEntryMode::Adding;
    ctx->set.dbName.clear();
    EXPECT_EQ(type(1, 1, U'x'), 0u);
    EXPECT_EQ(rec.lastText(), "请选择账套");
}

// The mark says that a line was touched, not that it differs from the stored one. Going from 100
// to 120 sets it, and going back to 100 does not remove it.
TEST_F(GridTyping, AModifiedLineStaysMarkedAfterItsAmountWentBack) {
    voucher(1, {{"1001", 100, 0}, {"1002", 100, 0}, {"6001", 0, 200}});
    open();
    ctx->EntryMode = VoucherEntryMode::Modifying;
    // Each keystroke takes the snapshot first, then the edit comes.
    auto edit = [&](int col, int row, const std::string& text) {
        // The snapshot must come before the cell is written. Taken afterwards it would already
        // hold the new text, and the comparison in GridEditText would find no change.
        TakeLineSnapshot(*ctx, row);
        grid.setCell(col, row, text);
        GridEditText(*ctx, col, row, text);
    };
    edit(4, 2, "120");
    EXPECT_EQ(cell(vcol::Changed, 2), "*");
    EXPECT_EQ(view.totals.debit, "      220.00");
    edit(4, 2, "100");
    EXPECT_EQ(cell(vcol::Changed, 2), "*");
    EXPECT_EQ(cell(vcol::Changed, 1), "");
    // The same text, another line than the snapshot's, or a program fill marks nothing.
    TakeLineSnapshot(*ctx, 1);
    GridEditText(*ctx, 4, 1, "100");
    GridEditText(*ctx, 1, 3, "新摘要");
    ctx->GridFilling = true;
    GridEditText(*ctx, 1, 1, "填充");
    // The flag has to be cleared again, or the edit of the account column below would count as a
    // program fill too and leave no mark.
    ctx->GridFilling = false;
    EXPECT_EQ(cell(vcol::Changed, 1), "");
    EXPECT_EQ(cell(vcol::Changed, 3), "");
    // The account column compares with the summary; adding marks nothing here.
    GridEditText(*ctx, 2, 1, "库存现金");
    EXPECT_EQ(cell(vcol::Changed, 1), "*");
    ctx->EntryMode = VoucherEntryMode::Adding;
    TakeLineSnapshot(*ctx, 3);
    GridEditText(*ctx, 5, 3, "1");
    EXPECT_EQ(cell(vcol::Changed, 3), "");
    // A snapshot of row 0 stands on line 1.
    TakeLineSnapshot(*ctx, 0);
    EXPECT_EQ(ctx->snapshot.row, 1);
    EXPECT_EQ(ctx->snapshot.debit, "100");
}

// Amount cells are right-aligned with two decimals, but a lone minus sign and an empty cell are
// drawn as they are, so a number being typed is not turned into 0.00. The heading row and column 0
// are centred, even in an amount column.
TEST_F(GridTyping, AmountsAreDrawnFormattedAndLongTextsWrap) {
    open();
    produce(1, {.kjdm = "1001", .jf = "1234567.5", .zy = std::string(17 * 3, 'x')});
    grid.setCell(vcol::Summary, 1, "一二三四五六七八九十一二三四五六七");
    produce(2, {.kjdm = "1002", .df = "-20", .zy = "一二三四五六七八九十一二三四五六"});
    grid.setRowCount(4);
    grid.setCell(vcol::Debit, 3, "-");
    grid.setCell(vcol::AccountName, 3, "  一二三四五六七八九十一二三四五六七  ");
    grid.setCell(vcol::Debit, 0, "借方金额");
    struct Case {
        int col, row;
        std::string text;
        CellLook::Align align;
        bool wrap;
    } cases[] = {
        {4, 1, "1,234,567.50", CellLook::Right, false},
        {5, 2, "-20.00", CellLook::Right, false},
        {4, 3, "-", CellLook::Right, false},
        {5, 3, "", CellLook::Right, false},
        {1, 1, "一二三四五六七八九十一二三四五六七", CellLook::Left, true},
        {1, 2, "一二三四五六", CellLook::Left, false},
        {2, 3, "一二三四五六七八九十一二三四五六七", CellLook::Left, true},
        {0, 1, "1", CellLook::Centre, false},
        {4, 0, "借方金额", CellLook::Centre, false},
    };
    // The sixth case takes its full text of 16 characters here. The index is fixed, so a case
    // inserted before it would move this text to the wrong entry.
    cases[5].text = "一二三四五六七八九十一二三四五六";
    for (const Case& c : cases) {
        const CellLook look = LookOf(grid, c.col, c.row);
        EXPECT_EQ(look.text, c.text) << c.col << "," << c.row;
        EXPECT_EQ(look.align, c.align) << c.col << "," << c.row;
        EXPECT_EQ(look.wrap, c.wrap) << c.col << "," << c.row;
    }
    // Formatting changes what is drawn and not the cell, which must stay a plain number without
    // separators.
    EXPECT_EQ(cell(vcol::Debit, 1), "1234567.5");
}

// The category decides first: a line of category 1 stays plain in spite of its mark. Among the
// budget categories the mark then separates generated from typed lines, and blanks around it do
// not count.
TEST_F(GridTyping, BudgetLinesAreShadedByWhoMadeThem) {
    open();
    grid.setRowCount(6);
    struct Case {
        std::string category, mark;
        LineShade shade;
    } cases[] = {{"12", "ys_auto", LineShade::GeneratedBudget},
                 {"15", "", LineShade::TypedBudget},
                 {"19", " ys_auto ", LineShade::GeneratedBudget},
                 {"1", "ys_auto", LineShade::Plain},
                 {"5", "", LineShade::Plain}};
    for (int r = 1; r <= 5; ++r) {
        grid.setCell(vcol::Category, r, cases[r - 1].category);
        grid.setCell(vcol::Mark, r, cases[r - 1].mark);
    }
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(ShadeOf(grid, r), cases[r - 1].shade) << r;
    EXPECT_EQ(ShadeOf(grid, 0), LineShade::Plain);
}

// After the move the codes have changed places, but column 0 reads 1 and 2 again, so the line
// numbers follow the position and not the line. Both lines are marked because both now stand
// elsewhere.
TEST_F(GridTyping, ADraggedLineMarksEveryLineAndTellsHowToKeepTheOrder) {
    voucher(1, {{"1001", 100, 0}, {"6001", 0, 100}});
    open();
    grid.relocateRow(1, 2);
    GridRowMoved(*ctx);
    EXPECT_EQ(cells(1, {0, 6, 19}), (Texts{"1", "6001", "*"}));
    EXPECT_EQ(cells(2, {0, 6, 19}), (Texts{"2", "1001", "*"}));
    EXPECT_FALSE(ctx->EntryModified);
    // The lines of this message are separated by a carriage return, so the text up to the first
    // one is its first line.
    EXPECT_EQ(rec.lastText().substr(0, rec.lastText().find('\r')),
              "●全部拖动排序后，须再点击【修改本笔】及【保存】按钮才能生效！");
    EXPECT_NE(rec.lastText().find("\r　[其他功能]－[运行参数设置] 之凭证排序部分。"),
              std::string::npos);
    const size_t shown = rec.shown.size();
    ctx->EntryMode = VoucherEntryMode::Modifying;
    // When the voucher is already being modified, the advice to press the modify button is not
    // needed, and the message count must not grow.
    GridRowMoved(*ctx);
    EXPECT_EQ(rec.shown.size(), shown);
}

TEST_F(GridTyping, EachHintShowsOnceAndAgainWhenItsKeyIsDeleted) {
    const std::string ini = (dir_ / "cw.ini").string();
    std::ofstream(ini) << "[RunParams]\n";
    open();
    ctx->settings = LoadEntrySettings(ini);
    produce(1, {.kjdm = "1405", .jf = "10", .auxName = "钢材", .qty = "1", .price = "10"});
    produce(2, {.kjdm = "1001", .jf = "10"});
    struct Case {
        VoucherEntryMode mode;
        int col, row;
        std::string section, key, value, firstLine;
    } cases[] = {
        {VoucherEntryMode::Adding, 1, 1, "RunParams", "IME_chn", "0",
         "如果需要在摘要处自动出现一种固定的输入法，"},
        {VoucherEntryMode::Adding, 2, 1, "First", "First_pz_Add_kj", "1", "输入会计科目的方法："},
        {VoucherEntryMode::Adding, 3, 1, "First", "First_pz_Add_fz", "1", "输入辅助科目的方法："},
        {VoucherEntryMode::Adding, 4, 1, "First", "First_pz_Add_je", "1",
         "输入【数量、单价】[或外币、汇率]的方法："},
        {VoucherEntryMode::Adding, 5, 2, "First", "First_pz_use_calc", "1",
         "在借贷方处，按等号键 = 可以调出计算器"},
        {VoucherEntryMode::Modifying, 1, 2, "First", "First_pz_Modi_zy", "1",
         "如果要保存常用的 [摘要]，"},
        {VoucherEntryMode::Modifying, 2, 2, "First", "First_pz_Modi_kj", "1", "若要修改会计科目，"},
        {VoucherEntryMode::Modifying, 3, 1, "First", "First_pz_Modi_fz", "1", "若要修改辅助科目，"},
        {VoucherEntryMode::Modifying, 5, 1, "First", "First_pz_Modi_je", "1",
         "若要修改【数量、单价】[或外币、汇率]，"},
    };
    for (const Case& c : cases) {
        ctx->EntryMode = c.mode;
        const size_t before = rec.shown.size();
        EXPECT_TRUE(ShowFirstUseHint(*ctx, c.col, c.row, ini)) << c.key;
        ASSERT_EQ(rec.shown.size(), before + 1);
        EXPECT_EQ(rec.lastText().substr(0, rec.lastText().find('\n')), c.firstLine);
        EXPECT_NE(rec.lastText().find("\n\n-------- 本提示只出现这一次 --------"),
                  std::string::npos);
        EXPECT_EQ(IniReadString(ini, c.section, c.key, "<none>"), c.value) << c.key;
        // The settings are not loaded again between the two calls, so the hint must be held back
        // within the running session as well as after a restart.
        EXPECT_FALSE(ShowFirstUseHint(*ctx, c.col, c.row, ini)) << c.key;
    }
    // Cells whose conditions do not hold show nothing: a credit with quantities while
    // adding, a debit without, the auxiliary column of an account without attribute, a
    // browsing window.
    ctx->settings = LoadEntrySettings("/nonexistent/cw.ini");
    ctx->EntryMode = VoucherEntryMode::Adding;
    EXPECT_FALSE(DueFirstUseHint(*ctx, 5, 1));
    EXPECT_FALSE(DueFirstUseHint(*ctx, 4, 2));
    EXPECT_FALSE(DueFirstUseHint(*ctx, 3, 2));
    ctx->EntryMode = VoucherEntryMode::Modifying;
    EXPECT_FALSE(DueFirstUseHint(*ctx, 4, 2));
    ctx->EntryMode = VoucherEntryMode::Browsing;
    EXPECT_FALSE(DueFirstUseHint(*ctx, 1, 1));
    // The demonstration shows none; a deleted key brings its hint back.
    ctx->EntryMode = VoucherEntryMode::Adding;
    view.demo = true;
    EXPECT_FALSE(DueFirstUseHint(*ctx, 2, 1));
    view.demo = false;
    ctx->settings = LoadEntrySettings(ini);
    EXPECT_FALSE(DueFirstUseHint(*ctx, 2, 1));
    ASSERT_TRUE(IniDeleteKey(ini, "First", "First_pz_Add_kj"));
    // Deleting the key changes the file but not the settings in memory, so they have to be read
    // again before the hint is due once more.
    ctx->settings = LoadEntrySettings(ini);
    EXPECT_TRUE(DueFirstUseHint(*ctx, 2, 1));
    EXPECT_FALSE(DueFirstUseHint(*ctx, 1, 1));  // IME_chn exists
}
