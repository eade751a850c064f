// What the chart window shows: the rule's level tables, the chart grid with its display
// option and quick filter, the auxiliary grid's layouts and cells, which kind an account
// may use, the attribute table and the dedication list.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "accountsets/ChartView.h"

namespace {

using Texts = std::vector<std::string>;

// The fixture writes nine accounts into the set cw001.mdb opened by the tests, and the tests
// compare the rows built for the grids with the texts expected on screen. The numbers after the
// leaf flag of account2 are attribute, category and direction, so 2202 with 7, 1, 1 shows as 负债
// and 贷方.
class ChartView : public ChartTest {
protected:
    // A small chart under the rule 4333 with one account of most kinds of row.
    void SetUp() override {
        ChartTest::SetUp();
        account2("1001", "库存现金", true, 0, 0, 0, true);
        account2("1002", "银行存款", false, 0, 0, 0, true);
        account2("1002001", "工商银行", false, 2, 0, 0, true);
        account2("1002001001", "基本户", true, 2, 0, 0, true);
        account2("1122", "应收账款", true, 7);
        account2("2202", "应付账款", true, 7, 1, 1);
        account2("4001", "生产成本", true, 0, 4);
        account2("6001", "财政拨款预算收入", true, 0, 13, 1);
        account2("6602", "管理费用", true, 6, 5);
        d_.exec("update kjkmGL set bz = '备注一' where dm = '1122'");
        // Initials as the editor stores them.
        d_.exec("update kjkmGL set py = 'yhck' where dm = '1002'");
        d_.exec("update kjkmGL set py = 'gsyh' where dm = '1002001'");
    }
    // Takes one grid column out of all rows, so a test can compare codes or categories in display
    // order with one list.
    static Texts column(const std::vector<ChartGridRow>& rows, int col) {
        Texts out;
        for (const auto& r : rows) out.push_back(r[size_t(col)]);
        return out;
    }
};

}  // namespace

TEST(ChartRules, LevelTablesFollowTheRuleDigits) {
    // cum holds the running sum of level, so 4333 gives 4, 7, 10, 13. Levels the rule does not
    // have are 0 in both tables and do not repeat the last sum, so a loop over the levels can stop
    // at the first 0. The length is the last sum that is not 0, as in 4 + 7 x 2 = 18 for the rule
    // that fills all eight levels.
    struct Case {
        const char* rule;
        std::array<int, 8> level, cum;
        int length;
    } cases[] = {
        {"4333", {4, 3, 3, 3, 0, 0, 0, 0}, {4, 7, 10, 13, 0, 0, 0, 0}, 13},
        {"22", {2, 2, 0, 0, 0, 0, 0, 0}, {2, 4, 0, 0, 0, 0, 0, 0}, 4},
        {"42222222", {4, 2, 2, 2, 2, 2, 2, 2}, {4, 6, 8, 10, 12, 14, 16, 18}, 18},
        {" 433 ", {4, 3, 3, 0, 0, 0, 0, 0}, {4, 7, 10, 0, 0, 0, 0, 0}, 10},
        {"", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const RuleLevels r = CodingRuleLevels(c.rule);
        EXPECT_EQ(r.levelLen, c.level);
        EXPECT_EQ(r.cumLen, c.cum);
        EXPECT_EQ(r.codeLength, c.length);
    }
}

TEST_F(ChartView, TheChartGridShowsEveryColumnAsTheWindowNamesIt) {
    auto chart = openChart();
    const auto rows = ChartGridRows(*chart, ChartShow::All, "");
    ASSERT_EQ(rows.size(), 9u);
    // The cells are row number, code, name, attribute, category, direction, the flag given last to
    // account2, the leaf flag and the remark. An attribute of 0 and a flag that is off both show
    // as empty text.
    EXPECT_EQ(rows[0], (ChartGridRow{"1", "1001", "库存现金", "", "资产", "借方", "是", "是", ""}));
    // Level 3: eight blanks before the name; 日记账 is the attribute's name.
    EXPECT_EQ(rows[3], (ChartGridRow{"4", "1002001001", "        基本户", "日记账", "资产", "借方",
                                     "是", "是", ""}));
    // Level 2 gets four blanks, half of what level 3 gets.
    EXPECT_EQ(rows[2][2], "    工商银行");
    EXPECT_EQ(rows[2][7], "") << "not a leaf";
    EXPECT_EQ(rows[4][8], "备注一");
    EXPECT_EQ(rows[5][5], "贷方");
    EXPECT_EQ(column(rows, 4),
              (Texts{"资产", "资产", "资产", "资产", "资产", "负债", "成本", "预算收入", "费用"}));
    // These category numbers have no account in the small chart and are asked for directly. 9
    // gives the same text as the 5 of 6602.
    EXPECT_EQ(ChartCategoryText(2), "权益");
    EXPECT_EQ(ChartCategoryText(3), "收入");
    EXPECT_EQ(ChartCategoryText(12), "预算结余");
    EXPECT_EQ(ChartCategoryText(15), "预算支出");
    EXPECT_EQ(ChartCategoryText(9), "费用");
}

TEST_F(ChartView, TheDisplayOptionAndTheQuickFilterChooseTheRows) {
    auto chart = openChart();
    // Typed text is searched anywhere in initials, code and name. yh is found in yhck and in gsyh,
    // and 1002001 appears although it has an attribute and the option asks for accounts without
    // one. 200 is found in the middle of 1002001. Text made of blanks counts as nothing typed.
    struct Case {
        ChartShow show;
        std::string typed;
        Texts codes;
    } cases[] = {
        {ChartShow::All,
         "",
         {"1001", "1002", "1002001", "1002001001", "1122", "2202", "4001", "6001", "6602"}},
        {ChartShow::WithAttribute, "", {"1002001", "1002001001", "1122", "2202", "6602"}},
        {ChartShow::WithoutAttribute, "", {"1001", "1002", "4001", "6001"}},
        // Typed text wins over the option: initials, code or name, any letter case.
        {ChartShow::WithoutAttribute, "yh", {"1002", "1002001"}},
        {ChartShow::All, "YH", {"1002", "1002001"}},
        {ChartShow::All, "200", {"1002001", "1002001001"}},
        {ChartShow::All, "应", {"1122", "2202"}},
        // A quote or a wildcard is a character like any other.
        {ChartShow::All, "'", {}},
        {ChartShow::All, "%", {}},
        {ChartShow::All,
         "  ",
         {"1001", "1002", "1002001", "1002001001", "1122", "2202", "4001", "6001", "6602"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + "/" + std::to_string(int(c.show)));
        const auto rows = ChartGridRows(*chart, c.show, c.typed);
        EXPECT_EQ(column(rows, 1), c.codes);
        // The number column counts the rows shown, starting at 1, and not the place of the account
        // in the chart.
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], std::to_string(i + 1));
    }
    // The query's own filter and position are left alone.
    chart->SetFilter("dm = '1122'");
    chart->SetFiltered(true);
    // The query itself shows one row under its filter, yet the grid must be built from all nine.
    EXPECT_EQ(ChartGridRows(*chart, ChartShow::All, "").size(), 9u);
    EXPECT_TRUE(chart->Filtered());
    EXPECT_EQ(chart->RecordCount(), 1);
}

TEST_F(ChartView, EachKindShowsItsOwnColumns) {
    // Collects the columns with a width above 0, which are the ones the user sees.
    auto shown = [](int kind) {
        std::set<int> cols;
        const auto w = AuxGridWidths(kind);
        for (int c = 0; c < kAuxGridCols; ++c)
            if (w[size_t(c)] > 0) cols.insert(c);
        return cols;
    };
    // The kind is the index in the window's list of kinds, not the bh of a subject, and -1 stands
    // for an account that may use none.
    struct Case {
        int kind;
        std::set<int> cols;
    } cases[] = {
        {-1, {0, 1, 2, 3, 12}},
        {0, {0, 1, 2, 3, 6, 7, 12}},
        {1, {0, 1, 2, 4, 12}},
        {2, {0, 1, 2, 3, 8, 9, 10, 11, 12}},
        {3, {0, 1, 2, 3, 12}},
        {4, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
        {5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(shown(c.kind), c.cols);
        // The id column has no width in any of these layouts, but the rows still carry the id, and
        // it is what ties a grid row to its subject.
        EXPECT_EQ(AuxGridWidths(c.kind)[kAuxIdCol], 0);
    }
    EXPECT_EQ(AuxGridWidths(6)[9], 0) << "kept, not shown";
    // The same column number has a different heading from kind to kind, so a cell can be read only
    // together with the kind its row was built for.
    EXPECT_EQ(AuxGridHeadings(5)[3], "开始折旧年月");
    EXPECT_EQ(AuxGridHeadings(6)[5], "提取总值");
    EXPECT_EQ(AuxGridHeadings(4)[11], "eMAIL");
}

TEST_F(ChartView, SubjectCellsShowCurrencyDedicationAndCardData) {
    // The third argument marks a subject kept in a foreign currency. Of the two marked here one
    // gets a currency name with blanks round it, the other none, and the unmarked 基本户 must show
    // neither a name nor the warning.
    const int64_t dollars = subject(1, "美元户", 1);
    d_.exec("update fzkmGL set wbMC = ' 美元 ' where ID = ?", {dollars});
    const int64_t missing = subject(2, "欧元户", 1);
    const int64_t plain = subject(1, "基本户");
    d_.exec("update fzkmGL set flMc = '1002001', bankdetail = '工行', bz = '说明' where ID = ?",
            {plain});
    DbQuery aux;
    ASSERT_TRUE(OpenAuxKindQuery(aux, "cw001.mdb", 0));
    // Kind index 0 covers the subjects with bh 1 and with bh 2, hence three rows.
    const auto rows = AuxGridRows(*aux, 0, "");
    ASSERT_EQ(rows.size(), 3u);
    // Rows are looked up by the hidden id, so these checks do not depend on the order in which the
    // names are sorted.
    auto byId = [&](int64_t id) {
        for (const auto& r : rows)
            if (r[kAuxIdCol] == std::to_string(id)) return r;
        return AuxGridRow{};
    };
    EXPECT_EQ(byId(dollars)[3], "美元");
    EXPECT_EQ(byId(missing)[3], "(缺外币名称)");
    EXPECT_EQ(byId(plain)[3], "");
    // The dedicated account in flMc is shown as a sentence in column 2, not as a bare code.
    EXPECT_EQ(byId(plain)[2], "已被[1002001]专用");
    EXPECT_EQ(byId(plain)[6], "工行");
    EXPECT_EQ(byId(plain)[12], "说明");
    EXPECT_EQ(AuxGridRows(*aux, 0, "美元").size(), 1u) << "typed text against the name";
    EXPECT_EQ(AuxCountCaption(rows.size()), " 共 3 条记录");

    const int64_t rent = subject(9, "房租");
    const int64_t interest = subject(9, "借款利息");
    d_.exec(
        "update fzkmGL set f_lb = '摊销类', f_y1 = 2024, f_m1 = 3, f_per_per = 1000, "
        "f_resi_v = 12000, f_no = '1801', f_kjdm = '6602', f_tmp = '1801', bz = '三年' "
        "where ID = ?",
        {rent});
    d_.exec("update fzkmGL set f_lb = '预提类', f_per_per = 50.5, f_resi_v = 606 where ID = ?",
            {interest});
    // The same query object is opened again for another kind, and index 6 reads the subjects with
    // bh 9. The rows already built for kind 0 are copies of text and are not touched by this.
    ASSERT_TRUE(OpenAuxKindQuery(aux, "cw001.mdb", 6));
    const auto items = AuxGridRows(*aux, 6, "");
    ASSERT_EQ(items.size(), 2u);
    // In name order: 房租 (fang) before 借款利息 (jie).
    EXPECT_EQ(items[0][kAuxIdCol], std::to_string(rent));
    EXPECT_EQ(items[0][2], "摊销类");
    // Year and month are joined with a dot and the month is not padded, so March 2024 is 2024.3.
    // An item without a start date, like 借款利息, shows 0.0.
    EXPECT_EQ(items[0][3], "2024.3");
    EXPECT_EQ(items[0][4], "1000");
    EXPECT_EQ(items[0][5], "") << "only an accrual shows its total";
    EXPECT_EQ(items[0][8], "1801");
    EXPECT_EQ(items[0][12], "三年") << "the remark stays in the hidden column";
    EXPECT_EQ(items[1][3], "0.0");
    EXPECT_EQ(items[1][4], "50.5");
    // f_resi_v is filled for both items, 12000 for 房租 and 606 for 借款利息, but it is shown just for
    // the one whose f_lb is 预提类.
    EXPECT_EQ(items[1][5], "606");

    const int64_t lathe = subject(13, "机床");
    d_.exec(
        "update fzkmGL set dwmc = '台', f_y1 = 2023, f_m1 = 12, f_buy_y = 2023, f_buy_m = 11, "
        "f_fzdm1 = 7 where ID = ?",
        {lathe});
    ASSERT_TRUE(OpenAuxKindQuery(aux, "cw001.mdb", 5));
    const auto assets = AuxGridRows(*aux, 5, "");
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(assets[0][2], "台");
    // Column 3 holds the start of depreciation from f_y1 and f_m1, column 8 the purchase from
    // f_buy_y and f_buy_m. The test gives them different months so that a mix-up would show.
    EXPECT_EQ(assets[0][3], "2023.12");
    EXPECT_EQ(assets[0][7], "7");
    EXPECT_EQ(assets[0][8], "2023.11");
    // No kind is not an error: the query opens and is empty, so the grid can be filled from it
    // like any other.
    ASSERT_TRUE(OpenAuxKindQuery(aux, "cw001.mdb", -1));
    EXPECT_EQ(aux->RecordCount(), 0);
}

TEST(ChartHints, WhichKindAnAccountMayUse) {
    // Several attributes lead to the same kind, as 日记账 and 户头 both lead to index 0. The kind name
    // may therefore differ from the attribute the account carries, and an empty attribute gives -1
    // with an empty name.
    struct Case {
        const char* attribute;
        int kind;
        const char* kindName;
    } cases[] = {
        {"户头", 0, "户头"},
        {"日记账", 0, "户头"},
        {"实物", 1, "实物"},
        {"实物加数量", 1, "实物"},
        {"项目", 2, "项目"},
        {"部门", 3, "部门"},
        {"单位", 4, "单位"},
        {"固定资产原值", 5, "固定资产"},
        {"固定资产折旧", 5, "固定资产"},
        {"摊销或预提", 6, "摊销或预提"},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(AuxKindIndexOfAttribute(c.attribute), c.kind);
        EXPECT_EQ(AuxKindNameOfAttribute(c.attribute), c.kindName);
    }
    // The hint comes as two lines. The first names the account and its attribute, the second the
    // kind, so 日记账 in the first line goes with 户头 in the second.
    EXPECT_EQ(AccountUseHint("1002", "银行存款", "日记账"),
              (std::array<std::string, 2>{"△[1002 银行存款]的属性为：【日记账】",
                                          "　　　　故可以使用以下【户头】中的所有名称"}));
    EXPECT_EQ(AccountUseHint("4001", "生产成本", ""),
              (std::array<std::string, 2>{"△[4001 生产成本]未设置任何属性，",
                                          "　　　　故不能使用以下任何的辅助科目"}));
    // Without an account code both lines are empty, even when an attribute is given.
    EXPECT_EQ(AccountUseHint("", "", "单位"), (std::array<std::string, 2>{}));
}

TEST_F(ChartView, TheAttributeTableAndTheDedicationList) {
    const auto byCode = AccountsWithAttribute("cw001.mdb", false);
    Texts codes;
    for (const auto& a : byCode) codes.push_back(a.dm);
    EXPECT_EQ(codes, (Texts{"1002001", "1002001001", "1122", "2202", "6602"}));
    // Sorted by attribute first and by code within it: the attributes run 2, 2, 6, 7, 7, which
    // puts 6602 before 1122.
    const auto byAttr = AccountsWithAttribute("cw001.mdb", true);
    codes.clear();
    for (const auto& a : byAttr) codes.push_back(a.dm);
    EXPECT_EQ(codes, (Texts{"1002001", "1002001001", "6602", "1122", "2202"}));
    EXPECT_EQ(IndentedAccountName(byCode[1].mc, byCode[1].jc), "        基本户");

    auto chart = openChart();
    // The cursor is moved off the first row on purpose. Building the list walks the query, and a
    // walk that ended elsewhere would be noticed below.
    chart->Last();
    const auto listed = AttributedAccountsOf(*chart);
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(chart->AsString("dm"), "6602") << "the cursor is put back";
    // The code is padded to 20 characters, then come the name, 100 blanks and the attribute
    // number. Code and attribute can thus be read back from the two ends of the text, whatever the
    // length of the name.
    const std::string entry = DedicationListEntry(listed[2].dm, listed[2].mc, listed[2].sx);
    EXPECT_EQ(entry, "1122                应收账款" + std::string(100, ' ') + "7");
    EXPECT_EQ(entry.substr(0, 20), "1122                ");
    EXPECT_EQ(AccountNameInChart(*chart, "2202"), "应付账款");
    EXPECT_EQ(AccountNameInChart(*chart, "9999"), "");
}

TEST_F(ChartView, UsedListsAnswerForAnAccountBelowAndForCounterparties) {
    const int64_t unit = subject(7, "甲公司");
    const int64_t counterparty = subject(7, "乙公司");
    // The booking sits on the level 3 account, and both accounts above it, 1002001 and 1002, must
    // answer as used too.
    line({.kjdm = "1002001001", .jfJE = 5});
    line({.kjdm = "1122", .fzdm1 = unit, .jfJE = 5, .fzdm2 = counterparty});
    UsedAccountCodes codes;
    UsedAuxSubjects ids;
    ASSERT_TRUE(LoadUsedAccountCodes(codes, "cw001.mdb"));
    ASSERT_TRUE(LoadUsedAuxSubjects(ids, "cw001.mdb"));
    for (const char* used : {"1002", "1002001", "1002001001", "1122"})
        EXPECT_TRUE(codes.IsUsed(used)) << used;
    for (const char* idle : {"1001", "2202", ""}) EXPECT_FALSE(codes.IsUsed(idle)) << idle;
    EXPECT_TRUE(ids.IsUsed(unit));
    EXPECT_TRUE(ids.IsUsed(counterparty));
    // The second line brings in two ids, one as fzdm1 and one as fzdm2. The first line names no
    // subject and must not add an entry of its own.
    EXPECT_EQ(ids.size(), 2u);
}
