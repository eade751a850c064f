#include "accountsets/AccountSetCopy.h"

#include <exception>
#include <filesystem>
#include <unordered_set>

#include "accountsets/NewSetFiles.h"
#include "core/MyCheckInput.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyStrUtils.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/db/RecordSet.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

const char* const CopyNameClashMessage = "已存在同名账套!\n\n请另起一个账套名称。";

namespace {

const char* const kCopyPrefix = "复制_";

// A file the copy would make exists already: the copy never takes it over.
struct ExistingTarget {
    std::string name;
};

// The files of a copy: where each comes from and where it goes.
struct FileCopy {
    std::string from, to;
};

// The report definition and (whole copy) the monthly reports of the source, each with the
// name it takes under the new id; "报表_帐套<old>_" becomes "报表_帐套<new>_".
std::vector<FileCopy> workbookCopies(int64_t sourceId, int64_t newId, bool definition,
                                     bool monthly) {
    std::vector<FileCopy> out;
    if (definition) {
        const std::string name = WorkbookFileName(ReportDefinitionName(sourceId));
        const std::string found = FindInFolderNoCase(SysDataDir, name);
        std::error_code ec;
        if (!found.empty() && fs::is_regular_file(fs::path(found), ec))
            out.push_back({found, ReportDefinitionPath(newId)});
    }
    if (monthly) {
        const std::string oldPrefix = "报表_帐套" + std::to_string(sourceId) + "_";
        const std::string newPrefix = "报表_帐套" + std::to_string(newId) + "_";
        for (const std::string& path : MonthlyReportPaths(sourceId)) {
            const std::string name = fs::path(path).filename().string();
            out.push_back({path, ReportDir + newPrefix + name.substr(oldPrefix.size())});
        }
    }
    return out;
}

bool fileThere(const std::string& path) {
    const fs::path p(path);
    return FileExistsNoCase(p.parent_path().string() + "/", p.filename().string());
}

// Copies a workbook to its staged name (which is free).
void copyWorkbook(const FileCopy& file, NewSetFiles& files) {
    const std::string staged = files.stage(file.to);
    FaultPoint("copy: copy a workbook");
    std::error_code ec;
    if (fs::copy_file(fs::path(file.from), fs::path(staged), fs::copy_options::none, ec) && !ec)
        return;
    throw db::Error("the workbook " + file.from + " could not be copied to " + file.to + ": " +
                    ec.message());
}

OpeningRow rowFrom(db::RecordSet& q) {
    OpeningRow r;
    r.kjdm = q.AsString("kjdm");
    r.fzdm1 = q["fzdm1"].asInteger();
    r.kjsx = int(q["kjsx"].asInteger());
    r.fzsx = int(q["fzsx"].asInteger());
    r.ncJE = q["ncje"].asFloat();
    r.ncSL = q["ncsl"].asFloat();
    r.JE = q["jeye"].asFloat();
    r.SL = q["slye"].asFloat();
    r.jfjeLJ = q["jfjelj"].asFloat();
    r.jfslLJ = q["jfsllj"].asFloat();
    r.dfjeLJ = q["dfjelj"].asFloat();
    r.dfslLJ = q["dfsllj"].asFloat();
    return r;
}

// The auxiliary subjects of the new set that keep their place when those without
// balances are dropped: any the source's balances of its bookkeeping month name, and any
// the new set's opening rows name (a balance never names a subject that is gone).
std::unordered_set<int64_t> subjectsWithBalance(const db::Database& copy, int jzYear, int jzMonth,
                                                const std::vector<OpeningRow>& opening) {
    std::unordered_set<int64_t> keep;
    auto q = copy.query("SELECT [kjdm],[fzdm1] FROM jdy_ym_kmfz5 ORDER BY [fzdm1]",
                        {"0", "z", jzYear, jzMonth});
    for (q->First(); !q->Eof(); q->Next()) keep.insert((*q)["fzdm1"].asInteger());
    for (const OpeningRow& r : opening) keep.insert(r.fzdm1);
    return keep;
}

void writeOpeningRows(const db::Database& copy, const std::vector<OpeningRow>& rows, int year,
                      int month, const CopyProgress& progress) {
    if (progress.rowsBegin) progress.rowsBegin(int(rows.size()));
    for (const OpeningRow& r : rows) {
        copy.exec(
            "insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL, jfjeLJ, "
            "jfslLJ, dfjeLJ, dfslLJ) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {year, month, r.kjdm, r.fzdm1, r.kjsx, r.fzsx, r.ncJE, r.ncSL, r.JE, r.SL, r.jfjeLJ,
             r.jfslLJ, r.dfjeLJ, r.dfslLJ});
        if (progress.rowDone) progress.rowDone();
    }
}

// The partial copy's changes to the new database, all in one transaction: the content
// not chosen goes, the vouchers always go, the opening rows are derived from the data as
// copied (the source at the moment of the copy).
void trimPartialCopy(const db::Database& copy, const AccountSetRecord& source, const CopyChoice& c,
                     const CopyProgress& progress) {
    auto stage = [&progress] {
        if (progress.stageDone) progress.stageDone();
    };
    const bool aux = c.auxSubjects || c.openingBalances;
    std::vector<OpeningRow> opening;
    if (c.openingBalances) {
        const OpeningRule rule =
            PartialCopyOpeningRule(source.beginYear, source.beginMonth, source.jzYear,
                                   source.jzMonth, c.beginYear, c.beginMonth);
        opening = PartialCopyOpeningRows(copy, rule, c.beginMonth);
    }
    std::unordered_set<int64_t> keep;
    const bool dropBare = aux && c.auxOnlyWithBalance && c.openingBalances;
    if (dropBare) keep = subjectsWithBalance(copy, source.jzYear, source.jzMonth, opening);

    db::BatchScope batch(copy);
    if (!aux) copy.exec("delete from fzkmGL");
    stage();
    copy.exec("delete from yeGL");
    stage();
    if (c.openingBalances) writeOpeningRows(copy, opening, c.beginYear, c.beginMonth, progress);
    stage();
    if (dropBare) {
        auto ids = copy.query("SELECT [id] FROM fzkmGL ORDER BY [id]");
        for (ids->First(); !ids->Eof(); ids->Next()) {
            const int64_t id = (*ids)["id"].asInteger();
            if (!keep.count(id)) copy.exec("delete from fzkmGL where id = ?", {id});
        }
    }
    stage();
    if (!c.periodEndRules)
        for (const char* table : {"pzAutoMcGL2", "pzAutoDyGL2", "pzAutoMcGL2_1"})
            if (copy.tableExists(table)) copy.exec("delete from " + db::quoteName(table));
    stage();
    copy.exec("delete from pzGL");
    batch.commit();
    // The pages of the vouchers and balances taken out go back to the file system: a new
    // set does not carry the size of the source's years.
    copy.exec("VACUUM");
}

}  // namespace

bool AccountSetNameClash(const std::string& name, bool& failed) {
    failed = false;
    const std::string wanted = gbk::asciiLower(gbk::trim(name));
    const std::string path = ResolveDbPath("cwSys.mdb", DbPathMode::InDataFolder);
    try {
        auto q = db::Database(path).query("select mc from ztGL");
        for (q->First(); !q->Eof(); q->Next())
            if (gbk::asciiLower(gbk::trim(q->AsString("mc"))) == wanted) return true;
        return false;
    } catch (const std::exception& e) {
        ShowDbError(e, path);
        failed = true;
        return false;
    }
}

std::string CopyNameProposal(const std::string& sourceName) { return kCopyPrefix + sourceName; }

bool CopyNameReplaceable(const std::string& typed) {
    const std::string name = gbk::trim(typed);
    return name.empty() || name.rfind(kCopyPrefix, 0) == 0;
}

OpeningRule PartialCopyOpeningRule(int beginYear, int beginMonth, int jzYear, int jzMonth,
                                   int newYear, int newMonth) {
    auto before = [](int y1, int m1, int y2, int m2) { return y1 < y2 || (y1 == y2 && m1 <= m2); };
    if (before(newYear, newMonth, beginYear, beginMonth))
        return {OpeningSource::SourceStart, beginYear, beginMonth, false};
    if (!before(newYear, newMonth, jzYear, jzMonth))
        return {OpeningSource::MonthEnd, jzYear, jzMonth, newYear > jzYear};
    if (newMonth == 1) return {OpeningSource::MonthEnd, newYear, 1, false};
    return {OpeningSource::MonthEnd, newYear, newMonth - 1, false};
}

std::vector<OpeningRow> PartialCopyOpeningRows(const db::Database& source, const OpeningRule& rule,
                                               int newMonth) {
    std::shared_ptr<db::RecordSet> q;
    if (rule.source == OpeningSource::SourceStart)
        q = source.query(
            " SELECT kjdm,fzdm1,kjsx,fzsx,je as jeye,sl as slye, ncje,ncsl,jfjelj,jfsllj,dfjelj,"
            "dfsllj from yeGL  WHERE year = ? and month = ?",
            {rule.year, rule.month});
    else
        q = source.query(
            " SELECT c.*, d.sx AS fzsx FROM (select * FROM JDY_YM_Kmfz5 ) AS c  LEFT JOIN fzkmGL "
            "AS d ON c.fzdm1=d.id",
            {"0", "z", rule.year, rule.month});
    std::vector<OpeningRow> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        OpeningRow r = rowFrom(*q);
        if (rule.newYear) {
            r.ncJE = r.JE;
            r.ncSL = r.SL;
        } else if (newMonth == 1) {
            r.JE = r.ncJE;
            r.SL = r.ncSL;
        }
        if (rule.newYear || newMonth == 1) r.jfjeLJ = r.jfslLJ = r.dfjeLJ = r.dfslLJ = 0;
        rows.push_back(std::move(r));
    }
    return rows;
}

int64_t CopyAccountSet(const AccountSetRecord& source, const CopyChoice& c,
                       const CopyProgress& progress) {
    auto stage = [&progress] {
        if (progress.stageDone) progress.stageDone();
    };
    const std::string sourcePath =
        ResolveDbPath(gbk::trim(source.dbname), DbPathMode::InDataFolder);
    std::error_code ec;
    if (sourcePath.empty() || !fs::is_regular_file(fs::path(sourcePath), ec)) {
        ShowMsg("源账套所对应的数据库不存在，无法复制！");
        return 0;
    }
    if (!TextsWithoutNul({{"新账套名称", c.newName}})) return 0;
    const db::Database sys(ResolveDbPath("cwSys.mdb", DbPathMode::InDataFolder));
    // The new set's files are made under their staged names and take their own only after
    // the registry row is committed; a failure (or a refusal) removes them.
    NewSetFiles files;
    std::string failedIn = sys.path();
    try {
        // Held for writing from the row's insert to its commit: the id is this copy's alone,
        // and a staged file of that id found on the way is a killed copy's or creation's.
        db::Transaction registry(sys);
        const bool unitData = c.whole || c.baseInfo;
        const std::string name = gbk::trim(c.newName);
        sys.exec(
            "insert into ztGL (dbname, mc, py, wb, dwmc, zdLX, kjgs, bbMode, beginYear, "
            "beginMonth, jzYear, jzMonth, eMail, dwzg, dwkj, dwsh, dwjz) values ('tmp.mdb', ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {name, PinyinInitialsOf(name, 1, 40), WubiInitialsOf(name, 1, 40),
             unitData ? source.dwmc : std::string("(单位名称)"), source.zdLX, source.kjgs,
             source.bbMode, c.whole ? source.beginYear : c.beginYear,
             c.whole ? source.beginMonth : c.beginMonth, c.whole ? source.jzYear : c.beginYear,
             c.whole ? source.jzMonth : c.beginMonth, source.eMail,
             unitData ? db::Value(source.dwzg) : db::Value(),
             unitData ? db::Value(source.dwkj) : db::Value(),
             unitData ? db::Value(source.dwsh) : db::Value(),
             unitData ? db::Value(source.dwjz) : db::Value()});
        const int64_t id = sys.lastInsertId();
        const std::string dbName = AccountSetDbName(id);
        sys.exec("update ztGL set dbname = ?, bbXls = ? where id = ?",
                 {dbName, ReportDefinitionName(id), id});
        stage();

        // Every file the copy makes must be new: nothing is taken over or overwritten.
        const std::vector<FileCopy> workbooks =
            workbookCopies(source.id, id, c.whole || c.reportDesign, c.whole);
        if (FileExistsNoCase(SysDataDir, dbName)) {
            ShowMsg(ExistingSetFileMessage(dbName));
            return 0;  // the registry transaction rolls back
        }
        for (const FileCopy& w : workbooks)
            if (fileThere(w.to)) {
                ShowMsg(ExistingSetFileMessage(fs::path(w.to).filename().string()));
                return 0;
            }
        // A journal left beside a database of that name would be played into the copy.
        const std::string stale = FindInFolderNoCase(SysDataDir, dbName + "-journal");
        if (!stale.empty() && !db::Database::removeFile(stale))
            throw db::Error("a journal " + stale + " is in the way and cannot be removed");

        const std::string newPath = files.stage(SysDataDir + dbName);
        failedIn = newPath;
        db::Database(sourcePath).backupTo(newPath);
        stage();

        if (c.whole)
            for (int i = 0; i < 5; ++i) stage();
        else
            trimPartialCopy(db::Database(newPath), source, c, progress);
        db::Database::close(newPath);

        for (const FileCopy& w : workbooks) {
            failedIn = w.to;
            copyWorkbook(w, files);
        }
        stage();
        stage();
        stage();
        failedIn = sys.path();
        registry.commit();
        files.publish();
        return id;
    } catch (const std::exception& e) {
        ShowMsg("复制失败！\n\n" + DbErrorText(e, failedIn));
    }
    return 0;
}
