// Custom rule vouchers: plain numbers, formulas of the month and the balancing line; a
// formula of a later line counts the lines written before it; a voucher that fails goes
// away whole.
#include "GeneratorFixture.h"
#include "monthend/autovouchers/CustomRuleVouchers.h"

namespace {

// Builds one line of a custom rule. The amounts are text, as a rule holds them: a plain number, a
// formula after a question mark, the balancing word 平衡数, or empty for nothing on that side.
RuleLine cell(int xh, const char* code, const char* debit, const char* credit,
              const char* summary = "") {
    return {.bh = 1,
            .zdy_XhInBH = xh,
            .zdy_zy1 = summary,
            .zdy_Kjdm = code,
            .zdy_jfje = debit,
            .zdy_dfje = credit};
}

}  // namespace

TEST_F(GeneratorTest, AFormulaOfTheMonthAndTheBalancingLine) {
    // Posted before run() prepares the engine. It gives 5001 a credit of 100000, from which the
    // formula takes 3 percent, 3000.
    voucher(3, 3, {{"1002", 100000, 0}, {"5001", 0, 100000}});
    AutoVoucherRun& r = run();
    // The formula here opens with the full-width question mark; the other tests use the plain one,
    // and both are accepted.
    EXPECT_EQ(
        GenerateCustomVoucher(
            r, {cell(1, "6602", "？cw(5001,3)*0.03", "", "计提"), cell(2, "222102", "", "平衡数")},
            2024, 3, 31, 7, 1, "计提费用"),
        8);
    EXPECT_EQ(voucherLines(8), (Rows{"6602|3000|0", "222102|0|3000"}));
    // A line without a summary of its own takes the rule's name, as the second one does.
    EXPECT_EQ(
        rows("select zy, XhinPzh from pzGL where pzh = 8 order by XhinPzh", {}, {"zy", "XhinPzh"}),
        (Rows{"计提|1", "计提费用|2"}));
    EXPECT_TRUE(log_.lines.empty());

    // A debit balancing line takes a negative amount when the debits are larger; one that
    // would take 0 is not written.
    EXPECT_EQ(GenerateCustomVoucher(r,
                                    {cell(1, "6602", "500", "", ""), cell(2, "1001", "", "200"),
                                     cell(3, "1002", "平衡数", "")},
                                    2024, 3, 31, 8, 0, "调整"),
              9);
    // Debits of 500 against credits of 200 leave 300 too much, so the debit balancing line is -300
    // and both sides come to 200.
    EXPECT_EQ(voucherLines(9), (Rows{"6602|500|0", "1001|0|200", "1002|-300|0"}));
    EXPECT_EQ(GenerateCustomVoucher(r,
                                    {cell(1, "6602", "70", ""), cell(2, "1001", "", "70"),
                                     cell(3, "1002", "平衡数", "平衡数")},
                                    2024, 3, 31, 9, 0, "已平"),
              10);
    EXPECT_EQ(voucherLines(10), (Rows{"6602|70|0", "1001|0|70"}));
    EXPECT_EQ(r.FailedRules, 0);
}

// 1122 has no postings in the fixture, so the 10000 on the second line can come only from the line
// written just before it in the same voucher.
TEST_F(GeneratorTest, ALaterFormulaCountsTheLinesWrittenBeforeIt) {
    AutoVoucherRun& r = run();
    EXPECT_EQ(GenerateCustomVoucher(
                  r, {cell(1, "1122", "?cw(6001,3)", ""), cell(2, "6001", "", "?cw(1122,2)")}, 2024,
                  3, 31, 7, 0, "转应收"),
              8);
    EXPECT_EQ(voucherLines(8), (Rows{"1122|10000|0", "6001|0|10000"}));
}

// The first line has 100 from the formula (1 percent of 10000) and a plain 50 on the other side.
// The balancing line must be 50; if the plain number were counted twice it would be 0 and would
// not be written.
TEST_F(GeneratorTest, APlainNumberBesideAFormulaCountsOnce) {
    AutoVoucherRun& r = run();
    EXPECT_EQ(GenerateCustomVoucher(
                  r, {cell(1, "6602", "?cw(6001,3)*0.01", "50"), cell(2, "222102", "", "平衡数")},
                  2024, 3, 31, 7, 0, "混合"),
              8);
    EXPECT_EQ(voucherLines(8), (Rows{"6602|100|50", "222102|0|50"}));
}

TEST_F(GeneratorTest, AVoucherWithNothingOrAFailingCellIsNotWritten) {
    struct Case {
        const char* what;
        std::vector<RuleLine> lines;
        const char* logged;
        bool failed;  // counted for the month, beside its error block
    };
    // An account missing from the chart yields 0 and is no failure, so the first case merely has
    // nothing to write. The others each fail on a cell: a sequence where an amount is needed, an
    // unclosed bracket, a result that is no number. In the second and third, the good first line
    // must not remain either.
    const Case cases[] = {
        {"zero cells",
         {cell(1, "6602", "0", ""), cell(2, "1001", "", "?cw(9999,2)")},
         "　　[规则] 生成后没有数据，故没有生成凭证。",
         false},
        {"a sequence",
         {cell(1, "6602", "100", ""), cell(2, "1001", "", "?会计科目名称序列(1)")},
         "　　[规则] 错误，没有自动生成，",
         true},
        {"a syntax error",
         {cell(1, "6602", "?cw(6001,3)", ""), cell(2, "1001", "", "?cw(6001,3")},
         "　　[规则] 错误，没有自动生成，",
         true},
        {"no number",
         {cell(1, "6602", "?年月()", ""), cell(2, "1001", "", "平衡数")},
         "　　[规则] 错误，没有自动生成，",
         true},
    };
    AutoVoucherRun& r = run();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.lines.clear();
        // One run serves all the cases and its failure count keeps growing, so each case compares
        // against the count before it.
        const int failedBefore = r.FailedRules;
        // Getting 7 back means number 8 was not used up, so every case can start from the same
        // last number.
        EXPECT_EQ(GenerateCustomVoucher(r, c.lines, 2024, 3, 31, 7, 0, "规则"), 7);
        EXPECT_EQ(autoLines(), 0);
        EXPECT_TRUE(log_.has(c.logged));
        EXPECT_EQ(r.FailedRules - failedBefore, c.failed ? 1 : 0);
        // The engine reads the month as the database holds it.
        EXPECT_DOUBLE_EQ(engine_.CalcCw("6602", "2", "0", "1.11", "1.11"), 0);
    }
}
