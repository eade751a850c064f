/*
 * Generates the month's depreciation lines into the voucher being entered, when the operator asks
 * for it. SetShortcutRequest stores set and period in the Depr globals, FormShow displays them
 * with the instructions, and btnYESClick passes them to GenerateDepreciationLines together with
 * the open voucher. The result decides what follows: success closes the window, while a missing
 * account or nothing to depreciate replaces the instructions with the reasons. The lines go
 * straight into the voucher, so ShortcutResult has nothing to report.
 */
#include "vouchers/ui/MyPzSr_zj.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Forms.h"
#include "vouchers/DepreciationLines.h"
#include "vouchers/ui/ToolWindowKit.h"

std::string DeprDbName;
std::string DeprSetName;
std::string DeprYear;
std::string DeprMonth;
TfrmPzSr_zj* frmPzSr_zj = nullptr;

using kit::q;

TfrmPzSr_zj::TfrmPzSr_zj(QWidget* owner) : QDialog(owner) {
    frmPzSr_zj = this;
    setObjectName(QStringLiteral("frmPzSr_zj"));
    setWindowTitle(QStringLiteral("自动生成折旧凭证"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("自动生成折旧凭证"));
    kit::titleFont(lblTitle, 18);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    lblZtmc = kit::label(this, "lblZtmc", {});
    lblYM = kit::label(this, "lblYM", {});
    root->addWidget(lblZtmc);
    root->addWidget(lblYM);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    root->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定&S"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消&Z"));
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    root->addLayout(buttons);
    vcl::connectHandlers(this);
    resize(620, 520);
    FitFormToScreen(this);
}

TfrmPzSr_zj::~TfrmPzSr_zj() {
    if (frmPzSr_zj == this) frmPzSr_zj = nullptr;
}

// Only stores the values; the labels follow in FormShow. It therefore has to be called before the
// window is shown, or the labels would name one period while the button works on another.
void TfrmPzSr_zj::SetShortcutRequest(const ShortcutToolRequest& request) {
    DeprDbName = request.dbName;
    DeprSetName = request.setName;
    DeprYear = request.year;
    DeprMonth = request.month;
}

void TfrmPzSr_zj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmPzSr_zj::FormShow() {
    // The window is reused, and an earlier showing may have ended with the button disabled and the
    // reasons in the memo. Both are put back here.
    btnYES->setEnabled(true);
    lblZtmc->setText(q("账套名称：" + DeprSetName));
    // Year and month are joined as text, unconverted: "2024" and "3" give "生成期间：2024年3月".
    lblYM->setText(q("生成期间：" + DeprYear + "年" + DeprMonth + "月"));
    kit::setLines(Memo1, {"", "　说明：", "", "1)固定资产的完整使用流程请见：", "",
                          "　[基础设置]－[会计科目设置]界面上的[如何启用固定资产功能？]", "",
                          "2)自动生成折旧有两种方法：",
                          "　（前提是满足上述的 [如何启用固定资产功能？] 所说的条件）", "", "",
                          "　[手动法]，即本处点击 [确定]，可以马上看到结果", "",
                          "　[自动法]，先在 [基础设置]－[自动生成凭证的设置]里点击 [增加]，",
                          "　　　　　　选择 [计提折旧类]，[保存] 即可，",
                          "　　　　　　以后每月在 [期末处理]时自动生成折旧凭证。", "", "",
                          "　可根据自己的情况任选一种即可。"});
}

void TfrmPzSr_zj::btnYESClick() {
    EntryContext* e = toolkit::VoucherEntry();
    // Without a voucher open for entry there is nowhere to put the lines, so the click does
    // nothing.
    if (!e) return;
    switch (GenerateDepreciationLines(*e, DeprDbName, DeprYear, DeprMonth)) {
        case DepreciationResult::NoAccount:
            kit::setLines(
                Memo1,
                {"", "", "",
                 "　会计科目设置不符合要求（如：没有对[累计折旧]科目设置[固定资产(折旧)属性]）", "",
                 "　故无法自动生成折旧凭证！", "", "", "　启用固定资产功能的完整流程请见：", "",
                 "　[基础设置]－[会计科目设置]界面上的[如何启用固定资产功能？]"});
            // Pressing again would meet the same account settings, so the button stays off until
            // the next FormShow, by when the operator may have corrected them.
            btnYES->setEnabled(false);
            break;
        case DepreciationResult::NothingDue:
            kit::setLines(
                Memo1,
                {"", "生成的折旧为 0 ，原因如下：", "",
                 "一、[基础设置]－[辅助科目设置]中固定资产的信息不全，如：",
                 "1)没有任何的固定资产信息", "2)没有对每种固定资产设置有效的开始折旧年月",
                 "3)没有对每种固定资产设置月折旧额", "4)没有对每种固定资产设置折旧费应该计入的科目",
                 "", "二、固定资产没有实际的数量，数量应根据情况在：",
                 "1)在[基础设置]－[初始余额录入]中录入　或", "2)在[凭证输入]中录入", ""});
            // Disabled for the same reason: the asset details or quantities named in the memo have
            // to be entered in other windows first.
            btnYES->setEnabled(false);
            break;
        case DepreciationResult::Written:
            accept();
            break;
        // The window stays open with its text unchanged and the button enabled, so the operator
        // can try again.
        case DepreciationResult::Failed:
            break;
    }
}

void TfrmPzSr_zj::btnNOClick() { reject(); }
