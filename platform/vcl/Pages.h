#pragma once
// Where the keyboard goes when a window turns its page: the application's part
// (TApplication::notify), for every page control alike (a tab widget's pages, the pages of
// any stacked layout).
//
// When the page changes while the keyboard is on the page left, the keyboard goes to the first
// field of the page shown (a field as tabJob counts them, TabOrder.h: not a push button, not a
// note to read; a "..." chooser is one), where Tab would enter the page and the user types at
// once. A page with no field takes the keyboard itself: no control of it has it, so Enter
// presses nothing there, and Tab enters the page's first control. Qt would give it to the
// control the page had last, or to its first one, where the next Enter presses a button the
// user never chose (the next page's 上一步, which turns the page back); the keyboard must rest
// only where it shows, and a page shows it nowhere while it has a field to take it. What the
// window's code does with the keyboard once the page is shown (a field focused by a handler of
// the change, or by a check that sends the user back to it) stands, and so does a field it
// focused beforehand. A change while the keyboard is elsewhere (on a control beside the pages)
// leaves it there.
class QEvent;
class QObject;

namespace vcl {

// Before Event is delivered to Receiver.
void pagesBeforeDelivery(QObject* receiver, QEvent* event);

}  // namespace vcl
