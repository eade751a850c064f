#include "platform/vcl/KeysTypedAhead.h"

#include <QtCore/private/qeventloop_p.h>
#include <QtCore/private/qthread_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtGui/qpa/qwindowsysteminterface_p.h>
#include <xcb/xcb.h>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QtGlobal>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <vector>

#include "platform/base/Log.h"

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

class KeysWhereTheKeyboardIs : public QWindowSystemEventHandler {
public:
    bool sendEvent(Wsi::WindowSystemEvent* event) override {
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

// Under X: the window of the program the server knows as Id, or none (one gone, or another
// program's).
QWindow* windowOfServerId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id) return w;
    return nullptr;
}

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
        if (windowOfServerId(key->event)) return false;
        if (QWindow* to = windowWithTheKeyboard(nullptr); to && to->handle())
            key->event = xcb_window_t(to->winId());
        return false;
    }
};

// The window that takes the keyboard once Going has gone: the window it stood over (its owner, or
// the box over that owner), else the modal window still up, else the window that had the keyboard
// before it.
QWindow* windowTakingTheKeyboardAfter(QWindow* going) {
    const auto shown = [going](QWindow* w) {
        return w && w != going && w->isVisible() && w->handle();
    };
    for (QWindow* owner = going->transientParent(); owner; owner = owner->transientParent()) {
        if (!shown(owner)) continue;
        QWindow* blocking = nullptr;
        if (QGuiApplicationPrivate::instance()->isWindowBlocked(owner, &blocking) &&
            shown(blocking))
            return blocking;
        return owner;
    }
    // Those shown last stand first in the list.
    for (QWindow* modal : QGuiApplicationPrivate::instance()->modalWindowList)
        if (shown(modal)) return modal;
    for (const QPointer<QWindow>& w : keyboardHistory())
        if (shown(w)) return w;
    return nullptr;
}

// Under X the window manager moves the keyboard between windows, in its own time; where it moves it
// to a window no longer there, the server sends the keys typed meanwhile to no window of the
// program (the window under the pointer, which may be a frame, the desktop), and they were lost
// before the program could see them: the Alt+A after 放弃's Y, the Enter answering the next box.
// So, as the desktop's owner takes the keyboard as its box goes:
// - a window of the program that has the keyboard gives it to the window that takes it next while
//   it is still on the screen, as it is hidden or destroyed;
// - a window going while another window of the program has the keyboard leaves it there, told
//   anew: a window manager slow to show the window (mapping it only after the program has already
//   hidden it again, a box answered before it came up) no longer gives it the keyboard then, its
//   word being older;
// - a window of the program hidden that the window manager gives the keyboard to all the same
//   gives it on at once.
class KeyboardHandedOnAsAWindowGoes : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyboardHandedOnAsAWindowGoes(xcb_connection_t* connection)
        : QObject(qApp), connection_(connection) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        // Every window is told as it is shown; it is told it goes before the server unmaps it, and
        // looked at again once it has (Hide) and as it is destroyed.
        if (event->type() == QEvent::Show)
            connect(window, &QWindow::visibleChanged, this,
                    &KeyboardHandedOnAsAWindowGoes::visibleChanged, Qt::UniqueConnection);
        else if (event->type() == QEvent::Hide ||
                 (event->type() == QEvent::PlatformSurface &&
                  static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                      QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed))
            going(window);
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        if ((generic->response_type & ~0x80) != XCB_FOCUS_IN) return false;
        auto* focusIn = static_cast<xcb_focus_in_event_t*>(message);
        if (focusIn->detail == XCB_NOTIFY_DETAIL_POINTER ||
            focusIn->detail == XCB_NOTIFY_DETAIL_INFERIOR)
            return false;
        QWindow* window = windowOfServerId(focusIn->event);
        if (window && !window->isVisible() && managed(window))
            if (QWindow* next = windowTakingTheKeyboardAfter(window)) giveTheKeyboard(next);
        return false;
    }

private:
    void visibleChanged(bool visible) {
        if (!visible)
            if (auto* window = qobject_cast<QWindow*>(sender())) going(window);
    }

    // Windows the window manager maps and gives the keyboard to (not lists, menus, tips).
    static bool managed(const QWindow* window) {
        const Qt::WindowType type = window->type();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
               !(window->flags() & Qt::X11BypassWindowManagerHint);
    }

    // The server's keyboard with no window: none, the window under the pointer, the desktop.
    bool noWindow(xcb_window_t focus) const {
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return true;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
            if (screens.data->root == focus) return true;
        return false;
    }

    void going(QWindow* window) {
        if (!window->handle() || !managed(window)) return;
        // The server's word, not the toolkit's: under load the toolkit may not yet have read where
        // the window manager has put the keyboard.
        const xcb_window_t focus = serverKeyboard();
        QWindow* next = nullptr;
        if (focus == xcb_window_t(window->winId()))
            next = windowTakingTheKeyboardAfter(window);
        else if (QWindow* holder = windowOfServerId(focus); holder && holder->isVisible())
            next = holder;
        // The window manager gave it the keyboard again between the hand and the unmapping (a
        // request of its own, late), and the server let the keyboard go to no window as it went.
        else if (noWindow(focus) && QGuiApplication::focusWindow())
            next = windowTakingTheKeyboardAfter(window);
        if (next) giveTheKeyboard(next);
    }

    // The time of the request itself: the window manager's word, given earlier (for a window it is
    // late to show), loses to it.
    void giveTheKeyboard(QWindow* to) {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, xcb_window_t(to->winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(connection_);
        // The server tells nothing where the keyboard stays where it was, and the toolkit, which
        // counts the window going as the one with the keyboard until it is gone, then counts none:
        // it is told, once the window has gone, where the keyboard is.
        QTimer::singleShot(0, this, [this, to = QPointer<QWindow>(to)] {
            if (to && to->isVisible() && QGuiApplication::focusWindow() != to &&
                !QApplication::activePopupWidget() && serverKeyboard() == xcb_window_t(to->winId()))
                QWindowSystemInterface::handleWindowActivated<
                    QWindowSystemInterface::SynchronousDelivery>(to, Qt::ActiveWindowFocusReason);
        });
    }

    // The window the server sends keys to now.
    xcb_window_t serverKeyboard() const {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        if (!reply) return XCB_NONE;
        const xcb_window_t focus = reply->focus;
        std::free(reply);
        return focus;
    }

    xcb_connection_t* connection_;
};

}  // namespace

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
    if (!typedAheadRoutingFits(qVersion())) return;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(new KeysWhereTheKeyboardIs);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &noteKeyboardWindow);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    qApp->installNativeEventFilter(new KeysOfWindowsGone);
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        auto* handedOn = new KeyboardHandedOnAsAWindowGoes(x11->connection());
        qApp->installEventFilter(handedOn);
        qApp->installNativeEventFilter(handedOn);
    }
}

}  // namespace vcl
