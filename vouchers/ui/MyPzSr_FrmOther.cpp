/*
 * Collects a source, a voucher number range and a target month, and hands them to RunVoucherCopy
 * as one request. Prepare must come before the dialog is shown, because FormShow reads the globals
 * it fills to choose the visible panels and reset the source. For kinds 1 and 2, cmbZT_frmSelect
 * turns the chosen list entry into the source names, directly from otherSets_ or through the
 * selector and takeSourceSet. btnYESClick then builds the request from globals and fields, moves
 * both progress bars and records the outcome that Copied reports.
 */
#include "vouchers/ui/MyPzSr_FrmOther.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/MyFiles.h"
#include "core/MyToXls.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/AccountSetSelector.h"
#include "vouchers/ui/ShortcutDialogKit.h"

namespace MyPzSr_FrmOther {
// These hold one request and one result for the whole program, not for each dialog object, so a
// second dialog of this class would overwrite the state of the first.
int CopySourceKind = 3;
std::string CopyTargetDbName;
std::string CopyTargetKjgs;
int CopyTargetBeginYear = 0, CopyTargetBeginMonth = 0;
int CopyTargetJzYear = 0, CopyTargetJzMonth = 0;
bool CopyDone = false;
std::string CopySourceDbName;
std::string CopySourceKjgs;
std::string CopySourceSysDir;
int CopiedVoucherCount = 0;
}  // namespace MyPzSr_FrmOther
TfrmPzSr_FrmOther* frmPzSr_FrmOther = nullptr;

using namespace MyPzSr_FrmOther;

using kit::q;
using kit::s;

namespace {

// The caller's row pointer is redirected to the new panel's layout, so the constructor can use one
// variable for all its rows. Widgets must be added before the next panel call, or they land in the
// wrong row.
QWidget* panel(QWidget* parent, const char* name, QHBoxLayout*& row) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    row = new QHBoxLayout(p);
    row->setContentsMargins(0, 2, 0, 2);
    return p;
}

// The text globals do not outlive the program's windows' use of them.
struct ClearTextGlobals {
    // Statics of one source file are destroyed in reverse order of definition, so this object goes
    // before the strings above and clears them while they still exist. It must stay defined after
    // them.
    ~ClearTextGlobals() {
        CopyTargetDbName.clear();
        CopyTargetKjgs.clear();
        CopySourceDbName.clear();
        CopySourceKjgs.clear();
        CopySourceSysDir.clear();
    }
} clearTextGlobals;

}  // namespace

TfrmPzSr_FrmOther::TfrmPzSr_FrmOther(QWidget* owner) : QDialog(owner) {
    frmPzSr_FrmOther = this;
    setObjectName(QStringLiteral("frmPzSr_FrmOther"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QHBoxLayout(this);
    auto* form = new QVBoxLayout;
    root->addLayout(form, 3);

    lblTitle = kit::label(this, "lblTitle", QString());
    kit::titleFont(lblTitle, 20);
    lblTitle->setAlignment(Qt::AlignCenter);
    form->addWidget(lblTitle);

    QHBoxLayout* row = nullptr;
    pnlDir_frm = panel(this, "pnlDir_frm", row);
    row->addWidget(
        kit::label(pnlDir_frm, "", QStringLiteral("请选择另一位置的Korvel财务所在的文件夹：")));
    lblDir_frm = kit::label(pnlDir_frm, "lblDir_frm", QString());
    lblDir_frm->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(lblDir_frm, 1);
    btnDir_frm = kit::button(pnlDir_frm, "btnDir_frm", QStringLiteral("..."));
    btnDir_frm->setFixedWidth(32);
    row->addWidget(btnDir_frm);
    form->addWidget(pnlDir_frm);

    pnlZT_frm = panel(this, "pnlZT_frm", row);
    row->addWidget(kit::label(pnlZT_frm, "", QStringLiteral("请选择一个账套：")));
    cmbZT_frm = new QComboBox(pnlZT_frm);
    cmbZT_frm->setObjectName(QStringLiteral("cmbZT_frm"));
    cmbZT_frm->setMinimumWidth(220);
    row->addWidget(cmbZT_frm);
    row->addStretch(1);
    form->addWidget(pnlZT_frm);

    pnlYMPzh_frm = panel(this, "pnlYMPzh_frm", row);
    edtY_frm = pzkit::digitField(pnlYMPzh_frm, "edtY_frm", 52);
    edtM_frm = pzkit::digitField(pnlYMPzh_frm, "edtM_frm", 32);
    edtPzh1_frm = pzkit::digitField(pnlYMPzh_frm, "edtPzh1_frm", 56);
    edtPzh2_frm = pzkit::digitField(pnlYMPzh_frm, "edtPzh2_frm", 56);
    pzkit::addLine(pnlYMPzh_frm, row,
                   {"输入要复制的范围：", edtY_frm, "年", edtM_frm, "月 凭证号", edtPzh1_frm, "至",
                    edtPzh2_frm});
    form->addWidget(pnlYMPzh_frm);

    pnlYMPzh_to = panel(this, "pnlYMPzh_to", row);
    lblZtmc_to = kit::label(pnlYMPzh_to, "lblZtmc_to", QString());
    lblZtmc_to->setStyleSheet(QStringLiteral("color: blue"));
    edtY_to = pzkit::digitField(pnlYMPzh_to, "edtY_to", 52);
    edtM_to = pzkit::digitField(pnlYMPzh_to, "edtM_to", 32);
    row->addWidget(kit::label(pnlYMPzh_to, "", QStringLiteral("●复制到哪里？→")));
    row->addWidget(lblZtmc_to);
    row->addWidget(edtY_to);
    row->addWidget(kit::label(pnlYMPzh_to, "", QStringLiteral("年")));
    row->addWidget(edtM_to);
    row->addWidget(kit::label(pnlYMPzh_to, "", QStringLiteral("月")));
    row->addStretch(1);
    form->addWidget(pnlYMPzh_to);

    pnPzh_equ = panel(this, "pnPzh_equ", row);
    row->addWidget(kit::label(pnPzh_equ, "", QStringLiteral("凭证号有重复时：")), 0, Qt::AlignTop);
    rdoGrpEqu = new TRadioGroup(QString(), pnPzh_equ);
    rdoGrpEqu->setObjectName(QStringLiteral("rdoGrpEqu"));
    rdoGrpEqu->setMinimumSize(220, 90);
    row->addWidget(rdoGrpEqu);
    row->addStretch(1);
    form->addWidget(pnPzh_equ);

    pnlDel_Old = panel(this, "pnlDel_Old", row);
    chkDelOld = new QCheckBox(QStringLiteral("删除源账套中已经复制成功的凭证"), pnlDel_Old);
    chkDelOld->setObjectName(QStringLiteral("chkDelOld"));
    row->addWidget(kit::label(pnlDel_Old, "", QStringLiteral("复制成功后：")));
    row->addWidget(chkDelOld);
    row->addStretch(1);
    form->addWidget(pnlDel_Old);

    prgBar1 = new vcl::TProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar2 = new vcl::TProgressBar(this);
    prgBar2->setObjectName(QStringLiteral("prgBar2"));
    form->addWidget(prgBar1);
    form->addWidget(prgBar2);
    auto* buttons = new QHBoxLayout;
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnNO);
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    buttons->addStretch(1);
    form->addLayout(buttons);
    form->addStretch(1);

    auto* note = new QVBoxLayout;
    note->addWidget(kit::label(this, "", QStringLiteral("说明：")));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    note->addWidget(Memo1, 1);
    root->addLayout(note, 2);

    // The selector works on cmbZT_frm and accountSets_, so the combo box has to exist by now. Its
    // choice comes back through onChosen into the source globals.
    selector_ = std::make_unique<AccountSetSelector>(this, cmbZT_frm, nullptr, accountSets_);
    selector_->onChosen = [this](const std::optional<ChosenAccountSet>& set) {
        takeSourceSet(set);
    };
    // The click and select slots have no connect call of their own here, so this step comes after
    // the controls were created and named.
    vcl::connectHandlers(this);
    pzkit::checkOnExit(edtY_frm, pzkit::yearCheck(edtY_frm, "[ 年 ]"));
    pzkit::checkOnExit(edtY_to, pzkit::yearCheck(edtY_to, "[ 年 ]"));
    pzkit::checkOnExit(edtM_frm, pzkit::numberCheck(edtM_frm, "[ 月 ]", 1, 12));
    pzkit::checkOnExit(edtM_to, pzkit::numberCheck(edtM_to, "[ 月 ]", 1, 12));
    pzkit::checkOnExit(edtPzh1_frm, pzkit::numberCheck(edtPzh1_frm, "[ 起止凭证号 ]", 1, -1));
    pzkit::checkOnExit(edtPzh2_frm, pzkit::numberCheck(edtPzh2_frm, "[ 起止凭证号 ]", 1, -1));
    FormCreate();
}

// FormClose runs while the query and the set list are still alive as members. The global pointer
// is reset only if it still points here, since a later dialog may have replaced it.
TfrmPzSr_FrmOther::~TfrmPzSr_FrmOther() {
    FormClose();
    if (frmPzSr_FrmOther == this) frmPzSr_FrmOther = nullptr;
}

void TfrmPzSr_FrmOther::FormCreate() {
    resize(900, 470);
    FitFormToScreen(this);
}

void TfrmPzSr_FrmOther::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: what the operator
    // has chosen or typed meanwhile stays.
    if (!event->spontaneous()) FormShow();
}

// Sets the dialog up for the current kind each time the program shows it, including the policy
// choice, which returns to the first item.
void TfrmPzSr_FrmOther::FormShow() {
    rdoGrpEqu->setItems({QStringLiteral("全部凭证都不复制"), QStringLiteral("重号的凭证不复制"),
                         QStringLiteral("复制到月份的最后")},
                        1);
    rdoGrpEqu->setItemIndex(0);
    static const char* const titles[3] = {"从另一处的Korvel财务中复制凭证",
                                          "从本处的另一账套中复制凭证", "从本账套中复制、移动凭证"};
    // A kind outside 1 to 3 is treated as 3, which keeps the index into titles within 0 to 2. Kind
    // 2, for example, takes titles[1], while 0 or 7 takes titles[2].
    const int kind = CopySourceKind >= 1 && CopySourceKind <= 3 ? CopySourceKind : 3;
    lblTitle->setText(QString::fromUtf8(titles[kind - 1]));
    // Kind 1 shows the folder row and the set list, kind 2 the set list alone, and kind 3 neither,
    // offering the delete option instead.
    pnlDir_frm->setVisible(kind == 1);
    pnlZT_frm->setVisible(kind != 3);
    pnlDel_Old->setVisible(kind == 3);
    // No set is chosen for the operator: the list opens with nothing chosen.
    if (kind == 2) selector_->Fill(false);
    // The list opens with nothing chosen, so the source of an earlier copy must not stay.
    if (kind != 3) {
        // Clearing comes after Fill, so a choice reported while the list was being filled would be
        // wiped too.
        CopySourceDbName.clear();
        CopySourceKjgs.clear();
    }
    if (kind == 3) CopySourceDbName = CopyTargetDbName;
    // The month is proposed only while the year field is empty, so a target typed earlier survives
    // another showing. A bookkeeping year of 0 means there is nothing to propose and both fields
    // stay as they are.
    if (edtY_to->text().isEmpty() && CopyTargetJzYear > 0) {
        edtY_to->setText(QString::number(CopyTargetJzYear));
        edtM_to->setText(QString::number(CopyTargetJzMonth));
    }
    if (kind == 3)
        kit::setLines(Memo1, {"", "", "●本功能既可用于复制凭证，", "　也可以用于成批移动凭证；", "",
                              "●要成批移动凭证到另一个月份，", "　可勾选：",
                              "　删除源账套中已经复制成功的凭证", "",
                              "●要成批移动凭证到同月份的最后，", "　可选中：复制到月份的最后",
                              "　并勾选：", "　删除源账套中已经复制成功的凭证", ""});
    else
        kit::setLines(
            Memo1, {"", "", "●要复制的凭证的【会计科目】", "　在接收方必须存在，并且属性相同，", "",
                    "　否则无法复制。", "", "●要复制的凭证的【辅助科目】", "　在接收方不存在时，",
                    "", "　将自动被增加。", ""});
}

// The destructor calls this as well, so it must not depend on the dialog being visible.
void TfrmPzSr_FrmOther::FormClose() {
    CloseDbQuery(accountSets_, true);
    otherSets_.clear();
}

// The old folder, source database and set list are dropped before the folder is asked for.
// Cancelling the browse therefore leaves no source database chosen instead of restoring the
// previous one.
void TfrmPzSr_FrmOther::btnDir_frmClick() {
    if (CopySourceKind != 1) return;
    lblDir_frm->clear();
    CopySourceDbName.clear();
    cmbZT_frm->clear();
    otherSets_.clear();
    const std::string chosen = BrowseForFolder("请选择：");
    if (chosen.empty()) return;
    const std::string folder = WithSlash(gbk::trim(chosen));
    lblDir_frm->setText(q(folder));
    // LocateCopySource also fills other_, which the set list and cmbZT_frmSelect use later. Both
    // refusals blank the folder label but keep the dialog open, so another folder can be tried.
    switch (LocateCopySource(folder, other_)) {
        case CopyFolder::ThisInstallation:
            ShowMsg("不能从当前的Korvel系统中复制！");
            lblDir_frm->clear();
            return;
        case CopyFolder::NoSystem:
            ShowMsg("所选的文件夹中没有Korvel系统，无法复制！");
            lblDir_frm->clear();
            return;
        case CopyFolder::Found:
            break;
    }
    CopySourceSysDir = other_.dataDir;
    // Unlike a wrong folder, sets that cannot be read end the dialog.
    if (!ReadCopySourceSets(other_, otherSets_)) {
        ShowMsg("所选的Korvel系统数据不正确，无法复制！");
        lblDir_frm->clear();
        close();
        return;
    }
    // Entries are added in the order of otherSets_, because cmbZT_frmSelect uses the combo index
    // directly as the vector index. Sorting only one of the two would copy from the wrong set.
    for (const CopySourceSet& set : otherSets_) cmbZT_frm->addItem(q(set.mc));
    // Qt makes the first item added to an empty combo box current, so the choice is taken back
    // here and the operator has to pick a set.
    cmbZT_frm->setCurrentIndex(-1);
}

// Both source names are emptied first, so each early return below leaves no source instead of the
// previous one. With kind 1, index 2 reads otherSets_[2]; with kind 2 the selector answers through
// takeSourceSet.
void TfrmPzSr_FrmOther::cmbZT_frmSelect() {
    CopySourceDbName.clear();
    CopySourceKjgs.clear();
    const int index = cmbZT_frm->currentIndex();
    if (index < 0) return;
    if (CopySourceKind == 1) {
        if (index >= int(otherSets_.size())) return;
        const CopySourceSet& set = otherSets_[size_t(index)];
        // A name that leads out of the other installation's folder names no source.
        CopySourceDbName = CopySourceDatabase(other_, set.dbname);
        CopySourceKjgs = set.kjgs;
    } else if (CopySourceKind == 2) {
        selector_->ItemChosen();
    }
}

// Without a set nothing is written, and the names stay empty when the call came through
// cmbZT_frmSelect, which has just cleared them.
void TfrmPzSr_FrmOther::takeSourceSet(const std::optional<ChosenAccountSet>& set) {
    if (!set) return;
    CopySourceDbName = set->dbName;
    CopySourceKjgs = set->kjgs;
}

// Clearing CopyDone makes Copied speak only of runs since this call. The source names are not
// touched here; FormShow resets them according to the kind.
void TfrmPzSr_FrmOther::Prepare(const CopyIntoSetRequest& request) {
    CopySourceKind = request.kind;
    CopyDone = false;
    CopyTargetDbName = request.dbName;
    CopyTargetKjgs = request.kjgs;
    CopyTargetBeginYear = request.beginYear;
    CopyTargetBeginMonth = request.beginMonth;
    CopyTargetJzYear = request.jzYear;
    CopyTargetJzMonth = request.jzMonth;
    lblZtmc_to->setText(q(request.setName));
}

bool TfrmPzSr_FrmOther::Copied() const { return CopyDone; }

// Reads the fields at the moment of the call, so the dialog object must still exist. Copying
// numbers 5 to 9 into month 4 of 2024 gives "2024", "4" and "5".
CopyLanding TfrmPzSr_FrmOther::Landing() const {
    return {s(edtY_to->text()), s(edtM_to->text()), s(edtPzh1_frm->text())};
}

void TfrmPzSr_FrmOther::btnYESClick() {
    VoucherCopyRequest r;
    r.kind = CopySourceKind;
    r.targetDbName = CopyTargetDbName;
    r.targetName = s(lblZtmc_to->text());
    r.targetKjgs = CopyTargetKjgs;
    r.targetBeginYear = CopyTargetBeginYear;
    r.targetBeginMonth = CopyTargetBeginMonth;
    // For a copy within the set the target is its own source, whatever CopySourceDbName holds.
    r.sourceDbName = CopySourceKind == 3 ? CopyTargetDbName : CopySourceDbName;
    r.sourceKjgs = CopySourceKjgs;
    r.fromYear = s(edtY_frm->text());
    r.fromMonth = s(edtM_frm->text());
    r.firstNumber = s(edtPzh1_frm->text());
    r.lastNumber = s(edtPzh2_frm->text());
    r.toYear = s(edtY_to->text());
    r.toMonth = s(edtM_to->text());
    // The radio index is cast straight to the policy, so the items set in FormShow must keep the
    // order of CopyPolicy. With nothing selected the index is -1, and max turns it into 0, the
    // first item.
    r.policy = static_cast<CopyPolicy>(std::max(0, rdoGrpEqu->itemIndex()));
    // The check box can still be ticked from an earlier showing with kind 3 while its panel is
    // hidden, so the kind is tested too.
    r.moveOld = CopySourceKind == 3 && chkDelOld->isChecked();
    prgBar1->setRange(0, 10);
    prgBar1->setValue(0);
    prgBar1->setStep(1);
    prgBar2->setValue(0);
    VoucherCopyProgress progress;
    progress.stageDone = [this] { prgBar1->stepIt(); };
    progress.itemsBegin = [this](int items) {
        // An empty batch gets the range 0 to 1, because Qt draws a progress bar with the range 0
        // to 0 as a busy indicator.
        prgBar2->setRange(0, std::max(1, items));
        prgBar2->setValue(0);
    };
    progress.itemDone = [this] { prgBar2->setValue(prgBar2->value() + 1); };
    const VoucherCopyOutcome outcome = RunVoucherCopy(r, progress);
    // The count is stored before the test below, so it also describes a run that was not done.
    // Such a run leaves CopyDone alone, and an earlier success since Prepare still counts.
    CopiedVoucherCount = outcome.copied;
    if (!outcome.done) return;
    // The first bar is filled outright, since the number of stages reported need not be exactly
    // 10.
    prgBar1->setValue(prgBar1->maximum());
    CopyDone = true;
}

// Leaves CopyDone as it is: the dialog stays open after a successful copy, and this button is then
// the normal way back.
void TfrmPzSr_FrmOther::btnNOClick() { close(); }
