// The rebuild of an account-set database on the current empty one: a work copy of
// cwWrk.mdb gets the program's stored queries and the set's tables, and takes the old
// file's place only when every table came across whole.
#include <filesystem>

#include "core/MyDBUpgrade.h"
#include "core/MyDBUpgradeInternal.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/schema/MonthSums.h"
#include "platform/base/Log.h"
#include "platform/db/UseLock.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

namespace {

const char* const OldSchema = "korvel_old";

// A run of an older version that stopped between the two renames of its swap left the
// database under its parking name only: it goes back under its own name before anything
// else.
void recoverParkedDatabase(const std::string& path, const std::string& parked) {
    if (!FileExists(path) && FileExists(parked) && !db::Database::renameFile(parked, path))
        LogPassedOver(lcUpgrade(), "'" + parked + "' cannot go back to '" + path + "'");
}

void fillWorkCopy(upgrade::Run& run, const db::Database& work, const std::string& oldPath) {
    work.exec("ATTACH DATABASE ? AS " + std::string(OldSchema), {oldPath});
    try {
        db::BatchScope batch(work);
        schema::InstallStoredQueries(work, schema::DbKind::Wrk);
        for (const std::string& name : UpgradeTableNames()) {
            const std::string stored = upgrade::StoredTableName(work, name);
            if (!stored.empty()) work.exec("DROP TABLE " + db::quoteName(stored));
            run.stepBar(2);
        }
        run.progress().setPosition(2, 1);
        for (const std::string& name : UpgradeTableNames()) {
            // A table the old database never had is left out; the later steps make the
            // rule and check tables and the missing columns.
            const std::string stored = upgrade::StoredTableName(work, name, OldSchema);
            if (!stored.empty()) {
                upgrade::FillTableFrom(work, schema::DbKind::Wrk, name, OldSchema, stored);
                upgrade::CreateSchemaIndexes(work, schema::DbKind::Wrk, name);
            }
            run.stepBar(2);
        }
        // The copied lines came without the triggers that keep their month sums.
        schema::InstallMonthSums(work);
        batch.commit();
    } catch (...) {
        try {
            work.exec("DETACH DATABASE " + std::string(OldSchema));
        } catch (const db::Error& e) {
            LogPassedOver(lcUpgrade(), e.what());  // the failure that matters is rethrown
        }
        throw;
    }
    work.exec("DETACH DATABASE " + std::string(OldSchema));
}

}  // namespace

bool RebuildAccountSetDb(const std::string& DbName) {
    upgrade::Run run;
    return upgrade::RebuildAccountSetDb(run, DbName);
}

bool upgrade::RebuildAccountSetDb(Run& run, const std::string& DbName) {
    run.startBar(2, 22);
    const std::string workPath = WithSlash(SysDataDir) + "cwTmp.mdb";
    const std::string path = ResolveDbPath(DbName, DbPathMode::InDataFolder);
    if (path.empty()) {
        // A name that leads out of the data folder is no set of ours to rebuild.
        LogPassedOver(lcUpgrade(),
                      DbName + " is not rebuilt: the name leads out of the data folder");
        run.finishBar(2);
        return false;
    }
    const std::string parked = path + ".tmp";
    recoverParkedDatabase(path, parked);
    if (!FileExists(path)) return true;

    bool result = false;
    db::ExclusiveUse only(path);
    try {
        // A work copy left by an interrupted run is no one's data.
        if (FileExists(workPath) && !db::Database::removeFile(workPath))
            throw db::Error("the old work copy cannot be removed");
        if (!db::Database::copyFile(ResolveDbPath("cwWrk.mdb", DbPathMode::InDataFolder), workPath,
                                    false))
            throw db::Error("the empty account-set database cannot be copied");
        // Another process using the set now would lose its writes with the old file; none
        // opens it while the rebuild holds it.
        if (!only.held() || db::Database(path).lockedByOtherProcess())
            throw db::Error("the database is in use elsewhere");
        db::Database::close(path);
        fillWorkCopy(run, db::Database(workPath), path);
        db::Database::close(workPath);

        // The rebuilt file takes the old one's place in one step, with its permissions;
        // whatever fails, the set's data stay under the set's own name. A set's file that
        // is a link stays one: the later steps and the next start write where it leads.
        if (!db::Database::replaceFile(workPath, path))
            throw db::Error("the rebuilt database cannot take the old one's place");
        result = true;
    } catch (const std::exception& e) {
        result = false;
        LogPassedOver(lcUpgrade(), DbName + " is not rebuilt: " + e.what());
        if (IsDamagedDatabase(e)) run.markDamaged(DbName);
        // The old database was not touched.
        if (FileExists(workPath) && !db::Database::removeFile(workPath))
            LogPassedOver(lcUpgrade(), "the work copy '" + workPath + "' stays");
    }
    run.finishBar(2);
    return result;
}
