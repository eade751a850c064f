// The scripts of the full export (32), the quick-report design (33) and the places a user
// tends to overlook (39). Each is a single scene that stops at its end tick.
//
// The full export writes into the demonstration's own folder 其他/演示导出/, which the script
// makes and clears of the demo's earlier exports only: a drive root is not the program's to
// fill or clean. The quick-report design writes its workbook through the quick-report
// window's own application object (QuickReportApp), opened there by 设计 without starting
// the spreadsheet program, since the script could neither type into that program nor close
// it; 生成并查看 shows each generated report as it does for a user.
#include <algorithm>

#include "core/MyPubStatus.h"
#include "core/MyToXls.h"
#include "reports/ui/MyQtBB.h"
#include "tools/DemoFiles.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"

namespace {
constexpr const char* kExport = "TfrmQtExp2";
constexpr const char* kExportFormat = "TfrmExpFormat2";
constexpr const char* kQuickReport = "TfrmQtBB";
constexpr const char* kVouchers = "TfrmPzSr";
constexpr const char* kChart = "TfrmJcKjFz";
constexpr const char* kParams = "TfrmParams";
constexpr const char* kShelf = "TfrmQtXls";
constexpr const char* kNoSpreadsheet = "电脑中没有Excel或Wps，无法演示！";

QString number(int n) { return QString::number(n); }

// One item fills three neighbouring cells of a row: text1 goes to column, text2 to column + 1 and
// text3 to column + 2. Rows and columns count from 1. Item 7 starts at column 3 with an empty
// text1, so it keeps the formula item 6 put in row 7, column 3, and replaces that item's note in
// column 4.
struct QuickReportItem {
    int row, column;
    const char *text1, *text2, *text3;
};
// The nine formula items, built up one by one: items 8 and 9 make a small table of the "单位"
// auxiliary subjects with their receivables and payables.
const QuickReportItem kItems[9] = {
    {2, 2, "取年月：", "?年月()", "←这个年月就是上一个界面选择的年、月"},
    {3, 2, "取银行存款余额：", "?cw(1002,6)",
     "←1002：表示银行存款，6：表示余额；请见[财务公式一览表]"},
    {4, 2, "取银行存款本月贷方：", "?cw(1002,3)", "←3：表示取贷方发生额"},
    {5, 2, "取现金、银行存款余额：", "?cw(1001,6)+cw(1002,6)", "←公式可以加减"},
    {6, 2, "取现金、银行存款余额：", "?cw(100,6)", "←100 表示以 100 开头的所有会计科目"},
    {7, 2, "取单位名称：", "?辅助科目名称序列(单位)", "←取出类别为[单位]的辅助科目名称，会有多行"},
    {7, 3, "", "?辅助科目金额序列(1122,6)", "←取出会计代码为 1122 下的辅助科目的余额，会有多行"},
    {12, 2, "客户名称", "应收账款", "应付账款"},
    {13, 2, "?辅助科目名称序列(单位)", "?辅助科目金额序列(1122,6)", "?辅助科目金额序列(2202,6)"},
};

// The introduction typed on the even ticks 14 to 24: row and text.
struct IntroLine {
    // tick must also be one of the case labels that walk this table in PlayQuickReportScene; a
    // line with another tick would not be typed.
    int tick, row;
    const char* text;
};
const IntroLine kIntro[6] = {
    {14, 2, "做报表有两种方法："},
    {16, 3,
     "一种是在[基础设置－报表设计]中设计，在[日常业务－期末处理]里生成，在[数据输出－会计报表]"
     "里查看"},
    {18, 4, "另一种就是这里：可以边设计，边马上查看结果"},
    {20, 6, "这两种方法产生结果是一样的，区别在于："},
    {22, 7, "前者在生成时会先进行结转、结账等，而后者没有；这里比较灵活！"},
    {24, 9, "下面将真正开始演示！"},
};

// The cast gives null both for a null w and for a window of another class, so either ends in
// DemoFailure and callers can use the result unchecked.
TfrmQtBB* quickReportWindow(QWidget* w) {
    auto* bb = dynamic_cast<TfrmQtBB*>(w);
    if (!bb) throw DemoFailure("the quick-report window is of another kind");
    return bb;
}

// The sheet 设计 opened; a failure when 设计 opened nothing (its message has been shown).
wb::Worksheet& designSheet(TfrmQtBB* bb) {
    // The handle is tested first, so workbookCount() is not called through an empty one. Both
    // tests must hold before activeSheet() is asked for.
    if (!bb->QuickReportApp || bb->QuickReportApp->workbookCount() == 0)
        throw DemoFailure("no workbook open for design");
    return bb->QuickReportApp->activeSheet();
}

// Writes an empty text into rows 1 to rows and columns 1 to columns, both ends included; cells
// beyond that block keep what they hold.
void clearCells(wb::Worksheet& sheet, int rows, int columns) {
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) sheet.setValue(r, c, "");
}

// 设计 pressed by the script: the workbook opens unseen for the steps that write it.
struct UnshownDesign {
    // The flag is global, and the destructor puts it back even when the design handler throws. It
    // is set to false, not to its earlier value, so one guard inside another would clear the flag
    // too early.
    UnshownDesign() { QuickReportDesignUnshown = true; }
    ~UnshownDesign() { QuickReportDesignUnshown = false; }
    // A copy would clear the flag at its own end while the first guard was still in force.
    UnshownDesign(const UnshownDesign&) = delete;
    UnshownDesign& operator=(const UnshownDesign&) = delete;
};

}  // namespace

// ----- Scene 32: the full export ------------------------------------------------------------

void TfrmDemo::PlayFullExportScene() {
    // Each call plays the step of the current DemoSceneTick; a tick without a case is a pause.
    // Later steps look up the window opened at tick 3 by its name, so the order matters: the
    // choices come first, then the folder, the format window, the start and the closing.
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(3, 14, {"这里可以导出凭证、账簿、报表", "", "已按格式排好，可以直接打印"});
            MoveCursorToControl(MainWindow(), "Image12");
            break;
        case 3:
            CallHandler(MainWindow(), "Image12");
            DemoStepFlag = false;
            break;
        case 4: {
            HideSubtitle();
            QWidget* w = DemoWindow(kExport);
            DemoControl(w, "btnClose")->setFocus(Qt::OtherFocusReason);
            if (!DemoSpreadsheetOk) {
                // The clock waits behind the message, so no step runs under it; the window is
                // then closed as its close button would, and nothing is exported.
                DemoMessage(kNoSpreadsheet);
                CallHandler(w, "btnClose");
                // 27 meets the test below the switch, so StopDemo runs in this same call and ticks
                // 5 to 26 are skipped.
                DemoSceneTick = 27;
                break;
            }
            MoveCursorToControl(w, "chkLst");
            break;
        }
        case 5: {
            QWidget* w = DemoWindow(kExport);
            const QString set = QString::fromUtf8(DemoAccountSetName);
            SelectItemByText(w, "chkLst", set, 0);
            SelectItemByText(w, "chkLst", set, 1);
            break;
        }
        case 6:
            MoveCursorToControl(DemoWindow(kExport), "edtY");
            break;
        case 7:
            SetControlText(DemoWindow(kExport), "edtY", number(DemoStartYear));
            break;
        case 8:
            MoveCursorToControl(DemoWindow(kExport), "chkPZ");
            break;
        case 9:
            SetCheckBox(DemoWindow(kExport), "chkPZ", true);
            break;
        case 10: {
            QWidget* w = DemoWindow(kExport);
            MoveCursorToControl(w, "edtM1");
            SetControlText(w, "edtM1", number(DemoStartMonth));
            // Both month fields get the same value: with a start month of 3 they both read 3,
            // which keeps the export to a single month.
            SetControlText(w, "edtM2", number(DemoStartMonth));
            break;
        }
        case 11: {
            QWidget* w = DemoWindow(kExport);
            ShowSubtitle(
                5, 12,
                {"可以在平时导出、打印，", "", "也可以在年底一次性导出、", "", "打印全年账、表"});
            MoveCursorToControl(w, "chkZZ");
            SetCheckBox(w, "chkZZ", true);
            break;
        }
        case 12:
        case 13:
        case 14:
        case 15: {
            static const char* const boxes[4] = {"chkMX1", "chkMx2", "chkRjz", "chkBB"};
            QWidget* w = DemoWindow(kExport);
            // The four ticks share one body, and the tick picks the box: tick 14 gives boxes[2],
            // "chkRjz". A tick added to the case labels needs an entry in the array as well, or
            // the index runs past its end.
            const char* box = boxes[DemoSceneTick - 12];
            MoveCursorToControl(w, box);
            SetCheckBox(w, box, true);
            break;
        }
        case 16:
            ShowSubtitle(5, 12,
                         {"这里设置导出到", "其他/演示导出/ 文件夹，", "", "等下导出完毕后，",
                          "你可以到那里去查看"});
            MoveCursorToControl(DemoWindow(kExport), "btnDir");
            break;
        case 17:
            // The folder dialog of btnDir is not used: the folder is set as it would leave it.
            if (!MakeDemoExportFolder())
                throw DemoFailure("the export folder cannot be made: " + DemoExportFolder());
            // Reached only when the folder could be made; otherwise the exception leaves the label
            // as it was.
            SetControlText(DemoWindow(kExport), "lblDir",
                           QString::fromStdString(DemoExportFolder()));
            break;
        case 18:
            ShowSubtitle(3, 10, {"导出前，", "", "可以先设置导出的格式"});
            MoveCursorToControl(DemoWindow(kExport), "btnSetFormat");
            break;
        case 19:
            CallHandler(DemoWindow(kExport), "btnSetFormat");
            break;
        case 20:
            ShowSubtitle(3, 10, {"导出前，", "", "可以先设置导出的格式"});
            // The export refuses to write over an earlier run's files.
            ClearDemoExports(DemoExportFolder());
            break;
        case 21:
            HideSubtitle();
            CallHandler(DemoWindow(kExportFormat), "btnNO");
            break;
        case 22:
            MoveCursorToControl(DemoWindow(kExport), "btnStart");
            break;
        case 23:
            CallHandler(DemoWindow(kExport), "btnStart");
            break;
        case 24:
            // The message box is answered here, before tick 25 turns back to the export window to
            // close it.
            ConfirmMessageBox();
            break;
        case 25:
            MoveCursorToControl(DemoWindow(kExport), "btnClose");
            break;
        case 26:
            CallHandler(DemoWindow(kExport), "btnClose");
            break;
        default:
            break;
    }
    // Tested after the switch and with >=, so the jump made at tick 4 and the ordinary run past
    // tick 26 end the scene in the same way.
    if (DemoSceneTick >= 27) StopDemo();
}

// ----- Scene 33: the quick-report design ------------------------------------------------------

void TfrmDemo::PlayQuickReportScene() {
    // The scene has four stretches: ticks 1 to 10 open the window and fill in its choices, 11 to
    // 27 type the introduction into the workbook, 28 to 48 play one formula item and are repeated
    // for all nine, and 49 to 51 close the window and stop. DemoStepFlag and DemoStepValue carry
    // state from one tick to the next.
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelE");
            break;
        case 2:
            MoveCursorToControl(MainWindow(), "Image7");
            break;
        case 3:
            CallHandler(MainWindow(), "Image7");
            DemoStepFlag = false;
            break;
        case 4: {
            QWidget* w = DemoWindow(kQuickReport);
            DemoControl(w, "btnClose")->setFocus(Qt::OtherFocusReason);
            if (!DemoSpreadsheetOk) {
                DemoMessage(kNoSpreadsheet);
                CallHandler(w, "btnClose");
                // 51 passes over the item range as well, so the test at the end stops the scene at
                // once.
                DemoSceneTick = 51;
                break;
            }
            findOrMakeDemoQuickReport(quickReportWindow(w));
            break;
        }
        case 5:
        case 6:
            // Tick 5 selects the listed workbook, tick 6 the one just made; the name as the
            // shelf lists it, whatever the case of its ASCII letters.
            if (DemoStepFlag == (DemoSceneTick == 5))
                SelectItemByText(DemoWindow(kQuickReport), "lstBB", demoQuickReportListed_, 0);
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kQuickReport), "cmbZT");
            break;
        case 8: {
            QWidget* w = DemoWindow(kQuickReport);
            SelectItemByText(w, "cmbZT", QString::fromUtf8(DemoAccountSetName), 0);
            // The Select handler is called by the script itself, after the item has been chosen,
            // so that it runs with the new choice in place.
            CallHandler(w, "cmbZT", "Select");
            break;
        }
        case 9:
            MoveCursorToControl(DemoWindow(kQuickReport), "edtY");
            SetControlText(DemoWindow(kQuickReport), "edtY", number(DemoStartYear));
            break;
        case 10:
            MoveCursorToControl(DemoWindow(kQuickReport), "edtM");
            SetControlText(DemoWindow(kQuickReport), "edtM", number(DemoStartMonth));
            break;
        case 11:
            MoveCursorToControl(DemoWindow(kQuickReport), "btnDesign");
            break;
        case 12: {
            // The guard lasts until the end of this block, so the flag is set just while the
            // handler of btnDesign runs. Ticks 13 to 26 write to the workbook this handler opens.
            const UnshownDesign unshown;
            CallHandler(DemoWindow(kQuickReport), "btnDesign");
            break;
        }
        case 13: {
            wb::Worksheet& sheet = designSheet(quickReportWindow(DemoWindow(kQuickReport)));
            // Clears what an earlier run left in the workbook, since the same file is used again
            // when the shelf lists it.
            clearCells(sheet, 20, 18);
            sheet.setColumnWidth(1, 2);
            // Columns 2 to 5 are the ones the items use: most fill columns 2 to 4, and item 7,
            // which starts at column 3, reaches column 5.
            for (int c = 2; c <= 5; ++c) sheet.setColumnWidth(c, 25);
            for (int r = 2; r <= 18; ++r) sheet.setRowHeight(r, 18);
            break;
        }
        case 14:
        case 16:
        case 18:
        case 20:
        case 22:
        case 24: {
            wb::Worksheet& sheet = designSheet(quickReportWindow(DemoWindow(kQuickReport)));
            // At most one line matches, as the ticks in the table differ: tick 18 writes the third
            // line into row 4, column 2. The odd ticks between give time to read.
            for (const IntroLine& line : kIntro)
                if (line.tick == DemoSceneTick) sheet.setValue(line.row, 2, line.text);
            break;
        }
        case 26:
            // The introduction is saved before tick 27 closes the application object; each item
            // then opens the design anew.
            designSheet(quickReportWindow(DemoWindow(kQuickReport))).workbook().save();
            break;
        case 27:
            CloseSpreadsheetApp(quickReportWindow(DemoWindow(kQuickReport))->QuickReportApp);
            // Tick 28 raises the counter before it is used, so it starts at 0 for the first item
            // to be number 1.
            DemoStepValue = 0;
            break;
        case 49:
            MoveCursorToControl(DemoWindow(kQuickReport), "btnClose");
            break;
        case 50:
            CallHandler(DemoWindow(kQuickReport), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 28 && DemoSceneTick <= 48) {
        // The counter rises at the first tick of a pass only, so all 21 ticks from 28 to 48 play
        // the same item.
        if (DemoSceneTick == 28) ++DemoStepValue;
        // DemoStepValue counts from 1 and the array from 0. The clamp keeps the index within 0 to
        // 8: a value of 0 would give the first item and 10 the ninth.
        const QuickReportItem& item = kItems[std::clamp(DemoStepValue, 1, 9) - 1];
        // This call may set DemoSceneTick back to 27 at the end of a pass; the test below then
        // sees 27 and lets the scene go on.
        PlayQuickReportItem(item.row, item.column, item.text1, item.text2, item.text3);
    }
    if (DemoSceneTick >= 51) StopDemo();
}

// Settles which workbook the scene designs. If the shelf lists the demo's workbook, its listed
// spelling is kept and DemoStepFlag is true; if not, the workbook is made, saved and added to the
// list, and the flag stays false. Ticks 5 and 6 read both results.
void TfrmDemo::findOrMakeDemoQuickReport(TfrmQtBB* bb) {
    std::vector<std::string> listed;
    for (const QString& item : ListItems(bb, "lstBB")) listed.push_back(item.toStdString());
    const std::string found = FindNameIgnoringAsciiCase(listed, DemoQuickReportFile);
    // An empty result from the search means that no listed name matched.
    DemoStepFlag = !found.empty();
    if (DemoStepFlag) {
        demoQuickReportListed_ = QString::fromStdString(found);
        MoveCursorToControl(bb, "lstBB");
        return;
    }
    // Made as the demonstration's own workbook; a shelf it cannot be written to ends the
    // scene, rather than designing whatever else the window has selected.
    if (!CreateSpreadsheetApp(DemoSpreadsheetApp, true, true, false))
        throw DemoFailure("no spreadsheet application for the demo workbook");
    // If adding or saving fails, the application is closed before the error goes on as a
    // DemoFailure with the workbook's own message. The folder and file name are simply joined, so
    // QuickReportDir must bring its own separator.
    try {
        DemoSpreadsheetApp->addWorkbook();
        DemoSpreadsheetApp->workbook(1).saveAs(QuickReportDir + DemoQuickReportFile);
    } catch (const wb::WorkbookError& e) {
        CloseSpreadsheetApp(DemoSpreadsheetApp);
        throw DemoFailure(std::string("the demo workbook cannot be made: ") + e.what());
    }
    // The workbook was made in DemoSpreadsheetApp, not in the window's QuickReportApp, and is
    // closed here before the window lists it and tick 12 opens it for design.
    CloseSpreadsheetApp(DemoSpreadsheetApp);
    bb->ListQuickReport(DemoQuickReportFile);
    demoQuickReportListed_ = QString::fromUtf8(DemoQuickReportFile);
}

// Plays one item over offsets 0 to 20 from tick 28: 0 to 10 open the design, write the cells, save
// and close; 12 and 13 generate the report; 18 closes it; 20 decides on another pass. Offsets
// without a case are pauses.
void TfrmDemo::PlayQuickReportItem(int row, int column, const char* text1, const char* text2,
                                   const char* text3) {
    QWidget* w = DemoWindow(kQuickReport);
    switch (DemoSceneTick - 28) {
        case 0:
            MoveCursorToControl(w, "btnDesign");
            break;
        case 1: {
            const UnshownDesign unshown;
            CallHandler(w, "btnDesign");
            break;
        }
        case 2:
            // Only the first item clears the sheet, which removes the introduction. Later items
            // add to what is there, so the report grows from pass to pass.
            if (DemoStepValue == 1) clearCells(designSheet(quickReportWindow(w)), 18, 18);
            break;
        case 3:
            // An empty text1 means that the cell is left alone, not cleared; item 7 relies on this
            // to keep the formula of item 6.
            if (*text1) designSheet(quickReportWindow(w)).setValue(row, column, text1);
            break;
        case 4:
            designSheet(quickReportWindow(w)).setValue(row, column + 1, text2);
            break;
        case 5:
            designSheet(quickReportWindow(w)).setValue(row, column + 2, text3);
            break;
        case 9:
            designSheet(quickReportWindow(w)).workbook().save();
            break;
        case 10: {
            // A reference, not a copy, so that closing acts on the window's own handle. The handle
            // may be empty by now, hence the test before it is hidden.
            SpreadsheetAppHandle& app = quickReportWindow(w)->QuickReportApp;
            if (app) app->setVisible(false);
            CloseSpreadsheetApp(app);
            break;
        }
        case 12:
            MoveCursorToControl(w, "btnRun");
            break;
        case 13:
            CallHandler(w, "btnRun");
            break;
        case 18:
            // Five ticks after btnRun, which leaves the generated report on view for a while. The
            // object must be closed before the next pass opens the design again.
            CloseSpreadsheetApp(quickReportWindow(w)->QuickReportApp);
            break;
        case 20:
            // Going back to 27 makes 28 the next tick, which raises the counter: after item 1 the
            // pass starts again with item 2. After item 9 the tick stays at 48 and the scene moves
            // on to 49.
            if (DemoStepValue < 9) DemoSceneTick = 27;
            break;
        default:
            break;
    }
}

// ----- Scene 39: the places a user tends to overlook ----------------------------------------

void TfrmDemo::PlayEasilyMissedScene() {
    // The scene visits four windows in turn: vouchers, chart, parameters and the shelf of tables.
    // The first two go through the same steps ten ticks apart, 4 to 10 and 14 to 20, so these
    // cases share a body and choose the window by the tick.
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelC");
            break;
        case 2:
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 3:
            CallHandler(MainWindow(), "Image1");
            break;
        case 4:
        case 14: {
            QWidget* w = DemoWindow(DemoSceneTick == 4 ? kVouchers : kChart);
            MoveCursorToControl(w, "cmbZT");
            SelectItemByText(w, "cmbZT", QString(), 0);
            CallHandler(w, "cmbZT", "Select");
            break;
        }
        case 5:
        case 15:
            ShowSubtitle(1, 10, {"这里隐藏着不少功能"});
            MoveCursorToControl(DemoWindow(DemoSceneTick == 5 ? kVouchers : kChart), "btnOther");
            break;
        case 6:
        case 16:
            // The voucher window's menu runs its own loop: ticks 7 and 8 run inside it.
            CallHandler(DemoWindow(DemoSceneTick == 6 ? kVouchers : kChart), "btnOther");
            break;
        case 8:
            // Closing the menu is what lets the call made at tick 6 return. DemoSceneTick has
            // moved on by then, so code after that call must not take it to be 6 still.
            CloseShownMenu(DemoWindow(kVouchers), "PzSrOtherMenu");
            break;
        case 18:
            CloseShownMenu(DemoWindow(kChart), "JcKjFzShortcutMenu");
            break;
        case 9:
        case 19:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(DemoSceneTick == 9 ? kVouchers : kChart), "btnClose");
            break;
        case 10:
        case 20:
            CallHandler(DemoWindow(DemoSceneTick == 10 ? kVouchers : kChart), "btnClose");
            break;
        case 11:
            MoveCursorToControl(MainWindow(), "LabelB");
            break;
        case 12:
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 13:
            CallHandler(MainWindow(), "Image1");
            break;
        case 21:
        // LabelF is pointed at twice because two windows are reached from there: Image2 at ticks
        // 22 and 23, and Image4 at ticks 29 and 31.
        case 28:
            MoveCursorToControl(MainWindow(), "LabelF");
            break;
        case 22:
            MoveCursorToControl(MainWindow(), "Image2");
            break;
        case 23:
            CallHandler(MainWindow(), "Image2");
            break;
        case 24:
            ShowSubtitle(5, 13,
                         {"可以在这里选择一种输入法", "", "以后输入凭证时，", "",
                          "在摘要处自动切换为该输入法"});
            MoveCursorToControl(DemoWindow(kParams), "cmbIME");
            break;
        case 25: {
            QWidget* w = DemoWindow(kParams);
            // An empty list leaves no item chosen (-1), which the save then writes.
            SetListIndex(w, "cmbIME", int(ListItems(w, "cmbIME").size()) - 1);
            break;
        }
        case 26:
            MoveCursorToControl(DemoWindow(kParams), "btnConfirm");
            break;
        case 27:
            HideSubtitle();
            CallHandler(DemoWindow(kParams), "btnConfirm");
            break;
        case 29:
            MoveCursorToControl(MainWindow(), "Image4");
            break;
        case 31:
            CallHandler(MainWindow(), "Image4");
            break;
        case 32:
            ShowSubtitle(1, 12, {"这里有账簿封面等实用表格"});
            MoveCursorToControl(DemoWindow(kShelf), "lstXls");
            break;
        case 33: {
            QWidget* w = DemoWindow(kShelf);
            const int i =
                int(ListItems(w, "lstXls").indexOf(QStringLiteral("财务实用小表格.xlsx")));
            // The name must match exactly. When the list does not hold it, indexOf gives -1,
            // nothing is opened, and the scene goes on to close the window.
            if (i >= 0) {
                SetListIndex(w, "lstXls", i);
                CallHandler(w, "lstXls");
            }
            break;
        }
        case 34:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kShelf), "btnClose");
            break;
        case 35:
            CallHandler(DemoWindow(kShelf), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 36) StopDemo();
}
