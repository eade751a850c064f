// The opening-balance import over a set starting in April 2024 (and one from July, fed by
// the balance table's export for the opening balances).
#include <filesystem>

#include "ImportFixture.h"
#include "books/BalanceWorkbook.h"
#include "platform/workbook/Convert.h"

namespace {

// The order matters: row() below fills its cells by position, and markOf() reads 是否导入 as column 1.
const std::vector<std::string> kHeader = {"是否导入",         "会计科目代码", "辅助科目名称",
                                          "年初余额",         "年初数量余额", "月初借方累计",
                                          "月初贷方累计",     "月初余额",     "月初借方数量累计",
                                          "月初贷方数量累计", "月初数量余额"};

// Builds one body line in the order of kHeader. The four quantity columns stay empty, so the tests
// using it deal with amounts only.
std::vector<std::string> row(const std::string& mark, const std::string& code,
                             const std::string& aux, const std::string& nc,
                             const std::string& jf = "", const std::string& df = "",
                             const std::string& je = "") {
    return {mark, code, aux, nc, "", jf, df, je, "", "", ""};
}

}  // namespace

// run() writes a workbook, imports it and remembers its path, so that markOf() can look at the
// same file afterwards.
class OpeningImportTest : public ImportTest {
protected:
    std::string path;
    bool run(const Sheet& body, const std::string& name = "ye.xlsx") {
        // The header takes sheet row 1, so the first body row is row 2, both in the messages and
        // for markOf().
        Sheet rows = {kHeader};
        rows.insert(rows.end(), body.begin(), body.end());
        path = workbook(name, rows);
        return ImportOpeningBalancesFromXls(path, kDb);
    }
    std::string markOf(int r) {
        // Reopens the file from disk, so it sees only marks that the import has really saved.
        auto book = wb::Workbook::open(path);
        return book->sheet(1).value(r, 1);
    }
};

TEST_F(OpeningImportTest, ImportingTwiceLeavesOneRowAndCountsItBothTimes) {
    const std::string done =
        "导入或更新完毕！共涉及【1】条记录。\r\r请马上去运行上一界面的【全面检测】，以及\r"
        "　　　　　【日常业务－－凭证检查】，以保证数据的正确性。 \r\r"
        "允许多次重复导入，而数据不会真正重复导入！";
    // run() writes the workbook afresh each time with an empty mark, so the second pass does read
    // the row again and updates the one already stored.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(run({row("", "1001", "", "5,000", "300", "100", "5200")}));
        EXPECT_EQ(rec.lastText(), done);
    }
    EXPECT_EQ(stored(2024, 4), (Rows{"1001|0|0|0|5000|300|100|5200|0|0|0|0"}));
    EXPECT_EQ(markOf(2), "√");
}

TEST_F(OpeningImportTest, RefusalsNameTheirRows) {
    struct Case {
        const char* what;
        Sheet body;
        std::string message;
    };
    // The key is code and subject name together: 1122 with 甲 and 1122 with 乙 may stand side by
    // side, while 1001 without a name in rows 2 and 5 may not. Row counts include the header,
    // hence 总行数＝2 for a single body row.
    const std::vector<Case> cases = {
        {"a key twice",
         {row("", "1001", "", "1"), row("", "1122", "甲", "1"), row("", "1122", "乙", "1"),
          row("", "1001", "", "2")},
         "会计科目代码[1001]、辅助科目名称[]在 Excel 文件中出现了两次！\r\r请检查：第 2 行 和 第 5 "
         "行"},
        {"a wildcard in a name",
         {row("", "1001", "", "1"), row("", "1122", "A%公司", "1")},
         "辅助科目名称不能含有以下字符：*  % \r\r请检查：第 3 行"},
        {"an empty code",
         {row("", "", "", "1")},
         "以下列的内容不能为空：会计科目代码\r\r请检查：第 2 行\r\r"
         "请注意：如果该行确实无数据，可将其整行删除，再导入！ \r\r"
         "对于导入 Excel 文件的格式要求请看右侧的说明。\r\r注：系统检测出总行数＝2"},
        {"a value that is no number",
         {row("", "1001", "", "5千")},
         "Excel 文件第 2 行【年初余额】列的内容不是数字：5千\r\r请检查：第 2 行"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(run(c.body)) << c.what;
        EXPECT_EQ(rec.lastText(), c.message) << c.what;
    }
    EXPECT_TRUE(stored(2024, 4).empty());
    // No auxiliary subject may be left behind either, although some refused sheets name new ones.
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
}

TEST_F(OpeningImportTest, PassedOverRowsAreNeitherCheckedNorWrittenNorMarked) {
    // 否 and * pass a row over, but √ does not: a row marked by an earlier import is taken again.
    EXPECT_TRUE(run({row("否", "9999", "", "1"), row("*", "1001", "", "7"),
                     row("√", "1122", "甲公司", "8", "1", "", "9")}));
    ASSERT_EQ(stored(2024, 4).size(), 1u);
    // Only the code is compared, because the subject's id that follows it is assigned while
    // storing.
    EXPECT_EQ(stored(2024, 4)[0].substr(0, 4), "1122");
    EXPECT_EQ(markOf(2), "否");
    EXPECT_EQ(markOf(3), "*");
    EXPECT_EQ(markOf(4), "√");
}

TEST_F(OpeningImportTest, AFailureAfterOneRowLeavesNoBalanceAndNoMark) {
    // The failure is set on the second row, so the first has already had its turn when it strikes.
    failStoresOf("1122");
    EXPECT_FALSE(run({row("", "1001", "", "5"), row("", "1122", "甲公司", "6")}));
    EXPECT_TRUE(rec.anyContains("磁盘已满"));
    EXPECT_TRUE(stored(2024, 4).empty());
    EXPECT_EQ(count("select count(*) from fzkmGL"), 0);
    // The first row must not look imported, since its balance was undone with the rest.
    EXPECT_EQ(markOf(2), "");
}

TEST_F(OpeningImportTest, AJanuaryStartTakesTheYearStartAsTheMonthStart) {
    ImportBeginMonth = 1;
    // Four columns are enough in January. The year start is rounded to cents, 120.456 to 120.46,
    // and copied to the month start, while the quantity 3 is not stored for this account.
    EXPECT_TRUE(ImportOpeningBalancesFromXls(
        workbook("jan.xlsx", {{"会计科目代码", "辅助科目名称", "年初余额", "年初数量余额"},
                              {"1001", "", "120.456", "3"}}),
        kDb));
    EXPECT_EQ(stored(2024, 1), (Rows{"1001|0|0|0|120.46|0|0|120.46|0|0|0|0"}));
    ImportBeginMonth = 4;
    // The same columns are refused for April, which needs the movements and the month start as
    // well.
    EXPECT_FALSE(ImportOpeningBalancesFromXls(
        workbook("apr.xlsx", {{"会计科目代码", "辅助科目名称", "年初余额", "年初数量余额"},
                              {"1001", "", "1", ""}}),
        kDb));
    EXPECT_EQ(rec.lastText().rfind("账套的启用月份不是 1 月份时，", 0), 0u);
}

// The balance table's export for the opening balances, June of a set, read by a set that
// starts in July: the year-start balance, June's cumulative debits and credits and June's
// closing balance.
TEST_F(OpeningImportTest, TheBalanceTablesExportFeedsASetStartingNextMonth) {
    // Both rows agree: 1000 + 2400.5 - 400.25 = 3000.25, and 50 + 60 - 20 = 90.
    PlainStringGrid g(17, 3);
    g.setRowCells(1, {"", "1001", "库存现金", "", "借", "1000", "", "", "2400.5", "400.25",
                      "3000.25", "", "", "", "", "", ""});
    g.setRowCells(2, {"", "1122", "应收账款", "甲公司", "借", "50", "", "", "60", "20", "90"});
    auto book = wb::Workbook::create();
    BuildOpeningImportSheet(book->sheet(1), g, {.layout = 10, .quantityDecimals = 4});
    path = (dir_ / "june.xlsx").string();
    book->saveAs(path);
    // One month after the export, so June's closing balance is July's month start.
    ImportBeginMonth = 7;
    ASSERT_TRUE(ImportOpeningBalancesFromXls(path, kDb)) << rec.lastText();
    const Rows got = stored(2024, 7);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "1001|0|0|0|1000|2400.5|400.25|3000.25|0|0|0|0");
    // Cuts off the code and the subject's generated id, which the test cannot know beforehand.
    EXPECT_EQ(got[1].substr(got[1].find("|7|0|")), "|7|0|50|60|20|90|0|0|0|0");
}

// A legacy workbook, named in capitals: read through the conversion, and its 是否导入 marks
// saved back into the same .XLS file.
TEST_F(OpeningImportTest, ALegacyWorkbookGetsItsMarksSavedInPlace) {
    if (!wb::libreOfficeAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string xlsx =
        workbook("ye.xlsx", {kHeader, row("", "1001", "", "5000", "300", "100", "5200")});
    // path is set to the .XLS only now, so markOf() below reads the legacy file and not the .xlsx
    // it was converted from.
    path = (dir_ / "期初.XLS").string();
    std::string error;
    ASSERT_TRUE(wb::convertXlsxToXls(xlsx, path, &error)) << error;
    ASSERT_TRUE(ImportOpeningBalancesFromXls(path, kDb)) << rec.lastText();
    EXPECT_EQ(stored(2024, 4), (Rows{"1001|0|0|0|5000|300|100|5200|0|0|0|0"}));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(markOf(2), "√");
}
