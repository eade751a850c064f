// The pickers' lists and their type-ahead test, on the 小企业会计准则 chart the program
// ships and on small lists built here.
#include <set>

#include "ShellDataFixture.h"
#include "platform/text/Gbk.h"
#include "shell/PickerList.h"
#include "shell/PickerQueries.h"
#include "testsupport/TemplateChart.h"

namespace {

// Loads the picker list from the account query over a freshly booked chart, so the tests can
// compare the list's matching with a plain search of the same rows.
class AccountList : public ShellData {
protected:
    void SetUp() override {
        // The base creates the databases and the message recorder first; the chart is booked into
        // set and a failed opening is explained by rec.
        ShellData::SetUp();
        std::string error;
        ASSERT_GT(BookTemplateChart(set, 51, error), 200) << error;
        ASSERT_TRUE(OpenAccountPickerQuery(query, "cw001.mdb", "")) << rec.lastText();
        // The fields are named by role in a fixed order: code, pinyin, wubi, name, attribute,
        // kind. An empty name means the list has no such column.
        list.Load(*query, {"dm", "py", "wb", "mc", "sx1", ""});
    }
    void TearDown() override {
        // The query is closed before the base closes the databases beneath it.
        CloseDbQuery(query, true);
        ShellData::TearDown();
    }
    // A set, so the comparisons ignore the order of the rows.
    std::set<std::string> codes(const std::vector<int>& rows) const {
        std::set<std::string> out;
        for (int r : rows) out.insert(list.Text(r, PickerPart::Code));
        return out;
    }
    // The plain reading of the test for a non-blank text: a column holds the text.
    std::set<std::string> holding(const std::string& typed) const {
        std::set<std::string> out;
        // Both sides are lowered, so KCXJ finds kcxj. A column that begins with the text also
        // holds it, so one search covers both tests. An empty text would be found in every row,
        // which is why blank input is tested apart.
        const std::string t = gbk::asciiLower(typed);
        for (int r = 0; r < list.Count(); ++r)
            for (PickerPart p :
                 {PickerPart::Code, PickerPart::Pinyin, PickerPart::Wubi, PickerPart::Name})
                if (gbk::asciiLower(list.Text(r, p)).find(t) != std::string::npos) {
                    out.insert(list.Text(r, PickerPart::Code));
                    break;
                }
        return out;
    }
    DbQuery query;
    PickerList list;
};

TEST_F(AccountList, TypedTextListsTheLeavesWhoseColumnsBeginWithOrHoldIt) {
    ASSERT_EQ(list.Text(0, PickerPart::Code), "1001");
    ASSERT_EQ(list.Text(0, PickerPart::Name), "库存现金");
    struct Case {
        std::string typed;
        std::vector<std::string> present, absent;
    };
    // Codes are searched as text at any position: 1002 is also found at the end of 1101002, but
    // not in 1012001. The quote in o'k is an ordinary character too.
    const Case cases[] = {
        {"kcxj", {"1001"}, {"1002"}},
        {"KCXJ", {"1001"}, {"1002"}},
        {"yh", {"5403008", "1411002"}, {"1001"}},  // 印花税 yhs, 低值易耗品 dzyhp
        {"1002", {"1002", "1101002"}, {"1001", "1012001"}},
        // Compared as text: "1001" neither begins with nor holds 2.
        {"2", {"2202", "1012002"}, {"1001", "1101001"}},
        {"现金", {"1001"}, {"1002"}},
        {"o'k", {}, {"1001"}},
        {"%", {}, {"1001"}},  // a character like any other, no wildcard
    };
    for (const Case& c : cases) {
        // The full result is checked against holding(), and the codes named in the case guard
        // against both readings going wrong in the same way.
        const std::set<std::string> got = codes(list.Match(c.typed, BlankInput::RangeOnly));
        EXPECT_EQ(got, holding(c.typed)) << c.typed;
        for (const auto& code : c.present) EXPECT_TRUE(got.count(code)) << c.typed << " " << code;
        for (const auto& code : c.absent) EXPECT_FALSE(got.count(code)) << c.typed << " " << code;
    }
}

TEST_F(AccountList, BlankInputIsTheRangeAloneForAccountsAndNoTestForTheOtherLists) {
    // An empty lower bound: every code sorts below 做.
    EXPECT_EQ(int(list.Match("", BlankInput::RangeOnly).size()), list.Count());
    // Blanks as typed: no column begins with them.
    EXPECT_TRUE(list.Match("  ", BlankInput::RangeOnly).empty());
    // With AllRows the same two blanks drop the test altogether, so the whole list comes back.
    EXPECT_EQ(int(list.Match("  ", BlankInput::AllRows).size()), list.Count());
}

TEST_F(AccountList, TheStatementTakesTheCallersRestriction) {
    // Gives two accounts the attribute before the query is opened, so the restricted list has a
    // known size.
    set.exec("update kjkmGL set sx = 9 where dm in ('1801001', '1801002')");
    DbQuery only9;
    ASSERT_TRUE(OpenAccountPickerQuery(only9, "cw001.mdb", " Where (sx=9)"));
    PickerList l;
    l.Load(*only9, {"dm", "py", "wb", "mc", "sx1", ""});
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Text(0, PickerPart::Attr), "摊销或预提");
    // The restriction is appended as it stands. It brings its own Where and leading blank, hence
    // the two blanks in a row.
    EXPECT_EQ(AccountPickerSql(" Where (sx=9)"), "SELECT * FROM kjkmEndALL_sx  Where (sx=9)");
    CloseDbQuery(only9, true);
}

TEST_F(AccountList, TheQueryIsPlacedOnTheChosenRowAndLoadingLeavesItsCursor) {
    ASSERT_TRUE(PositionQueryOn(*query, "dm", "1101002"));
    EXPECT_EQ(query->AsString("mc"), "短期投资  债券");
    PickerList again;
    // Loading reads the rows of the query, yet must put the cursor back: the query still stands on
    // 1101002, the row chosen above.
    again.Load(*query, {"dm", "py", "wb", "mc", "", ""});
    EXPECT_EQ(query->AsString("dm"), "1101002");
    EXPECT_EQ(again.Count(), list.Count());
    // A failed search leaves the query at its end and not on the former row, so a caller must look
    // at the result before reading fields.
    EXPECT_FALSE(PositionQueryOn(*query, "dm", "0000"));
    EXPECT_TRUE(query->Eof());
}

// Needs the data folder but not the chart that AccountList books.
class SummaryList : public ShellData {};

TEST_F(SummaryList, ListsWithoutCodeColumnTestTheirRolesAndDeleteOneOfTwoEqualSummaries) {
    // The new system database already holds a 提取现金 among its 24 summaries; this adds an equal
    // second one, making 25.
    sys.exec("insert into zyGL (mc, py, wb) values ('提取现金', 'tqxj', 'rbgq')");
    DbQuery q;
    ASSERT_TRUE(OpenPickerQuery(q, "cwSys.mdb", "select py,wb,mc from zyGL order by py", "", ""));
    PickerList l;
    l.Load(*q, {"", "py", "wb", "mc", "", ""});
    ASSERT_EQ(l.Count(), 25);
    EXPECT_TRUE(l.Text(0, PickerPart::Code).empty());
    EXPECT_EQ(l.Match("tqxj", BlankInput::AllRows).size(), 2u);
    EXPECT_EQ(l.Match("TQ", BlankInput::AllRows).size(), 2u);
    // Find gives the first of the equal rows, the same index that Match lists first.
    EXPECT_EQ(l.Find(PickerPart::Name, "提取现金"), l.Match("tqxj", BlankInput::AllRows)[0]);
    ASSERT_TRUE(DeleteOneSummary("cwSys.mdb", "提取现金"));
    // Deleting by name takes one of the two equal rows, so one remains and the table is back to
    // 24.
    EXPECT_EQ(sys.scalar("select count(*) from zyGL where mc = '提取现金'").asInteger(), 1);
    EXPECT_EQ(sys.scalar("select count(*) from zyGL").asInteger(), 24);
    CloseDbQuery(q, true);
}

TEST_F(SummaryList, TheGridShowsTheListedRowsNumberedWithTheCallersPartsAndNothingElse) {
    sys.exec("insert into zyGL (mc, py, wb) values ('提取备用金', 'tqbyj', 'rbtw')");
    DbQuery q;
    ASSERT_TRUE(OpenPickerQuery(q, "cwSys.mdb", "select py,wb,mc from zyGL order by py", "", ""));
    PickerList l;
    l.Load(*q, {"", "py", "wb", "mc", "", ""});
    // What an earlier, longer list left behind.
    PlainStringGrid grid(4, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) grid.setCell(c, r, "old");
    // Two parts fill columns 1 and 2, after the number in column 0; column 3 belongs to no part.
    const PickerPart parts[] = {PickerPart::Name, PickerPart::Wubi};
    // Listed in the list's order (by pinyin): tqbyj before tqxj.
    FillPickerGrid(grid, l, l.Match("tq", BlankInput::AllRows), parts);
    // The heading row stays untouched. In column 3 the first data row keeps its old text, while
    // the second is blank.
    const std::vector<std::vector<std::string>> shown = {
        {"old", "old", "old", "old"},
        {"1", "提取备用金", "rbtw", "old"},
        {"2", "提取现金", "rbgq", ""},
    };
    ASSERT_EQ(grid.rowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(grid.rowCells(r), shown[size_t(r)]) << r;

    FillPickerGrid(grid, l, {}, parts);
    // With nothing to list, the grid keeps its heading and one data row, and that row is blanked
    // right across, number included.
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.rowCells(0), shown[0]);
    EXPECT_EQ(grid.rowCells(1), std::vector<std::string>(4));
    CloseDbQuery(q, true);
}

TEST_F(SummaryList, AuxiliarySubjectsOfOneKindThroughTheStoredQuery) {
    subject(7, "甲公司", "jgs");
    subject(7, "乙公司", "ygs");
    subject(5, "甲项目", "jxm");
    // Of the three subjects, 甲项目 is of kind 5 and falls to the parameter 7, and 乙公司 is now tied to
    // 9999 and falls to 1122. 甲公司 is left.
    set.exec("update fzkmGL set flMc = '9999' where mc = '乙公司'");
    DbQuery q;
    ASSERT_TRUE(OpenPickerQuery(q, "cw001.mdb", "SELECT * FROM fzkmGL_sx_1bh1kj", "7", "1122"));
    PickerList l;
    l.Load(*q, {"", "py", "wb", "mc", "", "bh1"});
    ASSERT_EQ(l.Count(), 1);  // 乙公司 belongs to another account
    EXPECT_EQ(l.Text(0, PickerPart::Kind), "单位");
    EXPECT_EQ(l.Match("j", BlankInput::AllRows).size(), 1u);
    CloseDbQuery(q, true);
}

}  // namespace
