/*
 * Loads the template folder into a fresh database and compares the tables with the same folder
 * parsed into memory by LoadTemplateData. Both sides come from the same files, so these
 * comparisons check the load and not the content of the templates. The second test pins some
 * content of system 51, and the last one covers a load that fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/TemplateData.h"
#include "core/TemplateLoad.h"
#include "testsupport/DbFixtures.h"

namespace {

std::string templatesFolder() {
    // An unset or empty variable falls back to the current directory, so the test must then be run
    // from the folder that holds data/templates.
    const char* root = std::getenv("KORVEL_SOURCE_DIR");
    return std::string(root && *root ? root : ".") + "/data/templates";
}

class TemplateLoadTest : public FreshDbTest {};

}  // namespace

TEST_F(TemplateLoadTest, EverySystemsChartAndDescriptionLands) {
    db::Database frm = make(schema::DbKind::Frm);
    std::string error;
    ASSERT_TRUE(LoadTemplatesIntoFrm(frm.path(), templatesFolder(), error)) << error;

    tpl::TemplateData data;
    ASSERT_TRUE(tpl::LoadTemplateData(templatesFolder(), data, error)) << error;
    // Without a fixed count, an empty list would skip the loop below and the test would pass
    // having compared nothing.
    ASSERT_EQ(data.systems.size(), 20u);
    for (const auto& s : data.systems) {
        const auto& chart = data.accounts.at(s.zdbh);
        int leaves = 0, level1 = 0, monetary = 0;
        for (const auto& a : chart) {
            // mj and hb are summed as 0 or 1 flags, to match the SQL counts of rows where the
            // column is true.
            leaves += a.mj;
            level1 += a.jc == 1;
            monetary += a.hb;
        }
        SCOPED_TRACE("system " + std::to_string(s.zdbh));
        EXPECT_EQ(frm.scalar("SELECT count(*) FROM kjkmGL0 WHERE zdbh = ?", {s.zdbh}).asInteger(),
                  static_cast<int64_t>(chart.size()));
        EXPECT_EQ(
            frm.scalar("SELECT count(*) FROM kjkmGL0 WHERE zdbh = ? AND mj", {s.zdbh}).asInteger(),
            leaves);
        EXPECT_EQ(frm.scalar("SELECT count(*) FROM kjkmGL0 WHERE zdbh = ? AND jc = 1", {s.zdbh})
                      .asInteger(),
                  level1);
        EXPECT_EQ(
            frm.scalar("SELECT count(*) FROM kjkmGL0 WHERE zdbh = ? AND hb", {s.zdbh}).asInteger(),
            monetary);
        // An empty memo must be stored as NULL, not as an empty string.
        EXPECT_EQ(frm.scalar("SELECT memo FROM zdGL0 WHERE zdbh = ?", {s.zdbh}).isNull(),
                  s.memo.empty());
    }
    EXPECT_EQ(frm.scalar("SELECT count(*) FROM kjkmGL0 WHERE py IS NULL OR wb IS NULL").asInteger(),
              0);
    EXPECT_EQ(frm.scalar("SELECT count(*) FROM fzkmGL0").asInteger(),
              static_cast<int64_t>(data.auxSubjects.size()));
}

TEST_F(TemplateLoadTest, DemonstrationSearchKeys) {
    db::Database frm = make(schema::DbKind::Frm);
    std::string error;
    ASSERT_TRUE(LoadTemplatesIntoFrm(frm.path(), templatesFolder(), error)) << error;
    struct Case {
        const char* dm;
        const char* py;
    } cases[] = {
        {"1001", "kcxj"}, {"1122", "yszk"}, {"1405", "kcsp"}, {"2202", "yfzk"}, {"5001", "zyywsr"}};
    for (const auto& c : cases) {
        std::string py =
            frm.scalar("SELECT py FROM kjkmGL0 WHERE zdbh = 51 AND dm = ?", {c.dm}).asString();
        // rfind from position 0 is a prefix test, so a stored key may be longer than the one
        // listed.
        EXPECT_EQ(py.rfind(c.py, 0), 0u) << c.dm << " " << py;
    }
    EXPECT_EQ(frm.scalar("SELECT count(*) FROM kjkmGL0 WHERE zdbh = 51 AND dm IN ('1002', '3001', "
                         "'2221001001', '5602006')")
                  .asInteger(),
              4);
}

TEST_F(TemplateLoadTest, AFaultyFolderLeavesTheDatabaseAsItWas) {
    db::Database frm = make(schema::DbKind::Frm);
    std::string error;
    EXPECT_FALSE(LoadTemplatesIntoFrm(frm.path(), templatesFolder() + "/missing", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(frm.scalar("SELECT count(*) FROM kjkmGL0").asInteger(), 0);
    // These 20 rows are there before any load, so the failed load must neither remove nor add to
    // them.
    EXPECT_EQ(frm.scalar("SELECT count(*) FROM zdGL0").asInteger(), 20);
}
