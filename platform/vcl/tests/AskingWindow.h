#pragma once
// A window that asks a question, as a voucher window's 放弃 does, and the question answered as a
// user answers it once its box is up: shared by the tests of the box's letters and of where the
// keyboard goes as the box closes.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <functional>

#include "TestMain.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowKit.h"

// A field 日 (edtD) and 放弃&Q (btnQuit), whose click asks "确实要放弃吗？" and keeps the answer;
// the work the answer starts, where a test gives it, runs once the box has gone.
struct AskingWindow {
    QDialog window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* day = kit::edit(&window, "edtD", 0);
    QPushButton* quit = kit::button(&window, "btnQuit", QStringLiteral("放弃&Q"));
    MsgAnswer answer = MsgAnswer::Cancel;
    std::function<void()> workAfterTheAnswer;

    AskingWindow() {
        layout->addWidget(day);
        layout->addWidget(quit);
        QObject::connect(quit, &QPushButton::clicked, &window, [this] {
            answer = vcl::messageBox(&window, QStringLiteral("t"), QStringLiteral("确实要放弃吗？"),
                                     MsgButtons::YesNo);
            if (workAfterTheAnswer) workAfterTheAnswer();
        });
    }
};

// Alt+Q pressed on the window through the window system; the box it brings up answered by Answer
// once it is up and has the keyboard, from within the box's own loop. True when the answer closed
// the box (one it left standing is closed, so that the test goes on).
inline bool AnswerTheQuestion(AskingWindow& w, const std::function<void(QWidget* box)>& answer) {
    bool closedByTheAnswer = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w.window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == &w.window) return;
        poll.stop();
        ASSERT_TRUE(showActiveOrClose(*box));
        answer(box);
        closedByTheAnswer = !box->isVisible();
        if (box->isVisible()) box->close();
    });
    poll.start(10);
    KeyThroughTheWindow(&w.window, Qt::Key_Q, Qt::AltModifier);
    return closedByTheAnswer;
}
