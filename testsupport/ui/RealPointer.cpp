#include "testsupport/ui/RealPointer.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <functional>
#include <vector>

#include "testsupport/ui/XTestInput.h"

namespace {

QPoint screenPoint(QWidget* widget, QPoint pos) {
    // X takes device pixels.
    const QPoint logical = widget->mapToGlobal(pos);
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

void moveTo(QPoint p) { XTestMovePointer(p.x(), p.y()); }

void button(bool down) { XTestLeftButton(down); }

void bringUp(QWidget* widget) {
    QWidget* window = widget->window();
    window->raise();
    window->activateWindow();
    (void)QTest::qWaitForWindowExposed(window);
}

// Runs Steps one per tick of a timer, so that they go on inside the drag loop the toolkit
// runs once a drag starts (a nested event loop that the test's own code does not return
// from until the drop); then waits until that loop has ended.
RealDragResult runSteps(std::vector<std::function<void()>> steps) {
    RealDragResult result;
    QThread* thread = QThread::currentThread();
    const int baseLevel = thread->loopLevel();
    size_t next = 0;
    int quietTicks = 0;
    bool ended = false;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (thread->loopLevel() > baseLevel) result.dragLoop = true;
        if (next < steps.size()) {
            steps[next++]();
            return;
        }
        // A tick outside the drag loop comes only after it has returned; a few of them give
        // a release that started no drag the time to come back from the server.
        quietTicks = thread->loopLevel() == baseLevel ? quietTicks + 1 : 0;
        if (quietTicks >= 3) {
            ended = true;
            ticker.stop();
        }
    });
    ticker.start();
    result.released = QTest::qWaitFor([&] { return ended; }, 60000);
    ticker.stop();
    // A drag that did not end leaves no button held for the next test.
    if (!result.released) button(false);
    // What the release set going (a drop's own work, a repaint) is done before the checks.
    QCoreApplication::processEvents();
    return result;
}

}  // namespace

bool HasRealPointer(std::string* why) {
    auto say = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return say("needs an X server: the test runs under Xvfb (ctest -L xvfb)");
    if (!XTestAvailable()) return say("the X server takes no XTest input");
    return true;
}

bool RealPointerRequired() {
    const char* required = std::getenv("KORVEL_REAL_POINTER_REQUIRED");
    return required && *required && std::string(required) != "0";
}

RealDragResult RealDrag(QWidget* source, QPoint from, QWidget* target, QPoint to) {
    if (!HasRealPointer()) return {};
    bringUp(target);
    bringUp(source);
    const QPoint start = screenPoint(source, from);
    const QPoint end = screenPoint(target, to);
    const int away = QApplication::startDragDistance() + 4;
    std::vector<std::function<void()>> steps;
    steps.push_back([start] { moveTo(start); });
    steps.push_back([] { button(true); });
    // Past the drag distance first, so the drag starts near where it was pressed.
    const QPoint toward = end - start;
    const QPoint nudge = toward.manhattanLength() > 0 && std::abs(toward.x()) > std::abs(toward.y())
                             ? QPoint(toward.x() > 0 ? 1 : -1, 0)
                             : QPoint(0, toward.y() >= 0 ? 1 : -1);
    for (int i = 1; i <= 3; ++i) {
        const QPoint p = start + nudge * (away * i / 3);
        steps.push_back([p] { moveTo(p); });
    }
    const QPoint leg = start + nudge * away;
    const int moves = 12;
    for (int i = 1; i <= moves; ++i) {
        const QPoint p = leg + (end - leg) * i / moves;
        steps.push_back([p] { moveTo(p); });
    }
    // A rest over the target: the drop target answers each position before the drop.
    for (int i = 0; i < 4; ++i) steps.push_back([end] { moveTo(end); });
    steps.push_back([] { button(false); });
    return runSteps(std::move(steps));
}

bool RealClick(QWidget* widget, QPoint pos) {
    if (!HasRealPointer()) return false;
    bringUp(widget);
    const QPoint p = screenPoint(widget, pos);
    return runSteps({[p] { moveTo(p); }, [] { button(true); }, [] { button(false); }}).released;
}

bool RealPressAndLetGo(QWidget* widget, QPoint pos) {
    if (!HasRealPointer()) return false;
    bringUp(widget);
    const QPoint p = screenPoint(widget, pos);
    // The idle ticks give what the press brings up the time to come up before the release.
    return runSteps({[p] { moveTo(p); }, [] { button(true); }, [] {}, [] {}, [] {},
                     [] { button(false); }})
        .released;
}

bool RealHoldAndLetGo(QWidget* widget, QPoint pos, const std::function<bool()>& up, int heldMs) {
    if (!HasRealPointer()) return false;
    bringUp(widget);
    moveTo(screenPoint(widget, pos));
    button(true);
    const bool cameUp = QTest::qWaitFor(up);
    if (cameUp) QTest::qWait(heldMs);  // the press held
    struct ReleaseSeen : QObject {
        bool seen = false;
        ReleaseSeen() { qApp->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) seen = true;
            return false;
        }
    } release;
    button(false);
    const bool released = QTest::qWaitFor([&] { return release.seen; });
    QApplication::processEvents();
    return cameUp && released;
}

bool RealMoves(QWidget* widget, const std::vector<QPoint>& points) {
    if (!HasRealPointer()) return false;
    std::vector<std::function<void()>> steps;
    for (const QPoint& point : points) {
        const QPoint p = screenPoint(widget, point);
        steps.push_back([p] { moveTo(p); });
        steps.push_back([] {});
    }
    return runSteps(std::move(steps)).released;
}

namespace {

unsigned long keysymOf(Qt::Key key) {
    switch (key) {
        case Qt::Key_Tab:
            return 0xff09;
        case Qt::Key_Backtab:
            return 0xfe20;  // ISO_Left_Tab, on Tab's shifted level: Shift+Tab
        case Qt::Key_Return:
            return 0xff0d;
        case Qt::Key_Escape:
            return 0xff1b;
        case Qt::Key_Backspace:
            return 0xff08;
        case Qt::Key_Up:
            return 0xff52;
        case Qt::Key_Down:
            return 0xff54;
        case Qt::Key_F5:
            return 0xffc2;
        default:
            // Latin-1 characters are their own key symbols.
            return key >= 0x20 && key < 0x7f ? (unsigned long)(QChar(key).toLower().unicode()) : 0;
    }
}

// Counts the key events the desktop hands the program's windows (each once, as its window gets
// it, before Qt passes it on to a control).
struct KeysSeen : QObject {
    int presses = 0;
    int releases = 0;
    QPointer<QWindow> pressedIn;
    Qt::Key only;
    explicit KeysSeen(Qt::Key key = Qt::Key_unknown) : only(key) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watched->isWindowType() || !e->spontaneous()) return false;
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (only != Qt::Key_unknown && k->key() != only) return false;
        if (k->isAutoRepeat() && e->type() == QEvent::KeyRelease) return false;
        (e->type() == QEvent::KeyPress ? presses : releases) += 1;
        if (e->type() == QEvent::KeyPress && !pressedIn) pressedIn = static_cast<QWindow*>(watched);
        return false;
    }
};

bool typeOne(unsigned long keysym, Qt::Key key) {
    KeysSeen seen(key);
    if (!XTestKey(keysym, true) || !XTestKey(keysym, false)) return false;
    // A loaded machine may take its time; the wait ends as soon as the key is handled. A press
    // that closes its window (Enter taking a dialog) may be handled before the release has
    // reached the program; the server then delivers the release to a window that is gone, and
    // no window sees it, as with a user's key-up after a dialog closed.
    const bool handled = QTest::qWaitFor(
        [&] {
            return seen.releases >= 1 ||
                   (seen.presses >= 1 && (!seen.pressedIn || !seen.pressedIn->isVisible()));
        },
        20000);
    QApplication::processEvents();
    return handled;
}

}  // namespace

bool RealKey(Qt::Key key) {
    if (!HasRealPointer()) return false;
    const unsigned long sym = keysymOf(key);
    return sym != 0 && typeOne(sym, key);
}

bool RealType(const QString& text) {
    if (!HasRealPointer()) return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f) return false;
        const Qt::Key key = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode());
        if (!typeOne(c.unicode(), key)) return false;
    }
    return true;
}

int RealHoldKey(Qt::Key key, int heldMs, unsigned delayMs, unsigned intervalMs) {
    if (!HasRealPointer()) return 0;
    const unsigned long sym = keysymOf(key);
    if (sym == 0) return 0;
    XTestAutoRepeat(delayMs, intervalMs);
    KeysSeen seen(key);
    XTestKey(sym, true);
    QTest::qWait(heldMs);
    XTestKey(sym, false);
    (void)QTest::qWaitFor([&] { return seen.releases >= 1; }, 20000);
    QApplication::processEvents();
    return seen.presses;
}
