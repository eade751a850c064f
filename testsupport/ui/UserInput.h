#pragma once
// What a user does to a window that the window tests repeat: a click on an item of a list,
// and a key typed where the keyboard is.
#include <QtCore/Qt>

class QListWidget;
class QWidget;

// A click on the text of item Row of a list, as the user makes it: the list's window shown
// and brought to the front first, the item scrolled into view, the click on its text within the
// visible part (a check list's box is left alone).
void ClickListItem(QListWidget* list, int row);

// A key typed as the user types it: delivered to the control that has the keyboard, which
// must be Expected (a key meant for a list that lands in the search box beside it is a fault
// the test reports, not one it hides).
void PressKey(QWidget* expected, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
