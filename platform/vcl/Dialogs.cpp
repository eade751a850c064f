#include "platform/vcl/Dialogs.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/vcl/KeysTypedAhead.h"
#include "platform/vcl/WindowOwners.h"

namespace vcl {

int titleRoom(const QString& title) {
    const QFontMetrics fm(QApplication::font());
    return fm.horizontalAdvance(title) * 5 / 4 + 160;
}

QString displayText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

namespace {

// A button's letter typed in a box (Y, N, alone or with Alt) answers it at once, as on the
// desktop. Qt pressed the button for a moment first and answered later, so that keys typed right
// after the answer (Alt+A for the next voucher) reached the box, where they did nothing, instead of
// the window the box answered for.
// A question of only 是 and 否 has no way out but its answer: Esc and the title bar's close do
// nothing, as a user backing out with them must not have 否 chosen for him (否 throws typing away).
class LettersAnswerAtOnce : public QObject {
public:
    LettersAnswerAtOnce(QObject* parent, bool answerRequired)
        : QObject(parent), answerRequired_(answerRequired) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (answerRequired_ && event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (answerRequired_ && key->matches(QKeySequence::Cancel)) return true;
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (QAbstractButton* b : static_cast<QMessageBox*>(watched)->buttons()) {
            const QKeySequence letter = b->shortcut();
            if (letter.isEmpty() || letter[0].key() != key->key() || !b->isEnabled()) continue;
            b->click();
            return true;
        }
        return false;
    }

private:
    bool answerRequired_;
};

}  // namespace

MsgAnswer messageBox(QWidget* parent, const QString& title, const QString& text,
                     MsgButtons buttons) {
    noteMessageTold();
    const KeysTypedDuringTheWorkSpent spent;
    if (!parent) parent = windowOpenedFrom();
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(title);
    box.setText(displayText(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(buttons == MsgButtons::Ok ? QMessageBox::Information : QMessageBox::Question);
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    switch (buttons) {
        case MsgButtons::Ok:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            break;
        case MsgButtons::OkCancel:
            ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
        case MsgButtons::YesNo:
            yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            break;
        case MsgButtons::YesNoCancel:
            yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
            break;
    }
    if (ok) ok->setObjectName(QStringLiteral("btnOK"));
    if (yes) yes->setObjectName(QStringLiteral("btnYes"));
    if (no) no->setObjectName(QStringLiteral("btnNo"));
    if (cancel) cancel->setObjectName(QStringLiteral("btnCancel"));
    box.setDefaultButton(ok ? ok : yes);
    if (cancel) box.setEscapeButton(cancel);
    // Last: the box lays itself out anew whenever its text, icon or buttons change.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleRoom(title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    LettersAnswerAtOnce letters(nullptr, buttons == MsgButtons::YesNo);
    box.installEventFilter(&letters);
    box.exec();
    // The window the box asked for is given the keyboard back as the box closes, as the desktop
    // gives it back to a box's owner, so that keys typed right after the answer reach it (a
    // window manager does this on its own; without one the keyboard stayed nowhere).
    if (QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
        owner && owner->isVisible() && !QApplication::activeModalWidget())
        owner->activateWindow();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes) return MsgAnswer::Yes;
    if (clicked && clicked == no) return MsgAnswer::No;
    if (clicked && clicked == ok) return MsgAnswer::Ok;
    // Closed without a button (by the program, a question of 是 and 否 takes no Esc): the escape
    // answer.
    if (cancel) return MsgAnswer::Cancel;
    if (no) return MsgAnswer::No;
    return MsgAnswer::Ok;
}

MsgAnswer QtMessageSink::show(const std::string& title, const std::string& text,
                              MsgButtons buttons) {
    return messageBox(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                      buttons);
}

namespace {

bool prompt(QWidget* parent, const QString& title, const QString& label, QString& value,
            bool masked) {
    const KeysTypedDuringTheWorkSpent spent;
    if (!parent) parent = windowOpenedFrom();
    QDialog dlg(parent);
    dlg.setObjectName(masked ? QStringLiteral("PasswordPrompt") : QStringLiteral("InputPrompt"));
    dlg.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dlg);
    auto* lbl = new QLabel(displayText(label), &dlg);
    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName(QStringLiteral("edtValue"));
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    } else {
        edit->setText(value);
    }
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(&dlg);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(lbl);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->setFocus();
    dlg.setMinimumWidth(titleRoom(title));
    if (dlg.exec() != QDialog::Accepted) return false;
    value = edit->text();
    return true;
}

}  // namespace

bool inputQuery(QWidget* parent, const QString& title, const QString& label, QString& value) {
    return prompt(parent, title, label, value, false);
}

bool inputPassword(QWidget* parent, const QString& title, const QString& label, QString& value) {
    return prompt(parent, title, label, value, true);
}

}  // namespace vcl
