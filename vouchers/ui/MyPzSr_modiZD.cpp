/*
 * Asks whether the signers are to be replaced on the current voucher or on a range of vouchers,
 * and writes nothing itself. Prepare must run before the window is shown: it stores the four names
 * in globals, which FormShow puts into the label, and sets the range fields. The radio group
 * decides whether the range panel is visible and whether its fields are checked on confirming.
 * After closing, the caller reads Confirmed first, then ForRange and Range, which look at the live
 * widgets.
 */
#include "vouchers/ui/MyPzSr_modiZD.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/MyPubStatus.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "vouchers/ui/ShortcutDialogKit.h"

std::string NewZgRen;
std::string NewJzRen;
std::string NewShRen;
std::string NewZdRen;
int ModiZDOK = 0;
TfrmPzSr_modiZD* frmPzSr_modiZD = nullptr;

using kit::q;

namespace {

// Only a name that is blank after trimming is replaced by the placeholder; any other comes back
// untrimmed. With supervisor A, no bookkeeper and auditor B the label reads "A、（无）、B".
std::string shownName(const std::string& name) {
    return gbk::trim(name).empty() ? std::string("（无）") : name;
}

}  // namespace

TfrmPzSr_modiZD::TfrmPzSr_modiZD(QWidget* owner) : QDialog(owner) {
    frmPzSr_modiZD = this;
    setObjectName(QStringLiteral("frmPzSr_modiZD"));
    setWindowTitle(QStringLiteral("修改凭证制单人等信息"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPalette(palette());
    // The read-only memo takes the dialog's button colour, so it looks like explanation and not
    // like a field to fill in.
    kit::paint(Memo1, palette().color(QPalette::Button));
    root->addWidget(Memo1, 1);
    lblNewZG = kit::label(this, "lblNewZG", QString());
    lblNewZD = kit::label(this, "lblNewZD", QString());
    lblNewZD->setWordWrap(true);
    root->addWidget(lblNewZG);
    root->addWidget(lblNewZD);
    rdoGrpMode = new TRadioGroup(QString(), this);
    rdoGrpMode->setObjectName(QStringLiteral("rdoGrpMode"));
    rdoGrpMode->setMinimumHeight(48);
    root->addWidget(rdoGrpMode);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* range = new QHBoxLayout(Panel1);
    range->setContentsMargins(0, 0, 0, 0);
    edtY = pzkit::digitField(Panel1, "edtY", 52);
    edtM = pzkit::digitField(Panel1, "edtM", 32);
    edtPzh1 = pzkit::digitField(Panel1, "edtPzh1", 56);
    edtPzh2 = pzkit::digitField(Panel1, "edtPzh2", 56);
    pzkit::addLine(Panel1, range,
                   {"修改范围：", edtY, "年", edtM, "月　凭证起止号：", edtPzh1, "至", edtPzh2});
    root->addWidget(Panel1);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("退出&Z"));
    pzkit::addButtons(root, btnYES, btnNO);
    vcl::connectHandlers(this);
    // The same four checks with the same bounds are listed again in btnYESClick; a bound changed
    // here has to be changed there too.
    pzkit::checkOnExit(edtY, pzkit::yearCheck(edtY, "[ 年 ]"));
    pzkit::checkOnExit(edtM, pzkit::numberCheck(edtM, "[ 月 ]", 0, 12));
    pzkit::checkOnExit(edtPzh1, pzkit::numberCheck(edtPzh1, "[ 起始凭证号 ]", 0, -1));
    pzkit::checkOnExit(edtPzh2, pzkit::numberCheck(edtPzh2, "[ 结束凭证号 ]", 0, -1));
    FormCreate();
}

TfrmPzSr_modiZD::~TfrmPzSr_modiZD() {
    if (frmPzSr_modiZD == this) frmPzSr_modiZD = nullptr;
}

void TfrmPzSr_modiZD::FormCreate() {
    rdoGrpMode->setItems({QStringLiteral("仅修改当前凭证"), QStringLiteral("批量修改凭证")}, 2);
    // Set once at creation and not in Prepare or FormShow, which is why the operator's last choice
    // survives to the next showing.
    rdoGrpMode->setItemIndex(0);
    kit::setLines(
        Memo1, {"说明：", "", "●当新增一笔凭证并保存时，",
                "　会自动从〖账套管理－－修改账套信息〗处取得主管、记账、审核人填入凭证；",
                "　同时，将当前操作员作为制单人填入凭证。", "",
                "●修改主管、记账、审核人的办法：先去〖账套管理－－修改账套信息〗中修改，再在本处修"
                "改。",
                "", "●修改制单人的办法：",
                "　若凭证原制单人为〖张三〗，要改为〖李四〗，则须以〖李四〗登录本软件，再在本处修改"
                "。"});
    resize(620, 420);
    FitFormToScreen(this);
}

void TfrmPzSr_modiZD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: what the operator
    // has chosen or typed meanwhile stays.
    if (!event->spontaneous()) FormShow();
}

void TfrmPzSr_modiZD::FormShow() {
    lblNewZG->setText(
        QStringLiteral("〖账套管理－修改账套信息〗中的当前的主管、记账、审核人分别为："));
    lblNewZD->setText(q(shownName(NewZgRen) + "、" + shownName(NewJzRen) + "、" +
                        shownName(NewShRen) + "；　　当前操作员为：〖" + shownName(NewZdRen) +
                        "〗"));
    // Called by hand so that the range panel matches the radio group at each showing, even when
    // the choice has not changed.
    rdoGrpModeClick();
}

void TfrmPzSr_modiZD::Prepare(const SignerRequest& request) {
    // Clears the previous outcome, so a window closed by its frame does not report an earlier
    // confirmation.
    ModiZDOK = 0;
    NewZgRen = request.signers.zgRen;
    NewJzRen = request.signers.jzRen;
    NewShRen = request.signers.shRen;
    NewZdRen = request.signers.zdRen;
    edtY->setText(q(request.year));
    edtM->setText(q(request.month));
    edtPzh1->setText(QStringLiteral("0"));
    edtPzh2->setText(QStringLiteral("0"));
}

bool TfrmPzSr_modiZD::Confirmed() const { return ModiZDOK != 0; }

bool TfrmPzSr_modiZD::ForRange() const { return rdoGrpMode->itemIndex() == 1; }

// Built from the fields at the moment of the call, so it has to be read before the next Prepare
// puts both voucher numbers back to 0.
VoucherRange TfrmPzSr_modiZD::Range() const { return pzkit::rangeOf(edtY, edtM, edtPzh1, edtPzh2); }

void TfrmPzSr_modiZD::rdoGrpModeClick() { Panel1->setVisible(rdoGrpMode->itemIndex() == 1); }

void TfrmPzSr_modiZD::btnYESClick() {
    // The range is written only as its fields stand checked.
    if (rdoGrpMode->itemIndex() == 1 &&
        !pzkit::allPass({{edtY, pzkit::yearCheck(edtY, "[ 年 ]")},
                         {edtM, pzkit::numberCheck(edtM, "[ 月 ]", 0, 12)},
                         {edtPzh1, pzkit::numberCheck(edtPzh1, "[ 起始凭证号 ]", 0, -1)},
                         {edtPzh2, pzkit::numberCheck(edtPzh2, "[ 结束凭证号 ]", 0, -1)}}))
        return;
    // Set before accept, so the result is in place by the time the caller gets control back.
    ModiZDOK = 1;
    accept();
}

void TfrmPzSr_modiZD::btnNOClick() {
    ModiZDOK = 0;
    reject();
}
