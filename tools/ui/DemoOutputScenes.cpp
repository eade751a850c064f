// The scripts that only look: the queries and printing of vouchers, books and reports (scene
// 17, eight parts of one output window each, also parts 8 to 15 of the full run) and the
// balance table alone (scene 34). They write nothing but what the windows themselves write;
// the ledger preview prints nothing by itself.
#include <QtCore/QString>

#include "core/MyVer.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/StringGrid.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"

namespace {
// DemoWindow looks a window up by these class names. They are plain strings, so the compiler won't
// notice when a form is renamed: the name must be changed here as well. The last two belong to
// windows that all three ledger parts reach through ledgerPrintSteps.
constexpr const char* kVoucherList = "TfrmScPz1";
constexpr const char* kVoucherStats = "TfrmScPz4";
constexpr const char* kSubjectSummary = "TfrmScJd2";
constexpr const char* kBalanceTable = "TfrmScJdy2";
constexpr const char* kGeneralLedger = "TfrmScZz2";
constexpr const char* kDetailLedger = "TfrmScMxAndFz";
constexpr const char* kJournal = "TfrmScRjz2";
constexpr const char* kReports = "TfrmScBb";
constexpr const char* kLedgerPrint = "TfrmPrintZBSet";
constexpr const char* kLedgerPreview = "TfrmPreviewZB_top";

// The demo set is chosen by its name; an empty text stands for it.
const QString kDemoSet;

QString number(int n) { return QString::number(n); }
}  // namespace

// Runs one step of the part that DemoPart names and keeps no state of its own. The part methods
// read DemoSceneTick themselves and report their end through endOfPart, which lets scene2 run the
// same eight under the numbers 8 to 15.
void TfrmDemo::PlayOutputsScene() {
    switch (DemoPart) {
        case 1:
            PlayVoucherListPart();
            break;
        case 2:
            PlayVoucherStatisticsPart();
            break;
        case 3:
            PlaySubjectSummaryPart();
            break;
        case 4:
            PlayBalanceTablePart();
            break;
        case 5:
            PlayGeneralLedgerPart();
            break;
        case 6:
            PlayDetailLedgerPart();
            break;
        case 7:
            PlayJournalPart();
            break;
        case 8:
            PlayReportsPart();
            break;
        // Eight parts have a script; number 9 is there so that the scene stops once the eighth has
        // ended. A new part has to be added before it, and scene2 needs the matching case.
        case 9:
            StopDemo();
            break;
        default:
            break;
    }
}

// The pattern of all the parts: one call does the work of one tick and returns, and the counter
// has moved on by one at the next call. The pointer goes to a control one tick before its handler
// runs, so the viewer sees where the action happens. A tick without a case is a pause.
void TfrmDemo::PlayVoucherListPart() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(1, 12, {"这里以一览表形式查看凭证"});
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 3:
            CallHandler(MainWindow(), "Image1");
            break;
        case 4:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kVoucherList), "cmbZT");
            break;
        case 5:
            SelectItemByText(DemoWindow(kVoucherList), "cmbZT", kDemoSet, 0);
            // Choosing the item and running the window's Select handler are two separate calls.
            // The scripts pair them wherever cmbZT is set, so keep both, in this order.
            CallHandler(DemoWindow(kVoucherList), "cmbZT", "Select");
            break;
        case 6:
            ShowSubtitle(3, 13, {"输入查询条件，", "", "系统将过滤出符合条件的凭证"});
            MoveCursorToControl(DemoWindow(kVoucherList), "edtY1");
            break;
        case 7:
            SetControlText(DemoWindow(kVoucherList), "edtY1", number(DemoStartYear));
            break;
        case 8:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kVoucherList), "btnQuery");
            break;
        case 9:
            CallHandler(DemoWindow(kVoucherList), "btnQuery");
            break;
        // Ticks 10 and 11 have no case: the query's result stays on view for two ticks before the
        // window is closed.
        case 12:
            CloseWindow(DemoWindow(kVoucherList));
            break;
        default:
            break;
    }
    // The end is tested after the switch, one tick later than the closing step, so the window has
    // been told to close before the part is reported finished.
    if (DemoSceneTick >= 13) endOfPart();
}

void TfrmDemo::PlayVoucherStatisticsPart() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(1, 12, {"这里可查看凭证的汇总信息"});
            MoveCursorToControl(MainWindow(), "Image2");
            break;
        case 3:
            CallHandler(MainWindow(), "Image2");
            break;
        case 4:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kVoucherStats), "edtY1");
            // The year is filled in a tick before the set is clicked, so the handler of lstZT
            // already finds the start year of the demo set in the window.
            SetControlText(DemoWindow(kVoucherStats), "edtY1", number(DemoStartYear));
            break;
        case 5: {
            QWidget* w = DemoWindow(kVoucherStats);
            MoveCursorToControl(w, "lstZT");
            SelectItemByText(w, "lstZT", kDemoSet, 0);
            CallHandler(w, "lstZT");
            break;
        }
        case 6:
            ShowSubtitle(1, 9, {"凭证的各种汇总信息"});
            MoveCursorToControl(DemoWindow(kVoucherStats), "GroupBox1");
            break;
        // The button name is built from the tick: tick 7 gives rdoXM2 and tick 11 gives rdoXM6.
        // Moving these cases to other ticks means changing the 5 that is subtracted, or the names
        // will no longer match the window's buttons.
        case 7:
        case 8:
        case 9:
        case 10:
        case 11: {
            // The statistics after the window's default one, one a tick.
            const std::string button = "rdoXM" + std::to_string(DemoSceneTick - 5);
            CheckControl(DemoWindow(kVoucherStats), button.c_str());
            break;
        }
        case 12:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kVoucherStats), "btnClose");
            break;
        case 13:
            CallHandler(DemoWindow(kVoucherStats), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 14) endOfPart();
}

// Shows the summary at three levels. Ticks 6 to 11 work in pairs: the even tick checks a level and
// the odd one after it clicks the set again, so that the list's handler runs with the new level in
// place.
void TfrmDemo::PlaySubjectSummaryPart() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(1, 14, {"这里可以查看各级科目的汇总表"});
            MoveCursorToControl(MainWindow(), "Image3");
            break;
        case 3:
            CallHandler(MainWindow(), "Image3");
            break;
        case 4:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kSubjectSummary), "edtY1");
            break;
        case 5:
            SetControlText(DemoWindow(kSubjectSummary), "edtY1", number(DemoStartYear));
            break;
        case 6:
        case 8:
        case 10: {
            static const char* const levels[] = {"rdoFZ", "rdoMX", "rdoZZ"};
            // Ticks 6, 8 and 10 give the indexes 0, 1 and 2, so the order is rdoFZ, rdoMX, rdoZZ.
            // A further level needs its own even tick as well as an entry in the array, and the
            // closing steps would have to move back.
            const char* level = levels[(DemoSceneTick - 6) / 2];
            MoveCursorToControl(DemoWindow(kSubjectSummary), level);
            CheckControl(DemoWindow(kSubjectSummary), level);
            break;
        }
        case 7:
        case 9:
        case 11:
            SelectItemByText(DemoWindow(kSubjectSummary), "lstZT", kDemoSet, 0);
            CallHandler(DemoWindow(kSubjectSummary), "lstZT");
            break;
        case 12:
            MoveCursorToControl(DemoWindow(kSubjectSummary), "btnClose");
            break;
        case 13:
            CallHandler(DemoWindow(kSubjectSummary), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 14) endOfPart();
}

// Like the subject summary, but with a start month too, and with captions about the window's
// buttons shown while the levels change. Year and month are set at ticks 5 and 6, before the first
// showTable at tick 8.
void TfrmDemo::PlayBalanceTablePart() {
    // Clicks the demo set in the list once more. It follows at the tick after a level has been
    // checked (8, 10 and 12), so the handler works with that level.
    auto showTable = [this] {
        SelectItemByText(DemoWindow(kBalanceTable), "lstZT", kDemoSet, 0);
        CallHandler(DemoWindow(kBalanceTable), "lstZT");
    };
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(1, 15, {"这里可查看各级科目的借、贷、余"});
            MoveCursorToControl(MainWindow(), "Image4");
            break;
        case 3:
            CallHandler(MainWindow(), "Image4");
            break;
        case 4:
            HideSubtitle();
            MaximiseWindow(DemoWindow(kBalanceTable));
            break;
        case 5:
            MoveCursorToControl(DemoWindow(kBalanceTable), "edtY1");
            SetControlText(DemoWindow(kBalanceTable), "edtY1", number(DemoStartYear));
            break;
        case 6:
            MoveCursorToControl(DemoWindow(kBalanceTable), "edtM1");
            SetControlText(DemoWindow(kBalanceTable), "edtM1", number(DemoStartMonth));
            break;
        case 7:
            ShowSubtitle(5, 12,
                         {"借贷余一览表功能强大", "", "请注意观察界面上的按钮，", "",
                          "这些按钮提供了强大的功能"});
            MoveCursorToControl(DemoWindow(kBalanceTable), "rdoFZ");
            CheckControl(DemoWindow(kBalanceTable), "rdoFZ");
            break;
        case 8:
            showTable();
            break;
        case 9:
            MoveCursorToControl(DemoWindow(kBalanceTable), "rdoMX");
            CheckControl(DemoWindow(kBalanceTable), "rdoMX");
            break;
        case 10:
            ShowSubtitle(5, 11,
                         {"如：双击表格中的科目，", "", "可以调出相应的明细账，", "",
                          "进而再调出相应的凭证。"});
            showTable();
            break;
        case 11:
            MoveCursorToControl(DemoWindow(kBalanceTable), "rdoZZ");
            CheckControl(DemoWindow(kBalanceTable), "rdoZZ");
            break;
        case 12:
            ShowSubtitle(5, 12,
                         {"如：可以过滤出某类科目，", "", "　　比如往来科目，", "",
                          "然后按格式导出到外部。"});
            showTable();
            break;
        case 13:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kBalanceTable), "btnClose");
            break;
        case 14:
            CallHandler(DemoWindow(kBalanceTable), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 15) endOfPart();
}

// Clicks through a list, one item a tick, by holding the caller's tick in place. The caller must
// set DemoStepValue to -1 beforehand. With three items it selects 0 and 1, stepping the tick back
// after each, then selects 2 and lets the tick go on.
void TfrmDemo::walkLedgerList(const char* window, const char* list, int emptyJump) {
    QWidget* w = DemoWindow(window);
    ++DemoStepValue;
    const int count = ListCount(w, list);
    // Past the last item only when the list is empty: the showing and printing are skipped.
    if (DemoStepValue >= count) {
        // The counter moves on before the next call, so emptyJump is the tick before the one
        // wanted: 18 leads to tick 19, which points at the close button, and 19 leads straight to
        // tick 20, which presses it.
        DemoSceneTick = emptyJump;
        return;
    }
    SetListIndex(w, list, DemoStepValue);
    CallHandler(w, list);
    // Stepping back by one from tick 8 gives 7, and the next call sees 8 again. Tick 7 itself does
    // not run a second time; if it did, it would reset DemoStepValue to -1 and the walk would not
    // end.
    if (DemoStepValue < count - 1) --DemoSceneTick;  // the next item at the next tick
}

// The shared tail of the three ledger parts, ticks 12 to 20: print, confirm the settings, close
// preview and settings, close the ledger. The callers send here whatever tick they don't handle,
// so a case of their own in this range would replace the shared step. Tick 16 is left free, which
// keeps the preview on view.
void TfrmDemo::ledgerPrintSteps(const char* window) {
    switch (DemoSceneTick) {
        case 12:
            MoveCursorToControl(DemoWindow(window), "btnPrint");
            break;
        case 13:
            CallHandler(DemoWindow(window), "btnPrint");
            break;
        case 14:
            MoveCursorToControl(DemoWindow(kLedgerPrint), "btnOK");
            break;
        case 15:
            // The preview opens modelessly above the settings and the handler returns; the
            // ticks up to 18 still run inside the settings' modal loop.
            CallHandler(DemoWindow(kLedgerPrint), "btnOK");
            break;
        case 17:
            // Without a printer no preview opened (the settings said so): nothing to close.
            if (DemoWindowOpen(kLedgerPreview)) CloseWindow(DemoWindow(kLedgerPreview));
            break;
        // The settings window is closed after the preview that lies above it. It may be gone
        // already by now, so it is looked for first.
        case 18:
            if (DemoWindowOpen(kLedgerPrint)) CloseWindow(DemoWindow(kLedgerPrint));
            break;
        // The jumps of the ledger parts land here or on tick 20. They set the counter to 18 or 19
        // and so pass over all the printing steps; if these two cases move, those numbers must
        // move with them.
        case 19:
            MoveCursorToControl(DemoWindow(window), "btnClose");
            break;
        case 20:
            CallHandler(DemoWindow(window), "btnClose");
            break;
        default:
            break;
    }
}

// Ticks 1 to 6 of the three ledger parts: the window opened from its picture in the main
// window's output group, maximised, the demo set and its start year chosen. False for the
// later ticks, which are each part's own.
bool TfrmDemo::ledgerOpeningSteps(const char* window, const char* image, const char* ledger,
                                  int subtitleWidth) {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            return true;
        case 2:
            // The three ledgers share this caption and differ in the ledger's name alone. The
            // width comes from the caller because the name's length differs: 12 for the two
            // characters of the general ledger, 13 for the three of the others.
            ShowSubtitle(5, subtitleWidth,
                         {std::string("这里可以查询、打印") + ledger + "，", "",
                          "在【导出全套证账表】里，", "", "则可以一次性导出、打印"});
            MoveCursorToControl(MainWindow(), image);
            return true;
        case 3:
            CallHandler(MainWindow(), image);
            return true;
        case 4:
            HideSubtitle();
            MaximiseWindow(DemoWindow(window));
            return true;
        case 5:
            SelectItemByText(DemoWindow(window), "cmbZT", kDemoSet, 0);
            CallHandler(DemoWindow(window), "cmbZT", "Select");
            return true;
        case 6:
            MoveCursorToControl(DemoWindow(window), "edtY1");
            SetControlText(DemoWindow(window), "edtY1", number(DemoStartYear));
            return true;
        default:
            return false;
    }
}

// Ticks 1 to 6 are the shared opening and 12 to 20 the shared printing. In between, the part walks
// through the accounts, switches one display option on and ticks the account to print.
void TfrmDemo::PlayGeneralLedgerPart() {
    if (ledgerOpeningSteps(kGeneralLedger, "Image5", "总账", 12))
        return;  // none of them is a part's last
    switch (DemoSceneTick) {
        case 7:
            MoveCursorToControl(DemoWindow(kGeneralLedger), "rdoGrpKjkmUse");
            SetRadioIndex(DemoWindow(kGeneralLedger), "rdoGrpKjkmUse", 2);
            // walkLedgerList adds one before it selects, so -1 makes item 0 the first. The value
            // must be set at a tick before the walk, as tick 8 is repeated for each item.
            DemoStepValue = -1;
            break;
        case 8:
            walkLedgerList(kGeneralLedger, "chkLstKjdm", 19);
            break;
        case 9:
            MoveCursorToControl(DemoWindow(kGeneralLedger), "chkDspYJLJ");
            break;
        case 10:
            CheckControl(DemoWindow(kGeneralLedger), "chkDspYJLJ");
            break;
        case 11: {
            QWidget* w = DemoWindow(kGeneralLedger);
            MoveCursorToControl(w, "chkLstKjdm");
            // Ticks the last account of the list, the one the walk ended on. The index can't be -1
            // here: an empty list has already sent the counter from tick 8 past this step.
            TickListItem(w, "chkLstKjdm", ListCount(w, "chkLstKjdm") - 1);
            break;
        }
        default:
            ledgerPrintSteps(kGeneralLedger);
            break;
    }
    if (DemoSceneTick >= 21) endOfPart();
}

// After the walk through the accounts this part looks for account 1405 and shows it with the first
// entry of the lower list. DemoStepFlag carries the result of the search from tick 9 to tick 10.
void TfrmDemo::PlayDetailLedgerPart() {
    if (ledgerOpeningSteps(kDetailLedger, "Image6", "明细账", 13))
        return;  // none of them is a part's last
    switch (DemoSceneTick) {
        case 7:
            MoveCursorToControl(DemoWindow(kDetailLedger), "rdoGrpKjkmUse");
            SetRadioIndex(DemoWindow(kDetailLedger), "rdoGrpKjkmUse", 2);
            DemoStepValue = -1;
            break;
        case 8:
            ShowSubtitle(5, 17,
                         {"对设了【实物加数量】的科目，", "", "除了选择会计科目外，", "",
                          "还要选择下方的实物，才能显示数量账"});
            // The caption above is shown again for each item, since tick 8 repeats during the
            // walk. An empty list continues at tick 19.
            walkLedgerList(kDetailLedger, "chkLstKjdm", 18);
            break;
        case 9: {
            HideSubtitle();
            QWidget* w = DemoWindow(kDetailLedger);
            // Cleared before the search, because the field is shared by the scripts and may still
            // hold a value from an earlier one.
            DemoStepFlag = false;
            const int count = ListCount(w, "chkLstKjdm");
            for (int i = 0; i < count; ++i) {
                // The code leads the item's text within its first 15 bytes, padded with blanks
                // to the set's longest code (not always to 15), and the name follows: the
                // code is what stands before the first blank.
                const QString head =
                    QString::fromStdString(
                        VerLeftStr(ListItemText(w, "chkLstKjdm", i).toStdString(), 15))
                        .trimmed();
                // The whole code is compared, not its beginning: an item that starts with "140501"
                // yields 140501 and is passed over, while "1405" followed by blanks and a name
                // matches. The cut at 15 bytes may split a character of the name, which does no
                // harm, as the name is not compared.
                if (head.section(QLatin1Char(' '), 0, 0) != QLatin1String("1405")) continue;
                SetListIndex(w, "chkLstKjdm", i);
                DemoStepFlag = true;
                CallHandler(w, "chkLstKjdm");
                break;
            }
            break;
        }
        case 10: {
            if (!DemoStepFlag) {
                DemoSceneTick = 18;  // no goods account: straight to the close
                break;
            }
            QWidget* w = DemoWindow(kDetailLedger);
            MoveCursorToControl(w, "chkLstFzdm");
            SetListIndex(w, "chkLstFzdm", 0);
            CallHandler(w, "chkLstFzdm");
            break;
        }
        case 11:
            TickListItem(DemoWindow(kDetailLedger), "chkLstFzdm", 0);
            break;
        default:
            ledgerPrintSteps(kDetailLedger);
            break;
    }
    if (DemoSceneTick >= 21) endOfPart();
}

// Takes the first entry of lstKjdm, walks through the list that belongs to it and remembers in
// DemoItemIndex which item to print. Without an item worth printing, the printing steps are left
// out.
void TfrmDemo::PlayJournalPart() {
    if (ledgerOpeningSteps(kJournal, "Image8", "日记账", 13))
        return;  // none of them is a part's last
    switch (DemoSceneTick) {
        case 7: {
            QWidget* w = DemoWindow(kJournal);
            DemoStepValue = -1;
            // -1 stands for no item found. Tick 9 relies on it, so it must be set here, before the
            // walk at tick 8 starts.
            DemoItemIndex = -1;
            // Without an account there is nothing to walk through: 18 makes tick 19 the next one,
            // and the window is closed.
            if (ListCount(w, "lstKjdm") == 0) {
                DemoSceneTick = 18;
                break;
            }
            SetListIndex(w, "lstKjdm", 0);
            CallHandler(w, "lstKjdm");
            break;
        }
        case 8: {
            walkLedgerList(kJournal, "chkLstFzdm", 18);
            // The last holder whose journal has lines is the one worth printing.
            QWidget* w = DemoWindow(kJournal);
            // The first test is for an empty list, where DemoStepValue is 0 and the count is 0
            // too. A later match overwrites an earlier one: if items 1 and 2 of four have more
            // than three rows, DemoItemIndex ends as 2.
            if (DemoStepValue < ListCount(w, "chkLstFzdm") &&
                DemoGrid(w, "StringGrid1")->rowCount() > 3)
                DemoItemIndex = ListIndex(w, "chkLstFzdm");
            break;
        }
        case 9: {
            if (DemoItemIndex < 0) {
                DemoSceneTick = 19;  // nothing worth printing: straight to the close
                break;
            }
            QWidget* w = DemoWindow(kJournal);
            MoveCursorToControl(w, "chkLstFzdm");
            // The walk has ended on the last item, which need not be the one remembered, so the
            // chosen item is selected and its handler run again before it is ticked at tick 11.
            SetListIndex(w, "chkLstFzdm", DemoItemIndex);
            CallHandler(w, "chkLstFzdm");
            break;
        }
        case 11:
            TickListItem(DemoWindow(kJournal), "chkLstFzdm", DemoItemIndex);
            break;
        default:
            ledgerPrintSteps(kJournal);
            break;
    }
    if (DemoSceneTick >= 21) endOfPart();
}

// Shows the first report of the list. It depends on DemoSpreadsheetOk: without a spreadsheet
// program the part gives its message and ends early. Ticks 7 and 8 are free and leave the report
// on view.
void TfrmDemo::PlayReportsPart() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(1, 12, {"这里可以查看、打印报表"});
            MoveCursorToControl(MainWindow(), "Image11");
            break;
        case 3:
            CallHandler(MainWindow(), "Image11");
            break;
        case 4: {
            HideSubtitle();
            QWidget* w = DemoWindow(kReports);
            w->activateWindow();
            if (!DemoSpreadsheetOk) {
                // The clock waits behind the message, so no step runs under it; the report
                // window is then closed as the Enter that follows the message would on its
                // close button, and the part ends at its next tick.
                DemoStepFlag = true;
                DemoMessage("电脑中没有Excel或Wps，无法演示！");
                CallHandler(w, "btnClose");
                // The next call sees tick 10 and ends the part. Tick 9 is passed over on purpose:
                // it would press the close button of a window that has just been closed.
                DemoSceneTick = 9;
                break;
            }
            SelectItemByText(w, "lstZT", kDemoSet, 0);
            CallHandler(w, "lstZT");
            break;
        }
        case 5:
            // An empty report list is no failure: this step and the query at tick 6 do nothing,
            // and the window is closed at tick 9 as usual.
            if (ListCount(DemoWindow(kReports), "ListBox1") > 0)
                SetListIndex(DemoWindow(kReports), "ListBox1", 0);
            break;
        case 6:
            if (ListCount(DemoWindow(kReports), "ListBox1") > 0)
                CallHandler(DemoWindow(kReports), "btnQuery");
            break;
        case 9:
            CallHandler(DemoWindow(kReports), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 10) endOfPart();
}

// The balance table as a scene of its own. It doesn't belong to a sequence of parts, so it ends
// with StopDemo instead of endOfPart, and PlayOutputsScene does not use it.
void TfrmDemo::PlayBalanceTableScene() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelD");
            break;
        case 2:
            ShowSubtitle(1, 15, {"这里可查看各级科目的借、贷、余"});
            MoveCursorToControl(MainWindow(), "Image4");
            break;
        case 3:
            CallHandler(MainWindow(), "Image4");
            break;
        case 4:
            MaximiseWindow(DemoWindow(kBalanceTable));
            break;
        case 5:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kBalanceTable), "edtY1");
            SetControlText(DemoWindow(kBalanceTable), "edtY1", number(DemoStartYear));
            break;
        case 6:
            MoveCursorToControl(DemoWindow(kBalanceTable), "edtM1");
            SetControlText(DemoWindow(kBalanceTable), "edtM1", number(DemoStartMonth));
            break;
        case 7:
        case 9:
        case 11: {
            // The opposite order of scene 17's: from the general accounts down.
            static const char* const levels[] = {"rdoZZ", "rdoMX", "rdoFZ"};
            // Ticks 7, 9 and 11 give the indexes 0, 1 and 2. The even tick after each clicks the
            // set again, so the table is shown at the level just checked.
            const char* level = levels[(DemoSceneTick - 7) / 2];
            MoveCursorToControl(DemoWindow(kBalanceTable), level);
            CheckControl(DemoWindow(kBalanceTable), level);
            break;
        }
        case 8:
        case 10:
        case 12:
            SelectItemByText(DemoWindow(kBalanceTable), "lstZT", kDemoSet, 0);
            CallHandler(DemoWindow(kBalanceTable), "lstZT");
            break;
        // The 22 merely has to reach the 17 tested below the switch: the scene then stops within
        // this same call, and ticks 15 and 16, which would close the window, don't run.
        case 13:
            // A table with hardly a row has nothing to show the buttons on: the scene stops
            // here and leaves the table open for the user.
            if (DemoGrid(DemoWindow(kBalanceTable), "StringGrid1")->rowCount() <= 3)
                DemoSceneTick = 22;
            break;
        case 14:
            // The filter button is only pointed at; its handler is not called, so the table stays
            // as it is.
            MoveCursorToControl(DemoWindow(kBalanceTable), "btnFilt");
            break;
        case 15:
            MoveCursorToControl(DemoWindow(kBalanceTable), "btnClose");
            break;
        case 16:
            CallHandler(DemoWindow(kBalanceTable), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 17) StopDemo();
}
