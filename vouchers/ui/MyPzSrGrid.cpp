// The voucher window's grid: its keys and the pickers, dialogs and views they open, typing
// and change marks, drawing, the input method per column, the mouse, dragged lines, the
// one-time hints and the balance of the current line. The rules are the voucher-entry
// logic's (VoucherGridKeys.h, VoucherGridTyping.h, LineData.h, BalanceBeforeVoucher.h,
// SummaryLibrary.h); this file decides which of them an event runs and shows the windows.
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <memory>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyIme.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StringGrid.h"
#include "shell/PickerList.h"
#include "shell/PickerQueries.h"
#include "shell/ui/FunctionWindow.h"
#include "shell/ui/MyCalc.h"
#include "shell/ui/MyDspYE.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"
#include "vouchers/LineData.h"
#include "vouchers/SummaryLibrary.h"
#include "vouchers/VoucherGridKeys.h"
#include "vouchers/VoucherGridLine.h"
#include "vouchers/VoucherGridTyping.h"
#include "vouchers/VoucherLoad.h"
#include "vouchers/VoucherValidation.h"
#include "vouchers/ui/LaterWindows.h"
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/MyPzSr2.h"

using kit::q;
using kit::s;

namespace {

const QColor kGeneratedBudget(192, 220, 192);
const QColor kTypedBudget(166, 202, 240);

}  // namespace

// ----- Keys ---------------------------------------------------------------------------------

void TfrmPzSr::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    if (!setChosen()) {
        ShowMsg(kChooseSetFirst);
        return;
    }
    if (!GridMayAct(Entry)) return;
    ShowFirstUseHint();
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (row < 1 || row > Entry.LineCount()) return;
    const bool hasAccount = !Trimmed(StringGrid1->cell(vcol::AccountCode, row)).empty();
    if (key == vcl::VK_F6 && hasAccount) showBalancePopup(row);
    if (key == vcl::VK_F7 && hasAccount) showLedgerView(row);
    if (browsing() || !StringGrid1->hasOption(vcl::goEditing)) return;

    if (key == vcl::VK_SPACE) {
        const int to = SpaceInAmountCell(Entry, col, row);
        if (to == col) {
            // The filled cell is shown afresh in the editor.
            StringGrid1->setCurrent(vcol::Summary, row);
            StringGrid1->setCurrent(col, row);
        } else if (to >= 0) {
            StringGrid1->setCurrent(to, row);
        }
    }
    if (key == vcl::VK_DELETE || key == vcl::VK_BACK) {
        if (col == vcol::AccountName || col == vcol::AuxName)
            StringGrid1->setCell(col, row, std::string());
        MarkLineChanged(Entry, row);
    }
    if (Entry.EntryMode == VoucherEntryMode::Modifying) TakeLineSnapshot(Entry, row);
    const bool f5 = key == vcl::VK_F5, enter = key == vcl::VK_RETURN;
    if (!f5 && !enter && key != vcl::VK_F6 && key != vcl::VK_F7) return;

    switch (col) {
        case vcol::Summary:
            if (f5) openSummaryPicker(row);
            break;
        case vcol::AccountName:
            if (enter && QuickAccountEntry(Entry, row) == QuickEntry::Found) {
                showLineTaken();
                return;
            }
            if (f5 || (enter && !LineCellComplete(Entry, vcol::AccountName, row)))
                openAccountPicker(row);
            break;
        case vcol::AuxName:
            if (f5 || enter) ClearAttributeDrift(Entry, row);
            if (f5 ? AuxPickerMayOpen(Entry, row)
                   : enter && !LineCellComplete(Entry, vcol::AuxName, row))
                openAuxPicker(row);
            break;
        default:
            break;
    }
    AutoBalanceLine(row);
    if ((col == vcol::Debit || col == vcol::Credit) &&
        ((f5 && LineNeedsExtraData(Entry, row)) || (enter && !LineCellComplete(Entry, col, row))))
        openLineDialog(col, row);
}

// After a picker, dialog or view the keyboard is the grid's again, on the same cell.
void TfrmPzSr::gridRegainsKeyboard() {
    activateWindow();
    StringGrid1->setFocus();
}

void TfrmPzSr::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    if (key != vcl::VK_RETURN || !setChosen() || !StringGrid1->hasOption(vcl::goEditing)) return;
    const EnterMove move = EnterReleased(Entry, StringGrid1->col(), StringGrid1->row());
    if (move.kind == EnterMove::MoveTo) {
        StringGrid1->setCurrent(move.col, move.row);
    } else if (move.kind == EnterMove::AddLine) {
        btnAdd2Click();
    }
}

void TfrmPzSr::AutoBalanceLine(int row) { ::AutoBalanceLine(Entry, row); }

// ----- Pickers, dialogs and views -----------------------------------------------------------

void TfrmPzSr::openSummaryPicker(int row) {
    // A fresh picker each time: the summary list is read anew.
    delete frmSelect2;
    CloseDbQuery(Select2Query, true);
    new TfrmSelect2(nullptr);
    Select2Caller = "pzsr_zy";
    Select2DbName = "cwSys.mdb";
    Select2Sql = kSummaryPickerSql;
    Select2Param1.clear();
    Select2Param2.clear();
    Select2CodeField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2AttrField.clear();
    Select2KindField.clear();
    Select2OK = 0;
    frmSelect2->ShowModal();
    gridRegainsKeyboard();
    if (Select2OK != 1 || !Select2Query || !Select2Query->Active() || Select2Query->Eof()) return;
    StringGrid1->setCell(vcol::Summary, row, Select2Query->AsString("mc"));
    MarkLineChanged(Entry, row);
}

void TfrmPzSr::openAccountPicker(int row) {
    if (!frmSelectKm2) {
        new TfrmSelectKm2(nullptr);
        SelectKm2Reload = true;
    }
    if (SelectKm2DbName != DbName) {
        SelectKm2DbName = DbName;
        SelectKm2Reload = true;
    }
    SelectKm2OK = 0;
    SelectKm2SetName = s(cmbZT->currentText());
    frmSelectKm2->ShowModal();
    gridRegainsKeyboard();
    if (SelectKm2LineRefresh) {
        // The chart was maintained from inside the picker. A number typed into the header
        // while modifying names no voucher to read: the save and the delete work on the
        // stored lines read here.
        ReopenShownVoucherLines(Entry);
        SelectKm2LineRefresh = false;
    }
    if (SelectKm2OK != 1 || !SelectKm2Query || !SelectKm2Query->Active() || SelectKm2Query->Eof())
        return;
    db::RecordSet& chosen = *SelectKm2Query;
    ApplyChosenAccount(
        Entry, row,
        {chosen.AsString("dm"), chosen.AsString("mc"), int(chosen.FieldByName("sx").AsInteger()),
         int(chosen.FieldByName("lb").AsInteger()), int(chosen.FieldByName("fx").AsInteger())});
    showLineTaken();
}

// The current line took an account or a subject from a picker with the cursor where it was: its
// panel and its balance before the voucher tell of what it holds now (a subject empties the
// counterparty and the bill).
void TfrmPzSr::showLineTaken() {
    ShowLineDetail();
    ShowBalanceBeforeVoucher();
}

void TfrmPzSr::openAuxPicker(int row) {
    delete frmSelect2;
    CloseDbQuery(Select2Query, true);
    new TfrmSelect2(nullptr);
    Select2Caller = "pzsr_fz";
    Select2DbName = DbName;
    Select2Sql = AuxPickerOfAccountSql();
    Select2Param1 = AuxCategoryFor(StringGrid1->cell(vcol::AccountAttr, row));
    Select2Param2 = Trimmed(StringGrid1->cell(vcol::AccountCode, row));
    Select2CodeField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2AttrField.clear();
    Select2KindField = "bh1";
    Select2OK = 0;
    frmSelect2->ShowModal();
    gridRegainsKeyboard();
    if (Select2OK != 1 || !frmSelect2 || !Select2Query || !Select2Query->Active() ||
        Select2Query->Eof())
        return;
    db::RecordSet& list = *Select2Query;
    auto current = [&list] {
        return ChosenAux{list.FieldByName("id").AsInteger(),
                         int(list.FieldByName("sx").AsInteger()), list.AsString("mc")};
    };
    std::vector<ChosenAux> chosen;
    const std::vector<std::string> picked = frmSelect2->ChosenNames();
    if (row == Entry.LineCount() && picked.size() > 1) {
        for (const std::string& name : picked) {
            // Each subject is found by its name in the picker's list, as the picker shows it.
            if (!PositionQueryOn(list, "mc", name)) continue;
            chosen.push_back(current());
        }
    } else {
        chosen.push_back(current());
    }
    // Several subjects on the last line move the cursor to the first line's debit, which the
    // grid tells of; one leaves it on the subject.
    if (ApplyChosenAuxes(Entry, row, chosen) == 1) showLineTaken();
}

void TfrmPzSr::openLineDialog(int col, int row) {
    if (!frmPzSr2) new TfrmPzSr2(this);
    // The dialog offers this line's prices, whatever line was entered last.
    ShowBalanceBeforeVoucher();
    PzSr2Line = LineDataFromLine(Entry, col, row);
    frmPzSr2->ShowModal();
    gridRegainsKeyboard();
    LineDataToLine(Entry, row, PzSr2Line);
    ShowVoucherTotals();
    ShowLineDetail();
}

void TfrmPzSr::openCalculator(int row) {
    // The same line of the same voucher finds its lines again.
    const int pzh = int(WholeNumber(s(edtPzh->text())).value_or(0));
    RunCalculator(this, {CalcMode::VoucherCell, pzh, row, this});
    gridRegainsKeyboard();
}

void TfrmPzSr::showBalancePopup(int row) {
    if (!frmDspYE) new TfrmDspYE(nullptr);
    const vcl::TStringGrid* g = StringGrid1;
    DspYEDbName = DbName;
    DspYEYear = s(edtY->text());
    DspYEMonth = s(edtM->text());
    DspYEKmName = g->cell(vcol::AccountName, row);
    DspYEFzName = g->cell(vcol::AuxName, row);
    DspYEKjdm = g->cell(vcol::AccountCode, row);
    DspYEAttr = g->cell(vcol::AccountAttr, row);
    DspYEFzID = g->cell(vcol::AuxId, row);
    DspYEForeign = g->cell(vcol::AuxAttr, row);
    ShowWindowModal(frmDspYE);
    gridRegainsKeyboard();
}

void TfrmPzSr::showLedgerView(int row) {
    const LedgerViewRequest request = LedgerRequestForLine(Entry, row);
    std::unique_ptr<QWidget> view(
        CreateLaterWindow(QStringLiteral("TfrmDspMxAndFz"), QStringLiteral("明细账"), this));
    if (auto* ledger = dynamic_cast<LedgerViewWindow*>(view.get()))
        ledger->SetLedgerRequest(request);
    ShowWindowModal(view.get());
    view.reset();
    gridRegainsKeyboard();
}

// ----- Typing and change marks --------------------------------------------------------------

void TfrmPzSr::StringGrid1KeyPress(char32_t& key) {
    if (browsing()) return;
    const int row = StringGrid1->row(), col = StringGrid1->col();
    if (key == U'=' && (col == vcol::Debit || col == vcol::Credit) && setChosen() && row >= 1)
        openCalculator(row);
    vcl::EditState st{StringGrid1->cell(col, row), StringGrid1->editorSelStart(),
                      StringGrid1->editorSelLength()};
    if (StringGrid1->editorMode() && StringGrid1->editor())
        st = vcl::editStateOf(StringGrid1->editor());
    GridKeyPress(Entry, col, row, key, st.text, st.selStart, st.selLength);
}

void TfrmPzSr::StringGrid1SetEditText(int col, int row, const QString& value) {
    GridEditText(Entry, col, row, s(value));
}

// ----- Drawing ------------------------------------------------------------------------------

void TfrmPzSr::StringGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect,
                                   vcl::GridDrawState) {
    // Columns beyond the amounts are hidden and drawn by the grid itself.
    if (col > vcol::Credit) return;
    QColor fill = canvas.brush().color();
    if (row >= 1) {
        switch (ShadeOf(*StringGrid1, row)) {
            case LineShade::GeneratedBudget:
                fill = kGeneratedBudget;
                break;
            case LineShade::TypedBudget:
                fill = kTypedBudget;
                break;
            default:
                fill = Qt::white;
                break;
        }
    }
    // No highlight colour: a selected cell keeps its line's colour.
    canvas.fillRect(rect, fill);
    canvas.setPen(gridFontColour_.isValid() ? gridFontColour_
                                            : StringGrid1->palette().color(QPalette::Text));
    const CellLook look = LookOf(*StringGrid1, col, row);
    if (look.text.empty()) return;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    if (look.align == CellLook::Centre) align = Qt::AlignCenter;
    if (look.align == CellLook::Right) align = Qt::AlignRight | Qt::AlignVCenter;
    if (look.wrap) align = Qt::AlignLeft | Qt::AlignTop;
    vcl::TStringGrid::drawCellText(canvas, rect, q(look.text), align, look.wrap);
}

// ----- Input method, mouse, clicks, dragged lines -------------------------------------------

void TfrmPzSr::gridCellInputMethod(int col) {
    const bool chinese = col == vcol::Summary;
    if (chinese)
        ActivateLayoutNo(ChineseIme);
    else
        ActivateFirstLayout();
    StringGrid1->setEditorInputMethod(chinese);
    if (ForceIme && StringGrid1->editor())
        SetImeMode(StringGrid1->editor(), chinese ? ImeMode::Open : ImeMode::Close);
}

void TfrmPzSr::StringGrid1SelectCell(int col, int, bool&) {
    enteredCol_ = col;
    gridCellInputMethod(col);
}

// The grid may take the focus in the middle of a move (its editor closing): the column is
// then the one being entered, not the one left.
void TfrmPzSr::StringGrid1Enter() {
    gridCellInputMethod(enteredCol_ >= 0 ? enteredCol_ : StringGrid1->col());
}

void TfrmPzSr::StringGrid1MouseDown(Qt::MouseButton, vcl::ShiftState, int, int) {
    if (!setChosen()) {
        ShowMsg(kChooseSetFirst);
        return;
    }
    if (!GridMayAct(Entry)) return;
    // The press put the cursor on the cell; a hint box took the release, and with it the grid's
    // click: the window tells of the cell pressed itself.
    if (ShowFirstUseHint()) StringGrid1Click();
    if (Entry.EntryMode == VoucherEntryMode::Modifying) TakeLineSnapshot(Entry, StringGrid1->row());
}

void TfrmPzSr::StringGrid1Click() {
    ShowColumnHint();
    ShowLineDetail();
    ShowBalanceBeforeVoucher();
}

void TfrmPzSr::StringGrid1RowMoved(int, int) { GridRowMoved(Entry); }

bool TfrmPzSr::ShowFirstUseHint() {
    return ::ShowFirstUseHint(Entry, StringGrid1->col(), StringGrid1->row(), IniName);
}

void TfrmPzSr::ShowBalanceBeforeVoucher() {
    const BalanceLabels labels = Balance.Show(Entry, StringGrid1->row());
    lblYE1->setText(q(labels.title));
    lblYE2->setText(q(labels.previous));
    lblYE3->setText(q(labels.before));
    const QColor own = lblCurLn->palette().color(QPalette::WindowText);
    kit::setTextColour(lblYE2, labels.previousRed ? QColor(Qt::red) : own);
    kit::setTextColour(lblYE3, labels.beforeRed ? QColor(Qt::red) : own);
}

void TfrmPzSr::SaveLineSummary() {
    ::SaveLineSummary(Entry, StringGrid1->col(), StringGrid1->row());
}
