#include "platform/vcl/WindowPlacement.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace vcl {

namespace {

const char* const kPlacedProperty = "_korvel_placed";
// A window manager has mapped and framed a new window well within this time.
constexpr int kFramedAfterMs = 300;

// Plain windows, dialogs and tool windows; menus, tool tips, pop-ups and splash screens
// place themselves.
bool isPlaced(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

bool isFreeToPlace(const QWidget* w) {
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

std::optional<QRect> namedScreen;

// Where the window may lie: the named screen, else the available area of its own.
QRect areaFor(const QWidget* w) {
    if (namedScreen) return *namedScreen;
    return w->screen() ? w->screen()->availableGeometry() : QRect();
}

// Smaller windows are made only on a screen of the design size; a smaller screen has been
// warned about at start, and its windows keep the design.
bool mayShrink(const QWidget* w) {
    const QSize s = namedScreen ? namedScreen->size()
                                : (w->screen() ? w->screen()->geometry().size() : QSize());
    return s.width() >= 1024 && s.height() >= 768;
}

// Puts a window's frame, of the given margins, at At. A window the system has made is placed by
// its inside: moved as a whole, it would be offset by the frame the toolkit knows of it, which is
// none until the window manager has framed it, and the frame would land above and left of At.
void moveFrameTo(QWidget* w, QPoint at, const QMargins& margins) {
    if (!w->testAttribute(Qt::WA_WState_Created)) {
        if (at != w->pos()) w->move(at);
        return;
    }
    const QPoint inside = at + QPoint(margins.left(), margins.top());
    if (inside != w->geometry().topLeft()) w->setGeometry(QRect(inside, w->size()));
}

// Moves (and if need be shrinks) a window so that its frame of the given margins lies
// inside its screen's available area, centred on Centre.
void putWindow(QWidget* w, QPoint centre, const QMargins& margins) {
    const QRect area = areaFor(w);
    if (area.isEmpty()) return;
    const QSize frame = w->size().grownBy(margins);
    const QRect placed = placeFrame(frame, centre, area, mayShrink(w));
    if (placed.size() != frame) {
        const QSize client = placed.size().shrunkBy(margins);
        w->setMinimumSize(
            w->minimumWidth() > client.width() ? client.width() : w->minimumWidth(),
            w->minimumHeight() > client.height() ? client.height() : w->minimumHeight());
        w->resize(client);
    }
    moveFrameTo(w, placed.topLeft(), margins);
}

// Where a window that did not place itself opens: centred on its owner window when that is
// shown, else on the area it may lie in.
QPoint centreFor(const QWidget* w) {
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() ? owner->frameGeometry().center() : areaFor(w).center();
}

void placeAtFirstShow(QWidget* w) {
    if (w->property(kPlacedProperty).toBool()) return;
    w->setProperty(kPlacedProperty, true);
    if (!isFreeToPlace(w) || areaFor(w).isEmpty()) return;
    const QMargins margins = expectedFrameMargins(w);
    const bool centred = !w->testAttribute(Qt::WA_Moved);
    const QPoint centre =
        centred ? centreFor(w) : QRect(w->pos(), w->size().grownBy(margins)).center();
    putWindow(w, centre, margins);
    // Once framed, the real title bar may be taller than the one expected; and a window shown
    // before the window manager had framed any of the program's (the first box of a start, over
    // a main window shown that moment) was placed with no frame known, on its owner's inside.
    QTimer::singleShot(
        kFramedAfterMs, w,
        [guard = QPointer<QWidget>(w), centred, margins, inside = w->geometry().topLeft()] {
            if (!guard || !guard->isVisible() || !isFreeToPlace(guard)) return;
            const QWindow* handle = guard->windowHandle();
            const QMargins real = handle ? handle->frameMargins() : QMargins();
            if (centred && !real.isNull() && guard->geometry().topLeft() == inside &&
                (real.left() != margins.left() || real.top() != margins.top())) {
                putWindow(guard, centreFor(guard), real);
                return;
            }
            const QRect frame = guard->frameGeometry();
            const QRect area = areaFor(guard);
            if (area.isEmpty() || area.contains(frame)) return;
            putWindow(guard, frame.center(), expectedFrameMargins(guard));
        });
}

// An empty caption would make the platform show the program file's name instead.
void blankEmptyTitle(QWidget* w) {
    if (!w->windowTitle().isEmpty()) return;
    if (QWindow* handle = w->windowHandle())
        if (handle->title().isEmpty() || handle->title() == QCoreApplication::applicationName())
            handle->setTitle(QStringLiteral(" "));
}

}  // namespace

void afterWindowEvent(QObject* receiver, const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowTitleChange) return;
    if (!receiver->isWidgetType()) return;
    auto* w = static_cast<QWidget*>(receiver);
    if (!isPlaced(w)) return;
    if (type == QEvent::Show) placeAtFirstShow(w);
    blankEmptyTitle(w);
}

void setPlacementScreen(std::optional<QRect> screen) { namedScreen = screen; }

QRect placeFrame(QSize frame, QPoint centre, const QRect& area, bool shrink) {
    if (shrink) frame = frame.boundedTo(area.size());
    QRect r(QPoint(0, 0), frame);
    r.moveCenter(centre);
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    // Last, so that a window larger than the area keeps its title bar on it.
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

QMargins expectedFrameMargins(const QWidget* window) {
    if (window->windowFlags() & Qt::FramelessWindowHint) return {};
    auto framed = [](const QWidget* w) {
        const QWindow* handle = w->windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    };
    const QMargins own = framed(window);
    if (!own.isNull()) return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !isPlaced(other)) continue;
        if (other->windowFlags() & Qt::FramelessWindowHint) continue;
        const QMargins m = framed(other);
        if (!m.isNull()) return m;
    }
    return {};
}

}  // namespace vcl
