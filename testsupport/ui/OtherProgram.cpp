/*
 * Runs a helper process with a window of its own and keeps track of what happens to it from the
 * lines it prints. One reader turns those lines into the window's id and place, the text typed and
 * the presses counted; the waiting methods call it in short turns until their condition holds or a
 * deadline passes. Input goes out through the XTest functions, and who holds the keyboard is asked
 * of the server, not taken from the helper's lines. A test awaits the start first, since a click
 * needs the place the helper has reported.
 */
#include "testsupport/ui/OtherProgram.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QStringList>
#include <chrono>
#include <thread>

#include "testsupport/ui/XTestInput.h"

OtherProgram::OtherProgram(const QRect& where) {
    // Errors go straight to the test's own error output, so standard output carries nothing but
    // the lines to be parsed.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(OTHER_X_PROGRAM),
                   {QString::number(where.x()), QString::number(where.y()),
                    QString::number(where.width()), QString::number(where.height())});
}

OtherProgram::~OtherProgram() {
    // It ends as its input closes.
    process_.closeWriteChannel();
    // Three seconds to end by itself, then it is killed; the second wait lets the killed process
    // be reaped before the QProcess member is destroyed.
    if (!process_.waitForFinished(3000)) process_.kill();
    process_.waitForFinished(1000);
}

void OtherProgram::read(int waitMs) {
    if (process_.state() != QProcess::Running) return;
    process_.waitForReadyRead(waitMs);
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    // Output may arrive cut in mid-line, so parsing stops at the last newline and the rest waits
    // for the next call: of "key a\nke", "key a" is handled and "ke" kept.
    const int end = output_.lastIndexOf(QLatin1Char('\n'));
    if (end < 0) return;
    const QStringList lines = output_.left(end).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    output_ = output_.mid(end + 1);
    for (const QString& line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("window") && words.size() == 6) {
            window_ = words[1].toULong();
            geometry_ =
                QRect(words[2].toInt(), words[3].toInt(), words[4].toInt(), words[5].toInt());
        } else if (words.value(0) == QLatin1String("key")) {
            // Cut from the whole line, not taken from the split words, so that a typed space
            // survives: "key" and two spaces yields one space.
            typed_ += line.mid(4);
        } else if (words.value(0) == QLatin1String("press") && words.size() == 2) {
            lastPressTime_ = words[1].toULong();
            ++presses_;
        }
    }
}

testing::AssertionResult OtherProgram::started(int maxMs) {
    if (!process_.waitForStarted(maxMs))
        return testing::AssertionFailure()
               << "the other program did not start: " << process_.errorString().toStdString();
    const QDeadlineTimer deadline(maxMs);
    while (!deadline.hasExpired()) {
        read(20);
        if (window_ != 0 && XTestWindowViewable(window_)) return testing::AssertionSuccess();
        if (process_.state() != QProcess::Running)
            return testing::AssertionFailure() << "the other program ended";
    }
    return testing::AssertionFailure() << "the other program's window never came on the screen";
}

bool OtherProgram::hasTheKeyboard() const {
    return window_ != 0 && XTestKeyboardWindow() == window_;
}

testing::AssertionResult OtherProgram::click() {
    read(0);
    if (geometry_.isEmpty())
        return testing::AssertionFailure() << "the other program has no window";
    // The count is noted after the pending output is read and before the button goes down, so a
    // higher count later means a press that came after this point.
    pressesBeforeTheClick_ = presses_;
    // A hand takes some milliseconds from a key to the mouse. The server's clock counts whole
    // milliseconds: a key and a click within one carry the same time, and no request stamped with
    // the key's time can then lose to the click.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QPoint at = geometry_.center();
    XTestMovePointer(at.x(), at.y());
    XTestLeftButton(true);
    XTestLeftButton(false);
    return testing::AssertionSuccess();
}

testing::AssertionResult OtherProgram::clickedByTheUser(int maxMs) {
    if (testing::AssertionResult clicked = click(); !clicked) return clicked;
    const QDeadlineTimer deadline(maxMs);
    while (!deadline.hasExpired()) {
        if (hasTheKeyboard()) return testing::AssertionSuccess();
        read(10);
    }
    return testing::AssertionFailure()
           << "the click did not give the other program the keyboard "
              "(the server's keyboard is on window "
           << XTestKeyboardWindow() << ", the other program's is " << window_ << ")";
}

unsigned long OtherProgram::timeOfTheClick(int maxMs) {
    const QDeadlineTimer deadline(maxMs);
    while (presses_ == pressesBeforeTheClick_ && !deadline.hasExpired()) read(10);
    return presses_ == pressesBeforeTheClick_ ? 0 : lastPressTime_;
}

QString OtherProgram::typed() {
    read(0);
    return typed_;
}

testing::AssertionResult OtherProgram::typedInto(const QString& text, int maxMs) {
    const QString before = typed();
    for (const QChar c : text) {
        if (!XTestKey(c.unicode(), true) || !XTestKey(c.unicode(), false))
            return testing::AssertionFailure()
                   << "no key types '" << QString(c).toStdString() << "'";
    }
    const QDeadlineTimer deadline(maxMs);
    while (!deadline.hasExpired()) {
        // Only what came after the earlier text is compared, and exactly: with "ab" before and "c"
        // typed, "abc" passes and "abcc" does not.
        if (typed_.startsWith(before) && typed_.mid(before.size()) == text)
            return testing::AssertionSuccess();
        read(10);
    }
    return testing::AssertionFailure()
           << "the other program got '" << typed_.mid(before.size()).toStdString() << "', not '"
           << text.toStdString() << "'";
}
