#pragma once
// Two neighbouring fields of a window, each checked as the user leaves it (vcl::setExitCheck), both
// wrong at once, as many windows open them (a year and a month left empty, a period of zeros): a
// user who leaves one of them, by Tab, by Shift+Tab or by a click on the other, is told once, of
// the field left, finds the keyboard back there with its text selected, and nothing more comes
// however long the user waits. The field the keyboard only passed through on its way back is
// checked when the user leaves it in turn. A way out of the window (退出, 关闭, 取消) closes it
// whatever the fields hold, and says nothing.
//
// Every step is a user's: a click on a control, keys where the keyboard is (sent through the
// window, or typed on the real keyboard under X). What the user is told is noted by a sink the
// test installs (ToldTexts) in front of the one that shows it: the recorder, or the program's own
// boxes that a hand answers on the desktop (BoxesAnsweredBy).
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/MessageSink.h"
#include "platform/vcl/Dialogs.h"
#include "testsupport/ui/UserInput.h"

class QLineEdit;
class QWidget;

// The messages shown, noted in order, each handed on to the sink that shows it.
class ToldTexts : public MessageSink {
public:
    explicit ToldTexts(MessageSink& next) : next_(next) {}
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override;
    std::vector<std::string> texts;

private:
    MessageSink& next_;
};

// How a hand answers the program's box on the desktop: Enter, Esc, or a click on the close button
// of the title bar the window manager drew over it.
enum class BoxAnswer { Enter, Escape, CloseButton };
QString DescribeBoxAnswer(BoxAnswer answer);

// The program's own boxes (the real QtMessageSink), each answered by a hand on the real keyboard
// or pointer as soon as the server gives the box the keyboard. A box no answer closed within a few
// seconds is closed, so that the test ends, and its text noted in LeftStanding.
class BoxesAnsweredBy : public MessageSink {
public:
    explicit BoxesAnsweredBy(BoxAnswer answer) : answer_(answer) {}
    MsgAnswer show(const std::string& title, const std::string& text, MsgButtons buttons) override;
    std::vector<std::string> leftStanding;
    std::vector<std::string> answerFailures;  // what a hand could not do, in order

private:
    BoxAnswer answer_;
    vcl::QtMessageSink box_;
};

// A checked field as a case names it.
struct CheckedField {
    QString name;     // its component name
    QString refusal;  // a part of the message refusing it, which names it ("[ 年 ]")
    std::optional<QString> wrong = std::nullopt;  // typed over it to make it wrong; none: as opened
    QString right = {};                           // typed to put it right
};

// Two neighbouring checked fields, Tab going from First to Second, and the window's way out.
struct TwoCheckedFields {
    CheckedField first, second;
    QString wayOut;
    // The other field is refused in turn once the user leaves it (false where it holds a right
    // value as the window opens, and only the field left was made wrong).
    bool otherRefusedInTurn = true;
};

// How the user leaves the field: Tab, Shift+Tab, a click on the other field, a click on the way
// out of the window.
enum class LeftBy { Tab, ShiftTab, ClickOnTheOther, ClickOnTheWayOut };
QString DescribeLeftBy(LeftBy way);

// The keyboard brought into Field as a user brings it, by a click (none where it is there
// already), then Text typed over what the field holds (Ctrl+A first; an empty Text empties it with
// Backspace; none leaves it as it is). Fails when the keyboard did not come or a message came on
// the way (a field left before was refused), saying which.
testing::AssertionResult IntoTheField(QWidget* window, QLineEdit* field,
                                      const std::optional<QString>& text, KeysBy by,
                                      const ToldTexts& told);

// What the user saw of leaving a field, a second later.
struct FieldLeft {
    std::vector<std::string> told;  // the messages shown since the leaving
    QPointer<QWidget> keyboard;     // where the keyboard then is
    std::string keyboardAt;         // its name, as ControlName gives it
    bool selected = false;          // the field left holds its whole text selected
    bool windowGone = false;        // the window is no longer on the screen
};

// The field that has the keyboard left by Way (Other is the field a click goes to, or the way out
// for ClickOnTheWayOut), and a second given for whatever else comes.
FieldLeft LeaveTheField(QWidget* window, QLineEdit* field, QWidget* other, LeftBy way, KeysBy by,
                        const ToldTexts& told);

// The whole of what a user meets in the shown, active window with Fields: the keyboard brought
// into the field Way leaves (First; Second for Shift+Tab), its Wrong typed, the field left by Way:
// exactly one message, of that field, and the keyboard back there with its text selected, nothing
// more within a second. With Mend the user then types its Right, goes to the other field (on by
// the same key, or a click) and leaves that the same way: it is refused then, once (or nothing is
// said, where the other is right). ClickOnTheWayOut closes the window and says nothing.
testing::AssertionResult LeaveOneOfTwoWrongFields(QWidget* window, const TwoCheckedFields& fields,
                                                  LeftBy way, KeysBy by, const ToldTexts& told,
                                                  bool mend);

// A caption of a button that only takes the user out of its window: 退出, 关闭 or 取消, with its
// letter and blanks (full-width ones too) left out ("退　出&Z").
bool IsWayOutCaption(const QString& caption);
