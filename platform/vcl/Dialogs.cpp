#include "platform/vcl/Dialogs.h"

#include <QtCore/QPointer>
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
#include <deque>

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

// The window a box or prompt without a parent belongs to, so that it opens centred on it:
// the active window; when the system has made none active (a long run that just ended, the
// desktop's focus elsewhere), the modal window on top, else the window that had the focus
// last, else the newest window shown. Without an owner a window manager may put the box
// anywhere, away from the window that asked.
QWidget* ownerOfBox() {
    if (QWidget* w = QApplication::activeWindow()) return w;
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    auto widgetOf = [](const QWindow* handle) -> QWidget* {
        if (!handle || !handle->isVisible()) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == handle && w->isVisible()) return w;
        return nullptr;
    };
    if (QWidget* w = widgetOf(QGuiApplication::focusWindow())) return w;
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const Qt::WindowType type = (*it)->type();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (QWidget* w = widgetOf(*it)) return w;
    }
    return nullptr;
}

}  // namespace

MsgAnswer messageBox(QWidget* parent, const QString& title, const QString& text,
                     MsgButtons buttons) {
    if (!parent) parent = ownerOfBox();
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
    if (cancel)
        box.setEscapeButton(cancel);
    else if (no)
        box.setEscapeButton(no);
    // Last: the box lays itself out anew whenever its text, icon or buttons change.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleRoom(title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked && clicked == yes) return MsgAnswer::Yes;
    if (clicked && clicked == no) return MsgAnswer::No;
    if (clicked && clicked == ok) return MsgAnswer::Ok;
    // Closed without a button: the escape answer.
    if (cancel) return MsgAnswer::Cancel;
    if (no) return MsgAnswer::No;
    return MsgAnswer::Ok;
}

MsgAnswer QtMessageSink::show(const std::string& title, const std::string& text,
                              MsgButtons buttons) {
    return messageBox(nullptr, QString::fromStdString(title), QString::fromStdString(text),
                      buttons);
}

void QtMessageSink::showLater(const std::string& title, const std::string& text) {
    messageBoxLater(QString::fromStdString(title), QString::fromStdString(text));
}

namespace {

// Where the keyboard is: the widget with the focus and, for an edit box, its text, caret and
// selection.
struct KeyboardPlace {
    QPointer<QWidget> widget;
    QString text;
    int caret = 0, selStart = -1, selLength = 0;

    static KeyboardPlace now() {
        KeyboardPlace p;
        p.widget = QApplication::focusWidget();
        if (auto* edit = qobject_cast<QLineEdit*>(p.widget.data())) {
            p.text = edit->text();
            p.caret = edit->cursorPosition();
            p.selStart = edit->selectionStart();
            p.selLength = int(edit->selectedText().size());
        }
        return p;
    }

    void restore() const {
        if (!widget || !widget->isVisible()) return;
        widget->window()->activateWindow();
        // As the window's own return to the front gives it: a grid keeps its editor open
        // and an edit box its caret.
        widget->setFocus(Qt::ActiveWindowFocusReason);
        auto* edit = qobject_cast<QLineEdit*>(widget.data());
        if (!edit || edit->text() != text) return;
        if (selStart < 0 || selLength == 0)
            edit->setCursorPosition(caret);
        else if (caret == selStart)
            edit->setSelection(selStart + selLength, -selLength);
        else
            edit->setSelection(selStart, selLength);
    }
};

class LaterMessages : public QObject {
public:
    static LaterMessages* instance() {
        static QPointer<LaterMessages> one;
        if (!one) one = new LaterMessages(QCoreApplication::instance());
        return one;
    }

    void add(const QString& title, const QString& text) {
        pending_.push_back({title, text, QApplication::activeModalWidget()});
        schedule();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == waitingFor_ && event->type() == QEvent::Hide) modalGone();
        return false;
    }

private:
    explicit LaterMessages(QObject* parent) : QObject(parent) {}

    struct Pending {
        QString title, text;
        QPointer<QWidget> modal;  // the modal window when it was asked for
    };
    std::deque<Pending> pending_;
    bool scheduled_ = false;
    bool showing_ = false;
    QPointer<QWidget> waitingFor_;

    void schedule() {
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scheduled_ = false;
                next();
            },
            Qt::QueuedConnection);
    }

    void modalGone() {
        if (waitingFor_) waitingFor_->removeEventFilter(this);
        waitingFor_ = nullptr;
        schedule();
    }

    void waitFor(QWidget* modal) {
        if (waitingFor_ == modal) return;
        if (waitingFor_) waitingFor_->removeEventFilter(this);
        waitingFor_ = modal;
        modal->installEventFilter(this);
        connect(modal, &QObject::destroyed, this, &LaterMessages::modalGone, Qt::UniqueConnection);
    }

    void next() {
        if (showing_ || pending_.empty()) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != pending_.front().modal) {
            waitFor(modal);
            return;
        }
        const Pending shown = pending_.front();
        pending_.pop_front();
        showing_ = true;
        const KeyboardPlace place = KeyboardPlace::now();
        messageBox(nullptr, shown.title, shown.text, MsgButtons::Ok);
        place.restore();
        showing_ = false;
        if (!pending_.empty()) schedule();
    }
};

}  // namespace

void messageBoxLater(const QString& title, const QString& text) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        messageBox(nullptr, title, text, MsgButtons::Ok);
        return;
    }
    LaterMessages::instance()->add(title, text);
}

namespace {

bool prompt(QWidget* parent, const QString& title, const QString& label, QString& value,
            bool masked) {
    if (!parent) parent = ownerOfBox();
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
