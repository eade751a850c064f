/*
 * Keeps the operator's own workbooks in one folder and fills a chosen one with an account set's
 * figures, as a copy in the report folder. CreateQuickReport expects a name that has been through
 * QuickReportFileName and CheckQuickReportName, while RenameQuickReport runs the check itself.
 * existing() turns a listed name back into a path on disk for renaming, deleting and generating.
 * GenerateQuickReport goes through its refusals first, then gives a filled FormulaContext to the
 * engine and the engine to FillReportCopy. No state is kept between calls: the folders are looked
 * at afresh each time.
 */
#include "reports/QuickReports.h"

#include <algorithm>
#include <filesystem>

#include "accountsets/AccountSetRegistry.h"
#include "core/MyDBUtils.h"
#include "core/MyFiles.h"
#include "core/MyPubStatus.h"
#include "core/MyZtList.h"
#include "platform/base/Log.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "reports/DamagedRows.h"

namespace fs = std::filesystem;

const char* const QuickReportPrefix = "快捷表_";

namespace {

const char* const kBadPrefix =
    "你所起的文件名字不符合要求！\r\r文件名必须以    快捷表_    几个字开头！";
const char* const kLeavesFolder = "文件名中不能含有 /、\\ 或 ..，\r请另起文件名！";
const char* const kNameTaken = "文件夹中已经存在同名文件，不能重名！\r请另起文件名！";
const char* const kCreateFailed = "创建失败！\r\r请使用[从外部加入表]来增加新表。";
const char* const kFromShelf = "不能从本处选择！";
const char* const kAddTaken = "本系统中已存在同名文件，无法加入！";
const char* const kAdded = "加入完毕！";
const char* const kRenameFailed = "更名失败！";
const char* const kRenamed = "更名成功！";
const char* const kDeleteFailed = "删除失败！";
const char* const kDeleted = "删除成功！";
const char* const kNoMonetary =
    "产生错误！\r\r在[基础设置]－[会计科目设置]中，\r将现金、银行存款等科目的货币属性设为：是。";
// Shared by three cases in GenerateQuickReport: the workbook is not on the shelf, the engine
// cannot be prepared, or the filling itself fails. The last two can still hand back a workbook to
// show.
const char* const kGenerateFailed = "▲错误：生成报表时产生错。";
// Used both when a lock file lies beside the old report and when the new one cannot be written.
const char* const kCopyFailed = "▲产生错误！\r\r  请先手工关闭所有的 Excel 文件再运行这里。";
const char* const kDamagedRow = "▲错误：账套数据中有一行已损坏，报表没有生成。";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && gbk::equalNoCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    // The size test must come first: with a text shorter than the suffix the subtraction would
    // wrap round to a huge position and substr would throw.
    return text.size() >= suffix.size() &&
           gbk::equalNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// A test of the text alone; the disk is not asked. Two dots are refused wherever they stand, so
// 快捷表_a..b is turned down although it names no other folder.
bool leavesFolder(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name.find("..") != std::string::npos;
}

// The name without a workbook ending (".xlsx" or ".xls").
std::string stem(const std::string& name) {
    if (endsWithNoCase(name, ".xlsx")) return name.substr(0, name.size() - 5);
    if (endsWithNoCase(name, ".xls")) return name.substr(0, name.size() - 4);
    return name;
}

// Whether the shelf holds a workbook of the name in either ending. An .xls an older
// installation left and a new .xlsx of one name are both generated into the one report
// 报表/<name>.xlsx, so generating, renaming or deleting one would overwrite or remove the
// other's report.
bool onShelfInEitherEnding(const std::string& name) {
    const std::string base = stem(name);
    return FileExistsNoCase(QuickReportDir, base + ".xls") ||
           FileExistsNoCase(QuickReportDir, base + ".xlsx");
}

// A file of the shelf or the report folder by its listed name (found without regard to
// ASCII case when the exact name is missing); empty when there is none.
std::string existing(const std::string& dir, const std::string& name) {
    // A name that leads out of the folder gets the same empty answer as a missing file, so callers
    // have a single case to test for and the folder is not searched with such a name.
    return leavesFolder(name) ? std::string() : FindInFolderNoCase(dir, name);
}

// A value of the lines or balances of the report year and the year before (what the
// formulas read) that is no number. The message naming the row; empty when every value is a
// number. False (after the database's message) when the set cannot be read.
bool damagedRowMessage(const std::string& dbName, int year, std::string& message) {
    message.clear();
    // There are two ways to fail: false means the database's message has been shown already, while
    // true with a filled message leaves the showing to the caller.
    try {
        // The year before is checked too, because formulas can read it: for 2024 the rows of 2023
        // and 2024 are looked at.
        if (const auto bad = FindDamagedRow(OpenDbFile(dbName), year - 1, year))
            message = std::string(kDamagedRow) + "\r\r" + bad->Describe() +
                      "\r把它当作 0（或无穷大）计算，生成的报表就是错的。\r\r处理方法：\r"
                      "请从最近一次的备份中恢复该账套，或修正这一行后，再生成本表。";
        return true;
    } catch (const db::Error& e) {
        ShowDbError(e, ResolveDbPath(dbName));
        return false;
    }
}

// An empty path is what existing() gives for a missing file and counts as removed, as does a file
// that vanishes just before the call: fs::remove sets no error for either.
bool removeIfThere(const std::string& path) {
    if (path.empty()) return true;
    std::error_code ec;
    fs::remove(fs::path(path), ec);
    return !ec;
}

}  // namespace

std::vector<std::string> ListQuickReports() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(fs::path(QuickReportDir), ec)) {
        std::error_code typeError;
        if (entry.is_directory(typeError)) continue;
        const std::string name = entry.path().filename().string();
        const size_t dot = name.rfind('.');
        // Only the start of the ending is compared, so .xls, .XLSX and .xlsm all pass; a name
        // without a dot does not.
        if (dot == std::string::npos || !startsWithNoCase(name.substr(dot), ".xls")) continue;
        if (name.find(QuickReportPrefix) != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return gbk::compareNoCase(a, b) < 0;
    });
    return names;
}

// The result reads the other way round from most functions here: true means refused and already
// explained, false means the name is free.
bool CheckQuickReportName(const std::string& name, const std::vector<std::string>& listed) {
    if (!startsWithNoCase(name, QuickReportPrefix)) {
        ShowMsg(kBadPrefix);
        return true;
    }
    if (leavesFolder(name)) {
        ShowMsg(kLeavesFolder);
        return true;
    }
    // Comparing without the endings makes a listed 快捷表_a.xls block a new 快捷表_a.xlsx. The list is
    // compared letter for letter; the search on disk below is the one that disregards case.
    const bool inList = std::any_of(listed.begin(), listed.end(), [&](const std::string& entry) {
        return stem(gbk::trim(entry)) == stem(name);
    });
    if (inList || onShelfInEitherEnding(name)) {
        ShowMsg(kNameTaken);
        return true;
    }
    return false;
}

std::string QuickReportFileName(const std::string& typed) {
    const std::string name = gbk::asciiLower(gbk::trim(typed));
    // Tested before the ending is put on, since afterwards a bare prefix would look like an
    // ordinary file name.
    if (name.empty() || name == QuickReportPrefix) return std::string();
    // Taking the ending off first avoids a double one: " 快捷表_Cash.XLS " is trimmed and lowered to
    // 快捷表_cash.xls and comes out as 快捷表_cash.xlsx.
    return stem(name) + ".xlsx";
}

// The name is used as it comes: no ending is added and no search is made for a file that has it
// already.
bool CreateQuickReport(const std::string& name) {
    try {
        // Thrown rather than returned so that a refused name takes the same way out as a failed
        // save, with one log entry and one message.
        if (leavesFolder(name)) throw wb::WorkbookError("name leaves its folder");
        wb::Workbook::create()->saveAs(QuickReportDir + name);
        return true;
    } catch (const std::exception& e) {
        LogPassedOver(lcFiles(), "creating the quick report " + name + ": " + e.what());
        ShowMsg(kCreateFailed);
        return false;
    }
}

bool AddQuickReport(const std::string& chosenPath, std::string& newName) {
    const fs::path chosen(chosenPath);
    // Only the last part of the path is kept. Report.XLS becomes 快捷表_report.xlsx, and a name that
    // already begins with the prefix does not get it twice.
    std::string name = gbk::asciiLower(chosen.filename().string());
    if (!startsWithNoCase(name, QuickReportPrefix)) name = QuickReportPrefix + name;
    name = stem(name) + ".xlsx";
    std::error_code ec;
    // Both folders are resolved before they are compared, so a shelf reached through dots, a link
    // or a relative path is still recognised.
    const fs::path from = fs::weakly_canonical(chosen.parent_path(), ec);
    const fs::path shelf = fs::weakly_canonical(fs::path(QuickReportDir), ec);
    // Comes before the test for a taken name, which a workbook of the shelf would normally fail as
    // well, with a message that points at the wrong cause.
    if (from == shelf) {
        ShowMsg(kFromShelf);
        return false;
    }
    if (leavesFolder(name)) {
        ShowMsg(kLeavesFolder);
        return false;
    }
    if (onShelfInEitherEnding(name)) {
        ShowMsg(kAddTaken);
        return false;
    }
    const std::string target = QuickReportDir + name;
    try {
        // The chosen path decides here, because name has already been given the .xlsx ending.
        // Copying bytes keeps a workbook exactly as it is; a file in the older format needs the
        // conversion, or its content would not match its new ending.
        if (endsWithNoCase(chosenPath, ".xlsx")) {
            // With this option an existing target is an error, so a file that appeared after the
            // check above is not overwritten; the exception ends in the message below.
            fs::copy_file(chosen, fs::path(target), fs::copy_options::none);
        } else {
            // A legacy workbook is read through the conversion and kept as .xlsx.
            wb::Workbook::open(chosenPath)->saveAs(target);
        }
    } catch (const std::exception& e) {
        ShowMsg(e.what());
        return false;
    }
    // Set only after the copy has succeeded; on a refusal the caller's value stays as it was.
    newName = name;
    ShowMsg(kAdded);
    return true;
}

bool RenameQuickReport(const std::string& oldName, const std::string& typedName,
                       const std::vector<std::string>& listed, std::string& newName) {
    newName.clear();
    const std::string typed = gbk::asciiLower(gbk::trim(typedName));
    if (typed.empty()) return true;
    const std::string old = gbk::trim(oldName);
    // The new name keeps the workbook's own ending.
    const std::string ending = endsWithNoCase(old, ".xlsx") ? ".xlsx" : ".xls";
    // Whatever ending was typed is replaced: 快捷表_a.xls renamed to "快捷表_B.xlsx" becomes 快捷表_b.xls.
    // The file's content is not converted by a rename, so its ending has to stay.
    const std::string name = stem(typed) + ending;
    // Must stand before the check, which would find the workbook itself on the shelf and report
    // its own name as taken.
    if (name == gbk::asciiLower(old)) return true;
    if (CheckQuickReportName(name, listed)) return false;

    const std::string shelfFile = existing(QuickReportDir, old);
    const std::string reportFile = existing(ReportDir, WorkbookFileName(old));
    // One error code serves both renames. It starts clear, so a missing shelf file does not hold
    // up the report, while a failed first rename keeps the second from running.
    std::error_code ec;
    if (!shelfFile.empty()) fs::rename(fs::path(shelfFile), fs::path(QuickReportDir + name), ec);
    if (!ec && !reportFile.empty())
        fs::rename(fs::path(reportFile), fs::path(ReportDir + WorkbookFileName(name)), ec);
    if (ec) {
        LogPassedOver(lcFiles(), "renaming the quick report " + old + ": " + ec.message());
        ShowMsg(kRenameFailed);
        return false;
    }
    newName = name;
    ShowMsg(kRenamed);
    return true;
}

bool DeleteQuickReport(const std::string& name) {
    const std::string shelfFile = existing(QuickReportDir, gbk::trim(name));
    const std::string reportFile = existing(ReportDir, WorkbookFileName(gbk::trim(name)));
    // The generated copy is touched only once the workbook is gone; if the workbook cannot be
    // removed, its report stays too.
    if (!removeIfThere(shelfFile) || !removeIfThere(reportFile)) {
        ShowMsg(kDeleteFailed);
        return false;
    }
    ShowMsg(kDeleted);
    return true;
}

std::string GeneratedQuickReportPath(const std::string& name) {
    return ReportDir + WorkbookFileName(gbk::trim(name));
}

std::vector<std::string> GetMonetaryAccounts(const std::string& dbName) {
    std::vector<std::string> codes;
    DbQuery query;
    // A query that cannot be opened gives an empty list, which the caller cannot tell from a set
    // without monetary accounts.
    if (!OpenDbQuery(query, dbName, "select dm from kjkmGL where hb<>0")) return codes;
    for (query->First(); !query->Eof(); query->Next()) codes.push_back(query->AsString("dm"));
    CloseDbQuery(query, true);
    return codes;
}

QuickReportOutcome GenerateQuickReport(const QuickReportRun& run, ReportProgress* progress) {
    QuickReportOutcome outcome;
    const std::string dbName = run.set.dbName;
    // An untouched outcome has neither a report nor a workbook, so each early return from here on
    // leaves nothing to show.
    if (!AccountSetDbExists(dbName, true)) return outcome;
    const std::string name = gbk::trim(run.name);
    const std::string source = existing(QuickReportDir, name);
    if (source.empty()) {
        ShowMsg(kGenerateFailed);
        return outcome;
    }
    const std::string target = GeneratedQuickReportPath(name);
    // The earlier result still open in a spreadsheet program would be saved back over the
    // new one by that program: the operator closes it first.
    if (!SpreadsheetLockBeside(target).empty()) {
        ShowMsg(kCopyFailed);
        return outcome;
    }

    std::string damaged;
    if (!damagedRowMessage(dbName, LeadingInt(run.yearText), damaged)) return outcome;
    if (!damaged.empty()) {
        ShowMsg(damaged);
        return outcome;
    }

    FormulaContext context;
    context.DbName = dbName;
    context.UnitName = run.set.unitName;
    context.TaxNo = run.set.taxNo;
    context.Supervisor = run.set.supervisor;
    context.Accountant = run.set.accountant;
    context.ReportYear = LeadingInt(run.yearText);
    context.ReportMonth = LeadingInt(run.monthText);
    // The range always starts in January: a report for month 5 covers months 1 to 5.
    context.RangeFirstMonth = 1;
    context.RangeLastMonth = context.ReportMonth;
    context.SetStartYear = run.set.beginYear;
    context.SetStartMonth = run.set.beginMonth;
    context.SystemKind = run.set.zdLX;
    context.MonetaryAccounts = GetMonetaryAccounts(dbName);
    // A warning only. The report is still generated, with an empty list of monetary accounts.
    if (context.MonetaryAccounts.empty()) ShowMsg(kNoMonetary);

    FormulaEngine engine;
    if (!engine.Prepare(context)) {
        ShowMsg(kGenerateFailed);
        // The workbook is shown all the same, with its formulas as they stand.
        try {
            outcome.unfinished = wb::Workbook::open(source);
        } catch (const std::exception& e) {
            LogPassedOver(lcFiles(), "showing " + source + " unfilled: " + e.what());
        }
        return outcome;
    }
    std::string error;
    switch (FillReportCopy(engine, source, target, ScanSheets::First, progress, error,
                           &outcome.unfinished)) {
        case ReportCopyResult::Done:
            // This is the one place where report is set, and succeeded() tests nothing else.
            outcome.report = target;
            break;
        case ReportCopyResult::SourceUnreadable:
            ShowMsg(error);
            break;
        case ReportCopyResult::TargetUnwritable:
            LogPassedOver(lcFiles(), "writing " + target + ": " + error);
            ShowMsg(kCopyFailed);
            break;
        case ReportCopyResult::Failed:
            LogPassedOver(lcFiles(), "generating " + target + ": " + error);
            ShowMsg(kGenerateFailed);
            break;
    }
    return outcome;
}
