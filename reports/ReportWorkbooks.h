#pragma once
// Report workbooks: the sheet scan that finds the formula cells of a workbook (a cell whose
// trimmed text, every "？" read as "?" and every "??" removed, begins with "?"), has the
// formula engine evaluate them and writes the results in their place: a single value into
// the formula's own cell, a sequence down the column or, for the 横向 forms, across the
// row up to column 200. Quick reports scan the first sheet of a copy; period end fills the
// month report by scanning every sheet of the account set's report definition.
//
// Promises: the scan area of a sheet runs from A1 to 15 rows and 10 columns past the last
// used row and column (within the sheet); columns are walked left to right and each from the
// top, reading only the cells the sheet holds or the scan wrote, so a scan costs what the
// sheet holds and not the area a stray cell stretches. A formula
// longer than 1000 bytes (GBK, as the workbooks were made for) is evaluated from its first
// 1000; one that fails leaves "(公式错误)"; a value "0" leaves the cell empty. The engine's data
// are released on every exit, and the workbook is written only when the whole scan succeeded
// (through a temporary file and a rename, so an earlier report stays whole until the new one is
// complete). Workbook text never runs as code: formulas go only to the report formula engine.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/workbook/Workbook.h"
#include "reports/FormulaEngine.h"

// What the scan reports while it runs, for the progress controls of a window.
class ReportProgress : public SequenceProgress {
public:
    // A sheet's scan begins: its number (1-based) and the number of cells it scans.
    virtual void SheetBegins(int sheet, int cells) = 0;
    virtual void CellDone() = 0;
    // N cells done at once: cells that hold nothing, passed over (a stray cell far out
    // stretches the scan area to billions of them). Counted one by one unless overridden.
    virtual void CellsDone(int64_t n) {
        for (int64_t i = 0; i < n; ++i) CellDone();
    }
    // Whether the sequences report their rows (quick reports do, period end does not).
    virtual bool ShowsSequences() const { return false; }
    void Begin(int, const std::string&) override {}
    void Step() override {}
    // The scan is over: the controls go back to rest.
    virtual void ScanEnds() {}
};

// "报表" + sheet number + "：", the label of a sheet's scan.
std::string SheetLabelText(int sheet);

enum class ScanSheets { First, All };

enum class ScanResult {
    Done,
    Failed,      // the scan stopped (errorText says why); nothing was written
    SaveFailed,  // the filled workbook could not be written; the file is as it was
};

// Scans the open workbook, with the formula context set and the engine prepared. On success the
// first sheet is active and the workbook is saved: in place, or as SaveAs when given (the workbook
// then names it).
ScanResult ScanReportSheets(FormulaEngine& engine, wb::Workbook& book, ScanSheets sheets,
                            ReportProgress* progress, std::string& errorText,
                            const std::string& saveAs = std::string());

// The text of a cell as the scan reads it: trimmed of blanks and control characters at
// both ends, "？" read as "?" and every "??" removed. The formula is the rest after a
// leading "?", cut to its first 1000 GBK bytes (a character the cut would split is left
// out); false when the cell holds no formula.
bool ReportFormulaOf(const std::string& cellText, std::string& formula);

// The lock a spreadsheet program keeps beside a workbook it has open: LibreOffice's
// ".~lock.<name>#", the "~$<name>" of the others. Its name, empty when there is none. A
// workbook open there must not be replaced: the program still holds the old content and
// writes it back over the new at its next save.
std::string SpreadsheetLockBeside(const std::string& path);

// A copy of a report workbook filled for the prepared engine: Source is read, every
// selected sheet scanned, and the result written to Target (replacing it only when the
// scan succeeded). The engine is released in every case. When the scan fails and
// Unfinished is given, it receives the workbook as far as the scan filled it, unsaved.
enum class ReportCopyResult { Done, SourceUnreadable, Failed, TargetUnwritable };
ReportCopyResult FillReportCopy(FormulaEngine& engine, const std::string& source,
                                const std::string& target, ScanSheets sheets,
                                ReportProgress* progress, std::string& errorText,
                                std::unique_ptr<wb::Workbook>* unfinished = nullptr);
