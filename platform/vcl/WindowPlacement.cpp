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
    if (placed.topLeft() != w->pos()) w->move(placed.topLeft());
}

void placeAtFirstShow(QWidget* w) {
    if (w->property(kPlacedProperty).toBool()) return;
    w->setProperty(kPlacedProperty, true);
    if (!isFreeToPlace(w) || areaFor(w).isEmpty()) return;
    const QMargins margins = expectedFrameMargins(w);
    QPoint centre;
    if (w->testAttribute(Qt::WA_Moved)) {
        centre = QRect(w->pos(), w->size().grownBy(margins)).center();
    } else {
        const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        centre =
            owner && owner->isVisible() ? owner->frameGeometry().center() : areaFor(w).center();
    }
    putWindow(w, centre, margins);
    // Once framed, the real title bar may be taller than the one expected.
    QTimer::singleShot(kFramedAfterMs, w, [guard = QPointer<QWidget>(w)] {
        if (!guard || !guard->isVisible() || !isFreeToPlace(guard)) return;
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
