#include "platform/vcl/KeyboardUnderX.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qpa/qplatformnativeinterface.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <dlfcn.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Log.h"
#include "platform/vcl/KeyboardWindows.h"

namespace {

// In a stand-in below: the library's own call of the same name, which it hands on to.
#define LIBRARY_CALL(call) \
    static const auto library = reinterpret_cast<decltype(&::call)>(dlsym(RTLD_NEXT, #call))

// X times are milliseconds that wrap around; A is later than B within half the circle.
bool later(xcb_timestamp_t a, xcb_timestamp_t b) { return int32_t(a - b) > 0; }

// The program's side of the server, known once it is installed.
struct Server {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t activeWindow = XCB_NONE;    // _NET_ACTIVE_WINDOW
    xcb_atom_t managerCheck = XCB_NONE;    // _NET_SUPPORTING_WM_CHECK
    xcb_atom_t state = XCB_NONE;           // _NET_WM_STATE
    xcb_atom_t modalState = XCB_NONE;      // _NET_WM_STATE_MODAL
    xcb_atom_t userTime = XCB_NONE;        // _NET_WM_USER_TIME
    xcb_atom_t userTimeWindow = XCB_NONE;  // _NET_WM_USER_TIME_WINDOW
    uint8_t inputExtension = 0;            // the major opcode of the input extension, 0 without
    // The latest time the server has told the program of, in any event that carries one.
    xcb_timestamp_t latestSeen = XCB_CURRENT_TIME;
    bool timeSeen = false;
    // The latest press of the user's the program read from its own windows.
    xcb_timestamp_t lastPress = XCB_CURRENT_TIME;
    bool pressRead = false;
    // The windows shown modal that have not had the keyboard since (rule 7).
    std::unordered_set<xcb_window_t> modalOnceTheyHaveTheKeyboard;
    // The window the toolkit keeps each window's user time on, and that window (rule 3).
    std::unordered_map<xcb_window_t, xcb_window_t> userTimeKeptFor;
};

Server& server() {
    static Server s;
    return s;
}

bool ofTheProgram(xcb_connection_t* c) { return c && c == server().connection; }

void noteSeen(xcb_timestamp_t time) {
    Server& s = server();
    if (time == XCB_CURRENT_TIME) return;
    if (!s.timeSeen || later(time, s.latestSeen)) s.latestSeen = time;
    s.timeSeen = true;
}

void notePress(xcb_timestamp_t time) {
    Server& s = server();
    noteSeen(time);
    if (!s.pressRead || later(time, s.lastPress)) s.lastPress = time;
    s.pressRead = true;
}

// Before the user's first press the program's start is what the user last did: its requests go
// as the toolkit makes them.
bool stamping() { return server().pressRead; }

// Rule 1: the time of the user's last press in the program. The window manager's word that it
// gives a window of the program the keyboard is none of the user's: it may carry the time of a
// click on another program it acted on in the same moment.
xcb_timestamp_t lastPressInTheProgram() { return server().lastPress; }

// A request made before the user's first press with no time of its own carries the latest time the
// program has seen: with the server's current time it would outrank every later request stamped
// with the user's time, which the server would then refuse.
xcb_timestamp_t unstampedTime(xcb_timestamp_t time) {
    return time == XCB_CURRENT_TIME && server().timeSeen ? server().latestSeen : time;
}

// Under X: the window of the program the server knows as Id, or none (one gone, or another
// program's).
QWindow* windowOfServerId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id) return w;
    return nullptr;
}

// The window the server sends keys to now.
xcb_window_t serverKeyboard() {
    xcb_connection_t* c = server().connection;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply) return XCB_NONE;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    return focus;
}

// The server's keyboard on no window at all: none, the window under the pointer, a root window, or
// the window manager's own (where it puts the keyboard when it gives it to none).
bool keyboardOnNoWindow(xcb_window_t focus) {
    xcb_connection_t* c = server().connection;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return true;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem;
         xcb_screen_next(&screens)) {
        if (screens.data->root == focus) return true;
        if (server().managerCheck == XCB_NONE) continue;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, screens.data->root, server().managerCheck,
                                                    XCB_ATOM_WINDOW, 0, 1),
                                   nullptr);
        const bool managers = reply && reply->format == 32 &&
                              xcb_get_property_value_length(reply) >= 4 &&
                              *static_cast<xcb_window_t*>(xcb_get_property_value(reply)) == focus;
        std::free(reply);
        if (managers) return true;
    }
    return false;
}

// The server's time now, by a round trip through the toolkit (it changes a property and reads the
// time of its change); none where it cannot tell.
std::optional<xcb_timestamp_t> serverTimeNow() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) return {};
    const auto time = xcb_timestamp_t(quintptr(native->nativeResourceForScreen(
        QByteArrayLiteral("gettimestamp"), QGuiApplication::primaryScreen())));
    if (time == XCB_CURRENT_TIME) return {};
    return time;
}

// Rule 2: the time a request for the keyboard carries. Where no window at all has the server's
// keyboard (the program's last window went, and the window manager gave it to none), nobody's keys
// can go astray, but the window manager's own move to no window may be later than the user's last
// press: the request then carries the server's time read before the program saw the keyboard on no
// window, so that a click on another program after that still wins.
xcb_timestamp_t stampFor(xcb_timestamp_t asked) {
    if (!stamping()) return unstampedTime(asked);
    const xcb_timestamp_t last = lastPressInTheProgram();
    if (!keyboardOnNoWindow(serverKeyboard())) return last;
    const std::optional<xcb_timestamp_t> now = serverTimeNow();
    if (!now || !keyboardOnNoWindow(serverKeyboard())) return last;
    return later(*now, last) ? *now : last;
}

// Rule 7: a window shown modal enters the modal state of the window manager once it has the
// keyboard, by the message a mapped window changes its state with.
void entersTheModalState(xcb_window_t window) {
    Server& s = server();
    if (!s.modalOnceTheyHaveTheKeyboard.erase(window)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = s.state;
    message.data.data32[0] = 1;  // _NET_WM_STATE_ADD
    message.data.data32[1] = s.modalState;
    message.data.data32[3] = 1;  // asked by the program itself
    xcb_connection_t* c = s.connection;
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_send_event(c, 0, root->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

}  // namespace

// The stand-ins: the toolkit's calls reach these first (their names are exported from the
// program), and only the program's own connection is looked at.
extern "C" {

// Rule 2: stamped.
xcb_void_cookie_t xcb_set_input_focus(xcb_connection_t* c, uint8_t revert_to, xcb_window_t focus,
                                      xcb_timestamp_t time) {
    LIBRARY_CALL(xcb_set_input_focus);
    if (ofTheProgram(c)) time = stampFor(time);
    return library(c, revert_to, focus, time);
}

// Rule 2, askTheServer: the toolkit's activation of a window of the program becomes a request to
// the server, stamped, for a window on the screen; the toolkit makes it once the window is mapped.
xcb_void_cookie_t xcb_send_event(xcb_connection_t* c, uint8_t propagate, xcb_window_t destination,
                                 uint32_t event_mask, const char* event) {
    LIBRARY_CALL(xcb_send_event);
    if (!ofTheProgram(c) || !event || (event[0] & ~0x80) != XCB_CLIENT_MESSAGE)
        return library(c, propagate, destination, event_mask, event);
    xcb_client_message_event_t message;
    std::memcpy(&message, event, sizeof message);
    if (message.type != server().activeWindow || message.format != 32)
        return library(c, propagate, destination, event_mask, event);
    if (!stamping()) {
        message.data.data32[1] = unstampedTime(message.data.data32[1]);
        return library(c, propagate, destination, event_mask,
                       reinterpret_cast<const char*>(&message));
    }
    const QWindow* window = windowOfServerId(message.window);
    if (!window || !window->isVisible()) return xcb_no_operation(c);
    return xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, message.window, XCB_CURRENT_TIME);
}

// Rule 7, modalOnceItHasTheKeyboard: the toolkit writes the state of a window it shows modal
// before mapping it; the modal state is kept back until the window has the keyboard. Some window
// managers give the keyboard to every window mapped in that state, whatever the time of the user's
// last word to it and whatever the user did since (a click on another program).
//
// Rule 3, its user time on the window itself: the toolkit keeps a window's user time on a little
// window of its own that it names on the window (_NET_WM_USER_TIME_WINDOW), and destroys that one
// first as the window goes. A box answered by keys typed ahead and gone again before a slow window
// manager read its user time came up without one, and was given the keyboard whatever the user did
// since: the user time is kept on the window itself, which a window manager reads while the window
// is there at all.
xcb_void_cookie_t xcb_change_property(xcb_connection_t* c, uint8_t mode, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type, uint8_t format,
                                      uint32_t length, const void* data) {
    LIBRARY_CALL(xcb_change_property);
    Server& s = server();
    if (ofTheProgram(c) && property != XCB_NONE && format == 32 && data && length == 1) {
        if (property == s.userTimeWindow) {
            s.userTimeKeptFor[*static_cast<const xcb_window_t*>(data)] = window;
            return xcb_no_operation(c);
        }
        if (property == s.userTime)
            if (const auto kept = s.userTimeKeptFor.find(window); kept != s.userTimeKeptFor.end())
                window = kept->second;
    }
    if (!ofTheProgram(c) || property != s.state || s.modalState == XCB_NONE || format != 32 ||
        !data)
        return library(c, mode, window, property, type, format, length, data);
    const auto* given = static_cast<const xcb_atom_t*>(data);
    std::vector<xcb_atom_t> states;
    bool modal = false;
    for (uint32_t i = 0; i < length; ++i) {
        if (given[i] == s.modalState)
            modal = true;
        else
            states.push_back(given[i]);
    }
    if (modal)
        s.modalOnceTheyHaveTheKeyboard.insert(window);
    else if (mode == XCB_PROP_MODE_REPLACE)
        s.modalOnceTheyHaveTheKeyboard.erase(window);
    return library(c, mode, window, property, type, format, uint32_t(states.size()), states.data());
}

// Rule 8, ownerTold: the toolkit tells the window manager the owner of a dialog only, and takes
// the property off every other window it shows; a window of the program that has an owner
// (WindowOwners.h) is told transient for it instead, so that the window manager keeps it above.
xcb_void_cookie_t xcb_delete_property(xcb_connection_t* c, xcb_window_t window,
                                      xcb_atom_t property) {
    LIBRARY_CALL(xcb_delete_property);
    if (ofTheProgram(c) && property == XCB_ATOM_WM_TRANSIENT_FOR)
        if (const QWindow* shown = windowOfServerId(window))
            if (const QWindow* owner = shown->transientParent(); owner && owner->handle()) {
                const auto ownerId = xcb_window_t(owner->winId());
                return xcb_change_property(c, XCB_PROP_MODE_REPLACE, window,
                                           XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                                           &ownerId);
            }
    return library(c, window, property);
}

}  // extern "C"

namespace vcl {
namespace {

// Windows the window manager maps and gives the keyboard to (not lists, menus, tips).
bool managed(const QWindow* window) {
    const Qt::WindowType type = window->type();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
           !(window->flags() & Qt::X11BypassWindowManagerHint);
}

// A plain window or a dialog that takes the keyboard.
bool takesTheKeyboard(const QWindow* window) {
    const Qt::WindowType type = window->type();
    return (type == Qt::Window || type == Qt::Dialog) &&
           !(window->flags() & Qt::WindowDoesNotAcceptFocus);
}

// Rule 3: a window shown after the user's first press comes up asking the window manager not to
// give it the keyboard (the toolkit writes its user time 0), and asks the server for it once it is
// mapped (the toolkit waits for the map to ask), stamped. A window the program shows on purpose
// without the keyboard keeps to that.
class ComesUpAsking : public QObject {
public:
    ComesUpAsking() : QObject(qApp) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Told before the server maps the window.
        if (event->type() != QEvent::Show || !watched->isWindowType() || !stamping()) return false;
        comesUpAsking(static_cast<QWindow*>(watched));
        return false;
    }

private:
    static void comesUpAsking(QWindow* window) {
        if (!managed(window) || !takesTheKeyboard(window)) return;
        static constexpr const char* kWithoutActivating = "_q_showWithoutActivating";
        static constexpr const char* kAsks = "vclComesUpAsking";
        const bool onPurpose =
            window->property(kWithoutActivating).toBool() && !window->property(kAsks).toBool();
        if (onPurpose) return;
        window->setProperty(kAsks, true);
        window->setProperty(kWithoutActivating, true);
        window->requestActivate();
    }
};

// The window that takes the keyboard once Going has gone: the window it stood over (its owner, or
// the modal window that blocks that owner), else the modal window still up, else the window that
// had the keyboard before it.
QWindow* windowTakingTheKeyboardAfter(QWindow* going) {
    const auto shown = [going](QWindow* w) {
        return w && w != going && w->isVisible() && w->handle();
    };
    for (QWindow* owner = going->transientParent(); owner; owner = owner->transientParent()) {
        if (!shown(owner)) continue;
        QWindow* blocking = nullptr;
        if (!keyboard::blocked(owner, &blocking)) return owner;
        if (shown(blocking)) return blocking;
        // The window going still counts as the modal one over its owner as it goes: the keyboard
        // goes to the modal window up beneath it.
        for (QWindow* modal : keyboard::modalWindows())
            if (shown(modal)) return modal;
        return owner;
    }
    for (QWindow* modal : keyboard::modalWindows())
        if (shown(modal)) return modal;
    for (const QPointer<QWindow>& w : keyboard::history())
        if (shown(w)) return w;
    return nullptr;
}

// Rule 4: a window of the program that has the server's keyboard as it is hidden or destroyed
// gives it to the window that takes it next while it is still on the screen. The window manager
// moves the keyboard on from a window that has gone in its own time, and the keys typed meanwhile
// went to no window of the program (the window under the pointer, a frame, another program): the
// Alt+A after 放弃's Y, the Enter answering the next box.
class KeyboardHandedOnAsAWindowGoes : public QObject {
public:
    KeyboardHandedOnAsAWindowGoes() : QObject(qApp) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        // Every window is told as it is shown; it is told it goes before the server unmaps it, and
        // as it is destroyed.
        if (event->type() == QEvent::Show)
            connect(window, &QWindow::visibleChanged, this,
                    &KeyboardHandedOnAsAWindowGoes::visibleChanged, Qt::UniqueConnection);
        else if (event->type() == QEvent::PlatformSurface &&
                 static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                     QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            handedOn(window);
            if (window->handle()) {
                const auto id = xcb_window_t(window->winId());
                server().modalOnceTheyHaveTheKeyboard.erase(id);
                std::erase_if(server().userTimeKeptFor,
                              [id](const auto& kept) { return kept.second == id; });
            }
        }
        return false;
    }

private:
    void visibleChanged(bool visible) {
        if (!visible)
            if (auto* window = qobject_cast<QWindow*>(sender())) handedOn(window);
    }

    // The server's word, not the toolkit's: under load the toolkit may not yet have read where the
    // window manager has put the keyboard. Stamped by the stand-in, as every request is.
    static void handedOn(QWindow* going) {
        if (!going->handle() || !managed(going)) return;
        if (serverKeyboard() != xcb_window_t(going->winId())) return;
        QWindow* next = windowTakingTheKeyboardAfter(going);
        if (!next) return;
        xcb_set_input_focus(server().connection, XCB_INPUT_FOCUS_PARENT,
                            xcb_window_t(next->winId()), XCB_CURRENT_TIME);
        xcb_flush(server().connection);
    }
};

// The toolkit reads the server's word on the keyboard in its own time: a word that a box had it,
// read after keys typed ahead answered the box and took it off the screen, leaves the toolkit
// counting no window as having the keyboard while the server has it on the window beneath and
// tells nothing more (the keyboard never left it). The program counted itself inactive, and the
// shortcuts typed next (Alt+A for the next voucher) did nothing. Where the toolkit counts no
// window, it is told where the server has the keyboard, once it has read all it had.
class ToolkitToldWhereTheKeyboardIs : public QObject {
public:
    ToolkitToldWhereTheKeyboardIs() : QObject(qApp) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now && now->isVisible()) return;
            QMetaObject::invokeMethod(this, &ToolkitToldWhereTheKeyboardIs::tell,
                                      Qt::QueuedConnection);
        });
    }

private:
    static void tell() {
        if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible()) return;
        QWindow* holder = windowOfServerId(serverKeyboard());
        if (!holder || !holder->isVisible() || !managed(holder) || keyboard::blocked(holder) ||
            QApplication::activePopupWidget())
            return;
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            holder, Qt::ActiveWindowFocusReason);
    }
};

// What the server tells the program: the time of each press of the user's read from its windows
// (keys, buttons, touches), the times of the rest, and the keys addressed to a window gone.
class ServerEventsRead : public QAbstractNativeEventFilter {
public:
    explicit ServerEventsRead(bool routing) : routing_(routing) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        switch (generic->response_type & ~0x80) {
            case XCB_KEY_PRESS: {
                auto* key = static_cast<xcb_key_press_event_t*>(message);
                notePress(key->time);
                if (routing_) toAWindowThatIsThere(key);
                break;
            }
            case XCB_KEY_RELEASE: {
                auto* key = static_cast<xcb_key_press_event_t*>(message);
                noteSeen(key->time);
                if (routing_) toAWindowThatIsThere(key);
                break;
            }
            case XCB_BUTTON_PRESS:
                notePress(static_cast<xcb_button_press_event_t*>(message)->time);
                break;
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY:
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY:
                // These share the layout of a key's press up to its time.
                noteSeen(static_cast<xcb_key_press_event_t*>(message)->time);
                break;
            case XCB_PROPERTY_NOTIFY:
                noteSeen(static_cast<xcb_property_notify_event_t*>(message)->time);
                break;
            case XCB_FOCUS_IN:
                hasTheKeyboard(static_cast<xcb_focus_in_event_t*>(message));
                break;
            case XCB_GE_GENERIC:
                noteInputOfTheExtension(message);
                break;
            default:
                break;
        }
        return false;
    }

private:
    // The input extension's pointer and key events (the toolkit reads the pointer through it):
    // every such event has its kind and time where a button's press has them.
    static void noteInputOfTheExtension(const void* message) {
        const auto* e = static_cast<const xcb_input_button_press_event_t*>(message);
        if (server().inputExtension == 0 || e->extension != server().inputExtension) return;
        switch (e->event_type) {
            case XCB_INPUT_KEY_PRESS:
            case XCB_INPUT_BUTTON_PRESS:
            case XCB_INPUT_TOUCH_BEGIN:
                notePress(e->time);
                break;
            case XCB_INPUT_KEY_RELEASE:
            case XCB_INPUT_BUTTON_RELEASE:
            case XCB_INPUT_TOUCH_END:
            case XCB_INPUT_MOTION:
                noteSeen(e->time);
                break;
            default:
                break;
        }
    }

    // Rule 7: a window shown modal that has the keyboard now enters the modal state; so does the
    // one that blocks a window of the program the window manager gave the keyboard to (the user
    // came back to its owner: the keyboard is the program's).
    void hasTheKeyboard(const xcb_focus_in_event_t* focus) const {
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER ||
            focus->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
            focus->detail == XCB_NOTIFY_DETAIL_NONE)
            return;
        entersTheModalState(focus->event);
        if (!routing_) return;
        QWindow* blocking = nullptr;
        if (QWindow* window = windowOfServerId(focus->event);
            window && keyboard::blocked(window, &blocking) && blocking && blocking->handle())
            entersTheModalState(xcb_window_t(blocking->winId()));
    }

    // Rule 6: a key addressed to a window of the program that is gone (a box destroyed before its
    // keys were read) is handed on as addressed to a window that is there, which the typed-ahead
    // routing sends on to the keyboard's window; the platform would drop it.
    static void toAWindowThatIsThere(xcb_key_press_event_t* key) {
        if (windowOfServerId(key->event)) return;
        if (QWindow* to = keyboard::windowWithTheKeyboard(nullptr); to && to->handle())
            key->event = xcb_window_t(to->winId());
    }

    bool routing_;
};

// Whether the program's own calls reach the stand-ins above rather than the library's: they do
// only when the program exports their names, which the library's callers then find first.
bool standInsReached() {
    return dlsym(RTLD_DEFAULT, "xcb_send_event") == reinterpret_cast<void*>(&::xcb_send_event) &&
           dlsym(RTLD_DEFAULT, "xcb_set_input_focus") ==
               reinterpret_cast<void*>(&::xcb_set_input_focus) &&
           dlsym(RTLD_DEFAULT, "xcb_change_property") ==
               reinterpret_cast<void*>(&::xcb_change_property) &&
           dlsym(RTLD_DEFAULT, "xcb_delete_property") ==
               reinterpret_cast<void*>(&::xcb_delete_property);
}

// The atoms of Names into Atoms, asked for together: one wait for the server, not one each.
template <size_t N>
void atomsNamed(xcb_connection_t* c, const char* const (&names)[N], xcb_atom_t* const (&atoms)[N]) {
    xcb_intern_atom_cookie_t cookies[N];
    for (size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    for (size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        *atoms[i] = reply ? reply->atom : XCB_NONE;
        std::free(reply);
    }
}

}  // namespace

namespace keyboard {

QWindow* windowTheSystemSendsKeysTo() {
    if (!server().connection) return nullptr;
    return windowOfServerId(serverKeyboard());
}

}  // namespace keyboard

bool keyboardRequestsStamped() { return server().connection && standInsReached(); }

void handleTheKeyboardUnderX(bool routing) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    Server& s = server();
    xcb_connection_t* c = x11->connection();
    atomsNamed(c,
               {"_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STATE",
                "_NET_WM_STATE_MODAL", "_NET_WM_USER_TIME", "_NET_WM_USER_TIME_WINDOW"},
               {&s.activeWindow, &s.managerCheck, &s.state, &s.modalState, &s.userTime,
                &s.userTimeWindow});
    if (const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
        input && input->present)
        s.inputExtension = input->major_opcode;
    s.connection = c;
    if (!standInsReached())
        qCWarning(lcUi).noquote() << QStringLiteral(
            "the program's requests for the keyboard go unstamped: its X calls are not exported "
            "(a program built without the names of KeyboardUnderX.symbols)");
    qApp->installNativeEventFilter(new ServerEventsRead(routing));
    new ComesUpAsking;
    // The hand-on reads which window blocks another, known only through the toolkit's structures.
    if (routing) {
        qApp->installEventFilter(new KeyboardHandedOnAsAWindowGoes);
        new ToolkitToldWhereTheKeyboardIs;
    }
}

}  // namespace vcl
