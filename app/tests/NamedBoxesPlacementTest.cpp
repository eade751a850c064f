// The boxes users met opening in the screen's corner, or off their window's middle, the first time
// they came up in a run: under X with a window manager (NamedBoxesUnderAWindowManager), each
// window opened as its launcher opens it over an installation with one set, the user working in
// it, and the press that raises the box made there; the box, the program's own, opens centred on
// the window, frame on frame as the server has them.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "accountsets/ui/MyZTCopy.h"
#include "layout/EveryWindowFixture.h"
#include "opening/ui/MyJcYe3.h"
#include "platform/vcl/Dialogs.h"
#include "testsupport/ui/RealPointer.h"

namespace {

class NamedBoxesUnderAWindowManager : public EveryWindowTest {
protected:
    // Standing for the program's main window, framed before the window the user opens from it.
    std::unique_ptr<QWidget> main;

    void SetUp() override {
        EveryWindowTest::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_REAL_POINTER();
        main = std::make_unique<QWidget>(nullptr, Qt::Window);
        main->setWindowTitle(QStringLiteral("Korvel财务系统"));
        main->resize(1000, 720);
        ASSERT_TRUE(ShowActiveAsAUserWould(*main));
        ASSERT_FALSE(SettledFrameOnServer(main.get()).isEmpty())
            << "the main window was never framed";
    }
    void TearDown() override {
        main.reset();
        EveryWindowTest::TearDown();
    }

    // The frame of the box the press on Button raises in Window and the window's, as the user
    // sees them once they have settled; the box is then closed.
    struct Seen {
        QRect box, window;
        QString said;
    };
    static Seen boxAtAPressOn(QWidget* window, QPushButton* button) {
        Seen seen;
        vcl::QtMessageSink boxes;
        const ScopedMessageSink shownForReal(boxes);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            poll.stop();
            seen.said = box->text();
            seen.box = SettledFrameOnServer(box);
            seen.window = SettledFrameOnServer(window);
            box->close();
        });
        poll.start(10);
        // A safety: a box that never comes leaves the test, not the run, waiting.
        QTimer::singleShot(30000, &poll, [&poll] { poll.stop(); });
        EXPECT_TRUE(RealClick(button, button->rect().center()));
        return seen;
    }

    // Window shown as its launcher shows it and made the one the user works in.
    static testing::AssertionResult open(QWidget& window) {
        if (testing::AssertionResult active = ShowActiveAsAUserWould(window); !active)
            return active;
        if (SettledFrameOnServer(&window).isEmpty())
            return testing::AssertionFailure() << "the window was never framed";
        return testing::AssertionSuccess();
    }

    static std::string offBy(const Seen& seen) {
        const QPoint d = seen.box.center() - seen.window.center();
        return "the box (" + seen.said.toStdString() + ") stands " + std::to_string(d.x()) + "," +
               std::to_string(d.y()) + " off the middle of its window's frame, at " +
               std::to_string(seen.box.x()) + "," + std::to_string(seen.box.y());
    }
};

}  // namespace

// 复制与接收账套's boxes: 开始复制 with no name for the new set.
TEST_F(NamedBoxesUnderAWindowManager, ACopyBoxOpensCentredOnTheCopyWindow) {
    std::unique_ptr<QWidget> copy(vcl::createWindow(QStringLiteral("TfrmZTCopy"), nullptr));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(open(*copy));
    const Seen seen = boxAtAPressOn(copy.get(), static_cast<TfrmZTCopy*>(copy.get())->btnCopy);
    ASSERT_FALSE(seen.box.isEmpty()) << "no box came up, or it was never framed";
    EXPECT_LE((seen.box.center() - seen.window.center()).manhattanLength(), 3) << offBy(seen);
}

// 录入初始余额's boxes: 全面检测 of the set's opening balances.
TEST_F(NamedBoxesUnderAWindowManager, AnOpeningBalancesBoxOpensCentredOnTheWindow) {
    std::unique_ptr<QWidget> balances(vcl::createWindow(QStringLiteral("TfrmJcYe3"), nullptr));
    ASSERT_TRUE(balances);
    ASSERT_TRUE(open(*balances));
    const Seen seen =
        boxAtAPressOn(balances.get(), static_cast<TfrmJcYe3*>(balances.get())->btnCheck);
    ASSERT_FALSE(seen.box.isEmpty()) << "no box came up, or it was never framed";
    EXPECT_LE((seen.box.center() - seen.window.center()).manhattanLength(), 3) << offBy(seen);
}
