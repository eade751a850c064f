/*
 * Lets the operator tie auxiliary subjects to one account by ticking them in a list. offerAccounts
 * fills the account box, showEvent clears what an earlier showing left, cmbKjkmSelect reads the
 * candidates of the chosen account, and btnYESClick hands every row with its tick to
 * SaveDedication. The chosen code, its attribute, the candidates and the save flag are globals
 * shared by these steps, while the changed kind is kept in the window. After closing, the caller
 * asks dedicationChanged and changedAuxKind for the outcome.
 */
#include "accountsets/ui/MyJcKjFzFilt.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AuxSubjects.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "core/MyPeriods.h"
#include "core/MyVer.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"

TfrmJcKjFzFilt* frmJcKjFzFilt = nullptr;
std::vector<DedicationCandidate> KjFzFiltList;
std::string KjFzFiltAccount;
int KjFzFiltAttr = 0;
int KjFzFiltSaved = 0;

using kit::q;
using kit::s;

TfrmJcKjFzFilt::TfrmJcKjFzFilt(QWidget* owner) : QDialog(owner) {
    frmJcKjFzFilt = this;
    setObjectName(QStringLiteral("frmJcKjFzFilt"));
    setWindowTitle(QString());
    kit::designFont(this, 12);
    auto* root = new QVBoxLayout(this);
    Label1 = kit::label(this, "Label1",
                        QStringLiteral("选择一个会计科目，然后勾选需要被其专用的辅助科目，"));
    Label2 = kit::label(this, "Label2",
                        QStringLiteral("保存后即可被其专用；不勾选，并保存，即解除专用。"));
    root->addWidget(Label1);
    root->addWidget(Label2);
    auto* account = new QHBoxLayout;
    Label3 = kit::label(this, "Label3", QStringLiteral("科目："));
    cmbKjkm = new QComboBox(this);
    cmbKjkm->setObjectName(QStringLiteral("cmbKjkm"));
    cmbKjkm->setMinimumWidth(200);
    lblFzLB = kit::label(this, "lblFzLB", QString());
    account->addWidget(Label3);
    account->addWidget(cmbKjkm, 1);
    account->addWidget(lblFzLB);
    root->addLayout(account);
    chkLstFzkm = new vcl::TCheckListBox(this);
    chkLstFzkm->setObjectName(QStringLiteral("chkLstFzkm"));
    root->addWidget(chkLstFzkm, 1);
    auto* marks = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNo = kit::button(this, "btnALLNo", QStringLiteral("全不选"));
    btnReverse = kit::button(this, "btnReverse", QStringLiteral("反选"));
    for (QPushButton* b : {btnALLYes, btnALLNo, btnReverse}) marks->addWidget(b);
    root->addLayout(marks);
    auto* buttons = new QHBoxLayout;
    btnYES = kit::button(this, "btnYES", QStringLiteral("保存"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    root->addLayout(buttons);
    vcl::tabJob(btnYES);
    vcl::connectHandlers(this);
    connect(this, &QDialog::finished, this, &TfrmJcKjFzFilt::FormClose);
    resize(330, 417);

    // FormCreate.
    FitFormToScreen(this);
    // These globals outlive any one window, so a new window starts by dropping what the previous
    // one left in them.
    KjFzFiltAccount.clear();
    KjFzFiltAttr = 0;
    KjFzFiltSaved = 0;
    KjFzFiltList.clear();
}

TfrmJcKjFzFilt::~TfrmJcKjFzFilt() {
    // A window can be destroyed without emitting finished, so the list is released here too;
    // clearing it twice does no harm.
    FormClose();
    if (frmJcKjFzFilt == this) frmJcKjFzFilt = nullptr;
}

// The entry text is not only for display: cmbKjkmSelect gets the attribute back from it through
// DedicationEntryAttribute, so its form must stay readable by that function. Qt makes the first
// item added to an empty box current, which showEvent undoes.
void TfrmJcKjFzFilt::offerAccounts(const std::vector<AttributedAccount>& accounts) {
    cmbKjkm->clear();
    for (const AttributedAccount& a : accounts)
        cmbKjkm->addItem(q(DedicationListEntry(a.dm, a.mc, a.sx)), q(a.dm));
    chkLstFzkm->clear();
}

// True after any save that did not fail, even one that altered nothing; changedAuxKind tells those
// two cases apart.
bool TfrmJcKjFzFilt::dedicationChanged() const { return KjFzFiltSaved != 0; }

// Stays -1 unless a save in the current showing returned Changed.
int TfrmJcKjFzFilt::changedAuxKind() const { return changedKind_; }

void TfrmJcKjFzFilt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance on restoring a minimised
    // window; resetting then would lose the ticks in progress.
    if (event->spontaneous()) return;
    // The window outlives a showing that saved nothing, and the account list is filled
    // afresh before each one: no account is chosen, and none of the last showing's
    // account or kind stays behind, until the operator picks one.
    cmbKjkm->setCurrentIndex(-1);
    lblFzLB->clear();
    chkLstFzkm->clear();
    KjFzFiltAccount.clear();
    KjFzFiltAttr = 0;
    KjFzFiltList.clear();
    changedKind_ = -1;
}

void TfrmJcKjFzFilt::FormClose() { KjFzFiltList.clear(); }

void TfrmJcKjFzFilt::cmbKjkmSelect() {
    if (cmbKjkm->currentIndex() < 0) return;
    const std::string entry = s(cmbKjkm->currentText());
    const QVariant code = cmbKjkm->currentData();
    // The item data holds the code; the leading part of the entry text serves only an item without
    // data.
    KjFzFiltAccount =
        code.isValid() ? gbk::trim(s(code.toString())) : gbk::trim(VerLeftStr(entry, 20));
    KjFzFiltAttr = DedicationEntryAttribute(entry);
    lblFzLB->setText(q(AttributeName(KjFzFiltAttr, true)));
    // Cleared before the read, so that a failed read cannot leave the previous account's subjects
    // on screen under the new one.
    chkLstFzkm->clear();
    if (!ReadDedicationCandidates(JcKjFzDbName, KjFzFiltAccount, KjFzFiltAttr, KjFzFiltList))
        return;
    // Each row carries its subject's id, so saving depends neither on the row order nor on
    // KjFzFiltList.
    for (const DedicationCandidate& c : KjFzFiltList)
        chkLstFzkm->addCheckItem(q(c.mc), c.dedicated)
            ->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(c.id));
}

void TfrmJcKjFzFilt::btnALLYesClick() {
    for (int i = 0; i < chkLstFzkm->count(); ++i) chkLstFzkm->setChecked(i, true);
}

void TfrmJcKjFzFilt::btnALLNoClick() {
    for (int i = 0; i < chkLstFzkm->count(); ++i) chkLstFzkm->setChecked(i, false);
}

void TfrmJcKjFzFilt::btnReverseClick() {
    for (int i = 0; i < chkLstFzkm->count(); ++i)
        chkLstFzkm->setChecked(i, !chkLstFzkm->checked(i));
}

void TfrmJcKjFzFilt::btnYESClick() {
    if (cmbKjkm->currentIndex() < 0 || KjFzFiltAccount.empty()) return;
    // Unticked rows are passed along with ticked ones, because an unticked row is how a dedication
    // is lifted.
    std::vector<std::pair<int64_t, bool>> ticks;
    for (int i = 0; i < chkLstFzkm->count(); ++i)
        ticks.emplace_back(chkLstFzkm->item(i)->data(Qt::UserRole).toLongLong(),
                           chkLstFzkm->checked(i));
    const DedicationSave saved = SaveDedication(JcKjFzDbName, KjFzFiltAccount, ticks);
    // A failed save keeps the window open with its ticks, so the operator can try again.
    if (saved == DedicationSave::Failed) return;
    if (saved == DedicationSave::Changed) changedKind_ = AuxKindIndex(KjFzFiltAttr);
    KjFzFiltSaved = 1;
    close();
}

void TfrmJcKjFzFilt::btnNOClick() {
    // With 0 here the chart window sees no save and keeps this window object for the next opening.
    KjFzFiltSaved = 0;
    close();
}
