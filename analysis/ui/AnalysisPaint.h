#pragma once
// The painting the analysis grids share: a cell filled in its colour, its text on one
// line, vertically centred, and the current cell marked as the frame marks it.
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>
#include <string>

class QPainter;
class QRect;
namespace vcl {
class TStringGrid;
}

// The colours of the frame.
const QColor kNegativeColour(240, 128, 128);
const QColor kCurrentColour(192, 220, 192);

// Text formatted "%12.2n" (Decimals 2) or "%12.4n", trimmed; a text that is no number as it is.
QString FormattedFigure(const std::string& text, int decimals = 2);

void PaintAnalysisCell(const vcl::TStringGrid& grid, QPainter& painter, int col, int row,
                       const QRect& rect, const QString& text, const QColor& background,
                       Qt::Alignment align);

// How wide a stored cell text looks once painted: a figure by the length of its whole part
// (its separators and decimals follow from it), any other text by its characters.
int LooksWide(const std::string& stored);

// Widens every shown column to its widest text as painted (Shown), heading rows included, so
// that names, figures and the total row read whole; a column keeps its width when that is
// wider.
void WidenColumnsToTexts(vcl::TStringGrid& grid,
                         const std::function<QString(int col, int row)>& shown);
