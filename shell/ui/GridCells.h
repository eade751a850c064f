#pragma once
// Cell drawing shared by the shell's small grids: each cell is filled with the colour
// the grid prepared (the painter's brush) and shows its trimmed text, the header row and
// the row-number column centred, the other cells left-aligned, on one line and centred
// vertically (or wrapped from the top where a window asks for it).
#include <QtCore/QRect>
#include <QtCore/Qt>

class QPainter;
namespace vcl {
class TStringGrid;
}

Qt::Alignment HeaderOrBodyAlignment(int col, int row);
void DrawTrimmedCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                     const QRect& rect, Qt::Alignment align, bool wrapFromTop = false);
