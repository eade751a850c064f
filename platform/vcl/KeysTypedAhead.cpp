#include "platform/vcl/KeysTypedAhead.h"

#include <QtCore/private/qeventloop_p.h>
#include <QtCore/private/qthread_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformnativeinterface.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtGui/qpa/qwindowsysteminterface_p.h>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <vector>

#include "platform/base/Log.h"
#include "platform/vcl/KeyboardUnderX.h"
#include "platform/vcl/KeyboardWindows.h"

namespace vcl {
namespace {

using Wsi = QWindowSystemInterfacePrivate;

// The loop the program reads its events in has been told to end: a box answered, whose step has
// not yet taken the answer.
bool readingLoopEnding() {
    const QThreadData* data = QThreadData::get2(QThread::currentThread());
    if (!data || data->eventLoops.isEmpty()) return false;
    QEventLoop* loop = data->eventLoops.top();
    return static_cast<QEventLoopPrivate*>(QObjectPrivate::get(loop))->exit.loadAcquire() != 0;
}

QWidget* widgetOf(QWindow* window) {
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

bool canTakeKeys(const QWindow* window) {
    return window && window->isVisible() && !keyboard::blocked(const_cast<QWindow*>(window));
}

// The windows that had the keyboard last: while a box closes, the window system has not yet said
// where the keyboard went (under X it says so only when the window manager has moved it), and a
// key read meanwhile goes to the window that had it before the box.
std::vector<QPointer<QWindow>>& keyboardHistory() {
    static std::vector<QPointer<QWindow>> windows;
    return windows;
}

void noteKeyboardWindow(QWindow* window) {
    if (!window) return;
    auto& history = keyboardHistory();
    std::erase_if(history, [window](const QPointer<QWindow>& w) { return !w || w == window; });
    history.insert(history.begin(), window);
    if (history.size() > 8) history.resize(8);
}

}  // namespace

namespace keyboard {

const std::vector<QPointer<QWindow>>& history() { return keyboardHistory(); }

bool blocked(QWindow* window, QWindow** blocking) {
    return QGuiApplicationPrivate::instance() &&
           QGuiApplicationPrivate::instance()->isWindowBlocked(window, blocking);
}

std::vector<QWindow*> modalWindows() {
    if (!QGuiApplicationPrivate::instance()) return {};
    const QWindowList& modals = QGuiApplicationPrivate::instance()->modalWindowList;
    return {modals.begin(), modals.end()};
}

QWindow* windowWithTheKeyboard(QWindow* addressed) {
    if (QWindow* next = givingWayTo(addressed); next && canTakeKeys(next)) return next;
    if (canTakeKeys(addressed)) return addressed;
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal->isVisible() && modal->windowHandle())
        return modal->windowHandle();
    if (QWindow* system = windowTheSystemSendsKeysTo();
        system && system != addressed && canTakeKeys(system))
        return system;
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus && focus != addressed && canTakeKeys(focus)) return focus;
    if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle() &&
                                                        active->windowHandle() != addressed &&
                                                        canTakeKeys(active->windowHandle()))
        return active->windowHandle();
    for (const QPointer<QWindow>& w : keyboardHistory())
        if (w && w != addressed && canTakeKeys(w)) return w;
    return addressed;
}

}  // namespace keyboard

namespace {

template <typename Event>
Wsi::WindowSystemEvent* copied(const Wsi::WindowSystemEvent* e) {
    return new Event(*static_cast<const Event*>(e));
}

// A copy of a user's input the toolkit is about to free, to be read again later; none for an event
// of another kind (those go at once, whatever waits).
Wsi::WindowSystemEvent* copyOfInput(const Wsi::WindowSystemEvent* e) {
    switch (e->type) {
        case Wsi::Key:
            return copied<Wsi::KeyEvent>(e);
        case Wsi::Mouse:
            return copied<Wsi::MouseEvent>(e);
        case Wsi::Wheel:
            return copied<Wsi::WheelEvent>(e);
        case Wsi::Touch:
            return copied<Wsi::TouchEvent>(e);
        case Wsi::Enter:
            return copied<Wsi::EnterEvent>(e);
        case Wsi::Leave:
            return copied<Wsi::LeaveEvent>(e);
        case Wsi::Close:
            return copied<Wsi::CloseEvent>(e);
        case Wsi::ContextMenu:
            return copied<Wsi::ContextMenuEvent>(e);
        default:
            return nullptr;
    }
}

// The work reading no keys that runs, and the moment up to which the keys typed are spent, in the
// clock the window system stamps its input with (under X the server's; else the toolkit's own).
int workReadingNoKeys = 0;
bool keysSpent = false;
quint32 keysSpentUntil = 0;

quint32 inputClockNow() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface())
            return quint32(quintptr(native->nativeResourceForScreen(
                QByteArrayLiteral("gettimestamp"), QGuiApplication::primaryScreen())));
        return 0;
    }
    return quint32(Wsi::eventTime.elapsed());
}

// A key typed before the moment the keys were spent up to (the clocks wrap around). One stamped
// with that very millisecond may have been typed at the box.
bool spent(const Wsi::KeyEvent* key) {
    return keysSpent && int32_t(quint32(key->timestamp) - keysSpentUntil) < 0;
}

class KeysWhereTheKeyboardIs : public QWindowSystemEventHandler {
public:
    bool sendEvent(Wsi::WindowSystemEvent* event) override {
        if (event->type == Wsi::Key && spent(static_cast<Wsi::KeyEvent*>(event))) return true;
        if (!held_.empty()) {
            // Whatever the user did after the keys that wait (a press of the mouse, the wheel, a
            // key) comes after them: read at once, a click landed before the keys typed ahead of
            // it, and inside the box's ending.
            Wsi::WindowSystemEvent* input = copyOfInput(event);
            if (!input) return QWindowSystemEventHandler::sendEvent(event);
            if (readingLoopEnding()) {
                held_.push_back(input);
                return true;
            }
            // The answer has been taken: what waited comes first, then this.
            Wsi::windowSystemEventQueue.prepend(input);
            releaseHeld();
            return true;
        }
        if (event->type != Wsi::Key) return QWindowSystemEventHandler::sendEvent(event);
        auto* k = static_cast<Wsi::KeyEvent*>(event);
        if (readingLoopEnding() && !k->nullWindow()) {
            held_.push_back(copyOfInput(k));
            releaseLater();
            return true;
        }
        toTheKeyboard(k);
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    static void toTheKeyboard(Wsi::KeyEvent* k) {
        if (k->nullWindow() || QApplication::activePopupWidget()) return;
        QWindow* addressed = k->window.data();
        QWindow* to = keyboard::windowWithTheKeyboard(addressed);
        if (!to) return;
        k->window = to;
        // The window the key lands in is the active one, as the desktop makes the window it
        // gives the keyboard to: its control that takes the keyboard has it, and its shortcuts
        // are the ones the key may press (the window system's word that it is comes later).
        QWidget* window = widgetOf(to);
        if (window && window->isVisible() && QApplication::activeWindow() != window) {
            QApplication::setActiveWindow(window);
            to->requestActivate();
        }
    }

    // What waited goes back to the head of the queue, in the order it came, before anything since.
    void releaseHeld() {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            Wsi::windowSystemEventQueue.prepend(*it);
        held_.clear();
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    }

    void releaseLater() {
        if (waiting_) return;
        waiting_ = true;
        QTimer::singleShot(0, qApp, [this] { tryRelease(); });
    }

    void tryRelease() {
        waiting_ = false;
        if (held_.empty()) return;
        if (readingLoopEnding()) {
            waiting_ = true;
            QTimer::singleShot(5, qApp, [this] { tryRelease(); });
            return;
        }
        releaseHeld();
    }

    std::vector<Wsi::WindowSystemEvent*> held_;
    bool waiting_ = false;
};

}  // namespace

WorkReadingNoKeys::WorkReadingNoKeys() { ++workReadingNoKeys; }

WorkReadingNoKeys::~WorkReadingNoKeys() { --workReadingNoKeys; }

KeysTypedDuringTheWorkSpent::KeysTypedDuringTheWorkSpent()
    : spent_(keysSpent), until_(keysSpentUntil) {
    if (workReadingNoKeys == 0) return;
    keysSpentUntil = inputClockNow();
    keysSpent = true;
}

KeysTypedDuringTheWorkSpent::~KeysTypedDuringTheWorkSpent() {
    keysSpent = spent_;
    keysSpentUntil = until_;
}

bool typedAheadRoutingFits(const char* runningQt) {
    if (qstrcmp(runningQt, QT_VERSION_STR) == 0) return true;
    qCWarning(lcUi).noquote() << QStringLiteral(
                                     "keys typed ahead go as the toolkit sends them: the program "
                                     "was built with Qt %1 and runs with Qt %2, whose window "
                                     "system queue it does not read")
                                     .arg(QStringLiteral(QT_VERSION_STR),
                                          QString::fromLatin1(runningQt));
    return false;
}

void handleKeysWhereTheKeyboardIs() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The queue and the event loop are read by their layout in the release built against.
    const bool routing = typedAheadRoutingFits(qVersion());
    if (routing) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(new KeysWhereTheKeyboardIs);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &noteKeyboardWindow);
    }
    handleTheKeyboardUnderX(routing);
}

}  // namespace vcl
