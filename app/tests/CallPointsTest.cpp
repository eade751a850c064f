#include <gtest/gtest.h>

#include "app/CallPoints.h"
#include "core/MyPubStatus.h"
#include "shell/AuxSubjectUse.h"
#include "testsupport/AccountSetFixture.h"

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
