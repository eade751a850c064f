#include "platform/vcl/Controls.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStyleOptionViewItem>
#include <algorithm>

namespace vcl {

int chosenRow(const QListWidget* list) {
    if (!list || !list->selectionModel()) return -1;
    // Qt makes a row current without selecting it when the list takes the focus; only the
    // highlight is the operator's choice.
    if (QListWidgetItem* current = list->currentItem(); current && current->isSelected())
        return list->row(current);
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.size() == 1 ? list->row(selected.front()) : -1;
}

QListWidgetItem* chosenItem(const QListWidget* list) {
    const int row = chosenRow(list);
    return row < 0 ? nullptr : list->item(row);
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {}

int TListBox::chosenRow() const { return vcl::chosenRow(this); }

QListWidgetItem* TListBox::chosenItem() const { return vcl::chosenItem(this); }

void TListBox::mousePressEvent(QMouseEvent* event) {
    const bool onItem = indexAt(event->position().toPoint()).isValid();
    if (event->button() != Qt::LeftButton || !onItem) {
        // Only the left button on an item chooses; elsewhere the highlight stays where the
        // window's display of the chosen item is (Qt would clear it on a press below the items).
        if (event->button() == Qt::LeftButton) press_ = Press::Outside;
        if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    press_ = Press::OnItem;
    chosenBeforePress_ = chosenIndex();
    QListWidget::mousePressEvent(event);
}

QPersistentModelIndex TListBox::chosenIndex() const {
    const QListWidgetItem* item = chosenItem();
    return item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
}

void TListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    const int chosen = chosenRow();
    QListWidget::rowsAboutToBeRemoved(parent, start, end);
    if (chosen < start || chosen > end || !selectionModel()) return;
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TListBox::startDrag(Qt::DropActions supportedActions) {
    QPointer<TListBox> self(this);
    QListWidget::startDrag(supportedActions);
    if (!self) return;
    press_ = Press::None;
    const QPersistentModelIndex chosen = chosenIndex();
    if (chosen.isValid() && chosen != chosenBeforePress_ && onClick) onClick();
}

void TListBox::mouseMoveEvent(QMouseEvent* event) {
    // A press outside the items that slides onto one chooses nothing on the way.
    if (press_ == Press::Outside && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const Press began = press_;
    press_ = Press::None;
    if (began == Press::Outside) {
        event->accept();
        return;
    }
    QPointer<TListBox> self(this);
    QListWidget::mouseReleaseEvent(event);
    if (self && began == Press::OnItem && chosenRow() >= 0 && onClick) onClick();
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        spacePressed(event);
        return;
    }
    const QListWidgetItem* before = chosenItem();
    QPointer<TListBox> self(this);
    QListWidget::keyPressEvent(event);
    if (!self) return;
    const QListWidgetItem* after = chosenItem();
    if (after && after != before && onClick) onClick();
}

void TListBox::spacePressed(QKeyEvent* event) {
    event->accept();
    // A held Space clicks (or ticks) once, as a held Enter presses a button once.
    if (event->isAutoRepeat()) return;
    QModelIndex current = currentIndex();
    // With nothing current the focus frame stands on the first item (paintEvent): Space acts
    // there, as on the item a frame shows anywhere else. Qt had no current item to act on, and
    // Space did nothing.
    if (!current.isValid() && count() > 0 && selectionModel()) {
        current = indexFromItem(item(0));
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    // An item with a tick box is ticked by Space, as Qt has it.
    if (current.isValid() && edit(current, AnyKeyPressed, event)) return;
    // Otherwise Space is the keyboard's click on the current item: a window that acts on a
    // click of the item already chosen (a set clicked again to show it for a new period) is not
    // out of the keyboard's reach. Qt also searched the items for one starting with a blank,
    // which took the highlight off the chosen item.
    if (current.isValid() && selectionModel())
        selectionModel()->select(current, selectionCommand(current, event));
    if (chosenItem() && onClick) onClick();
}

void TListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // Qt gives a list that takes the focus a current first row that is not highlighted, and
    // the arrows would then start from it; with nothing chosen the first arrow chooses the
    // first item instead.
    if (!hadCurrent && selectionModel() && currentIndex().isValid() &&
        !selectionModel()->isSelected(currentIndex()))
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void TListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

void TListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid() || count() == 0) return;
    QPainter painter(viewport());
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = visualItemRect(item(0));
    frame.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    // Ctrl with a click or Space would take the highlight off the single chosen item.
    if (selectionMode() == SingleSelection &&
        (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TProgressBar::stepIt() {
    int v = value() + step_;
    if (v > maximum()) v = minimum() + (v - maximum());
    setValue(std::clamp(v, minimum(), maximum()));
}

void TProgressBar::stepBy(int delta) {
    setValue(std::clamp(value() + delta, minimum(), maximum()));
}

TCheckListBox::TCheckListBox(QWidget* parent) : TListBox(parent) {
    // The item view toggles a box by writing the item's check state; that write, made while
    // the operator's input is handled, is the operator's tick.
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                if (!operatorInput_ || !roles.contains(Qt::CheckStateRole)) return;
                operatorInput_ = false;
                if (onClickCheck) onClickCheck(topLeft.row());
            });
}

bool TCheckListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Without an event the edit was asked for by code.
    const bool outer = operatorInput_;
    operatorInput_ = event != nullptr;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{operatorInput_, outer};
    const bool handled = QListWidget::edit(index, trigger, event);
    // The view makes an item current on a press only when the delegate leaves the press
    // alone, which it does not on the box; a click handler reads the current item.
    if (handled && event && event->type() == QEvent::MouseButtonPress && selectionModel())
        selectionModel()->setCurrentIndex(index, selectionCommand(index, event));
    return handled;
}

QRect TCheckListBox::checkBoxRect(int index) const {
    const QListWidgetItem* it = item(index);
    if (!it) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(it);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = it->checkState();
    option.text = it->text();
    if (!it->icon().isNull()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.icon = it->icon();
    }
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QListWidgetItem* TCheckListBox::addCheckItem(const QString& text, bool on) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool TCheckListBox::checked(int index) const {
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::setChecked(int index, bool on) {
    if (QListWidgetItem* it = item(index)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace vcl
