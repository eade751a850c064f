// The subject summary without a screen: the rows at the three levels and their order, the
// empty cells of a zero sum, the counts of vouchers and attachments, the column totals and
// the ledger a double click opens.
#include <string>
#include <vector>

#include "BooksFixture.h"
#include "books/SubjectSummary.h"
#include "platform/db/RecordSet.h"

namespace {

class Summary : public BooksTest {
protected:
    int64_t tv = 0;
    void SetUp() override {
        BooksTest::SetUp();
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0);
        account("100202", "建行", 2, true, 0);
        account("1405", "库存商品", 1, true, 0, 4);
        tv = subject(3, "电视机");
        // 100201 in March and April, 100202 in March: a debit-only month each.
        line({.month = 3, .pzh = 1, .xh = 1, .kjdm = "100201", .jfJE = 500.004, .fjs = 2});
        line({.month = 3, .pzh = 1, .xh = 2, .kjdm = "100202", .jfJE = 300, .fjs = 2});
        line({.month = 3,
              .pzh = 1,
              .xh = 3,
              .kjdm = "1405",
              .fzdm1 = tv,
              .dfJE = 800,
              .dfSL = 2,
              .fjs = 2});
        line({.month = 4, .pzh = 1, .xh = 1, .kjdm = "100201", .dfJE = 70, .fjs = 1});
        line({.month = 4,
              .pzh = 1,
              .xh = 2,
              .kjdm = "1405",
              .fzdm1 = tv,
              .jfJE = 70,
              .jfSL = 0.12346,
              .fjs = 2});
    }
    std::vector<std::string> rows(SummaryLevel level, int m1 = 1, int m2 = 12) {
        DbQuery q;
        EXPECT_TRUE(OpenSubjectSummary(q, kDb, level, {2024, m1, m2})) << rec.lastText();
        PlainStringGrid g(kSummaryCols, 2);
        FillSubjectSummary(g, *q, level);
        return gridRows(g, 0, kSummaryCols - 1);
    }
};

TEST_F(Summary, RowsPerLevelInCodeAndMonthOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(rows(SummaryLevel::Detail),
              (V{"1|2024|3|100201|银行存款  工行||500|||", "2|2024|4|100201|银行存款  工行|||70||",
                 "3|2024|3|100202|银行存款  建行||300|||", "4|2024|3|1405|库存商品|||800||",
                 "5|2024|4|1405|库存商品||70|||"}));
    // Two leaves of one level-1 account in one month: one row.
    EXPECT_EQ(rows(SummaryLevel::General, 3, 3),
              (V{"1|2024|3|1002|银行存款||800|||", "2|2024|3|1405|库存商品|||800||"}));
    // The auxiliary level adds the subject and the quantities (4 decimals).
    const V aux = rows(SummaryLevel::Auxiliary, 3, 4);
    ASSERT_EQ(aux.size(), 5u);
    EXPECT_EQ(aux[3], "4|2024|3|1405|库存商品|电视机||800||2");
    EXPECT_EQ(aux[4], "5|2024|4|1405|库存商品|电视机|70||0.1235|");
    EXPECT_EQ(rows(SummaryLevel::Detail, 6, 12), V{"1|||||||||"});
}

TEST_F(Summary, VouchersCountOncePerAttachmentCount) {
    // March: one voucher of three lines with 2 attachments each; April: one voucher whose
    // lines carry 1 and 2 attachments counts twice.
    struct Case {
        int m1, m2;
        std::string vouchers, attachments;
    } const cases[] = {{3, 3, "1", "2"}, {4, 4, "2", "3"}, {3, 4, "3", "5"}};
    for (const Case& c : cases) {
        const std::optional<VoucherCount> n = CountPeriodVouchers(kDb, {2024, c.m1, c.m2});
        ASSERT_TRUE(n.has_value()) << c.m1;
        EXPECT_EQ(n->vouchers, c.vouchers) << c.m1;
        EXPECT_EQ(n->attachments, c.attachments) << c.m1;
    }
    EXPECT_FALSE(CountPeriodVouchers(kDb, {2024, 5, 12}).has_value());
    EXPECT_EQ(SummaryCaption("甲", 2024, 1, 2024, 5, VoucherCount{"3", "5"}),
              "甲(启用年月：2024.1；记账年月：2024.5；凭证数：3；附件数：5)");
    EXPECT_EQ(SummaryCaption("甲", 2024, 1, 2024, 5, std::nullopt),
              "甲(启用年月：2024.1；记账年月：2024.5)");
}

TEST_F(Summary, ColumnTotalsAreUnroundedSums) {
    DbQuery q;
    ASSERT_TRUE(OpenSubjectSummary(q, kDb, SummaryLevel::Detail, {2024, 1, 12}));
    const SummaryTotals t = SumSummaryTotals(*q);
    // Each row's sum is rounded by the query (500.004 → 500); the column's is not rounded again.
    EXPECT_EQ(SummaryColumnSumText(6, t), "本列合计=870");
    EXPECT_EQ(SummaryColumnSumText(7, t), "本列合计=870");
    EXPECT_EQ(SummaryColumnSumText(6, {0.1 + 0.2 + 1e-9, 0}), "本列合计=0.300000001");
    EXPECT_EQ(SummaryColumnSumText(5, t), "");
}

TEST_F(Summary, DoubleClickOpensTheLedgerOfTheCellsSubject) {
    DbQuery q;
    ASSERT_TRUE(OpenSubjectSummary(q, kDb, SummaryLevel::Auxiliary, {2024, 1, 12}));
    struct Case {
        SummaryLevel level;
        int col;
        std::string code, aux;
        int kind;
        std::string auxId;
    } const cases[] = {
        {SummaryLevel::Auxiliary, 5, "1405", "电视机", 2, std::to_string(tv)},
        {SummaryLevel::Auxiliary, 7, "1405", "电视机", 2, std::to_string(tv)},
        {SummaryLevel::Auxiliary, 4, "1405", "电视机", 1, ""},
        {SummaryLevel::Auxiliary, 5, "100201", "", 1, ""},
        {SummaryLevel::Detail, 5, "100201", "电视机", 1, ""},
        {SummaryLevel::General, 3, "1002", "", 0, ""},
    };
    for (const Case& c : cases) {
        const auto t = SummaryLedgerTarget(*q, c.level, c.col, c.code, c.aux);
        ASSERT_TRUE(t.has_value()) << c.code << c.col;
        EXPECT_EQ(t->kind, c.kind) << c.code << c.col;
        EXPECT_EQ(t->auxId, c.auxId) << c.code << c.col;
    }
    EXPECT_FALSE(SummaryLedgerTarget(*q, SummaryLevel::Detail, 3, " ", "").has_value());
}

}  // namespace
