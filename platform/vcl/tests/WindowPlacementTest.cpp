// Where top-level windows open: one that does not place itself is centred on its owner or
// the screen, every one lies inside the screen's available area, and an empty caption
// leaves the title bar empty.
#include <gtest/gtest.h>

#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QDialog>

#include "TestMain.h"
#include "platform/vcl/WindowPlacement.h"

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
