#include "books/ui/KeyPreview.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

WindowKeyPreview::WindowKeyPreview(QWidget* window,
                                   std::function<bool(int, vcl::ShiftState)> handler)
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
    auto* key = static_cast<QKeyEvent*>(event);
    return handler_(vcl::virtualKeyOf(key), vcl::shiftStateOf(key->modifiers()));
}
