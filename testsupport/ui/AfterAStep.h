#pragma once
// What a user does once a step of a window is over, and what comes of it: a button pressed the
// three ways a user presses one (a click, Enter or Space on it once the keyboard is there), and
// Enter pressed where the keyboard is afterwards, watched for every button of the window it
// presses, any window it brings up and the window closing under it. A button that turns itself
// off (disabled or hidden by its own step) has given the keyboard away, and a next Enter that
// lands on a neighbour the user never chose presses that one: this is where such a fault shows.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

enum class Press { Click, Enter, Space };

// A name for the table of cases: "a click", "Enter", "Space".
const char* pressName(Press how);

// A case of a table that presses a window's 保存 (Save) or its way out (放弃, 不保存) one way.
struct SaveOrNotCase {
    const char* what;
    Press how;
    bool save;
};

// Presses Button as the user does: the window brought to the front, then a click on it, or the
// keyboard brought to it with Tab and Enter or Space pressed there (let go where the keyboard is
// after the press, as a real key-up goes). Returns once the step the button runs is over, boxes
// it brought up included.
void PressButton(QAbstractButton* button, Press how);

// What the Enters did.
struct AfterEnter {
    std::string keyboardAt;            // where the first one went: a control's name, or "window"
    std::vector<std::string> pressed;  // the window's buttons they pressed, in order
    QString cameUp;                    // the title of any window that came up, or "a window"
    bool closed = false;               // the window closed (or went) under them
};

// Enter pressed and let go Times times where the keyboard is, as the user presses it after a step:
// with no box up, Window is made the active one first, as the window manager makes the window
// behind a closed box. A window that comes up meanwhile is noted and dismissed with Esc.
AfterEnter EnterWhereTheKeyboardIs(QWidget* window, int times = 2);

// Success when the Enters went to the window itself, where no control takes keys, and did
// nothing there: no button pressed, no window brought up, the window still open. Otherwise
// what they did, for the failure message.
testing::AssertionResult NothingDone(const AfterEnter& after);
