#pragma once
// An account set (cw001.mdb, reachable by its bare name) started in January 2024 with a
// small chart, seven manual vouchers in March, and a run of the generators for March with
// the formula engine prepared for it; the log lines are kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MyPubStatus.h"
#include "monthend/autovouchers/AutoVoucherRun.h"
#include "reports/FormulaEngine.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class LogLines : public PeriodEndOutput {
public:
    std::vector<std::string> lines;
    void LogLine(const std::string& line) override { lines.push_back(line); }
    bool has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

class GeneratorTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        savedSysDataDir_ = SysDataDir;
        SysDataDir = dir_.string() + "/";
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, true, 0);
        account("1122", "应收账款", 1, true, 0, 7);
        account("1405", "库存商品", 1, true, 0, 4);
        account("1602", "累计折旧", 1, true, 1);
        account("2203", "预收账款", 1, true, 1, 7);
        account("2221", "应交税费", 1, false, 1);
        account("222101", "应交增值税", 2, true, 1);
        account("222102", "应交城建税", 2, true, 1);
        account("4103", "本年利润", 1, true, 1);
        account("5001", "生产成本", 1, true, 0);
        account("6001", "主营业务收入", 1, true, 1);
        account("6051", "其他业务收入", 1, true, 1, 4);
        account("6401", "主营业务成本", 1, true, 0);
        account("6602", "管理费用", 1, true, 0);
        account("6801", "所得税费用", 1, true, 0);
        // Seven manual vouchers in March; the first is a sale, the rest fill the numbers.
        voucher(3, 1, {{"1002", 10000, 0}, {"6001", 0, 10000}});
        voucher(3, 2, {{"6401", 6000, 0}, {"1405", 0, 6000}});
        for (int pzh = 3; pzh <= 7; ++pzh) voucher(3, pzh, {{"1001", 1, 0}, {"1002", 0, 1}});
        opening({.kjdm = "1002", .ncJE = 50000, .JE = 50000});
    }
    void TearDown() override {
        engine_.Free();
        SysDataDir = savedSysDataDir_;
        AccountSetTest::TearDown();
    }

    struct Posting {
        std::string kjdm;
        double debit, credit;
        int64_t fzdm1 = 0;
        int kjsx = 0;
        double debitQty = 0, creditQty = 0;
    };
    void voucher(int month, int pzh, const std::vector<Posting>& postings, int year = 2024) {
        int xh = 0;
        for (const Posting& p : postings)
            line({.year = year,
                  .month = month,
                  .pzh = pzh,
                  .xh = ++xh,
                  .zy = "手工",
                  .kjdm = p.kjdm,
                  .fzdm1 = p.fzdm1,
                  .jfJE = p.debit,
                  .dfJE = p.credit,
                  .jfSL = p.debitQty,
                  .dfSL = p.creditQty,
                  .kjsx = p.kjsx});
    }

    // The run of the generators for a month of 2024, the engine prepared for it.
    AutoVoucherRun& run(int month = 3) {
        FormulaContext c;
        c.DbName = "cw001.mdb";
        c.ReportYear = 2024;
        c.ReportMonth = month;
        c.RangeFirstMonth = 1;
        c.RangeLastMonth = month;
        c.SetStartYear = 2024;
        c.SetStartMonth = 1;
        c.MonetaryAccounts = {"1001", "1002"};
        EXPECT_TRUE(engine_.Prepare(c)) << sink_.lastText();
        run_ = AutoVoucherRun();
        run_.Set = d_;
        run_.Year = 2024;
        run_.Month = month;
        run_.Day = 31;
        run_.YearText = "2024";
        run_.MonthText = std::to_string(month);
        run_.BeginYear = 2024;
        run_.BeginMonth = 1;
        run_.Maker = "管理员";
        run_.Auditor = "审核";
        run_.Bookkeeper = "记账";
        run_.Supervisor = "主管";
        run_.Engine = &engine_;
        run_.Out = &log_;
        return run_;
    }

    // The lines of an automatic voucher: code, debit, credit (and quantities when asked),
    // in line order.
    Rows voucherLines(int pzh, bool quantities = false, int month = 3) {
        std::vector<std::string> columns = {"kjdm", "jfJE", "dfJE"};
        if (quantities) columns.insert(columns.end(), {"jfSL", "jfDJ", "dfSL", "dfDJ"});
        return rows(
            "select * from pzGL where IsAuto <> 0 and year = 2024 and month = ? and pzh = ? "
            "order by XhinPzh, id",
            {month, pzh}, columns);
    }
    int64_t autoLines() {
        return d_.scalar("select count(*) from pzGL where IsAuto <> 0").asInteger();
    }
    // The balance of an account (and subject) at the end of a month, on its own side.
    double balance(const std::string& code, int month = 3, int64_t fzdm1 = -1) {
        auto rs =
            d_.query("select * from JDY_YM_Kmfz5", {code, code, "2024", std::to_string(month)});
        double total = 0;
        for (rs->First(); !rs->Eof(); rs->Next())
            if (fzdm1 < 0 || rs->FieldByName("fzdm1").AsInteger() == fzdm1)
                total += rs->FieldByName("jeYE").AsFloat();
        return total;
    }

    FormulaEngine engine_;
    AutoVoucherRun run_;
    LogLines log_;
    RecordingSink sink_;
    ScopedMessageSink scope_{sink_};

private:
    std::string savedSysDataDir_;
};
