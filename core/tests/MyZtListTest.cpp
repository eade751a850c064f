// The count of account sets the registry holds, which the start's hint and its log line use.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "testsupport/TempDir.h"

namespace {

// The registry's rows are the sets: hidden and paused ones count, a database file named like a
// set's that no row names does not, and a registry that cannot be read gives no count.
TEST(RegisteredAccountSets, AreTheRowsOfTheRegistryNotTheFilesNamedLikeSets) {
    TempDir dir;
    const std::string saved = SysDataDir;
    SysDataDir = dir.dir();
    schema::CreateDatabase(schema::DbKind::Sys, SysDataDir + "cwSys.mdb");
    for (const char* file : {"cwTmp.mdb", "cw7.mdb", "cw1.mdb"})
        schema::CreateDatabase(schema::DbKind::Wrk, SysDataDir + file);
    const db::Database sys(SysDataDir + "cwSys.mdb");
    const auto add = [&](const char* mc, bool hidden, bool paused) {
        sys.exec(
            "insert into ztGL (mc, dbname, kjgs, dwmc, IsSelect, pause) "
            "values (?, 'cw1.mdb', '4222', ?, ?, ?)",
            {std::string(mc), std::string(mc), hidden ? 1 : 0, paused ? 1 : 0});
    };
    EXPECT_EQ(RegisteredAccountSetCount(), std::optional<int>(0));
    add("甲账套", false, false);
    EXPECT_EQ(RegisteredAccountSetCount(), std::optional<int>(1));
    add("乙账套", true, false);
    add("丙账套", false, true);
    EXPECT_EQ(RegisteredAccountSetCount(), std::optional<int>(3));
    sys.exec("drop table ztGL");
    EXPECT_EQ(RegisteredAccountSetCount(), std::nullopt);
    db::Database::closeAll();
    SysDataDir = saved;
}

}  // namespace
