#include "platform/vcl/Pages.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QWidget>

#include "platform/vcl/Keyboard.h"
#include "platform/vcl/TabOrder.h"

namespace vcl {

namespace {

// The stacked layout that Widget is a page of, or none.
QStackedLayout* stackOf(const QWidget* widget) {
    if (widget->isWindow()) return nullptr;
    QWidget* holder = widget->parentWidget();
    auto* stack = holder ? qobject_cast<QStackedLayout*>(holder->layout()) : nullptr;
    return stack && stack->indexOf(const_cast<QWidget*>(widget)) >= 0 ? stack : nullptr;
}

// A page left with the keyboard on it, and where the keyboard waits for the page shown next.
// A stacked layout hides the page it leaves before it shows the next one, and only then looks
// for a control of the next page to take the keyboard; with the keyboard given to the page's
// first field (or the page) as it comes up, the layout finds it there and moves it no further.
struct PageLeft {
    QPointer<QStackedLayout> stack;
    QPointer<QWidget> page;
    QPointer<QWidget> waiting;  // what holds the keyboard meanwhile
};
PageLeft left;

// A page that held the keyboard itself and lost it to nothing, as a stacked layout takes it from
// the page it leaves: the keyboard was on that page when it is hidden next.
QPointer<QWidget> clearedPage;

void pageLostKeyboard(QWidget* page, const QEvent* event) {
    if (QApplication::focusWidget() || !stackOf(page)) return;
    if (static_cast<const QFocusEvent*>(event)->reason() != Qt::OtherFocusReason) return;
    clearedPage = page;
}

void pageHidden(QWidget* page) {
    const bool cleared = clearedPage == page;
    clearedPage = nullptr;
    // Only a page hidden itself: its window or the page control going away hides it with them.
    if (!page->isHidden()) return;
    QStackedLayout* stack = stackOf(page);
    if (!stack) return;
    QWidget* keyboard = page->window()->focusWidget();
    if (!cleared && (!keyboard || !page->isAncestorOf(keyboard))) return;
    // The keyboard leaves the page as it goes, as it leaves any control hidden under it (the
    // application's keyboard rule hands it on); a page that held it itself has already lost it,
    // and it is handed on here.
    QWidget* owner = keyboardOwnerOf(page);
    if (cleared) owner->setFocus(Qt::OtherFocusReason);
    left = {stack, page, owner};
}

void pageShown(QWidget* page) {
    if (!left.stack) return;
    QStackedLayout* stack = stackOf(page);
    if (!stack || stack != left.stack || page == left.page) return;
    const PageLeft was = left;
    left = {};
    if (stack->currentWidget() != page) return;
    // Anything that took the keyboard meanwhile (a control's exit step sending it to a field)
    // keeps it.
    if (page->window()->focusWidget() != was.waiting) return;
    if (QWidget* field = firstField(page))
        field->setFocus(Qt::TabFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void pagesBeforeDelivery(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Hide && type != QEvent::Show && type != QEvent::FocusOut) return;
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || w->isWindow()) return;
    if (type == QEvent::FocusOut)
        pageLostKeyboard(w, event);
    else if (type == QEvent::Hide)
        pageHidden(w);
    else
        pageShown(w);
}

}  // namespace vcl
