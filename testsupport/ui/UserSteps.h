#pragma once
// The steps a user takes on a shown window before a check looks at it, named as a table names
// them: a click on a button or a check box, an item chosen in a radio group or a drop-down list,
// a click or a double click on a grid's cell under a column heading. Each is made with the events a
// user makes (the window brought to the front, a press and a release on the control, a list dropped
// by a click and its item clicked), never by calling the window's handler, so that a step reaches
// the window by the wiring a user's does. A step that cannot be made as named (no such control, or
// one hidden or disabled, no such item or column) fails, saying which; so does one that brings
// up a message or a window, which the user then has to answer first, but for a message the step
// names as one it brings up on purpose (a button that says how to go on), which the user reads and
// closes.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <vector>

class QWidget;
class RecordingSink;

struct UserStep {
    enum class Kind { Click, Choose, ClickCell, DoubleClickCell };
    Kind kind = Kind::Click;
    QString control;  // the component name
    int item = -1;    // Choose: the radio button or the list's entry, from 0
    QString heading;  // on a cell: the column's heading, in one of its fixed rows
    int row = 1;      // on a cell
    QString reads;    // the start of the message the step brings up on purpose, if any
};

UserStep ClickOn(const char* control);
// A click on Control that brings up a message beginning with Message, read and closed.
UserStep ClickOnAndRead(const char* control, const char* message);
UserStep ChooseItem(const char* control, int item);
UserStep ClickCellUnder(const char* grid, const char* heading, int row);
UserStep DoubleClickCellUnder(const char* grid, const char* heading, int row);

// The steps as a report names them ("新增一笔 clicked, then …").
QString DescribeUserSteps(const std::vector<UserStep>& steps);

// Takes Steps on the shown Window in order; Messages is the sink the window's messages go to.
testing::AssertionResult TakeUserSteps(QWidget* window, const std::vector<UserStep>& steps,
                                       const RecordingSink& messages);
