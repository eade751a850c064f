// The run of the upgrade: its state, its progress window, and the frame every
// per-database change of it runs in.
#include "core/MyDBUpgrade.h"
#include "core/MyDBUpgradeInternal.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "platform/base/Log.h"

namespace upgrade {

Run::Run(std::string flag) : flag_(std::move(flag)) {}

Run::~Run() = default;

// The comparison is strict: a set already at DataVersion is taken up only when the flag is "9".
bool Run::isDue(int64_t bbMode) const { return flag_ == "9" || bbMode < DataVersion; }

ProgressWindow& Run::progress() {
    if (!window_) {
        window_ = OpenProgressWindow();
        window_->setTitle("正在完成升级的后续工作，请勿中断！");
        window_->showNow();
    }
    return *window_;
}

// The maximum is kept because finishBar jumps to it later. Bar 2 uses slot 1 of the array, and
// another number falls to slot 0.
void Run::startBar(int bar, int maximum) {
    barMaximum_[bar == 2 ? 1 : 0] = maximum;
    progress().setBar(bar, 1, maximum, 1, 0, true);
}

void Run::stepBar(int bar) { progress().stepIt(bar); }

void Run::finishBar(int bar) { progress().setPosition(bar, barMaximum_[bar == 2 ? 1 : 0]); }

// The pointer form of dynamic_cast gives null for an exception of another type, so such a failure
// counts as undamaged instead of throwing again inside a catch block.
bool IsDamagedDatabase(const std::exception& error) {
    const auto* e = dynamic_cast<const db::Error*>(&error);
    return e && e->isCorrupt();
}

bool WithAccountSetDb(
    Run& run, const std::string& DbName, int steps,
    const std::function<void(const db::Database&, const std::string& path)>& work) {
    run.startBar(2, steps);
    const std::string path = ResolveDbPath(DbName, DbPathMode::InDataFolder);
    if (path.empty()) {
        LogPassedOver(lcUpgrade(), DbName + ": the name leads out of the data folder");
        run.finishBar(2);
        return false;
    }
    if (!FileExists(path)) {
        run.finishBar(2);
        return true;
    }
    bool result = false;
    DbConn conn;
    // OpenDbConnection has already reported its own failure, so result just stays false here.
    if (OpenDbConnection(conn, path)) {
        try {
            work(conn->Db(), path);
            result = true;
        } catch (const std::exception& e) {
            // The work's transaction has put the database back as it was.
            LogPassedOver(lcUpgrade(), DbName + ": " + e.what());
            if (IsDamagedDatabase(e)) run.markDamaged(DbName);
        }
    }
    // This also runs after a failed open, because OpenDbConnection leaves an unopened connection
    // object in conn.
    CloseDbConnection(conn, true);
    run.finishBar(2);
    return result;
}

}  // namespace upgrade
