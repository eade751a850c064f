#pragma once
// The user's presses anywhere on the desktop under X, as the server reports them raw to a program
// that asks (the input extension), whatever window they go to: read on a connection of the
// program's own by a thread of its own, so that they are known as they happen whatever the program
// is doing and however far the toolkit has read its own queue. Each press of a pointer's button is
// placed as it comes: over a window of the program (or the frame a window manager drew round one),
// or elsewhere. And the hold on the keyboard, which this thread ends, so that no hold outlives a
// press of a pointer's button anywhere or its cap while the program is busy.
//
// Without the input extension, or where the server refuses the connection or it breaks, nothing is
// known: no press, and no hold is taken. Within the platform layer only (KeyboardUnderX).
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

namespace vcl::underx {

// X times are milliseconds that wrap around; A is later than B within half the circle.
inline bool later(xcb_timestamp_t a, xcb_timestamp_t b) { return int32_t(a - b) > 0; }

// What the program's side of the server is, for the thread's own questions.
struct ProgramOnTheServer {
    xcb_connection_t* toolkit = nullptr;  // the toolkit's connection, the hold's grab on it
    uint32_t idBase = 0;                  // the ids of the program's own windows
    uint32_t idMask = 0;
    xcb_atom_t wmState = XCB_NONE;       // WM_STATE
    xcb_atom_t clientList = XCB_NONE;    // _NET_CLIENT_LIST
    xcb_atom_t managerCheck = XCB_NONE;  // _NET_SUPPORTING_WM_CHECK
};

// What is known of the user's presses anywhere.
struct PressesSeen {
    // The latest press of a pointer's button (not the wheel) or a touch, and whether the pointer
    // was then over a window of the program.
    bool pointerPressed = false;
    xcb_timestamp_t lastPointerPress = 0;
    bool latestPointerPressOverTheProgram = false;
    // The latest pointer press over a window of the program.
    bool pointerPressedOverTheProgram = false;
    xcb_timestamp_t lastPointerPressOverTheProgram = 0;
    // The latest key pressed with Alt or Super held: the window manager's keys are such.
    bool modifiedKeyPressed = false;
    xcb_timestamp_t lastModifiedKeyPress = 0;
    // Counts that grow with each press: every press, the pointer's.
    unsigned presses = 0;
    unsigned pointerPresses = 0;
};

// The server's keyboard on no window: none, the window under the pointer, a root window, or the
// window manager's own placeholder.
bool keyboardOnNoWindow(xcb_connection_t* c, xcb_window_t focus, const ProgramOnTheServer& program);

// Whether the window manager still manages Window: it has it in a state of its own (normal or
// iconic), or still lists it among the windows it manages (_NET_CLIENT_LIST), which it changes
// only once it has acted on the window's going. A window the program destroyed has no state left to
// read, but stays listed until the window manager has done with it.
bool managedByTheWindowManager(xcb_connection_t* c, xcb_window_t window,
                               const ProgramOnTheServer& program);

class PressesAnywhere {
public:
    static PressesAnywhere& instance();

    // Opens the connection on DisplayName (the display the toolkit opened) and starts reading;
    // false where the server refuses the connection or lacks the input extension 2.2.
    // PressedElsewhere is called at each press of a pointer's button placed over no window of the
    // program, once it is counted, on whichever thread read it (mostly the thread's own; the
    // program's where it asked up to now).
    bool start(const char* displayName, const ProgramOnTheServer& program,
               std::function<void()> pressedElsewhere);
    // Whether presses are known: started, and the connection not broken since.
    bool known() const;
    // Everything the server has reported up to now: one question to the server, so that a press
    // made before it is counted whatever the thread has read.
    PressesSeen upToNow();
    // As far as read, without asking the server.
    PressesSeen soFar() const;

    // Holds the keyboard for the window that takes it after Going, which the window manager has yet
    // to finish with: Grab asks for it on the toolkit's connection (true where the server granted
    // it), while no press can slip between the grant and the watch. The thread lets go of it once
    // the window manager has done with Going and the server's keyboard is on a window again (twice,
    // 10 ms apart), at a press of a pointer's button anywhere, or after the cap: whatever the
    // program is doing meanwhile. False where no hold was taken.
    bool hold(xcb_window_t going, const std::function<bool()>& grab);
    // Whether a hold is on.
    bool holding() const;
    // The toolkit asks for a grab of its own (a list dropped): made (Replaced), it takes the place
    // of the hold and is the toolkit's to let go; refused, the hold is let go with it. Called
    // before the toolkit's grab is asked for.
    void holdTakenOver(bool replaced);
    // Ends the thread (the program quits): a hold still on is let go.
    void stop();

    static constexpr int kLongestHoldMs = 1500;

private:
    PressesAnywhere() = default;
    struct State;
    State* state_ = nullptr;
};

// The name of the display an Xlib connection (a Display) was opened on, or null.
const char* displayNameOf(void* xlibDisplay);

}  // namespace vcl::underx
