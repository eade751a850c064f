#pragma once
// Enter on a focused push button (or tool button) presses it, in every window, as Space does
// and as the desktop the windows were designed on did: the Enter chains of the windows end on
// a button, and a second Enter presses it. Check boxes and radio buttons keep Enter as Qt has
// it (it does nothing to them).
//
// The button's own key handlers and an application-wide key preview see the key first and may
// take it (a key-press handler setting the character to 0); a button that leaves it unhandled is
// pressed before the key passes on to its window, so the window's key preview and a dialog's
// default button do not see it. A button Qt presses itself on Enter (a message box's buttons, any
// button of a dialog that keeps Qt's auto-default) is left to Qt and pressed once. A disabled
// button does nothing.
//
// One Enter presses once: the press of the key presses the button, and the repeats of that key
// held down are spent on it, wherever the focus has gone since (a field on the next page, a
// question the button asked), so holding Enter neither presses again nor answers the question.
// Its release, as any key's, acts only where its press came (Keyboard.h).
//
// An arrow in a radio group (a TRadioGroup, or exclusive radio buttons of the window's own)
// goes in the items' order and comes round, as on the desktop: Down and Right to the next item,
// Up and Left to the previous one, from the last to the first and from the first to the last,
// past items greyed out or hidden; while nothing is chosen the first arrow, Down or Up alike,
// chooses the group's first item, as a dropped list's first Down takes its first (from the first
// item Down went on to the second). The items' order is a TRadioGroup's, an exclusive button
// group's order of adding, or the order in which the radio buttons of one container were made.
// The arrow chooses the item it lands on, and the window hears of it as of a click; the arrow is
// spent on the group, and the radio button's own key handlers do not see it. Qt went by
// the items' places on the screen (Down in two columns went to the item below, not the next)
// and stopped at the ends, and moved only the focus frame while nothing was chosen: nothing
// was chosen until Space.
//
// A button's key (its letter with Alt, or a key given to it) clicks it at once, as on the desktop,
// and leaves the keyboard where it was; a check box or a radio button takes the keyboard as it is
// clicked. Keys typed right after it are handled after the click, where the click leaves the
// keyboard. Qt pressed the button for a moment first and clicked it later, having moved the
// keyboard onto it: keys typed meanwhile (Enter, a day typed after Alt+A) went to the button or to
// the field the click was about to leave. A key shared by several buttons of the window is left to
// Qt, which moves the keyboard among them.
#include <functional>

class QEvent;
class QKeyEvent;
class QObject;

namespace vcl {

// The application's part (TApplication::notify): every key event passes through here with
// the delivery the application would make (Deliver); returns what that delivery returned, or
// true for a key spent on a button.
bool deliverKeyEvent(QObject* receiver, QKeyEvent* event, const std::function<bool()>& deliver);

// The application's part before delivery: true for a button's key spent on clicking it.
bool buttonKeyBeforeDelivery(QObject* receiver, QEvent* event);

}  // namespace vcl
