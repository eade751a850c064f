// The month report: a copy of the set's report definition filled for the month, under the
// month's name; the definition itself never changes.
#include <fstream>
#include <iterator>

#include "PeriodEndFixture.h"

namespace {

// Reads the file as raw bytes, without newline translation, so that two reads can be compared
// exactly. A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A set at May 2024 with a single sale of 900 and a rule that carries it from 6001 to 4103, so 900
// is the figure a correctly filled cell shows.
class MonthReport : public PeriodEndTest {
protected:
    int64_t id = 0;
    Books books;
    void SetUp() override {
        PeriodEndTest::SetUp();
        // The first two sets only take the ids 1 and 2: the file names in these tests spell out
        // set 3.
        addSet("一", 2024, 1, 2024, 5);
        addSet("二", 2024, 1, 2024, 5);
        id = addSet("三", 2024, 1, 2024, 5);
        books = {setDb(id)};
        books.account("1002", "银行存款", 1, true, 0);
        books.monetary("1002");
        books.account("4103", "本年利润", 1, true, 1);
        books.account("6001", "主营业务收入", 1, true, 1);
        books.carryForward(1, "结转收入", {"6001"}, "4103", 1);
        books.voucher(2024, 5, 1, {{"1002", 900, 0}, {"6001", 0, 900}});
    }
    std::string report() const { return ReportDir + "报表_帐套3_202405.xlsx"; }
};

}  // namespace

// Each entry is row, column and text. Both the full-width and the plain question mark start a
// formula, while a doubled one does not. Account 9999 is not in the chart and gives 0; the last
// formula lacks its closing bracket.
TEST_F(MonthReport, TheDefinitionIsFilledForTheMonthUnderItsName) {
    const std::string definition = writeDefinition(id, {{1, 1, "项目"},
                                                        {1, 2, "本月"},
                                                        {1, 3, "备注"},
                                                        {2, 1, "收入"},
                                                        {2, 2, "？cw(6001,3)"},
                                                        {2, 3, "??文字"},
                                                        {3, 1, "利润"},
                                                        {3, 2, "?cw(4103,6)"},
                                                        {3, 3, "?cw(9999,6)"},
                                                        {4, 1, "流入"},
                                                        {4, 2, "?流入(6001)"},
                                                        {4, 3, "?cw(1002"}});
    const std::string before = slurp(definition);
    // The broken formula marks its own cell only and does not make the run one with errors.
    ASSERT_EQ(run({id}, 2024, 5), PeriodEndResult::Done);
    EXPECT_EQ(slurp(definition), before);
    auto book = wb::Workbook::open(report());
    wb::Worksheet& s = book->sheet(1);
    // Still the sale of 900, although the carry-forward has already debited 6001 with the same
    // amount.
    EXPECT_EQ(s.value(2, 2), "900");
    EXPECT_EQ(s.value(2, 3), "??文字");  // not a formula: the scan leaves it as it is
    EXPECT_EQ(s.value(3, 2), "900");     // after the month's carry-forward
    EXPECT_EQ(s.value(3, 3), "");        // a value of 0 leaves the cell empty
    EXPECT_EQ(s.value(4, 2), "900");
    EXPECT_EQ(s.value(4, 3), "(公式错误)");

    // Without a report this time, the old one goes.
    run({id}, 2024, 5, 0, 0, {.noReport = true});
    EXPECT_FALSE(std::filesystem::exists(report()));
}

// A heading and one formula are so little that the definition counts as blank. That makes the run
// end with errors, yet the formula is worked out and the report written.
TEST_F(MonthReport, ABlankDefinitionIsSaidAndFilledAllTheSame) {
    writeDefinition(id, {{1, 1, "标题"}, {2, 2, "?cw(6001,3)"}});
    EXPECT_EQ(run({id}, 2024, 5), PeriodEndResult::DoneWithErrors);
    EXPECT_TRUE(host.has("　　内容空白！所以本月生成的报表也将是空白的。"));
    ASSERT_TRUE(std::filesystem::exists(report()));
    EXPECT_EQ(wb::Workbook::open(report())->sheet(1).value(2, 2), "900");
}

// SetUp writes no definition, so the file is missing here. The month still closes, moves on to
// June and keeps the two lines of its carry-forward.
TEST_F(MonthReport, WithoutADefinitionTheMonthsAreProcessedAllTheSame) {
    run({id}, 2024, 5);
    EXPECT_TRUE(host.has("　　报表定义表：" + SysDataDir + "报表定义_帐套3.xlsx"));
    EXPECT_TRUE(host.has("　　不存在！所以本月报表没有生成。"));
    EXPECT_FALSE(std::filesystem::exists(report()));
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 6));
    EXPECT_EQ(rows(books.d, "select * from pzGL where IsAuto <> 0", {}, {"kjdm"}).size(), 2u);
}

TEST_F(MonthReport, AnUnreadableDefinitionIsAnErrorOfTheReportOnly) {
    // Both temporary streams close at the end of their statement, so the files are complete on
    // disk before the run opens them.
    std::ofstream(SysDataDir + "报表定义_帐套3.xlsx") << "not a workbook";
    std::ofstream(report()) << "an old report";
    EXPECT_EQ(run({id}, 2024, 5), PeriodEndResult::DoneWithErrors);
    EXPECT_TRUE(host.has("　▲错误：生成报表时产生错。"));
    EXPECT_FALSE(std::filesystem::exists(report()));  // no outdated figures under the name
    // Unlike a failing rule, a failing report does not roll the month back: the set moves on to
    // June.
    EXPECT_EQ(bookMonth(id), std::make_pair(2024, 6));
}
