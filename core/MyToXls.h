#pragma once
// The spreadsheet bridge and the grid exports.
//
// Workbooks are read, filled and built in-process by our own workbook model
// (platform/workbook); no spreadsheet program is needed for that, so the checks that
// one is available pass and nothing is ever ended. A spreadsheet program of the desktop
// is started only to show a workbook to the user: LibreOffice Calc or WPS Spreadsheets
// as cw.ini [RunParams] XLS_WPS chooses, else the desktop's default program.
//
// The "application object" of the callers is a SpreadsheetApp held in a
// SpreadsheetAppHandle (empty for none), made only by CreateSpreadsheetApp and ended by
// CloseSpreadsheetApp or ReleaseSpreadsheetObjects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/StringGrid.h"
#include "platform/workbook/Workbook.h"

// The open workbooks of one caller, in the order they were added or opened.
class SpreadsheetApp {
public:
    SpreadsheetApp();
    ~SpreadsheetApp();
    SpreadsheetApp(const SpreadsheetApp&) = delete;
    SpreadsheetApp& operator=(const SpreadsheetApp&) = delete;

    int workbookCount() const { return static_cast<int>(books_.size()); }
    wb::Workbook& workbook(int index);  // WorkBooks(index), 1-based
    // WorkBooks.Add: a new workbook with Sheet1..Sheet3; it becomes the active one.
    wb::Workbook& addWorkbook();
    // WorkBooks.Open: .xlsx, or .xls through LibreOffice; throws wb::WorkbookError
    // with a message for the user.
    wb::Workbook& openWorkbook(const std::string& path);
    wb::Workbook& activeWorkbook();  // throws when none is open
    wb::Worksheet& activeSheet();
    // WorkBooks.Close: every workbook is closed without saving.
    void closeWorkbooks();

    // Visible := true shows every open workbook in the desktop's spreadsheet program: a
    // workbook saved under its name is opened there itself (so the user can edit and
    // save it), an unsaved or changed one as a copy in the temporary folder. False when
    // a workbook could not be shown (the user has been told).
    bool setVisible(bool visible);
    bool visible() const { return visible_; }

    // The sheet's print preview: the active workbook as PDF (through LibreOffice) in our
    // preview window, titled Title (what the sheet is; empty: the workbook's file name),
    // the busy cursor up while the PDF is made; without LibreOffice the workbook is shown
    // as by setVisible.
    bool printPreview(const std::string& title = {});

private:
    std::vector<std::unique_ptr<wb::Workbook>> books_;
    int active_ = -1;
    bool visible_ = false;
};

using SpreadsheetAppHandle = std::unique_ptr<SpreadsheetApp>;

// The Part's text for a machine without a spreadsheet program. The bridge works
// in-process here, so nothing shows it; kept for the environment check.
extern const char* const SpreadsheetMissingHint;
// Shown when no program of the desktop can show a workbook.
std::string SpreadsheetProgramMissingMessage(const std::string& path);
// Shown when the programs there could not show it; each failure names the program and why
// ("LibreOffice Calc（libreoffice）：…").
std::string SpreadsheetProgramFailedMessage(const std::string& path,
                                            const std::vector<std::string>& failures);

bool SpreadsheetAppAvailable(bool showMsg, bool showDetails);
bool CreateSpreadsheetApp(SpreadsheetAppHandle& app, bool closeOld, bool showMsg, bool killRunning);
// Closes every workbook without saving and empties app; nothing for an empty handle.
void CloseSpreadsheetApp(SpreadsheetAppHandle& app);
// Empties the range and sheet variables of a caller, then closes app.
template <class Obj1, class Obj2>
void ReleaseSpreadsheetObjects(Obj1& obj1, Obj2& obj2, SpreadsheetAppHandle& app) {
    obj1 = {};
    obj2 = {};
    CloseSpreadsheetApp(app);
}
// Ends nothing: we never start a spreadsheet process that must be ended, and the user's
// own spreadsheet windows are not ours to close.
void KillSpreadsheetProcesses();

// Shows a workbook file in the desktop's spreadsheet program (XLS_WPS "0" or missing:
// LibreOffice Calc first, otherwise WPS first; then the desktop default, only when neither
// is there). A LibreOffice that cannot open windows is not started. Neither program: the
// message SpreadsheetProgramMissingMessage; a program there that could not be started:
// SpreadsheetProgramFailedMessage. Arguments go as a vector, no shell.
bool ShowWorkbookFile(const std::string& path);
// The desktop program ShowWorkbookFile would start first ("libreoffice", "et",
// "xdg-open"), or "" when there is none.
std::string SpreadsheetProgramInstalled();
// A spreadsheet program of this machine that cannot open windows, named with the reason
// ("LibreOffice Calc（libreoffice）：它是不带窗口的版本…"); "" when there is none.
std::string WindowlessSpreadsheetProgram();
// A private copy of the workbook in the temporary folder, removed when the program ends;
// named Stem when given, else after the workbook's file.
std::string MakeViewCopy(wb::Workbook& book, const std::string& stem = {});

// Hooks the window layer binds; tests bind fakes.
using ProgramLauncher =
    std::function<bool(const std::vector<std::string>& argv, std::string* error)>;
void SetProgramLauncher(ProgramLauncher launcher);  // empty: start detached processes
using PdfPreviewHandler = std::function<void(const std::string& pdfPath, const std::string& title)>;
void SetPdfPreviewHandler(PdfPreviewHandler handler);  // empty: the desktop's PDF viewer
using FolderBrowser = std::function<std::string(const std::string& prompt)>;
void SetFolderBrowser(FolderBrowser browser);
// The folder the user picks in the folder browser (file-system folders only); "" when
// cancelled or when no browser is bound.
std::string BrowseForFolder(const std::string& prompt);
// The same, the browser starting in StartFolder (none when empty or missing).
std::string BrowseForFolder(const std::string& prompt, const std::string& startFolder);
// The folder the browser bound here is to start in during the call (empty: its own choice).
const std::string& FolderBrowserStart();
using BusyCursorHandler = std::function<void(bool busy)>;
void SetBusyCursorHandler(BusyCursorHandler handler);

// A data-aware grid as the export sees it: its columns and the dataset behind it.
class IDbGrid {
public:
    virtual ~IDbGrid() = default;
    // The dataset exists, is open and holds records.
    virtual bool datasetHasRecords() const = 0;
    virtual int columnCount() const = 0;
    virtual bool columnVisible(int col) const = 0;
    virtual std::string columnTitle(int col) const = 0;
    virtual bool columnHasField(int col) const = 0;
    // The field's plain text in the current record (its display format not applied).
    virtual std::string fieldText(int col) const = 0;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    virtual void disableControls() {}
    virtual void enableControls() {}
};

// Texts of the exports.
extern const char* const ExportTooFewRowsMessage;
extern const char* const ExportSystemFolderMessage;
extern const char* const ExportFailedMessage;
extern const char* const ExportDoneMessage;
extern const char* const ExportFolderPrompt;

// Writes what the grid shows into Title's workbook in a folder the user picks; Heading
// (when not blank) above the table in 16 pt bold. An existing file is replaced only
// after the user agrees, and then by a fresh workbook.
void ExportGridToXls(IStringGrid& grid, const std::string& title, const std::string& heading);
void ExportDbGridToXls(IDbGrid& grid, const std::string& title);
// The folder of an export, asked with ExportFolderPrompt: "" when cancelled, or when it
// is the data folder (after ExportSystemFolderMessage). Ends in '/'.
std::string ChooseExportFolder();
// True when Path does not exist yet, or the user agrees to replace it (the grid export's
// question).
bool MayReplaceExportFile(const std::string& path);
// The file name an export writes for Title: the safe name, ".xls" written as ".xlsx".
std::string ExportFileNameFor(const std::string& title);
// "A".."ZZ" for 1..702, else "".
void ColumnLetters(int col, std::string& letters);
std::string ColumnLetters(int col);
