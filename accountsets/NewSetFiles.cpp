/*
 * Lets the files of a new set be built under temporary names and then renamed to their targets.
 * Each file is first announced through stage, which returns the name to write to; publish does the
 * renaming once all are complete. If publish is never called, the destructor removes whatever was
 * staged, newest first.
 */
#include "accountsets/NewSetFiles.h"

#include <filesystem>

#include "core/LeftoverFiles.h"
#include "platform/base/Log.h"
#include "platform/db/Database.h"

namespace fs = std::filesystem;

NewSetFiles::~NewSetFiles() {
    if (published_) return;
    for (auto it = staged_.rbegin(); it != staged_.rend(); ++it) {
        std::error_code ec;
        if (fs::exists(it->first, ec) && !db::Database::removeFile(it->first))
            LogPassedOver(lcFiles(), "'" + it->first + "' stays after a failed making of a set");
        fs::remove(it->first + "-journal", ec);
    }
}

std::string NewSetFiles::stage(const std::string& target) {
    const std::string name = target + NewSetFileSuffix;
    for (const std::string& path : {name, name + "-journal"}) {
        std::error_code ec;
        if (fs::exists(path, ec) && !db::Database::removeFile(path))
            throw db::Error("the leftover " + path + " is in the way and cannot be removed");
    }
    // Recorded only after the name is free, so a throw above leaves nothing for the destructor to
    // handle.
    staged_.emplace_back(name, target);
    return name;
}

bool NewSetFiles::publish() {
    // Set before the first rename: from here on the destructor must not delete files still waiting
    // under their staged names.
    published_ = true;
    bool all = true;
    for (const auto& [name, target] : staged_) {
        std::error_code ec;
        if (!fs::exists(name, ec)) continue;  // not made after all (a workbook with no source)
        if (db::Database::renameNew(name, target)) continue;
        // The next start of another copy of the program may have put it in place already.
        if (!fs::exists(name, ec) && fs::exists(target, ec)) continue;
        LogPassedOver(lcFiles(), "'" + name + "' keeps its name; the next start puts it in place");
        all = false;
    }
    return all;
}
