// The title bar of the installer's window as the desktop shows it, under an X server of its
// own (ctest -L xvfb): the desktop reads the title the toolkit puts on the X window, which is
// not always the window's own title (a toolkit may append the application's name to it).
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <optional>
#include <string>

#include "platform/vcl/Application.h"
#include "setup/ui/Unit1.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/XWindowTitle.h"

namespace {

// Setup started as its main() starts it, its window shown: the title bar reads the window's
// caption once, "Korvel财务安装、升级 v3.94.6", not that caption followed by the application's
// title ("… — Korvel财务安装、升级").
TEST(SetupTitleBar, TheTitleBarReadsTheCaptionOnce) {
    vcl::ensureApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (RealPointerRequired())
            FAIL() << "no X server: " << QGuiApplication::platformName().toStdString();
        GTEST_SKIP() << "the title bar is the X server's; run under scripts/xvfb-test";
    }
    InstallSetupServices();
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

}  // namespace
