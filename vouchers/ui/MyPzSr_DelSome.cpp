/*
 * Lets the user enter a year, a month and a first and last voucher number, and keeps the answer
 * for the caller to read afterwards. Prepare fills the fields and clears DelSomeOK, so it has to
 * run before each showing. Within the dialog only the confirm button turns the flag on, after the
 * field checks and a Yes; Range then builds its result from the fields as they stand.
 */
#include "vouchers/ui/MyPzSr_DelSome.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Fields.h"
#include "platform/vcl/Forms.h"
#include "vouchers/ui/ShortcutDialogKit.h"

// Kept outside the dialog, so the answer outlives the window object; Range, by contrast, reads the
// fields and needs the dialog alive.
bool DelSomeOK = false;
TfrmPzSr_DelSome* frmPzSr_DelSome = nullptr;

using kit::q;

TfrmPzSr_DelSome::TfrmPzSr_DelSome(QWidget* owner) : QDialog(owner) {
    frmPzSr_DelSome = this;
    setObjectName(QStringLiteral("frmPzSr_DelSome"));
    setWindowTitle(QStringLiteral("批量删除凭证"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    pzkit::addSetLines(this, root, lblZtmc, lblYM);
    auto* range = new QHBoxLayout;
    edtY = pzkit::digitField(this, "edtY", 52);
    edtM = pzkit::digitField(this, "edtM", 32);
    edtPzh1 = pzkit::digitField(this, "edtPzh1", 56);
    edtPzh2 = pzkit::digitField(this, "edtPzh2", 56);
    pzkit::addLine(this, range,
                   {"删除范围：", edtY, "年", edtM, "月", edtPzh1, "至", edtPzh2, "号凭证"});
    root->addLayout(range);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确认&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    // The way out: pressing it checks no field (Fields.h).
    vcl::setClosesWindow(btnNO);
    pzkit::addButtons(root, btnYES, btnNO);
    vcl::connectHandlers(this);
    // The same four checks are listed again in btnYESClick, so a limit changed here has to change
    // there too.
    pzkit::checkOnExit(edtY, pzkit::yearCheck(edtY, "[ 年 ]"));
    pzkit::checkOnExit(edtM, pzkit::numberCheck(edtM, "[ 月 ]", 0, 12));
    pzkit::checkOnExit(edtPzh1, pzkit::numberCheck(edtPzh1, "[ 起始凭证号 ]", 0, -1));
    pzkit::checkOnExit(edtPzh2, pzkit::numberCheck(edtPzh2, "[ 结束凭证号 ]", 0, -1));
    resize(520, 170);
    FitFormToScreen(this);
}

TfrmPzSr_DelSome::~TfrmPzSr_DelSome() {
    // Only the dialog the pointer still names may clear it: a second one built meanwhile has put
    // itself there.
    if (frmPzSr_DelSome == this) frmPzSr_DelSome = nullptr;
}

void TfrmPzSr_DelSome::Prepare(const RangeDeletionRequest& request) {
    lblZtmc->setText(q(request.setName));
    lblYM->setText(q(request.periodLabel));
    edtY->setText(q(request.year));
    edtM->setText(q(request.month));
    edtPzh1->setText(QStringLiteral("0"));
    edtPzh2->setText(QStringLiteral("0"));
    DelSomeOK = false;
}

bool TfrmPzSr_DelSome::Confirmed() const { return DelSomeOK; }

VoucherRange TfrmPzSr_DelSome::Range() const {
    return pzkit::rangeOf(edtY, edtM, edtPzh1, edtPzh2);
}

void TfrmPzSr_DelSome::btnYESClick() {
    // Cleared first, so that a failed check or a No leaves the deletion unconfirmed. Closing the
    // window by its box runs neither button and leaves the false set by Prepare.
    DelSomeOK = false;
    if (!pzkit::allPass({{edtY, pzkit::yearCheck(edtY, "[ 年 ]")},
                         {edtM, pzkit::numberCheck(edtM, "[ 月 ]", 0, 12)},
                         {edtPzh1, pzkit::numberCheck(edtPzh1, "[ 起始凭证号 ]", 0, -1)},
                         {edtPzh2, pzkit::numberCheck(edtPzh2, "[ 结束凭证号 ]", 0, -1)}}))
        return;
    if (!AskYesNo("删除后不可恢复！\n\n确实要删除吗？")) return;
    DelSomeOK = true;
    accept();
}

void TfrmPzSr_DelSome::btnNOClick() {
    DelSomeOK = false;
    reject();
}
