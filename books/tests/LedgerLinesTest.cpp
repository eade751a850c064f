// Ledger lines: opening a ledger for a month range, the month-end balances, the totals-only
// filter and the two grid layouts, on the ledger queries of the account-set database.
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/LedgerLines.h"

namespace {

using Rows = std::vector<std::string>;

// A set that starts in May: a debit account with its opening row of May (year start 700,
// debits before May 300, balance 1000), one May voucher debit 200 and one June voucher
// debit 50.
class MaySet : public BooksTest {
protected:
    void SetUp() override {
        BooksTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        opening({.month = 5, .kjdm = "1001", .ncJE = 700, .jfjeLJ = 300, .dfjeLJ = 0, .JE = 1000});
        line({.month = 5, .day = 8, .pzh = 1, .zy = "收款", .kjdm = "1001", .jfJE = 200, .fjs = 2});
        line({.month = 6, .day = 3, .pzh = 1, .zy = "再收", .kjdm = "1001", .jfJE = 50});
    }
    // The detail ledger in the amount layout, columns 1 to 9.
    Rows detail(int m1, int m2, bool totalsOnly) {
        LedgerRequest r = LedgerFor(LedgerSource::Detail, "1001", 2024);
        r.months = std::make_pair(m1, m2);
        DbQuery q;
        EXPECT_TRUE(OpenLedger(q, kDb, r));
        const MonthEndBalances ends = TakeMonthEndBalances(*q);
        ApplyTotalsOnly(*q, totalsOnly);
        PlainStringGrid g(kAmountLayoutCols, 2);
        FillAmountLayout(g, *q, totalsOnly, ends);
        return gridRows(g, 1, 9);
    }
};

TEST_F(MaySet, MonthRangesAndTotalsOnlyShowTheLinesOfTheirMonths) {
    struct Case {
        int m1, m2;
        bool totalsOnly;
        Rows shown;
    } const cases[] = {
        {5,
         12,
         false,
         {"2024|5||||上月结转|||1000", "2024|5|8|1|2|收款|200||1200", "2024|5||||月    计|200||",
          "2024|5||||累    计|500||", "2024|6|3|1|0|再收|50||1250", "2024|6||||月    计|50||",
          "2024|6||||累    计|550||"}},
        {5,
         12,
         true,
         {"2024|5||||上月结转|||1000", "2024|5||||月    计|200||1200", "2024|5||||累    计|500||",
          "2024|6||||月    计|50||1250", "2024|6||||累    计|550||"}},
        {6,
         12,
         false,
         {"2024|6|3|1|0|再收|50||1250", "2024|6||||月    计|50||", "2024|6||||累    计|550||"}},
        {7, 12, false, {"||||||||"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail(c.m1, c.m2, c.totalsOnly), c.shown)
            << c.m1 << "-" << c.m2 << (c.totalsOnly ? " totals only" : "");
}

TEST_F(MaySet, MonthEndBalancesComeFromTheWholeResultWhateverItsFilter) {
    DbQuery q;
    ASSERT_TRUE(OpenLedger(q, kDb, LedgerFor(LedgerSource::Detail, "1001", 2024)));
    ApplyTotalsOnly(*q, true);
    const MonthEndBalances ends = TakeMonthEndBalances(*q);
    EXPECT_EQ(ends[4], "1200");
    EXPECT_EQ(ends[5], "1250");
    EXPECT_EQ(ends[6], "");
    EXPECT_TRUE(q->Filtered()) << "the filter stays";
    EXPECT_EQ(q->RecordCount(), 5);
}

TEST_F(MaySet, AMonthTextOrAnAuxiliaryIdReachTheStatementOnlyAsBoundValues) {
    LedgerRequest r = LedgerFor(LedgerSource::Auxiliary, "1001' or '1'='1", 2024);
    r.months = std::make_pair(1, 12);
    r.auxId = 0;
    DbQuery q;
    ASSERT_TRUE(OpenLedger(q, kDb, r));
    EXPECT_EQ(q->RecordCount(), 0) << "a code is a value, never statement text";
    EXPECT_TRUE(rec.shown.empty());
}

// Zero amounts, zero balances and zero quantities; lines of one voucher merged in the
// general and detail ledgers and kept apart in the auxiliary ledger; a level-1 ledger over
// its sub-accounts.
class MergedLines : public BooksTest {
protected:
    int64_t goods = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1405", "库存商品", 1, false, 0);
        account("140501", "甲商品", 2, true, 0, 4);
        account("140502", "乙商品", 2, true, 0, 4);
        goods = subject(3, "钢材");
        // Voucher 1: two lines of 140501 with one day, attachments and summary.
        line({.month = 1,
              .day = 5,
              .pzh = 1,
              .xh = 1,
              .zy = "进货",
              .kjdm = "140501",
              .fzdm1 = goods,
              .jfJE = 100,
              .jfSL = 2,
              .kjsx = 4});
        line({.month = 1,
              .day = 5,
              .pzh = 1,
              .xh = 2,
              .zy = "进货",
              .kjdm = "140501",
              .fzdm1 = goods,
              .jfJE = 30,
              .kjsx = 4});
        // Voucher 2 on the other sub-account; voucher 3 takes everything out again.
        line({.month = 1,
              .day = 9,
              .pzh = 2,
              .xh = 1,
              .zy = "进货",
              .kjdm = "140502",
              .jfJE = 70,
              .kjsx = 4});
        line({.month = 2,
              .day = 1,
              .pzh = 1,
              .xh = 1,
              .zy = "出库",
              .kjdm = "140501",
              .fzdm1 = goods,
              .dfJE = 130,
              .dfSL = 2,
              .kjsx = 4});
    }
    Rows ledger(LedgerSource source, const std::string& code, int from, int to,
                std::optional<int64_t> aux = std::nullopt) {
        LedgerRequest r = LedgerFor(source, code, 2024);
        r.auxId = aux;
        DbQuery q;
        EXPECT_TRUE(OpenLedger(q, kDb, r));
        PlainStringGrid g(kQuantityLayoutCols, 2);
        if (source == LedgerSource::Auxiliary)
            FillQuantityLayout(g, *q);
        else
            FillAmountLayout(g, *q, false, TakeMonthEndBalances(*q));
        return gridRows(g, from, to);
    }
};

TEST_F(MergedLines, EachLedgerShowsItsLinesAndItsZeros) {
    // Detail: the two lines of voucher 1 are one; February's balance is 0 and shown.
    EXPECT_EQ(ledger(LedgerSource::Detail, "140501", 2, 9),
              (Rows{"1|5|1|0|进货|130||130", "1||||月    计|130||", "1||||累    计|130||",
                    "2|1|1|0|出库||130|0", "2||||月    计||130|", "2||||累    计|130|130|"}));
    // General: the level-1 account sums both sub-accounts.
    EXPECT_EQ(ledger(LedgerSource::General, "1405", 2, 9),
              (Rows{"1|5|1|0|进货|130||130", "1|9|2|0|进货|70||200", "1||||月    计|200||",
                    "1||||累    计|200||", "2|1|1|0|出库||130|70", "2||||月    计||130|",
                    "2||||累    计|200|130|"}));
    // Auxiliary: every line alone, quantities and prices to 4 decimals even when 0.
    EXPECT_EQ(
        ledger(LedgerSource::Auxiliary, "140501", 6, 15, goods),
        (Rows{"进货|100||100|2|50|0|0|2|50", "进货|30||130|0|0|0|0|2|65",
              "月    计|130|||2|65|0|0||", "累    计|130|||2|65|0|0||", "出库||130|0|0|0|2|65|0|0",
              "月    计||130||0|0|2|65||", "累    计|130|130||2|65|2|65||"}));
}

TEST(LedgerNames, StoredQueryNamesAreKnownWithoutRegardToCase) {
    EXPECT_EQ(LedgerSourceNamed("zbzz13"), LedgerSource::General);
    EXPECT_EQ(LedgerSourceNamed("ZBMXA13"), LedgerSource::Detail);
    EXPECT_EQ(LedgerSourceNamed(" Zbmf14 "), LedgerSource::Auxiliary);
    EXPECT_EQ(LedgerSourceNamed("pzGL"), std::nullopt);
    EXPECT_EQ(LedgerFor(LedgerSource::General, "1001", 2024).lastCode, "1001z");
    EXPECT_EQ(LedgerFor(LedgerSource::Detail, "1001", 2024).lastCode, "1001");
    EXPECT_EQ(QuantityHeadings(true)[0], "借方外币");
    EXPECT_EQ(QuantityHeadings(false)[5], "余额单价");
    EXPECT_EQ(BalanceSideCaption(0), "余额方向：借方");
    EXPECT_EQ(BalanceSideCaption(1), "余额方向：贷方");
}

}  // namespace
