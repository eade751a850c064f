#pragma once
// Whether every way a user brings the keyboard into a shown window's entry grid types into the
// cell its cursor stands on. An entry grid is a string grid of the window that is shown and
// enabled, with editing on and its cursor on a cell that takes typing (shown, with no list laid
// over its column, and a digit typed with the keyboard put there lands or is refused with a word)
// as the window opens. It is entered one way:
//  - as the window opens, where the window gives it the keyboard itself;
//  - Tab from the stop before it, or Shift+Tab from the stop after it;
//  - Ctrl+Tab out of it (the way out of every grid, also of one that leaves Tab to the window)
//    and Ctrl+Shift+Tab back (Shift+Tab where that is the way: most controls go back by it);
//  - a click on the cursor's cell, with the keyboard on the stop before it;
//  - back from a message box that came up over the window while the grid had the keyboard;
// and a digit is typed as a key through the window's own window, where Qt hands it on as the
// desktop's keys. The digit must land in the cell the cursor then stands on (its text or its open
// editor), or the window must say why it refuses: a message, or a window that comes up (a picker).
// A digit gone nowhere without a word is an offender, named with the grid and the way in. A way
// with nothing to start from (the grid is the window's only Tab stop; the window opens with the
// keyboard elsewhere) is skipped.
//
// A grid that takes typing only once the user has taken a step (a mode chosen, a set picked, a
// cell clicked in the one column that takes typing) is checked the same way on the window as the
// step leaves it: "as the window opens" is then where the step leaves the keyboard. Every grid of
// a window made to be typed in is held to some way typing into its cell in one state or another,
// or to a reason given why it takes no typing: one that is neither is an offender, so that no grid
// slips by for want of a step, nor because every way in was refused with a word.
//
// One way spoils the next (a digit typed, a field left), so each way is checked on a window as it
// opens (and as the step leaves it). It acts as a user acts and knows nothing of any window.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <map>
#include <vector>

#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserSteps.h"

class QWidget;
class RecordingSink;
namespace vcl {
class TStringGrid;
}  // namespace vcl

enum class GridWayIn { AsTheWindowOpens, Tab, ShiftTab, CtrlTabOutAndBack, Click, BackFromABox };
inline constexpr GridWayIn kEveryGridWayIn[] = {
    GridWayIn::AsTheWindowOpens,  GridWayIn::Tab,   GridWayIn::ShiftTab,
    GridWayIn::CtrlTabOutAndBack, GridWayIn::Click, GridWayIn::BackFromABox};

// The way as a report names it ("Tab from the stop before").
QString DescribeGridWayIn(GridWayIn way);

// The names of the window's grids made to be typed in, shown or not, in whatever cell the cursor
// stands: editing on, or a handler taking the text typed into a cell (a grid whose editing comes
// on in a state the user brings about). Every one of them is an entry grid in some state, or has
// a reason to be none.
QStringList EditableGridNames(QWidget* window);

// The window's entry grids as it stands now, in a fixed order (the same on every window made
// alike).
QList<vcl::TStringGrid*> EntryGrids(QWidget* window);

// Of those, the ones whose cursor's cell takes a digit typed with the keyboard put in the grid
// (or whose window says why it refuses it), as numbers of EntryGrids: a cell that no way in lets
// a user type into is none to check. It types into the window, which is spoilt for the ways.
QList<int> EntryGridsTakingTyping(QWidget* window, const RecordingSink& messages);

// What one way into one grid showed. Skipped says why the way does not apply; Said what the
// window said for a digit it refused.
struct GridEntry {
    QString grid;
    QString skipped;
    QString said;
    std::vector<LayoutOffender> offenders;
};

// Enters the window's entry grid number Index (EntryGrids) by Way and types a digit; Messages is
// the sink the window's messages go to.
GridEntry CheckGridEntry(QWidget* window, int index, GridWayIn way, const RecordingSink& messages);

// Opens the window afresh, shown, runs Look on it and closes it; false when the window closed
// before it could be looked at.
using OpenWindowAfresh = std::function<bool(const std::function<void(QWidget* window)>& look)>;

// What checking every grid of one window showed: the offenders, each grid and way with what the
// digit did ("StringGrid1 after a click on btnAdd1, Tab from the stop before: typed in"), the
// entry grids checked and the ways that typed into their cell.
struct WindowGridEntries {
    std::vector<LayoutOffender> offenders;
    QStringList ways;
    int grids = 0;
    int typedIn = 0;
};

// Checks every way into every entry grid of the window Open opens: as it opens, and as each of
// Steps leaves it (a state in which no grid takes typing is an offender). Every grid made to be
// typed in that the window showed in those states must be typed into by some way in one of them,
// or named in TakingNoTyping (its name, and why), which must name none that is typed into.
WindowGridEntries CheckEveryGridOfAWindow(const OpenWindowAfresh& open,
                                          const std::vector<std::vector<UserStep>>& steps,
                                          const std::map<QString, QString>& takingNoTyping,
                                          const RecordingSink& messages);
