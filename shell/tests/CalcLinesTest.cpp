// The calculator's lines, total, key filter and sending.
#include <gtest/gtest.h>

#include <map>

#include "shell/CalcLines.h"

namespace {

// Results are compared as text, so the form matters as much as the value: (600-10*2)*0.01 is
// 580*0.01 and reads 5.8, while 1/3 and 2/3 are rounded to four decimals.
TEST(CalcLines, EachLineShowsItsValueAndTheTotalSumsThem) {
    struct Case {
        std::string line, result;
    };
    // A trailing operator is dropped (12+ gives 12) and full-width digits and signs are read like
    // plain ones. A line that cannot be evaluated, such as (5 or 3*-2, comes back as typed,
    // whereas 7/0 gives 0.
    for (const Case& c :
         {Case{"5", "5"}, Case{"-2", "-2"}, Case{"-2+1", "-1"}, Case{"(600-10*2)*0.01", "5.8"},
          Case{"12+", "12"}, Case{"1/3", "0.3333"}, Case{"2/3", "0.6667"}, Case{"  ", ""},
          Case{"005", "5"}, Case{"１２＋３", "15"}, Case{"(5", "(5"}, Case{"3*-2", "3*-2"},
          Case{"7/0", "0"}}) {
        EXPECT_EQ(CalcLineResult(c.line), c.result) << c.line;
    }
    const CalcEvaluation total = CalcTotal({"5", "-2", "-1"});
    EXPECT_EQ(total.value, "2");
    EXPECT_TRUE(total.error.empty());
    // The total adds the rounded line results and passes over blank lines: 5 + 0.3333 is 5.3333.
    EXPECT_EQ(CalcTotal({"5", "", "0.3333"}).value, "5.3333");
    // With nothing but blank lines the total is empty rather than 0, which SendCalcTotal takes as
    // nothing to send.
    EXPECT_EQ(CalcTotal({"", ""}).value, "");
    // An invalid line spoils the total.
    const CalcEvaluation bad = CalcTotal({"5", CalcLineResult("(5")});
    // The line itself reports no error; its unchanged text "(5" carries the fault into the total,
    // where it is found.
    EXPECT_FALSE(bad.error.empty());
    EXPECT_EQ(bad.error, "括号不匹配");
}

TEST(CalcLines, TypingIsFilteredByColumn) {
    // The last three are control characters: backspace, Enter and Escape must pass the filter, or
    // the keys would stop working in the grid.
    for (char32_t k : {U'0', U'9', U'+', U'-', U'*', U'/', U'(', U')', U'.', U'&', char32_t(8),
                       char32_t(13), char32_t(27)})
        EXPECT_TRUE(CalcAcceptsKey(1, k)) << int(k);
    for (char32_t k : {U'a', U'=', U' ', U'，', U'x'}) EXPECT_FALSE(CalcAcceptsKey(1, k)) << int(k);
    for (char32_t k : {U'(', U'.', U'&', char32_t(8)}) EXPECT_TRUE(CalcAcceptsKey(2, k)) << int(k);
    for (char32_t k : {U'1', U'+', U')'}) EXPECT_FALSE(CalcAcceptsKey(2, k)) << int(k);
}

TEST(CalcLines, TheThirdUsageItemOnlyWhereTheTotalCanBeSent) {
    for (CalcMode mode : {CalcMode::VoucherCell, CalcMode::LineQuantity, CalcMode::LineAmount,
                          CalcMode::CallerTakesResult}) {
        EXPECT_TRUE(CalcCanSend(mode));
        // Modes that can send show three more lines than NoSending, 18 against 15.
        EXPECT_EQ(CalcUsageLines(mode).size(), 18u);
        EXPECT_EQ(CalcUsageLines(mode).back(), "　都可以将最终结果送回来处");
    }
    EXPECT_FALSE(CalcCanSend(CalcMode::NoSending));
    EXPECT_EQ(CalcUsageLines(CalcMode::NoSending).size(), 15u);
    EXPECT_EQ(CalcUsageLines(CalcMode::NoSending)[1], "1)最左侧每行可以是一个数字");
}

// A voucher line as the calculator sees it.
struct RecordingTarget : CalcTarget {
    // Column 4 is the debit cell; the credit case below moves to column 5.
    int col = 4, row = 2;
    std::map<int, std::string> cells;
    std::vector<std::string> edits;
    bool modified = false;
    std::string quantity, amount;
    int CurrentCol() const override { return col; }
    int CurrentRow() const override { return row; }
    void SetCell(int c, int r, const std::string& t) override {
        // The map has no row in its key, so a write to another row is dropped and shows up as a
        // missing cell.
        if (r == row) cells[c] = t;
    }
    void SetEditText(int c, int r, const std::string& t) override {
        edits.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + t);
    }
    void SetModified() override { modified = true; }
    void SetQuantityText(const std::string& t) override { quantity = t; }
    void SetAmountText(const std::string& t) override { amount = t; }
};

TEST(CalcSending, TheVoucherCellTakesTheRoundedTotalAndTheOtherSideIsZeroed) {
    RecordingTarget debit;
    // From column 4 the total also zeroes 5, 15 and 16; from column 5 it zeroes 4, 13 and 14. Both
    // put a star in column 19.
    SendCalcTotal(CalcMode::VoucherCell, "0.3333", &debit);
    EXPECT_EQ(debit.cells,
              (std::map<int, std::string>{{4, "0.33"}, {5, "0"}, {15, "0"}, {16, "0"}, {19, "*"}}));
    EXPECT_EQ(debit.edits, std::vector<std::string>{"4,2=0.33"});
    EXPECT_TRUE(debit.modified);
    RecordingTarget credit;
    credit.col = 5;
    SendCalcTotal(CalcMode::VoucherCell, "12.345", &credit);  // halves to the even neighbour
    EXPECT_EQ(credit.cells, (std::map<int, std::string>{
                                {5, "12.34"}, {4, "0"}, {13, "0"}, {14, "0"}, {19, "*"}}));
    RecordingTarget dialog;
    SendCalcTotal(CalcMode::LineQuantity, "2.00005", &dialog);
    SendCalcTotal(CalcMode::LineAmount, "1234.565", &dialog);
    EXPECT_EQ(dialog.quantity, "2");
    EXPECT_EQ(dialog.amount, "1234.56");
    // The two dialog modes set their own text and leave the grid's cells alone.
    EXPECT_TRUE(dialog.cells.empty());
    RecordingTarget nothing;
    SendCalcTotal(CalcMode::VoucherCell, "", &nothing);
    SendCalcTotal(CalcMode::NoSending, "5", &nothing);
    // CalcCanSend is true for this mode, yet nothing is written to the target here.
    SendCalcTotal(CalcMode::CallerTakesResult, "5", &nothing);
    EXPECT_TRUE(nothing.cells.empty());
    EXPECT_FALSE(nothing.modified);
    SendCalcTotal(CalcMode::VoucherCell, "5", nullptr);  // no target: nothing happens
}

}  // namespace
