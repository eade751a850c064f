#pragma once
// The account-set selectors of the function windows: the fill routines list the
// account sets of cwSys.mdb's ztGL (core/MyZtList) by name into a combo box, a list or a
// check list and leave the query holding those rows with the window; the default
// routines find the item of the set marked as default. Each item carries the set's id as
// item data.
#include <string>

#include "core/MyZtList.h"

class QComboBox;
class QListView;
class QListWidget;
class QWidget;
namespace vcl {
class TCheckListBox;
}

// Hidden sets are never listed; paused ones only with includePaused. True when at
// least one set was listed; otherwise the message and false.
bool FillAccountSetCombo(DbQuery& query, QComboBox* combo, bool includePaused);
bool FillAccountSetList(DbQuery& query, QListWidget* list, bool includePaused);
bool FillAccountSetCheckList(DbQuery& query, vcl::TCheckListBox* list, bool includePaused);

// The item index of the default set, or -1; the query is left unfiltered on its first row.
int DefaultAccountSetIndex(DbQuery& query, QComboBox* combo);
int DefaultAccountSetIndexInList(DbQuery& query, QListWidget* list);
int DefaultAccountSetIndexInCheckList(DbQuery& query, vcl::TCheckListBox* list);

// The drop-down selector dropped down while the account-set search narrows it: a list under
// the combo box showing its items (up to VisibleItems at once, then a scroll bar) and its
// selected item, kept in step with it. Unlike the combo box's own pop-up it never takes the
// keyboard, so the operator types on in the search box. A click on an item selects it in the
// combo box and closes the list. The list belongs to Owner (the box that drops it down,
// whose modal run must not shut it out), and goes with it.
QListView* DropDownAccountSets(QComboBox* combo, QWidget* owner, int visibleItems);
// The list dropped down for Owner; nullptr when none is shown.
QListView* AccountSetDropDown(const QWidget* owner);
void CloseAccountSetDropDown(QWidget* owner);
