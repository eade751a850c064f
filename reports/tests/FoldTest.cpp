// Lines folded into a prepared engine (period end writes its vouchers while formulas read
// them) must give every figure a fresh prepare reads from the database: balances of the
// periods read so far, month sums, the auxiliary items and the flows of each voucher.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace {

// Every kind of figure the formulas read, over the fixture's accounts and a new one.
std::vector<std::string> Battery() {
    std::vector<std::string> out;
    const char* codes[] = {"1001", "1002", "100201", "1122", "1405", "2202", "2211", "2221",
                           "2241", "4103", "5001",   "5101", "6001", "6051", "1",    "2"};
    std::vector<int> items;
    for (int i = 1; i <= 63; ++i)
        if (IsCwPlainItem(i)) items.push_back(i);
    for (const char* c : codes) {
        for (int i : items) out.push_back("cw(" + std::string(c) + "," + std::to_string(i) + ")");
        for (const char* i : {"101", "206", "306", "113"})
            out.push_back("cw(" + std::string(c) + "," + i + ")");
        for (const char* m : {"3", "4", "-1"}) {
            out.push_back("cw(" + std::string(c) + ",6," + m + ")");
            out.push_back("cw(" + std::string(c) + ",2," + m + ")");
        }
        out.push_back("JF1(" + std::string(c) + ",3)");
        out.push_back("DF2(" + std::string(c) + ",-1)");
        out.push_back("YE1(" + std::string(c) + ",4)");
        for (const char* f : {"本年本月流入", "本年本月流出", "本年累计流入", "本年累计流出",
                              "本年上月流入", "上年本月流出", "上年累计流入"})
            out.push_back(std::string(f) + "(" + c + ")");
        out.push_back("本年累计科目流动(" + std::string(c) + ",1001)");
        out.push_back("本月科目流动(6001," + std::string(c) + ")");
    }
    for (const char* f :
         {"辅助金额(1122,甲公司,6)", "辅助金额(1122,丙公司,6)", "辅助金额(1122,,6,0,1)",
          "辅助金额(1405,商品A,2)", "辅助数量(1405,商品A,6)", "辅助单价(1405,商品A,6)",
          "辅助金额(1122,丙公司,4)", "辅助金额(1122,甲公司,2,3)"})
        out.push_back(f);
    return out;
}

}  // namespace

TEST_F(EngineTest, FoldedLinesGiveWhatAFreshPrepareReads) {
    account("4103", "本年利润", 1, true, 1);
    const int64_t bing = subject(1, "丙公司");
    prepare();
    // Periods besides the report's, read before the lines come.
    number("cw(1001,6,3)");
    number("cw(1001,6,4)");
    number("cw(1001,6,-1)");

    const std::vector<AccountSetTest::Line> lines = {
        // A new voucher after the month's last: known pairs, a new account, a pair new to
        // the books (丙公司 under 1122), goods with quantities.
        {.year = 2024, .month = 5, .pzh = 9, .xh = 1, .kjdm = "6001", .jfJE = 1000},
        {.year = 2024, .month = 5, .pzh = 9, .xh = 2, .kjdm = "4103", .dfJE = 1000},
        {.year = 2024,
         .month = 5,
         .pzh = 10,
         .xh = 1,
         .kjdm = "1122",
         .fzdm1 = bing,
         .jfJE = 250.5,
         .kjsx = 1},
        {.year = 2024, .month = 5, .pzh = 10, .xh = 2, .kjdm = "1001", .dfJE = 250.5},
        {.year = 2024, .month = 5, .pzh = 10, .xh = 3, .kjdm = "1001", .dfJE = 0.25},
        {.year = 2024, .month = 5, .pzh = 10, .xh = 4, .kjdm = "6051", .jfJE = 0.25},
        {.year = 2024,
         .month = 5,
         .pzh = 11,
         .xh = 1,
         .kjdm = "1405",
         .fzdm1 = goods_,
         .dfJE = 500,
         .dfSL = 12.5,
         .kjsx = 4},
        {.year = 2024, .month = 5, .pzh = 11, .xh = 2, .kjdm = "5001", .jfJE = 500},
        // An earlier month and a voucher between the month's own: rows inside the tables.
        {.year = 2024, .month = 3, .pzh = 2, .xh = 1, .kjdm = "100201", .jfJE = 40},
        {.year = 2024, .month = 3, .pzh = 2, .xh = 2, .kjdm = "6001", .dfJE = 40},
        {.year = 2024, .month = 5, .pzh = 1, .xh = 9, .kjdm = "1001", .jfJE = 7},
        {.year = 2024, .month = 5, .pzh = 1, .xh = 10, .kjdm = "6051", .dfJE = 7},
        // Last year.
        {.year = 2023, .month = 11, .pzh = 2, .xh = 1, .kjdm = "1001", .jfJE = 90},
        {.year = 2023, .month = 11, .pzh = 2, .xh = 2, .kjdm = "6001", .dfJE = 90},
    };
    for (const auto& l : lines) {
        line(l);
        engine_.FoldVoucherLine({.year = l.year,
                                 .month = l.month,
                                 .pzh = l.pzh,
                                 .kjdm = l.kjdm,
                                 .fzdm1 = l.fzdm1,
                                 .kjsx = l.kjsx,
                                 .jfje = l.jfJE,
                                 .dfje = l.dfJE,
                                 .jfsl = l.jfSL,
                                 .dfsl = l.dfSL});
    }

    FormulaEngine fresh;
    ASSERT_TRUE(fresh.Prepare(context_));
    int compared = 0, nonZero = 0;
    for (const std::string& f : Battery()) {
        std::string folded, read, e1, e2;
        engine_.EvalFormula(f, folded, e1);
        fresh.EvalFormula(f, read, e2);
        EXPECT_EQ(folded + e1, read + e2) << f;
        ++compared;
        nonZero += read != "0" && e2.empty();
    }
    EXPECT_GT(nonZero, compared / 4);  // the battery reads figures, not only zeros
    // The lines moved what they should.
    EXPECT_DOUBLE_EQ(number("cw(4103,6)"), 1000);
    EXPECT_DOUBLE_EQ(number("辅助金额(1122,丙公司,6)"), 250.5);
    EXPECT_DOUBLE_EQ(number("辅助数量(1405,商品A,6)"), 127.5);
}
