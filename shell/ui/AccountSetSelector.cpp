#include "shell/ui/AccountSetSelector.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>
#include <utility>

#include "core/ui/MyZtSelect.h"
#include "platform/base/MessageSink.h"
#include "platform/vcl/Controls.h"

namespace {

// Five listed sets make the list long enough to be worth searching.
constexpr int kSearchFrom = 5;

std::optional<int64_t> idOf(const QVariant& data) {
    if (!data.isValid()) return std::nullopt;
    return data.toLongLong();
}

// A key that moves the closed drop-down list's choice by itself: the arrows (with Alt they drop
// the list), Home, End, Page Up and Down, and a typed initial (a space drops the list).
bool isStepKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            return !(held & (Qt::AltModifier | Qt::ControlModifier));
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            break;
    }
    const QString text = key.text();
    return !(held & (Qt::AltModifier | Qt::ControlModifier)) && !text.isEmpty() &&
           text.at(0).isPrint() && !text.at(0).isSpace();
}

}  // namespace

// What the drop-down selector's own events tell of a choice. The closed list names the item a
// step chose as it names one chosen from its dropped list, while it handles the key or the
// wheel: only the event under way tells the two apart, so the watch marks such an event as it
// arrives. The mark is spent by the choice it brings, and lapses with anything else the list is
// given (a press, a key that drops it, the keyboard leaving) and once the events under way are
// handled, so a step that moved nothing marks no later choice.
class SetChoiceWatch : public QObject {
public:
    explicit SetChoiceWatch(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->installEventFilter(this);
    }

    bool stepping = false;  // the closed list handles a step of its own

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != combo_) return false;
        switch (event->type()) {
            case QEvent::Wheel:
                mark(true);
                break;
            case QEvent::KeyPress:
                mark(isStepKey(*static_cast<QKeyEvent*>(event)));
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::FocusOut:
            case QEvent::Hide:
                mark(false);
                break;
            default:
                break;
        }
        return false;
    }

private:
    void mark(bool value) {
        stepping = value;
        if (value)
            QMetaObject::invokeMethod(
                this, [this] { stepping = false; }, Qt::QueuedConnection);
    }

    // Only compared with what an event is for.
    const QObject* combo_;
};

AccountSetSelector::AccountSetSelector(QWidget* window, QWidget* selector, QWidget* searchButton,
                                       DbQuery& query)
    : window_(window),
      selector_(selector),
      button_(searchButton),
      searchTop_(selector),
      query_(query) {
    if (auto* combo = qobject_cast<QComboBox*>(selector)) watch_ = new SetChoiceWatch(combo);
}

// The watch lives on the drop-down list, which may outlive the selector in its window.
AccountSetSelector::~AccountSetSelector() { delete watch_.data(); }

void AccountSetSelector::setParallelLists(QListWidget* first, QListWidget* second) {
    parallel_[0] = first;
    parallel_[1] = second;
}

QListWidget* AccountSetSelector::ZtParallelList(int which) {
    return which == 0 || which == 1 ? parallel_[which].data() : nullptr;
}

void AccountSetSelector::AskBeforeLoadingOver(std::function<bool()> unsaved, std::string question) {
    unsaved_ = std::move(unsaved);
    question_ = std::move(question);
}

bool AccountSetSelector::Fill(bool includePaused) {
    includePaused_ = includePaused;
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
    way_ = watch_ && std::exchange(watch_->stepping, false) ? SetChoiceWay::Step
                                                            : SetChoiceWay::Choice;
    if (keepsTheSetShown()) return std::nullopt;
    const std::optional<ChosenAccountSet> set = Current();
    told_ = set ? std::optional<int64_t>(set->id) : std::nullopt;
    tellChosen(set);
    return set;
}

int AccountSetSelector::indexOfSet(int64_t id) const {
    if (auto* list = qobject_cast<QListWidget*>(selector_)) {
        for (int i = 0; i < list->count(); ++i)
            if (idOf(list->item(i)->data(Qt::UserRole)) == id) return i;
    } else if (auto* combo = qobject_cast<QComboBox*>(selector_)) {
        for (int i = 0; i < combo->count(); ++i)
            if (idOf(combo->itemData(i)) == id) return i;
    }
    return -1;
}

bool AccountSetSelector::keepsTheSetShown() {
    if (!told_ || !unsaved_ || !unsaved_() || !AskYesNo(question_)) return false;
    // The box took the keyboard, and the release of the key or the press that chose: the selector
    // goes back, quietly, to the set whose rows stay, and the keyboard with it.
    if (indexOfSet(*told_) < 0) Fill(includePaused_);
    {
        const QSignalBlocker quiet(selector_);
        SetCurrentIndex(indexOfSet(*told_));
    }
    if (selector_) selector_->setFocus();
    return true;
}

// Each loader of the window that cannot read the set would say so: the set's failure is said once,
// and once the window has taken the set, so the box never stands over what it showed before.
void AccountSetSelector::tellChosen(const std::optional<ChosenAccountSet>& set) {
    if (!onChosen) return;
    const DbFailuresSaidOnce once;
    onChosen(set);
}

void AccountSetSelector::KeyboardAfterChoice(QWidget* control) const {
    if (way_ == SetChoiceWay::Step || !control) return;
    control->setFocus();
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
