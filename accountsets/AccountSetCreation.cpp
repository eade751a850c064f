/*
 * Offers the accounting systems of the template database for a choice, shows what a choice would
 * bring, checks a typed coding rule and builds a new account set. List text and number travel
 * together: SystemEntryText writes an entry, SystemNumberOfEntry and TemplateViewPath read its
 * first characters back. CreateAccountSet inserts the registry row to learn the id, derives the
 * file names from it, fills a staged database and, when a system was chosen, seeds it table by
 * table through SeedTableFromTemplate. The seeding is committed first, the registry row next, and
 * the files take their own names last.
 */
#include "accountsets/AccountSetCreation.h"

#include <exception>
#include <filesystem>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/NewSetFiles.h"
#include "core/MyCheckInput.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyStrUtils.h"
#include "core/MyVer.h"
#include "platform/base/FaultPoint.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"

namespace fs = std::filesystem;

// The five leading blanks matter: SystemNumberOfEntry reads the first five characters, trims them
// to nothing and gives 0, the number for no system.
const char* const NoSystemEntry = "     ( 不选择 )";

namespace {

const char* const kFailed = "创建失败！请检查。";

db::Database frmDatabase() {
    return db::Database(ResolveDbPath("cwFrm.mdb", DbPathMode::InDataFolder));
}

// A file name taken from the template database: a plain name of its folder or nothing.
bool plainFileName(const std::string& name) {
    // Without the test for "/" and the two dot names, a stored name could lead out of SysDataDir.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

struct SeedTable {
    const char* target;
    const char* sql;  // one parameter: the system number
    bool budgetOnly;  // government accounting only
};

// Tax rules (LB "6") and their sub-entries come later through the period-end rule copy.
const SeedTable kSeedTables[] = {
    {"kjkmGL", "select dm,mc,py,wb,jc,mj,lb,fx,sx,hb,bz from kjkmGL0 where zdbh=? order by dm",
     false},
    {"fzkmGL", "select bh,mc,py,wb,sx,dwmc,bz from fzkmGL0 where zdbh=? order by bh,mc", false},
    {"pzAutoMcGL2", "select * from pzAutoMcGL2_0 where (zdbh=?) and (LB<>'6') order by xh", false},
    {"pzAutoDyGL2", "select * from pzAutoDyGL2_0 where zdbh=? order by bh,fromKjdm", false},
    {"pz2pzMcGL", "select * from pz2pzMcGL0 where (zdbh=0) or (zdbh=?) order by bh,xh", true},
    {"pz2pzDyGL", "select * from pz2pzDyGL0 where (zdbh=0) or (zdbh=?) order by bh,xh", true},
};

void removeCreated(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    if (!fs::exists(fs::path(path), ec)) return;
    if (!db::Database::removeFile(path)) LogPassedOver(lcFiles(), "could not remove " + path);
}

}  // namespace

std::vector<AccountingSystemRow> ReadAccountingSystems() {
    const db::Database frm = frmDatabase();
    std::vector<AccountingSystemRow> rows;
    try {
        auto q = frm.query("select * from zdGL0 order by xh,zdbh");
        for (q->First(); !q->Eof(); q->Next()) {
            AccountingSystemRow r;
            r.zdbh = int(q->FieldByName("zdbh").AsInteger());
            r.mc = q->AsString("mc");
            r.zdLX = int(q->FieldByName("zdLX").AsInteger());
            r.xh = q->AsString("xh");
            r.kjgs = q->AsString("kjgs");
            r.bbXls = q->AsString("bbXls");
            r.bz = q->AsString("bz");
            r.memo = q->AsString("memo");
            rows.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        ShowDbError(e, frm.path());
        rows.clear();
    }
    return rows;
}

bool IsDiscontinuedSystem(const AccountingSystemRow& system) {
    // rfind from position 0 can match only at the start, so "91" counts and "19" does not; an
    // empty xh gives false.
    return system.xh.rfind('9', 0) == 0;
}

std::string SystemEntryText(const AccountingSystemRow& system) {
    // A one-digit number and its four blanks fill exactly the five characters that
    // SystemNumberOfEntry reads back, so no part of the name gets into the number.
    return std::to_string(system.zdbh) + "    " + system.mc;
}

int SystemNumberOfEntry(std::string_view entry) {
    // For "52    X" the five characters are "52" and three blanks; trimmed, the loop makes 5, then
    // 5 * 10 + 2 = 52. Five digits at most cannot overflow an int.
    const std::string head = gbk::trim(VerLeftStr(entry, 5));
    if (head.empty()) return 0;
    int value = 0;
    for (char c : head) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string SystemDescription(std::string_view memo) {
    std::string out;
    for (size_t i = 0; i < memo.size();) {
        // compare takes what is left when fewer than three bytes remain, so a cut-off mark at the
        // end is copied as text. "a[\]b" gives "a", a line feed, "b" and the two closing line
        // feeds.
        if (memo.compare(i, 3, "[\\]") == 0) {
            out += '\n';
            i += 3;
        } else {
            out += memo[i++];
        }
    }
    return out + "\n\n";
}

std::string TemplateViewPath(std::string_view entry) {
    std::string number = gbk::trim(VerLeftStr(entry, 4));
    if (number == "2") number = "1";
    if (number == "4") number = "3";
    if (number == "52") number = "51";
    const std::string name = "bbdy_zd" + number + ".xlsx";
    if (!plainFileName(number)) return {};
    const std::string found = FindInFolderNoCase(SysDataDir, name);
    // With no such file the path is still returned, in the spelling built above, so a result that
    // is not empty does not prove that the file exists.
    return found.empty() ? SysDataDir + name : found;
}

std::vector<TemplateChartLine> ReadTemplateChart(int zdbh) {
    const db::Database frm = frmDatabase();
    std::vector<TemplateChartLine> lines;
    try {
        auto q = frm.query("select dm, mc, jc from kjkmGL0 where zdbh=? order by dm", {zdbh});
        for (q->First(); !q->Eof(); q->Next())
            lines.push_back(
                {q->AsString("dm"), q->AsString("mc"), int(q->FieldByName("jc").AsInteger())});
    } catch (const std::exception& e) {
        ShowDbError(e, frm.path());
        lines.clear();
    }
    return lines;
}

std::string IndentedAccountName(const TemplateChartLine& line) {
    std::string indent;
    // jc 1 gets no indent and jc 3 gets eight blanks; 0 or less is treated like 1.
    for (int level = 1; level < line.jc; ++level) indent += "    ";
    return indent + line.mc;
}

std::vector<std::string> CodingRuleFaults(std::string_view typed) {
    // The checks do not stop at the first fault. "4222" sums to 10 and passes; "9990" holds a 0
    // and sums to 27, giving two messages; an empty rule fails on its length alone.
    const std::string rule = gbk::trim(typed);
    std::vector<std::string> faults;
    int sum = 0;
    bool digitsOnly = true;
    for (char c : rule) {
        if (c >= '0' && c <= '9')
            sum += c - '0';
        else
            digitsOnly = false;
    }
    if (rule.find('0') != std::string::npos) faults.push_back("编码规则中不能包含 0");
    if (rule.size() < 2 || rule.size() > 8) faults.push_back("编码长度应为 2 至 8 位！");
    if (sum > 20) faults.push_back("编码中各位总和不能超过 20 ！");
    if (!digitsOnly) faults.push_back("编码规则只能由数字 1 至 9 组成！");
    return faults;
}

void SeedTableFromTemplate(db::RecordSet& source, const db::Database& into,
                           const std::string& target) {
    // Column names come from the template database's own tables, never from typed text.
    const std::vector<std::string>& names = source.FieldNames();
    for (source.First(); !source.Eof(); source.Next()) {
        // The statement is built anew for each row, because the columns left out depend on which
        // values are Null in it: bh 1, mc "X" and py Null give (bh, mc) values (?, ?).
        std::string columns, marks;
        db::Params values;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string lower = gbk::asciiLower(names[i]);
            if (lower == "id" || lower == "zdbh") continue;
            const db::Value& v = source[names[i]];
            if (v.isNull()) continue;
            columns += (columns.empty() ? "" : ", ") + db::quoteName(names[i]);
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(v);
        }
        // A row of nothing but Nulls still becomes a row; an empty column list would not be valid
        // SQL, hence the other form.
        if (columns.empty()) {
            into.exec("insert into " + db::quoteName(target) + " default values");
            continue;
        }
        into.exec(
            "insert into " + db::quoteName(target) + " (" + columns + ") values (" + marks + ")",
            values);
    }
}

// Once the transaction is open, a refusal returns from inside it and a failure throws to the catch
// at the end; either way the registry row is rolled back before the staged files are removed. When
// all goes well, step is called 3 times without a system, 8 times with one, and 10 times when zdLX
// is 1, for the two budget tables.
int64_t CreateAccountSet(const NewAccountSet& n, const std::function<void()>& step) {
    auto advance = [&step] {
        if (step) step();
    };
    if (!TextsWithoutNul({{"账套名称", n.name},
                          {"单位名称", n.unitName},
                          {"单位主管", n.dwzg},
                          {"会计主管", n.dwkj},
                          {"审核人", n.dwsh},
                          {"记帐人", n.dwjz},
                          {"编码规则", n.kjgs}}))
        return 0;
    const db::Database sys(ResolveDbPath("cwSys.mdb", DbPathMode::InDataFolder));
    try {
        sys.open();
    } catch (const std::exception&) {
        ShowMsg("无法创建！请检查。");
        return 0;
    }

    // The set's files are made under their staged names and take their own only after the
    // registry row is committed; a failure (or a refusal) removes them.
    NewSetFiles files;
    // Used for the log line alone; it has to be moved on before a step that touches another file,
    // or the log would blame the wrong one.
    std::string failedIn = sys.path();
    try {
        // Held for writing from the row's insert to its commit: the id is this creation's
        // alone, and a staged file of that id found on the way is a killed creation's.
        db::Transaction registry(sys);
        // The file names depend on the id, which exists only after this insert, so dbname starts
        // as a placeholder and the update below fills it in. jzYear and jzMonth start equal to
        // beginYear and beginMonth.
        sys.exec(
            "insert into ztGL (mc, zdLX, py, wb, beginYear, beginMonth, jzYear, jzMonth, dwmc, "
            "dwzg, "
            "dwkj, dwsh, dwjz, kjgs, eMail, bbMode, dbname) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, "
            "?, ?, ?, ?, 82, 'tmp.mdb')",
            {n.name, n.zdbh ? n.zdLX : 0, PinyinInitialsOf(n.name, 1, 40),
             WubiInitialsOf(n.name, 1, 40), n.beginYear, n.beginMonth, n.beginYear, n.beginMonth,
             n.unitName, n.dwzg, n.dwkj, n.dwsh, n.dwjz, n.kjgs, "ZD=" + gbk::trim(n.systemEntry)});
        const int64_t id = sys.lastInsertId();
        advance();
        const std::string dbName = AccountSetDbName(id);
        sys.exec("update ztGL set dbname = ?, bbXls = ? where id = ?",
                 {dbName, ReportDefinitionName(id), id});
        advance();

        if (FileExistsNoCase(SysDataDir, dbName)) {
            ShowMsg("系统要产生的文件 " + dbName +
                    " 已经同名文件存在，无法创建！请先将该文件删除或移出当前文件夹。");
            return 0;  // the registry transaction rolls back
        }
        // A journal left beside a database of that name would be played into the new set.
        const std::string stale = FindInFolderNoCase(SysDataDir, dbName + "-journal");
        if (!stale.empty()) removeCreated(stale);

        const std::string newDbPath = files.stage(SysDataDir + dbName);
        failedIn = newDbPath;
        if (!db::Database::copyFile(ResolveDbPath("cwWrk.mdb", DbPathMode::InDataFolder), newDbPath,
                                    false))
            throw db::Error("cwWrk.mdb could not be copied to " + newDbPath);
        advance();

        // Without a system the set keeps just what cwWrk.mdb brought: no report definition and no
        // seeded rows.
        if (n.zdbh != 0) {
            const std::string definition = ReportDefinitionPath(id);
            const std::string tplName = WorkbookFileName(n.templateWorkbook);
            // No name, a name with a path in it or a missing workbook gives an empty path; the
            // definition is then left out and the creation goes on.
            const std::string tplPath =
                plainFileName(tplName) ? FindInFolderNoCase(SysDataDir, tplName) : "";
            std::error_code ec;
            if (!tplPath.empty() && !fs::exists(fs::path(definition), ec)) {
                const std::string staged = files.stage(definition);
                failedIn = definition;
                FaultPoint("create: copy the report definition");
                if (!fs::copy_file(fs::path(tplPath), fs::path(staged), ec) || ec)
                    throw db::Error("the report template " + tplPath +
                                    " could not be copied: " + ec.message());
            }
            advance();

            const db::Database frm = frmDatabase();
            const db::Database created(newDbPath);
            db::Transaction seeding(created);
            for (const SeedTable& t : kSeedTables) {
                if (t.budgetOnly && n.zdLX != 1) continue;
                failedIn = frm.path();
                auto source = frm.query(t.sql, {n.zdbh});
                failedIn = newDbPath;
                SeedTableFromTemplate(*source, created, t.target);
                advance();
            }
            // The seeded rows take effect together, and before the registry commit: a row in ztGL
            // must not appear while its database is incomplete.
            seeding.commit();
        }
        db::Database::close(newDbPath);
        failedIn = sys.path();
        // The order matters: published before a commit that then failed, the files would stand
        // under their own names with no registry row.
        registry.commit();
        files.publish();
        return id;
    } catch (const std::exception& e) {
        // The user is told only that the creation failed; the reason goes to the log.
        qCWarning(lcDb).noquote() << "creating the account set" << QString::fromStdString(n.name)
                                  << "failed in" << QString::fromStdString(failedIn) << ":"
                                  << QString::fromStdString(e.what());
    }
    ShowMsg(kFailed);
    return 0;
}
