/*
 * Shows the ledger of one clicked account in the frame's grid and hands the ticked accounts to
 * ledger printing. Choosing a set makes the frame call ResetWindow and then AccountSetChosen,
 * which opens AccountQuery and fills the list. A click on an unticked account opens LedgerQuery
 * for the period in the fields, takes the month-end balances and draws through fillGrid. The
 * totals-only box redraws from the open LedgerQuery, so it works only until a period change or
 * reset closes that query. Lists, period fields, status labels and export come from TOutputWindow.
 */
#include "books/ui/MyScZz2.h"

#include <QtCore/QDate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "books/LedgerPrint.h"
#include "books/ui/LedgerGrid.h"
#include "books/ui/LedgerPrintEntry.h"
#include "books/ui/MyDspPz.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmScZz2* frmScZz2 = nullptr;

using kit::q;
using kit::s;

namespace {

// One width for each of the kAmountLayoutCols columns, index 0 first. The three widths of 100 at
// the end are columns 7 to 9, which the frame's ColumnFormat treats as amounts.
const int kGridWidths[kAmountLayoutCols] = {28, 40, 30, 30, 40, 40, 180, 100, 100, 100};

// Passed to the frame's constructor, because buildFrame reads the parts before this class's
// constructor body runs. With helpButton off no btnHelp is made.
TOutputWindow::FrameParts zzParts() {
    TOutputWindow::FrameParts p;
    p.helpButton = false;
    return p;
}

}  // namespace

// The frame's widgets exist already when this body starts. It makes the window's own controls,
// puts both kinds into layouts and leaves the starting values to FormCreate.
TfrmScZz2::TfrmScZz2(QWidget* owner) : TOutputWindow(zzParts(), owner) {
    frmScZz2 = this;
    setObjectName(QStringLiteral("frmScZz2"));
    lblTitle->setText(QStringLiteral("总分类账"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);

    // The selector and the period.
    chkDspYJLJ = new QCheckBox(QStringLiteral("只显示月计累计，不显示明细数据"), Panel1);
    // Object names are more than labels: vcl::connectHandlers binds handlers by name, so a control
    // and its slot have to be renamed together.
    chkDspYJLJ->setObjectName(QStringLiteral("chkDspYJLJ"));
    LayOutPanel1({chkDspYJLJ});
    root->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    // The accounts.
    auto* left = new QVBoxLayout;
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    auto* p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(2, 2, 2, 2);
    p2->addWidget(kit::label(Panel2, "", QStringLiteral(" 会计科目")));
    rdoGrpKjkmUse = new TRadioGroup(QString(), Panel2);
    rdoGrpKjkmUse->setObjectName(QStringLiteral("rdoGrpKjkmUse"));
    // The order of the captions matters, because fillAccountList casts the item index straight to
    // SubjectUse.
    rdoGrpKjkmUse->setItems(
        {QStringLiteral("全部"), QStringLiteral("曾经用过"), QStringLiteral("本年用过")}, 3);
    rdoGrpKjkmUse->setMinimumHeight(34);
    p2->addWidget(rdoGrpKjkmUse);
    auto* filter = new QHBoxLayout;
    edtFilter_Kjkm = kit::edit(Panel2, "edtFilter_Kjkm", 0);
    vcl::setChineseAllowed(edtFilter_Kjkm);
    btnFilter_Kjkm = kit::button(Panel2, "btnFilter_Kjkm", QStringLiteral("过滤"));
    filter->addWidget(edtFilter_Kjkm, 1);
    filter->addWidget(btnFilter_Kjkm);
    p2->addLayout(filter);
    left->addWidget(Panel2);
    chkLstKjdm = new vcl::TCheckListBox(this);
    chkLstKjdm->setObjectName(QStringLiteral("chkLstKjdm"));
    chkLstKjdm->setToolTip(QStringLiteral("点击且不打勾，才会显示账簿内容。"));
    chkLstKjdm->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    left->addWidget(chkLstKjdm, 1);
    auto* ticks = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNO = kit::button(this, "btnALLNO", QStringLiteral("全不选"));
    ticks->addWidget(btnALLYes);
    ticks->addWidget(btnALLNO);
    left->addLayout(ticks);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    // The design's width, or what the account list's controls need in a larger font.
    leftBox->setFixedWidth(std::max(260, leftBox->minimumSizeHint().width()));
    left->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(leftBox);

    // The ledger.
    auto* right = new QVBoxLayout;
    auto* current = new QHBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前科目"));
    Panel3->setFrameShape(QFrame::Panel);
    lblYeFx = kit::label(this, "lblYeFx", QString());
    current->addWidget(Panel3, 1);
    current->addWidget(lblYeFx);
    right->addLayout(current);
    right->addWidget(StringGrid1, 1);
    right->addWidget(Panel4);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    lblPanel5->setText(
        QStringLiteral("打勾的科目用于打印，不会更新显示；不打勾而高亮的科目才显示"));
    root->addWidget(Panel5);
    resize(1018, 700);
    // This must stay last. FormCreate calls the virtual ResetWindow, which touches the check box,
    // radio group, filter field and account list made above, and it takes the laid-out size as the
    // window's minimum.
    FormCreate();
}

// The queries are closed here because, once this destructor has ended, the frame's FormClose no
// longer reaches this class's CloseWindowQueries.
TfrmScZz2::~TfrmScZz2() {
    CloseWindowQueries();
    // The global is cleared only if it still points here, so a window created later keeps its
    // entry.
    if (frmScZz2 == this) frmScZz2 = nullptr;
}

// Only stores the names. The account table is read when a set is chosen and the query name at each
// click, so a list already filled is not reloaded.
void TfrmScZz2::setLedgerNames(const QString& ledgerQuery, const QString& accountTable) {
    QueryName = ledgerQuery;
    SubjectTable = accountTable;
}

void TfrmScZz2::setLedgerTitle(const QString& title) { lblTitle->setText(title); }

QString TfrmScZz2::Title() const { return lblTitle->text(); }

// One test decides both which accounts are opened and how wide their codes are, 10 or 15. Case is
// ignored, so the default "kjkmGL" matches.
bool TfrmScZz2::level1List() const {
    return SubjectTable.compare(QStringLiteral("kjkmgl"), Qt::CaseInsensitive) == 0;
}

// Runs when the dialog ends and again on destruction, so each step must bear being repeated.
void TfrmScZz2::CloseWindowQueries() {
    CloseDbQuery(AccountQuery, true);
    CloseDbQuery(LedgerQuery, true);
}

// ----- Reset and the set ----------------------------------------------------------------------

void TfrmScZz2::setupGrid() {
    vcl::TStringGrid* g = StringGrid1;
    SetUpLedgerGrid(g, kGridWidths, kAmountLayoutCols);
    g->setCell(0, 1, "1");
    FitGridToScreen(g);
}

// Create comes from FormCreate, NewSet from the frame's setChosen and KeepPeriods from a change of
// the use group. They differ only in the block that restores the period and the use choice.
void TfrmScZz2::ResetWindow(Reset kind) {
    Panel3->setText(QStringLiteral("当前科目"));
    ShowLoading(false);
    ShowNoData(false);
    chkDspYJLJ->setChecked(false);
    // With KeepPeriods the radio index must be left alone, or the choice being handled would jump
    // back to item 0.
    if (kind != Reset::KeepPeriods) {
        lblBeginYM->clear();
        edtY1->setText(QString::number(QDate::currentDate().year()));
        edtM1->setText(QStringLiteral("1"));
        edtM2->setText(QStringLiteral("12"));
        rdoGrpKjkmUse->setItemIndex(0);
    }
    edtFilter_Kjkm->clear();
    chkLstKjdm->clear();
    setupGrid();
    ClearLedgerGrid(*StringGrid1);
    CloseDbQuery(LedgerQuery, true);
    CurrentCode.clear();
    CurrentFx = 0;
    lblYeFx->clear();
    // Recorded after the fields have their new text. Leaving an untouched period field then
    // compares equal in periodChanged and does not clear the result.
    lastUse_ = rdoGrpKjkmUse->itemIndex();
    lastFilter_.clear();
    lastYear_ = edtY1->text();
    lastM1_ = edtM1->text();
    lastM2_ = edtM2->text();
}

void TfrmScZz2::AccountSetChosen() {
    // The frame has already reset the window for the new set, so the list starts with item 0 of
    // the use group and no filter.
    if (!Set.IsOpen()) return;
    if (OpenAccountList(AccountQuery, Set.dbName,
                        level1List() ? AccountList::Level1 : AccountList::Leaves))
        fillAccountList("");
}

void TfrmScZz2::ClearResult() {
    // The shown ledger belongs to the period it was opened for: it goes with it.
    TOutputWindow::ClearResult();
    CloseDbQuery(LedgerQuery, true);
}

// Rebuilds the list from the open AccountQuery, narrowed by the use group and the filter text.
// FillList makes new unticked items, so ticks set before are lost.
void TfrmScZz2::fillAccountList(const std::string& filter) {
    if (!AccountQuery || !AccountQuery->Active()) return;
    // An index of -1, no button chosen, becomes 0 and counts as 全部.
    const SubjectUse mode = static_cast<SubjectUse>(std::max(0, rdoGrpKjkmUse->itemIndex()));
    const std::optional<UsedAccountCodes> used =
        LoadUsedCodes(Set.dbName, mode, WholeNumber(s(edtY1->text())));
    FillList(chkLstKjdm, AccountEntries(*AccountQuery, used, filter, codeWidth()), true);
}

// ----- The account list -------------------------------------------------------------------------

void TfrmScZz2::rdoGrpKjkmUseClick() {
    const int use = rdoGrpKjkmUse->itemIndex();
    // A click on the button already chosen ends here, so it does not wipe the shown ledger and the
    // ticks.
    if (use == lastUse_ || !SetChosen() || !AccountQuery || !AccountQuery->Active()) return;
    ResetWindow(Reset::KeepPeriods);
    edtFilter_Kjkm->clear();
    fillAccountList("");
    lastUse_ = use;
}

void TfrmScZz2::btnFilter_KjkmClick() {
    if (!SetChosen() || !AccountQuery || !AccountQuery->Active()) return;
    // The filter is trimmed before use, so a field of blanks lists the same accounts as an empty
    // one. The ledger on show is not touched.
    lastFilter_ = gbk::trim(s(edtFilter_Kjkm->text()));
    fillAccountList(lastFilter_);
}

void TfrmScZz2::edtFilter_KjkmKeyUp(int& key, vcl::ShiftState) {
    if (key == vcl::VK_RETURN) btnFilter_KjkmClick();
}

void TfrmScZz2::btnALLYesClick() { TickAll(chkLstKjdm, true); }

void TfrmScZz2::btnALLNOClick() { TickAll(chkLstKjdm, false); }

// Loads and shows the ledger of the highlighted account. The heading changes first, then the query
// is opened, and the grid is redrawn whether or not that succeeded.
void TfrmScZz2::chkLstKjdmClick() {
    ShowNoData(false);
    const int index = vcl::chosenRow(chkLstKjdm);
    // A ticked account is meant for printing, so its click leaves the ledger on show and
    // CurrentCode as they were.
    if (index < 0 || chkLstKjdm->checked(index)) return;
    Panel3->setText(chkLstKjdm->item(index)->text());
    // Painted at once, because the query below runs before control returns to the event loop.
    Panel3->repaint();
    ShowLoading(true);
    CurrentCode = ItemCode(chkLstKjdm, index);
    CurrentFx = 0;
    // LocateAccount puts AccountQuery on the account's record, from which fx is then read. If the
    // account is not found, CurrentFx stays 0.
    if (AccountQuery && LocateAccount(*AccountQuery, CurrentCode))
        CurrentFx = int(AccountQuery->FieldByName("fx").AsInteger());
    lblYeFx->setText(q(BalanceSideCaption(CurrentFx)));
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    bool opened = false;
    if (DataReady() && period) {
        // A query name that LedgerSourceNamed does not know falls back to the general ledger.
        LedgerRequest r = LedgerFor(LedgerSourceNamed(s(QueryName)).value_or(LedgerSource::General),
                                    CurrentCode, period->year);
        // Widens the code range to the accounts below this one. For code 1001 the upper end is
        // 1001z, and 100101 lies before it because z sorts after the digits.
        r.lastCode = CurrentCode + "z";
        r.months = std::make_pair(period->firstMonth, period->lastMonth);
        opened = OpenLedger(LedgerQuery, Set.dbName, r);
    }
    if (opened) {
        // The balances are taken before the totals-only setting is applied. Later toggles reuse
        // MonthEnd, so it must belong to the ledger opened here.
        MonthEnd = TakeMonthEndBalances(*LedgerQuery);
        ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
    } else {
        // Without this the former account's lines would be drawn under the new heading.
        CloseDbQuery(LedgerQuery, true);
    }
    fillGrid();
    ShowLoading(false);
    if (!LedgerQuery || LedgerQuery->IsEmpty()) ShowNoData(true);
}

void TfrmScZz2::fillGrid() {
    // The grid is cleared first, so a missing or closed LedgerQuery leaves it empty.
    FillGrid([this] {
        ClearLedgerGrid(*StringGrid1);
        if (LedgerQuery && LedgerQuery->Active())
            FillAmountLayout(*StringGrid1, *LedgerQuery, chkDspYJLJ->isChecked(), MonthEnd);
    });
}

void TfrmScZz2::chkDspYJLJClick() {
    if (!LedgerQuery || !LedgerQuery->Active()) return;
    ApplyTotalsOnly(*LedgerQuery, chkDspYJLJ->isChecked());
    fillGrid();
}

// ----- Voucher, print, export
// ---------------------------------------------------------------------

void TfrmScZz2::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string year = gbk::trim(StringGrid1->cell(lcol::Year, row));
    const std::string month = gbk::trim(StringGrid1->cell(lcol::Month, row));
    const std::string pzh = gbk::trim(StringGrid1->cell(lcol::Pzh, row));
    // Rows without a year, month or voucher number have no voucher to show.
    if (!DataReady() || year.empty() || month.empty() || pzh.empty()) return;
    ShowVoucherView(this, Set.name, Set.dbName, year, month, pzh);
}

void TfrmScZz2::btnPrintClick() {
    if (!DataReady()) {
        ShowMsg(kLedgerChooseSetFirst);
        return;
    }
    if (TickedCount(chkLstKjdm) == 0) {
        ShowMsg(kTickAccountsToPrint);
        return;
    }
    LedgerPrintJob job;
    job.kind = LedgerPrintKind::General;
    job.dbName = Set.dbName;
    job.setName = Set.name;
    job.unitName = Set.unitName;
    job.year = s(edtY1->text());
    job.month1 = s(edtM1->text());
    job.month2 = s(edtM2->text());
    for (int i = 0; i < chkLstKjdm->count(); ++i)
        if (chkLstKjdm->checked(i))
            job.accounts.push_back({ItemCode(chkLstKjdm, i), ItemName(chkLstKjdm, i), 0});
    // The job must be stored before the print window opens, since ShowLedgerPrint is given only
    // the owner and the settings.
    SetLedgerPrintState(job);
    ShowLedgerPrint(this, printSettings_);
}

void TfrmScZz2::btnToXLSClick() {
    const int index = vcl::chosenRow(chkLstKjdm);
    if (!DataReady() || index < 0) return;
    const int ticked = TickedCount(chkLstKjdm);
    // Any tick stops the export; one tick and several differ only in the message.
    if (ticked == 1) {
        ShowMsg(kOneTickedAtExport);
        return;
    }
    if (ticked > 1) {
        ShowMsg(kSeveralTickedAtExport);
        return;
    }
    // The workbook holds the ledger of the account it is named after. Ticks taken off by
    // 全不选 or the space bar leave the highlight on an account whose click did not show its
    // ledger (a ticked one's does not): it is shown now, as its click would.
    if (LedgerQuery && LedgerQuery->Active() && CurrentCode != ItemCode(chkLstKjdm, index))
        chkLstKjdmClick();
    ExportGrid({Set.name, s(Title()), s(chkLstKjdm->item(index)->text())}, s(Title()));
}
