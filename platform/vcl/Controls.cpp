#include "platform/vcl/Controls.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <algorithm>

namespace vcl {

namespace {

// Watches a list for a key press and takes the change of its chosen item that the press
// makes. The view moves its current item inside its own key handling, which comes after
// the event filters; the press therefore arms the watcher, and the first change while armed
// is the operator's. The watcher disarms on the key's release, and at the latest when the
// event loop runs again, so that a row set by code afterwards never counts.
class KeyChoiceWatcher : public QObject {
public:
    KeyChoiceWatcher(QListWidget* list, std::function<void()> chosen)
        : QObject(list), list_(list), chosen_(std::move(chosen)) {
        list->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, [this] { changed(); });
    }

    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            armed_ = true;
            QTimer::singleShot(0, this, [this] { armed_ = false; });
        } else if (ev->type() == QEvent::KeyRelease) {
            armed_ = false;
        }
        return false;
    }

private:
    QListWidget* list_;
    std::function<void()> chosen_;
    bool armed_ = false;

    void changed() {
        if (!armed_ || !list_->currentItem()) return;
        // Disarmed first: a handler that refills or moves the list by code runs nothing.
        armed_ = false;
        chosen_();
    }
};

}  // namespace

void onItemChosenByKeys(QListWidget* list, std::function<void()> chosen) {
    new KeyChoiceWatcher(list, std::move(chosen));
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
