/*
 * Asks for a new password twice and leaves the outcome in two globals rather than in the dialog
 * object. The constructor resets both, so a dialog closed in whatever way without a successful
 * save counts as not confirmed. Saving compares the trimmed, lower-cased entries and closes the
 * dialog only when they match; a mismatch keeps it open for another try. PasswordSaved alone tells
 * whether NewPassword may be used.
 */
#include "shell/ui/MyLoginPwd.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/ui/MyFit2Screen.h"
#include "platform/base/MessageSink.h"
#include "platform/text/Gbk.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowKit.h"

std::string NewPassword;
bool PasswordSaved = false;

TfrmLoginPwd::TfrmLoginPwd(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmLoginPwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    root->addWidget(Label1);
    auto* form = new QFormLayout;
    edtMM1 = new QLineEdit(this);
    edtMM1->setObjectName(QStringLiteral("edtMM1"));
    edtMM2 = new QLineEdit(this);
    edtMM2->setObjectName(QStringLiteral("edtMM2"));
    for (auto* e : {edtMM1, edtMM2}) {
        e->setMaxLength(10);
        e->setEchoMode(QLineEdit::Password);
        e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        e->installEventFilter(this);
    }
    form->addRow(QStringLiteral("新密码"), edtMM1);
    form->addRow(QStringLiteral("再输一次"), edtMM2);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnSave = kit::button(this, "btnSave", QStringLiteral("保存"));
    btnCancel = kit::button(this, "btnCancel", QStringLiteral("放弃"));
    btnCancel->setShortcut(QKeySequence(QStringLiteral("Alt+Z")));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    // Has to come after the controls are created and named, since it ties them to this dialog's
    // handlers.
    vcl::connectHandlers(this);
    resize(300, 160);
    PasswordSaved = false;
    NewPassword.clear();
    FitFormToScreen(this);
}

void TfrmLoginPwd::ForOperator(const QString& operatorName) {
    Label1->setText(QStringLiteral("将") + operatorName + QStringLiteral("的密码修改为："));
}

// Sees the keys of both edits before they do. Enter moves the focus from the first edit to the
// second and from there to the save button; returning true swallows the key, so QDialog does not
// also take it as a press of its default button.
bool TfrmLoginPwd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == edtMM1) edtMM2->setFocus();
            if (watched == edtMM2) btnSave->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLoginPwd::btnSaveClick() {
    const std::string first = gbk::asciiLower(gbk::trim(edtMM1->text().toStdString()));
    const std::string second = gbk::asciiLower(gbk::trim(edtMM2->text().toStdString()));
    // Stored before the comparison: after a mismatch it holds the first entry while PasswordSaved
    // is false.
    NewPassword = first;
    if (first != second) {
        ShowMsg("两次密码不符！");
        PasswordSaved = false;
        return;
    }
    PasswordSaved = true;
    accept();
}

void TfrmLoginPwd::btnCancelClick() {
    PasswordSaved = false;
    reject();
}
