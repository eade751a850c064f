// The windows the main window's tiles open, under X with each window manager of a common desktop
// (TileWindowsUnderAWindowManager): the user opens one from its tile and then clicks the main
// window beside it; the window stays on top with the keyboard. Made without an owner, it was
// transient for no window, the window manager raised the main window over it at the click, and the
// program looked hung: the window kept the keyboard, hidden, and the main window took no click.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layout/EveryWindowFixture.h"
#include "shell/ui/MyMain.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/WindowManagerHeld.h"
#include "testsupport/ui/XTestInput.h"

namespace {

int stackPlace(const QWidget* window) {
    const std::vector<unsigned long> stack = XTestStackingBottomToTop();
    const auto at = std::find(stack.begin(), stack.end(), window->winId());
    return at == stack.end() ? -1 : int(at - stack.begin());
}

bool readUntil(const std::function<bool()>& done, int ms = 5000) {
    return QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return done();
        },
        ms);
}

class TileWindowsUnderAWindowManager : public EveryWindowTest {
protected:
    void SetUp() override {
        EveryWindowTest::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_REAL_POINTER();
        ASSERT_NE(TheWindowManager(), 0)
            << "runs under a window manager: scripts/xvfb-test --window-manager";
    }
};

struct Tile {
    const char* caption;
    int group, tile;
};

}  // namespace

TEST_F(TileWindowsUnderAWindowManager,
       AClickOnTheMainWindowBesideAWindowOpenedFromATileLeavesItOnTop) {
    const Tile tiles[] = {{"修改账套信息", 1, 5}, {"创建新账套", 1, 1}, {"凭证输入", 3, 1}};
    auto main = std::make_unique<TfrmMain>(nullptr);
    ASSERT_TRUE(ShowActiveAsAUserWould(*main));
    ASSERT_FALSE(SettledFrameOnServer(main.get()).isEmpty()) << "the main window was never framed";
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.caption);
        QPointer<QWidget> opened;
        unsigned long transientFor = 0;
        bool hadTheKeyboard = false, keptOnTop = false, keptTheKeyboard = false;
        std::string seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == main.get() || !w->isVisible()) return;
            poll.stop();
            opened = w;
            hadTheKeyboard = readUntil([&] { return XTestKeyboardWindow() == w->winId(); }, 10000);
            transientFor = XTestTransientFor(w->winId());
            // The strip of the main window below the window opened over its middle.
            const QPoint beside =
                RealScreenPoint(main.get(), QPoint(main->width() / 2, main->height() - 4));
            XTestMovePointer(beside.x(), beside.y());
            XTestLeftButton(true);
            XTestLeftButton(false);
            QTest::qWait(800);
            keptOnTop = opened && stackPlace(opened) > stackPlace(main.get());
            keptTheKeyboard =
                opened && readUntil([&] { return XTestKeyboardWindow() == opened->winId(); });
            seen = std::string("stack places: the window ") +
                   std::to_string(opened ? stackPlace(opened) : -1) + ", the main window " +
                   std::to_string(stackPlace(main.get()));
            if (opened) opened->close();
        });
        poll.start(20);
        // A safety: a window that never comes up leaves the test, not the run, waiting.
        QTimer::singleShot(60000, &poll, [&poll] { poll.stop(); });
        // The user hovers the group's caption and clicks the tile.
        QWidget* group = main->groupLabels[size_t(tile.group - 1)];
        ASSERT_TRUE(RealMoves(group, {group->rect().center()}));
        ASSERT_TRUE(readUntil([&] { return main->CurGroup == tile.group; }));
        QWidget* icon = main->tileImages[size_t(tile.tile - 1)];
        ASSERT_TRUE(RealClick(icon, icon->rect().center()));
        readUntil([&] { return !poll.isActive() && !opened; }, 10000);
        ASSERT_FALSE(poll.isActive()) << "no window came up from the tile";
        EXPECT_TRUE(hadTheKeyboard) << seen;
        EXPECT_EQ(transientFor, main->winId()) << seen;
        EXPECT_TRUE(keptOnTop) << seen;
        EXPECT_TRUE(keptTheKeyboard) << seen;
        ASSERT_TRUE(readUntil([&] { return !QApplication::activeModalWidget(); }, 10000));
    }
}
