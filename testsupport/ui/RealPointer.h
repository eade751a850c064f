#pragma once
// A real pointer and keyboard for the window tests that need them: drag and drop above all, which
// the offscreen platform does not have. Under an X server (the tests registered to run under their
// own Xvfb, cmake/XvfbTests.cmake) the pointer is moved and its button pressed through the XTest
// extension, so the program gets the events a user's hand makes, through the toolkit's own drag
// loop and drop handling, and a fault anywhere on that way shows.
//
// Promises: a drag returns only once the program has handled the release (the drag loop,
// when one started, has ended), so what the test checks next is what the user then sees.
#include <gtest/gtest.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/Qt>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// True when the program runs on an X server that takes XTest input; otherwise Why (when
// given) says what is missing, for the test to skip with.
bool HasRealPointer(std::string* why = nullptr);
// True where a real pointer must be there (the tests run through scripts/xvfb-test): a
// test without one fails there instead of skipping, so a broken display is never a pass.
bool RealPointerRequired();

// In a fixture's SetUp, after the fixture it builds on: the test goes on where a real pointer is,
// fails where one must be and is skipped elsewhere, saying what is missing.
#define REQUIRE_REAL_POINTER()                             \
    do {                                                   \
        std::string whyNoPointer;                          \
        if (HasRealPointer(&whyNoPointer)) break;          \
        if (RealPointerRequired()) FAIL() << whyNoPointer; \
        GTEST_SKIP() << whyNoPointer;                      \
    } while (false)

// Each gesture brings the window it acts on to the front and makes it the active one, as a
// user's click does, and goes on only once the window system has done so; each step of the hand
// (a move, the press, the release, a key) waits until the program has read it from the server
// before the next. A gesture that cannot be made or not finished (the window does not come, the
// program does not get a step in time) returns at once with a failure saying what did not come,
// and leaves no button or key held: the caller stops there (ASSERT_TRUE(RealClick(...))).

// What a drag did.
struct RealDragResult {
    // The button went up and the program handled it in time; else what did not come.
    testing::AssertionResult released = testing::AssertionFailure();
    bool dragLoop = false;  // the toolkit's drag loop ran (a drag started)
};

// Drags with the left button from From (a point in Source) to To (a point in Target, which
// may be Source): the pointer goes to From, the button goes down, the pointer moves in
// small steps (the first ones past the drag distance) to To and rests there a moment, and
// the button goes up. The windows must be shown; they are raised first.
RealDragResult RealDrag(QWidget* source, QPoint from, QWidget* target, QPoint to);

// Window shown and made the active one, as showActive does; where the window manager of a loaded
// desktop does not give it the keyboard in time, or where it waits for the user (shown while the
// user was in another program), a user clicks its title bar, and so does this.
[[nodiscard]] testing::AssertionResult ShowActiveAsAUserWould(QWidget& window);

// Where Pos in Widget stands on the screen, in device pixels, as the server has its window now:
// on a loaded desktop the toolkit may hear late where the window manager put a window, and a
// click aimed where the toolkit thinks a control stands lands on another. Every gesture aims so.
QPoint RealScreenPoint(QWidget* widget, QPoint pos);

// A click with the left button at Pos in Widget, through the real pointer.
[[nodiscard]] testing::AssertionResult RealClick(QWidget* widget, QPoint pos);

// A press with the left button at Pos in Widget and, a moment later, its release, wherever the
// desktop then sends it (to a box or a list the press brought up, if one came). Returns once
// the program has handled both and any box the press brought up has gone again.
[[nodiscard]] testing::AssertionResult RealPressAndLetGo(QWidget* widget, QPoint pos);

// A press with the left button at Pos in Widget, held once what it brings up is Up (a list it
// drops) for about HeldMs, and let go where it was pressed. Returns once the program has the
// release; a failure when Up never came or the release did not.
[[nodiscard]] testing::AssertionResult RealHoldAndLetGo(QWidget* widget, QPoint pos,
                                                        const std::function<bool()>& up,
                                                        int heldMs = 1000);

// The pointer moved with no button held to each of Points in Widget in turn.
[[nodiscard]] testing::AssertionResult RealMoves(QWidget* widget,
                                                 const std::vector<QPoint>& points);

// The close button (×) of the title bar the window manager drew over Window, in device pixels of
// the screen: openbox draws it at the right end of the bar, a square a little lower than the bar,
// inset from the frame's right edge by the frame's border and the bar's padding; its middle lies
// half the bar's height in from that edge and half down the bar. Measured on the frame as the
// server knows it (the window's place and the extents the window manager announced on it): the
// toolkit's own frame geometry lags on a loaded desktop, where the window manager tells of the
// frame after the window has the keyboard. Empty where no window manager framed the window yet.
std::optional<QPoint> CloseButtonOf(const QWidget* window);

// The frame the window manager drew round Window as the server knows it (the window's place and
// the extents announced on it), in the toolkit's pixels, once it is framed and the frame has stood
// still a while (the program may still centre a window anew once it is framed), as the user sees
// it from then on. Empty where it was not framed within seconds.
QRect SettledFrameOnServer(const QWidget* window);

// A click on that close button through the real pointer, as a user closes a window by its title
// bar: the window manager, not the program, takes the click and asks the program to close the
// window. Returns once the window has gone from the screen, or a failure saying that it stayed.
// With KORVEL_CLOSE_BUTTON_SHOT naming a PNG file, the screen is saved there first (import, from
// ImageMagick), the point's place printed, for a reader to see that it lies on the ×.
[[nodiscard]] testing::AssertionResult RealClickOnCloseButton(QWidget* window);

// Whether the real button is down as far as the program knows: from a gesture's press until the
// program has read its release (a box that the press brought up waits for it, as a box on the
// desktop gets the hand's release before the user answers it).
bool RealButtonDown();

// Keys of the real keyboard, as a user's hand types them: each pressed and let go through XTest
// where the desktop sends them (the window that has the keyboard, a popup that stands over it).
// Text is plain ASCII; Qt::Key_Backtab is Shift+Tab, Shift held around Tab as a hand does. Each
// key is typed only when a window of the program that a modal window does not block has the
// keyboard, and returns once the program has handled it; a failure says which key did not reach
// the program, or that a character has no key on the keyboard map.
[[nodiscard]] testing::AssertionResult RealType(const QString& text);
[[nodiscard]] testing::AssertionResult RealKey(Qt::Key key);
// A key with Modifiers (Shift, Ctrl, Alt), as a hand makes it: each modifier pressed, the key
// pressed and let go, the modifiers let go; returns once the program has read the last release
// (wherever the desktop then sends it: to a box the key brought up, or to the window beneath).
[[nodiscard]] testing::AssertionResult RealKey(Qt::Key key, Qt::KeyboardModifiers modifiers);

// Keys typed at a quick hand's pace: each (with its modifiers, as RealKey makes them) pressed and
// let go, and PaceMs later the next, whether or not the program has handled the one before, as a
// hand that does not wait for the screen types. The hand is of its own: it types on while the
// program is busy, or waits in a box that one of the keys brought up (and a later key answers).
class RealTyping {
public:
    // Starts typing at once; the program goes on meanwhile.
    RealTyping(std::vector<QKeyCombination> keys, int paceMs);
    ~RealTyping();  // waits for the hand to finish
    RealTyping(const RealTyping&) = delete;
    RealTyping& operator=(const RealTyping&) = delete;
    // Awaited: the hand has typed every key and the program has read the last one's release; a
    // failure says which key has no key on the keyboard, or that the last release never came.
    [[nodiscard]] testing::AssertionResult finished();

private:
    struct Hand;
    std::unique_ptr<Hand> hand_;
};
// The same, awaited at once.
[[nodiscard]] testing::AssertionResult RealKeysAtPace(const std::vector<QKeyCombination>& keys,
                                                      int paceMs);

// A key held down for HeldMs with the server repeating it every IntervalMs after DelayMs, then let
// go. Presses is the number of presses the program got for it (the first and the repeats).
[[nodiscard]] testing::AssertionResult RealHoldKey(Qt::Key key, int heldMs, int& presses,
                                                   unsigned delayMs = 300,
                                                   unsigned intervalMs = 100);
