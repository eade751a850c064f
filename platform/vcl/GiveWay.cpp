#include "platform/vcl/GiveWay.h"

#include <QtGui/private/qguiapplication_p.h>

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <memory>

#include "platform/vcl/KeyboardWindows.h"
#include "platform/vcl/WindowOwners.h"

namespace vcl {

namespace {

constexpr const char* kGivingWayTo = "vclGivingWayTo";

}  // namespace

namespace keyboard {

QWindow* givingWayTo(const QWindow* window) {
    if (!window) return nullptr;
    auto* to = window->property(kGivingWayTo).value<QWindow*>();
    return to && to->isVisible() ? to : nullptr;
}

}  // namespace keyboard

void giveWay(QWidget* leaving, QWidget* next, std::function<void()> leave) {
    // Next takes the leaving window's place: it belongs where that one belonged, never to it.
    if (!ownerOf(next)) {
        if (QWidget* owner = ownerOf(leaving); owner && owner->windowHandle()) {
            next->winId();
            next->windowHandle()->setTransientParent(owner->windowHandle());
        } else {
            standAlone(next);
        }
    }
    QWindow* going = leaving->windowHandle();
    struct State {
        std::function<void()> leave;
        QPointer<QWidget> leaving;
        QMetaObject::Connection watch, nextGone;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    state->leave = std::move(leave);
    state->leaving = leaving;
    const auto finish = [state] {
        if (state->done) return;
        state->done = true;
        QObject::disconnect(state->watch);
        QObject::disconnect(state->nextGone);
        if (state->leaving && state->leaving->windowHandle())
            state->leaving->windowHandle()->setProperty(kGivingWayTo, QVariant());
        state->leave();
    };
    if (!going || !going->isVisible() || QGuiApplication::focusWindow() != going) {
        next->show();
        next->raise();
        next->activateWindow();
        finish();
        return;
    }
    // The window that gives way blocks the next no more: the next's coming up would otherwise be
    // handed straight back to it.
    if (QGuiApplicationPrivate::instance() &&
        QGuiApplicationPrivate::instance()->modalWindowList.contains(going))
        QGuiApplicationPrivate::hideModalWindow(going);
    next->show();
    QWindow* coming = next->windowHandle();
    going->setProperty(kGivingWayTo, QVariant::fromValue(coming));
    state->watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, leaving,
                                    [going, finish](QWindow* now) {
                                        if (now != going) finish();
                                    });
    // The next window closed before it had the keyboard leaves nothing to wait for.
    state->nextGone =
        QObject::connect(coming, &QWindow::visibleChanged, leaving, [finish](bool visible) {
            if (!visible) finish();
        });
    next->raise();
    next->activateWindow();
    // Where the window system has already answered (no window manager, no server).
    if (QGuiApplication::focusWindow() != going) finish();
}

}  // namespace vcl
