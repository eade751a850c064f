// The opening-balance summary without a screen: the level's stored query, the rows written
// into the grid, the totals by balance side and what a column click shows.
#include "OpeningFixture.h"
#include "opening/BalanceSummary.h"

namespace {

// Every test starts from the same three month-3 openings, two on debit accounts and one on a
// credit account, so the expected rows and totals can be worked out from SetUp alone.
class SummaryTest : public OpeningTest {
protected:
    void SetUp() override {
        OpeningTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0, 2);
        account("2202", "应付账款", 1, true, 1);
        const int64_t bank = subject(1, "工行基本户");
        // The figures must agree by hand: on the debit side 100 + 30 - 10 = 120.
        opening({.month = 3, .kjdm = "1001", .ncJE = 100, .jfjeLJ = 30, .dfjeLJ = 10, .JE = 120});
        // Posted only to the child 100201, so any figure shown for 1002 has to be rolled up. The
        // quantity 1.23456 has more than four decimals to make the rounding to 1.2346 visible.
        opening({.month = 3,
                 .kjdm = "100201",
                 .fzdm1 = bank,
                 .kjsx = 2,
                 .ncJE = 50,
                 .JE = 50,
                 .ncSL = 1.23456,
                 .SL = 1.5});
        // On the credit side the credit movement is added: -20 + 5 = -15.
        opening({.month = 3, .kjdm = "2202", .ncJE = -20, .dfjeLJ = 5, .JE = -15});
    }
    Rows show(SummaryLevel level, int from, int to) {
        DbQuery q;
        // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot be used in
        // a function that returns Rows.
        EXPECT_TRUE(OpenBalanceSummary(q, kDb, SummaryQueryNameOf(level), "2024"));
        PlainStringGrid g(kSummaryColumns, 2);
        LoadBalanceSummary(g, *q, level);
        Rows out;
        // Row 0 is skipped as the heading. The row count is read after loading, since the grid
        // starts with only two rows.
        for (int r = 1; r < g.rowCount(); ++r) {
            std::string line;
            // Empty cells still get their separator, so a blanked zero shows as adjacent bars.
            for (int c = from; c <= to; ++c) line += (c > from ? "|" : "") + g.cell(c, r);
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(SummaryTest, EachLevelListsItsRowsWithZerosLeftEmpty) {
    EXPECT_EQ(show(SummaryLevel::General, 0, 10), (Rows{"1|2024|1001|库存现金||借方|100||30|10|120",
                                                        "2|2024|1002|银行存款||借方|50||||50",
                                                        "3|2024|2202|应付账款||贷方|-20|||5|-15"}));
    // 1002 gives way to its child here, whose name is prefixed with the parent's and two spaces.
    EXPECT_EQ(show(SummaryLevel::Detail, 2, 3),
              (Rows{"1001|库存现金", "100201|银行存款  工行", "2202|应付账款"}));
    EXPECT_EQ(show(SummaryLevel::Auxiliary, 2, 13),
              (Rows{"1001|库存现金||借方|100||30|10|120|||",
                    "100201|银行存款  工行|工行基本户|借方|50|1.2346|||50|||1.5",
                    "2202|应付账款||贷方|-20|||5|-15|||"}));
}

TEST_F(SummaryTest, ColumnTotalsGoByBalanceSide) {
    // Both levels must total alike, though the bank's 50 comes through 1002 in one and 100201 in
    // the other.
    for (SummaryLevel level : {SummaryLevel::General, SummaryLevel::Auxiliary}) {
        DbQuery q;
        ASSERT_TRUE(OpenBalanceSummary(q, kDb, SummaryQueryNameOf(level), "2024"));
        const SummaryTotals t = SumBalanceSummary(*q, level);
        // Balances are kept apart by side: 100 + 50 = 150 debit, -20 credit. The movement columns
        // below give one sum across both sides, such as 10 + 5 = 15.
        EXPECT_EQ(SummaryColumnTotalText(6, t), "本列借方合计=150\n本列贷方合计=-20");
        EXPECT_EQ(SummaryColumnTotalText(8, t), "本列合计=30");
        EXPECT_EQ(SummaryColumnTotalText(9, t), "本列合计=15");
        EXPECT_EQ(SummaryColumnTotalText(10, t), "本列借方合计=170\n本列贷方合计=-15");
        EXPECT_EQ(SummaryColumnTotalText(7, t), "");
    }
}

TEST_F(SummaryTest, TheLevelAndTheColumnsFollowTheChoice) {
    // Query names are matched without regard to case.
    EXPECT_EQ(SummaryLevelOf("ye_nc_KMFZ1"), SummaryLevel::Auxiliary);
    EXPECT_EQ(SummaryLevelOf("YE_NC_kmmx1"), SummaryLevel::Detail);
    EXPECT_EQ(SummaryColumnWidth(8, SummaryLevel::General, false), -1);
    EXPECT_EQ(SummaryColumnWidth(8, SummaryLevel::General, true), 100);
    // The flag that reveals column 8 is not enough for column 11, which also needs the auxiliary
    // level.
    EXPECT_EQ(SummaryColumnWidth(11, SummaryLevel::General, true), -1);
    EXPECT_EQ(SummaryColumnWidth(11, SummaryLevel::Auxiliary, true), 100);
    EXPECT_EQ(SummaryColumnWidth(4, SummaryLevel::Detail, true), -1);
    DbQuery q;
    // Text after the year makes the open fail and leaves q testing false.
    EXPECT_FALSE(OpenBalanceSummary(q, kDb, "YE_NC_kmzz1", "2024 or 1=1"));
    EXPECT_FALSE(q);
}

}  // namespace
