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

// Connects every control's standard event to the window's handler named after the
// control: a button's click to <name>Click, an edit box's change to <name>Change, a
// combo box's choice to <name>Select and its text change to <name>Change, a check
// box's and radio group's click to <name>Click, a list's click and double click to
// <name>Click and <name>DblClick. Only handlers that exist are connected.
void connectHandlers(QWidget* window);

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
