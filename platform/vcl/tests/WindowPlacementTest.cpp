// Where top-level windows open: one that does not place itself is centred on its owner or
// the screen, every one lies inside the screen's available area, and an empty caption
// leaves the title bar empty. The last tests run under a window manager (scripts/xvfb-test
// --window-manager), which frames each window only once it is shown.
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/WindowPlacement.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/WindowManagerHeld.h"
#include "testsupport/ui/XTestInput.h"
#include "testsupport/ui/XWindowTitle.h"

using namespace vcl;

TEST(WindowPlacement, AFrameIsCentredThenPushedInsideTheAreaTitleBarFirst) {
    const QRect area(0, 0, 1024, 728);  // a 1024 × 768 screen with a task bar
    const struct {
        const char* what;
        QSize frame;
        QPoint centre;
        bool shrink;
        QRect placed;
    } cases[] = {
        {"centred", {400, 300}, {511, 363}, true, {312, 214, 400, 300}},
        {"past the bottom", {400, 300}, {511, 700}, true, {312, 428, 400, 300}},
        {"past the top-left", {400, 300}, {10, 10}, true, {0, 0, 400, 300}},
        {"past the right", {400, 300}, {1020, 363}, true, {624, 214, 400, 300}},
        {"taller than the area, made to fit", {980, 736}, {511, 383}, true, {22, 0, 980, 728}},
        {"taller than the area, kept", {980, 736}, {511, 383}, false, {22, 0, 980, 736}},
        {"wider and taller, kept", {1200, 900}, {511, 363}, false, {0, 0, 1200, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeFrame(c.frame, c.centre, area, c.shrink), c.placed) << c.what;
}

TEST(WindowPlacement, AWindowThatDoesNotPlaceItselfOpensCentred) {
    ensureApplication();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget alone(nullptr, Qt::Window);
    alone.resize(300, 200);
    ASSERT_TRUE(showActive(alone));
    EXPECT_LE((alone.frameGeometry().center() - area.center()).manhattanLength(), 2);

    QWidget owner(nullptr, Qt::Window);
    owner.resize(500, 400);
    owner.move(40, 60);
    ASSERT_TRUE(showActive(owner));
    EXPECT_EQ(owner.pos(), QPoint(40, 60)) << "a window that placed itself keeps its place";
    QDialog child(&owner);
    child.resize(200, 100);
    child.show();
    QApplication::processEvents();
    EXPECT_LE((child.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              2);
}

TEST(WindowPlacement, AWindowLiesInsideTheAvailableArea) {
    ensureApplication();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w(nullptr, Qt::Window);
    w.resize(300, 200);
    w.move(area.right() - 100, area.bottom() - 50);
    ASSERT_TRUE(showActive(w));
    EXPECT_TRUE(area.contains(w.frameGeometry()))
        << w.frameGeometry().x() << "," << w.frameGeometry().y();
}

TEST(WindowPlacement, AnEmptyCaptionLeavesTheTitleBarEmpty) {
    ensureApplication();
    QCoreApplication::setApplicationName(QStringLiteral("Zanfeld"));
    QWidget blank(nullptr, Qt::Window);
    ASSERT_TRUE(showActive(blank));
    ASSERT_NE(blank.windowHandle(), nullptr);
    EXPECT_EQ(blank.windowTitle(), QString());
    EXPECT_EQ(blank.windowHandle()->title().trimmed(), QString());
    blank.setWindowTitle(QStringLiteral("快捷会计报表"));
    EXPECT_EQ(blank.windowHandle()->title(), QStringLiteral("快捷会计报表"));
    blank.setWindowTitle(QString());
    EXPECT_EQ(blank.windowHandle()->title().trimmed(), QString());
}

namespace {

// Once the window manager has framed Window and the placement has looked at the frame it got.
bool framedAndSettled(QWidget* window) {
    const bool framed = QTest::qWaitFor(
        [window] {
            QApplication::processEvents();
            return window->isVisible() && window->windowHandle() &&
                   !window->windowHandle()->frameMargins().isNull();
        },
        5000);
    QTest::qWait(600);
    return framed;
}

// The frame the window manager drew around Window: its inside with the margins the window
// manager gave it (the toolkit's own frame rectangle lags behind a move now and then).
QRect frameSeen(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle ? window->geometry().marginsAdded(handle->frameMargins()) : QRect();
}

// How far the middle of Frame lies from Centre, as a failure names it.
std::string offBy(const QRect& frame, QPoint centre) {
    const QPoint d = frame.center() - centre;
    return "frame " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
           std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + ", its middle " +
           std::to_string(d.x()) + "," + std::to_string(d.y()) + " away";
}

// Centred as far as whole pixels allow: a frame of odd size has no pixel in its middle.
bool centredOn(const QRect& frame, QPoint centre) {
    return (frame.center() - centre).manhattanLength() <= 2;
}

// A window of the program, with a title, placed where it says.
std::unique_ptr<QWidget> ownerAt(QPoint at) {
    auto w = std::make_unique<QWidget>(nullptr, Qt::Window);
    w->setWindowTitle(QStringLiteral("账套管理"));
    w->resize(640, 420);
    w->move(at);
    return w;
}

// The window the user works in, shown and framed by the window manager; none where it was never
// framed.
std::unique_ptr<QWidget> ownerWorkedIn() {
    std::unique_ptr<QWidget> owner = ownerAt({90, 60});
    if (!ShowActiveAsAUserWould(*owner) || !framedAndSettled(owner.get())) return nullptr;
    return owner;
}

// The frame of the box a window raises, as the user sees it once the window manager has framed
// it; the box is then answered. Raise shows the box (it returns once the box is answered); a
// window manager Held is let go once the box is up.
QRect boxFrame(const std::function<void()>& raise, std::unique_ptr<WindowManagerHeld>& held) {
    QRect frame;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        held.reset();
        framedAndSettled(box);
        frame = frameSeen(box);
        box->close();
    });
    poll.start(20);
    raise();
    return frame;
}

}  // namespace

// A box raised by a window opens centred on the window, frame on frame, as the window manager
// shows both: on a window the user has been working in, and on a window just shown, before the
// window manager has framed any window of the program, as a hint of the program's start comes up
// over its main window the moment that is shown (the window manager held still meanwhile, as a
// desktop busy with a program's first start is slow to frame it). Placed by its inside, the box
// stood higher than its window's middle by its title bar; placed by the frame of no window, by
// more.
TEST(WindowPlacementUnderAWindowManager, ABoxOpensCentredOnTheWindowThatRaisedIt) {
    ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    const struct {
        const char* what;
        bool framedFirst;
    } cases[] = {
        {"on a window the user works in", true},
        {"on a window shown just now, none framed yet", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> owner = ownerAt({90, 60});
        std::unique_ptr<WindowManagerHeld> held;
        if (c.framedFirst) {
            ASSERT_TRUE(ShowActiveAsAUserWould(*owner));
            ASSERT_TRUE(framedAndSettled(owner.get()));
        } else {
            held = std::make_unique<WindowManagerHeld>(TheWindowManager());
            owner->show();
            owner->raise();
            owner->activateWindow();
        }
        const QRect box = boxFrame(
            [] {
                messageBox(nullptr, QStringLiteral("Korvel财务系统"),
                           QStringLiteral("单位名称太短,请检查!"), MsgButtons::Ok);
            },
            held);
        held.reset();
        ASSERT_TRUE(framedAndSettled(owner.get()));
        ASSERT_FALSE(box.isEmpty()) << "no box came up";
        const QRect ownerFrame = frameSeen(owner.get());
        EXPECT_TRUE(centredOn(box, ownerFrame.center()))
            << "the box's " << offBy(box, ownerFrame.center()) << " from its window's middle";
    }
}

namespace {

// While it lives, the window system reports Window at Size whenever it tells of the window's
// place or size, as a window manager slow to act reports a box made while it was held at the size
// the box was made with.
class SizeReportedStale : public QAbstractNativeEventFilter {
public:
    SizeReportedStale(QWindow* window, QSize size)
        : window_(window),
          id_(xcb_window_t(window->winId())),
          size_(size),
          given_(window->geometry().size()) {
        qApp->installNativeEventFilter(this);
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            window_, QRect(window_->geometry().topLeft(), size_));
    }
    // The window manager gives the window its own size at last.
    ~SizeReportedStale() override {
        qApp->removeNativeEventFilter(this);
        if (window_)
            QWindowSystemInterface::handleGeometryChange<
                QWindowSystemInterface::SynchronousDelivery>(
                window_, QRect(window_->geometry().topLeft(), given_));
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* e = static_cast<xcb_generic_event_t*>(message);
        if ((e->response_type & ~0x80) != XCB_CONFIGURE_NOTIFY) return false;
        auto* configured = static_cast<xcb_configure_notify_event_t*>(message);
        if (configured->window != id_) return false;
        configured->width = uint16_t(size_.width());
        configured->height = uint16_t(size_.height());
        return false;
    }

private:
    QPointer<QWindow> window_;
    xcb_window_t id_;
    QSize size_;
    QSize given_;  // the size the program gave the window
};

}  // namespace

// A box the window system reports, as it is framed, at the size it was made with (a window manager
// slow to act frames a box made while it was held at that size, and gives it the size the program
// gave it as it showed a moment later): it opens centred by its own size. Placed by the size
// reported first, the box stood off its window's middle by 97,27.
TEST(WindowPlacementUnderAWindowManager, ABoxReportedAtTheSizeItWasMadeWithOpensCentredByItsOwn) {
    ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    std::unique_ptr<QWidget> owner = ownerWorkedIn();
    ASSERT_TRUE(owner) << "the window was never framed";
    QRect box;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        XWindowFrame framed;
        if (!shown || !shown->isVisible() || !XTestFrameOf(shown->winId(), framed)) return;
        // The window manager has framed it and given it its size on the server: what it reports
        // later says so, as the report held back below does.
        const qreal scale = shown->devicePixelRatioF();
        if (QSize(framed.width, framed.height) != (QSizeF(shown->size()) * scale).toSize()) return;
        poll.stop();
        {
            // As soon as it is so, before the placement looks again.
            SizeReportedStale stale(shown->windowHandle(), QSize(100, 30));
            QTest::qWait(300);
        }
        framedAndSettled(shown);
        box = frameSeen(shown);
        shown->close();
    });
    poll.start(0);
    messageBox(nullptr, QStringLiteral("Korvel财务系统"), QStringLiteral("单位名称太短,请检查!"),
               MsgButtons::Ok);
    ASSERT_FALSE(box.isEmpty()) << "no box came up";
    const QRect ownerFrame = frameSeen(owner.get());
    EXPECT_TRUE(centredOn(box, ownerFrame.center()))
        << "the box's " << offBy(box, ownerFrame.center()) << " from its window's middle";
}

// The same for a window that is no box: a dialog opens centred on its owner, and so does a window
// made without one (a function window a tile of the main window opens), which belongs to the window
// it was opened from; with no window of the program up, a window opens on the screen's available
// area.
TEST(WindowPlacementUnderAWindowManager, AWindowOpensCentredOnItsOwnerOrTheScreen) {
    ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    std::unique_ptr<QWidget> owner = ownerWorkedIn();
    ASSERT_TRUE(owner) << "the window was never framed";
    const QRect area = owner->screen()->availableGeometry();
    const struct {
        const char* what;
        QWidget* parent;
        bool ownerUp;
    } cases[] = {
        {"a dialog of a window", owner.get(), true},
        {"a window made without an owner, opened from a window", nullptr, true},
        {"a window without an owner, no window up", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.ownerUp) owner->hide();
        QDialog dialog(c.parent);
        dialog.setWindowTitle(QStringLiteral("创建新账套"));
        dialog.resize(420, 260);
        dialog.show();
        ASSERT_TRUE(framedAndSettled(&dialog));
        const QPoint centre = c.ownerUp ? frameSeen(owner.get()).center() : area.center();
        EXPECT_TRUE(centredOn(frameSeen(&dialog), centre))
            << "the window's " << offBy(frameSeen(&dialog), centre) << " from the middle";
    }
}

namespace {

// Every core of the machine kept busy while it lives, as on the loaded desktops where boxes
// opened in the corner: processes of their own that only count, ended however the test ends.
class MachineLoaded {
public:
    MachineLoaded() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                volatile unsigned long counted = 0;
                for (;;) counted = counted + 1;
            }
            if (child > 0) children_.push_back(child);
        }
    }
    ~MachineLoaded() {
        for (const pid_t child : children_) ::kill(child, SIGKILL);
        for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
    }
    MachineLoaded(const MachineLoaded&) = delete;
    MachineLoaded& operator=(const MachineLoaded&) = delete;

private:
    std::vector<pid_t> children_;
};

enum class Shown { Box, LongBox, Dialog, BoxAsItsWindowComesUp };

struct FirstShowing {
    const char* what;
    Shown shown;
};

const FirstShowing kFirstShowings[] = {
    {"a box over the window the user works in", Shown::Box},
    {"a box of a long text, its lines wrapped", Shown::LongBox},
    {"a dialog of the window the user works in", Shown::Dialog},
    {"a box raised as its window comes up, the window manager slow to frame both",
     Shown::BoxAsItsWindowComesUp},
};

const char* const kFirstShowingVariable = "KORVEL_FIRST_SHOWING";

// One first showing, in a run of its own on a loaded machine: the window the box or dialog belongs
// to is one of the program's, placed by itself before it is shown as the program's windows are,
// over the program's main window (framed already, but where the window manager is slow to frame);
// the box the first of the run, raised as the program raises its boxes (on the window the user is
// in). Its frame and its window's, as the server has them once they have settled.
void showFirst(const FirstShowing& c) {
    MachineLoaded loaded;
    std::unique_ptr<QWidget> main;
    if (c.shown != Shown::BoxAsItsWindowComesUp) {
        main = std::make_unique<QWidget>(nullptr, Qt::Window);
        main->setWindowTitle(QStringLiteral("Korvel财务系统"));
        main->resize(1000, 700);
        ASSERT_TRUE(ShowActiveAsAUserWould(*main));
        ASSERT_FALSE(SettledFrameOnServer(main.get()).isEmpty())
            << "the main window was never framed";
    }
    std::unique_ptr<QWidget> owner = ownerAt({90, 60});
    std::unique_ptr<WindowManagerHeld> held;
    if (c.shown == Shown::BoxAsItsWindowComesUp) {
        held = std::make_unique<WindowManagerHeld>(TheWindowManager());
        owner->show();
        owner->raise();
        owner->activateWindow();
    } else {
        ASSERT_TRUE(ShowActiveAsAUserWould(*owner));
        ASSERT_FALSE(SettledFrameOnServer(owner.get()).isEmpty()) << "the window was never framed";
    }
    QRect shownFrame;
    if (c.shown == Shown::Dialog) {
        QDialog dialog(owner.get());
        dialog.setWindowTitle(QStringLiteral("格式设置"));
        dialog.resize(420, 260);
        dialog.show();
        shownFrame = SettledFrameOnServer(&dialog);
    } else {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            // A loaded desktop's window manager frames the box and its window a while after they
            // are shown.
            if (held) QTimer::singleShot(1200, &poll, [&] { held.reset(); });
            shownFrame = SettledFrameOnServer(box);
            box->close();
        });
        poll.start(10);
        const QString text =
            c.shown == Shown::LongBox
                ? QStringLiteral(
                      "系统中没有账套，你可以：\n\n１、在【账套管理－－创建新账套】处创建一"
                      "个账套；或者先从另一个安装了本系统的文件夹里接收一个账套，接收后"
                      "再按需要修改它的启用年月和单位信息；\n\n２、点击左下【看演示、学"
                      "操作】，先学习如何操作本软件。")
                : QStringLiteral("保存完毕");
        messageBox(nullptr, QStringLiteral("Korvel财务系统"), text, MsgButtons::Ok);
    }
    held.reset();
    ASSERT_FALSE(shownFrame.isEmpty()) << "it was never framed";
    const QRect ownerFrame = SettledFrameOnServer(owner.get());
    ASSERT_FALSE(ownerFrame.isEmpty()) << "its window was never framed";
    EXPECT_TRUE(centredOn(shownFrame, ownerFrame.center()))
        << offBy(shownFrame, ownerFrame.center()) << " from the middle of its window's frame "
        << ownerFrame.x() << "," << ownerFrame.y() << " " << ownerFrame.width() << "x"
        << ownerFrame.height();
}

}  // namespace

// The first box or dialog of a run opens centred on the window it belongs to, frame on frame as
// the server has them, on a loaded machine. Each runs in a run of its own (this test program
// started again for it). A box raised on a window the program had placed where the window manager
// then framed it was centred on the window's inside, which the toolkit knew without its frame, and
// stood low by half the title bar; a box shown before the window manager had framed any window, and
// framed later than the placement looked, kept the place worked out with no frame; a box's frame
// with a thinner bottom edge than its window's was not looked at again.
TEST(WindowPlacementUnderAWindowManager, EveryFirstShowingOpensCentredOnItsWindow) {
    ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    if (const char* which = std::getenv(kFirstShowingVariable)) {
        const FirstShowing& c = kFirstShowings[std::atoi(which)];
        SCOPED_TRACE(c.what);
        showFirst(c);
        return;
    }
    const QString self =
        QStringLiteral("--gtest_filter=") +
        QString::fromLatin1(
            testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
        '.' + QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    for (std::size_t i = 0; i < std::size(kFirstShowings); ++i) {
        SCOPED_TRACE(kFirstShowings[i].what);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFirstShowingVariable), QString::number(i));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {self});
        const bool ended = run.waitForFinished(90000);
        if (!ended) run.kill();
        const QString said = QString::fromUtf8(run.readAll());
        EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
            << said.toStdString();
    }
}

// A window whose flags ask for a title and nothing more asks the window manager for a border and a
// title alone (no window menu, no buttons) and to be moved only, resized as well where its size may
// change, each time it is shown; the toolkit's own request, which leaves the decorations to the
// window manager (and its window menu drawn), stood otherwise. A window that asks for more keeps
// the toolkit's request: a tool window with its close button may be closed from its frame.
TEST(WindowPlacementUnderAWindowManager, AWindowAskingForATitleAloneAsksForNoMore) {
    ensureApplication();
    REQUIRE_REAL_POINTER();
    const unsigned long request = 1 | 2, resize = 2, move = 4, close = 32;
    const unsigned long border = 2, handles = 4, title = 8;
    const struct {
        const char* what;
        Qt::WindowFlags flags;
        bool fixed;
        std::optional<std::array<unsigned long, 3>> asked;  // none: the toolkit's own
    } cases[] = {
        {"a window of a fixed size", Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         true, std::array{request, move, border | title}},
        {"a dialog that may be resized", Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint,
         false, std::array{request, move | resize, border | handles | title}},
        {"a tool window with its close button",
         Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w(nullptr, c.flags);
        w.setWindowTitle(QStringLiteral("运行参数设置"));
        if (c.fixed) w.setFixedSize(300, 200);
        for (int showing = 1; showing <= 2; ++showing) {
            SCOPED_TRACE(showing == 1 ? "shown" : "shown again");
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            std::optional<std::array<unsigned long, 5>> hints;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (hints = XWindowMotifHints(w.winId())).has_value(); }));
            if (c.asked) {
                EXPECT_EQ((std::array{(*hints)[0], (*hints)[1], (*hints)[2]}), *c.asked);
            } else {
                EXPECT_TRUE((*hints)[1] & close) << "functions " << (*hints)[1];
            }
            w.hide();
            QApplication::processEvents();
        }
    }
}
