#include "vouchers/ui/MyPzSr_DelSome.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "vouchers/ui/ShortcutDialogKit.h"

bool DelSomeOK = false;
TfrmPzSr_DelSome* frmPzSr_DelSome = nullptr;

TfrmPzSr_DelSome::TfrmPzSr_DelSome(QWidget* owner) : QDialog(owner) {
    frmPzSr_DelSome = this;
    setObjectName(QStringLiteral("frmPzSr_DelSome"));
    setWindowTitle(QStringLiteral("批量删除凭证"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    auto* set = new QHBoxLayout;
    set->addWidget(kit::label(this, "", QStringLiteral("当前账套：")));
    lblZtmc = kit::label(this, "lblZtmc", QString());
    lblZtmc->setStyleSheet(QStringLiteral("color: blue"));
    set->addWidget(lblZtmc);
    set->addStretch(1);
    root->addLayout(set);
    lblYM = kit::label(this, "lblYM", QString());
    root->addWidget(lblYM);
    auto* range = new QHBoxLayout;
    edtY = pzkit::digitField(this, "edtY", 52);
    edtM = pzkit::digitField(this, "edtM", 32);
    edtPzh1 = pzkit::digitField(this, "edtPzh1", 56);
    edtPzh2 = pzkit::digitField(this, "edtPzh2", 56);
    range->addWidget(kit::label(this, "", QStringLiteral("删除范围：")));
    range->addWidget(edtY);
    range->addWidget(kit::label(this, "", QStringLiteral("年")));
    range->addWidget(edtM);
    range->addWidget(kit::label(this, "", QStringLiteral("月")));
    range->addWidget(edtPzh1);
    range->addWidget(kit::label(this, "", QStringLiteral("至")));
    range->addWidget(edtPzh2);
    range->addWidget(kit::label(this, "", QStringLiteral("号凭证")));
    range->addStretch(1);
    root->addLayout(range);
    auto* buttons = new QHBoxLayout;
    btnYES = kit::button(this, "btnYES", QStringLiteral("确认&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    buttons->addStretch(1);
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    buttons->addStretch(1);
    root->addLayout(buttons);
    vcl::connectHandlers(this);
    pzkit::checkOnExit(edtY, pzkit::yearCheck(edtY, "[ 年 ]"));
    pzkit::checkOnExit(edtM, pzkit::numberCheck(edtM, "[ 月 ]", 0, 12));
    pzkit::checkOnExit(edtPzh1, pzkit::numberCheck(edtPzh1, "[ 起始凭证号 ]", 0, -1));
    pzkit::checkOnExit(edtPzh2, pzkit::numberCheck(edtPzh2, "[ 结束凭证号 ]", 0, -1));
    resize(520, 170);
    FitFormToScreen(this);
}

TfrmPzSr_DelSome::~TfrmPzSr_DelSome() {
    if (frmPzSr_DelSome == this) frmPzSr_DelSome = nullptr;
}

void TfrmPzSr_DelSome::btnYESClick() {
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
