#include "platform/vcl/ButtonKeys.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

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

// Whether two radio buttons choose among the same items: one exclusive group, or (without a
// group) exclusive neighbours in one container.
bool sameChoice(const QRadioButton* a, const QRadioButton* b) {
    if (QButtonGroup* group = a->group(); group && group->exclusive()) return b->group() == group;
    return !b->group() && a->autoExclusive() && b->autoExclusive() &&
           a->parentWidget() == b->parentWidget();
}

// An arrow in a radio group chooses the item it lands on, as a click on it does; Qt moves only
// the focus frame while nothing is chosen, and nothing was chosen until Space.
bool arrowInRadioGroup(QObject* receiver, const std::function<bool()>& deliver) {
    QPointer<QRadioButton> from = qobject_cast<QRadioButton*>(receiver);
    const bool delivered = deliver();
    auto* now = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    if (from && now && now != from && sameChoice(from, now) && !now->isChecked() &&
        now->isEnabled())
        now->click();
    return delivered;
}

}  // namespace

bool deliverKeyEvent(QObject* receiver, QKeyEvent* event, const std::function<bool()>& deliver) {
    if (event->type() == QEvent::KeyPress && isArrow(event) &&
        qobject_cast<QRadioButton*>(receiver))
        return arrowInRadioGroup(receiver, deliver);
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
