// A window of the program started apart, as the program itself is started, for the tests of how it
// starts under X: its arguments go to the toolkit (-display among them), and its keyboard is
// handled as the program's. It shows a window with a field and asks a question of only 是 and 否
// over it; once answered it ends, with 0.
//
//   vcl_program_started_apart [TOOLKIT OPTIONS...]
//
// Lines written, one each: "requests stamped" or "requests unstamped" (whether its requests for the
// keyboard reach its own stand-ins, its X calls exported), "question ID" once the question is on
// the screen (the server's id of its window), and "answer yes" or "answer no" once it is answered.
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <cstdio>

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/KeyboardUnderX.h"

namespace {

void say(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    vcl::TApplication app(argc, argv);
    say(vcl::keyboardRequestsStamped() ? "requests stamped" : "requests unstamped");
    QDialog window;
    window.setObjectName(QStringLiteral("frmApart"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == &window || !box->isVisible()) return;
        poll.stop();
        say("question " + QByteArray::number(qulonglong(box->winId())));
    });
    QTimer::singleShot(0, &window, [&] {
        poll.start(10);
        const MsgAnswer answer = vcl::messageBox(
            &window, QStringLiteral("t"), QStringLiteral("确实要放弃吗？"), MsgButtons::YesNo);
        say(answer == MsgAnswer::Yes ? "answer yes" : "answer no");
        // The box gone, the program goes on a while, as after an answer.
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
