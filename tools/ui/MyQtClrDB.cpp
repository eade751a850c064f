/*
 * Lets the user tick account sets and hands the ticked ones to RunDataCleanup. FormCreate gives
 * the selector the check list and AccountSetQuery, and the selector fills the list; later it
 * translates a row back into its set. A start collects the ticked rows, steps the bar through a
 * callback and names the sets that were not cleaned in the closing message. The query is closed
 * when the dialog finishes and again in the destructor.
 */
#include "tools/ui/MyQtClrDB.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TabOrder.h"
#include "platform/vcl/WindowKit.h"
#include "tools/DataCleanup.h"
#include "tools/ui/ToolsWindowKit.h"

TfrmQtClrDB* frmQtClrDB = nullptr;

TfrmQtClrDB::TfrmQtClrDB(QWidget* owner) : QDialog(owner) {
    frmQtClrDB = this;
    setObjectName(QStringLiteral("frmQtClrDB"));
    setWindowTitle(QStringLiteral("清理数据"));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle", QStringLiteral("清理数据"));
    kit::titleFont(lblTitle, 27);
    lblTitle->setAlignment(Qt::AlignCenter);
    root->addWidget(lblTitle);
    Panel1 = kit::label(this, "Panel1", QStringLiteral("系统中现有账套："));
    Panel1->setMinimumHeight(26);
    root->addWidget(Panel1);
    CheckListBox1 = new vcl::TCheckListBox(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    QFont listFont = CheckListBox1->font();
    listFont.setPixelSize(15);
    CheckListBox1->setFont(listFont);
    root->addWidget(CheckListBox1, 1);
    Panel2 = toolkit::progressPanel(this, ProgressBar1);
    root->addWidget(Panel2);
    auto* buttons = new QHBoxLayout;
    btnALLYes = kit::button(this, "btnALLYes", QStringLiteral("全选"));
    btnALLNot = kit::button(this, "btnALLNot", QStringLiteral("全不选"));
    btnStart = kit::button(this, "btnStart", QStringLiteral("开始清理"));
    btnClose = kit::button(this, "btnClose", QStringLiteral("退　出&Z"));
    buttons->addWidget(btnALLYes);
    buttons->addWidget(btnALLNot);
    buttons->addStretch();
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    for (QPushButton* b : {btnALLYes, btnALLNot, btnStart, btnClose}) b->setMinimumHeight(36);
    root->addLayout(buttons);
    vcl::tabJob(btnStart);
    vcl::connectHandlers(this);
    // Covers a dialog that is closed but not yet destroyed; the destructor's own call covers one
    // destroyed without having been closed.
    connect(this, &QDialog::finished, this, &TfrmQtClrDB::FormClose);
    resize(641, 467);
    FormCreate();
}

TfrmQtClrDB::~TfrmQtClrDB() {
    FormClose();
    if (frmQtClrDB == this) frmQtClrDB = nullptr;
}

int TfrmQtClrDB::accountSetCount() const {
    // Answers 0 when there is no query or it is not active, so the count can be asked for after
    // closing too.
    return AccountSetQuery && AccountSetQuery->Active() ? AccountSetQuery->RecordCount() : 0;
}

void TfrmQtClrDB::FormCreate() {
    kit::paint(Panel1, kit::kPanelGrey);
    kit::paint(Panel2, kit::kPanelGrey);
    ProgressBar1->hide();
    // AccountSetQuery is handed over here and is what accountSetCount and FormClose work on. It is
    // declared before Selector, so the selector is destroyed first.
    Selector = std::make_unique<AccountSetSelector>(this, CheckListBox1, nullptr, AccountSetQuery);
    Selector->Fill(true);
}

void TfrmQtClrDB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fits the window to the screen when the program shows it, not when the window system does.
    if (!event->spontaneous()) FormShow();
}

void TfrmQtClrDB::FormShow() { FitFormToScreen(this); }

void TfrmQtClrDB::FormClose() { CloseDbQuery(AccountSetQuery, true); }

void TfrmQtClrDB::btnALLYesClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->setChecked(i, true);
}

void TfrmQtClrDB::btnALLNotClick() {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->setChecked(i, false);
}

void TfrmQtClrDB::btnStartClick() {
    std::vector<CleanupSet> sets;
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (!CheckListBox1->checked(i)) continue;
        // A row for which the selector has no set is skipped. The row number serves both the tick
        // and the lookup, so the list must keep the order the selector filled it in.
        if (const auto set = Selector->SetOfItem(i)) sets.push_back({set->name, set->dbName});
    }
    // With nothing ticked the click ends here, without a message or a bar.
    if (sets.empty()) return;
    // The range follows the ticked sets, not the list: 2 ticked of 5 gives 0 to 2.
    ProgressBar1->setRange(0, int(sets.size()));
    ProgressBar1->setStep(1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const std::vector<std::string> notCleaned =
        RunDataCleanup(sets, [this] { toolkit::showStep(ProgressBar1); });
    ShowMsg(CleanupDoneMessage(notCleaned));
    ProgressBar1->hide();
}

void TfrmQtClrDB::btnCloseClick() { close(); }
