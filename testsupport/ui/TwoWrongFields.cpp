/*
 * Puts text into line edits, moves the keyboard out of them, and judges what was said meanwhile
 * and where the keyboard ended. ToldTexts is the shared record: it appends each text it is given
 * to show, and the functions here note its length beforehand and look at what was appended since,
 * so the messages under test must pass through the same ToldTexts. IntoTheField fills a field,
 * LeaveTheField leaves it and reports without judging the messages, and LeaveOneOfTwoWrongFields
 * chains the two and holds the report to what is expected. KeysBy picks between real input and
 * events sent through the toolkit.
 */
#include "testsupport/ui/TwoWrongFields.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>
#include <sstream>

#include "testsupport/ui/RealPointer.h"
#include "testsupport/ui/XTestInput.h"

namespace {

// How long a user waits to see whether another box comes.
constexpr int kASecond = 1000;

// Null is an expected input: QApplication::focusWidget() gives null when no widget has the focus,
// and the failure messages still need a word for it.
std::string nameOf(const QWidget* w) { return w ? ControlName(w) : std::string("nothing"); }

// The window the keyboard is in, where keys sent through the window system go.
QWidget* windowWithTheKeyboard(QWidget* fallback) {
    // With a dialog active on top, this is the dialog rather than the window under test, just as a
    // user's keys would go there. The fallback serves when no window of the application is active.
    QWidget* active = QApplication::activeWindow();
    return active ? active : fallback;
}

// With the real keyboard the window plays no part: the key goes wherever the system's focus is,
// and the result is RealKey's. The other way has no failure to report and gives success.
testing::AssertionResult press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                               KeysBy by) {
    if (by == KeysBy::RealKeyboard) return RealKey(key, modifiers);
    KeyThroughTheWindow(windowWithTheKeyboard(window), key, modifiers);
    return testing::AssertionSuccess();
}

testing::AssertionResult type(QWidget* window, const QString& text, KeysBy by) {
    // An empty text sends no key at all, so this cannot clear a field; IntoTheField presses
    // Backspace for that.
    if (text.isEmpty()) return testing::AssertionSuccess();
    if (by == KeysBy::RealKeyboard) return RealType(text);
    TypeThroughTheWindow(windowWithTheKeyboard(window), text);
    return testing::AssertionSuccess();
}

// On a loaded desktop the window manager may place a window a while after it is shown, and the
// toolkit hear of the move later still: a real click aimed where the toolkit thinks a control
// stands lands on another. The hand waits until the toolkit knows where the window is.
bool windowPlaced(QWidget* window) {
    // qWaitFor keeps running events while it polls, which is how the toolkit gets to hear of the
    // move. After five seconds without agreement the result is false and clickOn gives up before
    // clicking.
    return QTest::qWaitFor(
        [window] {
            int x = 0, y = 0;
            // Without a native window, or an origin from the server, there is nothing to compare,
            // so the wait ends at once as if placed.
            if (!window->windowHandle() || !XTestWindowOrigin(window->winId(), x, y)) return true;
            const QPoint known = window->mapToGlobal(QPoint(0, 0));
            // The toolkit counts in scaled units and the server's origin is compared in device
            // pixels: at a scale of 1.5, a known (100, 50) must match an origin of (150, 75).
            const qreal scale = window->devicePixelRatioF();
            return QPoint(qRound(known.x() * scale), qRound(known.y() * scale)) == QPoint(x, y);
        },
        5000);
}

testing::AssertionResult clickOn(QWidget* control, KeysBy by) {
    const QPoint middle = control->rect().center();
    if (by == KeysBy::RealKeyboard) {
        if (!windowPlaced(control->window()))
            return testing::AssertionFailure()
                   << "the toolkit never learnt where " << WindowName(control->window())
                   << " stands, to click " << nameOf(control);
        return RealClick(control, middle);
    }
    // This event is handed to the control itself, not aimed at a place on the screen, so it needs
    // no wait for the window's position.
    QTest::mouseClick(control, Qt::LeftButton, {}, middle);
    return testing::AssertionSuccess();
}

// The texts shown from the Before'th on, one a line; of a trap's thousands, the first few.
std::string listed(const std::vector<std::string>& texts, size_t before = 0) {
    // With 10 texts and before = 2, the texts at 2 to 7 are listed, then "and 2 more". The
    // subtraction below cannot wrap, as it is reached only when the size exceeds before + kShown.
    constexpr size_t kShown = 6;
    std::ostringstream out;
    for (size_t i = before; i < texts.size() && i < before + kShown; ++i)
        out << "\n    '" << texts[i] << "'";
    if (texts.size() > before + kShown)
        out << "\n    and " << texts.size() - before - kShown << " more";
    return out.str();
}

// One message, of Field, and the keyboard back in it with its text selected.
testing::AssertionResult refusedOnce(const FieldLeft& left, const CheckedField& named,
                                     const QLineEdit* field, const std::string& how) {
    // The count is checked first because the next check reads front(), which needs a message to be
    // there. None fails as much as two do.
    if (left.told.size() != 1)
        return testing::AssertionFailure()
               << how << ": " << left.told.size()
               << " messages within a second, not one:" << listed(left.told);
    // An empty refusal asks for no particular wording; the single message then passes whatever it
    // says.
    if (!named.refusal.isEmpty() &&
        !QString::fromStdString(left.told.front()).contains(named.refusal))
        return testing::AssertionFailure()
               << how << ": the message does not name " << named.refusal.toStdString() << ": '"
               << left.told.front() << "'";
    if (left.keyboard != field)
        return testing::AssertionFailure()
               << how << ": the keyboard ended on " << nameOf(left.keyboard) << ", not back on "
               << nameOf(field);
    if (!left.selected)
        return testing::AssertionFailure() << how << ": back on " << nameOf(field) << ", its text '"
                                           << field->text().toStdString() << "' is not selected";
    return testing::AssertionSuccess();
}

}  // namespace

// The text is recorded before it is passed on, so it counts even while the next in line is still
// waiting for its answer. Title and buttons are not kept.
MsgAnswer ToldTexts::show(const std::string& title, const std::string& text, MsgButtons buttons) {
    texts.push_back(text);
    return next_.show(title, text, buttons);
}

QString DescribeBoxAnswer(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::Enter:
            return QStringLiteral("Enter");
        case BoxAnswer::Escape:
            return QStringLiteral("Esc");
        case BoxAnswer::CloseButton:
            return QStringLiteral("the title bar's close button");
    }
    return {};
}

// Answers the box that box_ shows, from a timer that ticks while box_.show runs its events. The
// timer is a local, so polling ends with this call, and the references its lambda holds stay good
// for as long as it can fire.
MsgAnswer BoxesAnsweredBy::show(const std::string& title, const std::string& text,
                                MsgButtons buttons) {
    QTimer poll;
    QElapsedTimer since;
    since.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // The hand answers once the server sends keys to the box: an Enter typed before would go to
        // the window beneath.
        const bool hasTheKeyboard = QGuiApplication::focusWindow() == box->windowHandle() &&
                                    XTestKeyboardWindow() == box->winId();
        if (!hasTheKeyboard) {
            // The clock started before the box was shown, so the eight seconds include its
            // opening. Past them the text goes to leftStanding and the box is closed from here, so
            // that the call can return instead of hanging.
            if (since.elapsed() < 8000) return;
            poll.stop();
            leftStanding.push_back(text);
            box->close();
            return;
        }
        // Stopped before answering, so one call sends at most one answer; a later tick could
        // otherwise answer whichever message box is up by then.
        poll.stop();
        testing::AssertionResult answered = testing::AssertionSuccess();
        switch (answer_) {
            case BoxAnswer::Enter:
                answered = RealKey(Qt::Key_Return);
                break;
            case BoxAnswer::Escape:
                answered = RealKey(Qt::Key_Escape);
                break;
            case BoxAnswer::CloseButton:
                answered = RealClickOnCloseButton(box);
                break;
        }
        // A failed answer is noted but does not end the step: the wait below still runs and closes
        // the box if it stands.
        if (!answered) answerFailures.push_back(answered.message());
        // The wait runs events, during which the box may be destroyed; the guarded pointer then
        // turns null, which counts as closed.
        QPointer<QMessageBox> still = box;
        if (!QTest::qWaitFor([&] { return !still || !still->isVisible(); }, 5000)) {
            leftStanding.push_back(text);
            if (still) still->close();
        }
    });
    // Started before the box is shown, since the code after box_.show runs only once the box has
    // been dealt with.
    poll.start(10);
    return box_.show(title, text, buttons);
}

QString DescribeLeftBy(LeftBy way) {
    switch (way) {
        case LeftBy::Tab:
            return QStringLiteral("Tab");
        case LeftBy::ShiftTab:
            return QStringLiteral("Shift+Tab");
        case LeftBy::ClickOnTheOther:
            return QStringLiteral("a click on the other field");
        case LeftBy::ClickOnTheWayOut:
            return QStringLiteral("a click on the way out");
    }
    return {};
}

// Gives the field the keyboard and, where a text is given, replaces what it holds. No text at all
// leaves the content alone, while an empty one clears it. A message appearing at either step is a
// failure, so a caller that gets success knows that later messages come from leaving the field.
testing::AssertionResult IntoTheField(QWidget* window, QLineEdit* field,
                                      const std::optional<QString>& text, KeysBy by,
                                      const ToldTexts& told) {
    const size_t before = told.texts.size();
    const std::string name = nameOf(field);
    if (!field->isVisible() || !field->isEnabled())
        return testing::AssertionFailure() << name << " is not there to click";
    // A field that already has the keyboard is not clicked again.
    if (QApplication::focusWidget() != field)
        if (testing::AssertionResult clicked = clickOn(field, by); !clicked) return clicked;
    QApplication::processEvents();
    if (told.texts.size() != before)
        return testing::AssertionFailure()
               << "a click on " << name << " brought up:" << listed(told.texts, before);
    if (QApplication::focusWidget() != field)
        return testing::AssertionFailure()
               << "a click on " << name << " left the keyboard on " << KeyboardAt();
    if (!text) return testing::AssertionSuccess();
    // Selecting everything first makes the typing replace the old text: '12' typed over 'abc'
    // gives '12', not 'abc12'. For an empty text, Backspace deletes the selection.
    if (testing::AssertionResult all = press(window, Qt::Key_A, Qt::ControlModifier, by); !all)
        return all;
    testing::AssertionResult typed = text->isEmpty()
                                         ? press(window, Qt::Key_Backspace, Qt::NoModifier, by)
                                         : type(window, *text, by);
    if (!typed) return typed;
    QApplication::processEvents();
    if (told.texts.size() != before)
        return testing::AssertionFailure()
               << "typing into " << name << " brought up:" << listed(told.texts, before);
    // Catches characters the field did not take, for example through a validator or a maximum
    // length, before a test goes on with a value it never entered.
    if (field->text() != *text)
        return testing::AssertionFailure()
               << "typed '" << text->toStdString() << "' into " << name << ", which holds '"
               << field->text().toStdString() << "'";
    return testing::AssertionSuccess();
}

// Leaves the field and reports the state a second later. The other control is used only by the two
// click ways, so it may be null for Tab and Shift+Tab.
FieldLeft LeaveTheField(QWidget* window, QLineEdit* field, QWidget* other, LeftBy way, KeysBy by,
                        const ToldTexts& told) {
    const size_t before = told.texts.size();
    // Leaving may close and destroy the window with its field, so both are watched through guarded
    // pointers for the reads after the wait.
    QPointer<QWidget> shown = window;
    QPointer<QLineEdit> left = field;
    testing::AssertionResult done = testing::AssertionSuccess();
    switch (way) {
        case LeftBy::Tab:
            done = press(window, Qt::Key_Tab, Qt::NoModifier, by);
            break;
        case LeftBy::ShiftTab:
            // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
            done = press(window, Qt::Key_Backtab, Qt::ShiftModifier, by);
            break;
        case LeftBy::ClickOnTheOther:
        case LeftBy::ClickOnTheWayOut:
            done = clickOn(other, by);
            break;
    }
    // A failed key or click is recorded as a test failure without ending the function, so the
    // caller still gets a filled report.
    EXPECT_TRUE(done) << "leaving " << nameOf(field) << " by " << DescribeLeftBy(way).toStdString();
    // The full second is spent even when a message comes at once, because a second message
    // arriving late must be counted too.
    QTest::qWait(kASecond);
    FieldLeft out;
    // Only what this leaving brought is copied: with 3 texts before and 5 now, told holds the last
    // 2.
    out.told.assign(told.texts.begin() + std::ptrdiff_t(before), told.texts.end());
    out.keyboard = QApplication::focusWidget();
    out.keyboardAt = nameOf(out.keyboard);
    // An empty field counts as selected, since both texts are empty; a destroyed one does not.
    out.selected = left && left->selectedText() == left->text();
    // A window that is merely hidden counts as gone, as well as one destroyed.
    out.windowGone = !shown || !shown->isVisible();
    return out;
}

// Enters the wrong text in one field and leaves it. By the way out, the window must close without
// a word; otherwise one refusal must bring the keyboard back. With mend, the field is then put
// right and left again, and the other is left in turn. The other field's text is not entered here,
// so it must already stand as the test needs it. The first failure ends the run.
testing::AssertionResult LeaveOneOfTwoWrongFields(QWidget* window, const TwoCheckedFields& fields,
                                                  LeftBy way, KeysBy by, const ToldTexts& told,
                                                  bool mend) {
    // Shift+Tab walks backwards, so it starts in the second field and heads for the first; the
    // other ways start in the first.
    const bool fromSecond = way == LeftBy::ShiftTab;
    const CheckedField& leftNamed = fromSecond ? fields.second : fields.first;
    const CheckedField& otherNamed = fromSecond ? fields.first : fields.second;
    auto* left = window->findChild<QLineEdit*>(leftNamed.name);
    auto* other = window->findChild<QLineEdit*>(otherNamed.name);
    auto* wayOut = window->findChild<QWidget*>(fields.wayOut);
    if (!left || !other || !wayOut)
        return testing::AssertionFailure() << "no "
                                           << (!left    ? leftNamed.name
                                               : !other ? otherNamed.name
                                                        : fields.wayOut)
                                                  .toStdString()
                                           << " in " << WindowName(window);
    if (testing::AssertionResult in = IntoTheField(window, left, leftNamed.wrong, by, told); !in)
        return in;
    const std::string how = "leaving " + nameOf(left) + " by " + DescribeLeftBy(way).toStdString();
    if (way == LeftBy::ClickOnTheWayOut) {
        const FieldLeft out = LeaveTheField(window, left, wayOut, way, by, told);
        if (!out.windowGone)
            return testing::AssertionFailure() << "a click on " << nameOf(wayOut) << ", "
                                               << nameOf(left) << " wrong, left the window open";
        if (!out.told.empty())
            return testing::AssertionFailure()
                   << "a click on " << nameOf(wayOut) << " said:" << listed(out.told);
        return testing::AssertionSuccess();
    }
    const FieldLeft refused = LeaveTheField(window, left, other, way, by, told);
    if (testing::AssertionResult once = refusedOnce(refused, leftNamed, left, how); !once)
        return once;
    if (!mend) return testing::AssertionSuccess();
    // Put right, the field lets the keyboard go on to the other, which the user leaves in turn.
    const size_t before = told.texts.size();
    // No Ctrl+A is needed here: refusedOnce has just established that the keyboard is in this
    // field with its whole text selected, so typing replaces the wrong value.
    if (testing::AssertionResult typed = type(window, leftNamed.right, by); !typed) return typed;
    const testing::AssertionResult onward =
        way == LeftBy::ClickOnTheOther ? clickOn(other, by)
        : fromSecond                   ? press(window, Qt::Key_Backtab, Qt::ShiftModifier, by)
                                       : press(window, Qt::Key_Tab, Qt::NoModifier, by);
    if (!onward) return onward;
    QTest::qWait(100);
    if (told.texts.size() != before)
        return testing::AssertionFailure()
               << nameOf(left) << " put right ('" << left->text().toStdString()
               << "') and left, said:" << listed(told.texts, before);
    if (QApplication::focusWidget() != other)
        return testing::AssertionFailure()
               << nameOf(left) << " put right and left, the keyboard "
               << "went to " << KeyboardAt() << ", not " << nameOf(other);
    // The other field is left by a key even when the first was left by a click: Tab then, or
    // Shift+Tab when walking backwards. That is why LeaveTheField can be given null as its other
    // control.
    const LeftBy onwardKey = fromSecond ? LeftBy::ShiftTab : LeftBy::Tab;
    const FieldLeft inTurn = LeaveTheField(window, other, nullptr, onwardKey, by, told);
    const std::string turn =
        "then leaving " + nameOf(other) + " by " + DescribeLeftBy(onwardKey).toStdString();
    // Two outcomes are possible for the second field: with otherRefusedInTurn it must be refused
    // exactly as the first was, otherwise leaving it must bring no message.
    if (fields.otherRefusedInTurn) return refusedOnce(inTurn, otherNamed, other, turn);
    if (!inTurn.told.empty())
        return testing::AssertionFailure() << turn << " said:" << listed(inTurn.told);
    return testing::AssertionSuccess();
}

// Compares the whole caption once its access key and blanks are gone: '退 出(&X)' and '&退出' both
// become '退出', while a longer caption that merely contains the word does not match.
bool IsWayOutCaption(const QString& caption) {
    QString plain = caption;
    // This must run before the lone '&' is removed: '关闭(&C)' would otherwise become '关闭(C)' and
    // match nothing. The second alternative takes a key at the very end, as in '取消&C'.
    plain.remove(QRegularExpression(QStringLiteral("\\(&[A-Za-z0-9]\\)|&[A-Za-z0-9]?$")));
    plain.remove(QChar('&'));
    plain.remove(QRegularExpression(QStringLiteral("\\s")));
    plain.remove(QChar(0x3000));  // a full-width blank
    return plain == QStringLiteral("退出") || plain == QStringLiteral("关闭") ||
           plain == QStringLiteral("取消");
}
