#pragma once
// The launcher's data folder plus an account set cw001.mdb, for the shell's shared
// windows: the pickers, the upkeep, the balance pop-up. The chart of accounts is the
// shipped 小企业会计准则 chart when a test asks for it.
#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "testsupport/TemplateChart.h"

class ShellWindows : public LauncherFolder {
protected:
    db::Database set;

    void SetUp() override {
        LauncherFolder::SetUp();
        schema::CreateDatabase(schema::DbKind::Wrk, SysDataDir + "cw001.mdb");
        set = db::Database(SysDataDir + "cw001.mdb");
    }
    void TearDown() override {
        db::Database::closeAll();
        LauncherFolder::TearDown();
    }
    void bookChart() {
        std::string error;
        ASSERT_GT(BookTemplateChart(set, 51, error), 200) << error;
    }
    int64_t subject(int bh, const std::string& mc, const std::string& py, int sx = 0) {
        set.exec("insert into fzkmGL (bh, mc, py, wb, sx) values (?, ?, ?, ?, ?)",
                 {bh, mc, py, py, sx});
        return set.lastInsertId();
    }
};
