// The auxiliary opening-balance grid without a screen: which second value an account has,
// loading with what is off, the differences and totals, the check, and the save (quantities
// only where they apply, the January rule, zeros delete, one transaction).
#include "OpeningFixture.h"
#include "opening/AuxBalances.h"

namespace {

// Drives the grid functions as the window would, with load for opening an account and enter for
// typing. Grid, account and columns are members, so a second load in a test works on the grid that
// the first one filled.
class AuxGridTest : public OpeningTest {
protected:
    PlainStringGrid g{acol::Count, 4, 3, 1};
    DbQuery subjects, stored_;
    AuxAccount acct;
    AuxColumns cols;

    // The order matters: the columns are derived from the opened subjects, and both the headings
    // and the figures depend on them. A failing ASSERT here leaves only this helper, not the
    // calling test.
    void load(const std::string& code, int attr, int month, const std::string& direction = "借") {
        acct = {kDb,  code, "账户", direction, AttributeNameFor(attr), std::to_string(attr),
                attr, 2024, month};
        ASSERT_TRUE(OpenAuxBalances(acct, subjects, stored_));
        cols = DeriveAuxColumns(attr, subjects.get());
        WriteAuxHeadings(g, acct, cols);
        LoadAuxBalanceGrid(g, *subjects, stored_.get(), acct, cols);
    }
    static std::string AttributeNameFor(int attr) { return attr == 4 ? "实物加数量" : "日记账"; }
    int rowOf(const std::string& name) {
        for (int r = kFirstSubjectRow; r < g.rowCount(); ++r)
            if (g.cell(acol::Name, r) == name) return r;
        return -1;
    }
    // Types values into columns 3.. of a subject's row as edits do and marks it.
    void enter(const std::string& name, const std::vector<std::string>& values, int from = 3) {
        // Each cell refreshes its own column total, while the row difference is computed once
        // after the last value. The "*" marks the row as modified; without it the save answers
        // that nothing was changed.
        const int r = rowOf(name);
        for (size_t i = 0; i < values.size(); ++i) {
            g.setCell(from + int(i), r, values[i]);
            RefreshAuxTotals(g, from + int(i), acct, cols);
        }
        RefreshAuxRowDifference(g, r, acct, cols);
        g.setCell(acol::Mark, r, "*");
    }
};

// The same account is loaded again after a currency subject is added, because the columns are
// derived only at loading. It changes from amounts only to amounts with currency.
TEST_F(AuxGridTest, TheSecondValueFollowsTheAttributeAndTheCategorysCurrencies) {
    subject(3, "钢材");
    subject(1, "工行");
    load("1403", 4, 4);
    EXPECT_TRUE(cols.withQty);
    EXPECT_EQ(cols.label(), "数量");
    EXPECT_EQ(g.cell(acol::Unit, 0), "计量");
    EXPECT_EQ(g.cell(acol::YearStartQty, 1), "数量");
    EXPECT_TRUE(AuxChoiceOffered(acct, cols));
    load("1002", 2, 4);
    EXPECT_TRUE(cols.amountsOnly());
    EXPECT_FALSE(AuxChoiceOffered(acct, cols));
    // A width of -1 stands for a column that is not shown. With amounts only, the year-start
    // amount gets the wider 170 and its companion column disappears.
    EXPECT_EQ(AuxValueColumnWidth(acol::YearStartQty, acct, cols, 2), -1);
    EXPECT_EQ(AuxValueColumnWidth(acol::YearStart, acct, cols, 2), 170);
    subject(2, "美元户", 1);
    load("1002", 2, 4);
    EXPECT_TRUE(cols.withCurrency);
    EXPECT_EQ(g.cell(acol::Unit, 0), "外币");
    EXPECT_EQ(g.cell(acol::YearStartQty, 1), "外币");
    // The choice of what to show: second values, amounts or both.
    EXPECT_EQ(AuxValueColumnWidth(acol::DebitsQty, acct, cols, 0), 120);
    EXPECT_EQ(AuxValueColumnWidth(acol::Debits, acct, cols, 0), -1);
    EXPECT_EQ(AuxValueColumnWidth(acol::DebitsQty, acct, cols, 1), -1);
    WriteAuxChoiceHeadings(g, acct, cols, 1);
    EXPECT_EQ(g.cell(acol::Debits, 0), "            月初借方累计");
    EXPECT_EQ(g.cell(acol::DebitsQty, 0), "");
    // In January the month-start column is dropped, as it would repeat the year start.
    load("1002", 2, 1);
    EXPECT_EQ(AuxValueColumnWidth(acol::YearStartQty, acct, cols, 2), 170);
    EXPECT_EQ(AuxValueColumnWidth(acol::MonthStart, acct, cols, 2), -1);
}

// Steel has amounts 100 + 20 = 120, which agree, but quantities 10 + 2 = 12 against 9, so 3 is
// off. Wood has 50 against 45, so 5 is off.
TEST_F(AuxGridTest, LoadingShowsWhatIsOffAsAnEditWould) {
    const int64_t steel = subject(3, "钢材");
    const int64_t wood = subject(3, "木材");
    const int64_t iron = subject(3, "铁");
    // Amounts balance, quantities are 3 off; amounts 5 off; all balanced.
    opening({.month = 4,
             .kjdm = "1403",
             .fzdm1 = steel,
             .kjsx = 4,
             .ncJE = 100,
             .jfjeLJ = 20,
             .JE = 120,
             .ncSL = 10,
             .jfslLJ = 2,
             .SL = 9});
    opening({.month = 4, .kjdm = "1403", .fzdm1 = wood, .kjsx = 4, .ncJE = 50, .JE = 45});
    opening({.month = 4, .kjdm = "1403", .fzdm1 = iron, .kjsx = 4, .ncJE = 1, .JE = 1});
    load("1403", 4, 4);
    EXPECT_EQ(g.cell(acol::Difference, rowOf("钢材")), "3(数量)");
    EXPECT_EQ(g.cell(acol::Difference, rowOf("木材")), "5(金额)");
    EXPECT_EQ(g.cell(acol::Difference, rowOf("铁")), "");
    // Year starts add up to 100 + 50 + 1 = 151. The totals are off by 5 in amounts and by 3 in
    // quantities, and the total row names the amounts.
    EXPECT_EQ(g.cell(acol::YearStart, kAuxTotalRow), "151");
    EXPECT_EQ(g.cell(acol::Difference, kAuxTotalRow), "5(金额)");
    // After an edit the same row says the same.
    enter("钢材", {"10"});
    EXPECT_EQ(g.cell(acol::Difference, rowOf("钢材")), "3(数量)");
    EXPECT_FALSE(CheckAuxBalances(g, acct, false, false));
    EXPECT_EQ(rec.lastText(), "第 1 行的科目：钢材  不平！") << "by name; no unit of measure";
}

TEST_F(AuxGridTest, AmountsOnlyLabelTheirDifferenceAfterLoadingButNotAfterAnEdit) {
    const int64_t a = subject(1, "工行");
    opening({.month = 4, .kjdm = "1002", .fzdm1 = a, .kjsx = 2, .ncJE = 50, .JE = 45});
    load("1002", 2, 4);
    EXPECT_EQ(g.cell(acol::Difference, rowOf("工行")), "5(金额)");
    // The year start becomes 60 against a month start of 45, so the difference is 15, now without
    // the label that loading wrote.
    enter("工行", {"60"}, acol::YearStart);
    EXPECT_EQ(g.cell(acol::Difference, rowOf("工行")), "15");
}

// The two subjects differ in the attribute given as the last argument: 1 takes foreign-currency
// figures, 0 does not. Both are saved in one call.
TEST_F(AuxGridTest, SavingStoresQuantitiesOnlyWhereTheyApply) {
    const int64_t usd = subject(1, "美元户", 1);
    const int64_t cny = subject(1, "人民币户", 0);
    opening({.month = 4,
             .kjdm = "1002",
             .fzdm1 = cny,
             .kjsx = 2,
             .ncJE = 9,
             .JE = 9,
             .ncSL = 2,
             .SL = 2});
    load("1002", 2, 4);
    // The values alternate between second value and amount, for year start, debits, credits and
    // month start in turn.
    enter("美元户", {"10", "700", "0", "0", "0", "0", "10", "700"});
    enter("人民币户", {"", "30", "", "0", "", "0", "", "30"});
    ASSERT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Saved);
    // The row with attribute 0 gets its new amount 30 but keeps the old 2 in the quantity fields,
    // although those cells were cleared. The other row stores 700 with 10.
    EXPECT_EQ(stored(2024, 4),
              (Rows{"1002|" + std::to_string(cny) + "|2|0|30|0|0|30|2|0|0|2",
                    "1002|" + std::to_string(usd) + "|2|1|700|0|0|700|10|0|0|10"}));
    // Clearing a row deletes it.
    load("1002", 2, 4);
    // Empty cells count as zeros, and a row of zeros is deleted rather than stored, which leaves
    // only the other subject's row.
    enter("美元户", {"", "", "", "", "", "", "", ""});
    ASSERT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Saved);
    EXPECT_EQ(stored(2024, 4).size(), 1u);
}

TEST_F(AuxGridTest, AJanuaryStartStoresTheYearStartPairAsTheMonthStart) {
    const int64_t steel = subject(3, "钢材");
    load("1403", 4, 1);
    enter("钢材", {"12.5", "300"});
    EXPECT_EQ(g.cell(acol::Difference, rowOf("钢材")), "");
    ASSERT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Saved);
    EXPECT_EQ(stored(2024, 1),
              (Rows{"1403|" + std::to_string(steel) + "|4|0|300|0|0|300|12.5|0|0|12.5"}));
}

// Walks through the answers in order: no subjects, subjects without figures, nothing modified, a
// cell that is no number, an unbalanced row declined, and a failing store.
TEST_F(AuxGridTest, TheCheckAndTheSaveRefuseWhatTheyMust) {
    load("1403", 4, 4);
    EXPECT_FALSE(CheckAuxBalances(g, acct, true, true));
    EXPECT_EQ(rec.lastText(), "没有任何数据！不必检测、视同正确！");
    EXPECT_EQ(SaveAuxBalances(g, acct, cols, true), SaveOutcome::Refused);
    EXPECT_EQ(rec.lastText(), "没有任何辅助科目，无法保存！");
    subject(3, "钢材", 0);
    load("1403", 4, 4);
    rec.shown.clear();
    EXPECT_TRUE(CheckAuxBalances(g, acct, false, true));
    EXPECT_EQ(rec.lastText(), "注：\r如果所有辅助科目均无余额，则可以都不输入。");
    EXPECT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Refused);
    EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
    // A lone minus sign in the amount column is not taken as 0; the save names the row and stops
    // before the balance question.
    enter("钢材", {"", "-"});
    EXPECT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Refused);
    EXPECT_EQ(rec.lastText(), "第 1 行的科目：钢材  的金额不是有效数字，请改正后再保存！");
    // 100 against a month start of 90 is out of balance, so the save asks first, and No ends it as
    // Cancelled.
    enter("钢材", {"", "100", "", "0", "", "0", "", "90"});
    rec.answers = {MsgAnswer::No};
    EXPECT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Cancelled);
    EXPECT_EQ(rec.lastText(),
              "第 1 行的科目：钢材  不平！　必须满足以下等式：\r\r年初余额列 ＋ 4月初借方累计列 － "
              "4月初贷方累计列 ＝ 4月初余额列\r\r\r仍然先保存吗？");
    // This time the save gets past the question and fails while storing. Nothing may remain in the
    // database, and the mark must stay so that the row still counts as modified.
    failStoresOf("1403");
    EXPECT_EQ(SaveAuxBalances(g, acct, cols, false), SaveOutcome::Failed);
    EXPECT_TRUE(stored(2024, 4).empty());
    EXPECT_EQ(g.cell(acol::Mark, rowOf("钢材")), "*");
}

}  // namespace
