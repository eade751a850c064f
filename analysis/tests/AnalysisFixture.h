#pragma once
// An account-set database (cw001.mdb) in a temporary data folder that the analysis routines
// find by its bare name, messages recorded.
#include <string>

#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class AnalysisTest : public AccountSetTest {
protected:
    RecordingSink rec;
    ScopedMessageSink scope{rec};
    std::string savedDataDir;

    void SetUp() override {
        AccountSetTest::SetUp();
        savedDataDir = SysDataDir;
        SysDataDir = dir_.string() + "/";
    }
    void TearDown() override {
        SysDataDir = savedDataDir;
        AccountSetTest::TearDown();
    }
    static constexpr const char* kDb = "cw001.mdb";
};
