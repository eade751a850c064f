#include "platform/vcl/DroppedList.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>

#include "platform/vcl/HeldPress.h"
#include "platform/vcl/Keyboard.h"

namespace vcl {
namespace {

// Keys that close the drop-down taking its current row.
bool closesTaking(const QKeyEvent* ke) {
    switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            return (ke->modifiers() & Qt::AltModifier) != 0;
        default:
            return false;
    }
}

// Keys that, with nothing highlighted, highlight an item as on the desktop: End the last a user can
// choose, the others the first. The toolkit, finding no current row to move from, took the first
// for some (End included) and did nothing for Home.
enum class FirstMove { None, First, Last };
FirstMove firstMove(const QKeyEvent* ke) {
    if (ke->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier))
        return FirstMove::None;
    switch (ke->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Home:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return FirstMove::First;
        case Qt::Key_End:
            return FirstMove::Last;
        default:
            return FirstMove::None;
    }
}

bool isTab(const QKeyEvent* ke) {
    return (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) &&
           !(ke->modifiers() & Qt::AltModifier);
}

QModelIndex choosable(const QAbstractItemView* view, const QComboBox* list, FirstMove which) {
    const QAbstractItemModel* model = view->model();
    const int rows = model ? model->rowCount(view->rootIndex()) : 0;
    for (int n = 0; n < rows; ++n) {
        const int r = which == FirstMove::Last ? rows - 1 - n : n;
        const QModelIndex i = model->index(r, list->modelColumn(), view->rootIndex());
        if ((i.flags() & Qt::ItemIsEnabled) && (i.flags() & Qt::ItemIsSelectable)) return i;
    }
    return {};
}

// A key pressed anew on Target, as it came.
void pressOn(QWidget* target, const QKeyEvent* ke) {
    QKeyEvent again(QEvent::KeyPress, ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(),
                    ushort(ke->count()));
    QCoreApplication::sendEvent(target, &again);
}

class TakenOnly : public QObject {
public:
    explicit TakenOnly(QComboBox* list)
        : QObject(list), list_(list), view_(list->view()), popup_(view_->window()) {
        setObjectName(QStringLiteral("TakenOnly"));
        // Installed after the drop-down's own watcher, so it is asked first.
        view_->installEventFilter(this);
        if (popup_ && popup_ != view_) popup_->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == popup_ && watched != view_) {
            // A drop-down asked of a list that is not on show would stand away from it (at the
            // screen's corner) and take the keys meant for where the keyboard is.
            if (event->type() == QEvent::Show && list_ && !list_->isVisible())
                QMetaObject::invokeMethod(
                    list_, [list = list_] { closeNotShown(list); }, Qt::QueuedConnection);
            return false;
        }
        if (watched != view_ || !view_->isVisible()) return false;
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if (!list_->isVisible()) return keyForAListNotShown(ke);
        if (isTab(ke)) {
            if (event->type() == QEvent::KeyPress) tabOut(ke);
            return event->type() == QEvent::KeyPress;
        }
        if (highlightedItem(list_) >= 0) return false;
        if (closesTaking(ke)) {
            // The drop-down takes these as they are offered as shortcuts, before their press.
            ke->accept();
            if (event->type() == QEvent::KeyPress) list_->hidePopup();
            return true;
        }
        if (const FirstMove move = firstMove(ke);
            event->type() == QEvent::KeyPress && move != FirstMove::None) {
            if (const QModelIndex item = choosable(view_, list_, move); item.isValid())
                view_->setCurrentIndex(item);
            return true;
        }
        return false;
    }

private:
    // Closed keeping only what the user highlighted. Where the window's choice put the keyboard
    // (the grid, the next field), it stays: the Tab has done its part in taking the choice, and
    // going on from there wrapped round to the list or passed the field the choice chose.
    // Otherwise the key goes on as pressed on the closed list, and the Tab order takes it on; a
    // list the choice hid has given the keyboard to its owner (Keyboard.h), which goes on from
    // where the list stood (a grid, from its cell).
    void tabOut(const QKeyEvent* ke) {
        const QPointer<QComboBox> list = list_;
        QWidget* window = list->window();
        closeKeepingHighlight(list);
        if (!list) return;
        QWidget* keyboard = QApplication::focusWidget();
        QWidget* from = nullptr;
        if (list->isVisible() && list->isEnabled()) {
            if (!keyboard || keyboard == list || keyboard == view_) from = list;
        } else if (keyboard && keyboard == keyboardOwnerOf(list)) {
            from = keyboard;
        }
        // A box the choice raised is no place for it either.
        if (from && from->window() == window) pressOn(from, ke);
    }

    // The drop-down closed; the keyboard it took goes back to the list's owner, as the keyboard of
    // a control hidden goes (Keyboard.h), where the toolkit left it nowhere.
    static void closeNotShown(QComboBox* list) {
        list->hidePopup();
        QWidget* keyboard = QApplication::focusWidget();
        if ((!keyboard || !keyboard->isVisible()) && list->window()->isActiveWindow())
            if (QWidget* owner = keyboardOwnerOf(list)) owner->setFocus(Qt::OtherFocusReason);
    }

    bool keyForAListNotShown(QKeyEvent* ke) {
        // Taken as a key, not a shortcut: offered as one, Enter would choose the row the toolkit
        // made current unseen before the press could be sent where the keyboard is.
        if (ke->type() == QEvent::ShortcutOverride) {
            if (!closesTaking(ke)) return false;
            ke->accept();
            return true;
        }
        closeNotShown(list_);
        QWidget* keyboard = QApplication::focusWidget();
        if (keyboard && keyboard != view_ && keyboard != list_) pressOn(keyboard, ke);
        return true;
    }

    QPointer<QComboBox> list_;
    QAbstractItemView* view_;
    QWidget* popup_;
};

}  // namespace

void chooseOnlyItemsTaken(QComboBox* list) {
    if (list->findChild<TakenOnly*>(QStringLiteral("TakenOnly"), Qt::FindDirectChildrenOnly))
        return;
    new TakenOnly(list);
}

void droppedListRulesBeforeDelivery(QObject* receiver, const QEvent* event) {
    if (event->type() != QEvent::Polish) return;
    auto* list = qobject_cast<QComboBox*>(receiver);
    if (!list) return;
    chooseOnlyItemsTaken(list);
    chooseOnlyBySlidPress(list);
}

int highlightedItem(const QComboBox* list) {
    const QAbstractItemView* view = list->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || !view->selectionModel() ||
        !view->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void closeKeepingHighlight(QComboBox* list) {
    if (!list) return;
    QAbstractItemView* view = list->view();
    // Only an item the user highlighted: the row the toolkit makes current unseen is none.
    if (const int highlighted = highlightedItem(list);
        highlighted >= 0 && highlighted != list->currentIndex()) {
        // Chosen as Enter chooses it: the window hears of the choice as of any other.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
    }
    // The item already chosen (or none) is kept as it was: Tab passing through changes nothing.
    if (list && view->isVisible()) list->hidePopup();
}

}  // namespace vcl
