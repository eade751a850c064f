#pragma once
// The account-set selectors of the function windows: the fill routines list the
// account sets of cwSys.mdb's ztGL (core/MyZtList) by name into a combo box, a list or a
// check list and leave the query holding those rows with the window; the default
// routines find the item of the set marked as default. Each item carries the set's id as
// item data.
#include <string>

#include "core/MyZtList.h"

class QComboBox;
class QListWidget;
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
