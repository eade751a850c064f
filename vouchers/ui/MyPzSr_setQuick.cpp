/*
 * Lets the operator choose which shortcut commands get a quick button and keeps the choice in the
 * ini file. The list is filled once at creation; each showing reads the saved string and ticks the
 * items it names, and btnYesClick collects the ticks and writes the string back. The ini entry is
 * the only output, so closing the window without confirming saves nothing.
 */
#include "vouchers/ui/MyPzSr_setQuick.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/ui/AccountSetWindowKit.h"
#include "core/IniDefaults.h"
#include "core/IniKeys.h"
#include "core/MyIniFile.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Fonts.h"
#include "platform/vcl/Forms.h"
#include "vouchers/VoucherShortcuts.h"

TfrmPzSr_setQuick* frmPzSr_setQuick = nullptr;

using kit::q;
using kit::s;

TfrmPzSr_setQuick::TfrmPzSr_setQuick(QWidget* owner) : QDialog(owner) {
    frmPzSr_setQuick = this;
    setObjectName(QStringLiteral("frmPzSr_setQuick"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    Panel1 = kit::label(this, "Panel1", QStringLiteral("设置（打勾需要放到界面上的项目）"));
    Panel1->setAlignment(Qt::AlignCenter);
    kit::paint(Panel1, kit::kPanelGrey);
    Panel1->setMinimumHeight(28);
    root->addWidget(Panel1);
    chkLst1 = new vcl::TCheckListBox(this);
    chkLst1->setObjectName(QStringLiteral("chkLst1"));
    // The short names are padded to one width: the captions line up in a fixed font.
    chkLst1->setFont(vcl::designFont(QStringLiteral("宋体"), 13));
    root->addWidget(chkLst1, 1);
    auto* buttons = new QHBoxLayout;
    btnYes = kit::button(this, "btnYes", QStringLiteral("确定&Y"));
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addStretch(1);
    root->addLayout(buttons);
    vcl::connectHandlers(this);
    FormCreate();
}

TfrmPzSr_setQuick::~TfrmPzSr_setQuick() {
    if (frmPzSr_setQuick == this) frmPzSr_setQuick = nullptr;
}

// Runs once per window, from the constructor; filling the list in FormShow instead would add the
// items again at each showing.
void TfrmPzSr_setQuick::FormCreate() {
    for (const std::string& item : QuickSettingItems()) {
        QListWidgetItem* added = chkLst1->addCheckItem(q(item));
        // The short name rides along, so nothing parses the padded text back.
        added->setData(Qt::UserRole, q(QuickItemName(item)));
    }
    resize(560, 520);
    FitFormToScreen(this);
}

void TfrmPzSr_setQuick::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored from the task bar is shown again by the system: what the operator
    // has chosen or typed meanwhile stays.
    if (!event->spontaneous()) FormShow();
}

void TfrmPzSr_setQuick::FormShow() {
    const std::string list =
        IniReadSetting(GetIniFileName(), {ini::pzsr::Section, ini::pzsr::Custom});
    // An item is matched by its displayed text, the same text that btnYesClick hands to
    // QuickButtonListOf. Both directions therefore depend on the caption and on the same ini
    // section and key.
    for (int i = 0; i < chkLst1->count(); ++i)
        if (QuickItemListed(s(chkLst1->item(i)->text()), list)) chkLst1->setChecked(i, true);
}

void TfrmPzSr_setQuick::btnYesClick() {
    std::vector<std::string> ticked;
    for (int i = 0; i < chkLst1->count(); ++i)
        if (chkLst1->checked(i)) ticked.push_back(s(chkLst1->item(i)->text()));
    const QuickButtonChoice choice = QuickButtonListOf(ticked);
    // Going over the limit is only announced, not refused: with eight items ticked the operator
    // sees the message, the first six are saved and the window closes. With nothing ticked the
    // entry is still written, replacing the earlier choice.
    if (choice.overLimit) ShowMsg("最多只能勾选6个，超过的部分无效！");
    IniWriteString(GetIniFileName(), ini::pzsr::Section, ini::pzsr::Custom, choice.list);
    accept();
}
