/*
 * Finds the window that another one belongs to, and links an ownerless window to it when its Show
 * event arrives. No owner table is kept: ownerOf reads the link back from the parent widget or the
 * native window's transient parent, which ownerBeforeFirstShow sets. Exceptions travel as dynamic
 * properties on the widgets, so standAlone must run before the show to keep a transient parent
 * from being set.
 */
#include "platform/vcl/WindowOwners.h"

#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace vcl {

namespace {

constexpr const char* kStandsAlone = "vclStandsAlone";
constexpr const char* kOwnsNoWindow = "vclOwnsNoWindow";

// Plain windows, dialogs and tool windows the window manager manages; menus, lists, tips and
// splash screens belong to no one.
bool ownable(const QWidget* w) {
    // The bypass hint is a flag beside the type, so a Qt::Tool window carrying it would pass the
    // type test below.
    if (!w->isWindow() || (w->windowFlags() & Qt::X11BypassWindowManagerHint)) return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QWidget* widgetOf(const QWindow* handle) {
    // A null handle would otherwise match the first top-level widget that has no native window
    // yet.
    if (!handle) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle) return w;
    return nullptr;
}

QWidget* shownWidgetOf(const QWindow* handle) {
    QWidget* w = handle && handle->isVisible() ? widgetOf(handle) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

// Whether Candidate is Window or belongs to it, through any number of owners: it cannot own it.
bool belongsTo(const QWidget* candidate, const QWidget* window) {
    // If A owns B, asking for B against A steps from B to A and answers true, so A is never put
    // under B. The bound ends the walk should owners form a loop.
    for (int depth = 0; candidate && depth < 64; ++depth) {
        if (candidate == window) return true;
        candidate = ownerOf(candidate);
    }
    return false;
}

}  // namespace

QWidget* windowOpenedFrom(const QWidget* opening) {
    const auto fit = [opening](QWidget* w) -> QWidget* {
        if (!w) return nullptr;
        w = w->window();
        if (!w->isVisible() || w->property(kOwnsNoWindow).toBool() ||
            (opening && belongsTo(w, opening)))
            return nullptr;
        return w;
    };
    // A refused candidate falls through to the next source instead of ending the search.
    if (QWidget* w = fit(QApplication::activeWindow())) return w;
    if (QWidget* w = fit(QApplication::activeModalWidget())) return w;
    if (QWidget* w = fit(shownWidgetOf(QGuiApplication::focusWindow()))) return w;
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const Qt::WindowType type = (*it)->type();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (QWidget* w = fit(shownWidgetOf(*it))) return w;
    }
    return nullptr;
}

void standAlone(QWidget* window) {
    if (window) window->setProperty(kStandsAlone, true);
}

void ownsNoWindow(QWidget* window) {
    if (window) window->setProperty(kOwnsNoWindow, true);
}

QWidget* ownerOf(const QWidget* window) {
    if (!window) return nullptr;
    // The parent may be a control inside a form, hence window(). It outranks the stand-alone mark.
    if (QWidget* parent = window->parentWidget()) return parent->window();
    if (window->property(kStandsAlone).toBool()) return nullptr;
    const QWindow* handle = window->windowHandle();
    return handle ? widgetOf(handle->transientParent()) : nullptr;
}

void ownerBeforeFirstShow(QObject* receiver, const QEvent* event) {
    if (event->type() != QEvent::Show || !receiver->isWidgetType()) return;
    auto* w = static_cast<QWidget*>(receiver);
    if (!ownable(w) || w->parentWidget() || w->property(kStandsAlone).toBool()) return;
    QWindow* handle = w->windowHandle();
    // A transient parent already set is kept, so showing the window again does not change its
    // owner.
    if (!handle || handle->transientParent()) return;
    if (QWidget* owner = windowOpenedFrom(w); owner && owner->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

}  // namespace vcl
