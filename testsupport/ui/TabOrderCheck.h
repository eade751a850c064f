#pragma once
// Whether Tab walks a shown window as its user reads it. It reads the chain Tab follows (Qt's
// focus chain, the controls Tab stops at: shown, enabled and taking Tab, an exclusive group of
// radio buttons as one stop) and holds it to the window's places on the screen:
//  - no control is reached after one that it reads before: within the panel that holds both
//    (or the two panels that hold them), one lying wholly above the other in a shared column, or
//    wholly left of it in a shared row, comes first;
//  - a panel's controls are walked together, none of another panel's between them.
// Two controls that share neither a row nor a column may come in either order, so a form of two
// columns may be walked row by row or column by column.
//
// A window may differ where its design orders otherwise; such exceptions are named to the check,
// which then holds the window to them and the rest of its controls to their reading order.
//
// The tabs of a page control that Tab reaches last, just before the page the window opens in, are
// read where they stand, above their page.
//
// It measures; it knows nothing of any window, and nothing of how the program sets the order (only
// which controls count as fields, as the program's Tab order counts them, for where a page turned
// leaves the keyboard).
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <vector>

#include "testsupport/ui/LayoutCheck.h"

class QWidget;

// The controls Tab stops at, in the order Tab reaches them from the window's first stop.
QList<QWidget*> TabChain(QWidget* window);

// An exception a window's design makes: Control first in the window, or right after Anchor. A
// panel or a radio group named stands for the controls it holds, walked together.
// Where Control is hidden in the state the window is checked in, HiddenHere says why (it is then
// held to nothing, and an anchor it is stands for its own anchor); a control hidden without a
// word is an offender, since nothing then holds it.
struct TabException {
    QString control;
    QString anchor;  // empty: Control leads the window
    QString hiddenHere = {};
};

// The offenders in a shown window's Tab chain, with its exceptions. The buttons that do the
// window's job (Jobs) stand where the job puts them (CheckFieldsBeforeButton holds them), wherever
// their row reads; a list named there stays where it reads.
std::vector<LayoutOffender> CheckTabOrder(QWidget* window,
                                          const std::vector<TabException>& exceptions = {},
                                          const QStringList& jobs = {});

// The fields a button acts on, named: Tab reaches each of them (a panel or a group named stands for
// what it holds) before the button, walked from where the window opens (Round, the stops as
// WalkByTab gives them); with JobNext, the button is the stop right after the last of them, as the
// button that does the window's job is.
struct FieldsOfAButton {
    std::vector<QString> fields;
    QString button;
    bool jobNext = true;
    bool job = true;  // with JobNext: the button does the window's job (not one field's, as 过滤)
};
std::vector<LayoutOffender> CheckFieldsBeforeButton(QWidget* window, const FieldsOfAButton& rule,
                                                    const QList<QWidget*>& round);

// The chain as names ("cmbZT → edtY1 → …"), for messages.
QString DescribeTabChain(const QList<QWidget*>& chain);

// The round the keyboard makes when Tab is pressed (Shift+Tab with Backwards) through the window
// system from where the keyboard is, as a user presses it, until it comes back: the control the
// keyboard stands in after each press (a grid's editor counted as its grid, a list's frame as its
// list), the first where it began (where the window itself holds the keyboard, the control that
// had it gone with a step, the round has come round where it reaches a stop it passed). A
// control that keeps the keyboard on Tab (a grid moving between its cells) is left with Ctrl+Tab,
// as its user leaves it. Where the keyboard goes nowhere, or a window comes up, the walk ends
// there and Stuck says why.
//
// A field whose check refuses what the window opened with (a value its caller fills in) keeps the
// keyboard: its check is lifted for the rest of the window's life, and PassedOver names it with
// what the check said (Refusals holds every message shown at the presses so refused).
// Astray tells of the first press that took the keyboard elsewhere than the chain, as it stood
// then, goes on to.
//
// A grid that keeps Tab (moving between its cells) is left at once, or walked through its cells
// (ThroughTheirCells): each press a cell on, in the grid, its cell editor or a list laid over a
// cell, and a list the window drops over the cell Tab comes to is passed by the next press of Tab
// too (a list dropped over a cell where the walk begins is where the keyboard is, in its grid),
// until the grid lets the keyboard go. A walk spends in one grid at most as many presses as the
// grid has cells in the rows it shows as the keyboard comes in (every column of a row, as Tab
// passes a row whole; one row's at least), and then leaves it with Ctrl+Tab: the rows below are
// alike, and a long grid would cost thousands of presses. ListsPassed names each list so passed,
// GridsCapped each grid left at the cap, CameUp each list or window that came up in the walk's way
// and was closed. Shift+Tab brings the keyboard into a grid where its cursor stood (most often its
// first cell, where the next Shift+Tab would leave at once): walked through its cells, the grid's
// last cell is gone to first with Ctrl+End, as one who walks a grid backwards starts from its end,
// and the cells are walked back from there up to the same cap; so is a grid the walk begins in (a
// list over the cell where the keyboard is, dropped or not, is passed first, from where it
// stands).
//
// Look, where given, is asked before the first press and after each press (the keyboard where
// the press left it, a list dropped over a cell still up): true ends the walk there, with Looked
// set.
enum class GridsWalked { LeftAtOnce, ThroughTheirCells };
struct ListPassed {
    QString list;
    QString grid;
    int col = -1;  // the cell the list was dropped over
    int row = -1;
};
struct TabWalk {
    QList<QWidget*> stops;
    QString stuck;
    QString astray;
    QStringList passedOver;
    QStringList refusals;
    std::vector<ListPassed> listsPassed;
    QStringList gridsCapped;
    QStringList cameUp;
    bool looked = false;
};
TabWalk WalkByTab(QWidget* window, bool backwards = false,
                  GridsWalked grids = GridsWalked::LeftAtOnce,
                  const std::function<bool()>& look = {});

// The control the keyboard stands in as a stop of the Tab chain: a part of a grid or list (its
// cell editor) is that control.
QWidget* StopHolding(QWidget* control);

// Where a shown and active window puts the keyboard as it opens, and the round Tab and Shift+Tab
// make from there, against its chain (TabChain): the keyboard on one of its stops (OpensAt when
// named, else its first), each press of Tab going on to the stop the chain then puts next (a step
// may change what Tab stops at) and coming round through every stop, and Shift+Tab the same way
// back. Walk receives the round Tab made.
std::vector<LayoutOffender> CheckTabRound(QWidget* window, const QString& opensAt,
                                          TabWalk* walk = nullptr);

// Where the keyboard rests after each page of a window of pages is turned as the window turns it:
// on that page's first field (a field as the program's Tab order counts them: not a push button,
// not a note to read; a "..." chooser is one), as Tab reaches it, or on the page itself when it
// has none. Turned by each 下一步 from where the window stands, pressed with Enter, and by each
// page control (a tab widget's or any stack of pages) changing to each page the user can choose
// while the keyboard is on the page shown. It turns the window's pages: a check to run last.
std::vector<LayoutOffender> CheckPagesTurned(QWidget* window);
