// Keys of the real keyboard under X, where the server sends each key to the window that has the
// keyboard as it is typed, and only the window manager moves the keyboard from one window to
// another: a key the server gave a window the program has since destroyed, and keys typed while a
// box goes and the window manager has not yet given the keyboard on. These run under an X server
// of their own (scripts/xvfb-test), the last with a window manager on it.
#include <gtest/gtest.h>
#include <signal.h>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <string>

#include "AskingWindow.h"
#include "TestMain.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/XTestInput.h"

namespace {

// Digits typed on the real keyboard, straight to the server: they go wherever the server sends
// keys now, whether or not a window of the program has the keyboard.
void typeOnTheServer(const char* digits) {
    for (const char* c = digits; *c; ++c) {
        ASSERT_TRUE(XTestKey(static_cast<unsigned char>(*c), true));
        ASSERT_TRUE(XTestKey(static_cast<unsigned char>(*c), false));
    }
}

bool readUntil(const std::function<bool()>& done, int ms = 3000) {
    return QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return done();
        },
        ms);
}

// The window manager held still (stopped) while it lives, as a loaded desktop is slow to move the
// keyboard on; let go again however the test ends.
class WindowManagerHeld {
public:
    explicit WindowManagerHeld(pid_t manager) : manager_(manager) { ::kill(manager_, SIGSTOP); }
    ~WindowManagerHeld() { ::kill(manager_, SIGCONT); }
    WindowManagerHeld(const WindowManagerHeld&) = delete;
    WindowManagerHeld& operator=(const WindowManagerHeld&) = delete;

private:
    pid_t manager_;
};

// A point of the screen over none of Windows, where a key sent to the window under the pointer
// reaches no window of the program.
QPoint awayFrom(std::initializer_list<const QWidget*> windows) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    for (const QPoint corner : {screen.bottomRight(), screen.bottomLeft(), screen.topRight()}) {
        bool over = false;
        for (const QWidget* w : windows) over = over || w->frameGeometry().contains(corner);
        if (!over) return QPoint(int(corner.x() * scale), int(corner.y() * scale));
    }
    return {};
}

}  // namespace

// A key the server gave a window of the program (a box that had the keyboard) which the program
// destroyed before it read the key, as it does when it was busy: the key reaches the window that
// has the keyboard, here the field beneath. The toolkit found no window for it and dropped it.
TEST(KeysUnderX, AKeyGivenToAWindowSinceDestroyedReachesTheWindowThatHasTheKeyboard) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    AskingWindow w;
    ASSERT_TRUE(showActive(w.window));
    w.day->setFocus();
    auto box = std::make_unique<QDialog>(&w.window);
    box->setObjectName(QStringLiteral("frmBox"));
    ASSERT_TRUE(showActive(*box));
    ASSERT_TRUE(readUntil([&] { return QGuiApplication::focusWindow() == box->windowHandle(); }));
    // The server sends the keys to the box; the program reads them only once the box is gone.
    ASSERT_NO_FATAL_FAILURE(typeOnTheServer("42"));
    box.reset();
    EXPECT_TRUE(readUntil([&] { return w.day->text() == QStringLiteral("42"); }))
        << "the field holds '" << w.day->text().toStdString() << "'";
}

// A box answered, and keys typed at once, while the window manager, slow on a loaded desktop, has
// not yet given the keyboard back to the window beneath (held still here, and the pointer over no
// window of the program): they reach the window beneath. The server, its keyboard left with no
// window of the program as the box left the screen, sent them nowhere.
TEST(KeysUnderAWindowManager, KeysTypedAsABoxGoesReachTheWindowBeneathBeforeTheManagerMovesOn) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    const char* manager = std::getenv("KORVEL_WINDOW_MANAGER_PID");
    ASSERT_NE(manager, nullptr)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    AskingWindow w;
    ASSERT_TRUE(ShowActiveAsAUserWould(w.window));
    w.day->setFocus();
    std::unique_ptr<WindowManagerHeld> held;
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w.window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == &w.window || QGuiApplication::focusWindow() != box->windowHandle())
            return;
        poll.stop();
        held = std::make_unique<WindowManagerHeld>(pid_t(std::atoi(manager)));
        const QPoint away = awayFrom({&w.window, box});
        XTestMovePointer(away.x(), away.y());
        answered = XTestKey('y', true) && XTestKey('y', false);
        // A box the key never reached is closed, so that the test ends.
        QTimer::singleShot(3000, box, [box] { box->close(); });
    });
    poll.start(10);
    KeyThroughTheWindow(&w.window, Qt::Key_Q, Qt::AltModifier);
    ASSERT_TRUE(answered) << "the box never had the keyboard";
    EXPECT_EQ(w.answer, MsgAnswer::Yes);
    ASSERT_NO_FATAL_FAILURE(typeOnTheServer("42"));
    const bool landed = readUntil([&] { return w.day->text() == QStringLiteral("42"); });
    held.reset();
    EXPECT_TRUE(landed) << "the field holds '" << w.day->text().toStdString() << "'";
}
