// The scripts of the month's routine after the vouchers: the voucher check (15) and the
// period-end processing (16). Both run alone or as parts of the full run, so their last tick
// hands over through endOfPart.
#include "platform/base/MessageSink.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"

namespace {
constexpr const char* kCheck = "TfrmPzJc";
constexpr const char* kPeriodEnd = "TfrmPzQm";

QString number(int n) { return QString::number(n); }
}  // namespace

// Opens the check window, chooses the account set, year and months, runs the check, answers its
// message and closes the window, one step for each tick. The window must be closed at tick 13,
// before tick 14 hands over.
void TfrmDemo::PlayVoucherCheckScene() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelC");
            break;
        case 2:
            MoveCursorToControl(MainWindow(), "Image2");
            break;
        case 3:
            CallHandler(MainWindow(), "Image2");
            break;
        case 4:
            ShowSubtitle(7, 13,
                         {"平时应该经常运行凭证检查，", "", "（可以一次性检查全年数据）", "",
                          "并按提示修改直到没错为止！", "", "以确保数据的正确。"});
            MoveCursorToControl(DemoWindow(kCheck), "chkLst");
            break;
        case 5: {
            QWidget* w = DemoWindow(kCheck);
            const QString set = QString::fromUtf8(DemoAccountSetName);
            SelectItemByText(w, "chkLst", set, 0);
            SelectItemByText(w, "chkLst", set, 1);
            break;
        }
        case 6:
            MoveCursorToControl(DemoWindow(kCheck), "edtY");
            SetControlText(DemoWindow(kCheck), "edtY", number(DemoStartYear));
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kCheck), "edtM1");
            // The check runs from month 1 up to the start month: with a start month of 3 the
            // fields read 1 and 3. The period-end scene, by contrast, fills in a single month.
            SetControlText(DemoWindow(kCheck), "edtM1", QStringLiteral("1"));
            break;
        case 8:
            MoveCursorToControl(DemoWindow(kCheck), "edtM2");
            SetControlText(DemoWindow(kCheck), "edtM2", number(DemoStartMonth));
            break;
        case 9:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kCheck), "btnStart");
            break;
        case 10:
            CallHandler(DemoWindow(kCheck), "btnStart");
            break;
        case 11:
            // The message that follows the check is answered before the cursor goes to the close
            // button.
            ConfirmMessageBox();
            break;
        case 12:
            MoveCursorToControl(DemoWindow(kCheck), "btnClose");
            break;
        case 13:
            CallHandler(DemoWindow(kCheck), "btnClose");
            break;
        default:
            break;
    }
    // This stays the last statement: endOfPart may lead on to another part, so no step of this
    // scene should run after it.
    if (DemoSceneTick >= 14) endOfPart();
}

// Follows the same pattern as the voucher check, but needs a spreadsheet program and so tests for
// one at tick 4, before anything is chosen. Ticks 5 to 7 fill in the set, year and month, 8 to 10
// run the processing, and 11 to 12 explain and close.
void TfrmDemo::PlayPeriodEndScene() {
    switch (DemoSceneTick) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelC");
            break;
        case 2:
            MoveCursorToControl(MainWindow(), "Image3");
            break;
        case 3:
            CallHandler(MainWindow(), "Image3");
            DemoStepFlag = false;
            break;
        case 4: {
            QWidget* w = DemoWindow(kPeriodEnd);
            DemoControl(w, "btnClose")->setFocus(Qt::OtherFocusReason);
            if (!DemoSpreadsheetOk) {
                // The clock waits behind the message, so no step runs under it; the window is
                // then closed as its close button would, and nothing is processed.
                DemoMessage("电脑中没有Excel或Wps，无法演示！");
                CallHandler(w, "btnClose");
                // 13 meets the test below the switch, so the scene hands over in this same call.
                // It goes through endOfPart, as after a full play, so a missing spreadsheet
                // program ends this part in the ordinary way. The break also skips the subtitle,
                // which leaves none to be hidden.
                DemoSceneTick = 13;
                break;
            }
            ShowSubtitle(7, 15,
                         {"期末处理相当于结账，", "", "处理后如果发现有错，", "",
                          "可以到凭证输入那里修改，", "", "然后再回到这里再次处理就行了"});
            MoveCursorToControl(w, "chkLst");
            break;
        }
        case 5: {
            QWidget* w = DemoWindow(kPeriodEnd);
            const QString set = QString::fromUtf8(DemoAccountSetName);
            SelectItemByText(w, "chkLst", set, 0);
            SelectItemByText(w, "chkLst", set, 1);
            break;
        }
        case 6:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kPeriodEnd), "edtY");
            SetControlText(DemoWindow(kPeriodEnd), "edtY", number(DemoStartYear));
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kPeriodEnd), "edtM");
            SetControlText(DemoWindow(kPeriodEnd), "edtM", number(DemoStartMonth));
            break;
        case 8:
            MoveCursorToControl(DemoWindow(kPeriodEnd), "btnStart");
            break;
        case 9:
            CallHandler(DemoWindow(kPeriodEnd), "btnStart");
            break;
        case 10:
            ConfirmMessageBox();
            // Answers the message box before tick 11 returns to the processing window.
            break;
        case 11: {
            QWidget* w = DemoWindow(kPeriodEnd);
            // The note on December is left out in scenes 2 and 31 and whenever subtitles are off.
            // The cursor goes to Memo1 only together with the note; otherwise it moves straight to
            // the close button.
            if (DemoScene != 2 && DemoScene != 31 && DemoShowSubtitles) {
                MoveCursorToControl(w, "Memo1");
                ShowSubtitle(7, 11,
                             {"如果是12月份，", "", "将自动生成下年初余额，", "",
                              "不必再进行其他操作，", "", "即可进行下年的工作了"});
            }
            MoveCursorToControl(w, "btnClose");
            break;
        }
        case 12:
            // Called whether or not tick 11 showed the note, so this step need not repeat that
            // condition.
            HideSubtitle();
            CallHandler(DemoWindow(kPeriodEnd), "btnClose");
            break;
        default:
            break;
    }
    // Reached either from tick 12, with the window closed there, or from the jump at tick 4, which
    // has closed it already.
    if (DemoSceneTick >= 13) endOfPart();
}
