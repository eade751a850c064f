// The fixed-asset ledger without a screen: January's opening, voucher and total rows with
// both balances and the net value, a range that starts later in the year, one voucher
// posting both accounts, a disposal's quantity and price, the voucher a double-click
// opens, and the list of assets by id.
#include <string>
#include <vector>

#include "AssetFixture.h"
#include "books/AssetLedger.h"

namespace {

class Ledger : public AssetBooksTest {
protected:
    AssetLedger ledger;
    PlainStringGrid show(int64_t id, int first, int last) {
        EXPECT_TRUE(AssetAccountRange(ledger, kDb));
        EXPECT_TRUE(QueryAssetLedger(ledger, kDb, AssetLedgerPart::Both, 2024, first, last))
            << rec.lastText();
        PlainStringGrid g(kAssetLedgerCols, 3, 2);
        InitAssetLedgerGrid(g);
        FillAssetLedger(g, ledger, id);
        return g;
    }
    // Summary | quantity | price | cost dr, cr, balance | depreciation dr, cr, balance | net.
    static std::string figures(const PlainStringGrid& g, int row) {
        std::string out = g.cell(acol::Zy, row);
        for (int c = acol::Quantity; c <= acol::Net; ++c) out += "|" + g.cell(c, row);
        return out;
    }
};

TEST_F(Ledger, JanuaryShowsOpeningVoucherAndTotals) {
    const PlainStringGrid g = show(lathe, 1, 12);
    ASSERT_GE(g.rowCount(), 6);
    // 10000 − 3000; 3000 + 400 and 10000 − 3400.
    EXPECT_EQ(figures(g, 2), "上年结转|2|5000|||10000|||3000|7000");
    EXPECT_EQ(figures(g, 3), "计提折旧|||||10000||400|3400|6600");
    EXPECT_EQ(figures(g, 4), "月    计|||||10000||400|3400|6600");
    EXPECT_EQ(figures(g, 5), "累    计|||||10000||400|3400|6600");
    // Only the voucher row keeps day, number and attachments.
    EXPECT_EQ(g.cell(acol::Pzh, 3), "51");
    EXPECT_EQ(g.cell(acol::Day, 3), "28");
    EXPECT_EQ(g.cell(acol::Pzh, 2), "");
    EXPECT_EQ(g.cell(acol::Pzh, 4), "");
    EXPECT_EQ(g.cell(0, 3), "2");
    EXPECT_EQ(g.cell(acol::Flag, 3), "3");
    // December: 3000 + 12 × 400.
    EXPECT_EQ(g.cell(acol::DeprBalance, g.rowCount() - 1), "7800");
    EXPECT_EQ(g.cell(acol::Net, g.rowCount() - 1), "2200");
}

TEST_F(Ledger, ALaterStartCarriesBothBalancesIn) {
    const PlainStringGrid g = show(lathe, 6, 12);
    // The end of May: 3000 + 5 × 400; June's line adds 400. The cost comes from January.
    EXPECT_EQ(g.cell(acol::Month, 2), "6");
    EXPECT_EQ(g.cell(acol::CostBalance, 2), "10000");
    EXPECT_EQ(g.cell(acol::DeprBalance, 2), "5400");
    EXPECT_EQ(g.cell(acol::Net, 2), "4600");
}

TEST_F(Ledger, OneVoucherOnBothAccountsGivesTwoRows) {
    line({.month = 2,
          .day = 5,
          .pzh = 70,
          .xh = 1,
          .zy = "改良",
          .kjdm = "1601",
          .fzdm1 = lathe,
          .jfJE = 600,
          .kjsx = 14});
    line({.month = 2,
          .day = 5,
          .pzh = 70,
          .xh = 2,
          .zy = "改良",
          .kjdm = "1602",
          .fzdm1 = lathe,
          .dfJE = 100,
          .kjsx = 13});
    const PlainStringGrid g = show(lathe, 2, 2);
    std::vector<std::string> rows;
    for (int r = 2; r < g.rowCount(); ++r)
        if (g.cell(acol::Pzh, r) == "70") rows.push_back(figures(g, r));
    // February starts from 10000 and 3400; its depreciation voucher (number 52, 400) comes
    // first. The cost line carries 3800 down, the depreciation line 10600.
    EXPECT_EQ(rows, (std::vector<std::string>{"改良|||600||10600|||3800|6800",
                                              "改良|||||10600||100|3900|6700"}));
}

TEST_F(Ledger, ADisposalShowsTheCreditedQuantityAndPrice) {
    line({.month = 4,
          .pzh = 80,
          .xh = 1,
          .zy = "出售",
          .kjdm = "1601",
          .fzdm1 = lathe,
          .dfJE = 5000,
          .dfSL = 1,
          .kjsx = 14});
    const PlainStringGrid g = show(lathe, 4, 4);
    int row = -1;
    for (int r = 2; r < g.rowCount(); ++r)
        if (g.cell(acol::Pzh, r) == "80") row = r;
    ASSERT_GT(row, 1);
    EXPECT_EQ(g.cell(acol::Quantity, row), "1");
    EXPECT_EQ(g.cell(acol::Price, row), "5000");
    EXPECT_EQ(g.cell(acol::CostCr, row), "5000");
    EXPECT_EQ(g.cell(acol::CostBalance, row), "5000");
}

TEST_F(Ledger, DoubleClickOpensVoucherRowsOnly) {
    const PlainStringGrid g = show(lathe, 1, 1);
    struct Case {
        int row;
        bool opens;
    } const cases[] = {{1, false}, {2, false}, {3, true}, {4, false}, {5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(AssetLedgerVoucherAt(g, c.row).has_value(), c.opens) << c.row;
    const auto v = AssetLedgerVoucherAt(g, 3);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->year, 2024);
    EXPECT_EQ(v->month, 1);
    EXPECT_EQ(v->pzh, 51);
}

TEST_F(Ledger, AssetsAreListedByIdAndEmptyRangesShowNothing) {
    const int64_t twin = asset("1号机床", 1, 100, 0, 0, "1");
    show(lathe, 1, 12);
    const std::vector<ListEntry> list = AssetListEntries(ledger);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "1号机床");
    EXPECT_EQ(list[1].text, "1号机床");
    EXPECT_NE(list[0].code, list[1].code);
    // The twin's ledger holds only its own 100.
    const PlainStringGrid g = show(twin, 1, 12);
    EXPECT_EQ(g.cell(acol::CostBalance, 2), "100");
    EXPECT_EQ(g.cell(acol::DeprBalance, 2), "0");
    EXPECT_EQ(g.cell(acol::Net, 2), "100");
    // A start after the end: one empty data row.
    const PlainStringGrid none = show(lathe, 5, 3);
    EXPECT_EQ(none.rowCount(), 3);
    EXPECT_EQ(none.cell(acol::Zy, 2), "");
}

}  // namespace
