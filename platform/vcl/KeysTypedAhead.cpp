#include "platform/vcl/KeysTypedAhead.h"

#include <QtCore/private/qeventloop_p.h>
#include <QtCore/private/qthread_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtGui/qpa/qwindowsysteminterface_p.h>
#include <xcb/xcb.h>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <vector>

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

bool blocked(QWindow* window) {
    return QGuiApplicationPrivate::instance() &&
           QGuiApplicationPrivate::instance()->isWindowBlocked(window);
}

bool canTakeKeys(const QWindow* window) {
    return window && window->isVisible() && !blocked(const_cast<QWindow*>(window));
}

// The windows that had the keyboard last, the latest first: while a box closes, the window system
// has not yet said where the keyboard went (under X it says so only when the window manager has
// moved it), and a key read meanwhile goes to the window that had it before the box.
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

// The window the keyboard is in as the program reads Addressed's key: Addressed itself while it is
// on show and nothing blocks it; the modal window that blocks it; for a window gone or hidden, the
// window that has the keyboard now (or the modal window standing over it).
QWindow* windowWithTheKeyboard(QWindow* addressed) {
    if (canTakeKeys(addressed)) return addressed;
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal->isVisible() && modal->windowHandle())
        return modal->windowHandle();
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

Wsi::KeyEvent* copyOf(const Wsi::KeyEvent* k) {
    auto* copy = new Wsi::KeyEvent(k->window.data(), k->timestamp, k->keyType, k->key, k->modifiers,
                                   k->nativeScanCode, k->nativeVirtualKey, k->nativeModifiers,
                                   k->unicode, k->repeat, k->repeatCount, k->device);
    copy->flags = k->flags;
    copy->source = k->source;
    return copy;
}

class KeysWhereTheKeyboardIs : public QWindowSystemEventHandler {
public:
    bool sendEvent(Wsi::WindowSystemEvent* event) override {
        const bool key = event->type == Wsi::Key;
        if (!held_.empty()) {
            if (readingLoopEnding()) {
                // Behind keys already waiting: waits too, in the order typed.
                if (!key) return QWindowSystemEventHandler::sendEvent(event);
                held_.push_back(copyOf(static_cast<Wsi::KeyEvent*>(event)));
                return true;
            }
            // The answer has been taken: the keys that waited come first, then this one.
            if (key) {
                Wsi::windowSystemEventQueue.prepend(copyOf(static_cast<Wsi::KeyEvent*>(event)));
                releaseHeld();
                return true;
            }
            releaseHeld();
        }
        if (!key) return QWindowSystemEventHandler::sendEvent(event);
        auto* k = static_cast<Wsi::KeyEvent*>(event);
        if (readingLoopEnding() && !k->nullWindow()) {
            held_.push_back(copyOf(k));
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
        QWindow* to = windowWithTheKeyboard(addressed);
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

    // The keys that waited go back to the head of the queue, in the order typed, before anything
    // typed since.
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

    std::vector<Wsi::KeyEvent*> held_;
    bool waiting_ = false;
};

// Under X: a key addressed to a window of the program that is gone (a box destroyed before its
// keys were read) is handed on as addressed to a window that is there, which the handler above
// sends on to the keyboard's window; the platform would drop it.
class KeysOfWindowsGone : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        const uint8_t type = generic->response_type & ~0x80;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        if (known(key->event)) return false;
        if (QWindow* to = windowWithTheKeyboard(nullptr); to && to->handle())
            key->event = xcb_window_t(to->winId());
        return false;
    }

private:
    static bool known(xcb_window_t id) {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == id) return true;
        return false;
    }
};

}  // namespace

void handleKeysWhereTheKeyboardIs() {
    static KeysWhereTheKeyboardIs* keys = nullptr;
    if (keys) return;
    keys = new KeysWhereTheKeyboardIs;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(keys);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &noteKeyboardWindow);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        qApp->installNativeEventFilter(new KeysOfWindowsGone);
}

}  // namespace vcl
