#include "platform/vcl/KeyboardUnderX.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <dlfcn.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPlatformSurfaceEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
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
    uint32_t idBase = 0;  // the ids of the program's own windows
    uint32_t idMask = 0;
    xcb_atom_t activeWindow = XCB_NONE;  // _NET_ACTIVE_WINDOW
    xcb_atom_t userTime = XCB_NONE;      // _NET_WM_USER_TIME
    xcb_atom_t protocols = XCB_NONE;     // WM_PROTOCOLS
    xcb_atom_t takeFocus = XCB_NONE;     // WM_TAKE_FOCUS
    xcb_atom_t managerCheck = XCB_NONE;  // _NET_SUPPORTING_WM_CHECK
    xcb_atom_t wmState = XCB_NONE;       // WM_STATE
    xcb_atom_t clientList = XCB_NONE;    // _NET_CLIENT_LIST
    uint8_t inputExtension = 0;          // the major opcode of the input extension, 0 without
    // A window of the program never shown: a grab refused is asked for on it, which the server
    // answers as a grab on a window not viewable, so the toolkit hears no and goes on.
    xcb_window_t neverShown = XCB_NONE;
    // The time of the user's last input to the program; none before the first.
    xcb_timestamp_t lastInput = XCB_CURRENT_TIME;
    bool inputSeen = false;
    // The time of the last press (a key, a button, a touch, the window manager's word that a
    // window of the program is given the keyboard) the program has read.
    xcb_timestamp_t lastPress = XCB_CURRENT_TIME;
    int pressesAtLastPress = 0;  // within its millisecond
    int buttonsAtLastPress = 0;  // of them, the pointer's buttons pressed
    // The window the window manager last gave its word to, where that word is among the presses
    // at the last press.
    xcb_window_t wordAtLastPressTo = XCB_NONE;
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
    return (window & ~server().idMask) == server().idBase;
}

// The window the window manager says it runs as (where it puts the keyboard when it gives it to no
// window of the desktop), or none.
xcb_window_t windowManagersOwn() {
    xcb_connection_t* c = server().connection;
    const xcb_setup_t* setup = xcb_get_setup(c);
    auto screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem || server().managerCheck == XCB_NONE) return XCB_NONE;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screens.data->root, server().managerCheck, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    if (!reply) return XCB_NONE;
    xcb_window_t own = XCB_NONE;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        own = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return own;
}

// The server's keyboard with no window: none, the window under the pointer, a root window, or the
// window manager's own placeholder.
bool noWindow(xcb_window_t focus) {
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return true;
    const xcb_setup_t* setup = xcb_get_setup(server().connection);
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        if (screens.data->root == focus) return true;
    return !windowOfTheProgram(focus) && focus == windowManagersOwn();
}

bool anotherProgramsWindow(xcb_window_t focus) {
    return !windowOfTheProgram(focus) && !noWindow(focus);
}

// The user's presses anywhere on the desktop (keys, buttons, touches), which the server reports
// raw to any program that asks, whatever window they go to; read on a connection of their own, so
// that they are known up to now whatever the toolkit has read of its own queue. Without the input
// extension none are known.
class PressesAnywhere {
public:
    void open(const char* display) {
        c_ = xcb_connect(display, nullptr);
        if (!c_ || xcb_connection_has_error(c_)) return close();
        const xcb_query_extension_reply_t* input = xcb_get_extension_data(c_, &xcb_input_id);
        if (!input || !input->present) return close();
        opcode_ = input->major_opcode;
        xcb_input_xi_query_version_reply_t* version =
            xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr);
        const bool two = version && version->major_version >= 2;
        std::free(version);
        if (!two) return close();
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                   XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN};
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        if (xcb_generic_error_t* error = xcb_request_check(
                c_, xcb_input_xi_select_events_checked(c_, root, 1, &mask.head))) {
            std::free(error);
            return close();
        }
        // Read as they come, so that they do not pile up between two questions.
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, qApp);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
            if (read() && listener_) listener_();
        });
    }

    bool known() const { return c_ != nullptr; }

    // Whether the user has pressed anything since the Count presses at Time the program read, as
    // the server knows now (a hand quick enough presses twice within a millisecond).
    bool pressedSince(xcb_timestamp_t time, int count) {
        // Whatever the server generated before it answers has reached the connection by then.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        read();
        return seen_ && (later(latest_, time) || (latest_ == time && atLatest_ > count));
    }

    // Whether a pointer's button was pressed anywhere since the Count button presses at Time the
    // program read, as the server knows now.
    bool buttonPressedSince(xcb_timestamp_t time, int count) {
        if (!c_) return false;
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        read();
        return buttonSeen_ &&
               (later(latestButton_, time) || (latestButton_ == time && buttonsAtLatest_ > count));
    }

    // The pointer's buttons pressed anywhere so far, as far as read: a count that grows with each.
    unsigned buttonsPressed() {
        read();
        return buttons_;
    }
    // The same for every press (keys, buttons, touches).
    unsigned pressesSoFar() {
        read();
        return presses_;
    }
    // Told as presses anywhere are read (at most one listener).
    void onPress(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    // Whether a press was among the events read.
    bool read() {
        bool pressed = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & ~0x80) == XCB_GE_GENERIC) {
                const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(e);
                if (raw->extension == opcode_ && (raw->event_type == XCB_INPUT_RAW_KEY_PRESS ||
                                                  raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
                                                  raw->event_type == XCB_INPUT_RAW_TOUCH_BEGIN)) {
                    if (seen_ && raw->time == latest_) {
                        ++atLatest_;
                    } else if (!seen_ || later(raw->time, latest_)) {
                        latest_ = raw->time;
                        atLatest_ = 1;
                    }
                    seen_ = true;
                    if (raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                        ++buttons_;
                        if (buttonSeen_ && raw->time == latestButton_) {
                            ++buttonsAtLatest_;
                        } else if (!buttonSeen_ || later(raw->time, latestButton_)) {
                            latestButton_ = raw->time;
                            buttonsAtLatest_ = 1;
                        }
                        buttonSeen_ = true;
                    }
                    ++presses_;
                    pressed = true;
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c_)) close();
        return pressed;
    }

    void close() {
        // It may be telling of its socket as the connection breaks: it goes once it has told.
        if (notifier_) {
            notifier_->setEnabled(false);
            notifier_->deleteLater();
        }
        if (c_) xcb_disconnect(c_);
        c_ = nullptr;
    }

    xcb_connection_t* c_ = nullptr;
    uint8_t opcode_ = 0;
    QPointer<QSocketNotifier> notifier_;
    xcb_timestamp_t latest_ = XCB_CURRENT_TIME;
    int atLatest_ = 0;  // presses at that time
    bool seen_ = false;
    unsigned buttons_ = 0;
    unsigned presses_ = 0;
    xcb_timestamp_t latestButton_ = XCB_CURRENT_TIME;
    int buttonsAtLatest_ = 0;  // button presses at that time
    bool buttonSeen_ = false;
    std::function<void()> listener_;
};

PressesAnywhere& pressesAnywhere() {
    static PressesAnywhere presses;
    return presses;
}

// The user went to another program: the server's keyboard is on another program's window, and
// the user has pressed a key or a button since the last press the program read (the click that
// took the keyboard there, the keys typed there). A window manager that gave another program the
// keyboard of its own accord, as a window of the program went with no window of the program to
// take it (the login window closing before the main window is up), took the user nowhere: the
// program's next window still asks for the keyboard the user's last press asked for.
//
// The window manager's word that it gives a window the keyboard stands for the press that moved it
// to act, which the program reads no other way (a click on the window's title bar): a press read
// for that window, whose requests it answers. To any other window it stands for none: a late word
// to a question, stamped with a click on another program that came within the millisecond of the
// Enter that answered the question, counted that click as read, and the question's owner took the
// keyboard back from the program the user went to.
bool userWentElsewhere(xcb_window_t focus, xcb_window_t forWindow) {
    if (!anotherProgramsWindow(focus)) return false;
    const Server& s = server();
    const bool wordForAnother = s.wordAtLastPressTo != XCB_NONE && s.wordAtLastPressTo != forWindow;
    PressesAnywhere& presses = pressesAnywhere();
    return !presses.known() ||
           presses.pressedSince(s.lastPress, s.pressesAtLastPress - (wordForAnother ? 1 : 0));
}

bool userIsElsewhere(xcb_window_t forWindow) {
    return userWentElsewhere(serverKeyboard(), forWindow);
}

// Whether a request for the keyboard for Window is made: not while the user is in another program,
// and not where the keyboard is on Window already (there is nothing to ask the window manager for,
// and a request still on its way to a window manager slow to act would undo the click on another
// program it has yet to act on).
bool asked(xcb_window_t window) {
    const xcb_window_t focus = serverKeyboard();
    return focus != window && !userWentElsewhere(focus, window);
}

// Before the user's first input the program's start is what the user last did: its requests go
// as the toolkit makes them.
bool stamping() { return server().inputSeen; }

// A request made before the user's first input with no time of its own (the hand-on as a window
// goes) carries the latest time the program has seen: with the server's current time it would
// outrank every later request stamped with the user's time, which the server would then refuse.
xcb_timestamp_t unstampedTime(xcb_timestamp_t time) {
    return time == XCB_CURRENT_TIME && server().timeSeen ? server().latestSeen : time;
}

void noteSeen(xcb_timestamp_t time) {
    Server& s = server();
    if (time == XCB_CURRENT_TIME) return;
    if (!s.timeSeen || later(time, s.latestSeen)) s.latestSeen = time;
    s.timeSeen = true;
}

// ButtonPress: a press of the pointer's button or a touch.
enum class Input { KeyPress, ButtonPress, Release, KeyboardGiven };

// KeyboardGiven: the window manager's word that it gives To the keyboard.
void noteInput(xcb_timestamp_t time, Input input, xcb_window_t to = XCB_NONE) {
    Server& s = server();
    if (time == XCB_CURRENT_TIME) return;
    noteSeen(time);
    if (!s.inputSeen || later(time, s.lastInput)) s.lastInput = time;
    const bool press = input != Input::Release;
    const bool button = input == Input::ButtonPress;
    if (press && s.inputSeen && time == s.lastPress) {
        ++s.pressesAtLastPress;
        if (button) ++s.buttonsAtLastPress;
    } else if (press && (!s.inputSeen || later(time, s.lastPress))) {
        s.lastPress = time;
        s.pressesAtLastPress = 1;
        s.buttonsAtLastPress = button ? 1 : 0;
        s.wordAtLastPressTo = XCB_NONE;
    }
    if (input == Input::KeyboardGiven && time == s.lastPress) s.wordAtLastPressTo = to;
    s.inputSeen = true;
}

}  // namespace

// The stand-ins: the toolkit's calls reach these first (their names are exported from the
// program), and only the program's own connection is looked at.
extern "C" {

xcb_void_cookie_t xcb_set_input_focus(xcb_connection_t* c, uint8_t revert_to, xcb_window_t focus,
                                      xcb_timestamp_t time) {
    LIBRARY_CALL(xcb_set_input_focus);
    if (ofTheProgram(c) && stamping()) {
        if (!asked(focus)) return xcb_no_operation(c);
        time = server().lastInput;
    } else if (ofTheProgram(c)) {
        time = unstampedTime(time);
    }
    return library(c, revert_to, focus, time);
}

xcb_void_cookie_t xcb_send_event(xcb_connection_t* c, uint8_t propagate, xcb_window_t destination,
                                 uint32_t event_mask, const char* event) {
    LIBRARY_CALL(xcb_send_event);
    if (ofTheProgram(c) && stamping() && event && (event[0] & ~0x80) == XCB_CLIENT_MESSAGE) {
        xcb_client_message_event_t message;
        std::memcpy(&message, event, sizeof message);
        if (message.type == server().activeWindow && message.format == 32) {
            if (!asked(message.window)) return xcb_no_operation(c);
            message.data.data32[1] = server().lastInput;
            return library(c, propagate, destination, event_mask,
                           reinterpret_cast<const char*>(&message));
        }
    } else if (ofTheProgram(c) && event && (event[0] & ~0x80) == XCB_CLIENT_MESSAGE) {
        xcb_client_message_event_t message;
        std::memcpy(&message, event, sizeof message);
        if (message.type == server().activeWindow && message.format == 32) {
            message.data.data32[1] = unstampedTime(message.data.data32[1]);
            return library(c, propagate, destination, event_mask,
                           reinterpret_cast<const char*>(&message));
        }
    }
    return library(c, propagate, destination, event_mask, event);
}

xcb_void_cookie_t xcb_change_property(xcb_connection_t* c, uint8_t mode, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type, uint8_t format,
                                      uint32_t data_len, const void* data) {
    LIBRARY_CALL(xcb_change_property);
    if (ofTheProgram(c) && property == server().userTime && property != XCB_NONE && format == 32 &&
        data_len == 1 && data && stamping()) {
        uint32_t time = 0;
        std::memcpy(&time, data, sizeof time);
        // 0 asks that the window not be given the keyboard as it comes up, and stays so. The time
        // of a key just read (the toolkit tells it of every key press) is the user's last input
        // already, typed into the program: it goes as it is, without a question to the server.
        // While the user is in another program a window coming up carries the time of the last
        // press the program read, older than the press that took the user there: a window manager
        // then leaves the keyboard where the user put it. (0 is no time to the window manager: a
        // window of its own, such as the main window after a login, it gave the keyboard all the
        // same.)
        if (time != 0 && time != server().lastInput)
            time = userIsElsewhere(window) ? server().lastPress : server().lastInput;
        return library(c, mode, window, property, type, format, data_len, &time);
    }
    return library(c, mode, window, property, type, format, data_len, data);
}

xcb_grab_keyboard_cookie_t xcb_grab_keyboard(xcb_connection_t* c, uint8_t owner_events,
                                             xcb_window_t grab_window, xcb_timestamp_t time,
                                             uint8_t pointer_mode, uint8_t keyboard_mode) {
    LIBRARY_CALL(xcb_grab_keyboard);
    if (ofTheProgram(c) && stamping()) {
        if (userIsElsewhere(grab_window) && server().neverShown != XCB_NONE)
            grab_window = server().neverShown;
        time = server().lastInput;
    } else if (ofTheProgram(c)) {
        time = unstampedTime(time);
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

// A window of the program shown while the user is in another program (the main window coming up
// after a login, the user having clicked a terminal meanwhile) comes up taking no keyboard: a
// window manager gives a new window of its own the keyboard whatever time it carries, and the keys
// the user typed into the other program went into it. It is shown as a window that takes no
// keyboard, and takes it once the user comes to it: a click on it, the window manager giving it
// the keyboard (its word to a window that does not take it itself), or the keyboard reaching it
// anyhow. Boxes and dialogs over a window of the program wait already: a window manager gives a
// window beside the one the user works in no keyboard.
class WindowsShownWhileTheUserIsElsewhere : public QObject {
public:
    WindowsShownWhileTheUserIsElsewhere() : QObject(qApp) {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now) userCameTo(now, XCB_CURRENT_TIME);
        });
    }

    // The user came to Window (a press on it, the window manager's word): one that waits takes the
    // keyboard now, with the time of the user's coming.
    void userCameTo(QWindow* window, xcb_timestamp_t time) {
        const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                     [window](const Waiting& w) { return w.window == window; });
        if (it == waiting_.end()) return;
        waiting_.erase(it);
        window->setFlags(window->flags() & ~Qt::WindowDoesNotAcceptFocus);
        if (time == XCB_CURRENT_TIME || !window->isVisible()) return;
        // Stamped by the stand-in with the time of the user's coming, just noted.
        xcb_set_input_focus(server().connection, XCB_INPUT_FOCUS_PARENT,
                            xcb_window_t(window->winId()), time);
        xcb_flush(server().connection);
    }
    void userCameTo(xcb_window_t id, xcb_timestamp_t time) {
        if (!waiting_.empty())
            if (QWindow* window = windowOfServerId(id)) userCameTo(window, time);
    }
    // Whether the window manager's word that it gives Id the keyboard stands for a press of the
    // user's: for a window that waits, only where the user has pressed something since it came up
    // (a click on it, the keys that cycle the windows); the word it sends of its own accord as the
    // window comes up carries no press of the user's, only a time later than the click that took
    // the user elsewhere, and noted as the user's it made the program's next requests (the box
    // the main window raises as it comes up after a login) outrank that click.
    bool wordOfTheUsers(xcb_window_t id) const {
        if (waiting_.empty()) return true;
        QWindow* window = windowOfServerId(id);
        const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                     [window](const Waiting& w) { return w.window == window; });
        return it == waiting_.end() || pressesAnywhere().pressesSoFar() != it->pressesWhenShown;
    }
    // The window manager's word that it gives Id the keyboard, one of the user's: a window that
    // waits takes it.
    void keyboardGivenTo(xcb_window_t id, xcb_timestamp_t time) {
        if (!waiting_.empty())
            if (QWindow* window = windowOfServerId(id)) userCameTo(window, time);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Told before the server maps the window.
        if (event->type() != QEvent::Show || !watched->isWindowType()) return false;
        auto* window = static_cast<QWindow*>(watched);
        const Qt::WindowType type = window->type();
        if ((type != Qt::Window && type != Qt::Dialog) || window->transientParent() ||
            (window->flags() & Qt::WindowDoesNotAcceptFocus) || !stamping() ||
            !userIsElsewhere(window->handle() ? xcb_window_t(window->winId()) : XCB_NONE))
            return false;
        std::erase_if(waiting_, [](const Waiting& w) { return !w.window; });
        waiting_.push_back({window, pressesAnywhere().pressesSoFar()});
        window->setFlags(window->flags() | Qt::WindowDoesNotAcceptFocus);
        return false;
    }

private:
    struct Waiting {
        QPointer<QWindow> window;
        unsigned pressesWhenShown;
    };
    std::vector<Waiting> waiting_;
};

WindowsShownWhileTheUserIsElsewhere* windowsWaiting = nullptr;

// What the server tells the program: the time of each input of the user's (keys, buttons, touches,
// and the window manager's word that a window of the program is given the keyboard, which carries
// the time of the user's click or key that gave it), and the keys addressed to a window gone.
class ServerEventsRead : public QAbstractNativeEventFilter {
public:
    explicit ServerEventsRead(bool routing) : routing_(routing) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        noteTimeOf(generic);
        switch (generic->response_type & ~0x80) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                auto* key = static_cast<xcb_key_press_event_t*>(message);
                noteInput(key->time, (generic->response_type & ~0x80) == XCB_KEY_PRESS
                                         ? Input::KeyPress
                                         : Input::Release);
                if (routing_) toAWindowThatIsThere(key);
                break;
            }
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE: {
                const auto* button = static_cast<xcb_button_press_event_t*>(message);
                const bool press = (generic->response_type & ~0x80) == XCB_BUTTON_PRESS;
                noteInput(button->time, press ? Input::ButtonPress : Input::Release);
                if (press && windowsWaiting)
                    windowsWaiting->userCameTo(button->event, button->time);
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                auto* m = static_cast<xcb_client_message_event_t*>(message);
                if (m->type == server().protocols && m->format == 32 &&
                    m->data.data32[0] == server().takeFocus &&
                    (!windowsWaiting || windowsWaiting->wordOfTheUsers(m->window))) {
                    noteInput(m->data.data32[1], Input::KeyboardGiven, m->window);
                    if (windowsWaiting)
                        windowsWaiting->keyboardGivenTo(m->window, m->data.data32[1]);
                }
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
                noteInput(e->time, e->event_type == XCB_INPUT_KEY_PRESS ? Input::KeyPress
                                                                        : Input::ButtonPress);
                if (e->event_type != XCB_INPUT_KEY_PRESS && windowsWaiting)
                    windowsWaiting->userCameTo(e->event, e->time);
                break;
            case XCB_INPUT_KEY_RELEASE:
            case XCB_INPUT_BUTTON_RELEASE:
            case XCB_INPUT_TOUCH_END:
                noteInput(e->time, Input::Release);
                break;
            case XCB_INPUT_MOTION:
                noteSeen(e->time);
                break;
            default:
                break;
        }
    }

    // A key addressed to a window of the program that is gone (a box destroyed before its keys
    // were read) is handed on as addressed to a window that is there, which the typed-ahead
    // routing sends on to the keyboard's window; the platform would drop it.
    static void toAWindowThatIsThere(xcb_key_press_event_t* key) {
        if (windowOfServerId(key->event)) return;
        if (QWindow* to = keyboard::windowWithTheKeyboard(nullptr); to && to->handle())
            key->event = xcb_window_t(to->winId());
    }

    bool routing_;
};

// Whether the window manager still manages Window, the server's id of a window of the program: it
// has it in a state of its own (normal or iconic), or still lists it among the windows it manages
// (_NET_CLIENT_LIST), which it changes only once it has acted on the window's going. A window the
// program destroyed has no state left to read: taken for one the window manager had done with, it
// ended the hold at once, and the keys typed while the window manager then put the keyboard on no
// window were lost.
bool managedByTheWindowManager(xcb_window_t window) {
    xcb_connection_t* c = server().connection;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, server().wmState, server().wmState, 0, 1), nullptr);
    bool managed = false;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        managed = *static_cast<uint32_t*>(xcb_get_property_value(reply)) != 0;  // not withdrawn
    std::free(reply);
    if (managed || server().clientList == XCB_NONE) return managed;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!screens.rem) return false;
    reply = xcb_get_property_reply(c,
                                   xcb_get_property(c, 0, screens.data->root, server().clientList,
                                                    XCB_ATOM_WINDOW, 0, 1u << 16),
                                   nullptr);
    if (!reply) return false;
    if (reply->format == 32) {
        const auto* listed = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        managed = std::find(listed, listed + count, window) != listed + count;
    }
    std::free(reply);
    return managed;
}

// A window manager moves the keyboard on from a window of the program that goes in steps of its
// own, in its own time: it may give the window the keyboard after the program has taken it off the
// screen, the server then sends keys to the window under the pointer, and the window manager,
// acting on the window's going, first puts the keyboard on a window of its own before it gives it
// to the window beneath. On a loaded desktop that takes tens of milliseconds, and the keys the user
// typed meanwhile (Alt+A after a question's Y) went nowhere. So as a window of the program that has
// the keyboard goes, the program holds the keyboard for the window that takes it next until the
// window manager has done with the window going and the keyboard is on a window again (the
// program's or, where the window manager gave it away, another program's): the keys typed meanwhile
// come to the program, which sends them where its keyboard is. A press of the pointer's button
// anywhere ends the hold at once (the user may be going to another program), and so does a second;
// none is taken while the user is in another program (the stand-in makes the grab fail then).
class KeysHeldWhileTheManagerMovesOn : public QObject {
public:
    KeysHeldWhileTheManagerMovesOn() : QObject(qApp) {
        connect(&check_, &QTimer::timeout, this, &KeysHeldWhileTheManagerMovesOn::check);
        pressesAnywhere().onPress([this] {
            if (held_ && pressesAnywhere().buttonsPressed() != buttonsAtHold_) release();
        });
    }

    void holdFor(QWindow* to, xcb_window_t going) {
        going_ = going;
        settledChecks_ = 0;
        if (held_) return;
        // A list or menu of the toolkit's holds the keyboard itself, and lets go of it as it
        // closes.
        if (QApplication::activePopupWidget()) return;
        // A click anywhere since the last press the program read (on another program, as the box
        // went): the window manager puts the keyboard where the click went, and a hold, lasting
        // until it has done with the window going, would take the keys typed there.
        if (server().inputSeen &&
            pressesAnywhere().buttonPressedSince(server().lastPress, server().buttonsAtLastPress))
            return;
        xcb_connection_t* c = server().connection;
        // Stamped by the stand-in, as every request for the keyboard is.
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            c,
            xcb_grab_keyboard(c, 1, xcb_window_t(to->winId()), XCB_CURRENT_TIME,
                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        held_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (!held_) return;
        buttonsAtHold_ = pressesAnywhere().buttonsPressed();
        since_.start();
        check_.start(10);
    }

private:
    void check() {
        // The toolkit's own grab (a list dropped meanwhile) has taken the place of this one.
        if (!held_ || QApplication::activePopupWidget()) return stop();
        if (since_.elapsed() > kLongestHoldMs ||
            pressesAnywhere().buttonsPressed() != buttonsAtHold_)
            return release();
        const xcb_window_t focus = serverKeyboard();
        QWindow* ours = windowOfServerId(focus);
        const bool onAWindow = (ours && ours->isVisible()) || anotherProgramsWindow(focus);
        settledChecks_ = onAWindow && !managedByTheWindowManager(going_) ? settledChecks_ + 1 : 0;
        // Twice in a row: the window manager's last word on the window going may still be on
        // its way after the first.
        if (settledChecks_ >= 2) release();
    }

    void release() {
        // A list dropped meanwhile holds the keyboard by a grab of the toolkit's own, which took
        // the place of this one: it is the list's to let go.
        if (!QApplication::activePopupWidget()) {
            xcb_ungrab_keyboard(server().connection, XCB_CURRENT_TIME);
            xcb_flush(server().connection);
        }
        stop();
    }

    void stop() {
        held_ = false;
        check_.stop();
    }

    static constexpr int kLongestHoldMs = 1500;
    QTimer check_;
    QElapsedTimer since_;
    bool held_ = false;
    xcb_window_t going_ = XCB_NONE;
    unsigned buttonsAtHold_ = 0;
    int settledChecks_ = 0;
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

// Under X the window manager moves the keyboard between windows, in its own time; where it has not
// yet moved it on from a window that has gone, the server sends the keys typed meanwhile to no
// window of the program (the window under the pointer, which may be a frame, the desktop, another
// program), and they were lost: the Alt+A after 放弃's Y, the Enter answering the next box. So, as
// the desktop's owner takes the keyboard as its box goes, a window of the program that has the
// keyboard gives it to the window that takes it next while it is still on the screen, as it is
// hidden or destroyed; the request carries the time of the user's last input, so a click on
// another program meanwhile wins. A window going that has not the server's keyboard asks for none:
// a request stamped with the user's time could not outrank a window manager's later word anyway.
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
        // A modal window, the window the toolkit counts as having the keyboard, or the one the
        // server gives keys to: the window manager has yet to move the keyboard on from it.
        if (hadTheKeyboard(window, id))
            if (QWindow* next = windowTakingTheKeyboardAfter(window)) keysHeld_.holdFor(next, id);
        // The server's word, not the toolkit's: under load the toolkit may not yet have read where
        // the window manager has put the keyboard.
        if (serverKeyboard() != xcb_window_t(window->winId())) return;
        if (QWindow* next = windowTakingTheKeyboardAfter(window)) giveTheKeyboard(next);
    }

    void giveTheKeyboard(QWindow* to) {
        // Stamped by the stand-in, as every request for the keyboard is.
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
    KeysHeldWhileTheManagerMovesOn keysHeld_;
};

// Whether the program's own calls reach the stand-ins above rather than the library's: they do
// only when the program exports their names, which the library's callers then find first.
bool standInsReached() {
    return dlsym(RTLD_DEFAULT, "xcb_send_event") == reinterpret_cast<void*>(&::xcb_send_event) &&
           dlsym(RTLD_DEFAULT, "xcb_set_input_focus") ==
               reinterpret_cast<void*>(&::xcb_set_input_focus);
}

}  // namespace

bool keyboardRequestsStamped() { return server().connection && standInsReached(); }

void handleTheKeyboardUnderX(bool routing) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    Server& s = server();
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    s.idBase = setup->resource_id_base;
    s.idMask = setup->resource_id_mask;
    atomsNamed(c,
               {"_NET_ACTIVE_WINDOW", "_NET_WM_USER_TIME", "WM_PROTOCOLS", "WM_TAKE_FOCUS",
                "_NET_SUPPORTING_WM_CHECK", "WM_STATE", "_NET_CLIENT_LIST"},
               {&s.activeWindow, &s.userTime, &s.protocols, &s.takeFocus, &s.managerCheck,
                &s.wmState, &s.clientList});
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
    pressesAnywhere().open(nullptr);
    if (!standInsReached())
        qCWarning(lcUi).noquote() << QStringLiteral(
            "the program's requests for the keyboard go unstamped: its X calls are not exported "
            "(a program built without the names of KeyboardUnderX.symbols)");
    windowsWaiting = new WindowsShownWhileTheUserIsElsewhere;
    qApp->installNativeEventFilter(new ServerEventsRead(routing));
    // The hand-on reads which window blocks another, known only through the toolkit's structures.
    if (routing) qApp->installEventFilter(new KeyboardHandedOnAsAWindowGoes);
}

}  // namespace vcl
