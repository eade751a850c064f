#include <gtest/gtest.h>

#include "accountsets/ChartImports.h"
#include "app/CallPoints.h"
#include "core/MyPubStatus.h"
#include "monthend/periodend/PeriodEndState.h"
#include "platform/workbook/Workbook.h"
#include "shell/AuxSubjectUse.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

// The shell's subject upkeep must reach the account sets' use test once the program has
// installed its call points; without it the upkeep refuses every deletion.
class CallPointsTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        saved_ = SysDataDir;
        SysDataDir = temp_.dir();
    }
    void TearDown() override {
        SysDataDir = saved_;
        RegisterAuxSubjectUseTest({});
        AccountSetTest::TearDown();
    }
    std::string saved_;
};

TEST_F(CallPointsTest, TheUpkeepAsksTheAccountSetsWhetherASubjectIsUsed) {
    account("1122", "应收账款", 1, true, 0, 1);
    const int64_t counterparty = subject(1, "某公司");
    const int64_t unused = subject(1, "另一家公司");
    Line booked;
    booked.year = 2024;
    booked.month = 3;
    booked.pzh = 5;
    booked.kjdm = "1122";
    booked.jfJE = 10;
    booked.fzdm2 = counterparty;
    line(booked);

    RegisterAuxSubjectUseTest({});
    InstallCallPoints();
    const AuxSubjectUseTest& test = RegisteredAuxSubjectUseTest();
    ASSERT_TRUE(test);
    std::string use;
    EXPECT_TRUE(test("cw001.mdb", counterparty, use));
    EXPECT_NE(use.find("2024年3月5号凭证"), std::string::npos) << use;
    EXPECT_FALSE(test("cw001.mdb", unused, use));
}

// Period end numbers the budget vouchers of a government-accounting month through the
// voucher entry's numbering once the program has installed it.
TEST_F(CallPointsTest, PeriodEndNumbersTheBudgetVouchersOfAMonth) {
    account("5001", "业务活动费用", 1, true, 0);
    account("1001", "库存现金", 1, true, 0);
    d_.exec("insert into kjkmGL (dm, mc, jc, mj, lb, fx) values ('7201', '事业支出', 1, 1, 15, 0)");
    for (int pzh : {1, 3}) {
        Line l;
        l.year = 2024;
        l.month = 12;
        l.pzh = pzh;
        l.kjdm = "5001";
        l.jfJE = 10;
        line(l);
        l.kjdm = "1001";
        l.jfJE = 0;
        l.dfJE = 10;
        line(l);
    }
    Line budget;
    budget.year = 2024;
    budget.month = 12;
    budget.pzh = 3;
    budget.kjdm = "7201";
    budget.jfJE = 10;
    line(budget);
    d_.exec("update pzGL set pzh2 = 7 where pzh = 1");

    BudgetNumberingOfMonth = nullptr;
    InstallCallPoints();
    ASSERT_TRUE(BudgetNumberingOfMonth);
    EXPECT_TRUE(BudgetNumberingOfMonth(d_, 2024, 12));
    EXPECT_EQ(rows("select pzh, pzh2 from pzGL order by pzh, id", {}, {"pzh", "pzh2"}),
              (Rows{"1|0", "1|0", "3|1", "3|1", "3|1"}));
    BudgetNumberingOfMonth = nullptr;
}

// The chart window's shortcut menu reaches the workbook imports once the program has
// installed them: a workbook of auxiliary subjects goes into the set.
TEST_F(CallPointsTest, TheChartWindowsImportsReachTheWorkbookImports) {
    RecordingSink rec;
    ScopedMessageSink scope(rec);
    const std::string path = (dir_ / "辅助科目.xlsx").string();
    {
        auto book = wb::Workbook::create();
        wb::Worksheet& ws = book->sheet(1);
        ws.setValue(1, 1, "类别");
        ws.setValue(1, 2, "名称");
        ws.setValue(2, 1, "单位");
        ws.setValue(2, 2, "甲公司");
        book->saveAs(path);
    }
    RegisterChartImportCalls({});
    InstallCallPoints();
    const ChartImportCalls& calls = RegisteredChartImportCalls();
    ASSERT_TRUE(calls.ImportAuxSubjectsFromXls && calls.ImportAssetCardsFromXls &&
                calls.WriteImportTemplates);
    EXPECT_TRUE(calls.ImportAuxSubjectsFromXls(path, "cw001.mdb"));
    EXPECT_EQ(rows("select bh, mc from fzkmGL", {}, {"bh", "mc"}), (Rows{"7|甲公司"}));
    RegisterChartImportCalls({});
}
