#pragma once
// A data folder as an installation has it: sysdata/ with the shipped cwSys.mdb, cwWrk.mdb
// and cwFrm.mdb (the template charts of data/templates loaded), and 报表/; SysDataDir and
// ReportDir point there and messages go to a recorder. Sets are added as the creation
// leaves them, or straight into ztGL for the lifecycle cases.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/MyPubStatus.h"
#include "core/TemplateLoad.h"
#include "testsupport/DbFixtures.h"
#include "testsupport/RecordingSink.h"

class RegistryTest : public TempFolderTest {
protected:
    void SetUp() override {
        root_ = temp_.dir();
        std::filesystem::create_directories(root_ + "sysdata");
        std::filesystem::create_directories(root_ + "报表");
        saved_[0] = SysDataDir;
        saved_[1] = ReportDir;
        SysDataDir = root_ + "sysdata/";
        ReportDir = root_ + "报表/";
        schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
        schema::CreateDatabase(schema::DbKind::Wrk, SysDataDir + "cwWrk.mdb");
        schema::CreateDatabase(schema::DbKind::Frm, SysDataDir + "cwFrm.mdb");
        const char* source = std::getenv("KORVEL_SOURCE_DIR");
        std::string error;
        ASSERT_TRUE(LoadTemplatesIntoFrm(
            SysDataDir + "cwFrm.mdb",
            std::string(source && *source ? source : ".") + "/data/templates", error))
            << error;
    }
    void TearDown() override {
        SysDataDir = saved_[0];
        ReportDir = saved_[1];
        TempFolderTest::TearDown();
    }

    db::Database sys() const { return db::Database(SysDataDir + "cwSys.mdb"); }
    db::Database frm() const { return db::Database(SysDataDir + "cwFrm.mdb"); }
    db::Database setDb(int64_t id) const {
        return db::Database(SysDataDir + "cw" + std::to_string(id) + ".mdb");
    }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }
    void touch(const std::string& path, const std::string& content = "x") const {
        std::ofstream(path, std::ios::binary) << content;
    }

    // A registry row with its database copied from cwWrk.mdb; returns the id.
    struct Row {
        std::string mc;
        int beginYear = 2012, beginMonth = 3;
        std::string xh{};  // empty: Null
        bool pause = false, hidden = false;
        std::string fax{};  // empty: Null
        bool withDb = true;
    };
    int64_t addSet(const Row& r) {
        sys().exec(
            "insert into ztGL (mc, dbname, kjgs, beginYear, beginMonth, jzYear, jzMonth, dwmc, xh, "
            "pause, IsSelect, fax, eMail, bbMode) values (?, 'tmp.mdb', '433333', ?, ?, ?, ?, "
            "'某某科技有限公司', ?, ?, ?, ?, 'ZD=51    小企业会计准则(小规模、一般)', 94)",
            {r.mc, r.beginYear, r.beginMonth, r.beginYear, r.beginMonth,
             r.xh.empty() ? db::Value() : db::Value(r.xh), r.pause, r.hidden,
             r.fax.empty() ? db::Value() : db::Value(r.fax)});
        const int64_t id = sys().lastInsertId();
        const std::string name = "cw" + std::to_string(id) + ".mdb";
        sys().exec("update ztGL set dbname = ? where id = ?", {name, id});
        if (r.withDb) std::filesystem::copy_file(SysDataDir + "cwWrk.mdb", SysDataDir + name);
        return id;
    }
    db::Value column(int64_t id, const std::string& col) const {
        return sys().scalar("select " + col + " from ztGL where id = ?", {id});
    }
    int64_t count(const db::Database& d, const std::string& sql, const db::Params& p = {}) const {
        return d.scalar(sql, p).asInteger();
    }
    // Makes every insert into or update of Table in the database at Path fail.
    static void failWritesOf(const std::string& path, const std::string& table) {
        const std::string sql =
            "CREATE TRIGGER fail_ins_" + table + " BEFORE INSERT ON " + table +
            " BEGIN SELECT RAISE(ABORT, 'injected failure'); END; CREATE TRIGGER fail_upd_" +
            table + " BEFORE UPDATE ON " + table +
            " BEGIN SELECT RAISE(ABORT, 'injected failure'); END;";
        RawExec(db::Database(path), sql);
    }

    std::string root_;
    RecordingSink rec_;
    ScopedMessageSink scope_{rec_};

private:
    std::string saved_[2];
};
