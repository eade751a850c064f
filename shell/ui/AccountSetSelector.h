#pragma once
// The account-set selector of the function windows, one piece for the three forms they
// have: a drop-down list (cmbZT), a list (lstZT) or a check list (chkLst). It fills the
// selector from the registry (core/MyZtList, core/ui/MyZtSelect), shows the search button
// 搜 (pnlZT_filter) only from five listed sets on, chooses a single set or the set marked as
// default when the window is shown, runs the account-set search box over the selector, and
// tells the window which set the chosen item stands for, through one notification.
//
// The window keeps its component names and handlers (cmbZTSelect, lstZTClick,
// pnlZT_filterClick): the demonstration calls them by name. They call here; the window's
// own work on a chosen set is in its notification handler.
//
// Promises: the set handed over is read from the item's registry row in one place
// (ChosenSetFromRow); an item that matches no row is handed over as none. A set whose database
// cannot be reached is said once for one choice, however many of the window's loaders meet the
// failure, and after the window has taken the set (DbFailuresSaidOnce). Filling never
// counts as the operator's choice: the selector's signals are quiet meanwhile. The window
// learns how the item was chosen: a step through the closed drop-down list (its arrow keys,
// Home, End, Page Up and Down, a typed initial, the wheel) loads its set as any choice does,
// but leaves the keyboard where it is, so that the next step goes on from there.
//
// A window whose rows hold typing not yet saved says so here, with the question its closing asks:
// a choice that would load a set over them (another set, or the same one read again) asks it
// first. 是 keeps the set shown and what was typed: the selector shows that set again, nothing is
// loaded, and the keyboard is back in the selector. 否 loads the set chosen.
#include <QtCore/QPointer>
#include <functional>
#include <optional>
#include <string>

#include "core/MyDBUtils.h"
#include "core/MyZtList.h"
#include "shell/ui/MyZt_search.h"

class QComboBox;
class QListWidget;
class QWidget;
class SetChoiceWatch;

// Where a set marked as default may stand for the window to choose it when shown: at any
// position, or anywhere but first (a default set listed first leaves the choice to the
// operator).
enum class DefaultSetPosition { Any, NotFirst };

// Where the search box opens: under the search button, its top level with a control of the
// window (the selector, the button or the heading above a list), or over the selector.
enum class SearchBoxPlace { BesideButton, OverSelector };

// How the item handed over was chosen: a step in the closed drop-down list (an arrow key,
// Home, End, Page Up or Down, a typed initial, the wheel), or a choice (from the dropped
// list by a click or Enter, from the search box, on showing, or by the window's code).
enum class SetChoiceWay { Step, Choice };

class AccountSetSelector : public ZtSearchHost {
public:
    // Selector: the window's QComboBox, QListWidget or vcl::TCheckListBox; SearchButton:
    // its 搜 control; Query: the window's account-set query (a name the window keeps).
    AccountSetSelector(QWidget* window, QWidget* selector, QWidget* searchButton, DbQuery& query);
    ~AccountSetSelector() override;
    AccountSetSelector(const AccountSetSelector&) = delete;
    AccountSetSelector& operator=(const AccountSetSelector&) = delete;

    // The notification: the set of the item the operator (or the window's showing, or the
    // search) chose; none when the item stands for no row.
    std::function<void(const std::optional<ChosenAccountSet>&)> onChosen;
    // Runs after every fill (the window's set count caption, its parallel lists).
    std::function<void()> onFilled;

    // Unsaved tells whether the window's rows hold typing not yet saved; Question is what the
    // window asks before closing over it (Yes keeps it).
    void AskBeforeLoadingOver(std::function<bool()> unsaved, std::string question);

    // The hidden lists whose item i belongs to the selector's item i (lstYM0, lstYM1).
    void setParallelLists(QListWidget* first, QListWidget* second);
    // The control whose top the search box's top follows (default: the selector).
    void setSearchTopFrom(QWidget* control) { searchTop_ = control; }
    void setSearchPlace(SearchBoxPlace place) { place_ = place; }

    // Fills the selector (hidden sets never, paused ones when asked) and shows the search
    // button from five sets on. False when none is listed (the list's message was shown).
    bool Fill(bool includePaused);
    int Count() const;

    // The choice when the window is shown: a single listed set is chosen (when
    // ChooseSingle); otherwise the set marked as default, where Position allows. The index
    // chosen, or -1 (nothing chosen, no notification).
    int ChooseOnShow(DefaultSetPosition position, bool chooseSingle = true);
    // The default set's item index, -1 when none is marked or listed.
    int DefaultIndex();

    // The search button's work: refills the selector (paused sets when asked), places and
    // runs the search box; then, when ChooseAfter and an item is selected, chooses it. True
    // when an item was chosen.
    bool Search(bool includePaused, bool chooseAfter = true);

    // The selected item was chosen (the window's cmbZTSelect or lstZTClick): reads its set
    // and notifies. Returns the set handed over; none where the window kept its set and typing.
    std::optional<ChosenAccountSet> ItemChosen();
    // The set of the selected item, without notifying; none when no item is selected.
    std::optional<ChosenAccountSet> Current();
    // The set of item Index; none when it stands for no row.
    std::optional<ChosenAccountSet> SetOfItem(int index);
    // The selected item's index, -1 when none.
    int CurrentIndex() const;
    // The keyboard goes to Control with a chosen set, where the window shows its cursor; after
    // a step it stays where it is (in the selector, or wherever the wheel left it).
    void KeyboardAfterChoice(QWidget* control) const;
    // Whether the highlighted item is the set last handed over (ItemChosen): not so before any
    // choice, nor after a search that left the highlight on another set (or none) without
    // choosing it, until the operator chooses.
    bool HighlightsTold() const;
    void SetCurrentIndex(int index);

    QWidget* Selector() const { return selector_; }
    DbQuery& Query() { return query_; }

    // ZtSearchHost.
    QWidget* ZtSelector() override { return selector_; }
    QListWidget* ZtParallelList(int which) override;

private:
    QWidget* window_;
    QPointer<QWidget> selector_;
    QPointer<QWidget> button_;
    QPointer<QWidget> searchTop_;
    QPointer<QListWidget> parallel_[2];
    DbQuery& query_;
    SearchBoxPlace place_ = SearchBoxPlace::BesideButton;
    std::optional<int64_t> told_;  // the id of the set last handed over
    SetChoiceWay way_ = SetChoiceWay::Choice;
    QPointer<SetChoiceWatch> watch_;  // on a drop-down list only
    bool includePaused_ = false;      // of the last fill
    std::function<bool()> unsaved_;
    std::string question_;
    int itemCount() const;
    // The question asked over typing not saved, answered Yes: the selector shows the set last
    // handed over again, refilled where a search left it out.
    bool keepsTheSetShown();
    int indexOfSet(int64_t id) const;
    void tellChosen(const std::optional<ChosenAccountSet>& set);
};
