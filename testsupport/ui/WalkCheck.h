#pragma once
// Whether walking a shown window by Tab changes nothing, and whether closing it then asks or
// writes anything. A user who only looks round a window, the keyboard alone, nothing typed and
// nothing chosen, must find it as it was, and close it without a question.
//
// On the window as it opens (or as a user's step leaves it) the check notes what a user could see
// change: every field's text (edits, memos, spin and date boxes), every list's choice (a drop-down
// list's item and text, a list box's highlighted item and ticks, check boxes, radio buttons), every
// cell of every string grid, hidden columns too (a window marks a changed row with "*" in one),
// and the messages shown so far. Then it walks the window by Tab round from where the keyboard is
// until it comes back there (WalkByTab, through the grids' cells): in a grid that keeps Tab each
// press goes a cell on, and each list the window drops over a cell on the way is passed by the
// next press of Tab, until the grid lets the keyboard go (a list a step left dropped over a cell
// is where the walk begins, and the first press passes it). The walk must leave every field, list
// and cell as it found it, show no message, bring up no box or window and write nothing. A field
// whose check refuses the value the window opened with (one its caller fills in) is passed over as
// WalkByTab passes it, its check lifted (and lifted on the window made afresh for the next round):
// what that check says is no doing of the walk's. A read-only text is a note to read, not a field
// (a help text follows the keyboard).
//
// The cap: a walk spends in one grid at most as many presses as the grid has cells in the rows it
// shows as the keyboard comes in (every column of each row, as Tab passes a row whole; one row's
// at least), and then leaves it with Ctrl+Tab, as its user leaves it. Every column's list and step
// is passed on the rows shown, the rows below are alike, and a grid of every account of a chart
// would otherwise cost thousands of presses in every round.
//
// The round ends with the window closed as a user closes it, by its title bar's close (the close
// event the desktop sends), a question answered No, as one who changed nothing answers whether to
// save. Closing must ask nothing (no message, no box or window), close the window and write
// nothing: no row of the installation's databases (sysdata/*.mdb, compared table by table, row by
// row, not byte by byte) and no line of cw.ini may differ, once the window is closed and freed,
// from what they held as the walk ended. A window that writes on purpose what the user did not
// change names it with the reason, and is held to writing that alone.
//
// The same holds for a Shift+Tab round, on the window opened afresh (one walk spoils the next), as
// it opens and as each of the user's steps given leaves it; a window where Tab stops nowhere is
// only closed. Shift+Tab brings the keyboard into a grid where its cursor stood, most often on its
// first cell, where the next Shift+Tab would leave it: the round goes to the grid's last cell with
// Ctrl+End and walks its cells back from there, up to the same cap (so in a grid it begins in), so
// that it passes the lists over cells the Tab round passes.
//
// And it holds for a walk of each grid the rounds reach by its keys: on the window opened afresh,
// a Tab round from where the keyboard is until it comes into the grid, then End, Home, Down, Up,
// Page Down, Page Up, Right and Left pressed where the keyboard is, and out by Ctrl+Tab (the walk
// ends sooner where a key takes the keyboard out of the grid). Ctrl+Tab is the way out of every
// grid, whether Tab moves between its cells or leaves it: a grid that Ctrl+Tab does not leave, in a
// window with another stop, stops the walk there. The keys move the grid's cursor, and a move
// chooses nothing: a list laid over a cell that shows there and has the keyboard takes the arrows
// as its own, so the walk passes it by Tab first, as the Tab round does; a list that does not show
// over its cell is none of the cell's to the user, and gets the keys as they come.
// A change the walk makes says after which of its keys it first showed.
//
// In every round and walk, a list laid over a cell that shows (itself, or its dropped part) while
// it has the keyboard must lie within the rectangle of its cell (the cell the grid's cursor is on)
// on the grid's viewport, wider only to the right, and its dropped part must hang from it as the
// toolkit drops a list. Messages said alike at several keys of a round are told once, with how
// many times.
//
// Each offender names the control and what changed, in which round ("StringGrid1: row 2 col 2
// (限制方式): '' → '0 )不允许记入借方' during a Tab round, where Tab passed cmbLimit dropped over
// it"). It acts as a user acts and knows nothing of any window.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <string>
#include <vector>

#include "testsupport/ui/GridEntryCheck.h"
#include "testsupport/ui/LayoutCheck.h"
#include "testsupport/ui/UserSteps.h"

class RecordingSink;

enum class WalkRound { Tab, ShiftTab };
inline constexpr WalkRound kEveryWalkRound[] = {WalkRound::Tab, WalkRound::ShiftTab};

// The round as a report names it ("a Tab round").
QString DescribeWalkRound(WalkRound round);

// The walk of a grid by its keys as a report names it ("a walk of StringGrid1 by arrows, Home,
// End, Page Up and Page Down").
QString DescribeGridKeysWalk(const QString& grid);

// What a window writes on closing though the user changed nothing: a database's table
// ("sysdata/cwSys.mdb gnLog") or a key of cw.ini ("cw.ini [Section] Key"), as the check names a
// write, and why the window writes it.
struct WrittenOnClose {
    QString what;
    QString why;
};

// What the walks of one window showed: the offenders, and each state and round with where it
// went ("a Tab round after a click on btnAdd: edtA → StringGrid1 (cmbLB passed at row 2 col 3;
// left at the cap) → btnSave"), for a reader who wants to see it.
struct WindowWalks {
    std::vector<LayoutOffender> offenders;
    QStringList rounds;
};

// Walks the window Open opens afresh, shown, each round (kEveryWalkRound) and each grid the rounds
// reach by its keys, as it opens and as each of Steps leaves it, and closes it. InstallRoot is the
// installation the program works in (the folder holding cw.ini and sysdata/); Messages the sink the
// window's messages go to. Writes names what the window writes on closing on purpose; one named
// that no close wrote is an offender too.
WindowWalks CheckWalksOfAWindow(const OpenWindowAfresh& open,
                                const std::vector<std::vector<UserStep>>& steps,
                                const std::vector<WrittenOnClose>& writes,
                                const std::string& installRoot, const RecordingSink& messages);
