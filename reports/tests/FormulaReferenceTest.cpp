// The formula reference's fixed rows: the count, the rows whose texts follow a rule (the
// cw() items, the cash and account flows) and the common marks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reports/FormulaReference.h"

namespace {

// Rows are numbered from 1 as in the printed reference. at() makes a number outside the table
// throw instead of reading past it; 0 becomes a huge index and throws as well.
const FormulaReferenceRow& row(int n) { return FormulaReferenceRows().at(size_t(n - 1)); }

}  // namespace

// Samples are taken at the start, inside and at the end of each run of rows, so a rule that slips
// by one row or mixes up its periods shows. The blanks inside the names are part of the text and
// are compared too.
TEST(FormulaReference, TheRowsThatFollowARuleReadAsWrittenOut) {
    ASSERT_EQ(FormulaReferenceRows().size(), 125u);
    const struct {
        int row;
        const char* name;
        const char* when;
        const char* what;
    } cases[] = {
        {1, "? cw(会计科目代码,  1)", "本年、年初", "余额"},
        {17, "? cw(会计科目代码, 17)", "上年、全年", "发生额(贷方)"},
        {18, "? cw(会计科目代码, 31)", "本年、本季度初", "余额"},
        {26, "? cw(会计科目代码,306)", "本年、本月月末",
         "（分析至每个辅助科目）余额<0才取出并转为正数，否则为0"},
        {42, "? 本年本月现金流入(      科目1,科目2,...)", "本年、本月", "现金流入"},
        {43, "? 本年一月至本月现金流入(科目1,科目2,...)", "本年、一月至本月", "现金流入"},
        {44, "? 本年本季度现金流入(    科目1,科目2,...)", "本年、本季度", "现金流入"},
        {45, "? 本年上月现金流入(      科目1,科目2,...)", "本年、上月", "现金流入"},
        {49, "? 上年全年现金流入(      科目1,科目2,...)", "上年、全年", "现金流入"},
        {50, "? 本年本月现金流出(      科目1,科目2,...)", "本年、本月", "现金流出"},
        {55, "? 上年一月至本月现金流出(科目1,科目2,...)", "上年、一月至本月", "现金流出"},
        {58, "? 本年本月科目流动(      贷：科目1,借：科目2)", "本年、本月", "两个科目间的流动额"},
        {60, "? 本年本季度科目流动(    贷：科目1,借：科目2)", "本年、本季度", "两个科目间的流动额"},
        {61, "? 上年本月科目流动(      贷：科目1,借：科目2)", "上年、本月", "两个科目间的流动额"},
        {64, "? 上年全年科目流动(      贷：科目1,借：科目2)", "上年、全年", "两个科目间的流动额"},
        {65, "? km(代码)", "", "会计科目(本级)名称"},
        {71, "? 主管()", "", "例：张三"},
        {72, "? 会计()", "", "例：李四"},
        {81, "? 季度()", "", "例：2007年第二季度"},
        {125,
         "? 辅助科目单价序列2(过滤科目=代码1 或 代码2，过滤行数＝?, 过滤年份＝1/2, "
         "取数科目=代码1, 取数代号=?,取数月份=-1~-11/1~12)",
         "用法同：辅助科目数量序列2", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(row(c.row).name, c.name) << c.row;
        EXPECT_EQ(row(c.row).when, c.when) << c.row;
        EXPECT_EQ(row(c.row).what, c.what) << c.row;
    }
    // The remark's worked example fixes the direction of the flow: the same two accounts swapped
    // give 30.58 one way and 0 the other.
    EXPECT_EQ(row(58).remark,
              "借：科目A  30.58  贷：科目B  30.58，则：?科目流动(科目B,科目A) 取出 "
              "30.58，?科目流动(科目A,科目B) 取出 0");
    // Of the flow rows 42 to 64 only row 58 carries a remark, so the rule that builds them must
    // not repeat it on its neighbours.
    for (int r = 42; r <= 64; ++r)
        if (r != 58) {
            EXPECT_EQ(row(r).remark, "") << r;
        }
    EXPECT_EQ(row(24).remark, "上述所有取余额的代号：1/6/7/12/13，加上100均具有该特性");
    EXPECT_EQ(row(20).remark, "时间跨度不能早于启用年月");
    EXPECT_EQ(row(17).remark, "");
}

TEST(FormulaReference, FifteenRowsAreMarkedCommon) {
    const std::set<int> common = {1, 2, 3, 4, 5, 6, 49, 57, 69, 70, 71, 72, 74, 77, 80};
    // Both directions are checked: a listed row must have the mark and a row outside the set must
    // not.
    for (int r = 1; r <= 125; ++r) EXPECT_EQ(row(r).common, common.count(r) ? "常用" : "") << r;
}

TEST(FormulaReference, EveryRowNamesAFormula) {
    // rfind from position 0 can match only at the very start, so this is a test for the leading "?
    // ".
    for (int r = 1; r <= 125; ++r) EXPECT_EQ(row(r).name.rfind("? ", 0), 0u) << r;
    EXPECT_EQ(FormulaReferenceHeaders(), (std::vector<std::string>{"行号", "公式名称", "提取时间",
                                                                   "提取内容", "常用", "备注"}));
}
