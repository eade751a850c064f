#include "platform/vcl/ButtonKeys.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <algorithm>

namespace vcl {

namespace {

bool isEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// From the press of Enter that pressed a button until that key is let go: its repeats press
// nothing more.
bool enterHeld = false;

QAbstractButton* pushButtonOf(QObject* receiver) {
    if (auto* b = qobject_cast<QPushButton*>(receiver)) return b;
    if (auto* b = qobject_cast<QToolButton*>(receiver)) return b;
    return nullptr;
}

// Takes the key event as it passes from a button that left it unhandled to the button's
// parent: the button is pressed instead of the window handling the key. Filters installed
// last run first, so the window's own filters on that parent do not see it.
class LeftByButton : public QObject {
public:
    LeftByButton(QWidget* parent, const QEvent* event) : parent_(parent), event_(event) {
        parent->installEventFilter(this);
    }
    ~LeftByButton() override {
        if (parent_) parent_->removeEventFilter(this);
    }
    LeftByButton(const LeftByButton&) = delete;
    LeftByButton& operator=(const LeftByButton&) = delete;
    bool left() const { return left_; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event != event_) return false;
        left_ = true;
        return true;
    }

private:
    QPointer<QWidget> parent_;
    const QEvent* event_;
    bool left_ = false;
};

bool isArrow(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        default:
            return false;
    }
}

// The items Button chooses among, in their order: an exclusive group's buttons as they were
// added (a TRadioGroup's items by index), or (without a group) the exclusive radio buttons of
// its container as they were made. Empty when Button stands alone.
QList<QAbstractButton*> itemsOf(QRadioButton* button) {
    QList<QAbstractButton*> items;
    if (QButtonGroup* group = button->group(); group && group->exclusive()) {
        items = group->buttons();
    } else if (!button->group() && button->autoExclusive() && button->parentWidget()) {
        for (auto* r : button->parentWidget()->findChildren<QRadioButton*>(
                 QString(), Qt::FindDirectChildrenOnly))
            if (!r->group() && r->autoExclusive()) items.push_back(r);
    }
    return items.size() > 1 ? items : QList<QAbstractButton*>{};
}

// An arrow in a radio group goes to the next item (Down, Right) or the previous one (Up, Left)
// in the items' order, from the last to the first and from the first to the last, past items
// greyed out or hidden, and chooses the item it lands on, as a click on it does; with nothing
// chosen yet, the first arrow (Down or Up alike) chooses the first item. Qt went by the
// items' places on the screen, so that Down in a group of two columns skipped to the item below,
// and stopped at the ends; and it moved only the focus frame while nothing was chosen. The arrow
// is spent on the group: Qt's own move never runs after it.
bool arrowInRadioGroup(QRadioButton* from, const QKeyEvent* event,
                       const std::function<bool()>& deliver) {
    const QList<QAbstractButton*> items = itemsOf(from);
    const qsizetype at = items.indexOf(from);
    if (at < 0) return deliver();
    const bool forward = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
    const qsizetype n = items.size();
    const auto choosable = [from](const QAbstractButton* b) {
        return b->isVisible() && b->isEnabled() && b->window() == from->window();
    };
    QPointer<QAbstractButton> to;
    if (std::none_of(items.begin(), items.end(),
                     [](const QAbstractButton* b) { return b->isChecked(); })) {
        // Nothing chosen yet: the first arrow, whichever, chooses the first item, as a dropped
        // list's first Down takes its first; the keyboard stood on an item only as where it came
        // into the group.
        for (QAbstractButton* b : items)
            if (!to && choosable(b)) to = b;
    }
    for (qsizetype step = 1; step < n && !to; ++step) {
        QAbstractButton* b = items[(at + (forward ? step : n - step)) % n];
        if (choosable(b)) to = b;
    }
    if (!to) return true;
    // Chosen, then given the keyboard, as Qt does with an item it lands on; a window that sends
    // the keyboard elsewhere as the item is chosen keeps it there.
    QPointer<QRadioButton> was = from;
    if (!to->isChecked()) to->click();
    if (to && to->isVisible() && to->isEnabled() && was && was->hasFocus())
        to->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace

bool buttonKeyBeforeDelivery(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    const auto* key = static_cast<QShortcutEvent*>(event);
    // Only the button's own key; one several buttons share is Qt's.
    if (!button || key->isAmbiguous() || key->key() != button->shortcut()) return false;
    if (!button->isEnabled()) return true;
    if (button->isCheckable() && !qobject_cast<QPushButton*>(button) &&
        !qobject_cast<QToolButton*>(button) && (button->focusPolicy() & Qt::TabFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

bool deliverKeyEvent(QObject* receiver, QKeyEvent* event, const std::function<bool()>& deliver) {
    if (auto* radio = qobject_cast<QRadioButton*>(receiver);
        radio && event->type() == QEvent::KeyPress && isArrow(event))
        return arrowInRadioGroup(radio, event, deliver);
    if (!isEnter(event)) return deliver();
    if (event->type() == QEvent::KeyRelease) {
        if (!event->isAutoRepeat()) enterHeld = false;
        return deliver();
    }
    if (event->type() != QEvent::KeyPress) return deliver();
    if (!event->isAutoRepeat())
        enterHeld = false;  // a new press: a release that never came (another program had the
                            // keyboard) holds nothing more
    else if (enterHeld)
        return true;

    QPointer<QAbstractButton> button = pushButtonOf(receiver);
    const Qt::KeyboardModifiers shifts = event->modifiers() & ~Qt::KeypadModifier;
    if (!button || shifts != Qt::NoModifier || !button->isEnabled() || !button->parentWidget())
        return deliver();
    bool left = false;
    bool delivered = false;
    {
        LeftByButton watch(button->parentWidget(), event);
        delivered = deliver();
        left = watch.left();
    }
    if (!left) return delivered;
    // A held key presses no button: the repeats that reach one are spent on nothing.
    if (event->isAutoRepeat() || !button || !button->isEnabled() || !button->isVisible())
        return true;
    enterHeld = true;  // before the click: a question it asks gets the repeats
    button->click();
    return true;
}

}  // namespace vcl
