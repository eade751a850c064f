#pragma once
// Quick reports: report workbooks of the operator's own design on the shelf of the quick-
// report folder (快捷报表/, names beginning with "快捷表_"), created, added, renamed and
// deleted there, and generated on demand for any account set, year and month: the
// workbook's first sheet is filled by the report formula engine and written into the
// report folder (报表/) under the same name. Generating changes nothing in the account
// set. The window (reports/ui/MyQtBB) asks and chooses; everything it does to files and
// data is here.
//
// Promises: names this shelf makes are in lower case and end in ".xlsx" (a chosen .xls is
// converted); a name that would leave its folder ("/", "\", "..") is refused; a failed
// generation writes nothing and the earlier generated copy stays as it was, but what it
// filled is handed back to be shown; an earlier copy still open in a spreadsheet program
// (its lock file beside it) is not generated over. Messages go through the message sink.
#include <memory>
#include <string>
#include <vector>

#include "core/MyZtList.h"
#include "reports/FormulaContext.h"
#include "reports/ReportWorkbooks.h"

extern const char* const QuickReportPrefix;  // "快捷表_"

// The shelf: every workbook of the quick-report folder ("*.xls*") whose name holds
// "快捷表_", in ascending order (ASCII letters without case).
std::vector<std::string> ListQuickReports();

// True when Name is refused for a new workbook or a new name, after its message: not
// beginning with "快捷表_", leaving the folder, or taken by a listed entry or a file, in
// either ending (".xls" or ".xlsx": both would be generated into one report).
bool CheckQuickReportName(const std::string& name, const std::vector<std::string>& listed);

// The file name of a typed name: trimmed, ASCII letters lowered, ".xlsx" at the end (".xls"
// becomes ".xlsx"). Empty for an empty name or the bare prefix.
std::string QuickReportFileName(const std::string& typed);

// A new empty workbook (three sheets) on the shelf; false after the message.
bool CreateQuickReport(const std::string& name);

// Copies a workbook from elsewhere onto the shelf as "快捷表_" + its lower-cased name
// (converted to .xlsx when it is an .xls); NewName receives the name it got. False after
// the message when the file is on the shelf already, the name is taken (in either ending)
// or the copy fails.
bool AddQuickReport(const std::string& chosenPath, std::string& newName);

// Renames a workbook and its generated copy; NewName receives the file name the typed
// name became (empty when nothing was to be done). False after the message; true also
// when nothing was to be done (an empty name, the same name).
bool RenameQuickReport(const std::string& oldName, const std::string& typedName,
                       const std::vector<std::string>& listed, std::string& newName);

// Deletes a workbook and its generated copy; false after "删除失败！".
bool DeleteQuickReport(const std::string& name);

// Where a workbook of the shelf is generated: the report folder, the same name (".xlsx").
std::string GeneratedQuickReportPath(const std::string& name);

// The codes of the set's monetary accounts (kjkmGL hb), in the table's order.
std::vector<std::string> GetMonetaryAccounts(const std::string& dbName);

// What a generation needs: the workbook's name on the shelf, the account set and the
// period as typed.
struct QuickReportRun {
    std::string name;
    ChosenAccountSet set;
    std::string yearText, monthText;
};
// What a generation leaves for the spreadsheet program to show.
struct QuickReportOutcome {
    // The filled report in the report folder, after a generation that succeeded.
    std::string report;
    // After "▲错误：生成报表时产生错。": the workbook as far as it was filled, not saved (the
    // earlier generated copy stays as it was); unfilled when the engine could not start.
    std::unique_ptr<wb::Workbook> unfinished;
    bool succeeded() const { return !report.empty(); }
};
// Generates the report. A run refused before the evaluation (the set's database or the
// workbook cannot be read, the earlier report is open in a spreadsheet program, an amount or
// quantity of the report year's or the year before's lines or balances is no number, the report
// cannot be written) leaves nothing to show, after the messages that say why (a damaged row is
// named); a run whose evaluation failed still leaves its workbook to show.
QuickReportOutcome GenerateQuickReport(const QuickReportRun& run, ReportProgress* progress);
