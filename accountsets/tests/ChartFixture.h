#pragma once
// An account set (cw001.mdb) reachable by its bare name, handed to the chart routines
// under the rule 4333, with a message recorder, the chart query and a way to make a
// statement fail on purpose.

#include <memory>
#include <string>

#include "accountsets/MyJcKm2S.h"
#include "core/MyPubStatus.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingSink.h"

class ChartTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        savedSysDataDir_ = SysDataDir;
        SysDataDir = dir_.string() + "/";
        useSet("4333");
    }
    void TearDown() override {
        SysDataDir = savedSysDataDir_;
        JcKm2SOld = JcKm2SNew = AccountFields{};
        JcKm2SMode = 0;
        AccountSetTest::TearDown();
    }

    void useSet(const std::string& rule) {
        JcKm2SDbName = "cw001.mdb";
        JcKm2SRule = rule;
        LoadCodingRule();
    }
    // The chart window's query.
    std::shared_ptr<db::RecordSet> openChart() {
        return d_.query("select * from kjkmGL order by dm ");
    }
    // An account with its category, direction, monetary flag and attribute.
    void account2(const std::string& dm, const std::string& mc, bool mj, int sx, int lb = 0,
                  int fx = 0, bool hb = false) {
        d_.exec(
            "insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values (?, ?, ?, ?, ?, ?, ?, ?)",
            {dm, mc, AccountCodeLevel(dm), mj ? 1 : 0, lb, fx, sx, hb ? 1 : 0});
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
    // The whole content of the data tables, to show that a refused change wrote nothing.
    std::string snapshot() {
        std::string out;
        for (const char* t : {"kjkmGL", "fzkmGL", "yeGL", "pzGL"}) {
            auto rs = d_.query(std::string("select * from ") + t + " order by ID");
            for (rs->First(); !rs->Eof(); rs->Next()) {
                for (int i = 0; i < rs->FieldCount(); ++i) out += rs->Fields(i).AsString() + "|";
                out += "\n";
            }
        }
        return out;
    }

    RecordingSink sink_;
    ScopedMessageSink scope_{sink_};

private:
    std::string savedSysDataDir_;
};
