#pragma once
// The main window's pictures, drawn at run time: tile icons (one per group), flow
// arrows, the header band, the group buttons and the logo.
#include <QtGui/QPixmap>

namespace mainart {
QPixmap groupIcon(int index);            // 50 x 50, index = group - 1
QPixmap arrow(bool returnArrow);         // 65 x 25
QPixmap header(int width, int height);   // the header band
QPixmap groupButton(int width, int height);
QPixmap logo(int width, int height);     // 313 : 223
QPixmap loginIcon(int size);
}  // namespace mainart
