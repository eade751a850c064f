// The custom checks' grid model: what loads, what validation refuses, what a save keeps.
#include "DataCheckFixture.h"
#include "monthend/datacheck/CustomChecks.h"

namespace {

// Gives each test a set with the small chart, the account list read from it and an initialised
// grid. Tests fill rows through row(), validate, and pass the last row found by the validation on
// to the save.
class CustomChecksGrid : public DataCheckTest {
protected:
    // Four columns and 51 rows with one fixed row and column, which leaves rows 1 to 50 for
    // checks.
    PlainStringGrid grid{4, 51, 1, 1};
    db::Database d;
    std::vector<CustomCheckAccount> accounts;
    // The base SetUp has to come first because it creates the folder and databases that addSet
    // copies from; the accounts can be read only once the chart is in.
    void SetUp() override {
        DataCheckTest::SetUp();
        d = setDb(addSet("甲"));
        Books{d}.chart();
        accounts = ReadCheckAccounts(d);
        InitCustomCheckGrid(grid);
    }
    // Fills a row as the pickers would. A negative mode leaves the limit empty to make an
    // incomplete row; other modes must be valid indexes into LimitModeTexts. A code outside the
    // chart gets an empty name.
    void row(int r, const std::string& code, int mode, const std::string& memo = "") {
        std::string name;
        for (const auto& a : accounts)
            if (a.dm == code) name = a.mc;
        grid.setCell(1, r, code.empty() ? "" : AccountPickerText(code, name));
        grid.setCell(2, r, mode < 0 ? "" : LimitModeTexts()[size_t(mode)]);
        grid.setCell(3, r, memo);
    }
};

}  // namespace

TEST_F(CustomChecksGrid, RowsBelowTheLastCompleteOneAreDroppedAndGapsRefused) {
    EXPECT_EQ(grid.cell(0, 50), "50");
    int last = -1;
    // With true as the second argument the refusal is about the missing set, although the grid
    // holds no rows yet.
    EXPECT_EQ(ValidateCustomChecks(grid, true, last),
              std::optional<std::string>("请选择一个账套！"));

    row(1, "1002", 0, "  禁借  ");
    // Row 2 is left empty on purpose, so row 3 makes it a gap.
    row(3, "1001", 2);
    const auto refusal = ValidateCustomChecks(grid, false, last);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->substr(0, refusal->find('\r')), "中间不能有空行！");
    EXPECT_NE(refusal->find("第 2 行是空行！"), std::string::npos);

    row(2, "5502", 1);
    row(4, "5001", -1);  // no limit: incomplete, below the last complete row
    EXPECT_FALSE(ValidateCustomChecks(grid, false, last));
    EXPECT_EQ(last, 3);
    EXPECT_EQ(grid.cell(3, 1), "禁借");  // trimmed in place
    SaveCustomChecks(d, grid, last);
    EXPECT_EQ(
        rows(d,
             "select xh, kjdm, op_limitMode, ifnull(op_memo, '') as m from pzCheckGL order by xh",
             {"xh", "kjdm", "op_limitMode", "m"}),
        (Rows{"1|1002|0|禁借", "2|5502|1|", "3|1001|2|"}));
}

TEST_F(CustomChecksGrid, LoadingShowsWhatTheTableHolds) {
    // A long message is cut to what the column holds, by characters.
    const std::string longMemo = std::string(70, 'a') + std::string("借方不允许出现负数金额");
    row(1, "1001", 3, longMemo);
    int last = 0;
    ASSERT_FALSE(ValidateCustomChecks(grid, false, last));
    SaveCustomChecks(d, grid, last);
    EXPECT_EQ(rows(d, "select op_memo from pzCheckGL", {"op_memo"}),
              Rows{std::string(70, 'a') + "借方不允许出现负数金"});

    d.exec("delete from pzCheckGL");
    d.exec(
        "insert into pzCheckGL (xh, kjdm, op_limitMode, op_memo) values (1, '8888', 1, "
        "'已删科目'), "
        "(2, '1001', 7, '未知方式')");
    // Together with the two rows above this makes 55, five more than the grid can show.
    for (int i = 3; i <= 55; ++i)
        d.exec("insert into pzCheckGL (xh, kjdm, op_limitMode) values (?, '5502', 0)", {i});
    ClearCustomCheckGrid(grid);
    LoadCustomChecks(d, accounts, grid);
    EXPECT_EQ(grid.cell(1, 1), "8888                ");  // the padded code alone
    EXPECT_EQ(grid.cell(2, 2), "");                      // a mode without picker text
    EXPECT_EQ(grid.cell(1, 2), AccountPickerText("1001", "库存现金"));
    EXPECT_EQ(grid.cell(1, 50), AccountPickerText("5502", "管理费用"));
    EXPECT_EQ(grid.rowCount(), 51);
    // The row whose limit shows empty is a gap until the user picks one.
    const auto refusal = ValidateCustomChecks(grid, false, last);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("第 2 行是空行！"), std::string::npos);
    grid.setCell(2, 2, LimitModeTexts()[3]);
    ASSERT_FALSE(ValidateCustomChecks(grid, false, last));
    EXPECT_EQ(last, 50);  // the fifty shown are what a save keeps
}

TEST_F(CustomChecksGrid, AFailedSaveLeavesTheTableAsItWas) {
    d.exec("insert into pzCheckGL (xh, kjdm, op_limitMode) values (1, '1001', 0)");
    row(1, "1002", 0);
    row(2, "5502", 1);
    // Number 1 is let in and number 2 is aborted, so the save fails partway. Finding the old 1001
    // row alone afterwards shows that nothing of the attempt stayed.
    d.exec(
        "create trigger refuse before insert on pzCheckGL when new.xh = 2 begin select "
        "raise(abort, 'refused'); end");
    int last = 0;
    ASSERT_FALSE(ValidateCustomChecks(grid, false, last));
    EXPECT_THROW(SaveCustomChecks(d, grid, last), db::Error);
    EXPECT_EQ(rows(d, "select kjdm from pzCheckGL", {"kjdm"}), Rows{"1001"});
}
