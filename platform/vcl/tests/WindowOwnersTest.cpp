// Every window belongs to the window it was opened from: a window made without an owning widget
// (one a tile of the main window opens, a box of code below the windows) is given the window the
// user works in as it is first shown, and opens centred over it. Headless (WindowOwners), and
// under X with each window manager of a common desktop (OwnedWindowsUnderAWindowManager), where
// the window manager keeps such a window above its owner and gives it the keyboard when the owner
// is clicked.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestMain.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/GiveWay.h"
#include "platform/vcl/WindowOwners.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/WindowManagerHeld.h"
#include "testsupport/ui/XTestInput.h"

namespace {

bool readUntil(const std::function<bool()>& done, int ms = 3000) {
    return QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return done();
        },
        ms);
}

// The program's main window: it stands alone, and its button opens a window as a tile does, made
// without an owner and run modal until it closes.
struct MainWindow {
    QWidget window{nullptr, Qt::Window};
    QPushButton* open = new QPushButton(QStringLiteral("打开"), &window);
    std::function<QWidget*()> make;
    QPointer<QWidget> opened;

    MainWindow() {
        vcl::standAlone(&window);
        window.setObjectName(QStringLiteral("frmMain"));
        window.setWindowTitle(QStringLiteral("Korvel财务系统"));
        open->setObjectName(QStringLiteral("btnOpen"));
        open->setGeometry(20, 20, 120, 32);
        window.resize(900, 640);
        window.move(40, 40);
        QObject::connect(open, &QPushButton::clicked, &window, [this] {
            std::unique_ptr<QWidget> w(make());
            opened = w.get();
            w->setWindowModality(Qt::ApplicationModal);
            QEventLoop loop;
            QObject::connect(w.get(), &QObject::destroyed, &loop, &QEventLoop::quit);
            w->setAttribute(Qt::WA_DeleteOnClose, true);
            w->show();
            w->raise();
            w->activateWindow();
            loop.exec();
            (void)w.release();
        });
    }
};

QWidget* plainWindow() {
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setObjectName(QStringLiteral("frmTile"));
    w->setWindowTitle(QStringLiteral("凭证输入"));
    w->setLayout(new QVBoxLayout);
    w->layout()->addWidget(new QLineEdit(w));
    w->resize(360, 240);
    return w;
}

QWidget* dialogWindow() {
    auto* w = new QDialog(nullptr);
    w->setObjectName(QStringLiteral("frmTileDialog"));
    w->setWindowTitle(QStringLiteral("修改账套信息"));
    w->setLayout(new QVBoxLayout);
    w->layout()->addWidget(new QLineEdit(w));
    w->resize(360, 240);
    return w;
}

struct Kind {
    const char* name;
    QWidget* (*make)();
};
const Kind kKinds[] = {{"a plain window", plainWindow}, {"a dialog", dialogWindow}};

// Runs Act inside the opened window's own loop, once it is up, and closes it afterwards.
void withTheOpenedWindowUp(MainWindow& main, const std::function<void(QWidget*)>& act,
                           const std::function<void()> open) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &main.window, [&] {
        QWidget* w = main.opened;
        if (!w || !w->isVisible()) return;
        poll.stop();
        act(w);
        w->close();
    });
    poll.start(10);
    open();
}

}  // namespace

// Opened from the main window's tile, a window made without an owner belongs to the main window:
// it opens centred over it, and closing it gives the main window back.
TEST(WindowOwners, AWindowOpenedWithoutAnOwnerBelongsToTheWindowItWasOpenedFrom) {
    vcl::ensureApplication();
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        MainWindow main;
        main.make = kind.make;
        ASSERT_TRUE(showActive(main.window));
        QWindow* owner = nullptr;
        QPoint centre, mainCentre;
        withTheOpenedWindowUp(
            main,
            [&](QWidget* w) {
                owner = w->windowHandle()->transientParent();
                centre = w->frameGeometry().center();
                mainCentre = main.window.frameGeometry().center();
            },
            [&] { QTest::mouseClick(main.open, Qt::LeftButton); });
        EXPECT_EQ(owner, main.window.windowHandle());
        EXPECT_LE((centre - mainCentre).manhattanLength(), 4)
            << "opened at " << centre.x() << "," << centre.y() << ", the main window's middle at "
            << mainCentre.x() << "," << mainCentre.y();
        EXPECT_EQ(vcl::ownerOf(&main.window), nullptr);
    }
}

// The main window stands alone, also when it comes up in the login's place while the login has
// the keyboard; a box raised by code below the windows belongs to the window on top; a window shown
// again while a window it owns is active does not become that window's.
TEST(WindowOwners, WindowsThatStandAloneAndBoxesOfCodeBelowTheWindows) {
    vcl::ensureApplication();
    QDialog login;
    login.setWindowTitle(QStringLiteral("登录"));
    QWidget next(nullptr, Qt::Window);
    next.setWindowTitle(QStringLiteral("Korvel财务系统"));
    ASSERT_TRUE(showActive(login));
    vcl::giveWay(&login, &next, [&] { login.hide(); });
    ASSERT_TRUE(readUntil([&] { return next.isVisible() && !login.isVisible(); }));
    EXPECT_EQ(next.windowHandle()->transientParent(), nullptr)
        << "the window that took the login's place belongs to it";
    EXPECT_EQ(vcl::ownerOf(&next), nullptr);

    // A box of code below the windows, with a modal window up over the main one.
    QDialog modal;
    modal.setWindowTitle(QStringLiteral("期末处理"));
    modal.setWindowModality(Qt::ApplicationModal);
    ASSERT_TRUE(showActive(modal));
    EXPECT_EQ(vcl::ownerOf(&modal), &next);
    QWidget* boxOwner = nullptr;
    QTimer::singleShot(0, [&] {
        readUntil([] {
            auto* box = QApplication::activeModalWidget();
            return box && box->objectName() == QStringLiteral("MessageBox") && box->isVisible();
        });
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxOwner = vcl::ownerOf(box);
            box->close();
        }
    });
    vcl::messageBox(nullptr, QStringLiteral("t"), QStringLiteral("检查完毕！"), MsgButtons::Ok);
    EXPECT_EQ(boxOwner, &modal);
    modal.hide();

    // A window with no owner yet, shown again while a window it owns is the active one, does not
    // come to belong to that window (each would stand above the other).
    QWidget first(nullptr, Qt::Window);
    first.setWindowTitle(QStringLiteral("一"));
    ASSERT_TRUE(showActive(first));
    QWidget second(nullptr, Qt::Window);
    second.setWindowTitle(QStringLiteral("二"));
    ASSERT_TRUE(showActive(second));
    ASSERT_EQ(vcl::ownerOf(&second), &first);
    first.windowHandle()->setTransientParent(nullptr);
    first.hide();
    ASSERT_TRUE(showActive(second));
    first.show();
    EXPECT_NE(vcl::ownerOf(&first), &second) << "a window came to belong to its own window";
}

namespace {

// The index of Window in the window manager's stack, bottom first; -1 where it is not there.
int stackPlace(const QWidget* window) {
    const std::vector<unsigned long> stack = XTestStackingBottomToTop();
    const auto at = std::find(stack.begin(), stack.end(), window->winId());
    return at == stack.end() ? -1 : int(at - stack.begin());
}

class OwnedWindowsUnderAWindowManager : public testing::Test {
protected:
    void SetUp() override {
        vcl::ensureApplication();
        REQUIRE_REAL_POINTER();
        ASSERT_NE(TheWindowManager(), 0)
            << "runs under a window manager: scripts/xvfb-test --window-manager";
    }
};

}  // namespace

// A window opened from the main window, and a click on the main window beside it: the window stays
// above the main window and has the keyboard, and the window manager holds it transient for the
// main window. Made without an owner, it was transient for no window (or for the toolkit's
// hidden leader) and the main window came up over it at the click, hiding it with the keyboard.
TEST_F(OwnedWindowsUnderAWindowManager,
       AClickOnTheMainWindowBesideAWindowOpenedFromItLeavesThatWindowOnTop) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        MainWindow main;
        main.make = kind.make;
        ASSERT_TRUE(ShowActiveAsAUserWould(main.window));
        unsigned long transientFor = 0;
        bool keptOnTop = false, keptTheKeyboard = false;
        std::string seen;
        withTheOpenedWindowUp(
            main,
            [&](QWidget* w) {
                if (!readUntil([&] { return XTestKeyboardWindow() == w->winId(); }, 10000)) {
                    seen = "the window opened never had the keyboard";
                    return;
                }
                transientFor = XTestTransientFor(w->winId());
                // The main window's lower left corner, clear of the window in its middle.
                const QPoint beside =
                    RealScreenPoint(&main.window, QPoint(30, main.window.height() - 30));
                XTestMovePointer(beside.x(), beside.y());
                XTestLeftButton(true);
                XTestLeftButton(false);
                QTest::qWait(800);
                keptOnTop = stackPlace(w) > stackPlace(&main.window);
                keptTheKeyboard = readUntil([&] { return XTestKeyboardWindow() == w->winId(); });
                seen = "stack places: the window " + std::to_string(stackPlace(w)) +
                       ", the main window " + std::to_string(stackPlace(&main.window));
            },
            [&] { ASSERT_TRUE(RealClick(main.open, main.open->rect().center())); });
        EXPECT_EQ(transientFor, main.window.winId()) << seen;
        EXPECT_TRUE(keptOnTop) << seen;
        EXPECT_TRUE(keptTheKeyboard) << seen;
    }
}
