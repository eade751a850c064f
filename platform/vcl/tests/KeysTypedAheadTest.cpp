// Keys typed ahead of the program, queued by the window system for the window that had the keyboard
// as they were typed and read once the program is free: they answer the box a step raises, and
// those typed after the answer reach the window beneath once the step has taken the answer.
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestMain.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/KeysTypedAhead.h"
#include "platform/vcl/WindowKit.h"

using namespace vcl;

namespace {

// A window of a field and two buttons, as a voucher window has them: 保存 works a while (the
// program reads no key meanwhile) and says it is done in a box; 放弃 asks whether to give up and
// clears the field on 是; 新增 puts the keyboard in the field. What happened is logged in order.
struct Desk {
    QWidget window;
    QLineEdit* day = nullptr;
    std::vector<std::string> log;
    // What 放弃 does once it has cleared the field, given up.
    std::function<void()> afterGivingUp;

    Desk() {
        window.setObjectName(QStringLiteral("frmDesk"));
        auto* layout = new QVBoxLayout(&window);
        day = kit::edit(&window, "edtD", 0);
        auto* save = kit::button(&window, "btnSave", QStringLiteral("保存&S"));
        auto* quit = kit::button(&window, "btnQuit", QStringLiteral("放弃&Q"));
        auto* add = kit::button(&window, "btnAdd", QStringLiteral("新增&A"));
        for (QWidget* x : std::initializer_list<QWidget*>{day, save, quit, add})
            layout->addWidget(x);
        QObject::connect(save, &QPushButton::clicked, &window, [this] {
            log.push_back("saving");
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            messageBox(&window, QStringLiteral("t"), QStringLiteral("保存成功！"), MsgButtons::Ok);
            log.push_back("saved");
            day->clear();
            day->setFocus();
        });
        QObject::connect(quit, &QPushButton::clicked, &window, [this] {
            log.push_back("asked");
            const MsgAnswer a = messageBox(&window, QStringLiteral("t"),
                                           QStringLiteral("确实要放弃吗？"), MsgButtons::YesNo);
            log.push_back(a == MsgAnswer::Yes ? "given up" : "kept");
            if (a != MsgAnswer::Yes) return;
            day->clear();
            if (afterGivingUp) afterGivingUp();
        });
        QObject::connect(add, &QPushButton::clicked, &window, [this] {
            log.push_back("new");
            day->setFocus();
        });
    }
};

// A box left standing, which the keys typed ahead should have answered, is closed after a while
// so that the test ends, and noted.
class BoxLeftStanding {
public:
    BoxLeftStanding() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) {
                since_.invalidate();
                return;
            }
            if (!since_.isValid()) since_.start();
            if (since_.elapsed() < 2000) return;
            texts_.push_back(modal->windowTitle().toStdString() + ": " +
                             (qobject_cast<QMessageBox*>(modal)
                                  ? qobject_cast<QMessageBox*>(modal)->text().toStdString()
                                  : std::string()));
            modal->close();
            since_.invalidate();
        });
        timer_.start(20);
    }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    std::vector<std::string> texts_;
};

// Lets the program read what was queued until Done or a few seconds have passed.
bool readUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return done();
        },
        6000);
}

std::string joined(const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& i : items) all += (all.empty() ? "" : ", ") + i;
    return all;
}

}  // namespace

// Alt+S, Enter and the next day typed in one burst: 保存 works, its box comes up, the Enter
// typed while it worked answers the box, and the day reaches the field it puts the keyboard in.
TEST(KeysTypedAhead, KeysTypedWhileAStepWorksAnswerItsBoxAndTheRestReachTheWindowBeneath) {
    ensureApplication();
    Desk desk;
    ASSERT_TRUE(showActive(desk.window));
    desk.day->setFocus();
    desk.day->setText(QStringLiteral("9"));
    const BoxLeftStanding standing;
    QueueKeysThroughTheWindow(&desk.window, {{Qt::Key_S, Qt::AltModifier}, {Qt::Key_Return}});
    QueueTextThroughTheWindow(&desk.window, QStringLiteral("12"));
    EXPECT_TRUE(readUntil([&] { return desk.day->text() == QStringLiteral("12"); }))
        << "the field holds '" << desk.day->text().toStdString() << "'";
    EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
    EXPECT_EQ(joined(desk.log), "saving, saved");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Alt+Q, Y, Alt+A and a day in one burst: the question is answered by Y, and 新增 runs only once
// 放弃 has taken the answer (read at once, it ran inside the question and 放弃 then cleared what
// it began); the day lands in the field.
TEST(KeysTypedAhead, TheKeysAfterAnAnswerWaitUntilTheStepThatAskedHasTakenIt) {
    ensureApplication();
    const struct {
        const char* what;
        Qt::KeyboardModifiers letterModifiers;
    } cases[] = {{"Y", {}}, {"Alt+Y", Qt::AltModifier}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk desk;
        ASSERT_TRUE(showActive(desk.window));
        desk.day->setText(QStringLiteral("9"));
        desk.day->setFocus();
        const BoxLeftStanding standing;
        QueueKeysThroughTheWindow(&desk.window, {{Qt::Key_Q, Qt::AltModifier},
                                                 {Qt::Key_Y, c.letterModifiers},
                                                 {Qt::Key_A, Qt::AltModifier}});
        QueueTextThroughTheWindow(&desk.window, QStringLiteral("15"));
        EXPECT_TRUE(readUntil([&] { return desk.day->text() == QStringLiteral("15"); }))
            << "the field holds '" << desk.day->text().toStdString() << "'";
        EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
        EXPECT_EQ(joined(desk.log), "asked, given up, new");
    }
}

// The window manager gave the box the keyboard before the rest was typed: the keys are queued for
// the box's own window. The Enter answers it; the digits, read once the box has gone, reach the
// window beneath (the toolkit handed them to the box, hidden, and they were lost).
TEST(KeysTypedAhead, KeysTypedIntoABoxThatHasGoneReachTheWindowThatHasTheKeyboard) {
    ensureApplication();
    Desk desk;
    ASSERT_TRUE(showActive(desk.window));
    desk.day->setFocus();
    const BoxLeftStanding standing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &desk.window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        poll.stop();
        QueueKeysThroughTheWindow(box, {{Qt::Key_Return}});
        QueueTextThroughTheWindow(box, QStringLiteral("34"));
    });
    poll.start(5);
    QueueKeysThroughTheWindow(&desk.window, {{Qt::Key_S, Qt::AltModifier}});
    EXPECT_TRUE(readUntil([&] { return desk.day->text() == QStringLiteral("34"); }))
        << "the field holds '" << desk.day->text().toStdString() << "'";
    EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
    EXPECT_EQ(joined(desk.log), "saving, saved");
}

// A dialog a step opens (a picker) takes the keys typed while it came up, in its own field where
// it puts the keyboard, and Enter typed with them takes what they typed.
TEST(KeysTypedAhead, ADialogAStepOpensTakesTheKeysTypedWhileItCameUp) {
    ensureApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* code = kit::edit(&window, "edtCode", 0);
    auto* pick = kit::button(&window, "btnPick", QStringLiteral("选择&P"));
    layout->addWidget(code);
    layout->addWidget(pick);
    QObject::connect(pick, &QPushButton::clicked, &window, [&] {
        QDialog picker(&window);
        picker.setObjectName(QStringLiteral("frmPicker"));
        auto* l = new QVBoxLayout(&picker);
        auto* search = kit::edit(&picker, "edtSearch", 0);
        auto* ok = kit::button(&picker, "btnOK", QStringLiteral("确定"));
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &picker, &QDialog::accept);
        l->addWidget(search);
        l->addWidget(ok);
        search->setFocus();
        if (picker.exec() == QDialog::Accepted) code->setText(search->text());
    });
    ASSERT_TRUE(showActive(window));
    code->setFocus();
    const BoxLeftStanding standing;
    QueueKeysThroughTheWindow(&window, {{Qt::Key_P, Qt::AltModifier}});
    QueueTextThroughTheWindow(&window, QStringLiteral("1001"));
    QueueKeysThroughTheWindow(&window, {{Qt::Key_Return}});
    EXPECT_TRUE(readUntil([&] { return code->text() == QStringLiteral("1001"); }))
        << "the field holds '" << code->text().toStdString() << "'";
    EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
}

namespace {

// A press and release of the left button at the middle of Control, put on the window system's
// queue behind what is there, as the window system queues a click made there.
void queueClick(QWidget* control) {
    QWindow* window = control->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local = control->mapTo(control->window(), control->rect().center());
    const QPointF global = control->mapToGlobal(control->rect().center());
    for (const auto& [type, buttons] :
         {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
          std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}})
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, local, global, buttons, Qt::LeftButton, type);
}

}  // namespace

// Alt+Q, Y, a key and a click on 新增, all before the program read any: the key and the click come
// after the answer has been taken, in the order made. The click, read at once inside the question's
// ending, ran 新增 before 放弃 had taken the answer, and ahead of the key typed before it.
TEST(KeysTypedAhead, AClickAfterKeysThatWaitForAnAnswerWaitsBehindThem) {
    ensureApplication();
    Desk desk;
    ASSERT_TRUE(showActive(desk.window));
    desk.day->setText(QStringLiteral("9"));
    desk.day->setFocus();
    const BoxLeftStanding standing;
    QueueKeysThroughTheWindow(&desk.window, {{Qt::Key_Q, Qt::AltModifier}, {Qt::Key_Y}});
    QueueTextThroughTheWindow(&desk.window, QStringLiteral("7"));
    ASSERT_NO_FATAL_FAILURE(queueClick(desk.window.findChild<QWidget*>(QStringLiteral("btnAdd"))));
    EXPECT_TRUE(readUntil([&] { return desk.log.size() >= 3; }));
    EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
    EXPECT_EQ(joined(desk.log), "asked, given up, new");
    EXPECT_EQ(desk.day->text(), QStringLiteral("7"));
}

// Keys typed after an answer wait for the step that asked; a key typed as that step reads the
// window system's queue again (to show its progress) comes after them, not before.
TEST(KeysTypedAhead, AKeyTypedWhileKeysWaitComesAfterThem) {
    ensureApplication();
    Desk desk;
    desk.afterGivingUp = [&desk] {
        QueueTextThroughTheWindow(&desk.window, QStringLiteral("3"));
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
    };
    ASSERT_TRUE(showActive(desk.window));
    desk.day->setText(QStringLiteral("9"));
    desk.day->setFocus();
    const BoxLeftStanding standing;
    QueueKeysThroughTheWindow(&desk.window, {{Qt::Key_Q, Qt::AltModifier}, {Qt::Key_Y}});
    QueueTextThroughTheWindow(&desk.window, QStringLiteral("12"));
    EXPECT_TRUE(readUntil([&] { return desk.day->text().size() >= 3; }))
        << "the field holds '" << desk.day->text().toStdString() << "'";
    EXPECT_EQ(desk.day->text(), QStringLiteral("123"));
    EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
    EXPECT_EQ(joined(desk.log), "asked, given up");
}

// The routing reads the toolkit's own structures, laid out as in the release the program was built
// with: with another, it stays off and says so in the log.
TEST(KeysTypedAhead, TheRoutingTakesOnlyTheReleaseItWasBuiltWith) {
    ensureApplication();
    QStringList logged;
    static QStringList* sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (sink) *sink << text;
        });
    const bool built = typedAheadRoutingFits(QT_VERSION_STR);
    const bool other = typedAheadRoutingFits("6.99.0");
    qInstallMessageHandler(previous);
    sink = nullptr;
    EXPECT_TRUE(built);
    EXPECT_FALSE(other);
    ASSERT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logged.front().contains(QStringLiteral("built with Qt " QT_VERSION_STR)))
        << logged.front().toStdString();
    EXPECT_TRUE(logged.front().contains(QStringLiteral("runs with Qt 6.99.0")))
        << logged.front().toStdString();
}

// Work that reads no keys runs a while (an import), and the user, waiting, presses Esc and types a
// digit; the work then refuses in a box. With the work marked so, the box stays up until a key
// typed once it is up answers it, and the keys typed meanwhile reach nothing: the Esc typed while
// waiting closed the refusal unseen. Work not marked so is a step whose keys typed ahead answer its
// box.
TEST(KeysTypedAhead, KeysTypedWhileWorkReadingNoKeysRunsAnswerNoBoxItRaises) {
    ensureApplication();
    const struct {
        bool marked;
        MsgAnswer answer;
        const char* day;
    } cases[] = {{true, MsgAnswer::Ok, ""}, {false, MsgAnswer::Cancel, "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked ? "marked" : "not marked");
        Desk desk;
        auto* import = kit::button(&desk.window, "btnImport", QStringLiteral("导入&I"));
        desk.window.layout()->addWidget(import);
        ASSERT_TRUE(showActive(desk.window));
        desk.day->setFocus();
        MsgAnswer answer = MsgAnswer::No;
        QObject::connect(import, &QPushButton::clicked, &desk.window, [&] {
            std::optional<WorkReadingNoKeys> noKeys;
            if (c.marked) noKeys.emplace();
            QueueKeysThroughTheWindow(&desk.window, {{Qt::Key_Escape}, {Qt::Key_7}});
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            answer = messageBox(&desk.window, QStringLiteral("t"), QStringLiteral("导入失败！"),
                                MsgButtons::OkCancel);
        });
        // Once the box has been up a while, the user answers it with Enter.
        QTimer poll;
        QElapsedTimer up;
        QObject::connect(&poll, &QTimer::timeout, &desk.window, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == &desk.window) return;
            if (!up.isValid()) up.start();
            if (up.elapsed() < 200) return;
            poll.stop();
            QueueKeysThroughTheWindow(box, {{Qt::Key_Return}});
        });
        poll.start(10);
        const BoxLeftStanding standing;
        KeyThroughTheWindow(&desk.window, Qt::Key_I, Qt::AltModifier);
        readUntil([&] { return answer != MsgAnswer::No; });
        poll.stop();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(desk.day->text(), QString::fromLatin1(c.day));
        EXPECT_TRUE(standing.texts().empty()) << "left standing: " << joined(standing.texts());
    }
}
