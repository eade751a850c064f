#include "shell/ui/AccountSetSelector.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include "core/ui/MyZtSelect.h"
#include "platform/vcl/Controls.h"

namespace {

// Five listed sets make the list long enough to be worth searching.
constexpr int kSearchFrom = 5;

std::optional<int64_t> idOf(const QVariant& data) {
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

}  // namespace

AccountSetSelector::AccountSetSelector(QWidget* window, QWidget* selector, QWidget* searchButton,
                                       DbQuery& query)
    : window_(window),
      selector_(selector),
      button_(searchButton),
      searchTop_(selector),
      query_(query) {}

void AccountSetSelector::setParallelLists(QListWidget* first, QListWidget* second) {
    parallel_[0] = first;
    parallel_[1] = second;
}

QListWidget* AccountSetSelector::ZtParallelList(int which) {
    return which == 0 || which == 1 ? parallel_[which].data() : nullptr;
}

bool AccountSetSelector::Fill(bool includePaused) {
    bool listed = false;
    {
        const QSignalBlocker quiet(selector_);
        if (auto* checks = dynamic_cast<vcl::TCheckListBox*>(selector_.data()))
            listed = FillAccountSetCheckList(query_, checks, includePaused);
        else if (auto* list = qobject_cast<QListWidget*>(selector_))
            listed = FillAccountSetList(query_, list, includePaused);
        else if (auto* combo = qobject_cast<QComboBox*>(selector_))
            listed = FillAccountSetCombo(query_, combo, includePaused);
    }
    if (button_) button_->setVisible(itemCount() >= kSearchFrom);
    if (onFilled) onFilled();
    return listed;
}

int AccountSetSelector::itemCount() const {
    if (auto* list = qobject_cast<QListWidget*>(selector_)) return list->count();
    if (auto* combo = qobject_cast<QComboBox*>(selector_)) return combo->count();
    return 0;
}

int AccountSetSelector::Count() const { return itemCount(); }

int AccountSetSelector::CurrentIndex() const {
    if (auto* list = qobject_cast<QListWidget*>(selector_)) return vcl::chosenRow(list);
    if (auto* combo = qobject_cast<QComboBox*>(selector_)) return combo->currentIndex();
    return -1;
}

void AccountSetSelector::SetCurrentIndex(int index) {
    if (auto* list = qobject_cast<QListWidget*>(selector_)) list->setCurrentRow(index);
    if (auto* combo = qobject_cast<QComboBox*>(selector_)) combo->setCurrentIndex(index);
}

int AccountSetSelector::DefaultIndex() {
    if (auto* checks = dynamic_cast<vcl::TCheckListBox*>(selector_.data()))
        return DefaultAccountSetIndexInCheckList(query_, checks);
    if (auto* list = qobject_cast<QListWidget*>(selector_))
        return DefaultAccountSetIndexInList(query_, list);
    if (auto* combo = qobject_cast<QComboBox*>(selector_))
        return DefaultAccountSetIndex(query_, combo);
    return -1;
}

int AccountSetSelector::ChooseOnShow(DefaultSetPosition position, bool chooseSingle) {
    int index = -1;
    if (chooseSingle && itemCount() == 1) {
        index = 0;
    } else {
        const int found = DefaultIndex();
        const int first = position == DefaultSetPosition::NotFirst ? 1 : 0;
        if (found >= first) index = found;
    }
    if (index < 0) return -1;
    {
        const QSignalBlocker quiet(selector_);
        SetCurrentIndex(index);
    }
    ItemChosen();
    return index;
}

bool AccountSetSelector::Search(bool includePaused, bool chooseAfter) {
    Fill(includePaused);
    QPoint at;
    if (place_ == SearchBoxPlace::OverSelector) {
        at = selector_->mapToGlobal(QPoint(0, 0));
    } else {
        // Under the button: its left, the top of the named control, less the part of the
        // window's frame above its client area, as the window is seen on the screen.
        const QRect frame = window_->frameGeometry();
        const int caption = frame.height() - window_->height();
        QWidget* leftOf = button_ ? button_.data() : selector_.data();
        QWidget* topOf = searchTop_ ? searchTop_.data() : selector_.data();
        const QPoint left = leftOf->mapTo(window_, QPoint(0, 0));
        const QPoint top = topOf->mapTo(window_, QPoint(0, 0));
        at = QPoint(frame.left() + left.x(), frame.top() + top.y() + caption - 8);
    }
    RunZtSearch(window_, this, at);
    if (!chooseAfter || itemCount() == 0 || CurrentIndex() < 0) return false;
    ItemChosen();
    return true;
}

std::optional<ChosenAccountSet> AccountSetSelector::SetOfItem(int index) {
    if (index < 0) return std::nullopt;
    if (auto* list = qobject_cast<QListWidget*>(selector_)) {
        QListWidgetItem* item = list->item(index);
        if (!item) return std::nullopt;
        return FindChosenSet(query_, idOf(item->data(Qt::UserRole)), item->text().toStdString());
    }
    if (auto* combo = qobject_cast<QComboBox*>(selector_)) {
        if (index >= combo->count()) return std::nullopt;
        return FindChosenSet(query_, idOf(combo->itemData(index)),
                             combo->itemText(index).toStdString());
    }
    return std::nullopt;
}

std::optional<ChosenAccountSet> AccountSetSelector::Current() { return SetOfItem(CurrentIndex()); }

std::optional<ChosenAccountSet> AccountSetSelector::ItemChosen() {
    const std::optional<ChosenAccountSet> set = Current();
    told_ = set ? std::optional<int64_t>(set->id) : std::nullopt;
    if (onChosen) onChosen(set);
    return set;
}

bool AccountSetSelector::HighlightsTold() const {
    const int index = CurrentIndex();
    if (!told_ || index < 0) return false;
    QVariant data;
    if (auto* list = qobject_cast<QListWidget*>(selector_))
        data = list->item(index)->data(Qt::UserRole);
    else if (auto* combo = qobject_cast<QComboBox*>(selector_))
        data = combo->itemData(index);
    return idOf(data) == told_;
}
