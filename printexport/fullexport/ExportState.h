#pragma once
// The state of the full export (导出全套证账表): what the export window hands the run, the
// account set being exported, the query slots the stages share, the counts of the used
// pairs and the layout settings of cw.ini [ExpALL]. One set of values for the program, as
// the stages expect; the run sets the five values of a set together.
//
// The stages see the window only through ExportWindow (its three progress rows, a repaint
// and a turn of the message queue), so they run and are tested without a screen. The
// workbooks are made in-process (platform/workbook); no spreadsheet program runs.
//
// Promises: the year and the months reach SQL as bound values, parsed once by the run; a
// set name's "/" and "\" become "_" in file names, so a file never leaves the chosen folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MyDBUtils.h"

namespace wb {
class Workbook;
}

// The window as the stages see it. Row 1 is the set level (总进程), row 2 the stage level
// (分项进程), row 3 the sheet level (细项进程).
class ExportWindow {
public:
    virtual ~ExportWindow() = default;
    virtual void ProgressVisible(bool on) = 0;
    virtual void ProgressLabel(int row, const std::string& text) = 0;
    virtual void ProgressRange(int row, int max) = 0;
    virtual void ProgressStep(int row) = 0;
    virtual void ProgressFull(int row) = 0;
    // The elapsed-time line under the progress rows (Panel3).
    virtual void ElapsedText(const std::string& text) = 0;
    virtual void Repaint() = 0;
    // One turn of the message queue (the run asks for it once per set).
    virtual void ProcessMessages() = 0;
};

// A window that shows nothing: for runs without a screen (benchmarks, tests).
class SilentExportWindow : public ExportWindow {
public:
    void ProgressVisible(bool) override {}
    void ProgressLabel(int, const std::string&) override {}
    void ProgressRange(int, int) override {}
    void ProgressStep(int) override {}
    void ProgressFull(int) override {}
    void ElapsedText(const std::string&) override {}
    void Repaint() override {}
    void ProcessMessages() override {}
};

extern bool ExportDemoMode;  // true while the demonstration runs

// Account sets of cwSys.mdb as the window lists them (paused ones included).
extern DbQuery ExportSetQuery;
// The query slots of the stages; each stage closes and reopens what it uses.
extern DbQuery ExportListQuery;
extern DbQuery ExportAuxQuery;
extern DbQuery ExportDataQuery1;
extern DbQuery ExportDataQuery2;
// Distinct (kjdm, fzdm1, kjsx, fzsx) of yeGL and pzGL in the year and months, by kjdm.
extern DbQuery ExportUsedPairsQuery;

// The set being exported.
extern int32_t ExportZdLX;  // 1: government accounting
extern int32_t ExportSetId;
extern std::string ExportDbName;
extern std::string ExportSetName;
extern std::string ExportUnitName;

// The workbook of the stage that is writing one (in place of the spreadsheet program).
extern std::unique_ptr<wb::Workbook> ExportSpreadsheet;
extern std::string ExportFileName;
extern std::string ExportIniFileName;

extern int32_t ExportPairCount;
extern int32_t ExportAccountCount;
extern int32_t ExportAttrPairCount;
extern int32_t ExportQtyPairCount;
extern int32_t ExportJournalPairCount;

// " (month >= 1) and (month <= 12) " as the run shows it; the statements bind the months.
extern std::string ExportMonthCondition;
extern int32_t ExportVoucherBlockRows;  // LnsPerSht_PZ + 8

// What the window asked for, parsed once by the run (the stages read these in place of the
// window's fields): the year as typed and as a number, the months, the folder (ending in
// '/'), the general ledger with totals only (chkZZ_YN), fixed-asset accounts left out of
// the detail ledgers (chkNotGdzcLjzj).
extern std::string ExportYearText;
extern int32_t ExportYear;
extern int32_t ExportMonth1;
extern int32_t ExportMonth2;
extern std::string ExportFolder;
extern bool ExportZzTotalsOnly;
extern bool ExportNoAssets;

// Pairs a detail-ledger workbook left out at its 3000-sheet limit, one text each; the run
// names them in its closing message.
extern std::vector<std::string> ExportLeftOut;

// The used-pair statement with its two month bounds and the year bound; for the run.
std::string UsedPairsSql();
// Sets the five counts from ExportUsedPairsQuery (rows in kjdm order).
void CountUsedPairs();

// The detail-ledger file kind of Mode (1-4) and Which (1-3): Form 0 the kind, 1 the kind
// with ".xlsx", 2 the full path in ExportFolder; any other Form leaves Name as it was.
void MakeExportFileName(int Mode, int Which, int Form, std::string& Name);
std::string DetailLedgerKind(int Mode, int Which);

// The file name of the current set, year and Kind in the export folder: "<set>_<year>_<kind>.xlsx".
std::string ExportFileOf(const std::string& Kind);
// Sets ExportFileName for Kind and tells whether that file exists; with ShowMsg the old-file
// message is shown when it does.
bool CheckOldExportFile(const std::string& Kind, bool ShowMsg);

// Frees the stage's workbook without saving.
void CloseExportApp();

// Frees every query slot and the workbook (the window's FormClose).
void CloseExportState();

// The stages' shared workbook life: a new workbook, or the file at ExportFileName opened
// when it exists; written once, complete, by SaveExportWorkbook.
void OpenExportWorkbook();
void SaveExportWorkbook();

// Text of a number as the sheets show it (15 significant digits).
std::string ExportNumberText(double value);
