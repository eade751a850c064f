#include "platform/vcl/PressesAnywhere.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
// Xlib only for the name of a display the toolkit opened (its macros stay out of Qt's way here).
#include <X11/Xlib.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vcl::underx {

namespace {

template <typename Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

bool ofTheProgram(xcb_window_t window, const ProgramOnTheServer& program) {
    return window != XCB_NONE && (window & ~program.idMask) == program.idBase;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    return screens.rem ? screens.data->root : XCB_NONE;
}

// The window the window manager says it runs as (where it puts the keyboard when it gives it to
// no window of the desktop), or none.
xcb_window_t windowManagersOwn(xcb_connection_t* c, const ProgramOnTheServer& program) {
    const xcb_window_t root = rootOf(c);
    if (root == XCB_NONE || program.managerCheck == XCB_NONE) return XCB_NONE;
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, program.managerCheck, XCB_ATOM_WINDOW, 0, 1), nullptr)};
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.reply) < 4)
        return XCB_NONE;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.reply));
}

}  // namespace

bool keyboardOnNoWindow(xcb_connection_t* c, xcb_window_t focus,
                        const ProgramOnTheServer& program) {
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT) return true;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem;
         xcb_screen_next(&screens))
        if (screens.data->root == focus) return true;
    return !ofTheProgram(focus, program) && focus == windowManagersOwn(c, program);
}

bool managedByTheWindowManager(xcb_connection_t* c, xcb_window_t window,
                               const ProgramOnTheServer& program) {
    {
        Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, program.wmState, program.wmState, 0, 1), nullptr)};
        // Not withdrawn.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.reply) >= 4 &&
            *static_cast<uint32_t*>(xcb_get_property_value(reply.reply)) != 0)
            return true;
    }
    const xcb_window_t root = rootOf(c);
    if (program.clientList == XCB_NONE || root == XCB_NONE) return false;
    Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, program.clientList, XCB_ATOM_WINDOW, 0, 1u << 16),
        nullptr)};
    if (!reply || reply->format != 32) return false;
    const auto* listed = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
    const int count = xcb_get_property_value_length(reply.reply) / 4;
    return std::find(listed, listed + count, window) != listed + count;
}

struct PressesAnywhere::State {
    xcb_connection_t* c = nullptr;
    ProgramOnTheServer program;
    uint8_t opcode = 0;
    xcb_window_t root = XCB_NONE;
    std::vector<xcb_keycode_t> altOrSuper;  // the keys of the Alt and Super modifiers
    std::vector<xcb_keycode_t> heldDown;    // of them, those held now

    std::function<void()> pressedElsewhere;

    std::atomic<bool> broken{false};
    std::atomic<bool> stopping{false};
    int wake = -1;
    std::thread thread;

    // One reader of the connection's queue at a time: the thread, or the program asking up to now.
    std::mutex reading;
    mutable std::mutex seenLock;
    PressesSeen seen;

    std::mutex holdLock;
    bool holding = false;
    xcb_window_t going = XCB_NONE;
    std::chrono::steady_clock::time_point heldSince;
    int settledChecks = 0;

    bool openOn(const char* displayName);
    void run();
    void read();
    void note(const xcb_input_raw_key_press_event_t* raw);
    bool pointerOverTheProgram();
    void checkTheHold();
    void letGo();  // holdLock held
    void wakeTheThread() const {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
    }
};

bool PressesAnywhere::State::openOn(const char* displayName) {
    c = xcb_connect(displayName, nullptr);
    if (!c || xcb_connection_has_error(c)) return false;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present) return false;
    opcode = input->major_opcode;
    Freed<xcb_input_xi_query_version_reply_t> version{
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr)};
    if (!version || version->major_version < 2) return false;
    root = rootOf(c);
    if (root == XCB_NONE) return false;
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN};
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head))) {
        std::free(error);
        return false;
    }
    // Mod1 and Mod4 of the core modifiers: Alt and Super on every common keyboard map.
    Freed<xcb_get_modifier_mapping_reply_t> mapping{
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr)};
    if (mapping) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.reply);
        const int perModifier = mapping->keycodes_per_modifier;
        for (const int modifier : {3, 6})
            for (int i = 0; i < perModifier; ++i)
                if (const xcb_keycode_t code = codes[modifier * perModifier + i]; code != 0)
                    altOrSuper.push_back(code);
    }
    wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return wake >= 0;
}

// Where the pointer is as a press comes: over a window of the program, or over a frame round one
// (a click on its title bar goes to the program too). Asked as soon as the press is read, before
// the hand moves on.
bool PressesAnywhere::State::pointerOverTheProgram() {
    Freed<xcb_query_pointer_reply_t> pointer{
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr)};
    if (!pointer || pointer->child == XCB_NONE) return false;
    std::vector<xcb_window_t> level{pointer->child};
    // The window itself, the frame's own children, and theirs: a window manager's frame holds the
    // window one or two levels down, among the many windows of its title bar and borders (dozens).
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (const xcb_window_t w : level) {
            if (ofTheProgram(w, program)) return true;
            if (depth < 2) cookies.push_back(xcb_query_tree(c, w));
        }
        std::vector<xcb_window_t> next;
        for (const xcb_query_tree_cookie_t cookie : cookies) {
            Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, cookie, nullptr)};
            if (!tree) continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.reply);
            next.insert(next.end(), children,
                        children + xcb_query_tree_children_length(tree.reply));
        }
        level = std::move(next);
    }
    return false;
}

void PressesAnywhere::State::note(const xcb_input_raw_key_press_event_t* raw) {
    const bool modifier = std::find(altOrSuper.begin(), altOrSuper.end(),
                                    xcb_keycode_t(raw->detail)) != altOrSuper.end();
    switch (raw->event_type) {
        case XCB_INPUT_RAW_KEY_RELEASE:
            std::erase(heldDown, xcb_keycode_t(raw->detail));
            return;
        case XCB_INPUT_RAW_KEY_PRESS: {
            const bool modified = !modifier && !heldDown.empty();
            if (modifier &&
                std::find(heldDown.begin(), heldDown.end(), raw->detail) == heldDown.end())
                heldDown.push_back(xcb_keycode_t(raw->detail));
            std::lock_guard lock(seenLock);
            ++seen.presses;
            if (modified) {
                seen.modifiedKeyPressed = true;
                seen.lastModifiedKeyPress = raw->time;
            }
            return;
        }
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_TOUCH_BEGIN: {
            // The wheel turned takes the user nowhere.
            const bool wheel = raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS && raw->detail >= 4 &&
                               raw->detail <= 7;
            // The user may be going to another program: the hold ends at once, before the server
            // is asked where the pointer is, so that a key typed there as soon as the window
            // manager has moved the keyboard finds no hold (on a busy machine the window manager
            // may act on the press before this thread has asked).
            if (!wheel) {
                std::lock_guard hold(holdLock);
                if (holding) letGo();
            }
            const bool over = !wheel && pointerOverTheProgram();
            {
                std::lock_guard lock(seenLock);
                ++seen.presses;
                if (wheel) return;
                ++seen.pointerPresses;
                seen.pointerPressed = true;
                seen.lastPointerPress = raw->time;
                seen.latestPointerPressOverTheProgram = over;
                if (over) {
                    seen.pointerPressedOverTheProgram = true;
                    seen.lastPointerPressOverTheProgram = raw->time;
                }
            }
            if (!over && pressedElsewhere) pressedElsewhere();
            return;
        }
        default:
            return;
    }
}

void PressesAnywhere::State::read() {
    std::lock_guard lock(reading);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        if ((e->response_type & ~0x80) == XCB_GE_GENERIC) {
            const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(e);
            if (raw->extension == opcode) note(raw);
        }
        std::free(e);
    }
    if (xcb_connection_has_error(c)) broken = true;
}

void PressesAnywhere::State::letGo() {
    holding = false;
    xcb_ungrab_keyboard(program.toolkit, XCB_CURRENT_TIME);
    xcb_flush(program.toolkit);
}

// The window manager has done with the window going once it no longer manages it and the server's
// keyboard is on a window again (the program's, or another program's where the window manager
// gave it away): twice in a row, since its last word on the window going may still be on its way
// after the first.
void PressesAnywhere::State::checkTheHold() {
    std::lock_guard lock(holdLock);
    if (!holding) return;
    if (std::chrono::steady_clock::now() - heldSince > std::chrono::milliseconds(kLongestHoldMs))
        return letGo();
    Freed<xcb_get_input_focus_reply_t> focus{
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
    if (!focus) return letGo();
    bool onAWindow = false;
    if (ofTheProgram(focus->focus, program)) {
        Freed<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, focus->focus), nullptr)};
        onAWindow = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    } else {
        onAWindow = !keyboardOnNoWindow(c, focus->focus, program);
    }
    settledChecks =
        onAWindow && !managedByTheWindowManager(c, going, program) ? settledChecks + 1 : 0;
    if (settledChecks >= 2) letGo();
}

void PressesAnywhere::State::run() {
    while (!stopping) {
        bool held = false;
        {
            std::lock_guard lock(holdLock);
            held = holding;
        }
        pollfd watched[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake, POLLIN, 0}};
        ::poll(watched, 2, held ? 10 : -1);
        if (watched[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
        }
        read();
        if (broken) break;
        checkTheHold();
        // A press that came while the check waited on the server's answers is in the connection's
        // queue already, where the poll does not see it: read now, not a poll's wait later (a key
        // typed in another program at once found the hold still on, on a loaded machine).
        read();
        if (broken) break;
    }
    std::lock_guard lock(holdLock);
    if (holding) letGo();
}

PressesAnywhere& PressesAnywhere::instance() {
    // Never destroyed: its thread may still wait on the server as the program ends.
    static auto* presses = new PressesAnywhere;
    return *presses;
}

bool PressesAnywhere::start(const char* displayName, const ProgramOnTheServer& program,
                            std::function<void()> pressedElsewhere) {
    if (state_) return known();
    auto* state = new State;
    state->program = program;
    state->pressedElsewhere = std::move(pressedElsewhere);
    if (!state->openOn(displayName)) {
        if (state->c) xcb_disconnect(state->c);
        if (state->wake >= 0) ::close(state->wake);
        delete state;
        return false;
    }
    state_ = state;
    state_->thread = std::thread([state] { state->run(); });
    return true;
}

bool PressesAnywhere::known() const { return state_ && !state_->broken && !state_->stopping; }

PressesSeen PressesAnywhere::soFar() const {
    if (!state_) return {};
    std::lock_guard lock(state_->seenLock);
    return state_->seen;
}

PressesSeen PressesAnywhere::upToNow() {
    if (!known()) return soFar();
    // Whatever the server generated before it answers has reached the connection by then.
    std::free(xcb_get_input_focus_reply(state_->c, xcb_get_input_focus(state_->c), nullptr));
    state_->read();
    return soFar();
}

bool PressesAnywhere::hold(xcb_window_t going, const std::function<bool()>& grab) {
    if (!known()) return false;
    {
        std::lock_guard lock(state_->holdLock);
        // A second window going while the first is held for: the hold waits on it now.
        if (state_->holding) {
            state_->going = going;
            state_->settledChecks = 0;
            return true;
        }
        if (!grab()) return false;
        state_->holding = true;
        state_->going = going;
        state_->heldSince = std::chrono::steady_clock::now();
        state_->settledChecks = 0;
    }
    state_->wakeTheThread();
    return true;
}

bool PressesAnywhere::holding() const {
    if (!state_) return false;
    std::lock_guard lock(state_->holdLock);
    return state_->holding;
}

void PressesAnywhere::holdTakenOver(bool replaced) {
    if (!state_) return;
    std::lock_guard lock(state_->holdLock);
    if (!state_->holding) return;
    if (replaced)
        state_->holding = false;
    else
        state_->letGo();
}

void PressesAnywhere::stop() {
    if (!state_ || state_->stopping) return;
    state_->stopping = true;
    state_->wakeTheThread();
    if (state_->thread.joinable()) state_->thread.join();
}

const char* displayNameOf(void* xlibDisplay) {
    return xlibDisplay ? DisplayString(static_cast<Display*>(xlibDisplay)) : nullptr;
}

}  // namespace vcl::underx
