/*
 * Lets the user tick subjects in a modal list and gives back the codes of the ticked ones. The
 * caller fills the list with SetEntries, runs the window and reads TickedCodes if KjkmFiltOK is 1;
 * both buttons and reject set that global.
 */
#include "books/ui/MyKjkmFilt.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"

TfrmKjkmFilt* frmKjkmFilt = nullptr;
// Outlives the window and is not reset on opening, so it tells only how the last run was closed.
int KjkmFiltOK = 0;

TfrmKjkmFilt::TfrmKjkmFilt(QWidget* owner) : QDialog(owner) {
    frmKjkmFilt = this;
    setObjectName(QStringLiteral("frmKjkmFilt"));
    setWindowTitle(QStringLiteral("科目过滤"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Label1 = kit::label(this, "Label1", QStringLiteral("请勾选需要显示的科目："));
    ChkLstKjkm = new vcl::TCheckListBox(this);
    ChkLstKjkm->setObjectName(QStringLiteral("ChkLstKjkm"));
    Label2 = kit::label(this, "Label2",
                        QStringLiteral("-------------都不勾选并点击【确认】即为全部显示"));
    btnYes = kit::button(this, "btnYes", QStringLiteral("确认"));
    btnNo = kit::button(this, "btnNo", QStringLiteral("放弃&Z"));
    root->addWidget(Label1);
    root->addWidget(ChkLstKjkm, 1);
    root->addWidget(Label2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);
    root->addLayout(buttons);
    setFixedSize(353, 401);
    vcl::connectHandlers(this);
    FormCreate();
}

TfrmKjkmFilt::~TfrmKjkmFilt() {
    if (frmKjkmFilt == this) frmKjkmFilt = nullptr;
}

void TfrmKjkmFilt::FormCreate() {
    FitFormToScreen(this);
    CenterFormOnScreen(this);
}

void TfrmKjkmFilt::SetEntries(const std::vector<ListEntry>& entries) {
    ChkLstKjkm->clear();
    for (const ListEntry& e : entries) {
        QListWidgetItem* item = ChkLstKjkm->addCheckItem(kit::q(e.text));
        // The code travels with the item, so TickedCodes need not cut it out of the displayed
        // text.
        item->setData(Qt::UserRole, kit::q(e.code));
    }
}

// An empty result means that nothing was ticked, which after 确认 the caller must treat as all
// subjects.
std::vector<std::string> TfrmKjkmFilt::TickedCodes() const {
    std::vector<std::string> codes;
    for (int i = 0; i < ChkLstKjkm->count(); ++i)
        if (ChkLstKjkm->checked(i))
            codes.push_back(kit::s(ChkLstKjkm->item(i)->data(Qt::UserRole).toString()));
    return codes;
}

void TfrmKjkmFilt::btnYesClick() {
    KjkmFiltOK = 1;
    QDialog::accept();
}

// Goes straight to the base class; the override below would only set the same 0 again.
void TfrmKjkmFilt::btnNoClick() {
    KjkmFiltOK = 0;
    QDialog::reject();
}

void TfrmKjkmFilt::reject() {
    // The close box and Esc count as 放弃.
    KjkmFiltOK = 0;
    QDialog::reject();
}
