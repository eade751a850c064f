// Ledger lines of the account-set database: general (Zbzz13), detail (ZbmxA13) and
// auxiliary (Zbmf14, Zbmf15) ledgers with opening, voucher, month and cumulative lines.
#include <string>
#include <vector>

#include "testsupport/AccountSetFixture.h"

namespace {

std::string PlainTotal(double v) { return db::Value(v).asString(); }

const std::vector<std::string> kLineCols = {"flag", "month", "day",  "pzh", "fjs",
                                            "zy",   "jfje",  "dfje", "yeje"};

TEST_F(AccountSetTest, DetailLedgerOfASetStartingInMarch) {
    account("1002", "银行存款", 1, false, 0);
    account("100201", "工行", 2, true, 0);
    account("2202", "应付账款", 1, true, 1);
    opening({.month = 3, .kjdm = "100201", .ncJE = 700, .jfjeLJ = 500, .dfjeLJ = 200, .JE = 1000});
    opening({.month = 3, .kjdm = "2202", .ncJE = 700, .jfjeLJ = 200, .dfjeLJ = 500, .JE = 1000});
    line({.month = 3, .day = 5, .pzh = 1, .xh = 1, .zy = "付款", .kjdm = "100201", .jfJE = 300});
    line({.month = 3, .day = 5, .pzh = 1, .xh = 2, .zy = "付款", .kjdm = "2202", .dfJE = 300});

    EXPECT_EQ(rows("select * from ZbmxA13", {"100201", "100201", "2024"}, kLineCols),
              (Rows{"1|3|0|0|0|上月结转|0|0|1000", "3|3|5|1|0|付款|300|0|1300",
                    "8|3|0|0|0|月    计|300|0|0", "9|3|0|0|0|累    计|800|200|0"}));
    EXPECT_EQ(rows("select * from ZbmxA13", {"2202", "2202", "2024"}, kLineCols),
              (Rows{"1|3|0|0|0|上月结转|0|0|1000", "3|3|5|1|0|付款|0|300|1300",
                    "8|3|0|0|0|月    计|0|300|0", "9|3|0|0|0|累    计|200|800|0"}));
    EXPECT_EQ(rows("select * from Zbzz13", {"1002", "1002z", "2024"}, kLineCols),
              (Rows{"1|3|0|0|0|上月结转|0|0|1000", "3|3|5|1|0|付款|300|0|1300",
                    "8|3|0|0|0|月    计|300|0|0", "9|3|0|0|0|累    计|800|200|0"}));
    EXPECT_EQ(rows("select * from Zbmf14", {"100201", "100201", "2024"},
                   {"flag", "zy", "jfje", "dfje", "yeje", "qtxx1", "XhinPzh"}),
              (Rows{"1|上月结转|0|0|1000| |0", "3|付款|300|0|1300|null|1", "8|月    计|300|0|0| |0",
                    "9|累    计|800|200|0| |0"}));
}

TEST_F(AccountSetTest, OpeningMonthWithoutVouchersHasOnlyItsOpeningAndCumulativeLines) {
    account("1001", "库存现金", 1, true, 0);
    opening({.month = 5, .kjdm = "1001", .ncJE = 10, .jfjeLJ = 40, .dfjeLJ = 20, .JE = 30});
    line({.month = 7, .pzh = 1, .zy = "收", .kjdm = "1001", .jfJE = 5});
    EXPECT_EQ(
        rows("select * from ZbmxA13", {"1001", "1001", "2024"}, kLineCols),
        (Rows{"1|5|0|0|0|上月结转|0|0|30", "9|5|0|0|0|累    计|40|20|0", "3|7|1|1|0|收|5|0|35",
              "8|7|0|0|0|月    计|5|0|0", "9|7|0|0|0|累    计|45|20|0"}));
}

// A set starting in January with merged lines, several summaries in one voucher, a month
// without vouchers and a quantity account.
class LedgerTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工行", 2, true, 0);
        account("100202", "建行", 2, true, 0);
        account("1405", "库存商品", 1, true, 0, 4);
        account("2202", "应付账款", 1, true, 1, 7);
        firm_ = subject(7, "甲单位");
        other_ = subject(7, "乙单位");
        goods_ = subject(3, "钢材");
        opening({.kjdm = "1001", .ncJE = 100, .JE = 100});
        opening({.kjdm = "100201", .ncJE = 1000, .JE = 1000});
        opening({.kjdm = "1405", .fzdm1 = goods_, .ncJE = 500, .JE = 500, .ncSL = 5, .SL = 5});
        opening({.kjdm = "2202", .fzdm1 = firm_, .ncJE = 400, .JE = 400});
        // January: two cash lines with one summary; two summaries on 100201 in voucher 2,
        // the later line number with the smaller summary.
        line({.month = 1,
              .day = 3,
              .pzh = 1,
              .xh = 1,
              .zy = "提现",
              .kjdm = "1001",
              .jfJE = 50,
              .fjs = 2});
        line({.month = 1,
              .day = 3,
              .pzh = 1,
              .xh = 2,
              .zy = "提现",
              .kjdm = "1001",
              .jfJE = 30,
              .fjs = 2});
        line({.month = 1,
              .day = 3,
              .pzh = 1,
              .xh = 3,
              .zy = "提现",
              .kjdm = "100201",
              .dfJE = 80,
              .fjs = 2});
        line({.month = 1,
              .day = 3,
              .pzh = 1,
              .xh = 4,
              .zy = "提现",
              .kjdm = "100202",
              .dfJE = 20,
              .fjs = 2});
        line({.month = 1,
              .day = 9,
              .pzh = 2,
              .xh = 1,
              .zy = "b付款",
              .kjdm = "2202",
              .fzdm1 = firm_,
              .jfJE = 100,
              .fzdm2 = other_});
        line({.month = 1,
              .day = 9,
              .pzh = 2,
              .xh = 2,
              .zy = "b付款",
              .kjdm = "100201",
              .dfJE = 100});
        line({.month = 1,
              .day = 9,
              .pzh = 2,
              .xh = 3,
              .zy = "a手续费",
              .kjdm = "100201",
              .dfJE = 5});
        // March: goods in with quantity, freight without quantity, goods out.
        line({.month = 3,
              .day = 2,
              .pzh = 1,
              .xh = 1,
              .zy = "购入",
              .kjdm = "1405",
              .fzdm1 = goods_,
              .jfJE = 300,
              .jfSL = 3});
        line(
            {.month = 3, .day = 2, .pzh = 1, .xh = 2, .zy = "购入", .kjdm = "100201", .dfJE = 300});
        line({.month = 3,
              .day = 8,
              .pzh = 2,
              .xh = 1,
              .zy = "运费",
              .kjdm = "1405",
              .fzdm1 = goods_,
              .jfJE = 10});
        line({.month = 3,
              .day = 8,
              .pzh = 2,
              .xh = 2,
              .zy = "出库",
              .kjdm = "1405",
              .fzdm1 = goods_,
              .dfJE = 162,
              .dfSL = 2});
    }
    int64_t firm_ = 0, other_ = 0, goods_ = 0;
};

TEST_F(LedgerTest, DetailLedgerMergesAVouchersLinesWithOneSummaryAndOrdersBySummary) {
    EXPECT_EQ(
        rows("select * from ZbmxA13", {"100201", "100201", "2024"}, kLineCols),
        (Rows{"0|1|0|0|0|上年结转|0|0|1000", "3|1|3|1|2|提现|0|80|920", "3|1|9|2|0|a手续费|0|5|915",
              "3|1|9|2|0|b付款|0|100|815", "8|1|0|0|0|月    计|0|185|0",
              "9|1|0|0|0|累    计|0|185|0", "3|3|2|1|0|购入|0|300|515",
              "8|3|0|0|0|月    计|0|300|0", "9|3|0|0|0|累    计|0|485|0"}));
    EXPECT_EQ(rows("select * from ZbmxA13", {"1001", "1001", "2024"}, kLineCols),
              (Rows{"0|1|0|0|0|上年结转|0|0|100", "3|1|3|1|2|提现|80|0|180",
                    "8|1|0|0|0|月    计|80|0|0", "9|1|0|0|0|累    计|80|0|0"}));
    // A month range chosen by the reader: the first line's balance still includes January.
    EXPECT_EQ(rows("select * from zbmxA13 where (month >= 2) and (month <= 12)",
                   {"100201", "100201", "2024"}, {"flag", "zy", "yeje"})
                  .front(),
              "3|购入|515");
    // Totals only, as the ledger windows filter it.
    auto rs = d_.query("select * from ZbmxA13", {"100201", "100201", "2024"});
    rs->SetFilter("flag <> 3");
    rs->SetFiltered(true);
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(LedgerTest, GeneralLedgerSumsTheLeavesOfALevelOneAccount) {
    EXPECT_EQ(rows("select * from Zbzz13", {"1002", "1002z", "2024"}, kLineCols),
              (Rows{"0|1|0|0|0|上年结转|0|0|1000", "3|1|3|1|2|提现|0|100|900",
                    "3|1|9|2|0|a手续费|0|5|895", "3|1|9|2|0|b付款|0|100|795",
                    "8|1|0|0|0|月    计|0|205|0", "9|1|0|0|0|累    计|0|205|0",
                    "3|3|2|1|0|购入|0|300|495", "8|3|0|0|0|月    计|0|300|0",
                    "9|3|0|0|0|累    计|0|505|0"}));
    // A line on a code without a level-1 account is in the detail ledger only, with the
    // credit sign of an account missing from the chart.
    line({.month = 4, .pzh = 1, .zy = "错码", .kjdm = "9999", .jfJE = 7});
    EXPECT_TRUE(
        rows("select * from Zbzz13 where kjdm = '9999'", {"0", "z", "2024"}, {"kjdm"}).empty());
    EXPECT_EQ(rows("select * from ZbmxA13 where flag = 3", {"9999", "9999", "2024"},
                   {"kjfx", "jfje", "yeje"}),
              (Rows{"null|7|-7"}));
    EXPECT_EQ(rows("select * from Zbzz16 where [月] = 3", {"1002", "1002z", "2024"},
                   {"kjdm", "摘要", "贷方金额", "余额"}),
              (Rows{"1002|购入|300|495", "1002|月    计|300|0", "1002|累    计|505|0"}));
}

TEST_F(LedgerTest, AuxiliaryLedgerKeepsEveryLineWithQuantitiesAndPrices) {
    EXPECT_EQ(rows("select * from Zbmf14", {"1001", "1001", "2024"},
                   {"flag", "pzh", "XhinPzh", "jfje", "yeje"}),
              (Rows{"0|0|0|0|100", "3|1|1|50|150", "3|1|2|30|180", "8|0|0|80|0", "9|0|0|80|0"}));
    // Within a voucher the lines follow their line numbers, not their summaries.
    EXPECT_EQ(rows("select * from Zbmf14 where flag = 3 and month = 1",
                   {"100201", "100201", "2024"}, {"XhinPzh", "zy", "yeje"}),
              (Rows{"3|提现|920", "2|b付款|820", "3|a手续费|815"}));
    EXPECT_EQ(rows("select * from Zbmf14 where fzdm1 = " + std::to_string(goods_),
                   {"1405", "1405", "2024"},
                   {"flag", "zy", "jfsl", "jfdj", "jfje", "dfsl", "dfdj", "dfje", "yesl", "yedj",
                    "yeje"}),
              (Rows{"0|上年结转|0|0|0|0|0|0|5|100|500", "9|累    计|0|0|0|0|0|0|0|0|0",
                    "3|购入|3|100|300|0|0|0|8|100|800", "3|运费|0|0|10|0|0|0|8|101.25|810",
                    "3|出库|0|0|0|2|81|162|6|108|648", "8|月    计|3|103.3333|310|2|81|162|0|0|0",
                    "9|累    计|3|103.3333|310|2|81|162|0|0|0"}));
    EXPECT_EQ(rows("select * from Zbmf15 where flag = 3", {"2202", "2202", "2024"},
                   {"kjfx", "kjsx", "fzdm1", "zy", "jfje", "yeje", "fzkmmc2"}),
              (Rows{"1|0|" + std::to_string(firm_) + "|b付款|100|300|乙单位"}));
    auto rs = d_.query("select * from Zbmf16", {"2202", "2202", "2024"});
    for (const char* col :
         {"年", "月", "日", "凭证号", "号内序号", "附件数", "摘要", "日记帐对方单位", "票据名称",
          "票据号码", "借方金额", "贷方金额", "余额", "jfsl", "yedj"})
        EXPECT_GE(rs->FieldIndex(col), 0) << col;
}

TEST_F(LedgerTest, LinesThatShareMonthVoucherAndSummaryShareTheirBalance) {
    // Two identical lines: one merged line in the detail ledger, two lines with one balance
    // in the auxiliary ledger (neither is lost).
    for (int i = 0; i < 2; ++i)
        line({.month = 4, .day = 1, .pzh = 5, .xh = 1, .zy = "重复", .kjdm = "1001", .jfJE = 10});
    EXPECT_EQ(rows("select * from ZbmxA13 where month = 4", {"1001", "1001", "2024"},
                   {"flag", "jfje", "yeje"}),
              (Rows{"3|20|200", "8|20|0", "9|100|0"}));
    EXPECT_EQ(rows("select * from Zbmf14 where month = 4", {"1001", "1001", "2024"},
                   {"flag", "jfje", "yeje"}),
              (Rows{"3|10|200", "3|10|200", "8|20|0", "9|100|0"}));
}

TEST_F(LedgerTest, GeneralLedgerAgreesWithItsChainForEveryRange) {
    // Leaves of both directions under one level-1 account, a second opening month, a line
    // without voucher number, lines on a code without a level-1 account, ties on summary.
    account("2221", "应交税费", 1, false, 1);
    account("222101", "进项税额", 2, true, 0);
    account("222102", "销项税额", 2, true, 1);
    opening({.kjdm = "222102", .ncJE = 30, .jfjeLJ = 1, .dfjeLJ = 2, .JE = 31});
    opening({.month = 4, .kjdm = "100202", .ncJE = 5, .jfjeLJ = 6, .dfjeLJ = 7, .JE = 4});
    line({.month = 2, .pzh = 3, .xh = 1, .zy = "进项", .kjdm = "222101", .jfJE = 13});
    line({.month = 2, .pzh = 3, .xh = 2, .zy = "销项", .kjdm = "222102", .dfJE = 26.125});
    line({.month = 2, .pzh = 3, .xh = 3, .zy = "销项", .kjdm = "222102", .dfJE = 0.005});
    line({.month = 2, .pzh = 0, .xh = 1, .zy = "无号", .kjdm = "100202", .jfJE = 1});
    line({.month = 2, .pzh = 4, .xh = 1, .zy = "错码", .kjdm = "9999", .jfJE = 8});
    const std::vector<std::string> cols = {"kjdm", "flag", "kjfx", "year", "month", "day",
                                           "pzh",  "fjs",  "zy",   "jfje", "dfje",  "yeje"};
    const std::string chain =
        "select * from Zbzz7 union all select * from Zbzz12 order by kjdm, year, month, flag, pzh, "
        "zy, kjfx";
    for (const auto& range : std::vector<std::pair<std::string, std::string>>{
             {"0", "z"}, {"1002", "1002z"}, {"2221", "2221z"}, {"1", "1z"}, {"9", "9z"}}) {
        const db::Params p = {range.first, range.second, "2024"};
        EXPECT_EQ(
            rows("select * from Zbzz13 order by kjdm, year, month, flag, pzh, zy, kjfx", p, cols),
            rows(chain, p, cols))
            << range.first;
    }
    EXPECT_EQ(
        rows("select * from Zbzz13 where month = 2 and kjdm = '2221' order by flag, pzh, zy, kjfx",
             {"0", "z", "2024"}, {"flag", "kjfx", "zy", "jfje", "dfje", "yeje"}),
        (Rows{"3|0|进项|13|0|-18", "3|1|销项|0|26.13|44.13", "8|0|月    计|13|0|0",
              "8|1|月    计|0|26.13|0",
              // The cumulative totals of a level-1 account add both directions' months.
              "9|0|累    计|14|28.13|0", "9|1|累    计|14|28.13|0"}));
}

// Lines of one voucher whose summaries differ only in letter case merge into one row; it
// shows the summary of the voucher's first of them (the least line number, then the least
// ID), in the computed ledgers and in the chains of stored queries they stand for alike.
TEST_F(LedgerTest, AMergedRowShowsTheSummaryOfItsFirstLine) {
    struct Booked {
        int xh;
        const char* zy;
        const char* kjdm;
    };
    struct Case {
        const char* what;
        std::vector<Booked> lines;  // in the order they are booked
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"the least line number booked last",
         {{2, "Misc", "100201"}, {1, "misc", "100201"}},
         "misc"},
        {"the least line number booked first",
         {{1, "MISC", "100201"}, {3, "Misc", "100201"}, {2, "misc", "100201"}},
         "MISC"},
        {"one line number: the least ID", {{1, "misc", "100201"}, {1, "Misc", "100201"}}, "misc"},
        {"leaves of one level-1 account",
         {{3, "Fee", "100201"}, {2, "fee", "100202"}, {4, "FEE", "100201"}},
         "fee"},
    };
    const std::string general = "select * from Zbzz13 where flag = 3 and month = ?";
    const std::string generalChain = "select * from Zbzz7 where flag = 3 and month = ?";
    const std::string detail = "select * from ZbmxA13 where flag = 3 and month = ?";
    const std::string detailChain = "select * from ZbmxA7 where flag = 3 and month = ?";
    int month = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++month;
        double total = 0;
        for (const Booked& b : c.lines) {
            line({.month = month,
                  .day = 6,
                  .pzh = 7,
                  .xh = b.xh,
                  .zy = b.zy,
                  .kjdm = b.kjdm,
                  .dfJE = 10});
            total += 10;
        }
        const db::Value m(month);
        const Rows one = {c.shown + std::string("|") + PlainTotal(total)};
        const db::Params level1 = {"1002", "1002z", "2024", m};
        EXPECT_EQ(rows(general, level1, {"zy", "dfje"}), one);
        EXPECT_EQ(rows(generalChain, level1, {"zy", "dfje"}), one);
        // The detail ledger merges the lines of each leaf.
        for (const char* leaf : {"100201", "100202"}) {
            double leafTotal = 0;
            for (const Booked& b : c.lines)
                if (std::string(b.kjdm) == leaf) leafTotal += 10;
            const db::Params p = {leaf, leaf, "2024", m};
            EXPECT_EQ(rows(detail, p, {"zy", "dfje"}), rows(detailChain, p, {"zy", "dfje"}))
                << leaf;
            EXPECT_EQ(rows(detail, p, {"dfje"}), leafTotal ? Rows{PlainTotal(leafTotal)} : Rows{})
                << leaf;
        }
    }
    // The first leaf's row of the last case: the line with the least number on 100201.
    EXPECT_EQ(rows(detail, {"100201", "100201", "2024", month}, {"zy"}), (Rows{"Fee"}));
}

// Balances that are decimal ties: amounts add as decimals, so a balance of -7752.375 rounds
// to the even -7752.38, where the difference of the two binary running sums of these lines
// (-7752.374999999069) would round to -7752.37. Each case books four lines of three decimals
// on one leaf and reads the last line's balance in each ledger.
struct TieCase {
    const char* what;
    int fx;  // the leaf's direction
    double debits[2];
    double credits[2];
    const char* balance;  // of the last voucher line
};

class TieTest : public AccountSetTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(TieTest, ABalanceThatIsADecimalTieRoundsToTheEvenDigit) {
    const TieCase& c = GetParam();
    account("1122", "应收账款", 1, false, c.fx);
    account("112201", "甲", 2, true, c.fx);
    const int64_t firm = subject(7, "甲单位");
    int pzh = 0;
    for (double je : c.debits)
        line({.month = 2, .pzh = ++pzh, .zy = "借", .kjdm = "112201", .fzdm1 = firm, .jfJE = je});
    for (double je : c.credits)
        line({.month = 2, .pzh = ++pzh, .zy = "贷", .kjdm = "112201", .fzdm1 = firm, .dfJE = je});
    const std::string last = " where flag = 3 and pzh = 4";
    EXPECT_EQ(rows("select * from ZbmxA13" + last, {"112201", "112201", "2024"}, {"yeje"}),
              (Rows{c.balance}))
        << c.what;
    EXPECT_EQ(rows("select * from Zbmf14" + last, {"112201", "112201", "2024"}, {"yeje"}),
              (Rows{c.balance}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TieTest,
    ::testing::Values(
        TieCase{"a debit leaf with a credit balance",
                0,
                {2613876.409, 1774312.742},
                {4075703.878, 320237.648},
                "-7752.38"},
        TieCase{"a credit leaf with a debit balance",
                1,
                {4075703.878, 320237.648},
                {2613876.409, 1774312.742},
                "-7752.38"},
        TieCase{"a tie at an odd digit goes down",
                0,
                {2613876.409, 1774312.742},
                {4075703.878, 320237.638},
                "-7752.36"},
        TieCase{"no tie", 0, {2613876.409, 1774312.742}, {4075703.878, 320237.649}, "-7752.38"}));

TEST_F(LedgerTest, ParametersBindInTheDocumentedOrder) {
    for (const char* name :
         {"Zbzz13", "Zbzz16", "ZbmxA13", "ZbmxA16", "Zbmf14", "Zbmf15", "Zbmf16", "gdzc_mx1"})
        EXPECT_EQ(paramNames(std::string("select * from ") + name),
                  (std::vector<std::string>{"myKjdm1", "myKjdm2", "myYear"}))
            << name;
}

}  // namespace
