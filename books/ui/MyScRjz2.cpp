/*
 * Shows the journal of one holder under one account and passes ticked holders to ledger printing.
 * Data narrows step by step: the account set fills lstKjdm, a click there fills chkLstFzdm, and a
 * click on an unticked holder queries and fills the grid. Highlight and tick differ: the
 * highlighted holder is the one shown and exported, the ticked ones are printed. SubjectCode,
 * SubjectAttr, HolderId and HolderAttr carry the choice between the steps, so each step resets
 * what depends on it, and the columns are laid out only after both attributes are known.
 */
#include "books/ui/MyScRjz2.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "books/LedgerLines.h"
#include "books/LedgerPrint.h"
#include "books/ui/LedgerPrintEntry.h"
#include "books/ui/MyDspPz.h"
#include "core/MyPeriods.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UpDown.h"
#include "platform/vcl/WindowKit.h"

TfrmScRjz2* frmScRjz2 = nullptr;

using kit::q;
using kit::s;

namespace {

TOutputWindow::FrameParts journalParts() {
    TOutputWindow::FrameParts p;
    p.searchField = false;
    p.helpButton = false;
    return p;
}

const char* const kClickAHolder = "请点击 [不是勾选] 左侧下方的科目才可以显示、导出。";

}  // namespace

TfrmScRjz2::TfrmScRjz2(QWidget* owner) : TOutputWindow(journalParts(), owner) {
    frmScRjz2 = this;
    setObjectName(QStringLiteral("frmScRjz2"));
    lblTitle->setText(QStringLiteral("日记账"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);
    root->addWidget(lblTitle);

    chkDspALL = new QCheckBox(QStringLiteral("显示外币信息"), Panel1);
    chkDspALL->setObjectName(QStringLiteral("chkDspALL"));
    LayOutPanel1({chkDspALL});
    root->addWidget(Panel1);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    Panel2 = kit::label(this, "Panel2", QStringLiteral("会计科目"));
    Panel6 = kit::label(this, "Panel6", QStringLiteral("户头"));
    for (QLabel* l : {Panel2, Panel6}) {
        l->setFrameShape(QFrame::Panel);
        l->setAlignment(Qt::AlignCenter);
    }
    lstKjdm = new vcl::TListBox(this);
    lstKjdm->setObjectName(QStringLiteral("lstKjdm"));
    chkLstFzdm = new vcl::TCheckListBox(this);
    chkLstFzdm->setObjectName(QStringLiteral("chkLstFzdm"));
    left->addWidget(Panel2);
    left->addWidget(lstKjdm, 1);
    left->addWidget(Panel6);
    left->addWidget(chkLstFzdm, 2);
    auto* ticks = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNO = kit::button(this, "btnALLNO", QStringLiteral("全不选"));
    ticks->addWidget(btnALLYes);
    ticks->addWidget(btnALLNO);
    left->addLayout(ticks);
    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(260);
    middle->addWidget(leftBox);

    auto* right = new QVBoxLayout;
    Panel3 = kit::label(this, "Panel3", QStringLiteral("当前科目"));
    Panel3->setFrameShape(QFrame::Panel);
    right->addWidget(Panel3);
    right->addWidget(StringGrid1, 1);
    right->addWidget(Panel4);
    middle->addLayout(right, 1);
    root->addLayout(middle, 1);

    lblPanel5->setText(
        QStringLiteral("更改时间后，须点击科目才生效；打勾的科目用于打印，不会更新显示；不打勾而高"
                       "亮的科目才显示"));
    root->addWidget(Panel5);
    resize(1018, 700);
    // Comes after all the widgets are made, because ResetWindow uses both lists, chkDspALL and
    // Panel3 without testing the pointers.
    FormCreate();
}

TfrmScRjz2::~TfrmScRjz2() {
    CloseWindowQueries();
    if (frmScRjz2 == this) frmScRjz2 = nullptr;
}

void TfrmScRjz2::CloseWindowQueries() {
    CloseDbQuery(SubjectQuery, true);
    CloseDbQuery(HolderQuery, true);
    CloseDbQuery(JournalQuery, true);
}

// Relies on the order of the jcol constants: Debit to Balance must be adjacent, and every column
// from DebitForeign on counts as a quantity. A column inserted into either range takes over that
// range's format.
CellFormat TfrmScRjz2::ColumnFormat(int col) const {
    if (col >= jcol::Debit && col <= jcol::Balance) return CellFormat::Amount;
    if (col >= jcol::DebitForeign) return CellFormat::Quantity;
    return CellFormat::Plain;
}

// ----- Grid, reset, the set --------------------------------------------------------------------

void TfrmScRjz2::InitJournalGrid() {
    vcl::TStringGrid* g = StringGrid1;
    g->setColCount(kJournalCols);
    ClearLedgerGrid(*g);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setOptions(vcl::kDefaultGridOptions | vcl::goColSizing | vcl::goRowSizing);
    g->setDefaultRowHeight(35);
    // The loop gives columns 0 to 12 their standard widths. ApplyJournalColumns must follow it, so
    // that its widths win for a column that both of them set.
    for (int c = 0; c < 13; ++c) {
        g->setCell(c, 0, kJournalHeadings[c]);
        g->setColWidth(c, kJournalWidths[c]);
    }
    ApplyJournalColumns();
    g->setCell(0, 1, "1");
    FitGridToScreen(g);
}

// Adjusts the optional columns to the current account, holder and check box without touching the
// rows. A column that is not wanted gets the width -1. Headings are written only when
// foreignHeadings is set; otherwise the earlier text stays. The heading index counts from
// DebitForeign, so the column two after it takes kJournalForeignHeadings[2].
void TfrmScRjz2::ApplyJournalColumns() {
    const JournalColumns c = JournalColumnsFor(SubjectAttr, HolderAttr, chkDspALL->isChecked());
    vcl::TStringGrid* g = StringGrid1;
    g->setColWidth(jcol::Counterparty, c.counterparty ? 150 : -1);
    g->setColWidth(jcol::BillType, c.counterparty ? 60 : -1);
    g->setColWidth(jcol::BillNo, c.counterparty ? 60 : -1);
    for (int col = jcol::DebitForeign; col <= jcol::BalanceRate; ++col) {
        g->setColWidth(col, c.foreign ? 100 : -1);
        if (c.foreignHeadings)
            g->setCell(col, 0, kJournalForeignHeadings[col - jcol::DebitForeign]);
    }
}

void TfrmScRjz2::ResetWindow(Reset kind) {
    ShowLoading(false);
    ShowNoData(false);
    chkLstFzdm->setToolTip(QStringLiteral("点击且不打勾，才会显示账簿内容。"));
    lstKjdm->clear();
    chkLstFzdm->clear();
    CloseDbQuery(JournalQuery, true);
    CloseDbQuery(HolderQuery, true);
    SubjectCode.clear();
    SubjectName.clear();
    // Both attributes and the check box must be back at their starting values before
    // InitJournalGrid below, which picks the columns from them.
    SubjectAttr = 0;
    HolderId.clear();
    HolderAttr = 0;
    chkDspALL->setChecked(false);
    chkDspALL->hide();
    Panel3->setText(QStringLiteral("当前科目"));
    // Only the first reset fills in the whole year, months 1 to 12; later resets keep the months
    // the user has entered.
    if (kind == Reset::Create) {
        edtM1->setText(QStringLiteral("1"));
        edtM2->setText(QStringLiteral("12"));
    }
    InitJournalGrid();
}

void TfrmScRjz2::AccountSetChosen() {
    if (!Set.IsOpen()) return;
    const std::optional<int> longest = MaxAccountCodeLength(Set.dbName, 1);
    if (!longest) return;  // the database's message has been shown
    // Must be set before FillJournalSubjectList, which builds the entries with it. If the longest
    // code has 10 characters, the width is 12.
    CodeFieldWidth = *longest + 2;
    if (!OpenJournalSubjects(SubjectQuery, Set.dbName)) return;
    FillJournalSubjectList();
    if (lstKjdm->count() == 0) ShowMsg(kNoJournalMessage);
}

// The query is closed along with the emptied result, so code that tests JournalQuery->Active()
// does not take the old journal for the one on show.
void TfrmScRjz2::ClearResult() {
    TOutputWindow::ClearResult();
    CloseDbQuery(JournalQuery, true);
}

void TfrmScRjz2::FillJournalSubjectList() {
    if (!ZtQuery || !SubjectQuery || !SubjectQuery->Active()) return;
    FillList(lstKjdm, JournalSubjectEntries(*SubjectQuery, CodeFieldWidth), false);
}

void TfrmScRjz2::FillHolderList() {
    if (!ZtQuery || !SubjectQuery || !HolderQuery || !HolderQuery->Active()) return;
    FillList(chkLstFzdm, JournalHolderEntries(*HolderQuery), true);
}

// ----- Subjects and holders --------------------------------------------------------------------

void TfrmScRjz2::lstKjdmClick() {
    // Choosing an account only offers its holders; no journal is read until a holder is clicked.
    // Everything that belonged to the former account is dropped first, so if the holders cannot be
    // opened, the list and the grid stay empty instead of showing the former account's data.
    const int index = vcl::chosenRow(lstKjdm);
    if (index < 0) return;
    Panel3->setText(lstKjdm->item(index)->text());
    // Paints the new caption at once, as the database work below would otherwise hold it back
    // until control returns to the event loop.
    Panel3->repaint();
    SubjectCode = ItemCode(lstKjdm, index);
    SubjectName = ItemName(lstKjdm, index);
    // Zeroed before the lookup, so that an account not found does not keep the former one's
    // attribute.
    SubjectAttr = 0;
    if (SubjectQuery && LocateAccount(*SubjectQuery, SubjectCode))
        SubjectAttr = int(SubjectQuery->FieldByName("sx").AsInteger());
    chkLstFzdm->clear();
    ClearLedgerGrid(*StringGrid1);
    CloseDbQuery(JournalQuery, true);
    HolderId.clear();
    HolderAttr = 0;
    chkDspALL->hide();
    if (DataReady() && OpenJournalHolders(HolderQuery, Set.dbName)) FillHolderList();
    ApplyJournalColumns();
}

void TfrmScRjz2::chkLstFzdmClick() {
    ShowNoData(false);
    const int index = vcl::chosenRow(chkLstFzdm);
    // A click on a ticked holder stops here, leaving the grid, the caption and HolderId with the
    // journal shown before.
    if (index < 0 || chkLstFzdm->checked(index)) return;
    const QListWidgetItem* account = vcl::chosenItem(lstKjdm);
    const QString subject = account ? account->text() : QString();
    Panel3->setText(subject + QStringLiteral("--") + q(ItemName(chkLstFzdm, index)));
    ShowLoading(true);
    // Set only after the tick test, so it names the holder whose journal was last asked for, not
    // merely the highlighted one; the export compares the two.
    HolderId = ItemCode(chkLstFzdm, index);
    HolderAttr = 0;
    // LocateAux needs a number. If the code is not a whole number or is not found, HolderAttr
    // stays 0 and the foreign currency box stays hidden.
    const std::optional<int> id = WholeNumber(HolderId);
    if (HolderQuery && id && LocateAux(*HolderQuery, *id))
        HolderAttr = int(HolderQuery->FieldByName("sx").AsInteger());
    // The box is cleared for each holder, so a tick made for the former holder does not carry
    // over, even while the box is hidden.
    chkDspALL->setChecked(false);
    chkDspALL->setVisible(HolderAttr == 1);
    QueryJournal();
    FillJournal();
    ApplyJournalColumns();
    ShowLoading(false);
    // QueryJournal can return before opening anything, so the pointer is tested before IsEmpty.
    if (!JournalQuery || JournalQuery->IsEmpty()) ShowNoData(true);
}

// The old journal is closed before the checks, so an unusable period or holder code does not leave
// it behind. The leading :: in the call below is needed: without it the name would mean this
// method, which hides the free function that does the query.
void TfrmScRjz2::QueryJournal() {
    CloseDbQuery(JournalQuery, true);
    if (!DataReady() || vcl::chosenRow(lstKjdm) < 0 || vcl::chosenRow(chkLstFzdm) < 0) return;
    const std::optional<LedgerPeriod> period = CurrentPeriod();
    const std::optional<int> id = WholeNumber(HolderId);
    if (!period || !id) return;
    ::QueryJournal(JournalQuery, Set.dbName, SubjectCode, period->year, period->firstMonth,
                   period->lastMonth, *id);
}

void TfrmScRjz2::FillJournal() {
    FillGrid([this] {
        ClearLedgerGrid(*StringGrid1);
        // The grid has been cleared already, so without an active query it simply stays empty. The
        // :: again picks the free function over this method.
        if (JournalQuery && JournalQuery->Active()) ::FillJournal(*StringGrid1, *JournalQuery);
    });
}

// Only widths and headings change; the journal is not read again.
void TfrmScRjz2::chkDspALLClick() { ApplyJournalColumns(); }

void TfrmScRjz2::btnALLYesClick() { TickAll(chkLstFzdm, true); }

void TfrmScRjz2::btnALLNOClick() { TickAll(chkLstFzdm, false); }

// ----- Voucher, print, export --------------------------------------------------------------------

void TfrmScRjz2::StringGrid1DblClick() {
    const int row = StringGrid1->row();
    if (row < 1) return;
    const std::string year = gbk::trim(StringGrid1->cell(jcol::Year, row));
    const std::string month = gbk::trim(StringGrid1->cell(jcol::Month, row));
    const std::string pzh = gbk::trim(StringGrid1->cell(jcol::Pzh, row));
    // Rows lacking a year, month or voucher number do not stand for a voucher and open nothing.
    if (!DataReady() || year.empty() || month.empty() || pzh.empty()) return;
    ShowVoucherView(this, Set.name, Set.dbName, year, month, pzh);
}

void TfrmScRjz2::btnPrintClick() {
    // The checks follow the order in which the user has to choose: set, account, ticked holders.
    // Only the first missing choice is reported.
    if (!DataReady()) {
        ShowMsg(kLedgerChooseSetFirst);
        return;
    }
    if (vcl::chosenRow(lstKjdm) < 0) {
        ShowMsg(kLedgerChooseAccountFirst);
        return;
    }
    if (TickedCount(chkLstFzdm) == 0) {
        ShowMsg(kTickAccountsToPrint);
        return;
    }
    LedgerPrintJob job;
    job.kind = LedgerPrintKind::Journal;
    job.dbName = Set.dbName;
    job.setName = Set.name;
    job.unitName = Set.unitName;
    job.year = s(edtY1->text());
    job.month1 = s(edtM1->text());
    job.month2 = s(edtM2->text());
    job.account = {SubjectCode, SubjectName, SubjectAttr};
    for (int i = 0; i < chkLstFzdm->count(); ++i) {
        if (!chkLstFzdm->checked(i)) continue;
        // Starts with what the list shows and attribute 0. The holder's record, if found, replaces
        // the name and the attribute; if not, the ticked holder still goes into the job with these
        // values.
        LedgerPrintAux holder{ItemCode(chkLstFzdm, i), ItemName(chkLstFzdm, i), 0, ""};
        const std::optional<int> id = WholeNumber(holder.id);
        if (HolderQuery && id && LocateAux(*HolderQuery, *id)) {
            holder.name = HolderQuery->AsString("mc");
            holder.attr = int(HolderQuery->FieldByName("sx").AsInteger());
        }
        job.aux.push_back(holder);
    }
    // The job must be stored before the print window is opened, since ShowLedgerPrint is given
    // only the settings and not the job.
    SetLedgerPrintState(job);
    ShowLedgerPrint(this, printSettings_);
}

void TfrmScRjz2::btnToXLSClick() {
    const int subject = vcl::chosenRow(lstKjdm);
    if (!DataReady() || subject < 0) return;
    const int holder = vcl::chosenRow(chkLstFzdm);
    if (holder < 0) {
        ShowMsg(kClickAHolder);
        return;
    }
    // Export needs a highlighted holder and no ticks at all. One tick and several ticks have
    // separate messages, and both end the export. Past this point the highlighted holder is
    // unticked, so the chkLstFzdmClick call below is not turned away by its tick test.
    const int ticked = TickedCount(chkLstFzdm);
    if (ticked == 1) {
        ShowMsg(kOneTickedAtExport);
        return;
    }
    if (ticked > 1) {
        ShowMsg(kSeveralTickedAtExport);
        return;
    }
    // The workbook holds the journal of the holder it is named after. Ticks taken off by 全不选
    // or the space bar leave the highlight on a holder whose click did not show its journal
    // (a ticked one's does not): it is shown now, as its click would.
    if (JournalQuery && JournalQuery->Active() && HolderId != ItemCode(chkLstFzdm, holder))
        chkLstFzdmClick();
    const std::string title = s(lblTitle->text());
    ExportGrid(
        {Set.name, title, s(lstKjdm->item(subject)->text()), s(chkLstFzdm->item(holder)->text())},
        title);
}
