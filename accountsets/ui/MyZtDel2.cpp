/*
 * Shows every account set of the registry as a row with a tick box and writes all the ticks back
 * in one call when the operator saves. Each time the program shows the window it reads the
 * registry afresh, so ticks left by a cancel are gone the next time. The mark buttons change the
 * boxes on screen only. A row carries its set's id beside the name, and the save goes by that id.
 */
#include "accountsets/ui/MyZtDel2.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountSetRegistry.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"

// Set by the constructor and cleared by the destructor, so it is null while no window exists.
TfrmZtDel2* frmZtDel2 = nullptr;

using kit::q;

TfrmZtDel2::TfrmZtDel2(QWidget* owner) : QDialog(owner) {
    frmZtDel2 = this;
    setObjectName(QStringLiteral("frmZtDel2"));
    setWindowTitle(QStringLiteral("隐藏账套"));
    setWindowFlag(Qt::Tool, true);
    auto* root = new QVBoxLayout(this);
    lblMemo = kit::label(this, "lblMemo", QString());
    lblMemo->setWordWrap(true);
    root->addWidget(lblMemo);
    CheckListBox1 = new vcl::TCheckListBox(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    root->addWidget(CheckListBox1, 1);
    auto* marks = new QHBoxLayout;
    btnAllYes = kit::button(this, "btnAllYes", QStringLiteral("全选"));
    btnAllNot = kit::button(this, "btnAllNot", QStringLiteral("全不选"));
    btnAllReverse = kit::button(this, "btnAllReverse", QStringLiteral("反选"));
    for (QPushButton* b : {btnAllYes, btnAllNot, btnAllReverse}) marks->addWidget(b);
    root->addLayout(marks);
    auto* buttons = new QHBoxLayout;
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("放弃&Z"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    vcl::tabJob(btnSave);
    vcl::connectHandlers(this);
    resize(219, 376);

    // FormCreate.
    lblMemo->setText(
        QStringLiteral("将要隐藏的账套打勾并保存，\n反之，去掉打勾并保存即可。\n\n注：被隐藏的账套"
                       "所有地方均不显示！"));
    FitFormToScreen(this);
}

TfrmZtDel2::~TfrmZtDel2() {
    // A newer window may have taken the pointer over; it then stays.
    if (frmZtDel2 == this) frmZtDel2 = nullptr;
}

void TfrmZtDel2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The system shows a window again when it is mapped or restored from the task bar:
    // the window is set up once for each time the program shows it, and what the
    // operator has typed or chosen meanwhile stays.
    if (event->spontaneous()) return;
    FormShow();
}

void TfrmZtDel2::FormShow() {
    // Emptied before the read, so a second show does not list the sets twice.
    CheckListBox1->clear();
    const std::vector<AccountSetRecord> sets = ReadAllAccountSets();
    if (sets.empty()) {
        ShowMsg("系统中没有账套！");
        return;
    }
    // The id kept in the user role is what btnSaveClick reads back.
    for (const AccountSetRecord& set : sets)
        CheckListBox1->addCheckItem(q(set.mc), set.isSelect)
            ->setData(Qt::UserRole, qlonglong(set.id));
}

void TfrmZtDel2::btnAllYesClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->setChecked(i, true);
}

void TfrmZtDel2::btnAllNotClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->setChecked(i, false);
}

void TfrmZtDel2::btnAllReverseClick() {
    // Ticks on, off, on become off, on, off.
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->setChecked(i, !CheckListBox1->checked(i));
}

void TfrmZtDel2::btnSaveClick() {
    // Unticked rows go in too, since taking the tick off is how a set is shown again.
    std::vector<std::pair<int64_t, bool>> hidden;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        hidden.emplace_back(CheckListBox1->item(i)->data(Qt::UserRole).toLongLong(),
                            CheckListBox1->checked(i));
    // A failure keeps the window open with its ticks, so the operator can press 保存 again.
    if (!SaveHiddenFlags(hidden)) {
        ShowMsg("保存失败！");
        return;
    }
    ShowMsg("保存成功！");
    accept();
}

void TfrmZtDel2::btnCancelClick() { reject(); }
