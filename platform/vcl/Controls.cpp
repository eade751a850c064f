#include "platform/vcl/Controls.h"

#include <QtCore/QEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <algorithm>

namespace vcl {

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

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {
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
