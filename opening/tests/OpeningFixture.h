#pragma once
// An account-set database (cw001.mdb) in a temporary data folder that the opening
// routines find by its bare name, messages recorded (questions answered from a queue,
// Yes when it is empty); a small chart, a trigger that makes one code fail to store,
// and reading stored rows back as text.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/MyPubStatus.h"
#include "platform/base/MessageSink.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class OpeningTest : public AccountSetTest {
protected:
    RecordingSink rec;
    ScopedMessageSink scope{rec};
    std::string savedDataDir;
    static constexpr const char* kDb = "cw001.mdb";

    void SetUp() override {
        AccountSetTest::SetUp();
        savedDataDir = SysDataDir;
        SysDataDir = dir_.string() + "/";
    }
    void TearDown() override {
        SysDataDir = savedDataDir;
        AccountSetTest::TearDown();
    }

    // 1001 库存现金 (debit), 1002 银行存款 (debit, attribute 2), 1122 应收账款 (debit,
    // non-leaf) with 112201 甲公司, 2001 短期借款 (credit), 3001 实收资本 (credit).
    void smallChart() {
        account("1001", "库存现金", 1, true, 0);
        account("1002", "银行存款", 1, true, 0, 2);
        account("1122", "应收账款", 1, false, 0);
        account("112201", "甲公司", 2, true, 0);
        account("2001", "短期借款", 1, true, 1);
        account("3001", "实收资本", 1, true, 1);
    }

    // Every store of Code into yeGL fails from now on (a database refusal midway).
    void failStoresOf(const std::string& code) {
        db::Database::close(d_.path());
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(d_.path().c_str(), &raw), SQLITE_OK);
        const std::string sql = "create trigger fail_ins before insert on yeGL when new.kjdm = '" +
                                code + "' begin select raise(abort, '磁盘已满'); end; " +
                                "create trigger fail_upd before update on yeGL when new.kjdm = '" +
                                code + "' begin select raise(abort, '磁盘已满'); end;";
        char* err = nullptr;
        const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err);
        sqlite3_free(err);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK);
    }

    // The stored rows of the period:
    // kjdm|fzdm1|kjsx|fzsx|ncJE|jfjeLJ|dfjeLJ|JE|ncSL|jfslLJ|dfslLJ|SL in ID order.
    Rows stored(int year, int month) {
        return rows("select * from yeGL where year = ? and month = ? order by ID", {year, month},
                    {"kjdm", "fzdm1", "kjsx", "fzsx", "ncJE", "jfjeLJ", "dfjeLJ", "JE", "ncSL",
                     "jfslLJ", "dfslLJ", "SL"});
    }

    bool saw(const std::string& text) const {
        for (const auto& s : rec.shown)
            if (s.text == text) return true;
        return false;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : rec.shown) out.push_back(s.text);
        return out;
    }
};
