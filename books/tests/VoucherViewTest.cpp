// The voucher view's data: the line orders of PZOrder, the heading, names looked up, the
// totals, what the current line tells, the budget shades.
#include <fstream>
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/VoucherView.h"
#include "core/MyIniFile.h"

namespace {

// Loads one voucher of three lines and checks what the view shows of it. LoadVoucherView fills a
// heading and a list of lines in the order it is given. The lines are then copied into a string
// grid, and the totals, the texts of the current line and the budget shade are worked out from the
// grid cells, no longer from the database. Each of the three lines stands for one case: a bank
// line, a plain expense and a currency line.
class ViewSet : public BooksTest {
protected:
    int64_t usd = 0, firm = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0, 1);
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0, 2);
        account("6602", "管理费用", 1, true, 0);
        // Category 11 gives this line its budget shade; the remark set further down decides which
        // shade it is.
        d_.exec("update kjkmGL set lb = 11 where dm = '6602'");
        usd = subject(1, "美元户", 1);
        firm = subject(7, "甲公司");
        // Entered credit first, then two debits.
        line({.month = 7,
              .day = 9,
              .pzh = 4,
              .xh = 1,
              .zy = "付",
              .kjdm = "100201",
              .dfJE = 100,
              .kjsx = 2,
              .fzdm2 = firm});
        line({.month = 7, .day = 9, .pzh = 4, .xh = 2, .zy = "费", .kjdm = "6602", .jfJE = 70});
        line({.month = 7,
              .day = 9,
              .pzh = 4,
              .xh = 3,
              .zy = "换",
              .kjdm = "1001",
              .fzdm1 = usd,
              .jfJE = 30.005,
              .jfSL = 5});
        // The heading test expects the budget number 3, the 2 attachments and the automatic mark
        // from this line, which comes first in entry order.
        d_.exec(
            "update pzGL set pzh2 = 3, fjs = 2, IsAuto = 1, qtxx1 = '支票', qtxx2 = '88' "
            "where kjdm = '100201'");
        d_.exec("update pzGL set bz = 'ys_auto' where kjdm = '6602'");
    }
    // Keeps the loaded order, so the result shows how the lines were sorted.
    std::vector<std::string> codes(const VoucherViewData& v) {
        std::vector<std::string> out;
        for (const auto& l : v.lines) out.push_back(l[vvcol::AccountCode]);
        return out;
    }
};

TEST_F(ViewSet, LineOrderFollowsPZOrder) {
    TempDir ini;
    const std::string file = ini.file("cw.ini");
    // The temporary directory is still empty at this point, so this check has to come before the
    // setting is written.
    EXPECT_EQ(VoucherViewLineOrder(file), kEntryLineOrder) << "no file: the default";
    ASSERT_TRUE(IniWriteString(file, "RunParams", "PZOrder", "1"));
    EXPECT_EQ(VoucherViewLineOrder(file), kDebitFirstLineOrder);

    VoucherViewData v;
    ASSERT_TRUE(LoadVoucherView(kDb, "2024", "7", "4", kEntryLineOrder, v));
    EXPECT_EQ(codes(v), (std::vector<std::string>{"100201", "6602", "1001"}));
    // The same object is loaded a second time. Three codes are expected again and not six, so a
    // load replaces the lines already held.
    ASSERT_TRUE(LoadVoucherView(kDb, "2024", "7", "4", kDebitFirstLineOrder, v));
    EXPECT_EQ(codes(v), (std::vector<std::string>{"1001", "6602", "100201"}))
        << "debit lines first, each side by amount";
}

TEST_F(ViewSet, HeadingNamesAndHiddenData) {
    VoucherViewData v;
    ASSERT_TRUE(LoadVoucherView(kDb, "2024", "7", "4", kEntryLineOrder, v));
    ASSERT_TRUE(v.head.found);
    EXPECT_EQ(v.head.day, "9");
    EXPECT_EQ(BudgetNumberCaption(v.head.pzh2), "[预算号：3]");
    // The value 0 means that there is no budget number, and the caption is then empty instead of
    // showing a zero.
    EXPECT_EQ(BudgetNumberCaption("0"), "");
    EXPECT_EQ(v.head.fjs, "2");
    EXPECT_TRUE(v.head.isAuto);
    const auto& bank = v.lines[0];
    EXPECT_EQ(bank[vvcol::AccountName], "银行存款  工行");
    // The bank line has a counterparty in fzdm2 but no subject in fzdm1, so its auxiliary name
    // stays empty and its attribute is 0.
    EXPECT_EQ(bank[vvcol::AuxName], "");
    EXPECT_EQ(bank[vvcol::AuxAttr], "0");
    EXPECT_EQ(bank[vvcol::CounterName], "甲公司");
    EXPECT_EQ(v.lines[2][vvcol::AuxName], "美元户");
    EXPECT_EQ(v.lines[2][vvcol::AuxAttr], "1");
    EXPECT_EQ(v.lines[1][vvcol::Category], "11");
}

TEST_F(ViewSet, NumbersThatAreNoWholeNumbersShowAnEmptyView) {
    for (const char* pzh : {"4) or (1=1", "", "x"}) {
        VoucherViewData v;
        // Loading reports success although nothing was found, and no message appears. A caller
        // therefore has to look at head.found and cannot rely on the return value alone.
        EXPECT_TRUE(LoadVoucherView(kDb, "2024", "7", pzh, kEntryLineOrder, v));
        EXPECT_FALSE(v.head.found) << pzh;
    }
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(ViewSet, TotalsAndTheCurrentLinesData) {
    VoucherViewData v;
    ASSERT_TRUE(LoadVoucherView(kDb, "2024", "7", "4", kEntryLineOrder, v));
    // Row 0 is left for the headings, so line i of the data stands in grid row i + 1; rows 1, 2
    // and 3 below are the bank, expense and currency lines.
    PlainStringGrid g(kVoucherViewCols, int(v.lines.size()) + 1);
    for (size_t i = 0; i < v.lines.size(); ++i) g.setRowCells(int(i) + 1, v.lines[i]);
    const VoucherViewTotals t = SumVoucherView(g);
    // The debits are 70 + 30.005 = 100.005, shown as 100.01 after rounding to two decimals.
    EXPECT_DOUBLE_EQ(t.debit, 100.01);
    EXPECT_DOUBLE_EQ(t.credit, 100);

    const VoucherLineInfo bank = DescribeVoucherViewLine(g, 1);
    EXPECT_TRUE(bank.journal);
    EXPECT_FALSE(bank.quantity);
    EXPECT_EQ(bank.journalTexts[0], "对方单位：甲公司");
    EXPECT_EQ(bank.journalTexts[1], "票据类型：支票");
    EXPECT_EQ(bank.journalTexts[2], "票据号码：88");
    EXPECT_EQ(bank.attribute, "科目属性：日记账");
    EXPECT_EQ(g.cell(vvcol::DebitQty, 1), "0") << "empty numeric data become 0";

    const VoucherLineInfo dollars = DescribeVoucherViewLine(g, 3);
    // The auxiliary attribute 1 of the dollar subject turns the quantity 5 into a currency amount;
    // the rate of the unused credit side reads 0.
    EXPECT_TRUE(dollars.quantity);
    EXPECT_EQ(dollars.quantityTexts[0], "借方外币：5");
    EXPECT_EQ(dollars.quantityTexts[3], "贷方汇率：0");
    EXPECT_EQ(dollars.code, "会计代码：1001");

    // The expense line has neither journal nor quantity data, and its attribute text says so
    // instead of being left empty.
    const VoucherLineInfo plain = DescribeVoucherViewLine(g, 2);
    EXPECT_EQ(plain.attribute, "科目属性：(无)");
    EXPECT_FALSE(plain.quantity || plain.journal);

    // The shade needs both values: category 11 with the remark ys_auto counts as generated and
    // without it as entered. The remark alone is not enough, as category 21 with ys_auto has no
    // shade.
    EXPECT_EQ(BudgetShadeOf(g.cell(vvcol::Category, 2), g.cell(vvcol::Remark, 2)),
              BudgetShade::Generated);
    EXPECT_EQ(BudgetShadeOf("11", ""), BudgetShade::Entered);
    EXPECT_EQ(BudgetShadeOf("1", ""), BudgetShade::None);
    EXPECT_EQ(BudgetShadeOf("21", "ys_auto"), BudgetShade::None);
}

}  // namespace
