/*
 * Replaces one account code prefix by another in the budget rules of one database, through
 * SwitchBudgetIndustry. The caller puts the database name in ZfkjzdChangeDbName and clears
 * ZfkjzdChangeDone, runs the dialog, then reads the flag. Only the result Switched raises the flag
 * and closes the dialog; after another result it stays open with the codes as typed.
 */
#include "vouchers/ui/MyZfkjzd_change.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"
#include "vouchers/BudgetRules.h"
#include "vouchers/ui/BudgetWindowKit.h"

std::string ZfkjzdChangeDbName;
bool ZfkjzdChangeDone = false;
TfrmZfkjzd_change* frmZfkjzd_change = nullptr;

using kit::s;

TfrmZfkjzd_change::TfrmZfkjzd_change(QWidget* owner) : QDialog(owner) {
    frmZfkjzd_change = this;
    setObjectName(QStringLiteral("frmZfkjzd_change"));
    setWindowTitle(QStringLiteral("匹配表行业切换"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Memo1 = ysflkit::noteMemo(this, "Memo1");
    root->addWidget(Memo1, 1);
    auto* codes = new QHBoxLayout;
    edtDM_frm = kit::edit(this, "edtDM_frm", 20);
    edtDM_to = kit::edit(this, "edtDM_to", 20);
    codes->addStretch(1);
    codes->addWidget(edtDM_frm);
    codes->addWidget(new QLabel(QStringLiteral(" -->"), this));
    codes->addWidget(edtDM_to);
    codes->addStretch(1);
    root->addLayout(codes);
    prgBar1 = new QProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setValue(0);
    root->addWidget(prgBar1);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确认"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消"));
    ysflkit::addButtons(root, btnYES, btnNO);
    vcl::connectHandlers(this);
    FormCreate();
}

TfrmZfkjzd_change::~TfrmZfkjzd_change() {
    // A window created later has taken the pointer over, so only the one it still names may clear
    // it.
    if (frmZfkjzd_change == this) frmZfkjzd_change = nullptr;
}

void TfrmZfkjzd_change::FormCreate() {
    edtDM_frm->setText(QStringLiteral("7101"));
    edtDM_to->setText(QStringLiteral("7201"));
    kit::setLines(Memo1, {"", "1)对于不同行业，如：行政、与事业，",
                          "  匹配表的不同主要在于预算分录中：7101行政支出、与7201事业支出 的不同",
                          "", "2)所以只要切换预算分录中的这两个代码即可", "",
                          "3)切换的前提是：应该确保7101行政支出、与7201事业支出",
                          "  其明细科目结构完全相同。"});
    resize(560, 300);
    FitFormToScreen(this);
}

void TfrmZfkjzd_change::btnYESClick() {
    prgBar1->setValue(0);
    // The total is known to the switching function alone, so the callback sets the range again at
    // each step.
    const BudgetSwitchResult r = SwitchBudgetIndustry(
        ZfkjzdChangeDbName, s(edtDM_frm->text()), s(edtDM_to->text()), [this](int step, int total) {
            prgBar1->setRange(0, total);
            prgBar1->setValue(step);
        });
    if (r != BudgetSwitchResult::Switched) return;
    // Fills the bar even when no step was reported; a fresh bar then goes from 0 to Qt's default
    // maximum of 100.
    prgBar1->setValue(prgBar1->maximum());
    ShowMsg("切换完毕！");
    ZfkjzdChangeDone = true;
    accept();
}

// Esc reaches reject() without passing here, so the caller must clear the flag before showing the
// dialog and not rely on this slot.
void TfrmZfkjzd_change::btnNOClick() {
    ZfkjzdChangeDone = false;
    reject();
}
