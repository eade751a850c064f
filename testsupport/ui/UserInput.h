#pragma once
// What a user does to a window that the window tests repeat: bringing a window to the front,
// a click on an item of a list, a key typed where the keyboard is, answering the file dialog
// an open button shows, dragging with the mouse over a string grid's cells or its header row
// (press, move, release on the grid's viewport, which the grid handles itself), and the colour
// a user sees in a grid cell, read off a grab of the grid.
#include <QtCore/QPoint>
#include <QtCore/Qt>
#include <QtGui/QColor>
#include <string>

class QAbstractButton;
class QListWidget;
class QWidget;
namespace vcl {
class TCheckListBox;
class TStringGrid;
}  // namespace vcl

// Shows Window and makes it the active one, as a click on it does.
void showActive(QWidget& window);

// A click on the text of item Row of a list, as the user makes it: the list's window shown
// and brought to the front first, the item scrolled into view, the click on its text within the
// visible part (a check list's box is left alone).
void ClickListItem(QListWidget* list, int row);

// A click on the box of item Row of a check list, as the user ticks or unticks it (the list's
// window brought to the front first, the item scrolled into view).
void ClickListBox(vcl::TCheckListBox* list, int row);

// A slipped click, as a hurried hand makes it: pressed on the text of item From, moved with the
// button held onto item To and let go there (the list's window brought to the front first).
void SlipListClick(QListWidget* list, int fromRow, int toRow);

// The same over a string grid: pressed on a cell, moved with the button held and let go on
// another.
void SlipGridClick(vcl::TStringGrid* grid, int col, int fromRow, int toCol, int toRow);

// A key typed as the user types it: pressed on the control that has the keyboard, which
// must be Expected (a key meant for a list that lands in the search box beside it is a fault
// the test reports, not one it hides), and let go where the keyboard is after the press.
void PressKey(QWidget* expected, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// Tab typed where the keyboard is, again and again until Target has the keyboard, as a user
// tabs into a control (the test fails when the keyboard never comes there).
void TabInto(QWidget* target);

// Clicks Open and answers the file dialog it shows: Path chosen and Enter, or Esc for an
// empty Path.
void chooseInFileDialog(QAbstractButton* open, const std::string& path);

// The centre of a cell on screen (the test fails when the cell is not on screen).
QPoint cellCentre(vcl::TStringGrid* grid, int col, int row);

// Presses on Col's header, moves right of the last shown column and lets go there.
void dropHeaderRightOfTheLast(vcl::TStringGrid* grid, int col);

// Drags the mouse over an area from one cell to the other.
void dragArea(vcl::TStringGrid* grid, int col1, int row1, int col2, int row2);

// The colour the user sees in a cell, clear of its text.
QColor colourSeen(vcl::TStringGrid* grid, int col, int row);
