#pragma once
// Whether every drop-down list that shows nothing chosen is dropped and left as a user expects,
// the keyboard alone. A list stands on its own, in a panel, or laid over a grid's cell (as the
// grid's cursor comes to the cell, or as a user's step leaves it); the check meets the lists as a
// Tab round meets them from where the keyboard is (WalkByTab, through the grids' cells), and each
// that shows nothing chosen (its current item -1) and offers an item is then, each time on the
// window made afresh as the walk check makes it (WalkCheck.h), reached again the same way and:
//  - dropped (F4, or Alt+Down where F4 drops nothing, as a user drops it; a list the window drops
//    as the keyboard comes is dropped already), then Enter: nothing highlighted, it must choose
//    nothing: the list still shows nothing chosen, and the window's fields, lists and cells, the
//    installation's databases and cw.ini are as they were, no message said, no box or window up;
//  - dropped, Down, Enter: the first Down highlights the first item a user can choose, and Enter
//    must take it;
//  - dropped, Down, Tab: Tab must take the first item too and leave the keyboard where the
//    window's choice puts it (where Down, Enter left it), or, where the choice leaves it on the
//    list, where a Tab pressed then takes it; never on the list itself, and a Down pressed next is
//    not the list's (a list over a cell, which the grid's cursor lays over other cells, is not
//    held to these last two).
// Keys go to the window that has the keyboard, so Qt routes them into the dropped list as the
// desktop does. Each offender names the list, how it was reached and dropped and what it took
// ("cmbZT: dropped with nothing chosen (by F4, after 1 press of Tab), Enter takes item 0
// '甲账套'"). It acts as a user acts and knows nothing of any window.
#include <QtCore/QStringList>
#include <string>
#include <vector>

#include "testsupport/ui/GridEntryCheck.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserSteps.h"

class RecordingSink;

// What the checks of one window's lists showed: the offenders, and each list checked with how it
// was reached and what each way did, for a reader who wants to see it.
struct WindowDrops {
    std::vector<LayoutOffender> offenders;
    QStringList lists;
};

// Checks each list showing nothing chosen that a Tab round meets on the window Open opens afresh,
// as it opens and as each of Steps leaves it (a list met in several states is checked in the
// first; a state whose steps cannot be taken in this installation, a button greyed out while no
// set is chosen, is passed over with a note in Lists). InstallRoot is the installation the program
// works in (the folder holding cw.ini and sysdata/); Messages the sink the window's messages go to.
WindowDrops CheckListsDroppedWithNothingChosen(const OpenWindowAfresh& open,
                                               const std::vector<std::vector<UserStep>>& steps,
                                               const std::string& installRoot,
                                               const RecordingSink& messages);
