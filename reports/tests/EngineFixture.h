/*
 * Fills an account set with a chart, opening balances and vouchers small enough to work out by
 * hand, and sets up the context that formulas are evaluated in. A test adds its own accounts and
 * vouchers first, then calls prepare(), then reads figures through eval() or number(). The engine,
 * the context and the message sink are members shared by these helpers, so a context field changed
 * by a test holds for its later prepares. The global SysDataDir is replaced for the length of each
 * test.
 */
#pragma once
// A small account set (cw001.mdb, reachable by its bare name) with banks below 1002,
// customers under 1122, goods with quantities, and the vouchers of the cash-flow and
// account-flow examples, evaluated for May 2024 in a set started in January 2023.
#include <cstdlib>
#include <string>

#include "core/MyPubStatus.h"
#include "reports/FormulaEngine.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class EngineTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        savedSysDataDir_ = SysDataDir;
        SysDataDir = dir_.string() + "/";
        // Codes grow from four digits to six and eight as the level goes from 1 to 3, and the flag
        // after the level is false just for accounts with others below them (1002 and 100202).
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, false, 0);
        account("100201", "工商银行", 2, true, 0);
        account("100202", "建设银行", 2, false, 0);
        account("10020201", "人民币户", 3, true, 0);
        account("1122", "应收账款", 1, true, 0, 1);
        account("1403", "原材料", 1, true, 0);
        account("1405", "库存商品", 1, true, 0, 4);
        account("2202", "应付账款", 1, true, 1);
        account("2211", "应付职工薪酬", 1, true, 1);
        account("2221", "应交税费", 1, true, 1);
        account("2241", "其他应付款", 1, true, 1);
        account("5001", "生产成本", 1, true, 0);
        account("5101", "制造费用", 1, true, 0);
        account("6001", "主营业务收入", 1, true, 1);
        account("6051", "其他业务收入", 1, true, 1);
        // 甲公司 and 甲分公司 both begin with 甲, so a search by prefix finds 500 + 300 = 800 where an
        // exact search for 甲 finds nothing.
        jia_ = subject(1, "甲公司");
        yi_ = subject(1, "乙公司");
        jiaBranch_ = subject(1, "甲分公司");
        goods_ = subject(3, "商品A");

        opening({.kjdm = "1001", .ncJE = 9000, .JE = 9000});
        opening({.kjdm = "100201", .ncJE = 10000, .JE = 10000});
        opening({.kjdm = "1122", .fzdm1 = jia_, .kjsx = 1, .ncJE = 500, .JE = 500});
        // A negative balance, needed by the tests of the sign rule: item 206 gives -200, 306 gives
        // 200 and 106 gives 0.
        opening({.kjdm = "1122", .fzdm1 = yi_, .kjsx = 1, .ncJE = -200, .JE = -200});
        opening({.kjdm = "1122", .fzdm1 = jiaBranch_, .kjsx = 1, .ncJE = 300, .JE = 300});
        // With the May purchase of 40 for 1000 this makes 3000 for 140, a unit price of 21.4286.
        opening({.kjdm = "1405",
                 .fzdm1 = goods_,
                 .kjsx = 4,
                 .ncJE = 2000,
                 .JE = 2000,
                 .ncSL = 100,
                 .SL = 100});
        // Has no subject, so it is the row that an empty name finds under 1405 when matching
        // exactly.
        opening({.kjdm = "1405", .kjsx = 4, .ncJE = 70, .JE = 70});

        // March: cash into the bank.
        voucher(2024, 3, 1, {{"100201", 300, 0}, {"1001", 0, 300}});
        // May: a sale (bank 1130 = sales 1000 + tax 130), wages paid (4500 from the bank,
        // 500 kept back), goods bought on credit, materials used.
        voucher(2024, 5, 1, {{"100201", 1130, 0}, {"6001", 0, 1000}, {"2221", 0, 130}});
        voucher(2024, 5, 2, {{"2211", 5000, 0}, {"100201", 0, 4500}, {"2241", 0, 500}});
        // Written line by line because voucher() takes neither a subject nor quantities; both
        // lines carry voucher number 3 and number themselves with xh.
        line({.year = 2024,
              .month = 5,
              .pzh = 3,
              .xh = 1,
              .zy = "",
              .kjdm = "1405",
              .fzdm1 = goods_,
              .jfJE = 1000,
              .jfSL = 40,
              .kjsx = 4});
        line({.year = 2024, .month = 5, .pzh = 3, .xh = 2, .zy = "", .kjdm = "2202", .dfJE = 1000});
        // One credit against two debits, so a flow must be shared out: 1403 to 5001 is 1000 x 600
        // / 1000 = 600.
        voucher(2024, 5, 4, {{"5001", 600, 0}, {"5101", 400, 0}, {"1403", 0, 1000}});
        // Last year: June, November and December into the banks.
        voucher(2023, 6, 1, {{"100201", 600, 0}, {"1001", 0, 600}});
        voucher(2023, 11, 1, {{"100201", 1100, 0}, {"1001", 0, 1100}});
        // Posted two levels below 1002, so last year's flow of 2900 from 1001 to 1002 (600 + 1100
        // + 1200) is complete only if deeper codes count.
        voucher(2023, 12, 1, {{"10020201", 1200, 0}, {"1001", 0, 1200}});

        context_.DbName = "cw001.mdb";
        context_.UnitName = "红星机械厂";
        context_.ReportYear = 2024;
        context_.ReportMonth = 5;
        context_.RangeFirstMonth = 1;
        context_.RangeLastMonth = 5;
        context_.SetStartYear = 2023;
        context_.SetStartMonth = 1;
        // Lists the accounts that take postings, not their parents 1002 and 100202.
        context_.MonetaryAccounts = {"1001", "100201", "10020201"};
    }
    void TearDown() override {
        engine_.Free();
        SysDataDir = savedSysDataDir_;
        AccountSetTest::TearDown();
    }

    struct Posting {
        const char* kjdm;
        double debit, credit;
    };
    // Numbers the lines from 1 in the order given. Debits and credits are the caller's to balance,
    // and negative amounts are allowed for red entries.
    void voucher(int year, int month, int pzh, std::initializer_list<Posting> postings) {
        int xh = 0;
        for (const Posting& p : postings)
            line({.year = year,
                  .month = month,
                  .pzh = pzh,
                  .xh = ++xh,
                  .zy = "",
                  .kjdm = p.kjdm,
                  .jfJE = p.debit,
                  .dfJE = p.credit});
    }

    // Prepares for a report month (and start period) of 2024.
    void prepare(int month = 5, int startYear = 2023, int startMonth = 1) {
        // The range still begins in month 1 and ends with the report month. These four fields are
        // overwritten at every call, so a test sets them through the arguments.
        context_.ReportMonth = month;
        context_.RangeLastMonth = month;
        context_.SetStartYear = startYear;
        context_.SetStartMonth = startMonth;
        ASSERT_TRUE(engine_.Prepare(context_)) << sink_.lastText();
    }
    // The value of a formula; its error text when it fails.
    std::string eval(const std::string& formula) {
        std::string value, error;
        const bool ok = engine_.EvalFormula(formula, value, error);
        // Success must leave the error text empty and failure must fill it.
        EXPECT_EQ(ok, error.empty());
        return ok ? value : error;
    }
    double number(const std::string& formula) {
        const std::string v = eval(formula);
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        // The whole text has to be a number, so an error message returned by eval() fails here
        // instead of passing as 0.
        EXPECT_TRUE(!v.empty() && *end == '\0') << formula << " gave " << v;
        return d;
    }

    FormulaEngine engine_;
    FormulaContext context_;
    int64_t jia_ = 0, yi_ = 0, jiaBranch_ = 0, goods_ = 0;
    // Declared before scope_, which refers to it: members are destroyed in reverse order, so the
    // sink outlives the scope.
    RecordingSink sink_;
    ScopedMessageSink scope_{sink_};

private:
    std::string savedSysDataDir_;
};
