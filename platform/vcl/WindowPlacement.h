#pragma once
// Where every top-level window opens and what its title bar shows, decided once for all
// windows when each is first shown (the application object tells, TApplication::notify):
//  - a window that did not place itself opens centred on its owner window, or on the
//    screen when it has none;
//  - every window lies inside the available area of its screen (the task bar left out),
//    its title bar first; one larger than the area is made smaller to fit, on a screen of
//    the design size (1024 × 768) or larger, while a smaller screen keeps the design;
//  - a window whose caption is empty shows an empty title bar, not the name of the
//    program file that the platform would otherwise put there;
//  - a window whose flags ask for a title and nothing more (no system menu, no buttons) asks the
//    window manager for just that under X: a border and a title, no window menu, no minimise,
//    maximise or close, moved but resized only where its size may change. The toolkit asks for
//    the functions alone and leaves the decorations to the window manager, which then draws its
//    window menu; a window manager that keeps its buttons whatever a window asks (openbox) still
//    draws them, and the window's own way out (its 退出) is the one it offers.
// The frame a window manager adds is known only after the window is mapped: a window is
// placed by the frame its shown windows have, and checked again once it is framed (on a
// loaded desktop, seconds later), so a title bar taller than guessed cannot push the window's
// bottom edge off the screen, and a window centred before any window of the program or its
// owner was framed (the first box of a start) is centred again on its owner's frame. The
// owner's frame is the one the server knows (where the server has the window, and the extents
// the window manager announced on it), not the toolkit's, which lacks the frame now and then.
#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <optional>

class QEvent;
class QObject;
class QWidget;

namespace vcl {

// Called by the application once a widget has handled an event: a window's first Show
// (after its own show handler, which may still size it, and before it is mapped) and a
// change of its caption.
void afterWindowEvent(QObject* receiver, const QEvent* event);

// The screen windows are kept on when it is not the one the program runs on: the screen of
// a given size that the screen fitting was told of (core's ComputeScreenFactors); its whole
// area counts as available. nullopt: the screen each window is on, task bar left out.
void setPlacementScreen(std::optional<QRect> screen);

// The frame rectangle, of the size given (shrunk to fit when Shrink allows), moved into
// Area: centred on Centre, then pushed inside with its top-left corner kept on the area.
QRect placeFrame(QSize frame, QPoint centre, const QRect& area, bool shrink);

// The frame margins a window will get: its own once the window manager has announced them,
// else those of a shown window of the application (one window manager frames them alike).
QMargins expectedFrameMargins(const QWidget* window);

// Window opens centred on Over, its frame on Over's frame as the server knows it, instead of on
// its owner: for a window without an owner that belongs to a window all the same. Its first
// showing centres it by the size it has then (a window grows as it is first laid out in the
// screen's fonts, and centred by its size before, it stood low); shown before, it is centred at
// once.
void centreOn(QWidget* window, QWidget* over);

}  // namespace vcl
