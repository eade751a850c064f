// The balance of the current line before the shown voucher, and the summary library.
#include <gtest/gtest.h>

#include "EntryFixture.h"
#include "core/schema/Schema.h"
#include "platform/text/Gbk.h"
#include "vouchers/BalanceBeforeVoucher.h"
#include "vouchers/SummaryLibrary.h"

namespace {

using Texts = std::vector<std::string>;

// Tests the figures shown for a voucher line and the saving of its summary. books() writes the
// ledger rows, shown() fills the header and grid, and Show turns one grid row into three labels
// while also filling ctx->lineBalance. The aggregates behind the labels are kept between calls, so
// the tests assert read counts as well as figures. BalanceFromFigures is tested on plain numbers
// without a database, and a second fixture adds the system database that SaveLineSummary writes
// to. Expected figures follow from the exact rows in books(), so the two must change together.
class LineBalanceTest : public EntryTest {
protected:
    // GoogleTest builds a new fixture for each test, so the kept aggregates and both read counters
    // start afresh every time.
    BalanceBeforeVoucher balance;

    // April and May of 2024 around the shown voucher 2 of May.
    void books() {
        // For 2202 the 120 less April's debit of 20 gives 100 as last month's balance; the credit
        // of 30 in voucher 1 makes it 130 before voucher 2.
        opening({.year = 2024, .month = 1, .kjdm = "2202", .ncJE = 120});
        // For 1405 with its auxiliary, 100 units worth 1000 cost 10 each; voucher 1 adds 20 units
        // for 300, giving 120 units, 1300 and a price of 10.8333.
        opening({.year = 2024,
                 .month = 1,
                 .kjdm = "1405",
                 .fzdm1 = aux["钢材"],
                 .kjsx = 4,
                 .ncJE = 1000,
                 .ncSL = 100});
        line({.month = 4, .pzh = 1, .kjdm = "2202", .jfJE = 20});
        line({.month = 5, .pzh = 1, .kjdm = "2202", .dfJE = 30});
        line({.month = 5, .pzh = 1, .xh = 2, .kjdm = "1001", .dfJE = 500});
        line({.month = 5,
              .pzh = 1,
              .xh = 3,
              .kjdm = "1405",
              .fzdm1 = aux["钢材"],
              .jfJE = 300,
              .jfSL = 20,
              .kjsx = 4});
        // The shown voucher's own lines and later vouchers do not count.
        line({.month = 5, .pzh = 2, .kjdm = "2202", .dfJE = 7});
        // The amount is large so that a wrong cut-off shows at once: counting this voucher would
        // turn 130 into 630.
        line({.month = 5, .pzh = 3, .kjdm = "2202", .dfJE = 500});
    }
    // Only the header number varies; the five grid rows stay the same. They are put in the grid
    // directly, not loaded from the ledger, and their amounts must not enter the expected figures.
    void shown(const std::string& number) {
        setHeader("2024", "5", "9", number);
        produce(1, {.kjdm = "2202", .df = "7"});
        produce(2, {.kjdm = "1001", .jf = "7"});
        produce(3, {.kjdm = "1405", .jf = "1", .auxName = "钢材", .qty = "1", .price = "1"});
        produce(4, {.kjdm = "1122", .jf = "1"});  // attribute, no subject yet
        produce(5, {.kjdm = "6602", .jf = "1"});
    }
};

}  // namespace

TEST_F(LineBalanceTest, FiguresBeforeTheVoucherInTheAccountsOwnDirection) {
    books();
    open();
    shown("2");
    struct Case {
        int row;
        Texts labels;  // lblYE1, lblYE2, lblYE3
        bool beforeRed;
        // Quantity, price and amount at the end of last month, then the same three before the
        // voucher; {} stands for six zeros.
        LineBalance figures;
    } cases[] = {
        {1,
         {"2202　应付账款：", "上　月　余额：100.00", "至本笔前余额：130.00"},
         false,
         {0, 0, 100, 0, 0, 130}},
        // A monetary account overdrawn by the earlier voucher is shown in red.
        {2,
         {"1001　库存现金：", "上　月　余额：0.00", "至本笔前余额：-500.00"},
         true,
         {0, 0, 0, 0, 0, -500}},
        {3,
         {"1405　钢材：", "上　月　余额：1,000.00", "至本笔前余额：1,300.00"},
         false,
         {100, 10, 1000, 120, 10.8333, 1300}},
        {4, {"", "", ""}, false, {}},
        {5, {"6602　管理费用：", "上　月　余额：0.00", "至本笔前余额：0.00"}, false, {}},
    };
    for (const Case& c : cases) {
        const BalanceLabels l = balance.Show(*ctx, c.row);
        EXPECT_EQ((Texts{l.title, l.previous, l.before}), c.labels) << c.row;
        EXPECT_EQ(l.beforeRed, c.beforeRed) << c.row;
        EXPECT_FALSE(l.previousRed) << c.row;
        // Show overwrites this shared balance on each call, so its figures are compared before the
        // next row is shown.
        const LineBalance& b = ctx->lineBalance;
        EXPECT_DOUBLE_EQ(b.previousQuantity, c.figures.previousQuantity) << c.row;
        EXPECT_DOUBLE_EQ(b.previousPrice, c.figures.previousPrice) << c.row;
        EXPECT_DOUBLE_EQ(b.previousAmount, c.figures.previousAmount) << c.row;
        EXPECT_DOUBLE_EQ(b.beforeQuantity, c.figures.beforeQuantity) << c.row;
        EXPECT_DOUBLE_EQ(b.beforePrice, c.figures.beforePrice) << c.row;
        EXPECT_DOUBLE_EQ(b.beforeAmount, c.figures.beforeAmount) << c.row;
    }
    // Each aggregate was read once for each of the four accounts shown (the fourth line,
    // without its subject, shows nothing and reads nothing); clicking the lines again reads
    // nothing more.
    EXPECT_EQ(balance.BalanceReads(), 4);
    EXPECT_EQ(balance.SumReads(), 4);
    for (const Case& c : cases) balance.Show(*ctx, c.row);
    EXPECT_EQ(balance.BalanceReads(), 4);
    EXPECT_EQ(balance.SumReads(), 4);
    // In voucher 1 the figure before it is last month's.
    shown("1");
    const BalanceLabels first = balance.Show(*ctx, 1);
    EXPECT_EQ(first.before, "至本笔前余额：100.00");
    EXPECT_EQ(balance.BalanceReads(), 4);  // same month
    // The sum of earlier vouchers depends on the voucher number and is read again, while the
    // month's balance is reused.
    EXPECT_EQ(balance.SumReads(), 5);
    shown("3");
    // Last month's 100 plus 30 from voucher 1 and 7 from voucher 2; voucher 3's own 500 stays out.
    EXPECT_EQ(balance.Show(*ctx, 1).before, "至本笔前余额：137.00");
    // Forget drops what was kept, so the same row in the same month has to read the balance again,
    // raising the count from 4 to 5.
    balance.Forget();
    balance.Show(*ctx, 1);
    EXPECT_EQ(balance.BalanceReads(), 5);
}

TEST_F(LineBalanceTest, TheStartMonthShowsTheStartOfUseBalance) {
    // The two amounts differ on purpose: in the start month the label must show 80, not 50, and
    // the debit of 10 in voucher 1 then makes 90.
    opening({.year = 2024, .month = 5, .kjdm = "1002", .ncJE = 50, .JE = 80});
    line({.month = 5, .pzh = 1, .kjdm = "1002", .jfJE = 10});
    open();
    ctx->set.beginYear = 2024;
    ctx->set.beginMonth = 5;
    setHeader("2024", "5", "9", "2");
    produce(1, {.kjdm = "1002", .jf = "1"});
    const BalanceLabels l = balance.Show(*ctx, 1);
    EXPECT_EQ(l.previous, "上　月　余额：80.00");
    EXPECT_EQ(l.before, "至本笔前余额：90.00");
}

TEST_F(LineBalanceTest, NothingIsShownWithoutAnAccountOrAReadableHeader) {
    books();
    open();
    shown("2");
    // A leftover figure, so that the first case proves Show clears the shared balance even when it
    // has nothing to show.
    ctx->lineBalance.beforeAmount = 5;
    struct Case {
        std::string year, month, number;
        int row;
    } cases[] = {
        {"2024", "5", "2", 0},  {"2024", "5", "2", 6}, {"2024", "5", "二", 1},
        {"2024", "13", "2", 1}, {"", "5", "2", 1},
    };
    // The cases are row 0, a row after the last filled one, a number that is not in digits, month
    // 13 and an empty year.
    for (const Case& c : cases) {
        setHeader(c.year, c.month, "9", c.number);
        const BalanceLabels l = balance.Show(*ctx, c.row);
        EXPECT_EQ(l.title + l.previous + l.before, "") << c.year << c.month << c.number << c.row;
        EXPECT_EQ(ctx->lineBalance.beforeAmount, 0);
    }
    setHeader("2024", "5", "9", "2");
    grid.setCell(vcol::AccountCode, 1, "");
    EXPECT_EQ(balance.Show(*ctx, 1).title, "");
    // None of these cases got as far as reading the ledger: header and account are checked first.
    EXPECT_EQ(balance.SumReads(), 0);
    // A failing read says what failed and shows nothing.
    grid.setCell(vcol::AccountCode, 1, "2202");
    d_.exec("drop table pzGL");
    EXPECT_EQ(balance.Show(*ctx, 1).title, "");
    // rfind with position 0 tests for a prefix, leaving the rest of the error text open.
    EXPECT_EQ(rec.lastText().rfind("●错误信息：", 0), 0u);
}

// Quantities are rounded to 4 decimals and amounts to 2 before the price is divided out. In the
// last case 2.00004 and 7.004 become 2 and 7, giving 3.5 rather than 3.5019. After the credit of 2
// and 7 the quantity is 0, and a zero quantity gives price 0 instead of a division.
TEST(LineBalanceFigures, PricesFollowTheRoundedFigures) {
    struct Case {
        double qty, amount;
        bool credit;
        double jfSL, jfJE, dfSL, dfJE;
        LineBalance b;
    } cases[] = {
        {3, 10, false, 0, 0, 0, 0, {3, 3.3333, 10, 3, 3.3333, 10}},
        {0, 10, false, 1, 5, 0, 0, {0, 0, 10, 1, 15, 15}},
        {2, 7, true, 1, 3, 0, 0, {2, 3.5, 7, 1, 4, 4}},
        {2.00004, 7.004, false, 0, 0, 2, 7, {2, 3.5, 7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const LineBalance b =
            BalanceFromFigures(c.qty, c.amount, c.credit, c.jfSL, c.jfJE, c.dfSL, c.dfJE);
        EXPECT_DOUBLE_EQ(b.previousQuantity, c.b.previousQuantity);
        EXPECT_DOUBLE_EQ(b.previousPrice, c.b.previousPrice);
        EXPECT_DOUBLE_EQ(b.previousAmount, c.b.previousAmount);
        EXPECT_DOUBLE_EQ(b.beforeQuantity, c.b.beforeQuantity);
        EXPECT_DOUBLE_EQ(b.beforePrice, c.b.beforePrice);
        EXPECT_DOUBLE_EQ(b.beforeAmount, c.b.beforeAmount);
    }
}

// ----- The summary library --------------------------------------------------------------

namespace {

// Adds the system database with its shipped summaries to the entry fixture.
class SummaryLibraryTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
        open();
    }
    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    // Matches the full stored text, so an empty result means not stored and two entries would
    // reveal a duplicate.
    Texts library(const std::string& mc) {
        auto rs = sys().query("select mc, py, wb from zyGL where mc = ? order by id", {mc});
        Texts out;
        for (rs->First(); !rs->Eof(); rs->Next())
            out.push_back(rs->AsString("mc") + "|" + rs->AsString("py") + "|" + rs->AsString("wb"));
        return out;
    }
    // The text always goes into row 1; col and row are only the cell position handed to
    // SaveLineSummary.
    bool save(const std::string& summary, int col = 1, int row = 1) {
        grid.setCell(vcol::Summary, 1, summary);
        return SaveLineSummary(*ctx, col, row);
    }
};

}  // namespace

TEST_F(SummaryLibraryTest, AddsTrimmedSummariesOnceWithTheirInitials) {
    EXPECT_FALSE(save("提取现金"));
    EXPECT_EQ(rec.lastText(), "摘要库中已经有此摘要：[提取现金]");
    EXPECT_TRUE(save(" 提取备用金 "));
    EXPECT_EQ(rec.lastText(), "摘要保存完毕！");
    EXPECT_EQ(library("提取备用金"), (Texts{"提取备用金|tqbyj|rbteq"}));
    EXPECT_FALSE(save("提取备用金"));
    EXPECT_EQ(rec.lastText(), "摘要库中已经有此摘要：[提取备用金]");
    // A quote is a character like any other.
    EXPECT_TRUE(save("付O'Neil款"));
    EXPECT_FALSE(save("付O'Neil款"));
    EXPECT_EQ(library("付O'Neil款").size(), 1u);
    // Stored as a voucher line stores it: at most 40 characters.
    const std::string long50 = std::string(50, 'a');
    EXPECT_TRUE(save(long50));
    EXPECT_EQ(library(std::string(40, 'a')).size(), 1u);
    // The text is cut to 40 characters before the search for a duplicate; comparing all 50 would
    // miss the stored entry and add it again.
    EXPECT_FALSE(save(long50));
    // The modes do not matter and the voucher is not marked changed.
    EXPECT_FALSE(ctx->EntryModified);
    EXPECT_EQ(cell(vcol::Changed, 1), "");
    // The picker lists them by their pinyin initials.
    auto rs = sys().query(kSummaryPickerSql);
    std::string previous;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        EXPECT_LE(gbk::compareNoCase(previous, rs->AsString("py")), 0) << rs->AsString("py");
        previous = rs->AsString("py");
    }
    // The 24 shipped summaries plus the three added above; the refused saves added nothing.
    EXPECT_EQ(rs->RecordCount(), 24 + 3);
}

TEST_F(SummaryLibraryTest, NothingHappensWithoutASummaryOrACellAndAFailureSaysWhy) {
    const size_t count = sys().scalar("select count(*) from zyGL").asInteger();
    for (auto [col, row, text] : {std::tuple{0, 1, "新摘要"}, {1, 0, "新摘要"}, {1, 1, "   "}}) {
        grid.setCell(vcol::Summary, 1, text);
        EXPECT_FALSE(SaveLineSummary(*ctx, col, row));
    }
    // Without a cell or a summary the save is refused silently. This must be checked before the
    // failing save below, which does show a message.
    EXPECT_TRUE(rec.shown.empty());
    // With no set name the save is refused although the system database is there.
    ctx->set.dbName.clear();
    EXPECT_FALSE(save("新摘要"));
    ctx->set.dbName = "cw001.mdb";
    sys().exec("drop table zyGL");
    EXPECT_FALSE(save("新摘要"));
    EXPECT_EQ(rec.lastText().rfind("●错误信息：", 0), 0u);
    // Looks through every message, not just the last, so a success text followed by an error would
    // also fail.
    for (const auto& s : rec.shown) EXPECT_NE(s.text, "摘要保存完毕！");
    EXPECT_EQ(count, 24u);
}
