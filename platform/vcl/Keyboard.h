#pragma once
// Where the keyboard goes when the user did not send it, and where a key acts: the application's
// part (TApplication::notify), for every window alike.
//
// A control hidden or disabled while it has the keyboard gives it to its owner, never to its
// neighbour in the focus chain, where the neighbour's Enter or Exit step would run and the next
// Enter would press the next button: a widget inside a string grid (its cell editor, a list laid
// over a cell) gives it to the grid, which hears of no coming and going; any other control gives
// it to its window, where no control takes keys until the window puts the keyboard somewhere (as
// the desktop keeps it on the disabled control). The same holds while a box is up over the window:
// the window, activated again, has the keyboard where it was given.
//
// A key's release acts only on the control that had its press (a grid and its cell editor count as
// one control, and so do a field and the completion list dropped under it, which Qt hands the
// keys typed while it stands). A box brought up by a press and closed with Enter leaves that
// Enter's release to nobody, and a function key that opened a dialog does not act again in the
// dialog with its release. A keystroke a dropped list takes as it is offered (Enter choosing an
// item closes the list) is the list's, wherever its press comes. The repeats of a held key act
// where the keyboard is, as the window system sends them: a held Tab walks on along the fields.
// Only the user's keys are held to this; keys sent by code (the demonstration's) go where they
// are sent.
//
// An Alt key with no enabled control for its letter types nothing, as on the desktop: Qt left a
// letter whose control was greyed (退出&Z while adding) to the field that had the keyboard, which
// typed it. The key itself still reaches the key-down handlers.
class QEvent;
class QObject;
class QWidget;

namespace vcl {

// Before Event is delivered to Receiver: true when it is spent here and must not be delivered.
bool keyboardBeforeDelivery(QObject* receiver, QEvent* event);

// The control that takes the keyboard when Widget can hold it no more: the nearest string grid
// around it that is shown and enabled, else its window.
QWidget* keyboardOwnerOf(QWidget* widget);

}  // namespace vcl
