/*
 * Copies the budget matching rules of a chosen account set into the set named by ZfkjzdCopyDbName.
 * A choice in the list is resolved through the selector into the two source globals; 确定 checks
 * these, runs CopyBudgetRules and raises ZfkjzdCopyDone only on success. The caller sets the
 * target and clears the flag before each showing, because a window that was given up can be shown
 * again with its earlier choice.
 */
#include "vouchers/ui/MyZfkjzd_copy.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/WindowKit.h"
#include "shell/ui/AccountSetSelector.h"
#include "vouchers/BudgetRules.h"
#include "vouchers/ui/BudgetWindowKit.h"

std::string ZfkjzdCopyDbName;
bool ZfkjzdCopyDone = false;
std::string ZfkjzdCopySrcDbName;
int ZfkjzdCopySrcZdLX = 0;
TfrmZfkjzd_copy* frmZfkjzd_copy = nullptr;

using kit::q;

TfrmZfkjzd_copy::TfrmZfkjzd_copy(QWidget* owner) : QDialog(owner) {
    frmZfkjzd_copy = this;
    setObjectName(QStringLiteral("frmZfkjzd_copy"));
    setWindowTitle(QStringLiteral("从另一账套复制匹配表"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    auto* from = new QHBoxLayout;
    from->addWidget(new QLabel(QStringLiteral("从哪个账套复制？"), this));
    cmbZT_frm = new QComboBox(this);
    cmbZT_frm->setObjectName(QStringLiteral("cmbZT_frm"));
    cmbZT_frm->setMinimumWidth(260);
    from->addWidget(cmbZT_frm, 1);
    root->addLayout(from);
    lblKjzd_frm = kit::label(this, "lblKjzd_frm", QString());
    root->addWidget(lblKjzd_frm);
    rdoGrpMode = new TRadioGroup(QString(), this);
    rdoGrpMode->setObjectName(QStringLiteral("rdoGrpMode"));
    root->addWidget(rdoGrpMode);
    prgBar1 = new QProgressBar(this);
    prgBar1->setObjectName(QStringLiteral("prgBar1"));
    prgBar1->setValue(0);
    root->addWidget(prgBar1);
    btnYES = kit::button(this, "btnYES", QStringLiteral("确定"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("取消"));
    ysflkit::addButtons(root, btnYES, btnNO);
    vcl::connectHandlers(this);
    // The selector must exist before FormCreate, which fills the list through it.
    selector_ = std::make_unique<AccountSetSelector>(this, cmbZT_frm, nullptr, sets_);
    FormCreate();
}

TfrmZfkjzd_copy::~TfrmZfkjzd_copy() {
    FormClose();
    if (frmZfkjzd_copy == this) frmZfkjzd_copy = nullptr;
}

void TfrmZfkjzd_copy::FormCreate() {
    // btnYESClick casts the chosen index straight to BudgetCopyMode, so the order of these items
    // has to follow that type's values. Moving one changes what is deleted from the target.
    rdoGrpMode->setItems({QStringLiteral("现有的匹配表不删除"),
                          QStringLiteral("先删除现有的匹配表（但不删除自己增加、修改的部分）"),
                          QStringLiteral("先删除现有的匹配表（删除所有内容）")},
                         1);
    rdoGrpMode->setItemIndex(0);
    selector_->Fill(false);
    cmbZT_frm->setCurrentIndex(-1);
    // The source globals outlive the window. Without this, 确定 could copy from a set chosen in an
    // earlier window while the list shows no choice.
    ZfkjzdCopySrcDbName.clear();
    ZfkjzdCopySrcZdLX = 0;
    resize(520, 300);
    FitFormToScreen(this);
}

void TfrmZfkjzd_copy::FormClose() { CloseDbQuery(sets_, true); }

void TfrmZfkjzd_copy::cmbZT_frmSelect() {
    // Cleared first, so that each early return leaves an empty source name. If set A was chosen
    // and then B, whose database check fails, the label shows B's system but the name is empty,
    // and 确定 does nothing instead of copying A.
    ZfkjzdCopySrcDbName.clear();
    ZfkjzdCopySrcZdLX = 0;
    lblKjzd_frm->clear();
    const std::optional<ChosenAccountSet> set = selector_->Current();
    if (!set) return;
    ZfkjzdCopySrcZdLX = set->zdLX;
    lblKjzd_frm->setText(q(set->systemText));
    if (!AccountSetDbExists(set->dbName, true)) return;
    ZfkjzdCopySrcDbName = set->dbName;
}

void TfrmZfkjzd_copy::btnYESClick() {
    // Covers both no choice and a choice whose database check failed.
    if (ZfkjzdCopySrcDbName.empty()) return;
    // Tested before the accounting system, so that choosing the target itself gets its own
    // message.
    if (ZfkjzdCopySrcDbName == ZfkjzdCopyDbName) {
        ShowMsg("不能复制给自己！");
        return;
    }
    if (ZfkjzdCopySrcZdLX != 1) {
        ShowMsg("所选账套必须属于：政府会计制度！");
        return;
    }
    prgBar1->setValue(0);
    const bool done = CopyBudgetRules(ZfkjzdCopyDbName, ZfkjzdCopySrcDbName,
                                      static_cast<BudgetCopyMode>(rdoGrpMode->itemIndex()),
                                      [this](int step, int total) {
                                          prgBar1->setRange(0, total);
                                          prgBar1->setValue(step);
                                      });
    // After a failure the window stays open with the choice and the mode kept for another try.
    if (!done) return;
    prgBar1->setValue(prgBar1->maximum());
    ShowMsg("复制完毕！");
    ZfkjzdCopyDone = true;
    accept();
}

void TfrmZfkjzd_copy::btnNOClick() {
    ZfkjzdCopyDone = false;
    reject();
}
