// Keys of the real keyboard under X, where the server sends each key to the window that has the
// keyboard as it is typed, and only the window manager moves the keyboard from one window to
// another: a key the server gave a window the program has since destroyed, and keys typed while a
// box goes and the window manager has not yet given the keyboard on. These run under an X server
// of their own (scripts/xvfb-test), the last with a window manager on it.
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AskingWindow.h"
#include "TestMain.h"
#include "platform/vcl/GiveWay.h"
#include "platform/vcl/KeyboardUnderX.h"
#include "testsupport/ui/OtherProgram.h"
#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/WindowManagerHeld.h"
#include "testsupport/ui/XTestInput.h"

namespace {

// Digits typed on the real keyboard, straight to the server: they go wherever the server sends
// keys now, whether or not a window of the program has the keyboard.
void typeOnTheServer(const char* digits) {
    for (const char* c = digits; *c; ++c) {
        ASSERT_TRUE(XTestKey(static_cast<unsigned char>(*c), true));
        ASSERT_TRUE(XTestKey(static_cast<unsigned char>(*c), false));
    }
}

// The program reads what the server has for it a while, as it does once it is free again.
void readAWhile(int ms = 300) { QTest::qWait(ms); }

bool readUntil(const std::function<bool()>& done, int ms = 3000) {
    return QTest::qWaitFor(
        [&] {
            QApplication::processEvents();
            return done();
        },
        ms);
}

// A real click in the middle of Control, pressed only once the program has read that the pointer
// is over it: on a loaded machine the window manager may still move a window just shown, and a
// click aimed where it stood landed on another control (放弃 beneath 日, whose question then
// waited for an answer no step of the test gave). The hand aims again while it is not there.
testing::AssertionResult clickInTheMiddleOf(QWidget* control) {
    const bool over = readUntil(
        [&] {
            const QPoint at = RealScreenPoint(control, control->rect().center());
            XTestMovePointer(at.x(), at.y());
            QTest::qWait(20);
            return control->underMouse();
        },
        5000);
    if (!over)
        return testing::AssertionFailure()
               << "the pointer never came over " << control->objectName().toStdString();
    XTestLeftButton(true);
    XTestLeftButton(false);
    return testing::AssertionSuccess();
}

}  // namespace

// A key the server gave a window of the program (a box that had the keyboard) which the program
// destroyed before it read the key, as it does when it was busy: the key reaches the window that
// has the keyboard, here the field beneath. The toolkit found no window for it and dropped it.
TEST(KeysUnderX, AKeyGivenToAWindowSinceDestroyedReachesTheWindowThatHasTheKeyboard) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    AskingWindow w;
    ASSERT_TRUE(showActive(w.window));
    w.day->setFocus();
    auto box = std::make_unique<QDialog>(&w.window);
    box->setObjectName(QStringLiteral("frmBox"));
    ASSERT_TRUE(showActive(*box));
    ASSERT_TRUE(readUntil([&] { return QGuiApplication::focusWindow() == box->windowHandle(); }));
    // The server sends the keys to the box; the program reads them only once the box is gone.
    ASSERT_NO_FATAL_FAILURE(typeOnTheServer("42"));
    box.reset();
    EXPECT_TRUE(readUntil([&] { return w.day->text() == QStringLiteral("42"); }))
        << "the field holds '" << w.day->text().toStdString() << "'";
}

// The toolkit's requests for the keyboard reach the program's own stand-ins, which stamp them with
// the time of the user's last input: a program built without their names exported made them with
// the server's current time, and every window took the keyboard from another program again.
TEST(KeysUnderX, TheToolkitsRequestsForTheKeyboardAreStamped) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    EXPECT_TRUE(vcl::keyboardRequestsStamped());
}

// The toolkit reads a word of the server's late: the keyboard on a box that keys typed ahead have
// since answered and taken off the screen (the window manager gave it late), read once the box is
// gone, so the toolkit counts no window as having the keyboard while the server keeps it on the
// window beneath and tells nothing more. The window is active again, so that its shortcuts act,
// and keys typed next reach its field; the program stayed inactive.
TEST(KeysUnderX, AWordOfTheServerReadLateLeavesTheKeyboardWithTheWindowThatHasIt) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    AskingWindow w;
    ASSERT_TRUE(showActive(w.window));
    w.day->setFocus();
    ASSERT_TRUE(
        readUntil([&] { return QGuiApplication::focusWindow() == w.window.windowHandle(); }));
    auto box = std::make_unique<QDialog>(&w.window);
    box->show();
    ASSERT_TRUE(readUntil([&] { return box->windowHandle() && box->windowHandle()->handle(); }));
    // The word as the toolkit reads it: the box has the keyboard; then the box goes.
    QWindowSystemInterface::handleWindowActivated(box->windowHandle(), Qt::ActiveWindowFocusReason);
    box.reset();
    EXPECT_TRUE(readUntil([&] {
        return QGuiApplication::focusWindow() == w.window.windowHandle();
    })) << "the toolkit counts "
        << (QGuiApplication::focusWindow() ? "another" : "no") << " window as having the keyboard";
    ASSERT_NO_FATAL_FAILURE(typeOnTheServer("42"));
    EXPECT_TRUE(readUntil([&] { return w.day->text() == QStringLiteral("42"); }))
        << "the field holds '" << w.day->text().toStdString() << "'";
    EXPECT_EQ(QApplication::activeWindow(), &w.window);
}

// A box answered, and keys typed at once, while the window manager, slow on a loaded desktop, has
// not yet given the keyboard back to the window beneath (held still here, and the pointer over no
// window of the program): they reach the window beneath. The server, its keyboard left with no
// window of the program as the box left the screen, sent them nowhere.
TEST(KeysUnderAWindowManager, KeysTypedAsABoxGoesReachTheWindowBeneathBeforeTheManagerMovesOn) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    AskingWindow w;
    ASSERT_TRUE(ShowActiveAsAUserWould(w.window));
    w.day->setFocus();
    std::unique_ptr<WindowManagerHeld> held;
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w.window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == &w.window || QGuiApplication::focusWindow() != box->windowHandle())
            return;
        poll.stop();
        held = std::make_unique<WindowManagerHeld>(TheWindowManager());
        const QPoint away = AwayFrom({&w.window, box});
        XTestMovePointer(away.x(), away.y());
        answered = XTestKey('y', true) && XTestKey('y', false);
        // A box the key never reached is closed, so that the test ends.
        QTimer::singleShot(3000, box, [box] { box->close(); });
    });
    poll.start(10);
    KeyThroughTheWindow(&w.window, Qt::Key_Q, Qt::AltModifier);
    ASSERT_TRUE(answered) << "the box never had the keyboard";
    EXPECT_EQ(w.answer, MsgAnswer::Yes);
    ASSERT_NO_FATAL_FAILURE(typeOnTheServer("42"));
    const bool landed = readUntil([&] { return w.day->text() == QStringLiteral("42"); });
    held.reset();
    EXPECT_TRUE(landed) << "the field holds '" << w.day->text().toStdString() << "'";
    // The window manager, acting at last, finds the keyboard where the program put it and leaves
    // it there: a key typed once it has acted lands in the same field.
    readAWhile(300);
    ASSERT_NO_FATAL_FAILURE(typeOnTheServer("5"));
    EXPECT_TRUE(readUntil([&] { return w.day->text() == QStringLiteral("425"); }))
        << "the field holds '" << w.day->text().toStdString() << "'";
}

namespace {

// X's own numbers of the keys pressed by name (the X headers stay apart from Qt's).
constexpr unsigned long kReturnKey = 0xff0d;
constexpr unsigned long kAltKey = 0xffe9;

void pressAndLetGo(unsigned long keysym) {
    XTestKey(keysym, true);
    XTestKey(keysym, false);
}

// Alt+Q typed on the real keyboard: Alt held around the Q.
void altQ() {
    XTestKey(kAltKey, true);
    pressAndLetGo('q');
    XTestKey(kAltKey, false);
}

// The server sends keys to Window's own window now.
bool serverKeyboardOn(const QWidget* window) {
    return window->windowHandle() && XTestKeyboardWindow() == window->winId();
}

// Another program's window, beside the program's, and clear of it.
const QRect kOtherPlace(860, 660, 360, 300);

// Raise raises a box and returns once it is answered; Act runs within the box's own loop once the
// box (the modal window IsTheBox takes for it) is up and the server sends keys to it, the program
// reading nothing while it runs. A box the act left standing is closed a while later, so the test
// goes on; so is one that never has the keyboard, and the test fails rather than waits for ever.
// True when Act ran.
bool onceTheBoxHasTheKeyboard(QObject* context, const std::function<bool(QWidget*)>& isTheBox,
                              const std::function<void(QWidget* box)>& act,
                              const std::function<void()>& raise) {
    bool acted = false;
    QTimer poll;
    QElapsedTimer waited;
    QObject::connect(&poll, &QTimer::timeout, context, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !isTheBox(box)) return;
        if (QGuiApplication::focusWindow() != box->windowHandle() || !serverKeyboardOn(box)) {
            if (!waited.isValid()) waited.start();
            if (waited.elapsed() < 10000) return;
            poll.stop();
            box->close();
            return;
        }
        poll.stop();
        act(box);
        acted = true;
        QTimer::singleShot(5000, box, [box] { box->close(); });
    });
    poll.start(10);
    raise();
    return acted;
}

// Alt+Q on W, and Act once its question has the keyboard (onceTheBoxHasTheKeyboard).
bool withTheQuestionUp(AskingWindow& w, const std::function<void(QWidget* box)>& act) {
    return onceTheBoxHasTheKeyboard(
        &w.window, [&](QWidget* box) { return box != &w.window; }, act,
        [&] { KeyThroughTheWindow(&w.window, Qt::Key_Q, Qt::AltModifier); });
}

// The user comes back to the program's window with a click into its field, and the window manager
// gives it the keyboard.
testing::AssertionResult backInto(AskingWindow& w) {
    // A click that slipped onto 放弃 raises its question, whose loop would wait for ever: the
    // question is closed and the step fails.
    bool slipped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w.window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == &w.window) return;
        slipped = true;
        box->close();
    });
    watch.start(50);
    if (testing::AssertionResult clicked = clickInTheMiddleOf(w.day); !clicked) return clicked;
    if (!readUntil([&] { return serverKeyboardOn(&w.window) && IsActiveWindow(&w.window); }, 5000))
        return testing::AssertionFailure()
               << "a click into 日 did not give its window the keyboard";
    if (slipped) return testing::AssertionFailure() << "the click meant for 日 raised a question";
    // A hand takes a moment before it clicks elsewhere: a second click within a moment of the
    // first, on another window, the window manager took for no click at all.
    readAWhile(200);
    return testing::AssertionSuccess();
}

// Which window of the program the server sends keys to, as a failure names it.
std::string keyboardHolder() {
    const unsigned long id = XTestKeyboardWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() && w->winId() == id)
            return "the program's " + WindowName(w) + (w->isVisible() ? "" : " (hidden)");
    return "window " + std::to_string(id);
}

// A run of the same user's steps, tried a number of times: how many landed as they should. The run
// stops at the first miss (note says false): one miss fails the test, and every later try would
// wait out its steps' time for keys gone elsewhere, holding a failing test for many minutes.
struct Tries {
    int landed = 0;
    std::string firstMiss;
    [[nodiscard]] bool note(bool asExpected, int i, const std::string& what) {
        if (asExpected) {
            ++landed;
            return true;
        }
        if (firstMiss.empty()) firstMiss = "try " + std::to_string(i) + ": " + what;
        return false;
    }
};

// The program's window and, beside it, another program's, the program's with the keyboard.
class ProgramBesideAnother : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_REAL_POINTER();
        ASSERT_NE(TheWindowManager(), 0)
            << "runs under a window manager: scripts/xvfb-test --window-manager";
        ASSERT_TRUE(other.started());
        w.window.move(40, 40);
        ASSERT_TRUE(ShowActiveAsAUserWould(w.window));
        ASSERT_TRUE(backInto(w));
    }

    // Try I of Tries, the question answered 是: it landed where the other program still has the
    // keyboard, the 7 the user types next goes there, and 日 stays empty. A 7 typed where the other
    // program has lost the keyboard is not waited for there long.
    [[nodiscard]] bool noteTheOtherProgramKeptTheKeyboard(Tries& tries, int i) {
        const bool kept = other.hasTheKeyboard();
        const testing::AssertionResult typed =
            other.typedInto(QStringLiteral("7"), kept ? 30000 : 2000);
        readAWhile(50);
        return tries.note(w.answer == MsgAnswer::Yes && kept && typed && w.day->text().isEmpty(), i,
                          std::string(kept ? "" : "the program took the keyboard back; ") +
                              (typed ? "" : typed.message()) + " 日 holds '" +
                              w.day->text().toStdString() + "'");
    }

    // The application comes first: the windows below need it.
    struct Application {
        Application() { vcl::ensureApplication(); }
    } application_;
    OtherProgram other{kOtherPlace};
    AskingWindow w;
};

}  // namespace

// The user answers the question with Enter and at once clicks another program on the desktop,
// before the program has read the answer: the other program keeps the keyboard, and what the user
// types next goes there. The program, given the keyboard back to the question's owner as it closed,
// asked the window manager for it with the time of then, and took it from the other program.
TEST_F(ProgramBesideAnother, AnotherProgramClickedRightAfterAnAnswerKeepsTheKeyboard) {
    Tries tries;
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        testing::AssertionResult clicked = testing::AssertionSuccess();
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget*) {
            pressAndLetGo(kReturnKey);
            clicked = other.clickedByTheUser();
        }));
        ASSERT_TRUE(clicked);
        readAWhile();
        if (!noteTheOtherProgramKeptTheKeyboard(tries, i)) break;
    }
    EXPECT_EQ(tries.landed, 20) << tries.firstMiss;
}

namespace {

// Once the program has read a window manager's word to Box stamped Time (WM_TAKE_FOCUS), Box is
// answered 是, as the program answers a question whose answer it read before the word.
class AnsweredAfterTheWord : public QAbstractNativeEventFilter {
public:
    AnsweredAfterTheWord(QWidget* box, unsigned long time)
        : box_(box), window_(xcb_window_t(box->winId())), time_(xcb_timestamp_t(time)) {
        qApp->installNativeEventFilter(this);
    }
    ~AnsweredAfterTheWord() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->window != window_ || m->format != 32 || m->data.data32[1] != time_) return false;
        QTimer::singleShot(0, box_, [box = box_] {
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->text().startsWith(QStringLiteral("是"))) return b->click();
        });
        return false;
    }

private:
    QPointer<QWidget> box_;
    xcb_window_t window_;
    xcb_timestamp_t time_;
};

}  // namespace

// The user clicks another program while the question is up, and a window manager late to act gives
// the question its word that it has the keyboard, stamped with that click's time (as one did where
// the click came within the millisecond of the Enter that answered the question, on a busy
// desktop); the question then goes. The other program keeps the keyboard, and the 7 typed next goes
// there: the program counted the word as a press of its own, so the click as one it had read, and
// gave the keyboard back to the question's owner, which took it from the other program.
TEST_F(ProgramBesideAnother, AManagersLateWordStampedWithAClickElsewhereTakesNoKeyboardBack) {
    Tries tries;
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        testing::AssertionResult clicked = testing::AssertionSuccess();
        unsigned long clickTime = 0;
        std::unique_ptr<AnsweredAfterTheWord> answered;
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget* box) {
            clicked = other.clickedByTheUser();
            clickTime = other.timeOfTheClick();
            if (!clicked || clickTime == 0) return;
            answered = std::make_unique<AnsweredAfterTheWord>(box, clickTime);
            XTestKeyboardGivenTo(box->winId(), clickTime);
        }));
        ASSERT_TRUE(clicked);
        ASSERT_NE(clickTime, 0u) << "the other program did not tell the time of the click";
        readAWhile();
        answered.reset();
        if (!noteTheOtherProgramKeptTheKeyboard(tries, i)) break;
    }
    EXPECT_EQ(tries.landed, 5) << tries.firstMiss;
}

// As a loaded desktop's window manager is slow to act (held still here), the user answers the
// question and clicks another program while the question goes: once the window manager acts on the
// click, the other program has the keyboard and the 7 typed next goes there. The program handed
// the keyboard on to the question's owner with the server's time of then, later than the click, and
// the window manager's word for the click, stamped with the click's time, was refused: the 7 landed
// in the program's 日.
TEST_F(ProgramBesideAnother, AnotherProgramClickedWhileABoxGoesGetsTheKeyboardOnceTheManagerActs) {
    Tries tries;
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        std::unique_ptr<WindowManagerHeld> held;
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget*) {
            held = std::make_unique<WindowManagerHeld>(TheWindowManager());
            pressAndLetGo(kReturnKey);
            ASSERT_TRUE(other.click());
        }));
        readAWhile();
        held.reset();
        const bool gone = readUntil([&] { return other.hasTheKeyboard(); }, 5000);
        const testing::AssertionResult typed = other.typedInto(QStringLiteral("7"));
        readAWhile(50);
        if (!tries.note(w.answer == MsgAnswer::Yes && gone && typed && w.day->text().isEmpty(), i,
                        std::string(gone ? "" : "the keyboard stayed with the program; ") +
                            (typed ? "" : typed.message()) + " 日 holds '" +
                            w.day->text().toStdString() + "'"))
            break;
    }
    EXPECT_EQ(tries.landed, 20) << tries.firstMiss;
}

// The program busy while the user types into it (a figure, Alt+Q, Enter answering the question it
// will ask, another figure), then clicks another program and types there: when the program reads
// its keys, they act in it as typed (the question asked and answered, both figures in 日), and the
// other program keeps the keyboard: the question, and then the window beneath, took it back, and
// the user's typing there went into the program.
TEST_F(ProgramBesideAnother, KeysReadAfterTheUserWentElsewhereActInTheProgramAndTakeNoKeyboard) {
    Tries tries;
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.day->setFocus();
        w.answer = MsgAnswer::Cancel;
        testing::AssertionResult away = testing::AssertionSuccess();
        testing::AssertionResult typedThere = testing::AssertionSuccess();
        // The program is busy while this step runs: it reads nothing until it returns.
        QTimer::singleShot(0, &w.window, [&] {
            pressAndLetGo('1');
            altQ();
            pressAndLetGo(kReturnKey);
            pressAndLetGo('2');
            away = other.clickedByTheUser();
            if (away) typedThere = other.typedInto(QStringLiteral("ab"));
        });
        readAWhile(50);
        ASSERT_TRUE(away);
        ASSERT_TRUE(typedThere);
        readUntil([&] { return w.day->text().size() >= 2; }, 5000);
        readAWhile();
        const bool kept = other.hasTheKeyboard();
        const testing::AssertionResult typed = other.typedInto(QStringLiteral("c"));
        readAWhile(50);
        if (!tries.note(w.answer == MsgAnswer::Yes && w.day->text() == QStringLiteral("12") &&
                            kept && typed && !QApplication::activeModalWidget(),
                        i,
                        std::string(kept ? "" : "the program took the keyboard back; ") +
                            (typed ? "" : typed.message()) + " 日 holds '" +
                            w.day->text().toStdString() + "'"))
            break;
    }
    EXPECT_EQ(tries.landed, 20) << tries.firstMiss;
}

// While the user works in another program, the program raises a box of its own (an export's
// 导出完毕！): it comes up without the keyboard and waits; the keys typed go on reaching the other
// program, and the user answers the box on coming back. The box took the keyboard as it came up.
TEST_F(ProgramBesideAnother, ABoxRaisedWhileTheUserIsInAnotherProgramWaitsWithoutTheKeyboard) {
    Tries tries;
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(backInto(w));
        ASSERT_TRUE(other.clickedByTheUser()) << keyboardHolder();
        // The user works there a while before the program raises its box.
        readAWhile(1200);
        bool keptWhileUp = false, userTimeOnTheBox = false;
        testing::AssertionResult typed = testing::AssertionSuccess();
        bool answeredOnComingBack = false;
        QTimer::singleShot(0, &w.window, [&] {
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &w.window, [&] {
                QWidget* box = QApplication::activeModalWidget();
                if (!box || box == &w.window || !XTestWindowViewable(box->winId())) return;
                poll.stop();
                // The window manager has had its say on the box as it came up.
                readAWhile(300);
                // It asked to come up without the keyboard, on itself: a window manager reads
                // that while the box is there at all (a box answered by keys typed ahead, gone
                // before the window manager looked, took the keyboard when its time was kept on
                // a window of its own, gone first).
                userTimeOnTheBox = XTestUserTimeOnTheWindowItself(box->winId());
                keptWhileUp = other.hasTheKeyboard();
                typed = other.typedInto(QStringLiteral("d"));
                answeredOnComingBack = box->isVisible();
                auto* yes = box->findChild<QWidget*>(QStringLiteral("btnYes"));
                if (!yes) {
                    box->close();
                    return;
                }
                if (!clickInTheMiddleOf(yes)) {
                    box->close();
                    return;
                }
                QTimer::singleShot(5000, box, [box] { box->close(); });
            });
            poll.start(10);
            w.answer = vcl::messageBox(&w.window, QStringLiteral("t"), QStringLiteral("导出完毕！"),
                                       MsgButtons::YesNo);
        });
        readUntil([&] { return w.answer == MsgAnswer::Yes; }, 10000);
        readAWhile(50);
        const bool landed = tries.note(
            keptWhileUp && userTimeOnTheBox && typed && answeredOnComingBack &&
                w.answer == MsgAnswer::Yes,
            i,
            std::string(keptWhileUp ? "" : "the box took the keyboard; ") +
                (userTimeOnTheBox ? "" : "the box's user time is not on the box itself; ") +
                (typed ? "" : typed.message()) +
                (w.answer == MsgAnswer::Yes ? "" : " the box was not answered by a click"));
        w.answer = MsgAnswer::Cancel;
        if (!landed) break;
    }
    EXPECT_EQ(tries.landed, 20) << tries.firstMiss;
}

// With no other program clicked, the question's owner has the keyboard again once the question is
// answered, as before: the 7 typed next lands in 日.
TEST_F(ProgramBesideAnother, WithNoClickElsewhereTheOwnerGetsTheKeyboardBack) {
    Tries tries;
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget*) {
            pressAndLetGo(kReturnKey);
            pressAndLetGo('7');
        }));
        readUntil([&] { return !w.day->text().isEmpty(); }, 3000);
        readAWhile(50);
        if (!tries.note(w.answer == MsgAnswer::Yes && w.day->text() == QStringLiteral("7") &&
                            serverKeyboardOn(&w.window) && other.typed().isEmpty(),
                        i,
                        "日 holds '" + w.day->text().toStdString() + "', the other program got '" +
                            other.typed().toStdString() + "'"))
            break;
    }
    EXPECT_EQ(tries.landed, 20) << tries.firstMiss;
}

namespace {

// A second window of the program with a field of its own (a ledger beside the voucher window).
struct SecondWindow {
    QDialog window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QLineEdit* field = new QLineEdit(&window);
    SecondWindow() {
        window.setObjectName(QStringLiteral("frmSecond"));
        field->setObjectName(QStringLiteral("edtSecond"));
        layout->addWidget(field);
    }
};

// A login window and the main window it gives way to, apart on the screen as the program's are.
struct LoginAndMain {
    SecondWindow login;
    SecondWindow main;
    LoginAndMain() {
        login.window.setObjectName(QStringLiteral("frmLogin"));
        main.window.setObjectName(QStringLiteral("frmMain"));
        login.window.move(40, 40);
        main.window.move(300, 200);
    }
};

// The user, in another program, comes back to a window as it comes up with a click into its
// field: shown, then clicked, and it has the server's keyboard.
testing::AssertionResult shownAndClickedInto(SecondWindow& second, int ms) {
    second.window.show();
    if (!QTest::qWaitForWindowExposed(&second.window, ms))
        return testing::AssertionFailure() << "the window did not come up";
    if (testing::AssertionResult clicked = clickInTheMiddleOf(second.field); !clicked)
        return clicked;
    if (!readUntil(
            [&] { return serverKeyboardOn(&second.window) && IsActiveWindow(&second.window); }, ms))
        return testing::AssertionFailure()
               << "a click into the window did not give it the keyboard; it is on "
               << keyboardHolder();
    return testing::AssertionSuccess();
}
// A question of Owner's, raised while the keyboard is elsewhere in the program; once it has the
// server's keyboard, the window manager is held still and Act runs within the question's loop.
bool withOwnersQuestionUp(QWidget* owner, std::unique_ptr<WindowManagerHeld>& held,
                          const std::function<void()>& act) {
    return onceTheBoxHasTheKeyboard(
        owner, [owner](QWidget* box) { return box->parentWidget() == owner; },
        [&](QWidget*) {
            held = std::make_unique<WindowManagerHeld>(TheWindowManager());
            act();
        },
        [owner] {
            vcl::messageBox(owner, QStringLiteral("t"), QStringLiteral("确实要放弃吗？"),
                            MsgButtons::YesNo);
        });
}

}  // namespace

// A question of one window raised while another window of the program had the keyboard (a ledger
// beside the voucher window that asks): answered while the window manager is slow, the keyboard
// goes to the window the question stood over, as the desktop gives it back to a box's owner, and
// the 7 typed next lands in its 日, not in the window that had the keyboard before.
TEST(KeysUnderAWindowManager, AnAnsweredQuestionHandsTheKeyboardToItsOwnerBeforeAnEarlierWindow) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    AskingWindow w;
    SecondWindow second;
    w.window.move(40, 40);
    second.window.move(600, 40);
    ASSERT_TRUE(ShowActiveAsAUserWould(w.window));
    // The user opens the second window from the first (a click there brings it up) and works in
    // it: a click into its field. A window the program brought up with no press of the user's in
    // it since the tests before, and then given the keyboard by the window manager (its title bar
    // clicked), left the question asking with that older press, and the question was refused.
    ASSERT_TRUE(clickInTheMiddleOf(w.day));
    ASSERT_TRUE(ShowActiveAsAUserWould(second.window));
    ASSERT_TRUE(clickInTheMiddleOf(second.field));
    ASSERT_TRUE(readUntil([&] { return serverKeyboardOn(&second.window); }, 5000));
    std::unique_ptr<WindowManagerHeld> held;
    ASSERT_TRUE(withOwnersQuestionUp(&w.window, held, [] { pressAndLetGo('y'); }));
    // Typed once the question has gone: it goes where the server now sends keys, and the desktop
    // shows the window it sends them to as the one with the keyboard.
    readAWhile(100);
    const std::string holder = keyboardHolder();
    pressAndLetGo('7');
    const bool landed =
        readUntil([&] { return !w.day->text().isEmpty() || !second.field->text().isEmpty(); });
    held.reset();
    EXPECT_TRUE(landed);
    EXPECT_EQ(holder, "the program's " + WindowName(&w.window));
    EXPECT_EQ(w.day->text(), QStringLiteral("7"));
    EXPECT_EQ(second.field->text(), QString());
}

// A question over a window that a modal window of the program blocks (a picker open over the
// voucher window): answered while the window manager is slow, the server's keyboard goes to the
// modal window, where the user's keys act, not to the blocked window beneath it.
TEST(KeysUnderAWindowManager, AnAnsweredQuestionHandsTheKeyboardToTheModalWindowOverItsOwner) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    AskingWindow w;
    w.window.move(40, 40);
    ASSERT_TRUE(ShowActiveAsAUserWould(w.window));
    SecondWindow picker;
    picker.window.setParent(&w.window, Qt::Dialog);
    picker.window.setWindowModality(Qt::ApplicationModal);
    picker.window.move(600, 40);
    // The user opens the picker from 日 and works in it (as in the test above).
    ASSERT_TRUE(clickInTheMiddleOf(w.day));
    ASSERT_TRUE(ShowActiveAsAUserWould(picker.window));
    ASSERT_TRUE(clickInTheMiddleOf(picker.field));
    ASSERT_TRUE(readUntil([&] { return serverKeyboardOn(&picker.window); }, 5000));
    std::unique_ptr<WindowManagerHeld> held;
    ASSERT_TRUE(withOwnersQuestionUp(&w.window, held, [] { pressAndLetGo('y'); }));
    const bool toThePicker = readUntil([&] { return serverKeyboardOn(&picker.window); });
    const bool toTheOwner = serverKeyboardOn(&w.window);
    pressAndLetGo('7');
    readUntil([&] { return !picker.field->text().isEmpty(); });
    held.reset();
    EXPECT_TRUE(toThePicker) << (toTheOwner ? "the blocked window has the server's keyboard"
                                            : "the server's keyboard is elsewhere");
    EXPECT_EQ(picker.field->text(), QStringLiteral("7"));
    picker.window.hide();
}

// The user logs in with Enter and, while the main window is still being made, clicks another
// program of the desktop and types there: the other program keeps the keyboard and gets what the
// user typed, twenty times in a row, also where the main window raises a box as it comes up (the
// hint of a first run). The main window came up carrying no time the window manager could weigh
// against the click, was given the keyboard, and took the user's typing; and the window manager's
// word to it as it came up, taken for the user's, let its box take the keyboard. With no click
// elsewhere, the main window takes the keyboard as the answer to the Enter.
TEST(KeysUnderAWindowManager, AnotherProgramClickedBeforeTheMainWindowIsUpKeepsTheKeyboard) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    OtherProgram other(kOtherPlace);
    ASSERT_TRUE(other.started());
    // A login whose Enter gives way to the main window some time later, the program busy meanwhile
    // (reading nothing); ClickElsewhere: the user clicks the other program meanwhile.
    bool boxUp = false;
    const auto logIn = [&](SecondWindow& login, SecondWindow& main, bool clickElsewhere,
                           bool withABox) {
        login.window.move(40, 40);
        main.window.move(300, 200);
        testing::AssertionResult clicked = testing::AssertionSuccess();
        QObject::connect(login.field, &QLineEdit::returnPressed, &login.window, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            if (clickElsewhere) clicked = other.click();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            vcl::giveWay(&login.window, &main.window, [&] { login.window.hide(); });
            // Not waited on: the test goes on while it is up, as the user does.
            if (withABox)
                QTimer::singleShot(0, &main.window, [&] {
                    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("t"),
                                                QStringLiteral("还没有账套"), QMessageBox::Ok,
                                                &main.window);
                    box->setAttribute(Qt::WA_DeleteOnClose);
                    box->setWindowModality(Qt::ApplicationModal);
                    QObject::connect(box, &QObject::destroyed, [&] { boxUp = false; });
                    box->show();
                    boxUp = true;
                });
        });
        // The user, in the other program since the last try, comes back with a click into the
        // login window's field as it comes up.
        if (testing::AssertionResult in = shownAndClickedInto(login, 5000); !in)
            return in << " (the login window)";
        readAWhile(200);
        pressAndLetGo(kReturnKey);
        if (!readUntil([&] { return main.window.isVisible() && (!withABox || boxUp); }))
            return testing::AssertionFailure() << "the main window did not come up";
        readAWhile(500);
        return clicked;
    };
    for (const bool withABox : {false, true}) {
        Tries tries;
        for (int i = 1; i <= 20; ++i) {
            SecondWindow login;
            SecondWindow main;
            ASSERT_TRUE(logIn(login, main, true, withABox));
            const bool kept = other.hasTheKeyboard();
            const testing::AssertionResult typed = other.typedInto(QStringLiteral("7"));
            readAWhile(50);
            const bool landed = tries.note(
                kept && typed && main.field->text().isEmpty(), i,
                std::string(kept ? "" : "the keyboard is on " + keyboardHolder() + "; ") +
                    (typed ? "" : typed.message()) + " the main window's field holds '" +
                    main.field->text().toStdString() + "'");
            // The box goes before its window does.
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
            ASSERT_TRUE(readUntil([&] { return !boxUp; }));
            if (!landed) break;
        }
        EXPECT_EQ(tries.landed, 20) << (withABox ? "with a box: " : "") << tries.firstMiss;
    }
    SecondWindow login;
    SecondWindow main;
    const QString typedBefore = other.typed();
    ASSERT_TRUE(logIn(login, main, false, false));
    EXPECT_TRUE(readUntil([&] { return serverKeyboardOn(&main.window); }))
        << "the keyboard is on " << keyboardHolder();
    pressAndLetGo('7');
    readUntil([&] { return !main.field->text().isEmpty(); });
    EXPECT_EQ(main.field->text(), QStringLiteral("7"));
    EXPECT_EQ(other.typed(), typedBefore);
}

namespace {

// The program started apart (vcl_program_started_apart) with its display on its command line and
// none in its environment, as `env -u DISPLAY Zanfeld -display :N` starts it; what it says read as
// it says it.
class ProgramStartedApart {
public:
    ProgramStartedApart() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString display = environment.value(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(PROGRAM_STARTED_APART),
                       {QStringLiteral("-display"), display});
    }
    ~ProgramStartedApart() {
        if (process_.state() != QProcess::NotRunning) process_.kill();
        process_.waitForFinished(3000);
    }

    // The line it says that starts with Start, within MaxMs: the rest of it; none where it did not.
    std::optional<QString> said(const QString& start, int maxMs = 60000) {
        const QDeadlineTimer deadline(maxMs);
        while (true) {
            for (const QString& line : lines_)
                if (line.startsWith(start)) return line.mid(start.size()).trimmed();
            if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return {};
            process_.waitForReadyRead(20);
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
            const int end = output_.lastIndexOf(QLatin1Char('\n'));
            if (end >= 0) {
                lines_ += output_.left(end).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                output_ = output_.mid(end + 1);
            }
        }
    }

    // It ended of its own accord, with 0, within MaxMs.
    testing::AssertionResult endedWell(int maxMs = 30000) {
        if (!process_.waitForFinished(maxMs))
            return testing::AssertionFailure() << "it is still running";
        if (process_.exitStatus() != QProcess::NormalExit)
            return testing::AssertionFailure() << "it crashed";
        if (process_.exitCode() != 0)
            return testing::AssertionFailure() << "it ended with " << process_.exitCode();
        return testing::AssertionSuccess();
    }

private:
    QProcess process_;
    QString output_;
    QStringList lines_;
};

// Every place the server has for a client taken, but one: the next program to connect is the last
// the server takes. The places are given back as it goes.
class ServerAllButFull {
public:
    ServerAllButFull() {
        for (int i = 0; i < 4096; ++i) {
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(c)) {
                xcb_disconnect(c);
                break;
            }
            // Taken once the server has answered it.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            taken_.push_back(c);
        }
        if (!taken_.empty()) {
            xcb_disconnect(taken_.back());
            taken_.pop_back();
        }
    }
    ~ServerAllButFull() {
        for (xcb_connection_t* c : taken_) xcb_disconnect(c);
    }
    ServerAllButFull(const ServerAllButFull&) = delete;
    ServerAllButFull& operator=(const ServerAllButFull&) = delete;

    bool full() const { return !taken_.empty(); }

private:
    std::vector<xcb_connection_t*> taken_;
};

}  // namespace

// The program started with its display on its command line and none in its environment, once with
// room on the server, once with every other place of the server taken: either way its requests for
// the keyboard are stamped, the question it asks is answered by Enter and the program ends well. A
// program that opened a second connection of its own from the environment crashed at the first box
// answered.
TEST(KeysUnderAWindowManager, TheProgramStartedWithItsDisplayOnItsCommandLineAnswersItsBox) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    for (const bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "the server full but for the program" : "the server with room");
        std::optional<ServerAllButFull> full;
        if (crowded) {
            full.emplace();
            ASSERT_TRUE(full->full()) << "the server took every connection asked for";
        }
        ProgramStartedApart program;
        const std::optional<QString> requests = program.said(QStringLiteral("requests "));
        ASSERT_TRUE(requests) << "the program did not start";
        EXPECT_EQ(*requests, QStringLiteral("stamped"));
        const std::optional<QString> question = program.said(QStringLiteral("question "));
        ASSERT_TRUE(question) << "the program asked nothing";
        const unsigned long id = question->toULong();
        ASSERT_TRUE(readUntil([&] { return XTestKeyboardWindow() == id; }, 30000))
            << "the question never had the keyboard";
        pressAndLetGo(kReturnKey);
        EXPECT_EQ(program.said(QStringLiteral("answer ")), std::optional(QStringLiteral("yes")));
        EXPECT_TRUE(program.endedWell());
    }
}

// The user answers a question with Enter, and the answer starts work that reads nothing for two
// seconds (a reload, a recount, a write after 是). Meanwhile the user clicks another program and
// types a 7 there: it reaches the other program, and the program's 日 stays empty. The program held
// the whole desktop's keyboard as the box went and only its own loop let go of it: the 7 landed in
// 日, five times of five.
TEST_F(ProgramBesideAnother, AnotherProgramClickedWhileTheProgramWorksAfterAnAnswerGetsTheKeys) {
    Tries tries;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        testing::AssertionResult clicked = testing::AssertionSuccess();
        testing::AssertionResult typed = testing::AssertionSuccess();
        w.workAfterTheAnswer = [&] {
            QElapsedTimer work;
            work.start();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            clicked = other.clickedByTheUser();
            if (clicked) typed = other.typedInto(QStringLiteral("7"));
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::max<qint64>(0, 2000 - work.elapsed())));
        };
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget*) { pressAndLetGo(kReturnKey); }));
        w.workAfterTheAnswer = nullptr;
        ASSERT_TRUE(clicked);
        readAWhile();
        if (!tries.note(
                w.answer == MsgAnswer::Yes && typed && w.day->text().isEmpty() &&
                    other.hasTheKeyboard(),
                i,
                std::string(typed ? "" : typed.message()) + " 日 holds '" +
                    w.day->text().toStdString() + "'" +
                    (other.hasTheKeyboard() ? "" : "; the keyboard is on " + keyboardHolder())))
            break;
    }
    EXPECT_EQ(tries.landed, 10) << tries.firstMiss;
}

// The same work after an answer, with no click elsewhere: the program holds the desktop's keyboard
// only while the window manager moves it on from the box, not while the program works, so the
// window manager's own keys act meanwhile; and the 7 typed once the work is done lands in 日.
TEST_F(ProgramBesideAnother, WorkAfterAnAnswerHoldsNoKeyboardOnceTheManagerHasMovedOn) {
    Tries tries;
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        bool heldWhileWorking = true;
        w.workAfterTheAnswer = [&] {
            QElapsedTimer work;
            work.start();
            while (heldWhileWorking && work.elapsed() < 1000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                heldWhileWorking = XTestKeyboardHeld();
            }
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::max<qint64>(0, 2000 - work.elapsed())));
        };
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget*) { pressAndLetGo(kReturnKey); }));
        w.workAfterTheAnswer = nullptr;
        pressAndLetGo('7');
        readUntil([&] { return !w.day->text().isEmpty(); });
        if (!tries.note(
                w.answer == MsgAnswer::Yes && !heldWhileWorking &&
                    w.day->text() == QStringLiteral("7") && other.typed().isEmpty(),
                i,
                std::string(heldWhileWorking ? "the keyboard was held while the program worked; "
                                             : "") +
                    "日 holds '" + w.day->text().toStdString() + "', the other program got '" +
                    other.typed().toStdString() + "'"))
            break;
    }
    EXPECT_EQ(tries.landed, 10) << tries.firstMiss;
}

// A key raises a box (Alt+Q, as Alt+S raises a refusal at once) and the user clicks another program
// 30 ms later, the window manager slow to act (held for 0.3 s, as a busy desktop's is): the other
// program keeps the keyboard, and the Enter typed next goes there and answers nothing; the window
// manager, once it acts, finds the box asking not to be given the keyboard as it maps it, and the
// box's own request for it, stamped with the Alt+Q's time, loses to the click. The program, busy a
// moment, raised the box after the click and asked for its keyboard while the window manager had
// not yet moved it, the window manager let it once it acted, and the Enter answered the question
// (确实要放弃吗？ gave up the voucher being typed). A box raised just before the click was mapped
// by the window manager after it acted on the click and given the keyboard, its owner still counted
// as the window the user works in (1 try in 800 beside a full load).
TEST_F(ProgramBesideAnother, AnotherProgramClickedJustAfterAKeyRaisedABoxKeepsTheKeyboard) {
    Tries tries;
    const QPoint there = other.middle();
    // The first twenty the program reads the key at once; the next twenty it is busy a moment, as
    // on a loaded machine, and raises the box only after the click.
    for (int i = 1; i <= 40; ++i) {
        const bool busy = i > 20;
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        std::atomic<bool> done = false;
        bool looked = false;
        bool kept = false;
        bool boxStillUp = false;
        bool enterThere = false;
        bool asked = true;
        testing::AssertionResult typed = testing::AssertionSuccess();
        auto held = std::make_unique<WindowManagerHeld>(TheWindowManager());
        if (busy)
            QTimer::singleShot(0, &w.window,
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); });
        // The user's hand, while the program reads what it will: the program's own loop takes no
        // part in it.
        std::thread hand([&] {
            altQ();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            XTestMovePointer(there.x(), there.y());
            XTestLeftButton(true);
            XTestLeftButton(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(270));
            done = true;
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &w.window, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!done || !box || box == &w.window) return;
            poll.stop();
            hand.join();
            // What the window manager reads of the box as it maps it, once it acts: not to be given
            // the keyboard, and a window that takes it when given.
            asked = !XTestWindowComesUpWithoutTheKeyboard(box->winId()) ||
                    !XTestWindowTakesTheKeyboard(box->winId());
            held.reset();
            readAWhile(300);
            kept = other.hasTheKeyboard();
            const QString before = other.typed();
            pressAndLetGo(kReturnKey);
            enterThere = readUntil([&] { return other.typed() == before + QLatin1Char('\r'); });
            typed = other.typedInto(QStringLiteral("7"));
            readAWhile(100);
            boxStillUp = box->isVisible();
            looked = true;
            box->close();
        });
        poll.start(10);
        readUntil([&] { return looked; }, 15000);
        poll.stop();
        if (hand.joinable()) hand.join();
        held.reset();
        ASSERT_TRUE(looked) << "the box never came";
        readAWhile(100);
        if (!tries.note(
                !asked && kept && typed && boxStillUp && w.answer != MsgAnswer::Yes &&
                    w.day->text().isEmpty(),
                i,
                std::string(asked ? "the box asked the window manager for the keyboard as it "
                                    "maps it, or takes none; "
                                  : "") +
                    (kept ? "" : "the keyboard is on " + keyboardHolder() + "; ") +
                    (typed ? "" : typed.message()) +
                    (boxStillUp ? "" : "; the Enter answered the box") + " 日 holds '" +
                    w.day->text().toStdString() + "'"))
            break;
    }
    EXPECT_EQ(tries.landed, 40) << tries.firstMiss;
}

// The user logs in with Enter and types on at once (a key 50 ms later, as a hand quick on the
// keyboard does), the pointer resting over another program of the desktop, while the main window is
// still being made: the login window gives way to it and leaves the screen only once it has the
// keyboard, so the key typed meanwhile and the keys typed next land in the main window, none in the
// other program. The login window left first: the window manager, left with no window of the
// program, gave the keyboard to the other program under the pointer, and the key typed then went
// there (5 logins of 23).
TEST(KeysUnderAWindowManager, TheMainWindowHasTheKeyboardAfterALoginTypedOnAtOnce) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    OtherProgram other(kOtherPlace);
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(other.clickedByTheUser());
    Tries tries;
    for (int i = 1; i <= 20; ++i) {
        LoginAndMain windows;
        SecondWindow& login = windows.login;
        SecondWindow& main = windows.main;
        bool gone = false;
        bool leftFirst = false;
        QObject::connect(login.field, &QLineEdit::returnPressed, &login.window, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            vcl::giveWay(&login.window, &main.window, [&] {
                leftFirst = !serverKeyboardOn(&main.window);
                login.window.hide();
                gone = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pressAndLetGo('1');
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
        // The user comes to the login window with a click into its field, then rests the pointer
        // over the other program.
        ASSERT_TRUE(shownAndClickedInto(login, 30000)) << "the login window";
        XTestMovePointer(other.middle().x(), other.middle().y());
        readAWhile(200);
        const QString typedBefore = other.typed();
        pressAndLetGo(kReturnKey);
        const bool left = readUntil([&] { return gone; }, 5000);
        const bool has = readUntil([&] { return serverKeyboardOn(&main.window); }, 3000);
        pressAndLetGo('8');
        readUntil([&] { return main.field->text().size() >= 2; }, 3000);
        const bool landed =
            tries.note(left && !leftFirst && has && main.field->text() == QStringLiteral("18") &&
                           other.typed() == typedBefore,
                       i,
                       std::string(left ? "" : "the login window stayed; ") +
                           (leftFirst ? "the login window left before the main window had the "
                                        "keyboard; "
                                      : "") +
                           (has ? std::string() : "the keyboard is on " + keyboardHolder() + "; ") +
                           "the main window's field holds '" + main.field->text().toStdString() +
                           "', the other program got '" +
                           other.typed().mid(typedBefore.size()).toStdString() + "'");
        // The other program has the keyboard again before the next login, as the user left it.
        ASSERT_TRUE(other.clickedByTheUser());
        if (!landed) break;
    }
    EXPECT_EQ(tries.landed, 20) << tries.firstMiss;
}

namespace {

constexpr unsigned long kTabKey = 0xff09;

// The window manager's keys that bring the window used before back (Alt+Tab), Alt held a moment
// around the Tab as a hand holds it: the window manager takes the keyboard for itself at the Tab
// and chooses at the Alt's release, which it misses where it comes before it has taken it.
void altTab() {
    XTestKey(kAltKey, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pressAndLetGo(kTabKey);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    XTestKey(kAltKey, false);
}

}  // namespace

// The user logs in with Enter and clicks another program at once; the main window comes up while
// the user works there, and leaves the other program the keyboard. Then the user comes back with
// the window manager's keys (Alt+Tab) and types a line: the main window has the keyboard at once,
// and the line lands in it, none of it in the other program. The main window came up as a window
// that takes no keyboard and waited for a click: the window manager's keys raised it, the keyboard
// stayed in the other program, and the line went there.
TEST(KeysUnderAWindowManager, TheWindowManagersKeysBringTheUserBackToTheMainWindow) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    ASSERT_NE(TheWindowManager(), 0)
        << "runs under a window manager: scripts/xvfb-test --window-manager";
    OtherProgram other(kOtherPlace);
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(other.clickedByTheUser());
    Tries tries;
    for (int i = 1; i <= 10; ++i) {
        LoginAndMain windows;
        SecondWindow& login = windows.login;
        SecondWindow& main = windows.main;
        bool gone = false;
        testing::AssertionResult clicked = testing::AssertionSuccess();
        QObject::connect(login.field, &QLineEdit::returnPressed, &login.window, [&] {
            // The click on the other program comes as the main window is being made.
            clicked = other.clickedByTheUser();
            vcl::giveWay(&login.window, &main.window, [&] {
                login.window.hide();
                gone = true;
            });
        });
        ASSERT_TRUE(shownAndClickedInto(login, 30000)) << "the login window";
        readAWhile(200);
        pressAndLetGo(kReturnKey);
        ASSERT_TRUE(readUntil([&] { return gone; }, 5000)) << "the login window stayed";
        ASSERT_TRUE(clicked);
        readAWhile();
        const bool keptWhileUp = other.hasTheKeyboard();
        const QString typedBefore = other.typed();
        altTab();
        // Back once the window manager has let go of the keyboard it held for its switch: keys
        // typed before go to it (a hand waits to see the window it switched to).
        const bool back =
            readUntil([&] { return serverKeyboardOn(&main.window) && !XTestKeyboardHeld(); }, 3000);
        typeOnTheServer("123");
        readUntil([&] { return main.field->text().size() >= 3; }, 3000);
        const bool landed =
            tries.note(keptWhileUp && back && main.field->text() == QStringLiteral("123") &&
                           other.typed() == typedBefore,
                       i,
                       std::string(keptWhileUp ? "" : "the main window took the keyboard; ") +
                           (back ? "" : "Alt+Tab left the keyboard on " + keyboardHolder() + "; ") +
                           "the main window's field holds '" + main.field->text().toStdString() +
                           "', the other program got '" +
                           other.typed().mid(typedBefore.size()).toStdString() + "'");
        ASSERT_TRUE(other.clickedByTheUser());
        if (!landed) break;
    }
    EXPECT_EQ(tries.landed, 10) << tries.firstMiss;
}

// A key raises a question (Alt+Q) just before the user clicks another program, the window manager
// slow to act (held for 0.3 s): the other program has the keyboard once it acts. The user then
// comes back with the window manager's keys (Alt+Tab) and types Enter: the question is answered,
// and nothing reaches the other program. The question came up as a window that takes no keyboard:
// the window manager's keys gave it none, and the Enter went to the other program.
TEST_F(ProgramBesideAnother, AQuestionRaisedJustBeforeAClickElsewhereIsAnsweredAfterAltTab) {
    Tries tries;
    const QPoint there = other.middle();
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(backInto(w));
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        std::atomic<bool> done = false;
        bool looked = false;
        bool away = false;
        bool back = false;
        QString typedThere;
        auto held = std::make_unique<WindowManagerHeld>(TheWindowManager());
        std::thread hand([&] {
            altQ();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            XTestMovePointer(there.x(), there.y());
            XTestLeftButton(true);
            XTestLeftButton(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(270));
            done = true;
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &w.window, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!done || !box || box == &w.window) return;
            poll.stop();
            hand.join();
            held.reset();
            away = readUntil([&] { return other.hasTheKeyboard(); }, 3000);
            readAWhile(200);
            const QString before = other.typed();
            altTab();
            // As above: once the window manager has let go of the keyboard after its switch.
            back = readUntil([&] { return !other.hasTheKeyboard() && !XTestKeyboardHeld(); }, 3000);
            pressAndLetGo(kReturnKey);
            readUntil([&] { return !box->isVisible(); }, 3000);
            typedThere = other.typed().mid(before.size());
            looked = true;
            // A question the Enter never reached is closed, so that the test goes on.
            QTimer::singleShot(2000, box, [box] { box->close(); });
        });
        poll.start(10);
        readUntil([&] { return looked; }, 15000);
        poll.stop();
        if (hand.joinable()) hand.join();
        held.reset();
        ASSERT_TRUE(looked) << "the question never came";
        readUntil([&] { return !QApplication::activeModalWidget(); }, 5000);
        if (!tries.note(
                away && back && w.answer == MsgAnswer::Yes && typedThere.isEmpty(), i,
                std::string(away ? ""
                                 : "the click left the keyboard on " + keyboardHolder() + "; ") +
                    (back ? "" : "Alt+Tab left the keyboard in the other program; ") +
                    (w.answer == MsgAnswer::Yes ? "" : "the question was not answered; ") +
                    "the other program got '" + typedThere.toStdString() + "'"))
            break;
    }
    EXPECT_EQ(tries.landed, 10) << tries.firstMiss;
}

// A box answered hands the keyboard to the window it asked for before it leaves the screen, so a
// desktop whose fallback, as a window with the keyboard leaves, gives the keyboard elsewhere (to
// the window under the pointer, to the one used before) finds nothing to do: the 7 typed next lands
// in 日. Left for the desktop to move on, the keyboard went to no window as the box left, the
// fallback gave it away, and the 7 was lost; a window manager whose own fallback picks the box's
// owner hid the fault.
TEST(KeysUnderX, AnAnsweredBoxHandsTheKeyboardOnBeforeItLeavesTheScreen) {
    vcl::ensureApplication();
    REQUIRE_REAL_POINTER();
    AskingWindow w;
    ASSERT_TRUE(showActive(w.window));
    w.day->setFocus();
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        w.day->clear();
        w.answer = MsgAnswer::Cancel;
        ASSERT_TRUE(readUntil([&] { return serverKeyboardOn(&w.window); }, 5000));
        ASSERT_TRUE(withTheQuestionUp(w, [&](QWidget* box) {
            XTestFallBackWhenTheKeyboardIsLeftFrom(box->winId());
            pressAndLetGo(kReturnKey);
        }));
        EXPECT_EQ(w.answer, MsgAnswer::Yes);
        readAWhile(100);
        EXPECT_FALSE(XTestFellBack()) << "the keyboard went to no window as the box left";
        ASSERT_NO_FATAL_FAILURE(typeOnTheServer("7"));
        EXPECT_TRUE(readUntil([&] { return w.day->text() == QStringLiteral("7"); }))
            << "the field holds '" << w.day->text().toStdString() << "'";
        if (!serverKeyboardOn(&w.window)) {
            ASSERT_TRUE(showActive(w.window));
        }
    }
}
