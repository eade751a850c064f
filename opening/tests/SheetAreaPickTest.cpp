// The pickers' marks and stores over a grid laid out as a sheet area (sheet row r in grid
// row r, column c in grid column c, the mark column last).
#include "ImportFixture.h"
#include "opening/SheetAreaPick.h"

namespace {

// Rows 1.. of the area from row 1 (row 0 holds the column numbers); Cols data columns.
PlainStringGrid area(const std::vector<std::vector<std::string>>& rows, int cols) {
    // Two more columns than the data needs: column 0 for the row numbers and the last one for the
    // marks. With cols 2 the data lie in columns 1 and 2 and the marks in column 3.
    PlainStringGrid g(cols + 2, int(rows.size()) + 1, 1, 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = rows[r];
        // The row number put in front moves the first data cell to column 1, so a sheet column and
        // its grid column have the same number.
        cells.insert(cells.begin(), std::to_string(r + 1));
        // Short rows are filled with empty cells, which also leaves the mark cell empty. A row
        // with more than cols cells would spill into the mark column or be cut.
        cells.resize(size_t(cols) + 2);
        g.setRowCells(int(r) + 1, cells);
    }
    return g;
}

// Both ends are included and count from 1, so rect(2, 3, 1, 3) is rows 2 and 3 with columns 1 to
// 3.
AreaRect rect(int top, int bottom, int left, int right) { return {top, bottom, left, right}; }

}  // namespace

class SheetAreaPickTest : public ImportTest {
protected:
    BalancePickTarget accounts() { return {kDb, 2024, 4, 1, false, false, "", 0}; }
    BalancePickTarget subjectsOf1122() { return {kDb, 2024, 4, 2, false, false, "1122", 7}; }
    // Reads the last column from row 1 down, so entry 0 of the result belongs to sheet row 1.
    std::vector<std::string> marks(const PlainStringGrid& g) {
        std::vector<std::string> out;
        for (int r = 1; r < g.rowCount(); ++r) out.push_back(g.cell(g.colCount() - 1, r));
        return out;
    }
};

// One star means the code is not found, and an empty code counts as that. Two stars mean the
// account exists but cannot take a balance here: 1122 keeps its balances by subject, and 1002 is
// set up by this test as unusable.
TEST_F(SheetAreaPickTest, CodesAreMarkedUnknownOrUnusable) {
    account("1002", "银行存款", 1, false, 0);
    PlainStringGrid g =
        area({{"1001", "1"}, {"1122", "1"}, {"1002", "1"}, {"9999", "1"}, {"", "1"}}, 2);
    MarkBalanceRows(g, rect(1, 5, 1, 2), accounts());
    EXPECT_EQ(marks(g), (std::vector<std::string>{"", "**", "**", "*", "*"}));
}

// The rectangle starts at row 2, so the heading is never read as a code. The unknown 9999 is
// passed over without stopping the store, and "5,000" is read with its thousands comma.
TEST_F(SheetAreaPickTest, YearStartAndMonthStartGoToTheirColumns) {
    PlainStringGrid g =
        area({{"代码", "年初", "月初"}, {"1001", "5,000", "5200"}, {"9999", "1", "2"}}, 3);
    BalancePickChoice choice;
    choice.yc = true;
    const PickOutcome out = StorePickedBalances(g, rect(2, 3, 1, 3), accounts(), choice, true);
    EXPECT_TRUE(out.written);
    EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    EXPECT_EQ(stored(2024, 4), (Rows{"1001|0|0|0|5000|0|0|5200|0|0|0|0"}));
}

// The rectangles are chosen so that one check at a time can speak. Rows 2 to 5 hold repeated keys,
// yet the workbook and column checks answer first. The bad figures in rows 6 and 7 are picked
// alone, or the repeated 1001 would be reported instead. 1E+15 does read as a number and fails
// only on its size.
TEST_F(SheetAreaPickTest, ChecksRefuseBeforeAnythingIsWritten) {
    PlainStringGrid g = area({{"代码"},
                              {"1001", "1"},
                              {"1122", "2"},
                              {"1122", "3"},
                              {"1001", "4"},
                              {"1001", "12元"},
                              {"1001", "1E+15"}},
                             2);
    struct Case {
        const char* what;
        AreaRect r;
        BalancePickChoice choice;
        bool workbook;
        std::string message;
    };
    BalancePickChoice three;
    three.yc = true;
    const std::vector<Case> cases = {
        {"no workbook", rect(2, 5, 1, 2), {}, false, "请先选择一个外部的 Excel文件！"},
        {"one column",
         rect(2, 5, 1, 1),
         {},
         true,
         "至少应该划选两列，第一列必须是会计科目代码，后面的列是数据，才能填入。"},
        {"columns unlike boxes", rect(2, 5, 1, 2), three, true,
         "划选的列数必须等于勾选的项目数，例如：\r\r如果在上方勾选的是：会计科目代码、年初余额、月"
         "初余额，"
         "这三项，\r那么，在表格里就必须划选三列，来对应这三项。\r\r以此类推。"},
        {"a key twice",
         rect(2, 5, 1, 2),
         {},
         true,
         "所选区域的名称有重名！请检查：\r\r第2行与第5行均为：1001"},
        {"a value that is no number",
         rect(6, 6, 1, 2),
         {},
         true,
         "所选区域第6行、第2列的内容不是数字：12元\r\r无法填入！"},
        {"a figure the books do not take",
         rect(7, 7, 1, 2),
         {},
         true,
         "所选区域第7行、第2列的数超出了范围（-9999999999999.99～9999999999999.99）：1E+15\r\r"
         "无法填入！"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(StorePickedBalances(g, c.r, accounts(), c.choice, c.workbook).written)
            << c.what;
        EXPECT_EQ(rec.lastText(), c.message) << c.what;
    }
    // Looked at once after all the cases, so a store made by any of them would show here.
    EXPECT_TRUE(stored(2024, 4).empty());
}

// The pair reported is the one whose first row comes earliest, with the nearest repeat of that
// key. For a, b, b, a that is 1 and 4, although 2 and 3 close sooner; for x, y, y, x, x it is 1
// and 4, not 5. Empty keys are no duplicates of each other.
TEST(SheetAreaDuplicates, TheFirstPairIsFoundInOnePass) {
    struct Case {
        std::vector<std::string> keys;
        int first, second;
    };
    for (const Case& c :
         {Case{{"a", "b", "b", "a"}, 1, 4}, Case{{"a", "b", "c"}, 0, 0},
          Case{{"", "b", "", "b", "b"}, 2, 4}, Case{{"x", "y", "y", "x", "x"}, 1, 4}}) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& k : c.keys) rows.push_back({k});
        PlainStringGrid g = area(rows, 1);
        // Started at -1, so the expected 0 and 0 prove that the outputs are set even when there is
        // no duplicate.
        int first = -1, second = -1;
        EXPECT_EQ(FirstDuplicateKey(g, {1, int(c.keys.size()), 1, 1}, first, second), c.first != 0);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST_F(SheetAreaPickTest, MissingSubjectsAreAddedWithTheirBalancesInOneClick) {
    const int64_t jia = subject(7, "甲公司", 1);
    PlainStringGrid g = area({{"甲公司", "10"}, {"乙公司", "20"}}, 2);
    BalancePickChoice choice;
    choice.autoAdd = true;
    const PickOutcome out =
        StorePickedBalances(g, rect(1, 2, 1, 2), subjectsOf1122(), choice, true);
    EXPECT_TRUE(out.written);
    EXPECT_TRUE(out.subjectsAdded);
    const Rows subject =
        rows("select * from fzkmGL where mc = '乙公司'", {}, {"bh", "py", "wb", "ID"});
    ASSERT_EQ(subject.size(), 1u);
    // "7|ygs|" is six bytes, so the byte at index 6 is the first of the wb field; a "|" there
    // would mean that field is empty.
    EXPECT_EQ(subject[0].substr(0, 6), "7|ygs|");
    EXPECT_NE(subject[0].substr(6, 1), "|");  // wubi initials too
    const std::string yi = subject[0].substr(subject[0].rfind('|') + 1);
    // The balances refer to subjects by ID, so the new subject's ID has to be read back first. The
    // fourth field is the 1 given to the first subject above and 0 for the added one.
    EXPECT_EQ(stored(2024, 4), (Rows{"1122|" + std::to_string(jia) + "|7|1|10|0|0|0|0|0|0|0",
                                     "1122|" + yi + "|7|0|20|0|0|0|0|0|0|0"}));
    EXPECT_EQ(marks(g), (std::vector<std::string>{"", ""}));
}

// Yes leaves everything unstored, while No goes on with the subjects already known and drops the
// other row. Neither answer adds a subject.
TEST_F(SheetAreaPickTest, WithoutAutoAddTheKnownSubjectsAreStoredOnNo) {
    subject(7, "甲公司");
    PlainStringGrid g = area({{"甲公司", "10"}, {"乙公司", "20"}}, 2);
    rec.answers = {MsgAnswer::Yes};
    EXPECT_FALSE(StorePickedBalances(g, rect(1, 2, 1, 2), subjectsOf1122(), {}, true).written);
    EXPECT_TRUE(stored(2024, 4).empty());
    rec.answers = {MsgAnswer::No};
    EXPECT_TRUE(StorePickedBalances(g, rect(1, 2, 1, 2), subjectsOf1122(), {}, true).written);
    EXPECT_EQ(stored(2024, 4).size(), 1u);
    EXPECT_EQ(count("select count(*) from fzkmGL"), 1);
}

TEST_F(SheetAreaPickTest, SubjectPickerStoresNamesAndUnits) {
    subject(3, "电视机");
    PlainStringGrid g = area({{"电视机", "台"}, {"冰箱", "部"}, {"", ""}}, 2);
    EXPECT_FALSE(StorePickedSubjects(g, rect(1, 2, 1, 2), kDb, 7, "单位", false, true).written);
    EXPECT_EQ(rec.lastText(), "类别不是[实物]或[固定资产]时，只能选择一列！");
    EXPECT_FALSE(StorePickedSubjects(g, rect(1, 2, 1, 2), kDb, 3, "实物", false, true).written);
    EXPECT_EQ(rec.lastText(),
              "类别是[实物]或[固定资产]，且选择两列时，\r\r请勾选[有两列时为名称、计量单位]"
              "以便将第二列作为计量单位填入");
    // The known subject gets its unit from the second column and keeps its null py, so its row was
    // updated and not added again. The empty third row is skipped.
    EXPECT_TRUE(StorePickedSubjects(g, rect(1, 3, 1, 2), kDb, 3, "实物", true, true).written);
    EXPECT_EQ(rec.lastText(), "填入成功！\r\r你可以继续操作以便填入，或者退出。");
    EXPECT_EQ(rows("select * from fzkmGL order by ID", {}, {"bh", "mc", "dwmc", "py"}),
              (Rows{"3|电视机|台|null", "3|冰箱|部|bx"}));
    EXPECT_FALSE(StorePickedSubjects(g, rect(1, 2, 1, 1), kDb, 3, "实物", false, true).written);
    EXPECT_EQ(rec.lastText(), "所选区域的名称，在 [实物] 中均已存在！不必再填入！");
}
