#pragma once
// What a user does to a window that several window tests share: answering the file dialog
// an open button shows, dragging with the mouse over a string grid's cells or its header
// row (press, move, release on the grid's viewport, which the grid handles itself), and
// the colour a user sees in a grid cell, read off a grab of the grid.
#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <string>

class QAbstractButton;
namespace vcl {
class TStringGrid;
}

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
