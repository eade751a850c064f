/*
 * Asks whether the data of a parent account already in use may be moved to the new account below
 * it, and carries out the move on confirmation. The window is run modally and its answer is left
 * in AddNextKjdmResult, which the caller presets and reads after exec(). The move takes its
 * account from JcKm2SNew; the codes and names given to the constructor serve only as the text of
 * the question.
 */
#include "accountsets/ui/MyJcKm2S_addNextKjdm.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "accountsets/AccountDataMove.h"
#include "accountsets/ui/AccountSetWindowKit.h"
#include "accountsets/ui/MyJcKjFz.h"
#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Forms.h"

// Set by the constructor, so only the window created last can be reached through it.
TfrmJcKm2S_addNextKjdm* frmJcKm2S_addNextKjdm = nullptr;
int AddNextKjdmResult = AddNextKjdmCancelled;

TfrmJcKm2S_addNextKjdm::TfrmJcKm2S_addNextKjdm(const QString& code, const QString& name,
                                               const QString& parentCode, const QString& parentName,
                                               QWidget* owner)
    : QDialog(owner) {
    frmJcKm2S_addNextKjdm = this;
    setObjectName(QStringLiteral("frmJcKm2S_addNextKjdm"));
    setWindowTitle(QString::fromUtf8(AppTitle));
    kit::designFont(this, 13);
    auto* root = new QVBoxLayout(this);
    lblTitle = kit::label(this, "lblTitle",
                          QStringLiteral("你要增加的科目 (") + code + QStringLiteral(" ") + name +
                              QStringLiteral(")，") + QStringLiteral("\r") +
                              QStringLiteral("其上级(") + parentCode + QStringLiteral(" ") +
                              parentName.trimmed() + QStringLiteral(")已经用过！"));
    kit::titleFont(lblTitle, 21);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setWordWrap(true);
    root->addWidget(lblTitle);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Painted in the button colour and without a frame, the read-only box looks like plain text on
    // the dialog.
    kit::paint(Memo1, palette().color(QPalette::Button));
    root->addWidget(Memo1, 1);
    lblProcess = kit::label(this, "lblProcess", QStringLiteral("正在处理，请稍候......"));
    kit::setTextColour(lblProcess, Qt::red);
    {
        QFont f = lblProcess->font();
        f.setBold(true);
        lblProcess->setFont(f);
    }
    root->addWidget(lblProcess);
    auto* buttons = new QHBoxLayout;
    btnYES = kit::button(this, "btnYES", QStringLiteral("确认"));
    btnNO = kit::button(this, "btnNO", QStringLiteral("放弃&Z"));
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    root->addLayout(buttons);
    // Placed after the buttons have been created and named; their click handlers are not connected
    // individually here.
    vcl::connectHandlers(this);
    resize(669, 311);

    // FormCreate.
    lblProcess->hide();
    kit::setLines(Memo1,
                  {"", "　为了保持数据的正确性，系统将作一些处理，即：", "",
                   "　系统将把该上级科目的数据转移到新增加的科目里！", "",
                   "　注：以后可以再增加其他下级科目，然后通过调整分录来修正数据在各个科目中的"
                   "真实数据"});
    FitFormToScreen(this);
}

// Clears the pointer only if it still refers to this window, so a newer one stays reachable.
TfrmJcKm2S_addNextKjdm::~TfrmJcKm2S_addNextKjdm() {
    if (frmJcKm2S_addNextKjdm == this) frmJcKm2S_addNextKjdm = nullptr;
}

void TfrmJcKm2S_addNextKjdm::FormShow() {}

void TfrmJcKm2S_addNextKjdm::btnNOClick() {
    AddNextKjdmResult = AddNextKjdmCancelled;
    close();
}

// Runs the move and closes in either case; success or failure shows only in AddNextKjdmResult.
void TfrmJcKm2S_addNextKjdm::btnYESClick() {
    // Stands as the answer should the move be left by an exception.
    AddNextKjdmResult = AddNextKjdmCancelled;
    lblProcess->show();
    // The move blocks this thread, so the notice must be painted before it starts. User input is
    // held back meanwhile, so a second click can't start another move from inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Without a chart query nothing is moved and the answer is a failure, not a cancel.
    AddNextKjdmResult = JcKjFzChartQuery ? MoveParentDataToChild(*JcKjFzChartQuery, JcKm2SNew)
                                         : int(AddNextKjdmFailed);
    lblProcess->hide();
    close();
}
