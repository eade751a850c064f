// A program of the windows' layer for trials of the keyboard beside other programs of a desktop
// (scripts/keyboard-trials), run as the program itself runs: a login window that gives way to a
// main window with a field, where Alt+Q asks "确实要放弃吗？" and Alt+S refuses in a box, as the
// voucher window does. It says on its standard output what happened, one line each, so that a
// trial sees where the user's keys went.
//
//   vcl_keyboard_trial_program [--login] [TOOLKIT OPTIONS...]
//
// Lines written: "login up", "main up", "field TEXT" whenever the field changes, "answer yes",
// "answer no" or "answer ok" as a box is answered, and "login at X Y" and "main at X Y" with the
// middle of the login's code field and of the main window's field on the screen, once each is
// there (the window manager places them; a trial clicks there).
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/GiveWay.h"

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Says where Field's middle is on the screen, in pixels, once its window is on the screen and has
// been moved where the window manager put it.
void sayWhere(const QString& what, QLineEdit* field) {
    QTimer::singleShot(300, field, [what, field] {
        const QPoint at = field->mapToGlobal(field->rect().center());
        const qreal scale = field->devicePixelRatioF();
        say(what + QStringLiteral(" at %1 %2").arg(int(at.x() * scale)).arg(int(at.y() * scale)));
    });
}

// The main window: a field, Alt+Q and Alt+S.
struct MainWindow {
    QDialog window;
    QLineEdit* field = new QLineEdit(&window);

    MainWindow() {
        window.setObjectName(QStringLiteral("frmTrialMain"));
        window.setWindowTitle(QStringLiteral("TrialMain"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.resize(420, 160);
        window.move(30, 30);
        QObject::connect(field, &QLineEdit::textChanged,
                         [](const QString& text) { say(QStringLiteral("field ") + text); });
        auto* quit = new QShortcut(QKeySequence(QStringLiteral("Alt+Q")), &window);
        QObject::connect(quit, &QShortcut::activated, &window, [this] {
            const MsgAnswer answer =
                vcl::messageBox(&window, QStringLiteral("Korvel"), QStringLiteral("确实要放弃吗？"),
                                MsgButtons::YesNo);
            say(answer == MsgAnswer::Yes ? QStringLiteral("answer yes")
                                         : QStringLiteral("answer no"));
        });
        auto* save = new QShortcut(QKeySequence(QStringLiteral("Alt+S")), &window);
        QObject::connect(save, &QShortcut::activated, &window, [this] {
            vcl::messageBox(&window, QStringLiteral("Korvel"), QStringLiteral("凭证借贷不平衡！"),
                            MsgButtons::Ok);
            say(QStringLiteral("answer ok"));
        });
    }
};

// The login window: Enter moves from the code to the password and on to 登录, where it logs in,
// giving way to the main window, as the program's login window does.
struct LoginWindow : QObject {
    QDialog window;
    QLineEdit* code = new QLineEdit(&window);
    QLineEdit* password = new QLineEdit(&window);
    QPushButton* logIn = new QPushButton(QStringLiteral("登录"), &window);

    LoginWindow() {
        window.setObjectName(QStringLiteral("frmTrialLogin"));
        window.setWindowTitle(QStringLiteral("TrialLogin"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(code);
        layout->addWidget(password);
        layout->addWidget(logIn);
        window.move(60, 60);
        for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(password),
                           static_cast<QWidget*>(logIn)})
            w->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (watched == code) password->setFocus();
        if (watched == password) logIn->setFocus();
        if (watched == logIn) logIn->click();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    bool withLogin = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--login") == 0) withLogin = true;
    vcl::TApplication app(argc, argv);
    MainWindow main;
    if (!withLogin) {
        main.window.show();
        say(QStringLiteral("main up"));
        sayWhere(QStringLiteral("main"), main.field);
        return app.exec();
    }
    LoginWindow login;
    QObject::connect(login.logIn, &QPushButton::clicked, &login.window, [&] {
        vcl::giveWay(&login.window, &main.window, [&] { login.window.accept(); });
    });
    say(QStringLiteral("login up"));
    sayWhere(QStringLiteral("login"), login.code);
    login.window.exec();
    say(QStringLiteral("main up"));
    sayWhere(QStringLiteral("main"), main.field);
    return app.exec();
}
