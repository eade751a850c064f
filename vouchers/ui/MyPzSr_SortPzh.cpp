/*
 * Asks for a year and month and calls RenumberMonthByDate for the database that Prepare stored.
 * Prepare must run before the dialog is shown, as it fills the labels and fields and clears the
 * flag that Done reports. That flag and the database name are globals, so they are shared by all
 * dialogs of this class.
 */
#include "vouchers/ui/MyPzSr_SortPzh.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "vouchers/VoucherBatchEdits.h"
#include "vouchers/ui/ShortcutDialogKit.h"

std::string SortPzhDbName;
bool SortPzhDone = false;
TfrmPzSr_SortPzh* frmPzSr_SortPzh = nullptr;

using kit::q;
using kit::s;

TfrmPzSr_SortPzh::TfrmPzSr_SortPzh(QWidget* owner) : QDialog(owner) {
    frmPzSr_SortPzh = this;
    setObjectName(QStringLiteral("frmPzSr_SortPzh"));
    setWindowTitle(QStringLiteral("按凭证日期重排凭证号"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    pzkit::addSetLines(this, root, lblZtmc, lblYM);
    auto* month = new QHBoxLayout;
    edtY = pzkit::digitField(this, "edtY", 52);
    edtM = pzkit::digitField(this, "edtM", 32);
    pzkit::addLine(this, month, {"排序月份：", edtY, "年", edtM, "月"});
    root->addLayout(month);
    btnYes = kit::button(this, "btnYes", QStringLiteral("确认&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    pzkit::addButtons(root, btnYes, btnNO);
    vcl::connectHandlers(this);
    pzkit::checkOnExit(edtY, pzkit::yearCheck(edtY, " 年 "));
    pzkit::checkOnExit(edtM, pzkit::numberCheck(edtM, " 月份 ", 1, 12));
    resize(420, 170);
    FitFormToScreen(this);
}

TfrmPzSr_SortPzh::~TfrmPzSr_SortPzh() {
    // A newer dialog may have taken over the global pointer, which then has to stay.
    if (frmPzSr_SortPzh == this) frmPzSr_SortPzh = nullptr;
}

void TfrmPzSr_SortPzh::Prepare(const SortPzhRequest& request) {
    SortPzhDbName = request.dbName;
    SortPzhDone = false;
    lblZtmc->setText(q(request.setName));
    lblYM->setText(q(request.periodLabel));
    edtY->setText(q(request.year));
    edtM->setText(q(request.month));
}

bool TfrmPzSr_SortPzh::Done() const { return SortPzhDone; }

void TfrmPzSr_SortPzh::btnYesClick() {
    // A prefilled field that was never entered has not had its exit check, so both are checked
    // here before numberOf turns them into numbers. With 2024 and 3 in the fields, month 3 of 2024
    // is renumbered.
    if (!pzkit::allPass({{edtY, pzkit::yearCheck(edtY, " 年 ")},
                         {edtM, pzkit::numberCheck(edtM, " 月份 ", 1, 12)}}))
        return;
    if (RenumberMonthByDate(SortPzhDbName, pzkit::numberOf(edtY), pzkit::numberOf(edtM)))
        ShowMsg(s(edtY->text()) + "年" + s(edtM->text()) + "月份的凭证号已经重排。");
    SortPzhDone = true;
    accept();
}

void TfrmPzSr_SortPzh::btnNOClick() {
    SortPzhDone = false;
    reject();
}
