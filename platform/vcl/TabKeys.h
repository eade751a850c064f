#pragma once
// The way out of a control that takes Tab itself: the application's part
// (TApplication::notify), for every window alike, beside the order Tab walks (TabOrder.h).
//
// A grid that moves between its cells with Tab and a memo that wants tabs keep Tab for
// themselves, and the keyboard was caught there: no key reached the window's other controls.
// Ctrl+Tab and Ctrl+Shift+Tab let it out to the next and previous stops of the window's Tab
// chain, as on the desktop (the grid does this itself, from any cell and from its cell editor,
// and lets Tab out where it reaches no other cell: StringGrid.h). A grid that leaves Tab to the
// window is left by Ctrl+Tab all the same, as a user who meets grids of both kinds expects of any
// grid. Everywhere else Ctrl+Tab stays Qt's: a tab widget around the control that has the keyboard
// turns its page with it.
class QEvent;
class QObject;
class QWidget;

namespace vcl {

// Before Event is delivered to Receiver: true when it is spent here and must not be delivered.
bool tabKeysBeforeDelivery(QObject* receiver, QEvent* event);

// Gives the keyboard to the next stop of Control's window after Control (the previous one when
// not Forward), passing over Control's own parts (a grid's editor and scroll bars); nothing
// when there is no other stop.
void tabOutOf(QWidget* control, bool forward);

}  // namespace vcl
