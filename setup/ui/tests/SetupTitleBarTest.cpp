// The title bar of the installer's window as the desktop shows it, under an X server of its
// own (ctest -L xvfb): the desktop reads the title the toolkit puts on the X window, which is
// not always the window's own title (a toolkit may append the application's name to it), and
// draws round the window what the window asks the window manager for.
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <array>
#include <optional>
#include <string>

#include "platform/vcl/Application.h"
#include "platform/vcl/TRadioGroup.h"
#include "setup/ui/Unit1.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/XWindowTitle.h"

namespace {

// Setup's start as its main() makes it, under the X server; without one the test is skipped (or
// fails where an X server is required). The caller returns when the test has stopped.
void startUnderX() {
    vcl::ensureApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (RealPointerRequired())
            FAIL() << "no X server: " << QGuiApplication::platformName().toStdString();
        GTEST_SKIP() << "the title bar is the X server's; run under scripts/xvfb-test";
    }
    InstallSetupServices();
}

bool stopped() { return testing::Test::IsSkipped() || testing::Test::HasFatalFailure(); }

// Setup started as its main() starts it, its window shown: the title bar reads the window's
// caption once, "Korvel财务安装、升级 v3.94.6", not that caption followed by the application's
// title ("… — Korvel财务安装、升级").
TEST(SetupTitleBar, TheTitleBarReadsTheCaptionOnce) {
    startUnderX();
    if (stopped()) return;
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    std::optional<std::string> shown;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown = XWindowTitle(form.winId());
            return shown.has_value();
        },
        5000))
        << "the window has no title on the X server";
    EXPECT_EQ(*shown, "Korvel财务安装、升级 v3.94.6");
}

// The window asks the window manager for a single fixed border with its caption and nothing more:
// no window menu, no minimise, maximise or close button, moved but neither resized, minimised,
// maximised nor closed from its frame (the Motif hints every window manager of X reads; one that
// keeps its buttons whatever a window asks, as openbox does, still draws them). The toolkit asked
// for the functions alone and left the decorations to the window manager, which drew its window
// menu. The caption still reads once. The user leaves by 退出, shown at every stage (as it opens,
// install chosen, upgrade chosen), and its click ends the program.
TEST(SetupTitleBar, TheWindowManagerIsAskedForTheCaptionAloneAnd退出LeavesIt) {
    startUnderX();
    if (stopped()) return;
    const unsigned long functionsAndDecorations = 1 | 2, move = 4, border = 2, title = 8;
    for (const int choice : {-1, 0, 1}) {
        SCOPED_TRACE(choice < 0    ? "as it opens"
                     : choice == 0 ? "install chosen"
                                   : "upgrade chosen");
        TForm1 form;
        const Qt::WindowFlags flags = form.windowFlags();
        EXPECT_TRUE((flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowTitleHint));
        EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                              Qt::WindowCloseButtonHint | Qt::FramelessWindowHint));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        std::optional<std::array<unsigned long, 5>> asked;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                asked = XWindowMotifHints(form.winId());
                return asked.has_value();
            },
            5000))
            << "the window asks the window manager nothing";
        EXPECT_EQ((*asked)[0], functionsAndDecorations);
        EXPECT_EQ((*asked)[1], move) << "the frame's functions";
        EXPECT_EQ((*asked)[2], border | title) << "the frame's decorations";
        EXPECT_EQ(XWindowTitle(form.winId()),
                  std::optional<std::string>("Korvel财务安装、升级 v3.94.6"));
        if (choice >= 0) {
            QTest::mouseClick(form.rdoGrp1->button(choice), Qt::LeftButton, {},
                              QPoint(8, form.rdoGrp1->button(choice)->height() / 2));
            ASSERT_FALSE(form.rdoGrp1->isVisible());
        }
        ASSERT_TRUE(form.sTxtExit->isVisible());
        ASSERT_TRUE(form.sTxtExit->isEnabled());
        QTest::mouseClick(form.sTxtExit, Qt::LeftButton);
        EXPECT_TRUE(form.ended());
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
