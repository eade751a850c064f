/*
 * Reads the registry of account sets, table ztGL in cwSys.mdb, and turns the row the user picks
 * into a ChosenAccountSet. A caller opens the list first; the default name and the chosen row are
 * then looked up in that same query, whose filter and cursor they change. Separate checks tell
 * whether a set's database file is there, still being made or missing. Choosing a set also tries
 * to take a shared hold on its file, which is kept in the set itself.
 */
#include "core/MyZtList.h"

#include <filesystem>

#include "core/LeftoverFiles.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace {

// Rows marked IsSelect are left out of both lists; id settles the order of rows with equal xh.
const char* const kWithPaused = "select * from ztGL where (not IsSelect) order by xh,id";
const char* const kWithoutPaused =
    "select * from ztGL where (not IsSelect) and (not pause) order by xh,id";

}  // namespace

bool OpenAccountSetList(DbQuery& query, bool includePaused) {
    // A failed open has been reported by the data layer; the selector stays empty.
    if (!OpenDbQuery(query, "cwSys.mdb", includePaused ? kWithPaused : kWithoutPaused, false, "",
                     "", "", "", true))
        return false;
    if (!query || !query->Active()) return false;
    // An empty list returns false just as a failed open does, but the query stays open and the
    // user is told. The message depends on includePaused, because without paused sets the list can
    // be empty although sets exist.
    if (query->RecordCount() == 0) {
        if (includePaused)
            ShowMsg(
                "系统中没有账套，你可以：\r\r１、在【账套管理－－创建新账套】处创建一个账套；或\r\r"
                "２、点击左下【看演示、学操作】，先学习如何操作本软件。");
        else
            ShowMsg(
                "系统中没有账套  或 "
                "\n\n账套被暂停而无法更改其中的数据！\n\n注：可在[账套管理]-[创建账套]"
                "中增加账套；\n　　可在[账套管理]-[删除或暂停账套]中恢复被暂停的账套。");
        return false;
    }
    query->First();
    return true;
}

// Counts every row, also the paused and IsSelect ones the selector leaves out, so it can be above
// zero while the list is empty. An empty result means the count failed, which is different from a
// count of 0.
std::optional<int> RegisteredAccountSetCount() {
    try {
        return int(OpenDbFile("cwSys.mdb").scalar("select count(*) from ztGL").asInteger());
    } catch (const std::exception& e) {
        LogPassedOver(lcCore(),
                      std::string("the account sets of cwSys.mdb cannot be counted: ") + e.what());
        return std::nullopt;
    }
}

// Looks for a row whose fax field contains "default" by filtering the caller's own query. When
// several match, the first in the query's order is taken; when none does, the name is empty.
std::string DefaultAccountSetName(DbQuery& query) {
    if (!query || !query->Active()) return {};
    std::string name;
    query->SetFiltered(false);
    query->SetFilter("(fax like %default%)");
    query->SetFiltered(true);
    if (query->RecordCount() > 0) {
        query->First();
        name = query->AsString("mc");
    }
    // The filter has to come off again, or the selector would show just the default rows. The
    // cursor ends on the first row, wherever it stood before.
    query->SetFiltered(false);
    query->First();
    return name;
}

AccountSetDbState AccountSetDbStateOf(const std::string& dbName) {
    // A name in SysDataDir (a full path only when it lies there), matched without regard
    // to ASCII case where the exact name is missing; a name leading elsewhere is missing.
    const std::string path = ResolveDbPath(dbName, DbPathMode::InDataFolder);
    // With an error code, a path that cannot be examined counts as no regular file instead of
    // throwing.
    std::error_code ec;
    if (!path.empty() && std::filesystem::is_regular_file(path, ec))
        return AccountSetDbState::Present;
    // A set another copy of the program is making has its registry row before its file
    // takes its name: the file is there under its staged name meanwhile, and not lost.
    const bool plainName = !dbName.empty() && dbName.find('/') == std::string::npos;
    // The finished file was tested first, so a set with both files is Present. A name containing a
    // slash is not looked up under its staged name.
    if (plainName && FileExistsNoCase(SysDataDir, dbName + NewSetFileSuffix))
        return AccountSetDbState::BeingMade;
    return AccountSetDbState::Missing;
}

std::vector<std::string> AccountSetBeingMadeMessage(const std::string& dbName) {
    return {"该账套正在建立中（创建、复制或接收账套尚未完成）！",
            "文件夹：" + SysDataDir + "  下的:" + dbName + "  即将生成。",
            "请稍候片刻再选择该账套；若建立账套时程序意外中止，重新启动本软件即可自动补全。"};
}

// True only for a finished file: a set still being made also gives false, with its own message.
// With showMsg false nothing is shown.
bool AccountSetDbExists(const std::string& dbName, bool showMsg) {
    const AccountSetDbState state = AccountSetDbStateOf(dbName);
    if (state == AccountSetDbState::Present || !showMsg) return state == AccountSetDbState::Present;
    if (state == AccountSetDbState::BeingMade) {
        std::string text;
        for (const std::string& paragraph : AccountSetBeingMadeMessage(dbName))
            text += (text.empty() ? "" : "\n\n") + paragraph;
        ShowDbFailure(text);
    } else {
        ShowDbFailure(
            "账套所对应的数据库不存在!\n\n文件夹：" + SysDataDir + "  下的:" + dbName +
            "  丢失！\n\n" +
            "很可能是你在移动软件位置时遗漏了该文件，\n去源位置找到该文件并复制到本文件夹下即可。");
    }
    return false;
}

// The first character of kjgs as a digit: "4-2-2" gives 4. An empty text, or one starting with 0
// or a non-digit, gives 0.
int ChosenAccountSet::Level1Length() const {
    const std::string rule = gbk::trim(kjgs);
    return !rule.empty() && rule[0] >= '1' && rule[0] <= '9' ? rule[0] - '0' : 0;
}

// Copies the current row, so the result no longer depends on where the query moves afterwards.
ChosenAccountSet ChosenSetFromRow(db::RecordSet& row) {
    auto text = [&row](const char* name) { return row.AsString(name); };
    auto number = [&row](const char* name) { return int(row.FieldByName(name).AsInteger()); };
    ChosenAccountSet s;
    s.id = row.FieldByName("ID").AsInteger();
    s.name = text("mc");
    // Trimmed because it is used as a file name and tested for being empty.
    s.dbName = gbk::trim(text("dbname"));
    s.unitName = text("dwmc");
    s.supervisor = text("dwzg");
    s.accountant = text("dwkj");
    s.auditor = text("dwsh");
    s.bookkeeper = text("dwjz");
    s.kjgs = text("kjgs");
    s.systemText = text("eMail");
    s.taxNo = text("TID");
    s.beginYear = number("beginYear");
    s.beginMonth = number("beginMonth");
    s.jzYear = number("jzYear");
    s.jzMonth = number("jzMonth");
    // A registry older than the column reads as an ordinary set.
    try {
        s.zdLX = number("zdLX");
    } catch (const db::Error& e) {
        LogPassedOver(lcCore(), std::string("ztGL without zdLX: ") + e.what());
        s.zdLX = 0;
    }
    // A set another process holds exclusively is still listed; the window that opens it
    // asks again, and says so.
    if (!HoldAccountSetOpen(s, false))
        LogPassedOver(lcCore(), "set " + s.name + " chosen while another process holds it");
    return s;
}

std::string AccountSetTakenMessage(const std::string& setName) {
    return "账套【" + gbk::trim(setName) +
           "】正被其他用户独占使用（删除、压缩、重建或恢复），现在不能打开，请稍后再试。";
}

// Can be called repeatedly: a set already held returns true at once, and one refused earlier is
// tried again. A set without a database name has nothing to hold and also gives true, so true does
// not prove that inUse is set.
bool HoldAccountSetOpen(ChosenAccountSet& set, bool showMsg) {
    if (set.inUse || set.dbName.empty()) return true;
    const std::string path = ResolveDbPath(set.dbName, DbPathMode::InDataFolder);
    if (path.empty()) return true;  // refused by every routine that would open it
    set.inUse = db::SharedUse::take(path);
    if (set.inUse) return true;
    if (showMsg) ShowMsg(AccountSetTakenMessage(set.name));
    return false;
}

// The ID decides when one is given, and itemText is then ignored. Without it the trimmed names are
// compared and the first of equal names wins.
std::optional<ChosenAccountSet> FindChosenSet(DbQuery& query, std::optional<int64_t> itemId,
                                              const std::string& itemText) {
    if (!query || !query->Active()) return std::nullopt;
    db::RecordSet& sets = *query;
    const std::string name = gbk::trim(itemText);
    for (sets.First(); !sets.Eof(); sets.Next()) {
        const bool found = itemId ? sets.FieldByName("ID").AsInteger() == *itemId
                                  : gbk::trim(sets.AsString("mc")) == name;
        // The cursor stays on the row found, and building the set tries to take its hold. Without
        // a match the cursor is left at the end.
        if (found) return ChosenSetFromRow(sets);
    }
    return std::nullopt;
}
