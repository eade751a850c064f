#pragma once
// The cleanup of account-set databases: each ticked set's database compacted in place.
// A set another process has open, or is writing, is left as it is and named.
#include <functional>
#include <string>
#include <vector>

struct CleanupSet {
    std::string name;    // ztGL.mc
    std::string dbName;  // ztGL.dbname
};

// Compacts the databases of Sets in order; Step is called after each set that was
// compacted. Returns the lines that follow "清理完毕！": one per set not compacted,
// "<名称>：正在被使用，没有清理" or "<名称>：清理失败，<message>". A set without a
// database name is passed over.
std::vector<std::string> RunDataCleanup(const std::vector<CleanupSet>& sets,
                                        const std::function<void()>& step = {});

// "清理完毕！" and the lines, each on a line of its own after an empty line.
std::string CleanupDoneMessage(const std::vector<std::string>& notCleaned);
