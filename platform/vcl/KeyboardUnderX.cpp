#include "platform/vcl/KeyboardUnderX.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <dlfcn.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/base/Log.h"
#include "platform/vcl/KeyboardWindows.h"
#include "platform/vcl/PressesAnywhere.h"

namespace {

using vcl::underx::later;
using vcl::underx::PressesAnywhere;
using vcl::underx::PressesSeen;

// In a stand-in below: the library's own call of the same name, which it hands on to.
#define LIBRARY_CALL(call) \
    static const auto library = reinterpret_cast<decltype(&::call)>(dlsym(RTLD_NEXT, #call))

// The program's side of the server, known once it is installed.
struct Server {
    xcb_connection_t* connection = nullptr;
    vcl::underx::ProgramOnTheServer program;
    xcb_atom_t activeWindow = XCB_NONE;  // _NET_ACTIVE_WINDOW
    xcb_atom_t userTime = XCB_NONE;      // _NET_WM_USER_TIME
    xcb_atom_t protocols = XCB_NONE;     // WM_PROTOCOLS
    xcb_atom_t takeFocus = XCB_NONE;     // WM_TAKE_FOCUS
    uint8_t inputExtension = 0;          // the major opcode of the input extension, 0 without
    // A window of the program never shown: a grab refused is asked for on it, which the server
    // answers as a grab on a window not viewable, so the toolkit hears no and goes on.
    xcb_window_t neverShown = XCB_NONE;
    // The latest time the server has told the program of, in any event that carries one (a
    // property changed, the pointer moved, an input); none before the first.
    xcb_timestamp_t latestSeen = XCB_CURRENT_TIME;
    bool timeSeen = false;
};

Server& server() {
    static Server s;
    return s;
}

bool ofTheProgram(xcb_connection_t* c) { return c && c == server().connection; }

PressesAnywhere& presses() { return PressesAnywhere::instance(); }

// The presses the program read from its own windows (keys; buttons and touches): the latest, and
// the times of the last few of each kind, by which a press seen anywhere is told as one the program
// read (a key and a click elsewhere may come within one millisecond).
class PressesRead {
public:
    enum Kind { Key, Pointer };
    void note(xcb_timestamp_t time, Kind kind) {
        if (!seen_ || later(time, last_)) last_ = time;
        seen_ = true;
        Recent& recent = recent_[kind];
        recent.times[recent.next] = time;
        recent.next = (recent.next + 1) % recent.times.size();
        recent.count = std::min(recent.count + 1, recent.times.size());
    }
    bool any() const { return seen_; }
    xcb_timestamp_t last() const { return last_; }
    bool read(xcb_timestamp_t time, Kind kind) const {
        const Recent& recent = recent_[kind];
        const auto end = recent.times.begin() + long(recent.count);
        return std::find(recent.times.begin(), end, time) != end;
    }

private:
    struct Recent {
        std::array<xcb_timestamp_t, 32> times{};
        size_t next = 0;
        size_t count = 0;
    };
    bool seen_ = false;
    xcb_timestamp_t last_ = XCB_CURRENT_TIME;
    std::array<Recent, 2> recent_{};
};

PressesRead& pressesRead() {
    static PressesRead read;
    return read;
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

bool windowOfTheProgram(xcb_window_t window) {
    return window != XCB_NONE && (window & ~server().program.idMask) == server().program.idBase;
}

bool noWindow(xcb_window_t focus) {
    return vcl::underx::keyboardOnNoWindow(server().connection, focus, server().program);
}

bool anotherProgramsWindow(xcb_window_t focus) {
    return !windowOfTheProgram(focus) && !noWindow(focus);
}

// Before the user's first press the program's start is what the user last did: its requests go
// as the toolkit makes them.
bool stamping() { return pressesRead().any(); }

// Rule 1: where the user is. The latest of the user's moves counts: one that took the user
// elsewhere (a pointer press the program did not read, made over no window of the program; the
// window manager's keys, after which another program has the server's keyboard) against one in the
// program (a press the program read, a pointer press over one of its windows, the window manager's
// keys bringing the keyboard to one of them). A move elsewhere within the millisecond of one in the
// program wins: the press elsewhere is the later in the hand. A key typed on its own takes the user
// nowhere.
bool userIsElsewhere() {
    if (!stamping() || !presses().known()) return false;
    const PressesSeen seen = presses().upToNow();
    const PressesRead& read = pressesRead();
    std::optional<xcb_timestamp_t> elsewhere;
    std::optional<xcb_timestamp_t> inTheProgram;
    const auto latest = [](std::optional<xcb_timestamp_t>& move, xcb_timestamp_t time) {
        if (!move || later(time, *move)) move = time;
    };
    if (read.any()) latest(inTheProgram, read.last());
    if (seen.pointerPressedOverTheProgram)
        latest(inTheProgram, seen.lastPointerPressOverTheProgram);
    if (seen.pointerPressed && !seen.latestPointerPressOverTheProgram &&
        !read.read(seen.lastPointerPress, PressesRead::Pointer))
        latest(elsewhere, seen.lastPointerPress);
    if (seen.modifiedKeyPressed && !read.read(seen.lastModifiedKeyPress, PressesRead::Key)) {
        const xcb_timestamp_t key = seen.lastModifiedKeyPress;
        const bool latestMove =
            (!elsewhere || later(key, *elsewhere)) && (!inTheProgram || later(key, *inTheProgram));
        if (latestMove) {
            const xcb_window_t focus = serverKeyboard();
            if (anotherProgramsWindow(focus))
                latest(elsewhere, key);
            else if (windowOfTheProgram(focus))
                latest(inTheProgram, key);
        }
    }
    return elsewhere && (!inTheProgram || !later(*inTheProgram, *elsewhere));
}

// Rule 2: the time every request for the keyboard carries.
xcb_timestamp_t lastPressInTheProgram() {
    xcb_timestamp_t time = pressesRead().last();
    const PressesSeen seen = presses().soFar();
    if (seen.pointerPressedOverTheProgram && later(seen.lastPointerPressOverTheProgram, time))
        time = seen.lastPointerPressOverTheProgram;
    return time;
}

// A request made before the user's first press with no time of its own (the hand-on as a window
// goes) carries the latest time the program has seen: with the server's current time it would
// outrank every later request stamped with the user's time, which the server would then refuse.
xcb_timestamp_t unstampedTime(xcb_timestamp_t time) {
    return time == XCB_CURRENT_TIME && server().timeSeen ? server().latestSeen : time;
}

// Rule 3: whether a request for the keyboard for Window is made: not while the user is elsewhere,
// and not where the keyboard is on Window already (there is nothing to ask the window manager for,
// and a request still on its way to a window manager slow to act would undo the click on another
// program it has yet to act on).
bool mayAsk(xcb_window_t window) { return serverKeyboard() != window && !userIsElsewhere(); }

// The requests the program makes on its own behalf that the stand-ins pass as they are: the hold's
// grab (made while the hold's watch is locked), and a waiting window taking the keyboard the user
// came to it with (rule 4), stamped with the time of the user's coming.
struct OwnRequest {
    bool hold = false;
    bool usersComing = false;
};
thread_local OwnRequest ownRequest;

void noteSeen(xcb_timestamp_t time) {
    Server& s = server();
    if (time == XCB_CURRENT_TIME) return;
    if (!s.timeSeen || later(time, s.latestSeen)) s.latestSeen = time;
    s.timeSeen = true;
}

// Defined with the waiting windows below.
void refusedWhileTheUserIsElsewhere(xcb_window_t window);

}  // namespace

// The stand-ins: the toolkit's calls reach these first (their names are exported from the
// program), and only the program's own connection is looked at.
extern "C" {

xcb_void_cookie_t xcb_set_input_focus(xcb_connection_t* c, uint8_t revert_to, xcb_window_t focus,
                                      xcb_timestamp_t time) {
    LIBRARY_CALL(xcb_set_input_focus);
    if (ofTheProgram(c) && stamping() && !ownRequest.usersComing) {
        if (!mayAsk(focus)) {
            refusedWhileTheUserIsElsewhere(focus);
            return xcb_no_operation(c);
        }
        time = lastPressInTheProgram();
    } else if (ofTheProgram(c)) {
        time = unstampedTime(time);
    }
    return library(c, revert_to, focus, time);
}

xcb_void_cookie_t xcb_send_event(xcb_connection_t* c, uint8_t propagate, xcb_window_t destination,
                                 uint32_t event_mask, const char* event) {
    LIBRARY_CALL(xcb_send_event);
    if (!ofTheProgram(c) || !event || (event[0] & ~0x80) != XCB_CLIENT_MESSAGE)
        return library(c, propagate, destination, event_mask, event);
    xcb_client_message_event_t message;
    std::memcpy(&message, event, sizeof message);
    if (message.type != server().activeWindow || message.format != 32)
        return library(c, propagate, destination, event_mask, event);
    if (stamping()) {
        if (!mayAsk(message.window)) {
            refusedWhileTheUserIsElsewhere(message.window);
            return xcb_no_operation(c);
        }
        message.data.data32[1] = lastPressInTheProgram();
    } else {
        message.data.data32[1] = unstampedTime(message.data.data32[1]);
    }
    return library(c, propagate, destination, event_mask, reinterpret_cast<const char*>(&message));
}

xcb_void_cookie_t xcb_change_property(xcb_connection_t* c, uint8_t mode, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type, uint8_t format,
                                      uint32_t data_len, const void* data) {
    LIBRARY_CALL(xcb_change_property);
    if (ofTheProgram(c) && property == server().userTime && property != XCB_NONE && format == 32 &&
        data_len == 1 && data && stamping()) {
        uint32_t time = 0;
        std::memcpy(&time, data, sizeof time);
        // 0 asks that the window not be given the keyboard as it comes up, and stays so.
        if (time != 0) time = lastPressInTheProgram();
        return library(c, mode, window, property, type, format, data_len, &time);
    }
    return library(c, mode, window, property, type, format, data_len, data);
}

xcb_grab_keyboard_cookie_t xcb_grab_keyboard(xcb_connection_t* c, uint8_t owner_events,
                                             xcb_window_t grab_window, xcb_timestamp_t time,
                                             uint8_t pointer_mode, uint8_t keyboard_mode) {
    LIBRARY_CALL(xcb_grab_keyboard);
    if (ofTheProgram(c)) {
        bool refused = false;
        if (stamping()) {
            refused = !ownRequest.hold && userIsElsewhere() && server().neverShown != XCB_NONE;
            if (refused) grab_window = server().neverShown;
            time = lastPressInTheProgram();
        } else {
            time = unstampedTime(time);
        }
        // A list or menu of the toolkit's grabs the keyboard itself, in place of a hold; a grab
        // refused leaves none to take its place, and the hold goes with it.
        if (!ownRequest.hold) presses().holdTakenOver(!refused);
    }
    return library(c, owner_events, grab_window, time, pointer_mode, keyboard_mode);
}

}  // extern "C"

namespace vcl {
namespace {

// Under X: the window of the program the server knows as Id, or none (one gone, or another
// program's).
QWindow* windowOfServerId(xcb_window_t id) {
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && xcb_window_t(w->winId()) == id) return w;
    return nullptr;
}

// Rule 4: a window of the program shown while the user is in another program (the main window
// coming up after a login, the user having clicked a terminal meanwhile; a box a key raised, read
// only after the user's click elsewhere) comes up taking no keyboard: a window manager gives a new
// window of its own the keyboard whatever time it carries, and one slow to act gives a box the
// keyboard while it still counts its owner as the window the user works in, after the click it has
// yet to act on; the keys the user typed into the other program then went into the window. It is
// shown as a window that takes no keyboard, and takes it once the user comes to it: a click on it,
// the window manager's word to it after a press of the user's (a click on its owner, which a box
// blocks), or the keyboard reaching it anyhow.
class WindowsShownWhileTheUserIsElsewhere : public QObject {
public:
    WindowsShownWhileTheUserIsElsewhere() : QObject(qApp) {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (!now) return;
            std::erase(comingUp_, now);
            userCameTo(now, XCB_CURRENT_TIME);
        });
    }

    // The user came to Window (a press on it, the window manager's word): one that waits takes the
    // keyboard now, with the time of the user's coming.
    void userCameTo(QWindow* window, xcb_timestamp_t time) {
        const auto it = waiting(window);
        if (it == waiting_.end()) return;
        waiting_.erase(it);
        window->setFlags(window->flags() & ~Qt::WindowDoesNotAcceptFocus);
        if (time == XCB_CURRENT_TIME || !window->isVisible()) return;
        ownRequest.usersComing = true;
        xcb_set_input_focus(server().connection, XCB_INPUT_FOCUS_PARENT,
                            xcb_window_t(window->winId()), time);
        ownRequest.usersComing = false;
        xcb_flush(server().connection);
    }
    void userCameTo(xcb_window_t id, xcb_timestamp_t time) {
        if (!waiting_.empty())
            if (QWindow* window = windowOfServerId(id)) userCameTo(window, time);
    }

    // The window manager's word that it gives Id the keyboard, stamped Time: for a window that
    // waits, the user's coming only where the user has pressed something since it came up (a click
    // on its title bar, the keys that cycle the windows), and not where it carries the time of a
    // click elsewhere. The word a window manager sends of its own accord as the window comes up
    // carries no press of the user's, only a time later than the click that took the user
    // elsewhere.
    void keyboardGivenTo(xcb_window_t id, xcb_timestamp_t time) {
        if (waiting_.empty()) return;
        QWindow* window = windowOfServerId(id);
        const auto it = waiting(window);
        if (it == waiting_.end()) return;
        const PressesSeen seen = presses().upToNow();
        if (seen.presses == it->pressesWhenShown) return;
        // The user's latest move took them to another program: the word comes of the window
        // manager's own accord (it frames and focuses a new window after acting on the click).
        if (userIsElsewhere()) return;
        if (seen.pointerPressed && !seen.latestPointerPressOverTheProgram &&
            seen.lastPointerPress == time)
            return;
        userCameTo(window, time);
    }

    // A window shown as the user was still in the program, whose request for the keyboard found
    // the user gone to another program meanwhile (the click came as it was being shown): it waits
    // as one shown then would, unless it has the keyboard already. The window manager, slow to
    // act, would otherwise give it the keyboard after acting on the click.
    void waitFromNow(xcb_window_t id) {
        QWindow* window = windowOfServerId(id);
        if (window && withoutTheKeyboard(window)) startWaiting(window);
    }

    // The user pressed a pointer's button over no window of the program: the windows still coming
    // up (not yet on the screen) wait from now, before the window manager maps them. One slow to
    // act maps a box shown just before the click after acting on it, and gives it the keyboard
    // while it still counts the box's owner as the window the user works in; the box's own request
    // for the keyboard, which would find the user gone, is made only once it is mapped, too late.
    void userPressedElsewhere() {
        // A press in the program since leaves the windows coming up for the next press elsewhere.
        if (comingUp_.empty() || !userIsElsewhere()) return;
        std::vector<QPointer<QWindow>> comingUp;
        comingUp.swap(comingUp_);
        for (const QPointer<QWindow>& window : comingUp)
            if (window && !window->isExposed() && withoutTheKeyboard(window)) startWaiting(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Told before the server maps the window.
        if (event->type() != QEvent::Show || !watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        if (waitsForTheUser(window))
            startWaiting(window);
        else if (mayWait(window))
            comingUp(window);
        return false;
    }

private:
    struct Waiting {
        QPointer<QWindow> window;
        unsigned pressesWhenShown;
    };

    // A plain window or a dialog that takes the keyboard (a waiting one takes none).
    static bool mayWait(const QWindow* window) {
        const Qt::WindowType type = window->type();
        return (type == Qt::Window || type == Qt::Dialog) &&
               !(window->flags() & Qt::WindowDoesNotAcceptFocus);
    }

    static bool waitsForTheUser(const QWindow* window) {
        return mayWait(window) && userIsElsewhere();
    }

    // A window shown that may wait and has not the keyboard: neither the toolkit's word nor the
    // server's puts it there. (A box counts as active while its owner is, keyboard or not.)
    static bool withoutTheKeyboard(const QWindow* window) {
        return window->isVisible() && window->handle() && mayWait(window) &&
               QGuiApplication::focusWindow() != window &&
               serverKeyboard() != xcb_window_t(window->winId());
    }

    void comingUp(QWindow* window) {
        std::erase_if(comingUp_, [window](const QPointer<QWindow>& w) {
            return !w || w == window || !w->isVisible() || w->isExposed();
        });
        comingUp_.push_back(window);
    }

    void startWaiting(QWindow* window) {
        std::erase(comingUp_, window);
        std::erase_if(waiting_, [](const Waiting& w) { return !w.window; });
        waiting_.push_back({window, presses().soFar().presses});
        window->setFlags(window->flags() | Qt::WindowDoesNotAcceptFocus);
    }

    std::vector<Waiting>::iterator waiting(const QWindow* window) {
        return std::find_if(waiting_.begin(), waiting_.end(),
                            [window](const Waiting& w) { return window && w.window == window; });
    }

    std::vector<Waiting> waiting_;
    // Windows shown as the user was in the program, not yet on the screen nor given the keyboard.
    std::vector<QPointer<QWindow>> comingUp_;
};

WindowsShownWhileTheUserIsElsewhere* windowsWaiting = nullptr;

// What the server tells the program: the time of each press of the user's read from its windows
// (keys, buttons, touches), the times of the rest, the window manager's word to a window that
// waits, and the keys addressed to a window gone.
class ServerEventsRead : public QAbstractNativeEventFilter {
public:
    explicit ServerEventsRead(bool routing) : routing_(routing) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        noteTimeOf(generic);
        switch (generic->response_type & ~0x80) {
            case XCB_KEY_PRESS: {
                auto* key = static_cast<xcb_key_press_event_t*>(message);
                pressesRead().note(key->time, PressesRead::Key);
                if (routing_) toAWindowThatIsThere(key);
                break;
            }
            case XCB_KEY_RELEASE:
                if (routing_) toAWindowThatIsThere(static_cast<xcb_key_press_event_t*>(message));
                break;
            case XCB_BUTTON_PRESS: {
                const auto* button = static_cast<xcb_button_press_event_t*>(message);
                pressesRead().note(button->time, PressesRead::Pointer);
                if (windowsWaiting) windowsWaiting->userCameTo(button->event, button->time);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                auto* m = static_cast<xcb_client_message_event_t*>(message);
                if (m->type == server().protocols && m->format == 32 &&
                    m->data.data32[0] == server().takeFocus && windowsWaiting)
                    windowsWaiting->keyboardGivenTo(m->window, m->data.data32[1]);
                break;
            }
            case XCB_GE_GENERIC:
                noteInputOfTheExtension(message);
                break;
            default:
                break;
        }
        return false;
    }

private:
    // The time an event carries, where it carries one.
    static void noteTimeOf(const xcb_generic_event_t* e) {
        switch (e->response_type & ~0x80) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY:
            case XCB_ENTER_NOTIFY:
            case XCB_LEAVE_NOTIFY:
                // These share the layout of a key's press up to its time.
                noteSeen(reinterpret_cast<const xcb_key_press_event_t*>(e)->time);
                break;
            case XCB_PROPERTY_NOTIFY:
                noteSeen(reinterpret_cast<const xcb_property_notify_event_t*>(e)->time);
                break;
            default:
                break;
        }
    }

    // The input extension's pointer and key events (the toolkit reads the pointer through it):
    // every such event has its kind and time where a button's press has them.
    static void noteInputOfTheExtension(const void* message) {
        const auto* e = static_cast<const xcb_input_button_press_event_t*>(message);
        if (server().inputExtension == 0 || e->extension != server().inputExtension) return;
        switch (e->event_type) {
            case XCB_INPUT_KEY_PRESS:
            case XCB_INPUT_BUTTON_PRESS:
            case XCB_INPUT_TOUCH_BEGIN:
                noteSeen(e->time);
                pressesRead().note(e->time, e->event_type == XCB_INPUT_KEY_PRESS
                                                ? PressesRead::Key
                                                : PressesRead::Pointer);
                if (e->event_type != XCB_INPUT_KEY_PRESS && windowsWaiting)
                    windowsWaiting->userCameTo(e->event, e->time);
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

// Rule 5, the hold: the keyboard held for To, the window taking it after Going, while the window
// manager has yet to finish with Going; the thread reading the presses anywhere lets go of it.
void heldWhileTheManagerMovesOn(QWindow* to, xcb_window_t going) {
    // A list or menu of the toolkit's holds the keyboard itself, and lets go of it as it closes.
    if (QApplication::activePopupWidget() || userIsElsewhere()) return;
    presses().hold(going, [to] {
        xcb_connection_t* c = server().connection;
        ownRequest.hold = true;
        // Stamped by the stand-in, as every request for the keyboard is.
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            c,
            xcb_grab_keyboard(c, 1, xcb_window_t(to->winId()), XCB_CURRENT_TIME,
                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        ownRequest.hold = false;
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return granted;
    });
}

// Under X the window manager moves the keyboard between windows, in its own time; where it has not
// yet moved it on from a window that has gone, the server sends the keys typed meanwhile to no
// window of the program (the window under the pointer, which may be a frame, the desktop, another
// program), and they were lost: the Alt+A after 放弃's Y, the Enter answering the next box. So, as
// the desktop's owner takes the keyboard as its box goes, a window of the program that has the
// keyboard gives it to the window that takes it next while it is still on the screen, as it is
// hidden or destroyed (rule 5), and the keyboard is held for that window meanwhile.
class KeyboardHandedOnAsAWindowGoes : public QObject {
public:
    KeyboardHandedOnAsAWindowGoes() : QObject(qApp) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this,
                &KeyboardHandedOnAsAWindowGoes::focusWindowChanged);
        settle_.setSingleShot(true);
        connect(&settle_, &QTimer::timeout, this, &KeyboardHandedOnAsAWindowGoes::settle);
    }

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

private:
    void visibleChanged(bool visible) {
        if (!visible)
            if (auto* window = qobject_cast<QWindow*>(sender())) going(window);
    }

    // The toolkit reads the server's word on the keyboard in its own time: a word about a box that
    // keys typed ahead have answered and taken off the screen meanwhile (the window manager gave it
    // the keyboard late) comes after the box has gone, and the toolkit then counts the box, or no
    // window, as the one with the keyboard, while the server keeps it on the window beneath and
    // tells nothing more: the program counted itself inactive, and the shortcuts typed next (Alt+A
    // for the next voucher) did nothing. Once the toolkit's word has settled, it is told where the
    // server has the keyboard.
    void focusWindowChanged(QWindow* now) {
        if (now && now->isVisible() && now->handle()) return;
        settleTries_ = 0;
        settle_.start(0);
    }

    // Where the server has the keyboard on no window yet (the window manager still moving it on),
    // it is looked at again a while: the window manager's word that puts it on a window of the
    // program may come as a change the toolkit hears nothing of (the keyboard back on the window
    // the toolkit last counted gone).
    void settle() {
        QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus->isVisible() && focus->handle()) return;
        const xcb_window_t server = serverKeyboard();
        if (QWindow* holder = windowOfServerId(server); holder && managed(holder)) {
            toolkitToldTheKeyboardIsOn(holder);
            return;
        }
        if (noWindow(server) && ++settleTries_ < kSettleTries) settle_.start(kSettleEveryMs);
    }

    // A modal window (a box, a dialog) takes the keyboard as it comes up, whether or not the
    // window manager has yet given it.
    static bool hadTheKeyboard(QWindow* window, xcb_window_t id) {
        if (window->modality() != Qt::NonModal) return true;
        if (QGuiApplication::focusWindow() == window) return true;
        if (QWidget* active = QApplication::activeWindow();
            active && active->windowHandle() == window)
            return true;
        return serverKeyboard() == id;
    }

    // Windows the window manager maps and gives the keyboard to (not lists, menus, tips).
    static bool managed(const QWindow* window) {
        const Qt::WindowType type = window->type();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop &&
               !(window->flags() & Qt::X11BypassWindowManagerHint);
    }

    void going(QWindow* window) {
        if (!window->handle() || !managed(window)) return;
        const xcb_window_t id = xcb_window_t(window->winId());
        QWindow* next = windowTakingTheKeyboardAfter(window);
        // A modal window, the window the toolkit counts as having the keyboard, or the one the
        // server gives keys to: the window manager has yet to move the keyboard on from it.
        if (next && hadTheKeyboard(window, id)) heldWhileTheManagerMovesOn(next, id);
        // The server's word, not the toolkit's: under load the toolkit may not yet have read where
        // the window manager has put the keyboard.
        if (next && serverKeyboard() == id) handedOn(next);
    }

    // Rule 5, the hand-on: stamped by the stand-in, as every request for the keyboard is.
    void handedOn(QWindow* to) {
        xcb_set_input_focus(server().connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(to->winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(server().connection);
        toldWhereTheKeyboardIs(to);
    }

    // The server tells nothing where the keyboard stays where it was, and the toolkit, which counts
    // the window going as the one with the keyboard until it is gone, then counts none: it is told,
    // once the window has gone, where the keyboard is.
    void toldWhereTheKeyboardIs(QWindow* to) {
        QTimer::singleShot(0, this, [to = QPointer<QWindow>(to)] {
            if (to) toolkitToldTheKeyboardIsOn(to);
        });
    }

    // The toolkit counts To as having the keyboard, where the server has it on To and no list of
    // the program is dropped (a list holds the keyboard itself).
    static void toolkitToldTheKeyboardIsOn(QWindow* to) {
        if (to->isVisible() && QGuiApplication::focusWindow() != to &&
            !QApplication::activePopupWidget() && serverKeyboard() == xcb_window_t(to->winId()))
            QWindowSystemInterface::handleWindowActivated<
                QWindowSystemInterface::SynchronousDelivery>(to, Qt::ActiveWindowFocusReason);
    }

    static constexpr int kSettleEveryMs = 20;
    static constexpr int kSettleTries = 100;
    QTimer settle_;
    int settleTries_ = 0;
};

// Whether the program's own calls reach the stand-ins above rather than the library's: they do
// only when the program exports their names, which the library's callers then find first.
bool standInsReached() {
    return dlsym(RTLD_DEFAULT, "xcb_send_event") == reinterpret_cast<void*>(&::xcb_send_event) &&
           dlsym(RTLD_DEFAULT, "xcb_set_input_focus") ==
               reinterpret_cast<void*>(&::xcb_set_input_focus);
}

// The name of the display the toolkit opened (its -display option, else $DISPLAY), for the
// program's own connection to the same server.
QByteArray displayTheToolkitOpened(QNativeInterface::QX11Application* x11) {
    if (const char* name = underx::displayNameOf(x11->display())) return QByteArray(name);
    return qgetenv("DISPLAY");
}

}  // namespace

bool keyboardRequestsStamped() { return server().connection && standInsReached(); }

bool pressesAnywhereKnown() { return underx::PressesAnywhere::instance().known(); }

void handleTheKeyboardUnderX(bool routing) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    Server& s = server();
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    s.program.toolkit = c;
    s.program.idBase = setup->resource_id_base;
    s.program.idMask = setup->resource_id_mask;
    atomsNamed(c,
               {"_NET_ACTIVE_WINDOW", "_NET_WM_USER_TIME", "WM_PROTOCOLS", "WM_TAKE_FOCUS",
                "_NET_SUPPORTING_WM_CHECK", "WM_STATE", "_NET_CLIENT_LIST"},
               {&s.activeWindow, &s.userTime, &s.protocols, &s.takeFocus, &s.program.managerCheck,
                &s.program.wmState, &s.program.clientList});
    if (const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
        input && input->present)
        s.inputExtension = input->major_opcode;
    if (auto screens = xcb_setup_roots_iterator(setup); screens.rem) {
        s.neverShown = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, s.neverShown, screens.data->root, -1, -1, 1, 1,
                          0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(c);
    }
    s.connection = c;
    const QByteArray display = displayTheToolkitOpened(x11);
    windowsWaiting = new WindowsShownWhileTheUserIsElsewhere;
    // Told on the thread that read the press (the presses' own, which ends as the program quits);
    // the windows are looked at on the program's, once the press is counted.
    const auto pressedElsewhere = [waiting = windowsWaiting] {
        QMetaObject::invokeMethod(
            waiting, [waiting] { waiting->userPressedElsewhere(); }, Qt::QueuedConnection);
    };
    if (!presses().start(display.isEmpty() ? nullptr : display.constData(), s.program,
                         pressedElsewhere))
        qCWarning(lcUi).noquote() << QStringLiteral(
            "the user's presses on the desktop are not known (the X server refused the program's "
            "connection for them, or has no input extension 2.2): the program takes the keyboard "
            "as if no other program were beside it");
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { presses().stop(); });
    if (!standInsReached())
        qCWarning(lcUi).noquote() << QStringLiteral(
            "the program's requests for the keyboard go unstamped: its X calls are not exported "
            "(a program built without the names of KeyboardUnderX.symbols)");
    qApp->installNativeEventFilter(new ServerEventsRead(routing));
    // The hand-on reads which window blocks another, known only through the toolkit's structures.
    if (routing) qApp->installEventFilter(new KeyboardHandedOnAsAWindowGoes);
}

}  // namespace vcl

namespace {

// Only the program's own thread touches its windows: a request made elsewhere is dropped all the
// same.
void refusedWhileTheUserIsElsewhere(xcb_window_t window) {
    if (!vcl::windowsWaiting || QThread::currentThread() != vcl::windowsWaiting->thread()) return;
    if (userIsElsewhere()) vcl::windowsWaiting->waitFromNow(window);
}

}  // namespace
