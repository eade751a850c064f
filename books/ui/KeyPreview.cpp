#include "books/ui/KeyPreview.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

WindowKeyPreview::WindowKeyPreview(QWidget* window,
                                   std::function<void(int&, vcl::ShiftState)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {}

WindowKeyPreview::~WindowKeyPreview() { stop(); }

void WindowKeyPreview::start() {
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void WindowKeyPreview::stop() {
    if (qApp) qApp->removeEventFilter(this);
}

bool WindowKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !handler_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window's own controls (not a dialog it opened). A key the
    // handler leaves may pass here again on its way up to the parents; it is left again.
    if (!widget || widget->window() != window_) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    int key = vcl::virtualKeyOf(keyEvent);
    if (key == 0) return false;
    handler_(key, vcl::shiftStateOf(keyEvent->modifiers()));
    return key == 0;
}
