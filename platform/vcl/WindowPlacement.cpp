#include "platform/vcl/WindowPlacement.h"

#include <xcb/xcb.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/vcl/WindowOwners.h"

namespace vcl {

namespace {

const char* const kPlacedProperty = "_korvel_placed";
const char* const kCentredOnProperty = "_korvel_centred_on";
const char* const kCentreAtShowProperty = "_korvel_centre_at_show";
// A window manager frames a new window within this time, also on a loaded desktop; the placement
// looks this often whether it has.
constexpr int kFramedWithinMs = 5000;
constexpr int kLookEveryMs = 40;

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

// The window manager hints of Motif, which the window managers of X read for what a window's frame
// shows and what it lets the user do: which of the parts below a request holds, the functions and
// the decorations.
constexpr uint32_t kMotifFunctions = 1u << 0, kMotifDecorations = 1u << 1;
constexpr uint32_t kMotifResize = 1u << 1, kMotifMove = 1u << 2;
constexpr uint32_t kMotifBorder = 1u << 1, kMotifResizeHandle = 1u << 2, kMotifTitle = 1u << 3;

xcb_connection_t* serverOf() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

xcb_atom_t frameExtentsAtom(xcb_connection_t* c) {
    static xcb_atom_t atom = XCB_NONE;
    if (atom == XCB_NONE) atom = atomNamed(c, "_NET_FRAME_EXTENTS");
    return atom;
}

// The frame the window manager put round Handle, as it announced it on the window: none before it
// has framed the window. Without an X server, the frame the toolkit knows.
std::optional<QMargins> announcedFrame(const QWindow* handle) {
    if (!handle || !handle->handle()) return std::nullopt;
    xcb_connection_t* c = serverOf();
    if (!c) {
        const QMargins m = handle->frameMargins();
        return m.isNull() ? std::nullopt : std::optional<QMargins>(m);
    }
    const xcb_atom_t extents = frameExtentsAtom(c);
    if (extents == XCB_NONE) return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, xcb_window_t(handle->winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* side = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const qreal scale = handle->devicePixelRatio();
    // Left, right, top, bottom.
    return QMargins(qRound(side[0] / scale), qRound(side[2] / scale), qRound(side[1] / scale),
                    qRound(side[3] / scale));
}

// Where Window's inside stands as the server knows it now; the toolkit reads the window manager's
// moves in its own time. The toolkit's word where the server cannot be asked.
QRect insideOnServer(const QWidget* w) {
    const QWindow* handle = w->windowHandle();
    xcb_connection_t* c = serverOf();
    if (!c || !handle || !handle->handle()) return w->geometry();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(handle->winId()), screen->root, 0, 0),
            nullptr),
        &std::free);
    if (!reply) return w->geometry();
    const qreal scale = handle->devicePixelRatio();
    return QRect(QPoint(qRound(reply->dst_x / scale), qRound(reply->dst_y / scale)), w->size());
}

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

// The frame of a shown window as the server knows it once the window manager has framed it (its
// inside where the server has it, and the extents announced on it); before that, where the
// program asked it to stand and the frame it is expected to get. The toolkit's own frame
// rectangle lacks the frame now and then: it takes the extents in only as the window moves or is
// resized, and a window framed where it asked to stand does neither.
QRect frameKnown(const QWidget* w) {
    if (const std::optional<QMargins> real = announcedFrame(w->windowHandle()))
        return insideOnServer(w).marginsAdded(*real);
    return w->geometry().marginsAdded(expectedFrameMargins(w));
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

void placeAtFirstShow(QWidget* w);

// The window W is centred on: the one named for it, else its owner window.
QWidget* centredOn(const QWidget* w) {
    if (QObject* named = w->property(kCentredOnProperty).value<QPointer<QObject>>().data())
        if (named->isWidgetType()) return static_cast<QWidget*>(named)->window();
    return ownerOf(w);
}

// Where a window that did not place itself opens: centred on the window it belongs to when that
// is shown, else on the area it may lie in. A box that window raises as it comes up (from its own
// show) is centred where that window will stand, which is placed first.
QPoint centreFor(const QWidget* w) {
    QWidget* owner = centredOn(w);
    if (!owner || !owner->isVisible()) return areaFor(w).center();
    if (isPlaced(owner)) placeAtFirstShow(owner);
    return frameKnown(owner).center();
}

// Looks a while after a window is first shown until the window manager has framed it: the frame
// it got may differ from the one expected (a box that cannot be resized has a thinner bottom
// edge); a window placed before the window manager had framed any of the program's was placed
// with no frame known; a window whose owner the window manager had not framed yet was centred on
// where the owner was to stand; the window may have grown as its layout settled. A window
// centred on its owner is then centred on the owner's frame as the server knows it, and every
// window is kept inside the area. On a loaded desktop the window manager frames a window long
// after it is shown.
void settleOnceFramed(QWidget* w, bool centred) {
    auto* look = new QTimer(w);
    // With no window manager there is no frame to wait for: the one look, once the window's
    // layout has settled, comes before anything else can move it. Waited for, it would take back
    // a move the program or the user made meanwhile.
    const bool noFrameToCome = !serverOf();
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(look, &QTimer::timeout, w, [w, look, since, centred, noFrameToCome] {
        const bool late = noFrameToCome || since->elapsed() > kFramedWithinMs;
        if (!w->isVisible() || !isFreeToPlace(w)) {
            look->deleteLater();
            return;
        }
        const std::optional<QMargins> real = announcedFrame(w->windowHandle());
        const QWidget* owner = centred ? centredOn(w) : nullptr;
        const bool ownerFramed =
            !owner || !owner->isVisible() || announcedFrame(owner->windowHandle());
        // A window made while the window manager was slow reports, as it is framed, the size it
        // was made with (a box 100x30) until the window manager has acted on the size the program
        // gave it as it showed: placed by that size, the box stood off its window's middle.
        const bool sizedAsGiven =
            w->size() == w->size().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
        if ((!real || !ownerFramed || !sizedAsGiven) && !late) return;
        look->deleteLater();
        const QMargins margins = real ? *real : expectedFrameMargins(w);
        if (centred) {
            putWindow(w, centreFor(w), margins);
            return;
        }
        const QRect frame = w->geometry().marginsAdded(margins);
        const QRect area = areaFor(w);
        if (area.isEmpty() || area.contains(frame)) return;
        putWindow(w, frame.center(), margins);
    });
    look->start(noFrameToCome ? 0 : kLookEveryMs);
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
    settleOnceFramed(w, centred);
}

// A window shown again that is to be centred on a window (centreOn) is centred by the size it
// has now, once its show handler has sized it.
void centreAtShow(QWidget* w) {
    w->setProperty(kCentreAtShowProperty, false);
    if (!isFreeToPlace(w) || areaFor(w).isEmpty()) return;
    putWindow(w, centreFor(w), expectedFrameMargins(w));
    settleOnceFramed(w, true);
}

// An empty caption would make the platform show the program file's name instead.
void blankEmptyTitle(QWidget* w) {
    if (!w->windowTitle().isEmpty()) return;
    if (QWindow* handle = w->windowHandle())
        if (handle->title().isEmpty() || handle->title() == QCoreApplication::applicationName())
            handle->setTitle(QStringLiteral(" "));
}

// A window whose flags ask for a title and nothing more.
bool asksTitleOnly(const QWidget* w) {
    const Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowFlags more = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowContextHelpButtonHint;
    return (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowTitleHint) && !(flags & more);
}

// Asked before the window is mapped, when the window manager reads it. The toolkit writes its own
// request as it makes the window and when its flags change; this one replaces it each time the
// window is shown.
void askForTitleOnly(QWidget* w) {
    xcb_connection_t* c = serverOf();
    const QWindow* handle = w->windowHandle();
    if (!c || !handle || !handle->handle() || !asksTitleOnly(w)) return;
    static const xcb_atom_t hints = atomNamed(c, "_MOTIF_WM_HINTS");
    if (hints == XCB_NONE) return;
    const bool resizable = w->minimumSize() != w->maximumSize();
    const uint32_t request[5] = {
        kMotifFunctions | kMotifDecorations,
        kMotifMove | (resizable ? kMotifResize : 0u),
        kMotifBorder | kMotifTitle | (resizable ? kMotifResizeHandle : 0u),
        0,
        0,
    };
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(handle->winId()), hints, hints, 32,
                        5, request);
    xcb_flush(c);
}

}  // namespace

void afterWindowEvent(QObject* receiver, const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowTitleChange) return;
    if (!receiver->isWidgetType()) return;
    auto* w = static_cast<QWidget*>(receiver);
    if (!isPlaced(w)) return;
    if (type == QEvent::Show) {
        if (w->property(kPlacedProperty).toBool() && w->property(kCentreAtShowProperty).toBool())
            centreAtShow(w);
        placeAtFirstShow(w);
        askForTitleOnly(w);
    }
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
    // Read from the server: asked before the window is framed, the toolkit works out none and
    // keeps to it, and the window's own frame rectangle then lacks the frame once it is framed.
    if (const std::optional<QMargins> own = announcedFrame(window->windowHandle())) return *own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || !isPlaced(other)) continue;
        if (other->windowFlags() & Qt::FramelessWindowHint) continue;
        if (const std::optional<QMargins> m = announcedFrame(other->windowHandle())) return *m;
    }
    return {};
}

void centreOn(QWidget* window, QWidget* over) {
    window->setProperty(kCentredOnProperty, QVariant::fromValue(QPointer<QObject>(over)));
    // Not shown yet: its first showing centres it, by the size it has then.
    if (!window->property(kPlacedProperty).toBool()) return;
    window->setProperty(kCentreAtShowProperty, true);
    if (window->isVisible()) centreAtShow(window);
}

}  // namespace vcl
