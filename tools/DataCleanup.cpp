/*
 * Compacts each account-set database in turn and gathers a line for every set that could not be
 * done, from which the closing message is built. A failure does not stop the run.
 */
#include "tools/DataCleanup.h"

#include "core/DbCompact.h"
#include "platform/text/Gbk.h"

std::vector<std::string> RunDataCleanup(const std::vector<CleanupSet>& sets,
                                        const std::function<void()>& step) {
    std::vector<std::string> notCleaned;
    for (const CleanupSet& set : sets) {
        const std::string dbName = gbk::trim(set.dbName);
        // A name of blanks counts as empty too: such a set gets neither a line nor a step.
        if (dbName.empty()) continue;
        const CompactResult r = CompactDbInPlace(dbName);
        switch (r.outcome) {
            case CompactOutcome::Compacted:
                if (step) step();
                break;
            case CompactOutcome::InUse:
                notCleaned.push_back(set.name + "：正在被使用，没有清理");
                break;
            case CompactOutcome::Missing:
                notCleaned.push_back(set.name + "：清理失败，数据库文件不存在");
                break;
            case CompactOutcome::Refused:
                notCleaned.push_back(set.name + "：清理失败，数据库文件不在数据文件夹中");
                break;
            case CompactOutcome::Failed:
                notCleaned.push_back(set.name + "：清理失败，" + r.message);
                break;
        }
    }
    return notCleaned;
}

std::string CleanupDoneMessage(const std::vector<std::string>& notCleaned) {
    std::string text = "清理完毕！";
    // This newline and the one before the first entry together make the empty line; with no
    // entries the text stays "清理完毕！" alone.
    if (!notCleaned.empty()) text += "\n";
    for (const std::string& line : notCleaned) text += "\n" + line;
    return text;
}
