#pragma once
// Every window of the program belongs to the window it was opened from (its owner), as a window
// of the desktop it was written for belonged to the form that showed it: the window manager keeps
// it above its owner, a click on the owner while it stands modal over it gives it the keyboard,
// and it opens centred over its owner. A window made without an owning widget (one opened from a
// tile of the main window, a box of code below the windows) is given one as it is first shown:
// the window the user works in then (windowOpenedFrom). A window that stands alone (the main
// window, the login that comes before it, a window that takes another's place) is given none.
// Windows that place themselves (menus, lists, tips) are no one's.
//
// Under X the owner is told to the window manager as the window's WM_TRANSIENT_FOR, for every
// kind of window (the toolkit tells it for dialogs only; KeyboardUnderX writes it for the rest).
class QEvent;
class QObject;
class QWidget;
class QWindow;

namespace vcl {

// The window a window or box opened now is opened from: the active window; when the system has
// made none active (a long run that just ended, the desktop's focus elsewhere), the modal window on
// top, else the window that had the focus last, else the newest window shown. Never Opening
// itself nor a window that belongs to it, nor one that owns no window.
QWidget* windowOpenedFrom(const QWidget* opening = nullptr);

// Window stands alone: it is given no owner as it is shown (a window that has one keeps it).
void standAlone(QWidget* window);

// Window owns no window opened while it is active (a window that drives others, as the
// demonstration's does, and stands over whatever they raise): they belong to the window it drives.
void ownsNoWindow(QWidget* window);

// The window Window belongs to: the window of its owning widget, else the window its native
// window is transient for; none for a window that stands alone.
QWidget* ownerOf(const QWidget* window);

// Called by the application before a widget's Show is delivered: a top-level window shown with
// no owner is given the window it is opened from.
void ownerBeforeFirstShow(QObject* receiver, const QEvent* event);

}  // namespace vcl
