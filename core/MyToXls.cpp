/*
 * Builds workbooks in memory, shows or previews them through programs on the machine, and exports
 * grids to .xlsx files. SpreadsheetApp owns a list of open workbooks; showing one goes through a
 * file on disk, either its own saved file or a copy in a temporary folder that lasts as long as
 * the program. Both grid exports take the same path: choose a folder, ask before replacing a file,
 * fill and save under the busy cursor, then show the outcome. Folder dialog, PDF preview, busy
 * cursor and program start are replaceable handlers held in file-level variables.
 */
#include "core/MyToXls.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>

#include "core/IniDefaults.h"
#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/winapi/OwnedFolder.h"
#include "platform/winapi/Process.h"
#include "platform/workbook/Convert.h"

namespace fs = std::filesystem;

const char* const SpreadsheetMissingHint =
    "本软件的报表或导入导出等需要电子表的地方，\n"
    "　需要 MicroSoft Excel、或 WPS。\n\r"
    "但你的机器里未安装 MicroSoft Excel、或 WPS。\n"
    "　（或虽有安装 Excel 但因某种原因无法检测出来）\n"
    "\n"
    "请至少安装其中一个，具体方法[以下二选一即可]：\n"
    "　1)安装完整版的 MS Office(内含：Excel)；\n"
    "　2)可上 https://www.wps.cn 下载并安装个人版即可。\n"
    "\n"
    "若还无法解决，按以下步骤可彻底解决：\n"
    "　1)卸载 MS Office（不可省略！）\n"
    "　2)卸载 WPS      （不可省略！）\n"
    "　3)安装 WPS（不能是抢鲜版的！）\n"
    "　4)重启电脑";

const char* const ExportTooFewRowsMessage = "没有数据或数据太少，不予导出（请先查询出数据再导出！";
const char* const ExportSystemFolderMessage = "请不要将数据导到系统所在文件夹！";
const char* const ExportFailedMessage = "导出失败！";
const char* const ExportDoneMessage =
    "导出完毕！\n\n按格式导出“凭证帐簿报表”请见【输出：基本】-【导出全套证账表到 Excel】";
const char* const ExportFolderPrompt = "请选择数据要导出的文件夹";

namespace {

// Each of these handlers may be empty, and every use tests for that before calling.
ProgramLauncher launcher;
PdfPreviewHandler pdfPreview;
FolderBrowser folderBrowser;
BusyCursorHandler busyCursor;

// Starts a program for printPreview. ShowWorkbookFile goes through tryShow instead, which must
// also learn whether the program is there at all.
bool launch(const std::vector<std::string>& argv, std::string* error) {
    if (launcher) return launcher(argv, error);
    return winapi::startDetached(argv, error);
}

// Copies shown for viewing only; removed when the program ends. The folder is held as this
// process's while it runs, so another copy of the program starting meanwhile leaves it.
struct ViewCopies {
    std::mutex lock;
    std::string folder;
    // The folder is removed before its ownership is released, so it is still marked as held while
    // its files disappear. The error code form of remove_all keeps a failed deletion from throwing
    // out of a destructor.
    ~ViewCopies() {
        if (!folder.empty()) {
            std::error_code ec;
            fs::remove_all(folder, ec);
            winapi::releaseOwnedFolder(folder);
        }
    }
    // The folder is made on first use, so a run that shows nothing creates none. An empty result
    // is not remembered as final: the next call tries again, and MakeViewCopy turns it into an
    // error. The lock keeps two threads from each making a folder.
    std::string dir() {
        std::lock_guard<std::mutex> g(lock);
        if (folder.empty()) folder = winapi::makeOwnedTempFolder("korvel-view-");
        return folder;
    }
};
ViewCopies viewCopies;

// Holds the busy cursor for a scope. The destructor also runs on an early return or an exception,
// so the cursor cannot stay busy; copying is barred because each copy would switch it off once
// more.
class BusyScope {
public:
    BusyScope() {
        if (busyCursor) busyCursor(true);
    }
    ~BusyScope() {
        if (busyCursor) busyCursor(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// The folder with one trailing '/', "." and ".." resolved, symbolic links followed.
std::string normalFolder(const std::string& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    // When the path cannot be resolved, the text as given is used and only its trailing slashes
    // are put in order.
    std::string s = ec ? folder : p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s + "/";
}

// The chosen folder is accepted, or the user has been told why not; "" when cancelled
// or refused.
std::string chooseExportFolder() {
    std::string folder = BrowseForFolder(ExportFolderPrompt);
    if (folder.empty()) return {};
    folder = normalFolder(folder);
    // Both sides pass through normalFolder, so a symbolic link or a missing final slash does not
    // make the same folder look like a different one.
    if (!SysDataDir.empty() && gbk::equalNoCase(folder, normalFolder(SysDataDir))) {
        ShowMsg(ExportSystemFolderMessage);
        return {};
    }
    return folder;
}

// Asks before an existing file is replaced; the new workbook is written fresh.
bool mayWrite(const std::string& path) {
    if (!fs::exists(path)) return true;
    return AskYesNo("文件已经存在：\n\n" + path + "\n\n要用这次导出的内容替换它吗？");
}

// Writes the table into a new workbook and saves it, under the busy cursor; the message
// the export ends with, which is shown after the cursor is normal again.
std::string writeExport(const std::string& path, const std::function<void(wb::Worksheet&)>& fill) {
    // Declared before the work and destroyed on return, so the callers show the returned text only
    // after the cursor is back to normal.
    BusyScope busy;
    auto book = wb::Workbook::create();
    try {
        fill(book->activeSheet());
    } catch (const wb::WorkbookError&) {
        return ExportFailedMessage;
    }
    // Saving has its own try block because its reason is worth telling, such as a folder that
    // cannot be written to; a failure while filling gives the plain message alone.
    try {
        book->saveAs(path);
    } catch (const wb::WorkbookError& e) {
        return std::string(ExportFailedMessage) + "\n\n" + e.what();
    }
    return ExportDoneMessage;
}

}  // namespace

std::string SpreadsheetProgramMissingMessage(const std::string& path) {
    return "本机没有找到可以打开电子表的程序（LibreOffice Calc 或 WPS 表格），无法显示：\n\n" +
           path + "\n\n请安装其中一个后再试。";
}

std::string SpreadsheetProgramFailedMessage(const std::string& path,
                                            const std::vector<std::string>& failures) {
    std::string text = "无法启动电子表程序来显示：\n\n" + path + "\n\n原因：";
    for (size_t i = 0; i < failures.size(); ++i)
        text += "\n　" + std::to_string(i + 1) + ")" + failures[i];
    return text +
           "\n\n解决办法：\n　1)安装带窗口的 LibreOffice Calc（Debian：sudo apt-get install "
           "libreoffice-calc）；\n　2)或安装 WPS 表格。";
}

// ---------------------------------------------------------------- SpreadsheetApp

SpreadsheetApp::SpreadsheetApp() = default;
SpreadsheetApp::~SpreadsheetApp() = default;

// Workbooks are counted from 1 here, while books_ and active_ count from 0: index 1 is books_[0].
wb::Workbook& SpreadsheetApp::workbook(int index) {
    if (index < 1 || index > workbookCount())
        throw wb::WorkbookError("工作簿不存在：第 " + std::to_string(index) + " 个");
    return *books_[index - 1];
}

wb::Workbook& SpreadsheetApp::addWorkbook() {
    books_.push_back(wb::Workbook::create());
    active_ = workbookCount() - 1;
    return *books_.back();
}

wb::Workbook& SpreadsheetApp::openWorkbook(const std::string& path) {
    // If opening throws, nothing has been added yet, and the workbook that was active stays so.
    books_.push_back(wb::Workbook::open(path));
    active_ = workbookCount() - 1;
    return *books_.back();
}

wb::Workbook& SpreadsheetApp::activeWorkbook() {
    // active_ is -1 after closeWorkbooks, so a use without an open workbook ends in this error and
    // not in an index outside the list.
    if (active_ < 0 || active_ >= workbookCount()) throw wb::WorkbookError("没有打开的工作簿");
    return *books_[active_];
}

wb::Worksheet& SpreadsheetApp::activeSheet() { return activeWorkbook().activeSheet(); }

void SpreadsheetApp::closeWorkbooks() {
    books_.clear();
    active_ = -1;
}

// Hiding only records the flag. Showing hands every workbook to an outside program and returns
// false if any of them could not be shown; one failure does not stop the rest.
bool SpreadsheetApp::setVisible(bool visible) {
    visible_ = visible;
    if (!visible) return true;
    bool ok = true;
    for (auto& book : books_) {
        std::string path = book->path();
        // An outside program reads the file on disk, so a workbook that was never saved, has
        // unsaved changes or has lost its file is shown through a copy.
        if (path.empty() || !book->saved() || !fs::exists(path)) {
            try {
                path = MakeViewCopy(*book);
            } catch (const wb::WorkbookError& e) {
                ShowMsg(e.what());
                ok = false;
                continue;
            }
        }
        // The call stands before && so that this workbook is still shown after an earlier one has
        // failed.
        ok = ShowWorkbookFile(path) && ok;
    }
    return ok;
}

// Previews the active sheet as a PDF made by LibreOffice; without LibreOffice all open workbooks
// are shown through setVisible instead. The sheets are removed from a copy, so the caller's
// workbook keeps its own.
bool SpreadsheetApp::printPreview(const std::string& title) {
    wb::Workbook& book = activeWorkbook();
    if (!wb::libreOfficeAvailable()) return setVisible(true);
    std::string pdf, error;
    {
        // Writing the copy and converting it take seconds (LibreOffice starting).
        BusyScope busy;
        std::string copy;
        // The preview shows the active sheet only, as the sheet's PrintPreview does.
        try {
            copy = MakeViewCopy(book, title);
            auto only = wb::Workbook::open(copy);
            int keep = book.activeSheetIndex();
            // Runs from the last sheet to the first so that a deletion does not shift the numbers
            // still to be visited. With three sheets and keep 2, sheet 3 goes first, then sheet 1;
            // going upwards, deleting sheet 1 would make the wanted sheet number 1.
            for (int i = only->sheetCount(); i >= 1; --i)
                if (i != keep) only->deleteSheet(i);
            only->save();
        } catch (const wb::WorkbookError& e) {
            error = e.what();
        }
        // Skipped when the copy failed, so the first error is the one reported. The PDF is written
        // beside the copy and is removed with that folder.
        if (error.empty())
            wb::convertWithLibreOffice(copy, "pdf", fs::path(copy).parent_path().string(), pdf,
                                       &error);
    }
    if (!error.empty()) {
        ShowMsg(error);
        return false;
    }
    // The name comes from the title, else from the workbook's own file, else from the PDF, whose
    // name follows the temporary copy.
    const std::string shownAs = !title.empty()        ? title
                                : book.path().empty() ? fs::path(pdf).stem().string()
                                                      : fs::path(book.path()).stem().string();
    if (pdfPreview) {
        pdfPreview(pdf, shownAs);
        return true;
    }
    std::string why;
    if (!launch({"xdg-open", pdf}, &why)) {
        ShowMsg(why);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- bridge routines

bool SpreadsheetAppAvailable(bool /*showMsg*/, bool /*showDetails*/) { return true; }

bool CreateSpreadsheetApp(SpreadsheetAppHandle& app, bool closeOld, bool /*showMsg*/,
                          bool /*killRunning*/) {
    // Releasing the old object leaves what it showed to the user open: those are
    // processes of their own.
    if (closeOld) app.reset();
    // The assignment drops an old object from the handle even when closeOld is false; closeOld
    // only makes it go before the new one is built.
    app = std::make_unique<SpreadsheetApp>();
    return true;
}

// Does nothing for an empty handle, so closing twice is harmless.
void CloseSpreadsheetApp(SpreadsheetAppHandle& app) {
    if (!app) return;
    app->closeWorkbooks();
    app.reset();
}

void KillSpreadsheetProcesses() {}

namespace {
// The programs that can show a workbook, in the order XLS_WPS asks for.
std::vector<std::vector<std::string>> showCommands(const std::string& path) {
    // Only the setting "0" puts LibreOffice first; every other value, an empty one included, puts
    // WPS first. The desktop default stays last, which ShowWorkbookFile depends on when it stops
    // there.
    std::string choice =
        IniReadSetting(GetIniFileName(), {ini::runparams::Section, ini::runparams::XlsWps});
    std::vector<std::vector<std::string>> tries = {{"libreoffice", "--calc", path}, {"et", path}};
    if (choice != "0") std::swap(tries[0], tries[1]);
    tries.push_back({"xdg-open", path});
    return tries;
}

// The name a user knows a program of showCommands by.
std::string programTitle(const std::string& program) {
    if (program == "libreoffice") return "LibreOffice Calc";
    if (program == "et") return "WPS 表格";
    return "桌面默认程序";
}

// Why Program, found on this machine, cannot show a workbook in a window; "" when it can.
std::string windowProblem(const std::string& program) {
    return program == "libreoffice" ? wb::libreOfficeWindowProblem() : std::string();
}

// Tells three outcomes apart: started, there but failed (with why), and not there, which leaves
// both flags false.
struct ShowTry {
    bool started = false;
    bool present = false;  // the program is there: its failure is told, not passed over
    std::string why;
};

ShowTry tryShow(const std::vector<std::string>& argv) {
    ShowTry t;
    if (launcher) {
        // A launcher bound by a test stands for the machine: one that says why it failed
        // stands for a program that is there.
        t.started = launcher(argv, &t.why);
        t.present = t.started || !t.why.empty();
        return t;
    }
    if (winapi::findProgram(argv[0]).empty()) return t;
    t.present = true;
    // Checked before the start, because startDetached reports on starting a process, and one that
    // starts without being able to open a window would count as shown.
    t.why = windowProblem(argv[0]);
    if (t.why.empty()) t.started = winapi::startDetached(argv, &t.why);
    return t;
}

}  // namespace

// Returns the first command that is found and has no known window problem, in the order of the
// user's setting. The path is empty because only the program names are used; the result may be
// xdg-open.
std::string SpreadsheetProgramInstalled() {
    for (const auto& argv : showCommands(""))
        if (!winapi::findProgram(argv[0]).empty() && windowProblem(argv[0]).empty()) return argv[0];
    return {};
}

// Gives the text about a LibreOffice that is installed but cannot open a window; empty both when
// it is missing and when it can.
std::string WindowlessSpreadsheetProgram() {
    if (winapi::findProgram("libreoffice").empty()) return {};
    const std::string why = windowProblem("libreoffice");
    return why.empty() ? std::string() : programTitle("libreoffice") + "（libreoffice）：" + why;
}

// Tries the programs in order until one starts. With LibreOffice first but unable to open a window
// and WPS absent, failures holds one entry, xdg-open is not tried, and the user reads that one
// reason. With neither program there, failures is empty, so xdg-open gets its turn.
bool ShowWorkbookFile(const std::string& path) {
    std::vector<std::string> failures;
    for (const auto& argv : showCommands(path)) {
        // The desktop's default stands in for a machine without either program, not for
        // one whose program failed: it would hand the file to that program, or to none,
        // and nothing would be seen or said.
        if (argv[0] == "xdg-open" && !failures.empty()) break;
        const ShowTry t = tryShow(argv);
        if (t.started) return true;
        if (t.present) failures.push_back(programTitle(argv[0]) + "（" + argv[0] + "）：" + t.why);
    }
    ShowMsg(failures.empty() ? SpreadsheetProgramMissingMessage(path)
                             : SpreadsheetProgramFailedMessage(path, failures));
    return false;
}

// Saves a copy under a name not yet used in the folder: 报表.xlsx, then 报表(2).xlsx, then 报表(3).xlsx.
// An earlier copy may still be open in a viewer, so it is not overwritten. A given name is free
// text and goes through MakeSafeName; the stem of a path is a file name already.
std::string MakeViewCopy(wb::Workbook& book, const std::string& named) {
    std::string dir = viewCopies.dir();
    if (dir.empty()) throw wb::WorkbookError("无法建立临时文件夹");
    std::string stem;
    if (!named.empty())
        MakeSafeName(named, stem);
    else
        stem = book.path().empty() ? "工作簿" : fs::path(book.path()).stem().string();
    std::string path;
    for (int n = 1;; ++n) {
        path = dir + "/" + stem + (n > 1 ? "(" + std::to_string(n) + ")" : "") + ".xlsx";
        if (!fs::exists(path)) break;
    }
    book.saveCopyAs(path);
    return path;
}

// Setting an empty function unbinds a handler: programs are then started directly, a PDF goes to
// xdg-open, BrowseForFolder returns "" as if cancelled, and the cursor is left alone.
void SetProgramLauncher(ProgramLauncher l) { launcher = std::move(l); }
void SetPdfPreviewHandler(PdfPreviewHandler h) { pdfPreview = std::move(h); }
void SetFolderBrowser(FolderBrowser b) { folderBrowser = std::move(b); }
void SetBusyCursorHandler(BusyCursorHandler h) { busyCursor = std::move(h); }

namespace {
// Set only while the two-argument BrowseForFolder runs; this is how a handler that receives just
// the prompt can learn the start folder, through FolderBrowserStart.
std::string browseStart;
}

std::string BrowseForFolder(const std::string& prompt) {
    return folderBrowser ? folderBrowser(prompt) : std::string();
}

std::string BrowseForFolder(const std::string& prompt, const std::string& startFolder) {
    std::error_code ec;
    // A start folder that does not exist is passed on as empty, so the handler need not check it
    // again.
    browseStart = fs::is_directory(startFolder, ec) ? startFolder : std::string();
    const std::string chosen = BrowseForFolder(prompt);
    browseStart.clear();
    return chosen;
}

const std::string& FolderBrowserStart() { return browseStart; }

// ---------------------------------------------------------------- grid exports

std::string ChooseExportFolder() { return chooseExportFolder(); }
bool MayReplaceExportFile(const std::string& path) { return mayWrite(path); }

// Makes the file name end in .xlsx: "a" and "a.xls" both become "a.xlsx", and "a.xlsx" stays. Two
// titles can therefore lead to the same file, which MayReplaceExportFile then asks about.
std::string ExportFileNameFor(const std::string& title) {
    std::string name;
    MakeSafeName(title, name);
    if (VerRightStr(name, 5) == ".xlsx") return name;
    if (VerRightStr(name, 4) == ".xls") return name + "x";
    return name + ".xlsx";
}

// Writes the cells of a grid from sheet column 2 on, leaving column 1 empty. With a heading, the
// heading takes row 1, row 2 stays blank and grid row 0 lands in row 3; without one, grid row 0
// lands in row 1.
void ExportGridToXls(IStringGrid& grid, const std::string& title, const std::string& heading) {
    if (grid.rowCount() <= 2) {
        ShowMsg(ExportTooFewRowsMessage);
        return;
    }
    std::string folder = chooseExportFolder();
    if (folder.empty()) return;
    std::string path = folder + ExportFileNameFor(title);
    if (!mayWrite(path)) return;
    ShowMsg(writeExport(path, [&](wb::Worksheet& ws) {
        const int cols = grid.colCount();
        // A column outside the grid counts as 64 wide, which ends the search for the heading's
        // column below even when no column to the right is visible.
        auto width = [&](int c) { return c >= 0 && c < cols ? grid.colWidth(c) : 64; };
        bool withHeading = !gbk::trim(heading).empty();
        if (withHeading) {
            int shown = 0;
            for (int c = 0; c < cols; ++c)
                if (width(c) > 0) ++shown;
            // Puts the heading near the middle. Sheet column c is matched with grid column c - 2:
            // six visible columns give c = 3, grid column 1, and if that one is hidden c moves on
            // to 4.
            int c = shown / 2;
            if (c < 2) c = 2;
            while (width(c - 2) <= 0) ++c;
            ws.cells(1, c).setValue(heading).setFontSize(16).setBold();
        }
        int written = 0;
        for (int c = 0; c < cols; ++c) {
            // Columns of width 10 or less are left out and the others close up: widths 80, 5 and
            // 60 fill sheet columns 2 and 3.
            if (width(c) <= 10) continue;
            int sheetCol = 2 + written++;
            for (int r = 0; r < grid.rowCount(); ++r)
                ws.setValue(withHeading ? r + 3 : r + 1, sheetCol, grid.cell(c, r));
        }
    }));
}

// Writes the titles into row 1 and one record per row below. A hidden column keeps its sheet
// column at width 0, so grid column i is always sheet column i + 1; ExportGridToXls closes up
// instead.
void ExportDbGridToXls(IDbGrid& grid, const std::string& title) {
    if (!grid.datasetHasRecords()) return;
    std::string folder = chooseExportFolder();
    if (folder.empty()) return;
    std::string path = folder + ExportFileNameFor(title);
    if (!mayWrite(path)) return;
    // Switches the grid's controls off while the export steps through its records, and on again
    // even if the export throws.
    struct ControlsOff {
        IDbGrid& g;
        explicit ControlsOff(IDbGrid& grid) : g(grid) { g.disableControls(); }
        ~ControlsOff() { g.enableControls(); }
    };
    // Declared outside the block so that the controls are on again before the message is shown.
    std::string outcome;
    {
        ControlsOff controlsOff(grid);
        outcome = writeExport(path, [&](wb::Worksheet& ws) {
            grid.first();
            const int cols = grid.columnCount();
            for (int i = 0; i < cols; ++i) {
                if (grid.columnVisible(i))
                    ws.setValue(1, i + 1, grid.columnTitle(i));
                else
                    ws.setColumnWidth(i + 1, 0);
            }
            // n counts records from 1, so the first one goes to row 2. A visible column without a
            // field keeps its title and gets no values.
            for (int n = 1; !grid.eof(); ++n, grid.next())
                for (int i = 0; i < cols; ++i)
                    if (grid.columnVisible(i) && grid.columnHasField(i))
                        ws.setValue(n + 1, i + 1, grid.fieldText(i));
        });
    }
    ShowMsg(outcome);
}

void ColumnLetters(int col, std::string& letters) {
    // 702 is column ZZ (26 + 26 * 26), the last with two letters; a number outside 1 to 702 gives
    // an empty text.
    letters = col >= 1 && col <= 702 ? wb::columnLetters(col) : "";
}

std::string ColumnLetters(int col) {
    std::string s;
    ColumnLetters(col, s);
    return s;
}
