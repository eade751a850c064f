#pragma once
// Another program of the desktop beside the program under test, for the window tests under an X
// server of their own with a window manager: a window of another process (other_x_program) that
// the user can click and type into, as into a terminal beside the program. A test sees where the
// user's keys went (the keys it got) and whether the server gives it the keyboard. Its output is
// read without the program under test reading its own events, so a test can act while the
// program is busy.
#include <gtest/gtest.h>

#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QString>

class OtherProgram {
public:
    // Started with its window at Where (pixels of the screen); started() waits for it.
    explicit OtherProgram(const QRect& where);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Its window is on the screen, as it says and the server shows: waited for as long as it runs
    // (a window manager on a heavily loaded desktop may take long to map it), up to MaxMs.
    [[nodiscard]] testing::AssertionResult started(int maxMs = 300000);
    // The server sends keys to its window now.
    bool hasTheKeyboard() const;
    // The middle of its window on the screen, in device pixels (once started).
    QPoint middle() const { return geometry_.center(); }
    // The user clicks into its window (the real pointer, the left button) and the window manager
    // gives it the keyboard, within MaxMs; the program under test reads nothing meanwhile.
    [[nodiscard]] testing::AssertionResult clickedByTheUser(int maxMs = 30000);
    // The same click, not awaited (a window manager held still acts on it only once let go).
    [[nodiscard]] testing::AssertionResult click();
    // The server's time of the press of the last click into it, once it has told it, within
    // MaxMs; 0 where it has not.
    unsigned long timeOfTheClick(int maxMs = 30000);
    // What was typed into it so far.
    QString typed();
    // Text typed into it on the real keyboard, then awaited there, within MaxMs; the program
    // under test reads nothing meanwhile.
    [[nodiscard]] testing::AssertionResult typedInto(const QString& text, int maxMs = 30000);

private:
    void read(int waitMs);

    QProcess process_;
    unsigned long window_ = 0;
    QRect geometry_;
    QString typed_;
    QString output_;
    unsigned long lastPressTime_ = 0;
    int presses_ = 0;
    int pressesBeforeTheClick_ = 0;
};
