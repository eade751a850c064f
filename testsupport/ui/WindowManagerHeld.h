#pragma once
// The window manager of a test's X server (scripts/xvfb-test --window-manager) held still a while,
// as a loaded desktop's is slow to map a window and to move the keyboard on; and a point of the
// screen over no window of the program, where a key the server sends to the window under the
// pointer reaches none of them.
#include <signal.h>
#include <sys/types.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <initializer_list>

// The window manager's process, 0 where the test runs without one.
inline pid_t TheWindowManager() {
    const char* manager = std::getenv("KORVEL_WINDOW_MANAGER_PID");
    return manager ? pid_t(std::atoi(manager)) : 0;
}

// Held still (stopped) while it lives; let go again however the test ends.
class WindowManagerHeld {
public:
    explicit WindowManagerHeld(pid_t manager) : manager_(manager) { ::kill(manager_, SIGSTOP); }
    ~WindowManagerHeld() { ::kill(manager_, SIGCONT); }
    WindowManagerHeld(const WindowManagerHeld&) = delete;
    WindowManagerHeld& operator=(const WindowManagerHeld&) = delete;

private:
    pid_t manager_;
};

// A corner of the screen over none of Windows, in device pixels.
inline QPoint AwayFrom(std::initializer_list<const QWidget*> windows) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    for (const QPoint corner : {screen.bottomRight(), screen.bottomLeft(), screen.topRight()}) {
        bool over = false;
        for (const QWidget* w : windows) over = over || w->frameGeometry().contains(corner);
        if (!over) return QPoint(int(corner.x() * scale), int(corner.y() * scale));
    }
    return {};
}
