/*
 * Drives the export of grids to workbook files and the bridge that opens, shows and previews
 * workbooks. Real files are written into a temporary tree and read back, while the folder dialog,
 * the busy cursor, the program launcher and the messages are replaced by recorders. A test steers
 * an export through the chosen folder, the queued answers and the set of programs that can start,
 * then inspects both the records and the saved sheet. The handlers are global, so the fixture
 * installs them before each test and removes them afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/MyIniFile.h"
#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "platform/base/MessageSink.h"
#include "platform/workbook/Convert.h"
#include "testsupport/FakeLibreOffice.h"
#include "testsupport/RecordingSink.h"
#include "testsupport/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Folder choice, busy cursor and program start bound to fakes; messages recorded.
class GridExport : public ::testing::Test {
protected:
    void SetUp() override {
        savedSysData = SysDataDir;
        SysDataDir = tmp.dir() + "data/sysdata/";
        tmp.mkdir("data/sysdata");
        tmp.mkdir("out");
        // The lambda reads chosen when it is called, so a test can change the folder between two
        // exports.
        SetFolderBrowser([this](const std::string& prompt) {
            prompts.push_back(prompt);
            return chosen;
        });
        SetBusyCursorHandler([this](bool busy) { busyCalls.push_back(busy); });
        // An attempt is recorded before its outcome is decided, so launched also holds the
        // programs that failed to start. With available empty, no start succeeds.
        SetProgramLauncher([this](const std::vector<std::string>& argv, std::string*) {
            launched.push_back(argv);
            return available.count(argv[0]) > 0;
        });
        // Puts the program in the root of the temporary tree, which is where the tests write
        // cw.ini.
        SetProgramFilePath(tmp.file("Zanfeld"));
        chosen = tmp.dir() + "out";
    }
    // The handlers capture this fixture and must be gone before it is destroyed, or a later call
    // would reach a dead object.
    void TearDown() override {
        SysDataDir = savedSysData;
        SetFolderBrowser(nullptr);
        SetBusyCursorHandler(nullptr);
        SetProgramLauncher(nullptr);
        SetProgramFilePath("");
    }
    // The asset-card grid of the edge cases: column 0 10 pixels, four of 64.
    PlainStringGrid grid(int rows) {
        PlainStringGrid g(5, rows);
        // Row 0 holds the titles, so grid(n) has n - 1 data rows.
        g.setColWidth(0, 10);
        const char* titles[] = {"序", "代码", "名称", "金额", "备注"};
        for (int c = 0; c < 5; ++c) g.setCell(c, 0, titles[c]);
        for (int r = 1; r < rows; ++r) {
            g.setCell(0, r, std::to_string(r));
            g.setCell(1, r, "100" + std::to_string(r));
            g.setCell(2, r, "资产" + std::to_string(r));
            g.setCell(3, r, "1234.5");
            g.setCell(4, r, "");
        }
        return g;
    }

    TempDir tmp;
    RecordingSink sink;
    ScopedMessageSink scoped{sink};
    std::string savedSysData, chosen;
    std::vector<std::string> prompts;
    std::vector<bool> busyCalls;
    std::vector<std::vector<std::string>> launched;
    std::set<std::string> available;
};

}  // namespace

TEST(ColumnLettersTest, OneToZZOnly) {
    struct Case {
        int col;
        const char* letters;
    } cases[] = {{1, "A"},    {26, "Z"},   {27, "AA"}, {52, "AZ"}, {53, "BA"},
                 {676, "YZ"}, {702, "ZZ"}, {703, ""},  {0, ""},    {-1, ""}};
    // The letters form a count in base 26 without a zero: 52 is 1 * 26 + 26, hence AZ rather than
    // a carry to B. 702 = 26 * 26 + 26 is the last two-letter column. The preset "x" shows that
    // out-of-range numbers clear the output.
    for (const Case& c : cases) {
        std::string out = "x";
        ColumnLetters(c.col, out);
        EXPECT_EQ(out, c.letters) << c.col;
    }
}

TEST_F(GridExport, TooFewRowsAreRefusedBeforeAnythingIsAsked) {
    // A title row and one data row are still too few; three rows, as in the next test, are
    // accepted.
    PlainStringGrid g = grid(2);
    ExportGridToXls(g, "样例_固定资产信息表.xls", "");
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "没有数据或数据太少，不予导出（请先查询出数据再导出！");
    EXPECT_EQ(sink.shown[0].title, AppTitle);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(GridExport, TableStartsInColumnBWithoutAndBelowAHeading) {
    PlainStringGrid g = grid(3);
    ExportGridToXls(g, "样例_固定资产信息表.xls", "");
    EXPECT_EQ(prompts, (std::vector<std::string>{"请选择数据要导出的文件夹"}));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(
        sink.lastText(),
        "导出完毕！\n\n按格式导出“凭证帐簿报表”请见【输出：基本】-【导出全套证账表到 Excel】");
    // The cursor must be switched back as well as on, and just once for the whole export.
    EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));
    auto book = wb::Workbook::open(tmp.file("out/样例_固定资产信息表.xlsx"));
    wb::Worksheet& ws = book->activeSheet();
    // Grid column 0 is not exported: its title is missing and grid column 1 lands in sheet column
    // B.
    EXPECT_EQ(ws.value(1, 1), "");
    EXPECT_EQ(ws.value(1, 2), "代码");
    EXPECT_EQ(ws.value(1, 5), "备注");
    EXPECT_EQ(ws.value(2, 2), "1001");
    // Text that looks like a number is stored as a number cell.
    EXPECT_EQ(ws.kind(2, 2), wb::CellKind::Number);
    EXPECT_EQ(ws.value(3, 3), "资产2");
    EXPECT_EQ(ws.value(3, 4), "1234.5");
    EXPECT_EQ(ws.usedRowCount(), 3);

    // With a heading: 5 columns above 0 wide give c = 2, the heading in B1.
    sink.shown.clear();
    // The trailing slash must lead to the same file as before, which is why the question about
    // replacing it comes up.
    chosen = tmp.dir() + "out/";
    sink.answers = {MsgAnswer::Yes};  // replace the first export
    ExportGridToXls(g, "样例_固定资产信息表.xls", "固定资产信息表");
    EXPECT_EQ(sink.shown.front().buttons, MsgButtons::YesNo);
    auto again = wb::Workbook::open(tmp.file("out/样例_固定资产信息表.xlsx"));
    wb::Worksheet& hs = again->activeSheet();
    EXPECT_EQ(hs.value(1, 2), "固定资产信息表");
    EXPECT_DOUBLE_EQ(hs.font(1, 2).size, 16);
    EXPECT_TRUE(hs.font(1, 2).bold);
    // Row 2 stays blank below the heading, so the titles move to row 3 and the data starts in row
    // 4.
    EXPECT_EQ(hs.value(2, 2), "");
    EXPECT_EQ(hs.value(3, 2), "代码");
    EXPECT_EQ(hs.value(4, 2), "1001");
    EXPECT_EQ(hs.value(5, 3), "资产2");
}

TEST_F(GridExport, HeadingColumnFromTheShownColumns) {
    PlainStringGrid g(10, 3);
    for (int c = 0; c < 10; ++c) g.setCell(c, 0, "t" + std::to_string(c));
    // Widths of 0 and below both count as hidden, which leaves 10 - 3 = 7 shown columns.
    g.setColWidth(3, 0);
    g.setColWidth(4, -1);
    g.setColWidth(2, 0);
    ExportGridToXls(g, "h", "标题");
    auto book = wb::Workbook::open(tmp.file("out/h.xlsx"));
    // 7 shown columns: c = 3; grid column 1 is shown, so the heading is in C1.
    EXPECT_EQ(book->activeSheet().value(1, 3), "标题");

    g.setColWidth(1, 0);  // 6 shown: c = 3; grid columns 1 to 4 hidden move it on to 7
    sink.answers = {MsgAnswer::Yes};
    ExportGridToXls(g, "h", "标题");
    auto again = wb::Workbook::open(tmp.file("out/h.xlsx"));
    // The results fit half the shown columns, rounded down, then one step right for each hidden
    // grid column met at c - 2: c = 3, 4, 5 and 6 meet hidden columns 1 to 4, and c = 7 meets
    // column 5, which is shown.
    EXPECT_EQ(again->activeSheet().value(1, 7), "标题");
}

TEST_F(GridExport, FileNamesFoldersAndRefusals) {
    // A slash cannot stay in a file name and becomes an underscore. The ending .xls turns into
    // .xlsx and .xlsx is kept, but the match is case-sensitive, so .XLS counts as part of the name
    // and gets the new ending appended.
    struct Case {
        const char* title;
        const char* file;
    } cases[] = {{"a/b_会计科目.xls", "a_b_会计科目.xlsx"},
                 {"财务公式一览表.xlsx", "财务公式一览表.xlsx"},
                 {"凭证.XLS", "凭证.XLS.xlsx"},
                 {"无后缀", "无后缀.xlsx"}};
    for (const Case& c : cases) EXPECT_EQ(ExportFileNameFor(c.title), c.file) << c.title;

    PlainStringGrid g = grid(4);
    // The same folder written three ways: without the final slash, in other letter case, and
    // through a data/x that was never created. The refusal must therefore compare normalised paths
    // and not the text as given.
    for (std::string folder : {tmp.dir() + "data/sysdata", tmp.dir() + "data/SYSDATA/",
                               tmp.dir() + "data/x/../sysdata/"}) {
        sink.shown.clear();
        chosen = folder;
        ExportGridToXls(g, "x.xls", "");
        ASSERT_EQ(sink.shown.size(), 1u) << folder;
        EXPECT_EQ(sink.lastText(), "请不要将数据导到系统所在文件夹！") << folder;
    }
    EXPECT_FALSE(fs::exists(tmp.file("data/sysdata/x.xlsx")));
    // The main data folder above sysdata is accepted.
    chosen = tmp.dir() + "data";
    ExportGridToXls(g, "x.xls", "");
    EXPECT_TRUE(fs::exists(tmp.file("data/x.xlsx")));
    // Cancelling the folder choice writes nothing and says nothing.
    sink.shown.clear();
    chosen = "";
    ExportGridToXls(g, "y.xls", "");
    EXPECT_TRUE(sink.shown.empty());
    // An unwritable folder is reported, not thrown.
    chosen = tmp.dir() + "no/such/folder";
    ExportGridToXls(g, "z.xls", "");
    ASSERT_FALSE(sink.shown.empty());
    // The text after this opening is left unchecked; what matters is that the failure arrives as a
    // message.
    EXPECT_EQ(sink.lastText().rfind("导出失败！", 0), 0u);
}

TEST_F(GridExport, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    PlainStringGrid big = grid(6);
    ExportGridToXls(big, "t.xls", "");
    PlainStringGrid small = grid(3);
    sink.shown.clear();
    sink.answers = {MsgAnswer::No};
    ExportGridToXls(small, "t.xls", "");
    // The question is the only message: after a No there is no completion notice, and the six rows
    // of the first export are still in the file.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_NE(sink.lastText().find(tmp.file("out/t.xlsx")), std::string::npos);
    EXPECT_EQ(wb::Workbook::open(tmp.file("out/t.xlsx"))->activeSheet().usedRowCount(), 6);
    sink.answers = {MsgAnswer::Yes};
    ExportGridToXls(small, "t.xls", "");
    // A fresh file: no rows of the old, longer table remain.
    EXPECT_EQ(wb::Workbook::open(tmp.file("out/t.xlsx"))->activeSheet().usedRowCount(), 3);
}

namespace {
// A dataset with a cursor: fieldText reads the current row only, so the export has to walk it with
// first, eof and next. Reading a field once eof is true would index past the rows. The three
// columns are described by parallel vectors, the middle one hidden.
struct FakeDbGrid : IDbGrid {
    std::vector<std::string> titles{"日期", "隐藏", "摘要"};
    std::vector<bool> visible{true, false, true};
    std::vector<std::vector<std::string>> rows{{"2024-5-1", "x", "提现"},
                                               {"2024-5-2", "y", "还款"}};
    size_t at = 0;
    // Up on disable and down on enable, so 0 after an export means the calls were balanced.
    int disabled = 0;
    bool datasetHasRecords() const override { return !rows.empty(); }
    int columnCount() const override { return 3; }
    bool columnVisible(int c) const override { return visible[c]; }
    std::string columnTitle(int c) const override { return titles[c]; }
    bool columnHasField(int) const override { return true; }
    std::string fieldText(int c) const override { return rows[at][c]; }
    void first() override { at = 0; }
    bool eof() const override { return at >= rows.size(); }
    void next() override { ++at; }
    void disableControls() override { ++disabled; }
    void enableControls() override { --disabled; }
};
}  // namespace

TEST_F(GridExport, DataAwareGridKeepsColumnPositionsAndHidesHiddenOnes) {
    FakeDbGrid g;
    ExportDbGridToXls(g, "样例_凭证一览表.xls");
    EXPECT_EQ(g.disabled, 0);
    // The export leaves the cursor at the end and does not return to the row it started from.
    EXPECT_TRUE(g.eof());
    auto book = wb::Workbook::open(tmp.file("out/样例_凭证一览表.xlsx"));
    wb::Worksheet& ws = book->activeSheet();
    EXPECT_EQ(ws.value(1, 1), "日期");
    EXPECT_EQ(ws.value(1, 2), "");
    // The hidden column keeps its place with width 0 and no contents, so the third grid column is
    // still sheet column C. Unlike the string grid, this export starts in column A.
    EXPECT_DOUBLE_EQ(ws.columnWidth(2), 0);
    EXPECT_EQ(ws.value(1, 3), "摘要");
    EXPECT_EQ(ws.value(3, 3), "还款");
    EXPECT_EQ(ws.value(2, 2), "");
    // An empty dataset: nothing asked, nothing said.
    FakeDbGrid empty;
    empty.rows.clear();
    prompts.clear();
    sink.shown.clear();
    ExportDbGridToXls(empty, "e.xls");
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(GridExport, BridgeContractsAndShowingWorkbooks) {
    EXPECT_TRUE(SpreadsheetAppAvailable(false, false));
    SpreadsheetAppHandle app;
    CloseSpreadsheetApp(app);  // empty: nothing happens
    ASSERT_TRUE(CreateSpreadsheetApp(app, true, true, false));
    // Write and close.
    std::string path = tmp.file("out/book.xlsx");
    app->addWorkbook();
    // Saving under a path first lets the plain save() below write the later change to the same
    // file.
    app->workbook(1).saveAs(path);
    app->activeSheet().setValue(1, 1, "1");
    app->activeWorkbook().save();
    CloseSpreadsheetApp(app);
    EXPECT_FALSE(app);
    // Read and close.
    CreateSpreadsheetApp(app, true, true, true);
    EXPECT_EQ(app->openWorkbook(path).activeSheet().value(1, 1), "1");
    wb::Worksheet* sheet = &app->activeSheet();
    wb::Workbook* bookVar = &app->activeWorkbook();
    // The sheet and the workbook belong to the application object, so the raw pointers are cleared
    // along with the handle instead of being left dangling.
    ReleaseSpreadsheetObjects(sheet, bookVar, app);
    EXPECT_EQ(sheet, nullptr);
    EXPECT_FALSE(app);
    KillSpreadsheetProcesses();

    // Show to the user: the saved file itself, LibreOffice first by default.
    tmp.write("cw.ini", "[RunParams]\r\nXLS_WPS=0\r\n");
    // Both programs could start, so the order of the attempts alone decides which one is recorded.
    available = {"libreoffice", "et"};
    CreateSpreadsheetApp(app, true, true, false);
    app->openWorkbook(path);
    EXPECT_TRUE(app->setVisible(true));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"libreoffice", "--calc", path}));
    // WPS first when chosen; a changed workbook is shown as a copy.
    tmp.write("cw.ini", "[RunParams]\r\nXLS_WPS=1\r\n");
    launched.clear();
    // The change is not saved, so the file on disk no longer matches the workbook; the copy
    // carries the new value, and the workbook must still count as unsaved afterwards.
    app->activeSheet().setValue(2, 1, "2");
    EXPECT_TRUE(app->setVisible(true));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0][0], "et");
    EXPECT_NE(launched[0][1], path);
    EXPECT_EQ(wb::Workbook::open(launched[0][1])->activeSheet().value(2, 1), "2");
    EXPECT_FALSE(app->activeWorkbook().saved());
    // Neither program: the desktop default, then a clear message.
    available = {"xdg-open"};
    launched.clear();
    EXPECT_TRUE(ShowWorkbookFile(path));
    // The last attempt is the one to look at, because refused starts of the spreadsheet programs
    // are recorded before it.
    EXPECT_EQ(launched.back()[0], "xdg-open");
    available.clear();
    sink.shown.clear();
    EXPECT_FALSE(ShowWorkbookFile(path));
    EXPECT_EQ(sink.lastText(), SpreadsheetProgramMissingMessage(path));
    // Opening what is not a workbook reports it.
    tmp.write("out/bad.xlsx", "x");
    EXPECT_THROW(app->openWorkbook(tmp.file("out/bad.xlsx")), wb::WorkbookError);
}

TEST_F(GridExport, PrintPreviewShowsAPdfOfTheWorkbook) {
    SpreadsheetAppHandle app;
    CreateSpreadsheetApp(app, true, true, false);
    app->addWorkbook().activeSheet().setValue(1, 1, "科目汇总表");
    std::string shownPdf, shownTitle;
    // The handler writes to local strings by reference, so it has to be removed before this test
    // returns.
    SetPdfPreviewHandler([&](const std::string& pdf, const std::string& title) {
        shownPdf = pdf;
        shownTitle = title;
    });
    available = {"libreoffice"};
    tmp.write("cw.ini", "[RunParams]\r\nXLS_WPS=0\r\n");
    EXPECT_TRUE(app->printPreview());
    // The outcome depends on the machine: with a usable LibreOffice a PDF goes to the handler and
    // no program is launched, otherwise the launcher receives the workbook.
    if (wb::libreOfficeAvailable()) {
        EXPECT_TRUE(fs::exists(shownPdf));
        EXPECT_EQ(fs::path(shownPdf).extension(), ".pdf");
        EXPECT_TRUE(launched.empty());
    } else {
        // Without LibreOffice the workbook is shown in the spreadsheet program.
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0][0], "libreoffice");
    }
    SetPdfPreviewHandler(nullptr);
    // The call takes variables of other types too and resets them to their empty value, here two
    // strings.
    ReleaseSpreadsheetObjects(shownPdf, shownTitle, app);
    EXPECT_TRUE(shownPdf.empty());
}

TEST_F(GridExport, ALibreOfficeWithoutWindowsIsNotStartedAndAFailedStartIsTold) {
    SetProgramLauncher(nullptr);  // the machine's own programs: only the fake one is on PATH
    tmp.write("cw.ini", "[RunParams]\r\nXLS_WPS=0\r\n");
    const std::string path = tmp.file("out/book.xlsx");
    // Written without the application object, since this test needs just a valid file to show.
    wb::Workbook::create()->saveAs(path);
    {
        // Debian's -nogui LibreOffice: not started (it would end with an error, unseen),
        // and the message names it and why.
        FakeLibreOffice calc(false);
        // This fake lives only in this block, so it is gone before the windowed one below takes
        // its place.
        EXPECT_EQ(SpreadsheetProgramInstalled(), "");
        EXPECT_EQ(WindowlessSpreadsheetProgram(),
                  "LibreOffice Calc（libreoffice）：" + wb::libreOfficeWindowProblem());
        EXPECT_NE(wb::libreOfficeWindowProblem().find("不带窗口"), std::string::npos);
        sink.shown.clear();
        EXPECT_FALSE(ShowWorkbookFile(path));
        const std::string told = sink.lastText();
        EXPECT_EQ(told, SpreadsheetProgramFailedMessage(path, {"LibreOffice Calc（libreoffice）：" +
                                                               wb::libreOfficeWindowProblem()}));
        EXPECT_EQ(told.rfind("无法启动电子表程序来显示：\n\n" + path +
                                 "\n\n原因：\n　1)LibreOffice "
                                 "Calc（libreoffice）：它是不带窗口的版本",
                             0),
                  0u)
            << told;
        EXPECT_NE(told.find("解决办法："), std::string::npos);
        // An empty result means the fake was not run at all, which the message alone could not
        // prove.
        EXPECT_EQ(calc.startedWith(300), "");
    }
    {
        // The LibreOffice with windows is started with the file.
        FakeLibreOffice calc(true);
        EXPECT_EQ(SpreadsheetProgramInstalled(), "libreoffice");
        EXPECT_EQ(WindowlessSpreadsheetProgram(), "");
        EXPECT_TRUE(ShowWorkbookFile(path));
        // Reads back the arguments the fake program received, so this covers a real process start
        // and not a recorded one.
        EXPECT_EQ(calc.startedWith(5000), "--calc " + path);
        // One the system refuses to run: the failed start is told, naming the program.
        calc.breakProgram();
        sink.shown.clear();
        EXPECT_FALSE(ShowWorkbookFile(path));
        EXPECT_NE(
            sink.lastText().find("1)LibreOffice Calc（libreoffice）：无法启动程序：libreoffice"),
            std::string::npos)
            << sink.lastText();
    }
}
