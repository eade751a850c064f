// The opening-balance entry's grid without a screen: loading the chart and the stored sums,
// the tidy of pasted amounts, row differences, the totals by balance side, the full check,
// and the save (one transaction, its refusals and its question); and that a saved row makes
// the balance query, the detail ledger and the next year's opening agree.
#include "OpeningFixture.h"
#include "books/BooksQuery.h"
#include "books/LedgerLines.h"
#include "opening/OpeningGrid.h"

namespace {

// Each test loads the grid with load(), changes cells through enter() or setCell, then calls a
// check or a save and compares cells, shown messages or stored rows. Rows are looked up by account
// code, so load() must run before rowOf(), enter() or cell(). The tests share no grid, since
// googletest builds a new fixture object for each.
class OpeningGridTest : public OpeningTest {
protected:
    // The small chart's accounts start at row 5, below the headings and totals. Messages count
    // accounts from 1, so grid row 5 is 第 1 行.
    PlainStringGrid g{ocol::Count, 6, 5, 1};
    DbQuery accounts, sums;
    OpeningState state;

    // May be called again within a test to start over from what is stored. A failed ASSERT here
    // returns from load() only, and the calling test goes on.
    void load(int month) {
        state.usable = true;
        state.period = {2024, month};
        WriteOpeningHeadings(g, state.period);
        ASSERT_TRUE(OpenOpeningBalances(kDb, state.period, accounts, sums));
        LoadOpeningGrid(g, *accounts, sums.get(), month);
        state.accountsEmpty = accounts->IsEmpty();
        state.sumsEmpty = sums->IsEmpty();
    }
    int rowOf(const std::string& code) { return OpeningRowOfCode(g, code); }
    // Types the four amounts of an account's row as an edit does, marks it.
    void enter(const std::string& code, std::vector<std::string> values) {
        const int r = rowOf(code);
        for (size_t i = 0; i < values.size(); ++i) {
            g.setCell(ocol::YearStart + int(i), r, values[i]);
            // Only the totals are refreshed, and the month start is not derived from the other
            // amounts as OpeningAmountChanged would do. It keeps exactly what the test typed,
            // which is how unbalanced rows are made.
            RefreshOpeningTotals(g, ocol::YearStart + int(i), state.period.month);
        }
        // Runs after the loop because the difference needs all four amounts. Amounts missing from
        // a shorter list keep what was loaded.
        RefreshOpeningRowDifference(g, r, state.period.month);
        // A save without a marked row is refused as unchanged, so an edit that skips this would
        // never be stored.
        g.setCell(ocol::Mark, r, "*");
    }
    std::string cell(int col, const std::string& code) { return g.cell(col, rowOf(code)); }
};

TEST_F(OpeningGridTest, TheChartIsLaidOutWithItsKindsAndTheStoredSums) {
    smallChart();
    const int64_t bank = subject(1, "工商银行");
    opening({.month = 3,
             .kjdm = "1002",
             .fzdm1 = bank,
             .kjsx = 2,
             .ncJE = 70,
             .jfjeLJ = 5,
             .dfjeLJ = 1,
             .JE = 80});
    // Stored after the row of 1002 but expected above it: rows follow the chart, not the order of
    // the stored sums.
    opening({.month = 3, .kjdm = "1001", .ncJE = 100, .jfjeLJ = 30, .dfjeLJ = 10, .JE = 120});
    load(3);
    EXPECT_EQ(g.rowCount(), 11);
    EXPECT_EQ(g.rowCells(5), (std::vector<std::string>{"1", "1001", "库存现金", "借", "", "", "100",
                                                       "30", "10", "120", "", "", "", "", "0"}));
    EXPECT_EQ(g.cell(ocol::Name, rowOf("112201")), "    甲公司");
    EXPECT_EQ(KindOfOpeningRow(g, rowOf("1122")), OpeningRowKind::NonLeaf);
    EXPECT_EQ(KindOfOpeningRow(g, rowOf("1002")), OpeningRowKind::WithAttribute);
    EXPECT_EQ(cell(ocol::Attribute, "1002"), "日记账");
    EXPECT_EQ(cell(ocol::Difference, "1002"), "-6") << "70 + 5 - 1 - 80";
    // 100 of 1001 plus 70 of 1002: the row with an attribute is read-only here but still counts in
    // its side's total.
    EXPECT_EQ(g.cell(ocol::YearStart, kDebitTotalRow), "170");
    EXPECT_EQ(g.cell(ocol::YearStart, kCreditTotalRow), "0");
    EXPECT_EQ(g.cell(ocol::YearStart, kSetDifferenceRow), "170");
    // The side's totals obey the same formula as a row: 170 + 35 - 11 - 200 = -6.
    EXPECT_EQ(g.cell(ocol::Difference, kDebitTotalRow), "-6");
    EXPECT_EQ(g.cell(ocol::Difference, kSetDifferenceRow), "不平");
    EXPECT_EQ(g.cell(ocol::Name, kSetDifferenceRow), "年初借贷差、月初借贷差");
    EXPECT_EQ(g.cell(ocol::Debits, 0), "2024年3月");
}

// The two sides move in opposite directions: debit account 1001 gives 100 + 30 - 10 = 120, credit
// account 3001 gives 100 - 30 + 10 = 80. A row that agrees shows an empty difference, not 0.
TEST_F(OpeningGridTest, EditsShowEachRowsDifferenceAndTheSidesTotals) {
    smallChart();
    load(3);
    enter("1001", {"100", "30", "10", "120"});
    EXPECT_EQ(cell(ocol::Difference, "1001"), "");
    enter("3001", {"100", "30", "10", "80"});
    EXPECT_EQ(cell(ocol::Difference, "3001"), "");
    // The month start is now 20 short: 100 + 30 - 10 - 100 = 20. setCell alone recalculates
    // nothing, so the refresh has to follow.
    g.setCell(ocol::MonthStart, rowOf("1001"), "100");
    RefreshOpeningRowDifference(g, rowOf("1001"), 3);
    EXPECT_EQ(cell(ocol::Difference, "1001"), "20");

    struct Case {
        std::string credit, debit, row4, mark;
    } const cases[] = {{"500", "500", "", ""}, {"500", "400", "-100", "不平"}};
    // With the movements at zero, each row agrees once its month start equals its year start, and
    // only the balance between the sides is left to vary.
    for (const char* code : {"1001", "3001"})
        for (int col : {ocol::Debits, ocol::Credits}) g.setCell(col, rowOf(code), "0");
    for (const Case& c : cases) {
        g.setCell(ocol::YearStart, rowOf("3001"), c.credit);
        g.setCell(ocol::YearStart, rowOf("1001"), c.debit);
        g.setCell(ocol::MonthStart, rowOf("1001"), c.debit);
        g.setCell(ocol::MonthStart, rowOf("3001"), c.credit);
        // Several columns of two rows have changed since the last refresh, so column 0, which is
        // no amount column, is passed and one call has to bring the totals of both year start and
        // month start up to date.
        RefreshOpeningTotals(g, 0, 3);
        // The difference is debit less credit, so 400 against 500 gives -100. Equal sides leave
        // the cell empty.
        EXPECT_EQ(g.cell(ocol::YearStart, kSetDifferenceRow), c.row4) << c.debit;
        EXPECT_EQ(g.cell(ocol::Difference, kSetDifferenceRow), c.mark) << c.debit;
        EXPECT_EQ(OpeningSetUnbalanced(g), !c.mark.empty());
    }
}

// A change of the year start or a movement sets the month start as the save would store it;
// a change of the month start itself, or of a row not entered here, leaves it.
TEST_F(OpeningGridTest, TheMonthStartFollowsTheYearStartAndTheMovements) {
    smallChart();
    // The expected month start is compared as text, so 0.1 + 0.2 has to come out as 0.3 without a
    // binary rounding tail, and a result of zero has to be an empty cell.
    struct Case {
        int month;
        std::string code;
        int col;                         // the cell changed last
        std::vector<std::string> cells;  // year start, debits, credits, month start
        std::string monthStart, difference;
    } const cases[] = {
        {1, "1001", ocol::YearStart, {"500000", "", "", ""}, "500000", ""},
        {1, "3001", ocol::YearStart, {"1,234.5", "", "", ""}, "1234.5", ""},
        // A January start has no movements: what a paste left there is not added.
        {1, "1001", ocol::Debits, {"100", "40", "", "7"}, "100", ""},
        {1, "1001", ocol::YearStart, {"", "", "", "7"}, "", ""},
        {3, "1001", ocol::Credits, {"100", "30", "10", ""}, "120", ""},  // 100 + 30 - 10
        {3, "3001", ocol::Credits, {"100", "30", "10", ""}, "80", ""},   // 100 - 30 + 10
        {3, "3001", ocol::Debits, {"", "30", "", "5"}, "-30", ""},       // 0 - 30 + 0
        {3, "1001", ocol::YearStart, {"0.1", "0.2", "", ""}, "0.3", ""},
        {3, "1001", ocol::YearStart, {"", "", "", "9"}, "", ""},
        // Typed into the month start: it stands, and the row shows what it misses.
        {3, "1001", ocol::MonthStart, {"100", "30", "10", "100"}, "100", "20"},
        // A row with an attribute shows what its subjects' rows hold.
        {3, "1002", ocol::YearStart, {"70", "5", "1", "80"}, "80", "-6"},
    };
    for (const Case& c : cases) {
        // Nothing is saved in this test, so reloading clears the amounts of the case before and
        // sets the headings for the case's month.
        load(c.month);
        const int r = rowOf(c.code);
        for (int i = 0; i < 4; ++i) g.setCell(ocol::YearStart + i, r, c.cells[size_t(i)]);
        // The four cells are filled silently first. This one call then stands for the last edit,
        // and its column decides whether the month start is recalculated or left as typed.
        OpeningAmountChanged(g, c.col, r, c.month);
        EXPECT_EQ(cell(ocol::MonthStart, c.code), c.monthStart) << c.month << " " << c.code;
        EXPECT_EQ(cell(ocol::Difference, c.code), c.month == 1 ? "" : c.difference)
            << c.month << " " << c.code;
        // 1002 is not Editable: its month start stays 80 though the formula gives 70 + 5 - 1 = 74,
        // so there is no new value for the total to take.
        if (KindOfOpeningRow(g, r) != OpeningRowKind::Editable) continue;
        const bool debit = g.cell(ocol::Side, r) == "借";
        // Only one account holds amounts, so its side's total equals its own month start. The
        // total shows 0 where the account's cell is empty.
        EXPECT_EQ(g.cell(ocol::MonthStart, debit ? kDebitTotalRow : kCreditTotalRow),
                  c.monthStart.empty() ? "0" : c.monthStart)
            << "the total takes the new month start at once";
    }
}

TEST_F(OpeningGridTest, PastedAmountsAreTidiedAndTextThatIsNoNumberCountsZero) {
    struct Case {
        std::string text, tidy;
        bool number;
    } const cases[] = {
        {"1,234.56", "1234.56", true}, {"100\r\n", "100", true}, {"-.5", "-.5", true},
        {"１２", "", false},           {"-", "-", false},        {".", ".", false},
        {"1-2", "1-2", false},         {"", "", false},          {"12.3.4", "12.3.4", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TidyNumberText(c.text), c.tidy) << c.text;
        // Tidying and validity are separate: full-width digits are dropped altogether, while a
        // text such as 12.3.4 is kept as typed and merely fails the number test.
        EXPECT_EQ(ReadsAsNumber(c.tidy), c.number) << c.tidy;
        if (!c.number) {
            EXPECT_EQ(CellValue(c.tidy, 2), 0) << c.tidy;
        }
    }
    smallChart();
    load(3);
    const int r = rowOf("1001");
    g.setCell(ocol::YearStart, r, "1,234.56");
    g.setCell(ocol::Debits, r, "100\n");
    g.setCell(ocol::MonthStart, r, "1334.56");
    // Working out the difference also writes the tidied texts back into the cells, as the two
    // lines below confirm. The empty credits cell counts as zero: 1234.56 + 100 - 0 - 1334.56 = 0.
    EXPECT_EQ(OpeningRowDifference(g, r, 3), 0);
    EXPECT_EQ(g.cell(ocol::YearStart, r), "1234.56");
    EXPECT_EQ(g.cell(ocol::Debits, r), "100");
}

// The faults are looked for in a fixed order: rows first, then the year-start sides, then the
// month-start sides. In the first case the sides disagree as well (100 against 0), yet the row is
// what gets named. In the third each row agrees and the year starts match, so only 150 against 140
// is left to report.
TEST_F(OpeningGridTest, TheFullCheckNamesTheFirstFault) {
    smallChart();
    struct Case {
        int month;
        std::vector<std::pair<std::string, std::vector<std::string>>> entries;
        bool answer;
        std::string message;
    } const cases[] = {
        {3,
         {{"1001", {"100", "30", "10", "100"}}},
         false,
         "第 1 行的科目：1001 库存现金 "
         "不平！\r\r注：\r年初、借方、贷方、月初，这四列必须满足勾稽关系，"
         "\r若只填写其中某一列，比如只填[月初]、则肯定不平，\r[年初]、[月初]"
         "填写同一数字则可确保平衡。"},
        {3,
         {{"1001", {"100", "0", "0", "100"}}, {"3001", {"90", "0", "0", "90"}}},
         false,
         "所有科目的年初借方余额必须等于贷方余额！请见前两行！\r\r举例：\r银行存款属于借方余额的科"
         "目，\r"
         "如果只录入银行存款的数据，则肯定不平\r如果再录入贷方余额的科目[如：实收资本]"
         "，则可平衡\r\r请检"
         "查所有的科目是否录入完整，或者录入的数据是否准确"},
        {3,
         {{"1001", {"100", "50", "0", "150"}}, {"3001", {"100", "0", "40", "140"}}},
         false,
         "所有科目的月初借方余额必须等于贷方余额！请见前两行！\r\r举例：\r银行存款属于借方余额的科"
         "目，\r"
         "如果只录入银行存款的数据，则肯定不平\r如果再录入贷方余额的科目[如：实收资本]"
         "，则可平衡\r\r请检"
         "查所有的科目是否录入完整，或者录入的数据是否准确"},
        // January: the month columns are not checked.
        {1, {{"1001", {"100"}}, {"3001", {"100"}}}, true, "数据正确！"},
        {3,
         {{"1001", {"100", "30", "10", "120"}}, {"3001", {"100", "0", "20", "120"}}},
         true,
         "数据正确！"},
    };
    for (const Case& c : cases) {
        load(c.month);
        for (const auto& [code, values] : c.entries) enter(code, values);
        // Drops anything shown while loading and typing, so that the assertions below see the
        // check's own messages.
        rec.shown.clear();
        const bool answer = CheckOpeningBalanceGrid(g, state);
        EXPECT_EQ(answer, c.answer);
        if (!answer) {
            EXPECT_EQ(rec.lastText(), c.message);
        } else {
            // Passing is silent here, so the 数据正确！ text in the passing cases is not compared with
            // anything.
            EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
        }
    }
    load(3);
    rec.shown.clear();
    // A set without any balances is allowed: the check still answers true, but shows a notice.
    EXPECT_TRUE(CheckOpeningBalanceGrid(g, state));
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{"余额表为空！\r\r注：\r如果所有科目均无余额，则可以都不输入。"}));
    // The grid is still loaded, so the refusal comes from the state alone.
    state.usable = false;
    EXPECT_FALSE(CheckOpeningBalanceGrid(g, state));
    EXPECT_EQ(rec.lastText(), "请先选择一个账套！");
}

TEST_F(OpeningGridTest, SavingStoresTheMarkedRowsOfAccountsWithoutAttribute) {
    smallChart();
    opening({.month = 3, .kjdm = "2001", .ncJE = 9, .JE = 9, .ncSL = 4, .SL = 4});
    opening({.month = 3, .kjdm = "1001", .ncJE = 5, .JE = 5});
    load(3);
    // Loaded rows carry no mark, so there is nothing to save.
    EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Refused);
    EXPECT_EQ(rec.lastText(), "没有修改，不必保存！");
    // The credit side now holds 150 and the debit side 0, yet the save below asks nothing: it
    // looks at differences within rows and leaves the balance between the sides to the full check.
    enter("3001", {"100", "30", "10", "80"});
    enter("2001", {"50", "0", "0", "50"});
    enter("1001", {"0", "0", "0", "0"});
    // A row of an account with an attribute never is stored, nor asks.
    g.setCell(ocol::YearStart, rowOf("1002"), "7");
    // A difference in a marked row would normally raise the question. Planting one here shows that
    // the row is passed over before that point.
    g.setCell(ocol::Difference, rowOf("1002"), "7");
    g.setCell(ocol::Mark, rowOf("1002"), "*");
    rec.shown.clear();
    EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Saved);
    EXPECT_TRUE(rec.shown.empty()) << rec.lastText();
    // A stored row reads as the code, three further key fields, four amounts and four quantities.
    // 2001 keeps its 4|0|0|4 because the save updates only the amounts.
    EXPECT_EQ(stored(2024, 3),
              (Rows{"2001|0|0|0|50|0|0|50|4|0|0|4", "3001|0|0|0|100|30|10|80|0|0|0|0"}))
        << "four zeros delete; the quantity columns of an existing row stay";
}

TEST_F(OpeningGridTest, AnUnbalancedRowAsksOnceNamingTheFirst) {
    smallChart();
    load(3);
    enter("2001", {"50", "0", "0", "40"});
    enter("3001", {"100", "30", "10", "10"});
    // This answer serves the first save only. The second one is not declined and goes through.
    rec.answers = {MsgAnswer::No};
    // Both rows are off: 50 - 0 + 0 - 40 = 10 for 2001, and 100 - 30 + 10 - 10 = 70 for 3001. The
    // message names 2001 because it stands higher in the grid.
    EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Cancelled);
    EXPECT_EQ(rec.lastText(),
              "第 5 行的科目：2001 短期借款 不平！　必须满足以下等式：\r\r年初余额列 － "
              "3月初借方累计列 ＋ "
              "3月初贷方累计列 ＝ 3月初余额列\r\r\r仍然先保存吗？");
    EXPECT_TRUE(stored(2024, 3).empty());
    rec.shown.clear();
    // Saving again without retyping works only because the cancelled save left the marks in place.
    EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Saved);
    EXPECT_EQ(rec.shown.size(), 1u) << "one question for both rows";
    EXPECT_EQ(stored(2024, 3).size(), 2u);
}

TEST_F(OpeningGridTest, AnAmountThatIsNoNumberStopsTheSave) {
    smallChart();
    for (int month : {3, 1}) {
        load(month);
        enter("1001", {"1,234.56"});
        g.setCell(ocol::YearStart, rowOf("3001"), "-");
        g.setCell(ocol::Mark, rowOf("3001"), "*");
        EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Refused);
        EXPECT_EQ(rec.lastText(),
                  "第 6 行的科目：3001 实收资本 的金额不是有效数字，请改正后再保存！");
        // 1001 is valid and comes first, yet it is not stored either: one bad amount holds back
        // the whole save.
        EXPECT_TRUE(stored(2024, month).empty());
        g.setCell(ocol::YearStart, rowOf("3001"), "1234.56");
        EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Saved);
        // The month start was never typed. January takes it from the year start, while March
        // stores the empty cell as 0.
        const std::string je = month == 1 ? "1234.56" : "0";
        EXPECT_EQ(stored(2024, month), (Rows{"1001|0|0|0|1234.56|0|0|" + je + "|0|0|0|0",
                                             "3001|0|0|0|1234.56|0|0|" + je + "|0|0|0|0"}));
    }
}

TEST_F(OpeningGridTest, AFailureMidwayLeavesTheRowsAndTheMarksAsTheyWere) {
    smallChart();
    opening({.month = 3, .kjdm = "1001", .ncJE = 5, .JE = 5});
    load(3);
    enter("1001", {"100", "0", "0", "100"});
    enter("3001", {"100", "0", "0", "100"});
    // 1001 stands above 3001 in the grid, so the failure is set on the later row, to hit a save
    // already under way.
    failStoresOf("3001");
    EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Failed);
    EXPECT_NE(rec.lastText().find("●错误信息："), std::string::npos);
    EXPECT_NE(rec.lastText().find("磁盘已满"), std::string::npos);
    // Still the old 5, not the typed 100: a change to 1001 does not outlive the failure of 3001.
    EXPECT_EQ(stored(2024, 3), (Rows{"1001|0|0|0|5|0|0|5|0|0|0|0"}));
    // The marks have to survive, or the next attempt would be refused as having nothing to save.
    EXPECT_EQ(cell(ocol::Mark, "1001"), "*");
    EXPECT_EQ(cell(ocol::Mark, "3001"), "*");
}

TEST_F(OpeningGridTest, AJanuaryStartStoresTheYearStartAsTheMonthStart) {
    smallChart();
    load(1);
    EXPECT_EQ(g.cell(ocol::Name, kSetDifferenceRow), "年初借贷差");
    EXPECT_EQ(OpeningColumnWidth(ocol::Debits, true), -1);
    enter("1001", {"300"});
    g.setCell(ocol::MonthStart, rowOf("1001"), "7");  // a hidden leftover
    // By March's rule, enter() would have shown 300 here, since the month start was still empty at
    // that point.
    EXPECT_EQ(cell(ocol::Difference, "1001"), "") << "no row difference in January";
    EXPECT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Saved);
    // The leftover 7 is ignored and 300 is stored in both places.
    EXPECT_EQ(stored(2024, 1), (Rows{"1001|0|0|0|300|0|0|300|0|0|0|0"}));
}

TEST_F(OpeningGridTest, TwoAttributeFreeRowsOfOneAccountAreFoundAndTheFirstIsEdited) {
    smallChart();
    opening({.month = 3, .kjdm = "2001", .ncJE = 1, .JE = 1});
    opening({.month = 3, .kjdm = "2001", .ncJE = 2, .JE = 2});
    // These two rows share an account but differ in fzdm1 and carry an attribute, so they are not
    // reported as duplicates.
    opening({.month = 3, .kjdm = "1002", .fzdm1 = 5, .kjsx = 2, .ncJE = 3, .JE = 3});
    opening({.month = 3, .kjdm = "1002", .fzdm1 = 6, .kjsx = 2, .ncJE = 3, .JE = 3});
    EXPECT_EQ(FirstDuplicatedOpeningCode(kDb, 2024), std::optional<std::string>("2001"));
    EXPECT_EQ(FirstDuplicatedOpeningCode(kDb, 2025), std::nullopt);
    EXPECT_EQ(DuplicateRowsWarning("2001"),
              "系统监测出因更改属性而导致的数据不一致现象，\r\r如：代码为 [2001] "
              "的会计科目\r\r请先去运行 "
              "[日常业务－凭证检查]，并按其提示处理！");
    load(3);
    enter("2001", {"8", "0", "0", "8"});
    ASSERT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Saved);
    const Rows after = stored(2024, 3);
    // The edit reaches the first of the two rows, 1 becoming 8. The second keeps its 2, so saving
    // does not merge duplicates.
    EXPECT_EQ(after[0], "2001|0|0|0|8|0|0|8|0|0|0|0");
    EXPECT_EQ(after[1], "2001|0|0|0|2|0|0|2|0|0|0|0");
}

// After 100 / 30 / 10 / 120 is saved for a set starting in March, the balance query, the
// detail ledger and next year's opening all start from it.
TEST_F(OpeningGridTest, TheBalanceQueryTheLedgerAndNextYearsOpeningAgree) {
    smallChart();
    load(3);
    enter("1001", {"100", "30", "10", "120"});
    ASSERT_EQ(SaveOpeningGrid(g, state, kDb), SaveOutcome::Saved);
    EXPECT_EQ(rows("select * from JDY_YM_Kmmx2", {"0", "z", 2024, 3},
                   {"科目代码", "年初余额", "借方累计", "贷方累计", "余额"}),
              (Rows{"1001|100|30|10|120"}));
    DbQuery ledger;
    LedgerRequest r = LedgerFor(LedgerSource::Detail, "1001", 2024);
    r.months = std::make_pair(3, 12);
    ASSERT_TRUE(OpenLedger(ledger, kDb, r));
    ledger->First();
    // The ledger opens with a carried-forward line whose balance is the stored month start. The 30
    // and 10 are already inside that 120 and must not be added again.
    EXPECT_EQ(ledger->AsString("zy"), "上月结转");
    EXPECT_EQ(ledger->AsString("yeje"), "120");
    // Without vouchers, 2024 closes at the 120 it started March with, and this becomes both the
    // year start and the month start of 2025.
    EXPECT_EQ(rows("select * from NC6", {2024}, {"year", "kjdm", "ncJE", "JE"}),
              (Rows{"2025|1001|120|120"}));
}

}  // namespace
