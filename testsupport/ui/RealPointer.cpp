#include "testsupport/ui/RealPointer.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/ui/XTestInput.h"
#include "testsupport/ui/gestures/Gestures.h"

namespace {

// How long the program may take to read one step of the hand from the server on a loaded
// machine; a step not read by then will not come.
constexpr int kStepMs = 20000;

QPoint screenPoint(QWidget* widget, QPoint pos) { return RealScreenPoint(widget, pos); }

std::string text(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

// The button pressed by a gesture and its release not yet read by the program.
bool buttonDown = false;

// What of the real pointer the program has read from the server, counted as it comes in, before
// the toolkit hands it on (a release that a modal box keeps from the window beneath counts too).
struct PointerSeen : QAbstractNativeEventFilter {
    int presses = 0;
    int releases = 0;
    int moves = 0;
    PointerSeen() { qApp->installNativeEventFilter(this); }
    ~PointerSeen() override { qApp->removeNativeEventFilter(this); }
    PointerSeen(const PointerSeen&) = delete;
    PointerSeen& operator=(const PointerSeen&) = delete;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        switch (XPointerEventOf(message)) {
            case XPointerEvent::Pressed:
                ++presses;
                break;
            case XPointerEvent::Released:
                ++releases;
                buttonDown = false;
                break;
            case XPointerEvent::Moved:
                ++moves;
                break;
            case XPointerEvent::Other:
                break;
        }
        return false;
    }
};

}  // namespace

QPoint RealScreenPoint(QWidget* widget, QPoint pos) {
    // X takes device pixels.
    const qreal ratio = widget->devicePixelRatioF();
    QWidget* window = widget->window();
    int x = 0, y = 0;
    if (window->windowHandle() && XTestWindowOrigin(window->winId(), x, y)) {
        const QPoint inWindow = widget->mapTo(window, pos);
        return QPoint(x + qRound(inWindow.x() * ratio), y + qRound(inWindow.y() * ratio));
    }
    const QPoint logical = widget->mapToGlobal(pos);
    return QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

testing::AssertionResult ShowActiveAsAUserWould(QWidget& window) {
    // A window shown while the user is in another program does not take the keyboard from it,
    // and asking the window system to make it active does nothing: the user clicks it.
    testing::AssertionResult active = showActive(window);
    if (active || !HasRealPointer()) return active;
    // The middle of the title bar the window manager put over it (or of its top border).
    const QWidget* w = window.window();
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    const int barHeight = std::max(1, inner.top() - frame.top());
    const qreal scale = w->devicePixelRatioF();
    const QPoint bar(frame.center().x(), frame.top() + barHeight / 2);
    XTestMovePointer(int(bar.x() * scale), int(bar.y() * scale));
    XTestLeftButton(true);
    XTestLeftButton(false);
    if (QTest::qWaitFor(
            [w] {
                QApplication::processEvents();
                return IsActiveWindow(w);
            },
            10000))
        return testing::AssertionSuccess();
    return active << "; nor after a click on its title bar";
}

namespace {

// A window brought to the front as a click on it brings it: raised and made the active one (a
// popup, a dropped list, is never active; the toolkit takes the pointer and keys for it).
testing::AssertionResult bringUp(QWidget* widget) {
    if (!widget) return testing::AssertionFailure() << "no control to act on";
    QWidget* window = widget->window();
    if (!window->isVisible())
        return testing::AssertionFailure()
               << "the window " << WindowName(window) << " is not on show";
    window->raise();
    if (window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip) {
        if (testing::AssertionResult active = showActive(*window); !active) return active;
    }
    if (!QTest::qWaitForWindowExposed(window, kStepMs))
        return testing::AssertionFailure()
               << "the window " << WindowName(window) << " is not drawn on the screen";
    return testing::AssertionSuccess();
}

// One step of the hand.
struct Step {
    enum Kind { Move, Press, Release, Rest } kind;
    QPoint at{};  // where a move goes, in device pixels of the screen
};

// Runs Steps one per tick of a timer, so that they go on inside the drag loop the toolkit
// runs once a drag starts (a nested event loop that the test's own code does not return
// from until the drop), each once the program has read the one before; then waits until that
// loop has ended.
RealDragResult runSteps(const std::vector<Step>& steps) {
    RealDragResult result;
    PointerSeen seen;
    QThread* thread = QThread::currentThread();
    const int baseLevel = thread->loopLevel();
    std::optional<QPoint> pointer;
    if (int x = 0, y = 0; XTestPointerAt(x, y)) pointer = QPoint(x, y);
    size_t next = 0;
    int quietTicks = 0;
    bool ended = false;
    std::function<bool()> arrived;  // whether the program has read the last step sent
    std::string awaited;            // that step, for the message when it does not come
    QElapsedTimer sent;
    std::string failed;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (thread->loopLevel() > baseLevel) result.dragLoop = true;
        if (arrived && !arrived()) {
            if (sent.elapsed() < kStepMs) return;
            failed = "the program did not get " + awaited + " within " +
                     std::to_string(kStepMs / 1000) + " s";
            ended = true;
            ticker.stop();
            return;
        }
        arrived = nullptr;
        if (next < steps.size()) {
            const Step& step = steps[next++];
            sent.start();
            switch (step.kind) {
                case Step::Move: {
                    // A move to where the pointer stands gives no event.
                    if (pointer == step.at) break;
                    const int before = seen.moves;
                    XTestMovePointer(step.at.x(), step.at.y());
                    pointer = step.at;
                    arrived = [&seen, before] { return seen.moves > before; };
                    awaited = "the pointer's move to " + text(step.at);
                    break;
                }
                case Step::Press: {
                    const int before = seen.presses;
                    buttonDown = true;
                    XTestLeftButton(true);
                    arrived = [&seen, before] { return seen.presses > before; };
                    awaited = "the press at " + text(pointer.value_or(QPoint()));
                    break;
                }
                case Step::Release: {
                    const int before = seen.releases;
                    XTestLeftButton(false);
                    arrived = [&seen, before] { return seen.releases > before; };
                    awaited = "the release at " + text(pointer.value_or(QPoint()));
                    break;
                }
                case Step::Rest:
                    break;
            }
            return;
        }
        // A tick outside the drag loop comes only after it has returned; a few of them give
        // what the release set going (a box, a drop's own work) the time to come and go.
        quietTicks = thread->loopLevel() == baseLevel ? quietTicks + 1 : 0;
        if (quietTicks >= 3) {
            ended = true;
            ticker.stop();
        }
    });
    ticker.start();
    const bool done = QTest::qWaitFor([&] { return ended; }, 4 * kStepMs);
    ticker.stop();
    if (!done && failed.empty())
        failed = "a box or a loop the gesture started did not end within " +
                 std::to_string(4 * kStepMs / 1000) + " s";
    if (failed.empty()) {
        result.released = testing::AssertionSuccess();
    } else {
        // A gesture that did not end leaves no button held for the next one.
        XTestLeftButton(false);
        buttonDown = false;
        result.released = testing::AssertionFailure() << failed;
    }
    // What the release set going (a drop's own work, a repaint) is done before the checks.
    QCoreApplication::processEvents();
    return result;
}

testing::AssertionResult pointerThere() {
    std::string why;
    if (HasRealPointer(&why)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << why;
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
    RealDragResult result;
    if (testing::AssertionResult there = pointerThere(); !there) {
        result.released = there;
        return result;
    }
    for (QWidget* w : {target, source}) {
        if (testing::AssertionResult up = bringUp(w); !up) {
            result.released = up;
            return result;
        }
    }
    const QPoint start = screenPoint(source, from);
    const QPoint end = screenPoint(target, to);
    const int away = QApplication::startDragDistance() + 4;
    std::vector<Step> steps{{Step::Move, start}, {Step::Press}};
    // Past the drag distance first, so the drag starts near where it was pressed.
    const QPoint toward = end - start;
    const QPoint nudge = toward.manhattanLength() > 0 && std::abs(toward.x()) > std::abs(toward.y())
                             ? QPoint(toward.x() > 0 ? 1 : -1, 0)
                             : QPoint(0, toward.y() >= 0 ? 1 : -1);
    for (int i = 1; i <= 3; ++i) steps.push_back({Step::Move, start + nudge * (away * i / 3)});
    const QPoint leg = start + nudge * away;
    const int moves = 12;
    for (int i = 1; i <= moves; ++i) steps.push_back({Step::Move, leg + (end - leg) * i / moves});
    // A rest over the target: the drop target answers each position before the drop.
    for (int i = 0; i < 4; ++i) steps.push_back({Step::Rest});
    steps.push_back({Step::Release});
    return runSteps(steps);
}

testing::AssertionResult RealClick(QWidget* widget, QPoint pos) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    if (testing::AssertionResult up = bringUp(widget); !up) return up;
    return runSteps({{Step::Move, screenPoint(widget, pos)}, {Step::Press}, {Step::Release}})
        .released;
}

testing::AssertionResult RealPressAndLetGo(QWidget* widget, QPoint pos) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    if (testing::AssertionResult up = bringUp(widget); !up) return up;
    // The rests are the hand's pause between its press and its release; what the press brings
    // up is up once the program has read the press.
    return runSteps({{Step::Move, screenPoint(widget, pos)},
                     {Step::Press},
                     {Step::Rest},
                     {Step::Rest},
                     {Step::Rest},
                     {Step::Release}})
        .released;
}

testing::AssertionResult RealHoldAndLetGo(QWidget* widget, QPoint pos,
                                          const std::function<bool()>& up, int heldMs) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    if (testing::AssertionResult front = bringUp(widget); !front) return front;
    const QPoint at = screenPoint(widget, pos);
    if (RealDragResult moved = runSteps({{Step::Move, at}}); !moved.released) return moved.released;
    PointerSeen seen;
    buttonDown = true;
    XTestLeftButton(true);
    const bool cameUp = QTest::qWaitFor(up, kStepMs);
    if (cameUp) QTest::qWait(heldMs);  // the press held
    XTestLeftButton(false);
    const bool released = QTest::qWaitFor([&] { return seen.releases >= 1; }, kStepMs);
    buttonDown = false;
    QApplication::processEvents();
    if (!seen.presses)
        return testing::AssertionFailure() << "the program did not get the press at " << text(at);
    if (!cameUp)
        return testing::AssertionFailure()
               << "what the press at " << text(at) << " brings up did not come";
    if (!released)
        return testing::AssertionFailure() << "the program did not get the release at " << text(at);
    return testing::AssertionSuccess();
}

testing::AssertionResult RealMoves(QWidget* widget, const std::vector<QPoint>& points) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    std::vector<Step> steps;
    for (const QPoint& point : points) steps.push_back({Step::Move, screenPoint(widget, point)});
    return runSteps(steps).released;
}

std::optional<QPoint> CloseButtonOf(const QWidget* window) {
    const QWidget* w = window->window();
    XWindowFrame frame;
    if (!w->windowHandle() || !XTestFrameOf(w->winId(), frame)) return std::nullopt;
    const int bar = frame.top;
    if (bar <= frame.left) return std::nullopt;
    const int right = frame.x + frame.width + frame.right - 1;
    const int top = frame.y - frame.top;
    return QPoint(right - frame.left - bar / 2, top + bar / 2);
}

QRect SettledFrameOnServer(const QWidget* window) {
    auto frameNow = [window] {
        XWindowFrame f;
        if (!window->windowHandle() || !XTestFrameOf(window->winId(), f)) return QRect();
        const qreal scale = window->devicePixelRatioF();
        return QRect(qRound((f.x - f.left) / scale), qRound((f.y - f.top) / scale),
                     qRound((f.width + f.left + f.right) / scale),
                     qRound((f.height + f.top + f.bottom) / scale));
    };
    QRect last;
    QElapsedTimer still;
    still.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            const QRect now = frameNow();
            if (now != last) {
                last = now;
                still.restart();
            }
            return !last.isEmpty() && still.elapsed() >= 800;
        },
        12000);
    return settled ? last : QRect();
}

testing::AssertionResult RealClickOnCloseButton(QWidget* window) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    QPointer<QWidget> w = window->window();
    // On a loaded desktop the window manager tells of the frame it put round a window a while
    // after the window has the keyboard, and may still move it: the button is where the frame
    // stands still.
    std::optional<QPoint> button;
    const bool framed = QTest::qWaitFor(
        [&] {
            if (!w) return false;
            const std::optional<QPoint> before = CloseButtonOf(w);
            QTest::qWait(50);
            if (!w) return false;
            button = CloseButtonOf(w);
            return button && button == before;
        },
        kStepMs);
    if (!framed)
        return testing::AssertionFailure()
               << "the window " << WindowName(w) << " has no title bar to close it by";
    XTestMovePointer(button->x(), button->y());
    if (const QString shot = qEnvironmentVariable("KORVEL_CLOSE_BUTTON_SHOT"); !shot.isEmpty()) {
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), shot});
        std::fprintf(stderr, "close button of %s at %d,%d, screen in %s\n", WindowName(w).c_str(),
                     button->x(), button->y(), qPrintable(shot));
    }
    // The window manager acts on a press and a release both on the button.
    XTestLeftButton(true);
    XTestLeftButton(false);
    if (QTest::qWaitFor([&] { return !w || !w->isVisible(); }, kStepMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "a click on the close button of " << WindowName(w) << " at " << text(*button)
           << " left it on the screen for " << kStepMs / 1000 << " s";
}

bool RealButtonDown() { return buttonDown; }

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

// Whether a key typed now reaches the program: the desktop gives keys to the window that has the
// keyboard, and the toolkit drops those of a window that a modal one blocks (a dialog that has
// come up but not yet been given the keyboard), unless a popup of the program has taken them.
testing::AssertionResult keyboardThere(const std::string& key) {
    if (QApplication::activePopupWidget()) return testing::AssertionSuccess();
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus)
        return testing::AssertionFailure()
               << "no window of the program has the keyboard to type " << key << " into";
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == focus) window = w;
    if (modal && window != modal && !(window && modal->isAncestorOf(window)))
        return testing::AssertionFailure()
               << "the keyboard is in the window " << WindowName(window) << ", which the modal "
               << WindowName(modal) << " blocks, to type " << key << " into";
    return testing::AssertionSuccess();
}

// The same, awaited: where the keyboard is may be changing hands (a list that has just closed
// gives it back to the window beneath, a dialog just shown is given it).
testing::AssertionResult keyboardReady(const std::string& key) {
    testing::AssertionResult there = keyboardThere(key);
    if (there) return there;
    if (QTest::qWaitFor(
            [&] {
                there = keyboardThere(key);
                return static_cast<bool>(there);
            },
            kStepMs))
        return testing::AssertionSuccess();
    return there;
}

testing::AssertionResult typeOne(unsigned long keysym, Qt::Key key, const std::string& name) {
    if (testing::AssertionResult ready = keyboardReady(name); !ready) return ready;
    KeysSeen seen(key);
    if (!XTestKey(keysym, true) || !XTestKey(keysym, false))
        return testing::AssertionFailure() << "no key of the keyboard types " << name;
    // A loaded machine may take its time; the wait ends as soon as the key is handled. A press
    // that closes its window (Enter taking a dialog) may be handled before the release has
    // reached the program; the server then delivers the release to a window that is gone, and
    // no window sees it, as with a user's key-up after a dialog closed.
    const bool handled = QTest::qWaitFor(
        [&] {
            return seen.releases >= 1 ||
                   (seen.presses >= 1 && (!seen.pressedIn || !seen.pressedIn->isVisible()));
        },
        kStepMs);
    QApplication::processEvents();
    if (handled) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the key " << name << " reached no window of the program within " << kStepMs / 1000
           << " s ("
           << (seen.presses ? "its press came, its release did not"
                            : "neither its press nor its release came")
           << ")";
}

}  // namespace

testing::AssertionResult RealKey(Qt::Key key) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    const std::string name = QKeySequence(key).toString().toStdString();
    const unsigned long sym = keysymOf(key);
    if (sym == 0) return testing::AssertionFailure() << "no key symbol for " << name;
    return typeOne(sym, key, name);
}

testing::AssertionResult RealKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (modifiers == Qt::NoModifier) return RealKey(key);
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    const std::string name = QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString();
    const unsigned long sym = keysymOf(key);
    if (sym == 0) return testing::AssertionFailure() << "no key symbol for " << name;
    if (testing::AssertionResult ready = keyboardReady(name); !ready) return ready;
    // Shift_L, Control_L, Alt_L, pressed in this order and let go the other way round.
    std::vector<std::pair<unsigned long, Qt::Key>> held;
    if (modifiers & Qt::ShiftModifier) held.push_back({0xffe1, Qt::Key_Shift});
    if (modifiers & Qt::ControlModifier) held.push_back({0xffe3, Qt::Key_Control});
    if (modifiers & Qt::AltModifier) held.push_back({0xffe9, Qt::Key_Alt});
    for (const auto& [modifier, qtKey] : held)
        if (!XTestKey(modifier, true))
            return testing::AssertionFailure() << "no key of the keyboard is " << name;
    // The last modifier's release is the last event: once the program has read it, the chord is
    // handled (a box it brought up gets it, or the window beneath once the box is gone).
    KeysSeen pressed(key), last(held.back().second);
    const bool typed = XTestKey(sym, true) && XTestKey(sym, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestKey(it->first, false);
    if (!typed) return testing::AssertionFailure() << "no key of the keyboard types " << name;
    const bool handled = QTest::qWaitFor(
        [&] {
            return last.releases >= 1 || (pressed.presses >= 1 &&
                                          (!pressed.pressedIn || !pressed.pressedIn->isVisible()));
        },
        kStepMs);
    QApplication::processEvents();
    if (handled) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the keys " << name << " reached no window of the program within " << kStepMs / 1000
           << " s (" << pressed.presses << " presses of the key, " << last.releases
           << " releases of its last modifier came)";
}

struct RealTyping::Hand {
    std::vector<QKeyCombination> keys;
    std::string refused;  // a key no key of the keyboard types
    KeysSeen last;
    std::atomic<bool> done = false;
    std::thread thread;
    explicit Hand(std::vector<QKeyCombination> k) : keys(std::move(k)), last(keys.back().key()) {}
};

RealTyping::RealTyping(std::vector<QKeyCombination> keys, int paceMs) {
    if (keys.empty()) keys.push_back(QKeyCombination(Qt::Key_unknown));
    hand_ = std::make_unique<Hand>(std::move(keys));
    for (const QKeyCombination& k : hand_->keys)
        if (keysymOf(k.key()) == 0 && hand_->refused.empty())
            hand_->refused = QKeySequence(k).toString().toStdString();
    if (!hand_->refused.empty() || !XTestAvailable()) {
        hand_->done = true;
        return;
    }
    // Its own thread: the program's may be held in a box one of the keys brought up, which a later
    // key answers. The X connection is the hand's alone while it types.
    hand_->thread = std::thread([hand = hand_.get(), paceMs] {
        for (const QKeyCombination& k : hand->keys) {
            std::vector<unsigned long> held;
            if (k.keyboardModifiers() & Qt::ShiftModifier) held.push_back(0xffe1);
            if (k.keyboardModifiers() & Qt::ControlModifier) held.push_back(0xffe3);
            if (k.keyboardModifiers() & Qt::AltModifier) held.push_back(0xffe9);
            for (const unsigned long modifier : held) XTestKey(modifier, true);
            const unsigned long sym = keysymOf(k.key());
            XTestKey(sym, true);
            XTestKey(sym, false);
            for (auto it = held.rbegin(); it != held.rend(); ++it) XTestKey(*it, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
        }
        hand->done = true;
    });
}

RealTyping::~RealTyping() {
    if (hand_->thread.joinable()) hand_->thread.join();
}

testing::AssertionResult RealTyping::finished() {
    if (!hand_->refused.empty())
        return testing::AssertionFailure() << "no key symbol for " << hand_->refused;
    if (!XTestAvailable()) return testing::AssertionFailure() << "no X server takes XTest input";
    const bool handled =
        QTest::qWaitFor([&] { return hand_->done && hand_->last.releases >= 1; }, kStepMs);
    if (hand_->thread.joinable()) hand_->thread.join();
    QApplication::processEvents();
    if (handled) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the last of the keys typed at a hand's pace reached no window of the program within "
           << kStepMs / 1000 << " s";
}

testing::AssertionResult RealKeysAtPace(const std::vector<QKeyCombination>& keys, int paceMs) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    if (keys.empty()) return testing::AssertionSuccess();
    if (testing::AssertionResult ready = keyboardReady("the keys typed at a hand's pace"); !ready)
        return ready;
    RealTyping typing(keys, paceMs);
    return typing.finished();
}

testing::AssertionResult RealType(const QString& text) {
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    for (const QChar c : text) {
        const std::string name = "\"" + QString(c).toStdString() + "\"";
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            return testing::AssertionFailure() << name << " is not typed by one key";
        const Qt::Key key = c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key(c.unicode());
        if (testing::AssertionResult typed = typeOne(c.unicode(), key, name); !typed) return typed;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult RealHoldKey(Qt::Key key, int heldMs, int& presses, unsigned delayMs,
                                     unsigned intervalMs) {
    presses = 0;
    if (testing::AssertionResult there = pointerThere(); !there) return there;
    const std::string name = QKeySequence(key).toString().toStdString();
    const unsigned long sym = keysymOf(key);
    if (sym == 0) return testing::AssertionFailure() << "no key symbol for " << name;
    if (testing::AssertionResult ready = keyboardReady(name); !ready) return ready;
    XTestAutoRepeat(delayMs, intervalMs);
    KeysSeen seen(key);
    XTestKey(sym, true);
    QTest::qWait(heldMs);  // the key held
    XTestKey(sym, false);
    const bool released = QTest::qWaitFor([&] { return seen.releases >= 1; }, kStepMs);
    QApplication::processEvents();
    presses = seen.presses;
    if (released) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the release of the held " << name << " did not reach the program (" << presses
           << " presses came)";
}
