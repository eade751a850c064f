// The scripts of the scenes built so far: the overview tour (1), the full run's dispatcher
// (2), the creation of the demo account set (11), its accounts and auxiliary subjects (12)
// and its opening balances (13). A script is a case on the tick number; each tick performs a
// few actions of the engine, on windows found by class and controls by component name.
#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"

namespace {
// Class names for DemoWindow. The chart and the opening balances are opened from the main window;
// the account, auxiliary subject and auxiliary balance windows are opened from those two, so their
// steps need the parent window open first.
constexpr const char* kZtAdd = "TfrmZtAdd";
constexpr const char* kChart = "TfrmJcKjFz";
constexpr const char* kAccount = "TfrmJcKm2S";
constexpr const char* kAux = "TfrmJcFz2S";
constexpr const char* kOpening = "TfrmJcYe3";
constexpr const char* kOpeningAux = "TfrmJcYe3_fz";
}  // namespace

// A tour of captions and pointer movements over the main window. It calls no handler and opens no
// window, so it can run whatever account sets exist. The same labels are pointed at several times,
// since their meaning depends on the group label visited before.
void TfrmDemo::scene1() {
    QWidget* main = MainWindow();
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(main, "LabelA");
            break;
        case 2:
            ShowSubtitle(3, 9, {"第一步、创建账套", "", "●账套数量不限"});
            MoveCursorToControl(main, "Label1");
            break;
        case 3:
            HideSubtitle();
            MoveCursorToControl(main, "LabelB");
            break;
        case 4:
            ShowSubtitle(3, 9, {"第二步、科目设置", "", "●这一步最关键！"});
            MoveCursorToControl(main, "Label1");
            break;
        case 5:
            ShowSubtitle(3, 12, {"第三步、输入初始余额", "", "●可以先输凭证，再来补录"});
            MoveCursorToControl(main, "Label2");
            break;
        case 6:
            ShowSubtitle(1, 12, {"现在就可以开始日常工作了"});
            MoveCursorToControl(main, "LabelC");
            break;
        case 7:
            ShowSubtitle(3, 8, {"日常工作第一步：", "", "●凭证输入"});
            MoveCursorToControl(main, "Label1");
            break;
        case 8:
            ShowSubtitle(3, 15, {"日常工作第二步：", "", "●凭证检查，有错时要按提示修改"});
            MoveCursorToControl(main, "Label2");
            break;
        case 9:
            ShowSubtitle(3, 8, {"日常工作第三步：", "", "●期末处理"});
            MoveCursorToControl(main, "Label3");
            break;
        case 10:
            ShowSubtitle(3, 13, {"有错时，", "", "直接回到【凭证输入】中修改"});
            MoveCursorToControl(main, "Label1");
            break;
        case 11:
            ShowSubtitle(3, 11, {"然后再运行【凭证检查】", "", "有错时要按提示修改"});
            MoveCursorToControl(main, "Label2");
            break;
        case 12:
            ShowSubtitle(3, 12, {"最后再【期末处理】就行了", "", "很方便！"});
            MoveCursorToControl(main, "Label3");
            break;
        case 13:
            ShowSubtitle(2, 14, {"在这两个【输出】中，", "可以随时查看凭证、账簿、报表"});
            MoveCursorToControl(main, "LabelD");
            break;
        // No new caption here: the one of tick 13 speaks of two output groups and stays up while
        // the pointer moves from the first to the second.
        case 14:
            MoveCursorToControl(main, "LabelE");
            break;
        case 15:
            // The four empty strings push the text down to the fifth line of the caption.
            ShowSubtitle(6, 15, {"", "", "", "", "　　　　详见后续的演示"});
            MoveCursorToControl(main, "lblHeader1");
            break;
        default:
            break;
    }
    // The last caption is still up when the tour ends, so it is taken away before the demo stops.
    if (DemoSceneTick >= 16) {
        HideSubtitle();
        StopDemo();
    }
}

// Chains the scripts of the other scenes into one run, a part for each. They depend on each
// other's results: the set must exist before its accounts are changed, and opening balances need
// the accounts' attributes. The third part of scene 12 is not included.
void TfrmDemo::scene2() {
    switch (DemoPart) {
        case 1:
            scene11();
            break;
        // The lookup is repeated at each tick of this part, not just at the first, and comes
        // before the step that uses its result.
        case 2:
            // The set part 1 made is known only once it has been looked up again.
            FindDemoAccountSet(DemoAccountSetName);
            scene12Part1();
            break;
        case 3:
            scene12Part2();
            break;
        case 4:
            scene13();
            break;
        case 5:
            PlayVoucherEntryScene();
            break;
        case 6:
            PlayVoucherCheckScene();
            break;
        case 7:
            PlayPeriodEndScene();
            break;
        // Parts 8 to 15: the eight output parts of scene 17.
        case 8:
            PlayVoucherListPart();
            break;
        case 9:
            PlayVoucherStatisticsPart();
            break;
        case 10:
            PlaySubjectSummaryPart();
            break;
        case 11:
            PlayBalanceTablePart();
            break;
        case 12:
            PlayGeneralLedgerPart();
            break;
        case 13:
            PlayDetailLedgerPart();
            break;
        case 14:
            PlayJournalPart();
            break;
        case 15:
            PlayReportsPart();
            break;
        // After the outputs (part 16) the run is over.
        default:
            StopDemo();
            break;
    }
}

// Walks through the pages of the window that creates an account set: name, unit and people,
// accounting rules, final button. The pages are filled in even when the set exists already;
// DemoSetFound decides only which button ends the walk. It closes with endOfPart because scene2
// uses it as its part 1.
void TfrmDemo::scene11() {
    QWidget* main = MainWindow();
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(main, "LabelA");
            break;
        case 2:
            ShowSubtitle(3, 13,
                         {"创建账套是一个账套的第一步", "有了账套才能做账。", "●账套数量不限"});
            MoveCursorToControl(main, "Image1");
            break;
        case 3:
            CallHandler(main, "Image1");
            break;
        case 4:
            ShowSubtitle(
                3, 22,
                {"下面需要输入一些必要信息", "", "●账套名称随便起名，主要能用来识别不同的账套"});
            // The name typed here is the one scene2 later passes to FindDemoAccountSet. Both take
            // it from DemoAccountSetName, so the lookup finds the set this script has made.
            SetControlText(DemoWindow(kZtAdd), "EditA1", QString::fromUtf8(DemoAccountSetName));
            break;
        case 5:
            ShowSubtitle(3, 13, {"启用年、月表示：", "", "你要从哪个月份开始录入凭证"});
            MoveCursorToControl(DemoWindow(kZtAdd), "EditA3");
            break;
        case 6:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kZtAdd), "ButtonA1");
            break;
        case 7:
            CallHandler(DemoWindow(kZtAdd), "ButtonA1");
            break;
        case 8: {
            QWidget* w = DemoWindow(kZtAdd);
            ShowSubtitle(3, 22,
                         {"你为哪家单位做账，单位名称就是那家单位的名称", "",
                          "●单位名称将会被打印在凭证、账簿、报表上"});
            MoveCursorToControl(w, "EditB1");
            SetControlText(w, "EditB1", QString::fromStdString(DemoUnitName));
            break;
        }
        case 9: {
            QWidget* w = DemoWindow(kZtAdd);
            MoveCursorToControl(w, "EditB2");
            SetControlText(w, "EditB2", QStringLiteral("赵主管"));
            SetControlText(w, "EditB3", QStringLiteral("钱会计"));
            break;
        }
        case 10: {
            QWidget* w = DemoWindow(kZtAdd);
            ShowSubtitle(1, 13, {"这些必要信息应尽量完整填写"});
            MoveCursorToControl(w, "EditB4");
            SetControlText(w, "EditB4", QStringLiteral("孙审核"));
            SetControlText(w, "EditB5", QStringLiteral("李记账"));
            break;
        }
        case 11:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kZtAdd), "ButtonB2");
            break;
        case 12:
            CallHandler(DemoWindow(kZtAdd), "ButtonB2");
            break;
        case 13: {
            QWidget* w = DemoWindow(kZtAdd);
            ShowSubtitle(
                3, 17, {"有专门的制度就应该选择专门的制度，", "", "否则，可以选小企业会计准则。"});
            MoveCursorToControl(w, "lstZD");
            // List indexes count from 0, so this picks the second entry. A change in the order of
            // the list would make the demo create its set under other accounting rules.
            SetListIndex(w, "lstZD", 1);
            CallHandler(w, "lstZD");
            break;
        }
        case 14:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kZtAdd), "ButtonC2");
            break;
        case 15:
            CallHandler(DemoWindow(kZtAdd), "ButtonC2");
            break;
        case 16: {
            QWidget* w = DemoWindow(kZtAdd);
            MoveCursorToControl(w, "ButtonD2");
            // For an existing set the pointer first visits ButtonD2, the button that would create
            // it, and then goes on to ButtonD3, the one pressed at the next tick.
            if (DemoSetFound) MoveCursorToControl(w, "ButtonD3");
            break;
        }
        case 17:
            // An existing set is never made twice: the walk-through gives up at the end.
            CallHandler(DemoWindow(kZtAdd), DemoSetFound ? "ButtonD3" : "ButtonD2");
            break;
        case 18:
            // A confirmation follows ButtonD2 alone. After ButtonD3 no answer is sent.
            if (!DemoSetFound) ConfirmMessageBox();
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 19) endOfPart();
}

// The scene on its own, in three parts. The first two also serve the full run; the third, which
// only explains, is shown here alone. Any other part number stops the demo.
void TfrmDemo::scene12() {
    switch (DemoPart) {
        case 1:
            scene12Part1();
            break;
        case 2:
            scene12Part2();
            break;
        case 3:
            scene12Part3();
            break;
        default:
            StopDemo();
            break;
    }
}

// Sets the attribute of each account listed in DemoAccounts. Ticks 9 to 16 form a loop that
// handles one account per round: find its row, open it, compare the attribute, save or cancel.
// Ticks 17 and 18 close the chart.
void TfrmDemo::scene12Part1() {
    const int accounts = int(DemoAccounts().size());
    // Counts from 1 and relies on DemoItemIndex being 0 when the part starts. With three accounts
    // the rounds use 1, 2 and 3; after the third the test at tick 16 fails and the counter runs on
    // to 17. The step up comes before the switch because tick 9 already uses the new index.
    if (DemoSceneTick == 9) ++DemoItemIndex;
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelB");
            break;
        case 2:
            ShowSubtitle(3, 12, {"科目设置这一步最为关键！", "", "●它决定了核算的详细程度"});
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 3:
            CallHandler(MainWindow(), "Image1");
            break;
        case 4:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kChart), "cmbZT");
            break;
        case 5:
            SelectItemByText(DemoWindow(kChart), "cmbZT", QString(), 0);
            break;
        case 6:
            CallHandler(DemoWindow(kChart), "cmbZT", "Select");
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kChart), "StrGrd_kj");
            break;
        case 8:
            PressKeyOn(DemoWindow(kChart), "StrGrd_kj", QStringLiteral("LBUTTON"));
            break;
        case 9: {
            QWidget* w = DemoWindow(kChart);
            ShowSubtitle(3, 14, {"这里要根据核算的要求，", "", "对需要详细核算的科目设置属性"});
            const int row = FindGridRow(w, "StrGrd_kj", 1,
                                        QString::fromLatin1(DemoAccountAt(DemoItemIndex).code));
            // A missing account must not reach tick 11, which would open whatever row happens to
            // be selected. Setting 8 brings tick 9 and the next account; setting 16 brings tick
            // 17, so the last one leads to the close without running the case for 16.
            if (row >= 0)
                SelectGridCell(w, "StrGrd_kj", 1, row);
            else
                // A chart without this account: the next one, or on to closing after the last.
                DemoSceneTick = DemoItemIndex < accounts ? 8 : 16;
            break;
        }
        case 10:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kChart), "btnModi_kj");
            break;
        case 11:
            CallHandler(DemoWindow(kChart), "btnModi_kj");
            break;
        case 12:
            ShowSubtitle(3, 23, DemoAttributeSubtitle(DemoAccountAt(DemoItemIndex).attribute));
            MoveCursorToControl(DemoWindow(kAccount), "rdoGrpSX");
            break;
        case 13: {
            QWidget* w = DemoWindow(kAccount);
            // The old attribute has to be read before the new one is set. Ticks 14 to 16 compare
            // it with the target to see whether anything changed; read afterwards, the two would
            // be equal and nothing would be saved.
            DemoStepValue = RadioIndex(w, "rdoGrpSX");
            const int target = DemoAccountAt(DemoItemIndex).attribute;
            if (DemoStepValue != target) SetRadioIndex(w, "rdoGrpSX", target);
            break;
        }
        case 14: {
            // An account that already has its attribute is left with btnCancel. With an old value
            // of 0 and a target of 2 the script saves; with 2 and 2 it cancels, so a repeated demo
            // does not write the account again.
            const bool changed = DemoStepValue != DemoAccountAt(DemoItemIndex).attribute;
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kAccount), changed ? "btnSave" : "btnCancel");
            break;
        }
        case 15: {
            const bool changed = DemoStepValue != DemoAccountAt(DemoItemIndex).attribute;
            CallHandler(DemoWindow(kAccount), changed ? "btnSave" : "btnCancel");
            break;
        }
        case 16: {
            const bool changed = DemoStepValue != DemoAccountAt(DemoItemIndex).attribute;
            // Going back to 8 makes 9 the next tick, where the index steps up. The click on the
            // grid at tick 8 is not repeated.
            if (DemoItemIndex < accounts) DemoSceneTick = 8;
            // Only a saved account is followed by a confirmation, so the test must agree with the
            // button chosen at ticks 14 and 15.
            if (changed) ConfirmMessageBox();
            break;
        }
        case 17:
            MoveCursorToControl(DemoWindow(kChart), "btnClose");
            break;
        case 18:
            CallHandler(DemoWindow(kChart), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 19) endOfPart();
}

// Adds the subjects listed in DemoAuxSubjects to the set. Ticks 13 to 18 are the loop, one subject
// a round, and the entry window stays open throughout. The chart beneath it is closed last.
void TfrmDemo::scene12Part2() {
    const int subjects = int(DemoAuxSubjects().size());
    // The same count from 1 as in the first part, here at tick 13: with two subjects, round one
    // goes back to 12 and round two runs on to 19.
    if (DemoSceneTick == 13) ++DemoItemIndex;
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelB");
            break;
        case 2:
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 3:
            CallHandler(MainWindow(), "Image1");
            break;
        case 4:
            MoveCursorToControl(DemoWindow(kChart), "cmbZT");
            break;
        case 5:
            SelectItemByText(DemoWindow(kChart), "cmbZT", QString(), 0);
            break;
        case 6:
            CallHandler(DemoWindow(kChart), "cmbZT", "Select");
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kChart), "rdoGrpFzLb");
            break;
        // Ticks 8 to 10 switch through three of the categories, one a tick, so the viewer can see
        // the list change before anything is added.
        case 8:
            SetRadioIndex(DemoWindow(kChart), "rdoGrpFzLb", 0);
            break;
        case 9:
            SetRadioIndex(DemoWindow(kChart), "rdoGrpFzLb", 1);
            break;
        case 10:
            SetRadioIndex(DemoWindow(kChart), "rdoGrpFzLb", 4);
            break;
        case 11:
            MoveCursorToControl(DemoWindow(kChart), "btnAdd_fz");
            break;
        case 12:
            CallHandler(DemoWindow(kChart), "btnAdd_fz");
            break;
        case 13:
            // The window is kept between subjects, and this button starts the next entry. It is
            // pressed only while enabled; otherwise the tick passes without any action.
            if (ButtonEnabled(DemoWindow(kAux), "btnAddMore"))
                CallHandler(DemoWindow(kAux), "btnAddMore");
            break;
        case 14:
            ShowSubtitle(3, 24, DemoAuxCategorySubtitle(DemoAuxAt(DemoItemIndex).category));
            MoveCursorToControl(DemoWindow(kAux), "rdoGrpLB");
            break;
        case 15:
            SetRadioIndex(DemoWindow(kAux), "rdoGrpLB", DemoAuxAt(DemoItemIndex).category);
            break;
        case 16:
            SetControlText(DemoWindow(kAux), "edtMC",
                           QString::fromUtf8(DemoAuxAt(DemoItemIndex).name));
            break;
        case 17: {
            QWidget* w = DemoWindow(kAux);
            // Looks for a subject of the same name in the category chosen in the window. If there
            // is one, the entry is cancelled, so running the demo again adds no duplicate. The
            // flag is kept because the next tick must know which button was pressed.
            DemoStepFlag =
                DemoAuxSubjectCount(DemoAuxAt(DemoItemIndex).name, RadioIndex(w, "rdoGrpLB")) > 0;
            CallHandler(w, DemoStepFlag ? "btnCancel" : "btnSave");
            break;
        }
        case 18:
            // 12 makes 13 the next tick. The case for 12 does not run again, so btnAdd_fz is not
            // pressed a second time while the entry window is open.
            if (DemoItemIndex < subjects) DemoSceneTick = 12;
            // A cancelled entry gets no confirmation; the flag is true when the subject was there
            // already.
            if (!DemoStepFlag) ConfirmMessageBox();
            break;
        case 19:
            MoveCursorToControl(DemoWindow(kAux), "btnAddExit");
            break;
        case 20:
            CloseWindow(DemoWindow(kAux));
            break;
        case 21:
            MoveCursorToControl(DemoWindow(kChart), "btnClose");
            break;
        case 22:
            CallHandler(DemoWindow(kChart), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 23) endOfPart();
}

// Points at the first accounts of the chart and explains how attributes link accounts and
// auxiliary subjects. It selects cells but presses no button except the one that closes the
// window, so it changes no account.
void TfrmDemo::scene12Part3() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelB");
            break;
        case 2:
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 3:
            CallHandler(MainWindow(), "Image1");
            break;
        case 4:
            MoveCursorToControl(DemoWindow(kChart), "cmbZT");
            break;
        case 5:
            SelectItemByText(DemoWindow(kChart), "cmbZT", QString(), 0);
            break;
        case 6:
            CallHandler(DemoWindow(kChart), "cmbZT", "Select");
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kChart), "StrGrd_kj");
            break;
        case 8:
            PressKeyOn(DemoWindow(kChart), "StrGrd_kj", QStringLiteral("LBUTTON"));
            break;
        case 9:
        case 10:
        case 11: {
            QWidget* w = DemoWindow(kChart);
            // Ticks 9, 10 and 11 stand for the rows 1, 2 and 3.
            const int row = DemoSceneTick - 8;
            if (DemoSceneTick == 9)
                ShowSubtitle(
                    7, 20,
                    {"设置了某种属性的会计科目，", "", "就能够使用右侧辅助科目的相应类别中的名称",
                     "", "而没有属性的会计科目就不能使用了", "", "●通过属性把两边科目联系起来！"});
            // A short chart may lack some of these rows. With three rows in the grid, rows 1 and 2
            // are selected and tick 11 does nothing.
            if (DemoGrid(w, "StrGrd_kj")->rowCount() > row) SelectGridCell(w, "StrGrd_kj", 1, row);
            break;
        }
        case 12:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kChart), "btnClose");
            break;
        case 13:
            CallHandler(DemoWindow(kChart), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 14) endOfPart();
}

// Enters two opening balances of the same amount: account 1002 through its auxiliary window (ticks
// 6 to 13) and account 3001 directly in the grid (ticks 14 to 16). Both depend on attributes set
// in scene 12. If a condition isn't met, the script goes to tick 19 and closes the window.
void TfrmDemo::scene13() {
    auto typeAmount = [this](QWidget* w) {
        // The amount is sent to the grid character by character, as if typed, so a cell must be
        // selected first. It is the figure that tick 10 writes for account 1002; change them
        // together, or the two balances will differ.
        for (QChar c : QStringLiteral("5000000")) PostChar(w, "StringGrid1", c);
    };
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelB");
            break;
        case 2:
            ShowSubtitle(5, 17,
                         {"设置完科目，就可以输入初始余额了，", "", "但也可以先去输入凭证，", "",
                          "以后再来这里补录初始余额。"});
            MoveCursorToControl(MainWindow(), "Image2");
            break;
        case 3:
            CallHandler(MainWindow(), "Image2");
            break;
        case 4: {
            QWidget* w = DemoWindow(kOpening);
            MoveCursorToControl(w, "btnCheck");
            MoveCursorToControl(w, "cmbZT");
            break;
        }
        case 5: {
            QWidget* w = DemoWindow(kOpening);
            SelectItemByText(w, "cmbZT", QString(), 0);
            CallHandler(w, "cmbZT", "Select");
            break;
        }
        case 6: {
            QWidget* w = DemoWindow(kOpening);
            HideSubtitle();
            // Account 1002 must have an attribute, since its balance is entered in the auxiliary
            // window that F5 opens. Without one, the user is told to run the earlier step.
            DemoStepFlag = DemoAccountAttribute("1002") > 0;
            if (!DemoStepFlag) {
                DemoMessage(
                    "会计科目不全，或没有设置完整，无法继续演示！\r请先演示上一步：演示如何设置科"
                    "目");
                // Tick 18 has just been set, so the next call is tick 19, which closes the window.
                // The case for 18 and its Enter are passed over.
                DemoSceneTick = 18;
                break;
            }
            const int row = FindGridRow(w, "StringGrid1", 1, QStringLiteral("1002"));
            // A missing row is treated differently from a missing attribute: the accounts were
            // checked just before, so the script cannot go on in any useful way and throws instead
            // of giving a message.
            if (row < 0) throw DemoFailure("no row of 1002 in the opening balances");
            SelectGridCell(w, "StringGrid1", 6, row);
            // With captions off, the pointer movement is left out too, as it only accompanies the
            // explanation. The cell has been selected above in either case, because tick 8 sends
            // its keys to the grid.
            if (DemoShowSubtitles) {
                MoveCursorToControl(w, "StringGrid1");
                ShowSubtitle(
                    3, 12,
                    {"对有辅助科目的行，", "应该按F5、或双击鼠标，", "然后在弹出的子窗口中录入。"});
            }
            break;
        }
        case 8: {
            QWidget* w = DemoWindow(kOpening);
            // The key is posted as a press and a release, both to the grid, for the row selected
            // at tick 6. Tick 9 is left free before tick 10 checks whether the auxiliary window
            // has opened.
            PostKey(w, "StringGrid1", vcl::VK_F5, true);
            PostKey(w, "StringGrid1", vcl::VK_F5, false);
            PressEnter();
            break;
        }
        case 10: {
            HideSubtitle();
            // If F5 opened no window, DemoWindow would be asked for something that isn't there.
            // The script gives up the entry and continues at tick 19; account 3001 is then not
            // filled in either.
            if (!DemoWindowOpen(kOpeningAux)) {
                DemoSceneTick = 18;
                break;
            }
            QWidget* w = DemoWindow(kOpeningAux);
            // The first row below the fixed heading rows, asked of the grid instead of being
            // assumed.
            const int row = DemoGrid(w, "StringGrid1")->fixedRows();
            // The columns differ between the two windows: the amount goes into 4 and 10 here, but
            // into 6 and 9 in the main grid. The "*" goes into column 12 in both.
            SetGridCell(w, "StringGrid1", 4, row, QStringLiteral("5000000"));
            SetGridCell(w, "StringGrid1", 10, row, QStringLiteral("5000000"));
            SetGridCell(w, "StringGrid1", 12, row, QStringLiteral("*"));
            break;
        }
        case 11: {
            QWidget* w = DemoWindow(kOpeningAux);
            MoveCursorToControl(w, "btnSave");
            CallHandler(w, "btnSave");
            break;
        }
        case 12:
            PressEnter();
            break;
        case 13: {
            QWidget* w = DemoWindow(kOpeningAux);
            MoveCursorToControl(w, "btnClose");
            CallHandler(w, "btnClose");
            PressEnter();
            break;
        }
        case 14: {
            QWidget* w = DemoWindow(kOpening);
            // The opposite condition to that of 1002: an amount can be typed directly only for an
            // account without auxiliary subjects, so the attribute must be 0. The flag again means
            // that the script may go on.
            DemoStepFlag = DemoAccountAttribute("3001") == 0;
            if (!DemoStepFlag) {
                DemoMessage(
                    "会计科目不全，或属性不对，无法继续演示！\r请先演示上一步：演示如何设置科目");
                DemoSceneTick = 18;
                break;
            }
            // Kept in a field, since ticks 15 and 16 are separate calls and need the same row.
            DemoRowIndex = FindGridRow(w, "StringGrid1", 1, QStringLiteral("3001"));
            if (DemoRowIndex < 0) throw DemoFailure("no row of 3001 in the opening balances");
            ShowGridRow(w, "StringGrid1", DemoRowIndex);
            HideSubtitle();
            if (DemoShowSubtitles) {
                MoveCursorToControl(w, "StringGrid1");
                ShowSubtitle(3, 11, {"对没有辅助科目的行，", "可以直接录入。"});
            }
            break;
        }
        case 15: {
            QWidget* w = DemoWindow(kOpening);
            SelectGridCell(w, "StringGrid1", 6, DemoRowIndex);
            // The grid's handler runs between selecting the cell and typing, here and at tick 16.
            // Keep this order, so the characters arrive after the handler has dealt with the new
            // cell.
            CallHandler(w, "StringGrid1");
            typeAmount(w);
            break;
        }
        case 16: {
            QWidget* w = DemoWindow(kOpening);
            HideSubtitle();
            SelectGridCell(w, "StringGrid1", 9, DemoRowIndex);
            CallHandler(w, "StringGrid1");
            typeAmount(w);
            // Set after both amounts have been sent and before the save at tick 17.
            SetGridCell(w, "StringGrid1", 12, DemoRowIndex, QStringLiteral("*"));
            break;
        }
        case 17: {
            QWidget* w = DemoWindow(kOpening);
            MoveCursorToControl(w, "btnSave");
            CallHandler(w, "btnSave");
            break;
        }
        // The Enter after the save has a tick of its own, like the one at tick 12 after the
        // auxiliary window's save. The normal course alone comes through here; the early exits
        // continue at 19.
        case 18:
            PressEnter();
            break;
        // Where all courses meet: the finished entry and the three early exits at ticks 6, 10 and
        // 14. It may therefore rely on nothing but the opening balance window being open.
        case 19: {
            QWidget* w = DemoWindow(kOpening);
            MoveCursorToControl(w, "btnClose");
            CallHandler(w, "btnClose");
            PressEnter();
            break;
        }
        default:
            break;
    }
    if (DemoSceneTick >= 20) endOfPart();
}
