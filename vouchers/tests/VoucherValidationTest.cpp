// The check of the lines before a save, and the completeness of a cell.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "vouchers/VoucherValidation.h"

namespace {

// Sets the mode to Adding, in which the attributes stored when a voucher was written are not
// compared; the modification test sets Modifying itself.
class Validation : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        open();
        ctx->EntryMode = VoucherEntryMode::Adding;
    }
};

}  // namespace

// Both sides of a case come to the same amount after cleaning and rounding, so the balance rule
// lets it through and only the written-back text is at issue. Cleaning marks the line as changed,
// rounding alone does not: 1,234.56 loses its comma and gets a "*", while 10.005 becomes 10.01 and
// 0.004 becomes 0 without one.
TEST_F(Validation, AmountsAreCleanedRoundedAndWrittenBack) {
    struct Case {
        std::string debit, credit;
        std::string debitAfter, creditAfter;
        bool marked;
    } cases[] = {
        {"1,234.56", "1234.56", "1234.56", "1234.56", true},
        {"1234.56\n", "  1234.56 ", "1234.56", "1234.56", true},  // a pasted cell's line break
        {"0.004", "0.004", "0", "0", false},  // passes the zero rule on the typed value
        {"10.005", "10.005", "10.01", "10.01", false},
        {"-20", "-20", "-20", "-20", false},
    };
    for (const Case& c : cases) {
        grid.setRowCount(2);
        produce(1, {.kjdm = "1001", .jf = c.debit});
        produce(2, {.kjdm = "2202", .df = c.credit});
        // The marks are emptied after producing, so that a "*" found further down can only have
        // been set by the validation.
        grid.setCell(vcol::Changed, 1, "");
        grid.setCell(vcol::Changed, 2, "");
        rec.shown.clear();
        EXPECT_TRUE(ValidateVoucherLines(*ctx)) << c.debit << " " << rec.lastText();
        EXPECT_EQ(cell(vcol::Debit, 1), c.debitAfter);
        EXPECT_EQ(cell(vcol::Credit, 2), c.creditAfter);
        EXPECT_EQ(cell(vcol::Changed, 1), c.marked ? "*" : "") << c.debit;
    }
}

TEST_F(Validation, EachRuleRefusesWithItsMessageAndCursor) {
    struct Line {
        Produced p;
        std::vector<std::pair<int, std::string>> cells{};  // overrides after producing
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::string message;
        int col, row;  // -1: the cursor was not moved
    } cases[] = {
        {"both sides 0",
         {{{.kjdm = "1001", .jf = "5"}}, {{.kjdm = "2202", .df = "5"}, {{vcol::Credit, ""}}}},
         "对[第 2 行]的提醒：\n\n不允许借贷方都为 0 ！",
         -1,
         2},
        {"no number after cleaning",
         {{{.kjdm = "1001", .jf = "1/2"}}, {{.kjdm = "2202", .df = "5"}}},
         "第1行非法！\n\n借方金额为非法数值,请检查!",
         vcol::Debit,
         1},
        {"no number on the credit side",
         {{{.kjdm = "1001", .jf = "5"}}, {{.kjdm = "2202", .df = "1-2"}}},
         "第2行非法！\n\n贷方金额为非法数值,请检查!",
         vcol::Credit,
         2},
        {"out of balance",
         {{{.kjdm = "1001", .jf = "5"}}, {{.kjdm = "2202", .df = "5.01"}}},
         "借贷方不平衡 ！",
         -1,
         -1},
        {"no account",
         {{{.kjdm = "1001", .jf = "5"}}, {{.kjdm = "2202", .df = "5"}, {{vcol::AccountName, " "}}}},
         "第2行非法！\n\n请在该行的[会计科目]栏处按 F5 重新选择一个会计科目！",
         vcol::AccountName,
         2},
        {"no auxiliary subject",
         {{{.kjdm = "1122", .jf = "5"}}, {{.kjdm = "2202", .df = "5"}}},
         "第1行非法！\n\n该行的会计科目：1122 应收账款 属性为：户头\n\n"
         "所以，请在该行的[辅助科目]栏处按 F5 或回车，\n以便选择一个具体的辅助科目！",
         vcol::AuxName,
         1},
        {"no quantity data",
         {{{.kjdm = "2202", .jf = "5"}}, {{.kjdm = "1405", .df = "5", .auxName = "钢材"}}},
         "第2行非法！\n\n该行的会计科目：1405 库存商品 属性为：实物加数量  "
         "需要录入额外的辅助账数据，"
         "\n\n所以，请在该行的借方或贷方金额栏处按 F5 ，\n以便输入相应的辅助账数据！",
         vcol::Credit,
         2},
        {"quantity 0 on an ordinary line",
         // 0.00004 passes the loose test of completeness and rounds to 0 here.
         {{{.kjdm = "1405", .jf = "10", .auxName = "钢材", .qty = "0.00004", .price = "250000"}},
          {{.kjdm = "2202", .df = "10"}}},
         "第1行非法！\n\n非调账情况下，数量(或外币)不能为 0 ！\n请在借方处按 F5 重新输入！",
         vcol::Debit,
         1},
        {"price off by more than 0.01",
         {{{.kjdm = "1405", .jf = "10", .auxName = "钢材", .qty = "3", .price = "3.32"}},
          {{.kjdm = "2202", .df = "10"}}},
         "第1行非法！\n\n借方金额 ≠借方数量(或外币) ×借方单价(或汇率)\n10≠3×3.32\n"
         "请在借方处按 F5 重新输入！",
         vcol::Debit,
         1},
        {"credit rate off",
         {{{.kjdm = "2202", .jf = "700"}},
          {{.kjdm = "1122", .df = "700", .auxName = "美国客户", .qty = "100", .price = "6.9"}}},
         "第2行非法！\n\n贷方金额 ≠贷方数量(或外币) ×贷方单价(或汇率)\n700≠100×6.9\n"
         "请在贷方处按 F5 重新输入！",
         vcol::Credit,
         2},
    };
    for (const Case& c : cases) {
        grid.setRowCount(2);
        // Grid lines count from 1 and the vector from 0, hence the i + 1 for both the producing
        // and the overrides.
        for (size_t i = 0; i < c.lines.size(); ++i) {
            produce(int(i) + 1, c.lines[i].p);
            for (const auto& [col, text] : c.lines[i].cells) grid.setCell(col, int(i) + 1, text);
        }
        // Presetting -1 makes an untouched cursor visible, and column and row are told apart: the
        // zero rule moves to row 2 but leaves the column at -1, the balance rule moves neither.
        view.col = view.row = -1;
        EXPECT_FALSE(ValidateVoucherLines(*ctx)) << c.name;
        EXPECT_EQ(rec.lastText(), c.message) << c.name;
        EXPECT_EQ(view.col, c.col) << c.name;
        EXPECT_EQ(view.row, c.row) << c.name;
    }
}

// The bound applies to the price and not to the product. For 10 over a quantity of 3 the computed
// price is 3.3333, so 3.3433 still passes although 3 × 3.3433 = 10.0299 misses the amount by about
// 0.03; 3.32 is 0.0133 away and fails. Completeness allows 0.35, which 3.32 meets and 3.7, about
// 0.37 away, does not.
TEST_F(Validation, QuantityTimesPriceHasATighterToleranceThanCompleteness) {
    struct Case {
        std::string qty, price, bz;
        bool complete, passes;
    } cases[] = {
        {"3", "3.3333", "", true, true},  // 10 / 3 = 3.3333
        {"3", "3.3433", "", true, true},  // 0.01 away: the bound is included
        {"3", "3.32", "", true, false},   // within 0.35, not within 0.01
        {"3", "3.7", "", false, false},   // outside both
        {"0", "0", "1", true, true},      // an adjustment line needs none
    };
    for (const Case& c : cases) {
        grid.setRowCount(2);
        produce(1, {.kjdm = "1405",
                    .jf = "10",
                    .auxName = "钢材",
                    .qty = c.qty,
                    .price = c.price,
                    .bz = c.bz});
        produce(2, {.kjdm = "2202", .df = "10"});
        // Completeness is asked before the validation, because the validation writes amounts back
        // into the grid and would change what is being asked about.
        EXPECT_EQ(LineCellComplete(*ctx, vcol::Debit, 1), c.complete) << c.price;
        EXPECT_EQ(ValidateVoucherLines(*ctx), c.passes) << c.price << " " << rec.lastText();
    }
}

TEST_F(Validation, CellCompletenessByColumn) {
    produce(1, {.kjdm = "1012", .jf = "5", .counterName = "甲公司"});  // a journal line
    produce(2, {.kjdm = "1012", .df = "5"});                           // without counterparty
    produce(3, {.kjdm = "1122", .jf = "5", .auxName = "甲公司"});
    produce(4, {.kjdm = "1405", .jf = "-", .auxName = "钢材"});
    struct Case {
        int col, row;
        bool complete;
    } cases[] = {
        {1, 2, true}, {2, 1, true}, {3, 1, false}, {3, 3, true},  {4, 1, true},
        {5, 1, true}, {4, 2, true}, {5, 2, false}, {6, 1, false}, {4, 4, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineCellComplete(*ctx, c.col, c.row), c.complete) << c.col << "," << c.row;
    EXPECT_EQ(cell(vcol::Debit, 4), "0.00");  // a lone sign becomes an amount of 0
    // A subject id of 0 counts as no subject, even though the name is still in the cell and the
    // same cell was complete in the loop above.
    grid.setCell(vcol::AuxId, 3, "0");
    EXPECT_FALSE(LineCellComplete(*ctx, vcol::AuxName, 3));
    // Cleared last, since it stays empty for the rest of the test; without a database name even
    // the summary is incomplete.
    ctx->set.dbName.clear();
    EXPECT_FALSE(LineCellComplete(*ctx, vcol::Summary, 1));
}

// The sign counts along with the side: an expense of 5 on the credit side asks, the same reduction
// entered as -5 on the debit side does not. There the second line debits 5, so the debits add up
// to 0 and balance the empty credit side.
TEST_F(Validation, IncomeAndExpenseAgainstTheirSideAsk) {
    struct Case {
        Produced a, b;
        bool asked;
    } cases[] = {
        {{.kjdm = "1001", .jf = "5"}, {.kjdm = "6602", .df = "5"}, true},    // expense credited
        {{.kjdm = "6602", .jf = "-5"}, {.kjdm = "1001", .jf = "5"}, false},  // negative debit
        {{.kjdm = "6001", .jf = "5"}, {.kjdm = "1001", .df = "5"}, true},    // income debited
        {{.kjdm = "1001", .jf = "5"}, {.kjdm = "6001", .df = "5"}, false},
    };
    for (const Case& c : cases) {
        grid.setRowCount(2);
        produce(1, c.a);
        produce(2, c.b);
        rec.shown.clear();
        // With No queued, a question makes the validation return false, so the result and the
        // recorded question must agree.
        rec.questions = {MsgAnswer::No};
        EXPECT_EQ(ValidateVoucherLines(*ctx), !c.asked);
        EXPECT_EQ(rec.asked("对于收支类科目，要求："), c.asked);
        // A case that asks nothing leaves its No in the queue, where a later question would pick
        // it up.
        rec.questions.clear();
    }
    // Yes goes on.
    grid.setRowCount(2);
    // The same lines as the first case, which did ask; with no answer queued the recorder lets the
    // question pass as Yes.
    produce(1, {.kjdm = "1001", .jf = "5"});
    produce(2, {.kjdm = "6602", .df = "5"});
    EXPECT_TRUE(ValidateVoucherLines(*ctx));
}

// The hint needs at least two groups on both sides and a monetary account among the lines. In the
// first case 1001 twice and 6602 make two debit groups against 2202 and 6001, with 15 on either
// side. The hint never refuses: the validation returns true whether or not it was shown.
TEST_F(Validation, ManyDebitsAgainstManyCreditsOnlyHints) {
    const std::string hint = "应尽量少用多借多贷！";
    struct Case {
        std::vector<Produced> lines;
        bool hinted;
    } cases[] = {
        // Two debit groups (the same account twice counts once) and two credit groups.
        {{{.kjdm = "1001", .jf = "5"},
          {.kjdm = "1001", .jf = "5"},
          {.kjdm = "6602", .jf = "5"},
          {.kjdm = "2202", .df = "10"},
          {.kjdm = "6001", .df = "5"}},
         true},
        {{{.kjdm = "1001", .jf = "5"},
          {.kjdm = "1001", .jf = "5"},
          {.kjdm = "2202", .df = "10"},
          {.kjdm = "6001", .df = "0.001"}},
         false},  // the second credit rounds to 0
        // No monetary account: no hint.
        {{{.kjdm = "2202", .jf = "5"},
          {.kjdm = "6602", .jf = "5"},
          {.kjdm = "6001", .df = "5"},
          {.kjdm = "1122", .df = "5", .auxName = "甲公司"}},
         false},
    };
    for (const Case& c : cases) {
        // Cuts the grid back, so that the extra lines of a longer case before do not enter this
        // one's balance.
        grid.setRowCount(2);
        for (size_t i = 0; i < c.lines.size(); ++i) produce(int(i) + 1, c.lines[i]);
        rec.shown.clear();
        // Yes is queued for up to two questions, so that none of them stops the validation.
        rec.questions = {MsgAnswer::Yes, MsgAnswer::Yes};
        EXPECT_TRUE(ValidateVoucherLines(*ctx)) << rec.lastText();
        EXPECT_EQ(rec.anyContains(hint), c.hinted);
    }
    // Either setting silences the hint: zdLX 1 does so with multiJDHint still on, and multiJDHint
    // off does so with zdLX 0. Both rounds reuse the first case, which did hint.
    for (auto off : {std::pair{1, true}, std::pair{0, false}}) {
        grid.setRowCount(2);
        for (size_t i = 0; i < cases[0].lines.size(); ++i) produce(int(i) + 1, cases[0].lines[i]);
        ctx->set.zdLX = off.first;
        ctx->settings.multiJDHint = off.second;
        rec.shown.clear();
        EXPECT_TRUE(ValidateVoucherLines(*ctx));
        EXPECT_FALSE(rec.anyContains(hint));
    }
}

TEST_F(Validation, AModificationRefusesAttributesChangedSinceWriting) {
    ctx->EntryMode = VoucherEntryMode::Modifying;
    produce(1, {.kjdm = "1122", .jf = "5", .auxName = "美国客户"});
    produce(2, {.kjdm = "2202", .df = "5"});
    grid.setCell(vcol::StoredAccountAttr, 1, "4");
    EXPECT_FALSE(ValidateVoucherLines(*ctx));
    EXPECT_EQ(
        rec.lastText(),
        "[第 1 "
        "行]\n\n原来对该会计科目设置了某种属性，并且已经使用，后来又改成另一种属性，\n导致非法！"
        "\n\n请在会计科目栏按 F5 重新选择，系统将自动纠正该错误！");
    // 1 agrees with the account's present attribute, so the account comparison passes and the next
    // refusal comes from the subject alone.
    grid.setCell(vcol::StoredAccountAttr, 1, "1");
    grid.setCell(vcol::AuxAttr, 1, "0");  // the subject no longer keeps a currency
    EXPECT_FALSE(ValidateVoucherLines(*ctx));
    EXPECT_EQ(
        rec.lastText(),
        "[第 1 行]\n\n原来对该辅助科目设置了币种属性，并且已经使用，后来又改变了设置，\n导致非法！"
        "\n\n请在辅助科目栏按 F5 重新选择，系统将自动纠正该错误！");
    // Adding never compares them.
    ctx->EntryMode = VoucherEntryMode::Adding;
    // The grid still holds the subject attribute that was refused just above; only the mode
    // differs.
    EXPECT_TRUE(ValidateVoucherLines(*ctx)) << rec.lastText();
}
