/*
 * Reads and writes the ztGL rows of cwSys.mdb and derives, finds and removes the files that belong
 * to an account set. Database work runs through onSysDb, which opens cwSys.mdb for one call and
 * turns an exception into a message and a fallback value, so callers never see the exception of a
 * failed query. Writes of several statements sit in one db::Transaction, and leaving before commit
 * is how they are given up. DeleteAccountSet ties both halves together: it locks the set's
 * database, removes row and file as one step, and only then clears the workbooks.
 */
#include "accountsets/AccountSetRegistry.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>

#include "core/MyCheckInput.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyStrUtils.h"
#include "platform/base/Log.h"
#include "platform/db/Database.h"
#include "platform/db/UseLock.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

namespace {

const char* const kSysDb = "cwSys.mdb";

// Runs Work on cwSys.mdb; a failure shows the database's message and gives Failed.
template <class Result, class Work>
Result onSysDb(Result failed, Work&& work) {
    // Resolved outside the try block because the handler needs the path for its message.
    const std::string path = ResolveDbPath(kSysDb, DbPathMode::InDataFolder);
    try {
        // The connection is a temporary that ends with this statement, so Work must hand back
        // plain values and not a record set that still reads from it.
        return work(db::Database(path));
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        return failed;
    }
}

// A file we meant to remove and could not: the set goes on without it.
void logLeftOver(const std::string& path, const std::string& why) {
    LogPassedOver(lcFiles(), "left " + path + " in place: " + why);
}

// A file that is not there counts as removed. The error_code overloads report a failure instead of
// throwing, so one stuck file does not keep the caller from going on to the next.
bool removeQuietly(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) return true;
    if (fs::remove(fs::path(path), ec)) return true;
    logLeftOver(path, ec.message());
    return false;
}

// Keys are compared as text, so they need equal length: "42" becomes "0000000042" and then
// "00000042". The eight zeros in front guarantee that substr has eight characters to take; of nine
// digits the first is dropped.
std::string lastEight(const std::string& digits) {
    const std::string padded = "00000000" + digits;
    return padded.substr(padded.size() - 8);
}

}  // namespace

// Reads the row the query stands on and does not move it, so the caller positions it first. Each
// column is fetched by name, which is why the queries here that feed it use "select *".
AccountSetRecord AccountSetFromQuery(db::RecordSet& q) {
    auto text = [&q](const char* name) { return q.AsString(name); };
    auto number = [&q](const char* name) { return int(q.FieldByName(name).AsInteger()); };
    AccountSetRecord r;
    r.id = q.FieldByName("ID").AsInteger();
    r.mc = text("mc");
    r.zdLX = number("zdLX");
    r.xh = text("xh");
    r.py = text("py");
    r.wb = text("wb");
    r.dbname = text("dbname");
    r.kjgs = text("kjgs");
    r.beginYear = number("beginYear");
    r.beginMonth = number("beginMonth");
    r.jzYear = number("jzYear");
    r.jzMonth = number("jzMonth");
    r.isSelect = q.FieldByName("IsSelect").AsBoolean();
    r.pause = q.FieldByName("pause").AsBoolean();
    r.dwmc = text("dwmc");
    r.dwzg = text("dwzg");
    r.dwkj = text("dwkj");
    r.dwsh = text("dwsh");
    r.dwjz = text("dwjz");
    r.address = text("address");
    r.post = text("post");
    r.tel = text("tel");
    r.fax = text("fax");
    r.eMail = text("eMail");
    r.bankDetail = text("bankDetail");
    r.bankNumber = text("bankNumber");
    r.bbMode = number("bbMode");
    r.bbXls = text("bbXls");
    r.TID = text("TID");
    r.bz = text("bz");
    return r;
}

std::optional<AccountSetRecord> ReadAccountSet(int64_t id) {
    return onSysDb(std::optional<AccountSetRecord>(),
                   [id](const db::Database& sys) -> std::optional<AccountSetRecord> {
                       auto q = sys.query("select * from ztGL where id = ?", {id});
                       if (q->RecordCount() == 0) return std::nullopt;
                       q->First();
                       return AccountSetFromQuery(*q);
                   });
}

// An empty list can mean an empty table or a failure; only the message shown by onSysDb tells the
// two apart.
std::vector<AccountSetRecord> ReadAllAccountSets() {
    return onSysDb(std::vector<AccountSetRecord>(), [](const db::Database& sys) {
        std::vector<AccountSetRecord> rows;
        auto q = sys.query("select * from ztGL");
        for (q->First(); !q->Eof(); q->Next()) rows.push_back(AccountSetFromQuery(*q));
        return rows;
    });
}

// Names are compared here and not in SQL because the stored name has to go through gbk::trim as
// well. The comparison respects letter case, and hidden sets count since the query has no filter.
bool AccountSetNameTaken(std::string_view name, int64_t exceptId) {
    const std::string wanted = gbk::trim(name);
    return onSysDb(true, [&](const db::Database& sys) {
        auto q = sys.query("select id, mc from ztGL");
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName("id").AsInteger() != exceptId &&
                gbk::trim(q->AsString("mc")) == wanted)
                return true;
        return false;
    });
}

// ----- File names ---------------------------------------------------------------------------

std::string AccountSetDbName(int64_t id) { return "cw" + std::to_string(id) + ".mdb"; }

std::string ReportDefinitionName(int64_t id) {
    return "报表定义_帐套" + std::to_string(id) + ".xls";
}

// The "x" is appended rather than the ending replaced, so the stem and its letter case stay:
// "A.XLS" becomes "A.XLSx". A name already ending in ".xlsx" does not end in ".xls" and comes back
// unchanged.
std::string WorkbookFileName(std::string_view storedName) {
    std::string name(storedName);
    if (EndsWithNoCase(name, ".xls")) return name + "x";
    return name;
}

std::string ReportDefinitionPath(int64_t id) {
    return SysDataDir + WorkbookFileName(ReportDefinitionName(id));
}

std::vector<std::string> MonthlyReportPaths(int64_t id) {
    // The underscore after the id closes the number: "报表_帐套1_" does not match a workbook of set
    // 12, which begins "报表_帐套12_". DeleteAccountSet removes whatever this returns, so a looser
    // prefix would delete another set's reports.
    const std::string prefix = "报表_帐套" + std::to_string(id) + "_";
    std::vector<std::string> out;
    std::error_code ec;
    // With the error_code form a missing or unreadable folder gives an iterator already at its
    // end, hence an empty list.
    for (const auto& entry : fs::directory_iterator(fs::path(ReportDir), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        if (!EndsWithNoCase(name, ".xlsx") && !EndsWithNoCase(name, ".xls")) continue;
        if (!entry.is_regular_file(ec)) continue;
        out.push_back(ReportDir + name);
    }
    // The order of directory iteration is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// An empty result means the stored name is unusable, not that the file is missing. For a usable
// name with no matching file the plain path is still returned, so callers have something to test
// or lock and must check for the file themselves.
std::string AccountSetDbPath(std::string_view dbname) {
    const std::string name = gbk::trim(dbname);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    const std::string found = FindInFolderNoCase(SysDataDir, name);
    return found.empty() ? SysDataDir + name : found;
}

// ----- States -------------------------------------------------------------------------------

FlagChange SetAccountSetPaused(int64_t id, bool paused) {
    return onSysDb(FlagChange::Failed, [&](const db::Database& sys) {
        // The condition on pause makes the count of changed rows tell the outcome: a set already
        // in the wanted state matches no row. An id that does not exist also gives Unchanged.
        const int64_t changed =
            sys.exec("update ztGL set pause = ? where id = ? and pause <> ?", {paused, id, paused});
        return changed > 0 ? FlagChange::Changed : FlagChange::Unchanged;
    });
}

bool SaveHiddenFlags(const std::vector<std::pair<int64_t, bool>>& hidden) {
    return onSysDb(false, [&](const db::Database& sys) {
        db::Transaction tx(sys);
        for (const auto& [id, on] : hidden)
            sys.exec("update ztGL set IsSelect = ? where id = ?", {on, id});
        tx.commit();
        return true;
    });
}

// The steps run from what can refuse to what can only be logged: locks first, then row and
// database, then the accompanying files. Only the first two groups decide the result.
SetDeletion DeleteAccountSet(const AccountSetRecord& set) {
    const std::string dbPath = AccountSetDbPath(set.dbname);
    std::error_code ec;
    const bool hasFile = !dbPath.empty() && fs::is_regular_file(fs::path(dbPath), ec);
    // Held to the end: no other process opens the set while its row and file go.
    std::optional<db::ExclusiveUse> only;
    // The lock is asked for even when the file is missing, as long as the name is usable. A set
    // with an unusable name has no path to lock and goes on to lose its row.
    if (!dbPath.empty() && !only.emplace(dbPath).held()) return SetDeletion::FileInUse;
    if (hasFile && db::Database(dbPath).lockedByOtherProcess()) return SetDeletion::FileInUse;

    // The row and the database go together: the row is deleted inside a transaction that is
    // committed only once the file is gone.
    const SetDeletion result = onSysDb(SetDeletion::Failed, [&](const db::Database& sys) {
        db::Transaction tx(sys);
        sys.exec("delete from ztGL where id = ?", {set.id});
        // Returning here leaves the transaction uncommitted, so the row stays with the file that
        // could not go.
        if (hasFile && !db::Database::removeFile(dbPath)) return SetDeletion::FileKept;
        tx.commit();
        return SetDeletion::Deleted;
    });
    if (result != SetDeletion::Deleted) return result;
    // Without its database the set goes as a row only: its workbooks may be all that is
    // left of it, and they stay for whoever moved the database away.
    if (!hasFile) return result;

    removeQuietly(dbPath + "-journal");
    const std::string definition = ReportDefinitionPath(set.id);
    removeQuietly(definition);
    // Cutting the last character turns ".xlsx" into ".xls"; this relies on ReportDefinitionPath
    // ending in "x".
    removeQuietly(definition.substr(0, definition.size() - 1));  // an older ".xls" copy
    for (const std::string& path : MonthlyReportPaths(set.id)) removeQuietly(path);
    return SetDeletion::Deleted;
}

std::string SetInUseMessage(const AccountSetRecord& set) {
    return "账套【" + gbk::trim(set.mc) + "】的数据库文件正被其他程序使用，无法删除！\n\n文件：" +
           AccountSetDbPath(set.dbname) +
           "\n\n请先关闭使用该账套的程序（其他用户也请先退出该账套）。该账套未被删除。";
}

// ----- Information, default marker, order ---------------------------------------------------

bool SaveAccountSetInfo(int64_t id, const AccountSetInfo& info, bool makeDefault) {
    // Tested before the database is opened, so a refusal has written nothing.
    if (!TextsWithoutNul({{"账套名称", info.mc},
                          {"单位名称", info.dwmc},
                          {"单位主管", info.dwzg},
                          {"会计主管", info.dwkj},
                          {"审核人", info.dwsh},
                          {"记帐人", info.dwjz}}))
        return false;
    return onSysDb(false, [&](const db::Database& sys) {
        db::Transaction tx(sys);
        // The initials in py and wb are computed from the name in the same statement, so they
        // cannot fall out of step with mc.
        const int64_t changed = sys.exec(
            "update ztGL set mc = ?, dwmc = ?, dwzg = ?, dwkj = ?, dwsh = ?, dwjz = ?, address = "
            "?, "
            "post = ?, tel = ?, bankDetail = ?, bankNumber = ?, TID = ?, bz = ?, py = ?, wb = ? "
            "where id = ?",
            {info.mc, info.dwmc, info.dwzg, info.dwkj, info.dwsh, info.dwjz, info.address,
             info.post, info.tel, info.bankDetail, info.bankNumber, info.TID, info.bz,
             PinyinInitialsOf(info.mc, 1, 40), WubiInitialsOf(info.mc, 1, 40), id});
        // No row has this id: leaving before the commit also keeps the default markers as they
        // were.
        if (changed == 0) return false;
        // The fax column carries the default marker. Every row is reset first and the chosen one
        // marked after; the other way round the reset would wipe the new marker. With makeDefault
        // false no row is left marked.
        sys.exec("update ztGL set fax = '_'");
        if (makeDefault) sys.exec("update ztGL set fax = 'default' where id = ?", {id});
        tx.commit();
        return true;
    });
}

std::string ListOrderKey(int position) { return lastEight(std::to_string(position)); }

// The index in the list becomes the key: {7, 3} gives set 7 "00000000" and set 3 "00000001". Sets
// not in the list keep their old key.
bool SaveAccountSetOrder(const std::vector<int64_t>& idsInListOrder) {
    return onSysDb(false, [&](const db::Database& sys) {
        db::Transaction tx(sys);
        for (size_t p = 0; p < idsInListOrder.size(); ++p)
            sys.exec("update ztGL set xh = ? where id = ?",
                     {ListOrderKey(int(p)), idsInListOrder[p]});
        tx.commit();
        return true;
    });
}

// Pinyin keys are padded on the right, so "ABC" gives "ABC00000", and names sharing their first
// eight initials get equal keys. Descending order reverses the number: id 42 gives "00999957" and
// id 43 "00999956", which sorts first. This holds for ids up to 999999.
std::string SortOrderKey(SetOrder order, bool idAscending, int64_t id, std::string_view name) {
    if (order == SetOrder::ByPinyin)
        return (PinyinInitialsOf(name, 1, 40) + "00000000").substr(0, 8);
    return lastEight(std::to_string(idAscending ? id : 999999 - id));
}

bool SortAccountSets(const std::vector<int64_t>& ids, SetOrder order, bool idAscending) {
    return onSysDb(false, [&](const db::Database& sys) {
        db::Transaction tx(sys);
        for (int64_t id : ids) {
            const std::string name =
                sys.scalar("select mc from ztGL where id = ?", {id}).asString();
            sys.exec("update ztGL set xh = ? where id = ?",
                     {SortOrderKey(order, idAscending, id, name), id});
        }
        tx.commit();
        return true;
    });
}

std::string ExistingSetFileMessage(const std::string& fileName) {
    return "系统要产生的文件：" + fileName + "已存在同名文件，无法创建！";
}
