// The voucher grid's keys without the window: Space, the quick account entry, the
// automatic balancing, taking picked accounts and subjects into lines, Enter moving on,
// and what F7 hands the detail-ledger view.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "vouchers/VoucherGridKeys.h"

namespace {

using Texts = std::vector<std::string>;

// Row 0 of the grid is its heading, so voucher line n is grid row n and a voucher of two lines has
// a row count of 3.
class GridKeys : public EntryTest {
protected:
    // Sets the mode directly instead of calling StartAddingVoucher, so no voucher number is worked
    // out and no question is asked.
    void adding() {
        open();
        ctx->EntryMode = VoucherEntryMode::Adding;
    }
    // Reads the columns in the order given, so the expected texts must be listed in that same
    // order.
    Texts cells(int row, std::initializer_list<int> cols) const {
        Texts out;
        for (int c : cols) out.push_back(cell(c, row));
        return out;
    }
};

}  // namespace

TEST_F(GridKeys, SpaceMovesALoneAmountOrFillsTheBalance) {
    adding();
    // The column is where Space is pressed, 4 for debit and 5 for credit. The cursor is the column
    // to go to afterwards, or -1 when the key changes nothing.
    struct Case {
        const char* what;
        int col;
        Produced line;
        double debitTotal, creditTotal;
        int cursor;
        Texts after;  // debit, credit, debit qty, debit price, credit qty, credit price
    } cases[] = {
        {"debit to credit",
         4,
         {.kjdm = "1405", .jf = "100", .qty = "2", .price = "50"},
         0,
         0,
         5,
         {"0", "100", "0", "0", "2", "50"}},
        {"credit to debit",
         5,
         {.kjdm = "1001", .df = "7.5"},
         0,
         0,
         4,
         {"7.5", "0", "0", "0", "0", "0"}},
        {"fill the credit", 5, {.kjdm = "1001"}, 300, 200, 5, {"0", "100", "0", "0", "0", "0"}},
        {"fill the debit", 4, {.kjdm = "1001"}, 300, 200, 4, {"-100", "0", "0", "0", "0", "0"}},
        {"balanced: 0", 4, {.kjdm = "1001"}, 50, 50, 4, {"0", "0", "0", "0", "0", "0"}},
        {"debit amount, Space in credit",
         5,
         {.kjdm = "1001", .jf = "9"},
         0,
         0,
         -1,
         {"9", "0", "0", "0", "0", "0"}},
        {"both amounts", 4, {.kjdm = "1001", .jf = "9"}, 0, 0, -1, {"9", "4", "0", "0", "0", "0"}},
    };
    // A lone amount moves to the other side and takes quantity and price along: 2 and 50 go from
    // columns 13 and 14 to 15 and 16. A line without amounts gets what balances the totals in the
    // cell pressed: with 300 against 200 that is 100 in credit, or -100 in debit.
    for (const Case& c : cases) {
        produce(1, c.line);
        // This case is found by its label, so the text here and in the table must stay the same.
        if (std::string(c.what) == "both amounts") grid.setCell(vcol::Credit, 1, "4");
        // Emptied so that a "*" afterwards can only come from the key.
        grid.setCell(vcol::Changed, 1, "");
        // The totals are set by hand after the line is made, so the amount to fill follows from
        // the case and not from the grid.
        ctx->DebitTotal = c.debitTotal;
        ctx->CreditTotal = c.creditTotal;
        EXPECT_EQ(SpaceInAmountCell(*ctx, c.col, 1), c.cursor) << c.what;
        EXPECT_EQ(cells(1, {4, 5, 13, 14, 15, 16}), c.after) << c.what;
        EXPECT_EQ(cell(vcol::Changed, 1), c.cursor >= 0 ? "*" : "") << c.what;
    }
    // The totals are shown anew after a move.
    produce(1, {.kjdm = "1001", .jf = "12"});
    // Both totals were 0 after the last case, so the 12 in credit shows that they were added up
    // again from the grid.
    SpaceInAmountCell(*ctx, 4, 1);
    EXPECT_EQ(ctx->CreditTotal, 12);
    EXPECT_EQ(ctx->DebitTotal, 0);
}

TEST_F(GridKeys, QuickEntryFindsCodeOrInitialsExactlyAndSkipsChinese) {
    d_.exec("update kjkmGL set py = 'kcxj', wb = 'dlgq' where dm = '1001'");
    d_.exec("update kjkmGL set py = 'yszk' where dm = '1122'");
    // Two accounts with the same initials: the first in code order wins.
    d_.exec("update kjkmGL set py = 'yfzk' where dm in ('1405', '2202')");
    // The set is opened only after the updates above, so that accounts loaded on opening already
    // carry their initials.
    adding();
    // Blanks around the text and upper case do not matter: "  KCXJ " finds the account whose py is
    // kcxj. Either py or wb may match.
    struct Case {
        std::string typed;
        QuickEntry result;
        std::string code, name;
    } cases[] = {
        {"1001", QuickEntry::Found, "1001", "库存现金"},
        {"  KCXJ ", QuickEntry::Found, "1001", "库存现金"},
        {"dlgq", QuickEntry::Found, "1001", "库存现金"},
        {"yfzk", QuickEntry::Found, "1405", "库存商品"},
        {"100", QuickEntry::NotFound, "", ""},  // exact only, no prefix
        {"库存现金", QuickEntry::Skipped, "", "库存现金"},
        {"", QuickEntry::Skipped, "", ""},
        // Only the first 20 bytes count: the code follows 20 blanks.
        {std::string(20, ' ') + "1001", QuickEntry::Skipped, "", std::string(20, ' ') + "1001"},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty row; otherwise a code found before would still stand
        // there when the next text is not found.
        grid.setRowCells(1, std::vector<std::string>(kVoucherGridCols));
        grid.setCell(vcol::Summary, 1, "提现");
        grid.setCell(vcol::Debit, 1, "50");
        grid.setCell(vcol::LineId, 1, "77");
        grid.setCell(vcol::AccountName, 1, c.typed);
        EXPECT_EQ(QuickAccountEntry(*ctx, 1), c.result) << c.typed;
        EXPECT_EQ(cell(vcol::AccountCode, 1), c.code) << c.typed;
        EXPECT_EQ(cell(vcol::AccountName, 1), c.name) << c.typed;
        // Without a match the code stays empty. Chinese text is left as typed, whereas a text that
        // was looked up in vain is removed from the name cell.
        if (c.result != QuickEntry::Found) continue;
        // The amounts go; summary and stored id stay.
        EXPECT_EQ(cells(1, {1, 4, 18, 19}), (Texts{"提现", "", "77", "*"})) << c.typed;
        // The expected values come from the account list itself. The account's sx goes into two
        // columns, 7 and 21; lb and fx go into 23 and 24.
        const AccountEntry* a = ctx->lists.Account(c.code);
        EXPECT_EQ(cells(1, {7, 21, 23, 24}), (Texts{std::to_string(a->sx), std::to_string(a->sx),
                                                    std::to_string(a->lb), std::to_string(a->fx)}));
    }
}

TEST_F(GridKeys, QuickEntryBalancesTheNewLineWhenAutoBalanceIsOn) {
    adding();
    ctx->settings.autoBalance = true;
    produce(1, {.kjdm = "1002", .jf = "80"});
    // The heading and two lines, the second one blank for the quick entry.
    grid.setRowCount(3);
    grid.setCell(vcol::AccountName, 2, "1001");
    ASSERT_EQ(QuickAccountEntry(*ctx, 2), QuickEntry::Found);
    EXPECT_EQ(cells(2, {4, 5}), (Texts{"0", "80"}));
    EXPECT_EQ(view.totals.credit, "       80.00");
}

TEST_F(GridKeys, AutoBalanceFillsAnEmptyLineOnItsNaturalSide) {
    adding();
    struct Case {
        const char* what;
        std::string kjdm;
        std::string debit, credit;  // the other line
        std::string lineDebit, lineCredit;
        bool autoBalance = true, demo = false, withSubject = false;
        Texts after;
    } cases[] = {
        {"credit needed", "1001", "120", "0", "", "", true, false, false, {"0", "120"}},
        {"debit needed", "1001", "0", "120.5", "0.00", "0", true, false, false, {"120.5", "0"}},
        {"income takes a negative credit",
         "6001",
         "0",
         "50",
         "",
         "",
         true,
         false,
         false,
         {"0", "-50"}},
        {"expense takes a negative debit",
         "6602",
         "50",
         "0",
         "",
         "",
         true,
         false,
         false,
         {"-50", "0"}},
        {"income, credit needed", "6001", "50", "0", "", "", true, false, false, {"0", "50"}},
        {"an amount stays", "1001", "120", "0", "3", "", true, false, false, {"3", ""}},
        {"setting off", "1001", "120", "0", "", "", false, false, false, {"", ""}},
        {"demonstration", "1001", "120", "0", "", "", true, true, false, {"", ""}},
        {"subject chosen", "1122", "120", "0", "", "", true, false, true, {"", ""}},
        {"balanced", "1001", "0", "0", "", "", true, false, false, {"", ""}},
    };
    for (const Case& c : cases) {
        grid.setRowCount(2);
        produce(1, {.kjdm = "1002", .jf = c.debit, .df = c.credit});
        produce(2, {.kjdm = c.kjdm, .auxName = c.withSubject ? "甲公司" : ""});
        // Written apart from produce, so that the cells hold exactly the texts of the case,
        // including the difference between "" and "0".
        grid.setCell(vcol::Debit, 2, c.lineDebit);
        grid.setCell(vcol::Credit, 2, c.lineCredit);
        if (!c.withSubject) grid.setCell(vcol::AuxId, 2, "");  // just picked: no id yet
        grid.setCell(vcol::Changed, 2, "");
        ctx->settings.autoBalance = c.autoBalance;
        view.demo = c.demo;
        AutoBalanceLine(*ctx, 2);
        EXPECT_EQ(cells(2, {4, 5}), c.after) << c.what;
        // A line left alone must keep its very texts and get no mark. A filled one has "0" on its
        // other side, even where that cell was empty.
        const bool filled = c.after != Texts{c.lineDebit, c.lineCredit};
        EXPECT_EQ(cell(vcol::Changed, 2), filled ? "*" : "") << c.what;
    }
    view.demo = false;
}

TEST_F(GridKeys, PickedAccountReplacesTheLineButKeepsSummaryIdAndMark) {
    adding();
    produce(
        1,
        {.kjdm = "1405", .jf = "30", .zy = "购料", .auxName = "钢材", .qty = "3", .price = "10"});
    grid.setCell(vcol::LineId, 1, "12");
    grid.setCell(vcol::Changed, 1, "");
    // The summary and the stored id stay, while subject, amount and quantity become empty cells,
    // not "0". The mark was emptied above, so the "*" is raised by this call, together with
    // EntryModified.
    ApplyChosenAccount(*ctx, 1, {"6602", "管理费用", 0, 5, 0});
    EXPECT_EQ(cells(1, {1, 2, 3, 4, 6, 7, 8, 13, 18, 19, 21, 23, 24}),
              (Texts{"购料", "管理费用", "", "", "6602", "0", "", "", "12", "*", "0", "5", "0"}));
    EXPECT_TRUE(ctx->EntryModified);
}

TEST_F(GridKeys, AnAccountThatLostItsAttributeLosesTheSubject) {
    adding();
    produce(1,
            {.kjdm = "1405", .jf = "30", .auxName = "钢材", .qty = "3", .price = "10", .bz = "1"});
    // Unchanged attribute: nothing.
    EXPECT_FALSE(ClearAttributeDrift(*ctx, 1));
    // An attribute of "0" and an empty one both count as lost.
    for (const char* now : {"0", ""}) {
        // Made anew for each value, since the call below clears the line.
        produce(
            1,
            {.kjdm = "1405", .jf = "30", .auxName = "钢材", .qty = "3", .price = "10", .bz = "1"});
        grid.setCell(vcol::AccountAttr, 1, now);
        grid.setCell(vcol::Changed, 1, "");
        EXPECT_TRUE(ClearAttributeDrift(*ctx, 1)) << now;
        // Only what hangs on the subject goes: its name becomes empty, while its id and the
        // quantity and price cells become "0". The debit of 30 stays, so the voucher's balance
        // does not change.
        EXPECT_EQ(cells(1, {3, 4, 8, 9, 13, 14, 17, 19}),
                  (Texts{"", "30", "0", "0", "0", "0", "", "*"}));
    }
}

TEST_F(GridKeys, TheAuxiliaryPickerWantsAnAccountWithAnAttribute) {
    adding();
    grid.setCell(vcol::AccountCode, 1, "");
    EXPECT_FALSE(AuxPickerMayOpen(*ctx, 1));
    EXPECT_EQ(rec.lastText(), "请先在会计科目栏选择一个会计科目，才能选择辅助科目。");
    produce(1, {.kjdm = "1001", .jf = "1"});
    EXPECT_FALSE(AuxPickerMayOpen(*ctx, 1));
    // The message is compared in two parts: here up to its first line break, below for the start
    // of the advice that follows.
    EXPECT_EQ(rec.lastText().substr(0, rec.lastText().find('\r')),
              "对应的会计科目没有属性，所以无法选择辅助科目。");
    EXPECT_NE(rec.lastText().find("\r\r\r如果需要核算到辅助科目，\r"), std::string::npos);
    produce(1, {.kjdm = "1405", .jf = "1"});
    EXPECT_TRUE(AuxPickerMayOpen(*ctx, 1));
    struct Case {
        std::string attr, category;
    } cases[] = {{"2", "1"}, {"4", "3"}, {"14", "13"}, {" 7 ", "7"}, {"1", "1"}, {"9", "9"}};
    // In these cases 2, 4 and 14 give the number before them, while 1, 7 and 9 stand for
    // themselves. Blanks around the text are ignored.
    for (const Case& c : cases) EXPECT_EQ(AuxCategoryFor(c.attr), c.category) << c.attr;
}

TEST_F(GridKeys, SeveralSubjectsOnTheLastLineMakeOneLineEach) {
    adding();
    // 300 in debit against three lines of 100 in credit: the amount is repeated on every line, not
    // divided among the subjects.
    produce(1, {.kjdm = "1002", .jf = "300"});
    produce(2, {.kjdm = "1122", .df = "100", .zy = "收款"});
    grid.setCell(vcol::CounterName, 2, "旧单位");
    grid.setCell(vcol::LineId, 2, "77");  // as a stored line carries it
    const std::vector<ChosenAux> three = {
        {aux["甲公司"], 0, "甲公司"}, {aux["美国客户"], 1, "美国客户"}, {aux["钢材"], 0, "钢材"}};
    EXPECT_EQ(ApplyChosenAuxes(*ctx, 2, three), 3);
    ASSERT_EQ(grid.rowCount(), 5);
    for (int i = 0; i < 3; ++i) {
        const int r = 2 + i;
        EXPECT_EQ(cells(r, {0, 1, 5, 6, 19, 20}),
                  (Texts{std::to_string(r), "收款", "100", "1122", "*", ""}));
        // The id goes into column 8, and the subject's sx into both 9 and 22.
        EXPECT_EQ(
            cells(r, {3, 8, 9, 22}),
            (Texts{three[size_t(i)].mc, std::to_string(three[size_t(i)].id),
                   std::to_string(three[size_t(i)].sx), std::to_string(three[size_t(i)].sx)}));
        // Only the line picked on stays the stored one; the copies are new lines.
        EXPECT_EQ(cell(vcol::LineId, r), i == 0 ? "77" : "") << r;
    }
    // The cursor returns to the first of the lines, in the debit column although the amount stands
    // in credit.
    EXPECT_EQ(view.col, vcol::Debit);
    EXPECT_EQ(view.row, 2);
    // On a line that is not the last only the first is taken.
    EXPECT_EQ(ApplyChosenAuxes(*ctx, 3, {three[2], three[0]}), 1);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(cell(vcol::AuxName, 3), "钢材");
}

TEST_F(GridKeys, EnterMovesRightThenDownAndAddsALineOnlyWhenUnbalanced) {
    adding();
    produce(1, {.kjdm = "1001", .jf = "100", .zy = "提现"});
    produce(2, {.kjdm = "1002", .df = "100", .zy = ""});
    // Called after the amounts are set straight into the cells, here and further down, so that the
    // totals are up to date when Enter has to tell whether the voucher balances.
    ShowVoucherTotals(*ctx);
    struct Case {
        int col, row;
        EnterMove::Kind kind;
        int toCol, toRow;
    } cases[] = {
        {1, 1, EnterMove::MoveTo, 2, 1},
        {4, 1, EnterMove::MoveTo, 5, 1},
        {5, 1, EnterMove::MoveTo, 1, 2},
        {5, 2, EnterMove::Stay, -1, -1},  // balanced
    };
    // From the credit column Enter goes to the summary of the next line. On the last line there is
    // nowhere to go: with 100 on both sides it stays, and column and row are -1. The third case
    // also copies the summary that is checked below.
    for (const Case& c : cases) {
        const EnterMove m = EnterReleased(*ctx, c.col, c.row);
        EXPECT_EQ(m.kind, c.kind) << c.col << "," << c.row;
        EXPECT_EQ(m.col, c.toCol);
        EXPECT_EQ(m.row, c.toRow);
    }
    // The summary went into the next line, which had none; a line with its own keeps it.
    EXPECT_EQ(cell(vcol::Summary, 2), "提现");
    grid.setCell(vcol::Summary, 2, "存现");
    EnterReleased(*ctx, 5, 1);
    EXPECT_EQ(cell(vcol::Summary, 2), "存现");
    // 100 against 90 no longer balances, so the same key in the same cell now asks for a new line.
    grid.setCell(vcol::Credit, 2, "90");
    ShowVoucherTotals(*ctx);
    EXPECT_EQ(EnterReleased(*ctx, 5, 2).kind, EnterMove::AddLine);
    // An incomplete cell keeps the cursor: an account name without code.
    grid.setCell(vcol::AccountCode, 2, "");
    EXPECT_EQ(EnterReleased(*ctx, 2, 2).kind, EnterMove::Stay);
}

TEST_F(GridKeys, TheLedgerRequestReadsEmptyCellsAsZero) {
    adding();
    header.SetText(HeaderField::Year, "2024");
    header.SetText(HeaderField::Month, "5");
    produce(1, {.kjdm = "1001", .jf = "1"});
    produce(2, {.kjdm = "1405", .jf = "1", .auxName = "钢材"});
    produce(3, {.kjdm = "1122", .jf = "1", .auxName = "美国客户"});
    grid.setRowCount(5);
    grid.setCell(vcol::AccountCode, 4, "9999");  // an account gone from the list
    grid.setCell(vcol::AccountName, 4, "旧科目");
    struct Case {
        int row, kind, kjsx, fzsx;
        std::string fzId;
        bool box;
        std::string caption;
    } cases[] = {
        {1, 1, 0, 0, "0", false, "科目：库存现金"},
        {2, 2, 4, 0, std::to_string(aux["钢材"]), true, "科目：库存商品－－钢材"},
        {3, 2, 1, 1, std::to_string(aux["美国客户"]), true, "科目：应收账款－－美国客户"},
        {4, 1, 0, 0, "0", false, "科目：旧科目"},
    };
    for (const Case& c : cases) {
        const LedgerViewRequest r = LedgerRequestForLine(*ctx, c.row);
        EXPECT_EQ(r.kind, c.kind) << c.row;
        EXPECT_EQ(r.kjsx, c.kjsx) << c.row;
        EXPECT_EQ(r.fzsx, c.fzsx) << c.row;
        EXPECT_EQ(r.fzId, c.fzId) << c.row;
        EXPECT_EQ(r.quantityBoxShown, c.box) << c.row;
        EXPECT_EQ(r.accountCaption, c.caption) << c.row;
        EXPECT_EQ(r.setCaption, "账套：测试账套");
        EXPECT_EQ(r.year + "." + r.month, "2024.5");
        EXPECT_EQ(r.dbName, "cw001.mdb");
    }
}

TEST_F(GridKeys, NoSetOrNothingToBrowseAnswersTheKey) {
    // The set is not open yet, and that is answered before anything else.
    EXPECT_FALSE(GridMayAct(*ctx));
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
    open();
    // An empty voucher still has the heading and one blank line. While browsing, that count means
    // there is nothing to act on.
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_FALSE(GridMayAct(*ctx));
    EXPECT_EQ(rec.lastText(),
              "若要查询一笔　凭证，直接输入：年、月、凭证号，再回车即可。\n\n"
              "若要输入新的　凭证，需要先点击【新增一笔】按钮。\n\n"
              "若要修改、删除凭证，需要先输入要修改或删除的：年、月、凭证号，\n"
              "　　　　　　　　　　再点击【修改本笔】或【删除本笔】按钮。");
    // The same two rows are enough while adding, as the blank line is there to be filled in.
    ctx->EntryMode = VoucherEntryMode::Adding;
    EXPECT_TRUE(GridMayAct(*ctx));
    ctx->EntryMode = VoucherEntryMode::Browsing;
    // Back in browsing with two lines, the row count alone lets the key through.
    grid.setRowCount(3);
    EXPECT_TRUE(GridMayAct(*ctx));
}
