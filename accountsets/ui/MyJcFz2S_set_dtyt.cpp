#include "accountsets/ui/MyJcFz2S_set_dtyt.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include "accountsets/AmortItems.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyPeriods.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "shell/PickerQueries.h"
#include "shell/ui/MyDspYE.h"
#include "shell/ui/MySelect2.h"
#include "shell/ui/MySelectKm2.h"

TfrmJcFz2S_set_dtyt* frmJcFz2S_set_dtyt = nullptr;
std::string AmortItemsSetName;

using kit::q;
using kit::s;

namespace {

const QColor kOlive(128, 128, 0);
const QColor kAccrualGreen(192, 220, 192);

bool isPickerCol(int col) {
    return col == AmortValue || (col >= AmortDebit && col <= AmortCreditSub);
}
bool isAccountCol(int col) { return col == AmortValue || col == AmortDebit || col == AmortCredit; }

// The hidden code and attribute columns of the account a subject column belongs to.
struct SubjectSide {
    int kjdm, kjsx, fzdm, fzsx;
};
SubjectSide sideOf(int subjectCol) {
    return subjectCol == AmortDebitSub
               ? SubjectSide{AmortDebitKjdm, AmortDebitKjsx, AmortDebitFzdm, AmortDebitFzsx}
               : SubjectSide{AmortCreditKjdm, AmortCreditKjsx, AmortCreditFzdm, AmortCreditFzsx};
}

}  // namespace

TfrmJcFz2S_set_dtyt::TfrmJcFz2S_set_dtyt(QWidget* owner)
    : CardGridWindow(owner, GridShape{kAmortGridCols,
                                      AmortMark,
                                      1,
                                      AmortName + 1,
                                      {{AmortValue, AmortName},
                                       {AmortYear, AmortMonth},
                                       {AmortMonthly, AmortTotal},
                                       {AmortDebit, AmortDebitSub},
                                       {AmortCredit, AmortCreditSub}},
                                      {AmortMonthly, AmortTotal},
                                      "_摊销或预提项目信息表.xls",
                                      "摊销或预提项目信息表"}) {
    frmJcFz2S_set_dtyt = this;
    setObjectName(QStringLiteral("frmJcFz2S_set_dtyt"));
    setWindowTitle(QStringLiteral("录入摊销或预提的基本信息"));
    lblTitle->setText(QStringLiteral("录入摊销或预提的基本信息"));
    chkLockToMC->setText(QStringLiteral("锁定左侧两列不滚动"));
    cardsSql_ = AmortItemsSql;

    lblSM1 = kit::label(Panel1, "lblSM1", QString());
    lblSM1->setGeometry(8, 36, 430, 20);
    cmbLB = new QComboBox(StringGrid1->viewport());
    cmbLB->setObjectName(QStringLiteral("cmbLB"));
    cmbLB->hide();
    cmbLB->installEventFilter(this);

    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmJcFz2S_set_dtyt::FormClose);
    FormCreate();
}

TfrmJcFz2S_set_dtyt::~TfrmJcFz2S_set_dtyt() {
    FormClose();
    if (frmJcFz2S_set_dtyt == this) frmJcFz2S_set_dtyt = nullptr;
}

void TfrmJcFz2S_set_dtyt::setPinnedAccountSet(const QString& setName) {
    AmortItemsSetName = s(setName);
}

void TfrmJcFz2S_set_dtyt::SetChosenSetName(const std::string& name) { AmortItemsSetName = name; }

void TfrmJcFz2S_set_dtyt::FormCreate() {
    designWidth_ = width();
    designHeight_ = height();
    lblF5->setText(QStringLiteral("▲在各会计科目、辅助科目栏，按 F5、或双击，可选择"));
    lblSM1->setText(
        QStringLiteral("▲先在[辅助科目设置－摊提类]里增加摊提项目名称，才会出现在本表"));
    lblYM->clear();
    StringGrid1->setToolTip(QStringLiteral("▲按 F6 可以显示当前行项目的借贷余信息"));
    cmbLB->clear();
    cmbLB->addItems({q(AmortKindAmortise), q(AmortKindAccrue)});
    cmbLB->setCurrentIndex(-1);
    // The kind column is the list's from the start: the cell editor never opens there, so
    // nothing but the list writes a kind.
    StringGrid1->setListColumn(AmortKind);
    cmbLB->hide();
    FitFormToScreen(this);
}

void TfrmJcFz2S_set_dtyt::FormShow() {
    kit::setTextColour(Memo1, kOlive);
    kit::setLines(
        Memo1, {"●请完整填写各列信息，才能自动生成凭证。", "●按以下规则自动生成凭证：",
                "1)对于摊销类：从 [开始年月] 起、按 [每月摊提额]、一直摊销到该项目余额等于零止。",
                "2)对于提取类：从 [开始年月] 起、按 [每月摊提额]、一直提取到等于 [提取总额] 止。",
                "●对于摊销类：其 [提取总额] 不起作用，可以录入也可以不录。"});
    lastPickCol_ = -1;
    ShowForSet(AmortItemsSetName);
}

void TfrmJcFz2S_set_dtyt::FormClose() {
    ReleaseQueries();
    delete frmDspYE;
    frmDspYE = nullptr;
}

const CardColumn& TfrmJcFz2S_set_dtyt::Column(int col) const { return AmortGridColumn(col); }

void TfrmJcFz2S_set_dtyt::LoadGrid() { LoadAmortGrid(); }

// The value account, where Enter starts a row too.
int TfrmJcFz2S_set_dtyt::FirstEntryCol() const { return AmortValue; }

void TfrmJcFz2S_set_dtyt::ClearGrid() {
    cmbLB->hide();
    kindRow_ = -1;
    CardGridWindow::ClearGrid();
}

void TfrmJcFz2S_set_dtyt::LoadAmortGrid() {
    if (!queries_.IsOpen()) return;
    StringGrid1->setUpdatesEnabled(false);
    ::LoadAmortGrid(*StringGrid1, queries_);
    StringGrid1->setUpdatesEnabled(true);
    RefreshEditor();
}

bool TfrmJcFz2S_set_dtyt::ValidateAmortGrid() {
    CardCell wrong;
    if (::ValidateAmortGrid(*StringGrid1, SetChosen(), &wrong)) return true;
    ShowRefusedCell(wrong);
    return false;
}

bool TfrmJcFz2S_set_dtyt::SpecialCellColours(int col, int row, QColor& back, QColor& text) const {
    const bool amortise = StringGrid1->cell(AmortKind, row) == AmortKindAmortise;
    if (col == AmortKind) {
        text = Qt::black;
        back = amortise ? QColor(Qt::white) : kAccrualGreen;
        return true;
    }
    if (col == AmortTotal) {
        // An amortisation's total has no effect: it is drawn so that it cannot be read.
        if (amortise) {
            back = text = palette().color(QPalette::Window);
        } else {
            back = Qt::white;
            text = Qt::black;
        }
        return true;
    }
    return false;
}

// ----- Keys -------------------------------------------------------------------------------

void TfrmJcFz2S_set_dtyt::StringGrid1KeyPress(char32_t& key) {
    if (!SetChosen()) return;
    const int row = CurrentDataRow();
    if (row < 0) return;
    const int col = StringGrid1->col();
    if (isPickerCol(col)) {
        if (key != 13 && !StringGrid1->cell(AmortName, row).empty()) ShowMsg(CardPickerKeyHint);
        if (key != 8) key = 0;
    } else if (col == AmortKind) {
        // The kind is chosen from the list over the cell, never typed, cut or pasted.
        if (key != 13) key = 0;
    } else {
        if (col == AmortTotal && key >= U'1' && key <= U'9' &&
            StringGrid1->cell(AmortKind, row) == AmortKindAmortise)
            ShowMsg(AmortTotalIgnoredHint);
        FilterTypedKey(col, key);
    }
    // Only a key that goes into the cell changes the item: one the cell refuses leaves it as
    // it was, and leaving then asks nothing.
    if (key != 0 && key != 13) MarkRow(row);
}

void TfrmJcFz2S_set_dtyt::StringGrid1KeyDown(int& key, vcl::ShiftState) {
    if (!SetChosen()) return;
    if (key != vcl::VK_DELETE && key != vcl::VK_BACK && key != vcl::VK_F5 && key != vcl::VK_F6 &&
        key != vcl::VK_RETURN)
        return;
    const int row = CurrentDataRow();
    if (row < 0) return;
    const int col = StringGrid1->col();
    if (col == AmortKind && key == vcl::VK_DELETE) {
        // A kind is only ever chosen from the list: Delete takes nothing from it.
        key = 0;
        return;
    }
    if (key == vcl::VK_F6) {
        const std::string account = gbk::trim(StringGrid1->cell(AmortValueKjdm, row));
        if (!account.empty() && account != "0") showBalance(row);
        return;
    }
    if (gbk::trim(StringGrid1->cell(AmortId, row)).empty() ||
        StringGrid1->cell(AmortName, row).empty())
        return;
    if (key == vcl::VK_DELETE || key == vcl::VK_BACK) {
        MarkRow(row);
        if (isPickerCol(col)) {
            ClearAmortPickerCell(*StringGrid1, row, col);
            RefreshEditor();
        }
        return;
    }
    const bool enterOnEmpty = key == vcl::VK_RETURN && StringGrid1->cell(col, row).empty();
    if (isAccountCol(col)) {
        if (key == vcl::VK_F5 || enterOnEmpty) pickAccount(row, col);
        return;
    }
    if (col != AmortDebitSub && col != AmortCreditSub) return;
    const SubjectSide side = sideOf(col);
    const std::string attr = gbk::trim(StringGrid1->cell(side.kjsx, row));
    const bool noAttribute = attr.empty() || attr == "0";
    if (key == vcl::VK_F5) {
        if (StringGrid1->cell(side.kjdm, row).empty()) {
            ShowMsg("先选会计科目，才能选择辅助科目。");
            return;
        }
        if (noAttribute) {
            ShowMsg("对应的会计科目没有属性，所以无法（也不必）选择辅助科目。");
            return;
        }
    }
    if ((key == vcl::VK_F5 || enterOnEmpty) && !noAttribute) pickSubject(row, col);
}

void TfrmJcFz2S_set_dtyt::StringGrid1KeyUp(int& key, vcl::ShiftState) {
    if (!SetChosen() || key != vcl::VK_RETURN || !StringGrid1->hasOption(vcl::goEditing)) return;
    const int row = CurrentDataRow();
    if (row < 0) return;
    const int col = StringGrid1->col();
    const bool lastRow = row >= StringGrid1->rowCount() - 1;
    if (col == AmortValue || col == AmortDebit || col == AmortDebitSub || col == AmortCredit) {
        if (!lastRow) StringGrid1->setCurrent(col, row + 1);
        return;
    }
    if (col < AmortCreditSub) {
        const int next = NextVisibleCol(col);
        if (next >= 0) StringGrid1->setCurrent(next, row);
        return;
    }
    if (lastRow) return;
    // The first column of the next row that can take the cursor (the value account, unless
    // the left columns are locked).
    for (int c = AmortValue; c < AmortCreditSub; ++c)
        if (c != AmortName && StringGrid1->setCurrent(c, row + 1)) return;
}

void TfrmJcFz2S_set_dtyt::StringGrid1DblClick() {
    if (!isPickerCol(StringGrid1->col())) return;
    int key = vcl::VK_F5;
    StringGrid1KeyDown(key, 0);
}

void TfrmJcFz2S_set_dtyt::StringGrid1SelectCell(int col, int row, bool& canSelect) {
    if (col == AmortName) {
        canSelect = false;
        return;
    }
    if (col == AmortKind && row >= kCardFirstRow) {
        // The list takes the press's release: the grid must not go on following the pointer.
        StringGrid1->cancelMouseMode();
        // The list goes over the cell once the cursor stands on it.
        QTimer::singleShot(0, this, [this, row] { showKindList(row); });
    }
}

void TfrmJcFz2S_set_dtyt::StringGrid1MouseDown(Qt::MouseButton, vcl::ShiftState, int x, int y) {
    if (!SetChosen()) {
        ShowMsg("请先选择一个账套！");
        return;
    }
    int col = 0, row = 0;
    if (!StringGrid1->mouseToCell(QPoint(x, y), col, row) || row < kCardFirstRow ||
        !isPickerCol(col) || StringGrid1->cell(AmortName, row).empty())
        return;
    for (int c : {AmortValue, AmortDebit, AmortDebitSub, AmortCredit, AmortCreditSub})
        if (!StringGrid1->cell(c, row).empty()) return;
    ShowMsg("按 F5 可以弹出子窗口以便选择一个科目。");
}

// ----- The kind list ----------------------------------------------------------------------

void TfrmJcFz2S_set_dtyt::showKindList(int row) {
    if (row >= StringGrid1->rowCount() || StringGrid1->col() != AmortKind ||
        StringGrid1->row() != row)
        return;
    if (StringGrid1->cellRect(AmortKind, row).isEmpty()) return;
    kindRow_ = row;
    cmbLB->setCurrentIndex(cmbLB->findText(StringGrid1->cellText(AmortKind, row)));
    // Laid over the cell, it follows it as the grid scrolls and keeps the keyboard until a
    // click on the grid, Tab, Enter or Esc leaves it.
    StringGrid1->placeOverCell(cmbLB, AmortKind, row);
    cmbLB->raise();
    cmbLB->setFocus(Qt::OtherFocusReason);
    cmbLB->showPopup();
}

void TfrmJcFz2S_set_dtyt::cmbLBSelect() {
    // Taking the kind the cell already holds (Enter on the item the list opened on) changes
    // nothing, and leaving must not ask to save it.
    if (kindRow_ < kCardFirstRow || kindRow_ >= StringGrid1->rowCount()) return;
    if (cmbLB->currentIndex() >= 0 &&
        cmbLB->currentText() != StringGrid1->cellText(AmortKind, kindRow_))
        MarkRow(kindRow_);
}

void TfrmJcFz2S_set_dtyt::cmbLBExit() {
    // Left once only: hiding the list hands its keyboard to the grid, which it hears of as a
    // leaving too.
    const int row = kindRow_;
    kindRow_ = -1;
    cmbLB->hide();
    // Written into the cell the list stood over, wherever the cursor has gone since.
    if (cmbLB->currentIndex() >= 0 && row >= kCardFirstRow && row < StringGrid1->rowCount())
        StringGrid1->setEditText(AmortKind, row, cmbLB->currentText());
    StringGrid1->invalidateGrid();
}

bool TfrmJcFz2S_set_dtyt::eventFilter(QObject* watched, QEvent* event) {
    // The list is left for another control of the window, or hidden as its cell scrolls out
    // of sight; its own drop-down and another window taking the keyboard leave it standing.
    if (watched == cmbLB && event->type() == QEvent::FocusOut && kindRow_ >= 0) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !cmbLB->view()->isVisible())
            cmbLBExit();
    }
    return CardGridWindow::eventFilter(watched, event);
}

// ----- Pickers and the balance ------------------------------------------------------------

void TfrmJcFz2S_set_dtyt::pickAccount(int row, int col) {
    if (!frmSelectKm2) new TfrmSelectKm2(nullptr);
    SelectKm2DbName = DbName();
    // Only accounts of items can record an item's value.
    SelectKm2Where = col == AmortValue ? " Where (sx=9)" : "";
    if (col != lastPickCol_) SelectKm2Reload = true;
    lastPickCol_ = col;
    SelectKm2OK = 0;
    SelectKm2SetName = s(cmbZT->currentText());
    frmSelectKm2->ShowModal();
    SelectKm2Where.clear();
    // A 确认 on an empty list leaves the query past its end: no account was chosen.
    if (SelectKm2OK != 1 || !SelectKm2Query || !SelectKm2Query->Active() ||
        SelectKm2Query->RecNo() == 0 || SelectKm2Query->Eof())
        return;
    const std::string dm = SelectKm2Query->AsString("dm");
    if (dm.empty()) return;
    PutAmortAccount(*StringGrid1, row, col, dm, SelectKm2Query->AsString("mc"),
                    SelectKm2Query->AsString("sx"));
    MarkRow(row);
    RefreshEditor();
}

void TfrmJcFz2S_set_dtyt::pickSubject(int row, int col) {
    if (frmSelect2 && !Select2DbName.empty() && Select2DbName != DbName()) delete frmSelect2;
    if (!frmSelect2) new TfrmSelect2(nullptr);
    const SubjectSide side = sideOf(col);
    Select2Caller = "fzkm_zj";
    Select2DbName = DbName();
    Select2Sql = AuxPickerOfAccountSql();
    Select2Param1 =
        std::to_string(AttributeCategory(CardWholeNumber(StringGrid1->cell(side.kjsx, row))));
    Select2Param2 = StringGrid1->cell(side.kjdm, row);
    Select2CodeField.clear();
    Select2AttrField.clear();
    Select2PyField = "py";
    Select2WbField = "wb";
    Select2NameField = "mc";
    Select2KindField = "bh1";
    Select2OK = 0;
    frmSelect2->ShowModal();
    if (Select2OK != 1 || !Select2Query || !Select2Query->Active() || Select2Query->RecNo() == 0)
        return;
    StringGrid1->setCell(side.fzdm, row, Select2Query->AsString("id"));
    StringGrid1->setCell(side.fzsx, row, Select2Query->AsString("sx"));
    StringGrid1->setCell(col, row, Select2Query->AsString("mc"));
    MarkRow(row);
    RefreshEditor();
}

void TfrmJcFz2S_set_dtyt::showBalance(int row) {
    if (!frmDspYE) new TfrmDspYE(nullptr);
    DspYEDbName = DbName();
    DspYEYear = jzYear_;
    DspYEMonth = jzMonth_;
    DspYEKmName = AmortValueAccountName(*StringGrid1, row);
    DspYEFzName = StringGrid1->cell(AmortName, row);
    DspYEKjdm = gbk::trim(StringGrid1->cell(AmortValueKjdm, row));
    DspYEAttr = StringGrid1->cell(AmortValueKjsx, row);
    DspYEFzID = StringGrid1->cell(AmortId, row);
    DspYEForeign = StringGrid1->cell(AmortOwnSx, row);
    frmDspYE->exec();
}

// ----- Saving -----------------------------------------------------------------------------

void TfrmJcFz2S_set_dtyt::btnSaveClick() {
    // Alt+S leaves the focus on the kind list: its choice goes into the cell before the
    // rows are checked and written, or it would be saved as the old kind and then lost.
    if (kindRow_ >= 0) cmbLBExit();
    const bool valid = ValidateAmortGrid();
    RefreshEditor();
    if (!valid || !SaveAmortItems(DbName(), *StringGrid1)) return;
    ClearCardMarks(*StringGrid1, AmortMark);
    ShowMsg("保存完毕！" + AmortSaveNote(*StringGrid1));
}
