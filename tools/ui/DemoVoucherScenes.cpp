// The scripts that work in the voucher window: the entry of the four vouchers of the script
// data (14), and the correction of a stored voucher followed by the check and the period end
// again (31). The entry runs alone or as a part of the full run, so its last tick hands over
// through endOfPart; the correction is a part of its own scene, whose other two parts are the
// check's and the period end's scripts.
#include <QtWidgets/QApplication>

#include "platform/vcl/Keys.h"
#include "platform/vcl/StringGrid.h"
#include "tools/DemoScript.h"
#include "tools/ui/MyDemo.h"
#include "vouchers/ui/MyPzSr.h"

namespace {
// The subject picker shows no code column: a row is chosen on its first shown cell.
void selectPickerRow(TfrmDemo& demo, QWidget* picker, int row) {
    // Column 1 is tried first. Where that does not bring the grid to the wanted row, the loop
    // tries columns 2, 3 and so on, and stops as soon as the grid's current row matches. If no
    // column is accepted, the grid keeps its own row and nothing is reported to the caller.
    demo.SelectGridCell(picker, "StringGrid1", 1, row);
    vcl::TStringGrid* g = demo.DemoGrid(picker, "StringGrid1");
    for (int c = 2; g->row() != row && c < g->colCount(); ++c)
        demo.SelectGridCell(picker, "StringGrid1", c, row);
}

constexpr const char* kVoucher = "TfrmPzSr";
constexpr const char* kAccountPicker = "TfrmSelectKm2";
constexpr const char* kAuxPicker = "TfrmSelect2";
constexpr const char* kLineDialog = "TfrmPzSr2";
// The voucher window and both pickers have a grid of this name, so the window passed beside it
// decides which grid a call reaches.
constexpr const char* kGrid = "StringGrid1";

QString number(int n) { return QString::number(n); }
// Script texts are UTF-8 bytes. Decoding them first means that the size and the index of a key
// count characters as QString does, not bytes.
QString text(const char* s) { return QString::fromUtf8(s); }

// The script line I (from 1); a line outside the table is a failure of the script.
const DemoVoucherLine& lineAt(int i) {
    const auto& lines = DemoVoucherLines();
    if (i < 1 || i > int(lines.size()))
        throw DemoFailure("demonstration voucher line " + std::to_string(i));
    return lines[size_t(i - 1)];
}

// Line I + 1 exists and belongs to voucher V.
bool nextLineIn(int i, int voucher) {
    const auto& lines = DemoVoucherLines();
    return i >= 0 && i < int(lines.size()) && lines[size_t(i)].voucher == voucher;
}

// Focus moves, and the exit checks they run, reach only the active window: a window just
// opened takes the keyboard a moment later, and one a subtitle was shown over may have lost
// it. The step asks for it and waits (true: the tick repeats).
bool notYetActive(QWidget* window) {
    if (window->isActiveWindow()) return false;
    window->activateWindow();
    // Taking one off the counter cancels the advance to the next tick, so the same step comes
    // round again. The caller must leave its step at once on true, and whatever it did before the
    // call is done again on the repeat.
    --DemoSceneTick;
    return true;
}

// The match is exact: an empty text, "0.0" or a zero with blanks around it does not count as zero
// here.
bool zeroText(const QString& s) { return s == QLatin1String("0") || s == QLatin1String("0.00"); }

}  // namespace

// ----- Scene 14: voucher entry ---------------------------------------------------------------

void TfrmDemo::PlayVoucherEntryScene() {
    // Each call plays one tick. Ticks 1 to 12 open the window and go to the start month, 13 to 19
    // enter a voucher's head, 20 to 45 enter one row, and 46 to 50 save and then close or go on.
    // Setting the counter to 19 loops back for another row and setting it to 12 loops back for
    // another voucher, since the value set is always one below the tick wanted next.
    const int lineCount = int(DemoVoucherLines().size());
    if (DemoSceneTick >= 13) {
        // The line index moves on at the first tick of a row, before the line is looked up below.
        // Starting from 0, the first tick 20 makes it 1, lineAt(1) gives the first table entry,
        // and nextLineIn(1, ...) then asks about the second.
        if (DemoSceneTick == 20) ++DemoLineIndex;
        if (DemoSceneTick == 13 && nextLineIn(DemoLineIndex, DemoVoucherNo)) DemoSceneTick = 20;
        // The voucher number must be raised before the rows begin, since nextLineIn compares it
        // with the script's lines to tell whether the voucher goes on.
        if (DemoSceneTick == 13) ++DemoVoucherNo;
    }
    // The step of this tick: a step that opened a modal window returns only after later
    // ticks have moved the counter on, and must not then run their steps again.
    const int t = DemoSceneTick;
    // The line being entered and what its row looks like.
    const int i = DemoLineIndex;
    const bool rowTicks = t >= 20 && t <= 45;
    // The pointer is null outside ticks 20 to 45, so only row steps may use it or the lambdas
    // built on it. Inside that range a line index beyond the table raises DemoFailure.
    const DemoVoucherLine* line = rowTicks ? &lineAt(i) : nullptr;
    const int R = line ? line->row : 0;
    const bool debit = line && line->side == 0;
    const bool next = line && nextLineIn(i, DemoVoucherNo);
    // "end": the next tick saves the voucher; "add": a new row for the next line.
    auto endOrPoint = [&](QWidget* w) {
        // With no further line in this voucher the counter goes to 45, so the next tick is 46,
        // where saving begins, and the tick meant for addRow is passed over.
        if (!next)
            DemoSceneTick = 45;
        else
            MoveCursorToControl(w, "btnAdd2");
    };
    auto addRow = [&](QWidget* w) {
        if (!next) return;
        CallHandler(w, "btnAdd2");
        // The next tick is 20, which takes the next script line. Ticks 13 to 18 are not repeated,
        // because the new row belongs to the same voucher head.
        DemoSceneTick = 19;
    };
    // A missing account or subject drops the voucher: the run ends with the window open for
    // the user, since every later step needs the vouchers.
    auto giveUp = [&] {
        PressEnter();
        // The value 52 is read at the bottom of this same call, which leads to StopDemo and not to
        // endOfPart, so nothing that follows in a full run is started on missing vouchers.
        DemoSceneTick = 52;
    };
    auto amount = [&] { return text(line->amount); };

    switch (t) {
        case 1:
            MoveCursorToControl(MainWindow(), "LabelC");
            break;
        case 2:
            ShowSubtitle(3, 11, {"凭证的输入、修改、删除", "", "都在这里"});
            MoveCursorToControl(MainWindow(), "Image1");
            break;
        case 3:
            CallHandler(MainWindow(), "Image1");
            break;
        case 4:
            HideSubtitle();
            MoveCursorToControl(DemoWindow(kVoucher), "cmbZT");
            break;
        case 5:
            SelectItemByText(DemoWindow(kVoucher), "cmbZT", QString(), 0);
            break;
        case 6:
            CallHandler(DemoWindow(kVoucher), "cmbZT", "Select");
            break;
        case 7:
            MoveCursorToControl(DemoWindow(kVoucher), "edtY");
            SetControlText(DemoWindow(kVoucher), "edtY", number(DemoStartYear));
            break;
        case 8:
            MoveCursorToControl(DemoWindow(kVoucher), "edtM");
            SetControlText(DemoWindow(kVoucher), "edtM", number(DemoStartMonth));
            break;
        case 9:
            PostKey(DemoWindow(kVoucher), "edtM", vcl::VK_RETURN, false);
            break;
        case 10:
            MoveCursorToControl(DemoWindow(kVoucher), "btnLast");
            break;
        case 11:
            CallHandler(DemoWindow(kVoucher), "btnLast");
            break;
        case 12:
            // 末笔 answers with a message both in a month without vouchers and when the last
            // voucher is already shown (old vouchers kept): whichever is up is closed here.
            if (QApplication::activeModalWidget() != DemoWindow(kVoucher)) PressEnter();
            break;
        // A voucher's head.
        case 13:
            ShowSubtitle(3, 8, {"要输入一笔凭证，", "", "点击【新增一笔】"});
            MoveCursorToControl(DemoWindow(kVoucher), "btnAdd1");
            break;
        case 14:
            CallHandler(DemoWindow(kVoucher), "btnAdd1");
            break;
        case 15:
            if (DemoShowSubtitles) {
                MoveCursorToControl(DemoWindow(kVoucher), "edtD");
                ShowSubtitle(3, 11, {"输入年、月、凭证号，等", "", "每输完一个就回车"});
            }
            break;
        // Tick 16 has no step, which leaves the subtitle standing one tick longer. The head's
        // fields are then confirmed in the order year, month, day, followed by the edits of ticks
        // 18 and 19, each with a tick of its own.
        case 17: {
            QWidget* w = DemoWindow(kVoucher);
            for (const char* edit : {"edtY", "edtM", "edtD"})
                PostKey(w, edit, vcl::VK_RETURN, false);
            break;
        }
        case 18:
            PostKey(DemoWindow(kVoucher), "edtPzh", vcl::VK_RETURN, false);
            break;
        case 19:
            PostKey(DemoWindow(kVoucher), "edtFjs", vcl::VK_RETURN, false);
            break;
        // A row: summary and account.
        case 20: {
            QWidget* w = DemoWindow(kVoucher);
            if (DemoShowSubtitles) {
                MoveCursorToControl(w, "lblJzYM");
                ShowSubtitle(3, 13, {"摘要可以直接输入，", "", "也可以按【F5】调出选择窗口"});
            }
            SetGridCell(w, kGrid, 1, R, text(line->summary));
            break;
        }
        case 21:
            SelectGridCell(DemoWindow(kVoucher), kGrid, 2, R);
            break;
        case 22: {
            QWidget* w = DemoWindow(kVoucher);
            if (DemoShowSubtitles) {
                MoveCursorToControl(w, "lblTitle");
                ShowSubtitle(3, 12,
                             {"在会计科目栏，", "可以按回车、或【F5】，", "调出会计科目选择窗口"});
            }
            PostKey(w, kGrid, vcl::VK_F5, true);
            PostKey(w, kGrid, vcl::VK_F5, false);
            // The picker still shows the previous line's account: nothing to type.
            if (R > 1 && std::string(line->account) == lineAt(i - 1).account) {
                DemoStepFlag = true;
                DemoSceneTick = 30;
            }
            break;
        }
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29: {
            // Ticks 24 to 29 stand for characters 1 to 6 of the key, one for each tick. A key of
            // four characters is typed in ticks 24 to 27; at tick 28 k is 5, so the counter goes
            // to 29 and the search in tick 30 follows. Characters after the sixth are not typed.
            const int k = t - 23;
            const QString key = text(line->key);
            QWidget* picker = DemoWindow(kAccountPicker);
            if (t == 26 && DemoShowSubtitles) {
                if (picker->isVisible()) MoveCursorToControl(picker, "btnCancel");
                ShowSubtitle(3, 17,
                             {"输入会计科目代码、", "或每个字的第一个拼音码、或五笔码，",
                              "都可以快速找到想要的会计科目"});
            }
            if (key.size() < k) {
                DemoSceneTick = 29;
                break;
            }
            // Typed whole, so that the picker narrows its list as for a user typing.
            PostChar(picker, "txtInput", key[k - 1]);
            break;
        }
        case 30: {
            QWidget* picker = DemoWindow(kAccountPicker);
            HideSubtitle();
            // The flag carries the result of the search into ticks 31 to 33. True confirms the
            // picker and moves on to column 3. False cancels the picker here, then cancels the
            // voucher in tick 32 and ends the run in tick 33.
            DemoStepFlag = false;
            // The row is looked up by the account's full text in column 1. The typed key only
            // narrows the list, so the line wanted need not be the first one left.
            const int row = FindGridRow(picker, kGrid, 1, text(line->account));
            if (row >= 0) {
                selectPickerRow(*this, picker, row);
                DemoStepFlag = true;
                PressKeyOn(picker, kGrid, QStringLiteral("LBUTTON"));
            } else {
                CallHandler(picker, "btnCancel");
            }
            break;
        }
        case 31:
            if (DemoStepFlag)
                MoveCursorToControl(DemoWindow(kAccountPicker), "btnConfirm");
            else
                MoveCursorToControl(DemoWindow(kVoucher), "btnCancel");
            break;
        case 32:
            if (DemoStepFlag)
                CallHandler(DemoWindow(kAccountPicker), "btnConfirm");
            else
                CallHandler(DemoWindow(kVoucher), "btnCancel");
            break;
        case 33:
            if (DemoStepFlag)
                SelectGridCell(DemoWindow(kVoucher), kGrid, 3, R);
            else
                giveUp();
            break;
        case 34: {
            QWidget* w = DemoWindow(kVoucher);
            if (DemoShowSubtitles) {
                MoveCursorToControl(w, "lblTitle");
                ShowSubtitle(3, 15,
                             {"在辅助科目栏按回车、或【F5】，", "如果该会计科目设置了某种属性，",
                              "就会自动调出辅助科目选择窗口。"});
            }
            // Column 7 of the row holds the attribute that decides the path from tick 35 on. It is
            // read from the grid after the account has been confirmed, not from the script, and
            // kept in a member because the later ticks are separate calls. "0" needs no auxiliary
            // subject and goes directly to the debit column.
            DemoRowAttribute = DemoGrid(w, kGrid)->cellText(7, R).trimmed().toStdString();
            if (DemoRowAttribute != "0") {
                PostKey(w, kGrid, vcl::VK_F5, true);
                PostKey(w, kGrid, vcl::VK_F5, false);
            } else {
                SelectGridCell(w, kGrid, 4, R);
            }
            break;
        }
        default:
            break;
    }

    // A row: auxiliary subject and amounts, by the row's path.
    if (rowTicks && t >= 35) {
        // Three paths follow: "0" enters just the amount, "4" enters auxiliary subject, amount and
        // quantity, and other values enter auxiliary subject and amount.
        const bool plain = DemoRowAttribute == "0";
        const bool quantity = DemoRowAttribute == "4";
        QWidget* w = DemoWindow(kVoucher);
        if (plain) {
            switch (t) {
                case 35:
                    if (DemoShowSubtitles) {
                        MoveCursorToControl(w, "btnFirst");
                        ShowSubtitle(3, 12,
                                     {"在借、贷方处，", "按空格键，可以自动平衡，",
                                      "按等号键，可以调出计算器"});
                    }
                    // Column 4 takes debits and column 5 credits. A debit is written in this tick
                    // and the cursor moves to column 5 in the next; a credit moves there first and
                    // is written in the next. Both sides are therefore finished at tick 37.
                    if (debit)
                        SetGridCell(w, kGrid, 4, R, amount());
                    else
                        SelectGridCell(w, kGrid, 5, R);
                    break;
                case 36:
                    if (debit)
                        SelectGridCell(w, kGrid, 5, R);
                    else
                        SetGridCell(w, kGrid, 5, R, amount());
                    break;
                case 37:
                    endOrPoint(w);
                    break;
                case 38:
                    HideSubtitle();
                    addRow(w);
                    break;
                default:
                    break;
            }
        } else {
            switch (t) {
                case 35: {
                    // At most the first three characters of the key are used, and they are posted
                    // in a single tick, unlike the account key. A shorter key is posted whole.
                    const QString key = text(line->auxKey).left(3);
                    for (QChar c : key) PostChar(DemoWindow(kAuxPicker), "txtInput", c);
                    break;
                }
                case 36: {
                    QWidget* picker = DemoWindow(kAuxPicker);
                    DemoStepFlag = false;
                    if (DemoShowSubtitles) {
                        if (picker->isVisible()) MoveCursorToControl(picker, "btnCancel");
                        ShowSubtitle(3, 13,
                                     {"和选择会计科目一样，", "输入拼音码、或五笔码，",
                                      "可以快速找到想要的辅助科目"});
                    }
                    PostKey(picker, "txtInput", vcl::VK_DOWN, true);
                    // The auxiliary subject is matched on its name in column 4, whereas the
                    // account picker is searched on column 1. The flag is cleared above so that a
                    // true left over from the account step cannot pass for a find.
                    const int row = FindGridRow(picker, kGrid, 4, text(line->auxName));
                    if (row >= 0) {
                        selectPickerRow(*this, picker, row);
                        DemoStepFlag = true;
                        PressKeyOn(picker, kGrid, QStringLiteral("LBUTTON"));
                    } else {
                        MoveCursorToControl(picker, "btnCancel");
                    }
                    break;
                }
                case 37:
                    if (DemoStepFlag)
                        MoveCursorToControl(DemoWindow(kAuxPicker), "btnConfirm");
                    else
                        CallHandler(DemoWindow(kAuxPicker), "btnCancel");
                    break;
                case 38:
                    HideSubtitle();
                    if (DemoStepFlag) {
                        CallHandler(DemoWindow(kAuxPicker), "btnConfirm");
                        if (quantity) SelectGridCell(w, kGrid, 4, R);
                    } else {
                        MoveCursorToControl(w, "btnCancel");
                    }
                    break;
                case 39:
                    // When the subject was not found, the aux picker was cancelled in tick 37; the
                    // voucher itself is cancelled here, and the next tick gives up.
                    if (!DemoStepFlag)
                        CallHandler(w, "btnCancel");
                    else if (debit)
                        SetGridCell(w, kGrid, 4, R, amount());
                    else
                        SelectGridCell(w, kGrid, 5, R);
                    break;
                case 40:
                    if (!DemoStepFlag) {
                        giveUp();
                    } else if (!debit) {
                        SetGridCell(w, kGrid, 5, R, amount());
                    } else if (quantity) {
                        // Only a debit goods line opens the line dialog here, its amount having
                        // been written in tick 39. A credit amount is written in this tick, so its
                        // dialog opens in tick 41, and all its later steps run one tick behind the
                        // debit's.
                        PostKey(w, kGrid, vcl::VK_F5, true);
                        PostKey(w, kGrid, vcl::VK_F5, false);
                    } else {
                        SelectGridCell(w, kGrid, 5, R);
                    }
                    break;
                default:
                    break;
            }
            // Without a quantity both sides have their amount by tick 40, so these two ticks close
            // the row. The flag keeps them from running after the voucher has been dropped.
            if (DemoStepFlag && t >= 41 && !quantity) {
                if (t == 41) endOrPoint(w);
                if (t == 42) addRow(w);
            }
            // The quantity of a goods line goes through the line dialog; the price follows
            // from the amount already in the row.
            auto typeQuantity = [&] {
                QWidget* dialog = DemoWindow(kLineDialog);
                // This test stands before any typing, so a repeated tick finds the dialog
                // untouched.
                if (notYetActive(dialog)) return;
                DemoControl(dialog, "edtSL")->setFocus(Qt::OtherFocusReason);
                SetControlText(dialog, "edtSL", text(line->quantity));
                MoveCursorToControl(dialog, "edtDJ");
                // Moving the focus on to the next edit makes the quantity edit lose it, which runs
                // that edit's exit check on the value just set.
                DemoControl(dialog, "edtDJ")->setFocus(Qt::OtherFocusReason);
            };
            if (DemoStepFlag && t >= 41 && quantity) {
                switch (t) {
                    case 41:
                        // For a debit the ticks are 41 type, 42 save, 43 point and 44 add. For a
                        // credit they are 41 open, 42 type, 43 save, 44 point and 45 add, which is
                        // why row ticks extend to 45.
                        if (debit) {
                            typeQuantity();
                        } else {
                            PostKey(w, kGrid, vcl::VK_F5, true);
                            PostKey(w, kGrid, vcl::VK_F5, false);
                        }
                        break;
                    case 42:
                        if (debit)
                            CallHandler(DemoWindow(kLineDialog), "btnSave");
                        else
                            typeQuantity();
                        break;
                    case 43:
                        if (debit)
                            endOrPoint(w);
                        else
                            CallHandler(DemoWindow(kLineDialog), "btnSave");
                        break;
                    case 44:
                        if (debit)
                            addRow(w);
                        else
                            endOrPoint(w);
                        break;
                    case 45:
                        if (!debit) addRow(w);
                        break;
                    default:
                        break;
                }
            }
        }
        if (t == 45 && next) DemoSceneTick = 19;
    }

    // A voucher's end.
    switch (t) {
        // These steps test t, the tick this call began with. A row step that has just set the
        // counter to 45 therefore does not start the save in the same call; that waits for the
        // next tick.
        case 46:
            MoveCursorToControl(DemoWindow(kVoucher), "btnSave");
            break;
        case 47:
            CallHandler(DemoWindow(kVoucher), "btnSave");
            break;
        case 48:
            PressEnter();
            break;
        case 49:
            // A start month already closed asks first whether to save into it.
            if (DemoStartMonth != DemoBookMonth) PressEnter();
            // The index equals the line count once the last script line has been entered.
            // Otherwise the counter goes to 12, and tick 13 begins the next voucher in the window
            // that is already open.
            if (DemoLineIndex == lineCount)
                MoveCursorToControl(DemoWindow(kVoucher), "btnClose");
            else
                DemoSceneTick = 12;
            break;
        case 50:
            if (DemoLineIndex == lineCount)
                CallHandler(DemoWindow(kVoucher), "btnClose");
            else
                DemoSceneTick = 12;
            break;
        default:
            break;
    }
    // The test for 52 must come first, because 52 also satisfies the one below it. Tick 51 is
    // reached by plain counting after the window is closed in tick 50, and hands over to the next
    // part.
    if (DemoSceneTick == 52)
        StopDemo();
    else if (DemoSceneTick >= 51)
        endOfPart();
}

// ----- Scene 31: correcting a voucher, then the check and the period end again ---------------

void TfrmDemo::PlayVoucherCorrectionScene() {
    // The order of the parts matters: the correction changes amounts in a stored voucher, and the
    // check and the period end then work on the changed figures. Part 4 has no script of its own
    // and ends the run.
    switch (DemoPart) {
        case 1:
            PlayVoucherCorrectionPart();
            break;
        case 2:
            PlayVoucherCheckScene();
            break;
        case 3:
            PlayPeriodEndScene();
            break;
        case 4:
            StopDemo();
            break;
        default:
            break;
    }
}

// Tick 11 picks two rows on opposite sides, and ticks 12 to 17 then run once for each.
// DemoStepValue is the row being changed, DemoItemIndex its amount column, and DemoRowIndex the
// counter row kept for the second pass. Adding the same 111 on both sides leaves the difference
// between the debit and credit totals as it was.
void TfrmDemo::PlayVoucherCorrectionPart() {
    // One pass adds 111 to a line's amount: the first line, then its counter line.
    auto endOfPass = [&] {
        // Row 1 marks the first pass, since the counter row is searched from row 2 on. The first
        // pass switches column and row and returns to tick 12, passing over tick 11, which would
        // choose the rows afresh. The second pass goes on to tick 18.
        if (DemoStepValue == 1) {
            DemoItemIndex = DemoItemIndex == 4 ? 5 : 4;
            DemoStepValue = DemoRowIndex;
            DemoSceneTick = 11;
        } else {
            DemoSceneTick = 17;
        }
    };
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
            MoveCursorToControl(DemoWindow(kVoucher), "cmbZT");
            break;
        case 5:
            SelectItemByText(DemoWindow(kVoucher), "cmbZT", QString(), 0);
            break;
        case 6:
            CallHandler(DemoWindow(kVoucher), "cmbZT", "Select");
            break;
        case 7: {
            QWidget* w = DemoWindow(kVoucher);
            ShowSubtitle(
                5, 11,
                {"要修改某一笔凭证，", "", "先输入年、月、凭证号，", "", "再点击【修改本笔】"});
            MoveCursorToControl(w, "edtY");
            SetControlText(w, "edtY", number(DemoStartYear));
            break;
        }
        case 8: {
            QWidget* w = DemoWindow(kVoucher);
            MoveCursorToControl(w, "edtM");
            SetControlText(w, "edtM", number(DemoStartMonth));
            break;
        }
        case 9:
            HideSubtitle();
            if (notYetActive(DemoWindow(kVoucher))) break;
            DemoControl(DemoWindow(kVoucher), "edtM")->setFocus(Qt::OtherFocusReason);
            PostKey(DemoWindow(kVoucher), "edtM", vcl::VK_RETURN, false);
            break;
        case 10: {
            QWidget* w = DemoWindow(kVoucher);
            // No voucher shown: nothing to correct, the window is closed.
            if (DemoGrid(w, kGrid)->rowCount() <= 2)
                DemoSceneTick = 21;
            else
                MoveCursorToControl(w, "btnModi");
            break;
        }
        case 11: {
            QWidget* w = DemoWindow(kVoucher);
            vcl::TStringGrid* g = DemoGrid(w, kGrid);
            DemoStepValue = 1;
            DemoRowIndex = 2;
            // Row 1 settles the first column: 4 when it has a debit amount, otherwise 5. The
            // search below takes the first later row with an amount in the opposite column. With a
            // debit in row 1 and credits in rows 2 and 3, row 2 is taken.
            DemoItemIndex = zeroText(g->cellText(4, 1)) ? 5 : 4;
            const int other = DemoItemIndex == 4 ? 5 : 4;
            // The row count serves as the mark for "not found", being one past the last valid row.
            DemoRowIndex = g->rowCount();
            for (int r = 2; r < g->rowCount(); ++r)
                if (!zeroText(g->cellText(other, r))) {
                    DemoRowIndex = r;
                    break;
                }
            // Without a line on the other side the correction would unbalance the voucher.
            if (DemoRowIndex >= g->rowCount())
                throw DemoFailure("the shown voucher has no line on the other side");
            if (auto* window = dynamic_cast<TfrmPzSr*>(w)) window->EntryModified = true;
            SetGridCell(w, kGrid, 19, 1, QStringLiteral("*"));
            SetGridCell(w, kGrid, 19, DemoRowIndex, QStringLiteral("*"));
            CallHandler(w, "btnModi");
            break;
        }
        case 12: {
            QWidget* w = DemoWindow(kVoucher);
            vcl::TStringGrid* g = DemoGrid(w, kGrid);
            // The attribute is read anew for each pass, since one of the two rows may be a goods
            // line and the other not. Only "4" takes the way through the line dialog in ticks 14
            // to 17.
            DemoStepFlag = g->cellText(7, DemoStepValue).trimmed() == QLatin1String("4");
            SelectGridCell(w, kGrid, DemoItemIndex, DemoStepValue);
            PressKeyOn(w, kGrid, QStringLiteral("LBUTTON"));
            break;
        }
        case 13: {
            QWidget* w = DemoWindow(kVoucher);
            const QString cell = DemoGrid(w, kGrid)->cellText(DemoItemIndex, DemoStepValue);
            bool ok = false;
            const double value = cell.trimmed().toDouble(&ok);
            if (!ok) throw DemoFailure("an amount that is no number: " + cell.toStdString());
            // Fifteen significant digits keep large amounts exact to the cent: 1234456.89 becomes
            // 1234567.89, where the default six digits would write 1.23457e+06.
            SetGridCell(w, kGrid, DemoItemIndex, DemoStepValue,
                        QString::number(value + 111, 'g', 15));
            break;
        }
        case 14:
            if (DemoStepFlag) {
                QWidget* w = DemoWindow(kVoucher);
                PostKey(w, kGrid, vcl::VK_F5, true);
                PostKey(w, kGrid, vcl::VK_F5, false);
            } else {
                // A row without a quantity is finished once its amount is written, so the dialog
                // ticks 15 to 17 are left out.
                endOfPass();
            }
            break;
        case 15:
            if (DemoStepFlag) {
                QWidget* dialog = DemoWindow(kLineDialog);
                if (notYetActive(dialog)) break;
                // Each edit receives the focus in turn, so the quantity and price edits are each
                // entered and left again, and the focus ends on the last edit before the dialog is
                // saved.
                for (const char* edit : {"edtSL", "edtDJ", "edtJE"})
                    DemoControl(dialog, edit)->setFocus(Qt::OtherFocusReason);
            }
            break;
        case 16:
            if (DemoStepFlag) MoveCursorToControl(DemoWindow(kLineDialog), "btnSave");
            break;
        case 17:
            if (DemoStepFlag) CallHandler(DemoWindow(kLineDialog), "btnSave");
            // Only a goods row arrives here, after its dialog has been saved. On the first pass
            // this sends the counter back for the counter row; on the second it stays at 17 and
            // tick 18 follows.
            endOfPass();
            break;
        case 18: {
            QWidget* w = DemoWindow(kVoucher);
            ShowSubtitle(3, 18, {"修改完凭证，", "", "还应再运行【凭证检查】、【期末处理】"});
            MoveCursorToControl(w, "btnSave");
            break;
        }
        case 19:
            CallHandler(DemoWindow(kVoucher), "btnSave");
            break;
        case 20:
            PressEnter();
            break;
        case 21:
            if (DemoStartMonth != DemoBookMonth) PressEnter();
            break;
        case 22:
            MoveCursorToControl(DemoWindow(kVoucher), "btnClose");
            break;
        case 23:
            HideSubtitle();
            CallHandler(DemoWindow(kVoucher), "btnClose");
            break;
        default:
            break;
    }
    if (DemoSceneTick >= 24) endOfPart();
}
