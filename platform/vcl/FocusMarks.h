#pragma once
// Where the keyboard is, shown: the application's part (TApplication::notify), for every
// window alike.
//
// From the first key the user presses in a window on, the window draws where its keyboard is,
// as the desktop does, whichever way the keyboard came there (Enter moving on, a button's step,
// a page turned, Tab): the button that has it wears its focus frame and a list its focus mark
// on the current item, or, with nothing chosen, on the item the first arrow key would choose.
// Qt draws them only once Tab has moved the keyboard in that window, so a button reached with
// Enter looked like any other. A window used with the mouse alone shows no frames, as on the
// desktop.
//
// A read-only text that has the keyboard shows its caret, as any text box does on the desktop,
// and the arrow keys move it; its text stays as it is. Qt shows none, so the first Tab into a
// note looked as if it had gone nowhere.
class QEvent;
class QObject;

namespace vcl {

// Before Event is delivered to Receiver.
void focusMarksBeforeDelivery(QObject* receiver, QEvent* event);

}  // namespace vcl
