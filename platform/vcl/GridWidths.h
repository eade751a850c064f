#pragma once
// Column widths that show a column's texts whole: the widest text as the grid paints it, in
// the grid's font, with the room the cell's margins take. A long list is not measured text
// by text: a cheap weight (how wide a text looks) picks the few texts that may be the
// widest, and only those are shaped, so a column of a year's lines costs one pass.
#include <QtCore/QString>
#include <functional>
#include <string>

class QFont;

namespace vcl {

// The room a cell takes beside its text (its margins on both sides, and a pixel to spare).
inline constexpr int kCellTextRoom = 6;

// How wide a text looks: a double-width character (Chinese, full-width forms) counts two,
// any other one.
int textWeight(const QString& text);
int textWeight(const std::string& utf8);

// The width that shows the widest of Count texts: Weight(i) tells how wide text i looks,
// Shown(i) gives it as painted; only texts within a character or two of the widest-looking
// are shaped. 0 for no texts.
int widthForTexts(const QFont& font, int count, const std::function<int(int)>& weight,
                  const std::function<QString(int)>& shown);

}  // namespace vcl
