#pragma once
// The order Tab walks a window in: one rule for every window, applied by the application
// (TApplication::notify) each time a window is shown and whenever a shown window gains controls.
//
// Tab walks a window as its user reads it: each container's controls top to bottom and left to
// right, as the window's layouts place them (a column laid out at the side is read as a column, a
// panel as a whole), a radio group as one stop, where Tab lands on its chosen item (and so does a
// window opening on the group). A control the
// layouts do not place is read where its place on the screen puts it. Qt would walk the controls in
// the order the code made them, so that a field made after the buttons came only after 退出. A
// window shown with no control chosen gives the keyboard to the first stop of this order, as the
// desktop does; the tabs of a page control that leads the window are not that stop: the window
// opens in the page shown, and Tab from the last control of the window reaches the tabs before it
// comes round to the page. Qt's own dialogs (the file chooser, the message box) keep the order Qt
// gave them.
//
// A window names only where its order differs (the controls it wants first, or a sequence its
// design fixes) and the button that does its job; the rule keeps those wherever it is applied
// again.
//
// A multi-line text passes Tab and Shift+Tab on, as a desktop memo does, unless its window makes
// it want tabs: Qt's writable text typed a tab into itself, and Tab never left it. One that wants
// tabs is left with Ctrl+Tab (TabKeys.h).
#include <QtCore/QList>
#include <initializer_list>

class QEvent;
class QObject;
class QWidget;

namespace vcl {

// After Event has been delivered to Receiver: a window shown, a control added to a shown window,
// a radio button tabbed into.
void tabOrderAfterDelivery(QObject* receiver, const QEvent* event);

// Puts Window's Tab order right now (the application does this itself; a window that moves
// controls between its layouts while it is shown calls it).
void applyTabOrder(QWidget* window);

// The controls Tab stops at, in the order the rule gives them (what applyTabOrder sets).
QList<QWidget*> tabStopsInOrder(QWidget* window);

// A window's exceptions; a control named may be a panel or a radio group, which stands for the
// controls it holds. Control leads its window's Tab order.
void tabFirst(QWidget* control);
// Controls follow each other in this order, starting where the first stands.
void tabSequence(std::initializer_list<QWidget*> controls);

// Button does the window's job (确定, 保存, 开始导入 …; a window of pages names one on each page,
// 下一步): Tab reaches it right after the last field read before it, ahead of the buttons standing
// between (help, sort and clear buttons, 上一步, 退出); on a page with no field, first of the page.
// Fields are the controls that hold what a job acts on: all but push buttons and read-only notes;
// a push button that chooses a file or folder for a field ("...") is one of them.
void tabJob(QWidget* button);
// Whether W is a field, as tabJob counts them.
bool isField(const QWidget* w);
// The first field Tab reaches among the controls Container holds (a page), shown and enabled; in
// a radio group, its chosen item, where Tab lands. None when Container holds no field.
QWidget* firstField(QWidget* container);

// Makes Window the active one, with the keyboard on its first stop (its last one, Forward false),
// as Tab leaving a control enters the next: a window that holds nothing for the keyboard (a page
// shown beside its toolbar) passes Tab on to the window that serves it.
void tabIntoWindow(QWidget* window, bool forward = true);

// A multi-line text (QPlainTextEdit, QTextEdit) that takes Tab as a character.
void wantTabs(QWidget* memo);

}  // namespace vcl
