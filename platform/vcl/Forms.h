#pragma once
// Windows as the program's code and its demonstration address them: controls by
// their component name (objectName), handlers by their name, windows by class name.
//
// Convention: every control's objectName is its component name (btnSave, cmbZT,
// StringGrid1); handlers are public slots (or Q_INVOKABLE methods) with the names the
// window's design gives them (btnSaveClick, FormShow). Names match without regard to
// ASCII case, as component names did.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QObject;
class QWidget;

namespace vcl {

// The child of a window with that component name (any depth); nullptr when none.
QWidget* findControl(const QObject* window, const QString& name);
template <typename T>
T* control(const QObject* window, const QString& name) {
    return dynamic_cast<T*>(findControl(window, name));
}

// Calls a handler without arguments by its name; false when the window has none.
bool callHandler(QObject* window, const QString& handlerName);
// The names of the handlers a window offers (its slots and invokable methods).
QStringList handlerNames(const QObject* window);

// Connects every control's events to the window's handlers named after the control
// (<control><Event>), as the design binds them; a window writes no forwarders by hand.
//   button, check box          Click, MouseDown (pressed), MouseUp (let go)
//   edit box, spin box, memo   Change
//   track bar (slider)         Change (its position moved)
//   combo box                  Select (an item chosen), Change (its text)
//   list (TListBox)            Click (the operator changed the chosen item: a click, a press
//                              slid to another item and let go, the keys; or clicked the chosen
//                              one again: a click, Space; a row set by code runs nothing),
//                              DblClick; a plain QListWidget gets no Click
//   check list (TCheckListBox) Click and DblClick as a list, ClickCheck (the operator ticked
//                              or unticked an item; its index may be taken)
//   radio group (TRadioGroup)  Click
//   TMouseLabel                MouseEnter, MouseLeave, MouseMove, Click, DblClick
//   TShape                     MouseMove, Click
//   string grid (TStringGrid)  KeyDown, KeyPress, KeyUp, SelectCell, DrawCell, SetEditText,
//                              Click, DblClick, MouseDown, MouseUp, Enter, Exit, RowMoved,
//                              ColumnMoved, FixedCellClick, TopLeftChanged, MouseWheelDown,
//                              MouseWheelUp
//   any other control          KeyDown, KeyPress, KeyUp
// Handlers are slots or invokable methods. Each event hands its arguments in the grid's
// order; a handler may take the leading ones only (DrawCell without the state, MouseUp
// with the button alone). The key handlers have one form each:
//   void <name>KeyDown(int& key, vcl::ShiftState shift)   // key = 0 swallows the key
//   void <name>KeyPress(char32_t& key)                    // key = 0 swallows the character
//   void <name>KeyUp(int& key, vcl::ShiftState shift)
// A handler whose parameters do not fit its event is not connected and logs a warning
// naming it (handlerSignatureErrors lists them for tests). An event that already has a
// handler set by code keeps it, so code that wires a control itself on purpose wins. A
// control is wired once, however often this is called (windows that add controls later
// call it again).
void connectHandlers(QWidget* window);

// Whether Object is, or lies inside, a window that connectHandlers wired and that is being
// destroyed. A window's own destructor runs first; QWidget's, which comes after it, hides a
// shown window (its controls lose the focus and the pointer, a field's exit fires) and frees
// its controls. A handler run then works on a window whose members are already freed, so
// none runs: the handlers connectHandlers wired check this, the field check (setExitCheck)
// does, and the application (TApplication) hands the controls of such a window no focus,
// pointer, visibility or activation event, which also keeps the exit events a window wires
// itself from firing. The window's own destructor still runs with everything alive. It holds
// until the last of the window's controls is freed, so a wired form placed inside another
// window and freed on its own (a page its host replaces) is covered as a window is.
bool windowBeingDestroyed(const QObject* object);
// The name of the handler (as connectHandlers calls it) that an exception being dealt with
// left, when that handler belongs to Receiver or a window holding it; empty otherwise. The
// note is cleared: the application's event dispatch asks once, when it catches the
// exception (TApplication).
QString takeEscapedHandler(const QObject* receiver);
// The handlers of the window whose name follows the rule above but whose parameters do
// not fit the event, as "<handler>: <what it should take>".
QStringList handlerSignatureErrors(QWidget* window);

// Window registry: windows are created by class name ("TfrmProgress") for the
// launcher and the demonstration. Each subsystem registers its windows at start.
using WindowFactory = std::function<QWidget*(QWidget* owner)>;
void registerWindowClass(const QString& className, WindowFactory factory);
bool isWindowClassRegistered(const QString& className);
QWidget* createWindow(const QString& className, QWidget* owner = nullptr);
QStringList registeredWindowClasses();

// The open top-level window with that objectName (or window class name), if any.
QWidget* findWindow(const QString& name);
// Hover as the demonstration makes it: a synthetic enter (or leave) event.
void sendHover(QWidget* widget, bool enter);

// The open message box or dialog whose title is given (the demonstration finds
// message boxes by their title).
QWidget* findWindowByTitle(const QString& title);

}  // namespace vcl
