// Templates, batch fetch with its formulas and schemes, and allocation: what they write
// into the voucher grid and the template tables.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "vouchers/VoucherAlloc.h"
#include "vouchers/VoucherFetch.h"
#include "vouchers/VoucherTemplates.h"

namespace {

using Texts = std::vector<std::string>;

// The tests work on plain grids in memory, filled by fill(), and on the voucher grid of the
// fixture. Functions under test are run in the order a user would go: fill or load, calculate,
// check, then write.
class Tools : public EntryTest {
protected:
    // A fetch grid row: code, name, amount, quantity, attribute; ticked.
    struct FetchRow {
        // Rows are initialised by position, so a test that needs a formula also spells out the
        // quantity, both attributes and the tick before it.
        std::string code, name, amount, qty = {}, attr = "0", auxAttr = "0";
        bool ticked = true;
        std::string formula = {};
    };
    // Row 0 holds the titles, hence one row more than the data. The result and error columns are
    // not written here, so a grid that is used again may still hold earlier results in them.
    static void fill(IStringGrid& g, const std::vector<FetchRow>& rows) {
        g.setRowCount(int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i) + 1;
            const FetchRow& f = rows[i];
            g.setCell(fcol::RowNo, r, FetchRowNumber(r));
            g.setCell(fcol::Code, r, f.code);
            g.setCell(fcol::AccountName, r, f.name);
            g.setCell(fcol::Amount, r, f.amount);
            g.setCell(fcol::Quantity, r, f.qty);
            g.setCell(fcol::AccountAttr, r, f.attr);
            g.setCell(fcol::AuxAttr, r, f.auxAttr);
            // With the subject at "0", a scheme line matches these rows just when its own subject
            // is "0" too.
            g.setCell(fcol::AuxId, r, "0");
            g.setCell(fcol::Category, r, "5");
            g.setCell(fcol::AccountSide, r, "0");
            g.setCell(fcol::Formula, r, f.formula);
            g.setCell(fcol::Tick, r, f.ticked ? "*" : "");
        }
    }
    // Entry grid rows as "account|debit|credit".
    Texts lines() const {
        // An empty amount shows as nothing between the bars and a written zero as "0". The tests
        // rely on this difference: template lines carry "0" on the unused side, fetched and
        // allocated lines leave it empty.
        Texts out;
        for (int r = 1; r < grid.rowCount(); ++r)
            out.push_back(grid.cell(vcol::AccountName, r) + "|" + grid.cell(vcol::Debit, r) + "|" +
                          grid.cell(vcol::Credit, r));
        return out;
    }
    // Writes the header row alone; a test that needs template lines inserts them itself.
    void template_(int bh, const std::string& mc) {
        d_.exec("insert into pzModelMcGL (bh, mc) values (?, ?)", {bh, mc});
    }
};

// ----- Templates ---------------------------------------------------------------------------

TEST_F(Tools, TemplateNumbersTakeTheFirstGapAndSchemesTheHighest) {
    // Templates and fetch schemes share one number column. Templates fill it from 1 upwards,
    // taking the first gap, so {1, 2, 4} gives 3; schemes count down from 255. With all 125
    // template numbers taken the result is 0, meaning that none is free.
    EXPECT_EQ(LowestFreeTemplateNumber({1, 2, 4}), 3);
    EXPECT_EQ(LowestFreeTemplateNumber({}), 1);
    std::vector<int> all;
    for (int n = 1; n <= 125; ++n) all.push_back(n);
    EXPECT_EQ(LowestFreeTemplateNumber(all), 0);
    EXPECT_EQ(HighestFreeSchemeNumber({255}), 254);
    EXPECT_EQ(HighestFreeSchemeNumber({}), 255);
    // A list entry is one text that holds both name and number, so each has to come out again
    // unchanged.
    const std::string entry = ModelListEntry("发工资", 17);
    EXPECT_EQ(ModelNumberOfEntry(entry), 17);
    EXPECT_EQ(ModelNameOfEntry(entry), "发工资");
}

// With 1, 2 and 4 taken, the new template gets 3. Its lines are copied in the order of the
// voucher, and the blanks around the typed name are dropped.
TEST_F(Tools, SavingTheShownVoucherKeepsItsStoredLinesUnderTheFreeNumber) {
    voucher(1, {{"6602", 500, 0, "付工资"}, {"1001", 0, 500, "付工资"}});
    template_(1, "一");
    template_(2, "二");
    template_(4, "四");
    open();
    ASSERT_EQ(SaveVoucherAsTemplate(*ctx, "  发工资 "), TemplateSaveResult::Saved);
    EXPECT_EQ(rows("select bh, mc from pzModelMcGL where mc = '发工资'", {}, {"bh", "mc"}),
              Texts{"3|发工资"});
    EXPECT_EQ(rows("select zy, kjdm, jfJE, dfJE from pzModelDyGL where bh = 3 order by id", {},
                   {"zy", "kjdm", "jfJE", "dfJE"}),
              (Texts{"付工资|6602|500|0", "付工资|1001|0|500"}));
    EXPECT_TRUE(shown("增加成功！"));
    // A name of blanks alone is empty after trimming and is refused with a result of its own.
    EXPECT_EQ(SaveVoucherAsTemplate(*ctx, "  "), TemplateSaveResult::EmptyName);
    EXPECT_TRUE(shown("模板名称不能为空！"));
}

// The limit is checked before anything is written: a refused template leaves no lines behind
// without a header.
TEST_F(Tools, TheHundredAndTwentySixthTemplateIsRefusedAndNothingWritten) {
    voucher(1, {{"6602", 500, 0}, {"1001", 0, 500}});
    for (int n = 1; n <= 125; ++n) template_(n, "模板" + std::to_string(n));
    open();
    EXPECT_EQ(SaveVoucherAsTemplate(*ctx, "多一个"), TemplateSaveResult::Full);
    EXPECT_TRUE(shown("现有模板已经达到 125 个了！无法再增加了！"));
    EXPECT_EQ(rows("select count(*) as n from pzModelDyGL", {}, {"n"}), Texts{"0"});
}

// The names are chosen to catch a filter put into the SQL as typed. In a LIKE pattern the % of
// "50%" would also match 提成500, and a lone quote would end the string and break the statement. A
// blank filter lists all five templates, but not number 130.
TEST_F(Tools, TheFilterMatchesTypedTextLiterally) {
    template_(1, "发工资");
    template_(2, "工资分配");
    template_(3, "提成50%");
    template_(4, "提成500");
    template_(5, "O'Neil");
    template_(130, "工资方案");  // a scheme, never listed as a template
    auto names = [&](const std::string& filter) {
        Texts out;
        // The result is kept in a variable on purpose: before C++23, looping directly over value()
        // of a temporary would read an object already destroyed.
        const auto listed = ListTemplates("cw001.mdb", filter);
        for (const ModelHeader& h : listed.value()) out.push_back(h.mc);
        // Sorting by bytes gives a fixed order, so the test does not depend on how the list is
        // ordered.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names("工资"), (Texts{"发工资", "工资分配"}));
    EXPECT_EQ(names("50%"), Texts{"提成50%"});
    EXPECT_EQ(names("'"), Texts{"O'Neil"});
    EXPECT_EQ(names(" ").size(), 5u);
}

TEST_F(Tools, CallingReplacesASingleLineOrAppendsAndHonoursTheOptions) {
    template_(7, "付款");
    d_.exec(
        "insert into pzModelDyGL (bh, zy, kjdm, fzdm1, jfJE, jfSL, jfDJ) values "
        "(7, '付货款', '1405', ?, 10, 4, 2.5)",
        {aux["钢材"]});
    d_.exec("insert into pzModelDyGL (bh, zy, kjdm, dfJE) values (7, '付货款', '1002', 10)");
    open();
    StartAddingVoucher(*ctx);
    // The one line is filled on purpose: a called template replaces a single line even when it has
    // contents, whereas a batch fetch keeps such a line and appends after it.
    produce(1, {"1001", "5", "0", "已填"});
    PlainStringGrid preview(kVoucherGridCols, 2, 1, 1);
    ASSERT_TRUE(LoadTemplateToGrid(ctx->lists, "cw001.mdb", 7, true, true, preview));
    // The table stores the id of the auxiliary item; loading turns it into its name.
    EXPECT_EQ(preview.cell(vcol::AuxName, 1), "钢材");
    EXPECT_EQ(preview.cell(vcol::DebitPrice, 1), "2.5");
    CallTemplate(*ctx, preview);
    EXPECT_EQ(lines(), (Texts{"库存商品|10|0", "银行存款|0|10"}));
    EXPECT_TRUE(ctx->EntryModified);
    EXPECT_EQ(grid.cell(vcol::LineNo, 2), "2");

    // Three rows: the template's lines follow as rows 4 and 5.
    grid.setRowCount(4);
    for (int r = 1; r <= 3; ++r) grid.setCell(vcol::AccountName, r, "行" + std::to_string(r));
    // Unticked options, and 1405 no longer a leaf account.
    d_.exec("update kjkmGL set mj = 0 where dm = '1405'");
    // The account list is opened again so that the load sees the changed mj value.
    ctx->lists.OpenAccounts("cw001.mdb");
    ASSERT_TRUE(LoadTemplateToGrid(ctx->lists, "cw001.mdb", 7, false, false, preview));
    CallTemplate(*ctx, preview);
    ASSERT_EQ(grid.rowCount(), 6);
    // The code is kept so that the user can see which account the template meant. Name and
    // attributes stay empty because 1405 can no longer be used for entries; 1002 in the next row
    // is still usable and gets its name.
    EXPECT_EQ(grid.cell(vcol::AccountCode, 4), "1405");
    EXPECT_EQ(grid.cell(vcol::AccountName, 4), "");
    EXPECT_EQ(grid.cell(vcol::AccountAttr, 4), "");
    for (int c : {vcol::Summary, vcol::Debit, vcol::Credit, vcol::DebitQty, vcol::DebitPrice})
        EXPECT_EQ(grid.cell(c, 4), "") << c;
    EXPECT_EQ(grid.cell(vcol::AccountName, 5), "银行存款");
}

// The query joins both tables, so the single "4" proves three things at once: the header of 3 is
// gone, its line is gone, and the line of the other template was left alone.
TEST_F(Tools, DeletingATemplateRemovesHeaderAndLines) {
    template_(3, "甲");
    d_.exec("insert into pzModelDyGL (bh, kjdm) values (3, '1001')");
    d_.exec("insert into pzModelDyGL (bh, kjdm) values (4, '1001')");
    ASSERT_TRUE(DeleteModel("cw001.mdb", 3));
    EXPECT_EQ(rows("select bh from pzModelDyGL union all select bh from pzModelMcGL", {}, {"bh"}),
              Texts{"4"});
}

// ----- Batch fetch -------------------------------------------------------------------------

TEST_F(Tools, KindsTakeTheirFiguresFromTheMonthsBalances) {
    // Over the month 6602 has 500 on the debit and 800 on the credit. Kinds 1 and 2 give the two
    // sides, kinds 5 and 6 the debit less the credit, -300, and kind 7 the reverse, 300. Kind 0
    // leaves the amount empty.
    voucher(1, {{"6602", 500, 0}, {"1001", 0, 500}});
    voucher(2, {{"1001", 800, 0}, {"6602", 0, 800}});
    DbQuery q;
    ASSERT_TRUE(OpenFetchFigures(q, "cw001.mdb", "2024", "5"));
    PlainStringGrid g(kFetchGridCols, 2, 1, 1);
    struct Case {
        int kind;
        const char* amount;
    };
    for (const Case& c : {Case{1, "500"}, Case{2, "800"}, Case{5, "-300"}, Case{6, "-300"},
                          Case{7, "300"}, Case{0, ""}}) {
        // One opened query serves all the kinds, so each filling has to begin again at its first
        // row.
        FillFetchGrid(g, *q, c.kind);
        int row = 0;
        // The row is looked up by its code, so the test does not depend on the order of the
        // accounts.
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cell(fcol::Code, r) == "6602") row = r;
        ASSERT_GT(row, 0);
        EXPECT_EQ(g.cell(fcol::Amount, row), c.amount) << kFetchKindNames[c.kind];
        // The direction is that of the account and does not turn when the amount is negative.
        EXPECT_EQ(g.cell(fcol::Direction, row), "借");
        EXPECT_EQ(g.cell(fcol::RowNo, row).size(), 4u);
    }
}

TEST_F(Tools, FormulasStandForTheFigureAndReportTheirErrors) {
    // The letters stand for the figure in either case and however often repeated: "a" and "AAA"
    // are each replaced by 1000 once. Without a figure the whole expression becomes "0", whatever
    // the formula says.
    EXPECT_EQ(FetchExpression("a*0.35", "1000"), "1000*0.35");
    EXPECT_EQ(FetchExpression(" AAA-500 ", "1000"), "1000-500");
    EXPECT_EQ(FetchExpression("a*2", ""), "0");
    PlainStringGrid g(kFetchGridCols, 2, 1, 1);
    struct Case {
        const char* formula;
        const char* amount;
        const char* qty;
        const char* result;
        bool error;
    };
    // A result of zero is shown as empty: 1000-1000 gives "", just as a missing amount does.
    // Brackets are respected, so (1000-500)*0.35+10 is 185. The unmatched bracket has to set the
    // error column.
    for (const Case& c :
         {Case{"a*0.35", "1000", "", "350", false}, Case{"AAA-500", "1000", "", "500", false},
          Case{"a*0.35", "", "", "", false}, Case{"A-1000", "1000", "", "", false},
          Case{"(A-500)*0.35+10", "1000", "4", "185", false}, Case{"A*)", "1000", "", "", true}}) {
        fill(g, {{"6602", "管理费用", c.amount, c.qty, "0", "0", true, c.formula}});
        // An old result is put in first, so a row that yields nothing has to clear it and not
        // merely leave it alone.
        g.setCell(fcol::AmountResult, 1, "999");  // an earlier result
        EvaluateFetchRow(g, 1);
        if (!c.error) {
            EXPECT_EQ(g.cell(fcol::AmountResult, 1), c.result) << c.formula;
        }
        EXPECT_EQ(!g.cell(fcol::Error, 1).empty(), c.error) << c.formula;
    }
    // The grid still holds the last case, the broken formula without a quantity. The quantity
    // result of the case before it must not linger, and the check below runs on this same row.
    EXPECT_EQ(g.cell(fcol::QtyResult, 1), "");
    // An error blocks saving and writing.
    EXPECT_FALSE(CheckFetchGrid(g, 2, true));
    EXPECT_TRUE(
        shown("[算式]列存在错误的四则运算式，请检查！\n\n "
              "注：[运算后数量]、[运算后金额]为红色即表示错误"));
}

TEST_F(Tools, WritingFillsASingleEmptyRowOrAppends) {
    open();
    StartAddingVoucher(*ctx);
    PlainStringGrid g(kFetchGridCols, 2, 1, 1);
    // The second row is unticked and has to be skipped, so two lines are written from three rows.
    fill(g, {{"1405", "库存商品", "10", "4", "4"},
             {"6602", "管理费用", "7", "", "0", "0", false},
             {"2202", "应付账款", "3"}});
    struct Case {
        int rowsBefore;  // lines already in the grid, filled
        bool firstFilled;
        int firstWritten;
    };
    // A single row without an account is filled in place, so writing starts at 1; a filled one is
    // kept and writing starts at 2; five filled lines push it to 6.
    for (const Case& c : {Case{1, false, 1}, Case{1, true, 2}, Case{5, true, 6}}) {
        grid.setRowCount(c.rowsBefore + 1);
        for (int r = 1; r <= c.rowsBefore; ++r)
            grid.setRowCells(r, std::vector<std::string>(kVoucherGridCols));
        // A summary alone does not make the row count as filled. It is also the sole summary in
        // the grid, and the written lines take it over, even those appended at row 6.
        grid.setCell(vcol::Summary, 1, "月末结转");
        if (c.firstFilled)
            for (int r = 1; r <= c.rowsBefore; ++r) grid.setCell(vcol::AccountName, r, "已有");
        WriteFetchToVoucher(*ctx, g, false, false);
        // The title row, the lines up to the first written one, and one more line after it.
        ASSERT_EQ(grid.rowCount(), c.firstWritten + 2) << c.rowsBefore;
        const int r = c.firstWritten;
        EXPECT_EQ(grid.cell(vcol::AccountName, r), "库存商品");
        EXPECT_EQ(grid.cell(vcol::Debit, r), "10");
        EXPECT_EQ(grid.cell(vcol::DebitQty, r), "4");
        // The price is the amount divided by the quantity, 10 / 4. The other account has no
        // quantity; its price is written as 0 and no division is tried.
        EXPECT_EQ(grid.cell(vcol::DebitPrice, r), "2.5");
        EXPECT_EQ(grid.cell(vcol::Summary, r), "月末结转");
        EXPECT_EQ(grid.cell(vcol::Changed, r), "*");
        EXPECT_EQ(grid.cell(vcol::AccountName, r + 1), "应付账款");
        EXPECT_EQ(grid.cell(vcol::DebitPrice, r + 1), "0");
        EXPECT_EQ(grid.cell(vcol::LineNo, r + 1), std::to_string(r + 1));
    }
    // With the formulas on, a ticked row without formula is written without figures.
    grid.setRowCount(2);
    grid.setRowCells(1, std::vector<std::string>(kVoucherGridCols));
    // The formula applies to both figures of the row: the amount goes from 10 to 20 and the
    // quantity from 4 to 8, here on the credit side.
    g.setCell(fcol::Formula, 1, "A*2");
    EvaluateFetchRow(g, 1);
    ASSERT_TRUE(CheckFetchGrid(g, 2, true));
    WriteFetchToVoucher(*ctx, g, true, true);
    EXPECT_EQ(lines(), (Texts{"库存商品||20", "应付账款||"}));
    EXPECT_EQ(grid.cell(vcol::CreditQty, 1), "8");
    EXPECT_TRUE(shown("填入完毕！"));
}

// The second argument of the check tells the purpose, 1 for saving a scheme and 2 for writing to
// the voucher; the third tells whether formulas are on. A scheme needs formulas switched on and at
// least one present, while writing without them needs no more than a ticked row.
TEST_F(Tools, ChecksRefuseWhatCannotBeSavedOrWritten) {
    PlainStringGrid g(kFetchGridCols, 2, 1, 1);
    fill(g, {{"6602", "管理费用", "10", "", "0", "0", false}});
    EXPECT_FALSE(CheckFetchGrid(g, 2, false));
    EXPECT_TRUE(shown("没有选中任何科目！\n\n注：通过双击可以选中需要的科目"));
    g.setCell(fcol::Tick, 1, "*");
    EXPECT_FALSE(CheckFetchGrid(g, 1, false));
    EXPECT_TRUE(shown(
        "只有对数据进行计算的才允许保存该设置\n\n注：勾选[对数据进行四则运算]即可对数据进行计算"));
    EXPECT_FALSE(CheckFetchGrid(g, 1, true));
    EXPECT_TRUE(rec.texts().back().starts_with("没有任何的算式对数据进行计算！"));
    EXPECT_TRUE(CheckFetchGrid(g, 2, false));
}

TEST_F(Tools, SchemesAreNumberedDownwardsAndCalledBackByCodeAndSubject) {
    PlainStringGrid g(kFetchGridCols, 2, 1, 1);
    // Just the ticked row goes into the scheme; the second one is there to be left out.
    fill(g, {{"6602", "管理费用", "1000", "", "0", "0", true, "a*0.35"},
             {"1001", "库存现金", "50", "", "0", "0", false}});
    EvaluateFetchRow(g, 1);
    ASSERT_EQ(SaveFetchScheme("cw001.mdb", "计提", 6, 0, g), SchemeSaveResult::Saved);
    // The name is already used, so nothing is stored and the number is not used up: the next
    // scheme gets 254.
    EXPECT_EQ(SaveFetchScheme("cw001.mdb", "计提", 6, 0, g), SchemeSaveResult::Refused);
    EXPECT_TRUE(shown("名称：计提 已经存在，不能重名！"));
    ASSERT_EQ(SaveFetchScheme("cw001.mdb", "第二", 2, 1, g), SchemeSaveResult::Saved);
    // Kind and side of a scheme are kept in the py and wb columns of the shared header table, and
    // the formula in the zy column of the lines.
    EXPECT_EQ(
        rows("select bh, mc, py, wb from pzModelMcGL order by bh", {}, {"bh", "mc", "py", "wb"}),
        (Texts{"254|第二|2|1", "255|计提|6|0"}));
    EXPECT_EQ(
        rows("select kjdm, fzdm1, zy from pzModelDyGL where bh = 255", {}, {"kjdm", "fzdm1", "zy"}),
        Texts{"6602|0|a*0.35"});

    // Called onto a fresh grid where the account stands in row 2.
    fill(g, {{"1001", "库存现金", "50", "", "0", "0", false},
             {"6602", "管理费用", "2000", "", "0", "0", false}});
    const auto scheme = ReadFetchScheme("cw001.mdb", 255);
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->kind, 6);
    EXPECT_EQ(scheme->side, 0);
    // The result is a grid row, not a count: one line matches, and it stands in row 2. The account
    // is found by code although it stood in row 1 when the scheme was saved.
    EXPECT_EQ(ApplyFetchScheme(g, *scheme), 2);
    EXPECT_EQ(g.cell(fcol::Tick, 2), "*");
    // The scheme stores the formula and not the old result, so it is worked out on the new amount:
    // 2000 * 0.35 = 700.
    EXPECT_EQ(g.cell(fcol::AmountResult, 2), "700");
    EXPECT_EQ(g.cell(fcol::Tick, 1), "");
    ASSERT_TRUE(DeleteModel("cw001.mdb", 255));
    EXPECT_EQ(rows("select count(*) as n from pzModelDyGL where bh = 255", {}, {"n"}), Texts{"0"});
}

// ----- Allocation ---------------------------------------------------------------------------

TEST_F(Tools, SharesAddUpToTheAllocatedAmountWithTheRestOnTheLastTarget) {
    struct Case {
        const char* name;
        AllocMethod method;
        std::vector<std::string> amounts;  // the allocated accounts
        std::vector<std::string> bases;    // targets' amount (method 0) or typed basis
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"equally", AllocMethod::Equally, {"1000"}, {"", "", ""}, {"333.33", "333.33", "333.34"}},
        {"by amount",
         AllocMethod::ByAmount,
         {"1000"},
         {"200", "300", "500"},
         {"200", "300", "500"}},
        {"two over two", AllocMethod::Equally, {"100", "50"}, {"", ""}, {"75", "75"}},
        {"typed 1,1,1",
         AllocMethod::ByTyped,
         {"1000"},
         {"1", "1", "1"},
         {"333.33", "333.33", "333.34"}},
    };
    for (const Case& c : cases) {
        PlainStringGrid from(kAllocGridCols, 2, 1, 1), to(kAllocGridCols, 2, 1, 1);
        std::vector<FetchRow> f, t;
        for (const auto& a : c.amounts) f.push_back({"6602", "管理费用", a});
        for (const auto& b : c.bases)
            t.push_back({"5001", "生产成本", c.method == AllocMethod::ByAmount ? b : "1"});
        fill(from, f);
        fill(to, t);
        // A typed basis is read from the formula column of the target grid.
        if (c.method == AllocMethod::ByTyped)
            for (size_t i = 0; i < c.bases.size(); ++i)
                to.setCell(fcol::Formula, int(i) + 1, c.bases[i]);
        // The last argument is the stage: 1 is checked before allocating, 2 before writing to the
        // voucher.
        ASSERT_TRUE(CheckAllocation(from, to, c.method, 1)) << c.name;
        ASSERT_TRUE(AllocateAmounts(from, to, c.method)) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(to.cell(fcol::AmountResult, int(i) + 1), c.expected[i]) << c.name << i;
    }
    PlainStringGrid from(kAllocGridCols, 2, 1, 1), to(kAllocGridCols, 2, 1, 1);
    fill(from, {{"6602", "管理费用", "1000"}});
    // 200 and -200 add up to 0, which cannot serve as a divisor, so the allocation is refused
    // before any share is worked out.
    fill(to, {{"5001", "生产成本", "200"}, {"5002", "制造费用", "-200"}});
    EXPECT_FALSE(AllocateAmounts(from, to, AllocMethod::ByAmount));
    EXPECT_TRUE(shown("目标科目合计为0，无法分配！"));
    EXPECT_EQ(to.cell(fcol::AmountResult, 1), "0");
    // A typed basis missing, and writing before allocating.
    to.setCell(fcol::Formula, 1, "2");
    EXPECT_FALSE(CheckAllocation(from, to, AllocMethod::ByTyped, 1));
    EXPECT_TRUE(shown(
        "你选择了手工录入分配依据，就应该在下方表格的[录入]列录入！\n\n请见：第行号为0002的行"));
    // Both results are emptied to look like a grid that has not been allocated yet.
    to.setCell(fcol::AmountResult, 1, "");
    to.setCell(fcol::AmountResult, 2, "");
    EXPECT_FALSE(CheckAllocation(from, to, AllocMethod::Equally, 2));
    EXPECT_TRUE(shown(
        "下方表格中，已选中的行，其 [分配后金额] 列均为空！\n\n请先点击 [分配] 按钮进行分配。"));
}

TEST_F(Tools, AllocationLinesBalanceWithTheTargetsFirstWhenOutOnTheCredit) {
    open();
    StartAddingVoucher(*ctx);
    PlainStringGrid from(kAllocGridCols, 2, 1, 1), to(kAllocGridCols, 2, 1, 1);
    fill(from, {{"6602", "管理费用  工资", "900"}});
    fill(to, {{"5001", "生产成本  车间", "1"},
              {"5002", "制造费用", "1", "", "0", "0", false},
              {"5003", "生产成本  二车间", "2"}});
    // The unticked target takes no share and no line. The bases 1 and 2 make 3, so 900 splits into
    // 300 and 600.
    ASSERT_TRUE(AllocateAmounts(from, to, AllocMethod::ByAmount));
    ASSERT_TRUE(CheckAllocation(from, to, AllocMethod::ByAmount, 2));
    WriteAllocationToVoucher(*ctx, from, to, false);
    EXPECT_EQ(lines(),
              (Texts{"生产成本  车间|300|", "生产成本  二车间|600|", "管理费用  工资||900"}));
    // The summary takes the part of each name before the double blank, so both targets read as
    // 生产成本 and all three lines carry the same text.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.cell(vcol::Summary, r), "科目分配(管理费用→生产成本)");
    EXPECT_TRUE(ctx->EntryModified);
    // Out on the debit: the allocated account first, after the existing lines.
    WriteAllocationToVoucher(*ctx, from, to, true);
    // The title row, the three lines from before and three new ones. lines() counts from 0, so its
    // place 3 is grid row 4.
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(lines()[3], "管理费用  工资|900|");
    EXPECT_EQ(lines()[4], "生产成本  车间||300");
}

}  // namespace

namespace {

TEST_F(Tools, NothingIsSavedWhileNoVoucherIsShownAndAStaleSchemeTicksNothing) {
    open();
    // The count is taken after opening, so that it shows whether the refused save itself has
    // displayed anything; it reports by its result alone.
    const size_t before = rec.texts().size();
    EXPECT_EQ(SaveVoucherAsTemplate(*ctx, "空"), TemplateSaveResult::NoVoucher);
    EXPECT_EQ(rec.texts().size(), before);
    EXPECT_EQ(rows("select count(*) as n from pzModelMcGL", {}, {"n"}), Texts{"0"});
    PlainStringGrid g(kFetchGridCols, 2, 1, 1);
    fill(g, {{"6602", "管理费用", "10", "", "0", "0", false}});
    FetchScheme s;
    // Neither line fits: the first names an account that is not in the grid, the second has the
    // right code but subject 5, where the row has 0. With no match the result is 0, which is no
    // data row.
    s.lines.push_back({"9999", "0", "A*2"});
    s.lines.push_back({"6602", "5", "A*2"});  // another subject
    EXPECT_EQ(ApplyFetchScheme(g, s), 0);
    EXPECT_EQ(g.cell(fcol::Tick, 1), "");
}

// The openings are given for January and the voucher falls in May, so the opening of May has to
// equal the January figures. 6602 stands at 600 after its debit of 500, and taking that back gives
// 100; 2202 stands at 100 after its credit of 30, which gives 70. Undoing both on the same side
// would get one of them wrong.
TEST_F(Tools, TheOpeningOfTheMonthUndoesItsMovementsBySide) {
    opening({.year = 2024, .month = 1, .kjdm = "6602", .ncJE = 100, .JE = 100});
    opening({.year = 2024, .month = 1, .kjdm = "2202", .ncJE = 70, .JE = 70});
    voucher(1, {{"6602", 500, 0}, {"2202", 0, 30}, {"1001", 0, 470}});
    DbQuery q;
    ASSERT_TRUE(OpenFetchFigures(q, "cw001.mdb", "2024", "5"));
    PlainStringGrid g(kAllocGridCols, 2, 1, 1);
    FillFetchGrid(g, *q, 10);
    Texts got;
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(fcol::Code, r) == "6602" || g.cell(fcol::Code, r) == "2202")
            got.push_back(g.cell(fcol::Code, r) + "|" + g.cell(fcol::Amount, r) + "|" +
                          g.cell(fcol::Direction, r));
    // Sorted so that the expected list does not depend on the order in which the accounts are
    // filled in.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Texts{"2202|70|贷", "6602|100|借"}));
}

TEST_F(Tools, TheLastTargetInTheGridsOrderTakesTheRoundingDifference) {
    PlainStringGrid from(kAllocGridCols, 2, 1, 1), to(kAllocGridCols, 2, 1, 1);
    fill(from, {{"6602", "管理费用", "100"}});
    fill(to, {{"5001", "甲", "1"}, {"5002", "乙", "1"}, {"5003", "丙", "1"}});
    ASSERT_TRUE(AllocateAmounts(from, to, AllocMethod::ByAmount));
    EXPECT_EQ(to.cell(fcol::AmountResult, 3), "33.34");
    // The rows now stand as 5003, 5001, 5002. The extra cent goes by position and not by code, so
    // 5002 gets 33.34, and 5003, which had it before, has to be brought back to 33.33.
    to.relocateRow(3, 1);  // sorted another way
    ASSERT_TRUE(AllocateAmounts(from, to, AllocMethod::ByAmount));
    EXPECT_EQ(to.cell(fcol::Code, 3), "5002");
    EXPECT_EQ(to.cell(fcol::AmountResult, 3), "33.34");
    EXPECT_EQ(to.cell(fcol::AmountResult, 1), "33.33");
}

}  // namespace
