#pragma once
// An account set (cw001.mdb) reachable by its bare name, as the card grids open it, with a
// message recorder, the card look-ups and a way to make every write of a table fail.

#include <string>

#include "accountsets/CardGrids.h"
#include "core/MyPubStatus.h"
#include "platform/text/StringGrid.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class CardFixture : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        savedSysDataDir_ = SysDataDir;
        SysDataDir = dir_.string() + "/";
    }
    void TearDown() override {
        queries.Close();
        SysDataDir = savedSysDataDir_;
        AccountSetTest::TearDown();
    }
    // An auxiliary subject with its pinyin initials (the card lists are ordered by them).
    int64_t named(int bh, const std::string& mc, const std::string& py) {
        d_.exec("insert into fzkmGL (bh, mc, py) values (?, ?, ?)", {bh, mc, py});
        return d_.lastInsertId();
    }
    std::string value(const std::string& sql, const db::Params& params = {}) {
        return d_.scalar(sql, params).asString();
    }
    // Makes every change of Table fail (a trigger the database layer cannot create).
    void failUpdatesOf(const std::string& table) {
        const std::string sql = "CREATE TRIGGER fail_" + table + " BEFORE UPDATE ON " + table +
                                " BEGIN SELECT RAISE(ABORT, 'injected failure'); END";
        RawExec(d_, sql);
    }

    RecordingSink sink;
    ScopedMessageSink scope{sink};
    CardSetQueries queries;

private:
    std::string savedSysDataDir_;
};
