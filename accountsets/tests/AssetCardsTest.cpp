// The fixed-asset card grid without its window: loading the cards with their accounts and
// subjects, the row checks with their messages, the saver, and what the depreciation
// queries make of what it stores.
#include <string>
#include <vector>

#include "CardFixture.h"
#include "accountsets/AssetCards.h"

namespace {

// Each test gets a fresh set holding two fixed-asset accounts, a stock account, an expense account
// with two leaves below it, and two departments. The last argument of an account is its attribute,
// which decides what subject a card charging it must carry: 6602001 has 6 and needs a department,
// 6602002 has 0 and takes none.
class AssetCardsTest : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        account("1601", "固定资产", 1, true, 0, 14);
        account("1602", "累计折旧", 1, true, 1, 13);
        account("1405", "库存商品", 1, true, 0, 4);
        // The only account here that is not a leaf. It gives the leaves their parent name and
        // serves as the account a card can no longer use.
        account("6602", "管理费用", 1, false, 0);
        account("6602001", "折旧费", 2, true, 0, 6);
        account("6602002", "办公费", 2, true, 0, 0);
        workshop = named(6, "一车间", "ycj");
        office = named(6, "行政部", "xzb");
    }
    // Two heading rows come first, so data begins at grid row 2, and the row number in a message
    // is the grid row less one: grid row 3 is 第 2 行.
    PlainStringGrid grid() const { return PlainStringGrid(kAssetGridCols, 3, 2, 7); }
    PlainStringGrid loaded() {
        PlainStringGrid g = grid();
        // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function
        // returning void. The queries stay open after loading, and the tests hand them on to
        // ValidateAssetGrid; a test that fills its grid by hand opens them itself.
        EXPECT_TRUE(queries.Open("cw001.mdb", AssetCardsSql));
        LoadAssetGrid(g, queries);
        return g;
    }
    // A data row as the window holds it: id, name, account (code, attribute, shown) and
    // subject (id, name).
    void putRow(PlainStringGrid& g, int row, int64_t id, const std::string& name,
                const std::string& kjdm, const std::string& attr, const std::string& shown,
                const std::string& subject, const std::string& subjectId) {
        // The grid only grows here, so rows can be put one after another without losing earlier
        // ones. Columns not among the arguments, such as the months, the residual and the mark,
        // start out empty.
        if (g.rowCount() <= row) g.setRowCount(row + 1);
        std::vector<std::string> cells(kAssetGridCols);
        cells[AssetId] = std::to_string(id);
        cells[AssetName] = name;
        cells[AssetKjdm] = kjdm;
        cells[AssetKjsx] = attr;
        cells[AssetAccount] = shown;
        cells[AssetSubject] = subject;
        cells[AssetFzdm] = subjectId;
        g.setRowCells(row, cells);
    }
    int64_t workshop = 0, office = 0;
};

}  // namespace

// Four cards or subjects could go wrong on loading: a complete card, one on a parent account, one
// whose subject is deleted, and an item of another kind that must stay out. Three cards remain,
// which with the two heading rows makes five rows.
TEST_F(AssetCardsTest, LoadingShowsEachCardWithItsAccountAndSubject) {
    const int64_t lathe = named(13, "1号机床", "1hjc");
    d_.exec(
        "update fzkmGL set dwmc = '台', bz = '车间用', f_y1 = 2024, f_m1 = 3, f_resi_v = 100, "
        "f_per_per = 200.5, f_kjdm = '6602001', f_fzdm1 = ?, f_no = 'A-01', f_lb = '机床', "
        "f_firm = '某机床厂', f_buy_y = 2023, f_buy_m = 12, f_use_y = 10, f_depart = '一车间', "
        "f_status = '在用' where ID = ?",
        {workshop, lathe});
    // A card whose account is no leaf (any more) and one whose subject was deleted.
    const int64_t old = named(14, "旧电脑", "jdn");
    d_.exec("update fzkmGL set f_kjdm = '6602', f_fzdm1 = 0 where ID = ?", {old});
    // The department has to exist first so that the printer can store a real id; deleting it
    // afterwards leaves that id pointing at nothing.
    const int64_t gone = named(6, "已撤销部门", "ycxbm");
    const int64_t printer = named(13, "打印机", "dyj");
    d_.exec("update fzkmGL set f_kjdm = '6602001', f_fzdm1 = ? where ID = ?", {gone, printer});
    d_.exec("delete from fzkmGL where ID = ?", {gone});
    named(9, "装修费", "zxf");  // not an asset

    PlainStringGrid g = loaded();
    ASSERT_EQ(g.rowCount(), 5);
    std::vector<std::string> first(kAssetGridCols);
    // The shown account is put together from the code, the parent's name and the leaf's own name,
    // with two spaces between them. Its attribute 6 comes from the account and not from the card,
    // whose update stores only the code.
    first = {"1",
             std::to_string(lathe),
             "",
             "6602001",
             std::to_string(workshop),
             "6",
             "0",
             "1号机床",
             "台",
             "车间用",
             "2024",
             "3",
             "100",
             "200.5",
             "6602001  管理费用  折旧费",
             "一车间",
             "A-01",
             "机床",
             "某机床厂",
             "2023",
             "12",
             "10",
             "一车间",
             "在用"};
    EXPECT_EQ(g.rowCells(2), first);
    // Ordered by kind, then pinyin initials.
    EXPECT_EQ(g.cell(AssetName, 3), "打印机");
    EXPECT_EQ(g.cell(AssetAccount, 3), "6602001  管理费用  折旧费");
    // The shown name is empty while the hidden id is kept as stored. The check below therefore has
    // to go by the name as well, as the id alone would look like a subject.
    EXPECT_EQ(g.cell(AssetSubject, 3), "");
    EXPECT_EQ(g.cell(AssetFzdm, 3), std::to_string(gone));
    EXPECT_EQ(g.cell(AssetName, 4), "旧电脑");
    // For a parent account only the bare code is shown, without names, and the attribute is 0.
    EXPECT_EQ(g.cell(AssetAccount, 4), "6602");
    EXPECT_EQ(g.cell(AssetKjsx, 4), "0");
    EXPECT_EQ(g.cell(AssetFzdm, 4), "0");
    // The running number counts data rows, so grid row 4 is number 3. It is not the card's own
    // number, which has its column in AssetNumber.
    EXPECT_EQ(g.cell(AssetNo, 4), "3");

    // The card whose subject is gone stops the check: its account needs one.
    EXPECT_FALSE(ValidateAssetGrid(g, true, queries));
    EXPECT_EQ(sink.lastText(),
              "会计科目与辅助科目不匹配！\n第 2 行的会计科目：6602001  管理费用  折旧费\n"
              "有属性，但辅助科目列却没有内容！不对！请选择。\n\n"
              "\n注：如果无法在辅助科目列选择相应的内容，\n"
              "　　须先再选择会计科目，才能选择对应的辅助科目！");
}

// A refusal without a message means that there is nothing to save. The same empty grid does give a
// message once the second argument is false, so the check for a chosen set comes before the one
// for an empty row.
TEST_F(AssetCardsTest, ASetWithoutAssetsShowsOneEmptyRowThatNothingChecksOrSaves) {
    PlainStringGrid g = loaded();
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.cell(AssetNo, 2), "1");
    EXPECT_EQ(g.cell(AssetName, 2), "");
    EXPECT_FALSE(ValidateAssetGrid(g, true, queries));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_FALSE(ValidateAssetGrid(g, false, queries));
    EXPECT_EQ(sink.lastText(), "请先选择一个账套！");
}

// Matching is by groups and not by equal numbers: attribute 3 accepts an item of kind 4, and
// attribute 1 one of kind 2. Attributes 4, 13 and 14 are refused whatever the subject is, since
// depreciation cannot be charged to such accounts.
TEST_F(AssetCardsTest, EachRowsAccountMustMatchItsSubject) {
    named(1, "张三", "zs");
    named(2, "李四", "ls");
    named(3, "钢材", "gc");
    named(4, "木材", "mc");
    named(7, "某公司", "mgs");
    named(9, "装修", "zx");
    ASSERT_TRUE(queries.Open("cw001.mdb", AssetCardsSql));
    struct Case {
        std::string attr, subject, refusal;  // empty refusal: the row passes
        // The same id 7 stands behind different names with different results, so the kind is
        // looked up by name, and the id only has to be there. With attribute 0 and no name, a
        // leftover 7 does no harm; with attribute 6 and no name, it does not stand in for the
        // missing subject.
        std::string subjectId = "7";         // as the picker left it
    } cases[] = {
        {"0", "行政部", "没有属性，但辅助科目列却有内容！不对！请更改。"},
        {"6", "", "有属性，但辅助科目列却没有内容！不对！请选择。"},
        {"4", "钢材", "[折旧计入的会计科目]有误！"},
        {"13", "行政部", "[折旧计入的会计科目]有误！"},
        {"14", "行政部", "其属性不能是：[实物加数量]或[固定资产(原值或折旧)]！请更改。"},
        {"3", "行政部", "属性为实物，但辅助科目列的内容却不是实物！请更改。"},
        {"3", "木材", ""},
        {"1", "李四", ""},
        {"2", "某公司", "属性为户头或日记账，但辅助科目列的内容却不是户头！请更改。"},
        {"7", "某公司", ""},
        {"6", "某公司", "属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。"},
        {"6", "行政部", ""},
        {"9", "装修", ""},
        {"0", "", ""},
        // A name that no pick put there (pasted into the cell) has no subject behind it.
        {"6", "行政部", "有属性，但辅助科目列却没有内容！不对！请选择。", "0"},
        {"6", "行政部", "有属性，但辅助科目列却没有内容！不对！请选择。", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr + " " + c.subject);
        // Without this a case that should pass would still find the message of the case before it.
        sink.shown.clear();
        // The second row is the case; the first passes.
        PlainStringGrid g = grid();
        // A passing row goes first so that the message has to name the failing row, 第 2 行, and not
        // simply the first one.
        putRow(g, 2, 1, "车床", "6602002", "0", "6602002  管理费用  办公费", "", "");
        putRow(g, 3, 2, "铣床", "6602001", c.attr, "6602001  管理费用  折旧费", c.subject,
               c.subjectId);
        EXPECT_EQ(ValidateAssetGrid(g, true, queries), c.refusal.empty());
        if (c.refusal.empty()) {
            EXPECT_TRUE(sink.shown.empty()) << sink.lastText();
            continue;
        }
        // Only the telling part of the message is compared here; the full wording is compared
        // once, after the loop.
        EXPECT_NE(sink.lastText().find(c.refusal), std::string::npos) << sink.lastText();
        EXPECT_NE(sink.lastText().find("第 2 行的会计科目：6602001  管理费用  折旧费"),
                  std::string::npos);
    }
    // The first failing row stops the check before the rows after it.
    PlainStringGrid g = grid();
    putRow(g, 2, 1, "车床", "1405", "4", "1405  库存商品", "木材", "7");
    // This row is wrong too, with attribute 6 and no subject. Had the check gone on to it, the
    // last message would be about row 2 and not row 1.
    putRow(g, 3, 2, "铣床", "6602001", "6", "6602001  管理费用  折旧费", "", "");
    EXPECT_FALSE(ValidateAssetGrid(g, true, queries));
    EXPECT_EQ(sink.lastText(),
              "[折旧计入的会计科目]有误！\n\n请见第 1 行的会计科目：1405  库存商品\n"
              "其属性不能是：[实物加数量]或[固定资产(原值或折旧)]！请更改。\n\n"
              "例：一般应选择类似　管理费用－－折旧费　这样的科目。");
}

// The check also rewrites the grid, so that the saver finds consistent values. A row counts as
// having an account only if both the shown text and the code are there; where one is missing, the
// account, its code and its attribute are cleared together with the subject id.
TEST_F(AssetCardsTest, TheCheckTidiesTheHiddenColumnsOfEveryRow) {
    ASSERT_TRUE(queries.Open("cw001.mdb", AssetCardsSql));
    PlainStringGrid g = grid();
    // The account cell emptied while its code and attribute stayed behind.
    putRow(g, 2, 1, "车床", "6602001", "6", "  ", "", "9");
    g.setCell(AssetFzsx, 2, "1");
    putRow(g, 3, 2, "铣床", "0", "", "", "", "");
    g.setCell(AssetMonthly, 3, "80");
    // An account's name with no code behind it (text dropped into the cell): no account.
    putRow(g, 4, 3, "刨床", "", "0", "6602002  管理费用  办公费", "", "");
    // An ASSERT, as everything below reads what this call wrote into the grid.
    ASSERT_TRUE(ValidateAssetGrid(g, true, queries));
    for (int row : {2, 3, 4}) {
        EXPECT_EQ(g.cell(AssetAccount, row), "");
        EXPECT_EQ(g.cell(AssetKjdm, row), "");
        for (int col : {AssetFzdm, AssetKjsx, AssetFzsx, AssetResidual})
            EXPECT_EQ(g.cell(col, row), "0") << col << " " << row;
        // A year or month not given stays empty: a 0 there would be a month typed as 0.
        for (int col : {AssetYear, AssetMonth})
            EXPECT_EQ(g.cell(col, row), "") << col << " " << row;
    }
    // Tidying leaves the typed amounts alone: the 80 stays although the card has no account to
    // charge.
    EXPECT_EQ(g.cell(AssetMonthly, 3), "80");
    // A missing account is no reason to refuse. The user is only told, in a note naming the first
    // such row, that the card will not be depreciated.
    EXPECT_EQ(
        AssetSaveNote(g),
        "\n\n注：\n折旧计入的科目没有选择！[如：第 1 行]\n可以不选择，但这样的资产将不予折旧");
}

// A card's start month and purchase month are empty (none given) or a month of the year; any
// other, typed or stored before and loaded, is refused naming its row, changed or not, and nothing
// is stored. A stored 0 is no month: it loads as an empty cell, so that a typed 0 is told from it,
// and the check leaves an empty month empty for the next save.
TEST_F(AssetCardsTest, TheStartAndPurchaseMonthsAreEmptyOrAMonthOfTheYear) {
    const int64_t lathe = named(13, "车床", "cc");
    const int64_t mill = named(13, "铣床", "xc");
    // The bad month is written straight to the table, as the check would not let it through the
    // grid. The initials cc and xc put the lathe in grid row 2 and the mill in row 3.
    d_.exec("update fzkmGL set f_y1 = 2024, f_m1 = 13, f_buy_m = 7 where ID = ?", {mill});
    PlainStringGrid g = loaded();
    ASSERT_EQ(g.cell(AssetName, 3), "铣床");
    EXPECT_EQ(g.cell(AssetMonth, 2), "") << "a stored 0 is no month";
    EXPECT_EQ(g.cell(AssetBuyMonth, 2), "");
    EXPECT_EQ(g.cell(AssetBuyMonth, 3), "7");
    EXPECT_FALSE(ValidateAssetGrid(g, true, queries));
    EXPECT_EQ(sink.lastText(),
              "开始折旧的月份有错！\n\n月份只能是 1 到 12，不能是：13\n\n请见：第 2 行");
    EXPECT_EQ(g.cell(AssetMonth, 2), "") << "an empty month stays empty";
    EXPECT_EQ(g.cell(AssetBuyMonth, 2), "");

    const struct {
        int col;
        const char* words;
    } columns[] = {{AssetMonth, "开始折旧"}, {AssetBuyMonth, "购买"}};
    const struct {
        const char* month;
        bool passes;
    } cases[] = {{"", true},    {"1", true},   {"12", true},  {"012", true}, {"0", false},
                 {"00", false}, {"13", false}, {"99", false}, {"-1", false}, {"0013", false}};
    for (const auto& column : columns)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(column.words) + " " + c.month);
            sink.shown.clear();
            // Both months are made good before one of them is overwritten, so a refusal can only
            // come from the column under test, and nothing is carried over from the case before.
            g.setCell(AssetMonth, 3, "6");
            g.setCell(AssetBuyMonth, 3, "6");
            g.setCell(column.col, 3, c.month);
            g.setCell(AssetMark, 3, "*");
            EXPECT_EQ(ValidateAssetGrid(g, true, queries), c.passes);
            // The month is quoted as it was typed, so 0013 appears in the message with its zeros.
            EXPECT_EQ(sink.lastText(), c.passes
                                           ? ""
                                           : std::string(column.words) +
                                                 "的月份有错！\n\n月份只能是 1 到 12，不能是：" +
                                                 c.month + "\n\n请见：第 2 行");
        }
    // What passes is stored: an empty month as 0, none.
    g.setCell(AssetMonth, 3, "12");
    g.setCell(AssetBuyMonth, 3, "");
    // Only the lathe needs its mark here; the mill still has the one set in the loop. The mill's
    // 2024 in the expected rows is the year it was loaded with.
    g.setCell(AssetMark, 2, "*");
    ASSERT_TRUE(ValidateAssetGrid(g, true, queries)) << sink.lastText();
    ASSERT_TRUE(SaveAssetCards("cw001.mdb", g));
    EXPECT_EQ(rows("select * from fzkmGL where ID in (?, ?) order by ID", {lathe, mill},
                   {"f_y1", "f_m1", "f_buy_m"}),
              (Rows{"0|0|0", "2024|12|0"}));
}

// A card's start year and purchase year are empty (none given) or a year of four digits; a year
// of fewer (24 for 2024, a typed 0), typed or stored before, would be stored as it reads (a card
// due from the year 24 is due at once) and is refused naming its row. Each year is checked before
// its month.
TEST_F(AssetCardsTest, TheStartAndPurchaseYearsAreEmptyOrAYearOfFourDigits) {
    named(13, "车床", "cc");
    const int64_t mill = named(13, "铣床", "xc");
    d_.exec("update fzkmGL set f_y1 = 24, f_m1 = 13 where ID = ?", {mill});
    PlainStringGrid g = loaded();
    ASSERT_EQ(g.cell(AssetName, 3), "铣床");
    EXPECT_EQ(g.cell(AssetBuyYear, 2), "") << "a stored 0 is no year";
    EXPECT_FALSE(ValidateAssetGrid(g, true, queries));
    EXPECT_EQ(sink.lastText(),
              "开始折旧的年份有错！\n\n年份只能是 1000 到 9999，不能是：24\n\n请见：第 2 行");

    const struct {
        int col;
        const char* words;
    } columns[] = {{AssetYear, "开始折旧"}, {AssetBuyYear, "购买"}};
    const struct {
        const char* year;
        bool passes;
    } cases[] = {{"", true},    {"1000", true}, {"2024", true},  {"9999", true}, {"0", false},
                 {"24", false}, {"999", false}, {"0024", false}, {"-1", false}};
    for (const auto& column : columns)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(column.words) + " " + c.year);
            sink.shown.clear();
            // The loaded 24 and 13 have to go first. With the month 13 still in the row, even a
            // good year would be refused.
            g.setCell(AssetYear, 3, "2024");
            g.setCell(AssetMonth, 3, "6");
            g.setCell(AssetBuyYear, 3, "2023");
            g.setCell(column.col, 3, c.year);
            EXPECT_EQ(ValidateAssetGrid(g, true, queries), c.passes);
            EXPECT_EQ(sink.lastText(),
                      c.passes ? ""
                               : std::string(column.words) +
                                     "的年份有错！\n\n年份只能是 1000 到 9999，不能是：" + c.year +
                                     "\n\n请见：第 2 行");
        }
}

TEST_F(AssetCardsTest, APickLeavesTheAccountOrSubjectAndDeleteTakesThemAway) {
    PlainStringGrid g = grid();
    putRow(g, 2, 1, "车床", "6602001", "6", "6602001  管理费用  折旧费", "一车间", "5");
    // The account is shown as the code, two spaces and the names. The subject is dropped because
    // it was chosen for the old attribute: a department left beside attribute 0 would be refused
    // by the check.
    PutAssetAccount(g, 2, "6602002", "管理费用  办公费", "0");
    EXPECT_EQ(g.cell(AssetAccount, 2), "6602002  管理费用  办公费");
    EXPECT_EQ(g.cell(AssetKjdm, 2), "6602002");
    EXPECT_EQ(g.cell(AssetKjsx, 2), "0");
    EXPECT_EQ(g.cell(AssetSubject, 2), "") << "a new account empties the subject";
    EXPECT_EQ(g.cell(AssetFzdm, 2), "0");
    // A subject is put in even though the account's attribute is 0. Picks only fill cells; whether
    // the two match is left to ValidateAssetGrid.
    PutAssetSubject(g, 2, "5", "一车间", "0");
    EXPECT_EQ(g.cell(AssetSubject, 2), "一车间");
    EXPECT_EQ(g.cell(AssetFzdm, 2), "5");
    // Clearing works one way here: without its subject the row keeps its account, so another
    // subject can be picked for it.
    ClearAssetPickerCell(g, 2, AssetSubject);
    EXPECT_EQ(g.cell(AssetSubject, 2), "");
    EXPECT_EQ(g.cell(AssetFzdm, 2), "0");
    EXPECT_EQ(g.cell(AssetKjdm, 2), "6602002");
    ClearAssetPickerCell(g, 2, AssetAccount);
    EXPECT_EQ(g.cell(AssetAccount, 2), "");
    EXPECT_EQ(g.cell(AssetKjdm, 2), "");
    EXPECT_EQ(g.cell(AssetKjsx, 2), "0");
}

TEST_F(AssetCardsTest, SavingWritesTheMarkedRowsAsTypedAndRounded) {
    const int64_t lathe = named(13, "车床", "cc");
    const int64_t mill = named(13, "铣床", "xc");
    // Values that differ from the defaults, so that any write to the unmarked row would show.
    d_.exec("update fzkmGL set bz = '旧备注', f_per_per = 7 where ID = ?", {mill});
    PlainStringGrid g = loaded();
    ASSERT_EQ(g.cell(AssetName, 2), "车床");
    PutAssetAccount(g, 2, "6602001", "管理费用  折旧费", "6");
    PutAssetSubject(g, 2, std::to_string(workshop), "一车间", "0");
    // Three entries are not stored as typed: the residual "-" becomes 0, the empty purchase month
    // becomes 0, and 12.345 is rounded to two places, 12.35.
    const std::pair<int, const char*> typed[] = {
        {AssetUnit, "台"},       {AssetMemo, "二十个字以内的备注"},
        {AssetYear, "2024"},     {AssetMonth, "3"},
        {AssetResidual, "-"},    {AssetMonthly, "12.345"},
        {AssetNumber, "A-01"},   {AssetClass, "机床"},
        {AssetMaker, "某厂"},    {AssetBuyYear, "2023"},
        {AssetBuyMonth, ""},     {AssetUseYears, "10"},
        {AssetDepart, "一车间"}, {AssetStatus, "在用"}};
    for (const auto& [col, text] : typed) g.setCell(col, 2, text);
    g.setCell(AssetMark, 2, "*");
    // Changed but not marked. The saver goes by the mark alone, so the table must keep 旧备注 and 7.
    g.setCell(AssetMemo, 3, "没有标记的改动");
    ASSERT_TRUE(ValidateAssetGrid(g, true, queries));
    ASSERT_TRUE(SaveAssetCards("cw001.mdb", g));
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(
        rows("select * from fzkmGL where ID = ?", {lathe},
             {"dwmc", "bz", "f_y1", "f_m1", "f_resi_v", "f_per_per", "f_kjdm", "f_fzdm1", "f_no",
              "f_lb", "f_firm", "f_buy_y", "f_buy_m", "f_use_y", "f_depart", "f_status"}),
        (Rows{"台|二十个字以内的备注|2024|3|0|12.35|6602001|" + std::to_string(workshop) +
              "|A-01|机床|某厂|2023|0|10|一车间|在用"}));
    EXPECT_EQ(rows("select bz, f_per_per from fzkmGL where ID = ?", {mill}, {"bz", "f_per_per"}),
              (Rows{"旧备注|7"}));
    // Without an account the code is stored as nothing, as an emptied field is.
    ClearAssetPickerCell(g, 2, AssetAccount);
    ASSERT_TRUE(ValidateAssetGrid(g, true, queries));
    ASSERT_TRUE(SaveAssetCards("cw001.mdb", g));
    EXPECT_EQ(rows("select * from fzkmGL where ID = ?", {lathe}, {"f_kjdm", "f_fzdm1"}),
              (Rows{"null|0"}));
}

// Saving is all or nothing. The lathe's row is good and comes first, yet its monthly amount must
// still be 0 after both failures.
TEST_F(AssetCardsTest, ARowWhoseAssetIsGoneOrAFailedWriteSavesNothing) {
    const int64_t lathe = named(13, "车床", "cc");
    const int64_t mill = named(13, "铣床", "xc");
    PlainStringGrid g = loaded();
    for (int row : {2, 3}) {
        g.setCell(AssetMonthly, row, "50");
        g.setCell(AssetMark, row, "*");
    }
    // Deleted after loading, so the grid still holds a marked row for a card the table no longer
    // has.
    d_.exec("delete from fzkmGL where ID = ?", {mill});
    EXPECT_FALSE(SaveAssetCards("cw001.mdb", g));
    EXPECT_EQ(sink.lastText().rfind("第 2 行的固定资产 [铣床] 已不在本账套中", 0), 0u)
        << sink.lastText();
    EXPECT_NE(sink.lastText().find("本次没有保存任何一行！"), std::string::npos);
    EXPECT_EQ(value("select f_per_per from fzkmGL where ID = ?", {lathe}), "0");
    // The marks survive the failure, so the same rows are still due at the next save.
    EXPECT_TRUE(AnyCardMarked(g, AssetMark));

    // Drops the missing mill's row; otherwise the save would stop there again and the failing
    // update would not be what is tested.
    g.setRowCount(3);
    failUpdatesOf("fzkmGL");
    sink.shown.clear();
    EXPECT_FALSE(SaveAssetCards("cw001.mdb", g));
    EXPECT_EQ(sink.lastText().rfind("●错误信息：", 0), 0u) << sink.lastText();
    EXPECT_EQ(value("select f_per_per from fzkmGL where ID = ?", {lathe}), "0");
}

// Follows the cards from grid to charge for May 2024. The lathe is charged 3 × 100 = 300. The mill
// would be 2 × 200 = 400 but has less left. The other three are not charged: the planer has a
// monthly amount of 0, the drill has no account, and the grinder starts only in June.
TEST_F(AssetCardsTest, WhatTheCardsStoreDrivesTheMonthsDepreciation) {
    const int64_t second = named(6, "二车间", "ecj");
    struct Card {
        const char* name;
        double units, cost, depreciation;
        const char* year;
        const char* month;
        const char* residual;
        const char* monthly;
        bool withAccount;
        int64_t dept;
    } cards[] = {
        {"车床", 3, 3000, 0, "2024", "1", "", "100", true, workshop},
        {"铣床", 2, 10000, 9500, "2024", "1", "100", "200", true, second},
        {"刨床", 1, 5000, 0, "2024", "1", "0", "0", true, office},
        {"钻床", 1, 5000, 0, "2024", "1", "0", "300", false, 0},
        {"磨床", 1, 5000, 0, "2024", "6", "0", "300", true, office},
    };
    std::vector<int64_t> ids;
    for (const Card& c : cards) {
        // No card has initials, so the grid order is not taken for granted: rows are matched to
        // cards by name below. The ids are kept in the order of the cards, which makes ids[1] the
        // mill.
        const int64_t id = named(13, c.name, "");
        ids.push_back(id);
        opening({.kjdm = "1601",
                 .fzdm1 = id,
                 .kjsx = 14,
                 .ncJE = c.cost,
                 .JE = c.cost,
                 .ncSL = c.units,
                 .SL = c.units});
        if (c.depreciation != 0)
            opening({.kjdm = "1602",
                     .fzdm1 = id,
                     .kjsx = 13,
                     .ncJE = c.depreciation,
                     .JE = c.depreciation});
    }
    PlainStringGrid g = loaded();
    for (int row = 2; row < g.rowCount(); ++row) {
        const Card* c = nullptr;
        for (const Card& each : cards)
            if (g.cell(AssetName, row) == each.name) c = &each;
        // Stops the test before the lines below would use a null card.
        ASSERT_NE(c, nullptr);
        g.setCell(AssetYear, row, c->year);
        g.setCell(AssetMonth, row, c->month);
        g.setCell(AssetResidual, row, c->residual);
        g.setCell(AssetMonthly, row, c->monthly);
        if (c->withAccount) {
            PutAssetAccount(g, row, "6602001", "管理费用  折旧费", "6");
            PutAssetSubject(g, row, std::to_string(c->dept),
                            c->dept == workshop ? "一车间"
                            : c->dept == second ? "二车间"
                                                : "行政部",
                            "0");
        }
        g.setCell(AssetMark, row, "*");
    }
    ASSERT_TRUE(ValidateAssetGrid(g, true, queries)) << sink.lastText();
    ASSERT_TRUE(SaveAssetCards("cw001.mdb", g));

    const db::Params may = {"2024", "5", "0"};
    // The charge is given by account and department. The mill's 10000 − 9500 leaves 500, less a
    // residual of 2 × 100 makes 300, and that is below 400, so 300 is charged.
    EXPECT_EQ(
        rows("select * from gdzc2_zjb2 order by f_fzdm1", may, {"f_kjdm", "f_fzdm1", "zj1m_km"}),
        (Rows{"6602001|" + std::to_string(workshop) + "|300",
              "6602001|" + std::to_string(second) + "|300"}));
    // The remainder above 2 × 100 is charged; booked, the milling machine leaves the list.
    EXPECT_EQ(rows("select * from gdzc2_zjb1 where id = ?", {"2024", "5", "0", ids[1]},
                   {"netValue2", "zj1m"}),
              (Rows{"300|400"}));
    // Books the 300 in May. The accumulated depreciation is then 9800 and the net value 200,
    // exactly the residual, so June has nothing left to charge. The grinder, due from June, comes
    // in.
    line({.month = 5,
          .pzh = 9,
          .zy = "折旧",
          .kjdm = "1602",
          .fzdm1 = ids[1],
          .dfJE = 300,
          .kjsx = 13});
    EXPECT_EQ(rows("select * from gdzc2_zjb1 order by id", {"2024", "6", "0"}, {"mc"}),
              (Rows{"车床", "磨床"}));
}
